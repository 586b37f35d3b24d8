// Connection settings: host:port text and the registry round trip with the password protected.
#include "sql/connectionsettings.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "platform/system/secretstore.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sqlite3.h>

using sql::ConnectionSettings;

namespace {

// A port of 0 in the result means the text named none, while an explicit "db:0" is refused.
// "fe80::1:3306" gives "fe80::1" and 3306. The highest port taken is 65535, and the twenty-digit
// number must be refused, not wrapped into range.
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
            // Caught by hand instead of with EXPECT_THROW, because the message is compared too: it
            // has to quote the text as given.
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
    // SQLite in write-ahead mode may hold the newest commits in this side file until a checkpoint,
    // so the main file alone could miss a password just written. Its absence is no failure.
    QFile wal(RegistryFilePath() + QStringLiteral("-wal"));
    if (wal.open(QIODevice::ReadOnly))
        bytes += wal.readAll();
    return bytes;
}

// The size counts 16-bit units, hence two bytes each; the terminating null is left out so the
// bytes can be found inside a longer run.
QByteArray Utf16(const QString& s) { return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2); }

TEST(ConnectionSettings, RoundTripWithThePasswordNeverInClear)
{
    const ConnectionSettings saved = Sample();
    EXPECT_TRUE(saved.isValid());
    ASSERT_TRUE(saved.Save());
    // Starts at the wrong value, so the check below passes only if Load sets it.
    bool legacy = true;
    EXPECT_EQ(ConnectionSettings::Load(&legacy), saved);
    EXPECT_FALSE(legacy);
    const QByteArray file = RegistryFileBytes();
    EXPECT_EQ(file.indexOf(saved.password.toUtf8()), -1);
    EXPECT_EQ(file.indexOf(Utf16(saved.password)), -1);
    EXPECT_NE(file.indexOf(Utf16(saved.userName)), -1) << "the reader must see the file the settings went to";

    // Not remembered: the value goes, and so does an empty text.
    ConnectionSettings forget = saved;
    // This save goes over the earlier one, so it has to delete the values stored then, not just
    // skip writing them.
    forget.rememberPassword = false;
    forget.cloudAgentHost.clear();
    forget.Save();
    const ConnectionSettings loaded = ConnectionSettings::Load();
    EXPECT_TRUE(loaded.password.isEmpty());
    EXPECT_FALSE(loaded.rememberPassword);
    RegistryKey key(HKEY_CURRENT_USER, ProfileRootKey() + QStringLiteral("\\Settings"));
    // The backslash belongs to the value's name; both values are looked up in the one Settings
    // key.
    EXPECT_FALSE(key.hasValue(QStringLiteral("SQL\\Password")));
    EXPECT_FALSE(key.hasValue(QStringLiteral("CloudAgent\\Host")));
}

TEST(ConnectionSettings, ALegacyClearPasswordIsReadAndProtectedAtTheNextSave)
{
    ConnectionSettings s = Sample();
    // Saved without a password first, so the clear string written by hand below is the one Load
    // finds.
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
    // The save above had this off, so a stored password alone counts as remembered; the next Save
    // keeps the password because of it.
    EXPECT_TRUE(loaded.rememberPassword);
    ASSERT_TRUE(loaded.Save());
    RegistryKey key(HKEY_CURRENT_USER, ProfileRootKey() + QStringLiteral("\\Settings"));
    DWORD type = REG_NONE;
    QByteArray data;
    // Read past ConnectionSettings to see the stored form: a string is the old clear password,
    // binary data the protected one.
    ASSERT_EQ(RegQueryValueEx(key.handle(), QStringLiteral("SQL\\Password"), &type, &data), LONG(ERROR_SUCCESS));
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_TRUE(IsProtectedSecret(data));
    // The flag is still true from the first Load, so this call has to reset it.
    EXPECT_EQ(ConnectionSettings::Load(&legacy).password, QStringLiteral("old-clear"));
    EXPECT_FALSE(legacy);
}

