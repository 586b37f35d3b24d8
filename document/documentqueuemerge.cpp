// The document's merge of another job's print queues: every page worth copying goes, with its
// objects translated through the merge's tables, to the queue here of the same description.
#include "document/thedocument.h"

#include "document/mergecontext.h"
#include "document/packpagerecord.h"
#include "document/qwf/documentqwf.h"
#include "document/sql/documentsql.h"
#include "model/offer.h"
#include "model/preorderrecords.h"

#include <QStringList>
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

// A reference is carried over through the tables only when it names an object; a text kept in
// the customer slot of an older page is no object of either job and stays as it is.
bool NamesObject(const CTypedObjectID& object) { return object.type != OT_NONE && object.type != OT_MISC; }

// With the orders merged, pages the orders made are made again from them here, so only pages
// made in the program are copied; otherwise digital-delivery pages are passed over.
bool PassedOver(const CPackPageRecord& page, std::int32_t topics)
{
    if (topics & MergeContext::TopicOrders)
        return page.OrderSource != CPackPageRecord::SourceProgram;
    return page.IsDigitalDelivery();
}

QString ObjectText(const CTypedObjectID& object)
{
    // A reference without a key names nothing, whatever kind it carries.
    if (object.key.IsEmpty())
        return QString();
    return QString::number(object.type) + QLatin1Char(':') + object.key.Text();
}

// What makes a queued page the same page again: its kind and the order item it was made for; a
// group or composite page is that of its group or composite (already translated into this job),
// any other page is made for its objects with its layout, pose and picture.
QString PageIdentity(const CPackPageRecord& page)
{
    QStringList parts{QString::number(page.PackType), page.OrderKey, page.OrderItemKey};
    if (page.PackType == CPackPageRecord::Group) {
        parts << page.GroupPageID.Text();
    } else if (page.PackType == CPackPageRecord::Composite) {
        parts << page.CompositePageID.Text();
    } else {
        parts << ObjectText(page.PageObject) << page.Layout << page.Pose << page.ImageID.Text()
              << QString::number(page.Members.type);
        for (const CObjectID& member : page.Members.keys)
            parts << member.Text();
    }
    return parts.join(QChar(0x1f));
}

} // namespace

