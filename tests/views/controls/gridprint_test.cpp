// Printing a grid to PDF: the page count follows the rows' heights, the header carries the
// titles, the footer the page numbers; read back with pdfinfo and pdftotext.
#include "views/controls/gridctrl.h"
#include "tests/support/testenv.h"
#include "platform/com/errorinfo.h"

#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <QImage>
#include <cmath>
#include <numeric>
#include <vector>
#include <gtest/gtest.h>

namespace {

QString RunTool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PdfPages(const QString& path)
{
    const QString info = RunTool(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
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
        grid = new CGridCtrl(&window);
        grid->SetColumnCount(3);
        grid->SetFixedRowCount(1);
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
    const double ratio = double(printer.height()) / printer.width();
    grid->Print(&printer);
    const int expected = PdfPages(path);
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // The pages as printed: every row once and in order, the same number on each full page.
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    ASSERT_EQ(pages.size(), expected);
    std::vector<int> perPage, rows;
    const QRegularExpression rowText(QStringLiteral("Row (\\d+)\\b"));
    for (const QString& page : pages) {
        int count = 0;
        for (auto it = rowText.globalMatch(page); it.hasNext(); ++count)
            rows.push_back(it.next().captured(1).toInt());
        perPage.push_back(count);
    }
    std::vector<int> all(200);
    std::iota(all.begin(), all.end(), 1);
    EXPECT_EQ(rows, all);
    const int full = perPage.front();
    for (size_t i = 0; i + 1 < perPage.size(); ++i)
        EXPECT_EQ(perPage[i], full) << "page " << i + 1;
    EXPECT_EQ(expected, (200 + full - 1) / full);
    // The columns are 360 wide, so the page is at least that and at most a few letters more; its
    // height follows the paper. Rows of 20 fill it below the headings (20) and at most six text
    // lines of 20 each.
    EXPECT_LE(full * 20, int(std::lround((360 + 8 * 10) * ratio)) - 20);
    EXPECT_GE((full + 1) * 20, int(std::lround(360 * ratio)) - 20 - 6 * 20);
    ASSERT_GT(expected, 2);
    EXPECT_TRUE(text.contains(QStringLiteral("Order Lines"))) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of %1").arg(expected)));
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(expected)));
    EXPECT_EQ(text.count(QStringLiteral("Heading 1")), expected); // the headings on every page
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
    info.maxPage = 9;
    info.currentPage = 4;
    grid->OnBeginPrinting(&painter, &info);
    EXPECT_EQ(info.maxPage, 9);
    EXPECT_EQ(info.currentPage, 4);
    grid->OnPrint(&painter, &info);
    grid->OnEndPrinting(&painter, &info);
    painter.end();
    const QString text = RunTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Heading 0")));
    EXPECT_FALSE(text.contains(QStringLiteral("Page ")));
}

namespace {

// A page printed on an image, with the measures the printing takes from the image's font.
struct PrintedPage {
    QImage image;
    double scale = 1; // device pixels per logical unit
    int charWidth = 0;
    int charHeight = 0;

