// The job file's folders: folder records with their indexes, and the texts of the online flags.
#include "model/folderslist.h"

#include "core/archive.h"
#include "core/myexception.h"
#include "model/recordio.h"

#include <QStringList>

using namespace recordio;

// Supplies the folder list's failure hooks, turns online flag words into switch texts and moves
// folders through the archive. A list is read or written by handing the per-record function to a
// shared record loop. A record is a head laid out as for families, then, from major 3 on, a
// creation stamp. The writer picks the lowest schema that holds the record's stamp, key and tags,
// and the reader takes all three majors.
void CFoldersList::ThrowNotFound() const
{
    THROW_MYEXCEPTION(E_INVALIDARG);
}

void CFoldersList::ThrowRemoveNotFound() const
{
    THROW_MYEXCEPTION(E_INVALIDARG);
}

// GetId ends here for a position past the last record or one taken from another list.
void CFoldersList::ThrowBadPosition() const
{
    THROW_MYEXCEPTION(E_HANDLE);
}

QString FormatFolderExcludeOnline(DWORD flags)
{
    QString text;
    // All eight low bits must be set: 0x17 still lists its four texts, while 0x1FF gives
    // "-Everything *".
    if ((flags & ExcludeOnlineEverything) == ExcludeOnlineEverything) {
        text = QStringLiteral("-Everything");
    } else {
        static const struct {
            DWORD bit;
            const char* text;
        } bits[] = {{ExcludeOnlineSubjectIdentify, "-I/Subject"},
                    {ExcludeOnlineFamilyIdentify, "-I/Family"},
                    {ExcludeOnlineFolderIdentify, "-I/Folder"},
                    {ExcludeOnlineImages, "-Images"}};
        QStringList parts;
        for (const auto& b : bits)
            if (flags & b.bit)
                parts << QString::fromLatin1(b.text);
        text = parts.join(QLatin1Char(' '));
    }
    // With no other bit set the result is " *", leading blank included.
    if (flags & ExcludeOnlineSubfolders)
        text += QStringLiteral(" *");
    return text;
}

QString FormatFolderPresentOnline(DWORD flags)
{
    QStringList parts;
    if (flags & PresentOnlineSelf)
        parts << QStringLiteral("+Self");
    if (flags & PresentOnlineContents)
        parts << QStringLiteral("+Contents");
    return parts.join(QLatin1Char(' '));
}

Archive& ReadArchiveFolderRecord(Archive& ar, CFolderRecord& record)
{
    const WORD major = Major(ar.ReadSchema());
    if (major < 1 || major > 3)
        ARCHIVE_THROW_BADSCHEMA();
    // Filled apart from the caller's record, so a read that throws midway leaves that one as it
    // was.
    CFolderRecord read;
    ReadArchiveRecordHead(ar, major, read.id, read.Name, read.details, read.extras, read.FolderKey, read.tags);
    ReadArchiveRecordStamp(ar, major >= 3, read.creation);
    record = std::move(read);
    return ar;
}

Archive& WriteArchiveFolderRecord(Archive& ar, const CFolderRecord& record)
{
    WORD schema = 0x0100;
    // The stamp is tested first because it needs 0x0300 even when key and tags are empty.
    if (!record.creation.IsNull())
        schema = 0x0300;
    else if (!record.FolderKey.isEmpty() || !record.tags.isEmpty())
        schema = 0x0200;
    WriteArchiveRecordHead(ar, schema, record.id, record.Name, record.details, record.extras, record.FolderKey,
                           record.tags);
    if (schema >= 0x0300)
        WriteArchiveCreationInfo(ar, record.creation);
    return ar;
}

Archive& ReadArchiveFoldersList(Archive& ar, CFoldersList& list)
{
    // The list's own schema, separate from the one read with a record.
    if (Major(ar.ReadSchema()) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    ReadRecords(ar, list, ReadArchiveFolderRecord);
    return ar;
}

Archive& WriteArchiveFoldersList(Archive& ar, const CFoldersList& list)
{
    WriteRecords(ar, list, WriteArchiveFolderRecord);
    return ar;
}
