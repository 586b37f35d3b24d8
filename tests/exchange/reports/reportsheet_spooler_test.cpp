// The "Print sheet" dialog of folder item sheets printing on the private spooler's printer: all
// sheets with the sheet page's own copies, the sheet on show with the copies the edit asks for,
// each folder's picture on its sheet as pdftoppm shows it; on a job file and on a database job.
#include "tests/support/jobstoreparam.h"
#include "tests/sql/mysqltestenv.h"

#include "document/createdocument.h"
#include "document/imageimport.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "design/designs.h"
#include "exchange/reports/reportsettings.h"
#include "exchange/reports/reportsheetdlg.h"
#include "output/printing/print.h"
#include "output/printing/printprogress.h"
#include "output/sheets/sheetpagefolders.h"
#include "platform/ui/userinterface.h"
#include "tests/output/packs/packtestdesigns.h"
#include "tests/output/printing/testspooler.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using SheetPrintBackEnd = testenv::JobKind;

// Stands in for the user: it keeps the text of each message box and answers with the default
// button, so a box never stops the test. Most tests then require texts to be empty.
class SheetBoxes : public UserInterface {
public:
    int MessageBox(const QString&, const QString& text, UINT flags) override
    {
        texts << text;
        return DefaultMessageBoxAnswer(flags);
    }
    QStringList texts;
};

