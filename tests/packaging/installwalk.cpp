// A Qt generic plug-in that the install test loads into the installed talbrix
// (QT_QPA_GENERIC_PLUGINS=installwalk): from inside the real program it walks File > New and
// File > Save as ... to the path in ORVANTA_WALK_JOB; with ORVANTA_WALK_PUPILS (a CSV file of
// ID,First,Last) also File > Import text file with the three columns as subject fields, the
// pictures of the folder ORVANTA_WALK_PICTURES (named "Name(ID).jpg") by Images > Import from disk, an order
// of the starter package A for every pupil (Details > Select all, Orders > Add order), Queue >
// Build from order, and File > Print to a PDF file in ORVANTA_WALK_PRINT; then it saves and closes
// the program. Everything is reached through the menu bar and the windows' widgets by their
// names, with Qt's own classes only, so the plug-in works with any build of the program. It
// prints each step's name and "walk: saved PATH", "walk: printed FILE" or "walk: failed STEP".
#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Returns null until a main window is visible. The first step waits for exactly that, and the menu
// searches built on this method then simply find nothing.
QMainWindow* Frame()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* frame = qobject_cast<QMainWindow*>(w); frame && frame->isVisible() && frame->menuBar())
            return frame;
    }
    return nullptr;
}

// Searches a menu and its submenus depth first and returns the first match. An entry that opens a
// submenu is searched but is never itself the result.
QAction* FindIn(QMenu* menu, const QString& text)
{
    // The program brings its commands up to date when the menu opens, as a click would.
    emit menu->aboutToShow();
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            // A submenu without a match does not end the search; the entries after it are still
            // looked at.
            if (QAction* found = FindIn(action->menu(), text))
                return found;
        } else if (action->text().section(QLatin1Char('\t'), 0, 0) == text) {
            return action;
        }
    }
    return nullptr;
}

// The command of the menu bar's menu (any menu for an empty title) whose text (without its key)
// is the text given.
QAction* Command(const QString& menu, const QString& text)
{
    // Null means "no window yet" as well as "no such command". Callers treat both as a reason to
    // try again later.
    QMainWindow* frame = Frame();
    if (!frame)
        return nullptr;
    for (QAction* popup : frame->menuBar()->actions()) {
        // Menu titles are compared with their ampersand, as in "&Mode". With an empty title the
        // menus are searched from left to right and the first match wins.
        if (popup->menu() && (menu.isEmpty() || popup->text() == menu)) {
            if (QAction* found = FindIn(popup->menu(), text))
                return found;
        }
    }
    return nullptr;
}

QAction* FileCommand(const QString& text) { return Command(QStringLiteral("&File"), text); }

template <class W>
W* Modal()
{
    // Null if no modal window is open or if it is of another class. Message boxes and file windows
    // are dialogs too, so Modal<QDialog>() also finds those.
    return qobject_cast<W*>(QApplication::activeModalWidget());
}

template <class W>
W* Child(const QString& name)
{
    QWidget* modal = QApplication::activeModalWidget();
    // A null name, as the button box steps pass it, matches a child of the class whatever it is
    // called.
    return modal ? modal->findChild<W*>(name) : nullptr;
}

// A click on a visible, enabled button of the modal window.
bool ClickButton(const QString& name)
{
    // False means "not yet": the step is repeated until the button is there, visible and enabled.
    auto* button = Child<QAbstractButton>(name);
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    // The click is posted and runs after the step has returned. Made directly, a click that opens
    // a modal window would not return before that window closes, and the walk could not move on to
    // the steps that operate it. With the button as context, the click is dropped if the button is
    // destroyed first.
    QTimer::singleShot(0, button, &QAbstractButton::click);
    return true;
}

// The default button of a message box that a step brought up.
bool AnswerMessage()
{
    // True means that no message box is open. If one is, its text is printed, an answer is posted
    // and false is returned, so a step that passes this result on is repeated until the boxes are
    // gone.
    auto* box = Modal<QMessageBox>();
    if (!box)
        return true;
    std::fprintf(stderr, "walk: message %s\n", qPrintable(box->text()));
    // A box without a default button is answered with its first button; value(0) gives null
    // instead of failing if it has none.
    QAbstractButton* button = box->defaultButton() ? static_cast<QAbstractButton*>(box->defaultButton())
                                                   : box->buttons().value(0);
    if (button)
        QTimer::singleShot(0, button, &QAbstractButton::click);
    return false;
}

