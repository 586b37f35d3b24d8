// Graphics of the job file: each picture once in "@Graphics" under the digest of its stored form,
// drafts and full pictures served through two caches, and the search for a graphic's own file.
#include "document/qwf/documentqwf.h"

#include "core/archive.h"
#include "core/base64.h"
#include "core/filenameparts.h"
#include "core/myexception.h"
#include "core/shellhelpers.h"
#include "document/imagebitmaps.h"
#include "document/qwf/graphicstopic.h"
#include "document/qwf/rasterpair.h"
#include "document/qwf/streamarchive.h"
#include "document/searchfolders.h"
#include "document/storedpaths.h"
#include "model/recordio.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/system/paths.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <cstring>
#include <memory>

using recordio::Major;
using recordio::ReadInt32;
using recordio::WriteInt32;

namespace {

// A bitmap in the engine's stored form read from ar's position; the stored form carries its own
// lengths, so ar moves on by what the engine read.
ComPtr<zorImage::IBitmap> ReadStoredBitmap(ArchiveMemory& ar, const QByteArray& whole)
{
    // The position in ar is used as an index into whole, so whole must be the very bytes ar reads
    // from.
    const std::uint32_t start = ar.Position();
    ComPtr<IStream> memory;
    ThrowIfFailed(CreateMemoryStream(whole.mid(int(start)), memory.ReleaseAndGetAddressOf()));
    ComPtr<zorImage::IBitmap3> bitmap = MakeBitmap().As<zorImage::IBitmap3>();
    // Bytes the engine cannot load are reported like a stream that ended early, so a damaged mask
    // throws instead of passing as no mask.
    if (!bitmap || FAILED(bitmap->LoadFromStream(memory.Get(), 0)))
        throw Archive::EndOfFile(__FILE__, __LINE__);
    LARGE_INTEGER zero{};
    ULARGE_INTEGER end{};
    // A seek by zero moves nothing but tells how far the engine read. With start at 10 and 200
    // bytes read, ar goes on at 210.
    ThrowIfFailed(memory->Seek(zero, STREAM_SEEK_CUR, &end));
    ar.Seek(std::int32_t(start + end.QuadPart), 0);
    return bitmap.As<zorImage::IBitmap>();
}

// The digest of a graphic loaded from the job: "graphic" and NUL, the id as UTF-16LE, the full flag.
GraphicDigest StoredGraphicKey(const CObjectID& id, bool full)
{
    QCryptographicHash md5(QCryptographicHash::Md5);
    // The length 8 takes in the closing NUL after the seven letters.
    md5.addData("graphic", 8);
    for (QChar c : id.Text()) {
        // Low byte first by hand, so the result does not depend on the machine: U+0041 adds 41 00.
        const char bytes[2] = {char(c.unicode() & 0xFF), char(c.unicode() >> 8)};
        md5.addData(bytes, 2);
    }
    // The flag keeps the draft and the full picture of one id apart. The digest depends on id and
    // flag, not on pixels, so LoadGraphic and GetGraphic give the same one for the same request.
    const std::int32_t flag = full ? 1 : 0;
    md5.addData(reinterpret_cast<const char*>(&flag), sizeof flag);
    const QByteArray result = md5.result();
    GraphicDigest digest{};
    std::memcpy(digest.data(), result.constData(), digest.size());
    return digest;
}

// A colour of -1 with a mask bitmap masks by the bitmap, -1 alone leaves no mask, any other
// colour masks by that colour.
Graphic MaskedRaster(zorImage::IBitmap* bitmap, std::int32_t colour, zorImage::IBitmap* mask, const GraphicDigest& digest)
{
    // The mask bitmap counts only together with -1; with any other colour it is ignored.
    if (colour == -1 && mask)
        return Graphic(bitmap, -1, mask, digest);
    if (colour == -1)
        return Graphic(bitmap, digest);
    return Graphic(bitmap, colour, digest);
}

QString SafeJobTitle(const QString& title)
{
    QString safe = MakeValidFileName(title);
    // As part of a path these two names would mean the job's folder or the one above it. Filling
    // keeps the length, so ".." becomes "__".
    if (safe == QLatin1String("..") || safe == QLatin1String("."))
        safe.fill(QLatin1Char('_'));
    return safe;
}

// A relative reference that climbs out of the folder it is resolved in.
bool LeavesFolder(const QString& reference)
{
    // Both kinds of slash count as separators, and only a whole part counts: "a\..\b" is refused
    // even though it ends up inside, while "a..b\c" passes.
    QString text = reference;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const QString& part : text.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return true;
    return false;
}

bool FileExists(const QString& path)
{
    // A directory of that name does not count as found.
    return !path.isEmpty() && QFileInfo(ToLocalPath(path)).isFile();
}

} // namespace

