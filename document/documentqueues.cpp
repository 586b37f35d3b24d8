// The document's queue operations that carry logic of their own; the rest forward to the back end.
#include "document/thedocument.h"

#include "core/errorreport.h"
#include "document/designlibrary.h"
#include "document/documentimpl.h"
#include "document/ordersfilter.h"
#include "document/queuecommands.h"
#include "document/queueevents.h"
#include "platform/ui/userinterface.h"

#include <set>

void CTheDocument::QueueAllOrders()
{
    // Every order, of any pre-order set, into the default queue.
    LoadPackQueues(nullptr, OrdersFilter(OrdersFilter::EveryOrder, CObjectID(QStringLiteral("*")), OrdersFilter::DefaultQueue, QString()),
                   false);
}

void CTheDocument::OnQueueBuildFromOrder()
{
    const std::unique_ptr<WindowLock> disabled = GetUserInterface().DisableMainWindow();
    RunCommand([this] { BuildQueueFromOrders(); });
}

void CTheDocument::BuildQueueFromOrders()
{
    OrdersFilter filter;
    if (!ChooseOrdersQueue(*this, filter))
        return;
    LoadPackQueues(nullptr, filter, true);
}

void CTheDocument::OnQueueStatistics()
{
    RunQueueStatistics(*this, GetSelectedPackQueue());
}

ObjectIDSet CTheDocument::GetQueuedImages(bool render)
{
    ObjectIDSet images;
    std::set<std::array<std::uint8_t, 16>> seen;
    const DocumentPtr self(this);
    for (const CObjectID& queue : GetPackQueues()) {
        for (const CObjectID& page : GetQueuePages(queue)) {
            QueuedPageImages read;
            if (!ReadQueuedPage(self, page, render, &read) || !seen.insert(read.cacheKey).second)
                continue;
            for (const QString& image : read.images)
                images.insert(CObjectID(image));
        }
    }
    return images;
}

void CTheDocument::FireQueueKeyEvent(int character, bool shift, int count)
{
    QueueKeyEvent event(character, shift, count);
    FireEvent(event);
}

void CTheDocument::FireQueueKeysEvent(const QString& text, bool shift, int count)
{
    QueueKeysEvent event(text, shift, count);
    FireEvent(event);
}

DesignLookup CTheDocument::GetDesignLookup()
{
    DesignLookup lookup;
    CDesigns* designs = GetDesigns();
    for (const auto& entry : DesignNamesInFolderChain(designs, 0, QString()))
        lookup.layouts.emplace(entry.first, entry.second);
    for (const auto& entry : DesignNamesInFolderChain(designs, 1, QString()))
        lookup.plates.emplace(entry.first, entry.second);
    return lookup;
}

DesignLookup CTheDocument::GetSelectedPackSetDesigns()
{
    DesignLookup lookup;
    const QString folder = GetTemplateFolder();
    const QString packSet = GetSelectedPackSet();
    CDesigns* designs = GetDesigns();
    if (packSet.isEmpty()) {
        for (const auto& entry : DesignNamesInFolderChain(designs, 0, folder))
            lookup.layouts.emplace(entry.first, entry.second);
    } else {
        // The back end reads its pack sets on first use.
        HasPackSet(QString());
        for (const PackSetRecord& set : DesignPackSets(designs)) {
            if (set.key.compare(packSet, Qt::CaseInsensitive) != 0)
                continue;
            DesignLookup::Table met;
            for (const PackSetRecord::Entry& entry : set.entries) {
                if (met.count(entry.layout))
                    continue;
                met.emplace(entry.layout, QString());
                if (!entry.keyCode.isEmpty())
                    lookup.layouts.emplace(entry.keyCode, entry.layout);
            }
            break;
        }
    }
    for (const auto& entry : DesignNamesInFolderChain(designs, 1, folder))
        lookup.plates.emplace(entry.first, entry.second);
    return lookup;
}
