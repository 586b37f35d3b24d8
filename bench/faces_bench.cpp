// The face service on the labelled test set of tests/data/faces/test, at the documents' 50-pixel
// limit (and on a margin at 30 pixels): faces found, verification of same-person pairs and false
// accepts of different-person pairs at the default threshold FaceTemplateSame 0.9, search,
// identification from a collection of one reference per person (strangers left as nobody) and
// grouping, with the raw distances; the calibration set's curve. Then the speed of detection, and
// of detection with every face's template, against OpenCV's face detector alone on the same
// pixels: pictures of 1600 x 1200 (the engine's working size, so neither side scales), three faces
// of the earlier set tests/data/faces/set on each, the sides alternating picture by picture in one
// run. Then the template of a face by the descriptor network (the chip's descriptor, and the
// template the engine makes: the mean of the chip's and its mirror's), our own pass against OpenCV's
// dnn, on the same chips on one thread, alternating face by face. Then the learnt face detector against
// OpenCV's face cascade called directly, on the 64 labelled photographs, one thread, alternating
// picture by picture, with the capture as the engine runs it. ORVANTA_FACES_BENCH_DUMP=1 prints the
// distance of every pair of the test set and the groups. Last, the framed look at pictures cut to
// the face.
#include "faces/facecalibration.h"
#include "faces/facedescriptornet.h"
#include "faces/facedetectornet.h"
#include "faces/faceengine.h"
#include "faces/facelandmarks68.h"
#include "faces/facerecognizer.h"
#include "faces/facesaccess.h"
#include "faces/facesopencv.h"
#include "tests/faces/grouppictures.h"
#include "tests/faces/labelledfaces.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <vector>

