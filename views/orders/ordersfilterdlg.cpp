// The orders filter bar: the filter and sort choices, the order-set list and their events.
#include "views/orders/ordersfilterdlg.h"

#include "document/orderevents.h"
#include "document/thedocument.h"
#include "platform/com/variant.h"
#include "views/controls/flowlayout.h"
#include "views/controls/menulist.h"
#include "views/orders/ordersevents.h"
#include "views/orders/ordersoptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Gives a control its numeric id and its object name, and hands back the same typed pointer so
// that creation and naming fit in one expression.
template <typename T> T* Control(T* control, int id, const char* name)
{
    control->setProperty("controlId", id);
    control->setObjectName(QLatin1String(name));
    return control;
}

QFrame* VerticalLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Both back ends keep pre-orders (and so paper orders) for an open job.
bool SupportsPreOrders(const DocumentPtr& document) { return document && document->IsOpen(); }

} // namespace

// Only the stored choices are read here. The control pointers stay null until Create, which is why
// SetRadioButtons and changeEvent test them.
COrdersFilterDlg::COrdersFilterDlg(const DocumentPtr& document, QWidget* parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("COrdersFilterDlg"));
    // The strip's template uses the 8-point dialog font.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    const OrdersOptions& options = OrdersOptions::Get();
    m_sort = *options.ordersSort;
    m_sortDescending = *options.ordersSortDescending ? 1 : 0;
    m_showCompletedChoice = *options.ordersShowCompleted ? 1 : 0;
}

COrdersFilterDlg::~COrdersFilterDlg() = default;