    int X(int x) const { return int(std::lround((x + 4 * charWidth) * scale)); }
    // Device y of a page line, counted from the page's top in logical units.
    int Y(int y) const { return int(std::lround(y * scale)); }
    bool DarkAround(int x, int y, int reach = 1) const
    {
        for (int dx = -reach; dx <= reach; ++dx)
            for (int dy = -reach; dy <= reach; ++dy)
                if (image.rect().contains(x + dx, y + dy) && qGray(image.pixel(x + dx, y + dy)) < 64)
                    return true;
        return false;
    }
};

PrintedPage PrintPage(CGridCtrl* grid, int width, int page)
{
    PrintedPage out;
    out.image = QImage(width, width * 3 / 2, QImage::Format_RGB32);
    out.image.fill(Qt::white);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(9);
    const QFontMetrics metrics(font, &out.image);
    const QSize letters =
        metrics.size(Qt::TextSingleLine, QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    out.charWidth = letters.width() / 52;
    out.charHeight = letters.height();
    int columns = 0;
    for (int col = 0; col < grid->GetColumnCount(); ++col)
        columns += grid->GetColumnWidth(col);
    out.scale = double(width) / (columns + 8 * out.charWidth);
    QPainter painter(&out.image);
    GridPrintInfo info;
    grid->OnBeginPrinting(&painter, &info);
    info.currentPage = page;
    grid->OnPrint(&painter, &info);
    grid->OnEndPrinting(&painter, &info);
    return out;
}

} // namespace

TEST_F(GridPrint, HeadingsAndBodyCarryTheirOuterLines)
{
    grid->SetGridLines(GVL_BOTH);
    const PrintedPage page = PrintPage(grid, 1600, 2);
    const int headingTop = 3 * page.charHeight;
    const int bodyTop = headingTop + 20;
    // The headings' top and left lines, in the middle of the first column and of the row.
    EXPECT_TRUE(page.DarkAround(page.X(60), page.Y(headingTop)));
    EXPECT_TRUE(page.DarkAround(page.X(0), page.Y(headingTop + 10)));
    // Between the headings' bottom line and the first body row there is no second line: the body's
    // top line belongs to row 0 only.
    EXPECT_TRUE(page.DarkAround(page.X(300), page.Y(bodyTop - 1)));
    for (int dy = -1; dy <= 1; ++dy)
        EXPECT_FALSE(page.DarkAround(page.X(300), page.Y(bodyTop) + dy, 0)) << dy;
}

TEST_F(GridPrint, ColumnsTwiceAsWideAsThePaperPrintAtHalfScale)
{
    grid->SetGridLines(GVL_BOTH);
    const int width = 800;
    for (int col = 0; col < 3; ++col)
        grid->SetColumnWidth(col, 2 * width / 3);
    const PrintedPage page = PrintPage(grid, width, 1);
    EXPECT_NEAR(page.scale, 0.5, 0.02);
    // The right line of the last column, at twice the paper's width in logical units, ends up
    // at the paper's right margin.
    const int y = page.Y(3 * page.charHeight + 10);
    int rightmost = -1;
    for (int x = 0; x < page.image.width(); ++x)
        if (qGray(page.image.pixel(x, y)) < 64)
            rightmost = x;
    EXPECT_NEAR(rightmost, page.X(3 * (2 * width / 3) - 1), 4);
    EXPECT_NEAR(rightmost, width - 4 * page.charWidth / 2, 6);
    // The printed font shrinks with the page: the headings' text is half its height.
    int dark = 0, top = page.image.height(), bottom = -1;
    for (int yy = page.Y(3 * page.charHeight + 2); yy < page.Y(3 * page.charHeight + 18); ++yy)
        for (int xx = page.X(4); xx < page.X(2 * width / 3 - 4); ++xx)
            if (qGray(page.image.pixel(xx, yy)) < 128) {
                ++dark;
                top = std::min(top, yy);
                bottom = std::max(bottom, yy);
            }
    ASSERT_GT(dark, 0);
    const int fullHeight = QFontMetrics(grid->GetItemFont(0, 0), &page.image).height();
    EXPECT_LE(bottom - top + 1, fullHeight / 2 + 1);
}

TEST_F(GridPrint, AFooterThatThrowsLeavesTheGridAndPainterAsTheyWere)
{
    class Failing : public CGridCtrl {
    public:
        using CGridCtrl::CGridCtrl;
        void PrintFooter(QPainter*, GridPrintInfo*) override { throw ComError(E_INVALIDARG); }
    };
    Failing failing;
    failing.SetColumnCount(2);
    failing.SetRowCount(3);
    failing.SetFixedRowCount(1);
    QImage image(400, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    const QTransform before = painter.combinedTransform();
    GridPrintInfo info;
    failing.OnBeginPrinting(&painter, &info);
    EXPECT_THROW(failing.OnPrint(&painter, &info), ComError);
    EXPECT_FALSE(failing.IsPrinting());
    EXPECT_EQ(painter.combinedTransform(), before);
}
