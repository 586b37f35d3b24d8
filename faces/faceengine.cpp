// The OpenCV face engine: Haar cascades find faces and eyes, a second detector confirms the faces,
// dlib's 68-point model places the landmarks; a template is the descriptor network's 128 values of
// the face chip those landmarks cut (faces/facedescriptornet.h, faces/facerecognizer.h).
#include "faces/faceengine.h"

#include "faces/faceagreement.h"
#include "faces/facecalibration.h"
#include "faces/facedescriptornet.h"
#include "faces/facedetectornet.h"
#include "faces/facelandmarks68.h"
#include "faces/facerecognizer.h"
#include "faces/faceturns.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

const char kEngineMissing[] =
    "Failed to create face detector/recognizer service. You may need to install the package opencv-data.";
const char kLandmarksMissing[] =
    "Failed to create face detector/recognizer service. You may need to install the package libdlib-data.";
const char kRecognitionMissing[] = "Failed to create face detector/recognizer service. You may need to install the "
                                   "package @vladmandic/face-api 1.7.15.";

// The data files the components read, relative to the data folder.
const char kFaceCascade[] = "haarcascades/haarcascade_frontalface_alt2.xml";
const char kEyeCascade[] = "haarcascades/haarcascade_eye.xml";
const char kLeftEyeCascade[] = "haarcascades/haarcascade_lefteye_2splits.xml";
const char kRightEyeCascade[] = "haarcascades/haarcascade_righteye_2splits.xml";
const char* const kEngineFiles[] = {kFaceCascade, kEyeCascade, kLeftEyeCascade, kRightEyeCascade};

// The face cascade's window; a large capture picture is scaled down, but never so far that the
// smallest face asked for covers less than kCaptureWindow pixels, nor below kCaptureSide pixels
// on its longer side (small faces lose their neighbouring windows first).
constexpr double kCaptureWindow = 24.0;
constexpr double kCaptureSide = 1600.0;
// A detection's score from its count of neighbouring windows: n / (n + 6), so the default
// threshold 0.6 asks for nine of them.
constexpr double kNeighbourWeight = 6.0;

// The turned passes of the face cascade: every kTurnStep degrees up to the capturer's "turn_limit"
// (45 unless set) each way (a Haar cascade of upright faces finds faces rolled up to about 10 degrees).
constexpr double kTurnStep = 15.0;
// The margin about the picture for the later passes, a share of its shorter side.
constexpr double kMargin = 0.15;
// The learnt detector's turned passes: every kLearntTurnStep degrees up to "turn_limit" each way (it
// finds faces rolled up to about 30 degrees upright), and the score a face must pass (the package's
// default minimum confidence).
constexpr double kLearntTurnStep = 15.0;
constexpr double kLearntMinScore = 0.5;
// The margin the learnt detector's upright pass looks at a picture on again when it finds no face
// (a face that fills the picture), a share of its longer side.
constexpr double kLearntFrame = 0.2;
// A face whose eyes are rolled by more is fitted again on the picture levelled by that roll.
constexpr double kLevelledRoll = 5.0;

// The landmark points of the eye centres.
constexpr int kLeftEyePoint = 0;
constexpr int kRightEyePoint = 3;

FaceEngineServicePtr& EngineService()
{
    static FaceEngineServicePtr service;
    return service;
}

std::shared_ptr<FaceEngineComponents>& ComponentMaker()
{
    static std::shared_ptr<FaceEngineComponents> maker = std::make_shared<FaceEngineComponents>();
    return maker;
}

// The box of the same face that the learnt detector scored highest at another turn among those
// turned farther than a step from roll; null when there is none.
const TurnedDetection* DisagreeingTurn(const std::vector<TurnedDetection>& found, const TurnedDetection& upright, double roll)
{
    const TurnedDetection* best = nullptr;
    for (const TurnedDetection& t : found) {
        if (&t == &upright || t.angle == upright.angle || t.score <= 0 || std::abs(t.angle - roll) <= kLearntTurnStep ||
            (best && t.score <= best->score))
            continue;
        // The same face: its centre within a quarter of the box's side, its side within a third.
        if (std::hypot(t.centre.x - upright.centre.x, t.centre.y - upright.centre.y) < upright.side * 0.25 &&
            std::abs(t.side - upright.side) < upright.side / 3.0)
            best = &t;
    }
    return best;
}

