// The learnt face detector: our pass on OpenCV's dnn gives the faces, boxes and scores that the
// package's own runtime gave for the same pictures (tests/data/faces/ssdcompare, detect.cjs there),
// and the weights reader refuses missing, foreign and cut files naming the file and the weight.
#include "faces/facedetectornet.h"
#include "faces/faceengine.h"
#include "faces/facesaccess.h"
#include "faces/faceturns.h"
#include "faces/tfjsweights.h"
#include "tests/faces/grouppictures.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>
#include <gtest/gtest.h>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>


#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

QString CompareFolder()
{
    return testenv::DataPath(QStringLiteral("faces/ssdcompare"));
}

// The faces the package's runtime found, by picture, strongest first.
std::map<std::string, std::vector<FaceDetectorBox>> RuntimeDetections()
{
    // Every caller checks the size or emptiness of this map, because a file that cannot be opened
    // gives an empty one and a loop over it would pass without comparing anything.
    std::map<std::string, std::vector<FaceDetectorBox>> read;
    QFile file(CompareFolder() + QStringLiteral("/detections.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return read;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A line is a picture's name, x, y, width, height and score, split at spaces; a line with
        // any other count of fields is skipped, so a name holding a space would drop out.
        if (f.size() != 6)
            continue;
        // push_back keeps the file's order within a picture, and the comparison goes index by
        // index, so the file has to list the boxes in the order Detect returns them. The key has
        // no extension; ComparePicture adds it.
        read[f[0].toStdString()].push_back(
            {cv::Rect2d(f[1].toDouble(), f[2].toDouble(), f[3].toDouble(), f[4].toDouble()), f[5].toDouble()});
    }
    return read;
}

// The picture as three 8-bit channels in the order red, green, blue, not OpenCV's usual blue
// first. A file that cannot be read gives a null QImage, hence an empty matrix of 0 x 0 that the
// caller can test for.
cv::Mat ComparePicture(const std::string& name)
{
    const QImage image = QImage(CompareFolder() + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".png"))
                             .convertToFormat(QImage::Format_RGB888);
    cv::Mat rgb(image.height(), image.width(), CV_8UC3);
    // Copied row by row because QImage pads each scan line to a multiple of four bytes while this
    // matrix is packed: a row 50 pixels wide has 150 bytes of pixels but takes 152 in the QImage.
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(image.constScanLine(y), image.width() * 3, rgb.ptr<unsigned char>(y));
    return rgb;
}

std::shared_ptr<const FaceDetectorNet> DetectorNetwork()
{
    return FaceDetectorNet::Shared(FaceDetectionModelFolder());
}

// Compares box by box in order, so the same faces in another order fail as well. The tolerances
// allow for the rounding of two different runtimes: 0.0001 on the score and 0.02 on each box
// value.
void ExpectTheRuntimesFaces(const std::vector<FaceDetectorBox>& ours, const std::vector<FaceDetectorBox>& theirs)
{
    // Has to stop here on a difference, as the loop indexes both lists by the size of ours. It
    // leaves only this helper; the calling test goes on to its next picture.
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(ours[i].score, theirs[i].score, 1e-4);
        EXPECT_NEAR(ours[i].box.x, theirs[i].box.x, 0.02);
        EXPECT_NEAR(ours[i].box.y, theirs[i].box.y, 0.02);
        EXPECT_NEAR(ours[i].box.width, theirs[i].box.width, 0.02);
        EXPECT_NEAR(ours[i].box.height, theirs[i].box.height, 0.02);
    }
}

TEST(FaceDetectorNetTest, OurPassFindsThePackagesOwnFacesBoxesAndScores)
{
    const auto runtime = RuntimeDetections();
    // The exact count also catches a file that is only partly readable, whose missing pictures
    // would otherwise go uncompared.
    ASSERT_EQ(runtime.size(), 5u) << "tests/data/faces/ssdcompare/detections.txt";
    const auto net = DetectorNetwork();
    ASSERT_TRUE(net) << "the detector is installed (scripts/setup)";
    for (const auto& [name, theirs] : runtime) {
        SCOPED_TRACE(name);
        const cv::Mat rgb = ComparePicture(name);
        ASSERT_FALSE(rgb.empty());
        // The threshold of 0.2 belongs to the recorded data: the lists must be equally long, so a
        // higher or lower one could lose or add weak faces and fail the comparison.
        ExpectTheRuntimesFaces(net->Detect(rgb, 0.2), theirs);
    }
}

