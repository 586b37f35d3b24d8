// What the files of the bitmap object share: its state and the helpers on its forms.
#pragma once

#include "zorimage/bitmap.h"
#include "zorimage/chromakeyer.h"
#include "zorimage/errors.h"

#include "platform/gdi/gdi.h"

#include <QImage>
#include <QString>
#include <QVariant>
#include <map>

namespace zorImage {

// The helpers every part of the bitmap shares, defined in bitmap.cpp.
namespace bitmapparts {

HRESULT Fail(HRESULT hr, const QString& text, REFIID iid = IID_IBitmap);
// 1, 8, 24 or 32 as the picture is kept; 0 for none.
int BitsOf(const QImage& image);
// One of the four forms the bitmap keeps; bits 0 keeps the picture's own kind.
QImage Normalise(const QImage& source, int bits);
bool ValidBits(LONG bits);
bool WithinBudget(qint64 width, qint64 height);
QString BudgetText(qint64 width, qint64 height);
QRgb RgbOf(COLORREF c);
COLORREF ColorOf(QRgb c);

} // namespace bitmapparts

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

} // namespace zorImage

// The checks that open most of the bitmap's methods, which fail through bitmapparts::Fail.
#define ZI_CHECK_OUT(p)                                                                                             \
    if (!(p))                                                                                                       \
    return Fail(E_POINTER, QStringLiteral("a result pointer is null"))
#define ZI_CHECK_PICTURE()                                                                                          \
    if (d->image.isNull())                                                                                          \
    return Fail(ZI_E_EMPTY, QStringLiteral("the bitmap holds no picture"))
