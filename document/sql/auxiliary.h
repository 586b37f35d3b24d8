// The auxiliary image store of a database job: the shared "_aux" database beside the job
// database, or a SQLite file of the job (".auxiliary").
#pragma once

#include "document/sql/documentsql.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace sql {
class PreparedStmt;
class Server;
class Sqlite;
} // namespace sql

// One store, made for one operation and deleted after it.
class CTheDocumentSQL::Auxiliary {
public:
    virtual ~Auxiliary();
    virtual bool IsFile() const = 0;
    // The store has the ImageAlphas table.
    virtual bool HasImageAlphas() = 0;
    // A statement written for the file store's tables and columns, prepared on the store; owned by
    // the caller. Throws the connection's error.
    virtual std::unique_ptr<sql::PreparedStmt> Prepare(const QByteArray& sql) = 0;
};

// The shared store in the database named after the job database with "_aux" appended.
class MysqlAuxiliary final : public CTheDocumentSQL::Auxiliary {
public:
    MysqlAuxiliary(sql::Server& server, const QString& databaseName);
    bool IsFile() const override { return false; }
    bool HasImageAlphas() override { return true; }
    std::unique_ptr<sql::PreparedStmt> Prepare(const QByteArray& sql) override;
    // The text Prepare sends for sql, for a statement cache of the same connection.
    QByteArray StatementText(const QByteArray& sql) const;
    const QString& DatabaseName() const { return m_databaseName; }

private:
    sql::Server& m_server;
    QString m_databaseName;
};

// A store file of its own, on its own SQLite connection.
class SqliteAuxiliary final : public CTheDocumentSQL::Auxiliary {
public:
    explicit SqliteAuxiliary(std::unique_ptr<sql::Sqlite> file);
    ~SqliteAuxiliary() override;
    bool IsFile() const override { return true; }
    bool HasImageAlphas() override;
    std::unique_ptr<sql::PreparedStmt> Prepare(const QByteArray& sql) override;
    sql::Sqlite& File() const { return *m_file; }

private:
    std::unique_ptr<sql::Sqlite> m_file;
    enum class Probe { NotYet, Absent, Present } m_alphas = Probe::NotYet;
};

// ".auxiliary".
extern const QLatin1String AuxiliaryFileExtension;
// The database name followed by "_aux".
QString AuxiliaryDatabaseName(const QString& databaseName);
// A statement of the file store rewritten for the shared store, word by word: "Ext" leaves the
// front of every identifier, and each of the store's table names gets the quoted database name
// in front. Strings and quoted identifiers stay as they are, so no part of a value or of the
// database name is rewritten.
QByteArray RewriteAuxiliaryStatement(const QByteArray& sql, const QByteArray& quotedDatabase);
// A store file: read-only, or writable (created when missing and asked to) with its tables made;
// none when it cannot be opened or created.
std::unique_ptr<SqliteAuxiliary> OpenAuxiliaryFile(const QString& path, bool writable, bool createIfMissing);
// The store file's tables, made when missing: an existing file keeps its data.
void CreateAuxiliaryTables(sql::Sqlite& file);
