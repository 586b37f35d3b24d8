// The print queues of the job file: the named queues, the pages they hold and the job's queue
// settings, all kept in memory while the job is open and stored in "#Packs*".
#include "document/qwf/documentqwf.h"

#include "core/myexception.h"
#include "document/queueevents.h"
#include "document/queueseditor.h"
#include "document/qwf/documentqwfpeople_p.h"
#include "document/qwf/orderstopic.h"
#include "document/qwf/queuestopic.h"
#include "document/thedocument.h"
#include "platform/ui/stringtable.h"

namespace {
// Keeps the job's print queues in m_queues: the ordered queue list, the page lists by queue key,
// and pageIndex, which leads from a page key to its queue. A page is reached through QueuePage,
// which takes the queue from the index and the record from that queue's list. The page setters
// change a copy of the record and put it back with StoreQueuePage or SetPackPageFlag. A change is
// made before its event is raised, so a listener already reads the new state.
const StringTableRegistration kDocumentqwfqueuesStrings{{783, "unknown layout"}};
} // namespace

// A page of the index, or the E_INVALIDARG of the empty queue's list for a page it does not hold.
const CPackPageRecord& CTheDocumentQWF::QueuePage(const CObjectID& page) const
{
    // The result refers into the queue's list, so it is good only until that page is changed or
    // removed. The setters therefore take a copy before they change anything.
    return m_queues->GetQueueList(m_queues->GetPageQueue(page)).GetEntry(page);
}

// Puts a whole record back into the list of the queue it names. pageIndex is not touched, so
// QueueID has to be the page's present queue; callers get that by starting from the record
// QueuePage gives. The event and the modified flag follow even when the record equals the stored
// one.
void CTheDocumentQWF::StoreQueuePage(const CPackPageRecord& record)
{
    m_queues->GetQueueList(record.QueueID).Update(record.PageID, record);
    QueueChangeEvent event(record.QueueID, record.PageID);
    RaiseEvent(event);
    SetModifiedFlag();
}

CObjectID CTheDocumentQWF::CreateDefaultQueue()
{
    return m_queues->CreateDefaultQueue();
}

// Gives the job a valid selection without SelectPackQueue or SelectPackSet, so neither of their
// events is raised.
void CTheDocumentQWF::SelectFirstQueue()
{
    if (m_queues->queues.GetCount() == 0)
        CreateDefaultQueue();
    // Taken only after the default queue is made, as an empty list has no entry 0. A selected
    // queue that is still in the list stays, but the pack set comes from the first queue: with
    // queues A and B and B selected, B stays selected and A's pack set is used.
    const CQueues::Queue& first = m_queues->queues.GetAt(0);
    if (!m_queues->queues.Contains(m_queues->selectedQueue))
        m_queues->selectedQueue = first.key;
    m_queues->selectedPackSet = first.packSet;
}

// Replaces the queue list and tells listeners the difference by key. With A, B and C before, C
// selected, and A renamed plus a new D after, the events are: B removed, C removed, D added, A
// changed, the new list, A selected. before must not refer to m_queues->queues, which is
// overwritten before the comparison.
void CTheDocumentQWF::ApplyQueuesEdit(const CQueues& before, CQueues edited)
{
    // A job keeps at least one queue, and the selection below relies on it when it takes entry 0.
    if (edited.GetCount() == 0)
        edited.Add(CQueues::Queue{CObjectID(qwfpeople::NewRecordId()), QStringLiteral("[default]"), CObjectID()});
    m_queues->queues = edited;
    // The pages of a removed queue go with its list and get no QueueRemoveEvent of their own, so a
    // listener that tracks pages has to drop them on QueuesRemovedEvent.
    for (unsigned i = 0; i < before.GetCount(); ++i) {
        const CObjectID& key = before.GetAt(i).key;
        if (edited.Contains(key))
            continue;
        // The pages stay in the page index: their keys are not given out again.
        m_queues->lists.erase(key);
        QueuesRemovedEvent removed(key);
        RaiseEvent(removed);
    }
    for (unsigned i = 0; i < edited.GetCount(); ++i) {
        const CQueues::Queue& queue = edited.GetAt(i);
        if (!before.Contains(queue.key)) {
            QueuesAddedEvent added(queue.key);
            RaiseEvent(added);
        }
    }
    // Only a new description counts as a change here. A queue with another pack set or another
    // place in the list is announced by the NewQueuesEvent alone.
    for (unsigned i = 0; i < edited.GetCount(); ++i) {
        const CQueues::Queue& queue = edited.GetAt(i);
        if (before.Contains(queue.key) && before.Find(queue.key).description != queue.description) {
            QueuesChangedEvent changed(queue.key);
            RaiseEvent(changed);
        }
    }
    NewQueuesEvent queues;
    RaiseEvent(queues);
    // Comes last because SelectPackQueue raises its own event, and by then listeners know the new
    // queues.
    if (!edited.Contains(m_queues->selectedQueue))
        SelectPackQueue(edited.GetAt(0).key);
    SetModifiedFlag();
}

