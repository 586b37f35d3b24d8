// The details data pages' command routing and the events they follow.
#include "views/details/detailsdatapage.h"

#include "document/matchevents.h"

#include "core/errorreport.h"
#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/fieldtexts.h"
#include "document/matchevents.h"
#include "document/thedocument.h"
#include "platform/com/bstr.h"
#include "core/filenameparts.h"
#include "document/documenthelpers.h"
#include "platform/system/codepage.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/waitcursor.h"
#include "platform/widgets/dialogunits.h"
#include "views/details/detailscommands.h"
#include "views/details/detailsdragdata.h"
#include "views/details/detailsorderentry.h"
#include "views/details/otherdetailsview.h"
#include "views/details/graphicfieldedit.h"
#include "core/randomkey.h"
#include "views/details/detailsdatacolumnsdlg.h"
#include "views/details/detailschangecasedlg.h"
#include "document/changefieldscase.h"
#include "document/populatefields.h"
#include "document/detailsexport.h"
#include "views/details/detailsexportsetupdlg.h"
#include "views/files/fileexportopendlg.h"
#include "platform/ui/userinterface.h"
#include <QFileInfo>
#include "views/details/detailspopulatedlg.h"
#include "views/import/detailsfromimagesmanager.h"
#include "views/import/detailsfromimagessetupdlg.h"
#include "views/match/matchoptions.h"
#include "views/match/matchviewevents.h"
#include "model/preorderitem.h"
#include "document/orderevents.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDrag>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

