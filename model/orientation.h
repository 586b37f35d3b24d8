// Turning an image by its stored orientation and shrinking it to a byte budget.
#pragma once

#include "platform/com/types.h"

#include <QImage>
#include <QSize>
#include <cstdint>

// The stored orientation of an image: a rotation code and two flips.
struct ImageOrientation {
    // 1 a quarter turn one way, 2 a half turn, 3 a quarter turn the other way; else none.
    std::int32_t orientation = 0;
    BYTE flipVertical = 0;
    BYTE flipHorizontal = 0;

    bool operator==(const ImageOrientation& o) const
    {
        return orientation == o.orientation && flipVertical == o.flipVertical && flipHorizontal == o.flipHorizontal;
    }
    bool operator!=(const ImageOrientation& o) const { return !(*this == o); }

    // The orientation an EXIF orientation value stands for: 7 and 8 a quarter turn (code 1), 5 and
    // 6 the other quarter turn (code 3), without flips; any other value none.
    static ImageOrientation FromExif(std::int32_t exif);
    // The turn back, flips kept.
    ImageOrientation Inverse() const;
    // The codes added, each flip of a toggled by b's.
    static ImageOrientation Combine(const ImageOrientation& a, const ImageOrientation& b);
};

// The rotation angle in degrees for an orientation code; direction +1 applies, -1 undoes.
double ImageOrientationAngle(std::int32_t orientation, int direction);

// Direction +1 applies the orientation; -1 undoes its rotation, then applies the same flips
// (a mirror is its own inverse). The source stays unchanged.
QImage ApplyImageOrientation(const QImage& source, const ImageOrientation& orientation, int direction);

// The size an image of width x height pixels of bytesPerPixel shrinks to so that its pixel data
// fits the budget. Products are formed in double, so sizes past 32 bits do not wrap. Answers the
// size unchanged when the image fits (images are never enlarged); a shrunk side is at least 1.
QSize ShrinkSizeToBudget(std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerPixel, std::uint32_t budget);

// The source scaled to ShrinkSizeToBudget (3 bytes per pixel at 24 bits or more, else 1),
// ignoring the aspect ratio; a copy when nothing needs to change.
QImage ShrinkImageToBudget(const QImage& source, std::uint32_t budget, Qt::TransformationMode mode);
