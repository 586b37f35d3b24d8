// The designer canvas over a real design file: binding, the frame exchange, batches, the
// clipboard, the undo ring of 32 with redo discarded by a new edit, and a saved edit reopened.
#include "canvasfixture.h"
#include "canvastestutil.h"
#include "views/controls/framevariant.h"
#include "views/design/designcanvaswindow.h"
#include "views/design/designersettings.h"
#include "views/design/designimageview.h"
#include "views/design/designeditholderdlg.h"

#include "design/designevents.h"
#include "platform/com/safearray.h"

#include <QAction>
#include <QTimer>
#include <QToolBar>
#include <QTest>
#include <stdexcept>

using namespace zorImage;
using namespace canvastest;

namespace {

// The design holds two holes of 2 by 2 inches, child 0 at 2, 2 and child 1 at 6, 8. Canvas items
// are counted from the composition as item 0, so item 1 is child 0 and item 2 is child 1; the
// tests use both ways of counting.
class DesignCanvas : public CanvasFixture {
protected:
    void SetUp() override
    {
        path = testenv::NewFolder(QStringLiteral("canvas")) + QStringLiteral("/two.plt");
        OpenCanvas(path, {TZorFrame{Inches, 2, 2, 2, 2, 0}, TZorFrame{Inches, 6, 8, 2, 2, 0}});
    }
    // Drags the item at index by whole inches.
    void DragItem(int index, int inchesRight)
    {
        // Pressing at the centre selects the item and grips it for a move; a negative distance
        // drags to the left.
        const QPoint from = PixelCentre(Ctrl(), index);
        // The page is 8 inches wide, so this is the pixels per inch at the present zoom.
        const double ppi = Ctrl().GetLayout().composition.width() / 8.0;
        Ctrl().OnLButtonDown(Qt::NoModifier, from);
        // The move goes through a halfway point, so the drag consists of several mouse moves, as a
        // real one does, and must still count as a single change.
        Ctrl().OnMouseMove(Qt::NoModifier, from + QPoint(int(ppi * inchesRight / 2), 0));
        Ctrl().OnMouseMove(Qt::NoModifier, from + QPoint(int(ppi * inchesRight), 0));
        Ctrl().OnLButtonUp(Qt::NoModifier, from + QPoint(int(ppi * inchesRight), 0));
    }

