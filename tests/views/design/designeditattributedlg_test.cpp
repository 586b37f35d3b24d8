// The labeled image dialog on real labeled images: the label and OK, the exclusive filter boxes,
// the filter values read back from factors and limited on OK, the filter written and removed, an
// element without a filter interface, and the labeled-image tool and double click on a canvas
// with the saved design read back by python3-olefile.
#include "canvastestutil.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "tests/support/testenv.h"
#include "views/controls/sepiahueswatchctl.h"
#include "views/design/designcanvaswindow.h"
#include "views/design/designeditattributedlg.h"
#include "views/design/designersettings.h"
#include "views/design/designimageview.h"
#include "zorimage/colourfilter.h"
#include "zorimage/labeledimage.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

using namespace zorImage;
using namespace canvastest;

namespace {

// Registers the engine's classes before the element is made by its CLSID. An empty label sets
// neither property, so a dialog on that element opens without a label. The checks are EXPECT
// because googletest's ASSERT macros return without a value and cannot be used in a function that
// returns one.
ComPtr<ILabeledImage> NewLabeled(const QString& label)
{
    EXPECT_EQ(RegisterEngineClasses(), S_OK);
    ComPtr<ILabeledImage> labeled = designengine::Create<ILabeledImage>(CLSID_LabeledImage, "attributetest", __LINE__);
    if (!label.isEmpty()) {
        const BStr text(label);
        EXPECT_EQ(labeled->put_LabelString(text.Get()), S_OK);
        // The variant gets its own copy of the string, since text keeps its BSTR and the two must
        // not hold the same allocation.
        Variant v;
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(text.Get());
        EXPECT_EQ(labeled->put_Label(v), S_OK);
    }
    return labeled;
}

// Reaches the filter through the element's other interface, IImageFilterable, so it serves only
// elements that have it. An empty result means that no filter is set, which the tests read as
// "removed" or "never written".
ComPtr<IUnknown> FilterOf(ILabeledImage* labeled)
{
    ComPtr<IUnknown> filter;
    EXPECT_EQ(ComPtr<IUnknown>(labeled).As<IImageFilterable>()->get_Filter(filter.ReleaseAndGetAddressOf()), S_OK);
    return filter;
}

// Puts a filter on the element before a dialog opens on it. The factors' order depends on the
// kind: intensity then contrast for black and white, hue first for sepia, and saturation,
// contrast, intensity for cross processing. A failing ASSERT leaves only this helper; the calling
// test runs on.
void PutFilter(ILabeledImage* labeled, int kind, const std::vector<double>& values)
{
    ComPtr<IUnknown> filter;
    ASSERT_EQ(ColourFilter::Create(kind, values, filter), S_OK);
    ASSERT_EQ(ComPtr<IUnknown>(labeled).As<IImageFilterable>()->put_Filter(filter.Get()), S_OK);
}

TEST(LabeledImageDialog, OkNeedsALabelAndTheLabelIsWrittenBothWays)
{
    // The null string leaves the label unset, so the first check sees OK's state before any edit
    // has been made.
    ComPtr<ILabeledImage> labeled = NewLabeled(QString());
    CDesignEditAttributeDlg dialog;
    dialog.SetElement(labeled.Get());
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_FALSE(dialog.OkButton()->isEnabled()) << "an empty label right after opening";
    dialog.LabelEdit()->setText(QStringLiteral("Portrait"));
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    dialog.LabelEdit()->clear();
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    // The label is typed again after being cleared, so that accept runs from a state in which OK
    // is enabled.
    dialog.LabelEdit()->setText(QStringLiteral("Portrait"));
    dialog.accept();
    Variant label;
    ASSERT_EQ(labeled->get_Label(&label), S_OK);
    // The type is asserted first because bstrVal has a meaning only when the variant holds
    // VT_BSTR.
    ASSERT_EQ(label.vt, VT_BSTR);
    EXPECT_EQ(BstrToQString(label.bstrVal), QStringLiteral("Portrait"));
    EXPECT_FALSE(FilterOf(labeled.Get())) << "no box ticked: no filter";
}

TEST(LabeledImageDialog, TheBoxesAreExclusiveAndUntickingRemovesTheFilter)
{
    ComPtr<ILabeledImage> labeled = NewLabeled(QStringLiteral("L"));
    // Intensity 1.0 and contrast 0.0 are the neutral factors, both shown as step 0. The filter is
    // there although it changes no step, so the box has to follow the filter's kind and not its
    // values.
    PutFilter(labeled.Get(), ColourFilter::kBlackAndWhite, {1.0, 0.0});
    CDesignEditAttributeDlg dialog;
    dialog.SetElement(labeled.Get());
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_TRUE(dialog.BlackAndWhite()->isChecked());
    EXPECT_FALSE(dialog.HueEdit()->isEnabled());
    // A click, unlike setChecked, takes the path a user takes: it ticks the box and emits clicked.
    dialog.Sepia()->click();
    EXPECT_TRUE(dialog.Sepia()->isChecked());
    EXPECT_FALSE(dialog.BlackAndWhite()->isChecked()) << "ticking sepia clears black and white";
    EXPECT_TRUE(dialog.HueEdit()->isEnabled());
    EXPECT_TRUE(dialog.Swatch()->isEnabled());
    // The second click on the ticked box clears it and ticks no other. The boxes exclude each
    // other but may all be off, which a plain radio group would not allow.
    dialog.Sepia()->click();
    EXPECT_FALSE(dialog.Sepia()->isChecked() || dialog.BlackAndWhite()->isChecked() || dialog.CrossProcessing()->isChecked());
    // With no box ticked, OK has to take away the filter put on the element at the start, not just
    // leave it as it was.
    dialog.accept();
    EXPECT_FALSE(FilterOf(labeled.Get())) << "OK removed the filter";
}

TEST(LabeledImageDialog, ASepiaFilterOpensWithItsHueOnTheSwatch)
{
    ComPtr<ILabeledImage> labeled = NewLabeled(QStringLiteral("L"));
    // Hue 200 differs from 30, the hue a sepia filter gets when none is typed, so the dialog
    // cannot pass by showing its default.
    PutFilter(labeled.Get(), ColourFilter::kSepia, {200, 1.0, 0.0});
    CDesignEditAttributeDlg dialog;
    dialog.SetElement(labeled.Get());
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_TRUE(dialog.Sepia()->isChecked());
    EXPECT_EQ(dialog.HueEdit()->text(), QStringLiteral("200"));
    EXPECT_EQ(dialog.Swatch()->m_hue, 200);
    EXPECT_TRUE(dialog.HueEdit()->isEnabled());
    // Sepia has no saturation factor: the field shows 0 and stays disabled, while the hue field is
    // enabled.
    EXPECT_EQ(dialog.SaturationEdit()->text(), QStringLiteral("0"));
    EXPECT_FALSE(dialog.SaturationEdit()->isEnabled());
    // 400 - 360 = 40. The swatch follows the edit at once, before OK, and the filter written by
    // accept holds the same 40 and not the typed 400.
    dialog.HueEdit()->setText(QStringLiteral("400"));
    EXPECT_EQ(dialog.Swatch()->m_hue, 40) << "a hue edit moves the swatch, modulo 360";
    dialog.accept();
    double hue = 0;
    ASSERT_EQ(FilterOf(labeled.Get()).As<ISepiaFilter2>()->get_Hue(&hue), S_OK);
    EXPECT_DOUBLE_EQ(hue, 40);
}

// Factors read back as steps (rounded, limited) and steps written as factors.
struct FilterStepCase {
    const char* name;
    int kind;
    // The order differs by kind. Kind 1 has intensity, contrast; kind 2 has hue, intensity and, if
    // given, contrast; kind 3 has saturation, contrast, intensity.
    std::vector<double> factors;
    int intensity, contrast, saturation;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FilterStepCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FilterStepCase& c, std::ostream* os) { *os << c.name; }

class LabeledImageFilterSteps : public ::testing::TestWithParam<FilterStepCase> {};

// ReadFilter is called without a dialog or an element, so these cases check the conversion alone.
// A value the kind does not have is expected as 0.
TEST_P(LabeledImageFilterSteps, FactorsOpenAsSteps)
{
    const FilterStepCase& c = GetParam();
    ComPtr<IUnknown> filter;
    ASSERT_EQ(ColourFilter::Create(c.kind, c.factors, filter), S_OK);
    CDesignEditAttributeDlg::FilterValues values;
    CDesignEditAttributeDlg::ReadFilter(filter.Get(), &values);
    EXPECT_EQ(values.intensity, c.intensity);
    EXPECT_EQ(values.contrast, c.contrast);
    EXPECT_EQ(values.saturation, c.saturation);
}

INSTANTIATE_TEST_SUITE_P(Cases, LabeledImageFilterSteps,
                         ::testing::Values(FilterStepCase{"BwGammaOneAndAHalf", 1, {1.5, 0.0}, 10, 0, 0},
                                           FilterStepCase{"BwGammaHalf", 1, {0.5, 0.0}, -40, 0, 0},
                                           FilterStepCase{"BwGammaBeyondTheRange", 1, {9.0, 0.9}, 40, 20, 0},
                                           FilterStepCase{"SepiaContrast", 2, {30, 1.0, -0.2}, 0, -10, 0},
                                           FilterStepCase{"CrossProcessing", 3, {0.8, 0.4, 3.0}, 40, 20, 40},
                                           FilterStepCase{"CrossProcessingNegative", 3, {-0.2, -0.1, 0.875}, -10, -5, -10}),
                         [](const ::testing::TestParamInfo<FilterStepCase>& param) { return std::string(param.param.name); });

TEST(LabeledImageDialog, ValuesBeyondTheirRangesAreLimitedOnOk)
{
    ComPtr<ILabeledImage> labeled = NewLabeled(QStringLiteral("L"));
    CDesignEditAttributeDlg dialog;
    dialog.SetElement(labeled.Get());
    ASSERT_TRUE(dialog.OnInitDialog());
    // Cross processing is the kind that uses all three values, so one OK can check the limits of
    // each.
    dialog.CrossProcessing()->click();
    // Each number lies outside its range: 41 becomes 40, -25 becomes -20 and 45 becomes 40.
    // Contrast has the narrower range, 20 either way.
    dialog.IntensityEdit()->setText(QStringLiteral("41"));
    dialog.ContrastEdit()->setText(QStringLiteral("-25"));
    dialog.SaturationEdit()->setText(QStringLiteral("45"));
    dialog.accept();
    EXPECT_EQ(dialog.Values().intensity, 40);
    EXPECT_EQ(dialog.Values().contrast, -20);
    EXPECT_EQ(dialog.Values().saturation, 40);
    // The limited number goes back into the field too, so that the text, Values() and the filter
    // agree.
    EXPECT_EQ(dialog.IntensityEdit()->text(), QStringLiteral("40"));
    ComPtr<IE6xpFilter> e6 = FilterOf(labeled.Get()).As<IE6xpFilter>();
    ASSERT_TRUE(e6);
    double s = 0, c = 0, i = 0;
    e6->GetParameterA(&s);
    e6->GetParameterB(&c);
    e6->GetParameterC(&i);
    // The limited steps as factors: 40/50 = 0.8, -20/50 = -0.4 and 1 + 40/20 = 3.0. Comparing as
    // floats lets small rounding differences of the double arithmetic pass.
    EXPECT_FLOAT_EQ(float(s), 0.8f);
    EXPECT_FLOAT_EQ(float(c), -0.4f);
    EXPECT_FLOAT_EQ(float(i), 3.0f);
}

// A labeled image that carries no filter interface.
class UnfilterableLabel : public ComObject<ILabeledImage> {
public:
    // Succeeds with an empty variant, so that reading the label gives the dialog no reason to
    // cancel and the absent filter interface is what is left.
    HRESULT get_Label(VARIANT* label) override
    {
        VariantInit(label);
        return S_OK;
    }
    HRESULT put_Label(VARIANT) override { return S_OK; }
    HRESULT put_LabelString(BSTR) override { return S_OK; }
};

TEST(LabeledImageDialog, WithoutAFilterableElementTheDialogCancels)
{
    // The first of two ways to fail: no element was set at all. The second is an element that is
    // there but has no IImageFilterable.
    CDesignEditAttributeDlg none;
    EXPECT_FALSE(none.OnInitDialog());
    ComPtr<UnfilterableLabel> label = ComPtr<UnfilterableLabel>::Attach(new UnfilterableLabel());
    CDesignEditAttributeDlg dialog;
    dialog.SetElement(label.Get());
    // Nothing in this test answers a modal dialog, so DoModal has to come back by itself when the
    // initialisation fails.
    EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
}

TEST(LabeledImageTool, TheToolAddsAFittingLabeledImageWhoseFilterASavedDesignKeeps)
{
    const QString path = testenv::NewFolder(QStringLiteral("labeledtool")) + QStringLiteral("/labeled.plt");
    {
        // The canvas lives in an inner scope, so the window and its design are gone before the
        // saved file is read below.
        BlankCanvas canvas(path);
        CDesignImageView* view = canvas.view;
        const ComPtr<IImage>& composition = canvas.composition;
        using Reply = std::function<void(CDesignEditAttributeDlg*)>;
        // Each call chooses the tool anew, checks that it is active, then drags a frame on the
        // page. The drag opens the dialog and the reply runs on it, so the lambda returns only
        // after the dialog has closed.
        auto draw = [&](const Reply& reply) {
            view->OnCommand(CDesignImageView::kLabeledImageCommand);
            EXPECT_EQ(view->GetTool(), CDesignImageView::kLabeledImageTool);
            EXPECT_TRUE(ReplyToModal(reply, [&] { DragFrameOnPage(view->Control()); }));
        };
        // The undo position before the first drag. A cancelled dialog must leave it unchanged, or
        // the user could undo a step that did nothing visible.
        const int states = view->Undo().Current();
        draw([](CDesignEditAttributeDlg* d) { d->reject(); });
        EXPECT_EQ(ChildCount(composition.Get()), 0) << "cancelled";
        EXPECT_EQ(view->Undo().Current(), states);
        draw([](CDesignEditAttributeDlg* d) {
            d->LabelEdit()->setText(QStringLiteral("Group photo"));
            d->BlackAndWhite()->click();
            d->IntensityEdit()->setText(QStringLiteral("10"));
            d->accept();
        });
        ASSERT_EQ(ChildCount(composition.Get()), 1);
        ComPtr<IImage> added = view->SelectedImage(0);
        // A labeled image also answers as IHolderImage; its options tell that the tool made it
        // place its image by fitting.
        TZorHolderOptions options;
        ASSERT_EQ(ComPtr<IUnknown>(added.Get()).As<IHolderImage>()->GetOptions(&options), S_OK);
        EXPECT_EQ(options.mode, kPlaceFit);
        bool enabled = false, checked = false;
        view->OnUpdateCommand(CDesignImageView::kObjectAttributesCommand, &enabled, &checked);
        EXPECT_TRUE(enabled) << "a labeled image has Object attributes";
        // Object attributes edits a copy: sepia replaces black and white.
        EXPECT_TRUE(ReplyToModal<CDesignEditAttributeDlg>(
            [](CDesignEditAttributeDlg* d) {
                EXPECT_TRUE(d->BlackAndWhite()->isChecked());
                EXPECT_EQ(d->IntensityEdit()->text(), QStringLiteral("10"));
                // Only the box changes here. The intensity of 10 stays in its field, and the saved
                // filter is expected to be sepia with that same 10.
                d->Sepia()->click();
                d->accept();
            },
            [&] { view->OnCommand(CDesignImageView::kObjectAttributesCommand); }));
        ASSERT_TRUE(canvas.design->Save());
    }
    // Looks at the file itself: the label has to be found in exactly one stream, apart from what
    // the program's own loader makes of it.
    EXPECT_EQ(StreamsHoldingWords(path, QStringLiteral("Group photo")).size(), 1);
    std::shared_ptr<CDesignTemplate> reopened = OpenTemplate(DesignSource::File(path), true, true);
    ASSERT_TRUE(reopened);
    ComPtr<IImage> composition = reopened->GetDefaultImage(false);
    ASSERT_EQ(ChildCount(composition.Get()), 1);
    ComPtr<IImage> child = ChildAt(composition.Get(), 0);
    ComPtr<ILabeledImage> back = ComPtr<IUnknown>(child.Get()).As<ILabeledImage>();
    ASSERT_TRUE(back);
    // The filter is read back from the reopened design: sepia from the second dialog, intensity 10
    // from the first, and hue 30 because no hue was typed in either.
    CDesignEditAttributeDlg::FilterValues values;
    CDesignEditAttributeDlg::ReadFilter(FilterOf(back.Get()).Get(), &values);
    EXPECT_TRUE(values.sepia);
    EXPECT_EQ(values.intensity, 10);
    EXPECT_EQ(values.hue, 30);
}

} // namespace
