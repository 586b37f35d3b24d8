// The face service access and its bridge to the document's face checks.
#include "faces/facesaccess.h"

#include "core/errorreport.h"
#include "core/progress.h"
#include "document/facedetector.h"
#include "document/facesservice.h"
#include "faces/facesdetector.h"
#include "faces/facesopencv.h"

#include <memory>

namespace {

std::function<FacesPtr()>& Creator()
{
    static std::function<FacesPtr()> creator;
    return creator;
}

// The document's view of a face service: its verify as the matcher, its detectFaces as the
// detector. The service's failures pass to the command, which reports them and stops.
class DocumentFacesBridge final : public FacesService, public FaceMatcher {
public:
    explicit DocumentFacesBridge(const FacesPtr& faces) : m_faces(faces), m_detector(*faces) {}
    FaceMatcher* Matcher() override { return this; }
    FaceDetector* Detector() override { return &m_detector; }
    double Similarity(const QByteArray& first, const QByteArray& second) override { return m_faces->verify(first, second); }
    int TemplateType() const override { return m_faces->templateType(); }

private:
    FacesPtr m_faces;
    FacesDetector m_detector;
};

} // namespace

namespace FacesAccess {

FacesPtr CreateFacesService()
{
    auto made = std::make_unique<FacesOpenCV>();
    GetFaceEngineService();
    try {
        made->capturer = CreateCapturer();
        if (!made->capturer)
            return FacesPtr();
        made->recognizer = CreateRecognizer();
        if (!made->recognizer)
            return FacesPtr();
        made->attributesEstimator = CreateFaceAttributesEstimator();
        if (!made->attributesEstimator)
            return FacesPtr();
    } catch (const std::exception&) {
        return FacesPtr();
    }
    return FacesPtr(made.release());
}

bool IsFacesServiceAvailable()
{
    if (Creator())
        return true;
    try {
        GetFaceEngineService();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

FacesPtr GetFacesService()
{
    CMainWndDisabler disabler;
    try {
        return Creator() ? Creator()() : CreateFacesService();
    } catch (const std::exception& e) {
        ReportStdException(e);
    } catch (const ComError& e) {
        ReportComError(e);
    } catch (...) {
        ReportUnexpectedError();
    }
    return FacesPtr();
}

void SetFacesServiceCreator(std::function<FacesPtr()> creator)
{
    Creator() = std::move(creator);
}

void InstallDocumentFacesService()
{
    SetFacesServiceProvider([]() -> FacesServicePtr {
        const FacesPtr faces = GetFacesService();
        if (!faces)
            return nullptr;
        return std::make_shared<DocumentFacesBridge>(faces);
    });
    SetFacesServiceProbe([] { return IsFacesServiceAvailable(); });
}

} // namespace FacesAccess

bool FacesAvailable()
{
    return FacesAccess::IsFacesServiceAvailable();
}
