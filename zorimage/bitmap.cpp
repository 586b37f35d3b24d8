// The bitmap object: loading, saving, geometry, masks, colour operations and row processing.
#include "zorimage/bitmap.h"

#include "zorimage/barcodereader.h"
#include "zorimage/bitmapcodec.h"
#include "zorimage/chromakeyer.h"
#include "zorimage/engine.h"
#include "zorimage/errors.h"
#include "zorimage/imageinterfaces.h"
#include "zorimage/pictwriter.h"
#include "zorimage/saveprogress.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/opaquepixels.h"
#include "platform/system/lasterror.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zorImage {

namespace {

const QString kSource = QStringLiteral("zorImage.Bitmap");

HRESULT Fail(HRESULT hr, const QString& text, REFIID iid = IID_IBitmap)
{
    return ReportFailure(hr, iid, kSource, text);
}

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

bool IsGrey(const QImage& image)
{
    return image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16
        || (image.format() == QImage::Format_Indexed8 && image.isGrayscale());
}

// One of the four forms the bitmap keeps; bits 0 keeps the picture's own kind.
QImage Normalise(const QImage& source, int bits)
{
    if (source.isNull())
        return source;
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

QRgb RgbOf(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF ColorOf(QRgb c) { return RGB(BYTE(qRed(c)), BYTE(qGreen(c)), BYTE(qBlue(c))); }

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

QImage GreyMaskOf(const QImage& picture, const QSize& size)
{
    QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    if (grey.size() != size)
        grey = grey.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return grey;
}

template <typename F> void ForEachRgb(QImage* image, F&& f)
{
    // Works on 32-bit pixels, so that alpha stays where it is.
    const int bits = BitsOf(*image);
    QImage work = image->convertToFormat(image->hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < work.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(work.scanLine(y));
        for (int x = 0; x < work.width(); ++x) {
            int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            f(r, g, b);
            line[x] = qRgba(r, g, b, qAlpha(line[x]));
        }
    }
    *image = Normalise(work, bits);
}

struct Rgb8 {
    int r, g, b;
};

} // namespace

struct Bitmap::Private {
    QImage image;
    QImage mask; // 8-bit grey, 255 where the picture shows
    COLORREF maskColour = CLR_NONE_KEY;
    QImage fileAlpha; // the alpha a file brought when it was loaded without an alpha channel
    LONG mode = 0;
    LONG persistCompression = 0;
    LONG persistQuality = 0;
    LONG finish = 0;
    LONG fileFormat = 0;
    LONG progressStep = 0;
    LONG_PTR progressCookie = 0;
    std::map<LONG, QVariant> metadata;
    // The picture before it was keyed with a profile, and that profile, for keying with areas.
    QImage keySource;
    KeyProfile keyProfile;
    // The device context GetDC handed out over the picture, until ReleaseDC.
    HDC dc = nullptr;
    HBITMAP dcBitmap = nullptr;

    ~Private() { ReleaseDrawing(); }
    void ReleaseDrawing()
    {
        if (dc)
            DeleteDC(dc);
        if (dcBitmap)
            DeleteObject(dcBitmap);
        dc = nullptr;
        dcBitmap = nullptr;
    }

    void Clear()
    {
        image = QImage();
        mask = QImage();
        maskColour = CLR_NONE_KEY;
        fileAlpha = QImage();
        fileFormat = 0;
        metadata.clear();
        keySource = QImage();
    }
    void KeepResolution(QImage* target) const
    {
        if (target->dotsPerMeterX() != image.dotsPerMeterX())
            target->setDotsPerMeterX(image.dotsPerMeterX());
        if (target->dotsPerMeterY() != image.dotsPerMeterY())
            target->setDotsPerMeterY(image.dotsPerMeterY());
    }
    // Replaces the pixels by a transformed picture, carrying resolution and the mask along.
    void Replace(const QImage& picture, const QImage& newMask)
    {
        QImage next = picture;
        KeepResolution(&next);
        image = next;
        mask = newMask;
        keySource = QImage();
    }
};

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

const QImage& Bitmap::Pixels() const { return d->image; }
const QImage& Bitmap::MaskPixels() const { return d->mask; }

bool Bitmap::SetPixels(const QImage& image)
{
    if (!image.isNull() && !WithinBudget(image.width(), image.height()))
        return false;
    d->Clear();
    d->image = Normalise(image, 0);
    return true;
}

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

#define ZI_CHECK_OUT(p)                                                                                             \
    if (!(p))                                                                                                       \
    return Fail(E_POINTER, QStringLiteral("a result pointer is null"))
#define ZI_CHECK_PICTURE()                                                                                          \
    if (d->image.isNull())                                                                                          \
    return Fail(ZI_E_EMPTY, QStringLiteral("the bitmap holds no picture"))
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
    *bits = BitsOf(d->image);
    return S_OK;
}

HRESULT Bitmap::get_Width(LONG* width)
{
    ZI_CHECK_OUT(width);
    *width = d->image.width();
    return S_OK;
}

HRESULT Bitmap::get_Height(LONG* height)
{
    ZI_CHECK_OUT(height);
    *height = d->image.height();
    return S_OK;
}

HRESULT Bitmap::Create(LONG width, LONG height, LONG bits, LONG)
{
    if (bits != 1 && bits != 8 && bits != 24 && bits != 32)
        return Fail(E_INVALIDARG, QStringLiteral("a bitmap of %1 bits per pixel cannot be made").arg(bits));
    if (!WithinBudget(width, height))
        return Fail(width > 0 && height > 0 ? ZI_E_TOOLARGE : E_INVALIDARG, BudgetText(width, height));
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return Fail(E_OUTOFMEMORY, QStringLiteral("no memory for %1 x %2 pixels").arg(width).arg(height));
    image.fill(bits == 32 ? qRgba(0, 0, 0, 0) : qRgb(0, 0, 0));
    d->Clear();
    d->image = Normalise(image, bits);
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
    *empty = d->image.isNull() ? VARIANT_TRUE : VARIANT_FALSE;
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
    if (source->d->image.isNull())
        return Fail(ZI_E_EMPTY, QStringLiteral("the mask bitmap holds no picture"));
    d->mask = GreyMaskOf(source->d->image, d->image.size());
    d->maskColour = CLR_NONE_KEY;
    return S_OK;
}

HRESULT Bitmap::RemoveMask()
{
    d->mask = QImage();
    d->maskColour = CLR_NONE_KEY;
    return S_OK;
}

HRESULT Bitmap::MaskByColor(COLORREF colour)
{
    ZI_CHECK_PICTURE();
    const QImage rgb = d->image.convertToFormat(QImage::Format_RGB32);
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
    std::unique_ptr<QImage> owned(picture);
    if (owned->isNull())
        return Fail(ZI_E_EMPTY, QStringLiteral("the picture handed over is empty"));
    if (!WithinBudget(owned->width(), owned->height()))
        return Fail(ZI_E_TOOLARGE, BudgetText(owned->width(), owned->height()));
    d->Clear();
    d->image = Normalise(*owned, 0);
    return S_OK;
}

HRESULT Bitmap::GetDIB(DibHandle* picture)
{
    ZI_CHECK_OUT(picture);
    *picture = nullptr;
    ZI_CHECK_PICTURE();
    *picture = new QImage(d->image.convertToFormat(QImage::Format_RGB888));
    return S_OK;
}

HRESULT Bitmap::GetMask(IBitmap** mask)
{
    ZI_CHECK_OUT(mask);
    *mask = nullptr;
    if (d->mask.isNull())
        return S_FALSE;
    auto result = MakeCom<Bitmap>();
    result->d->image = d->mask;
    d->KeepResolution(&result->d->image);
    *mask = static_cast<IBitmapRotate*>(result.Detach());
    return S_OK;
}

HRESULT Bitmap::get_MaskColor(COLORREF* colour)
{
    ZI_CHECK_OUT(colour);
    *colour = d->maskColour;
    return S_OK;
}

HRESULT Bitmap::Resize(LONG width, LONG height, LONG bits)
{
    ZI_CHECK_PICTURE();
    if (!ValidBits(bits))
        return Fail(E_INVALIDARG, QStringLiteral("%1 bits per pixel is not a bitmap depth").arg(bits));
    if (!WithinBudget(width, height))
        return Fail(width > 0 && height > 0 ? ZI_E_TOOLARGE : E_INVALIDARG, BudgetText(width, height));
    const QSize size(width, height);
    QImage scaled = d->image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage mask = d->mask.isNull() ? QImage() : d->mask.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    d->Replace(Normalise(scaled, bits ? bits : BitsOf(d->image)), mask);
    return S_OK;
}

HRESULT Bitmap::ResizeSmooth(LONG width, LONG height, LONG bits)
{
    ZI_CHECK_PICTURE();
    if (!ValidBits(bits))
        return Fail(E_INVALIDARG, QStringLiteral("%1 bits per pixel is not a bitmap depth").arg(bits));
    if (!WithinBudget(width, height))
        return Fail(width > 0 && height > 0 ? ZI_E_TOOLARGE : E_INVALIDARG, BudgetText(width, height));
    const QSize size(width, height);
    const int keepBits = bits ? bits : BitsOf(d->image);
    // A 1-bit picture is averaged in grey, so the smooth result keeps its edges soft.
    const QImage source = d->image.format() == QImage::Format_Mono ? d->image.convertToFormat(QImage::Format_Grayscale8) : d->image;
    QImage scaled = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage mask = d->mask.isNull() ? QImage() : d->mask.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    d->Replace(Normalise(scaled, keepBits), mask);
    return S_OK;
}

HRESULT Bitmap::Copy(IUnknown* source)
{
    if (!source)
        return Fail(E_POINTER, QStringLiteral("no bitmap to copy from"));
    Bitmap* other = ImplOf(source);
    // A bitmap element gives the picture it shows.
    ComPtr<IBitmap> shown;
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
    d->image = other->d->image;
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

HRESULT Bitmap::Crop(LONG left, LONG top, LONG right, LONG bottom)
{
    ZI_CHECK_PICTURE();
    const QRect rect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    if (right <= left || bottom <= top || !d->image.rect().contains(rect))
        return Fail(E_INVALIDARG, QStringLiteral("the rectangle (%1, %2, %3, %4) is not inside the %5 x %6 picture")
                                      .arg(left).arg(top).arg(right).arg(bottom).arg(d->image.width()).arg(d->image.height()));
    d->Replace(d->image.copy(rect), d->mask.isNull() ? QImage() : d->mask.copy(rect));
    return S_OK;
}

namespace {

// Loads a decoded picture into the bitmap at the asked depth; alpha dropped by the depth is kept
// as the file's transparency.
void TakeDecoded(Bitmap::Private& d, codec::Decoded&& decoded, LONG bits)
{
    d.Clear();
    QImage image = decoded.image;
    if (image.hasAlphaChannel() && bits != 0 && bits != 32) {
        QImage alpha(image.size(), QImage::Format_Grayscale8);
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            uchar* out = alpha.scanLine(y);
            for (int x = 0; x < argb.width(); ++x)
                out[x] = uchar(qAlpha(in[x]));
        }
        d.fileAlpha = alpha;
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        flat.setDotsPerMeterX(image.dotsPerMeterX());
        flat.setDotsPerMeterY(image.dotsPerMeterY());
        image = flat;
    }
    d.image = Normalise(image, bits);
    d.fileFormat = decoded.format;
    d.metadata = std::move(decoded.metadata);
}

HRESULT LoadStoredForm(Bitmap::Private& d, const codec::StoredHeader& header, const QByteArray& picture,
                       const QByteArray& mask, QString* error)
{
    codec::Decoded decoded;
    HRESULT hr = codec::Decode(picture, QSize(), &decoded, error);
    if (FAILED(hr))
        return hr;
    if (decoded.image.width() != int(header.width) || decoded.image.height() != int(header.height)) {
        *error = QStringLiteral("the stored picture is %1 x %2 pixels, its header says %3 x %4")
                     .arg(decoded.image.width()).arg(decoded.image.height()).arg(header.width).arg(header.height);
        return ZI_E_BADSTREAM;
    }
    QImage maskImage;
    if (header.flags & codec::StoredHeader::HasMask) {
        codec::Decoded decodedMask;
        hr = codec::Decode(mask, QSize(), &decodedMask, error);
        if (FAILED(hr))
            return hr;
        if (decodedMask.image.size() != decoded.image.size()) {
            *error = QStringLiteral("the stored mask does not match the picture's size");
            return ZI_E_BADSTREAM;
        }
        maskImage = decodedMask.image.convertToFormat(QImage::Format_Grayscale8);
    }
    d.Clear();
    QImage image = Normalise(decoded.image, header.bits);
    // The decoded picture lets go of pixels it may share, so that setting the resolution copies none.
    decoded.image = QImage();
    image.setDotsPerMeterX(int(header.xDotsPerMetre));
    image.setDotsPerMeterY(int(header.yDotsPerMetre));
    d.image = image;
    d.mask = maskImage;
    d.maskColour = (header.flags & codec::StoredHeader::HasMaskColour) ? header.maskColour : CLR_NONE_KEY;
    d.mode = header.mode;
    d.fileFormat = FormatStored;
    return S_OK;
}

// The stored form comes whole whatever the size asked: its callers fit it after.
HRESULT LoadBytesSized(Bitmap::Private& d, const QByteArray& data, const codec::SizeFor& sizeFor, LONG bits, QString* error)
{
    if (codec::StoredHeader::IsStored(data)) {
        codec::StoredHeader header;
        HRESULT hr = codec::StoredHeader::Read(data.left(codec::StoredHeader::kSize), &header, error);
        if (FAILED(hr))
            return hr;
        const qint64 need = qint64(codec::StoredHeader::kSize) + header.pictureBytes + header.maskBytes;
        if (data.size() < need) {
            *error = QStringLiteral("the stored form needs %1 bytes and has %2").arg(need).arg(data.size());
            return ZI_E_BADSTREAM;
        }
        return LoadStoredForm(d, header, data.mid(codec::StoredHeader::kSize, int(header.pictureBytes)),
                              data.mid(codec::StoredHeader::kSize + int(header.pictureBytes), int(header.maskBytes)), error);
    }
    codec::Decoded decoded;
    HRESULT hr = codec::DecodeSized(data, sizeFor, &decoded, error);
    if (FAILED(hr))
        return hr;
    TakeDecoded(d, std::move(decoded), bits);
    return S_OK;
}

// Larger pictures decoded to fit in maxSize, keeping their proportions; an empty size decodes whole.
HRESULT LoadBytes(Bitmap::Private& d, const QByteArray& data, const QSize& maxSize, LONG bits, QString* error)
{
    return LoadBytesSized(d, data, codec::FitInside(maxSize), bits, error);
}

} // namespace

HRESULT Bitmap::LoadFile(BSTR path, LONG bits)
{
    // The callers' option words beyond the depth (0 and 24 in practice) carry nothing else.
    if (!ValidBits(bits))
        bits = 0;
    const QString file = BstrToQString(path);
    if (file.isEmpty())
        return Fail(E_INVALIDARG, QStringLiteral("no file name was given"));
    QByteArray data;
    QString error;
    HRESULT hr = codec::ReadFileBytes(file, &data, &error);
    if (SUCCEEDED(hr))
        hr = LoadBytes(*d, data, QSize(), bits, &error);
    if (FAILED(hr))
        return Fail(hr, QStringLiteral("%1: %2").arg(file, error));
    return S_OK;
}

HRESULT Bitmap::LoadFileScaled(BSTR path, LONG maxWidth, LONG maxHeight, LONG bits)
{
    if (!ValidBits(bits))
        return Fail(E_INVALIDARG, QStringLiteral("%1 bits per pixel is not a bitmap depth").arg(bits), IID_IBitmap3);
    if (maxWidth < 1 || maxHeight < 1)
        return Fail(E_INVALIDARG, QStringLiteral("the size to fit in must be at least 1 x 1"), IID_IBitmap3);
    const QString file = BstrToQString(path);
    QByteArray data;
    QString error;
    HRESULT hr = codec::ReadFileBytes(file, &data, &error);
    if (SUCCEEDED(hr))
        hr = LoadBytes(*d, data, QSize(maxWidth, maxHeight), bits, &error);
    if (FAILED(hr))
        return Fail(hr, QStringLiteral("%1: %2").arg(file, error), IID_IBitmap3);
    return S_OK;
}

HRESULT Bitmap::LoadFileSized(BSTR path, const std::function<QSize(const QSize&)>& sizeFor, LONG bits)
{
    if (!ValidBits(bits))
        return Fail(E_INVALIDARG, QStringLiteral("%1 bits per pixel is not a bitmap depth").arg(bits), IID_IBitmap3);
    const QString file = BstrToQString(path);
    QByteArray data;
    QString error;
    HRESULT hr = codec::ReadFileBytes(file, &data, &error);
    if (SUCCEEDED(hr))
        hr = LoadBytesSized(*d, data, sizeFor, bits, &error);
    if (FAILED(hr))
        return Fail(hr, QStringLiteral("%1: %2").arg(file, error), IID_IBitmap3);
    return S_OK;
}

namespace {

// The file format code of TARGA files, which Qt does not write.
constexpr LONG FormatTarga = 4;

// Rows between two progress reports of a TARGA save.
constexpr int kTargaBandRows = 16;

// A plain image type 2 TARGA file, 24 bits, rows bottom up, no colour map, with the version 2
// footer.
QByteArray EncodeTarga(const QImage& source, const codec::RowsDone& rowsDone, bool* stopped)
{
    const QImage picture = source.convertToFormat(QImage::Format_RGB32);
    const int w = picture.width(), h = picture.height();
    QByteArray bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = char(w & 0xFF);
    bytes[13] = char(w >> 8);
    bytes[14] = char(h & 0xFF);
    bytes[15] = char(h >> 8);
    bytes[16] = 24;
    bytes.reserve(18 + w * h * 3);
    for (int y = h - 1; y >= 0; --y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            bytes.append(char(qBlue(row[x])));
            bytes.append(char(qGreen(row[x])));
            bytes.append(char(qRed(row[x])));
        }
        const int done = h - y;
        if (rowsDone && (done % kTargaBandRows == 0 || done == h) && !rowsDone(done, h)) {
            *stopped = true;
            return QByteArray();
        }
    }
    // The footer of the format's second version, which some readers insist on.
    bytes.append(QByteArray(8, '\0'));
    bytes.append("TRUEVISION-XFILE.", 17);
    bytes.append('\0');
    return bytes;
}

const char* QtFormatOfFile(LONG format)
{
    switch (format) {
    case FormatJpeg:
    case FormatJpegAlt:
    case FormatJpegPlain:
    case FormatJpegAltPlain:
    case FormatJpegGrey:
    case FormatJpegAltGrey: return "JPEG";
    case FormatPng: return "PNG";
    case FormatBmp: return "BMP";
    case FormatTiff: return "TIFF";
    default: return nullptr;
    }
}

// The stored form of the bitmap: lossless whenever alpha, a mask or a mask-like depth is there.
bool EncodeStored(const Bitmap::Private& d, LONG format, LONG bits, LONG option, QByteArray* out, QString* error,
                  const codec::RowsDone& rowsDone = nullptr)
{
    const QImage picture = bits ? Normalise(d.image, bits) : d.image;
    bool compressed = false;
    int quality = codec::JpegQuality(option);
    if (format == FormatDefault) {
        compressed = d.persistCompression != 0;
        quality = codec::JpegQuality(d.persistQuality);
    } else if (format == FormatDraft || (QtFormatOfFile(format) && qstrcmp(QtFormatOfFile(format), "JPEG") == 0)) {
        compressed = true;
    }
    const bool lossless = picture.hasAlphaChannel() || !d.mask.isNull() || BitsOf(picture) <= 8;
    codec::StoredHeader header;
    header.payload = compressed && !lossless ? codec::StoredHeader::Jpeg : codec::StoredHeader::Png;
    QByteArray pictureBytes, maskBytes;
    if (!codec::Encode(picture, header.payload == codec::StoredHeader::Jpeg ? "JPEG" : "PNG", quality, &pictureBytes, error,
                       rowsDone))
        return false;
    if (!d.mask.isNull() && !codec::Encode(d.mask, "PNG", 0, &maskBytes, error))
        return false;
    header.width = DWORD(picture.width());
    header.height = DWORD(picture.height());
    header.bits = WORD(BitsOf(picture));
    header.xDotsPerMetre = DWORD(std::max(0, picture.dotsPerMeterX()));
    header.yDotsPerMetre = DWORD(std::max(0, picture.dotsPerMeterY()));
    header.mode = d.mode;
    header.flags = WORD((d.mask.isNull() ? 0 : codec::StoredHeader::HasMask)
                        | (d.maskColour != CLR_NONE_KEY ? codec::StoredHeader::HasMaskColour : 0));
    header.maskColour = d.maskColour == CLR_NONE_KEY ? 0 : d.maskColour;
    header.pictureBytes = DWORD(pictureBytes.size());
    header.maskBytes = DWORD(maskBytes.size());
    *out = header.Write() + pictureBytes + maskBytes;
    return true;
}

} // namespace

