// Files opened from the file manager go to the program already running for the same settings
// store: a second start hands its job over a local socket and ends.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;

// True for the path of a template design (by its extension, or for a file without one by its
// image storage), which opens in the template designer rather than as a job.
bool IsDesignFilePath(const QString& path);
// Opens a path given by the file manager in the running program: a design in the template
// designer, anything else as the job, added to the recent files; the main window comes up.
void OpenFromFileManager(const QString& path);

// The socket's name: one per user and registry file, so that two profiles run apart.
QString OpenRequestChannelName();

// Hands the paths (made absolute) to the running program; true when it took them.
bool PassToRunningProgram(const QStringList& paths);

// Listens for paths from later starts and hands each to the callback on the GUI thread.
class OpenRequestListener : public QObject {
public:
    explicit OpenRequestListener(std::function<void(const QString&)> open, QObject* parent = nullptr);
    ~OpenRequestListener() override;
    // False when the channel is taken by another program that answers.
    bool Listen();

private:
    void OnConnection();

    std::function<void(const QString&)> m_open;
    QLocalServer* m_server;
};
