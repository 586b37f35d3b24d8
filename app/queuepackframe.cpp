// The point-and-click mode frame: its tool bar and control bar, the pack object selection with the
// preview of the picked object on the left, and the queue making with the picked object's queue
// entries on the right, in splitters whose sizes are kept in the profile.
#include "app/queuepackframe.h"
#include "app/commandids.h"
#include "app/mainctldlg.h"
#include "app/mysplitterwnd.h"
#include "app/queueframe.h"
#include "app/windowutils.h"
#include "document/thedocument.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/alphatoolbar.h"
#include "views/match/findandaddpackdlg.h"
#include "views/packs/packobjectselectview.h"
#include "views/packs/packobjectview.h"
#include "views/queues/queuecommandids.h"
#include "views/queues/queuemakeview.h"
#include "views/queues/queueviewobject.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace {

const QString kOuterLayout = QStringLiteral("Form Pack Frame\\Split 1\\");
const QString kLeftLayout = QStringLiteral("Form Pack Frame\\Split 2-1\\");
const QString kRightLayout = QStringLiteral("Form Pack Frame\\Split 2-2\\");
// The first pane id of a splitter.
constexpr int kFirstPaneId = 59648;

} // namespace

CQueuePackFrame::CQueuePackFrame(const DocumentPtr& document, QWidget* parent)
    : CModeFrame(document, IDR_MODE_MENU, QStringLiteral("CQueuePackFrame"), QStringLiteral("Point 'n Click"), parent)
{
    SetUpModeButtons(IDR_TOOLBAR,
                     {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, QueueCmd::EditDelete, 0, ID_QUEUE_IMPORT,
                      ID_QUEUE_BUILD_FROM_ORDER, 0, ID_FILE_PRINT},
                     {"N", "O", "S", "D", "I", "B", "P"});
    m_bar = new CMainCtlDlg(document);
    m_bar->Create(this, CMainCtlDlg::IDD, 0, CMainCtlDlg::ID_MAIN_CTL_BAR);
    FrameLayout()->addWidget(m_bar);

    // The "Find & Pack" bar docked at the left of the panes.
    QHBoxLayout* body = AddBody();
    m_findBar = new CFindAndAddPackDlg(document, this);
    m_findBar->Create();
    // Taller than a 768-line screen leaves: it scrolls rather than making the window grow.
    auto* findScroll = new QScrollArea(this);
    findScroll->setObjectName(QStringLiteral("findAndPackScroll"));
    findScroll->setFrameShape(QFrame::NoFrame);
    findScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    findScroll->setWidget(m_findBar);
    findScroll->setWidgetResizable(true);
    findScroll->setFixedWidth(m_findBar->minimumWidth() + findScroll->verticalScrollBar()->sizeHint().width());
    m_findScroll = findScroll;
    body->addWidget(findScroll);
    m_outer = new CMySplitterWnd(1, 2, kFirstPaneId, this);
    m_left = new CMySplitterWnd(2, 1, kFirstPaneId, m_outer);
    m_selectView = new CPackObjectSelectView(document);
    m_selectView->Create();
    m_objectView = new CPackObjectView(document);
    m_objectView->Create();
    m_left->SetPane(0, 0, m_selectView);
    m_left->SetPane(1, 0, m_objectView);
    m_outer->SetPane(0, 0, m_left);
    m_right = new CMySplitterWnd(2, 1, kFirstPaneId, m_outer);
    m_makeView = new CQueueMakeView(document);
    m_makeView->Create();
    m_queueView = new CQueueViewObject(document);
    m_queueView->Create();
    m_right->SetPane(0, 0, m_makeView);
    m_right->SetPane(1, 0, m_queueView);
    m_outer->SetPane(0, 1, m_right);
    body->addWidget(m_outer, 1);
    m_outerDefault = !m_outer->LoadLayout(kOuterLayout);
    m_leftDefault = !m_left->LoadLayout(kLeftLayout);
    m_rightDefault = !m_right->LoadLayout(kRightLayout);
    m_outer->RecalcLayout();
    m_left->RecalcLayout();
    m_right->RecalcLayout();
    // A frame made while a job is open shows it at once.
    if (document && document->IsOpen())
        m_queueView->OnDocumentOpened();
}

CQueuePackFrame::~CQueuePackFrame()
{
    m_outer->SaveLayout(kOuterLayout);
    m_left->SaveLayout(kLeftLayout);
    m_right->SaveLayout(kRightLayout);
}

