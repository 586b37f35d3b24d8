// Turning an image by its stored orientation and shrinking it to a byte budget.
#include "model/orientation.h"

#include <QTransform>
#include <cmath>
#include <limits>

ImageOrientation ImageOrientation::FromExif(std::int32_t exif)
{
    ImageOrientation turn;
    if (exif == 7 || exif == 8)
        turn.orientation = 1;
    else if (exif == 5 || exif == 6)
        turn.orientation = 3;
    return turn;
}

ImageOrientation ImageOrientation::Inverse() const
{
    // Codes 1 and 3 swap, 2 stays 2, and the outer remainder turns 4 - 0 back into 0. Flips need
    // no change, since a mirror undoes itself.
    ImageOrientation back = *this;
    back.orientation = (4 - orientation) % 4;
    return back;
}

ImageOrientation ImageOrientation::Combine(const ImageOrientation& other) const
{
    ImageOrientation both;
    // Turns 3 and 2 add up to 5, which leaves 1.
    both.orientation = (orientation + other.orientation) % 4;
    // Both sides are reduced to set or unset first, so flip bytes 1 and 2 cancel out although
    // their values differ.
    both.flipVertical = BYTE((flipVertical != 0) != (other.flipVertical != 0));
    both.flipHorizontal = BYTE((flipHorizontal != 0) != (other.flipHorizontal != 0));
    return both;
}

double ImageOrientationAngle(std::int32_t orientation, int direction)
{
    switch (orientation) {
    case 1:
        return direction * -90.0;
    case 2:
        // A half turn ends in the same place either way, so direction plays no part.
        return 180.0;
    case 3:
        return direction * 90.0;
    default:
        return 0.0;
    }
}

QImage ApplyImageOrientation(const QImage& source, const ImageOrientation& orientation, int direction)
{
    const bool flip = orientation.flipHorizontal || orientation.flipVertical;
    auto mirrored = [&](const QImage& image) {
        return flip ? image.mirrored(orientation.flipHorizontal != 0, orientation.flipVertical != 0) : image;
    };
    auto turned = [&](const QImage& image) {
        const double angle = ImageOrientationAngle(orientation.orientation, direction);
        if (angle == 0.0 || image.isNull())
            return image;
        QTransform rotation;
        rotation.rotate(angle);
        return image.transformed(rotation, Qt::SmoothTransformation);
    };
    // Undoing must run the steps backwards: after a quarter turn the image's axes have swapped, so
    // mirroring before turning back would flip along the wrong one.
    return direction >= 0 ? turned(mirrored(source)) : mirrored(turned(source));
}

QSize ShrinkSizeToBudget(std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerPixel, std::uint32_t budget)
{
    // Also keeps the division below from meeting a zero.
    if (width == 0 || height == 0 || bytesPerPixel == 0)
        return QSize(int(width), int(height));
    // In double: 3 x width x height passes 32 bits for images of about 1.4 gigapixels.
    const double factor = std::sqrt(double(budget) / (double(bytesPerPixel) * double(width) * double(height)));
    // The factor is a square root because it scales both sides: 4000 x 3000 at 3 bytes with a
    // budget of 9000000 gives 0.5, hence 2000 x 1500.
    double newWidth = std::floor(double(width) * factor);
    double newHeight = std::floor(double(height) * factor);
    // Rounding down can make an oblong image square; the longer side then gets a pixel back. At 1
    // byte per pixel, 101 x 100 with a budget of 2550 gives 50 x 50, then 51 x 50.
    if (newWidth == newHeight && width != height) {
        if (width > height)
            newWidth += 1;
        else
            newHeight += 1;
    }
    if (newWidth >= double(width) || newHeight >= double(height))
        return QSize(int(width), int(height));
    // A zero side would give a null image that callers take for a failed load.
    newWidth = std::max(newWidth, 1.0);
    // With a budget of 0 the factor is 0, and a 10 x 10 image still ends as 1 x 1.
    newHeight = std::max(newHeight, 1.0);
    return QSize(int(newWidth), int(newHeight));
}

QImage ShrinkImageToBudget(const QImage& source, std::uint32_t budget, Qt::TransformationMode mode)
{
    if (source.isNull())
        return QImage();
    const std::uint32_t bytesPerPixel = source.depth() >= 24 ? 3 : 1;
    const QSize size = ShrinkSizeToBudget(std::uint32_t(source.width()), std::uint32_t(source.height()), bytesPerPixel, budget);
    if (size == source.size())
        return source.copy();
    // The aspect ratio is ignored so that the result has exactly the computed size, rounding
    // included.
    return source.scaled(size, Qt::IgnoreAspectRatio, mode);
}
