// The readable text of order items: grouped by package code and options, copies summed.
#include "model/orderdescription.h"

#include <gtest/gtest.h>

namespace {

// Checks how order items turn into one line of text. Each table row holds items, built here from a
// package key, raw options and a copy count, and the text expected for them; the test supplies its
// own function for turning a package key into a code.
COrderItemRecord Item(const char* package, const char* options, int copies)
{
    COrderItemRecord item;
    item.PackageKey = QString::fromUtf8(package);
    item.PackageOptions = QString::fromUtf8(options);
    item.Copies = copies;
    return item;
}

TEST(OrderDescription, ItemsAreGroupedByCodeAndOptionsWithTheirCopiesSummed)
{
    // Package keys stand for their codes with a "k" in front.
    const auto code = [](const QString& key) { return key.mid(1); };
    // A group prints its code in brackets, its formatted options in parentheses and a count unless
    // that is 1. An escaped comma in the options becomes a real one, and A precedes a because
    // capitals have lower character codes.
    const struct {
        const char* name;
        COrderItemList items;
        const char* text;
    } cases[] = {
        {"nothing", {}, ""},
        {"one copy shows no count", {Item("kA", "", 1)}, "[A]"},
        {"equal items are summed", {Item("kA", "<portrait>pose=1</portrait>", 1), Item("kA", "<portrait>pose=1</portrait>", 1)},
         "[A] (pose=1) x 2"},
        {"codes in text order, then options",
         {Item("kB", "", 3), Item("kA", "<group>v=2</group>", 1), Item("kA", "<group>v=1&comma;3</group>", 2)},
         "[A] (v=1,3) x 2 / [A] (v=2) / [B] x 3"},
        {"options that format to nothing show no parentheses", {Item("kA", "<>x</>", 2)}, "[A] x 2"},
        {"codes compare with their case", {Item("ka", "", 1), Item("kA", "", 1)}, "[A] / [a]"},
        {"copies summing to zero show the count", {Item("kA", "", 0)}, "[A] x 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DescribeOrderItems(c.items, code), QString::fromUtf8(c.text));
    }
}

} // namespace
