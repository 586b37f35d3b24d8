// The retouch page over a real job file: the group without order, the refresh rules, completing
// and the command's state.
#include "views/orders/retouchpage.h"

#include "document/imageimport.h"
#include "document/thedocument.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"
#include "tests/document/jobfiletestutil.h"
#include "views/controls/gridctrl.h"
#include "views/orders/orderscommandids.h"
#include "views/orders/ordersoptions.h"

#include "document/fieldtexts.h"
#include "document/imagebitmaps.h"
#include "platform/com/variant.h"
#include "platform/registry/profile.h"
#include "platform/widgets/dialogunits.h"
#include "views/imagedialogs/editimage.h"
#include "document/colormanagement.h"
#include "platform/gdi/gdi.h"
#include "tests/support/iccprofiles.h"
#include "tests/views/monitorprofile.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kJobFile = 2;

// Puts the process-wide colour settings and display profile back to their defaults. The colour
// transform test below turns both on and leaves them on, so later tests rely on this reset.
const testenv::GlobalReset colourReset([] {
    ColorManagement() = ColorManagementSettings();
    SetDisplayProfile(QString());
});

// Fixture with an open job file, a page attached to it and two subjects, Ann and Bo, in one
// folder. The page refers to doc by pointer, so doc is declared first and outlives it.
struct RetouchJob {
    CTheDocument doc{kJobFile};
    std::unique_ptr<CRetouchPage> page;
    QWidget parent;
    CObjectID room, ann, bo;

    // The page is created before NewDocument, so it learns of the job, the folder and the subjects
    // as an already attached page. The size of 600 by 400 is what the layout tests count on: half
    // is 200 and the last pixel row is 399.
    RetouchJob()
    {
        OrdersOptions::Unbind();
        const QString path = jobfiletest::PrepareJobFileFolder() + QStringLiteral("/retouch.qwf");
        // Each fixture uses the same file name, so a job left by an earlier test is removed before
        // a new one is made.
        QFile::remove(path);
        page = std::make_unique<CRetouchPage>(DocumentPtr(&doc));
        EXPECT_TRUE(page->CreatePage(&parent, 3));
        page->resize(600, 400);
        EXPECT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
        room = doc.CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QString());
        ann = doc.CreateSubject(room, QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("S1"));
        bo = doc.CreateSubject(room, QStringLiteral("Bo"), CDetailsValues(), QStringLiteral("S2"));
    }
    // The page goes first, while doc and parent still exist. The member parent is declared after
    // page and would be destroyed before it, and a QWidget deletes its children, so leaving a
    // child page to the unique_ptr would delete it twice.
    ~RetouchJob()
    {
        page.reset();
        doc.CloseDocument();
        OrdersOptions::Unbind();
    }
    // Gives each data row as column 1, a bar and column 2, for example "..|" followed by a
    // subject's name. Row 0 is the header and is left out, so a grid with nothing but its header
    // gives an empty list.
    QStringList Rows() const
    {
        QStringList rows;
        CGridCtrl* grid = page->Grid();
        for (int row = 1; row < grid->GetRowCount(); ++row)
            rows << grid->GetItemText(row, 1) + QLatin1Char('|') + grid->GetItemText(row, 2);
        return rows;
    }
};

} // namespace

TEST(RetouchPage, PendingSubjectsFormTheGroupWithoutOrder)
{
    RetouchJob job;
    *OrdersOptions::Get().ordersFilter = 0;
    EXPECT_TRUE(job.Rows().isEmpty());
    // Refresh isn't called after the two changes. The rows expected below have to appear because
    // the page follows the document by itself.
    job.doc.SetRetouchPending(CTypedObjectID(OT_SUBJECT, job.ann), true, 0);
    job.doc.SetRetouchPending(CTypedObjectID(OT_SUBJECT, job.bo), true, 0);
    const QString annName = job.doc.GetObjectDisplayName(CTypedObjectID(OT_SUBJECT, job.ann));
    const QString boName = job.doc.GetObjectDisplayName(CTypedObjectID(OT_SUBJECT, job.bo));
    // Each record of the job file gets a row of its own, under the one group.
    EXPECT_EQ(job.Rows(), (QStringList{QStringLiteral("/%R+|"), QStringLiteral("..|") + annName,
                                       QStringLiteral("..|") + boName}));
    // The three rows are one group row and two subject rows, so the page's own data holds one
    // group with two ids.
    ASSERT_EQ(job.page->GetGroups().size(), 1u);
    EXPECT_EQ(job.page->GetGroups().begin()->second.ids.size(), 2u);

    // Another filter hides the retouches without order.
    *OrdersOptions::Get().ordersFilter = 2;
    // The filter is a plain value written through a pointer, which tells the page nothing, so
    // Refresh has to be called after each change of it.
    job.page->Refresh();
    EXPECT_TRUE(job.Rows().isEmpty());
    *OrdersOptions::Get().ordersFilter = 1;
    job.page->Refresh();
    EXPECT_EQ(job.Rows().size(), 3);
}

