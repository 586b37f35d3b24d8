// The end-of-run summary of an import from disk: what matched, what the run made for which
// pictures, and what matched nothing.
#include "views/import/importmatchtally.h"

#include <gtest/gtest.h>

namespace {

// The tests feed an ImportMatchTally by hand and compare the complete text it returns. Made counts
// an object the run created, while MatchedToMade files a picture's line under a heading; neither
// raises the matched count, and neither stands in for the other. Summary shows ten lines of a long
// group and Details a thousand, each ending with how many were left out.
TEST(ImportMatchTally, SaysWhatWasMadeApartFromWhatMatched)
{
    ImportMatchTally tally;
    EXPECT_TRUE(tally.IsEmpty());
    EXPECT_EQ(tally.Summary(), QString());

    tally.Matched();
    tally.NotMatched(QStringLiteral("a.jpg: no subject has the code 7"));
    // Nothing made: the lines follow the counts.
    EXPECT_EQ(tally.Summary(), QStringLiteral("1 matched, 1 not matched:\na.jpg: no subject has the code 7"));
    EXPECT_EQ(tally.Details(), QStringLiteral("a.jpg: no subject has the code 7"));

    // Objects and pictures are counted apart: one family is made for two pictures, then two
    // subjects of which only one gets a picture line.
    tally.Made(ImportMatchTally::Kind::Family);
    tally.MatchedToMade(QStringLiteral("New families:"), QStringLiteral("b.jpg: Miller"));
    tally.MatchedToMade(QStringLiteral("New families:"), QStringLiteral("c.jpg: Miller"));
    tally.Made(ImportMatchTally::Kind::Subject);
    tally.Made(ImportMatchTally::Kind::Subject);
    tally.MatchedToMade(QStringLiteral("New subjects:"), QStringLiteral("d.jpg: 8"));
    // The counts name subjects before families although the family was made first. With further
    // groups present, the unmatched lines get a heading of their own.
    EXPECT_EQ(tally.Summary(), QStringLiteral("1 matched, 2 new subjects made, 1 new family made, 1 not matched\n"
                                              "Not matched:\na.jpg: no subject has the code 7\n"
                                              "New families:\nb.jpg: Miller\nc.jpg: Miller\nNew subjects:\nd.jpg: 8"));
    tally.Clear();
    EXPECT_TRUE(tally.IsEmpty());
    // A made object whose picture was left unmatched still counts.
    tally.Made(ImportMatchTally::Kind::Folder);
    EXPECT_EQ(tally.Summary(), QStringLiteral("0 matched, 1 new folder made, 0 not matched"));
}

TEST(ImportMatchTally, NamesTheFirstFewOfEachGroupAndKeepsABoundedList)
{
    ImportMatchTally tally;
    // 1500 lies above both limits, 10 for Summary and 1000 for Details, while the count in the
    // first line must stay exact.
    for (int i = 0; i < 1500; ++i) {
        tally.Made(ImportMatchTally::Kind::Subject);
        tally.MatchedToMade(QStringLiteral("New subjects:"), QStringLiteral("%1.jpg").arg(i));
    }
    QStringList expected{QStringLiteral("0 matched, 1500 new subjects made, 0 not matched"), QStringLiteral("New subjects:")};
    for (int i = 0; i < 10; ++i)
        expected << QStringLiteral("%1.jpg").arg(i);
    // 1500 lines less the 10 shown leave 1490.
    expected << QStringLiteral("... and 1490 more");
    EXPECT_EQ(tally.Summary(), expected.join(QLatin1Char('\n')));
    const QStringList details = tally.Details().split(QLatin1Char('\n'));
    // One heading, 1000 pictures and the closing line make 1002. The heading takes index 0, so
    // index 1000 holds the thousandth picture, 999.jpg, and 500 remain.
    ASSERT_EQ(details.size(), 1 + 1000 + 1);
    EXPECT_EQ(details.at(1000), QStringLiteral("999.jpg"));
    EXPECT_EQ(details.last(), QStringLiteral("... and 500 more"));
}

} // namespace
