// The bitmap element.
#include "zorimage/bitmapimage.h"

#include "platform/gdi/gdi.h"
#include "platform/system/lasterror.h"
#include "zorimage/bitmap.h"
#include "zorimage/errors.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>

namespace zorImage {

namespace {
constexpr quint16 kBitmapImageVersion = 1;
// A placement past these puts the picture millions of its own sizes off its frame: no design
// means that, and drawing it would take device coordinates out of their integer range.
constexpr double kMaxOffset = 1e6;
constexpr double kMaxScale = 1e6;

// Why the placement value is refused; empty when it is taken.
QString OffsetProblem(const char* which, double value)
{
    if (std::isfinite(value) && std::abs(value) <= kMaxOffset)
        return QString();
    return QStringLiteral("the %1 offset %2 is out of range (at most %3 picture sizes either way)")
        .arg(QLatin1String(which))
        .arg(value)
        .arg(kMaxOffset);
}
QString ScaleProblem(double value)
{
    if (value > 0 && value <= kMaxScale)
        return QString();
    return QStringLiteral("the scale %1 is out of range (above 0, at most %2)").arg(value).arg(kMaxScale);
}
} // namespace

const CLSID& BitmapImage::ClassId() const { return CLSID_BitmapImage; }
QString BitmapImage::SourceName() const { return QStringLiteral("zorImage.BitmapImage"); }
ComPtr<ImageItem> BitmapImage::NewItem() const { return ComPtr<ImageItem>::Attach(new BitmapImage()); }

#define ZB_OUT(p, iid)                                                                                               \
    if (!(p))                                                                                                        \
    return Fail(E_POINTER, iid, QStringLiteral("a result pointer is null"))

namespace {
HRESULT HandOut(IBitmap* value, IBitmap** out)
{
    *out = value;
    if (value)
        value->AddRef();
    return S_OK;
}
} // namespace

HRESULT BitmapImage::get_Bitmap(IBitmap** bitmap)
{
    ZB_OUT(bitmap, IID_IBitmapImage);
    return HandOut(m_bitmap.Get(), bitmap);
}
HRESULT BitmapImage::put_Bitmap(IBitmap* bitmap)
{
    m_bitmap = bitmap;
    Changed();
    return S_OK;
}
HRESULT BitmapImage::get_OffsetX(double* value)
{
    ZB_OUT(value, IID_IBitmapImagePlacement);
    *value = m_offsetX;
    return S_OK;
}
HRESULT BitmapImage::put_OffsetX(double value)
{
    const QString problem = OffsetProblem("horizontal", value);
    if (!problem.isEmpty())
        return Fail(E_INVALIDARG, IID_IBitmapImagePlacement, problem);
    m_offsetX = value;
    Changed();
    return S_OK;
}
HRESULT BitmapImage::get_OffsetY(double* value)
{
    ZB_OUT(value, IID_IBitmapImagePlacement);
    *value = m_offsetY;
    return S_OK;
}
HRESULT BitmapImage::put_OffsetY(double value)
{
    const QString problem = OffsetProblem("vertical", value);
    if (!problem.isEmpty())
        return Fail(E_INVALIDARG, IID_IBitmapImagePlacement, problem);
    m_offsetY = value;
    Changed();
    return S_OK;
}
HRESULT BitmapImage::get_Scale(double* value)
{
    ZB_OUT(value, IID_IBitmapImagePlacement);
    *value = m_scale;
    return S_OK;
}
HRESULT BitmapImage::put_Scale(double value)
{
    // 0 is a placement record's "not set": the picture at its own size in the frame.
    if (value == 0)
        value = 1;
    const QString problem = ScaleProblem(value);
    if (!problem.isEmpty())
        return Fail(E_INVALIDARG, IID_IBitmapImagePlacement, problem);
    m_scale = value;
    Changed();
    return S_OK;
}
HRESULT BitmapImage::put_AspectX(ULONG value)
{
    m_aspectX = value;
    Changed();
    return S_OK;
}
HRESULT BitmapImage::put_AspectY(ULONG value)
{
    m_aspectY = value;
    Changed();
    return S_OK;
}
HRESULT BitmapImage::put_CropToAspect(LONG on)
{
    m_crop = on ? 1 : 0;
    Changed();
    return S_OK;
}
HRESULT BitmapImage::get_Overlay(IBitmap** overlay)
{
    ZB_OUT(overlay, IID_IBitmapImageOverlay);
    return HandOut(m_overlay.Get(), overlay);
}
HRESULT BitmapImage::put_Overlay(IBitmap* overlay)
{
    m_overlay = overlay;
    Changed();
    return S_OK;
}
HRESULT BitmapImage::get_Mask(IBitmap** mask)
{
    ZB_OUT(mask, IID_IImageMask);
    return HandOut(m_mask.Get(), mask);
}
HRESULT BitmapImage::put_Mask(IBitmap* mask)
{
    m_mask = mask;
    Changed();
    return S_OK;
}

QImage PictureOfBitmap(IBitmap* bitmap)
{
    if (!bitmap)
        return {};
    void* impl = nullptr;
    if (SUCCEEDED(bitmap->QueryInterface(IID_IZorBitmapImpl, &impl)) && impl) {
        auto* own = static_cast<Bitmap*>(impl);
        QImage picture = own->Pixels();
        const QImage& mask = own->MaskPixels();
        own->Release();
        if (picture.isNull() || mask.isNull())
            return picture;
        QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height() && y < mask.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
            const uchar* m = mask.constScanLine(y);
            for (int x = 0; x < argb.width() && x < mask.width(); ++x)
                line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), qAlpha(line[x]) * m[x] / 255);
        }
        return argb;
    }
    DibHandle dib = nullptr;
    if (FAILED(bitmap->GetDIB(&dib)) || !dib)
        return {};
    QImage copy = *dib;
    delete dib;
    return copy;
}

