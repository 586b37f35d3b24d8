// Connection settings: host:port text, the registry round trip with the password protected, and
// the connect dialog driven through its widgets.
#include "sql/connectionsettings.h"
#include "sql/sqlconnectdlg.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "platform/system/secretstore.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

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

template <typename T>
T* Child(QWidget& w, const char* name)
{
    T* child = w.findChild<T*>(QLatin1String(name));
    EXPECT_TRUE(child) << name;
    return child;
}

TEST(CSqlConnectDlg, ShowsEditsAndWritesBackTheSettings)
{
    ConnectionSettings settings = Sample();
    settings.password.clear();
    settings.rememberPassword = false;
    const ConnectionSettings before = settings;
    {
        CSqlConnectDlg dialog(settings);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("MySQL Connect"));
        EXPECT_EQ(Child<QLineEdit>(dialog, "host")->text(), settings.host);
        EXPECT_EQ(Child<QLineEdit>(dialog, "password")->echoMode(), QLineEdit::Password);
        QPushButton* ok = Child<QPushButton>(dialog, "ok");
        EXPECT_FALSE(ok->isEnabled()) << "no password";
        Child<QLineEdit>(dialog, "password")->setText(QStringLiteral("typed"));
        EXPECT_TRUE(ok->isEnabled());
        Child<QLineEdit>(dialog, "database")->clear();
        EXPECT_FALSE(ok->isEnabled());
        Child<QLineEdit>(dialog, "database")->setText(QStringLiteral("other"));
        Child<QLineEdit>(dialog, "cloudAgentHost")->setText(QStringLiteral("agent2"));
        Child<QCheckBox>(dialog, "rememberPassword")->setChecked(true);
        Child<QPushButton>(dialog, "cancel")->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(settings, before);
    {
        CSqlConnectDlg dialog(settings);
        Child<QLineEdit>(dialog, "password")->setText(QStringLiteral("typed"));
        Child<QLineEdit>(dialog, "database")->setText(QStringLiteral("other"));
        Child<QCheckBox>(dialog, "rememberPassword")->setChecked(true);
        Child<QPushButton>(dialog, "ok")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    ConnectionSettings expected = before;
    expected.password = QStringLiteral("typed");
    expected.databaseName = QStringLiteral("other");
    expected.rememberPassword = true;
    EXPECT_EQ(settings, expected);
    // Through the registry and back into a new dialog.
    ASSERT_TRUE(settings.Save());
    ConnectionSettings reloaded = ConnectionSettings::Load();
    CSqlConnectDlg again(reloaded);
    EXPECT_EQ(Child<QLineEdit>(again, "password")->text(), QStringLiteral("typed"));
    EXPECT_TRUE(Child<QCheckBox>(again, "rememberPassword")->isChecked());
    EXPECT_TRUE(Child<QPushButton>(again, "ok")->isEnabled());
}

} // namespace
