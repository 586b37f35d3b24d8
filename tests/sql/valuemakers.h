// Test helpers: decimals from their text and currency amounts from their scaled integers.
#pragma once

#include "sql/oleconvert.h"

#include <gtest/gtest.h>

#include <QtGlobal>

namespace valuemakers {

inline DECIMAL Dec(const char* text)
{
    DECIMAL d{};
    EXPECT_TRUE(sql::DecimalFromText(text, &d)) << text;
    return d;
}

// An amount in ten-thousandths.
inline CY Cy(qint64 scaled)
{
    CY c;
    c.int64 = scaled;
    return c;
}

} // namespace valuemakers
