// The page image holder: holders of a page's composition are registered with their image use
// and get their bitmap element filled when the engine asks, and emptied when it lets go.
#include "output/pages/page.h"

#include "core/md5.h"
#include "core/myexception.h"
#include "document/thedocument.h"
#include "output/pages/engineops.h"
#include "output/pages/onerrorabortretryignore.h"
#include "platform/com/bstr.h"
#include "platform/com/connectionpoint.h"
#include "platform/com/persiststream.h"
#include "platform/com/variant.h"
#include "platform/storage/storage.h"
#include "zorimage/bitmapinterfaces.h"

#include <QFile>
#include <QUrl>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace zorImage;

namespace {
// The holder errors name this file and the place of each check.
[[noreturn]] void Raise(HRESULT hr, const char* text, int line) { throw CMyException(hr, text, "pageimageholder", line); }

// COM gives one IUnknown pointer per object whichever interface it is asked through, so this
// number is a usable map key. It holds no reference itself; the entry's holder pointer keeps the
// object alive, so its address cannot pass to another object while registered.
quintptr IdentityOf(IUnknown* object)
{
    ComPtr<IUnknown> identity = engine::Query<IUnknown>(object);
    return reinterpret_cast<quintptr>(identity.Get());
}

// With raise set each failure throws, as registering needs; without it the answer is null, so
// detaching can pass quietly over a holder that offers no such events.
ComPtr<IConnectionPoint> AccessPoint(IUnknown* holder, bool raise)
{
    if (!holder) {
        if (raise)
            Raise(E_POINTER, "hr", 34);
        return nullptr;
    }
    ComPtr<IConnectionPointContainer> container;
    HRESULT hr = holder->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(container.ReleaseAndGetAddressOf()));
    if (FAILED(hr)) {
        if (raise)
            Raise(hr, "hr", 34);
        return nullptr;
    }
    ComPtr<IConnectionPoint> point;
    hr = container->FindConnectionPoint(IID_IImageAccessEvents, point.ReleaseAndGetAddressOf());
    // A call that succeeds but gives no point counts as a failure too and is raised as E_POINTER.
    if (FAILED(hr) || !point) {
        if (raise)
            Raise(FAILED(hr) ? hr : E_POINTER, "hr", 38);
        return nullptr;
    }
    return point;
}

void PutTag(IImage* element, const char* name, const VARIANT& value)
{
    BStr tag(QString::fromLatin1(name));
    engine::Check<IImage>(element->put_Tag(tag.Get(), value));
}

// A final image's file in the run's folder: the key percent-encoded, so that no key reaches
// outside the folder or names another key's file.
QString FinalImagePath(const QString& folder, const QString& key)
{
    // The key "a/b" gives "a%2Fb.jpg"; a percent sign in a key is encoded as well, so "a%2Fb"
    // cannot land on the same name.
    return folder + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(key)) + QStringLiteral(".jpg");
}

// The sizes of the final-image files this run wrote, by path.
std::map<QString, qint64>& WrittenFinalImages()
{
    // The map is static, so the record is shared by all pages and outlives each of them.
    static std::map<QString, qint64> written;
    return written;
}

// An existing file is reused only when it is a regular file of this user that this run wrote
// and it still has the size it was written with; a link or another's file is refused (false),
// and a cut or unknown file of ours is written again (*exists false).
bool UsableExisting(const QString& path, bool* exists)
{
    struct stat st {};
    // lstat looks at a link itself instead of its target, so a link fails the regular file check
    // below.
    const QByteArray native = QFile::encodeName(path);
    *exists = false;
    if (::lstat(native.constData(), &st) != 0)
        return true;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // Reuse needs a recorded size equal to the size on disk. A file recorded at 5000 bytes and now
    // 3000 long falls through to be removed, and an empty file is not reused.
    const auto found = WrittenFinalImages().find(path);
    if (found != WrittenFinalImages().end() && found->second == qint64(st.st_size) && st.st_size > 0) {
        *exists = true;
        return true;
    }
    // The record goes before the file, so a failed unlink leaves no size behind that could vouch
    // for it later. That failure also refuses the path.
    WrittenFinalImages().erase(path);
    return ::unlink(native.constData()) == 0;
}

