// The orders tool window: its finds, pick lists and steps.
#include "views/orders/orderstoolsdlg.h"

#include "core/errorreport.h"
#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/thedocument.h"
#include "platform/ui/messagebox.h"
#include "views/controls/menulist.h"
#include "views/match/matchcommandids.h"
#include "views/match/matchviewevents.h"
#include "views/match/objectpicklist.h"
#include "views/orders/ordersactions.h"
#include "views/orders/orderscommandids.h"
#include "views/orders/orderselectevents.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The Find family command of the Orders mode's menu.
constexpr UINT kFindFamily = 33731;
constexpr UINT kFindFolder = 34802;

} // namespace

COrdersToolsDlg::COrdersToolsDlg(const DocumentPtr& document, QWidget* parent)
    // Order keys are typed in upper case.
    : CCustomerOrderFindBar(document, parent, {3409, 3408, CustomerList, true})
{
    setObjectName(QStringLiteral("COrdersToolsDlg"));
    setWindowTitle(QStringLiteral("Orders Tools"));
}

void COrdersToolsDlg::LayoutControls()
{
    LayOutFinds(true)->addStretch(1);
}

bool COrdersToolsDlg::Create()
{
    if (!CCustomerOrderFindBar::Create())
        return false;
    // A job opened before this window was created sends it no open event, so the fields are
    // enabled here instead.
    if (m_document && m_document->IsOpen())
        EnableForJob();
    return true;
}

// The enabled state set here for the customer and order fields also drives their menu commands, as
// OnCommand() and OnUpdateCommand() ask isEnabled(). DisableForJob() is the counterpart and must
// cover the same fields.
void COrdersToolsDlg::EnableForJob()
{
    CCustomerOrderFindBar::EnableForJob();
    m_customer->setEnabled(true);
    m_order->setEnabled(true);
}

void COrdersToolsDlg::DisableForJob()
{
    CCustomerOrderFindBar::DisableForJob();
    m_customer->setEnabled(false);
    m_order->setEnabled(false);
}

// Makes the pick list's current entry the chosen object of its kind and announces it. The state
// must be an element of m_kinds, because its offset in that array is the index into m_chosen. With
// no entry to choose it beeps and leaves the earlier choice as it was.
void COrdersToolsDlg::ChooseObject(KindState& state)
{
    const CObjectID id = ChosenId(state);
    if (id.IsEmpty()) {
        Beep();
        return;
    }
    ShowObjectPickList(this, state.pickList, false, nullptr);
    // Recorded before the event is fired, so code that runs in response already finds the new
    // choice.
    m_chosen[&state - m_kinds] = id;
    switch (state.kind) {
    case SubjectKind: {
        SelectOrderItemEvent event(id);
        m_document->FireEvent(event);
        if (m_target)
            m_target->FindSubject(id);
        break;
    }
    case FamilyKind: {
        SelectOrderFamilyEvent event(id);
        m_document->FireEvent(event);
        if (m_target)
            m_target->FindFamily(id);
        break;
    }
    // Folders are announced by event alone; subjects and families are also looked up in the target
    // page, if one is set.
    default: {
        SelectOrderFolderEvent event(id);
        m_document->FireEvent(event);
        break;
    }
    }
    SelectWholeText(state.findField);
    // A delayed show still waiting on the timer would bring the list back after the choice was
    // made.
    state.pickList->showTimer.stop();
}

void COrdersToolsDlg::OnCustomerChosen(const CObjectID& customer)
{
    if (m_target)
        m_target->FindCustomer(customer);
}

// Without a target page the key counts as found, so the caller is not told of a failure when
// nothing was searched.
bool COrdersToolsDlg::OnOrderTyped(const QString& key) { return !m_target || m_target->FindOrder(key); }

// Settles which object an order is for before it is added, and returns whether adding may go on.
// One match is chosen at once; several pass only if the earlier choice is among them; otherwise
// the user is told to narrow the text. An empty field passes and leaves the earlier choice alone.
bool COrdersToolsDlg::ChooseBeforeOrder(KindState& state)
{
    const QString text = state.findField->text();
    // The ids are copied, so the comparison after ChooseObject() does not depend on what that call
    // does to the pick list.
    const CObjectIDList matches = state.pickList ? state.pickList->ids : CObjectIDList();
    if (text.isEmpty())
        return true;
    const CObjectID chosen = m_chosen[&state - m_kinds];
    if (matches.size() == 1) {
        if (matches.first() != chosen)
            ChooseObject(state);
        // ChooseObject() may return without choosing, so success is judged by what was recorded,
        // not by the call having been made.
        return m_chosen[&state - m_kinds] == matches.first();
    }
    // The text is ambiguous but still fits the object chosen before, so that choice stands and
    // only the list is closed.
    if (!chosen.IsEmpty() && matches.contains(chosen)) {
        ShowObjectPickList(this, state.pickList, false, nullptr);
        return true;
    }
    const QString kind = state.kind == FolderKind ? QStringLiteral("folder")
                         : state.kind == FamilyKind ? QStringLiteral("family")
                                                    : QStringLiteral("subject");
    const QString kinds = state.kind == FolderKind ? QStringLiteral("folders")
                          : state.kind == FamilyKind ? QStringLiteral("families")
                                                     : QStringLiteral("subjects");
    // The count is filled in first, then kind and text together: 3 subjects for "ab" give '3
    // subjects match "ab".' The two-argument arg() replaces both places in one pass, so a percent
    // sign typed by the user is not taken for a placeholder. The message below relies on the same.
    const QString what = matches.isEmpty()
                             ? QStringLiteral("No %1 matches \"%2\".").arg(kind, text)
                             : QStringLiteral("%1 %2 match \"%3\".").arg(matches.size()).arg(kinds, text);
    Beep();
    AfxMessageBox(QStringLiteral("%1 Choose the %2 to order for: type until one matches, or pick one in the list "
                                 "and press Enter, then add the order. No order was added.")
                      .arg(what, kind),
                  MB_OK | MB_ICONEXCLAMATION, windowTitle());
    SelectWholeText(state.findField);
    return false;
}

