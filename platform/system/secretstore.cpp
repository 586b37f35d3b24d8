// AES-256-GCM protection of stored secrets through libcrypto's EVP interface, with a per-user key
// file written once with mode 0600.
#include "platform/system/secretstore.h"

#include "platform/system/random.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Encrypts small secrets into self-describing byte strings and turns them back. A protected value
// is the header, a 12-byte nonce, the cipher text and a 16-byte tag, in that order, and
// ProtectSecret and UnprotectSecret must agree on it. Both get the key through LoadKey, which
// makes the key file if there is none and then reads it back from disk.
const QByteArray kMagic("QSP1");
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

// One read may deliver fewer bytes than asked for, so this loops until size is reached. End of
// file before that is a failure, not a short result.
bool ReadAll(int fd, char* buffer, int size)
{
    int done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += int(n);
    }
    return true;
}

bool ReadKey(const QByteArray& path, QByteArray* key)
{
    // O_NOFOLLOW makes the open fail when the key file's own name is a symbolic link.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat st;
    // The checks use the open descriptor, so they concern the very file that is read below: a
    // regular file of exactly 32 bytes owned by the effective user.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == kKeySize && st.st_uid == ::geteuid();
    // If group or others have any permission, the mode is tightened to 0600 first; when that
    // fails, the key is refused.
    if (ok && (st.st_mode & 077))
        ok = ::fchmod(fd, 0600) == 0;
    key->resize(kKeySize);
    ok = ok && ReadAll(fd, key->data(), kKeySize);
    ::close(fd);
    return ok;
}

// Writes a new key beside the final name and links it there, so two processes agree on one key.
bool MakeKey(const QByteArray& path)
{
    QByteArray key(kKeySize, '\0');
    if (!GetRandomBytes(key.data(), size_t(key.size())))
        return false;
    const QByteArray temp = path + ".new" + QByteArray::number(qint64(::getpid()));
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The bytes are flushed before the link is made, so the final name does not appear ahead of
    // its contents. A short write counts as failure.
    bool ok = ::write(fd, key.constData(), size_t(key.size())) == kKeySize && ::fsync(fd) == 0;
    ::close(fd);
    key.fill('\0');
    // EEXIST means another process linked its key first. That is success too: this key is dropped,
    // and LoadKey reads the one under the final name.
    ok = ok && (::link(temp.constData(), path.constData()) == 0 || errno == EEXIST);
    ::unlink(temp.constData());
    return ok;
}

bool LoadKey(QByteArray* key)
{
    const QString file = SecretKeyFilePath();
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    const QByteArray path = QFile::encodeName(file);
    // An existing key that cannot be read is never replaced: that would lose every secret.
    if (!QFileInfo::exists(file) && !MakeKey(path))
        return false;
    return ReadKey(path, key);
}

// Frees the context on every way out. ctx is null when allocation failed, so users test it before
// the first call.
struct CipherContext {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

} // namespace

QString SecretKeyFilePath()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/Quorbis/secret.key");
}

bool IsProtectedSecret(const QByteArray& bytes)
{
    // The smallest value is 4 + 12 + 16 = 32 bytes, the form of an empty secret. UnprotectSecret
    // relies on this for a full nonce and tag and a text size that is not negative.
    return bytes.size() >= kMagic.size() + kNonceSize + kTagSize && bytes.startsWith(kMagic);
}

QByteArray ProtectSecret(const QByteArray& secret)
{
    QByteArray key;
    if (!LoadKey(&key))
        return QByteArray();
    // GCM must not see the same nonce twice under one key, so each call draws a new one, and
    // protecting the same secret again gives different bytes.
    QByteArray nonce(kNonceSize, '\0');
    if (!GetRandomBytes(nonce.data(), size_t(nonce.size())))
        return QByteArray();
    CipherContext c;
    QByteArray cipher(secret.size() + kTagSize, '\0');
    int n = 0, total = 0;
    auto* out = reinterpret_cast<unsigned char*>(cipher.data());
    // The order matters: cipher, nonce length, then key and nonce. The update with a null output
    // adds the header as authenticated data and has to precede the secret.
    bool ok = c.ctx && EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1
        && EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                              reinterpret_cast<const unsigned char*>(nonce.constData())) == 1
        // The header is authenticated too.
        && EVP_EncryptUpdate(c.ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(kMagic.constData()), kMagic.size()) == 1
        && EVP_EncryptUpdate(c.ctx, out, &n, reinterpret_cast<const unsigned char*>(secret.constData()), secret.size()) == 1;
    total = n;
    ok = ok && EVP_EncryptFinal_ex(c.ctx, out + total, &n) == 1;
    total += n;
    // The tag goes right behind the cipher text. A 5-byte secret gives total = 5, the tag at
    // offset 5, and a value of 4 + 12 + 5 + 16 = 37 bytes.
    ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, out + total) == 1;
    key.fill('\0');
    if (!ok) {
        cipher.fill('\0');
        return QByteArray();
    }
    cipher.resize(total + kTagSize);
    return kMagic + nonce + cipher;
}

bool UnprotectSecret(const QByteArray& value, QByteArray* secret)
{
    if (!IsProtectedSecret(value))
        return false;
    QByteArray key;
    if (!LoadKey(&key))
        return false;
    const QByteArray nonce = value.mid(kMagic.size(), kNonceSize);
    const QByteArray body = value.mid(kMagic.size() + kNonceSize);
    // For a 37-byte value the body is 21 bytes, which leaves 5 for the text.
    const int textSize = body.size() - kTagSize;
    QByteArray tag = body.right(kTagSize);
    QByteArray plain(textSize, '\0');
    CipherContext c;
    int n = 0, total = 0;
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    bool ok = c.ctx && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1
        && EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                              reinterpret_cast<const unsigned char*>(nonce.constData())) == 1
        && EVP_DecryptUpdate(c.ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(kMagic.constData()), kMagic.size()) == 1
        && EVP_DecryptUpdate(c.ctx, out, &n, reinterpret_cast<const unsigned char*>(body.constData()), textSize) == 1;
    total = n;
    // The tag must be set before the final call, which is what compares it. Until then the
    // decrypted bytes are unverified, so a failure wipes them and leaves *secret untouched.
    ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1
        && EVP_DecryptFinal_ex(c.ctx, out + total, &n) == 1;
    key.fill('\0');
    if (!ok) {
        plain.fill('\0');
        return false;
    }
    plain.resize(total + n);
    *secret = plain;
    return true;
}
