// The main frame's Queue commands: the queue import from a text file, the queue built from the
// job's orders, the queue statistics, the print set-up, Print and Digital upload of the queue, and
// Print of the item sheets and Print for folder.
#include "app/commandids.h"
#include "app/mainframe.h"
#include "app/options.h"
#include "core/errorreport.h"
#include "document/documentptr.h"
#include "document/queuecommands.h"
#include "document/queueimport.h"
#include "document/thedocument.h"
#include "views/printing/printcommands.h"
#include "views/queues/ordersqueuedlg.h"
#include "views/queues/queueimportdlgs.h"
#include "views/queues/queuestatisticsdlg.h"

#include <QAction>

void CMainFrame_Item::AddQueueCommands()
{
    // The document's handler runs the import with this window's dialogs.
    SetQueueImportRunner([this](CTheDocument& document) {
        QueueImportWidgets windows(this);
        RunQueueImport(document, windows);
    });
    // The orders the orders view lets through, and where the user puts their pages.
    SetOrdersQueueChooser([this](CTheDocument& document, OrdersFilter& filter) {
        const int selection = COptions::s_OrdersFilter;
        const CObjectID set(COptions::s_OrdersFilterSet);
        const QString proposed = selection == OrdersFilter::OfPreOrderSet ? document.GetPreOrderSetName(set) : QString();
        COrdersQueueDlg dialog(COptions::s_OrdersQueue, proposed, this);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        COptions::s_OrdersQueue = dialog.GetChoice();
        filter = OrdersFilter(selection, set, dialog.GetChoice(),
                              dialog.GetChoice() == COrdersQueueDlg::NewQueue ? dialog.GetName() : QString());
        return true;
    });
    InstallQueueStatisticsDialog(this);
    AddCommand(ID_QUEUE_IMPORT, [this] { RunCommand([this] { GetDocument()->OnQueueImport(); }); });
    AddCommand(ID_QUEUE_BUILD_FROM_ORDER, [this] { GetDocument()->OnQueueBuildFromOrder(); });
    AddCommand(ID_QUEUE_STATISTICS, [this] { RunCommand([this] { GetDocument()->OnQueueStatistics(); }); });
    // The print target and its options; it needs no job.
    AddCommand(ID_FILE_PRINT_SETUP, [this] { RunCommand([this] { OnPrintSetup(this); }); });
    // The queue modes print and upload the entries their queue view shows.
    // The Item sheets mode prints the job's item sheets.
    AddCommand(ID_FILE_PRINT, [this] {
        if (InQueueMode())
            RunCommand([this] { PrintQueue(GetDocument(), this); });
        else if (InSheetsMode())
            RunCommand([this] { PrintItemSheets(GetDocument(), this); });
    });
    AddCommand(ID_FILE_PRINT_FOLDER, [this] { RunCommand([this] { OnPrintFolderSheets(GetDocument(), this); }); });
    AddCommand(ID_FILE_DIGITAL_UPLOAD, [this] {
        if (InQueueMode())
            RunCommand([this] { UploadDigital(GetDocument(), this); });
    });
}

bool CMainFrame_Item::InQueueMode() const
{
    return JobOpen() && (GetMode() == 6 || GetMode() == 9);
}

bool CMainFrame_Item::QueueHasPages() const
{
    // A job without queue entries has nothing to print or upload.
    return JobOpen() && !GetDocument()->GetAllQueuePages().empty();
}

bool CMainFrame_Item::InSheetsMode() const
{
    return JobOpen() && GetMode() == ModeOfCommand(ID_MODE_SHEETS);
}

bool CMainFrame_Item::UpdateQueueCommand(UINT id, QAction* action)
{
    if (id == ID_FILE_PRINT_SETUP) {
        action->setEnabled(!DocumentIsBusy(GetDocument()));
        return true;
    }
    if (id == ID_FILE_PRINT) {
        action->setEnabled(((InQueueMode() && QueueHasPages()) || InSheetsMode()) && !DocumentIsBusy(GetDocument()));
        return true;
    }
    if (id == ID_FILE_PRINT_FOLDER) {
        action->setEnabled(JobOpen() && !DocumentIsBusy(GetDocument()));
        return true;
    }
    if (id == ID_FILE_DIGITAL_UPLOAD) {
        action->setEnabled(InQueueMode() && QueueHasPages() && !DocumentIsBusy(GetDocument()));
        return true;
    }
    if (id != ID_QUEUE_IMPORT && id != ID_QUEUE_BUILD_FROM_ORDER && id != ID_QUEUE_STATISTICS)
        return false;
    action->setEnabled(JobOpen() && !DocumentIsBusy(GetDocument()));
    return true;
}
