// The queue sort: its extra type, the ten fields with their tokens and display names, and the
// sheet form record the queue's sheet pages carry.
#include "core/archivememory.h"
#include "model/queuesort.h"
#include "model/sheetdesign.h"
#include "tests/model/recordbytes.h"

#include <gtest/gtest.h>

using namespace recordbytes;

// Reads the queue sort's tokens both from its static lookup and through the general sort
// interface, and both routes must agree on ten fields. A separate test writes a sheet design to a
// memory archive, compares its leading bytes with hand-built ones and reads it back through a
// Reader that starts at the first byte. The two tests share no state.
TEST(QueueSort, FieldsAsATable)
{
    struct Case {
        unsigned index;
        const char* token;
        const char* name;
    };
    const Case cases[] = {
        {0, "{description}", "[description]"},     {1, "{size-code}", "[size code]"},
        {2, "{price-code}", "[price code]"},       {3, "{type}", "[type]"},
        {4, "{time}", "[added order]"},            {5, "{printed}", "[printed]"},
        {6, "{customer}", "[customer]"},           {7, "{order}", "[order]"},
        {8, "{delivery-code}", "[delivery-code]"}, {9, "{order-source}", "[order-source]"},
    };
    const CQueueSort sort;
    const CObjectsSort& general = sort;
    EXPECT_EQ(general.GetExtraTypeCount(), 1);
    EXPECT_EQ(general.GetExtraTypeName(0), QStringLiteral("Pack"));
    // Index 5 lies past the single extra type, yet the same name is expected.
    EXPECT_EQ(general.GetExtraTypeName(5), QStringLiteral("Pack"));
    ASSERT_EQ(general.GetExtraFieldCount(0), int(std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(CQueueSort::GetFieldToken(c.index), QString::fromLatin1(c.token));
        EXPECT_EQ(general.GetExtraFieldToken(0, int(c.index)), QString::fromLatin1(c.token));
        EXPECT_EQ(general.GetExtraFieldName(0, int(c.index)), QString::fromLatin1(c.name));
        EXPECT_NE(general.GetExtraFieldName(0, int(c.index)), general.GetExtraFieldToken(0, int(c.index)));
    }
    // Index 10 is one past the last field, and unsigned(-1) wraps to the largest unsigned value.
    EXPECT_TRUE(CQueueSort::GetFieldToken(10).isEmpty());
    EXPECT_TRUE(CQueueSort::GetFieldToken(unsigned(-1)).isEmpty());
}

TEST(SheetDesign, RecordRoundTripsAndRefusesOtherMajors)
{
    CSheetDesign design;
    design.Reserved = 7;
    design.Item = QStringLiteral("Wallet");
    design.Arrangement.Flags = CSheetArrangement::LayoutBackground | CSheetArrangement::Stacked;
    design.Arrangement.Layout = QStringLiteral("Back");
    design.Arrangement.FormNoAcross = 3;
    design.Arrangement.FormMarginTop = 0.75;
    design.Arrangement.DuplicatePlace = 1;
    ArchiveMemory out(4000);
    WriteArchiveSheetDesign(out, design);
    const QByteArray bytes = Bytes(out);
    // The first 15 bytes are the schema word (2), the reserved value (4) and the item as a key
    // record (9: its own schema word, a length byte and six letters).
    EXPECT_EQ(bytes.left(2 + 4 + 9), W(0x0100) + D(7) + ID("Wallet"));
    Reader in(bytes);
    CSheetDesign back;
    ReadArchiveSheetDesign(in.ar, back);
    EXPECT_EQ(back, design);
    EXPECT_EQ(in.ar.Remaining(), 0u);

    Reader bad(W(0x0200) + D(0));
    EXPECT_THROW(ReadArchiveSheetDesign(bad.ar, back), Archive::BadSchema);
    // The schema is accepted here, but only two of the reserved value's four bytes follow, so the
    // read runs out of data.
    Reader shortRead(W(0x0100) + W(0));
    EXPECT_THROW(ReadArchiveSheetDesign(shortRead.ar, back), Archive::EndOfFile);
}
