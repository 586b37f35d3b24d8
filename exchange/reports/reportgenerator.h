// The engine of the printed reports: a table with a title, extra text lines, column headings,
// rows gathered into groups, group and grand totals, printed straight onto a printer.
#pragma once

#include "platform/com/variant.h"
#include "platform/gdi/gditypes.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

class PrinterSelection;

class CReportGenerator {
public:
    // One column; x and width are laid out at the start of printing.
    struct Column {
        QString title;
        LONG weight = 1;
        VARTYPE type = VT_BSTR;
        LONG x = 0;
        LONG width = 0;
    };

    CReportGenerator(bool grouped, bool pageBreakPerGroup, bool showNotes, bool groupTotals, bool grandTotals);
    virtual ~CReportGenerator();
    CReportGenerator(const CReportGenerator&) = delete;
    CReportGenerator& operator=(const CReportGenerator&) = delete;

    void AddColumn(const QString& title, LONG weight, VARTYPE type);
    void SetTitle(const QString& text) { m_title = text; }
    // Lines separated by tab characters.
    void SetExtraText(const QString& text) { m_extraText = text; }
    const QString& GetTitle() const { return m_title; }
    const QString& GetExtraText() const { return m_extraText; }
    const std::vector<Column>& GetColumns() const { return m_columns; }

    // Prints the whole report to the printer as a spooler document of that name; into a PDF file
    // instead when outputFile is not empty. True when the document was completed.
    bool Print(const PrinterSelection& printer, const QString& documentName, const QString& outputFile = QString());
    // The pages the last run started.
    int GetPageCount() const { return m_pages; }

    // Shares the width less the gaps by weight, left to right; the last column ends at the width.
    static void LayOutColumns(std::vector<Column>& columns, int printableWidth, int gap);

protected:
    // Called only when the report is grouped; false when there are no more groups.
    virtual bool NextGroup() { return false; }
    // Advances to the next row of the current group (or of the report); false at the end.
    virtual bool NextRow() = 0;
    // The current group's title; false aborts the run.
    virtual bool GetGroupTitle(QString& title)
    {
        (void)title;
        return false;
    }
    // One value per column (cleared to VT_EMPTY before the call) and a note printed under the row
    // when notes are shown; false aborts the run.
    virtual bool GetRow(std::vector<Variant>& values, QString& note) = 0;
    // Told of every text put on a page: the page (from 1), the text, its rectangle, its DrawText
    // format and the font size in points; nothing by default.
    virtual void OnTextPrinted(int page, const QString& text, const RECT& rect, UINT format, int points)
    {
        (void)page, (void)text, (void)rect, (void)format, (void)points;
    }

private:
    enum class Style { Heading, Row, Totals };
    struct FontCache;

    bool PrintGroups();
    bool PrintRows();
    bool PrintGrandTotals();
    bool StartNewPage();
    void PrintColumnHeadings();
    void PrintGroupTitle(bool continued);
    void PrintRow(const std::vector<Variant>& values, const QString& note, Style style);
    void PrintCell(const Column& column, const VARIANT& value, Style style);
    void PrintCheckBox(const Column& column, bool ticked);
    void PrintText(const QString& text, const RECT& rect, UINT align, Style style);
    void PrintLine(const QString& text, int height, HFONT font, int points);
    void DrawRule();
    void AddTotals(std::vector<Variant>& totals, const std::vector<Variant>& values) const;
    void ResetTotals(std::vector<Variant>& totals) const;
    HFONT StyleFont(Style style, int points);
    HFONT CreateReportFont(int points, bool bold, bool italic) const;
    int LineHeight(HFONT font) const;
    void SetUpPage();
    void ReleaseRun();

    bool m_grouped;
    bool m_pageBreakPerGroup;
    bool m_showNotes;
    bool m_groupTotals;
    bool m_grandTotals;
    QString m_title;
    QString m_extraText;
    std::vector<Column> m_columns;
    HDC m_dc = nullptr;
    int m_dpiX = 0, m_dpiY = 0;
    int m_width = 0, m_height = 0;
    int m_originX = 0, m_originY = 0;
    HFONT m_titleFont = nullptr, m_groupFont = nullptr, m_extraFont = nullptr;
    int m_titleHeight = 0, m_groupHeight = 0, m_extraHeight = 0, m_rowHeight = 0;
    int m_pages = 0;
    int m_position = 0;
    std::unique_ptr<FontCache> m_headingFonts, m_rowFonts, m_totalsFonts;
    std::vector<Variant> m_groupTotalValues;
    std::vector<Variant> m_grandTotalValues;
    QString m_groupTitle;
};
