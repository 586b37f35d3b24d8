// The canvas commands on a real design file: align and same size by the item selected last on
// turned frames, stacking moves, placement modes, Cut as one undo state, Paste scaled to the target
// design, the display toggles, and the enabling rules.
#include "canvasfixture.h"
#include "canvastestutil.h"
#include "views/design/designcanvaswindow.h"
#include "views/design/designersettings.h"
#include "views/design/designimageview.h"

#include <QTest>

using namespace zorImage;
using namespace canvastest;

namespace {

// These tests drive the view through the ids its commands carry and read the outcome from the
// composition, so a command is judged by the frames and children it leaves. The layout reopened
// from disk has three holes whose child indices 0, 1 and 2 follow the order they were added in,
// from the bottom of the stack up. Selection goes through real presses on the control, and the
// item pressed last is the one align and same-size commands measure by. Commands that restack or
// cut shift the child indices, so the expected index after them must be worked out anew.
class CanvasCommands : public CanvasFixture {
protected:
    void SetUp() override
    {
        // Set before the canvas opens, since the layout is saved inside it; a later test saves a
        // second layout beside the first.
        folder = testenv::NewFolder(QStringLiteral("canvascommands"));
        // A plain hole, one turned a quarter, and a third.
        OpenCanvas(folder + QStringLiteral("/three.plt"), {TZorFrame{Inches, 2, 2, 2, 1, 0}, TZorFrame{Inches, 5, 6, 2, 1, 0.25},
                                                           TZorFrame{Inches, 6, 2, 1, 1, 0}});
    }
    bool Checked(unsigned id)
    {
        // The flag starts false, so a command that leaves it untouched reads as unchecked. Unlike
        // Enabled, the return value is not looked at here.
        bool enabled = false, checked = false;
        view->OnUpdateCommand(id, &enabled, &checked);
        return checked;
    }

