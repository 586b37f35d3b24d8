// Fixture base of the tests that compose pictures with classes of the image-composition library:
// the engine's classes and the library are registered once per suite. A program that includes it
// defines REGSVR_PATH and FOTRIX_PATH.
#pragma once

#include "tests/support/regsvr.h"

#include "zorimage/engine.h"

#include <gtest/gtest.h>

namespace testenv {

class CompositionLibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
        ASSERT_TRUE(RegisterWithRegsvr(REGSVR_PATH, FOTRIX_PATH));
    }
};

} // namespace testenv
