// The false-face guard over the two labelled sets of real photographs, the test photographs and
// photographs with logos, badges and a pattern printed on them (tests/data/faces, make_sets.py):
// the cascade's boxes, upright and turned, counted with and without the guard at the documents'
// 50-pixel limit and at 30 pixels. Every box the guard refuses is one of the few listed here (false
// faces, and one face in profile in a dark background); no face is kept on a logo or badge, as the
// photographs are and turned by 30 degrees each way.
#include "faces/faceengine.h"
#include "faces/faces.h"
#include "tests/faces/labelledfaces.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QImage>
#include <QTransform>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The engine's own capturer that notes every box the guard refuses and, unguarded, keeps it.
class CountingCapturer final : public FaceEngineCapturer {
public:
    explicit CountingCapturer(FaceEngineService& service) : FaceEngineCapturer(service) {}
    bool guard = true;
    std::vector<QRect> refused;

protected:
    bool FindLandmarks(FaceEngineSample& sample, const cv::Mat& grey) override
    {
        const bool face = FaceEngineCapturer::FindLandmarks(sample, grey);
        if (!face)
            refused.push_back(LookingAt());
        return face || !guard;
    }
};

struct Counts {
    int unguarded = 0, guarded = 0;
    std::vector<QRect> refused;
};

// The picture as the engine's packed RGB bytes.
std::vector<unsigned char> PackedRgb(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::vector<unsigned char> packed(size_t(rgb.width()) * size_t(rgb.height()) * 3);
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(packed.data() + size_t(y) * size_t(rgb.width()) * 3, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    return packed;
}

Counts Count(CountingCapturer& capturer, const QImage& image, const FaceSizeLimit& limit)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const std::vector<unsigned char> packed = PackedRgb(rgb);
    capturer.setParameter("min_size", double(limit.MinimumPixels(rgb.width())));
    Counts counts;
    capturer.guard = false;
    capturer.refused.clear();
    counts.unguarded = int(capturer.capture(packed.data(), rgb.width(), rgb.height()).size());
    capturer.guard = true;
    capturer.refused.clear();
    counts.guarded = int(capturer.capture(packed.data(), rgb.width(), rgb.height()).size());
    counts.refused = capturer.refused;
    return counts;
}

// The guard's engine with the settings the service gives it.
FaceEngineServicePtr Service()
{
    try {
        return GetFaceEngineService();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the engine's data files (opencv-data, libdlib-data) are installed: " << e.what();
        return nullptr;
    }
}

struct Picture {
    QString name;
    QImage image;
};

std::vector<Picture> Pictures(const char* folder)
{
    std::vector<Picture> pictures;
    const QDir dir(testenv::DataPath(QLatin1String(folder)));
    for (const QString& file : dir.entryList({QStringLiteral("*.jpg")}, QDir::Files))
        pictures.push_back({QLatin1String(folder) + QLatin1Char('/') + file.chopped(4), QImage(dir.filePath(file))});
    return pictures;
}

