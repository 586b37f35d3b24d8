// The registry of named statements.
#include "sql/statements.h"

#include "core/myexception.h"

#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace sql {

namespace {

// Holds one process-wide table of statements that topics fill and callers search by topic and
// name. Both RegisterStatements overloads pass a pointer range to Register, which adds entries and
// notes conflicts; FindStatement, StatementText, AllStatements and StatementConflicts read the
// result. Each access takes the registry's mutex, so registering and looking up may happen on
// different threads.
struct Registry {
    std::mutex mutex;
    // Keyed by topic and name; the entries point at registrations of static storage.
    std::map<std::pair<QByteArray, QByteArray>, NamedStatement> statements;
    std::vector<QByteArray> conflicts;
};

Registry& TheRegistry()
{
    // Built on the first call, so a registration at namespace scope finds it ready whatever order
    // the files' static objects are initialised in.
    static Registry registry;
    return registry;
}

void Register(const NamedStatement* first, const NamedStatement* last)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (const NamedStatement* p = first; p != last; ++p) {
        const NamedStatement& s = *p;
        auto [it, inserted] = registry.statements.emplace(std::make_pair(QByteArray(s.topic), QByteArray(s.name)), s);
        // The texts are compared by content, since equal literals may have different addresses. A
        // differing count is a conflict too: the same text with 2 and then -1 is listed.
        if (!inserted && (std::strcmp(it->second.text, s.text) != 0 || it->second.declaredCount != s.declaredCount))
            registry.conflicts.push_back(QByteArray(s.topic) + '/' + s.name);
    }
}

} // namespace

void RegisterStatements(std::initializer_list<NamedStatement> statements)
{
    Register(statements.begin(), statements.end());
}

void RegisterStatements(const std::vector<NamedStatement>& statements)
{
    Register(statements.data(), statements.data() + statements.size());
}

const NamedStatement& FindStatement(const char* topic, const char* name)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto it = registry.statements.find(std::make_pair(QByteArray(topic), QByteArray(name)));
    if (it == registry.statements.end())
        throw CMyException(E_INVALIDARG, QStringLiteral("No statement %1/%2").arg(QLatin1String(topic), QLatin1String(name)));
    // The reference stays good after the lock is released: map nodes do not move on insertion, and
    // nothing here erases or changes an entry.
    return it->second;
}

QByteArray StatementText(const char* topic, const char* name) { return FindStatement(topic, name).text; }

std::vector<NamedStatement> AllStatements()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    std::vector<NamedStatement> all;
    all.reserve(registry.statements.size());
    for (const auto& entry : registry.statements)
        all.push_back(entry.second);
    return all;
}

std::vector<QByteArray> StatementConflicts()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.conflicts;
}

} // namespace sql
