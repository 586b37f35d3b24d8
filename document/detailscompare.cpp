// Comparisons of texts and details values for the sort orders.
#include "document/detailscompare.h"

#include "core/myexception.h"
#include "model/detailsfields.h"
#include "document/fieldtexts.h"

#include <QCollator>
#include <QString>

namespace {

template <typename T>
int Order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

int CollateNoCase(const QString& a, const QString& b)
{
    // One collator per thread: QCollator is not safe to share.
    thread_local QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    const int r = collator.compare(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CompareDetailsValues(const VARIANT& a, const VARIANT& b, int fieldType)
{
    const bool emptyA = a.vt == VT_EMPTY || a.vt == VT_NULL;
    const bool emptyB = b.vt == VT_EMPTY || b.vt == VT_NULL;
    if (emptyA || emptyB)
        return emptyA == emptyB ? 0 : (emptyA ? -1 : 1);
    // A value that does not convert to the field's type sorts as equal to anything.
    try {
        switch (fieldType) {
        case DFT_TEXT:
            return CollateNoCase(VariantToText(a), VariantToText(b));
        case DFT_GRAPHIC:
            return Order(QString::compare(VariantToText(a), VariantToText(b), Qt::CaseSensitive), 0);
        case DFT_INTEGER:
            return Order(ToIntegerValue(a).lVal, ToIntegerValue(b).lVal);
        case DFT_REAL:
            return Order(ToRealValue(a).dblVal, ToRealValue(b).dblVal);
        case DFT_DATE: {
            const Variant x = ToDateValue(a), y = ToDateValue(b);
            if (x.vt != VT_DATE || y.vt != VT_DATE)
                return 0;
            return Order(x.date, y.date);
        }
        case DFT_CURRENCY:
            return Order(ToCurrencyValue(a).cyVal.int64, ToCurrencyValue(b).cyVal.int64);
        case DFT_YESNO:
            // Automation's true is -1, so yes comes before no.
            return Order(int(ToYesNoValue(a).boolVal), int(ToYesNoValue(b).boolVal));
        default:
            return 0;
        }
    } catch (const CMyException&) {
        return 0;
    }
}
