// The chroma-key cache: what it answers for unprocessed images, its count limit, its updates, and
// the text form of the keyer's samples.
#include "document/chromakeycache.h"

#include "document/imagebitmaps.h"
#include "model/generalcorrection.h"
#include "platform/com/activation.h"
#include "platform/com/errorinfo.h"
#include "platform/com/safearray.h"
#include "zorimage/chromakeyer.h"
#include "zorimage/engine.h"
#include "zorimage/keyprofile.h"
#include "zorimage/primatteinterfaces.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Callers look at the size and identity of this picture and not at its pixels, so the green has no
// meaning of its own.
ComPtr<zorImage::IBitmap> Picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::green);
    return BitmapFromQImage(image);
}

// The one colour makes a pixel read at (1, 1) or (2, 2) stand for the whole 6 x 4 image.
ComPtr<zorImage::IBitmap> Solid(QRgb colour)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(colour);
    return BitmapFromQImage(image);
}

// What the correction's tone curves make of one channel value (k 1 red, 2 green, 3 blue).
int Curved(const ColorCorrection& c, int k, int value)
{
    Variant table;
    GeneralCorrection(c.red, c.green, c.blue, c.intensity, c.contrast, c.saturation).MakeLUT(&table);
    const auto at = [&](int curve, int j) {
        // The position within the curve comes first and the curve's number second; swapped, the
        // lookup would read another entry or leave the array.
        const LONG index[2] = {j, curve};
        // SafeArrayGetElement copies one element to this address, so the table must hold single
        // bytes; 0 is what remains if the lookup fails.
        unsigned char entry = 0;
        SafeArrayGetElement(table.parray, index, &entry);
        return int(entry);
    };
    // The channel's own curve runs first and its output is the position looked up in curve 0,
    // which the three channels share. For red 100 that is curve 1 at 100, then curve 0 at that
    // result.
    return at(0, at(k, value));
}

// The cache tests need the engine's COM classes, which are registered once before the first test
// of the suite. A test that revokes one must register it again itself, since nothing here runs
// between tests.
class ChromaKeyCacheTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
};

} // namespace

// The leading blank belongs to the format and also separates one sample from the next, so the text
// of two samples is simply their two texts joined. An empty list gives an empty text, without a
// blank.
TEST(FormatChromaKeySamplesTest, EachValuePrecededByOneBlank)
{
    struct Case {
        const char* name;
        QList<ChromaKeySample> samples;
        QByteArray text;
    };
    ChromaKeySample first, second;
    first.values = {1, 2, 3, 4, 5};
    // The negative value shows that the minus sign follows directly after the blank.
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
    // Read after the source is stored and before the first GetImage, so that a later difference
    // could come only from results.
    const std::uint32_t used = cache.UsedBytes();
    // With true the cache answers without the key, with false it applies the key. Having nothing
    // to correct, key or turn, it hands out the source object itself in both cases, not an equal
    // copy.
    EXPECT_EQ(cache.GetImage(QStringLiteral("1"), true).Get(), source.Get());
    EXPECT_EQ(cache.GetImage(QStringLiteral("1"), false).Get(), source.Get());
    EXPECT_EQ(cache.UsedBytes(), used) << "no result bytes";
    // An id without an entry is answered with a null pointer, not with an exception.
    EXPECT_FALSE(cache.GetImage(QStringLiteral("2"), true));
}

TEST_F(ChromaKeyCacheTest, ATurnWithTheKeyOffIsTheKeyedAnswerToo)
{
    CChromaKeyCache cache(16);
    // Angles count tenths of a degree: 900 is a quarter turn and makes 10 x 20 out of 20 x 10. The
    // temporary picture is released at the end of this statement, so the entry has to keep the
    // source alive or copy it.
    cache.SetSettings(QStringLiteral("1"), Picture(20, 10).Get(), ColorCorrection(), CChromaKey(), 900);
    ComPtr<zorImage::IBitmap> turned = cache.GetImage(QStringLiteral("1"), false);
    ASSERT_TRUE(turned);
    EXPECT_EQ(BitmapToQImage(turned.Get()).size(), QSize(10, 20));
    // An update of an id the cache does not hold does nothing; of one it holds, results are made anew.
    cache.UpdateRotation(QStringLiteral("9"), 900);
    EXPECT_FALSE(cache.Contains(QStringLiteral("9")));
    // The angle replaces the stored one and is not added to it: after 900, a 0 brings back 20 x
    // 10, where a sum would still be a quarter turn.
    cache.UpdateRotation(QStringLiteral("1"), 0);
    EXPECT_EQ(BitmapToQImage(cache.GetImage(QStringLiteral("1"), false).Get()).size(), QSize(20, 10));
}

