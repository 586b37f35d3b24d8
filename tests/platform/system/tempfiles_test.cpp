// Temporary files: mode 0600, a private folder of mode 0700, names and exclusivity.
#include "platform/system/fileops.h"
#include "platform/system/lasterror.h"
#include "platform/system/tempfiles.h"
#include "tests/support/pipeguard.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Exercises the temporary file helpers and the file operations on real files, then reads the
// result back through lstat, stat, Qt and the last error. The fixture points TMPDIR at a folder of
// its own for each test, so the private folder and files made with an empty folder argument land
// beneath it; the FileOps tests make their folders themselves. Error codes are read straight after
// the failing call, before another call can replace them. ModeOf uses lstat, so a link would
// report its own mode and not its target's, and the mask 07777 keeps the setuid, setgid and sticky
// bits beside the nine permission bits.
mode_t ModeOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

class TempFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_tmp = testenv::NewFolder(QStringLiteral("tmp-%1").arg(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Has to be set before the test body runs, since the expected private folder is built from
        // m_tmp.
        qputenv("TMPDIR", QFile::encodeName(m_tmp));
    }
    void TearDown() override { qunsetenv("TMPDIR"); }
    QString m_tmp;
};

TEST_F(TempFiles, PrivateFolderAndFileModes)
{
    // With an empty umask the process removes no permission bits, so 0600 and 0700 must come from
    // the code under test. The old mask is put back before the first ASSERT, which could leave the
    // test early.
    const mode_t oldMask = umask(0);
    const QString path = CreateTempFile(QString(), QStringLiteral("ICMx"));
    umask(oldMask);
    ASSERT_FALSE(path.isEmpty());
    const QString folder = QFileInfo(path).absolutePath();
    // The effective user id is part of the name: user 1000 gets orvanta-1000.
    EXPECT_EQ(folder, m_tmp + QStringLiteral("/orvanta-") + QString::number(geteuid()));
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QLatin1String("ICM")));
    EXPECT_TRUE(path.endsWith(QLatin1String(".tmp")));
    // The file already exists and is empty, so the name is taken from the moment it is returned.
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST_F(TempFiles, LooseFolderModeIsTightened)
{
    const QString folder = m_tmp + QStringLiteral("/orvanta-") + QString::number(geteuid());
    ASSERT_TRUE(QDir().mkpath(folder));
    // chmod ignores the umask, so the folder really is open to everyone before the call. The call
    // has to keep the existing folder and narrow it to 0700.
    chmod(QFile::encodeName(folder).constData(), 0777);
    EXPECT_EQ(PrivateTempFolder(), folder);
    EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST_F(TempFiles, LinkInPlaceOfTheFolderIsRefused)
{
    const QString elsewhere = testenv::NewFolder(QStringLiteral("elsewhere"));
    const QString folder = m_tmp + QStringLiteral("/orvanta-") + QString::number(geteuid());
    // The link leads to a real folder that the test itself made, so the refusal comes from the
    // link and not from a missing target.
    ASSERT_TRUE(QFile::link(elsewhere, folder));
    EXPECT_TRUE(PrivateTempFolder().isEmpty());
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // An empty folder argument goes through the same private folder, so its refusal must surface
    // here as an empty path.
    EXPECT_TRUE(CreateTempFile(QString(), QStringLiteral("ICM")).isEmpty());
}

TEST_F(TempFiles, NamesAreDistinctAndNeverReused)
{
    QSet<QString> names;
    for (int i = 0; i < 50; ++i) {
        // A folder that is passed in is used as it is, without the private subfolder; the count at
        // the end relies on that.
        const QString path = CreateTempFile(m_tmp, QStringLiteral("tst"));
        ASSERT_FALSE(path.isEmpty());
        EXPECT_FALSE(names.contains(path));
        names.insert(path);
    }
    // No file is deleted in the loop, so 50 entries show that each call left a file of its own on
    // disk.
    EXPECT_EQ(QDir(m_tmp).entryList(QDir::Files).size(), 50);
}

TEST_F(TempFiles, FixedNameForm)
{
    // The prefix is cut to three characters, and the number gives its low 16 bits in upper-case
    // hex: 0x12345 becomes 2345. A slash at the end of the folder is not doubled.
    EXPECT_EQ(TempFileName(QStringLiteral("/x"), QStringLiteral("ICMABC"), 0x1A2B), QStringLiteral("/x/ICM1A2B.tmp"));
    EXPECT_EQ(TempFileName(QStringLiteral("/x/"), QStringLiteral("P"), 0x12345), QStringLiteral("/x/P2345.tmp"));
}

TEST_F(TempFiles, MissingFolderFailsWithPathError)
{
    EXPECT_TRUE(CreateTempFile(m_tmp + QStringLiteral("/none"), QStringLiteral("x")).isEmpty());
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(FileOps, MoveReplacesAndDeleteRemoves)
{
    const QString dir = testenv::NewFolder(QStringLiteral("fileops"));
    const QString a = dir + QStringLiteral("/a.txt"), b = dir + QStringLiteral("/b.txt");
    for (const auto& [path, text] : {std::pair<QString, QByteArray>{a, "new"}, {b, "old"}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The target still holds "old", so the move must replace an existing file. Both files were
    // closed, and so flushed, when their QFile went out of scope.
    ASSERT_TRUE(MoveFileReplace(a, b));
    EXPECT_FALSE(QFile::exists(a));
    QFile f(b);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("new"));

    // The source is gone after the first move. The failed second move must leave the target alone,
    // which the successful delete below confirms.
    EXPECT_FALSE(MoveFileReplace(a, b));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(DeleteFilePath(b));
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_FALSE(DeleteFilePath(b));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // Builds on the error left by the failed delete just above, now in its HRESULT form.
    EXPECT_EQ(GetLastHRESULT(), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

// Only a regular file within the limit is read; a pipe (with no writer), a device, a folder or a
// larger file is refused without waiting for it or reading it.
TEST(FileOps, ReadRegularFileReadsOnlyARegularFileWithinItsLimit)
{
    const QString dir = testenv::NewFolder(QStringLiteral("regular"));
    // Returns the path, so that the table below can create each file while it is being filled.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        const QString path = dir + QLatin1Char('/') + QLatin1String(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    const QString pipe = dir + QStringLiteral("/pipe");
    // Opening a FIFO for reading normally blocks until a writer opens it, and no case here
    // provides one.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct {
        const char* name;
        QString path;
        HRESULT hr;
        QByteArray bytes;
    } cases[] = {
        {"within the limit", write("ten", "0123456789"), S_OK, "0123456789"},
        {"empty", write("empty", ""), S_OK, ""},
        {"one byte past the limit", write("eleven", "0123456789A"), HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE), ""},
        {"missing", dir + QStringLiteral("/none"), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), ""},
        {"folder", dir, HRESULT_FROM_WIN32(ERROR_DIRECTORY_NOT_SUPPORTED), ""},
        {"pipe", pipe, HRESULT_FROM_WIN32(ERROR_OPEN_FAILED), ""},
        {"device", QStringLiteral("/dev/zero"), HRESULT_FROM_WIN32(ERROR_OPEN_FAILED), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts filled, so the failing cases show that the output is cleared and not just left
        // alone.
        QByteArray bytes = "before";
        // No case expects E_FAIL, so a read that never stored its result cannot pass.
        HRESULT hr = E_FAIL;
        // The limit of 10 is inclusive: "0123456789" has exactly ten bytes and is read, while one
        // byte more gives ERROR_FILE_TOO_LARGE.
        EXPECT_TRUE(testenv::ReturnsWithoutAWriter(pipe, [&] { hr = ReadRegularFile(c.path, 10, &bytes); }));
        EXPECT_EQ(hr, c.hr);
        EXPECT_EQ(bytes, c.bytes);
        // A missing file has no type or size to complain about; for the other failures the text
        // must name the path.
        if (FAILED(hr) && c.hr != HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) {
            EXPECT_TRUE(FileTypeErrorText(hr, c.path).contains(c.path)) << FileTypeErrorText(hr, c.path).toStdString();
        }
    }
}

} // namespace

namespace {

TEST_F(TempFiles, ReplacingFileTakesTheModeOfTheFileItReplaces)
{
    // A new file normally asks for 0666, and the mask 027 leaves 0640: the group loses write and
    // others lose everything.
    const mode_t oldMask = umask(027);
    const QString target = m_tmp + QStringLiteral("/target.qwf");
    const QString replacement = CreateTempFile(m_tmp, QStringLiteral("~jq"));
    ASSERT_FALSE(replacement.isEmpty());
    EXPECT_EQ(NewFileMode(), 0640u);
    // No target yet: the mode of a new file under the umask, not the private one of a temporary file.
    EXPECT_TRUE(TakeOverFileMode(target, replacement));
    EXPECT_EQ(ModeOf(replacement), mode_t(0640));
    umask(oldMask);
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Adds setgid and group write, so the copy must carry more than the nine ordinary permission
    // bits.
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 02664), 0);
    EXPECT_TRUE(TakeOverFileMode(target, replacement));
    EXPECT_EQ(ModeOf(replacement), mode_t(02664));
    struct stat a {};
    struct stat b {};
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &a), 0);
    ASSERT_EQ(stat(QFile::encodeName(replacement).constData(), &b), 0);
    EXPECT_EQ(a.st_gid, b.st_gid);
    // The target exists here, so the failure comes from the missing replacement.
    EXPECT_FALSE(TakeOverFileMode(target, m_tmp + QStringLiteral("/missing")));
}

