// The Find and Match mode frame.
#include "app/matchframe.h"

#include "app/commandids.h"
#include "app/windowutils.h"
#include "app/mainframe.h"
#include "core/errorreport.h"
#include "document/thedocument.h"
#include "views/controls/alphatoolbar.h"
#include "views/match/findandmatchdlg.h"
#include "views/match/matchcommandids.h"
#include "views/match/matchview.h"

#include <QAction>
#include <QHBoxLayout>

// Joins a bar of fixed width and a match view that takes the remaining room, both on one document,
// and passes activation, commands and tool bar updates on to them. Commands are routed to the bar
// before the view, so the order of those two calls matters. Activation starts the bar, gives the
// view's list the focus and then starts the view; a pane already in the wanted state is left
// alone.
CMatchFrame::CMatchFrame(const DocumentPtr& document, QWidget* parent)
    : CModeFrame(document, IDR_MODE_MENU, QStringLiteral("CMatchFrame"), QStringLiteral("Match"), parent)
{
    SetUpModeButtons(IDR_TOOLBAR, {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, MatchCmd::LockMatch, MatchCmd::RemoveMatched},
                     {"N", "O", "S", "L", "R"});
    QHBoxLayout* body = AddBody();
    // The view goes first so that it answers the bar's first questions about the current row.
    m_view = new CMatchView(document, this);
    m_view->Create();
    m_bar = new CFindAndMatchDlg(document, this);
    m_bar->Create();
    FixBarWidth(m_bar, 180);
    body->addWidget(m_bar);
    body->addWidget(m_view, 1);
    RouteCommandsTo(m_bar);
    RouteCommandsTo(m_view);
    SetReselectFocus(m_view->List());
}

CMatchFrame::~CMatchFrame() = default;

void CMatchFrame::UpdateToolBar()
{
    // The view pointer is set before the bar's, so a call during construction could meet a null
    // bar below. The frame is still hidden then, and the visibility test ends the call.
    if (!m_view || !isVisible())
        return;
    CChildFrame::UpdateToolBar();
    UpdateViewButtons(m_view->GridToolBar(), m_view);
    FollowFoundImages([this](UINT id, QAction* action) { return m_bar->OnUpdateCommand(id, action); });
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
