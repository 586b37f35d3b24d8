// The hole dialog on real holes: the fill kinds and their radio order, the hole mode outside pack
// layouts, the tags written and removed with their lists and labels, the filter kept for images
// only, and the hole tool and Object attributes on a canvas.
#include "canvastestutil.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "views/design/designcanvaswindow.h"
#include "views/design/designeditholderdlg.h"
#include "views/design/designersettings.h"
#include "views/design/designimageview.h"
#include "zorimage/colourfilter.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

using namespace zorImage;
using namespace canvastest;

namespace {

// Each test takes a new hole without tags or filter, so that whatever is found after OK was
// written by the dialog.
ComPtr<IHolderImage> NewHoleForDialog()
{
    EXPECT_EQ(RegisterEngineClasses(), S_OK);
    return designengine::Create<IHolderImage>(CLSID_HolderImage, "holetest", __LINE__);
}

// An absent tag gives VT_EMPTY with S_OK, so callers can check vt to see that a tag was removed.
Variant HoleDialogTag(IHolderImage* hole, const char* name)
{
    Variant value;
    const BStr tag{QString::fromLatin1(name)};
    EXPECT_EQ(ComPtr<IUnknown>(hole).As<IImage>()->get_Tag(tag.Get(), &value), S_OK);
    return value;
}

QString HoleDialogText(IHolderImage* hole, const char* name)
{
    Variant v = HoleDialogTag(hole, name);
    return v.vt == VT_BSTR ? BstrToQString(v.bstrVal) : QStringLiteral("<none>");
}

// Empty when the hole has no filter. The tests use this to see that leaving the image kind drops
// the filter.
ComPtr<IUnknown> HoleFilter(IHolderImage* hole)
{
    ComPtr<IUnknown> filter;
    EXPECT_EQ(ComPtr<IUnknown>(hole).As<IImageFilterable>()->get_Filter(filter.ReleaseAndGetAddressOf()), S_OK);
    return filter;
}

TEST(HoleDialog, ANewHoleInAPackLayoutOpensOnTheSelectedItemDesign)
{
    ComPtr<IHolderImage> hole = NewHoleForDialog();
    CDesignEditHolderDlg dialog;
    // With -1 every fill kind is open and the dialog goes by the hole's own tag. With a kind
    // given, as 1 in the next test, the hole is held to that kind and the other radios are
    // disabled.
    dialog.SetElement(hole.Get(), -1);
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_TRUE(dialog.FillRadio(3265)->isChecked());
    EXPECT_TRUE(dialog.FillRadio(3510)->isEnabled());
    EXPECT_TRUE(dialog.UseRadio(0)->isChecked()) << "Default";
    EXPECT_TRUE(dialog.PosesEdit()->text().isEmpty());
    EXPECT_FALSE(dialog.BlackAndWhite()->isEnabled()) << "filters are for images";
    EXPECT_FALSE(dialog.NameEdit()->isEnabled());
    dialog.accept();
    // The kind is written even when it is 0, as a short integer. The default use, in contrast, is
    // expressed by having no tag.
    EXPECT_EQ(HoleDialogTag(hole.Get(), "fill").vt, VT_I2);
    EXPECT_EQ(HoleDialogTag(hole.Get(), "fill").iVal, 0);
    EXPECT_EQ(HoleDialogText(hole.Get(), "^label"), QStringLiteral("[item]"));
    EXPECT_EQ(HoleDialogTag(hole.Get(), "use").vt, VT_EMPTY);
}

TEST(HoleDialog, OutsideAPackLayoutAHoleTakesAnImageOnly)
{
    ComPtr<IHolderImage> hole = NewHoleForDialog();
    CDesignEditHolderDlg dialog;
    // Kind 1 is the image. The new hole has no tag yet, so the ticked radio comes from this
    // argument.
    dialog.SetElement(hole.Get(), 1);
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_TRUE(dialog.FillRadio(3266)->isChecked());
    EXPECT_FALSE(dialog.FillRadio(3265)->isEnabled());
    EXPECT_FALSE(dialog.FillRadio(3510)->isEnabled());
    EXPECT_TRUE(dialog.BlackAndWhite()->isEnabled());
    // Enabling goes in two stages: an image fill enables the filter boxes, and a ticked box then
    // enables the fields its filter uses. Sepia opens intensity and hue but not saturation.
    EXPECT_FALSE(dialog.IntensityEdit()->isEnabled()) << "no filter box ticked";
    dialog.Sepia()->click();
    EXPECT_TRUE(dialog.IntensityEdit()->isEnabled());
    EXPECT_TRUE(dialog.HueEdit()->isEnabled());
    EXPECT_FALSE(dialog.SaturationEdit()->isEnabled());
    dialog.HueEdit()->setText(QStringLiteral("200"));
    // The list is typed with semicolons and stored with tabs between its entries, while the label
    // keeps the semicolons. Reopening has to turn the tabs back.
    dialog.PosesEdit()->setText(QStringLiteral("1;2;3"));
    dialog.accept();
    EXPECT_EQ(HoleDialogTag(hole.Get(), "fill").iVal, 1);
    EXPECT_EQ(HoleDialogText(hole.Get(), "poses"), QStringLiteral("1\t2\t3"));
    EXPECT_EQ(HoleDialogText(hole.Get(), "^label"), QStringLiteral("1;2;3")) << "an image has no label part";
    ComPtr<ISepiaFilter2> sepia = HoleFilter(hole.Get()).As<ISepiaFilter2>();
    ASSERT_TRUE(sepia);
    double hue = 0;
    sepia->get_Hue(&hue);
    EXPECT_DOUBLE_EQ(hue, 200);

    CDesignEditHolderDlg again;
    // Opened with -1 this time, so the ticked image radio can only come from the stored tag.
    again.SetElement(hole.Get(), -1);
    ASSERT_TRUE(again.OnInitDialog());
    EXPECT_TRUE(again.FillRadio(3266)->isChecked()) << "kind 1 is the third radio";
    EXPECT_EQ(again.PosesEdit()->text(), QStringLiteral("1;2;3"));
    EXPECT_TRUE(again.Sepia()->isChecked());
    // To the folder image: the filter goes.
    again.FillRadio(3425)->click();
    EXPECT_FALSE(again.Sepia()->isEnabled());
    // An emptied list removes its tag, and its part disappears from the label, which leaves
    // "[folder]" alone.
    again.PosesEdit()->clear();
    again.accept();
    EXPECT_FALSE(HoleFilter(hole.Get()));
    EXPECT_EQ(HoleDialogTag(hole.Get(), "fill").iVal, 3);
    EXPECT_EQ(HoleDialogTag(hole.Get(), "poses").vt, VT_EMPTY);
    EXPECT_EQ(HoleDialogText(hole.Get(), "^label"), QStringLiteral("[folder]"));
}

struct HoleLabelCase {
    const char* name;
    // The kind as stored in the tag, also used as the index into the test's table of radio ids.
    int fill;
    const char* item;
    const char* poses;
    const char* views;
    const char* numbers;
    const char* label;
};

void PrintTo(const HoleLabelCase& c, std::ostream* os) { *os << c.name; }

class HoleLabels : public ::testing::TestWithParam<HoleLabelCase> {};

TEST_P(HoleLabels, TheLabelJoinsItsParts)
{
    const HoleLabelCase& c = GetParam();
    ComPtr<IHolderImage> hole = NewHoleForDialog();
    CDesignEditHolderDlg dialog;
    dialog.SetElement(hole.Get(), -1);
    ASSERT_TRUE(dialog.OnInitDialog());
    // Indexed by kind, not by the order on screen: kind 1 is the third radio there, but has index
    // 1 here.
    const int radios[5] = {3265, 3266, 3510, 3425, 3426};
    dialog.FillRadio(radios[c.fill])->click();
    // Every field is filled in every case, also where the kind does not use the name. The label
    // then shows which parts count for that kind.
    dialog.NameEdit()->setText(QString::fromUtf8(c.item));
    dialog.PosesEdit()->setText(QString::fromUtf8(c.poses));
    dialog.ViewsEdit()->setText(QString::fromUtf8(c.views));
    dialog.NumbersEdit()->setText(QString::fromUtf8(c.numbers));
    dialog.accept();
    EXPECT_EQ(HoleDialogTag(hole.Get(), "fill").iVal, c.fill);
    EXPECT_EQ(HoleDialogText(hole.Get(), "^label"), QString::fromUtf8(c.label));
    // The item tag is checked for kind 2, the explicit design, where an empty name must leave no
    // tag.
    if (c.fill == 2) {
        EXPECT_EQ(HoleDialogText(hole.Get(), "item"), *c.item ? QString::fromUtf8(c.item) : QStringLiteral("<none>"));
    }
}

// The parts are joined by a middle dot, written as the UTF-8 bytes C2 B7, hence fromUtf8 above.
// Empty parts bring no separator: kind 2 without a name but with a view gives just "front". Kinds
// 0, 3 and 4 start with a bracketed word, kind 2 with the name, and kind 1 with nothing, so an
// image without lists has no label at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, HoleLabels,
    ::testing::Values(HoleLabelCase{"ExplicitDesignWithPoseAndNumber", 2, "P", "1", "", "2", "P \xC2\xB7 1 \xC2\xB7 2"},
                      HoleLabelCase{"ExplicitDesignWithoutName", 2, "", "", "front", "", "front"},
                      HoleLabelCase{"FolderAlone", 3, "", "", "", "", "[folder]"},
                      HoleLabelCase{"FamilyWithViews", 4, "", "", "a;b", "", "[family] \xC2\xB7 a;b"},
                      HoleLabelCase{"ImageWithNothing", 1, "", "", "", "", "<none>"},
                      HoleLabelCase{"ItemWithAll", 0, "", "1;2", "v", "3", "[item] \xC2\xB7 1;2 \xC2\xB7 v \xC2\xB7 3"}),
    [](const ::testing::TestParamInfo<HoleLabelCase>& param) { return std::string(param.param.name); });