    QString folder;
};

struct AlignCase {
    const char* name;
    unsigned command;
    // The first item's centre after aligning it to the turned second one.
    double cx, cy;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CanvasAlign : public CanvasCommands, public ::testing::WithParamInterface<AlignCase> {};

// Item 1 (5, 6, 2 by 1) turned a quarter covers x 4.5 to 5.5 and y 5 to 7; its top-left corner
// (4, 5.5) turns to (4.5, 7) and its bottom-right (6, 6.5) to (5.5, 5). Item 0 spans x 1 to 3 and
// y 1.5 to 2.5.
TEST_P(CanvasAlign, TheFirstItemMovesToTheTurnedCornerOfTheLastSelected)
{
    const AlignCase& c = GetParam();
    // The turned item comes last, which makes it the reference; the reverse order would move it
    // instead.
    SelectItems({0, 1});
    const TZorFrame reference = ChildFrame(composition.Get(), 1);
    ASSERT_TRUE(Enabled(c.command));
    const int states = view->Undo().Current();
    view->OnCommand(c.command);
    const TZorFrame moved = ChildFrame(composition.Get(), 0);
    // The tolerance leaves room for rounding in the turned corner. The width and rotation below
    // are compared tightly because aligning may change only the centre.
    EXPECT_NEAR(moved.cx, c.cx, 1e-9);
    EXPECT_NEAR(moved.cy, c.cy, 1e-9);
    EXPECT_DOUBLE_EQ(moved.width, 2);
    EXPECT_DOUBLE_EQ(moved.rotation, 0);
    const TZorFrame after = ChildFrame(composition.Get(), 1);
    EXPECT_DOUBLE_EQ(after.cx, reference.cx) << "the reference stays";
    EXPECT_DOUBLE_EQ(after.cy, reference.cy);
    EXPECT_NE(view->Undo().Current(), states) << "one undo state";
    EXPECT_TRUE(view->CanEditUndo());
}

// Item 0 is 2 by 1, so its centre lies 1 inch in from its left and right edges and 0.5 from its
// top and bottom. Left puts its left edge at 4.5, giving 5.5. Top uses the turned top-left corner
// at y 7, so the centre lands at 7.5, below the reference's centre. The coordinate a command does
// not align keeps its starting value of 2.
INSTANTIATE_TEST_SUITE_P(
    Commands, CanvasAlign,
    ::testing::Values(AlignCase{"Left", CDesignImageView::kAlignLeftCommand, 4.5 + 1, 2},
                      AlignCase{"Right", CDesignImageView::kAlignRightCommand, 5.5 - 1, 2},
                      AlignCase{"Top", CDesignImageView::kAlignTopCommand, 2, 7 + 0.5},
                      AlignCase{"Bottom", CDesignImageView::kAlignBottomCommand, 2, 5 - 0.5},
                      AlignCase{"CentredVertically", CDesignImageView::kAlignCentresVerticallyCommand, 5, 2},
                      AlignCase{"CentredHorizontally", CDesignImageView::kAlignCentresHorizontallyCommand, 2, 6}),
    [](const ::testing::TestParamInfo<AlignCase>& param) { return std::string(param.param.name); });

TEST_F(CanvasCommands, SameSizeKeepsTheUnturnedLeftAndTopEdgesAndSameAngleOnlyTurns)
{
    // Item 1 is the reference again. Its own width of 2 is what gets copied, not the 1 inch it
    // covers across the page after its quarter turn.
    SelectItems({0, 2, 1});
    view->OnCommand(CDesignImageView::kSameWidthCommand);
    TZorFrame a = ChildFrame(composition.Get(), 0);
    EXPECT_DOUBLE_EQ(a.width, 2);
    EXPECT_DOUBLE_EQ(a.cx, 2) << "same width already";
    TZorFrame c = ChildFrame(composition.Get(), 2);
    EXPECT_DOUBLE_EQ(c.width, 2);
    // Item 2 was 1 wide around 6, so its left edge is 6 - 0.5 = 5.5; widened to 2 its centre
    // becomes 5.5 + 1 = 6.5.
    EXPECT_DOUBLE_EQ(c.cx, 6.5) << "the left edge at 5.5 stays";
    EXPECT_DOUBLE_EQ(c.rotation, 0);
    view->OnCommand(CDesignImageView::kSameSizeCommand);
    c = ChildFrame(composition.Get(), 2);
    EXPECT_DOUBLE_EQ(c.height, 1);
    EXPECT_DOUBLE_EQ(c.rotation, 0) << "Same size turns nothing";
    view->OnCommand(CDesignImageView::kSameAngleCommand);
    a = ChildFrame(composition.Get(), 0);
    c = ChildFrame(composition.Get(), 2);
    EXPECT_DOUBLE_EQ(a.rotation, 0.25);
    EXPECT_DOUBLE_EQ(c.rotation, 0.25);
    EXPECT_DOUBLE_EQ(a.cx, 2) << "Same angle moves nothing";
    EXPECT_DOUBLE_EQ(c.cx, 6.5);
}

TEST_F(CanvasCommands, TheEnablingRulesFollowTheSelection)
{
    // Nothing has been selected or copied yet, so neither command has anything to work on.
    EXPECT_FALSE(Enabled(CDesignImageView::kCopyCommand));
    EXPECT_FALSE(Enabled(CDesignImageView::kPasteCommand));
    SelectItems({0});
    EXPECT_TRUE(Enabled(CDesignImageView::kCopyCommand));
    EXPECT_TRUE(Enabled(CDesignImageView::kMoveToTopCommand));
    EXPECT_FALSE(Enabled(CDesignImageView::kAlignLeftCommand)) << "one item";
    EXPECT_FALSE(Enabled(CDesignImageView::kSameSizeCommand));
    EXPECT_TRUE(Enabled(CDesignImageView::kPlaceFitCommand)) << "one hole";
    EXPECT_FALSE(Checked(CDesignImageView::kPlaceFillCommand));
    // The first press comes without Shift and so replaces the earlier selection; the count check
    // inside would fail if item 0 had been kept as an extra.
    SelectItems({0, 1});
    EXPECT_TRUE(Enabled(CDesignImageView::kAlignLeftCommand));
    EXPECT_FALSE(Enabled(CDesignImageView::kPlaceFitCommand)) << "two items";
    // The page itself among the selection: a click on the page beside every item selects it.
    const QRect page = Ctrl().GetLayout().composition;
    // On the 8 by 10 page this is the point (7, 9). The items reach no further than x 6.5 and y 7,
    // so the press cannot land on one.
    const QPoint empty(page.left() + page.width() * 7 / 8, page.top() + page.height() * 9 / 10);
    Ctrl().OnLButtonDown(Qt::NoModifier, empty);
    Ctrl().OnLButtonUp(Qt::NoModifier, empty);
    ASSERT_TRUE(view->IsRootSelected());
    EXPECT_FALSE(Enabled(CDesignImageView::kCutCommand));
    EXPECT_FALSE(Enabled(CDesignImageView::kMoveUpCommand));
    EXPECT_FALSE(Enabled(CDesignImageView::kAlignLeftCommand));
}

TEST_F(CanvasCommands, PlacementModesReplaceTheHoleByACopyWithTheMode)
{
    SelectItems({0});
    for (const auto& c : {std::pair<unsigned, LONG>{CDesignImageView::kPlaceFillCommand, kPlaceFill},
                          {CDesignImageView::kPlaceStretchCommand, kPlaceStretch},
                          {CDesignImageView::kPlaceFitCommand, kPlaceFit}}) {
        SCOPED_TRACE(c.first);
        // Holding this reference keeps the old hole alive, so the replacement cannot be created at
        // the same address and pass for it.
        ComPtr<IImage> before = view->SelectedImage(0);
        view->OnCommand(c.first);
        // The selection has to move on to the replacement, because the next round starts from
        // whatever is selected now.
        ASSERT_EQ(view->SelectionCount(), 1);
        ComPtr<IImage> after = view->SelectedImage(0);
        // COM guarantees a stable pointer per object only for IUnknown, so both sides are queried
        // for it before they are compared.
        EXPECT_NE(ComPtr<IUnknown>(after.Get()).As<IUnknown>().Get(), ComPtr<IUnknown>(before.Get()).As<IUnknown>().Get());
        EXPECT_EQ(view->PlacementOfSelection(), c.second);
        EXPECT_TRUE(Checked(c.first));
        TZorHolderOptions options;
        // The mode is read from the hole as well, so the check does not rest on the view's own
        // answer alone.
        ASSERT_EQ(ComPtr<IUnknown>(after.Get()).As<IHolderImage>()->GetOptions(&options), S_OK);
        EXPECT_EQ(options.mode, c.second);
    }
    EXPECT_EQ(ChildCount(composition.Get()), 3);
}

TEST_F(CanvasCommands, StackingMovesEachSelectedItem)
{
    SelectItems({0, 1});
    const ComPtr<IImage> first = view->SelectedImage(0);
    // From bottom to top the stack goes from 0, 1, 2 to 1, 2, 0 after the first move and to 2, 0,
    // 1 after the second.
    view->OnCommand(CDesignImageView::kMoveToTopCommand);
    // Both went to the top in selection order: the first ends below the second, above the third.
    VARIANT at;
    VariantInit(&at);
    at.vt = VT_I4;
    ComPtr<ICompositeImage> composite = ComPtr<IUnknown>(composition.Get()).As<ICompositeImage>();
    std::vector<IUnknown*> order;
    // Keeps a reference to each child so that the raw identity pointers in order stay valid until
    // they are compared.
    std::vector<ComPtr<IImage>> kept;
    for (LONG i = 0; i < 3; ++i) {
        at.lVal = i;
        ComPtr<IImage> child;
        ASSERT_EQ(composite->get_Item(at, child.ReleaseAndGetAddressOf()), S_OK);
        kept.push_back(child);
        order.push_back(ComPtr<IUnknown>(child.Get()).As<IUnknown>().Get());
    }
    EXPECT_EQ(order[1], ComPtr<IUnknown>(first.Get()).As<IUnknown>().Get()) << "the first moved item is second from the top";
    EXPECT_DOUBLE_EQ(ChildFrame(composition.Get(), 0).cx, 6) << "the unselected item is at the bottom";
}

TEST_F(CanvasCommands, CutIsOneUndoStateAndPasteIntoTheSourceAddsCopiesOnTop)
{
    SelectItems({0, 2});
    const int before = view->Undo().Current();
    view->OnCommand(CDesignImageView::kCutCommand);
    EXPECT_EQ(ChildCount(composition.Get()), 1);
    // The undo position runs round a ring of 32, so the difference is taken modulo 32: from 31 to
    // 0 gives (0 - 31 + 32) % 32 = 1.
    EXPECT_EQ((view->Undo().Current() - before + 32) % 32, 1) << "one state for two removals";
    ASSERT_EQ(view->Clipboard().Images().size(), 2u);
    EXPECT_TRUE(Enabled(CDesignImageView::kPasteCommand));
    view->OnCommand(CDesignImageView::kPasteCommand);
    view->OnCommand(CDesignImageView::kPasteCommand);
    // One hole was left by the cut and each paste adds two. Index 0 is the turned hole, 1 and 2
    // are the first paste, 3 and 4 the second, so 1 and 3 are both copies of the hole centred at x
    // 2.
    ASSERT_EQ(ChildCount(composition.Get()), 5);
    EXPECT_DOUBLE_EQ(ChildFrame(composition.Get(), 1).cx, 2);
    EXPECT_DOUBLE_EQ(ChildFrame(composition.Get(), 3).cx, 2) << "pasted again on the same place";
    VARIANT a, b;
    VariantInit(&a);
    VariantInit(&b);
    a.vt = b.vt = VT_I4;
    a.lVal = 1;
    b.lVal = 3;
    ComPtr<ICompositeImage> composite = ComPtr<IUnknown>(composition.Get()).As<ICompositeImage>();
    ComPtr<IImage> x, y;
    composite->get_Item(a, x.ReleaseAndGetAddressOf());
    composite->get_Item(b, y.ReleaseAndGetAddressOf());
    EXPECT_NE(ComPtr<IUnknown>(x.Get()).As<IUnknown>().Get(), ComPtr<IUnknown>(y.Get()).As<IUnknown>().Get())
        << "two independent elements";
}

TEST_F(CanvasCommands, PasteScalesFramesToTheTargetDesign)
{
    SelectItems({1});
    view->OnCommand(CDesignImageView::kCopyCommand);
    // A 4 by 5 inch design: half the size of the source.
    std::shared_ptr<CDesignTemplate> small = SavedDesign(folder + QStringLiteral("/small.plt"), 4, 5, {});
    ComPtr<IImage> target = small->GetDefaultImage(true);
    // The small design has no window, so the source view's clipboard pastes straight into its
    // composition.
    view->Clipboard().PasteInto(target.Get());
    ASSERT_EQ(ChildCount(target.Get()), 1);
    const TZorFrame f = ChildFrame(target.Get(), 0);
    // Both sides of the page shrink by 0.5, so the frame (5, 6, 2 by 1) becomes (2.5, 3, 1 by
    // 0.5).
    EXPECT_DOUBLE_EQ(f.cx, 2.5);
    EXPECT_DOUBLE_EQ(f.cy, 3);
    EXPECT_DOUBLE_EQ(f.width, 1);
    EXPECT_DOUBLE_EQ(f.height, 0.5);
    EXPECT_DOUBLE_EQ(f.rotation, 0.25) << "the turn is kept";
}

TEST_F(CanvasCommands, DisplayTogglesInvertTheSharedSettings)
{
    const struct {
        unsigned id;
        // A pointer to member lets one loop compare each command with the setting it should flip.
        bool DesignerSettings::*setting;
    } toggles[] = {{CDesignImageView::kShowRulersCommand, &DesignerSettings::showRulers},
                   {CDesignImageView::kShowCutMarksCommand, &DesignerSettings::showCutMarks},
                   {CDesignImageView::kShowGridCommand, &DesignerSettings::showGrid},
                   {CDesignImageView::kSnapToGridCommand, &DesignerSettings::snapToGrid}};
    for (const auto& t : toggles) {
        SCOPED_TRACE(t.id);
        // The starting value is read, not assumed, so the test holds whatever the defaults are.
        // The flipped settings are shared, and the next OpenCanvas puts them back.
        const bool was = GetDesignerSettings().*t.setting;
        EXPECT_TRUE(Enabled(t.id));
        EXPECT_EQ(Checked(t.id), was);
        view->OnCommand(t.id);
        EXPECT_EQ(GetDesignerSettings().*t.setting, !was);
        EXPECT_EQ(Checked(t.id), !was);
    }
    CDesignImageView empty;
    // Both start true so that the checks below prove the view cleared them.
    bool enabled = true, checked = true;
    empty.OnUpdateCommand(CDesignImageView::kShowGridCommand, &enabled, &checked);
    EXPECT_FALSE(enabled) << "no composition";
    EXPECT_FALSE(checked);
}

} // namespace
