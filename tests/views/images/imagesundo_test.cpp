// Undo and redo of the images view's edits over a real job file: each edit of the selected
// images is one step that Undo takes back and Redo makes again, a drag is one step from press to
// release, added images go again on Undo, dragging cells with no tool moves their images to
// another place, and a read-only job offers none of it.
#include "document/documentevents.h"
#include "tests/views/images/imagesjob.h"
#include "views/images/imagecommandids.h"
#include "views/images/imagecorrectdlg.h"
#include "views/images/imagesedithistory.h"
#include "zorimage/engine.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <functional>

using namespace imagestest;

namespace {

constexpr int kCountImagesundo = 500;

// The engine classes are registered once, before the first test of the fixture runs, because every
// test opens a job and works on its images.
class ImagesUndo : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
};

// Reads the state with the history's own static reader, for the view's current image view. A
// comparison of two results therefore covers what that reader reads and nothing more.
ImageEditState StateOfImagesundo(OpenJob& job, const CObjectID& image)
{
    return CImagesEditHistory::Read(job.doc, image, CObjectID(job.view->ImageView()));
}

// The first cell goes through SetCurSel, which replaces the selection, and the others are added
// with SetSelected. For {0, 2} an earlier choice of cell 1 is gone afterwards. An empty list makes
// no call and leaves the selection as it was.
void SelectCells(CImagesView& view, std::initializer_list<int> cells)
{
    bool first = true;
    for (int cell : cells) {
        if (first)
            view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(cell), true);
        else
            view.List()->SetSelected(COwnerCellCtl::CellRef::Index(cell), true);
        first = false;
    }
}

// A point in the left or right quarter of a cell.
QPoint InCell(CImagesView& view, int index, bool right)
{
    // GetCellRect counts from the top cell of the grid, not from the start of the list: with top
    // index 10, cell 12 is asked for as 2. Callers that use the mouse set the top index to 0
    // first.
    const QRect cell = view.List()->GetCellRect(index - view.List()->GetTopIndex());
    // The quarter points keep clear of the middle, since the half a drop falls in decides whether
    // the images land before or after the cell. With left 100 and width 80 the points are x 120
    // and, as right() is 179, x 159.
    return QPoint(right ? cell.right() - cell.width() / 4 : cell.left() + cell.width() / 4, cell.center().y());
}

// Presses, moves with the button held, and releases on the grid.
void Drag(CImagesView& view, QPoint from, QPoint to)
{
    // The events go to the list widget, so the grid's own mouse handling is tested too, unlike in
    // the tests that call the view's OnCell handlers directly.
    QTest::mousePress(view.List(), Qt::LeftButton, Qt::NoModifier, from);
    // Four moves, the last exactly on the end point: from x 20 to x 100 they are at 40, 60, 80 and
    // 100. The release then adds no distance of its own.
    for (int i = 1; i <= 4; ++i) {
        const QPoint p = from + (to - from) * i / 4;
        // A move changes no button, so the changed button is NoButton and the held left one is
        // given in the buttons state. Without that state the move would look like a hover and not
        // a drag.
        QMouseEvent move(QEvent::MouseMove, p, view.List()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.List(), &move);
    }
    QTest::mouseRelease(view.List(), Qt::LeftButton, Qt::NoModifier, to);
}

// The job's image order as indexes into the original order.
std::vector<int> OrderOf(OpenJob& job, const CObjectIDList& original, int count)
{
    // The order comes from the document, not from the cells. With image 0 moved in front of image
    // 3 the result starts 1, 2, 0, 3. An image missing from the original list would show as -1,
    // and count must not exceed the number of images.
    std::vector<int> order;
    const CObjectIDList now = job.doc.GetImages(ImageTypeIndividual);
    for (int i = 0; i < count; ++i)
        order.push_back(original.indexOf(now[i]));
    return order;
}

bool EnabledImagesundo(CImagesView& view, UINT id)
{
    // A new QAction is enabled, so false means that the view turned it off. The return value of
    // OnUpdateCommand is not looked at: a command the view does not handle would read as enabled.
    QAction action;
    view.OnUpdateCommand(id, &action);
    return action.isEnabled();
}

} // namespace

