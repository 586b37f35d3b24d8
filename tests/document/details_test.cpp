// The details model: field lists, tags and values, their sharing, and their records.
#include "model/creationinfo.h"
#include "model/details.h"

#include "core/archive.h"
#include "core/archivememory.h"
#include "core/myexception.h"
#include "platform/com/bstr.h"
#include "platform/com/safearray.h"
#include "tests/document/detailstestutil.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <atomic>
#include <cstring>
#include <limits>
#include <thread>
#include <functional>
#include <initializer_list>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

using namespace detailstest;

namespace {

// The values are ints so that a byte such as 0xFF can be written in a braced list without a
// narrowing error; each is cut to its low eight bits when appended.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// A text as the expected records spell it: one length byte, then the letters without a terminator.
// The length is cut to a byte, so this helper is only for short texts; "Grade" gives 05 followed
// by its five letters, and the longest text given to it here has 19.
QByteArray Str(const char* ascii)
{
    QByteArray out;
    out.append(char(qstrlen(ascii)));
    out.append(ascii);
    return out;
}

// An id inside a record carries two schema bytes of its own ahead of its text, so Key("10") is 00
// 01 02 '1' '0'.
QByteArray Key(const char* ascii) { return Bytes({0x00, 0x01}) + Str(ascii); }

// Copies the number in the machine's own byte order, while the schema bytes beside it are spelled
// out high byte first. The expected records therefore hold on a little-endian machine, where
// Int32(7) is 07 00 00 00.
QByteArray Int32(std::int32_t v)
{
    QByteArray out(4, '\0');
    std::memcpy(out.data(), &v, 4);
    return out;
}

// The bytes are copied out, so the result stays valid after the archive is gone or written to
// again.
QByteArray Contents(const ArchiveMemory& m) { return QByteArray(reinterpret_cast<const char*>(m.Buffer()), int(m.Length())); }

CObjectID K(const char* text) { return CObjectID(text); }

// Turns a refusal into a value that a table of cases can hold: the error code of a CMyException,
// or S_OK when nothing was thrown. An exception of an unrelated type is not caught here and fails
// the test that called it.
HRESULT ThrownHr(const std::function<void()>& f)
{
    try {
        f();
    } catch (const CMyException& e) {
        return e.Error();
    }
    return S_OK;
}

// A VT_CY counts ten-thousandths, so the argument is the amount times 10000: 123400 stands for
// 12.34.
Variant Currency(LONGLONG scaled)
{
    Variant v;
    v.vt = VT_CY;
    v.cyVal.int64 = scaled;
    return v;
}

// The cases run in turn on one list, so each one sees what the earlier ones left. Id "4" is
// refused twice before "role 0 never conflicts" adds it, which would fail if a refused Add had
// left its id behind in an index.
TEST(DetailsFields, AddRefusesTakenNamesRolesAndIds)
{
    CDetailsFields fields;
    fields.Add(Field("1", "EMAIL", DFT_TEXT, DSR_EMAIL));
    fields.Add(Field("2", "Phone"));
    fields.Add(Field("3", "Notes"));
    struct Case {
        const char* name;
        CDetailsField field;
        HRESULT hr;
    };
    const Case cases[] = {
        {"name in other case", Field("4", "Email"), E_INVALIDARG},
        {"role taken", Field("4", "Mail2", DFT_TEXT, DSR_EMAIL), E_INVALIDARG},
        {"id taken", Field("2", "Other"), E_INVALIDARG},
        {"role 0 never conflicts", Field("4", "Grade"), S_OK},
        {"free role", Field("5", "Height", DFT_REAL, DSR_HEIGHT), S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ThrownHr([&] { fields.Add(c.field); }), c.hr);
    }
    // Three fields from the start and the two accepted cases; the three refused ones added
    // nothing.
    EXPECT_EQ(fields.GetCount(), 5);
    EXPECT_EQ(fields.GetByName("email").id, K("1"));
    EXPECT_EQ(fields.GetBySpecial(DSR_HEIGHT).name, "Height");
    // An unknown id, name or role is reported as a CMyException with E_INVALIDARG, while a
    // position outside the list throws std::out_of_range. Callers have to tell the two apart, and
    // with five fields position 5 is the first one outside.
    EXPECT_EQ(ThrownHr([&] { fields.Get(K("9")); }), E_INVALIDARG);
    EXPECT_EQ(ThrownHr([&] { fields.GetByName("none"); }), E_INVALIDARG);
    EXPECT_EQ(ThrownHr([&] { fields.GetBySpecial(DSR_SORT); }), E_INVALIDARG);
    EXPECT_EQ(ThrownHr([&] { fields.Remove(K("9")); }), E_INVALIDARG);
    EXPECT_THROW(fields.GetAt(5), std::out_of_range);
    EXPECT_THROW(fields.RemoveAt(-1), std::out_of_range);

    // Removal keeps every index pointing at the right definition.
    fields.RemoveAt(0);
    EXPECT_FALSE(fields.ContainsName("EMAIL"));
    EXPECT_FALSE(fields.ContainsSpecial(DSR_EMAIL));
    EXPECT_EQ(fields.Get(K("5")).name, "Height");
    EXPECT_EQ(fields.GetByName("NOTES").id, K("3"));
    EXPECT_EQ(fields.IndexOf(K("4")), 2);
}

// Copying a list shares its block, and the first change gives the changed list a block of its own.
// WithField leaves its source alone and returns the result as another list.
TEST(DetailsFields, CopiesAreIsolated)
{
    CDetailsFields a;
    a.Add(Field("1", "Grade"));
    CDetailsFields b = a;
    EXPECT_TRUE(b.IsSharedWith(a));
    b.Add(Field("2", "Teacher"));
    EXPECT_FALSE(b.IsSharedWith(a));
    EXPECT_EQ(a.GetCount(), 1);
    EXPECT_FALSE(a.Contains(K("2")));
    // The name is taken in another case, yet WithField does not throw as Add does: it returns a
    // list equal to the source.
    const CDetailsFields c = a.WithField(Field("3", "grade"));
    EXPECT_EQ(c, a);
    const CDetailsFields d = a.WithField(Field("3", "Room"));
    EXPECT_EQ(d.GetCount(), 2);
    EXPECT_EQ(a.GetCount(), 1);
}

// One incoming field can push out two held ones. Incoming id "1" named "Teacher" collides with
// "Grade" by id and with field "3" by name, so both go and the new definition comes after "Room":
// three fields become two.
TEST(DetailsFields, MergeReplacesByIdAndByName)
{
    CDetailsFields mine;
    mine.Add(Field("1", "Grade"));
    mine.Add(Field("2", "Room"));
    mine.Add(Field("3", "Teacher"));
    CDetailsFields theirs;
    theirs.Add(Field("1", "Teacher", DFT_INTEGER));
    mine.Merge(theirs);
    ASSERT_EQ(mine.GetCount(), 2);
    EXPECT_EQ(mine.GetAt(0).name, "Room");
    EXPECT_EQ(mine.GetAt(1).id, K("1"));
    EXPECT_EQ(mine.GetAt(1).type, DFT_INTEGER);
    EXPECT_FALSE(mine.Contains(K("3")));
    // Merging a list into itself reads and changes the same list, so each field meets its own id
    // and name there; the count must still be 2.
    mine.Merge(mine);
    EXPECT_EQ(mine.GetCount(), 2);
}

// Fixes the exact bytes of a field list's record, then reads them back and checks that damaged
// copies are refused. Changing the layout breaks records already stored, so a failure here calls
// for a new schema, not merely new expected bytes.
TEST(DetailsFields, RecordGoldenAndRewrite)
{
    CDetailsField f = Field("7", "Grade", DFT_INTEGER, DSR_SORT);
    f.text1 = "a";
    // Neither the scope nor the value goes into the record. They are given values other than the
    // defaults so that the checks after reading can tell a lost member from one that was never
    // set.
    f.scope = DSC_ALL_JOBS;
    f.value = "not stored";
    CDetailsFields fields;
    fields.Add(f);
    ArchiveMemory out(4000);
    WriteArchiveDetailsFields(out, fields);
    const QByteArray expected = Bytes({0x00, 0x01}) + Int32(1) + Bytes({0x00, 0x01}) + Key("7") + Str("Grade") + Int32(1) + Str("a") +
                                Bytes({0}) + Int32(11);
    EXPECT_EQ(Contents(out).toHex(), expected.toHex());

    // Writing leaves the archive's position behind the record, so it goes back to the start before
    // the same archive is read.
    out.Seek(0, 0);
    CDetailsFields back;
    ReadArchiveDetailsFields(out, back);
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_EQ(back.GetAt(0).scope, DSC_JOB);
    EXPECT_TRUE(back.GetAt(0).value.isEmpty());
    ArchiveMemory again(4000);
    // The list read back lacks the scope and the value, but writes the same bytes because the
    // record never held them.
    WriteArchiveDetailsFields(again, back);
    EXPECT_EQ(Contents(again), expected);

    // The first six bytes are the list's schema and its count, so mid(6) is one whole field.
    // Putting it twice behind a count of 2 makes a well-formed record whose second field repeats
    // the first one's id and name, and it is refused as Add would refuse it.
    QByteArray twice = Bytes({0x00, 0x01}) + Int32(2) + expected.mid(6) + expected.mid(6);
    ArchiveMemory dup(twice.data(), std::uint32_t(twice.size()));
    EXPECT_EQ(ThrownHr([&] { ReadArchiveDetailsFields(dup, back); }), E_INVALIDARG);
    QByteArray badField = expected;
    // Bytes 6 and 7 are the schema of the first field, behind the two-byte schema of the list and
    // the four-byte count. Only the field's schema changes here, so it has to be checked apart
    // from the list's.
    badField[7] = 0x02;
    ArchiveMemory bad(badField.data(), std::uint32_t(badField.size()));
    EXPECT_THROW(ReadArchiveDetailsFields(bad, back), Archive::BadSchema);
    // Two bytes short cuts through the last four-byte number, so the read runs out in the middle
    // of a value.
    ArchiveMemory shortRead(const_cast<char*>(expected.constData()), std::uint32_t(expected.size() - 2));
    EXPECT_THROW(ReadArchiveDetailsFields(shortRead, back), Archive::EndOfFile);
    // After the three failed reads the target still holds one field.
    EXPECT_EQ(back.GetCount(), 1);
}

// Follows setting, removing and merging through copies that share a block. Setting an empty
// variant is the same as removing the value, so a record never holds an entry of type VT_EMPTY.
TEST(DetailsValues, SetRemoveAndSharing)
{
    CDetailsValues v;
    v.SetValue(K("1"), Variant(LONG(5)));
    const CDetailsValues copy = v;
    EXPECT_TRUE(copy.IsSharedWith(v));
    v.SetValue(K("1"), Variant());
    EXPECT_FALSE(v.HasValue(K("1")));
    EXPECT_EQ(v.GetValue(K("1")).vt, VT_EMPTY);
    // Ids without a value all answer with one and the same empty variant, not a new one for each
    // question; the caller gets a reference and must not take its address as a sign of a held
    // entry.
    EXPECT_EQ(&v.GetValue(K("1")), &v.GetValue(K("other")));
    EXPECT_EQ(copy.GetValue(K("1")).lVal, 5);
    const CDetailsValues with = copy.WithValue(K("2"), Variant(QStringLiteral("x")));
    EXPECT_EQ(with.GetCount(), 2);
    EXPECT_EQ(copy.GetCount(), 1);
    // v is empty after the removal above, so the merge gives it exactly the entries of the other
    // record.
    v.Merge(with);
    EXPECT_EQ(v, with);
    v.RemoveValue(K("2"));
    EXPECT_EQ(v.GetCount(), 1);
    EXPECT_EQ(with.GetCount(), 2);
    // A value taken from the map itself survives the detach.
    CDetailsValues self = with;
    // The argument is a reference into the block that self still shares with the other record.
    // SetValue has to move to a new block first, so the old one must stay until the value has been
    // copied.
    self.SetValue(K("3"), self.GetValue(K("2")));
    EXPECT_TRUE(VariantEqual(self.GetValue(K("3")), with.GetValue(K("2"))));
}

// Values are kept in the key order whatever order they are set, replaced and removed in: numbers
// by value before texts, and two spellings of one number ("7", "07") two entries of their own.
TEST(DetailsValues, EntriesStayInKeyOrderWhateverTheOrderOfChanges)
{
    // The expected order of the keys. "07" and "7" are equal as numbers and are then told apart by
    // their text, and "Ab" comes before "b" because capitals sort first. Each value set below is
    // the key's position in this list, so one walk checks ids and values together.
    const std::vector<const char*> ordered = {"2", "07", "7", "10", "300", "A", "Ab", "b", "zz"};
    const std::vector<std::vector<int>> orders = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1, 0}, {4, 0, 8, 2, 6, 1, 7, 3, 5}, {5, 2, 7, 0, 3, 8, 1, 6, 4}};
    for (const std::vector<int>& order : orders) {
        CDetailsValues v;
        v.Reserve(3); // fewer than it is given: it grows past its room
        for (int i : order)
            v.SetValue(K(ordered[std::size_t(i)]), Variant(LONG(i)));
        ASSERT_EQ(v.GetCount(), int(ordered.size()));
        int at = 0;
        for (const auto& [id, value] : v.Entries()) {
            EXPECT_EQ(id.Text(), QString::fromLatin1(ordered[std::size_t(at)]));
            EXPECT_EQ(value.lVal, at);
            ++at;
        }
        EXPECT_EQ(v.GetValue(K("07")).lVal, 1);
        EXPECT_EQ(v.GetValue(K("7")).lVal, 2);
        // Lookups go by exact text: "007" has the value of "7" and "B" differs from "b" only in
        // case, yet neither finds an entry.
        EXPECT_FALSE(v.HasValue(K("007")));
        EXPECT_FALSE(v.HasValue(K("B")));
        // Replacing keeps one entry; removing the first, a middle and the last keeps the rest in order.
        v.SetValue(K("A"), Variant(QStringLiteral("text")));
        EXPECT_EQ(v.GetCount(), int(ordered.size()));
        v.RemoveValue(K("2"));
        v.RemoveValue(K("7"));
        v.RemoveValue(K("zz"));
        // Removing an id that is not held changes nothing and is no error.
        v.RemoveValue(K("not held"));
        QStringList left;
        for (const auto& entry : v.Entries())
            left.append(entry.first.Text());
        EXPECT_EQ(left, (QStringList{"07", "10", "300", "A", "Ab", "b"}));
        EXPECT_EQ(BstrToQString(v.GetValue(K("A")).bstrVal), QStringLiteral("text"));
    }
}