// Leaving the editor with false changes nothing and raises nothing. With true the edit is applied
// and the job marked modified, even if the list is the same as before.
void CTheDocumentQWF::SavePackQueues(QWidget* parent)
{
    const CQueues before = m_queues->queues;
    // The dialog works on its own copy: the list shares nothing it changes with before.
    CQueues edited = before;
    if (!RunQueuesEditor(edited, LoadedPackSets(), parent))
        return;
    ApplyQueuesEdit(before, edited);
}

// Appends the queue and leaves the selection alone. The description is not compared with those of
// other queues, so two queues can share one and only the key tells them apart.
CObjectID CTheDocumentQWF::AddPackQueue(const QString& description, const QString& packSet)
{
    const CObjectID key(qwfpeople::NewRecordId());
    m_queues->queues.Add(CQueues::Queue{key, description, CObjectID(packSet)});
    QueuesAddedEvent added(key);
    RaiseEvent(added);
    NewQueuesEvent queues;
    RaiseEvent(queues);
    SetModifiedFlag();
    return key;
}

// The keys come in list order. The searches over all queues walk this list, so their results are
// grouped by queue in the same order.
CObjectIDList CTheDocumentQWF::GetPackQueues() const
{
    CObjectIDList keys;
    for (unsigned i = 0; i < m_queues->queues.GetCount(); ++i)
        keys.append(m_queues->queues.GetAt(i).key);
    return keys;
}

QString CTheDocumentQWF::GetPackQueueDescription(const CObjectID& queue) const
{
    return m_queues->queues.Find(queue).description;
}

QString CTheDocumentQWF::GetPackQueuePackSet(const CObjectID& queue) const
{
    return m_queues->queues.Find(queue).packSet.Text();
}

CObjectID CTheDocumentQWF::GetSelectedPackQueue() const
{
    return m_queues->selectedQueue;
}

// The event is raised even when the queue is already selected; only the modified flag depends on a
// real change. The queue is not checked against the list here.
void CTheDocumentQWF::SelectPackQueue(const CObjectID& queue)
{
    // The selected queue is stored in the job file: a new one is a change to save.
    if (queue != m_queues->selectedQueue) {
        m_queues->selectedQueue = queue;
        SetModifiedFlag();
    }
    QueuesSelectedEvent event(queue);
    RaiseEvent(event);
}

CObjectID CTheDocumentQWF::AddToQueue(const CPackPageRecord& page)
{
    CPackPageRecord record(page);
    // The key the caller's record carries is replaced, so one record can be added several times
    // and gives a separate page each time.
    record.PageID = CObjectID(qwfpeople::NewRecordId());
    // A Sequence other than 0 is kept. For 0 the page gets 1 in an empty list, otherwise one more
    // than the last entry: after an entry with 7 it gets 8.
    CQueueList& list = m_queues->GetQueueList(record.QueueID);
    // A page made here follows the pages already queued in the order of adding.
    if (record.Sequence == 0)
        record.Sequence = list.GetCount() == 0 ? 1 : list.GetEntries().back().Sequence + 1;
    list.Add(record);
    // Without this entry QueuePage could not lead from the new key to its queue, so it is made
    // before the event lets listeners ask for the page.
    m_queues->pageIndex[record.PageID] = record.QueueID;
    QueueAddEvent event(record.QueueID, record.PageID);
    RaiseEvent(event);
    SetModifiedFlag();
    return record.PageID;
}

