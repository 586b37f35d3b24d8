// The report engine: page layout in printer units, fonts shrunk to fit their cells, totals.
#include "exchange/reports/reportgenerator.h"

#include "core/textconv.h"
#include "document/documenttypes.h"
#include "output/printing/devmode.h"
#include "output/printing/print.h"
#include "output/printing/printercaps.h"
#include "platform/com/errorinfo.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printerdc.h"
#include "platform/ui/messagebox.h"
#include "views/controls/muldiv.h"
#include "views/common/oledatetime.h"
#include "views/common/valuetexts.h"

#include <QPrinter>
#include <cmath>

namespace {

// Fractions of the row height, truncated as the layout takes them.
int Part(double factor, int height) { return int(factor * height); }

constexpr BYTE kDefaultCharset = 1;

// DT_VCENTER takes effect only together with DT_SINGLELINE. DT_NOPREFIX prints an ampersand as
// itself, and DT_NOCLIP lets a text that is too wide run past its cell.
constexpr UINT kCellFormat = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX;

// Column headings use all three alignments. Cells take only right or left from here, because
// PrintCell draws a check box for VT_BOOL and centres it itself.
UINT ColumnAlignment(VARTYPE type)
{
    if (type == VT_I4 || type == VT_CY)
        return DT_RIGHT;
    if (type == VT_BOOL)
        return DT_CENTER;
    return DT_LEFT;
}

// The printer's settings: its stored block, else the driver's defaults.
std::unique_ptr<QPrinter> OpenPrinter(const PrinterSelection& printer)
{
    // Without a name there is no device, so Print finds no device context and shows its message.
    if (printer.Name().isEmpty())
        return nullptr;
    const DevMode mode = printer.HasDevMode() ? ReadDevMode(printer.Name(), printer.DevMode())
                                              : DefaultDevMode(printer.Name());
    return CreatePrinterFor(printer.Name(), mode);
}

} // namespace

// The fonts of one style, keyed by whole point size and owned here. A font must be out of the
// device context before the cache goes, which is why PrintText selects the old font back.
struct CReportGenerator::FontCache {
    bool bold = false;
    bool italic = false;
    std::map<int, HFONT> fonts;

    FontCache(bool b, bool i) : bold(b), italic(i) {}
    ~FontCache()
    {
        for (auto& entry : fonts)
            DeleteObject(entry.second);
    }
};

CReportGenerator::CReportGenerator(bool grouped, bool pageBreakPerGroup, bool showNotes, bool groupTotals,
                                   bool grandTotals)
    : m_grouped(grouped), m_pageBreakPerGroup(pageBreakPerGroup), m_showNotes(showNotes), m_groupTotals(groupTotals),
      m_grandTotals(grandTotals)
{
}

CReportGenerator::~CReportGenerator() { ReleaseRun(); }

// Columns print in the order they are added. The weight is a share relative to the other columns,
// not a width, and the type decides alignment, formatting and whether the column is totalled.
void CReportGenerator::AddColumn(const QString& title, LONG weight, VARTYPE type)
{
    Column column;
    column.title = title;
    column.weight = weight;
    column.type = type;
    m_columns.push_back(column);
}

// Each column takes its share of what is still left, so rounding losses move on to the later
// columns. Three columns of weight 1 over 100 units without gaps get 33, then 67 / 2 = 33, then 34
// / 1 = 34, which adds up to 100. The product is formed in 64 bits because weight times width can
// exceed a LONG. When no weight is left the width is 0, which avoids a division by zero.
void CReportGenerator::LayOutColumns(std::vector<Column>& columns, int printableWidth, int gap)
{
    const int count = int(columns.size());
    LONG remaining = printableWidth - (count > 0 ? (count - 1) * gap : 0);
    LONG weights = 0;
    for (const Column& column : columns)
        weights += column.weight;
    LONG x = 0;
    for (Column& column : columns) {
        column.x = x;
        column.width = weights > 0 ? LONG((long long)column.weight * remaining / weights) : 0;
        remaining -= column.width;
        weights -= column.weight;
        x += column.width + gap;
    }
}

