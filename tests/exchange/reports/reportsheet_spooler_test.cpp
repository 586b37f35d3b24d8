// The "Print sheet" dialog of folder item sheets printing on the private spooler's printer: all
// sheets with the sheet page's own copies, the sheet on show with the copies the edit asks for,
// each folder's picture on its sheet as pdftoppm shows it.
#include "document/createdocument.h"
#include "document/imageimport.h"
#include "document/qwf/jobfileoptions.h"
#include "document/thedocument.h"
#include "design/designs.h"
#include "exchange/reports/reportsettings.h"
#include "exchange/reports/reportsheetdlg.h"
#include "output/printing/print.h"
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
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SheetBoxes : public UserInterface {
public:
    int MessageBox(const QString&, const QString& text, UINT flags) override
    {
        texts << text;
        return DefaultMessageBoxAnswer(flags);
    }
    QStringList texts;
};

class ReportSheetSpooler : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
        InstallDesignLibrary();
    }
    void SetUp() override
    {
        testenv::ResetGlobals();
        GetPrintSettings() = CPrint();
        m_folder = testenv::NewFolder(QStringLiteral("reportsheet"));
        GetJobFileOptions().FilesPath = m_folder + QLatin1Char('/');
        doc = MakeDocument(BackEndJobFile);
        ASSERT_TRUE(doc->NewDocument(m_folder + QLatin1Char('/') + title + QStringLiteral(".qwf"), 0, JobAttributes(), false));
        const QString path = m_folder + QStringLiteral("/Class.pit");
        packtest::SaveDesign(2, path, {packtest::Hole{}}, DesignSize{zorImage::Inches, 2, 3, 0}, {});
        packtest::FileDesign(doc->GetDesigns()->GetPlateKindSet(true), QStringLiteral("Class"), path);
        int number = 0;
        for (const QColor& colour : {QColor(Qt::red), QColor(Qt::blue)}) {
            ++number;
            const CObjectID folder = doc->CreateFolder(CObjectID(), QStringLiteral("Room %1").arg(number), CDetailsValues(),
                                                       QStringLiteral("R%1").arg(number));
            folders.insert(folder);
            QImage picture(40, 60, QImage::Format_RGB32);
            picture.fill(colour);
            const QString file = m_folder + QStringLiteral("/room%1.jpg").arg(number);
            ASSERT_TRUE(picture.save(file, "JPG"));
            const CObjectID image = ImportImageFile(*doc, file, false, number);
            doc->MatchImageToFolder(doc->GetImageIndex(image), folder);
            colours[folder] = colour;
        }
        design.Item = QStringLiteral("Class");
        design.Arrangement.FormNoAcross = 1;
        design.Arrangement.FormNoDown = 1;
        design.Arrangement.FormLandscape = false;
        design.Arrangement.FormUnits = zorImage::Inches;
        design.Arrangement.DuplicateCount = 2;
        design.Arrangement.DuplicatePlace = 1;
        ui = std::make_unique<ScopedUserInterface>(&boxes);
    }
    void TearDown() override
    {
        ui.reset();
        GetReportSettings().SetPrinter(PrinterSelection());
        GetPrintSettings() = CPrint();
    }
    // The colours of the page (1-based) as pdftoppm renders it: red and blue are told apart.
    static QColor Dominant(const QString& pdf, int page)
    {
        QTemporaryDir out;
        QProcess render;
        render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("10"), QStringLiteral("-png"),
                                                  QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                  QString::number(page), pdf, out.filePath(QStringLiteral("p"))});
        if (!render.waitForFinished(60000) || render.exitCode() != 0)
            return QColor();
        const QStringList files = QDir(out.path()).entryList({QStringLiteral("p*.png")});
        if (files.isEmpty())
            return QColor();
        const QImage image(out.filePath(files.first()));
        int red = 0, blue = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 160 && c.blue() < 128 && c.green() < 128 ? 1 : 0;
                blue += c.blue() > 160 && c.red() < 128 && c.green() < 128 ? 1 : 0;
            }
        return red > blue ? QColor(Qt::red) : blue > red ? QColor(Qt::blue) : QColor();
    }

    const QString title = spooler::UniqueTitle(QStringLiteral("Rooms"));
    QString m_folder;
    DocumentPtr doc;
    std::set<CObjectID> folders;
    std::map<CObjectID, QColor> colours;
    CSheetDesign design;
    SheetBoxes boxes;
    std::unique_ptr<ScopedUserInterface> ui;
};

TEST_F(ReportSheetSpooler, AllPagesTakeTheSheetsCopiesTheCurrentPageTheEditsCopies)
{
    REQUIRE_TEST_SPOOLER(spool);
    GetReportSettings().SetPrinter(PrinterSelection(spool.printer));
    CReportSheetDlg dialog(doc, QStringLiteral("Rooms"), folders, design, CItemsSort(), nullptr);
    ASSERT_EQ(dialog.PrinterList()->currentText(), spool.printer) << "the report settings' printer";
    ASSERT_TRUE(dialog.Page());
    EXPECT_EQ(dialog.Page()->GetPageCount(), 2);
    EXPECT_EQ(dialog.CopiesEdit()->text(), QStringLiteral("2")) << "the sheet page's copies";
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
    dialog.Preview()->RedrawNow();
    QApplication::processEvents();
    ASSERT_EQ(dialog.Page()->GetCurrentPage(), 0);
    EXPECT_TRUE(dialog.PageText()->text().startsWith(QStringLiteral("Page1: ")));
    dialog.CopiesEdit()->setText(QStringLiteral("3"));
    dialog.OnPrintCurrentPage();
    jobs = spooler::WaitForJobs(spool, title, 2);
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(spooler::PdfPageSizes(jobs.last()).size(), 3u) << "three copies of the sheet on show";
    EXPECT_EQ(Dominant(jobs.last(), 1), first);
}

} // namespace
