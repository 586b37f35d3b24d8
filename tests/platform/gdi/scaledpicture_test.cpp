// Photographs scaled into a device and drawn at their own size onto it: the device's pixels must be
// the bytes of the painter's way (the picture scaled into a 32-bit picture of the target's size,
// then that composited onto the surface), wherever the device draws straight into its pixels and
// wherever it cannot.
#include "tests/platform/gdi/dibtestutil.h"
#include "tests/support/namedcase.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

QImage Photograph(const char* name)
{
    QImage picture(QStringLiteral(ORVANTA_SOURCE_DIR "/tests/data/faces/test/") + QLatin1String(name));
    return picture.convertToFormat(QImage::Format_RGB32);
}

// The painter's way on a copy of the surface as it stood: the picture smoothly scaled into a
// picture of the target's size, drawn onto the surface at the target, within the clip.
QImage PaintersWay(const QImage& before, const QRect& target, const QImage& picture, const QRectF& placed, const QRect& clip)
{
    QImage scaled(target.size(), picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    scaled.fill(Qt::transparent);
    {
        QPainter p(&scaled);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(placed, picture);
    }
    QImage out = before.copy();
    QPainter p(&out);
    if (!clip.isNull())
        p.setClipRect(clip);
    p.drawImage(target.topLeft(), scaled);
    return out;
}

// The 220 x 180 surface as a page that is not white everywhere (black bands of 10 rows every 20),
// so that a pixel drawn or left out shows.
void StripePage(TestDib& dib)
{
    for (int y = 0; y < 180; y += 20) {
        ASSERT_TRUE(PatBlt(dib.dc(), 0, y, 220, 10, BLACKNESS));
    }
}

// The device clip to the rectangle (inclusive edges); none when it is null.
void ClipDevice(HDC dc, const QRect& clip)
{
    if (clip.isNull())
        return;
    HRGN region = CreateRectRgn(clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1);
    SelectClipRgn(dc, region);
    DeleteObject(region);
}

// Rows of two 24-bit pictures of the same size whose bytes differ.
int DifferingRows(const QImage& drawn, const QImage& want)
{
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
        differing += std::memcmp(drawn.constScanLine(y), want.constScanLine(y), std::size_t(drawn.width()) * 3) != 0;
    return differing;
}

struct ScaledCase {
    const char* name;
    const char* photograph;
    int bits;          // of the surface
    QRect to;          // logical rectangle
    QRectF placed;     // where the picture lands, from the rectangle's top left
    QPoint viewport;   // the viewport's origin
    QRect clip;        // device clip, none when null
};

void PrintTo(const ScaledCase& c, std::ostream* os) { testcase::PrintName(c, os); }

// The surface is 220 x 180.
const ScaledCase kScaledCases[] = {
    {"DownIntoATwentyFourBitPage", "jesper-1.jpg", 24, QRect(13, 17, 150, 120), QRectF(-0.37, -0.71, 181.2, 120.9), {}, {}},
    {"UpIntoATwentyFourBitPage", "wayne-1.jpg", 24, QRect(5, 9, 200, 160), QRectF(-3.25, -1.5, 207.5, 300.1), {}, {}},
    {"IntoAThirtyTwoBitPage", "cage-1.jpg", 32, QRect(20, 10, 170, 150), QRectF(-0.5, 0, 171, 160), {}, {}},
    {"ThroughAViewportOrigin", "connery-1.jpg", 24, QRect(0, 0, 120, 90), QRectF(-0.2, -0.6, 135.3, 90.8), QPoint(41, 33), {}},
    {"WithinAClip", "jim-1.jpg", 24, QRect(10, 10, 180, 150), QRectF(-1.1, -0.4, 182, 190), {}, QRect(30, 20, 100, 90)},
    {"PastTheSurfacesEdge", "other-1.jpg", 24, QRect(120, 100, 150, 120), QRectF(-0.3, -0.3, 151, 150), {}, {}},
    {"InsideItsRectangle", "jesper-4.jpg", 24, QRect(12, 14, 150, 120), QRectF(20.3, 10.6, 100.2, 80.5), {}, {}},
    {"InsideItsRectangleWithinAClip", "jesper-5.jpg", 24, QRect(12, 14, 150, 120), QRectF(20.3, 10.6, 100.2, 80.5), {}, QRect(0, 40, 220, 50)},
};

class ScaledPictures : public ::testing::TestWithParam<ScaledCase> {};

TEST_P(ScaledPictures, HoldThePaintersBytes)
{
    const ScaledCase& c = GetParam();
    const QImage picture = Photograph(c.photograph);
    ASSERT_FALSE(picture.isNull()) << c.photograph;
    TestDib dib(220, 180, 96, c.bits);
    ASSERT_NO_FATAL_FAILURE(StripePage(dib));
    const QImage before = dib.image();
    SetViewportOrgEx(dib.dc(), c.viewport.x(), c.viewport.y(), nullptr);
    ClipDevice(dib.dc(), c.clip);
    const RECT to{c.to.left(), c.to.top(), c.to.right() + 1, c.to.bottom() + 1};
    ASSERT_TRUE(StretchImageScaled(dib.dc(), to, picture, c.placed));
    const QImage expected = PaintersWay(before, c.to.translated(c.viewport), picture, c.placed, c.clip)
                                .convertToFormat(QImage::Format_RGB888);
    const QImage drawn = dib.image().convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(drawn.size(), expected.size());
    EXPECT_EQ(DifferingRows(drawn, expected), 0) << "rows that differ";
    // The photograph is there: the target's pixels are not the page's stripes.
    EXPECT_NE(drawn.copy(c.to.translated(c.viewport).intersected(drawn.rect())),
              before.convertToFormat(QImage::Format_RGB888).copy(c.to.translated(c.viewport).intersected(drawn.rect())));
}

INSTANTIATE_TEST_SUITE_P(Photographs, ScaledPictures, ::testing::ValuesIn(kScaledCases), testcase::Name<ScaledCase>);

struct TurnedCase {
    const char* name;
    const char* photograph;
    int bits;
    XFORM turn;     // the world transform: a quarter or a half turn with whole-pixel offsets
    QRect to;       // logical rectangle
    QRectF placed;  // from the rectangle's top left
    QRect clip;     // device clip, none when null
    QSize size;     // the photograph's size drawn, its own when empty
};

void PrintTo(const TurnedCase& c, std::ostream* os) { testcase::PrintName(c, os); }

const TurnedCase kTurnedCases[] = {
    {"AQuarterAnticlockwise", "jesper-3.jpg", 24, XFORM{0, -1, 1, 0, 10, 200}, QRect(30, 20, 170, 150), QRectF(-0.4, -0.35, 171.3, 255.6), {}, {}},
    {"AQuarterClockwise", "annehelene-1.jpg", 24, XFORM{0, 1, -1, 0, 200, 10}, QRect(15, 25, 150, 170), QRectF(-1.2, -0.5, 226, 171.1), {}, {}},
    {"AHalf", "other-2.jpg", 32, XFORM{-1, 0, 0, -1, 215, 175}, QRect(10, 12, 190, 150), QRectF(-0.3, -0.9, 191, 190.4), {}, {}},
    {"AQuarterInBands", "wayne-1.jpg", 24, XFORM{0, -1, 1, 0, 10, 200}, QRect(30, 20, 170, 150), QRectF(-0.4, -0.35, 171.3, 255.6), QRect(0, 50, 220, 40), {}},
    // Fewer pixels than the target: turned first, then scaled.
    {"ASmallPictureAQuarter", "jesper-6.jpg", 24, XFORM{0, -1, 1, 0, 10, 200}, QRect(30, 20, 170, 150), QRectF(-0.4, -0.35, 171.3, 255.6), {}, QSize(96, 64)},
    {"ASmallPictureAHalfInBands", "other-3.jpg", 24, XFORM{-1, 0, 0, -1, 215, 175}, QRect(10, 12, 190, 150), QRectF(-0.3, -0.9, 191, 190.4), QRect(0, 30, 220, 60), QSize(90, 60)},
};

class TurnedPictures : public ::testing::TestWithParam<TurnedCase> {};

// Turned, the picture is scaled through the turn (or turned first, when it is the smaller)
// rather than scaled upright and turned after: the same bilinear filter over the same places, but
// its sample places and weights are worked out along the other axis, so a pixel may differ from
// the painter's way by a few levels; the tolerance is 8 levels, and a small mean.
TEST_P(TurnedPictures, StayWithinTheFiltersRounding)
{
    const TurnedCase& c = GetParam();
    QImage picture = Photograph(c.photograph);
    if (!c.size.isEmpty())
        picture = picture.scaled(c.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ASSERT_FALSE(picture.isNull()) << c.photograph;
    TestDib dib(220, 180, 96, c.bits);
    ASSERT_NO_FATAL_FAILURE(StripePage(dib));
    const QImage before = dib.image();
    ClipDevice(dib.dc(), c.clip);
    SetGraphicsMode(dib.dc(), GM_ADVANCED);
    ASSERT_TRUE(SetWorldTransform(dib.dc(), &c.turn));
    const RECT to{c.to.left(), c.to.top(), c.to.right() + 1, c.to.bottom() + 1};
    ASSERT_TRUE(StretchImageScaled(dib.dc(), to, picture, c.placed));
    // The painter's way: scaled upright, then drawn through the turn pixel for pixel.
    QImage scaled(c.to.size(), QImage::Format_RGB32);
    scaled.fill(Qt::transparent);
    {
        QPainter p(&scaled);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(c.placed, picture);
    }
    QImage expected = before.copy();
    {
        QPainter p(&expected);
        if (!c.clip.isNull())
            p.setClipRect(c.clip);
        p.setWorldTransform(QTransform(c.turn.eM11, c.turn.eM12, c.turn.eM21, c.turn.eM22, c.turn.eDx, c.turn.eDy));
        p.drawImage(QRectF(c.to), scaled);
    }
    const QImage want = expected.convertToFormat(QImage::Format_RGB888);
    const QImage drawn = dib.image().convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(drawn.size(), want.size());
    int largest = 0;
    qint64 differing = 0, inside = 0, sum = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width() * 3; ++x) {
            const int d = std::abs(int(drawn.constScanLine(y)[x]) - int(want.constScanLine(y)[x]));
            largest = std::max(largest, d);
            differing += d != 0;
            sum += d;
        }
    }
    for (int y = 0; y < drawn.height(); ++y)
        inside += std::memcmp(drawn.constScanLine(y), before.convertToFormat(QImage::Format_RGB888).constScanLine(y),
                              std::size_t(drawn.width()) * 3) != 0;
    RecordProperty("largest", largest);
    RecordProperty("differing", int(differing));
    EXPECT_LE(largest, 8) << differing << " bytes differ";
    EXPECT_LT(double(sum) / (qint64(drawn.width()) * drawn.height() * 3), 0.25);
    EXPECT_LT(differing, qint64(drawn.width()) * drawn.height() * 3 / 4);
    EXPECT_GT(inside, c.clip.isNull() ? 100 : c.clip.height() / 2) << "rows the photograph changed";
}

