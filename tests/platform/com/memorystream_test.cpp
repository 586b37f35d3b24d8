// The memory stream: reading, writing, seeking, gaps, size and clones.
#include "platform/com/stream.h"

#include <gtest/gtest.h>

namespace {

// Drives an in-memory IStream through its interface and checks the bytes behind it with
// MemoryStreamBytes. The helpers wrap single Seek and Read calls, so each test reads as a series
// of moves on one stream position. That position is state carried from step to step, and the order
// of calls within a test matters. Clones share the bytes but have positions of their own.
ComPtr<IStream> NewStream(const QByteArray& initial = QByteArray())
{
    ComPtr<IStream> s;
    EXPECT_EQ(CreateMemoryStream(initial, s.ReleaseAndGetAddressOf()), S_OK);
    return s;
}

// Returns the position that Seek reports. It is preset to 0xDEAD, so a refused seek that leaves
// its output alone gives that value back. An offset of 0 from STREAM_SEEK_CUR asks for the
// position without moving.
ULONGLONG SeekTo(IStream* s, LONGLONG offset, DWORD origin, HRESULT expected = S_OK)
{
    LARGE_INTEGER move;
    move.QuadPart = offset;
    ULARGE_INTEGER position;
    position.QuadPart = 0xDEAD;
    EXPECT_EQ(s->Seek(move, origin, &position), expected);
    return position.QuadPart;
}

// Makes a single Read from the current position and cuts the buffer to the count reported. Getting
// fewer bytes than asked for, even none, still counts as S_OK.
QByteArray ReadAll(IStream* s, ULONG most = 1024)
{
    QByteArray buffer(int(most), '\0');
    ULONG read = 0;
    EXPECT_EQ(s->Read(buffer.data(), most, &read), S_OK);
    buffer.resize(int(read));
    return buffer;
}

TEST(MemoryStream, ReadWriteAndSeek)
{
    ComPtr<IStream> s = NewStream("hello");
    EXPECT_EQ(ReadAll(s.Get(), 3), QByteArray("hel"));
    EXPECT_EQ(ReadAll(s.Get()), QByteArray("lo"));
    EXPECT_EQ(ReadAll(s.Get()), QByteArray()) << "reading at the end gives nothing";

    // The cases share one stream of 5 bytes and each starts where the last one ended: 1, then 1 +
    // 2 = 3, 3 - 1 = 2, 5 - 2 = 3 and 5 + 10 = 15. Reordering them changes the expected positions.
    struct Case {
        const char* name;
        LONGLONG offset;
        DWORD origin;
        ULONGLONG position;
    } cases[] = {
        {"from start", 1, STREAM_SEEK_SET, 1},
        {"from current", 2, STREAM_SEEK_CUR, 3},
        {"back from current", -1, STREAM_SEEK_CUR, 2},
        {"from end", -2, STREAM_SEEK_END, 3},
        {"past end", 10, STREAM_SEEK_END, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SeekTo(s.Get(), c.offset, c.origin), c.position);
    }
    SeekTo(s.Get(), 1, STREAM_SEEK_SET);
    ULONG written = 0;
    // Writes at position 1, replacing two bytes in place without changing the size, and leaves the
    // position at 3.
    EXPECT_EQ(s->Write("EL", 2, &written), S_OK);
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(MemoryStreamBytes(s.Get()), QByteArray("hELlo"));
    EXPECT_EQ(SeekTo(s.Get(), 0, STREAM_SEEK_CUR), 3u);
}

TEST(MemoryStream, RefusesBadOriginsAndNegativePositions)
{
    ComPtr<IStream> s = NewStream("abc");
    SeekTo(s.Get(), 2, STREAM_SEEK_SET);
    for (DWORD origin : {DWORD(3), DWORD(0xFFFFFFFF)}) {
        SCOPED_TRACE(origin);
        EXPECT_EQ(SeekTo(s.Get(), 0, origin, STG_E_INVALIDFUNCTION), 0xDEADu);
    }
    // From position 2 in a 3-byte stream, the three moves would land on 0 - 1, 2 - 3 and 3 - 4,
    // which is -1 each time.
    SeekTo(s.Get(), -1, STREAM_SEEK_SET, STG_E_INVALIDFUNCTION);
    SeekTo(s.Get(), -3, STREAM_SEEK_CUR, STG_E_INVALIDFUNCTION);
    SeekTo(s.Get(), -4, STREAM_SEEK_END, STG_E_INVALIDFUNCTION);
    EXPECT_EQ(SeekTo(s.Get(), 0, STREAM_SEEK_CUR), 2u) << "a refused seek leaves the position";
}

TEST(MemoryStream, WritingPastTheEndZeroFillsTheGap)
{
    ComPtr<IStream> s = NewStream("ab");
    // The end is at 2, so the position becomes 7. The write then leaves 2 old bytes, 5 zeros and
    // the Z, 8 bytes in all.
    SeekTo(s.Get(), 5, STREAM_SEEK_END);
    ASSERT_EQ(s->Write("Z", 1, nullptr), S_OK);
    // The length is spelled out because the literal holds zero bytes, at which the one-argument
    // constructor would stop.
    EXPECT_EQ(MemoryStreamBytes(s.Get()), QByteArray("ab\0\0\0\0\0Z", 8));
    // Seeking past the end alone does not grow the stream.
    SeekTo(s.Get(), 100, STREAM_SEEK_SET);
    STATSTG stat;
    ASSERT_EQ(s->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.type, STGTY_STREAM);
    EXPECT_EQ(stat.cbSize.QuadPart, 8u);
    // The position is still 100, far past the 8 bytes, and reading there gives nothing rather than
    // an error.
    EXPECT_EQ(ReadAll(s.Get()), QByteArray());
}

TEST(MemoryStream, SetSizeGrowsWithZerosAndShrinks)
{
    ComPtr<IStream> s = NewStream("abcdef");
    ULARGE_INTEGER size;
    size.QuadPart = 3;
    ASSERT_EQ(s->SetSize(size), S_OK);
    EXPECT_EQ(MemoryStreamBytes(s.Get()), QByteArray("abc"));
    // Growing again must show zeros, not the "de" that was cut off by the shrink.
    size.QuadPart = 5;
    ASSERT_EQ(s->SetSize(size), S_OK);
    EXPECT_EQ(MemoryStreamBytes(s.Get()), QByteArray("abc\0\0", 5));
    size.QuadPart = 1ull << 40;
    EXPECT_EQ(s->SetSize(size), STG_E_MEDIUMFULL);
}

TEST(MemoryStream, CloneSharesBytesButNotPosition)
{
    ComPtr<IStream> s = NewStream("0123456789");
    SeekTo(s.Get(), 4, STREAM_SEEK_SET);
    ComPtr<IStream> clone;
    ASSERT_EQ(s->Clone(clone.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(SeekTo(clone.Get(), 0, STREAM_SEEK_CUR), 4u) << "a clone starts where its source is";
    // Moves only the clone; the source has to stay at 4, as checked after the write.
    SeekTo(clone.Get(), 0, STREAM_SEEK_SET);
    ASSERT_EQ(clone->Write("AB", 2, nullptr), S_OK);
    EXPECT_EQ(SeekTo(s.Get(), 0, STREAM_SEEK_CUR), 4u);
    EXPECT_EQ(MemoryStreamBytes(s.Get()), QByteArray("AB23456789"));
    EXPECT_EQ(ReadAll(s.Get(), 2), QByteArray("45"));
    clone = nullptr;
    EXPECT_EQ(MemoryStreamBytes(s.Get()), QByteArray("AB23456789")) << "bytes live on with any stream";
}

TEST(MemoryStream, CopyToAnotherStream)
{
    ComPtr<IStream> s = NewStream("abcdefgh");
    ComPtr<IStream> target = NewStream();
    SeekTo(s.Get(), 2, STREAM_SEEK_SET);
    ULARGE_INTEGER size, read, written;
    size.QuadPart = 4;
    // Copies from the source's current position, bytes 2 to 5, and moves both streams on by four.
    ASSERT_EQ(s->CopyTo(target.Get(), size, &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 4u);
    EXPECT_EQ(written.QuadPart, 4u);
    EXPECT_EQ(MemoryStreamBytes(target.Get()), QByteArray("cdef"));
    // The largest size means everything that is left. Only "gh" remains, so the count is 2, and it
    // is appended because the target stands at its own end.
    size.QuadPart = ~0ull;
    ASSERT_EQ(s->CopyTo(target.Get(), size, &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 2u);
    EXPECT_EQ(MemoryStreamBytes(target.Get()), QByteArray("cdefgh"));
    EXPECT_EQ(s->CopyTo(nullptr, size, nullptr, nullptr), STG_E_INVALIDPOINTER);
}

TEST(MemoryStream, InterfacesAndNoOps)
{
    ComPtr<IStream> s = NewStream();
    EXPECT_TRUE(s.As<ISequentialStream>());
    EXPECT_TRUE(s.As<IUnknown>());
    EXPECT_FALSE(s.As<ILockBytes>());
    EXPECT_EQ(s->Commit(STGC_DEFAULT), S_OK);
    EXPECT_EQ(s->Revert(), S_OK);
    ULARGE_INTEGER zero{};
    // Region locking is not supported and says so, while Commit and Revert succeed without effect.
    EXPECT_EQ(s->LockRegion(zero, zero, LOCK_WRITE), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(MemoryStreamBytes(nullptr), QByteArray());
}

} // namespace