TEST_F(ChromaKeyCacheTest, TheSeventeenthEntryPushesOutTheOldest)
{
    CChromaKeyCache cache(16);
    // The constructor's 16 is a number of entries, so ids 1 to 16 fill the cache without pushing
    // anything out.
    for (int n = 1; n <= 16; ++n)
        cache.SetSettings(QString::number(n), Picture(4, 4).Get(), ColorCorrection(), CChromaKey(), 0);
    // This read makes id 1 the most recently used and leaves id 2 as the oldest. By order of
    // insertion alone, id 1 would be the one to go.
    cache.GetImage(QStringLiteral("1"), true);
    cache.SetSettings(QStringLiteral("17"), Picture(4, 4).Get(), ColorCorrection(), CChromaKey(), 0);
    EXPECT_TRUE(cache.Contains(QStringLiteral("1"))) << "used last";
    EXPECT_FALSE(cache.Contains(QStringLiteral("2")));
    EXPECT_TRUE(cache.Contains(QStringLiteral("17")));
    cache.RemoveAll();
    EXPECT_EQ(cache.UsedBytes(), 0u);
}

TEST_F(ChromaKeyCacheTest, ACorrectionWithoutKeyOrTurnGoesThroughItsToneCurves)
{
    struct Case {
        const char* name;
        ColorCorrection correction;
    };
    ColorCorrection brighter, balanced, contrast;
    brighter.intensity = 40;
    balanced.red = 40;
    contrast.contrast = -20;
    const Case cases[] = {{"intensity", brighter}, {"balance", balanced}, {"contrast", contrast}};
    // Three different channel values, so that a curve applied to the wrong channel can show.
    const QRgb colour = qRgb(100, 150, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new cache for each case, since the cases share the id and must not see one another's
        // results.
        CChromaKeyCache cache(16);
        ComPtr<zorImage::IBitmap> source = Solid(colour);
        cache.SetSettings(QStringLiteral("1"), source.Get(), c.correction, CChromaKey(), 0);
        ComPtr<zorImage::IBitmap> result = cache.GetImage(QStringLiteral("1"), false);
        ASSERT_TRUE(result);
        // Unlike the unprocessed case, a corrected image must be a new object, because the source
        // may not be written to.
        EXPECT_NE(result.Get(), source.Get());
        const QRgb pixel = BitmapToQImage(result.Get()).pixel(2, 2);
        EXPECT_EQ(qRed(pixel), Curved(c.correction, 1, 100));
        EXPECT_EQ(qGreen(pixel), Curved(c.correction, 2, 150));
        EXPECT_EQ(qBlue(pixel), Curved(c.correction, 3, 200));
        // Guards the three comparisons above: if the curves changed nothing, an uncorrected copy
        // would pass them as well. The mask leaves the alpha byte out.
        EXPECT_NE(pixel & 0xFFFFFF, colour & 0xFFFFFF);
        EXPECT_EQ(BitmapToQImage(source.Get()).pixel(2, 2) & 0xFFFFFF, colour & 0xFFFFFF) << "the source stays as it was";
    }
}

