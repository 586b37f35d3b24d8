// The rows an operation wrote into the benchmark's databases, found by comparing every table
// before and after it, and written again on their own: new rows by multi-row statements (prepared
// once per size, one transaction, parents before children), changed rows by one update each. A
// benchmark's baseline uses it to write what the operation wrote, without the operation's work.
#pragma once

#include "recordingserver.h"
#include "sql/server.h"

#include <mysql.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

// Works in three stages. Take reads whole databases into memory, once before the operation and
// once after it; Between compares the two snapshots and keeps the new and the changed rows, the
// new ones ordered by foreign key; the result is then replayed by Write, or by MakePlainWork and
// WritePlain, which do the same through the client library alone. Remove takes the inserted rows
// out again, so that a replay can be repeated. All of them rely on the table order that Between
// leaves in m_added.
class WrittenRows {
public:
    using Row = std::vector<sql::Value>;
    // columns, generated and every Row run in parallel: position c means the same column in all
    // three, and primary holds such positions.
    struct Table {
        QByteArray name; // database-qualified and quoted
        std::vector<QByteArray> columns;
        std::vector<int> primary; // column positions of the primary key
        std::vector<bool> generated; // columns the server computes, never written
        std::map<QByteArray, Row> rows; // by the text of the primary key (of the whole row without one)
    };
    using Snapshot = std::map<QByteArray, Table>;

    // Every row of every base table of the databases.
    static Snapshot Take(sql::Server& db, const std::vector<QString>& databases)
    {
        Snapshot out;
        for (const QString& database : databases) {
            auto tables = db.Query("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_TYPE='BASE TABLE' AND TABLE_SCHEMA="
                                   + RecordingServer::Literal(sql::Value(database)));
            // The names are read to the end before the queries per table go out on the same
            // connection.
            std::vector<QString> names;
            while (tables->Next()) {
                sql::Value v;
                tables->GetValue(0, &v);
                names.push_back(v.ToQString());
            }
            for (const QString& name : names) {
                Table table;
                table.name = db.QuoteIdentifier(database) + "." + db.QuoteIdentifier(name);
                // ORDINAL_POSITION here is the column's place within the key, not within the
                // table, so keyNames comes out in key order.
                auto keys = db.Query("SELECT COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE CONSTRAINT_NAME='PRIMARY'"
                                     " AND TABLE_SCHEMA=" + RecordingServer::Literal(sql::Value(database))
                                     + " AND TABLE_NAME=" + RecordingServer::Literal(sql::Value(name)) + " ORDER BY ORDINAL_POSITION");
                std::vector<QByteArray> keyNames;
                while (keys->Next()) {
                    sql::Value v;
                    keys->GetValue(0, &v);
                    keyNames.push_back(v.ToQString().toUtf8());
                }
                auto names2 = db.Query("SELECT COLUMN_NAME,IS_GENERATED FROM information_schema.COLUMNS WHERE TABLE_SCHEMA="
                                       + RecordingServer::Literal(sql::Value(database)) + " AND TABLE_NAME="
                                       + RecordingServer::Literal(sql::Value(name)) + " ORDER BY ORDINAL_POSITION");
                while (names2->Next()) {
                    sql::Value v;
                    names2->GetValue(0, &v);
                    table.columns.push_back(v.ToQString().toUtf8());
                    names2->GetValue(1, &v);
                    table.generated.push_back(v.ToQString() == QLatin1String("ALWAYS"));
                }
                // The columns by name: SELECT * leaves out invisible ones (a key column of its own).
                QByteArray list;
                for (const QByteArray& column : table.columns)
                    list += (list.isEmpty() ? "" : ",") + db.QuoteIdentifier(QString::fromUtf8(column));
                auto rows = db.Query("SELECT " + list + " FROM " + table.name);
                // The select list follows table.columns, so result column c belongs to columns[c];
                // the binding loops further down count on that.
                const int columns = rows->GetColumnCount();
                // The outer loop runs over the key so that primary keeps the key's order: a key
                // (b, a) on columns a, b gives 1, 0. This has to be complete before the first row
                // is read, because KeyOf uses it. Case is ignored, as the server does for column
                // names.
                for (const QByteArray& key : keyNames)
                    for (int c = 0; c < int(table.columns.size()); ++c)
                        if (table.columns[size_t(c)].compare(key, Qt::CaseInsensitive) == 0)
                            table.primary.push_back(c);
                while (rows->Next()) {
                    Row row(static_cast<size_t>(columns));
                    for (int c = 0; c < columns; ++c)
                        rows->GetValue(c, &row[size_t(c)]);
                    // std::move is only a cast at this point: KeyOf has already returned its text
                    // when emplace takes the row's values over.
                    table.rows.emplace(KeyOf(table, row), std::move(row));
                }
                // The pair's key is built before its value, so the name is copied before the table
                // is moved from.
                out.emplace(table.name, std::move(table));
            }
        }
        return out;
    }

