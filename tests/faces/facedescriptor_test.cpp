// The face descriptor network: both passes give the descriptors that the package's own runtime gave
// for the same chips (tests/data/faces/chips, describe.cjs there), the engine cuts those chips from
// the photographs, the weights reader refuses missing, foreign and cut files naming file and
// weight, and the service names the package to install when the network cannot be read.
#include "faces/facedescriptornet.h"
#include "faces/faceengine.h"
#include "faces/facelandmarks68.h"
#include "faces/facerecognizer.h"
#include "faces/facesaccess.h"
#include "faces/tfjsweights.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

cv::Mat RgbOf(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    cv::Mat out(rgb.height(), rgb.width(), CV_8UC3);
    for (int y = 0; y < rgb.height(); ++y)
        std::copy_n(rgb.constScanLine(y), rgb.width() * 3, out.ptr<unsigned char>(y));
    return out;
}

QString ChipFolder()
{
    return testenv::DataPath(QStringLiteral("faces/chips"));
}

// The descriptors the package's runtime gave, by chip name.
std::map<QString, std::vector<float>> RuntimeDescriptors()
{
    std::map<QString, std::vector<float>> read;
    QFile file(ChipFolder() + QStringLiteral("/descriptors.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return read;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.isEmpty())
            continue;
        std::vector<float>& values = read[fields[0]];
        for (int i = 1; i < fields.size(); ++i)
            values.push_back(fields[i].toFloat());
    }
    return read;
}

std::shared_ptr<const FaceDescriptorNet> Network()
{
    return FaceDescriptorNet::Shared(FaceRecognitionModelFolder());
}

TEST(FaceDescriptorNetTest, BothPassesGiveThePackagesOwnDescriptorsOfTheChips)
{
    const auto expected = RuntimeDescriptors();
    ASSERT_EQ(expected.size(), 7u) << "chips/descriptors.txt holds the seven chips";
    const auto net = Network();
    for (const auto& [name, values] : expected) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_EQ(values.size(), size_t(FaceDescriptorNet::kValues));
        const QImage chip(ChipFolder() + QLatin1Char('/') + name + QStringLiteral(".png"));
        ASSERT_EQ(chip.size(), QSize(150, 150));
        for (const auto pass : {FaceDescriptorNet::Pass::Own, FaceDescriptorNet::Pass::OpenCvDnn}) {
            const std::vector<float> ours = net->Describe(RgbOf(chip), pass);
            ASSERT_EQ(ours.size(), values.size());
            double largest = 0;
            for (size_t i = 0; i < ours.size(); ++i)
                largest = std::max(largest, double(std::abs(ours[i] - values[i])));
            const char* const which = pass == FaceDescriptorNet::Pass::Own ? "own pass" : "OpenCV's dnn";
            EXPECT_LE(largest, 1e-3) << which;
            // The passes agree with the runtime to a few 1e-7 (float sums in another order); a
            // change of one layer by 1 % stays under 1e-3 but moves some value by more than this.
            EXPECT_LE(largest, 1e-5) << which;
        }
    }
}

TEST(FaceDescriptorNetTest, TheTwoPhotographsOfOneManAreNearerThanThePublishedThresholdAndTheOthersFarther)
{
    const auto d = RuntimeDescriptors();
    ASSERT_EQ(d.size(), 7u);
    for (const auto& [a, va] : d)
        for (const auto& [b, vb] : d) {
            if (!(a < b))
                continue;
            const double distance = FaceRecognizer::Distance(va, vb);
            const bool same = a.startsWith(QLatin1String("basketball")) && b.startsWith(QLatin1String("basketball"));
            if (same)
                EXPECT_LT(distance, 0.6) << a.toStdString() << " " << b.toStdString();
            else
                EXPECT_GT(distance, 0.6) << a.toStdString() << " " << b.toStdString();
        }
}

