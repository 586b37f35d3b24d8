// Test helpers of the Queue view's sort: the cell list's own Shell sort over the pairwise queue
// comparison, which the view's order must equal, and the orders its tests' pages belong to.
#pragma once

#include "document/thedocument.h"
#include "model/objectid.h"
#include "tests/support/testorders.h"

#include <QDateTime>
#include <vector>

namespace queuetest {

// Gaps n/2, n/4, ... 1, swapping down while the earlier of a pair compares after the later.
inline CObjectIDList PairwiseShellSort(CTheDocument& doc, CObjectIDList keys)
{
    const int n = keys.size();
    for (int gap = n / 2; gap > 0; gap /= 2)
        for (int i = 0; i + gap < n; ++i)
            for (int j = i, k = i + gap; j >= 0 && doc.CompareQueuePages(keys[j], keys[k]) > 0; k = j, j -= gap)
                keys.swapItemsAt(j, k);
    return keys;
}

// Four orders of subject "S1", each of its own moment (the pages of two orders of one moment can
// compare round in a circle that no sort keeps), out of their time order.
inline std::vector<COrderRecord> FourOrders()
{
    return {testenv::SubjectItemsOrder(QStringLiteral("O1"), QDateTime(QDate(2026, 1, 2), QTime(10, 0), Qt::UTC),
                                       QStringLiteral("S1"), {QStringLiteral("O1-1"), QStringLiteral("O1-2"), QStringLiteral("O1-3")}),
            testenv::SubjectItemsOrder(QStringLiteral("O2"), QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC),
                                       QStringLiteral("S1"), {QStringLiteral("O2-1")}),
            testenv::SubjectItemsOrder(QStringLiteral("O3"), QDateTime(QDate(2026, 1, 4), QTime(12, 0), Qt::UTC),
                                       QStringLiteral("S1"), {QStringLiteral("O3-1"), QStringLiteral("O3-2")}),
            testenv::SubjectItemsOrder(QStringLiteral("O4"), QDateTime(QDate(2026, 1, 3), QTime(12, 0), Qt::UTC),
                                       QStringLiteral("S1"), {QStringLiteral("O4-1")})};
}

// A queue page of the tests: its subject (an index), order and item keys, layout and stamp.
struct PlacedPage {
    int subject;
    const char* order;
    const char* item;
    const char* layout;
    int stamp;
};

} // namespace queuetest
