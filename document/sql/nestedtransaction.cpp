// Transactions of the pre-order and order writers, savepoints when nested.
#include "document/sql/nestedtransaction.h"

#include "sql/server.h"

CNestedTransaction::CNestedTransaction(sql::Server& server, int& depth)
    : m_depth(depth), m_level(depth), m_transaction(std::make_unique<sql::Transaction>(server))
{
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
    m_transaction->Commit();
}

void CNestedTransaction::Rollback()
{
    m_open = false;
    m_depth = m_level;
    m_transaction->Rollback();
}
