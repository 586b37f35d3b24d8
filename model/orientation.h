// Turning an image by its stored orientation and shrinking it to a byte budget.
#pragma once

#include "platform/com/types.h"

#include <QImage>
#include <QSize>
#include <cstdint>

// The stored orientation of an image: quarter turns and two flips. Applied, the flips come first
// (vertical, then horizontal) and the turn after them.
struct ImageOrientation {
    ImageOrientation() = default;
    ImageOrientation(std::int32_t quarterTurns, BYTE vertical, BYTE horizontal)
        : orientation(quarterTurns), flipVertical(vertical), flipHorizontal(horizontal)
    {
    }

    // Quarter turns: 1 counter-clockwise, 2 a half turn, 3 clockwise; any other value no turn.
    std::int32_t orientation = 0;
    BYTE flipVertical = 0;
    BYTE flipHorizontal = 0;

    bool operator==(const ImageOrientation& o) const
    {
        return orientation == o.orientation && flipVertical == o.flipVertical && flipHorizontal == o.flipHorizontal;
    }
    bool operator!=(const ImageOrientation& o) const { return !(*this == o); }

    void Clear() { *this = ImageOrientation(); }
    // A turn or either flip.
    bool IsSet() const { return orientation != 0 || flipVertical != 0 || flipHorizontal != 0; }

    // The orientation an EXIF orientation value stands for: 7 and 8 a quarter turn (code 1), 5 and
    // 6 the other quarter turn (code 3), without flips; any other value none.
    static ImageOrientation FromExif(std::int32_t exif);
    // The turn back, (4 - turns) with the truncating remainder of 4; flips kept.
    ImageOrientation Inverse() const;
    // Turns added (truncating remainder of 4, so -1 stays -1), each flip toggled by other's.
    ImageOrientation Combine(const ImageOrientation& other) const;
    static ImageOrientation Combine(const ImageOrientation& a, const ImageOrientation& b) { return a.Combine(b); }
};

// The rotation angle in degrees for an orientation code; direction +1 applies, -1 undoes.
double ImageOrientationAngle(std::int32_t orientation, int direction);

// Direction +1 applies the orientation (flips, then the turn); -1 undoes it: the turn back, then
// the same flips (a mirror is its own inverse). The source stays unchanged.
QImage ApplyImageOrientation(const QImage& source, const ImageOrientation& orientation, int direction);

// The size an image of width x height pixels of bytesPerPixel shrinks to so that its pixel data
// fits the budget. Products are formed in double, so sizes past 32 bits do not wrap. Answers the
// size unchanged when the image fits (images are never enlarged); a shrunk side is at least 1.
QSize ShrinkSizeToBudget(std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerPixel, std::uint32_t budget);

// The source scaled to ShrinkSizeToBudget (3 bytes per pixel at 24 bits or more, else 1),
// ignoring the aspect ratio; a copy when nothing needs to change.
QImage ShrinkImageToBudget(const QImage& source, std::uint32_t budget, Qt::TransformationMode mode);