namespace {

const FaceSizeLimit kSetLimit{0, 30};
// The limit a job's detection uses.
const FaceSizeLimit kJobLimit{0, 50};
constexpr double kThreshold = 0.9;

QString SetFolder()
{
    return QStringLiteral(ORVANTA_SOURCE_DIR "/tests/data/faces/set");
}

QString TestSetFolder()
{
    return QStringLiteral(ORVANTA_SOURCE_DIR "/tests/data/faces/test");
}

double Mean(const std::vector<double>& values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0.0 : sum / double(values.size());
}

// The test set as a job detects it (50 pixels), or ("margin") on a margin at 30 pixels.
void BM_LabelledSetFigures(benchmark::State& state, bool margin)
{
    const FacesPtr faces = FacesAccess::CreateFacesService();
    if (!faces) {
        state.SkipWithError("the face engine's data files are missing");
        return;
    }
    const QList<LabelledFace> set = LabelledSet(TestSetFolder());
    for (auto _ : state) {
        QStringList persons;
        QList<QByteArray> templates;
        ImagesWithFaces images;
        int found = 0;
        for (const LabelledFace& face : set) {
            const QList<ImageFace> detected =
                margin ? faces->detectFaces(WithMargin(face.picture), kSetLimit) : faces->detectFaces(face.picture, kJobLimit);
            found += !detected.isEmpty();
            persons << face.person;
            templates << LargestFaceTemplate(detected);
            images << std::make_shared<HeldImageWithFaces>(face.name, detected.mid(0, 1));
        }
        const VerificationFigures verified = Verification(*faces, persons, templates, kThreshold);
        // The raw distances the calibration is measured from.
        std::vector<double> same, other;
        for (int a = 0; a < templates.size(); ++a)
            for (int b = a + 1; b < templates.size(); ++b) {
                if (templates[a].isEmpty() || templates[b].isEmpty())
                    continue;
                const double d = FaceRecognizer::Distance(FaceRecognizer::Load(templates[a]), FaceRecognizer::Load(templates[b]));
                (persons[a] == persons[b] ? same : other).push_back(d);
            }
        if (std::getenv("ORVANTA_FACES_BENCH_DUMP"))
            for (int a = 0; a < templates.size(); ++a)
                for (int b = a + 1; b < templates.size(); ++b)
                    if (!templates[a].isEmpty() && !templates[b].isEmpty())
                        std::printf("%s %s %.4f\n", qPrintable(set[a].name), qPrintable(set[b].name),
                                    FaceRecognizer::Distance(FaceRecognizer::Load(templates[a]), FaceRecognizer::Load(templates[b])));
        for (int a = 0; a < templates.size(); ++a)
            if (templates[a].isEmpty() && std::getenv("ORVANTA_FACES_BENCH_DUMP"))
                std::printf("noface %s\n", qPrintable(set[a].name));
        std::sort(other.begin(), other.end());
        std::sort(same.begin(), same.end());
        const size_t allowed = other.size() / 100;
        state.counters["pictures"] = set.size();
        state.counters["faces_found"] = found;
        state.counters["same_pairs"] = verified.samePairs;
        state.counters["same_verified_pct"] = 100.0 * verified.SameRate();
        state.counters["other_pairs"] = verified.otherPairs;
        state.counters["other_accepted"] = verified.otherAccepted;
        state.counters["other_accepted_pct"] = 100.0 * verified.OtherRate();
        state.counters["search_right_pct"] = 100.0 * SearchAmongTheOthers(*faces, persons, templates, kThreshold).Rate();
        QList<bool> hasFace;
        for (const QByteArray& t : templates)
            hasFace << !t.isEmpty();
        const IdentifyFigures identify = IdentifyFromCollection(*faces, persons, images, QStringList(), hasFace);
        state.counters["identify_right_pct"] = 100.0 * identify.identified.Rate();
        state.counters["strangers_left_pct"] = 100.0 * identify.strangers.Rate();
        QList<int> withFace;
        for (int i = 0; i < templates.size(); ++i)
            if (!templates[i].isEmpty())
                withFace << i;
        const GroupFigures grouped = GroupedWithTheirPerson(*faces, Taken(persons, withFace), Taken(images, withFace));
        state.counters["grouped_right_pct"] = 100.0 * grouped.grouped.Rate();
        state.counters["mixed_groups"] = grouped.mixedGroups;
        if (std::getenv("ORVANTA_FACES_BENCH_DUMP"))
            for (const QList<int>& group : grouped.groups) {
                for (int i : group)
                    std::printf("%s ", qPrintable(set[withFace[i]].name));
                std::printf("\n");
            }
        state.counters["distance_same_mean"] = Mean(same);
        state.counters["distance_other_mean"] = Mean(other);
        state.counters["distance_other_lowest"] = other.empty() ? 0.0 : other.front();
        state.counters["distance_other_1pct"] = other.size() > allowed ? other[allowed] : 0.0;
        state.counters["distance_same_median"] = same.empty() ? 0.0 : same[same.size() / 2];
        state.counters["calibration_same"] = FaceCalibration::kSameDistance;
        state.counters["calibration_even"] = FaceCalibration::kEvenDistance;
    }
}
BENCHMARK_CAPTURE(BM_LabelledSetFigures, job, false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_LabelledSetFigures, margin, true)->Iterations(1)->Unit(benchmark::kSecond);

// The calibration set (tests/data/faces/calibration) on a margin at 30 pixels, as
// CalibrationSetTest measures it: the distances of its same-person and different-person pairs, and
// how many of each lie at or under the distances faces/README.md gives the curve at.
void BM_CalibrationSetCurve(benchmark::State& state)
{
    const FacesPtr faces = FacesAccess::CreateFacesService();
    if (!faces) {
        state.SkipWithError("the face engine's data files are missing");
        return;
    }
    const QList<LabelledFace> set = LabelledSet(QStringLiteral(ORVANTA_SOURCE_DIR "/tests/data/faces/calibration"));
    for (auto _ : state) {
        QStringList persons;
        std::vector<FaceRecognizer::Template> templates;
        for (const LabelledFace& face : set) {
            const QByteArray found = LargestFaceTemplate(faces->detectFaces(WithMargin(face.picture), kSetLimit));
            if (found.isEmpty())
                continue;
            persons << face.person;
            templates.push_back(FaceRecognizer::Load(found));
        }
        std::vector<double> same, other;
        for (std::size_t a = 0; a < templates.size(); ++a)
            for (std::size_t b = a + 1; b < templates.size(); ++b)
                (persons[int(a)] == persons[int(b)] ? same : other).push_back(FaceRecognizer::Distance(templates[a], templates[b]));
        std::sort(same.begin(), same.end());
        std::sort(other.begin(), other.end());
        state.counters["faces"] = double(templates.size());
        state.counters["same_pairs"] = double(same.size());
        state.counters["other_pairs"] = double(other.size());
        state.counters["same_farthest"] = same.empty() ? 0.0 : same.back();
        state.counters["other_nearest"] = other.empty() ? 0.0 : other.front();
        state.counters["other_1pct_point"] = other.size() > other.size() / 100 ? other[other.size() / 100] : 0.0;
        state.counters["other_median"] = other.empty() ? 0.0 : other[other.size() / 2];
        for (const double d : {0.40, 0.44, 0.60, 0.64, 0.66, 0.68, 0.70, 0.74, 0.80}) {
            const auto under = [d](const std::vector<double>& v) { return double(std::upper_bound(v.begin(), v.end(), d) - v.begin()); };
            char name[32];
            std::snprintf(name, sizeof name, "same_at_%.2f", d);
            state.counters[name] = under(same);
            std::snprintf(name, sizeof name, "other_at_%.2f", d);
            state.counters[name] = under(other);
        }
    }
}
BENCHMARK(BM_CalibrationSetCurve)->Iterations(1)->Unit(benchmark::kSecond);

// Picture n: the set's pictures scaled over a grey field, three faces at places and sizes that
// change from picture to picture.
QImage FacesPicture(const QList<LabelledFace>& set, int n)
{
    QImage canvas(1600, 1200, QImage::Format_RGB32);
    canvas.fill(qRgb(96, 100, 104));
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < 3; ++i) {
        const QImage& photo = set[(n * 3 + i * 7) % set.size()].picture;
        const int width = 360 + ((n * 7 + i * 5) % 4) * 60;
        const int x = 40 + i * 520, y = 60 + ((n + i) % 2) * 420;
        painter.drawImage(QRect(x, y, width, width * photo.height() / std::max(1, photo.width())), photo);
    }
    return canvas;
}

int PictureCount()
{
    const char* set = std::getenv("ORVANTA_FACES_BENCH_PICTURES");
    return set ? std::max(2, std::atoi(set)) : 60;
}

