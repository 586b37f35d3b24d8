// The column and extra split of details fields and the value rules of the details writers.
#include "document/sql/detailssplit.h"

#include "document/fieldtexts.h"
#include "document/sql/documentsqlcaches_p.h"
#include "platform/com/safearray.h"
#include "sql/bulkrows.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/value.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

// Keeps its own copies of fields and values and sorts positions in m_fields into two lists, so
// both keep the field list's order. With fields A (global), B (job) and C (global) that all have
// values, m_columns is {0, 2} and m_extras is {1}. The statement texts and the binding both walk
// these lists, which is what makes their markers match.
CDetailsSplit::CDetailsSplit(const CDetailsFields& fields, const CDetailsValues& values, bool allFields)
    : m_fields(fields), m_values(values)
{
    for (int i = 0; i < m_fields.GetCount(); ++i) {
        const CDetailsField& field = m_fields.GetAt(i);
        if (!allFields && !m_values.HasValue(field.id))
            continue;
        (IsColumnField(field) ? m_columns : m_extras).push_back(i);
    }
}

const CDetailsField& CDetailsSplit::GetColumnField(int i) const
{
    return m_fields.GetAt(m_columns.at(std::size_t(i)));
}

const CDetailsField& CDetailsSplit::GetExtraField(int i) const
{
    return m_fields.GetAt(m_extras.at(std::size_t(i)));
}

const VARIANT& CDetailsSplit::GetColumnValue(int i) const
{
    return m_values.GetValue(GetColumnField(i).id);
}

const VARIANT& CDetailsSplit::GetExtraValue(int i) const
{
    return m_values.GetValue(GetExtraField(i).id);
}

int ExtrasValueColumn(std::int32_t type)
{
    // The result is an offset from the first of the five value columns. Types not named here are
    // stored as text, and 4 (BlobValue) is never returned, so BindExtrasValue leaves that column
    // NULL.
    switch (type) {
    case DFT_INTEGER:
    case DFT_YESNO:
        return 1;
    case DFT_REAL:
        return 2;
    case DFT_DATE:
        return 3;
    default:
        return 0;
    }
}

sql::Value DetailsBindValue(const CDetailsField& field, const VARIANT& value)
{
    if (value.vt == VT_EMPTY || value.vt == VT_NULL)
        return sql::Value();
    // Dates are converted first so that the column receives the date form whatever variant type
    // the value came in as.
    if (field.type == DFT_DATE)
        return sql::Value(static_cast<const VARIANT&>(ConvertDetailsValue(value, DFT_DATE)));
    return sql::Value(value);
}

void BindExtrasValue(sql::PreparedStmt& statement, int first, const CDetailsField& field, const VARIANT& value)
{
    const int column = ExtrasValueColumn(field.type);
    // All five are bound each time, so an upsert that changes a row's value column also clears the
    // old one, and a kept statement carries nothing over from its last use. For a DFT_REAL field
    // with first = 2 the value goes to index 4 and NULL to 2, 3, 5 and 6.
    for (int i = 0; i < 5; ++i)
        statement.BindValue(first + i, i == column ? DetailsBindValue(field, value) : sql::Value(), i == column);
}

Variant DetailsValueOf(const sql::Value& value)
{
    Variant out;
    if (value.GetType() != sql::Value::Blob) {
        value.ToVariant(&out);
        return out;
    }
    const QByteArray& bytes = value.BlobBytes();
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, ULONG(bytes.size()));
    // When the array cannot be made the result stays without a value instead of raising an error.
    if (!array)
        return out;
    void* data = nullptr;
    if (SUCCEEDED(SafeArrayAccessData(array, &data))) {
        // An empty blob still becomes an array, one with no elements; only the copy is skipped.
        if (!bytes.isEmpty())
            memcpy(data, bytes.constData(), size_t(bytes.size()));
        // Ends the lock taken by SafeArrayAccessData; a locked array cannot be destroyed.
        SafeArrayUnaccessData(array);
    }
    // From here on the variant holds the array, so it is not destroyed in this function.
    out.vt = VT_ARRAY | VT_UI1;
    out.parray = array;
    return out;
}

Variant ReadFirstValue(sql::Result& row, int first)
{
    // The order is text, integer, float, date, blob, the same as in the extras statements; a
    // column that cannot be read is passed over like a NULL one.
    for (int i = 0; i < 5; ++i) {
        sql::Value value;
        if (row.GetValue(first + i, &value) && !value.IsNull())
            return DetailsValueOf(value);
    }
    return Variant();
}