// The size is taken from the disk after saving. When it can't be read nothing is recorded, and the
// next use of the path removes the file and writes it again.
void RecordWritten(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
        WrittenFinalImages()[path] = qint64(st.st_size);
}

} // namespace

// Lays out the bytes that the element's id is hashed from, in the machine's own byte order. A key
// of 3 characters without a crop gives 14 + 6 + 4 + 24 + 8 + 1 = 57 bytes, and 65 with one.
// Changing the order, a width or the prefix changes the ids.
QByteArray CPage::HolderImageIdInput(const QString& key, int parameter, const BitmapPlacement& placement, int mode,
                                     int level)
{
    QByteArray bytes("bitmap/image/", 14); // with its terminating zero
    auto add = [&bytes](const void* data, int length) { bytes.append(static_cast<const char*>(data), length); };
    add(key.utf16(), key.size() * 2);
    const std::int32_t head = parameter;
    add(&head, 4);
    add(&placement.offsetX, 8);
    add(&placement.offsetY, 8);
    add(&placement.scale, 8);
    const std::int32_t tail[] = {mode, level};
    add(tail, 8);
    // The flag is brought to 0 or 1, and the aspects follow only when it is 1, so aspect values
    // left over in an uncropped placement do not alter the id.
    const char crop = placement.cropToAspect ? 1 : 0;
    add(&crop, 1);
    if (crop) {
        add(&placement.aspect1, 4);
        add(&placement.aspect2, 4);
    }
    return bytes;
}

// Equal arguments give an equal id on each call, while another mode, level or placement of the
// same key gives different input and so an id of its own.
GUID CPage::HolderImageId(const QString& key, int parameter, const BitmapPlacement& placement, int mode, int level)
{
    const QByteArray input = HolderImageIdInput(key, parameter, placement, mode, level);
    CMD5 md5;
    md5.Update(input.constData(), std::size_t(input.size()));
    BYTE digest[16];
    md5.Final(digest);
    return engine::IdOfDigest(digest);
}

bool CPage::IsHolderRegistered(IUnknown* holder) const
{
    return holder && m_holders.count(IdentityOf(holder)) != 0;
}

// Level 0 asks for everything: the bitmap with its mask and background.
void CPage::FillImageHolder(IHolderImage* holder, int mode, const PageImageRef& image)
{
    AttachHolderImage(holder, mode, image, 0);
}

// An empty key clears the holder at once and registers nothing, and there a null holder is
// accepted. With a key no bitmap is loaded yet: the view is worked out now, and the load waits
// until the sink is asked.
void CPage::AttachHolderImage(IHolderImage* holder, int mode, const PageImageRef& image, int level)
{
    if (image.key.isEmpty()) {
        if (holder)
            engine::Check<IHolderImage>(holder->put_Image(nullptr));
        return;
    }
    const CropScale view = m_document->GetImageViewCombined(CObjectID(image.key), CObjectID(image.view));
    RegisterHolder(holder, mode, image.key, image.kind, ViewPlacement(view), level);
}

BitmapPlacement CPage::ViewPlacement(const CropScale& view)
{
    BitmapPlacement placement;
    placement.offsetX = view.x;
    placement.offsetY = view.y;
    placement.scale = view.scale;
    placement.cropToAspect = view.trimOn ? 1 : 0;
    placement.aspect1 = std::uint32_t(view.trimX);
    placement.aspect2 = std::uint32_t(view.trimY);
    return placement;
}

