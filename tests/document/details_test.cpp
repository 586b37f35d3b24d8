// The details model: field lists, tags and values, their sharing, and their records.
#include "model/creationinfo.h"
#include "model/details.h"

#include "core/archive.h"
#include "core/archivememory.h"
#include "core/myexception.h"
#include "platform/com/bstr.h"
#include "tests/document/detailstestutil.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

using namespace detailstest;

namespace {

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

QByteArray Str(const char* ascii)
{
    QByteArray out;
    out.append(char(qstrlen(ascii)));
    out.append(ascii);
    return out;
}

QByteArray Key(const char* ascii) { return Bytes({0x00, 0x01}) + Str(ascii); }

QByteArray Int32(std::int32_t v)
{
    QByteArray out(4, '\0');
    std::memcpy(out.data(), &v, 4);
    return out;
}

QByteArray Contents(const ArchiveMemory& m) { return QByteArray(reinterpret_cast<const char*>(m.Buffer()), int(m.Length())); }

CObjectID K(const char* text) { return CObjectID(text); }

HRESULT ThrownHr(const std::function<void()>& f)
{
    try {
        f();
    } catch (const CMyException& e) {
        return e.Error();
    }
    return S_OK;
}

Variant Currency(LONGLONG scaled)
{
    Variant v;
    v.vt = VT_CY;
    v.cyVal.int64 = scaled;
    return v;
}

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
    EXPECT_EQ(fields.GetCount(), 5);
    EXPECT_EQ(fields.GetByName("email").id, K("1"));
    EXPECT_EQ(fields.GetBySpecial(DSR_HEIGHT).name, "Height");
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
    const CDetailsFields c = a.WithField(Field("3", "grade"));
    EXPECT_EQ(c, a);
    const CDetailsFields d = a.WithField(Field("3", "Room"));
    EXPECT_EQ(d.GetCount(), 2);
    EXPECT_EQ(a.GetCount(), 1);
}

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
    mine.Merge(mine);
    EXPECT_EQ(mine.GetCount(), 2);
}

TEST(DetailsFields, RecordGoldenAndRewrite)
{
    CDetailsField f = Field("7", "Grade", DFT_INTEGER, DSR_SORT);
    f.text1 = "a";
    f.scope = DSC_ALL_JOBS;
    f.value = "not stored";
    CDetailsFields fields;
    fields.Add(f);
    ArchiveMemory out(4000);
    WriteArchiveDetailsFields(out, fields);
    const QByteArray expected = Bytes({0x00, 0x01}) + Int32(1) + Bytes({0x00, 0x01}) + Key("7") + Str("Grade") + Int32(1) + Str("a") +
                                Bytes({0}) + Int32(11);
    EXPECT_EQ(Contents(out).toHex(), expected.toHex());

    out.Seek(0, 0);
    CDetailsFields back;
    ReadArchiveDetailsFields(out, back);
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_EQ(back.GetAt(0).scope, DSC_JOB);
    EXPECT_TRUE(back.GetAt(0).value.isEmpty());
    ArchiveMemory again(4000);
    WriteArchiveDetailsFields(again, back);
    EXPECT_EQ(Contents(again), expected);

    QByteArray twice = Bytes({0x00, 0x01}) + Int32(2) + expected.mid(6) + expected.mid(6);
    ArchiveMemory dup(twice.data(), std::uint32_t(twice.size()));
    EXPECT_EQ(ThrownHr([&] { ReadArchiveDetailsFields(dup, back); }), E_INVALIDARG);
    QByteArray badField = expected;
    badField[7] = 0x02;
    ArchiveMemory bad(badField.data(), std::uint32_t(badField.size()));
    EXPECT_THROW(ReadArchiveDetailsFields(bad, back), Archive::BadSchema);
    ArchiveMemory shortRead(const_cast<char*>(expected.constData()), std::uint32_t(expected.size() - 2));
    EXPECT_THROW(ReadArchiveDetailsFields(shortRead, back), Archive::EndOfFile);
    EXPECT_EQ(back.GetCount(), 1);
}

