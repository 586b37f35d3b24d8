// Text field substitution on the engine's own text element: the grammar, the formats a filled
// text keeps and takes, repeat sections of a multiple source and the id of the result.
#include "core/infosource.h"
#include "core/myexception.h"
#include "document/iteminfosource.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "output/pages/fieldgrammar.h"
#include "output/pages/textformatcodes.h"
#include "output/pages/textsubstitution.h"
#include "platform/com/activation.h"
#include "zorimage/engine.h"
#include "zorimage/olerun.h"
#include "tests/support/testenv.h"
#include "tests/output/compositionchild.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace zorImage;

// One entry of a source: field names (with "category:" when asked in one) and their answers.
struct Entry {
    // A question with a category is looked up as "category:name", so "Job:Name" here answers
    // @Job:Name, while a bare question for Name finds nothing.
    std::map<QString, Variant> fields;
    QString label;
    QString aux;
    // Marks an entry that stands for a gap between groups. It answers no fields itself; a repeat
    // section writes its aux text instead.
    bool empty = false;
};

// Answers from a table; records every question. Several entries make it multiple.
class TableSource : public CInfoSource {
public:
    // At least one entry is required: FindField clamps its index to size() - 1, which would wrap
    // around for an empty table.
    explicit TableSource(std::vector<Entry> entries) : m_entries(std::move(entries)) {}
    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int) override
    {
        // The question is recorded before the lookup, so names without an answer show up in asked
        // as well.
        asked.push_back({category ? *category : QString(), name, flags});
        // The index is clamped because m_current is the largest size_t after Reset and equals
        // size() once Next has run out. In both states the last entry answers instead of an
        // out-of-range read.
        const Entry& e = m_entries[std::min<size_t>(m_current, m_entries.size() - 1)];
        const QString key = category ? *category + QLatin1Char(':') + name : name;
        auto found = e.fields.find(key);
        if (found == e.fields.end())
            return false;
        // VariantCopy clears the destination first, so the caller must pass an initialised
        // VARIANT. The copy belongs to the caller and the table keeps its own value.
        VariantCopy(value, &found->second);
        return true;
    }
    bool IsMultiple() override { return m_entries.size() > 1; }
    // Puts the position before the first entry. The unsigned -1 wraps to 0 on the next increment,
    // so the first Next lands on entry 0.
    void Reset() override { m_current = size_t(-1); }
    bool Next() override { return ++m_current < m_entries.size(); }
    // Unlike FindField, this and the two getters below index without a clamp. They are valid at
    // the initial position, after a Next that returned true, or after ReleaseCurrent.
    bool IsCurrentEmpty() override { return m_entries[m_current].empty; }
    QString GetCurrentLabel() override { return m_entries[m_current].label; }
    QString GetAuxText() override { return m_entries[m_current].aux; }
    // Going back to entry 0 makes questions asked after a repeat section answer from the first
    // entry again. The counter lets a test check that a section released its source exactly once.
    void ReleaseCurrent() override { m_current = 0; ++released; }

    struct Question {
        QString category;
        QString name;
        int flags;
    };
    std::vector<Question> asked;
    int released = 0;

private:
    std::vector<Entry> m_entries;
    // Starts at 0 rather than before the first entry, so a single source answers without any Reset
    // or Next.
    size_t m_current = 0;
};

// Builds an entry from UTF-8 names and ready Variants. A name given twice keeps the later value,
// and label, aux and empty stay at their defaults for the test to set.
Entry Fields(std::initializer_list<std::pair<const char*, Variant>> fields)
{
    Entry e;
    for (const auto& f : fields)
        e.fields[QString::fromUtf8(f.first)] = f.second;
    return e;
}

Variant Text(const char* text)
{
    return Variant(QString::fromUtf8(text));
}

// Creates an empty text element through COM, the way a client of the engine would. The checks are
// EXPECT because googletest's fatal ASSERT macros work only in functions returning void.
ComPtr<IStyledText> NewText()
{
    // The class must be registered before CoCreateInstance can find it. Each call of NewText
    // registers again, so a repeated registration has to return S_OK too.
    EXPECT_EQ(RegisterEngineClasses(), S_OK);
    ComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(CLSID_TextImage, nullptr, CLSCTX_ALL, IID_IUnknown,
                               reinterpret_cast<void**>(object.ReleaseAndGetAddressOf())),
              S_OK);
    EXPECT_EQ(OleRun(object.Get()), S_OK);
    return object.As<IStyledText>();
}

