// The Find and Pack frame's queue pane.
#include "views/queues/queueviewobject.h"

#include "document/packpagerecord.h"
#include "document/queueevents.h"
#include "document/queueviewevents.h"
#include "views/packs/packobjectevents.h"
#include "document/thedocument.h"
#include "views/queues/queuecommandids.h"
#include "views/queues/queuefiltervalues.h"

#include <QAction>

// Shows the pages of one queue, the one named by the last queue-selected event, and follows events
// to keep m_queue current. OnEvent sets or clears m_queue and calls Rebuild, and GetPageKeys lists
// that queue's pages after putting each through IncludesPage. The paper-orders option lives in
// QueueViewOptions and not in the view, so OnCommand flips it there and rebuilds, and IncludesPage
// reads it afresh for a paper page.
CQueueViewObject::CQueueViewObject(const DocumentPtr& document, QWidget* parent) : CQueueView(document, parent)
{
    setObjectName(QStringLiteral("CQueueViewObject"));
}

CQueueViewObject::~CQueueViewObject()
{
    m_objects.clear();
    m_queue = CObjectID();
}

CObjectIDList CQueueViewObject::GetPageKeys()
{
    CObjectIDList keys;
    // With no queue selected, or after its removal, the list is empty.
    if (m_queue.IsEmpty())
        return keys;
    for (const CObjectID& key : Document()->GetQueuePages(m_queue))
        if (IncludesPage(key))
            keys.append(key);
    return keys;
}

bool CQueueViewObject::IncludesPage(const CObjectID& page)
{
    CPackPageRecord record;
    Document()->GetPackPage(page, record);
    // A program page passes the source test at once, a paper page just while the option is on, and
    // a page of another source never.
    const bool source = record.OrderSource == CPackPageRecord::SourceProgram
                        || (record.OrderSource == CPackPageRecord::SourcePaper && *QueueViewOptions::Get().others);
    return source && record.QueueID.Text() == m_queue.Text();
}

bool CQueueViewObject::CanDeletePage(const CObjectID& page)
{
    CPackPageRecord record;
    Document()->GetPackPage(page, record);
    // Stricter than IncludesPage: a paper page may be shown but not deleted here.
    return record.OrderSource == CPackPageRecord::SourceProgram;
}

bool CQueueViewObject::OnCommand(UINT id)
{
    if (id == QueueCmd::AlsoPaperOrders) {
        bool& others = *QueueViewOptions::Get().others;
        others = !others;
        Rebuild();
        return true;
    }
    return CQueueView::OnCommand(id);
}

bool CQueueViewObject::OnUpdateCommand(UINT id, QAction* action)
{
    if (id == QueueCmd::AlsoPaperOrders) {
        action->setEnabled(true);
        action->setCheckable(true);
        action->setChecked(*QueueViewOptions::Get().others);
        return true;
    }
    return CQueueView::OnUpdateCommand(id, action);
}

void CQueueViewObject::OnEvent(EventSource* source, Event* event)
{
    if (dynamic_cast<QueueFilterEvent*>(event)) {
        Rebuild();
    } else if (auto* selected = dynamic_cast<QueuesSelectedEvent*>(event)) {
        m_queue = selected->GetQueueID();
        Rebuild();
    } else if (auto* removed = dynamic_cast<QueuesRemovedEvent*>(event)) {
        // Another queue's removal stops here and does not reach the base class.
        if (!(removed->GetQueueID().Text() == m_queue.Text()))
            return;
        m_queue = CObjectID();
        Rebuild();
    } else if (auto* changed = dynamic_cast<QueuesChangedEvent*>(event)) {
        // A change to the shown queue leaves m_queue as it is and goes on to the base class.
        if (!(changed->GetQueueID().Text() == m_queue.Text()))
            return;
    } else if (dynamic_cast<PackObjectSelectionChangeEvent*>(event)) {
        // The change event serves only as a signal. The selection is asked for with a request that
        // is read straight after, so handlers must fill it in before FireEvent returns.
        PackObjectSelectionRequestEvent request;
        if (Document())
            Document()->FireEvent(request);
        m_objects.clear();
        if (request.count == PackObjectSelectionRequestEvent::One)
            m_objects.insert(request.object);
        else if (request.count == PackObjectSelectionRequestEvent::Several)
            for (const CObjectID& key : request.ids)
                m_objects.insert(CTypedObjectID(request.listType, key));
        Rebuild();
    }
    CQueueView::OnEvent(source, event);
}
