// The images view over a real job file of 500 images: its cells and their order, the questions
// other windows ask it, selection by mouse and keyboard, the crop, scale and mark drags computed
// from the values at the press, the chroma-key copy, paste, undo and redo, a read-only job, the
// image commands and a golden picture of one cell with its mask and overlays.
#include "core/programevents.h"
#include "core/rectfit.h"
#include "document/documentevents.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "model/cropscale.h"
#include "model/masks.h"
#include "model/orderrecords.h"
#include "tests/views/images/imagesjob.h"
#include "views/images/imagecommandids.h"
#include "views/images/imageheightsdlg.h"
#include "views/images/imageprimattedlg.h"
#include "views/images/imageprimattefinetune.h"
#include "views/images/imagesviewevents.h"
#include "zorimage/engine.h"
#include "platform/ui/userinterface.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace imagestest;
using namespace jobfiletest;

namespace {

constexpr int kCount = 500;

// Registers the engine classes once for the whole fixture, ahead of the first job a test opens.
class ImagesView : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
};

// The crop tool on the first cell, that cell selected; gives its image.
CObjectID CropFirstCell(CImagesView& view)
{
    // The drags below need both: the crop tool, which takes the mouse, and a selected cell for it
    // to work on.
    view.SetTool(ImageToolCrop);
    view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true);
    return view.ImageOfCell(0);
}

QPoint CentreOfCell(CImagesView& view, int index)
{
    // The list index is turned into a place on the page, as GetCellRect counts from the top cell.
    // The cell has to be on the page for a click at this point to reach it.
    return view.List()->GetCellRect(index - view.List()->GetTopIndex()).center();
}

// The grid takes the keyboard focus in an active window.
void FocusGrid(CImagesView& view)
{
    // A widget has the keyboard focus only while its window is active, so the window comes first.
    // A failed ASSERT leaves this helper but not the test that called it.
    view.activateWindow();
    QApplication::setActiveWindow(&view);
    view.List()->setFocus();
    ASSERT_TRUE(view.List()->hasFocus());
}

void Click(CImagesView& view, int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::mouseClick(view.List(), Qt::LeftButton, modifiers, CentreOfCell(view, index));
}

std::vector<int> SelectedIndexes(CImagesView& view)
{
    // The cells come in the order in which the view gives the selected images. An image without a
    // cell would show as -1.
    std::vector<int> indexes;
    for (const CObjectID& key : view.GetSelectedImageKeys())
        indexes.push_back(view.CellOfImage(key));
    return indexes;
}

} // namespace

TEST_F(ImagesView, FillsOneCellPerImageInNumberOrder)
{
    OpenJob job(kCount);
    ASSERT_EQ(job.view->List()->GetCellCount(), kCount);
    const CObjectIDList images = job.doc.GetImages(ImageTypeIndividual);
    // A sample of 14 cells from 0 to 481. The step of 37 spreads them over the list, so an order
    // that goes wrong further down is found too.
    for (int i = 0; i < kCount; i += 37)
        EXPECT_EQ(job.view->ImageOfCell(i), images[i]) << i;
    // A cell for an added image goes to its place; a removed one leaves.
    const CObjectID added = job.doc.InsertImage(ImageTypeIndividual, CImageSource(), 3);
    // The document's change alone must bring the new cell; nothing here asks the view to refill.
    EXPECT_EQ(job.view->List()->GetCellCount(), kCount + 1);
    EXPECT_EQ(job.view->CellOfImage(added), 3);
    job.doc.DeleteImage(added);
    EXPECT_EQ(job.view->List()->GetCellCount(), kCount);
    EXPECT_EQ(job.view->CellOfImage(added), -1);
    // The view stays after its document is closed, and has to be empty and answer that it is not
    // open.
    job.doc.CloseDocument();
    EXPECT_EQ(job.view->List()->GetCellCount(), 0);
    EXPECT_FALSE(job.view->IsOpen());
}

TEST_F(ImagesView, AnswersTheSetAndSelectionQuestions)
{
    OpenJob job(kCount);
    CImagesView& view = *job.view;
    struct Case {
        const char* name;
        std::vector<int> selected; // cell indexes, in the order picked
        // The set asked for: 0 is all images, 1 those from the current one to the last, 2 the
        // selected ones, 3 the one after the current one.
        int kind;
        std::vector<int> expected;
    } cases[] = {
        {"all", {}, 0, {}},
        {"from the current one on", {497}, 1, {497, 498, 499}},
        {"the selected ones in list order", {9, 4}, 2, {4, 9}},
        {"the one after the current one", {10}, 3, {11}},
        {"after the last one: none", {499}, 3, {}},
        {"nothing selected: none from the current one", {}, 1, {}},
        {"nothing selected: none after it", {}, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Index -1 clears the selection and the current cell of the case before. The cases with
        // nothing selected depend on it.
        view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(-1), false);
        for (int i : c.selected)
            view.List()->SetSelected(COwnerCellCtl::CellRef::Index(i), true);
        ImageSetRequestEvent request(c.kind);
        // The view fills in its answer while the event is fired, so the request can be read
        // straight after the call.
        job.doc.FireEvent(request);
        ASSERT_TRUE(request.IsAnswered());
        // For all images the number is enough. The expected list of this case is empty and is not
        // used.
        if (c.kind == 0) {
            EXPECT_EQ(request.GetImages().size(), kCount);
            continue;
        }
        CObjectIDList expected;
        for (int i : c.expected)
            expected << view.ImageOfCell(i);
        EXPECT_EQ(request.GetImages(), expected);
    }
    // The selection question answers several images in the order the user picked them.
    view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(-1), false);
    // Picked as 30, 5, 12 and expected back just so. The set request above differs: there 9 and 4
    // come back as 4 and 9.
    for (int i : {30, 5, 12})
        view.List()->SetSelected(COwnerCellCtl::CellRef::Index(i), true);
    ImageSelectionRequestEvent selection;
    job.doc.FireEvent(selection);
    ASSERT_TRUE(selection.IsAnswered());
    EXPECT_EQ(selection.GetKind(), 2);
    EXPECT_EQ(selection.GetImages(), (CObjectIDList{view.ImageOfCell(30), view.ImageOfCell(5), view.ImageOfCell(12)}));
}

TEST_F(ImagesView, HiddenModeRemembersOnlyTheLastSelectionAndRefillsOnShowing)
{
    OpenJob job(kCount);
    CImagesView& view = *job.view;
    // From here to SetActive(true) the view is hidden: it need not follow each selection, but it
    // has to end with the last one.
    view.SetActive(false);
    job.doc.SelectImages({job.Image(3), job.Image(4)});
    job.doc.SelectImage(job.Image(7));
    const CObjectID added = job.doc.InsertImage(ImageTypeIndividual, CImageSource(), -1);
    // The selection that counts. Image numbers start at 1 and cells at 0, so images 8 and 9 are
    // cells 7 and 8. The image added with place -1 lies behind them and does not shift them.
    job.doc.SelectImages({job.Image(8), job.Image(9)});
    ImageFilterEvent filter;
    job.doc.FireEvent(filter);
    EXPECT_EQ(view.List()->GetCellCount(), kCount + 1) << "the add event itself still adds";
    view.SetActive(true);
    EXPECT_EQ(SelectedIndexes(view), (std::vector<int>{7, 8}));
    // The added image still has its cell after the refill on showing.
    EXPECT_GE(view.CellOfImage(added), 0);
}

