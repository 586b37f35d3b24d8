// Heights, keys and rounding of the document's run-time helpers.
#include "document/documenthelpers.h"
#include "tests/document/recordingbackend.h"
#include "document/thedocument.h"

#include <QSet>
#include <gtest/gtest.h>

// A bare number is taken as centimetres; feet and inches are converted at 2.54 and cut, not
// rounded. 6' is 72 inches or 182.88, giving 182, and 5'6" is 66 inches or 167.64, giving 167.
// Text without digits gives 0.
TEST(DocumentHelpers, ParseHeight)
{
    struct {
        const char* text;
        int cm;
    } cases[] = {{"172", 172}, {"no digits", 0}, {"6'", 182}, {"5'6\"", 167}, {"5-6", 167}, {"5' 6\"", 167}, {"5'", 152}, {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseHeight(QString::fromUtf8(c.text)), c.cm);
    }
}

// A single letter is placed on the line between the two indicator pairs: C is two of the four
// steps from A to E, so 100 + 40 * 2 / 4 = 120. Equal codes or equal heights span no line and give
// 0.
TEST(DocumentHelpers, HeightFromIndicatorLetters)
{
    CTheDocument document(0);
    auto backEnd = std::make_shared<RecordingBackEnd>(&document);
    document.InstallBackEnd(backEnd);
    struct {
        const char* name;
        char16_t c1;
        const char* h1;
        char16_t c2;
        const char* h2;
        const char* text;
        int cm;
    } cases[] = {
        {"between", u'A', "100", u'E', "140", "C", 120},
        {"at the first", u'A', "100", u'E', "140", "A", 100},
        {"equal heights", u'A', "100", u'E', "100", "C", 0},
        {"equal codes", u'A', "100", u'A', "140", "C", 0},
        {"incomplete pair parses", u'A', "", u'E', "140", "7", 7},
        {"longer text parses", u'A', "100", u'E', "140", "150", 150},
        {"empty", u'A', "100", u'E', "140", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IndicatorSettings s;
        s.IndicatorCode1 = c.c1;
        s.IndicatorHeight1 = QString::fromUtf8(c.h1);
        s.IndicatorCode2 = c.c2;
        s.IndicatorHeight2 = QString::fromUtf8(c.h2);
        backEnd->SetResult("GetIndicatorSettings", s);
        EXPECT_EQ(HeightFromIndicatorCode(document, QString::fromUtf8(c.text)), c.cm);
    }
}

TEST(DocumentHelpers, RandomKeys)
{
    const QString alphabet = QStringLiteral("23456789ABCDEFGHJKLMNPQRSTUVWXYZ");
    QSet<QString> seen;
    for (int i = 0; i < 2000; ++i) {
        const QString key = MakeRandomKey();
        ASSERT_EQ(key.size(), 8);
        for (QChar c : key)
            ASSERT_TRUE(alphabet.contains(c)) << key.toStdString();
        seen.insert(key);
    }
    EXPECT_GT(seen.size(), 1990);
}

TEST(DocumentHelpers, RoundHalfAway)
{
    EXPECT_EQ(RoundHalfAway(2.5), 3.0);
    EXPECT_EQ(RoundHalfAway(-2.5), -3.0);
    EXPECT_EQ(RoundHalfAway(2.4), 2.0);
    // Negative zero would pass here too, as it compares equal to 0.0.
    EXPECT_EQ(RoundHalfAway(-0.4), 0.0);
}
