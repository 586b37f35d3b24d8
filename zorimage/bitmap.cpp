// The bitmap object: its forms (depths), masks and alpha, resolution and metadata, and its copies.
#include "zorimage/bitmap_p.h"

#include "zorimage/bitmapcodec.h"
#include "zorimage/engine.h"
#include "zorimage/imageinterfaces.h"

#include "platform/gdi/opaquepixels.h"

#include <QPainter>

#include <cmath>

namespace zorImage {

namespace {

// Implements the bitmap object over a private part d that holds the picture, an optional grey
// mask, the file's own transparency, key data and metadata. SetPixels, Create and LoadDIB pass new
// pixels through Normalise, which settles on one of four pixel formats that BitsOf maps back to 1,
// 8, 24 or 32 bits; Copy takes over another bitmap's state instead. Later operations read the
// picture from d and store a changed picture or mask there. Masks and alpha are handed out as new
// bitmaps that the caller owns.
const QString kSource = QStringLiteral("zorImage.Bitmap");

bool IsGrey(const QImage& image)
{
    return image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16
        || (image.format() == QImage::Format_Indexed8 && image.isGrayscale());
}

// Recognises an engine bitmap by an interface id that QueryOtherInterface answers with the object
// itself; an object that does not know the id gives null. The pointer is borrowed, so the caller
// must keep the object alive while using it.
Bitmap* ImplOf(IUnknown* object)
{
    if (!object)
        return nullptr;
    Bitmap* impl = nullptr;
    if (FAILED(object->QueryInterface(IID_IZorBitmapImpl, reinterpret_cast<void**>(&impl))) || !impl)
        return nullptr;
    impl->Release(); // the caller holds its own reference to the object
    return impl;
}

// Scaled to the given size so that mask and picture can be walked with the same x and y. Smooth
// scaling can bring greys into a black and white mask.
QImage GreyMaskOf(const QImage& picture, const QSize& size)
{
    QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    if (grey.size() != size)
        grey = grey.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return grey;
}

} // namespace

namespace bitmapparts {

HRESULT Fail(HRESULT hr, const QString& text, REFIID iid)
{
    return ReportFailure(hr, iid, kSource, text);
}

// Relies on Normalise having chosen the format: anything but the three named here counts as 32
// bits.
int BitsOf(const QImage& image)
{
    if (image.isNull())
        return 0;
    switch (image.format()) {
    case QImage::Format_Mono: return 1;
    case QImage::Format_Grayscale8: return 8;
    case QImage::Format_RGB32: return 24;
    default: return 32;
    }
}

QImage Normalise(const QImage& source, int bits)
{
    if (source.isNull())
        return source;
    // Zero lets the picture choose. Alpha is tested before grey so that a grey palette with
    // transparent entries becomes 32-bit and keeps its transparency.
    if (bits == 0) {
        if (source.format() == QImage::Format_Mono || source.format() == QImage::Format_MonoLSB)
            bits = 1;
        else if (source.hasAlphaChannel())
            bits = 32;
        else if (IsGrey(source))
            bits = 8;
        else
            bits = 24;
    }
    QImage out;
    switch (bits) {
    case 1:
        out = source.format() == QImage::Format_Mono ? source
                                                     : source.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
        // A Mono image holds indexes, so a table that does not have two colours is replaced: 0 is
        // black, 1 is white. An existing pair of colours is kept.
        if (out.colorCount() != 2)
            out.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        break;
    case 8: out = source.convertToFormat(QImage::Format_Grayscale8); break;
    case 24:
        // A page-sized 24-bit picture is converted several pixels at a time; the same pixels.
        if (source.format() != QImage::Format_RGB32)
            out = ConvertOpaquePicture(source, QImage::Format_RGB32);
        if (out.isNull())
            out = source.convertToFormat(QImage::Format_RGB32);
        break;
    default: out = source.convertToFormat(QImage::Format_ARGB32); break;
    }
    // Setting a value it already has would still copy pixels shared with the source.
    if (out.dotsPerMeterX() != source.dotsPerMeterX())
        out.setDotsPerMeterX(source.dotsPerMeterX());
    if (out.dotsPerMeterY() != source.dotsPerMeterY())
        out.setDotsPerMeterY(source.dotsPerMeterY());
    return out;
}

bool ValidBits(LONG bits) { return bits == 0 || bits == 1 || bits == 8 || bits == 24 || bits == 32; }

// The sides are tested before they are multiplied, so the 64-bit product is formed only from sides
// within kMaxPictureSide.
bool WithinBudget(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide && width * height <= PixelBudget();
}

QString BudgetText(qint64 width, qint64 height)
{
    return QStringLiteral("%1 x %2 pixels is beyond the engine's budget of %3 pixels and %4 pixels a side")
        .arg(width)
        .arg(height)
        .arg(PixelBudget())
        .arg(kMaxPictureSide);
}

// COLORREF keeps red in the lowest byte, QRgb in the third: pure red is 0x000000FF in one and
// 0xFFFF0000 in the other, so the channels are moved one by one.
QRgb RgbOf(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF ColorOf(QRgb c) { return RGB(BYTE(qRed(c)), BYTE(qGreen(c)), BYTE(qBlue(c))); }

} // namespace bitmapparts

using namespace bitmapparts;

// The event list gets this object's IUnknown by way of IBitmapRotate, which settles on one of the
// interface bases.
Bitmap::Bitmap()
    : d(std::make_unique<Private>()),
      m_events(std::make_unique<ConnectionList>(static_cast<IUnknown*>(static_cast<IBitmapRotate*>(this)), IID_IBitmapEvents))
{
}

HRESULT Bitmap::EnumConnectionPoints(IEnumConnectionPoints** points) { return m_events->EnumConnectionPoints(this, points); }

HRESULT Bitmap::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    return m_events->FindConnectionPoint(this, iid, point);
}
Bitmap::~Bitmap() = default;

const QImage& Bitmap::Pixels() const { return d->Peek(); }
const QImage& Bitmap::MaskPixels() const { return d->mask; }

// An oversized image is refused before Clear, so the present picture survives; a null image passes
// and leaves a null picture.
bool Bitmap::SetPixels(const QImage& image)
{
    if (!image.isNull() && !WithinBudget(image.width(), image.height()))
        return false;
    d->Clear();
    d->Image() = Normalise(image, 0);
    return true;
}

// The IBitmap versions are reached through IBitmapRotate. The implementation id gives the raw
// Bitmap pointer that ImplOf expects; like the others it gains a reference, which ImplOf drops at
// once.
HRESULT Bitmap::QueryOtherInterface(REFIID iid, void** object)
{
    if (iid == IID_IBitmap)
        *object = static_cast<IBitmap*>(static_cast<IBitmapRotate*>(this));
    else if (iid == IID_IBitmap2)
        *object = static_cast<IBitmap2*>(static_cast<IBitmapRotate*>(this));
    else if (iid == IID_IBitmap3)
        *object = static_cast<IBitmap3*>(static_cast<IBitmapRotate*>(this));
    else if (iid == IID_IBitmap4)
        *object = static_cast<IBitmap4*>(static_cast<IBitmapRotate*>(this));
    else if (iid == IID_IZorBitmapImpl)
        *object = this;
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// Each use defines one method: ZI_RESERVED(35) makes Reserved35, which fails with E_NOTIMPL and
// names slot 35 in its text.
#define ZI_RESERVED(n)                                                                                              \
    HRESULT Bitmap::Reserved##n() { return Fail(E_NOTIMPL, QStringLiteral("slot " #n " of the bitmap is no operation")); }

ZI_RESERVED(35)
ZI_RESERVED(37)
ZI_RESERVED(39)
ZI_RESERVED(40)
ZI_RESERVED(41)
ZI_RESERVED(42)
ZI_RESERVED(43)
ZI_RESERVED(44)
ZI_RESERVED(46)
ZI_RESERVED(48)
ZI_RESERVED(49)
ZI_RESERVED(51)
ZI_RESERVED(52)
ZI_RESERVED(66)
ZI_RESERVED(67)
ZI_RESERVED(70)
ZI_RESERVED(71)
ZI_RESERVED(72)
ZI_RESERVED(74)
ZI_RESERVED(75)
ZI_RESERVED(76)
ZI_RESERVED(77)

HRESULT Bitmap::get_BitsPerPixel(LONG* bits)
{
    ZI_CHECK_OUT(bits);
    // A stored JPEG is kept undecoded only as 24 bits.
    *bits = d->undecoded ? 24 : BitsOf(d->Peek());
    return S_OK;
}

HRESULT Bitmap::get_Width(LONG* width)
{
    ZI_CHECK_OUT(width);
    *width = d->Width();
    return S_OK;
}

HRESULT Bitmap::get_Height(LONG* height)
{
    ZI_CHECK_OUT(height);
    *height = d->Height();
    return S_OK;
}

HRESULT Bitmap::Create(LONG width, LONG height, LONG bits, LONG)
{
    if (bits != 1 && bits != 8 && bits != 24 && bits != 32)
        return Fail(E_INVALIDARG, QStringLiteral("a bitmap of %1 bits per pixel cannot be made").arg(bits));
    // A size of zero or less is an invalid argument; a positive one beyond the budget is too
    // large.
    if (!WithinBudget(width, height))
        return Fail(width > 0 && height > 0 ? ZI_E_TOOLARGE : E_INVALIDARG, BudgetText(width, height));
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return Fail(E_OUTOFMEMORY, QStringLiteral("no memory for %1 x %2 pixels").arg(width).arg(height));
    // Starts transparent for 32 bits and black otherwise. The working image takes 4 bytes a pixel
    // whatever the depth, so 1000 x 1000 at 1 bit briefly needs 4,000,000 bytes.
    image.fill(bits == 32 ? qRgba(0, 0, 0, 0) : qRgb(0, 0, 0));
    d->Clear();
    d->Image() = Normalise(image, bits);
    return S_OK;
}

HRESULT Bitmap::Destroy()
{
    d->Clear();
    return S_OK;
}

HRESULT Bitmap::get_IsEmpty(VARIANT_BOOL* empty)
{
    ZI_CHECK_OUT(empty);
    *empty = d->IsEmpty() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT Bitmap::get_Mode(LONG* mode)
{
    ZI_CHECK_OUT(mode);
    *mode = d->mode;
    return S_OK;
}

HRESULT Bitmap::put_Mode(LONG mode)
{
    d->mode = mode;
    return S_OK;
}

HRESULT Bitmap::get_HasMask(VARIANT_BOOL* hasMask)
{
    ZI_CHECK_OUT(hasMask);
    *hasMask = !d->mask.isNull() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT Bitmap::SetMask(IBitmap* mask)
{
    if (!mask)
        return RemoveMask();
    ZI_CHECK_PICTURE();
    Bitmap* source = ImplOf(mask);
    if (!source)
        return Fail(E_INVALIDARG, QStringLiteral("the mask is not an engine bitmap"));
    if (source->d->IsEmpty())
        return Fail(ZI_E_EMPTY, QStringLiteral("the mask bitmap holds no picture"));
    d->mask = GreyMaskOf(source->d->Peek(), QSize(d->Width(), d->Height()));
    // This mask came from a bitmap and not from a colour, so get_MaskColor must not go on naming
    // an earlier key.
    d->maskColour = CLR_NONE_KEY;
    return S_OK;
}

HRESULT Bitmap::RemoveMask()
{
    d->mask = QImage();
    d->maskColour = CLR_NONE_KEY;
    return S_OK;
}

// Builds a mask of 0 where a pixel equals the colour exactly and 255 elsewhere; the picture itself
// is not changed. With pure red as the colour, a pixel of 254, 0, 0 does not match and gets 255.
HRESULT Bitmap::MaskByColor(COLORREF colour)
{
    ZI_CHECK_PICTURE();
    const QImage rgb = d->Peek().convertToFormat(QImage::Format_RGB32);
    QImage mask(rgb.size(), QImage::Format_Grayscale8);
    const QRgb key = RgbOf(colour) & 0xFFFFFF;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* out = mask.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            out[x] = (in[x] & 0xFFFFFF) == key ? 0 : 255;
    }
    d->mask = mask;
    d->maskColour = colour & 0xFFFFFF;
    return S_OK;
}

HRESULT Bitmap::LoadDIB(DibHandle picture)
{
    if (!picture)
        return Fail(E_POINTER, QStringLiteral("no picture was handed over"));
    // Takes ownership at once, so the picture is deleted on each return from here on, refusals
    // included; the caller must not use or delete it afterwards.
    std::unique_ptr<QImage> owned(picture);
    if (owned->isNull())
        return Fail(ZI_E_EMPTY, QStringLiteral("the picture handed over is empty"));
    if (!WithinBudget(owned->width(), owned->height()))
        return Fail(ZI_E_TOOLARGE, BudgetText(owned->width(), owned->height()));
    d->Clear();
    d->Image() = Normalise(*owned, 0);
    return S_OK;
}

// Hands over a new QImage in RGB888, which has no alpha; the caller deletes it. The result is
// nulled before the picture check so that a failure there leaves no stale pointer.
HRESULT Bitmap::GetDIB(DibHandle* picture)
{
    ZI_CHECK_OUT(picture);
    *picture = nullptr;
    ZI_CHECK_PICTURE();
    *picture = new QImage(d->Peek().convertToFormat(QImage::Format_RGB888));
    return S_OK;
}

HRESULT Bitmap::GetMask(IBitmap** mask)
{
    ZI_CHECK_OUT(mask);
    *mask = nullptr;
    // Having no mask is S_FALSE with a null result, not a failure, so SUCCEEDED alone does not
    // prove that there is a mask.
    if (d->mask.isNull())
        return S_FALSE;
    auto result = MakeCom<Bitmap>();
    result->d->Image() = d->mask;
    d->KeepResolution(&result->d->Image());
    *mask = static_cast<IBitmapRotate*>(result.Detach());
    return S_OK;
}

HRESULT Bitmap::get_MaskColor(COLORREF* colour)
{
    ZI_CHECK_OUT(colour);
    *colour = d->maskColour;
    return S_OK;
}

HRESULT Bitmap::Copy(IUnknown* source)
{
    if (!source)
        return Fail(E_POINTER, QStringLiteral("no bitmap to copy from"));
    Bitmap* other = ImplOf(source);
    // A bitmap element gives the picture it shows.
    ComPtr<IBitmap> shown;
    // The ComPtr shown is declared outside this block because ImplOf returns a borrowed pointer:
    // it keeps the element's bitmap alive until its state is copied.
    if (!other) {
        ComPtr<IBitmapImage> element;
        if (SUCCEEDED(source->QueryInterface(IID_IBitmapImage, reinterpret_cast<void**>(element.ReleaseAndGetAddressOf()))) && element
            && SUCCEEDED(element->get_Bitmap(shown.ReleaseAndGetAddressOf())))
            other = ImplOf(shown.Get());
    }
    if (!other)
        return Fail(E_INVALIDARG, QStringLiteral("the source is neither an engine bitmap nor a bitmap element showing one"));
    if (other == this)
        return S_OK;
    // QImage shares its pixels until one side writes, so taking them over is cheap. The target
    // keeps its own mode and finish.
    d->Image() = other->d->Peek();
    d->mask = other->d->mask;
    d->maskColour = other->d->maskColour;
    d->fileAlpha = other->d->fileAlpha;
    d->fileFormat = other->d->fileFormat;
    d->metadata = other->d->metadata;
    // A keyed picture's copy can be keyed anew from the unkeyed pixels, not keyed twice.
    d->keySource = other->d->keySource;
    d->keyProfile = other->d->keyProfile;
    return S_OK;
}

HRESULT Bitmap::ConvertTo(LONG bits)
{
    ZI_CHECK_PICTURE();
    // ValidBits lets 0 through as Normalise's own choice, but a conversion needs a real depth, so
    // 0 is refused here.
    if (!ValidBits(bits) || bits == 0)
        return Fail(E_INVALIDARG, QStringLiteral("%1 bits per pixel is not a bitmap depth").arg(bits));
    d->Image() = Normalise(d->Image(), bits);
    return S_OK;
}

HRESULT Bitmap::MakeGrey()
{
    ZI_CHECK_PICTURE();
    d->Image() = Normalise(d->Image(), 8);
    return S_OK;
}

HRESULT Bitmap::HasAlpha(VARIANT_BOOL* hasAlpha)
{
    // An undecoded picture is a 24-bit JPEG without alpha, so the answer needs no look at the
    // pixels.
    ZI_CHECK_OUT(hasAlpha);
    *hasAlpha = !d->undecoded && d->Peek().hasAlphaChannel() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT Bitmap::put_Finish(LONG value)
{
    d->finish = value;
    return S_OK;
}

// The mask's grey values replace the alpha channel and the colours stay: a pixel with alpha 64
// under a mask value of 128 ends at 128, not at a product of the two. Unlike in SetMask, a null
// mask is an error.
HRESULT Bitmap::SetAlphaFromMask(IBitmap* mask)
{
    if (!mask)
        return Fail(E_POINTER, QStringLiteral("no mask was given"), IID_IBitmap3);
    ZI_CHECK_PICTURE();
    Bitmap* source = ImplOf(mask);
    if (!source || source->d->Image().isNull())
        return Fail(E_INVALIDARG, QStringLiteral("the mask is not an engine bitmap with a picture"), IID_IBitmap3);
    const QImage grey = GreyMaskOf(source->d->Image(), d->Image().size());
    QImage argb = d->Image().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
        const uchar* m = grey.constScanLine(y);
        for (int x = 0; x < argb.width(); ++x)
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), m[x]);
    }
    d->Replace(argb, d->mask);
    return S_OK;
}

// The reverse of SetAlphaFromMask: 0 is transparent and 255 opaque. A null picture has no alpha
// channel and so gives S_FALSE too.
HRESULT Bitmap::GetAlpha(IBitmap** alpha)
{
    ZI_CHECK_OUT(alpha);
    *alpha = nullptr;
    if (!d->Image().hasAlphaChannel())
        return S_FALSE;
    QImage grey(d->Image().size(), QImage::Format_Grayscale8);
    const QImage argb = d->Image().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* out = grey.scanLine(y);
        for (int x = 0; x < argb.width(); ++x)
            out[x] = uchar(qAlpha(in[x]));
    }
    auto result = MakeCom<Bitmap>();
    d->KeepResolution(&grey);
    result->d->Image() = grey;
    *alpha = static_cast<IBitmapRotate*>(result.Detach());
    return S_OK;
}