// Writes schema, kind, mask colour, the mask if there is one, then the picture; ReadGraphicHead
// and LoadGraphic read in this order. MakeGraphicId hashes the same bytes, so a change to the
// layout also gives the same picture a new id.
void CTheDocumentQWF::WriteGraphic(Archive& ar, bool draftOnly, const Graphic& graphic)
{
    // Major 2 is the reader's only sign that a mask bitmap follows the colour.
    ar.WriteSchema(graphic.GetMask() ? 0x0200 : 0x0100);
    WriteInt32(ar, graphic.GetKind());
    WriteInt32(ar, graphic.GetMaskColour());
    if (zorImage::IBitmap* mask = graphic.GetMask()) {
        const QByteArray stored = rasterpair::StoreBitmap(mask, zorImage::FormatDefault);
        ar.Write(stored.constData(), std::uint32_t(stored.size()));
    }
    if (graphic.GetKind() == Graphic::Raster) {
        rasterpair::Write(ar, graphic.GetBitmap(), GetDraftSize(ImageTypeIndividual), draftOnly);
    } else if (graphic.GetKind() == Graphic::Vector) {
        ar.WriteSchema(0x0100);
        QByteArray data;
        ComPtr<zorImage::IGraphicObject2> persist = ComPtr<zorImage::IGraphicObject>(graphic.GetVector()).As<zorImage::IGraphicObject2>();
        // A vector object without this interface cannot be saved; it is written with length 0 and
        // no data.
        if (persist) {
            ComPtr<IStream> memory;
            ThrowIfFailed(CreateMemoryStream(QByteArray(), memory.ReleaseAndGetAddressOf()));
            ThrowIfFailed(persist->SaveToStream(memory.Get(), 0));
            data = MemoryStreamBytes(memory.Get());
        }
        WriteInt32(ar, std::int32_t(data.size()));
        ar.Write(data.constData(), std::uint32_t(data.size()));
    }
}

// Always hashes the complete form, never the draft alone, so a picture gets the same id whether or
// not it has a file of its own.
CObjectID CTheDocumentQWF::MakeGraphicId(const Graphic& graphic)
{
    ArchiveMemory ar(4000);
    WriteGraphic(ar, false, graphic);
    // fromRawData does not copy, so ar has to live until the hash is done.
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray::fromRawData(reinterpret_cast<const char*>(ar.Buffer()), int(ar.Length())), QCryptographicHash::Md5);
    return CObjectID(QString::fromLatin1(GuidToKeyText(digest.constData())));
}

CObjectID CTheDocumentQWF::AddGraphic(const Graphic& graphic, const QString& name)
{
    const CObjectID id = MakeGraphicId(graphic);
    // The same picture is stored once. A second call returns the known id and does not record its
    // name, so the first name stays.
    if (m_graphics->list.Contains(id))
        return id;
    m_graphics->draftCache.Remove(id.Text());
    ComPtr<IStorage> storage = m_graphics->OpenStorage(true);
    if (!storage)
        THROW_MYEXCEPTION(E_POINTER);
    // A graphic with a file of its own keeps only its draft here; the file gives the full picture.
    StreamOut ar(OpenSubStream(storage.Get(), CKeyedStorageTopic::EntryStreamName(id), true).Get());
    WriteGraphic(ar, !name.isEmpty(), graphic);
    ar.Commit();
    // The entry comes after the stream is committed: if writing throws, the list does not name a
    // graphic without a stream.
    m_graphics->list.SetAt(id, KeyedListValue{name, QString(), 0});
    SetModifiedFlag();
    return id;
}

