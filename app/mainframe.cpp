// The main frame: modes, menus, command routing, queue keys, busy state and closing.
#include "app/mainframe.h"

#include "app/appevents.h"
#include "app/childframe.h"
#include "app/commandids.h"
#include "app/queuepackframe.h"
#include "app/detailsframe.h"
#include "app/designframe.h"
#include "app/loadnotices.h"
#include "app/corvelapp.h"
#include "app/menuresources.h"
#include "app/myrecentfilelist.h"
#include "app/options.h"
#include "app/quickstartwindow.h"
#include "app/splashwnd.h"
#include "core/errorreport.h"
#include "core/programlayout.h"
#include "core/windowstate.h"
#include "document/thedocument.h"
#include "platform/system/messageinserts.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "sql/connection.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextEdit>
#include <QUrl>

namespace {

// The commands running now (a command's dialog runs the event loop inside it).
int g_commandsRunning = 0;

const StringTableRegistration kMainframeStrings{
    {1792, "Cannot find the user manual file. Please download it from our web site and copy it to:\n\n%1!s!"},
};

struct ModeEntry {
    UINT command;
    UINT menu;
    const char* frameClass;
    // What the user calls the mode (its Mode menu text).
    const char* caption;
};

const ModeEntry kModes[9] = {
    {ID_MODE_DETAILS, 510, "CDetailsFrame", "Details"},
    {ID_MODE_ORDERS, 821, "COrdersFrame", "Orders"},
    {ID_MODE_IMAGES, 511, "CIndividualImagesFrame", "Images"},
    {ID_MODE_POSES, 720, "CPosesFrame", "Poses"},
    {ID_MODE_MATCH, 537, "CMatchFrame", "Match"},
    {ID_MODE_POINTNCLICK, 538, "CQueuePackFrame", "Point 'n Click"},
    {ID_MODE_SHEETS, 682, "CSheetFormFrame", "Item sheets"},
    {ID_MODE_DESIGNER, 512, "CDesignFrame", "Template designer"},
    {ID_MODE_QUEUE, 541, "CQueueFrame", "Queue"},
};

// Window messages and clipboard formats registered once for the whole program.
UINT RegisteredNumber(const char* name) { return RegisterClipboardFormat(QString::fromLatin1(name)); }

void RegisterProgramFormats()
{
    static const bool done = [] {
        for (const char* name : {"jq_plenth_ImageIDs", "jq_plenth_ItemIDs", "jq_plenth_FamilyIDs", "jq_plenth_FolderIDs"})
            RegisterClipboardFormat(QString::fromLatin1(name));
        return true;
    }();
    (void)done;
}

// Controls that take typed characters themselves.
bool WantsCharacters(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
        || (qobject_cast<const QComboBox*>(widget) && static_cast<const QComboBox*>(widget)->isEditable())
        || widget->property("wantsCharacters").toBool();
}

// A popup shows only once it has items (a mode whose commands are not part of the program yet has
// none); each level is looked at when it is built and when its parent opens.
void ShowPopupsWithItems(const QList<QAction*>& actions)
{
    for (QAction* action : actions) {
        if (QMenu* popup = action->menu())
            action->setVisible(!popup->actions().isEmpty());
    }
}

// Reports the exception being handled as a command handler would; only inside a catch block.
void ReportCaught()
{
    RunCommand([] { throw; });
}

} // namespace

bool DocumentIsBusy(const DocumentPtr& document)
{
    return document && document->HasBackEnd() && document->IsBusy();
}

bool DocumentIsOpen(const DocumentPtr& document)
{
    return document && document->IsOpen();
}

int ModeOfCommand(UINT id)
{
    for (int i = 0; i < 9; ++i) {
        if (kModes[i].command == id)
            return i + 1;
    }
    return 0;
}

UINT CommandOfMode(int mode) { return mode >= 1 && mode <= 9 ? kModes[mode - 1].command : 0; }

UINT MenuOfMode(int mode) { return mode >= 1 && mode <= 9 ? kModes[mode - 1].menu : 0; }

CMainFrame_base::CMainFrame_base(const DocumentPtr& document)
    : CTheDocumentUser(document)
{
    theApp.Events().Advise(this);
}

CMainFrame_base::~CMainFrame_base() = default;

