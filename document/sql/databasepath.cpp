// Making and taking apart database job paths.
#include "document/sql/databasepath.h"

#include "core/textconv.h"

const QLatin1String DatabasePathPrefix("SQL:");

bool IsDatabasePath(const QString& path)
{
    return path.startsWith(DatabasePathPrefix, Qt::CaseSensitive);
}

void ParseDatabasePath(const QString& path, QString* name, QString* key)
{
    QString rest = path;
    if (IsDatabasePath(path)) {
        // The prefix is the first field up to its ":".
        SplitDelimitedField(&rest, QLatin1Char(':'));
    }
    const int n = rest.size();
    // "Survey:1A2B3C4D" has n = 15, so the ":" at index 6 splits it into "Survey" and "1A2B3C4D";
    // the size test keeps n - 9 from going negative.
    if (n > 8 && rest.at(n - 9) == QLatin1Char(':')) {
        *name = rest.left(n - 9);
        *key = rest.right(8);
    } else {
        *name = rest;
    }
}

QString MakeDatabasePath(const QString& name, const QString& key)
{
    QString path = DatabasePathPrefix + name;
    // No trailing ":" is written for an empty key.
    if (!key.isEmpty())
        path += QLatin1Char(':') + key;
    return path;
}