struct Piece {
    // Not owned and read up to its terminating zero. The characters must stay alive until Design
    // has inserted them.
    const char16_t* text;
    COLORREF colour = 0;
    std::uint32_t effects = 0;
};

TZorCharFormat Look(COLORREF colour, std::uint32_t effects)
{
    TZorCharFormat f;
    // The mask names colour and all four effects even when effects is 0. That way a plain piece
    // states "not bold, not italic" instead of leaving the look of the piece before it in force.
    f.mask = CFM_COLOUR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    f.colour = colour;
    f.effects = effects;
    return f;
}

// A design text written piece by piece, each in its own look.
ComPtr<IStyledText> Design(std::initializer_list<Piece> pieces)
{
    ComPtr<IStyledText> text = NewText();
    for (const Piece& p : pieces) {
        const TZorCharFormat f = Look(p.colour, p.effects);
        // The insert attributes have to be set before InsertText, since they apply to the text
        // inserted next.
        EXPECT_EQ(text->SetInsertAttributes(&f), S_OK);
        const QString s = QString::fromUtf16(p.text);
        EXPECT_EQ(text->InsertText(reinterpret_cast<const OLECHAR*>(s.utf16()), LONG(s.size())), S_OK);
    }
    return text;
}

// Returns the text without the paragraph mark the engine keeps at the end. That mark counts in the
// length: "Dear Ann" reports 9 characters, hence length - 1.
QString Written(IStyledText* text)
{
    LONG length = 0;
    text->get_Length(&length);
    BSTR b = nullptr;
    text->GetText(0, length - 1, &b);
    const QString s = BstrToQString(b);
    // GetText hands over ownership of the BSTR. It is freed only after BstrToQString has read it.
    SysFreeString(b);
    return s;
}

TZorCharFormat At(IStyledText* text, int position)
{
    TZorCharFormat f;
    // Asks for every attribute, so callers can compare any member of the result. Position counts
    // UTF-16 units from 0 in the filled text.
    f.mask = 0xFFFFFFFFu;
    text->GetRunAttributes(position, 1, &f);
    return f;
}

GUID IdOf(IStyledText* text)
{
    GUID id{};
    ComPtr<IImage> image = ComPtr<IStyledText>(text).As<IImage>();
    image->get_Id(&id);
    return id;
}

// Runs a whole design in one default look and returns the result. The source comes by reference so
// that the caller can read asked and released afterwards.
QString Fill(const char16_t* design, TableSource& source)
{
    ComPtr<IStyledText> text = Design({{design}});
    FillStyledText(text.Get(), &source);
    return Written(text.Get());
}

// A list with one entry, which makes TableSource a single source: square brackets are then plain
// text. The key "Grade(2)" holds its argument list because that is part of the name asked for, and
// Num is a number so that a non-text answer can be tried.
std::vector<Entry> Subject()
{
    Entry e = Fields({{"First", Text("Ann")},
                      {"Last", Text("Lee")},
                      {"a name", Text("Spaced")},
                      {"Job:Name", Text("Spring")},
                      {"Grade(2)", Text("G2")},
                      {"Num", Variant(LONG(5))},
                      {"Blank", Text("")}});
    return {e};
}

