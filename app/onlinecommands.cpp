// The main frame's Orders commands: the downloads of online orders, poses and registrations
// from the ordering service, and the export of a job file's orders as XML.
#include "app/commandids.h"
#include "app/mainframe.h"
#include "core/errorreport.h"
#include "document/documentptr.h"
#include "document/thedocument.h"

#include <QAction>

void CMainFrame_Item::AddOnlineCommands()
{
    AddCommand(ID_ORDERS_DOWNLOAD, [this] { RunCommand([this] { GetDocument()->DownloadOnlineOrders(); }); });
    AddCommand(ID_ORDERS_DOWNLOAD_POSES, [this] { RunCommand([this] { GetDocument()->DownloadOnlinePoses(); }); });
    AddCommand(ID_ORDERS_DOWNLOAD_REGISTRATIONS, [this] { RunCommand([this] { GetDocument()->DownloadRegistrations(); }); });
    AddCommand(ID_ORDERS_EXPORT_XML, [this] { RunCommand([this] { GetDocument()->ExportOrdersXml(this); }); });
}

bool CMainFrame_Item::UpdateOnlineCommand(UINT id, QAction* action)
{
    switch (id) {
    case ID_ORDERS_DOWNLOAD:
    case ID_ORDERS_DOWNLOAD_POSES:
        action->setEnabled(JobOpen());
        return true;
    case ID_ORDERS_DOWNLOAD_REGISTRATIONS:
        action->setEnabled(JobOpen() && CTheDocument::CanCreateFacesService());
        return true;
    case ID_ORDERS_EXPORT_XML:
        action->setEnabled(JobOpen() && GetDocument()->GetBackEndType() == 2);
        return true;
    default:
        return false;
    }
}
