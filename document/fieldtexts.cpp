// Details value texts and the special fields of field lists.
#include "document/fieldtexts.h"

#include "core/myexception.h"
#include "core/textconv.h"
#include "document/documenttypes.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace {
const CDetailsField* FieldWithRole(const CDetailsFields& fields, int role)
{
    return fields.ContainsSpecial(role) ? &fields.GetBySpecial(role) : nullptr;
}

// The field with the role, else the first of the names the list holds.
CObjectID FindSpecial(const CDetailsFields& fields, int role, std::initializer_list<const char*> names)
{
    try {
        if (const CDetailsField* field = FieldWithRole(fields, role))
            return field->id;
        for (const char* name : names) {
            QString n = QString::fromLatin1(name);
            if (fields.ContainsName(n))
                return fields.GetByName(n).id;
        }
    } catch (const std::exception&) {
    }
    return CObjectID();
}

QString ValueText(const CDetailsFields& fields, const CDetailsValues& values, const CObjectID& id)
{
    if (id.IsEmpty())
        return QString();
    (void)fields;
    return VariantToText(values.GetValue(id));
}

QString ShortDateFormat()
{
    QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    // Month names become two-digit numbers.
    format.replace(QRegularExpression(QStringLiteral("M{3,4}")), QStringLiteral("MM"));
    return format;
}

// The position of day, month and year in the user's short date format.
void DateOrder(int* day, int* month, int* year)
{
    const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    int d = format.indexOf(QLatin1Char('d')), m = format.indexOf(QLatin1Char('M')), y = format.indexOf(QLatin1Char('y'));
    if (d < 0 || m < 0 || y < 0) {
        *month = 0, *day = 1, *year = 2;
        return;
    }
    *day = (d > m) + (d > y);
    *month = (m > d) + (m > y);
    *year = (y > d) + (y > m);
}

bool IsTokenEnd(QChar c)
{
    static const QString stops = QStringLiteral(" !~@#$%^&()[]{}\\|:;,.<>?/+\r\n");
    return stops.contains(c);
}
} // namespace

QString FormatDateValue(DATE date)
{
    QDateTime when = VariantTimeToDateTime(date, Qt::LocalTime);
    if (!when.isValid())
        return QString();
    return QLocale::system().toString(when.date(), ShortDateFormat());
}

bool ParseDateValue(const QString& text, DATE* date)
{
    const QStringList parts = text.trimmed().split(QRegularExpression(QStringLiteral("[^0-9]+")), Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return false;
    int di, mi, yi;
    DateOrder(&di, &mi, &yi);
    int day = parts[di].toInt(), month = parts[mi].toInt(), year = parts[yi].toInt();
    if (parts[yi].size() <= 2)
        year += year < 30 ? 2000 : 1900;
    QDate d(year, month, day);
    if (!d.isValid())
        return false;
    *date = DateTimeToVariantTime(QDateTime(d, QTime(0, 0), Qt::LocalTime));
    return true;
}

QString VariantToText(const VARIANT& value)
{
    switch (value.vt) {
    case VT_EMPTY:
        return QString();
    case VT_I4:
        return QString::number(value.lVal);
    case VT_R8:
        return QString::asprintf("%.2f", value.dblVal);
    case VT_DATE:
        return FormatDateValue(value.date);
    case VT_BSTR:
        return BstrToQString(value.bstrVal);
    default: {
        Variant text;
        if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)))
            return QString();
        return BstrToQString(text.bstrVal);
    }
    }
}

Variant ConvertDetailsValue(const VARIANT& value, int type)
{
    Variant result;
    auto change = [&](VARTYPE vt) {
        HRESULT hr = VariantChangeType(&result, &value, 0, vt);
        if (FAILED(hr))
            throw CMyException(hr, "ConvertDetailsValue");
    };
    switch (type) {
    case DFT_TEXT:
        if (value.vt == VT_DATE)
            return Variant(VariantToText(value));
        change(VT_BSTR);
        break;
    case DFT_INTEGER:
        change(VT_I4);
        break;
    case DFT_REAL:
        change(VT_R8);
        break;
    case DFT_DATE:
        if (value.vt == VT_EMPTY)
            break;
        if (value.vt == VT_BSTR) {
            DATE date;
            if (ParseDateValue(BstrToQString(value.bstrVal), &date)) {
                result.vt = VT_DATE;
                result.date = date;
            }
            break;
        }
        change(VT_DATE);
        break;
    case DFT_CURRENCY:
        change(VT_CY);
        break;
    case DFT_YESNO:
        change(VT_BOOL);
        break;
    default:
        break;
    }
    return result;
}

