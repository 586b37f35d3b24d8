// Raster pairs of the job file.
#include "document/qwf/rasterpair.h"

#include "core/archive.h"
#include "core/base64.h"
#include "core/myexception.h"
#include "document/imagebitmaps.h"
#include "model/recordio.h"
#include "platform/com/errorinfo.h"
#include "platform/com/stream.h"

#include <QCryptographicHash>

namespace rasterpair {

// Goes through an in-memory stream, since the engine saves only to a stream. A bitmap that lacks
// the IBitmap3 interface throws E_NOINTERFACE before anything is saved.
QByteArray StoreBitmap(zorImage::IBitmap* bitmap, LONG format)
{
    ComPtr<zorImage::IBitmap3> stored = ComPtr<zorImage::IBitmap>(bitmap).As<zorImage::IBitmap3>();
    if (!stored)
        THROW_MYEXCEPTION(E_NOINTERFACE);
    ThrowIfFailed(bitmap->SetPersistOptions(1, 0));
    ComPtr<IStream> memory;
    ThrowIfFailed(CreateMemoryStream(QByteArray(), memory.ReleaseAndGetAddressOf()));
    ThrowIfFailed(stored->SaveToStream(memory.Get(), format, 0, 0));
    return MemoryStreamBytes(memory.Get());
}

// Hashes the FormatDefault stored form, the same bytes Write puts in the full block. An MD5 digest
// has 16 bytes, the size of a GUID, so it can be turned into key text directly.
QString ContentKey(zorImage::IBitmap* raster)
{
    const QByteArray digest = QCryptographicHash::hash(StoreBitmap(raster, zorImage::FormatDefault), QCryptographicHash::Md5);
    return QString::fromLatin1(GuidToKeyText(digest.constData()));
}

void Write(Archive& ar, zorImage::IBitmap* raster, int draftBudget, bool draftOnly)
{
    ar.WriteSchema(0x0100);
    QByteArray draft, full;
    // A null raster leaves both arrays empty, so the record is still complete: the schema and two
    // zero lengths.
    if (raster) {
        ComPtr<zorImage::IBitmap> small = MakeBitmap24(raster, draftBudget, true);
        if (!small)
            THROW_MYEXCEPTION(E_CANNOT_CREATE_BITMAP);
        draft = StoreBitmap(small.Get(), zorImage::FormatDraft);
        if (!draftOnly)
            full = StoreBitmap(raster, zorImage::FormatDefault);
    }
    recordio::WriteInt32(ar, std::int32_t(draft.size()));
    ar.Write(draft.constData(), std::uint32_t(draft.size()));
    recordio::WriteInt32(ar, std::int32_t(full.size()));
    ar.Write(full.constData(), std::uint32_t(full.size()));
}

// The length is checked before the buffer is allocated: 100 with 40 bytes remaining throws at
// once. When the archive can't tell what remains, only the sign is checked here and ReadFixed does
// the rest.
QByteArray ReadBytes(Archive& ar, std::int32_t length)
{
    const std::uint64_t remaining = ar.Remaining();
    if (length < 0 || (remaining != Archive::RemainingUnknown && remaining < std::uint64_t(length)))
        throw Archive::EndOfFile(__FILE__, __LINE__);
    QByteArray bytes(length, '\0');
    if (length > 0)
        ar.ReadFixed(bytes.data(), std::uint32_t(length));
    return bytes;
}

namespace {

QByteArray ReadBlock(Archive& ar)
{
    return ReadBytes(ar, recordio::ReadInt32(ar));
}

} // namespace

Blocks Read(Archive& ar)
{
    // Only the major is compared, so a record with another minor is still read.
    if (recordio::Major(ar.ReadSchema()) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    Blocks blocks;
    // The draft comes first, in the order Write stores the blocks; neither can be skipped without
    // reading its length.
    blocks.draft = ReadBlock(ar);
    blocks.full = ReadBlock(ar);
    return blocks;
}

void CheckWhole(Archive& ar)
{
    // The blocks are dropped; reading them moves the archive to where the record ends. An archive
    // that can't tell what remains passes without the check for trailing bytes.
    Read(ar);
    if (ar.Remaining() != 0 && ar.Remaining() != Archive::RemainingUnknown)
        throw Archive::EndOfFile(__FILE__, __LINE__);
}

ComPtr<zorImage::IBitmap> LoadBlock(const QByteArray& block)
{
    // Write stores an empty full block for draftOnly and two empty blocks for no raster, so empty
    // means absent, not damaged.
    if (block.isEmpty())
        return nullptr;
    ComPtr<IStream> memory;
    ThrowIfFailed(CreateMemoryStream(block, memory.ReleaseAndGetAddressOf()));
    ComPtr<zorImage::IBitmap3> bitmap = LoadImageFromStream(memory.Get());
    if (!bitmap)
        THROW_MYEXCEPTION(E_FILE_INVALID);
    return bitmap.As<zorImage::IBitmap>();
}

} // namespace rasterpair