TEST(FaceDetectorNetTest, ThreadsDetectingAtOnceGetWhatOneThreadGets)
{
    const auto runtime = RuntimeDetections();
    const auto net = DetectorNetwork();
    std::vector<std::string> names;
    for (const auto& entry : runtime)
        names.push_back(entry.first);
    ASSERT_FALSE(names.empty());
    // Two slots for each picture, so that the same picture is also detected twice at once: with
    // five names, threads 0 and 5 both take the first. The vector has its full size before any
    // thread starts, so each thread writes to its own element and nothing is reallocated under it.
    std::vector<std::vector<FaceDetectorBox>> found(names.size() * 2);
    std::vector<std::thread> threads;
    // The index is captured by value, since the loop changes it while the threads run. Everything
    // else is captured by reference and outlives the threads because they are joined below.
    for (size_t i = 0; i < found.size(); ++i)
        threads.emplace_back([&, i] { found[i] = net->Detect(ComparePicture(names[i % names.size()]), 0.2); });
    for (std::thread& t : threads)
        t.join();
    // Compared only after all the joins, on the test's own thread, against the recorded faces and
    // not against another run, so an error shared by all the threads would show too.
    for (size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(names[i % names.size()]);
        ExpectTheRuntimesFaces(found[i], runtime.at(names[i % names.size()]));
    }
}

// The all-cores detection runs OpenCV's loops one thread each, one by one detection on all of them:
// the boxes and scores are the same to the last bit either way.
TEST(FaceDetectorNetTest, TheFacesAreTheSameWhateverTheCountOfOpenCvsThreads)
{
    const auto runtime = RuntimeDetections();
    const auto net = DetectorNetwork();
    ASSERT_FALSE(runtime.empty());
    // The thread count is a setting of the whole process, so it is remembered here and put back
    // for the tests that run later.
    const int before = cv::getNumThreads();
    for (const auto& entry : runtime) {
        SCOPED_TRACE(entry.first);
        const cv::Mat picture = ComparePicture(entry.first);
        std::vector<std::vector<FaceDetectorBox>> found;
        // One thread is the reference, three splits the work unevenly, and the last count is at
        // least 4 even on a small machine: 2 before gives 4, 16 before gives 16.
        for (const int threads : {1, 3, std::max(4, before)}) {
            cv::setNumThreads(threads);
            found.push_back(net->Detect(picture, 0.2));
        }
        // Put back before the comparisons, because a failing ASSERT_EQ below leaves the test at
        // once and would otherwise leave the last count in force.
        cv::setNumThreads(before);
        for (size_t k = 1; k < found.size(); ++k) {
            ASSERT_EQ(found[k].size(), found[0].size());
            for (size_t i = 0; i < found[0].size(); ++i) {
                // Exact equality instead of a tolerance: floating-point sums divided differently
                // among threads round differently, and that is the difference this test looks for.
                EXPECT_EQ(found[k][i].score, found[0][i].score) << k << " " << i;
                EXPECT_EQ(found[k][i].box, found[0][i].box) << k << " " << i;
            }
        }
    }
}

