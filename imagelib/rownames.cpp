// The row-names model: measuring, laying out and fitting the rows, their drawing and record.
#include "imagelib/rownames.h"

#include "imagelib/namesfont.h"
#include "imagelib/textmeasure.h"
#include "platform/gdi/gdi.h"

#include <algorithm>
#include <cmath>

namespace imagelib {

// Fits rows, each a label with a list of names, into a frame by searching for font sizes, then
// draws them and stores them in an archive. Draw calls Prepare, which measures the labels, lets
// FitSizes try sizes with Layout's test pass, and keeps the lines of one build pass, shifted by
// Align. Text is measured at the font's em height and scaled by the size, so trying a size needs
// no new font. The resulting lines and fitted sizes are a cache: whatever changes a property or a
// row must call Invalidate, or InvalidateLabels when label text or the label font changes.
CRowNames::CRowNames()
    : m_labelFont(DefaultNamesFont()), m_namesFont(DefaultNamesFont()), m_labelFontName(NamesDefaultFace()), m_namesFontName(NamesDefaultFace())
{
    FixFaceNames();
}

// Goes through the assignment because a memberwise copy would leave the font descriptions pointing
// into the other object's face strings.
CRowNames::CRowNames(const CRowNames& other) : CRowNames() { *this = other; }

CRowNames& CRowNames::operator=(const CRowNames& o)
{
    if (this == &o)
        return *this;
    m_labelFont = o.m_labelFont;
    m_namesFont = o.m_namesFont;
    m_labelFontName = o.m_labelFontName;
    m_namesFontName = o.m_namesFontName;
    m_labelColor = o.m_labelColor;
    m_namesColor = o.m_namesColor;
    m_scaleTogether = o.m_scaleTogether;
    m_labelGap = o.m_labelGap;
    m_rowSpacing = o.m_rowSpacing;
    m_alignBlock = o.m_alignBlock;
    m_blockAlignment = o.m_blockAlignment;
    m_verticalAlignment = o.m_verticalAlignment;
    m_labelAlignment = o.m_labelAlignment;
    m_namesAlignment = o.m_namesAlignment;
    m_separator = o.m_separator;
    m_lineEnd = o.m_lineEnd;
    m_rowEnd = o.m_rowEnd;
    m_spare = o.m_spare;
    m_rows = o.m_rows;
    // The descriptions copied above still point at the other object's strings until this call. The
    // layout is not copied; it is made again on the next Prepare.
    FixFaceNames();
    InvalidateLabels();
    return *this;
}

// The descriptions borrow the buffers of the two face strings, so this has to follow every change
// to either string or description, before anyone uses lpstrName.
void CRowNames::FixFaceNames()
{
    m_labelFont.lpstrName = reinterpret_cast<LPCOLESTR>(m_labelFontName.utf16());
    m_namesFont.lpstrName = reinterpret_cast<LPCOLESTR>(m_namesFontName.utf16());
}

// Drops the lines and the names' metrics but keeps the label metrics, which depend only on the
// label font and the label texts. A change of width or spacing therefore does not measure the
// labels again.
void CRowNames::Invalidate()
{
    m_lines.clear();
    m_laidOut = false;
    m_layoutWidth = m_layoutHeight = 0;
    m_fittedLabel = m_fittedNames = 0;
    m_namesAscent = m_namesDescent = m_namesAverage = 0;
}

void CRowNames::InvalidateLabels()
{
    Invalidate();
    // A zero m_labelAverage is the sign by which Prepare knows that the labels must be measured.
    m_labelAscent = m_labelDescent = m_labelAverage = 0;
    m_widestLabel = 0;
    m_labelWidths.clear();
    m_labelAdvances.clear();
}

// --- Properties ---------------------------------------------------------------------------------

void CRowNames::SetLabelFont(const FONTDESC& font)
{
    // A null name gives an empty face. The name is copied into our own string and FixFaceNames
    // then replaces the caller's pointer, so the caller's string need not outlive the call.
    m_labelFontName = font.lpstrName ? QString::fromUtf16(font.lpstrName) : QString();
    m_labelFont = font;
    FixFaceNames();
    InvalidateLabels();
}

void CRowNames::SetNamesFont(const FONTDESC& font)
{
    m_namesFontName = font.lpstrName ? QString::fromUtf16(font.lpstrName) : QString();
    m_namesFont = font;
    FixFaceNames();
    // The label metrics do not depend on this font, so they are kept.
    Invalidate();
}

// For properties that leave the label font and texts alone: the generated setters call Invalidate,
// not InvalidateLabels. A property that alters label measurements must not use this macro.
#define ROWNAMES_SETTER(name, type, field, value)                                                            \
    void CRowNames::name(type v)                                                                             \
    {                                                                                                        \
        field = value;                                                                                       \
        Invalidate();                                                                                        \
    }
ROWNAMES_SETTER(SetScaleTogether, bool, m_scaleTogether, BYTE(v ? 1 : 0))
ROWNAMES_SETTER(SetLabelGap, SHORT, m_labelGap, v)
ROWNAMES_SETTER(SetRowSpacing, SHORT, m_rowSpacing, v)
ROWNAMES_SETTER(SetAlignBlock, bool, m_alignBlock, BYTE(v ? 1 : 0))
ROWNAMES_SETTER(SetBlockAlignment, LONG, m_blockAlignment, v)
ROWNAMES_SETTER(SetVerticalAlignment, LONG, m_verticalAlignment, v)
ROWNAMES_SETTER(SetLabelAlignment, LONG, m_labelAlignment, v)
ROWNAMES_SETTER(SetNamesAlignment, LONG, m_namesAlignment, v)
ROWNAMES_SETTER(SetRowEnd, const QString&, m_rowEnd, v)
ROWNAMES_SETTER(SetSpare, SHORT, m_spare, v)
#undef ROWNAMES_SETTER

void CRowNames::SetSeparator(const QString& text)
{
    m_separator = text;
    // A separator of comma and space, for example, gives a line end of just the comma, so a broken
    // line has no blank at its end to widen it and upset right alignment.
    m_lineEnd = WithoutTrailingSpace(text);
    Invalidate();
}

// --- Rows ---------------------------------------------------------------------------------------

int CRowNames::AddRow(const QString& label)
{
    m_rows.push_back(Row{label, {}});
    // The label widths and advances are indexed by row, so they must be made again when the rows
    // change.
    InvalidateLabels();
    return int(m_rows.size()) - 1;
}

int CRowNames::AddName(int row, const QString& name)
{
    // The negative test comes first; cast to size_t, a negative row would become a huge number.
    if (row < 0 || size_t(row) >= m_rows.size())
        ZOR_THROW_OLE(E_INVALIDARG);
    auto& names = m_rows[size_t(row)].names;
    names.push_back(name);
    Invalidate();
    return int(names.size()) - 1;
}

void CRowNames::ClearRows()
{
    m_rows.clear();
    InvalidateLabels();
}

const std::vector<CRowNames::Row>& CRowNames::SampleRows()
{
    // Built once and shared by all objects. Each sample row takes the first names of the list, so
    // the fourth row, with a count of 2, gets "First Name" and "Second Name".
    static const std::vector<Row> rows = [] {
        const char* names[] = {"First Name", "Second Name", "Third Name",   "Fourth Name",
                               "Fifth Name", "Sixth Name",  "Seventh Name", "Eighth Name"};
        const std::pair<const char*, int> shape[] = {{"First Row", 4}, {"Second Row", 8}, {"Third Row", 6}, {"Fourth Row", 2}};
        std::vector<Row> out;
        for (const auto& s : shape) {
            Row r{QString::fromLatin1(s.first), {}};
            for (int i = 0; i < s.second; ++i)
                r.names.push_back(QString::fromLatin1(names[i]));
            out.push_back(r);
        }
        return out;
    }();
    return rows;
}

const std::vector<CRowNames::Row>& CRowNames::GetRows(bool sample) const { return sample ? SampleRows() : m_rows; }

// --- Layout -------------------------------------------------------------------------------------

bool CRowNames::MeasureLabels(HDC dc, const LOGFONTW& base, const std::vector<Row>& rows)
{
    const EmFont font(dc, base);
    if (!font.ok())
        return false;
    const int em = font.em();
    const TEXTMETRICW& metrics = font.metrics();
    // Metrics are kept as fractions of the em. With an em of 2048 and an ascent of 1536 the
    // fraction is 0.75, which at size 12 means an ascent of 9.
    m_labelAscent = float(metrics.tmAscent) / float(em);
    m_labelDescent = float(metrics.tmDescent) / float(em);
    m_labelAverage = float(metrics.tmAveCharWidth) / float(em);
    m_labelWidths.clear();
    m_labelAdvances.clear();
    m_widestLabel = 0;
    for (const Row& row : rows) {
        std::vector<float> advances;
        const float width = MeasureCharAdvances(dc, em, row.label, &advances);
        m_labelWidths.push_back(width);
        m_labelAdvances.push_back(advances);
        m_widestLabel = std::max(m_widestLabel, width);
    }
    return true;
}

// The test pass returns at the first thing that does not fit and changes no member. The build pass
// goes on to the end, even past the frame, and stores the lines. Both measure with the font
// selected in dc, which must be the names font at em height, as FitSizes provides.
bool CRowNames::Layout(Pass pass, HDC dc, int em, float Ls, float Ns, const std::vector<Row>& rows)
{
    const bool build = pass == Pass::Build;
    const float W = m_layoutWidth, H = m_layoutHeight;
    if (build)
        m_lines.clear();
    // Label and names share a baseline, so a line takes the larger ascent and the larger descent
    // of the two fonts, which may come from different fonts.
    const float ascent = std::max(m_labelAscent * Ls, m_namesAscent * Ns);
    const float descent = std::max(m_labelDescent * Ls, m_namesDescent * Ns);
    const float L = ascent + descent;
    const float count = float(rows.size());
    // Cheap rejection with one line counted for each row, before any text is measured.
    if (!build && count * L > H)
        return false;
    // C is where the names column begins: the widest label plus a gap in percent of the mean of
    // both average character widths. With averages of 6 and 4, a gap of 100 gives 100 * 10 / 200 =
    // 5.
    const float C = float(m_labelGap) * (m_namesAverage * Ns + m_labelAverage * Ls) / 200.0f + m_widestLabel * Ls;
    const float N = W - C;
    // Row spacing is a percentage of the line height: 50 with a line of 12 adds 6.
    const float S = float(m_rowSpacing) * L / 100.0f;
    bool fits = N >= 0 && count * L <= H;
    if (!build && !fits)
        return false;
    float y = 0, widest = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::vector<QString>& names = rows[r].names;
        const size_t k = names.size();
        size_t start = 0;
        // Breaks a row greedily: a line starts with all names left and gives up the last one until
        // it fits. If five names are left and three fit, it tries 5, 4 and 3, and the next line
        // starts at the fourth. A line keeps at least one name, so the loop always advances.
        while (start < k) {
            size_t end = k;
            bool closing = true;
            QString text;
            std::vector<float> advances;
            float w = 0;
            for (;;) {
                // The text is put together anew on each try, because dropping a name also swaps
                // the row's end for the line's end.
                text = names[start];
                for (size_t i = start + 1; i < end; ++i)
                    text += m_separator + names[i];
                text += closing ? m_rowEnd : m_lineEnd;
                float perEm = 0;
                // Drawing needs the advance of each character, so the build pass measures them;
                // the test pass needs only the total width.
                if (build) {
                    perEm = MeasureCharAdvances(dc, em, text, &advances);
                } else {
                    SIZE extent{};
                    GetTextExtentPoint32W(dc, reinterpret_cast<const WCHAR*>(text.utf16()), text.size(), &extent);
                    perEm = float(extent.cx) / float(em);
                }
                w = perEm * Ns;
                if (w > N) {
                    if (end - start >= 2) {
                        --end;
                        closing = false;
                        continue;
                    }
                    // One name wider than the column on its own.
                    fits = false;
                    if (!build)
                        return false;
                }
                break;
            }
            if (build) {
                Line line;
                line.labelX = 0;
                line.labelY = ToHundredths(y + ascent);
                // Only a row's first line carries the label and the row index; Align and Draw tell
                // the others by a negative row.
                if (start == 0) {
                    line.row = int(r);
                    if (r < m_labelAdvances.size())
                        line.labelAdvances = ScaleAdvances(Ls, m_labelAdvances[r]);
                }
                line.namesX = ToHundredths(C);
                line.namesY = line.labelY;
                line.text = text;
                line.advances = ScaleAdvances(Ns, advances);
                line.width = w;
                m_lines.push_back(std::move(line));
                widest = std::max(widest, w);
            }
            y += L;
            if (y > H) {
                fits = false;
                if (!build)
                    return false;
            }
            start = end;
        }
        // The spacing is added after the last row too and counts towards the height: two one-line
        // rows with a line of 10 and a spacing of 5 need 30.
        y += S;
        if (y > H) {
            fits = false;
            if (!build)
                return false;
        }
    }
    if (build) {
        // The lines are placed; now the block, the labels and the names are aligned.
        Align(N, widest, y, Ls);
    }
    return fits;
}

