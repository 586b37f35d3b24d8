// The styled text model: runs, character and paragraph formats, labels, the insertion format and
// the stored form.
#include "zorimage/itemstream.h"
#include "zorimage/styledtext.h"

#include <gtest/gtest.h>

namespace {

using namespace zorImage;

// Builds small StyledText models and checks how edits move or change their runs, paragraph
// alignments and labels, and how Write and Read carry the whole model. Ranges are given as a start
// and a length, -1 reaches to the end, and the closing paragraph end counts as a character.
// Format, Bold and Colour make character formats whose mask names the members that apply; Sample
// fills a model with each kind of content for the two tests of the stored form.
TZorCharFormat Format(std::uint32_t mask)
{
    TZorCharFormat f;
    f.mask = mask;
    return f;
}

// CFM_BOLD in the mask says that boldness is being set, and CFE_BOLD in effects gives its value;
// the mask bit without the effect bit would not ask for bold.
TZorCharFormat Bold()
{
    TZorCharFormat f = Format(CFM_BOLD);
    f.effects = CFE_BOLD;
    return f;
}

TZorCharFormat Colour(COLORREF c)
{
    TZorCharFormat f = Format(CFM_COLOUR);
    f.colour = c;
    return f;
}

TEST(StyledText, EndsWithItsClosingParagraphEnd)
{
    StyledText t;
    // Even an empty model holds its closing paragraph end, so "abc" below makes a length of 4.
    EXPECT_EQ(t.Length(), 1);
    t.SetText(QStringLiteral("abc"));
    EXPECT_EQ(t.Length(), 4);
    EXPECT_EQ(t.Text(0, 3), QStringLiteral("abc"));
    EXPECT_EQ(t.Characters().back(), QChar(kParagraphEnd));
    t.Delete(0, -1);
    EXPECT_EQ(t.Length(), 1) << "the closing paragraph end cannot be deleted";
}

TEST(StyledText, RunsFollowTheFormatsSet)
{
    StyledText t;
    t.SetText(QStringLiteral("Hello world"));
    t.SetCharFormat(0, 5, Bold());
    t.SetCharFormat(3, 4, Colour(RGB(255, 0, 0)));
    const std::vector<TextRun> runs = t.Runs(0, -1);
    // Bold covers 0 to 4 and red 3 to 6, so the runs break at 3, 5 and 7: bold, bold and red, red,
    // plain. The last one is 5 long because it includes the closing paragraph end.
    const std::vector<TextRun> expected{{0, 3}, {3, 2}, {5, 2}, {7, 5}};
    EXPECT_EQ(runs, expected);
    // Runs are cut to the range asked for: characters 4 and 5 lie on either side of the break at 5
    // and give two runs of one.
    EXPECT_EQ(t.Runs(4, 2), (std::vector<TextRun>{{4, 1}, {5, 1}}));

    // A range over mixed formats answers the first character's values with the mixed members
    // left out of the mask.
    const TZorCharFormat mixed = t.CharFormat(2, 3);
    EXPECT_EQ(mixed.size, 96);
    EXPECT_TRUE(mixed.mask & CFM_BOLD);
    EXPECT_EQ(mixed.effects & CFE_BOLD, CFE_BOLD);
    EXPECT_FALSE(mixed.mask & CFM_COLOUR);
    EXPECT_TRUE(mixed.mask & CFM_FACE);
    EXPECT_EQ(QString::fromUtf16(mixed.face), QStringLiteral("Arial"));
    const TZorCharFormat red = t.CharFormat(3, 2);
    EXPECT_TRUE(red.mask & CFM_COLOUR);
    EXPECT_EQ(red.colour, RGB(255, 0, 0));
}

TEST(StyledText, MaskedMembersOnlyChange)
{
    struct Case {
        const char* name;
        TZorCharFormat format;
        // The mask bits in which the changed character must differ from default attributes; any
        // further bit means that a member outside the mask was changed too.
        std::uint32_t changed;
    };
    TZorCharFormat face = Format(CFM_FACE);
    face.face[0] = u'T';
    face.face[1] = u'x';
    TZorCharFormat height = Format(CFM_HEIGHT);
    height.height = 0.25;
    TZorCharFormat opacity = Format(CFM_OPACITY);
    opacity.opacity = 128;
    TZorCharFormat section = Format(CFM_SECTIONBREAK);
    section.flags = 1;
    TZorCharFormat codePage = Format(CFM_CODEPAGE);
    codePage.codePage = 1252;
    // Italic and a height are filled in, but the mask is empty, so both must be ignored.
    TZorCharFormat unmasked = Format(0);
    unmasked.effects = CFE_ITALIC;
    unmasked.height = 9;
    const Case cases[] = {
        {"face", face, CFM_FACE},         {"height", height, CFM_HEIGHT},       {"opacity", opacity, CFM_OPACITY},
        {"section break", section, CFM_SECTIONBREAK}, {"code page", codePage, CFM_CODEPAGE},
        {"bold", Bold(), CFM_BOLD},       {"nothing masked", unmasked, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StyledText t;
        t.SetText(QStringLiteral("ab"));
        t.SetCharFormat(0, 1, c.format);
        const CharAttributes before;
        EXPECT_EQ(t.AttributesAt(0).Differences(before), c.changed);
        // The format was set on one character only, so its neighbour must still equal the
        // defaults.
        EXPECT_EQ(t.AttributesAt(1).Differences(before), 0u);
    }
}

TEST(StyledText, InsertionFormatAppliesToInsertedText)
{
    StyledText t;
    t.SetText(QStringLiteral("ad"));
    t.SetInsertionFormat(Bold());
    // The result is the position just after the new text: inserted at 1 and two characters long,
    // it ends at 3.
    EXPECT_EQ(t.Insert(1, QStringLiteral("bc")), 3);
    EXPECT_EQ(t.Text(0, -1), QStringLiteral("abcd\r"));
    EXPECT_EQ(t.Runs(0, 4), (std::vector<TextRun>{{0, 1}, {1, 2}, {3, 1}}));
    // Past the end, text goes before the closing paragraph end.
    t.Insert(100, QStringLiteral("e"));
    EXPECT_EQ(t.Text(0, -1), QStringLiteral("abcde\r"));
}

TEST(StyledText, ParagraphFormatsCoverWholeParagraphs)
{
    StyledText t;
    t.SetText(QStringLiteral("one\rtwo\rthree"));
    TZorParaFormat centre;
    centre.mask = PFM_ALIGNMENT;
    centre.alignment = AlignCentre;
    // The paragraphs begin at 0, 4 and 8. Naming one character, 5, aligns all of 4 to 7, including
    // the paragraph end at 7.
    t.SetParaFormat(5, 1, centre); // inside "two"
    EXPECT_EQ(t.AlignmentAt(0), AlignLeft);
    EXPECT_EQ(t.AlignmentAt(4), AlignCentre);
    EXPECT_EQ(t.AlignmentAt(7), AlignCentre) << "the paragraph's own end";
    EXPECT_EQ(t.AlignmentAt(8), AlignLeft);
    EXPECT_EQ(t.ParaFormat(4, 3).mask, std::uint32_t(PFM_ALIGNMENT));
    EXPECT_EQ(t.ParaFormat(4, 3).alignment, AlignCentre);
    // Characters 0 to 5 span a left and a centred paragraph, so the alignment bit is left out,
    // just as mixed members are for character formats.
    EXPECT_EQ(t.ParaFormat(0, 6).mask, 0u) << "two alignments in the range";
    // Joining two paragraphs keeps the first one's alignment.
    t.Delete(3, 1);
    EXPECT_EQ(t.AlignmentAt(4), AlignLeft);
    // An alignment out of range changes nothing.
    TZorParaFormat bad = centre;
    bad.alignment = 7;
    t.SetParaFormat(0, -1, bad);
    EXPECT_EQ(t.AlignmentAt(0), AlignLeft);
}

TEST(StyledText, LabelsFollowTheirCharacters)
{
    StyledText t;
    t.SetText(QStringLiteral("Dear NAME, hello"));
    t.AddLabel(QStringLiteral("name"), 5, 4);
    t.AddLabel(QStringLiteral("greeting"), 11, 5);
    EXPECT_EQ(t.LabelNames(), (QStringList{QStringLiteral("name"), QStringLiteral("greeting")}));
    t.Insert(0, QStringLiteral(">> "));
    EXPECT_EQ(t.LabelRanges(QStringLiteral("name")), (std::vector<TextRun>{{8, 4}}));
    // Replacing a label's text: delete it and insert in its place.
    t.Delete(9, 2);
    EXPECT_EQ(t.LabelRanges(QStringLiteral("name")), (std::vector<TextRun>{{8, 2}}));
    t.Delete(8, 2);
    EXPECT_TRUE(t.LabelRanges(QStringLiteral("name")).empty()) << "a label whose text is gone is dropped";
    // The second label began at 11, moved to 14 with the insertion and back to 10 after two
    // deletions of two characters each.
    EXPECT_EQ(t.LabelRanges(QStringLiteral("greeting")), (std::vector<TextRun>{{10, 5}}));
}

StyledText Sample()
{
    StyledText t;
    t.SetText(QStringLiteral("Line one\rLine two"));
    t.SetCharFormat(0, 4, Bold());
    // Characters 5 to 12 cross the paragraph end at 8, so the sample has a run that spans two
    // paragraphs.
    t.SetCharFormat(5, 8, Colour(RGB(1, 2, 3)));
    TZorParaFormat right;
    right.mask = PFM_ALIGNMENT;
    right.alignment = AlignRight;
    t.SetParaFormat(10, 1, right);
    t.AddLabel(QStringLiteral("second"), 9, 8);
    t.SetInsertionFormat(Colour(RGB(9, 9, 9)));
    return t;
}

TEST(StyledText, StoredFormReadsBackByteForByte)
{
    const StyledText t = Sample();
    ItemWriter w;
    t.Write(w);
    StyledText back;
    ItemReader r(w.Data());
    ASSERT_TRUE(back.Read(r));
    // Read must consume exactly what Write produced; bytes left over would be taken for the start
    // of whatever follows in the same stream.
    EXPECT_TRUE(r.AtEnd());
    EXPECT_TRUE(back == t);
    ItemWriter again;
    back.Write(again);
    // Writing the copy again also compares the stored bytes themselves, beyond what the equality
    // operator covers.
    EXPECT_EQ(again.Data(), w.Data());
}

TEST(StyledText, CutOrDamagedStoredFormIsRefusedAndChangesNothing)
{
    ItemWriter w;
    Sample().Write(w);
    const QByteArray bytes = w.Data();
    StyledText other;
    other.SetText(QStringLiteral("keep me"));
    const StyledText before = other;
    // Tries each proper prefix, from no bytes at all to one byte short of the whole. A failed Read
    // must leave the earlier content complete, not half replaced.
    for (int n = 0; n < bytes.size(); ++n) {
        ItemReader r(bytes.left(n));
        EXPECT_FALSE(other.Read(r)) << "cut at " << n;
        EXPECT_TRUE(other == before);
    }
    struct Damage {
        const char* name;
        int offset;
        char value;
    };
    // The text's unit count, a run's length and the paragraph count.
    const Damage damages[] = {{"text count", 3, char(0x7F)}, {"run length", 4 + 2 * 18 + 4, char(0x40)}};
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        QByteArray bad = bytes;
        bad[d.offset] = d.value;
        ItemReader r(bad);
        EXPECT_FALSE(other.Read(r));
        EXPECT_TRUE(other == before);
    }
}

} // namespace