// Ties a holder to what it will show and subscribes the page's sink to its events. A null holder,
// a second registration of the same object and a holder without the connection point all raise
// before the map is touched.
void CPage::RegisterHolder(IHolderImage* holder, int mode, const QString& key, int parameter,
                           const BitmapPlacement& placement, int level)
{
    if (!holder)
        Raise(E_POINTER, "hr", 34);
    const quintptr identity = IdentityOf(holder);
    if (m_holders.count(identity))
        Raise(E_UNEXPECTED, "E_UNEXPECTED", 30);
    ComPtr<IConnectionPoint> point = AccessPoint(holder, true);
    // The entry is complete before Advise, so a request that arrives during the call already finds
    // it. If Advise fails the entry is taken out again and no half registered holder remains.
    HolderEntry& entry = m_holders[identity];
    entry.mode = mode;
    entry.key = key;
    entry.parameter = parameter;
    entry.placement = placement;
    entry.level = level;
    // This reference keeps the holder alive until DetachHolder erases the entry.
    entry.holder = engine::Query<IUnknown>(holder);
    DWORD cookie = 0;
    const HRESULT hr = point->Advise(static_cast<IUnknown*>(&m_sink), &cookie);
    if (FAILED(hr)) {
        m_holders.erase(identity);
        Raise(hr, "hr", 55);
    }
    m_holders[identity].cookie = cookie;
}

// Does nothing for a null or unregistered holder, so it can be called twice.
void CPage::DetachHolder(IHolderImage* holder)
{
    ComPtr<IConnectionPoint> point = AccessPoint(holder, false);
    if (!point)
        return;
    const auto found = m_holders.find(IdentityOf(holder));
    if (found == m_holders.end())
        return;
    // The cookie is copied because erasing invalidates the iterator. The entry goes before
    // Unadvise, so an event raised during that call finds no holder and is ignored.
    const DWORD cookie = found->second.cookie;
    m_holders.erase(found);
    point->Unadvise(cookie);
}

// Only the bitmap is let go. The element stays in the holder with its id and tags, and the next
// LoadHolderImage finds and refills it.
void CPage::UnloadHolderImage(IHolderImage* holder)
{
    if (!holder)
        return;
    ComPtr<IImage> shown;
    engine::Check<IHolderImage>(holder->get_Image(shown.ReleaseAndGetAddressOf()));
    if (ComPtr<IBitmapImage> bitmap = engine::Query<IBitmapImage>(shown))
        engine::Check<IBitmapImage>(bitmap->put_Bitmap(nullptr));
}

