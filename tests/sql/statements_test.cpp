// The registry of named statements, without a server.
#include "sql/statements.h"

#include "core/myexception.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Namespace-scope objects in one file are built in the order they are defined, so kFirst takes
// both names before kSecond arrives. Swapping the two would leave the TextValue text registered
// and fail the checks below.
const sql::StatementRegistration kFirst{
    {"registrytest", "Count", "SELECT COUNT(*) FROM Settings"},
    {"registrytest", "Write", "UPDATE Settings SET IntegerValue=? WHERE KeyName=?", 2},
};
// The same text again is accepted; another text under a taken name is a conflict and the first stays.
const sql::StatementRegistration kSecond{
    {"registrytest", "Count", "SELECT COUNT(*) FROM Settings"},
    {"registrytest", "Write", "UPDATE Settings SET TextValue=? WHERE KeyName=?", 2},
};

TEST(NamedStatements, FoundByTopicAndNameAndListedInOrder)
{
    const sql::NamedStatement& write = sql::FindStatement("registrytest", "Write");
    EXPECT_STREQ(write.text, "UPDATE Settings SET IntegerValue=? WHERE KeyName=?");
    EXPECT_EQ(write.declaredCount, 2);
    // Count was registered without a marker count, which reads back as -1.
    EXPECT_EQ(sql::FindStatement("registrytest", "Count").declaredCount, -1);
    EXPECT_EQ(sql::StatementText("registrytest", "Count"), QByteArray("SELECT COUNT(*) FROM Settings"));
    // "count" differs from the registered name only in case, so this pins the lookup as
    // case-sensitive.
    for (const char* name : {"count", "Nothing"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(sql::FindStatement("registrytest", name), CMyException);
    }
    EXPECT_THROW(sql::FindStatement("RegistryTest", "Count"), CMyException);

    const std::vector<sql::NamedStatement> all = sql::AllStatements();
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const sql::NamedStatement& a, const sql::NamedStatement& b) {
        // The QByteArray wrappers make the pairs compare characters; bare const char* members
        // would compare addresses.
        return std::make_pair(QByteArray(a.topic), QByteArray(a.name)) < std::make_pair(QByteArray(b.topic), QByteArray(b.name));
    }));
    // Four registrations leave two entries, since neither the repeated Count nor the refused Write
    // adds one.
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const sql::NamedStatement& s) { return QByteArray(s.topic) == "registrytest"; }), 2);
    EXPECT_EQ(sql::StatementConflicts(), (std::vector<QByteArray>{"registrytest/Write"}));
}

} // namespace
