/*
 * Turns a size override text into a scale and offset per axis, then applies them to a design's
 * frames and cut marks. The parsed override goes into the adjustment calculation, and its result
 * carries all that the later mapping needs. The inch conversion and the relative size work on
 * their own, without an adjustment.
 */
#include "output/composites/compositesizeadjustment.h"

#include <QtEndian>
#include <cstring>

using zorImage::TZorFrame;

// The order of the four values is part of the result: changing it would change any digest made
// from these 32 bytes.
QByteArray CompositeSizeAdjustment::Bytes() const
{
    QByteArray bytes;
    for (double value : {scaleX, scaleY, offsetX, offsetY}) {
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        const quint64 little = qToLittleEndian(bits);
        bytes.append(reinterpret_cast<const char*>(&little), sizeof little);
    }
    return bytes;
}

// Scales the centre before adding the offset, so with scaleX 2 and offsetX 10 a cx of 5 becomes
// 20. The copy keeps units and rotation.
TZorFrame CompositeSizeAdjustment::Map(const TZorFrame& frame) const
{
    TZorFrame out = frame;
    out.cx = frame.cx * scaleX + offsetX;
    out.cy = frame.cy * scaleY + offsetY;
    out.width = frame.width * scaleX;
    out.height = frame.height * scaleY;
    return out;
}

CompositeSizeOverride ParseCompositeSizeOverride(const QString& text)
{
    CompositeSizeOverride result;
    if (text.isEmpty())
        return result;
    const DesignSizeText parsed = ParseDesignSizeText(text);
    result.set = true;
    result.size = parsed.size;
    result.mode = parsed.count;
    return result;
}

CompositeSizeAdjustment ComputeSizeAdjustment(const zorImage::TZorFrameSize& design, const CompositeSizeOverride& size)
{
    CompositeSizeAdjustment adjustment;
    // A zero design side would become a divisor below, so it yields the identity.
    if (!size.set || design.width == 0 || design.height == 0)
        return adjustment;
    const double w = ConvertUnits(size.size.width, size.size.units, design.units);
    const double h = ConvertUnits(size.size.height, size.size.units, design.units);
    // Stretching 100 by 200 onto 200 by 200, unrotated, keeps this frame and gives scales 2 and 1
    // with offsets 0.
    TZorFrame frame{design.units, w / 2, h / 2, w, h, design.reserved};
    if (size.mode == 1)
        frame = frame.ScaleToFit(design);
    else if (size.mode == 2)
        frame = frame.ScaleToFill(design);
    adjustment.scaleX = frame.width / design.width;
    adjustment.scaleY = frame.height / design.height;
    // The design's origin lands on this corner, turned about the frame's centre.
    const auto corner = RotatePoint(frame.cx - frame.width / 2, frame.cy - frame.height / 2, frame.cx, frame.cy, frame.rotation);
    adjustment.offsetX = corner.first;
    adjustment.offsetY = corner.second;
    return adjustment;
}

DesignSize CompositePageSizeInInches(const DesignSize& size)
{
    float width = float(size.width);
    float height = float(size.height);
    if (size.units == zorImage::Millimetres) {
        width = float(width / 25.4);
        height = float(height / 25.4);
    } else if (size.units != zorImage::Inches) {
        width = 0;
        height = 0;
    }
    return {zorImage::Inches, double(width), double(height), 0};
}

CCutMarks AdjustCutMarks(const CCutMarks& marks, const CompositeSizeAdjustment& adjustment)
{
    CCutMarks out = marks;
    // Same formula as Map uses for centres, so marks stay aligned with mapped frames.
    for (CutMark& mark : out.marks)
        mark.offset = marks.direction ? mark.offset * adjustment.scaleX + adjustment.offsetX
                                      : mark.offset * adjustment.scaleY + adjustment.offsetY;
    return out;
}

DesignSize RelativeSize(const TZorFrame& frame, const DesignSize& reference)
{
    const double w = ConvertUnits(frame.width, frame.units, reference.units);
    const double h = ConvertUnits(frame.height, frame.units, reference.units);
    // Rotation counts in whole turns; other angles, 0.5 included, keep the sides unswapped.
    const bool quarter = frame.rotation == 0.25 || frame.rotation == 0.75;
    const double refW = quarter ? reference.height : reference.width;
    const double refH = quarter ? reference.width : reference.height;
    // A 2 by 4 frame at 0.25 against an 8 by 4 reference gives 2/4 and 4/8.
    return {zorImage::Raw0, w / refW, h / refH, frame.rotation};
}
