// A design kept in a database BLOB, checked the same way on either engine.
#pragma once

#include "design/designfile.h"
#include "design/designkinds.h"
#include "sql/server.h"
#include "tests/design/designtestutil.h"

#include <QFile>

namespace designtest {

inline QByteArray SavedLayoutBytes(const QString& folder)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(12, false);
    t->Description = QStringLiteral("Stored header");
    const QString path = folder + QStringLiteral("/stored.oht");
    EXPECT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Stores the bytes under two keys, one of them made to look like a condition.
inline void CheckStoredDesigns(sql::Server& server, const QByteArray& bytes)
{
    RegisterStoredDesignColumn(QStringLiteral("stored_designs"), QStringLiteral("name"), QStringLiteral("body"));
    std::unique_ptr<sql::PreparedStmt> insert = server.Prepare("INSERT INTO stored_designs (name, body) VALUES (?, ?)", 2);
    insert->BindValue(0, sql::Value(QStringLiteral("header")));
    insert->BindValue(1, sql::Value(bytes));
    insert->Execute();

    std::shared_ptr<CDesignTemplate> t =
        OpenTemplate(DesignSource::Database(&server, QStringLiteral("STORED_DESIGNS"), QStringLiteral("header"), QStringLiteral("body")),
                     false, true);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetType(), 12);
    EXPECT_EQ(t->Description, QStringLiteral("Stored header"));
    EXPECT_TRUE(t->IsReadOnly());
    EXPECT_TRUE(t->GetDefaultImage(false));

    // The statement names the table and column as they were registered, not as the caller
    // spelled them: a spelling that only folds to the registered one still finds the row.
    std::shared_ptr<CDesignTemplate> folded = OpenTemplate(
        DesignSource::Database(&server, QString::fromUtf8("\xC5\xBFtored_designs"), QStringLiteral("header"), QStringLiteral("BODY")),
        false, true);
    ASSERT_TRUE(folded);
    EXPECT_EQ(folded->Description, QStringLiteral("Stored header"));

    // The key is a value, never part of the statement.
    const QString injected = QStringLiteral("x' OR '1'='1");
    const QString missing = ThrownMessage([&] {
        OpenTemplate(DesignSource::Database(&server, QStringLiteral("stored_designs"), injected, QStringLiteral("body")), false, true);
    });
    EXPECT_TRUE(missing.contains(QStringLiteral("designfile(668)")));
    // The missing design is named where the system text has its insert.
    EXPECT_EQ(missing, injected + QStringLiteral(" could not be found. designfile(668)"));
    // Tables and columns outside the allow-list are refused before any statement runs.
    const QString refused = ThrownMessage([&] {
        OpenTemplate(DesignSource::Database(&server, QStringLiteral("stored_designs"), QStringLiteral("header"), QStringLiteral("name")),
                     false, true);
    });
    EXPECT_EQ(refused, QStringLiteral("Designs are not stored in the column \"name\" of the table \"stored_designs\"."));
}

} // namespace designtest
