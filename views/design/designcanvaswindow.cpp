// The canvas window of a design file.
#include "views/design/designcanvaswindow.h"

#include "core/errorreport.h"
#include "design/designfile.h"
#include "design/designtemplate.h"
#include "platform/com/errorinfo.h"
#include "platform/ui/messagebox.h"
#include "views/design/designersettings.h"
#include "views/design/designimageview.h"
#include "views/design/designoptionsdlg.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

// Hosts one design view and wires menus, shortcuts and a toolbar to it. Window and view share one
// proxy that holds the design, version and orientation; the window changes it and then tells the
// view by an event. Edit and hole commands carry a view command id as action data, which
// UpdateCommands uses to ask the view for their state. Display toggles write straight into the
// shared designer settings and refresh the view. The view's callback into the window is set last
// and cleared first on destruction.
CDesignCanvasWindow::CDesignCanvasWindow(std::shared_ptr<CDesignTemplate> design, int version, int orientation,
                                         QWidget* parent)
    : QMainWindow(parent), m_proxy(std::make_shared<CDesignProxy>()), m_view(new CDesignImageView(this))
{
    setObjectName(QStringLiteral("CDesignCanvasWindow"));
    m_proxy->design = std::move(design);
    m_proxy->version = version;
    m_proxy->orientation = orientation;
    setCentralWidget(m_view);
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    connect(Add(file, QStringLiteral("save"), QStringLiteral("&Save"), QKeySequence::Save), &QAction::triggered, this,
            [this] { RunCommand([this] { Save(); }); });
    file->addSeparator();
    connect(Add(file, QStringLiteral("close"), QStringLiteral("&Close"), QKeySequence::Close), &QAction::triggered, this,
            &QWidget::close);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    AddViewCommand(edit, QStringLiteral("undo"), QStringLiteral("&Undo"), QKeySequence::Undo, CDesignImageView::kUndoCommand);
    AddViewCommand(edit, QStringLiteral("redo"), QStringLiteral("&Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y),
                   CDesignImageView::kRedoCommand);
    edit->addSeparator();
    AddViewCommand(edit, QStringLiteral("delete"), QStringLiteral("&Delete"), QKeySequence::Delete,
                   CDesignImageView::kDeleteCommand);
    QMenu* insert = menuBar()->addMenu(QStringLiteral("&Insert"));
    QAction* hole = AddViewCommand(insert, QStringLiteral("hole"), QStringLiteral("&Hole (for image or item)"),
                                   QKeySequence(), CDesignImageView::kHoleCommand);
    hole->setCheckable(true);
    hole->setStatusTip(QStringLiteral("Add a hole object"));
    hole->setToolTip(QStringLiteral("Add Hole"));
    QToolBar* bar = addToolBar(QStringLiteral("Tools"));
    bar->setObjectName(QStringLiteral("tools"));
    bar->addAction(hole);
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    DesignerSettings& s = GetDesignerSettings();
    // The connected slot outlives this constructor, so it takes the setting's pointer and the
    // refresh function by value. The pointer leads into the settings object itself, which must
    // outlive the window; a toggle therefore changes the value for other canvases too, though just
    // this view is refreshed at once.
    auto toggle = [&](const QString& name, const QString& text, bool* setting, void (*refresh)(CDesignImageView*)) {
        QAction* a = Add(view, name, text, QKeySequence());
        a->setCheckable(true);
        // Set before the connection below, so that showing the stored value does not run a refresh
        // on a view that has no design yet.
        a->setChecked(*setting);
        connect(a, &QAction::toggled, this, [this, setting, refresh](bool on) {
            *setting = on;
            RunCommand([&] { refresh(m_view); });
        });
    };
    toggle(QStringLiteral("rulers"), QStringLiteral("&Rulers"), &s.showRulers, [](CDesignImageView* v) { v->Control().RefreshRulers(); });
    toggle(QStringLiteral("cutmarks"), QStringLiteral("&Cut marks"), &s.showCutMarks, [](CDesignImageView* v) { v->Control().RefreshCutMarks(); });
    toggle(QStringLiteral("grid"), QStringLiteral("&Grid"), &s.showGrid, [](CDesignImageView* v) { v->Control().RefreshGrid(); });
    // Snapping has no refresh of its own; the grid's is used.
    toggle(QStringLiteral("snap"), QStringLiteral("&Snap to grid"), &s.snapToGrid, [](CDesignImageView* v) { v->Control().RefreshGrid(); });
    QMenu* versions = menuBar()->addMenu(QStringLiteral("V&ersion"));
    const struct {
        int version;
        const char* text;
    } kVersions[] = {{0, "&Normal"}, {1, "&Preview"}, {2, "&Customer"}, {3, "Custo&mize"}};
    for (const auto& v : kVersions) {
        // Without a design the menu stays empty. Otherwise it offers the versions the design has,
        // and a split one adds two entries: version 1 gives "version1", "version1h" and
        // "version1v" as action names.
        if (!m_proxy->design || !m_proxy->design->HasVersion(v.version))
            continue;
        const int number = v.version;
        connect(Add(versions, QStringLiteral("version%1").arg(number), QString::fromLatin1(v.text), QKeySequence()),
                &QAction::triggered, this, [this, number] { EditVersion(number, OrientationNormal); });
        if (m_proxy->design->IsVersionSplit(number)) {
            connect(Add(versions, QStringLiteral("version%1h").arg(number), QStringLiteral("  Horizontal"), QKeySequence()),
                    &QAction::triggered, this, [this, number] { EditVersion(number, OrientationHorizontal); });
            connect(Add(versions, QStringLiteral("version%1v").arg(number), QStringLiteral("  Vertical"), QKeySequence()),
                    &QAction::triggered, this, [this, number] { EditVersion(number, OrientationVertical); });
        }
    }
    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    connect(Add(tools, QStringLiteral("options"), QStringLiteral("Designer Opt&ions ..."), QKeySequence()),
            &QAction::triggered, this, [this] {
                if (RunDesignerOptions(this))
                    RefreshOpenCanvasGrids();
            });
    // Opening a menu also refreshes the states, in addition to the view's own callback set below.
    for (QMenu* menu : {file, edit, insert, view, versions, tools})
        connect(menu, &QMenu::aboutToShow, this, &CDesignCanvasWindow::UpdateCommands);
    if (m_proxy->design)
        setWindowTitle(m_proxy->design->GetSource().path.isEmpty() ? QStringLiteral("Design")
                                                                   : m_proxy->design->GetSource().path);
    resize(900, 700);
    // The proxy is filled in and the actions exist by now, so the view can take its design and the
    // callback set next finds commands to update.
    m_view->SetDesignProxy(m_proxy);
    // The actions follow every edit, selection and tool change, not only an opened menu, so
    // that their keys work at once.
    m_view->SetStateChanged([this] { UpdateCommands(); });
    UpdateCommands();
}

CDesignCanvasWindow::~CDesignCanvasWindow()
{
    // The view is a child widget and is deleted by the base class, after this class's members are
    // gone. Its callback holds this window, so it is dropped first, before detaching the proxy
    // could report a change.
    m_view->SetStateChanged(nullptr);
    m_view->SetDesignProxy(nullptr);
}

QAction* CDesignCanvasWindow::AddViewCommand(QMenu* menu, const QString& name, const QString& text,
                                             const QKeySequence& keys, unsigned id)
{
    QAction* action = Add(menu, name, text, keys);
    // The id as data marks the action as a view command; UpdateCommands passes over actions
    // without it.
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] {
        m_view->OnCommand(id);
        // Qt has already flipped a checkable action by the time it is triggered. Asking the view
        // again sets the check mark to the view's real state, for example when the hole tool did
        // not start.
        UpdateCommands();
    });
    return action;
}

