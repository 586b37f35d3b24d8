// Faces rolled in the picture plane on real photographs (tests/data/faces/calibration and test, made
// by make_sets.py there): every labelled photograph has its face found, upright and turned by up
// to 45 degrees each way; the turned face comes back at its place in the picture with its roll; the
// upright cascade alone misses the turned heads these passes are for.
#include "faces/faceengine.h"
#include "faces/facelandmarks68.h"
#include "faces/facerecognizer.h"
#include "tests/faces/labelledfaces.h"
#include "tests/support/testenv.h"

#include <QImage>
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct RgbPicture {
    std::vector<unsigned char> rgb;
    int width = 0, height = 0;
};

RgbPicture ToRgbPicture(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    RgbPicture p;
    p.width = rgb.width();
    p.height = rgb.height();
    p.rgb.resize(size_t(p.width) * size_t(p.height) * 3);
    for (int y = 0; y < p.height; ++y)
        std::memcpy(p.rgb.data() + size_t(y) * size_t(p.width) * 3, rgb.constScanLine(y), size_t(p.width) * 3);
    return p;
}

// The picture turned by angle degrees (counter-clockwise as seen) on a canvas that holds all of it;
// toTurned takes its pixels to the turned picture's.
RgbPicture Turned(const RgbPicture& p, double angle, cv::Matx23d& toTurned, int border = cv::BORDER_REPLICATE)
{
    const cv::Mat source(p.height, p.width, CV_8UC3, const_cast<unsigned char*>(p.rgb.data()));
    const double a = angle * M_PI / 180.0, c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
    const cv::Size canvas(int(std::ceil(p.width * c + p.height * s)), int(std::ceil(p.width * s + p.height * c)));
    cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(p.width * 0.5f, p.height * 0.5f), angle, 1.0);
    m.at<double>(0, 2) += canvas.width * 0.5 - p.width * 0.5;
    m.at<double>(1, 2) += canvas.height * 0.5 - p.height * 0.5;
    toTurned = cv::Matx23d(m);
    cv::Mat turned;
    cv::warpAffine(source, turned, m, canvas, cv::INTER_LINEAR, border);
    RgbPicture out;
    out.width = turned.cols;
    out.height = turned.rows;
    out.rgb.assign(turned.data, turned.data + turned.total() * 3);
    return out;
}

QPointF MapPoint(const cv::Matx23d& m, const QPointF& p)
{
    return QPointF(m(0, 0) * p.x() + m(0, 1) * p.y() + m(0, 2), m(1, 0) * p.x() + m(1, 1) * p.y() + m(1, 2));
}

QPointF BoxCentre(const FaceEngineSample& s)
{
    return QPointF(s.rect.x() + s.rect.width() * 0.5, s.rect.y() + s.rect.height() * 0.5);
}

// The largest face of the capture; false when there is none.
bool LargestSample(const std::vector<FaceEngineSample>& samples, FaceEngineSample& out)
{
    const FaceEngineSample* best = nullptr;
    for (const FaceEngineSample& s : samples)
        if (!best || s.rect.width() > best->rect.width())
            best = &s;
    if (best)
        out = *best;
    return best != nullptr;
}

// Run with the cascade (false) and with the learnt detector (true).
class TurnedFacesTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        try {
            m_capturer = CreateCapturer();
        } catch (const std::exception& e) {
            FAIL() << "the engine's data files (opencv-data, libdlib-data) are installed: " << e.what();
        }
        ASSERT_TRUE(m_capturer);
        m_capturer->setParameter("min_size", 30);
        m_capturer->setParameter("learnt_detector", GetParam() ? 1 : 0);
    }
    std::vector<FaceEngineSample> Capture(const RgbPicture& p, double turnLimit)
    {
        m_capturer->setParameter("turn_limit", turnLimit);
        return m_capturer->capture(p.rgb.data(), p.width, p.height);
    }
    static std::vector<LabelledFace> BothSets()
    {
        std::vector<LabelledFace> all;
        for (const char* folder : {"faces/calibration", "faces/test"})
            for (LabelledFace face : LabelledSet(testenv::DataPath(QLatin1String(folder)))) {
                face.name = QLatin1String(folder).mid(6) + QLatin1Char('/') + face.name;
                all.push_back(face);
            }
        return all;
    }
    std::shared_ptr<FaceEngineCapturer> m_capturer;
};