// Fetches the bitmaps first, then finds or makes the element, sets placement, crop, mask and
// overlay, and last hands over the content. Forms get the bitmap directly; a final image gets it
// through a storage stream, a bitmap or a "file" tag. Failures raise, and the sink catches them.
void CPage::LoadHolderImage(IHolderImage* holder, const QString& key, int parameter, const BitmapPlacement& placement,
                            int mode, int level)
{
    if (!holder)
        Raise(E_POINTER, "E_POINTER", 103);
    if (key.isEmpty()) {
        engine::Check<IHolderImage>(holder->put_Image(nullptr));
        return;
    }
    const CObjectID id(key);
    CTheDocument& doc = *m_document;
    ComPtr<IBitmap> image, mask, background;
    switch (mode) {
    case HolderObjectForm4:
    case HolderObjectForm2:
        image = doc.GetImageObject(id, parameter, mode == HolderObjectForm4 ? 4 : 2);
        // The level says how much is left out: 0 loads mask and background, 1 the mask alone, 2 or
        // more neither.
        if (level < 2)
            mask = doc.GetImageMaskBitmap(id, 0);
        if (level < 1)
            background = doc.GetImageBackgroundDefaultBitmap(id);
        break;
    case HolderFinalImage: {
        image = GetFinalImageObject(key, parameter);
        if (level < 2)
            mask = doc.GetImageMaskBitmap(id, 1);
        if (level < 1) {
            OnErrorAbortRetryIgnore prompt;
            background = doc.GetImageBackgroundBitmap(id, &prompt);
        }
        break;
    }
    default:
        Raise(E_UNEXPECTED, "E_UNEXPECTED", 137);
    }
    // Only the image itself is required; a null mask or background is simply not put on the
    // element below.
    if (!image)
        Raise(E_FAIL, "E_FAIL", 141);

    ComPtr<IImage> shown;
    engine::Check<IHolderImage>(holder->get_Image(shown.ReleaseAndGetAddressOf()));
    ComPtr<IBitmapImage> element = engine::Query<IBitmapImage>(shown);
    // An element from an earlier load is kept with its id. A new one gets its id before the holder
    // receives it, so the holder does not see it without one.
    if (!element) {
        element = engine::Create<IBitmapImage>(CLSID_BitmapImage);
        if (!element)
            Raise(E_NOINTERFACE, "E_NOINTERFACE", 148);
        engine::PutId(element.Get(), HolderImageId(key, parameter, placement, mode, level));
        shown = engine::Query<IImage>(element);
        engine::Check<IHolderImage>(holder->put_Image(shown.Get()));
    }
    if (ComPtr<IBitmapImagePlacement> place = engine::Query<IBitmapImagePlacement>(element)) {
        engine::Check<IBitmapImagePlacement>(place->put_OffsetX(placement.offsetX));
        engine::Check<IBitmapImagePlacement>(place->put_OffsetY(placement.offsetY));
        engine::Check<IBitmapImagePlacement>(place->put_Scale(placement.scale));
    }
    if (placement.cropToAspect) {
        LONG height = 0, width = 0;
        engine::Check<IBitmap>(image->get_Height(&height));
        engine::Check<IBitmap>(image->get_Width(&width));
        if (ComPtr<IBitmapImageSampling> sampling = engine::Query<IBitmapImageSampling>(element)) {
            // The larger aspect goes to the longer side, so the crop turns with the image. With
            // aspects 2 and 3, an image of 600 by 400 gets 3:2 and one of 400 by 600 gets 2:3; a
            // square one counts as upright and gets 2:3.
            const ULONG larger = std::max(placement.aspect1, placement.aspect2);
            const ULONG smaller = std::min(placement.aspect1, placement.aspect2);
            const ULONG widthSide = width > height ? larger : smaller;
            const ULONG heightSide = width > height ? smaller : larger;
            engine::Check<IBitmapImageSampling>(sampling->put_AspectX(widthSide));
            engine::Check<IBitmapImageSampling>(sampling->put_AspectY(heightSide));
            engine::Check<IBitmapImageSampling>(sampling->put_CropToAspect(1));
        }
    }
    if (mask)
        if (ComPtr<IImageMask> masked = engine::Query<IImageMask>(element))
            engine::Check<IImageMask>(masked->put_Mask(mask.Get()));
    if (background)
        if (ComPtr<IBitmapImageOverlay> overlay = engine::Query<IBitmapImageOverlay>(element))
            engine::Check<IBitmapImageOverlay>(overlay->put_Overlay(background.Get()));
    PutTag(shown.Get(), "_Corvel_IcmTransform", Variant(LONG(doc.GetImageType(id))));

    // The two object forms are finished here; the tags and file handling below are for final
    // images.
    if (mode != HolderFinalImage) {
        engine::Check<IBitmapImage>(element->put_Bitmap(image.Get()));
        return;
    }
    PutTag(shown.Get(), "id", Variant(key));
    const int matchKind = doc.GetImageMatchObject(id).type;
    const bool objectMode = m_finalImages->IsObjectMode(matchKind);
    const bool missing = doc.IsImageThumbnailMissing(id, 0);
    // For an image whose thumbnail is missing, outside object mode, the full path goes into a
    // "reference" tag. Further down such an image leaves without a file, though the storage and
    // no-folder branches still treat it like others.
    if (!objectMode && missing) {
        const QString path = doc.GetImageFullPath(id, 0);
        if (!path.isEmpty())
            PutTag(shown.Get(), "reference", Variant(path));
    }
    if (m_storage) {
        ComPtr<IPersistStream> persist = engine::Query<IPersistStream>(image);
        if (!persist)
            Raise(E_NOINTERFACE, "E_NOINTERFACE", 256);
        ComPtr<IStream> stream;
        HRESULT hr = m_storage->OpenStream(key, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, stream.ReleaseAndGetAddressOf());
        // The stream is named by the key and written only when it is absent, so several uses of
        // one image on a page share a single copy. Any other failure to open is raised. The
        // element itself gets no bitmap in this branch.
        if (hr == STG_E_FILENOTFOUND) {
            ThrowIfFailed(m_storage->CreateStream(key, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                                  stream.ReleaseAndGetAddressOf()));
            ThrowIfFailed(persist->Save(stream.Get(), TRUE));
        } else {
            ThrowIfFailed(hr);
        }
        return;
    }
    // Without a folder of final images the element shows the image itself: nothing else reads
    // a "file" tag when the page is drawn on a device.
    if (m_finalImageFolder.isEmpty()) {
        engine::Check<IBitmapImage>(element->put_Bitmap(image.Get()));
        return;
    }
    if (missing && !objectMode)
        return;
    const QString path = FinalImagePath(m_finalImageFolder, key);
    bool exists = false;
    if (!UsableExisting(path, &exists))
        throw CMyException(E_ACCESSDENIED, QString::fromLatin1("The final image file %1 is not one this run wrote").arg(path));
    if (!exists) {
        BStr file(path);
        engine::Check<IBitmap>(image->SaveFile(file.Get(), 10, 0, 2));
        RecordWritten(path);
    }
    // The tag is set last, after the file was found usable or saved, so a failed save leaves no
    // tag from this call naming it.
    PutTag(shown.Get(), "file", Variant(path));
}

