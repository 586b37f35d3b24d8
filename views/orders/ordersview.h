// COrdersView: the client of the Orders mode: the orders filter bar above a tab control with the
// mode's pages, of which exactly one shows. Finds from the tool window go to the active page
// (customer and order finds to the orders page), commands to the pages in the order the shown
// tab gives.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "platform/com/types.h"
#include "views/controls/active.h"
#include "views/orders/ordersactions.h"
#include "views/orders/ordersviewpage.h"

#include <QWidget>
#include <array>

class COrdersFilterDlg;
class QAction;
class QTabBar;

class COrdersView : public QWidget, public COrdersActions, public CActive, public EventSink {
    Q_OBJECT
public:
    using CPage = COrdersViewPage;
    enum { IDC_TABS = 100, PageCount = 4 };

    explicit COrdersView(const DocumentPtr& document, QWidget* parent = nullptr);
    ~COrdersView() override;

    // Builds the tab control, the filter bar and the pages, and shows the tab last shown.
    bool Create();

    void SelectTab(int tab);
    int ShownTab() const { return m_shownTab; }
    CPage* Page(int tab) const { return tab >= 0 && tab < PageCount ? m_pages[size_t(tab)] : nullptr; }
    COrdersFilterDlg* FilterBar() const { return m_filter; }
    QTabBar* Tabs() const { return m_tabs; }
    // The tab-bar position of a tab, -1 when its page is not part of the view.
    int TabPosition(int tab) const;

    bool OnCommand(UINT id);
    bool OnUpdateCommand(UINT id, QAction* action);

    void OnActiveChanged(bool active) override;
    void OnEvent(EventSource* source, Event* event) override;

    bool FindSubject(const CObjectID& subject) override;
    bool FindFamily(const CObjectID& family) override;
    bool FindFolder(const CObjectID& folder) override;
    bool FindCustomer(const CObjectID& customer) override;
    bool FindOrder(const QString& key) override;
    bool CanFindNext() override;
    bool CanFindPrevious() override;
    void FindNext() override;
    void FindPrevious() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CPage* ActivePage() const;
    void ShowOnly(int tab);
    void SwitchToOrdersPage();
    void LayOut();

    DocumentPtr m_document;
    COrdersFilterDlg* m_filter = nullptr;
    int m_filterHeight = 0;
    QFont m_font;
    QTabBar* m_tabs = nullptr;
    std::array<CPage*, PageCount> m_pages{};
    int m_shownTab = -1;
};
