// The Images mode's import options panel and hot-source window over a real job file: which
// placement choices the panel offers by the pause, the job and the images view's selection, the
// insert place it takes from the selection, and the clipboard pictures the hot source adds.
#include "document/documentevents.h"
#include "document/imageimport.h"
#include "platform/registry/profile.h"
#include "tests/views/images/imagesjob.h"
#include "views/import/imagesfromhotdlg.h"
#include "views/import/imagesimportpaneldlg.h"
#include "views/import/imagesimportsettings.h"
#include "zorimage/engine.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QImage>
#include <QLabel>
#include <QMimeData>

using namespace imagestest;

namespace {

// Shared job size. Positions come in two bases: list cells and the import counter start at 0,
// job.Image() at 1, so the last image is cell 19 but job.Image(20). The tests pick cells up to 4
// by literal number, so the count can't go below five.
constexpr int kCountImagesimport = 20;

// The import state is one object for the whole process, shared by the panel, the hot source and
// the import itself. It is reset on both sides of each test so that a pause, mode or counter left
// by one test can't steer the next. A fresh state is importing, not paused, which the tests rely
// on when their first click on Pause stops the import.
class ImagesImport : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
    void SetUp() override { GetImagesImportState() = ImagesImportState(); }
    void TearDown() override { GetImagesImportState() = ImagesImportState(); }
};

// The initializers are positional, in the order To end, Insert, Replace, Reverse. The equality
// operator lets one EXPECT_EQ check the whole combination.
struct EnabledImagesimport {
    bool toEnd, insert, replace, reverse;
    bool operator==(const EnabledImagesimport& o) const
    {
        return toEnd == o.toEnd && insert == o.insert && replace == o.replace && reverse == o.reverse;
    }
};

// Reads the live widgets rather than the import state, so it shows whether the panel has really
// refreshed. isEnabled() is also false for a control whose parent is disabled.
EnabledImagesimport EnabledOf(CImagesImportPanelDlg& panel)
{
    return {panel.Control(CImagesImportPanelDlg::IDC_TO_END)->isEnabled(), panel.Control(CImagesImportPanelDlg::IDC_INSERT)->isEnabled(),
            panel.Control(CImagesImportPanelDlg::IDC_REPLACE)->isEnabled(), panel.Control(CImagesImportPanelDlg::IDC_REVERSE)->isEnabled()};
}

// The clipboard answers no data at all once it is emptied.
bool ClipboardHasImage()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasImage();
}

void SelectImagesimport(CImagesView& view, std::initializer_list<int> cells)
{
    // Index(-1) drops the old selection first, because SetSelected only adds to it: without this,
    // {1, 4} followed by {2} would leave three images selected instead of one.
    view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(-1), false);
    for (int cell : cells)
        view.List()->SetSelected(COwnerCellCtl::CellRef::Index(cell), true);
}

} // namespace

