// The template database and the pool of reset test databases.
#include "tests/sql/schemadatabase.h"

#include "sql/mysql.h"
#include "sql/schemascript.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <stdexcept>

namespace sqltest {

namespace {

// The pool's databases hold no more than this many at once: one per test process running.
constexpr int kPoolSize = 64;

// Build, Drop, Tables and SchemaShape all reach the store through this name, so the pair is made,
// dropped, listed and compared together.
QString Aux(const QString& database) { return database + QStringLiteral("_aux"); }

// Our own names only ("ot_" and hex digits, digits, "_"), so they stand in a string literal as they are.
QByteArray Literal(const QString& name)
{
    // Nothing is escaped here, so a name with any other character throws instead of reaching a
    // statement. isLetterOrNumber also accepts letters such as "ä", hence the extra test for codes
    // below 128. The same check serves lock names.
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            throw std::runtime_error("not a test database name: " + name.toStdString());
    }
    return '\'' + name.toUtf8() + '\'';
}

// SQL NULL becomes the word NULL, so it stays visible in a joined line. A table without an
// auto-increment counter therefore has the counter text "NULL" in the template and in the tested
// database alike, and the two compare equal.
QString Text(sql::Result& result, int column)
{
    sql::Value value;
    return result.GetValue(column, &value) ? value.ToQString() : QStringLiteral("NULL");
}

// Each row's columns joined, as lines.
QStringList Lines(sql::Server& server, const QByteArray& statement)
{
    // Rows keep the order the server sends them in. Callers that compare lists have to sort them,
    // as SchemaShape and SchemaContents do.
    QStringList lines;
    auto result = server.Query(statement);
    const int columns = result->GetColumnCount();
    while (result->Next()) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << Text(*result, c);
        lines << row.join(QLatin1Char('|'));
    }
    return lines;
}

// The step files' names and texts: a new or changed step makes a new template and pool.
QString SchemaDigest(const QString& folder)
{
    // A short fingerprint for naming: twelve hex digits keep the database and lock names well
    // below the server's 64 characters. Files are taken in name order, so the same folder gives
    // the same digest in each process. As the names are hashed too, renaming a step also changes
    // the digest.
    QCryptographicHash hash(QCryptographicHash::Md5);
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read schema file " + name.toStdString());
        hash.addData(name.toUtf8());
        hash.addData(file.readAll());
    }
    return QString::fromLatin1(hash.result().toHex().left(12));
}

// Both halves must be there, hence the count of 2. A database whose store is missing, or a store
// left alone, counts as absent, and the callers then build the pair again.
bool Exists(sql::Server& admin, const QString& database)
{
    return admin
               .Query("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME IN (" + Literal(database)
                      + "," + Literal(Aux(database)) + ")")
               ->GetSingleValue()
               .ToInt()
        == 2;
}

// IF EXISTS lets this run on a whole pair, on half of one or on none, so Build can call it without
// looking first.
void Drop(sql::Server& admin, const QString& database)
{
    admin.Query("DROP DATABASE IF EXISTS " + admin.QuoteIdentifier(database));
    admin.Query("DROP DATABASE IF EXISTS " + admin.QuoteIdentifier(Aux(database)));
}

// A new database brought up by the upgrade, as the program's set-up makes one.
void Build(const ServerSettings& settings, sql::Server& admin, const QString& database, const QString& folder)
{
    // CREATE DATABASE fails on an existing name, so remains of an earlier or broken build go
    // first. Only the main database is created here; Exists later expects the store as well. The
    // upgrade runs on a connection of its own with the new database selected, while admin stays
    // without one.
    Drop(admin, database);
    admin.Query("CREATE DATABASE " + admin.QuoteIdentifier(database) + " CHARACTER SET utf8mb4");
    auto db = ConnectAdmin(settings, database);
    if (!db)
        throw std::runtime_error("cannot connect to the test database " + database.toStdString());
    sql::UpgradeSchema(*db, folder);
}

