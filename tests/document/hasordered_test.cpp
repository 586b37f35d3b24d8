// The ignore list of the "Has Ordered" portrait test.
#include "document/hasordered.h"

#include <gtest/gtest.h>

// Fields split at semicolons, but quotes protect one inside: "x;y";z gives X;Y and Z. Blanks are
// trimmed at the ends only, so "pack 1" keeps its inner one.
TEST(HasOrdered, IgnoredCodesAreTrimmedUpperCasedFieldsWithoutEmptyOnes)
{
    const struct {
        const char* text;
        QSet<QString> codes;
    } cases[] = {
        {"AB; cd;;", {QStringLiteral("AB"), QStringLiteral("CD")}},
        {"", {}},
        {" ; ;", {}},
        {"\"x;y\";z", {QStringLiteral("X;Y"), QStringLiteral("Z")}},
        {"  pack 1  ", {QStringLiteral("PACK 1")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HasOrderedIgnoredCodes(QString::fromLatin1(c.text)), c.codes);
    }
}
