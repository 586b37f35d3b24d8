// Which orders a queue build takes and where their pages go.
#pragma once

#include "model/objectid.h"

#include <QString>
#include <cstdint>

class OrdersFilter {
public:
    enum Selection : std::int32_t {
        EveryOrder = -1,
        AllOrders = 0,
        FromPreOrders = 1,
        OfPreOrderSet = 2,
        OfSourceProgram = 3,
        OfSourceOnline = 4,
    };
    enum Placement : std::int32_t { DefaultQueue = 0, PrinterQueues = 1, NewQueue = 2 };

    OrdersFilter() = default;
    OrdersFilter(std::int32_t selection, const CObjectID& preOrderSet, std::int32_t placement, const QString& newQueueName)
        : Selection(selection), PreOrderSet(preOrderSet), Placement(placement), NewQueueName(newQueueName)
    {
    }

    std::int32_t Selection = EveryOrder;
    // "*" for any pre-order set; empty for the default set.
    CObjectID PreOrderSet = CObjectID(QStringLiteral("*"));
    std::int32_t Placement = DefaultQueue;
    // Given only for a new queue.
    QString NewQueueName;
};
