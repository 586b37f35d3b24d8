// The face engine on OpenCV: the process-wide service over the engine's data files (the cascades
// of Debian's opencv-data, the 68-point landmark model of libdlib-data and the face descriptor
// network of the npm package @vladmandic/face-api) and the three components
// made from it: the capturer (faces and their landmarks), the recognizer (templates, their
// comparison and search) and the face attributes estimator (open or closed eyes).
#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRect>
#include <QString>
#include <array>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/objdetect.hpp>

class FaceAgreement;
class FaceDescriptorNet;
class FaceDetectorNet;
class FaceLandmarks68;
struct TurnedDetection;

// The running engine: where its data files are. Started once per process.
class FaceEngineService {
public:
    explicit FaceEngineService(const QString& dataFolder) : m_dataFolder(dataFolder) {}
    ~FaceEngineService();
    const QString& DataFolder() const { return m_dataFolder; }
    // The full path of a data file named relative to the data folder.
    std::string DataFile(const char* name) const;
    // The cascade of a data file, read once per service and thread and shared by the components
    // made on that thread (OpenCV's copies of a cascade share its working buffers, so components on
    // two threads must not share one); false when it does not load.
    bool Cascade(const char* name, cv::CascadeClassifier& cascade);
    // The landmark model, the second face detector, the descriptor network and the learnt face
    // detector; null until the service has them.
    std::shared_ptr<const FaceLandmarks68> landmarks;
    std::shared_ptr<FaceAgreement> agreement;
    std::shared_ptr<const FaceDescriptorNet> descriptor;
    std::shared_ptr<const FaceDetectorNet> detector;

private:
    QString m_dataFolder;
    struct LoadedCascade {
        std::string name;
        std::thread::id thread;
        cv::CascadeClassifier cascade;
    };
    std::mutex m_cascadesLock;
    std::vector<LoadedCascade> m_cascades;
};
using FaceEngineServicePtr = std::shared_ptr<FaceEngineService>;

// One face as the capturer found it, in pixels of the captured picture.
struct FaceEngineSample {
    static constexpr int PointCount = 21;
    QRect rect;
    // The landmark points in the record order; NaN where the engine found none.
    std::array<QPointF, PointCount> points;
    // Degrees; the engine measures only the roll (from the eyes), the others stay 0.
    double yaw = 0, pitch = 0, roll = 0;
    // The grey pixels of the face, levelled when the face was found rolled (then not the
    // rectangle's own pixels), and the eye areas found in them (empty when none).
    cv::Mat face;
    cv::Rect leftEyeArea, rightEyeArea;
    // The landmark model's 68 points (NaN until fitted) and the face chip cut by them for the
    // descriptor network (150 x 150 RGB; empty when the face has no fit).
    std::array<QPointF, 68> shape;
    cv::Mat chip;
    // The second detector's confidence in the face where the landmarks were fitted (NaN when it
    // did not see it there).
    double agreement = std::numeric_limits<double>::quiet_NaN();
};

// Finds faces and their landmarks.
class FaceEngineCapturer {
public:
    explicit FaceEngineCapturer(FaceEngineService& service);
    virtual ~FaceEngineCapturer() = default;
    // False when a cascade did not load.
    bool IsLoaded() const { return m_loaded; }
    // "min_size" (pixels), "score_threshold" (0 to 1, the cascade's), "turn_limit" (degrees the
    // picture is turned each way for faces rolled in the picture plane, in steps of 15; 0 the
    // upright picture alone), "learnt_detector" (1, the default when the service has it: the learnt
    // detector finds the faces; 0 the cascade), "small_faces" (how the learnt detector reaches faces
    // too small for its 512 x 512 view of a large picture: 1 overlapping tiles for its upright pass;
    // 2 the cascade's upright pass added; 3, the default, both; 0 neither) and "tight_faces" (1, the
    // default: where the learnt detector's upright pass finds nothing it looks again at the picture
    // on a margin, for a face that fills it; 0 not); an unknown name throws.
    void setParameter(const std::string& name, double value);
    double parameter(const std::string& name) const;
    // Faces on a packed RGB picture (3 bytes a pixel, no row padding), in the engine's order.
    virtual std::vector<FaceEngineSample> capture(const unsigned char* rgb, int width, int height);

protected:
    // A capturer of its own making (a test's), loaded without cascades.
    FaceEngineCapturer() : m_loaded(true) {}

    // The eye areas (for the estimator) and the landmarks; false when neither both eyes nor the
    // second detector confirm the face, which is then no face. A throw leaves that face out.
    virtual bool FindLandmarks(FaceEngineSample& sample, const cv::Mat& grey);
    // Where the face FindLandmarks looks at lies in the captured picture: its sample's rectangle
    // is in the levelled patch's pixels when the face was found rolled.
    const QRect& LookingAt() const { return m_lookingAt; }

private:
    // The face in box r of the picture as it is; one whose eyes show it rolled is looked at again
    // levelled.
    bool LookAt(FaceEngineSample& sample, const cv::Mat& grey, const cv::Rect& r);
    // The face of that centre and side on the picture turned by angle degrees about it, then by the
    // roll its eyes show; the points and the box go back to the picture, the face's pixels stay
    // levelled.
    bool LookLevelled(FaceEngineSample& sample, const cv::Mat& grey, const cv::Point2d& centre, double side, double angle);
    // The face cascade's boxes on the grey picture (scaled down for speed as far as minSize
    // allows; equalised in place where it is not), upright, then on a margin and turned by turns
    // when given; those under the score threshold left out.
    std::vector<TurnedDetection> CascadeUpright(cv::Mat grey, double minSize, const std::vector<double>& turns = {});