struct TableState {
    QString schema; // the database or its auxiliary store
    QString table;
    // Kept as text because it is only compared and printed, "NULL" where the table has no counter.
    QString autoIncrement;
    bool hasRows = false;
};

// The tables of the database and its store, in name order, with whether each holds rows.
QList<TableState> Tables(sql::Server& admin, const QString& database)
{
    // The order matters beyond looks: ResetSchemaDatabase pairs this list with the template's by
    // index. Since the store's name is the database's name plus a suffix, the main database's
    // tables come before the store's in both lists.
    QList<TableState> tables;
    {
        auto result = admin.Query(
            "SELECT TABLE_SCHEMA, TABLE_NAME, AUTO_INCREMENT FROM information_schema.TABLES WHERE TABLE_SCHEMA IN ("
            + Literal(database) + "," + Literal(Aux(database))
            + ") AND TABLE_TYPE='BASE TABLE' ORDER BY TABLE_SCHEMA, TABLE_NAME");
        while (result->Next())
            tables.append({Text(*result, 0), Text(*result, 1), Text(*result, 2), false});
    }
    // Without tables the statement put together below would be empty.
    if (tables.isEmpty())
        return tables;
    // One statement asks about all tables. Each branch returns its table's index if that table has
    // at least one row, and nothing otherwise. With three tables of which the second alone is
    // filled, the result is the single row 1, so tables[1].hasRows turns true and the others stay
    // false. EXISTS needs just one row, so large tables are not counted through.
    QByteArray any;
    for (int i = 0; i < tables.size(); ++i) {
        if (i)
            any += " UNION ALL ";
        any += "SELECT " + QByteArray::number(i) + " FROM DUAL WHERE EXISTS (SELECT 1 FROM "
            + admin.QuoteIdentifier(tables[i].schema) + "." + admin.QuoteIdentifier(tables[i].table) + ")";
    }
    auto result = admin.Query(any);
    while (result->Next()) {
        sql::Value index;
        result->GetValue(0, &index);
        tables[index.ToInt()].hasRows = true;
    }
    return tables;
}

// What a claimed database is compared with and reset from, read once per process.
struct Template {
    QString name;
    QStringList shape;
    QList<TableState> tables;
};

const Template& TheTemplate(const ServerSettings& settings, sql::Server& admin, const QString& folder)
{
    // Kept for the life of the process: once filled, later calls return it without looking at
    // their arguments, so one process works with one schema folder.
    static Template made;
    if (!made.name.isEmpty())
        return made;
    const QString digest = SchemaDigest(folder);
    const QString name = QStringLiteral("ot_t%1").arg(digest);
    // One process makes it; the others wait for it.
    const QByteArray lock = Literal(QStringLiteral("orvanta_test_template_%1").arg(digest));
    // GET_LOCK gives 1 when the lock is won, 0 when the 300 seconds run out and NULL on an error,
    // so everything but 1 stops here.
    if (admin.Query("SELECT GET_LOCK(" + lock + ",300)")->GetSingleValue().ToInt() != 1)
        throw std::runtime_error("the test database template is locked");
    try {
        // The last step is recorded only once every step before it has run.
        bool complete = false;
        // Finding the pair is not enough, as a process may have died in the middle of the upgrade.
        // Such a template shows a lower step than the folder's last one and is built anew, still
        // under the lock.
        if (Exists(admin, name)) {
            auto db = ConnectAdmin(settings, name);
            complete = db && sql::SchemaStep(*db) == sql::LastSchemaStep(folder);
        }
        if (!complete)
            Build(settings, admin, name, folder);
    } catch (...) {
        // admin's session lives on after the exception, and the lock would live with it, leaving
        // other processes to wait out their 300 seconds.
        admin.Query("SELECT RELEASE_LOCK(" + lock + ")");
        throw;
    }
    admin.Query("SELECT RELEASE_LOCK(" + lock + ")");
    // Reading needs no lock: a process that gets it now finds the template complete and leaves it
    // as it is.
    made.shape = SchemaShape(admin, name);
    made.tables = Tables(admin, name);
    // The name is set last because it marks the template as ready. If reading the shape or the
    // tables throws, it stays empty and the next call starts over.
    made.name = name;
    return made;
}

} // namespace