// Marking Bo rebuilds the list while Ann's row is selected. The check goes by row key and not by
// row number, since a new row may shift the others.
TEST(RetouchPage, ARefreshKeepsTheSelectionOfUnchangedRows)
{
    RetouchJob job;
    *OrdersOptions::Get().ordersFilter = 0;
    job.doc.SetRetouchPending(CTypedObjectID(OT_SUBJECT, job.ann), true, 0);
    // Row 1 is the group's row, so row 2 is Ann's, the sole subject pending at this point.
    job.page->Grid()->SelectRow(2, true);
    const QString selected = job.page->RowKey(2);
    job.doc.SetRetouchPending(CTypedObjectID(OT_SUBJECT, job.bo), true, 0);
    bool still = false;
    for (int row : job.page->Grid()->GetSelectedRows())
        still = still || job.page->RowKey(row) == selected;
    EXPECT_TRUE(still);
    QString order, id;
    // The key is cut at its first colon. The rest keeps its own colon, so "O1:R:7" gives "O1" and
    // "R:7".
    CRetouchPage::SplitRowKey(QStringLiteral("O1:R:7"), order, id);
    EXPECT_EQ(order, QStringLiteral("O1"));
    EXPECT_EQ(id, QStringLiteral("R:7"));
}

// Runs the command on the group's row alone and expects both subjects below it to be completed,
// which also takes the group out of the list.
TEST(RetouchPage, CompletingAnOrderRowCompletesItsRetouches)
{
    RetouchJob job;
    *OrdersOptions::Get().ordersFilter = 0;
    job.doc.SetRetouchPending(CTypedObjectID(OT_SUBJECT, job.ann), true, 0);
    job.doc.SetRetouchPending(CTypedObjectID(OT_SUBJECT, job.bo), true, 0);
    job.page->SetActive(true);
    QAction action;
    // The return value and the action's state say different things: true means the page answers
    // for the command, while the action is disabled because there is nothing to complete yet.
    EXPECT_TRUE(job.page->OnUpdateCommand(OrdersCmd::RetouchingCompleted, &action));
    EXPECT_FALSE(action.isEnabled()) << "nothing selected";
    // Row 1 is the group's row. Neither subject row is selected, so completing both has to come
    // from the group.
    job.page->Grid()->SelectRow(1, true);
    job.page->OnUpdateCommand(OrdersCmd::RetouchingCompleted, &action);
    EXPECT_TRUE(action.isEnabled());
    EXPECT_TRUE(job.page->OnCommand(OrdersCmd::RetouchingCompleted));
    EXPECT_FALSE(job.doc.IsRetouchPending(CTypedObjectID(OT_SUBJECT, job.ann)));
    EXPECT_FALSE(job.doc.IsRetouchPending(CTypedObjectID(OT_SUBJECT, job.bo)));
    EXPECT_TRUE(job.Rows().isEmpty());
    EXPECT_TRUE(job.page->Grid()->GetSelectedRows().empty());
    // An inactive page no longer answers for the command, so the call returns false whatever the
    // action's state is.
    job.page->SetActive(false);
    EXPECT_FALSE(job.page->OnUpdateCommand(OrdersCmd::RetouchingCompleted, &action));
}

