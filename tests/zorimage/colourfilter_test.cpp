// The colour filters on real bitmaps and through a holder drawn on a page: black and white,
// sepia and cross processing change the pixels they should and only inside the hole; the
// filter's values come back from the holder's stored form and a copy gets a filter of its own.
#include "tests/zorimage/compositetestutil.h"
#include "zorimage/colourfilter.h"
#include "zorimage/compositeimage.h"
#include "zorimage/labeledimage.h"

#include <gtest/gtest.h>

using namespace zorImage;
using namespace zitest;

namespace {

// Three bands: pure red, mid grey and a dark blue.
QImage FilterBands()
{
    // Each band is ten pixels wide, so the tests read x = 5, 15 and 25, the middle of a band.
    QImage image(30, 10, QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x)
            image.setPixel(x, y, x < 10 ? qRgb(255, 0, 0) : x < 20 ? qRgb(128, 128, 128) : qRgb(20, 30, 90));
    return image;
}

// Asks for IUnknown only, so that each test picks the filter interface it needs with As.
ComPtr<IUnknown> NewFilter(REFCLSID clsid) { return Create<IUnknown>(clsid); }

TEST(ColourFilters, BlackAndWhiteMakesGreyAndItsGammaAndContrastMoveTheTones)
{
    ComPtr<IBWFilter2> bw = NewFilter(CLSID_BWFilter).As<IBWFilter2>();
    ASSERT_TRUE(bw);
    // The same object has to answer IBWFilter too, asked from a plain IUnknown pointer.
    ASSERT_TRUE(ComPtr<IUnknown>(bw.Get()).As<IBWFilter>());
    QImage plain = FilterBands();
    // Apply changes the picture it is given, so each measurement below starts from fresh bands.
    ColourFilter::FromUnknown(bw.Get())->Apply(plain);
    // The mask drops the alpha byte. Pure red weighs 0.299 in the usual grey sum: 255 * 0.299 =
    // 76.2, hence 76.
    EXPECT_EQ(plain.pixel(5, 5) & 0xFFFFFF, qRgb(76, 76, 76) & 0xFFFFFF) << "the grey of red";
    EXPECT_EQ(plain.pixel(15, 5) & 0xFFFFFF, qRgb(128, 128, 128) & 0xFFFFFF);
    for (int x : {5, 15, 25}) {
        const QRgb c = plain.pixel(x, 5);
        EXPECT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) << x;
    }
    ASSERT_EQ(bw->PutParameterA(1.5), S_OK);
    QImage lighter = FilterBands();
    ColourFilter::FromUnknown(bw.Get())->Apply(lighter);
    EXPECT_GT(qRed(lighter.pixel(15, 5)), 128) << "a gamma above 1 lightens";
    // Parameter A goes back to 1.0 first, so that the next picture shows the effect of parameter B
    // alone.
    ASSERT_EQ(bw->PutParameterA(1.0), S_OK);
    ASSERT_EQ(bw->PutParameterB(0.4), S_OK);
    QImage steeper = FilterBands();
    ColourFilter::FromUnknown(bw.Get())->Apply(steeper);
    // The grey of red, 76, lies below the middle and moves away from it, while 128 is the point
    // the contrast turns about.
    EXPECT_LT(qRed(steeper.pixel(5, 5)), 76) << "contrast darkens the dark";
    EXPECT_EQ(qRed(steeper.pixel(15, 5)), 128) << "and keeps the middle";
    double a = 0, b = 0;
    ASSERT_EQ(bw->GetParameterA(&a), S_OK);
    ASSERT_EQ(bw->GetParameterB(&b), S_OK);
    EXPECT_DOUBLE_EQ(a, 1.0);
    EXPECT_DOUBLE_EQ(b, 0.4);
}