INSTANTIATE_TEST_SUITE_P(Photographs, TurnedPictures, ::testing::ValuesIn(kTurnedCases), testcase::Name<TurnedCase>);

struct OwnSizeCase {
    const char* name;
    const char* photograph;
    int bits;
    QImage::Format format; // of the picture drawn
    QPoint at;             // logical top left
    QRect from;            // part of the photograph
    QRect clip;
};

void PrintTo(const OwnSizeCase& c, std::ostream* os) { testcase::PrintName(c, os); }

const OwnSizeCase kOwnSizeCases[] = {
    {"ThirtyTwoBitOntoTwentyFour", "jesper-2.jpg", 24, QImage::Format_RGB32, QPoint(7, 11), QRect(30, 40, 190, 150), {}},
    {"TwentyFourBitOntoTwentyFour", "wayne-2.jpg", 24, QImage::Format_RGB888, QPoint(0, 0), QRect(0, 0, 220, 180), {}},
    {"BgrOntoThirtyTwo", "cage-2.jpg", 32, QImage::Format_BGR888, QPoint(3, 5), QRect(100, 20, 200, 170), {}},
    {"WithinAClip", "connery-2.jpg", 24, QImage::Format_RGB32, QPoint(10, 10), QRect(0, 0, 190, 160), QRect(50, 40, 60, 70)},
    {"PastTheSurfacesEdge", "jim-2.jpg", 24, QImage::Format_RGB32, QPoint(150, 120), QRect(0, 0, 190, 160), {}},
};

