// Value texts through QLocale: the default locale stands for the user's regional settings.
#include "views/common/valuetexts.h"

#include "core/localeformats.h"
#include "model/detailsfields.h"
#include "platform/system/clock.h"
#include "platform/ui/stringtable.h"

#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QThread>
#include <cmath>
#include <limits>
#include <mutex>

namespace {

// Converts dates, times, currency and numbers between their values and the texts a user reads or
// types. The short date and time formats and the order of date fields are worked out once from the
// default locale and kept in g_cache, which Cache() fills on first use. The date formatters and
// ParseDate both read that cache, so they agree until RefreshLocaleCaches empties it. Currency
// parsing and GetLocaleString ask the locale afresh at each call.
const StringTableRegistration kValuetextsStrings{
    {1040, "text"},
    {1041, "integer no."},
    {1042, "real no."},
    {1043, "date"},
    {1044, "currency"},
    {1045, "yes/no"},
    {1046, "graphic"},
};

struct LocaleCache {
    bool filled = false;
    QString shortDate;
    QString time;
    // One digit per field in reading order, with 1 for day, 2 for month and 3 for year: 321 is
    // year, month, day.
    int dateOrder = 321;
};

LocaleCache g_cache;

// The reference points at the shared g_cache, so its contents change for the holder when the cache
// is emptied or refilled.
const LocaleCache& Cache()
{
    if (!g_cache.filled) {
        const QLocale locale;
        g_cache.shortDate = UserShortDateFormat(locale);
        g_cache.time = UserTimeFormat(locale);
        g_cache.dateOrder = DateOrderOf(g_cache.shortDate);
        g_cache.filled = true;
    }
    return g_cache;
}

// The two extra characters are the no-break space and the narrow no-break space, which some
// locales put between digit groups.
bool IsBlank(QChar c) { return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F); }

} // namespace

void DDX_TextOrDefault(DataExchange dx, QLineEdit* edit, int& value, int defaultValue, BlankDefault blank)
{
    if (!edit)
        return;
    if (dx == DataExchange::Save) {
        const QString text = edit->text().trimmed();
        value = text.isEmpty() ? defaultValue : LeadingInt(text);
        return;
    }
    // A default shown as a blank field survives the round trip, because saving a blank field gives
    // the default again.
    if (blank == BlankDefault::Yes && value == defaultValue)
        edit->setText(QString());
    else
        edit->setText(QString::number(value));
}

void DDX_Char(DataExchange dx, QLineEdit* edit, QChar& value)
{
    if (!edit)
        return;
    if (dx == DataExchange::Save) {
        const QString text = edit->text();
        // An empty field is stored as the null character, which is shown as an empty field again.
        // The text is not trimmed, so a space counts as a character.
        value = text.isEmpty() ? QChar(0) : text.at(0);
        return;
    }
    edit->setText(value.isNull() ? QString() : QString(value));
}

// Strips symbols and blanks, then the sign, and gathers the digits as integers in ten-thousandths,
// so no floating point rounding enters. Empty input gives the null status; input without a digit,
// or with a character that has no place, gives invalid.
COleCurrency ParseCurrency(const QString& input)
{
    COleCurrency result;
    if (input.isEmpty()) {
        result.m_status = COleCurrency::null;
        return result;
    }
    const QLocale locale;
    QString text = input;
    const QString symbol = locale.currencySymbol();
    if (!symbol.isEmpty())
        text.remove(symbol);
    // The dollar sign is accepted whatever the locale's own symbol is.
    text.remove(QLatin1Char('$'));
    QString compact;
    for (QChar c : text) {
        if (!IsBlank(c))
            compact += c;
    }
    bool negative = false;
    // Parentheses mean a negative amount, and a minus sign inside them turns it round again: (5)
    // is -5 and (-5) is 5.
    if (compact.startsWith(QLatin1Char('(')) && compact.endsWith(QLatin1Char(')'))) {
        negative = true;
        compact = compact.mid(1, compact.size() - 2);
    }
    const QChar minus = locale.negativeSign();
    if (!compact.isEmpty() && (compact.front() == QLatin1Char('-') || compact.front() == minus)) {
        negative = !negative;
        compact.remove(0, 1);
    } else if (!compact.isEmpty() && (compact.back() == QLatin1Char('-') || compact.back() == minus)) {
        // A minus may also follow the number, as in 5-. Only one sign is taken off, so a second
        // one fails in the digit loop.
        negative = !negative;
        compact.chop(1);
    } else if (!compact.isEmpty() && compact.front() == QLatin1Char('+')) {
        compact.remove(0, 1);
    }
    const QChar decimal = locale.decimalPoint();
    const QChar group = locale.groupSeparator();
    qint64 units = 0;
    qint64 fraction = 0;
    int fractionDigits = 0;
    bool inFraction = false;
    bool anyDigit = false;
    bool roundUp = false;
    for (QChar c : compact) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            const int d = c.unicode() - '0';
            anyDigit = true;
            if (!inFraction) {
                // Tested before multiplying, this limits the whole part to 922337203685477, the
                // largest number whose product with 10000 fits in 64 bits.
                if (units > (std::numeric_limits<qint64>::max() / 10000 - d) / 10) {
                    result.m_status = COleCurrency::invalid;
                    return result;
                }
                units = units * 10 + d;
            } else if (fractionDigits < 4) {
                fraction = fraction * 10 + d;
                ++fractionDigits;
            } else if (fractionDigits == 4) {
                // The fifth decimal alone decides the rounding and later ones are ignored: 1.23456
                // keeps 2345, rounds up and ends as 12346.
                roundUp = d >= 5;
                ++fractionDigits;
            }
        } else if (c == decimal && !inFraction) {
            inFraction = true;
        } else if (c == group && !inFraction && !IsBlank(group)) {
            // Group separators may stand anywhere in the whole part, so with a comma 12,34 reads
            // as 1234. One after the decimal point is invalid.
            continue;
        } else {
            result.m_status = COleCurrency::invalid;
            return result;
        }
    }
    if (!anyDigit) {
        result.m_status = COleCurrency::invalid;
        return result;
    }
    // Pads the fraction to four places: 1.5 has fraction 5 with one digit, which becomes 5000, and
    // raw is then 15000.
    for (int i = std::min(fractionDigits, 4); i < 4; ++i)
        fraction *= 10;
    qint64 raw = units * 10000 + fraction + (roundUp ? 1 : 0);
    // With the sign applied last, rounding goes away from zero: -1.23456 becomes -12346.
    result.m_cur.int64 = negative ? -raw : raw;
    return result;
}