// Empty values share one block; a change to one of them never reaches another, nor a copy.
TEST(DetailsValues, EmptyValuesAndFieldsAreSharedUntilChanged)
{
    CDetailsValues a;
    CDetailsValues b;
    EXPECT_TRUE(a.IsSharedWith(b));
    a.SetValue(K("1"), Variant(LONG(1)));
    EXPECT_FALSE(a.IsSharedWith(b));
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_TRUE(CDetailsValues().IsEmpty());
    // Removing everything goes back to the common empty block instead of keeping an empty one of
    // its own.
    a.RemoveAll();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_TRUE(a.IsSharedWith(b));
    b.RemoveValue(K("1")); // nothing held: stays shared
    EXPECT_TRUE(b.IsSharedWith(CDetailsValues()));

    CDetailsFields f;
    CDetailsFields g;
    EXPECT_TRUE(f.IsSharedWith(g));
    f.Add(Field("1", "Grade"));
    EXPECT_EQ(g.GetCount(), 0);
    EXPECT_EQ(CDetailsFields().GetCount(), 0);
    EXPECT_FALSE(CDetailsFields().Contains(K("1")));
    f.RemoveAll();
    EXPECT_EQ(f.GetCount(), 0);
    EXPECT_FALSE(f.Contains(K("1")));
    g.Add(Field("2", "Room"));
    EXPECT_EQ(CDetailsFields().GetCount(), 0);
}

// Records given the same fields in any order share one list of the ids, whatever else they went
// through; a record's values stay its own.
TEST(DetailsValues, RecordsOfTheSameFieldsShareTheirIds)
{
    CDetailsValues a;
    a.SetValue(K("1"), Variant(LONG(1)));
    a.SetValue(K("b"), Variant(QStringLiteral("x")));
    a.SetValue(K("07"), Variant(LONG(7)));
    CDetailsValues b;
    b.SetValue(K("07"), Variant(LONG(70)));
    b.SetValue(K("zz"), Variant(LONG(0)));
    b.SetValue(K("b"), Variant(QStringLiteral("y")));
    b.SetValue(K("1"), Variant(LONG(10)));
    // At this point the second record also has "zz", so the two sets of ids differ; removing it
    // makes them the same set.
    EXPECT_FALSE(a.SharesIdsWith(b));
    b.RemoveValue(K("zz"));
    EXPECT_TRUE(a.SharesIdsWith(b));
    EXPECT_FALSE(a.IsSharedWith(b));
    EXPECT_NE(a, b);
    EXPECT_EQ(a.GetValue(K("07")).lVal, 7);
    EXPECT_EQ(b.GetValue(K("07")).lVal, 70);
    // The same values through another order are equal, and equal to a copy read back.
    CDetailsValues c;
    c.SetValue(K("b"), Variant(QStringLiteral("x")));
    c.SetValue(K("07"), Variant(LONG(7)));
    c.SetValue(K("1"), Variant(LONG(1)));
    EXPECT_EQ(a, c);
    EXPECT_TRUE(a.SharesIdsWith(c));
    // Replacing a value keeps the ids' list.
    c.SetValue(K("1"), Variant(LONG(2)));
    EXPECT_TRUE(a.SharesIdsWith(c));
    EXPECT_EQ(a.GetValue(K("1")).lVal, 1);
}