HRESULT CPage::XImageAccessEventsSink::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IImageAccessEvents) {
        *object = static_cast<IImageAccessEvents*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// The page's life is its owner's: the count only tells who still holds the sink.
ULONG CPage::XImageAccessEventsSink::AddRef() { return ++m_page.m_comReferences; }
ULONG CPage::XImageAccessEventsSink::Release() { return --m_page.m_comReferences; }

LONG CPage::XImageAccessEventsSink::Load(IUnknown* holder, bool full)
{
    try {
        if (!holder)
            return 0;
        const auto found = m_page.m_holders.find(IdentityOf(holder));
        if (found == m_page.m_holders.end())
            return 0;
        // A copy, since loading calls into the engine and a detach during that would erase the
        // entry under a reference.
        const HolderEntry entry = found->second;
        ComPtr<IHolderImage> holderImage = engine::Query<IHolderImage>(holder);
        // A request for the full image overrides the registered level with 0, so mask and
        // background are loaded too. The answer -1 means loaded, 0 that the holder is unknown or
        // the load failed.
        m_page.LoadHolderImage(holderImage.Get(), entry.key, entry.parameter, entry.placement, entry.mode,
                               full ? 0 : entry.level);
        return -1;
    } catch (...) {
        return 0; // the holder stays empty; nothing goes back to the engine
    }
}

// Requests for holders that are not registered are ignored, and exceptions end here so that none
// crosses the COM call into the engine.
void CPage::XImageAccessEventsSink::Unload(IUnknown* holder)
{
    try {
        if (!holder || !m_page.m_holders.count(IdentityOf(holder)))
            return;
        m_page.UnloadHolderImage(engine::Query<IHolderImage>(holder).Get());
    } catch (...) {
    }
}

LONG CPage::XImageAccessEventsSink::ImageNeeded(IUnknown* holder) { return Load(holder, false); }
void CPage::XImageAccessEventsSink::ImageReleased(IUnknown* holder) { Unload(holder); }
// Answers yes for any holder, registered or not; Load decides later whether there is something to
// show.
LONG CPage::XImageAccessEventsSink::CanAccess(IUnknown*) { return -1; }
void CPage::XImageAccessEventsSink::AccessChanged(IUnknown*) {}
LONG CPage::XImageAccessEventsSink::FullImageNeeded(IUnknown* holder) { return Load(holder, true); }
void CPage::XImageAccessEventsSink::FullImageReleased(IUnknown* holder) { Unload(holder); }
