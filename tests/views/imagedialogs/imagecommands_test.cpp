// The image commands on a real job file: the purge with its dialog and question, editing images
// in an outside editor through the hand-off (files edited in place, pictures of the job through
// temporary files), the check dialog's list of bad images and the images export's copy and named
// runs.
#include "core/events.h"
#include "document/documentevents.h"
#include "document/imagebitmaps.h"
#include "document/imageedithandoff.h"
#include "document/imageimport.h"
#include "document/thedocument.h"
#include "model/cropscale.h"
#include "model/imagesexportoptions.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "platform/storage/storage.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"
#include "platform/widgets/dialogunits.h"
#include "views/imagedialogs/checkimagesdlg.h"
#include "views/controls/gridctrl.h"
#include "tests/views/imagedialogs/editoruser.h"
#include "views/imagedialogs/editimage.h"
#include "views/exports/imagesexportdlg.h"
#include "views/imagedialogs/imagespurgedlg.h"
#include "zorimage/engine.h"
#include "tests/support/regsvr.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

constexpr int kJobFile = 2;

// The height is fixed at 30 and later tests rely on it: the named export expects written pictures
// 30 high, the replacing export a size of 41 by 30. Callers vary only width and colour, which is
// what tells one picture from another.
QImage Picture(int width, const QColor& colour)
{
    QImage picture(width, 30, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// The colour in the middle of an image's stored draft.
QColor DraftColour(CTheDocument& doc, const CObjectID& image)
{
    // A missing draft gives an invalid QColor, whose channels read as 0, so Reddish answers false
    // for it. Only a positive Reddish check therefore shows that a draft exists.
    const QImage picture = BitmapToQImage(doc.GetImageObject(image, 0, ImageObjectUnprocessed).Get());
    return picture.isNull() ? QColor() : picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

// Uses thresholds instead of comparing with Qt::red, because the edited picture may have passed
// through a lossy JPEG save. The pictures NewJob makes cannot pass: their HSV value is 150, so no
// channel comes near the 200 that red must exceed.
bool Reddish(const QColor& c)
{
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

// A file written anew, a second later than it was, as an editor saves it.
void Rewrite(const QString& path, const QImage& picture, const char* format)
{
    // The old time has to be read before the save, which sets a new one. The file is then dated
    // five seconds after the old time, so a rewrite within the same clock tick still shows as a
    // later date.
    const QDateTime before = QFileInfo(path).lastModified();
    ASSERT_TRUE(picture.save(path, format));
    QFile file(path);
    // ReadWrite opens the file without emptying it. WriteOnly alone would truncate the picture
    // that was just saved. The file has to be open for setFileTime to work on it.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(before.addSecs(5), QFileDevice::FileModificationTime));
}

// Gives each test its own folder preparation and puts back the process-wide settings the tests
// write to. The editor path, the purge chooser, the purge mode and the export options are reached
// through accessors that return shared objects, so a value left behind would carry over into the
// next test.
class ImageCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }

    // The order matters for the editor and the options: the old value is copied before the test's
    // own is written. The import state is simply set to a default one, as its old value is not put
    // back in TearDown.
    void SetUp() override
    {
        m_folder = PrepareJobFileFolder();
        m_pictures = testenv::NewFolder(QStringLiteral("pictures-commands"));
        GetImagesImportState() = ImagesImportState();
        m_editor = DocumentImageEditorOption();
        // This program exits at once, reports success and touches no file. Whatever changes during
        // an edit thus comes from the callback a test hands to EditorUser.
        DocumentImageEditorOption() = QStringLiteral("/bin/true");
        m_options = CImagesExportOptions::Get();
    }

    // GoogleTest runs this even when a fatal assertion has left the test body early, so the tests
    // may change the shared settings without cleaning up. Emptying the purge chooser is needed
    // because the purge test installs a lambda that refers to a loop variable, which is gone by
    // now.
    void TearDown() override
    {
        DocumentImageEditorOption() = m_editor;
        DocumentImagesPurgeChooser() = ImagesPurgeChooser();
        DocumentImagesPurgeMode() = 0;
        CImagesExportOptions::Get() = m_options;
    }

    // The number is padded with zeros to four digits, so 2 gives img_0002.jpg. The check and
    // export tests spell these names out, and the padding also makes sorting by name agree with
    // sorting by number.
    QString PicturePath(int n) const { return m_pictures + QStringLiteral("/img_%1.jpg").arg(n, 4, 10, QLatin1Char('0')); }

    // A job with count images, linked to their files or stored in the job.
    QList<CObjectID> NewJob(CTheDocument& doc, int count, bool linked)
    {
        // The pictures are numbered from 1 while the returned list starts at 0, so picture n is
        // images[n - 1].
        QList<CObjectID> images;
        EXPECT_TRUE(doc.NewDocument(m_folder + QStringLiteral("/Commands.qwf"), 0, JobAttributes(), false));
        for (int n = 1; n <= count; ++n) {
            // Each picture gets its own width and hue: picture 1 is 41 wide with hue 50, picture 2
            // is 42 wide with hue 100. The file stays on disk after the import, since a linked
            // image keeps reading it. Tests that remove or damage PicturePath(n) count on that.
            EXPECT_TRUE(Picture(40 + n, QColor::fromHsv(n * 50 % 360, 200, 150)).save(PicturePath(n), "JPG"));
            images << ImportImageFile(doc, PicturePath(n), linked);
        }
        return images;
    }

    QString m_folder;
    QString m_pictures;
    QString m_editor;
    CImagesExportOptions m_options;
};

// Six images: 1 unmatched; 2, 3 and 4 matched to one subject (3 its primary, 4 with a pose);
// 5 alone with another subject; 6 matched to a folder beside 7, both pose-less.
struct PurgeJob {
    // Held in import order from position 0, while the description above and the matching calls
    // count from 1.
    QList<CObjectID> images;
    CObjectID crowded;
};

PurgeJob MakePurgeJob(CTheDocument& doc, const QList<CObjectID>& images)
{
    // The braces fill the members in the order they are declared, so the list comes first and the
    // new subject second. Reordering the members of PurgeJob would break this line.
    PurgeJob job{images, doc.CreateSubject(CObjectID(), QStringLiteral("Crowded"), CDetailsValues(), QString())};
    const CObjectID alone = doc.CreateSubject(CObjectID(), QStringLiteral("Alone"), CDetailsValues(), QString());
    const CObjectID folder = doc.CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QString());
    // The matching calls take the image's number in the job, counted from 1. The calls that set
    // the primary and the pose below take identities from the list instead, so image 3 appears
    // there as images[2] and image 4 as images[3].
    for (int n : {2, 3, 4})
        doc.MatchImageToSubject(n, job.crowded);
    doc.MatchImageToSubject(5, alone);
    doc.MatchImageToFolder(6, folder);
    doc.MatchImageToFolder(7, folder);
    // The primary mark is set on the match, not on the image, hence the lookup of the match key.
    // The key belongs to a match, so this has to come after the matching above.
    doc.SetMatchPrimary(doc.GetMatchTableKey(images[2]), true);
    doc.SetImagePose(images[3], QStringLiteral("A"));
    return job;
}

// Each case purges a new seven-image job and compares what is left with the full list minus the
// positions in removed. In mode 1 image 2 goes along with the unmatched image 1, because its
// subject also has a primary and a posed image. Image 5 stays as its subject's only one, and 6 and
// 7 stay although they share a folder without poses.
TEST_F(ImageCommands, PurgeRemovesWhatTheModeNamesOnlyWhenConfirmed)
{
    struct Case {
        const char* name;
        int mode;
        int answer;
        std::vector<int> removed; // 0-based image positions
    } cases[] = {
        {"unmatched only", 0, IDYES, {0}},
        {"unnecessary too", 1, IDYES, {0, 1}},
        {"declined", 1, IDNO, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document per case is needed because a confirmed purge changes the job, and the
        // next case must start from seven images again.
        CTheDocument doc(kJobFile);
        const PurgeJob job = MakePurgeJob(doc, NewJob(doc, 7, true));
        // The dialog is driven through its buttons and closed with OK.
        DocumentImagesPurgeChooser() = [&c](int& mode, QWidget*) {
            // The dialog works on the caller's mode by reference, so accepting it is what hands
            // the choice back to the purge.
            CImagesPurgeDlg dialog(mode);
            (c.mode == 1 ? dialog.UnnecessaryButton() : dialog.UnmatchedButton())->click();
            // The dialog is neither shown nor run with exec(). Calling accept() is enough to set
            // its result, so the test needs no event loop to get past it.
            dialog.accept();
            return dialog.result() == QDialog::Accepted;
        };
        // Has to exist before PurgeImages is called, as it supplies the answer to the question
        // asked there. It also records the text, so the size check below shows that exactly one
        // question was asked.
        MessageLog log({c.answer});
        const bool purged = doc.PurgeImages();
        EXPECT_EQ(purged, c.answer == IDYES);
        ASSERT_EQ(log.Texts().size(), 1);
        EXPECT_EQ(log.Texts()[0], QStringLiteral("This action cannot be undone. Are you sure you want to purge these images?"));
        // Built by leaving out the removed positions in their original order, so the comparison
        // also fails if the purge reorders the images that stay.
        CObjectIDList expected;
        for (int i = 0; i < job.images.size(); ++i)
            if (std::find(c.removed.begin(), c.removed.end(), i) == c.removed.end())
                expected << job.images[i];
        EXPECT_EQ(doc.GetImages(ImageTypeIndividual), expected);
        EXPECT_EQ(DocumentImagesPurgeMode(), c.mode) << "the choice is kept even when the purge is declined";
        if (c.mode == 1 && purged) {
            // The subject began with three matches. Image 2 was purged, which leaves the primary
            // image 3 and image 4 with its pose.
            EXPECT_EQ(doc.GetSubjectMatchImages(job.crowded).size(), 2) << "the primary and the posed image stay matched";
        }
    }
}

// With no primary and no pose among three images of one subject, nothing but their order decides:
// the first two are given up and the third is kept, so a subject is not left without an image.
TEST_F(ImageCommands, PurgeOfUnnecessaryImagesKeepsTheLastWhenNoneIsPrimary)
{
    CTheDocument doc(kJobFile);
    const QList<CObjectID> images = NewJob(doc, 3, true);
    const CObjectID subject = doc.CreateSubject(CObjectID(), QStringLiteral("S"), CDetailsValues(), QString());
    for (int n : {1, 2, 3})
        doc.MatchImageToSubject(n, subject);
    EXPECT_EQ(doc.CollectImagesToPurge(1), (CObjectIDList{images[0], images[1]}));
    // PurgeImages is not called here, yet only the third image is still matched. Collecting in
    // mode 1 therefore changes the job as well as listing images, and a caller cannot use it as a
    // mere preview.
    EXPECT_EQ(doc.GetSubjectMatchImages(subject), CObjectIDList{doc.GetMatchTableKey(images[2])});
}

// One int is handed to one dialog after another, as a stored choice would be. Accepting writes 1
// into it, while the click on the other button followed by reject() leaves that 1 as it was.
TEST_F(ImageCommands, PurgeDialogOffersTheLastChoiceAndCancelKeepsIt)
{
    int choice = 0;
    {
        CImagesPurgeDlg first(choice);
        EXPECT_TRUE(first.UnmatchedButton()->isChecked()) << "first use";
        first.UnnecessaryButton()->click();
        first.accept();
    }
    EXPECT_EQ(choice, 1);
    {
        CImagesPurgeDlg second(choice);
        EXPECT_TRUE(second.UnnecessaryButton()->isChecked());
        second.UnmatchedButton()->click();
        second.reject();
    }
    EXPECT_EQ(choice, 1);
    int stray = 7;
    CImagesPurgeDlg third(stray);
    EXPECT_TRUE(third.UnmatchedButton()->isChecked()) << "a stored value other than 1 reads as 0";
}

// Two linked images go to the editor and only the first file is rewritten, so the second serves as
// the control: it must count as unedited and its draft must not turn red.
TEST_F(ImageCommands, EditingLinkedImagesHandsOverTheirFilesAndRebuildsTheDrafts)
{
    CTheDocument doc(kJobFile);
    const QList<CObjectID> images = NewJob(doc, 2, true);
    // A linked import starts without a thumbnail, unlike the stored import in the next test. This
    // is checked first so that a red draft later on can only come from the edit.
    ASSERT_TRUE(doc.IsImageThumbnailMissing(images[0], 0));
    CEditImage handoff;
    const QString first = doc.GetImageFullPath(images[0], 0);
    // The rewrite waits in a callback so that it happens during the hand-off. Done before
    // EditImages, it would merely be the state the editor was given, and no edit would be found.
    EditorUser user([&] { Rewrite(first, Picture(41, Qt::red), "JPG"); });
    MessageLog log;
    ASSERT_TRUE(doc.EditImages(CObjectIDList{images[0], images[1]}, true, handoff, nullptr));
    EXPECT_TRUE(user.Waited());
    EXPECT_TRUE(log.Texts().isEmpty());
    // Without alpha renditions only the originals go to the editor.
    // The editor gets them in image key order.
    QStringList expected{doc.GetImageFullPath(images[0], 1), doc.GetImageFullPath(images[1], 1)};
    // The keys are made when the images are imported, so their order is not known in advance. The
    // expected paths are therefore put in key order here instead of relying on the import order.
    if (images[1].Text() < images[0].Text())
        std::swap(expected[0], expected[1]);
    EXPECT_EQ(handoff.Paths(), expected);
    EXPECT_TRUE(handoff.WasEdited(images[0]));
    EXPECT_FALSE(handoff.WasEdited(images[1]));
    EXPECT_TRUE(Reddish(DraftColour(doc, images[0]))) << "the draft was made again from the edited file";
    EXPECT_FALSE(Reddish(DraftColour(doc, images[1])));
    EXPECT_TRUE(QFileInfo::exists(first)) << "a file handed over in place is never deleted";
}

// A stored picture has no file of its own, so the hand-off writes a temporary one and takes the
// edited picture back into the job. The inner block ends the hand-off's life before the last
// checks, which is what lets the test see the temporary file go.
TEST_F(ImageCommands, EditingStoredImagesGoesThroughTemporaryFilesAndReplacesThePicture)
{
    CTheDocument doc(kJobFile);
    const QList<CObjectID> images = NewJob(doc, 2, false);
    ASSERT_FALSE(doc.IsImageThumbnailMissing(images[0], 0));
    // Declared outside the block because the path is needed after the hand-off is destroyed.
    QString temporary;
    {
        CEditImage handoff;
        EditorUser user([&] {
            // The path can only be asked for inside the callback: before EditImages runs, the
            // hand-off holds no files. The second image is chosen, so images[0] is the untouched
            // one.
            temporary = handoff.GetPath(images[1], 0);
            Rewrite(temporary, Picture(42, Qt::red), "TIFF");
        });
        ASSERT_TRUE(doc.EditImages(CObjectIDList{images[0], images[1]}, false, handoff, nullptr));
        ASSERT_TRUE(temporary.endsWith(QStringLiteral(".tif")));
        EXPECT_TRUE(QFileInfo(temporary).fileName().startsWith(QStringLiteral("~jq")));
        EXPECT_TRUE(QFileInfo::exists(temporary)) << "kept while the hand-off lives";
        EXPECT_FALSE(handoff.WasEdited(images[0]));
        // An unedited image gives a null bitmap, so a caller must test the pointer before using
        // it.
        EXPECT_EQ(handoff.GetEditedBitmap(images[0], 0).Get(), nullptr) << "unchanged: nothing to take back";
        EXPECT_TRUE(handoff.WasEdited(images[1]));
    }
    EXPECT_FALSE(QFileInfo::exists(temporary)) << "deleted with the hand-off";
    EXPECT_TRUE(Reddish(DraftColour(doc, images[1])));
    EXPECT_FALSE(Reddish(DraftColour(doc, images[0])));
    EXPECT_TRUE(doc.IsModified());
}

// Both failures must end EditImages with false, one message and no wait for the editor. They are
// kept apart: the first block removes a linked file while the editor works, the second edits only
// image 1, whose file is still there, with an editor path that does not exist.
TEST_F(ImageCommands, EditingStopsBeforeTheEditorWhenAFileIsMissingOrTheEditorCannotStart)
{
    CTheDocument doc(kJobFile);
    const QList<CObjectID> images = NewJob(doc, 2, true);
    {
        // The file is removed only after the import, so the job still holds a link to it. Image 1
        // is intact, which shows that one missing file stops the edit for the whole list.
        ASSERT_TRUE(QFile::remove(PicturePath(2)));
        CEditImage handoff;
        // No callback is needed, as nothing should get as far as an edit. The object only tells,
        // through Waited(), whether the wait was reached.
        EditorUser user(nullptr);
        MessageLog log;
        EXPECT_FALSE(doc.EditImages(CObjectIDList{images[0], images[1]}, false, handoff, nullptr));
        ASSERT_EQ(log.Texts().size(), 1);
        EXPECT_EQ(log.Texts()[0], QStringLiteral("Cannot find bitmap image file %1").arg(doc.GetImageFile(images[1])));
        EXPECT_FALSE(user.Waited()) << "nothing was edited";
    }
    {
        DocumentImageEditorOption() = m_pictures + QStringLiteral("/no-such-editor");
        CEditImage handoff;
        EditorUser user(nullptr);
        MessageLog log;
        EXPECT_FALSE(doc.EditImages(CObjectIDList{images[0]}, false, handoff, nullptr));
        ASSERT_EQ(log.Texts().size(), 1);
        // Only the beginning is compared, because the text after the error label depends on the
        // system.
        EXPECT_TRUE(log.Texts()[0].startsWith(QStringLiteral("Application: %1\nError: ").arg(DocumentImageEditorOption())));
        EXPECT_FALSE(user.Waited());
    }
    // An empty editor path means no editor, which IsAvailable reports before a caller tries an
    // edit. TearDown puts the former path back.
    DocumentImageEditorOption().clear();
    EXPECT_FALSE(CEditImage::IsAvailable());
}

// Uses the hand-off on its own, without a job: any identities will do, as SetFile ties each one to
// a path. One file comes back changed and the other is gone, and only the first counts as an edit.
TEST_F(ImageCommands, EditedFilesComeBackAt24BitsAndADeletedFileIsNoEdit)
{
    const QString kept = m_pictures + QStringLiteral("/kept.png");
    const QString deleted = m_pictures + QStringLiteral("/deleted.png");
    ASSERT_TRUE(Picture(40, Qt::blue).save(kept, "PNG"));
    ASSERT_TRUE(Picture(40, Qt::blue).save(deleted, "PNG"));
    const CObjectID a(QStringLiteral("a")), b(QStringLiteral("b"));
    CEditImage handoff;
    handoff.SetFile(a, kept, 0);
    handoff.SetFile(b, deleted, 0);
    // The editor saves the first with an alpha channel and deletes the second.
    QImage withAlpha(40, 30, QImage::Format_ARGB32);
    // Half-transparent red makes the saved PNG carry a real alpha channel, so the 24 bits checked
    // at the end show that the hand-off drops it when the picture is taken back.
    withAlpha.fill(QColor(255, 0, 0, 128));
    EditorUser user([&] {
        Rewrite(kept, withAlpha, "PNG");
        // A fatal assertion here only leaves the lambda. The checks after DoIt still run in that
        // case.
        ASSERT_TRUE(QFile::remove(deleted));
    });
    ASSERT_TRUE(handoff.DoIt(nullptr));
    ASSERT_TRUE(user.Waited());
    EXPECT_TRUE(handoff.WasEdited(a));
    EXPECT_FALSE(handoff.WasEdited(b)) << "deleted, not edited";
    EXPECT_EQ(handoff.GetEditedBitmap(b, 0).Get(), nullptr);
    ComPtr<zorImage::IBitmap> edited = handoff.GetEditedBitmap(a, 0);
    ASSERT_NE(edited.Get(), nullptr);
    LONG bits = 0;
    ASSERT_TRUE(SUCCEEDED(edited->get_BitsPerPixel(&bits)));
    EXPECT_EQ(bits, 24);
}

// Of three linked images the first is intact, the second has lost its file and the third holds
// bytes that are no picture. Only the last two may appear in the grid, the third with its
// subject's name and the second with an empty match column.
TEST_F(ImageCommands, CheckListsMissingAndUnreadableFilesWithWhatTheyAreMatchedTo)
{
    CTheDocument doc(kJobFile);
    const QList<CObjectID> images = NewJob(doc, 3, true);
    const CObjectID subject = doc.CreateSubject(CObjectID(), QStringLiteral("Pat"), CDetailsValues(), QString());
    doc.MatchImageToSubject(3, subject);
    ASSERT_TRUE(QFile::remove(PicturePath(2)));
    {
        QFile garbage(PicturePath(3));
        // The file is emptied and filled with text, so it exists but cannot be decoded. The
        // surrounding block closes it, which writes the buffered text to disk before the check
        // reads it.
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        garbage.write("not a picture");
    }
    // The braces are needed: with round brackets and this single argument, C++ would read the line
    // as the declaration of a function taking a parameter named doc. Dialogs built below with a
    // second argument can use round brackets.
    CCheckImagesDlg dialog{DocumentPtr(&doc)};
    dialog.RunCheck();
    CGridCtrl* grid = dialog.Grid();
    // One header row and two bad images. The status text below counts the images walked, not the
    // bad ones, and so ends at 3 of 3.
    ASSERT_EQ(grid->GetRowCount(), 3);
    EXPECT_EQ(grid->GetItemText(0, 0), QStringLiteral("Image"));
    EXPECT_EQ(grid->GetItemText(1, 0), QStringLiteral("img_0002.jpg"));
    EXPECT_EQ(grid->GetItemText(1, 1), QString());
    EXPECT_EQ(grid->GetItemText(1, 2), QStringLiteral("Missing"));
    EXPECT_EQ(grid->GetItemText(2, 0), QStringLiteral("img_0003.jpg"));
    EXPECT_EQ(grid->GetItemText(2, 1), doc.GetSubjectDisplayName(subject));
    EXPECT_EQ(grid->GetItemText(2, 2), QStringLiteral("Invalid"));
    EXPECT_EQ(dialog.Status()->text(), QStringLiteral("Image 3 of 3"));
    EXPECT_EQ(dialog.Progress()->value(), 100);
    EXPECT_TRUE(dialog.ExitButton()->isEnabled());
    EXPECT_FALSE(dialog.StopButton()->isEnabled());
    EXPECT_FALSE(dialog.ImageControl()->HasImage()) << "emptied after a full walk";
}

// The files of the three images are gone, so each image checked adds a row and the row count tells
// how far the walk came. Stopping after the second gives three rows with the header, where a full
// walk would give four.
TEST_F(ImageCommands, CheckStopsBetweenImagesAndKeepsTheLastShown)
{
    CTheDocument doc(kJobFile);
    NewJob(doc, 3, true);
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(QFile::remove(PicturePath(n)));
    CCheckImagesDlg dialog{DocumentPtr(&doc)};
    // The hook receives the number of the image just done, counted from 1. Clicking Stop from
    // inside it acts at a known point between two images, without timers.
    dialog.SetBetweenImages([&dialog](int i) {
        if (i == 2)
            dialog.StopButton()->click();
    });
    dialog.RunCheck();
    EXPECT_EQ(dialog.Grid()->GetRowCount(), 3) << "the header and the two images checked";
    // A stopped walk leaves the last picture in the control, in contrast to a full walk, which
    // empties it.
    EXPECT_TRUE(dialog.ImageControl()->HasImage());
    EXPECT_TRUE(dialog.ExitButton()->isEnabled());
}

// Counts the application's quit requests and keeps them from ending anything.
class QuitCounterImagecommands : public QObject {
public:
    int quits = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An application event filter sees the events of other objects too, so the receiver is
        // compared as well as the type. Returning true swallows the quit, which keeps the test
        // process running; other events go on as usual.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
            ++quits;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The outer columns take 35 and 15 percent, rounded down, and the middle one gets what remains, so
// the three fill the viewport exactly. With a width of 701 they would be 245, 351 and 105.
TEST_F(ImageCommands, CheckGridSharesItsWidthAndHasAHeaderNineDialogUnitsHigh)
{
    CTheDocument doc(kJobFile);
    NewJob(doc, 1, true);
    CCheckImagesDlg dialog{DocumentPtr(&doc)};
    dialog.resize(720, 400);
    // Shown before measuring, because the layout settles the grid's size only then. The check that
    // the width exceeds 100 keeps the percentages from being compared on a grid that has not been
    // laid out.
    dialog.show();
    CGridCtrl* grid = dialog.Grid();
    const int width = grid->viewport()->width();
    ASSERT_GT(width, 100);
    EXPECT_EQ(grid->GetColumnWidth(0), width * 35 / 100);
    EXPECT_EQ(grid->GetColumnWidth(2), width * 15 / 100);
    EXPECT_EQ(grid->GetColumnWidth(1), width - width * 35 / 100 - width * 15 / 100) << "the middle column takes the rest";
    EXPECT_EQ(grid->GetRowHeight(0), DialogUnitsToPixelsY(9, DialogBaseUnitsOf(dialog.font())));
    EXPECT_EQ(grid->GetFixedRowCount(), 1);
    EXPECT_EQ(grid->GetItemText(0, 1), QStringLiteral("Matched to"));
    dialog.RunCheck();
    dialog.ExitButton()->click();
}

// A quit that arrives during the check has to end the dialog first and then reach the application.
// The test posts one after the first image, looks at the closed dialog, and then counts the quit
// that the dialog has asked for again.
TEST_F(ImageCommands, CheckGivesWayToAQuitOfTheApplicationAndAsksForItAgain)
{
    CTheDocument doc(kJobFile);
    NewJob(doc, 3, true);
    CCheckImagesDlg dialog{DocumentPtr(&doc)};
    dialog.show();
    // The event is posted, not sent, so it waits in the queue until the check handles events, as a
    // quit from the system would.
    dialog.SetBetweenImages([](int i) {
        if (i == 1)
            QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    });
    dialog.RunCheck();
    EXPECT_FALSE(dialog.isVisible()) << "the dialog is gone";
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.Status()->text(), QStringLiteral("Image 1 of 3")) << "no image after the quit";
    // Installed only after RunCheck has returned, so the quit the test posted itself is not
    // counted. The processEvents call then delivers the repeated one, and the filter stops it
    // there.
    QuitCounterImagecommands counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(&counter);
    EXPECT_EQ(counter.quits, 1) << "the quit is asked for again";
}

// Of three linked images the second is switched off and doOff is false, so two files are copied.
// The options are set before the dialog is built, as it takes its first state from them.
TEST_F(ImageCommands, ExportCopiesOriginalFilesAndReportsTheCount)
{
    CTheDocument doc(kJobFile);
    const QList<CObjectID> images = NewJob(doc, 3, true);
    doc.SetImageOff(images[1], true);
    const QString target = m_folder + QStringLiteral("/copies");
    CImagesExportOptions::Get().copyOriginals = true;
    CImagesExportOptions::Get().doOff = false;
    CImagesExportDlg dialog{DocumentPtr(&doc)};
    dialog.PathEdit()->setText(target);
    // No object answers for an images view in this test, so the dialog learns of no selection and
    // falls back to exporting the whole job.
    EXPECT_FALSE(dialog.SelectedButton()->isEnabled()) << "no selection of an images view";
    EXPECT_TRUE(dialog.AllButton()->isChecked());
    EXPECT_FALSE(dialog.UseInternalBox()->isEnabled());
    // The run is complete when this returns, so its result and files can be checked right away.
    dialog.OnStart();
    EXPECT_EQ(dialog.ResultLabel()->text(), QStringLiteral("Finished, 2 exported"));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/img_0001.jpg")));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/img_0002.jpg"))) << "switched off";
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/img_0003.jpg")));
    dialog.ExitButton()->click();
    // The typed folder has reached the shared options by the time the dialog is left, from where a
    // later dialog can offer it.
    EXPECT_EQ(CImagesExportOptions::Get().path, target);
}