// Values changed at random through copies, against a map per record: every record's entries are
// the map's, in key order; also past the bound of shared id lists (a field of its own in each of
// thousands of records, and records of hundreds of fields).
TEST(DetailsValues, RandomChangesThroughCopiesKeepEachRecordsEntries)
{
    using Reference = std::map<CObjectID, LONG, ObjectIDOrder>;
    // A fixed seed gives the same changes on every run, so a failing step can be repeated.
    std::mt19937 random(3);
    std::vector<CObjectID> ids;
    for (const char* text : {"1", "07", "7", "10", "a", "A", "b", "field", "zz"})
        ids.emplace_back(text);
    // With the nine ids above this makes 309. Records 0 to 3 draw from all of them, the others
    // only from the first twelve, though a copied or merged record can bring many more ids into
    // those too.
    for (int i = 0; i < 300; ++i)
        ids.emplace_back(QStringLiteral("f%1").arg(i));
    std::vector<CDetailsValues> records(40);
    std::vector<Reference> references(40);
    // A fatal assertion can only stand in a function that returns nothing, and it leaves only this
    // lambda; the loop that calls it goes on with the next record. The count is compared first, so
    // the iterator cannot run past the end of the map during the walk.
    auto check = [&](std::size_t r) {
        ASSERT_EQ(records[r].GetCount(), int(references[r].size()));
        auto it = references[r].begin();
        for (const auto& [id, value] : records[r].Entries()) {
            ASSERT_EQ(id.Text(), it->first.Text());
            ASSERT_EQ(value.lVal, it->second);
            ++it;
        }
        for (const auto& [id, value] : references[r])
            ASSERT_EQ(records[r].GetValue(id).lVal, value);
    };
    for (int step = 0; step < 40000; ++step) {
        const std::size_t r = random() % records.size();
        // Few ids for most records, all of them for a few.
        const std::size_t span = r < 4 ? ids.size() : 12;
        const CObjectID& id = ids[random() % span];
        const unsigned what = random() % 10;
        // Of ten draws six set a value, two remove one, one copies a whole record and one merges.
        // Source and target may be the same record, which also tries assigning and merging a
        // record with itself.
        if (what < 6) {
            const LONG value = LONG(random() % 1000);
            records[r].SetValue(id, Variant(value));
            references[r][id] = value;
        } else if (what < 8) {
            records[r].RemoveValue(id);
            references[r].erase(id);
        } else if (what < 9) {
            const std::size_t from = random() % records.size();
            records[r] = records[from];
            references[r] = references[from];
        } else {
            records[r].Merge(records[random() % records.size()]);
            // After a merge the map is filled again from the record, so the steps that follow are
            // compared from the merged state on.
            references[r].clear();
            for (const auto& [key, value] : records[r].Entries())
                references[r][key] = value.lVal;
        }
    }
    for (std::size_t r = 0; r < records.size(); ++r) {
        SCOPED_TRACE(r);
        check(r);
    }
    // Thousands of records with a field each of their own, then one that every record has.
    std::vector<CDetailsValues> many(6000);
    for (std::size_t i = 0; i < many.size(); ++i) {
        many[i].SetValue(CObjectID(QStringLiteral("own%1").arg(i)), Variant(LONG(i)));
        many[i].SetValue(K("common"), Variant(LONG(-1)));
    }
    for (std::size_t i = 0; i < many.size(); ++i) {
        ASSERT_EQ(many[i].GetCount(), 2);
        ASSERT_EQ(many[i].GetValue(CObjectID(QStringLiteral("own%1").arg(i))).lVal, LONG(i));
        ASSERT_EQ(many[i].GetValue(K("common")).lVal, -1);
        many[i].RemoveValue(K("common"));
        ASSERT_EQ(many[i].GetCount(), 1);
    }
}

