// Key order, key and typed reference records, and collections with equivalent spellings of a number.
#include "model/objectid.h"

#include "core/archive.h"
#include "core/archivememory.h"
#include "core/myexception.h"

#include "tests/model/objectkeys.h"
#include "tests/support/testbytes.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QHash>
#include <QVariant>
#include <atomic>
#include <initializer_list>
#include <ostream>
#include <map>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

using testbytes::Bytes;
using testbytes::Contents;

// A row is run both ways round, so it states the mirrored order as well: an expected 1 also
// demands -1 with the keys swapped.
struct OrderCase {
    const char* name;
    const char16_t* a;
    const char16_t* b;
    int expected; // -1 a before b, 0 equivalent, 1 a after b
};

// Numbers come first, by unsigned value, then the empty text, then the other texts by code unit. A
// leading blank, a sign and leading zeros do not stop a text from being a number, but a trailing
// blank, an eleventh digit or a value past 4294967295 does. So "4294967296" is a text: it follows
// the number 5, yet precedes "A" because '4' is the lower code unit.
const OrderCase kOrder[] = {
    {"numbers by value", u"2", u"10", -1},
    {"number before text", u"10", u"A", -1},
    {"upper before lower", u"A", u"a", -1},
    {"a after Z", u"a", u"Z", 1},
    {"largest number before empty", u"4294967295", u"", -1},
    {"empty before text", u"", u"A", -1},
    {"leading zeros equivalent", u"007", u"7", 0},
    {"leading blank equivalent", u" 7", u"7", 0},
    {"plus sign equivalent", u"+7", u"7", 0},
    {"minus wraps", u"-1", u"4294967295", 0},
    {"out of range is text after numbers", u"4294967296", u"5", 1},
    {"out of range is text before A", u"4294967296", u"A", -1},
    {"eleven digits are text", u"00000000001", u"5", 1},
    {"ten nines are text", u"9999999999", u"A", -1},
    {"trailing blank is text", u"12 ", u"99999", 1},
    {"sign alone is text", u"-", u"5", 1},
    {"blank alone is text", u" ", u"5", 1},
    {"texts by code unit", u"AB", u"AC", -1},
    {"prefix first", u"AB", u"ABC", -1},
    {"numbers compared unsigned", u"4294967295", u"4294967294", 1},
    {"texts differing in the ninth unit", u"{ABCDEFG-1", u"{ABCDEFG-0", 1},
    {"texts differing in the eighth unit", u"{ABCDEFG", u"{ABCDEFH", -1},
    {"Latin-1 unit after ASCII", u"A\u00e9", u"Az", 1},
    {"unit beyond Latin-1 after Latin-1", u"A\u0100", u"A\u00ff", 1},
    {"beyond Latin-1 past the eighth unit", u"ABCDEFGH\u0100", u"ABCDEFGHz", 1},
    // The packed prefix leaves out the eighth unit's lowest bit: the texts decide.
    {"eighth units differing in their lowest bit", u"Subject0", u"Subject1", -1},
    {"eighth units differing in their lowest bit, longer texts", u"ABCDEFGIa", u"ABCDEFGHz", 1},
    {"eighth units differing in their lowest bit, one text shorter", u"ABCDEFGI", u"ABCDEFGH0", 1},
};

TEST(ObjectIdOrder, TableBothWays)
{
    for (const OrderCase& c : kOrder) {
        SCOPED_TRACE(c.name);
        const CObjectID a(c.a), b(c.b);
        EXPECT_EQ(CompareObjectIDs(a, b), c.expected);
        EXPECT_EQ(CompareObjectIDs(b, a), -c.expected);
        // The operator must agree with the comparison function. For equivalent spellings such as
        // "007" and "7" it is false both ways, which is what makes them one key in a plain
        // std::map.
        EXPECT_EQ(a < b, c.expected < 0);
        EXPECT_EQ(b < a, c.expected > 0);
    }
}

