// The job file tests' fixture: the program's settings reset and a folder of the test's own name,
// where new job files go.
#pragma once

#include "document/jobfileoptions.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QLatin1Char>
#include <QString>

class JobFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = testenv::NewFolder(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        testenv::ResetGlobals();
        GetJobFileOptions().FilesPath = m_folder + QLatin1Char('/');
    }
    // A file of that name in the test's folder.
    QString Path(const char* name) const { return m_folder + QLatin1Char('/') + QString::fromUtf8(name); }

    QString m_folder;
};
