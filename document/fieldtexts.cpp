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
    if (parts[yi].size() <= 2) {
        const int pivot = QDate::currentDate().year() % 100 + 10;
        year += year < pivot ? 2000 : 1900;
    }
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

namespace {
Variant Changed(const VARIANT& value, VARTYPE vt)
{
    Variant result;
    const HRESULT hr = VariantChangeType(&result, &value, 0, vt);
    if (FAILED(hr))
        throw CMyException(hr, "ConvertDetailsValue");
    return result;
}
} // namespace

Variant ToIntegerValue(const VARIANT& value) { return Changed(value, VT_I4); }
Variant ToRealValue(const VARIANT& value) { return Changed(value, VT_R8); }
Variant ToCurrencyValue(const VARIANT& value) { return Changed(value, VT_CY); }
Variant ToYesNoValue(const VARIANT& value) { return Changed(value, VT_BOOL); }

Variant ToDateValue(const VARIANT& value)
{
    if (value.vt == VT_EMPTY)
        return Variant();
    if (value.vt == VT_BSTR) {
        Variant result;
        DATE date;
        if (ParseDateValue(BstrToQString(value.bstrVal), &date)) {
            result.vt = VT_DATE;
            result.date = date;
        }
        return result;
    }
    return Changed(value, VT_DATE);
}

Variant ConvertDetailsValue(const VARIANT& value, int type)
{
    switch (type) {
    case DFT_TEXT:
        if (value.vt == VT_DATE)
            return Variant(VariantToText(value));
        return Changed(value, VT_BSTR);
    case DFT_INTEGER:
        return ToIntegerValue(value);
    case DFT_REAL:
        return ToRealValue(value);
    case DFT_DATE:
        return ToDateValue(value);
    case DFT_CURRENCY:
        return ToCurrencyValue(value);
    case DFT_YESNO:
        return ToYesNoValue(value);
    default:
        return Variant();
    }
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
    return FindSpecial(fields, DSR_FIRST_NAME, {"firstname", "first name"});
}

CObjectID FindLastNameField(const CDetailsFields& fields)
{
    return FindSpecial(fields, DSR_LAST_NAME, {"lastname", "last name", "surname"});
}

