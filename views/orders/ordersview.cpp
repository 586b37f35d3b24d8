// The tabbed orders view: its tabs, the activation chain, the finds and the command routing.
#include "views/orders/ordersview.h"

#include "core/programevents.h"
#include "document/thedocument.h"
#include "platform/registry/profile.h"
#include "platform/widgets/dialogunits.h"
#include "views/orders/orderscommandids.h"
#include "views/orders/ordersfilterdlg.h"
#include "views/orders/orderspage.h"
#include "views/orders/ordertextpage.h"
#include "views/orders/retouchpage.h"
#include "views/orders/preorderspage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QResizeEvent>
#include <QStyleOptionTab>
#include <QTabBar>

namespace {

const char* const kTabTexts[COrdersView::PageCount] = {"View/change paper orders", "View all orders", "Retouch images",
                                                       "Text"};

QString Section() { return QStringLiteral("Orders Frame"); }

} // namespace

COrdersView::COrdersView(const DocumentPtr& document, QWidget* parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("COrdersView"));
    const DialogBaseUnits base = GetDialogBaseUnits();
    m_font = QApplication::font();
    m_font.setPixelSize(qMax(1, int(base.height * 6.5 * 0.125)));
}

COrdersView::~COrdersView()
{
    if (m_tabs)
        WriteProfileInt(Section(), QStringLiteral("View"), m_shownTab);
}

bool COrdersView::Create()
{
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setProperty("controlId", int(IDC_TABS));
    m_tabs->setFont(m_font);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);

    m_filter = new COrdersFilterDlg(m_document, this);
    if (!m_filter->Create())
        return false;
    m_filter->show();
    m_filterHeight = m_filter->sizeHint().height();

    // The pages in tab order.
    m_pages[0] = new CPreOrdersPage(m_document);
    m_pages[1] = new COrdersPage(m_document);
    m_pages[2] = new CRetouchPage(m_document);
    m_pages[3] = new COrderTextPage(m_document);
    for (int tab = 0; tab < PageCount; ++tab) {
        if (!m_pages[size_t(tab)])
            continue;
        if (!m_pages[size_t(tab)]->CreatePage(this, tab + 1))
            return false;
        const int position = m_tabs->addTab(QString::fromLatin1(kTabTexts[tab]));
        m_tabs->setTabData(position, tab);
    }
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int position) {
        if (position >= 0)
            SelectTab(m_tabs->tabData(position).toInt());
    });

    // A stored tab outside the view's tabs falls back to the first one there is.
    int tab = int(GetProfileInt(Section(), QStringLiteral("View"), 0));
    if (tab < 0 || tab >= PageCount || !m_pages[size_t(tab)])
        tab = m_tabs->count() > 0 ? m_tabs->tabData(0).toInt() : -1;
    if (tab >= 0)
        SelectTab(tab);
    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    if (m_document)
        m_document->Advise(this);
    LayOut();
    return true;
}

int COrdersView::TabPosition(int tab) const
{
    for (int position = 0; m_tabs && position < m_tabs->count(); ++position)
        if (m_tabs->tabData(position).toInt() == tab)
            return position;
    return -1;
}

void COrdersView::ShowOnly(int tab)
{
    for (int i = 0; i < PageCount; ++i)
        if (CPage* page = m_pages[size_t(i)])
            page->setVisible(i == tab);
}

void COrdersView::SelectTab(int tab)
{
    const int position = TabPosition(tab);
    if (position < 0)
        return;
    {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(position);
    }
    if (tab == m_shownTab)
        return;
    if (IsActive())
        if (CPage* shown = Page(m_shownTab))
            shown->SetActive(false);
    ShowOnly(tab);
    m_shownTab = tab;
    if (IsActive())
        m_pages[size_t(tab)]->SetActive(true);
    m_filter->setEnabled(tab != 0);
    m_filter->ShowCompleted()->setEnabled(tab == 2);
}

void COrdersView::OnActiveChanged(bool active)
{
    m_filter->SetActive(active);
    if (active) {
        if (CPage* shown = Page(m_shownTab)) {
            shown->SetActive(true);
            ShowOnly(m_shownTab);
        }
    } else {
        for (CPage* page : m_pages)
            if (page && page->IsActive())
                page->SetActive(false);
    }
}

void COrdersView::OnEvent(EventSource*, Event*) {}

COrdersView::CPage* COrdersView::ActivePage() const
{
    for (CPage* page : m_pages)
        if (page && page->IsActive())
            return page;
    return nullptr;
}

bool COrdersView::FindSubject(const CObjectID& subject)
{
    CPage* page = ActivePage();
    return page && page->FindSubject(subject);
}

bool COrdersView::FindFamily(const CObjectID& family)
{
    CPage* page = ActivePage();
    return page && page->FindFamily(family);
}