void CRowNames::Align(float N, float widest, float total, float Ls)
{
    // A is the width the names are aligned in; dl and dn are the shifts of the labels and of the
    // names.
    float A = N, dl = 0, dn = 0;
    if (AlignBlock()) {
        // With block alignment the names area shrinks to the widest line and the slack is shared
        // out. With N at 200 and a widest line of 140, mode 1 moves labels and names by 30, mode 2
        // moves both by 60, and mode 3 moves only the names by 60.
        A = widest;
        const float slack = N - widest;
        switch (m_blockAlignment) {
        case 1:
            dl = dn = slack / 2;
            break;
        case 2:
            dl = dn = slack;
            break;
        case 3:
            dn = slack;
            break;
        default:
            break;
        }
    }
    const float H = m_layoutHeight;
    // 1 centres and 2 sets to the bottom; other values stay at the top. With H at 100 and a total
    // of 60 the shifts are 20 and 40.
    const float dy = m_verticalAlignment == 1 ? (H - total) / 2 : m_verticalAlignment == 2 ? H - total : 0.0f;
    const float B = m_widestLabel * Ls;
    for (Line& line : m_lines) {
        if (line.row >= 0 && m_labelAlignment >= 0 && m_labelAlignment <= 2) {
            const float b = size_t(line.row) < m_labelWidths.size() ? m_labelWidths[size_t(line.row)] * Ls : 0;
            // Labels are aligned within the widest label's width. With B at 80 and b at 50,
            // centring adds 15 and right alignment 30, on top of the block's shift.
            const float shift = m_labelAlignment == 0 ? dl : m_labelAlignment == 1 ? (B - b) / 2 + dl : B - b + dl;
            line.labelX += ToHundredths(shift);
            line.labelY += ToHundredths(dy);
        }
        if (m_namesAlignment >= 0 && m_namesAlignment <= 2) {
            const float shift = m_namesAlignment == 0   ? dn
                                : m_namesAlignment == 1 ? (A - line.width) / 2 + dn
                                                        : A - line.width + dn;
            line.namesX += ToHundredths(shift);
            line.namesY += ToHundredths(dy);
        }
    }
}

