// The watcher thread: one inotify instance over every folder of the trees, and a stop event.
#include "core/folderchangewatcher.h"

#include "core/myexception.h"
#include "platform/system/lasterror.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <cerrno>
#include <future>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// File and folder names and last writes, as the design library needs to see.
constexpr std::uint32_t kWatchMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

class Watches {
public:
    explicit Watches(int fd) : m_fd(fd) {}

    // The folder and every folder below it (links are not followed, so a loop cannot recur).
    void addTree(const QString& root)
    {
        if (!add(root))
            return;
        QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            add(it.next());
    }
    QString pathOf(int wd) const { return m_paths.value(wd); }
    void forget(int wd) { m_paths.remove(wd); }

private:
    bool add(const QString& path)
    {
        const int wd = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), kWatchMask);
        if (wd < 0)
            return false;
        m_paths.insert(wd, path);
        return true;
    }

    int m_fd;
    QHash<int, QString> m_paths;
};

} // namespace

FolderChangeWatcher::FolderChangeWatcher(Notify notify, std::uintptr_t userData) : m_notify(notify), m_userData(userData)
{
}

FolderChangeWatcher::~FolderChangeWatcher()
{
    Stop();
}

void FolderChangeWatcher::AddFolder(const QString& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_folders << path;
}

void FolderChangeWatcher::ClearFolders()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_folders.clear();
}

void FolderChangeWatcher::Start()
{
    if (m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_folders.isEmpty())
            return;
    }
    m_stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_stopFd < 0) {
        SetLastErrorFromErrno();
        throw CMyException(GetLastHRESULT(), "eventfd", __FILE__, __LINE__);
    }
    const int stopFd = m_stopFd;
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        SetLastErrorFromErrno();
        ::close(m_stopFd);
        m_stopFd = -1;
        throw CMyException(GetLastHRESULT(), "inotify_init1", __FILE__, __LINE__);
    }
    // Start returns once the watches are in place, so no change after it can be missed. The
    // thread owns the promise: it may still be inside set_value when this wait returns.
    std::promise<void> ready;
    std::future<void> watching = ready.get_future();
    m_thread = std::thread([this, stopFd, fd, ready = std::move(ready)]() mutable { Run(stopFd, fd, ready); });
    watching.wait();
}

void FolderChangeWatcher::Stop()
{
    if (!m_thread.joinable())
        return;
    const std::uint64_t one = 1;
    while (::write(m_stopFd, &one, sizeof one) < 0 && errno == EINTR) {
    }
    m_thread.join();
    ::close(m_stopFd);
    m_stopFd = -1;
}

void FolderChangeWatcher::Run(int stopFd, int fd, std::promise<void>& ready)
{
    // Below normal priority: the watcher only ever restarts a timer.
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 5);
    QStringList folders;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        folders = m_folders;
    }
    Watches watches(fd);
    // A folder that cannot be watched (missing, unreadable) is left out; the others still count.
    for (const QString& folder : folders)
        watches.addTree(folder);
    ready.set_value();

    alignas(struct inotify_event) char buffer[16 * 1024];
    for (;;) {
        pollfd fds[2] = {{stopFd, POLLIN, 0}, {fd, POLLIN, 0}};
        const int polled = ::poll(fds, 2, -1);
        if (polled < 0)
            continue; // interrupted: wait again
        if (fds[0].revents)
            break;
        if (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL))
            break; // the inotify descriptor failed: waiting again would spin
        if (!(fds[1].revents & POLLIN))
            continue;
        bool changed = false;
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + e->len);
                if (e->mask & IN_IGNORED) {
                    watches.forget(e->wd);
                    continue;
                }
                if (e->mask & IN_Q_OVERFLOW) {
                    changed = true;
                    continue;
                }
                changed = true;
                // A new folder inside a tree is watched from now on, with what it already holds.
                if ((e->mask & IN_ISDIR) && (e->mask & (IN_CREATE | IN_MOVED_TO)) && e->len > 0) {
                    const QString parent = watches.pathOf(e->wd);
                    if (!parent.isEmpty())
                        watches.addTree(parent + '/' + QFile::decodeName(e->name));
                }
            }
        }
        if (changed && m_notify)
            m_notify(m_userData);
    }
    ::close(fd);
}
