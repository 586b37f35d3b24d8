// The column-names layout: measuring, the font-size search, the runs and their drawing.
#include "imagelib/columnnames.h"

#include "imagelib/namesfont.h"
#include "imagelib/textmeasure.h"
#include "platform/gdi/gdi.h"

#include <algorithm>
#include <cmath>

namespace imagelib {

// Lays out headed columns of names in a frame at the largest size the search finds, and draws
// them. Text is measured in an em-sized font and kept as widths per em, so trying another size is
// a multiplication. Fit measures the headings, FontSearch runs trial layouts and then one build
// pass that fills the runs, and Draw puts those runs on the device. The runs and measurements are
// caches: a change to a property or column has to discard what depends on it, or Fit would answer
// with the old layout. The archive pair stores the properties and columns, not the layout.
CColumnNames::CColumnNames()
    : m_headingFont(DefaultNamesFont()), m_namesFont(DefaultNamesFont()), m_headingFontName(NamesDefaultFace()),
      m_namesFontName(NamesDefaultFace())
{
    FixFaceNames();
}

// Goes through assignment because the FONTDESC members hold pointers to the face names; a plain
// member copy would leave them pointing at the other object's strings.
CColumnNames::CColumnNames(const CColumnNames& other) : CColumnNames() { *this = other; }

CColumnNames& CColumnNames::operator=(const CColumnNames& o)
{
    if (this == &o)
        return *this;
    m_headingFont = o.m_headingFont;
    m_namesFont = o.m_namesFont;
    m_headingFontName = o.m_headingFontName;
    m_namesFontName = o.m_namesFontName;
    m_headingColor = o.m_headingColor;
    m_namesColor = o.m_namesColor;
    m_scaleHeadings = o.m_scaleHeadings;
    m_columnSpacing = o.m_columnSpacing;
    m_headingSpacing = o.m_headingSpacing;
    m_packColumns = o.m_packColumns;
    m_columnAlignment = o.m_columnAlignment;
    m_verticalAlignment = o.m_verticalAlignment;
    m_textAlignment = o.m_textAlignment;
    m_separator = o.m_separator;
    m_lineEndSeparator = o.m_lineEndSeparator;
    m_terminator = o.m_terminator;
    m_flowNames = o.m_flowNames;
    m_columns = o.m_columns;
    FixFaceNames();
    DiscardHeadingMeasurements();
    DiscardLayout();
    return *this;
}

// The font descriptions borrow the buffers of the name strings. Call this after a change to either
// a name or a description, or lpstrName may point at freed text or at another object's.
void CColumnNames::FixFaceNames()
{
    m_headingFont.lpstrName = reinterpret_cast<LPCOLESTR>(m_headingFontName.utf16());
    m_namesFont.lpstrName = reinterpret_cast<LPCOLESTR>(m_namesFontName.utf16());
}

// --- Properties ---------------------------------------------------------------------------------

void CColumnNames::SetHeadingFont(const FONTDESC& font)
{
    m_headingFontName = font.lpstrName ? QString::fromUtf16(font.lpstrName) : QString();
    m_headingFont = font;
    FixFaceNames();
    DiscardHeadingMeasurements();
    DiscardLayout();
}

// The heading measurements stay, since they depend on the heading font and headings alone; names
// are measured anew in each search.
void CColumnNames::SetNamesFont(const FONTDESC& font)
{
    m_namesFontName = font.lpstrName ? QString::fromUtf16(font.lpstrName) : QString();
    m_namesFont = font;
    FixFaceNames();
    DiscardLayout();
}

// Like the setters that follow, this changes how text is arranged and not how wide the headings
// are per em, so dropping the layout is enough.
void CColumnNames::SetScaleHeadings(bool on)
{
    m_scaleHeadings = on ? 1 : 0;
    DiscardLayout();
}
void CColumnNames::SetColumnSpacing(SHORT percent)
{
    m_columnSpacing = percent;
    DiscardLayout();
}
void CColumnNames::SetHeadingSpacing(SHORT percent)
{
    m_headingSpacing = percent;
    DiscardLayout();
}
void CColumnNames::SetPackColumns(bool on)
{
    m_packColumns = on ? 1 : 0;
    DiscardLayout();
}
void CColumnNames::SetColumnAlignment(LONG alignment)
{
    m_columnAlignment = alignment;
    DiscardLayout();
}
void CColumnNames::SetVerticalAlignment(LONG alignment)
{
    m_verticalAlignment = alignment;
    DiscardLayout();
}
void CColumnNames::SetTextAlignment(LONG alignment)
{
    m_textAlignment = alignment;
    DiscardLayout();
}

// The form for the end of a line is derived once here. The archive stores it as a string of its
// own, and reading takes that string without deriving it again.
void CColumnNames::SetSeparator(const QString& text)
{
    m_separator = text;
    m_lineEndSeparator = WithoutTrailingSpace(text);
    DiscardLayout();
}

void CColumnNames::SetTerminator(const QString& text)
{
    m_terminator = text;
    DiscardLayout();
}

void CColumnNames::SetFlowNames(bool on)
{
    m_flowNames = on ? 1 : 0;
    DiscardLayout();
}

// --- Columns ------------------------------------------------------------------------------------

int CColumnNames::AddColumn(const QString& heading)
{
    m_columns.push_back(Column{heading, {}});
    DiscardHeadingMeasurements();
    DiscardLayout();
    return int(m_columns.size()) - 1;
}

int CColumnNames::AddName(int column, const QString& name)
{
    // The unsigned comparison also catches negative indexes: -1 becomes 4294967295.
    if (unsigned(column) >= unsigned(m_columns.size()))
        ZOR_THROW_OLE(E_INVALIDARG);
    auto& names = m_columns[size_t(column)].names;
    names.push_back(name);
    DiscardLayout();
    return int(names.size()) - 1;
}

void CColumnNames::ClearColumns()
{
    m_columns.clear();
    DiscardHeadingMeasurements();
    DiscardLayout();
}

// Built once on first use and shared by every object. Each column takes the first names of the
// list, so "Third Column" ends at "Sixth Name"; a shape may not ask for more than the eight names
// there are.
const std::vector<CColumnNames::Column>& CColumnNames::SampleColumns()
{
    static const std::vector<Column> columns = [] {
        const char* names[] = {"First Name", "Second Name", "Third Name", "Fourth Name",
                               "Fifth Name", "Sixth Name",  "Seventh Name", "Eighth Name"};
        const std::pair<const char*, int> shape[] = {
            {"First Column", 4}, {"Second Column", 8}, {"Third Column", 6}, {"Fourth Column", 2}};
        std::vector<Column> out;
        for (const auto& s : shape) {
            Column c{QString::fromLatin1(s.first), {}};
            for (int i = 0; i < s.second; ++i)
                c.names.push_back(QString::fromLatin1(names[i]));
            out.push_back(c);
        }
        return out;
    }();
    return columns;
}

const std::vector<CColumnNames::Column>& CColumnNames::GetColumns(bool sample) const
{
    return sample ? SampleColumns() : m_columns;
}

// The zeroed frame size is what makes the next Fit work again, as Fit compares the wanted size
// with it.
void CColumnNames::DiscardLayout()
{
    m_headingRuns.clear();
    m_nameRuns.clear();
    m_frameWidth = m_frameHeight = 0;
    m_fittedHeading = m_fittedNames = 0;
    m_namesLineHeight = m_namesAverageWidth = 0;
}

void CColumnNames::DiscardHeadingMeasurements()
{
    m_headingWidths.clear();
    m_headingAdvances.clear();
    // An average width of 0 marks the headings as not measured; Fit tests exactly that.
    m_headingLineHeight = m_headingAverageWidth = 0;
    m_headingWidthSum = 0;
}

// --- Fitting ------------------------------------------------------------------------------------

bool CColumnNames::MeasureHeadings(HDC dc, const LOGFONTW& base, const std::vector<Column>& columns)
{
    const EmFont font(dc, base);
    if (!font.ok())
        return false;
    const int em = font.em();
    const TEXTMETRICW& metrics = font.metrics();
    // Every trial measures in this one font: a text already measured has its width.
    m_trialWidths.clear();
    // Stored per em: a height of 1200 at an em of 1000 becomes 1.2, and at size 10 a line is then
    // 12 high.
    m_headingLineHeight = float(metrics.tmHeight) / float(em);
    m_headingAverageWidth = float(metrics.tmAveCharWidth) / float(em);
    m_headingWidths.clear();
    m_headingAdvances.clear();
    m_headingWidthSum = 0;
    for (const Column& column : columns) {
        std::vector<float> advances;
        const float width = MeasureCharAdvances(dc, em, column.heading, &advances);
        m_headingAdvances.push_back(advances);
        m_headingWidths.push_back(width);
        m_headingWidthSum += width;
    }
    return true;
}

bool CColumnNames::Fit(bool sample, HDC dc, float width, float height)
{
    if (sample != m_measuredSample) {
        DiscardHeadingMeasurements();
        DiscardLayout();
        m_measuredSample = sample;
    }
    if (width == m_frameWidth && height == m_frameHeight)
        return true;
    // Has to come before the frame size is stored, since discarding sets that size to zero.
    DiscardLayout();
    m_frameWidth = width;
    m_frameHeight = height;
    GraphicsModeGuard mode(dc);
    const LOGFONTW headingLog = MakeLogFont(m_headingFont), namesLog = MakeLogFont(m_namesFont);
    const std::vector<Column>& columns = GetColumns(sample);
    bool ok = false;
    try {
        ok = (m_headingAverageWidth != 0 || MeasureHeadings(dc, headingLog, columns));
        float heading = 0, names = 0;
        if (ok)
            ok = FontSearch(dc, namesLog, FontSizeInPoints(m_headingFont.cySize), FontSizeInPoints(m_namesFont.cySize),
                            columns, &heading, &names);
        if (ok) {
            m_fittedHeading = heading;
            m_fittedNames = names;
        }
    } catch (...) {
        ok = false;
    }
    mode.Restore();
    // The frame size was stored before the search, so without this a repeated call for the same
    // frame would take the failed layout for a finished one.
    if (!ok) {
        DiscardHeadingMeasurements();
        DiscardLayout();
    }
    return ok;
}

// Halves a common scale between 0 and 1, then refines in small steps. If the starting sizes fit,
// they are kept. Otherwise 0.5 is tried; if that fits, 0.75, and if that fails, 0.625, until the
// sizes hardly change. The sign of d records the last trial: below zero it failed and the sizes
// step down until one fits, above zero it fitted and they step up until one fails. False means
// that the font could not be had, not that the text does not fit.
bool CColumnNames::FontSearch(HDC dc, const LOGFONTW& base, float startHeading, float startNames,
                              const std::vector<Column>& columns, float* heading, float* names)
{
    const EmFont font(dc, base);
    if (!font.ok())
        return false;
    const int em = font.em();
    const TEXTMETRICW& metrics = font.metrics();
    // Every trial measures in this one font: a text already measured has its width.
    m_trialWidths.clear();
    m_namesLineHeight = float(metrics.tmHeight) / float(em);
    m_namesAverageWidth = float(metrics.tmAveCharWidth) / float(em);

    const bool scale = ScaleHeadings();
    float lo = 0, hi = 1, s = 1;
    int d = 0;
    float h = startHeading, n = startNames;
    for (;;) {
        if (Layout(Pass::Trial, dc, em, h, n, columns)) {
            if (s >= hi)
                break;
            d = 1;
            lo = s;
        } else {
            hi = s;
            d = -1;
        }
        s = lo + (hi - lo) / 2;
        const float n2 = std::max(kNamesLeastSize, startNames * s);
        float h2 = scale ? startHeading * s : startHeading;
        if (h2 < kNamesLeastSize)
            h2 = kNamesLeastSize;
        if ((NearSize(h2, kNamesLeastSize) && NearSize(n2, kNamesLeastSize)) || (NearSize(h2, h) && NearSize(n2, n)))
            break;
        h = h2;
        n = n2;
    }
    // Steps of a tenth of a point from where the halving ended.
    if (d < 0) {
        for (int step = 0; step < kNamesMostSteps; ++step) {
            if (scale) {
                // The smaller factor is used for both sizes, which keeps their ratio. With sizes
                // 20 and 10 and a step of 0.1 the factors are 0.995 and 0.99, so the next sizes
                // are 19.8 and 9.9.
                const float v = std::min((h - kNamesLeastSize) / h, (n - kNamesLeastSize) / n);
                h = std::max(kNamesLeastSize, h * v);
                n = std::max(kNamesLeastSize, n * v);
            } else {
                n = std::max(kNamesLeastSize, n - kNamesLeastSize);
            }
            // At the least size the search ends without another trial, so the layout built below
            // may still overrun the frame.
            if (NearSize(h, kNamesLeastSize) || NearSize(n, kNamesLeastSize))
                break;
            if (Layout(Pass::Trial, dc, em, h, n, columns))
                break;
        }
    } else if (d > 0) {
        for (int step = 0; step < kNamesMostSteps; ++step) {
            const float fitH = h, fitN = n;
            if (scale) {
                // Here the smaller factor comes from the larger size: 20 and 10 grow by 1.005 to
                // 20.1 and 10.05.
                const float w = std::min((h + kNamesLeastSize) / h, (n + kNamesLeastSize) / n);
                h = std::max(kNamesLeastSize, h * w);
                n = std::max(kNamesLeastSize, n * w);
            } else {
                n = n + kNamesLeastSize;
            }
            if (!Layout(Pass::Trial, dc, em, h, n, columns)) {
                h = fitH;
                n = fitN;
                break;
            }
        }
    }
    m_trialWidths.clear();
    // The trials kept no runs, so the chosen sizes are laid out once more. The result is ignored:
    // text that does not fit is placed all the same.
    Layout(Pass::Build, dc, em, h, n, columns);
    *heading = h;
    *names = n;
    return true;
}

// Sets the headings at size x and the names at size c, column by column. A trial only answers
// whether they fit and stops at the first overrun; a build carries on past overruns, records the
// runs and then shifts them into place. Both take the same path so that their decisions agree.
bool CColumnNames::Layout(Pass pass, HDC dc, int em, float x, float c, const std::vector<Column>& columns)
{
    ++m_passes;
    const bool build = pass == Pass::Build;
    const float W = m_frameWidth, H = m_frameHeight;
    bool fits = true;
    // In a trial the first failing test answers at once.
    auto fail = [&] {
        // Answers true in a trial, so each "test && fail()" returns from Layout there. In a build
        // it notes the overrun and the code goes on.
        fits = false;
        return !build;
    };
    if (build) {
        m_headingRuns.clear();
        m_nameRuns.clear();
    }
    const float Lh = m_headingLineHeight * x, Ln = m_namesLineHeight * c;
    if ((m_headingWidthSum * x > W || Lh > H) && fail())
        return false;
    const float share = columns.empty() ? W : W / float(columns.size());
    // A percentage of the mean of the two fonts' values; dividing by 200 takes the mean and the
    // percent together. A spacing of 50 with line heights 12 and 16 gives 50 * 28 / 200 = 7.
    const float g = float(m_columnSpacing) * (m_namesAverageWidth * c + m_headingAverageWidth * x) / 200.0f;
    const float v = float(m_headingSpacing) * (Ln + Lh) / 200.0f;
    const bool flow = FlowNames();
    const QString separator = flow ? m_separator : QString();
    const QString lineEnd = flow ? m_lineEndSeparator : QString();
    const QString terminator = flow ? m_terminator : QString();
    float X = 0, U = 0, M = 0;
    std::vector<float> columnWidths, lineWidths, lineColumnWidths;
    std::vector<int> lineColumns;
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column& column = columns[i];
        const float headingWidth = i < m_headingWidths.size() ? m_headingWidths[i] : 0;
        float w = headingWidth * x;
        const float q = i > 0 ? g : 0;
        if (q + w + U > W && fail())
            return false;
        if (build) {
            TextRun run;
            // X adds up column widths without gaps, while U includes them for the fit tests. The
            // gaps are added to the runs during placement, once the free width is known.
            run.x = ToHundredths(X);
            run.y = 0;
            if (i < m_headingAdvances.size())
                run.advances = ScaleAdvances(x, m_headingAdvances[i]);
            run.text = column.heading;
            m_headingRuns.push_back(run);
        }
        float y = Lh + (column.names.empty() ? 0 : v);
        if (y > M) {
            M = y;
            if (y > H && fail())
                return false;
        }
        const size_t count = column.names.size();
        size_t first = 0;
        const size_t linesBefore = lineWidths.size();
        while (first < count) {
            // Flowing names start with all that remain on one line; otherwise each name has its
            // own line.
            size_t last = flow ? count : first + 1;
            for (;;) {
                QString text = column.names[first];
                for (size_t k = first + 1; k < last; ++k)
                    text += separator + column.names[k];
                text += last == count ? terminator : lineEnd;
                std::vector<float> advances;
                float perEm = 0;
                if (build) {
                    perEm = MeasureCharAdvances(dc, em, text, &advances);
                } else {
                    // The key is the whole line with its separators, and the value is per em, so
                    // it holds for each size tried in this search.
                    const auto known = m_trialWidths.constFind(text);
                    if (known != m_trialWidths.constEnd()) {
                        perEm = known.value();
                    } else {
                        SIZE extent{};
                        GetTextExtentPoint32W(dc, reinterpret_cast<const WCHAR*>(text.utf16()), text.size(), &extent);
                        perEm = float(extent.cx) / float(em);
                        m_trialWidths.insert(text, perEm);
                    }
                }
                const float o = perEm * c;
                // Two or more names wider than the column's share of the frame do not stay on one
                // line. A trial rejects the size outright; a build moves the last name to the next
                // line and measures again. With a share of 100, no gap, and widths of 130 for
                // three names and 90 for two, the third name starts a new line. A single name may
                // exceed the share.
                if (last - first > 1 && o + q > share) {
                    if (!build) {
                        fail();
                        return false;
                    }
                    --last;
                    continue;
                }
                if (o + q + U > W && fail())
                    return false;
                if (o > w)
                    w = o;
                if (build) {
                    TextRun run;
                    run.x = ToHundredths(X);
                    run.y = ToHundredths(y);
                    run.advances = ScaleAdvances(c, advances);
                    run.text = text;
                    m_nameRuns.push_back(run);
                    lineWidths.push_back(o);
                    lineColumns.push_back(int(i));
                }
                y += Ln;
                if (y > M) {
                    M = y;
                    if (y > H && fail())
                        return false;
                }
                first = last;
                break;
            }
        }
        X += w;
        U += q + w;
        if (U > W && fail())
            return false;
        columnWidths.push_back(w);
        // The column's final width is known only now. One entry is added for each of its lines, so
        // this list keeps the same indexes as m_nameRuns.
        for (size_t k = linesBefore; k < lineWidths.size(); ++k)
            lineColumnWidths.push_back(w);
    }
    if (!build || columns.empty())
        return fits;
    // Placement of the block.
    float used = 0;
    for (float w : columnWidths)
        used += w;
    const float F = W - used;
    const float n = float(columns.size());
    float b = 0, e = 0;
    // b is the extra distance between columns and e the offset of the first. Take a frame of 400,
    // three columns using 280 and a gap of 10, so F is 120. Packed, alignment 1 gives e = 50,
    // alignment 2 gives e = 100, and alignment 3 spreads the columns with b = 60. Unpacked, the
    // free width is split into four equal parts, so b and e are both 30.
    if (PackColumns()) {
        b = g;
        switch (m_columnAlignment) {
        case 0:
            e = 0;
            break;
        case 1:
            e = (F - (n - 1) * g) / 2;
            break;
        case 2:
            e = F - (n - 1) * g;
            break;
        case 3:
            b = columns.size() > 1 ? F / (n - 1) : 0;
            e = 0;
            break;
        default:
            b = 0;
            e = 0;
            break;
        }
    } else {
        b = F / (n + 1);
        e = b;
    }
    const float free = H - M;
    const float f = m_verticalAlignment == 1 ? free / 2 : m_verticalAlignment == 2 ? free : 0;
    // With another alignment value the runs keep their first positions, without gaps or offsets.
    if (m_textAlignment < 0 || m_textAlignment > 2)
        return fits;
    auto aligned = [&](float room) {
        return m_textAlignment == 1 ? room / 2 : m_textAlignment == 2 ? room : 0.0f;
    };
    for (size_t i = 0; i < m_headingRuns.size(); ++i) {
        const float headingWidth = i < m_headingWidths.size() ? m_headingWidths[i] * x : 0;
        TextRun& run = m_headingRuns[i];
        // run.x already holds the widths of the columns to the left. A heading 50 wide in a column
        // of 80 moves a further 15 when centred.
        run.x += ToHundredths(float(i) * b + e + aligned(columnWidths[i] - headingWidth));
        run.y += ToHundredths(f);
    }
    for (size_t k = 0; k < m_nameRuns.size(); ++k) {
        TextRun& run = m_nameRuns[k];
        run.x += ToHundredths(float(lineColumns[k]) * b + e + aligned(lineColumnWidths[k] - lineWidths[k]));
        run.y += ToHundredths(f);
    }
    return fits;
}

