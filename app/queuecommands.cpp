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
    AddCommand(ID_QUEUE_IMPORT, [this] {
        RunCommand([this] {
            QueueImportWidgets windows(this);
            QueueImportUi* before = GetQueueImportUi();
            SetQueueImportUi(&windows);
            struct Restore {
                QueueImportUi* ui;
                ~Restore() { SetQueueImportUi(ui); }
            } restore{before};
            GetDocument()->OnQueueImport();
        });
    });
}

bool CMainFrame_Item::UpdateQueueCommand(UINT id, QAction* action)
{
    if (id != ID_QUEUE_IMPORT)
        return false;
    action->setEnabled(JobOpen() && !DocumentIsBusy(GetDocument()));
    return true;
}