// Replaces the whole record, not just the layout: copies, flags, owner and members are all taken
// from the record passed in.
void CTheDocumentQWF::SetPackPageLayout(const CObjectID& page, const CPackPageRecord& record)
{
    const CPackPageRecord& stored = QueuePage(page);
    CPackPageRecord changed(record);
    // The page keeps its key and its queue whatever the record names.
    changed.PageID = stored.PageID;
    changed.QueueID = stored.QueueID;
    StoreQueuePage(changed);
}

void CTheDocumentQWF::SetPackPageCopies(const CObjectID& page, int copies)
{
    CPackPageRecord record(QueuePage(page));
    record.Copies = copies;
    StoreQueuePage(record);
}

void CTheDocumentQWF::ChangeInQueueObject(const CObjectID& page, const CTypedObjectID& object)
{
    CPackPageRecord record(QueuePage(page));
    record.PageObject = object;
    StoreQueuePage(record);
}

void CTheDocumentQWF::SetPackPageExtraObjects(const CObjectID& page, const CTypedObjectID& object)
{
    // The first object sets the type of the list and later ones add only their key, so the objects
    // of one page are expected to share a type.
    CPackPageRecord record(QueuePage(page));
    if (record.Members.type == OT_NONE)
        record.Members.type = object.type;
    record.Members.keys.append(object.key);
    StoreQueuePage(record);
}

void CTheDocumentQWF::SetPackPageObjects(const CObjectID& page, const CTypedKeyList& members)
{
    CPackPageRecord record(QueuePage(page));
    record.Members = members;
    StoreQueuePage(record);
}

void CTheDocumentQWF::ClearPackPageObjects(const CObjectID& page)
{
    // Only the keys go. Members.type stays, and an object added later by SetPackPageExtraObjects
    // is filed under it.
    CPackPageRecord record(QueuePage(page));
    record.Members.keys.clear();
    StoreQueuePage(record);
}

// page is still used after the record is removed, so it must not refer to the key inside that
// record. RemoveObjectPages passes keys from a list of its own.
void CTheDocumentQWF::DeletePackPage(const CObjectID& page)
{
    // Read first, because the index entry is erased below and the event still needs the queue.
    const CObjectID queue = m_queues->GetPageQueue(page);
    m_queues->GetQueueList(queue).Remove(page);
    m_queues->pageIndex.erase(page);
    QueueRemoveEvent event(queue, page);
    RaiseEvent(event);
    SetModifiedFlag();
}

CObjectIDList CTheDocumentQWF::GetAllQueuePages() const
{
    CObjectIDList pages;
    for (const CObjectID& queue : GetPackQueues())
        pages += GetQueuePages(queue);
    return pages;
}

CObjectIDList CTheDocumentQWF::GetQueuePages(const CObjectID& queue) const
{
    return m_queues->GetQueueList(queue).GetKeys();
}

// Takes the pages that hold the object and, if an owner is given, keeps those with the same owner
// type and key, in the same order. An owner with type OT_NONE or an empty key means no filter.
CObjectIDList CTheDocumentQWF::FindQueuePagesOfObject(const CObjectID& queue, const CTypedObjectID& object,
                                                      const CTypedObjectID& owner) const
{
    const CQueueList& list = m_queues->GetQueueList(queue);
    CObjectIDList pages = list.GetKeysOfObject(object);
    if (owner.type != OT_NONE && !owner.key.IsEmpty()) {
        CObjectIDList owned;
        for (const CObjectID& page : pages) {
            const CTypedObjectID& pageOwner = list.GetEntry(page).Owner;
            if (pageOwner.type == owner.type && pageOwner.key == owner.key)
                owned.append(page);
        }
        pages = owned;
    }
    return pages;
}

