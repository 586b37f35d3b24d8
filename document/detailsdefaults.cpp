// The default details setup in the profile and the runner of the details-fields dialog.
#include "document/detailsdefaults.h"

#include "core/archivememory.h"
#include "core/base64.h"
#include "core/myexception.h"
#include "platform/com/guid.h"
#include "platform/registry/profile.h"

#include <mutex>

namespace {

// Keeps the details fields and tags that new job files start from, both as binary archive records
// in the profile and as one copy in memory guarded by a mutex. ReadValue and WriteValue deal with
// the archive and turn exceptions into false, and the typed functions hand them a lambda for their
// kind of record. GetDefaultDetailsSetup fills the memory copy on first use,
// SetDefaultDetailsSetup replaces and then saves it, and ResetDefaultDetailsSetup drops it so that
// the profile is read again. The dialog runner is a separate function pointer that has to be set
// before the dialog can appear.
const QString kItems = QStringLiteral("Items");
const QString kFile = QStringLiteral("File");
const QString kFolders = QStringLiteral("Folders");
const QString kImages = QStringLiteral("Images");
const QString kFolderTags = QStringLiteral("FolderTags");
const QString kItemTags = QStringLiteral("ItemTags");
const QString kImageTags = QStringLiteral("ImageTags");

// The lock covers both other members; setup counts as the default only while loaded is true.
struct DefaultSetup {
    std::mutex lock;
    bool loaded = false;
    CDetailsSetup setup;
};

DefaultSetup& Defaults()
{
    static DefaultSetup defaults;
    return defaults;
}

DetailsFieldsDialogRunner& DialogRunner()
{
    static DetailsFieldsDialogRunner runner = nullptr;
    return runner;
}

template <typename Read> bool ReadValue(const QString& section, const QString& entry, Read read)
{
    QByteArray data;
    // An empty value counts as absent, so no archive is opened over zero bytes.
    if (!GetProfileBinary(section, entry, &data) || data.isEmpty())
        return false;
    try {
        ArchiveMemory ar(data.data(), std::uint32_t(data.size()));
        read(ar);
        return true;
    } catch (...) {
        // What the lambda had read before the exception stays in its target, which is why the
        // callers read into a scratch object.
        return false;
    }
}

template <typename Write> bool WriteValue(const QString& section, const QString& entry, Write write)
{
    QByteArray bytes;
    try {
        ArchiveMemory ar(4000);
        write(ar);
        // Copies the bytes out, since the archive and its buffer end with the try block.
        bytes = QByteArray(reinterpret_cast<const char*>(ar.Buffer()), int(ar.Length()));
    } catch (...) {
        // A record not written completely must not replace the stored one.
        return false;
    }
    return WriteProfileBinary(section, entry, bytes);
}

// Makes new ids on each call, so two calls give fields with the same names but different ids. The
// fields come in the order of the table.
CDetailsFields DefaultSubjectFields()
{
    struct Default {
        const char* name;
        std::int32_t type;
        std::int32_t role;
    };
    static const Default defaults[] = {
        {"Lastname", DFT_TEXT, DSR_LAST_NAME}, {"Firstname", DFT_TEXT, DSR_FIRST_NAME},
        {"ID", DFT_TEXT, DSR_UNIQUE},          {"Birthdate", DFT_DATE, DSR_BIRTHDATE},
        {"Email", DFT_TEXT, DSR_EMAIL},        {"Height", DFT_TEXT, DSR_HEIGHT},
        {"Sort", DFT_TEXT, DSR_SORT},
    };
    CDetailsFields fields;
    for (const Default& d : defaults) {
        GUID guid;
        const HRESULT hr = CoCreateGuid(&guid);
        // The exception leaves LoadDefaultDetailsSetup and is caught in GetDefaultDetailsSetup,
        // which then does not mark the setup as loaded.
        if (FAILED(hr))
            throw CMyException(hr, "CoCreateGuid", __FILE__, __LINE__);
        CDetailsField field;
        field.scope = DSC_JOB;
        field.id = CObjectID(QString::fromLatin1(GuidToKeyText(&guid)));
        field.name = QString::fromLatin1(d.name);
        field.type = d.type;
        field.special = d.role;
        fields.Add(field);
    }
    return fields;
}

} // namespace

QString DefaultDetailsSection()
{
    return QStringLiteral("General\\Details");
}

bool ReadFieldsFromProfile(const QString& section, const QString& entry, CDetailsFields& fields)
{
    // Read into a scratch list so that a damaged value leaves the target as it was.
    CDetailsFields read;
    if (!ReadValue(section, entry, [&](Archive& ar) { ReadArchiveDetailsFields(ar, read); }))
        return false;
    fields = read;
    return true;
}

