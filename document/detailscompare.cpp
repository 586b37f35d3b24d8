// Comparisons of texts and details values for the sort orders.
#include "document/detailscompare.h"

#include "model/detailsfields.h"
#include "document/fieldtexts.h"

#include <QCollator>

namespace {

int Sign(double value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

bool ToDouble(const VARIANT& value, double* out)
{
    VARIANT converted;
    VariantInit(&converted);
    const bool ok = SUCCEEDED(VariantChangeType(&converted, &value, 0, VT_R8));
    if (ok)
        *out = converted.dblVal;
    VariantClear(&converted);
    return ok;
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
    switch (fieldType) {
    case DFT_INTEGER:
    case DFT_REAL:
    case DFT_DATE:
    case DFT_CURRENCY:
    case DFT_YESNO: {
        double x = 0, y = 0;
        if (ToDouble(a, &x) && ToDouble(b, &y)) {
            // Automation's true is -1: compare yes/no values as no before yes.
            if (fieldType == DFT_YESNO)
                return Sign((x != 0 ? 1 : 0) - (y != 0 ? 1 : 0));
            return Sign(x - y);
        }
        break;
    }
    default:
        break;
    }
    return CollateNoCase(VariantToText(a), VariantToText(b));
}
