// Mode frames: activation and the empty frame of a mode without views.
#include "app/childframe.h"

#include "app/jobopening.h"
#include "app/mainframe.h"
#include "app/windowutils.h"
#include "core/errorreport.h"
#include "document/thedocument.h"
#include "platform/ui/stringtable.h"
#include "views/controls/alphatoolbar.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QTimer>

namespace {
// Gives the mode frames their shared activation state, tool bar handling and factory table. Button
// presses and button states go to the main window when the frame sits inside one, and to the
// frame's own hooks otherwise. SetUpModeToolBar loads and connects the buttons, then starts the
// timer that keeps their states current.
ModeFrameFactory g_factories[10];
const StringTableRegistration kChildframeStrings{{529, "Control Bar"}};
} // namespace

CChildFrame::CChildFrame(const DocumentPtr& document, QWidget* parent)
    : QWidget(parent)
    , CTheDocumentUser(document)
    , m_toolBar(new CAlphaToolBar(this))
{
    m_toolBar->setObjectName(QStringLiteral("CChildFrame tool bar"));
    m_toolBar->hide();
    hide();
}

CChildFrame::~CChildFrame() = default;

bool CChildFrame::OnCmdMsg(UINT) { return false; }

bool CChildFrame::OnUpdateCommand(UINT, QAction*) { return false; }

// The top-level window is looked up on each call, so the answer follows a change of parent; it is
// null when that window is of another class.
CMainFrame_Item* CChildFrame::MainFrame() const { return qobject_cast<CMainFrame_Item*>(window()); }

void CChildFrame::RunModeCommand(UINT id)
{
    if (CMainFrame_Item* main = MainFrame())
        main->OnCommand(id);
    else
        RunCommand([this, id] { OnCmdMsg(id); });
}

bool CChildFrame::SetUpModeToolBar(UINT resource, const QString& title, QBoxLayout* layout)
{
    m_toolBar->setWindowTitle(title);
    // A failed load returns before the bar is shown, placed in the layout or given a timer.
    if (!m_toolBar->LoadToolBar(resource, CAlphaToolBar::AlphaMode::On))
        return false;
    for (QAction* action : m_toolBar->actions()) {
        const UINT id = action->data().toUInt();
        // The id is captured by value because the connection outlives this loop; an action without
        // one reads as 0 and stays unconnected.
        if (id)
            connect(action, &QAction::triggered, this, [this, id] { RunModeCommand(id); });
    }
    m_toolBar->show();
    layout->addWidget(m_toolBar);
    // One timer serves the frame for life; a later call finds it and does not start a second.
    if (!m_updateTimer) {
        m_updateTimer = new QTimer(this);
        connect(m_updateTimer, &QTimer::timeout, this, [this] { UpdateToolBar(); });
        m_updateTimer->start(300);
    }
    return true;
}

void CChildFrame::UpdateToolBar()
{
    // The timer keeps ticking behind a hidden frame, and this test makes those ticks cost nothing.
    if (!isVisible())
        return;
    UpdateBarActions(m_toolBar);
}

void CChildFrame::UpdateBarActions(CAlphaToolBar* bar)
{
    CMainFrame_Item* main = MainFrame();
    for (QAction* action : bar->actions()) {
        const UINT id = action->data().toUInt();
        if (!id)
            continue;
        if (main)
            main->UpdateCommand(action);
        else if (!OnUpdateCommand(id, action))
            action->setEnabled(false);
    }
}

void CChildFrame::ShowJobInTitle()
{
    // Through the main frame, which remembers the caption it shows: a caption set past it would
    // lose the modified mark until the job's state next changed.
    if (CMainFrame_Item* main = MainFrame())
        main->RefreshCaption();
    else
        SetFrameTitle(window(), JobCaptionText(GetDocument()));
}

void CChildFrame::Activate()
{
    show();
    if (!m_active) {
        // Set before the hook, so OnActivate already sees an active frame and a nested Activate
        // does not run the hook again.
        m_active = true;
        OnActivate();
    }
}

void CChildFrame::Deactivate()
{
    if (!m_active)
        return;
    hide();
    // Cleared before the hook for the same reason: a nested Deactivate inside OnDeactivate returns
    // at once.
    m_active = false;
    OnDeactivate();
}

CEmptyModeFrame::CEmptyModeFrame(int mode, UINT menuId, const QString& name, const QString& caption,
                                 const DocumentPtr& document, QWidget* parent)
    : CChildFrame(document, parent)
    , m_mode(mode)
    , m_menuId(menuId)
{
    setObjectName(name);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(caption, this);
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    layout->addWidget(label);
}

ModeFrameFactory SetModeFrameFactory(int mode, ModeFrameFactory factory)
{
    // Modes index the table directly, so slot 0 is unused; 0 or 10 stores nothing and returns an
    // empty factory.
    if (mode < 1 || mode > 9)
        return ModeFrameFactory();
    ModeFrameFactory previous = std::move(g_factories[mode]);
    g_factories[mode] = std::move(factory);
    return previous;
}

ModeFrameFactory GetModeFrameFactory(int mode) { return mode >= 1 && mode <= 9 ? g_factories[mode] : ModeFrameFactory(); }
