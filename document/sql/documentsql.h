// The database back end: a job kept in the job database on the shared connection.
#pragma once

#include "document/documentimpl.h"

namespace sql {
class Server;
} // namespace sql

class CTheDocumentSQL final : public CTheDocumentImpl {
    Q_OBJECT

public:
    // server: the shared connection, referenced for the back end's life (it may be closed).
    CTheDocumentSQL(const std::shared_ptr<sql::Server>& server, CTheDocument* document);

    const std::shared_ptr<sql::Server>& GetServer() const { return m_server; }
    ~CTheDocumentSQL() override;

    // The storage operations, generated from document/operations.tsv and sql/implemented.txt.
#include "document/documentsql_ops.inc"

private:
    std::shared_ptr<sql::Server> m_server;
    // The open job's row id; invalid while no job is open.
    QVariant m_jobId;
};
