// Schema scripts: a small statement splitter and the folder runner.
#include "sql/schemascript.h"

#include "core/myexception.h"
#include "sql/connection.h"
#include "sql/mysql.h"
#include "sql/server.h"
#include "sql/statements.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <map>
#include <optional>

namespace sql {

namespace {

// The functions below fetch these texts by group and name through StatementText. WriteStep relies
// on a unique key over KeyName in Settings: without one, each step would add a row instead of
// updating the number.
const StatementRegistration kSchemascriptStatements{
    // Table names compare without case on the sites' servers: information_schema keeps them as created.
    {"schema", "HasSettings",
     "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() AND LOWER(TABLE_NAME)='settings'"},
    {"schema", "ReadStep", "SELECT IntegerValue FROM Settings WHERE KeyName='SchemaStep'"},
    {"schema", "WriteStep",
     "INSERT INTO Settings (KeyName,IntegerValue) VALUES ('SchemaStep',?) ON DUPLICATE KEY UPDATE "
     "IntegerValue=VALUES(IntegerValue)",
     1},
    // Under a binary log only SUPER may create functions and triggers, unless the server trusts
    // their creators; the SUPER grant of the user the server took the login as.
    {"schema", "RoutineRights",
     "SELECT @@log_bin, @@log_bin_trust_function_creators, (SELECT COUNT(*) FROM "
     "information_schema.USER_PRIVILEGES WHERE PRIVILEGE_TYPE='SUPER' AND GRANTEE=CONCAT('''',"
     "SUBSTRING_INDEX(CURRENT_USER(),'@',1),'''@''',SUBSTRING_INDEX(CURRENT_USER(),'@',-1),''''))"},
};

QList<QByteArray> ReadScript(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CMyException(STG_E_FILENOTFOUND, QStringLiteral("Cannot read schema file %1").arg(path));
    return SplitSqlScript(file.readAll());
}

// The step files of the folder by number.
std::map<int, QString> StepFiles(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        throw CMyException(STG_E_PATHNOTFOUND, QStringLiteral("Schema folder not found: %1").arg(folder));
    // Keyed by number, so steps run in numeric order: by name, "10-b.sql" would come before
    // "9-a.sql".
    std::map<int, QString> steps;
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        int digits = 0;
        while (digits < name.size() && name[digits].isDigit())
            ++digits;
        bool ok = false;
        // The conversion fails for a name without leading digits and for a number too large for an
        // int. Leading zeros are fine: "0012-jobs.sql" is step 12.
        const int number = name.left(digits).toInt(&ok);
        if (!ok || number <= 0 || digits >= name.size() || name[digits] != QLatin1Char('-'))
            throw CMyException(E_INVALIDARG, QStringLiteral("Schema file %1 does not start with its step number").arg(name));
        // Catches the same number written in two ways, such as "1-a.sql" and "01-b.sql".
        if (!steps.emplace(number, dir.filePath(name)).second)
            throw CMyException(E_INVALIDARG, QStringLiteral("Two schema files of step %1 in %2").arg(number).arg(folder));
    }
    return steps;
}

} // namespace

// Walks the script once, copying quoted text unchanged, replacing comments by white space and
// cutting at semicolons. It knows no DELIMITER command, so a routine in a script needs a body
// without semicolons of its own.
QList<QByteArray> SplitSqlScript(const QByteArray& script)
{
    QList<QByteArray> statements;
    QByteArray current;
    // Blank pieces are skipped, so doubled semicolons or a closing comment yield no empty
    // statement.
    auto flush = [&] {
        const QByteArray s = current.trimmed();
        if (!s.isEmpty())
            statements.append(s);
        current.clear();
    };
    const int n = script.size();
    for (int i = 0; i < n; ++i) {
        const char c = script[i];
        // Semicolons and comment signs inside quotes are plain text, so the whole run is copied
        // here. An unclosed quote runs to the end of the script.
        if (c == '\'' || c == '"' || c == '`') {
            // A quoted run, with doubled quotes and backslash escapes kept as they are.
            current += c;
            for (++i; i < n; ++i) {
                current += script[i];
                // The character after a backslash is copied unseen, so \' does not end the text.
                // Between backticks a backslash is an ordinary character.
                if (script[i] == '\\' && c != '`' && i + 1 < n) {
                    current += script[++i];
                } else if (script[i] == c) {
                    // A doubled quote stands for one quote inside the text: 'it''s; ok' stays a
                    // single run.
                    if (i + 1 < n && script[i + 1] == c)
                        current += script[++i];
                    else
                        break;
                }
            }
        } else if ((c == '-' && i + 1 < n && script[i + 1] == '-') || c == '#') {
            while (i < n && script[i] != '\n')
                ++i;
            // The loop above stopped on the line break, which the outer loop then skips; this puts
            // one back, so the words on both sides stay apart.
            current += '\n';
        } else if (c == '/' && i + 1 < n && script[i + 1] == '*') {
            const int end = script.indexOf("*/", i + 2);
            // Leaves i on the closing slash for the outer loop to step over. An unclosed comment
            // swallows the rest of the script.
            i = end < 0 ? n : end + 1;
            current += ' ';
        } else if (c == ';') {
            flush();
        } else {
            current += c;
        }
    }
    // The last statement may lack its semicolon.
    flush();
    return statements;
}