TEST(ObjectIdOrder, CollectionOrderOfTextsIsTheTextOrder)
{
    // Texts of every length around the packed prefix, with Latin-1 and wider units.
    QStringList texts;
    const QString units = QStringLiteral("{0aZ\u00e9\u0100-");
    for (int len = 0; len <= 10; ++len)
        for (int seed = 0; seed < 40; ++seed) {
            QString t;
            for (int i = 0; i < len; ++i)
                t += units.at((seed * 7 + i * (seed + 3)) % units.size());
            // Keys that read as numbers are ordered by value, so only true texts can be held
            // against a plain text comparison. The value is not wanted here, hence the null
            // pointer.
            if (!ObjectIDNumericValue(t, nullptr))
                texts << t;
        }
    // A NUL unit inside the prefix packs as the padding does.
    texts << QStringLiteral("AB") << QStringLiteral("AB") + QChar(0) << QStringLiteral("AB") + QChar(0) + QChar(1);
    const ObjectIDOrder order;
    for (const QString& a : texts)
        for (const QString& b : texts) {
            // The expected order is worked out from the strings alone, with no use of the keys'
            // packed prefix. Where two prefixes tie, as for "AB" and "AB" with a NUL after it, the
            // order still has to come from the full texts.
            const bool expected = QString::compare(a, b, Qt::CaseSensitive) < 0;
            // ASSERT stops at the first wrong pair, and the message names both texts.
            ASSERT_EQ(order(CObjectID(a), CObjectID(b)), expected) << a.toStdString() << " / " << b.toStdString();
            ASSERT_EQ(CompareObjectIDs(CObjectID(a), CObjectID(b)) < 0, expected);
        }
}

