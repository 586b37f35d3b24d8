// Date pattern matching on the digits of a text.
#include "sql/datepatterns.h"

#include <QRegularExpression>

namespace {

qint32 Number(const QString& digits)
{
    bool ok = false;
    const qint32 n = digits.toInt(&ok);
    return ok ? n : 0;
}

bool IsDate(qint32 year, qint32 month, qint32 day) { return year != 0 && QDate(year, month, day).isValid(); }

} // namespace

DateParts MatchDateSeparated(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("([0-9]+)([^0-9+])([0-9]+)([^0-9+])([0-9]+)"));
    DateParts parts;
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch() || m.captured(2) != m.captured(4))
        return parts;
    parts.a = Number(m.captured(1));
    parts.b = Number(m.captured(3));
    parts.c = Number(m.captured(5));
    parts.separator = m.captured(2).at(0);
    parts.valid = true;
    return parts;
}

DateParts MatchDateDigits(const QString& text, int w1, int w2, int w3)
{
    const QRegularExpression re(QStringLiteral("([0-9]{%1})([0-9]{%2})([0-9]{%3})").arg(w1).arg(w2).arg(w3));
    DateParts parts;
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return parts;
    parts.a = Number(m.captured(1));
    parts.b = Number(m.captured(2));
    parts.c = Number(m.captured(3));
    parts.valid = true;
    return parts;
}

QDate ParseDate(const QString& text, int order)
{
    DateParts p = MatchDateSeparated(text);
    if (!p.valid) {
        if (text.size() == 8) {
            if (order == 1)
                p = MatchDateDigits(text, 4, 2, 2);
            else if (order == 2 || order == 3)
                p = MatchDateDigits(text, 2, 2, 4);
        } else if (text.size() == 6) {
            p = MatchDateDigits(text, 2, 2, 2);
        }
    }
    if (!p.valid)
        return QDate();
    qint32 year, month, day;
    switch (order) {
    case 1:
        year = p.a, month = p.b, day = p.c;
        break;
    case 2:
        year = p.c, month = p.b, day = p.a;
        break;
    case 3:
        year = p.c, month = p.a, day = p.b;
        break;
    default:
        return QDate();
    }
    if (year >= 0 && year < 100)
        year += year <= 20 ? 2000 : 1900;
    if (year == 0)
        return QDate();
    return QDate(year, month, day);
}

QList<DateOrderGuess> GuessDateOrders(const QString& text)
{
    QList<DateOrderGuess> guesses;
    auto fit = [&guesses](int order, qint32 y, qint32 m, qint32 d, QChar separator, int width) {
        if (IsDate(y, m, d))
            guesses.append({order, separator, width});
    };
    const DateParts p = MatchDateSeparated(text);
    if (p.valid) {
        fit(1, p.a, p.b, p.c, p.separator, p.a > 100 ? 2 : 1);
        fit(2, p.c, p.b, p.a, p.separator, p.c > 100 ? 2 : 1);
        fit(3, p.c, p.a, p.b, p.separator, p.c > 100 ? 2 : 1);
    } else if (text.size() == 8) {
        const DateParts y = MatchDateDigits(text, 4, 2, 2);
        if (y.valid)
            fit(1, y.a, y.b, y.c, QChar(0), 2);
        const DateParts q = MatchDateDigits(text, 2, 2, 4);
        if (q.valid) {
            fit(2, q.c, q.b, q.a, QChar(0), 2);
            fit(3, q.c, q.a, q.b, QChar(0), 2);
        }
    } else if (text.size() == 6) {
        const DateParts r = MatchDateDigits(text, 2, 2, 2);
        if (r.valid) {
            fit(1, r.a, r.b, r.c, QChar(0), 1);
            fit(2, r.c, r.b, r.a, QChar(0), 1);
            fit(3, r.c, r.a, r.b, QChar(0), 1);
        }
    }
    return guesses;
}