// Finds sizes in two stages, a bisection on a common factor and then steps of kNamesLeastSize.
// False means only that the font could not be had; text too large even at the least size is still
// laid out.
bool CRowNames::FitSizes(HDC dc, const LOGFONTW& base, const std::vector<Row>& rows)
{
    const EmFont font(dc, base);
    if (!font.ok())
        return false;
    const int em = font.em();
    const TEXTMETRICW& metrics = font.metrics();
    // Layout reads these three for the line height and the gap, so they must be set before its
    // first call.
    m_namesAscent = float(metrics.tmAscent) / float(em);
    m_namesDescent = float(metrics.tmDescent) / float(em);
    m_namesAverage = float(metrics.tmAveCharWidth) / float(em);

    const bool together = ScaleTogether();
    const float Ls0 = FontSizeInPoints(m_labelFont.cySize), Ns0 = FontSizeInPoints(m_namesFont.cySize);
    float low = 0, high = 1, f = 1, Ls = Ls0, Ns = Ns0;
    int direction = 0;
    // The configured sizes are tried first, and if they fit the search ends with direction 0 and
    // they are kept. Otherwise the factor is halved between low and high: from 14 points it goes
    // to 7, then to 10.5 if 7 fits or 3.5 if not.
    for (;;) {
        if (!Layout(Pass::Test, dc, em, Ls, Ns, rows)) {
            high = f;
            direction = -1;
        } else {
            if (high <= f)
                break;
            low = f;
            direction = 1;
        }
        f = (high - low) * 0.5f + low;
        // Unless both fonts scale together, the label keeps its configured size and only the names
        // shrink.
        const float nextLs = std::max(kNamesLeastSize, Ls0 * (together ? f : 1.0f));
        const float nextNs = std::max(kNamesLeastSize, Ns0 * f);
        // Leaves before the new sizes are taken over, so Ls and Ns are still the last ones tested
        // and direction tells whether those fitted.
        if ((NearSize(nextLs, kNamesLeastSize) && NearSize(nextNs, kNamesLeastSize)) || (NearSize(nextLs, Ls) && NearSize(nextNs, Ns)))
            break;
        Ls = nextLs;
        Ns = nextNs;
    }
    auto shrink = [&] {
        if (together) {
            // One factor for both fonts keeps their ratio. From 10 and 5 the factors are 0.99 and
            // 0.98; the smaller wins and gives 9.8 and 4.9.
            const float g = std::min((Ls - kNamesLeastSize) / Ls, (Ns - kNamesLeastSize) / Ns);
            Ls = std::max(kNamesLeastSize, Ls * g);
            Ns = std::max(kNamesLeastSize, Ns * g);
        } else {
            Ns = std::max(kNamesLeastSize, Ns - kNamesLeastSize);
        }
    };
    auto grow = [&] {
        if (together) {
            // From 10 and 5 the factors are 1.01 and 1.02; the smaller gives 10.1 and 5.05, so
            // neither font grows by more than one step.
            const float g = std::min((Ls + kNamesLeastSize) / Ls, (Ns + kNamesLeastSize) / Ns);
            Ls = std::max(kNamesLeastSize, Ls * g);
            Ns = std::max(kNamesLeastSize, Ns * g);
        } else {
            Ns = Ns + kNamesLeastSize;
        }
    };
    if (direction < 0) {
        // The current sizes are known not to fit, so one step down comes before the first test.
        shrink();
        for (int step = 0; step < kNamesMostSteps; ++step) {
            if (NearSize(Ls, kNamesLeastSize) || NearSize(Ns, kNamesLeastSize) || Layout(Pass::Test, dc, em, Ls, Ns, rows))
                break;
            shrink();
        }
    } else if (direction > 0) {
        for (int step = 0; step < kNamesMostSteps; ++step) {
            // Growing stops at the first failure, so the last sizes that fitted are kept to go
            // back to.
            const float fitLs = Ls, fitNs = Ns;
            grow();
            if (!Layout(Pass::Test, dc, em, Ls, Ns, rows)) {
                Ls = fitLs;
                Ns = fitNs;
                break;
            }
        }
    }
    // The test passes stored nothing, so the lines come from this call. Its result is ignored: at
    // the least size the text may still run over the frame.
    Layout(Pass::Build, dc, em, Ls, Ns, rows);
    m_fittedLabel = Ls;
    m_fittedNames = Ns;
    return true;
}