    // What after holds that before does not hold alike: new rows, and rows whose key before had
    // with other values.
    static WrittenRows Between(sql::Server& db, const Snapshot& before, const Snapshot& after)
    {
        // Only the tables of after are walked, so a row deleted in between leaves no trace in the
        // result.
        WrittenRows written;
        for (const auto& [name, table] : after) {
            const auto old = before.find(name);
            // Copied for the name, columns and key positions; the rows are cleared and filled
            // again with the ones that differ.
            Table added = table, changed = table;
            added.rows.clear();
            changed.rows.clear();
            // With key 7 holding 'x' before and 'y' after, and key 8 found only after, 8 is added
            // and 7 changed. Without a primary key the whole row is its own key, so an altered row
            // counts as a new one. A table that before lacks altogether has all its rows added.
            for (const auto& [key, row] : table.rows) {
                if (old == before.end() || !old->second.rows.count(key)) {
                    added.rows.emplace(key, row);
                } else if (RowText(old->second.rows.at(key)) != RowText(row)) {
                    changed.rows.emplace(key, row);
                }
            }
            if (!added.rows.empty())
                written.m_added.push_back(std::move(added));
            if (!changed.rows.empty())
                written.m_changed.push_back(std::move(changed));
        }
        // Only the new rows need an order. Changed tables stay in the snapshot's order by name.
        written.OrderByParents(db);
        return written;
    }

    qint64 RowCount() const
    {
        // Counts rows, not statements or columns; an inserted row and an updated one weigh the
        // same.
        qint64 n = 0;
        for (const Table& t : m_added)
            n += qint64(t.rows.size());
        for (const Table& t : m_changed)
            n += qint64(t.rows.size());
        return n;
    }

    // The new rows inserted and the changed ones updated, in one transaction.
    void Write(sql::Server& db) const
    {
        sql::Transaction transaction(db);
        // Inserts come before updates, so a changed row that now refers to a new one finds it in
        // place.
        for (const Table& table : m_added)
            InsertRows(db, table);
        for (const Table& table : m_changed)
            UpdateRows(db, table);
        transaction.Commit();
    }