TEST(RetouchPage, ClosingTheJobEmptiesTheList)
{
    RetouchJob job;
    *OrdersOptions::Get().ordersFilter = 0;
    job.doc.SetRetouchPending(CTypedObjectID(OT_SUBJECT, job.ann), true, 0);
    // One group row and Ann's row.
    EXPECT_EQ(job.Rows().size(), 2);
    // The fixture's destructor closes the document again, so CloseDocument has to accept a job
    // that is already closed.
    job.doc.CloseDocument();
    EXPECT_EQ(job.page->Grid()->GetRowCount(), 1) << "the header row stays";
    EXPECT_TRUE(job.page->GetGroups().empty());
}

// Follows a selection from the grid to the strip: the selected retouch fills the cells, the marked
// image starts out selected, and the strip's selection decides whether the image commands are
// enabled.
TEST(RetouchPage, TheStripShowsTheImagesOfTheSelectedRetouchesAndKeepsClicks)
{
    zorImage::RegisterEngineClasses();
    RetouchJob job;
    *OrdersOptions::Get().ordersFilter = 0;
    const QString pictures = testenv::NewFolder(QStringLiteral("pictures-retouch"));
    QList<CObjectID> images;
    for (int n = 1; n <= 2; ++n) {
        const QString path = pictures + QStringLiteral("/img_%1.jpg").arg(n);
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(n * 60, 200, 150));
        ASSERT_TRUE(picture.save(path, "JPG"));
        images << ImportImageFile(job.doc, path, true);
        // The match is made by the loop number and not by the id that ImportImageFile returned, so
        // 1 and 2 have to be the numbers of the images just imported. The count of 2 below checks
        // that.
        job.doc.MatchImageToSubject(n, job.ann);
    }
    ASSERT_EQ(job.doc.GetObjectImages(CTypedObjectID(OT_SUBJECT, job.ann)).size(), 2);
    job.doc.SetRetouchPending(CTypedObjectID(OT_SUBJECT, job.ann), true, 0);
    // Without an order using them, the subject's first image is marked.
    EXPECT_EQ(job.page->MarkedImages().size(), 1u);
    job.page->SetActive(true);
    job.page->Grid()->SelectRow(2, true);
    // Fills the strip from the grid's selected rows. It is called directly here, so the checks
    // below don't depend on a selection signal.
    job.page->OnRetouchSelChanged();
    COwnerCellCtl* strip = job.page->Strip();
    // Both of Ann's images get a cell, but just the marked one is selected.
    ASSERT_EQ(strip->GetCellCount(), 2);
    EXPECT_EQ(strip->GetSelectedCount(), 1);
    EXPECT_EQ(job.page->SelectedStripImages().size(), 1);

    // Editing and exporting both wait for an editing program, even with images selected.
    const QString editor = DocumentImageEditorOption();
    // The option is global to the process. Its value was saved above and is put back at the end of
    // the test.
    DocumentImageEditorOption() = QString();
    QAction action;
    for (UINT command : {OrdersCmd::EditImage, OrdersCmd::ExportImages}) {
        SCOPED_TRACE(command);
        job.page->OnUpdateCommand(command, &action);
        EXPECT_FALSE(action.isEnabled());
    }
    // Any program will do, because the test asks for the commands' state and doesn't run them.
    DocumentImageEditorOption() = QStringLiteral("/bin/true");
    for (UINT command : {OrdersCmd::EditImage, OrdersCmd::ExportImages}) {
        SCOPED_TRACE(command);
        job.page->OnUpdateCommand(command, &action);
        EXPECT_TRUE(action.isEnabled());
    }

    // A click off survives a refill of the strip.
    const int selected = strip->GetFirstSelected().index;
    // Clicking the one selected cell takes its selection away. The page has to remember this,
    // since a refill would otherwise select the marked image again.
    job.page->OnCellClick(strip, 0, selected);
    EXPECT_EQ(strip->GetSelectedCount(), 0);
    job.page->OnRetouchSelChanged();
    EXPECT_EQ(strip->GetCellCount(), 2);
    EXPECT_EQ(strip->GetSelectedCount(), 0);
    // The editor option is still set here, so the disabled state comes from the empty selection in
    // the strip.
    job.page->OnUpdateCommand(OrdersCmd::ExportImages, &action);
    EXPECT_FALSE(action.isEnabled()) << "nothing selected in the strip";
    DocumentImageEditorOption() = editor;
    job.page->SetActive(false);
}

namespace {

// A job file whose subject Ann has two matched images, stored as linked files.
struct RetouchImagesJob : RetouchJob {
    QString pictures;
    QList<CObjectID> images;