bool CRowNames::Prepare(bool sample, HDC dc, float width, float height)
{
    // The layout is reused only for the same width, height and choice of rows. The device context
    // is not compared.
    if (m_laidOut && width == m_layoutWidth && height == m_layoutHeight && sample == m_lastSample)
        return true;
    // Label metrics describe one set of labels: the real rows or the samples.
    if (sample != m_lastSample)
        InvalidateLabels();
    else
        Invalidate();
    m_lastSample = sample;
    // Set after the invalidation above, which zeroes both; Layout reads the frame from these
    // members.
    m_layoutWidth = width;
    m_layoutHeight = height;
    bool ok = false;
    try {
        GraphicsModeGuard mode(dc);
        const LOGFONTW labelLog = MakeLogFont(m_labelFont), namesLog = MakeLogFont(m_namesFont);
        const std::vector<Row>& rows = GetRows(sample);
        // Label metrics that survived Invalidate are reused, so a mere change of frame size fits
        // the names without measuring the labels again.
        ok = m_labelAverage != 0 || MeasureLabels(dc, labelLog, rows);
        if (ok)
            ok = FitSizes(dc, namesLog, rows);
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        // Drops whatever a failed or interrupted run left behind, so the next call starts from the
        // beginning. Draw then draws nothing.
        InvalidateLabels();
        return false;
    }
    m_laidOut = true;
    return true;
}