QStringList SchemaShape(sql::Server& server, const QString& database)
{
    const QByteArray db = Literal(database);
    const QByteArray aux = Literal(Aux(database));
    const QByteArray in = "(" + db + "," + aux + ")";
    // The column's name takes the place of %1, so schema("TABLE_SCHEMA") gives
    // IF(TABLE_SCHEMA='ot_x','<db>','<aux>') for a database ot_x. The replacement cannot hit the
    // database's name, since Literal lets no "%" through.
    const QByteArray which = "IF(%1=" + db + ",'<db>','<aux>')";
    auto schema = [&](const char* column) { return QByteArray(which).replace("%1", column); };
    QStringList lines;
    // Each part starts with the kind of object, which keeps the kinds apart once all lines are
    // sorted together. Positions are padded to four digits because the lines sort as text: 0002
    // comes before 0010, where 2 would come after 10.
    const QList<QByteArray> parts{
        "SELECT 'database'," + schema("SCHEMA_NAME")
            + ",DEFAULT_CHARACTER_SET_NAME,DEFAULT_COLLATION_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME IN "
            + in,
        "SELECT 'table'," + schema("TABLE_SCHEMA")
            + ",TABLE_NAME,TABLE_TYPE,ENGINE,ROW_FORMAT,TABLE_COLLATION,CREATE_OPTIONS,TABLE_COMMENT "
              "FROM information_schema.TABLES WHERE TABLE_SCHEMA IN "
            + in,
        "SELECT 'column'," + schema("TABLE_SCHEMA")
            + ",TABLE_NAME,LPAD(ORDINAL_POSITION,4,'0'),COLUMN_NAME,COLUMN_TYPE,IS_NULLABLE,COLUMN_DEFAULT,"
              "CHARACTER_SET_NAME,COLLATION_NAME,COLUMN_KEY,EXTRA,COLUMN_COMMENT,IS_GENERATED,GENERATION_EXPRESSION "
              "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA IN "
            + in,
        "SELECT 'index'," + schema("TABLE_SCHEMA")
            + ",TABLE_NAME,INDEX_NAME,LPAD(SEQ_IN_INDEX,4,'0'),COLUMN_NAME,NON_UNIQUE,SUB_PART,INDEX_TYPE,COLLATION,"
              "INDEX_COMMENT FROM information_schema.STATISTICS WHERE TABLE_SCHEMA IN "
            + in,
        "SELECT 'foreign key'," + schema("k.TABLE_SCHEMA")
            + ",k.TABLE_NAME,k.CONSTRAINT_NAME,LPAD(k.ORDINAL_POSITION,4,'0'),k.COLUMN_NAME,"
            + schema("k.REFERENCED_TABLE_SCHEMA")
            + ",k.REFERENCED_TABLE_NAME,k.REFERENCED_COLUMN_NAME,r.UPDATE_RULE,r.DELETE_RULE,r.MATCH_OPTION "
              "FROM information_schema.KEY_COLUMN_USAGE k JOIN information_schema.REFERENTIAL_CONSTRAINTS r "
              "ON r.CONSTRAINT_SCHEMA=k.CONSTRAINT_SCHEMA AND r.CONSTRAINT_NAME=k.CONSTRAINT_NAME "
              "AND r.TABLE_NAME=k.TABLE_NAME WHERE k.REFERENCED_TABLE_NAME IS NOT NULL AND k.TABLE_SCHEMA IN "
            + in,
        "SELECT 'check'," + schema("CONSTRAINT_SCHEMA")
            + ",TABLE_NAME,CONSTRAINT_NAME,LEVEL,CHECK_CLAUSE FROM information_schema.CHECK_CONSTRAINTS "
              "WHERE CONSTRAINT_SCHEMA IN "
            + in,
        "SELECT 'trigger'," + schema("TRIGGER_SCHEMA")
            + ",TRIGGER_NAME,EVENT_OBJECT_TABLE,ACTION_TIMING,EVENT_MANIPULATION,ACTION_ORDER,ACTION_STATEMENT,"
              "SQL_MODE FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA IN "
            + in,
        "SELECT 'routine'," + schema("ROUTINE_SCHEMA")
            + ",ROUTINE_NAME,ROUTINE_TYPE,DTD_IDENTIFIER,ROUTINE_BODY,ROUTINE_DEFINITION,IS_DETERMINISTIC,"
              "SQL_DATA_ACCESS,SECURITY_TYPE,SQL_MODE,ROUTINE_COMMENT FROM information_schema.ROUTINES "
              "WHERE ROUTINE_SCHEMA IN "
            + in,
        "SELECT 'parameter'," + schema("SPECIFIC_SCHEMA")
            + ",SPECIFIC_NAME,ROUTINE_TYPE,LPAD(ORDINAL_POSITION,4,'0'),PARAMETER_MODE,PARAMETER_NAME,DTD_IDENTIFIER "
              "FROM information_schema.PARAMETERS WHERE SPECIFIC_SCHEMA IN "
            + in,
        "SELECT 'view'," + schema("TABLE_SCHEMA")
            + ",TABLE_NAME,VIEW_DEFINITION,CHECK_OPTION,IS_UPDATABLE,SECURITY_TYPE,ALGORITHM "
              "FROM information_schema.VIEWS WHERE TABLE_SCHEMA IN "
            + in,
        "SELECT 'event'," + schema("EVENT_SCHEMA")
            + ",EVENT_NAME,EVENT_DEFINITION,EVENT_TYPE,EXECUTE_AT,INTERVAL_VALUE,INTERVAL_FIELD,STATUS,ON_COMPLETION "
              "FROM information_schema.EVENTS WHERE EVENT_SCHEMA IN "
            + in,
    };
    for (const QByteArray& part : parts)
        lines << Lines(server, part);
    // Definitions may name the databases themselves.
    for (QString& line : lines)
        line.replace(Aux(database), QStringLiteral("<aux>")).replace(database, QStringLiteral("<db>"));
    lines.sort();
    return lines;
}

