// The import's progress values: set where the bar can show them, never falling behind by more
// than a thousandth of the range, always ending on the last.
#include "exchange/importprogress.h"

#include <QProgressBar>
#include <QProgressDialog>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct ProgressRange {
    int low;
    int high;
};

class ImportProgressValues : public ::testing::TestWithParam<ProgressRange> {};

TEST_P(ImportProgressValues, FollowEveryRowWithinAThousandthOfTheRangeAndEndOnTheLast)
{
    const ProgressRange range = GetParam();
    QProgressDialog dialog;
    dialog.setAutoReset(false);
    dialog.setRange(range.low, range.high);
    QProgressBar* bar = dialog.findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    std::vector<int> shown;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) { shown.push_back(value); });
    for (int value = range.low; value <= range.high; ++value)
        SetImportProgressValue(&dialog, value);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), range.low);
    EXPECT_EQ(shown.back(), range.high);
    EXPECT_EQ(dialog.value(), range.high);
    const qint64 span = qint64(range.high) - range.low;
    const qint64 mostBehind = std::max<qint64>(1, span / 1000);
    for (size_t i = 1; i < shown.size(); ++i) {
        EXPECT_GT(shown[i], shown[i - 1]);
        EXPECT_LE(qint64(shown[i]) - shown[i - 1], mostBehind) << "after " << shown[i - 1];
    }
    // A small range shows every value; a large one between a thousand and two thousand.
    if (span <= 1000)
        EXPECT_EQ(qint64(shown.size()), span + 1);
    else
        EXPECT_LE(qint64(shown.size()), span / mostBehind + 2);
    EXPECT_LE(shown.size(), 2002u);
}

INSTANTIATE_TEST_SUITE_P(Ranges, ImportProgressValues,
                         ::testing::Values(ProgressRange{1, 1}, ProgressRange{1, 2}, ProgressRange{1, 1000},
                                           ProgressRange{1, 1001}, ProgressRange{1, 2500}, ProgressRange{0, 99999},
                                           ProgressRange{-50, 3000}, ProgressRange{1, 1000000}));

TEST(ImportProgressValues, NoDialogIsNoFault)
{
    SetImportProgressValue(nullptr, 5);
}

} // namespace
