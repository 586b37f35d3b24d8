// COrdersSplitPage: an orders page split in two panes by a bar the user drags; the pane layout
// (PaneLayout: its tracker, its messages and its sizing) works on the page's own mouse events.
#pragma once

#include "views/controls/splitter.h"
#include "views/orders/ordersviewpage.h"

#include <QMouseEvent>
#include <QResizeEvent>

template <class PaneLayout>
class COrdersSplitPage : public COrdersViewPage {
public:
    using COrdersViewPage::COrdersViewPage;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == SplitterNotifyEvent::EventType()) {
            auto* notify = static_cast<SplitterNotifyEvent*>(e);
            m_layout.OnTrackerMessage(notify->wParam, notify->lParam, IsActive());
            return true;
        }
        return COrdersViewPage::event(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!m_layout.Tracker().FilterMessage(this, e))
            COrdersViewPage::mouseMoveEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (!m_layout.Tracker().FilterMessage(this, e))
            COrdersViewPage::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (!m_layout.Tracker().FilterMessage(this, e))
            COrdersViewPage::mouseReleaseEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (!m_layout.Tracker().FilterMessage(this, e))
            COrdersViewPage::mouseDoubleClickEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        COrdersViewPage::resizeEvent(e);
        m_layout.OnSize(IsActive());
    }

    PaneLayout m_layout;
};