bool COrdersFilterDlg::Create()
{
    const char* const filterTexts[5] = {"All", "Paper orders", "From order set", "Online orders", "From ZezuvUdu"};
    const int filterIds[5] = {4083, 4084, 4085, 4087, 4088};
    const char* const filterNames[5] = {"all", "paper", "fromSet", "online", "frontEnd"};
    // The filter buttons are one group of their own; exclusive by hand, as the option decides.
    for (int i = 0; i < 5; ++i) {
        m_filters[i] = Control(new QRadioButton(QString::fromLatin1(filterTexts[i]), this), filterIds[i], filterNames[i]);
        // Qt's automatic exclusion works among siblings, and the button of filter 2 ends up in a
        // holder widget of its own. Without exclusion a click on the ticked button unticks it, and
        // SetRadioButtons must tick it again afterwards.
        m_filters[i]->setAutoExclusive(false);
        connect(m_filters[i], &QRadioButton::clicked, this, [this, i] { OnFilter(i); });
    }
    m_setList = Control(new CMenuList(this), 4086, "orderSets");
    m_setList->setMinimumWidth(fontMetrics().averageCharWidth() * 24);
    // Choosing a set also switches to filter 2, so the user need not click "From order set" as
    // well. ApplyChosenSet then raises the event for both changes.
    connect(m_setList, &CMenuList::ItemChosen, this, [this] {
        *OrdersOptions::Get().ordersFilter = 2;
        ApplyChosenSet();
    });
    const char* const sortTexts[3] = {"Date", "Key", "Customer"};
    const char* const sortNames[3] = {"sortDate", "sortKey", "sortCustomer"};
    m_sortGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_sorts[i] = Control(new QRadioButton(QString::fromLatin1(sortTexts[i]), this), 4164 + i, sortNames[i]);
        // The group id 0 to 2 is the value stored as the sort option; the control ids are 4164 to
        // 4166.
        m_sortGroup->addButton(m_sorts[i], i);
        connect(m_sorts[i], &QRadioButton::clicked, this, [this] { OnSort(); });
    }
    m_descending = Control(new QCheckBox(QStringLiteral("Descending"), this), 4167, "descending");
    connect(m_descending, &QCheckBox::clicked, this, [this] { OnSort(); });
    m_showCompleted = Control(new QCheckBox(QStringLiteral("Show completed"), this), 4315, "showCompleted");
    connect(m_showCompleted, &QCheckBox::clicked, this, [this] { OnShowCompleted(); });
    m_bottomLine = Control(new QFrame(this), 4082, "bottomLine");
    m_bottomLine->setFrameShape(QFrame::HLine);
    m_bottomLine->setFrameShadow(QFrame::Sunken);

    // The bar wraps onto a second row where the window is too narrow for one; a set's button stays
    // beside its list, and the sort choices stay together.
    auto* row = new CFlowLayout(nullptr, 6, 2);
    row->setContentsMargins(6, 2, 6, 0);
    row->addWidget(m_filters[0]);
    row->addWidget(m_filters[1]);
    // The layout sits on a holder widget, so the wrapping row treats the button and its list as
    // one piece. parentWidget() below returns that holder.
    auto* set = new QHBoxLayout(new QWidget(this));
    set->setContentsMargins(0, 0, 0, 0);
    set->addWidget(m_filters[2]);
    set->addWidget(m_setList);
    row->addWidget(set->parentWidget());
    row->addWidget(m_filters[3]);
    row->addWidget(m_filters[4]);
    auto* sorting = new QHBoxLayout(new QWidget(this));
    sorting->setContentsMargins(0, 0, 0, 0);
    sorting->addWidget(VerticalLine(this));
    sorting->addWidget(new QLabel(QStringLiteral("Sort"), this));
    for (QRadioButton* button : m_sorts)
        sorting->addWidget(button);
    sorting->addWidget(m_descending);
    row->addWidget(sorting->parentWidget());
    auto* completed = new QHBoxLayout(new QWidget(this));
    completed->setContentsMargins(0, 0, 0, 0);
    completed->addWidget(VerticalLine(this));
    completed->addWidget(m_showCompleted);
    row->addWidget(completed->parentWidget());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addLayout(row);
    layout->addWidget(m_bottomLine);

    // A stored sort outside 0 to 2 shows as "Date"; m_sort itself keeps the stored value until the
    // user picks a sort.
    const int sort = m_sort >= 0 && m_sort <= 2 ? m_sort : 0;
    // setChecked does not emit clicked, so setting the first states raises no events.
    m_sorts[sort]->setChecked(true);
    m_descending->setChecked(m_sortDescending != 0);
    m_showCompleted->setChecked(m_showCompletedChoice != 0);
    // Subscribes after the controls exist, because OnEvent uses the filter buttons and the set
    // list.
    if (m_document)
        m_document->Advise(this);
    SetRadioButtons();
    return true;
}

void COrdersFilterDlg::Raise(Event& event)
{
    if (m_document)
        m_document->FireEvent(event);
}

// Ticks the buttons from the option and not from the last click. An option outside 0 to 4 leaves
// all five unticked.
void COrdersFilterDlg::SetRadioButtons()
{
    const int filter = *OrdersOptions::Get().ordersFilter;
    for (int i = 0; i < 5; ++i)
        if (m_filters[i])
            m_filters[i]->setChecked(filter == i);
}

void COrdersFilterDlg::OnFilter(int filter)
{
    *OrdersOptions::Get().ordersFilter = filter;
    // The event is raised with no filter value set on it, so the option has to be written before
    // it goes out. Its return through OnEvent brings the buttons into line.
    OrdersFilterEvent event;
    Raise(event);
    // Without a document nobody answers the event; the buttons still follow.
    if (!m_document)
        SetRadioButtons();
}

// The three sort buttons and the Descending box all end here, so both parts of the sort are read
// again each time.
void COrdersFilterDlg::OnSort()
{
    // checkedId() is -1 when no button is ticked, which counts as sort 0.
    m_sort = m_sortGroup->checkedId() < 0 ? 0 : m_sortGroup->checkedId();
    m_sortDescending = m_descending->isChecked() ? 1 : 0;
    *OrdersOptions::Get().ordersSort = m_sort;
    *OrdersOptions::Get().ordersSortDescending = m_sortDescending != 0;
    OrdersSortEvent event;
    Raise(event);
}

