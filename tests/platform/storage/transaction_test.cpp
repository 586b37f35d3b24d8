// Transactions, crash-safe commits (a child killed at random moments), bytes a commit writes,
// and reuse of released sectors.
#include "platform/storage/lockbytes.h"
#include "platform/storage/storage.h"
#include "tests/platform/storage/storagetestutil.h"
#include "tests/support/testenv.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QtEndian>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace storagetest;

namespace {

const DWORD kWork = STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | STGM_READWRITE;
const DWORD kRead = STGM_READ | STGM_SHARE_DENY_WRITE;

Content Base()
{
    Content c;
    c.storages = {"Images", "Images/One"};
    c.streams = {{"Header", Pattern(100, 1)}, {"Images/One/Original", Pattern(300000, 2)},
                 {"Images/One/Small", Pattern(2000, 3)}};
    return c;
}

QString MakeFile(const Content& c)
{
    QString path = testenv::NewFolder("txn") + "/job.cfb";
    ComPtr<IStorage> root;
    EXPECT_EQ(StgCreateDocfile(path, kCreate, 0, root.ReleaseAndGetAddressOf()), S_OK);
    WriteContent(root.Get(), c);
    return path;
}

Content FileContent(const QString& path)
{
    ComPtr<IStorage> root;
    EXPECT_EQ(StgOpenStorage(path, nullptr, kRead, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
    return root ? ReadContent(root.Get()) : Content();
}

// Changes every kind of thing: a big stream, a small one, a new storage, a removal.
void ChangeEverything(IStorage* root)
{
    ComPtr<IStorage> images, one;
    ASSERT_EQ(root->OpenStorage("Images", nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0, images.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(images->OpenStorage("One", nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0, one.ReleaseAndGetAddressOf()), S_OK);
    WriteStream(one.Get(), "Original", Pattern(1000, 9));
    WriteStream(one.Get(), "Small", Pattern(90000, 9));
    ComPtr<IStorage> added;
    ASSERT_EQ(images->CreateStorage("Two", kCreate, 0, 0, added.ReleaseAndGetAddressOf()), S_OK);
    WriteStream(added.Get(), "Original", Pattern(50000, 10));
    ASSERT_EQ(root->DestroyElement("Header"), S_OK);
}

TEST(Transactions, RevertAndReleaseWithoutCommitLeaveTheFile)
{
    Content base = Base();
    QString path = MakeFile(base);
    QJsonObject before = OleDump(path);
    const qint64 size = QFileInfo(path).size();
    for (bool revert : {true, false}) {
        SCOPED_TRACE(revert ? "revert" : "release");
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(path, nullptr, kWork, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
        ChangeEverything(root.Get());
        if (revert) {
            ASSERT_EQ(root->Revert(), S_OK);
            EXPECT_TRUE(ReadContent(root.Get()) == base);
        }
        root = nullptr;
        EXPECT_TRUE(FileContent(path) == base);
        EXPECT_EQ(QFileInfo(path).size(), size);
        EXPECT_EQ(OleDump(path), before);
    }
}

// Work dropped unsaved leaves the file as it found it, its time too (a lab's backup keys on
// times): what the work appended past the file's end is cut off and the file's time put back.
TEST(Transactions, ReleaseWithoutCommitLeavesTheFilesTime)
{
    const Content base = Base();
    for (bool revert : {true, false}) {
        SCOPED_TRACE(revert ? "revert, then release" : "release");
        const QString path = MakeFile(base);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime));
        }
        const QDateTime before = QFileInfo(path).lastModified();
        QFile original(path);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        original.close();
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(path, nullptr, kWork, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
        ComPtr<IStorage> added;
        ASSERT_EQ(root->CreateStorage("Two", kCreate, 0, 0, added.ReleaseAndGetAddressOf()), S_OK);
        WriteStream(added.Get(), "Original", Pattern(200000, 11));
        added = nullptr;
        ASSERT_GT(QFileInfo(path).size(), bytes.size()) << "the unsaved work lies past the file's end";
        if (revert) {
            ASSERT_EQ(root->Revert(), S_OK);
            EXPECT_EQ(QFileInfo(path).lastModified(), before);
        }
        root = nullptr;
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes);
        EXPECT_EQ(QFileInfo(path).lastModified(), before);
        EXPECT_TRUE(FileContent(path) == base);
    }
}

TEST(Transactions, CommitMakesTheChangesTheFiles)
{
    QString path = MakeFile(Base());
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path, nullptr, kWork, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
    ChangeEverything(root.Get());
    Content expected = ReadContent(root.Get());
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root = nullptr;
    EXPECT_TRUE(FileContent(path) == expected);
    EXPECT_EQ(CompareWithOle(OleDump(path), expected), QString());
}

// Nested transacted storages commit into their parent only; the root's commit makes it durable.
TEST(Transactions, NestedChildrenCommitIntoTheirParent)
{
    Content base = Base();
    QString path = MakeFile(base);
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path, nullptr, kWork, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IStorage> images, one;
    ASSERT_EQ(root->OpenStorage("Images", nullptr, kOpenRW | STGM_TRANSACTED, nullptr, 0, images.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(images->OpenStorage("One", nullptr, kOpenRW | STGM_TRANSACTED, nullptr, 0, one.ReleaseAndGetAddressOf()), S_OK);
    WriteStream(one.Get(), "Small", Pattern(10, 7));
    WriteStream(one.Get(), "New", Pattern(5000, 8));

    // Not yet in the parent's view: a copy of the root shows the old content.
    ComPtr<ILockBytes> bytes;
    ASSERT_EQ(storage::CreateMemoryLockBytes(QByteArray(), bytes.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IStorage> snapshot;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.Get(), kCreate, 0, snapshot.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(images->CopyTo(0, nullptr, nullptr, snapshot.Get()), S_OK);
    Content inImages;
    inImages.storages = {"One"};
    inImages.streams = {{"One/Original", base.streams["Images/One/Original"]}, {"One/Small", base.streams["Images/One/Small"]}};
    EXPECT_TRUE(ReadContent(snapshot.Get()) == inImages);

    // A commit of the root meanwhile leaves the open transactions out of the file.
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    {
        ComPtr<IStorage> reader;
        ASSERT_EQ(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_DENY_NONE, nullptr, 0, reader.ReleaseAndGetAddressOf()), S_OK);
        EXPECT_TRUE(ReadContent(reader.Get()) == base);
    }

    // The grandchild commits into the child; the child reverts: both changes are gone.
    ASSERT_EQ(one->Commit(STGC_DEFAULT), S_OK);
    one = nullptr;
    inImages.streams["One/Small"] = Pattern(10, 7);
    inImages.streams["One/New"] = Pattern(5000, 8);
    EXPECT_TRUE(ReadContent(images.Get()) == inImages);
    ASSERT_EQ(images->Revert(), S_OK);
    inImages.streams["One/Small"] = base.streams["Images/One/Small"];
    inImages.streams.remove("One/New");
    EXPECT_TRUE(ReadContent(images.Get()) == inImages);

    // Commit both levels but not the root: the file stays as it was.
    ASSERT_EQ(images->OpenStorage("One", nullptr, kOpenRW | STGM_TRANSACTED, nullptr, 0, one.ReleaseAndGetAddressOf()), S_OK);
    WriteStream(one.Get(), "Small", Pattern(10, 7));
    ASSERT_EQ(one->Commit(STGC_DEFAULT), S_OK);
    one = nullptr;
    ASSERT_EQ(images->Commit(STGC_DEFAULT), S_OK);
    images = nullptr;
    Content changed = base;
    changed.streams["Images/One/Small"] = Pattern(10, 7);
    EXPECT_TRUE(ReadContent(root.Get()) == changed);
    {
        // A reader that leaves writing to others sees the file as last committed.
        ComPtr<IStorage> reader;
        ASSERT_EQ(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_DENY_NONE, nullptr, 0, reader.ReleaseAndGetAddressOf()), S_OK);
        EXPECT_TRUE(ReadContent(reader.Get()) == base);
    }
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root = nullptr;
    EXPECT_TRUE(FileContent(path) == changed);
    EXPECT_EQ(CompareWithOle(OleDump(path), changed), QString());
}

// Counts what goes to the file.
class CountingBytes : public ComObject<ILockBytes> {
public:
    explicit CountingBytes(ILockBytes* inner) : m_inner(inner) {}
    HRESULT ReadAt(ULARGE_INTEGER o, void* b, ULONG n, ULONG* r) override { return m_inner->ReadAt(o, b, n, r); }
    HRESULT WriteAt(ULARGE_INTEGER o, const void* b, ULONG n, ULONG* w) override
    {
        written += n;
        writes.push_back({o.QuadPart, n});
        return m_inner->WriteAt(o, b, n, w);
    }
    HRESULT Flush() override { return m_inner->Flush(); }
    HRESULT SetSize(ULARGE_INTEGER s) override { return m_inner->SetSize(s); }
    HRESULT LockRegion(ULARGE_INTEGER o, ULARGE_INTEGER s, DWORD t) override { return m_inner->LockRegion(o, s, t); }
    HRESULT UnlockRegion(ULARGE_INTEGER o, ULARGE_INTEGER s, DWORD t) override { return m_inner->UnlockRegion(o, s, t); }
    HRESULT Stat(STATSTG* st, DWORD f) override { return m_inner->Stat(st, f); }
    quint64 written = 0;
    std::vector<std::pair<quint64, quint64>> writes; // offset, bytes

private:
    ComPtr<ILockBytes> m_inner;
};

// The DIFAT sectors of a version 3 file, from its header and their chain.
std::vector<quint32> DifatSectors(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray header = f.read(512);
    std::vector<quint32> out;
    quint32 at = qFromLittleEndian<quint32>(header.constData() + 0x44);
    const quint32 count = qFromLittleEndian<quint32>(header.constData() + 0x48);
    while (out.size() < count) {
        out.push_back(at);
        f.seek(qint64(at + 1) * 512 + 508);
        at = qFromLittleEndian<quint32>(f.read(4).constData());
    }
    return out;
}

// The FAT pages of a version 3 file, as its header and DIFAT list them.
std::vector<quint32> FatPages(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray header = f.read(512);
    const quint32 count = qFromLittleEndian<quint32>(header.constData() + 0x2C);
    std::vector<quint32> out;
    for (quint32 i = 0; i < 109 && out.size() < count; ++i)
        out.push_back(qFromLittleEndian<quint32>(header.constData() + 0x4C + 4 * i));
    for (quint32 d : DifatSectors(path)) {
        f.seek(qint64(d + 1) * 512);
        const QByteArray sector = f.read(512);
        for (int i = 0; i < 127 && out.size() < count; ++i)
            out.push_back(qFromLittleEndian<quint32>(sector.constData() + 4 * i));
    }
    return out;
}

// Opens path for work on counting bytes, lets change alter the root, and commits.
quint64 CountedCommit(const QString& path, const std::function<void(IStorage*)>& change, std::vector<std::pair<quint64, quint64>>* writes)
{
    ComPtr<ILockBytes> file;
    EXPECT_EQ(storage::CreateFileLockBytes(path, true, storage::FileOpen::Existing, file.ReleaseAndGetAddressOf()), S_OK);
    auto counting = MakeCom<CountingBytes>(file.Get());
    ComPtr<IStorage> root;
    EXPECT_EQ(StgOpenStorageOnILockBytes(counting.Get(), nullptr, kWork, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
    if (!root)
        return 0;
    change(root.Get());
    EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    *writes = counting->writes;
    return counting->written;
}

// A change to one stream of a large file writes on the order of the change, not the file.
TEST(Transactions, OneStreamCommitWritesLittle)
{
    Content c;
    c.storages = {"Images"};
    for (int i = 0; i < 300; ++i) {
        c.streams.insert(QString("Images/Image %1").arg(i), Pattern(200 * 1024, quint32(i)));
        c.streams.insert(QString("Images/Info %1").arg(i), Pattern(300, quint32(i)));
    }
    QString path = MakeFile(c); // about 60 MB
    struct Case {
        const char* name;
        QString stream;
        qint64 offset;
        QByteArray data;
        quint64 limit;
    } cases[] = {
        {"small stream", "Info 17", 100, Pattern(50, 1), 16 * 1024},
        {"part of a large stream", "Image 123", 70000, Pattern(10000, 2), 32 * 1024},
        {"new small stream", "Extra", 0, Pattern(1000, 3), 16 * 1024},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        ComPtr<ILockBytes> file;
        ASSERT_EQ(storage::CreateFileLockBytes(path, true, storage::FileOpen::Existing, file.ReleaseAndGetAddressOf()), S_OK);
        auto counting = MakeCom<CountingBytes>(file.Get());
        ComPtr<IStorage> root, images;
        ASSERT_EQ(StgOpenStorageOnILockBytes(counting.Get(), nullptr, kWork, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
        ASSERT_EQ(root->OpenStorage("Images", nullptr, kOpenRW, nullptr, 0, images.ReleaseAndGetAddressOf()), S_OK);
        ComPtr<IStream> s;
        HRESULT hr = images->OpenStream(cs.stream, nullptr, kOpenRW, 0, s.ReleaseAndGetAddressOf());
        if (hr == STG_E_FILENOTFOUND) {
            hr = images->CreateStream(cs.stream, kCreate, 0, 0, s.ReleaseAndGetAddressOf());
        }
        ASSERT_EQ(hr, S_OK);
        LARGE_INTEGER at;
        at.QuadPart = cs.offset;
        s->Seek(at, STREAM_SEEK_SET, nullptr);
        ULONG n;
        ASSERT_EQ(s->Write(cs.data.constData(), ULONG(cs.data.size()), &n), S_OK);
        s = nullptr;
        images = nullptr;
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        EXPECT_LT(counting->written, cs.limit) << counting->written;
        root = nullptr;
        QByteArray& model = c.streams["Images/" + cs.stream];
        if (model.size() < cs.offset + cs.data.size())
            model.resize(int(cs.offset + cs.data.size()));
        model.replace(int(cs.offset), cs.data.size(), cs.data);
    }
    EXPECT_TRUE(FileContent(path) == c);
    // Large enough for the FAT to need DIFAT sectors; olefile agrees after the changes.
    EXPECT_EQ(CompareWithOle(OleDump(path), c), QString());
}

// A commit rewrites the DIFAT only where what it lists moves (a FAT page holding a changed
// link of a sector the file's state uses), and what it writes goes in a few writes: new
// sectors, freed sectors and growth leave the DIFAT alone. After its header it writes only FAT
// pages, which give back what the old state used.
TEST(Transactions, CommitsRewriteTheDifatOnlyWhereAListedPageMoves)
{
    Content c;
    c.storages = {"Images"};
    for (int i = 0; i < 300; ++i)
        c.streams.insert(QString("Images/Image %1").arg(i), Pattern(200 * 1024, quint32(i)));
    const QString path = MakeFile(c); // about 60 MB: seven DIFAT sectors
    const CLSID other = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
    struct Case {
        const char* name;
        std::function<void(IStorage*)> change;
        size_t difatWrites; // at most
        size_t writes;      // calls up to the header, at most
        size_t freeing;     // calls after it, at most
    } cases[] = {
        // The root's entry lies in the directory's first sector, which the header finds.
        {"class of the root", [&](IStorage* root) { ASSERT_EQ(root->SetClass(other), S_OK); }, 0, 4, 1},
        {"nothing", [](IStorage*) {}, 0, 2, 0},
        // The directory's chain grows: a link the file's state reads changes.
        {"new stream",
         [&](IStorage* root) {
             WriteStream(root, "Added", Pattern(300 * 1024, 1));
             c.streams["Added"] = Pattern(300 * 1024, 1);
         },
         7, 8, 2},
        {"stream removed",
         [&](IStorage* root) {
             ComPtr<IStorage> images;
             ASSERT_EQ(root->OpenStorage("Images", nullptr, kOpenRW, nullptr, 0, images.ReleaseAndGetAddressOf()), S_OK);
             ASSERT_EQ(images->DestroyElement("Image 299"), S_OK);
             c.streams.remove("Images/Image 299");
         },
         7, 8, 3},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        std::vector<std::pair<quint64, quint64>> writes;
        CountedCommit(path, cs.change, &writes);
        const std::vector<quint32> difat = DifatSectors(path);
        ASSERT_EQ(difat.size(), 7u);
        size_t difatWrites = 0;
        for (quint32 d : difat) {
            const quint64 at = quint64(d + 1) * 512;
            for (const auto& [offset, size] : writes)
                if (offset <= at && at < offset + size)
                    ++difatWrites;
        }
        EXPECT_LE(difatWrites, cs.difatWrites);
        size_t header = 0;
        while (header < writes.size() && writes[header].first != 0)
            ++header;
        ASSERT_LT(header, writes.size());
        EXPECT_LE(header + 1, cs.writes);
        EXPECT_LE(writes.size() - header - 1, cs.freeing);
        const std::vector<quint32> pages = FatPages(path);
        for (size_t i = header + 1; i < writes.size(); ++i) {
            for (quint64 at = writes[i].first; at < writes[i].first + writes[i].second; at += 512)
                EXPECT_NE(std::find(pages.begin(), pages.end(), quint32(at / 512 - 1)), pages.end()) << "sector " << at / 512 - 1;
        }
        EXPECT_TRUE(FileContent(path) == c);
    }
    EXPECT_EQ(CompareWithOle(OleDump(path), c), QString());
}

// Bytes that take the first writes given and then nothing more, as a killed writer leaves a file.
class CutBytes : public ComObject<ILockBytes> {
public:
    CutBytes(ILockBytes* inner, size_t writes) : m_inner(inner), m_left(writes) {}
    HRESULT ReadAt(ULARGE_INTEGER o, void* b, ULONG n, ULONG* r) override { return m_inner->ReadAt(o, b, n, r); }
    HRESULT WriteAt(ULARGE_INTEGER o, const void* b, ULONG n, ULONG* w) override
    {
        if (m_left == 0)
            return STG_E_WRITEFAULT;
        --m_left;
        return m_inner->WriteAt(o, b, n, w);
    }
    HRESULT Flush() override { return m_left ? m_inner->Flush() : STG_E_WRITEFAULT; }
    HRESULT SetSize(ULARGE_INTEGER s) override { return m_left ? m_inner->SetSize(s) : STG_E_WRITEFAULT; }
    HRESULT LockRegion(ULARGE_INTEGER o, ULARGE_INTEGER s, DWORD t) override { return m_inner->LockRegion(o, s, t); }
    HRESULT UnlockRegion(ULARGE_INTEGER o, ULARGE_INTEGER s, DWORD t) override { return m_inner->UnlockRegion(o, s, t); }
    HRESULT Stat(STATSTG* st, DWORD f) override { return m_inner->Stat(st, f); }

private:
    ComPtr<ILockBytes> m_inner;
    size_t m_left;
};

quint32 HeaderWord(const QString& path, int at)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return qFromLittleEndian<quint32>(f.read(512).constData() + at);
}

// Commits that list new FAT pages in the DIFAT, one within its last sector and one that needs
// another sector, and change nothing else the DIFAT lists, cut after each of their writes: the
// file holds the old content or the new, for us and for olefile.
TEST(Transactions, CommitsThatExtendTheDifatCutAnywhereLeaveOneState)
{
    struct Case {
        const char* name;
        qsizetype ballast;
        quint32 difatBefore, difatAfter;
    } cases[] = {
        {"new pages in the last DIFAT sector", 8 * 1024 * 1024, 1, 1},
        {"one more DIFAT sector", 14 * 1024 * 1024 + 512 * 1024, 1, 2},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        Content before;
        before.streams = {{"Ballast", Pattern(cs.ballast, 1)}, {"Small", Pattern(700, 2)}};
        const QString base = MakeFile(before);
        ASSERT_EQ(HeaderWord(base, 0x48), cs.difatBefore);
        Content after = before;
        after.streams["Added"] = Pattern(2 * 1024 * 1024, 3);
        // Writes that may fail once the bytes are cut.
        auto change = [&](IStorage* root) {
            ComPtr<IStream> s;
            ULONG n = 0;
            const QByteArray& data = after.streams["Added"];
            if (root->CreateStream("Added", kCreate, 0, 0, s.ReleaseAndGetAddressOf()) == S_OK)
                s->Write(data.constData(), ULONG(data.size()), &n);
        };
        const QString whole = QFileInfo(base).path() + "/whole.cfb";
        ASSERT_TRUE(QFile::copy(base, whole));
        std::vector<std::pair<quint64, quint64>> writes;
        CountedCommit(whole, change, &writes);
        ASSERT_EQ(HeaderWord(whole, 0x48), cs.difatAfter);
        ASSERT_GT(HeaderWord(whole, 0x2C), HeaderWord(base, 0x2C));
        for (size_t cut = 0; cut <= writes.size(); ++cut) {
            SCOPED_TRACE(cut);
            const QString path = QFileInfo(base).path() + QString("/cut%1.cfb").arg(cut);
            ASSERT_TRUE(QFile::copy(base, path));
            {
                ComPtr<ILockBytes> file;
                ASSERT_EQ(storage::CreateFileLockBytes(path, true, storage::FileOpen::Existing, file.ReleaseAndGetAddressOf()), S_OK);
                auto cutting = MakeCom<CutBytes>(file.Get(), cut);
                ComPtr<IStorage> root;
                ASSERT_EQ(StgOpenStorageOnILockBytes(cutting.Get(), nullptr, kWork, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
                change(root.Get());
                root->Commit(STGC_DEFAULT);
            }
            const Content found = FileContent(path);
            EXPECT_TRUE(found == before || found == after);
            EXPECT_EQ(CompareWithOle(OleDump(path), found == after ? after : before), QString());
            QFile::remove(path);
        }
    }
}

// Bytes whose one write, the given one counted from Arm, fails and leave the others alone: a
// full disk that frees again.
class FailOnceBytes : public ComObject<ILockBytes> {
public:
    FailOnceBytes(ILockBytes* inner, size_t failing) : m_inner(inner), m_failing(failing) {}
    HRESULT ReadAt(ULARGE_INTEGER o, void* b, ULONG n, ULONG* r) override { return m_inner->ReadAt(o, b, n, r); }
    HRESULT WriteAt(ULARGE_INTEGER o, const void* b, ULONG n, ULONG* w) override
    {
        if (m_armed && m_count++ == m_failing)
            return STG_E_MEDIUMFULL;
        return m_inner->WriteAt(o, b, n, w);
    }
    HRESULT Flush() override { return m_inner->Flush(); }
    HRESULT SetSize(ULARGE_INTEGER s) override { return m_inner->SetSize(s); }
    void Arm() { m_armed = true; }
    HRESULT LockRegion(ULARGE_INTEGER o, ULARGE_INTEGER s, DWORD t) override { return m_inner->LockRegion(o, s, t); }
    HRESULT UnlockRegion(ULARGE_INTEGER o, ULARGE_INTEGER s, DWORD t) override { return m_inner->UnlockRegion(o, s, t); }
    HRESULT Stat(STATSTG* st, DWORD f) override { return m_inner->Stat(st, f); }

private:
    ComPtr<ILockBytes> m_inner;
    size_t m_failing;
    size_t m_count = 0;
    bool m_armed = false;
};

// The commit that turns a file into version 4, cut after each of its writes, or failing at one
// of them and then released (which trims what the failed commit added): the file holds the old
// content or the new.
TEST(Transactions, TheChangeToVersion4CutOrFailingAnywhereLeavesOneState)
{
    const Version3Limit limit(2 << 20);
    Content before;
    before.storages = {"Images"};
    before.streams = {{"Images/First", Pattern(600000, 1)}, {"Small", Pattern(700, 2)}};
    const QString base = MakeFile(before);
    ASSERT_EQ(OleDump(base).value("version").toInt(), 3);
    Content after = before;
    after.streams["Images/Second"] = Pattern(2 * 1024 * 1024, 3);
    after.streams["Small"] = Pattern(900, 4);
    auto change = [&](IStorage* root) {
        ComPtr<IStorage> images;
        if (root->OpenStorage("Images", nullptr, kOpenRW, nullptr, 0, images.ReleaseAndGetAddressOf()) != S_OK)
            return;
        for (const char* name : {"Images/Second", "Small"}) {
            const QString path = name;
            IStorage* in = path.startsWith("Images/") ? images.Get() : root;
            ComPtr<IStream> s;
            ULONG n = 0;
            const QByteArray& data = after.streams[path];
            if (in->CreateStream(path.section('/', -1), kCreate, 0, 0, s.ReleaseAndGetAddressOf()) == S_OK)
                s->Write(data.constData(), ULONG(data.size()), &n);
        }
    };
    const QString whole = QFileInfo(base).path() + "/whole.cfb";
    ASSERT_TRUE(QFile::copy(base, whole));
    std::vector<std::pair<quint64, quint64>> writes;
    CountedCommit(whole, change, &writes);
    ASSERT_EQ(OleDump(whole).value("version").toInt(), 4);
    ASSERT_TRUE(FileContent(whole) == after);
    for (bool failOnce : {false, true}) {
        for (size_t cut = 0; cut <= writes.size(); ++cut) {
            SCOPED_TRACE(QString("%1 at write %2").arg(failOnce ? "failing" : "cut").arg(cut).toStdString());
            const QString path = QFileInfo(base).path() + QString("/cut%1.cfb").arg(cut);
            ASSERT_TRUE(QFile::copy(base, path));
            {
                ComPtr<ILockBytes> file;
                ASSERT_EQ(storage::CreateFileLockBytes(path, true, storage::FileOpen::Existing, file.ReleaseAndGetAddressOf()), S_OK);
                auto failing = MakeCom<FailOnceBytes>(file.Get(), cut);
                auto cutting = MakeCom<CutBytes>(file.Get(), cut);
                ILockBytes* bytes = failOnce ? static_cast<ILockBytes*>(failing.Get()) : cutting.Get();
                ComPtr<IStorage> root;
                ASSERT_EQ(StgOpenStorageOnILockBytes(bytes, nullptr, kWork, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
                change(root.Get());
                // Failing only in the commit: a failed write before it changes what is committed.
                failing->Arm();
                root->Commit(STGC_DEFAULT);
            }
            const Content found = FileContent(path);
            EXPECT_TRUE(found == before || found == after);
            EXPECT_EQ(CompareWithOle(OleDump(path), found == after ? after : before), QString());
            QFile::remove(path);
        }
    }
}

// The sectors of a stream lie in groups of eight that fill whole 4 KiB pages of the file, for
// streams written at once and for a stream that grew over several commits.
TEST(Transactions, StreamsFillWholePages)
{
    Content c;
    c.storages = {"Images"};
    for (int i = 0; i < 20; ++i)
        c.streams.insert(QString("Images/Image %1").arg(i), Pattern(50000 + 4096 * i, quint32(i)));
    c.streams.insert("Notes", Pattern(300, 1));
    const QString path = MakeFile(c);
    for (int round = 0; round < 3; ++round) {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(path, nullptr, kWork, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
        ComPtr<IStream> s;
        if (root->OpenStream("Growing", nullptr, kOpenRW, 0, s.ReleaseAndGetAddressOf()) != S_OK) {
            ASSERT_EQ(root->CreateStream("Growing", kCreate, 0, 0, s.ReleaseAndGetAddressOf()), S_OK);
        }
        const QByteArray more = Pattern(20000, quint32(round));
        LARGE_INTEGER end = {};
        ASSERT_EQ(s->Seek(end, STREAM_SEEK_END, nullptr), S_OK);
        ULONG n;
        ASSERT_EQ(s->Write(more.constData(), ULONG(more.size()), &n), S_OK);
        c.streams["Growing"] += more;
        s = nullptr;
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray d = f.readAll();
    auto word = [&](qint64 at) { return qFromLittleEndian<quint32>(d.constData() + at); };
    ASSERT_EQ(word(0x48), 0u) << "small enough for the header to list the FAT";
    auto next = [&](quint32 sector) { return word(qint64(word(0x4C + 4 * (sector / 128)) + 1) * 512 + 4 * (sector % 128)); };
    int checked = 0;
    for (quint32 dir = word(0x30); dir < 0xFFFFFFFA; dir = next(dir)) {
        for (int e = 0; e < 4; ++e) {
            const qint64 at = qint64(dir + 1) * 512 + 128 * e;
            if (d[int(at + 66)] != char(2) || word(at + 120) < 4096)
                continue;
            std::vector<quint32> chain;
            for (quint32 sector = word(at + 116); sector < 0xFFFFFFFA; sector = next(sector))
                chain.push_back(sector);
            for (size_t i = 0; i < chain.size(); ++i) {
                const quint32 want = i % 8 == 0 ? chain[i] : chain[i - 1] + 1;
                EXPECT_EQ(chain[i], want) << QString::fromUtf16(reinterpret_cast<const ushort*>(d.constData() + at)).toStdString() << " " << i;
                if (i % 8 == 0) {
                    EXPECT_EQ((chain[i] + 1) * 512 % 4096, 0u);
                }
            }
            ++checked;
        }
    }
    EXPECT_EQ(checked, 21);
    EXPECT_TRUE(FileContent(path) == c);
    EXPECT_EQ(CompareWithOle(OleDump(path), c), QString());
}

// Saving the same job again and again reuses what the last save released.
TEST(Transactions, ReleasedSectorsAreReused)
{
    Content c = Base();
    QString path = MakeFile(c);
    qint64 largest = 0;
    for (int round = 0; round < 40; ++round) {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(path, nullptr, kWork, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
        ComPtr<IStorage> images, one;
        ASSERT_EQ(root->OpenStorage("Images", nullptr, kOpenRW, nullptr, 0, images.ReleaseAndGetAddressOf()), S_OK);
        ASSERT_EQ(images->OpenStorage("One", nullptr, kOpenRW, nullptr, 0, one.ReleaseAndGetAddressOf()), S_OK);
        WriteStream(one.Get(), "Original", Pattern(300000, quint32(round)));
        WriteStream(one.Get(), "Small", Pattern(2000, quint32(round)));
        one = nullptr;
        images = nullptr;
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        root = nullptr;
        if (round >= 2)
            largest = std::max(largest, QFileInfo(path).size());
    }
    // One copy of the data committed, one being written: never more.
    EXPECT_LT(largest, 2 * 300000 + 64 * 1024);
    c.streams["Images/One/Original"] = Pattern(300000, 39);
    c.streams["Images/One/Small"] = Pattern(2000, 39);
    EXPECT_TRUE(FileContent(path) == c);
}

// What a writer killed before its header appended is given back by the next commit.
TEST(Transactions, SpaceAKilledWriterLeftIsTrimmedAtTheNextCommit)
{
    Content c = Base();
    const QString path = MakeFile(c);
    const qint64 committed = QFileInfo(path).size();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Gone without its destructors, as a kill would leave it.
        ComPtr<IStorage> root;
        if (StgOpenStorage(path, nullptr, kWork, nullptr, 0, root.ReleaseAndGetAddressOf()) != S_OK)
            ::_exit(3);
        WriteStream(root.Get(), "Unsaved", Pattern(4 * 1024 * 1024, 5));
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_GT(QFileInfo(path).size(), committed + 3 * 1024 * 1024);
    EXPECT_TRUE(FileContent(path) == c) << "the killed writer's work is not the file's";
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(path, nullptr, kWork, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
        WriteStream(root.Get(), "Header", Pattern(100, 9));
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        c.streams["Header"] = Pattern(100, 9);
        EXPECT_LT(QFileInfo(path).size(), committed + 64 * 1024) << "trimmed while still open";
    }
    EXPECT_LT(QFileInfo(path).size(), committed + 64 * 1024);
    EXPECT_TRUE(FileContent(path) == c);
    EXPECT_EQ(CompareWithOle(OleDump(path), c), QString());
}

// How many sectors and mini units the file marks used and nothing reaches, for olefile; -1 when
// it could not tell.
int Unreached(const QString& path)
{
    const QJsonObject sectors = OleSectors(path);
    if (sectors.isEmpty())
        return -1;
    return int(sectors.value("unreached").toArray().size() + sectors.value("mini_unreached").toArray().size());
}

// A save killed before its header leaves its new sectors marked used in the FAT pages it wrote
// where they lie; one killed after its header leaves the old state's sectors marked. The next
// save gives all of them back: once it is done, with the file still open as a job stays open,
// every sector and mini unit the file marks used is reached, and the file has not grown.
TEST(Transactions, TheNextSaveReclaimsWhatAKilledSaveLeftAllocated)
{
    const struct {
        const char* name;
        bool afterHeader;
    } cases[] = {
        {"killed before its header", false},
        {"killed after its header", true},
    };
    // A save: every image stream rewritten, large and small, and a note that comes and goes.
    auto save = [](IStorage* root, quint32 seed) {
        ComPtr<IStorage> images, one;
        ASSERT_EQ(root->OpenStorage("Images", nullptr, kOpenRW, nullptr, 0, images.ReleaseAndGetAddressOf()), S_OK);
        ASSERT_EQ(images->OpenStorage("One", nullptr, kOpenRW, nullptr, 0, one.ReleaseAndGetAddressOf()), S_OK);
        WriteStream(one.Get(), "Original", Pattern(300000, seed));
        WriteStream(one.Get(), "Small", Pattern(2000, seed));
        if (seed % 2)
            WriteStream(root, "Note", Pattern(700, seed));
        else
            root->DestroyElement("Note");
    };
    auto saved = [](quint32 seed) {
        Content c = Base();
        c.streams["Images/One/Original"] = Pattern(300000, seed);
        c.streams["Images/One/Small"] = Pattern(2000, seed);
        if (seed % 2)
            c.streams["Note"] = Pattern(700, seed);
        return c;
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        const QString path = MakeFile(Base());
        {
            // The file as a few saves leave it.
            for (quint32 seed : {1u, 2u}) {
                ComPtr<IStorage> root;
                ASSERT_EQ(StgOpenStorage(path, nullptr, kWork, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
                save(root.Get(), seed);
                ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
            }
        }
        // Where the save's header goes among its writes, counted on a copy.
        const QString copy = QFileInfo(path).path() + "/counted.cfb";
        ASSERT_TRUE(QFile::copy(path, copy));
        std::vector<std::pair<quint64, quint64>> writes;
        CountedCommit(copy, [&](IStorage* root) { save(root, 3); }, &writes);
        size_t header = 0;
        while (header < writes.size() && writes[header].first != 0)
            ++header;
        ASSERT_LT(header, writes.size());
        {
            // The killed save: its writes end before the header, or right after it.
            ComPtr<ILockBytes> file;
            ASSERT_EQ(storage::CreateFileLockBytes(path, true, storage::FileOpen::Existing, file.ReleaseAndGetAddressOf()), S_OK);
            auto cutting = MakeCom<CutBytes>(file.Get(), cs.afterHeader ? header + 1 : header);
            ComPtr<IStorage> root;
            ASSERT_EQ(StgOpenStorageOnILockBytes(cutting.Get(), nullptr, kWork, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
            save(root.Get(), 3);
            root->Commit(STGC_DEFAULT);
        }
        ASSERT_TRUE(FileContent(path) == saved(cs.afterHeader ? 3 : 2));
        ASSERT_GT(Unreached(path), 0) << "the killed save left sectors marked used";
        // In sectors: a killed save may end the file inside its last one.
        const int killed = OleSectors(path).value("sectors").toInt();
        {
            ComPtr<IStorage> root;
            ASSERT_EQ(StgOpenStorage(path, nullptr, kWork, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
            save(root.Get(), 4);
            ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
            EXPECT_EQ(Unreached(path), 0);
            EXPECT_LE(OleSectors(path).value("sectors").toInt(), killed) << "the save took what the killed one left";
        }
        EXPECT_TRUE(FileContent(path) == saved(4));
        EXPECT_EQ(Unreached(path), 0);
        EXPECT_EQ(CompareWithOle(OleDump(path), saved(4)), QString());
    }
}

// The state a writer commits as number k: every stream's digest is kept in "Manifest".
void WriteState(IStorage* root, int k, qsizetype growthStep = 0)
{
    QByteArray manifest = QByteArray::number(k) + "\n";
    auto put = [&](IStorage* at, const QString& path, const QString& name, const QByteArray& data) {
        WriteStream(at, name, data);
        manifest += path.toUtf8() + " " + QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex() + "\n";
    };
    ComPtr<IStorage> images;
    if (root->OpenStorage("Images", nullptr, kOpenRW, nullptr, 0, images.ReleaseAndGetAddressOf()) == STG_E_FILENOTFOUND)
        root->CreateStorage("Images", kCreate, 0, 0, images.ReleaseAndGetAddressOf());
    for (int i = 0; i < 6; ++i) {
        QString name = QString("Image %1").arg(i);
        // Some images change each round, in size too; one comes and goes.
        int size = (i == 5 && k % 2) ? -1 : 5000 + ((k + i) % 4) * 40000;
        if (size < 0) {
            images->DestroyElement(name);
            continue;
        }
        put(images.Get(), "Images/" + name, name, Pattern(size, quint32(k * 7 + i)));
    }
    if (growthStep)
        put(root, "Growth", "Growth", Pattern(growthStep * k, quint32(k)));
    put(root, "Counter", "Counter", QByteArray::number(k));
    put(root, "Notes", "Notes", Pattern(k % 3 ? 700 : 5000, quint32(k)));
    WriteStream(root, "Manifest", manifest);
}

// True when the file holds one complete committed state; its number goes to k.
bool CheckState(const QString& path, int* k, const QByteArray& ballast = QByteArray())
{
    ComPtr<IStorage> root;
    if (StgOpenStorage(path, nullptr, kRead, nullptr, 0, root.ReleaseAndGetAddressOf()) != S_OK)
        return false;
    Content c = ReadContent(root.Get());
    QList<QByteArray> lines = c.streams.value("Manifest").split('\n');
    if (lines.size() < 2)
        return false;
    *k = lines.takeFirst().toInt();
    int listed = 1;
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        int space = line.lastIndexOf(' ');
        QString p = QString::fromUtf8(line.left(space));
        if (!c.streams.contains(p) ||
            QCryptographicHash::hash(c.streams[p], QCryptographicHash::Md5).toHex() != line.mid(space + 1))
            return false;
        ++listed;
    }
    // A stream the states leave alone, written once beside the first.
    if (!ballast.isEmpty() && c.streams.take("Ballast") != ballast)
        return false;
    return listed == c.streams.size() && c.streams.value("Counter") == QByteArray::number(*k);
}

// Writers killed at random moments: each round's child commits state after state until it is
// killed; the file must then hold the last acknowledged state or the one after it, whole.
void KillWritersAtRandom(const QByteArray& ballast, qsizetype growthStep, qint64 sizeLimit)
{
    QString path = testenv::NewFolder("crash") + "/job.cfb";
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(path, kCreate | STGM_TRANSACTED, 0, root.ReleaseAndGetAddressOf()), S_OK);
        WriteState(root.Get(), 0, growthStep);
        if (!ballast.isEmpty())
            WriteStream(root.Get(), "Ballast", ballast);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    int next = 1;
    QRandomGenerator random(20240611);
    for (int round = 0; round < 40; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipeFds[0]);
            ComPtr<IStorage> root;
            if (StgOpenStorage(path, nullptr, kWork, nullptr, 0, root.ReleaseAndGetAddressOf()) != S_OK)
                ::_exit(3);
            for (int k = next;; ++k) {
                WriteState(root.Get(), k, growthStep);
                if (root->Commit(STGC_DEFAULT) != S_OK)
                    ::_exit(4);
                int done = k;
                if (::write(pipeFds[1], &done, sizeof done) != sizeof done)
                    ::_exit(5);
            }
        }
        ::close(pipeFds[1]);
        int acknowledged = next - 1, value;
        // Every other round lets one commit finish first, so the kills also land in later ones.
        if (round % 2 && ::read(pipeFds[0], &value, sizeof value) == sizeof value)
            acknowledged = value;
        ::usleep(useconds_t(random.bounded(1000, 25000)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself: " << WEXITSTATUS(status);
        while (::read(pipeFds[0], &value, sizeof value) == sizeof value)
            acknowledged = value;
        ::close(pipeFds[0]);
        int k = -1;
        ASSERT_TRUE(CheckState(path, &k, ballast)) << "round " << round;
        // The last acknowledged commit, or the one the kill interrupted after its header.
        EXPECT_TRUE(k == acknowledged || k == acknowledged + 1) << k << " vs " << acknowledged;
        next = k + 1;
        if (round % 10 == 9) {
            EXPECT_FALSE(OleDump(path).isEmpty());
        }
    }
    EXPECT_GT(next, 20);
    EXPECT_LT(QFileInfo(path).size(), sizeLimit);
}

TEST(Transactions, KilledWriterLeavesACommittedState) { KillWritersAtRandom(QByteArray(), 0, 2 * 1024 * 1024); }

// The same with a file past the FAT pages the header lists, whose DIFAT grows as a stream
// grows from commit to commit.
TEST(Transactions, KilledWriterLeavesACommittedStateWhileTheDifatGrows)
{
    // Just below a DIFAT sector's worth of FAT pages; the growth passes one or two more.
    const qsizetype ballast = 14 * 1024 * 1024 + 512 * 1024;
    KillWritersAtRandom(Pattern(ballast, 77), 192 * 1024, ballast + 40 * 1024 * 1024);
}

} // namespace

