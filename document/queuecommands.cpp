// The installed parts of the document's queue commands.
#include "document/queuecommands.h"

#include "core/myexception.h"

namespace {

template <typename T> T& Installed()
{
    static T value;
    return value;
}

[[noreturn]] void Missing(const char* what)
{
    throw CMyException(E_FAIL, QStringLiteral("%1 is not available.").arg(QString::fromLatin1(what)));
}

} // namespace

void SetOrdersQueueChooser(OrdersQueueChooser chooser)
{
    Installed<OrdersQueueChooser>() = std::move(chooser);
}

bool ChooseOrdersQueue(CTheDocument& document, OrdersFilter& filter)
{
    if (!Installed<OrdersQueueChooser>())
        Missing("The orders queue dialog");
    return Installed<OrdersQueueChooser>()(document, filter);
}

void SetQueueStatisticsRunner(QueueStatisticsRunner runner)
{
    Installed<QueueStatisticsRunner>() = std::move(runner);
}

void RunQueueStatistics(CTheDocument& document, const CObjectID& queue)
{
    if (!Installed<QueueStatisticsRunner>())
        Missing("The queue statistics dialog");
    Installed<QueueStatisticsRunner>()(document, queue);
}

void SetQueuedPageReader(QueuedPageReader reader)
{
    Installed<QueuedPageReader>() = std::move(reader);
}

bool ReadQueuedPage(const DocumentPtr& document, const CObjectID& page, bool render, QueuedPageImages* images)
{
    if (!Installed<QueuedPageReader>())
        Missing("Reading the images of queued pages");
    return Installed<QueuedPageReader>()(document, page, render, images);
}