// OpenCV's cascade gives the same boxes in the order its parallel stripes finish (on the labelled
// photographs at 15 threads about four calls in nine came out in another order); the engine takes them
// in one order, so that a tie of neighbour counts is broken the same way on every run.
TEST(FaceCascadeOrder, TheCascadesDetectionsComeInOneOrderOnEveryRun)
{
    cv::CascadeClassifier eye, face;
    ASSERT_TRUE(eye.load((FaceEngineDataFolder() + QStringLiteral("/haarcascades/haarcascade_eye.xml")).toStdString()));
    ASSERT_TRUE(face.load((FaceEngineDataFolder() + QStringLiteral("/haarcascades/haarcascade_frontalface_alt2.xml")).toStdString()));
    const int before = cv::getNumThreads();
    // At least four threads, so that the cascade's stripes can finish in varying order even where
    // OpenCV was set to one; with a single thread the test would prove little.
    cv::setNumThreads(std::max(4, before));
    int ties = 0;
    for (const char* name : {"hal-1", "other-1", "roxanne-1", "basketball-1"}) {
        SCOPED_TRACE(name);
        const QImage image = QImage(testenv::DataPath(QStringLiteral("faces/set/") + QLatin1String(name) + QStringLiteral(".jpg")))
                                 .convertToFormat(QImage::Format_Grayscale8);
        ASSERT_FALSE(image.isNull());
        cv::Mat grey(image.height(), image.width(), CV_8UC1);
        for (int y = 0; y < image.height(); ++y)
            std::copy_n(image.constScanLine(y), image.width(), grey.ptr<unsigned char>(y));
        // Equalised in place, so every call below, the cascade's own included, works on the same
        // picture.
        cv::equalizeHist(grey, grey);
        for (cv::CascadeClassifier* cascade : {&eye, &face}) {
            std::vector<cv::Rect> first, boxes, plain;
            std::vector<int> firstCounts, counts, plainCounts;
            // The 1 and the 12 match the minimum of neighbours and the smallest size given to
            // detectMultiScale below; both calls must use the same values for their boxes to be
            // comparable. So low a minimum lets through many weak boxes, and with them equal
            // counts.
            CascadeInOneOrder(*cascade, grey, 1, 12, first, firstCounts);
            // Counts pairs of boxes with equal neighbour counts: the counts 3, 3, 3 and 5 add
            // three ties.
            for (size_t i = 0; i < firstCounts.size(); ++i)
                for (size_t j = i + 1; j < firstCounts.size(); ++j)
                    ties += firstCounts[i] == firstCounts[j];
            // Boxes come from top to bottom. Only y is checked here; the order of boxes at the
            // same y is covered by the repeated runs below, which must match exactly.
            for (size_t i = 1; i < first.size(); ++i)
                EXPECT_LE(first[i - 1].y, first[i].y);
            for (int run = 0; run < 6; ++run) {
                CascadeInOneOrder(*cascade, grey, 1, 12, boxes, counts);
                EXPECT_EQ(boxes, first) << run;
                EXPECT_EQ(counts, firstCounts) << run;
            }
            // The same boxes as the cascade's own, only in that order.
            cascade->detectMultiScale(grey, plain, plainCounts, 1.1, 1, 0, cv::Size(12, 12));
            // The equal size is needed beside the search below, which alone would not notice extra
            // boxes in the ordered list.
            EXPECT_EQ(plain.size(), first.size());
            for (const cv::Rect& r : plain)
                EXPECT_NE(std::find(first.begin(), first.end(), r), first.end());
        }
    }
    cv::setNumThreads(before);
    // Without a single tie the runs above could agree and still say nothing about how ties are
    // broken, so the test demands at least one over all photographs and both cascades.
    EXPECT_GT(ties, 0) << "the photographs give equal counts to break";
}

TEST(FaceDetectorNetTest, AnEmptyPictureHasNoFaceAndAnotherKindIsRefused)
{
    const auto net = DetectorNetwork();
    // An empty picture of the right type is an ordinary input with an empty answer; only the
    // single-channel picture below is an error. The plain grey one is 48 wide and 64 high, as
    // cv::Mat takes rows first.
    EXPECT_TRUE(net->Detect(cv::Mat(0, 0, CV_8UC3), 0.2).empty());
    EXPECT_TRUE(net->Detect(cv::Mat(64, 48, CV_8UC3, cv::Scalar(128, 128, 128)), 0.5).empty());
    EXPECT_THROW(net->Detect(cv::Mat(64, 64, CV_8UC1, cv::Scalar(0)), 0.2), std::invalid_argument);
}