    // The same rows as the client library's own parameters, made once before any clock: each
    // table's multi-row inserts (500 rows a statement) and each changed row's update.
    struct PlainStatement {
        QByteArray text;
        // One entry per marker of the text, in the markers' order. The buffers are not owned here:
        // they point into the deques of the PlainWork that holds the statement.
        std::vector<MYSQL_BIND> binds;
    };
    // Owns every value the binds point at, so it has to outlive their use. A copy would still
    // point into the original's storage, which is why it is handed round by pointer.
    struct PlainWork {
        std::vector<PlainStatement> statements;
        // Deques, because push_back on one leaves the elements already there where they are. A
        // vector would move them as it grows and leave the earlier binds dangling.
        std::deque<QByteArray> bytes;
        std::deque<MYSQL_TIME> times;
        std::deque<long long> numbers;
        std::deque<double> reals;
    };
    std::shared_ptr<PlainWork> MakePlainWork() const
    {
        auto work = std::make_shared<PlainWork>();
        // Turns one value into a parameter: the value is stored in the deque for its kind and the
        // bind gets the address of that stored element.
        auto bind = [&](const sql::Value& v) {
            MYSQL_BIND b;
            // Zeroed so that the length and is_null pointers are null: the client library then
            // takes the size from buffer_length and the value as not NULL.
            std::memset(&b, 0, sizeof b);
            const auto text = [&](enum_field_types type, QByteArray bytes) {
                work->bytes.push_back(std::move(bytes));
                b.buffer_type = type;
                // The address is taken from the element in the deque, after the push, as the
                // argument itself is gone when the lambda returns. The cast is harmless for a
                // parameter, whose buffer is only read.
                b.buffer = const_cast<char*>(work->bytes.back().constData());
                b.buffer_length = static_cast<unsigned long>(work->bytes.back().size());
            };
            const auto time = [&](enum_field_types type, enum_mysql_timestamp_type kind, const QDate& d, const QTime& t) {
                MYSQL_TIME mt;
                std::memset(&mt, 0, sizeof mt);
                // A part that is not valid is sent as zeros, so one helper serves all three types:
                // Date passes an empty QTime and Time an empty QDate.
                mt.year = unsigned(d.isValid() ? d.year() : 0);
                mt.month = unsigned(d.isValid() ? d.month() : 0);
                mt.day = unsigned(d.isValid() ? d.day() : 0);
                mt.hour = unsigned(t.isValid() ? t.hour() : 0);
                mt.minute = unsigned(t.isValid() ? t.minute() : 0);
                mt.second = unsigned(t.isValid() ? t.second() : 0);
                mt.time_type = kind;
                work->times.push_back(mt);
                b.buffer_type = type;
                b.buffer = &work->times.back();
            };
            // Integers of every width share one 64-bit buffer type. is_unsigned decides how the
            // eight bytes are read: the bits of -1 mean 18446744073709551615 when it is set.
            if (sql::IntegerTagOf(v.GetType())) {
                work->numbers.push_back(v.AsInt64());
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &work->numbers.back();
                b.is_unsigned = !sql::IntegerTagOf(v.GetType())->isSigned;
                return b;
            }
            switch (v.GetType()) {
            case sql::Value::Float:
            case sql::Value::Double:
                // A float widens to a double without loss, so one buffer type does for both.
                work->reals.push_back(v.GetType() == sql::Value::Float ? double(v.AsFloat()) : v.AsDouble());
                b.buffer_type = MYSQL_TYPE_DOUBLE;
                b.buffer = &work->reals.back();
                break;
            case sql::Value::Bool:
                work->numbers.push_back(v.AsBool() ? 1 : 0);
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &work->numbers.back();
                break;
            case sql::Value::Text:
                text(MYSQL_TYPE_STRING, v.ToQString().toUtf8());
                break;
            case sql::Value::Blob:
                text(MYSQL_TYPE_BLOB, v.BlobBytes());
                break;
            case sql::Value::Decimal:
            case sql::Value::Currency:
                // Sent as digits, so the number never passes through a binary double and keeps its
                // exact decimals.
                text(MYSQL_TYPE_NEWDECIMAL, v.ToNumericText());
                break;
            case sql::Value::DateTime:
                // A null date and time becomes SQL NULL; passed on to the helper it would turn
                // into a date of zeros.
                if (v.ToDateTime().isNull())
                    b.buffer_type = MYSQL_TYPE_NULL;
                else
                    time(MYSQL_TYPE_DATETIME, MYSQL_TIMESTAMP_DATETIME, v.ToDateTime().date(), v.ToDateTime().time());
                break;
            case sql::Value::Date:
                if (!v.ToDate().isValid())
                    b.buffer_type = MYSQL_TYPE_NULL;
                else
                    time(MYSQL_TYPE_DATE, MYSQL_TIMESTAMP_DATE, v.ToDate(), QTime());
                break;
            case sql::Value::Time:
                if (v.ToTime().isNull())
                    b.buffer_type = MYSQL_TYPE_NULL;
                else
                    time(MYSQL_TYPE_TIME, MYSQL_TIMESTAMP_TIME, QDate(), v.ToTime());
                break;
            // Whatever has no case above, a null value included, is written as NULL.
            default:
                b.buffer_type = MYSQL_TYPE_NULL;
                break;
            }
            return b;
        };
        for (const Table& table : m_added) {
            const Insert insert = InsertOf(table);
            const std::vector<const Row*>& rows = insert.rows;
            // 1200 rows give statements of 500, 500 and 200 rows. The first two have the same
            // text, so WritePlain prepares two statements and runs three.
            for (size_t first = 0; first < rows.size(); first += kRowsPerStatement) {
                const size_t n = std::min(rows.size() - first, size_t(kRowsPerStatement));
                PlainStatement statement;
                statement.text = insert.Text(n);
                // Row by row, and within a row by column without the generated ones: the order in
                // which InsertOf laid out the markers.
                for (size_t i = 0; i < n; ++i)
                    for (size_t c = 0; c < table.columns.size(); ++c)
                        if (!table.generated[c])
                            statement.binds.push_back(bind((*rows[first + i])[c]));
                // Moving the statement does not disturb its binds, since they point into work and
                // not into the statement.
                work->statements.push_back(std::move(statement));
            }
        }
        for (const Table& table : m_changed) {
            QByteArray set;
            int width = 0;
            for (size_t c = 0; c < table.columns.size(); ++c)
                if (!table.generated[c])
                    set += (width++ ? ",`" : "`") + table.columns[c] + "`=?";
            // For columns id and name with key id the text is SET `id`=?,`name`=? WHERE `id`=? and
            // the binds are id, name, id. The new row's key can serve in the condition because a
            // changed row is by definition one whose key stayed the same.
            for (const auto& entry : table.rows) {
                PlainStatement statement;
                statement.text = "UPDATE " + table.name + " SET " + set + " WHERE " + KeyCondition(table);
                for (size_t c = 0; c < table.columns.size(); ++c)
                    if (!table.generated[c])
                        statement.binds.push_back(bind(entry.second[c]));
                for (int c : table.primary)
                    statement.binds.push_back(bind(entry.second[size_t(c)]));
                work->statements.push_back(std::move(statement));
            }
        }
        return work;
    }

