// Key texts held in their word answer, hash, compare and store as the QStrings they were given.
#include "model/keytext.h"

#include "core/archive.h"
#include "core/archivememory.h"
#include "model/familieslist.h"
#include "model/folderslist.h"
#include "model/itemslist.h"
#include "model/keyhashindex.h"

#include "tests/support/testbytes.h"

#include <gtest/gtest.h>

#include <QHash>
#include <atomic>
#include <ostream>
#include <thread>
#include <vector>

namespace {

using testbytes::Contents;

// Runs CKeyText beside the QString it was made from and expects the same answers from both. One
// table of texts feeds the parameterized tests, which cover equality, ordering, hashing, copying
// and archive bytes, and the record round trip near the end walks the same table. The remaining
// tests use keys of their own for threads, repeated reads and the lookups of the subject, family
// and folder lists. Order matters within a test: Text() on a key held in its word makes it stop
// reporting IsHeldInWord(), so that flag is checked before Text() is called.
struct TextCase {
    const char* name;
    QString text;
    // What IsHeldInWord() answers for a key just made from the text, before Text() has been called
    // on it.
    bool heldInWord;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name when a case fails,
// so it has to stay in the namespace of TextCase.
std::ostream& operator<<(std::ostream& out, const TextCase& c) { return out << c.name; }

// Appends unit by unit, so a zero is an ordinary character rather than an end mark, and a
// surrogate without its partner gets in unchanged. {0, u'A', 0} gives a text of size 3.
QString UnitsOf(std::initializer_list<char16_t> units)
{
    QString text;
    for (char16_t u : units)
        text.append(QChar(u));
    return text;
}

// The rows sit on both sides of each limit of the word. Eight units are held ("abcdefgh") and nine
// are not ("ABCDEFGHJ"); unit 0x7F is held and 0x80 is not; null and empty texts are not held
// either. A row's position becomes its test name, so a row put in the middle renames the cases
// after it.
const TextCase kTexts[] = {
    {"a drawn key", QStringLiteral("7KQ2M9XH"), true},
    {"one unit", QStringLiteral("A"), true},
    {"lower case", QStringLiteral("abcdefgh"), true},
    {"mixed case and digits", QStringLiteral("aB3dE5"), true},
    {"nine units", QStringLiteral("ABCDEFGHJ"), false},
    {"a GUID's key text", QStringLiteral("q2FmY0sKQ0S3cN1D-+tA8w"), false},
    {"empty", QString(QLatin1String("")), false},
    {"null", QString(), false},
    {"NUL units", UnitsOf({0, u'A', 0}), true},
    {"the highest 7-bit unit", UnitsOf({0x7F, 0x7F}), true},
    {"the first 8-bit unit", UnitsOf({u'A', 0x80}), false},
    {"Latin-1", QStringLiteral(u"cl\u00E9"), false},
    {"U+00FF", UnitsOf({0xFF}), false},
    {"Greek", QStringLiteral(u"\u03A3\u03C9"), false},
    {"CJK", QStringLiteral(u"\u5B66\u751F"), false},
    {"past the first plane", QStringLiteral(u"A\U0001F600"), false},
    {"a lone surrogate", UnitsOf({u'A', 0xD800}), false},
    {"the Kelvin sign", QStringLiteral(u"\u212A1"), false},
    {"blanks", QStringLiteral("  A B "), true},
    {"punctuation", QStringLiteral("a-b_c.d/"), true},
};

class KeyTexts : public ::testing::TestWithParam<TextCase> {};

// Each call writes to a fresh archive, so two results differ only by what the two writers put
// there, not by anything written earlier.
QByteArray KeyTextWritten(const std::function<void(Archive&)>& write)
{
    ArchiveMemory memory(64);
    write(memory);
    return Contents(memory);
}

TEST_P(KeyTexts, AnswerAsTheQStringTheyWereGiven)
{
    const QString& text = GetParam().text;
    const CKeyText key(text);
    // Has to come before the first Text() call, which would turn the answer to false for a held
    // key.
    EXPECT_EQ(key.IsHeldInWord(), GetParam().heldInWord);
    EXPECT_EQ(key.Text(), text);
    // QString's == takes a null and an empty text as equal, so the comparison above cannot tell
    // them apart and nullness needs its own check.
    EXPECT_EQ(key.Text().isNull(), text.isNull());
    EXPECT_EQ(key.isNull(), text.isNull());
    EXPECT_EQ(key.isEmpty(), text.isEmpty());
    EXPECT_EQ(key.size(), text.size());
    // The view Units() returns may point into this buffer, so the buffer has to live as long as
    // the view is used.
    char16_t buffer[CKeyText::kMostHeldUnits];
    EXPECT_EQ(key.Units(buffer), QStringView(text));
    EXPECT_TRUE(key == text);
    EXPECT_TRUE(text == key);
    EXPECT_FALSE(key != text);
    EXPECT_TRUE(key == CKeyText(text));
    // The hash has to match qHash for any seed, not just zero: a container may seed its hashes,
    // and a key and a QString that compare equal must land in the same place.
    for (uint seed : {0u, 1u, 0x9E3779B9u})
        EXPECT_EQ(key.Hash(seed), qHash(text, seed)) << seed;
    EXPECT_EQ(qHash(key), qHash(text));
    EXPECT_EQ(key.FoldedHash(), qHash(text.toCaseFolded()));
    EXPECT_EQ(key.NoCaseHash(), CNoCaseText::Hash(text));
    EXPECT_EQ(CFoldedText::Hash(key), CFoldedText::Hash(text));
    EXPECT_EQ(CExactText::Hash(key), CExactText::Hash(text));
    // WriteString on the plain text is the reference here: a key must add no mark of its own form
    // to the stored bytes.
    EXPECT_EQ(KeyTextWritten([&](Archive& ar) { WriteArchiveKeyText(ar, key); }),
              KeyTextWritten([&](Archive& ar) { ar.WriteString(text); }));
}

// Each row meets all 20 rows in six variants, so one case compares its key with 120 texts.
TEST_P(KeyTexts, CompareWithEveryOtherCaseAsTheirTextsDo)
{
    const QString& a = GetParam().text;
    const CKeyText key(a);
    for (const TextCase& other : kTexts) {
        // The last two variants cross the limit of the word: "abcdefgh" with an x added has nine
        // units and is no longer held, while "ABCDEFGHJ" less its last unit has eight and is. For
        // the empty and null rows the length asked for is -1, for which left() returns the whole
        // text, so they stay empty.
        for (const QString& b : {other.text, other.text.toUpper(), other.text.toLower(), other.text.toCaseFolded(),
                                 other.text + QLatin1Char('x'), other.text.left(other.text.size() - 1)}) {
            const CKeyText otherKey(b);
            SCOPED_TRACE(other.name);
            EXPECT_EQ(key == b, a == b);
            EXPECT_EQ(key != b, a != b);
            // Both orders are tried because the two keys can be of different forms. The null row
            // against the empty one must come out equal, as it does for QStrings, although
            // isNull() tells them apart.
            EXPECT_EQ(key == otherKey, a == b);
            EXPECT_EQ(otherKey == key, a == b);
            // Only the sign of a comparison has a meaning; the two functions may return different
            // magnitudes for the same order.
            const auto sign = [](int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); };
            EXPECT_EQ(sign(key.Compare(b)), sign(QString::compare(a, b, Qt::CaseSensitive)));
            EXPECT_EQ(sign(key.Compare(b, Qt::CaseInsensitive)), sign(QString::compare(a, b, Qt::CaseInsensitive)));
            EXPECT_EQ(CExactText::Equal(key, b), CExactText::Equal(a, b));
            EXPECT_EQ(CFoldedText::Equal(key, b), CFoldedText::Equal(a, b));
            EXPECT_EQ(CNoCaseText::Equal(key, b), CNoCaseText::Equal(a, b));
        }
    }
}

TEST_P(KeyTexts, CopiesMovesAndAssignmentsKeepTheText)
{
    const QString& text = GetParam().text;
    CKeyText key(text);
    CKeyText copy(key);
    CKeyText assigned;
    assigned = key;
    CKeyText moved(std::move(copy));
    // The moved-from key is read on purpose: a move must leave it null, not holding a second copy
    // of the text.
    EXPECT_TRUE(copy.isNull());
    // Starts with a text of its own, so that the move assignment has something to replace.
    CKeyText moveAssigned(QStringLiteral("other"));
    moveAssigned = std::move(assigned);
    for (const CKeyText* k : {&key, &moved, &moveAssigned}) {
        EXPECT_EQ(k->Text(), text);
        EXPECT_EQ(k->isNull(), text.isNull());
    }
    CKeyText fromText;
    fromText = text;
    EXPECT_EQ(fromText.Text(), text);
    // By now Text() has been called on this key in the loop above, so clear() has to drop a text
    // already made as well as the word.
    key.clear();
    EXPECT_TRUE(key.isNull());
    moved.squeeze();
    EXPECT_EQ(moved.Text(), text);
    // A QString given is shared, not copied: changing the one given leaves the key as it was.
    QString changing = text;
    const CKeyText shared(changing);
    changing.append(QLatin1Char('!'));
    EXPECT_EQ(shared.Text(), text);
}

// Names are built from the index because GoogleTest allows no blanks or punctuation in them, and
// the row names have both. The instantiation covers the whole suite, including the KeyTexts test
// defined further down.
INSTANTIATE_TEST_SUITE_P(Cases, KeyTexts, ::testing::ValuesIn(kTexts),
                         [](const ::testing::TestParamInfo<TextCase>& param) { return "case" + std::to_string(param.index); });

TEST(KeyText, OneKeyReadOnManyThreadsAnswersTheSame)
{
    // One key held in its word and two that are not, one for its Greek letters and one for its
    // eleven units, so both forms are copied from several threads at once.
    const std::vector<CKeyText> keys = {CKeyText(QStringLiteral("7KQ2M9XH")), CKeyText(QStringLiteral(u"\u03A3\u03C9x")),
                                        CKeyText(QStringLiteral("ABCDEFGHJKL"))};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                for (const CKeyText& key : keys) {
                    // Text() is called on the thread's own copy, so the shared key is only copied
                    // from here. Threads calling Text() on one shared key are the subject of a
                    // later test.
                    const CKeyText copy = key;
                    const QString text = copy.Text();
                    if (!(copy == text) || copy.Hash() != qHash(text))
                        ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(keys[0].Text(), QStringLiteral("7KQ2M9XH"));
    EXPECT_EQ(keys[2].Text(), QStringLiteral("ABCDEFGHJKL"));
}

// A held key whose text is asked for keeps the text it made, and answers, compares, hashes and
// stores as it did and as its held copies do.
TEST_P(KeyTexts, AKeyWhoseTextWasAskedForAnswersAsBefore)
{
    const QString& text = GetParam().text;
    const CKeyText key(text);
    // Taken before Text() is called on the key, so it stays in the word and serves below as the
    // other form of the same text.
    const CKeyText heldCopy(key);
    // The bytes as stored from the word, kept to compare with those stored once the text has been
    // made.
    const QByteArray stored = KeyTextWritten([&](Archive& ar) { WriteArchiveKeyText(ar, key); });
    EXPECT_EQ(key.TextCopy(), text);
    EXPECT_EQ(key.IsHeldInWord(), GetParam().heldInWord); // a copy keeps nothing
    // Holding this QString keeps its characters allocated, so a second text made later could not
    // turn up at the same address and pass the pointer checks below.
    const QString made = key.Text();
    EXPECT_EQ(made, text);
    // False for every row: a held key has just changed form, although it is const, and the others
    // were not held to begin with. The copy made earlier does not follow the change.
    EXPECT_FALSE(key.IsHeldInWord());
    EXPECT_EQ(heldCopy.IsHeldInWord(), GetParam().heldInWord);
    // The made text is the key's: asked again, the same characters.
    EXPECT_EQ(key.Text().constData(), made.constData());
    // From here the two sides differ in form for a held row, one with its text made and one still
    // in the word, so equality is asked in both directions.
    EXPECT_TRUE(key == heldCopy);
    EXPECT_TRUE(heldCopy == key);
    EXPECT_TRUE(key == text);
    EXPECT_FALSE(key != heldCopy);
    EXPECT_FALSE(key == CKeyText(text + QLatin1Char('x')));
    EXPECT_FALSE(CKeyText(text + QLatin1Char('x')) == key);
    EXPECT_EQ(key.Hash(7), qHash(text, 7));
    EXPECT_EQ(key.FoldedHash(), qHash(text.toCaseFolded()));
    EXPECT_EQ(key.NoCaseHash(), CNoCaseText::Hash(text));
    EXPECT_EQ(key.size(), text.size());
    EXPECT_EQ(key.isNull(), text.isNull());
    EXPECT_EQ(KeyTextWritten([&](Archive& ar) { WriteArchiveKeyText(ar, key); }), stored);
    // A copy taken after the text was made shares its characters instead of making them again from
    // the word.
    const CKeyText copied(key);
    EXPECT_EQ(copied.Text().constData(), made.constData());
}

// Threads asking at once for the text of one held key all answer it, and the key keeps one text.
TEST(KeyText, ThreadsMakingOneKeysTextAtOnceAnswerOneText)
{
    // A key makes its text just once, so each round needs a new key to give the threads another
    // chance to collide.
    for (int round = 0; round < 200; ++round) {
        // The remainder keeps the number to one digit and the key to eight units: round 13 gives
        // "7KQ2M9X3". With two digits the text would have nine units and would not be held.
        const CKeyText key(QStringLiteral("7KQ2M9X%1").arg(round % 10));
        ASSERT_TRUE(key.IsHeldInWord());
        // Holds the threads back until all four have been started, so that their calls to Text()
        // overlap as much as possible.
        std::atomic<bool> go{false};
        std::vector<QString> answers(4);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                while (!go.load())
                    std::this_thread::yield();
                // Each thread writes only the element of its own number in a vector sized
                // beforehand, and the elements are read after the joins, so no lock is needed.
                answers[std::size_t(t)] = key.Text();
            });
        go = true;
        for (std::thread& thread : threads)
            thread.join();
        for (const QString& answer : answers) {
            ASSERT_EQ(answer, QStringLiteral("7KQ2M9X%1").arg(round % 10));
            // Equal characters are not enough: the same address shows that a thread which lost the
            // race was given the text the key kept, not one of its own.
            ASSERT_EQ(answer.constData(), key.Text().constData());
        }
    }
}