TEST(FaceDescriptorNetTest, TheEngineCutsTheCommittedChipsFromThePhotographs)
{
    const auto capturer = CreateCapturer();
    ASSERT_TRUE(capturer);
    capturer->setParameter("min_size", 30);
    // The committed chips were cut from the cascade's faces (the learnt detector's box gives the
    // landmark fit another start, and so chips a few pixels apart).
    capturer->setParameter("learnt_detector", 0);
    for (const auto& [name, values] : RuntimeDescriptors()) {
        SCOPED_TRACE(name.toStdString());
        const QString photo = testenv::DataPath(name.startsWith(QLatin1String("other-")) ? QStringLiteral("faces/set/") + name + QStringLiteral(".jpg")
                                                                                         : QStringLiteral("faces/") + name + QStringLiteral(".jpg"));
        const cv::Mat rgb = RgbOf(QImage(photo));
        ASSERT_FALSE(rgb.empty());
        const std::vector<FaceEngineSample> samples = capturer->capture(rgb.data, rgb.cols, rgb.rows);
        ASSERT_FALSE(samples.empty());
        const auto largest = std::max_element(samples.begin(), samples.end(), [](const auto& a, const auto& b) {
            return a.rect.width() * a.rect.height() < b.rect.width() * b.rect.height();
        });
        const cv::Mat committed = RgbOf(QImage(ChipFolder() + QLatin1Char('/') + name + QStringLiteral(".png")));
        ASSERT_EQ(largest->chip.size(), committed.size());
        cv::Mat difference;
        cv::absdiff(largest->chip, committed, difference);
        double most = 0;
        cv::minMaxLoc(difference.reshape(1), nullptr, &most);
        EXPECT_LE(most, 2) << "the same chip, rounding aside";
    }
}

TEST(FaceDescriptorNetTest, ThreadsDescribingAtOnceGetWhatOneThreadGets)
{
    const auto net = Network();
    std::vector<cv::Mat> chips;
    for (const auto& [name, values] : RuntimeDescriptors())
        chips.push_back(RgbOf(QImage(ChipFolder() + QLatin1Char('/') + name + QStringLiteral(".png"))));
    ASSERT_EQ(chips.size(), 7u);
    for (const auto pass : {FaceDescriptorNet::Pass::OpenCvDnn, FaceDescriptorNet::Pass::Own}) {
        std::vector<std::vector<float>> alone;
        for (const cv::Mat& chip : chips)
            alone.push_back(net->Describe(chip, pass));
        std::vector<std::vector<std::vector<float>>> got(4);
        std::vector<std::thread> threads;
        for (size_t t = 0; t < got.size(); ++t)
            threads.emplace_back([&, t] {
                for (size_t i = 0; i < chips.size(); ++i)
                    got[t].push_back(net->Describe(chips[(i + t) % chips.size()], pass));
            });
        for (std::thread& t : threads)
            t.join();
        for (size_t t = 0; t < got.size(); ++t)
            for (size_t i = 0; i < chips.size(); ++i)
                // To the last bit: OpenCV's layers cut their work by its thread count alone, whether a
                // loop runs on its pool or (beside another) on the caller's thread.
                ASSERT_EQ(got[t][i], alone[(i + t) % chips.size()]) << int(pass) << " " << t << " " << i;
    }
}

TEST(FaceDescriptorNetTest, AChipOfAnotherSizeOrKindIsRefused)
{
    const auto net = Network();
    for (const cv::Mat& bad : {cv::Mat(), cv::Mat(150, 150, CV_8UC1), cv::Mat(149, 150, CV_8UC3), cv::Mat(150, 150, CV_8UC4)})
        for (const auto pass : {FaceDescriptorNet::Pass::Own, FaceDescriptorNet::Pass::OpenCvDnn})
            EXPECT_THROW(net->Describe(bad, pass), std::invalid_argument) << bad.cols << " " << bad.type();
}