TEST(ObjectIdOrder, CopiesOfOneKeyAreEqualAndAnEqualTextApartToo)
{
    // A folder's key copied into each of its link entries, and the same text made separately.
    const CObjectID key(QStringLiteral("{3F2504E0-4F89-11D3-9A0C-0305E82C3301}"));
    // The copy and the separately made key must behave alike, whether or not two keys share their
    // text's storage. The key called next differs from them in its last digit only, far beyond the
    // packed prefix, so a shortcut for equal beginnings must not take it for the same key.
    const CObjectID copy = key;
    const CObjectID apart(QStringLiteral("{3F2504E0-4F89-11D3-9A0C-0305E82C3301}"));
    const CObjectID next(QStringLiteral("{3F2504E0-4F89-11D3-9A0C-0305E82C3302}"));
    const ObjectIDOrder order;
    EXPECT_FALSE(order(key, copy));
    EXPECT_FALSE(order(copy, key));
    EXPECT_FALSE(order(key, apart));
    EXPECT_FALSE(order(apart, key));
    EXPECT_TRUE(order(copy, next));
    EXPECT_FALSE(order(next, copy));
    ObjectIDMultiMap<int> links;
    // Entries go in under the two equal keys by turns: 0, 2 and 4 under apart, 1 and 3 under copy.
    // Were the keys told apart, equal_range would find only some of them. A multimap keeps
    // equivalent keys in the order they were inserted, so the values come back as 0 to 4.
    for (int i = 0; i < 5; ++i)
        links.emplace(i % 2 ? copy : apart, i);
    // A neighbouring key that equal_range must stop short of.
    links.emplace(next, 9);
    const auto range = links.equal_range(key);
    std::vector<int> values;
    for (auto it = range.first; it != range.second; ++it)
        values.push_back(it->second);
    EXPECT_EQ(values, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(ObjectIdOrder, NumericClassification)
{
    std::uint32_t v = 0;
    EXPECT_TRUE(ObjectIDNumericValue(QStringLiteral("4294967295"), &v));
    EXPECT_EQ(v, 4294967295u);
    // A tab counts as a leading blank, but the same tab after the digits makes a text, as does a
    // blank between sign and digits.
    EXPECT_TRUE(ObjectIDNumericValue(QStringLiteral("\t12"), &v));
    EXPECT_EQ(v, 12u);
    EXPECT_FALSE(ObjectIDNumericValue(QStringLiteral("12\t"), &v));
    EXPECT_FALSE(ObjectIDNumericValue(QString(), &v));
    EXPECT_FALSE(ObjectIDNumericValue(QStringLiteral("- 1"), &v));
}

TEST(ObjectIdOrder, KeyOfARowIdIsTheKeyOfItsText)
{
    // The numbers lie on both sides of the 32-bit limit. 4294967295 is still a numeric key, while
    // 4294967296 is a text, so a key made from a number cannot simply be taken as numeric. A
    // negative number must keep its sign in the text, although its value wraps.
    for (const qint64 number : {qint64(0), qint64(7), qint64(20000), qint64(999999999), qint64(4294967295),
                                qint64(4294967296), qint64(-3), qint64(9223372036854775807)}) {
        SCOPED_TRACE(number);
        const CObjectID made = CObjectID::FromNumber(number);
        const CObjectID read(QString::number(number));
        EXPECT_EQ(made, read);
        EXPECT_EQ(made.Text(), QString::number(number));
        EXPECT_EQ(made.IsNumeric(), read.IsNumeric());
        EXPECT_EQ(made.NumericValue(), read.NumericValue());
        // The packed prefix must match too, since the ordering relies on it before it looks at
        // whole texts.
        EXPECT_EQ(made.HasTextPrefix(), read.HasTextPrefix());
        EXPECT_EQ(made.TextPrefix(), read.TextPrefix());
        EXPECT_EQ(CompareObjectIDs(made, CObjectID(QStringLiteral("12"))), CompareObjectIDs(read, CObjectID(QStringLiteral("12"))));
    }
}

// A row id's key whose text is not made yet answers every comparison, hash and lookup as the key
// of its text does, against every spelling of its number and other keys, and none of them makes
// its text: a copy taken afterwards still makes a text of its own, where a copy of a key whose
// text was made shares it.
TEST(ObjectIdOrder, ARowIdWhoseTextIsNotMadeAnswersAsItsText)
{
    // The spellings are picked to collide with the numbers below. Modulo 2^32, -4294967289 is 7
    // and -123456789 is 4171510507, and "07", " 7" and "+7" are 7 as well. The empty and the null
    // string are both here, and "4294967296" is the first number too large to be numeric.
    const QString others[] = {QStringLiteral("7"), QStringLiteral("07"), QStringLiteral(" 7"), QStringLiteral("+7"),
                              QStringLiteral("-4294967289"), QStringLiteral("8"), QStringLiteral("-123456789"),
                              QStringLiteral("4171510507"), QStringLiteral("4294967295"), QStringLiteral("0"),
                              QStringLiteral("00"), QStringLiteral("20000"), QStringLiteral("A"), QStringLiteral(""),
                              QString(), QStringLiteral("4294967296")};
    for (const qint64 number : {qint64(0), qint64(7), qint64(8), qint64(20000), qint64(4171510507), qint64(4294967295)}) {
        const QString text = QString::number(number);
        for (const QString& otherText : others) {
            for (const bool otherUnwritten : {false, true}) {
                SCOPED_TRACE((text + QStringLiteral(" against \"") + otherText + (otherUnwritten ? QStringLiteral("\" unwritten") : QStringLiteral("\""))).toStdString());
                std::uint32_t otherValue = 0;
                // An unwritten other key exists only for a canonical number.
                if (otherUnwritten && !(ObjectIDNumericValue(otherText, &otherValue) && QString::number(otherValue) == otherText))
                    continue;
                // Made afresh for each pair: a key asked for its text in an earlier round would no
                // longer be in the state under test.
                const CObjectID made = CObjectID::FromNumber(number);
                const CObjectID other = otherUnwritten ? CObjectID::FromNumber(otherValue) : CObjectID(otherText);
                // These two are built from written texts and give the expected answers; made and
                // other must match them in each comparison.
                const CObjectID read(text);
                const CObjectID otherRead(otherText);
                EXPECT_EQ(made == other, read == otherRead);
                EXPECT_EQ(other == made, otherRead == read);
                EXPECT_EQ(made != other, read != otherRead);
                EXPECT_EQ(made < other, read < otherRead);
                EXPECT_EQ(other < made, otherRead < read);
                EXPECT_EQ(ObjectIDOrder()(made, other), ObjectIDOrder()(read, otherRead));
                EXPECT_EQ(ObjectIDOrder()(other, made), ObjectIDOrder()(otherRead, read));
                EXPECT_EQ(CompareObjectIDs(made, other), CompareObjectIDs(read, otherRead));
                // CompareTexts goes by spelling and not by value, so the unwritten key must answer
                // as its digits would: 20000 comes before 7 here, because '2' is lower than '7'.
                EXPECT_EQ(CObjectID::CompareTexts(made, other), CObjectID::CompareTexts(read, otherRead));
                EXPECT_EQ(CObjectID::CompareTexts(other, made), CObjectID::CompareTexts(otherRead, read));
                // The hash has to equal that of the written text for any of these seeds, or a
                // lookup by text would search the wrong bucket for a key made from a number.
                for (const uint seed : {0u, 17u, 0x9e3779b9u})
                    EXPECT_EQ(qHash(made, seed), qHash(text, seed));
                EXPECT_EQ(ObjectIDHash()(made), size_t(qHash(text)));
                EXPECT_EQ(std::hash<CObjectID>()(made), size_t(qHash(text)));
                EXPECT_EQ(qHash(CTypedObjectID(OT_IMAGE, made)), qHash(CTypedObjectID(OT_IMAGE, read)));
                EXPECT_EQ(CObjectID::SameKeyCheaply(made, other), read == otherRead);
                EXPECT_EQ(CObjectID::SameKeyCheaply(other, made), otherRead == read);
                EXPECT_TRUE(made.IsDecimalNumber());
                // Only the spelling that the number itself prints as counts as decimal: "7" does,
                // while "07" and "+7" are numeric but do not.
                EXPECT_EQ(other.IsDecimalNumber(), otherRead.IsNumeric() && QString::number(otherRead.NumericValue()) == otherText);
                EXPECT_EQ(made.GetLength(), text.size());
                EXPECT_FALSE(made.IsEmpty());
                EXPECT_TRUE(made.IsNumeric());
                // None of the above made its text.
                const CObjectID copy = made;
                // The addresses show whether storage is shared. Had a call above already made the
                // text, the copy would have taken it along and the two addresses would be equal.
                EXPECT_NE(copy.Text().constData(), made.Text().constData());
                EXPECT_EQ(made.Text(), text);
                EXPECT_EQ(copy.Text(), text);
                const CObjectID later = made;
                EXPECT_EQ(later.Text().constData(), made.Text().constData());
                // Made now, the answers stay.
                EXPECT_EQ(made == other, read == otherRead);
                EXPECT_EQ(ObjectIDOrder()(made, other), ObjectIDOrder()(read, otherRead));
                EXPECT_EQ(qHash(made, 17u), qHash(text, 17u));
            }
        }
    }
}

// Hashed and ordered indexes find a row id's key by its text and its text by the key, and keep
// other spellings of its number apart.
TEST(ObjectIdOrder, IndexesFindARowIdByItsTextAndTheOtherWay)
{
    QHash<CObjectID, int> hashed;
    ObjectIDMap<int> ordered;
    std::unordered_map<CObjectID, int, ObjectIDHash> unordered;
    // The keys are the multiples of 7 from 0 to 2093. Two indexes are filled from numbers and the
    // third from texts, so that the lookups below can cross over from one form to the other.
    for (int i = 0; i < 300; ++i) {
        hashed.insert(CObjectID::FromNumber(i * 7), i);
        ordered.emplace(CObjectID::FromNumber(i * 7), i);
        unordered.emplace(CObjectID(QString::number(i * 7)), i);
    }
    // This has the same value as the key 7 but another spelling, so it must become an entry of its
    // own and not meet the one for i = 1.
    ordered.emplace(CObjectID(QStringLiteral("07")), -1);
    hashed.insert(CObjectID(QStringLiteral("07")), -1);
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(hashed.value(CObjectID(QString::number(i * 7)), -2), i);
        EXPECT_EQ(ordered.at(CObjectID(QString::number(i * 7))), i);
        EXPECT_EQ(ordered.at(CObjectID::FromNumber(i * 7)), i);
        EXPECT_EQ(unordered.at(CObjectID::FromNumber(i * 7)), i);
        // One more than a multiple of 7 was never inserted, so the default comes back. It is -2,
        // to differ from the -1 stored under "07".
        EXPECT_EQ(hashed.value(CObjectID::FromNumber(i * 7 + 1), -2), -2);
    }
    EXPECT_EQ(hashed.value(CObjectID(QStringLiteral("07"))), -1);
    EXPECT_EQ(ordered.at(CObjectID(QStringLiteral("07"))), -1);
    // The 300 multiples and "07".
    EXPECT_EQ(ordered.size(), 301u);
    // "07" sits beside 7, before it (its text first).
    auto seven = ordered.find(CObjectID::FromNumber(7));
    ASSERT_NE(seven, ordered.end());
    // Must hold before the step back below: std::prev of the first entry is undefined.
    ASSERT_NE(seven, ordered.begin());
    EXPECT_EQ(std::prev(seven)->first.Text(), QStringLiteral("07"));
}

// A key moved from is the empty key; a key moved onto takes the other's key and gives its own.
TEST(ObjectIdOrder, MovedKeys)
{
    // Both forms of a key are moved, one whose text is not made yet and one built from its text,
    // and they must end up the same.
    for (const bool unwritten : {false, true}) {
        SCOPED_TRACE(unwritten);
        CObjectID from = unwritten ? CObjectID::FromNumber(42) : CObjectID(QStringLiteral("42"));
        const CObjectID to(std::move(from));
        EXPECT_EQ(to.Text(), QStringLiteral("42"));
        // Reading the key after the move is deliberate: it must be a usable empty key, with no
        // number left behind.
        EXPECT_TRUE(from.IsEmpty());
        EXPECT_FALSE(from.IsNumeric());
        EXPECT_EQ(from, CObjectID());
        CObjectID a = unwritten ? CObjectID::FromNumber(5) : CObjectID(QStringLiteral("5"));
        CObjectID b(QStringLiteral("K"));
        a = std::move(b);
        EXPECT_EQ(a.Text(), QStringLiteral("K"));
        EXPECT_FALSE(a.IsNumeric());
        // Move assignment exchanges the two keys, and the numeric state travels with the text: b
        // now reads "5" with the value 5, while a is no longer numeric.
        EXPECT_EQ(b.Text(), QStringLiteral("5"));
        EXPECT_TRUE(b.IsNumeric());
        EXPECT_EQ(b.NumericValue(), 5u);
    }
}

// Threads that ask one shared row id's key for its text at once all get one text, the number's.
TEST(ObjectIdOrder, ThreadsAskingOneKeyForItsTextGetOneText)
{
    constexpr int kThreads = 8;
    constexpr int kKeys = 2000;
    // No key here is asked for its text before the threads start; otherwise there would be nothing
    // left for them to race for.
    std::vector<CObjectID> keys;
    for (int i = 0; i < kKeys; ++i)
        keys.push_back(CObjectID::FromNumber(1000000 + i));
    // One row for each thread, written by that thread alone, so no lock is needed. A row holds the
    // address of the text seen for each key.
    std::vector<std::vector<const QChar*>> seen(kThreads, std::vector<const QChar*>(kKeys));
    // Of char and not bool, since vector<bool> packs its flags together and threads writing
    // neighbouring flags would race.
    std::vector<char> right(kThreads, 1);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            // Spins until all threads have started, so that they reach the keys together rather
            // than one after another.
            while (ready.load() < kThreads) {
            }
            for (int i = 0; i < kKeys; ++i) {
                // Half the threads walk backwards, so that threads meet on every key.
                const int at = t % 2 ? kKeys - 1 - i : i;
                const QString& text = keys[size_t(at)].Text();
                seen[size_t(t)][size_t(at)] = text.constData();
                if (text != QString::number(1000000 + at))
                    right[size_t(t)] = 0;
            }
        });
    }
    // Joined before the results are read: only then are the threads' writes finished and visible
    // here.
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_TRUE(right[size_t(t)]) << t;
        // Equal addresses, not merely equal texts: threads that ask for one key at the same moment
        // must all be handed the same text.
        EXPECT_EQ(seen[size_t(t)], seen[0]) << t;
    }
    // The text handed out is also the one the key keeps, so no thread was left holding the address
    // of a text since dropped.
    for (int i = 0; i < kKeys; ++i)
        EXPECT_EQ(seen[0][size_t(i)], keys[size_t(i)].Text().constData());
}