TEST_F(ImagesImport, PanelOffersPlacementsByPauseJobAndSelection)
{
    // The job is declared before the panel so that it is destroyed after it; the panel works on
    // the job's document and must not outlive it.
    OpenJob job(kCountImagesimport);
    CImagesImportPanelDlg panel(DocumentPtr(&job.doc));
    ASSERT_TRUE(panel.Create());
    EXPECT_EQ(EnabledOf(panel), (EnabledImagesimport{false, false, false, false})) << "while importing only Pause and Follow";
    EXPECT_TRUE(panel.Control(CImagesImportPanelDlg::IDC_PAUSE)->isEnabled());
    EXPECT_TRUE(panel.Control(CImagesImportPanelDlg::IDC_FOLLOW)->isEnabled());
    SelectImagesimport(*job.view, {1, 4});
    // click() toggles the box, so this pauses and the same call further down resumes.
    panel.Control(CImagesImportPanelDlg::IDC_PAUSE)->click();
    EXPECT_FALSE(GetImagesImportState().importing);
    EXPECT_EQ(EnabledOf(panel), (EnabledImagesimport{true, false, false, true})) << "two selected: no insert or replace";
    // Selecting one image enables them at once.
    SelectImagesimport(*job.view, {2});
    // Nothing asks the panel to update here: it has to notice the selection change by itself.
    EXPECT_EQ(EnabledOf(panel), (EnabledImagesimport{true, true, true, true}));
    // Insert at the third image: resuming takes its place, 0-based.
    panel.Control(CImagesImportPanelDlg::IDC_INSERT)->click();
    // Mode 1 is insert and is set by the click itself. The place is checked only after resuming,
    // when cell 2 gives counter 2.
    EXPECT_EQ(GetImagesImportState().mode, 1);
    panel.Control(CImagesImportPanelDlg::IDC_PAUSE)->click();
    EXPECT_TRUE(GetImagesImportState().importing);
    EXPECT_EQ(GetImagesImportState().counter, 2);
    EXPECT_EQ(EnabledOf(panel), (EnabledImagesimport{false, false, false, false}));
    // The next picture goes before the selected one, the one after it behind the first new one.
    const CObjectID third = job.Image(3);
    QImage picture(24, 18, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString file = testenv::NewFolder(QStringLiteral("panel-insert")) + QStringLiteral("/incoming.png");
    ASSERT_TRUE(picture.save(file));
    // Insert moves on by one after each picture. The first takes place 3 and pushes the old third
    // image to 4; the second takes place 4 and pushes it to 5.
    const CObjectID first = ImportImageFile(job.doc, file, false);
    const CObjectID second = ImportImageFile(job.doc, file, false);
    EXPECT_EQ(job.Image(3), first);
    EXPECT_EQ(job.Image(4), second);
    EXPECT_EQ(job.Image(5), third);
    // Another window's pause ticks this panel's box.
    GetImagesImportState().importing = false;
    // Writing the state directly tells no window about it; the event fired through the document is
    // what makes the panel read it again.
    ImageImportGoEvent go(true);
    job.doc.FireEvent(go);
    EXPECT_TRUE(panel.Control(CImagesImportPanelDlg::IDC_PAUSE)->isChecked());
    EXPECT_EQ(EnabledOf(panel), (EnabledImagesimport{true, true, true, true}));
}

// "Follow imported images" is the shared option: saved at exit, read at the next start (off when
// the profile has none), and shown by the panel.
TEST_F(ImagesImport, FollowImportedImagesLastsAcrossARestart)
{
    const QString section = QStringLiteral("Images Import");
    WriteProfileString(section, QStringLiteral("FollowImages"), QString());
    // Set to true beforehand so that the false expected below can only come from the load.
    GetImagesImportState().followImages = true;
    LoadImagesImportSettings(false);
    EXPECT_FALSE(GetImagesImportState().followImages) << "off by default";
    OpenJob job(kCountImagesimport);
    for (const bool follow : {true, false}) {
        SCOPED_TRACE(follow);
        {
            CImagesImportPanelDlg panel(DocumentPtr(&job.doc));
            ASSERT_TRUE(panel.Create());
            // A click toggles, so it is made only when the box differs from the wanted value.
            if (panel.Control(CImagesImportPanelDlg::IDC_FOLLOW)->isChecked() != follow)
                panel.Control(CImagesImportPanelDlg::IDC_FOLLOW)->click();
            EXPECT_EQ(GetImagesImportState().followImages, follow);
        }
        SaveImagesImportSettings();
        GetImagesImportState() = ImagesImportState();
        // The opposite value is planted before loading; a load that did nothing would fail in both
        // rounds.
        GetImagesImportState().followImages = !follow;
        LoadImagesImportSettings(false);
        EXPECT_EQ(GetImagesImportState().followImages, follow);
        // A second panel, created after the load, must take its box from the loaded state.
        CImagesImportPanelDlg restarted(DocumentPtr(&job.doc));
        ASSERT_TRUE(restarted.Create());
        EXPECT_EQ(restarted.Control(CImagesImportPanelDlg::IDC_FOLLOW)->isChecked(), follow);
    }
    // The profile outlives the test, so the value saved by the last round is overwritten.
    WriteProfileString(section, QStringLiteral("FollowImages"), QString());
}

// Replace chosen at the last image: the first incoming picture replaces it, then placement falls
// back to "To end" and the next one is appended.
TEST_F(ImagesImport, ReplaceAtTheLastImageFallsBackToTheEnd)
{
    OpenJob job(kCountImagesimport);
    const QString folder = testenv::NewFolder(QStringLiteral("panel-replace"));
    QImage picture(24, 18, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString file = folder + QStringLiteral("/incoming.png");
    ASSERT_TRUE(picture.save(file));
    CImagesImportPanelDlg panel(DocumentPtr(&job.doc));
    ASSERT_TRUE(panel.Create());
    // Pausing comes first because Replace is disabled while importing, and click() on a disabled
    // button does nothing.
    panel.Control(CImagesImportPanelDlg::IDC_PAUSE)->click();
    SelectImagesimport(*job.view, {kCountImagesimport - 1});
    panel.Control(CImagesImportPanelDlg::IDC_REPLACE)->click();
    panel.Control(CImagesImportPanelDlg::IDC_PAUSE)->click();
    ASSERT_EQ(GetImagesImportState().mode, 2);
    ASSERT_EQ(GetImagesImportState().counter, kCountImagesimport - 1);
    // Taken before the import and compared again at the end: replacing must keep the object's ID
    // and change only its picture.
    const CObjectID last = job.Image(kCountImagesimport);
    ImportImageFile(job.doc, file, false);
    EXPECT_EQ(job.doc.GetImageCount(ImageTypeIndividual), kCountImagesimport) << "replaced, not added";
    // Counter 19 was the last cell, so no image is left to replace. Mode returns to 0, to end, and
    // the counter to -1, no place. The next import then makes 21 images.
    EXPECT_EQ(GetImagesImportState().mode, 0);
    EXPECT_EQ(GetImagesImportState().counter, -1);
    ImportImageFile(job.doc, file, false);
    EXPECT_EQ(job.doc.GetImageCount(ImageTypeIndividual), kCountImagesimport + 1) << "appended";
    EXPECT_EQ(job.Image(kCountImagesimport), last) << "the last image keeps its place";
}

// Pausing in the hot-source window ticks the panel's box as well, and resuming there unticks it.
TEST_F(ImagesImport, PausingFromTheHotSourceTicksThePanel)
{
    OpenJob job(kCountImagesimport);
    CImagesImportPanelDlg panel(DocumentPtr(&job.doc));
    ASSERT_TRUE(panel.Create());
    CImagesFromHotDlg hot(DocumentPtr(&job.doc), nullptr, testenv::NewFolder(QStringLiteral("panel-hot")) + QStringLiteral("/device"));
    EXPECT_FALSE(panel.Control(CImagesImportPanelDlg::IDC_PAUSE)->isChecked());
    // The two windows are not given each other; they share only the document and the import state,
    // so the tick has to travel through those.
    hot.PauseBox()->click();
    EXPECT_FALSE(GetImagesImportState().importing);
    EXPECT_TRUE(panel.Control(CImagesImportPanelDlg::IDC_PAUSE)->isChecked());
    hot.PauseBox()->click();
    EXPECT_FALSE(panel.Control(CImagesImportPanelDlg::IDC_PAUSE)->isChecked());
}

TEST_F(ImagesImport, PanelOffersNoPlacementForAReadOnlyJob)
{
    {
        // The inner block creates the job on disk and closes it before the same name is opened
        // again read-only.
        OpenJob writable(kCountImagesimport, 0, QStringLiteral("panel-readonly"));
    }
    OpenJob job(kCountImagesimport, OpenReadOnly, QStringLiteral("panel-readonly"));
    ASSERT_TRUE(job.doc.IsReadOnly());
    // Paused with one image selected enables all four controls in a writable job, so here only the
    // read-only document can be what disables them.
    GetImagesImportState().importing = false;
    CImagesImportPanelDlg panel(DocumentPtr(&job.doc));
    ASSERT_TRUE(panel.Create());
    SelectImagesimport(*job.view, {2});
    panel.UpdateControls();
    EXPECT_EQ(EnabledOf(panel), (EnabledImagesimport{false, false, false, false}));
}

TEST_F(ImagesImport, HotSourceAddsClipboardPicturesAndTakesThemOff)
{
    OpenJob job(kCountImagesimport);
    CImagesFromHotDlg hot(DocumentPtr(&job.doc));
    hot.ClipboardBox()->click();
    ASSERT_TRUE(hot.IsPolling());
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The order matters for the totals below: the first case raises the count from 20 to 21, the
    // paused one leaves it there. Both must empty the clipboard, even though the second adds
    // nothing.
    struct Case {
        const char* name;
        bool paused;
        int added;
    } cases[] = {{"importing", false, 1}, {"paused: dropped", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetImagesImportState().importing = !c.paused;
        const int before = job.doc.GetImageCount(ImageTypeIndividual);
        QApplication::clipboard()->setImage(picture);
        // The tick is called by hand, so the test doesn't depend on when the real timer fires.
        hot.OnTimer();
        // The worker hands the picture over through the event loop.
        QDeadlineTimer deadline(60000);
        // Events must be processed while waiting or the picture would never arrive. The deadline
        // turns a worker that never goes idle into a failed check instead of a hang.
        while (!hot.IsIdle() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // One more pass delivers what was still queued when the window became idle.
        QCoreApplication::processEvents();
        EXPECT_EQ(job.doc.GetImageCount(ImageTypeIndividual), before + c.added);
        EXPECT_FALSE(ClipboardHasImage()) << "taken off the clipboard";
    }
    EXPECT_EQ(hot.LastPicture().size(), picture.size());
    // The view's list must have followed the document: 20 images plus the one added.
    EXPECT_EQ(job.view->List()->GetCellCount(), kCountImagesimport + 1);
    // With the source off the clipboard is left alone.
    hot.ClipboardBox()->click();
    EXPECT_FALSE(hot.IsPolling());
    QApplication::clipboard()->setImage(picture);
    // Even a tick called directly must respect the unchecked box.
    hot.OnTimer();
    EXPECT_TRUE(ClipboardHasImage());
    EXPECT_EQ(job.doc.GetImageCount(ImageTypeIndividual), kCountImagesimport + 1);
    // Emptied before the box is checked again, otherwise the next tick could take this picture.
    QApplication::clipboard()->clear();
    hot.ClipboardBox()->click();
}

TEST_F(ImagesImport, HotSourceAddsNothingToAReadOnlyJob)
{
    {
        OpenJob writable(kCountImagesimport, 0, QStringLiteral("hot-readonly"));
    }
    OpenJob job(kCountImagesimport, OpenReadOnly, QStringLiteral("hot-readonly"));
    ASSERT_TRUE(job.doc.IsReadOnly());
    CImagesFromHotDlg hot(DocumentPtr(&job.doc));
    // The box may already be checked when the window opens, and a blind click would then switch
    // the source off.
    if (!hot.ClipboardBox()->isChecked())
        hot.ClipboardBox()->click();
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QApplication::clipboard()->setImage(picture);
    hot.OnTimer();
    // Checked straight after the tick, with no wait for the worker: the picture has to be taken
    // off the clipboard and dropped within OnTimer itself, without becoming the last picture.
    EXPECT_EQ(job.doc.GetImageCount(ImageTypeIndividual), kCountImagesimport);
    EXPECT_FALSE(ClipboardHasImage());
    EXPECT_TRUE(hot.LastPicture().isNull());
    hot.ClipboardBox()->click();
}