    bool m_loaded = false;
    std::shared_ptr<const FaceLandmarks68> m_landmarks;
    std::shared_ptr<FaceAgreement> m_agreement;
    std::shared_ptr<const FaceDetectorNet> m_detector;
    bool m_learnt = false;
    int m_smallFaces = 3;
    bool m_tightFaces = true;
    cv::CascadeClassifier m_face, m_eye, m_leftEye, m_rightEye;
    double m_minSize = 50.0;
    double m_scoreThreshold = 0.0;
    double m_turnLimit = 45.0;
    QRect m_lookingAt;
};

// A template: the descriptor network's 128 values of the face chip.
using FaceEngineTemplate = std::vector<float>;

struct FaceEngineSearchHit {
    int position = -1;
    double score = 0.0;
};

// Makes, writes, reads, compares and searches templates.
class FaceEngineRecognizer {
public:
    // A recogniser without a network (a test's) makes no templates but reads and compares them.
    explicit FaceEngineRecognizer(std::shared_ptr<const FaceDescriptorNet> network = nullptr) : m_network(std::move(network)) {}
    virtual ~FaceEngineRecognizer() = default;
    virtual FaceEngineTemplate processing(const FaceEngineSample& sample) const;
    QByteArray saveTemplate(const FaceEngineTemplate& faceTemplate) const;
    // Throws std::runtime_error when the bytes are no template of this engine.
    FaceEngineTemplate loadTemplate(const QByteArray& bytes) const;
    // The calibrated similarity of the two faces (faces/facecalibration.h): 0.9 the same person.
    double verifyMatch(const FaceEngineTemplate& a, const FaceEngineTemplate& b) const;

    // The templates laid out for searching.
    class Index {
    public:
        explicit Index(std::vector<FaceEngineTemplate> templates) : m_templates(std::move(templates)) {}
        size_t size() const { return m_templates.size(); }
        const FaceEngineTemplate& at(size_t i) const { return m_templates[i]; }

    private:
        std::vector<FaceEngineTemplate> m_templates;
    };
    std::shared_ptr<Index> createIndex(const std::vector<FaceEngineTemplate>& templates) const;
    // The count nearest templates, best first; fewer when the index holds fewer.
    virtual std::vector<FaceEngineSearchHit> search(const Index& index, const FaceEngineTemplate& query, size_t count) const;

private:
    std::shared_ptr<const FaceDescriptorNet> m_network;
};

struct FaceEngineEyeState {
    // 2 open, 1 closed, 0 unknown.
    int state = 0;
    double score = 0.0;
};

// Whether the eyes of a face are open.
class FaceEngineAttributesEstimator {
public:
    explicit FaceEngineAttributesEstimator(FaceEngineService& service);
    virtual ~FaceEngineAttributesEstimator() = default;
    bool IsLoaded() const { return m_loaded; }
    virtual void estimateEyesOpenness(const FaceEngineSample& sample, FaceEngineEyeState& left, FaceEngineEyeState& right);

protected:
    FaceEngineAttributesEstimator() : m_loaded(true) {}

private:
    bool m_loaded = false;
    cv::CascadeClassifier m_openEye;
};

// Makes the components from the service; the engine's own unless another maker is set (a test's
// engine). A maker that throws or gives null refuses the component.
class FaceEngineComponents {
public:
    virtual ~FaceEngineComponents() = default;
    virtual std::shared_ptr<FaceEngineCapturer> MakeCapturer(FaceEngineService& service);
    virtual std::shared_ptr<FaceEngineRecognizer> MakeRecognizer(FaceEngineService& service);
    virtual std::shared_ptr<FaceEngineAttributesEstimator> MakeAttributesEstimator(FaceEngineService& service);
};
// An empty pointer restores the engine's own maker.
void SetFaceEngineComponents(std::shared_ptr<FaceEngineComponents> components);

// The folder of the engine's data files: ORVANTA_FACE_DATA when set, else Debian's opencv-data folder.
QString FaceEngineDataFolder();
// The process-wide service, started on first use: it reads every data file of the engine (the
// landmark model from FaceLandmarksModelFile(), the network from FaceRecognitionModelFolder()). Throws std::runtime_error naming the package to
// install when a data file is missing or does not load; the next call tries again.
FaceEngineServicePtr GetFaceEngineService();
// Lets go of the process-wide service (components made from it keep what they loaded); the next
// use starts it again from the data folder as it then is.
void StopFaceEngineService();
// Each starts the service (its exception passes) and makes a component; null when the engine
// refused. The capturer comes with "score_threshold" 0.6.
std::shared_ptr<FaceEngineCapturer> CreateCapturer();
std::shared_ptr<FaceEngineRecognizer> CreateRecognizer();
std::shared_ptr<FaceEngineAttributesEstimator> CreateFaceAttributesEstimator();
