// CQueueViewObject: the queue pane of the Find and Pack frame: the pages of the queue last
// selected, made in the program or, while asked, from paper orders.
#pragma once

#include "views/queues/queueview.h"

#include <set>

class CQueueViewObject : public CQueueView {
    Q_OBJECT
public:
    explicit CQueueViewObject(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CQueueViewObject() override;

    CObjectIDList GetPageKeys() override;
    bool IncludesPage(const CObjectID& page) override;
    bool CanDeletePage(const CObjectID& page) override;
    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;
    void OnEvent(EventSource* source, Event* event) override;

    const CObjectID& QueueKey() const { return m_queue; }
    // The objects the pack frame has selected (kept, not used to narrow the pages).
    const std::set<CTypedObjectID>& SelectedObjects() const { return m_objects; }

private:
    CObjectID m_queue;
    std::set<CTypedObjectID> m_objects;
};
