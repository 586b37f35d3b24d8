// The schema's numbered step files: splitting a file into statements and bringing a database's
// schema up to the folder's.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace sql {

class Server;

// The statements of a script: split at semicolons outside quotes and comments; "--" and "#"
// comments to the end of the line and "/* */" comments dropped, empty statements left out.
QList<QByteArray> SplitSqlScript(const QByteArray& script);

// Brings the database's schema up to the folder's. Each "NNN-name.sql" file is one step, run in
// number order when NNN is above the step the database records (the Settings row "SchemaStep";
// none in a new database). A step runs in a transaction of its own that also records it, so a
// failing step leaves the ones before it in place and runs again next time; since the server
// commits at each table change by itself (and what follows runs outside the transaction), a step
// is written so that it can run again (sql/schema/README.md). A database
// that only a newer program may open is refused with SchemaMessage's text before any step runs.
// Returns the number of steps run.
int UpgradeSchema(Server& server, const QString& folder);
// A server with a binary log refuses a function or trigger (error 1419) from a user without SUPER
// unless it trusts their creators (log_bin_trust_function_creators); an upgrade whose steps make
// one is refused before any step runs, with RoutineRightsMessage's text.
bool RoutinesNeedSuper(bool binaryLog, bool trustsCreators, bool hasSuper);
QString RoutineRightsMessage();
constexpr int kNeedSuperForRoutines = 1419;
// The step the database records; 0 for a new database.
int SchemaStep(Server& server);
// The number of the folder's last step file.
int LastSchemaStep(const QString& folder);

} // namespace sql