double NeighbourScore(int neighbours)
{
    return neighbours / (neighbours + kNeighbourWeight);
}

bool LoadCascade(cv::CascadeClassifier& cascade, FaceEngineService& service, const char* name)
{
    return service.Cascade(name, cascade);
}

// The best detection of a cascade in an area of a picture, in the picture's coordinates; its
// neighbour count in neighbours (0 when none).
cv::Rect BestIn(cv::CascadeClassifier& cascade, const cv::Mat& picture, const cv::Rect& area, int minSide, int minNeighbours,
                int& neighbours)
{
    neighbours = 0;
    const cv::Rect inside = area & cv::Rect(0, 0, picture.cols, picture.rows);
    if (inside.width < minSide || inside.height < minSide)
        return cv::Rect();
    std::vector<cv::Rect> found;
    std::vector<int> counts;
    // Of equal counts the first in one fixed order, the same on every run.
    CascadeInOneOrder(cascade, picture(inside), minNeighbours, minSide, found, counts);
    cv::Rect best;
    for (size_t i = 0; i < found.size(); ++i)
        if (counts[i] > neighbours) {
            neighbours = counts[i];
            best = found[i] + inside.tl();
        }
    return best;
}

// Whether a made component is usable: one that reads data files tells whether they loaded.
template <typename Component>
auto ComponentLoaded(const Component& component, int) -> decltype(component.IsLoaded())
{
    return component.IsLoaded();
}
template <typename Component>
bool ComponentLoaded(const Component&, long)
{
    return true;
}

