// Masks of the job file: each mask image once in "@Masks", found by the digest of its picture.
#include "document/qwf/documentqwf.h"

#include "core/myexception.h"
#include "document/imagebitmaps.h"
#include "document/qwf/maskstopic.h"
#include "document/qwf/rasterpair.h"
#include "document/qwf/streamarchive.h"
#include "platform/com/errorinfo.h"

// Stores each mask picture once, under an id computed from its content, with a list entry for the
// name and a storage stream for the full and draft pictures. Adding a picture that is already
// there returns its id and keeps the old name. Reading goes through one cache for full pictures
// and one for drafts, and deleting clears the caches, the list entry and the stream.
CObjectID CTheDocumentQWF::AddMask(zorImage::IBitmap* mask, const QString& name)
{
    if (!mask)
        THROW_MYEXCEPTION(E_POINTER);
    const CObjectID id(rasterpair::ContentKey(mask));
    ThrowIfFailed(mask->SetPersistOptions(0, 0));
    if (m_masks->list.Contains(id))
        return id;
    // A failure is reported and adds nothing: the stream is written before the list learns of it.
    ComPtr<IStorage> storage = m_masks->OpenStorage(true);
    if (!storage)
        THROW_MYEXCEPTION(E_POINTER);
    {
        // The inner block ends the archive, after its commit, before the list gets the entry.
        StreamOut ar(OpenSubStream(storage.Get(), CKeyedStorageTopic::EntryStreamName(id), true).Get());
        rasterpair::Write(ar, mask, GetDraftSize(ImageTypeIndividual), false);
        ar.Commit();
    }
    m_masks->list.SetAt(id, KeyedListValue{name, QString(), 0});
    SetModifiedFlag();
    return id;
}

ComPtr<zorImage::IBitmap> CTheDocumentQWF::GetExternalMaskImage(const CObjectID& mask, int sizeCode, bool full)
{
    if (!m_masks->list.Contains(mask))
        return nullptr;
    // The cache key is only id and size code, so full and draft pictures need separate caches.
    CMaskImageCache& cache = full ? m_masks->fullCache : m_masks->draftCache;
    // Attach takes over the reference that Get hands out; adding another would leak the bitmap.
    ComPtr<IUnknown> cached = ComPtr<IUnknown>::Attach(cache.Get(mask.Text(), sizeCode));
    if (cached)
        return cached.As<zorImage::IBitmap>();
    try {
        ComPtr<IStorage> storage = m_masks->OpenStorage(false);
        const QString name = CKeyedStorageTopic::EntryStreamName(mask);
        if (!storage || !StreamExists(storage.Get(), name))
            return nullptr;
        StreamIn ar(OpenSubStream(storage.Get(), name, false).Get());
        const rasterpair::Blocks blocks = rasterpair::Read(ar);
        ComPtr<zorImage::IBitmap> bitmap = rasterpair::LoadBlock(full ? blocks.full : blocks.draft);
        if (!bitmap)
            return nullptr;
        static const double kScales[] = {1.0, 0.25, 0.5, 0.75};
        // Codes 1, 2 and 3 mean a quarter, a half and three quarters; any other code gives the
        // picture unscaled.
        const double scale = sizeCode >= 1 && sizeCode <= 3 ? kScales[sizeCode] : 1.0;
        if (scale != 1.0) {
            const QImage picture = BitmapToQImage(bitmap.Get());
            // With code 1 a picture 400 by 2 becomes 100 by 1: the height of 0.5 is cut to 0 and
            // raised to 1, since an empty size gives no picture.
            const QSize size(std::max(1, int(picture.width() * scale)), std::max(1, int(picture.height() * scale)));
            bitmap = BitmapFromQImage(picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
        cache.Put(mask.Text(), sizeCode, bitmap.Get());
        return bitmap;
    } catch (...) {
        // A stored mask that does not read shows no mask.
        return nullptr;
    }
}

void CTheDocumentQWF::DeleteMask(const CObjectID& mask)
{
    if (!m_masks->list.Contains(mask))
        return;
    m_masks->ForgetImages(mask);
    m_masks->list.Remove(mask);
    if (ComPtr<IStorage> storage = m_masks->OpenStorage(false)) {
        const QString name = CKeyedStorageTopic::EntryStreamName(mask);
        const HRESULT hr = DeleteStorageElement(storage.Get(), name);
        // Marked before the result is checked, because the list has already lost the mask even if
        // the throw follows. A stream that was not there counts as deleted.
        SetModifiedFlag();
        if (FAILED(hr) && hr != STG_E_FILENOTFOUND)
            THROW_MYEXCEPTION_FOR(hr, name);
        return;
    }
    SetModifiedFlag();
}

QString CTheDocumentQWF::GetMaskName(const CObjectID& mask) const
{
    const auto& entries = m_masks->list.Entries();
    const auto found = entries.find(mask);
    return found == entries.end() ? QString() : found->second.first;
}

CObjectIDList CTheDocumentQWF::GetMasks() const
{
    CObjectIDList ids;
    for (const auto& entry : m_masks->list.Entries())
        ids.append(entry.first);
    return ids;
}
