// The document's queue operations that carry logic of their own; the rest forward to the back end.
#include "document/thedocument.h"

#include "core/errorreport.h"
#include "document/designlibrary.h"
#include "document/documentimpl.h"
#include "document/ordersfilter.h"
#include "document/queuecommands.h"
#include "document/packpagerecord.h"
#include "document/queueevents.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/userinterface.h"

#include <QStringList>
#include <set>

namespace {
const StringTableRegistration kDocumentqueuesStrings{{783, "unknown layout"}};

// Whether a page of the queues was made from one of the job's orders: the first such order
// answers; a job file's pre-orders are no orders and have none.
bool OrdersHaveQueuedPages(CTheDocument& document)
{
    for (const CObjectID& order : document.GetOrders())
        if (!document.FindPackPagesOfOrder(order).isEmpty())
            return true;
    return false;
}
} // namespace

void CTheDocument::QueueAllOrders()
{
    // Every order, of any pre-order set, into the default queue.
    LoadPackQueues(nullptr, OrdersFilter(OrdersFilter::EveryOrder, CObjectID(QStringLiteral("*")), OrdersFilter::DefaultQueue, QString()),
                   false);
}

QString CTheDocument::GetQueuePacksText(const CTypedObjectID& object)
{
    const CObjectID queue = GetSelectedPackQueue();
    if (queue.IsEmpty())
        return QString();
    CObjectIDList pages = FindQueuePagesOfObject(queue, object, CTypedObjectID());
    // A shell sort: pages the queue's order holds equal keep the places it gives them.
    for (int gap = pages.size() / 2; gap > 0; gap /= 2)
        for (int i = gap; i < pages.size(); ++i)
            for (int j = i - gap; j >= 0 && CompareQueuePages(pages[j], pages[j + gap]) > 0; j -= gap)
                pages.swapItemsAt(j, j + gap);
    QStringList parts;
    for (const CObjectID& page : pages) {
        CPackPageRecord record;
        GetPackPage(page, record);
        QString text;
        switch (record.PackType) {
        case CPackPageRecord::ObjectPack: {
            QString key;
            text = FindPackSet(record.Layout, key) ? key : LoadString(783);
            break;
        }
        case CPackPageRecord::Group:
            text = QStringLiteral("Grp");
            break;
        case CPackPageRecord::Composite:
            text = QStringLiteral("Cmp");
            break;
        default:
            text = QStringLiteral("?");
            break;
        }
        if (record.Copies > 1)
            text += QString::asprintf(" x %d", int(record.Copies));
        parts << text;
    }
    return parts.join(QStringLiteral(" / "));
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
    const int before = GetAllQueuePages().size();
    LoadPackQueues(nullptr, filter, true);
    if (GetAllQueuePages().size() > before)
        return;
    // A run that queues nothing says why, instead of leaving the user to guess. Orders made from
    // pre-orders are queued as they are made (leaving the page they were entered on), so their
    // pages can be in the queues before the command runs: that is said as it is.
    if (OrdersHaveQueuedPages(*this)) {
        AfxMessageBox(QStringLiteral("Nothing more was queued: the pages of the job's orders are in the queues already. "
                                     "Orders made from pre-orders are queued as they are made."),
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    const DesignLookup designs = GetSelectedPackSetDesigns();
    AfxMessageBox(designs.layouts.empty()
                      ? QStringLiteral("Nothing was queued: the template folders hold no pack layouts. Add a folder of "
                                       "templates in Options, Paths, Template Files.")
                      : QStringLiteral("Nothing was queued: no order of the job names a pack layout of the template "
                                       "folders, or its pages are queued already."),
                  MB_OK | MB_ICONINFORMATION);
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