TEST(ColourFilters, SepiaColoursTheMiddleTonesWithItsHueAndKeepsBlackAndWhite)
{
    ComPtr<ISepiaFilter2> sepia = NewFilter(CLSID_SepiaFilter).As<ISepiaFilter2>();
    ASSERT_TRUE(sepia);
    QImage image(3, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    image.setPixel(1, 0, qRgb(128, 128, 128));
    image.setPixel(2, 0, qRgb(255, 255, 255));
    // Hue 30 is an orange, so the toned grey must fall from red through green to blue; hue 200 is
    // a blue, so there blue must exceed red.
    for (const auto& [hue, warm] : {std::pair<double, bool>{30, true}, {200, false}}) {
        ASSERT_EQ(sepia->put_Hue(hue), S_OK);
        // A copy for each hue, since toning the shared picture would give the second hue an
        // already coloured grey.
        QImage toned = image;
        ColourFilter::FromUnknown(sepia.Get())->Apply(toned);
        // Black and white are checked under both hues: the tint must vanish at the two ends of the
        // scale.
        EXPECT_EQ(toned.pixel(0, 0) & 0xFFFFFF, 0u);
        EXPECT_EQ(toned.pixel(2, 0) & 0xFFFFFF, 0xFFFFFFu);
        const QRgb mid = toned.pixel(1, 0);
        if (warm) {
            EXPECT_TRUE(qRed(mid) > qGreen(mid) && qGreen(mid) > qBlue(mid)) << std::hex << mid;
        } else {
            EXPECT_GT(qBlue(mid), qRed(mid)) << std::hex << mid;
        }
    }
}

TEST(ColourFilters, CrossProcessingLiftsTheBlueShadowsAndItsSaturationSpreadsTheColours)
{
    ComPtr<IE6xpFilter> e6 = NewFilter(CLSID_E6xpFilter).As<IE6xpFilter>();
    ASSERT_TRUE(e6);
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    image.setPixel(1, 0, qRgb(180, 120, 60));
    QImage plain = image;
    ColourFilter::FromUnknown(e6.Get())->Apply(plain);
    // The source pixel has no blue at all, so the 40 comes from the filter alone.
    EXPECT_EQ(qBlue(plain.pixel(0, 0)), 40) << "black turns blue-black";
    ASSERT_EQ(e6->PutParameterA(0.8), S_OK);
    QImage saturated = image;
    ColourFilter::FromUnknown(e6.Get())->Apply(saturated);
    // Red minus blue measures how far apart the channels lie: the unfiltered pixel (180, 120, 60)
    // has 120. The check compares two filtered pictures, since the filter shifts the colours even
    // before its parameter is changed.
    const auto spread = [](QRgb c) { return qRed(c) - qBlue(c); };
    EXPECT_GT(spread(saturated.pixel(1, 0)), spread(plain.pixel(1, 0)));
}

TEST(ColourFilters, AHolderDrawsItsPictureThroughTheFilterAndOnlyInsideTheHole)
{
    auto page = Page(2, 2);
    auto holder = Create<IHolderImage>(CLSID_HolderImage);
    ASSERT_EQ(holder->put_Image(BitmapElement(Solid(8, 8, qRgb(255, 0, 0)).Get()).Get()), S_OK);
    // The hole is one inch wide around (1, 1), so at 40 dots per inch it covers pixels 20 to 59 of
    // an 80 by 80 picture, and pixel (40, 40) is its middle.
    const TZorFrame frame = Inch(1, 1, 1, 1);
    const TZorPlacement whole;
    ASSERT_EQ(page->Add(Empty(), 0, &frame, &whole, holder.As<IImage>().Get()), S_OK);
    // This drawing serves twice: as the unfiltered state to compare with, and as the state that
    // must return when the filter is removed.
    const QImage before = DrawAt(page.As<IImage>().Get(), 40);
    ComPtr<IImageFilterable> filterable = holder.As<IImageFilterable>();
    ASSERT_TRUE(filterable);
    ComPtr<IUnknown> bw = NewFilter(CLSID_BWFilter);
    ASSERT_EQ(filterable->put_Filter(bw.Get()), S_OK);
    const QImage after = DrawAt(page.As<IImage>().Get(), 40);
    ASSERT_EQ(before.size(), after.size());
    EXPECT_EQ(before.pixel(40, 40) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(after.pixel(40, 40) & 0xFFFFFF, qRgb(76, 76, 76) & 0xFFFFFF);
    int changedOutside = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if ((x < 18 || x > 62 || y < 18 || y > 62) && before.pixel(x, y) != after.pixel(x, y))
                ++changedOutside;
    EXPECT_EQ(changedOutside, 0) << "the filter reaches nothing outside the hole";
    ComPtr<IImage> shown;
    // The picture is fetched back through the holder and its element, to show that the filter
    // worked on the drawing and not on the stored pixels.
    ASSERT_EQ(holder->get_Image(shown.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IBitmap> picture;
    ASSERT_EQ(shown.As<IBitmapImage>()->get_Bitmap(picture.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(PixelsOf(picture.Get()).pixel(0, 0) & 0xFFFFFF, 0xFF0000u) << "the held picture itself is untouched";
    // A null filter removes the current one; the whole picture is then compared, not just one
    // pixel.
    ASSERT_EQ(filterable->put_Filter(nullptr), S_OK);
    EXPECT_EQ(DrawAt(page.As<IImage>().Get(), 40), before) << "removed";
}

TEST(ColourFilters, TheFilterComesBackFromTheStoredFormAndACopyHasItsOwn)
{
    auto holder = Create<IHolderImage>(CLSID_HolderImage);
    // The stored form before any filter is set gives the length that the form must return to once
    // the filter is removed.
    const QByteArray unfiltered = Stored(holder.Get());
    ComPtr<ISepiaFilter2> sepia = NewFilter(CLSID_SepiaFilter).As<ISepiaFilter2>();
    // Hue and both parameters get values distinct from one another, so that two swapped fields
    // would show after loading.
    ASSERT_EQ(sepia->put_Hue(200), S_OK);
    ASSERT_EQ(sepia->PutParameterA(1.25), S_OK);
    ASSERT_EQ(sepia->PutParameterB(-0.2), S_OK);
    ASSERT_EQ(holder.As<IImageFilterable>()->put_Filter(sepia.Get()), S_OK);
    const QByteArray filtered = Stored(holder.Get());
    EXPECT_GT(filtered.size(), unfiltered.size());
    auto again = Create<IHolderImage>(CLSID_HolderImage);
    ASSERT_EQ(LoadInto(again.Get(), filtered), S_OK);
    ComPtr<IUnknown> back;
    ASSERT_EQ(again.As<IImageFilterable>()->get_Filter(back.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<ISepiaFilter2> backSepia = back.As<ISepiaFilter2>();
    ASSERT_TRUE(backSepia);
    double hue = 0, a = 0, b = 0;
    backSepia->get_Hue(&hue);
    backSepia->GetParameterA(&a);
    backSepia->GetParameterB(&b);
    EXPECT_DOUBLE_EQ(hue, 200);
    EXPECT_DOUBLE_EQ(a, 1.25);
    EXPECT_DOUBLE_EQ(b, -0.2);
    // Comparing bytes also covers stored fields that the three getters above do not reach.
    EXPECT_EQ(Stored(again.Get()), filtered) << "save, load, save gives the same bytes";
    ASSERT_EQ(again.As<IImageFilterable>()->put_Filter(nullptr), S_OK);
    EXPECT_EQ(Stored(again.Get()).size(), unfiltered.size()) << "without a filter the first form";

    ComPtr<IImage> copy;
    ASSERT_EQ(holder.As<IImage>()->Clone(copy.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IUnknown> copied;
    ASSERT_EQ(copy.As<IImageFilterable>()->get_Filter(copied.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_TRUE(copied);
    // Both sides are asked for IUnknown, because COM defines the identity of an object by that
    // pointer only.
    EXPECT_NE(copied.As<IUnknown>().Get(), sepia.As<IUnknown>().Get());
    // The hue is changed on the copy and read on the original; a filter shared by both holders
    // would answer 10 there.
    ASSERT_EQ(copied.As<ISepiaFilter2>()->put_Hue(10), S_OK);
    sepia->get_Hue(&hue);
    EXPECT_DOUBLE_EQ(hue, 200) << "editing the copy leaves the original";

    // A holder is a valid COM object but no colour filter, so put_Filter has to look at what it is
    // given.
    EXPECT_EQ(holder.As<IImageFilterable>()->put_Filter(Create<IUnknown>(CLSID_HolderImage).Get()), E_INVALIDARG);
    // Labeled images and page images must answer the same filter interface as the plain holder.
    EXPECT_TRUE(Create<IImageFilterable>(CLSID_LabeledImage));
    EXPECT_TRUE(Create<IImageFilterable>(CLSID_PageImage));
}

TEST(ColourFilters, TheMasterCurveIsTheIdentityWithoutCorrection)
{
    // The arguments are gamma and contrast. The result is a table indexed by the input tone, and
    // with 1.0 and 0.0 each tone maps to itself.
    const std::vector<int> curve = ColourFilter::MasterCurve(1.0, 0.0);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(curve[std::size_t(i)], i);
    // Contrast -0.4 leaves 0.6 of the distance from the middle: 127.5 - 127.5 * 0.6 = 51 for black
    // and 127.5 + 76.5 = 204 for white.
    const std::vector<int> flat = ColourFilter::MasterCurve(1.0, -0.4);
    EXPECT_EQ(flat.front(), 51);
    EXPECT_EQ(flat.back(), 204);
}

} // namespace