TEST_F(TempFiles, SameFilePathAsTheFileSystemSeesIt)
{
    const QString lower = m_tmp + QStringLiteral("/shared.qwf");
    {
        QFile file(lower);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(m_tmp).mkdir(QStringLiteral("sub")));
    // The link leads back to m_tmp, so sub/up/shared.qwf and shared.qwf are one file under two
    // spellings.
    ASSERT_TRUE(QFile::link(m_tmp, m_tmp + QStringLiteral("/sub/up")));
    struct Case {
        QString a;
        QString b;
        bool same;
    };
    // The last two rows name files that do not exist, so comparing the identity of two files is
    // not enough: the folder part has to be resolved and the name compared with its case.
    const Case cases[] = {
        {lower, lower, true},
        {lower, m_tmp + QStringLiteral("/./shared.qwf"), true},
        {lower, m_tmp + QStringLiteral("/sub/../shared.qwf"), true},
        {lower, m_tmp + QStringLiteral("/sub/up/shared.qwf"), true},
        {lower, m_tmp + QStringLiteral("/SHARED.qwf"), false},
        {m_tmp + QStringLiteral("/new.qwf"), m_tmp + QStringLiteral("/sub/up/new.qwf"), true},
        {m_tmp + QStringLiteral("/new.qwf"), m_tmp + QStringLiteral("/NEW.qwf"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.b.toStdString());
        EXPECT_EQ(SameFilePath(c.a, c.b), c.same);
        // The answer must not depend on the order of the arguments.
        EXPECT_EQ(SameFilePath(c.b, c.a), c.same);
    }
}

} // namespace
