// sql::BulkRows, the batched writer: many rows of one table written in one go.
#pragma once

#include "sql/value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace sql {

class Server;

// Rows of one table held, then written together inside one transaction (a savepoint of the
// caller's): streamed from memory through LOAD DATA LOCAL INFILE where the server allows it (the
// rows held as the load's text from the start), else in multi-row statements of rowsPerStatement
// rows, each size prepared once. Either way the same rows, and a row the insert would refuse (a
// duplicate key, a value that does not fit) fails the whole write. A server that stops taking
// loads between the writer's making and its write has the rows written by statements.
class BulkRows {
public:
    enum Path { Nothing, LoadData, Statements };

    // The table and column names are checked and quoted as identifiers.
    BulkRows(Server& server, const QString& table, const QStringList& columns, int rowsPerStatement = 500);

    int ColumnCount() const { return m_columnCount; }
    qint64 RowCount() const { return m_rows; }
    // One row of ColumnCount values (Null values write NULL).
    void Add(const Value* values);
    void Add(const std::vector<Value>& values);
    // Writes the held rows and lets go of them; answers how they went.
    Path Write();
    // The same without a savepoint of its own, for a caller inside a transaction that any failure
    // fails whole (the rows a refused load took are not undone here, but by its rollback).
    Path WriteInCallersTransaction();
    // The same with a load's answer read later (Server::LoadLocalRowsDeferred: the caller's
    // next use of the session waits for it, Server::TakeDeferredLoad gives its first id and any
    // failure); statements run at once.
    Path WriteInCallersTransactionDeferred();

    // The LOAD DATA text of a value, as it goes into the load's data (backslash escapes, \N for
    // NULL; the separators are the caller's).
    static void AppendLoadText(const Value& value, QByteArray* out);

private:
    Path WriteRows(bool savepoint, bool deferred = false);
    void WriteByStatements();
    void TakeValuesFromLoadText();

    Server& m_server;
    QByteArray m_table;
    QByteArray m_columns;
    int m_columnCount;
    int m_rowsPerStatement;
    qint64 m_rows = 0;
    bool m_load;
    // Every column named is of utf8mb4 or of no character set: the load reads its data as binary.
    bool m_binaryTexts = false;
    // The rows as the load's text, or their values for the statements.
    QByteArray m_text;
    std::vector<Value> m_values;
};

} // namespace sql
