// What the files of the bitmap object share: its state and the helpers on its forms.
#pragma once

#include "zorimage/bitmap.h"
#include "zorimage/bitmapcodec.h"
#include "zorimage/chromakeyer.h"
#include "zorimage/errors.h"

#include "platform/gdi/gdi.h"

#include <QImage>
#include <QString>
#include <QVariant>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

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
    // A stored JPEG picture, whose pixels are decoded when first wanted; kept while the pixels are
    // what it decodes to, so that a draw may decode it again at the smaller size it needs.
    struct StoredJpeg {
        codec::StoredHeader header;
        QByteArray picture;
    };
    std::shared_ptr<const StoredJpeg> storedJpeg;
    std::atomic<bool> undecoded{false};
    // The stored JPEG decoded at 1 / reducedBy of its size, for draws that need no more.
    QImage reduced;
    int reducedBy = 0;
    // Pictures may be drawn on several threads at once: decoding on first use is one at a time.
    std::mutex decoding;

    // The pixels, for any use that may change them: the stored JPEG no longer stands for them.
    QImage& Image()
    {
        Decode();
        storedJpeg.reset();
        reduced = QImage();
        reducedBy = 0;
        return image;
    }
    // The pixels, to read (decoding a stored JPEG is no change to them).
    const QImage& Peek() const
    {
        const_cast<Private*>(this)->Decode();
        return image;
    }
    bool IsEmpty() const { return !undecoded && image.isNull(); }
    int Width() const { return undecoded ? int(storedJpeg->header.width) : image.width(); }
    int Height() const { return undecoded ? int(storedJpeg->header.height) : image.height(); }
    void Decode();
    // The stored JPEG decoded at 1 / by of its size (by 2, 4 or 8), in the pixels' format and
    // resolution; null when the bitmap keeps no stored JPEG or it does not decode.
    QImage ReducedPicture(int by);

    // Reached through Image() and Peek(), which decode a stored JPEG first.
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
        storedJpeg.reset();
        undecoded = false;
        reduced = QImage();
        reducedBy = 0;
        mask = QImage();
        maskColour = CLR_NONE_KEY;
        fileAlpha = QImage();
        fileFormat = 0;
        metadata.clear();
        keySource = QImage();
    }
    void KeepResolution(QImage* target)
    {
        const QImage& pixels = Peek();
        if (target->dotsPerMeterX() != pixels.dotsPerMeterX())
            target->setDotsPerMeterX(pixels.dotsPerMeterX());
        if (target->dotsPerMeterY() != pixels.dotsPerMeterY())
            target->setDotsPerMeterY(pixels.dotsPerMeterY());
    }
    // Replaces the pixels by a transformed picture, carrying resolution and the mask along.
    void Replace(const QImage& picture, const QImage& newMask)
    {
        QImage next = picture;
        KeepResolution(&next);
        Image() = next;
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
    if (d->IsEmpty())                                                                                               \
    return Fail(ZI_E_EMPTY, QStringLiteral("the bitmap holds no picture"))