HRESULT Bitmap::EncodeFileBytes(LONG format, LONG bits, LONG option, QByteArray* out)
{
    ZI_CHECK_OUT(out);
    ZI_CHECK_PICTURE();
    if (!ValidBits(bits))
        return Fail(E_INVALIDARG, QStringLiteral("%1 bits per pixel is not a bitmap depth").arg(bits));
    if (format == FormatStored || format == FormatTarga)
        return E_NOTIMPL;
    if (format == FormatPict) {
        QBuffer buffer(out);
        QString error;
        if (!buffer.open(QIODevice::WriteOnly) || !codec::WritePict(bits ? Normalise(d->image, bits) : d->image, &buffer, &error))
            return Fail(ZI_E_WRITE, error);
        return S_OK;
    }
    const char* qtFormat = QtFormatOfFile(format);
    if (!qtFormat)
        return Fail(E_INVALIDARG, QStringLiteral("%1 is not a file format code of the engine").arg(format));
    const QImage picture = bits ? Normalise(d->image, bits) : d->image;
    QString error;
    if (!codec::Encode(picture, qtFormat, codec::JpegQuality(option), out, &error))
        return Fail(ZI_E_WRITE, error);
    return S_OK;
}

HRESULT Bitmap::SaveFile(BSTR path, LONG format, LONG bits, LONG option)
{
    ZI_CHECK_PICTURE();
    if (!ValidBits(bits))
        return Fail(E_INVALIDARG, QStringLiteral("%1 bits per pixel is not a bitmap depth").arg(bits));
    const QString file = BstrToQString(path);
    if (file.isEmpty())
        return Fail(E_INVALIDARG, QStringLiteral("no file name was given"));
    const char* qtFormat = QtFormatOfFile(format);
    if (!qtFormat && format != FormatStored && format != FormatTarga && format != FormatPict)
        return Fail(E_INVALIDARG, QStringLiteral("%1 is not a file format code of the engine").arg(format));
    // The temporary file's rename would put a picture in place of a device or a pipe.
    const QFileInfo target(file);
    if (target.exists() && !target.isFile())
        return Fail(E_INVALIDARG, QStringLiteral("%1 is not a file, so no picture is saved there").arg(file));
    // The sinks hear the rows encoded; one that answers a failure stops the save.
    SaveProgress progress(m_events->Sinks<IBitmapEvents>(), d->progressStep, d->progressCookie);
    const codec::RowsDone rowsDone = progress.Callback();
    // Written under a temporary name and renamed at the end: a failed or stopped save leaves no
    // file, and an earlier file of that name stays as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return Fail(HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), QStringLiteral("%1 cannot be written: %2").arg(file, out.errorString()));
    QString error;
    bool written = false;
    if (format == FormatStored || format == FormatTarga) {
        QByteArray bytes;
        bool stopped = false;
        if (format == FormatStored) {
            written = EncodeStored(*d, FormatStored, bits, option, &bytes, &error, rowsDone);
        } else {
            bytes = EncodeTarga(d->image, rowsDone, &stopped);
            written = !stopped;
        }
        written = written && out.write(bytes) == bytes.size();
    } else if (format == FormatPict) {
        written = codec::WritePict(bits ? Normalise(d->image, bits) : d->image, &out, &error, rowsDone);
    } else {
        // Encoded into the file as it goes: a page-sized picture is not held twice in memory.
        written = codec::Encode(bits ? Normalise(d->image, bits) : d->image, qtFormat, codec::JpegQuality(option), &out,
                                &error, rowsDone);
    }
    if (written && out.commit())
        return S_OK;
    // The device's own failure, read before the cancel (which sets one of its own).
    const bool deviceFailed = out.error() != QFileDevice::NoError;
    const QString deviceError = out.errorString();
    out.cancelWriting();
    if (progress.Stopped())
        return Fail(E_ABORT, QStringLiteral("the save of %1 was stopped").arg(file));
    if (deviceFailed || error.isEmpty())
        return Fail(HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), QStringLiteral("%1 cannot be written: %2").arg(file, deviceError));
    return Fail(ZI_E_WRITE, QStringLiteral("%1: %2").arg(file, error));
}

