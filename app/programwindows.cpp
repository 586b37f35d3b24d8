/*
 * Each mode number is tied to a lambda that builds that mode's frame, so no frame exists until its
 * factory is called, with the document and parent passed at that moment. The lambdas capture
 * nothing, so they keep no document alive between calls. The Poses factory is the one that can
 * answer null, as its frame is built in two stages and the second can fail.
 */
#include "app/programwindows.h"

#include "app/individualimagesframe.h"
#include "app/mainframe.h"
#include "app/matchframe.h"
#include "app/ordersframe.h"
#include "app/posesframe.h"
#include "app/queueframe.h"
#include "app/sheetformframe.h"
#include "exchange/reports/reportsheetdlg.h"
#include "output/sheets/sheetpageitems.h"
#include "views/controls/buttonlistctl.h"
#include "views/controls/gridctrl.h"
#include "views/controls/menulist.h"
#include "views/controls/ownercellctl.h"
#include "views/controls/ownerctl.h"
#include "views/controls/picklist.h"

void RegisterProgramWindowClasses()
{
    CMenuList::RegisterWindowClass();
    CPickList::RegisterWindowClass();
    COwnerCtl::RegisterWindowClass();
    COwnerCellCtl::RegisterWindowClass();
    CGridCtrl::RegisterWindowClass();
    CButtonListCtl::RegisterClass();
}

void InstallProgramModeFrames()
{
    SetModeFrameFactory(3, [](const DocumentPtr& document, QWidget* parent) -> CChildFrame* {
        return new CIndividualImagesFrame(document, parent);
    });
    SetModeFrameFactory(5, [](const DocumentPtr& document, QWidget* parent) -> CChildFrame* {
        return new CMatchFrame(document, parent);
    });
    SetModeFrameFactory(4, [](const DocumentPtr& document, QWidget* parent) -> CChildFrame* {
        auto* frame = new CPosesFrame(document, parent);
        // The constructor leaves the parts to OnCreate, where virtual makers such as NewToolsBar
        // can reach a derived class's version; called from the constructor they could not. On -1
        // the half-built frame is deleted here, as the caller gets null and has nothing to free.
        if (frame->OnCreate() == -1) {
            delete frame;
            return nullptr;
        }
        return frame;
    });
    SetModeFrameFactory(9, [](const DocumentPtr& document, QWidget* parent) -> CChildFrame* {
        return new CQueueFrame(document, parent);
    });
    SetModeFrameFactory(2, [](const DocumentPtr& document, QWidget* parent) -> CChildFrame* {
        return new COrdersFrame(document, parent);
    });
    SetModeFrameFactory(7, [](const DocumentPtr& document, QWidget* parent) -> CChildFrame* {
        return new CSheetFormFrame(document, parent);
    });
    // File > Print reaches the item sheets through their pages, Print for folder through its
    // design and report sheet windows.
    InstallItemSheetPagesMaker();
    InstallFolderSheetsSteps();
}
