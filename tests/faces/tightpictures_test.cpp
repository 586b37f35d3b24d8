// Pictures cut to the face (tests/data/faces/calibration, no margin added): the learnt detector sees
// a picture scaled to its 512 x 512 view and misses a face that fills it, so where its upright pass
// finds nothing the capturer looks again at the picture framed by its own edge pixels.
#include "faces/faceengine.h"
#include "tests/faces/labelledfaces.h"
#include "tests/support/testenv.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

std::vector<unsigned char> Packed(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::vector<unsigned char> bytes(size_t(rgb.width()) * size_t(rgb.height()) * 3);
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(bytes.data() + size_t(y) * size_t(rgb.width()) * 3, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    return bytes;
}

class TightPicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        try {
            m_capturer = CreateCapturer();
        } catch (const std::exception& e) {
            FAIL() << "the engine's data files (opencv-data, libdlib-data, the face detector) are installed: " << e.what();
        }
        ASSERT_TRUE(m_capturer);
        ASSERT_EQ(m_capturer->parameter("learnt_detector"), 1.0);
        ASSERT_EQ(m_capturer->parameter("tight_faces"), 1.0) << "the default";
    }
    std::vector<FaceEngineSample> Capture(const QImage& picture, double minSize, bool tight)
    {
        m_capturer->setParameter("min_size", minSize);
        m_capturer->setParameter("tight_faces", tight ? 1 : 0);
        const std::vector<unsigned char> rgb = Packed(picture);
        return m_capturer->capture(rgb.data(), picture.width(), picture.height());
    }
    std::shared_ptr<FaceEngineCapturer> m_capturer;
};

// The six pictures of the set cut to the face alone, as they are, at the documents' 50 pixels.
TEST_F(TightPicturesTest, EachPictureCutToTheFaceHasItsFace)
{
    for (const LabelledFace& face : LabelledSet(testenv::DataPath(QStringLiteral("faces/calibration")))) {
        if (!face.name.startsWith(QLatin1String("other-")) || face.name.mid(6).toInt() < 8)
            continue;
        SCOPED_TRACE(face.name.toStdString());
        const std::vector<FaceEngineSample> found = Capture(face.picture, 50, true);
        ASSERT_EQ(found.size(), 1u);
        // The face fills the picture: its box is most of the shorter side.
        EXPECT_GT(found[0].rect.width(), 0.8 * std::min(face.picture.width(), face.picture.height()));
    }
}

// Each photograph cut closer still, to 0.9 of its face's box about its centre (brows and chin cut):
// every face of 90 pixels or more is found at its place, three of them only by the framed look
// (faces/README.md gives the figures at other cuts). The three faces of about 40 pixels give
// pictures the view scales up twelvefold, where no margin helps.
TEST_F(TightPicturesTest, APhotographCutInsideItsFaceHasItsFaceFramed)
{
    int tried = 0, found = 0;
    QStringList onlyFramed;
    for (const LabelledFace& face : LabelledSet(testenv::DataPath(QStringLiteral("faces/calibration")))) {
        SCOPED_TRACE(face.name.toStdString());
        const std::vector<FaceEngineSample> whole = Capture(face.picture, 30, true);
        ASSERT_FALSE(whole.empty());
        const FaceEngineSample* largest = &whole[0];
        for (const FaceEngineSample& s : whole)
            if (s.rect.width() > largest->rect.width())
                largest = &s;
        if (largest->rect.width() < 90)
            continue;
        const int side = int(largest->rect.width() * 0.9);
        const QRect cut = QRect(largest->rect.center().x() - side / 2, largest->rect.center().y() - side / 2, side, side) & face.picture.rect();
        const QImage tight = face.picture.copy(cut);
        ++tried;
        const auto atItsPlace = [&](const std::vector<FaceEngineSample>& samples) {
            for (const FaceEngineSample& s : samples) {
                const QPointF d = QRectF(s.rect).center() - QRectF(largest->rect.translated(-cut.topLeft())).center();
                if (std::hypot(d.x(), d.y()) < 0.35 * side)
                    return true;
            }
            return false;
        };
        const bool framed = atItsPlace(Capture(tight, 30, true));
        found += framed;
        EXPECT_TRUE(framed) << "the face of a picture cut inside it is missed";
        if (framed && !atItsPlace(Capture(tight, 30, false)))
            onlyFramed << face.name;
    }
    // 25 of the calibration set's 28 (27 of 30 before audrey-2 and other-4 left it).
    EXPECT_EQ(tried, 25);
    EXPECT_EQ(found, 25);
    EXPECT_EQ(onlyFramed.join(QLatin1Char(' ')).toStdString(), "other-1 other-6 other-13");
}

TEST(TightPicturesSettingTest, TheFramedLookIsACapturerSetting)
{
    const auto capturer = CreateCapturer();
    ASSERT_TRUE(capturer);
    EXPECT_EQ(capturer->parameter("tight_faces"), 1.0) << "on by default";
    for (const double good : {0.0, 1.0}) {
        capturer->setParameter("tight_faces", good);
        EXPECT_EQ(capturer->parameter("tight_faces"), good);
    }
    for (const double bad : {-1.0, 0.5, 2.0})
        EXPECT_THROW(capturer->setParameter("tight_faces", bad), std::invalid_argument);
}

} // namespace