HRESULT Bitmap::get_FileFormat(LONG* format)
{
    ZI_CHECK_OUT(format);
    *format = d->fileFormat;
    return S_OK;
}

HRESULT Bitmap::GetDC(HDC* dc)
{
    ZI_CHECK_OUT(dc);
    *dc = nullptr;
    ZI_CHECK_PICTURE();
    if (d->dc)
        return Fail(E_UNEXPECTED, QStringLiteral("the bitmap's device context is still out; release it first"));
    if (d->image.depth() < 8)
        return Fail(E_FAIL, QStringLiteral("a 1-bit picture cannot be drawn on"));
    // The device context paints the picture itself, so what is drawn is the bitmap's.
    HBITMAP pixels = CreateBitmapOverImage(&d->image);
    HDC memory = pixels ? CreateCompatibleDC(nullptr) : nullptr;
    if (!memory || !SelectObject(memory, pixels)) {
        if (memory)
            DeleteDC(memory);
        if (pixels)
            DeleteObject(pixels);
        return Fail(E_FAIL, QStringLiteral("no device context can be made over the picture"));
    }
    d->dc = memory;
    d->dcBitmap = pixels;
    *dc = memory;
    return S_OK;
}

HRESULT Bitmap::ReleaseDC()
{
    if (!d->dc)
        return Fail(E_UNEXPECTED, QStringLiteral("the bitmap has no device context out"));
    d->ReleaseDrawing();
    return S_OK;
}

