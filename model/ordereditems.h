// What an object has ordered: the template keys of one product type with their copies, and its
// product options by option and variant.
#pragma once

#include "model/orderrecords.h"

#include <QString>
#include <map>

// Template key (compared exactly) -> copies.
class COrderItemTemplates : public std::map<QString, int> {
public:
    using std::map<QString, int>::map;
};

// Variant (compared ignoring case) -> copies.
using COrderItemVariantCopies = std::map<QString, int, CaseLessText>;

// Option (compared ignoring case) -> variants.
class COrderItemProductOptions : public std::map<QString, COrderItemVariantCopies, CaseLessText> {
public:
    using std::map<QString, COrderItemVariantCopies, CaseLessText>::map;
};
