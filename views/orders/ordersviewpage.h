// COrdersViewPage (COrdersView::CPage): the base of the Orders mode's tab pages, a hidden child of
// the view subscribed to the program-wide and the document's events.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "platform/com/types.h"
#include "views/controls/active.h"
#include "views/orders/ordersactions.h"

#include <QWidget>

class QAction;

class COrdersViewPage : public QWidget, public CActive, public COrdersActions, public EventSink {
    Q_OBJECT
public:
    explicit COrdersViewPage(const DocumentPtr& document);
    ~COrdersViewPage() override;

    // Creates the page hidden as a child of parent with that control id and subscribes it to both
    // event sources.
    virtual bool CreatePage(QWidget* parent, int id);
    const DocumentPtr& GetDocument() const { return m_document; }
    // A command of the mode offered to the page: true when the page handled it (or, for the update,
    // decided its state in action).
    virtual bool OnCommand(UINT id) { (void)id; return false; }
    virtual bool OnUpdateCommand(UINT id, QAction* action) { (void)id; (void)action; return false; }
    // A page that does nothing on (de)activation keeps this.
    void OnActiveChanged(bool active) override { (void)active; }

protected:
    DocumentPtr m_document;
};