TEST_F(ImagesView, SelectsByMouseAndKeyboard)
{
    OpenJob job(kCount);
    CImagesView& view = *job.view;
    // Four cells in a row, which the Down step relies on: from cell 7 it goes to 7 + 4 = 11.
    view.List()->SetGridSize(4, 3);
    // The steps build on each other and must stay in this order: after the two Ctrl clicks cell 3
    // is left, Shift on 6 extends from it to 3 through 6, and Right goes on from 6 to 7.
    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<int> expected;
    } steps[] = {
        {"click", [&] { Click(view, 1); }, {1}},
        {"Ctrl adds", [&] { Click(view, 3, Qt::ControlModifier); }, {1, 3}},
        {"Ctrl again takes out", [&] { Click(view, 1, Qt::ControlModifier); }, {3}},
        {"Shift extends from the anchor", [&] { Click(view, 6, Qt::ShiftModifier); }, {3, 4, 5, 6}},
        {"Right moves on", [&] { QTest::keyClick(view.List(), Qt::Key_Right); }, {7}},
        {"Down goes a row", [&] { QTest::keyClick(view.List(), Qt::Key_Down); }, {11}},
        {"Select all", [&] { view.OnCommand(ImagesCmd::EditSelectAll); }, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        // An empty list of expected cells stands for all of them, where the number is checked
        // instead of 500 indexes.
        if (s.expected.empty())
            EXPECT_EQ(view.List()->GetSelectedCount(), kCount);
        else
            EXPECT_EQ(SelectedIndexes(view), s.expected);
    }
}