void CMainFrame_base::OnEvent(EventSource*, Event* event)
{
    auto* exiting = dynamic_cast<ExitingEvent*>(event);
    const DocumentPtr document = GetDocument();
    // Without an open job there is nothing to lose.
    if (!exiting || !DocumentIsOpen(document))
        return;
    try {
        if (!document->SaveModified())
            exiting->veto = true;
    } catch (...) {
        // A save that failed keeps the program, and the unsaved job, open.
        ReportCaught();
        exiting->veto = true;
    }
}

CMainFrame_Base::CMainFrame_Base(const DocumentPtr& document)
    : CMainFrame_base(document)
{
}

void CMainFrame_Base::GetBaseTitle(QString& title) const { title = LoadString(101); }

UINT CMainFrame_Item::DedevidBitmapMessage() { return RegisteredNumber("DedevidBitmap"); }

UINT CMainFrame_Item::DedevidBitmapNoMessage() { return RegisteredNumber("DedevidBitmapNo"); }

CMainFrame_Item::CMainFrame_Item(const DocumentPtr& document)
    : CMainFrame_Base(document)
{
    DedevidBitmapMessage();
    DedevidBitmapNoMessage();
    RegisterProgramFormats();

    const QString program = QCoreApplication::applicationFilePath();
    const QFileInfo info(program);
    m_programFolder = info.absolutePath() + QLatin1Char('/');
    const QString base = info.completeBaseName();
    // An installed program keeps its quick start and manual in its documentation folder; a build
    // folder's beside the program.
    m_helpFolder = GetProgramLayout(info.absolutePath()).docs + QLatin1Char('/');
    m_quickStartPath = m_helpFolder + base + QStringLiteral("QuickStart.hlp");
    m_quickStartPresent = QFileInfo::exists(m_quickStartPath);
    m_manualPath = m_helpFolder + QStringLiteral("Manual") + base + QStringLiteral(".pdf");

    auto* client = new QWidget(this);
    // A mode's panes fit the window they are given: entering a mode never resizes the window.
    client->setMinimumSize(1, 1);
    auto* grid = new QGridLayout(client);
    grid->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(client);
    for (int mode = 1; mode <= 9; ++mode) {
        CChildFrame* frame = nullptr;
        if (ModeFrameFactory factory = GetModeFrameFactory(mode))
            frame = factory(document, client);
        else if (mode == 6)
            frame = new CQueuePackFrame(document, client);
        else if (mode == 1)
            frame = new CDetailsFrame(document, client);
        else if (mode == 8) {
            // The main frame's designer edits designs of any kind.
            auto* designer = new CDesignFrame(document, -1, client);
            if (designer->OnCreate() == -1)
                delete designer;
            else
                frame = designer;
        }
        if (!frame)
            frame = new CEmptyModeFrame(mode, kModes[mode - 1].menu, QString::fromLatin1(kModes[mode - 1].frameClass),
                                        QString::fromUtf8(kModes[mode - 1].caption), document, client);
        frame->setParent(client);
        frame->hide();
        grid->addWidget(frame, 0, 0);
        m_frames[mode - 1] = frame;
    }

    for (int mode = 1; mode <= 9; ++mode)
        AddCommand(CommandOfMode(mode), [this, mode] { SetMode(mode); });
    AddCommand(ID_APP_ABOUT, [this] {
        ShowSplash(this);
        WaitForSplash();
    });
    AddCommand(ID_APP_EXIT, [this] { close(); });
    AddCommand(ID_HELP_MANUAL, [this] { ShowManual(); });
    if (m_quickStartPresent)
        AddCommand(ID_HELP_QUICK_START, [this] { ShowQuickStart(this, m_quickStartPath); });
    AddFileCommands();
    AddJobImportCommands();
    AddSetupCommands();
    AddImageCommands();
    AddOnlineCommands();
    AddQueueCommands();
    AddReportCommands();
    qApp->installEventFilter(this);
}

CMainFrame_Item::~CMainFrame_Item()
{
    if (qApp)
        qApp->removeEventFilter(this);
    StoreWindowState();
}

void CMainFrame_Item::AddCommand(UINT id, std::function<void()> handler) { m_commands[id] = std::move(handler); }