// Frees the fonts and the device context of a run. Each handle is nulled afterwards, so it can be
// called repeatedly: before a run, at its end and from the destructor.
void CReportGenerator::ReleaseRun()
{
    m_headingFonts.reset();
    m_rowFonts.reset();
    m_totalsFonts.reset();
    for (HFONT* font : {&m_titleFont, &m_groupFont, &m_extraFont}) {
        if (*font)
            DeleteObject(*font);
        *font = nullptr;
    }
    if (m_dc)
        DeleteDC(m_dc);
    m_dc = nullptr;
}

HFONT CReportGenerator::CreateReportFont(int points, bool bold, bool italic) const
{
    LOGFONTW font{};
    // A negative height asks for the character height without internal leading. Points are 1/72
    // inch, so 10 pt at 600 dpi gives MulDiv(10, 600, 72) = 83 and a height of -83.
    font.lfHeight = -MulDiv(points, m_dpiY, 72);
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfItalic = italic ? 1 : 0;
    font.lfCharSet = kDefaultCharset;
    const QString face = QStringLiteral("ARIAL");
    // Stopping one short of LF_FACESIZE keeps the terminating zero that the cleared structure
    // already holds.
    for (int i = 0; i < face.size() && i < LF_FACESIZE - 1; ++i)
        font.lfFaceName[i] = face.at(i).unicode();
    return CreateFontIndirectW(&font);
}

