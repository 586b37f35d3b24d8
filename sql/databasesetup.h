// Creating or upgrading a job database: the program's own schema steps, run on a connection of
// their own so that a database the shared connection would refuse (new or older) can be set up.
#pragma once

#include "sql/connection.h"

#include <QString>

namespace sql {

// The folder of the schema steps the program carries (a resource folder).
QString ProgramSchemaFolder();
// The last of those steps: a database of this schema version that records an earlier one lacks
// tables of this program.
int ProgramSchemaStep();

// True for a database name the set-up accepts: 1 to 60 letters, digits, "_" or "$", so that the
// auxiliary database beside it ("_aux" appended) is a valid name too.
bool IsValidJobDatabaseName(const QString& name);

// Asks for the settings (again after a failed connection, told through ui, or a name it
// refuses), connects without
// the schema check, creates the database when it is missing and runs the schema steps of folder
// it lacks. Tells the outcome through the user interface: the steps run, or why nothing was done
// (a database that only a newer program may open is refused with SchemaMessage's text). Returns
// the number of steps run, or -1 when nothing was set up.
int SetUpDatabase(ConnectUi& ui, ConnectionSettings& settings, const QString& folder);
// The program's form: the settings of the registry, the connect dialog and message boxes, and
// the program's own schema steps; the settings are saved once the set-up succeeded, and then
// given in *used (with a password not remembered).
int SetUpDatabase(QWidget* parent = nullptr, ConnectionSettings* used = nullptr);

} // namespace sql