TEST_F(ImagesUndo, EachEditOfTheSelectionIsOneStepBackAndForth)
{
    OpenJob job(kCountImagesundo);
    CImagesView& view = *job.view;
    // The corrections bar applies the colour steps the view sends.
    CImageCorrectDlg bar(DocumentPtr(&job.doc));
    // Each case gives the tool the view must be in and the edit to make. The cases run on one job,
    // one after the other, and each ends undone, so the next starts from the same images.
    struct Case {
        const char* name;
        int tool;
        std::function<void(CImagesView&)> edit;
    } cases[] = {
        {"crop nudge", ImageToolNone, [](CImagesView& v) { v.NudgeCrop(1, -2); }},
        {"scale step", ImageToolNone, [](CImagesView& v) { v.StepCropScale(3); }},
        {"wheel in the crop tool", ImageToolCrop, [](CImagesView& v) { v.OnCellMouseWheel(v.List(), 0, QRect(), 0, 120, 0, 0); }},
        {"head mark", ImageToolHeight, [](CImagesView& v) { v.StepHeadMark(4); }},
        {"feet mark", ImageToolHeight, [](CImagesView& v) { v.StepFeetMark(-6); }},
        {"colour correction", ImageToolNone, [](CImagesView& v) { v.SendColorCorrection(2, 1); }},
        {"turn off", ImageToolNone, [](CImagesView& v) { v.OnCommand(ImagesCmd::TurnOff); }},
        {"tag", ImageToolNone, [](CImagesView& v) { v.OnCommand(ImagesCmd::Tag); }},
        {"rotate slightly", ImageToolNone, [](CImagesView& v) { v.OnCommand(ImagesCmd::RotateSlightlyLeft); }},
        {"quarter turn", ImageToolNone, [](CImagesView& v) { v.OnCommand(ImagesCmd::RotateRight); }},
        {"half turn", ImageToolNone, [](CImagesView& v) { v.OnCommand(ImagesCmd::Rotate180); }},
    };
    const CObjectID first = view.ImageOfCell(0);
    const CObjectID third = view.ImageOfCell(2);
    // Cell 1 lies between the two selected cells, so an edit that took the range from 0 to 2
    // instead of the selection would show on it.
    const CObjectID untouched = view.ImageOfCell(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.SetTool(c.tool);
        // The selection is made again for each case, because the Undo part of the case before left
        // cell 1 selected.
        SelectCells(view, {0, 2});
        const ImageEditState before[] = {StateOfImagesundo(job, first), StateOfImagesundo(job, third)};
        const ImageEditState other = StateOfImagesundo(job, untouched);
        // The count is taken just before the edit, so the check below asks for exactly one more
        // step although two images change.
        const int steps = view.EditHistory().UndoCount();
        c.edit(view);
        const ImageEditState after[] = {StateOfImagesundo(job, first), StateOfImagesundo(job, third)};
        // These must stop the case: if an image had not changed, the checks after Undo would pass
        // even with an Undo that does nothing.
        ASSERT_TRUE(after[0] != before[0]) << "the edit changes the first image";
        ASSERT_TRUE(after[1] != before[1]) << "and the other selected one";
        EXPECT_EQ(view.EditHistory().UndoCount(), steps + 1);
        EXPECT_TRUE(EnabledImagesundo(view, ImagesCmd::EditUndo));
        // The case before ended with an Undo and so left a step to redo. This edit has to drop it.
        EXPECT_FALSE(EnabledImagesundo(view, ImagesCmd::EditRedo));

        // Undo works on the images the edit changed, whatever is selected now.
        SelectCells(view, {1});
        view.OnCommand(ImagesCmd::EditUndo);
        EXPECT_TRUE(StateOfImagesundo(job, first) == before[0]);
        EXPECT_TRUE(StateOfImagesundo(job, third) == before[1]);
        EXPECT_TRUE(StateOfImagesundo(job, untouched) == other);
        EXPECT_TRUE(EnabledImagesundo(view, ImagesCmd::EditRedo));
        // Cell 1 is still selected here, so Redo too has to find its images in the step.
        view.OnCommand(ImagesCmd::EditRedo);
        EXPECT_TRUE(StateOfImagesundo(job, first) == after[0]);
        EXPECT_TRUE(StateOfImagesundo(job, third) == after[1]);
        EXPECT_TRUE(StateOfImagesundo(job, untouched) == other);
        // This Undo puts the images back for the next case and, after the last case, leaves the
        // redoable step that the end of the test needs.
        view.OnCommand(ImagesCmd::EditUndo);
        EXPECT_TRUE(StateOfImagesundo(job, first) == before[0]);
    }
    // Every step went back; a new edit drops what could be redone.
    ASSERT_TRUE(view.EditHistory().CanRedo());
    view.SetTool(ImageToolNone);
    SelectCells(view, {0});
    view.NudgeCrop(1, 0);
    EXPECT_FALSE(view.EditHistory().CanRedo());
}