TEST_F(ImagesView, DirectionAndCorrectionKeysReachTheGridFromAnywhereInTheView)
{
    OpenJob job(kCount);
    CImagesView& view = *job.view;
    view.List()->SetGridSize(4, 3);
    // Listens on the document beside the view and notes the colour steps sent. Other events fail
    // the cast and are passed over.
    struct Sink : EventSink {
        void OnEvent(EventSource*, Event* e) override
        {
            if (auto* correct = dynamic_cast<ImageDoColorCorrectEvent*>(e))
                corrections << QPair<int, int>(correct->channel, correct->step);
        }
        QList<QPair<int, int>> corrections;
    } sink;
    // The document keeps being told to call this local object, which goes out of scope before the
    // job does. It has to be taken off again, as is done before the checks.
    job.doc.Advise(&sink);
    // The view is the parent and deletes this edit. It stands for any other widget in the view
    // that may hold the focus.
    auto* other = new QLineEdit(&view);
    // A child made after its window is on screen stays hidden until it is shown, and a hidden
    // widget cannot take the focus.
    other->show();
    FocusGrid(view);
    view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(1), true);
    // The cases go on from one another: from cell 1 Right leads to 2, Down by a row of four to 6,
    // End to 499, and the letter leaves it there.
    struct Case {
        const char* name;
        bool option;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> expected;
        bool gridFocused;
    } cases[] = {
        {"option off: Right stays in the other widget", false, Qt::Key_Right, Qt::NoModifier, {1}, false},
        {"option on: Right moves in the grid", true, Qt::Key_Right, Qt::NoModifier, {2}, true},
        {"option on: Down goes a row", true, Qt::Key_Down, Qt::NoModifier, {6}, true},
        {"option on: End goes to the last cell", true, Qt::Key_End, Qt::NoModifier, {kCount - 1}, true},
        {"option on: a letter stays", true, Qt::Key_A, Qt::NoModifier, {kCount - 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *ImagesOptions::Get().correctDirectionKeys = c.option;
        // The grid takes the focus when it handles a key, so the edit has to get it back before
        // each case.
        other->setFocus();
        ASSERT_TRUE(other->hasFocus());
        QTest::keyClick(other, Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(SelectedIndexes(view), c.expected);
        // The focus shows who got the key: it moves to the grid with a direction key and stays in
        // the edit otherwise.
        EXPECT_EQ(view.List()->hasFocus(), c.gridFocused);
    }
    *ImagesOptions::Get().correctDirectionKeys = false;
    // A keypad correction key from the other widget: keypad 8 is channel 1, +1 by default.
    *ImagesOptions::Get().correctUseKbd = true;
    other->setFocus();
    QTest::keyClick(other, Qt::Key_8, Qt::KeypadModifier);
    *ImagesOptions::Get().correctUseKbd = false;
    // The same key with the option off goes into the edit's text, and the sink must not hear of
    // it.
    QTest::keyClick(other, Qt::Key_8, Qt::KeypadModifier);
    job.doc.Unadvise(&sink);
    ASSERT_EQ(sink.corrections.size(), 1) << "once, and not with the option off";
    const int action = ImagesOptions::Get().correctKeys[8];
    // One number holds channel and direction: odd is a step up, even a step down, two numbers to a
    // channel. So 1 is channel 1 up, 2 is channel 1 down and 3 is channel 2 up.
    EXPECT_EQ(sink.corrections[0], (QPair<int, int>((action + 1) / 2, (action % 2) ? 1 : -1)));
    EXPECT_TRUE(other->text().endsWith(QLatin1Char('8'))) << "with the option off the key is the edit's";
}

TEST_F(ImagesView, CropMoveDragWorksFromTheValuesAtThePress)
{
    OpenJob job(kCount);
    CImagesView& view = *job.view;
    const CObjectID image = CropFirstCell(view);
    const QRect cell = view.List()->GetCellRect(0);
    const QPoint start = cell.center();
    view.OnCellLButtonDown(view.List(), 0, cell, MK_LBUTTON, start.x(), start.y());
    // Read after the press and before the first move: these are the values the drag has to work
    // from.
    const CropScale before = job.doc.GetImageViewCombined(image, CObjectID());
    view.OnCellMouseMove(view.List(), 0, cell, MK_LBUTTON, start.x() + 40, start.y() + 12);
    const CropScale moved = job.doc.GetImageViewCombined(image, CObjectID());
    EXPECT_GT(moved.x, 0.0);
    EXPECT_GT(moved.y, 0.0);
    // Twice the way of the first move, measured from the press and not from the last point.
    view.OnCellMouseMove(view.List(), 0, cell, MK_LBUTTON, start.x() + 80, start.y() + 24);
    const CropScale further = job.doc.GetImageViewCombined(image, CObjectID());
    EXPECT_GT(further.x, moved.x);
    // Back at the start point the offsets are the ones at the press, exactly.
    view.OnCellMouseMove(view.List(), 0, cell, MK_LBUTTON, start.x(), start.y());
    // An exact comparison. A drag that added up the differences between moves could be left with a
    // rounding remainder here.
    EXPECT_EQ(job.doc.GetImageViewCombined(image, CObjectID()), before);
    view.OnCellLButtonUp(view.List(), 0, cell, MK_LBUTTON, start.x(), start.y());
    EXPECT_FALSE(view.IsDragging());

    // One wheel notch forward shrinks the scale by 0.02; back grows it again.
    view.OnCellMouseWheel(view.List(), 0, cell, 0, 120, 0, 0);
    // A wheel delta of 120 is one notch: 1.0 - 0.02 = 0.98. The notch back has to bring 1.0 again.
    EXPECT_DOUBLE_EQ(job.doc.GetImageViewCombined(image, CObjectID()).scale, 0.98);
    view.OnCellMouseWheel(view.List(), 0, cell, 0, -120, 0, 0);
    EXPECT_DOUBLE_EQ(job.doc.GetImageViewCombined(image, CObjectID()).scale, 1.0);
}

TEST_F(ImagesView, CropStepsOutsideTheRangeAreRefused)
{
    OpenJob job(kCount);
    CImagesView& view = *job.view;
    view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true);
    const CObjectID image = view.ImageOfCell(0);
    struct Case {
        const char* name;
        double x;
        double expected; // after one step of 0.01 to the right
    } cases[] = {
        {"1.504 rounds into the range", 1.494, 1.5},
        {"1.506 rounds out of it", 1.496, 1.496},
        {"far inside", 0.2, 0.21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CropScale crop;
        crop.x = c.x;
        // The document takes the value unrounded, as the next check confirms. Rounding to
        // hundredths is part of the nudge.
        job.doc.SetImageCrop(image, crop);
        ASSERT_DOUBLE_EQ(job.doc.GetImageViewCombined(image, CObjectID()).x, c.x);
        // The rounded sum is what is tested against the limit of 1.5: 1.494 + 0.01 = 1.504 becomes
        // 1.50 and is taken, while 1.496 + 0.01 = 1.506 becomes 1.51. That nudge is refused and
        // leaves 1.496 as it was, not rounded either.
        view.NudgeCrop(1, 0);
        EXPECT_DOUBLE_EQ(job.doc.GetImageViewCombined(image, CObjectID()).x, c.expected);
    }
}

TEST_F(ImagesView, CropDragsOutsideTheRangeAreRefused)
{
    OpenJob job(kCount);
    CImagesView& view = *job.view;
    const CObjectID image = CropFirstCell(view);
    const QRect cell = view.List()->GetCellRect(0);
    const QPoint p = cell.center();
    // Sets the starting crop anew, drags once by dx to the right and gives the resulting x. The
    // calls are therefore independent of each other and can be repeated with growing distances.
    auto drag = [&](double from, int dx) {
        CropScale crop;
        crop.x = from;
        job.doc.SetImageCrop(image, crop);
        view.OnCellLButtonDown(view.List(), 0, cell, MK_LBUTTON, p.x(), p.y());
        view.OnCellMouseMove(view.List(), 0, cell, MK_LBUTTON, p.x() + dx, p.y());
        view.OnCellLButtonUp(view.List(), 0, cell, MK_LBUTTON, p.x() + dx, p.y());
        return job.doc.GetImageViewCombined(image, CObjectID()).x;
    };
    // The shortest drag that moves the crop by one hundredth.
    int step = 1;
    // How many pixels make a hundredth depends on the size of the cell, so the distance is found
    // by trying. Shorter drags round back to 0.2. The width of the cell ends the search if no drag
    // moves the crop.
    while (step < cell.width() && drag(0.2, step) == 0.2)
        ++step;
    // Confirms that the distance found is worth exactly one hundredth, which the cases below take
    // for granted.
    ASSERT_DOUBLE_EQ(drag(0.2, step), 0.21);
    struct Case {
        const char* name;
        double x;
        double expected;
    } cases[] = {
        {"1.504 rounds into the range", 1.494, 1.5},
        {"1.506 rounds out of it", 1.496, 1.496},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The limits are those of the nudge: from 1.494 the drag ends at 1.5, from 1.496 it is
        // refused and the value stays.
        EXPECT_DOUBLE_EQ(drag(c.x, step), c.expected);
    }
}

TEST_F(ImagesView, ShiftDuringAMoveScalesFromThatPointAndMovingResumesWithoutAJump)
{
    OpenJob job(kCount);
    CImagesView& view = *job.view;
    const CObjectID image = CropFirstCell(view);
    const QRect cell = view.List()->GetCellRect(0);
    const QPoint p = cell.center();
    view.OnCellLButtonDown(view.List(), 0, cell, MK_LBUTTON, p.x(), p.y());
    view.OnCellMouseMove(view.List(), 0, cell, MK_LBUTTON, p.x() + 20, p.y());
    // The offsets when Shift goes down. Scaling must leave them alone, and the move after it must
    // go on from them.
    const CropScale moved = job.doc.GetImageViewCombined(image, CObjectID());
    // Shift pressed: scaling from here, downwards grows the scale.
    QTest::keyPress(view.List(), Qt::Key_Shift, Qt::ShiftModifier);
    // The mouse goes straight down from where the move ended, so the 60 pixels can only count for
    // the scale.
    view.OnCellMouseMove(view.List(), 0, cell, MK_LBUTTON | MK_SHIFT, p.x() + 20, p.y() + 60);
    const CropScale scaled = job.doc.GetImageViewCombined(image, CObjectID());
    EXPECT_GT(scaled.scale, moved.scale);
    EXPECT_EQ(scaled.x, moved.x);
    QTest::keyRelease(view.List(), Qt::Key_Shift, Qt::NoModifier);
    // The next move starts where the scaling left the mouse: no jump of the offsets.
    view.OnCellMouseMove(view.List(), 0, cell, MK_LBUTTON, p.x() + 20, p.y() + 60);
    // The mouse has not moved since the scaling ended, so the move adds nothing. Measured from the
    // press, the 60 pixels down would now be added to y at once.
    const CropScale resumed = job.doc.GetImageViewCombined(image, CObjectID());
    EXPECT_DOUBLE_EQ(resumed.x, moved.x);
    EXPECT_DOUBLE_EQ(resumed.y, moved.y);
    view.OnCellLButtonUp(view.List(), 0, cell, MK_LBUTTON, p.x(), p.y());
}

TEST_F(ImagesView, HeightMarksAreSetSteppedAndKeptInTheirRanges)
{
    OpenJob job(kCount);
    CImagesView& view = *job.view;
    view.SetTool(ImageToolHeight);
    view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true);
    const CObjectID image = view.ImageOfCell(0);
    const QRect cell = view.List()->GetCellRect(0);
    // Marks are measured from the bottom upwards: a point a third of the cell below its top gives
    // a head mark over 0.5.
    view.OnCellLButtonDblClk(view.List(), 0, cell, 0, cell.center().x(), cell.top() + cell.height() / 3);
    ImageMarks marks = job.doc.GetImageMarks(image);
    ASSERT_TRUE(marks.head.hasValue);
    EXPECT_GT(marks.head.value, 0.5);
    EXPECT_LT(marks.head.value, 1.0);
    // A multiple of 1/200 gives a whole number times 200, for example 0.665 gives 133.
    EXPECT_DOUBLE_EQ(std::round(marks.head.value * 200), marks.head.value * 200) << "truncated to 1/200";
    view.StepHeadMark(2);
    // A step is 1/200 and a positive one goes down, so two steps lower the head by 0.01.
    EXPECT_NEAR(job.doc.GetImageMarks(image).head.value, marks.head.value - 0.01, 1e-9);
    // Feet start from 0: one step down would leave the range and is refused.
    view.StepFeetMark(1);
    // The refused step must not leave a mark of 0 behind either: the image still has none.
    EXPECT_FALSE(job.doc.GetImageMarks(image).feet.hasValue);
    view.StepFeetMark(-4);
    // Four steps up from 0: 4 / 200 = 0.02.
    EXPECT_NEAR(job.doc.GetImageMarks(image).feet.value, 0.02, 1e-9);
}

TEST_F(ImagesView, ChromaKeyPasteKeepsEachImagesAreasAndUndoesAndRedoesAsOneStep)
{
    OpenJob job(kCount);
    CImagesView& view = *job.view;
    // Images 1, 2 and 3 are the cells 0, 1 and 2 selected below: the first is copied from, the
    // other two are pasted on.
    const CObjectID first = job.Image(1), second = job.Image(2), third = job.Image(3);
    CChromaKey source;
    source.profile = "profile-of-one";
    source.on = 1;
    job.doc.SetImageChromaKey(first, source);
    CChromaKey own;
    ChromaKeySample sample;
    sample.values = {1, 2, 3, 4, 5};
    // The second image has an area of its own before the paste and the third has none, so the
    // checks can tell what is kept from what is copied.
    own.opaque << sample;
    job.doc.SetImageChromaKey(second, own);
    // Closes the preparation as a step of its own. Otherwise the Undo after the paste could take
    // these keys back too, and the second image would not return to its own key.
    job.doc.BeginChromaKeyChangeStep();

    // Outside the chroma-key tool Copy beeps and Undo steps the view's own history (empty here),
    // never the chroma-key one.
    view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true);
    view.OnCommand(ImagesCmd::EditCopy);
    // The answer before the Undo is kept and compared, so the check asks that the command changes
    // nothing in the chroma-key history.
    const bool couldUndo = job.doc.CanUndoChromaKeyChange();
    view.OnCommand(ImagesCmd::EditUndo);
    EXPECT_EQ(job.doc.GetImageChromaKey(second), own);
    EXPECT_EQ(job.doc.CanUndoChromaKeyChange(), couldUndo);

    view.SetTool(ImageToolChromaKey);
    view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true);
    view.OnCommand(ImagesCmd::EditCopy);
    // The selection moves to the two targets after the copy. Paste works on what is selected when
    // it runs.
    view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(1), true);
    view.List()->SetSelected(COwnerCellCtl::CellRef::Index(2), true);
    view.OnCommand(ImagesCmd::EditPaste);
    EXPECT_EQ(job.doc.GetImageChromaKey(second).profile, QByteArray("profile-of-one"));
    EXPECT_EQ(job.doc.GetImageChromaKey(second).opaque, own.opaque) << "its own areas stay";
    EXPECT_EQ(job.doc.GetImageChromaKey(third).profile, QByteArray("profile-of-one"));

    ASSERT_TRUE(job.doc.CanUndoChromaKeyChange());
    // One Undo has to bring back both images, as the paste on two of them is one step.
    view.OnCommand(ImagesCmd::EditUndo);
    EXPECT_EQ(job.doc.GetImageChromaKey(second), own);
    EXPECT_EQ(job.doc.GetImageChromaKey(third).profile, QByteArray());
    ASSERT_TRUE(job.doc.CanRedoChromaKeyChange());
    view.OnCommand(ImagesCmd::EditRedo);
    EXPECT_EQ(job.doc.GetImageChromaKey(second).profile, QByteArray("profile-of-one"));
    EXPECT_EQ(job.doc.GetImageChromaKey(third).profile, QByteArray("profile-of-one"));
}

