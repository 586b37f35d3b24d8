// The paper size table.
#include "drivers/skeleton/papersize.h"

#include "drivers/skeleton/drivererrors.h"

#include <QStringList>
#include <cmath>
#include <locale>
#include <sstream>
#include <limits>

namespace {

bool g_newUnitsMm = false;

QString Escape(const QString& code)
{
    QString out = code;
    out.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    out.replace(QLatin1String(","), QLatin1String("\\c"));
    out.replace(QLatin1String(";"), QLatin1String("\\s"));
    return out;
}

QString Unescape(const QString& code)
{
    QString out;
    for (int i = 0; i < code.size(); ++i) {
        if (code[i] == QLatin1Char('\\') && i + 1 < code.size()) {
            const QChar n = code[i + 1];
            if (n == QLatin1Char('\\') || n == QLatin1Char('c') || n == QLatin1Char('s')) {
                out += n == QLatin1Char('c') ? QLatin1Char(',') : n == QLatin1Char('s') ? QLatin1Char(';') : n;
                ++i;
                continue;
            }
        }
        out += code[i];
    }
    return out;
}

bool Near(double a, double b) { return std::fabs(a - b) <= 1.0; }
bool FitsMm(double page, double entry) { return page <= entry || Near(page, entry); }

} // namespace

QString FormatG(double value)
{
    // "%g" in the C locale: the program runs under the user's LC_NUMERIC, and stored tables,
    // device files and messages keep "." whatever it says.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return QString::fromStdString(out.str());
}

QString PaperSizesToText(const PaperSizeTable& table)
{
    QStringList entries;
    for (const PaperSize& s : table)
        // Joined, not formatted: a code may hold "%1" and the like.
        entries << Escape(s.code) + QStringLiteral(", ") + (s.mm ? QLatin1Char('1') : QLatin1Char('0')) + QLatin1Char(' ') +
                       FormatG(s.width) + QLatin1Char(' ') + FormatG(s.height);
    return entries.join(QLatin1Char(';'));
}

PaperSizeTable PaperSizesFromText(const QString& text)
{
    PaperSizeTable table;
    int start = 0;
    while (start < text.size()) {
        int end = text.indexOf(QLatin1Char(';'), start);
        if (end < 0)
            end = text.size();
        const QString entry = text.mid(start, end - start);
        const int comma = entry.indexOf(QLatin1Char(','));
        if (comma >= 0) {
            // " %d %f %f" read in the C locale.
            std::istringstream numbers(entry.mid(comma + 1).toStdString());
            numbers.imbue(std::locale::classic());
            int mm = 0;
            float w = 0;
            float h = 0;
            if ((numbers >> mm >> w >> h) && std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0 && w <= 10000 &&
                h <= 10000)
                table.push_back(PaperSize{Unescape(entry.left(comma)), mm != 0, w, h});
        }
        start = end + 1;
    }
    return table;
}

PaperMatch MatchPaperSize(const PaperSizeTable& table, float dim1, float dim2)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        const PaperSize& s = table[i];
        if (!s.mm) {
            if (dim1 == s.width && dim2 == s.height)
                return {int(i), false};
            if (dim1 == s.height && dim2 == s.width)
                return {int(i), true};
        } else {
            const double a = dim1 * 25.4;
            const double b = dim2 * 25.4;
            if (Near(a, s.width) && Near(b, s.height))
                return {int(i), false};
            if (Near(a, s.height) && Near(b, s.width))
                return {int(i), true};
        }
    }
    PaperMatch best;
    double bestArea = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const PaperSize& s = table[i];
        bool fits = false;
        bool rotated = false;
        double area = 0;
        if (!s.mm) {
            if (dim1 <= s.width && dim2 <= s.height)
                fits = true;
            else if (dim1 <= s.height && dim2 <= s.width)
                fits = rotated = true;
            area = double(s.width) * s.height;
        } else {
            const double a = dim1 * 25.4;
            const double b = dim2 * 25.4;
            if (FitsMm(a, s.width) && FitsMm(b, s.height))
                fits = true;
            else if (FitsMm(a, s.height) && FitsMm(b, s.width))
                fits = rotated = true;
            area = double(s.width) * s.height / 645.16;
        }
        if (fits && area < bestArea) {
            bestArea = area;
            best = {int(i), rotated};
        }
    }
    return best;
}

QString PaperSizeLine(const PaperSize& s)
{
    const QString unit = s.mm ? QStringLiteral("mm") : QStringLiteral("\"");
    return QStringLiteral("%1: %2%3 x %4%5").arg(s.code, FormatG(s.width), unit, FormatG(s.height), unit);
}

bool NewPaperSizeUnitsMm() { return g_newUnitsMm; }
void SetNewPaperSizeUnitsMm(bool mm) { g_newUnitsMm = mm; }

void LoadPaperSizes(PaperSizeTable& table, QString& text, bool newUnitsMm)
{
    table = PaperSizesFromText(text);
    text.clear();
    SetNewPaperSizeUnitsMm(newUnitsMm);
}

void SavePaperSizes(const PaperSizeTable& table, QString& text, bool& newUnitsMm)
{
    text = PaperSizesToText(table);
    newUnitsMm = NewPaperSizeUnitsMm();
}

HRESULT RollPageOrientation(const PaperSizeTable& table, const DriverStringTable& strings, float dim1, float dim2,
                            _PAPER_ORIENTATION* orientation, QString& sizeCode)
{
    if (!orientation)
        return E_POINTER;
    const PaperMatch match = MatchPaperSize(table, dim1, dim2);
    if (match.index < 0)
        return ReportError(RASTREL_E_DRIVER, strings, 205, {FormatG(dim1), FormatG(dim2)});
    sizeCode = table[std::size_t(match.index)].code;
    orientation->size = match.rotated ? dim2 : dim1;
    orientation->runs = psUpDown;
    orientation->rotate180 = 0;
    orientation->rotate90 = 0;
    return S_OK;
}