void COrdersFilterDlg::OnShowCompleted()
{
    m_showCompletedChoice = m_showCompleted->isChecked() ? 1 : 0;
    *OrdersOptions::Get().ordersShowCompleted = m_showCompletedChoice != 0;
    // Showing completed work is announced as a filter change, not as a sort change.
    OrdersFilterEvent event;
    Raise(event);
}

// Rebuilds the list and m_setIds together, since an entry's value is an index into m_setIds. While
// the bar is inactive the work is put off; OnActiveChanged does it later, and several requests
// then cost one refill.
void COrdersFilterDlg::RefillSetList()
{
    if (!IsActive()) {
        m_refreshPending = true;
        return;
    }
    const QString selected = *OrdersOptions::Get().ordersFilterSet;
    m_setList->ResetContent();
    m_setIds.clear();
    m_setList->AddItem(MenuIntValue(0), QStringLiteral("[default]"), selected.isEmpty());
    m_setIds.append(CObjectID());
    if (m_document && m_document->IsOpen()) {
        const CObjectIDList sets = m_document->GetPreOrderSets();
        for (const CObjectID& set : sets) {
            // The size before the append is the index this set will get: 0 is taken by the
            // default, so the first set has 1.
            const int position = m_setIds.size();
            m_setList->AddItem(MenuIntValue(position), m_document->GetPreOrderSetName(set), set.Text() == selected);
            m_setIds.append(set);
        }
    }
    // The list has new contents, so with filter 2 in force the choice is read from it again and
    // announced, even if it came out the same.
    if (*OrdersOptions::Get().ordersFilter == 2)
        ApplyChosenSet();
    m_refreshPending = false;
}

// A value outside m_setIds stores an empty text, the same as the default entry.
void COrdersFilterDlg::ApplyChosenSet()
{
    const int position = m_setList->GetIntValue();
    *OrdersOptions::Get().ordersFilterSet =
        position >= 0 && position < m_setIds.size() ? m_setIds[position].Text() : QString();
    OrdersFilterEvent event;
    Raise(event);
}

void COrdersFilterDlg::OnActiveChanged(bool active)
{
    if (active && m_refreshPending)
        RefillSetList();
}

// The paper and order-set controls need both an enabled bar and an open job. The remaining
// controls simply follow the bar's own state.
void COrdersFilterDlg::ApplyEnabling()
{
    const bool enabled = isEnabled();
    const bool preOrders = enabled && SupportsPreOrders(m_document);
    m_filters[1]->setEnabled(preOrders);
    m_filters[2]->setEnabled(preOrders);
    m_setList->setEnabled(preOrders);
}

void COrdersFilterDlg::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Enabled changes can come before Create. The filter buttons are made before m_setList, so a
    // list that exists means the buttons do too.
    if (event->type() == QEvent::EnabledChange && m_setList)
        ApplyEnabling();
}

void COrdersFilterDlg::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        RefillSetList();
        // A reference to the option itself: assigning to it below changes the stored filter.
        int& filter = *OrdersOptions::Get().ordersFilter;
        // Filters 1 and 2 need an open job. Without one the filter falls back to 0, "All", and the
        // pages are told.
        if (!SupportsPreOrders(m_document) && (filter == 1 || filter == 2)) {
            filter = 0;
            OrdersFilterEvent changed;
            Raise(changed);
        }
        ApplyEnabling();
    } else if (dynamic_cast<OrdersFilterEvent*>(event)) {
        SetRadioButtons();
    } else if (dynamic_cast<AddOrderSetEvent*>(event) || dynamic_cast<RemoveOrderSetEvent*>(event) ||
               dynamic_cast<RenameOrderSetEvent*>(event)) {
        RefillSetList();
    }
}
