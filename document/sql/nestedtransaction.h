// Transactions of the database back end's pre-order and order writers, savepoints when nested.
#pragma once

#include <memory>

namespace sql {
class Server;
class Transaction;
} // namespace sql

// A transaction of the pre-order and order writers: the outermost begins and commits on the
// connection, an inner one (or one inside a transaction the connection already has) is a
// savepoint, so a writer that calls another keeps all of its work in one transaction. Rolls back
// on destruction unless committed.
class CNestedTransaction {
public:
    CNestedTransaction(sql::Server& server, int& depth);
    ~CNestedTransaction();
    CNestedTransaction(const CNestedTransaction&) = delete;
    CNestedTransaction& operator=(const CNestedTransaction&) = delete;
    void Commit();
    void Rollback();

private:
    int& m_depth;
    int m_level;
    std::unique_ptr<sql::Transaction> m_transaction;
    bool m_open = true;
};
