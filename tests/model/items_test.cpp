// Subject records and the items list, the items set and item relationships: indexes and records.
#include "model/itemslist.h"
#include "model/itemsrelationships.h"
#include "model/itemsset.h"

#include "core/archive.h"
#include "core/archivememory.h"
#include "core/myexception.h"

#include "tests/model/objectkeys.h"
#include "tests/support/testbytes.h"
#include "tests/support/thrownhr.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <random>
#include <vector>

namespace {

using testbytes::Bytes;
using testbytes::Str;
using testbytes::Contents;
using objectkeys::K;
using objectkeys::Keys;

QByteArray KeyItems(const char* ascii) { return Bytes({0x00, 0x01}) + Str(ascii); }

// Empty details values and empty own details, as every bare subject record carries them.
const QByteArray kNoDetails = Bytes({0x00, 0x01, 0, 0, 0, 0, /* own details */ 0x00, 0x01, 0x00, 0x01, 0, 0, 0, 0, 0x00, 0x01, 0, 0, 0, 0});

CSubjectRecord SubjectItems(const char* key)
{
    CSubjectRecord r;
    r.key = K(key);
    return r;
}

struct SubjectCase {
    const char* name;
    std::function<CSubjectRecord()> make;
    QByteArray bytes;
};

TEST(SubjectRecord, GoldenRecordsByLowestSchema)
{
    const QDateTime when(QDate(2024, 5, 6), QTime(7, 8, 9));
    const SubjectCase cases[] = {
        {"bare", [] { return SubjectItems("S"); }, Bytes({0x00, 0x01}) + KeyItems("S") + Bytes({0}) + kNoDetails},
        {"retouch only",
         [] {
             CSubjectRecord r = SubjectItems("S");
             r.retouchPending = true;
             return r;
         },
         Bytes({0x01, 0x01}) + KeyItems("S") + Bytes({0}) + kNoDetails},
        {"key text and flag",
         [] {
             CSubjectRecord r = SubjectItems("S");
             r.labels = "Lb";
             r.keyText = "k1";
             r.flag = true;
             return r;
         },
         Bytes({0x00, 0x02}) + KeyItems("S") + Str("Lb") + kNoDetails + Str("k1") + Bytes({1, 0, 0, 0})},
        {"flag alone",
         [] {
             CSubjectRecord r = SubjectItems("S");
             r.flag = true;
             return r;
         },
         Bytes({0x00, 0x02}) + KeyItems("S") + Bytes({0}) + kNoDetails + Bytes({0}) + Bytes({1, 0, 0, 0})},
        {"stamp",
         [when] {
             CSubjectRecord r = SubjectItems("S");
             r.creation = CreationInfo(when, "ann");
             r.retouchPending = true;
             return r;
         },
         Bytes({0x01, 0x04}) + KeyItems("S") + Bytes({0}) + kNoDetails + Bytes({0}) + Bytes({0, 0, 0, 0}) + Bytes({0}) +
             Bytes({1}) + Str("2024-05-06T07:08:09") + Str("ann")},
    };
    for (const SubjectCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CSubjectRecord record = c.make();
        ArchiveMemory out(4000);
        WriteArchiveSubjectRecord(out, record);
        EXPECT_EQ(Contents(out).toHex(), c.bytes.toHex());
        out.Seek(0, 0);
        CSubjectRecord back;
        ReadArchiveSubjectRecord(out, back);
        EXPECT_EQ(back.key, record.key);
        EXPECT_EQ(back.labels, record.labels);
        EXPECT_EQ(back.keyText, record.keyText);
        EXPECT_EQ(back.flag, record.flag);
        EXPECT_EQ(back.retouchPending, record.retouchPending);
        EXPECT_EQ(back.creation, record.creation);
        EXPECT_EQ(out.Remaining(), 0u);
    }
}

TEST(SubjectRecord, MajorThreeReservedTextAndUnknownMajors)
{
    QByteArray three = Bytes({0x00, 0x03}) + KeyItems("S") + Bytes({0}) + kNoDetails + Str("k") + Bytes({0, 0, 0, 0}) + Str("dropped");
    ArchiveMemory in(three.data(), std::uint32_t(three.size()));
    CSubjectRecord r;
    ReadArchiveSubjectRecord(in, r);
    EXPECT_EQ(r.keyText, "k");
    EXPECT_TRUE(r.creation.IsNull());
    EXPECT_EQ(in.Remaining(), 0u);

    for (int major : {0, 5}) {
        SCOPED_TRACE(major);
        QByteArray bad = Bytes({0x00, major}) + KeyItems("S") + Bytes({0}) + kNoDetails;
        ArchiveMemory b(bad.data(), std::uint32_t(bad.size()));
        CSubjectRecord kept = SubjectItems("kept");
        EXPECT_THROW(ReadArchiveSubjectRecord(b, kept), Archive::BadSchema);
        EXPECT_EQ(kept.key, K("kept"));
    }
}

TEST(ItemsList, RecordRoundTripAndUnknownMajor)
{
    CItemsList list;
    CSubjectRecord a = SubjectItems("2");
    a.labels = "Smith";
    a.details.SetValue(K("f1"), Variant(LONG(42)));
    CSubjectRecord b = SubjectItems("10");
    b.keyText = "K-10";
    list.Add(a);
    list.Add(b);

    ArchiveMemory out(4000);
    WriteArchiveItemsList(out, list);
    ArchiveMemory aOnly(4000), bOnly(4000);
    WriteArchiveSubjectRecord(aOnly, a);
    WriteArchiveSubjectRecord(bOnly, b);
    EXPECT_EQ(Contents(out), Bytes({0x00, 0x01, 2, 0, 0, 0}) + Contents(aOnly) + Contents(bOnly));

    out.Seek(0, 0);
    CItemsList back;
    ReadArchiveItemsList(out, back);
    EXPECT_TRUE(back.IsModified());
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.Lookup(K("2")).details.GetValue(K("f1")).lVal, 42);
    EXPECT_EQ(back.FindByLabels("SMITH"), Keys({"2"}));
    EXPECT_EQ(back.FindByKeyText("k-10"), Keys({"10"}));

