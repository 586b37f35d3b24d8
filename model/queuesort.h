// The sort definition of print-queue entries: the general object sort with one extra type,
// "Pack", and the ten fields only queue entries have.
#pragma once

#include "model/objectssort.h"

class CQueueSort : public CItemsSort {
public:
    enum Field : unsigned {
        Description = 0,
        SizeCode,
        PriceCode,
        Type,
        Time,
        Printed,
        Customer,
        Order,
        DeliveryCode,
        OrderSource,
        FieldCount
    };

    CQueueSort() = default;

    std::int32_t GetExtraTypeCount() const override { return 1; }
    // "Pack", whatever the index.
    QString GetExtraTypeName(int extraType) const override;
    std::int32_t GetExtraFieldCount(int extraType) const override;
    // The display name of field 0 to 9.
    QString GetExtraFieldName(int extraType, int field) const override;
    QString GetExtraFieldToken(int extraType, int field) const override;

    // The token of field 0 to 9 ("{description}" ... "{order-source}"); empty for any other index.
    static QString GetFieldToken(unsigned field);
};