// GetTextMetricsW measures the font selected at the moment, so the font goes in for the call and
// the previous one comes back. The result is in device units and leaves out external leading;
// callers add their own spacing.
int CReportGenerator::LineHeight(HFONT font) const
{
    HGDIOBJ old = SelectObject(m_dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(m_dc, &metrics);
    SelectObject(m_dc, old);
    return metrics.tmHeight;
}

// Fonts are created on first use and then shared by all cells of the style. PrintText asks for
// whole sizes from 10 down to 6, so a cache holds at most five. The caches exist only while Print
// runs.
HFONT CReportGenerator::StyleFont(Style style, int points)
{
    FontCache* cache = style == Style::Heading ? m_headingFonts.get()
                       : style == Style::Row   ? m_rowFonts.get()
                                               : m_totalsFonts.get();
    auto found = cache->fonts.find(points);
    if (found != cache->fonts.end())
        return found->second;
    HFONT font = CreateReportFont(points, cache->bold, cache->italic);
    cache->fonts.emplace(points, font);
    return font;
}

// Moves the logical origin to the margin corner that Print worked out, so the drawing code counts
// from 0,0. The transparent background keeps a text's box from painting over what lies beneath it.
void CReportGenerator::SetUpPage()
{
    SetWindowOrgEx(m_dc, m_originX, m_originY, nullptr);
    SetBkMode(m_dc, TRANSPARENT);
}

bool CReportGenerator::Print(const PrinterSelection& printer, const QString& documentName, const QString& outputFile)
{
    ReleaseRun();
    // Reset before the printer is opened, so GetPageCount gives 0 after a run that failed early.
    m_pages = 0;
    std::unique_ptr<QPrinter> device = OpenPrinter(printer);
    if (device)
        m_dc = CreatePrinterDC(device.get());
    if (!m_dc) {
        AfxMessageBox(QStringLiteral("Cannot open printer"), MB_OK);
        return false;
    }
    // Declared after the device, so it is destroyed first: on every way out, exceptions included,
    // the device context is deleted before the QPrinter.
    struct Release {
        CReportGenerator* report;
        ~Release() { report->ReleaseRun(); }
    } release{this};
    // No document was started if this fails, so there is nothing to abort. From here on, each
    // failure goes through AbortDoc.
    if (StartDocW(m_dc, documentName, outputFile) <= 0)
        return false;

    m_dpiX = GetDeviceCaps(m_dc, LOGPIXELSX);
    m_dpiY = GetDeviceCaps(m_dc, LOGPIXELSY);
    // A resolution of 0 would turn margins, gaps and font heights into 0, so the run ends before
    // any layout.
    if (m_dpiX == 0 || m_dpiY == 0) {
        AbortDoc(m_dc);
        return false;
    }
    // Margins of 15 mm, measured from the paper's edge: at 600 dpi 600 * 15 / 25.4 is cut to 354
    // units.
    const int marginX = int(m_dpiX * 15 / 25.4);
    const int marginY = int(m_dpiY * 15 / 25.4);
    m_width = GetDeviceCaps(m_dc, PHYSICALWIDTH) - 2 * marginX;
    m_height = GetDeviceCaps(m_dc, PHYSICALHEIGHT) - 2 * marginY;
    // Device coordinates start at the printable area, not at the paper's edge. With an offset of
    // 100 and a margin of 354 the origin is -254, so logical 0 lands on device unit 254, which is
    // 354 from the edge.
    m_originX = GetDeviceCaps(m_dc, PHYSICALOFFSETX) - marginX;
    m_originY = GetDeviceCaps(m_dc, PHYSICALOFFSETY) - marginY;
    SetUpPage();

    m_titleFont = CreateReportFont(13, true, false);
    m_groupFont = CreateReportFont(11, true, false);
    m_extraFont = CreateReportFont(10, false, true);
    m_headingFonts = std::make_unique<FontCache>(true, true);
    m_rowFonts = std::make_unique<FontCache>(false, false);
    m_totalsFonts = std::make_unique<FontCache>(true, false);
    m_titleHeight = LineHeight(m_titleFont);
    m_groupHeight = LineHeight(m_groupFont);
    m_extraHeight = LineHeight(m_extraFont);
    // Headings, rows and totals share this one height, taken from the 10 pt heading font.
    // Shrinking a text to fit its cell therefore does not move the lines below it.
    m_rowHeight = LineHeight(StyleFont(Style::Heading, 10));

    LayOutColumns(m_columns, m_width, int(m_dpiX * 5 / 25.4));

    // Starting at the bottom makes the first thing printed ask for a new page, so a report without
    // output starts none. With grand totals on, even a report without rows gets a page, since
    // PrintGrandTotals asks for one.
    m_position = m_height;
    ResetTotals(m_grandTotalValues);
    m_groupTotalValues.clear();

    bool completed = false;
    try {
        // Grand totals come last and only after every row went through; a false from either step
        // withdraws the document.
        completed = (m_grouped ? PrintGroups() : PrintRows()) && (!m_grandTotals || PrintGrandTotals());
    } catch (...) {
        // A value that does not convert: the pages drawn so far are withdrawn, not printed.
        AbortDoc(m_dc);
        throw;
    }
    if (!completed) {
        AbortDoc(m_dc);
        return false;
    }
    if (m_pages == 0) {
        // A document without a page: nothing reaches the printer, and that is no failure.
        EndDoc(m_dc);
        return true;
    }
    // StartNewPage ends only the page before the one it starts, so the last page is still open
    // here.
    if (EndPage(m_dc) <= 0) {
        AbortDoc(m_dc);
        return false;
    }
    return EndDoc(m_dc) > 0;
}

// Prints each group as title, rows and optional totals. A group without rows still gets its title,
// and its totals line stays blank.
bool CReportGenerator::PrintGroups()
{
    while (NextGroup()) {
        m_groupTitle.clear();
        if (!GetGroupTitle(m_groupTitle))
            return false;
        // A title needs more than three group line heights below it, so that it is not left alone
        // at the foot of a page. With a page break per group, each group starts a page regardless
        // of the space left.
        if (m_pageBreakPerGroup || m_position + 3 * m_groupHeight >= m_height) {
            if (!StartNewPage())
                return false;
        }
        PrintGroupTitle(false);
        // Must come before PrintRows, which adds each row to these totals.
        ResetTotals(m_groupTotalValues);
        if (!PrintRows())
            return false;
        // Half a row of space precedes the room check and another half follows it, so the gap also
        // appears when the totals move to a new page. There they stand directly under the
        // headings, without the group title.
        if (m_groupTotals) {
            m_position += Part(0.5, m_rowHeight);
            if (m_position + 3 * m_rowHeight >= m_height && !StartNewPage())
                return false;
            m_position += Part(0.5, m_rowHeight);
            PrintRow(m_groupTotalValues, QString(), Style::Totals);
            // The grand totals grow by whole groups here. PrintRows leaves them alone while group
            // totals are on, otherwise each row would count twice.
            AddTotals(m_grandTotalValues, m_groupTotalValues);
        }
        m_position += m_rowHeight;
    }
    return true;
}

// Prints rows until NextRow ends the group, or the whole report when it is not grouped. False
// means the run must be aborted, not that the rows ran out.
bool CReportGenerator::PrintRows()
{
    std::vector<Variant> values(m_columns.size());
    // The note is kept between rows: a report that shows notes sets it for every row.
    QString note;
    while (NextRow()) {
        for (Variant& value : values)
            value.Clear();
        if (!GetRow(values, note))
            return false;
        // Room for two lines of 1.2 row heights, the row and its possible note, so the two are not
        // split. At a row height of 100, a row needs more than 240 units left.
        if (m_position + 2.4 * m_rowHeight >= double(m_height)) {
            if (!StartNewPage())
                return false;
            if (m_grouped)
                PrintGroupTitle(true);
        }
        PrintRow(values, note, Style::Row);
        if (m_groupTotals)
            AddTotals(m_groupTotalValues, values);
        else if (m_grandTotals)
            AddTotals(m_grandTotalValues, values);
    }
    return true;
}

// The four row heights cover the gap, the totals row and the closing rule, so they stay on one
// page.
bool CReportGenerator::PrintGrandTotals()
{
    if (m_position + 4 * m_rowHeight >= m_height && !StartNewPage())
        return false;
    m_position += Part(0.5, m_rowHeight);
    PrintRow(m_grandTotalValues, QString(), Style::Totals);
    DrawRule();
    return true;
}

// Ends the open page, starts the next and prints title, extra lines and column headings, leaving
// m_position where the content begins. Group titles are the caller's task, as only it knows
// whether the group is new or continued.
bool CReportGenerator::StartNewPage()
{
    if (m_pages > 0 && EndPage(m_dc) <= 0)
        return false;
    if (StartPage(m_dc) <= 0)
        return false;
    SetUpPage();
    // Counted only once StartPage has succeeded, because a count above 0 tells Print and the next
    // call that a page is open.
    ++m_pages;
    m_position = 0;

    PrintLine(m_title, m_titleHeight, m_titleFont, 13);
    // PrintLine leaves m_position alone, so the caller advances it; twice the height leaves a
    // blank line under the title.
    m_position += 2 * m_titleHeight;

    if (!m_extraText.isEmpty()) {
        // Splitting uses up the string, so it works on a copy; each page needs the full text
        // again.
        QString rest = m_extraText;
        while (!rest.isEmpty()) {
            PrintLine(SplitDelimitedField(&rest, QLatin1Char('\t')), m_extraHeight, m_extraFont, 10);
            m_position += m_extraHeight;
        }
        m_position += m_extraHeight;
    }
    PrintColumnHeadings();
    return true;
}

void CReportGenerator::PrintColumnHeadings()
{
    for (const Column& column : m_columns) {
        RECT rect{column.x, m_position, column.x + column.width, m_position + m_rowHeight};
        PrintText(column.title, rect, ColumnAlignment(column.type), Style::Heading);
    }
    m_position += Part(1.2, m_rowHeight);
    DrawRule();
    // A grouped report leaves one group line before the title that follows; otherwise the first
    // row comes 1.2 row heights below the rule.
    m_position += m_grouped ? m_groupHeight : Part(1.2, m_rowHeight);
}

void CReportGenerator::PrintGroupTitle(bool continued)
{
    QString text = m_groupTitle;
    if (continued)
        text += QStringLiteral(" (Continued)");
    PrintLine(text, m_groupHeight, m_groupFont, 11);
    m_position += Part(1.5, m_groupHeight);
}

void CReportGenerator::PrintRow(const std::vector<Variant>& values, const QString& note, Style style)
{
    // Columns beyond the supplied values are treated as empty and print nothing.
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        PrintCell(m_columns[i], i < values.size() ? values[i] : Variant(), style);
    if (m_showNotes && !note.isEmpty()) {
        m_position += Part(1.2, m_rowHeight);
        // The sum leaves out the gaps between columns, so the note's box is a little narrower than
        // the page. PrintText shrinks a longer note down to 6 pt.
        LONG width = 0;
        for (const Column& column : m_columns)
            width += column.width;
        RECT rect{0, m_position, width, m_position + m_rowHeight};
        PrintText(QStringLiteral("* ") + note, rect, DT_LEFT, style);
    }
    m_position += Part(1.2, m_rowHeight);
}

void CReportGenerator::PrintCell(const Column& column, const VARIANT& value, Style style)
{
    if (column.type == VT_BOOL) {
        // An empty value draws no box at all, which sets "no answer" apart from an unticked box.
        if (value.vt == VT_EMPTY)
            return;
        Variant converted;
        if (FAILED(VariantChangeType(&converted, &value, 0, VT_BOOL)))
            return;
        PrintCheckBox(column, converted.boolVal != VARIANT_FALSE);
        return;
    }
    if (value.vt == VT_EMPTY)
        return;
    QString text;
    switch (column.type) {
    case VT_I4:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR: {
        Variant converted;
        const HRESULT hr = VariantChangeType(&converted, &value, VARIANT_USERLOCALE, column.type);
        // A text that is no number (a report's "-" for none) prints as it stands in a number
        // column; it adds nothing to the totals.
        if (FAILED(hr) && value.vt == VT_BSTR && (column.type == VT_I4 || column.type == VT_CY)) {
            text = BstrToQString(value.bstrVal);
            break;
        }
        // Any other failed conversion throws out to Print, which aborts the document and passes
        // the exception on.
        ThrowIfFailed(hr);
        if (column.type == VT_I4)
            text = QString::asprintf("%d", int(converted.lVal));
        else if (column.type == VT_CY)
            text = FormatCurrency(COleCurrency(converted.cyVal));
        else if (column.type == VT_DATE)
            text = FormatShortDate(COleDateTime(converted.date));
        else
            text = BstrToQString(converted.bstrVal);
        break;
    }
    default:
        return;
    }
    RECT rect{column.x, m_position, column.x + column.width, m_position + m_rowHeight};
    PrintText(text, rect, ColumnAlignment(column.type) == DT_RIGHT ? DT_RIGHT : DT_LEFT, style);
}

void CReportGenerator::PrintCheckBox(const Column& column, bool ticked)
{
    // The box takes 0.8 of the row height and is centred in the cell both ways.
    const int side = Part(0.8, m_rowHeight);
    const int left = column.x + column.width / 2 - side / 2;
    const int top = m_position + m_rowHeight / 2 - side / 2;
    // A pen of width 0 is one device pixel wide at any resolution.
    HPEN outline = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(m_dc, outline);
    HGDIOBJ oldBrush = SelectObject(m_dc, GetStockObject(NULL_BRUSH));
    Rectangle(m_dc, left, top, left + side, top + side);
    SelectObject(m_dc, oldBrush);
    if (ticked) {
        HPEN tick = CreatePen(PS_SOLID, MulDiv(2, m_dpiY, 72), RGB(0, 0, 0));
        SelectObject(m_dc, tick);
        // The tick reaches beyond the box at the upper right.
        MoveToEx(m_dc, int(left + 0.2 * side), int(top + 0.5 * side), nullptr);
        LineTo(m_dc, int(left + 0.4 * side), int(top + 0.8 * side));
        LineTo(m_dc, int(left + 1.1 * side), int(top - 0.1 * side));
        // The tick pen has to leave the device context before it is deleted, so the outline pen
        // takes its place.
        SelectObject(m_dc, outline);
        DeleteObject(tick);
    }
    SelectObject(m_dc, oldPen);
    DeleteObject(outline);
}

void CReportGenerator::PrintText(const QString& text, const RECT& rect, UINT align, Style style)
{
    const LONG width = rect.right - rect.left;
    const WCHAR* chars = reinterpret_cast<const WCHAR*>(text.utf16());
    // From 10 pt down by half points; the font is the size's whole part. Still too wide at 6 pt,
    // the text runs over the cell's edge.
    HGDIOBJ old = nullptr;
    // Stands when no size fits, which is then also the size of the font left selected by the last
    // round.
    int points = 6;
    for (double size = 10.0; size >= 6.0; size -= 0.5) {
        HGDIOBJ previous = SelectObject(m_dc, StyleFont(style, int(size)));
        // Only the first swap returns the font that was there before; later ones return sizes
        // tried here. Keeping the first lets one call restore it.
        if (!old)
            old = previous;
        SIZE extent{};
        GetTextExtentPoint32W(m_dc, chars, text.size(), &extent);
        if (extent.cx <= width) {
            points = int(size);
            break;
        }
    }
    RECT box = rect;
    DrawTextW(m_dc, chars, text.size(), &box, kCellFormat | align);
    SelectObject(m_dc, old);
    OnTextPrinted(m_pages, text, rect, kCellFormat | align, points);
}

// Prints across the full width at a fixed size, without the shrinking PrintText does, and leaves
// m_position unchanged.
void CReportGenerator::PrintLine(const QString& text, int height, HFONT font, int points)
{
    HGDIOBJ old = SelectObject(m_dc, font);
    RECT rect{0, m_position, m_width, m_position + height};
    const UINT format = DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP;
    DrawTextW(m_dc, reinterpret_cast<const WCHAR*>(text.utf16()), text.size(), &rect, format);
    SelectObject(m_dc, old);
    OnTextPrinted(m_pages, text, rect, format, points);
}

// One point thick, which is 8 units at 600 dpi, drawn at m_position without moving it.
void CReportGenerator::DrawRule()
{
    HPEN pen = CreatePen(PS_SOLID, MulDiv(1, m_dpiY, 72), RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(m_dc, pen);
    MoveToEx(m_dc, 0, m_position, nullptr);
    LineTo(m_dc, m_width, m_position);
    SelectObject(m_dc, old);
    DeleteObject(pen);
}

// Totals start as VT_EMPTY instead of 0, so a column without any summed value prints blank.
void CReportGenerator::ResetTotals(std::vector<Variant>& totals) const
{
    totals.assign(m_columns.size(), Variant());
}

void CReportGenerator::AddTotals(std::vector<Variant>& totals, const std::vector<Variant>& values) const
{
    for (std::size_t i = 0; i < m_columns.size() && i < values.size() && i < totals.size(); ++i) {
        const VARTYPE type = m_columns[i].type;
        if ((type != VT_I4 && type != VT_CY) || values[i].vt == VT_EMPTY)
            continue;
        Variant converted;
        // A value that does not convert stays out of the total.
        if (FAILED(VariantChangeType(&converted, &values[i], 0, type)))
            continue;
        Variant& total = totals[i];
        // The first value that converts gives the total its type and a zero to add to.
        if (total.vt == VT_EMPTY) {
            total.vt = type;
            if (type == VT_I4)
                total.lVal = 0;
            else
                total.cyVal.int64 = 0;
        }
        // Adding as unsigned makes an overflow wrap, where signed overflow would be undefined:
        // 2147483647 + 1 becomes -2147483648. Currency is an integer of ten-thousandths, so 1.50
        // is added exactly as 15000.
        if (type == VT_I4)
            total.lVal = LONG(std::uint32_t(total.lVal) + std::uint32_t(converted.lVal));
        else
            total.cyVal.int64 = LONGLONG(std::uint64_t(total.cyVal.int64) + std::uint64_t(converted.cyVal.int64));
    }
}
