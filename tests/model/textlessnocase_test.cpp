// The case-insensitive index order against Qt's own compare without case.
#include "model/textlessnocase.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(TextLessNoCase, EveryPairOrdersAsQtsCompareWithoutCase)
{
    // ASCII around the letters (the characters between 'Z' and 'a' fold below the lower case),
    // Latin-1 and Greek letters with their cases, a pair of surrogates with its case, and texts
    // that differ only in length or only after a shared run.
    const QStringList texts = {QString(),
                               QStringLiteral(""),
                               QStringLiteral("a"),
                               QStringLiteral("A"),
                               QStringLiteral("_"),
                               QStringLiteral("["),
                               QStringLiteral("`"),
                               QStringLiteral("{"),
                               QStringLiteral("abc"),
                               QStringLiteral("ABC"),
                               QStringLiteral("abcd"),
                               QStringLiteral("AbC_"),
                               QStringLiteral("Key7x"),
                               QStringLiteral("kEY7Y"),
                               QStringLiteral("\u00e9t\u00e9"),
                               QStringLiteral("\u00c9T\u00c9"),
                               QStringLiteral("ab\u00e9"),
                               QStringLiteral("AB\u00c9z"),
                               QStringLiteral("\u03a3\u03b1"),
                               QStringLiteral("\u03c3\u0391"),
                               QStringLiteral("\u03c2"),
                               QStringLiteral("stra\u00dfe"),
                               QStringLiteral("STRASSE"),
                               QStringLiteral("x\U00010400"),
                               QStringLiteral("X\U00010428"),
                               QStringLiteral("x\U00010401"),
                               QStringLiteral("x\u00ff"),
                               QStringLiteral("x\u0178")};
    const TextLessNoCase less;
    for (const QString& a : texts)
        for (const QString& b : texts) {
            const bool expected = QString::compare(a, b, Qt::CaseInsensitive) < 0;
            ASSERT_EQ(less(a, b), expected) << a.toStdString() << " / " << b.toStdString();
        }
}

TEST(TextLessNoCase, OneTextAndItsCopiesAreEquivalent)
{
    const QString key = QStringLiteral("Fam0042");
    const QString copy = key;
    const QString apart = QString::fromLatin1("fAM0042");
    const TextLessNoCase less;
    EXPECT_FALSE(less(key, copy));
    EXPECT_FALSE(less(copy, key));
    EXPECT_FALSE(less(key, apart));
    EXPECT_FALSE(less(apart, key));
    EXPECT_TRUE(less(key, QStringLiteral("fam0043")));
}