TEST_F(ImagesView, ReadOnlyJobChangesNothing)
{
    {
        // The block closes the writable job before the same name is opened again read-only.
        OpenJob writable(kCount, 0, QStringLiteral("readonly"));
    }
    OpenJob job(kCount, OpenReadOnly, QStringLiteral("readonly"));
    ASSERT_TRUE(job.doc.IsReadOnly());
    CImagesView& view = *job.view;
    FocusGrid(view);
    view.OnCommand(ImagesCmd::EditSelectAll);
    // What the test compares before and after. A field added here needs its place in operator==
    // and in the lambda below too, or a change in it goes unnoticed.
    struct Snapshot {
        int count;
        QList<CropScale> crops;
        QList<bool> off, tagged, mask, background;
        QList<int> rotate;
        QList<double> marks; // head, feet and navel of each image, -2 when unset
        QList<CChromaKey> keys;
        QList<ColorCorrection> corrections;
        CObjectIDList order;
        bool operator==(const Snapshot& o) const
        {
            return count == o.count && crops == o.crops && off == o.off && tagged == o.tagged && mask == o.mask &&
                   background == o.background && rotate == o.rotate && marks == o.marks && keys == o.keys &&
                   corrections == o.corrections && order == o.order;
        }
    };
    auto snapshot = [&] {
        // The braces fill the fields in the order they are declared: the number, nine empty lists,
        // then the order. The number and the order cover all images, the lists the first twenty.
        Snapshot s{job.doc.GetImages(ImageTypeIndividual).size(), {}, {}, {}, {}, {}, {}, {}, {}, {}, job.doc.GetImages(ImageTypeIndividual)};
        for (int n = 1; n <= 20; ++n) {
            const CObjectID image = job.Image(n);
            s.crops << job.doc.GetImageViewCombined(image, CObjectID());
            s.off << job.doc.IsImageOff(image);
            s.tagged << job.doc.IsImageTagged(image);
            s.mask << job.doc.IsImageMaskOn(image);
            s.background << job.doc.IsImageBackgroundOn(image);
            s.rotate << job.doc.GetImageRotate(image);
            const ImageMarks marks = job.doc.GetImageMarks(image);
            for (const BodyMark& mark : {marks.head, marks.feet, marks.navel})
                s.marks << (mark.hasValue ? mark.value : -2.0);
            s.keys << job.doc.GetImageChromaKey(image);
            s.corrections << job.doc.GetImageColorCorrection(image);
        }
        return s;
    };
    const Snapshot before = snapshot();
    // A question would be answered with Yes, so a command that asked first would go ahead and show
    // in the snapshot as well as in the log.
    MessageLog log({IDYES, IDYES});
    const UINT commands[] = {ImagesCmd::AddBlank,   ImagesCmd::InsertBlanks, ImagesCmd::Remove,       ImagesCmd::DeleteWithSubject,
                             ImagesCmd::TurnOff,    ImagesCmd::TurnOn,       ImagesCmd::Tag,          ImagesCmd::Untag,
                             ImagesCmd::MaskOn,     ImagesCmd::MaskOff,      ImagesCmd::BackgroundOn, ImagesCmd::BackgroundOff,
                             ImagesCmd::Duplicate,  ImagesCmd::RotateLeft,   ImagesCmd::RotateRight,  ImagesCmd::Rotate180,
                             ImagesCmd::RotateSlightlyLeft, ImagesCmd::RotateSlightlyRight, ImagesCmd::MaskSet,
                             ImagesCmd::BackgroundSet, ImagesCmd::MaskFromField, ImagesCmd::BackgroundFromField,
                             ImagesCmd::EditImage, ImagesCmd::EditBoth, ImagesCmd::EditPaste,
                             ImagesCmd::AlgorithmPrimatte, ImagesCmd::AlgorithmRTPlus, ImagesCmd::SpillSolidColor,
                             ImagesCmd::SpillComplement, ImagesCmd::SpillDefocus};
    QAction action(nullptr);
    for (UINT id : commands) {
        SCOPED_TRACE(id);
        // Enabled again for each command, since the one before may have turned the action off.
        action.setEnabled(true);
        // A command the view does not answer for has no state to check, but it is still run below.
        if (view.OnUpdateCommand(id, &action)) {
            EXPECT_FALSE(action.isEnabled());
        }
        // Run although it is not offered, because a disabled action does not protect the job from
        // a direct call.
        view.OnCommand(id);
    }
    // The create-for-unmatched commands are offered only to a writable job.
    for (UINT id : {ImagesCmd::CreateSubjects, ImagesCmd::CreateFamilies, ImagesCmd::CreateFolders}) {
        SCOPED_TRACE(id);
        action.setEnabled(true);
        // These have to be answered for, and as disabled. They are asked about but not run.
        EXPECT_TRUE(view.OnUpdateCommand(id, &action));
        EXPECT_FALSE(action.isEnabled());
    }
    // Colour-correction steps from the keypad and the correction device, and the panels' buttons
    // that change the job, which are not offered.
    *ImagesOptions::Get().correctUseKbd = true;
    *ImagesOptions::Get().correctUseDevice = true;
    QTest::keyClick(view.List(), Qt::Key_8, Qt::KeypadModifier);
    QTest::keyClick(view.List(), Qt::Key_R);
    // The correction sent directly, without the options and keys that lead to it.
    view.SendColorCorrection(1, 1);
    view.SetTool(ImageToolHeight);
    for (auto step : {CImageHeightsDlg::HeadUp, CImageHeightsDlg::HeadDown, CImageHeightsDlg::FeetUp, CImageHeightsDlg::FeetDown})
        EXPECT_FALSE(view.HeightsPanel()->Button(step)->isEnabled());
    view.SetTool(ImageToolChromaKey);
    for (QAbstractButton* apply : {view.PrimattePanel()->ApplyAutoCompute(), view.PrimattePanel()->ApplySpillColor(),
                                   view.PrimattePanel()->FineTunePage()->ApplyButton()})
        EXPECT_FALSE(apply->isEnabled());
    view.SetTool(ImageToolNone);
    QTest::keyClick(view.List(), Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(view.List(), Qt::Key_Delete);
    // Drags of the crop (moving and, with Shift, scaling) and of both height marks.
    const QRect cell = view.List()->GetCellRect(0);
    const QPoint p = cell.center();
    struct Drag {
        const char* name;
        int tool;
        QPoint from, to;
        // The keys held during the move. The press is sent without Shift, so the crop scale case
        // changes from moving to scaling on the way.
        UINT flags;
    } drags[] = {
        {"crop move", ImageToolCrop, p, p + QPoint(40, 12), MK_LBUTTON},
        {"crop scale", ImageToolCrop, p, p + QPoint(0, 60), MK_LBUTTON | MK_SHIFT},
        {"head mark", ImageToolHeight, QPoint(p.x(), cell.top() + cell.height() / 4), QPoint(p.x(), cell.top() + cell.height() / 3), MK_LBUTTON},
        {"feet mark", ImageToolHeight, QPoint(p.x(), cell.bottom() - cell.height() / 4), QPoint(p.x(), cell.bottom() - cell.height() / 3), MK_LBUTTON},
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.name);
        view.SetTool(d.tool);
        view.OnCellLButtonDown(view.List(), 0, cell, MK_LBUTTON, d.from.x(), d.from.y());
        view.OnCellMouseMove(view.List(), 0, cell, d.flags, d.to.x(), d.to.y());
        view.OnCellLButtonUp(view.List(), 0, cell, MK_LBUTTON, d.to.x(), d.to.y());
        // A double click sets a mark in the height tool, so it is tried at the end point of each
        // drag as well.
        view.OnCellLButtonDblClk(view.List(), 0, cell, 0, d.to.x(), d.to.y());
    }
    view.SetTool(ImageToolNone);
    // One comparison after everything: the commands, the keys, the direct correction step and the
    // drags with their double clicks.
    EXPECT_TRUE(snapshot() == before);
    EXPECT_TRUE(log.Texts().isEmpty()) << "no question is asked";
}

