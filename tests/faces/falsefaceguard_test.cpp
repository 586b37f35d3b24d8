// The false-face guard over the labelled set and the test photographs: the cascade's boxes counted
// with and without the guard at the documents' 50-pixel limit and at 30 pixels. Every box on a true
// face is kept; the only box refused is the false face on messi5's shoulder.
#include "faces/faceengine.h"
#include "faces/faces.h"
#include "tests/faces/labelledfaces.h"
#include "tests/support/testenv.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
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
            refused.push_back(sample.rect);
        return face || !guard;
    }
};

struct Counts {
    int unguarded = 0, guarded = 0;
    std::vector<QRect> refused;
};

Counts Count(CountingCapturer& capturer, const QImage& image, const FaceSizeLimit& limit)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::vector<unsigned char> packed(size_t(rgb.width()) * size_t(rgb.height()) * 3);
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(packed.data() + size_t(y) * size_t(rgb.width()) * 3, rgb.constScanLine(y), size_t(rgb.width()) * 3);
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

TEST(FalseFaceGuard, KeepsEveryTrueFaceOfTheLabelledSetAndThePhotographs)
{
    FaceEngineServicePtr service;
    try {
        service = GetFaceEngineService();
    } catch (const std::exception& e) {
        FAIL() << "the engine's data files (opencv-data, libdlib-data) are installed: " << e.what();
    }
    CountingCapturer capturer(*service);
    ASSERT_TRUE(capturer.IsLoaded());
    capturer.setParameter("score_threshold", 0.6);

    struct Picture {
        QString name;
        QImage image;
    };
    std::vector<Picture> pictures;
    for (const LabelledFace& face : LabelledSet(testenv::DataPath(QStringLiteral("faces/set"))))
        pictures.push_back({face.name, face.picture});
    ASSERT_EQ(pictures.size(), 30u);
    for (const char* name : {"astronaut", "basketball1", "basketball2", "coffee", "messi5"})
        pictures.push_back({QString::fromLatin1(name), QImage(testenv::DataPath(QStringLiteral("faces/%1.jpg").arg(QLatin1String(name))))});

    // The figures faces/README.md gives: cascade boxes without and with the guard.
    struct Case {
        const char* name;
        FaceSizeLimit limit;
        int setBoxes, setKept, photoBoxes, photoKept;
    };
    const Case cases[] = {{"50 pixels", FaceSizeLimit{2, 0}, 28, 28, 2, 1}, {"30 pixels", FaceSizeLimit{0, 30}, 31, 31, 4, 4}};
    // Where messi5's face is (pixels, by eye); the box refused there lies beside it.
    const QRect messiHead(212, 80, 70, 70);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int setBoxes = 0, setKept = 0, photoBoxes = 0, photoKept = 0;
        for (const Picture& picture : pictures) {
            SCOPED_TRACE(picture.name.toStdString());
            ASSERT_FALSE(picture.image.isNull());
            const Counts counts = Count(capturer, picture.image, c.limit);
            const bool photograph = !picture.name.contains(QLatin1Char('-'));
            (photograph ? photoBoxes : setBoxes) += counts.unguarded;
            (photograph ? photoKept : setKept) += counts.guarded;
            EXPECT_EQ(counts.unguarded - counts.guarded, int(counts.refused.size()));
            for (const QRect& r : counts.refused) {
                EXPECT_EQ(picture.name, QStringLiteral("messi5")) << "a box on a true face is refused";
                EXPECT_FALSE(messiHead.contains(r.center()));
            }
        }
        EXPECT_EQ(setBoxes, c.setBoxes);
        EXPECT_EQ(setKept, c.setKept);
        EXPECT_EQ(photoBoxes, c.photoBoxes);
        EXPECT_EQ(photoKept, c.photoKept);
    }
}

} // namespace
