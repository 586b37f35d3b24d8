// Share modes between opens of one file, in this process and in another one.
#include "platform/storage/storage.h"
#include "tests/platform/storage/storagetestutil.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace storagetest;

namespace {

// An access flag says what an open wants for itself and a share flag what it denies the others.
// Two opens go together when neither wants what the other denies.
const DWORD kWorkLocking = STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | STGM_READWRITE;
// STGM_READ is zero, so a mode that names no access asks for reading.
const DWORD kReadOnly = STGM_TRANSACTED | STGM_SHARE_DENY_WRITE;
const DWORD kReadDirect = STGM_SHARE_DENY_WRITE;
const DWORD kExclusiveDirect = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
const DWORD kReadShared = STGM_READ | STGM_SHARE_DENY_NONE;

// The root is released on return, so the file starts out held by nobody. Nothing is committed
// here, yet the tests expect to find "x" in it.
QString NewFile()
{
    QString path = testenv::NewFolder("lock") + "/job.cfb";
    ComPtr<IStorage> root;
    EXPECT_EQ(StgCreateDocfile(path, kCreate, 0, root.ReleaseAndGetAddressOf()), S_OK);
    WriteStream(root.Get(), "Data", "x");
    return path;
}

// A probe: the storage it opens is released on return, so a success never blocks the next open of
// the file.
HRESULT OpenLocking(const QString& path, DWORD mode)
{
    ComPtr<IStorage> root;
    return StgOpenStorage(path, nullptr, mode, nullptr, 0, root.ReleaseAndGetAddressOf());
}

TEST(Locking, ShareModesBetweenOpens)
{
    // The expected result is that of the second open while the first is held. For "read-only, then
    // work" the second wants to write, which the first denies. The reader sharing everything
    // neither writes nor denies anything, so it gets in beside a work root.
    struct Case {
        const char* name;
        DWORD first;
        DWORD second;
        HRESULT expected;
    } cases[] = {
        {"work, then work", kWorkLocking, kWorkLocking, STG_E_LOCKVIOLATION},
        {"work, then read-only deny-write", kWorkLocking, kReadOnly, STG_E_LOCKVIOLATION},
        {"work, then direct read", kWorkLocking, kReadDirect, STG_E_LOCKVIOLATION},
        {"work, then reader sharing everything", kWorkLocking, kReadShared, S_OK},
        {"read-only, then read-only", kReadOnly, kReadOnly, S_OK},
        {"read-only, then work", kReadOnly, kWorkLocking, STG_E_LOCKVIOLATION},
        {"direct exclusive, then reader", kExclusiveDirect, kReadShared, STG_E_SHAREVIOLATION},
        {"reader, then direct exclusive", kReadShared, kExclusiveDirect, STG_E_LOCKVIOLATION},
    };
    QString path = NewFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IStorage> first;
        ASSERT_EQ(StgOpenStorage(path, nullptr, c.first, nullptr, 0, first.ReleaseAndGetAddressOf()), S_OK);
        EXPECT_EQ(OpenLocking(path, c.second), c.expected);
        // With the first open gone the same second mode must succeed, which shows that the refusal
        // came from the first and not from the mode itself.
        first = nullptr;
        EXPECT_EQ(OpenLocking(path, c.second), S_OK);
    }
    // Creating over a file in use leaves it whole.
    ComPtr<IStorage> holder, other;
    ASSERT_EQ(StgOpenStorage(path, nullptr, kWorkLocking, nullptr, 0, holder.ReleaseAndGetAddressOf()), S_OK);
    // The refusal has to come before the old content is cut off, so the holder still reads its "x"
    // afterwards.
    EXPECT_EQ(StgCreateDocfile(path, kCreate, 0, other.ReleaseAndGetAddressOf()), STG_E_LOCKVIOLATION);
    EXPECT_EQ(ReadStream(holder.Get(), "Data"), QByteArray("x"));
}

