// The database topics' shared helpers and the registration of their statements.
#include "document/sql/sqltopic.h"

#include "document/sql/documentsql.h"
#include "document/sql/imagestopic.h"
#include "document/sql/jobtopic.h"
#include "document/sql/matchestopic.h"
#include "sql/server.h"
#include "sql/statementcache.h"

namespace {

// Every topic's statements, in the back end's topic order.
struct TopicStatements {
    // Has to equal what the topic's Topic() returns, since Prepare looks statements up by that
    // text.
    const char* topic;
    // A function address, so a topic's statement list is asked for only when
    // RegisterDatabaseBackEndStatements calls it.
    const std::vector<sql::NamedStatement>& (*statements)();
};

const TopicStatements kTopics[] = {
    {CJobTopic::kTopic, &CJobTopic::Statements},
    {CImageRowsTopic::kTopic, &CImageRowsTopic::Statements},
    {CMatchRowsTopic::kTopic, &CMatchRowsTopic::Statements},
    {"knockouts", &KnockoutProviderStatements},
};

} // namespace

sql::Server& CSqlTopic::Server() const
{
    return m_document.Server();
}

// The name is looked up under this object's own Topic(), so the topic's statements must be
// registered before the first call.
std::shared_ptr<sql::PreparedStmt> CSqlTopic::Prepare(const char* name) const
{
    return m_document.Statements().Prepare(sql::FindStatement(Topic(), name));
}

void RegisterDatabaseBackEndStatements()
{
    for (const TopicStatements& topic : kTopics)
        sql::RegisterStatements(topic.statements());
}

std::vector<QByteArray> DatabaseBackEndTopics()
{
    // The texts are copied in table order, so moving a row of kTopics changes the order callers
    // get.
    std::vector<QByteArray> topics;
    for (const TopicStatements& topic : kTopics)
        topics.emplace_back(topic.topic);
    return topics;
}