QStringList SchemaContents(sql::Server& server, const QString& database)
{
    QStringList lines;
    // The counter's line comes before the rows, so an empty table still shows up, and a counter
    // that moved is seen even when its rows are gone again.
    for (const TableState& table : Tables(server, database)) {
        const QString where = table.schema == database ? QStringLiteral("<db>") : QStringLiteral("<aux>");
        lines << where + QLatin1Char('.') + table.table + QStringLiteral(" next ") + table.autoIncrement;
        QStringList rows = Lines(server, "SELECT * FROM " + server.QuoteIdentifier(table.schema) + "."
                                             + server.QuoteIdentifier(table.table));
        // SELECT without ORDER BY promises no order. Sorting makes two tables with the same rows
        // give the same lines.
        rows.sort();
        for (const QString& row : rows)
            lines << where + QLatin1Char('.') + table.table + QStringLiteral(": ") + row;
    }
    return lines;
}

void ResetSchemaDatabase(const ServerSettings& settings, sql::MySql& admin, const QString& database,
                         const QString& folder)
{
    const Template& model = TheTemplate(settings, admin, folder);
    // Existence is tested first, as there is no shape to compare without both databases. After a
    // rebuild nothing is left to copy, since the upgrade itself writes the initial rows.
    if (!Exists(admin, database) || SchemaShape(admin, database) != model.shape) {
        Build(settings, admin, database, folder);
        return;
    }
    // Same shape: only rows and counters can differ. A table the template leaves empty with a
    // fresh counter is emptied when it holds rows or its counter moved; one with rows in the
    // template (the settings) gets them back.
    const QList<TableState> tables = Tables(admin, database);
    // The loop below indexes both lists with the same i, so equal lengths are its precondition.
    if (tables.size() != model.tables.size())
        throw std::runtime_error("the tables of " + database.toStdString() + " are not the template's");
    // With the checks on, the server refuses to truncate a table that another one references, and
    // copying in name order could insert a child before its parent. The setting belongs to admin's
    // session, which the caller goes on using, so both ways out switch it back on.
    admin.Query("SET SESSION foreign_key_checks=0");
    try {
        for (int i = 0; i < tables.size(); ++i) {
            const TableState& now = tables[i];
            const TableState& fresh = model.tables[i];
            if (now.table != fresh.table)
                throw std::runtime_error("the tables of " + database.toStdString() + " are not the template's");
            // A table that is empty on both sides is skipped only when the counters agree: rows
            // inserted and deleted again may leave 4 against the template's 1, and that has to be
            // undone. A table with rows in the template is rewritten each time, because hasRows
            // does not tell whether the rows are still the same.
            if (!now.hasRows && !fresh.hasRows && now.autoIncrement == fresh.autoIncrement)
                continue;
            const QByteArray table = admin.QuoteIdentifier(now.schema) + "." + admin.QuoteIdentifier(now.table);
            // TRUNCATE also sets the auto-increment counter back, which DELETE would not do.
            admin.Query("TRUNCATE TABLE " + table);
            // SELECT * fits because the equal shapes include each column's position, so both
            // tables have the same columns in the same order.
            if (fresh.hasRows)
                admin.Query("INSERT INTO " + table + " SELECT * FROM " + admin.QuoteIdentifier(fresh.schema) + "."
                            + admin.QuoteIdentifier(fresh.table));
        }
    } catch (...) {
        admin.Query("SET SESSION foreign_key_checks=1");
        throw;
    }
    admin.Query("SET SESSION foreign_key_checks=1");
}