TEST(HoleDialog, DefaultUseAndAnUntickedBackgroundRemoveTheirTags)
{
    ComPtr<IHolderImage> hole = NewHoleForDialog();
    {
        CDesignEditHolderDlg dialog;
        dialog.SetElement(hole.Get(), 1);
        ASSERT_TRUE(dialog.OnInitDialog());
        // Use 2 and the background box are both away from their defaults, so both tags must exist
        // before the second dialog can be seen to remove them.
        dialog.UseRadio(2)->click();
        dialog.NoBackground()->click();
        dialog.accept();
    }
    EXPECT_EQ(HoleDialogTag(hole.Get(), "use").iVal, 2);
    EXPECT_EQ(HoleDialogTag(hole.Get(), "no-background").iVal, 1);
    CDesignEditHolderDlg dialog;
    dialog.SetElement(hole.Get(), 1);
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_TRUE(dialog.UseRadio(2)->isChecked());
    EXPECT_TRUE(dialog.NoBackground()->isChecked());
    // Going back to the defaults has to delete the tags, not store 0 in them, which the VT_EMPTY
    // checks below tell apart.
    dialog.UseRadio(0)->click();
    dialog.NoBackground()->click();
    dialog.accept();
    EXPECT_EQ(HoleDialogTag(hole.Get(), "use").vt, VT_EMPTY);
    EXPECT_EQ(HoleDialogTag(hole.Get(), "no-background").vt, VT_EMPTY);
    CDesignEditHolderDlg none;
    EXPECT_FALSE(none.OnInitDialog());
}