// Sets up a job with two folders, each with a picture of one plain colour, and a sheet design that
// puts one folder on a sheet. The colour seen on a printed page thus tells which folder's sheet it
// is. The parameter chooses whether the job lives in a file or in the database.
class ReportSheetSpooler : public sqltest::SchemaTest, public ::testing::WithParamInterface<SheetPrintBackEnd> {
protected:
    // Run once for the suite, since both registrations serve all its tests.
    static void SetUpTestSuite()
    {
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
        InstallDesignLibrary();
    }
    void SetUp() override
    {
        // Global state is reset before the document is made, so nothing from an earlier test finds
        // its way into it.
        testenv::ResetGlobals();
        GetPrintSettings() = CPrint();
        m_folder = testenv::NewFolder(QStringLiteral("reportsheet"));
        GetJobFileOptions().FilesPath = m_folder + QLatin1Char('/');
        if (GetParam() == SheetPrintBackEnd::Database) {
            // The base class is set up only for the database runs, so the job file runs need no
            // server.
            SchemaTest::SetUp();
            // A skip or fatal failure inside the base SetUp leaves only that function, so it has
            // to be looked for here before going on without a database.
            if (IsSkipped() || HasFatalFailure())
                return;
            ASSERT_TRUE(ConnectShared());
            doc = MakeDocument(BackEndDatabase);
            ASSERT_TRUE(doc->NewDocument(QStringLiteral("SQL:") + title, 0, {}, false));
            // Makes certain that the database runs do not quietly test a job file.
            ASSERT_TRUE(doc->IsDatabase());
        } else {
            doc = MakeDocument(BackEndJobFile);
            ASSERT_TRUE(doc->NewDocument(m_folder + QLatin1Char('/') + title + QStringLiteral(".qwf"), 0, JobAttributes(), false));
        }
        // Two designs of the same size in different positions: Class is 2 by 3 inches and upright,
        // Wide is 3 by 2. The name they are filed under is what design.Item refers to.
        for (const auto& [name, size] : {std::pair<QString, DesignSize>{QStringLiteral("Class"), {zorImage::Inches, 2, 3, 0}},
                                          std::pair<QString, DesignSize>{QStringLiteral("Wide"), {zorImage::Inches, 3, 2, 0}}}) {
            const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".pit");
            packtest::SaveDesign(2, path, {packtest::Hole{}}, size, {});
            packtest::FileDesign(doc->GetDesigns()->GetPlateKindSet(true), name, path);
        }
        int number = 0;
        for (const QColor& colour : {QColor(Qt::red), QColor(Qt::blue)}) {
            ++number;
            const CObjectID folder = doc->CreateFolder(CObjectID(), QStringLiteral("Room %1").arg(number), CDetailsValues(),
                                                       QStringLiteral("R%1").arg(number));
            folders.insert(folder);
            // 40 by 60 has the 2 to 3 proportion of the Class design.
            QImage picture(40, 60, QImage::Format_RGB32);
            picture.fill(colour);
            const QString file = m_folder + QStringLiteral("/room%1.jpg").arg(number);
            ASSERT_TRUE(picture.save(file, "JPG"));
            const CObjectID image = ImportImageFile(*doc, file, false, number);
            doc->MatchImageToFolder(doc->GetImageIndex(image), folder);
            // Kept by folder id because the set orders the folders by id and not by creation.
            // Tests take the colour of *folders.begin() for the first sheet instead of assuming
            // red.
            colours[folder] = colour;
        }
        design.Item = QStringLiteral("Class");
        // One place across and one down, so each folder fills a sheet of its own and two folders
        // give two pages.
        design.Arrangement.FormNoAcross = 1;
        design.Arrangement.FormNoDown = 1;
        design.Arrangement.FormLandscape = false;
        design.Arrangement.FormUnits = zorImage::Inches;
        // The sheet's own number of copies, which the dialog shows in its copies edit when it
        // opens.
        design.Arrangement.DuplicateCount = 2;
        design.Arrangement.DuplicatePlace = 1;
        ui = std::make_unique<ScopedUserInterface>(&boxes);
    }
    void TearDown() override
    {
        // Taken down first, while the boxes it points to and the document still exist.
        ui.reset();
        CReportSheetDlg::SetPrinterLister(nullptr);
        // A global flag that the cancel test sets; left on, it could cancel the next test's
        // printing.
        PrintCancelFlag = false;
        // The document is released before the base class takes down the database it may be using.
        doc.reset();
        GetReportSettings().SetPrinter(PrinterSelection());
        GetPrintSettings() = CPrint();
        SchemaTest::TearDown();
    }
    // The colours of the page (1-based) as pdftoppm renders it: red and blue are told apart.
    static QColor Dominant(const QString& pdf, int page)
    {
        // A fresh folder for each call, so the picture found below can only be that of the page
        // asked for.
        QTemporaryDir out;
        QProcess render;
        // The same number as first and last page renders just that one. Ten dots per inch are
        // enough, since only large areas of colour matter.
        render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("10"), QStringLiteral("-png"),
                                                  QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                  QString::number(page), pdf, out.filePath(QStringLiteral("p"))});
        // An invalid colour stands for a page that could not be rendered. It equals neither red
        // nor blue, so the comparisons in the tests fail.
        if (!render.waitForFinished(60000) || render.exitCode() != 0)
            return QColor();
        // pdftoppm puts the page number into the file name, with a width that depends on the
        // document, so the file is looked up by pattern.
        const QStringList files = QDir(out.path()).entryList({QStringLiteral("p*.png")});
        if (files.isEmpty())
            return QColor();
        const QImage image(out.filePath(files.first()));
        int red = 0, blue = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // A pixel counts when one channel is strong and the other two are weak. White
                // paper is strong in all three and black text in none, so neither counts, while
                // the slight colour shifts of JPEG are tolerated.
                red += c.red() > 160 && c.blue() < 128 && c.green() < 128 ? 1 : 0;
                blue += c.blue() > 160 && c.red() < 128 && c.green() < 128 ? 1 : 0;
            }
        // A tie, including a page without any colour, gives the invalid colour.
        return red > blue ? QColor(Qt::red) : blue > red ? QColor(Qt::blue) : QColor();
    }

    // Names the document and so its print jobs; being unique, it lets WaitForJobs find only those
    // of this test.
    const QString title = spooler::UniqueTitle(QStringLiteral("Rooms"));
    QString m_folder;
    DocumentPtr doc;
    std::set<CObjectID> folders;
    std::map<CObjectID, QColor> colours;
    // Handed to the dialog when it is constructed, so a test changes it before that.
    CSheetDesign design;
    SheetBoxes boxes;
    std::unique_ptr<ScopedUserInterface> ui;
};

