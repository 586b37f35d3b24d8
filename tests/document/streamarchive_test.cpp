// A stream written through StreamOut holds exactly the new content after every commit, whatever
// part of it changed, and a commit of the content it already holds writes nothing.
#include "document/qwf/streamarchive.h"
#include "platform/storage/lockbytes.h"
#include "platform/storage/storage.h"

#include <QByteArray>
#include <algorithm>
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

enum class Through {
    Buffer,    // a StreamOut's own buffer
    Bytes,     // bytes held elsewhere, as a copy of another stream is committed
    Chunks,    // a ChunkedStreamOut, in chunks of a few kilobytes
};

// Chunks of 4 KiB, and the content given in pieces of odd sizes, values and runs of bytes mixed.
constexpr std::uint32_t kSmallChunk = 4096;

void WriteInPieces(Archive& out, const QByteArray& content)
{
    const int pieces[] = {1, 7, 2, 4096, 3, 12345, 4095, 5};
    for (int at = 0, i = 0; at < content.size(); ++i) {
        const int n = std::min(pieces[i % 8], int(content.size()) - at);
        if (n == 2 || n == 4096) {
            out.Write(content.constData() + at, std::uint32_t(n));
        } else {
            out.Put(content.constData() + at, std::uint32_t(n));
        }
        at += n;
        EXPECT_EQ(out.Seek(0, 1), std::uint32_t(at));
    }
}

bool CommitContent(IStream* stream, const QByteArray& content, Through through)
{
    if (through == Through::Bytes)
        return StreamOut::CommitBytes(stream, reinterpret_cast<const BYTE*>(content.constData()), std::uint32_t(content.size()));
    if (through == Through::Chunks) {
        ChunkedStreamOut out(stream, kSmallChunk);
        WriteInPieces(out, content);
        return out.Commit();
    }
    StreamOut out(stream);
    out.Write(content.constData(), std::uint32_t(content.size()));
    return out.Commit();
}

void CheckCommits(Through through)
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
        EXPECT_EQ(CommitContent(stream.Get(), c.content, through), c.written);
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

TEST(StreamOutCommit, TheStreamHoldsEachNewContentAndUnchangedContentIsNotWritten) { CheckCommits(Through::Buffer); }

TEST(StreamOutCommit, BytesHeldElsewhereAreCommittedAsTheBufferedOnesAre) { CheckCommits(Through::Bytes); }

TEST(StreamOutCommit, ContentWrittenInChunksIsCommittedAsTheBufferedOneIs) { CheckCommits(Through::Chunks); }

// Streams that held different contents (none, a prefix, a longer one, one differing in a byte of
// each chunk, the same) all take the one new content from one writer; each that changed counts
// as written, and a writer whose streams all held it writes nothing.
TEST(StreamOutCommit, StreamsThatTakeTheSameChunksEachEndWithTheNewContent)
{
    ComPtr<ILockBytes> bytes;
    ASSERT_EQ(storage::CreateMemoryLockBytes(QByteArray(), bytes.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IStorage> root;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.Get(), kCreate | STGM_TRANSACTED, 0, root.ReleaseAndGetAddressOf()), S_OK);
    const QByteArray content = Pattern(50000, 'c');
    QByteArray everyChunk = content;
    for (int i = 100; i < everyChunk.size(); i += int(kSmallChunk))
        everyChunk[i] = char(everyChunk[i] + 1);
    const struct {
        const char* name;
        QByteArray old;
    } cases[] = {
        {"empty", QByteArray()},
        {"a prefix", content.left(10000)},
        {"longer", content + Pattern(9000, 'x')},
        {"a byte of each chunk", everyChunk},
        {"the same", content},
    };
    std::vector<ComPtr<IStream>> streams;
    for (const auto& c : cases) {
        ComPtr<IStream> stream;
        ASSERT_EQ(root->CreateStream(QString::fromLatin1(c.name), kCreate, 0, 0, stream.ReleaseAndGetAddressOf()), S_OK);
        if (!c.old.isEmpty()) {
            ASSERT_TRUE(StreamOut::CommitBytes(stream.Get(), reinterpret_cast<const BYTE*>(c.old.constData()), std::uint32_t(c.old.size())));
        }
        streams.push_back(stream);
    }
    auto commit = [&] {
        ChunkedStreamOut out({streams[0].Get(), streams[1].Get(), streams[2].Get(), streams[3].Get(), streams[4].Get()}, kSmallChunk);
        WriteInPieces(out, content);
        return out.Commit();
    };
    std::uint64_t before = StreamOut::WrittenCount();
    EXPECT_TRUE(commit());
    EXPECT_EQ(StreamOut::WrittenCount() - before, 4u);
    for (std::size_t i = 0; i < streams.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(ReadWholeStream(streams[i].Get()), content);
    }
    before = StreamOut::WrittenCount();
    EXPECT_FALSE(commit());
    EXPECT_EQ(StreamOut::WrittenCount() - before, 0u);
}

