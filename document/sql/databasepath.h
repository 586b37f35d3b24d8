// Database job paths: "SQL:" + job name + ":" + 8-character job key.
#pragma once

#include <QString>

// The prefix that makes a path a database job's, compared case-sensitively.
extern const QLatin1String DatabasePathPrefix;

bool IsDatabasePath(const QString& path);
// The name and key of a database path; key is left as it was when the path carries none. Only the
// ":" nine characters from the end separates them, so a name may hold ":" itself.
void ParseDatabasePath(const QString& path, QString* name, QString* key);
// "SQL:" + name, then ":" + key when the key is not empty.
QString MakeDatabasePath(const QString& name, const QString& key);
