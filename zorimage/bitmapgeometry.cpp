// The bitmap's geometry: resizing, cropping, copying a part, turning and mirroring.
#include "zorimage/bitmap_p.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace zorImage {

using namespace bitmapparts;

HRESULT Bitmap::Resize(LONG width, LONG height, LONG bits)
{
    ZI_CHECK_PICTURE();
    if (!ValidBits(bits))
        return Fail(E_INVALIDARG, QStringLiteral("%1 bits per pixel is not a bitmap depth").arg(bits));
    // One test, two answers: a side of 0 or less is a bad argument, while a proper size beyond the
    // budget is reported as too large.
    if (!WithinBudget(width, height))
        return Fail(width > 0 && height > 0 ? ZI_E_TOOLARGE : E_INVALIDARG, BudgetText(width, height));
    const QSize size(width, height);
    // Nearest-pixel scaling makes no new colours, so a palette picture keeps to its palette. The
    // mask is scaled in the same way to stay aligned with it.
    QImage scaled = d->Image().scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage mask = d->mask.isNull() ? QImage() : d->mask.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    d->Replace(Normalise(scaled, bits ? bits : BitsOf(d->Image())), mask);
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
    // Taken from the picture itself, before the grey copy below: with bits 0 a 1-bit picture is
    // averaged in grey and still ends at 1 bit, while asking for 8 keeps the grey tones.
    const int keepBits = bits ? bits : BitsOf(d->Image());
    // A 1-bit picture is averaged in grey, so the smooth result keeps its edges soft.
    const QImage source = d->Image().format() == QImage::Format_Mono ? d->Image().convertToFormat(QImage::Format_Grayscale8) : d->Image();
    QImage scaled = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage mask = d->mask.isNull() ? QImage() : d->mask.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    d->Replace(Normalise(scaled, keepBits), mask);
    return S_OK;
}

HRESULT Bitmap::Crop(LONG left, LONG top, LONG right, LONG bottom)
{
    ZI_CHECK_PICTURE();
    // Right and bottom lie just outside the part, but a QRect built from two points includes both,
    // hence the - 1: (10, 20, 110, 70) gives 100 x 50 pixels.
    const QRect rect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    // A right edge equal to the width is still inside, one more is refused. QImage::copy would not
    // fail there but fill the missing area with blank pixels.
    if (right <= left || bottom <= top || !d->Image().rect().contains(rect))
        return Fail(E_INVALIDARG, QStringLiteral("the rectangle (%1, %2, %3, %4) is not inside the %5 x %6 picture")
                                      .arg(left).arg(top).arg(right).arg(bottom).arg(d->Image().width()).arg(d->Image().height()));
    d->Replace(d->Image().copy(rect), d->mask.isNull() ? QImage() : d->mask.copy(rect));
    return S_OK;
}

HRESULT Bitmap::CopyRect(const RECT* part, LONG, IBitmap** copy)
{
    ZI_CHECK_OUT(copy);
    *copy = nullptr;
    if (!part)
        return Fail(E_POINTER, QStringLiteral("no rectangle was given"), IID_IBitmap2);
    auto result = MakeCom<Bitmap>();
    // The whole bitmap is copied and the copy is cropped, so this one stays as it is and the
    // rectangle follows the rules of Crop.
    result->Copy(static_cast<IBitmapRotate*>(this));
    const HRESULT hr = result->Crop(part->left, part->top, part->right, part->bottom);
    if (FAILED(hr))
        return hr;
    *copy = static_cast<IBitmapRotate*>(result.Detach());
    return S_OK;
}