TEST(ObjectIdOrder, PlainMapKeepsOneOfEquivalentSpellings)
{
    // A plain map orders with operator<, for which equivalent spellings are one key. The first
    // spelling stays as the key and the second assignment only replaces the value, giving "7" with
    // 2.
    std::map<CObjectID, int> map;
    map[CObjectID(u"7")] = 1;
    map[CObjectID(u"007")] = 2;
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first, CObjectID(u"7"));
    EXPECT_EQ(map.at(CObjectID(u" 7")), 2);
}

TEST(ObjectIdOrder, CollectionOrderKeepsSpellingsApart)
{
    // The collections' order: "7" and "07" are two keys, side by side in key order.
    ObjectIDMap<int> map;
    map[CObjectID(u"A")] = 0;
    map[CObjectID(u"7")] = 1;
    map[CObjectID(u"07")] = 2;
    map[CObjectID(u"10")] = 3;
    map[CObjectID(u"2")] = 4;
    ASSERT_EQ(map.size(), 5u);
    QStringList order;
    for (const auto& e : map)
        order << e.first.Text();
    // By value first, so 2 stands before 10, then by text among spellings of one value, so "07"
    // stands before "7". Texts follow the numbers.
    EXPECT_EQ(order, QStringList({"2", "07", "7", "10", "A"}));
    // Removes that one spelling and leaves its neighbour "7" in place.
    map.erase(CObjectID(u"07"));
    EXPECT_EQ(map.at(CObjectID(u"7")), 1);
    EXPECT_EQ(map.count(CObjectID(u"07")), 0u);
}