// Runs the command with this id and returns true if the page took it; false leaves it untaken. The
// conditions here run parallel to those in OnUpdateCommand, so a change to when a command may run
// has to be made in both, or a menu item and its action will disagree.
bool CDetailsDataPage::OnCmdMsg(UINT id)
{
    // The grid supplies the selection, focus and clipboard source used below, so no command is
    // taken until it exists.
    if (!m_grid)
        return false;
    const bool open = m_document && m_document->IsOpen();
    // These ids come from calls on the page, so they are matched by comparison ahead of the
    // switch. A further command that needs only an open document can be added as one more row.
    const std::pair<UINT, void (CDetailsDataPage::*)()> writingCommands[] = {
        {CreateForUnmatchedCommand(), &CDetailsDataPage::CreateForUnmatched},
        {ChangeCaseCommand(), &CDetailsDataPage::ChangeCase},
        {PopulateCommand(), &CDetailsDataPage::Populate},
    };
    for (const auto& [command, run] : writingCommands) {
        if (id != command)
            continue;
        // A matching id without an open document ends the search here; it does not go on to the
        // switch.
        if (!open)
            return false;
        (this->*run)();
        return true;
    }
    if (id == ExportCommand()) {
        if (!open)
            return false;
        // A standard exception from the export is reported here and goes no further. The command
        // still counts as taken, so true means it was attempted, not that it succeeded.
        try {
            Export();
        } catch (const std::exception& e) {
            ReportStdException(e);
        }
        return true;
    }
    switch (id) {
    case DetailsCmd::Delete:
        // Delete is taken only when the grid or a widget inside it, such as an open cell editor,
        // has the focus. Without this test, pressing Delete in another control could remove the
        // selected objects.
        if (!m_grid->hasFocus() && !m_grid->isAncestorOf(QApplication::focusWidget()))
            return false;
        if (SelectedIds().isEmpty())
            return false;
        Delete();
        return true;
    case DetailsCmd::CopyKey:
        // The key is copied for exactly one object; an empty or multiple selection is refused.
        if (SelectedIds().size() != 1)
            return false;
        CopyKey();
        return true;
    case DetailsCmd::Retouching:
        if (!open || SelectedIds().size() != 1)
            return false;
        ToggleRetouching();
        return true;
    case DetailsCmd::UniqueKeys:
        if (!open)
            return false;
        UniqueKeys();
        return true;
    case DetailsCmd::DeleteWithImages:
        if (!open || SelectedIds().isEmpty())
            return false;
        DeleteWithImages();
        return true;
    case DetailsCmd::Duplicate:
    case DetailsCmd::DuplicateWithImages:
        if (!open || SelectedIds().isEmpty())
            return false;
        // Both ids share one path and differ only in the flag, which is true for
        // DuplicateWithImages.
        Duplicate(id == DetailsCmd::DuplicateWithImages);
        return true;
    case DetailsCmd::AddOrder:
        // Besides a list and a selection, this needs the order entry dialog, so the command is
        // refused while GetDetailsOrderEntryDialog returns nothing.
        if (!open || m_listMode == None || SelectedIds().isEmpty() || !GetDetailsOrderEntryDialog())
            return false;
        AddOrder();
        return true;
    case DetailsCmd::RemoveOrder:
    case DetailsCmd::MarkPaid:
    case DetailsCmd::MarkUnpaid:
        if (!open || m_listMode == None || SelectedIds().isEmpty())
            return false;
        if (id == DetailsCmd::RemoveOrder)
            RemoveOrders();
        else
            MarkPaid(id == DetailsCmd::MarkPaid);
        return true;
    case DetailsCmd::AssumePaid:
    case DetailsCmd::AssumeUnpaid:
        if (!open)
            return false;
        // Only a change of state is written.
        if (m_document->IsPrePaid() != (id == DetailsCmd::AssumePaid))
            m_document->SetPrePaid(id == DetailsCmd::AssumePaid);
        // Choosing the state already in force is still taken. With IsPrePaid() true, AssumePaid
        // compares true with true and writes nothing, while AssumeUnpaid compares true with false
        // and writes false.
        return true;
    case DetailsCmd::EnterComment:
        // ColumnOf gives a negative number when the comment column is not among the page's
        // columns. The focus must also be on row 1 or below, so row 0 and a negative row are
        // refused.
        if (!open || m_listMode == None || ColumnOf(QStringLiteral("\tcomment")) < 0 || m_grid->GetFocusCell().row < 1)
            return false;
        EnterComment();
        return true;
    case DetailsCmd::Columns:
        EditColumns();
        return true;
    case DetailsCmd::SelectAll:
        // From here on the commands act only on the active page, so an inactive one leaves the
        // same ids alone.
        if (!IsActive() || m_listMode == None)
            return false;
        m_grid->SelectAll(true);
        return true;
    case DetailsCmd::EditCopy:
        // The Update call that sets the menu state is also the precondition for the action, and it
        // is asked again here because the state may have changed since the menu was last updated.
        if (!IsActive() || !m_clipboard->UpdateCopy(m_grid))
            return false;
        m_clipboard->Copy(m_grid);
        return true;
    case DetailsCmd::EditCut:
        if (!IsActive() || !m_clipboard->UpdateCut(m_grid))
            return false;
        m_clipboard->Cut(m_grid);
        return true;
    case DetailsCmd::EditPaste:
        if (!IsActive() || !m_clipboard->UpdatePaste(m_grid))
            return false;
        m_clipboard->Paste(m_grid);
        return true;
    default:
        return false;
    }
}

