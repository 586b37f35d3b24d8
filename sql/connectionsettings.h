// The settings of the job database connection: a value type, its registry form, and host:port text.
#pragma once

#include <QString>

#include <stdexcept>
#include <utility>
#include <vector>

class QDebug;

namespace sql {

// A host text that is not "host" or "host:port" with a port of 1 to 65535.
class invalid_host_exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HostPort {
    QString host;
    unsigned port = 0; // 0: the client library's default
};

// Splits at the last colon; throws invalid_host_exception with "'<text>' is not a valid host:port name".
HostPort SplitHostPort(const QString& text);

// A server list: host[:port] texts parted by commas (blanks around them allowed); one entry is
// one server as before. Throws invalid_host_exception for an entry SplitHostPort refuses, or an
// empty list or entry.
std::vector<HostPort> SplitHostList(const QString& text);
// The list as the MySql layer takes it.
std::vector<std::pair<QString, unsigned>> ServerList(const std::vector<HostPort>& hosts);

class ConnectionSettings {
public:
    QString host; // optionally followed by a colon and a port; a cluster's servers parted by commas
    QString userName;
    QString password;
    QString databaseName = QStringLiteral("quorbis");
    bool rememberPassword = false;
    QString cloudAgentHost;
    // The cloud agent's sign-in, edited in the connect dialog; the program options keep them
    // (the password protected), not Load and Save.
    QString cloudAgentUserName;
    QString cloudAgentPassword;

    // Enough to try a connection: host, user name, password and database name are all given.
    bool isValid() const;
    bool operator==(const ConnectionSettings& other) const;
    bool operator!=(const ConnectionSettings& other) const { return !(*this == other); }

    // From the section "Settings" of the program's key. A password stored in clear by an earlier
    // version is taken as it is and reported through legacyPlainPassword; the next Save protects it.
    static ConnectionSettings Load(bool* legacyPlainPassword = nullptr);
    // Empty texts delete their values; the password is stored protected when remembered, else
    // deleted. False when the password could not be protected (it is then not stored at all).
    bool Save() const;
};

// Prints every setting but the password, which shows only whether it is set.
QDebug operator<<(QDebug debug, const ConnectionSettings& settings);

} // namespace sql
