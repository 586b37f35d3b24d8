// The 68-point landmark model and the false-face guard on real photographs (tests/data/faces/ORIGIN):
// every record point of a frontal face placed, in the face's own order, with a finite head top and
// head box; the eye centres the alignment takes; the faces found at the 30- and 50-pixel limits
// with the guard; fits, chips and jittered copies on several threads at once the same as on one; and
// a landmark model file that is missing or no model naming its package.
#include "faces/faceagreement.h"
#include "faces/facedescriptornet.h"
#include "faces/faceengine.h"
#include "faces/facelandmarks68.h"
#include "faces/facesaccess.h"
#include "tests/support/testenv.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace {

QImage LandmarkPhoto(const char* name)
{
    QImage image(testenv::DataPath(QStringLiteral("faces/") + QLatin1String(name)));
    EXPECT_FALSE(image.isNull()) << name;
    return image;
}

// The photograph as the engine's packed RGB bytes.
std::vector<unsigned char> LandmarkPackedRgb(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::vector<unsigned char> bytes(size_t(rgb.width()) * size_t(rgb.height()) * 3);
    for (int y = 0; y < rgb.height(); ++y)
        std::copy_n(rgb.constScanLine(y), size_t(rgb.width()) * 3, bytes.begin() + std::ptrdiff_t(y) * rgb.width() * 3);
    return bytes;
}

// The grey picture the engine makes of the photograph.
cv::Mat LandmarkGrey(const QImage& image)
{
    std::vector<unsigned char> rgb = LandmarkPackedRgb(image);
    cv::Mat grey;
    cv::cvtColor(cv::Mat(image.height(), image.width(), CV_8UC3, rgb.data()), grey, cv::COLOR_RGB2GRAY);
    return grey;
}

bool IsFinitePoint(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// Where the faces of the photographs are (pixels), looked up by eye.
struct FrontalPhoto {
    const char* name;
    QRect head;
};
const FrontalPhoto kFrontalPhotos[] = {{"astronaut.jpg", QRect(160, 45, 135, 145)},
                          {"basketball1.jpg", QRect(55, 75, 75, 75)},
                          {"basketball2.jpg", QRect(55, 75, 75, 75)},
                          {"messi5.jpg", QRect(212, 80, 70, 70)}};

class FaceLandmarksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_faces = FacesAccess::CreateFacesService();
        ASSERT_TRUE(m_faces) << "the engine's data files (opencv-data, libdlib-data) are installed";
    }
    FacesPtr m_faces;
};

TEST_F(FaceLandmarksTest, EveryPointOfAFrontalFaceIsPlacedInTheFacesOwnOrder)
{
    for (const FrontalPhoto& photo : kFrontalPhotos) {
        SCOPED_TRACE(photo.name);
        const QImage image = LandmarkPhoto(photo.name);
        const QList<ImageFace> faces = m_faces->detectFaces(image, FaceSizeLimit{0, 30});
        ASSERT_EQ(faces.size(), 1);
        const ImageFace& face = faces[0];
        const FaceLandmarks& l = face.landmarks;
        for (int k = 0; k < FaceLandmarks::PointCount; ++k) {
            SCOPED_TRACE(k);
            ASSERT_TRUE(IsFinitePoint(l.Point(k)));
            EXPECT_DOUBLE_EQ(l.Point(k).x(), std::round(l.Point(k).x() * 10000) / 10000);
            EXPECT_DOUBLE_EQ(l.Point(k).y(), std::round(l.Point(k).y() * 10000) / 10000);
        }
        const auto x = [&](int k) { return l.Point(k).x(); };
        const auto y = [&](int k) { return l.Point(k).y(); };
        // Left to right across the face: outline, left eye, nose, right eye, outline; each pair of
        // ends from left to right.
        EXPECT_LT(x(12), x(0));
        EXPECT_LT(x(0), x(14));
        EXPECT_LT(x(14), x(3));
        EXPECT_LT(x(3), x(13));
        for (const auto& ends : {std::pair<int, int>{1, 2}, {4, 5}, {7, 8}, {10, 11}, {15, 16}, {18, 19}})
            EXPECT_LT(x(ends.first), x(ends.second)) << ends.first;
        // Top to bottom: eyebrows, eyes, nose tip, mouth, chin.
        EXPECT_LT(y(6), y(0));
        EXPECT_LT(y(9), y(3));
        EXPECT_LT(std::max(y(0), y(3)), y(14));
        EXPECT_LT(y(14), y(17));
        EXPECT_LT(y(17), y(20));
        // The eyes lie on the face, in its upper half.
        for (int eye : {0, 3}) {
            const QPointF at((face.captureX + x(eye)) * image.width(), (face.captureY + y(eye)) * image.height());
            EXPECT_TRUE(photo.head.contains(at.toPoint())) << eye << ": " << at.x() << "," << at.y();
            EXPECT_LT(at.y(), photo.head.center().y());
        }

        // The head top lies above the eyes; the head box holds the eyes and the chin.
        const QPointF top = l.ProjectFromC(face.pitch);
        ASSERT_TRUE(IsFinitePoint(top));
        EXPECT_LT(top.y(), l.MidpointLeRe().y());
        const ImageFace::Box box = face.EstimateBox();
        for (double v : {box.x, box.y, box.width, box.height})
            ASSERT_TRUE(std::isfinite(v));
        EXPECT_GT(box.width, x(13) - x(12));
        EXPECT_LT(box.y - box.height / 2, face.captureY + y(0));
        EXPECT_GT(box.y + box.height / 2, face.captureY + y(20));
        EXPECT_GT(box.x - box.width / 2, face.captureX + x(12) - box.width);
        EXPECT_LT(box.x - box.width / 2, face.captureX + x(12));
        EXPECT_GT(box.x + box.width / 2, face.captureX + x(13));
    }
}