HRESULT BitmapImage::DrawPicture(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, LONG flags,
                                 IBitmap* bitmap, IBitmap* mask)
{
    // An engine bitmap without a mask is measured without its pixels: a stored JPEG is then
    // decoded at the size the draw needs (below).
    Bitmap* own = nullptr;
    QImage source;
    QSize whole;
    if (!mask && bitmap && SUCCEEDED(bitmap->QueryInterface(IID_IZorBitmapImpl, reinterpret_cast<void**>(&own))) && own) {
        own->Release(); // the caller holds its reference
        LONG w = 0, h = 0;
        if (!own->MaskPixels().isNull() || FAILED(own->get_Width(&w)) || FAILED(own->get_Height(&h)))
            own = nullptr;
        else
            whole = QSize(int(w), int(h));
    } else {
        own = nullptr;
    }
    if (!own) {
        source = PictureOfBitmap(bitmap);
        whole = source.size();
    }
    if (whole.isEmpty())
        return S_OK;
    const TZorFrame device = FrameToDevice(context, frame);
    const double dl = device.cx - device.width / 2, dt = device.cy - device.height / 2;
    // The part of the picture used: all of it, or its centre in the aspect asked for.
    QRectF used(0, 0, whole.width(), whole.height());
    if (m_crop && m_aspectX > 0 && m_aspectY > 0) {
        const double want = double(m_aspectX) / m_aspectY, have = used.width() / used.height();
        if (have > want) {
            const double w = used.height() * want;
            used = QRectF((used.width() - w) / 2, 0, w, used.height());
        } else if (have < want) {
            const double h = used.width() / want;
            used = QRectF(0, (used.height() - h) / 2, used.width(), h);
        }
    }
    if (used.width() <= 0 || used.height() <= 0 || device.width <= 0 || device.height <= 0)
        return S_OK;
    // Placed by the mode (1 inside the frame, 3 stretched to it, otherwise covering it, both
    // keeping proportions, centred), then the element's own scale and offsets.
    const double sx = device.width / used.width(), sy = device.height / used.height();
    double kx = std::max(sx, sy), ky = kx;
    if (Mode() == kPlaceFit)
        kx = ky = std::min(sx, sy);
    else if (Mode() == kPlaceStretch)
        kx = sx, ky = sy;
    kx *= m_scale;
    ky *= m_scale;
    const double pw = used.width() * kx, ph = used.height() * ky;
    const double pl = device.cx - pw / 2 + m_offsetX * pw, pt = device.cy - ph / 2 + m_offsetY * ph;
    // Shown: the picture within the frame, and within the band unless the device is turned.
    double vl = std::max(dl, pl), vt = std::max(dt, pt);
    double vr = std::min(dl + device.width, pl + pw), vb = std::min(dt + device.height, pt + ph);
    if (!(flags & kDrawTurned)) {
        vl = std::max<double>(vl, context.device.left);
        vt = std::max<double>(vt, context.device.top);
        vr = std::min<double>(vr, context.device.right);
        vb = std::min<double>(vb, context.device.bottom);
    } else {
        // Turned: a picture scaled whole for each band draws the same across bands; one far
        // larger than the band (a frame tens of thousands of pixels wide) is cut to the band seen
        // through the inverse turn instead of scaled whole for the little of it shown.
        const double bandArea = double(context.device.right - context.device.left) * (context.device.bottom - context.device.top);
        XFORM turn{};
        if (bandArea > 0 && (vr - vl) * (vb - vt) > 64 * bandArea && GetWorldTransform(dc, &turn)) {
            const double det = double(turn.eM11) * turn.eM22 - double(turn.eM21) * turn.eM12;
            if (std::isfinite(det) && std::fabs(det) > 1e-12) {
                double l = HUGE_VAL, t = HUGE_VAL, r = -HUGE_VAL, b = -HUGE_VAL;
                const RECT& band = context.device;
                for (const auto& corner : {std::pair<double, double>{double(band.left), double(band.top)},
                                           {double(band.right), double(band.top)},
                                           {double(band.left), double(band.bottom)},
                                           {double(band.right), double(band.bottom)}}) {
                    const double X = corner.first - turn.eDx, Y = corner.second - turn.eDy;
                    const double x = (X * turn.eM22 - Y * turn.eM21) / det, y = (Y * turn.eM11 - X * turn.eM12) / det;
                    l = std::min(l, x);
                    r = std::max(r, x);
                    t = std::min(t, y);
                    b = std::max(b, y);
                }
                vl = std::max(vl, l - 2);
                vt = std::max(vt, t - 2);
                vr = std::min(vr, r + 2);
                vb = std::min(vb, b + 2);
            }
        }
    }
    // Judged before rounding: a picture far off the band has a side beyond any integer, and so
    // may the frame itself (a turned device is not clipped to the band): held within the range
    // every device coordinate keeps.
    if (!(vr > vl) || !(vb > vt))
        return S_OK;
    constexpr double kFarthest = 1e9;
    vl = std::clamp(vl, -kFarthest, kFarthest);
    vt = std::clamp(vt, -kFarthest, kFarthest);
    vr = std::clamp(vr, -kFarthest, kFarthest);
    vb = std::clamp(vb, -kFarthest, kFarthest);
    const RECT target{LONG(std::floor(vl + 0.5)), LONG(std::floor(vt + 0.5)), LONG(std::floor(vr + 0.5)),
                      LONG(std::floor(vb + 0.5))};
    if (target.right <= target.left || target.bottom <= target.top)
        return S_OK;
    if (own) {
        // A picture that shrinks to a half or less is decoded at a half, a quarter or an eighth
        // (libjpeg's scaled decode) where the stored JPEG still stands for its pixels, and
        // resampled from there; the same reduction for every band of the draw, as it depends on
        // the scale alone.
        int by = 1;
        source = own->PixelsReducedFor(std::max(kx, ky), &by);
        if (source.isNull())
            return S_OK;
        if (by > 1) {
            used = QRectF(used.left() / by, used.top() / by, used.width() / by, used.height() / by);
            kx *= by;
            ky *= by;
        }
    }
    // The source pixels behind the target, scaled once to the target's size.
    const double sl = used.left() + (target.left - pl) / kx, st = used.top() + (target.top - pt) / ky;
    const double sw = (target.right - target.left) / kx, sh = (target.bottom - target.top) / ky;
    const QRect from = QRectF(sl, st, sw, sh).toAlignedRect().intersected(source.rect());
    if (from.isEmpty())
        return S_OK;
    // The part is read in place: the same pixels as a copy of it, without the copy.
    const QImage part = from == source.rect()
                            ? source
                            : QImage(source.constScanLine(from.top()) + std::size_t(from.left()) * std::size_t(source.depth() / 8),
                                     from.width(), from.height(), source.bytesPerLine(), source.format());
    const int tw = target.right - target.left, th = target.bottom - target.top;
    // Where the aligned source rectangle lands, in target pixels.
    const double ox = (from.left() - sl) * kx, oy = (from.top() - st) * ky;
    const double fw = from.width() * kx, fh = from.height() * ky;
    // Without a mask the device scales the part itself, straight into its pixels where it can.
    if (!mask && !PainterOfDevice(dc)) {
        if (!StretchImageScaled(dc, target, part, QRectF(ox, oy, fw, fh)))
            return Fail(GetLastHRESULT(), IID_IImage, QStringLiteral("the picture cannot be drawn on the device"));
        return S_OK;
    }
    QImage scaled(tw, th, part.hasAlphaChannel() || mask ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    scaled.fill(Qt::transparent);
    {
        QPainter p(&scaled);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QRectF(ox, oy, fw, fh), part);
    }
    if (mask) {
        const QImage maskPicture = PictureOfBitmap(mask);
        if (!maskPicture.isNull()) {
            // The mask spans the whole picture.
            const QRectF mfrom(from.left() * double(maskPicture.width()) / source.width(),
                               from.top() * double(maskPicture.height()) / source.height(),
                               from.width() * double(maskPicture.width()) / source.width(),
                               from.height() * double(maskPicture.height()) / source.height());
            QImage m(tw, th, QImage::Format_Grayscale8);
            m.fill(0);
            {
                QPainter p(&m);
                p.setRenderHint(QPainter::SmoothPixmapTransform, true);
                p.drawImage(QRectF(ox, oy, fw, fh), maskPicture.convertToFormat(QImage::Format_Grayscale8), mfrom);
            }
            scaled = scaled.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < th; ++y) {
                auto* line = reinterpret_cast<QRgb*>(scaled.scanLine(y));
                const uchar* mm = m.constScanLine(y);
                for (int x = 0; x < tw; ++x)
                    line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), qAlpha(line[x]) * mm[x] / 255);
            }
        }
    }
    const RECT all{0, 0, tw, th};
    if (QPainter* painter = PainterOfDevice(dc)) {
        painter->drawImage(QPoint(target.left, target.top), scaled);
        return S_OK;
    }
    if (!StretchImage(dc, target, scaled, all, false))
        return Fail(GetLastHRESULT(), IID_IImage, QStringLiteral("the picture cannot be drawn on the device"));
    return S_OK;
}