// Values of every kind a record holds (texts of Latin-1 and of other letters, empty and null
// texts, a NUL inside, very long texts, numbers) through sets, removals, copies, reserves, merges
// and a record's write and read, against a map of the same entries.
TEST(DetailsValues, ValuesOfEveryKindStayThroughChangesCopiesAndReserves)
{
    // What a record should hold for one id, kept as plain data so that the comparison does not
    // rest on the variant code under test.
    struct Expected {
        VARTYPE vt = VT_EMPTY;
        // A text's bytes as the BSTR holds them (an odd count too).
        QByteArray bytes;
        // Tells a BSTR that is a null pointer from an empty text, both of which have no bytes.
        bool null = false;
        LONG number = 0;
    };
    using Reference = std::map<CObjectID, Expected, ObjectIDOrder>;
    const std::vector<QString> texts = {QStringLiteral("Smith"),
                                        QString::fromUtf8("Zo\xc3\xab"),
                                        QString::fromUtf8("\xce\x95\xce\xbb\xce\xad\xce\xbd\xce\xb7"),
                                        QString::fromUtf8("\xe6\x9d\x8e \xf0\x9f\x98\x80"),
                                        QStringLiteral(""),
                                        QStringLiteral("a") + QChar(0) + QStringLiteral("b") + QChar(0),
                                        QString(100000, QLatin1Char('x')) + QString::fromUtf8("\xc3\xa9"),
                                        QString(40000, QChar(0x263A)),
                                        QString(63, QChar(0x263A)),
                                        QString(64, QLatin1Char('y')),
                                        QString(65, QLatin1Char('z'))};
    // Takes the size from the string and not from a terminator, so letters behind a NUL are kept.
    auto bytesOf = [](const QString& text) {
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    std::mt19937 random(11);
    auto draw = [&]() {
        Expected e;
        // With eleven texts the draw runs from 0 to 13: 0 to 10 pick a text, 11 is the null text,
        // 12 a number and 13 the five-byte text whose last unit is only half there.
        const unsigned kind = random() % (texts.size() + 3);
        if (kind < texts.size()) {
            e.vt = VT_BSTR;
            e.bytes = bytesOf(texts[kind]);
        } else if (kind == texts.size() + 2) {
            e.vt = VT_BSTR;
            e.bytes = QByteArray("abc\0e", 5);
        } else if (kind == texts.size()) {
            e.vt = VT_BSTR;
            e.null = true;
        } else {
            e.vt = VT_I4;
            e.number = LONG(random() % 100000) - 50000;
        }
        return e;
    };
    // The text is allocated by its byte count, which keeps NULs inside it and an odd number of
    // bytes; allocating by characters could not make the five-byte case.
    auto make = [](const Expected& e) {
        Variant v;
        v.vt = e.vt;
        if (e.vt == VT_I4)
            v.lVal = e.number;
        else
            v.bstrVal = e.null ? nullptr : SysAllocStringByteLen(e.bytes.constData(), UINT(e.bytes.size()));
        return v;
    };
    // Besides the counted bytes it looks at the two zero bytes behind them, since code that takes
    // a BSTR as a terminated string reads them. For the five-byte text those are bytes 5 and 6.
    auto same = [](const VARIANT& v, const Expected& e) {
        if (v.vt != e.vt)
            return false;
        if (e.vt == VT_I4)
            return v.lVal == e.number;
        if (e.null)
            return v.bstrVal == nullptr;
        return v.bstrVal && SysStringByteLen(v.bstrVal) == UINT(e.bytes.size())
            && std::memcmp(v.bstrVal, e.bytes.constData(), std::size_t(e.bytes.size())) == 0
            && reinterpret_cast<const char*>(v.bstrVal)[e.bytes.size()] == 0
            && reinterpret_cast<const char*>(v.bstrVal)[e.bytes.size() + 1] == 0;
    };
    std::vector<CObjectID> ids;
    for (int i = 0; i < 24; ++i)
        ids.emplace_back(QStringLiteral("f%1").arg(i));
    std::vector<CDetailsValues> records(12);
    std::vector<Reference> references(12);
    auto check = [&](std::size_t r) {
        ASSERT_EQ(records[r].GetCount(), int(references[r].size()));
        auto it = references[r].begin();
        for (const auto& [id, value] : records[r].Entries()) {
            ASSERT_EQ(id.Text(), it->first.Text());
            ASSERT_TRUE(same(value, it->second)) << id.Text().toStdString();
            ++it;
        }
        for (const CObjectID& id : ids) {
            const auto found = references[r].find(id);
            ASSERT_EQ(records[r].HasValue(id), found != references[r].end());
            if (found != references[r].end()) {
                ASSERT_TRUE(same(records[r].GetValue(id), found->second));
            } else {
                ASSERT_EQ(records[r].GetValue(id).vt, VT_EMPTY);
            }
        }
    };
    for (int step = 0; step < 6000; ++step) {
        const std::size_t r = random() % records.size();
        const CObjectID& id = ids[random() % ids.size()];
        const unsigned what = random() % 20;
        if (what < 10) {
            const Expected e = draw();
            // Even draws hand over a temporary variant and odd ones pass a const reference, so
            // both overloads of SetValue are used, the one that may take the text over and the one
            // that has to copy it.
            if (what % 2 == 0)
                records[r].SetValue(id, make(e));
            else
                records[r].SetValue(id, static_cast<const VARIANT&>(make(e)));
            references[r][id] = e;
        } else if (what < 13) {
            records[r].RemoveValue(id);
            references[r].erase(id);
        } else if (what < 16) {
            const std::size_t from = random() % records.size();
            records[r] = records[from];
            references[r] = references[from];
        } else if (what < 18) {
            // The room asked for is between 0 and 39 and may be less than the record already
            // holds; the maps are not touched, because Reserve must never change an entry.
            records[r].Reserve(int(random() % 40));
        } else if (what < 19) {
            const std::size_t from = random() % records.size();
            records[r].Merge(records[from]);
            // When the source is the record itself, every key is already in the map, so the loop
            // inserts nothing into the map it is walking.
            for (const auto& [key, value] : references[from])
                references[r][key] = value;
        } else {
            // A value of the record set from the record itself, then the record written and read.
            if (!references[r].empty()) {
                const CObjectID first = references[r].begin()->first;
                // GetValue returns a reference into the record that is about to change, so the
                // source may lie in the very block that SetValue replaces or moves.
                records[r].SetValue(id, records[r].GetValue(first));
                references[r][id] = references[r][first];
            }
            // The size given to the archive is no limit: a record with the text of 100001 letters
            // needs more than these 65536 bytes.
            ArchiveMemory out(1 << 16);
            WriteArchiveDetailsValues(out, records[r]);
            out.Seek(0, 0);
            CDetailsValues back;
            ReadArchiveDetailsValues(out, back);
            ArchiveMemory again(1 << 16);
            WriteArchiveDetailsValues(again, back);
            // The record read back is compared by writing it once more, which covers all its ids
            // and values in one comparison of bytes.
            ASSERT_EQ(Contents(again), Contents(out));
            ASSERT_EQ(back.GetCount(), records[r].GetCount());
        }
        // Only the record just changed is checked, and only at every 97th step, to keep the test
        // quick with its very long texts; the loop at the end checks all twelve.
        if (step % 97 == 0) {
            SCOPED_TRACE(step);
            check(r);
        }
    }
    for (std::size_t r = 0; r < records.size(); ++r) {
        SCOPED_TRACE(r);
        check(r);
    }
}

// A record given its values at once holds what the same values set one by one give: on an empty
// record, on one with values, on a copy (the original unchanged), with empty values, an id twice,
// short, long and non-Latin-1 texts; both write the same bytes.
TEST(DetailsValues, ValuesGivenAtOnceAreThoseSetOneByOne)
{
    const QString nul = QStringLiteral("x") + QChar(0) + QStringLiteral("y");
    // The entries come out of id order and hold each special case: "f1" twice, where the later
    // text must win, "f6" empty from the start, and "f0" set and then emptied, which must leave no
    // entry. The seed only changes some values.
    auto entriesOf = [&](int seed) {
        std::vector<std::pair<CObjectID, Variant>> entries;
        entries.emplace_back(K("f3"), Variant(QString::fromUtf8("\xce\x95\xce\xbb\xce\xad\xce\xbd\xce\xb7")));
        entries.emplace_back(K("f1"), Variant(QStringLiteral("First%1").arg(seed)));
        entries.emplace_back(K("f2"), Variant(LONG(seed)));
        entries.emplace_back(K("f4"), Variant(QString(300, QLatin1Char('L'))));
        entries.emplace_back(K("f5"), Variant(QString()));
        entries.emplace_back(K("f6"), Variant());
        entries.emplace_back(K("f1"), Variant(QStringLiteral("Again%1").arg(seed)));
        entries.emplace_back(K("f7"), Variant(nul));
        entries.emplace_back(K("f0"), Variant(QStringLiteral("gone")));
        entries.emplace_back(K("f0"), Variant());
        return entries;
    };
    auto bytesOf = [](const CDetailsValues& values) {
        ArchiveMemory out(1 << 12);
        WriteArchiveDetailsValues(out, values);
        return Contents(out);
    };
    CDetailsValues start;
    start.SetValue(K("f2"), Variant(QStringLiteral("was")));
    start.SetValue(K("f9"), Variant(QStringLiteral("kept")));
    for (const bool fromStart : {false, true}) {
        SCOPED_TRACE(fromStart);
        CDetailsValues atOnce = fromStart ? start : CDetailsValues();
        CDetailsValues oneByOne = fromStart ? start : CDetailsValues();
        atOnce.SetValues(entriesOf(4));
        // The list is built anew for each record, because the loop moves the variants out of it.
        for (auto& [id, value] : entriesOf(4))
            oneByOne.SetValue(id, std::move(value));
        EXPECT_TRUE(atOnce == oneByOne);
        EXPECT_EQ(atOnce.GetCount(), oneByOne.GetCount());
        EXPECT_EQ(bytesOf(atOnce).toHex(), bytesOf(oneByOne).toHex());
        EXPECT_EQ(BstrToQString(atOnce.GetValue(K("f1")).bstrVal), QStringLiteral("Again4"));
        EXPECT_EQ(BstrToQString(atOnce.GetValue(K("f7")).bstrVal), nul);
        EXPECT_FALSE(atOnce.HasValue(K("f0")));
        EXPECT_FALSE(atOnce.HasValue(K("f6")));
        // Changes after it find their room as in any other record.
        atOnce.SetValue(K("f8"), Variant(QStringLiteral("later")));
        atOnce.RemoveValue(K("f3"));
        // One id was added and one removed, so the count is again that of the record set one by
        // one.
        EXPECT_EQ(atOnce.GetCount(), oneByOne.GetCount());
        EXPECT_EQ(BstrToQString(atOnce.GetValue(K("f8")).bstrVal), QStringLiteral("later"));
    }
    // Both rounds worked on copies or on new records, so the starting record still has its two
    // values and the old text for "f2".
    EXPECT_EQ(start.GetCount(), 2);
    EXPECT_EQ(BstrToQString(start.GetValue(K("f2")).bstrVal), QStringLiteral("was"));
    CDetailsValues none;
    // An empty list of entries must not give the record a block of its own.
    none.SetValues({});
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(none.IsSharedWith(CDetailsValues()));
}

// A record given its values at once keeps them packed (Latin-1 texts a byte a letter); each value
// answers as the variant it was given, whatever its letters, its length about the packing's
// limits, NULs, surrogate pairs, an empty text beside a null one and an odd byte count; such a
// record compares, writes and reads back as the same record set value by value, which is not packed.
TEST(DetailsValues, PackedValuesAnswerAsTheVariantsTheyWereGiven)
{
    auto text = [](const QString& t) { return Variant(t); };
    auto bytesText = [](const QByteArray& bytes) {
        Variant v;
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocStringByteLen(bytes.constData(), UINT(bytes.size()));
        return v;
    };
    // Fills all eight bytes of the value, also for a type that uses fewer, so that comparing llVal
    // later reads no leftover bits.
    auto scalar = [](VARTYPE vt, LONGLONG bits) {
        Variant v;
        v.vt = vt;
        v.llVal = bits;
        return v;
    };
    Variant nullText;
    nullText.vt = VT_BSTR;
    nullText.bstrVal = nullptr;
    // A text longer than a block's own keeps its variant's reserved words (kept apart, unpacked).
    Variant reserved = text(QString(100, QLatin1Char('r')));
    // Packed texts have no place for the reserved words, so a variant that uses them has to be
    // kept as it is.
    reserved.wReserved2 = 7;
    Variant reservedNumber = scalar(VT_I4, 5);
    reservedNumber.wReserved1 = 3;
    double nan = std::numeric_limits<double>::quiet_NaN();
    LONGLONG nanBits = 0;
    // The bits of the NaN are carried as an integer because a NaN never equals itself as a double;
    // only its bits can show that it came back unchanged.
    std::memcpy(&nanBits, &nan, sizeof nanBits);
    Variant array;
    array.vt = VT_ARRAY | VT_I4;
    array.parray = SafeArrayCreateVector(VT_I4, 0, 3);
    struct Case {
        const char* name;
        Variant value;
        // Whether a record of this value alone stays packed.
        bool packs;
    };
    const QString latin1Edge = QStringLiteral("a") + QChar(0xFF) + QChar(0xE9) + QChar(0x80) + QChar(1);
    std::vector<Case> cases;
    cases.push_back({"empty text", text(QStringLiteral("")), true});
    cases.push_back({"null text", Variant(nullText), true});
    cases.push_back({"one letter", text(QStringLiteral("x")), true});
    // A packed Latin-1 text shorter than 240 letters takes one byte ahead of its letters and a
    // longer one takes five, so 239 letters make 240 bytes and 240 letters make 245. Both sides of
    // that step are tried, then those of 256 and 65536.
    for (int length : {239, 240, 255, 256, 65536})
        cases.push_back({"Latin-1 of 239/240/255/256/65536", text(QString(length, QChar(0xFF))), true});
    cases.push_back({"Latin-1 edge letters", text(latin1Edge), true});
    cases.push_back({"U+0100", text(QStringLiteral("ab") + QChar(0x100)), true});
    // The only letter past Latin-1 stands at the very end, so a look through the text that stopped
    // early would pack it as single bytes and lose the letter's high byte.
    cases.push_back({"U+0100 at 255", text(QString(254, QLatin1Char('a')) + QChar(0x100)), true});
    cases.push_back({"U+0100 at 256", text(QString(255, QLatin1Char('a')) + QChar(0x100)), true});
    cases.push_back({"NULs", text(QStringLiteral("a") + QChar(0) + QStringLiteral("b") + QChar(0)), true});
    cases.push_back({"NUL alone", text(QString(1, QChar(0))), true});
    cases.push_back({"Greek", text(QString::fromUtf8("\xce\x95\xce\xbb\xce\xad\xce\xbd\xce\xb7")), true});
    cases.push_back({"CJK", text(QString::fromUtf8("\xe6\x9d\x8e\xe5\xb0\x8f\xe9\xbe\x99")), true});
    cases.push_back({"past the first plane", text(QString::fromUtf8("\xf0\x9f\x98\x80 \xf0\xa0\x80\x80")), true});
    cases.push_back({"a lone surrogate", text(QString(1, QChar(0xD83D))), true});
    // Five bytes are two whole units and a half, so this text cannot be packed as units alone
    // without losing its last byte.
    cases.push_back({"an odd byte count", bytesText(QByteArray("abc\0e", 5)), true});
    cases.push_back({"one byte", bytesText(QByteArray("a", 1)), true});
    cases.push_back({"64 units of U+263A", text(QString(64, QChar(0x263A))), true});
    cases.push_back({"65 units of U+263A", text(QString(65, QChar(0x263A))), true});
    cases.push_back({"number", scalar(VT_I4, -123456), true});
    cases.push_back({"NaN", scalar(VT_R8, nanBits), true});
    // As doubles minus zero and zero are equal, so only the comparison of bits in sameVariant can
    // tell whether the sign was lost.
    cases.push_back({"minus zero", scalar(VT_R8, LONGLONG(0x8000000000000000ull)), true});
    cases.push_back({"date", scalar(VT_DATE, 0x40E5F2C000000000ll), true});
    cases.push_back({"yes", Variant(true), true});
    cases.push_back({"currency", Currency(123400), true});
    cases.push_back({"null", scalar(VT_NULL, 0), true});
    cases.push_back({"a byte", scalar(VT_UI1, 0xAB), true});
    cases.push_back({"an error", scalar(VT_ERROR, LONG(0x80020004)), true});
    cases.push_back({"a number's reserved words", Variant(reservedNumber), true});
    cases.push_back({"a text's reserved words", Variant(reserved), false});
    cases.push_back({"an array", Variant(array), false});
    // The local variant's array is destroyed here, and its type is then set to VT_EMPTY so that
    // nothing later takes the dead pointer for an array. This has to come after the case was
    // added, since the case is made from that variant.
    SafeArrayDestroy(array.parray);
    array.vt = VT_EMPTY;

    // Stricter than VariantEqual: the reserved words must match, a null text is not an empty one,
    // and numbers are compared by their bits, so a NaN equals itself. Arrays are compared only by
    // their number of elements, because a copy has its array at another address.
    auto sameVariant = [](const VARIANT& a, const VARIANT& b) {
        if (a.vt != b.vt || a.wReserved1 != b.wReserved1 || a.wReserved2 != b.wReserved2 || a.wReserved3 != b.wReserved3)
            return false;
        if (a.vt & VT_ARRAY)
            return a.parray && b.parray && a.parray->rgsabound[0].cElements == b.parray->rgsabound[0].cElements;
        if (a.vt != VT_BSTR)
            return a.llVal == b.llVal;
        if (!a.bstrVal || !b.bstrVal)
            return !a.bstrVal && !b.bstrVal;
        const UINT bytes = SysStringByteLen(a.bstrVal);
        // The units and both terminator bytes.
        return bytes == SysStringByteLen(b.bstrVal) && std::memcmp(a.bstrVal, b.bstrVal, bytes + 2) == 0;
    };
    auto written = [](const CDetailsValues& values) {
        ArchiveMemory out(1 << 12);
        WriteArchiveDetailsValues(out, values);
        return Contents(out);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.value.vt == VT_BSTR ? int(SysStringByteLen(c.value.bstrVal)) : -1);
        // The value between two others, as a subject's row gives them.
        auto entries = [&] {
            std::vector<std::pair<CObjectID, Variant>> e;
            e.emplace_back(K("f2"), Variant(c.value));
            e.emplace_back(K("f1"), Variant(QStringLiteral("First")));
            e.emplace_back(K("f3"), Variant(LONG(3)));
            return e;
        };
        // Arrays compare by their place and NaN unequal to itself, packed or not.
        const bool selfEqual = VariantEqual(c.value, Variant(c.value));
        CDetailsValues packed;
        // The ids come as f2, f1, f3, so this record has to be sorted before it is packed, unlike
        // the one given in order below.
        packed.SetValues(entries());
        CDetailsValues alone;
        // One value alone shows whether that value keeps the record from packing, with no
        // neighbours to blame.
        alone.SetValues({{K("f2"), Variant(c.value)}});
        CDetailsValues oneByOne;
        for (auto& [id, value] : entries())
            oneByOne.SetValue(id, std::move(value));
        ASSERT_FALSE(oneByOne.IsPacked());
        // Given in id order to an empty record (packed at once, the variants never made): the
        // same record.
        std::vector<std::pair<CObjectID, Variant>> inOrder;
        inOrder.emplace_back(K("f1"), Variant(QStringLiteral("First")));
        inOrder.emplace_back(K("f2"), Variant(c.value));
        inOrder.emplace_back(K("f3"), Variant(LONG(3)));
        CDetailsValues sorted;
        sorted.SetValues(std::move(inOrder));
        EXPECT_EQ(sorted.IsPacked(), c.packs);
        EXPECT_EQ(sorted == oneByOne, selfEqual);
        EXPECT_EQ(written(sorted).toHex().toStdString(), written(oneByOne).toHex().toStdString());
        EXPECT_TRUE(sameVariant(sorted.GetValue(K("f2")), c.value));
        EXPECT_EQ(BstrToQString(sorted.GetValue(K("f1")).bstrVal), QStringLiteral("First"));
        // Given at once without packing: the same values, as variants.
        CDetailsValues notPacked;
        notPacked.SetValues(entries(), false);
        EXPECT_FALSE(notPacked.IsPacked());
        EXPECT_EQ(notPacked == oneByOne, selfEqual);
        EXPECT_TRUE(sameVariant(notPacked.GetValue(K("f2")), c.value));
        EXPECT_EQ(alone.IsPacked(), c.packs);
        EXPECT_EQ(packed.IsPacked(), c.packs);
        EXPECT_EQ(packed.GetCount(), 3);
        // Compared as they lie, both ways round and against the variants.
        EXPECT_EQ(packed == oneByOne, selfEqual);
        EXPECT_EQ(oneByOne == packed, selfEqual);
        CDetailsValues packedAgain;
        packedAgain.SetValues(entries());
        EXPECT_EQ(packedAgain == packed, selfEqual);
        // True even for the NaN and the array, whose values are not equal to themselves: a copy
        // shares the block, and records on one block are equal.
        EXPECT_TRUE(packed == CDetailsValues(packed));
        const std::string recordBytes = written(oneByOne).toHex().toStdString();
        EXPECT_EQ(written(packed).toHex().toStdString(), recordBytes);
        // Read back: packed again, equal, written the same.
        const QByteArray bytes = written(packed);
        ArchiveMemory in(const_cast<char*>(bytes.constData()), std::uint32_t(bytes.size()));
        CDetailsValues back;
        ReadArchiveDetailsValues(in, back);
        // The stored form of a value is its type and its data, without reserved words. The text
        // with such a word comes back without it and may then pack, so only the bytes written
        // again are compared for that case.
        if (c.value.vt != VT_BSTR || !c.value.wReserved2) {
            EXPECT_EQ(back.IsPacked(), c.packs);
            EXPECT_EQ(back == oneByOne, selfEqual);
        }
        EXPECT_EQ(written(back).toHex().toStdString(), recordBytes);
        // Each value as given, through the getter and the walk, the same place asked twice.
        ASSERT_TRUE(sameVariant(packed.GetValue(K("f2")), c.value));
        // A packed record has no variants until one is asked for. Once made they stay, so a
        // reference from an earlier call is still good after a later one.
        EXPECT_EQ(&packed.GetValue(K("f2")), &packed.GetValue(K("f2")));
        EXPECT_EQ(BstrToQString(packed.GetValue(K("f1")).bstrVal), QStringLiteral("First"));
        EXPECT_EQ(packed.GetValue(K("f3")).lVal, 3);
        EXPECT_EQ(packed.GetValue(K("f4")).vt, VT_EMPTY);
        std::vector<QString> ids;
        for (const auto& entry : packed.Entries()) {
            ids.push_back(entry.first.Text());
            if (entry.first == K("f2")) {
                EXPECT_TRUE(sameVariant(entry.second, c.value));
            }
        }
        EXPECT_EQ(ids, (std::vector<QString>{QStringLiteral("f1"), QStringLiteral("f2"), QStringLiteral("f3")}));
        EXPECT_TRUE(sameVariant(alone.GetValue(K("f2")), c.value));
        // A change to a copy leaves the packed record as it was.
        CDetailsValues changed = packed;
        changed.SetValue(K("f2"), Variant(QStringLiteral("other")));
        changed.SetValue(K("f0"), Variant(LONG(0)));
        // A changed record goes back to keeping plain variants; packing happens only where the
        // values are given at once or read from a record.
        EXPECT_FALSE(changed.IsPacked());
        EXPECT_EQ(BstrToQString(changed.GetValue(K("f2")).bstrVal), QStringLiteral("other"));
        EXPECT_EQ(changed.GetCount(), 4);
        EXPECT_TRUE(sameVariant(packed.GetValue(K("f2")), c.value));
        EXPECT_FALSE(changed == packed);
        CDetailsValues removed = packed;
        removed.RemoveValue(K("f1"));
        EXPECT_EQ(removed.GetCount(), 2);
        EXPECT_TRUE(sameVariant(removed.GetValue(K("f2")), c.value));
        EXPECT_EQ(packed.GetCount(), 3);
        CDetailsValues roomy = packed;
        roomy.Reserve(8);
        EXPECT_EQ(roomy == oneByOne, selfEqual);
        EXPECT_TRUE(sameVariant(roomy.GetValue(K("f2")), c.value));
        CDetailsValues merged;
        merged.Merge(packed);
        EXPECT_EQ(merged == oneByOne, selfEqual);
        // Differing in the one value: unequal, both ways round.
        CDetailsValues other;
        other.SetValues({{K("f1"), Variant(QStringLiteral("First"))}, {K("f2"), text(QString(1, QChar(0xFF)))}, {K("f3"), Variant(LONG(3))}});
        // The expected answer comes from comparing the single values, so the records have to agree
        // with VariantEqual whatever the case holds.
        const bool sameAsOther = VariantEqual(c.value, other.GetValue(K("f2")));
        EXPECT_EQ(other == packed, sameAsOther);
        EXPECT_EQ(packed == other, sameAsOther);
        EXPECT_EQ(oneByOne == other, sameAsOther);
    }
    // Texts differing in one letter past the short ones' length, and an empty text beside a null one.
    CDetailsValues a, b;
    a.SetValues({{K("f"), Variant(QString(300, QLatin1Char('a')))}});
    // Both texts have 300 letters and differ only in the last, so a comparison by length or by the
    // first letters would call them equal.
    b.SetValues({{K("f"), Variant(QString(299, QLatin1Char('a')) + QChar(0xE1))}});
    EXPECT_FALSE(a == b);
    CDetailsValues empty, null;
    empty.SetValues({{K("f"), Variant(QStringLiteral(""))}});
    null.SetValues({{K("f"), Variant(nullText)}});
    EXPECT_TRUE(empty.GetValue(K("f")).bstrVal != nullptr);
    EXPECT_TRUE(null.GetValue(K("f")).bstrVal == nullptr);
    // Whether an empty and a null text count as equal is decided by VariantEqual, and the records
    // follow it; the pointers checked above must stay different either way.
    EXPECT_EQ(empty == null, VariantEqual(Variant(QStringLiteral("")), nullText));
}

