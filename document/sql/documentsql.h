// The database back end: a job kept in the job database, held as one object per topic.
#pragma once

#include "document/documentimpl.h"

#include <memory>
#include <vector>

namespace sql {
class Server;
} // namespace sql

class CJobTopic;
class CSqlTopic;

class CTheDocumentSQL final : public CTheDocumentImpl {
    Q_OBJECT

public:
    explicit CTheDocumentSQL(CTheDocument* document);
    ~CTheDocumentSQL() override;

    // The connection of the calling thread (sql::GetDatabaseServer), asked for on each use:
    // connections are not shared between threads.
    sql::Server& Server() const;

    // Loads every topic from the job row of the id, in the topic order; on failure every topic is
    // cleared again and the error passes on. The open operations run it.
    void LoadTopics(qint64 jobId);
    // Clears every topic in the topic order, as a closed job has them.
    void ClearTopics();
    const CJobTopic& JobTopic() const { return *m_job; }

    // The storage operations, generated from document/operations.tsv and sql/implemented.txt.
#include "document/documentsql_ops.inc"

private:
    template <typename Topic, typename... Arguments>
    Topic* AddTopic(Arguments&&... arguments);

    std::vector<std::unique_ptr<CSqlTopic>> m_topics;
    CJobTopic* m_job = nullptr;
};
