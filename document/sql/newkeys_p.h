// Random keys that a unique index holds across the server: a key another row has already is drawn
// again, for that index only, within the open transaction.
#pragma once

#include "core/randomkey.h"
#include "sql/duplicatekey.h"

#include <QString>

#include <cstddef>
#include <exception>

// Draws of a key before the refusal is the caller's error (two in a row are about one in a million
// at a million stored keys).
constexpr int kNewKeyAttempts = 16;

// Runs write, which stores key (drawn by MakeRandomKey, or given when made is false) in the unique
// index named index; while the server refuses it there as a duplicate, key is drawn again and write
// runs again. The server undid the refused statement alone, so the transaction goes on. Any other
// refusal, and one of a key the caller gave, is thrown as it is.
template <class Write> void WriteWithNewKey(const char* index, QString& key, bool made, Write&& write)
{
    for (int attempt = 1;; ++attempt) {
        try {
            write();
            return;
        } catch (const std::exception& error) {
            QString value;
            if (!made || attempt >= kNewKeyAttempts || !sql::IsDuplicateIn(error, index, &value)
                || value.compare(key, Qt::CaseInsensitive) != 0)
                throw;
            key = MakeRandomKey();
        }
    }
}

// The same for a statement of count rows: keyAt(i) is the key of row i when it was drawn here, else
// nullptr. The rows whose drawn key the server met are given new keys, and write runs again.
template <class KeyAt, class Write> void WriteRowsWithNewKeys(const char* index, std::size_t count, KeyAt&& keyAt,
                                                             Write&& write)
{
    for (int attempt = 1;; ++attempt) {
        try {
            write();
            return;
        } catch (const std::exception& error) {
            QString value;
            if (attempt >= kNewKeyAttempts || !sql::IsDuplicateIn(error, index, &value))
                throw;
            bool drawn = false;
            for (std::size_t i = 0; i < count; ++i) {
                QString* key = keyAt(i);
                if (key && key->compare(value, Qt::CaseInsensitive) == 0) {
                    *key = MakeRandomKey();
                    drawn = true;
                }
            }
            if (!drawn)
                throw;
        }
    }
}

// The same for a statement whose key the server draws (RandomUserKey()): run again as it is, the
// server drawing again, while it refuses its own draw in index.
template <class Write> void WriteWithServerKey(const char* index, Write&& write)
{
    for (int attempt = 1;; ++attempt) {
        try {
            write();
            return;
        } catch (const std::exception& error) {
            if (attempt >= kNewKeyAttempts || !sql::IsDuplicateIn(error, index))
                throw;
        }
    }
}
