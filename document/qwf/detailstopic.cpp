// The detail fields and the job's own details in the "@Details" storage.
#include "document/qwf/detailstopic.h"

#include "core/base64.h"
#include "core/myexception.h"
#include "document/qwf/documentqwf.h"
#include "model/recordio.h"

using recordio::Major;

namespace {

// Reads and writes the detail field setup in "@Attributes" and the job's own values, extras and
// tags in "@File", both inside "@Details". Save picks the lowest schema version that can hold the
// data, and Load reads the later parts only from the versions that have them, so the order of
// reads and writes must stay the same on both sides. Load changes only what it finds in the file,
// and relies on Clear to have emptied the rest. Field lists pass through NormaliseFieldIds on
// loading, so that no field is held without an id.
const QString kDetails = QStringLiteral("@Details");
const QString kFolders = QStringLiteral("@Folders");
const QString kAttributes = QStringLiteral("@Attributes");
const QString kFile = QStringLiteral("@File");

} // namespace

CDetailsFields CDetailsTopic::NormaliseFieldIds(const CDetailsFields& fields)
{
    bool missing = false;
    for (int i = 0; i < fields.GetCount() && !missing; ++i)
        missing = fields.GetAt(i).id.IsEmpty();
    // When no id is missing the list comes back as it is; the rebuild below is only for lists with
    // a gap. With ids A, none, C the result is A, a new GUID, C.
    if (!missing)
        return fields;
    CDetailsFields normalised;
    for (int i = 0; i < fields.GetCount(); ++i) {
        CDetailsField field = fields.GetAt(i);
        if (field.id.IsEmpty()) {
            GUID guid;
            const HRESULT hr = CoCreateGuid(&guid);
            if (FAILED(hr))
                throw CMyException(hr, "CoCreateGuid", __FILE__, __LINE__);
            field.id = CObjectID(QString::fromLatin1(GuidToKeyText(&guid)));
        }
        normalised.Add(field);
    }
    return normalised;
}

ComPtr<IStorage> CDetailsTopic::OpenStorage(CTheDocumentQWF& document, IStorage* root, bool create)
{
    if (!create && !CTheDocumentQWF::StorageExists(root, kDetails))
        return nullptr;
    return document.OpenSubStorage(root, kDetails, create);
}

const QString& CDetailsTopic::FoldersStorageName()
{
    return kFolders;
}

// Only the field lists are touched; the tag lists stay as they are.
void CDetailsTopic::NormaliseSetup(CDetailsSetup& setup)
{
    setup.fileFields = NormaliseFieldIds(setup.fileFields);
    setup.folderFields = NormaliseFieldIds(setup.folderFields);
    setup.itemFields = NormaliseFieldIds(setup.itemFields);
    setup.familyFields = NormaliseFieldIds(setup.familyFields);
    setup.imageFields = NormaliseFieldIds(setup.imageFields);
}

void CDetailsTopic::Load(IStorage* root)
{
    CTheDocumentQWF& document = Document();
    ComPtr<IStorage> details = OpenStorage(document, root, false);
    if (!details)
        return;

    if (CTheDocumentQWF::StreamExists(details.Get(), kAttributes)) {
        StreamIn ar(document.OpenSubStream(details.Get(), kAttributes, false).Get());
        const WORD major = Major(ar.ReadSchema());
        if (major < 1 || major > 3)
            ARCHIVE_THROW_BADSCHEMA();
        // Read into a local setup, so a stream that throws partway leaves the current one
        // unchanged.
        CDetailsSetup read;
        ReadArchiveDetailsFields(ar, read.fileFields);
        ReadArchiveDetailsFields(ar, read.folderFields);
        ReadArchiveDetailsFields(ar, read.itemFields);
        ReadArchiveDetailsFields(ar, read.imageFields);
        ReadArchiveDetailsTags(ar, read.folderTags);
        ReadArchiveDetailsTags(ar, read.itemTags);
        // The parts added by versions 2 and 3 stay empty when an older stream is read. They follow
        // the older parts, whose places are the same in all three versions.
        if (major >= 2)
            ReadArchiveDetailsTags(ar, read.imageTags);
        if (major >= 3) {
            ReadArchiveDetailsFields(ar, read.familyFields);
            ReadArchiveDetailsTags(ar, read.familyTags);
        }
        NormaliseSetup(read);
        setup = read;
    }

    // The job's own values count only beside a folders storage.
    if (CTheDocumentQWF::StorageExists(details.Get(), kFolders) && CTheDocumentQWF::StreamExists(details.Get(), kFile)) {
        StreamIn ar(document.OpenSubStream(details.Get(), kFile, false).Get());
        const WORD major = Major(ar.ReadSchema());
        if (major < 1 || major > 2)
            ARCHIVE_THROW_BADSCHEMA();
        CDetailsValues values;
        CObjectDetails extras;
        QString tags;
        ReadArchiveDetailsValues(ar, values);
        ReadArchiveObjectDetails(ar, extras);
        if (major == 2)
            ar.ReadString(tags);
        // Taken over together once the whole stream has been read. A version 1 stream has no tags,
        // so jobTags becomes empty.
        jobValues = values;
        jobExtras = extras;
        jobTags = tags;
    }
}

void CDetailsTopic::Save(IStorage* root)
{
    CTheDocumentQWF& document = Document();
    ComPtr<IStorage> details = OpenStorage(document, root, true);
    const CDetailsTags emptyTags;
    // Family fields or tags need version 3, image tags alone version 2, anything else fits version
    // 1. A job with family fields but no image tags is written as 0x0300 and still writes the
    // empty image tags, because Load reads them before the family parts.
    const WORD version = (!setup.familyFields.IsEmpty() || setup.familyTags != emptyTags) ? 0x0300
                         : setup.imageTags != emptyTags                                   ? 0x0200
                                                                                          : 0x0100;
    RewriteStream(document.OpenSubStream(details.Get(), kAttributes, true).Get(), [&](Archive& ar) {
        ar.WriteSchema(version);
        WriteArchiveDetailsFields(ar, setup.fileFields);
        WriteArchiveDetailsFields(ar, setup.folderFields);
        WriteArchiveDetailsFields(ar, setup.itemFields);
        WriteArchiveDetailsFields(ar, setup.imageFields);
        WriteArchiveDetailsTags(ar, setup.folderTags);
        WriteArchiveDetailsTags(ar, setup.itemTags);
        if (version >= 0x0200)
            WriteArchiveDetailsTags(ar, setup.imageTags);
        if (version >= 0x0300) {
            WriteArchiveDetailsFields(ar, setup.familyFields);
            WriteArchiveDetailsTags(ar, setup.familyTags);
        }
    });

    // "@File" is read only beside the folders storage, so that storage is made first.
    document.OpenSubStorage(details.Get(), kFolders, true);
    RewriteStream(document.OpenSubStream(details.Get(), kFile, true).Get(), [&](Archive& ar) {
        // The version tells Load whether a tag string follows, so this test and the one around
        // WriteString must agree.
        ar.WriteSchema(jobTags.isEmpty() ? 0x0100 : 0x0200);
        WriteArchiveDetailsValues(ar, jobValues);
        WriteArchiveObjectDetails(ar, jobExtras);
        if (!jobTags.isEmpty())
            ar.WriteString(jobTags);
    });
}

void CDetailsTopic::Clear()
{
    // Load returns early for a file without "@Details", so values not reset here would carry over
    // from the previous job.
    setup = CDetailsSetup();
    jobValues = CDetailsValues();
    jobExtras = CObjectDetails();
    jobTags.clear();
}