TEST_F(ImagesView, CommandsChangeTheSelectedImages)
{
    OpenJob job(kCount);
    CImagesView& view = *job.view;
    FocusGrid(view);
    // The commands below add up on the same two images, so each one is checked for what it changes
    // itself.
    view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(1), true);
    view.List()->SetSelected(COwnerCellCtl::CellRef::Index(4), true);
    const CObjectID a = view.ImageOfCell(1), b = view.ImageOfCell(4);
    view.OnCommand(ImagesCmd::TurnOff);
    EXPECT_TRUE(job.doc.IsImageOff(a) && job.doc.IsImageOff(b));
    view.OnCommand(ImagesCmd::Tag);
    EXPECT_TRUE(job.doc.IsImageTagged(a) && job.doc.IsImageTagged(b));
    view.OnCommand(ImagesCmd::RotateSlightlyLeft);
    EXPECT_EQ(job.doc.GetImageRotate(a), 5);
    // Blanks at the selected cells 1 and 4 land in front of the images that were selected.
    view.OnCommand(ImagesCmd::InsertBlanks);
    EXPECT_EQ(job.doc.GetImages(ImageTypeIndividual).size(), kCount + 2);
    // The blank for cell 1 pushes the first image to 2. The second moves from 4 to 5 for that
    // blank and to 6 for its own.
    EXPECT_EQ(view.CellOfImage(a), 2);
    EXPECT_EQ(view.CellOfImage(b), 6);
    // Remove asks first; No keeps everything, Yes deletes the selection.
    view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(2), true);
    {
        // Each log lives in its own block, so the No of the first question and the Yes of the
        // second cannot mix.
        MessageLog no({IDNO});
        view.OnCommand(ImagesCmd::Remove);
        ASSERT_EQ(no.Texts().size(), 1);
        EXPECT_EQ(no.Texts()[0], QStringLiteral("Are you sure you want to delete these images?"));
        EXPECT_TRUE(job.doc.ImageExists(a));
    }
    {
        MessageLog yes({IDYES});
        // The same selection as for the No: refusing must have left the cell selected.
        view.OnCommand(ImagesCmd::Remove);
        EXPECT_FALSE(job.doc.ImageExists(a));
        EXPECT_EQ(view.CellOfImage(a), -1);
    }
}

// File choices answered with one file; the folders they open in are kept.
class MaskChooser : public UserInterface {
public:
    // Answers at once with the prepared file and never opens a dialog, which would stop the test.
    // The folder is noted, since where the dialog would have opened is what the test asks.
    QStringList ChooseFiles(const FileChoice& choice, QWidget*) override
    {
        folders << choice.folder;
        return {file};
    }
    QStringList folders;
    QString file;
};

// Set Mask opens in the masks folder of the settings (which the profile keeps across runs) and
// leaves there the folder of the file chosen.
TEST_F(ImagesView, SetMaskStartsInTheMasksFolderAndKeepsTheOneChosen)
{
    OpenJob job(4);
    CImagesView& view = *job.view;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage mask(40, 60, QImage::Format_RGB32);
    mask.fill(Qt::white);
    const QString file = dir.path() + QStringLiteral("/oval.png");
    // The command reads the file chosen, so it has to be a real picture. The folder goes away with
    // the QTemporaryDir at the end of the test.
    ASSERT_TRUE(mask.save(file, "PNG"));
    // These settings are shared by the whole program, so they are copied here and put back at the
    // end. The checks in between are EXPECTs, which go on after a failure, so the last line is
    // reached.
    const MasksSettings before = TheMasksSettings();
    TheMasksSettings().path = QStringLiteral("/srv/masks/");
    MaskChooser chooser;
    chooser.file = file;
    {
        // Installed for this block only. The chooser is declared outside it and so outlives its
        // use, and its notes can be read afterwards.
        ScopedUserInterface installed(&chooser);
        view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true);
        view.OnCommand(ImagesCmd::MaskSet);
    }
    // One folder in the list also means that the file was asked for once.
    EXPECT_EQ(chooser.folders, QStringList{QStringLiteral("/srv/masks/")});
    EXPECT_TRUE(job.doc.IsImageMaskOn(view.ImageOfCell(0)));
    // The path is kept with its closing slash, like the one set above.
    EXPECT_EQ(TheMasksSettings().path, dir.path() + QLatin1Char('/'));
    TheMasksSettings() = before;
}

TEST_F(ImagesView, DeleteAlongWithSubjectNamesTenAndCountsTheRest)
{
    OpenJob job(kCount);
    CImagesView& view = *job.view;
    for (int n = 1; n <= 12; ++n) {
        const CObjectID subject =
            job.doc.CreateSubject(CObjectID(), QStringLiteral("S%1").arg(n), CDetailsValues(), QStringLiteral("K%1").arg(n));
        // Each of the first twelve images gets a subject of its own, so twelve names would have to
        // be listed.
        job.doc.MatchImageToSubject(n, subject);
    }
    view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true);
    for (int i = 1; i < 12; ++i)
        view.List()->SetSelected(COwnerCellCtl::CellRef::Index(i), true);
    MessageLog no({IDNO});
    view.OnCommand(ImagesCmd::DeleteWithSubject);
    ASSERT_EQ(no.Texts().size(), 1);
    const QStringList lines = no.Texts()[0].split(QLatin1Char('\n'));
    // Ten of the twelve subjects have a line of their own, and 12 - 10 = 2 are counted in the last
    // one.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^Subject "))).size(), 10);
    EXPECT_TRUE(lines.contains(QStringLiteral("and 2 more"))) << no.Texts()[0].toStdString();
    EXPECT_EQ(job.doc.GetImages(ImageTypeIndividual).size(), kCount) << "No keeps everything";
}