namespace {

QImage Shown(const Bitmap::Private& d)
{
    if (d.mask.isNull())
        return d.image;
    QImage argb = d.image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
        const uchar* m = d.mask.constScanLine(y);
        for (int x = 0; x < argb.width(); ++x)
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), qAlpha(line[x]) * m[x] / 255);
    }
    return argb;
}

HRESULT DrawImpl(const Bitmap::Private& d, HDC dc, const RECT* destination, const RECT* source, DWORD rop, bool smooth)
{
    if (d.image.isNull())
        return Fail(ZI_E_EMPTY, QStringLiteral("the bitmap holds no picture"));
    if (!destination || !source)
        return Fail(E_POINTER, QStringLiteral("a rectangle is missing"));
    if (rop != SRCCOPY)
        return Fail(E_INVALIDARG, QStringLiteral("only the copy raster operation is supported"));
    QPainter* painter = PainterOfDevice(dc);
    if (!painter) {
        if (!IsDeviceContext(dc))
            return Fail(E_INVALIDARG, QStringLiteral("the device context has no painter"));
        // Through the drawing layer, which applies the device's colour transform.
        if (!StretchImage(dc, *destination, Shown(d), *source, smooth))
            return Fail(GetLastHRESULT(), QStringLiteral("the picture cannot be drawn on the device"));
        return S_OK;
    }
    const QRect to(QPoint(destination->left, destination->top), QPoint(destination->right - 1, destination->bottom - 1));
    const QRect from(QPoint(source->left, source->top), QPoint(source->right - 1, source->bottom - 1));
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter->drawImage(to, Shown(d), from);
    painter->restore();
    return S_OK;
}

} // namespace

