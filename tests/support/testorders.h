// Test helpers: orders as the tests import them.
#pragma once

#include "model/orderrecords.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace testenv {
// An online order of customer "C1" with one item of one copy for the subject of the given key
// for each item key.
inline COrderRecord SubjectItemsOrder(const QString& key, const QDateTime& created, const QString& subject,
                                      const QStringList& items)
{
    COrderRecord order(OrderSourceOnline, 1, created, created.date(), key, QStringLiteral("C1"), CTypedObjectID());
    for (const QString& itemKey : items) {
        COrderItemRecord item;
        item.OrderItemKey = itemKey;
        item.OrderKey = key;
        item.ObjectKind = OrderItemSubject;
        item.ObjectKey = subject;
        item.Copies = 1;
        order.Items.append(item);
    }
    return order;
}
} // namespace testenv