TEST_F(ImagesView, DeleteAlongWithSubjectNamesWhatGoes)
{
    OpenJob job(kCount);
    CImagesView& view = *job.view;
    const CObjectID subject = job.doc.CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("K1"));
    const CObjectID folder = job.doc.CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QString());
    const CObjectID set = job.doc.CreateFamilySet(QStringLiteral("Families"), QString());
    const CObjectID family = job.doc.CreateFamily(set, CObjectID(), QStringLiteral("Berg"), CDetailsValues(), QString());
    const CObjectID other = job.doc.CreateSubject(CObjectID(), QStringLiteral("Bob"), CDetailsValues(), QStringLiteral("K2"));
    // An online order of two items for Ann between two for Bob, who stays.
    COrderRecord order(OrderSourceOnline, 1, QDateTime(), QDate(), QStringLiteral("O1"), QStringLiteral("C1"), CTypedObjectID());
    for (int i = 1; i <= 4; ++i) {
        COrderItemRecord item;
        item.OrderItemKey = QStringLiteral("O1-%1").arg(i);
        item.ObjectKind = OrderItemSubject;
        // Items 1 and 4 are for Bob, 2 and 3 for Ann. The items know their subject by its key, K1
        // or K2, as given when the subjects were created.
        item.ObjectKey = i == 1 || i == 4 ? QStringLiteral("K2") : QStringLiteral("K1");
        item.PackageKey = QStringLiteral("PA");
        item.Copies = 1;
        order.Items.append(item);
    }
    job.doc.ImportOnlineOrder(order);
    const CTypedObjectID ann(OT_SUBJECT, subject);
    // Counted before anything is deleted: the question below names this number, and it has to be 0
    // afterwards.
    const int annItems = job.doc.GetOrderItemsOfObject(ann, IntList(), IntList()).size();
    ASSERT_GT(annItems, 0);
    // Two images of one subject, one of a family, one of a folder.
    job.doc.MatchImageToSubject(1, subject);
    job.doc.MatchImageToSubject(2, subject);
    job.doc.MatchImageToFamily(3, family);
    job.doc.MatchImageToFolder(4, folder);
    // The IDs are taken now, so that the same images can still be asked about once they are gone.
    const CObjectID images[] = {job.Image(1), job.Image(2), job.Image(3), job.Image(4)};
    view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true);
    for (int i = 1; i < 4; ++i)
        view.List()->SetSelected(COwnerCellCtl::CellRef::Index(i), true);
    ASSERT_EQ(annItems, 2);
    // The question names the subject and the family (as the job shows them, else by their names or
    // ids), then counts the order items.
    const auto named = [](const QString& line, const char* kind) {
        return line.startsWith(QString::fromLatin1(kind)) && line.size() > int(qstrlen(kind));
    };
    {
        MessageLog no({IDNO});
        view.OnCommand(ImagesCmd::DeleteWithSubject);
        ASSERT_EQ(no.Texts().size(), 1);
        const QStringList lines = no.Texts()[0].split(QLatin1Char('\n'));
        // Seven lines show that the subject is named once although two of its images are selected,
        // and that the folder gets no line.
        ASSERT_EQ(lines.size(), 7) << no.Texts()[0].toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("Are you sure you want to delete these images?"));
        EXPECT_EQ(lines[2], QStringLiteral("This also deletes:"));
        EXPECT_TRUE(named(lines[3], "Subject ")) << lines[3].toStdString();
        EXPECT_TRUE(named(lines[4], "Family ")) << lines[4].toStdString();
        EXPECT_TRUE(lines[4].contains(QStringLiteral("Berg"))) << lines[4].toStdString();
        EXPECT_EQ(lines[6], QStringLiteral("Their 2 order items are deleted from their orders."));
        // After the No the images and the subject are still there, so the Yes below starts from
        // the same job.
        EXPECT_TRUE(job.doc.ImageExists(images[0]));
        EXPECT_TRUE(job.doc.GetSubjects().contains(subject));
    }
    MessageLog yes({IDYES});
    view.OnCommand(ImagesCmd::DeleteWithSubject);
    ASSERT_EQ(yes.Texts().size(), 1);
    // All four images go, the one in the folder too, although its folder stays.
    for (const CObjectID& image : images)
        EXPECT_FALSE(job.doc.ImageExists(image));
    EXPECT_FALSE(job.doc.GetSubjects().contains(subject));
    EXPECT_FALSE(job.doc.GetFamilies().contains(family));
    EXPECT_TRUE(job.doc.GetFolders().contains(folder)) << "a folder is not deleted";
    // As the question said, Ann's items left the order; Bob's two stay, in their order.
    const CObjectIDList orders = job.doc.GetOrders();
    ASSERT_EQ(orders.size(), 1);
    COrderRecord kept;
    job.doc.GetOrder(orders[0], kept);
    // Items 2 and 3 are taken from the middle. The order itself stays, since it still holds items
    // of someone else.
    ASSERT_EQ(kept.Items.size(), 2);
    EXPECT_EQ(kept.Items[0].OrderItemKey, QStringLiteral("O1-1"));
    EXPECT_EQ(kept.Items[1].OrderItemKey, QStringLiteral("O1-4"));
    EXPECT_TRUE(job.doc.GetOrderItemsOfObject(ann, IntList(), IntList()).isEmpty());
    EXPECT_EQ(job.doc.GetOrderItemsOfObject(CTypedObjectID(OT_SUBJECT, other), IntList(), IntList()).size(), 2);
}

// Images > Create for unmatched: after the setup's OK, each selected image that is on and not
// matched gets an object of its own, a family or folder named by the image's tag.
TEST_F(ImagesView, CreateForUnmatchedMakesAnObjectPerUnmatchedSelectedImage)
{
    OpenJob job(kCount);
    CImagesView& view = *job.view;
    const CObjectID existing = job.doc.CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QString());
    job.doc.MatchImageToSubject(2, existing);
    // Of the four images selected below, image 2 is matched and image 3 is off, so 1 and 4 are the
    // ones to get an object.
    job.doc.SetImageOff(job.Image(3), true);
    view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true);
    for (int i = 1; i < 4; ++i)
        view.List()->SetSelected(COwnerCellCtl::CellRef::Index(i), true);
    QAction action(nullptr);
    ASSERT_TRUE(view.OnUpdateCommand(ImagesCmd::CreateFamilies, &action));
    EXPECT_TRUE(action.isEnabled());
    {
        // Set up before the command, because the dialog is modal: OnCommand does not come back
        // until something closes it.
        ModalAnswer cancel(QString(), [](QDialog* dialog) { dialog->reject(); });
        view.OnCommand(ImagesCmd::CreateFamilies);
        // Shows that the setup did open. Without it the empty family list below would prove
        // nothing.
        EXPECT_EQ(cancel.Answered(), 1);
    }
    EXPECT_TRUE(job.doc.GetFamilies().isEmpty()) << "a cancelled setup makes nothing";
    {
        ModalAnswer ok(QString(), [](QDialog* dialog) { dialog->accept(); });
        view.OnCommand(ImagesCmd::CreateFamilies);
        EXPECT_EQ(ok.Answered(), 1);
    }
    EXPECT_EQ(job.doc.GetFamilies().size(), 2) << "images 1 and 4";
    for (int n : {1, 4}) {
        SCOPED_TRACE(n);
        // The match is found through the image, so each family is tied to the image it was made
        // for and not just counted.
        const CObjectID match = job.doc.GetMatchTableKey(job.Image(n));
        ASSERT_TRUE(job.doc.IsMatchedToFamily(match));
        EXPECT_EQ(job.doc.GetFamilyName(job.doc.GetMatchFamily(match)), job.doc.GetImagePath(job.Image(n), 0, 0));
    }
    EXPECT_EQ(job.doc.GetMatchSubject(job.doc.GetMatchTableKey(job.Image(2))), existing) << "a matched image is left";
    EXPECT_FALSE(job.doc.IsMatched(job.doc.GetMatchTableKey(job.Image(3)))) << "an image switched off is left";
    // Subjects for two more images; the already matched ones are left.
    view.List()->SetSelected(COwnerCellCtl::CellRef::Index(4), true);
    view.List()->SetSelected(COwnerCellCtl::CellRef::Index(5), true);
    {
        ModalAnswer ok(QString(), [](QDialog* dialog) { dialog->accept(); });
        view.OnCommand(ImagesCmd::CreateSubjects);
    }
    // Ann and two new ones. Images 1 to 6 are selected now: 1 and 4 have families, 2 has Ann and 3
    // is off, so 5 and 6 are left.
    EXPECT_EQ(job.doc.GetSubjects().size(), 3);
    EXPECT_TRUE(job.doc.IsMatchedToSubject(job.doc.GetMatchTableKey(job.Image(6))));
    EXPECT_TRUE(job.doc.IsMatchedToFamily(job.doc.GetMatchTableKey(job.Image(1))));
}