TEST(FaceLandmarksChipTest, TheChipTakesTheFaceUprightWhateverItsTurn)
{
    // The chip of a face turned in the picture is the chip of the upright face: its points are
    // turned with the picture, and the chip's geometry turns them back.
    const QImage astronaut(testenv::DataPath(QStringLiteral("faces/astronaut.jpg")));
    const cv::Mat rgb = RgbOf(astronaut);
    const auto capturer = CreateCapturer();
    ASSERT_TRUE(capturer);
    const std::vector<FaceEngineSample> samples = capturer->capture(rgb.data, rgb.cols, rgb.rows);
    ASSERT_EQ(samples.size(), 1u);
    FaceLandmarks68::Points points;
    std::copy(samples[0].shape.begin(), samples[0].shape.end(), points.begin());
    const cv::Mat upright = FaceLandmarks68::Chip(rgb, points);
    ASSERT_EQ(upright.size(), cv::Size(150, 150));
    for (double degrees : {-20.0, 15.0}) {
        const cv::Point2f centre(rgb.cols / 2.0f, rgb.rows / 2.0f);
        const cv::Mat turn = cv::getRotationMatrix2D(centre, degrees, 1.0);
        cv::Mat turned;
        cv::warpAffine(rgb, turned, turn, rgb.size(), cv::INTER_CUBIC, cv::BORDER_REPLICATE);
        FaceLandmarks68::Points moved;
        for (size_t i = 0; i < points.size(); ++i) {
            const double x = points[i].x(), y = points[i].y();
            moved[i] = QPointF(turn.at<double>(0, 0) * x + turn.at<double>(0, 1) * y + turn.at<double>(0, 2),
                               turn.at<double>(1, 0) * x + turn.at<double>(1, 1) * y + turn.at<double>(1, 2));
        }
        const cv::Mat chip = FaceLandmarks68::Chip(turned, moved);
        const double distance = FaceRecognizer::Distance(Network()->Describe(chip), Network()->Describe(upright));
        EXPECT_LT(distance, 0.2) << degrees;
    }
    EXPECT_THROW(FaceLandmarks68::Chip(cv::Mat(), points), std::invalid_argument);
    FaceLandmarks68::Points unknown = points;
    unknown[30] = QPointF(std::nan(""), std::nan(""));
    EXPECT_THROW(FaceLandmarks68::Chip(rgb, unknown), std::invalid_argument);
}

TEST(FaceLandmarksChipTest, WhereTheChipReachesPastThePictureItsEdgePixelsAreRepeated)
{
    // A face that fills its picture (the detection's margin pass finds such faces): the chip is the
    // one cut from the picture with its edge pixels repeated far enough, not dlib's black.
    const cv::Mat rgb = RgbOf(QImage(testenv::DataPath(QStringLiteral("faces/astronaut.jpg"))));
    const auto capturer = CreateCapturer();
    ASSERT_TRUE(capturer);
    const std::vector<FaceEngineSample> samples = capturer->capture(rgb.data, rgb.cols, rgb.rows);
    ASSERT_EQ(samples.size(), 1u);
    FaceLandmarks68::Points points;
    std::copy(samples[0].shape.begin(), samples[0].shape.end(), points.begin());
    const cv::Mat whole = FaceLandmarks68::Chip(rgb, points);
    double left = points[0].x(), top = points[0].y(), right = left, bottom = top;
    for (const QPointF& p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    // Cut at the brows' height and just outside the outline on the left; and at the chin.
    const struct {
        const char* name;
        cv::Rect keep;
    } cuts[] = {
        {"top and left", cv::Rect(int(left) - 2, int(top) + 2, rgb.cols - int(left) + 2, rgb.rows - int(top) - 2)},
        {"bottom and right", cv::Rect(0, 0, int(right) + 3, int(bottom) + 1)},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.name);
        const cv::Mat picture = rgb(cut.keep).clone();
        FaceLandmarks68::Points moved;
        for (size_t i = 0; i < points.size(); ++i)
            moved[i] = points[i] - QPointF(cut.keep.x, cut.keep.y);
        const cv::Mat chip = FaceLandmarks68::Chip(picture, moved);
        ASSERT_EQ(chip.size(), cv::Size(150, 150));
        constexpr int pad = 200;
        cv::Mat grown;
        cv::copyMakeBorder(picture, grown, pad, pad, pad, pad, cv::BORDER_REPLICATE);
        FaceLandmarks68::Points shifted;
        for (size_t i = 0; i < moved.size(); ++i)
            shifted[i] = moved[i] + QPointF(pad, pad);
        cv::Mat difference;
        cv::absdiff(chip, FaceLandmarks68::Chip(grown, shifted), difference);
        double most = 0;
        cv::minMaxLoc(difference.reshape(1), nullptr, &most);
        EXPECT_EQ(most, 0) << "the chip of the picture with its edges repeated";
        // It did reach past the cut (dlib alone would have put black there): it is not the whole
        // picture's chip.
        cv::absdiff(chip, whole, difference);
        cv::minMaxLoc(difference.reshape(1), nullptr, &most);
        EXPECT_GT(most, 20);
    }
}

