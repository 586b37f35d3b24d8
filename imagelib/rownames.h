// The row-names model: the people of each row of a group picture, a label column beside their
// names joined and wrapped, fitted into a rectangle in points by shrinking the fonts, drawn turned.
#pragma once

#include "imagelib/archive.h"
#include "platform/com/olefont.h"
#include "platform/gdi/gditypes.h"

#include <QString>
#include <vector>

namespace imagelib {

class CRowNames {
public:
    struct Row {
        QString label;
        std::vector<QString> names;
    };
    // Positions in hundredths of a point from the rectangle's top left; y is the baseline.
    struct Line {
        LONG labelX = 0;
        LONG labelY = 0;
        int row = -1; // the row whose label starts here
        std::vector<LONG> labelAdvances;
        LONG namesX = 0;
        LONG namesY = 0;
        QString text;
        std::vector<LONG> advances;
        float width = 0; // of the names, in points
    };

    CRowNames();
    CRowNames(const CRowNames& other);
    CRowNames& operator=(const CRowNames& other);

    const FONTDESC& LabelFont() const { return m_labelFont; }
    const FONTDESC& NamesFont() const { return m_namesFont; }
    void SetLabelFont(const FONTDESC& font);
    void SetNamesFont(const FONTDESC& font);
    COLORREF LabelColor() const { return m_labelColor; }
    COLORREF NamesColor() const { return m_namesColor; }
    void SetLabelColor(COLORREF color) { m_labelColor = color; }
    void SetNamesColor(COLORREF color) { m_namesColor = color; }
    bool ScaleTogether() const { return m_scaleTogether != 0; }
    void SetScaleTogether(bool on);
    SHORT LabelGap() const { return m_labelGap; }
    void SetLabelGap(SHORT percent);
    SHORT RowSpacing() const { return m_rowSpacing; }
    void SetRowSpacing(SHORT percent);
    bool AlignBlock() const { return m_alignBlock != 0; }
    void SetAlignBlock(bool on);
    LONG BlockAlignment() const { return m_blockAlignment; }
    void SetBlockAlignment(LONG alignment);
    LONG VerticalAlignment() const { return m_verticalAlignment; }
    void SetVerticalAlignment(LONG alignment);
    LONG LabelAlignment() const { return m_labelAlignment; }
    void SetLabelAlignment(LONG alignment);
    LONG NamesAlignment() const { return m_namesAlignment; }
    void SetNamesAlignment(LONG alignment);
    const QString& Separator() const { return m_separator; }
    // Also sets the line end: the separator without its trailing white space.
    void SetSeparator(const QString& text);
    const QString& LineEnd() const { return m_lineEnd; }
    const QString& RowEnd() const { return m_rowEnd; }
    void SetRowEnd(const QString& text);
    SHORT Spare() const { return m_spare; }
    void SetSpare(SHORT value);

    int AddRow(const QString& label);
    // CZorOleException E_INVALIDARG for a row index that names no row (negative ones too).
    int AddName(int row, const QString& name);
    void ClearRows();
    const std::vector<Row>& GetRows(bool sample) const;
    static const std::vector<Row>& SampleRows();

    // Lays the rows out for a rectangle of width × height points; true when lines are ready.
    bool Prepare(bool sample, HDC dc, float width, float height);
    void Draw(HDC dc, float width, float height, const RECT& rect, int tenths, int resX, int resY, bool sample);

    void WriteRowNames(CZorArchive& archive) const;
    void ReadRowNames(CZorArchive& archive);

    // The layout, for tests.
    const std::vector<Line>& Lines() const { return m_lines; }
    float FittedLabelSize() const { return m_fittedLabel; }
    float FittedNamesSize() const { return m_fittedNames; }

private:
    enum class Pass { Test, Build };
    void FixFaceNames();
    void Invalidate();
    void InvalidateLabels();
    bool MeasureLabels(HDC dc, const LOGFONTW& font, const std::vector<Row>& rows);
    bool FitSizes(HDC dc, const LOGFONTW& namesFont, const std::vector<Row>& rows);
    bool Layout(Pass pass, HDC dc, int em, float Ls, float Ns, const std::vector<Row>& rows);
    void Align(float N, float widest, float height, float Ls);

    FONTDESC m_labelFont;
    FONTDESC m_namesFont;
    QString m_labelFontName;
    QString m_namesFontName;
    COLORREF m_labelColor = 0;
    COLORREF m_namesColor = 0;
    BYTE m_scaleTogether = 1;
    SHORT m_labelGap = 100;
    SHORT m_rowSpacing = 20;
    BYTE m_alignBlock = 0;
    LONG m_blockAlignment = 0;
    LONG m_verticalAlignment = 0;
    LONG m_labelAlignment = 0;
    LONG m_namesAlignment = 0;
    QString m_separator = QStringLiteral(", ");
    QString m_lineEnd = QStringLiteral(",");
    QString m_rowEnd;
    SHORT m_spare = 1;
    std::vector<Row> m_rows;

    // Label metrics (per em), present while the average width is not 0.
    float m_labelAscent = 0;
    float m_labelDescent = 0;
    float m_labelAverage = 0;
    float m_widestLabel = 0;
    std::vector<float> m_labelWidths;
    std::vector<std::vector<float>> m_labelAdvances;
    // Names metrics (per em).
    float m_namesAscent = 0;
    float m_namesDescent = 0;
    float m_namesAverage = 0;
    // The last layout.
    bool m_laidOut = false;
    bool m_lastSample = false;
    float m_layoutWidth = 0;
    float m_layoutHeight = 0;
    std::vector<Line> m_lines;
    float m_fittedLabel = 0;
    float m_fittedNames = 0;
};

} // namespace imagelib