TEST_F(ImagesUndo, AnEditThatChangesNothingIsNoStep)
{
    OpenJob job(kCountImagesundo);
    CImagesView& view = *job.view;
    SelectCells(view, {0});
    view.OnCommand(ImagesCmd::TurnOn); // the image is on already
    CropScale crop;
    crop.x = 1.5;
    // Setting the crop through the document makes no step in the view's history. At x 1.5 the
    // nudge of 0.01 would give 1.51, outside the range.
    job.doc.SetImageCrop(view.ImageOfCell(0), crop);
    view.NudgeCrop(1, 0); // refused: it would leave the range
    // One check covers both attempts: neither turning on an image that is on nor the refused nudge
    // may leave a step.
    EXPECT_FALSE(view.EditHistory().CanUndo());
    EXPECT_FALSE(EnabledImagesundo(view, ImagesCmd::EditUndo));
}

TEST_F(ImagesUndo, ACropDragIsOneStepFromPressToRelease)
{
    OpenJob job(kCountImagesundo);
    CImagesView& view = *job.view;
    view.SetTool(ImageToolCrop);
    SelectCells(view, {0});
    const CObjectID image = view.ImageOfCell(0);
    const CropScale before = job.doc.GetImageViewCombined(image, CObjectID());
    const QRect cell = view.List()->GetCellRect(0);
    const QPoint start = cell.center();
    // The view's handlers are called with cell 0 and its rectangle, so the drag does not depend on
    // the grid's own mouse handling.
    view.OnCellLButtonDown(view.List(), 0, cell, MK_LBUTTON, start.x(), start.y());
    for (int step = 1; step <= 4; ++step)
        view.OnCellMouseMove(view.List(), 0, cell, MK_LBUTTON, start.x() + 10 * step, start.y() + 5 * step);
    // A nudge while the mouse is held joins the drag's step.
    view.NudgeCrop(0, 1);
    // The release is at the point of the last move, 40 to the right and 20 down, so it brings no
    // further change.
    view.OnCellLButtonUp(view.List(), 0, cell, MK_LBUTTON, start.x() + 40, start.y() + 20);
    const CropScale dragged = job.doc.GetImageViewCombined(image, CObjectID());
    ASSERT_FALSE(dragged == before);
    // Four moves and a nudge changed the crop, yet there is one step. One Undo must go back to the
    // press, not to the move before.
    EXPECT_EQ(view.EditHistory().UndoCount(), 1);
    view.OnCommand(ImagesCmd::EditUndo);
    EXPECT_EQ(job.doc.GetImageViewCombined(image, CObjectID()), before);
    view.OnCommand(ImagesCmd::EditRedo);
    EXPECT_EQ(job.doc.GetImageViewCombined(image, CObjectID()), dragged);
}