void ReadDetailsExtras(sql::Result& rows, const CDetailsFields& fields, ColumnFieldExtras columnFields,
                       CDetailsValues& values)
{
    while (rows.Next()) {
        sql::Value id;
        rows.GetValue(0, &id);
        // The id is read as a number and turned into text, the form in which the field list is
        // asked for it.
        const CObjectID field(QString::number(id.ToInt64()));
        if (!fields.Contains(field) || (columnFields == ColumnFieldExtras::Skip && IsColumnField(fields.Get(field))))
            continue;
        const Variant value = ReadFirstValue(rows, 1);
        // A row with five NULLs leaves whatever values already holds for the field.
        if (value.vt != VT_EMPTY)
            values.SetValue(field, value);
    }
}

QByteArray DetailsColumnsText(const CDetailsSplit& split, const QByteArray& table, const sql::Server& server,
                              std::vector<CObjectID>& columns)
{
    // Each name ends in a comma, so the caller can append the record's own columns directly;
    // without column fields the text is empty and the statement still reads correctly.
    // ReadDetailsColumns relies on these columns coming first in the row and on columns being in
    // the same order.
    QByteArray text;
    columns.clear();
    for (int i = 0; i < split.GetColumnCount(); ++i) {
        text += table + "." + server.QuoteIdentifier(split.GetColumnField(i).name) + ",";
        columns.push_back(split.GetColumnField(i).id);
    }
    return text;
}

QByteArray DetailsInsertText(const CDetailsSplit& split, const QByteArray& table, const QByteArray& idColumn,
                             const sql::Server& server)
{
    // Marker 0 is the object's id and the columns follow from 1; two column fields give "(?,?,?)".
    // InsertNewDetailsRows cuts the part after " VALUES " out of this text to repeat it, so the
    // spacing around that word matters.
    QByteArray text = "INSERT INTO " + table + " (" + idColumn, markers = "?";
    for (int i = 0; i < split.GetColumnCount(); ++i) {
        text += "," + server.QuoteIdentifier(split.GetColumnField(i).name);
        markers += ",?";
    }
    return text + ") VALUES (" + markers + ")";
}

QByteArray DetailsUpsertText(const CDetailsSplit& split, const QByteArray& table, const QByteArray& idColumn,
                             const sql::Server& server)
{
    // Needs at least one column field, as the update list would otherwise be empty;
    // WriteDetailsValues checks the count first. VALUES(column) takes up the value given for the
    // insert, so each value is bound once and n columns need n + 1 markers.
    QByteArray text = "INSERT INTO " + table + " SET " + idColumn + "=?", update;
    for (int i = 0; i < split.GetColumnCount(); ++i) {
        const QByteArray q = server.QuoteIdentifier(split.GetColumnField(i).name);
        text += "," + q + "=?";
        update += (i ? "," : "") + q + "=VALUES(" + q + ")";
    }
    return text + " ON DUPLICATE KEY UPDATE " + update;
}

QByteArray DetailsColumnUpsertText(const CDetailsField& field, const QByteArray& table, const QByteArray& idColumn,
                                   const sql::Server& server)
{
    // Takes two markers, the id at 0 and the value at 1; other columns of an existing row keep
    // their values.
    const QByteArray q = server.QuoteIdentifier(field.name);
    return "INSERT INTO " + table + " SET " + idColumn + "=?," + q + "=? ON DUPLICATE KEY UPDATE " + q + "=VALUES(" + q
           + ")";
}

void BindDetailsColumns(sql::PreparedStmt& statement, int first, const CDetailsSplit& split)
{
    // Walks the columns in the order the text builders name them; the caller binds the id itself,
    // just before first.
    for (int i = 0; i < split.GetColumnCount(); ++i) {
        const VARIANT& value = split.GetColumnValue(i);
        statement.BindValue(first + i, DetailsBindValue(split.GetColumnField(i), value), value.vt != VT_EMPTY);
    }
}

void ReadDetailsColumns(sql::Result& row, const std::vector<CObjectID>& columns, const CDetailsFields& fields,
                        CDetailsValues& values)
{
    for (int i = 0; i < int(columns.size()); ++i) {
        sql::Value v;
        // The position i still counts for a field that has left the list, so the columns after it
        // are not shifted. Unlike in ReadDetailsExtras, a NULL column is passed to SetValue too.
        if (!row.GetValue(i, &v) || !fields.Contains(columns[i]))
            continue;
        values.SetValue(columns[i], DetailsValueOf(v));
    }
}

