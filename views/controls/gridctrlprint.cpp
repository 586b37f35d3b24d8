// The grid's printing: every row on as many pages as needed, scaled to the page width, with a
// header of the titles, the fixed rows on every page and a footer of page numbers and the date.
#include "views/controls/gridctrl.h"

#include "platform/com/hresult.h"
#include "platform/com/errorinfo.h"
#include "platform/ui/stringtable.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QScopeGuard>
#include <QPrinter>
#include <ctime>

namespace {

constexpr UINT kAppTitleString = 57344;

// Logical point (x, y) lands on the device's top-left; the page width fills the device width.
void SetOrigin(QPainter* painter, int x, int y, int pageWidth, int pageHeight, int horzRes, int vertRes)
{
    // The viewport is the whole device in pixels and the window is the same area in grid units, so
    // QPainter scales all later drawing. OnBeginPrinting gives the page the device's proportions,
    // which keeps the scale equal on both axes.
    painter->setViewport(0, 0, horzRes, vertRes);
    painter->setWindow(x, y, pageWidth, pageHeight);
}

// The lines of a printed cell: its right and bottom ones, and the outer ones of the first row and column.
void DrawPrintedCellLines(QPainter& painter, int gridLines, const QRect& cell, int row, int col)
{
    const int x = cell.x(), top = cell.y(), w = cell.width(), h = cell.height();
    // A pen of width 0 is cosmetic: it stays one device pixel wide however the page is scaled.
    painter.setPen(QPen(Qt::black, 0));
    if (gridLines & GVL_HORZ) {
        painter.drawLine(x, top + h - 1, x + w - 1, top + h - 1);
        if (row == 0)
            painter.drawLine(x, top, x + w - 1, top);
    }
    if (gridLines & GVL_VERT) {
        painter.drawLine(x + w - 1, top, x + w - 1, top + h - 1);
        if (col == 0)
            painter.drawLine(x, top, x, top + h - 1);
    }
}

// Gives a * b / c rounded to the nearest whole number, with the product held in 64 bits so that it
// cannot overflow. For 1000, 3508 and 2480, half of 2480 is added to 3508000, and 3509240 / 2480
// is cut to 1415. A zero divisor gives -1.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const qint64 p = qint64(a) * b;
    return int((p + (p >= 0 ? c / 2 : -c / 2)) / c);
}

} // namespace

