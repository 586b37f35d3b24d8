// The face-placing crop of the detect-and-crop command.
#include "views/images/facecrop.h"

#include "views/images/facedetectoptions.h"

#include <cmath>

namespace {

// Computes the offset and scale that put a face at the position and head height set in the
// options. AlignCrop drives it: it derives points from the landmarks, turns them into image
// positions and passes the results through SetOffset and SetScale, which round and check the
// range. A missing landmark is a NaN point, which the helpers pass on until AlignCrop gives up or
// falls back.
constexpr double kFaceCropPi = 3.14159265358979323846;

// 0.125 becomes 0.13 and -0.125 becomes -0.13.
double RoundHalfAwayHundredths(double value) { return std::round(value * 100.0) / 100.0; }

bool IsNanPoint(const QPointF& p) { return std::isnan(p.x()) || std::isnan(p.y()); }

QPointF NanPoint() { return QPointF(std::nan(""), std::nan("")); }

QPointF FaceMidpoint(const QPointF& a, const QPointF& b)
{
    if (IsNanPoint(a) || IsNanPoint(b))
        return NanPoint();
    return (a + b) / 2.0;
}

double FaceDistance(const QPointF& a, const QPointF& b)
{
    // Zero stands for "cannot be measured"; AlignCrop then keeps the scale it has.
    if (IsNanPoint(a) || IsNanPoint(b))
        return 0.0;
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// The face service's landmarks may lack the ear lobes (12, 13), the nose (14) and the chin (20):
// faces stored by earlier builds of the OpenCV engine hold only the eyes (0, 3) and the mouth (17).
// Their roles are then taken by
// the eyes' middle for the centre line, the middle of the eyes' line and the mouth for the nose,
// and a point half the eyes-to-mouth distance below the mouth for the chin.
QPointF FaceCentreLine(const ImageFace& face)
{
    const QPointF lobes = FaceMidpoint(face.landmarks.Point(12), face.landmarks.Point(13));
    return IsNanPoint(lobes) ? FaceMidpoint(face.landmarks.Point(0), face.landmarks.Point(3)) : lobes;
}

QPointF FaceNose(const ImageFace& face)
{
    const QPointF nose = face.landmarks.Point(14);
    return IsNanPoint(nose) ? FaceMidpoint(FaceCrop::UpperMidpoint(face), face.landmarks.Point(17)) : nose;
}

QPointF FaceChin(const ImageFace& face)
{
    const QPointF chin = face.landmarks.Point(20);
    if (!IsNanPoint(chin))
        return chin;
    const QPointF m = FaceCrop::UpperMidpoint(face), mouth = face.landmarks.Point(17);
    if (IsNanPoint(m) || IsNanPoint(mouth))
        return NanPoint();
    return mouth + (mouth - m) * 0.5;
}

} // namespace

namespace FaceCrop {

bool SetOffset(CropScale& crop, double x, double y)
{
    const double rx = RoundHalfAwayHundredths(x), ry = RoundHalfAwayHundredths(y);
    if (rx < CropScale::MinOffset || rx > CropScale::MaxOffset || ry < CropScale::MinOffset || ry > CropScale::MaxOffset)
        return false;
    // Both values are checked before either is written, so a refusal never leaves half an offset.
    crop.x = rx;
    crop.y = ry;
    return true;
}

bool SetScale(CropScale& crop, double scale)
{
    const double r = RoundHalfAwayHundredths(scale);
    // NaN compares false with both limits, so it needs a test of its own.
    if (std::isnan(r) || r < CropScale::MinScale || r > CropScale::MaxScale)
        return false;
    crop.scale = r;
    return true;
}

QPointF UpperMidpoint(const ImageFace& face) { return FaceMidpoint(face.landmarks.Point(0), face.landmarks.Point(3)); }

QPointF HeadTop(const ImageFace& face)
{
    const QPointF m = UpperMidpoint(face), l = FaceChin(face);
    // Pitch is in full turns, hence the factor of two pi.
    const double c = std::cos(face.pitch * 2.0 * kFaceCropPi);
    if (IsNanPoint(m) || IsNanPoint(l) || c == 0.0)
        return NanPoint();
    // The eyes are taken to lie halfway between chin and top, and the cosine undoes the
    // foreshortening of a tilted head. With the eyes at y -0.1, the chin at 0.1 and no pitch, the
    // top is 0.1 - 0.4 = -0.3.
    return l - (l - m) * 2.0 / c;
}

QPointF Reference(const ImageFace& face, int at)
{
    switch (at) {
    case FaceDetectOptions::AtHead: return HeadTop(face);
    case FaceDetectOptions::AtForehead: return FaceMidpoint(UpperMidpoint(face), HeadTop(face));
    default: return FaceMidpoint(FaceNose(face), UpperMidpoint(face));
    }
}

bool AlignCrop(const ImageFace& face, CropScale& crop)
{
    const FaceDetectOptions& o = FaceDetectOptions::Get();
    // All steps change this copy, so any early return leaves the caller's crop as it was.
    CropScale w = crop;
    double x = face.captureX, y = face.captureY;
    if (*o.alignOnX) {
        const QPointF centre = FaceCentreLine(face);
        if (IsNanPoint(centre))
            return false;
        x += centre.x();
        // With alignDX 50 and the face's centre line at 0.42, the offset is 0.5 - 0.42 = 0.08.
        if (!SetOffset(w, *o.alignDX / 100.0 - x, w.y))
            return false;
    }
    if (*o.alignOnY) {
        const int at = *o.alignAtY;
        const QPointF r = Reference(face, at);
        if (IsNanPoint(r))
            return false;
        y += r.y();
        // Any other reference value uses the face entry, matching the default case of Reference; a
        // missing entry means 50 percent.
        const auto found = o.alignDY->find(at == 1 || at == 2 ? at : 0);
        const int dy = found != o.alignDY->end() ? found->second : 50;
        if (!SetOffset(w, w.x, dy / 100.0 - y))
            return false;
    }
    if (*o.sizeOn) {
        const double d = FaceDistance(FaceChin(face), HeadTop(face));
        // The new scale replaces the old one: sizeCY 50 and a head height of 0.4 give 1.25.
        const double s = d != 0.0 ? *o.sizeCY / 100.0 / d : w.scale;
        // Scaling about the middle, 0.5, moves the face, and this shift is taken back out of the
        // aligned offsets. At x 0.42 and scale 1.25 it is -0.02, so the offset 0.08 becomes 0.10.
        // An axis that is not aligned keeps its offset.
        const double a = (x - 0.5) * s - (x - 0.5), b = (y - 0.5) * s - (y - 0.5);
        const double cx = *o.alignOnX ? w.x - a : w.x;
        const double cy = *o.alignOnY ? w.y - b : w.y;
        if (!SetOffset(w, cx, cy) || !SetScale(w, s))
            return false;
    }
    crop = w;
    return true;
}

} // namespace FaceCrop
