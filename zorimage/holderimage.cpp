// The holder image.
#include "zorimage/holderimage.h"

#include "zorimage/compositeimage.h"
#include "zorimage/errors.h"

namespace zorImage {

namespace {
constexpr quint16 kHolderVersion = 1;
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
    options->mode = m_options;
    return S_OK;
}

HRESULT HolderImage::PutOptions(const TZorHolderOptions* options)
{
    if (!options)
        return Fail(E_POINTER, IID_IHolderImage, QStringLiteral("no options record was given"));
    if (options->mode < 0 || options->mode > kPlaceStretch)
        return Fail(E_INVALIDARG, IID_IHolderImage,
                    QStringLiteral("%1 is no placement mode (0 none, 1 fit, 2 fill, 3 stretch)").arg(options->mode));
    m_options = options->mode;
    Changed();
    return S_OK;
}

HRESULT HolderImage::DrawSelf(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip,
                              LONG flags, IRenderIcmCallback* icm)
{
    // The listeners fill the holder (or the element it shows) now and may drop it afterwards.
    const auto listeners = m_access.Sinks<IImageAccessEvents>();
    for (const auto& l : listeners)
        l->ImageNeeded(AsUnknown());
    HRESULT hr = S_OK;
    if (ComPtr<IImage> shown = m_image) {
        // The hole's placement mode places whatever picture it was given.
        LONG mode = 0;
        if ((m_options == kPlaceFit || m_options == kPlaceFill || m_options == kPlaceStretch)
            && SUCCEEDED(shown->get_Mode(&mode)) && mode != m_options)
            shown->put_Mode(m_options);
        ComPtr<IImage2> withIcm;
        if (icm)
            withIcm = shown.As<IImage2>();
        hr = withIcm ? withIcm->DrawIcm(dc, &context, &frame, &clip, flags, icm)
                     : shown->Draw(dc, &context, &frame, &clip, flags);
    }
    for (const auto& l : listeners)
        l->ImageReleased(AsUnknown());
    return hr;
}

HRESULT HolderImage::CopySelf(ImageItem& from, CopyKind)
{
    auto& source = static_cast<HolderImage&>(from);
    // The held image is shared by copies: holders stand for one picture filled from outside.
    m_image = source.m_image;
    m_placement = source.m_placement;
    m_options = source.m_options;
    return S_OK;
}

HRESULT HolderImage::SaveSelf(ItemWriter& out)
{
    out.U16(kHolderVersion);
    out.I32(m_options);
    out.FrameSet(m_placement);
    // The held image is filled from outside each time; only an engine item is kept with it.
    const bool keep = m_image && ImageItem::FromUnknown(m_image.Get());
    out.U8(keep ? 1 : 0);
    if (keep)
        return SaveNestedItem(out, m_image.Get());
    return S_OK;
}

HRESULT HolderImage::LoadSelf(ItemReader& in)
{
    if (in.U16() != kHolderVersion)
        return ZI_E_BADSTREAM;
    m_options = in.I32();
    in.FrameSet(&m_placement);
    const quint8 kept = in.U8();
    if (kept > 1)
        return ZI_E_BADSTREAM;
    if (kept)
        return LoadNestedItem(in, m_image) == ZI_E_BADSTREAM ? ZI_E_BADSTREAM : S_OK;
    return in.Ok() ? S_OK : ZI_E_BADSTREAM;
}

} // namespace zorImage