// Readers on many threads asking a shared packed record at once all get its one set of variants.
// Two packed records whose texts have as many letters but other ones (Latin-1 beside UTF-16 units
// whose low bytes are the same letters, two of either kind) are unequal, packed or not, both ways
// round; texts and values that are equal stay equal.
// A record given its values at once takes a head of 24 bytes beside its packed bytes (a tag and
// the letters of a Latin-1 text, a tag, a length and the units of any other, a tag alone for a
// null text, a tag and 16 bytes for a number), and keeps every value as given once its variants
// are made, which lie in the head's place of the room fields a block of variants has.
TEST(DetailsValues, APackedRecordTakesAHeadOfTwentyFourBytesBesideItsBytes)
{
    Variant nullText;
    nullText.vt = VT_BSTR;
    nullText.bstrVal = nullptr;
    const QString longLatin1 = QString(5000, QChar(0xE9)) + QStringLiteral("\t\"end\"");
    const QString longWide = QString(3000, QChar(0x263A));
    struct Case {
        const char* name;
        Variant value;
        // The bytes the case's value takes in the packed block, its tag and any length included,
        // but without its two neighbours.
        std::size_t packedBytes;
    };
    std::vector<Case> cases;
    // The count depends on the length: "line ends" and the other short texts take one byte more
    // than their letters, while the very long one, 5006 letters, takes 5011 bytes.
    auto latin1 = [&](const char* name, const QString& text) {
        cases.push_back({name, Variant(text), std::size_t(text.size() < 0xF0 ? 1 : 5) + std::size_t(text.size())});
    };
    // Counts UTF-16 units and not letters. The emoji text has 13 units, because the emoji is a
    // surrogate pair, and so takes 5 + 26 = 31 bytes.
    auto wide = [&](const char* name, const QString& text) {
        cases.push_back({name, Variant(text), 5 + 2 * std::size_t(text.size())});
    };
    latin1("empty", QString());
    latin1("tab and quotes", QStringLiteral("O'Brien\t\"Junior\""));
    latin1("line ends", QStringLiteral("line\r\nend\nand\rmore"));
    latin1("Latin-1 letters", QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e \xc3\xa9\xc3\xbf"));
    latin1("very long Latin-1", longLatin1);
    wide("past Latin-1", QString::fromUtf8("\xe5\xb1\xb1\xe7\x94\xb0 \xea\xb9\x80"));
    wide("emoji", QString::fromUtf8("emoji \xf0\x9f\x98\x80 done"));
    wide("very long past Latin-1", longWide);
    cases.push_back({"null text", Variant(nullText), 1});
    cases.push_back({"number", Variant(LONG(-42)), 1 + sizeof(VARIANT)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<CObjectID, Variant>> entries;
        entries.emplace_back(K("a"), Variant(QStringLiteral("First")));
        entries.emplace_back(K("b"), Variant(c.value));
        entries.emplace_back(K("c"), Variant(LONG(7)));
        CDetailsValues oneByOne;
        // The variants are copied here because the list itself is moved into the packed record
        // just below.
        for (const auto& [id, value] : entries)
            oneByOne.SetValue(id, Variant(value));
        CDetailsValues packed;
        packed.SetValues(std::move(entries));
        ASSERT_TRUE(packed.IsPacked());
        // "First" takes 6 bytes, a tag and five letters, and the number 7 takes a tag and a whole
        // VARIANT. With the null text between them the sum is 6 + 1 + 1 + sizeof(VARIANT), and the
        // head of 24 comes on top.
        const std::size_t bytes = 6 + c.packedBytes + 1 + sizeof(VARIANT);
        EXPECT_EQ(packed.BlockBytes(), 24 + bytes);
        ArchiveMemory before(1 << 12);
        // Written before any value is asked for; the archive filled below, once the variants
        // exist, must hold the same bytes.
        WriteArchiveDetailsValues(before, packed);
        // The variants made (their pointer into the head), then every value and byte as before.
        const VARIANT& made = packed.GetValue(K("b"));
        EXPECT_TRUE(VariantEqual(made, c.value));
        EXPECT_EQ(&made, &packed.GetValue(K("b")));
        EXPECT_EQ(BstrToQString(packed.GetValue(K("a")).bstrVal), QStringLiteral("First"));
        EXPECT_EQ(packed.GetValue(K("c")).lVal, 7);
        EXPECT_TRUE(packed.IsPacked());
        // The variants made on demand are not counted in the block, so its size is the same before
        // and after the first question.
        EXPECT_EQ(packed.BlockBytes(), 24 + bytes);
        EXPECT_TRUE(packed == oneByOne);
        ArchiveMemory after(1 << 12);
        WriteArchiveDetailsValues(after, packed);
        ArchiveMemory plain(1 << 12);
        WriteArchiveDetailsValues(plain, oneByOne);
        EXPECT_EQ(Contents(after).toHex().toStdString(), Contents(before).toHex().toStdString());
        EXPECT_EQ(Contents(after).toHex().toStdString(), Contents(plain).toHex().toStdString());
        // A change makes a block of variants again, with its room fields.
        CDetailsValues changed = packed;
        changed.SetValue(K("d"), Variant(QStringLiteral("more")));
        EXPECT_FALSE(changed.IsPacked());
        EXPECT_EQ(changed.GetCount(), 4);
        EXPECT_TRUE(VariantEqual(changed.GetValue(K("b")), c.value));
        EXPECT_TRUE(VariantEqual(packed.GetValue(K("b")), c.value));
        EXPECT_EQ(packed.GetCount(), 3);
    }
}

TEST(DetailsValues, PackedTextsOfAsManyLettersCompareByTheirLetters)
{
    Variant nullText;
    nullText.vt = VT_BSTR;
    nullText.bstrVal = nullptr;
    const QString latin1 = QStringLiteral("A") + QChar(0xE9);
    struct Pair {
        const char* name;
        Variant a, b;
    };
    // The first pair has the bytes 41 E9 on one side and the units 0141 01E9 on the other: as many
    // letters with the same low bytes. A comparison that looked at the counts and the low bytes,
    // but not at how each text is packed, would call them equal.
    const Pair pairs[] = {
        {"Latin-1 beside the units of its bytes and one", Variant(latin1), Variant(QString(QChar(0x141)) + QChar(0x1E9))},
        {"a letter beside U+0141", Variant(QStringLiteral("A")), Variant(QString(1, QChar(0x141)))},
        {"Latin-1 texts", Variant(QStringLiteral("abc")), Variant(QStringLiteral("abd"))},
        {"UTF-16 texts", Variant(QString::fromUtf8("\xce\x95\xce\xbb")), Variant(QString::fromUtf8("\xce\x95\xce\xbc"))},
        {"long Latin-1 texts", Variant(QString(300, QLatin1Char('x'))), Variant(QString(299, QLatin1Char('x')) + QLatin1Char('y'))},
        {"an empty text beside a null one", Variant(QStringLiteral("")), Variant(nullText)},
        {"a text beside a number", Variant(QStringLiteral("5")), Variant(LONG(5))},
        {"equal Latin-1 texts", Variant(latin1), Variant(latin1)},
        {"equal UTF-16 texts", Variant(QString(3, QChar(0x263A))), Variant(QString(3, QChar(0x263A)))},
        {"equal numbers", Variant(LONG(7)), Variant(LONG(7))},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        const bool equal = VariantEqual(p.a, p.b);
        CDetailsValues a, b, aByOne, bByOne;
        a.SetValues({{K("f1"), Variant(p.a)}});
        b.SetValues({{K("f1"), Variant(p.b)}});
        // Set one by one the same values stay unpacked, so each pair is compared packed with
        // packed, packed with plain and plain with plain.
        aByOne.SetValue(K("f1"), p.a);
        bByOne.SetValue(K("f1"), p.b);
        ASSERT_TRUE(a.IsPacked());
        ASSERT_TRUE(b.IsPacked());
        EXPECT_EQ(a == b, equal);
        EXPECT_EQ(b == a, equal);
        EXPECT_EQ(a == bByOne, equal);
        EXPECT_EQ(bByOne == a, equal);
        EXPECT_EQ(aByOne == b, equal);
        EXPECT_EQ(aByOne == bByOne, equal);
    }
}

// Each thread makes its own copy, but the copies share the block, so the address of "f1" must be
// the same for all eight. A new record in each round means that its first variants are again asked
// for by several threads.
TEST(DetailsValues, APackedRecordReadOnManyThreadsAnswersTheSameValues)
{
    for (int round = 0; round < 50; ++round) {
        CDetailsValues record;
        record.SetValues({{K("f1"), Variant(QStringLiteral("Zo\u00eb %1").arg(round))},
                          {K("f2"), Variant(QString::fromUtf8("\xce\x95\xce\xbb"))},
                          {K("f3"), Variant(LONG(round))}});
        ASSERT_TRUE(record.IsPacked());
        // Each thread writes only its own slot, and the slots are read after all threads have been
        // joined, so they need no lock. The main record keeps the block alive when the threads'
        // copies are gone.
        std::vector<const VARIANT*> seen(8);
        std::vector<std::thread> threads;
        std::atomic<int> wrong{0};
        for (std::size_t t = 0; t < seen.size(); ++t)
            threads.emplace_back([&, t] {
                const CDetailsValues copy = record;
                seen[t] = &copy.GetValue(K("f1"));
                if (BstrToQString(seen[t]->bstrVal) != QStringLiteral("Zo\u00eb %1").arg(round)
                    || copy.GetValue(K("f3")).lVal != round)
                    ++wrong;
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(wrong.load(), 0);
        for (const VARIANT* v : seen)
            EXPECT_EQ(v, seen[0]);
    }
}

// Eight threads asking one packed record (not copies of it) for its values at the same moment:
// its variants are made once however many threads find none yet, every thread answers from that
// one set, and the record's bytes stay as they were.
TEST(DetailsValues, EightThreadsUnpackingOnePackedRecordAtOnceShareOneSetOfVariants)
{
    const QString wide = QString::fromUtf8("\xe5\xb1\xb1\xe7\x94\xb0 \"\t\" \xf0\x9f\x98\x80");
    for (int round = 0; round < 200; ++round) {
        const QString first = QStringLiteral("Zo\u00eb \"%1\"\t;\r\n").arg(round);
        const QString long1 = QString(300 + round, QChar(0xE9));
        CDetailsValues record;
        record.SetValues({{K("f1"), Variant(first)},
                          {K("f2"), Variant(wide)},
                          {K("f3"), Variant(LONG(round))},
                          {K("f4"), Variant(long1)}});
        ASSERT_TRUE(record.IsPacked());
        ArchiveMemory before(1 << 12);
        WriteArchiveDetailsValues(before, record);
        constexpr int kThreads = 8;
        std::vector<const VARIANT*> seen(kThreads);
        std::atomic<int> waiting{kThreads};
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                // All start together: the first unpacking is raced, not taken in turn.
                waiting.fetch_sub(1);
                while (waiting.load() != 0) {
                }
                const CDetailsValues& shared = record;
                // Half of the threads come in through the getter and half through the walk over
                // the entries, so both ways to the first unpacking meet. The entry that comes
                // first in the walk is "f1", so either way the address noted is that of "f1".
                const VARIANT& v = t % 2 ? shared.GetValue(K("f2")) : (*shared.Entries().begin()).second;
                seen[std::size_t(t)] = t % 2 ? &shared.GetValue(K("f1")) : &v;
                if (BstrToQString(shared.GetValue(K("f1")).bstrVal) != first
                    || BstrToQString(shared.GetValue(K("f2")).bstrVal) != wide
                    || shared.GetValue(K("f3")).lVal != round
                    || BstrToQString(shared.GetValue(K("f4")).bstrVal) != long1 || shared.GetCount() != 4)
                    ++wrong;
            });
        for (std::thread& thread : threads)
            thread.join();
        ASSERT_EQ(wrong.load(), 0) << round;
        for (const VARIANT* v : seen)
            ASSERT_EQ(v, seen[0]) << round;
        EXPECT_TRUE(record.IsPacked());
        ArchiveMemory after(1 << 12);
        WriteArchiveDetailsValues(after, record);
        ASSERT_EQ(Contents(after).toHex().toStdString(), Contents(before).toHex().toStdString());
    }
}

// Copies of one packed record, each changed on its own thread (a value replaced, one added, one
// removed, another record merged in) while other threads read the record itself: every change
// detaches its copy (the packed block, read by the others, is never changed), and each copy
// ends with its own values.
TEST(DetailsValues, CopiesOfAPackedRecordChangedWhileOthersReadItLeaveItAsItWas)
{
    for (int round = 0; round < 100; ++round) {
        CDetailsValues record;
        record.SetValues({{K("a"), Variant(QStringLiteral("O'Brien \"Jr\""))},
                          {K("b"), Variant(QString::fromUtf8("\xce\x95\xce\xbb\t"))},
                          {K("c"), Variant(LONG(round))}});
        ASSERT_TRUE(record.IsPacked());
        CDetailsValues other;
        other.SetValues({{K("c"), Variant(LONG(-1))}, {K("z"), Variant(QStringLiteral("zz"))}});
        constexpr int kThreads = 8;
        std::atomic<int> waiting{kThreads};
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                // Copied before the threads wait for each other, so each changing thread still
                // shares the packed block when the readers begin.
                CDetailsValues copy = record;
                waiting.fetch_sub(1);
                while (waiting.load() != 0) {
                }
                if (t % 2 == 0) {
                    for (int i = 0; i < 20; ++i)
                        if (BstrToQString(record.GetValue(K("a")).bstrVal) != QStringLiteral("O'Brien \"Jr\"")
                            || record.GetValue(K("c")).lVal != round || record.GetCount() != 3
                            || !record.HasValue(K("b")) || record.HasValue(K("z")))
                            ++wrong;
                    return;
                }
                const QString mine = QStringLiteral("thread %1 \u00e9").arg(t);
                switch (t) {
                case 1:
                    copy.SetValue(K("a"), Variant(mine));
                    break;
                case 3:
                    copy.SetValue(K("d"), Variant(mine));
                    break;
                case 5:
                    copy.RemoveValue(K("b"));
                    break;
                default:
                    copy.Merge(other);
                    break;
                }
                // The expected counts start from three values: adding "d" gives 4 and removing "b"
                // gives 2. Merging {c, z} replaces "c" with -1 and adds only "z", so it also gives
                // 4.
                const bool ok = t == 1 ? BstrToQString(copy.GetValue(K("a")).bstrVal) == mine
                    : t == 3           ? BstrToQString(copy.GetValue(K("d")).bstrVal) == mine && copy.GetCount() == 4
                    : t == 5           ? !copy.HasValue(K("b")) && copy.GetCount() == 2
                                       : copy.GetValue(K("c")).lVal == -1 && copy.GetCount() == 4;
                if (!ok || copy.IsSharedWith(record) || copy.IsPacked())
                    ++wrong;
            });
        for (std::thread& thread : threads)
            thread.join();
        ASSERT_EQ(wrong.load(), 0) << round;
        EXPECT_TRUE(record.IsPacked());
        EXPECT_EQ(BstrToQString(record.GetValue(K("a")).bstrVal), QStringLiteral("O'Brien \"Jr\""));
        EXPECT_EQ(BstrToQString(record.GetValue(K("b")).bstrVal), QString::fromUtf8("\xce\x95\xce\xbb\t"));
        EXPECT_EQ(record.GetCount(), 3);
    }
}

