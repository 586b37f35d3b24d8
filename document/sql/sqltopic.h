// One topic of the database back end: its state for the open job, how it loads that job's rows
// and clears, and the named statements it runs.
#pragma once

#include "sql/statements.h"

#include <QtGlobal>

#include <memory>
#include <vector>

namespace sql {
class PreparedStmt;
class Server;
} // namespace sql

class CTheDocumentSQL;

class CSqlTopic {
public:
    explicit CSqlTopic(CTheDocumentSQL& document) : m_document(document) {}
    virtual ~CSqlTopic() = default;
    CSqlTopic(const CSqlTopic&) = delete;
    CSqlTopic& operator=(const CSqlTopic&) = delete;

    // The topic its statements are registered under.
    virtual const char* Topic() const = 0;
    // Reads the topic's rows of the job; throws CMyException or the engine's error when it cannot.
    virtual void Load(qint64 jobId) = 0;
    // Empties the topic as no open job has it.
    virtual void Clear() = 0;

protected:
    CTheDocumentSQL& Document() const { return m_document; }
    // The connection of the calling thread.
    sql::Server& Server() const;
    // A statement of this topic from the back end's statement cache.
    std::shared_ptr<sql::PreparedStmt> Prepare(const char* name) const;

private:
    CTheDocumentSQL& m_document;
};

// Registers the statements of every topic of the database back end; may run more than once.
// The back end runs it when it is made, a test runs it to see them all.
void RegisterDatabaseBackEndStatements();
// The topics of the database back end, in their load order.
std::vector<QByteArray> DatabaseBackEndTopics();