TEST(FalseFaceGuard, RefusesOnlyTheListedBoxesOfTheLabelledSetsAndThePhotographs)
{
    const FaceEngineServicePtr service = Service();
    ASSERT_TRUE(service);
    CountingCapturer capturer(*service);
    ASSERT_TRUE(capturer.IsLoaded());
    capturer.setParameter("score_threshold", 0.6);
    // The cascade's boxes: the learnt detector's are counted by the test below.
    capturer.setParameter("learnt_detector", 0);

    std::vector<Picture> sets = Pictures("faces/calibration");
    for (Picture& p : Pictures("faces/test"))
        sets.push_back(std::move(p));
    ASSERT_EQ(sets.size(), 62u);
    std::vector<Picture> photographs;
    for (const char* name : {"astronaut", "basketball1", "basketball2", "coffee", "messi5"})
        photographs.push_back({QString::fromLatin1(name), QImage(testenv::DataPath(QStringLiteral("faces/%1.jpg").arg(QLatin1String(name))))});

    // The boxes the guard may refuse, by the centre's place (pixels): false faces and one true face
    // in profile, dark in the background, that neither the eye cascades nor the frontal second
    // detector can confirm.
    struct Refusable {
        const char* name;
        QRect around;
    };
    const Refusable refusable[] = {
        {"basketball1", QRect(540, 340, 70, 80)},               // the floor and a leg, bottom right
        {"messi5", QRect(250, 80, 60, 50)},                     // the shoulder and the crowd beside the head
        {"faces/calibration/audrey-1", QRect(20, 650, 60, 60)}, // the plain background, bottom left
        {"faces/calibration/other-9", QRect(100, 120, 60, 60)}, // the nose and mouth of a face filling the picture
        {"faces/test/jesper-3", QRect(330, 110, 60, 60)},       // the man in profile behind
    };
    // The figures faces/README.md gives: cascade boxes (upright and turned) without and with the guard.
    struct Case {
        const char* name;
        FaceSizeLimit limit;
        int setBoxes, setKept, photoBoxes, photoKept;
    };
    // (54, 53 and 62, 61 on the sets' 64 pictures before audrey-2 and other-4 left the calibration set.)
    const Case cases[] = {{"50 pixels", FaceSizeLimit{2, 0}, 52, 51, 3, 1}, {"30 pixels", FaceSizeLimit{0, 30}, 60, 59, 5, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int boxes[2] = {0, 0}, kept[2] = {0, 0};
        for (int group = 0; group < 2; ++group)
            for (const Picture& picture : group == 0 ? sets : photographs) {
                SCOPED_TRACE(picture.name.toStdString());
                ASSERT_FALSE(picture.image.isNull());
                const Counts counts = Count(capturer, picture.image, c.limit);
                boxes[group] += counts.unguarded;
                kept[group] += counts.guarded;
                // A refused box lets a weaker repeat of its face be tried, which may be kept.
                EXPECT_LE(counts.unguarded - counts.guarded, int(counts.refused.size()));
                for (const QRect& r : counts.refused) {
                    const bool listed = std::any_of(std::begin(refusable), std::end(refusable), [&](const Refusable& f) {
                        return picture.name == QLatin1String(f.name) && f.around.contains(r.center());
                    });
                    EXPECT_TRUE(listed) << "a box the guard should keep is refused at " << r.x() << "," << r.y() << " " << r.width();
                }
            }
        EXPECT_EQ(boxes[0], c.setBoxes);
        EXPECT_EQ(kept[0], c.setKept);
        EXPECT_EQ(boxes[1], c.photoBoxes);
        EXPECT_EQ(kept[1], c.photoKept);
    }
}

// Photographs with a logo, badge or pattern on them: the true faces kept, none on a mark, as they are
// and turned by 30 degrees each way.
class FalseFaceGuardOnMarks : public ::testing::TestWithParam<bool> {};

TEST_P(FalseFaceGuardOnMarks, KeepsNoFaceOnALogoOrBadgeAndEveryTrueFace)
{
    const bool learnt = GetParam();
    const FaceEngineServicePtr service = Service();
    ASSERT_TRUE(service);
    CountingCapturer capturer(*service);
    capturer.setParameter("score_threshold", 0.6);
    capturer.setParameter("learnt_detector", learnt ? 1 : 0);

    // The marks (pixels of the fixture, as make_sets.py puts them) and the true faces found at 50
    // and at 30 pixels by the cascade and by the learnt detector (which finds two more faces of the
    // bar behind the printed shirt, and at 30 pixels, in its tiles, one more man far behind there;
    // the Windows logo's second face is a man on a poster behind).
    struct Fixture {
        const char* name;
        std::vector<QRect> marks;
        int faces50, faces30, learnt50, learnt30;
    };
    const Fixture fixtures[] = {
        {"opencvlogo-shirt", {QRect(280, 317, 80, 106)}, 1, 1, 1, 1},
        {"debianlogo-shirt", {QRect(250, 685, 100, 100)}, 1, 1, 1, 1},
        {"skimagelogo-shirt", {QRect(435, 270, 60, 60)}, 1, 1, 1, 1},
        {"matplotliblogo-shirt", {QRect(160, 389, 100, 21)}, 1, 2, 1, 2},
        {"windowslogo-shirt", {QRect(355, 466, 90, 68)}, 1, 2, 1, 2},
        {"linuxlogo-shirt", {QRect(550, 432, 100, 75)}, 1, 1, 1, 1},
        {"avatarbadge-shirt", {QRect(340, 480, 80, 80)}, 1, 1, 1, 1},
        {"avatarbadge-jacket", {QRect(45, 315, 70, 70)}, 1, 1, 1, 1},
        {"qtlogo-tattoos", {QRect(185, 350, 50, 45), QRect(345, 328, 50, 45), QRect(630, 355, 50, 45)}, 3, 3, 3, 3},
        {"mission-patch", {}, 1, 1, 1, 1},
        {"printed-shirt", {}, 2, 3, 4, 5},
        {"chessboard", {}, 0, 0, 0, 0},
    };
    int refusedOnMarks = 0;
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        const QImage image(testenv::DataPath(QStringLiteral("faces/guard/%1.jpg").arg(QLatin1String(f.name))));
        ASSERT_FALSE(image.isNull());
        for (const double angle : {0.0, -30.0, 30.0})
            for (const FaceSizeLimit& limit : {FaceSizeLimit{2, 0}, FaceSizeLimit{0, 30}}) {
                SCOPED_TRACE(angle);
                SCOPED_TRACE(limit.MinimumPixels(image.width()));
                // The fixture turned about its centre on a canvas that holds it all (the marks go along).
                QTransform turn;
                turn.rotate(-angle);
                const QImage turned = angle == 0 ? image : image.transformed(turn, Qt::SmoothTransformation);
                const QTransform toTurned = QImage::trueMatrix(turn, image.width(), image.height());
                capturer.setParameter("min_size", double(limit.MinimumPixels(turned.width())));
                capturer.refused.clear();
                const std::vector<FaceEngineSample> kept = capturer.capture(PackedRgb(turned).data(), turned.width(), turned.height());
                const int faces = learnt ? (limit.mode == 2 ? f.learnt50 : f.learnt30) : (limit.mode == 2 ? f.faces50 : f.faces30);
                if (angle == 0) {
                    EXPECT_EQ(int(kept.size()), faces);
                } else if (f.marks.empty()) {
                    EXPECT_LE(int(kept.size()), faces);
                }
                for (const QRect& mark : f.marks) {
                    const QPoint at = angle == 0 ? mark.center() : toTurned.map(mark.center());
                    for (const FaceEngineSample& s : kept)
                        EXPECT_FALSE(s.rect.contains(at)) << "a face is kept on the mark at " << at.x() << "," << at.y();
                    for (const QRect& r : capturer.refused)
                        refusedOnMarks += r.contains(at);
                }
            }
    }
    // The Qt tattoo gives the cascade a box the guard refuses: the guard is what keeps it out. The
    // learnt detector gives no box on a mark at all (its refused boxes are true faces it cannot
    // confirm and a few false ones elsewhere: faces/README.md).
    if (!learnt) {
        EXPECT_GE(refusedOnMarks, 1);
    } else {
        EXPECT_EQ(refusedOnMarks, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(CascadeAndLearnt, FalseFaceGuardOnMarks, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "LearntDetector" : "Cascade"; });

} // namespace
