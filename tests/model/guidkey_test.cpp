// Keys of random GUIDs held as their bits: the same texts, order, hashes, equality and stored bytes
// as the keys of their texts, and no text made by the indexes that hold them.
#include "model/objectid.h"

#include "core/archivememory.h"
#include "core/base64.h"
#include "model/itemslist.h"
#include "model/linkindex.h"
#include "model/linktables.h"
#include "platform/com/guid.h"

#include "tests/model/objectkeys.h"
#include "tests/support/testbytes.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <thread>
#include <unordered_set>
#include <vector>

namespace {

using testbytes::Contents;

// Whether the key holds its GUID's bits with no text made.
bool HoldsBitsAlone(const CObjectID& id) { return id.IsGuidBits() && (id.Identity() & 1u) != 0; }

// Asks the platform for a new GUID on each call, so the text differs from run to run; a case that
// needs known units starts from kSample instead.
QString NewGuidKeyText()
{
    GUID guid;
    // EXPECT rather than ASSERT, as gtest's fatal checks need a function that returns void.
    EXPECT_EQ(CoCreateGuid(&guid), S_OK);
    return QString::fromLatin1(GuidToKeyText(&guid));
}

// A random GUID's key text: places 9 and 10 (the version's and the variant's) and 21 (two bits)
// take 4, 16 and 4 units.
const QString kSample = QStringLiteral("q83vEjRWTEiaq83vEjRWeA");

// One text to make keys from: name labels a failure, and bits says whether HeldAsGuid must keep
// the text as GUID bits or fall back to holding the text itself.
struct TextCase {
    const char* name;
    QString text;
    bool bits;
};

// A unit carries six bits. Place 9 takes two bits of byte 6 and the high nibble of byte 7, the
// version; place 10 takes the low nibble of byte 7 and the top two bits of byte 8, the variant. So
// a random GUID's value at place 9 ends in 0100 and at place 10 in 10: the sample's 'E' is 4,
// 000100, and its 'i' is 34, 100010.
std::vector<TextCase> TextCases()
{
    const QString guid = NewGuidKeyText();
    QString notVersion4 = kSample;
    notVersion4[9] = QLatin1Char('F'); // value 5: version nibble 5
    QString badVariant = kSample;
    badVariant[10] = QLatin1Char('D'); // value 3: variant bits 11
    // The last unit holds two bits of byte 15 and four zero bits, so it can be 0, 16, 32 or 48:
    // 'A', 'Q', 'g' or 'w'. With 'B' the 16 bytes would be those of 'A', and a text made from them
    // would end in the wrong unit; such a text has to be kept as it is.
    QString lastWithLowBits = kSample;
    lastWithLowBits[21] = QLatin1Char('B'); // value 1: bits past the 16 bytes
    QString slash = kSample;
    slash[3] = QLatin1Char('/');
    QString wide = kSample;
    wide[5] = QChar(0x00E9);
    // Change of case alters the values, not just the look. In upper case places 9 and 10 are 'E'
    // (4) and 'K' (10, 001010), which still fit; in lower case place 9 is 'e' (30, 011110), which
    // ends in 1110 and is not version 4.
    return {
        {"a new GUID's key text", guid, true},
        {"a fixed GUID's key text", kSample, true},
        {"upper case letters, still a random GUID's", QStringLiteral("Q83VEJRWTEKAQ83VEJRWEA"), true},
        {"lower case letters, not a random GUID's", kSample.toLower(), false},
        {"first units '+' and '-'", QStringLiteral("+-83vEjRWEiaq83vEjRWeg"), true},
        {"every place its highest unit", QStringLiteral("---------ky----------w"), true},
        {"every place its lowest unit", QStringLiteral("+++++++++0+++++++++++A"), true},
        {"not version 4", notVersion4, false},
        {"another variant", badVariant, false},
        {"last unit with bits past the GUID", lastWithLowBits, false},
        {"standard slash", slash, false},
        {"a unit past ASCII", wide, false},
        {"21 units", kSample.left(21), false},
        {"23 units", kSample + QLatin1Char('A'), false},
        {"padded", kSample + QStringLiteral("=="), false},
        {"registry form, upper hex, braces", QStringLiteral("{12345678-9ABC-4EF0-9122-334455667788}"), false},
        {"registry form, lower hex, braces", QStringLiteral("{12345678-9abc-4ef0-9122-334455667788}"), false},
        {"registry form, no braces", QStringLiteral("12345678-9ABC-4EF0-9122-334455667788"), false},
        {"not a GUID", QStringLiteral("Subject 17"), false},
        {"a number", QStringLiteral("1234567"), false},
        {"empty", QStringLiteral(""), false},
        {"null", QString(), false},
    };
}

// Writes the key twice, plain and then with its type, so one comparison of bytes covers both
// record forms. The plain record comes first, which lets a reader starting at the front get the
// key back.
QByteArray KeyRecordBytes(const CObjectID& id)
{
    ArchiveMemory out(4000);
    WriteArchiveObjectID(out, id);
    WriteArchiveTypedObjectID(out, CTypedObjectID(OT_SUBJECT, id));
    return Contents(out);
}

} // namespace

