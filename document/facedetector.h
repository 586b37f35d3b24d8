// The face SDK's detect operation as the document uses it, and the program-wide limits of how far
// a kept face may be turned from the camera.
#pragma once

#include "document/documenttypes.h"

#include <QImage>

class FaceDetector {
public:
    virtual ~FaceDetector() = default;
    // Faces found on image, in fractions of the image's size; false when detection failed.
    virtual bool Detect(ImageFaces& faces, const QImage& image, double value) = 0;
    // The type of the templates it makes; 0 when it makes none. Stored faces with templates of
    // another type are detected again.
    virtual int TemplateType() const { return 0; }
};

// Pitch, yaw and roll limits in fractions of a full turn; 0 or less switches a test off.
struct FaceAngleLimits {
    double pitch = 1.0 / 9.0;
    double yaw = 1.0 / 12.0;
    double roll = 5.0 / 72.0;
};
FaceAngleLimits& GetFaceAngleLimits();
// The limits from the options' integer values "FaceCaptureRemoveMaxPitch", "FaceCaptureRemoveMaxYaw"
// and "s_FaceCaptureRemoveMaxRoll" of section, each the limit times 100.
void LoadFaceAngleLimits(const QString& section);
