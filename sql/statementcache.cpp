// Prepared statements kept per SQL text, dropped when their session is gone or least recently used.
#include "sql/statementcache.h"

#include "core/myexception.h"
#include "sql/server.h"
#include "sql/statements.h"

namespace sql {

StatementCache::StatementCache(Server& server, int capacity) : m_server(server), m_capacity(capacity) {}

StatementCache::StatementCache(std::shared_ptr<Server> server, int capacity)
    : m_keep(std::move(server)), m_server(*m_keep), m_capacity(capacity)
{
}

// The statements go before the connection they were prepared on.
StatementCache::~StatementCache()
{
    m_entries.clear();
}

// Each round takes the first "?:" from the start again, so what an expansion leaves before a
// ":" ("?:1:" gives "?" then ":") is a marker of its own.
QByteArray StatementCache::ExpandMarkers(const QByteArray& sql)
{
    QByteArray out = sql;
    for (int at = out.indexOf("?:"); at >= 0; at = out.indexOf("?:")) {
        int j = at + 2;
        long n = 0;
        while (j < out.size() && out[j] >= '0' && out[j] <= '9') {
            n = n * 10 + (out[j] - '0');
            // Our texts ask for a few hundred at most; a run this long is a mistake, not a list.
            if (n > 65535)
                THROW_MYEXCEPTION(E_INVALIDARG);
            ++j;
        }
        QByteArray markers;
        if (n > 0) {
            markers.reserve(int(2 * n - 1));
            markers += '?';
            for (long k = 1; k < n; ++k)
                markers += ",?";
        }
        out.replace(at, j - at, markers);
    }
    return out;
}

std::shared_ptr<PreparedStmt> StatementCache::Prepare(const QByteArray& sql, int declaredCount)
{
    ++m_clock;
    auto it = m_entries.find(sql);
    if (it != m_entries.end()) {
        if (m_server.OwnsStatement(*it->second.statement)) {
            it->second.lastUse = m_clock;
            return it->second.statement;
        }
        // A new session: none of the old one's statements is of use any more.
        for (auto e = m_entries.begin(); e != m_entries.end();) {
            if (!m_server.OwnsStatement(*e->second.statement))
                e = m_entries.erase(e);
            else
                ++e;
        }
    }
    const QByteArray expanded = ExpandMarkers(sql);
    if (int(m_entries.size()) >= m_capacity) {
        auto oldest = m_entries.begin();
        for (auto e = m_entries.begin(); e != m_entries.end(); ++e)
            if (e->second.lastUse < oldest->second.lastUse)
                oldest = e;
        m_entries.erase(oldest);
    }
    std::shared_ptr<PreparedStmt> statement = m_server.Prepare(expanded, declaredCount);
    ++m_prepared;
    m_entries[sql] = Entry{statement, m_clock};
    return statement;
}

std::shared_ptr<PreparedStmt> StatementCache::Prepare(const NamedStatement& statement)
{
    return Prepare(QByteArray(statement.text), statement.declaredCount);
}

QString StatementCache::GetLastInsertIdText() const
{
    const qint32 id = qint32(m_server.GetLastInsertId());
    return id == 0 ? QString() : QString::number(id);
}

QByteArray RepeatedRows(const char* first, const char* other, int count)
{
    QByteArray text = first;
    for (int i = 1; i < count; ++i)
        text += other;
    return text;
}

} // namespace sql
