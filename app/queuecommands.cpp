// The main frame's Queue commands: the queue import from a text file.
#include "app/commandids.h"
#include "app/mainframe.h"
#include "core/errorreport.h"
#include "document/documentptr.h"
#include "document/queueimport.h"
#include "document/thedocument.h"
#include "views/queues/queueimportdlgs.h"

#include <QAction>

void CMainFrame_Item::AddQueueCommands()
{
    // The document's handler runs the import with this window's dialogs.
    SetQueueImportRunner([this](CTheDocument& document) {
        QueueImportWidgets windows(this);
        RunQueueImport(document, windows);
    });
    AddCommand(ID_QUEUE_IMPORT, [this] { RunCommand([this] { GetDocument()->OnQueueImport(); }); });
}

bool CMainFrame_Item::UpdateQueueCommand(UINT id, QAction* action)
{
    if (id != ID_QUEUE_IMPORT)
        return false;
    action->setEnabled(JobOpen() && !DocumentIsBusy(GetDocument()));
    return true;
}