bool CMainFrame_Item::Create()
{
    setWindowTitle(LoadString(101));
    // What a load kept though it read past a limit is said in the window, not only in the log.
    ShowLoadNoticesToTheUser();
    // That the session moved to another server waits for the menu and the command that met it.
    sql::HoldNoticesWhile([] { return g_commandsRunning > 0 || QApplication::activePopupWidget(); });
    WindowPlacement placement;
    if (GetSavedWindowPlacement(&placement) && placement.normalPosition.isValid())
        setGeometry(placement.normalPosition);
    else
        resize(1024, 768);
    statusBar()->showMessage(QString());
    if (!SetMode(GetLastWindowMode()))
        SetMode(3);
    return true;
}

CChildFrame* CMainFrame_Item::GetModeFrame(int mode) const
{
    return mode >= 1 && mode <= 9 ? m_frames[mode - 1] : nullptr;
}

bool CMainFrame_Item::SetMode(int mode)
{
    if (mode < 1 || mode > 9)
        return false;
    CChildFrame* frame = m_frames[mode - 1];
    if (mode == m_mode) {
        frame->OnReselect();
        return true;
    }
    m_mode = mode;
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    if (m_current)
        m_current->Deactivate();
    BuildMenuBar(frame, mode);
    m_current = frame;
    frame->Activate();
    if (!QApplication::focusWidget())
        frame->setFocus();
    return true;
}

void CMainFrame_Item::BuildMenuBar(CChildFrame* frame, int mode)
{
    auto* bar = new QMenuBar(this);
    QMenu* container = LoadMenuResource(frame->GetModeMenuId());
    if (!container)
        container = LoadMenuResource(kModes[mode - 1].menu);
    // The job types in force since the start: a change in the options takes effect at the next
    // start, and the open job's back end follows the same value until then.
    AdjustFileMenu(container, DocumentJobTypesOption());
    for (QAction* popup : container->actions()) {
        if (popup->menu()) {
            popup->menu()->setParent(bar, popup->menu()->windowFlags());
            bar->addMenu(popup->menu());
        }
    }
    delete container;
    if (mode == 3)
        AppendMenuFromResource(bar, IDR_CHROMA_KEY_MENU);
    AppendMenuFromResource(bar, IDR_MODE_MENU);
    AppendMenuFromResource(bar, IDR_HELP_MENU);
    if (!m_quickStartPresent) {
        QMenu* help = bar->actions().last()->menu();
        if (QAction* quick = FindMenuCommand(help, ID_HELP_QUICK_START)) {
            help->removeAction(quick);
            delete quick;
            if (IsMenuSeparator(help, 0))
                help->removeAction(help->actions().first());
        }
    }
    const std::function<void(QMenu*)> wire = [&](QMenu* menu) {
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateCommands(menu); });
        for (QAction* action : menu->actions()) {
            if (action->menu()) {
                wire(action->menu());
            } else if (const UINT id = CommandId(action)) {
                // Shortcuts work in every mode, also while the menu is closed.
                action->setShortcutContext(Qt::WindowShortcut);
                addAction(action);
                connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
            }
        }
    };
    for (QAction* popup : bar->actions()) {
        if (popup->menu())
            wire(popup->menu());
    }
    ShowPopupsWithItems(bar->actions());
    // The previous bar is deleted only at the next turn of the event loop: until then its
    // commands would answer their keys too, and a key two actions claim triggers neither.
    if (QMenuBar* previous = qobject_cast<QMenuBar*>(menuWidget())) {
        const std::function<void(QMenu*)> unwire = [&](QMenu* menu) {
            for (QAction* action : menu->actions()) {
                if (action->menu())
                    unwire(action->menu());
                else
                    removeAction(action);
            }
        };
        for (QAction* popup : previous->actions()) {
            if (popup->menu())
                unwire(popup->menu());
        }
    }
    // Replacing the bar deletes the previous one with its actions.
    setMenuBar(bar);
    for (QAction* popup : bar->actions()) {
        if (popup->menu())
            UpdateCommands(popup->menu());
    }
}

void CMainFrame_Item::UpdateCommands(QMenu* menu)
{
    UpdateRecentFiles(menu);
    ShowPopupsWithItems(menu->actions());
    for (QAction* action : menu->actions()) {
        if (action->menu())
            UpdateCommands(action->menu());
        else
            UpdateCommand(action);
    }
}

