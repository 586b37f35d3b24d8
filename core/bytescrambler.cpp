// The scrambled block: version 3, flags, then a XOR-chained body of random byte, check and payload.
#include "core/bytescrambler.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtDebug>

namespace {

constexpr char kVersion = 3;
constexpr std::uint8_t kFlagCompressed = 0x01;
constexpr std::uint8_t kFlagChecksum = 0x02;
constexpr std::uint8_t kFlagHash = 0x04;
constexpr int kHashSize = 20;
// zlib cannot expand data by more than about 1032:1; a length header beyond that is damage,
// and trusting it would let a damaged block ask for gigabytes.
constexpr qint64 kMaxInflateRatio = 1032;

quint16 Checksum(const QByteArray& data)
{
    return qChecksum(data.constData(), uint(data.size()));
}

QByteArray Sha1(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha1);
}

} // namespace

ByteScrambler::ByteScrambler(std::uint64_t key) : m_key(key)
{
    for (int j = 0; j < 8; ++j)
        m_keyBytes.push_back(std::uint8_t((m_key >> (8 * j)) & 0xFF));
}

QByteArray ByteScrambler::encrypt(const QByteArray& plain)
{
    if (m_keyBytes.empty()) {
        qWarning("No key set.");
        m_lastError = ErrorNoKeySet;
        return QByteArray();
    }
    std::uint8_t flags = 0;
    QByteArray payload = plain;
    if (m_compression == CompressAlways) {
        payload = qCompress(plain, 9);
        flags |= kFlagCompressed;
    } else if (m_compression == CompressAuto) {
        QByteArray packed = qCompress(plain, 9);
        if (packed.size() < plain.size()) {
            payload = packed;
            flags |= kFlagCompressed;
        }
    }
    QByteArray check;
    if (m_protection == ProtectionChecksum) {
        flags |= kFlagChecksum;
        const quint16 sum = Checksum(payload);
        check.append(char(sum >> 8));
        check.append(char(sum & 0xFF));
    } else if (m_protection == ProtectionHash) {
        flags |= kFlagHash;
        check = Sha1(payload);
    }
    QByteArray body;
    body.reserve(1 + check.size() + payload.size());
    body.append(char(QRandomGenerator::global()->generate() & 0xFF));
    body.append(check);
    body.append(payload);

    std::uint8_t previous = 0;
    for (int i = 0; i < body.size(); ++i) {
        const std::uint8_t b = std::uint8_t(body[i]) ^ m_keyBytes[std::size_t(i) % 8] ^ previous;
        body[i] = char(b);
        previous = b;
    }
    QByteArray out;
    out.reserve(2 + body.size());
    out.append(kVersion);
    out.append(char(flags));
    out.append(body);
    m_lastError = ErrorNone;
    return out;
}

QByteArray ByteScrambler::decrypt(const QByteArray& block)
{
    if (m_keyBytes.empty()) {
        qWarning("No key set.");
        m_lastError = ErrorNoKeySet;
        return QByteArray();
    }
    // A block needs the version, the flags and the random byte; anything shorter is no block,
    // answered empty without a word and with the last error as it was.
    if (block.size() < 3)
        return QByteArray();
    if (block.at(0) != kVersion) {
        m_lastError = ErrorUnknownVersion;
        qWarning("Invalid version or not a cyphertext.");
        return QByteArray();
    }
    const std::uint8_t flags = std::uint8_t(block.at(1));
    QByteArray body = block.mid(2);
    std::uint8_t previous = 0;
    for (int i = 0; i < body.size(); ++i) {
        const std::uint8_t scrambled = std::uint8_t(body[i]);
        body[i] = char(scrambled ^ m_keyBytes[std::size_t(i) % 8] ^ previous);
        previous = scrambled;
    }
    body.remove(0, 1);

    bool intact = true;
    if (flags & kFlagChecksum) {
        if (body.size() < 2) {
            intact = false;
        } else {
            const quint16 stored = quint16((std::uint8_t(body[0]) << 8) | std::uint8_t(body[1]));
            body.remove(0, 2);
            intact = stored == Checksum(body);
        }
    } else if (flags & kFlagHash) {
        if (body.size() < kHashSize) {
            intact = false;
        } else {
            const QByteArray stored = body.left(kHashSize);
            body.remove(0, kHashSize);
            intact = stored == Sha1(body);
        }
    }
    if (intact && (flags & kFlagCompressed)) {
        if (body.size() < 4) {
            intact = false;
        } else {
            const qint64 expected = (qint64(std::uint8_t(body[0])) << 24) | (std::uint8_t(body[1]) << 16)
                | (std::uint8_t(body[2]) << 8) | std::uint8_t(body[3]);
            if (expected > (body.size() - 4) * kMaxInflateRatio + 64) {
                intact = false;
            } else {
                QByteArray plain = qUncompress(body);
                // qUncompress answers an empty array for a damaged stream.
                intact = !plain.isEmpty() || expected == 0;
                body = plain;
            }
        }
    }
    if (!intact) {
        m_lastError = ErrorIntegrityFailed;
        return QByteArray();
    }
    m_lastError = ErrorNone;
    return body;
}
