// The point-and-click mode frame: its control bar, and the pack object selection with the
// preview of the picked object, in splitters whose sizes are kept in the profile.
#include "app/queuepackframe.h"
#include "app/mainctldlg.h"
#include "app/mysplitterwnd.h"
#include "platform/widgets/dialogunits.h"
#include "views/packs/packobjectselectview.h"
#include "views/packs/packobjectview.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kOuterLayout = QStringLiteral("Form Pack Frame\\Split 1\\");
const QString kLeftLayout = QStringLiteral("Form Pack Frame\\Split 2-1\\");
// The first pane id of a splitter.
constexpr int kFirstPaneId = 59648;

} // namespace

CQueuePackFrame::CQueuePackFrame(const DocumentPtr& document, QWidget* parent)
    : CChildFrame(document, parent)
{
    setObjectName(QStringLiteral("CQueuePackFrame"));
    setWindowTitle(QStringLiteral("Point 'n Click"));
    auto* layout = new QVBoxLayout(this);
    m_bar = new CMainCtlDlg(document);
    m_bar->Create(this, CMainCtlDlg::IDD, 0, CMainCtlDlg::ID_MAIN_CTL_BAR);
    layout->addWidget(m_bar);

    m_outer = new CMySplitterWnd(1, 2, kFirstPaneId, this);
    m_left = new CMySplitterWnd(2, 1, kFirstPaneId, m_outer);
    m_selectView = new CPackObjectSelectView(document);
    m_selectView->Create();
    m_objectView = new CPackObjectView(document);
    m_objectView->Create();
    m_left->SetPane(0, 0, m_selectView);
    m_left->SetPane(1, 0, m_objectView);
    m_outer->SetPane(0, 0, m_left);
    // The queue making side is not part of the program yet.
    auto* label = new QLabel(windowTitle());
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    m_outer->SetPane(0, 1, label);
    layout->addWidget(m_outer, 1);
    m_outerDefault = !m_outer->LoadLayout(kOuterLayout);
    m_leftDefault = !m_left->LoadLayout(kLeftLayout);
    m_outer->RecalcLayout();
    m_left->RecalcLayout();
}

CQueuePackFrame::~CQueuePackFrame()
{
    m_outer->SaveLayout(kOuterLayout);
    m_left->SaveLayout(kLeftLayout);
}

void CQueuePackFrame::resizeEvent(QResizeEvent* event)
{
    CChildFrame::resizeEvent(event);
    ApplyDefaultSizes();
}

void CQueuePackFrame::ApplyDefaultSizes()
{
    // Sizes given to a splitter before it has any collapse its panes: wait for a real size.
    if ((!m_outerDefault && !m_leftDefault) || width() <= 0 || height() <= 0)
        return;
    const DialogBaseUnits base = GetDialogBaseUnits();
    if (m_outerDefault) {
        // A splitter collapses a pane given no size: the right side gets what the left leaves.
        const int left = std::max(width() / 2, m_selectView->TemplateSize().width());
        m_outer->SetColumnInfo(0, left, int(base.width * 30 * 0.25));
        m_outer->SetColumnInfo(1, std::max(0, width() - left), int(base.width * 30 * 0.25));
        m_outer->RecalcLayout();
        m_outerDefault = false;
    }
    if (m_leftDefault) {
        const int top = int(height() * 0.5);
        m_left->SetRowInfo(0, top, int(base.height * 20 * 0.125));
        m_left->SetRowInfo(1, std::max(0, height() - top), int(base.height * 20 * 0.125));
        m_left->RecalcLayout();
        m_leftDefault = false;
    }
}

void CQueuePackFrame::OnActivate()
{
    ShowJobInTitle();
    m_selectView->SetActive(true);
}

void CQueuePackFrame::OnDeactivate() { m_selectView->SetActive(false); }

bool CQueuePackFrame::OnCmdMsg(UINT id) { return m_selectView->OnCmdMsg(id); }

bool CQueuePackFrame::OnUpdateCommand(UINT id, QAction* action) { return m_selectView->OnUpdateCommand(id, action); }
