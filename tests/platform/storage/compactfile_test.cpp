// Compaction of a compound file: killed in the middle it leaves the file whole, and the next
// compaction clears the copy it left; a failed one leaves no copy; the file keeps its mode.
#include "platform/storage/compactfile.h"
#include "platform/storage/storage.h"
#include "tests/platform/storage/storagetestutil.h"
#include "tests/support/testenv.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace storagetest;

namespace {

Content SampleContent()
{
    Content content;
    content.storages << "Pictures";
    // Large enough that a copy takes many writes.
    for (int i = 0; i < 6; ++i)
        content.streams.insert(QStringLiteral("Pictures/P%1").arg(i), Pattern(4 * 1024 * 1024, quint32(i + 1)));
    content.streams.insert("Header", Pattern(300, 99));
    return content;
}

void WriteFile(const QString& path, const Content& content)
{
    ComPtr<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(path, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, root.ReleaseAndGetAddressOf()), S_OK);
    WriteContent(root.Get(), content);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
}

Content ReadFile(const QString& path)
{
    ComPtr<IStorage> root;
    EXPECT_EQ(StgOpenStorage(path, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
    return root ? ReadContent(root.Get()) : Content();
}

} // namespace

TEST(CompactCompoundFile, AKilledCompactionLeavesTheFileWholeAndTheNextOneClearsItsCopy)
{
    const QString path = testenv::NewFolder("compact") + "/design.pit";
    const Content content = SampleContent();
    WriteFile(path, content);
    const QString copy = CompactCopyPath(path);
    EXPECT_EQ(QFileInfo(copy).absolutePath(), QFileInfo(path).absolutePath());

    // The child compacts over and over; it is killed once its copy is on disk, mid-way.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (;;)
            if (FAILED(CompactCompoundFile(path)))
                _exit(2);
    }
    int status = 0;
    bool exited = false;
    while (!(QFileInfo::exists(copy) && QFileInfo(copy).size() > 0)) {
        if (waitpid(child, &status, WNOHANG) == child) {
            exited = true;
            break;
        }
        usleep(100);
    }
    if (!exited) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_FALSE(exited) << "the compaction failed: " << WEXITSTATUS(status);
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_TRUE(ReadFile(path) == content) << "the killed compaction damaged the file";
    ASSERT_TRUE(QFileInfo::exists(copy)) << "what a kill leaves";
    EXPECT_EQ(CompactCompoundFile(path), S_OK);
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(ReadFile(path) == content);
}

TEST(CompactCompoundFile, AFailedCompactionLeavesNoCopyAndTheFileAsItWas)
{
    const QString folder = testenv::NewFolder("compactfail");
    struct Case {
        const char* name;
        QByteArray bytes; // the file to compact
    } cases[] = {
        {"no compound file", QByteArray("not a compound file at all, just text\n").repeated(40)},
        {"an empty file", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + "/broken.pit";
        const QString copy = CompactCopyPath(path);
        for (const QString& p : {path, copy}) {
            QFile file(p);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(p == path ? c.bytes : QByteArray("a copy a killed run left"));
        }
        EXPECT_TRUE(FAILED(CompactCompoundFile(path)));
        EXPECT_FALSE(QFileInfo::exists(copy)) << "the stale copy stays beside the file";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.bytes);
    }
}

TEST(CompactCompoundFile, TheFileKeepsItsModeBits)
{
    const QString path = testenv::NewFolder("compactmode") + "/job.qwf";
    Content content;
    content.streams.insert("Header", Pattern(5000, 7));
    WriteFile(path, content);
    for (mode_t mode : {mode_t(0664), mode_t(0600), mode_t(0640)}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        ASSERT_EQ(CompactCompoundFile(path), S_OK);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode);
        EXPECT_TRUE(ReadFile(path) == content);
    }
}