TEST_F(ImagesView, GoldenCellWithMaskAndOverlays)
{
    OpenJob job(kCount);
    CImagesView& view = *job.view;
    const CObjectID image = view.ImageOfCell(0);
    // A mask that hides the left half, a subject caption, a face box and the file name.
    QImage maskPicture(48, 36, QImage::Format_RGB32);
    maskPicture.fill(Qt::black);
    // White hides and black shows, so the left 24 of the 48 columns are covered. The unnamed
    // painter ends with this line, before the picture is made into a mask.
    QPainter(&maskPicture).fillRect(0, 0, 24, 36, Qt::white);
    const CObjectID mask = job.doc.AddMask(BitmapFromQImage(maskPicture).Get(), QStringLiteral("half"));
    job.doc.SetImageMaskID(image, mask);
    job.doc.SetImageMaskOn(image, true);
    const CObjectID subject = job.doc.CreateSubject(CObjectID(), QStringLiteral("Golden"), CDetailsValues(), QString());
    job.doc.MatchImageToSubject(1, subject);
    ImageFace face;
    face.captureX = 0.6;
    face.captureY = 0.45;
    face.captureWidth = 0.3;
    face.captureHeight = 0.4;
    face.leftEye.flag = 0;
    face.leftEye.magnitude = 0.5;
    job.doc.StoreDetectedFaces(image, ImageFaces{face});
    *ImagesOptions::Get().viewImageTags = true;

    const QRect cell(0, 0, 220, 200);
    QImage drawn(cell.size(), QImage::Format_RGB32);
    drawn.fill(Qt::black);
    {
        // The block ends the painter, which has to be done with the image before it is saved and
        // compared.
        QPainter dc(&drawn);
        EXPECT_TRUE(view.DrawCell(view.List(), dc, 0, cell, cell, false));
    }
    const QString goldenPath = testenv::DataPath(QStringLiteral("views/images/cell-golden.png"));
    // With the variable set, the picture just drawn becomes the golden one before it is read. Such
    // a run compares the drawing with itself and has to be followed by a look at the new picture.
    if (qEnvironmentVariableIsSet("ORVANTA_WRITE_GOLDEN"))
        drawn.save(goldenPath);
    const QImage golden(goldenPath);
    ASSERT_FALSE(golden.isNull()) << goldenPath.toStdString();
    // The loop below reads both pictures at the same places, so the sizes must agree first.
    ASSERT_EQ(golden.size(), drawn.size());
    // Text rendering may differ by a shade; the picture must not.
    int differing = 0;
    for (int y = 0; y < golden.height(); ++y)
        for (int x = 0; x < golden.width(); ++x) {
            const QRgb g = golden.pixel(x, y), d = drawn.pixel(x, y);
            // A pixel counts when one of its three channels is off by more than 24: a difference
            // of 24 passes, 25 does not.
            if (std::abs(qRed(g) - qRed(d)) > 24 || std::abs(qGreen(g) - qGreen(d)) > 24 || std::abs(qBlue(g) - qBlue(d)) > 24)
                ++differing;
        }
    // The limit is half a percent: 220 * 200 / 200 = 220, so up to 219 pixels may differ.
    EXPECT_LT(differing, golden.width() * golden.height() / 200) << "pixels differing from the golden picture";
    // The masked half shows the hatched ground, the other half the picture.
    const QRect area = view.GetPictureRect(cell);
    // An eighth of the width in from each side, well away from the edge between the two halves and
    // from the frame.
    const QColor left = drawn.pixelColor(area.left() + area.width() / 8, area.center().y());
    const QColor right = drawn.pixelColor(area.right() - area.width() / 8, area.center().y());
    EXPECT_TRUE(left.red() > 180 && left.green() > 180 && left.blue() > 180) << "ground under the white mask";
    // Adds how far red and green are from blue. Any grey gives 0, so the hatched ground or an
    // empty cell would fail.
    EXPECT_GT(std::abs(right.red() - right.blue()) + std::abs(right.green() - right.blue()), 30) << "the coloured picture";
}

