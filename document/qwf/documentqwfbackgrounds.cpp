// Backgrounds of the job file: one raster pair per background in "@Backgrounds", served through
// a draft and a full cache.
#include "document/qwf/documentqwf.h"

#include "core/myexception.h"
#include "document/imagebitmaps.h"
#include "document/qwf/backgroundstopic.h"
#include "document/qwf/rasterpair.h"
#include "document/qwf/streamarchive.h"
#include "platform/com/errorinfo.h"

// The code is stored as the background's name, so FindBackgroundByCode can find it later; the
// unnamed third argument is ignored. Bytes that yield no bitmap give an empty id, while a failure
// to build the memory stream throws.
CObjectID CTheDocumentQWF::AddBackground(const QString& key, const QString& code, const QString&, const QByteArray& image)
{
    ComPtr<IStream> memory;
    ThrowIfFailed(CreateMemoryStream(image, memory.ReleaseAndGetAddressOf()));
    ComPtr<zorImage::IBitmap3> loaded = LoadImageFromStream(memory.Get());
    if (!loaded)
        return CObjectID();
    return ImportBackground(loaded.As<zorImage::IBitmap>().Get(), code, key);
}

CObjectID CTheDocumentQWF::ImportBackground(zorImage::IBitmap* raster, const QString& name, const QString& key)
{
    // Checked first because both the content key and the persist options need a raster.
    if (!raster)
        THROW_MYEXCEPTION(E_POINTER);
    // Without a key the id is derived from the raster itself by ContentKey, so a later import that
    // yields the same key ends at the list check below and writes nothing.
    const CObjectID id = key.isEmpty() ? CObjectID(rasterpair::ContentKey(raster)) : CObjectID(key);
    ThrowIfFailed(raster->SetPersistOptions(0, 0));
    // A listed id wins over the new arguments: the stored raster and name stay as they are, and
    // the document is not marked modified.
    if (m_backgrounds->list.Contains(id))
        return id;
    // A failure is reported, and leaves no entry: the stream is written before the list learns of it.
    ComPtr<IStorage> storage = m_backgrounds->OpenStorage(true);
    if (!storage)
        THROW_MYEXCEPTION(E_POINTER);
    {
        // The inner block ends the writer's life before the list changes, so the archive is
        // committed and released by the time the id can be looked up.
        StreamOut ar(OpenSubStream(storage.Get(), CKeyedStorageTopic::EntryStreamName(id), true).Get());
        rasterpair::Write(ar, raster, GetDraftSize(ImageTypeIndividual), false);
        ar.Commit();
    }
    m_backgrounds->list.SetAt(id, KeyedListValue{name, QString(), 0});
    SetModifiedFlag();
    return id;
}

namespace {

// The draft (0) or the full (1) raster of a background's stream.
ComPtr<zorImage::IBitmap> LoadBackgroundRaster(const CBackgroundsTopic& topic, const CTheDocumentQWF& document,
                                               const CObjectID& id, int which)
{
    ComPtr<IStorage> storage = topic.OpenStorage(false);
    const QString name = CKeyedStorageTopic::EntryStreamName(id);
    // A missing storage and a missing stream are reported alike. A block that gives no raster has
    // its own error below, so a caller that lets exceptions through can tell the two cases apart.
    if (!storage || !CTheDocumentQWF::StreamExists(storage.Get(), name))
        THROW_MYEXCEPTION(E_CANNOT_FIND_IMAGE_FILE);
    StreamIn ar(document.OpenSubStream(storage.Get(), name, false).Get());
    const rasterpair::Blocks blocks = rasterpair::Read(ar);
    ComPtr<zorImage::IBitmap> raster = rasterpair::LoadBlock(which == 0 ? blocks.draft : blocks.full);
    if (!raster)
        THROW_MYEXCEPTION(E_CANNOT_OPEN_IMAGE_FILE);
    return raster;
}

} // namespace