HRESULT Bitmap::DrawEx(HDC dc, const RECT* destination, const RECT* source, DWORD rop)
{
    return DrawImpl(*d, dc, destination, source, rop, true);
}

HRESULT Bitmap::Draw(HDC dc, const RECT* destination, const RECT* source, DWORD rop)
{
    return DrawImpl(*d, dc, destination, source, rop, false);
}

HRESULT Bitmap::GetPixel(LONG x, LONG y, COLORREF* colour)
{
    ZI_CHECK_OUT(colour);
    ZI_CHECK_PICTURE();
    if (!d->image.valid(x, y))
        return Fail(E_INVALIDARG, QStringLiteral("(%1, %2) is outside the picture").arg(x).arg(y));
    *colour = ColorOf(d->image.pixel(x, y));
    return S_OK;
}

HRESULT Bitmap::SetPixel(LONG x, LONG y, COLORREF colour)
{
    ZI_CHECK_PICTURE();
    if (!d->image.valid(x, y))
        return Fail(E_INVALIDARG, QStringLiteral("(%1, %2) is outside the picture").arg(x).arg(y));
    if (d->image.format() == QImage::Format_Mono)
        d->image.setPixel(x, y, qGray(RgbOf(colour)) >= 128 ? 1 : 0);
    else if (d->image.format() == QImage::Format_Grayscale8)
        d->image.scanLine(y)[x] = uchar(qGray(RgbOf(colour)));
    else
        d->image.setPixel(x, y, RgbOf(colour));
    return S_OK;
}

HRESULT Bitmap::Fill(COLORREF colour)
{
    ZI_CHECK_PICTURE();
    if (d->image.format() == QImage::Format_Mono)
        d->image.fill(qGray(RgbOf(colour)) >= 128 ? 1 : 0);
    else
        d->image.fill(QColor(RgbOf(colour)));
    return S_OK;
}

HRESULT Bitmap::ConvertTo(LONG bits)
{
    ZI_CHECK_PICTURE();
    if (!ValidBits(bits) || bits == 0)
        return Fail(E_INVALIDARG, QStringLiteral("%1 bits per pixel is not a bitmap depth").arg(bits));
    d->image = Normalise(d->image, bits);
    return S_OK;
}

HRESULT Bitmap::Invert()
{
    ZI_CHECK_PICTURE();
    d->image.invertPixels(QImage::InvertRgb);
    return S_OK;
}

