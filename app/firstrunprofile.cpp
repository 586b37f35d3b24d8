// Seeding a new profile through the options, so passwords are stored protected as always.
#include "app/firstrunprofile.h"

#include "app/options.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"

namespace {
// The private server a new profile was given its database settings from (--new-profile=database).
const QString kPrivateServer = QStringLiteral("SQL\\PrivateServer");
} // namespace

bool ProfileExists()
{
    RegistryKey settings(HKEY_CURRENT_USER, ProfileRootKey() + QStringLiteral("\\Settings"));
    return settings.isValid();
}

// The seed travels through the static COptions fields: they are reset, filled, saved, then reset
// again. Whatever those fields held before the call is lost when it succeeds.
bool SeedNewProfile(int jobTypes, const FirstRunDatabase* database)
{
    if (ProfileExists() || jobTypes < 0 || jobTypes > 3)
        return false;
    // Starts from the built-in values so that no option already changed in memory is saved into
    // the new profile.
    COptions::RestoreBuiltInValues();
    COptions::s_JobTypes = jobTypes;
    if (database) {
        COptions::s_SQLHost = database->host;
        COptions::s_SQLUsername = database->userName;
        COptions::s_SQLPassword = database->password;
        COptions::s_SQLRememberPassword = !database->password.isEmpty();
    }
    COptions::Get().Save();
    COptions::RestoreBuiltInValues();
    // Kept beside the options so PreferJobFiles can later tell this seeded host from one the user
    // entered.
    if (database)
        WriteProfileString(QStringLiteral("Settings"), kPrivateServer, database->host);
    return true;
}

bool PreferJobFiles()
{
    const QString settings = QStringLiteral("Settings");
    const QString jobTypes = QStringLiteral("JobTypes");
    // A missing value reads as 0, so a profile without a choice is switched too.
    const UINT current = GetProfileInt(settings, jobTypes, 0);
    if (current == 1 || current == 3)
        return false;
    // A server the user set up in the options is the lab's: its choice of database jobs stands.
    const QString host = GetProfileString(settings, QStringLiteral("SQL\\Host"));
    // With "db1:3307" in both values the switch goes ahead; a different or unrecorded host stops
    // it.
    if (!host.isEmpty() && host != GetProfileString(settings, kPrivateServer))
        return false;
    WriteProfileInt(settings, jobTypes, 1);
    return true;
}

void TakeNewProfileOption(const QString& kind)
{
    FirstRunDatabase database;
    // Without a usable environment nothing is seeded, not even job type 0.
    if (kind == QLatin1String("database") && DatabaseFromEnvironment(&database))
        SeedNewProfile(0, &database);
    else if (kind == QLatin1String("files") && !SeedNewProfile(1, nullptr))
        PreferJobFiles();
}

bool JobTypesChosen()
{
    // The -1 default relies on an unsigned result: as a UINT it is 4294967295, above 3, so a
    // missing value counts as not chosen.
    return GetProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), -1) <= 3;
}

void KeepJobTypes(int jobTypes)
{
    if (jobTypes < 0 || jobTypes > 3)
        return;
    // Memory and profile change together, so a later save of the options keeps the same answer.
    COptions::s_JobTypes = jobTypes;
    WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), jobTypes);
}

bool DatabaseFromEnvironment(FirstRunDatabase* database)
{
    const QString host = qEnvironmentVariable("ORVANTA_TEST_MYSQL_HOST");
    const QString user = qEnvironmentVariable("ORVANTA_TEST_MYSQL_USER");
    // Checked before any field is written, so a false return leaves the caller's struct untouched.
    // Port and password may be missing.
    if (host.isEmpty() || user.isEmpty() || !database)
        return false;
    const QString port = qEnvironmentVariable("ORVANTA_TEST_MYSQL_PORT");
    // Host "db1" with port "3307" gives "db1:3307"; without a port it stays "db1".
    database->host = port.isEmpty() ? host : host + QLatin1Char(':') + port;
    database->userName = user;
    database->password = qEnvironmentVariable("ORVANTA_TEST_MYSQL_PASSWORD");
    return true;
}