// Runs a list of named steps from a timer inside the program's own event loop. A step tests
// whether the program is ready, acts if it is, and returns true to let the next one have its turn;
// false repeats it at the next tick. Steps must therefore return quickly and must not act before
// they are sure to succeed, or they act twice.
class Walk : public QObject {
public:
    // Only plans the walk and starts the timer. Qt creates generic plug-ins while the application
    // object is being set up, before there is a main window to work on.
    Walk()
    {
        m_job = qEnvironmentVariable("ORVANTA_WALK_JOB");
        m_pupils = qEnvironmentVariable("ORVANTA_WALK_PUPILS");
        m_print = qEnvironmentVariable("ORVANTA_WALK_PRINT");
        m_pictures = qEnvironmentVariable("ORVANTA_WALK_PICTURES");
        // The name is stored as a pointer, not copied, so it has to be a string literal.
        const auto until = [this](const char* name, std::function<bool()> step) { m_steps.push_back({name, step}); };
        until("main window", [] { return Frame() != nullptr; });
        until("File > New", [] { return Trigger(QStringLiteral("&New")); });
        // Waits until the command before has taken effect: no modal window is open and "Save as"
        // can be used.
        until("new job", [] {
            QAction* save = FileCommand(QStringLiteral("Save &as ..."));
            return !QApplication::activeModalWidget() && save && save->isEnabled();
        });
        until("File > Save as", [] { return Trigger(QStringLiteral("Save &as ...")); });
        until("file window", [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // "fileNameEdit" is the name Qt gives the line edit in its own file window, so the
            // walk depends on that window being used and not one of the desktop.
            auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!name)
                return false;
            name->setText(m_job);
            QTimer::singleShot(0, dialog, &QDialog::accept);
            return true;
        });
        // A new QFileInfo is made at each try, so the size is read afresh. An empty file does not
        // count as written.
        until("job file written", [this] { return !QApplication::activeModalWidget() && QFileInfo(m_job).size() > 0; });
        // These steps go between the first save and the closing of the program; the order of the
        // calls is the order of the walk.
        if (!m_pupils.isEmpty())
            PlanPrint(until);
        until("closed", [this] {
            // Printed before the window is closed, because closing it may end the program.
            std::fprintf(stderr, "walk: saved %s\n", qPrintable(m_job));
            Frame()->close();
            return true;
        });
        m_timer.setInterval(200);
        // Connected by member pointer, so Next needs no slot declaration and the class no
        // Q_OBJECT.
        connect(&m_timer, &QTimer::timeout, this, &Walk::Next);
        m_timer.start();
        // The two minutes are for the whole walk, counted from here, and not for a single step.
        m_deadline = QDateTime::currentMSecsSinceEpoch() + 120000;
    }