// Order matters here: whatever must work from the bits alone is asked first, and Text() comes
// last, on a moved copy, since asking for it makes the text.
TEST(GuidKey, EveryCaseAnswersAsTheKeyOfItsText)
{
    for (const TextCase& c : TextCases()) {
        SCOPED_TRACE(c.name);
        const CObjectID plain(c.text);
        const CObjectID held = CObjectID::HeldAsGuid(c.text);
        EXPECT_EQ(held.IsGuidBits(), c.bits);
        // IsGuidBits stays true once a text has been made, so this second check is the one that
        // notices a text made too early.
        EXPECT_EQ(HoldsBitsAlone(held), c.bits);
        // Asked before the text is made.
        EXPECT_EQ(held.GetLength(), c.text.size());
        EXPECT_EQ(held.IsEmpty(), plain.IsEmpty());
        EXPECT_EQ(held.IsNumeric(), plain.IsNumeric());
        // Qt's own hash of the text is the reference, with several seeds, because a hash worked
        // out from the bits has to follow the seed as well.
        for (const uint seed : {0u, 1u, 0x9E3779B9u})
            EXPECT_EQ(held.HashText(seed), qHash(c.text, seed));
        // Equal keys must hash alike whichever form they have, or a collection filled with one
        // form would miss lookups by the other.
        EXPECT_EQ(qHash(held), qHash(plain));
        EXPECT_EQ(std::hash<CObjectID>()(held), std::hash<CObjectID>()(plain));
        EXPECT_TRUE(held == plain);
        EXPECT_TRUE(plain == held);
        EXPECT_TRUE(CObjectID::SameKeyCheaply(held, plain));
        EXPECT_TRUE(CObjectID::SameKeyCheaply(plain, held));
        EXPECT_EQ(CObjectID::CompareTexts(held, plain), 0);
        EXPECT_FALSE(ObjectIDOrder()(held, plain));
        EXPECT_FALSE(ObjectIDOrder()(plain, held));
        EXPECT_EQ(held.HasTextPrefix(), plain.HasTextPrefix());
        EXPECT_EQ(held.TextPrefix(), plain.TextPrefix());
        // Room for the units of a key that has no text yet: Units can write them here and return a
        // view, so the array must live as long as the view is used.
        char16_t units[CObjectID::kMostUnitsUnwritten];
        EXPECT_EQ(held.Units(units), QStringView(c.text));
        EXPECT_EQ(KeyRecordBytes(held), KeyRecordBytes(plain));
        EXPECT_EQ(HoldsBitsAlone(held), c.bits) << "a text was made";
        // A copy and a move keep the bits; the text, once made, is the text.
        CObjectID copy = held;
        EXPECT_EQ(HoldsBitsAlone(copy), c.bits);
        CObjectID moved = std::move(copy);
        EXPECT_TRUE(moved == plain);
        // Reads the source after the move on purpose: a key moved from must be an empty key, not
        // one that still answers with the old bits.
        EXPECT_TRUE(copy.IsEmpty());
        EXPECT_EQ(moved.Text(), c.text);
        // QString's == takes null and empty as equal, so the line above cannot tell them apart;
        // this one requires the null text to come back null and the empty one not.
        EXPECT_EQ(moved.Text().isNull(), c.text.isNull() && !c.bits);
        EXPECT_EQ(moved.IsGuidBits(), c.bits);
        // The made text beside keys whose texts are not made.
        EXPECT_TRUE(moved == held);
        EXPECT_TRUE(CObjectID::SameKeyCheaply(moved, held));
        EXPECT_EQ(moved.HashText(), held.HashText());
        EXPECT_EQ(CompareObjectIDs(moved, held), 0);
        EXPECT_FALSE(ObjectIDOrder()(moved, held));
        EXPECT_FALSE(ObjectIDOrder()(held, moved));
        EXPECT_EQ(KeyRecordBytes(moved), KeyRecordBytes(plain));
        // Read back as a record id.
        const QByteArray bytes = KeyRecordBytes(plain);
        // The cast only suits the constructor's parameter. The bytes are held in a local declared
        // before the archive, so they outlast it.
        ArchiveMemory in(const_cast<char*>(bytes.constData()), std::uint32_t(bytes.size()));
        CObjectID read;
        ReadArchiveRecordID(in, read);
        // The record was written from the text form, so reading has to recognise a random GUID's
        // text by itself and turn it into bits.
        EXPECT_EQ(read.IsGuidBits(), c.bits);
        EXPECT_TRUE(read == plain);
        EXPECT_EQ(read.Text(), c.text);
    }
}