    // The work written through the client library alone, in one transaction, each statement
    // text prepared once; the error's text when it fails.
    static QByteArray WritePlain(MYSQL* mysql, PlainWork& work)
    {
        std::map<QByteArray, MYSQL_STMT*> prepared;
        QByteArray failure;
        if (mysql_query(mysql, "BEGIN"))
            return mysql_error(mysql);
        for (PlainStatement& statement : work.statements) {
            // A reference into the map, so the handle made below is stored there at once. A
            // statement that then fails to prepare is closed with the others at the end.
            MYSQL_STMT*& stmt = prepared[statement.text];
            if (!stmt) {
                stmt = mysql_stmt_init(mysql);
                if (mysql_stmt_prepare(stmt, statement.text.constData(), static_cast<unsigned long>(statement.text.size()))) {
                    // Copied into failure here because the message belongs to the statement, which
                    // is closed before the function returns.
                    failure = mysql_stmt_error(stmt);
                    break;
                }
            }
            // Bound anew each time: statements that share a text share the handle, but each has
            // its own buffers.
            if (mysql_stmt_bind_param(stmt, statement.binds.data()) || mysql_stmt_execute(stmt)) {
                failure = mysql_stmt_error(stmt);
                break;
            }
        }
        for (auto& entry : prepared)
            mysql_stmt_close(entry.second);
        // The first failure is the one reported; an error of the ROLLBACK itself does not replace
        // it. An empty result means the commit went through.
        if (mysql_query(mysql, failure.isEmpty() ? "COMMIT" : "ROLLBACK") && failure.isEmpty())
            failure = mysql_error(mysql);
        return failure;
    }

