// The chroma-key cache: what it answers for unprocessed images, its count limit, its updates, and
// the text form of the keyer's samples.
#include "document/chromakeycache.h"

#include "document/imagebitmaps.h"
#include "zorimage/engine.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

ComPtr<zorImage::IBitmap> Picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::green);
    return BitmapFromQImage(image);
}

class ChromaKeyCacheTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
};

} // namespace

TEST(FormatChromaKeySamplesTest, EachValuePrecededByOneBlank)
{
    struct Case {
        const char* name;
        QList<ChromaKeySample> samples;
        QByteArray text;
    };
    ChromaKeySample first, second;
    first.values = {1, 2, 3, 4, 5};
    second.values = {-6, 7, 8, 9, 10};
    const Case cases[] = {
        {"none", {}, QByteArray()},
        {"one", {first}, " 1 2 3 4 5"},
        {"two", {first, second}, " 1 2 3 4 5 -6 7 8 9 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatChromaKeySamples(c.samples), c.text);
    }
}

TEST_F(ChromaKeyCacheTest, AnUnprocessedImageIsItsOwnResult)
{
    CChromaKeyCache cache(16);
    ComPtr<zorImage::IBitmap> source = Picture(20, 10);
    cache.SetSettings(QStringLiteral("1"), source.Get(), ColorCorrection(), CChromaKey(), 0);
    const std::uint32_t used = cache.UsedBytes();
    EXPECT_EQ(cache.GetImage(QStringLiteral("1"), true).Get(), source.Get());
    EXPECT_EQ(cache.GetImage(QStringLiteral("1"), false).Get(), source.Get());
    EXPECT_EQ(cache.UsedBytes(), used) << "no result bytes";
    EXPECT_FALSE(cache.GetImage(QStringLiteral("2"), true));
}

TEST_F(ChromaKeyCacheTest, ATurnWithTheKeyOffIsTheKeyedAnswerToo)
{
    CChromaKeyCache cache(16);
    cache.SetSettings(QStringLiteral("1"), Picture(20, 10).Get(), ColorCorrection(), CChromaKey(), 900);
    ComPtr<zorImage::IBitmap> turned = cache.GetImage(QStringLiteral("1"), false);
    ASSERT_TRUE(turned);
    EXPECT_EQ(BitmapToQImage(turned.Get()).size(), QSize(10, 20));
    // An update of an id the cache does not hold does nothing; of one it holds, results are made anew.
    cache.UpdateRotation(QStringLiteral("9"), 900);
    EXPECT_FALSE(cache.Contains(QStringLiteral("9")));
    cache.UpdateRotation(QStringLiteral("1"), 0);
    EXPECT_EQ(BitmapToQImage(cache.GetImage(QStringLiteral("1"), false).Get()).size(), QSize(20, 10));
}

TEST_F(ChromaKeyCacheTest, TheSeventeenthEntryPushesOutTheOldest)
{
    CChromaKeyCache cache(16);
    for (int n = 1; n <= 16; ++n)
        cache.SetSettings(QString::number(n), Picture(4, 4).Get(), ColorCorrection(), CChromaKey(), 0);
    cache.GetImage(QStringLiteral("1"), true);
    cache.SetSettings(QStringLiteral("17"), Picture(4, 4).Get(), ColorCorrection(), CChromaKey(), 0);
    EXPECT_TRUE(cache.Contains(QStringLiteral("1"))) << "used last";
    EXPECT_FALSE(cache.Contains(QStringLiteral("2")));
    EXPECT_TRUE(cache.Contains(QStringLiteral("17")));
    cache.RemoveAll();
    EXPECT_EQ(cache.UsedBytes(), 0u);
}
