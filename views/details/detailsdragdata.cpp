// The drag record of the details data pages.
#include "views/details/detailsdragdata.h"

#include "core/archivememory.h"
#include "platform/ui/clipboard.h"

#include <QMimeData>
#include <exception>

// Turns a drag record into bytes and back, and wraps it in a QMimeData under a format that depends
// on the object kind. The kind itself is not in the bytes: the reader learns it from the format
// found, and it decides whether a single id is expected. Writer and reader must therefore keep the
// same field order.
QString DetailsDragFormatName(int kind)
{
    switch (kind) {
    case OT_FOLDER:
        return QStringLiteral("jq_plenth_FolderIDs");
    case OT_SUBJECT:
        return QStringLiteral("jq_plenth_ItemIDs");
    case OT_FAMILY:
        return QStringLiteral("jq_plenth_FamilyIDs");
    default:
        return QString();
    }
}

QString DetailsDragMimeType(int kind)
{
    const QString name = DetailsDragFormatName(kind);
    return name.isEmpty() ? QString() : ClipboardFormatMimeType(RegisterClipboardFormat(name));
}

// The order is source folder, single id (left out for folders), count, then the ids.
QByteArray WriteDetailsDragData(const DetailsDragData& data)
{
    ArchiveMemory ar(4000);
    WriteArchiveObjectID(ar, data.sourceFolder);
    if (data.kind != OT_FOLDER)
        WriteArchiveObjectID(ar, data.single);
    // A little-endian dword on every platform the program runs on.
    const DWORD count = DWORD(data.ids.size());
    ar.Write(&count, 4);
    for (const CObjectID& id : data.ids)
        WriteArchiveObjectID(ar, id);
    return QByteArray(reinterpret_cast<const char*>(ar.Buffer()), int(ar.Length()));
}

bool ReadDetailsDragData(int kind, const QByteArray& bytes, DetailsDragData* data)
{
    if (DetailsDragFormatName(kind).isEmpty() || bytes.isEmpty())
        return false;
    QByteArray copy = bytes;
    ArchiveMemory ar(copy.data(), std::uint32_t(copy.size()));
    // Filled separately and copied out at the very end, so a failure halfway leaves the caller's
    // record alone.
    DetailsDragData read;
    read.kind = kind;
    try {
        ReadArchiveObjectID(ar, read.sourceFolder);
        if (kind != OT_FOLDER)
            ReadArchiveObjectID(ar, read.single);
        DWORD count = 0;
        // The count is checked before the loop trusts it: 1000 ids need at least 3000 bytes, so
        // with 50 left the record is refused at once. The 64-bit product cannot wrap.
        ar.ReadDword(count);
        // Every id takes at least its schema word and a count byte.
        if (std::uint64_t(count) * 3 > ar.Remaining())
            return false;
        for (DWORD i = 0; i < count; ++i) {
            CObjectID id;
            ReadArchiveObjectID(ar, id);
            read.ids.append(id);
        }
        // Left-over bytes mean the record was not written in this layout.
        if (ar.Remaining() != 0)
            return false;
    } catch (const std::exception&) {
        return false;
    }
    *data = read;
    return true;
}

QMimeData* MakeDetailsDragMime(const DetailsDragData& data)
{
    auto* mime = new QMimeData;
    mime->setData(DetailsDragMimeType(data.kind), WriteDetailsDragData(data));
    return mime;
}

int DetailsDragKind(const QMimeData* mime)
{
    if (!mime)
        return 0;
    for (int kind : {int(OT_FOLDER), int(OT_SUBJECT), int(OT_FAMILY)}) {
        if (mime->hasFormat(DetailsDragMimeType(kind)))
            return kind;
    }
    return 0;
}

bool ReadDetailsDragMime(const QMimeData* mime, DetailsDragData* data)
{
    const int kind = DetailsDragKind(mime);
    return kind != 0 && ReadDetailsDragData(kind, mime->data(DetailsDragMimeType(kind)), data);
}