    // The new rows removed again, children first.
    void Remove(sql::Server& db) const
    {
        // Insertion order walked backwards. Only inserted rows are undone: updated ones keep their
        // new values. Unlike Write, this opens no transaction of its own.
        for (auto t = m_added.rbegin(); t != m_added.rend(); ++t) {
            // Without a primary key KeyCondition is empty and there is nothing to pick the rows
            // by, so they stay.
            if (t->primary.empty())
                continue;
            std::vector<const Row*> rows;
            for (const auto& entry : t->rows)
                rows.push_back(&entry.second);
            for (size_t first = 0; first < rows.size(); first += kRowsPerStatement) {
                const size_t n = std::min(rows.size() - first, size_t(kRowsPerStatement));
                QByteArray where;
                // Two rows with key (a, b) give (`a`=? AND `b`=?) OR (`a`=? AND `b`=?), four
                // markers, bound below in the same order.
                for (size_t i = 0; i < n; ++i)
                    where += (i ? " OR (" : "(") + KeyCondition(*t) + ")";
                auto statement = db.Prepare("DELETE FROM " + t->name + " WHERE " + where, int(n * t->primary.size()));
                int at = 0;
                for (size_t i = 0; i < n; ++i)
                    for (int c : t->primary)
                        statement->BindValue(at++, (*rows[first + i])[size_t(c)]);
                statement->Execute();
            }
        }
    }

private:
    // The server takes at most 65535 markers in a prepared statement, so 500 rows leave room for
    // 131 written columns (65500 markers). Raising this lowers that limit.
    static constexpr int kRowsPerStatement = 500;

    // Text for comparing rows. The separator after each value keeps neighbours apart: 1, 23 and
    // 12, 3 would otherwise both read 123.
    static QByteArray RowText(const Row& row)
    {
        QByteArray text;
        for (const sql::Value& v : row)
            text += RecordingServer::Literal(v) + '\x1f';
        return text;
    }

    // Built from the key's values in key order. Take files rows under this text and Between looks
    // them up by it, so both snapshots have to form it the same way.
    static QByteArray KeyOf(const Table& table, const Row& row)
    {
        if (table.primary.empty())
            return RowText(row);
        QByteArray key;
        for (int c : table.primary)
            key += RecordingServer::Literal(row[size_t(c)]) + '\x1f';
        return key;
    }

    // Callers bind the values in the order of table.primary, after any SET values. The text is
    // empty when there is no primary key.
    static QByteArray KeyCondition(const Table& table)
    {
        QByteArray text;
        for (size_t i = 0; i < table.primary.size(); ++i)
            text += (i ? " AND `" : "`") + table.columns[size_t(table.primary[i])] + "`=?";
        return text;
    }

    // The insert of a table's rows (in key order) into its columns the server does not compute.
    struct Insert {
        QByteArray head;     // "INSERT INTO name (`a`,`b`) VALUES "
        QByteArray markers;  // "(?,?)"
        int width = 0;       // values a row binds
        // Points into the table's own map, so the table has to outlive the Insert and keep its
        // rows unchanged.
        std::vector<const Row*> rows;

        // Text(2) gives INSERT INTO name (`a`,`b`) VALUES (?,?),(?,?). Callers pass at least 1, as
        // no rows would leave VALUES with nothing after it.
        QByteArray Text(size_t n) const
        {
            QByteArray text = head;
            for (size_t i = 0; i < n; ++i)
                text += (i ? "," : "") + markers;
            return text;
        }
    };

    static Insert InsertOf(const Table& table)
    {
        Insert insert;
        QByteArray columns;
        insert.markers = "(";
        for (size_t c = 0; c < table.columns.size(); ++c) {
            // The server refuses a value for a computed column. The loops that bind the rows skip
            // the same columns; were they to differ, values would land on the wrong markers.
            if (table.generated[c])
                continue;
            columns += (insert.width ? ",`" : "`") + table.columns[c] + "`";
            insert.markers += insert.width ? ",?" : "?";
            ++insert.width;
        }
        insert.markers += ")";
        insert.head = "INSERT INTO " + table.name + " (" + columns + ") VALUES ";
        for (const auto& entry : table.rows)
            insert.rows.push_back(&entry.second);
        return insert;
    }

