// FolderChangeWatcher: watches folders with their sub-folders on a thread of its own.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <future>
#include <mutex>
#include <thread>

class FolderChangeWatcher {
public:
    // Called on the watcher thread, once per wake-up that brought changes.
    using Notify = void (*)(std::uintptr_t userData);

    FolderChangeWatcher(Notify notify, std::uintptr_t userData);
    ~FolderChangeWatcher();
    FolderChangeWatcher(const FolderChangeWatcher&) = delete;
    FolderChangeWatcher& operator=(const FolderChangeWatcher&) = delete;

    // Changes to the list apply from the next Start.
    void AddFolder(const QString& path);
    void ClearFolders();
    // Nothing happens for an empty list; callers stop a running watcher first. Throws the system
    // error when no watch can be set up at all (no inotify instance left).
    void Start();
    // Returns once the thread has closed its watches; nothing when none runs.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

private:
    void Run(int stopFd, int fd, std::promise<void>& ready);

    Notify m_notify;
    std::uintptr_t m_userData;
    std::mutex m_lock;
    QStringList m_folders;
    std::thread m_thread;
    int m_stopFd = -1;
};