// Sets the state of the action for a command and returns true if it did so. A false return leaves
// the action untouched, which differs from disabling it: with no document, the change case action
// is disabled and true is returned, while UniqueKeys gets false and no change.
bool CDetailsDataPage::OnUpdateCommand(UINT id, QAction* action)
{
    if (!m_grid)
        return false;
    const bool open = m_document && m_document->IsOpen();
    if (id == CreateForUnmatchedCommand()) {
        action->setEnabled(open);
        return true;
    }
    if (id == ChangeCaseCommand() || id == PopulateCommand()) {
        action->setEnabled(open);
        return true;
    }
    if (id == ExportCommand()) {
        action->setEnabled(open);
        return true;
    }
    switch (id) {
    case DetailsCmd::Delete:
        if (!m_grid->hasFocus() && !m_grid->isAncestorOf(QApplication::focusWidget()))
            return false;
        if (SelectedIds().isEmpty())
            return false;
        action->setEnabled(true);
        return true;
    case DetailsCmd::CopyKey:
        if (SelectedIds().size() != 1)
            return false;
        action->setEnabled(true);
        return true;
    case DetailsCmd::Retouching:
        if (!open || SelectedIds().size() != 1)
            return false;
        action->setEnabled(true);
        return true;
    case DetailsCmd::UniqueKeys:
        if (!open)
            return false;
        action->setEnabled(true);
        return true;
    case DetailsCmd::DeleteWithImages:
    case DetailsCmd::Duplicate:
    case DetailsCmd::DuplicateWithImages:
        if (!open || SelectedIds().isEmpty())
            return false;
        action->setEnabled(true);
        return true;
    case DetailsCmd::AddOrder:
        if (!open || m_listMode == None || SelectedIds().isEmpty() || !GetDetailsOrderEntryDialog())
            return false;
        action->setEnabled(true);
        return true;
    case DetailsCmd::RemoveOrder:
    case DetailsCmd::MarkPaid:
    case DetailsCmd::MarkUnpaid:
        if (!open || m_listMode == None || SelectedIds().isEmpty())
            return false;
        action->setEnabled(true);
        return true;
    case DetailsCmd::AssumePaid:
    case DetailsCmd::AssumeUnpaid:
        if (!open)
            return false;
        action->setEnabled(open);
        action->setCheckable(true);
        // The two items behave as a pair with exactly one checked. When IsPrePaid() is false,
        // AssumePaid compares false with true and is unchecked, and AssumeUnpaid compares false
        // with false and is checked.
        action->setChecked(m_document->IsPrePaid() == (id == DetailsCmd::AssumePaid));
        return true;
    case DetailsCmd::EnterComment:
        if (!open || m_listMode == None || ColumnOf(QStringLiteral("\tcomment")) < 0 || m_grid->GetFocusCell().row < 1)
            return false;
        action->setEnabled(true);
        return true;
    case DetailsCmd::Columns:
        action->setEnabled(true);
        return true;
    case DetailsCmd::SelectAll:
        if (!IsActive() || m_listMode == None)
            return false;
        action->setEnabled(true);
        return true;
    case DetailsCmd::EditCopy:
    case DetailsCmd::EditCut:
    case DetailsCmd::EditPaste: {
        if (!IsActive())
            return false;
        // Only the test belonging to this id is called. When it fails the action is disabled and
        // true is still returned, whereas OnCmdMsg returns false in the same state.
        const bool on = id == DetailsCmd::EditCopy  ? m_clipboard->UpdateCopy(m_grid)
                        : id == DetailsCmd::EditCut ? m_clipboard->UpdateCut(m_grid)
                                                    : m_clipboard->UpdatePaste(m_grid);
        action->setEnabled(on);
        return true;
    }
    default:
        return false;
    }
}

