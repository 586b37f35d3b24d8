// The Queue mode's tools bar: its finds, pick lists, steps and print choices.
#include "views/queues/queuetoolsdlg.h"

#include "core/errorreport.h"
#include "core/programevents.h"
#include "design/designs.h"
#include "document/documentevents.h"
#include "document/thedocument.h"
#include "output/printing/print.h"
#include "views/controls/menulist.h"
#include "views/match/matchcommandids.h"
#include "views/match/matchviewevents.h"
#include "views/match/objectpicklist.h"
#include "views/orders/orderselectevents.h"
#include "views/queues/queueactions.h"
#include "views/queues/queuecommandids.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Only the print controls are made here; the finds belong to the base class. A control's object
// name is its numeric id as text, "4029" for the strips box.
CQueueToolsDlg::CQueueToolsDlg(const DocumentPtr& document, QWidget* parent)
    : CCustomerOrderFindBar(document, parent, {IDC_CUSTOMER, IDC_ORDER, CustomerList, false})
{
    setObjectName(QStringLiteral("CQueueToolsDlg"));
    setWindowTitle(QStringLiteral("Queue"));
    m_strips = new QCheckBox(QStringLiteral("order item strips"), this);
    m_strips->setObjectName(QString::number(IDC_STRIPS));
    m_stripDesigns = new QComboBox(this);
    m_stripDesigns->setObjectName(QString::number(IDC_STRIP_DESIGN));
    m_headers = new QCheckBox(QStringLiteral("order headers"), this);
    m_headers->setObjectName(QString::number(IDC_HEADERS));
    m_headerDesigns = new QComboBox(this);
    m_headerDesigns->setObjectName(QString::number(IDC_HEADER_DESIGN));
    // Qt emits clicked for the user's click but not for setChecked, so loading the boxes in Create
    // does not write the settings back.
    connect(m_strips, &QCheckBox::clicked, this, [this] { OnStripsClicked(); });
    connect(m_headers, &QCheckBox::clicked, this, [this] { OnHeadersClicked(); });
    // activated comes from the user's choice alone. Refilling the list with setCurrentIndex
    // therefore leaves the chosen design in the print settings as it was.
    connect(m_stripDesigns, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        // The item data is the design's place in m_stripNames. For index -1 the data is invalid
        // and toInt gives 0, which would pass for the first name, so the index itself is tested
        // below as well.
        const int at = m_stripDesigns->itemData(index).toInt();
        if (index >= 0 && at >= 0 && at < m_stripNames.size())
            GetPrintSettings().OrderItemStrip = m_stripNames.at(at);
    });
    connect(m_headerDesigns, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        const int at = m_headerDesigns->itemData(index).toInt();
        if (index >= 0 && at >= 0 && at < m_headerNames.size())
            GetPrintSettings().OrderHeader = m_headerNames.at(at);
    });
}

// Each design list stands under the box that switches it. The stretch at the end takes the spare
// height, so the controls stay together at the top.
void CQueueToolsDlg::LayoutControls()
{
    // Folders are found elsewhere; this bar has no place for them.
    QVBoxLayout* outer = LayOutFinds(false);
    auto* print = new QGroupBox(QStringLiteral("Print with"), this);
    auto* printLayout = new QVBoxLayout(print);
    printLayout->addWidget(m_strips);
    printLayout->addWidget(m_stripDesigns);
    printLayout->addWidget(m_headers);
    printLayout->addWidget(m_headerDesigns);
    outer->addWidget(print);
    outer->addStretch(1);
}

// The boxes take their state from the print settings before the base class builds its part. When
// that fails, no job is opened on the bar.
bool CQueueToolsDlg::Create()
{
    const CPrint& print = GetPrintSettings();
    m_strips->setChecked(print.OrderItemStripInclude);
    m_headers->setChecked(print.OrderHeaderInclude);
    if (!CCustomerOrderFindBar::Create())
        return false;
    // A job that was open before the bar existed sends no open event for it, so the work of that
    // event is done here.
    if (m_document && m_document->IsOpen())
        OpenForJob();
    return true;
}