TEST(HoleTool, CancelInsertsNothingAndObjectAttributesEditsHolesOfPackLayoutsOnly)
{
    BlankCanvas canvas(testenv::NewFolder(QStringLiteral("holetool")) + QStringLiteral("/hole.plt"));
    CDesignImageView* view = canvas.view;
    const ComPtr<IImage>& composition = canvas.composition;
    // Picks the hole tool, drags a frame and answers the dialog that opens. The accepting branch
    // chooses the folder, kind 3, because a new hole opens on kind 0 and the tag then proves that
    // the answer was used.
    auto draw = [&](bool ok) {
        view->OnCommand(CDesignImageView::kHoleCommand);
        ReplyToModal<CDesignEditHolderDlg>(
            [ok](CDesignEditHolderDlg* dialog) {
                if (ok) {
                    dialog->FillRadio(3425)->click();
                    dialog->accept();
                } else {
                    dialog->reject();
                }
            },
            [&] { DragFrameOnPage(view->Control()); });
    };
    // Cancelling must add neither a child nor an undo state, so both are compared with the
    // situation before the drag.
    const int states = view->Undo().Current();
    draw(false);
    EXPECT_EQ(ChildCount(composition.Get()), 0) << "cancelled";
    EXPECT_EQ(view->Undo().Current(), states);
    draw(true);
    ASSERT_EQ(ChildCount(composition.Get()), 1);
    // The new hole is taken from the selection, so this also needs the tool to leave its result
    // selected.
    ComPtr<IHolderImage> added = ComPtr<IUnknown>(view->SelectedImage(0).Get()).As<IHolderImage>();
    ASSERT_TRUE(added);
    EXPECT_EQ(HoleDialogTag(added.Get(), "fill").iVal, 3);
    bool enabled = false, checked = false;
    view->OnUpdateCommand(CDesignImageView::kObjectAttributesCommand, &enabled, &checked);
    EXPECT_TRUE(enabled) << "a hole of a pack layout";
    std::shared_ptr<CDesignTemplate> sheet = NewTemplate(DesignKindSheetLayout, false);
    ComPtr<IImage> sheetComposition = sheet->GetDefaultImage(true);
    AddItem(sheetComposition.Get(), NewHole().Get(), TZorFrame{Parent, 0.5, 0.5, 0.2, 0.2, 0});
    CDesignCanvasWindow sheetWindow(sheet, 0, 0);
    // The window is shown at its canvas size before the hole is selected in its view.
    canvastest::ShowAtCanvasSize(sheetWindow);
    ComPtr<IImage> sheetHole = ChildAt(sheetComposition.Get(), 0);
    ASSERT_TRUE(sheetHole);
    sheetWindow.View()->Control().SelectImage(sheetHole.Get());
    // Asserted so that the disabled command below is due to the sheet layout and not to an empty
    // selection.
    ASSERT_EQ(sheetWindow.View()->SelectionCount(), 1);
    sheetWindow.View()->OnUpdateCommand(CDesignImageView::kObjectAttributesCommand, &enabled, &checked);
    EXPECT_FALSE(enabled) << "a hole of a sheet layout is edited by a double click only";
}

} // namespace
