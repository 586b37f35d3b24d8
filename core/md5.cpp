// The MD5 message digest (RFC 1321).
#include "core/md5.h"

#include <cmath>
#include <cstring>

namespace {

// The sine-derived constants of the four rounds, made once.
struct Constants {
    DWORD t[64];
    Constants()
    {
        for (int i = 0; i < 64; ++i)
            t[i] = DWORD(std::floor(std::fabs(std::sin(static_cast<long double>(i + 1))) * 4294967296.0L));
    }
};
const Constants& Table()
{
    static const Constants c;
    return c;
}

const int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9,  14, 20, 5, 9,
                        14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                        4, 11, 16, 23, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

DWORD Rotate(DWORD x, int s) { return (x << s) | (x >> (32 - s)); }

} // namespace

void CMD5::Init()
{
    m_count[0] = m_count[1] = 0;
    m_state[0] = 0x67452301;
    m_state[1] = 0xEFCDAB89;
    m_state[2] = 0x98BADCFE;
    m_state[3] = 0x10325476;
    std::memset(m_buffer, 0, sizeof m_buffer);
}

void CMD5::Transform(DWORD state[4], const BYTE block[64])
{
    const DWORD* t = Table().t;
    DWORD x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = DWORD(block[4 * i]) | DWORD(block[4 * i + 1]) << 8 | DWORD(block[4 * i + 2]) << 16 |
               DWORD(block[4 * i + 3]) << 24;
    DWORD a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        DWORD f;
        int k;
        if (i < 16) {
            f = (b & c) | (~b & d);
            k = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            k = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            k = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            k = (7 * i) % 16;
        }
        DWORD next = b + Rotate(a + f + x[k] + t[i], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void CMD5::Update(const void* data, size_t length)
{
    const BYTE* in = static_cast<const BYTE*>(data);
    size_t used = (m_count[0] >> 3) & 63;
    QWORD bits = (QWORD(m_count[1]) << 32 | m_count[0]) + QWORD(length) * 8;
    m_count[0] = DWORD(bits);
    m_count[1] = DWORD(bits >> 32);
    size_t i = 0;
    if (used + length >= 64) {
        i = 64 - used;
        std::memcpy(m_buffer + used, in, i);
        Transform(m_state, m_buffer);
        for (; i + 63 < length; i += 64)
            Transform(m_state, in + i);
        used = 0;
    }
    std::memcpy(m_buffer + used, in + i, length - i);
}

void CMD5::Final(BYTE digest[16])
{
    BYTE bits[8];
    for (int i = 0; i < 4; ++i) {
        bits[i] = BYTE(m_count[0] >> (8 * i));
        bits[i + 4] = BYTE(m_count[1] >> (8 * i));
    }
    static const BYTE padding[64] = {0x80};
    size_t used = (m_count[0] >> 3) & 63;
    Update(padding, used < 56 ? 56 - used : 120 - used);
    Update(bits, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = BYTE(m_state[i] >> (8 * j));
}

void MD5Digest(BYTE digest[16], const void* data, size_t length)
{
    CMD5 md5;
    md5.Update(data, length);
    md5.Final(digest);
}