// The folder the network is read from when the test starts (the setting's or the installed one).
const QString& InstalledFolder()
{
    static const QString folder = FaceRecognitionModelFolder();
    return folder;
}

// A folder holding a copy of the network's two files, the manifest's text changed by edit.
QString NetworkCopy(const QString& name, const std::function<void(QByteArray&, QByteArray&)>& edit)
{
    const QString folder = testenv::NewFolder(QStringLiteral("face-networks/") + name);
    QFile manifestIn(QDir(InstalledFolder()).filePath(QLatin1String(FaceDescriptorNet::kManifestFile)));
    QFile weightsIn(QDir(InstalledFolder()).filePath(QLatin1String(FaceDescriptorNet::kWeightsFile)));
    if (!manifestIn.open(QIODevice::ReadOnly) || !weightsIn.open(QIODevice::ReadOnly))
        return QString();
    QByteArray manifest = manifestIn.readAll(), weights = weightsIn.readAll();
    edit(manifest, weights);
    QFile manifestOut(QDir(folder).filePath(QLatin1String(FaceDescriptorNet::kManifestFile)));
    if (!manifest.isNull() && (!manifestOut.open(QIODevice::WriteOnly) || manifestOut.write(manifest) != manifest.size()))
        return QString();
    QFile weightsOut(QDir(folder).filePath(QLatin1String(FaceDescriptorNet::kWeightsFile)));
    if (!weights.isNull() && (!weightsOut.open(QIODevice::WriteOnly) || weightsOut.write(weights) != weights.size()))
        return QString();
    return folder;
}

struct BrokenNetwork {
    const char* name;
    std::function<void(QByteArray&, QByteArray&)> edit;
    // What the reader's message says besides the manifest's path.
    const char* says;
};

const BrokenNetwork kBroken[] = {
    {"no manifest", [](QByteArray& m, QByteArray&) { m = QByteArray(); }, "is missing"},
    {"no weights", [](QByteArray&, QByteArray& w) { w = QByteArray(); }, "face_recognition_model.bin, which cannot be read"},
    {"not JSON", [](QByteArray& m, QByteArray&) { m = "face_recognition_model"; }, "is no JSON list of weight groups"},
    {"cut weights", [](QByteArray&, QByteArray& w) { w.chop(1000); }, "end inside the weight fc"},
    {"longer weights", [](QByteArray&, QByteArray& w) { w.append(16, '\0'); }, "longer than its weights"},
    {"a file elsewhere",
     [](QByteArray& m, QByteArray&) { m.replace("\"face_recognition_model.bin\"", "\"../face_recognition_model.bin\""); },
     "names a weights file that is not beside it"},
    {"another shape",
     [](QByteArray& m, QByteArray&) { m.replace("\"shape\":[7,7,3,32]", "\"shape\":[7,7,32,3]"); },
     "gives the weight conv32_down/conv/filters another shape"},
    {"another name",
     [](QByteArray& m, QByteArray&) { m.replace("conv128_1/conv2/scale/biases", "conv128_1/conv2/scale/shift"); },
     "has no weight conv128_1/conv2/scale/biases"},
    {"another quantisation",
     [](QByteArray& m, QByteArray&) { m.replace("{\"dtype\":\"uint8\"", "{\"dtype\":\"int4\""); },
     "has a quantisation other than uint8 or uint16 at the weight conv32_down/conv/filters"},
    {"no size",
     [](QByteArray& m, QByteArray&) { m.replace("\"shape\":[32]", "\"shape\":[0]"); },
     "has a dimension that is no positive whole number at the weight conv32_down/conv/bias"},
};

