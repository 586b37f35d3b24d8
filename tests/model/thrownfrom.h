// What the collection tests check of a refused call: it throws the program's exception with the
// code, and its text names the source that threw it.
#pragma once

#include "core/myexception.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

inline void ExpectThrownFrom(const std::function<void()>& call, HRESULT hr, const char* source)
{
    try {
        call();
        ADD_FAILURE() << "nothing thrown";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), hr);
        EXPECT_THAT(e.what(), ::testing::HasSubstr(source));
    }
}
