// A database test that also writes job files: the schema on the shared connection, the picture
// engine's classes, and a temporary folder that job files and their pictures go into.
#pragma once

#include "tests/sql/mysqltestenv.h"

#include "document/jobfileoptions.h"
#include "zorimage/engine.h"

#include <QTemporaryDir>

class JobFilesSchemaTest : public sqltest::SchemaTest {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
    void SetUp() override
    {
        SchemaTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(ConnectShared());
        ASSERT_TRUE(m_dir.isValid());
        GetJobFileOptions().FilesPath = m_dir.path() + QLatin1Char('/');
    }
    QTemporaryDir m_dir;
};