QString ClaimSchemaDatabase(const ServerSettings& settings, sql::MySql& admin, const QString& folder)
{
    // Cuts off "ot_t", so "ot_t0123456789ab" gives "0123456789ab". The call also makes the
    // template before a slot is locked; the resets below then find it cached and take no template
    // lock.
    const QString digest = TheTemplate(settings, admin, folder).name.mid(4);
    // A connection left over from an earlier test in this process must not hold the reset up for long.
    admin.Query("SET SESSION lock_wait_timeout=20");
    // Tells a full pool from a broken one: if a slot could be locked but not reset, the last such
    // failure replaces this text in the final exception.
    std::string why = "every test database of the pool is in use";
    for (int slot = 0; slot < kPoolSize; ++slot) {
        const QString name = QStringLiteral("ot_p%1_%2").arg(digest).arg(slot);
        const QByteArray lock = Literal(QStringLiteral("orvanta_test_pool_%1_%2").arg(digest).arg(slot));
        // A timeout of 0 means no waiting: a slot held by another session is passed over at once.
        // The lock is not released here, as it has to last as long as admin's session. The same
        // session can take its own lock again, so holding two databases at once needs two
        // sessions.
        if (admin.Query("SELECT GET_LOCK(" + lock + ",0)")->GetSingleValue().ToInt() != 1)
            continue;
        try {
            ResetSchemaDatabase(settings, admin, name, folder);
            return name;
        } catch (const std::exception& e) {
            // Kept locked: this process leaves that one alone and tries the next.
            why = e.what();
        }
    }
    throw std::runtime_error(why);
}

} // namespace sqltest
