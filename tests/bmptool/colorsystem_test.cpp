// Profile paths in their stored form, the colour folder, the installed profiles and the intents.
#include "bmptool/colorsystem.h"
#include "core/colordirectory.h"
#include "platform/gdi/gditypes.h"
#include "platform/system/lasterror.h"
#include "tests/bmptool/viewerfixture.h"
#include "tests/support/iccprofiles.h"

#include <QDir>
#include <QFile>

using namespace diffel;

using ColorSystem = ViewerTest;

TEST_F(ColorSystem, ClassifiesStoredPaths)
{
    struct Case {
        const char* input;
        // 1 for a relative path, -1 for an absolute one, 0 for one that is refused.
        int kind;
        // Null where the path is refused; the last error is checked instead.
        const char* normalised;
    };
    // Normalising turns slashes into backslashes, merges doubled ones and drops the one at the
    // end: "c:/a//b/" becomes "c:\a\b". The double separator that begins a server path has to
    // survive this. A drive without a separator after it, or a single leading backslash, is
    // neither relative nor absolute and is refused.
    const Case cases[] = {
        {"", 1, ""},
        {"x.icm", 1, "x.icm"},
        {"sub/x.icm", 1, "sub\\x.icm"},
        {"C:\\Color\\x.icm", -1, "C:\\Color\\x.icm"},
        {"c:/a//b/", -1, "c:\\a\\b"},
        {"\\\\server\\share\\x.icm", -1, "\\\\server\\share\\x.icm"},
        {"//server//share/", -1, "\\\\server\\share"},
        {"\\\\?\\C:\\x.icm", -1, "\\\\?\\C:\\x.icm"},
        {"\\x.icm", 0, nullptr},
        {"C:x.icm", 0, nullptr},
        {"1:\\x.icm", 0, nullptr},
        {"\\\\\\x.icm", 0, nullptr},
        {"\\\\ab", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        QString path = QString::fromLatin1(c.input);
        // Cleared, so that an error left by the case before cannot pass for this one's.
        SetLastError(0);
        EXPECT_EQ(ClassifyProfilePath(path, ProfilePathNormalise | ProfilePathStripTrailing), c.kind);
        if (c.normalised) {
            EXPECT_EQ(path, QString::fromLatin1(c.normalised));
        } else {
            EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
        }
    }
}

TEST_F(ColorSystem, MakesNamesAbsoluteInTheColourFolder)
{
    QString directory;
    ASSERT_TRUE(QueryColorDirectory(directory));
    EXPECT_EQ(directory, ColorFolder());
    struct Case {
        QString input;
        bool ok;
        QString expected;
    };
    // A relative path is joined to the colour folder with forward slashes; an empty one gives the
    // folder with a slash at its end. An absolute path is left exactly as it is, backslashes
    // included.
    const Case cases[] = {
        {"x.icm", true, ColorFolder() + "/x.icm"},
        {"sub\\x.icm", true, ColorFolder() + "/sub/x.icm"},
        {"", true, ColorFolder() + "/"},
        {"C:\\Color\\x.icm", true, "C:\\Color\\x.icm"},
        {"/elsewhere/x.icm", true, "/elsewhere/x.icm"},
        {"C:x.icm", false, "C:x.icm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        QString path = c.input;
        SetLastError(0);
        EXPECT_EQ(MakeProfilePathAbsolute(path), c.ok);
        // Checked for refused paths too: they must come back unchanged.
        EXPECT_EQ(path, c.expected);
        if (!c.ok) {
            EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
        }
    }
}

TEST_F(ColorSystem, MakesPathsInsideTheColourFolderRelative)
{
    struct Case {
        QString input;
        bool ok;
        QString expected;
    };
    // The folder is matched regardless of case, while the rest keeps its own: "X.ICM" stays in
    // capitals. What remains is normalised, so "//sub/x.icm" becomes "sub\x.icm". A path that is
    // relative already is not touched, not even its slash, but an absolute one elsewhere is
    // normalised.
    const Case cases[] = {
        {ColorFolder() + "/x.icm", true, "x.icm"},
        {ColorFolder().toUpper() + "/X.ICM", true, "X.ICM"},
        {ColorFolder() + "//sub/x.icm", true, "sub\\x.icm"},
        // A sibling whose name merely begins with the folder's stays absolute.
        {ColorFolder() + "2/x.icm", true, ColorFolder() + "2/x.icm"},
        {"sub/x.icm", true, "sub/x.icm"},
        {"\\\\?\\C:/x.icm", true, "\\\\?\\C:/x.icm"},
        {"c:/a//b/", true, "c:\\a\\b"},
        {"1:\\x.icm", false, "1:\\x.icm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        QString path = c.input;
        // True means that the path is valid, not that it was shortened: the sibling folder gives
        // true and keeps its full path.
        EXPECT_EQ(MakeProfilePathRelative(path), c.ok);
        EXPECT_EQ(path, c.expected);
    }
}

// The user's own colour folder is looked in first: a profile of the colour folder whose name the
// user's folder also holds keeps its full path, so that the name does not come to mean the other.
TEST_F(ColorSystem, AProfileTheUsersFolderShadowsKeepsItsFullPath)
{
    const QString user = UserColorDirectory();
    ASSERT_TRUE(QDir().mkpath(user));
    // "same.icc" is in both folders, "only.icc" just in the colour folder, so only the first is
    // shadowed.
    for (const QString& file : {ColorFolder() + "/same.icc", user + "/same.icc", ColorFolder() + "/only.icc"}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testicc::StandardRgb());
    }
    struct Case {
        QString path;
        QString stored;
    };
    // Stored as a bare "same.icc", the first would later be resolved to the user's file. The
    // user's own copy may be shortened, since the bare name leads to it.
    const Case cases[] = {
        {ColorFolder() + "/same.icc", ColorFolder() + "/same.icc"},
        {user + "/same.icc", "same.icc"},
        {ColorFolder() + "/only.icc", "only.icc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString path = c.path;
        ASSERT_TRUE(MakeProfilePathRelative(path));
        EXPECT_EQ(path, c.stored);
        // Back to the file it was made from.
        ASSERT_TRUE(MakeProfilePathAbsolute(path));
        EXPECT_EQ(path, c.path);
    }
}

// Folders here tell letter case apart: a profile in a folder whose name differs from the colour
// folder's only in case is another file and keeps its full path.
TEST_F(ColorSystem, AFolderThatDiffersOnlyInCaseIsAnotherFolder)
{
    const QString base = testenv::NewFolder("cased");
    const QString folder = base + "/Profiles";
    const QString twin = base + "/PROFILES";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(twin));
    // Makes the new folder the colour folder, so it has to come before the paths are converted.
    ASSERT_TRUE(WriteProfileString(kColorSettingsSection, kColorFolderEntry, folder));
    for (const QString& file : {folder + "/x.icc", twin + "/x.icc"}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testicc::StandardRgb());
    }
    // Both folders exist here, unlike the upper-case folder in the test of relative paths, which
    // that test never creates and which counts as the colour folder.
    QString path = twin + "/x.icc";
    ASSERT_TRUE(MakeProfilePathRelative(path));
    EXPECT_EQ(path, twin + "/x.icc");
    path = folder + "/x.icc";
    ASSERT_TRUE(MakeProfilePathRelative(path));
    EXPECT_EQ(path, "x.icc");
}

TEST_F(ColorSystem, ListsTheInstalledProfiles)
{
    // A profile in a subfolder has to be found as well; it is listed by its path from the colour
    // folder, with a backslash.
    QDir().mkpath(ColorFolder() + "/sub");
    for (const QString& name : {QString("a.icc"), QString("sub/b.icm")}) {
        QFile f(ColorFolder() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testicc::StandardRgb());
    }
    QFile text(ColorFolder() + "/notes.txt");
    // Opening for writing is enough to create the file. Its extension keeps it off the list.
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    QStringList names;
    ASSERT_TRUE(EnumInstalledProfiles(names));
    EXPECT_EQ(names, (QStringList{"a.icc", "sub\\b.icm"}));
    EXPECT_EQ(LoadColorSystem(), LoadColorSystem());
    // Needed beside the comparison above, which two null results would pass as well.
    EXPECT_NE(LoadColorSystem(), nullptr);
}

TEST_F(ColorSystem, IntentsOfTheList)
{
    EXPECT_EQ(IntentToLcs(0), LCS_GM_IMAGES);
    EXPECT_EQ(IntentToLcs(1), LCS_GM_GRAPHICS);
    EXPECT_EQ(IntentToLcs(2), LCS_GM_BUSINESS);
    EXPECT_EQ(IntentToLcs(3), 8);
    // The list has the indices 0 to 3. One past the end, and the -1 of a combo box without a
    // selection, both give 0.
    EXPECT_EQ(IntentToLcs(4), 0);
    EXPECT_EQ(IntentToLcs(-1), 0);
}