TEST_F(ImagesUndo, AddedImagesGoOnUndoAndComeBackOnRedo)
{
    OpenJob job(kCountImagesundo);
    CImagesView& view = *job.view;
    struct Case {
        const char* name;
        UINT command;
        // Two cells are selected in each case. The commands that work for each selected cell add
        // two images, the blank at the end is one.
        int added;
    } cases[] = {
        {"blanks before the selected cells", ImagesCmd::InsertBlanks, 2},
        {"a blank at the end", ImagesCmd::AddBlank, 1},
        {"duplicates of the selection", ImagesCmd::Duplicate, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectCells(view, {3, 7});
        const CObjectIDList images = job.doc.GetImages(ImageTypeIndividual);
        view.OnCommand(c.command);
        ASSERT_EQ(job.doc.GetImages(ImageTypeIndividual).size(), images.size() + c.added);
        // The grid has to follow the document without a refresh from the test, after the command
        // as after Undo.
        ASSERT_EQ(view.List()->GetCellCount(), images.size() + c.added);
        view.OnCommand(ImagesCmd::EditUndo);
        EXPECT_EQ(job.doc.GetImages(ImageTypeIndividual), images) << "the images and their order as before";
        EXPECT_EQ(view.List()->GetCellCount(), images.size());
        view.OnCommand(ImagesCmd::EditRedo);
        const CObjectIDList again = job.doc.GetImages(ImageTypeIndividual);
        ASSERT_EQ(again.size(), images.size() + c.added);
        // The images that were there keep their order among the new ones.
        CObjectIDList kept;
        // Filters the added images out: of 502 images the 500 known ones stay, in the order they
        // have now. The added images themselves are compared by number only.
        for (const CObjectID& image : again)
            if (images.contains(image))
                kept << image;
        EXPECT_EQ(kept, images);
        // A second Undo has to take away what Redo brought back, which also gives the next case
        // the original list.
        view.OnCommand(ImagesCmd::EditUndo);
        EXPECT_EQ(job.doc.GetImages(ImageTypeIndividual), images);
    }
}

TEST_F(ImagesUndo, UndoOutsideTheChromaKeyToolLeavesTheChromaKeyHistory)
{
    OpenJob job(kCountImagesundo);
    CImagesView& view = *job.view;
    const CObjectID image = view.ImageOfCell(0);
    CChromaKey key;
    key.profile = "keyed";
    // The key is set through the document, so the chroma-key history has something to undo while
    // the view's own history is still empty.
    job.doc.SetImageChromaKey(image, key);
    job.doc.BeginChromaKeyChangeStep();
    SelectCells(view, {0});
    view.OnCommand(ImagesCmd::Tag);
    // Both histories can now undo something, so what changes after the command tells which of them
    // it went to.
    ASSERT_TRUE(job.doc.CanUndoChromaKeyChange());
    view.OnCommand(ImagesCmd::EditUndo);
    EXPECT_FALSE(job.doc.IsImageTagged(image));
    EXPECT_EQ(job.doc.GetImageChromaKey(image).profile, QByteArray("keyed"));
    // In the chroma-key tool Undo is the chroma-key history's.
    view.SetTool(ImageToolChromaKey);
    // The same command as above; the tool alone decides that it now takes back the key.
    view.OnCommand(ImagesCmd::EditUndo);
    EXPECT_EQ(job.doc.GetImageChromaKey(image).profile, QByteArray());
    EXPECT_TRUE(view.EditHistory().CanRedo()) << "the tag's step stays for its redo";
}

TEST_F(ImagesUndo, ReadOnlyJobOffersNoUndo)
{
    {
        // The block closes the writable job before the same name is opened read-only, so the two
        // are not open side by side.
        OpenJob writable(kCountImagesundo, 0, QStringLiteral("readonly"));
    }
    OpenJob job(kCountImagesundo, OpenReadOnly, QStringLiteral("readonly"));
    ASSERT_TRUE(job.doc.IsReadOnly());
    CImagesView& view = *job.view;
    SelectCells(view, {0});
    const ImageEditState before = StateOfImagesundo(job, view.ImageOfCell(0));
    // The edits are called directly, past the disabled actions, so the refusal has to come from
    // the view itself.
    view.OnCommand(ImagesCmd::TurnOff);
    view.NudgeCrop(1, 0);
    EXPECT_TRUE(StateOfImagesundo(job, view.ImageOfCell(0)) == before);
    EXPECT_FALSE(view.EditHistory().CanUndo());
    EXPECT_FALSE(EnabledImagesundo(view, ImagesCmd::EditUndo));
    EXPECT_FALSE(EnabledImagesundo(view, ImagesCmd::EditRedo));
}

TEST_F(ImagesUndo, ClosingOrRefreshingTheJobEmptiesTheHistory)
{
    OpenJob job(kCountImagesundo);
    CImagesView& view = *job.view;
    SelectCells(view, {0});
    view.OnCommand(ImagesCmd::Tag);
    ASSERT_TRUE(view.EditHistory().CanUndo());
    FileRefreshEvent refreshed;
    job.doc.FireEvent(refreshed);
    EXPECT_FALSE(view.EditHistory().CanUndo());
    // The refresh emptied the history but left the image tagged. Tagging it again would change
    // nothing and make no step, so the second step is an Untag.
    view.OnCommand(ImagesCmd::Untag);
    ASSERT_TRUE(view.EditHistory().CanUndo());
    job.doc.CloseDocument();
    EXPECT_FALSE(view.EditHistory().CanUndo());
}

TEST_F(ImagesUndo, DraggingSelectedCellsMovesTheirImagesAndUndoPutsThemBack)
{
    OpenJob job(kCountImagesundo);
    CImagesView& view = *job.view;
    const CObjectIDList original = job.doc.GetImages(ImageTypeIndividual);
    struct Case {
        const char* name;
        std::initializer_list<int> selected;
        // The press is on one of the selected cells, and all of them go along with it.
        int pressed;
        int dropped;
        // The half of the cell the drop falls in: left puts the images before it, right after it.
        // Cells 0 and 2 dropped on the right half of 3 give 1, 3, 0, 2, 4, 5.
        bool right;
        std::vector<int> order; // the first six images afterwards
    } cases[] = {
        {"two dropped on one of them stay before the next other", {1, 2}, 1, 2, false, {0, 1, 2, 3, 4, 5}},
        {"one before a later cell", {0}, 0, 3, false, {1, 2, 0, 3, 4, 5}},
        {"one after an earlier cell", {3}, 3, 0, true, {0, 3, 1, 2, 4, 5}},
        {"two, in their order, after a later cell", {0, 2}, 2, 3, true, {1, 3, 0, 2, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectCells(view, c.selected);
        // The cells of the first page, where the mouse can reach them.
        view.List()->SetTopIndex(COwnerCellCtl::CellRef::Index(0));
        Drag(view, InCell(view, c.pressed, false), InCell(view, c.dropped, c.right));
        EXPECT_EQ(OrderOf(job, original, 6), c.order);
        // The cells follow the images' new order, and the moved images stay selected.
        const CObjectIDList now = job.doc.GetImages(ImageTypeIndividual);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(view.ImageOfCell(i), now[i]) << i;
        EXPECT_EQ(view.GetSelectedImageKeys().size(), int(c.selected.size()));
        if (now == original) {
            // The history can be asked for emptiness wherever this case stands in the list, since
            // the cases that do move something end with an Undo.
            EXPECT_FALSE(view.EditHistory().CanUndo()) << "a drag that moves nothing is no step";
            continue;
        }
        view.OnCommand(ImagesCmd::EditUndo);
        EXPECT_EQ(job.doc.GetImages(ImageTypeIndividual), original);
        view.OnCommand(ImagesCmd::EditRedo);
        EXPECT_EQ(OrderOf(job, original, 6), c.order);
        view.OnCommand(ImagesCmd::EditUndo);
        EXPECT_EQ(job.doc.GetImages(ImageTypeIndividual), original);
        // The cells follow the Undo as well: the pressed cell shows its old image again.
        EXPECT_EQ(view.ImageOfCell(c.pressed), original[c.pressed]);
    }
}

TEST_F(ImagesUndo, AClickWithoutAMoveOnOneOfSeveralSelectedCellsSelectsItAlone)
{
    OpenJob job(kCountImagesundo);
    CImagesView& view = *job.view;
    const CObjectIDList original = job.doc.GetImages(ImageTypeIndividual);
    SelectCells(view, {0, 1, 3});
    view.List()->SetTopIndex(COwnerCellCtl::CellRef::Index(0));
    QTest::mouseClick(view.List(), Qt::LeftButton, Qt::NoModifier, InCell(view, 3, false));
    // The press alone cannot drop the other cells, or a drag could not take several along. It is
    // the release without a move that leaves cell 3 on its own.
    EXPECT_EQ(view.GetSelectedImageKeys(), CObjectIDList{view.ImageOfCell(3)});
    EXPECT_EQ(job.doc.GetImages(ImageTypeIndividual), original);
    EXPECT_FALSE(view.EditHistory().CanUndo());
    // In a tool the press is the tool's: no cell moves.
    view.SetTool(ImageToolHeight);
    // The same path with no tool does move the image, as the case of the earlier cell in the drag
    // test shows.
    Drag(view, InCell(view, 3, false), InCell(view, 0, true));
    EXPECT_EQ(job.doc.GetImages(ImageTypeIndividual), original);
}

TEST_F(ImagesUndo, AReadOnlyJobKeepsItsOrderUnderADrag)
{
    {
        OpenJob writable(kCountImagesundo, 0, QStringLiteral("readonly"));
    }
    OpenJob job(kCountImagesundo, OpenReadOnly, QStringLiteral("readonly"));
    ASSERT_TRUE(job.doc.IsReadOnly());
    CImagesView& view = *job.view;
    const CObjectIDList original = job.doc.GetImages(ImageTypeIndividual);
    SelectCells(view, {2});
    view.List()->SetTopIndex(COwnerCellCtl::CellRef::Index(0));
    Drag(view, InCell(view, 2, false), InCell(view, 0, true));
    // Asks for the move without the mouse, so a refusal in the drag handling alone would not be
    // enough.
    view.MoveSelectedTo(9);
    EXPECT_EQ(job.doc.GetImages(ImageTypeIndividual), original);
}

TEST_F(ImagesUndo, ADropBetweenCellsOrOutsideTheGridMovesNothing)
{
    OpenJob job(6);
    CImagesView& view = *job.view;
    const CObjectIDList original = job.doc.GetImages(ImageTypeIndividual);
    SelectCells(view, {0});
    view.List()->SetTopIndex(COwnerCellCtl::CellRef::Index(0));
    // Between two cells and outside the grid: no move.
    const QRect first = view.List()->GetCellRect(0);
    const QRect second = view.List()->GetCellRect(1);
    // right() is the last pixel inside, so cells that touch have no gap to drop in and this part
    // is left out. With edges at 99 and 104 the drop is at x 101.
    if (second.left() > first.right() + 1) {
        Drag(view, InCell(view, 0, false), QPoint((first.right() + second.left()) / 2, first.center().y()));
        EXPECT_EQ(job.doc.GetImages(ImageTypeIndividual), original);
    }
    Drag(view, InCell(view, 0, false), QPoint(-40, first.center().y()));
    EXPECT_EQ(job.doc.GetImages(ImageTypeIndividual), original) << "released outside the grid";
    EXPECT_FALSE(view.EditHistory().CanUndo());
}

TEST_F(ImagesUndo, EscDuringADragPutsBackWhatThePressFoundAndTheReleaseDoesNothing)
{
    OpenJob job(kCountImagesundo);
    CImagesView& view = *job.view;
    SelectCells(view, {0});
    const CObjectID image = view.ImageOfCell(0);
    // A crop drag: the crop is back as it was, and no step is left to undo.
    view.SetTool(ImageToolCrop);
    const CropScale before = job.doc.GetImageViewCombined(image, CObjectID());
    const QRect cell = view.List()->GetCellRect(0);
    const QPoint start = cell.center();
    view.OnCellLButtonDown(view.List(), 0, cell, MK_LBUTTON, start.x(), start.y());
    view.OnCellMouseMove(view.List(), 0, cell, MK_LBUTTON, start.x() + 30, start.y() + 20);
    // Esc needs something to put back, or the check after it would prove nothing.
    ASSERT_FALSE(job.doc.GetImageViewCombined(image, CObjectID()) == before);
    QTest::keyClick(view.List(), Qt::Key_Escape);
    EXPECT_FALSE(view.IsDragging());
    EXPECT_EQ(job.doc.GetImageViewCombined(image, CObjectID()), before);
    // After Esc the button is still down, so more moves and the release arrive as they would from
    // a real mouse. They must not take the drag up again.
    view.OnCellMouseMove(view.List(), 0, cell, MK_LBUTTON, start.x() + 40, start.y() + 30);
    view.OnCellLButtonUp(view.List(), 0, cell, MK_LBUTTON, start.x() + 40, start.y() + 30);
    EXPECT_EQ(job.doc.GetImageViewCombined(image, CObjectID()), before) << "the moves after Esc change nothing";
    EXPECT_FALSE(view.EditHistory().CanUndo());
    // A move of images with no tool: the drop after Esc moves nothing.
    view.SetTool(ImageToolNone);
    const CObjectIDList original = job.doc.GetImages(ImageTypeIndividual);
    view.List()->SetTopIndex(COwnerCellCtl::CellRef::Index(0));
    const QPoint from = InCell(view, 0, false), to = InCell(view, 3, true);
    // Drag() cannot be used here, because Esc has to come between the last move and the release.
    QTest::mousePress(view.List(), Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 4; ++i) {
        const QPoint p = from + (to - from) * i / 4;
        QMouseEvent move(QEvent::MouseMove, p, view.List()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.List(), &move);
    }
    // Makes sure that the moves did start a drag for Esc to end. Otherwise an unchanged order
    // would say nothing.
    ASSERT_TRUE(view.IsDragging());
    QTest::keyClick(view.List(), Qt::Key_Escape);
    QTest::mouseRelease(view.List(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(job.doc.GetImages(ImageTypeIndividual), original);
    EXPECT_FALSE(view.EditHistory().CanUndo());
}
