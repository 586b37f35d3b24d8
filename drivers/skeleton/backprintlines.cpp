#include "drivers/skeleton/backprintlines.h"

QString CleanLineValue(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F && c != QLatin1Char('"'))
            out += c;
    return out;
}

std::pair<QString, QString> SplitBackprintLines(const QString& text)
{
    const QString t = CleanLineValue(text);
    if (t.size() <= 38)
        return {t, QString()};
    const int blank = t.lastIndexOf(QLatin1Char(' '), 40);
    if (blank >= 0)
        return {t.left(blank), t.mid(blank + 1, 40)};
    return {t.left(40), t.mid(40, 40)};
}
