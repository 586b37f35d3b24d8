// The text engine of the column-names image: columns of names under their headings, fitted into
// a frame in points by shrinking the fonts, laid out as runs with exact advances, drawn turned.
#pragma once

#include "imagelib/archive.h"
#include "platform/com/olefont.h"
#include "platform/gdi/gditypes.h"

#include <QHash>
#include <QString>
#include <vector>

namespace imagelib {

class CColumnNames {
public:
    struct Column {
        QString heading;
        std::vector<QString> names;
    };
    // X and Y in hundredths of a point from the unrotated frame's top-left corner.
    struct TextRun {
        LONG x = 0;
        LONG y = 0;
        std::vector<LONG> advances;
        QString text;
    };

    CColumnNames();
    CColumnNames(const CColumnNames& other);
    CColumnNames& operator=(const CColumnNames& other);

    // Properties.
    const FONTDESC& HeadingFont() const { return m_headingFont; }
    const FONTDESC& NamesFont() const { return m_namesFont; }
    void SetHeadingFont(const FONTDESC& font);
    void SetNamesFont(const FONTDESC& font);
    COLORREF HeadingColor() const { return m_headingColor; }
    COLORREF NamesColor() const { return m_namesColor; }
    void SetHeadingColor(COLORREF color) { m_headingColor = color; }
    void SetNamesColor(COLORREF color) { m_namesColor = color; }
    bool ScaleHeadings() const { return m_scaleHeadings != 0; }
    void SetScaleHeadings(bool on);
    SHORT ColumnSpacing() const { return m_columnSpacing; }
    void SetColumnSpacing(SHORT percent);
    SHORT HeadingSpacing() const { return m_headingSpacing; }
    void SetHeadingSpacing(SHORT percent);
    bool PackColumns() const { return m_packColumns != 0; }
    void SetPackColumns(bool on);
    LONG ColumnAlignment() const { return m_columnAlignment; }
    void SetColumnAlignment(LONG alignment);
    LONG VerticalAlignment() const { return m_verticalAlignment; }
    void SetVerticalAlignment(LONG alignment);
    LONG TextAlignment() const { return m_textAlignment; }
    void SetTextAlignment(LONG alignment);
    const QString& Separator() const { return m_separator; }
    const QString& LineEndSeparator() const { return m_lineEndSeparator; }
    // Also sets the line-end separator: the separator without its trailing white space.
    void SetSeparator(const QString& text);
    const QString& Terminator() const { return m_terminator; }
    void SetTerminator(const QString& text);
    bool FlowNames() const { return m_flowNames != 0; }
    void SetFlowNames(bool on);

    // Columns.
    int AddColumn(const QString& heading);
    // CZorOleException with E_INVALIDARG for a column index not below the count.
    int AddName(int column, const QString& name);
    void ClearColumns();
    const std::vector<Column>& GetColumns(bool sample) const;

    // Lays the columns out for a frame of size (points); true when a layout exists afterwards.
    bool Fit(bool sample, HDC dc, float width, float height);
    void Draw(HDC dc, float width, float height, const RECT& rect, int tenths, int resX, int resY, bool sample);

    void WriteArchiveColumnNames(CZorArchive& archive) const;
    void ReadArchiveColumnNames(CZorArchive& archive);

    // The layout, for tests and the benchmark.
    float FittedHeadingSize() const { return m_fittedHeading; }
    float FittedNamesSize() const { return m_fittedNames; }
    const std::vector<TextRun>& HeadingRuns() const { return m_headingRuns; }
    const std::vector<TextRun>& NameRuns() const { return m_nameRuns; }
    // How many layout passes ran since construction (each trial and each build).
    int LayoutPasses() const { return m_passes; }

    // The sample columns shown when the image is drawn for design work.
    static const std::vector<Column>& SampleColumns();

private:
    void FixFaceNames();
    void DiscardLayout();
    void DiscardHeadingMeasurements();
    bool MeasureHeadings(HDC dc, const LOGFONTW& font, const std::vector<Column>& columns);
    bool FontSearch(HDC dc, const LOGFONTW& font, float startHeading, float startNames,
                    const std::vector<Column>& columns, float* heading, float* names);
    enum class Pass { Trial, Build };
    bool Layout(Pass pass, HDC dc, int em, float x, float c, const std::vector<Column>& columns);

    FONTDESC m_headingFont;
    FONTDESC m_namesFont;
    QString m_headingFontName;
    QString m_namesFontName;
    COLORREF m_headingColor = 0;
    COLORREF m_namesColor = 0;
    BYTE m_scaleHeadings = 1;
    SHORT m_columnSpacing = 100;
    SHORT m_headingSpacing = 20;
    BYTE m_packColumns = 0;
    LONG m_columnAlignment = 0;
    LONG m_verticalAlignment = 0;
    LONG m_textAlignment = 0;
    QString m_separator = QStringLiteral(", ");
    QString m_lineEndSeparator = QStringLiteral(",");
    QString m_terminator;
    SHORT m_flowNames = 0;
    std::vector<Column> m_columns;

    // Derived: heading measurements (per point of size), the layout of one frame size.
    bool m_measuredSample = false;
    float m_headingLineHeight = 0;
    float m_headingAverageWidth = 0;
    std::vector<float> m_headingWidths;
    std::vector<std::vector<float>> m_headingAdvances;
    float m_headingWidthSum = 0;
    float m_namesLineHeight = 0;
    float m_namesAverageWidth = 0;
    float m_frameWidth = 0;
    float m_frameHeight = 0;
    float m_fittedHeading = 0;
    float m_fittedNames = 0;
    std::vector<TextRun> m_headingRuns;
    std::vector<TextRun> m_nameRuns;
    int m_passes = 0;
    // A trial line's width per em, by its text, while one font search measures in one font.
    QHash<QString, float> m_trialWidths;
};

} // namespace imagelib
