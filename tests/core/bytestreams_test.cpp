// COM adapters over byte arrays: the stream, the fingerprinting stream and the lock bytes.
#include "core/bytestreams.h"
#include "platform/storage/storage.h"

#include <gtest/gtest.h>

namespace {

LARGE_INTEGER Offset(LONGLONG v)
{
    LARGE_INTEGER li;
    li.QuadPart = v;
    return li;
}

TEST(BytesStream, EdgesOfAnEmptyArray)
{
    QByteArray array;
    auto s = ComPtr<CBytes_IStream>::Attach(new CBytes_IStream(&array));
    char buffer[10];
    // The count starts at 99, so the zero checked below can only come from Read. Reading at the
    // end of the data is a success with no bytes, not an error.
    ULONG n = 99;
    EXPECT_EQ(s->Read(buffer, 10, &n), S_OK);
    EXPECT_EQ(n, 0u);
    ULARGE_INTEGER pos;
    // A position may equal the size but not pass it. With no bytes, 1 from the start is refused
    // while 0 from the end is accepted.
    EXPECT_EQ(s->Seek(Offset(1), STREAM_SEEK_SET, &pos), STG_E_INVALIDPOINTER);
    // Seeded with 77 so that the zero below has to be written by Seek.
    pos.QuadPart = 77;
    EXPECT_EQ(s->Seek(Offset(0), STREAM_SEEK_END, &pos), S_OK);
    EXPECT_EQ(pos.QuadPart, 0u);
    // Origin 3 is one past STREAM_SEEK_END. A bad origin has an error code of its own, apart from
    // that of a bad position.
    EXPECT_EQ(s->Seek(Offset(0), 3, &pos), STG_E_INVALIDFUNCTION);
}

TEST(BytesStream, WritesGrowTheCallersArray)
{
    QByteArray array;
    // This copy is checked at the end of the writes: the stream may change the caller's array but
    // not a value copied from it.
    QByteArray shared = array;
    auto s = ComPtr<CBytes_IStream>::Attach(new CBytes_IStream(&array));
    ULONG n = 0;
    ASSERT_EQ(s->Write("abcde", 5, &n), S_OK);
    EXPECT_EQ(n, 5u);
    ASSERT_EQ(s->Seek(Offset(2), STREAM_SEEK_SET, nullptr), S_OK);
    // Starting at position 2, five bytes replace "cde" and add two more, so the array goes from 5
    // to 7 bytes.
    ASSERT_EQ(s->Write("XYZWV", 5, &n), S_OK);
    EXPECT_EQ(array, QByteArray("abXYZWV"));
    EXPECT_TRUE(shared.isEmpty());
    // Negative moves from the end and the current position.
    ULARGE_INTEGER pos;
    // With 7 bytes, 3 back from the end is 4, and 1 back from there is 3. The two bytes at 3 and 4
    // are "YZ", and reading them moves the stream to 5.
    ASSERT_EQ(s->Seek(Offset(-3), STREAM_SEEK_END, &pos), S_OK);
    EXPECT_EQ(pos.QuadPart, 4u);
    ASSERT_EQ(s->Seek(Offset(-1), STREAM_SEEK_CUR, &pos), S_OK);
    EXPECT_EQ(pos.QuadPart, 3u);
    char two[2];
    ASSERT_EQ(s->Read(two, 2, &n), S_OK);
    EXPECT_EQ(QByteArray(two, 2), QByteArray("YZ"));
    // 7 - 8 is below zero, so the move is refused. pos still holds the 3 of the earlier Seek
    // although the stream stands at 5, which shows that a failed Seek leaves the output alone.
    EXPECT_EQ(s->Seek(Offset(-8), STREAM_SEEK_END, &pos), STG_E_INVALIDPOINTER);
    EXPECT_EQ(pos.QuadPart, 3u);
}

// Cutting the stream after a shorter rewrite must not leave the old tail behind.
TEST(BytesStream, SetSizeCutsAndGrows)
{
    QByteArray array("0123456789");
    auto s = ComPtr<CBytes_IStream>::Attach(new CBytes_IStream(&array));
    ULONG n;
    // Writing two bytes over ten leaves ten, "ab23456789". Only SetSize shortens the array.
    ASSERT_EQ(s->Write("ab", 2, &n), S_OK);
    ULARGE_INTEGER size;
    size.QuadPart = 2;
    ASSERT_EQ(s->SetSize(size), S_OK);
    EXPECT_EQ(array, QByteArray("ab"));
    size.QuadPart = 4;
    ASSERT_EQ(s->SetSize(size), S_OK);
    // Growing fills with zero bytes. The length 4 is passed because a plain string literal would
    // end at the first zero.
    EXPECT_EQ(array, QByteArray("ab\0\0", 4));
}

TEST(BytesStream, InterfacesAndWhatIsNotThere)
{
    auto s = ComPtr<CBytes_IStream>::Attach(new CBytes_IStream());
    ComPtr<IStream> stream;
    EXPECT_EQ(s->QueryInterface(IID_IStream, reinterpret_cast<void**>(stream.ReleaseAndGetAddressOf())), S_OK);
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(s->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf())), S_OK);
    ComPtr<ISequentialStream> sequential;
    // IStream derives from ISequentialStream, yet the base interface is refused, so a caller has
    // to ask for IStream itself.
    EXPECT_EQ(s->QueryInterface(IID_ISequentialStream, reinterpret_cast<void**>(sequential.ReleaseAndGetAddressOf())), E_NOINTERFACE);
    STATSTG st;
    // Unlike the lock bytes tested below, this stream can't report its size through Stat.
    EXPECT_EQ(s->Stat(&st, STATFLAG_NONAME), E_NOTIMPL);
    ComPtr<IStream> clone;
    EXPECT_EQ(s->Clone(clone.ReleaseAndGetAddressOf()), E_NOTIMPL);
    EXPECT_EQ(s->Commit(STGC_DEFAULT), E_NOTIMPL);
    EXPECT_EQ(s->CopyTo(nullptr, ULARGE_INTEGER{}, nullptr, nullptr), E_NOTIMPL);
}