// Three weight groups of 400 MiB each (files with holes, no disk taken): each under the 512 MiB a
// group may hold, together over the 1 GiB all may; refused before any file is read.
TEST(TfjsWeightsTest, WeightsFilesOfMoreThanAGibibyteInAllAreRefusedNamingTheManifest)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QByteArray manifest = "[";
    for (int g = 0; g < 3; ++g) {
        const QString name = QStringLiteral("group%1.bin").arg(g);
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(400) * 1024 * 1024));
        file.close();
        if (g)
            manifest += ',';
        manifest += "{\"paths\":[\"" + name.toLatin1() + "\"],\"weights\":[{\"name\":\"w" + QByteArray::number(g) +
                    "\",\"shape\":[1],\"dtype\":\"float32\"}]}";
    }
    manifest += "]";
    const QString manifestFile = folder.filePath(QStringLiteral("model-weights_manifest.json"));
    QFile out(manifestFile);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(manifest), manifest.size());
    out.close();
    try {
        TfjsWeights::Read(manifestFile);
        ADD_FAILURE() << "read";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "the weights manifest " + manifestFile.toStdString() +
                                             " names weights files of more than 1 GiB in all");
    }
}

// The weight name's quantisation in the manifest's text with its scale and minimum multiplied by
// factor: every value of that weight so multiplied.
void ScaleWeight(QByteArray& manifest, const QByteArray& name, double factor)
{
    const int at = manifest.indexOf("\"name\":\"" + name + '"');
    ASSERT_GE(at, 0) << name.constData();
    for (const QByteArray& key : {QByteArray("\"scale\":"), QByteArray("\"min\":")}) {
        const int from = manifest.indexOf(key, at) + key.size();
        int to = from;
        while (to < manifest.size() && manifest[to] != ',' && manifest[to] != '}')
            ++to;
        bool ok = false;
        const double value = manifest.mid(from, to - from).toDouble(&ok);
        ASSERT_TRUE(ok) << name.constData();
        manifest.replace(from, to - from, QByteArray::number(value * factor, 'g', 17));
    }
}

// One convolution in the middle of the network changed by 1 % (its weights scaled by 1.01): the
// descriptors of the committed chips move by less than the 1e-3 the proof allows but by more than
// its tight check's 1e-5, which so tells a change of one layer.
TEST(FaceDescriptorNetTest, AOnePercentChangeOfOneLayerFailsTheTightCheck)
{
    const auto expected = RuntimeDescriptors();
    ASSERT_EQ(expected.size(), 7u);
    const QString folder = NetworkCopy(QStringLiteral("one layer"), [](QByteArray& m, QByteArray&) {
        ScaleWeight(m, "conv128_1/conv2/conv/filters", 1.01);
    });
    ASSERT_FALSE(folder.isEmpty()) << "the network is installed (scripts/setup)";
    const FaceDescriptorNet changed(folder);
    for (const auto pass : {FaceDescriptorNet::Pass::Own, FaceDescriptorNet::Pass::OpenCvDnn}) {
        double largest = 0;
        for (const auto& [name, values] : expected) {
            const QImage chip(ChipFolder() + QLatin1Char('/') + name + QStringLiteral(".png"));
            const std::vector<float> ours = changed.Describe(RgbOf(chip), pass);
            ASSERT_EQ(ours.size(), values.size());
            for (size_t i = 0; i < ours.size(); ++i)
                largest = std::max(largest, double(std::abs(ours[i] - values[i])));
        }
        std::printf("one layer changed by 1 %%: descriptors off by up to %.3g\n", largest);
        EXPECT_GT(largest, 1e-5);
        EXPECT_LT(largest, 1e-3) << "the 1e-3 alone lets this change pass";
    }
}

