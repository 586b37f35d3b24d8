// The database back end's construction; its topics live in their own files.
#include "document/sql/documentsql.h"

#include "sql/server.h"

CTheDocumentSQL::CTheDocumentSQL(const std::shared_ptr<sql::Server>& server, CTheDocument* document)
    : CTheDocumentImpl(document), m_server(server)
{
}

CTheDocumentSQL::~CTheDocumentSQL() = default;