// The bytes serve in both directions: the writer must produce them exactly, and the reader must
// get the key back from them.
struct KeyRecordCase {
    const char* name;
    QString key;
    QByteArray bytes;
};

TEST(ObjectIdRecord, GoldenKeyRecords)
{
    // A record is the schema with its minor byte first, then a length and the units. The last
    // row's unit lies outside ASCII, so three marking bytes precede the length and the unit takes
    // two bytes, low byte first: 0x00C4 is stored as C4 00.
    const KeyRecordCase cases[] = {
        {"ascii", QStringLiteral("ABC"), Bytes({0x00, 0x01, 3, 'A', 'B', 'C'})},
        {"empty", QString(), Bytes({0x00, 0x01, 0})},
        {"wide", QString(QChar(0x00C4)), Bytes({0x00, 0x01, 0xFF, 0xFE, 0xFF, 1, 0xC4, 0x00})},
    };
    for (const KeyRecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveMemory out(4000);
        WriteArchiveObjectID(out, CObjectID(c.key));
        EXPECT_EQ(Contents(out), c.bytes);
        ArchiveMemory in(const_cast<char*>(c.bytes.constData()), std::uint32_t(c.bytes.size()));
        // Starts out non-empty, so that the row with the empty key shows the reader overwriting
        // it.
        CObjectID id(u"unchanged");
        ReadArchiveObjectID(in, id);
        EXPECT_EQ(id.Text(), c.key);
    }
}