namespace {

// Counter-clockwise by a fraction of a full turn; quarter turns are exact.
HRESULT RotateImpl(Bitmap::Private& d, float turns, bool hasFill, COLORREF fill)
{
    if (d.Image().isNull())
        return Fail(ZI_E_EMPTY, QStringLiteral("the bitmap holds no picture"));
    if (!std::isfinite(turns))
        return Fail(E_INVALIDARG, QStringLiteral("the rotation is not a number"));
    // Floor brings any turn into one positive round: 1.25 becomes 0.25, and -0.25 becomes 0.75,
    // the same position reached the other way.
    double fraction = double(turns) - std::floor(double(turns));
    const double quarters = fraction * 4.0;
    const double nearest = std::round(quarters);
    if (std::abs(quarters - nearest) < 1e-6) {
        // The remainder catches a turn just short of a full one: 0.9999999 rounds to 4 quarters,
        // which is 0 and leaves the picture untouched.
        const int k = int(nearest) % 4;
        if (k == 0)
            return S_OK;
        QTransform t;
        // Qt turns clockwise for positive angles, as y runs downwards, so the sign is reversed. A
        // quarter turn only moves pixels: no corner is uncovered, and neither fill nor budget
        // matters.
        t.rotate(-90.0 * k);
        d.Replace(d.Image().transformed(t), d.mask.isNull() ? QImage() : d.mask.transformed(t));
        return S_OK;
    }
    const double degrees = -360.0 * fraction;
    QTransform t;
    t.rotate(degrees);
    const QRectF bounds = t.mapRect(QRectF(d.Image().rect()));
    // The small allowance keeps rounding noise from adding a line: bounds of 100.0000000001 give
    // 100 pixels, not 101.
    const qint64 width = qint64(std::ceil(bounds.width() - 1e-9));
    const qint64 height = qint64(std::ceil(bounds.height() - 1e-9));
    if (!WithinBudget(width, height))
        return Fail(ZI_E_TOOLARGE, BudgetText(width, height));
    // Corners stay transparent only when the picture has alpha and no fill was given; otherwise
    // they take the fill, or white.
    const bool alpha = d.Image().hasAlphaChannel() && !hasFill;
    QImage target(int(width), int(height), alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    target.fill(alpha ? QColor(Qt::transparent) : QColor(hasFill ? RgbOf(fill) : qRgb(255, 255, 255)));
    // Picture and mask go through the same painting, centre on centre, so they still match after
    // the turn.
    auto paint = [&](QImage* on, const QImage& picture) {
        QPainter painter(on);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(on->width() / 2.0, on->height() / 2.0);
        painter.rotate(degrees);
        painter.drawImage(QPointF(-picture.width() / 2.0, -picture.height() / 2.0), picture);
    };
    paint(&target, d.Image().format() == QImage::Format_Mono ? d.Image().convertToFormat(QImage::Format_RGB32) : d.Image());
    QImage mask;
    if (!d.mask.isNull()) {
        QImage m(target.size(), QImage::Format_RGB32);
        m.fill(Qt::white); // uncovered corners show the fill
        paint(&m, d.mask.convertToFormat(QImage::Format_RGB32));
        mask = m.convertToFormat(QImage::Format_Grayscale8);
    }
    // A 32-bit picture turned onto an opaque ground has no alpha left to keep and becomes 24-bit;
    // any other depth is restored.
    d.Replace(Normalise(target, BitsOf(d.Image()) == 32 && !alpha ? 24 : BitsOf(d.Image())), mask);
    return S_OK;
}

} // namespace

HRESULT Bitmap::Rotate(float turns) { return RotateImpl(*d, turns, false, 0); }

// The fill shows only at angles between quarter turns.
HRESULT Bitmap::RotateFill(float turns, COLORREF fill)
{
    const HRESULT hr = RotateImpl(*d, turns, true, fill);
    return hr;
}

HRESULT Bitmap::FlipHorizontal()
{
    ZI_CHECK_PICTURE();
    // The mask belongs to pixel positions, so it is mirrored along with the picture.
    d->Replace(d->Image().mirrored(true, false), d->mask.isNull() ? QImage() : d->mask.mirrored(true, false));
    return S_OK;
}

HRESULT Bitmap::FlipVertical()
{
    ZI_CHECK_PICTURE();
    d->Replace(d->Image().mirrored(false, true), d->mask.isNull() ? QImage() : d->mask.mirrored(false, true));
    return S_OK;
}

} // namespace zorImage
