// What a duplicate-key refusal names: the unique index and the value that met another row's.
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace sql {

struct DuplicateKey {
    // The index as the schema names it (a "table." prefix of newer servers left off).
    QByteArray index;
    QString value;
};

// Whether error is the server's duplicate-key refusal (MariaDB 1062, "Duplicate entry 'v' for key
// 'Index'"), and then what it names. SQLite's refusal names columns, not an index: false.
bool DuplicateKeyOf(const std::exception& error, DuplicateKey* duplicate);
// Whether error is a duplicate-key refusal in the unique index named index.
bool IsDuplicateIn(const std::exception& error, const char* index, QString* value = nullptr);

} // namespace sql
