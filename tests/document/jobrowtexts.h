// Test helper: the rows of a database job's tables as comparable texts, one a row with its columns
// by name; the moments of writing are left out and the ids the server numbers read as their rank
// among the values of that column name, so that two jobs written alike give the same lines.
#pragma once

#include "sql/server.h"
#include "sql/value.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class JobRowTexts {
public:
    // Columns whose values are the moment of writing, different on every run.
    static bool IsMomentColumn(const QString& name)
    {
        return name.endsWith(QLatin1String("At")) || name == QLatin1String("LastModified");
    }
    // Columns of ids the server numbers (not the GIDs, which travel with their objects).
    static bool IsIdColumn(const QString& name)
    {
        return name.endsWith(QLatin1String("ID")) && !name.endsWith(QLatin1String("GID"));
    }

    // The column names of a table in their order.
    static QStringList ColumnNames(sql::Server& db, const QString& schema, const QString& table)
    {
        std::unique_ptr<sql::Result> columns =
            db.Query("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA='" + schema.toUtf8()
                     + "' AND TABLE_NAME='" + table.toUtf8() + "' ORDER BY ORDINAL_POSITION");
        QStringList names;
        sql::Value v;
        while (columns->Next()) {
            columns->GetValue(0, &v);
            names << v.ToQString();
        }
        return names;
    }

    // Takes every row of result under the table's label; mask may replace a column's text.
    void Add(const QString& table, const QStringList& columnNames, sql::Result& result,
             const std::function<QString(const QString& name, const QString& text)>& mask = nullptr)
    {
        sql::Value v;
        while (result.Next()) {
            Row row;
            row.table = table;
            for (int c = 0; c < result.GetColumnCount() && c < columnNames.size(); ++c) {
                const QString& name = columnNames[c];
                if (IsMomentColumn(name))
                    continue;
                result.GetValue(c, &v);
                QString text = v.IsNull() ? QStringLiteral("NULL")
                               : v.GetType() == sql::Value::Blob ? QString::fromLatin1(v.BlobBytes().toHex())
                                                                 : v.ToQString();
                if (mask)
                    text = mask(name, text);
                if (IsIdColumn(name) && !v.IsNull())
                    m_ids[name].insert(v.ToInt64());
                row.values.emplace_back(name, text);
            }
            m_rows.push_back(row);
        }
    }

    // The rows taken, sorted, the ids as their ranks.
    QStringList Lines() const
    {
        QStringList lines;
        for (const Row& row : m_rows) {
            QStringList parts;
            for (const auto& value : row.values) {
                QString text = value.second;
                const auto known = m_ids.find(value.first);
                if (IsIdColumn(value.first) && known != m_ids.end() && text != QLatin1String("NULL")) {
                    const auto& set = known->second;
                    text = QStringLiteral("#%1").arg(std::distance(set.begin(), set.find(text.toLongLong())));
                }
                parts << value.first + QLatin1Char('=') + text;
            }
            lines << row.table + QLatin1Char(' ') + parts.join(QLatin1Char(' '));
        }
        lines.sort();
        return lines;
    }

private:
    struct Row {
        QString table;
        std::vector<std::pair<QString, QString>> values;
    };
    std::vector<Row> m_rows;
    std::map<QString, std::set<qint64>> m_ids;
};