// The workers of the all-cores detection fit, cut chips and make their second face detectors side by
// side, and the descriptor's own pass may run beside them: each gets what one thread alone gets
// (dlib's matrix products and decompositions and the own pass go to one single-threaded BLAS, whose
// work buffers two callers at once could share).
TEST_F(FaceLandmarksTest, FitsChipsAndCopiesOnSeveralThreadsAtOnceAreThoseOfOneThread)
{
    const auto model = FaceLandmarks68::Shared(FaceLandmarksModelFile());
    const auto descriptor = FaceDescriptorNet::Shared(FaceRecognitionModelFolder());
    struct Face {
        cv::Mat grey, rgb;
        QRect box;
        FaceLandmarks68::Points points;
        cv::Mat chip;
        std::vector<cv::Mat> copies;
        std::vector<float> described;
        QRect confirmed;
        double agreement = 0;
    };
    FaceAgreement agreement;
    std::vector<Face> faces;
    for (const FrontalPhoto& photo : kFrontalPhotos) {
        const QImage image = LandmarkPhoto(photo.name);
        std::vector<unsigned char> packed = LandmarkPackedRgb(image);
        Face face;
        face.rgb = cv::Mat(image.height(), image.width(), CV_8UC3, packed.data()).clone();
        face.grey = LandmarkGrey(image);
        face.box = photo.head;
        face.points = model->Fit(face.grey, face.box);
        face.chip = FaceLandmarks68::Chip(face.rgb, face.points);
        face.copies = FaceLandmarks68::Jittered(face.chip, 2);
        face.described = descriptor->Describe(face.chip, FaceDescriptorNet::Pass::Own);
        face.confirmed = agreement.Confirm(face.grey, face.box, &face.agreement);
        faces.push_back(std::move(face));
    }
    constexpr int kThreads = 6, kRounds = 25;
    std::atomic<int> fits{0}, wrongFits{0}, wrongChips{0}, wrongCopies{0}, wrongDescriptors{0}, wrongAgreements{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round)
                for (size_t i = 0; i < faces.size(); ++i) {
                    const Face& face = faces[(i + size_t(t)) % faces.size()];
                    // One thread describes with the own pass while the others fit and cut.
                    if (t == 0) {
                        wrongDescriptors += descriptor->Describe(face.chip, FaceDescriptorNet::Pass::Own) != face.described;
                        continue;
                    }
                    // Now and then a second face detector made afresh on this thread (its reading
                    // decomposes its filters through the same BLAS).
                    if (round % 8 == 0 && i == 0) {
                        FaceAgreement fresh;
                        for (const Face& other : faces) {
                            double score = 0;
                            wrongAgreements += fresh.Confirm(other.grey, other.box, &score) != other.confirmed || score != other.agreement;
                        }
                    }
                    ++fits;
                    wrongFits += model->Fit(face.grey, face.box) != face.points;
                    wrongChips += cv::norm(FaceLandmarks68::Chip(face.rgb, face.points), face.chip, cv::NORM_INF) != 0.0;
                    const std::vector<cv::Mat> copies = FaceLandmarks68::Jittered(face.chip, 2);
                    for (size_t k = 0; k < copies.size(); ++k)
                        wrongCopies += cv::norm(copies[k], face.copies[k], cv::NORM_INF) != 0.0;
                }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(fits.load(), (kThreads - 1) * kRounds * int(faces.size()));
    EXPECT_EQ(wrongFits.load(), 0);
    EXPECT_EQ(wrongChips.load(), 0);
    EXPECT_EQ(wrongCopies.load(), 0);
    EXPECT_EQ(wrongDescriptors.load(), 0);
    EXPECT_EQ(wrongAgreements.load(), 0);
}