// With face details on, each landmark and the head top get their cross where the point lies on
// the picture as drawn: in the image rectangle, moved and scaled by the image's crop.
TEST_F(ImagesView, FaceLandmarksAndHeadTopFollowTheCroppedPicture)
{
    OpenJob job(kCount);
    CImagesView& view = *job.view;
    const CObjectID image = view.ImageOfCell(0);
    // All three values differ from those of an uncropped picture, so a cross placed without the
    // crop lies somewhere else.
    const CropScale crop(0.25, -0.05, 1.2);
    job.doc.SetImageCrop(image, crop);
    ImageFace face;
    face.captureX = 0.5;
    face.captureY = 0.5;
    face.captureWidth = 0.2;
    face.captureHeight = 0.3;
    face.leftEye.flag = face.rightEye.flag = 1;
    // Landmarks without a place are NaN. The ones set below are the ones with a point to draw.
    face.landmarks.fill(std::nan(""));
    // Upper midpoint (0, -0.1) and lower point (0, 0.1): at pitch 0 the head top is at (0, -0.3).
    face.landmarks[0] = -0.05, face.landmarks[1] = -0.1;
    // Landmark n has its x at 2n and its y at 2n + 1: places 6 and 7 are landmark 3, 10 and 11 are
    // landmark 5, 40 and 41 are landmark 20.
    face.landmarks[6] = 0.05, face.landmarks[7] = -0.1;
    face.landmarks[40] = 0.0, face.landmarks[41] = 0.1;
    face.landmarks[10] = 0.12, face.landmarks[11] = 0.02; // landmark 5
    job.doc.StoreDetectedFaces(image, ImageFaces{face});
    *ImagesOptions::Get().faceLinesOn = true;
    *ImagesOptions::Get().faceDetailsOn = true;

    const QRect cell(0, 0, 220, 200);
    QImage drawn(cell.size(), QImage::Format_RGB32);
    drawn.fill(Qt::black);
    {
        QPainter dc(&drawn);
        ASSERT_TRUE(view.DrawCell(view.List(), dc, 0, cell, cell, false));
    }
    const QSize raster(48, 36);
    const QSize mapped = view.MapImageSize(raster);
    // The frame is the picture's place in the cell. The image fills it and is then moved and
    // scaled by the crop, so the image rectangle can reach beyond the frame.
    const QRect frame = FitAspectRect(view.GetPictureRect(cell), mapped.width(), mapped.height());
    const QRect imageRect = CropRect(FillAspectRect(frame, raster.width(), raster.height()), crop);
    const QColor cross(0xBE, 0xFF, 0xFF);
    struct Point {
        const char* name;
        // The face's place 0.5, 0.5 plus the offset of the point: landmark 5 is 0.5 + 0.12 and 0.5
        // + 0.02, the head top is 0.5 and 0.5 - 0.3.
        double x, y; // on the image, in fractions
    } points[] = {
        {"landmark 0", 0.45, 0.4}, {"landmark 3", 0.55, 0.4}, {"landmark 20", 0.5, 0.6},
        {"landmark 5", 0.62, 0.52}, {"head top", 0.5, 0.2},
    };
    // A cross whose strokes meet at (x, y), give or take the pixel the draft's rounding may move it.
    auto crossNear = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int cx = x + dx, cy = y + dy;
                bool all = true;
                // The centre and its four diagonal neighbours must all have the colour of the
                // cross. Points outside the drawing count as a miss and are not read.
                for (const QPoint& p : {QPoint(cx, cy), QPoint(cx - 1, cy - 1), QPoint(cx + 1, cy + 1), QPoint(cx + 1, cy - 1),
                                        QPoint(cx - 1, cy + 1)})
                    all = all && drawn.valid(p) && drawn.pixelColor(p) == cross;
                if (all)
                    return true;
            }
        return false;
    };
    for (const Point& point : points) {
        SCOPED_TRACE(point.name);
        const int x = imageRect.left() + int(point.x * imageRect.width());
        const int y = imageRect.top() + int(point.y * imageRect.height());
        // A point outside the frame could not be seen, and a missing cross there would say nothing
        // about its place.
        ASSERT_TRUE(frame.contains(x, y));
        EXPECT_TRUE(crossNear(x, y)) << x << "," << y;
        // Not where the uncropped frame would have put it.
        EXPECT_FALSE(crossNear(frame.left() + int(point.x * frame.width()), frame.top() + int(point.y * frame.height())));
    }
}

// The view keeps the widths of the number texts and the off-screen picture of the last cell: a
// cell drawn after cells of other numbers and sizes looks as it did when it was drawn first.
TEST_F(ImagesView, ACellDrawnAgainAfterOthersLooksAsDrawnFirst)
{
    OpenJob job(kCount);
    CImagesView& view = *job.view;
    // Draws one cell into a picture of its own size, on black, so that two results can be compared
    // pixel by pixel.
    const auto draw = [&](int index, const QRect& cell) {
        QImage drawn(cell.size(), QImage::Format_RGB32);
        drawn.fill(Qt::black);
        QPainter dc(&drawn);
        // Moves the cell's corner to the corner of the picture. The large cell starts at (10, 20)
        // and would be cut off otherwise.
        dc.translate(-cell.topLeft());
        EXPECT_TRUE(view.DrawCell(view.List(), dc, index, cell, cell, false));
        return drawn;
    };
    const QRect small(0, 0, 160, 150), large(10, 20, 260, 230);
    // Indexes 0, 9 and 99 are the images 1, 10 and 100, whose numbers differ in width. Cells 0 and
    // 9 come in both sizes, so a width or picture kept from another cell would show.
    struct Case {
        int index;
        QRect cell;
    } const cases[] = {{0, small}, {9, large}, {99, small}, {0, large}, {9, small}};
    std::vector<QImage> first;
    for (const Case& c : cases)
        first.push_back(draw(c.index, c.cell));
    // The picture's sunken edge: dark above and left, white below and right (the white edge is drawn
    // last, over the corners it shares with the dark one).
    const QSize mapped = view.MapImageSize(QSize(48, 36));
    const QRect frame = FitAspectRect(view.GetPictureRect(small), mapped.width(), mapped.height());
    const QRgb dark = qRgb(0x40, 0x40, 0x40), white = qRgb(0xFF, 0xFF, 0xFF);
    // The edge lies one pixel outside the frame on each side, as right() and bottom() are the last
    // pixels inside.
    const int left = frame.left() - 1, top = frame.top() - 1, right = frame.right() + 1, bottom = frame.bottom() + 1;
    const struct {
        QPoint at;
        QRgb colour;
    } edge[] = {{{left, top}, dark},        {{frame.center().x(), top}, dark}, {{left, frame.center().y()}, dark},
                {{right, top}, white},      {{left, bottom}, white},          {{right, bottom}, white},
                {{right, frame.center().y()}, white}, {{frame.center().x(), bottom}, white}};
    for (const auto& e : edge)
        EXPECT_EQ(first[0].pixel(e.at), e.colour) << e.at.x() << "," << e.at.y();
    // Backwards, so that cells follow other ones than in the first round; the last case is drawn
    // twice in a row. The test before the decrement stops at 0, where an unsigned index would wrap
    // around.
    for (std::size_t i = first.size(); i-- > 0;) {
        SCOPED_TRACE(testing::Message() << "cell " << cases[i].index << " of " << cases[i].cell.width() << " pixels");
        // Compared exactly, without the tolerance of the golden picture, since both were drawn in
        // the same run.
        EXPECT_EQ(draw(cases[i].index, cases[i].cell), first[i]);
    }
}

TEST_F(ImagesView, ThumbnailsNotYetMadeArriveOnIdlePasses)
{
    OpenJob job(kCount);
    CImagesView& view = *job.view;
    // Six cells on the page keep the number of thumbnails to wait for small.
    view.List()->SetGridSize(3, 2);
    // The grid's delayed redraw, then its paint; a loaded machine may take longer than usual.
    view.List()->repaint();
    // Waits in steps of 20 ms, ten seconds at most, and ends as soon as the paint has put off a
    // drawing. qWait runs the event loop, which the delayed redraw needs.
    for (int waited = 0; waited < 10000 && view.List()->PendingDrawCount() == 0; waited += 20) {
        QTest::qWait(20);
        view.List()->repaint();
    }
    // Taken before the first idle pass, as the passes use it up. It is the limit for their number
    // below.
    const int pending = view.List()->PendingDrawCount();
    EXPECT_GT(pending, 0) << "the first paint does not decode";
    int passes = 0;
    for (;; ++passes) {
        IdleTimeEvent idle;
        // The idle event is handed to the grid directly, so each turn of the loop is exactly one
        // pass.
        view.List()->OnEvent(nullptr, &idle);
        // The grid says in the event whether work is left. The second condition ends the loop if
        // it never stops saying so.
        if (!idle.more || passes > 100)
            break;
    }
    EXPECT_EQ(view.List()->PendingDrawCount(), 0);
    // The pass that ends the loop is not counted. With 6 drawings waiting, one or more done on
    // each pass stays within the limit.
    EXPECT_LE(passes, pending);
    EXPECT_TRUE(job.doc.GetImageDefaultBitmap(view.ImageOfCell(0), 0, ImageObjectRenderDraft)) << "made on the idle pass";
    // grab() paints the grid once more, now from the thumbnails made on the idle passes.
    const QImage shown = view.List()->grab().toImage();
    const QRect area = view.GetPictureRect(view.List()->GetCellRect(0));
    const QColor centre = shown.pixelColor(area.center());
    EXPECT_GT(std::abs(centre.red() - centre.blue()) + std::abs(centre.green() - centre.blue()), 30)
        << "the picture is drawn: " << centre.name().toStdString();
}
