// The MD5 message digest (RFC 1321).
#pragma once

#include "platform/com/types.h"

#include <cstddef>

class CMD5 {
public:
    CMD5() { Init(); }
    void Init();
    void Update(const void* data, size_t length);
    // Pads, appends the bit count and writes the 16-byte digest; Init before reuse.
    void Final(BYTE digest[16]);
    // The compression function on one 64-byte block.
    static void Transform(DWORD state[4], const BYTE block[64]);

private:
    BYTE m_buffer[64];
    DWORD m_count[2]; // bits processed, low word first
    DWORD m_state[4];
};

// The digest of one buffer.
void MD5Digest(BYTE digest[16], const void* data, size_t length);
