// The stored form of a face's recognition template: the 16-byte MD5 digest of the plain bytes,
// then the plain bytes enciphered under a key made of the digest and the template type.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <utility>

// The key of a template of that digest and type.
std::uint64_t FaceTemplateKey(const QByteArray& digest, std::int32_t typeNumber);
// (type, stored bytes).
std::pair<std::int32_t, QByteArray> EncodeFaceTemplate(std::int32_t type, const QByteArray& bytes);
// (type, plain bytes); (0, empty) for stored bytes shorter than the digest, and empty bytes for
// a damaged cipher text. The digest is not checked against the plain bytes.
std::pair<std::int32_t, QByteArray> DecodeFaceTemplate(std::int32_t type, const QByteArray& stored);