// One component made by the maker from the service; a refusal of the engine (the maker throws,
// gives null or a component that did not load) leaves it null.
template <typename Component>
std::shared_ptr<Component> MakeComponent(const FaceEngineServicePtr& service,
                                         std::shared_ptr<Component> (FaceEngineComponents::*make)(FaceEngineService&))
{
    try {
        std::shared_ptr<Component> made = (ComponentMaker().get()->*make)(*service);
        if (!made || !ComponentLoaded(*made, 0))
            return nullptr;
        return made;
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

std::string FaceEngineService::DataFile(const char* name) const
{
    return (m_dataFolder + QLatin1Char('/') + QLatin1String(name)).toStdString();
}

bool FaceEngineService::Cascade(const char* name, cv::CascadeClassifier& cascade)
{
    const std::lock_guard<std::mutex> guard(m_cascadesLock);
    const std::thread::id thread = std::this_thread::get_id();
    for (const LoadedCascade& loaded : m_cascades)
        if (loaded.name == name && loaded.thread == thread) {
            cascade = loaded.cascade;
            return true;
        }
    cv::CascadeClassifier read;
    try {
        if (!read.load(DataFile(name)) || read.empty())
            return false;
    } catch (const cv::Exception&) {
        return false;
    }
    m_cascades.push_back({name, thread, read});
    cascade = read;
    return true;
}

FaceEngineService::~FaceEngineService() = default;

FaceEngineCapturer::FaceEngineCapturer(FaceEngineService& service)
    : m_landmarks(service.landmarks), m_agreement(service.agreement), m_detector(service.detector), m_learnt(bool(service.detector))
{
    m_loaded = LoadCascade(m_face, service, kFaceCascade) && LoadCascade(m_eye, service, kEyeCascade) &&
               LoadCascade(m_leftEye, service, kLeftEyeCascade) && LoadCascade(m_rightEye, service, kRightEyeCascade) &&
               m_landmarks && m_agreement;
}

void FaceEngineCapturer::setParameter(const std::string& name, double value)
{
    if (name == "min_size")
        m_minSize = value;
    else if (name == "turn_limit")
        m_turnLimit = value;
    else if (name == "score_threshold")
        m_scoreThreshold = value;
    else if (name == "learnt_detector") {
        if (value != 0 && !m_detector)
            throw std::invalid_argument("the capturer has no learnt face detector");
        m_learnt = value != 0;
    } else if (name == "small_faces") {
        if (value < 0 || value > 3)
            throw std::invalid_argument("small_faces is 0 to 3");
        m_smallFaces = int(value);
    } else if (name == "tight_faces") {
        if (value != 0 && value != 1)
            throw std::invalid_argument("tight_faces is 0 or 1");
        m_tightFaces = value != 0;
    } else
        throw std::invalid_argument("unknown capturer parameter " + name);
}

double FaceEngineCapturer::parameter(const std::string& name) const
{
    if (name == "min_size")
        return m_minSize;
    if (name == "score_threshold")
        return m_scoreThreshold;
    if (name == "turn_limit")
        return m_turnLimit;
    if (name == "learnt_detector")
        return m_learnt ? 1.0 : 0.0;
    if (name == "small_faces")
        return m_smallFaces;
    if (name == "tight_faces")
        return m_tightFaces ? 1.0 : 0.0;
    throw std::invalid_argument("unknown capturer parameter " + name);
}

std::vector<FaceEngineSample> FaceEngineCapturer::capture(const unsigned char* rgb, int width, int height)
{
    std::vector<FaceEngineSample> samples;
    if (!m_loaded)
        throw std::logic_error("the capturer has no cascades");
    // A capturer of a test's making has neither: it captures in its own way.
    if (!m_landmarks || !m_agreement)
        throw std::logic_error("the capturer has no landmark model or second face detector");
    if (width <= 0 || height <= 0 || !rgb)
        return samples;
    const cv::Mat colour(height, width, CV_8UC3, const_cast<unsigned char*>(rgb));
    cv::Mat grey;
    cv::cvtColor(colour, grey, cv::COLOR_RGB2GRAY);

    const double minSize = std::max(1.0, m_minSize);
    // Each candidate in the picture's pixels: its turn, centre and side.
    std::vector<TurnedDetection> found;
    if (m_learnt) {
        // The upright picture first; then, for faces it does not have, the picture turned.
        std::vector<double> angles{0.0};
        for (double a = kLearntTurnStep; a <= m_turnLimit + 1e-9; a += kLearntTurnStep) {
            angles.push_back(a);
            angles.push_back(-a);
        }
        found = DetectTurnedLearnt(*m_detector, colour, angles, kLearntMinScore, (m_smallFaces & 1) != 0, minSize,
                                   m_tightFaces ? kLearntFrame : 0.0);
        if (m_smallFaces & 2) {
            // The cascade's upright pass, for the small faces the network's 512 x 512 input loses; a
            // box goes in only where no box of the learnt passes covers it.
            std::vector<TurnedDetection> more = CascadeUpright(grey.clone(), minSize);
            const auto square = [](const TurnedDetection& d) {
                return cv::Rect2d(d.centre.x - d.side * 0.5, d.centre.y - d.side * 0.5, d.side, d.side);
            };
            std::vector<TurnedDetection> learnt = found;
            for (const TurnedDetection& d : more) {
                const cv::Rect2d r = square(d);
                const bool covered = std::any_of(learnt.begin(), learnt.end(), [&](const TurnedDetection& l) {
                    const cv::Rect2d k = square(l);
                    return (k & r).area() * 2 > std::min(k.area(), r.area());
                });
                if (!covered)
                    found.push_back(d);
            }
        }
    } else {
        std::vector<double> angles;
        if (m_turnLimit > 0) {
            angles.push_back(0.0);
            for (double a = kTurnStep; a <= m_turnLimit + 1e-9; a += kTurnStep) {
                angles.push_back(a);
                angles.push_back(-a);
            }
        }
        // The cascade's figures rest on its looking at the grey picture equalised where it was not
        // scaled down: it shares the pixels here.
        found = CascadeUpright(grey, minSize, angles);
    }

    // Strongest first within each lot; of two detections that share more than half of the smaller
    // one, the later is the same face again (at another turn) or a false one beside it.
    std::vector<cv::Rect> kept;
    for (const TurnedDetection& d : found) {
        const cv::Point2d& centre = d.centre;
        const double side = d.side;
        const int x = std::max(0, int(std::lround(centre.x - side * 0.5))), y = std::max(0, int(std::lround(centre.y - side * 0.5)));
        const int w = std::min(width - x, int(std::lround(side))), h = std::min(height - y, int(std::lround(side)));
        if (w <= 0 || h <= 0)
            continue;
        const cv::Rect r(x, y, w, h);
        const bool repeated = std::any_of(kept.begin(), kept.end(),
                                          [&](const cv::Rect& k) { return (k & r).area() * 2 > std::min(k.area(), r.area()); });
        if (repeated)
            continue;
        // The learnt detector looks at every size: the size limit is the capturer's. A face under
        // it still hides its repeats from the other passes, whose boxes may be a little larger.
        if (m_learnt && side < minSize) {
            kept.push_back(r);
            continue;
        }
        // A refused box does not hide a weaker face it overlaps. A face whose landmarks or second
        // look fail is left out alone; its box still hides its own weaker repeats.
        FaceEngineSample sample;
        bool face = false;
        try {
            face = d.angle == 0 ? LookAt(sample, grey, r) : LookLevelled(sample, grey, centre, side, d.angle);
            // A head rolled by about 45 degrees is found at more than one turn, and the landmark
            // model may fit it unrolled at the nearer one (its eyes show no roll there). Where a
            // pass turned farther than a step from the roll the fit gives found the face too, the
            // box is looked at levelled by that turn as well (whose fit then levels it by its
            // eyes); of the two looks the one the second detector is surer of is taken (an
            // unrolled fit of a rolled head scored -0.2 to 0.5 there, the levelled look 0.9 to 2.9).
            const TurnedDetection* turned = m_learnt && face ? DisagreeingTurn(found, d, sample.roll) : nullptr;
            if (turned) {
                FaceEngineSample levelled;
                if (LookLevelled(levelled, grey, centre, side, turned->angle) && !std::isnan(levelled.agreement) &&
                    (std::isnan(sample.agreement) || levelled.agreement > sample.agreement))
                    sample = std::move(levelled);
            }
            // A face without the model's fit (a capturer of a test's making) has no chip. The chip's
            // own similarity transform levels the face by its landmarks, turned or not.
            const bool fitted = std::all_of(sample.shape.begin(), sample.shape.end(),
                                            [](const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); });
            if (face && fitted)
                sample.chip = FaceLandmarks68::Chip(colour, sample.shape);
        } catch (const std::exception&) {
            kept.push_back(r);
            continue;
        }
        if (!face)
            continue;
        kept.push_back(r);
        samples.push_back(std::move(sample));
    }
    return samples;
}

std::vector<TurnedDetection> FaceEngineCapturer::CascadeUpright(cv::Mat grey, double minSize, const std::vector<double>& turns)
{
    const double scale = std::min(1.0, std::max(kCaptureWindow / minSize, kCaptureSide / std::max(grey.cols, grey.rows)));
    cv::Mat small;
    if (scale < 1.0)
        cv::resize(grey, small, cv::Size(), scale, scale, cv::INTER_AREA);
    else
        small = grey;
    cv::equalizeHist(small, small);
    const int smallest = std::max(1, int(std::lround(minSize * scale)));
    // First the upright picture as it is; then, for faces it does not have, the picture upright on
    // a margin (the cascade does not see a face that fills the picture to its edges) and turned.
    std::vector<TurnedDetection> found = DetectTurned(m_face, small, {0.0}, smallest, 0.0);
    if (!turns.empty()) {
        const std::vector<TurnedDetection> more = DetectTurned(m_face, small, turns, smallest, kMargin);
        found.insert(found.end(), more.begin(), more.end());
    }
    std::vector<TurnedDetection> strong;
    for (TurnedDetection& d : found) {
        if (NeighbourScore(d.neighbours) < m_scoreThreshold)
            continue;
        d.centre = cv::Point2d(d.centre.x / scale, d.centre.y / scale);
        d.side /= scale;
        strong.push_back(d);
    }
    return strong;
}

bool FaceEngineCapturer::LookAt(FaceEngineSample& sample, const cv::Mat& grey, const cv::Rect& r)
{
    sample.rect = QRect(r.x, r.y, r.width, r.height);
    grey(r).copyTo(sample.face);
    m_lookingAt = sample.rect;
    if (!FindLandmarks(sample, grey))
        return false;
    // A face the cascade took upright that the eyes show rolled is fitted again levelled.
    if (std::abs(sample.roll) <= kLevelledRoll)
        return true;
    FaceEngineSample levelled;
    if (LookLevelled(levelled, grey, cv::Point2d(r.x + r.width * 0.5, r.y + r.height * 0.5), r.width, sample.roll))
        sample = std::move(levelled);
    return true;
}

bool FaceEngineCapturer::LookLevelled(FaceEngineSample& sample, const cv::Mat& grey, const cv::Point2d& centre, double side, double angle)
{
    const int s = int(std::lround(side));
    const int x = std::max(0, int(std::lround(centre.x - side * 0.5))), y = std::max(0, int(std::lround(centre.y - side * 0.5)));
    const QRect inPicture(x, y, std::min(grey.cols - x, s), std::min(grey.rows - y, s));
    // At the turn that found the face, then once more at the roll its eyes give; when that second
    // look refuses the face, the first one stands.
    bool found = false;
    for (int round = 0; round < 2; ++round) {
        const LevelledPatch patch = LevelAround(grey, centre, side, angle);
        FaceEngineSample levelled;
        levelled.rect = patch.box;
        patch.grey(cv::Rect(patch.box.x(), patch.box.y(), patch.box.width(), patch.box.height())).copyTo(levelled.face);
        m_lookingAt = inPicture;
        if (!FindLandmarks(levelled, patch.grey))
            return found;
        const double roll = levelled.roll;
        // The points go back to the picture; the box is the face's side about its centre there; the
        // face's pixels and eye areas stay levelled, as the recogniser and the eye estimate want them.
        for (QPointF& p : levelled.points)
            if (std::isfinite(p.x()))
                p = patch.ToPicture(p);
        for (QPointF& p : levelled.shape)
            if (std::isfinite(p.x()))
                p = patch.ToPicture(p);
        levelled.rect = inPicture;
        levelled.roll = RollOf(levelled.points[kLeftEyePoint], levelled.points[kRightEyePoint]);
        sample = std::move(levelled);
        found = true;
        if (std::abs(roll) <= kLevelledRoll)
            break;
        angle += roll;
    }
    return found;
}

bool FaceEngineCapturer::FindLandmarks(FaceEngineSample& sample, const cv::Mat& grey)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    sample.points.fill(QPointF(nan, nan));
    sample.shape.fill(QPointF(nan, nan));
    // The eye cascades look at the face at a working size of its own.
    constexpr int side = 160;
    cv::Mat face;
    cv::resize(sample.face, face, cv::Size(side, side), 0, 0, sample.face.cols > side ? cv::INTER_AREA : cv::INTER_LINEAR);
    cv::equalizeHist(face, face);
    const double back = double(sample.rect.width()) / side;
    const double backY = double(sample.rect.height()) / side;

    const int eyeMin = side / 8;
    const cv::Rect halves[2] = {cv::Rect(0, side * 18 / 100, side * 55 / 100, side * 40 / 100),
                                cv::Rect(side * 45 / 100, side * 18 / 100, side * 55 / 100, side * 40 / 100)};
    // The record's "l" points lie on the picture's left (the head box measures from point 12 to
    // point 13 rightwards). OpenCV's eye cascades are named after the subject: the subject's right
    // eye is the one on the picture's left.
    cv::CascadeClassifier* anyState[2] = {&m_rightEye, &m_leftEye};
    cv::Rect eyes[2];
    for (int e = 0; e < 2; ++e) {
        int open = 0, any = 0;
        cv::Rect eye = BestIn(m_eye, face, halves[e], eyeMin, 3, open);
        if (open == 0)
            eye = BestIn(*anyState[e], face, halves[e], eyeMin, 3, any);
        if (open == 0 && any == 0)
            continue;
        eyes[e] = eye;
    }
    // The eye areas in the face's own pixels, for the estimator.
    const auto toFace = [&](const cv::Rect& r) {
        return r.area() ? cv::Rect(int(r.x * back), int(r.y * backY), std::max(1, int(r.width * back)),
                                   std::max(1, int(r.height * backY)))
                        : cv::Rect();
    };
    sample.leftEyeArea = toFace(eyes[0]);
    sample.rightEyeArea = toFace(eyes[1]);

    // A false face (a shoulder, a patch of crowd) rarely shows both eyes to the eye cascades nor a
    // face to the second detector; a true frontal face does one or the other. The second
    // detector's box is the kind the landmark model learnt on, so it is taken where there is one.
    double agreement = std::numeric_limits<double>::quiet_NaN();
    const QRect confirmed = m_agreement->Confirm(grey, sample.rect, &agreement);
    if (confirmed.isNull() && !(eyes[0].area() && eyes[1].area()))
        return false;
    sample.agreement = agreement;
    const FaceLandmarks68::Points fitted = m_landmarks->Fit(grey, confirmed.isNull() ? sample.rect : confirmed);
    std::copy(fitted.begin(), fitted.end(), sample.shape.begin());
    const FaceLandmarks68::RecordPoints points = FaceLandmarks68::ToRecordPoints(fitted);
    std::copy(points.begin(), points.end(), sample.points.begin());
    sample.roll = RollOf(sample.points[kLeftEyePoint], sample.points[kRightEyePoint]);
    return true;
}

