// The cache of prepared statements on one connection, keyed by the caller's SQL text.
#pragma once

#include <QByteArray>
#include <QHash>

#include <memory>

namespace sql {

class PreparedStmt;
class Server;
struct NamedStatement;

class StatementCache {
public:
    explicit StatementCache(Server& server, int capacity = 64);

    // The statement for the text, prepared again when the connection no longer owns it (after a
    // reconnect). "?:N" in the text stands for N markers joined by commas.
    std::shared_ptr<PreparedStmt> Prepare(const QByteArray& sql, int declaredCount = -1);
    // A named statement, by its text and declared count.
    std::shared_ptr<PreparedStmt> Prepare(const NamedStatement& statement);
    int Size() const { return m_entries.size(); }

    // "?:N" expanded; N is at most 65535.
    static QByteArray ExpandMarkers(const QByteArray& sql);

private:
    struct Entry {
        std::shared_ptr<PreparedStmt> statement;
        quint64 lastUse = 0;
    };
    Server& m_server;
    int m_capacity;
    quint64 m_clock = 0;
    QHash<QByteArray, Entry> m_entries;
};

} // namespace sql