TEST(GuidKey, AGuidsBitsAreItsKeyTextsAndOthersKeepTheirText)
{
    for (int i = 0; i < 200; ++i) {
        GUID guid;
        ASSERT_EQ(CoCreateGuid(&guid), S_OK);
        const QString text = QString::fromLatin1(GuidToKeyText(&guid));
        const CObjectID id = CObjectID::FromGuid(&guid);
        // Must come before Text() on the next line, which ends the state checked here.
        ASSERT_TRUE(HoldsBitsAlone(id)) << text.toStdString();
        ASSERT_EQ(id.Text(), text);
    }
    // A digest's bits are no random GUID's: the key of its text.
    const unsigned char digest[16] = {0xD4, 0x1D, 0x8C, 0xD9, 0x8F, 0x00, 0xB2, 0x04,
                                      0xE9, 0x80, 0x09, 0x98, 0xEC, 0xF8, 0x42, 0x7E};
    // Byte 7 is 0x04, with high nibble 0 instead of 4, and byte 8 is 0xE9, whose top bits are 11
    // instead of 10, so both tests for a random GUID fail and the key must hold its text.
    const CObjectID id = CObjectID::FromGuid(digest);
    EXPECT_FALSE(id.IsGuidBits());
    EXPECT_EQ(id.Text(), QString::fromLatin1(GuidToKeyText(digest)));
}