// Texts asked for again answer their own key whatever keys were asked for between, and a caller
// that changes its text changes no later answer.
TEST(KeyText, TextsAskedForAgainAnswerTheirKeyAndStayTheCallers)
{
    std::vector<CKeyText> keys;
    std::vector<QString> texts;
    for (int i = 0; i < 3000; ++i) {
        // K and seven base-36 digits padded with zeros make exactly eight units, so every key is
        // held. For i = 1 the number 7919 is 63z in base 36, and the text becomes "K000063Z".
        texts.push_back(QStringLiteral("K%1").arg(i * 7919, 7, 36, QLatin1Char('0')).toUpper());
        keys.emplace_back(texts.back());
        ASSERT_TRUE(keys.back().IsHeldInWord()) << texts.back().toStdString();
    }
    // The step grows with the round: all 3000 keys, then every second one, then every third, so
    // later rounds ask again for texts made in the first.
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < keys.size(); i += std::size_t(1 + round))
            ASSERT_EQ(keys[i].Text(), texts[i]) << i;
    // The QString shares its characters with the key until the first write, which must detach the
    // caller's text and leave the key's alone.
    QString changed = keys[5].Text();
    changed[0] = QLatin1Char('x');
    changed.append(QLatin1Char('!'));
    EXPECT_EQ(keys[5].Text(), texts[5]);
    const QString viaConversion = keys[6];
    EXPECT_EQ(viaConversion, texts[6]);
    const QString& bound = keys[7].Text();
    EXPECT_EQ(bound, texts[7]);
}