void CQueuePackFrame::resizeEvent(QResizeEvent* event)
{
    CModeFrame::resizeEvent(event);
    ApplyDefaultSizes();
}

void CQueuePackFrame::ApplyDefaultSizes()
{
    // Sizes given to a splitter before it has any collapse its panes: wait for a real size.
    if ((!m_outerDefault && !m_leftDefault && !m_rightDefault) || width() <= 0 || height() <= 0)
        return;
    const DialogBaseUnits base = GetDialogBaseUnits();
    const QSize form = CQueueMakeView::GetFormSize();
    if (m_outerDefault) {
        // The make view's form width on the right, the rest on the left but never less than the
        // selection's form. A splitter collapses a pane given no size: the right side gets what
        // the left leaves.
        // The client area is what the bars leave: the outer splitter's width once laid out.
        // The bar between the columns is not theirs: sizes that fill it too are scaled down, and
        // a selection cut by a few pixels shows only its hint.
        const bool placed = m_outer->testAttribute(Qt::WA_Resized) && m_outer->width() > 1;
        const int client = (placed ? m_outer->width() : std::max(0, width() - m_findScroll->minimumWidth())) -
                           m_outer->GetSplitterBarSize();
        const int left = std::max(int(client - 1.1 * form.width()), m_selectView->TemplateSize().width());
        m_outer->SetColumnInfo(0, left, int(base.width * 30 * 0.25));
        m_outer->SetColumnInfo(1, std::max(0, client - left), int(base.width * 30 * 0.25));
        m_outer->RecalcLayout();
        m_outerDefault = false;
    }
    // The rows share what the bars above leave, less the bar between them.
    const auto rowsHeight = [this](CMySplitterWnd* splitter) {
        const bool placed = splitter->testAttribute(Qt::WA_Resized) && splitter->height() > 1;
        return (placed ? splitter->height() : height()) - splitter->GetSplitterBarSize();
    };
    if (m_leftDefault) {
        // Half each, but the selection above never less than the height it shows its pages from
        // while the preview below keeps its minimum.
        const int rows = rowsHeight(m_left);
        const int minimum = int(base.height * 20 * 0.125);
        const int shows = (m_selectView->TemplateSize().height() * 3 + 3) / 4;
        const int top = std::max(int(rows * 0.5), std::min(shows, rows - minimum));
        m_left->SetRowInfo(0, top, minimum);
        m_left->SetRowInfo(1, std::max(0, rows - top), minimum);
        m_left->RecalcLayout();
        m_leftDefault = false;
    }
    if (m_rightDefault) {
        const int rows = rowsHeight(m_right);
        const int top = std::min(rows, std::max(form.height(), 0));
        m_right->SetRowInfo(0, top, int(base.height * 20 * 0.125));
        m_right->SetRowInfo(1, std::max(0, rows - top), int(base.height * 20 * 0.125));
        m_right->RecalcLayout();
        m_rightDefault = false;
    }
}

void CQueuePackFrame::OnActivate()
{
    ShowJobInTitle();
    m_findBar->SetActive(true);
    m_selectView->SetActive(true);
    m_makeView->SetModeActive(true);
    m_queueView->SetModeActive(true);
}

void CQueuePackFrame::OnDeactivate()
{
    m_findBar->SetActive(false);
    m_selectView->SetActive(false);
    m_makeView->SetModeActive(false);
    m_queueView->SetModeActive(false);
}

bool CQueuePackFrame::OnCmdMsg(UINT id)
{
    if (id == QueueCmd::Sort && IsActive()) {
        EditQueueSort(GetDocument(), this);
        return true;
    }
    // The selection first, then the queue making and the picked object's queue entries.
    return m_findBar->OnCommand(id) || m_selectView->OnCmdMsg(id) || m_makeView->OnCommand(id) ||
           (IsActive() && m_queueView->OnCommand(id));
}

bool CQueuePackFrame::OnUpdateCommand(UINT id, QAction* action)
{
    if (id == QueueCmd::Sort && IsActive()) {
        action->setEnabled(GetDocument() && GetDocument()->IsOpen());
        return true;
    }
    return m_findBar->OnUpdateCommand(id, action) || m_selectView->OnUpdateCommand(id, action) ||
           m_makeView->OnUpdateCommand(id, action) ||
           (IsActive() && m_queueView->OnUpdateCommand(id, action));
}