namespace {

// Texts around the GUID key texts: each place of a sample through every unit it takes (and
// some it does not), prefixes of them, numbers and other texts.
std::vector<QString> OrderTexts()
{
    std::vector<QString> texts;
    const QString units = QStringLiteral("+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz/=.{");
    for (int place = 0; place < kSample.size(); ++place) {
        // 22 places by 68 units give 1496 texts. The sample itself comes back once per place, so
        // the list has repeats and equal keys get compared too.
        for (const QChar u : units) {
            QString t = kSample;
            t[place] = u;
            texts.push_back(t);
        }
    }
    for (int i = 0; i < 40; ++i)
        texts.push_back(NewGuidKeyText());
    // Length 22 is the sample itself; the shorter ones are prefixes that must sort before it, and
    // 23 is one unit too long to be held as bits.
    for (int n = 1; n <= 23; ++n)
        texts.push_back((kSample + QStringLiteral("A")).left(n));
    for (const char* other : {"", "7", "007", "4294967295", "4294967296", "q83vEjRW", "q83vEjRWT3ia", "q83vEjRWT3iaq83vEjRWeA ",
                              "q83vEjRWT3i\xc3\xa9", "{12345678-9ABC-4EF0-9122-334455667788}", "zzzzzzzzzzzzzzzzzzzzzz"})
        texts.push_back(QString::fromUtf8(other));
    texts.push_back(QString());
    return texts;
}

// QString::compare promises a sign and no particular size, while CompareTexts is matched exactly
// against -1, 0 or 1.
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

} // namespace

// The answers for two plain keys are the reference, and each pair is then asked in all four mixes
// of plain and held. A mix that disagreed would break sorted collections holding both forms.
TEST(GuidKey, TheKeysOrderAsTheirTextsDoEveryWayRound)
{
    const std::vector<QString> texts = OrderTexts();
    std::vector<CObjectID> plain, held;
    for (const QString& t : texts) {
        // Both lists keep the index of their text, so plain[i] and held[i] are one key in two
        // forms.
        plain.emplace_back(t);
        held.push_back(CObjectID::HeldAsGuid(t));
    }
    int bitsKeys = 0;
    for (const CObjectID& id : held)
        bitsKeys += id.IsGuidBits();
    // Without enough keys held as bits the loops below would compare texts with texts and prove
    // nothing.
    ASSERT_GT(bitsKeys, 500);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = 0; j < texts.size(); ++j) {
            const bool expected = ObjectIDOrder()(plain[i], plain[j]);
            const int expectedKeyOrder = CompareObjectIDs(plain[i], plain[j]);
            const int expectedTexts = CObjectID::CompareTexts(plain[i], plain[j]);
            const bool expectedEqual = plain[i] == plain[j];
            for (const CObjectID* a : {&plain[i], &held[i]}) {
                for (const CObjectID* b : {&plain[j], &held[j]}) {
                    if (ObjectIDOrder()(*a, *b) != expected || CompareObjectIDs(*a, *b) != expectedKeyOrder
                        || CObjectID::CompareTexts(*a, *b) != expectedTexts || (*a == *b) != expectedEqual
                        || (*a < *b) != (expectedKeyOrder < 0)) {
                        // Stops at the first mismatch: with over two million pairs, one wrong rule
                        // could otherwise report without end.
                        ADD_FAILURE() << texts[i].toStdString() << " against " << texts[j].toStdString();
                        return;
                    }
                }
            }
            // Ties the reference itself to Qt, as the checks above show no more than that the
            // forms agree with each other.
            ASSERT_EQ(Sign(QString::compare(texts[i], texts[j])), expectedTexts);
        }
    }
    for (const CObjectID& id : held)
        ASSERT_TRUE(!id.IsGuidBits() || HoldsBitsAlone(id)) << "a text was made";
    // Sorted, the two lists are the same texts in the same order.
    std::vector<CObjectID> a = plain, b = held;
    // Sorting needs a strict order: repeats in the list must compare as not less in either
    // direction.
    std::sort(a.begin(), a.end(), ObjectIDOrder());
    std::sort(b.begin(), b.end(), ObjectIDOrder());
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i].Text(), b[i].Text());
}