// Both back ends render a stored image through these steps: a job may hold steps beyond the
// sliders' ranges (a job file keeps them as factors), and they render as they are stored.
TEST_F(ChromaKeyCacheTest, StoredStepsBeyondTheSliderRangesRenderAsStored)
{
    struct Case {
        const char* name;
        ColorCorrection stored, slidersEnd;
        // Rounded to the nearest step: 214.6 gives 215 and 128.7 gives 129. The contrast case
        // moves the grey by just one, so cutting off the fraction would look like no correction at
        // all.
        int grey; // what the stored steps make of 128
    };
    ColorCorrection intensity60, intensity40, contrast30, contrast20;
    intensity60.intensity = 60;
    intensity40.intensity = 40;
    contrast30.contrast = 30;
    contrast20.contrast = 20;
    // Gamma 4: (128/255)^(1/4) * 255 = 214.6. Contrast 30 (h = 76): (128 - 76) / 103 * 255 = 128.7.
    const Case cases[] = {{"intensity 60", intensity60, intensity40, 215}, {"contrast 30", contrast30, contrast20, 129}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<zorImage::IBitmap> stored = Solid(qRgb(128, 128, 128));
        // The correction works in place on the bitmap it is given, so the two strengths need a
        // picture each.
        ASSERT_TRUE(CorrectStoredImage(stored.Get(), c.stored));
        ComPtr<zorImage::IBitmap> slidersEnd = Solid(qRgb(128, 128, 128));
        ASSERT_TRUE(CorrectStoredImage(slidersEnd.Get(), c.slidersEnd));
        const QRgb pixel = BitmapToQImage(stored.Get()).pixel(1, 1);
        EXPECT_EQ(qRed(pixel), c.grey);
        EXPECT_EQ(qGreen(pixel), c.grey);
        EXPECT_EQ(qBlue(pixel), c.grey);
        // If the stored 60 were limited to the slider's 40, both pictures would come out the same
        // and this would fail.
        EXPECT_NE(pixel & 0xFFFFFF, BitmapToQImage(slidersEnd.Get()).pixel(1, 1) & 0xFFFFFF) << "not the slider's end";
    }
}

TEST_F(ChromaKeyCacheTest, ASaturationStepChangesTheColourSpread)
{
    ColorCorrection duller;
    duller.saturation = -20;
    CChromaKeyCache cache(16);
    cache.SetSettings(QStringLiteral("1"), Solid(qRgb(60, 120, 200)).Get(), duller, CChromaKey(), 0);
    ComPtr<zorImage::IBitmap> result = cache.GetImage(QStringLiteral("1"), true);
    ASSERT_TRUE(result);
    const QRgb pixel = BitmapToQImage(result.Get()).pixel(1, 1);
    // Checks the direction and not an exact amount: blue and red start 140 apart and must end
    // closer together. An untouched pixel fails, since 140 is not less than 140.
    EXPECT_LT(qBlue(pixel) - qRed(pixel), 200 - 60);
}

TEST_F(ChromaKeyCacheTest, AFailedComputationIsTriedAgain)
{
    CChromaKeyCache cache(16);
    // An empty bitmap cannot be turned: no result yet.
    ComPtr<zorImage::IBitmap> source = MakeBitmap();
    // Storing the empty bitmap succeeds or fails silently; the missing result first shows when the
    // image is asked for.
    cache.SetSettings(QStringLiteral("1"), source.Get(), ColorCorrection(), CChromaKey(), 900);
    EXPECT_FALSE(cache.GetImage(QStringLiteral("1"), false));
    // Fills the very object the cache was given, and no SetSettings follows. The next GetImage can
    // therefore succeed only if the entry refers to this object and the earlier failure was not
    // kept as an answer.
    ASSERT_EQ(source->Copy(Picture(20, 10).Get()), S_OK);
    ComPtr<zorImage::IBitmap> turned = cache.GetImage(QStringLiteral("1"), false);
    ASSERT_TRUE(turned);
    EXPECT_EQ(BitmapToQImage(turned.Get()).size(), QSize(10, 20));
}