namespace {

// Counter-clockwise by a fraction of a full turn; quarter turns are exact.
HRESULT RotateImpl(Bitmap::Private& d, float turns, bool hasFill, COLORREF fill)
{
    if (d.image.isNull())
        return Fail(ZI_E_EMPTY, QStringLiteral("the bitmap holds no picture"));
    if (!std::isfinite(turns))
        return Fail(E_INVALIDARG, QStringLiteral("the rotation is not a number"));
    double fraction = double(turns) - std::floor(double(turns));
    const double quarters = fraction * 4.0;
    const double nearest = std::round(quarters);
    if (std::abs(quarters - nearest) < 1e-6) {
        const int k = int(nearest) % 4;
        if (k == 0)
            return S_OK;
        QTransform t;
        t.rotate(-90.0 * k);
        d.Replace(d.image.transformed(t), d.mask.isNull() ? QImage() : d.mask.transformed(t));
        return S_OK;
    }
    const double degrees = -360.0 * fraction;
    QTransform t;
    t.rotate(degrees);
    const QRectF bounds = t.mapRect(QRectF(d.image.rect()));
    const qint64 width = qint64(std::ceil(bounds.width() - 1e-9));
    const qint64 height = qint64(std::ceil(bounds.height() - 1e-9));
    if (!WithinBudget(width, height))
        return Fail(ZI_E_TOOLARGE, BudgetText(width, height));
    const bool alpha = d.image.hasAlphaChannel() && !hasFill;
    QImage target(int(width), int(height), alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    target.fill(alpha ? QColor(Qt::transparent) : QColor(hasFill ? RgbOf(fill) : qRgb(255, 255, 255)));
    auto paint = [&](QImage* on, const QImage& picture) {
        QPainter painter(on);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(on->width() / 2.0, on->height() / 2.0);
        painter.rotate(degrees);
        painter.drawImage(QPointF(-picture.width() / 2.0, -picture.height() / 2.0), picture);
    };
    paint(&target, d.image.format() == QImage::Format_Mono ? d.image.convertToFormat(QImage::Format_RGB32) : d.image);
    QImage mask;
    if (!d.mask.isNull()) {
        QImage m(target.size(), QImage::Format_RGB32);
        m.fill(Qt::white); // uncovered corners show the fill
        paint(&m, d.mask.convertToFormat(QImage::Format_RGB32));
        mask = m.convertToFormat(QImage::Format_Grayscale8);
    }
    d.Replace(Normalise(target, BitsOf(d.image) == 32 && !alpha ? 24 : BitsOf(d.image)), mask);
    return S_OK;
}

} // namespace

HRESULT Bitmap::Rotate(float turns) { return RotateImpl(*d, turns, false, 0); }

HRESULT Bitmap::RotateFill(float turns, COLORREF fill)
{
    const HRESULT hr = RotateImpl(*d, turns, true, fill);
    return hr;
}

HRESULT Bitmap::MakeGrey()
{
    ZI_CHECK_PICTURE();
    d->image = Normalise(d->image, 8);
    return S_OK;
}

HRESULT Bitmap::HasAlpha(VARIANT_BOOL* hasAlpha)
{
    ZI_CHECK_OUT(hasAlpha);
    *hasAlpha = d->image.hasAlphaChannel() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT Bitmap::HueKey(const HueKeyRecord* key)
{
    if (!key)
        return Fail(E_POINTER, QStringLiteral("no key record was given"));
    ZI_CHECK_PICTURE();
    if (key->keyHue < 0)
        return S_OK;
    QImage argb = d->image.convertToFormat(QImage::Format_ARGB32);
    const double keyHue = double(key->keyHue) - std::floor(double(key->keyHue));
    const double tolerance = std::max(0.0, double(key->tolerance));
    const double softness = std::max(0.0, double(key->softness));
    for (int y = 0; y < argb.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            const int max = std::max({r, g, b}), min = std::min({r, g, b});
            const double value = max / 255.0;
            const double saturation = max ? double(max - min) / max : 0.0;
            if (max == min || saturation < key->minSaturation || value < key->minValue)
                continue;
            double hue;
            const double c = max - min;
            if (max == r)
                hue = (g - b) / c;
            else if (max == g)
                hue = 2.0 + (b - r) / c;
            else
                hue = 4.0 + (r - g) / c;
            hue /= 6.0;
            hue -= std::floor(hue);
            double distance = std::abs(hue - keyHue);
            distance = std::min(distance, 1.0 - distance);
            int alpha = 255;
            if (distance <= tolerance)
                alpha = 0;
            else if (softness > 0 && distance < tolerance + softness)
                alpha = int(std::lround(255.0 * (distance - tolerance) / softness));
            line[x] = qRgba(r, g, b, std::min(alpha, qAlpha(line[x])));
        }
    }
    d->Replace(argb, d->mask);
    return S_OK;
}

HRESULT Bitmap::Process(IBitmapProcess* processor, LONG)
{
    if (!processor)
        return Fail(E_POINTER, QStringLiteral("no processor was given"));
    ZI_CHECK_PICTURE();
    ComPtr<IBitmapProcessRaster> raster;
    HRESULT hr = processor->QueryInterface(IID_IBitmapProcessRaster, reinterpret_cast<void**>(raster.ReleaseAndGetAddressOf()));
    if (FAILED(hr) || !raster)
        return Fail(E_NOINTERFACE, QStringLiteral("the processor has no row interface"));
    const int width = d->image.width(), height = d->image.height();
    if (width * 3 > 0xFFFF)
        return Fail(ZI_E_TOOLARGE, QStringLiteral("rows of %1 pixels do not fit the 16-bit row count").arg(width));
    BSTR name = nullptr;
    processor->get_Name(&name);
    SysFreeString(name);
    bool writeBack = false;
    {
        Variant value;
        if (SUCCEEDED(processor->GetProperty(0, &value)) && SUCCEEDED(VariantChangeType(&value, &value, 0, VT_I4)))
            writeBack = value.lVal == 1;
    }
    LONG skipTop = 0, skipBottom = 0;
    ChannelOrder order{2, 1, 0};
    if (FAILED(hr = raster->GetSkipTop(&skipTop)) || FAILED(hr = raster->GetChannelOrder(&order))
        || FAILED(hr = raster->GetSkipBottom(&skipBottom)))
        return Fail(hr, QStringLiteral("the processor refused to describe its rows"));
    const bool permutation = order.red >= 0 && order.red < 3 && order.green >= 0 && order.green < 3 && order.blue >= 0
        && order.blue < 3 && order.red != order.green && order.red != order.blue && order.green != order.blue;
    if (!permutation || skipTop < 0 || skipBottom < 0)
        return Fail(E_INVALIDARG, QStringLiteral("the processor's row description is not one the engine hands out"));
    if (FAILED(hr = processor->Begin(width, height)))
        return Fail(hr, QStringLiteral("the processor refused to begin"));
    const int bits = BitsOf(d->image);
    QImage work = d->image.convertToFormat(d->image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    std::vector<BYTE> row(2 + size_t(width) * 3);
    const WORD count = WORD(width * 3);
    row[0] = BYTE(count & 0xFF);
    row[1] = BYTE(count >> 8);
    const qint64 last = qint64(height) - skipBottom;
    for (LONG y = skipTop; y < last && SUCCEEDED(hr); ++y) {
        auto* line = reinterpret_cast<QRgb*>(work.scanLine(y));
        BYTE* pixels = row.data() + 2;
        for (int x = 0; x < width; ++x) {
            pixels[3 * x + order.red] = BYTE(qRed(line[x]));
            pixels[3 * x + order.green] = BYTE(qGreen(line[x]));
            pixels[3 * x + order.blue] = BYTE(qBlue(line[x]));
        }
        hr = raster->ProcessRow(y, row.data());
        if (SUCCEEDED(hr) && writeBack)
            for (int x = 0; x < width; ++x)
                line[x] = qRgba(pixels[3 * x + order.red], pixels[3 * x + order.green], pixels[3 * x + order.blue],
                                qAlpha(line[x]));
    }
    processor->End(hr);
    if (FAILED(hr))
        return Fail(hr, QStringLiteral("the processor failed on a row"));
    if (writeBack)
        d->Replace(Normalise(work, bits), d->mask);
    return S_OK;
}

HRESULT Bitmap::SetPersistOptions(LONG compression, LONG quality)
{
    d->persistCompression = compression;
    d->persistQuality = quality;
    return S_OK;
}

HRESULT Bitmap::GetPersistOptions(LONG* compression, LONG* quality)
{
    ZI_CHECK_OUT(compression && quality);
    *compression = d->persistCompression;
    *quality = d->persistQuality;
    return S_OK;
}

HRESULT Bitmap::FlipHorizontal()
{
    ZI_CHECK_PICTURE();
    d->Replace(d->image.mirrored(true, false), d->mask.isNull() ? QImage() : d->mask.mirrored(true, false));
    return S_OK;
}

HRESULT Bitmap::FlipVertical()
{
    ZI_CHECK_PICTURE();
    d->Replace(d->image.mirrored(false, true), d->mask.isNull() ? QImage() : d->mask.mirrored(false, true));
    return S_OK;
}

HRESULT Bitmap::Sharpen(LONG kernel, LONG strength)
{
    ZI_CHECK_PICTURE();
    if (kernel < 1 || strength < 0)
        return Fail(E_INVALIDARG, QStringLiteral("a sharpening kernel of %1 with strength %2 is not valid").arg(kernel).arg(strength), IID_IBitmap2);
    // Unsharp masking with a box blur of the kernel's size.
    const int radius = std::max<LONG>(1, kernel / 2);
    const int bits = BitsOf(d->image);
    QImage work = d->image.convertToFormat(d->image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int w = work.width(), h = work.height();
    std::vector<Rgb8> horizontal(size_t(w) * h), blurred(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(work.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            int r = 0, g = 0, b = 0, n = 0;
            for (int k = std::max(0, x - radius); k <= std::min(w - 1, x + radius); ++k, ++n) {
                r += qRed(line[k]);
                g += qGreen(line[k]);
                b += qBlue(line[k]);
            }
            horizontal[size_t(y) * w + x] = {r / n, g / n, b / n};
        }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int r = 0, g = 0, b = 0, n = 0;
            for (int k = std::max(0, y - radius); k <= std::min(h - 1, y + radius); ++k, ++n) {
                const Rgb8& p = horizontal[size_t(k) * w + x];
                r += p.r;
                g += p.g;
                b += p.b;
            }
            blurred[size_t(y) * w + x] = {r / n, g / n, b / n};
        }
    const double amount = strength / 100.0;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(work.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const Rgb8& blur = blurred[size_t(y) * w + x];
            auto sharpen = [&](int v, int b) { return std::clamp(int(std::lround(v + (v - b) * amount)), 0, 255); };
            line[x] = qRgba(sharpen(qRed(line[x]), blur.r), sharpen(qGreen(line[x]), blur.g), sharpen(qBlue(line[x]), blur.b),
                            qAlpha(line[x]));
        }
    }
    d->Replace(Normalise(work, bits), d->mask);
    return S_OK;
}

HRESULT Bitmap::CopyRect(const RECT* part, LONG, IBitmap** copy)
{
    ZI_CHECK_OUT(copy);
    *copy = nullptr;
    if (!part)
        return Fail(E_POINTER, QStringLiteral("no rectangle was given"), IID_IBitmap2);
    auto result = MakeCom<Bitmap>();
    result->Copy(static_cast<IBitmapRotate*>(this));
    const HRESULT hr = result->Crop(part->left, part->top, part->right, part->bottom);
    if (FAILED(hr))
        return hr;
    *copy = static_cast<IBitmapRotate*>(result.Detach());
    return S_OK;
}

HRESULT Bitmap::LoadFromStream(IStream* stream, LONG)
{
    if (!stream)
        return Fail(E_POINTER, QStringLiteral("no stream was given"), IID_IBitmap3);
    QString error;
    QByteArray head;
    // The stored form is read to its own end, so that records after it stay in place.
    HRESULT hr = S_OK;
    {
        char buffer[codec::StoredHeader::kSize];
        ULONG got = 0, total = 0;
        while (total < sizeof buffer) {
            hr = stream->Read(buffer + total, ULONG(sizeof buffer) - total, &got);
            if (FAILED(hr))
                return Fail(hr, QStringLiteral("the stream cannot be read"), IID_IBitmap3);
            if (got == 0)
                break;
            total += got;
        }
        head = QByteArray(buffer, int(total));
    }
    if (head.isEmpty())
        return Fail(ZI_E_BADSTREAM, QStringLiteral("the stream holds no picture"), IID_IBitmap3);
    if (codec::StoredHeader::IsStored(head)) {
        codec::StoredHeader header;
        hr = codec::StoredHeader::Read(head, &header, &error);
        QByteArray picture, mask;
        if (SUCCEEDED(hr))
            hr = codec::ReadStreamExactly(stream, header.pictureBytes, &picture, &error);
        if (SUCCEEDED(hr) && header.maskBytes)
            hr = codec::ReadStreamExactly(stream, header.maskBytes, &mask, &error);
        if (SUCCEEDED(hr))
            hr = LoadStoredForm(*d, header, picture, mask, &error);
    } else {
        // A plain picture file handed over as a stream.
        QByteArray data = head;
        hr = codec::ReadStreamRest(stream, &data, &error);
        if (SUCCEEDED(hr))
            hr = LoadBytes(*d, data, QSize(), 0, &error);
    }
    if (FAILED(hr))
        return Fail(hr, error, IID_IBitmap3);
    return S_OK;
}

HRESULT Bitmap::put_Finish(LONG value)
{
    d->finish = value;
    return S_OK;
}

HRESULT Bitmap::SetAlphaFromMask(IBitmap* mask)
{
    if (!mask)
        return Fail(E_POINTER, QStringLiteral("no mask was given"), IID_IBitmap3);
    ZI_CHECK_PICTURE();
    Bitmap* source = ImplOf(mask);
    if (!source || source->d->image.isNull())
        return Fail(E_INVALIDARG, QStringLiteral("the mask is not an engine bitmap with a picture"), IID_IBitmap3);
    const QImage grey = GreyMaskOf(source->d->image, d->image.size());
    QImage argb = d->image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
        const uchar* m = grey.constScanLine(y);
        for (int x = 0; x < argb.width(); ++x)
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), m[x]);
    }
    d->Replace(argb, d->mask);
    return S_OK;
}