// A file of the user's own ("mine") where the export will write, in a folder made for it.
void PutMineAt(const QString& path)
{
    // A fatal assertion only leaves this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test too. The file closes when the function ends, so its
    // four bytes are on disk before the export starts.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("mine"), 4);
}

// Both ways of writing, copying the original and rendering it, must overwrite the same path
// without a message box. Naming after the original file makes the rendered picture land on
// img_0001.jpg as well.
TEST_F(ImageCommands, ExportReplacesAFileThatExistsAlreadyWithoutAsking)
{
    CTheDocument doc(kJobFile);
    NewJob(doc, 1, true);
    const CObjectID subject = doc.CreateSubject(CObjectID(), QStringLiteral("S"), CDetailsValues(), QString());
    doc.MatchImageToSubject(1, subject);
    const QString target = m_folder + QStringLiteral("/replaced");
    const QString there = target + QStringLiteral("/img_0001.jpg");
    struct Case {
        const char* name;
        bool copy;
    } cases[] = {{"copy", true}, {"render", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written again for each case, because the case before has already replaced it with a
        // picture.
        ASSERT_NO_FATAL_FAILURE(PutMineAt(there));
        CImagesExportOptions& o = CImagesExportOptions::Get();
        o.copyOriginals = c.copy;
        o.useDrafts = false;
        o.sameSize = true;
        o.fileType = 10;
        o.bits = 24;
        for (int kind : {OT_SUBJECT, OT_FAMILY, OT_FOLDER}) {
            o.originalFileName[kind] = 1;
            o.fileNamePrefix[kind].clear();
            o.fileNameSuffix[kind].clear();
        }
        o.fileExtension = QStringLiteral("jpg");
        o.folderMode = 0;
        QStringList boxes;
        // Answers any box so that an unexpected question fails the check below instead of leaving
        // the run waiting. The texts are collected so that the failure shows what was asked.
        ScopedMessageBoxResponder responder([&boxes](const QString&, const QString& text, UINT) {
            boxes << text;
            return IDIGNORE;
        });
        CImagesExportDlg dialog{DocumentPtr(&doc)};
        dialog.PathEdit()->setText(target);
        dialog.OnStart();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(dialog.ResultLabel()->text(), QStringLiteral("Finished, 1 exported"));
        QImageReader reader(there);
        EXPECT_EQ(reader.format(), QByteArray("jpeg")) << "replaced by the picture";
        // Picture 1 is 41 wide and 30 high. With sameSize on, the rendered file keeps that size
        // just as the copy does.
        EXPECT_EQ(reader.size(), QSize(41, 30));
        dialog.ExitButton()->click();
    }
}

// Resizing takes the largest rectangle of the target's aspect, centred as the layouts centre it
// (an odd spare pixel goes before the rectangle), and writes it pixel for pixel at that size.
TEST_F(ImageCommands, ExportResizeTakesTheLargestCentredRectangleOfTheTargetAspect)
{
    // The offset is where the kept rectangle starts in the source. A source of 53 columns has 3 to
    // spare for a target of 50, split as 2 before and 1 after; a single spare pixel goes entirely
    // before, giving an offset of 1.
    struct Case {
        const char* name;
        QSize source, target;
        QPoint offset;
    } cases[] = {
        {"one column spare", {101, 50}, {100, 50}, {1, 0}},
        {"one row spare", {50, 101}, {50, 100}, {0, 1}},
        {"three columns spare", {53, 40}, {50, 40}, {2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTheDocument doc(kJobFile);
        ASSERT_TRUE(doc.NewDocument(m_folder + QStringLiteral("/Resize.qwf"), 0, JobAttributes(), false));
        QImage source(c.source, QImage::Format_RGB32);
        // Each pixel's colour encodes its position: red is twice x and green twice y. The largest
        // coordinate is 100, giving 200, so the values fit a byte and no two pixels match. A shift
        // by a single pixel would be noticed, and PNG keeps the values exact on both ways.
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                source.setPixel(x, y, qRgb(x * 2, y * 2, 100));
        const QString file = m_pictures + QStringLiteral("/grid.png");
        ASSERT_TRUE(source.save(file, "PNG"));
        ImportImageFile(doc, file, true);
        doc.MatchImageToSubject(1, doc.CreateSubject(CObjectID(), QStringLiteral("S"), CDetailsValues(), QString()));
        CImagesExportOptions& o = CImagesExportOptions::Get();
        o.copyOriginals = false;
        o.useDrafts = false;
        o.useTransparency = false;
        o.sameSize = false;
        o.width = c.target.width();
        o.height = c.target.height();
        o.fileType = 75;
        o.bits = 24;
        // Sharpening and a tone curve would change pixel values, and the comparison below allows
        // no difference at all.
        o.sharpen.on = false;
        o.lutName.clear();
        for (int kind : {OT_SUBJECT, OT_FAMILY, OT_FOLDER}) {
            o.originalFileName[kind] = 1;
            o.fileNamePrefix[kind].clear();
            o.fileNameSuffix[kind].clear();
        }
        o.fileExtension = QStringLiteral("png");
        o.folderMode = 0;
        const QString target = m_folder + QStringLiteral("/resized-%1").arg(QString::fromUtf8(c.name).replace(' ', '-'));
        CImagesExportDlg dialog{DocumentPtr(&doc)};
        dialog.PathEdit()->setText(target);
        dialog.MaskBox()->setChecked(false);
        dialog.BackgroundBox()->setChecked(false);
        dialog.OnStart();
        ASSERT_EQ(dialog.ResultLabel()->text(), QStringLiteral("Finished, 1 exported"));
        const QImage written(target + QStringLiteral("/grid.png"));
        ASSERT_EQ(written.size(), c.target);
        // Mismatches are counted and checked once, so a wrong offset gives one failure instead of
        // thousands.
        int wrong = 0;
        for (int y = 0; y < written.height(); ++y)
            for (int x = 0; x < written.width(); ++x)
                wrong += written.pixel(x, y) != source.pixel(x + c.offset.x(), y + c.offset.y());
        EXPECT_EQ(wrong, 0) << "pixels not from the centred rectangle";
        dialog.ExitButton()->click();
        doc.CloseDocument();
    }
}

// The counterpart of the quit test for the check dialog: the quit is posted after the first copy,
// the run must stop there, and the dialog must close and pass the quit on. One file in the folder
// shows that no second image was begun.
TEST_F(ImageCommands, ExportGivesWayToAQuitOfTheApplicationAndAsksForItAgain)
{
    CTheDocument doc(kJobFile);
    NewJob(doc, 3, true);
    CImagesExportOptions::Get().copyOriginals = true;
    // Makes sure no image is left out for being switched off, so the count of 1 comes from the
    // quit alone.
    CImagesExportOptions::Get().doOff = true;
    const QString target = m_folder + QStringLiteral("/quit");
    CImagesExportDlg dialog{DocumentPtr(&doc)};
    dialog.PathEdit()->setText(target);
    dialog.show();
    dialog.SetAfterImage([](int copied) {
        if (copied == 1)
            QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    });
    dialog.OnStart();
    EXPECT_FALSE(dialog.isVisible()) << "the dialog is gone";
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.ResultLabel()->text(), QStringLiteral("Stopped, 1 exported")) << "no image after the quit";
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList{QStringLiteral("img_0001.jpg")});
    EXPECT_EQ(CImagesExportOptions::Get().path, target) << "the choices are kept as the dialog goes";
    // As in the check test, installed after the run so that only the repeated quit is counted.
    QuitCounterImagecommands counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(&counter);
    EXPECT_EQ(counter.quits, 1) << "the quit is asked for again";
}

// A copy replaces the file that was there only when it is whole: Stop pressed while the original
// is copied leaves that file as it was and no copy of its own.
TEST_F(ImageCommands, ExportStopDuringACopyKeepsTheFileThatWasThere)
{
    CTheDocument doc(kJobFile);
    NewJob(doc, 2, true);
    const QString target = m_folder + QStringLiteral("/copystop");
    const QString kept = target + QStringLiteral("/img_0001.jpg");
    ASSERT_NO_FATAL_FAILURE(PutMineAt(kept));
    CImagesExportOptions::Get().copyOriginals = true;
    CImagesExportDlg dialog{DocumentPtr(&doc)};
    dialog.PathEdit()->setText(target);
    int events = 0;
    // The hook is called while the file is being saved, so Stop is pressed in the middle of a copy
    // and not between two images. A count of 1 shows that the copy was given up at once and the
    // second image was not started.
    dialog.SetDuringSave([&](int) {
        ++events;
        dialog.StopButton()->click();
    });
    dialog.OnStart();
    EXPECT_EQ(events, 1);
    EXPECT_EQ(dialog.ResultLabel()->text(), QStringLiteral("Stopped, 0 exported"));
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("mine"));
    // Hidden files are listed too, so a partial copy left behind under a hidden name would also
    // fail the test.
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("img_0001.jpg")});
}

