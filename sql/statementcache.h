// The cache of prepared statements on one connection, keyed by the caller's SQL text.
#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>

namespace sql {

class PreparedStmt;
class Server;
struct NamedStatement;

class StatementCache {
public:
    // At most capacity statements are kept; the least recently used one goes first.
    explicit StatementCache(Server& server, int capacity = 64);
    // The same on a shared connection, which the cache keeps alive.
    explicit StatementCache(std::shared_ptr<Server> server, int capacity = 64);
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The statement for the text, prepared again when the connection no longer owns it (after a
    // reconnect; every other statement of the old session leaves the cache then). "?:N" in the text
    // stands for N markers joined by commas. A statement keeps its bindings between uses.
    std::shared_ptr<PreparedStmt> Prepare(const QByteArray& sql, int declaredCount = -1);
    // A named statement, by its text and declared count.
    std::shared_ptr<PreparedStmt> Prepare(const NamedStatement& statement);
    int Size() const { return int(m_entries.size()); }
    // How often a statement was prepared on the connection (each miss once).
    int PrepareCount() const { return m_prepared; }
    Server& GetServer() const { return m_server; }
    // The connection's last insert id as decimal text; empty when it is 0.
    QString GetLastInsertIdText() const;

    // "?:N" expanded; N is at most 65535. "?:" without digits and "?:0" vanish.
    static QByteArray ExpandMarkers(const QByteArray& sql);

private:
    struct Entry {
        std::shared_ptr<PreparedStmt> statement;
        quint64 lastUse = 0;
    };
    std::shared_ptr<Server> m_keep;
    Server& m_server;
    int m_capacity;
    int m_prepared = 0;
    quint64 m_clock = 0;
    // In text order, byte by byte: of equally old entries the first in this order goes.
    std::map<QByteArray, Entry> m_entries;
};

// A multi-row statement's rows: first, then other count - 1 times (other with its separator).
QByteArray RepeatedRows(const char* first, const char* other, int count);

} // namespace sql