HRESULT Bitmap::RemoveAlpha()
{
    ZI_CHECK_PICTURE();
    if (!d->Image().hasAlphaChannel())
        return S_OK;
    QImage flat(d->Image().size(), QImage::Format_RGB32);
    // The white ground must be laid before the picture is drawn over it, as drawImage blends by
    // alpha: black at alpha 128 ends near 127.
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, d->Image());
    painter.end();
    d->Replace(Normalise(flat, 24), d->mask);
    return S_OK;
}

HRESULT Bitmap::GetFileTransparency(LONG* kind, COLORREF* colour, IBitmap** mask)
{
    if (!kind || !colour || !mask)
        return Fail(E_POINTER, QStringLiteral("a result pointer is null"), IID_IBitmap4);
    *kind = TransparencyNone;
    *colour = CLR_NONE_KEY;
    *mask = nullptr;
    // Having no transparency is a success with kind TransparencyNone, so the three results are set
    // before this return. The colour stays CLR_NONE_KEY in both cases.
    if (d->fileAlpha.isNull())
        return S_OK;
    auto result = MakeCom<Bitmap>();
    result->d->Image() = d->fileAlpha;
    *kind = TransparencyMask;
    *mask = static_cast<IBitmapRotate*>(result.Detach());
    return S_OK;
}