TEST(MD5Stream, DigestOfWhatWasWritten)
{
    auto s = ComPtr<CMD5_IStream>::Attach(new CMD5_IStream());
    // The digest may be asked for before any write and is then the MD5 of an empty message.
    EXPECT_EQ(s->GetDigest().toHex().toUpper(), QByteArray("D41D8CD98F00B204E9800998ECF8427E"));
    ULONG n;
    // The text "abc" arrives in two pieces. The result matches the MD5 of the whole, so neither
    // the split nor the earlier GetDigest disturbs the running hash.
    ASSERT_EQ(s->Write("ab", 2, &n), S_OK);
    ASSERT_EQ(s->Write("c", 1, &n), S_OK);
    EXPECT_EQ(s->GetDigest().toHex(), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
}

TEST(BytesLockBytes, StatReadAtAndSize)
{
    QByteArray array(4096, 'q');
    auto lb = ComPtr<CBytes_ILockBytes>::Attach(new CBytes_ILockBytes(&array));
    STATSTG st;
    ASSERT_EQ(lb->Stat(&st, STATFLAG_DEFAULT), S_OK);
    // Type 3 is STGTY_LOCKBYTES.
    EXPECT_EQ(st.type, 3u);
    EXPECT_EQ(st.cbSize.QuadPart, 4096u);
    EXPECT_TRUE(st.pwcsName.isEmpty());
    char buffer[8];
    ULONG n = 5;
    ULARGE_INTEGER at;
    // Offset 4096 is exactly the end of the array, where ReadAt succeeds with a count of zero,
    // replacing the 5 put there before.
    at.QuadPart = 4096;
    EXPECT_EQ(lb->ReadAt(at, buffer, 8, &n), S_OK);
    EXPECT_EQ(n, 0u);
    // Writing past the end is allowed and extends the array: 5000 + 3 gives 5003 bytes, with a gap
    // from 4096 to 4999.
    at.QuadPart = 5000;
    ASSERT_EQ(lb->WriteAt(at, "end", 3, &n), S_OK);
    EXPECT_EQ(array.size(), 5003);
    ULARGE_INTEGER size;
    size.QuadPart = 10;
    ASSERT_EQ(lb->SetSize(size), S_OK);
    EXPECT_EQ(array.size(), 10);
    EXPECT_EQ(lb->Flush(), S_OK);
    // The region starts at 5000, far behind the ten bytes left, and the call still succeeds.
    EXPECT_EQ(lb->LockRegion(at, size, LOCK_WRITE), S_OK);
}

// A compound file made and read again in memory, as design templates are.
TEST(BytesLockBytes, HoldsACompoundFile)
{
    QByteArray array;
    auto lb = ComPtr<CBytes_ILockBytes>::Attach(new CBytes_ILockBytes(&array));
    const DWORD create = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
    {
        // The inner scope lets go of the storage before the bytes are examined and copied.
        ComPtr<IStorage> root;
        ASSERT_EQ(StgCreateDocfileOnILockBytes(lb.Get(), create | STGM_TRANSACTED, 0, root.ReleaseAndGetAddressOf()), S_OK);
        ComPtr<IStream> s;
        ASSERT_EQ(root->CreateStream("Design", create, 0, 0, s.ReleaseAndGetAddressOf()), S_OK);
        ULONG n;
        ASSERT_EQ(s->Write("layout", 6, &n), S_OK);
        s = nullptr;
        // The root is transacted, so the new stream becomes part of the file only with this
        // Commit.
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    // A compound file begins with these four signature bytes.
    EXPECT_EQ(array.left(4).toHex(), QByteArray("d0cf11e0"));
    // The file is opened from a copy with its own lock bytes, so everything read back comes from
    // the bytes alone.
    QByteArray copy = array;
    auto again = ComPtr<CBytes_ILockBytes>::Attach(new CBytes_ILockBytes(&copy));
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorageOnILockBytes(again.Get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IStream> s;
    // Created as "Design" and opened as "design": compound files compare element names without
    // regard to case.
    ASSERT_EQ(root->OpenStream("design", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, s.ReleaseAndGetAddressOf()), S_OK);
    char buffer[16];
    ULONG n = 0;
    ASSERT_EQ(s->Read(buffer, 16, &n), S_OK);
    // Sixteen bytes were asked for and six exist. n limits the comparison to the part of the
    // buffer that was filled.
    EXPECT_EQ(QByteArray(buffer, int(n)), QByteArray("layout"));
}

} // namespace