TEST_P(TurnedFacesTest, EveryLabelledPhotographHasAFace)
{
    const std::vector<LabelledFace> all = BothSets();
    ASSERT_EQ(all.size(), 62u);
    // The photographs without a face found by the cascade (faces/README.md): a face of 33 pixels by
    // the canyon, one under a woollen hat against the evening sky, one of 41 pixels at the pool
    // table, both turned a little away, a yawn with the eyes shut, and a face cut at the brow and
    // chin. The learnt detector misses only the yawn.
    const QStringList missed = GetParam() ? QStringList{QStringLiteral("test/other-3")}
                                          : QStringList{QStringLiteral("test/annehelene-4"), QStringLiteral("test/jesper-5"),
                                                        QStringLiteral("test/jesper-6"), QStringLiteral("test/jesper-9"),
                                                        QStringLiteral("test/other-3"), QStringLiteral("test/other-10")};
    int upright = 0, turned = 0;
    QStringList notFound, notUpright;
    for (const LabelledFace& face : all) {
        SCOPED_TRACE(face.name.toStdString());
        const RgbPicture p = ToRgbPicture(face.picture);
        const bool plain = !Capture(p, 0).empty();
        const bool found = !Capture(p, 45).empty();
        // The turned passes only add faces.
        EXPECT_TRUE(found || !plain);
        upright += plain;
        if (!plain)
            notUpright << face.name;
        turned += found;
        if (!found)
            notFound << face.name;
    }
    EXPECT_EQ(notFound, missed);
    EXPECT_EQ(turned, GetParam() ? 61 : 56);
    // Upright, the learnt detector finds 61 of 62 with its framed look where the upright pass gives no
    // box (60 without it: test/other-10, cut to the face, came only from the turned passes).
    EXPECT_EQ(upright, GetParam() ? 61 : 39);
    if (GetParam()) {
        EXPECT_EQ(notUpright, missed);
    }
}

TEST_P(TurnedFacesTest, TurnedCopiesOfThePhotographsGiveTheirFaceBackAtItsPlaceAndRoll)
{
    // Between the passes' 15-degree steps and at the limit, both ways; each photograph turned by
    // one of the four angles in turn, so that every angle meets about a quarter of the faces.
    const double turns[] = {-40, 25, -20, 45};
    int tried = 0, foundTurned = 0, foundPlain = 0, picture = 0;
    for (const LabelledFace& face : BothSets()) {
        SCOPED_TRACE(face.name.toStdString());
        const RgbPicture p = ToRgbPicture(face.picture);
        FaceEngineSample level;
        if (!LargestSample(Capture(p, 45), level))
            continue;
        const double angles[] = {turns[picture % 4]};
        ++picture;
        for (const double angle : angles) {
            SCOPED_TRACE(angle);
            cv::Matx23d toTurned;
            const RgbPicture t = Turned(p, angle, toTurned);
            const QPointF expected = MapPoint(toTurned, BoxCentre(level));
            // Turning the picture counter-clockwise rolls its faces the other way.
            const double expectedRoll = level.roll - angle;
            const auto near = [&](const std::vector<FaceEngineSample>& samples) {
                for (const FaceEngineSample& s : samples) {
                    const QPointF d = BoxCentre(s) - expected;
                    if (std::hypot(d.x(), d.y()) < level.rect.width() * 0.35 && std::abs(s.roll - expectedRoll) < 12.0)
                        return true;
                }
                return false;
            };
            ++tried;
            const bool turned = near(Capture(t, 45));
            const bool plain = near(Capture(t, 0));
            foundTurned += turned;
            foundPlain += plain;
            // Two large portraits at 45 degrees, a man close up (calibration/other-3) and a woman
            // in a cap and glasses (calibration/other-7), came back unlevelled before the farther
            // turn's look was taken where the second detector is surer of it.
            EXPECT_TRUE(turned) << "a head turned by " << angle << " degrees is missed";
        }
    }
    // Every photograph with a face found (56 by the cascade, 61 by the learnt detector, of the 62 the
    // sets hold since audrey-2 and other-4 left the calibration set) turned once;
    // the upright cascade alone finds few of them, the upright learnt detector 50 (48 before its
    // tiles and the cascade's upright pass, which reach faces of 30 pixels, 49 before its framed look
    // where the upright pass gives no box; faces/README.md).
    EXPECT_EQ(tried, GetParam() ? 61 : 56);
    EXPECT_EQ(foundTurned, GetParam() ? 61 : 56);
    if (GetParam()) {
        EXPECT_LE(foundPlain, 50);
    } else {
        EXPECT_LE(foundPlain, 9);
    }
}

