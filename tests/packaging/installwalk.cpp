// A Qt generic plug-in that the install test loads into the installed talbrix
// (QT_QPA_GENERIC_PLUGINS=installwalk): from inside the real program it walks File > New and
// File > Save as ... to the path in ORVANTA_WALK_JOB, through the menu bar and the file window as
// a user would, then closes the program. Only Qt's own classes are used, so the plug-in works
// with any build of the program. It prints "walk: saved PATH" or "walk: failed STEP" on stderr.
#include <QAction>
#include <QApplication>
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

QMainWindow* Frame()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* frame = qobject_cast<QMainWindow*>(w); frame && frame->isVisible() && frame->menuBar())
            return frame;
    }
    return nullptr;
}

// The command of the File menu whose text (without its key) is the text given.
QAction* FileCommand(const QString& text)
{
    QMainWindow* frame = Frame();
    if (!frame)
        return nullptr;
    for (QAction* popup : frame->menuBar()->actions()) {
        if (!popup->menu() || popup->text() != QLatin1String("&File"))
            continue;
        // The program brings its commands up to date when the menu opens, as a click would.
        emit popup->menu()->aboutToShow();
        for (QAction* action : popup->menu()->actions()) {
            if (action->text().section(QLatin1Char('\t'), 0, 0) == text)
                return action;
        }
    }
    return nullptr;
}

class Walk : public QObject {
public:
    Walk()
    {
        m_job = qEnvironmentVariable("ORVANTA_WALK_JOB");
        const auto until = [this](const char* name, std::function<bool()> step) { m_steps.push_back({name, step}); };
        until("main window", [] { return Frame() != nullptr; });
        until("File > New", [] { return Trigger(QStringLiteral("&New")); });
        until("new job", [] {
            QAction* save = FileCommand(QStringLiteral("Save &as ..."));
            return !QApplication::activeModalWidget() && save && save->isEnabled();
        });
        until("File > Save as", [] { return Trigger(QStringLiteral("Save &as ...")); });
        until("file window", [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!name)
                return false;
            name->setText(m_job);
            QTimer::singleShot(0, dialog, &QDialog::accept);
            return true;
        });
        until("job file written", [this] { return !QApplication::activeModalWidget() && QFileInfo(m_job).size() > 0; });
        until("closed", [this] {
            std::fprintf(stderr, "walk: saved %s\n", qPrintable(m_job));
            Frame()->close();
            return true;
        });
        m_timer.setInterval(200);
        connect(&m_timer, &QTimer::timeout, this, &Walk::Next);
        m_timer.start();
        m_deadline = QDateTime::currentMSecsSinceEpoch() + 60000;
    }

private:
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
        if (m_next >= m_steps.size())
            return;
        if (m_steps[m_next].second()) {
            ++m_next;
            return;
        }
        if (QDateTime::currentMSecsSinceEpoch() > m_deadline) {
            QWidget* open = QApplication::activeModalWidget();
            std::fprintf(stderr, "walk: failed %s (window open: %s)\n", m_steps[m_next].first,
                         open ? qPrintable(open->metaObject()->className() + QStringLiteral(" ") + open->windowTitle()) : "none");
            m_next = m_steps.size();
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            QApplication::exit(3);
        }
    }

    QString m_job;
    std::vector<std::pair<const char*, std::function<bool()>>> m_steps;
    size_t m_next = 0;
    qint64 m_deadline = 0;
    QTimer m_timer;
};

class InstallWalkPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "installwalk.json")
public:
    QObject* create(const QString& name, const QString&) override
    {
        return name.compare(QLatin1String("installwalk"), Qt::CaseInsensitive) == 0 ? new Walk : nullptr;
    }
};

} // namespace

#include "installwalk.moc"
