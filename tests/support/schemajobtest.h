// Test fixture: a schema test whose job is a new database job, opened on the shared connection
// (the database tests of the folders that need only the schema and one job).
#pragma once

#include "tests/sql/mysqltestenv.h"

#include "document/createdocument.h"
#include "document/thedocument.h"

#include <utility>

namespace testenv {

// The set-up step of a database job on the schema, for the fixtures that run on both back ends.
class SchemaJobSetUp : public sqltest::SchemaTest {
protected:
    // The schema, the shared connection and a new database job at path ("SQL:" and its name) in
    // doc; returns early when the test is skipped, and a failure is fatal.
    void SetUpDatabaseJob(DocumentPtr& doc, const QString& path)
    {
        SchemaTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(ConnectShared());
        doc = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(doc->NewDocument(path, 0, {}, false));
    }
};

// A schema test whose one job is a new database job.
class SchemaJobTest : public SchemaJobSetUp {
protected:
    explicit SchemaJobTest(QString path) : m_path(std::move(path)) {}
    void SetUp() override { SetUpDatabaseJob(m_document, m_path); }
    void TearDown() override
    {
        m_document = DocumentPtr();
        SchemaTest::TearDown();
    }

    DocumentPtr m_document;

private:
    QString m_path;
};

} // namespace testenv
