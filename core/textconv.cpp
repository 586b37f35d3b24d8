// Text escaping and conversions whose exact output is kept in stored formats.
#include "core/textconv.h"

#include "platform/system/codepage.h"

#include <QTextCodec>

#include <cerrno>
#include <limits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Converts text to and from XML entities, code-page bytes, delimited fields, number texts and
// day-count dates. The UTF-8 helpers run through the general code-page pair, and both number
// parsers share one byte scanner. Nothing is kept between calls except errno, which tells a parsed
// 0 from a refused text. Unknown code pages and missing tags give empty text, and dates out of
// range an invalid date-time.
QString XmlEscape(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        switch (u) {
        case '\t': out += ch; break;
        // An XML reader turns a raw line feed inside an attribute value into a space; the
        // character reference survives.
        case '\n': out += QLatin1String("&#xA;"); break;
        case '\r': out += QLatin1String("&#xD;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '&': out += QLatin1String("&amp;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        default:
            if (u == 0 || u >= 32)
                out += ch;
            break;
        }
    }
    return out;
}

// The names are stored without their "&", hence the + 1 in the replaced length. Numeric references
// such as "&#xA;" match no entry and stay as they stand.
QString XmlUnescape(const QString& text)
{
    static const struct {
        QLatin1String name;
        QChar ch;
    } kEntities[] = {
        {QLatin1String("lt;"), QLatin1Char('<')},
        {QLatin1String("gt;"), QLatin1Char('>')},
        {QLatin1String("amp;"), QLatin1Char('&')},
        {QLatin1String("apos;"), QLatin1Char('\'')},
        {QLatin1String("quot;"), QLatin1Char('"')},
    };
    QString out = text;
    int at = out.indexOf(QLatin1Char('&'));
    while (at >= 0) {
        const QStringRef rest = out.midRef(at + 1);
        for (const auto& e : kEntities) {
            if (rest.startsWith(e.name)) {
                out.replace(at, e.name.size() + 1, e.ch);
                // rest refers into out, which the replacement has just changed, so the loop must
                // end before rest is used again.
                break;
            }
        }
        // Resuming after the replaced character keeps "&amp;lt;" as "&lt;".
        at = out.indexOf(QLatin1Char('&'), at + 1);
    }
    return out;
}

QByteArray XmlEscapeUtf8(const QString& text) { return ToUtf8(XmlEscape(text)); }

namespace {

// Tries the "windows-" name first and falls back to "CP", so 866 is looked up as "windows-866",
// then "CP866". Qt owns the codec; callers must not delete it.
QTextCodec* CodecFor(UINT codePage)
{
    const QByteArray number = QByteArray::number(codePage);
    if (QTextCodec* c = QTextCodec::codecForName("windows-" + number))
        return c;
    return QTextCodec::codecForName("CP" + number);
}

} // namespace

QByteArray ToMultiByte(const QString& text, UINT codePage)
{
    if (text.isEmpty())
        return QByteArray();
    // Page 1252 is caught here together with CP_ACP, so it goes through the platform's ANSI
    // conversion and never reaches Qt's codec. FromMultiByte makes the same choice, which keeps
    // the two directions paired.
    if (codePage == CP_ACP || codePage == 1252)
        return QStringToAnsi(text);
    if (codePage == CP_UTF8)
        return text.toUtf8();
    if (QTextCodec* codec = CodecFor(codePage))
        return codec->fromUnicode(text);
    return QByteArray();
}

QString FromMultiByte(const QByteArray& bytes, UINT codePage)
{
    if (bytes.isEmpty())
        return QString();
    if (codePage == CP_ACP || codePage == 1252)
        return AnsiToQString(bytes);
    if (codePage == CP_UTF8)
        return QString::fromUtf8(bytes.constData(), bytes.size());
    if (QTextCodec* codec = CodecFor(codePage))
        return codec->toUnicode(bytes);
    return QString();
}