// Fixes the bytes of a record of values. They are set as 10, 2, A and stored as 2, 10, A, since
// the record follows the key order, in which numbers go by value.
TEST(DetailsValues, RecordGolden)
{
    CDetailsValues v;
    v.SetValue(K("10"), Variant(LONG(7)));
    v.SetValue(K("2"), Variant(true));
    v.SetValue(K("A"), Currency(123400));
    ArchiveMemory out(4000);
    WriteArchiveDetailsValues(out, v);
    // Each entry is the id, a type of two bytes with the low byte first, and as many bytes as the
    // type needs: two for a boolean, four for a LONG, eight for a currency. 123400 is 0x1E208 and
    // so is stored as 08 E2 01 and five zero bytes.
    const QByteArray expected = Bytes({0x00, 0x01}) + Int32(3) +                               //
                                Key("2") + Bytes({VT_BOOL, 0, 0xFF, 0xFF}) +                  //
                                Key("10") + Bytes({VT_I4, 0}) + Int32(7) +                     //
                                Key("A") + Bytes({VT_CY, 0, 0x08, 0xE2, 0x01, 0, 0, 0, 0, 0});
    EXPECT_EQ(Contents(out).toHex(), expected.toHex());

    // A record may list an id with an empty value. Reading drops it, so two stored entries give
    // one held, just as setting an empty variant holds nothing.
    QByteArray withEmpty = Bytes({0x00, 0x01}) + Int32(2) + Key("1") + Bytes({VT_EMPTY, 0}) + Key("2") + Bytes({VT_I4, 0}) + Int32(1);
    ArchiveMemory in(withEmpty.data(), std::uint32_t(withEmpty.size()));
    CDetailsValues back;
    ReadArchiveDetailsValues(in, back);
    EXPECT_EQ(back.GetCount(), 1);
    EXPECT_FALSE(back.HasValue(K("1")));

    QByteArray bad = expected;
    bad[1] = 0x02;
    ArchiveMemory b(bad.data(), std::uint32_t(bad.size()));
    // The schema is refused before the target is changed, so the one value from the read above is
    // still there.
    EXPECT_THROW(ReadArchiveDetailsValues(b, back), Archive::BadSchema);
    EXPECT_EQ(back.GetCount(), 1);
}