namespace {

// The whole stream of a graphic, empty when it is not there.
QByteArray GraphicStream(const CGraphicsTopic& topic, const CTheDocumentQWF& job, const CObjectID& id)
{
    ComPtr<IStorage> storage = topic.OpenStorage(false);
    const QString name = CKeyedStorageTopic::EntryStreamName(id);
    if (!storage || !CTheDocumentQWF::StreamExists(storage.Get(), name))
        return QByteArray();
    return ReadWholeStream(job.OpenSubStream(storage.Get(), name, false).Get());
}

// The defaults describe a picture without a mask, so a head that was never read can still be used
// for one.
struct GraphicHead {
    bool valid = false;
    std::int32_t kind = Graphic::None;
    std::int32_t maskColour = -1;
    ComPtr<zorImage::IBitmap> mask;
};

// Leaves ar at the start of the picture's own data, where LoadGraphic reads on. An unknown major
// gives a head with valid false.
GraphicHead ReadGraphicHead(ArchiveMemory& ar, const QByteArray& bytes)
{
    GraphicHead head;
    const WORD schema = ar.ReadSchema();
    if (Major(schema) != 1 && Major(schema) != 2)
        return head;
    head.kind = ReadInt32(ar);
    head.maskColour = ReadInt32(ar);
    if (Major(schema) == 2)
        head.mask = ReadStoredBitmap(ar, bytes);
    head.valid = true;
    return head;
}

} // namespace

// Gives an empty Graphic for a missing stream, an unknown schema or an unknown kind, but damaged
// data can also throw. For a vector, full changes only the digest.
Graphic CTheDocumentQWF::LoadGraphic(const CObjectID& id, bool full) const
{
    QByteArray bytes = GraphicStream(*m_graphics, *this, id);
    if (bytes.isEmpty())
        return Graphic();
    ArchiveMemory ar(bytes.data(), std::uint32_t(bytes.size()));
    const GraphicHead head = ReadGraphicHead(ar, bytes);
    if (!head.valid)
        return Graphic();
    const GraphicDigest digest = StoredGraphicKey(id, full);
    if (head.kind == Graphic::Raster) {
        const WORD schema = ar.ReadSchema();
        if (Major(schema) != 1 && Major(schema) != 2)
            return Graphic();
        // Steps back over the two schema bytes just read, because the pair's reader expects to
        // read them itself.
        ar.Seek(-2, 1);
        // The pair's reader takes major 1 only; a major 2 payload has the same blocks.
        QByteArray rest = bytes.mid(int(ar.Position()));
        // The bytes 00 01 are schema 0x0100 with the low byte first. They are set in a copy, so
        // the stream's own bytes stay as read.
        rest[0] = 0;
        rest[1] = 1;
        ArchiveMemory pair(rest.data(), std::uint32_t(rest.size()));
        const rasterpair::Blocks blocks = rasterpair::Read(pair);
        // A request for the full picture falls back to the draft when the stream has no full
        // block.
        ComPtr<zorImage::IBitmap> bitmap = rasterpair::LoadBlock(full && !blocks.full.isEmpty() ? blocks.full : blocks.draft);
        if (!bitmap)
            return Graphic();
        return MaskedRaster(bitmap.Get(), head.maskColour, head.mask.Get(), digest);
    }
    if (head.kind == Graphic::Vector) {
        const WORD schema = ar.ReadSchema();
        if (Major(schema) != 1 && Major(schema) != 2)
            return Graphic();
        const std::int32_t length = ReadInt32(ar);
        const QByteArray data = rasterpair::ReadBytes(ar, length);
        ComPtr<zorImage::IGraphicObject> vector = CreateGraphicObject();
        ComPtr<zorImage::IGraphicObject2> persist = vector ? vector.As<zorImage::IGraphicObject2>() : nullptr;
        if (!persist)
            return Graphic();
        ComPtr<IStream> memory;
        ThrowIfFailed(CreateMemoryStream(data, memory.ReleaseAndGetAddressOf()));
        ThrowIfFailed(persist->LoadFromStream(memory.Get(), 0));
        return Graphic(vector.Get(), digest);
    }
    return Graphic();
}