    // The base constructor has already opened the job and created the page. When this one ends,
    // Ann's row is selected and the strip holds her two images.
    RetouchImagesJob()
    {
        zorImage::RegisterEngineClasses();
        *OrdersOptions::Get().ordersFilter = 0;
        // A blank in the folder: the editor must get each path as one argument.
        pictures = testenv::NewFolder(QStringLiteral("retouch pictures"));
        for (int n = 1; n <= 2; ++n) {
            const QString path = pictures + QStringLiteral("/img_%1.jpg").arg(n);
            QImage picture(40, 30, QImage::Format_RGB32);
            // The images differ in green alone: the first is (40, 140, 200) and the second (40,
            // 200, 200). Red 40 and blue 200 are what the drawing test looks for.
            picture.fill(QColor(40, 80 + 60 * n, 200));
            EXPECT_TRUE(picture.save(path, "JPG"));
            images << ImportImageFile(doc, path, true);
            doc.MatchImageToSubject(n, ann);
        }
        doc.SetRetouchPending(CTypedObjectID(OT_SUBJECT, ann), true, 0);
        page->SetActive(true);
        // Row 2 exists only once Ann is pending, so the order is mark, select, then fill the
        // strip.
        page->Grid()->SelectRow(2, true);
        page->OnRetouchSelChanged();
    }
    // Finds the cell of an image by the first tab-separated field of the cell's value, which holds
    // the image's id as text. Gives -1 if no cell shows the image. The index can change when the
    // strip is refilled, so look it up again after that.
    int CellOf(const CObjectID& image) const
    {
        COwnerCellCtl* strip = page->Strip();
        for (int i = 0; i < strip->GetCellCount(); ++i)
            if (VariantToText(strip->GetCellValue(COwnerCellCtl::CellRef::Index(i))).section(QLatin1Char('\t'), 0, 0) ==
                image.Text())
                return i;
        return -1;
    }
    // The cell drawn on its own, as the strip draws it.
    QImage DrawCell(int index, const QSize& size = QSize(160, 150))
    {
        QImage picture(size, QImage::Format_RGB32);
        // Magenta isn't among the colours the tests expect, so a pixel that OnDrawCell leaves
        // unpainted shows up as a wrong colour.
        picture.fill(Qt::magenta);
        QPainter dc(&picture);
        page->OnDrawCell(page->Strip(), dc, index, picture.rect(), picture.rect(), COwnerCellCtl::DrawNow);
        return picture;
    }
};

// Reads the centre pixel of the picture as the document delivers it. The test pictures have one
// colour throughout, so one pixel stands for the whole. A picture that can't be read gives an
// invalid QColor.
QColor DraftColour(CTheDocument& doc, const CObjectID& image)
{
    const QImage picture = BitmapToQImage(doc.GetImageObject(image, 0, ImageObjectUnprocessed).Get());
    return picture.isNull() ? QColor() : picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

} // namespace

// Draws single cells off screen and samples pixels at places worked out from dialog units, so the
// positions follow the font's base units instead of fixed pixel counts.
TEST(RetouchPage, TheStripDrawsThePictureTheMatchTriangleAndThePoseBadge)
{
    RetouchImagesJob job;
    ASSERT_EQ(job.page->Strip()->GetCellCount(), 2);
    const DialogBaseUnits base = GetDialogBaseUnits();
    const int inset = DialogUnitsToPixelsX(4, base), insetY = DialogUnitsToPixelsY(4, base);
    const QImage cell = job.DrawCell(job.CellOf(job.images[0]));
    // The picture's area: the cell less an inset of 4 units on each side, and at the bottom also
    // less the caption band of 9.5 units and a gap of 2 units. The triangles are sampled two
    // pixels inside its corners.
    const QRect area(inset, insetY, 160 - 2 * inset,
                     150 - 2 * insetY - DialogUnitsToPixelsY(9.5, base) - DialogUnitsToPixelsY(2, base));
    // Two matched images and neither primary: the light red triangle in the lower right corner.
    EXPECT_EQ(cell.pixelColor(area.right() - 2, area.bottom() - 2), QColor(255, 96, 96));
    // The picture itself fills the middle.
    const QColor middle = cell.pixelColor(area.center());
    // The file was saved with blue 200 and red 40. The margin of 20 leaves room for the losses of
    // JPEG.
    EXPECT_LT(std::abs(middle.blue() - 200), 20);
    EXPECT_LT(std::abs(middle.red() - 40), 20);
    // No retouch record of the image in a job file: no blue triangle at the upper left.
    EXPECT_NE(cell.pixelColor(area.left() + 2, area.top() + 2), QColor(64, 64, 192));
    // The pixel at (1, 1) lies in the inset outside the picture area, so it shows the cell's
    // background. Either of two greys is accepted.
    const QColor background = cell.pixelColor(1, 1);
    EXPECT_TRUE(background == QColor(208, 208, 208) || background == QColor(144, 144, 144)) << qPrintable(background.name());

    // The area beyond the last cell is plain.
    const QImage beyond = job.DrawCell(-1);
    EXPECT_EQ(beyond.pixelColor(80, 75), QColor(224, 224, 224));

    // With a primary image the triangle is dark on it and light on the other.
    job.doc.SetMatchPrimary(job.doc.GetMatchTableKey(job.images[1]), true);
    // Image 1 is now the primary one, so its triangle is near black, while the other image's
    // changes from light red to light grey. The cells are drawn anew each time, without refilling
    // the strip.
    EXPECT_EQ(job.DrawCell(job.CellOf(job.images[1])).pixelColor(area.right() - 2, area.bottom() - 2), QColor(32, 32, 32));
    EXPECT_EQ(job.DrawCell(job.CellOf(job.images[0])).pixelColor(area.right() - 2, area.bottom() - 2),
              QColor(196, 196, 196));

    // A pose puts a white badge at the caption's left.
    job.doc.SetImagePose(job.images[0], QStringLiteral("A"));
    const QImage posed = job.DrawCell(job.CellOf(job.images[0]));
    const int band = DialogUnitsToPixelsY(9.5, base);
    // The caption band ends at the lower inset, so its top is the cell height of 150 less the
    // inset and the band's own height. The badge is sampled halfway down the band, just past 3
    // units from its left edge.
    const int bandTop = 150 - insetY - band;
    EXPECT_EQ(posed.pixelColor(inset + DialogUnitsToPixelsX(3, base) + 1, bandTop + band / 2), QColor(Qt::white));

    // Without a job nothing but the background is drawn.
    job.doc.CloseDocument();
    const QImage closed = job.DrawCell(0);
    // Compares the centre with the corner instead of a fixed grey, so the check holds whichever
    // background the cell gets.
    EXPECT_EQ(closed.pixelColor(80, 75), closed.pixelColor(1, 1));
}

// The picture is drawn through the display's colour transform: with a monitor profile it comes
// out as LittleCMS turns the plain picture's colour into that profile.
TEST(RetouchPage, TheStripsPictureTakesTheDisplaysColourTransform)
{
    RetouchImagesJob job;
    const int cell = job.CellOf(job.images[0]);
    // Sampled before colour management is switched on, so this is the picture's colour without the
    // monitor's profile. The second drawing reads the same pixel.
    const QColor plain = job.DrawCell(cell).pixelColor(80, 55);
    const MonitorProfile monitor(QStringLiteral("retouch-monitor"));
    ASSERT_TRUE(monitor.written);
    ColorManagement().enabled = true;
    SetDisplayProfile(monitor.path);
    const QColor managed = job.DrawCell(cell).pixelColor(80, 55);

    // The expected colour is computed from the pixel as drawn, not from the colour the file was
    // made with, so JPEG losses are the same on both sides of the comparison.
    const QColor to = monitor.FromSrgb(plain);
    ASSERT_TRUE(to.isValid());
    // Without this check a profile that changes nothing would also pass the comparisons within 4
    // levels below.
    EXPECT_GT(ChannelDistance(managed, plain), 12) << "the monitor's profile changes the picture";
    // The job's own sRGB space and the engine's lookup tables round a little differently.
    EXPECT_LE(std::abs(managed.red() - to.red()), 4) << qPrintable(managed.name());
    EXPECT_LE(std::abs(managed.green() - to.green()), 4) << qPrintable(managed.name());
    EXPECT_LE(std::abs(managed.blue() - to.blue()), 4) << qPrintable(managed.name());
}

TEST(RetouchPage, AnObjectsImagesWithPosesComeFirstInTheStrip)
{
    RetouchImagesJob job;
    job.doc.SetImagePose(job.images[1], QStringLiteral("B"));
    // The pose was set after the fixture filled the strip, so the cells are filled again to take
    // the new order.
    job.page->OnRetouchSelChanged();
    EXPECT_EQ(job.CellOf(job.images[1]), 0) << "the image with a pose first";
    EXPECT_EQ(job.CellOf(job.images[0]), 1);
    // CompareImages takes the ids as text and is true if the first image belongs before the
    // second. An image with a pose goes before one without, and the swapped call has to be false.
    EXPECT_TRUE(job.page->CompareImages(job.images[1].Text(), job.images[0].Text(), QString()));
    EXPECT_FALSE(job.page->CompareImages(job.images[0].Text(), job.images[1].Text(), QString()));
    // Now both images have a pose and "A" goes before "B", which reverses the order. The
    // comparison is called directly, so the strip needs no refill.
    job.doc.SetImagePose(job.images[0], QStringLiteral("A"));
    EXPECT_TRUE(job.page->CompareImages(job.images[0].Text(), job.images[1].Text(), QString()))
        << "the smaller pose set first";
}

// Runs a real shell script as the editor, once through the command and once through a double click
// on the cell. The wait dialog blocks the call, so a timer set up beforehand presses its button.
TEST(RetouchPage, EditImageStartsTheEditorWithItsArgumentsAndReadsThePictureBackWhenItChanged)
{
    RetouchImagesJob job;
    // The stub records its arguments, one a line, and saves an edited picture over the first.
    const QString tools = testenv::NewFolder(QStringLiteral("edit tools"));
    // The folder and the script's name contain blanks too, so the option has to be taken as one
    // path and not split at them.
    const QString stub = tools + QStringLiteral("/my editor.sh");
    const QString record = tools + QStringLiteral("/arguments.txt");
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(tools + QStringLiteral("/edited.jpg"), "JPG"));
    const struct {
        const char* name;
        bool edits;
        bool doubleClick;
    } cases[] = {{"an editor that saves", true, false}, {"an editor that leaves the file, by a double click", false, true}};
    // The maker and the editor option are globals. Both are saved here and restored after the
    // loop.
    const ImageEditHandoffMaker maker = DocumentImageEditHandoffMaker();
    const QString editor = DocumentImageEditorOption();
    DocumentImageEditHandoffMaker() = [] { return std::make_unique<CEditImage>(); };
    DocumentImageEditorOption() = stub;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The record's existence is the sign that the script has finished, so the one from the
        // previous case has to go first.
        QFile::remove(record);
        QFile script(stub);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The script finds its folder through $0 and collects the arguments in a temporary file,
        // one a line.
        script.write("#!/bin/sh\nhere=$(dirname \"$0\")\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$here/arguments.part\"; done\n");
        // The copy is dated five seconds ahead, so the picture's file time differs from the old
        // one even if the file was written within the same second.
        if (c.edits)
            script.write("cp \"$here/edited.jpg\" \"$1\"\ntouch -d \"@$(( $(date +%s) + 5 ))\" \"$1\"\n");
        // The record gets its final name as the last step, so once it exists the arguments are
        // complete and the edited picture is already saved.
        script.write("mv \"$here/arguments.part\" \"$here/arguments.txt\"\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

        // Whatever was selected before is cleared, so the editor gets exactly one image and the
        // record has to hold exactly one path.
        COwnerCellCtl* strip = job.page->Strip();
        for (int i = 0; i < strip->GetCellCount(); ++i)
            strip->SetSelected(COwnerCellCtl::CellRef::Index(i), false);
        const int cell = job.CellOf(job.images[0]);
        strip->SetSelected(COwnerCellCtl::CellRef::Index(cell), true);
        // In the first case this is the imported colour. In the second the picture is already red
        // from the first, and it has to stay that way.
        const QColor before = DraftColour(job.doc, job.images[0]);
        // The user presses Continue once the editor has finished.
        bool waited = false;
        QElapsedTimer clock;
        clock.start();
        QTimer poll;
        // Runs inside the event loop of the wait dialog. Each tick looks for a visible, running
        // CWaitDlg and does nothing until there is one.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* wait = qobject_cast<CWaitDlg*>(w);
                if (!wait || !wait->isVisible() || !wait->IsRunning())
                    continue;
                // Waits for the script's record, but for 20 seconds at most. After that Continue
                // is pressed anyway, so a script that never ran makes the test fail instead of
                // hang.
                if (!QFileInfo::exists(record) && clock.elapsed() < 20000)
                    return;
                waited = true;
                poll.stop();
                wait->ContinueButton()->click();
            }
        });
        // Started before the command, because the command doesn't return until the dialog has been
        // answered.
        poll.start(10);
        if (c.doubleClick)
            job.page->OnCellActivate(strip, cell);
        else
            ASSERT_TRUE(job.page->OnCommand(OrdersCmd::EditImage));
        EXPECT_TRUE(waited);
        QFile arguments(record);
        ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
        // The record ends with a line break, and SkipEmptyParts drops the empty piece after it. A
        // path split at its blank would give two entries here.
        EXPECT_EQ(QString::fromUtf8(arguments.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                  QStringList{job.doc.GetImageFullPath(job.images[0], 0)});
        const QColor after = DraftColour(job.doc, job.images[0]);
        if (c.edits)
            EXPECT_TRUE(after.red() > 200 && after.green() < 60 && after.blue() < 60) << qPrintable(after.name());
        else
            EXPECT_EQ(after, before);
    }
    DocumentImageEditHandoffMaker() = maker;
    DocumentImageEditorOption() = editor;
}

