// A merge test's two job files: the job merged into and the job merged from, in a folder of the
// test's own; the merge settings a test changes are put back after it.
#pragma once

#include "document/createdocument.h"
#include "document/mergecontext.h"
#include "document/thedocument.h"
#include "tests/document/jobfiletestutil.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

#include <QString>

class JobMergeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
    void SetUp() override
    {
        m_folder = jobfiletest::PrepareJobFileFolder();
        ASSERT_TRUE(m_target.NewDocument(m_folder + QStringLiteral("/Target.qwf"), 0, JobAttributes(), false));
        ASSERT_TRUE(m_source.NewDocument(m_folder + QStringLiteral("/Source.qwf"), 0, JobAttributes(), false));
    }
    void TearDown() override { GetFileMergeSettings() = FileMergeSettings(); }

    QString m_folder;
    CTheDocument m_target{BackEndJobFile};
    CTheDocument m_source{BackEndJobFile};
};
