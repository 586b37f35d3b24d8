// MD5 against the test suite of RFC 1321, fed whole and in pieces.
#include "core/md5.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

// Compares digests as lower-case hex text, so a failure prints readable values. The one-call
// MD5Digest and the stepwise CMD5, fed by Update and closed by Final, must agree on the same
// inputs.
QByteArray Hex(const BYTE digest[16]) { return QByteArray(reinterpret_cast<const char*>(digest), 16).toHex(); }

TEST(MD5, Rfc1321TestSuite)
{
    struct Case {
        const char* input;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        BYTE digest[16];
        MD5Digest(digest, c.input, strlen(c.input));
        EXPECT_EQ(Hex(digest), QByteArray(c.digest));
        // The same bytes in uneven pieces, across block boundaries.
        CMD5 md5;
        size_t n = strlen(c.input);
        // The pieces grow as 1, 3, 7, 15, 31, 63, and the last is cut to what remains. The 80-byte
        // input is fed as 1, 3, 7, 15, 31 and 23 bytes, the last piece crossing the 64-byte block
        // boundary. The empty input skips the loop, so Final runs with no Update before it.
        for (size_t at = 0, step = 1; at < n; at += step, step = step * 2 + 1)
            md5.Update(c.input + at, std::min(step, n - at));
        md5.Final(digest);
        EXPECT_EQ(Hex(digest), QByteArray(c.digest));
    }
}

TEST(MD5, InitStartsOver)
{
    CMD5 md5;
    md5.Update("garbage", 7);
    // Must drop the seven bytes already taken in, or the digest would be that of "garbageabc".
    md5.Init();
    md5.Update("abc", 3);
    BYTE digest[16];
    md5.Final(digest);
    EXPECT_EQ(Hex(digest), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
    // A million 'a' (the RFC's longer example) crosses many blocks.
    QByteArray million(1000000, 'a');
    // The input is exactly 15,625 blocks of 64 bytes, so the padding takes a block of its own.
    MD5Digest(digest, million.constData(), size_t(million.size()));
    EXPECT_EQ(Hex(digest), QByteArray("7707d6ae4e027c70eea2a935c2296f21"));
}

} // namespace
