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

// Runs write; while the server refuses it as a duplicate in the unique index named index, and
// redraw(value) gives new keys for the refused value (and says so), write runs again. The server
// undid the refused statement alone, so the transaction goes on. Any other refusal is thrown as it is.
template <class Write, class Redraw> void WriteRedrawingDuplicates(const char* index, Write&& write, Redraw&& redraw)
{
    for (int attempt = 1;; ++attempt) {
        try {
            write();
            return;
        } catch (const std::exception& error) {
            QString value;
            if (attempt >= kNewKeyAttempts || !sql::IsDuplicateIn(error, index, &value) || !redraw(value))
                throw;
        }
    }
}

// Runs write, which stores key (drawn by MakeRandomKey, or given when made is false) in index; a
// refused drawn key is drawn again. A refusal of a key the caller gave is thrown as it is.
template <class Write> void WriteWithNewKey(const char* index, QString& key, bool made, Write&& write)
{
    WriteRedrawingDuplicates(index, write, [&](const QString& value) {
        if (!made || value.compare(key, Qt::CaseInsensitive) != 0)
            return false;
        key = MakeRandomKey();
        return true;
    });
}

// The same for a statement of count rows: keyAt(i) is the key of row i when it was drawn here, else
// nullptr. The rows whose drawn key the server met are given new keys, and write runs again.
template <class KeyAt, class Write> void WriteRowsWithNewKeys(const char* index, std::size_t count, KeyAt&& keyAt,
                                                             Write&& write)
{
    WriteRedrawingDuplicates(index, write, [&](const QString& value) {
        bool drawn = false;
        for (std::size_t i = 0; i < count; ++i) {
            auto* key = keyAt(i);
            if (key && key->compare(value, Qt::CaseInsensitive) == 0) {
                *key = MakeRandomKey();
                drawn = true;
            }
        }
        return drawn;
    });
}

// The same for a statement whose key the server draws (RandomUserKey()): run again as it is, the
// server drawing again, while it refuses its own draw in index.
template <class Write> void WriteWithServerKey(const char* index, Write&& write)
{
    WriteRedrawingDuplicates(index, write, [](const QString&) { return true; });
}
