// The activation mix-in and the find operations every Orders part shares.
#include "views/controls/active.h"
#include "views/orders/ordersactions.h"

#include <gtest/gtest.h>

namespace {

// Records the activation notifications of a bare CActive so that the first test can compare the
// whole sequence, while the second calls the find operations on a plain COrdersActions and expects
// their empty answers.
struct Counted : CActive {
    void OnActiveChanged(bool active) override { calls.push_back(active); }
    std::vector<bool> calls;
};

} // namespace

TEST(OrdersContract, ActivationRunsOnlyOnAChange)
{
    Counted part;
    EXPECT_FALSE(part.IsActive());
    // A new part is already inactive, so this call adds nothing. Of the four calls only the second
    // and fourth change the state.
    part.SetActive(false);
    part.SetActive(true);
    part.SetActive(true);
    part.SetActive(false);
    EXPECT_EQ(part.calls, (std::vector<bool>{true, false}));
}

TEST(OrdersContract, AReceiverWithoutFindsFindsNothing)
{
    COrdersActions none;
    EXPECT_FALSE(none.FindSubject(CObjectID(QStringLiteral("1"))));
    EXPECT_FALSE(none.FindFamily(CObjectID(QStringLiteral("1"))));
    EXPECT_FALSE(none.FindFolder(CObjectID(QStringLiteral("1"))));
    EXPECT_FALSE(none.FindCustomer(CObjectID(QStringLiteral("1"))));
    EXPECT_FALSE(none.FindOrder(QStringLiteral("12")));
    EXPECT_FALSE(none.CanFindNext());
    EXPECT_FALSE(none.CanFindPrevious());
    none.FindNext();
    none.FindPrevious();
}