// Less obvious rows: "@First((x)" writes "Ann(x)" because a doubled parenthesis is one literal
// character and no argument list. "{@First||no}" keeps its braces and bars, yet the field inside
// is still filled. In "^/B^x y" the first marker has no name and vanishes, "/B" stays as text, and
// "^x" is a format field ended by the space, leaving "/B y".
TEST(StyledTextGrammar, EachConstructWritesWhatItStandsFor)
{
    const struct Case {
        const char* name;
        const char16_t* design;
        const char16_t* written;
    } cases[] = {
        {"plain text", u"Hello", u"Hello"},
        {"a field", u"Hello @First!", u"Hello Ann!"},
        {"doubled markers", u"@@First ^^B {{x} [[y]", u"@First ^B {x} [[y]"},
        {"a comma ends the name", u"@First, @Last", u"Ann, Lee"},
        {"an argument list is part of the name", u"@Grade(2) end", u"G2 end"},
        {"two opening parentheses", u"@First((x)", u"Ann(x)"},
        {"a category", u"@Job:Name", u"Spring"},
        {"quoted names", u"@<a name> and @\"a name\"", u"Spaced and Spaced"},
        {"an optional name", u"@?First", u"Ann"},
        {"an unknown field", u"[@Unknown].", u"[]."},
        {"a number or an empty answer", u"(@Num)(@Blank)", u"()()"},
        {"no name", u"@ x", u" x"},
        {"a condition met", u"{@First|yes|no}", u"yes"},
        {"a condition not met", u"{@Unknown|yes|no}", u"no"},
        {"no second alternative", u"a{@Unknown|yes}b", u"ab"},
        {"an empty first alternative is text", u"{@First||no}", u"{Ann||no}"},
        {"fields inside the chosen alternative", u"{@Last|Hi @Last!|}", u"Hi Lee!"},
        {"nested groups", u"{@First|a{@Last|b|c}d|e}", u"abd"},
        {"a group without its close", u"{@First|yes", u"yes"},
        {"a group without alternatives", u"{plain}", u"{plain}"},
        {"a section of a single source stays", u"[@First|, ]", u"[Ann|, ]"},
        {"a format field writes nothing", u"^Look^bold", u"bold"},
        {"a format field needs a name", u"^/B^x y", u"/B y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new source for each case keeps the recorded questions and the position of one case out
        // of the next.
        TableSource source(Subject());
        EXPECT_EQ(Fill(c.design, source), QString::fromUtf16(c.written));
    }
}

// Pins the interface between the grammar and a source. Quotes and angle brackets are stripped from
// the name and reported as flag 1, a question mark as flag 2, and the category is passed apart
// from the name. A format field asks like a plain reference although it writes nothing.
TEST(StyledTextGrammar, TheSourceIsAskedWithTheReferencesCategoryNameAndFlags)
{
    const struct Case {
        const char* name;
        const char16_t* design;
        const char* category;
        const char* asked;
        int flags;
    } cases[] = {
        {"plain", u"@First", "", "First", 0},
        {"angle brackets", u"@<a name>", "", "a name", 1},
        {"double quotes", u"@\"a name\"", "", "a name", 1},
        {"optional", u"@?First", "", "First", 2},
        {"category", u"@Job:Name", "Job", "Name", 0},
        {"category and quoted name", u"@Job:<Full Name>", "Job", "Full Name", 1},
        {"arguments", u"@Grade(2)", "", "Grade(2)", 0},
        {"format field", u"^Look^", "", "Look", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableSource source(Subject());
        Fill(c.design, source);
        // Exactly one question per reference. This is an ASSERT because the lines below read
        // asked[0], which does not exist if nothing was asked.
        ASSERT_EQ(source.asked.size(), 1u);
        EXPECT_EQ(source.asked[0].category, QString::fromUtf8(c.category));
        EXPECT_EQ(source.asked[0].name, QString::fromUtf8(c.asked));
        EXPECT_EQ(source.asked[0].flags, c.flags);
    }
}

// Tests the parsers without an engine text. Positions are indexes into the string and ranges are
// half-open: start is the first character and end is one past the last.
TEST(StyledTextGrammar, ReferencesGroupsAndSectionsEndWhereTheyShould)
{
    const QString text = QStringLiteral("@First, x");
    // Parsing starts at 1, just after the marker. The null QChar means that no closing marker is
    // expected, so the comma at index 6 ends the name and stays unread.
    const FieldReference ref = ParseFieldReference(text, 1, text.size(), QChar());
    EXPECT_EQ(ref.name, QStringLiteral("First"));
    EXPECT_EQ(ref.end, 6);
    const QString format = QStringLiteral("^Look^rest");
    EXPECT_EQ(ParseFieldReference(format, 1, format.size(), QLatin1Char('^')).end, 6) << "the closing marker is eaten";
    const QString group = QStringLiteral("{c|a[x|y]b|d}z");
    // Conditional and section parsers start on the opening bracket itself, unlike the field
    // parser. With the last argument true, the bar at index 6 is shielded by "[x|y]", so the first
    // alternative runs from 3 to the bar at 10. The closing brace is at 12, which gives end 13.
    const ConditionalGroup g = ParseConditional(group, 0, group.size(), true);
    EXPECT_EQ(group.mid(g.first.start, g.first.end - g.first.start), QStringLiteral("a[x|y]b"));
    EXPECT_EQ(group.mid(g.second.start, g.second.end - g.second.start), QStringLiteral("d"));
    EXPECT_EQ(g.end, 13);
    const ConditionalGroup plain = ParseConditional(group, 0, group.size(), false);
    EXPECT_EQ(group.mid(plain.first.start, plain.first.end - plain.first.start), QStringLiteral("a[x"))
        << "without sections the bar inside the brackets ends it";
    const QString section = QStringLiteral("[a{b|c}d|, ]e");
    // The bar at index 4 belongs to the inner group, so the one at 8 separates body from
    // separator. The closing bracket is at 11 and end is 12.
    const RepeatSection s = ParseRepeatSection(section, 0, section.size());
    EXPECT_EQ(section.mid(s.body.start, s.body.end - s.body.start), QStringLiteral("a{b|c}d"));
    EXPECT_EQ(section.mid(s.separator.start, s.separator.end - s.separator.start), QStringLiteral(", "));
    EXPECT_EQ(s.end, 12);
}

// A label is written only where a group of entries begins, so Cy's "C: " is missing from the first
// case. In the second, Ann and Bob are joined by the separator, the empty entry writes " (2)" and
// a line break without a separator, and Cy opens a new group with its label: "A: Ann, Bob (2)",
// then "C: Cy".
TEST(StyledTextGrammar, RepeatSectionsWriteEveryEntryOfAMultipleSource)
{
    Entry ann = Fields({{"First", Text("Ann")}});
    ann.label = QStringLiteral("A: ");
    Entry bob = Fields({{"First", Text("Bob")}});
    Entry gap;
    gap.empty = true;
    gap.aux = QStringLiteral(" (2)");
    Entry cy = Fields({{"First", Text("Cy")}});
    cy.label = QStringLiteral("C: ");
    const struct Case {
        const char* name;
        std::vector<Entry> entries;
        const char16_t* design;
        const char16_t* written;
    } cases[] = {
        {"separators between entries", {ann, bob, cy}, u"x[@First|, ]y", u"xA: Ann, Bob, Cyy"},
        {"an empty entry closes the group", {ann, bob, gap, cy}, u"[@First|, ]", u"A: Ann, Bob (2)\r\nC: Cy"},
        {"no separator", {bob, cy}, u"[@First]", u"BobCy"},
        {"an unclosed section runs to the end", {bob, cy}, u"[<@First>", u"<Bob><Cy>"},
        {"doubled bracket", {bob, cy}, u"[[x]", u"[x]"},
        {"groups inside the body", {bob, cy}, u"[{@First|+@First|-}]", u"+Bob+Cy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableSource source(c.entries);
        EXPECT_EQ(Fill(c.design, source), QString::fromUtf16(c.written));
        // Each section releases the source once, after its last entry. A doubled bracket is
        // literal text and opens no section, so nothing is released. The name is wrapped in
        // std::string to compare contents rather than pointers.
        EXPECT_EQ(source.released, std::string(c.name) == "doubled bracket" ? 0 : 1);
    }
}

TEST(StyledTextGrammar, SectionsMarkABreakBeforeEachEntry)
{
    TableSource source({Fields({{"First", Text("Ann")}}), Fields({{"First", Text("Bob")}})});
    ComPtr<IStyledText> text = Design({{u"xy[@First|, ]"}});
    FillStyledText(text.Get(), &source);
    ASSERT_EQ(Written(text.Get()), QStringLiteral("xyAnn, Bob"));
    // The mark sits on the character before an entry. In "xyAnn, Bob" Ann starts at 2 and Bob at
    // 7, so "y" at 1 and the space at 6 carry it.
    const int marked[] = {1, 6};
    // Walks all ten characters, so that a mark in a wrong place fails as well as a missing one.
    for (int p = 0; p < 10; ++p) {
        SCOPED_TRACE(p);
        const bool expected = std::find(std::begin(marked), std::end(marked), p) != std::end(marked);
        EXPECT_EQ((At(text.Get(), p).flags & 1) != 0, expected);
    }
}

// A format field changes the look from its own place up to the next run of the template. The red
// bold of Look therefore covers "ab" and ends at "cd", which has its own green run.
TEST(StyledTextFormats, FilledTextKeepsTheTemplatesLookAndFormatFieldsChangeIt)
{
    TableSource source({Fields({{"First", Text("Ann")}, {"Look", Text("/B /C:255,0,0")}, {"Blue", Text("0 0 255")}})});
    const COLORREF green = RGB(0, 128, 0);
    ComPtr<IStyledText> text = Design({{u"Hi ", green, 0}, {u"@First", RGB(1, 2, 3), CFE_ITALIC}, {u" ^Look^ab"}, {u"cd", green},
                                       {u"^Blue^e"}});
    FillStyledText(text.Get(), &source);
    // The positions below are valid only for exactly this text, so a mismatch stops the test here.
    ASSERT_EQ(Written(text.Get()), QStringLiteral("Hi Ann abcde"));
    const struct Case {
        int position;
        COLORREF colour;
        std::uint32_t effects;
    } cases[] = {
        {0, green, 0},                    // "H"
        {3, RGB(1, 2, 3), CFE_ITALIC},    // the field's answer in the reference's look
        {6, 0, 0},                        // the space before the format field
        {7, RGB(255, 0, 0), CFE_BOLD},    // "a" after it
        {8, RGB(255, 0, 0), CFE_BOLD},    // "b", to the template's next run
        {9, green, 0},                    // "c": a run of its own
        {11, RGB(0, 0, 255), 0},          // three bare numbers set only the colour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const TZorCharFormat f = At(text.Get(), c.position);
        EXPECT_EQ(f.colour, c.colour);
        // The low four bits are bold, italic, underline and strikeout. Other effect bits the
        // engine may report are left out of the comparison.
        EXPECT_EQ(f.effects & 0xF, c.effects);
    }
    EXPECT_EQ(At(text.Get(), 3).codePage, 1252) << "field answers carry the ANSI code page";
}

TEST(StyledTextFormats, FormatCodes)
{
    const struct Case {
        const char* name;
        const char* codes;
        // 1 means switched on, -1 switched off by a trailing minus, and 0 not mentioned, which
        // leaves the template's look alone. Thus "/B/I-/u /S" gives 1, -1, 1, 1, and the small "u"
        // shows that letter case does not matter.
        int bold, italic, underline, strikeout;
        bool hasColour;
        COLORREF colour;
        const char* face;
        int o;
    } cases[] = {
        {"effects", "/B/I-/u /S", 1, -1, 1, 1, false, 0, nullptr, -1},
        {"colour", " //C: 10, 20,30/B", 1, 0, 0, 0, true, RGB(10, 20, 30), nullptr, -1},
        {"face", "/F:  Liberation Serif /I", 0, 1, 0, 0, false, 0, "Liberation Serif", -1},
        {"the O value", "/O128", 0, 0, 0, 0, false, 0, nullptr, 128},
        {"bare numbers", "12 34 56", 0, 0, 0, 0, true, RGB(12, 34, 56), nullptr, -1},
        {"bare numbers up to the slash", "1,2,3/4", 0, 0, 0, 0, true, RGB(1, 2, 3), nullptr, -1},
        {"two numbers are no colour", "1 2", 0, 0, 0, 0, false, 0, nullptr, -1},
        {"other letters", "/X/Z", 0, 0, 0, 0, false, 0, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextFormat f = ParseTextFormatCodes(QString::fromUtf8(c.codes));
        EXPECT_EQ(f.bold, c.bold);
        EXPECT_EQ(f.italic, c.italic);
        EXPECT_EQ(f.underline, c.underline);
        EXPECT_EQ(f.strikeout, c.strikeout);
        EXPECT_EQ(f.hasColour, c.hasColour);
        // The colour has a meaning only together with hasColour, so it is compared only when one
        // is expected. Face is treated the same way below.
        if (c.hasColour) {
            EXPECT_EQ(f.colour, c.colour);
        }
        EXPECT_EQ(f.hasFace, c.face != nullptr);
        if (c.face) {
            EXPECT_EQ(f.face, QString::fromUtf8(c.face));
        }
        EXPECT_EQ(f.hasO, c.o >= 0);
        if (c.o >= 0) {
            EXPECT_EQ(f.o, c.o);
        }
    }
}

TEST(StyledTextGrammar, AFillWithoutASourceLeavesTheTextWhole)
{
    ComPtr<IStyledText> text = Design({{u"Dear @First"}});
    // The missing source has to be noticed before the first edit. A throw halfway through would
    // leave the caller with a partly filled text.
    EXPECT_THROW(FillStyledText(text.Get(), nullptr), CMyException);
    EXPECT_EQ(Written(text.Get()), QStringLiteral("Dear @First"));
}

// The id a fill stamps on a design text that carried the given id.
GUID FilledId(const char* first, unsigned char oldIdByte, ComPtr<IStyledText>* kept = nullptr)
{
    TableSource source({Fields({{"First", Text(first)}})});
    // Three looks and two paragraphs, so that the run and paragraph parts of the digest each have
    // more than one record.
    ComPtr<IStyledText> text = Design({{u"Dear ", RGB(0, 0, 200), 0}, {u"@First", 0, CFE_BOLD}, {u"\rYours", 0, 0}});
    GUID old{};
    // All 16 bytes get the same value, so the digest test can rebuild the old id as 16 repeated
    // bytes without regard to the GUID's member order.
    std::memset(&old, oldIdByte, sizeof old);
    EXPECT_EQ(text.As<IImage3>()->put_Id(old), S_OK);
    EXPECT_EQ(IdOf(text.Get()), old);
    FillStyledText(text.Get(), &source);
    EXPECT_NE(IdOf(text.Get()), old) << "the fill stamps a new id";
    if (kept)
        *kept = text;
    return IdOf(text.Get());
}

void AddU32(QCryptographicHash& hash, std::uint32_t value)
{
    // Writes the low byte first whatever the byte order of the machine, so 9 becomes 09 00 00 00.
    const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
    hash.addData(bytes, 4);
}

// The digest takes, in this order, the old id, the text, the paragraph count with each start and
// format, and the run count with each start and format. Changing the order or the size of any part
// changes every id, so the engine-side code and this test must be changed together.
TEST(StyledTextIds, TheIdIsTheDigestOfTheOldIdAndTheFilledContent)
{
    const GUID ann = FilledId("Ann", 0x5A);
    EXPECT_EQ(FilledId("Ann", 0x5A), ann) << "the same content from the same id";
    EXPECT_NE(FilledId("Ann", 0x33), ann) << "the old id is part of the digest";
    EXPECT_NE(FilledId("Bob", 0x5A), ann) << "the content is part of the digest";

    // The digest laid out byte by byte from what the engine reports of the result.
    ComPtr<IStyledText> text;
    // std::addressof gives the address of the smart pointer object itself, even where its
    // operator& is overloaded to release or expose the inner pointer.
    const GUID id = FilledId("Ann", 0x5A, std::addressof(text));
    QCryptographicHash hash(QCryptographicHash::Md5);
    const QByteArray old(16, char(0x5A));
    hash.addData(old);
    LONG length = 0;
    ASSERT_EQ(text->get_Length(&length), S_OK);
    BSTR b = nullptr;
    // Here the full length is read, because the final paragraph mark is part of the digest.
    // Written would drop it.
    ASSERT_EQ(text->GetText(0, length, &b), S_OK);
    const QString all = BstrToQString(b);
    SysFreeString(b);
    ASSERT_EQ(all, QStringLiteral("Dear Ann\rYours\r"));
    // Two bytes per UTF-16 unit and no terminator: the 15 units of this text add 30 bytes.
    hash.addData(reinterpret_cast<const char*>(all.utf16()), all.size() * 2);
    ComPtr<IStyledTextFormat> paragraphs = text.As<IStyledTextFormat>();
    // "Dear Ann" and its mark fill positions 0 to 8, so the second paragraph starts at 9. The
    // closing mark starts no third one.
    const int starts[] = {0, 9};
    AddU32(hash, 2);
    for (int p : starts) {
        TZorParaFormat f;
        f.mask = 0xFFFFFFFFu;
        ASSERT_EQ(paragraphs->GetParagraphFormat(p, 1, &f), S_OK);
        AddU32(hash, std::uint32_t(p));
        // The structure is hashed as raw memory, so moving or resizing members within these first
        // 16 bytes alters the id. The same holds for the 96 bytes of each run's character format
        // below.
        hash.addData(reinterpret_cast<const char*>(&f), 16);
    }
    std::vector<TZorTextRun> runs;
    ComPtr<IEnumStyledTextRuns> each;
    ASSERT_EQ(text->EnumRuns(0, length, 0, each.ReleaseAndGetAddressOf()), S_OK);
    TZorTextRun run;
    ULONG fetched = 0;
    while (each->Next(1, &run, &fetched) == S_OK && fetched == 1)
        runs.push_back(run);
    // A lower bound only, since the engine may split the text into more runs than there are looks.
    ASSERT_GE(runs.size(), 3u) << "the blue greeting, the bold name and the plain closing";
    AddU32(hash, std::uint32_t(runs.size()));
    for (const TZorTextRun& r : runs) {
        TZorCharFormat f;
        f.mask = 0xFFFFFFFFu;
        // Asks for at least one character, so a run reported with length 0 still yields a format
        // to hash.
        ASSERT_EQ(text->GetRunAttributes(r.start, std::max<LONG>(r.length, 1), &f), S_OK);
        AddU32(hash, std::uint32_t(r.start));
        hash.addData(reinterpret_cast<const char*>(&f), 96);
    }
    const QByteArray expected = hash.result();
    // An MD5 digest has the 16 bytes of a GUID and is compared with its memory as it stands. Hex
    // makes a failure readable.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&id), 16).toHex(), expected.toHex());
}

TEST(StyledTextFormats, EachParagraphKeepsItsTemplateFormatWhateverTheFieldsLengths)
{
    // Field answers longer and shorter than their references move the paragraph starts.
    for (const char* first : {"Annabelle-Marie", "A"}) {
        SCOPED_TRACE(first);
        TableSource source({Fields({{"First", Text(first)}, {"Look", Text("/B")}})});
        ComPtr<IStyledText> text = Design({{u"Hi @First\rsecond ^Look^x\rthird"}});
        // The interface is fetched before the fill and used again after it, which works because
        // the fill edits this same element in place.
        ComPtr<IStyledTextFormat> paragraphs = text.As<IStyledTextFormat>();
        const struct {
            int position;
            ParagraphAlignment alignment;
        } design[] = {{0, AlignCentre}, {10, AlignRight}, {25, AlignCentre}};
        // Positions refer to the unfilled design: "Hi @First" and its mark take 0 to 9, and
        // "second ^Look^x" with its mark takes 10 to 24. The middle paragraph differs from both
        // neighbours, so a format that slips by one paragraph is seen.
        for (const auto& d : design) {
            TZorParaFormat f;
            f.mask = PFM_ALIGNMENT;
            f.alignment = d.alignment;
            ASSERT_EQ(paragraphs->SetParagraphFormat(d.position, 1, &f), S_OK);
        }
        FillStyledText(text.Get(), &source);
        const QString written = Written(text.Get());
        ASSERT_EQ(written, QStringLiteral("Hi %1\rsecond x\rthird").arg(QString::fromUtf8(first)));
        // Paragraph starts are taken from the result, as they depend on the answer. With "A" the
        // second starts at 5 and the third at 14; with "Annabelle-Marie" they are 19 and 28. Then
        // third - 2 is the "x" behind the format field.
        const int second = written.indexOf(QLatin1Char('\r')) + 1;
        const int third = written.indexOf(QLatin1Char('\r'), second) + 1;
        const struct {
            const char* name;
            int position;
            ParagraphAlignment alignment;
        } cases[] = {{"first", 0, AlignCentre},
                     {"the field's paragraph at its end", second - 1, AlignCentre},
                     {"second", second, AlignRight},
                     {"the format field's paragraph", third - 2, AlignRight},
                     {"third", third, AlignCentre}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            TZorParaFormat f;
            f.mask = 0xFFFFFFFFu;
            ASSERT_EQ(paragraphs->GetParagraphFormat(c.position, 1, &f), S_OK);
            EXPECT_EQ(f.alignment, c.alignment);
        }
    }
}

TEST(StyledTextFormats, OnlyATextAnswerIsReadAsFormatCodes)
{
    // A number whose text would read as three numbers, and so as a colour.
    TableSource source({Fields({{"Big", Variant(1.5e20)}, {"Look", Text("1 5 20")}})});
    ComPtr<IStyledText> text = Design({{u"^Big^a ^Look^b"}});
    FillStyledText(text.Get(), &source);
    ASSERT_EQ(Written(text.Get()), QStringLiteral("a b"));
    // The design is black throughout, so 0 at "a" shows an untouched look. As text the number
    // would be 1.5e+20, whose digits split into 1, 5 and 20.
    EXPECT_EQ(At(text.Get(), 0).colour, COLORREF(0)) << "a number answer changes nothing";
    EXPECT_EQ(At(text.Get(), 2).colour, RGB(1, 5, 20)) << "the same numbers as text make a colour";
}


// Runs the substitution against a real document through CItemInfoSource, where fields are found by
// their display names and not by the ids "L", "F" and "G".
TEST(StyledTextJobFile, AFillShowsTheSubjectsFieldsAndLeavesTheDesignsTextAlone)
{
    const QString folder = testenv::NewFolder(QStringLiteral("StyledTextJobFile"));
    GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
    CTheDocument doc(2);
    ASSERT_TRUE(doc.NewDocument(folder + QStringLiteral("/Fill.qwf"), 0, JobAttributes(), false));
    CDetailsFields fields;
    fields.Add(outputtest::TextField("L", "Last Name", DSR_LAST_NAME));
    fields.Add(outputtest::TextField("F", "First Name", DSR_FIRST_NAME));
    fields.Add(outputtest::TextField("G", "Grade"));
    doc.SetItemDetailFields(fields);
    const CObjectID room = doc.CreateFolder(CObjectID(), QStringLiteral("Room 4"), CDetailsValues(), QString());
    CDetailsValues values;
    values.SetValue(CObjectID("L"), Variant(QStringLiteral("Smith")));
    values.SetValue(CObjectID("F"), Variant(QStringLiteral("Ann")));
    values.SetValue(CObjectID("G"), Variant(QStringLiteral("5")));
    const CObjectID ann = doc.CreateSubject(room, QString(), values, QStringLiteral("SUBJ0001"));
    ASSERT_FALSE(ann.IsEmpty());

    // The names with spaces need quoting, and the brace ends the name Grade. As Grade has the
    // answer "5", the group writes " in " and the name of the subject's folder, and @Unknown adds
    // nothing.
    const QString shared = QStringLiteral("@<First Name> @\"Last Name\", grade @Grade{@Grade| in @folder|}@Unknown");
    ComPtr<IStyledText> design = Design({{reinterpret_cast<const char16_t*>(shared.utf16())}});
    ComPtr<IImage> copy;
    // Only the clone is filled. The last check reads the design again to prove that the two do not
    // share their text.
    ASSERT_EQ(design.As<IImage>()->Clone(copy.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IStyledText> element = copy.As<IStyledText>();
    CItemInfoSource source(DocumentPtr(&doc), ann);
    FillStyledText(element.Get(), &source);
    EXPECT_EQ(Written(element.Get()), QStringLiteral("Ann Smith, grade 5 in Room 4"));
    EXPECT_EQ(Written(design.Get()), shared) << "the design the copy came from";
}

} // namespace