TEST_P(ReportSheetSpooler, AllPagesTakeTheSheetsCopiesTheCurrentPageTheEditsCopies)
{
    REQUIRE_TEST_SPOOLER(spool);
    // Must come before the dialog is made, which selects the stored printer when it opens.
    GetReportSettings().SetPrinter(PrinterSelection(spool.printer));
    CReportSheetDlg dialog(doc, QStringLiteral("Rooms"), folders, design, CItemsSort(), nullptr);
    ASSERT_EQ(dialog.PrinterList()->currentText(), spool.printer) << "the report settings' printer";
    ASSERT_TRUE(dialog.Page());
    EXPECT_EQ(dialog.Page()->GetPageCount(), 2);
    EXPECT_EQ(dialog.CopiesEdit()->text(), QStringLiteral("2")) << "the sheet page's copies";
    // A number that differs from the sheet's 2 copies, so the page count shows which of them was
    // used: two sheets give 4 pages with the one and 10 with the other.
    dialog.CopiesEdit()->setText(QStringLiteral("5"));
    dialog.OnPrintAllPages();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    QStringList jobs = spooler::WaitForJobs(spool, title, 1);
    ASSERT_EQ(jobs.size(), 1);
    ASSERT_EQ(spooler::PdfPageSizes(jobs.last()).size(), 4u) << "both sheets twice, whatever the edit says";
    // The printer makes the copies: each sheet shows its own folder's picture, twice.
    std::map<QRgb, int> seen;
    for (int page = 1; page <= 4; ++page)
        ++seen[Dominant(jobs.last(), page).rgb()];
    EXPECT_EQ(seen[QColor(Qt::red).rgb()], 2);
    EXPECT_EQ(seen[QColor(Qt::blue).rgb()], 2);
    const QColor first = colours[*folders.begin()];

    // The sheet on show, with the edit's copies.
    dialog.show();
    // Draws the preview at once and lets pending events run, so the current page and its text are
    // settled before they are checked.
    dialog.Preview()->RedrawNow();
    QApplication::processEvents();
    ASSERT_EQ(dialog.Page()->GetCurrentPage(), 0);
    EXPECT_TRUE(dialog.PageText()->text().startsWith(QStringLiteral("Page1: ")));
    dialog.CopiesEdit()->setText(QStringLiteral("3"));
    dialog.OnPrintCurrentPage();
    // Both jobs carry the same title, so the wait is for two in all, and the last is the one just
    // printed.
    jobs = spooler::WaitForJobs(spool, title, 2);
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(spooler::PdfPageSizes(jobs.last()).size(), 3u) << "three copies of the sheet on show";
    EXPECT_EQ(Dominant(jobs.last(), 1), first);
}

// The sheet's shape sets the orientation the printer is given, and the copies edit goes to the
// printer as it stands, 0 included (the printer then makes its one copy). The spooler turns a
// landscape page onto its upright paper, so the orientation is read from what the printer got.
struct SheetOrientationCase {
    // One sheet to print: copies is the text typed into the edit, printerCopies the number the
    // printer must receive, and wide tells whether the sheet is broader than high.
    const char* name;
    const char* design;
    const char* copies;
    int orientation;
    int printerCopies;
    bool wide;
};

TEST_P(ReportSheetSpooler, CurrentPageOrientationFollowsTheSheetAndCopiesTheEdit)
{
    REQUIRE_TEST_SPOOLER(spool);
    GetReportSettings().SetPrinter(PrinterSelection(spool.printer));
    const SheetOrientationCase cases[] = {
        {"portrait", "Class", "0", DMORIENT_PORTRAIT, 0, false},
        {"landscape", "Wide", "1", DMORIENT_LANDSCAPE, 1, true},
    };
    int printed = 0;
    for (const SheetOrientationCase& c : cases) {
        SCOPED_TRACE(c.name);
        design.Item = QString::fromLatin1(c.design);
        // The arrangement has to be turned together with the design, and the page size is checked
        // below before anything is printed.
        design.Arrangement.FormLandscape = c.wide;
        CReportSheetDlg dialog(doc, QStringLiteral("Rooms"), folders, design, CItemsSort(), nullptr);
        ASSERT_TRUE(dialog.Page());
        const DesignSize size = dialog.Page()->GetPageSize();
        ASSERT_EQ(size.width > size.height, c.wide) << size.width << " x " << size.height;
        dialog.CopiesEdit()->setText(QString::fromLatin1(c.copies));
        // The edit itself must accept the 0, otherwise the case would test something a user cannot
        // enter.
        ASSERT_TRUE(dialog.CopiesEdit()->hasAcceptableInput());
        dialog.OnPrintCurrentPage();
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
        // The two values checked next mean something only if their field bits are set.
        EXPECT_TRUE(dialog.PrintedMode().Has(DM_COPIES) && dialog.PrintedMode().Has(DM_ORIENTATION));
        EXPECT_EQ(dialog.PrintedMode().dmCopies, c.printerCopies);
        EXPECT_EQ(dialog.PrintedMode().dmOrientation, c.orientation);
        // Jobs of the earlier case stay in the queue, so the number waited for grows by one with
        // each case.
        const QStringList jobs = spooler::WaitForJobs(spool, title, ++printed);
        ASSERT_EQ(jobs.size(), printed);
        const std::vector<QSizeF> sizes = spooler::PdfPageSizes(jobs.last());
        EXPECT_EQ(sizes.size(), 1u) << "one copy";
    }
}