// Returning true ends the command here, and false leaves it to others. The find commands return
// true even when the window is inactive or the field disabled, in which case they do nothing.
bool COrdersToolsDlg::OnCommand(UINT id)
{
    switch (id) {
    case OrdersCmd::AddOrder: {
        // Only F3 (or the menu) while a find field has the focus; the page enters the order.
        KindState* state = m_active ? KindOfField(QApplication::focusWidget()) : nullptr;
        // KindOfField() may also accept another control of the same kind, so the focus is compared
        // with the find field itself.
        if (!state || QApplication::focusWidget() != state->findField)
            return false;
        // The result is inverted: a settled object gives false, which lets the command travel on
        // to the page, while a refused one gives true and stops it.
        return !ChooseBeforeOrder(*state);
    }
    case OrdersCmd::FindSubject:
    case kFindFamily:
    case kFindFolder: {
        KindState& state = m_kinds[id == OrdersCmd::FindSubject ? Subject : id == kFindFamily ? Family : Folder];
        if (m_active)
            StartFieldSearch(state, state.findField);
        return true;
    }
    case OrdersCmd::FindCustomer:
        if (m_active && m_customer->isEnabled()) {
            m_customer->setFocus();
            // Searches at once with the text already in the field, so matches appear without any
            // typing.
            SearchCustomers(m_customer->text());
        }
        return true;
    case OrdersCmd::FindOrder:
        if (m_active && m_order->isEnabled())
            m_order->setFocus();
        return true;
    case OrdersCmd::FindNext:
    case MatchCmd::FindNext:
        if (m_active && m_target && m_target->CanFindNext())
            m_target->FindNext();
        return true;
    case OrdersCmd::FindPrevious:
    case MatchCmd::FindPrevious:
        if (m_active && m_target && m_target->CanFindPrevious())
            m_target->FindPrevious();
        return true;
    default: return false;
    }
}

// Uses the same conditions as OnCommand(), so an enabled command is one that would act. While the
// window is inactive the action's state is left untouched, though the command still counts as
// handled.
bool COrdersToolsDlg::OnUpdateCommand(UINT id, QAction* action)
{
    switch (id) {
    case OrdersCmd::FindSubject:
    case kFindFamily:
    case kFindFolder:
        if (m_active)
            action->setEnabled(m_kinds[id == OrdersCmd::FindSubject ? Subject : id == kFindFamily ? Family : Folder]
                                   .findField->isEnabled());
        return true;
    case OrdersCmd::FindCustomer:
        if (m_active)
            action->setEnabled(m_customer->isEnabled());
        return true;
    case OrdersCmd::FindOrder:
        if (m_active)
            action->setEnabled(m_order->isEnabled());
        return true;
    case OrdersCmd::FindNext:
        if (m_active) {
            action->setEnabled(m_target && m_target->CanFindNext());
            // The window's own button copies the action's state, so button and menu agree; the
            // previous button below works the same way.
            m_next->setEnabled(action->isEnabled());
        }
        return true;
    case OrdersCmd::FindPrevious:
        if (m_active) {
            action->setEnabled(m_target && m_target->CanFindPrevious());
            m_previous->setEnabled(action->isEnabled());
        }
        return true;
    default: return false;
    }
}

void COrdersToolsDlg::OnEvent(EventSource* source, Event* event)
{
    // Scans belong to the frame and the pages here.
    if (dynamic_cast<BCSubjectEvent*>(event) || dynamic_cast<BCKeyEvent*>(event))
        return;
    // New and open are treated alike and end here; the base class's OnEvent() does not see them,
    // so EnableForJob() has to do all that a new job needs.
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        RunCommand([this] { EnableForJob(); });
        return;
    }
    if (dynamic_cast<FileCloseEvent*>(event)) {
        DisableForJob();
        return;
    }
    CCustomerOrderFindBar::OnEvent(source, event);
}
