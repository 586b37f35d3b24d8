// Message-text inserts in the Windows form.
#include "platform/system/messageinserts.h"

#include <gtest/gtest.h>

namespace {

// Runs FormatMessageInserts over a table of templates, argument lists and expected results. Each
// row is independent, and the one loop below reports a failure under the row's name.
struct InsertCase {
    const char* name;
    const char* text;
    QVariantList args;
    const char* result;
};

TEST(MessageInserts, Table)
{
    // Arguments count from one, and an insert number takes at most two digits: "%123" is insert 12
    // followed by a literal 3, giving "L3". Whatever cannot be resolved stays in the text as
    // written, be it a missing argument, an unknown format or an unknown escape. "%0" ends the
    // text and drops the rest. A 32-bit unsigned format shows -1 as 4294967295, while the I64
    // prefix lets 5000000000 through whole.
    const InsertCase cases[] = {
        {"plain insert", "Cannot open %1.", {QStringLiteral("a.jpg")}, "Cannot open a.jpg."},
        {"string format", "%1!s! of %2!s!", {QStringLiteral("3"), QStringLiteral("9")}, "3 of 9"},
        {"decimal", "%1!d! images", {42}, "42 images"},
        {"negative decimal", "%1!d!", {-7}, "-7"},
        {"unsigned of negative", "%1!u!", {-1}, "4294967295"},
        {"hex padded", "0x%1!08X!", {0xBEEF}, "0x0000BEEF"},
        {"64-bit", "%1!I64d!", {Q_INT64_C(5000000000)}, "5000000000"},
        {"width and left justify", "[%1!-5s!]", {QStringLiteral("ab")}, "[ab   ]"},
        {"precision of a string", "%1!.2s!", {QStringLiteral("abcdef")}, "ab"},
        {"order of inserts", "%2 before %1", {QStringLiteral("one"), QStringLiteral("two")}, "two before one"},
        {"repeated insert", "%1%1", {QStringLiteral("x")}, "xx"},
        {"two-digit insert", "%10", {1, 2, 3, 4, 5, 6, 7, 8, 9, QStringLiteral("ten")}, "ten"},
        {"digit after two-digit insert", "%123", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, QStringLiteral("L")}, "L3"},
        {"missing argument kept", "%1 and %2", {QStringLiteral("a")}, "a and %2"},
        {"unknown format kept", "%1!q!", {QStringLiteral("a")}, "%1!q!"},
        {"percent", "100%% done", {}, "100% done"},
        {"line break", "a%nb", {}, "a\r\nb"},
        {"tab", "a%tb", {}, "a\tb"},
        {"end of text", "shown%0hidden", {}, "shown"},
        {"literal dot and bang", "%.%!", {}, ".!"},
        {"lone percent at the end", "50%", {}, "50%"},
        {"unknown escape kept", "%q", {}, "%q"},
        {"number as string", "%1", {12}, "12"},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides are decoded as UTF-8, so a row may hold text beyond ASCII.
        EXPECT_EQ(FormatMessageInserts(QString::fromUtf8(c.text), c.args), QString::fromUtf8(c.result));
    }
}

} // namespace
