// The index and value of a duplicate-key refusal, read from the server's message.
#include "sql/duplicatekey.h"

#include "sql/mysql.h"

#include <mysqld_error.h>

#include <cstring>

namespace sql {

bool DuplicateKeyOf(const std::exception& error, DuplicateKey* duplicate)
{
    const auto* server = dynamic_cast<const MySql::Error*>(&error);
    if (!server || server->Number() != ER_DUP_ENTRY)
        return false;
    // The message is the server's text first, then the statement: the first "for key" is the server's.
    const QByteArray text(server->what());
    static const char kEntry[] = "Duplicate entry '";
    static const char kFor[] = "' for key '";
    const int entry = text.indexOf(kEntry);
    if (entry < 0)
        return false;
    const int valueAt = entry + int(std::strlen(kEntry));
    const int forAt = text.indexOf(kFor, valueAt);
    if (forAt < 0)
        return false;
    const int indexAt = forAt + int(std::strlen(kFor));
    const int end = text.indexOf('\'', indexAt);
    if (end < 0)
        return false;
    QByteArray index = text.mid(indexAt, end - indexAt);
    const int dot = index.lastIndexOf('.');
    if (dot >= 0)
        index = index.mid(dot + 1);
    if (duplicate) {
        duplicate->index = index;
        duplicate->value = QString::fromUtf8(text.mid(valueAt, forAt - valueAt));
    }
    return true;
}

bool IsDuplicateIn(const std::exception& error, const char* index, QString* value)
{
    DuplicateKey duplicate;
    if (!DuplicateKeyOf(error, &duplicate) || duplicate.index != index)
        return false;
    if (value)
        *value = duplicate.value;
    return true;
}

} // namespace sql