// Colliding names are numbered from the names gathered for the whole run, not from the files found
// on disk. The stopped case shows this: only one of the three images called Same is written, yet
// it is already Same(1).jpg. The folder's image collides with nothing and keeps its plain name.
TEST_F(ImageCommands, ExportNamesImagesPerObjectAndNumbersCollidingNames)
{
    struct Case {
        const char* name;
        // The number of written images at which to stop. The hook reports 1 or more, so 0 never
        // matches and the run goes to its end.
        int stopAfter;
        const char* result;
        QStringList files;
    } cases[] = {
        {"whole run", 0, "Finished, 4 exported", {"Alone.jpg", "Same(1).jpg", "Same(2).jpg", "Same(3).jpg"}},
        {"stopped", 2, "Stopped, 2 exported", {"Alone.jpg", "Same(1).jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTheDocument doc(kJobFile);
        NewJob(doc, 4, true);
        // The subject's three images share one name; the folder's one image has a name of its own.
        const CObjectID crowd = doc.CreateSubject(CObjectID(), QStringLiteral("Crowd"), CDetailsValues(), QString());
        const CObjectID folder = doc.CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QString());
        for (int n : {1, 2, 3})
            doc.MatchImageToSubject(n, crowd);
        doc.MatchImageToFolder(4, folder);
        CImagesExportOptions& o = CImagesExportOptions::Get();
        o.copyOriginals = false;
        o.useDrafts = false;
        o.fileExtension = QStringLiteral("jpg");
        o.fileType = 10;
        o.bits = 24;
        o.sameSize = true;
        o.folderMode = 0;
        for (int kind : {OT_SUBJECT, OT_FOLDER}) {
            // The value 2 makes the name come from fileNameTemplate, where 1 takes it from the
            // original file. Both kinds of object are set, since the four images belong to a
            // subject and a folder.
            o.originalFileName[kind] = 2;
            o.fileNamePrefix[kind].clear();
            o.fileNameSuffix[kind].clear();
        }
        o.fileNameTemplate[OT_SUBJECT] = QStringLiteral("Same");
        o.fileNameTemplate[OT_FOLDER] = QStringLiteral("Alone");
        // Each case writes to a folder of its own, so the stopped run is not compared with files
        // of the whole run.
        const QString target = m_folder + QStringLiteral("/named-%1").arg(c.stopAfter);
        CImagesExportDlg dialog{DocumentPtr(&doc)};
        dialog.PathEdit()->setText(target);
        dialog.SetAfterImage([&dialog, &c](int written) {
            if (written == c.stopAfter)
                dialog.OnStop();
        });
        dialog.OnStart();
        EXPECT_EQ(dialog.ResultLabel()->text(), QString::fromUtf8(c.result));
        // Sorted by name, so the comparison does not depend on the order in which the images were
        // written.
        const QStringList written = QDir(target).entryList(QDir::Files, QDir::Name);
        EXPECT_EQ(written, c.files);
        for (const QString& file : written) {
            QImageReader reader(target + QLatin1Char('/') + file);
            EXPECT_EQ(reader.format(), QByteArray("jpeg")) << file.toStdString();
            EXPECT_EQ(reader.size().height(), 30) << file.toStdString();
        }
    }
}

// Checks the names as they stand before writing, with the index place still open. The expected
// name is built from the prefix A, an underscore for the home folder that is not there, the title
// img_0002, the index place, the suffix B% and the extension. The percent sign must pass through
// as plain text.
TEST_F(ImageCommands, ExportNamePatternsTakePrefixPostfixAndOriginalTitles)
{
    CTheDocument doc(kJobFile);
    const QList<CObjectID> linked = NewJob(doc, 2, true);
    const CObjectID subject = doc.CreateSubject(CObjectID(), QStringLiteral("S"), CDetailsValues(), QString());
    doc.MatchImageToSubject(1, subject);
    doc.MatchImageToSubject(2, subject);
    CImagesExportOptions& o = CImagesExportOptions::Get();
    o.fileExtension = QStringLiteral("jpg");
    o.originalFileName[OT_SUBJECT] = 1;
    o.fileNamePrefix[OT_SUBJECT] = QStringLiteral("A");
    o.fileNameSuffix[OT_SUBJECT] = QStringLiteral("B%");
    o.folderMode = 2;
    CImagesExportDlg dialog{DocumentPtr(&doc)};
    dialog.PathEdit()->setText(m_folder + QStringLiteral("/names"));
    // The table maps each target folder to its file names, and each name to the images that share
    // it. A name with more than one image is a collision to be numbered when the files are
    // written.
    ExportNameTable table;
    // Only the second image is passed, and the return value is the number of images entered.
    ASSERT_EQ(dialog.BuildExportNames(&doc, CObjectIDList{linked[1]}, table), 1);
    ASSERT_EQ(table.size(), 1u);
    const auto& names = table.begin()->second;
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names.begin()->first, QStringLiteral("A_, img_0002@{index}B%.jpg"))
        << "no home folder gives an underscore; prefix, postfix and extension as typed";
    EXPECT_EQ(names.begin()->second.size(), 1);
}