private:
    // A template, because the type of the lambda passed in has no name that could be written here.
    template <class Until>
    void PlanPrint(const Until& until)
    {
        until("File > Import text file", [] { return Trigger(QStringLiteral("&Import text file ...")); });
        until("pupils file", [this] { return ChooseFile(m_pupils); });
        until("mapping window", [] { return Modal<QDialog>() && Modal<QDialog>()->objectName() == QLatin1String("ImportFile"); });
        // Adds nine steps: two for each of the three columns, one for the unique field in the
        // first, and two moves to the next column, as none follows the last.
        for (int column = 0; column < 3; ++column) {
            until("subject data", [] { return ClickButton(QStringLiteral("subjectDataButton")); });
            until("add subject field", [] { return ClickButton(QStringLiteral("subjectAddFieldButton")); });
            if (column == 0)
                until("unique", [] {
                    // The click is made directly because its result is read in the same call. It
                    // is skipped when the button is already checked, since another click could
                    // switch it off again.
                    auto* unique = Child<QAbstractButton>(QStringLiteral("subjectUniqueButton"));
                    if (unique && unique->isVisible() && !unique->isChecked())
                        unique->click();
                    return unique && unique->isChecked();
                });
            if (column < 2)
                until("next column", [] { return ClickButton(QStringLiteral("nextButton")); });
        }
        until("mapping OK", [] {
            auto* box = Child<QDialogButtonBox>(QString());
            QPushButton* ok = box ? box->button(QDialogButtonBox::Ok) : nullptr;
            if (!ok || !ok->isEnabled())
                return false;
            QTimer::singleShot(0, ok, &QAbstractButton::click);
            return true;
        });
        // The summary's message box is itself a QDialog; without the second condition this step
        // would wait for a box that only the next step answers.
        until("mapping closed", [] { return !Modal<QDialog>() || Modal<QMessageBox>(); });
        until("import summary", [] { return AnswerMessage(); });
        // The pictures, matched to the pupils by their names "Name(ID).jpg".
        until("Images mode", [] { return Trigger(QStringLiteral("&Mode"), QStringLiteral("&Images")); });
        // The empty title searches all menus, so this step does not depend on which menu holds the
        // command.
        until("Import from disk", [] { return Trigger(QString(), QStringLiteral("&Import from disk ...")); });
        until("disk import window", [] {
            QWidget* dialog = DiskImport();
            auto* naming = dialog ? dialog->findChild<QAbstractButton*>(QStringLiteral("ctl3558")) : nullptr;
            if (!naming)
                return false;
            naming->setChecked(true);
            return true;
        });
        until("directory", [] {
            // Relies on the window that the step before found still being visible.
            auto* add = DiskImport()->findChild<QAbstractButton*>(QStringLiteral("ctl3177"));
            if (!add || !add->isEnabled())
                return false;
            QTimer::singleShot(0, add, &QAbstractButton::click);
            return true;
        });
        until("pictures folder", [this] { return ChooseFile(m_pictures); });
        until("Start", [] {
            QWidget* dialog = DiskImport();
            auto* start = dialog ? dialog->findChild<QAbstractButton*>(QStringLiteral("ctl1801")) : nullptr;
            // No modal dialog may be open, so the start waits until the folder window has gone.
            if (Modal<QDialog>() || !start || !start->isEnabled())
                return false;
            QTimer::singleShot(0, start, &QAbstractButton::click);
            return true;
        });
        until("pictures imported", [] {
            // The result is ignored on purpose: messages are answered whenever they come up, but
            // the end of the import is read from the label below.
            AnswerMessage();
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* result = w->objectName() == QLatin1String("CImagesFromDiskDlg") ? w->findChild<QLabel*>(QStringLiteral("ctl1819")) : nullptr;
                // DiskImport() cannot serve here because it finds visible windows only, and this
                // step waits until the window is hidden with its label beginning with "Finished".
                if (result && result->text().startsWith(QLatin1String("Finished")) && !w->isVisible()) {
                    std::fprintf(stderr, "walk: %s\n", qPrintable(result->text()));
                    return true;
                }
            }
            return false;
        });
        until("Details mode", [] { return Trigger(QStringLiteral("&Mode"), QStringLiteral("&Details")); });
        until("All", [] {
            for (QTreeWidget* tree : Frame()->findChildren<QTreeWidget*>()) {
                if (tree->isVisible() && tree->topLevelItemCount() > 0 && tree->topLevelItem(0)->text(0) == QLatin1String("All")) {
                    tree->setCurrentItem(tree->topLevelItem(0));
                    // Making the item current does not emit itemClicked, so the signal is sent by
                    // hand for whatever the program ties to a click.
                    emit tree->itemClicked(tree->topLevelItem(0), 0);
                    return true;
                }
            }
            return false;
        });
        until("Select all", [] { return Trigger(QStringLiteral("&Edit"), QStringLiteral("Select &all")); });
        until("Add order", [] { return Trigger(QStringLiteral("Or&ders"), QStringLiteral("&Add order ...")); });
        until("order window", [] {
            auto* code = Child<QLineEdit>(QStringLiteral("code"));
            if (!code || !code->isVisible())
                return false;
            code->setFocus();
            code->setText(QStringLiteral("A"));
            // Return is sent as a real key press and release, because setting the text confirms
            // nothing. It is posted, like the clicks, as it may close the window. sendEvent
            // delivers at once, so the events can live on the stack.
            QTimer::singleShot(0, code, [code] {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(code, &press);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(code, &release);
            });
            return true;
        });
        until("ordered", [] { return !Modal<QDialog>(); });
        until("Queue mode", [] { return Trigger(QStringLiteral("&Mode"), QStringLiteral("&Queue")); });
        until("Build from order", [] { return Trigger(QStringLiteral("&Queue"), QStringLiteral("Build from &order")); });
        until("queue window OK", [] { return ClickButton(QStringLiteral("okButton")); });
        // A message is answered first; the step is done when neither a message nor another dialog
        // is open.
        until("queued", [] { return AnswerMessage() && !Modal<QDialog>(); });
        until("Print set-up", [] { return Trigger(QStringLiteral("Print set&up")); });
        until("PDF file", [] { return ClickButton(QStringLiteral("pdfRadio")); });
        until("set-up OK", [] {
            auto* box = Child<QDialogButtonBox>(QString());
            QPushButton* ok = box ? box->button(QDialogButtonBox::Ok) : nullptr;
            if (!ok)
                return false;
            QTimer::singleShot(0, ok, &QAbstractButton::click);
            return true;
        });
        until("set-up closed", [] { return !Modal<QDialog>(); });
        until("File > Print", [] { return Trigger(QStringLiteral("&Print")); });
        until("print window", [this] {
            QDialog* dialog = Modal<QDialog>();
            if (!dialog || dialog->objectName() != QLatin1String("CPrintDlg"))
                return false;
            // Fills the enabled, visible line edits whose name contains "path" in any case; the
            // others keep their contents.
            for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
                if (edit->isEnabled() && edit->isVisible() && edit->objectName().contains(QLatin1String("path"), Qt::CaseInsensitive))
                    edit->setText(m_print);
            }
            auto* box = dialog->findChild<QDialogButtonBox*>();
            QPushButton* ok = box ? box->button(QDialogButtonBox::Ok) : nullptr;
            if (!ok)
                return false;
            QTimer::singleShot(0, ok, &QAbstractButton::click);
            return true;
        });
        until("printed", [this] {
            if (!AnswerMessage())
                return false;
            // Any PDF with contents counts, so the folder has to be free of PDFs when the walk
            // begins.
            const QStringList pdfs = QDir(m_print).entryList({QStringLiteral("*.pdf")}, QDir::Files);
            for (const QString& pdf : pdfs) {
                if (QFileInfo(QDir(m_print).filePath(pdf)).size() > 0 && !Modal<QDialog>()) {
                    std::fprintf(stderr, "walk: printed %s\n", qPrintable(QDir(m_print).filePath(pdf)));
                    return true;
                }
            }
            return false;
        });
        // Saved once more, so that the import, the orders and the queue are written before the
        // last step closes the window.
        until("File > Save", [] { return Trigger(QStringLiteral("&Save")); });
        until("saved", [] { return AnswerMessage() && !Modal<QDialog>(); });
    }
    static QWidget* DiskImport()
    {
        // Looks through the top-level windows and not at the modal one, so the import window is
        // found without being modal.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("CImagesFromDiskDlg") && w->isVisible())
                return w;
        }
        return nullptr;
    }
    // Serves for files and for folders alike: the path is typed into the name field and the window
    // accepted once the step has returned.
    bool ChooseFile(const QString& path)
    {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name)
            return false;
        name->setText(path);
        QTimer::singleShot(0, dialog, &QDialog::accept);
        return true;
    }
    // A command that is missing or disabled gives false, so a step made of this call also waits
    // for the program to become ready for it.
    static bool Trigger(const QString& menu, const QString& text)
    {
        QAction* action = Command(menu, text);
        if (!action || !action->isEnabled())
            return false;
        QTimer::singleShot(0, action, &QAction::trigger);
        return true;
    }
    static bool Trigger(const QString& text)
    {
        QAction* action = FileCommand(text);
        if (!action || !action->isEnabled())
            return false;
        // Later: a command that opens a modal window returns only when it closes.
        QTimer::singleShot(0, action, &QAction::trigger);
        return true;
    }
    void Next()
    {
        // Also covers the time after a failure, when m_next has been set to the end.
        if (m_next >= m_steps.size())
            return;
        // One step at most is completed per tick, which gives the posted clicks and commands time
        // to run before the next step looks at the windows.
        if (m_steps[m_next].second()) {
            if (qEnvironmentVariableIsSet("ORVANTA_WALK_VERBOSE"))
                std::fprintf(stderr, "walk: %s\n", m_steps[m_next].first);
            ++m_next;
            return;
        }
        // Checked only after a step was not ready, so a step that succeeds late still counts.
        if (QDateTime::currentMSecsSinceEpoch() > m_deadline) {
            QWidget* open = QApplication::activeModalWidget();
            std::fprintf(stderr, "walk: failed %s (window open: %s)\n", m_steps[m_next].first,
                         open ? qPrintable(open->metaObject()->className() + QStringLiteral(" ") + open->windowTitle()) : "none");
            // Set to the end first, so that later ticks do nothing while the program shuts down.
            // The open modal window is then closed, and exit status 3 tells the caller that the
            // walk failed.
            m_next = m_steps.size();
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            QApplication::exit(3);
        }
    }

    QString m_job, m_pupils, m_pictures, m_print;
    // The step's name, used in the messages, and the function that tries it. The list is complete
    // when the constructor ends; after that only m_next moves.
    std::vector<std::pair<const char*, std::function<bool()>>> m_steps;
    size_t m_next = 0;
    qint64 m_deadline = 0;
    QTimer m_timer;
};

// The entry point for Qt's plug-in loader, which passes the name listed in QT_QPA_GENERIC_PLUGINS.
class InstallWalkPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "installwalk.json")
public:
    QObject* create(const QString& name, const QString&) override
    {
        // The name is compared without regard to case; for another name null is returned and no
        // walk begins.
        return name.compare(QLatin1String("installwalk"), Qt::CaseInsensitive) == 0 ? new Walk : nullptr;
    }
};

} // namespace

#include "installwalk.moc"