// Reads a record, changes one value, writes it and reads it again. Booleans and currencies must
// keep their own types on the way, since turning them into plain numbers would change how they are
// shown and compared.
TEST(DetailsValues, YesNoAndCurrencySurviveReadModifyWrite)
{
    CDetailsValues v;
    v.SetValue(K("paid"), Variant(true));
    v.SetValue(K("unpaid"), Variant(false));
    v.SetValue(K("price"), Currency(-987654321));
    ArchiveMemory first(4000);
    WriteArchiveDetailsValues(first, v);
    first.Seek(0, 0);
    CDetailsValues read;
    ReadArchiveDetailsValues(first, read);
    read.SetValue(K("note"), Variant(QStringLiteral("changed")));
    ArchiveMemory second(4000);
    WriteArchiveDetailsValues(second, read);
    second.Seek(0, 0);
    CDetailsValues again;
    ReadArchiveDetailsValues(second, again);
    EXPECT_EQ(again.GetValue(K("paid")).vt, VT_BOOL);
    EXPECT_EQ(again.GetValue(K("paid")).boolVal, VARIANT_TRUE);
    EXPECT_EQ(again.GetValue(K("unpaid")).vt, VT_BOOL);
    EXPECT_EQ(again.GetValue(K("unpaid")).boolVal, VARIANT_FALSE);
    EXPECT_EQ(again.GetValue(K("price")).vt, VT_CY);
    EXPECT_EQ(again.GetValue(K("price")).cyVal.int64, -987654321);
    // With the added note gone, the record must equal the first one again, so the values that
    // nobody touched went through both writes unchanged.
    again.RemoveValue(K("note"));
    EXPECT_EQ(again, v);
}