// A folder holding a copy of the detector's two files, changed by edit.
QString DetectorCopy(const QString& name, const std::function<void(QByteArray&, QByteArray&)>& edit)
{
    // Static, so the folder is looked up on the first call only. A later test points
    // ORVANTA_FACE_DETECTION at damaged copies between calls, and each copy must still start from
    // the same source.
    static const QString installed = FaceDetectionModelFolder();
    const QString folder = testenv::NewFolder(QStringLiteral("face-detectors/") + name);
    QFile manifestIn(QDir(installed).filePath(QLatin1String(FaceDetectorNet::kManifestFile)));
    QFile weightsIn(QDir(installed).filePath(QLatin1String(FaceDetectorNet::kWeightsFile)));
    // Any failure to read or write gives an empty string, which the callers test before using the
    // folder.
    if (!manifestIn.open(QIODevice::ReadOnly) || !weightsIn.open(QIODevice::ReadOnly))
        return QString();
    QByteArray manifest = manifestIn.readAll(), weights = weightsIn.readAll();
    edit(manifest, weights);
    QFile manifestOut(QDir(folder).filePath(QLatin1String(FaceDetectorNet::kManifestFile)));
    // A null array means that the file is left out of the copy, while an empty but non-null one
    // would be written as a file of no bytes. A short write counts as a failure, so a full disk
    // cannot pass for a cut file.
    if (!manifest.isNull() && (!manifestOut.open(QIODevice::WriteOnly) || manifestOut.write(manifest) != manifest.size()))
        return QString();
    QFile weightsOut(QDir(folder).filePath(QLatin1String(FaceDetectorNet::kWeightsFile)));
    if (!weights.isNull() && (!weightsOut.open(QIODevice::WriteOnly) || weightsOut.write(weights) != weights.size()))
        return QString();
    return folder;
}

// The name serves both as the trace label and as the folder's name, so it should be unique among
// all copies made in this file. The last field is a piece of the message that the constructor must
// throw.
struct BrokenDetector {
    const char* name;
    std::function<void(QByteArray&, QByteArray&)> edit;
    const char* says;
};

TEST(FaceDetectorNetTest, MissingForeignOrCutFilesAreRefusedNamingTheFileAndTheWeight)
{
    // Each edit damages one thing, so the message can be tied to its cause. The swapped shape
    // keeps the product, 3 x 3 x 3 x 32 = 864 values as before, so the sizes still add up and only
    // a comparison of the shape itself can notice it.
    const BrokenDetector broken[] = {
        {"no manifest", [](QByteArray& m, QByteArray&) { m = QByteArray(); }, "is missing"},
        {"no weights", [](QByteArray&, QByteArray& w) { w = QByteArray(); }, "ssd_mobilenetv1_model.bin, which cannot be read"},
        {"cut weights", [](QByteArray&, QByteArray& w) { w.chop(30000); }, "end inside the weight Output/extra_dim"},
        {"another shape",
         [](QByteArray& m, QByteArray&) { m.replace("\"shape\":[3,3,3,32]", "\"shape\":[3,3,32,3]"); },
         "gives the weight MobilenetV1/Conv2d_0_pointwise/weights another shape"},
        {"another name",
         [](QByteArray& m, QByteArray&) { m.replace("Conv2d_7_depthwise/BatchNorm/gamma", "Conv2d_7_depthwise/BatchNorm/scale"); },
         "has no weight MobilenetV1/Conv2d_7_depthwise/BatchNorm/gamma"},
        {"the recognition network's",
         [](QByteArray& m, QByteArray& w) {
             QFile a(QDir(FaceDetectionModelFolder()).filePath(QStringLiteral("../face-recognition/face_recognition_model-weights_manifest.json")));
             QFile b(QDir(FaceDetectionModelFolder()).filePath(QStringLiteral("../face-recognition/face_recognition_model.bin")));
             // If either file cannot be opened, the copy stays a whole detector, is read without
             // complaint, and the case fails at ADD_FAILURE instead of passing unnoticed.
             if (a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)) {
                 // The manifest must name the weights file as the copy stores it; otherwise the
                 // reader would stop at an absent file and never reach the foreign weight names.
                 m = a.readAll().replace("face_recognition_model.bin", "ssd_mobilenetv1_model.bin");
                 w = b.readAll();
             }
         },
         "has no weight MobilenetV1/Conv2d_0_pointwise/weights"},
    };
    for (const BrokenDetector& c : broken) {
        SCOPED_TRACE(c.name);
        const QString folder = DetectorCopy(QString::fromLatin1(c.name), c.edit);
        ASSERT_FALSE(folder.isEmpty()) << "the detector is installed (scripts/setup)";
        // Only std::runtime_error is caught, so an exception of an unrelated type fails the test.
        try {
            FaceDetectorNet net(folder);
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& e) {
            const std::string text = e.what();
            // The manifest's full path is expected in every message, also when it is the weights
            // file that is absent or cut.
            EXPECT_NE(text.find(QDir(folder).filePath(QLatin1String(FaceDetectorNet::kManifestFile)).toStdString()), std::string::npos) << text;
            EXPECT_NE(text.find(c.says), std::string::npos) << text;
        }
    }
    // The whole copy is read, its whole-number constants too.
    const QString whole = DetectorCopy(QStringLiteral("whole"), [](QByteArray&, QByteArray&) {});
    // Reads the weights directly, without the network, to look at single values: the constant
    // comes back as the float 5118, and Output/extra_dim has 1 x 5118 x 4 = 20,472 values.
    const TfjsWeights read = TfjsWeights::Read(QDir(whole).filePath(QLatin1String(FaceDetectorNet::kManifestFile)));
    EXPECT_EQ(read.Get("Postprocessor/stack/1", {}).values, std::vector<float>{5118.0f});
    EXPECT_EQ(read.Get("Output/extra_dim", {1, 5118, 4}).values.size(), 5118u * 4);
    EXPECT_NO_THROW(FaceDetectorNet net(whole));
}

