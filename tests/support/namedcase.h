// Parameterised cases that carry their own name (a "name" member of letters, digits and "_"):
// the name generator for INSTANTIATE_TEST_SUITE_P, and the text gtest prints for a case's value
// (without a printer it prints the case's bytes).
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace testcase {

template <class Case>
std::string Name(const ::testing::TestParamInfo<Case>& info)
{
    return std::string(info.param.name);
}

template <class Case>
void PrintName(const Case& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace testcase
