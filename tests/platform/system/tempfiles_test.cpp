// Temporary files: mode 0600, a private folder of mode 0700, names and exclusivity.
#include "platform/system/fileops.h"
#include "platform/system/lasterror.h"
#include "platform/system/tempfiles.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
        qputenv("TMPDIR", QFile::encodeName(m_tmp));
    }
    void TearDown() override { qunsetenv("TMPDIR"); }
    QString m_tmp;
};

TEST_F(TempFiles, PrivateFolderAndFileModes)
{
    const mode_t oldMask = umask(0);
    const QString path = CreateTempFile(QString(), QStringLiteral("ICMx"));
    umask(oldMask);
    ASSERT_FALSE(path.isEmpty());
    const QString folder = QFileInfo(path).absolutePath();
    EXPECT_EQ(folder, m_tmp + QStringLiteral("/orvanta-") + QString::number(geteuid()));
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QLatin1String("ICM")));
    EXPECT_TRUE(path.endsWith(QLatin1String(".tmp")));
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST_F(TempFiles, LooseFolderModeIsTightened)
{
    const QString folder = m_tmp + QStringLiteral("/orvanta-") + QString::number(geteuid());
    ASSERT_TRUE(QDir().mkpath(folder));
    chmod(QFile::encodeName(folder).constData(), 0777);
    EXPECT_EQ(PrivateTempFolder(), folder);
    EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST_F(TempFiles, LinkInPlaceOfTheFolderIsRefused)
{
    const QString elsewhere = testenv::NewFolder(QStringLiteral("elsewhere"));
    const QString folder = m_tmp + QStringLiteral("/orvanta-") + QString::number(geteuid());
    ASSERT_TRUE(QFile::link(elsewhere, folder));
    EXPECT_TRUE(PrivateTempFolder().isEmpty());
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(CreateTempFile(QString(), QStringLiteral("ICM")).isEmpty());
}

TEST_F(TempFiles, NamesAreDistinctAndNeverReused)
{
    QSet<QString> names;
    for (int i = 0; i < 50; ++i) {
        const QString path = CreateTempFile(m_tmp, QStringLiteral("tst"));
        ASSERT_FALSE(path.isEmpty());
        EXPECT_FALSE(names.contains(path));
        names.insert(path);
    }
    EXPECT_EQ(QDir(m_tmp).entryList(QDir::Files).size(), 50);
}

TEST_F(TempFiles, FixedNameForm)
{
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
    ASSERT_TRUE(MoveFileReplace(a, b));
    EXPECT_FALSE(QFile::exists(a));
    QFile f(b);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("new"));

    EXPECT_FALSE(MoveFileReplace(a, b));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(DeleteFilePath(b));
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_FALSE(DeleteFilePath(b));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetLastHRESULT(), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

} // namespace
