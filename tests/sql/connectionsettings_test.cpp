// Connection settings: host:port text and the registry round trip with the password protected.
#include "sql/connectionsettings.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "platform/system/secretstore.h"

#include <gtest/gtest.h>

#include <QFile>

using sql::ConnectionSettings;

namespace {

TEST(HostPort, SplitsAtTheLastColon)
{
    struct Case {
        const char* text;
        const char* host; // null: refused
        unsigned port;
    } cases[] = {
        {"db:3307", "db", 3307}, {"db", "db", 0},     {"db:65535", "db", 65535}, {"fe80::1:3306", "fe80::1", 3306},
        {":3306", nullptr, 0},   {"db:", nullptr, 0}, {"db:0", nullptr, 0},      {"db:65536", nullptr, 0},
        {"db:33a", nullptr, 0},  {"db:99999999999999999999", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.host) {
            const sql::HostPort hp = sql::SplitHostPort(QString::fromLatin1(c.text));
            EXPECT_EQ(hp.host, QLatin1String(c.host));
            EXPECT_EQ(hp.port, c.port);
        } else {
            try {
                sql::SplitHostPort(QString::fromLatin1(c.text));
                ADD_FAILURE() << "accepted";
            } catch (const sql::invalid_host_exception& e) {
                EXPECT_EQ(std::string(e.what()), "'" + std::string(c.text) + "' is not a valid host:port name");
            }
        }
    }
}

ConnectionSettings Sample()
{
    ConnectionSettings s;
    s.host = QStringLiteral("db.lab:3307");
    s.userName = QStringLiteral("lab");
    s.password = QStringLiteral("S3cret-p\u00e4ss");
    s.databaseName = QStringLiteral("jobs");
    s.rememberPassword = true;
    s.cloudAgentHost = QStringLiteral("agent.lab");
    return s;
}

QByteArray RegistryFileBytes()
{
    QFile file(RegistryFilePath());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    QFile wal(RegistryFilePath() + QStringLiteral("-wal"));
    if (wal.open(QIODevice::ReadOnly))
        bytes += wal.readAll();
    return bytes;
}

QByteArray Utf16(const QString& s) { return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2); }

TEST(ConnectionSettings, RoundTripWithThePasswordNeverInClear)
{
    const ConnectionSettings saved = Sample();
    EXPECT_TRUE(saved.isValid());
    ASSERT_TRUE(saved.Save());
    bool legacy = true;
    EXPECT_EQ(ConnectionSettings::Load(&legacy), saved);
    EXPECT_FALSE(legacy);
    const QByteArray file = RegistryFileBytes();
    EXPECT_EQ(file.indexOf(saved.password.toUtf8()), -1);
    EXPECT_EQ(file.indexOf(Utf16(saved.password)), -1);
    EXPECT_NE(file.indexOf(Utf16(saved.userName)), -1) << "the reader must see the file the settings went to";

    // Not remembered: the value goes, and so does an empty text.
    ConnectionSettings forget = saved;
    forget.rememberPassword = false;
    forget.cloudAgentHost.clear();
    forget.Save();
    const ConnectionSettings loaded = ConnectionSettings::Load();
    EXPECT_TRUE(loaded.password.isEmpty());
    EXPECT_FALSE(loaded.rememberPassword);
    RegistryKey key(HKEY_CURRENT_USER, ProfileRootKey() + QStringLiteral("\\Settings"));
    EXPECT_FALSE(key.hasValue(QStringLiteral("SQL\\Password")));
    EXPECT_FALSE(key.hasValue(QStringLiteral("CloudAgent\\Host")));
}

TEST(ConnectionSettings, ALegacyClearPasswordIsReadAndProtectedAtTheNextSave)
{
    ConnectionSettings s = Sample();
    s.rememberPassword = false;
    s.Save();
    {
        RegistryKey key(HKEY_CURRENT_USER, ProfileRootKey() + QStringLiteral("\\Settings"), RegistryKey::Mode::Create);
        ASSERT_EQ(key.writeString(QStringLiteral("SQL\\Password"), QStringLiteral("old-clear")), LONG(ERROR_SUCCESS));
    }
    bool legacy = false;
    ConnectionSettings loaded = ConnectionSettings::Load(&legacy);
    EXPECT_TRUE(legacy);
    EXPECT_EQ(loaded.password, QStringLiteral("old-clear"));
    EXPECT_TRUE(loaded.rememberPassword);
    ASSERT_TRUE(loaded.Save());
    RegistryKey key(HKEY_CURRENT_USER, ProfileRootKey() + QStringLiteral("\\Settings"));
    DWORD type = REG_NONE;
    QByteArray data;
    ASSERT_EQ(RegQueryValueEx(key.handle(), QStringLiteral("SQL\\Password"), &type, &data), LONG(ERROR_SUCCESS));
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_TRUE(IsProtectedSecret(data));
    EXPECT_EQ(ConnectionSettings::Load(&legacy).password, QStringLiteral("old-clear"));
    EXPECT_FALSE(legacy);
}

} // namespace