CObjectIDList CTheDocumentQWF::FindPackPagesOfObject(const CTypedObjectID& object, const CTypedObjectID& owner) const
{
    CObjectIDList pages;
    for (const CObjectID& queue : GetPackQueues())
        pages += FindQueuePagesOfObject(queue, object, owner);
    return pages;
}

// Reads through the entries of all queues, as OrderKey is compared as text.
CObjectIDList CTheDocumentQWF::FindPackPagesOfOrder(const CObjectID& order) const
{
    CObjectIDList pages;
    for (const CObjectID& queue : GetPackQueues()) {
        for (const CPackPageRecord& page : m_queues->GetQueueList(queue).GetEntries()) {
            if (page.OrderKey == order.Text())
                pages.append(page.PageID);
        }
    }
    return pages;
}

CObjectIDList CTheDocumentQWF::FindPackPagesOfCustomer(const CObjectID& customer) const
{
    CObjectIDList pages;
    for (const CObjectID& queue : GetPackQueues()) {
        // Both ways of belonging to the customer are joined in one test, so a page that matches by
        // key and by owner is listed once.
        for (const CPackPageRecord& page : m_queues->GetQueueList(queue).GetEntries()) {
            // Pages of orders carry the customer's key, imported pages have the customer as owner.
            const bool owned = page.Owner.type == OT_CUSTOMER && page.Owner.key.Text() == customer.Text();
            if (page.CustomerKey == customer.Text() || owned)
                pages.append(page.PageID);
        }
    }
    return pages;
}

void CTheDocumentQWF::GetPackPage(const CObjectID& page, CPackPageRecord& record) const
{
    record = QueuePage(page);
}

// Calls read with the position in pages, the record and its printed state. For a queue holding p1
// to p5 and a request for p1, p2 and p5, p1 is searched, p2 is found at next, and p5 is searched
// again because next stands on p3. read must not add or remove pages, since next points into the
// list between calls.
void CTheDocumentQWF::ReadPackPages(const CObjectIDList& pages, const ReadPage& read) const
{
    // Pages mostly come in their queue's order: the entry after the one last read is tried before
    // the indexes are searched.
    const CQueueList::Entries* entries = nullptr;
    CQueueList::Entries::const_iterator next;
    for (int i = 0; i < pages.size(); ++i) {
        const CObjectID& page = pages.at(i);
        // The order of the tests matters: next has no value until entries is set, and it can be
        // read only when it is not at the end.
        if (!entries || next == entries->end() || next->PageID != page) {
            const CQueueList& list = m_queues->GetQueueList(m_queues->GetPageQueue(page));
            entries = &list.GetEntries();
            next = list.Find(page);
            if (next == entries->end()) {
                // Fails as GetPackPage does.
                (void)list.GetEntry(page);
                continue;
            }
        }
        read(i, *next, next->IsPrinted());
        ++next;
    }
}

bool CTheDocumentQWF::ReadQueueOrderKeys(const CObjectIDList& pages, std::vector<QueueOrderKeys>& keys, QueueOrderKeysView& view,
                                         QStringList& orders) const
{
    return m_queueOrderKeys.Read(*m_queues, m_orders->orders, pages, keys, view, orders);
}

QString CTheDocumentQWF::GetPackPageOwnerName(const CObjectID& page) const
{
    const CTypedObjectID owner = QueuePage(page).Owner;
    // The name is empty when there is no document to ask or the page has no owner.
    return GetDocument() && !owner.IsEmpty() ? GetDocument()->GetObjectDisplayName(owner) : QString();
}

CTypedObjectID CTheDocumentQWF::GetPackPageOwner(const CObjectID& page) const
{
    return QueuePage(page).Owner;
}

CSheetDesign CTheDocumentQWF::GetPackPageLayout(const CObjectID& page) const
{
    return QueuePage(page).SheetDesign;
}