TEST(DetailsValues, SetRemoveAndSharing)
{
    CDetailsValues v;
    v.SetValue(K("1"), Variant(LONG(5)));
    const CDetailsValues copy = v;
    EXPECT_TRUE(copy.IsSharedWith(v));
    v.SetValue(K("1"), Variant());
    EXPECT_FALSE(v.HasValue(K("1")));
    EXPECT_EQ(v.GetValue(K("1")).vt, VT_EMPTY);
    EXPECT_EQ(&v.GetValue(K("1")), &v.GetValue(K("other")));
    EXPECT_EQ(copy.GetValue(K("1")).lVal, 5);
    const CDetailsValues with = copy.WithValue(K("2"), Variant(QStringLiteral("x")));
    EXPECT_EQ(with.GetCount(), 2);
    EXPECT_EQ(copy.GetCount(), 1);
    v.Merge(with);
    EXPECT_EQ(v, with);
    v.RemoveValue(K("2"));
    EXPECT_EQ(v.GetCount(), 1);
    EXPECT_EQ(with.GetCount(), 2);
    // A value taken from the map itself survives the detach.
    CDetailsValues self = with;
    self.SetValue(K("3"), self.GetValue(K("2")));
    EXPECT_TRUE(VariantEqual(self.GetValue(K("3")), with.GetValue(K("2"))));
}