TEST_F(FaceLandmarksTest, TheEyeCentresForTheAlignmentAreTheRecordsEyePoints)
{
    const std::shared_ptr<FaceEngineCapturer> capturer = CreateCapturer();
    ASSERT_TRUE(capturer);
    capturer->setParameter("min_size", 30);
    for (const FrontalPhoto& photo : kFrontalPhotos) {
        SCOPED_TRACE(photo.name);
        const QImage image = LandmarkPhoto(photo.name);
        const std::vector<unsigned char> rgb = LandmarkPackedRgb(image);
        const std::vector<FaceEngineSample> samples = capturer->capture(rgb.data(), image.width(), image.height());
        ASSERT_EQ(samples.size(), size_t(1));
        QPointF left, right;
        ASSERT_TRUE(FaceEyeCentres(samples[0], left, right));
        EXPECT_EQ(left, samples[0].points[0]);
        EXPECT_EQ(right, samples[0].points[3]);
        EXPECT_TRUE(photo.head.contains(left.toPoint()));
        EXPECT_TRUE(photo.head.contains(right.toPoint()));
        // Apart by about a third of the face box, and nearly level on these upright faces.
        const double apart = right.x() - left.x();
        EXPECT_GT(apart, samples[0].rect.width() * 0.25);
        EXPECT_LT(apart, samples[0].rect.width() * 0.6);
        EXPECT_LT(std::abs(right.y() - left.y()), apart * 0.3);
        EXPECT_NEAR(samples[0].roll, std::atan2(right.y() - left.y(), apart) * 180 / M_PI, 1e-9);
    }
    // An eye the engine did not place gives no centres and leaves the caller's points alone.
    FaceEngineSample unknown;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    unknown.points.fill(QPointF(nan, nan));
    unknown.points[0] = QPointF(10, 10);
    QPointF left(1, 2), right(3, 4);
    EXPECT_FALSE(FaceEyeCentres(unknown, left, right));
    EXPECT_EQ(left, QPointF(1, 2));
    EXPECT_EQ(right, QPointF(3, 4));
}

TEST_F(FaceLandmarksTest, TheGuardRefusesTheShoulderAndKeepsEveryTrueFace)
{
    // The true faces of the photographs: messi5's and the basketball players' are 41 to 43 pixels
    // wide, below the documents' 50-pixel limit (mode 2), where messi5's only cascade box is a
    // shoulder with the crowd behind it.
    struct Case {
        const char* photo;
        FaceSizeLimit limit;
        int faces;
    };
    const Case cases[] = {{"astronaut.jpg", FaceSizeLimit(), 1},     {"astronaut.jpg", {0, 30}, 1}, {"basketball1.jpg", {0, 30}, 1},
                          {"basketball2.jpg", {0, 30}, 1},            {"messi5.jpg", {0, 30}, 1},    {"messi5.jpg", FaceSizeLimit(), 0},
                          {"basketball1.jpg", FaceSizeLimit(), 0},    {"coffee.jpg", {0, 20}, 0},    {"coffee.jpg", FaceSizeLimit(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.photo) + " at " + std::to_string(c.limit.MinimumPixels(1000)));
        const QImage image = LandmarkPhoto(c.photo);
        EXPECT_EQ(m_faces->detectFaceRects(image, c.limit).size(), c.faces);
        EXPECT_EQ(m_faces->detectFaces(image, c.limit).size(), c.faces);
    }

    // Before the guard: the face cascade alone, as the engine runs it at 50 pixels, finds the box
    // on messi5's shoulder; the second detector sees no face there, and confirms the astronaut's.
    cv::CascadeClassifier cascade(GetFaceEngineService()->DataFile("haarcascades/haarcascade_frontalface_alt2.xml"));
    ASSERT_FALSE(cascade.empty());
    const cv::Mat messi = LandmarkGrey(LandmarkPhoto("messi5.jpg"));
    cv::Mat equalised;
    cv::equalizeHist(messi, equalised);
    std::vector<cv::Rect> found;
    std::vector<int> neighbours;
    cascade.detectMultiScale(equalised, found, neighbours, 1.1, 3, 0, cv::Size(50, 50));
    int strong = 0;
    cv::Rect shoulder;
    for (size_t i = 0; i < found.size(); ++i)
        if (neighbours[i] >= 9) {
            ++strong;
            shoulder = found[i];
        }
    ASSERT_EQ(strong, 1) << "the false face the guard is for";
    EXPECT_GT(shoulder.x, 230) << "right of the face (212 to 282), over the shoulder";
    FaceAgreement agreement;
    EXPECT_TRUE(agreement.Confirm(messi, QRect(shoulder.x, shoulder.y, shoulder.width, shoulder.height)).isNull());
    const QRect confirmed = agreement.Confirm(LandmarkGrey(LandmarkPhoto("astronaut.jpg")), QRect(178, 69, 92, 92));
    ASSERT_FALSE(confirmed.isNull());
    EXPECT_TRUE(QRect(160, 45, 135, 145).contains(confirmed.center()));
    EXPECT_TRUE(agreement.Confirm(messi, QRect()).isNull());
    EXPECT_THROW(agreement.Confirm(cv::Mat(), QRect(0, 0, 10, 10)), std::invalid_argument);
}

