// The document's rules around the faces of images: detecting them on the part of the image its
// crop shows, dropping faces turned too far, removing one face and asking whether they were found.
#include "document/thedocument.h"

#include "document/facedetector.h"
#include "document/imagebitmaps.h"
#include "platform/registry/profile.h"

#include <QRect>
#include <algorithm>
#include <cmath>

namespace {

// MulDiv's rounding: the product over the divisor, rounded half away from zero.
int MulDiv(int number, int numerator, int denominator)
{
    // MapCoordinate() gets here when p1 equals p2. DetectImageFaces() leaves before that, as a
    // placement without width or height shows nothing.
    if (denominator == 0)
        return -1;
    // The product is formed in 64 bits, so large coordinates do not overflow. 5 * 1 / 2 gives 3,
    // and -5 * 1 / 2 gives -3.
    return int(std::llround(double(std::int64_t(number) * numerator) / double(denominator)));
}

// c between p1 and p2 mapped onto t1..t2 about the centres (integer halves).
int MapCoordinate(int c, int p1, int p2, int t1, int t2)
{
    return MulDiv(c - (p1 + p2) / 2, t2 - t1, p2 - p1) + (t1 + t2) / 2;
}

double Round4(double value)
{
    return std::round(value * 10000.0) / 10000.0;
}

bool Passes(double angle, double limit)
{
    // A limit of 0 or less turns the check off. Otherwise the angle must stay below it on both
    // sides: with 30, an angle of -29.9 passes and -30 does not.
    return limit <= 0 || std::fabs(angle) < limit;
}

// Equal within a relative 1e-12.
bool Close(double a, double b)
{
    // The tolerance shrinks with the smaller value, so 0 is close to nothing but 0.
    return std::min(std::fabs(a), std::fabs(b)) >= std::fabs(a - b) * 1e12 || a == b;
}

} // namespace

// One set of limits for the whole process: LoadFaceAngleLimits() writes through this reference and
// StoreDetectedFaces() reads it.
FaceAngleLimits& GetFaceAngleLimits()
{
    static FaceAngleLimits limits;
    return limits;
}

void LoadFaceAngleLimits(const QString& section)
{
    FaceAngleLimits& limits = GetFaceAngleLimits();
    const auto read = [&](const char* name, double current) {
        // The profile holds hundredths of a unit: 2550 is read as 25.5. The current limit serves
        // as the default, so a missing entry keeps it.
        return int(GetProfileInt(section, QString::fromLatin1(name), int(current * 100))) / 100.0;
    };
    limits.pitch = read("FaceCaptureRemoveMaxPitch", limits.pitch);
    limits.yaw = read("FaceCaptureRemoveMaxYaw", limits.yaw);
    limits.roll = read("s_FaceCaptureRemoveMaxRoll", limits.roll);
}

bool CTheDocument::AreImageFacesDetected(const CObjectID& image)
{
    // The flag decides, not the number of faces: an image with an empty face list can count as
    // detected.
    return !GetImageRecord(image).facesPending;
}

ImageFaces CTheDocument::CopyFaceList(const ImageFaces& faces)
{
    // The stored form and the working form of a face are one record here.
    return faces;
}

ImageFaces CTheDocument::GetImageFacesDetecting(const CObjectID& image, FaceDetector* detector, const CropScale& crop)
{
    if (AreImageFacesDetected(image)) {
        const ImageFaces stored = GetImageFaces(image);
        const int type = detector ? detector->TemplateType() : 0;
        // Faces made with another template type cannot serve this detector, and one of them is
        // enough to detect the whole image anew. Type 0, on the detector or on a face, matches
        // everything.
        const bool foreign = type != 0 && std::any_of(stored.begin(), stored.end(), [type](const ImageFace& face) {
            return face.templateType != 0 && face.templateType != type;
        });
        if (!foreign)
            return stored;
    }
    // The faces are read back from the document, so the caller gets them as stored, after the
    // angle limits were applied.
    return DetectFacesOnOriginal(detector, image, crop) ? GetImageFaces(image) : ImageFaces();
}

bool CTheDocument::DetectFacesOnOriginal(FaceDetector* detector, const CObjectID& image, const CropScale& crop)
{
    try {
        ComPtr<zorImage::IBitmap> original = GetImageOriginal(image);
        // The external image is only the fallback for a missing original.
        if (!original)
            original = GetExternalImage(image);
        if (!original)
            return false;
        return DetectImageFaces(detector, image, BitmapToQImage(original.Get()), crop);
    } catch (...) {
        return false;
    }
}