CObjectID FindEmailField(const CDetailsFields& fields)
{
    return FindSpecial(fields, DSR_EMAIL, {"email", "e-mail"});
}

CObjectID FindIdField(const CDetailsFields& fields)
{
    return FindSpecial(fields, DSR_UNIQUE, {"id", "unique"});
}

CObjectID FindFirstNameField(const CDetailsFields& fields)
{
    return FindSpecial(fields, DSR_FIRST_NAME, {"first name", "firstname", "first"});
}

CObjectID FindLastNameField(const CDetailsFields& fields)
{
    return FindSpecial(fields, DSR_LAST_NAME, {"last name", "lastname", "surname", "last"});
}

CObjectID FindMiddleNameField(const CDetailsFields& fields)
{
    return FindSpecial(fields, DSR_MIDDLE_NAME, {"middle name", "middlename", "middle"});
}

CObjectID FindHeightField(const CDetailsFields& fields)
{
    return FindSpecial(fields, DSR_HEIGHT, {"height"});
}

CObjectID FindSortField(const CDetailsFields& fields)
{
    return FindSpecial(fields, DSR_SORT, {});
}

QString GetEmailValue(const CDetailsFields& fields, const CDetailsValues& values)
{
    return ValueText(fields, values, FindEmailField(fields));
}

QString GetIdValue(const CDetailsFields& fields, const CDetailsValues& values)
{
    return ValueText(fields, values, FindIdField(fields));
}

static QString NamePart(const CDetailsFields& fields, const CDetailsValues& values, const CObjectID& direct, bool firstPart)
{
    if (!direct.IsEmpty())
        return VariantToText(values.GetValue(direct));
    QString first, last;
    auto split = [&](const CObjectID& id) {
        return SplitFullName(VariantToText(values.GetValue(id)), &first, &last);
    };
    if (const CDetailsField* whole = FieldWithRole(fields, DSR_WHOLE_NAME)) {
        if (split(whole->id))
            return firstPart ? first : last;
    } else if (fields.ContainsName(QStringLiteral("name"))) {
        if (split(fields.GetByName(QStringLiteral("name")).id))
            return firstPart ? first : last;
    }
    return QString();
}

QString GetFirstNameValue(const CDetailsFields& fields, const CDetailsValues& values)
{
    return NamePart(fields, values, FindFirstNameField(fields), true);
}

QString GetLastNameValue(const CDetailsFields& fields, const CDetailsValues& values)
{
    return NamePart(fields, values, FindLastNameField(fields), false);
}

bool SplitFullName(const QString& name, QString* first, QString* last)
{
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2)
        return false;
    static const QStringList prefixes = {QStringLiteral("Mc"), QStringLiteral("Mac"), QStringLiteral("Le"),
                                         QStringLiteral("La"), QStringLiteral("Van"), QStringLiteral("Der")};
    int start = words.size() - 1;
    while (start > 1 && prefixes.contains(words[start - 1], Qt::CaseInsensitive))
        --start;
    *first = words.mid(0, start).join(QLatin1Char(' '));
    *last = words.mid(start).join(QLatin1Char(' '));
    return true;
}

QString FormatDetailsValueText(const CDetailsField& field, const VARIANT& value)
{
    if (field.special == DSR_PASSWORD || field.type == DFT_GRAPHIC || value.vt == VT_EMPTY || value.vt == VT_NULL)
        return QString();
    switch (field.type) {
    case DFT_YESNO: {
        Variant b;
        if (FAILED(VariantChangeType(&b, &value, 0, VT_BOOL)))
            return VariantToText(value);
        return b.boolVal ? QStringLiteral("Yes") : QStringLiteral("No");
    }
    case DFT_CURRENCY: {
        Variant cy;
        if (FAILED(VariantChangeType(&cy, &value, 0, VT_CY)))
            return VariantToText(value);
        return QLocale::system().toString(double(cy.cyVal.int64) / 10000.0, 'f', 2);
    }
    case DFT_DATE:
        if (value.vt == VT_DATE)
            return FormatDateValue(value.date);
        return VariantToText(value);
    default:
        return VariantToText(value);
    }
}

namespace {
struct PatternFormatter {
    const CDetailsFields& fields;
    const CDetailsValues& values;
    const QString& name;
    const QString& key;

    QString Reference(const QString& ref) const
    {
        if (fields.ContainsName(ref)) {
            const CDetailsField& field = fields.GetByName(ref);
            return FormatDetailsValueText(field, values.GetValue(field.id));
        }
        if (ref.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0)
            return name;
        if (ref.compare(QLatin1String("key"), Qt::CaseInsensitive) == 0)
            return key;
        return QString();
    }

