// Driver error kinds and the rule each kind follows, without a server.
#include "sql/errors.h"
#include "sql/duplicatekey.h"
#include "sql/mysql.h"
#include "sql/sqlite.h"

#include "core/myexception.h"

#include <gtest/gtest.h>

#include <set>

#include <stdexcept>

namespace {

using sql::ErrorAction;
using sql::ErrorKind;
using sql::TransactionState;

// The index and value a duplicate-key refusal names, as the server words it (the statement after it
// may hold the same words); anything else names none.
TEST(ErrorKinds, ADuplicateKeyRefusalNamesItsIndexAndValue)
{
    struct Case {
        int number;
        const char* message;
        bool duplicate;
        const char* index;
        const char* value;
    };
    const Case cases[] = {
        {1062, "MySQL Error (1062): Duplicate entry 'AB23CD45' for key 'Subjects_Key'", true, "Subjects_Key", "AB23CD45"},
        {1062, "MySQL Error (1062): Duplicate entry 'AB23CD45' for key 'Subjects.Subjects_Key'", true, "Subjects_Key", "AB23CD45"},
        {1062, "MySQL Error (1062): Duplicate entry '7-x' for key 'AsTags_JobType'; Cause: Statement \"INSERT ... "
               "Duplicate entry 'no' for key 'Other'\" ", true, "AsTags_JobType", "7-x"},
        {1062, "MySQL Error (1062): Duplicate entry '' for key 'Folders_Key'", true, "Folders_Key", ""},
        {1452, "MySQL Error (1452): Duplicate entry 'a' for key 'Subjects_Key'", false, "", ""},
        {1062, "MySQL Error (1062): something else", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const sql::MySql::Error error(c.number, c.message);
        sql::DuplicateKey found;
        ASSERT_EQ(sql::DuplicateKeyOf(error, &found), c.duplicate);
        if (c.duplicate) {
            EXPECT_EQ(found.index, QByteArray(c.index));
            EXPECT_EQ(found.value, QString::fromLatin1(c.value));
            EXPECT_TRUE(sql::IsDuplicateIn(error, c.index));
            EXPECT_FALSE(sql::IsDuplicateIn(error, "Images_Key"));
        }
    }
    EXPECT_FALSE(sql::DuplicateKeyOf(sql::Sqlite::Error(19, "UNIQUE constraint failed: Subjects.SubjectKey"), nullptr));
    EXPECT_FALSE(sql::DuplicateKeyOf(std::runtime_error("Duplicate entry 'a' for key 'b'"), nullptr));
}

TEST(ErrorKinds, ServerNumbersSortIntoTheirKinds)
{
    struct Case {
        int number;
        ErrorKind kind;
    } cases[] = {
        {2006, ErrorKind::LostConnection},  {2013, ErrorKind::LostConnection}, {2055, ErrorKind::LostConnection},
        {1927, ErrorKind::LostConnection},  {1205, ErrorKind::LockWaitTimeout}, {1213, ErrorKind::Deadlock},
        {1062, ErrorKind::Constraint},      {1451, ErrorKind::Constraint},     {1452, ErrorKind::Constraint},
        {1047, ErrorKind::NodeNotReady},    {1180, ErrorKind::NodeNotReady},
        {1064, ErrorKind::Other},           {1146, ErrorKind::Other},          {0, ErrorKind::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(sql::ClassifyMySqlError(c.number), c.kind) << sql::ErrorKindName(sql::ClassifyMySqlError(c.number));
        EXPECT_EQ(sql::ClassifyError(sql::MySql::Error(c.number, "MySQL Error")), c.kind);
    }
}

TEST(ErrorKinds, SqliteCodesAndOtherExceptions)
{
    struct Case {
        const char* name;
        int code;
        ErrorKind kind;
    } cases[] = {
        {"busy", 5, ErrorKind::LockWaitTimeout},
        {"busy snapshot (extended)", 5 | (2 << 8), ErrorKind::LockWaitTimeout},
        {"locked", 6, ErrorKind::LockWaitTimeout},
        {"constraint", 19, ErrorKind::Constraint},
        {"unique (extended)", 19 | (8 << 8), ErrorKind::Constraint},
        {"error", 1, ErrorKind::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sql::ClassifyError(sql::Sqlite::Error(c.code, "Sqlite Error")), c.kind);
    }
    EXPECT_EQ(sql::ClassifyError(std::runtime_error("1205")), ErrorKind::Other);
    EXPECT_EQ(sql::ClassifyError(CMyException(E_INVALIDARG, "x")), ErrorKind::Other);
}

TEST(ErrorKinds, TheRuleOfEachKindInsideAndOutsideATransaction)
{
    struct Case {
        ErrorKind kind;
        ErrorAction outside;
        ErrorAction inside;
    } cases[] = {
        {ErrorKind::LostConnection, ErrorAction::Reconnect, ErrorAction::FailTransaction},
        {ErrorKind::LockWaitTimeout, ErrorAction::Fail, ErrorAction::RetryTransaction},
        {ErrorKind::Deadlock, ErrorAction::RetryStatement, ErrorAction::RetryTransaction},
        {ErrorKind::NodeNotReady, ErrorAction::RetryStatement, ErrorAction::RetryTransaction},
        {ErrorKind::Constraint, ErrorAction::Fail, ErrorAction::Fail},
        {ErrorKind::Other, ErrorAction::Fail, ErrorAction::Fail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(sql::ErrorKindName(c.kind));
        EXPECT_EQ(sql::ActionFor(c.kind, TransactionState::Outside), c.outside);
        EXPECT_EQ(sql::ActionFor(c.kind, TransactionState::Inside), c.inside);
    }
}

TEST(ErrorKinds, ConflictPausesGrowAtRandomUpToTheirBound)
{
    struct Case {
        int attempt, low, high;
    } cases[] = {{1, 2, 7}, {2, 5, 15}, {3, 10, 30}, {5, 40, 120}, {7, 160, 480}, {8, 200, 600}, {20, 200, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attempt);
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) {
            const int pause = sql::ConflictPauseMs(c.attempt);
            EXPECT_GE(pause, c.low);
            EXPECT_LE(pause, c.high);
            seen.insert(pause);
        }
        EXPECT_GT(seen.size(), 2u) << "the pauses are drawn at random";
    }
    EXPECT_TRUE(sql::IsConflict(ErrorKind::Deadlock));
    EXPECT_TRUE(sql::IsConflict(ErrorKind::NodeNotReady));
    EXPECT_FALSE(sql::IsConflict(ErrorKind::LockWaitTimeout));
    EXPECT_GT(sql::kConflictAttempts, sql::kTransactionAttempts);
}

// A failed connect is told in words where the client library gives only the system's number.
TEST(UnreachedServerReason, TheLibrarysNumberInParenthesesIsToldInWords)
{
    const struct {
        unsigned number;
        const char* text;
        bool waitedOut;
        const char* starts; // empty: nothing to add
    } cases[] = {
        {2002, "Can't connect to server on '10.1.2.3' (115)", true, "The server did not answer within 10 seconds"},
        {2002, "Can't connect to server on '127.0.0.1' (115)", false, "Nothing accepts connections there"},
        {2003, "Can't connect to MySQL server on 'db' (110 \"Connection timed out\")", true, ""},
        {2003, "Can't connect to MySQL server on 'db' (110)", true, "The server did not answer within 10 seconds"},
        {2002, "Can't connect to server on '127.0.0.1' (111)", false, "Nothing accepts connections there"},
        {2002, "Can't connect to server on 'db' (113)  ", false, "The network does not reach that host."},
        {2005, "Unknown server host 'dbx' (-2)", false, "No host of that name is known."},
        {2002, "Can't connect to server on 'db' (99)", false, ""},
        {2002, "Can't connect to server on 'db'", true, ""},
        {1045, "Access denied for user 'lab'@'10.0.0.2' (using password: YES)", false, ""},
        {2002, "Can't connect to server on 'db' (abc)", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString why = sql::UnreachedServerReason(c.number, QByteArray(c.text), 10, c.waitedOut);
        if (!*c.starts)
            EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        else
            EXPECT_TRUE(why.startsWith(QString::fromUtf8(c.starts))) << why.toStdString();
    }
}

} // namespace