// --- Drawing ------------------------------------------------------------------------------------

void CRowNames::Draw(HDC dc, float width, float height, const RECT& frameRect, int tenths, int resX, int resY,
                     bool sample)
{
    if (!Prepare(sample, dc, width, height))
        return;
    // The baseline alignment matches the laid-out positions, whose y is the line's top plus its
    // ascent.
    NamesDrawing drawing(dc, frameRect, tenths, resX, resY, TA_BASELINE | TA_LEFT);
    const std::vector<Row>& rows = GetRows(sample);
    // Labels and names are drawn in separate passes, so each font is selected once for all lines.
    const auto drawLines = [&](bool labels) {
        for (const Line& line : m_lines) {
            if (labels && (line.row < 0 || size_t(line.row) >= rows.size()))
                continue;
            const QString& text = labels ? rows[size_t(line.row)].label : line.text;
            const std::vector<LONG>& advances = labels ? line.labelAdvances : line.advances;
            const POINT at = labels ? drawing.At(line.labelX, line.labelY) : drawing.At(line.namesX, line.namesY);
            // Advances are passed only when there is one for each UTF-16 unit, since ExtTextOutW
            // reads that many; otherwise the font's own spacing applies.
            ExtTextOutW(dc, at.x, at.y, 0, nullptr, reinterpret_cast<const WCHAR*>(text.utf16()), UINT(text.size()),
                        advances.size() == size_t(text.size()) ? advances.data() : nullptr);
        }
    };
    drawing.With(m_labelFont, m_fittedLabel, m_labelColor, [&] { drawLines(true); });
    drawing.With(m_namesFont, m_fittedNames, m_namesColor, [&] { drawLines(false); });
}