// Values are kept in the key order whatever order they are set, replaced and removed in: numbers
// by value before texts, and two spellings of one number ("7", "07") two entries of their own.
TEST(DetailsValues, EntriesStayInKeyOrderWhateverTheOrderOfChanges)
{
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
        EXPECT_FALSE(v.HasValue(K("007")));
        EXPECT_FALSE(v.HasValue(K("B")));
        // Replacing keeps one entry; removing the first, a middle and the last keeps the rest in order.
        v.SetValue(K("A"), Variant(QStringLiteral("text")));
        EXPECT_EQ(v.GetCount(), int(ordered.size()));
        v.RemoveValue(K("2"));
        v.RemoveValue(K("7"));
        v.RemoveValue(K("zz"));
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
    std::mt19937 random(3);
    std::vector<CObjectID> ids;
    for (const char* text : {"1", "07", "7", "10", "a", "A", "b", "field", "zz"})
        ids.emplace_back(text);
    for (int i = 0; i < 300; ++i)
        ids.emplace_back(QStringLiteral("f%1").arg(i));
    std::vector<CDetailsValues> records(40);
    std::vector<Reference> references(40);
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
    struct Expected {
        VARTYPE vt = VT_EMPTY;
        // A text's bytes as the BSTR holds them (an odd count too).
        QByteArray bytes;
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
    auto bytesOf = [](const QString& text) {
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    std::mt19937 random(11);
    auto draw = [&]() {
        Expected e;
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
    auto make = [](const Expected& e) {
        Variant v;
        v.vt = e.vt;
        if (e.vt == VT_I4)
            v.lVal = e.number;
        else
            v.bstrVal = e.null ? nullptr : SysAllocStringByteLen(e.bytes.constData(), UINT(e.bytes.size()));
        return v;
    };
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
            records[r].Reserve(int(random() % 40));
        } else if (what < 19) {
            const std::size_t from = random() % records.size();
            records[r].Merge(records[from]);
            for (const auto& [key, value] : references[from])
                references[r][key] = value;
        } else {
            // A value of the record set from the record itself, then the record written and read.
            if (!references[r].empty()) {
                const CObjectID first = references[r].begin()->first;
                records[r].SetValue(id, records[r].GetValue(first));
                references[r][id] = references[r][first];
            }
            ArchiveMemory out(1 << 16);
            WriteArchiveDetailsValues(out, records[r]);
            out.Seek(0, 0);
            CDetailsValues back;
            ReadArchiveDetailsValues(out, back);
            ArchiveMemory again(1 << 16);
            WriteArchiveDetailsValues(again, back);
            ASSERT_EQ(Contents(again), Contents(out));
            ASSERT_EQ(back.GetCount(), records[r].GetCount());
        }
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
        EXPECT_EQ(atOnce.GetCount(), oneByOne.GetCount());
        EXPECT_EQ(BstrToQString(atOnce.GetValue(K("f8")).bstrVal), QStringLiteral("later"));
    }
    EXPECT_EQ(start.GetCount(), 2);
    EXPECT_EQ(BstrToQString(start.GetValue(K("f2")).bstrVal), QStringLiteral("was"));
    CDetailsValues none;
    none.SetValues({});
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(none.IsSharedWith(CDetailsValues()));
}

TEST(DetailsValues, RecordGolden)
{
    CDetailsValues v;
    v.SetValue(K("10"), Variant(LONG(7)));
    v.SetValue(K("2"), Variant(true));
    v.SetValue(K("A"), Currency(123400));
    ArchiveMemory out(4000);
    WriteArchiveDetailsValues(out, v);
    const QByteArray expected = Bytes({0x00, 0x01}) + Int32(3) +                               //
                                Key("2") + Bytes({VT_BOOL, 0, 0xFF, 0xFF}) +                  //
                                Key("10") + Bytes({VT_I4, 0}) + Int32(7) +                     //
                                Key("A") + Bytes({VT_CY, 0, 0x08, 0xE2, 0x01, 0, 0, 0, 0, 0});
    EXPECT_EQ(Contents(out).toHex(), expected.toHex());

    QByteArray withEmpty = Bytes({0x00, 0x01}) + Int32(2) + Key("1") + Bytes({VT_EMPTY, 0}) + Key("2") + Bytes({VT_I4, 0}) + Int32(1);
    ArchiveMemory in(withEmpty.data(), std::uint32_t(withEmpty.size()));
    CDetailsValues back;
    ReadArchiveDetailsValues(in, back);
    EXPECT_EQ(back.GetCount(), 1);
    EXPECT_FALSE(back.HasValue(K("1")));

    QByteArray bad = expected;
    bad[1] = 0x02;
    ArchiveMemory b(bad.data(), std::uint32_t(bad.size()));
    EXPECT_THROW(ReadArchiveDetailsValues(b, back), Archive::BadSchema);
    EXPECT_EQ(back.GetCount(), 1);
}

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
    again.RemoveValue(K("note"));
    EXPECT_EQ(again, v);
}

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
        EXPECT_EQ(back, four);
        EXPECT_TRUE(back[CDetailsTags::TagFriendly].text.isEmpty());
        EXPECT_FALSE(back[CDetailsTags::TagFriendly].useDefault);
    }
    // A record of five entries that an earlier writer of ours stored is still read whole.
    {
        CDetailsTags five = four;
        five[CDetailsTags::TagFriendly].text = "@First";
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
    bad[1] = 0x03;
    ArchiveMemory b3(bad.data(), std::uint32_t(bad.size()));
    EXPECT_THROW(ReadArchiveDetailsTags(b3, kept), Archive::BadSchema);
    QByteArray badEntry = fourBytes;
    badEntry[3] = 0x02;
    ArchiveMemory be(badEntry.data(), std::uint32_t(badEntry.size()));
    EXPECT_THROW(ReadArchiveDetailsTags(be, kept), Archive::BadSchema);
}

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
    bad.prepend(Bytes({0x00, 0x02}));
    ArchiveMemory in(bad.data(), std::uint32_t(bad.size()));
    EXPECT_THROW(ReadArchiveObjectDetails(in, back), Archive::BadSchema);
}

TEST(CreationInfoRecord, StampAndNoStamp)
{
    const CreationInfo stamp(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)), QStringLiteral("bo"));
    ArchiveMemory out(4000);
    WriteArchiveCreationInfo(out, stamp);
    WriteArchiveCreationInfo(out, CreationInfo());
    EXPECT_EQ(Contents(out), Bytes({1}) + Str("2023-12-31T23:59:58") + Str("bo") + Bytes({0}));
    out.Seek(0, 0);
    CreationInfo a, b(stamp);
    ReadArchiveCreationInfo(out, a);
    ReadArchiveCreationInfo(out, b);
    EXPECT_EQ(a, stamp);
    EXPECT_TRUE(b.IsNull());
}

} // namespace
