// Cell kinds: text and value conversions, in the user's formats for dates and money.
#include "views/controls/cellkinds.h"

#include "views/controls/griditem.h"
#include "views/common/valuetexts.h"

#include <QByteArray>
#include <cmath>
#include <cstdlib>
#include <limits>

QString ToPilcrows(const QString& text)
{
    QString out = text;
    out.replace(QChar(u'\r'), kPilcrow);
    return out;
}

QString FromPilcrows(const QString& text)
{
    QString out = text;
    out.replace(kPilcrow, QChar(u'\r'));
    return out;
}

namespace gridkinds {

namespace {

bool IsBlank(QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

Variant MakeI4(LONG v)
{
    Variant out;
    out.vt = VT_I4;
    out.lVal = v;
    return out;
}

// A copy of the value changed to a type; empty when it cannot be.
Variant Changed(const VARIANT& value, VARTYPE type)
{
    Variant out;
    if (FAILED(VariantChangeType(&out, &value, VARIANT_USERLOCALE, type)))
        out.Clear();
    return out;
}

} // namespace

bool TextSetsValue(int kind) { return (kind >= GVK_STRING && kind <= GVK_CURRENCY) || kind >= GVK_BUTTON; }

LONG LeadingLong(const QString& text)
{
    int i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    qint64 magnitude = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        magnitude = magnitude * 10 + (text[i].unicode() - u'0');
        if (magnitude > qint64(std::numeric_limits<LONG>::max()) + 1)
            magnitude = qint64(std::numeric_limits<LONG>::max()) + 1;
    }
    const qint64 v = negative ? -magnitude : magnitude;
    if (v > std::numeric_limits<LONG>::max())
        return std::numeric_limits<LONG>::max();
    return static_cast<LONG>(v);
}

double LeadingDouble(const QString& text)
{
    // strtod follows the process locale; the text is read as C reads it, so the point is '.'.
    const QByteArray bytes = text.toLatin1();
    const char* begin = bytes.constData();
    int i = 0;
    while (begin[i] == ' ' || (begin[i] >= '\t' && begin[i] <= '\r'))
        ++i;
    int j = i;
    if (begin[j] == '+' || begin[j] == '-')
        ++j;
    int digits = 0;
    while (begin[j] >= '0' && begin[j] <= '9')
        ++j, ++digits;
    if (begin[j] == '.') {
        ++j;
        while (begin[j] >= '0' && begin[j] <= '9')
            ++j, ++digits;
    }
    if (digits == 0)
        return 0.0;
    if (begin[j] == 'e' || begin[j] == 'E') {
        int k = j + 1;
        if (begin[k] == '+' || begin[k] == '-')
            ++k;
        if (begin[k] >= '0' && begin[k] <= '9') {
            while (begin[k] >= '0' && begin[k] <= '9')
                ++k;
            j = k;
        }
    }
    bool ok = false;
    const double v = QByteArray(begin + i, j - i).toDouble(&ok);
    return ok ? v : 0.0;
}

QString DecimalText(double value, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    QString digits = QString::number(std::fabs(value), 'f', decimals);
    if (decimals == 0)
        digits += QLatin1Char('.');
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

Variant ValueFromText(int kind, const QString& text)
{
    Variant out;
    if (text.isEmpty())
        return out;
    switch (kind) {
    case GVK_STRING:
        return Variant(text);
    case GVK_INTEGER:
        return MakeI4(LeadingLong(text));
    case GVK_DECIMAL:
        return Variant(LeadingDouble(text));
    case GVK_DATE: {
        const COleDateTime date = ParseDate(text);
        if (date.GetStatus() == COleDateTime::valid) {
            out.vt = VT_DATE;
            out.date = date.m_dt;
        }
        return out;
    }
    case GVK_CURRENCY: {
        const COleCurrency amount = ParseCurrency(text);
        if (amount.m_status == COleCurrency::valid) {
            out.vt = VT_CY;
            out.cyVal = amount.m_cur;
        }
        return out;
    }
    default:
        return out; // push buttons and kinds above hold no value
    }
}

QString TextFromValue(int kind, int decimals, const VARIANT& value)
{
    if (value.vt == VT_EMPTY && kind != GVK_STRING)
        return QString();
    switch (kind) {
    case GVK_STRING: {
        const Variant s = Changed(value, VT_BSTR);
        return s.vt == VT_BSTR ? BstrToQString(s.bstrVal) : QString();
    }
    case GVK_INTEGER: {
        const Variant i = Changed(value, VT_I4);
        return i.vt == VT_I4 ? QString::number(i.lVal) : QString();
    }
    case GVK_DECIMAL: {
        const Variant d = Changed(value, VT_R8);
        return d.vt == VT_R8 ? DecimalText(d.dblVal, decimals) : QString();
    }
    case GVK_DATE: {
        const Variant d = Changed(value, VT_DATE);
        if (d.vt != VT_DATE)
            return QString();
        return FormatShortDateNumeric(COleDateTime(d.date));
    }
    case GVK_CURRENCY: {
        const Variant c = Changed(value, VT_CY);
        if (c.vt != VT_CY)
            return QString();
        return FormatCurrency(COleCurrency(c.cyVal));
    }
    default:
        return QString();
    }
}

} // namespace gridkinds