int CTheDocumentQWF::GetGraphicKind(const CObjectID& id) const
{
    QByteArray bytes = GraphicStream(*m_graphics, *this, id);
    // Two bytes of schema and four of kind are needed; a shorter stream has no kind to read.
    // Neither mask nor picture is decoded.
    if (bytes.size() < 6)
        return Graphic::None;
    ArchiveMemory ar(bytes.data(), std::uint32_t(bytes.size()));
    const WORD schema = ar.ReadSchema();
    if (Major(schema) != 1 && Major(schema) != 2)
        return Graphic::None;
    return ReadInt32(ar);
}

// Ids outside the list go to the base class. Any flag other than 0 asks for the full picture. Each
// size has its own cache, checked before a stream or picture file is read.
Graphic CTheDocumentQWF::GetGraphic(const CObjectID& graphic, int flags)
{
    const bool full = flags != 0;
    if (!m_graphics->list.Contains(graphic))
        return CTheDocumentImpl::GetGraphic(graphic, flags);
    const QString key = graphic.Text();
    if (!full && m_graphics->draftCache.Contains(key))
        return m_graphics->draftCache.Find(key).graphic;
    const QString name = m_graphics->list.Lookup(graphic).first;
    const QString path = name.isEmpty() ? QString() : ResolveGraphicPath(name);
    if (!full) {
        const Graphic loaded = LoadGraphic(graphic, false);
        m_graphics->draftCache.Put(key, GraphicsCache::ENTRY(loaded, name, path));
        return loaded;
    }
    if (m_graphics->fullCache.Contains(key))
        return m_graphics->fullCache.Find(key).graphic;
    // WriteGraphic shortens only rasters to a draft. A vector is stored whole even when it has a
    // name, so its stream is enough and the file is not needed.
    if (name.isEmpty() || GetGraphicKind(graphic) == Graphic::Vector) {
        const Graphic loaded = LoadGraphic(graphic, true);
        m_graphics->fullCache.Put(key, GraphicsCache::ENTRY(loaded, name, QString()));
        return loaded;
    }
    // A graphic with a file of its own: the full picture comes from that file.
    if (path.isEmpty())
        return Graphic();
    // The mask and its colour are taken from the stored head and applied to the picture from the
    // file. Without a stream the picture is shown unmasked.
    GraphicHead head;
    {
        QByteArray bytes = GraphicStream(*m_graphics, *this, graphic);
        if (!bytes.isEmpty()) {
            ArchiveMemory ar(bytes.data(), std::uint32_t(bytes.size()));
            head = ReadGraphicHead(ar, bytes);
        }
    }
    const GraphicDigest digest = StoredGraphicKey(graphic, true);
    Graphic loaded;
    ComPtr<zorImage::IBitmap> bitmap;
    // The file is tried as a bitmap first and as a vector only when that fails.
    if (SUCCEEDED(LoadBitmapFile(path, 0, std::addressof(bitmap))) && bitmap) {
        loaded = MaskedRaster(bitmap.Get(), head.valid ? head.maskColour : -1, head.mask.Get(), digest);
    } else {
        ComPtr<zorImage::IGraphicObject> vector = CreateGraphicObject();
        BStr bpath(path);
        if (!vector || vector->LoadFile(bpath.Get(), 0) != S_OK)
            return Graphic();
        loaded = Graphic(vector.Get(), digest);
    }
    // Reached only when the file could be loaded. After a failure nothing is cached, so a file
    // that turns up later is found by the next call.
    m_graphics->fullCache.Put(key, GraphicsCache::ENTRY(loaded, name, path));
    return loaded;
}

QString CTheDocumentQWF::GetGraphicName(const CObjectID& graphic) const
{
    const auto& entries = m_graphics->list.Entries();
    const auto found = entries.find(graphic);
    return found == entries.end() ? QString() : found->second.first;
}