namespace {

std::shared_ptr<sql::PreparedStmt> PrepareRows(sql::Server& server, sql::StatementCache* cache, const QByteArray& text,
                                               int markers)
{
    // A cached statement is shared with the cache; one prepared directly is closed when the caller
    // lets go of it.
    if (cache)
        return cache->Prepare(text, markers);
    return std::shared_ptr<sql::PreparedStmt>(server.Prepare(text, markers));
}

// From this many extras rows on, one load is faster than multi-row statements.
constexpr size_t kBulkExtrasRows = 200;


} // namespace

// Compares the number of rows found with the number of ids, so idColumn must be unique in the
// table; a single missing row makes the result false.
bool LockedRowsExist(sql::Server& server, sql::StatementCache* cache, const QByteArray& table,
                     const QByteArray& idColumn, const std::set<QString>& ids)
{
    // Answers false for no ids, which also keeps "IN ()", not valid SQL, from being built.
    if (ids.empty())
        return false;
    // A few sizes of the statement (powers of two, the last id repeated: a row found counts once),
    // so that the statements the cache keeps stay few.
    int markers = 1;
    // Five ids give eight markers: the first five take the ids and the last three repeat the
    // fifth, so a full match still counts 5.
    while (markers < int(ids.size()))
        markers *= 2;
    QByteArray text = "SELECT COUNT(*) FROM " + table + " WHERE " + idColumn + " IN (";
    for (int i = 0; i < markers; ++i)
        text += i ? ",?" : "?";
    text += ") LOCK IN SHARE MODE";
    const std::shared_ptr<sql::PreparedStmt> lock = PrepareRows(server, cache, text, markers);
    int at = 0;
    for (const QString& id : ids)
        lock->BindValue(at++, sql::Value(id));
    while (at < markers)
        lock->BindValue(at++, sql::Value(*ids.rbegin()));
    return lock->Execute()->GetSingleValue().ToInt64() == qint64(ids.size());
}

// A null m_server marks the object as idle, so the destructor restores only what was switched off
// here.
KeyChecksOff::KeyChecksOff(sql::Server& server, bool off) : m_server(off ? &server : nullptr)
{
    if (m_server)
        m_server->Query("SET SESSION foreign_key_checks=0");
}

KeyChecksOff::~KeyChecksOff()
{
    if (!m_server)
        return;
    // An exception leaving a destructor would end the program, above all while another error is
    // already unwinding.
    try {
        m_server->Query("SET SESSION foreign_key_checks=1");
    } catch (const std::exception&) {
        // A session that is gone takes its setting with it; a new one checks keys.
    }
}