class OwnSizePictures : public ::testing::TestWithParam<OwnSizeCase> {};

TEST_P(OwnSizePictures, HoldThePaintersBytes)
{
    const OwnSizeCase& c = GetParam();
    const QImage picture = Photograph(c.photograph).convertToFormat(c.format);
    ASSERT_FALSE(picture.isNull()) << c.photograph;
    TestDib dib(220, 180, 96, c.bits);
    ASSERT_NO_FATAL_FAILURE(StripePage(dib));
    const QImage before = dib.image();
    ClipDevice(dib.dc(), c.clip);
    const RECT to{c.at.x(), c.at.y(), c.at.x() + c.from.width(), c.at.y() + c.from.height()};
    const RECT from{c.from.left(), c.from.top(), c.from.right() + 1, c.from.bottom() + 1};
    ASSERT_TRUE(StretchImage(dib.dc(), to, picture, from, false));
    QImage expected = before.copy();
    {
        QPainter p(&expected);
        if (!c.clip.isNull())
            p.setClipRect(c.clip);
        p.drawImage(c.at, picture.copy(c.from));
    }
    const QImage want = expected.convertToFormat(QImage::Format_RGB888);
    const QImage drawn = dib.image().convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(drawn.size(), want.size());
    EXPECT_EQ(DifferingRows(drawn, want), 0) << "rows that differ";
    EXPECT_NE(drawn, before.convertToFormat(QImage::Format_RGB888));
}

INSTANTIATE_TEST_SUITE_P(Photographs, OwnSizePictures, ::testing::ValuesIn(kOwnSizeCases), testcase::Name<OwnSizeCase>);

} // namespace