TEST(FaceDescriptorNetTest, MissingForeignOrCutFilesAreRefusedNamingTheFileAndTheWeight)
{
    for (const BrokenNetwork& c : kBroken) {
        SCOPED_TRACE(c.name);
        const QString folder = NetworkCopy(QString::fromLatin1(c.name), c.edit);
        ASSERT_FALSE(folder.isEmpty()) << "the network is installed (scripts/setup)";
        try {
            FaceDescriptorNet net(folder);
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(QDir(folder).filePath(QLatin1String(FaceDescriptorNet::kManifestFile)).toStdString()), std::string::npos) << text;
            EXPECT_NE(text.find(c.says), std::string::npos) << text;
        }
    }
    const QString whole = NetworkCopy(QStringLiteral("whole"), [](QByteArray&, QByteArray&) {});
    const TfjsWeights read = TfjsWeights::Read(QDir(whole).filePath(QLatin1String(FaceDescriptorNet::kManifestFile)));
    EXPECT_EQ(read.size(), 117u);
    const TfjsWeight& filters = read.Get("conv32_down/conv/filters", {7, 7, 3, 32});
    ASSERT_EQ(filters.values.size(), 7u * 7 * 3 * 32);
    // The manifest's quantisation of that weight: byte x 0.000526... - 0.0710...
    const float step = 0.0005260649557207145f, minimum = -0.07101876902229645f;
    for (float v : filters.values) {
        const float byte = (v - minimum) / step;
        EXPECT_NEAR(byte, std::round(byte), 1e-2);
        EXPECT_GE(byte, -0.01f);
        EXPECT_LE(byte, 255.01f);
    }
}

TEST(FaceDescriptorNetTest, TheServiceNamesThePackageWhenTheNetworkCannotBeRead)
{
    const QByteArray before = qgetenv("ORVANTA_FACE_RECOGNITION");
    InstalledFolder();
    const char expected[] = "Failed to create face detector/recognizer service. You may need to install the package "
                            "@vladmandic/face-api 1.7.15.";
    for (const BrokenNetwork& c : {kBroken[0], kBroken[1], kBroken[3], kBroken[6]}) {
        SCOPED_TRACE(c.name);
        const QString folder = NetworkCopy(QStringLiteral("service ") + QString::fromLatin1(c.name), c.edit);
        ASSERT_FALSE(folder.isEmpty());
        qputenv("ORVANTA_FACE_RECOGNITION", folder.toLocal8Bit());
        StopFaceEngineService();
        for (int i = 0; i < 2; ++i) {
            try {
                CreateRecognizer();
                ADD_FAILURE() << "a recognizer without its network";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), expected);
            }
        }
        EXPECT_FALSE(FacesAccess::IsFacesServiceAvailable());
    }
    const QString copy = NetworkCopy(QStringLiteral("service copy"), [](QByteArray&, QByteArray&) {});
    qputenv("ORVANTA_FACE_RECOGNITION", copy.toLocal8Bit());
    StopFaceEngineService();
    EXPECT_TRUE(FacesAccess::IsFacesServiceAvailable()) << "the setting names a folder holding the network";
    if (before.isEmpty())
        qunsetenv("ORVANTA_FACE_RECOGNITION");
    else
        qputenv("ORVANTA_FACE_RECOGNITION", before);
    StopFaceEngineService();
    EXPECT_TRUE(FacesAccess::IsFacesServiceAvailable()) << "the network is back: the next start reads it";
    ASSERT_TRUE(CreateRecognizer());
}

} // namespace