// Host lists: commas part the servers, each a host:port as one server's text is; a bad entry
// refuses the whole list with its text.
TEST(HostList, CommasPartTheServersAndEachIsAHostPort)
{
    // Spaces around an entry are dropped, so " db2 " becomes db2, with port 0 for none given. An
    // empty entry is refused, which covers the empty text and " , " as well.
    struct Case {
        const char* text;
        std::vector<std::pair<const char*, unsigned>> hosts; // empty: refused
    } cases[] = {
        {"db1:3306, db2 ,10.0.0.3:3307", {{"db1", 3306}, {"db2", 0}, {"10.0.0.3", 3307}}},
        {"alone", {{"alone", 0}}},
        {"db.lab:3307", {{"db.lab", 3307}}},
        {"fe80::1:3306,db", {{"fe80::1", 3306}, {"db", 0}}},
        {"", {}},
        {"a,,b", {}},
        {"a:0,b", {}},
        {"a,b:x", {}},
        {" , ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.hosts.empty()) {
            EXPECT_THROW(sql::SplitHostList(QString::fromLatin1(c.text)), sql::invalid_host_exception);
            continue;
        }
        const std::vector<sql::HostPort> hosts = sql::SplitHostList(QString::fromLatin1(c.text));
        const std::vector<std::pair<QString, unsigned>> list = sql::ServerList(hosts);
        // Sizes are asserted first, because the loop indexes all three lists by the same i.
        ASSERT_EQ(hosts.size(), c.hosts.size());
        ASSERT_EQ(list.size(), c.hosts.size());
        for (size_t i = 0; i < hosts.size(); ++i) {
            EXPECT_EQ(hosts[i].host, QLatin1String(c.hosts[i].first));
            EXPECT_EQ(hosts[i].port, c.hosts[i].second);
            EXPECT_EQ(list[i].first, QLatin1String(c.hosts[i].first));
            EXPECT_EQ(list[i].second, c.hosts[i].second);
        }
    }
}

// The stored host text, read from the settings file by sqlite itself, not through the program's
// registry layer: null when the value is missing.
QString StoredHostText()
{
    sqlite3* db = nullptr;
    QString text;
    if (sqlite3_open_v2(QFile::encodeName(RegistryFilePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT data FROM vals WHERE name = 'SQL\\Host'", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW) {
            // The blob is read as UTF-16, so half its byte count is the length. The pointer holds
            // only until the next step, so the text is copied before the second sqlite3_step.
            const auto* bytes = static_cast<const char16_t*>(sqlite3_column_blob(st, 0));
            const int size = sqlite3_column_bytes(st, 0) / 2;
            text = QString::fromUtf16(bytes, size);
            // Nulls stored at the end are cut, or the text would not equal the one saved.
            while (text.endsWith(QChar(0)))
                text.chop(1);
            // A second row turns the text into one no case expects, so a duplicate value fails the
            // comparison.
            if (sqlite3_step(st) != SQLITE_DONE)
                text = QStringLiteral("(more than one value)");
        }
        // Finalizing comes before sqlite3_close, which refuses while a statement is open; the null
        // left by a failed prepare is accepted.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return text;
}

// A list of servers is kept as its text where one server's host:port is, and read back whole by
// the settings a later start loads; one server's text is stored as it always was.
TEST(ConnectionSettings, AServerListIsStoredAsItsTextAndLoadedBackWhole)
{
    const struct {
        const char* host;
        size_t servers;
    } cases[] = {
        {"db1.lab:3306, db2.lab:3306,10.0.0.3:3307", 3},
        {"db.lab:3307", 1},
        {"db.lab", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        {
            ConnectionSettings saved = Sample();
            saved.host = QString::fromLatin1(c.host);
            ASSERT_TRUE(saved.Save());
        }
        // Checked in the file as well as through Load, since a change made by Save and undone by
        // Load would not show in the loaded settings.
        EXPECT_EQ(StoredHostText(), QString::fromLatin1(c.host));
        const ConnectionSettings loaded = ConnectionSettings::Load();
        EXPECT_EQ(loaded.host, QString::fromLatin1(c.host));
        EXPECT_EQ(sql::SplitHostList(loaded.host).size(), c.servers);
        // The other fields must come back as in Sample, whatever the host text holds.
        ConnectionSettings expected = Sample();
        expected.host = QString::fromLatin1(c.host);
        EXPECT_EQ(loaded, expected);
    }
}

} // namespace
