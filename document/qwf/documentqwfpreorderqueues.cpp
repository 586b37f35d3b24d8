// The job file's queueing of the pre-ordered packages: every subject's pre-order templates become
// pack pages of the selected queue, equal pages of one subject made once with their copies summed.
#include "document/qwf/documentqwf.h"

#include "core/progress.h"
#include "core/textconv.h"
#include "document/designlibrary.h"
#include "document/designlookup.h"
#include "document/familypagemaker.h"
#include "document/queueevents.h"
#include "document/thedocument.h"
#include "model/objectssort.h"
#include "model/ordereditems.h"

#include <QCoreApplication>
#include <exception>
#include <map>
#include <tuple>

namespace {

// What makes two pages of one subject the same page.
struct PageKey {
    CTypedObjectID object;
    CTypedKeyList members;
    QString layout;
    QString item;
    CTypedObjectID owner;
    QString text;
};

int CompareKinds(std::int32_t a, std::int32_t b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

int CompareTyped(const CTypedObjectID& a, const CTypedObjectID& b)
{
    if (const int c = CompareKinds(a.type, b.type))
        return c;
    return CompareObjectIDs(a.key, b.key);
}

struct PageKeyLess {
    bool operator()(const PageKey& a, const PageKey& b) const { return Compare(a, b) < 0; }

    static int Compare(const PageKey& a, const PageKey& b)
    {
        if (const int c = CompareTyped(a.object, b.object))
            return c;
        if (const int c = CompareKinds(a.members.type, b.members.type))
            return c;
        const int n = std::min(a.members.keys.size(), b.members.keys.size());
        for (int i = 0; i < n; ++i) {
            if (const int c = CompareObjectIDs(a.members.keys.at(i), b.members.keys.at(i)))
                return c;
        }
        if (const int c = CompareKinds(a.members.keys.size(), b.members.keys.size()))
            return c;
        if (const int c = CompareObjectIDs(CObjectID(a.layout), CObjectID(b.layout)))
            return c;
        if (const int c = CompareObjectIDs(CObjectID(a.item), CObjectID(b.item)))
            return c;
        if (const int c = CompareTyped(a.owner, b.owner))
            return c;
        return a.text.compare(b.text, Qt::CaseInsensitive);
    }
};

} // namespace

void CTheDocumentQWF::LoadPackQueues(Progress* progress, const OrdersFilter&, bool)
{
    CTheDocument* document = GetDocument();
    if (!document)
        return;
    // The job file has one way of queueing: the filter and the flag are for the database's orders.
    GetSelectedPackSet();
    ObjectIDSet all;
    for (const CObjectID& subject : GetSubjects())
        all.insert(subject);
    const CObjectIDList subjects = document->SortItems(all, CItemsSort(), nullptr);
    QueueMultipleBeginEvent begin;
    RaiseEvent(begin);
    // The end is announced however the queueing ends: the views hold their refreshes till then.
    try {
        QueuePreOrders(*document, subjects, progress);
    } catch (...) {
        QueueMultipleEndEvent end;
        RaiseEvent(end);
        throw;
    }
    QueueMultipleEndEvent end;
    RaiseEvent(end);
}

CTheDocumentQWF::PreOrderPages CTheDocumentQWF::SubjectPreOrderPages(CTheDocument& job, const DesignLookup& lookup,
                                                                     CDesigns* designs, const CObjectID& subject)
{
    PreOrderPages pages;
    COrderItemTemplates templates;
    job.GetOrderItemTemplates(CTypedObjectID(OT_SUBJECT, subject), templates);
    std::map<PageKey, std::int32_t, PageKeyLess> keys;
    for (const auto& entry : templates) {
        QString rest = entry.first;
        const QString layoutCode = SplitDelimitedField(&rest, QLatin1Char('%'));
        const QString itemCode = SplitDelimitedField(&rest, QLatin1Char('%'));
        const QString text = SplitDelimitedField(&rest, QLatin1Char('%'));
        QString layout = lookup.FindLayout(layoutCode);
        const QString item = lookup.FindPlate(itemCode);
        if (layout.isEmpty())
            continue;
        PageKey key;
        key.object = CTypedObjectID(OT_SUBJECT, subject);
        key.text = text;
        if (PackLayoutIsMulti(designs, layout)) {
            FamilyPage family;
            if (!MakeFamilyPage(DocumentPtr(&job), GetSubjectFamily(subject), designs, layout, item, &family))
                continue;
            key.object = family.object;
            key.members = family.members;
            layout = family.layout;
            key.owner = CTypedObjectID(OT_SUBJECT, subject);
        }
        std::vector<std::pair<QString, std::int32_t>> parts;
        if (PackLayoutIsCombo(designs, layout)) {
            for (const auto& part : PackLayoutComboParts(designs, layout))
                parts.emplace_back(part.first, part.second * entry.second);
        } else {
            parts.emplace_back(layout, entry.second);
        }
        for (const auto& part : parts) {
            key.layout = part.first;
            key.item = item;
            if (key.item.isEmpty()) {
                // The layout's own default item: a plate by name, else a plate code.
                const QString entryText = PackLayoutEntryText(designs, part.first);
                if (!entryText.isEmpty())
                    key.item = PlateDesignExists(designs, entryText) ? entryText : lookup.FindPlate(entryText);
            }
            keys[key] += part.second;
        }
    }
    for (const auto& page : keys) {
        CPackPageRecord record(CPackPageRecord::ObjectPack, CObjectID(), page.first.object, page.first.members,
                               QList<CTypedObjectID>(), page.first.owner, page.second);
        record.Pose = page.first.text;
        record.Layout = page.first.layout;
        record.Item = page.first.item;
        pages.push_back(std::move(record));
    }
    return pages;
}

void CTheDocumentQWF::QueuePreOrders(CTheDocument& job, const CObjectIDList& subjects, Progress* progress)
{
    const DesignLookup lookup = job.GetSelectedPackSetDesigns();
    CDesigns* designs = GetDesigns();
    const CObjectID queue = GetSelectedPackQueue();
    const int n = subjects.size();
    for (int i = 0; i < n; ++i) {
        const CObjectID& subject = subjects.at(i);
        if (progress)
            progress->SetPercent((i + 1) * 100 / n);
        for (CPackPageRecord& record : SubjectPreOrderPages(job, lookup, designs, subject)) {
            record.QueueID = queue;
            AddToQueue(record);
        }
        // The interface stays responsive over a large job.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

ObjectIDSet CTheDocumentQWF::PagesOfPreOrders(CTheDocument& job, const CObjectIDList& pages)
{
    // A page made from the pre-orders is the one the subject's queueing would make: the same
    // object, members, owner, layout, item and text. Each of those is taken by one page only, so
    // a page added by hand beside an equal one stays a page of its own.
    std::map<CObjectID, std::vector<PageKey>, ObjectIDOrder> made;
    ObjectIDSet found;
    DesignLookup lookup = job.GetSelectedPackSetDesigns();
    // A job file opened to be merged reads no templates; its pages are told by those Build from
    // order used, so the library reads them as it does for the job opened to work on.
    if (lookup.layouts.empty()) {
        PointDesignsAtOwnTemplates(job.GetPathName());
        lookup = job.GetSelectedPackSetDesigns();
    }
    CDesigns* designs = GetDesigns();
    for (const CObjectID& id : pages) {
        const CPackPageRecord& page = QueuePage(id);
        if (page.PackType != CPackPageRecord::ObjectPack)
            continue;
        const CTypedObjectID& subject = page.Owner.type == OT_SUBJECT ? page.Owner : page.PageObject;
        if (subject.type != OT_SUBJECT || subject.key.IsEmpty())
            continue;
        auto keys = made.find(subject.key);
        if (keys == made.end()) {
            std::vector<PageKey> list;
            try {
                for (const CPackPageRecord& record : SubjectPreOrderPages(job, lookup, designs, subject.key))
                    list.push_back(PageKey{record.PageObject, record.Members, record.Layout, record.Item, record.Owner,
                                           record.Pose});
            } catch (const std::exception&) {
                // Pre-orders the design library cannot queue now made none of the subject's pages:
                // those pages are kept as they are.
                list.clear();
            }
            keys = made.emplace(subject.key, std::move(list)).first;
        }
        const PageKey key{page.PageObject, page.Members, page.Layout, page.Item, page.Owner, page.Pose};
        for (auto it = keys->second.begin(); it != keys->second.end(); ++it) {
            if (PageKeyLess::Compare(*it, key) == 0) {
                keys->second.erase(it);
                found.insert(id);
                break;
            }
        }
    }
    return found;
}
