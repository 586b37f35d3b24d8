// The string table: texts exactly as registered, unknown ids empty, conflicting registrations.
#include "platform/ui/stringtable.h"

#include <gtest/gtest.h>

namespace {

// Registered at start-up, as a component's texts are.
const StringTableRegistration kStartupTexts{
    {63001, "Screen area must be at least 800x600 pixels for this application to run."},
    {63002, "  leading and trailing blanks, a tab\tand a line end\n"},
    {63003, "Größe “%1” – ½"},
    {63004, ""},
};

TEST(StringTableTest, TextsAreKeptExactly)
{
    struct Case {
        UINT id;
        const char* text;
    };
    const Case cases[] = {
        {63001, "Screen area must be at least 800x600 pixels for this application to run."},
        {63002, "  leading and trailing blanks, a tab\tand a line end\n"},
        {63003, "Größe “%1” – ½"},
        {63004, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QString text;
        // Also holds for 63004, whose text is empty: the result tells whether the id is
        // registered, not whether there is text.
        EXPECT_TRUE(LoadString(c.id, &text));
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        EXPECT_EQ(LoadString(c.id), QString::fromUtf8(c.text));
        EXPECT_TRUE(HasString(c.id));
    }
}

TEST(StringTableTest, UnknownIdIsEmpty)
{
    // Filled beforehand to show that a failed lookup clears the output.
    QString text = QStringLiteral("left over");
    EXPECT_FALSE(LoadString(63999, &text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(LoadString(63999).isEmpty());
    EXPECT_FALSE(HasString(63999));
}

TEST(StringTableTest, SecondRegistrationOfAnIdKeepsTheFirstText)
{
    RegisterStrings({{63010, "First"}});
    RegisterStrings({{63010, "First"}}); // the same text again is no conflict
    // Compares the whole list, so no other registration in this process may have conflicted
    // before.
    EXPECT_EQ(StringTableConflicts(), std::vector<UINT>{});
    // One conflicting entry does not stop the rest of the batch: 63010 keeps "First" while 63011
    // is added.
    RegisterStrings({{63010, "Second"}, {63011, "Other"}});
    EXPECT_EQ(LoadString(63010), QStringLiteral("First"));
    EXPECT_EQ(LoadString(63011), QStringLiteral("Other"));
    // The conflict is reported by its id, once.
    EXPECT_EQ(StringTableConflicts(), std::vector<UINT>{63010});
}

} // namespace