HRESULT Bitmap::GetAlpha(IBitmap** alpha)
{
    ZI_CHECK_OUT(alpha);
    *alpha = nullptr;
    if (!d->image.hasAlphaChannel())
        return S_FALSE;
    QImage grey(d->image.size(), QImage::Format_Grayscale8);
    const QImage argb = d->image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* out = grey.scanLine(y);
        for (int x = 0; x < argb.width(); ++x)
            out[x] = uchar(qAlpha(in[x]));
    }
    auto result = MakeCom<Bitmap>();
    d->KeepResolution(&grey);
    result->d->image = grey;
    *alpha = static_cast<IBitmapRotate*>(result.Detach());
    return S_OK;
}

HRESULT Bitmap::RemoveAlpha()
{
    ZI_CHECK_PICTURE();
    if (!d->image.hasAlphaChannel())
        return S_OK;
    QImage flat(d->image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, d->image);
    painter.end();
    d->Replace(Normalise(flat, 24), d->mask);
    return S_OK;
}

HRESULT Bitmap::put_Progress(LONG step, LONG_PTR cookie)
{
    d->progressStep = step;
    d->progressCookie = cookie;
    return S_OK;
}

HRESULT Bitmap::SaveToStream(IStream* stream, LONG format, LONG bits, LONG option)
{
    if (!stream)
        return Fail(E_POINTER, QStringLiteral("no stream was given"), IID_IBitmap3);
    ZI_CHECK_PICTURE();
    if (!ValidBits(bits))
        bits = 0; // callers pass 0 or -1 here besides real depths
    QByteArray bytes;
    QString error;
    SaveProgress progress(m_events->Sinks<IBitmapEvents>(), d->progressStep, d->progressCookie);
    if (!EncodeStored(*d, format, bits, option, &bytes, &error, progress.Callback()))
        return progress.Stopped() ? Fail(E_ABORT, QStringLiteral("the save was stopped"), IID_IBitmap3)
                                  : Fail(ZI_E_WRITE, error, IID_IBitmap3);
    const HRESULT hr = codec::WriteStream(stream, bytes, &error);
    if (FAILED(hr))
        return Fail(hr, error, IID_IBitmap3);
    return S_OK;
}

HRESULT Bitmap::GetFileTransparency(LONG* kind, COLORREF* colour, IBitmap** mask)
{
    if (!kind || !colour || !mask)
        return Fail(E_POINTER, QStringLiteral("a result pointer is null"), IID_IBitmap4);
    *kind = TransparencyNone;
    *colour = CLR_NONE_KEY;
    *mask = nullptr;
    if (d->fileAlpha.isNull())
        return S_OK;
    auto result = MakeCom<Bitmap>();
    result->d->image = d->fileAlpha;
    *kind = TransparencyMask;
    *mask = static_cast<IBitmapRotate*>(result.Detach());
    return S_OK;
}

HRESULT Bitmap::put_Saturation(float factor)
{
    ZI_CHECK_PICTURE();
    if (!std::isfinite(factor))
        return Fail(E_INVALIDARG, QStringLiteral("the saturation factor is not a number"), IID_IBitmap4);
    if (BitsOf(d->image) <= 8 || factor == 0.0f)
        return S_OK;
    const double gain = std::max(0.0, 1.0 + double(factor));
    ForEachRgb(&d->image, [gain](int& r, int& g, int& b) {
        const double grey = (r * 299 + g * 587 + b * 114) / 1000.0;
        r = std::clamp(int(std::lround(grey + (r - grey) * gain)), 0, 255);
        g = std::clamp(int(std::lround(grey + (g - grey) * gain)), 0, 255);
        b = std::clamp(int(std::lround(grey + (b - grey) * gain)), 0, 255);
    });
    return S_OK;
}