bool ReadTagsFromProfile(const QString& section, const QString& entry, CDetailsTags& tags)
{
    // Starts from the present tags, not from an empty record, so a part the reader does not set
    // keeps its value.
    CDetailsTags read = tags;
    if (!ReadValue(section, entry, [&](Archive& ar) { ReadArchiveDetailsTags(ar, read); }))
        return false;
    tags = read;
    return true;
}

bool WriteFieldsToProfile(const QString& section, const QString& entry, const CDetailsFields& fields)
{
    return WriteValue(section, entry, [&](Archive& ar) { WriteArchiveDetailsFields(ar, fields); });
}

bool WriteTagsToProfile(const QString& section, const QString& entry, const CDetailsTags& tags)
{
    return WriteValue(section, entry, [&](Archive& ar) { WriteArchiveDetailsTags(ar, tags); });
}

void LoadDefaultDetailsSetup(CDetailsSetup& setup)
{
    const QString section = DefaultDetailsSection();
    // The subject fields alone have a fallback. For the six values below the result is ignored,
    // and a failed read leaves the member as the caller passed it.
    if (!ReadFieldsFromProfile(section, kItems, setup.itemFields))
        setup.itemFields = DefaultSubjectFields();
    ReadFieldsFromProfile(section, kFile, setup.fileFields);
    ReadFieldsFromProfile(section, kFolders, setup.folderFields);
    ReadTagsFromProfile(section, kFolderTags, setup.folderTags);
    ReadTagsFromProfile(section, kItemTags, setup.itemTags);
    ReadFieldsFromProfile(section, kImages, setup.imageFields);
    ReadTagsFromProfile(section, kImageTags, setup.imageTags);
}

bool SaveDefaultDetailsSetup(const CDetailsSetup& setup)
{
    const QString section = DefaultDetailsSection();
    bool ok = WriteFieldsToProfile(section, kItems, setup.itemFields);
    // The write stands left of && so that it runs even after an earlier failure. If "File" fails,
    // "Folders" and the rest are still written and the result is false.
    ok = WriteFieldsToProfile(section, kFile, setup.fileFields) && ok;
    ok = WriteFieldsToProfile(section, kFolders, setup.folderFields) && ok;
    ok = WriteTagsToProfile(section, kFolderTags, setup.folderTags) && ok;
    ok = WriteTagsToProfile(section, kItemTags, setup.itemTags) && ok;
    ok = WriteFieldsToProfile(section, kImages, setup.imageFields) && ok;
    ok = WriteTagsToProfile(section, kImageTags, setup.imageTags) && ok;
    return ok;
}

CDetailsSetup GetDefaultDetailsSetup()
{
    DefaultSetup& defaults = Defaults();
    // Held during the load too, so two threads asking at once do not both read the profile, and
    // during the copy that is returned.
    std::lock_guard<std::mutex> guard(defaults.lock);
    if (!defaults.loaded) {
        // A failed read gives what was read before it and is tried again on the next call.
        CDetailsSetup loaded;
        try {
            LoadDefaultDetailsSetup(loaded);
        } catch (...) {
            return loaded;
        }
        defaults.setup = loaded;
        defaults.loaded = true;
    }
    return defaults.setup;
}

bool SetDefaultDetailsSetup(const CDetailsSetup& setup)
{
    CDetailsSetup taken = setup;
    // The profile has no value for families, so they are dropped from the copy; the caller's setup
    // is not changed.
    taken.familyFields = CDetailsFields();
    taken.familyTags = CDetailsTags();
    // The default holds what the profile keeps, so a restart gives the same setup.
    taken.subjectIdentityField.clear();
    taken.familyIdentityField.clear();
    taken.folderIdentityField.clear();
    {
        // The block releases the lock before the profile is written. The new default is then in
        // force in memory even when the save below returns false.
        DefaultSetup& defaults = Defaults();
        std::lock_guard<std::mutex> guard(defaults.lock);
        defaults.setup = taken;
        defaults.loaded = true;
    }
    return SaveDefaultDetailsSetup(taken);
}

void ResetDefaultDetailsSetup()
{
    DefaultSetup& defaults = Defaults();
    std::lock_guard<std::mutex> guard(defaults.lock);
    defaults.loaded = false;
    defaults.setup = CDetailsSetup();
}

void SetDetailsFieldsDialogRunner(DetailsFieldsDialogRunner runner)
{
    DialogRunner() = runner;
}

bool RunDetailsFieldsDialog(CDetailsSetup& setup, QWidget* parent)
{
    // Taken into a local so that the test and the call use the same pointer.
    DetailsFieldsDialogRunner runner = DialogRunner();
    return runner && runner(setup, parent);
}