CObjectID FindMiddleNameField(const CDetailsFields& fields)
{
    return FindSpecial(fields, DSR_MIDDLE_NAME, {"middlename", "middle name"});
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

namespace {
enum class NamePartKind { First, Middle, Last };

// A name part from its own field, else from splitting the whole-name field's value, else from
// splitting the value of a field named "name"; errors give empty text.
QString NamePart(const CDetailsFields& fields, const CDetailsValues& values, const CObjectID& direct, NamePartKind part)
{
    try {
        if (!direct.IsEmpty())
            return VariantToText(values.GetValue(direct));
        auto split = [&](const CObjectID& id, QString* out) {
            QString first, middle, last;
            if (!SplitFullName(VariantToText(values.GetValue(id)), &first, &middle, &last))
                return false;
            *out = part == NamePartKind::First ? first : (part == NamePartKind::Middle ? middle : last);
            return true;
        };
        QString text;
        if (const CDetailsField* whole = FieldWithRole(fields, DSR_WHOLE_NAME)) {
            if (split(whole->id, &text))
                return text;
        }
        if (fields.ContainsName(QStringLiteral("name")) && split(fields.GetByName(QStringLiteral("name")).id, &text))
            return text;
    } catch (const std::exception&) {
    }
    return QString();
}
} // namespace

QString GetFirstNameValue(const CDetailsFields& fields, const CDetailsValues& values)
{
    return NamePart(fields, values, FindFirstNameField(fields), NamePartKind::First);
}

QString GetLastNameValue(const CDetailsFields& fields, const CDetailsValues& values)
{
    return NamePart(fields, values, FindLastNameField(fields), NamePartKind::Last);
}

QString GetMiddleNameValue(const CDetailsFields& fields, const CDetailsValues& values)
{
    return NamePart(fields, values, FindMiddleNameField(fields), NamePartKind::Middle);
}

bool SplitFullName(const QString& name, QString* first, QString* middle, QString* last)
{
    QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2)
        return false;
    if (words.size() > 2) {
        static const QStringList particles = {QStringLiteral("Mc"), QStringLiteral("Mac"), QStringLiteral("Le"),
                                              QStringLiteral("La"), QStringLiteral("Van"), QStringLiteral("Der")};
        while (words.size() > 2 && particles.contains(words[words.size() - 2], Qt::CaseInsensitive)) {
            const QString joined = words[words.size() - 2] + QLatin1Char(' ') + words.last();
            words.removeLast();
            words.last() = joined;
        }
    }
    *first = words.first();
    for (int i = 1; i + 1 < words.size(); ++i) {
        if (!middle->isEmpty())
            *middle += QLatin1Char(' ');
        *middle += words[i];
    }
    *last = words.last();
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
struct RoleWord {
    const char* word;
    int role;
};
// Searched in this order; the first match counts.
const RoleWord kRoleWords[] = {
    {"name", DSR_WHOLE_NAME},         {"firstname", DSR_FIRST_NAME},    {"first-name", DSR_FIRST_NAME},
    {"surname", DSR_LAST_NAME},       {"lastname", DSR_LAST_NAME},      {"last-name", DSR_LAST_NAME},
    {"middlename", DSR_MIDDLE_NAME},  {"middle-name", DSR_MIDDLE_NAME}, {"birthdate", DSR_BIRTHDATE},
    {"birthday", DSR_BIRTHDATE},      {"unique", DSR_UNIQUE},           {"order", DSR_ORDER},
    {"password", DSR_PASSWORD},       {"email", DSR_EMAIL},             {"e-mail", DSR_EMAIL},
    {"sort", DSR_SORT},               {"height", DSR_HEIGHT},
};

bool IsWord(const QString& text, const char* word)
{
    return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool IsErrorVariant(const VARIANT& v)
{
    return v.vt == VT_ERROR;
}

// The text of a stored value in its field's representation; empty for a graphic field.
QString StoredValueText(const CDetailsField& field, const VARIANT& value)
{
    if (field.type == DFT_GRAPHIC || value.vt == VT_EMPTY || value.vt == VT_NULL)
        return QString();
    return VariantToText(ConvertDetailsValue(value, field.type));
}

QString FormatTemplate(const QString& p, const CDetailsFields& fields, const CDetailsValues& values,
                       const QString* name, const QString* key)
{
    QString out;
    const int n = p.size();
    for (int i = 0; i < n;) {
        const QChar c = p[i];
        if (c == QLatin1Char('{')) {
            if (i + 1 < n && p[i + 1] == QLatin1Char('{')) {
                out += QLatin1Char('{');
                i += 2;
                continue;
            }
            const int close = p.indexOf(QLatin1Char('}'), i + 1);
            if (close < 0) {
                out += c;
                ++i;
                continue;
            }
            // Blocks do not nest: the first '}' ends it. The rest after the second '|' is the
            // else-text, unsplit.
            QString inside = p.mid(i + 1, close - i - 1);
            const QString condition = SplitDelimitedField(&inside, QLatin1Char('|'));
            const QString thenText = SplitDelimitedField(&inside, QLatin1Char('|'));
            const QString elseText = inside;
            const bool met = !FormatDetailsText(condition, fields, values).isEmpty();
            out += FormatDetailsText(met ? thenText : elseText, fields, values);
            i = close + 1;
            continue;
        }
        if (c != QLatin1Char('@')) {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 >= n) // a trailing '@' is dropped
            break;
        const QChar next = p[i + 1];
        if (next == QLatin1Char('@')) {
            out += QLatin1Char('@');
            i += 2;
            continue;
        }
        QString ref;
        bool quoted = false;
        if (next == QLatin1Char('"') || next == QLatin1Char('<')) {
            quoted = true;
            const QChar closer = next == QLatin1Char('"') ? QLatin1Char('"') : QLatin1Char('>');
            const int end = p.indexOf(closer, i + 2);
            ref = end < 0 ? p.mid(i + 2) : p.mid(i + 2, end - i - 2);
            i = end < 0 ? n : end + 1;
        } else {
            int end = i + 1;
            while (end < n && !IsTokenEnd(p[end]))
                ++end;
            ref = p.mid(i + 1, end - i - 1);
            i = end;
        }
        if (ref.isEmpty())
            continue;
        const Variant value = GetReferenceValue(ref, quoted, fields, values, name, key);
        if (value.vt == VT_BSTR)
            out += BstrToQString(value.bstrVal);
    }
    return out;
}
} // namespace

FieldReference ResolveFieldReference(const QString& name, bool quoted, const CDetailsFields& fields)
{
    FieldReference ref;
    if (!quoted) {
        for (const RoleWord& w : kRoleWords) {
            if (IsWord(name, w.word)) {
                ref.role = w.role;
                if (const CDetailsField* field = FieldWithRole(fields, w.role)) {
                    ref.id = field->id;
                    return ref;
                }
                break;
            }
        }
    }
    if (fields.ContainsName(name))
        ref.id = fields.GetByName(name).id;
    return ref;
}

Variant GetReferenceValue(const QString& name, bool quoted, const CDetailsFields& fields, const CDetailsValues& values,
                          const QString* nameText, const QString* keyText)
{
    const FieldReference ref = ResolveFieldReference(name, quoted, fields);
    if (!ref.id.IsEmpty()) {
        const CDetailsField& field = fields.Get(ref.id);
        const Variant stored = values.GetValue(ref.id);
        if (field.type == DFT_GRAPHIC || stored.vt == VT_EMPTY)
            return Variant();
        return Variant(VariantToText(ConvertDetailsValue(stored, field.type)));
    }
    if (ref.role == DSR_FIRST_NAME)
        return Variant(GetFirstNameValue(fields, values));
    if (ref.role == DSR_LAST_NAME)
        return Variant(GetLastNameValue(fields, values));
    if (ref.role == DSR_MIDDLE_NAME)
        return Variant(GetMiddleNameValue(fields, values));
    if (ref.role == 0) {
        QString whole;
        bool initial = true;
        if (IsWord(name, "firstinitial"))
            whole = GetFirstNameValue(fields, values);
        else if (IsWord(name, "lastinitial"))
            whole = GetLastNameValue(fields, values);
        else if (IsWord(name, "middleinitial"))
            whole = GetMiddleNameValue(fields, values);
        else
            initial = false;
        if (initial)
            return Variant(whole.left(1));
    }
    if (nameText && IsWord(name, "name"))
        return Variant(*nameText);
    if (keyText && IsWord(name, "key"))
        return Variant(*keyText);
    Variant error;
    error.vt = VT_ERROR;
    error.scode = E_INVALIDARG;
    return error;
}

QString FormatDetailsText(const QString& pattern, const CDetailsFields& fields, const CDetailsValues& values,
                          const QString* name, const QString* key)
{
    if (pattern == DefaultDetailsPattern()) {
        QString text = name ? *name : QString();
        for (int i = 0; i < fields.GetCount(); ++i) {
            const CDetailsField& field = fields.GetAt(i);
            // Lists never show a password among all of an object's values.
            if (field.special == DSR_PASSWORD)
                continue;
            // An empty value adds no separator: a caption of mostly empty fields is no ", , ,".
            const QString value = StoredValueText(field, values.GetValue(field.id));
            if (value.isEmpty())
                continue;
            if (!text.isEmpty())
                text += QLatin1String(", ");
            text += value;
        }
        return text;
    }
    return FormatTemplate(pattern, fields, values, name, key);
}

QString DefaultDetailsPattern()
{
    return QStringLiteral("@<>[, ]");
}

bool LookupDetailsValue(const CObjectDetails& details, const QString& name, bool quoted, VARIANT* value)
{
    const FieldReference ref = ResolveFieldReference(name, quoted, details.fields);
    if (ref.id.IsEmpty())
        return false;
    const Variant stored = details.values.GetValue(ref.id);
    if (stored.vt != VT_EMPTY)
        VariantCopy(value, &stored);
    return true;
}

bool LookupDetailsText(const CObjectDetails& details, const QString& name, bool quoted, VARIANT* value)
{
    Variant text = GetReferenceValue(name, quoted, details.fields, details.values, nullptr, nullptr);
    if (IsErrorVariant(text))
        return false;
    VariantCopy(value, &text);
    return true;
}

int CompareInts(int a, int b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

QString ToProperCase(const QString& text)
{
    QString out = text;
    auto isLetter = [](QChar c) {
        const ushort u = c.unicode();
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u > 0x7F && c.isLetter());
    };
    for (int i = 0; i < out.size();) {
        if (!isLetter(out[i])) {
            ++i;
            continue;
        }
        int end = i;
        while (end < out.size() && isLetter(out[end]))
            ++end;
        // One letter at a time keeps the length: a case change that would lengthen is not made.
        auto lower = [&](int k) {
            const QChar l = out[k].toLower();
            out[k] = l;
        };
        for (int k = i; k < end; ++k)
            lower(k);
        if (end - i > 2 && out[i] == QLatin1Char('m') && out[i + 1] == QLatin1Char('c'))
            out[i + 2] = out[i + 2].toUpper();
        out[i] = out[i].toUpper();
        i = end;
    }
    return out;
}

QString MakeSortKey(const QString& first, const QString& second, const QString& third)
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
        // The digits count as a number, so "007" and "7" sort together; one past 32 bits is 0.
        bool ok = false;
        const int number = first.left(n).toInt(&ok);
        prefix = QString::number(ok ? number : 0).rightJustified(10, QLatin1Char(' '));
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
