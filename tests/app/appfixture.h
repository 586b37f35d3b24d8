// A fixture for the application shell's tests: an empty program profile and built-in options.
#pragma once

#include "app/options.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

class AppProfileTest : public ::testing::Test {
protected:
    void SetUp() override { ClearProfile(); }
    void TearDown() override { ClearProfile(); }

    static void ClearProfile()
    {
        RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey());
        COptions::RestoreBuiltInValues();
    }
};