QByteArray ToUtf8(const QString& text) { return ToMultiByte(text, CP_UTF8); }

bool FromUtf8(const QByteArray& bytes, QString* text)
{
    *text = FromMultiByte(bytes, CP_UTF8);
    return bytes.isEmpty() || !text->isEmpty();
}

QString GetTaggedText(const QString& text, const QString& tag)
{
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString close = QLatin1String("</") + tag + QLatin1Char('>');
    const int start = text.indexOf(open);
    const int end = text.indexOf(close);
    if (start < 0 || end < 0)
        return QString();
    // For "<b>12</b>" and tag "b", from is 3 and end is 5, giving "12". Both tags are searched
    // from the start of the text, so in "</b><b>x</b>" end is 0, before from at 7, and the result
    // is empty.
    const int from = start + open.size();
    if (end < from)
        return QString();
    return text.mid(from, end - from);
}

QString TrimBlanks(const QString& text)
{
    // The cut at the NUL comes first, so blanks standing just before it count as trailing and are
    // trimmed.
    int end = text.indexOf(QChar(0));
    if (end < 0)
        end = text.size();
    int begin = 0;
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

QString SubstringTrimmed(const QString& text, int from, int to)
{
    // from is clamped first because it is the lower bound for to: with 5 characters, from 3 and to
    // 1, to becomes 3 and the result is empty.
    from = qBound(0, from, text.size());
    to = qBound(from, to, text.size());
    if (to == from)
        return QString();
    return TrimBlanks(text.mid(from, to - from));
}

int LeadingInt(const QString& text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        negative = text.at(i++) == QLatin1Char('-');
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        // Digits past this bound are skipped, not added, so a digit run of any length cannot
        // overflow qint64. The value is by then far outside the int range, and the final clamp
        // gives the same limit: "99999999999" yields 2147483647.
        if (value < (qint64(1) << 40))
            value = value * 10 + (text.at(i).unicode() - '0');
    }
    if (negative)
        value = -value;
    return int(qBound<qint64>(std::numeric_limits<int>::min(), value, std::numeric_limits<int>::max()));
}

QString SplitDelimitedField(QString* line, QChar delimiter)
{
    QString& l = *line;
    if (l.isEmpty())
        return QString();
    QString field;
    if (l.at(0) == QLatin1Char('"')) {
        // A quoted field ends at a quote directly followed by the delimiter, so delimiters inside
        // it survive: for "a,b",c the closing pair is at 4, the field is a,b and the line left is
        // c.
        const QString closing = QString(QLatin1Char('"')) + delimiter;
        const int p = l.indexOf(closing, 1);
        if (p >= 0) {
            field = l.mid(1, p - 1);
            l = l.mid(p + 2);
        } else {
            // No closing pair means this is the last field. It runs to the last quote, dropping
            // what follows, or to the line's end when the opening quote is the only one.
            const int last = l.lastIndexOf(QLatin1Char('"'));
            field = last > 0 ? l.mid(1, last - 1) : l.mid(1);
            l.clear();
        }
        field.replace(QLatin1String("\"\""), QLatin1String("\""));
        return field;
    }
    const int d = l.indexOf(delimiter);
    if (d < 0) {
        field = l;
        l.clear();
    } else {
        field = l.left(d);
        l = l.mid(d + 1);
    }
    return field;
}

