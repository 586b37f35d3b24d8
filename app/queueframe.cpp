// The Queue mode frame.
#include "app/queueframe.h"

#include "app/appevents.h"
#include "app/commandids.h"
#include "app/mainframe.h"
#include "app/mysplitterwnd.h"
#include "app/windowutils.h"
#include "core/errorreport.h"
#include "core/programevents.h"
#include "document/thedocument.h"
#include "model/queuesort.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/alphatoolbar.h"
#include "views/setup/itemssortdlg.h"
#include "views/queues/queuecommandids.h"
#include "views/queues/queuesourcefilterview.h"
#include "views/queues/queuetoolsdlg.h"
#include "views/queues/queueviewfiltered.h"

#include <QAction>
#include <QHBoxLayout>
#include <algorithm>

namespace {

// Loading and saving must use the same profile section, or the stored split would not be found
// again.
const QString kSplitLayout = QStringLiteral("Queue Frame\\Split\\");

} // namespace

CQueueFrame::CQueueFrame(const DocumentPtr& document, QWidget* parent)
    : CModeFrame(document, IDR_MODE_MENU, QStringLiteral("CQueueFrame"), QStringLiteral("Queue"), parent)
{
    // The six letters pair with the six commands in order; the zeros between the groups have no
    // letter. A command added to the first list needs its letter at the same place in the second.
    SetUpModeButtons(IDR_TOOLBAR,
                     {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, QueueCmd::EditDelete, 0, ID_FILE_PRINT, ID_FILE_DIGITAL_UPLOAD},
                     {"N", "O", "S", "D", "P", "U"});
    m_splitter = new CMySplitterWnd(1, 2, kFirstPaneId, this);
    m_sourceView = new CQueueSourceFilterView(document);
    m_sourceView->Create();
    m_splitter->SetPane(0, 0, m_sourceView);
    m_view = new CQueueViewFiltered(document);
    m_view->Create();
    m_splitter->SetPane(0, 1, m_view);
    m_tools = new CQueueToolsDlg(document, this);
    m_tools->Create();
    FixBarWidth(m_tools, 180);
    m_tools->SetQueueActions(m_view);
    QHBoxLayout* body = AddBody();
    body->addWidget(m_tools);
    body->addWidget(m_splitter, 1);
    RouteCommandsTo(m_tools);
    RouteCommandsTo(m_view);
    SetReselectFocus(m_view->List());
    // When nothing could be loaded, the flag leaves the split to resizeEvent, as the frame has no
    // real size yet.
    m_splitDefault = !m_splitter->LoadLayout(kSplitLayout);
    m_splitter->RecalcLayout();
    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    // A view made while a job is open shows it at once.
    if (document && document->IsOpen())
        m_view->OnDocumentOpened();
}

// The child widgets are deleted by the base destructor after this body, so the splitter still
// exists and can give its layout.
CQueueFrame::~CQueueFrame()
{
    m_splitter->SaveLayout(kSplitLayout);
}

void CQueueFrame::resizeEvent(QResizeEvent* event)
{
    CModeFrame::resizeEvent(event);
    // Without a stored layout the filter tree takes a fifth of the frame, once it has a real size.
    if (!m_splitDefault || width() <= 0 || height() <= 0)
        return;
    // Cleared so that the default is applied once; otherwise each later resize would undo the
    // split the user has dragged.
    m_splitDefault = false;
    const DialogBaseUnits base = GetDialogBaseUnits();
    // A pane given no size collapses: the view gets what the tree leaves.
    const int left = width() / 5;
    // The minimum is 50 horizontal dialog units of a quarter of the base width each: a base width
    // of 8 gives 100 pixels.
    m_splitter->SetColumnInfo(0, left, int(base.width * 50 * 0.25));
    // The tree's share is taken from the frame, the rest from the splitter, which is narrower by
    // the Tools bar. With a frame of 1000 and a splitter of 815, the tree gets 200 and the view
    // 615.
    m_splitter->SetColumnInfo(1, std::max(0, m_splitter->width() - left), 0);
    m_splitter->RecalcLayout();
}

bool CQueueFrame::OnCmdMsg(UINT id)
{
    // Hidden, the mode leaves the commands to the mode that shows.
    if (!IsActive())
        return false;
    if (id == QueueCmd::Sort) {
        EditSort();
        return true;
    }
    return CModeFrame::OnCmdMsg(id);
}

bool CQueueFrame::OnUpdateCommand(UINT id, QAction* action)
{
    if (!IsActive())
        return false;
    if (id == QueueCmd::Sort) {
        // The same condition that EditQueueSort tests, so the entry is enabled just when the
        // command would do something.
        action->setEnabled(GetDocument() && GetDocument()->IsOpen());
        return true;
    }
    return CModeFrame::OnUpdateCommand(id, action);
}

void CQueueFrame::EditSort() { EditQueueSort(GetDocument(), this); }

// Kept outside the class because the point-and-click frame runs the same command. The dialog edits
// a local copy of the sort keys, and the document is written on OK alone.
void EditQueueSort(const DocumentPtr& document, QWidget* parent)
{
    if (!document || !document->IsOpen())
        return;
    RunCommand([&] {
        CQueueSort sort;
        document->GetPackQueueSorts(sort);
        CItemsSortDlg dialog(document, &sort, parent);
        if (dialog.DoModal() == IDOK)
            document->SetPackQueueSorts(sort);
    });
}

void CQueueFrame::UpdateToolBar()
{
    if (!m_view || !isVisible())
        return;
    CChildFrame::UpdateToolBar();
    UpdateViewButtons(m_view->ToolBar(), m_view);
}

void CQueueFrame::OnActivate()
{
    ShowJobInTitle();
    m_tools->SetActive(true);
    if (m_view) {
        m_view->SetModeActive(true);
        // The focus goes to the list last, once the view is active, so that the keyboard works on
        // the queue entries straight away.
        m_view->List()->setFocus();
    }
}

void CQueueFrame::OnDeactivate()
{
    m_tools->SetActive(false);
    if (m_view)
        m_view->SetModeActive(false);
}

void CQueueFrame::OnEvent(EventSource*, Event* event)
{
    // Events arrive through the Advise call in the constructor. Those of other types fail the cast
    // and are ignored.
    if (m_view && dynamic_cast<OptionsChange*>(event))
        m_view->OnOptionsChange();
}
