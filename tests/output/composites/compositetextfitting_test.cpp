// The common size of the member blocks' texts and the block design's text scale, on real engine
// text elements.
#include "output/composites/compositetextfitting.h"

#include "core/zorframe.h"
#include "output/pages/engineops.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "platform/gdi/gdi.h"
#include "zorimage/engine.h"
#include "zorimage/records.h"
#include "zorimage/textformats.h"

#include <gtest/gtest.h>

using namespace zorImage;

namespace {

// Checks how texts in composite blocks get their sizes, using real engine objects. A test builds
// blocks with NewBlock and AddText, passes them to FitBlockTexts or BlockTextScale, and reads the
// outcome back from the text elements it still holds. Measure asks the engine for the fit of a
// text by itself, so the expected sizes follow the fonts of the machine and are not fixed numbers.
ComPtr<ITextImage4> AddText(IImage* block, const QString& text, const TZorFrame& frame)
{
    ComPtr<ITextImage4> element = engine::Create<ITextImage4>(CLSID_TextImage);
    EXPECT_TRUE(element);
    EXPECT_EQ(element->put_Text(BStr(text).Get()), S_OK);
    // Fitting starts switched on, so a test can tell from this flag whether FitBlockTexts has
    // touched the element.
    EXPECT_EQ(element->put_FitToFrame(VARIANT_TRUE), S_OK);
    VARIANT key;
    VariantInit(&key);
    const TZorPlacement placement{};
    EXPECT_EQ(engine::Query<ICompositeImage>(ComPtr<IImage>(block))
                  ->Add(key, 0, &frame, &placement, engine::Query<IImage>(element).Get()),
              S_OK);
    return element;
}

ComPtr<IImage> NewBlock()
{
    ComPtr<IImage> block = engine::Create<IImage>(CLSID_CompositeImage);
    EXPECT_TRUE(block);
    // The height of 1 in matters to the scale test: a text frame 0.5 in high is half of the block.
    const TZorFrameSize size{Inches, 2, 1, 0};
    EXPECT_EQ(block->put_Frame(&size), S_OK);
    return block;
}

// FitBlockTexts receives plain pointers, so something else must keep the queried interfaces alive.
// The references stay in held; when the vector grows, only the smart pointers move, so addresses
// returned earlier remain valid.
ICompositeImage* AsComposite(const ComPtr<IImage>& image, std::vector<ComPtr<ICompositeImage>>& held)
{
    held.push_back(engine::Query<ICompositeImage>(image));
    return held.back().Get();
}

// What the text measures on its own frame, in device units of a rectangle whose longer side is
// 100000 and whose height is bottom.
double Measure(ITextImage4* text, const TZorFrame& frame, LONG* bottom)
{
    // The smaller ratio keeps both sides within 100000. For a frame of 2 x 0.5 in, s is 50000 and
    // the rectangle 100000 x 25000.
    const double s = std::min(100000.0 / frame.width, 100000.0 / frame.height);
    const RECT rect{0, 0, LONG(s * frame.width), LONG(s * frame.height)};
    *bottom = rect.bottom;
    // A frame is given by its centre, so half the width and height come off to reach its top left
    // corner.
    const TZorRenderContext context =
        MakeRenderContext(frame.units, frame.cx - frame.width / 2, frame.cy - frame.height / 2, frame.width, frame.height, rect);
    // An information context is enough because the text is only measured, not drawn.
    HDC dc = CreateICW(u"DISPLAY", nullptr, nullptr, nullptr);
    double v = 0;
    EXPECT_EQ(engine::Query<IStyledText3>(ComPtr<ITextImage4>(text))->MeasureFit(dc, &context, &frame, 0, &v), S_OK);
    DeleteDC(dc);
    return v;
}

std::pair<LONG, double> SizeOf(ITextImage4* text)
{
    LONG mode = -1;
    double value = -1;
    EXPECT_EQ(text->GetSizeUnits(&mode, &value), S_OK);
    return {mode, value};
}

class CompositeTextFitting : public ::testing::Test {
protected:
    // The classes must be registered before any test creates an engine object; once for the suite
    // is enough.
    static void SetUpTestSuite() { ASSERT_EQ(RegisterEngineClasses(), S_OK); }
};

TEST_F(CompositeTextFitting, EveryBlocksNameTakesTheSizeOfTheNameThatNeedsTheSmallest)
{
    const TZorFrame frame{Inches, 1, 0.5, 2, 0.5, 0};
    ComPtr<IImage> first = NewBlock(), second = NewBlock();
    ComPtr<ITextImage4> shortName = AddText(first.Get(), QStringLiteral("Al"), frame);
    ComPtr<ITextImage4> longName = AddText(second.Get(), QStringLiteral("Bartholomew Featherstonehaugh"), frame);
    LONG bottom = 0;
    const double shortFit = Measure(shortName.Get(), frame, &bottom);
    const double longFit = Measure(longName.Get(), frame, &bottom);
    // Without a real difference between the two fits the test could not show that the smaller one
    // wins.
    ASSERT_GT(shortFit, longFit);
    EXPECT_EQ(bottom, 25000);
    std::vector<ComPtr<ICompositeImage>> held;
    FitBlockTexts({AsComposite(first, held), AsComposite(second, held)});
    for (ITextImage4* text : {shortName.Get(), longName.Get()}) {
        const auto size = SizeOf(text);
        EXPECT_EQ(size.first, Parent);
        // The common size is stored as a share of the frame's height, here the long name's fit
        // divided by 25000.
        EXPECT_NEAR(size.second, longFit / bottom, 1e-12);
        VARIANT_BOOL fits = VARIANT_TRUE;
        ASSERT_EQ(text->get_FitToFrame(&fits), S_OK);
        EXPECT_EQ(fits, VARIANT_FALSE);
    }
}

// The texts of the first block decide what is matched. When it has none, a text in a later block
// keeps both its size and its fitting.
TEST_F(CompositeTextFitting, AFirstBlockWithoutTextsChangesNothing)
{
    const TZorFrame frame{Inches, 1, 0.5, 2, 0.5, 0};
    ComPtr<IImage> first = NewBlock(), second = NewBlock();
    ComPtr<ITextImage4> text = AddText(second.Get(), QStringLiteral("Name"), frame);
    const auto before = SizeOf(text.Get());
    std::vector<ComPtr<ICompositeImage>> held;
    FitBlockTexts({AsComposite(first, held), AsComposite(second, held)});
    EXPECT_EQ(SizeOf(text.Get()), before);
    // Starts with the opposite of the expected value, so a getter that wrote nothing would be
    // noticed.
    VARIANT_BOOL fits = VARIANT_FALSE;
    ASSERT_EQ(text->get_FitToFrame(&fits), S_OK);
    EXPECT_EQ(fits, VARIANT_TRUE);
}

TEST_F(CompositeTextFitting, ATurnedReferenceFrameCannotBeMapped)
{
    ComPtr<IImage> block = NewBlock();
    ComPtr<ITextImage4> text = AddText(block.Get(), QStringLiteral("Name"), TZorFrame{Inches, 1, 0.5, 2, 0.5, 0.25});
    const auto before = SizeOf(text.Get());
    std::vector<ComPtr<ICompositeImage>> held;
    // The exception must come before any text is changed, which the comparison with the earlier
    // size confirms.
    EXPECT_THROW(FitBlockTexts({AsComposite(block, held)}), IllegalMappingParameter);
    EXPECT_EQ(SizeOf(text.Get()), before);
}

TEST_F(CompositeTextFitting, TheBlockTextScaleIsTheTextsSizeAgainstTheDesignsHeight)
{
    // The frame takes 0.5 of the design's height. A size of its own gives 0.5 * 0.4 = 0.2; a
    // fitted text counts as one line's share of the two lines, 0.4 / 0.8, which gives 0.25.
    struct Case {
        const char* name;
        bool fit;
        double expected;
    } cases[] = {{"a size of its own", false, 0.5 * 0.4}, {"fitted to its frame over two lines", true, 0.5 * (0.4 / (2 * 0.4))}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IImage> design = NewBlock();
        // The carriage return splits the text into the two lines that the fitted case counts.
        ComPtr<ITextImage4> text = AddText(design.Get(), QStringLiteral("First\rSecond"), TZorFrame{Inches, 1, 0.5, 2, 0.5, 0});
        ASSERT_EQ(text->put_FitToFrame(c.fit ? VARIANT_TRUE : VARIANT_FALSE), S_OK);
        TZorCharFormat format;
        format.mask = 1;
        format.height = 0.4;
        ASSERT_EQ(text->SetCharFormat(0, -1, &format), S_OK);
        EXPECT_NEAR(BlockTextScale(design.Get()), c.expected, 1e-12);
    }
    // A design without texts gives 0 and no error, so a caller has to check before dividing by the
    // scale.
    EXPECT_EQ(BlockTextScale(NewBlock().Get()), 0.0);
}

} // namespace
