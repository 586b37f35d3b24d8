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

// A new back end with its three components; the back end's error names the first that cannot be
// made (a creator that throws counts as failing). The engine's start failure passes.
FacesPtr MakeFacesService()
{
    auto made = std::make_unique<FacesOpenCV>();
    GetFaceEngineService();
    const auto obtain = [](auto create, const char* failed) {
        decltype(create()) component;
        try {
            component = create();
        } catch (const std::exception&) {
        }
        if (!component)
            throw FacesOpenCV::error(QString::fromLatin1(failed), QString());
        return component;
    };
    made->capturer = obtain(CreateCapturer, "Failed to create capturer");
    made->recognizer = obtain(CreateRecognizer, "Failed to create recognizer");
    made->attributesEstimator = obtain(CreateFaceAttributesEstimator, "Failed to create face attributes estimator");
    return FacesPtr(made.release());
}

} // namespace

namespace FacesAccess {

FacesPtr CreateFacesService()
{
    try {
        return MakeFacesService();
    } catch (const FacesOpenCV::error&) {
        return FacesPtr();
    }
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
        // A component that cannot be made is told like any other failure of the service.
        return Creator() ? Creator()() : MakeFacesService();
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
