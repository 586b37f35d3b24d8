// ParseTextFormatCodes: slash-led codes, or three numbers as a colour.
#include "output/pages/textformatcodes.h"

#include <QVector>

namespace {

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// Every run of decimal digits, in order.
QVector<int> Numbers(const QString& text)
{
    QVector<int> numbers;
    int value = -1;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            value = std::min((value < 0 ? 0 : value) * 10 + (c.unicode() - '0'), 1 << 20);
        } else if (value >= 0) {
            numbers << value;
            value = -1;
        }
    }
    if (value >= 0)
        numbers << value;
    return numbers;
}

// Three numbers as red, green and blue (each held to a byte).
bool ReadColour(const QString& text, COLORREF* colour)
{
    const QVector<int> n = Numbers(text);
    if (n.size() < 3)
        return false;
    auto byte = [](int v) { return DWORD(std::min(v, 255)); };
    *colour = byte(n[0]) | byte(n[1]) << 8 | byte(n[2]) << 16;
    return true;
}

// The text from i up to the next "/" (or the end), after ":", spaces and tabs; i moves past it.
QString ArgumentText(const QString& text, int& i)
{
    while (i < text.size()
           && (text[i] == QLatin1Char(':') || text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const int start = i;
    while (i < text.size() && text[i] != QLatin1Char('/'))
        ++i;
    return text.mid(start, i - start);
}

} // namespace

TextFormat ParseTextFormatCodes(const QString& text)
{
    TextFormat format;
    int i = 0;
    const int n = text.size();
    for (;;) {
        while (i < n && IsBlank(text[i]))
            ++i;
        if (i >= n || text[i] != QLatin1Char('/'))
            break;
        while (i < n && text[i] == QLatin1Char('/'))
            ++i;
        if (i >= n)
            break;
        const QChar code = text[i++].toUpper();
        int* effect = nullptr;
        switch (code.unicode()) {
        case 'B': effect = &format.bold; break;
        case 'I': effect = &format.italic; break;
        case 'U': effect = &format.underline; break;
        case 'S': effect = &format.strikeout; break;
        case 'C':
            if (ReadColour(ArgumentText(text, i), &format.colour)) {
                format.hasColour = true;
                format.recognised = true;
            }
            break;
        case 'F':
            format.face = ArgumentText(text, i).trimmed();
            format.hasFace = true;
            format.recognised = true;
            break;
        case 'O': {
            int value = 0;
            bool any = false;
            while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
                value = std::min(value * 10 + (text[i].unicode() - '0'), 0x7FFF);
                any = true;
                ++i;
            }
            if (any) {
                format.o = std::int16_t(value);
                format.hasO = true;
                format.recognised = true;
            }
            break;
        }
        default: break; // another letter is not ours
        }
        if (effect) {
            if (i < n && text[i] == QLatin1Char('-')) {
                *effect = -1;
                ++i;
            } else {
                *effect = 1;
            }
            format.recognised = true;
        }
    }
    if (!format.recognised && i < n) {
        const int slash = text.indexOf(QLatin1Char('/'), i);
        if (ReadColour(text.mid(i, slash < 0 ? -1 : slash - i), &format.colour)) {
            format.hasColour = true;
            format.recognised = true;
        }
    }
    return format;
}