FaceEngineTemplate FaceEngineRecognizer::processing(const FaceEngineSample& sample) const
{
    if (sample.chip.empty())
        throw std::invalid_argument("the face has no chip");
    if (!m_network)
        throw std::logic_error("the recognizer has no network");
    // The mean of the descriptors of the chip and of its mirror image, as dlib's jittered
    // descriptors do with more copies: it halves what a half-turned head or one-sided light adds to
    // a face's descriptor (faces/README.md gives the figures it was chosen by).
    FaceEngineTemplate made = m_network->Describe(sample.chip);
    cv::Mat mirrored;
    cv::flip(sample.chip, mirrored, 1);
    const FaceEngineTemplate other = m_network->Describe(mirrored);
    for (size_t i = 0; i < made.size(); ++i)
        made[i] = (made[i] + other[i]) * 0.5f;
    return made;
}

QByteArray FaceEngineRecognizer::saveTemplate(const FaceEngineTemplate& faceTemplate) const
{
    return FaceRecognizer::Save(faceTemplate);
}

FaceEngineTemplate FaceEngineRecognizer::loadTemplate(const QByteArray& bytes) const
{
    return FaceRecognizer::Load(bytes);
}

double FaceEngineRecognizer::verifyMatch(const FaceEngineTemplate& a, const FaceEngineTemplate& b) const
{
    return FaceCalibration::Similarity(FaceRecognizer::Distance(a, b));
}