HRESULT Bitmap::ApplyLUT(VARIANT table)
{
    ZI_CHECK_PICTURE();
    if (table.vt != (VT_ARRAY | VT_UI1) || !table.parray)
        return Fail(E_INVALIDARG, QStringLiteral("a tone curve table must be an array of bytes"), IID_IBitmapLUT);
    SAFEARRAY* array = table.parray;
    const UINT dims = SafeArrayGetDim(array);
    auto elements = [&](UINT dim) {
        LONG lo = 0, hi = -1;
        SafeArrayGetLBound(array, dim, &lo);
        SafeArrayGetUBound(array, dim, &hi);
        return std::pair<LONG, LONG>(lo, hi - lo + 1);
    };
    BYTE curves[4][256];
    if (dims == 1 && elements(1).second == 256) {
        const LONG lo = elements(1).first;
        for (LONG j = 0; j < 256; ++j) {
            const LONG index = lo + j;
            SafeArrayGetElement(array, &index, &curves[0][j]);
            curves[1][j] = curves[2][j] = curves[3][j] = BYTE(j);
        }
    } else if (dims == 2 && elements(1).second == 256 && elements(2).second == 4) {
        const LONG lo1 = elements(1).first, lo2 = elements(2).first;
        for (LONG k = 0; k < 4; ++k)
            for (LONG j = 0; j < 256; ++j) {
                const LONG index[2] = {lo1 + j, lo2 + k};
                if (FAILED(SafeArrayGetElement(array, index, &curves[k][j])))
                    return Fail(E_INVALIDARG, QStringLiteral("the tone curve table cannot be read"), IID_IBitmapLUT);
            }
    } else {
        return Fail(E_INVALIDARG, QStringLiteral("a tone curve table has 256 entries, or 256 x 4 (master, red, green, blue)"),
                    IID_IBitmapLUT);
    }
    if (d->image.format() == QImage::Format_Grayscale8) {
        for (int y = 0; y < d->image.height(); ++y) {
            uchar* line = d->image.scanLine(y);
            for (int x = 0; x < d->image.width(); ++x)
                line[x] = curves[0][line[x]];
        }
        return S_OK;
    }
    ForEachRgb(&d->image, [&curves](int& r, int& g, int& b) {
        r = curves[0][curves[1][r]];
        g = curves[0][curves[2][g]];
        b = curves[0][curves[3][b]];
    });
    return S_OK;
}

HRESULT Bitmap::put_Resolution(LONG x, LONG y)
{
    if (x <= 0 || y <= 0)
        return Fail(E_INVALIDARG, QStringLiteral("a resolution of %1 x %2 dots per inch is not valid").arg(x).arg(y), IID_IBitmapResolution);
    d->image.setDotsPerMeterX(int(std::lround(x / 0.0254)));
    d->image.setDotsPerMeterY(int(std::lround(y / 0.0254)));
    return S_OK;
}

HRESULT Bitmap::get_Resolution(LONG* x, LONG* y)
{
    if (!x || !y)
        return Fail(E_POINTER, QStringLiteral("a result pointer is null"), IID_IBitmapResolution);
    *x = LONG(std::lround(d->image.dotsPerMeterX() * 0.0254));
    *y = LONG(std::lround(d->image.dotsPerMeterY() * 0.0254));
    return S_OK;
}

HRESULT Bitmap::GetProperty(LONG tag, VARIANT* value)
{
    if (!value)
        return Fail(E_POINTER, QStringLiteral("a result pointer is null"), IID_IImageMetadata);
    return codec::MetadataProperty(d->metadata, tag, value);
}

HRESULT Bitmap::get_BarcodeText(BSTR* text)
{
    if (!text)
        return Fail(E_POINTER, QStringLiteral("a result pointer is null"), IID_IBitmapBarcode);
    *text = nullptr;
    if (d->image.isNull())
        return Fail(ZI_E_EMPTY, QStringLiteral("the bitmap holds no picture"), IID_IBitmapBarcode);
    const QString code = ReadBarcode(d->image);
    *text = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(code.utf16()), UINT(code.size()));
    if (!*text)
        return Fail(E_OUTOFMEMORY, QStringLiteral("no memory for the barcode text"), IID_IBitmapBarcode);
    return code.isEmpty() ? S_FALSE : S_OK;
}

HRESULT Bitmap::KeyWithProfile(BSTR profile)
{
    ZI_CHECK_PICTURE();
    KeyProfile read;
    QString error;
    if (!ParseKeyProfile(BstrToQString(profile), &read, &error))
        return Fail(E_INVALIDARG, error, IID_IBitmapKeyProfile);
    if (read.background.isEmpty())
        return S_OK;
    // A picture keyed before is keyed again from its unkeyed pixels: the new profile replaces
    // the old key instead of keying what it left.
    const QImage before = d->keySource.isNull() ? d->image : d->keySource;
    const QImage keyed = KeyPicture(before, KeyModel(read, KeyerDefaultSpillColour()), nullptr);
    if (keyed.isNull())
        return Fail(E_OUTOFMEMORY, QStringLiteral("no memory for the keyed picture"), IID_IBitmapKeyProfile);
    d->Replace(keyed, d->mask);
    d->keySource = before;
    d->keyProfile = read;
    return S_OK;
}

HRESULT Bitmap::KeyWithSamples(BSTR opaque, BSTR garbage, float turns)
{
    ZI_CHECK_PICTURE();
    KeyAreas areas;
    if (!ParseKeyAreas(BstrToQString(opaque), &areas.opaque) || !ParseKeyAreas(BstrToQString(garbage), &areas.garbage))
        return Fail(E_INVALIDARG, QStringLiteral("an area list is not groups of five numbers in range, at most %1 areas").arg(kMaxKeyAreas), IID_IBitmapKeySamples);
    if (!std::isfinite(turns))
        return Fail(E_INVALIDARG, QStringLiteral("the areas' turn is not a number"), IID_IBitmapKeySamples);
    areas.turns = turns;
    // A picture keyed with a profile is keyed again from its unkeyed pixels; any other picture
    // gets only its areas.
    const QImage before = d->keySource.isNull() ? d->image : d->keySource;
    const KeyProfile profile = d->keySource.isNull() ? KeyProfile() : d->keyProfile;
    const QImage keyed = KeyPicture(before, KeyModel(profile, KeyerDefaultSpillColour()), &areas);
    if (keyed.isNull())
        return Fail(E_OUTOFMEMORY, QStringLiteral("no memory for the keyed picture"), IID_IBitmapKeySamples);
    d->Replace(keyed, d->mask);
    return S_OK;
}

HRESULT Bitmap::GetMatte(IBitmap** matte)
{
    ZI_CHECK_OUT(matte);
    *matte = nullptr;
    ZI_CHECK_PICTURE();
    IBitmap* alpha = nullptr;
    HRESULT hr = GetAlpha(&alpha);
    if (FAILED(hr))
        return hr;
    if (hr == S_OK) {
        *matte = alpha;
        return S_OK;
    }
    QImage white(d->image.size(), QImage::Format_Grayscale8);
    white.fill(255);
    d->KeepResolution(&white);
    auto result = MakeCom<Bitmap>();
    result->d->image = white;
    *matte = static_cast<IBitmapRotate*>(result.Detach());
    return S_OK;
}

} // namespace zorImage