QString CurrencyPlainNumber(const COleCurrency& value)
{
    const qint64 whole = value.Scaled() / 10000;
    const qint64 rest = value.Scaled() % 10000;
    // The sign comes from the scaled value because the whole part can lose it: -5000 has whole
    // part 0 and must read -0.5000.
    QString text = (value.Scaled() < 0 ? QStringLiteral("-") : QString()) + QString::number(whole < 0 ? -whole : whole);
    if (rest != 0)
        text += QStringLiteral(".%1").arg(rest < 0 ? -rest : rest, 4, 10, QLatin1Char('0'));
    return text;
}

QString FormatCurrencyInLocale(const COleCurrency& value, const QLocale& locale)
{
    if (value.m_status != COleCurrency::valid)
        return QString();
    bool ok = false;
    // CurrencyPlainNumber writes a point in any locale, so the text is read back with the C locale
    // and only the result is formatted for the user.
    const double amount = QLocale::c().toDouble(CurrencyPlainNumber(value), &ok);
    if (!ok)
        return QString();
    return locale.toCurrencyString(amount);
}

QString GetLocaleString(LCTYPE type, const QString& fallback)
{
    const QLocale locale;
    switch (type) {
    case LOCALE_SDECIMAL:
        return QString(locale.decimalPoint());
    case LOCALE_STHOUSAND:
        return QString(locale.groupSeparator());
    case LOCALE_SCURRENCY:
        return locale.currencySymbol();
    case LOCALE_SDATE: {
        // The date separator is the first character of the short format that is not a letter:
        // dd.MM.yyyy gives a point.
        for (QChar c : UserShortDateFormat(locale)) {
            if (!c.isLetter())
                return QString(c);
        }
        return fallback;
    }
    case LOCALE_SSHORTDATE:
        return UserShortDateFormat(locale);
    case LOCALE_SLONGDATE:
        return locale.dateFormat(QLocale::LongFormat);
    case LOCALE_STIMEFORMAT:
        return UserTimeFormat(locale);
    default:
        return fallback;
    }
}

QString FormatDate(const QDateTime& when, const QString& format)
{
    if (!when.isValid())
        return QString();
    return QLocale().toString(when, format);
}

QString FormatShortDate(const COleDateTime& value)
{
    if (value.GetStatus() != COleDateTime::valid)
        return QString();
    return FormatDate(value.ToQDateTime(), Cache().shortDate);
}

QString FormatShortDateNumeric(const COleDateTime& value)
{
    if (value.GetStatus() != COleDateTime::valid)
        return QString();
    QString format = Cache().shortDate;
    // The longer pattern is tested first: replacing MMM inside MMMM would leave MMM, which still
    // prints a month name.
    if (format.contains(QLatin1String("MMMM")))
        format.replace(QLatin1String("MMMM"), QLatin1String("MM"));
    else
        format.replace(QLatin1String("MMM"), QLatin1String("MM"));
    return FormatDate(value.ToQDateTime(), format);
}

