// Secrets at rest: values protected for the current user with AES-256-GCM under a per-user key.
#pragma once

#include <QByteArray>
#include <QString>

// The key file: $XDG_CONFIG_HOME/Quorbis/secret.key (else ~/.config/Quorbis/secret.key), 32 random
// bytes, mode 0600, made on first use.
QString SecretKeyFilePath();

// The protected form of a secret: a header, a random nonce, the cipher text and its tag. Empty
// when no key could be read or made. The secret is never logged.
QByteArray ProtectSecret(const QByteArray& secret);
// The secret of a protected value; false for anything that does not carry our header, does not
// authenticate under this user's key, or when the key is missing.
bool UnprotectSecret(const QByteArray& protectedValue, QByteArray* secret);
// Whether the bytes carry the header of a protected value (they may still fail to authenticate).
bool IsProtectedSecret(const QByteArray& bytes);
