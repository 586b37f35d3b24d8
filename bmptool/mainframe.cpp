// The viewer's frame: menu commands, placement and the always-on-top setting.
#include "bmptool/mainframe.h"

#include "bmptool/aboutdlg.h"
#include "bmptool/bitmapview.h"
#include "bmptool/colormanagementdlg.h"
#include "bmptool/setupdlg.h"
#include "bmptool/viewersettings.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

namespace diffel {

namespace {
constexpr UINT kShowMaximized = 3;
constexpr UINT kShowNormal = 1;

// As the system's placement does: a window that would lie wholly off every screen (one that was
// unplugged since) comes back onto the primary screen's work area.
QRect OnAScreen(const QRect& where)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(where))
            return where;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return where;
    const QRect work = primary->availableGeometry();
    return QRect(work.topLeft(), where.size().boundedTo(work.size()));
}

Qt::WindowFlags FrameFlags(bool topmost)
{
    // A title, a system menu and a close button; no minimise or maximise box.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint;
    if (topmost)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}
} // namespace

CMainFrame::CMainFrame() : m_view(new CBitmapView)
{
    setWindowFlags(FrameFlags(Settings().alwaysOnTop));
    setWindowTitle(QStringLiteral("Diffel"));
    setWindowIcon(ProgramIcon());
    BuildMenu();
}

CMainFrame::~CMainFrame()
{
    OnDestroy();
    // A frame that was never created still holds the view it made: no window owns it yet.
    if (!m_view->parent())
        delete m_view;
}

void CMainFrame::BuildMenu()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    auto add = [this](QMenu* menu, const QString& text, unsigned id) {
        QAction* action = menu->addAction(text);
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { OnCmdMsg(id); });
        return action;
    };
    QAction* load = add(file, QStringLiteral("&Load...\tEnter"), ID_FILE_LOAD);
    // The accelerator: Enter without modifiers, anywhere in the window.
    load->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    load->setShortcutContext(Qt::WindowShortcut);
    add(file, QStringLiteral("&Setup..."), ID_FILE_SETUP);
    add(file, QStringLiteral("&Color Management..."), ID_FILE_COLOR_MANAGEMENT);
    file->addSeparator();
    add(file, QStringLiteral("E&xit"), ID_APP_EXIT);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    add(help, QStringLiteral("&About Diffel ..."), ID_APP_ABOUT);
}

QAction* CMainFrame::Action(unsigned id) const
{
    for (QAction* menu : menuBar()->actions())
        if (menu->menu())
            for (QAction* action : menu->menu()->actions())
                if (!action->isSeparator() && action->data().toUInt() == id)
                    return action;
    return nullptr;
}

bool CMainFrame::OnCreate()
{
    const WindowPlacement& placement = Settings().placement;
    if (placement.length != 0) {
        setGeometry(OnAScreen(placement.normalPosition));
        if (placement.showCmd == kShowMaximized)
            setWindowState(Qt::WindowMaximized);
    } else {
        resize(800, 600);
    }
    setCentralWidget(m_view);
    m_view->setFocus();
    return m_view != nullptr;
}

bool CMainFrame::OnCmdMsg(unsigned id)
{
    // The view handles its own command before the frame does.
    if (id == ID_FILE_LOAD) {
        m_view->OnFileLoad();
        return true;
    }
    switch (id) {
    case ID_FILE_SETUP: OnFileSetup(); return true;
    case ID_FILE_COLOR_MANAGEMENT: OnFileColorManagement(); return true;
    case ID_APP_EXIT: close(); return true;
    case ID_APP_ABOUT:
        if (m_about)
            m_about();
        return true;
    default: return false;
    }
}

void CMainFrame::OnFileSetup()
{
    CSetupDlg dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    ApplyTopmost();
    m_view->update();
}

void CMainFrame::OnFileColorManagement()
{
    CColorManagementDlg dialog(this);
    if (dialog.DoModal() == IDOK)
        m_view->update();
}

void CMainFrame::ApplyTopmost()
{
    const bool topmost = Settings().alwaysOnTop;
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topmost)
        return;
    const bool visible = isVisible();
    // A changed flag takes effect when the window is shown again, where it was.
    const QRect where = geometry();
    setWindowFlags(FrameFlags(topmost));
    if (visible) {
        setGeometry(where);
        show();
    }
}

void CMainFrame::focusInEvent(QFocusEvent* event)
{
    QMainWindow::focusInEvent(event);
    if (m_view)
        m_view->setFocus();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    OnDestroy();
    QMainWindow::closeEvent(event);
}

void CMainFrame::OnDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    WindowPlacement placement;
    placement.length = 44;
    placement.showCmd = isMaximized() ? kShowMaximized : kShowNormal;
    placement.normalPosition = normalGeometry().isValid() ? normalGeometry() : geometry();
    Settings().placement = placement;
}

} // namespace diffel