void BM_FacesAgainstOpenCVDetector(benchmark::State& state)
{
    const FacesPtr faces = FacesAccess::CreateFacesService();
    if (!faces) {
        state.SkipWithError("the face engine's data files are missing");
        return;
    }
    cv::CascadeClassifier detector(GetFaceEngineService()->DataFile("haarcascades/haarcascade_frontalface_alt2.xml"));
    const QList<LabelledFace> set = LabelledSet(SetFolder());
    std::vector<QImage> pictures;
    for (int n = 0; n < 4; ++n)
        pictures.push_back(FacesPicture(set, n));
    const int count = PictureCount();
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        double detecting = 0, templating = 0, alone = 0;
        std::size_t detectedFaces = 0, templatedFaces = 0, detectorFaces = 0;
        for (int i = 0; i < count; ++i) {
            const QImage& picture = pictures[std::size_t(i) % pictures.size()];
            // Rotating which side goes first, so none always finds the caches warm.
            for (int turn = 0; turn < 3; ++turn) {
                const int side = (turn + i) % 3;
                const auto start = Clock::now();
                if (side == 0) {
                    detectedFaces += std::size_t(faces->detectFaceRects(picture, FaceSizeLimit()).size());
                    detecting += std::chrono::duration<double>(Clock::now() - start).count();
                } else if (side == 1) {
                    templatedFaces += std::size_t(faces->detectFaces(picture, FaceSizeLimit()).size());
                    templating += std::chrono::duration<double>(Clock::now() - start).count();
                } else {
                    // The detector as a program would call it on the same pixels: grey, equalised,
                    // the same smallest face of 50 pixels and the same scale step.
                    const cv::Mat bgra(picture.height(), picture.width(), CV_8UC4, const_cast<uchar*>(picture.constBits()),
                                       std::size_t(picture.bytesPerLine()));
                    cv::Mat grey;
                    cv::cvtColor(bgra, grey, cv::COLOR_BGRA2GRAY);
                    cv::equalizeHist(grey, grey);
                    std::vector<cv::Rect> found;
                    detector.detectMultiScale(grey, found, 1.1, 3, 0, cv::Size(50, 50));
                    detectorFaces += found.size();
                    alone += std::chrono::duration<double>(Clock::now() - start).count();
                }
            }
        }
        state.SetIterationTime(detecting + templating + alone);
        state.counters["pictures"] = count;
        state.counters["detect_pictures_per_s"] = count / detecting;
        state.counters["detect_and_template_pictures_per_s"] = count / templating;
        state.counters["detector_pictures_per_s"] = count / alone;
        state.counters["ms_per_face_template_chip_and_eyes"] =
            templatedFaces ? 1000.0 * std::max(0.0, templating - detecting) / double(templatedFaces) : 0.0;
        state.counters["service_faces"] = double(detectedFaces);
        state.counters["detector_faces"] = double(detectorFaces);
    }
}
BENCHMARK(BM_FacesAgainstOpenCVDetector)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The chips of the set's faces (the largest of each picture) as the capturer cuts them.
std::vector<cv::Mat> SetChips(const QList<LabelledFace>& set)
{
    std::vector<cv::Mat> chips;
    const auto capturer = CreateCapturer();
    capturer->setParameter("min_size", kSetLimit.value);
    for (const LabelledFace& face : set) {
        const QImage rgb = face.picture.convertToFormat(QImage::Format_RGB888);
        std::vector<unsigned char> packed(size_t(rgb.width()) * rgb.height() * 3);
        for (int y = 0; y < rgb.height(); ++y)
            std::copy_n(rgb.constScanLine(y), rgb.width() * 3, packed.data() + size_t(y) * rgb.width() * 3);
        const std::vector<FaceEngineSample> samples = capturer->capture(packed.data(), rgb.width(), rgb.height());
        const auto largest = std::max_element(samples.begin(), samples.end(), [](const auto& a, const auto& b) {
            return a.rect.width() * a.rect.height() < b.rect.width() * b.rect.height();
        });
        if (largest != samples.end() && !largest->chip.empty())
            chips.push_back(largest->chip);
    }
    return chips;
}

void BM_TemplateOwnPassAgainstOpenCVDnn(benchmark::State& state)
{
    std::shared_ptr<const FaceDescriptorNet> net;
    try {
        GetFaceEngineService();
        net = FaceDescriptorNet::Shared(FaceRecognitionModelFolder());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const std::vector<cv::Mat> chips = SetChips(LabelledSet(SetFolder()));
    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    // Both built and warm before the clock runs.
    net->Describe(chips.front(), FaceDescriptorNet::Pass::Own);
    net->Describe(chips.front(), FaceDescriptorNet::Pass::OpenCvDnn);
    const int rounds = std::max(1, PictureCount() / 20);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        // Per pass: the chip's descriptor alone, and the whole template as the engine makes it (the
        // mean of the chip's and its mirror's descriptors, the mirror made inside the clock).
        double own = 0, dnn = 0, ownTemplate = 0, dnnTemplate = 0, largest = 0;
        std::size_t faces = 0;
        for (int round = 0; round < rounds; ++round)
            for (std::size_t i = 0; i < chips.size(); ++i) {
                std::vector<float> values[2];
                for (int turn = 0; turn < 2; ++turn) {
                    const int side = int((turn + i + std::size_t(round)) % 2);
                    const FaceDescriptorNet::Pass pass = side == 0 ? FaceDescriptorNet::Pass::Own : FaceDescriptorNet::Pass::OpenCvDnn;
                    const auto start = Clock::now();
                    values[side] = net->Describe(chips[i], pass);
                    const auto described = Clock::now();
                    cv::Mat mirrored;
                    cv::flip(chips[i], mirrored, 1);
                    const std::vector<float> other = net->Describe(mirrored, pass);
                    std::vector<float> made(values[side].size());
                    for (std::size_t k = 0; k < made.size(); ++k)
                        made[k] = (values[side][k] + other[k]) * 0.5f;
                    benchmark::DoNotOptimize(made.data());
                    const auto end = Clock::now();
                    (side == 0 ? own : dnn) += std::chrono::duration<double>(described - start).count();
                    (side == 0 ? ownTemplate : dnnTemplate) += std::chrono::duration<double>(end - start).count();
                }
                for (std::size_t k = 0; k < values[0].size(); ++k)
                    largest = std::max(largest, double(std::abs(values[0][k] - values[1][k])));
                ++faces;
            }
        state.SetIterationTime(ownTemplate + dnnTemplate);
        state.counters["faces"] = double(faces);
        state.counters["ms_per_face_own_pass"] = 1000.0 * own / double(faces);
        state.counters["ms_per_face_opencv_dnn"] = 1000.0 * dnn / double(faces);
        state.counters["ms_per_template_own_pass"] = 1000.0 * ownTemplate / double(faces);
        state.counters["ms_per_template_opencv_dnn"] = 1000.0 * dnnTemplate / double(faces);
        state.counters["largest_difference"] = largest;
    }
    cv::setNumThreads(threads);
}
BENCHMARK(BM_TemplateOwnPassAgainstOpenCVDnn)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The ways of making a face's template from its chip, on the calibration set (on a margin at 30
// pixels, as CalibrationSetTest) and on the test set (as a job detects it, 50 pixels), the chips cut
// once: the chip's descriptor alone; the mean of the chip's and its mirror's (the engine's); the
// mean over dlib's jittered copies (FaceLandmarks68::Jittered, as dlib's own example averages 100
// for accuracy) with and without the chip and its mirror; a fixed grid of small shifts, scalings
// and turns, each mirrored. For each set and way: the same-person pairs verified and the
// different-person pairs accepted at the calibrated 0.6, the farthest same-person pair, the
// nearest and the median different-person pair; the time per template on one thread, the ways
// taking turns face by face; then both sets with each picture scaled so that its face is 60 pixels
// at most, as in a group photograph (at a 30-pixel limit; ORVANTA_FACES_WAYS_SIDE gives another
// side). ORVANTA_FACES_WAYS names the ways to run
// ("chip,mirror"); ORVANTA_FACES_WAYS_DUMP a folder that takes every pair's distance per set and way
// ("d <picture> <picture> <distance>") and the templates ("t <picture> <values>").
struct TemplateWay {
    const char* name;
    std::function<std::vector<cv::Mat>(const cv::Mat&)> copies;
};