// Runs from Create and on a new or opened job. The customer and order fields are enabled again
// here because ResetForClosedJob switches them off.
void CQueueToolsDlg::OpenForJob()
{
    FillOrderDesignLists();
    EnableForJob();
    m_customer->setEnabled(true);
    m_order->setEnabled(true);
}

void CQueueToolsDlg::DisableForJob()
{
    CCustomerOrderFindBar::DisableForJob();
    ResetForClosedJob();
}

// Combos and name lists are emptied together, since the item data points into the names. The print
// settings are left alone, so the next job's lists can find the same designs again.
void CQueueToolsDlg::ResetForClosedJob()
{
    m_stripDesigns->clear();
    m_stripNames.clear();
    m_headerDesigns->clear();
    m_headerNames.clear();
    for (QWidget* control : {static_cast<QWidget*>(m_strips), static_cast<QWidget*>(m_stripDesigns),
                             static_cast<QWidget*>(m_headers), static_cast<QWidget*>(m_headerDesigns),
                             static_cast<QWidget*>(m_customer), static_cast<QWidget*>(m_order)})
        control->setEnabled(false);
    // The rows and their ids go together, so that no id of the closed job can be chosen later.
    if (m_customerList) {
        ShowObjectPickList(this, m_customerList, false, nullptr);
        m_customerList->ResetContent();
        m_customerList->ids.clear();
    }
}

// Without an open job both sets are null, which leaves the lists empty and the four controls
// disabled.
void CQueueToolsDlg::FillOrderDesignLists()
{
    const CPrint& print = GetPrintSettings();
    CDesigns* designs = m_document && m_document->IsOpen() ? m_document->GetDesigns() : nullptr;
    // Empties the combo and its names before looking at the set, so a null set clears what an
    // earlier job left.
    const auto fill = [](QComboBox* combo, QStringList& names, CDesignSet* set, const QString& chosen) {
        combo->clear();
        names.clear();
        if (!set)
            return;
        for (const CDesignSet::Entry& entry : set->Entries()) {
            // The data is the size of names before the append below: the first design gets 0, the
            // second 1.
            combo->addItem(entry.description, names.size());
            if (entry.name == chosen)
                combo->setCurrentIndex(combo->count() - 1);
            names.append(entry.name);
        }
        // A QComboBox makes the first item added to an empty list current by itself. Without this
        // step a design would show as chosen that the settings do not name.
        if (names.indexOf(chosen) < 0)
            combo->setCurrentIndex(-1);
    };
    fill(m_stripDesigns, m_stripNames, designs ? &designs->GetOrderItemStripSet() : nullptr, print.OrderItemStrip);
    fill(m_headerDesigns, m_headerNames, designs ? &designs->GetOrderHeaderSet() : nullptr, print.OrderHeader);
    // Enabled by what the job offers, whatever the boxes say.
    m_strips->setEnabled(!m_stripNames.isEmpty());
    m_stripDesigns->setEnabled(!m_stripNames.isEmpty());
    m_headers->setEnabled(!m_headerNames.isEmpty());
    m_headerDesigns->setEnabled(!m_headerNames.isEmpty());
}

// From a click on, the design list follows the box; until then FillOrderDesignLists decides by
// what the job offers. The setting changes at once, with no step to confirm it.
void CQueueToolsDlg::OnStripsClicked()
{
    GetPrintSettings().OrderItemStripInclude = m_strips->isChecked();
    m_stripDesigns->setEnabled(m_strips->isChecked());
}

void CQueueToolsDlg::OnHeadersClicked()
{
    GetPrintSettings().OrderHeaderInclude = m_headers->isChecked();
    m_headerDesigns->setEnabled(m_headers->isChecked());
}

// Hands the chosen row on twice: as a document event for other listeners, then to the queue
// actions, which may be absent. With nothing chosen it beeps and leaves the pick list and the
// field as they are.
void CQueueToolsDlg::ChooseObject(KindState& state)
{
    const CObjectID id = ChosenId(state);
    if (id.IsEmpty()) {
        Beep();
        return;
    }
    ShowObjectPickList(this, state.pickList, false, nullptr);
    if (state.kind == FamilyKind) {
        SelectOrderFamilyEvent event(id);
        m_document->FireEvent(event);
        if (m_actions)
            m_actions->FindFamily(id);
    } else {
        SelectOrderItemEvent event(id);
        m_document->FireEvent(event);
        if (m_actions)
            m_actions->FindSubject(id);
    }
    // With the text selected, the next typing replaces the old name. The timer is stopped so that
    // a showing still due does not bring the list back after the choice.
    SelectWholeText(state.findField);
    state.pickList->showTimer.stop();
}