bool CTheDocument::DetectImageFaces(FaceDetector* detector, const CObjectID& image, const QImage& picture, const CropScale& crop)
{
    // Finds faces on the part of the picture that the crop shows, then converts their positions
    // back to fractions of the whole picture. False means that nothing new was stored.
    try {
        if (!detector || picture.isNull())
            return false;
        const int w = picture.width(), h = picture.height();
        QRect placement(0, 0, w, h);
        placement.translate(int(w * crop.x), int(h * crop.y));
        // The picture grows about its centre: with a width of 100 and a scale of 2, each side
        // moves out by 50, while a scale of 1 moves nothing.
        const int dx = int(w * (crop.scale - 1) / 2), dy = int(h * (crop.scale - 1) / 2);
        // Edges as the frame has them: right and bottom exclusive.
        int left = placement.left() - dx, top = placement.top() - dy;
        int right = placement.left() + w + dx, bottom = placement.top() + h + dy;
        const int vl = std::max(left, 0), vt = std::max(top, 0), vr = std::min(right, w), vb = std::min(bottom, h);
        // The crop pushes the picture wholly out of its frame. That is a result, not a failure: an
        // empty list is stored.
        if (vl >= vr || vt >= vb) {
            SetImageFaces(image, CopyFaceList(ImageFaces()));
            return true;
        }
        // Maps the visible part back to picture pixels. With width 100, scale 2 and no offset, the
        // edges are -50 and 150, so 0..100 becomes 25..75. QRect's corner points are inclusive,
        // hence the -1.
        const QRect shown(QPoint(MapCoordinate(vl, left, right, 0, w), MapCoordinate(vt, top, bottom, 0, h)),
                          QPoint(MapCoordinate(vr, left, right, 0, w) - 1, MapCoordinate(vb, top, bottom, 0, h) - 1));
        ImageFaces faces;
        const bool neutral = crop.IsNeutral();
        if (!detector->Detect(faces, neutral ? picture : picture.copy(shown), 50.0))
            return false;
        if (!neutral) {
            const double sx = double(shown.width()) / w, sy = double(shown.height()) / h;
            for (ImageFace& face : faces) {
                // Detected positions are fractions of the cut-out. With a cut-out from 25, 50
                // wide, in a width of 100, 0.2 becomes (10 + 25) / 100 = 0.35.
                face.captureX = Round4((shown.width() * face.captureX + shown.left()) / w);
                face.captureY = Round4((shown.height() * face.captureY + shown.top()) / h);
                face.captureWidth = Round4(face.captureWidth * shown.width() / w);
                face.captureHeight = Round4(face.captureHeight * shown.height() / h);
                for (std::size_t i = 0; i < face.landmarks.size(); i += 2) {
                    face.landmarks[i] *= sx;
                    face.landmarks[i + 1] *= sy;
                }
            }
        }
        StoreDetectedFaces(image, faces);
        return true;
    } catch (...) {
        return false;
    }
}

void CTheDocument::StoreDetectedFaces(const CObjectID& image, const ImageFaces& faces)
{
    try {
        const FaceAngleLimits& limits = GetFaceAngleLimits();
        ImageFaces kept;
        // A face must pass all three limits to be kept.
        for (const ImageFace& face : faces)
            if (Passes(face.pitch, limits.pitch) && Passes(face.yaw, limits.yaw) && Passes(face.roll, limits.roll))
                kept.append(face);
        SetImageFaces(image, CopyFaceList(kept));
    } catch (...) {
        // Faces that cannot be stored are found again next time.
    }
}

void CTheDocument::RemoveImageFace(const CObjectID& image, const QRectF& rectangle)
{
    if (!AreImageFacesDetected(image))
        return;
    // x and y are the centre of the rectangle, as captureX and captureY are for a face; both are
    // turned into corners before comparing.
    const double left = rectangle.x() - rectangle.width() / 2, top = rectangle.y() - rectangle.height() / 2;
    ImageFaces kept;
    for (const ImageFace& face : GetImageFaces(image)) {
        const bool same = Close(face.captureX - face.captureWidth / 2, left) && Close(face.captureY - face.captureHeight / 2, top) &&
                          Close(face.captureWidth, rectangle.width()) && Close(face.captureHeight, rectangle.height());
        // Every face with this rectangle goes, duplicates included.
        if (!same)
            kept.append(face);
    }
    SetImageFaces(image, kept);
}
