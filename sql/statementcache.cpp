// Prepared statements kept per SQL text, dropped when their session is gone or least recently used.
#include "sql/statementcache.h"

#include "core/myexception.h"
#include "sql/server.h"
#include "sql/statements.h"

namespace sql {

StatementCache::StatementCache(Server& server, int capacity) : m_server(server), m_capacity(capacity) {}

QByteArray StatementCache::ExpandMarkers(const QByteArray& sql)
{
    QByteArray out;
    out.reserve(sql.size());
    for (int i = 0; i < sql.size(); ++i) {
        if (sql[i] == '?' && i + 2 < sql.size() && sql[i + 1] == ':' && sql[i + 2] >= '0' && sql[i + 2] <= '9') {
            int j = i + 2;
            long n = 0;
            while (j < sql.size() && sql[j] >= '0' && sql[j] <= '9') {
                n = n * 10 + (sql[j] - '0');
                if (n > 65535)
                    THROW_MYEXCEPTION(E_INVALIDARG);
                ++j;
            }
            for (long k = 0; k < n; ++k)
                out += k ? ",?" : "?";
            i = j - 1;
        } else {
            out += sql[i];
        }
    }
    return out;
}

std::shared_ptr<PreparedStmt> StatementCache::Prepare(const QByteArray& sql, int declaredCount)
{
    ++m_clock;
    auto it = m_entries.find(sql);
    if (it != m_entries.end() && m_server.OwnsStatement(*it->statement)) {
        it->lastUse = m_clock;
        return it->statement;
    }
    for (auto e = m_entries.begin(); e != m_entries.end();) {
        if (!m_server.OwnsStatement(*e->statement))
            e = m_entries.erase(e);
        else
            ++e;
    }
    if (m_entries.size() >= m_capacity) {
        auto oldest = m_entries.begin();
        for (auto e = m_entries.begin(); e != m_entries.end(); ++e)
            if (e->lastUse < oldest->lastUse)
                oldest = e;
        m_entries.erase(oldest);
    }
    std::shared_ptr<PreparedStmt> statement = m_server.Prepare(ExpandMarkers(sql), declaredCount);
    m_entries.insert(sql, Entry{statement, m_clock});
    return statement;
}

} // namespace sql

namespace sql {

std::shared_ptr<PreparedStmt> StatementCache::Prepare(const NamedStatement& statement)
{
    return Prepare(QByteArray(statement.text), statement.declaredCount);
}

} // namespace sql
