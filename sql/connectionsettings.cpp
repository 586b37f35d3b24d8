// Connection settings in the registry, with the password protected at rest.
#include "sql/connectionsettings.h"

#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "platform/system/codepage.h"
#include "platform/system/secretstore.h"

#include <QDebug>

namespace sql {

namespace {

// Turns host texts into host and port pairs, and keeps the connection settings in the registry.
// SplitHostList cuts a text at its commas and hands each trimmed entry to SplitHostPort;
// ServerList then turns the results into plain pairs. Load and Save share the value names below,
// so a name changed here no longer finds what was stored under the old one. The password goes
// through a key handle of its own, because its value type and content tell a protected password
// from one in clear.
const QString kSection = QStringLiteral("Settings");
const QString kHost = QStringLiteral("SQL\\Host");
const QString kUser = QStringLiteral("SQL\\Username");
const QString kPassword = QStringLiteral("SQL\\Password");
const QString kDatabase = QStringLiteral("SQL\\DbName");
const QString kCloudAgent = QStringLiteral("CloudAgent\\Host");

QString SectionKey() { return ProfileRootKey() + QLatin1Char('\\') + kSection; }

} // namespace

// A text without a colon becomes the host as it stands, with port 0, so an empty text passes here;
// SplitHostList refuses empty entries itself.
HostPort SplitHostPort(const QString& text)
{
    HostPort result;
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon < 0) {
        result.host = text;
        return result;
    }
    const QString portText = text.mid(colon + 1);
    // Refuses "db:" (no digits) and ":3306" (no host) before any digit is read.
    bool ok = !portText.isEmpty() && colon > 0;
    unsigned long port = 0;
    for (QChar c : portText) {
        // Testing the port before the next digit is added bounds it: at most 65535 * 10 + 9 =
        // 655359, so a long run of digits cannot overflow. A text that ends just past the range,
        // such as "db:65536", leaves the loop normally and fails the test below.
        if (c < QLatin1Char('0') || c > QLatin1Char('9') || port > 65535) {
            ok = false;
            break;
        }
        port = port * 10 + unsigned(c.unicode() - '0');
    }
    if (!ok || port == 0 || port > 65535)
        throw invalid_host_exception(("'" + QStringToAnsi(text) + "' is not a valid host:port name").toStdString());
    result.host = text.left(colon);
    result.port = unsigned(port);
    return result;
}

std::vector<HostPort> SplitHostList(const QString& text)
{
    std::vector<HostPort> hosts;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString entry = part.trimmed();
        // An empty text splits into one empty part, and "a,,b" and "a," have an empty part too, so
        // all three end here. The message quotes the whole list, not the entry.
        if (entry.isEmpty())
            throw invalid_host_exception(("'" + QStringToAnsi(text) + "' is not a valid host:port name").toStdString());
        hosts.push_back(SplitHostPort(entry));
    }
    return hosts;
}

std::vector<std::pair<QString, unsigned>> ServerList(const std::vector<HostPort>& hosts)
{
    std::vector<std::pair<QString, unsigned>> list;
    for (const HostPort& h : hosts)
        list.emplace_back(h.host, h.port);
    return list;
}

bool ConnectionSettings::isValid() const
{
    return !host.isEmpty() && !userName.isEmpty() && !password.isEmpty() && !databaseName.isEmpty();
}

// The cloud agent's sign-in counts as well, so two settings that Save would store alike can still
// differ here.
bool ConnectionSettings::operator==(const ConnectionSettings& o) const
{
    return host == o.host && userName == o.userName && password == o.password && databaseName == o.databaseName
        && rememberPassword == o.rememberPassword && cloudAgentHost == o.cloudAgentHost
        && cloudAgentUserName == o.cloudAgentUserName && cloudAgentPassword == o.cloudAgentPassword;
}

ConnectionSettings ConnectionSettings::Load(bool* legacyPlainPassword)
{
    ConnectionSettings s;
    s.host = GetProfileString(kSection, kHost);
    s.userName = GetProfileString(kSection, kUser);
    s.databaseName = GetProfileString(kSection, kDatabase, QStringLiteral("quorbis"));
    s.cloudAgentHost = GetProfileString(kSection, kCloudAgent);
    bool legacy = false;
    RegistryKey key(HKEY_CURRENT_USER, SectionKey());
    DWORD type = REG_NONE;
    QByteArray data;
    // A missing value, or one of a type not handled below, leaves the password empty and reports
    // nothing.
    if (key.isValid() && RegQueryValueEx(key.handle(), kPassword, &type, &data) == LONG(ERROR_SUCCESS)) {
        if (type == REG_BINARY && IsProtectedSecret(data)) {
            QByteArray plain;
            // A value protected under another key is of no use as a password.
            if (UnprotectSecret(data, &plain))
                s.password = QString::fromUtf8(plain);
            plain.fill('\0');
        } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
            s.password = RegBytesToString(data);
            legacy = true;
        } else if (type == REG_BINARY) {
            s.password = QString::fromUtf8(data);
            legacy = true;
        }
        data.fill('\0');
    }
    // The flag is not stored itself but follows from a usable password. A value that cannot be
    // unprotected therefore loads as not remembered, and saving those settings unchanged deletes
    // it.
    s.rememberPassword = !s.password.isEmpty();
    if (legacyPlainPassword)
        *legacyPlainPassword = legacy && !s.password.isEmpty();
    return s;
}

bool ConnectionSettings::Save() const
{
    WriteProfileString(kSection, kHost, host);
    WriteProfileString(kSection, kUser, userName);
    WriteProfileString(kSection, kDatabase, databaseName);
    WriteProfileString(kSection, kCloudAgent, cloudAgentHost);
    RegistryKey key(HKEY_CURRENT_USER, SectionKey(), RegistryKey::Mode::Create);
    // An empty password deletes the value too, so that an older one does not come back with the
    // next Load.
    if (!rememberPassword || password.isEmpty()) {
        key.deleteValue(kPassword);
        return true;
    }
    QByteArray plain = password.toUtf8();
    const QByteArray protectedValue = ProtectSecret(plain);
    plain.fill('\0');
    if (protectedValue.isEmpty()) {
        // Never in clear: without a key the password is not remembered.
        key.deleteValue(kPassword);
        return false;
    }
    return key.writeBinary(kPassword, protectedValue) == LONG(ERROR_SUCCESS);
}

QDebug operator<<(QDebug debug, const ConnectionSettings& s)
{
    // Puts the stream's spacing back on return, so nospace() does not reach the caller's later
    // output.
    QDebugStateSaver saver(debug);
    debug.nospace() << "ConnectionSettings(host=" << s.host << ", user=" << s.userName
                    << ", password=" << (s.password.isEmpty() ? "<none>" : "<set>") << ", database=" << s.databaseName
                    << ", remember=" << s.rememberPassword << ", cloudAgent=" << s.cloudAgentHost
                    << ", cloudAgentUser=" << s.cloudAgentUserName
                    << ", cloudAgentPassword=" << (s.cloudAgentPassword.isEmpty() ? "<none>" : "<set>") << ')';
    return debug;
}

} // namespace sql
