// Design sources, their comparison, and the allow-list of tables that hold stored designs.
#include "design/designsource.h"

#include <vector>

DesignMemberResolver::~DesignMemberResolver() = default;

DesignSource DesignSource::File(const QString& path)
{
    DesignSource source;
    source.kind = DesignSourceFile;
    source.path = path;
    return source;
}

DesignSource DesignSource::Database(sql::Server* connection, const QString& table, const QString& key, const QString& column)
{
    DesignSource source;
    source.kind = DesignSourceDatabase;
    source.connection = connection;
    source.table = table;
    source.condition = key;
    source.column = column;
    return source;
}

DesignSource DesignSource::Resource(const QString& type, const QString& name, quintptr module)
{
    DesignSource source;
    source.kind = DesignSourceResource;
    source.module = module;
    source.resourceType = type;
    source.resourceName = name;
    return source;
}

DesignSource DesignSource::Bytes(const QByteArray& bytes)
{
    DesignSource source;
    source.kind = DesignSourceBytes;
    source.bytes = bytes;
    return source;
}

// Only the fields that belong to the kind are compared, so a leftover path in a database source,
// or a different resolver, does not make two sources differ.
bool DesignSource::SamePlace(const DesignSource& other) const
{
    if (kind != other.kind)
        return false;
    auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    switch (kind) {
    case DesignSourceFile:
        return same(path, other.path);
    case DesignSourceDatabase:
        return connection == other.connection && same(table, other.table) && same(condition, other.condition)
               && same(column, other.column);
    case DesignSourceResource:
        // A resource's type and name must match exactly, case included, unlike the file and
        // database texts above.
        return module == other.module && resourceType == other.resourceType && resourceName == other.resourceName;
    case DesignSourceBytes:
        return bytes == other.bytes;
    default:
        // Two sources of kind DesignSourceNone count as the same place.
        return true;
    }
}

namespace {
std::vector<StoredDesignColumn>& StoredColumns()
{
    // Built on the first call, so a registration made while other static objects are being set up
    // already finds the list ready.
    static std::vector<StoredDesignColumn> columns;
    return columns;
}
} // namespace

void RegisterStoredDesignColumn(const QString& table, const QString& keyColumn, const QString& bytesColumn)
{
    StoredDesignColumn existing;
    // The first registration of a table and bytes column wins. After "Plates", "Id", "Data",
    // registering "plates", "Code", "DATA" adds nothing, and the key column stays "Id".
    if (!FindStoredDesignColumn(table, bytesColumn, existing))
        StoredColumns().push_back({table, keyColumn, bytesColumn});
}

// Both names must match because one table may have several bytes columns, each with its own entry.
// On false, found is left as the caller passed it, so the result has to be tested first.
bool FindStoredDesignColumn(const QString& table, const QString& bytesColumn, StoredDesignColumn& found)
{
    for (const StoredDesignColumn& c : StoredColumns()) {
        if (c.table.compare(table, Qt::CaseInsensitive) == 0 && c.bytesColumn.compare(bytesColumn, Qt::CaseInsensitive) == 0) {
            found = c;
            return true;
        }
    }
    return false;
}