// A work or read-only root that lets go of its file leaves the file free at once, as its release
// would, with a work root's uncommitted changes dropped; it and a stream opened on it answer
// STG_E_REVERTED, and both go later on another thread. A writable direct root (its release
// commits) and a storage below a root are refused and keep the file.
TEST(Locking, ARootThatLetGoOfItsFileLeavesItFree)
{
    QString path = NewFile();
    struct Freed {
        const char* name;
        DWORD mode;
    } freed[] = {{"a work root", kWorkLocking}, {"a read-only direct root", kReadDirect}};
    for (const Freed& c : freed) {
        SCOPED_TRACE(c.name);
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(path, nullptr, c.mode, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
        ComPtr<IStream> kept;
        ASSERT_EQ(root->OpenStream(QStringLiteral("Data"), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, kept.ReleaseAndGetAddressOf()), S_OK);
        // Only the work root can write; the other one is open for reading.
        if (c.mode & STGM_TRANSACTED)
            WriteStream(root.Get(), "Draft", "never committed");
        // Makes sure the root does hold the file, or finding it free after the call would prove
        // nothing.
        ASSERT_EQ(OpenLocking(path, kWorkLocking), STG_E_LOCKVIOLATION);
        ASSERT_EQ(StgLetGoOfFile(root.Get()), S_OK);
        EXPECT_EQ(OpenLocking(path, kWorkLocking), S_OK) << "the file is free while the root lives";
        char byte = 0;
        ULONG got = 0;
        EXPECT_EQ(kept->Read(&byte, 1, &got), STG_E_REVERTED);
        ComPtr<IStream> again;
        EXPECT_EQ(root->OpenStream(QStringLiteral("Data"), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, again.ReleaseAndGetAddressOf()),
                  STG_E_REVERTED);
        ComPtr<IStorage> other;
        // Opened while the first root still lives, so two roots on one file exist from here to the
        // end of the round.
        ASSERT_EQ(StgOpenStorage(path, nullptr, kWorkLocking, nullptr, 0, other.ReleaseAndGetAddressOf()), S_OK);
        EXPECT_EQ(ReadStream(other.Get(), "Data"), QByteArray("x"));
        ComPtr<IStream> draft;
        EXPECT_EQ(other->OpenStream(QStringLiteral("Draft"), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, draft.ReleaseAndGetAddressOf()),
                  STG_E_FILENOTFOUND);
        // The moves leave both pointers here null, so the last releases happen on the new thread.
        // The lambda is mutable because releasing changes its captures.
        std::thread([gone = std::move(root), stream = std::move(kept)]() mutable {
            stream.Release();
            gone.Release();
        }).join();
        // The late release of the old root must not disturb the file, which now belongs to another
        // one.
        EXPECT_EQ(ReadStream(other.Get(), "Data"), QByteArray("x"));
    }
    struct Refused {
        const char* name;
        DWORD mode;
        bool child;
    } refused[] = {
        {"a direct root", kExclusiveDirect, false},
        {"a storage below a work root", kWorkLocking, true},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.name);
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(path, nullptr, c.mode, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
        // A second reference to the root, replaced below by the child when the row asks for one;
        // the root stays open either way.
        ComPtr<IStorage> asked = root;
        if (c.child) {
            ASSERT_EQ(root->CreateStorage(QStringLiteral("Below"), STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, asked.ReleaseAndGetAddressOf()), S_OK);
        }
        EXPECT_EQ(StgLetGoOfFile(asked.Get()), E_INVALIDARG);
        // Only failure is asked for, because the code can differ with the holder: the table of
        // share modes has both a share and a lock violation.
        EXPECT_NE(OpenLocking(path, kWorkLocking), S_OK) << "the file stays held";
    }
    EXPECT_EQ(StgLetGoOfFile(nullptr), E_INVALIDARG);
    EXPECT_EQ(OpenLocking(path, kWorkLocking), S_OK);
}

// Another process gets the lock violation while this one holds the file, and gets in after.
TEST(Locking, SecondProcessIsRefused)
{
    QString path = NewFile();
    ComPtr<IStorage> holder;
    ASSERT_EQ(StgOpenStorage(path, nullptr, kWorkLocking, nullptr, 0, holder.ReleaseAndGetAddressOf()), S_OK);
    // The child can hand back only an exit code: 0 for opened, 1 for a lock violation, 2 for any
    // other result. The parent answers -1 if the child did not exit normally, which matches no
    // expectation.
    auto inChild = [&](DWORD mode) {
        pid_t pid = ::fork();
        // The child leaves through _exit, so neither its copy of the holder is destroyed nor the
        // rest of the tests run in it.
        if (pid == 0) {
            HRESULT hr = OpenLocking(path, mode);
            ::_exit(hr == S_OK ? 0 : hr == STG_E_LOCKVIOLATION ? 1 : 2);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(inChild(kWorkLocking), 1);
    EXPECT_EQ(inChild(kReadOnly), 1);
    holder = nullptr;
    EXPECT_EQ(inChild(kWorkLocking), 0);
}

} // namespace
