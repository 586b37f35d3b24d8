// Cell texts of the report walks.
#include "tests/exchange/reports/reportwalk.h"

namespace reporttest {

QString CellText(const VARIANT& value)
{
    switch (value.vt) {
    case VT_EMPTY:
        return QString();
    case VT_BSTR:
        return BstrToQString(value.bstrVal);
    case VT_I4:
        return QString::number(value.lVal);
    case VT_BOOL:
        return value.boolVal ? QStringLiteral("[x]") : QStringLiteral("[ ]");
    case VT_CY:
        // A CY holds a 64-bit integer scaled by 10,000, so a stored 125000 becomes "12.5000".
        return QString::number(double(value.cyVal.int64) / 10000.0, 'f', 4);
    default:
        // A type without its own case shows its number: VT_R8, which is 5, gives "?5".
        return QStringLiteral("?%1").arg(value.vt);
    }
}

} // namespace reporttest
