#include "drivers/skeleton/backprintlines.h"

QString CleanLineValue(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F && c != QLatin1Char('"'))
            out += c;
    return out;
}

std::pair<QString, QString> SplitBackprintLines(const QString& text) { return SplitBackprintLinesAt(text, 40); }

std::pair<QString, QString> SplitBackprintLinesAt(const QString& text, int cut)
{
    const QString t = CleanLineValue(text);
    if (t.size() <= 38)
        return {t, QString()};
    const int blank = t.lastIndexOf(QLatin1Char(' '), cut);
    if (blank >= 0)
        return {t.left(blank), t.mid(blank + 1, cut)};
    return {t.left(cut), t.mid(cut, cut)};
}
