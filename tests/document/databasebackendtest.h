// A database back end's test: a database job of its own opened in the test's database, with the
// back end and the job's JobID at hand.
#pragma once

#include "tests/support/bothbackendstest.h"

#include "document/sql/documentsql.h"

#include <QByteArray>

class DatabaseBackEndTest : public testenv::DatabaseJobTest {
protected:
    void TearDown() override
    {
        m_back = nullptr;
        m_document = DocumentPtr();
        DatabaseJobTest::TearDown();
    }
    // The new database job of that name in m_document, its back end m_back and its JobID m_job.
    void OpenDatabaseJob(const QString& name)
    {
        m_document = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(m_document->NewDocument(QStringLiteral("SQL:") + name, 0, {}, false));
        m_back = dynamic_cast<CTheDocumentSQL*>(m_document->Impl());
        ASSERT_TRUE(m_back);
        m_job = QByteArray::number(m_back->GetOpenJobID());
    }

    DocumentPtr m_document;
    CTheDocumentSQL* m_back = nullptr;
    QByteArray m_job;
};