// Takes one layout through its default, a series of drags and the toggling of the strip, then
// checks that a new page reads the same layout back from the profile. Each step starts from the
// state the previous one left.
TEST(RetouchPaneLayout, DefaultsDragsAndTogglesAndTheLayoutIsKept)
{
    RetouchJob job;
    job.page->SetActive(true);
    CRetouchPaneLayout& layout = job.page->PaneLayout();
    const int minimum = CRetouchPaneLayout::MinimumHeight();
    EXPECT_EQ(layout.PaneHeight(1), minimum);
    EXPECT_EQ(layout.PaneHeight(2), minimum);
    EXPECT_EQ(layout.Position(), 200) << "half the page for each pane";
    EXPECT_EQ(job.page->Grid()->geometry().bottom() < 200, true);
    EXPECT_GT(job.page->Strip()->geometry().top(), 200);
    // QRect::bottom is the last row inside the rectangle, so 399 means that the strip reaches the
    // end of the 400 pixel page.
    EXPECT_EQ(job.page->Strip()->geometry().bottom(), 399);

    // The cases run in order on the same layout. In those marked as moved a pane collapses, so the
    // bar doesn't stay where it was dropped and its position isn't compared.
    const struct {
        const char* name;
        int to;
        bool grid, strip;
        bool moved;
    } cases[] = {
        {"into the middle", 250, true, true, false},
        {"near the top: the grid collapses", minimum / 2, false, true, true},
        {"near the bottom: the strip collapses", 400 - minimum / 2, true, false, true},
        {"back to the middle", 150, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        layout.SetPosition(c.to);
        // SetPosition alone only places the bar. This event tells the page that the drag is over,
        // and then the panes are shown or collapsed.
        SplitterNotifyEvent dragged(CRetouchPaneLayout::TrackerMessage, 0, 0);
        QCoreApplication::sendEvent(job.page.get(), &dragged);
        EXPECT_EQ(layout.PaneVisible(1), c.grid);
        EXPECT_EQ(layout.PaneVisible(2), c.strip);
        // The page itself is never shown in this test, so isVisible would be false for both
        // controls. isVisibleTo asks whether they would appear if the page did.
        EXPECT_EQ(job.page->Grid()->isVisibleTo(job.page.get()), c.grid);
        EXPECT_EQ(job.page->Strip()->isVisibleTo(job.page.get()), c.strip);
        if (!c.moved) {
            EXPECT_NEAR(layout.Position(), c.to, 1);
        }
    }
    // A double click on the bar hides the strip, a second one shows it again.
    SplitterNotifyEvent toggle(CRetouchPaneLayout::TrackerMessage, 1, 1 << 16);
    QCoreApplication::sendEvent(job.page.get(), &toggle);
    EXPECT_FALSE(layout.PaneVisible(2));
    // With the strip hidden the bar sits at the page's lower edge. The split of 150 from the last
    // drag is remembered and comes back with the second toggle.
    EXPECT_EQ(layout.Position(), 400);
    QCoreApplication::sendEvent(job.page.get(), &toggle);
    EXPECT_TRUE(layout.PaneVisible(2));
    EXPECT_NEAR(layout.Position(), 150, 1);
    // The lower pane's number is ignored.
    SplitterNotifyEvent lower(CRetouchPaneLayout::TrackerMessage, 1, 2);
    QCoreApplication::sendEvent(job.page.get(), &lower);
    EXPECT_TRUE(layout.PaneVisible(2));

    // The page's layout outlives it in the profile and comes back with the next page.
    const int upper = layout.PaneHeight(1);
    // The layout belongs to the page, and the reference to it is dead after this line, so the
    // height was copied first. Destroying the page is what writes the layout to the profile.
    job.page.reset();
    const QString section = QStringLiteral("Orders Frame\\Retouch");
    EXPECT_EQ(GetProfileInt(section, QStringLiteral("Pane1Height"), 0), unsigned(upper));
    EXPECT_EQ(GetProfileInt(section, QStringLiteral("Pane2Visible"), 0), 1u);
    CRetouchPage again{DocumentPtr(&job.doc)};
    ASSERT_TRUE(again.CreatePage(&job.parent, 3));
    EXPECT_EQ(again.PaneLayout().PaneHeight(1), upper);
}

// The stored heights share the page as MulDiv scales them, rounded: 200 of 300 on 400 pixels is
// 266.7, so the bar goes to 267.
TEST(RetouchPaneLayout, AStoredSplitIsScaledToThePageRounded)
{
    OrdersOptions::Unbind();
    const QString section = QStringLiteral("Orders Frame\\Retouch");
    WriteProfileInt(section, QStringLiteral("Pane1Height"), 200);
    WriteProfileInt(section, QStringLiteral("Pane2Height"), 100);
    CTheDocument doc(kJobFile);
    QWidget parent;
    {
        // The inner block ends the page's life before the heights are written again below. A page
        // that is still alive would store its own heights when destroyed and overwrite them.
        CRetouchPage page{DocumentPtr(&doc)};
        ASSERT_TRUE(page.CreatePage(&parent, 3));
        EXPECT_EQ(page.PaneLayout().ComputePosition(400), 267);
        EXPECT_EQ(page.PaneLayout().ComputePosition(401), 267) << "267.3 rounds down";
        EXPECT_EQ(page.PaneLayout().ComputePosition(403), 269) << "268.7 rounds up";
    }
    // The profile outlasts the page, so both heights go back to the minimum, the value the default
    // layout test expects to find.
    WriteProfileInt(section, QStringLiteral("Pane1Height"), int(CRetouchPaneLayout::MinimumHeight()));
    WriteProfileInt(section, QStringLiteral("Pane2Height"), int(CRetouchPaneLayout::MinimumHeight()));
    OrdersOptions::Unbind();
}

// Sends real mouse events to the page, in contrast to the test above that sets the position and
// notifies the page itself.
TEST(RetouchPaneLayout, TheBarDraggedWithTheMouseMovesTheSplit)
{
    RetouchJob job;
    job.page->SetActive(true);
    job.parent.resize(600, 400);
    job.page->show();
    job.parent.show();
    CRetouchPaneLayout& layout = job.page->PaneLayout();
    const int start = layout.Position();
    // The press has to hit the bar, so it goes to the bar's current position and not to a fixed
    // height.
    QTest::mousePress(job.page.get(), Qt::LeftButton, Qt::NoModifier, QPoint(300, start));
    // The event is built by hand so that it carries the left button as held, which makes the move
    // a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(300, start + 60), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(job.page.get(), &move);
    QTest::mouseRelease(job.page.get(), Qt::LeftButton, Qt::NoModifier, QPoint(300, start + 60));
    QCoreApplication::processEvents();
    EXPECT_NEAR(layout.Position(), start + 60, 1);
    // The strip begins four pixels below the split position. From a start at 200 the split goes to
    // 260 and the strip's top to 264.
    EXPECT_NEAR(job.page->Strip()->geometry().top(), start + 60 + 4, 1);
}