TEST(FaceDetectorNetTest, TheServiceNamesThePackageWhenTheDetectorCannotBeRead)
{
    const QByteArray before = qgetenv("ORVANTA_FACE_DETECTION");
    const char expected[] = "Failed to create face detector/recognizer service. You may need to install the package "
                            "@vladmandic/face-api 1.7.15.";
    // No expected text for each case, unlike the table above: whatever is wrong with the files,
    // the service gives the same message naming the package.
    const struct {
        const char* name;
        std::function<void(QByteArray&, QByteArray&)> edit;
    } broken[] = {
        {"service no manifest", [](QByteArray& m, QByteArray&) { m = QByteArray(); }},
        {"service no weights", [](QByteArray&, QByteArray& w) { w = QByteArray(); }},
        {"service cut weights", [](QByteArray&, QByteArray& w) { w.chop(30000); }},
        {"service foreign", [](QByteArray& m, QByteArray&) { m.replace("MobilenetV1/Conv2d_3_pointwise/weights", "MobilenetV1/Conv2d_3/weights"); }},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.name);
        const QString folder = DetectorCopy(QString::fromLatin1(c.name), c.edit);
        ASSERT_FALSE(folder.isEmpty());
        qputenv("ORVANTA_FACE_DETECTION", folder.toLocal8Bit());
        // Has to follow the change of the setting and precede CreateCapturer: a service already
        // running would keep the detector it had read before.
        StopFaceEngineService();
        try {
            CreateCapturer();
            ADD_FAILURE() << "a capturer without its detector";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), expected);
        }
        // Asked after the failed creation, so a failure must also be reported as unavailability
        // and not leave a half-started service that looks usable.
        EXPECT_FALSE(FacesAccess::IsFacesServiceAvailable());
    }
    const QString copy = DetectorCopy(QStringLiteral("service copy"), [](QByteArray&, QByteArray&) {});
    qputenv("ORVANTA_FACE_DETECTION", copy.toLocal8Bit());
    StopFaceEngineService();
    EXPECT_TRUE(FacesAccess::IsFacesServiceAvailable()) << "the setting names a folder holding the detector";
    // A variable that was not set is removed again, since putting back an empty value would leave
    // it defined.
    if (before.isEmpty())
        qunsetenv("ORVANTA_FACE_DETECTION");
    else
        qputenv("ORVANTA_FACE_DETECTION", before);
    // Stopped once more so that the next start follows the restored setting; otherwise this test
    // and later ones would go on using the copy.
    StopFaceEngineService();
    const auto capturer = CreateCapturer();
    ASSERT_TRUE(capturer);
    EXPECT_EQ(capturer->parameter("learnt_detector"), 1.0) << "the engine's capturer finds faces with the learnt detector";
}