void CQueueToolsDlg::OnCustomerChosen(const CObjectID& customer)
{
    if (m_actions)
        m_actions->FindCustomer(customer);
}

// Without queue actions the typed key counts as accepted; otherwise the answer is that of
// FindOrder.
bool CQueueToolsDlg::OnOrderTyped(const QString& key) { return !m_actions || m_actions->FindOrder(key); }

// The result says that the id belongs to this bar, not that something was done: an inactive bar
// still answers true for its commands.
bool CQueueToolsDlg::OnCommand(UINT id)
{
    switch (id) {
    case QueueCmd::FindSubject:
    case QueueCmd::FindFamily: {
        KindState& state = m_kinds[id == QueueCmd::FindSubject ? Subject : Family];
        if (m_active)
            StartFieldSearch(state, state.findField);
        return true;
    }
    // Going to the customer field also searches at once with the text already in it, while the
    // order command below just moves the focus.
    case QueueCmd::FindCustomer:
        if (m_active && m_customer->isEnabled()) {
            m_customer->setFocus();
            SearchCustomers(m_customer->text());
        }
        return true;
    case QueueCmd::FindOrder:
        if (m_active && m_order->isEnabled())
            m_order->setFocus();
        return true;
    // The queue command, the bar's own button and the Match mode's command all lead to the same
    // step.
    case QueueCmd::FindNext:
    case IDC_NEXT:
    case MatchCmd::FindNext:
        if (m_active && m_actions)
            m_actions->FindNext();
        return true;
    case QueueCmd::FindPrevious:
    case IDC_PREVIOUS:
    case MatchCmd::FindPrevious:
        if (m_active && m_actions)
            m_actions->FindPrevious();
        return true;
    default: return false;
    }
}

// For the bar's ids an inactive bar answers true but leaves the action's state untouched. The two
// MatchCmd ids that OnCommand takes are not answered here.
bool CQueueToolsDlg::OnUpdateCommand(UINT id, QAction* action)
{
    switch (id) {
    case QueueCmd::FindSubject:
    case QueueCmd::FindFamily:
        if (m_active)
            action->setEnabled(m_kinds[id == QueueCmd::FindSubject ? Subject : Family].findField->isEnabled());
        return true;
    case QueueCmd::FindCustomer:
        if (m_active)
            action->setEnabled(m_customer->isEnabled());
        return true;
    case QueueCmd::FindOrder:
        if (m_active)
            action->setEnabled(m_order->isEnabled());
        return true;
    case QueueCmd::FindNext:
    case IDC_NEXT:
        // The button in the bar copies the action's state, so the two agree. Without queue actions
        // both are disabled.
        if (m_active) {
            action->setEnabled(m_actions && m_actions->CanFindNext());
            m_next->setEnabled(action->isEnabled());
        }
        return true;
    case QueueCmd::FindPrevious:
    case IDC_PREVIOUS:
        if (m_active) {
            action->setEnabled(m_actions && m_actions->CanFindPrevious());
            m_previous->setEnabled(action->isEnabled());
        }
        return true;
    default: return false;
    }
}

void CQueueToolsDlg::OnEvent(EventSource* source, Event* event)
{
    // Scans belong to the queue view.
    if (dynamic_cast<BCSubjectEvent*>(event) || dynamic_cast<BCKeyEvent*>(event))
        return;
    // New, open and close are dealt with here and not passed to OnEvent of the base class;
    // DisableForJob calls the base class's own part itself.
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        RunCommand([this] { OpenForJob(); });
        return;
    }
    if (dynamic_cast<FileCloseEvent*>(event)) {
        DisableForJob();
        return;
    }
    CCustomerOrderFindBar::OnEvent(source, event);
}
