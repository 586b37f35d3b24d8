// The holder image.
#include "zorimage/holderimage.h"

#include "zorimage/bitmap.h"
#include "zorimage/colourfilter.h"
#include "zorimage/compositeimage.h"
#include "zorimage/errors.h"

namespace zorImage {

namespace {
// Implements an image element that draws whatever picture it currently holds, with an optional
// placement mode and colour filter. Drawing runs through DrawSelf: listeners are asked for the
// picture first, then the held image is read, given the placement mode, swapped for a filtered
// copy if a filter is set, drawn, and released to the same listeners. The setters check their
// input, store it and then call Changed. SaveSelf and LoadSelf must agree field by field, with the
// version number telling whether a filter block follows.
constexpr quint16 kHolderVersion = 1;
// A holder with a colour filter: the filter follows the rest.
constexpr quint16 kFilteredHolderVersion = 2;

// A copy of a bitmap element whose picture went through the filter; null when the image is no
// engine bitmap element (those draw unfiltered).
ComPtr<IImage> FilteredCopy(IImage* shown, const ColourFilter& filter)
{
    // The image is reached through its interfaces, so one without IBitmapImage ends here and the
    // caller goes on with the unfiltered picture.
    ComPtr<IBitmapImage> element = ComPtr<IUnknown>(shown).As<IBitmapImage>();
    if (!element)
        return {};
    ComPtr<IBitmap> picture;
    if (FAILED(element->get_Bitmap(picture.ReleaseAndGetAddressOf())) || !picture)
        return {};
    Bitmap* source = nullptr;
    if (FAILED(picture->QueryInterface(IID_IZorBitmapImpl, reinterpret_cast<void**>(&source))) || !source)
        return {};
    source->Release(); // picture holds it
    if (source->Pixels().isNull())
        return {};
    // The filter works on a clone, because the held element may be shared with other holders and
    // must keep its own colours.
    ComPtr<IImage> copy;
    if (FAILED(shown->Clone(copy.ReleaseAndGetAddressOf())) || !copy)
        return {};
    auto* filtered = new Bitmap();
    // Attach takes over the reference that new created, so the early returns below free the
    // bitmap.
    ComPtr<IBitmap> filteredBitmap = ComPtr<IBitmap>::Attach(filtered);
    if (FAILED(filtered->Copy(picture.Get())))
        return {};
    // QImage shares its pixels until one side writes. Apply therefore changes this local copy, and
    // SetPixels is needed to put the result into the new bitmap.
    QImage pixels = filtered->Pixels();
    filter.Apply(pixels);
    if (!filtered->SetPixels(pixels))
        return {};
    ComPtr<IBitmapImage> copyElement = copy.As<IBitmapImage>();
    if (!copyElement || FAILED(copyElement->put_Bitmap(filteredBitmap.Get())))
        return {};
    return copy;
}
}

HolderImage::HolderImage() : m_access(AsUnknown(), IID_IImageAccessEvents) {}

HolderImage* HolderImage::FromImage(IUnknown* image)
{
    ImageItem* item = ImageItem::FromUnknown(image);
    return item ? dynamic_cast<HolderImage*>(item) : nullptr;
}

const CLSID& HolderImage::ClassId() const { return CLSID_HolderImage; }
QString HolderImage::SourceName() const { return QStringLiteral("zorImage.HolderImage"); }
ComPtr<ImageItem> HolderImage::NewItem() const { return ComPtr<ImageItem>::Attach(new HolderImage()); }

ConnectionList* HolderImage::FindConnections(REFIID iid)
{
    return iid == IID_IImageAccessEvents ? &m_access : nullptr;
}

// An empty holder gives S_OK with a null image, so callers must test the pointer too. A non-null
// result carries a reference the caller has to release.
HRESULT HolderImage::get_Image(IImage** image)
{
    if (!image)
        return Fail(E_POINTER, IID_IHolderImage, QStringLiteral("a result pointer is null"));
    *image = m_image.Get();
    if (*image)
        (*image)->AddRef();
    return S_OK;
}

HRESULT HolderImage::put_Image(IImage* image)
{
    // The comparison is made on the engine item behind the pointer, not on the interface pointer
    // itself. Null is accepted and empties the holder.
    if (image && ImageItem::FromUnknown(image) == this)
        return Fail(E_INVALIDARG, IID_IHolderImage, QStringLiteral("a holder cannot hold itself"));
    m_image = image;
    Changed();
    return S_OK;
}

HRESULT HolderImage::GetPlacement(TZorPlacement* placement)
{
    if (!placement)
        return Fail(E_POINTER, IID_IHolderImage, QStringLiteral("a result pointer is null"));
    *placement = m_placement;
    return S_OK;
}

HRESULT HolderImage::GetOptions(TZorHolderOptions* options)
{
    if (!options)
        return Fail(E_POINTER, IID_IHolderImage, QStringLiteral("a result pointer is null"));
    *options = TZorHolderOptions();
    // The record was reset to its defaults just above, so the mode is the one field that reflects
    // this holder.
    options->mode = m_options;
    return S_OK;
}

HRESULT HolderImage::PutOptions(const TZorHolderOptions* options)
{
    if (!options)
        return Fail(E_POINTER, IID_IHolderImage, QStringLiteral("no options record was given"));
    // The check comes before anything is stored: a mode of 4 or -1 fails and leaves the earlier
    // mode in force, without a change notice.
    if (options->mode < 0 || options->mode > kPlaceStretch)
        return Fail(E_INVALIDARG, IID_IHolderImage,
                    QStringLiteral("%1 is no placement mode (0 none, 1 fit, 2 fill, 3 stretch)").arg(options->mode));
    m_options = options->mode;
    Changed();
    return S_OK;
}

HRESULT HolderImage::get_Filter(IUnknown** filter)
{
    if (!filter)
        return Fail(E_POINTER, IID_IImageFilterable, QStringLiteral("a result pointer is null"));
    *filter = m_filter.Get();
    if (*filter)
        (*filter)->AddRef();
    return S_OK;
}

HRESULT HolderImage::put_Filter(IUnknown* filter)
{
    // Null passes this test and removes the filter.
    if (filter && !ColourFilter::FromUnknown(filter))
        return Fail(E_INVALIDARG, IID_IImageFilterable, QStringLiteral("only the engine's colour filters can be put on a holder"));
    m_filter = filter;
    Changed();
    return S_OK;
}

HRESULT HolderImage::DrawSelf(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip,
                              LONG flags, IRenderIcmCallback* icm)
{
    // The listeners fill the holder (or the element it shows) now and may drop it afterwards.
    const auto listeners = m_access.Sinks<IImageAccessEvents>();
    // The sinks were collected once, so the closing loop reaches the same listeners even if one
    // disconnects meanwhile. The answer of ImageNeeded is not used; what counts is the image held
    // afterwards.
    for (const auto& l : listeners)
        l->ImageNeeded(AsUnknown());
    HRESULT hr = S_OK;
    if (ComPtr<IImage> shown = m_image) {
        // The hole's placement mode places whatever picture it was given.
        LONG mode = 0;
        // Mode 0 leaves the picture's own mode alone. With mode 2 here and 1 on the picture, the
        // picture is set to 2. This changes the held image itself, and happens before the filtered
        // clone is made.
        if ((m_options == kPlaceFit || m_options == kPlaceFill || m_options == kPlaceStretch)
            && SUCCEEDED(shown->get_Mode(&mode)) && mode != m_options)
            shown->put_Mode(m_options);
        // When no filtered copy can be made, shown stays as it was and the picture is drawn
        // without the filter.
        if (const ColourFilter* filter = ColourFilter::FromUnknown(m_filter.Get()))
            if (ComPtr<IImage> filtered = FilteredCopy(shown.Get(), *filter))
                shown = filtered;
        // The colour callback can be passed on only through IImage2. An image lacking that
        // interface is drawn by plain Draw, without the callback.
        ComPtr<IImage2> withIcm;
        if (icm)
            withIcm = shown.As<IImage2>();
        hr = withIcm ? withIcm->DrawIcm(dc, &context, &frame, &clip, flags, icm)
                     : shown->Draw(dc, &context, &frame, &clip, flags);
    }
    // Runs after a failed draw as well, so listeners can drop what they supplied; the drawing
    // result is returned afterwards.
    for (const auto& l : listeners)
        l->ImageReleased(AsUnknown());
    return hr;
}

HRESULT HolderImage::CopySelf(ImageItem& from, CopyKind kind)
{
    auto& source = static_cast<HolderImage&>(from);
    // The held image is shared by copies: holders stand for one picture filled from outside.
    m_image = source.m_image;
    m_placement = source.m_placement;
    m_options = source.m_options;
    m_filter = nullptr;
    if (const ColourFilter* filter = ColourFilter::FromUnknown(source.m_filter.Get())) {
        // A copy gets a filter of its own, so that editing the copy leaves the original alone.
        if (kind == CopyKind::Take)
            m_filter = source.m_filter;
        else if (FAILED(ColourFilter::Create(filter->Kind(), filter->Values(), m_filter)))
            return E_FAIL;
    }
    return S_OK;
}

HRESULT HolderImage::SaveSelf(ItemWriter& out)
{
    const ColourFilter* filter = ColourFilter::FromUnknown(m_filter.Get());
    // The version is chosen by the filter alone, so a holder without one is written as version 1
    // and ends after the nested item.
    out.U16(filter ? kFilteredHolderVersion : kHolderVersion);
    out.I32(m_options);
    out.FrameSet(m_placement);
    // The held image is filled from outside each time; only an engine item is kept with it.
    const bool keep = m_image && ImageItem::FromUnknown(m_image.Get());
    // The flag tells LoadSelf whether a nested item follows. A held image that is no engine item
    // is written as 0, like an empty holder.
    out.U8(keep ? 1 : 0);
    if (keep) {
        const HRESULT hr = SaveNestedItem(out, m_image.Get());
        if (FAILED(hr))
            return hr;
    }
    if (filter) {
        // The count goes before the values: a filter with two values is written as its kind, 2,
        // and then the two numbers.
        const std::vector<double> values = filter->Values();
        out.I32(filter->Kind());
        out.U32(quint32(values.size()));
        for (double v : values)
            out.F64(v);
    }
    return S_OK;
}

HRESULT HolderImage::LoadSelf(ItemReader& in)
{
    const quint16 version = in.U16();
    if (version != kHolderVersion && version != kFilteredHolderVersion)
        return ZI_E_BADSTREAM;
    m_options = in.I32();
    in.FrameSet(&m_placement);
    const quint8 kept = in.U8();
    if (kept > 1)
        return ZI_E_BADSTREAM;
    const HRESULT nested = kept ? LoadNestedItem(in, m_image) : S_OK;
    // These two results end the load. Any other nested failure is passed over, and reading goes on
    // with the fields that follow.
    if (nested == ZI_E_BADSTREAM || nested == ZI_E_OUTSIDE)
        return nested;
    if (version == kFilteredHolderVersion) {
        const qint32 kindOfFilter = in.I32();
        const quint32 count = in.Count(8);
        // The count is checked before the loop, so a damaged one cannot drive it: 3 values are
        // read, 4 are refused.
        if (!in.Ok() || count > 3)
            return ZI_E_BADSTREAM;
        std::vector<double> values;
        for (quint32 i = 0; i < count; ++i)
            values.push_back(in.F64());
        if (!in.Ok() || FAILED(ColourFilter::Create(kindOfFilter, values, m_filter)))
            return ZI_E_BADSTREAM;
    }
    // One closing check covers the earlier reads that were not tested on their own.
    return in.Ok() ? S_OK : ZI_E_BADSTREAM;
}

} // namespace zorImage
