// Shell and file helpers: folders, temporary names, registry texts, dialogs, names, e-mail lists.
#include "core/filefinder.h"
#include "core/regkey.h"
#include "core/shellhelpers.h"
#include "platform/system/lasterror.h"
#include "platform/system/paths.h"
#include "platform/system/userinfo.h"
#include "platform/ui/userinterface.h"
#include "tests/support/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstring>
#include <vector>

namespace {

// Creates an empty file, which the destructor closes. A failed ASSERT leaves only this helper, so
// the calling test is marked as failed but runs on.
void TouchShellhelpers(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(CreateFolderPath, CreatesEveryLevel)
{
    const QString root = testenv::NewFolder(QStringLiteral("folders"));
    EXPECT_TRUE(CreateFolderPath(root + QStringLiteral("/a/b/c")));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/a/b/c")).isDir());
    // Backslashes and a separator at the end are accepted in a stored path. The next call but one
    // shows that an existing folder counts as success.
    EXPECT_TRUE(CreateFolderPath(root + QStringLiteral("\\a\\b2\\")));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/a/b2")).isDir());
    EXPECT_TRUE(CreateFolderPath(root + QStringLiteral("/a/b/c")));

    // A file in the place of a parent folder stops the creation, and a network path with a server
    // but no share names no folder to create.
    TouchShellhelpers(root + QStringLiteral("/file"));
    EXPECT_FALSE(CreateFolderPath(root + QStringLiteral("/file/sub")));
    EXPECT_FALSE(CreateFolderPath(QStringLiteral("\\\\server")));
}

TEST(CreateFolderPath, StoredDrivePaths)
{
    const QString root = testenv::NewFolder(QStringLiteral("drive-j"));
    // The variable maps a drive letter to a folder in the form J:=folder. The mappings are kept
    // once read, so they take effect only after ReloadPathMappings.
    qputenv("ORVANTA_PATH_MAP", QFile::encodeName(QStringLiteral("J:=") + root));
    ReloadPathMappings();
    EXPECT_TRUE(CreateFolderPath(QStringLiteral("J:\\Orders\\2024")));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/Orders/2024")).isDir());
    // K: has no mapping, so the path leads nowhere and nothing is created.
    EXPECT_FALSE(CreateFolderPath(QStringLiteral("K:\\Orders")));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // Removing the variable is not enough: without the second reload the J: mapping would stay for
    // the tests that follow.
    qunsetenv("ORVANTA_PATH_MAP");
    ReloadPathMappings();
}

TEST(GetFullPath, RelativeAndEmpty)
{
    // The step a/.. cancels itself and the dot falls away, which leaves b/c.txt under the current
    // folder. Nothing of this path has to exist. An empty path is refused and left empty.
    QString path = QStringLiteral("a/../b/./c.txt");
    EXPECT_TRUE(GetFullPath(&path));
    EXPECT_EQ(path, QDir::currentPath() + QStringLiteral("/b/c.txt"));
    QString empty;
    EXPECT_FALSE(GetFullPath(&empty));
    EXPECT_TRUE(empty.isEmpty());
}

TEST(MakeTempFileName, CreatesPrivateFiles)
{
    QString name;
    // The number 0 asks for a free name and creates the file at once; with an empty folder name
    // the function picks the place itself.
    ASSERT_TRUE(MakeTempFileName(QString(), QStringLiteral("ICM"), 0, &name));
    ASSERT_FALSE(name.isEmpty());
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(name).constData(), &st), 0);
    // The mask keeps only the permission bits, since st_mode also holds the file type. The owner
    // alone may read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(QFileInfo(name).fileName().startsWith(QLatin1String("ICM")));
    EXPECT_TRUE(QFile::remove(name));
}