std::vector<cv::Mat> Mirrored(const cv::Mat& chip)
{
    cv::Mat mirrored;
    cv::flip(chip, mirrored, 1);
    return {chip, mirrored};
}

// The chip moved by (dx, dy) pixels, cut closer by scale and turned by angle degrees about its
// centre, its edge pixels repeated where the move uncovers them.
cv::Mat Moved(const cv::Mat& chip, double dx, double dy, double scale, double angle)
{
    cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(float(chip.cols - 1) * 0.5f, float(chip.rows - 1) * 0.5f), angle, scale);
    m.at<double>(0, 2) += dx;
    m.at<double>(1, 2) += dy;
    cv::Mat out;
    cv::warpAffine(chip, out, m, chip.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return out;
}

std::vector<cv::Mat> Grid(const cv::Mat& chip)
{
    std::vector<cv::Mat> out;
    const double step = 0.02 * chip.cols;
    const double moves[][4] = {{0, 0, 1, 0}, {0, 0, 1, 3}, {0, 0, 1, -3}, {step, 0, 1, 0}, {-step, 0, 1, 0}, {0, step, 1, 0}, {0, -step, 1, 0}, {0, 0, 1.03, 0}};
    for (const auto& m : moves)
        for (const cv::Mat& c : Mirrored(Moved(chip, m[0], m[1], m[2], m[3])))
            out.push_back(c);
    return out;
}

std::vector<cv::Mat> WithJitter(const cv::Mat& chip, int copies, bool withMirror)
{
    std::vector<cv::Mat> out = withMirror ? Mirrored(chip) : std::vector<cv::Mat>();
    for (cv::Mat& c : FaceLandmarks68::Jittered(chip, copies))
        out.push_back(std::move(c));
    return out;
}

struct ChipOf {
    QString name, person;
    cv::Mat chip;
};