// The subjects' key-text index (case-folded) and the families' and folders' key indexes (without
// case) find keys held in their word by any spelling their texts' folding finds.
TEST(KeyText, RecordIndexesFindHeldKeysAsTheirTextsFoldThem)
{
    CItemsList subjects;
    CFamiliesList families;
    CFoldersList folders;
    // The first two are held in the word; the Greek one and the one of ten units are not. The
    // position in this array is the number in the record ids and in Lookup::found.
    const QString keys[] = {QStringLiteral("k1"), QStringLiteral("7KQ2M9XH"), QStringLiteral(u"\u03A3x"),
                            QStringLiteral("ABCDEFGHJK")};
    int n = 0;
    for (const QString& key : keys) {
        CSubjectRecord subject;
        subject.key = CObjectID(QStringLiteral("S%1").arg(n));
        subject.keyText = key;
        subjects.Add(subject);
        CFamilyRecord family;
        family.id = QStringLiteral("F%1").arg(n);
        family.FamilyKey = key;
        families.Add(family);
        CFolderRecord folder;
        folder.id = QStringLiteral("D%1").arg(n);
        folder.FolderKey = key;
        folders.Add(folder);
        ++n;
    }
    struct Lookup {
        QString asked;
        int found; // the record's number, -1 for none
    };
    // The Kelvin sign folds to k, so a text that cannot be held in a word still finds the held
    // "k1". The texts one unit shorter and one longer than "7KQ2M9XH" must find nothing, and
    // neither may a null text.
    const Lookup lookups[] = {
        {QStringLiteral("k1"), 0},       {QStringLiteral("K1"), 0},       {QStringLiteral(u"\u212A1"), 0},
        {QStringLiteral("7kq2m9xh"), 1}, {QStringLiteral("7KQ2M9XH"), 1}, {QStringLiteral("7KQ2M9X"), -1},
        {QStringLiteral("7KQ2M9XHX"), -1}, {QStringLiteral(u"\u03C3X"), 2}, {QStringLiteral("abcdefghjk"), 3},
        {QString(), -1},
    };
    for (const Lookup& l : lookups) {
        SCOPED_TRACE(l.asked.toStdString());
        const CObjectIDList found = subjects.FindByKeyText(l.asked);
        if (l.found < 0) {
            EXPECT_TRUE(found.isEmpty());
            EXPECT_TRUE(families.FindByKey(l.asked).isEmpty());
            EXPECT_TRUE(folders.FindByKey(l.asked).isEmpty());
        } else {
            ASSERT_EQ(found.size(), 1);
            EXPECT_EQ(found.first().Text(), QStringLiteral("S%1").arg(l.found));
            EXPECT_EQ(families.FindByKey(l.asked), QStringLiteral("F%1").arg(l.found));
            EXPECT_EQ(folders.FindByKey(l.asked), QStringLiteral("D%1").arg(l.found));
        }
    }
    // A key changed and removals keep the indexes in step.
    subjects.SetKeyText(CObjectID(QStringLiteral("S1")), QStringLiteral("22334455"));
    families.SetKey(CObjectID(QStringLiteral("F1")), QStringLiteral("22334455"));
    // The old key has to leave the index when the new one enters; otherwise the record would be
    // found under both.
    EXPECT_TRUE(subjects.FindByKeyText(QStringLiteral("7KQ2M9XH")).isEmpty());
    EXPECT_EQ(subjects.FindByKeyText(QStringLiteral("22334455")).size(), 1);
    EXPECT_TRUE(families.FindByKey(QStringLiteral("7KQ2M9XH")).isEmpty());
    EXPECT_EQ(families.FindByKey(QStringLiteral("22334455")), QStringLiteral("F1"));
    subjects.Remove(CObjectID(QStringLiteral("S0")));
    families.Remove(CObjectID(QStringLiteral("F0")));
    folders.Remove(CObjectID(QStringLiteral("D0")));
    EXPECT_TRUE(subjects.FindByKeyText(QStringLiteral("K1")).isEmpty());
    EXPECT_TRUE(families.FindByKey(QStringLiteral("K1")).isEmpty());
    EXPECT_TRUE(folders.FindByKey(QStringLiteral("K1")).isEmpty());
    // The folder's key was not changed with the other two, so D1 still answers to it, also after
    // the record added before it was removed.
    EXPECT_EQ(folders.FindByKey(QStringLiteral("7kq2m9xh")), QStringLiteral("D1"));
}