TEST_P(ReportSheetSpooler, APrinterWithoutADeviceContextSaysCannotOpenPrinter)
{
    const QString gone = QStringLiteral("Orvanta Gone Printer");
    // The dialog lists a name that belongs to no printer, so it can be chosen but not opened. No
    // spooler is needed here.
    CReportSheetDlg::SetPrinterLister([gone] { return QStringList{gone}; });
    PrinterSelection stored(gone);
    stored.SetDevMode(QByteArrayLiteral("stored settings"));
    GetReportSettings().SetPrinter(stored);
    CReportSheetDlg dialog(doc, QStringLiteral("Rooms"), folders, design, CItemsSort(), nullptr);
    ASSERT_EQ(dialog.PrinterList()->currentText(), gone);
    for (const bool all : {true, false}) {
        // Cleared for each turn, so each of the two commands has to show the message itself, and
        // only once.
        boxes.texts.clear();
        all ? dialog.OnPrintAllPages() : dialog.OnPrintCurrentPage();
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Cannot open printer")}) << (all ? "all pages" : "current page");
        // Checks that a failed print leaves the dialog usable.
        EXPECT_TRUE(dialog.isEnabled());
    }
}

TEST_P(ReportSheetSpooler, CancelAfterTheFirstSheetEndsTheDocumentWithThatSheet)
{
    REQUIRE_TEST_SPOOLER(spool);
    GetReportSettings().SetPrinter(PrinterSelection(spool.printer));
    CReportSheetDlg dialog(doc, QStringLiteral("Rooms"), folders, design, CItemsSort(), nullptr);
    ASSERT_EQ(dialog.Page()->GetPageCount(), 2);
    // The messages dispatched between sheets carry the user's Cancel.
    QTimer::singleShot(0, [] { PrintCancelFlag = true; });
    dialog.OnPrintAllPages();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    const QStringList jobs = spooler::WaitForJobs(spool, title, 1);
    ASSERT_EQ(jobs.size(), 1) << "the document was ended, not dropped";
    // The cancel takes effect between sheets and not between copies: one sheet by 2 copies gives 2
    // pages, where the full run gives 4.
    EXPECT_EQ(spooler::PdfPageSizes(jobs.last()).size(), 2u) << "the first sheet with its two copies only";
    EXPECT_EQ(Dominant(jobs.last(), 1), colours[*folders.begin()]);
    EXPECT_TRUE(dialog.isEnabled());
}

TEST_P(ReportSheetSpooler, ThePrinterAndDraftsChoicesAreNotCarriedToTheNextOpening)
{
    const QStringList printers{QStringLiteral("Printer A"), QStringLiteral("Printer B")};
    // Nothing is printed in this test, so two made-up names are enough for the list.
    CReportSheetDlg::SetPrinterLister([printers] { return printers; });
    GetReportSettings().SetPrinter(PrinterSelection(printers[0]));
    GetPrintSettings().UseDraftsSheets = true;
    {
        CReportSheetDlg dialog(doc, QStringLiteral("Rooms"), folders, design, CItemsSort(), nullptr);
        ASSERT_EQ(dialog.PrinterList()->currentText(), printers[0]);
        ASSERT_TRUE(dialog.UseDraftsBox()->isChecked());
        dialog.PrinterList()->setCurrentIndex(1);
        dialog.UseDraftsBox()->setChecked(false);
        dialog.CopiesEdit()->setText(QStringLiteral("7"));
        // DoModal blocks, so the cancel is queued first and runs in the dialog's event loop.
        // Naming the dialog as context drops the timer if the dialog goes away earlier.
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
        dialog.DoModal();
    }
    // Read after the first dialog is destroyed, so a value written back on closing would be
    // noticed too.
    EXPECT_EQ(GetReportSettings().Printer().Name(), printers[0]);
    EXPECT_TRUE(GetPrintSettings().UseDraftsSheets);
    CReportSheetDlg again(doc, QStringLiteral("Rooms"), folders, design, CItemsSort(), nullptr);
    EXPECT_EQ(again.PrinterList()->currentText(), printers[0]);
    EXPECT_TRUE(again.UseDraftsBox()->isChecked());
    EXPECT_EQ(again.CopiesEdit()->text(), QStringLiteral("2")) << "the sheet page's copies again";
}

// Runs every test above once for each kind of job, with the kind in the test's name.
INSTANTIATE_TEST_SUITE_P(BothBackEnds, ReportSheetSpooler,
                         ::testing::Values(SheetPrintBackEnd::JobFile, SheetPrintBackEnd::Database), testenv::JobKindName);

} // namespace
