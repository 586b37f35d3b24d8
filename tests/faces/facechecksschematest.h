// The face tests' database set-up: each test starts from the default face check options.
#pragma once

#include "document/facesservice.h"
#include "tests/document/jobfilesschematest.h"

class FaceChecksSchemaTest : public JobFilesSchemaTest {
protected:
    void SetUp() override
    {
        JobFilesSchemaTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GetFaceCheckOptions() = FaceCheckOptions();
    }
};
