// The chroma-key tool in the grid over a real job, driven with QTest: samples sent to a keyer of
// the tests (its profiles record each operation and the sample's size), the dragged sample area,
// opaque and garbage areas, pan drags, modifier clicks and the right-click view toggle.
#include "platform/com/activation.h"
#include "tests/views/images/imagesjob.h"
#include "tests/views/images/testkeyer.h"
#include "tests/views/images/testkeyerfixture.h"
#include "views/images/imagecommandids.h"
#include "views/images/imagesviewevents.h"
#include "views/images/primattekeyer.h"
#include "zorimage/engine.h"

#include <QMouseEvent>
#include <QTest>
#include <QTimerEvent>

using namespace imagestest;

namespace {

// The tests address cells 0 to 2 by index, so the count must not drop below three.
constexpr int kCountChroma = 12;
// Windows virtual-key codes, because the tests hand them straight to OnCellNavigateKey instead of
// sending Qt key events.
constexpr UINT kVkControlChroma = 0x11;
constexpr UINT kVkEscapeChroma = 0x1B;

// Adds nothing to the shared fixture; the empty class gives the tests below a suite name of their
// own.
class ImagesChroma : public TestKeyerFixture {};

// The view in the chroma-key tool with the operation and sample mode given.
void ChromaToolOf(CImagesView& view, int op, int sampleMode)
{
    // Several cells in the grid (another test may have left one big cell).
    view.OnCommand(ImagesCmd::ArrangeOn);
    view.SetTool(ImageToolChromaKey);
    view.SetPrimatteOp(op);
    // The sample mode lives in a state object shared by all views, so it outlasts a job and each
    // test has to set it. As used below, 0 samples at a click, 1 drags a marquee that samples at
    // the release, and 2 samples at the press and again as the mouse moves. Operations 17 and 18
    // drag out an area even in mode 2.
    PrimatteState::Get().sampleMode = sampleMode;
    // A fatal assertion returns from the function it stands in, so this helper has to stay void,
    // and a failure here ends the helper but not the test that called it.
    ASSERT_EQ(view.GetTool(), int(ImageToolChromaKey));
}

// GetCellRect counts from the first visible cell, so the top index is taken off: with cell 4 at
// the top, image 5 is at position 1.
QRect CellOfChroma(CImagesView& view, int index) { return view.List()->GetCellRect(index - view.List()->GetTopIndex()); }

// The rectangle follows the image's pan, so a value taken before an Alt drag no longer tells where
// the preview is; call this again after one.
QRect PreviewOfChroma(CImagesView& view, int index)
{
    return view.GetChromaPreviewRect(view.ImageOfCell(index), CellOfChroma(view, index), nullptr);
}

// A point at the fractions (fx, fy) of a rectangle.
QPoint AtChroma(const QRect& r, double fx, double fy)
{
    // The product is cut to whole pixels: left 10, width 50 and fx 0.25 give 10 + 12 = 22.
    // Fractions must stay below 1, since left + width is already one pixel past the right edge of
    // a QRect.
    return QPoint(r.left() + int(r.width() * fx), r.top() + int(r.height() * fy));
}

// A mouse event straight to the grid, so that every move and click arrives as sent.
void MouseChroma(QWidget* grid, QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& at)
{
    // Qt reports the buttons as they are after the event: a release no longer holds its button, a
    // press does. A move counts as a drag with the left button down, whatever button the caller
    // passed.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : type == QEvent::MouseMove ? Qt::MouseButtons(Qt::LeftButton) : Qt::MouseButtons(button);
    // The position is in the grid's own coordinates, the same ones the cell and preview rectangles
    // use. A move names no button as its cause, as Qt does it.
    QMouseEvent event(type, at, type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
    // sendEvent returns after the grid has handled the event, so a test can check the result on
    // its next line without running an event loop.
    QCoreApplication::sendEvent(grid, &event);
}

void PressChroma(QWidget* grid, const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
{
    MouseChroma(grid, QEvent::MouseButtonPress, button, modifiers, at);
}

void ReleaseChroma(QWidget* grid, const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
{
    MouseChroma(grid, QEvent::MouseButtonRelease, button, modifiers, at);
}

void ClickChroma(QWidget* grid, const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
{
    PressChroma(grid, at, modifiers, button);
    ReleaseChroma(grid, at, modifiers, button);
}

void DoubleClickChroma(QWidget* grid, const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
{
    ClickChroma(grid, at, modifiers, button);
    // Qt delivers a double click as press, release, double click, release: the second press is
    // replaced by the double-click event, so no further press is sent here.
    MouseChroma(grid, QEvent::MouseButtonDblClick, button, modifiers, at);
    ReleaseChroma(grid, at, modifiers, button);
}

void MoveChroma(QWidget* grid, const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The button argument has no effect for a move; MouseChroma sets the left button as held by
    // itself.
    MouseChroma(grid, QEvent::MouseMove, Qt::NoButton, modifiers, at);
}

int DifferingPixelsChroma(const QImage& a, const QImage& b, const QRect& within)
{
    // Both images must cover the whole rectangle. Its bottom and right edges are part of it, hence
    // the <= in the loops, and an empty rectangle counts 0.
    int count = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}

void SelectOnlyChroma(CImagesView& view, int index) { view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(index), true); }

// The test keyer appends one entry per operation to the profile, such as ";bg(1x1)", so the
// profile reads as a log of what the keyer was asked for this image, in order.
QByteArray ProfileOfChroma(OpenJob& job, int index) { return job.doc.GetImageChromaKey(job.view->ImageOfCell(index)).profile; }

// Collects the samples that the view announces to the document's listeners, apart from what the
// keyer stores in the image.
struct SampleSinkChroma : EventSink {
    void OnEvent(EventSource*, Event* e) override
    {
        // Events of other types fail the cast and are skipped. Only the variant's type is kept, so
        // the list holds no reference to the pixels after the event.
        if (auto* sent = dynamic_cast<PrimatteSendSample*>(e))
            samples << sent->sample.vt;
    }
    QList<int> samples;
};

// Builds a key whose areas can be traced back to it: different tags give different coordinates, so
// after a paste a comparison shows which key each list came from.
CChromaKey KeyWithAreasChroma(const char* profile, int opaqueTag, int garbageTag)
{
    CChromaKey key;
    key.mode = 1;
    key.on = 1;
    key.profile = profile;
    ChromaKeySample opaque, garbage;
    // The first value is the shape, 1 for an ellipse and 0 for a rectangle, followed by two
    // corners. Tag 100 gives 1, 100, 100, 110, 110.
    opaque.values = {1, opaqueTag, opaqueTag, opaqueTag + 10, opaqueTag + 10};
    garbage.values = {0, garbageTag, garbageTag, garbageTag + 10, garbageTag + 10};
    key.opaque << opaque;
    key.garbage << garbage;
    return key;
}

} // namespace

TEST_F(ImagesChroma, ModifierClicksCopyAKeyWithOrWithoutTheAreas)
{
    struct Case {
        const char* name;
        Qt::KeyboardModifiers paste;
        bool opaqueCopied, garbageCopied;
    } cases[] = {
        {"Shift keeps the target's areas", Qt::ShiftModifier, false, false},
        {"Ctrl-Shift copies the opaque areas", Qt::ShiftModifier | Qt::ControlModifier, true, false},
        {"Shift-Alt copies the garbage areas", Qt::ShiftModifier | Qt::AltModifier, false, true},
        {"Ctrl-Shift-Alt copies both", Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenJob job(kCountChroma);
        CImagesView& view = *job.view;
        const CChromaKey source = KeyWithAreasChroma("source", 100, 200);
        const CChromaKey target = KeyWithAreasChroma("target", 300, 400);
        job.doc.SetImageChromaKey(view.ImageOfCell(0), source);
        job.doc.SetImageChromaKey(view.ImageOfCell(1), target);
        // Closes the setup off from what follows, so that the undo at the end takes back the paste
        // alone and finds the target key, not the state before the two keys were set.
        job.doc.BeginChromaKeyChangeStep();
        ChromaToolOf(view, 2, 0);
        // Cell 2 is neither the source nor the target. If one of the two clicks fell through to
        // ordinary selection, the selection would move to cell 0 or 1 and the check below would
        // notice.
        SelectOnlyChroma(view, 2);
        // Ctrl alone picks up the key of the clicked image; the next click, with Shift among its
        // modifiers, puts it on another image.
        ClickChroma(view.List(), PreviewOfChroma(view, 0).center(), Qt::ControlModifier, Qt::LeftButton);
        ClickChroma(view.List(), PreviewOfChroma(view, 1).center(), c.paste, Qt::LeftButton);
        // Read before the undo, because the undo puts the target's own key back.
        const CChromaKey given = job.doc.GetImageChromaKey(view.ImageOfCell(1));
        EXPECT_EQ(given.profile, QByteArray("source"));
        EXPECT_EQ(given.opaque, c.opaqueCopied ? source.opaque : target.opaque);
        EXPECT_EQ(given.garbage, c.garbageCopied ? source.garbage : target.garbage);
        EXPECT_EQ(job.doc.GetImageChromaKey(view.ImageOfCell(0)), source) << "the copied image is left as it was";
        EXPECT_EQ(view.GetSelectedImageKeys(), CObjectIDList{view.ImageOfCell(2)}) << "both clicks were consumed";
        EXPECT_EQ(TestKeyer::calls, 0) << "no sample was taken";
        ASSERT_TRUE(job.doc.CanUndoChromaKeyChange());
        job.doc.UndoChromaKeyChange();
        EXPECT_EQ(job.doc.GetImageChromaKey(view.ImageOfCell(1)), target);
    }
}

TEST_F(ImagesChroma, AClickSampleGoesToEveryOperationOfTheKeyerOverTheSelection)
{
    // An empty text marks operations that leave the profile as it was, though the sample event is
    // still sent for them.
    struct Case {
        int op;
        const char* added; // per selected image; empty: the keyer is not asked
    } cases[] = {
        {0, ""},        {1, ""},
        {2, ";bg(1x1)"}, {3, ";cleanbg(1x1)"}, {4, ";cleanfg(1x1)"}, {5, ";spillsponge(1x1)"},
        {6, ";mattesponge(1x1)"}, {7, ";op7(1x1)"}, {8, ";op8(1x1)"}, {9, ""},
        {10, ";spill+(1x1)"}, {11, ";spill-(1x1)"}, {12, ";matte+(1x1)"}, {13, ";matte-(1x1)"},
        {14, ";detail+(1x1)"}, {15, ";detail-(1x1)"}, {16, ""},
    };
    OpenJob job(kCountChroma);
    CImagesView& view = *job.view;
    SampleSinkChroma sink;
    job.doc.Advise(&sink);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "operation " << c.op);
        // Every round starts all three images from profile "p" again; otherwise the entries of
        // earlier operations would pile up in the comparison. Cell 2 gets a key too, to show that
        // an image outside the selection keeps it.
        for (int i = 0; i < 3; ++i)
            job.doc.SetImageChromaKey(view.ImageOfCell(i), KeyWithAreasChroma("p", 1, 2));
        sink.samples.clear();
        ChromaToolOf(view, c.op, 0);
        SelectOnlyChroma(view, 0);
        view.List()->SetSelected(COwnerCellCtl::CellRef::Index(1), true);
        ClickChroma(view.List(), PreviewOfChroma(view, 1).center(), Qt::NoModifier, Qt::LeftButton);
        // One click sends one event, although two images are selected and both get the operation.
        EXPECT_EQ(sink.samples, QList<int>{VT_UNKNOWN}) << "the keyer panel gets the pixels";
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(ProfileOfChroma(job, i), QByteArray("p") + c.added) << "selected image " << i;
        EXPECT_EQ(ProfileOfChroma(job, 2), QByteArray("p")) << "not selected";
        EXPECT_EQ(job.doc.GetImageChromaKey(view.ImageOfCell(0)).opaque, KeyWithAreasChroma("p", 1, 2).opaque);
        EXPECT_EQ(view.GetSelectedImageKeys().size(), 2) << "a click on a selected cell keeps the selection";
    }
    // The sink is declared after the job and so is destroyed before it; it has to be taken off the
    // document while it still exists.
    job.doc.Unadvise(&sink);
}

TEST_F(ImagesChroma, AMarqueeDragSamplesItsAreaEvenWhenItEndsOutsideThePreview)
{
    OpenJob job(kCountChroma);
    CImagesView& view = *job.view;
    ChromaToolOf(view, 3, 1);
    SelectOnlyChroma(view, 0);
    const QRect preview = PreviewOfChroma(view, 0);
    // Taken before the press, so that the later comparison can show that the drag drew something.
    const QImage before = view.List()->Picture().toImage();
    PressChroma(view.List(), AtChroma(preview, 0.5, 0.5), Qt::NoModifier, Qt::LeftButton);
    ASSERT_TRUE(view.IsSampleBandActive());
    EXPECT_TRUE(view.IsSampleBandEllipse());
    // One pixel inside the cell's corner: still the same cell, but beyond the picture. The
    // assertion after it makes sure the preview does not reach that far, or the test would prove
    // nothing.
    const QPoint outside = CellOfChroma(view, 0).bottomRight() - QPoint(1, 1);
    ASSERT_FALSE(preview.contains(outside));
    MoveChroma(view.List(), outside);
    EXPECT_NE(view.List()->Picture().toImage(), before) << "the area is drawn on the grid";
    EXPECT_TRUE(job.doc.GetImageChromaKey(view.ImageOfCell(0)).profile.isEmpty()) << "a marquee samples at the release";
    ReleaseChroma(view.List(), outside, Qt::NoModifier, Qt::LeftButton);
    EXPECT_FALSE(view.IsSampleBandActive());
    // From the middle to past the picture's corner: the lower right quarter of 48 by 36 pixels.
    EXPECT_EQ(ProfileOfChroma(job, 0), QByteArray(";cleanbg(24x18)"));
    EXPECT_TRUE(job.doc.CanUndoChromaKeyChange()) << "the drag's sample opened a history step";
}

TEST_F(ImagesChroma, AMarqueeThatStartsOutsideThePreviewSelectsTheCellAlone)
{
    OpenJob job(kCountChroma);
    CImagesView& view = *job.view;
    ChromaToolOf(view, 3, 1);
    SelectOnlyChroma(view, 0);
    // Two cells are selected first, so that the result tells an ordinary click, which leaves only
    // the clicked cell, from a sampling click, which keeps the whole selection.
    view.List()->SetSelected(COwnerCellCtl::CellRef::Index(1), true);
    const QPoint outside = CellOfChroma(view, 1).bottomRight() - QPoint(1, 1);
    ASSERT_FALSE(PreviewOfChroma(view, 1).contains(outside));
    PressChroma(view.List(), outside, Qt::NoModifier, Qt::LeftButton);
    EXPECT_FALSE(view.IsSampleBandActive());
    ReleaseChroma(view.List(), outside, Qt::NoModifier, Qt::LeftButton);
    EXPECT_EQ(view.GetSelectedImageKeys(), CObjectIDList{view.ImageOfCell(1)});
    EXPECT_EQ(TestKeyer::calls, 0);
}

TEST_F(ImagesChroma, PlusAndMinusRepeatEveryTickWhileTheButtonIsHeld)
{
    struct Case {
        int op;
        const char* step;
        // Whether holding the button repeats the operation depends on the operation, not on the
        // sample mode, which is 2 in all three cases.
        bool repeats;
    } cases[] = {{10, ";spill+(1x1)", true}, {15, ";detail-(1x1)", true}, {2, ";bg(1x1)", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        OpenJob job(kCountChroma);
        CImagesView& view = *job.view;
        ChromaToolOf(view, c.op, 2);
        SelectOnlyChroma(view, 0);
        const QPoint at = PreviewOfChroma(view, 0).center();
        PressChroma(view.List(), at, Qt::NoModifier, Qt::LeftButton);
        EXPECT_EQ(ProfileOfChroma(job, 0), QByteArray(c.step)) << "a continuous sample is taken at the press";
        // A timer id of 0 means that no timer is running.
        ASSERT_EQ(view.SampleTimerId() != 0, c.repeats);
        if (c.repeats) {
            // Two ticks without a move: the held sample is sent again each time.
            for (int tick = 0; tick < 2; ++tick) {
                // The tick is made by hand with the view's current timer id, so the test need not
                // wait for the interval. It goes to the view, which owns the timer, while mouse
                // events go to the grid.
                QTimerEvent timer(view.SampleTimerId());
                QCoreApplication::sendEvent(&view, &timer);
            }
            EXPECT_EQ(ProfileOfChroma(job, 0), QByteArray(c.step) + c.step + c.step);
        }
        ReleaseChroma(view.List(), at, Qt::NoModifier, Qt::LeftButton);
        EXPECT_EQ(view.SampleTimerId(), 0) << "the release stops the timer";
        // The drag is one history step.
        ASSERT_TRUE(job.doc.CanUndoChromaKeyChange());
        // A single undo has to remove all the samples of the drag: for a repeating operation that
        // is three, one from the press and two from the ticks.
        job.doc.UndoChromaKeyChange();
        EXPECT_TRUE(ProfileOfChroma(job, 0).isEmpty());
    }
}

TEST_F(ImagesChroma, ContinuousSamplingFollowsTheMouseInsideThePreview)
{
    OpenJob job(kCountChroma);
    CImagesView& view = *job.view;
    ChromaToolOf(view, 4, 2);
    SelectOnlyChroma(view, 0);
    const QRect preview = PreviewOfChroma(view, 0);
    PressChroma(view.List(), AtChroma(preview, 0.3, 0.3), Qt::NoModifier, Qt::LeftButton);
    MoveChroma(view.List(), AtChroma(preview, 0.6, 0.6));
    MoveChroma(view.List(), CellOfChroma(view, 0).bottomRight() - QPoint(1, 1)); // outside: no sample
    ReleaseChroma(view.List(), AtChroma(preview, 0.6, 0.6), Qt::NoModifier, Qt::LeftButton);
    // Two entries from four events: the press and the first move sample, the move outside does
    // not, and the release adds nothing although it is back inside the preview.
    EXPECT_EQ(ProfileOfChroma(job, 0), QByteArray(";cleanfg(1x1);cleanfg(1x1)"));
}

TEST_F(ImagesChroma, AreasAreStoredInThousandthsWithTheShapeTheCtrlKeyChose)
{
    struct Case {
        const char* name;
        int op;
        bool repeatCtrl; // the Ctrl key's auto-repeat makes a rectangle
        bool opaque;
    } cases[] = {
        {"opaque ellipse", 17, false, true},
        {"garbage rectangle", 18, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenJob job(kCountChroma);
        CImagesView& view = *job.view;
        ChromaToolOf(view, c.op, 2);
        SelectOnlyChroma(view, 0);
        const QRect preview = PreviewOfChroma(view, 0);
        PressChroma(view.List(), AtChroma(preview, 0.25, 0.25), Qt::NoModifier, Qt::LeftButton);
        ASSERT_TRUE(view.IsSampleBandActive());
        MoveChroma(view.List(), AtChroma(preview, 0.75, 0.75));
        // The first key-down of Ctrl, with no repeat flag, leaves the ellipse as it is; only the
        // auto-repeat, marked by KF_REPEAT, turns the area into a rectangle.
        view.OnCellNavigateKey(view.List(), kVkControlChroma, 1, 0);
        EXPECT_TRUE(view.IsSampleBandEllipse());
        if (c.repeatCtrl) {
            view.OnCellNavigateKey(view.List(), kVkControlChroma, 1, KF_REPEAT);
            EXPECT_FALSE(view.IsSampleBandEllipse());
        }
        ReleaseChroma(view.List(), AtChroma(preview, 0.75, 0.75), Qt::NoModifier, Qt::LeftButton);
        const CChromaKey key = job.doc.GetImageChromaKey(view.ImageOfCell(0));
        // Both branches are lists inside key, so this refers to one of them without a copy, and
        // key has to outlive it.
        const QList<ChromaKeySample>& areas = c.opaque ? key.opaque : key.garbage;
        EXPECT_TRUE((c.opaque ? key.garbage : key.opaque).isEmpty());
        // Fatal, because the lines below read the first area and an empty list has none.
        ASSERT_EQ(areas.size(), 1);
        EXPECT_EQ(areas[0].values[0], c.repeatCtrl ? 0 : 1);
        // Values 1 and 2 are the corner where the drag began: a quarter of the preview is 250
        // thousandths. The tolerance allows for whole pixels, as one pixel of a preview 50 wide is
        // already 20 thousandths.
        for (int i = 1; i <= 2; ++i)
            EXPECT_NEAR(areas[0].values[i], 250, 30);
        for (int i = 3; i <= 4; ++i)
            EXPECT_NEAR(areas[0].values[i], 750, 30);
        EXPECT_EQ(TestKeyer::calls, 0) << "an area asks the keyer nothing";
        ASSERT_TRUE(job.doc.CanUndoChromaKeyChange());
    }
}

TEST_F(ImagesChroma, EscEndsAnAreaDragWithoutAddingIt)
{
    OpenJob job(kCountChroma);
    CImagesView& view = *job.view;
    ChromaToolOf(view, 17, 2);
    SelectOnlyChroma(view, 0);
    const QRect preview = PreviewOfChroma(view, 0);
    const QPoint anchor = AtChroma(preview, 0.25, 0.25);
    PressChroma(view.List(), anchor, Qt::NoModifier, Qt::LeftButton);
    MoveChroma(view.List(), AtChroma(preview, 0.75, 0.75));
    // The rectangle shape.
    view.OnCellNavigateKey(view.List(), kVkControlChroma, 1, KF_REPEAT);
    // Taken while the outline is still on the grid, in its rectangle shape; the picture after Esc
    // is compared with it.
    const QImage during = view.List()->Picture().toImage();
    view.OnCellNavigateKey(view.List(), kVkEscapeChroma, 1, 0);
    EXPECT_FALSE(view.IsSampleBandActive());
    const QImage after = view.List()->Picture().toImage();
    // Only the dotted outline differs between the two: Esc took it off the grid.
    const int outline = DifferingPixelsChroma(during, after, QRect(anchor, AtChroma(preview, 0.75, 0.75)).adjusted(-1, -1, 1, 1));
    EXPECT_GT(outline, 0);
    EXPECT_EQ(DifferingPixelsChroma(during, after, during.rect()), outline) << "nothing else changed";
    // The button is still down when Esc ends the drag, so a release follows. It must not store the
    // area or open a history step.
    ReleaseChroma(view.List(), AtChroma(preview, 0.75, 0.75), Qt::NoModifier, Qt::LeftButton);
    EXPECT_EQ(job.doc.GetImageChromaKey(view.ImageOfCell(0)), CChromaKey());
    EXPECT_FALSE(job.doc.CanUndoChromaKeyChange());
}

TEST_F(ImagesChroma, AnAltDragPansThePreviewAndAnAltDoubleClickForgetsTheZoom)
{
    OpenJob job(kCountChroma);
    CImagesView& view = *job.view;
    ChromaToolOf(view, 2, 2);
    SelectOnlyChroma(view, 0);
    const CObjectID key = view.ImageOfCell(0);
    const QRect preview = PreviewOfChroma(view, 0);
    const QPoint from = preview.center();
    // A quarter of the width to the right and half the height up. Pan is kept as a fraction of the
    // preview's size, not in pixels, so 0.25 and -0.5 are expected whatever size the cells have.
    const QPoint to = from + QPoint(preview.width() / 4, -preview.height() / 2);
    PressChroma(view.List(), from, Qt::AltModifier, Qt::LeftButton);
    MoveChroma(view.List(), to, Qt::AltModifier);
    ReleaseChroma(view.List(), to, Qt::AltModifier, Qt::LeftButton);
    // An image has an entry once it has been panned; at() below would throw without one, so this
    // check is fatal.
    ASSERT_EQ(view.ChromaZoom().count(key), 1u);
    EXPECT_NEAR(view.ChromaZoom().at(key).panX, 0.25, 0.03);
    EXPECT_NEAR(view.ChromaZoom().at(key).panY, -0.5, 0.03);
    EXPECT_EQ(view.ChromaZoom().at(key).zoom, 1.0);
    EXPECT_EQ(TestKeyer::calls, 0) << "a pan samples nothing";
    // The preview moved with the pan: an Alt double click puts it back.
    EXPECT_NE(PreviewOfChroma(view, 0), preview);
    DoubleClickChroma(view.List(), to, Qt::AltModifier, Qt::LeftButton);
    // The entry is removed, not set back to zero pan.
    EXPECT_EQ(view.ChromaZoom().count(key), 0u);
    EXPECT_EQ(PreviewOfChroma(view, 0), preview);
}

TEST_F(ImagesChroma, ADoubleClickSamplesAtThePoint)
{
    OpenJob job(kCountChroma);
    CImagesView& view = *job.view;
    ChromaToolOf(view, 5, 0);
    SelectOnlyChroma(view, 0);
    const QPoint at = PreviewOfChroma(view, 0).center();
    // The press of the first click samples once, the double click once more.
    DoubleClickChroma(view.List(), at);
    EXPECT_EQ(ProfileOfChroma(job, 0), QByteArray(";spillsponge(1x1);spillsponge(1x1)"));
}

TEST_F(ImagesChroma, RightClicksToggleBetweenTwoViewModes)
{
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool doubleClick;
        // No modifier asks for mode 0, Ctrl for 1, Ctrl-Shift for 2 and Shift for 3. Asking for
        // the mode already shown returns to the starting one, so a plain click goes from 3 to 0
        // and a second one back to 3.
        int first, second; // the view mode after the first and the second right click
    } cases[] = {
        {"plain press then press", Qt::NoModifier, false, 0, 3},
        {"plain press then double click", Qt::NoModifier, true, 0, 3},
        {"Ctrl then Ctrl", Qt::ControlModifier, false, 1, 3},
        {"Ctrl-Shift double click", Qt::ControlModifier | Qt::ShiftModifier, true, 2, 3},
        // The mode of the modifiers is current already: it goes to the one the view started with.
        {"Shift on the start mode stays", Qt::ShiftModifier, false, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The view mode is shared state that the previous case may have changed; a fresh object
        // makes every case start from mode 3.
        PrimatteState::Get() = PrimatteState();
        ASSERT_EQ(PrimatteState::Get().viewMode, 3);
        OpenJob job(kCountChroma);
        CImagesView& view = *job.view;
        ChromaToolOf(view, PrimatteState::Get().op, PrimatteState::Get().sampleMode);
        const QPoint at = CellOfChroma(view, 0).center();
        ClickChroma(view.List(), at, c.modifiers, Qt::RightButton);
        EXPECT_EQ(PrimatteState::Get().viewMode, c.first);
        if (c.doubleClick) {
            // The second click of a double click comes as the double click itself.
            MouseChroma(view.List(), QEvent::MouseButtonDblClick, Qt::RightButton, c.modifiers, at);
            ReleaseChroma(view.List(), at, c.modifiers, Qt::RightButton);
        } else {
            ClickChroma(view.List(), at, c.modifiers, Qt::RightButton);
        }
        EXPECT_EQ(PrimatteState::Get().viewMode, c.second);
    }
}

TEST_F(ImagesChroma, AReadOnlyJobSendsTheSampleButStoresNothing)
{
    {
        // The inner scope closes this job before the same name is opened again, this time
        // read-only.
        OpenJob writable(kCountChroma, 0, QStringLiteral("chroma-readonly"));
    }
    OpenJob job(kCountChroma, DWORD(OpenReadOnly), QStringLiteral("chroma-readonly"));
    CImagesView& view = *job.view;
    SampleSinkChroma sink;
    job.doc.Advise(&sink);
    ChromaToolOf(view, 2, 0);
    SelectOnlyChroma(view, 0);
    ClickChroma(view.List(), PreviewOfChroma(view, 0).center(), Qt::NoModifier, Qt::LeftButton);
    // The event goes out even though nothing can be stored, so a listener still gets the pixels.
    EXPECT_EQ(sink.samples.size(), 1);
    EXPECT_EQ(job.doc.GetImageChromaKey(view.ImageOfCell(0)), CChromaKey());
    EXPECT_EQ(TestKeyer::calls, 0);
    job.doc.Unadvise(&sink);
}

TEST_F(ImagesChroma, AKeyerFailureIsReportedAndKeepsWhatWasStoredBefore)
{
    OpenJob job(kCountChroma);
    CImagesView& view = *job.view;
    ChromaToolOf(view, 3, 2);
    SelectOnlyChroma(view, 0);
    view.List()->SetSelected(COwnerCellCtl::CellRef::Index(1), true);
    // The keying panel reads the selection's spill modes first (two calls); then per image
    // PutProfile, the operation, GetProfile: the second image's first call fails.
    TestKeyer::failAt = 6;
    const QPoint at = PreviewOfChroma(view, 0).center();
    // Must exist before the press, since the failure is reported while the press is being handled.
    jobfiletest::MessageLog log;
    // Calls 1 and 2 read the spill modes, calls 3 to 5 do the first image, and call 6 is
    // PutProfile for the second, so the press breaks off halfway through the selection.
    PressChroma(view.List(), at);
    EXPECT_EQ(log.Texts().size(), 1) << "the COM error is shown";
    ReleaseChroma(view.List(), at);
    // The first image was finished before the failure and keeps its result; there is no rollback
    // over the selection.
    EXPECT_EQ(ProfileOfChroma(job, 0), QByteArray(";cleanbg(1x1)"));
    EXPECT_EQ(job.doc.GetImageChromaKey(view.ImageOfCell(1)), CChromaKey());
    // The failed press must leave neither a running timer nor an open band behind, or later mouse
    // events would go on with a drag that has ended.
    EXPECT_EQ(view.SampleTimerId(), 0);
    EXPECT_FALSE(view.IsSampleBandActive());
}