// The largest face's chip of each picture of the set; with faceSide, each picture first scaled so
// that its face (found at 30 pixels) has that side, as in a group photograph, where it is larger.
std::vector<ChipOf> ChipsOfSet(FaceEngineCapturer& capturer, const QString& folder, bool margin, int minSize, double faceSide = 0)
{
    std::vector<ChipOf> chips;
    for (const LabelledFace& face : LabelledSet(folder)) {
        QImage picture = margin ? WithMargin(face.picture) : face.picture;
        if (faceSide > 0) {
            const GroupFace f = FaceOf(capturer, face.name, picture);
            if (f.side > faceSide)
                picture = picture.scaled(picture.size() * (faceSide / f.side), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        capturer.setParameter("min_size", minSize);
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
        std::vector<unsigned char> packed(size_t(rgb.width()) * rgb.height() * 3);
        for (int y = 0; y < rgb.height(); ++y)
            std::copy_n(rgb.constScanLine(y), rgb.width() * 3, packed.data() + size_t(y) * rgb.width() * 3);
        const std::vector<FaceEngineSample> samples = capturer.capture(packed.data(), rgb.width(), rgb.height());
        const auto largest = std::max_element(samples.begin(), samples.end(), [](const auto& a, const auto& b) {
            return qint64(a.rect.width()) * a.rect.height() < qint64(b.rect.width()) * b.rect.height();
        });
        if (largest != samples.end() && !largest->chip.empty())
            chips.push_back({face.name, face.person, largest->chip.clone()});
    }
    return chips;
}

void BM_TemplateWays(benchmark::State& state)
{
    std::shared_ptr<const FaceDescriptorNet> net;
    std::shared_ptr<FaceEngineCapturer> capturer;
    try {
        GetFaceEngineService();
        net = FaceDescriptorNet::Shared(FaceRecognitionModelFolder());
        capturer = CreateCapturer();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    // Then both sets again with every face at 60 pixels or less (faces of a group photograph), at
    // a 30-pixel limit.
    const QString calibration = QStringLiteral(ORVANTA_SOURCE_DIR "/tests/data/faces/calibration");
    // ORVANTA_FACES_WAYS_SIDE gives another side than 60.
    const double small = std::getenv("ORVANTA_FACES_WAYS_SIDE") ? std::atof(std::getenv("ORVANTA_FACES_WAYS_SIDE")) : 60.0;
    const std::vector<ChipOf> sets[4] = {ChipsOfSet(*capturer, calibration, true, 30), ChipsOfSet(*capturer, TestSetFolder(), false, 50),
                                         ChipsOfSet(*capturer, calibration, true, 30, small),
                                         ChipsOfSet(*capturer, TestSetFolder(), false, 30, small)};
    const char* setNames[4] = {"calibration", "test", "calibration60", "test60"};
    std::vector<TemplateWay> ways = {
        {"chip", [](const cv::Mat& c) { return std::vector<cv::Mat>{c}; }},
        {"mirror", Mirrored},
        {"jitter10", [](const cv::Mat& c) { return WithJitter(c, 10, false); }},
        {"mirror_jitter8", [](const cv::Mat& c) { return WithJitter(c, 8, true); }},
        {"jitter30", [](const cv::Mat& c) { return WithJitter(c, 30, false); }},
        {"jitter100", [](const cv::Mat& c) { return WithJitter(c, 100, false); }},
        {"grid16", Grid},
    };
    // ORVANTA_FACES_WAYS="chip,mirror" (say) runs only the ways it names.
    if (const char* only = std::getenv("ORVANTA_FACES_WAYS")) {
        const QStringList names = QString::fromLatin1(only).split(QLatin1Char(','));
        ways.erase(std::remove_if(ways.begin(), ways.end(), [&](const TemplateWay& w) { return !names.contains(QLatin1String(w.name)); }),
                   ways.end());
    }
    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    if (ways.empty() || sets[0].empty()) {
        state.SkipWithError("no way named, or no face found");
        return;
    }
    net->Describe(sets[0].front().chip);
    const char* dump = std::getenv("ORVANTA_FACES_WAYS_DUMP");
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        std::vector<double> seconds(ways.size(), 0.0);
        std::size_t faces = 0;
        // templates[set][way][face]
        std::vector<std::vector<std::vector<FaceRecognizer::Template>>> templates(4, std::vector<std::vector<FaceRecognizer::Template>>(ways.size()));
        for (int s = 0; s < 4; ++s)
            for (std::size_t i = 0; i < sets[s].size(); ++i, ++faces)
                for (std::size_t turn = 0; turn < ways.size(); ++turn) {
                    const std::size_t w = (turn + faces) % ways.size();
                    const auto start = Clock::now();
                    FaceRecognizer::Template made(FaceDescriptorNet::kValues, 0.0f);
                    const std::vector<cv::Mat> copies = ways[w].copies(sets[s][i].chip);
                    for (const cv::Mat& c : copies) {
                        const std::vector<float> d = net->Describe(c);
                        for (std::size_t k = 0; k < made.size(); ++k)
                            made[k] += d[k];
                    }
                    for (float& v : made)
                        v /= float(copies.size());
                    seconds[w] += std::chrono::duration<double>(Clock::now() - start).count();
                    templates[s][w].push_back(std::move(made));
                }
        state.SetIterationTime(std::accumulate(seconds.begin(), seconds.end(), 0.0));
        for (std::size_t w = 0; w < ways.size(); ++w) {
            state.counters[std::string(ways[w].name) + "_ms"] = 1000.0 * seconds[w] / double(faces);
            for (int s = 0; s < 4; ++s) {
                std::vector<double> same, other;
                FILE* out = nullptr;
                if (dump)
                    out = std::fopen((std::string(dump) + "/" + setNames[s] + "_" + ways[w].name + ".txt").c_str(), "w");
                const std::vector<FaceRecognizer::Template>& t = templates[s][w];
                for (std::size_t a = 0; a < t.size(); ++a)
                    for (std::size_t b = a + 1; b < t.size(); ++b) {
                        const double d = FaceRecognizer::Distance(t[a], t[b]);
                        (sets[s][a].person == sets[s][b].person ? same : other).push_back(d);
                        if (out)
                            std::fprintf(out, "d %s %s %.4f\n", qPrintable(sets[s][a].name), qPrintable(sets[s][b].name), d);
                    }
                if (out) {
                    for (std::size_t a = 0; a < t.size(); ++a) {
                        std::fprintf(out, "t %s", qPrintable(sets[s][a].name));
                        for (float v : t[a])
                            std::fprintf(out, " %.6f", double(v));
                        std::fprintf(out, "\n");
                    }
                    std::fclose(out);
                }
                std::sort(same.begin(), same.end());
                std::sort(other.begin(), other.end());
                const auto under = [](const std::vector<double>& v, double d) { return int(std::upper_bound(v.begin(), v.end(), d) - v.begin()); };
                std::printf("%-11s %-15s faces %2zu same %d/%zu at 0.6, farthest %.3f, mean %.3f; different %d/%zu at 0.6, nearest %.3f %.3f %.3f, median %.3f, 1%% point %.3f\n",
                            setNames[s], ways[w].name, t.size(), under(same, FaceCalibration::kSameDistance), same.size(),
                            same.empty() ? 0.0 : same.back(), Mean(same), under(other, FaceCalibration::kSameDistance), other.size(),
                            other.size() > 2 ? other[0] : 0.0, other.size() > 2 ? other[1] : 0.0, other.size() > 2 ? other[2] : 0.0,
                            other.empty() ? 0.0 : other[other.size() / 2], other.empty() ? 0.0 : other[other.size() / 100]);
            }
        }
        state.counters["faces"] = double(faces);
    }
    cv::setNumThreads(threads);
}
BENCHMARK(BM_TemplateWays)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The faces the capturer finds on pictures named by ORVANTA_FACES_PICTURES (paths split by colons),
// as a job detects them at 50 pixels and at 30: each face's box, side and roll, and the distance of
// every two faces of one picture (different people, as in a group photograph). Skipped without it.
void BM_FacesOnPictures(benchmark::State& state)
{
    const char* list = std::getenv("ORVANTA_FACES_PICTURES");
    if (!list) {
        state.SkipWithError("ORVANTA_FACES_PICTURES names no pictures");
        return;
    }
    std::shared_ptr<FaceEngineCapturer> capturer;
    std::shared_ptr<const FaceDescriptorNet> net;
    try {
        GetFaceEngineService();
        capturer = CreateCapturer();
        net = FaceDescriptorNet::Shared(FaceRecognitionModelFolder());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        int faces = 0;
        for (const QString& path : QString::fromLocal8Bit(list).split(QLatin1Char(':'), Qt::SkipEmptyParts))
            for (const int limit : {50, 30}) {
                capturer->setParameter("min_size", limit);
                const QImage picture(path);
                const std::vector<FaceEngineSample> found = CaptureFaces(*capturer, picture);
                std::printf("%s (%d x %d) at %d pixels: %zu faces\n", qPrintable(path), picture.width(), picture.height(), limit, found.size());
                std::vector<FaceRecognizer::Template> templates;
                for (const FaceEngineSample& f : found) {
                    std::printf("  box %d,%d %d x %d roll %.0f\n", f.rect.x(), f.rect.y(), f.rect.width(), f.rect.height(), f.roll);
                    if (f.chip.empty())
                        continue;
                    FaceRecognizer::Template t = net->Describe(f.chip);
                    cv::Mat mirrored;
                    cv::flip(f.chip, mirrored, 1);
                    const std::vector<float> other = net->Describe(mirrored);
                    for (std::size_t k = 0; k < t.size(); ++k)
                        t[k] = (t[k] + other[k]) * 0.5f;
                    templates.push_back(std::move(t));
                }
                for (std::size_t a = 0; a < templates.size(); ++a)
                    for (std::size_t b = a + 1; b < templates.size(); ++b)
                        std::printf("  faces %zu and %zu: %.3f\n", a, b, FaceRecognizer::Distance(templates[a], templates[b]));
                faces += int(found.size());
            }
        state.counters["faces"] = faces;
    }
}
BENCHMARK(BM_FacesOnPictures)->Iterations(1)->Unit(benchmark::kSecond);

// The learnt detector on each picture upright (the package's own use: its network once, at 512 x
// 512), against the face cascade as a program would call it on the same pixels (grey, equalised,
// faces of 50 pixels and up, scale step 1.1), and the engine's whole capture with the learnt
// detector (upright and turned by 15, 30 and 45 degrees each way, the guard and the landmark fit)
// and with the cascade and its turned passes instead: one thread, the sides taking turns going first.
void BM_LearntDetectorAgainstCascade(benchmark::State& state)
{
    std::shared_ptr<const FaceDetectorNet> net;
    std::shared_ptr<FaceEngineCapturer> capturer;
    try {
        capturer = CreateCapturer();
        net = FaceDetectorNet::Shared(FaceDetectionModelFolder());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    capturer->setParameter("min_size", 50);
    // The same capture with the cascade and its turned passes in place of the learnt detector.
    const std::shared_ptr<FaceEngineCapturer> cascadeCapturer = CreateCapturer();
    cascadeCapturer->setParameter("min_size", 50);
    cascadeCapturer->setParameter("learnt_detector", 0);
    cv::CascadeClassifier cascade(GetFaceEngineService()->DataFile("haarcascades/haarcascade_frontalface_alt2.xml"));
    std::vector<cv::Mat> pictures;
    for (const char* folder : {"/tests/data/faces/calibration", "/tests/data/faces/test"})
        for (const LabelledFace& face : LabelledSet(QStringLiteral(ORVANTA_SOURCE_DIR) + QLatin1String(folder))) {
            const QImage rgb = face.picture.convertToFormat(QImage::Format_RGB888);
            cv::Mat picture(rgb.height(), rgb.width(), CV_8UC3);
            for (int y = 0; y < rgb.height(); ++y)
                std::copy_n(rgb.constScanLine(y), rgb.width() * 3, picture.ptr<unsigned char>(y));
            pictures.push_back(picture);
        }
    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    net->Detect(pictures.front(), 0.5);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        double learnt = 0, plain = 0, capture = 0, cascadeCapture = 0;
        std::size_t learntFaces = 0, cascadeFaces = 0, capturedFaces = 0, cascadeCapturedFaces = 0;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const cv::Mat& picture = pictures[i];
            for (int turn = 0; turn < 4; ++turn) {
                const int side = int((std::size_t(turn) + i) % 4);
                const auto start = Clock::now();
                if (side == 0) {
                    learntFaces += net->Detect(picture, 0.5).size();
                    learnt += std::chrono::duration<double>(Clock::now() - start).count();
                } else if (side == 1) {
                    cv::Mat grey;
                    cv::cvtColor(picture, grey, cv::COLOR_RGB2GRAY);
                    cv::equalizeHist(grey, grey);
                    std::vector<cv::Rect> found;
                    cascade.detectMultiScale(grey, found, 1.1, 3, 0, cv::Size(50, 50));
                    cascadeFaces += found.size();
                    plain += std::chrono::duration<double>(Clock::now() - start).count();
                } else if (side == 2) {
                    capturedFaces += capturer->capture(picture.data, picture.cols, picture.rows).size();
                    capture += std::chrono::duration<double>(Clock::now() - start).count();
                } else {
                    cascadeCapturedFaces += cascadeCapturer->capture(picture.data, picture.cols, picture.rows).size();
                    cascadeCapture += std::chrono::duration<double>(Clock::now() - start).count();
                }
            }
        }
        const double n = double(pictures.size());
        state.SetIterationTime(learnt + plain + capture + cascadeCapture);
        state.counters["pictures"] = n;
        state.counters["ms_per_picture_learnt_detector"] = 1000.0 * learnt / n;
        state.counters["ms_per_picture_cascade"] = 1000.0 * plain / n;
        state.counters["ms_per_picture_capture"] = 1000.0 * capture / n;
        state.counters["learnt_detector_faces"] = double(learntFaces);
        state.counters["cascade_faces"] = double(cascadeFaces);
        state.counters["captured_faces"] = double(capturedFaces);
        state.counters["ms_per_picture_cascade_capture"] = 1000.0 * cascadeCapture / n;
        state.counters["cascade_captured_faces"] = double(cascadeCapturedFaces);
    }
    cv::setNumThreads(threads);
}
BENCHMARK(BM_LearntDetectorAgainstCascade)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// One capturer a way of a setting (way m sets it to m), all at one size limit; false, with the
// bench skipped, when the service cannot be made.
template <std::size_t N>
bool CapturersOfEachWay(std::shared_ptr<FaceEngineCapturer> (&capturers)[N], benchmark::State& state, int minSize,
                        const char* setting)
{
    try {
        for (auto& c : capturers)
            c = CreateCapturer();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return false;
    }
    for (std::size_t m = 0; m < N; ++m) {
        capturers[m]->setParameter("min_size", minSize);
        capturers[m]->setParameter(setting, int(m));
    }
    return true;
}

// The learnt detector's ways to the small faces of a large picture (capturer setting "small_faces":
// 0 none, 1 tiles for the upright pass, 2 the cascade's upright pass added, 3 both), all with the
// turned passes and the guard, at 50 pixels, one thread, the four taking turns going first: on the
// 64 labelled photographs (faces found), on three 4,000 x 3,000 group pictures of 30 of their faces
// each at 60 to 250 pixels (faces found at their place, other boxes) and on the 12 photographs
// with marks (faces kept at 50 and at 30 pixels); part/0, /1 and /2 those three, to run apart;
// part/3 twenty of the faces at 50 to 80 pixels on group pictures of 1,600 x 1,200, 2,400 x 1,800
// and 3,200 x 2,400.
void BM_SmallFacesInGroupPictures(benchmark::State& state)
{
    std::shared_ptr<FaceEngineCapturer> capturers[4];
    if (!CapturersOfEachWay(capturers, state, 50, "small_faces"))
        return;
    std::vector<QImage> labelled;
    std::vector<std::pair<QImage, GroupFace>> sources;
    capturers[0]->setParameter("small_faces", 0);
    for (const char* folder : {"/tests/data/faces/calibration", "/tests/data/faces/test"})
        for (const LabelledFace& face : LabelledSet(QStringLiteral(ORVANTA_SOURCE_DIR) + QLatin1String(folder))) {
            labelled.push_back(face.picture);
            const GroupFace f = FaceOf(*capturers[0], face.name, face.picture);
            if (f.side > 0)
                sources.push_back({face.picture, f});
        }
    std::vector<GroupPicture> groups;
    const int part = int(state.range(0));
    if (part == 3) {
        // Twenty people on photographs of a group's common sizes, faces of 50 to 80 pixels.
        const QSize sizes[] = {QSize(1600, 1200), QSize(2400, 1800), QSize(3200, 2400)};
        for (int g = 0; g < 3; ++g)
            groups.push_back(MakeGroupPicture(sources, 5 + g * 20, SpreadSides(20, 50, 80, 7 + 2 * g), 5, 4, sizes[g]));
    } else {
        for (int g = 0; g < 3; ++g)
            groups.push_back(MakeGroupPicture(sources, g * 20, SpreadSides(30, 60, 250, 7 + 4 * g)));
    }
    std::vector<QImage> guard;
    for (const QString& file : QDir(QStringLiteral(ORVANTA_SOURCE_DIR "/tests/data/faces/guard")).entryList({QStringLiteral("*.jpg")}))
        guard.push_back(QImage(QStringLiteral(ORVANTA_SOURCE_DIR "/tests/data/faces/guard/") + file));
    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        double labelledTime[4] = {}, groupTime[4] = {}, guardTime[4] = {};
        int labelledFound[4] = {}, groupFound[4] = {}, groupOthers[4] = {}, guard50[4] = {}, guard30[4] = {};
        for (std::size_t i = 0; part == 0 && i < labelled.size(); ++i)
            for (int turn = 0; turn < 4; ++turn) {
                const int m = int((i + std::size_t(turn)) % 4);
                const auto start = Clock::now();
                labelledFound[m] += !CaptureFaces(*capturers[m], labelled[i]).empty();
                labelledTime[m] += std::chrono::duration<double>(Clock::now() - start).count();
            }
        for (std::size_t i = 0; (part == 1 || part == 3) && i < groups.size(); ++i)
            for (int turn = 0; turn < 4; ++turn) {
                const int m = int((i + std::size_t(turn)) % 4);
                const auto start = Clock::now();
                const std::vector<FaceEngineSample> found = CaptureFaces(*capturers[m], groups[i].picture);
                const GroupCount count = CountGroupFaces(found, groups[i].faces);
                groupTime[m] += std::chrono::duration<double>(Clock::now() - start).count();
                if (std::getenv("ORVANTA_FACES_BENCH_DUMP"))
                    for (const GroupFace& f : groups[i].faces)
                        if (std::none_of(found.begin(), found.end(), [&](const FaceEngineSample& s) { return FoundAt(s.rect, f); }))
                            std::printf("way %d picture %zu missed %s (%.0f pixels at %.0f, %.0f)\n", m, i, qPrintable(f.name), f.side,
                                        f.centre.x(), f.centre.y());
                groupFound[m] += count.found;
                groupOthers[m] += count.others;
            }
        for (std::size_t i = 0; part == 2 && i < guard.size(); ++i)
            for (int turn = 0; turn < 4; ++turn) {
                const int m = int((i + std::size_t(turn)) % 4);
                const auto start = Clock::now();
                guard50[m] += int(CaptureFaces(*capturers[m], guard[i]).size());
                guardTime[m] += std::chrono::duration<double>(Clock::now() - start).count();
                capturers[m]->setParameter("min_size", 30);
                guard30[m] += int(CaptureFaces(*capturers[m], guard[i]).size());
                capturers[m]->setParameter("min_size", 50);
            }
        double all = 0;
        for (int m = 0; m < 4; ++m) {
            all += labelledTime[m] + groupTime[m] + guardTime[m];
            const std::string k = "m" + std::to_string(m) + "_";
            state.counters[k + "labelled_found"] = labelledFound[m];
            state.counters[k + "labelled_ms"] = 1000.0 * labelledTime[m] / double(labelled.size());
            state.counters[k + "group_found"] = groupFound[m];
            state.counters[k + "group_others"] = groupOthers[m];
            state.counters[k + "group_ms"] = 1000.0 * groupTime[m] / double(groups.size());
            state.counters[k + "guard_faces50"] = guard50[m];
            state.counters[k + "guard_faces30"] = guard30[m];
            state.counters[k + "guard_ms50"] = 1000.0 * guardTime[m] / double(guard.size());
        }
        state.counters["group_faces"] = double(groups.size() * (part == 3 ? 20 : 30));
        state.SetIterationTime(all);
    }
    cv::setNumThreads(threads);
}
BENCHMARK(BM_SmallFacesInGroupPictures)->ArgName("part")->DenseRange(0, 3)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The learnt detector's framed look at a picture whose upright pass finds no face ("tight_faces" 1,
// the default, against 0), at 30 pixels, one thread, the two taking turns going first: the 64
// labelled photographs as they are (faces found, time a picture: the look runs only where the
// upright pass finds nothing), then each calibration photograph cut to 0.8, 0.9, 1.0 and 1.15 of
// its face's square box about its centre (faces of 90 pixels or more; faces found at their place,
// time a cut picture).
void BM_TightPictures(benchmark::State& state)
{
    std::shared_ptr<FaceEngineCapturer> capturers[2];
    if (!CapturersOfEachWay(capturers, state, 30, "tight_faces"))
        return;
    const double cuts[] = {0.8, 0.9, 1.0, 1.15};
    std::vector<QImage> labelled;
    std::vector<std::pair<QImage, GroupFace>> tight[4];
    for (const char* folder : {"/tests/data/faces/calibration", "/tests/data/faces/test"})
        for (const LabelledFace& face : LabelledSet(QStringLiteral(ORVANTA_SOURCE_DIR) + QLatin1String(folder))) {
            labelled.push_back(face.picture);
            if (std::strcmp(folder, "/tests/data/faces/calibration") != 0)
                continue;
            const GroupFace f = FaceOf(*capturers[1], face.name, face.picture);
            if (f.side < 90)
                continue;
            for (int c = 0; c < 4; ++c) {
                const int side = int(f.side * cuts[c]);
                const QRect cut = QRect(int(f.centre.x()) - side / 2, int(f.centre.y()) - side / 2, side, side) & face.picture.rect();
                tight[c].push_back({face.picture.copy(cut), GroupFace{face.name, f.centre - QPointF(cut.topLeft()), f.side}});
            }
        }
    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        double labelledTime[2] = {}, tightTime[2] = {};
        int labelledFound[2] = {}, tightFound[2][4] = {};
        for (std::size_t i = 0; i < labelled.size(); ++i)
            for (int turn = 0; turn < 2; ++turn) {
                const int m = int((i + std::size_t(turn)) % 2);
                const auto start = Clock::now();
                labelledFound[m] += !CaptureFaces(*capturers[m], labelled[i]).empty();
                labelledTime[m] += std::chrono::duration<double>(Clock::now() - start).count();
            }
        for (int c = 0; c < 4; ++c)
            for (std::size_t i = 0; i < tight[c].size(); ++i)
                for (int turn = 0; turn < 2; ++turn) {
                    const int m = int((i + std::size_t(turn)) % 2);
                    const auto start = Clock::now();
                    const std::vector<FaceEngineSample> found = CaptureFaces(*capturers[m], tight[c][i].first);
                    tightTime[m] += std::chrono::duration<double>(Clock::now() - start).count();
                    const GroupFace& face = tight[c][i].second;
                    tightFound[m][c] += std::any_of(found.begin(), found.end(), [&](const FaceEngineSample& s) {
                        const QPointF d = QRectF(s.rect).center() - face.centre;
                        return std::hypot(d.x(), d.y()) < 0.35 * face.side * cuts[c];
                    });
                }
        state.SetIterationTime(labelledTime[0] + labelledTime[1] + tightTime[0] + tightTime[1]);
        state.counters["cut_pictures_each"] = double(tight[0].size());
        for (int m = 0; m < 2; ++m) {
            const std::string k = m ? "framed_" : "plain_";
            state.counters[k + "labelled_found"] = labelledFound[m];
            state.counters[k + "labelled_ms"] = 1000.0 * labelledTime[m] / double(labelled.size());
            state.counters[k + "cut_ms"] = 1000.0 * tightTime[m] / double(4 * tight[0].size());
            for (int c = 0; c < 4; ++c)
                state.counters[k + "found_at_" + std::to_string(int(std::lround(cuts[c] * 100)))] = tightFound[m][c];
        }
    }
    cv::setNumThreads(threads);
}
BENCHMARK(BM_TightPictures)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