// Original names: a picture kept in the job (no file of its own) is named by its position.
TEST_F(ImageCommands, ExportOriginalNamesOfStoredPicturesAreTheirPositionsInBrackets)
{
    CTheDocument doc(kJobFile);
    const QList<CObjectID> stored = NewJob(doc, 3, false);
    const CObjectID subject = doc.CreateSubject(CObjectID(), QStringLiteral("S"), CDetailsValues(), QString());
    for (int n : {1, 2, 3})
        doc.MatchImageToSubject(n, subject);
    CImagesExportOptions& o = CImagesExportOptions::Get();
    o.fileExtension = QStringLiteral("jpg");
    o.originalFileName[OT_SUBJECT] = 1;
    o.fileNamePrefix[OT_SUBJECT].clear();
    o.fileNameSuffix[OT_SUBJECT].clear();
    o.folderMode = 0;
    CImagesExportDlg dialog{DocumentPtr(&doc)};
    dialog.PathEdit()->setText(m_folder + QStringLiteral("/positions"));
    // Each call passes a single image, so the expected numbers can only be positions in the job:
    // the third stored picture gives 3 although it is the first in its list.
    const struct {
        int image;
        const char* name;
    } cases[] = {{0, "[1]@{index}.jpg"}, {2, "[3]@{index}.jpg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExportNameTable table;
        ASSERT_EQ(dialog.BuildExportNames(&doc, CObjectIDList{stored[c.image]}, table), 1);
        ASSERT_EQ(table.size(), 1u);
        ASSERT_EQ(table.begin()->second.size(), 1u);
        EXPECT_EQ(table.begin()->second.begin()->first.toStdString(), c.name);
    }
}

// Legacy naming: the legacy templates alone name the file (no prefix, postfix or index place) and
// the folder template makes a sub-folder; the home folder is that of the object found by its
// identity in the details job, and a job file finds none.
TEST_F(ImageCommands, ExportLegacyNamesTakeTheTemplatesAndTheDetailsJobsFolders)
{
    CTheDocument doc(kJobFile);
    const QList<CObjectID> linked = NewJob(doc, 1, true);
    const CObjectID home = doc.CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QString());
    doc.MatchImageToSubject(1, doc.CreateSubject(home, QStringLiteral("S"), CDetailsValues(), QString()));
    CTheDocument other(kJobFile);
    ASSERT_TRUE(other.NewDocument(m_folder + QStringLiteral("/Other.qwf"), 0, JobAttributes(), false));
    CImagesExportOptions& o = CImagesExportOptions::Get();
    o.fileExtension = QStringLiteral("jpg");
    o.originalFileName[OT_SUBJECT] = 2;
    o.fileNameTemplate[OT_SUBJECT] = QStringLiteral("Plain");
    // Prefix and suffix are set for the plain case, which must show them, and for the legacy
    // cases, which must ignore them.
    o.fileNamePrefix[OT_SUBJECT] = QStringLiteral("X");
    o.fileNameSuffix[OT_SUBJECT] = QStringLiteral("Y");
    // The colon and the question mark are characters Windows file names may not hold. Each becomes
    // an underscore, so the file is Pic_1.jpg and the sub-folder Year_A.
    o.legacyFileNameTemplate[OT_SUBJECT] = QStringLiteral("Pic:1");
    o.legacyFolderTemplate[OT_SUBJECT] = QStringLiteral("Year?A");
    o.folderMode = 1;
    const QString root = m_folder + QStringLiteral("/legacy");
    struct Case {
        const char* name;
        bool legacy;
        CTheDocument* details;
        QString folder;
        const char* file;
    } cases[] = {
        {"plain naming", false, nullptr, root + QStringLiteral("/Class/"), "XPlain@{index}Y.jpg"},
        {"legacy, the images' own job file", true, nullptr, root + QStringLiteral("/Year_A/"), "Pic_1.jpg"},
        {"legacy, another job", true, &other, root + QStringLiteral("/Year_A/"), "Pic_1.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImagesExportDlg dialog{DocumentPtr(&doc)};
        dialog.PathEdit()->setText(root);
        ExportNameTable table;
        ASSERT_EQ(dialog.BuildExportNames(&doc, CObjectIDList{linked[0]}, table, c.legacy, c.details), 1);
        ASSERT_EQ(table.size(), 1u);
        EXPECT_EQ(table.begin()->first.toStdString(), c.folder.toStdString());
        ASSERT_EQ(table.begin()->second.size(), 1u);
        EXPECT_EQ(table.begin()->second.begin()->first.toStdString(), c.file);
        // The entry keeps the job the image comes from, even when the details are looked up in
        // another one. The export would otherwise seek the image in the wrong document.
        EXPECT_EQ(table.begin()->second.begin()->second.at(0).document, &doc);
    }
    other.CloseDocument();
}

// Both the home folder and the file template are named with two dots, which as a path would lead
// out of the export folder. The extension, prefix and suffix are emptied so that nothing else is
// left to turn the file name into an ordinary one.
TEST_F(ImageCommands, ExportNamesOfDotsStayInsideTheExportFolder)
{
    CTheDocument doc(kJobFile);
    const QList<CObjectID> linked = NewJob(doc, 1, true);
    const CObjectID up = doc.CreateFolder(CObjectID(), QStringLiteral(".."), CDetailsValues(), QString());
    const CObjectID subject = doc.CreateSubject(up, QStringLiteral("S"), CDetailsValues(), QString());
    doc.MatchImageToSubject(1, subject);
    CImagesExportOptions& o = CImagesExportOptions::Get();
    o.fileExtension.clear();
    o.originalFileName[OT_SUBJECT] = 2;
    o.fileNameTemplate[OT_SUBJECT] = QStringLiteral("..");
    o.fileNamePrefix[OT_SUBJECT].clear();
    o.fileNameSuffix[OT_SUBJECT].clear();
    o.folderMode = 1;
    CImagesExportDlg dialog{DocumentPtr(&doc)};
    const QString root = m_folder + QStringLiteral("/dots");
    dialog.PathEdit()->setText(root);
    ExportNameTable table;
    ASSERT_GE(dialog.BuildExportNames(&doc, CObjectIDList{linked[0]}, table), 1);
    for (const auto& folder : table) {
        // cleanPath resolves any dot segments before the comparison, so a path that climbs out is
        // caught. The slash added to the root keeps a neighbouring folder whose name merely begins
        // with the same letters from passing.
        EXPECT_TRUE(QDir::cleanPath(folder.first).startsWith(QDir::cleanPath(root) + QLatin1Char('/')))
            << folder.first.toStdString();
        // The index place is taken out first, since it would hide a name that consists of dots
        // only.
        for (const auto& name : folder.second)
            EXPECT_NE(QString(name.first).remove(QStringLiteral("@{index}")), QStringLiteral("..")) << "a name of dots is no file name";
    }
}

// Stands in for the images view: answers the export dialog's questions.
class ImagesViewAnswers : public EventSink {
public:
    CObjectIDList selection;
    CObjectIDList filtered;
    CObjectID viewSet;
    // Counts each recognised question, answered or not, so a test can tell whether the dialog
    // consulted the view at all.
    int asked = 0;
    void OnEvent(EventSource*, Event* event) override
    {
        if (auto* request = dynamic_cast<ImageSelectionRequestEvent*>(event)) {
            ++asked;
            // The first argument says how much is selected: 0 for nothing, 1 for one image and 2
            // for several. A single image goes in the second argument and several in the third,
            // with the other left empty. Two selected images thus give 2, an empty identity and
            // the list.
            request->Answer(selection.size() == 1 ? 1 : selection.isEmpty() ? 0 : 2,
                            selection.size() == 1 ? selection[0] : CObjectID(), selection.size() > 1 ? selection : CObjectIDList());
        } else if (auto* set = dynamic_cast<ImageSetRequestEvent*>(event)) {
            ++asked;
            // Only kind 0 is answered with the filtered images. Other kinds are counted but left
            // without an answer.
            if (set->GetKind() == 0)
                set->Answer(filtered);
        } else if (auto* view = dynamic_cast<ImageViewRequestEvent*>(event)) {
            ++asked;
            view->Answer(viewSet);
        }
    }
};

// The selected and filtered lists hold image numbers from 1. In the last case image 1 is selected
// but the filtered choice is on, so images 2 and 3 are exported and the selection has no effect.
TEST_F(ImageCommands, ExportAsksTheImagesViewForItsSelectionAndFilteredSet)
{
    struct Case {
        const char* name;
        bool doSelected, doFiltered;
        QList<int> selected, filtered;
        QStringList files;
    } cases[] = {
        {"two selected", true, false, {3, 1}, {}, {"img_0001.jpg", "img_0003.jpg"}},
        {"one selected", true, false, {2}, {}, {"img_0002.jpg"}},
        {"filtered", false, true, {1}, {2, 3}, {"img_0002.jpg", "img_0003.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTheDocument doc(kJobFile);
        const QList<CObjectID> images = NewJob(doc, 3, true);
        ImagesViewAnswers view;
        for (int n : c.selected)
            view.selection << images[n - 1];
        for (int n : c.filtered)
            view.filtered << images[n - 1];
        // Must come before the dialog is built, because its constructor already asks the three
        // questions counted below: selection, filtered set and view.
        doc.Advise(&view);
        CImagesExportOptions& o = CImagesExportOptions::Get();
        o.copyOriginals = true;
        o.doSelected = c.doSelected;
        o.doFiltered = c.doFiltered;
        // The sizes of the two lists give each case its own folder: 20, 10 and 12.
        const QString target = m_folder + QStringLiteral("/asked-%1").arg(c.selected.size() * 10 + c.filtered.size());
        CImagesExportDlg dialog{DocumentPtr(&doc)};
        EXPECT_EQ(view.asked, 3);
        EXPECT_TRUE(dialog.SelectedButton()->isEnabled());
        EXPECT_EQ(dialog.SelectedButton()->isChecked(), c.doSelected);
        EXPECT_EQ(dialog.FilteredButton()->isChecked(), c.doFiltered);
        dialog.PathEdit()->setText(target);
        dialog.OnStart();
        EXPECT_EQ(QDir(target).entryList(QDir::Files, QDir::Name), c.files);
        // The view is declared after the document and so is destroyed first. Without this call the
        // document would still hold a pointer to it.
        doc.Unadvise(&view);
    }
}

// The options of a run that renders each image (no copies) as one PNG named after the template
// in the export folder, without mask, background, transparency, sharpening or tone curve.
void RenderEachAsPng(bool useDrafts, int bits, const QString& name)
{
    // Writes to the shared options, so it has to be called before the dialog that reads them is
    // built. Only the naming of folder images is set, so callers match their image to a folder to
    // get the given name. The extension is added by the export.
    CImagesExportOptions& o = CImagesExportOptions::Get();
    o.copyOriginals = false;
    o.useDrafts = useDrafts;
    o.withMask = o.withBackground = false;
    o.useTransparency = false;
    o.fileExtension = QStringLiteral("png");
    o.fileType = zorImage::FormatPng;
    o.bits = bits;
    o.sameSize = true;
    o.sharpen.on = false;
    o.lutName.clear();
    o.folderMode = 0;
    o.originalFileName[OT_FOLDER] = 2;
    o.fileNamePrefix[OT_FOLDER].clear();
    o.fileNameSuffix[OT_FOLDER].clear();
    o.fileNameTemplate[OT_FOLDER] = name;
}

// A picture red on its left half and blue on its right.
QImage HalvesPicture()
{
    QImage picture(40, 20, QImage::Format_RGB32);
    // The whole picture is filled blue and the left 20 of its 40 columns are painted red, so a
    // sideways shift shows in the colours on either side.
    picture.fill(Qt::blue);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 20, 20, Qt::red);
    return picture;
}

TEST_F(ImageCommands, ExportDrawsEachImageWithItsCropInTheViewsSet)
{
    // The image's own crop moves it right by half the frame, so the left half is empty and white
    // and the right half shows its red part. In the view's set a second shift of one half is
    // added: together they make a full width, the picture leaves the frame and both sample points
    // are white.
    struct Case {
        const char* name;
        bool useDrafts;
        bool inViewSet;
        // Colours at a quarter and at three quarters of the width.
        QColor left, right;
    } cases[] = {
        {"own crop, full-size file", false, false, Qt::white, Qt::red},
        {"own crop, internal image", true, false, Qt::white, Qt::red},
        {"the view's set adds its crop", false, true, Qt::white, Qt::white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTheDocument doc(kJobFile);
        ASSERT_TRUE(doc.NewDocument(m_folder + QStringLiteral("/Crops.qwf"), 0, JobAttributes(), false));
        const QString file = m_pictures + QStringLiteral("/halves.png");
        ASSERT_TRUE(HalvesPicture().save(file, "PNG"));
        const CObjectID image = ImportImageFile(doc, file, true);
        // Shifted right by half its width: its left half fills the frame's right half.
        doc.SetImageCrop(image, CropScale(0.5, 0, 1));
        ImagesViewAnswers view;
        if (c.inViewSet) {
            view.viewSet = doc.AddImageViewSet(QStringLiteral("Shift"));
            doc.SetImageView(image, view.viewSet, CropScale(0.5, 0, 1));
        }
        doc.Advise(&view);
        RenderEachAsPng(c.useDrafts, 24, QStringLiteral("Crop"));
        doc.MatchImageToFolder(1, doc.CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QString()));
        const QString target = m_folder + QStringLiteral("/crops-%1%2").arg(int(c.useDrafts)).arg(int(c.inViewSet));
        CImagesExportDlg dialog{DocumentPtr(&doc)};
        dialog.PathEdit()->setText(target);
        dialog.MaskBox()->setChecked(false);
        dialog.BackgroundBox()->setChecked(false);
        dialog.OnStart();
        // Done before the assertions, because a fatal one returns from the test at once and would
        // leave the document pointing to a view that no longer exists.
        doc.Unadvise(&view);
        const QImage written(target + QStringLiteral("/Crop.png"));
        ASSERT_FALSE(written.isNull());
        const int y = written.height() / 2;
        // Allows a difference of less than 40 in each channel. White, red and blue differ from one
        // another by 255 in two channels, so the tolerance cannot mistake one for another.
        auto near = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
        };
        EXPECT_TRUE(near(written.pixelColor(written.width() / 4, y), c.left)) << written.pixelColor(written.width() / 4, y).name().toStdString();
        EXPECT_TRUE(near(written.pixelColor(written.width() * 3 / 4, y), c.right))
            << written.pixelColor(written.width() * 3 / 4, y).name().toStdString();
    }
}

TEST_F(ImageCommands, ExportWithoutMaskBackgroundOrTransparencyKeepsThePicturesAlpha)
{
    CTheDocument doc(kJobFile);
    ASSERT_TRUE(doc.NewDocument(m_folder + QStringLiteral("/Alpha.qwf"), 0, JobAttributes(), false));
    // A cut-out: opaque red in the middle, clear around it.
    QImage knockout(40, 20, QImage::Format_ARGB32);
    knockout.fill(Qt::transparent);
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // picture is saved. The red area covers columns 10 to 29 and rows 5 to 14: the sample at (20,
    // 10) lies inside it and the one at (2, 2) outside.
    QPainter(&knockout).fillRect(10, 5, 20, 10, Qt::red);
    const QString file = m_pictures + QStringLiteral("/knockout.png");
    ASSERT_TRUE(knockout.save(file, "PNG"));
    const CObjectID image = ImportImageFile(doc, file, true);
    doc.MatchImageToFolder(1, doc.CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QString()));
    // Rendered at 32 bits, which leaves room for the alpha channel; the 24 bits used by other
    // tests would not.
    RenderEachAsPng(false, 32, QStringLiteral("Cut"));
    const QString target = m_folder + QStringLiteral("/alpha");
    CImagesExportDlg dialog{DocumentPtr(&doc)};
    dialog.PathEdit()->setText(target);
    dialog.OnStart();
    const QImage written(target + QStringLiteral("/Cut.png"));
    ASSERT_FALSE(written.isNull());
    EXPECT_TRUE(written.hasAlphaChannel());
    EXPECT_EQ(qAlpha(written.pixel(2, 2)), 0) << "the clear surround stays clear, not white";
    EXPECT_EQ(qAlpha(written.pixel(20, 10)), 255);
    EXPECT_EQ(doc.GetImageFile(image).isEmpty(), false);
}

