// The orders queue dialog: the choice it starts with, the name edit only for a new queue.
#include "views/queues/ordersqueuedlg.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <gtest/gtest.h>

// Builds the dialog with several start values to check the choice and name it opens with, then
// clicks its buttons to see the name edit follow the choice.
TEST(OrdersQueueDlg, TheNameIsEditableOnlyForANewQueue)
{
    // A start of 7 matches no choice and falls back to 0, so the edit stays disabled.
    const struct {
        int start;
        int choice;
        bool named;
    } cases[] = {{0, 0, false}, {1, 1, false}, {2, 2, true}, {7, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        COrdersQueueDlg dialog(c.start, QStringLiteral("Day 2"));
        EXPECT_EQ(dialog.GetChoice(), c.choice);
        EXPECT_EQ(dialog.NameEdit()->isEnabled(), c.named);
        // The name is kept even while its edit is disabled.
        EXPECT_EQ(dialog.GetName(), QStringLiteral("Day 2"));
    }
    COrdersQueueDlg dialog(0, QString());
    dialog.findChild<QAbstractButton*>(QStringLiteral("choice2"))->click();
    EXPECT_EQ(dialog.GetChoice(), int(COrdersQueueDlg::NewQueue));
    EXPECT_TRUE(dialog.NameEdit()->isEnabled());
    dialog.findChild<QAbstractButton*>(QStringLiteral("choice1"))->click();
    EXPECT_FALSE(dialog.NameEdit()->isEnabled());
}