QString CTheDocumentQWF::GetPackPageLayoutName(const CObjectID& page) const
{
    // The page stores the layout as a name, which may not be among the job's pack sets; the text
    // "unknown layout" is then returned instead.
    const QString& layout = QueuePage(page).Layout;
    return HasPackSet(layout) ? layout : LoadString(783);
}

CTypedKeyList CTheDocumentQWF::GetPackPageObjects(const CObjectID& page) const
{
    return QueuePage(page).Members;
}

// Answers 1 or 0 and not a number of pages: the first list that holds the object ends the search.
int CTheDocumentQWF::CountPackPagesOfObject(const CTypedObjectID& object) const
{
    for (const auto& list : m_queues->lists) {
        if (list.second.ContainsObject(object))
            return 1;
    }
    return 0;
}

// Compared as true or false: a stored value of 2 already counts as set, so setting true leaves the
// 2 and marks nothing.
void CTheDocumentQWF::SetQueueFlag(bool flag)
{
    // Stored in the job file, so a change is one to save.
    if (flag != (m_queues->flag != 0)) {
        m_queues->flag = flag ? 1 : 0;
        SetModifiedFlag();
    }
}

bool CTheDocumentQWF::GetQueueFlag() const
{
    return m_queues->flag != 0;
}

bool CTheDocumentQWF::IsPackPageHeld(const CObjectID& page) const
{
    return QueuePage(page).IsHeld();
}

bool CTheDocumentQWF::IsPackPagePrinted(const CObjectID& page) const
{
    return QueuePage(page).IsPrinted();
}

// bit has to be a single bit, because the test takes one set bit of a mask as the whole mask being
// set. With Flags 1 and bit 2, on gives 3, and off then gives 1 again. A flag that already has the
// wanted state raises no event and leaves the job unmodified.
void CTheDocumentQWF::SetPackPageFlag(const CObjectID& page, std::uint32_t bit, bool on)
{
    const CPackPageRecord& stored = QueuePage(page);
    if (((stored.Flags & bit) != 0) == on)
        return;
    CPackPageRecord record(stored);
    record.Flags = on ? record.Flags | bit : record.Flags & ~bit;
    // Flags are in no index: the update leaves both as they are.
    m_queues->GetQueueList(record.QueueID).Update(page, record);
    QueueStatusEvent event(record.QueueID, page);
    RaiseEvent(event);
    SetModifiedFlag();
}

void CTheDocumentQWF::SetPackPageHeld(const CObjectID& page, bool held)
{
    SetPackPageFlag(page, CPackPageRecord::Held, held);
}

void CTheDocumentQWF::SetPackPagePrinted(const CObjectID& page, bool printed)
{
    SetPackPageFlag(page, CPackPageRecord::Printed, printed);
}

QString CTheDocumentQWF::GetSelectedPackSet() const
{
    return m_queues->selectedPackSet.Text();
}

void CTheDocumentQWF::SelectPackSet(const QString& key)
{
    // Not stored in the job file: selecting one changes nothing to save.
    m_queues->selectedPackSet = CObjectID(key);
    PackSetSelectedEvent event(m_queues->selectedPackSet);
    RaiseEvent(event);
}

// Gives the whole CQueueSort, including the part SetPackQueueSorts leaves as it was.
void CTheDocumentQWF::GetPackQueueSorts(CQueueSort& sort) const
{
    sort = m_queues->sort;
}

void CTheDocumentQWF::SetPackQueueSorts(const CQueueSort& sort)
{
    // The sort keys only: what the base definition holds.
    static_cast<CObjectsSort&>(m_queues->sort) = sort;
    QueueSortChangeEvent event;
    RaiseEvent(event);
    SetModifiedFlag();
}

// Both loops run over lists of keys made beforehand, so deleting pages on the way does not disturb
// them. Each page goes through DeletePackPage and raises its own event.
void CTheDocumentQWF::RemoveObjectPages(const CTypedObjectID& object)
{
    for (const CObjectID& queue : GetPackQueues()) {
        for (const CObjectID& page : FindQueuePagesOfObject(queue, object, CTypedObjectID()))
            DeletePackPage(page);
    }
}
