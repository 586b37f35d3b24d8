// A MariaDB server of a test's own, on a fresh data folder and a free port of 127.0.0.1, that the
// test stops and starts again (same folder, same port): what the shared test server, used by
// other tests at the same time, cannot be put through. Its user is the tests' (own databases,
// no SUPER), so it may end its own sessions only.
#pragma once

#include "tests/sql/mysqltestenv.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace sqltest {

class OwnServer {
public:
    OwnServer();
    ~OwnServer();
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    // Whether mariadbd and mariadb-install-db are installed.
    static bool Available();
    // Installs the data folder and starts the server with the user and database made; false with
    // the reason in Error().
    bool Start();
    void Stop();
    bool Running() const { return m_server.state() == QProcess::Running; }
    QString Error() const { return m_error; }
    // The user's settings and its database.
    ServerSettings Settings() const { return m_settings; }
    QString Database() const { return QStringLiteral("ot_own"); }

private:
    bool Run();
    bool RootSql(const QByteArray& sql);

    std::unique_ptr<QTemporaryDir> m_folder;
    QProcess m_server;
    ServerSettings m_settings;
    QString m_error;
    bool m_installed = false;
};

} // namespace sqltest