// The images export's LUT list holds real tone curves: the one the options name is written into
// the pictures rendered from their files; with internal images the preview is written, and it
// takes no tone curve.
TEST_F(ImageCommands, ExportWritesTheNamedToneCurveOfTheOptionsList)
{
    ASSERT_TRUE(RegisterWithRegsvr(REGSVR_PATH, GRADIX_PATH));
    // The wanted colours follow from the source colour 200, 40, 90. The inverted curve turns each
    // channel into 255 minus its value, giving 55, 215 and 165, while the internal image must keep
    // the source colour.
    struct Case {
        const char* name;
        bool useDrafts;
        QRgb wanted;
    } cases[] = {{"full-size file", false, qRgb(55, 215, 165)}, {"internal image", true, qRgb(200, 40, 90)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTheDocument doc(kJobFile);
        ASSERT_TRUE(doc.NewDocument(m_folder + QStringLiteral("/Curve%1.qwf").arg(int(c.useDrafts)), 0, JobAttributes(), false));
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(qRgb(200, 40, 90));
        const QString file = m_pictures + QStringLiteral("/curve.png");
        ASSERT_TRUE(picture.save(file, "PNG"));
        ImportImageFile(doc, file, true);
        doc.MatchImageToFolder(1, doc.CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QString()));
        RenderEachAsPng(c.useDrafts, 24, QStringLiteral("Curve"));
        CImagesExportOptions& o = CImagesExportOptions::Get();
        CLUT negative;
        negative.id = QStringLiteral("neg");
        negative.name = QStringLiteral("Negative");
        // Has to come before the two calls below, which use the lut member it makes available.
        ASSERT_TRUE(negative.GetLUT());
        ASSERT_EQ(negative.lut->put_ChannelSet(csGreyscale), S_OK);
        ASSERT_EQ(negative.lut->Invert(), S_OK);
        o.luts.Clear();
        o.luts.Add(negative);
        // The options name a curve by its id, not by the display name set above. It must match an
        // entry of the list filled just before.
        o.lutName = QStringLiteral("neg");
        const QString target = m_folder + QStringLiteral("/curve%1").arg(int(c.useDrafts));
        CImagesExportDlg dialog{DocumentPtr(&doc)};
        dialog.PathEdit()->setText(target);
        dialog.MaskBox()->setChecked(false);
        dialog.BackgroundBox()->setChecked(false);
        dialog.OnStart();
        o.lutName.clear();
        o.luts.Clear();
        const QImage written(target + QStringLiteral("/Curve.png"));
        ASSERT_FALSE(written.isNull());
        const QRgb pixel = written.pixel(written.width() / 2, written.height() / 2);
        // A small tolerance is enough: the plain and the inverted colour are 75 or more apart in
        // each channel.
        EXPECT_NEAR(qRed(pixel), qRed(c.wanted), 6);
        EXPECT_NEAR(qGreen(pixel), qGreen(c.wanted), 6);
        EXPECT_NEAR(qBlue(pixel), qBlue(c.wanted), 6);
    }
}

