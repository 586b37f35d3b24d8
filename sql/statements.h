// The SQL of the job database as named statements, kept per topic beside the code that runs them,
// so one test can prepare every one of them against the schema.
#pragma once

#include <QByteArray>

#include <initializer_list>
#include <vector>

namespace sql {

struct NamedStatement {
    const char* topic;
    const char* name;
    // As the statement cache takes it: "?:N" stands for N markers.
    const char* text;
    // The parameters the caller binds (unbound ones are NULL); -1 none.
    int declaredCount = -1;
};

// Adds statements to the registry; a topic registers its own through a StatementRegistration at
// namespace scope in the file that runs them. A name given again with the same text is accepted;
// with another text the first stays and the name is listed by StatementConflicts.
void RegisterStatements(std::initializer_list<NamedStatement> statements);
// The same for a list a topic keeps; the entries must outlive the registry (static storage).
void RegisterStatements(const std::vector<NamedStatement>& statements);

class StatementRegistration {
public:
    StatementRegistration(std::initializer_list<NamedStatement> statements) { RegisterStatements(statements); }
};

// The statement of topic and name; throws CMyException E_INVALIDARG for one not registered, so a
// misspelt name fails where it is used.
const NamedStatement& FindStatement(const char* topic, const char* name);
// Its text, for a plain query.
QByteArray StatementText(const char* topic, const char* name);
// Every registered statement, by topic and then name.
std::vector<NamedStatement> AllStatements();
// "topic/name" of every name that two registrations gave different texts.
std::vector<QByteArray> StatementConflicts();

} // namespace sql