QAction* CDesignCanvasWindow::Add(QMenu* menu, const QString& name, const QString& text, const QKeySequence& keys)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    // An empty sequence means a command without a key, such as the version entries.
    if (!keys.isEmpty())
        action->setShortcut(keys);
    return action;
}

QAction* CDesignCanvasWindow::Action(const QString& name) const
{
    // The search goes down through the menus, which own the actions, and gives null for an unknown
    // name.
    return findChild<QAction*>(name);
}

void CDesignCanvasWindow::UpdateCommands()
{
    // The search also returns actions that are not view commands, such as toggles, version entries
    // and the menus' own; having no data, they keep their state.
    for (QAction* a : findChildren<QAction*>()) {
        if (!a->data().isValid())
            continue;
        bool enabled = false, checked = false;
        if (m_view->OnUpdateCommand(a->data().toUInt(), &enabled, &checked)) {
            a->setEnabled(enabled);
            // This raises toggled but not triggered, and view commands listen to triggered, so
            // updating a check mark does not run its command.
            if (a->isCheckable())
                a->setChecked(checked);
        }
    }
    // Save depends on there being a design, not on whether it has changes.
    if (QAction* a = Action(QStringLiteral("save")))
        a->setEnabled(m_proxy->design != nullptr);
}

void CDesignCanvasWindow::EditVersion(int version, int orientation)
{
    // The view holds this same proxy and the event is given no version here, so both fields must
    // be set before it is fired.
    m_proxy->version = version;
    m_proxy->orientation = orientation;
    DesignEditVersionChanged changed;
    m_view->FireDesignEvent(&changed);
    UpdateCommands();
}

bool CDesignCanvasWindow::Save()
{
    // False both when there is no design and when the design reports that it was not saved;
    // closeEvent relies on this to keep the window open.
    return m_proxy->design && m_proxy->design->Save();
}

void CDesignCanvasWindow::closeEvent(QCloseEvent* event)
{
    // An unchanged design closes without a question. Answering No falls through to the close and
    // drops the changes.
    if (m_proxy->design && m_proxy->design->IsDirty()) {
        const int answer = AfxMessageBox(QStringLiteral("Save the changes to the design?"), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) {
            event->ignore();
            return;
        }
        if (answer == IDYES) {
            // Starts as false so that a save that ends early, before its result is assigned,
            // counts as not saved and the window stays.
            bool saved = false;
            RunCommand([&] { saved = Save(); });
            if (!saved) {
                event->ignore();
                return;
            }
        }
    }
    QMainWindow::closeEvent(event);
}

void RefreshOpenCanvasGrids()
{
    // Open canvases are found among the application's widgets, so no list of them has to be kept;
    // views in other windows are reached as well.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* view = dynamic_cast<CDesignImageView*>(widget))
            RunCommand([view] {
                // As after a resize: the new grid, the layout and the items parsed again.
                view->Control().RefreshGrid();
                view->Control().UpdateLayout(true);
                view->Control().ReparseItems();
            });
}

CDesignCanvasWindow* OpenDesignCanvas(QWidget* parent)
{
    std::shared_ptr<CDesignTemplate> design = OpenTemplateWithDialog(parent, true);
    if (!design)
        return nullptr;
    auto* window = new CDesignCanvasWindow(design, 0, OrientationNormal, parent);
    // The window deletes itself when closed, so the returned pointer must not be used after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlag(Qt::Window);
    window->show();
    return window;
}