namespace {

// A statement that makes a function, procedure or trigger.
bool MakesRoutine(const QByteArray& statement)
{
    // Anchored at the start, which works because SplitSqlScript has trimmed the statement and
    // removed its comments. The DEFINER value must contain no blanks to match.
    static const QRegularExpression pattern(
        QStringLiteral("^CREATE\\s+(OR\\s+REPLACE\\s+)?(DEFINER\\s*=\\s*\\S+\\s+)?(FUNCTION|PROCEDURE|TRIGGER)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(QString::fromUtf8(statement)).hasMatch();
}

// Refuses, before any step runs, an upgrade whose functions or triggers the server would refuse.
void CheckRoutineRights(Server& server)
{
    // The query reads MySQL server variables and privilege tables, which SQLite does not have.
    if (server.IsSqlite())
        return;
    auto result = server.Query(StatementText("schema", "RoutineRights"));
    // Without an answer nothing is refused here; UpgradeSchema still translates the server's own
    // refusal.
    if (!result->Next())
        return;
    Value logBin, trusted, super;
    result->GetValue(0, &logBin);
    result->GetValue(1, &trusted);
    result->GetValue(2, &super);
    if (RoutinesNeedSuper(logBin.ToInt() != 0, trusted.ToInt() != 0, super.ToInt() != 0))
        throw CMyException(E_ACCESSDENIED, RoutineRightsMessage());
}

bool HasSettings(Server& server)
{
    return server.Query(StatementText("schema", "HasSettings"))->GetSingleValue().ToInt() != 0;
}

} // namespace

bool RoutinesNeedSuper(bool binaryLog, bool trustsCreators, bool hasSuper)
{
    return binaryLog && !trustsCreators && !hasSuper;
}

QString RoutineRightsMessage()
{
    return QStringLiteral(
        "The database server keeps a binary log (every server of a cluster does), and there only a user "
        "with the SUPER privilege may create the job database's functions and triggers. Set "
        "log_bin_trust_function_creators=1 on every server (in the [mariadb] section of its configuration, "
        "or SET GLOBAL log_bin_trust_function_creators=1 as an administrator), or run the set-up as a user "
        "with the SUPER privilege; then set up the database again.");
}

int SchemaStep(Server& server)
{
    // ReadStep would fail on a database without the Settings table, so that case is answered with
    // step 0.
    return HasSettings(server) ? server.Query(StatementText("schema", "ReadStep"))->GetSingleValue().ToInt() : 0;
}

int LastSchemaStep(const QString& folder)
{
    const std::map<int, QString> steps = StepFiles(folder);
    return steps.empty() ? 0 : steps.rbegin()->first;
}

// Runs the steps numbered above the recorded one, in ascending order, and returns how many ran; 0
// means the database was up to date. A database without Settings starts from the first step.
int UpgradeSchema(Server& server, const QString& folder)
{
    const std::map<int, QString> steps = StepFiles(folder);
    int done = 0;
    if (HasSettings(server)) {
        // An older database is what the steps are for; a newer one is not touched.
        const SchemaFit answer = CheckSchemaVersion(server);
        if (answer == SchemaFit::ProgramOlder || answer == SchemaFit::Unreadable)
            throw CMyException(E_FAIL, SchemaMessage(answer));
        done = server.Query(StatementText("schema", "ReadStep"))->GetSingleValue().ToInt();
    }
    // All pending files are read and split before any statement runs, so an unreadable file stops
    // the upgrade while the database is still untouched.
    std::map<int, QList<QByteArray>> pending;
    bool routines = false;
    for (const auto& [number, path] : steps) {
        // Only the highest finished number is recorded, so a new step needs a number above those
        // already released; a lower one would be passed over.
        if (number <= done)
            continue;
        QList<QByteArray>& statements = pending[number] = ReadScript(path);
        for (const QByteArray& statement : statements)
            routines = routines || MakesRoutine(statement);
    }
    if (routines)
        CheckRoutineRights(server);
    // A step may rebuild a large table: its statements wait long for the server's answer.
    std::optional<MySql::LongStatements> longSteps;
    // Held outside the if, so it lasts through the loop below. It is not created when no step is
    // pending.
    if (!pending.empty())
        longSteps.emplace(server);
    int run = 0;
    for (const auto& [number, statements] : pending) {
        // One transaction per step, so earlier steps stay recorded when a later one fails. MySQL
        // commits implicitly at statements such as CREATE TABLE, so those that ran before a
        // failure remain, and the next upgrade starts that step again from its first statement.
        Transaction transaction(server);
        for (const QByteArray& statement : statements) {
            try {
                server.Query(statement);
            } catch (const MySql::Error& e) {
                // The server's own rule, should the rights read before have missed it.
                if (e.Number() == kNeedSuperForRoutines)
                    throw CMyException(E_ACCESSDENIED, RoutineRightsMessage());
                throw;
            }
        }
        // Written last, so a step counts as done only after all its statements succeeded. On a new
        // database the Settings table exists only once the first step has created it, which is
        // also why the statement is not prepared before the loop.
        auto record = server.Prepare(StatementText("schema", "WriteStep"), 1);
        record->BindValue(0, Value(std::int32_t(number)));
        record->Execute();
        transaction.Commit();
        ++run;
    }
    return run;
}

} // namespace sql