// A profile key turns its picture with the corners in the keyer's backdrop colour, so that they
// are keyed out with the backdrop: the unkeyed result shows the backdrop there, the keyed one
// nothing; any other key fills white.
TEST_F(ChromaKeyCacheTest, AProfileKeyFillsTurnedCornersWithItsBackdropAndKeysThemOut)
{
    const QRgb backdrop = qRgb(40, 180, 60);
    zorImage::KeyProfile profile;
    // The first three numbers are the channels on the 0 to 255 scale, in the order red, green,
    // blue.
    profile.background = {{qRed(backdrop), qGreen(backdrop), qBlue(backdrop), 0.02f}};
    CChromaKey key;
    key.mode = 1;
    key.on = 1;
    key.profile = zorImage::FormatKeyProfile(profile).toUtf8();
    // COLORREF has red in its lowest byte, the reverse of QRgb: 40, 180, 60 becomes 0x3CB428,
    // while the QRgb ends in 0x28B43C.
    EXPECT_EQ(KeyerBackgroundColour(key, KeyerMissing::Raise), COLORREF(40 | 180 << 8 | 60 << 16));
    // Differs from the key in the switch alone, so white below shows that a profile which is
    // present but switched off does not count.
    CChromaKey off = key;
    off.on = 0;
    EXPECT_EQ(KeyerBackgroundColour(off, KeyerMissing::Raise), 0xFFFFFFu);
    EXPECT_EQ(KeyerBackgroundColour(CChromaKey(), KeyerMissing::Raise), 0xFFFFFFu);

    QImage picture(40, 30, QImage::Format_RGB32);
    // Far from the green backdrop, so the keyer has to leave the middle of the picture opaque.
    picture.fill(QColor(200, 60, 50));
    CChromaKeyCache cache(16);
    cache.SetSettings(QStringLiteral("1"), BitmapFromQImage(picture).Get(), ColorCorrection(), key, 450);
    // Both results are brought to ARGB32 so that colour and alpha can be read alike, whatever
    // format the cache returns.
    const QImage turned = BitmapToQImage(cache.GetImage(QStringLiteral("1"), true).Get()).convertToFormat(QImage::Format_ARGB32);
    const QImage keyed = BitmapToQImage(cache.GetImage(QStringLiteral("1"), false).Get()).convertToFormat(QImage::Format_ARGB32);
    // 450 is 45 degrees: 40 x 30 grows to about (40 + 30) / 1.414 = 49.5 each way. Pixel (1, 1)
    // then lies outside the picture and shows the fill.
    ASSERT_GT(turned.width(), 40) << "an eighth of a turn grows the picture";
    const QColor corner = turned.pixelColor(1, 1);
    // The three channel differences are summed and may reach 11, so the fill need not match the
    // backdrop to the last step.
    EXPECT_LT(std::abs(corner.red() - 40) + std::abs(corner.green() - 180) + std::abs(corner.blue() - 60), 12);
    EXPECT_EQ(qAlpha(keyed.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(keyed.pixel(keyed.width() / 2, keyed.height() / 2)), 255);
    // The same turn without the key fills white.
    cache.SetSettings(QStringLiteral("2"), BitmapFromQImage(picture).Get(), ColorCorrection(), off, 450);
    EXPECT_EQ(BitmapToQImage(cache.GetImage(QStringLiteral("2"), true).Get()).pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);
}

// The keyer's backdrop colour: a keyer that cannot be made leaves white only where the caller
// allows it; a keyer that refuses the profile raises its COM error for every caller, and the
// cache then has no turned picture.
TEST_F(ChromaKeyCacheTest, AKeyerThatRefusesItsProfileIsAnErrorAndAMissingOneWhiteOnlyWhereAllowed)
{
    CChromaKey refused;
    refused.mode = 1;
    refused.on = 1;
    refused.profile = "chromakey 9";
    // The refusal must come through in both modes: KeyerMissing decides about a keyer that cannot
    // be created, not about one that rejects its profile.
    for (KeyerMissing missing : {KeyerMissing::White, KeyerMissing::Raise}) {
        SCOPED_TRACE(int(missing));
        // Starts as success, so a call that returns without throwing fails the comparison below.
        HRESULT raised = S_OK;
        try {
            KeyerBackgroundColour(refused, missing);
        } catch (const ComError& e) {
            raised = e.Error();
        }
        EXPECT_EQ(raised, E_INVALIDARG);
    }
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(QColor(200, 60, 50));
    CChromaKeyCache cache(4);
    // The eighth of a turn leaves corners to fill, which is what makes the cache ask for the
    // backdrop colour. The refusal then reaches the caller as a null image and not as an
    // exception.
    cache.SetSettings(QStringLiteral("1"), BitmapFromQImage(picture).Get(), ColorCorrection(), refused, 450);
    EXPECT_FALSE(cache.GetImage(QStringLiteral("1"), true));

    // Without a keyer class: white where allowed, the creation's error otherwise.
    zorImage::KeyProfile profile;
    profile.background = {{40, 180, 60, 0.02f}};
    // Keeps mode and switch but gets a profile the keyer accepts, so the results below depend on
    // the missing class alone.
    CChromaKey key = refused;
    key.profile = zorImage::FormatKeyProfile(profile).toUtf8();
    ASSERT_EQ(CoRevokeBuiltinClass(CLSID_Primatte), S_OK);
    EXPECT_EQ(KeyerBackgroundColour(key, KeyerMissing::White), 0xFFFFFFu);
    EXPECT_THROW(KeyerBackgroundColour(key, KeyerMissing::Raise), ComError);
    // The revocation holds beyond this test, so the class has to be back before the next one. The
    // checks in between are EXPECTs, which do not leave the test when they fail.
    zorImage::RegisterEngineClasses();
    EXPECT_EQ(KeyerBackgroundColour(key, KeyerMissing::Raise), COLORREF(40 | 180 << 8 | 60 << 16));
}

namespace {
// The spill colour source is a function without arguments, so the test passes its colour through
// this global.
COLORREF g_testSpill = 0x7F7F7F;
COLORREF TestSpill() { return g_testSpill; }
} // namespace

// A profile key that leaves its spill colour to the program is keyed again when the program's
// colour changes; the unkeyed result stays as it was.
TEST_F(ChromaKeyCacheTest, AChangeOfTheProgramsSpillColourDropsTheKeyedResults)
{
    const QRgb green = qRgb(50, 175, 70), tinted = qRgb(150, 185, 150);
    zorImage::KeyProfile profile;
    profile.background = {{qRed(green), qGreen(green), qBlue(green), 0.01f}};
    profile.cleanForeground = {{qRed(tinted), qGreen(tinted), qBlue(tinted), 0.0f}};
    profile.spillMode = zorImage::SpillSolid;
    // With -1 the profile names no spill colour of its own and the keyer asks the source set
    // below.
    profile.spillColour = -1;
    CChromaKey key;
    key.mode = 1;
    key.on = 1;
    key.profile = zorImage::FormatKeyProfile(profile).toUtf8();
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(tinted);
    // Set here again, so the test does not depend on what an earlier run left in the global.
    g_testSpill = 0x7F7F7F;
    zorImage::SetKeyerSpillColourSource(&TestSpill);
    CChromaKeyCache cache(4);
    cache.SetSettings(QStringLiteral("1"), BitmapFromQImage(picture).Get(), ColorCorrection(), key, 0);
    const ComPtr<zorImage::IBitmap> grey = cache.GetImage(QStringLiteral("1"), false);
    const ComPtr<zorImage::IBitmap> unkeyed = cache.GetImage(QStringLiteral("1"), true);
    // The same object, not just the same pixels: nothing is computed again without a change.
    EXPECT_EQ(cache.GetImage(QStringLiteral("1"), false).Get(), grey.Get()) << "kept while the colour stays";
    const QRgb greyPixel = BitmapToQImage(grey.Get()).pixel(4, 4);
    // The cache is not told of the change; it has to notice at the next GetImage that the colour
    // differs from the one the kept result was made with.
    g_testSpill = 0x0000FF; // red
    const ComPtr<zorImage::IBitmap> red = cache.GetImage(QStringLiteral("1"), false);
    // Restored before the ASSERT below, which would leave the test early and let later tests run
    // with this source.
    zorImage::SetKeyerSpillColourSource(nullptr);
    ASSERT_TRUE(red);
    // Comparing addresses is sound because grey still holds the first result, so its memory cannot
    // have been used again.
    EXPECT_NE(red.Get(), grey.Get());
    const QRgb redPixel = BitmapToQImage(red.Get()).pixel(4, 4);
    EXPECT_GT(qRed(redPixel), qRed(greyPixel)) << std::hex << greyPixel << " " << redPixel;
    EXPECT_LT(qBlue(redPixel), qBlue(greyPixel)) << "toward red, away from grey";
    // Compares pixels and not objects, so the cache is free to make the unkeyed result anew.
    EXPECT_EQ(BitmapToQImage(cache.GetImage(QStringLiteral("1"), true).Get()), BitmapToQImage(unkeyed.Get()));
}
