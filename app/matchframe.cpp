// The Find and Match mode frame.
#include "app/matchframe.h"

#include "app/commandids.h"
#include "app/commandpictures.h"
#include "app/windowutils.h"
#include "app/mainframe.h"
#include "core/errorreport.h"
#include "document/thedocument.h"
#include "platform/ui/stringtable.h"
#include "views/controls/alphatoolbar.h"
#include "views/match/findandmatchdlg.h"
#include "views/match/matchcommandids.h"
#include "views/match/matchview.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

void RegisterModeToolBar()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ToolBarResource resource;
    resource.items = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, MatchCmd::LockMatch, MatchCmd::RemoveMatched};
    resource.bitmap = ModeButtonsBitmap(resource.items, {"N", "O", "S", "L", "R"});
    RegisterToolBarResource(CMatchFrame::IDR_TOOLBAR, resource);
}

} // namespace

CMatchFrame::CMatchFrame(const DocumentPtr& document, QWidget* parent) : CChildFrame(document, parent)
{
    setObjectName(QStringLiteral("CMatchFrame"));
    setWindowTitle(QStringLiteral("Match"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    RegisterModeToolBar();
    SetUpModeToolBar(IDR_TOOLBAR, LoadString(529), layout);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // The view goes first so that it answers the bar's first questions about the current row.
    m_view = new CMatchView(document, this);
    m_view->Create();
    m_bar = new CFindAndMatchDlg(document, this);
    m_bar->Create();
    m_bar->setFixedWidth(qMax(m_bar->sizeHint().width(), 180));
    body->addWidget(m_bar);
    body->addWidget(m_view, 1);
    layout->addLayout(body, 1);
}

CMatchFrame::~CMatchFrame() = default;

bool CMatchFrame::OnCmdMsg(UINT id) { return (m_bar && m_bar->OnCommand(id)) || (m_view && m_view->OnCommand(id)); }

bool CMatchFrame::OnUpdateCommand(UINT id, QAction* action)
{
    return (m_bar && m_bar->OnUpdateCommand(id, action)) || (m_view && m_view->OnUpdateCommand(id, action));
}

void CMatchFrame::UpdateToolBar()
{
    if (!m_view || !isVisible())
        return;
    CChildFrame::UpdateToolBar();
    for (QAction* action : m_view->GridToolBar()->actions())
        if (const UINT id = action->data().toUInt())
            m_view->OnUpdateCommand(id, action);
    // Next and Previous follow the found images.
    QAction probe;
    m_bar->OnUpdateCommand(MatchCmd::FindNext, &probe);
    m_bar->OnUpdateCommand(MatchCmd::FindPrevious, &probe);
}

void CMatchFrame::OnActivate()
{
    ShowJobInTitle();
    if (m_bar && !m_bar->IsActive())
        m_bar->SetActive(true);
    if (m_view) {
        m_view->List()->setFocus();
        if (!m_view->IsActive())
            m_view->SetActive(true);
    }
}

void CMatchFrame::OnDeactivate()
{
    if (m_bar && m_bar->IsActive())
        m_bar->SetActive(false);
    if (m_view && m_view->IsActive())
        m_view->SetActive(false);
}

void CMatchFrame::OnReselect()
{
    if (m_view)
        m_view->List()->setFocus();
}
