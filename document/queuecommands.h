// What the document's queue commands need from the layers above it: the orders queue dialog, the
// queue statistics dialog and the images a queued page shows, installed by the views and the
// page classes. A command whose part is not installed fails with E_FAIL, never silently.
#pragma once

#include "document/ordersfilter.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <set>

class CTheDocument;
class DocumentPtr;

// The user's choice of where the pages of orders go, filled into filter; false on Cancel.
using OrdersQueueChooser = std::function<bool(CTheDocument& document, OrdersFilter& filter)>;
void SetOrdersQueueChooser(OrdersQueueChooser chooser);
bool ChooseOrdersQueue(CTheDocument& document, OrdersFilter& filter);

// The statistics of the queue (empty key: every queue), modal.
using QueueStatisticsRunner = std::function<void(CTheDocument& document, const CObjectID& queue)>;
void SetQueueStatisticsRunner(QueueStatisticsRunner runner);
void RunQueueStatistics(CTheDocument& document, const CObjectID& queue);

// The images of a queued page's parts and the page's cache key; false for a page without part 1.
// With render the page's first part is composed first.
struct QueuedPageImages {
    std::array<std::uint8_t, 16> cacheKey{};
    std::set<QString> images;
};
using QueuedPageReader = std::function<bool(const DocumentPtr& document, const CObjectID& page, bool render,
                                            QueuedPageImages* images)>;
void SetQueuedPageReader(QueuedPageReader reader);
bool ReadQueuedPage(const DocumentPtr& document, const CObjectID& page, bool render, QueuedPageImages* images);
