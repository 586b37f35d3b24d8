// A stream written through StreamOut holds exactly the new content after every commit, whatever
// part of it changed, and a commit of the content it already holds writes nothing.
#include "document/qwf/streamarchive.h"
#include "platform/storage/lockbytes.h"
#include "platform/storage/storage.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

constexpr DWORD kCreate = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

QByteArray Pattern(int length, char seed)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        bytes[i] = char(seed + i * 7 + i / 251);
    return bytes;
}

// Through a StreamOut's own buffer, or (fromBytes) from bytes held elsewhere, as a copy of
// another stream is committed.
bool CommitContent(IStream* stream, const QByteArray& content, bool fromBytes)
{
    if (fromBytes)
        return StreamOut::CommitBytes(stream, reinterpret_cast<const BYTE*>(content.constData()), std::uint32_t(content.size()));
    StreamOut out(stream);
    out.Write(content.constData(), std::uint32_t(content.size()));
    return out.Commit();
}

void CheckCommits(bool fromBytes)
{
    ComPtr<ILockBytes> bytes;
    ASSERT_EQ(storage::CreateMemoryLockBytes(QByteArray(), bytes.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IStorage> root;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.Get(), kCreate | STGM_TRANSACTED, 0, root.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IStream> stream;
    ASSERT_EQ(root->CreateStream(QStringLiteral("List"), kCreate, 0, 0, stream.ReleaseAndGetAddressOf()), S_OK);

    const QByteArray base = Pattern(200000, 'a');
    QByteArray middle = base;
    middle[100000] = char(middle[100000] + 1);
    middle[100010] = char(middle[100010] + 1);
    QByteArray ends = base;
    ends[0] = char(ends[0] + 1);
    ends[ends.size() - 1] = char(ends[ends.size() - 1] + 1);
    QByteArray inserted = base;
    inserted.insert(5000, "a longer label");
    // A count at the start changes with a record added at the end or one cut off it.
    QByteArray appended = base + Pattern(120, 'r');
    appended[4] = char(appended[4] + 1);
    QByteArray cutAtTheEnd = base.left(base.size() - 120);
    cutAtTheEnd[4] = char(cutAtTheEnd[4] + 2);
    struct Case {
        const char* name;
        QByteArray content;
        bool written;
    } cases[] = {
        {"first content", base, true},
        {"the same again", base, false},
        {"two bytes in the middle", middle, true},
        {"the first and the last byte", ends, true},
        {"the count and a record at the end", appended, true},
        {"the count again and the end cut", cutAtTheEnd, true},
        {"a longer record near the start", inserted, true},
        {"cut back to a prefix", inserted.left(70000), true},
        {"grown at the end", inserted.left(70000) + Pattern(3000, 'z'), true},
        {"small, inside a mini stream", Pattern(300, 'q'), true},
        {"small, one byte changed", Pattern(299, 'q') + "!", true},
        {"empty", QByteArray(), true},
        {"empty again", QByteArray(), false},
        {"large once more", base, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t before = StreamOut::WrittenCount();
        EXPECT_EQ(CommitContent(stream.Get(), c.content, fromBytes), c.written);
        EXPECT_EQ(StreamOut::WrittenCount() - before, c.written ? 1u : 0u);
        EXPECT_EQ(ReadWholeStream(stream.Get()), c.content);
    }
    // What the commit made durable reads the same through a new view of the bytes.
    stream = nullptr;
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root = nullptr;
    ASSERT_EQ(StgOpenStorageOnILockBytes(bytes.Get(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                                         root.ReleaseAndGetAddressOf()),
              S_OK);
    ASSERT_EQ(root->OpenStream(QStringLiteral("List"), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.ReleaseAndGetAddressOf()),
              S_OK);
    EXPECT_EQ(ReadWholeStream(stream.Get()), base);
}

} // namespace

TEST(StreamOutCommit, TheStreamHoldsEachNewContentAndUnchangedContentIsNotWritten) { CheckCommits(false); }

TEST(StreamOutCommit, BytesHeldElsewhereAreCommittedAsTheBufferedOnesAre) { CheckCommits(true); }