bool COrdersView::FindFolder(const CObjectID& folder)
{
    CPage* page = ActivePage();
    return page && page->FindFolder(folder);
}

bool COrdersView::CanFindNext()
{
    CPage* page = ActivePage();
    return page && page->CanFindNext();
}

bool COrdersView::CanFindPrevious()
{
    CPage* page = ActivePage();
    return page && page->CanFindPrevious();
}

void COrdersView::FindNext()
{
    if (CPage* page = ActivePage())
        page->FindNext();
}

void COrdersView::FindPrevious()
{
    if (CPage* page = ActivePage())
        page->FindPrevious();
}

void COrdersView::SwitchToOrdersPage()
{
    if (m_shownTab == 0)
        SelectTab(1);
}

bool COrdersView::FindCustomer(const CObjectID& customer)
{
    SwitchToOrdersPage();
    return m_pages[1] && m_pages[1]->FindCustomer(customer);
}

bool COrdersView::FindOrder(const QString& key)
{
    SwitchToOrdersPage();
    return m_pages[1] && m_pages[1]->FindOrder(key);
}

namespace {

// The pages asked for a command, by the shown tab.
const int kCommandOrder[COrdersView::PageCount][COrdersView::PageCount] = {
    {0, 1, 2, 3}, {1, 0, 2, 3}, {2, 1, 0, 3}, {3, 2, 1, 0}};

} // namespace

void COrdersView::StepTab(int step)
{
    const int count = m_tabs ? m_tabs->count() : 0;
    if (count == 0)
        return;
    const int position = TabPosition(m_shownTab);
    SelectTab(m_tabs->tabData(((position < 0 ? 0 : position + step) % count + count) % count).toInt());
}

bool COrdersView::OnCommand(UINT id)
{
    if (id == OrdersCmd::NextTab || id == OrdersCmd::PreviousTab) {
        StepTab(id == OrdersCmd::NextTab ? 1 : -1);
        return true;
    }
    if (id == OrdersCmd::FindNext || id == OrdersCmd::FindPrevious) {
        if (id == OrdersCmd::FindNext)
            FindNext();
        else
            FindPrevious();
        return true;
    }
    if (m_shownTab < 0 || m_shownTab >= PageCount)
        return false;
    for (int tab : kCommandOrder[m_shownTab])
        if (CPage* page = m_pages[size_t(tab)])
            if (page->OnCommand(id))
                return true;
    return false;
}

bool COrdersView::OnUpdateCommand(UINT id, QAction* action)
{
    if (id == OrdersCmd::NextTab || id == OrdersCmd::PreviousTab) {
        action->setEnabled(m_tabs && m_tabs->count() > 1);
        return true;
    }
    if (id == OrdersCmd::FindNext || id == OrdersCmd::FindPrevious) {
        action->setEnabled(id == OrdersCmd::FindNext ? CanFindNext() : CanFindPrevious());
        return true;
    }
    if (m_shownTab < 0 || m_shownTab >= PageCount)
        return false;
    for (int tab : kCommandOrder[m_shownTab])
        if (CPage* page = m_pages[size_t(tab)])
            if (page->OnUpdateCommand(id, action))
                return true;
    return false;
}

void COrdersView::LayOut()
{
    if (!m_tabs)
        return;
    const DialogBaseUnits base = GetDialogBaseUnits();
    const int cx = width();
    const int cy = height();
    // The bar wraps onto more rows where the view is narrow: it takes the height that needs.
    const int wrapped = m_filter->heightForWidth(cx);
    if (wrapped > 0)
        m_filterHeight = wrapped;
    m_filter->setGeometry(0, 0, cx, m_filterHeight);
    const int left = int(base.width * 4 * 0.25);
    const int top = int(base.height * 2 * 0.125) + m_filterHeight;
    const QRect tabRect(QPoint(left, top), QPoint(cx - left - 1, cy - int(base.height * 2 * 0.125) - 1));
    const int barHeight = m_tabs->sizeHint().height();
    m_tabs->setGeometry(tabRect.left(), tabRect.top(), tabRect.width(), barHeight);
    const int mx = int(base.width * 3 * 0.25);
    const int my = int(base.height * 3 * 0.125);
    const QRect display = tabRect.adjusted(mx, barHeight + my, -mx, -my);
    for (CPage* page : m_pages)
        if (page)
            page->setGeometry(display);
}

void COrdersView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

void COrdersView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    if (!m_tabs)
        return;
    // The frame of the tab control's display area around the pages.
    const QRect panel(m_tabs->x(), m_tabs->geometry().bottom(), m_tabs->width(), height() - m_tabs->geometry().bottom() -
                                                                                  int(GetDialogBaseUnits().height * 2 * 0.125));
    painter.setPen(palette().mid().color());
    painter.drawRect(panel.adjusted(0, 0, -1, -1));
}
