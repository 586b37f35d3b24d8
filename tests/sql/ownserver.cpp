/*
 * Runs a private mariadbd as a child process that a test can stop and start again. The first
 * successful Start() installs a data folder, picks a port, launches the server through Run() and
 * creates the user and database as root; m_installed then sends later calls straight to Run() with
 * the same folder and port. Run() returns true once a root query over the socket file succeeds, so
 * the accounts can be made right after it. Stop() leaves the data in place for the next start.
 */
#include "tests/sql/ownserver.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <mysql.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace sqltest {

namespace {

// A port of 127.0.0.1 nobody listens on now.
unsigned OwnServerFreePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    // sin_port stays 0, which lets the kernel choose a free port; getsockname then reads the
    // choice back. On failure the result is 0.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    unsigned port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

QString OwnServerProgram(const char* name)
{
    // With a list of folders given, findExecutable looks in these alone and not in PATH; the
    // result is empty when the program is not there.
    return QStandardPaths::findExecutable(QString::fromLatin1(name),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/sbin")});
}

} // namespace

OwnServer::OwnServer()
{
    // The data on a memory file system where there is one: nothing of it needs to last.
    const QString shm = QStringLiteral("/dev/shm");
    const QString base = QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
    m_folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/orvanta-own-XXXXXX"));
    m_settings.host = QStringLiteral("127.0.0.1");
    m_settings.user = QStringLiteral("orvanta_own");
    m_settings.password = QStringLiteral("own'pass\"word");
}

// Stopping here lets the server shut down before m_folder is destroyed and deletes the data under
// it.
OwnServer::~OwnServer() { Stop(); }

bool OwnServer::Available() { return !OwnServerProgram("mariadbd").isEmpty() && !OwnServerProgram("mariadb-install-db").isEmpty(); }

bool OwnServer::Start()
{
    if (!m_folder->isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    if (!m_installed) {
        QProcess install;
        install.start(OwnServerProgram("mariadb-install-db"),
                      {QStringLiteral("--no-defaults"), QStringLiteral("--force"), QStringLiteral("--datadir=") + m_folder->filePath("data"),
                       // Its own temporary folder, as the server's: installs running at once in /tmp
                       // failed on each other's temporary tables.
                       QStringLiteral("--tmpdir=") + m_folder->path(), QStringLiteral("--auth-root-authentication-method=normal"),
                       QStringLiteral("--skip-test-db")});
        if (!install.waitForFinished(120000) || install.exitCode() != 0) {
            m_error = QStringLiteral("mariadb-install-db failed: ") + QString::fromLocal8Bit(install.readAllStandardError());
            return false;
        }
        // Chosen at install time and kept, so settings a test already holds still fit after a
        // restart.
        m_settings.port = OwnServerFreePort();
    }
    if (!Run())
        return false;
    if (!m_installed) {
        const QByteArray user = m_settings.user.toUtf8();
        // The constructor's password with its single quote escaped for the SQL literal; the two
        // must change together or the user cannot log in.
        const QByteArray pw = "own\\'pass\"word";
        // In a GRANT an underscore in the database name matches any one character, so it is
        // escaped to cover ot_own and not, say, otXown.
        if (!RootSql("CREATE USER '" + user + "'@'127.0.0.1' IDENTIFIED BY '" + pw + "'")
            || !RootSql("GRANT ALL PRIVILEGES ON `ot\\_own`.* TO '" + user + "'@'127.0.0.1'")
            || !RootSql("CREATE DATABASE ot_own CHARACTER SET utf8mb4"))
            return false;
        m_installed = true;
    }
    return true;
}

bool OwnServer::Run()
{
    // --no-defaults has to be the first option. With the log flush setting at 0 a commit does not
    // wait for the disk, so a killed server can lose about the last second of commits.
    QStringList arguments = {QStringLiteral("--no-defaults"),
                             QStringLiteral("--datadir=") + m_folder->filePath("data"),
                             QStringLiteral("--tmpdir=") + m_folder->path(),
                             QStringLiteral("--socket=") + m_folder->filePath("s.sock"),
                             QStringLiteral("--pid-file=") + m_folder->filePath("s.pid"),
                             QStringLiteral("--log-error=") + m_folder->filePath("s.log"),
                             QStringLiteral("--port=") + QString::number(m_settings.port),
                             QStringLiteral("--bind-address=127.0.0.1"),
                             QStringLiteral("--skip-log-bin"),
                             QStringLiteral("--innodb-buffer-pool-size=16M"),
                             QStringLiteral("--innodb-flush-log-at-trx-commit=0")};
    // mariadbd refuses to run as root unless this option names root.
    if (::geteuid() == 0)
        arguments << QStringLiteral("--user=root");
    // What it says before its log is open (its file limits) goes beside the log.
    m_server.setStandardOutputFile(m_folder->filePath("s.out"), QIODevice::Append);
    m_server.setStandardErrorFile(m_folder->filePath("s.out"), QIODevice::Append);
    m_server.start(OwnServerProgram("mariadbd"), arguments);
    if (!m_server.waitForStarted(30000)) {
        m_error = QStringLiteral("mariadbd did not start");
        return false;
    }
    // Ready once root answers on the socket.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (m_server.state() != QProcess::Running) {
            m_error = QStringLiteral("mariadbd exited; see ") + m_folder->filePath("s.log");
            return false;
        }
        // A failed try can leave its connect error in m_error and a later success does not clear
        // it, so Error() counts only after Start() returned false.
        if (RootSql("SELECT 1"))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    m_error = QStringLiteral("mariadbd did not answer within 60 s");
    return false;
}

void OwnServer::Stop()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    // The wait matters for a restart: the port and the data folder are free only once the old
    // process is gone.
    if (!m_server.waitForFinished(60000)) {
        m_server.kill();
        m_server.waitForFinished(10000);
    }
}

bool OwnServer::RootSql(const QByteArray& sql)
{
    MYSQL* m = mysql_init(nullptr);
    if (!m)
        return false;
    const QByteArray socket = m_folder->filePath("s.sock").toLocal8Bit();
    bool done = mysql_real_connect(m, "localhost", "root", "", nullptr, 0, socket.constData(), 0)
        && mysql_real_query(m, sql.constData(), static_cast<unsigned long>(sql.size())) == 0;
    if (done) {
        // A statement such as CREATE USER has no result set and gives null here.
        if (MYSQL_RES* res = mysql_store_result(m))
            mysql_free_result(res);
    } else {
        // Read before mysql_close, which frees the handle and its message.
        m_error = QString::fromUtf8(mysql_error(m));
    }
    mysql_close(m);
    return done;
}

} // namespace sqltest