HRESULT BitmapImage::DrawSelf(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip&,
                              LONG flags, IRenderIcmCallback*)
{
    if (m_overlay) {
        const HRESULT hr = DrawPicture(dc, context, frame, flags, m_overlay.Get(), nullptr);
        if (FAILED(hr))
            return hr;
    }
    if (!m_bitmap)
        return S_OK;
    return DrawPicture(dc, context, frame, flags, m_bitmap.Get(), m_mask.Get());
}

HRESULT BitmapImage::CopySelf(ImageItem& from, CopyKind kind)
{
    auto& s = static_cast<BitmapImage&>(from);
    // A clone has pictures of its own, so changing one copy's pixels leaves the other's.
    auto copyOf = [kind](const ComPtr<IBitmap>& b) -> ComPtr<IBitmap> {
        if (!b || kind == CopyKind::Take)
            return b;
        auto made = MakeCom<Bitmap>();
        if (FAILED(made->Copy(b.Get())))
            return b;
        return ComPtr<IBitmap>(static_cast<IBitmap*>(made.Get()));
    };
    m_bitmap = copyOf(s.m_bitmap);
    m_mask = copyOf(s.m_mask);
    m_overlay = copyOf(s.m_overlay);
    m_offsetX = s.m_offsetX;
    m_offsetY = s.m_offsetY;
    m_scale = s.m_scale;
    m_aspectX = s.m_aspectX;
    m_aspectY = s.m_aspectY;
    m_crop = s.m_crop;
    return S_OK;
}

