// The one shared job database connection: reaching it, opening it through the connect dialog,
// checking its schema, and starting and ending the client library.
#pragma once

#include "sql/connectionsettings.h"
#include "sql/server.h"

#include <QString>

#include <memory>

class QWidget;

namespace sql {

// The schema number of this program (string 102).
constexpr unsigned kProgramSchemaNumber = 2461038;

// On the GUI thread the shared connection, made unconnected on first use; on any other thread
// one further slot that stays empty.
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

// 0 fits, 1 the database is older than the program, 2 the program is older, -1 unreadable.
int CheckSchemaVersion(Server& server);
// The message for a CheckSchemaVersion answer other than 0.
QString SchemaMessage(int answer);

// The database name of the last successful ConnectDatabase.
QString CurrentDatabaseName();

// Once at start-up, before any connection; installs the message-box handler for engine errors
// unless one is installed.
bool DatabaseLibraryInit();
// Once at exit: closes the shared connection and ends the client library.
void DatabaseLibraryEnd();

} // namespace sql