QString CTheDocumentQWF::GetGraphicFullPath(const CObjectID& graphic) const
{
    return ResolveGraphicPath(GetGraphicName(graphic));
}

CObjectIDList CTheDocumentQWF::GetGraphics() const
{
    CObjectIDList ids;
    for (const auto& entry : m_graphics->list.Entries())
        ids.append(entry.first);
    return ids;
}

QString CTheDocumentQWF::ResolveGraphicPath(const QString& reference) const
{
    // The search for graphics decides first; ResolveImagePath is asked only when it finds nothing.
    const QString found = GetGraphicFilePath(reference);
    return found.isEmpty() ? ResolveImagePath(reference) : found;
}

QString CTheDocumentQWF::GetGraphicFilePath(const QString& reference) const
{
    if (reference.isEmpty())
        return QString();
    // An absolute path that no longer exists does not end the search: its file name alone is
    // looked for in the folders below.
    if (IsAbsolutePath(reference) && FileExists(reference))
        return ToLocalPath(reference);
    const bool untitled = IsUntitled();
    const QString jobPath = m_path.isEmpty() ? m_tempPath : m_path;
    const QString title = SafeJobTitle(GetFileTitlePart(jobPath));
    QString folder = ToLocalPath(GetFolderPart(jobPath));
    GetFullPath(&folder);

    // For "pics\a.jpg" the names are "a.jpg", then "pics\a.jpg". The bare name is tried in every
    // place before the longer one. A reference that is absolute or has a ".." part gives only its
    // file name.
    QStringList names{GetFileNamePart(reference)};
    if (reference != names.first() && !IsAbsolutePath(reference) && !LeavesFolder(reference))
        names.append(reference);
    for (const QString& name : names) {
        // Such a name would point at a folder, not at a file in it.
        if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
            continue;
        for (QString entry : SearchFolders(SearchFolderKind::Graphics, 0)) {
            if (IsUncPathWithoutShare(entry))
                continue;
            // "@+" stands for the job's title and "@\" for its folder. With title Job1 in C:\Jobs,
            // the entry "@\@+ pics" becomes "C:\Jobs\Job1 pics". An untitled job has neither to
            // offer, so these entries are skipped.
            if (entry.contains(QLatin1String("@+"))) {
                if (untitled)
                    continue;
                entry.replace(QStringLiteral("@+"), title);
            }
            if (entry.contains(QLatin1String("@\\"))) {
                if (untitled)
                    continue;
                entry.replace(QStringLiteral("@\\"), AddTrailingBackslash(folder));
            }
            // Other relative entries start from the job's folder. One like "C:pics" depends on
            // that drive's current directory and is passed over.
            if (!IsAbsolutePath(entry)) {
                if (IsDriveRelativePath(entry) || untitled)
                    continue;
                StripCurrentDirPrefix(entry);
                entry = CombinePath(folder, entry);
            }
            const QString candidate = CombinePath(entry, name);
            if (FileExists(candidate))
                return ToLocalPath(candidate);
        }
        if (untitled || folder.isEmpty())
            continue;
        // After the search folders come the job's own places, in this order: its folder, then for
        // title Job1 the subfolders "Job1#graphics" and "Job1#images".
        for (const QString& candidate :
             {CombinePath(folder, name), CombinePath(CombinePath(folder, title + QStringLiteral("#graphics")), name),
              CombinePath(CombinePath(folder, title + QStringLiteral("#images")), name)})
            if (FileExists(candidate))
                return ToLocalPath(candidate);
    }
    return QString();
}

void CTheDocumentQWF::DeleteGraphic(const CObjectID& graphic)
{
    if (!m_graphics->list.Contains(graphic))
        return;
    m_graphics->draftCache.Remove(graphic.Text());
    m_graphics->list.Remove(graphic);
    // Without a storage there is no stream to delete; the entry has left the list either way.
    if (ComPtr<IStorage> storage = m_graphics->OpenStorage(false))
        DeleteStorageElement(storage.Get(), CKeyedStorageTopic::EntryStreamName(graphic));
    SetModifiedFlag();
}
