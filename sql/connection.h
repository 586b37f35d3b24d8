// The one shared job database connection: reaching it, opening it through the connect dialog,
// checking its schema, and starting and ending the client library.
#pragma once

#include "sql/connectionsettings.h"
#include "sql/server.h"

#include <QString>

#include <memory>

class QWidget;

namespace sql {

// On the GUI thread the shared connection, made unconnected on first use; on any other thread
// that thread's own slot, which starts empty and is never filled here.
std::shared_ptr<Server>& GetDatabaseServer();

// What connecting asks of the user; the GUI form shows the dialog and message boxes.
class ConnectUi {
public:
    virtual ~ConnectUi();
    // Shows the settings for editing; false on Cancel.
    virtual bool EditSettings(ConnectionSettings& settings) = 0;
    // flags: the message box flags (MB_OK, MB_ICONWARNING).
    virtual void ShowMessage(const QString& text, unsigned flags) = 0;
};

// True when the shared connection is open and its schema fits; asks again after a bad host
// text or a failed connection, gives up on Cancel or a schema that does not fit.
bool ConnectDatabase(ConnectUi& ui, ConnectionSettings& settings);
// The program's form: the settings of the registry, the connect dialog of the user interface and
// message boxes; settings confirmed with OK are saved.
bool ConnectDatabase(QWidget* parent = nullptr);

// How the database's schema fits this program (its schema number is string 102).
enum class SchemaFit {
    Unreadable = -1,
    Fits = 0,
    DatabaseOlder = 1, // older than the program: the administrator must update it
    ProgramOlder = 2,  // the program is older than the database allows
};
SchemaFit CheckSchemaVersion(Server& server);
// The message for a CheckSchemaVersion answer other than Fits.
QString SchemaMessage(SchemaFit answer);

// The database name of the last successful ConnectDatabase.
QString CurrentDatabaseName();

// Once at start-up, before any connection; installs the message-box handler for engine errors
// unless one is installed.
bool DatabaseLibraryInit();
// Once at exit: closes the shared connection and ends the client library.
void DatabaseLibraryEnd();

} // namespace sql
