// Salted one-way hashes of passwords the program keeps but never needs back in clear (the
// customers' account passwords): PBKDF2-HMAC-SHA256, written as
// "$pbkdf2-sha256$<iterations>$<salt>$<digest>" with salt and digest in Base64 without padding.
#pragma once

#include <QString>

#include <cstdint>

// A fresh salted hash of the password; empty when no random salt could be had.
QString HashPassword(const QString& password);
// How many hashes HashPassword has made in this process: each costs a tenth of a second, so the
// paths that must not pay it (opening a job, listing customers) are checked by this count.
std::uint64_t PasswordHashesMade();
// Whether the text is a hash of the form above (a clear password is taken for one only when it
// has that exact form).
bool IsPasswordHash(const QString& text);
// Whether the password is the one the hash was made from; false for a text that is no hash.
bool VerifyPassword(const QString& password, const QString& hash);
// The form a password is kept in: empty stays empty, a hash stays as it is, anything else (a clear
// password, also one of an older file or row) is hashed. Never the clear text: empty when hashing
// fails.
QString StoredPasswordForm(const QString& password);