// Filled with keys held as bits and searched with keys of texts, so a hit needs equal hashes and
// equality across the forms, or, in the ordered set, the same order.
TEST(GuidKey, HashedAndOrderedCollectionsFindEitherFormByTheOther)
{
    std::vector<QString> texts;
    for (int i = 0; i < 2000; ++i)
        texts.push_back(NewGuidKeyText());
    QSet<CObjectID> byQt;
    std::unordered_set<CObjectID, ObjectIDHash> byStd;
    ObjectIDSet ordered;
    for (const QString& t : texts) {
        byQt.insert(CObjectID::HeldAsGuid(t));
        byStd.insert(CObjectID::HeldAsGuid(t));
        ordered.insert(CObjectID::HeldAsGuid(t));
    }
    for (const QString& t : texts) {
        EXPECT_TRUE(byQt.contains(CObjectID(t)));
        EXPECT_EQ(byStd.count(CObjectID(t)), 1u);
        EXPECT_EQ(ordered.count(CObjectID(t)), 1u);
    }
    EXPECT_FALSE(byQt.contains(CObjectID(kSample)));
    // Runs after the lookups, so it shows that neither inserting nor searching made a text in the
    // stored keys.
    for (const CObjectID& id : ordered)
        ASSERT_TRUE(HoldsBitsAlone(id));
    for (const CObjectID& id : byQt)
        ASSERT_TRUE(HoldsBitsAlone(id));
}

