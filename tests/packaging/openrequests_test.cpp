// A later start hands its job to the running program over the local socket; the quick start
// window shows its file.
#include "app/openrequests.h"
#include "app/quickstartwindow.h"
#include "tests/app/jobfiles.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>

namespace {

// The running program's side, on a thread of its own with its own event loop, so that this
// thread can wait for the answer as a second start does.
class RunningProgram : public QThread {
public:
    void run() override
    {
        // The listener is created inside run() so that it belongs to this thread, whose event loop
        // serves it. The callback takes the lock because Paths() reads m_paths from the test's
        // thread.
        OpenRequestListener listener([this](const QString& path) {
            QMutexLocker lock(&m_mutex);
            m_paths << path;
        });
        m_listening = listener.Listen();
        // Set after m_listening: WaitReady() stops at m_ready and then reads m_listening, so the
        // other order could report a failure for a Listen() that succeeded.
        m_ready = true;
        // Blocks until quit(). The listener is a local of run(), so it is destroyed once the loop
        // ends.
        exec();
    }
    QStringList Paths()
    {
        QMutexLocker lock(&m_mutex);
        return m_paths;
    }
    bool WaitReady()
    {
        // Waits at most 500 * 10 ms, about five seconds. A failed Listen() ends the wait early
        // too, but the result is then false.
        for (int i = 0; i < 500 && !m_ready; ++i)
            QThread::msleep(10);
        return m_ready && m_listening;
    }

private:
    QMutex m_mutex;
    QStringList m_paths;
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_listening{false};
};

TEST(OpenRequests, JobReachesTheRunningProgram)
{
    EXPECT_FALSE(PassToRunningProgram({QStringLiteral("/tmp/none.qwf")})) << "no program runs yet";
    RunningProgram program;
    program.start();
    ASSERT_TRUE(program.WaitReady());
    const QString relative = QStringLiteral("Class 4b.qwf");
    EXPECT_TRUE(PassToRunningProgram({QStringLiteral("/srv/jobs/Smith.qwf"), relative}));
    EXPECT_TRUE(PassToRunningProgram({QStringLiteral("/srv/jobs/Jones.pst")}));
    program.quit();
    // wait() returns once run() has ended and the listener is gone; without it the last call below
    // could still find the channel open.
    program.wait();
    // The relative name is expected as an absolute path under the current folder. The order is
    // that of the calls and, within one call, of its list.
    const QStringList expected = {QStringLiteral("/srv/jobs/Smith.qwf"), QDir::current().absoluteFilePath(relative),
                                  QStringLiteral("/srv/jobs/Jones.pst")};
    EXPECT_EQ(program.Paths(), expected);
    // Gone with the program: a new start opens the job itself.
    EXPECT_FALSE(PassToRunningProgram({QStringLiteral("/srv/jobs/Smith.qwf")}));
}

TEST(OpenRequests, DesignsOpenInTheDesigner)
{
    // Case does not matter, so .PIT counts as a design, and "plt" without a dot is no extension.
    // "Class composite" is refused here as a bare name, while a real file of that name is accepted
    // below for its contents.
    struct Case {
        const char* path;
        bool design;
    } cases[] = {
        {"/srv/Templates/8x10.plt", true}, {"Name card.PIT", true}, {"Name cards.pst", true},
        {"Item strip.oit", true},          {"Order header.oht", true}, {"Package.pkg", true},
        {"Old.lmlt", true},                {"Smith.qwf", false},       {"Smith.qwr", false},
        {"Starter price list.pkl", false}, {"Class composite", false}, {"plt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsDesignFilePath(QString::fromUtf8(c.path)), c.design);
    }
    // Files without extension by what they hold: the starter class composite, and a job file.
    QTemporaryDir folder;
    const QString composite = folder.filePath(QStringLiteral("Class composite"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PACKAGE_DATA_DIR "/Templates/Class composite"), composite));
    EXPECT_TRUE(IsDesignFilePath(composite));
    const QString job = folder.filePath(QStringLiteral("Smith"));
    ASSERT_TRUE(apptest::MakeJobFile(job, QStringLiteral("first")));
    EXPECT_FALSE(IsDesignFilePath(job));
}

TEST(OpenRequests, ChannelBelongsToTheSettingsStore)
{
    const QString first = OpenRequestChannelName();
    const QByteArray before = qgetenv("ORVANTA_REGISTRY");
    qputenv("ORVANTA_REGISTRY", before + ".other");
    const QString second = OpenRequestChannelName();
    // The variable belongs to the whole process, so it is put back before the checks. Asking for
    // the name once more then shows that it follows the present value.
    qputenv("ORVANTA_REGISTRY", before);
    EXPECT_NE(first, second);
    EXPECT_EQ(first, OpenRequestChannelName());
}

TEST(QuickStartWindow, ShowsTheFileOnceAndClosesWithItsOwner)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("talbrixQuickStart.hlp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# Talbrix quick start\n\n1. **A new job**: File > New.\n");
    file.close();
    auto* owner = new QWidget;
    QDialog* window = ShowQuickStart(owner, path);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quick start"));
    auto* browser = window->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().startsWith(QStringLiteral("Talbrix quick start")));
    // The ** marks are missing from the expected text because the window shows rendered Markdown,
    // not the raw file.
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("A new job: File > New.")));
    EXPECT_EQ(ShowQuickStart(owner, path), window) << "a second call raises the same window";
    // A missing file gives null even while this owner already has a window open.
    EXPECT_EQ(ShowQuickStart(owner, folder.filePath(QStringLiteral("none.hlp"))), nullptr);
    // A QPointer turns null when its object is destroyed, so the check after the delete does not
    // touch the dangling window pointer.
    QPointer<QDialog> watched(window);
    delete owner;
    EXPECT_TRUE(watched.isNull());
}

} // namespace