HRESULT Bitmap::put_Resolution(LONG x, LONG y)
{
    if (x <= 0 || y <= 0)
        return Fail(E_INVALIDARG, QStringLiteral("a resolution of %1 x %2 dots per inch is not valid").arg(x).arg(y), IID_IBitmapResolution);
    // QImage keeps whole dots per metre: 96 per inch becomes 3780, which get_Resolution turns into
    // 96.012 and rounds back to 96.
    d->Image().setDotsPerMeterX(int(std::lround(x / 0.0254)));
    d->Image().setDotsPerMeterY(int(std::lround(y / 0.0254)));
    return S_OK;
}

HRESULT Bitmap::get_Resolution(LONG* x, LONG* y)
{
    if (!x || !y)
        return Fail(E_POINTER, QStringLiteral("a result pointer is null"), IID_IBitmapResolution);
    const QImage& pixels = d->Peek();
    *x = LONG(std::lround(pixels.dotsPerMeterX() * 0.0254));
    *y = LONG(std::lround(pixels.dotsPerMeterY() * 0.0254));
    return S_OK;
}

HRESULT Bitmap::GetProperty(LONG tag, VARIANT* value)
{
    if (!value)
        return Fail(E_POINTER, QStringLiteral("a result pointer is null"), IID_IImageMetadata);
    // The lookup works on the metadata kept in d, which Copy carries over, so a copy answers from
    // the same data.
    return codec::MetadataProperty(d->metadata, tag, value);
}

} // namespace zorImage