    QString path;
};

TEST_F(DesignCanvas, TheCanvasShowsTheEditedVersionWithItsItems)
{
    // Two interface pointers to one object may differ, so both sides are reduced to IUnknown
    // before they are compared.
    EXPECT_EQ(ComPtr<IUnknown>(Ctrl().GetComposition()).As<IUnknown>().Get(),
              ComPtr<IUnknown>(composition.Get()).As<IUnknown>().Get());
    EXPECT_EQ(Ctrl().objectName(), QStringLiteral("3021"));
    EXPECT_EQ(Ctrl().size(), view->size());
    // The state as loaded is itself stored in the ring, but with nothing before it there is
    // nothing to undo.
    EXPECT_FALSE(view->CanEditUndo());
    EXPECT_FALSE(window->Action(QStringLiteral("undo"))->isEnabled());
}

TEST_F(DesignCanvas, ADragIsOneUndoStateAndUndoRestoresTheDesignAsLoaded)
{
    DragItem(1, 1);
    EXPECT_NEAR(ChildFrame(composition.Get(), 0).cx, 3, 1e-9);
    EXPECT_TRUE(design->IsDirty());
    // State 0 is the design as loaded and state 1 the one after the drag; the two mouse moves on
    // the way added none.
    EXPECT_EQ(view->Undo().Current(), 1);
    ASSERT_TRUE(view->CanEditUndo());
    view->OnEditUndo();
    // Read through the pointer held since before the undo, so undo has to restore the content of
    // the live composition; putting another object in its place would fail here.
    EXPECT_NEAR(ChildFrame(composition.Get(), 0).cx, 2, 1e-9);
    // The selection stored with the state comes back: the item pressed before it moved.
    EXPECT_EQ(Ctrl().GetSelection()->GetSize(), 1);
    ASSERT_TRUE(view->CanEditRedo());
    view->OnEditRedo();
    EXPECT_NEAR(ChildFrame(composition.Get(), 0).cx, 3, 1e-9);
    EXPECT_EQ(Ctrl().GetSelection()->GetSize(), 1);
    // The present selection differs from the one the loaded state keeps.
    Ctrl().OnKeyDown(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(Ctrl().GetSelection()->GetSize(), 1);
    // Undo must bring back the stored selection and not simply leave the present one, and that can
    // only be seen when the two are different items.
    IImageParseItem* present = Ctrl().GetSelection()->GetAt(0);
    ASSERT_TRUE(view->Undo().Records()[0].selection);
    ASSERT_EQ(view->Undo().Records()[0].selection->GetSize(), 1);
    IImageParseItem* stored = view->Undo().Records()[0].selection->GetAt(0);
    // A precondition of the steps below: were the items the same, the check after the undo would
    // prove nothing.
    ASSERT_NE(present, stored);
    view->OnEditUndo();
    ASSERT_EQ(Ctrl().GetSelection()->GetSize(), 1);
    // The first child is selected again, as an item of the composition now shown.
    ComPtr<IImage> selected, first;
    // The selection is followed to its image, because a restored item that still pointed at an old
    // copy would look right in number but edit the wrong object.
    ASSERT_EQ(Ctrl().GetSelection()->GetAt(0)->get_Image(selected.ReleaseAndGetAddressOf()), S_OK);
    first = ChildAt(composition.Get(), 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(ComPtr<IUnknown>(selected.Get()).As<IUnknown>().Get(), ComPtr<IUnknown>(first.Get()).As<IUnknown>().Get());
    // It can be edited: a nudge reaches the engine.
    EXPECT_TRUE(Ctrl().OnKeyDown(Qt::Key_Right, Qt::NoModifier));
    // An arrow key moves by 0.1 inch, from the restored 2 to 2.1.
    EXPECT_NEAR(ChildFrame(composition.Get(), 0).cx, 2.1, 1e-9);
}

TEST_F(DesignCanvas, TheRingKeepsThirtyOneStepsAndANewEditDiscardsRedo)
{
    ASSERT_EQ(view->Undo().Capacity(), 32);
    // The first Tab selects the composition, the second moves on to child 1, the hole at 6, 8.
    Ctrl().OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    Ctrl().OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    ASSERT_EQ(Ctrl().GetSelection()->GetSize(), 1);
    // Forty steps of 0.1 inch take cx from 6 to 10. With the loaded state that makes 41 states,
    // nine more than the ring holds.
    for (int i = 0; i < 40; ++i)
        Ctrl().OnKeyDown(Qt::Key_Right, Qt::NoModifier);
    const double last = ChildFrame(composition.Get(), 1).cx;
    EXPECT_NEAR(last, 6 + 4.0, 1e-9);
    int steps = 0;
    while (view->CanEditUndo()) {
        view->OnEditUndo();
        ++steps;
    }
    // Of the 32 stored states one is the present, which leaves 31 to go back to. The nine oldest
    // are overwritten, so the design as loaded can no longer be reached.
    EXPECT_EQ(steps, 31);
    // 31 steps of 0.1 inch lead back from 10 to 6.9, not to the starting 6.
    EXPECT_NEAR(ChildFrame(composition.Get(), 1).cx, last - 3.1, 1e-9);
    view->OnEditRedo();
    view->OnEditRedo();
    // Two steps forward from 6.9 give 7.1, which is 10 less 2.9.
    EXPECT_NEAR(ChildFrame(composition.Get(), 1).cx, last - 2.9, 1e-9);
    // A new change after an undo: the redo states are gone.
    view->OnEditUndo();
    // With the selection cleared, Tab starts over at the composition, so two presses reach child 1
    // again.
    Ctrl().SetSelection(nullptr);
    Ctrl().OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    Ctrl().OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    // The edit is made at 7.0 with 30 newer states still stored. It moves the hole down, so cx
    // keeps telling which state is shown.
    Ctrl().OnKeyDown(Qt::Key_Down, Qt::NoModifier);
    EXPECT_FALSE(view->CanEditRedo());
    EXPECT_EQ(view->Undo().Current(), view->Undo().Newest());
    // Left in the ring are 6.9, 7.0 and the new state, two steps from oldest to newest. The ring
    // has wrapped by now, so the added 32 keeps the difference from going negative.
    EXPECT_EQ((view->Undo().Current() - view->Undo().Oldest() + 32) % 32, 2);
    view->OnEditUndo();
    view->OnEditUndo();
    EXPECT_FALSE(view->CanEditUndo());
    EXPECT_NEAR(ChildFrame(composition.Get(), 1).cx, last - 3.1, 1e-9);
}

TEST_F(DesignCanvas, UndoStatesAreRealCopiesOfTheComposition)
{
    DragItem(1, 1);
    // Record 0 is the state as loaded and record 1 the state after the drag.
    const auto& records = view->Undo().Records();
    ASSERT_TRUE(records[0].composition);
    ASSERT_TRUE(records[1].composition);
    // If a record held the live composition, each later edit would change the stored state with it
    // and undo would restore nothing.
    EXPECT_NE(ComPtr<IUnknown>(records[0].composition.Get()).As<IUnknown>().Get(),
              ComPtr<IUnknown>(composition.Get()).As<IUnknown>().Get());
    ComPtr<IImage> first = ComPtr<IUnknown>(records[0].composition.Get()).As<IImage>();
    ComPtr<IImage> second = ComPtr<IUnknown>(records[1].composition.Get()).As<IImage>();
    EXPECT_NEAR(ChildFrame(first.Get(), 0).cx, 2, 1e-9);
    EXPECT_NEAR(ChildFrame(second.Get(), 0).cx, 3, 1e-9);
}

TEST_F(DesignCanvas, ASavedEditShowsWhenTheDesignIsOpenedAgain)
{
    // The drag leaves child 1 selected, so the deletion that follows takes that one and only child
    // 0 remains.
    DragItem(2, -2);
    Ctrl().DeleteSelection();
    view->OnSelectionChanged();
    DragItem(1, 2);
    ASSERT_TRUE(window->Save());
    EXPECT_FALSE(design->IsDirty());
    // The window, the design and the last reference to the composition are let go in turn, so what
    // is seen next has to come from the file and not from objects still in memory.
    window.reset();
    design.reset();
    composition = nullptr;
    std::shared_ptr<CDesignTemplate> reopened = OpenTemplate(DesignSource::File(path), true, true);
    ASSERT_TRUE(reopened);
    CDesignCanvasWindow again(reopened, 0, 0);
    again.resize(600, 700);
    again.show();
    ComPtr<IImage> shown = again.View()->Control().GetComposition();
    ASSERT_TRUE(shown);
    // The deleted hole stays away, and the other stands at 4, its 2 plus the drag of two inches.
    EXPECT_EQ(ChildCount(shown.Get()), 1);
    EXPECT_NEAR(ChildFrame(shown.Get(), 0).cx, 4, 1e-9);
    EXPECT_EQ(again.View()->Control().GetItems() ? 2 : 0, 2);
}

TEST_F(DesignCanvas, ChangesDuringABatchMakeOneStateAtItsEnd)
{
    DesignMultipleBegin begin;
    // From this event on the view only notes that something changed; the state is stored when the
    // matching end event comes.
    design->FireEvent(&begin);
    EXPECT_TRUE(view->IsSuspended());
    Ctrl().OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    Ctrl().OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    Ctrl().OnKeyDown(Qt::Key_Right, Qt::NoModifier);
    Ctrl().OnKeyDown(Qt::Key_Right, Qt::NoModifier);
    EXPECT_TRUE(view->IsPending());
    // Both nudges have already reached the engine here, yet the ring still stands at the loaded
    // state.
    EXPECT_EQ(view->Undo().Current(), 0);
    DesignMultipleEnd end;
    design->FireEvent(&end);
    EXPECT_EQ(view->Undo().Current(), 1);
    view->OnEditUndo();
    // One undo takes back both nudges, from 6.2 to 6.
    EXPECT_NEAR(ChildFrame(composition.Get(), 1).cx, 6, 1e-9);
}

TEST_F(DesignCanvas, CloseEmptiesTheCanvasAndRootSelectionIsSeen)
{
    Ctrl().OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    // A single Tab selects the composition itself, which must not be deleted, since the canvas
    // would have nothing left to edit.
    EXPECT_TRUE(view->IsRootSelected());
    EXPECT_FALSE(view->CanEditDelete());
    DesignFileCloseEvent closed;
    // Closing must let go of the composition and the selection together; a selection kept alone
    // would refer to items of a closed design.
    design->FireEvent(&closed);
    EXPECT_EQ(Ctrl().GetComposition(), nullptr);
    EXPECT_EQ(view->SelectionCount(), 0);
    DesignFileOpenEvent opened;
    design->FireEvent(&opened);
    EXPECT_TRUE(Ctrl().GetComposition());
    // Opening binds the canvas again and starts a new history, so no state from before the close
    // can be undone.
    EXPECT_FALSE(view->CanEditUndo());
}

TEST(FrameExchange, PacksFortyEightBytesAndUnpacksOnlyThatLength)
{
    const TZorFrame frame{Inches, 1.5, 2.5, 3, 4, 0.125};
    // The packed VARIANT owns its array, and the caller has to release it with VariantClear.
    VARIANT packed = PackFrameVariant(frame);
    EXPECT_EQ(packed.vt, VT_ARRAY | VT_I1);
    LONG high = 0;
    SafeArrayGetUBound(packed.parray, 1, &high);
    // The upper bound is the last valid index; counted from 0, an upper bound of 47 means 48
    // bytes.
    EXPECT_EQ(high, 47);
    const TZorFrame back = UnpackFrameVariant(packed);
    EXPECT_EQ(back.units, Inches);
    EXPECT_DOUBLE_EQ(back.cy, 2.5);
    EXPECT_DOUBLE_EQ(back.rotation, 0.125);
    VARIANT reference;
    VariantInit(&reference);
    // A VARIANT passed by reference only points at the packed one, so it is read before that is
    // cleared, and it is not cleared itself because it owns nothing.
    reference.vt = VT_BYREF | VT_VARIANT;
    reference.pvarVal = &packed;
    EXPECT_DOUBLE_EQ(UnpackFrameVariant(reference).width, 3);
    VariantClear(&packed);
    VARIANT shorter;
    VariantInit(&shorter);
    shorter.vt = VT_ARRAY | VT_I1;
    // The right type but 40 bytes instead of 48. Such an array is not read in part: the result is
    // a default frame in parent units with width 1.
    shorter.parray = SafeArrayCreateVector(VT_I1, 0, 40);
    const TZorFrame fallback = UnpackFrameVariant(shorter);
    EXPECT_EQ(fallback.units, Parent);
    EXPECT_DOUBLE_EQ(fallback.width, 1.0);
    VariantClear(&shorter);
    VARIANT number;
    VariantInit(&number);
    // No array at all is treated more strictly than one of the wrong length: it throws.
    number.vt = VT_I4;
    // Written out instead of using EXPECT_THROW because the text of the exception is checked too.
    try {
        UnpackFrameVariant(number);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid argument");
    }
}

TEST_F(DesignCanvas, TheClipboardKeepsFractionsOfTheSourceSize)
{
    CDesignImageView::CClipboard clipboard;
    // With nothing selected no image is taken, but the source composition is still remembered.
    clipboard.Fill(composition.Get(), Ctrl().GetSelection());
    EXPECT_TRUE(clipboard.Images().empty());
    EXPECT_EQ(clipboard.Source(), composition.Get());
    Ctrl().OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    Ctrl().OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    clipboard.Fill(composition.Get(), Ctrl().GetSelection());
    ASSERT_EQ(clipboard.Frames().size(), 1u);
    // The hole at 6, 8 with width 2 on the 8 by 10 inch page becomes 0.75, 0.8 and 0.25.
    // Horizontal values are divided by the page width, vertical ones by its height.
    EXPECT_DOUBLE_EQ(clipboard.Frames()[0].cx, 6.0 / 8);
    EXPECT_DOUBLE_EQ(clipboard.Frames()[0].cy, 8.0 / 10);
    EXPECT_DOUBLE_EQ(clipboard.Frames()[0].width, 2.0 / 8);
}

TEST_F(DesignCanvas, UndoRedoAndDeleteKeysWorkRightAfterADragANudgeAndAClick)
{
    // Keyboard shortcuts are matched only in the active window, so the keys below would do nothing
    // before it is active.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QAction* undo = window->Action(QStringLiteral("undo"));
    QAction* redo = window->Action(QStringLiteral("redo"));
    QAction* erase = window->Action(QStringLiteral("delete"));
    EXPECT_EQ(undo->data().toUInt(), 57643u);
    EXPECT_EQ(redo->data().toUInt(), 57644u);
    DragItem(1, 1);
    // The actions have to follow each edit at once. A disabled action also ignores its shortcut,
    // so a stale state would make Ctrl+Z fail.
    EXPECT_TRUE(undo->isEnabled()) << "no menu was opened";
    QTest::keyClick(&Ctrl(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NEAR(ChildFrame(composition.Get(), 0).cx, 2, 1e-9);
    EXPECT_TRUE(redo->isEnabled());
    QTest::keyClick(&Ctrl(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_NEAR(ChildFrame(composition.Get(), 0).cx, 3, 1e-9);
    EXPECT_FALSE(redo->isEnabled());
    // A nudge after undo and redo: the step must continue from the restored 3, and the next undo
    // must take back the nudge alone.
    QTest::keyClick(&Ctrl(), Qt::Key_Right);
    EXPECT_NEAR(ChildFrame(composition.Get(), 0).cx, 3.1, 1e-9);
    QTest::keyClick(&Ctrl(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NEAR(ChildFrame(composition.Get(), 0).cx, 3, 1e-9);
    // A click on the other item, then Delete.
    const QPoint other = PixelCentre(Ctrl(), 2);
    // Item 2 is child 1. The click moves the selection away from the dragged hole, so Delete has
    // to act on the item clicked last.
    Ctrl().OnLButtonDown(Qt::NoModifier, other);
    Ctrl().OnLButtonUp(Qt::NoModifier, other);
    EXPECT_TRUE(erase->isEnabled());
    QTest::keyClick(&Ctrl(), Qt::Key_Delete);
    EXPECT_EQ(ChildCount(composition.Get()), 1);
    // The deleted item was the whole selection, so there is nothing left to delete.
    EXPECT_FALSE(erase->isEnabled());
}

TEST_F(DesignCanvas, TheHoleCommandArmsTheFrameToolAndADrawnFrameBecomesAHole)
{
    QAction* hole = window->Action(QStringLiteral("hole"));
    ASSERT_TRUE(hole);
    EXPECT_EQ(hole->data().toUInt(), 33612u);
    EXPECT_TRUE(hole->isEnabled());
    EXPECT_TRUE(window->findChild<QToolBar*>(QStringLiteral("tools"))->actions().contains(hole));
    hole->trigger();
    EXPECT_EQ(view->GetTool(), CDesignImageView::kHoleTool);
    // The tool lives in two places: the view keeps which tool it is, the control only that a frame
    // is being drawn. Both must change together, here and when the tool is put down.
    EXPECT_EQ(Ctrl().GetToolMode(), CImageCompositeCtrl::ToolFrame);
    EXPECT_TRUE(Ctrl().IsMarqueeShown());
    EXPECT_TRUE(hole->isChecked());
    const QRect c = Ctrl().GetLayout().composition;
    const double ppi = c.width() / 8.0;
    // A band of no size keeps the tool armed.
    Ctrl().OnLButtonDown(Qt::NoModifier, c.topLeft() + QPoint(int(ppi), int(ppi)));
    // Press and release at the same point give a band without width or height; it inserts nothing,
    // and the user can try again without choosing the tool anew.
    Ctrl().OnLButtonUp(Qt::NoModifier, c.topLeft() + QPoint(int(ppi), int(ppi)));
    EXPECT_EQ(view->GetTool(), CDesignImageView::kHoleTool);
    EXPECT_EQ(ChildCount(composition.Get()), 2);
    // The band runs from 4, 1 to 6, 4 inches, so the hole gets centre 5, 2.5 and size 2 by 3. Both
    // corners lie one pixel past the inch mark, and the checks to 1e-9 demand that this does not
    // show in the frame.
    const QPoint a = c.topLeft() + QPoint(int(ppi * 4 + 1), int(ppi * 1 + 1));
    const QPoint b = c.topLeft() + QPoint(int(ppi * 6 + 1), int(ppi * 4 + 1));
    // The hole's dialog opens on the drawn frame: OK with what it shows.
    EXPECT_TRUE(ReplyToModal<CDesignEditHolderDlg>([](CDesignEditHolderDlg* dialog) { dialog->accept(); }, [&] {
        // The release opens the dialog and returns only when it is closed, so the whole gesture
        // runs inside ReplyToModal.
        Ctrl().OnLButtonDown(Qt::NoModifier, a);
        Ctrl().OnMouseMove(Qt::NoModifier, b);
        Ctrl().OnLButtonUp(Qt::NoModifier, b);
    }));
    ASSERT_EQ(ChildCount(composition.Get()), 3);
    // A new element is appended behind the two existing holes, so its index is 2.
    const TZorFrame added = ChildFrame(composition.Get(), 2);
    EXPECT_EQ(added.units, Inches);
    EXPECT_NEAR(added.cx, 5, 1e-9);
    EXPECT_NEAR(added.cy, 2.5, 1e-9);
    EXPECT_NEAR(added.width, 2, 1e-9);
    EXPECT_NEAR(added.height, 3, 1e-9);
    ComPtr<ICompositeImage> composite = ComPtr<IUnknown>(composition.Get()).As<ICompositeImage>();
    VARIANT at;
    VariantInit(&at);
    at.vt = VT_I4;
    at.lVal = 2;
    TZorPlacement placement;
    ASSERT_EQ(composite->get_ItemPlacement(at, &placement), S_OK);
    // The placement stored with the item and the frame of the child are kept apart, so both are
    // checked.
    EXPECT_EQ(placement.kind, 1);
    EXPECT_NEAR(placement.frame.width, 2, 1e-9);
    ComPtr<IImage> element;
    ASSERT_EQ(composite->get_Item(at, element.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IHolderImage> holder = ComPtr<IUnknown>(element.Get()).As<IHolderImage>();
    ASSERT_TRUE(holder);
    TZorHolderOptions options;
    ASSERT_EQ(holder->GetOptions(&options), S_OK);
    EXPECT_EQ(options.mode, kPlaceFit);
    // The tool is disarmed, its band hidden, the new hole selected and one undo state made.
    EXPECT_EQ(view->GetTool(), 0);
    EXPECT_EQ(Ctrl().GetToolMode(), CImageCompositeCtrl::ToolSelect);
    EXPECT_FALSE(Ctrl().IsMarqueeShown());
    EXPECT_FALSE(hole->isChecked());
    ASSERT_EQ(Ctrl().GetSelection()->GetSize(), 1);
    ComPtr<IImage> selected;
    ASSERT_EQ(Ctrl().GetSelection()->GetAt(0)->get_Image(selected.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(ComPtr<IUnknown>(selected.Get()).As<IUnknown>().Get(), ComPtr<IUnknown>(element.Get()).As<IUnknown>().Get());
    // Drawing, dialog and insert count as one change; the empty band before left no state behind.
    EXPECT_EQ(view->Undo().Current(), 1);
    EXPECT_TRUE(window->Action(QStringLiteral("undo"))->isEnabled());
    // The command toggles: armed again and disarmed again.
    hole->trigger();
    EXPECT_EQ(view->GetTool(), CDesignImageView::kHoleTool);
    hole->trigger();
    EXPECT_EQ(view->GetTool(), 0);
    EXPECT_EQ(Ctrl().GetToolMode(), CImageCompositeCtrl::ToolSelect);
}

TEST_F(DesignCanvas, ToolCodesWithoutAToolInsertNothingAndStayArmed)
{
    const QRect c = Ctrl().GetLayout().composition;
    const double ppi = c.width() / 8.0;
    // The same band that gives a hole in the test above, so it is large enough, and only the tool
    // code can be the reason that nothing is inserted.
    const QPoint a = c.topLeft() + QPoint(int(ppi * 4 + 1), int(ppi * 1 + 1));
    const QPoint b = c.topLeft() + QPoint(int(ppi * 6 + 1), int(ppi * 4 + 1));
    const LONG before = ChildCount(composition.Get());
    for (int code : {7, 9, 10, 11, 12, 13, 14, 15}) {
        SCOPED_TRACE(code);
        view->SetTool(code);
        ASSERT_EQ(view->GetTool(), code);
        Ctrl().OnLButtonDown(Qt::NoModifier, a);
        Ctrl().OnMouseMove(Qt::NoModifier, b);
        Ctrl().OnLButtonUp(Qt::NoModifier, b);
        EXPECT_EQ(ChildCount(composition.Get()), before);
        // Unlike after a finished insert, the code stays set, so each round has to clear it before
        // the next.
        EXPECT_EQ(view->GetTool(), code) << "no change at all";
        EXPECT_EQ(view->Undo().Current(), 0);
        view->SetTool(0);
        EXPECT_EQ(view->GetTool(), 0);
    }
}

TEST_F(DesignCanvas, AClipboardItemInParentUnitsKeepsItsFrame)
{
    // An item whose parse frame is relative to its parent.
    VARIANT at;
    VariantInit(&at);
    at.vt = VT_I4;
    // Item 0 is the composition, so index 1 is the first child.
    at.lVal = 1;
    ComPtr<IUnknown> entry;
    ASSERT_EQ(Ctrl().GetItems()->Item(at, entry.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IImageParseItem> item = entry.As<IImageParseItem>();
    // The values are all different, so a mix-up of two fields would show.
    const TZorFrame relative{Parent, 0.25, 0.5, 0.125, 0.2, 0.05};
    ASSERT_EQ(item->put_Frame(&relative), S_OK);
    // A selection made by hand: Fill reads the collection it is given, not the one on the canvas.
    CImageCollection selection;
    selection.Add(item.Get());
    CDesignImageView::CClipboard clipboard;
    clipboard.Fill(composition.Get(), &selection);
    ASSERT_EQ(clipboard.Frames().size(), 1u);
    const TZorFrame kept = clipboard.Frames()[0];
    EXPECT_EQ(kept.units, Parent);
    // Parent units are already fractions of the parent. Divided by the page width like inches,
    // 0.25 would shrink to 0.03125.
    EXPECT_DOUBLE_EQ(kept.cx, 0.25);
    EXPECT_DOUBLE_EQ(kept.cy, 0.5);
    EXPECT_DOUBLE_EQ(kept.width, 0.125);
    EXPECT_DOUBLE_EQ(kept.height, 0.2);
    EXPECT_DOUBLE_EQ(kept.rotation, 0.05);
}

TEST(DesignCanvasLayers, OtherLayersStandAroundTheEditedOneAndNoHistoryIsKept)
{
    // There is no fixture here, so the test registers the engine classes and resets the global
    // settings itself.
    ASSERT_EQ(RegisterEngineClasses(), S_OK);
    GetDesignerSettings() = DesignerSettings();
    // A composite block shows the other layers around the edited one.
    std::shared_ptr<CDesignTemplate> t = NewTemplate(DesignKindCompositeBlock, true);
    const QString first = t->GetLayers().front()->name;
    const QString option = t->AddLayerOption(first, QStringLiteral("option"), QString(), QString());
    const QString second = t->AppendLayer(QStringLiteral("second"), QString(), QString());
    const QString third = t->AppendLayer(QStringLiteral("third"), QString(), QString());
    // Each layer gets the same page size, 8 by 10 inches, so the layers cover one another on the
    // canvas.
    const TZorFrameSize size{Inches, 8, 10, 0};
    for (const QString& name : {first, option, second, third})
        ASSERT_EQ(t->GetImage(name)->put_Frame(&size), S_OK);
    // Only the edited layer gets an element, so Tab has a single child to reach.
    AddItem(t->GetImage(second).Get(), NewHole().Get(), TZorFrame{Inches, 4, 5, 2, 2, 0});
    t->SetEditLayer(second);
    // Building the layers may have marked the design as changed; cleared here, the flag checked
    // below can only come from the nudge.
    t->SetDirty(false);
    CDesignCanvasWindow window(t, 0, 0);
    canvastest::ShowAtCanvasSize(window);
    CImageCompositeCtrl& ctrl = window.View()->Control();
    // The raw pointer returned is meant for comparison only; the layers stay alive through the
    // design.
    auto id = [](IUnknown* p) { return ComPtr<IUnknown>(p).As<IUnknown>().Get(); };
    EXPECT_EQ(id(ctrl.GetComposition()), id(t->GetImage(second).Get()));
    // The layers before the edited one lie behind it, in the order of the design: the first layer,
    // then the option added to it. The layer after it lies in front.
    ASSERT_EQ(ctrl.BackImages().size(), 2u);
    EXPECT_EQ(id(ctrl.BackImages()[0].Get()), id(t->GetImage(first).Get()));
    EXPECT_EQ(id(ctrl.BackImages()[1].Get()), id(t->GetImage(option).Get()));
    ASSERT_EQ(ctrl.FrontImages().size(), 1u);
    EXPECT_EQ(id(ctrl.FrontImages()[0].Get()), id(t->GetImage(third).Get()));
    // A change sets the modified flag and makes no undo record; Undo does nothing.
    EXPECT_FALSE(window.View()->Undo().HasRecords());
    // The first Tab selects the composition of the edited layer, the second its only hole.
    ctrl.OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    ctrl.OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    ASSERT_EQ(ctrl.GetSelection()->GetSize(), 1);
    ctrl.OnKeyDown(Qt::Key_Right, Qt::NoModifier);
    ComPtr<IImage> edited = t->GetImage(second);
    // The arrow key moves the hole from 4 to 4.1 in the layer of the design itself, so the edit
    // takes effect although no state is stored for it.
    EXPECT_NEAR(ChildFrame(edited.Get(), 0).cx, 4.1, 1e-9);
    EXPECT_TRUE(t->IsDirty());
    EXPECT_FALSE(window.View()->Undo().HasRecords());
    EXPECT_FALSE(window.View()->CanEditUndo());
    EXPECT_FALSE(window.Action(QStringLiteral("undo"))->isEnabled());
    // Called directly, past the disabled action: with no records, undo must leave the hole at 4.1.
    window.View()->OnEditUndo();
    EXPECT_NEAR(ChildFrame(edited.Get(), 0).cx, 4.1, 1e-9);
}

} // namespace
