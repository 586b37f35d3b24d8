// What the document's face checks need of the face-recognition service: a matcher of two face
// templates, the shared service that offers it, and the two options the checks compare with.
#pragma once

#include <QByteArray>
#include <functional>
#include <memory>

class FaceDetector;

// Compares two face templates of the same engine; higher scores are more alike.
class FaceMatcher {
public:
    virtual ~FaceMatcher() = default;
    virtual double Similarity(const QByteArray& first, const QByteArray& second) = 0;
    // The type of the templates it reads; 0 when it reads any. Templates of another type are
    // never given to it.
    virtual int TemplateType() const { return 0; }
};

class FacesService {
public:
    virtual ~FacesService() = default;
    // The service's matcher, owned by the service; null when it has none.
    virtual FaceMatcher* Matcher() = 0;
    // The service's face detector, owned by the service; null when it has none.
    virtual FaceDetector* Detector() { return nullptr; }
};
using FacesServicePtr = std::shared_ptr<FacesService>;

// The shared service, or null when none is installed or the user gave up waiting for it. The
// face layer installs the provider (which asks the user while another program holds the service).
FacesServicePtr GetFacesService();
void SetFacesServiceProvider(std::function<FacesServicePtr()> provider);
// Whether a service can be had, asked without making one or telling the user anything: the
// installed probe, else whether the provider gives a service.
bool IsFacesServiceInstalled();
void SetFacesServiceProbe(std::function<bool()> probe);

// FaceTemplateSame: the similarity at or above which two templates are one person.
// FaceEyesClosed: the score at or above which an eye counts as closed. FaceCaptureIgnoreSmaller:
// see below. The application copies
// them from its options at start.
struct FaceCheckOptions {
    double FaceTemplateSame = 0.9;
    double FaceEyesClosed = 0.1;
    // Faces smaller than this share of an image's largest face take no part in matching.
    double FaceCaptureIgnoreSmaller = 0.5;
};
FaceCheckOptions& GetFaceCheckOptions();
