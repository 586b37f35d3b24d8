// Printing a grid to PDF: the page count follows the rows' heights, the header carries the
// titles, the footer the page numbers; read back with pdfinfo and pdftotext.
#include "views/controls/gridctrl.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Checks a grid's PDF output from the outside: a grid is printed to a temporary file, then
// external command-line tools report its page count and text. Each test starts from the fixture's
// grid of one heading row and 200 data rows, adjusts it, prepares a printer and prints. Two tests
// let the grid run the whole print job, while the last calls the begin, print and end steps itself
// with its own painter. The printer must be configured before pages are predicted or painting
// starts, and the file is read only once painting has ended.
QString RunTool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    // A tool that fails to start, runs past 60 seconds or exits with an error gives a null string,
    // so the checks for expected text fail instead of hanging.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PdfPages(const QString& path)
{
    const QString info = RunTool(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // -1 can equal no real page count, so an unreadable PDF fails the comparison.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

void SetUpPrinter(QPrinter& printer, const QString& path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
}

class GridPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        window.setWindowTitle(QStringLiteral("Order Lines"));
        // The window is the parent and deletes the grid; the fixture's pointer owns nothing.
        grid = new CGridCtrl(&window);
        grid->SetColumnCount(3);
        grid->SetFixedRowCount(1);
        // The count includes the heading row, so data rows are 1 to 200.
        grid->SetRowCount(201);
        for (int col = 0; col < 3; ++col) {
            grid->SetColumnWidth(col, 120);
            grid->SetItemText(0, col, QStringLiteral("Heading %1").arg(col));
        }
        for (int row = 0; row < grid->GetRowCount(); ++row)
            grid->SetRowHeight(row, 20);
        for (int row = 1; row < grid->GetRowCount(); ++row)
            grid->SetItemText(row, 0, QStringLiteral("Row %1").arg(row));
    }

    // Pages as the rows fill the body of each page, counted from the printer's own measures.
    int ExpectedPages(QPrinter& printer)
    {
        QFont font(QStringLiteral("Times New Roman"));
        font.setPixelSize(9);
        const QFontMetrics metrics(font, &printer);
        const QSize letters = metrics.size(Qt::TextSingleLine,
                                           QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
        const int charWidth = letters.width() / 52;
        const int pageWidth = 3 * 120 + 8 * charWidth;
        // The page keeps the printer's proportions in grid units: a width of 392 on a printer 1.4
        // times as high as wide gives 549.
        const int pageHeight = int(std::lround(double(pageWidth) * printer.height() / printer.width()));
        const int body = pageHeight - (6 * letters.height() + 20);
        const int perPage = body / 20;
        // Rounds up so a partly filled last page counts: with 23 rows a page, (200 + 22) / 23
        // gives 9.
        return (200 + perPage - 1) / perPage;
    }

    QTemporaryDir dir;
    QWidget window;
    CGridCtrl* grid = nullptr;
};

} // namespace

TEST_F(GridPrint, TwoHundredRowsGiveTheirPagesWithHeaderAndFooter)
{
    const QString path = dir.filePath(QStringLiteral("grid.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, path);
    const int expected = ExpectedPages(printer);
    // Guarantees pages between the first and the last, so the repeated headings are really tested.
    ASSERT_GT(expected, 2);
    grid->Print(&printer);
    EXPECT_EQ(PdfPages(path), expected);
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Order Lines"))) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of %1").arg(expected)));
    // arg replaces both %1 markers, giving for example "Page 9 of 9".
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(expected)));
    EXPECT_EQ(text.count(QStringLiteral("Heading 1")), expected); // the headings on every page
    // The character after the number keeps "Row 10" or "Row 100" from matching.
    EXPECT_TRUE(text.contains(QStringLiteral("Row 1\n")) || text.contains(QStringLiteral("Row 1 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Row 200")));
}

TEST_F(GridPrint, TallAndHiddenRowsTakeTheirRoom)
{
    // A row taller than a page's body gets a page of its own; hidden rows take none.
    for (int row = 2; row < 201; ++row)
        grid->SetRowHeight(row, 0);
    grid->SetRowHeight(1, 20);
    grid->SetRowHeight(100, 5000);
    grid->SetRowHeight(150, 20);
    const QString path = dir.filePath(QStringLiteral("tall.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, path);
    grid->Print(&printer);
    // Row 1, the 5000-high row 100 and row 150 each land on their own page.
    EXPECT_EQ(PdfPages(path), 3);
    const QString text = RunTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Page 3 of 3")));
    EXPECT_FALSE(text.contains(QStringLiteral("Row 2\n")));
}

TEST_F(GridPrint, OnlyFixedRowsLeaveThePageNumbersAlone)
{
    grid->SetRowCount(1);
    const QString path = dir.filePath(QStringLiteral("empty.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, path);
    QPainter painter(&printer);
    GridPrintInfo info;
    // Distinct arbitrary values, so a write to either field shows.
    info.maxPage = 9;
    info.currentPage = 4;
    grid->OnBeginPrinting(&painter, &info);
    EXPECT_EQ(info.maxPage, 9);
    EXPECT_EQ(info.currentPage, 4);
    grid->OnPrint(&painter, &info);
    grid->OnEndPrinting(&painter, &info);
    // Ending the painter completes the PDF, which must happen before it is read.
    painter.end();
    const QString text = RunTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Heading 0")));
    // Empty text would pass here too; the heading check before it rules that out.
    EXPECT_FALSE(text.contains(QStringLiteral("Page ")));
}
