// Stored face templates: digest, key and the small cipher of the core.
#include "model/facetemplate.h"

#include "core/bytescrambler.h"
#include "core/md5.h"

namespace {

constexpr int kTemplateDigestSize = 16;

// FNV-1a over the digest: a 32-bit hash that no library update changes, since templates stored
// under one hash decode only under the same.
std::uint32_t DigestHash(const QByteArray& digest)
{
    std::uint32_t h = 2166136261u;
    for (char c : digest) {
        h ^= std::uint8_t(c);
        h *= 16777619u;
    }
    return h;
}

} // namespace

std::uint64_t FaceTemplateKey(const QByteArray& digest, std::int32_t typeNumber)
{
    const std::uint32_t h = DigestHash(digest) ^ std::uint32_t(typeNumber);
    std::uint64_t v = h;
    for (char c : digest) {
        const std::uint32_t widened = std::uint32_t(std::int32_t(static_cast<signed char>(c)));
        v <<= 8;
        v = (v & 0xFFFFFFFF00000000ull) | std::uint32_t(std::uint32_t(v) ^ widened);
    }
    return v;
}

std::pair<std::int32_t, QByteArray> EncodeFaceTemplate(std::int32_t type, const QByteArray& bytes)
{
    BYTE digest[kTemplateDigestSize];
    MD5Digest(digest, bytes.constData(), size_t(bytes.size()));
    const QByteArray digestBytes(reinterpret_cast<const char*>(digest), kTemplateDigestSize);
    ByteScrambler cipher(FaceTemplateKey(digestBytes, type));
    return {type, digestBytes + cipher.encrypt(bytes)};
}

std::pair<std::int32_t, QByteArray> DecodeFaceTemplate(std::int32_t type, const QByteArray& stored)
{
    if (stored.size() < kTemplateDigestSize)
        return {0, QByteArray()};
    ByteScrambler cipher(FaceTemplateKey(stored.left(kTemplateDigestSize), type));
    return {type, cipher.decrypt(stored.mid(kTemplateDigestSize))};
}