// Fixes the page layout in grid units and counts the pages. OnPrint works from the measures stored
// here, so this has to run before it.
int CGridCtrl::OnBeginPrinting(QPainter* painter, GridPrintInfo* info)
{
    if (!painter || !info || !painter->device())
        return 0;
    m_PrinterFont = QFont(QStringLiteral("Times New Roman"));
    m_PrinterFont.setPixelSize(9);
    m_PrinterFont.setWeight(QFont::Normal);
    const QFontMetrics metrics(m_PrinterFont, painter->device());
    const QSize extent = metrics.size(Qt::TextSingleLine,
                                      QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    // The sample holds 52 letters, so this is an average letter width; the floor of 1 keeps the
    // margins from vanishing.
    m_nPrintCharWidth = std::max(1, extent.width() / 52);
    m_nPrintCharHeight = std::max(1, extent.height());
    m_nPrintHorzRes = painter->device()->width();
    m_nPrintVertRes = painter->device()->height();
    // Four letter widths of margin go on each side of the grid; OnPrint starts its window at minus
    // four widths to match.
    m_nPageWidth = GetVirtualWidth() + 8 * m_nPrintCharWidth;
    m_nPageHeight = MulDiv(m_nPageWidth, m_nPrintVertRes, m_nPrintHorzRes);
    // Of the six line heights, three lie above the headings, one stays free above the footer and
    // two hold the footer.
    m_nBodyHeight = m_nPageHeight - (6 * m_nPrintCharHeight + GetFixedRowHeight());
    // With no rows below the fixed ones the page numbers stay as the caller set them, which is why
    // Print puts 1 in maxPage beforehand.
    if (m_nRows <= m_nFixedRows)
        return 0;
    int pages = 1;
    int sum = 0;
    for (int row = m_nFixedRows; row < m_nRows; ++row) {
        const int h = m_Rows[row].height;
        sum += h;
        // The row that overflows opens the next page, and its height starts the new sum. With a
        // body of 100 and three rows of 40 the sums run 40, 80, 120, so the third row starts page
        // 2 with a sum of 40. OnPrint repeats this count, and the two must stay alike.
        if (sum > m_nBodyHeight) {
            ++pages;
            sum = h;
        }
    }
    info->maxPage = pages;
    info->currentPage = 1;
    return 0;
}

void CGridCtrl::OnPrint(QPainter* painter, GridPrintInfo* info)
{
    // The page width is 0 after OnEndPrinting, so a call after the print run draws nothing.
    if (!painter || !info || m_nPageWidth <= 0)
        return;
    painter->save();
    m_bPrinting = true;
    // A header or footer that throws leaves neither the grid printing nor the painter moved.
    const auto restore = qScopeGuard([this, painter] {
        m_bPrinting = false;
        painter->restore();
    });
    painter->setFont(m_PrinterFont);
    const int left = -4 * m_nPrintCharWidth;
    const auto origin = [&](int y) {
        SetOrigin(painter, left, y, m_nPageWidth, m_nPageHeight, m_nPrintHorzRes, m_nPrintVertRes);
    };
    origin(0);
    info->drawRect = QRect(0, 0, m_nPageWidth - 8 * m_nPrintCharWidth, 2 * m_nPrintCharHeight);
    PrintHeader(painter, info);
    // Logical 0 now lies three line heights down the page, so the headings are drawn from their
    // own zero. The next shift, by the height of the fixed rows, does the same for the body.
    int y = -3 * m_nPrintCharHeight;
    origin(y);
    info->drawRect.setBottom(GetFixedRowHeight() - 1);
    PrintColumnHeadings(painter, info);
    y -= GetFixedRowHeight();
    origin(y);

    // The page's first row, by the same count that numbered the pages.
    int first = m_nFixedRows;
    int page = 1;
    int sum = 0;
    for (int row = m_nFixedRows; row < m_nRows && page < info->currentPage; ++row) {
        sum += m_Rows[row].height;
        if (sum > m_nBodyHeight) {
            ++page;
            sum = m_Rows[row].height;
            first = row;
        }
    }
    // A page number past the last one, or a grid with fixed rows alone, gets the header and
    // headings but neither body nor footer.
    if (page == info->currentPage && first < m_nRows) {
        painter->setPen(QPen(Qt::black, 0));
        int top = 0;
        for (int row = first; row < m_nRows; ++row) {
            const int h = m_Rows[row].height;
            // A row taller than the body still takes the page of its own that the count gave it.
            if (row > first && top + h > m_nBodyHeight)
                break;
            if (h > 0) {
                int x = 0;
                for (int col = 0; col < m_nCols; ++col) {
                    const int w = m_Cols[col].width;
                    if (w > 0) {
                        // The cell is one unit short wherever a grid line is on, which leaves that
                        // strip to DrawPrintedCellLines, called with the full size.
                        QRect rect(x, top, w - ((m_nGridLines & GVL_VERT) ? 1 : 0),
                                   h - ((m_nGridLines & GVL_HORZ) ? 1 : 0));
                        // Fixed columns keep the look of the headings printed above them.
                        if (col < m_nFixedCols)
                            DrawFixedCell(*painter, row, col, rect);
                        else
                            DrawCell(*painter, row, col, rect);
                        DrawPrintedCellLines(*painter, m_nGridLines, QRect(x, top, w, h), row, col);
                    }
                    x += w;
                }
            }
            top += h;
        }
        info->drawRect = QRect(0, 0, m_nPageWidth - 8 * m_nPrintCharWidth, 2 * m_nPrintCharHeight);
        // Logical 0 now lies two line heights above the bottom edge of the page, which is the
        // height of the footer's rectangle.
        origin(2 * m_nPrintCharHeight - m_nPageHeight);
        PrintFooter(painter, info);
    }
}

void CGridCtrl::OnEndPrinting(QPainter*, GridPrintInfo*)
{
    m_PrinterFont = QFont();
    m_nPageWidth = 0;
}

void CGridCtrl::PrintColumnHeadings(QPainter* painter, GridPrintInfo*)
{
    // PrintHeader leaves its bold font on the painter, so the plain one has to be set again.
    painter->setFont(m_PrinterFont);
    int top = 0;
    for (int row = 0; row < m_nFixedRows; ++row) {
        const int h = m_Rows[row].height;
        int x = 0;
        for (int col = 0; col < m_nCols; ++col) {
            const int w = m_Cols[col].width;
            if (w > 0 && h > 0) {
                DrawFixedCell(*painter, row, col,
                              QRect(x, top, w - ((m_nGridLines & GVL_VERT) ? 1 : 0),
                                    h - ((m_nGridLines & GVL_HORZ) ? 1 : 0)));
                DrawPrintedCellLines(*painter, m_nGridLines, QRect(x, top, w, h), row, col);
            }
            x += w;
        }
        top += h;
    }
}

void CGridCtrl::PrintHeader(QPainter* painter, GridPrintInfo* info)
{
    QFont bold = m_PrinterFont;
    bold.setWeight(QFont::Bold);
    painter->setFont(bold);
    painter->setPen(Qt::black);
    QString appTitle = LoadString(kAppTitleString);
    if (appTitle.isEmpty())
        appTitle = QCoreApplication::applicationName();
    QString windowTitle;
    // The nearest title wins: the search begins at the grid itself and climbs through its parents.
    for (const QWidget* w = this; w; w = w->parentWidget())
        if (!w->windowTitle().isEmpty()) {
            windowTitle = w->windowTitle();
            break;
        }
    const QRect& rect = info->drawRect;
    painter->drawText(rect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, appTitle);
    painter->drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, windowTitle);
    painter->setPen(QPen(Qt::black, 0));
    painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
}

