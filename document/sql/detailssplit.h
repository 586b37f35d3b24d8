// The split of a details field list into column fields (global definitions, stored as columns of
// the kind's details table) and extra fields (stored as rows of its extras table), and the value
// rules both kinds of storage share.
#pragma once

#include "model/detailsfields.h"
#include "model/detailsvalues.h"
#include "platform/com/variant.h"

#include <QByteArray>
#include <QString>

#include <set>
#include <vector>

namespace sql {
class PreparedStmt;
class Result;
class Server;
class StatementCache;
class Value;
} // namespace sql

class CDetailsSplit {
public:
    // allFields: every field of the list (writers of an existing object); otherwise only those
    // that have a value in values (writers of a new object).
    CDetailsSplit(const CDetailsFields& fields, const CDetailsValues& values, bool allFields);

    int GetColumnCount() const { return int(m_columns.size()); }
    int GetExtraCount() const { return int(m_extras.size()); }
    // std::out_of_range outside the list.
    const CDetailsField& GetColumnField(int i) const;
    const CDetailsField& GetExtraField(int i) const;
    const VARIANT& GetColumnValue(int i) const;
    const VARIANT& GetExtraValue(int i) const;

private:
    CDetailsFields m_fields;
    CDetailsValues m_values;
    std::vector<int> m_columns;
    std::vector<int> m_extras;
};

// Whether the field is stored as a column (a global definition).
inline bool IsColumnField(const CDetailsField& field)
{
    return field.scope == DSC_ALL_JOBS;
}

// Only an empty variant is no value for a new family's or folder's extras row (a subject's
// leaves out blank texts too).
inline bool IsVariantEmpty(const VARIANT& value)
{
    return value.vt == VT_EMPTY;
}

// The extras value column a field type writes: 0 TextValue, 1 IntegerValue, 2 FloatValue,
// 3 DateValue ("Integer" and "Yes/No" are integers, "Real" floating point, "Date" a date, the
// rest text).
int ExtrasValueColumn(std::int32_t type);
// The value as a details writer binds it: a date field's value in the date form, every other
// value as it is; an empty value is Null.
sql::Value DetailsBindValue(const CDetailsField& field, const VARIANT& value);
// Binds an extras upsert "(owner, FieldID, TextValue, IntegerValue, FloatValue, DateValue,
// BlobValue)" from index first: the value in its type's column, NULL in the other four.
void BindExtrasValue(sql::PreparedStmt& statement, int first, const CDetailsField& field, const VARIANT& value);
// A read value as a details value; a blob becomes a byte array, which the value type itself
// does not give.
Variant DetailsValueOf(const sql::Value& value);
// The quoted column list "table.column," of the split's column fields, for a record statement;
// columns receives their field ids in that order.
QByteArray DetailsColumnsText(const CDetailsSplit& split, const QByteArray& table, const sql::Server& server,
                              std::vector<CObjectID>& columns);
// "INSERT INTO table (idColumn,columns...) VALUES (?,...)" of the split's column fields: a new
// object's details row.
QByteArray DetailsInsertText(const CDetailsSplit& split, const QByteArray& table, const QByteArray& idColumn,
                             const sql::Server& server);
// "INSERT INTO table SET idColumn=?,column=?,... ON DUPLICATE KEY UPDATE column=VALUES(column),..."
// of the split's column fields: an existing object's details row.
QByteArray DetailsUpsertText(const CDetailsSplit& split, const QByteArray& table, const QByteArray& idColumn,
                             const sql::Server& server);
// The same for the one column of a field.
QByteArray DetailsColumnUpsertText(const CDetailsField& field, const QByteArray& table, const QByteArray& idColumn,
                                   const sql::Server& server);
// Whether every row of the ids is in the table, each locked against changes until the transaction
// ends, as a key check of a row naming it locks it (the ids bind as texts).
bool LockedRowsExist(sql::Server& server, sql::StatementCache* cache, const QByteArray& table,
                     const QByteArray& idColumn, const std::set<QString>& ids);
// The session's key checks off while it lives when off is true, back on when it ends (also on an
// error). Only for rows whose every reference the caller has made sure of: rows this transaction
// inserted, or rows LockedRowsExist found.
class KeyChecksOff {
public:
    KeyChecksOff(sql::Server& server, bool off);
    ~KeyChecksOff();
    KeyChecksOff(const KeyChecksOff&) = delete;
    KeyChecksOff& operator=(const KeyChecksOff&) = delete;

private:
    sql::Server* m_server;
};

// Binds the split's column values in field order from index first on; an empty value binds NULL.
void BindDetailsColumns(sql::PreparedStmt& statement, int first, const CDetailsSplit& split);
// The details and extras rows of new objects (ids[i] with splits[i]) in multi-row statements: the
// details rows grouped by the columns they name, every statement under markerLimit markers; an
// extra that noValue calls empty gets no row. With a cache the statements are taken from it (and
// stay prepared for the next call), else each is prepared and closed.
void InsertNewDetailsRows(sql::Server& server, const QByteArray& detailsTable, const QByteArray& extrasTable,
                          const QByteArray& idColumn, const std::vector<CObjectID>& ids,
                          const std::vector<CDetailsSplit>& splits, int markerLimit, bool (*noValue)(const VARIANT&),
                          sql::StatementCache* cache = nullptr);
// The same for one new object (id with split): objects made one by one (an import's subjects)
// take the same few statements from the cache.
void InsertNewDetailsRows(sql::Server& server, const QByteArray& detailsTable, const QByteArray& extrasTable,
                          const QByteArray& idColumn, const CObjectID& id, const CDetailsSplit& split,
                          bool (*noValue)(const VARIANT&), sql::StatementCache* cache = nullptr);
// Reads the first columns.size() columns of a row into values under those field ids, skipping
// fields no longer in the list; the record's own columns follow at columns.size().
void ReadDetailsColumns(sql::Result& row, const std::vector<CObjectID>& columns, const CDetailsFields& fields,
                        CDetailsValues& values);
// The first of five value columns from column first on that is not NULL, as a variant; empty
// when all five are NULL.
Variant ReadFirstValue(sql::Result& row, int first);
// Whether an extras row of a column field counts (a kind whose reader takes only its columns for
// those fields skips it).
enum class ColumnFieldExtras { Read, Skip };
// The rows of an extras read ("FieldID,TextValue,IntegerValue,FloatValue,DateValue,BlobValue")
// into values: a row of a field of the list sets its first value that is not NULL; rows of other
// fields and rows without a value are passed over.
void ReadDetailsExtras(sql::Result& rows, const CDetailsFields& fields, ColumnFieldExtras columnFields,
                       CDetailsValues& values);
