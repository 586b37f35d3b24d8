// The database back end's ordered id list: ids appended as a key column's rows (whose index is
// made only on the first lookup) answer positions, inserts and removals as ids appended one by
// one do.
#include "document/sql/imagestopic.h"

#include <gtest/gtest.h>

namespace {

std::vector<QString> OrderedTexts(const OrderedIdList& list)
{
    std::vector<QString> texts;
    for (const CObjectID& id : list.Ids())
        texts.push_back(id.Text());
    return texts;
}

TEST(OrderedIdList, RowsAppendedWithoutTheIndexAnswerAsOnesAppendedWithIt)
{
    OrderedIdList checked, rows;
    for (const char* id : {"10", "3", "27", "5"}) {
        checked.Append(CObjectID(QString::fromLatin1(id)));
        rows.AppendNew(CObjectID(QString::fromLatin1(id)));
    }
    for (OrderedIdList* list : {&checked, &rows}) {
        EXPECT_EQ(list->Count(), 4);
        EXPECT_EQ(list->PositionOf(CObjectID(QStringLiteral("27"))), 2);
        EXPECT_TRUE(list->Contains(CObjectID(QStringLiteral("5"))));
        EXPECT_FALSE(list->Contains(CObjectID(QStringLiteral("4"))));
        list->Append(CObjectID(QStringLiteral("3"))); // present: nothing changes
        list->InsertAt(1, CObjectID(QStringLiteral("8")));
        list->Remove(CObjectID(QStringLiteral("10")));
        list->InsertAt(99, CObjectID(QStringLiteral("9")));
        EXPECT_EQ(list->PositionOf(CObjectID(QStringLiteral("5"))), 3);
        EXPECT_EQ(list->PositionOf(CObjectID(QStringLiteral("9"))), 4);
        EXPECT_EQ(list->PositionOf(CObjectID(QStringLiteral("10"))), -1);
    }
    EXPECT_EQ(OrderedTexts(rows), OrderedTexts(checked));
    EXPECT_EQ(OrderedTexts(rows), (std::vector<QString>{"8", "3", "27", "5", "9"}));
    rows.Clear();
    rows.AppendNew(CObjectID(QStringLiteral("1")));
    EXPECT_EQ(rows.PositionOf(CObjectID(QStringLiteral("1"))), 0);
}

} // namespace