    // The end of a brace group starting at open (the index after the matching '}'), with the
    // positions of its two top-level '|'.
    static int Group(const QString& p, int open, int* bar1, int* bar2)
    {
        int depth = 0;
        *bar1 = *bar2 = -1;
        for (int i = open; i < p.size(); ++i) {
            QChar c = p[i];
            if (c == QLatin1Char('{'))
                ++depth;
            else if (c == QLatin1Char('}')) {
                if (--depth == 0)
                    return i + 1;
            } else if (c == QLatin1Char('|') && depth == 1) {
                if (*bar1 < 0)
                    *bar1 = i;
                else if (*bar2 < 0)
                    *bar2 = i;
            }
        }
        return -1;
    }

    QString Format(const QString& p) const
    {
        QString out;
        for (int i = 0; i < p.size();) {
            QChar c = p[i];
            if (c == QLatin1Char('@')) {
                if (i + 1 >= p.size()) {
                    ++i;
                    continue;
                }
                QChar n = p[i + 1];
                if (n == QLatin1Char('@')) {
                    out += QLatin1Char('@');
                    i += 2;
                    continue;
                }
                int start = i + 1, end;
                QString ref;
                if (n == QLatin1Char('"') || n == QLatin1Char('<')) {
                    QChar close = n == QLatin1Char('"') ? QLatin1Char('"') : QLatin1Char('>');
                    end = p.indexOf(close, start + 1);
                    ref = p.mid(start + 1, end < 0 ? -1 : end - start - 1);
                    i = end < 0 ? p.size() : end + 1;
                } else {
                    end = start;
                    while (end < p.size() && !IsTokenEnd(p[end]))
                        ++end;
                    ref = p.mid(start, end - start);
                    i = end;
                }
                out += Reference(ref);
                continue;
            }
            if (c == QLatin1Char('{')) {
                if (i + 1 < p.size() && p[i + 1] == QLatin1Char('{')) {
                    out += QLatin1Char('{');
                    i += 2;
                    continue;
                }
                int bar1, bar2;
                int end = Group(p, i, &bar1, &bar2);
                if (end > 0 && bar1 > 0 && bar2 > 0) {
                    QString test = Format(p.mid(i + 1, bar1 - i - 1));
                    out += test.isEmpty() ? Format(p.mid(bar2 + 1, end - 1 - bar2 - 1)) : Format(p.mid(bar1 + 1, bar2 - bar1 - 1));
                    i = end;
                    continue;
                }
            }
            out += c;
            ++i;
        }
        return out;
    }
};
} // namespace

QString FormatDetailsPattern(const QString& pattern, const CDetailsFields& fields, const CDetailsValues& values,
                             const QString& name, const QString& key)
{
    if (pattern == QLatin1String("@<>[, ]")) {
        QString text = name;
        for (int i = 0; i < fields.GetCount(); ++i) {
            const CDetailsField& field = fields.GetAt(i);
            if (!text.isEmpty())
                text += QLatin1String(", ");
            text += FormatDetailsValueText(field, values.GetValue(field.id));
        }
        return text;
    }
    return PatternFormatter{fields, values, name, key}.Format(pattern);
}

QString BuildSortKey(const QString& first, const QString& second, const QString& third)
{
    QString prefix;
    if (first.isEmpty())
        prefix = QStringLiteral("_");
    else if (!first[0].isDigit() || first[0].unicode() > 127)
        prefix = QStringLiteral("?");
    else {
        int n = 0;
        while (n < first.size() && first[n].unicode() >= '0' && first[n].unicode() <= '9')
            ++n;
        prefix = first.left(n).rightJustified(10, QLatin1Char(' '));
    }
    return prefix + QLatin1Char('/') + first + QLatin1Char('/') + second + QLatin1Char('/') + third;
}

QString CurrencyText(const COleCurrency& value)
{
    LONGLONG v = value.Scaled();
    bool negative = v < 0;
    unsigned long long a = negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    QString text = QString::number(a / 10000);
    unsigned frac = unsigned(a % 10000);
    if (frac) {
        QString f = QString::number(frac).rightJustified(4, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        text += QLatin1Char('.') + f;
    }
    return negative ? QLatin1Char('-') + text : text;
}

QString FormatCurrency(const COleCurrency& value)
{
    if (value.m_status != COleCurrency::valid)
        return QString();
    return QLocale::system().toCurrencyString(double(value.Scaled()) / 10000.0);
}
