// The main frame's Set-up commands on the open job's own settings.
#include "app/commandids.h"
#include "app/mainframe.h"
#include "app/options.h"
#include "core/errorreport.h"
#include "document/thedocument.h"
#include "views/setup/colormanagementdlg.h"
#include "document/workspaces.h"
#include "views/jobs/workspacesdlg.h"

#include <QAction>

void CMainFrame_Item::AddSetupCommands()
{
    // The program's options: the Options sheet with all its pages. It needs no job.
    AddCommand(ID_OPTIONS, [this] { RunCommand([this] { COptions::Get().Edit(this, 0); }); });
    // Colour management: the program-wide settings, the open job's colour space (when a job is
    // open) and the current print target's profile.
    AddCommand(ID_COLOR_MANAGEMENT, [this] {
        RunCommand([this] {
            RunColorManagementDialog(DocumentIsOpen(GetDocument()) ? GetDocument().get() : nullptr, this);
        });
    });
    // The job's aspect ratios and head guides, on either back end. The dialog stores into the
    // job only on OK, and the document tells the views.
    AddCommand(ID_ASPECT_RATIOS, [this] {
        if (DocumentIsOpen(GetDocument()))
            RunCommand([this] { GetDocument()->EditAspectRatios(this); });
    });
    // The pack sets of the open job's library: the back end stores them on OK and tells the views.
    AddCommand(ID_PACK_SETS, [this] {
        if (DocumentIsOpen(GetDocument()))
            RunCommand([this] { GetDocument()->EditPackSets(this); });
    });
    // The job file's price list: the back end runs the packages dialog on it and tells the views
    // on OK. A database job's prices come from its offer.
    AddCommand(ID_PACKAGES, [this] {
        if (JobFileOpen())
            RunCommand([this] { GetDocument()->EditPackages(this); });
    });
    // The job's queue list: the back end runs the queue list dialog and takes its list on OK.
    AddCommand(ID_QUEUES, [this] {
        if (DocumentIsOpen(GetDocument()))
            RunCommand([this] { GetDocument()->SavePackQueues(this); });
    });
    // The workstation's workspace list; it needs no job and is written to the profile at exit.
    AddCommand(ID_WORKSPACES, [this] {
        RunCommand([this] {
            CWorkspacesDlg dialog(CWorkspaces::Get(), this);
            dialog.DoModal();
        });
    });
}

bool CMainFrame_Item::UpdateSetupCommand(UINT id, QAction* action)
{
    if (id == ID_OPTIONS || id == ID_COLOR_MANAGEMENT || id == ID_WORKSPACES) {
        action->setEnabled(!DocumentIsBusy(GetDocument()));
        return true;
    }
    if (id == ID_PACK_SETS) {
        action->setEnabled(DocumentIsOpen(GetDocument()) && !DocumentIsBusy(GetDocument()) && GetDocument()->GetDesigns());
        return true;
    }
    if (id == ID_QUEUES) {
        action->setEnabled(DocumentIsOpen(GetDocument()) && !DocumentIsBusy(GetDocument()));
        return true;
    }
    if (id == ID_PACKAGES) {
        action->setEnabled(JobFileOpen() && !DocumentIsBusy(GetDocument()));
        return true;
    }
    if (id != ID_ASPECT_RATIOS)
        return false;
    action->setEnabled(DocumentIsOpen(GetDocument()));
    return true;
}