TEST(ObjectIdRecord, KeyReaderTakesAnyMinorAndRefusesOtherMajors)
{
    // The low byte, 7, is the minor version and is accepted; the second byte is the major version
    // and has to be 1.
    QByteArray minor = Bytes({0x07, 0x01, 1, 'X'});
    ArchiveMemory in(minor.data(), std::uint32_t(minor.size()));
    CObjectID id;
    ReadArchiveObjectID(in, id);
    EXPECT_EQ(id, CObjectID(u"X"));

    QByteArray major2 = Bytes({0x00, 0x02, 1, 'X'});
    ArchiveMemory bad(major2.data(), std::uint32_t(major2.size()));
    CObjectID kept(u"kept");
    EXPECT_THROW(ReadArchiveObjectID(bad, kept), Archive::BadSchema);
    // The schema is refused before the caller's key is touched.
    EXPECT_EQ(kept, CObjectID(u"kept"));
}

TEST(ObjectIdRecord, TypedReference)
{
    ArchiveMemory out(4000);
    WriteArchiveTypedObjectID(out, CTypedObjectID(OT_IMAGE, CObjectID(u"K1")));
    // The object's kind takes the place of the minor version in the schema, so an image's record
    // starts with 6 and needs no separate field for the kind.
    EXPECT_EQ(Contents(out), Bytes({0x06, 0x01, 2, 'K', '1'}));
    out.Seek(0, 0);
    CTypedObjectID back;
    ReadArchiveTypedObjectID(out, back);
    EXPECT_EQ(back, CTypedObjectID(OT_IMAGE, CObjectID(u"K1")));

    QByteArray bad = Bytes({0x06, 0x02, 2, 'K', '1'});
    ArchiveMemory in(bad.data(), std::uint32_t(bad.size()));
    // Differs from the record in both kind and key, so a partial read before the refusal would
    // show.
    CTypedObjectID kept(OT_FOLDER, CObjectID(u"F"));
    EXPECT_THROW(ReadArchiveTypedObjectID(in, kept), Archive::BadSchema);
    EXPECT_EQ(kept, CTypedObjectID(OT_FOLDER, CObjectID(u"F")));

    // A kind that does not fit the schema's low byte is refused, not cut.
    ArchiveMemory refused(4000);
    // Cut to one byte, 0x106 would become 0x06 and read back as an image. The check comes before
    // the first byte is written, so the archive stays empty.
    EXPECT_THROW(WriteArchiveTypedObjectID(refused, CTypedObjectID(0x106, CObjectID(u"K"))), CMyException);
    EXPECT_EQ(refused.Length(), 0u);
}

