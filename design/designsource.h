// Where a design is read from, and the header every design family answers.
#pragma once

#include "platform/com/guid.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

namespace sql {
class Server;
}
struct DesignSource;

// Lets a layout stored in the database find its member layouts by file name.
class DesignMemberResolver {
public:
    virtual ~DesignMemberResolver();
    virtual DesignSource Resolve(const QString& memberFileName) const = 0;
};

enum DesignSourceKind : std::int32_t {
    DesignSourceNone = 0,
    DesignSourceFile = 1,
    DesignSourceDatabase = 2,
    DesignSourceResource = 3,
    DesignSourceBytes = 4,
};

struct DesignSource {
    std::int32_t kind = DesignSourceNone;
    // File: the full path.
    QString path;
    // Database: the connection (not owned), the table, the key that selects the row and the
    // column of the bytes. Table and column must be a pair of the stored-design allow-list; the
    // key is bound, never spliced into the statement.
    sql::Server* connection = nullptr;
    QString table;
    QString condition;
    QString column;
    // Resource: the module (any value; resources are the program's own), type and name.
    quintptr module = 0;
    QString resourceType;
    QString resourceName;
    std::shared_ptr<const DesignMemberResolver> resolver;
    // Bytes: the whole compound file.
    QByteArray bytes;

    static DesignSource File(const QString& path);
    static DesignSource Database(sql::Server* connection, const QString& table, const QString& key, const QString& column);
    static DesignSource Resource(const QString& type, const QString& name, quintptr module = 0);
    static DesignSource Bytes(const QByteArray& bytes);

    // The same place: equal kinds and, by kind, paths ignoring case; the same connection with
    // table, key and column ignoring case; module, type and name; equal bytes.
    bool SamePlace(const DesignSource& other) const;
};

enum DesignHeaderFlag : std::uint32_t {
    DesignHeaderSplit = 0x1,
    DesignHeaderLayered = 0x2,
    DesignHeaderComponent = 0x10,
};

struct DesignHeader {
    std::int32_t kind = -1;
    std::uint32_t flags = 0;
    GUID id{};
    std::int32_t revision = 0;
    QString Description;
    QString Key;
    QString PriceCode;
    QString SizeCode;
    QString LimitCode;
    QString DefaultItem;
    bool combo = false;
    bool multi = false;
};

// Tables whose rows may hold designs: a table, the column its key is matched in, and a column of
// design bytes. Names compare ignoring case. The database topics that keep designs register
// theirs; a source naming another pair is refused.
void RegisterStoredDesignColumn(const QString& table, const QString& keyColumn, const QString& bytesColumn);
struct StoredDesignColumn {
    QString table;
    QString keyColumn;
    QString bytesColumn;
};
// The allowed entry of a table and bytes column, as it was registered; false when none.
bool FindStoredDesignColumn(const QString& table, const QString& bytesColumn, StoredDesignColumn& found);