TEST(MakeTempFileName, GivenNumberOnlyNamesTheFile)
{
    const QString folder = testenv::NewFolder(QStringLiteral("tempnames"));
    QString name;
    ASSERT_TRUE(MakeTempFileName(folder, QStringLiteral("~jqx"), 0xAB, &name));
    // The prefix is cut to three characters, ~jqx to ~jq, and the number follows in hexadecimal,
    // 0xAB as AB. A given number only builds the name, so no file appears.
    EXPECT_EQ(name, folder + QStringLiteral("/~jqAB.tmp"));
    EXPECT_FALSE(QFile::exists(name));
    // A folder that does not exist: the call succeeds with an empty name and the error kept.
    ASSERT_TRUE(MakeTempFileName(folder + QStringLiteral("/none"), QStringLiteral("x"), 0, &name));
    // The variable still held the name from the call above, so an empty result shows that it was
    // cleared. Callers must test the name as well as the return value.
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(ProgramFolders, ProgramAndCommonFiles)
{
    EXPECT_EQ(GetProgramFolder(), QCoreApplication::applicationDirPath());

    const QString keyPath = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion");
    // The tree is removed first, because a key left from before would hide the failure expected
    // next.
    RegDeleteTree(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft"));
    EXPECT_TRUE(GetCommonFilesFolder().isEmpty());
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    {
        // The braces close this key before the folder is read. The key exists now but has no
        // CommonFilesDir, and the result is the bare subfolder name.
        RegistryKey key(HKEY_LOCAL_MACHINE, keyPath, RegistryKey::Mode::Create);
        ASSERT_TRUE(key.isValid());
    }
    EXPECT_EQ(GetCommonFilesFolder(), QStringLiteral("Quorbis Shared"));
    {
        RegistryKey key(HKEY_LOCAL_MACHINE, keyPath, RegistryKey::Mode::Open);
        key.writeString(QStringLiteral("CommonFilesDir"), QStringLiteral("/opt/common"));
    }
    // The parts are joined with a backslash even after a path with slashes, as the result is a
    // stored path. One backslash already at the end, as in the case below, is not doubled.
    EXPECT_EQ(GetCommonFilesFolder(), QStringLiteral("/opt/common\\Quorbis Shared"));
    {
        RegistryKey key(HKEY_LOCAL_MACHINE, keyPath, RegistryKey::Mode::Open);
        key.writeString(QStringLiteral("CommonFilesDir"), QStringLiteral("C:\\Program Files\\Common Files\\"));
    }
    EXPECT_EQ(GetCommonFilesFolder(), QStringLiteral("C:\\Program Files\\Common Files\\Quorbis Shared"));
    RegDeleteTree(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft"));

    EXPECT_EQ(GetUniversalPath(QStringLiteral("//server/share/a")), QStringLiteral("\\\\server\\share\\a"));
}

TEST(RegKey, QueryString)
{
    const QString path = QStringLiteral("Software\\Quorbis\\RegKeyTest");
    {
        RegistryKey key(HKEY_CURRENT_USER, path, RegistryKey::Mode::Create);
        // An empty value name addresses the default value of the key, which the first row of the
        // table reads back.
        key.writeString(QString(), QStringLiteral("default text"));
        key.writeString(QStringLiteral("expand"), QStringLiteral("%HOME%/x"), REG_EXPAND_SZ);
        key.writeString(QStringLiteral("empty"), QString());
        key.writeDword(QStringLiteral("number"), 7);
        key.writeBinary(QStringLiteral("odd"), QByteArray("abc", 3));
    }
    // This goes to the registry call directly to store a text of three bytes with a zero in the
    // middle. The unnamed RegistryKey lives until the end of the full expression, so its handle
    // stays open during the call.
    ASSERT_EQ(RegSetValueEx(RegistryKey(HKEY_CURRENT_USER, path).handle(), QStringLiteral("odd sz"), REG_SZ, QByteArray("a\0b", 3)), 0);
    RegKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, path), static_cast<LONG>(ERROR_SUCCESS));
    // A null text means that the call fails and must leave the caller's string alone. The
    // expandable text comes back with %HOME% still in it, so expanding is left to the caller. An
    // empty text is a success and not a missing value.
    const struct {
        const char* name;
        LONG result;
        const char* text;
    } cases[] = {
        {"", ERROR_SUCCESS, "default text"},
        {"expand", ERROR_SUCCESS, "%HOME%/x"},
        {"empty", ERROR_SUCCESS, ""},
        {"number", static_cast<LONG>(ERROR_INVALID_DATA), nullptr},
        {"odd", static_cast<LONG>(ERROR_INVALID_DATA), nullptr},
        {"odd sz", static_cast<LONG>(ERROR_INVALID_DATA), nullptr},
        {"missing", static_cast<LONG>(ERROR_FILE_NOT_FOUND), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString text = QStringLiteral("unchanged");
        EXPECT_EQ(key.QueryString(QString::fromUtf8(c.name), &text), c.result);
        EXPECT_EQ(text, c.text ? QString::fromUtf8(c.text) : QStringLiteral("unchanged"));
    }
    EXPECT_NE(key.Open(HKEY_CURRENT_USER, path + QStringLiteral("\\none")), static_cast<LONG>(ERROR_SUCCESS));
    RegDeleteTree(HKEY_CURRENT_USER, path);
}

TEST(FileFinder, SkipsFoldersAndHiddenFiles)
{
    const QString dir = testenv::NewFolder(QStringLiteral("finder"));
    // b.PCT must match in spite of its capitals, while c.ptc and noext must not match *.pct.
    for (const char* name : {"b.PCT", "a.pct", ".hidden.pct", "c.ptc", "noext"})
        TouchShellhelpers(dir + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/folder.pct")));
    // System entries: a FIFO, a socket and a link to nothing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + QStringLiteral("/pipe.pct")).constData(), 0600), 0);
    // Binding the socket puts an entry into the folder whose name matches the pattern but which is
    // not a regular file.
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(dir + QStringLiteral("/socket.pct"));
    // sun_path is a short fixed array. The strict comparison leaves room for the closing zero,
    // which the value-initialised address already holds.
    ASSERT_LT(socketPath.size(), int(sizeof address.sun_path));
    std::memcpy(address.sun_path, socketPath.constData(), std::size_t(socketPath.size()));
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The target gone.pct is never created, so the link exists as an entry but leads to no file.
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/gone.pct"), dir + QStringLiteral("/dangling.pct")));

    FileFinder finder(dir + QStringLiteral("\\*.pct"));
    QStringList found;
    for (QString name = finder.FindFirst(); !name.isEmpty(); name = finder.FindNext())
        found << name;
    // Names come in sorted order, without the folder in front. A further FindNext after the end
    // keeps returning an empty string.
    EXPECT_EQ(found, (QStringList{QStringLiteral("a.pct"), QStringLiteral("b.PCT")}));
    EXPECT_TRUE(finder.FindNext().isEmpty());

    FileFinder all(dir + QStringLiteral("/*.*"));
    found.clear();
    for (QString name = all.FindFirst(); !name.isEmpty(); name = all.FindNext())
        found << name;
    // The pattern *.* takes names without a dot as well. The four are a.pct, b.PCT, c.ptc and
    // noext; the hidden file, the folder and the system entries stay out.
    EXPECT_EQ(found.size(), 4) << found.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(found.contains(QStringLiteral("noext")));
    ::close(sock);

    FileFinder none(dir + QStringLiteral("/missing/*.pct"));
    EXPECT_TRUE(none.FindFirst().isEmpty());
}

// Answers folder choices with the given folders in turn (an empty one cancels) and records what
// was offered.
class FolderAnswers : public UserInterface {
public:
    // m_installed is declared last, so this object is registered only after its answers are in
    // place, and the registration goes first on destruction.
    explicit FolderAnswers(QStringList answers) : m_answers(std::move(answers)), m_installed(this) {}
    QStringList ChooseFiles(const FileChoice& choice, QWidget*) override
    {
        // The choice is recorded before the answer is known, so cancelled dialogs are counted too.
        offered.push_back(choice);
        const QString answer = m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        // The slash at the end imitates a dialog that returns one; the tests expect the folder
        // without it, so the helpers have to take it off.
        return answer.isEmpty() ? QStringList() : QStringList{answer + QStringLiteral("/")};
    }
    std::vector<FileChoice> offered;

private:
    QStringList m_answers;
    ScopedUserInterface m_installed;
};

TEST(FolderDialogs, ChosenAndCancelled)
{
    const QString start = testenv::NewFolder(QStringLiteral("browse-start"));
    const QString target = testenv::NewFolder(QStringLiteral("browse-target"));
    // The answers are used up in order: PickFolder chosen, PickFolder cancelled, BrowseForFolder
    // cancelled, BrowseForFolder chosen.
    FolderAnswers answers({target, QString(), QString(), target});

    QString folder;
    EXPECT_TRUE(PickFolder(nullptr, &folder, start, QStringLiteral("Choose")));
    EXPECT_EQ(folder, target);

    folder = QStringLiteral("kept");
    EXPECT_FALSE(PickFolder(nullptr, &folder, start, QStringLiteral("Choose")));
    EXPECT_EQ(folder, QStringLiteral("kept"));

    // BrowseForFolder has no success flag: a cancelled choice returns the start folder, so the
    // caller cannot tell it from choosing that folder.
    EXPECT_EQ(BrowseForFolder(nullptr, start, QStringLiteral("Choose")), start);
    EXPECT_EQ(BrowseForFolder(nullptr, start, QStringLiteral("Choose")), target);

    ASSERT_EQ(answers.offered.size(), 4u);
    for (const FileChoice& choice : answers.offered) {
        EXPECT_EQ(choice.mode, FileChoiceMode::Folder);
        EXPECT_EQ(choice.title, QStringLiteral("Choose"));
        EXPECT_EQ(choice.folder, start);
    }
}

TEST(FolderDialogs, WithoutAUserInterfaceNothingIsChosen)
{
    // The call returns the interface set before. Null here also shows that no earlier test left
    // its own installed.
    ASSERT_EQ(SetUserInterface(nullptr), nullptr);
    const QString start = testenv::NewFolder(QStringLiteral("browse-alone"));
    QString folder = QStringLiteral("kept");
    EXPECT_FALSE(PickFolder(nullptr, &folder, start, QStringLiteral("Choose")));
    EXPECT_EQ(folder, QStringLiteral("kept"));
    EXPECT_EQ(BrowseForFolder(nullptr, start, QStringLiteral("Choose")), start);
}

TEST(Identity, UserAtComputer)
{
    EXPECT_EQ(GetUserAtComputer(), SystemUserName() + QLatin1Char('@') + ComputerNameOfHost(SystemComputerName()));
    EXPECT_FALSE(GetUserNameText().isEmpty());
    EXPECT_LE(GetComputerNameText().size(), 15);
}

TEST(Identity, TheComputerNameHasAtMostFifteenCharacters)
{
    // A name of exactly 15 characters stays whole, one of 16 loses its last, and the cut falls
    // wherever the fifteenth character is, so lab-workstation-number-7 keeps only lab-workstation.
    const struct {
        const char* host;
        const char* name;
    } cases[] = {
        {"vm", "vm"},
        {"studio-desk-015", "studio-desk-015"},
        {"studio-desk-0150", "studio-desk-015"},
        {"lab-workstation-number-7", "lab-workstation"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(ComputerNameOfHost(QString::fromLatin1(c.host)), QString::fromLatin1(c.name));
    }
}

TEST(IsValidEmailList, Table)
{
    // A semicolon or a comma separates addresses, with no space after it, and a separator at the
    // end fails because an empty address follows. The domain needs a dot, so a@localhost is
    // refused. A hyphen may stand inside a domain part but not at its start, and two dots in a row
    // are refused before the at sign.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"a@example.com", true},
        {"a@example.com;b.c@sub.example.org", true},
        {"a@example.com,b@example.com", true},
        {"a@example.com; b@example.com", false},
        {"a@example.com;", false},
        {"", false},
        {"no-at-sign", false},
        {"a@localhost", false},
        {"first.last+tag@ex-ample.co", true},
        {"a..b@example.com", false},
        {"a@-example.com", false},
        {"A@EXAMPLE.COM", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsValidEmailList(QString::fromUtf8(c.text)), c.valid);
    }
}

} // namespace
