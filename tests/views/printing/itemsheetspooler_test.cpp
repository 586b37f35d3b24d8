// Item sheets printed through the private spooler's printer with the program's own item sheet
// pages: one job, every sheet with its copies, the pictures in their cells as pdftoppm shows them.
#include "tests/output/printing/testspooler.h"
#include "tests/views/printing/itemsheetjob.h"

#include "views/printing/printcommands.h"
#include "views/printing/printsheetdlg.h"

namespace {

class ItemSheetsToSpooler : public itemsheetjob::ItemSheetsJob {
protected:
    QString JobName() const override { return title; }
    const QString title = spooler::UniqueTitle(QStringLiteral("Sheets"));
};

TEST_F(ItemSheetsToSpooler, TheSheetsArriveAsOneJobWithTheirCopiesAndPictures)
{
    REQUIRE_TEST_SPOOLER(spool);
    CPrint& print = GetPrintSettings();
    print.SetPrinter(PrinterSelection(spool.printer));
    print.ToScript = PrintToPrinter;
    PrintEveryItemSheet();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    const QStringList jobs = spooler::WaitForJobs(spool, title, 1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(spooler::PdfPageSizes(jobs.first()).size(), 4u) << "two sheets, two copies of each";
    // The sheet is placed on the printer's paper by the alignment, so each page is searched for
    // its pupils' colours: red and green on the first sheet, blue alone on the second.
    const QImage first = PageImage(jobs.first(), 1), second = PageImage(jobs.first(), 3);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_TRUE(Shows(first, Qt::red));
    EXPECT_TRUE(Shows(first, Qt::green));
    EXPECT_FALSE(Shows(first, Qt::blue));
    EXPECT_TRUE(Shows(second, Qt::blue));
    EXPECT_FALSE(Shows(second, Qt::red));
}

} // namespace
