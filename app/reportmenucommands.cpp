// The main frame's Reports menu: each command prints one report of the open job.
#include "app/mainframe.h"
#include "core/errorreport.h"
#include "document/documentptr.h"
#include "document/thedocument.h"
#include "exchange/reports/reportcommands.h"

#include <QAction>

void CMainFrame_Item::AddReportCommands()
{
    const struct {
        UINT id;
        void (*command)(const DocumentPtr&, QWidget*);
    } commands[] = {
        {ID_REPORT_ORDERS_PACKAGE, &OnReportOrdersPackage},   {ID_REPORT_FOLDER_ORDERS, &OnReportFolderOrders},
        {ID_REPORT_COMMENTS_UNPAID, &OnReportCommentsUnpaid}, {ID_REPORT_GROUP_COUNT, &OnReportGroupCount},
        {ID_REPORT_CHECKED_DELIVERED, &OnReportCheckedDelivered}, {ID_REPORT_UNPHOTOGRAPHED, &OnReportUnphotographed},
    };
    for (const auto& command : commands) {
        auto run = command.command;
        AddCommand(command.id, [this, run] {
            // A report reads the job: without one open there is nothing to print.
            if (JobOpen())
                RunCommand([this, run] { run(GetDocument(), this); });
        });
    }
}

bool CMainFrame_Item::UpdateReportCommand(UINT id, QAction* action)
{
    switch (id) {
    case ID_REPORT_FOLDER_ORDERS:
        action->setEnabled(OnUpdateReportFolderOrders(GetDocument()) && !DocumentIsBusy(GetDocument()));
        return true;
    case ID_REPORT_ORDERS_PACKAGE:
    case ID_REPORT_COMMENTS_UNPAID:
    case ID_REPORT_GROUP_COUNT:
    case ID_REPORT_CHECKED_DELIVERED:
    case ID_REPORT_UNPHOTOGRAPHED:
        action->setEnabled(true);
        return true;
    default:
        return false;
    }
}