// --- Drawing ------------------------------------------------------------------------------------

void CColumnNames::Draw(HDC dc, float width, float height, const RECT& frameRect, int tenths, int resX, int resY,
                        bool sample)
{
    // The result is not tested: after a failed fit the run lists are empty, so no text is put out.
    Fit(sample, dc, width, height);
    NamesDrawing drawing(dc, frameRect, tenths, resX, resY, TA_LEFT | TA_TOP);
    const auto drawRuns = [&](const std::vector<TextRun>& runs) {
        for (const TextRun& run : runs) {
            const POINT at = drawing.At(run.x, run.y);
            // The stored advances place each character as it was measured; with a null pointer GDI
            // uses the font's own spacing.
            ExtTextOutW(dc, at.x, at.y, 0, nullptr, reinterpret_cast<const WCHAR*>(run.text.utf16()),
                        UINT(run.text.size()), run.advances.empty() ? nullptr : run.advances.data());
        }
    };
    // The names follow only when the headings could be drawn.
    if (drawing.With(m_headingFont, m_fittedHeading, m_headingColor, [&] { drawRuns(m_headingRuns); }))
        drawing.With(m_namesFont, m_fittedNames, m_namesColor, [&] { drawRuns(m_nameRuns); });
}

// --- Record -------------------------------------------------------------------------------------