void CTheDocument::MergeQueue(const DocumentPtr& source, MergeContext& context)
{
    CTheDocumentImpl* from = source->Impl();
    const CObjectIDList sourceQueues = from->GetPackQueues();
    if (sourceQueues.isEmpty())
        return;

    // Everything is read and translated before the first write, so that a page the tables
    // cannot translate leaves this job's queues as they were.
    // A queue of the target: one it has, or one of those this merge makes (by their order).
    struct TargetQueue {
        CObjectID id;
        int made = -1;
    };
    std::map<QString, TargetQueue> byDescription;
    QStringList madeQueues;
    const CObjectIDList ownQueues = GetPackQueues();
    for (const CObjectID& queue : ownQueues)
        byDescription.emplace(GetPackQueueDescription(queue), TargetQueue{queue});
    // A job without any queue gets one for the first source queue before the queues are looked
    // up by description, so that later source queues of that description join it.
    TargetQueue first = ownQueues.isEmpty() ? TargetQueue{} : TargetQueue{ownQueues.front()};
    if (ownQueues.isEmpty()) {
        madeQueues << from->GetPackQueueDescription(sourceQueues.front());
        first.made = 0;
        byDescription.emplace(madeQueues.front(), first);
    }

    // The pages this job holds already, in queue order, so that merging the same job again queues
    // each of its pages once: every page here stands for one incoming page that is the same.
    std::map<QString, std::vector<CObjectID>> held;
    for (const CObjectID& queue : ownQueues) {
        for (const CObjectID& key : GetQueuePages(queue)) {
            CPackPageRecord page;
            GetPackPage(key, page);
            held[PageIdentity(page)].push_back(key);
        }
    }
    for (auto& same : held)
        std::reverse(same.second.begin(), same.second.end());

    // A job file's pages say nothing of the orders they were made from. Those its pre-orders make
    // (Build from order) are copied with their state, and a database job with an offer, which
    // turns the merged pre-orders into orders after the merge, takes each for its order's page
    // instead of making that page again.
    ObjectIDSet awaiting;
    auto* database = dynamic_cast<CTheDocumentSQL*>(Impl());
    if (database && (context.topics & MergeContext::TopicOrders)) {
        auto* file = dynamic_cast<CTheDocumentQWF*>(from);
        COfferRecord offer;
        if (file) {
            GetOffer(offer);
            if (offer.IsPresent())
                awaiting = file->PagesOfPreOrders(*source, from->GetAllQueuePages());
        }
    }

    // The copies here of a source subject's pre-orders, those this merge made (the subjects step
    // ran before): the orders made of them later are the ones that take its awaited pages.
    ObjectIDMap<CObjectIDList> mergedPreOrders;
    auto preOrdersOf = [&](const CPackPageRecord& page) -> CObjectIDList {
        const CTypedObjectID& subject = page.Owner.type == OT_SUBJECT ? page.Owner : page.PageObject;
        if (subject.type != OT_SUBJECT || subject.key.IsEmpty())
            return {};
        auto found = mergedPreOrders.find(subject.key);
        if (found == mergedPreOrders.end()) {
            CObjectIDList copies;
            CPreOrderEntries entries;
            from->GetPreOrderItems(subject, entries);
            for (const auto& entry : entries) {
                for (const auto& preOrder : entry.second) {
                    const auto copy = context.preOrderMap.find(preOrder.first);
                    if (copy != context.preOrderMap.end() && !copy->second.IsEmpty())
                        copies.append(copy->second);
                }
            }
            found = mergedPreOrders.emplace(subject.key, std::move(copies)).first;
        }
        return found->second;
    };

    struct Planned {
        TargetQueue queue;
        std::vector<CPackPageRecord> pages;
        // Per page: the pre-orders here whose orders take it for their page; empty for none.
        std::vector<CObjectIDList> awaits;
    };
    std::vector<Planned> plan;
    // Pages here that stand for incoming awaited pages, with those pages' pre-orders.
    std::vector<std::pair<CObjectID, CObjectIDList>> standIns;
    for (int i = 0; i < sourceQueues.size(); ++i) {
        Planned step;
        if (i == 0) {
            step.queue = first;
        } else {
            const QString description = from->GetPackQueueDescription(sourceQueues[i]);
            const auto found = byDescription.find(description);
            if (found != byDescription.end()) {
                step.queue = found->second;
            } else {
                // Queues made for later source queues are not looked up again.
                step.queue.made = madeQueues.size();
                madeQueues << description;
            }
        }
        for (const CObjectID& key : from->GetQueuePages(sourceQueues[i])) {
            CPackPageRecord page;
            from->GetPackPage(key, page);
            if (PassedOver(page, context.topics))
                continue;
            // Read with the source's references, before they are translated.
            const CObjectIDList preOrders = awaiting.count(key) != 0 ? preOrdersOf(page) : CObjectIDList();
            if (page.PageObject.type != OT_NONE)
                page.PageObject = context.mapped(page.PageObject);
            for (CObjectID& member : page.Members.keys)
                member = context.mapped(CTypedObjectID(page.Members.type, member)).key;
            for (CTypedObjectID& member : page.MemberList)
                if (NamesObject(member) && !member.key.IsEmpty())
                    member = context.mapped(member);
            if (NamesObject(page.Owner) && !page.Owner.key.IsEmpty())
                page.Owner = context.mapped(page.Owner);
            if (page.PackType == CPackPageRecord::Group) {
                page.GroupPageID = context.groupMap[page.GroupPageID];
                if (page.GroupPageID.IsEmpty())
                    continue;
            } else if (page.PackType == CPackPageRecord::Composite) {
                page.CompositePageID = context.compositeMap[page.CompositePageID];
                if (page.CompositePageID.IsEmpty())
                    continue;
            }
            if (page.SpecializedSubject.type != OT_NONE && !page.SpecializedSubject.key.IsEmpty())
                page.SpecializedSubject = context.mapped(page.SpecializedSubject);
            // The page's own picture is one of the source's images; its background follows the
            // images' background table where that has it.
            if (!page.ImageID.IsEmpty())
                page.ImageID = context.mapped(CTypedObjectID(OT_IMAGE, page.ImageID)).key;
            const auto background = context.backgroundMap.find(page.BackgroundID);
            if (!page.BackgroundID.IsEmpty() && background != context.backgroundMap.end())
                page.BackgroundID = background->second;
            const auto same = held.find(PageIdentity(page));
            if (same != held.end() && !same->second.empty()) {
                // The page here stands for this one, so it waits for the orders of the pre-orders
                // this merge left (a merge that replaced them gave them new keys).
                if (!preOrders.isEmpty())
                    standIns.emplace_back(same->second.back(), preOrders);
                same->second.pop_back();
                continue;
            }
            // The page follows those queued here in the order of adding.
            page.Sequence = 0;
            step.pages.push_back(std::move(page));
            step.awaits.push_back(preOrders);
        }
        plan.push_back(std::move(step));
    }

    std::vector<CObjectID> made;
    for (const QString& description : madeQueues)
        made.push_back(AddPackQueue(description, QString()));
    std::vector<std::pair<CObjectID, CObjectIDList>> awaited = std::move(standIns);
    for (Planned& step : plan) {
        const CObjectID queue = step.queue.made >= 0 ? made[std::size_t(step.queue.made)] : step.queue.id;
        for (std::size_t i = 0; i < step.pages.size(); ++i) {
            CPackPageRecord& page = step.pages[i];
            page.QueueID = queue;
            const CObjectID added = AddToQueue(page);
            if (!step.awaits[i].isEmpty() && !added.IsEmpty())
                awaited.emplace_back(added, step.awaits[i]);
            // A back end may queue the page as a new one, neither held nor printed: the source's
            // state is the page's, and a printed page that came back unprinted would print twice.
            if (page.IsHeld() && !IsPackPageHeld(added))
                SetPackPageHeld(added, true);
            if (page.IsPrinted() && !IsPackPagePrinted(added))
                SetPackPagePrinted(added, true);
        }
    }
    if (database && !awaited.empty())
        database->AwaitOrdersOfPages(awaited);
}
