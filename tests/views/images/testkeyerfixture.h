// The fixture of the keyer tests: the test keyer registered under the outside keyer's class, its
// counters and the keyer's state as they start, both given back when the test ends.
#pragma once

#include "platform/com/activation.h"
#include "tests/views/images/testkeyer.h"
#include "views/images/imagesview.h"
#include "views/images/primattekeyer.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

namespace imagestest {

class TestKeyerFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
    void SetUp() override
    {
        TestKeyer::calls = 0;
        TestKeyer::failAt = 0;
        PrimatteState::Get() = PrimatteState();
        ASSERT_EQ(CoRegisterBuiltinClass(CLSID_Primatte, BuiltinCreatorOf<TestKeyer>()), S_OK);
    }
    void TearDown() override
    {
        CoRevokeBuiltinClass(CLSID_Primatte);
        PrimatteState::Get() = PrimatteState();
    }
};

} // namespace imagestest
