// Dates in their local forms: which orders a text can be read in, and reading it in one.
#pragma once

#include <QChar>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

// 1 year, month, day; 2 day, month, year; 3 month, day, year.
enum DateOrder { DateOrderYMD = 1, DateOrderDMY = 2, DateOrderMDY = 3 };

struct DateParts {
    qint32 a = 0, b = 0, c = 0; // in the order they stand in the text
    QChar separator = QChar(0); // 0 when the numbers are not separated
    bool valid = false;
};

struct DateOrderGuess {
    qint32 order = 0;
    QChar separator = QChar(0);
    qint32 yearWidth = 0; // 1 two-digit year, 2 four-digit year
    bool operator==(const DateOrderGuess& o) const
    {
        return order == o.order && separator == o.separator && yearWidth == o.yearWidth;
    }
};

// Three digit runs with the same separator between them (neither a digit nor a plus sign).
DateParts MatchDateSeparated(const QString& text);
// Three digit groups of the given widths, side by side.
DateParts MatchDateDigits(const QString& text, int w1, int w2, int w3);
// The date of the text in the order; a null date when it is none. Years below 100: 0 to 20 are
// 2000 to 2020, 21 to 99 are 1921 to 1999.
QDate ParseDate(const QString& text, int order);
// The orders, 1 to 3, in which the numbers of the text form a date as they stand.
QList<DateOrderGuess> GuessDateOrders(const QString& text);

// The import's names for the same rules: one reading of a text as a date, the readings of a
// text, and the date of a text in an order.
using DateCandidate = DateOrderGuess;
inline QList<DateCandidate> dateCandidates(const QString& text) { return GuessDateOrders(text); }
inline QDate DateFromText(const QString& text, int order) { return ParseDate(text, order); }
inline uint qHash(const DateOrderGuess& c, uint seed = 0)
{
    return ::qHash(c.order * 1000003 + c.separator.unicode() * 7 + c.yearWidth, seed);
}