HRESULT SaveNestedBitmap(ItemWriter& out, IBitmap* bitmap)
{
    VARIANT_BOOL empty = VARIANT_TRUE;
    if (!bitmap || FAILED(bitmap->get_IsEmpty(&empty)) || empty) {
        out.U8(0);
        return S_OK;
    }
    ComPtr<IBitmap3> stored;
    if (FAILED(bitmap->QueryInterface(IID_IBitmap3, reinterpret_cast<void**>(stored.ReleaseAndGetAddressOf()))))
        return E_NOINTERFACE;
    ComPtr<IStream> stream;
    HRESULT hr = CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        return hr;
    hr = stored->SaveToStream(stream.Get(), 17, 0, 0);
    if (FAILED(hr))
        return hr;
    out.U8(1);
    out.Bytes(MemoryStreamBytes(stream.Get()));
    return S_OK;
}

HRESULT LoadNestedBitmap(ItemReader& in, ComPtr<IBitmap>& bitmap)
{
    bitmap = nullptr;
    const quint8 present = in.U8();
    if (present == 0)
        return in.Ok() ? S_OK : ZI_E_BADSTREAM;
    if (present != 1)
        return ZI_E_BADSTREAM;
    const QByteArray bytes = in.Bytes();
    if (!in.Ok())
        return ZI_E_BADSTREAM;
    ComPtr<IStream> stream;
    HRESULT hr = CreateMemoryStream(bytes, stream.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        return hr;
    auto made = MakeCom<Bitmap>();
    made->SetPersistOptions(0, 0);
    if (FAILED(made->LoadFromStream(stream.Get(), 0)))
        return ZI_E_BADSTREAM;
    ULARGE_INTEGER at{};
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_CUR, &at);
    if (at.QuadPart != ULONGLONG(bytes.size()))
        return ZI_E_BADSTREAM;
    bitmap = ComPtr<IBitmap>(static_cast<IBitmap*>(made.Get()));
    return S_OK;
}