// A subject, family and folder record with a held key stores the bytes one with the QString did,
// and reads back to a held key.
TEST(KeyText, RecordsStoreTheBytesOfTheirTexts)
{
    for (const TextCase& c : kTexts) {
        SCOPED_TRACE(c.name);
        // Stamped: a family or folder read without one gets an empty stamp, which is then stored.
        const CreationInfo stamp(QDateTime(QDate(2026, 5, 4), QTime(3, 2, 1), Qt::UTC), QStringLiteral("user@host"));
        CSubjectRecord subject;
        subject.key = CObjectID(QStringLiteral("S1"));
        subject.keyText = c.text;
        subject.creation = stamp;
        CFamilyRecord family;
        family.creation = stamp;
        family.id = QStringLiteral("F1");
        family.FamilyKey = c.text;
        CFolderRecord folder;
        folder.creation = stamp;
        folder.id = QStringLiteral("D1");
        folder.FolderKey = c.text;
        const QByteArray subjectBytes = KeyTextWritten([&](Archive& ar) { WriteArchiveSubjectRecord(ar, subject); });
        const QByteArray familyBytes = KeyTextWritten([&](Archive& ar) { WriteArchiveFamilyRecord(ar, family); });
        const QByteArray folderBytes = KeyTextWritten([&](Archive& ar) { WriteArchiveFolderRecord(ar, folder); });
        // The text's own bytes end each record's head; a record whose text is not held stores it
        // through WriteString, which these tests take as the reference.
        const QByteArray textBytes = KeyTextWritten([&](Archive& ar) { ar.WriteString(c.text); });
        // Null and empty texts are left out of this search, but the round trip below still covers
        // them.
        if (!c.text.isEmpty()) {
            EXPECT_TRUE(subjectBytes.contains(textBytes));
            EXPECT_TRUE(familyBytes.contains(textBytes));
            EXPECT_TRUE(folderBytes.contains(textBytes));
        }
        // The three records lie one after another in one archive, so they are read in the order
        // written, and a reader that took too many or too few bytes would upset the next one.
        ArchiveMemory in(64);
        in.Write(subjectBytes.constData(), std::uint32_t(subjectBytes.size()));
        in.Write(familyBytes.constData(), std::uint32_t(familyBytes.size()));
        in.Write(folderBytes.constData(), std::uint32_t(folderBytes.size()));
        in.Seek(0, 0);
        CSubjectRecord readSubject;
        CFamilyRecord readFamily;
        CFolderRecord readFolder;
        ReadArchiveSubjectRecord(in, readSubject);
        ReadArchiveFamilyRecord(in, readFamily);
        ReadArchiveFolderRecord(in, readFolder);
        for (const CKeyText* read : {&readSubject.keyText, &readFamily.FamilyKey, &readFolder.FolderKey}) {
            EXPECT_EQ(read->IsHeldInWord(), c.heldInWord);
            // TextCopy() stands between two checks of the form to show that asking for a copy
            // leaves a held key in its word.
            EXPECT_EQ(read->TextCopy(), c.text.isNull() ? QString(QLatin1String("")) : c.text);
            EXPECT_EQ(read->IsHeldInWord(), c.heldInWord);
        }
        // Writing the records again and comparing all the bytes also covers the fields not checked
        // one by one above.
        EXPECT_EQ(KeyTextWritten([&](Archive& ar) { WriteArchiveSubjectRecord(ar, readSubject); }), subjectBytes);
        EXPECT_EQ(KeyTextWritten([&](Archive& ar) { WriteArchiveFamilyRecord(ar, readFamily); }), familyBytes);
        EXPECT_EQ(KeyTextWritten([&](Archive& ar) { WriteArchiveFolderRecord(ar, readFolder); }), folderBytes);
    }
}

} // namespace
