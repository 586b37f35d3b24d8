// Stored Windows paths on this system: separators, drive and UNC mappings, comparisons.
#include "platform/registry/registry.h"
#include "platform/system/paths.h"
#include "platform/system/userfolders.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Maps stored Windows paths to local ones from two sources, the ORVANTA_PATH_MAP variable and a
// registry key, then checks path comparison and the search for the desktop folder. The mapping
// tests share process-wide state: each sets its source, calls ReloadPathMappings and only then
// converts paths. The fixture clears both sources afterwards, so the tests do not depend on their
// order.
class PathMap : public ::testing::Test {
protected:
    void TearDown() override
    {
        qunsetenv("ORVANTA_PATH_MAP");
        RegDeleteTree(HKEY_CURRENT_USER, QStringLiteral("Software\\Quorbis\\Path Mappings"));
        // Reloads last, when both sources are gone. Reloading earlier would carry this test's
        // mappings into the next one.
        ReloadPathMappings();
    }
};

struct PathCase {
    const char* name;
    const char* stored;
    const char* local;
};

TEST_F(PathMap, FromEnvironment)
{
    // Entries are separated by semicolons and split at '='. Blanks around an entry and a slash at
    // the end of a target are dropped, and a prefix may be written with either kind of slash.
    qputenv("ORVANTA_PATH_MAP", "C:=/mnt/c; \\\\server\\share=/srv/share/ ;\\\\server\\share\\deep=/deep;//nas/x=/nas");
    ReloadPathMappings();
    // The path under "deep" matches two prefixes and takes the longer, giving /deep/a and not
    // /srv/share/deep/a. A prefix must end at a component, so "shared" is not "share" plus a "d".
    // Unmapped paths only have their separators turned.
    const PathCase cases[] = {
        {"drive", "C:\\Jobs\\Smith.qwf", "/mnt/c/Jobs/Smith.qwf"},
        {"drive lower case", "c:/Jobs/Smith.qwf", "/mnt/c/Jobs/Smith.qwf"},
        {"bare drive", "C:", "/mnt/c"},
        {"drive-relative is not mapped", "C:Jobs", "C:Jobs"},
        {"unmapped drive", "D:\\Jobs\\a.qwf", "D:/Jobs/a.qwf"},
        {"unc", "\\\\server\\share\\x", "/srv/share/x"},
        {"unc other case and separators", "//SERVER/Share/x/y.jpg", "/srv/share/x/y.jpg"},
        {"longest prefix wins", "\\\\server\\share\\deep\\a", "/deep/a"},
        {"prefix ends at a component", "\\\\server\\shared\\x", "//server/shared/x"},
        {"slash-written prefix", "\\\\nas\\x\\1.jpg", "/nas/1.jpg"},
        {"local path unchanged", "/home/a/b.jpg", "/home/a/b.jpg"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToLocalPath(QString::fromUtf8(c.stored)), QString::fromUtf8(c.local));
    }
}

TEST_F(PathMap, FromRegistry)
{
    RegistryKey key(HKEY_CURRENT_USER, QStringLiteral("Software\\Quorbis\\Path Mappings"), RegistryKey::Mode::Create);
    ASSERT_TRUE(key.isValid());
    // The value name is the prefix and its data the local folder; the lookups below differ from it
    // in case.
    key.writeString(QStringLiteral("Z:"), QStringLiteral("/data/z"));
    key.writeString(QStringLiteral("\\\\lab\\images"), QStringLiteral("/data/images"));
    ReloadPathMappings();
    EXPECT_EQ(ToLocalPath(QStringLiteral("z:\\Orders\\1.jpg")), QStringLiteral("/data/z/Orders/1.jpg"));
    EXPECT_EQ(ToLocalPath(QStringLiteral("\\\\LAB\\Images\\a\\b.jpg")), QStringLiteral("/data/images/a/b.jpg"));

    // The environment, when set, is the whole mapping.
    qputenv("ORVANTA_PATH_MAP", "");
    // A variable that is set but empty still counts as set, so the Z: entry left in the registry
    // no longer applies.
    ReloadPathMappings();
    EXPECT_EQ(ToLocalPath(QStringLiteral("z:\\Orders\\1.jpg")), QStringLiteral("z:/Orders/1.jpg"));
}

TEST(Paths, SeparatorsAndComparison)
{
    EXPECT_TRUE(IsPathSeparator(QLatin1Char('\\')));
    EXPECT_TRUE(IsPathSeparator(QLatin1Char('/')));
    EXPECT_FALSE(IsPathSeparator(QLatin1Char(':')));
    EXPECT_TRUE(SamePath(QStringLiteral("C:\\Jobs\\Smith.QWF"), QStringLiteral("c:/jobs/smith.qwf")));
    EXPECT_FALSE(SamePath(QStringLiteral("C:\\Jobs\\Smith.QWF"), QStringLiteral("c:/jobs/smith.qwf"), Qt::CaseSensitive));
    // Separators count as equal even when case matters.
    EXPECT_TRUE(SamePath(QStringLiteral("\\\\server\\share\\x"), QStringLiteral("//server/share/x"), Qt::CaseSensitive));
    EXPECT_FALSE(SamePath(QStringLiteral("a\\b"), QStringLiteral("a\\c")));
}

// The process HOME is private to the test run; each case points HOME at a fresh folder.
TEST(UserFolders, DesktopFolder)
{
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QString home = testenv::NewFolder(QStringLiteral("desktop-home"));
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));

    EXPECT_TRUE(DesktopFolder().isEmpty()) << "no Desktop folder yet";
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Desktop")));
    EXPECT_EQ(DesktopFolder(), home + QStringLiteral("/Desktop"));

    // The folder has to exist first, because opening a file for writing does not create its
    // parent.
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.config")));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Schreibtisch")));
    {
        // The inner block closes the file, so its content is on disk before DesktopFolder reads
        // it.
        QFile dirs(home + QStringLiteral("/.config/user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    }
    // The configured folder wins although Desktop still exists, and $HOME in the entry is replaced
    // by the home folder.
    EXPECT_EQ(DesktopFolder(), home + QStringLiteral("/Schreibtisch"));

    const QString own = testenv::NewFolder(QStringLiteral("desktop-env"));
    qputenv("XDG_DESKTOP_DIR", QFile::encodeName(own));
    EXPECT_EQ(DesktopFolder(), own);
    qputenv("XDG_DESKTOP_DIR", QFile::encodeName(home + QStringLiteral("/missing")));
    // The variable outranks the file even when it names a missing folder: the result is empty,
    // with no return to Schreibtisch.
    EXPECT_TRUE(DesktopFolder().isEmpty());

    qunsetenv("XDG_DESKTOP_DIR");
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

} // namespace
