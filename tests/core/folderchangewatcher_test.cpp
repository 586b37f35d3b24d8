// The folder watcher on real folders: deep changes, many folders, missing ones, stop and restart.
#include "core/folderchangewatcher.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

struct Recorder {
    std::mutex lock;
    std::condition_variable changed;
    int count = 0;
    std::thread::id thread;

    static void Notify(std::uintptr_t self)
    {
        auto* r = reinterpret_cast<Recorder*>(self);
        std::lock_guard<std::mutex> guard(r->lock);
        ++r->count;
        r->thread = std::this_thread::get_id();
        r->changed.notify_all();
    }
    // Waits (with a generous deadline, not a timing check) for more than `seen` notifications.
    bool WaitBeyond(int seen, std::chrono::milliseconds deadline = std::chrono::seconds(20))
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, deadline, [&] { return count > seen; });
    }
    int Count()
    {
        std::lock_guard<std::mutex> guard(lock);
        return count;
    }
};

void Touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Touches the file until three touches in a row are each reported. A folder made while running is
// watched a wake-up or two after its parent reports it, and making the folders reports at most
// three times, so three reports in a row include one from the file's own folder. A miss waits
// longer next time: a loaded machine only takes more rounds.
bool ReportedOnceWatched(Recorder& r, const QString& path)
{
    std::chrono::milliseconds window(100);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int inARow = 0;
    while (inARow < 3 && std::chrono::steady_clock::now() < deadline) {
        const int seen = r.Count();
        Touch(path);
        if (r.WaitBeyond(seen, window)) {
            ++inARow;
        } else {
            inARow = 0;
            window = std::min(window * 2, std::chrono::milliseconds(5000));
        }
    }
    return inARow == 3;
}

TEST(FolderChangeWatcher, ReportsAFileThreeFoldersDeep)
{
    const QString root = testenv::NewFolder("watch-deep");
    ASSERT_TRUE(QDir().mkpath(root + "/a/b/c"));
    Recorder r;
    FolderChangeWatcher watcher(&Recorder::Notify, reinterpret_cast<std::uintptr_t>(&r));
    watcher.AddFolder(testenv::Root() + "/no-such-folder"); // skipped; the others still count
    watcher.AddFolder(root);
    watcher.Start();
    ASSERT_TRUE(watcher.IsRunning());
    Touch(root + "/a/b/c/design.qdt");
    ASSERT_TRUE(r.WaitBeyond(0));
    EXPECT_NE(r.thread, std::this_thread::get_id());

    // Folders made while running are watched too.
    int seen = r.Count();
    ASSERT_TRUE(QDir().mkpath(root + "/new/x/y"));
    ASSERT_TRUE(r.WaitBeyond(seen));
    EXPECT_TRUE(ReportedOnceWatched(r, root + "/new/x/y/late.qdt"));

    watcher.Stop();
    EXPECT_FALSE(watcher.IsRunning());
    seen = r.Count();
    Touch(root + "/a/after-stop.qdt");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(r.Count(), seen); // the joined thread reports nothing more
    watcher.Stop();             // a second stop does nothing
}

TEST(FolderChangeWatcher, WatchesMoreThanSixtyThreeFolders)
{
    Recorder r;
    FolderChangeWatcher watcher(&Recorder::Notify, reinterpret_cast<std::uintptr_t>(&r));
    QStringList folders;
    for (int i = 0; i < 70; ++i) {
        folders << testenv::NewFolder(QStringLiteral("watch-many-%1").arg(i));
        watcher.AddFolder(folders.last());
    }
    watcher.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(r.Count(), 0); // quiet folders give no notification
    Touch(folders.last() + "/last.qdt");
    ASSERT_TRUE(r.WaitBeyond(0));
    const int seen = r.Count();
    Touch(folders.first() + "/first.qdt");
    ASSERT_TRUE(r.WaitBeyond(seen));
}

TEST(FolderChangeWatcher, EmptyListStartsNothing)
{
    Recorder r;
    FolderChangeWatcher watcher(&Recorder::Notify, reinterpret_cast<std::uintptr_t>(&r));
    watcher.Start();
    EXPECT_FALSE(watcher.IsRunning());
    watcher.Stop();

    // The list is copied at Start: clearing it while running changes only the next start.
    const QString root = testenv::NewFolder("watch-restart");
    watcher.AddFolder(root);
    watcher.Start();
    watcher.ClearFolders();
    Touch(root + "/one.qdt");
    ASSERT_TRUE(r.WaitBeyond(0));
    watcher.Stop();
    watcher.Start();
    EXPECT_FALSE(watcher.IsRunning());
}

} // namespace