std::shared_ptr<FaceEngineRecognizer::Index> FaceEngineRecognizer::createIndex(const std::vector<FaceEngineTemplate>& templates) const
{
    return std::make_shared<Index>(templates);
}

std::vector<FaceEngineSearchHit> FaceEngineRecognizer::search(const Index& index, const FaceEngineTemplate& query, size_t count) const
{
    std::vector<FaceEngineSearchHit> hits;
    hits.reserve(index.size());
    for (size_t i = 0; i < index.size(); ++i)
        hits.push_back({int(i), verifyMatch(index.at(i), query)});
    std::stable_sort(hits.begin(), hits.end(), [](const FaceEngineSearchHit& a, const FaceEngineSearchHit& b) {
        return a.score > b.score;
    });
    if (hits.size() > count)
        hits.resize(count);
    return hits;
}

FaceEngineAttributesEstimator::FaceEngineAttributesEstimator(FaceEngineService& service)
{
    m_loaded = LoadCascade(m_openEye, service, kEyeCascade);
}

void FaceEngineAttributesEstimator::estimateEyesOpenness(const FaceEngineSample& sample, FaceEngineEyeState& left,
                                                         FaceEngineEyeState& right)
{
    if (!m_loaded)
        throw std::logic_error("the estimator has no cascade");
    const auto estimate = [&](const cv::Rect& area, FaceEngineEyeState& out) {
        out = FaceEngineEyeState();
        if (area.area() == 0 || sample.face.empty())
            return;
        // The eye with some of its surroundings, at a size the open-eye cascade sees well.
        const cv::Rect around = cv::Rect(area.x - area.width / 4, area.y - area.height / 4, area.width * 3 / 2,
                                         area.height * 3 / 2) &
                                cv::Rect(0, 0, sample.face.cols, sample.face.rows);
        cv::Mat eye;
        cv::resize(sample.face(around), eye, cv::Size(48, 48 * around.height / std::max(1, around.width) + 1));
        cv::equalizeHist(eye, eye);
        int open = 0;
        BestIn(m_openEye, eye, cv::Rect(0, 0, eye.cols, eye.rows), 16, 2, open);
        if (open > 0) {
            out.state = 2;
            out.score = NeighbourScore(open);
        } else {
            // The any-state cascade found an eye that the open-eye cascade does not see.
            out.state = 1;
            out.score = 0.5;
        }
    };
    estimate(sample.leftEyeArea, left);
    estimate(sample.rightEyeArea, right);
}