void CMainFrame_Item::UpdateCommand(QAction* action)
{
    const UINT id = CommandId(action);
    if (!id)
        return;
    if (const int mode = ModeOfCommand(id)) {
        action->setCheckable(true);
        action->setChecked(mode == m_mode);
    }
    if (UpdateFileCommand(id, action) || UpdateSetupCommand(id, action) || UpdateImageCommand(id, action)
        || UpdateOnlineCommand(id, action) || UpdateQueueCommand(id, action)
        || UpdateReportCommand(id, action))
        return;
    if (m_commands.count(id)) {
        action->setEnabled(id == ID_APP_EXIT ? !DocumentIsBusy(GetDocument()) : true);
        return;
    }
    bool handled = m_current && m_current->OnUpdateCommand(id, action);
    for (int i = 0; i < 9 && !handled; ++i) {
        if (m_frames[i] != m_current)
            handled = m_frames[i]->OnUpdateCommand(id, action);
    }
    if (!handled)
        action->setEnabled(false);
}

void CMainFrame_Item::UpdateShortcutCommands(const QKeyEvent* key)
{
    if (key->key() == Qt::Key_unknown || (key->key() >= Qt::Key_Shift && key->key() <= Qt::Key_Alt))
        return;
    const QKeySequence pressed(int(key->modifiers() & ~Qt::KeypadModifier) | key->key());
    // A key of the keypad matches the shortcuts that name the keypad as well.
    const QKeySequence onKeypad(int(key->modifiers()) | key->key());
    for (QAction* action : actions()) {
        if (action->menu())
            continue;
        for (const QKeySequence& shortcut : action->shortcuts()) {
            if (shortcut == pressed || shortcut == onKeypad) {
                UpdateCommand(action);
                break;
            }
        }
    }
}

bool CMainFrame_Item::OnCmdMsg(UINT id)
{
    const auto own = m_commands.find(id);
    if (own != m_commands.end()) {
        own->second();
        return true;
    }
    if (m_current && m_current->OnCmdMsg(id))
        return true;
    for (CChildFrame* frame : m_frames) {
        if (frame != m_current && frame->OnCmdMsg(id))
            return true;
    }
    return false;
}

void CMainFrame_Item::OnCommand(UINT id)
{
    struct Running {
        Running() { ++g_commandsRunning; }
        ~Running() { --g_commandsRunning; }
    } running;
    CorvelAfxWndProc([this, id] { return OnCmdMsg(id); });
}

void CMainFrame_Item::SetBusyState(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (menuBar()) {
        for (QAction* popup : menuBar()->actions())
            popup->setEnabled(!busy);
    }
    for (CChildFrame* frame : m_frames)
        frame->setEnabled(!busy);
}

void CMainFrame_Item::ShowManual()
{
    if (QFileInfo::exists(m_manualPath)) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_manualPath));
        return;
    }
    AfxMessageBox(FormatMessageInserts(LoadString(1792), {m_helpFolder}), MB_OK | MB_ICONWARNING);
}

void CMainFrame_Item::StoreWindowState()
{
    if (m_stateStored || m_mode == 0)
        return;
    m_stateStored = true;
    WindowPlacement placement;
    placement.showCmd = isMaximized() ? 3 : 1;
    placement.normalPosition = normalGeometry().isValid() ? normalGeometry() : geometry();
    SetSavedWindowPlacement(placement);
    SetLastWindowMode(m_mode);
}

void CMainFrame_Item::closeEvent(QCloseEvent* event)
{
    const DocumentPtr& document = GetDocument();
    if (DocumentIsBusy(document) || !theApp.ConfirmExit()) {
        event->ignore();
        return;
    }
    // The window closes whatever closing the job answers.
    if (DocumentIsOpen(document)) {
        try {
            document->CloseDocument();
        } catch (...) {
            ReportCaught();
        }
    }
    StoreWindowState();
    event->accept();
}

bool CMainFrame_Item::eventFilter(QObject* watched, QEvent* event)
{
    // A disabled action ignores its key, and the states are only made when a menu opens: the
    // commands on the pressed key catch up with the selection before the key is matched.
    if (event->type() == QEvent::ShortcutOverride && !m_busy) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget == QApplication::focusWidget() && widget->window() == this)
            UpdateShortcutCommands(static_cast<QKeyEvent*>(event));
        return false;
    }
    // While the splash is up, every key is the one that closes it.
    if (event->type() != QEvent::KeyPress || CurrentSplash())
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (text.size() != 1 || !text.at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    if (WantsCharacters(widget))
        return false;
    if (GetDocument())
        GetDocument()->FireQueueKeyEvent(text.at(0).unicode(), key->modifiers() & Qt::ShiftModifier, 1);
    return true;
}