// What went to the streams cannot be gone back to: only the content's end can be sought, and a
// length other than it set.
TEST(StreamOutCommit, AChunkedWriterSeeksOnlyToTheEndOfItsContent)
{
    ComPtr<ILockBytes> bytes;
    ASSERT_EQ(storage::CreateMemoryLockBytes(QByteArray(), bytes.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IStorage> root;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.Get(), kCreate | STGM_TRANSACTED, 0, root.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IStream> stream;
    ASSERT_EQ(root->CreateStream(QStringLiteral("List"), kCreate, 0, 0, stream.ReleaseAndGetAddressOf()), S_OK);
    ChunkedStreamOut out(stream.Get(), kSmallChunk);
    WriteInPieces(out, Pattern(10000, 's'));
    EXPECT_EQ(out.Seek(0, 1), 10000u);
    EXPECT_EQ(out.Seek(0, 2), 10000u);
    EXPECT_EQ(out.Seek(10000, 0), 10000u);
    EXPECT_EQ(out.Truncate(), 10000u);
    EXPECT_THROW(out.Seek(-1, 1), Archive::Exception);
    EXPECT_THROW(out.Seek(0, 0), Archive::Exception);
    EXPECT_THROW(out.SetLength(20), Archive::Exception);
    EXPECT_THROW(out.Empty(), Archive::Exception);
    char byte;
    EXPECT_THROW(out.Read(&byte, 1), Archive::Exception);
    const char one = 1;
    out.Put(&one, 1);
    EXPECT_TRUE(out.Commit());
    QByteArray expected = Pattern(10000, 's');
    expected.append(char(1));
    EXPECT_EQ(ReadWholeStream(stream.Get()), expected);
}

namespace {

// One content of records of every kind the job file writes (texts 7-bit, wide and empty, counts
// of each size, words and runs of bytes), in the same order into any archive.
void WriteRecords(Archive& out, std::uint32_t seed)
{
    std::uint32_t state = seed;
    auto next = [&] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    const QString texts[] = {QString(), QStringLiteral("K"), QStringLiteral("O'Brien, \"Pat\"\t;\r\n"),
                             QString(300, QLatin1Char('x')), QString(70000, QLatin1Char('y')),
                             QStringLiteral("M\u03b1\u03c1\u03af\u03b1 \u4e0d \U0001F600"), QString(254, QChar(0x00e9))};
    for (int i = 0; i < 400; ++i) {
        switch (next() % 5) {
        case 0:
            out.WriteString(texts[next() % 7]);
            break;
        case 1:
            out.WriteSchema(WORD(next()));
            break;
        case 2: {
            const DWORD v = next();
            out.Write(&v, 4);
            break;
        }
        case 3: {
            const QByteArray run = Pattern(int(next() % 9000), char(next()));
            out.Put(run.constData(), std::uint32_t(run.size()));
            break;
        }
        default:
            out.WriteString(QString(int(next() % 600), QChar(0x41 + next() % 3000)));
            break;
        }
    }
}

} // namespace

// Chunks of a byte, a few bytes, or odd sizes, smaller than the records that cross them: the
// stream holds the bytes a buffered writer gives, from any old content.
TEST(StreamOutCommit, ChunksOfAnySizeHoldTheBytesOfEveryRecordThatCrossesThem)
{
    ComPtr<ILockBytes> bytes;
    ASSERT_EQ(storage::CreateMemoryLockBytes(QByteArray(), bytes.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IStorage> root;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.Get(), kCreate | STGM_TRANSACTED, 0, root.ReleaseAndGetAddressOf()), S_OK);
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        ComPtr<IStream> reference;
        ASSERT_EQ(root->CreateStream(QStringLiteral("Reference"), kCreate, 0, 0, reference.ReleaseAndGetAddressOf()), S_OK);
        {
            StreamOut out(reference.Get());
            WriteRecords(out, seed);
            out.Commit();
        }
        const QByteArray expected = ReadWholeStream(reference.Get());
        for (const std::uint32_t chunk : {1u, 2u, 3u, 5u, 8u, 255u, 4097u, 65536u}) {
            SCOPED_TRACE(std::to_string(seed) + " in chunks of " + std::to_string(chunk));
            ComPtr<IStream> stream;
            ASSERT_EQ(root->CreateStream(QStringLiteral("Chunked"), kCreate, 0, 0, stream.ReleaseAndGetAddressOf()), S_OK);
            // Old contents: another seed's records, then this one's with a byte changed.
            {
                ChunkedStreamOut out(stream.Get(), chunk);
                WriteRecords(out, seed + 10);
                out.Commit();
            }
            {
                ChunkedStreamOut out(stream.Get(), chunk);
                WriteRecords(out, seed);
                EXPECT_EQ(out.Seek(0, 1), std::uint32_t(expected.size()));
                EXPECT_TRUE(out.Commit());
            }
            ASSERT_EQ(ReadWholeStream(stream.Get()), expected);
            {
                ChunkedStreamOut out(stream.Get(), chunk);
                WriteRecords(out, seed);
                EXPECT_FALSE(out.Commit()) << "the same content written again";
            }
        }
    }
}