// Removes one element of a closed job file, as a damaged job would lack it.
bool DestroyJobElementForExport(const QString& path, const QString& storage, const QString& element)
{
    ComPtr<IStorage> root, child;
    // Opened for exclusive use, so the job must be closed before this is called. If it is still
    // open, the call fails and the helper returns false.
    if (FAILED(StgOpenStorage(path, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.ReleaseAndGetAddressOf())))
        return false;
    if (FAILED(root->OpenStorage(storage, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, child.ReleaseAndGetAddressOf())))
        return false;
    // The child storage is committed before the root, since its changes reach the file through its
    // parent. The chain stops at the first failure, so a failed removal is not followed by a
    // commit.
    return SUCCEEDED(child->DestroyElement(element)) && SUCCEEDED(child->Commit(STGC_DEFAULT)) &&
           SUCCEEDED(root->Commit(STGC_DEFAULT));
}

// A background whose raster is gone is asked about with Abort, Retry and Ignore: Abort stops the
// run before the picture is written, Ignore writes it without the background.
TEST_F(ImageCommands, ExportAsksAboutABackgroundThatCannotBeRead)
{
    struct Case {
        const char* name;
        int answer;
        const char* result;
        bool written;
    } cases[] = {{"abort", IDABORT, "Stopped, 0 exported", false}, {"ignore", IDIGNORE, "Finished, 1 exported", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTheDocument doc(kJobFile);
        const QString path = m_folder + QStringLiteral("/Backdrop-%1.qwf").arg(QString::fromLatin1(c.name));
        ASSERT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
        ASSERT_TRUE(Picture(40, Qt::red).save(PicturePath(1), "JPG"));
        const CObjectID image = ImportImageFile(doc, PicturePath(1), true);
        const CObjectID lake =
            doc.ImportBackground(BitmapFromQImage(Picture(40, Qt::cyan)).Get(), QStringLiteral("Lake"), QStringLiteral("LAKE"));
        doc.SetImageBackgroundID(image, lake);
        doc.SetImageBackgroundOn(image, true);
        doc.MatchImageToFolder(1, doc.CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QString()));
        // The order is essential: the background is saved, the job closed so that the file can be
        // opened exclusively, the raster removed and the job opened again. The new opening means
        // the export has to read the raster from the damaged file.
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_TRUE(doc.CloseDocument());
        ASSERT_TRUE(DestroyJobElementForExport(path, QStringLiteral("@Backgrounds"), QStringLiteral("-LAKE")));
        ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
        RenderEachAsPng(false, 24, QStringLiteral("Backdrop"));
        QStringList boxes;
        ScopedMessageBoxResponder responder([&boxes, &c](const QString&, const QString& text, UINT) {
            boxes << text;
            return c.answer;
        });
        const QString target = m_folder + QStringLiteral("/backdrop-%1").arg(QString::fromLatin1(c.name));
        CImagesExportDlg dialog{DocumentPtr(&doc)};
        dialog.PathEdit()->setText(target);
        dialog.MaskBox()->setChecked(false);
        // The box overrides the option that RenderEachAsPng has just switched off. Without a
        // background to draw, the missing raster would not be noticed.
        dialog.BackgroundBox()->setChecked(true);
        dialog.OnStart();
        // Joining the texts also checks their number: a second question would add a separator and
        // more text.
        EXPECT_EQ(boxes.join(QLatin1Char('|')).toStdString(), "Cannot access background image file Lake");
        EXPECT_EQ(dialog.ResultLabel()->text().toStdString(), c.result);
        EXPECT_EQ(QFileInfo::exists(target + QStringLiteral("/Backdrop.png")), c.written);
        doc.CloseDocument();
    }
}