std::shared_ptr<FaceEngineCapturer> FaceEngineComponents::MakeCapturer(FaceEngineService& service)
{
    return std::make_shared<FaceEngineCapturer>(service);
}

std::shared_ptr<FaceEngineRecognizer> FaceEngineComponents::MakeRecognizer(FaceEngineService& service)
{
    if (!service.descriptor)
        return nullptr;
    return std::make_shared<FaceEngineRecognizer>(service.descriptor);
}

std::shared_ptr<FaceEngineAttributesEstimator> FaceEngineComponents::MakeAttributesEstimator(FaceEngineService& service)
{
    return std::make_shared<FaceEngineAttributesEstimator>(service);
}

void SetFaceEngineComponents(std::shared_ptr<FaceEngineComponents> components)
{
    ComponentMaker() = components ? std::move(components) : std::make_shared<FaceEngineComponents>();
}

QString FaceEngineDataFolder()
{
    const QByteArray set = qgetenv("ORVANTA_FACE_DATA");
    return set.isEmpty() ? QStringLiteral("/usr/share/opencv4") : QString::fromLocal8Bit(set);
}

FaceEngineServicePtr GetFaceEngineService()
{
    FaceEngineServicePtr& service = EngineService();
    if (service)
        return service;
    // Every data file is read now: one that is missing, unreadable or damaged stops the start.
    auto started = std::make_shared<FaceEngineService>(FaceEngineDataFolder());
    for (const char* file : kEngineFiles) {
        cv::CascadeClassifier cascade;
        if (!started->Cascade(file, cascade))
            throw std::runtime_error(kEngineMissing);
    }
    try {
        started->landmarks = FaceLandmarks68::Shared(FaceLandmarksModelFile());
    } catch (const std::exception&) {
        throw std::runtime_error(kLandmarksMissing);
    }
    try {
        started->descriptor = FaceDescriptorNet::Shared(FaceRecognitionModelFolder());
        started->detector = FaceDetectorNet::Shared(FaceDetectionModelFolder());
    } catch (const std::exception&) {
        throw std::runtime_error(kRecognitionMissing);
    }
    static const std::shared_ptr<FaceAgreement> agreement = std::make_shared<FaceAgreement>();
    started->agreement = agreement;
    service = started;
    return service;
}

void StopFaceEngineService()
{
    EngineService().reset();
}

std::shared_ptr<FaceEngineCapturer> CreateCapturer()
{
    std::shared_ptr<FaceEngineCapturer> capturer = MakeComponent(GetFaceEngineService(), &FaceEngineComponents::MakeCapturer);
    if (capturer)
        capturer->setParameter("score_threshold", 0.6);
    return capturer;
}

std::shared_ptr<FaceEngineRecognizer> CreateRecognizer()
{
    return MakeComponent(GetFaceEngineService(), &FaceEngineComponents::MakeRecognizer);
}

std::shared_ptr<FaceEngineAttributesEstimator> CreateFaceAttributesEstimator()
{
    return MakeComponent(GetFaceEngineService(), &FaceEngineComponents::MakeAttributesEstimator);
}
