// Applying the schema's SQL files: each file split into statements and run in order.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace sql {

class Server;

// The statements of a script: split at semicolons outside quotes and comments; "--" and "#"
// comments to the end of the line and "/* */" comments dropped, empty statements left out.
QList<QByteArray> SplitSqlScript(const QByteArray& script);
// Runs every statement of every "*.sql" file of the folder, files in name order. Throws the
// engine's error of a failing statement, or CMyException for a folder or file it cannot read.
void ApplySchemaFolder(Server& server, const QString& folder);

} // namespace sql
