// An installed program registers its servers once per version in the profile and records its
// data folder as the common files folder; a build folder's program leaves both to scripts/run.
#include "app/installedprogram.h"
#include "core/programlayout.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kVersionKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion");

QString CommonFilesDir()
{
    RegistryKey key(HKEY_LOCAL_MACHINE, kVersionKey);
    return key.isValid() ? key.readString(QStringLiteral("CommonFilesDir")) : QString();
}

// A servers folder with copies of the built generic plug-in and the tone-curve library.
bool CopyServers(const QString& folder)
{
    return QDir().mkpath(folder) &&
           QFile::copy(QStringLiteral(SERVERS_DIR "/generic.so"), folder + QStringLiteral("/generic.so")) &&
           QFile::copy(QStringLiteral(SERVERS_DIR "/Gradix.ocx"), folder + QStringLiteral("/Gradix.ocx"));
}

TEST(InstalledProgram, RegistersOncePerVersionAndRecordsTheDataFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ProgramLayout layout;
    layout.installed = true;
    layout.data = root.filePath(QStringLiteral("share/orvanta"));
    layout.servers = root.filePath(QStringLiteral("lib/orvanta/servers"));
    ASSERT_TRUE(CopyServers(layout.servers));
    ASSERT_TRUE(CommonFilesDir().isEmpty());

    EXPECT_EQ(PrepareInstalledProgram(layout, QStringLiteral("1.0")), QStringList());
    EXPECT_EQ(CommonFilesDir(), layout.data);
    EXPECT_EQ(GetProfileString(QStringLiteral("Settings"), QStringLiteral("InstalledServers")),
              layout.servers + QStringLiteral(" 1.0"));
    // The registration reached the registry file: the plug-in's entry names the copy's path.
    bool named = false;
    {
        RegistryKey classes(HKEY_CLASSES_ROOT, QStringLiteral("CLSID"));
        ASSERT_TRUE(classes.isValid());
        for (const QString& clsid : classes.subKeyNames()) {
            RegistryKey server(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + clsid + QStringLiteral("\\InprocServer32"));
            named = named || (server.isValid() && server.readString(QString()) == layout.servers + QStringLiteral("/generic.so"));
        }
    }
    EXPECT_TRUE(named);

    // The same version again registers nothing: a library that would fail goes unnoticed.
    QFile broken(layout.servers + QStringLiteral("/broken.so"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no library");
    broken.close();
    EXPECT_EQ(PrepareInstalledProgram(layout, QStringLiteral("1.0")), QStringList());
    // A new version registers again; the broken library is named and the version not recorded.
    EXPECT_EQ(PrepareInstalledProgram(layout, QStringLiteral("1.1")), QStringList{QStringLiteral("broken.so")});
    EXPECT_EQ(GetProfileString(QStringLiteral("Settings"), QStringLiteral("InstalledServers")),
              layout.servers + QStringLiteral(" 1.0"));
    // A common files folder recorded before stays.
    ProgramLayout moved = layout;
    moved.data = root.filePath(QStringLiteral("elsewhere"));
    PrepareInstalledProgram(moved, QStringLiteral("1.2"));
    EXPECT_EQ(CommonFilesDir(), layout.data);
}

TEST(InstalledProgram, BuildFolderIsLeftAlone)
{
    QTemporaryDir root;
    ProgramLayout layout;
    layout.installed = false;
    layout.data = root.path();
    layout.servers = root.filePath(QStringLiteral("servers"));
    ASSERT_TRUE(CopyServers(layout.servers));
    const QString before = GetProfileString(QStringLiteral("Settings"), QStringLiteral("InstalledServers"));
    EXPECT_EQ(PrepareInstalledProgram(layout, QStringLiteral("1.0")), QStringList());
    EXPECT_EQ(GetProfileString(QStringLiteral("Settings"), QStringLiteral("InstalledServers")), before);
    EXPECT_NE(CommonFilesDir(), layout.data);
}

} // namespace