// Sorts events by their dynamic type, and the order of the tests matters. File events come before
// the check for an open document, shared events are handled next, and whatever remains goes to
// OnKindEvent. Folder removal and renaming are handled here and passed on as well.
void CDetailsDataPage::OnEvent(EventSource* source, Event* event)
{
    (void)source;
    if (!m_grid)
        return;
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        // This stands ahead of the open document check, so the page is rebuilt whatever IsOpen()
        // reports while the event is being sent.
        SetupGrid();
        BuildColumns();
        Reload();
        return;
    }
    if (dynamic_cast<FileClosingEvent*>(event)) {
        // OnFileClosing runs first, while the page has not yet been cleared.
        OnFileClosing();
        ClearPage();
        return;
    }
    if (dynamic_cast<FileFreezeEvent*>(event) || dynamic_cast<PrePrintEvent*>(event)) {
        // An edit in progress is ended before the file is frozen or printed, and only when the
        // focus is in this grid.
        if (m_grid->IsFocusWithin())
            m_grid->EndEditing();
        return;
    }
    // Everything below works on the document, so later events are dropped while none is open.
    if (!m_document || !m_document->IsOpen())
        return;
    if (auto* e = dynamic_cast<RemoveFolderEvent*>(event)) {
        // If the page is listing the contents of the removed folder, that list no longer has a
        // subject and is emptied.
        if (m_listMode == InFolder && e->GetID() == m_folderKey)
            ShowNothing();
        // The folders page also takes the row out.
        OnKindEvent(event);
        // The objects that named it lost it without an event of their own.
        if (ColumnOf(QStringLiteral("\tfolder")) >= 0)
            FillAllRows([this](int row, const CObjectID& id) { FillFolderCell(row, id); });
        return;
    }
    if (auto* e = dynamic_cast<RenameFolderEvent*>(event)) {
        OnFolderRenamed(e->GetID());
        // The folders page also fills the folder's name cell.
        OnKindEvent(event);
        return;
    }
    if (dynamic_cast<ScannedCodeEvent*>(event)) {
        OnScannedCode(event);
        return;
    }
    // True means the event was an order event, even if no row needed a change, so it must not go
    // on to the tests below.
    if (OnOrderEvent(event))
        return;
    if (dynamic_cast<PrimaryImageIsFirstChangeEvent*>(event) || dynamic_cast<ImageMultipleEndEvent*>(event)) {
        // These events are not traced to a single object here, so the image cell of each row is
        // filled again.
        FillAllRows([this](int row, const CObjectID& id) { FillImageCell(row, id); });
        return;
    }
    if (auto* e = dynamic_cast<MatchedWithEvent*>(event)) {
        RefreshImageCellOf(MatchedObject(e->GetID()));
        return;
    }
    if (auto* e = dynamic_cast<UnmatchingWithEvent*>(event)) {
        // The cell is not refreshed yet because the match still stands. The object is kept until
        // the next MatchChangedEvent, which does the refresh.
        m_unmatching = MatchedObject(e->GetID());
        return;
    }
    if (auto* e = dynamic_cast<MatchChangedEvent*>(event)) {
        // An unmatch names the object only before it happens: its event left the object behind.
        if (!m_unmatching.IsEmpty()) {
            RefreshImageCellOf(m_unmatching);
            // Cleared so that the next MatchChangedEvent is treated as an ordinary change and not
            // as the end of this unmatch.
            m_unmatching = CObjectID();
        } else if (!m_matchMoving) {
            // Single changes are skipped between MatchMovingEvent and MatchMovedEvent, since the
            // latter refreshes the whole image column once. An unmatch noted beforehand is still
            // refreshed during a move.
            RefreshImageCellOf(MatchedObject(e->GetID()));
        }
        return;
    }
    if (dynamic_cast<MatchMovingEvent*>(event)) {
        m_matchMoving = true;
        return;
    }
    if (dynamic_cast<MatchMovedEvent*>(event)) {
        m_matchMoving = false;
        // With the view inactive, the refresh is put off by setting the lowest bit of m_pending;
        // the OR keeps other bits already set. A page without a view fills its cells at once.
        if (m_view && !m_view->IsActive())
            m_pending |= 1;
        else
            FillAllRows([this](int row, const CObjectID& id) { FillImageCell(row, id); });
        return;
    }
    OnKindEvent(event);
}

// Refills the folder cell of just those rows whose shown folder is the renamed one. Without a
// folder column there is nothing to do.
void CDetailsDataPage::OnFolderRenamed(const CObjectID& folder)
{
    if (ColumnOf(QStringLiteral("\tfolder")) < 0)
        return;
    FillAllRows([this, &folder](int row, const CObjectID& id) {
        if (ShownFolder(id) == folder)
            FillFolderCell(row, id);
    });
}