// The thinning of the tiles' boxes: a box overlapping a stronger kept one by more than half of
// their union is dropped, strongest first; boxes that touch or overlap less stay.
TEST(FaceDetectorNetTest, ThinningKeepsTheStrongerOfBoxesOverlappingByMoreThanHalfTheirUnion)
{
    struct Case {
        const char* what;
        std::vector<FaceDetectorBox> boxes;
        std::vector<double> keptScores;
    };
    // The share is of the union, not of the smaller box: the small box lies wholly inside the
    // large one, yet 10,000 of 40,000 is 0.25 and both stay. In the chain, the middle overlaps the
    // first by 8,500 of 11,500 (0.74) and goes. The third overlaps that middle by 7,500 of 12,500
    // (0.6) but the first by only 6,000 of 14,000 (0.43), so it stays: a dropped box drops no
    // other.
    const Case cases[] = {
        {"the same box twice", {{cv::Rect2d(0, 0, 100, 100), 0.6}, {cv::Rect2d(0, 0, 100, 100), 0.9}}, {0.9}},
        {"shifted by a fifth (union 1.5 times, overlap 0.67)", {{cv::Rect2d(0, 0, 100, 100), 0.7}, {cv::Rect2d(20, 0, 100, 100), 0.8}}, {0.8}},
        {"shifted by a half (overlap 0.33)", {{cv::Rect2d(0, 0, 100, 100), 0.7}, {cv::Rect2d(50, 0, 100, 100), 0.8}}, {0.8, 0.7}},
        {"side by side", {{cv::Rect2d(0, 0, 100, 100), 0.9}, {cv::Rect2d(100, 0, 100, 100), 0.8}}, {0.9, 0.8}},
        {"a small box inside a large one (overlap 0.25)", {{cv::Rect2d(0, 0, 200, 200), 0.9}, {cv::Rect2d(50, 50, 100, 100), 0.95}}, {0.95, 0.9}},
        {"a chain: the middle dropped, the third kept", {{cv::Rect2d(0, 0, 100, 100), 0.9}, {cv::Rect2d(15, 0, 100, 100), 0.8}, {cv::Rect2d(40, 0, 100, 100), 0.7}}, {0.9, 0.7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> kept;
        for (const FaceDetectorBox& b : FaceDetectorNet::Thin(c.boxes))
            kept.push_back(b.score);
        // Exact and in order: the scores must pass through unchanged and come out strongest first,
        // whatever the order of the input.
        EXPECT_EQ(kept, c.keptScores);
    }
    std::vector<FaceDetectorBox> many;
    // Boxes 10 wide at every 20 pixels never meet, so overlap removes none of the 150 and only the
    // limit on the number of faces can shorten the list.
    for (int i = 0; i < 150; ++i)
        many.push_back({cv::Rect2d(i * 20.0, 0, 10, 10), 0.5 + i / 1000.0});
    EXPECT_EQ(FaceDetectorNet::Thin(many).size(), size_t(FaceDetectorNet::kMostFaces));
}

// A small face on a large picture: the whole picture's view loses it, the tiles find it once, also
// where it lies across a seam of two tiles or at the corner of four.
TEST(FaceDetectorNetTest, TilesFindASmallFaceOfALargePictureOnceWhereverItLies)
{
    const auto net = FaceDetectorNet::Shared(FaceDetectionModelFolder());
    const auto capturer = CreateCapturer();
    ASSERT_TRUE(capturer);
    const QImage photo(testenv::DataPath(QStringLiteral("faces/test/jesper-1.jpg")));
    ASSERT_FALSE(photo.isNull());
    const GroupFace face = FaceOf(*capturer, QStringLiteral("jesper-1"), photo);
    // The scale below divides by this side, so a photograph without a found face has to stop the
    // test here.
    ASSERT_GT(face.side, 0);
    // 4,000 x 3,000 at a 50-pixel limit: tiles of 800 from 0 and 457 across, 0 and 440 down.
    const double side = 180, scale = side / face.side;
    // One factor for both directions keeps the face's proportions; the aspect mode is ignored only
    // because both target sizes are already worked out.
    const QImage small = photo.scaled(int(photo.width() * scale), int(photo.height() * scale), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage canvas(4000, 3000, QImage::Format_RGB888);
    canvas.fill(QColor(140, 146, 156));
    // Where the face centres go. At 800 the face spans 710 to 890, so it crosses the end of the
    // first tile (0 to 800) but lies whole in the second (457 to 1257 across, 440 to 1240 down).
    // The second place does this across only, the third both ways.
    const QPointF places[] = {QPointF(2600, 1300), QPointF(800, 2000), QPointF(800, 800)};
    {
        // In a block of its own so that the painter is destroyed, and its drawing finished, before
        // the canvas is read below.
        QPainter painter(&canvas);
        for (const QPointF& at : places)
            painter.drawImage(QPointF(at.x() - face.centre.x() * scale, at.y() - face.centre.y() * scale), small);
    }
    cv::Mat rgb(canvas.height(), canvas.width(), CV_8UC3);
    for (int y = 0; y < canvas.height(); ++y)
        std::copy_n(canvas.constScanLine(y), canvas.width() * 3, rgb.ptr<unsigned char>(y));
    // Counts the boxes whose centre is within 90 pixels, half the face's side, of a place. The
    // places are at least 1,200 pixels apart, so no box counts for two of them.
    const auto at = [&](const std::vector<FaceDetectorBox>& boxes, const QPointF& place) {
        return std::count_if(boxes.begin(), boxes.end(), [&](const FaceDetectorBox& b) {
            const cv::Point2d c(b.box.x + b.box.width / 2, b.box.y + b.box.height / 2);
            return std::hypot(c.x - place.x(), c.y - place.y()) < side / 2;
        });
    };
    const std::vector<FaceDetectorBox> whole = net->Detect(rgb, 0.5);
    const std::vector<FaceDetectorBox> tiled = UprightLearnt(*net, rgb, 0.5, 50);
    for (const QPointF& place : places) {
        SCOPED_TRACE(place.x());
        SCOPED_TRACE(place.y());
        EXPECT_EQ(at(whole, place), 0) << "the whole picture's view finds a face of 180 pixels on 4,000";
        // Exactly one: neighbouring tiles overlap and may both see the face, so two here would
        // mean that their boxes were not thinned to one.
        EXPECT_EQ(at(tiled, place), 1);
    }
    // Together with the counts above this rules out a false face anywhere else on the canvas.
    EXPECT_EQ(tiled.size(), std::size(places));
    EXPECT_EQ(UprightLearnt(*net, rgb, 0.5, 260).size(), whole.size()) << "a limit the whole view reaches takes no tiles";
}

TEST(FaceDetectorNetTest, TheSmallFacePassesAreACapturerSetting)
{
    const auto capturer = CreateCapturer();
    ASSERT_TRUE(capturer);
    // Read before anything is set, so this is the default of a newly made capturer.
    EXPECT_EQ(capturer->parameter("small_faces"), 3.0) << "tiles and the cascade's upright pass by default";
    for (const double good : {0.0, 1.0, 2.0, 3.0}) {
        capturer->setParameter("small_faces", good);
        EXPECT_EQ(capturer->parameter("small_faces"), good);
    }
    // The nearest whole numbers outside the range 0 to 3; they are refused with an exception, not
    // clamped to the nearest valid value.
    for (const double bad : {-1.0, 4.0})
        EXPECT_THROW(capturer->setParameter("small_faces", bad), std::invalid_argument);
}

} // namespace
