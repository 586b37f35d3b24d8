// How GoogleTest prints an sql::Value in a failure: its type and text.
#pragma once

#include "sql/value.h"

#include <ostream>

namespace sql {
inline void PrintTo(const Value& v, std::ostream* os)
{
    *os << Value::TypeName(v.GetType());
    if (v.GetType() == Value::Decimal || v.GetType() == Value::Currency)
        *os << " " << v.ToNumericText().constData();
    else if (v.GetType() == Value::Blob)
        *os << " " << v.BlobBytes().toHex().constData();
    else if (!v.IsNull())
        *os << " \"" << v.ToQString().toStdString() << "\"";
}
} // namespace sql
