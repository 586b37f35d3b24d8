// The pictures export tests on both stores: the program's export options put back after each test.
#pragma once

#include "model/imagesexportoptions.h"
#include "tests/support/bothbackendstest.h"

class ExportOptionsTest : public testenv::BothBackEndsTest {
protected:
    void SetUp() override
    {
        BothBackEndsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_options = CImagesExportOptions::Get();
    }
    void TearDown() override
    {
        CImagesExportOptions::Get() = m_options;
        BothBackEndsTest::TearDown();
    }

    CImagesExportOptions m_options;
};
