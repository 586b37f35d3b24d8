// PBKDF2-HMAC-SHA256 through libcrypto, with a random salt per password.
#include "platform/system/passwordhash.h"

#include "platform/system/random.h"

#include <QByteArray>
#include <QStringList>

#include <atomic>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace {

const QString kPrefix = QStringLiteral("$pbkdf2-sha256$");
// Made once per clear password only (a hash is kept as it is), so the cost is paid rarely.
constexpr int kIterations = 200000;
constexpr int kMaxIterations = 10000000;
constexpr int kSaltSize = 16;
constexpr int kDigestSize = 32;
constexpr auto kBase64 = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;

std::atomic<std::uint64_t> g_hashesMade{0};

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray digest;
};

// Only the form HashPassword writes: the standard alphabet, no padding, unused bits zero, so that
// each byte string has one text and a text that merely looks like one is no hash.
bool Decode(const QString& text, QByteArray* bytes)
{
    if (text.isEmpty())
        return false;
    const QByteArray latin = text.toLatin1();
    const auto result = QByteArray::fromBase64Encoding(latin, kBase64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.toBase64(kBase64) != latin)
        return false;
    *bytes = result.decoded;
    return true;
}

// A decimal count as HashPassword writes it: digits only, no sign, blank or leading zero.
bool ParseIterations(const QString& text, int* iterations)
{
    if (text.isEmpty() || text.size() > 8 || text.front() == QLatin1Char('0'))
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    *iterations = text.toInt();
    return *iterations >= 1 && *iterations <= kMaxIterations;
}

bool Parse(const QString& text, Parsed* parsed)
{
    if (!text.startsWith(kPrefix))
        return false;
    const QStringList parts = text.mid(kPrefix.size()).split(QLatin1Char('$'));
    if (parts.size() != 3 || !ParseIterations(parts[0], &parsed->iterations))
        return false;
    return Decode(parts[1], &parsed->salt) && parsed->salt.size() >= kSaltSize && Decode(parts[2], &parsed->digest)
        && parsed->digest.size() == kDigestSize;
}

QByteArray Derive(const QString& password, const QByteArray& salt, int iterations)
{
    QByteArray secret = password.toUtf8();
    QByteArray digest(kDigestSize, '\0');
    const bool ok = PKCS5_PBKDF2_HMAC(secret.constData(), secret.size(), reinterpret_cast<const unsigned char*>(salt.constData()),
                                      salt.size(), iterations, EVP_sha256(), digest.size(),
                                      reinterpret_cast<unsigned char*>(digest.data()))
        == 1;
    secret.fill('\0');
    return ok ? digest : QByteArray();
}

} // namespace

QString HashPassword(const QString& password)
{
    ++g_hashesMade;
    QByteArray salt(kSaltSize, '\0');
    if (!GetRandomBytes(salt.data(), size_t(salt.size())))
        return QString();
    const QByteArray digest = Derive(password, salt, kIterations);
    if (digest.isEmpty())
        return QString();
    return kPrefix + QString::number(kIterations) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64(kBase64))
        + QLatin1Char('$') + QString::fromLatin1(digest.toBase64(kBase64));
}

std::uint64_t PasswordHashesMade()
{
    return g_hashesMade;
}

bool IsPasswordHash(const QString& text)
{
    Parsed parsed;
    return Parse(text, &parsed);
}

bool VerifyPassword(const QString& password, const QString& hash)
{
    Parsed parsed;
    if (!Parse(hash, &parsed))
        return false;
    const QByteArray digest = Derive(password, parsed.salt, parsed.iterations);
    return digest.size() == kDigestSize && CRYPTO_memcmp(digest.constData(), parsed.digest.constData(), kDigestSize) == 0;
}

QString StoredPasswordForm(const QString& password)
{
    if (password.isEmpty() || IsPasswordHash(password))
        return password;
    return HashPassword(password);
}