// Refreshes order cells for events about orders, and returns whether the event was of that sort so
// that OnEvent can stop there.
bool CDetailsDataPage::OnOrderEvent(Event* event)
{
    if (auto* e = dynamic_cast<ObjectOrderChangeEvent*>(event)) {
        // A change to another kind of object, or one with an empty id, is ignored but still counts
        // as handled. A negative row means the object is not in the current list.
        if (e->GetKind() == m_kind && !e->GetID().IsEmpty()) {
            const int row = FindRow(e->GetID());
            if (row >= 0)
                FillOrderCells(row, e->GetID());
        }
        return true;
    }
    if (dynamic_cast<PackagesChangeEvent*>(event) || dynamic_cast<PaymentAssumedChangeEvent*>(event)) {
        // A change to packages or to the assumed payment state can affect the order cells of many
        // objects at once, so all rows are refilled.
        FillAllRows([this](int row, const CObjectID& id) { FillOrderCells(row, id); });
        return true;
    }
    if (dynamic_cast<RenameOrderSetEvent*>(event) || dynamic_cast<MoveOrderSetEvent*>(event) ||
        dynamic_cast<DownloadOrdersEndEvent*>(event)) {
        FillAllRows([this](int row, const CObjectID& id) { FillOrderCells(row, id); });
        // The sort comes after the refill so that it works on the new cell contents. Renaming or
        // moving an order set leaves the row order as it is.
        if (dynamic_cast<DownloadOrdersEndEvent*>(event))
            m_grid->SortByCurrentKeys();
        return true;
    }
    return false;
}

// Applies one scanned code to the selected objects, choosing the action by the event's derived
// type.
void CDetailsDataPage::OnScannedCode(Event* event)
{
    // The cast is unchecked and relies on OnEvent having already tested for ScannedCodeEvent;
    // another caller must do the same.
    auto* scan = static_cast<ScannedCodeEvent*>(event);
    // Both the page and its view must be active, so that a scan does not change a selection the
    // user is not working with.
    if (!IsActive() || !m_view || !m_view->IsActive())
        return;
    const QString code = scan->text;
    if (dynamic_cast<BCOrderEvent*>(event)) {
        // Tested before the loop because such a code is run once for the scan, not once for each
        // selected object.
        if (IsPreOrderDollarCode(code)) {
            RunPreOrderDollarCode(code);
            return;
        }
        // An empty code deletes the pre-order and skips the validity check. Otherwise the same
        // code is entered for each object, so a refused code stops the loop with one message
        // instead of one per object.
        for (const CObjectID& id : SelectedIds()) {
            if (code.isEmpty()) {
                m_document->DeletePreOrder(Typed(id), CObjectID());
            } else if (*MatchOptions::Get().checkPreOrders && !m_document->IsValidPreOrderCode(code)) {
                AfxMessageBox(QStringLiteral("Can't process order: ") + code, MB_OK);
                return;
            } else {
                m_document->EnterPreOrder(Typed(id), code, m_customer, CObjectID());
            }
            const int row = FindRow(id);
            if (row >= 0)
                FillOrderCells(row, id);
        }
    } else if (dynamic_cast<BCRetouchEvent*>(event)) {
        // An empty code or one starting with a minus sign clears the pending state, and any other
        // text sets it: "A" gives true, while "" and "-A" give false.
        const bool pending = !code.isEmpty() && !code.startsWith(QLatin1Char('-'));
        for (const CObjectID& id : SelectedIds()) {
            m_document->SetRetouchPending(Typed(id), pending, 0);
            const int row = FindRow(id);
            if (row >= 0)
                FillImageCell(row, id);
        }
    } else if (dynamic_cast<BCDetailsEvent*>(event)) {
        for (const CObjectID& id : SelectedIds()) {
            // An open cell edit is ended before the detail is set, so the editor and the new value
            // do not compete. The first failure stops the loop, and objects already handled are
            // not rolled back here.
            m_grid->EndEditing();
            if (!SetDetailFromCode(id, code))
                return;
        }
    } else if (dynamic_cast<BCHeightEvent*>(event)) {
        if (code.isEmpty())
            return;
        for (const CObjectID& id : SelectedIds()) {
            m_grid->EndEditing();
            // The height is the text after the equals sign, so "=62" passes "62" to
            // SetObjectHeight.
            if (code.startsWith(QLatin1Char('=')))
                SetObjectHeight(id, code.mid(1));
        }
    }
}