// A dialog built with a list of its own ignores the view and can only copy. The second image is
// given, so img_0002.jpg alone must arrive, although the whole job has two.
TEST_F(ImageCommands, ExportOfAGivenListCopiesOnlyAndKeepsItsControlsDisabled)
{
    CTheDocument doc(kJobFile);
    const QList<CObjectID> images = NewJob(doc, 2, true);
    ImagesViewAnswers view;
    doc.Advise(&view);
    const QString target = m_folder + QStringLiteral("/given");
    CImagesExportDlg dialog(DocumentPtr(&doc), CObjectIDList{images[1]});
    EXPECT_EQ(view.asked, 0) << "the given list is not the view's";
    // The controls are of different classes, so they are cast to QWidget to fit into one list. The
    // trace shows the control's id, which tells which of them failed.
    for (QWidget* w : {static_cast<QWidget*>(dialog.AllButton()), static_cast<QWidget*>(dialog.SelectedButton()),
                       static_cast<QWidget*>(dialog.CopyOriginalsBox()), static_cast<QWidget*>(dialog.UseInternalBox()),
                       static_cast<QWidget*>(dialog.WithLabel()), static_cast<QWidget*>(dialog.MaskBox()),
                       static_cast<QWidget*>(dialog.BackgroundBox()), static_cast<QWidget*>(dialog.SetupButton())}) {
        SCOPED_TRACE(w->property("controlId").toInt());
        EXPECT_FALSE(w->isEnabled());
    }
    EXPECT_TRUE(dialog.CopyOriginalsBox()->isChecked());
    dialog.PathEdit()->setText(target);
    dialog.OnStart();
    EXPECT_TRUE(dialog.AllCopied());
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList{QStringLiteral("img_0002.jpg")});
    doc.Unadvise(&view);
}

