// A driver's settings in a property bag: the fields of a record as a table of keys, read and
// written in the table's order. Loading is all or nothing.
#pragma once

#include "core/propertybag.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

struct BagField {
    enum Kind { Int32, Int16, Bool, Text };
    QString key;
    Kind kind;
    void* field;
    // Refuses a value that the record must not take (the default then stays); null takes any.
    std::function<bool(std::int32_t)> accept = nullptr;
};
using BagFields = std::vector<BagField>;

inline BagField BagInt(const char* key, std::int32_t& f) { return {QString::fromLatin1(key), BagField::Int32, &f}; }
inline BagField BagShort(const char* key, std::int16_t& f) { return {QString::fromLatin1(key), BagField::Int16, &f}; }
inline BagField BagBool(const char* key, bool& f) { return {QString::fromLatin1(key), BagField::Bool, &f}; }
inline BagField BagText(const char* key, QString& f) { return {QString::fromLatin1(key), BagField::Text, &f}; }
// A resolution: 1 to 4800 dots per inch; 0 and larger values keep the default.
BagField BagDpi(const char* key, std::int32_t& f);

// One key: a missing key (E_FAIL, E_INVALIDARG) or a value that does not convert keeps the field;
// any other failure of the bag is answered.
HRESULT ReadBagValue(IPropertyBag* bag, IErrorLog* log, const BagField& field);
HRESULT WriteBagValue(IPropertyBag* bag, const BagField& field);
// Every field in order; the first failure is answered at once.
HRESULT ReadBagFields(IPropertyBag* bag, IErrorLog* log, const BagFields& fields);
HRESULT WriteBagFields(IPropertyBag* bag, const BagFields& fields);

// The range the dialogs and the bag take for a resolution.
constexpr int kMinDpi = 1;
constexpr int kMaxDpi = 4800;