// A capturer of a test's own making, with no cascades, model or second detector.
class BareCapturer final : public FaceEngineCapturer {
public:
    BareCapturer() = default;
};

TEST(FaceLandmarksModel, ACapturerWithoutTheModelRefusesToCaptureInsteadOfGuessing)
{
    BareCapturer bare;
    const std::vector<unsigned char> rgb(30 * 20 * 3, 128);
    EXPECT_THROW(bare.capture(rgb.data(), 30, 20), std::logic_error);
}

TEST(FaceLandmarksModel, AMissingOrForeignModelFileNamesThePackage)
{
    const QByteArray before = qgetenv("ORVANTA_FACE_LANDMARKS");
    const QString folder = testenv::NewFolder(QStringLiteral("landmark-models"));
    QFile model(FaceLandmarksModelFile());
    ASSERT_TRUE(model.open(QIODevice::ReadOnly)) << "libdlib-data is installed";
    const QByteArray start = model.read(4096);
    struct Case {
        const char* name;
        bool write;
        QByteArray bytes;
    };
    const Case cases[] = {{"missing", false, QByteArray()},
                          {"empty", true, QByteArray()},
                          {"text", true, QByteArray("shape_predictor_68_face_landmarks\n")},
                          {"cut short", true, start}};
    const char expected[] =
        "Failed to create face detector/recognizer service. You may need to install the package libdlib-data.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + QLatin1Char('/') + QLatin1String(c.name) + QStringLiteral(".dat");
        if (c.write) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        EXPECT_THROW(FaceLandmarks68 direct(path), std::runtime_error);
        qputenv("ORVANTA_FACE_LANDMARKS", path.toLocal8Bit());
        StopFaceEngineService();
        for (int i = 0; i < 2; ++i) {
            try {
                CreateCapturer();
                ADD_FAILURE() << "a capturer without its landmark model";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), expected);
            }
        }
        EXPECT_FALSE(FacesAccess::IsFacesServiceAvailable());
    }
    if (before.isEmpty())
        qunsetenv("ORVANTA_FACE_LANDMARKS");
    else
        qputenv("ORVANTA_FACE_LANDMARKS", before);
    StopFaceEngineService();
    EXPECT_TRUE(FacesAccess::IsFacesServiceAvailable()) << "the model is back: the next start reads it";
    ASSERT_TRUE(CreateCapturer());
}

} // namespace

// The jittered copies a template may be averaged over (bench/faces_bench measures them): each the
// chip's size, slightly moved (never the chip itself), about half mirrored, and the same copies
// every time.
TEST(FaceLandmarksJitter, CopiesAreSmallMovesOfTheChipTheSameEveryTime)
{
    cv::Mat chip(FaceLandmarks68::kChipSide, FaceLandmarks68::kChipSide, CV_8UC3);
    for (int y = 0; y < chip.rows; ++y)
        for (int x = 0; x < chip.cols; ++x)
            chip.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(x * 255 / chip.cols), uchar(y * 255 / chip.rows), uchar((x + y) % 256));
    const std::vector<cv::Mat> copies = FaceLandmarks68::Jittered(chip, 40);
    ASSERT_EQ(copies.size(), 40u);
    const std::vector<cv::Mat> again = FaceLandmarks68::Jittered(chip, 40);
    int mirrored = 0;
    for (size_t i = 0; i < copies.size(); ++i) {
        ASSERT_EQ(copies[i].size(), chip.size());
        ASSERT_EQ(copies[i].type(), CV_8UC3);
        EXPECT_EQ(cv::norm(copies[i], again[i], cv::NORM_INF), 0.0) << i;
        EXPECT_GT(cv::norm(copies[i], chip, cv::NORM_L1), 0.0) << i;
        // The red channel rises left to right on the chip and falls on a mirrored copy; at the
        // middle row, away from the edges a move uncovers.
        const int left = copies[i].at<cv::Vec3b>(75, 20)[0], right = copies[i].at<cv::Vec3b>(75, 130)[0];
        mirrored += left > right;
        // Moved by at most 2 % of the side, cut at most 3 % closer, turned by at most 3 degrees.
        EXPECT_NEAR(std::abs(right - left), 110 * 255 / 150, 12) << i;
    }
    EXPECT_GT(mirrored, 10);
    EXPECT_LT(mirrored, 30);
    EXPECT_THROW(FaceLandmarks68::Jittered(cv::Mat(10, 12, CV_8UC3), 2), std::invalid_argument);
}
