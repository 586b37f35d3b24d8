// ByteScrambler: a keyed, self-describing scrambled form of a byte block that detects damage.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

// Hides stored bytes from casual reading; it is not encryption.
class ByteScrambler {
public:
    enum Compression { CompressAuto = 0, CompressAlways = 1, CompressNever = 2 };
    enum Protection { ProtectionNone = 0, ProtectionChecksum = 1, ProtectionHash = 2 };
    enum Error { ErrorNone = 0, ErrorNoKeySet = 1, ErrorUnknownVersion = 2, ErrorIntegrityFailed = 3 };

    explicit ByteScrambler(std::uint64_t key);

    void setCompressionMode(int mode) { m_compression = mode; }
    void setProtectionMode(int mode) { m_protection = mode; }
    int compressionMode() const { return m_compression; }
    int protectionMode() const { return m_protection; }

    QByteArray encrypt(const QByteArray& plain);
    QByteArray decrypt(const QByteArray& block);
    int lastError() const { return m_lastError; }

private:
    std::uint64_t m_key;
    std::vector<std::uint8_t> m_keyBytes;
    int m_compression = CompressAuto;
    int m_protection = ProtectionChecksum;
    int m_lastError = ErrorNone;
};