QString FormatTime(const COleDateTime& value)
{
    if (value.GetStatus() != COleDateTime::valid)
        return QString();
    return FormatDate(value.ToQDateTime(), Cache().time);
}

// Appends one digit for each run of d, M or y. dd/MM/yyyy builds 1, 12, 123, and M/d/yy ends as
// 213. Any order other than these two is treated as 321.
int DateOrderOf(const QString& format)
{
    int order = 0;
    QChar last;
    for (QChar c : format) {
        const QChar u = c.toUpper();
        if (u == last)
            continue;
        last = u;
        if (u == QLatin1Char('D'))
            order = order * 10 + 1;
        else if (u == QLatin1Char('M'))
            order = order * 10 + 2;
        else if (u == QLatin1Char('Y'))
            order = order * 10 + 3;
        else
            last = QChar();
    }
    return order == 123 || order == 213 ? order : 321;
}

int GetDateOrder() { return Cache().dateOrder; }

// Converts the fields to a date number and back, and accepts them only if every field returns
// unchanged. date may be null and is written only on success.
bool IsExactDate(int year, int month, int day, int hour, int minute, int second, double* date)
{
    const COleDateTime value(year, month, day, hour, minute, second);
    if (value.GetStatus() != COleDateTime::valid)
        return false;
    const QDateTime back = value.ToQDateTime();
    const bool same = back.date() == QDate(year, month, day) && back.time().hour() == hour
        && back.time().minute() == minute && back.time().second() == second;
    if (same && date)
        *date = value.m_dt;
    return same;
}

COleDateTime ParseDate(const QString& text)
{
    const int order = GetDateOrder();
    int maxDigits[3] = {2, 2, 4};
    if (order == 321) {
        // With the year first, a text of eight or more characters has room for a four-digit year:
        // 20240305 splits into 2024, 03, 05, and 240305 into 24, 03, 05.
        maxDigits[0] = text.size() >= 8 ? 4 : 2;
        maxDigits[2] = 2;
    }
    QString fields[3];
    int current = 0;
    for (QChar c : text) {
        if (current >= 3)
            break;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            // A full field passes the digit on to the next one, so dates typed without separators
            // are split by length.
            if (fields[current].size() >= maxDigits[current]) {
                if (++current >= 3)
                    break;
            }
            fields[current] += c;
        } else {
            // Each separator ends a field, so two in a row leave one empty. An empty day or month
            // becomes 0 and the date is then invalid.
            ++current;
        }
    }
    int value[3];
    for (int i = 0; i < 3; ++i)
        value[i] = fields[i].isEmpty() ? 0 : fields[i].toInt();
    int day = 0, month = 0, year = 0;
    QString yearField;
    switch (order) {
    case 123:
        day = value[0], month = value[1], year = value[2], yearField = fields[2];
        break;
    case 213:
        month = value[0], day = value[1], year = value[2], yearField = fields[2];
        break;
    default:
        year = value[0], month = value[1], day = value[2], yearField = fields[0];
        break;
    }
    if (year < 100 && yearField.size() <= 2) {
        const QDate today = QDate::currentDate();
        const int current2 = today.isValid() ? today.year() % 100 : -1;
        // Short years fall in a window reaching nine years ahead. In a year ending in 24 the limit
        // is 34, so 33 means 2033 and 34 means 1934.
        year += year < current2 + 10 ? 2000 : 1900;
    }
    COleDateTime result;
    double date = 0;
    if (IsExactDate(year, month, day, 0, 0, 0, &date)) {
        result.m_dt = date;
        result.SetStatus(COleDateTime::valid);
    } else {
        result.SetStatus(COleDateTime::invalid);
    }
    return result;
}

DWORD UniqueTickCount()
{
    // Callers on several threads must still never see the same count twice.
    static std::mutex lock;
    static DWORD previous = 0;
    // Lets the first call accept a count of 0, which equals the initial value of previous.
    static bool any = false;
    std::lock_guard<std::mutex> guard(lock);
    DWORD now = GetTickCount();
    while (any && now == previous) {
        // The lock stays held while waiting, so other callers queue up and compare with the count
        // returned here.
        QThread::msleep(1);
        now = GetTickCount();
    }
    previous = now;
    any = true;
    return now;
}

// Only empties the cache; the next call of Cache() reads the default locale again, so that locale
// has to be set by then.
void RefreshLocaleCaches() { g_cache = LocaleCache(); }

QString FieldTypeText(std::int32_t type)
{
    // The string id is 1040 plus the type, so the texts registered above must stay in the order of
    // the DFT values. A type outside the range gives an empty text.
    return type >= DFT_TEXT && type <= DFT_GRAPHIC ? LoadString(UINT(1040 + type)) : QString();
}