    // A newer list is refused rather than read as empty: the next save would erase it.
    QByteArray newer = Contents(out);
    newer[1] = 0x02;
    ArchiveMemory in(newer.data(), std::uint32_t(newer.size()));
    EXPECT_THROW(ReadArchiveItemsList(in, back), Archive::BadSchema);
    EXPECT_EQ(back.GetCount(), 2);
}

TEST(ItemsList, DuplicateTextsKeepEachRecordsOwnEntry)
{
    CItemsList list;
    CSubjectRecord a = SubjectItems("7");
    a.labels = "Smith";
    a.keyText = "K";
    a.SetGID("G");
    a.retouchPending = true;
    CSubjectRecord b = SubjectItems("07");
    b.labels = "SMITH";
    b.keyText = "k";
    b.SetGID("G");
    CSubjectRecord c = SubjectItems("A");
    c.labels = "smith";
    list.Add(a);
    list.Add(b);
    list.Add(c);
    EXPECT_EQ(list.FindByLabels("sMiTh"), Keys({"7", "07", "A"}));
    EXPECT_EQ(list.FindByGID("G"), K("7"));

    // Removing the second of two records sharing labels, key text and GID leaves the first's entries.
    list.Remove(K("07"));
    EXPECT_TRUE(list.Contains(K("7")));
    EXPECT_FALSE(list.Contains(K("07")));
    EXPECT_EQ(list.FindByLabels("smith"), Keys({"7", "A"}));
    EXPECT_EQ(list.FindByKeyText("K"), Keys({"7"}));
    EXPECT_EQ(list.FindByGID("G"), K("7"));
    EXPECT_EQ(list.GetRetouchPendingKeys(), Keys({"7"}));

    // Re-keying: new texts replace this record's entries only.
    list.Add(b);
    list.SetKeyText(K("7"), "other");
    EXPECT_EQ(list.FindByKeyText("K"), Keys({"07"}));
    list.SetLabels(K("07"), QString());
    EXPECT_EQ(list.FindByLabels("SMITH"), Keys({"7", "A"}));
    list.Remove(K("7"));
    EXPECT_EQ(list.FindByGID("G"), K("07"));
    list.SetGID(K("07"), "H");
    EXPECT_TRUE(list.FindByGID("G").IsEmpty());
    EXPECT_EQ(list.FindByGID("H"), K("07"));
    list.SetRetouchPending(K("A"), true);
    EXPECT_EQ(list.GetRetouchPendingKeys(), Keys({"A"}));
    list.SetRetouchPending(K("A"), false);
    EXPECT_TRUE(list.GetRetouchPendingKeys().isEmpty());

    EXPECT_EQ(ThrownHr([&] { list.Add(c); }), E_INVALIDARG);
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(ItemsList, UnknownKeysAndPositions)
{
    CItemsList list;
    list.Add(SubjectItems("s1"));
    list.SetModified(false);
    const std::function<void()> calls[] = {
        [&] { list.Remove(K("nope")); },
        [&] { list.Lookup(K("nope")); },
        [&] { list.SetFlag(K("nope"), true); },
        [&] { list.SetLabels(K("nope"), "x"); },
        [&] { list.SetKeyText(K("nope"), "x"); },
        [&] { list.SetRetouchPending(K("nope"), true); },
        [&] { list.SetDetailValue(K("nope"), K("f"), Variant(LONG(1))); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(ThrownHr(call), E_INVALIDARG);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_FALSE(list.IsModified());

    EXPECT_EQ(ThrownHr([&] { list.GetStartPosition(2); }), E_INVALIDARG);
    CItemsList::Position p = list.GetStartPosition(CItemsList::LabelsOrder);
    EXPECT_FALSE(p.IsValid());
    EXPECT_EQ(ThrownHr([&] { list.GetAt(p); }), E_HANDLE);

    list.SetLabels(K("s1"), "b");
    CSubjectRecord s2 = SubjectItems("s2");
    s2.labels = "a";
    list.Add(s2);
    CObjectIDList inList, inLabels;
    for (auto q = list.GetStartPosition(CItemsList::ListOrder); q.IsValid(); q = list.GetNext(q))
        inList.append(list.GetAt(q).key);
    for (auto q = list.GetStartPosition(CItemsList::LabelsOrder); q.IsValid(); q = list.GetNext(q))
        inLabels.append(list.GetAt(q).key);
    EXPECT_EQ(inList, Keys({"s1", "s2"}));
    EXPECT_EQ(inLabels, Keys({"s2", "s1"}));
    list.Clear();
    EXPECT_FALSE(list.IsModified());
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(DetailsValues, SetInAnyOrderKeepsKeyOrderAndReplaces)
{
    // In key order, out of it, a replacement of the last and of an inner key, a sharing copy.
    CDetailsValues values;
    values.SetValue(K("07"), Variant(LONG(1)));
    values.SetValue(K("7"), Variant(LONG(2)));
    values.SetValue(K("b"), Variant(LONG(3)));
    const CDetailsValues before = values;
    values.SetValue(K("a"), Variant(LONG(4)));
    values.SetValue(K("b"), Variant(LONG(5)));
    values.SetValue(K("07"), Variant(LONG(6)));
    values.SetValue(K("c"), Variant(LONG(7)));
    QStringList entries;
    for (const auto& e : values.Entries())
        entries << e.first.Text() + QLatin1Char('=') + QString::number(e.second.lVal);
    EXPECT_EQ(entries, QStringList({"07=6", "7=2", "a=4", "b=5", "c=7"}));
    EXPECT_EQ(before.GetCount(), 3);
    EXPECT_EQ(before.GetValue(K("b")).lVal, 3);
}

TEST(ItemsSet, GoldenSchemaWords)
{
    struct Case {
        const char* name;
        bool fromOrder;
        std::int16_t extra;
        QByteArray head;
        QByteArray tail;
    };
    const QByteArray emptyList = Bytes({0x00, 0x01, 0, 0, 0, 0});
    const Case cases[] = {
        {"plain", false, 0, Bytes({0x00, 0x01}), QByteArray()},
        {"copies from order", true, 0, Bytes({0x10, 0x01}), QByteArray()},
        {"extra copies", false, 3, Bytes({0x00, 0x02}), Bytes({3, 0})},
        {"both", true, -2, Bytes({0x10, 0x02}), Bytes({0xFE, 0xFF})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CItemsSet set;
        set.copiesFromOrder = c.fromOrder;
        set.extraCopies = c.extra;
        ArchiveMemory out(4000);
        WriteArchiveItemsSet(out, set);
        QByteArray expected = c.head;
        for (int i = 0; i < 7; ++i)
            expected += emptyList;
        expected += c.tail;
        EXPECT_EQ(Contents(out).toHex(), expected.toHex());
        out.Seek(0, 0);
        CItemsSet back;
        ReadArchiveItemsSet(out, back);
        EXPECT_EQ(back, set);
    }
}

TEST(ItemsSet, ContentRoundTripAndSharing)
{
    CItemsSet all(CItemsSet::AllSubjects);
    EXPECT_EQ(all.includedFolders, CObjectIDList({CObjectID()}));

    CItemsSet set;
    set.includedFolders = Keys({"F2", "F1"});
    set.excludedSubjects = Keys({"s9"});
    set.subjectsWithoutCopy.Insert(K("10"));
    set.subjectsWithoutCopy.Insert(K("2"));
    set.SetName(K("s1"), "Front");
    set.SetName(K("s2"), "FRONT");
    set.SetName(K("s3"), "Back");
    EXPECT_EQ(set.FindByName("front").GetCount(), 2);
    set.SetName(K("s2"), QString());
    EXPECT_EQ(set.FindByName("front").GetCount(), 1);
    set.SetName(K("s2"), "front");

    ArchiveMemory out(4000);
    WriteArchiveItemsSet(out, set);
    const QByteArray bytes = Contents(out);
    // The set's keys are written in key order: 2 before 10.
    const QByteArray sets = Bytes({0x00, 0x01, 0, 0, 0, 0}) + Bytes({0x00, 0x01, 2, 0, 0, 0}) + KeyItems("2") + KeyItems("10");
    EXPECT_TRUE(bytes.contains(sets));
    out.Seek(0, 0);
    CItemsSet back;
    ReadArchiveItemsSet(out, back);
    EXPECT_EQ(back, set);
    EXPECT_EQ(back.FindByName("FRONT").Keys(), ObjectIDSet({K("s1"), K("s2")}));

    CItemsSet copy = back;
    EXPECT_TRUE(copy.subjectsWithoutCopy.IsSharedWith(back.subjectsWithoutCopy));
    copy.subjectsWithoutCopy.Insert(K("new"));
    EXPECT_FALSE(back.subjectsWithoutCopy.Contains(K("new")));

    QByteArray bad = bytes;
    bad[1] = 0x03;
    ArchiveMemory in(bad.data(), std::uint32_t(bad.size()));
    CItemsSet refused;
    EXPECT_THROW(ReadArchiveItemsSet(in, refused), Archive::BadSchema);
    QByteArray badList = bytes;
    badList[3] = 0x02; // the first list's major
    ArchiveMemory in2(badList.data(), std::uint32_t(badList.size()));
    EXPECT_THROW(ReadArchiveItemsSet(in2, refused), Archive::BadSchema);
}

TEST(ItemRelationships, SetGetRemoveAndRecord)
{
    CItemRelationships r;
    r.Set(K("s"), K("F"), "first");
    r.Set(K("s"), K("F"), "second");
    r.Set(K("s"), K("F"), QString());
    EXPECT_EQ(r.Get(K("s"), K("F")), "second");
    EXPECT_EQ(r.GetRelatedFolders(K("s")), Keys({"F"}));
    r.Set(K("t"), K("F"), "x");
    r.Set(K("s"), K("10"), "y");
    r.Set(K("s"), K("2"), "z");
    EXPECT_EQ(r.GetRelatedSubjects(K("F")), Keys({"s", "t"}));
    EXPECT_EQ(r.GetRelatedFolders(K("s")), Keys({"F", "10", "2"}));

    ArchiveMemory out(4000);
    WriteArchiveItemRelationships(out, r);
    const QByteArray expected = Bytes({0x00, 0x01, 3, 0, 0, 0}) +                                 //
                                KeyItems("2") + Bytes({1, 0, 0, 0}) + KeyItems("s") + Str("z") +           //
                                KeyItems("10") + Bytes({1, 0, 0, 0}) + KeyItems("s") + Str("y") +          //
                                KeyItems("F") + Bytes({2, 0, 0, 0}) + KeyItems("s") + Str("second") + KeyItems("t") + Str("x");
    EXPECT_EQ(Contents(out).toHex(), expected.toHex());
    out.Seek(0, 0);
    CItemRelationships back;
    ReadArchiveItemRelationships(out, back);
    EXPECT_EQ(back.Get(K("t"), K("F")), "x");
    EXPECT_EQ(back.GetRelatedFolders(K("s")), Keys({"2", "10", "F"}));

    r.RemoveSubject(K("s"));
    EXPECT_FALSE(r.Has(K("s"), K("F")));
    EXPECT_TRUE(r.GetRelatedFolders(K("s")).isEmpty());
    EXPECT_EQ(ThrownHr([&] { r.Get(K("s"), K("F")); }), E_INVALIDARG);
    EXPECT_EQ(ThrownHr([&] { r.Get(K("s"), K("none")); }), E_INVALIDARG);
    r.RemoveFolder(K("F"));
    EXPECT_TRUE(r.GetRelatedFolders(K("t")).isEmpty());

    QByteArray bad = Bytes({0x00, 0x02, 0, 0, 0, 0});
    ArchiveMemory in(bad.data(), std::uint32_t(bad.size()));
    EXPECT_THROW(ReadArchiveItemRelationships(in, back), Archive::BadSchema);
    EXPECT_TRUE(back.Has(K("t"), K("F")));
}

} // namespace

namespace {

// A list long enough to be written in shares gives the bytes of its records in list order.
TEST(ItemsList, ALongListWritesItsRecordsInListOrder)
{
    CItemsList list;
    for (int i = 0; i < 6000; ++i) {
        CSubjectRecord r = SubjectItems(QString("S%1").arg(i).toLatin1().constData());
        r.labels = QString(i % 9, QLatin1Char('x'));
        list.Add(r);
    }
    ArchiveMemory written(4000);
    WriteArchiveItemsList(written, list);
    ArchiveMemory expected(4000);
    expected.WriteSchema(0x0100);
    const std::int32_t count = list.GetCount();
    expected.Write(&count, 4);
    for (auto p = list.GetStartPosition(CItemsList::ListOrder); p.IsValid(); p = list.GetNext(p))
        WriteArchiveSubjectRecord(expected, list.GetAt(p));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(written.Buffer()), int(written.Length())),
              QByteArray(reinterpret_cast<const char*>(expected.Buffer()), int(expected.Length())));
}

} // namespace

namespace {

// A record written into a room of a given length takes exactly that room, the rest in its reserved
// text, and reads back as the same record; a room that is too small is refused with nothing
// written. Records of every schema: without stamp (major 1 and 2 become 3) and with one.
TEST(SubjectRecord, SizedRecordsFillTheirRoomAndReadBackTheSame)
{
    CSubjectRecord bare = SubjectItems("bare");
    bare.retouchPending = true;
    CSubjectRecord keyed = SubjectItems("keyed");
    keyed.keyText = "K-1";
    keyed.flag = true;
    keyed.labels = "Label";
    CSubjectRecord stamped = SubjectItems("stamped");
    stamped.keyText = "K-2";
    stamped.labels = QString::fromUtf8("M\xc3\xbcller");
    stamped.creation = CreationInfo(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC), "me@here");
    stamped.details.SetValue(K("f1"), Variant(LONG(42)));
    for (const CSubjectRecord& record : {bare, keyed, stamped}) {
        SCOPED_TRACE(record.key.Text().toStdString());
        ArchiveMemory plain(256);
        WriteArchiveSubjectRecord(plain, record);
        const std::uint32_t canonical = plain.Length();
        // The bare record needs 6 bytes more for the fields of major 3, the keyed one 1.
        const std::uint32_t smallest = record.creation.IsNull() ? (record.keyText.isEmpty() ? canonical + 6 : canonical + 1) : canonical;
        for (std::uint32_t extra : {0u, 1u, 2u, 5u, 6u, 7u, 200u, 254u, 255u, 256u, 257u, 258u, 1000u, 65000u, 65535u, 65536u}) {
            SCOPED_TRACE(extra);
            const std::uint32_t room = canonical + extra;
            ArchiveMemory out(256);
            out.Write("<", 1);
            const bool fits = WriteArchiveSubjectRecordSized(out, record, room);
            const bool expected = room == canonical || (room >= smallest && room - smallest <= 65535);
            ASSERT_EQ(fits, expected);
            if (!fits) {
                EXPECT_EQ(out.Length(), 1u);
                continue;
            }
            ASSERT_EQ(out.Length(), room + 1);
            if (room == canonical) {
                EXPECT_EQ(Contents(out).mid(1), Contents(plain));
            }
            out.Write(">", 1);
            out.Seek(1, 0);
            CSubjectRecord back;
            ReadArchiveSubjectRecord(out, back);
            EXPECT_EQ(out.Seek(0, 1), room + 1);
            ArchiveMemory again(256);
            WriteArchiveSubjectRecord(again, back);
            EXPECT_EQ(Contents(again), Contents(plain));
        }
        ArchiveMemory tooSmall(64);
        EXPECT_FALSE(WriteArchiveSubjectRecordSized(tooSmall, record, canonical - 1));
        EXPECT_EQ(tooSmall.Length(), 0u);
    }
}

// The reader gives the bytes each record took, padded or not.
TEST(ItemsList, ReadingGivesEachRecordsLength)
{
    CItemsList list;
    CSubjectRecord a = SubjectItems("a");
    CSubjectRecord b = SubjectItems("b");
    b.keyText = "B";
    ArchiveMemory out(256);
    out.WriteSchema(0x0100);
    const std::int32_t count = 2;
    out.Write(&count, 4);
    WriteArchiveSubjectRecord(out, a);
    const std::uint32_t aLength = out.Length() - 6;
    ASSERT_TRUE(WriteArchiveSubjectRecordSized(out, b, 300));
    out.Seek(0, 0);
    std::vector<std::uint32_t> lengths;
    ReadArchiveItemsList(out, list, &lengths);
    EXPECT_EQ(lengths, (std::vector<std::uint32_t>{aLength, 300u}));
    EXPECT_EQ(list.Lookup(K("b")).keyText, "B");
    EXPECT_EQ(out.Seek(0, 1), out.Length());
}

} // namespace

namespace {

// A subject as the model below holds it: its texts and when each of its indexed texts was last
// given, so that twins answer in the order their texts entered the indexes.
struct ModelSubject {
    QString key;
    QString keyText;
    QString labels;
    QByteArray gid;
    int keyTextTurn = 0;
    int labelsTurn = 0;
    int gidTurn = 0;
};

CObjectIDList ModelAnswer(const std::vector<ModelSubject>& model, int ModelSubject::*turn,
                          const std::function<bool(const ModelSubject&)>& matches)
{
    std::vector<const ModelSubject*> found;
    for (const ModelSubject& s : model)
        if (matches(s))
            found.push_back(&s);
    std::sort(found.begin(), found.end(), [turn](const ModelSubject* a, const ModelSubject* b) { return a->*turn < b->*turn; });
    CObjectIDList out;
    for (const ModelSubject* s : found)
        out.append(CObjectID(s->key));
    return out;
}

} // namespace

// Adds, removals anywhere (the first, the last, the middle), keys removed and added again, texts
// changed, twins of key text, labels and GID: the list order, every lookup and every index answer
// what a plain list of the same subjects answers, and a walk goes on over subjects added during it.
TEST(ItemsList, RemovalsAndReinsertionsKeepTheOrderAndEveryIndex)
{
    std::mt19937 random(17);
    CItemsList list;
    std::vector<ModelSubject> model;
    std::vector<QString> removed;
    const QStringList keyTexts = {"", "", "A", "a", "B", "\xc3\xa4", "\xc3\x84"};
    const QStringList labels = {"", "Smith", "SMITH", "Jones", ""};
    const QList<QByteArray> gids = {"", "", "G1", "G2"};
    int turn = 0;
    int made = 0;
    const auto check = [&] {
        ASSERT_EQ(list.GetCount(), int(model.size()));
        CObjectIDList walked, expected;
        for (auto p = list.GetStartPosition(CItemsList::ListOrder); p.IsValid(); p = list.GetNext(p))
            walked.append(list.GetAt(p).key);
        for (const ModelSubject& s : model) {
            expected.append(CObjectID(s.key));
            const CSubjectRecord& record = list.Lookup(CObjectID(s.key));
            ASSERT_EQ(record.keyText, s.keyText);
            ASSERT_EQ(record.labels, s.labels);
            ASSERT_EQ(record.GetGID(), s.gid);
        }
        ASSERT_EQ(walked, expected);
        for (const QString& text : keyTexts) {
            if (text.isEmpty())
                continue;
            ASSERT_EQ(list.FindByKeyText(text), ModelAnswer(model, &ModelSubject::keyTextTurn, [&](const ModelSubject& s) {
                          return !s.keyText.isEmpty() && s.keyText.toCaseFolded() == text.toCaseFolded();
                      }));
        }
        for (const QString& text : labels) {
            if (text.isEmpty())
                continue;
            ASSERT_EQ(list.FindByLabels(text), ModelAnswer(model, &ModelSubject::labelsTurn, [&](const ModelSubject& s) {
                          return QString::compare(s.labels, text, Qt::CaseInsensitive) == 0;
                      }));
        }
        for (const QByteArray& gid : gids) {
            if (gid.isEmpty())
                continue;
            const CObjectIDList owners =
                ModelAnswer(model, &ModelSubject::gidTurn, [&](const ModelSubject& s) { return s.gid == gid; });
            ASSERT_EQ(list.FindByGID(gid), owners.isEmpty() ? CObjectID() : owners.front());
        }
    };
    for (int step = 0; step < 4000; ++step) {
        const unsigned what = random() % 12;
        if (what < 5 || model.empty()) {
            ModelSubject s;
            if (!removed.empty() && random() % 2) {
                s.key = removed.back();
                removed.pop_back();
            } else {
                s.key = QStringLiteral("s") + QString::number(made++);
            }
            s.keyText = keyTexts[int(random() % keyTexts.size())];
            s.labels = labels[int(random() % labels.size())];
            s.gid = gids[int(random() % gids.size())];
            s.keyTextTurn = s.labelsTurn = s.gidTurn = ++turn;
            CSubjectRecord record = SubjectItems("");
            record.key = CObjectID(s.key);
            record.keyText = s.keyText;
            record.labels = s.labels;
            record.SetGID(s.gid);
            list.Add(record);
            model.push_back(s);
        } else if (what < 9) {
            std::size_t at = random() % model.size();
            if (what == 5)
                at = 0;
            else if (what == 6)
                at = model.size() - 1;
            list.Remove(CObjectID(model[at].key));
            removed.push_back(model[at].key);
            model.erase(model.begin() + std::ptrdiff_t(at));
        } else {
            ModelSubject& s = model[random() % model.size()];
            const CObjectID key(s.key);
            if (what == 9) {
                s.keyText = keyTexts[int(random() % keyTexts.size())];
                s.keyTextTurn = ++turn;
                list.SetKeyText(key, s.keyText);
            } else if (what == 10) {
                s.labels = labels[int(random() % labels.size())];
                s.labelsTurn = ++turn;
                list.SetLabels(key, s.labels);
            } else {
                s.gid = gids[int(random() % gids.size())];
                s.gidTurn = ++turn;
                list.SetGID(key, s.gid);
            }
        }
        if (step % 200 == 199 || model.size() < 2)
            check();
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(model.size(), 100u);

    // A walk that adds a subject at each of its first steps reaches those subjects too.
    const int before = list.GetCount();
    int walked = 0;
    for (auto p = list.GetStartPosition(CItemsList::ListOrder); p.IsValid(); p = list.GetNext(p)) {
        if (walked < 50)
            list.Add(SubjectItems(QByteArray("w" + QByteArray::number(walked)).constData()));
        ++walked;
    }
    EXPECT_EQ(walked, before + 50);

    // Down to one subject and to none, then one again.
    while (list.GetCount() > 1) {
        auto p = list.GetStartPosition(CItemsList::ListOrder);
        list.Remove(list.GetAt(p).key);
    }
    auto p = list.GetStartPosition(CItemsList::ListOrder);
    ASSERT_TRUE(p.IsValid());
    const CObjectID last = list.GetAt(p).key;
    EXPECT_FALSE(list.GetNext(p).IsValid());
    list.Remove(last);
    EXPECT_FALSE(list.GetStartPosition(CItemsList::ListOrder).IsValid());
    EXPECT_FALSE(list.Contains(last));
    EXPECT_TRUE(list.FindByLabels("smith").isEmpty());
    list.Add(SubjectItems("again"));
    EXPECT_EQ(list.Lookup(K("again")).key, K("again"));
    EXPECT_TRUE(list.GetStartPosition(CItemsList::ListOrder).IsValid());
}

// The rarely set fields take a block only when one is set to what no new record has; a record
// read from a file that stores none of them takes none and writes the same bytes.
TEST(SubjectRecord, RareFieldsHeldOnlyWhenSet)
{
    struct Case {
        const char* name;
        void (*change)(CSubjectRecord&);
        bool held;
    } cases[] = {
        {"nothing", [](CSubjectRecord&) {}, false},
        {"a null identifier", [](CSubjectRecord& r) { r.SetIdentifier(QString()); }, false},
        {"empty own details", [](CSubjectRecord& r) { r.SetOwnDetails(CObjectDetails()); }, false},
        {"a null GID", [](CSubjectRecord& r) { r.SetGID(QByteArray()); }, false},
        {"the flags, labels and a key text",
         [](CSubjectRecord& r) {
             r.flag = true;
             r.retouchPending = true;
             r.labels = "Lb";
             r.keyText = "k";
         },
         false},
        {"an empty identifier", [](CSubjectRecord& r) { r.SetIdentifier(QLatin1String("")); }, true},
        {"own details",
         [](CSubjectRecord& r) {
             CObjectDetails own;
             own.values.SetValue(K("F"), Variant(QStringLiteral("v")));
             r.SetOwnDetails(own);
         },
         true},
        {"a GID", [](CSubjectRecord& r) { r.SetGID("G"); }, true},
        {"an identifier", [](CSubjectRecord& r) { r.SetIdentifier("I"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSubjectRecord r = SubjectItems("S");
        c.change(r);
        EXPECT_EQ(r.rare.HasOwnBlock(), c.held);
        CItemsList list;
        list.Add(r);
        EXPECT_EQ(list.Lookup(K("S")).rare.HasOwnBlock(), c.held);
    }
    QByteArray stored = Bytes({0x00, 0x02}) + KeyItems("S") + Bytes({0}) + kNoDetails + Str("k1") + Bytes({1, 0, 0, 0});
    ArchiveMemory in(stored.data(), std::uint32_t(stored.size()));
    CSubjectRecord back;
    ReadArchiveSubjectRecord(in, back);
    EXPECT_FALSE(back.rare.HasOwnBlock());
    EXPECT_TRUE(back.labels.isEmpty());
    EXPECT_FALSE(back.labels.isNull());
    EXPECT_TRUE(SubjectItems("S").labels.isNull());
    ArchiveMemory out(4000);
    WriteArchiveSubjectRecord(out, back);
    EXPECT_EQ(Contents(out).toHex(), stored.toHex());
    // A change to the shared block's record is the record's own.
    CSubjectRecord twin = back;
    twin.SetGID("T");
    EXPECT_TRUE(twin.rare.HasOwnBlock());
    EXPECT_TRUE(back.GetGID().isNull());
    EXPECT_TRUE(twin.GetOwnDetails().fields.IsEmpty());
    EXPECT_TRUE(twin.GetIdentifier().isNull());
}