// Text() makes the text on a const key at first use, so several readers can reach that moment
// together. A new key is taken each round because that moment comes once per key.
TEST(GuidKey, ThreadsReadingOneKeyAtOnceAnswerOneText)
{
    for (int round = 0; round < 50; ++round) {
        const QString text = NewGuidKeyText();
        const CObjectID shared = CObjectID::HeldAsGuid(text);
        const CObjectID other(text);
        ASSERT_TRUE(HoldsBitsAlone(shared));
        constexpr int kThreads = 8;
        std::atomic<int> ready{0};
        std::vector<const QChar*> seen(kThreads, nullptr);
        // One slot per thread in both vectors: each thread writes its own element, and the main
        // thread reads them after the joins, so no lock is needed.
        std::vector<int> wrong(kThreads, 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                ready.fetch_add(1);
                // Spins until all eight threads have started, so that their first calls really
                // meet.
                while (ready.load() < kThreads) {
                }
                // Some compare and hash while others make the text.
                for (int i = 0; i < 20; ++i) {
                    const CObjectID copy = shared;
                    wrong[t] += !(copy == other) + !(shared == other) + (shared.HashText() != qHash(text))
                              + (CompareObjectIDs(shared, other) != 0) + (CObjectID::CompareTexts(copy, other) != 0);
                    // Even threads ask for the text from the first turn, odd ones from i = 11, so
                    // for a while copying, hashing and comparing run beside the making of the
                    // text.
                    if (t % 2 == 0 || i > 10) {
                        const QString& made = shared.Text();
                        wrong[t] += made != text;
                        seen[t] = made.constData();
                    }
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (int t = 0; t < kThreads; ++t) {
            EXPECT_EQ(wrong[t], 0);
            // Comparing addresses, not contents: two threads that each made a text would have
            // equal strings in different buffers, and a reference handed out earlier might then
            // not be the one kept.
            EXPECT_EQ(seen[t], shared.Text().constData());
        }
        EXPECT_TRUE(shared.IsGuidBits());
        // Making the text must leave the bits in place, as this comparison reads them from a key
        // that now has both.
        EXPECT_EQ(CObjectID::CompareGuidBits(shared, CObjectID::HeldAsGuid(text)), 0);
    }
}

TEST(GuidKey, LinkTablesHoldAndAnswerTheKeysWithNoTextMade)
{
    std::vector<QString> subjects, families;
    for (int i = 0; i < 3000; ++i)
        subjects.push_back(NewGuidKeyText());
    for (int i = 0; i < 300; ++i)
        families.push_back(NewGuidKeyText());
    CObjectLinksOneMany held, plain;
    CKeyLinksManyMany heldMany, plainMany;
    for (int i = 0; i < 3000; ++i) {
        // Subjects 7, 307, 607 and so on share family 7, so each of the 300 families gets ten
        // subjects.
        const QString& family = families[std::size_t(i % 300)];
        held.Link(CObjectID::HeldAsGuid(subjects[std::size_t(i)]), CObjectID::HeldAsGuid(family));
        plain.Link(CObjectID(subjects[std::size_t(i)]), CObjectID(family));
        heldMany.Link(CObjectID::HeldAsGuid(family), CObjectID::HeldAsGuid(subjects[std::size_t(i)]));
        plainMany.Link(CObjectID(family), CObjectID(subjects[std::size_t(i)]));
    }
    // Looked up by either form.
    for (int i = 0; i < 3000; i += 7) {
        const QString& family = families[std::size_t(i % 300)];
        // Text() is asked of the returned key, yet the sweep below still wants bits alone in the
        // table, so this call must not make the text in the table's own key.
        EXPECT_EQ(held.GetParent(CObjectID(subjects[std::size_t(i)])).Text(), family);
        EXPECT_TRUE(held.GetParent(CObjectID::HeldAsGuid(subjects[std::size_t(i)])) == CObjectID(family));
    }
    EXPECT_EQ(held.GetChildren(CObjectID(families[5])), plain.GetChildren(CObjectID(families[5])));
    EXPECT_EQ(heldMany.GetLinkedReverse(CObjectID::HeldAsGuid(families[9])), plainMany.GetLinkedReverse(CObjectID(families[9])));
    for (const auto& entry : held.ChildToParent()) {
        ASSERT_TRUE(HoldsBitsAlone(entry.first.Key()));
        ASSERT_TRUE(HoldsBitsAlone(entry.second.Key()));
    }
    // In the same order (the texts of copies: the tables share their keys' slots), written as
    // the same bytes, still without texts.
    auto a = held.ChildToParent().begin();
    for (const auto& entry : plain.ChildToParent()) {
        ASSERT_EQ(CObjectID(entry.first).Text(), CObjectID(a->first).Text());
        // Steps through the held table beside the plain one with no end check, which relies on
        // both having taken the same 3000 links.
        ++a;
    }
    ArchiveMemory outHeld(1 << 20), outPlain(1 << 20);
    WriteArchiveObjectLinksOneMany(outHeld, held);
    WriteArchiveObjectLinksOneMany(outPlain, plain);
    EXPECT_EQ(Contents(outHeld), Contents(outPlain));
    for (const auto& entry : heldMany.ByFirst()) {
        ASSERT_TRUE(HoldsBitsAlone(entry.first.Key()));
        ASSERT_TRUE(HoldsBitsAlone(entry.second.Key()));
    }
    held.Clear();
    plain.Clear();
}

// The list is filled with keys held as bits; both forms must find, fetch and remove the same
// record.
TEST(GuidKey, SubjectListsFindTheirRecordsByEitherFormWithNoTextMade)
{
    CItemsList list;
    std::vector<QString> texts;
    for (int i = 0; i < 500; ++i) {
        texts.push_back(NewGuidKeyText());
        CSubjectRecord record;
        record.key = CObjectID::HeldAsGuid(texts.back());
        list.Add(record);
    }
    for (const QString& t : texts) {
        ASSERT_TRUE(list.Contains(CObjectID(t)));
        ASSERT_TRUE(list.Contains(CObjectID::HeldAsGuid(t)));
        ASSERT_TRUE(HoldsBitsAlone(list.Lookup(CObjectID(t)).key));
    }
    EXPECT_FALSE(list.Contains(CObjectID(kSample)));
    list.Remove(CObjectID(texts[17]));
    EXPECT_FALSE(list.Contains(CObjectID::HeldAsGuid(texts[17])));
    // The neighbour must still be found, so removal may not disturb the lookup of other records.
    EXPECT_TRUE(list.Contains(CObjectID(texts[18])));
}
