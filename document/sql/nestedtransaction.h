// Transactions of the database back end's pre-order and order writers, savepoints when nested.
#pragma once

namespace sql {
class Server;
} // namespace sql

// A transaction of the pre-order and order writers: the outermost begins and commits on the
// connection, an inner one is a savepoint inside it, so a writer that calls another keeps all
// of its work in one transaction. Rolls back on destruction unless committed.
class CNestedTransaction {
public:
    CNestedTransaction(sql::Server& server, int& depth);
    ~CNestedTransaction();
    CNestedTransaction(const CNestedTransaction&) = delete;
    CNestedTransaction& operator=(const CNestedTransaction&) = delete;
    void Commit();
    void Rollback();

private:
    sql::Server& m_server;
    int& m_depth;
    int m_level;
    bool m_open = true;
};