// --- Record -------------------------------------------------------------------------------------

void CRowNames::WriteRowNames(CZorArchive& archive) const
{
    // The high byte is the version ReadRowNames checks; the low byte is not looked at there. The
    // fields that follow have no tags, so both methods must keep the same order and widths.
    archive.WriteWord(0x0100);
    WriteNamesFonts(archive, m_labelFont, m_namesFont, m_labelFontName, m_namesFontName, m_labelColor, m_namesColor);
    archive.WriteByte(m_scaleTogether);
    archive.WriteWord(WORD(m_labelGap));
    archive.WriteWord(WORD(m_rowSpacing));
    archive.WriteByte(m_alignBlock);
    archive.WriteLong(m_blockAlignment);
    archive.WriteLong(m_verticalAlignment);
    archive.WriteLong(m_labelAlignment);
    archive.WriteLong(m_namesAlignment);
    archive.WriteString(m_separator);
    archive.WriteString(m_lineEnd);
    archive.WriteString(m_rowEnd);
    archive.WriteWord(WORD(m_spare));
    WriteNameGroups(archive, m_rows, &Row::label);
}

void CRowNames::ReadRowNames(CZorArchive& archive)
{
    // A wrong version throws before any member has changed.
    if ((archive.ReadWord() >> 8) != 1)
        throw CZorArchive::Exception(__FILE__, __LINE__, CZorArchive::Exception::BadSchema);
    ReadNamesFonts(archive, &m_labelFont, &m_namesFont, &m_labelFontName, &m_namesFontName, &m_labelColor, &m_namesColor);
    // The old face strings are gone after the call above, and a later read may throw, so the
    // pointers are set at once and not at the end.
    FixFaceNames();
    m_scaleTogether = archive.ReadByte();
    m_labelGap = SHORT(archive.ReadWord());
    m_rowSpacing = SHORT(archive.ReadWord());
    m_alignBlock = archive.ReadByte();
    m_blockAlignment = archive.ReadLong();
    m_verticalAlignment = archive.ReadLong();
    m_labelAlignment = archive.ReadLong();
    m_namesAlignment = archive.ReadLong();
    m_separator = archive.ReadString();
    // Taken as stored, not derived again from the separator.
    m_lineEnd = archive.ReadString();
    m_rowEnd = archive.ReadString();
    m_spare = SHORT(archive.ReadWord());
    m_rows = ReadNameGroups(archive, &Row::label);
    // Fonts, texts and rows may all differ now, so the label metrics go as well as the lines.
    InvalidateLabels();
}

} // namespace imagelib
