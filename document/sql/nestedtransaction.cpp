// Transactions of the pre-order and order writers, savepoints when nested.
#include "document/sql/nestedtransaction.h"

#include "sql/server.h"

namespace {

QByteArray SavepointName(int level)
{
    return "orvanta_nested_" + QByteArray::number(level);
}

} // namespace

CNestedTransaction::CNestedTransaction(sql::Server& server, int& depth) : m_server(server), m_depth(depth), m_level(depth)
{
    if (m_level == 0)
        m_server.Begin();
    else
        m_server.Query("SAVEPOINT " + SavepointName(m_level));
    ++m_depth;
}

CNestedTransaction::~CNestedTransaction()
{
    if (!m_open)
        return;
    try {
        Rollback();
    } catch (...) {
        // The error that brought us here is the one the caller hears of.
    }
}

void CNestedTransaction::Commit()
{
    m_open = false;
    m_depth = m_level;
    if (m_level == 0)
        m_server.Commit();
    else
        m_server.Query("RELEASE SAVEPOINT " + SavepointName(m_level));
}

void CNestedTransaction::Rollback()
{
    m_open = false;
    m_depth = m_level;
    if (m_level == 0)
        m_server.Rollback();
    else
        m_server.Query("ROLLBACK TO SAVEPOINT " + SavepointName(m_level));
}
