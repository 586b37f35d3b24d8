// Schema scripts: a small statement splitter and the folder runner.
#include "sql/schemascript.h"

#include "core/myexception.h"
#include "sql/server.h"

#include <QDir>
#include <QFile>

namespace sql {

QList<QByteArray> SplitSqlScript(const QByteArray& script)
{
    QList<QByteArray> statements;
    QByteArray current;
    auto flush = [&] {
        const QByteArray s = current.trimmed();
        if (!s.isEmpty())
            statements.append(s);
        current.clear();
    };
    const int n = script.size();
    for (int i = 0; i < n; ++i) {
        const char c = script[i];
        if (c == '\'' || c == '"' || c == '`') {
            // A quoted run, with doubled quotes and backslash escapes kept as they are.
            current += c;
            for (++i; i < n; ++i) {
                current += script[i];
                if (script[i] == '\\' && c != '`' && i + 1 < n) {
                    current += script[++i];
                } else if (script[i] == c) {
                    if (i + 1 < n && script[i + 1] == c)
                        current += script[++i];
                    else
                        break;
                }
            }
        } else if ((c == '-' && i + 1 < n && script[i + 1] == '-') || c == '#') {
            while (i < n && script[i] != '\n')
                ++i;
            current += '\n';
        } else if (c == '/' && i + 1 < n && script[i + 1] == '*') {
            const int end = script.indexOf("*/", i + 2);
            i = end < 0 ? n : end + 1;
            current += ' ';
        } else if (c == ';') {
            flush();
        } else {
            current += c;
        }
    }
    flush();
    return statements;
}

void ApplySchemaFolder(Server& server, const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        throw CMyException(STG_E_PATHNOTFOUND, QStringLiteral("Schema folder not found: %1").arg(folder));
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw CMyException(STG_E_FILENOTFOUND, QStringLiteral("Cannot read schema file %1").arg(file.fileName()));
        for (const QByteArray& statement : SplitSqlScript(file.readAll()))
            server.Query(statement);
    }
}

} // namespace sql