    static void InsertRows(sql::Server& db, const Table& table)
    {
        const Insert insert = InsertOf(table);
        const std::vector<const Row*>& rows = insert.rows;
        // Holds two entries at most: the full size and the remainder.
        std::map<size_t, std::unique_ptr<sql::PreparedStmt>> statements;
        for (size_t first = 0; first < rows.size(); first += kRowsPerStatement) {
            const size_t n = std::min(rows.size() - first, size_t(kRowsPerStatement));
            std::unique_ptr<sql::PreparedStmt>& statement = statements[n];
            if (!statement)
                statement = db.Prepare(insert.Text(n), int(n) * insert.width);
            // Runs on across the rows of one statement: with two written columns, the second row
            // starts at marker 2.
            int at = 0;
            for (size_t i = 0; i < n; ++i)
                for (size_t c = 0; c < table.columns.size(); ++c)
                    if (!table.generated[c])
                        statement->BindValue(at++, (*rows[first + i])[c]);
            statement->Execute();
        }
    }

    static void UpdateRows(sql::Server& db, const Table& table)
    {
        QByteArray set;
        // Places the commas and also counts the SET markers, so the statement has width plus the
        // key's columns in all: two written columns and a key of one make three.
        int width = 0;
        for (size_t c = 0; c < table.columns.size(); ++c)
            if (!table.generated[c])
                set += (width++ ? ",`" : "`") + table.columns[c] + "`=?";
        auto statement = db.Prepare("UPDATE " + table.name + " SET " + set + " WHERE " + KeyCondition(table),
                                    width + int(table.primary.size()));
        // One prepared statement serves the whole table and is run once for each row.
        for (const auto& entry : table.rows) {
            int at = 0;
            for (size_t c = 0; c < table.columns.size(); ++c)
                if (!table.generated[c])
                    statement->BindValue(at++, entry.second[c]);
            for (int c : table.primary)
                statement->BindValue(at++, entry.second[size_t(c)]);
            statement->Execute();
        }
    }

    // Parents before children by the databases' foreign keys, so the inserts need no check off.
    void OrderByParents(sql::Server& db)
    {
        // For each child table, the tables it refers to. The names are quoted just as Take quotes
        // Table::name, or the lookups below would miss.
        std::map<QByteArray, std::set<QByteArray>> parents;
        auto rows = db.Query("SELECT CONSTRAINT_SCHEMA,TABLE_NAME,UNIQUE_CONSTRAINT_SCHEMA,REFERENCED_TABLE_NAME FROM "
                             "information_schema.REFERENTIAL_CONSTRAINTS");
        while (rows->Next()) {
            sql::Value schema, table, parentSchema, parent;
            rows->GetValue(0, &schema);
            rows->GetValue(1, &table);
            rows->GetValue(2, &parentSchema);
            rows->GetValue(3, &parent);
            const QByteArray child = db.QuoteIdentifier(schema.ToQString()) + "." + db.QuoteIdentifier(table.ToQString());
            const QByteArray of = db.QuoteIdentifier(parentSchema.ToQString()) + "." + db.QuoteIdentifier(parent.ToQString());
            // A table that refers to itself would wait for itself and never be ready.
            if (child != of)
                parents[child].insert(of);
        }
        std::vector<Table> ordered;
        std::set<QByteArray> placed;
        // Each pass moves one table over, so the loop ends. With a, b, c where a refers to c and c
        // to b, it takes b, then c, then a. A parent that got no new rows is not in m_added and
        // holds nobody up.
        while (!m_added.empty()) {
            auto ready = std::find_if(m_added.begin(), m_added.end(), [&](const Table& t) {
                for (const QByteArray& parent : parents[t.name])
                    if (!placed.count(parent)
                        && std::any_of(m_added.begin(), m_added.end(), [&](const Table& o) { return o.name == parent; }))
                        return false;
                return true;
            });
            if (ready == m_added.end())
                ready = m_added.begin(); // a cycle: taken as it comes
            // Noted before the move below takes the name out of the table.
            placed.insert(ready->name);
            ordered.push_back(std::move(*ready));
            m_added.erase(ready);
        }
        m_added = std::move(ordered);
    }

    // m_added has parents first once OrderByParents has run; InsertRows and Remove depend on it.
    std::vector<Table> m_added, m_changed;
};
