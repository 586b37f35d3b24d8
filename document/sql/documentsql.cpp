// The database back end's construction and its topics in their order; the operations live in
// the files of their topics.
#include "document/sql/documentsql.h"

#include "document/sql/jobtopic.h"
#include "sql/connection.h"
#include "sql/server.h"

template <typename Topic, typename... Arguments>
Topic* CTheDocumentSQL::AddTopic(Arguments&&... arguments)
{
    auto topic = std::make_unique<Topic>(*this, std::forward<Arguments>(arguments)...);
    Topic* added = topic.get();
    m_topics.push_back(std::move(topic));
    return added;
}

CTheDocumentSQL::CTheDocumentSQL(CTheDocument* document) : CTheDocumentImpl(document)
{
    RegisterDatabaseBackEndStatements();
    // The topic order: loading and clearing walk them in this order, so a topic may use those
    // before it (every topic reads the rows of the job the job topic holds).
    m_job = AddTopic<CJobTopic>();
}

CTheDocumentSQL::~CTheDocumentSQL() = default;

sql::Server& CTheDocumentSQL::Server() const
{
    return *sql::GetDatabaseServer();
}

void CTheDocumentSQL::LoadTopics(qint64 jobId)
{
    try {
        for (const std::unique_ptr<CSqlTopic>& topic : m_topics)
            topic->Load(jobId);
    } catch (...) {
        ClearTopics();
        throw;
    }
}

void CTheDocumentSQL::ClearTopics()
{
    for (const std::unique_ptr<CSqlTopic>& topic : m_topics)
        topic->Clear();
}