void CColumnNames::WriteArchiveColumnNames(CZorArchive& archive) const
{
    // The reader tests the high byte alone, so 0x0100 and 0x01FF are both accepted and 0x0200 is
    // refused. The fields have no tags: their order and widths must match ReadArchiveColumnNames,
    // including the flow flag, which is a word where the other flags are bytes.
    archive.WriteWord(0x0100);
    WriteNamesFonts(archive, m_headingFont, m_namesFont, m_headingFontName, m_namesFontName, m_headingColor, m_namesColor);
    archive.WriteByte(m_scaleHeadings);
    archive.WriteWord(WORD(m_columnSpacing));
    archive.WriteWord(WORD(m_headingSpacing));
    archive.WriteByte(m_packColumns);
    archive.WriteLong(m_columnAlignment);
    archive.WriteLong(m_verticalAlignment);
    archive.WriteLong(m_textAlignment);
    archive.WriteString(m_separator);
    archive.WriteString(m_lineEndSeparator);
    archive.WriteString(m_terminator);
    archive.WriteWord(WORD(m_flowNames));
    WriteNameGroups(archive, m_columns, &Column::heading);
}

void CColumnNames::ReadArchiveColumnNames(CZorArchive& archive)
{
    if ((archive.ReadWord() >> 8) != 1)
        ZOR_THROW_FRAMEWORK_BADSCHEMA();
    ReadNamesFonts(archive, &m_headingFont, &m_namesFont, &m_headingFontName, &m_namesFontName, &m_headingColor,
                   &m_namesColor);
    // The names have just been replaced, so the descriptions must point at the new strings before
    // a font is made from them.
    FixFaceNames();
    m_scaleHeadings = archive.ReadByte();
    m_columnSpacing = SHORT(archive.ReadWord());
    m_headingSpacing = SHORT(archive.ReadWord());
    m_packColumns = archive.ReadByte();
    m_columnAlignment = archive.ReadLong();
    m_verticalAlignment = archive.ReadLong();
    m_textAlignment = archive.ReadLong();
    m_separator = archive.ReadString();
    m_lineEndSeparator = archive.ReadString();
    m_terminator = archive.ReadString();
    m_flowNames = SHORT(archive.ReadWord());
    m_columns = ReadNameGroups(archive, &Column::heading);
    DiscardHeadingMeasurements();
    DiscardLayout();
}

} // namespace imagelib