// Plans the work first and then writes all details rows before the extras rows. The objects' own
// rows must have been inserted earlier in the same transaction, since the bulk path below may
// switch the key checks off on that ground. ids and splits run in parallel, one entry per object.
void InsertNewDetailsRows(sql::Server& server, const QByteArray& detailsTable, const QByteArray& extrasTable,
                          const QByteArray& idColumn, const std::vector<CObjectID>& ids,
                          const std::vector<CDetailsSplit>& splits, int markerLimit, bool (*noValue)(const VARIANT&),
                          sql::StatementCache* cache)
{
    const int count = int(splits.size());
    // The statement text serves as the group key: splits naming the same columns in the same order
    // produce the same text and can share one statement. An object without column values joins no
    // group and gets no details row.
    std::map<QByteArray, std::vector<int>> byColumns;
    std::vector<std::pair<int, int>> values; // (object, extra) of every extras row
    for (int i = 0; i < count; ++i) {
        const CDetailsSplit& split = splits[size_t(i)];
        if (split.GetColumnCount() > 0)
            byColumns[DetailsInsertText(split, detailsTable, idColumn, server)].push_back(i);
        // Extras are gathered as index pairs over all objects, so that one statement or load can
        // cover many of them.
        for (int e = 0; e < split.GetExtraCount(); ++e)
            if (!noValue(split.GetExtraValue(e)))
                values.emplace_back(i, e);
    }
    for (const auto& group : byColumns) {
        // The 8 is the length of " VALUES ", so tuple is the bare marker list, such as "(?,?,?)"
        // for two column fields.
        const int at = group.first.indexOf(" VALUES ");
        const QByteArray tuple = group.first.mid(at + 8);
        // The extra one is the id column; every split in a group has the same count, so the first
        // one speaks for all.
        const int columns = splits[size_t(group.second.front())].GetColumnCount() + 1;
        // With a limit of 60000 and 4 columns a statement takes 15000 rows. At least one row is
        // taken even when a row is wider than the limit, or the loop would not advance.
        const size_t perStatement = size_t(std::max(1, markerLimit / columns));
        for (size_t from = 0; from < group.second.size(); from += perStatement) {
            const size_t rowsIn = std::min(perStatement, group.second.size() - from);
            QByteArray many = group.first;
            // The group's text already holds the first row's markers, hence the start at 1.
            for (size_t k = 1; k < rowsIn; ++k)
                many += "," + tuple;
            const std::shared_ptr<sql::PreparedStmt> details = PrepareRows(server, cache, many, columns * int(rowsIn));
            int first = 0;
            for (size_t k = from; k < from + rowsIn; ++k) {
                const int i = group.second[k];
                BindId(*details, first, ids[size_t(i)]);
                BindDetailsColumns(*details, first + 1, splits[size_t(i)]);
                // Markers are numbered across the whole statement: with 3 columns the second row's
                // id is at 3 and its values start at 4.
                first += columns;
            }
            details->Execute();
        }
    }
    if (values.empty())
        return;
    if (values.size() >= kBulkExtrasRows) {
        // Many rows go as one load, streamed from memory where the server takes loads.
        sql::BulkRows rows(server, QString::fromLatin1(extrasTable),
                           {QString::fromLatin1(idColumn), QStringLiteral("FieldID"), QStringLiteral("TextValue"),
                            QStringLiteral("IntegerValue"), QStringLiteral("FloatValue"), QStringLiteral("DateValue"),
                            QStringLiteral("BlobValue")});
        // The cells follow the column list above: id, field, then the five value columns from
        // index 2. The array is reused, so each pass sets all seven cells and no value of the
        // previous row remains.
        sql::Value row[7];
        std::set<QString> fields;
        for (const auto& [object, e] : values) {
            const CDetailsSplit& split = splits[size_t(object)];
            const CDetailsField& field = split.GetExtraField(e);
            const int column = ExtrasValueColumn(field.type);
            row[0] = sql::Value(ids[size_t(object)].Text());
            row[1] = sql::Value(field.id.Text());
            fields.insert(field.id.Text());
            for (int i = 0; i < 5; ++i)
                row[2 + i] = i == column ? DetailsBindValue(field, split.GetExtraValue(e)) : sql::Value();
            rows.Add(row);
        }
        // Each row names an object this transaction has just inserted (so it is there and locked
        // by it) and a field, which is locked here once as the checks would lock it a row.
        const bool load = server.TakesLocalRows();
        // The locking read runs only when the server takes loads. If any field row is missing, the
        // checks stay on for the write. The guard is made before Write and lives until the return,
        // so the checks come back on an error too.
        KeyChecksOff checksOff(server, load && LockedRowsExist(server, cache, "Fields", "FieldID", fields));
        rows.Write();
        return;
    }
    // Each row takes 7 markers. Fewer than 200 rows get this far, at most 199 * 7 = 1393 markers,
    // so with a limit of 60000 (8571 rows) a single statement holds them all.
    const size_t perStatement = size_t(markerLimit / 7);
    for (size_t from = 0; from < values.size(); from += perStatement) {
        const size_t rowsIn = std::min(perStatement, values.size() - from);
        QByteArray extrasText = "INSERT INTO " + extrasTable + " (" + idColumn
                                + ",FieldID,TextValue,IntegerValue,FloatValue,DateValue,BlobValue) VALUES ";
        for (size_t k = 0; k < rowsIn; ++k)
            extrasText += k ? ",(?,?,?,?,?,?,?)" : "(?,?,?,?,?,?,?)";
        const std::shared_ptr<sql::PreparedStmt> rowsOut = PrepareRows(server, cache, extrasText, int(rowsIn) * 7);
        int first = 0;
        for (size_t k = from; k < from + rowsIn; ++k) {
            const CDetailsSplit& split = splits[size_t(values[k].first)];
            const int e = values[k].second;
            BindId(*rowsOut, first, ids[size_t(values[k].first)]);
            rowsOut->BindValue(first + 1, sql::Value(split.GetExtraField(e).id.Text()));
            // Within a row's seven markers the id is at 0, the field at 1 and the five value
            // columns at 2 to 6.
            BindExtrasValue(*rowsOut, first + 2, split.GetExtraField(e), split.GetExtraValue(e));
            first += 7;
        }
        rowsOut->Execute();
    }
}

// Wraps the id and a copy of the split in one-element lists, so a single object follows the same
// grouping, blank-value and bulk rules as many.
void InsertNewDetailsRows(sql::Server& server, const QByteArray& detailsTable, const QByteArray& extrasTable,
                          const QByteArray& idColumn, const CObjectID& id, const CDetailsSplit& split,
                          bool (*noValue)(const VARIANT&), sql::StatementCache* cache)
{
    // One object's rows stay far below the server's 65,535 markers a statement.
    InsertNewDetailsRows(server, detailsTable, extrasTable, idColumn, {id}, {split}, 60000, noValue, cache);
}