// Clicks the button and gives the title of the setup dialog it opened, closed with Cancel.
QString SetupShownBy(QPushButton* button)
{
    QString shown;
    // The click does not return while the modal dialog is open, so its closing has to be queued
    // beforehand. The timer fires in the dialog's own event loop, notes the title and rejects it.
    // If no such dialog is found, the title stays empty and the caller's comparison fails.
    QTimer::singleShot(0, [&shown] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* setup = qobject_cast<QDialog*>(w); setup && setup->isVisible() && setup->objectName() == QLatin1String("CImagesExportSetupDlg")) {
                shown = setup->windowTitle();
                setup->reject();
            }
        }
    });
    button->click();
    return shown;
}

TEST_F(ImageCommands, ExportOffersSetupUnlessCopyingAndTheWithLabelFollowsCopying)
{
    CTheDocument doc(kJobFile);
    NewJob(doc, 1, true);
    CImagesExportOptions::Get().copyOriginals = false;
    CImagesExportDlg dialog{DocumentPtr(&doc)};
    ASSERT_NE(dialog.SetupButton(), nullptr);
    EXPECT_EQ(dialog.SetupButton()->text(), QStringLiteral("Set&up..."));
    EXPECT_TRUE(dialog.SetupButton()->isEnabled());
    EXPECT_TRUE(dialog.WithLabel()->isEnabled());
    // Toggles the same dialog both ways, so the test shows that the controls follow the box while
    // the dialog is open and not only the option it started with.
    dialog.CopyOriginalsBox()->setChecked(true);
    EXPECT_FALSE(dialog.WithLabel()->isEnabled());
    EXPECT_FALSE(dialog.SetupButton()->isEnabled()) << "copied originals take no setup";
    dialog.CopyOriginalsBox()->setChecked(false);
    // Set-up opens the setup dialog on the options.
    EXPECT_EQ(SetupShownBy(dialog.SetupButton()), QStringLiteral("Images Export Setup"));
}

// A profile section as it was before the test: the values the test saves go when it ends, so
// that later tests of the process read the section they would have read.
class ProfileSectionKept {
public:
    // The copy is kept beside the section under a name that begins with "Kept ". It is made only
    // if the section existed, and m_existed remembers that for the destructor.
    explicit ProfileSectionKept(const QString& section)
        : m_path(ProfileRootKey() + QLatin1Char('\\') + section), m_backup(ProfileRootKey() + QStringLiteral("\\Kept ") + section)
    {
        HKEY key = nullptr;
        m_existed = RegOpenKeyEx(HKEY_CURRENT_USER, m_path, &key) == ERROR_SUCCESS;
        if (key)
            RegCloseKey(key);
        if (m_existed && RegCreateKeyEx(HKEY_CURRENT_USER, m_backup, &key) == ERROR_SUCCESS) {
            EXPECT_EQ(RegCopyTree(HKEY_CURRENT_USER, m_path, key), ERROR_SUCCESS);
            RegCloseKey(key);
        }
    }
    ~ProfileSectionKept()
    {
        // The section is deleted before the copy is put back, because copying alone would leave
        // values that the test added. If there was no section before the test, the deletion is the
        // whole clean-up.
        RegDeleteTree(HKEY_CURRENT_USER, m_path);
        HKEY key = nullptr;
        if (m_existed && RegCreateKeyEx(HKEY_CURRENT_USER, m_path, &key) == ERROR_SUCCESS) {
            EXPECT_EQ(RegCopyTree(HKEY_CURRENT_USER, m_backup, key), ERROR_SUCCESS);
            RegCloseKey(key);
            RegDeleteTree(HKEY_CURRENT_USER, m_backup);
        }
    }

private:
    QString m_path;
    QString m_backup;
    bool m_existed = false;
};

// The folder form keeps its choices in the options when it closes: the program saves them at exit
// and the next start reads them back into the dialog. Closing it leaves the selected and filtered
// choices of the other form off, and its Set-up opens the legacy templates with legacy images on.
TEST_F(ImageCommands, FolderExportChoicesLastAcrossARestart)
{
    // Declared first, so it is destroyed last: the section is put back only after the dialogs and
    // the document are gone.
    const ProfileSectionKept kept(QStringLiteral("Image Export"));
    CTheDocument doc(kJobFile);
    NewJob(doc, 1, true);
    const QString target = m_folder + QStringLiteral("/folders");
    {
        // Sets a known start from which each click below flips one choice. The selected and
        // filtered choices are on, so that the zeros stored for them later show that closing the
        // folder form switched them off.
        CImagesExportOptions& o = CImagesExportOptions::Get();
        o.doSelected = true;
        o.doFiltered = true;
        o.folderFilter = 0;
        o.folderPoses.clear();
        o.legacyImages = false;
        o.legacyImagesOneOnly = false;
        o.useDrafts = false;
        o.withMask = true;
        o.withBackground = true;
    }
    {
        CImagesExportDlg dialog(DocumentPtr(&doc), ImagesExportMode::Folders);
        dialog.PathEdit()->setText(target);
        // The filter starts at 0, and the primary and poses boxes together bring it to the stored
        // value 3. The poses text has an empty middle entry, which must survive exactly as typed.
        dialog.PrimaryBox()->click();
        dialog.PosesBox()->click();
        dialog.PosesEdit()->setText(QStringLiteral("A;;C"));
        dialog.LegacyBox()->click();
        dialog.OnePerYearBox()->click();
        dialog.UseInternalBox()->click();
        dialog.MaskBox()->click();
        EXPECT_EQ(SetupShownBy(dialog.SetupButton()), QStringLiteral("Legacy Images Export Setup"));
        dialog.ExitButton()->click();
    }
    // Exit, then the next start.
    CImagesExportOptions::Get().Save();
    // The values follow from the start and the clicks: useDrafts goes from off to 1 and withMask
    // from on to 0, while withBackground is not clicked and stays 1.
    const struct {
        const char* entry;
        int value;
    } stored[] = {{"FolderFilter", 3}, {"LegacyImages", 1}, {"LegacyImagesOneOnly", 1}, {"DoSelected", 0},
                  {"DoFiltered", 0},   {"UseDrafts", 1},    {"WithMask", 0},           {"WithBackground", 1}};
    // The default of -1 matches no expected value, so an entry that was not written fails the
    // check even where 0 is wanted.
    for (const auto& s : stored)
        EXPECT_EQ(int(GetProfileInt(QStringLiteral("Image Export"), QString::fromLatin1(s.entry), -1)), s.value) << s.entry;
    EXPECT_EQ(GetProfileString(QStringLiteral("Image Export"), QStringLiteral("FolderPoses")), QStringLiteral("A;;C"));
    // The options in memory are replaced by new ones first. What the next dialog shows can then
    // only have come from the profile through Load.
    CImagesExportOptions::Get() = CImagesExportOptions();
    CImagesExportOptions::Get().Load();
    CImagesExportDlg restarted(DocumentPtr(&doc), ImagesExportMode::Folders);
    EXPECT_EQ(restarted.PathEdit()->text(), target);
    EXPECT_FALSE(restarted.AllImagesBox()->isChecked());
    EXPECT_TRUE(restarted.PrimaryBox()->isChecked());
    EXPECT_TRUE(restarted.PosesBox()->isChecked());
    EXPECT_EQ(restarted.PosesEdit()->text(), QStringLiteral("A;;C"));
    EXPECT_TRUE(restarted.PosesEdit()->isEnabled());
    EXPECT_TRUE(restarted.LegacyBox()->isChecked());
    EXPECT_TRUE(restarted.OnePerYearBox()->isChecked());
    EXPECT_TRUE(restarted.OnePerYearBox()->isEnabled());
    EXPECT_TRUE(restarted.UseInternalBox()->isChecked());
    EXPECT_FALSE(restarted.MaskBox()->isChecked());
    EXPECT_TRUE(restarted.BackgroundBox()->isChecked());
    EXPECT_FALSE(restarted.StartButton()->isEnabled()) << "the checked folders are not kept";
    // The other form opens on all images: its selected and filtered choices were left off.
    CImagesExportDlg images{DocumentPtr(&doc)};
    EXPECT_TRUE(images.AllButton()->isChecked());
}

} // namespace
