// The workspace list.
#include "document/workspaces.h"

#include "core/archivememory.h"
#include "model/detailsfields.h"
#include "model/detailstags.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"

namespace {

const QString kSection = QStringLiteral("Workspaces");

// The number counts from 1: for 3 the result is "Workspaces\Workspace3". Load and Save both build
// their keys here, so they cannot drift apart.
QString WorkspaceSection(int n)
{
    return QStringLiteral("%1\\Workspace%2").arg(kSection).arg(n);
}

// The writer fills a memory archive that ends with this call. QByteArray copies the bytes out of
// its buffer, so the result does not depend on the archive.
template <typename Writer> QByteArray RecordBytes(Writer write)
{
    ArchiveMemory ar(4000);
    write(ar);
    return QByteArray(reinterpret_cast<const char*>(ar.Buffer()), int(ar.Length()));
}

// Reads what it can: a value that fails part way keeps what was read before the failure.
template <typename Reader> void ReadRecord(const QString& section, const QString& entry, Reader read)
{
    QByteArray bytes;
    // A missing or empty value returns before the reader runs, so the target keeps the defaults
    // the caller gave it.
    if (!GetProfileBinary(section, entry, &bytes) || bytes.isEmpty())
        return;
    // Only archive failures are swallowed, so one damaged value does not stop Load from reading
    // the remaining values and workspaces.
    try {
        ArchiveMemory ar(bytes.data(), std::uint32_t(bytes.size()));
        read(ar);
    } catch (const Archive::Exception&) {
    }
}

} // namespace

Archive& ReadArchiveWorkspaceDetails(Archive& ar, CDetailsSetup& details)
{
    const WORD schema = ar.ReadSchema();
    // The high byte is the major number: 0x0200 gives 2, and 0x0100 gives 1. Minor differences in
    // the low byte are accepted.
    const int major = schema >> 8;
    if (major != 1 && major != 2)
        throw Archive::BadSchema("workspaces", 87);
    // The records carry no names here, so their order is the format and must match
    // WriteArchiveWorkspaceDetails line for line.
    ReadArchiveDetailsFields(ar, details.fileFields);
    ReadArchiveDetailsFields(ar, details.folderFields);
    ReadArchiveDetailsFields(ar, details.itemFields);
    ReadArchiveDetailsFields(ar, details.imageFields);
    ReadArchiveDetailsTags(ar, details.folderTags);
    ReadArchiveDetailsTags(ar, details.itemTags);
    // Under major 1 the image tags keep whatever the caller passed in. Load passes a fresh record,
    // so they stay at their defaults there.
    if (major >= 2)
        ReadArchiveDetailsTags(ar, details.imageTags);
    return ar;
}

Archive& WriteArchiveWorkspaceDetails(Archive& ar, const CDetailsSetup& details)
{
    // The image as-tags record is written only when it was set.
    const bool withImageTags = !(details.imageTags == CDetailsTags());
    // The schema and the last record hang on the same flag. If they disagreed, the reader would
    // stop one record short or read past the end.
    ar.WriteSchema(withImageTags ? 0x0200 : 0x0100);
    WriteArchiveDetailsFields(ar, details.fileFields);
    WriteArchiveDetailsFields(ar, details.folderFields);
    WriteArchiveDetailsFields(ar, details.itemFields);
    WriteArchiveDetailsFields(ar, details.imageFields);
    WriteArchiveDetailsTags(ar, details.folderTags);
    WriteArchiveDetailsTags(ar, details.itemTags);
    if (withImageTags)
        WriteArchiveDetailsTags(ar, details.imageTags);
    return ar;
}

CWorkspaces& CWorkspaces::Get()
{
    // The list is built at the first call and is empty until Load or Add fills it; Get reads
    // nothing from the profile.
    static CWorkspaces workspaces;
    return workspaces;
}

int CWorkspaces::IndexOf(const QString& code) const
{
    // Walking from the back makes the later of two equal codes win. The size is cast to int so
    // that an empty list starts at -1 and skips the loop.
    for (int i = int(m_records.size()) - 1; i >= 0; --i) {
        if (QString::compare(m_records[std::size_t(i)].code, code, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool CWorkspaces::Contains(const QString& code) const
{
    return IndexOf(code) >= 0;
}

// The result refers into the list itself, so Add, Clear or Load may leave it dangling. Copy the
// record if it must outlast such a call.
const Workspace& CWorkspaces::Lookup(const QString& code) const
{
    // It is static because a reference to it is returned when the list is empty.
    static const Workspace fresh;
    const int index = IndexOf(code);
    if (index >= 0)
        return m_records[std::size_t(index)];
    return m_records.empty() ? fresh : m_records.front();
}

// Duplicate codes are not refused; IndexOf settles which of them answers.
void CWorkspaces::Add(const Workspace& workspace)
{
    m_records.push_back(workspace);
}

void CWorkspaces::Clear()
{
    m_records.clear();
}

void CWorkspaces::Load()
{
    // The present value serves as the default, so a profile without this entry leaves the choice
    // unchanged.
    Enabled = GetProfileInt(kSection, QStringLiteral("Enabled"), Enabled ? 1 : 0) != 0;
    Clear();
    const int count = int(GetProfileInt(kSection, QStringLiteral("Count"), 0));
    for (int n = 1; n <= count; ++n) {
        const QString section = WorkspaceSection(n);
        Workspace record;
        record.aspectRatios = AspectRatios();
        record.code = GetProfileString(section, QStringLiteral("Code"));
        record.description = GetProfileString(section, QStringLiteral("Description"));
        // The default 7 is 1 + 2 + 4, all three groups following the program default, the same as
        // in a fresh Workspace.
        record.flags = std::int32_t(GetProfileInt(section, QStringLiteral("Flags"), 7));
        ReadRecord(section, QStringLiteral("AspectRatios"), [&record](Archive& ar) { ReadArchiveAspectRatios(ar, record.aspectRatios); });
        ReadRecord(section, QStringLiteral("DetailFields"), [&record](Archive& ar) { ReadArchiveWorkspaceDetails(ar, record.details); });
        record.templates = GetProfileString(section, QStringLiteral("Templates"));
        Add(record);
    }
}

void CWorkspaces::Save() const
{
    WriteProfileInt(kSection, QStringLiteral("Enabled"), Enabled ? 1 : 0);
    int n = 0;
    for (const Workspace& record : m_records) {
        // The counter is raised first, so the first record goes to Workspace1, where Load starts.
        const QString section = WorkspaceSection(++n);
        WriteProfileString(section, QStringLiteral("Code"), record.code);
        WriteProfileString(section, QStringLiteral("Description"), record.description);
        WriteProfileInt(section, QStringLiteral("Flags"), record.flags);
        WriteProfileBinary(section, QStringLiteral("AspectRatios"),
                           RecordBytes([&record](Archive& ar) { WriteArchiveAspectRatios(ar, record.aspectRatios); }));
        WriteProfileBinary(section, QStringLiteral("DetailFields"),
                           RecordBytes([&record](Archive& ar) { WriteArchiveWorkspaceDetails(ar, record.details); }));
        WriteProfileString(section, QStringLiteral("Templates"), record.templates);
    }
    // The old count must be read before the new one replaces it, as it tells which keys are left
    // over. With 5 stored and 3 in the list, Workspace4 and Workspace5 are deleted.
    const int stored = int(GetProfileInt(kSection, QStringLiteral("Count"), 0));
    WriteProfileInt(kSection, QStringLiteral("Count"), n);
    for (int gone = n + 1; gone <= stored; ++gone)
        RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey() + QStringLiteral("\\") + WorkspaceSection(gone));
}