namespace {

// strchr also finds the terminating NUL of its list, so a zero byte has to be ruled out first.
bool IsNumberChar(char c) { return c && std::strchr("+-0123456789dDeE", c) != nullptr; }

double ParseNumberBytes(QByteArray text)
{
    text = text.trimmed();
    if (text.isEmpty()) {
        errno = ERANGE;
        return 0;
    }
    const char* point = std::localeconv()->decimal_point;
    const char localPoint = point && *point ? *point : '.';
    int i = 0;
    const int n = text.size();
    // Scanning before strtod refuses forms that strtod itself would take, such as "inf", "nan" and
    // "0x10". At most one decimal point is passed over.
    while (i < n && IsNumberChar(text.at(i)))
        ++i;
    int pointAt = -1;
    if (i < n && (text.at(i) == '.' || text.at(i) == localPoint)) {
        pointAt = i++;
        while (i < n && IsNumberChar(text.at(i)))
            ++i;
    }
    if (i != n) {
        errno = ERANGE;
        return 0;
    }
    // strtod expects the locale's decimal point, so "1.5" becomes "1,5" where that is a comma.
    if (pointAt >= 0)
        text[pointAt] = localPoint;
    // strtod leaves errno alone on success, so an older error would otherwise look like a failure
    // of this conversion.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.constData(), &end);
    if (errno != 0)
        return 0;
    // The scan checks characters, not their order: "1-2" and "1d5" pass it, but strtod stops early
    // and they are refused here.
    if (end != text.constData() + text.size()) {
        errno = ERANGE;
        return 0;
    }
    return value;
}

} // namespace

double ParseDoubleA(const QByteArray& text) { return ParseNumberBytes(text); }

double ParseDouble(const QString& text)
{
    // Characters outside Latin-1 can never be part of a number; '?' keeps them refused.
    return ParseNumberBytes(text.toLatin1());
}

QString FormatDouble(double value)
{
    // asprintf formats in the C locale, so stored numbers never depend on the user's settings.
    QString text = QString::asprintf("%.7g", value);
    // Texts such as "inf" and "nan" leave before a decimal point and a zero could be added to
    // them.
    if (!std::isfinite(value))
        return text;
    // %.7g prints whole values without a point: 100 comes out as "100", gets its point here and a
    // zero below, and ends as "100.0".
    if (!text.contains(QLatin1Char('.'))) {
        const int e = text.indexOf(QLatin1Char('e'));
        text.insert(e < 0 ? text.size() : e, QLatin1Char('.'));
    }
    if (text.isEmpty() || !text.back().isDigit())
        text += QLatin1Char('0');
    int zeros = text.size();
    while (zeros > 0 && text.at(zeros - 1) == QLatin1Char('0'))
        --zeros;
    if (zeros > 0 && zeros < text.size() - 1 && !text.at(zeros - 1).isDigit())
        text.truncate(zeros + 1);
    return text;
}

namespace {

const QDate kOleEpoch(1899, 12, 30);
constexpr double kMinOleDate = -657434.0;        // 0100-01-01
constexpr double kMaxOleDate = 2958465.99999999; // 9999-12-31 23:59:59

} // namespace

// 1900-01-01 06:00 is 2 days after the epoch and gives 2.25, while 1899-12-29 06:00 is day -1 and
// gives -1.25. Milliseconds are dropped.
DATE DateTimeToVariantTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return 0;
    const qint64 days = kOleEpoch.daysTo(dateTime.date());
    const QTime t = dateTime.time();
    const double fraction = (t.hour() * 3600 + t.minute() * 60 + t.second()) / 86400.0;
    // Before the epoch the day counts down while the time still counts up from midnight.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime VariantTimeToDateTime(DATE date, Qt::TimeSpec spec)
{
    if (!std::isfinite(date) || date < kMinOleDate || date > kMaxOleDate)
        return QDateTime();
    // Truncating toward zero splits day and time on both sides of the epoch: -1.25 gives day -1
    // and, through fabs, 21600 seconds, which is 1899-12-29 06:00. Rounding down would give day
    // -2.
    double whole = std::trunc(date);
    qint64 seconds = std::llround(std::fabs(date - whole) * 86400.0);
    qint64 days = static_cast<qint64>(whole);
    // Rounding can reach a full day, which QTime cannot hold: 1.999999 gives 86400 seconds and
    // becomes day 2 at midnight. The day also goes up before the epoch, as time runs forward there
    // too.
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days;
    }
    const QDate day = kOleEpoch.addDays(days);
    const QTime time(static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return QDateTime(day, time, spec);
}