TEST(ObjectIdRecord, ObjectType)
{
    ArchiveMemory out(4000);
    WriteArchiveObjectType(out, OT_ORDER);
    // A bare 32-bit value, low byte first and without a schema. Three bytes of it are therefore
    // too few, and the read below ends in EndOfFile.
    EXPECT_EQ(Contents(out), Bytes({9, 0, 0, 0}));
    out.Seek(0, 0);
    std::int32_t type = 0;
    ReadArchiveObjectType(out, type);
    EXPECT_EQ(type, OT_ORDER);

    QByteArray shortBytes = Bytes({9, 0, 0});
    ArchiveMemory in(shortBytes.data(), std::uint32_t(shortBytes.size()));
    EXPECT_THROW(ReadArchiveObjectType(in, type), Archive::EndOfFile);
}

// Keys held in lists live in blocks kept for reuse: lists made and freed on several threads at
// once, handed from one thread to another and freed there, and threads that end while keys they
// made live on, keep every key's text and order.
TEST(ObjectIdBlocks, ListsOnManyThreadsKeepTheirKeys)
{
    // Mixes both forms of key: each third one, starting with the first, is a text and the others
    // are made from numbers. From 7, the list begins K7, 8, 9, K10.
    const auto makeList = [](int from, int count) {
        CObjectIDList list;
        list.reserve(count);
        for (int i = 0; i < count; ++i)
            list.append(i % 3 ? CObjectID::FromNumber(from + i) : CObjectID(QStringLiteral("K%1").arg(from + i)));
        return list;
    };
    // Repeats the pattern of makeList, so it must be given the same start. It checks the kind of
    // each key besides its text.
    const auto holds = [](const CObjectIDList& list, int from) {
        for (int i = 0; i < list.size(); ++i) {
            const QString expected = i % 3 ? QString::number(from + i) : QStringLiteral("K%1").arg(from + i);
            if (list.at(i).Text() != expected || list.at(i).IsNumeric() != (i % 3 != 0))
                return false;
        }
        return true;
    };
    struct Case {
        const char* name;
        int threads;
        int rounds;
        int keys;
    };
    const Case cases[] = {{"one thread", 1, 20, 5000}, {"four threads", 4, 20, 5000}, {"sixteen threads, small lists", 16, 200, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CObjectIDList> handed(size_t(c.threads));
        // Char flags, one for each thread, as neighbouring flags are written at the same time.
        // They start at 0, so a thread that never reports counts as failed.
        std::vector<char> ok(size_t(c.threads), 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < c.threads; ++t) {
            threads.emplace_back([&, t] {
                bool good = true;
                for (int r = 0; r < c.rounds; ++r) {
                    // Threads start a million apart and use far fewer numbers than that, so a key
                    // that strayed from another thread's list would show up as a wrong text.
                    CObjectIDList list = makeList(t * 1000000 + r * 1000, c.keys);
                    CObjectIDList copy = list;
                    // Forces the copy to hold keys of its own, so the changes to the first list
                    // below must leave it untouched.
                    copy.detach();
                    list.removeAt(list.size() / 2);
                    list.insert(0, CObjectID(QStringLiteral("first")));
                    good = good && holds(copy, t * 1000000 + r * 1000) && list.first().Text() == QLatin1String("first");
                }
                // The last list outlives the thread that made it.
                handed[size_t(t)] = makeList(t * 1000000, c.keys);
                ok[size_t(t)] = good;
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (int t = 0; t < c.threads; ++t) {
            EXPECT_TRUE(ok[size_t(t)]) << t;
            // Checked after the threads that made these lists have ended, so their keys must not
            // depend on anything that went away with the thread.
            EXPECT_TRUE(holds(handed[size_t(t)], t * 1000000)) << t;
        }
        // Freed here, on another thread than the one that made them; then made again.
        handed.clear();
        const CObjectIDList again = makeList(7, c.keys);
        EXPECT_TRUE(holds(again, 7));
        // Keys in a variant are made and freed through the same blocks.
        const QVariant held = QVariant::fromValue(CObjectID(QStringLiteral("V1")));
        EXPECT_EQ(held.value<CObjectID>().Text(), QStringLiteral("V1"));
    }
}

} // namespace