// The form counts once the draft is cached: 0 takes the source image, 2 and 4 the cache's
// processed image, and other values throw. The call that first loads the draft returns the raster
// as loaded, whatever the form.
ComPtr<zorImage::IBitmap> CTheDocumentQWF::GetBackgroundDefaultBitmap(const CObjectID& background, int form)
{
    if (!m_backgrounds->list.Contains(background))
        return nullptr;
    CChromaKeyCache& cache = m_backgrounds->draftCache;
    const QString id = background.Text();
    if (cache.Contains(id)) {
        if (form == 0)
            return cache.GetSourceImage(id);
        if (form == 2 || form == 4)
            return cache.GetImage(id, false);
        THROW_MYEXCEPTION(E_UNEXPECTED);
    }
    // Load errors become null here, unlike in GetBackgroundBitmap. A failed load puts nothing in
    // the cache, so the next call tries the stream again.
    try {
        ComPtr<zorImage::IBitmap> raster = LoadBackgroundRaster(*m_backgrounds, *this, background, 0);
        cache.SetSettings(id, raster.Get(), ColorCorrection(), CChromaKey(), 0);
        return raster;
    } catch (...) {
        return nullptr;
    }
}

// A null for an unlisted id is an ordinary answer, but a listed background whose stream or raster
// cannot be read throws. The error handler is not called.
ComPtr<zorImage::IBitmap> CTheDocumentQWF::GetBackgroundBitmap(const CObjectID& background, BackgroundErrorHandler*)
{
    if (!m_backgrounds->list.Contains(background))
        return nullptr;
    CChromaKeyCache& cache = m_backgrounds->fullCache;
    const QString id = background.Text();
    if (cache.Contains(id))
        return cache.GetImage(id, false);
    ComPtr<zorImage::IBitmap> raster = LoadBackgroundRaster(*m_backgrounds, *this, background, 1);
    // Default colour correction and chroma key go in with the raster; later calls are served from
    // the cache under the id's text.
    cache.SetSettings(id, raster.Get(), ColorCorrection(), CChromaKey(), 0);
    return raster;
}

void CTheDocumentQWF::DeleteBackground(const CObjectID& background)
{
    if (!m_backgrounds->list.Contains(background))
        return;
    // Both caches are keyed by the id's text and must be emptied along with the list entry, or a
    // later import under the same key could be answered with the old raster.
    m_backgrounds->draftCache.Remove(background.Text());
    m_backgrounds->fullCache.Remove(background.Text());
    m_backgrounds->list.Remove(background);
    if (ComPtr<IStorage> storage = m_backgrounds->OpenStorage(false))
        DeleteStorageElement(storage.Get(), CKeyedStorageTopic::EntryStreamName(background));
    // The images keep naming it: their background answers nothing from now on.
    SetModifiedFlag();
}

// An unlisted id gives an empty string.
QString CTheDocumentQWF::GetBackgroundName(const CObjectID& background) const
{
    const auto& entries = m_backgrounds->list.Entries();
    const auto found = entries.find(background);
    return found == entries.end() ? QString() : found->second.first;
}

QString CTheDocumentQWF::GetBackgroundKey(const CObjectID& background) const
{
    return background.Text();
}

CObjectIDList CTheDocumentQWF::GetBackgrounds() const
{
    CObjectIDList ids;
    for (const auto& entry : m_backgrounds->list.Entries())
        ids.append(entry.first);
    return ids;
}

// Scans the names stored by ImportBackground. If two backgrounds share a code, the first in list
// order is returned; no match gives an empty id.
CObjectID CTheDocumentQWF::FindBackgroundByCode(const QString& code) const
{
    for (const auto& entry : m_backgrounds->list.Entries())
        if (entry.second.first == code)
            return entry.first;
    return CObjectID();
}

// Builds the id from the text without consulting the list, so a result does not prove that the
// background exists.
CObjectID CTheDocumentQWF::FindBackgroundByKey(const QString& key) const
{
    return CObjectID(key);
}

// Same order as GetBackgrounds, so positions in both results match while the list is unchanged.
QStringList CTheDocumentQWF::GetBackgroundKeys() const
{
    QStringList keys;
    for (const auto& entry : m_backgrounds->list.Entries())
        keys.append(entry.first.Text());
    return keys;
}