// Each of sixteen photographs (the four top-level ones with a face and twelve of the labelled sets) turned by
// every angle up to 45 degrees each way, on a canvas whose edges reflect the picture: its face comes
// back at its place, levelled by its eyes (its roll within 12 degrees of the turn) and with the
// template of the same face upright. A head at 45 degrees that the upright pass finds too but fits
// unlevelled would give another person's template.
TEST(TurnedFacesTableTest, EveryTurnOfThePhotographsGivesTheUprightFacesRollAndTemplate)
{
    std::shared_ptr<FaceEngineCapturer> capturer;
    std::shared_ptr<FaceEngineRecognizer> recognizer;
    try {
        capturer = CreateCapturer();
        recognizer = CreateRecognizer();
    } catch (const std::exception& e) {
        FAIL() << "the engine's data files are installed: " << e.what();
    }
    ASSERT_TRUE(capturer);
    ASSERT_TRUE(recognizer);
    capturer->setParameter("min_size", 30);
    capturer->setParameter("turn_limit", 45);
    const char* const names[] = {"faces/astronaut.jpg",           "faces/basketball1.jpg",       "faces/basketball2.jpg",
                                 "faces/test/jim-1.jpg",          "faces/messi5.jpg",            "faces/calibration/audrey-1.jpg",
                                 "faces/calibration/bieber-1.jpg", "faces/calibration/franck-1.jpg", "faces/calibration/other-2.jpg",
                                 "faces/calibration/other-3.jpg", "faces/calibration/other-7.jpg", "faces/test/jesper-1.jpg",
                                 "faces/test/annehelene-1.jpg",   "faces/test/cage-1.jpg",       "faces/test/connery-1.jpg",
                                 "faces/test/wayne-1.jpg"};
    const double turns[] = {-45, -30, -15, 15, 30, 45};
    // A turned picture is sampled anew, so its chip differs a little: up to about 0.2 from the
    // upright face's template; another person is farther than 0.6, an unlevelled chip 0.64 or more.
    constexpr double kSameTemplate = 0.3;
    int tried = 0, found = 0, levelled = 0, same = 0;
    QStringList missed, unlevelled, other;
    double farthest = 0;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QImage image(testenv::DataPath(QLatin1String(name)));
        ASSERT_FALSE(image.isNull());
        const RgbPicture p = ToRgbPicture(image);
        FaceEngineSample level;
        ASSERT_TRUE(LargestSample(capturer->capture(p.rgb.data(), p.width, p.height), level));
        ASSERT_FALSE(level.chip.empty());
        const FaceEngineTemplate upright = recognizer->processing(level);
        for (const double angle : turns) {
            cv::Matx23d toTurned;
            const RgbPicture t = Turned(p, angle, toTurned, cv::BORDER_REFLECT);
            const QPointF expected = MapPoint(toTurned, BoxCentre(level));
            const double expectedRoll = level.roll - angle;
            const QString which = QStringLiteral("%1 %2").arg(QLatin1String(name).mid(6)).arg(angle);
            ++tried;
            const FaceEngineSample* at = nullptr;
            const std::vector<FaceEngineSample> samples = capturer->capture(t.rgb.data(), t.width, t.height);
            for (const FaceEngineSample& s : samples) {
                const QPointF d = BoxCentre(s) - expected;
                if (std::hypot(d.x(), d.y()) < level.rect.width() * 0.35)
                    at = &s;
            }
            if (!at) {
                missed << which;
                continue;
            }
            ++found;
            if (std::abs(at->roll - expectedRoll) < 12.0)
                ++levelled;
            else
                unlevelled << QStringLiteral("%1 (roll %2)").arg(which).arg(at->roll, 0, 'f', 1);
            ASSERT_FALSE(at->chip.empty());
            const double distance = FaceRecognizer::Distance(recognizer->processing(*at), upright);
            farthest = std::max(farthest, distance);
            if (distance < kSameTemplate)
                ++same;
            else
                other << QStringLiteral("%1 (%2)").arg(which).arg(distance, 0, 'f', 3);
        }
    }
    EXPECT_EQ(tried, 96);
    // One head is missed: the basketball player turned by 45 degrees, whose box every pass gives
    // the guard refuses (neither the second detector nor both eyes seen on any of its patches).
    EXPECT_EQ(missed.join(QStringLiteral(", ")).toStdString(), "basketball1.jpg 45");
    EXPECT_EQ(unlevelled.join(QStringLiteral(", ")).toStdString(), "");
    EXPECT_EQ(other.join(QStringLiteral(", ")).toStdString(), "") << "farthest " << farthest;
    std::printf("turned faces: farthest template from the upright one %.3f\n", farthest);
    EXPECT_EQ(found, tried - 1);
    EXPECT_EQ(levelled, found);
    EXPECT_EQ(same, found);
}

INSTANTIATE_TEST_SUITE_P(CascadeAndLearnt, TurnedFacesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "LearntDetector" : "Cascade"; });

} // namespace
