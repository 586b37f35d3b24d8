// The document's face detector over a face service.
#include "faces/facesdetector.h"

#include "faces/faces.h"

bool FacesDetector::Detect(ImageFaces& faces, const QImage& image, double value)
{
    faces = m_faces.detectFaces(image, FaceSizeLimit{0, value});
    return true;
}

int FacesDetector::TemplateType() const
{
    return m_faces.templateType();
}