HRESULT BitmapImage::SaveSelf(ItemWriter& out)
{
    out.U16(kBitmapImageVersion);
    out.F64(m_offsetX);
    out.F64(m_offsetY);
    out.F64(m_scale);
    out.U32(m_aspectX);
    out.U32(m_aspectY);
    out.I32(m_crop);
    for (IBitmap* b : {m_bitmap.Get(), m_mask.Get(), m_overlay.Get()}) {
        const HRESULT hr = SaveNestedBitmap(out, b);
        if (FAILED(hr))
            return Fail(hr, IID_IImagePersistStream, QStringLiteral("a picture of the element cannot be stored"));
    }
    return S_OK;
}

HRESULT BitmapImage::LoadSelf(ItemReader& in)
{
    if (in.U16() != kBitmapImageVersion)
        return ZI_E_BADSTREAM;
    m_offsetX = in.F64();
    m_offsetY = in.F64();
    m_scale = in.F64();
    m_aspectX = in.U32();
    m_aspectY = in.U32();
    m_crop = in.I32();
    if (!in.Ok() || (m_crop != 0 && m_crop != 1))
        return ZI_E_BADSTREAM;
    for (const QString& problem : {OffsetProblem("horizontal", m_offsetX), OffsetProblem("vertical", m_offsetY),
                                   ScaleProblem(m_scale)})
        if (!problem.isEmpty()) {
            SetLoadProblem(QStringLiteral("its placement is refused: ") + problem);
            return ZI_E_BADSTREAM;
        }
    for (ComPtr<IBitmap>* b : {std::addressof(m_bitmap), std::addressof(m_mask), std::addressof(m_overlay)}) {
        if (FAILED(LoadNestedBitmap(in, *b)))
            return ZI_E_BADSTREAM;
    }
    return S_OK;
}

} // namespace zorImage