void CGridCtrl::PrintFooter(QPainter* painter, GridPrintInfo* info)
{
    const QRect& rect = info->drawRect;
    painter->setPen(QPen(Qt::black, 0));
    painter->drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    QFont bold = m_PrinterFont;
    bold.setWeight(QFont::Bold);
    painter->setFont(bold);
    // Half a line down keeps the text clear of the rule along the rectangle's top.
    const QRect textRect = rect.translated(0, m_nPrintCharHeight / 2);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                      QStringLiteral("Page %1 of %2").arg(info->currentPage).arg(info->maxPage));
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
        throw ComError(E_INVALIDARG);
    char stamp[129] = {};
    // strftime returns 0 when the text does not fit, and the date is then left blank.
    const size_t n = std::strftime(stamp, 128, "%c", &local);
    painter->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                      QString::fromLocal8Bit(stamp, int(n)));
}

void CGridCtrl::Print(QPrinter* printer)
{
    QPainter painter;
    if (!printer || !painter.begin(printer))
        return;
    GridPrintInfo info;
    info.maxPage = 1;
    OnBeginPrinting(&painter, &info);
    for (int page = info.minPage; page <= info.maxPage; ++page) {
        // begin() has already opened the first page, so newPage() belongs only between pages;
        // called before the first it would put out a blank sheet.
        if (page > info.minPage)
            printer->newPage();
        info.currentPage = page;
        OnPrint(&painter, &info);
    }
    OnEndPrinting(&painter, &info);
    painter.end();
}
