// The document's face detector over a face service: detects with the service's detectFaces and
// names its template type, so that stored faces of another engine are detected again.
#pragma once

#include "document/facedetector.h"

class Faces;

class FacesDetector final : public FaceDetector {
public:
    // The service is not owned: it must outlive the detector.
    explicit FacesDetector(Faces& faces) : m_faces(faces) {}
    // The service's failures pass to the caller.
    bool Detect(ImageFaces& faces, const QImage& image, double value) override;
    int TemplateType() const override;
    Faces& Service() const { return m_faces; }

private:
    Faces& m_faces;
};
