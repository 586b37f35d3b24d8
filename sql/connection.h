// The one shared job database connection: reaching it, opening it through the connect dialog,
// checking its schema, and starting and ending the client library.
#pragma once

#include "sql/connectionsettings.h"
#include "sql/server.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace sql {

// The connection of the calling thread. On the GUI thread the shared connection, made
// unconnected on first use. Any other thread has a slot of its own that its first call fills with
// a new connection opened from the settings of the last successful ConnectDatabase (unconnected
// when there are none, or when they fail on it); the slot and its connection end with the thread.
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

// True when the shared connection is open and its schema fits (the settings are then kept for the
// other threads' connections); asks again after a bad host
// text or a failed connection, gives up on Cancel or a schema that does not fit.
bool ConnectDatabase(ConnectUi& ui, ConnectionSettings& settings);
// The program's form: the settings of the registry, the connect dialog of the user interface and
// message boxes; settings confirmed with OK are saved.
bool ConnectDatabase(QWidget* parent = nullptr);

// How the database's schema fits this program (its schema number is string 102, and the last
// schema step it carries).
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

// Closes the GUI thread's connection and forgets the settings it was opened with, so threads that
// have none yet get an unconnected one; connections other threads hold stay theirs.
void CloseDatabase();

// Once at start-up, before any connection; installs the message-box handler for engine errors
// unless one is installed.
bool DatabaseLibraryInit();
// The message-box handler shows a notice (a move to another server) only once the event loop turns
// and busy answers false (the GUI: no menu open, no command running), so that it neither closes
// the menu nor stops the command that met the loss; none: once the loop turns.
void HoldNoticesWhile(std::function<bool()> busy);
// Once at exit: CloseDatabase, then ends the client library.
void DatabaseLibraryEnd();

} // namespace sql
