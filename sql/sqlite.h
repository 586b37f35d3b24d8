// sql::Sqlite: the SQL connection over SQLite, for a job's auxiliary image file.
#pragma once

#include "sql/server.h"

#include <QString>

#include <exception>
#include <memory>

struct sqlite3;

namespace sql {

class Sqlite : public Server {
public:
    // A SQLite failure: its result code and "Sqlite Error (n): text".
    class Error : public std::exception {
    public:
        Error(int code, QByteArray message) : m_code(code), m_message(std::move(message)) {}
        int Code() const { return m_code; }
        const char* what() const noexcept override { return m_message.constData(); }

    private:
        int m_code;
        QByteArray m_message;
    };

    class PreparedStmt;

    // Read-write, created when missing; none when the file cannot be opened.
    static std::unique_ptr<Sqlite> Open(const QString& path);
    enum class Access { ReadWrite, ReadOnly };
    // An existing file only; none when it is missing.
    static std::unique_ptr<Sqlite> OpenExisting(const QString& path, Access access = Access::ReadWrite);

    ~Sqlite() override;
    Sqlite(const Sqlite&) = delete;
    Sqlite& operator=(const Sqlite&) = delete;

    bool IsSqlite(int unused = 0) const override;
    bool IsConnected() const override;
    // SQLite's own words for a transaction.
    void Begin() override;
    std::unique_ptr<Result> Query(const QByteArray& sql) override;
    std::unique_ptr<sql::PreparedStmt> Prepare(const QByteArray& sql, int declaredCount = -1) override;
    bool OwnsStatement(const sql::PreparedStmt& statement) const override;
    // Always -1: the changed-row count is the result's.
    int GetAffectedRows() override;
    qint64 GetLastInsertId() override;

    // The journal mode every connection runs in: a rollback journal on disk, so a crash in the
    // middle of a transaction leaves the last committed state.
    static const char* JournalMode();

private:
    explicit Sqlite(sqlite3* db);
    sqlite3* m_db;
};

} // namespace sql