// An entry set to use its default ignores its text when compared, so two entries with the flag set
// are equal whatever text one of them still has.
TEST(DetailsTags, EqualityAndRecordKeepsEveryEntry)
{
    CDetailsTags a, b;
    a[CDetailsTags::TagSorting].useDefault = true;
    a[CDetailsTags::TagSorting].text = "ignored";
    b[CDetailsTags::TagSorting].useDefault = true;
    EXPECT_EQ(a, b);
    b[CDetailsTags::TagUnique].text = "@Last";
    EXPECT_NE(a, b);

    CDetailsTags four;
    four[CDetailsTags::TagText].text = "@Last";
    four[CDetailsTags::TagUnique].text = "@Last";
    four[CDetailsTags::TagMatching].useDefault = true;
    ArchiveMemory out(4000);
    WriteArchiveDetailsTags(out, four);
    // Each entry is its own schema, a flag byte and a text. The third entry has the flag set and
    // an empty text, and the last one was never touched but is stored all the same, because the
    // record has a fixed number of entries and no count.
    const QByteArray fourBytes = Bytes({0x00, 0x01}) + Bytes({0x00, 0x01, 0}) + Str("@Last") + Bytes({0x00, 0x01, 0}) + Str("@Last") +
                                 Bytes({0x00, 0x01, 1, 0}) + Bytes({0x00, 0x01, 0, 0});
    EXPECT_EQ(Contents(out).toHex(), fourBytes.toHex());

    // The friendly entry is not stored: its text and flag are lost, the other four survive.
    for (const bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        CDetailsTags five = four;
        five[CDetailsTags::TagFriendly].text = "@First";
        five[CDetailsTags::TagFriendly].useDefault = flag;
        ArchiveMemory out5(4000);
        WriteArchiveDetailsTags(out5, five);
        EXPECT_EQ(Contents(out5).toHex(), fourBytes.toHex());
        out5.Seek(0, 0);
        CDetailsTags back;
        ReadArchiveDetailsTags(out5, back);
        // Equal to the tags without the friendly entry, with its flag set or not: neither its text
        // nor its flag comes back from the record.
        EXPECT_EQ(back, four);
        EXPECT_TRUE(back[CDetailsTags::TagFriendly].text.isEmpty());
        EXPECT_FALSE(back[CDetailsTags::TagFriendly].useDefault);
    }
    // A record of five entries that an earlier writer of ours stored is still read whole.
    {
        CDetailsTags five = four;
        five[CDetailsTags::TagFriendly].text = "@First";
        // Schema 2 is the same four entries followed by the friendly one. mid(2) takes off the old
        // schema so that the new one can stand in its place.
        const QByteArray fiveBytes = Bytes({0x00, 0x02}) + fourBytes.mid(2) + Bytes({0x00, 0x01, 0}) + Str("@First");
        ArchiveMemory in5(const_cast<char*>(fiveBytes.constData()), std::uint32_t(fiveBytes.size()));
        CDetailsTags back;
        ReadArchiveDetailsTags(in5, back);
        EXPECT_EQ(back, five);
    }

    // The older record leaves the friendly entry as it was.
    CDetailsTags kept;
    kept[CDetailsTags::TagFriendly].useDefault = true;
    ArchiveMemory in(const_cast<char*>(fourBytes.constData()), std::uint32_t(fourBytes.size()));
    ReadArchiveDetailsTags(in, kept);
    EXPECT_TRUE(kept[CDetailsTags::TagFriendly].useDefault);
    EXPECT_TRUE(kept[CDetailsTags::TagMatching].useDefault);

    QByteArray bad = fourBytes;
    // Schemas 1 and 2 are both read, so 3 is the first number the reader has to refuse.
    bad[1] = 0x03;
    ArchiveMemory b3(bad.data(), std::uint32_t(bad.size()));
    EXPECT_THROW(ReadArchiveDetailsTags(b3, kept), Archive::BadSchema);
    QByteArray badEntry = fourBytes;
    // Bytes 2 and 3 are the schema of the first entry, so a good outer schema does not excuse a
    // bad one inside.
    badEntry[3] = 0x02;
    ArchiveMemory be(badEntry.data(), std::uint32_t(badEntry.size()));
    EXPECT_THROW(ReadArchiveDetailsTags(be, kept), Archive::BadSchema);
}

// An object's details are a schema, then its fields' record, then its values' record, each
// complete with a schema of its own. The expected bytes are put together from the two single
// writers, so this test only fixes how they are joined.
TEST(ObjectDetails, RecordAndMerge)
{
    CObjectDetails d;
    d.fields.Add(Field("1", "Grade"));
    d.values.SetValue(K("1"), Variant(LONG(3)));
    ArchiveMemory out(4000);
    WriteArchiveObjectDetails(out, d);
    ArchiveMemory f(4000), v(4000);
    WriteArchiveDetailsFields(f, d.fields);
    WriteArchiveDetailsValues(v, d.values);
    EXPECT_EQ(Contents(out), Bytes({0x00, 0x01}) + Contents(f) + Contents(v));
    out.Seek(0, 0);
    CObjectDetails back;
    ReadArchiveObjectDetails(out, back);
    EXPECT_EQ(back, d);

    CObjectDetails other;
    other.fields.Add(Field("2", "Room"));
    other.values.SetValue(K("2"), Variant(QStringLiteral("B12")));
    back.Merge(other);
    EXPECT_EQ(back.fields.GetCount(), 2);
    EXPECT_EQ(back.values.GetCount(), 2);
    EXPECT_EQ(d.fields.GetCount(), 1);

    QByteArray bad = Contents(f);
    // Puts schema 2 ahead of a good record of fields with no values behind it. The outer schema is
    // checked first, so the read ends with BadSchema and not with the end of the data.
    bad.prepend(Bytes({0x00, 0x02}));
    ArchiveMemory in(bad.data(), std::uint32_t(bad.size()));
    EXPECT_THROW(ReadArchiveObjectDetails(in, back), Archive::BadSchema);
}

// A stamp is stored as the byte 1, the local time as text down to the second, and the name; no
// stamp is the single byte 0. Nothing follows that 0, so the reader must not look for texts behind
// it.
TEST(CreationInfoRecord, StampAndNoStamp)
{
    const CreationInfo stamp(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)), QStringLiteral("bo"));
    ArchiveMemory out(4000);
    WriteArchiveCreationInfo(out, stamp);
    WriteArchiveCreationInfo(out, CreationInfo());
    EXPECT_EQ(Contents(out), Bytes({1}) + Str("2023-12-31T23:59:58") + Str("bo") + Bytes({0}));
    out.Seek(0, 0);
    // The second target starts out holding the stamp, so it only ends up null if reading the byte
    // 0 clears what was there.
    CreationInfo a, b(stamp);
    ReadArchiveCreationInfo(out, a);
    ReadArchiveCreationInfo(out, b);
    EXPECT_EQ(a, stamp);
    EXPECT_TRUE(b.IsNull());
}

} // namespace
