// Composite versions, the composite record in its two layouts, its fingerprint and the list.
#include "model/compositeslist.h"

#include "core/archivememory.h"
#include "core/myexception.h"
#include "recordbytes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace recordbytes;

namespace {

// Checks the archive form of composite records, their designs, sort settings and versions, and the
// list that holds them. Records are written to memory and read back, or read from bytes put
// together by hand with the recordbytes helpers, so that an error made alike in writer and reader
// is caught too. The writer picks the schema word from the settings in use: up to 0x0600 a record
// holds a single version, from 0x0700 on it holds a default and keyed ones. Other tests cover
// lookups, the digest and the refusal of unknown schemas.
QByteArray Write(const CCompositeRecord& record)
{
    ArchiveMemory ar(4000);
    WriteArchiveCompositeRecord(ar, record);
    return Bytes(ar);
}

// Errors in the bytes reach the caller as exceptions. The optional atEnd tells whether the reader
// used up all the bytes, which shows a field left unread at the end.
CCompositeRecord Read(const QByteArray& bytes, bool* atEnd = nullptr)
{
    Reader in(bytes);
    CCompositeRecord record;
    ReadArchiveCompositeRecord(in.ar, record);
    if (atEnd)
        *atEnd = in.ar.Remaining() == 0;
    return record;
}

// The schema word comes first in a record, low byte first: 0x00, 0x07 is 0x0700. The casts to an
// unsigned byte keep a value of 0x80 or more from being extended with its sign.
std::uint16_t SchemaOf(const QByteArray& bytes)
{
    return std::uint16_t(std::uint8_t(bytes[0]) | (std::uint8_t(bytes[1]) << 8));
}

// A version with values in its pose, designs and sort but without views, rows or overlaps, so that
// on its own it needs no schema above 0x0700. Only the code and the description depend on the
// argument.
CCompositeVersion Version(const char* code)
{
    CCompositeVersion v;
    v.Code = QString::fromLatin1(code);
    v.Description = QStringLiteral("Version ") + v.Code;
    v.MainChoice.Pose = QStringLiteral("1\t2");
    v.Designs.PageLayout = CObjectID("page");
    v.Designs.BlockLayout = CObjectID("block");
    v.Sort.keys[0].type = CObjectsSort::Subject;
    v.Sort.keys[0].field = QStringLiteral("Last Name");
    v.Sort.UnmatchedWhat = 2;
    v.Sort.UnmatchedGetCopy = true;
    return v;
}

// Compares field by field so that a failure names the setting. RandomizeSeed is not among them.
void ExpectSameVersion(const CCompositeVersion& a, const CCompositeVersion& b)
{
    EXPECT_EQ(a.Code, b.Code);
    EXPECT_EQ(a.Description, b.Description);
    EXPECT_EQ(a.MainChoice, b.MainChoice);
    EXPECT_EQ(a.SecondChoice, b.SecondChoice);
    EXPECT_EQ(a.ExcludeOnline, b.ExcludeOnline);
    EXPECT_TRUE(a.Sort == b.Sort);
    EXPECT_EQ(0, a.Designs.Compare(b.Designs));
    EXPECT_EQ(a.RowOptions, b.RowOptions);
    EXPECT_EQ(a.OverlapX, b.OverlapX);
    EXPECT_EQ(a.OverlapY, b.OverlapY);
    EXPECT_EQ(a.TopRow, b.TopRow);
    EXPECT_EQ(a.BottomRow, b.BottomRow);
}

void ExpectSameRecord(const CCompositeRecord& a, const CCompositeRecord& b)
{
    EXPECT_EQ(a.Key, b.Key);
    EXPECT_EQ(a.Description, b.Description);
    EXPECT_EQ(a.SubType, b.SubType);
    EXPECT_EQ(a.OnlineOffer, b.OnlineOffer);
    EXPECT_TRUE(a.Objects == b.Objects);
    EXPECT_EQ(a.Number, b.Number);
    EXPECT_TRUE(a.DetailsValues == b.DetailsValues);
    ExpectSameVersion(a.Versions.Default(), b.Versions.Default());
    // The order of the keys counts as well. The test must stop on a difference, since the loop
    // looks up the keys of a in b.
    ASSERT_EQ(a.Versions.Keys(), b.Versions.Keys());
    for (const QString& key : a.Versions.Keys())
        ExpectSameVersion(a.Versions.Get(key), b.Versions.Get(key));
    // The digest is compared last, as a check that it doesn't depend on anything lost in the
    // archive.
    EXPECT_EQ(a.GetDigest(), b.GetDigest());
}

// Has neither key, poses nor keyed versions, so the lowest schema, 0x0100, can hold it. A case
// that adds one setting then shows which schema that setting calls for.
CCompositeRecord BaseRecord()
{
    CCompositeRecord r;
    r.Description = QStringLiteral("Class 4B");
    r.Number = 17;
    r.Objects.includedFolders.append(CObjectID("F1"));
    r.Objects.excludedSubjects.append(CObjectID("S9"));
    r.Objects.SetName(CObjectID("S2"), QStringLiteral("Teacher"));
    r.Versions.Default().Designs.PageLayout = CObjectID("page");
    r.Versions.Default().Sort.UnmatchedWhat = 1;
    return r;
}

} // namespace

TEST(CompositeRecord, RoundTripsEverySchemaOfBothLayouts)
{
    struct Case {
        const char* name;
        // The lowest schema able to hold the settings, which the writer is expected to choose.
        std::uint16_t schema;
        std::function<void(CCompositeRecord&)> set;
    };
    // The cases climb through the schemas one setting at a time: a key needs 0x0200, a main pose
    // 0x0300, overlaps 0x0400 and so on. Details values alone don't raise the schema, and overlaps
    // raise it even without the group type. From 0x0800 on, one view or row in any version,
    // default or keyed, lifts the whole record.
    const Case cases[] = {
        {"plain", 0x0100, [](CCompositeRecord&) {}},
        {"details values stay in the single layout", 0x0100,
         [](CCompositeRecord& r) {
             VARIANT v;
             v.vt = VT_I4;
             v.lVal = 42;
             r.DetailsValues.SetValue(CObjectID("field"), v);
         }},
        {"key", 0x0200, [](CCompositeRecord& r) { r.Key = QStringLiteral("K7X2M9QP"); }},
        {"main pose", 0x0300, [](CCompositeRecord& r) { r.Versions.Default().MainChoice.Pose = QStringLiteral("2"); }},
        {"group type with overlaps", 0x0400,
         [](CCompositeRecord& r) {
             r.Versions.Default().RowOptions = 0x0013;
             r.Versions.Default().OverlapX = 0.25;
             r.Versions.Default().OverlapY = -0.5;
         }},
        {"overlaps without group type", 0x0400, [](CCompositeRecord& r) { r.Versions.Default().OverlapX = 0.125; }},
        {"second pose", 0x0500, [](CCompositeRecord& r) { r.Versions.Default().SecondChoice.Pose = QStringLiteral("3"); }},
        {"subtype", 0x0600, [](CCompositeRecord& r) { r.SubType = QStringLiteral("staff"); }},
        {"one keyed version", 0x0700, [](CCompositeRecord& r) { r.Versions.Set(QStringLiteral("V1"), Version("A")); }},
        {"default code, description and online exclusion", 0x0700,
         [](CCompositeRecord& r) {
             r.Versions.Default().Code = QStringLiteral("D");
             r.Versions.Default().Description = QStringLiteral("Default");
             r.Versions.Default().ExcludeOnline = true;
         }},
        {"online offer and details values", 0x0700,
         [](CCompositeRecord& r) {
             r.OnlineOffer = -1;
             r.Versions.Set(QStringLiteral("V1"), Version("A"));
             VARIANT v;
             v.vt = VT_I4;
             v.lVal = 7;
             r.DetailsValues.SetValue(CObjectID("field"), v);
         }},
        {"a keyed version's view", 0x0800,
         [](CCompositeRecord& r) {
             CCompositeVersion v = Version("B");
             v.SecondChoice.View = QStringLiteral("front");
             // This first version has no view; the second one alone has to raise the schema.
             r.Versions.Set(QStringLiteral("V1"), Version("A"));
             r.Versions.Set(QStringLiteral("V2"), v);
         }},
        {"default view alone", 0x0800, [](CCompositeRecord& r) { r.Versions.Default().MainChoice.View = QStringLiteral("side"); }},
        {"both rows of the default version", 0x0900,
         [](CCompositeRecord& r) {
             r.Versions.Default().TopRow.Pose = QStringLiteral("9");
             r.Versions.Default().BottomRow.Group = QStringLiteral("staff");
         }},
        {"a keyed version's row", 0x0900,
         [](CCompositeRecord& r) {
             CCompositeVersion v = Version("C");
             v.BottomRow.View = QStringLiteral("wide");
             v.Designs.Flags = CCompositeDesigns::Randomize;
             v.Designs.RandomizeMaxX = 0.1;
             // "ZZ" goes in before "AA", so a writer or reader that sorted the keys would fail the
             // comparison of key order.
             r.Versions.Set(QStringLiteral("ZZ"), v);
             r.Versions.Set(QStringLiteral("AA"), Version("D"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCompositeRecord record = BaseRecord();
        c.set(record);
        const QByteArray bytes = Write(record);
        EXPECT_EQ(c.schema, SchemaOf(bytes));
        bool atEnd = false;
        const CCompositeRecord back = Read(bytes, &atEnd);
        // Bytes left over would mean that the reader knows fewer fields than the writer wrote.
        EXPECT_TRUE(atEnd);
        ExpectSameRecord(record, back);
        // Writing the record again must give the same bytes. This also covers values that
        // ExpectSameRecord doesn't compare.
        EXPECT_EQ(bytes, Write(back));
    }
}

TEST(CompositeRecord, ReadsAHandBuiltSingleVersionRecord)
{
    // An empty list: its schema word and a count of 0.
    const QByteArray none = W(0x0100) + D(0);
    // The one filled list holds folder F1; the six after it are empty.
    const QByteArray objects = W(0x0100) + W(0x0100) + W(0x0100) + D(1) + ID("F1") + none + none + none + none + none + none;
    // The first sort key has type 1, the field "Name" and a descending order. Three empty keys
    // follow, then the unmatched choice 3 and the copy flag.
    const QByteArray sort = W(0x0100) + W(0x0100) + B(1) + D(0) + D(0) + W(0x0100) + D(1) + S("Name") + B(0) + W(0x0100)
        + D(0) + W(0x0100) + D(0) + W(0x0100) + D(0) + D(3) + B(1);
    // Four layout ids, then board place 2, flags 4 and the size override, which is what schema
    // 0x0200 adds to the designs.
    const QByteArray designs = W(0x0200) + ID("page") + ID("") + ID("") + ID("") + D(2) + D(4) + S("300:400:1");
    // In the single layout the parts are stored flat: number 5, row options and details values
    // follow the designs. The key and the main pose stand at the end because schemas 0x0200 and
    // 0x0300 added them there.
    const QByteArray bytes = W(0x0300) + S("Class") + objects + sort + designs + D(5) + W(0x0012) + NoValues() + S("KEY") + S("1");
    bool atEnd = false;
    const CCompositeRecord r = Read(bytes, &atEnd);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(QStringLiteral("Class"), r.Description);
    EXPECT_EQ(CObjectIDList{CObjectID("F1")}, r.Objects.includedFolders);
    const CCompositeVersion& d = r.Versions.Default();
    EXPECT_EQ(1, d.Sort.keys[0].type);
    EXPECT_EQ(QStringLiteral("Name"), d.Sort.keys[0].field);
    EXPECT_FALSE(d.Sort.keys[0].ascending);
    EXPECT_EQ(3, d.Sort.UnmatchedWhat);
    EXPECT_TRUE(d.Sort.UnmatchedGetCopy);
    EXPECT_EQ(CObjectID("page"), d.Designs.PageLayout);
    EXPECT_EQ(2, d.Designs.BoardPlace);
    EXPECT_EQ(4u, d.Designs.Flags);
    EXPECT_EQ(QStringLiteral("300:400:1"), d.Designs.PageReSize);
    EXPECT_EQ(5, r.Number);
    EXPECT_EQ(0x0012, d.RowOptions);
    EXPECT_EQ(1, d.GetRowType());
    EXPECT_EQ(QStringLiteral("KEY"), r.Key);
    EXPECT_EQ(QStringLiteral("1"), d.MainChoice.Pose);
    // Schema 0x0300 holds neither a second pose nor a subtype, so both must come back empty.
    EXPECT_TRUE(d.SecondChoice.Pose.isEmpty());
    EXPECT_TRUE(r.SubType.isEmpty());
    EXPECT_EQ(0, r.Versions.GetCount());
}

TEST(CompositeRecord, KeepsVersionKeysAndGivesEmptySlotsNewOnes)
{
    CCompositeRecord record = BaseRecord();
    record.Versions.Set(QStringLiteral("Q2"), Version("b"));
    record.Versions.Set(QStringLiteral("A1"), Version("a"));
    const CCompositeRecord back = Read(Write(record));
    // Keys return in the order they were set, not sorted.
    EXPECT_EQ((QStringList{QStringLiteral("Q2"), QStringLiteral("A1")}), back.Versions.Keys());

    // Older writers leave every key slot empty: new keys each time, codes and order kept.
    QByteArray bytes = Write(record);
    for (const char* key : {"Q2", "A1"}) {
        const QByteArray slot = S(key);
        // The search includes the four zero bytes in front of the slot, so the key's text can't be
        // matched at some other place.
        const int at = bytes.indexOf(D(0) + slot);
        ASSERT_GT(at, 0);
        // Skips those four bytes and puts an empty string into the slot. The array gets shorter,
        // which the reader doesn't mind as it goes from field to field.
        bytes.replace(at + 4, slot.size(), S(""));
    }
    const CCompositeRecord first = Read(bytes);
    const CCompositeRecord second = Read(bytes);
    ASSERT_EQ(2, first.Versions.GetCount());
    // The bytes are the same both times, so the new keys must be generated afresh on each read and
    // not derived from the content.
    EXPECT_NE(first.Versions.Keys(), second.Versions.Keys());
    EXPECT_NE(first.Versions.Keys()[0], first.Versions.Keys()[1]);
    for (const CCompositeRecord* r : {&first, &second}) {
        EXPECT_EQ(8, r->Versions.Keys()[0].size());
        EXPECT_EQ(QStringLiteral("b"), r->Versions.GetAt(0).Code);
        EXPECT_EQ(QStringLiteral("a"), r->Versions.GetAt(1).Code);
        // The stored code is "a" and the search is for "A": codes are found without regard to
        // case.
        EXPECT_EQ(r->Versions.Keys()[1], r->Versions.FindKeyByCode(QStringLiteral("A")));
    }
}

TEST(CompositeRecord, RefusesUnknownSchemaWords)
{
    struct Case {
        std::uint16_t schema;
        const char* where;
    };
    // The text names the place that refused the word. 0x0601 is only one above a known schema, and
    // a known major with an unknown minor is refused just as 0x0A00 is.
    const Case cases[] = {
        {0x0601, "composite(251)"}, {0x0A00, "composite(251)"}, {0x0701, "composite(251)"},
        {0x05FF, "composite(203)"}, {0x8000, "composite(203)"}, {0x0000, "composite(203)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        try {
            // The zero bytes give the reader something to go on with, so the exception must come
            // from the schema word and not from the end of the data.
            Read(W(c.schema) + QByteArray(64, '\0'));
            ADD_FAILURE() << "accepted";
        } catch (const Archive::BadSchema& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.where)) << e.what();
        }
    }
    // A valid record cut off after 20 bytes has a good schema word and must fail for want of data
    // instead.
    EXPECT_THROW(Read(Write(BaseRecord()).left(20)), Archive::EndOfFile);
}

TEST(CompositeDesigns, PicksTheLowestSchemaAndReadsOlderOnes)
{
    struct Case {
        const char* name;
        std::function<void(CCompositeDesigns&)> set;
        std::uint16_t schema;
    };
    // A size override needs 0x0200. Randomize and relative heights bring numbers of their own and
    // need 0x0300, while a flag without numbers, such as PlaceBottomUp, stays at 0x0100.
    const Case cases[] = {
        {"empty", [](CCompositeDesigns&) {}, 0x0100},
        {"size override", [](CCompositeDesigns& d) { d.PageReSize = QStringLiteral("x"); }, 0x0200},
        {"randomize", [](CCompositeDesigns& d) { d.Flags = CCompositeDesigns::Randomize; d.RandomizeMaxY = 2; }, 0x0300},
        {"relative heights", [](CCompositeDesigns& d) { d.Flags = CCompositeDesigns::RelativeHeights; d.PlaceHead = 0.1; d.PlaceFeet = 0.9; }, 0x0300},
        {"other flags", [](CCompositeDesigns& d) { d.Flags = CCompositeDesigns::PlaceBottomUp; }, 0x0100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCompositeDesigns designs;
        designs.BoardLayout = CObjectID("board");
        c.set(designs);
        ArchiveMemory out(4000);
        WriteArchiveCompositeDesigns(out, designs);
        const QByteArray bytes = Bytes(out);
        EXPECT_EQ(c.schema, SchemaOf(bytes));
        Reader in(bytes);
        CCompositeDesigns back;
        ReadArchiveCompositeDesigns(in.ar, back);
        EXPECT_EQ(0, designs.Compare(back));
    }

    // Major 1 empties the size override and zeroes the numbers of the record read into.
    CCompositeDesigns filled;
    // Filled beforehand because a fresh object would have these fields empty anyway, and the test
    // couldn't tell whether the reader had reset them.
    filled.PageReSize = QStringLiteral("old");
    filled.PlaceHead = 3;
    Reader in(W(0x0100) + ID("p") + ID("b") + ID("") + ID("") + D(1) + D(0x20));
    ReadArchiveCompositeDesigns(in.ar, filled);
    EXPECT_TRUE(filled.PageReSize.isEmpty());
    EXPECT_EQ(0, filled.PlaceHead);
    EXPECT_EQ(0x20u, filled.Flags);

    // The word is one major above the highest known one and must be refused before the id is read.
    Reader bad(W(0x0400) + ID("p"));
    CCompositeDesigns none;
    try {
        ReadArchiveCompositeDesigns(bad.ar, none);
        ADD_FAILURE() << "accepted";
    } catch (const Archive::BadSchema& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("compositedesigns(55)")) << e.what();
    }
}

TEST(CompositeDesigns, CompareIsThreeWayInFieldOrder)
{
    CCompositeDesigns a, b;
    a.PageLayout = CObjectID("a");
    b.PageLayout = CObjectID("b");
    // Points the other way than the page layout: a's 0 is greater than -5. The result below shows
    // that the page layout is compared first.
    b.BoardPlace = -5;
    EXPECT_LT(a.Compare(b), 0);
    EXPECT_GT(b.Compare(a), 0);
    // With equal page layouts the board place decides, and the order of a and b turns round.
    b.PageLayout = a.PageLayout;
    EXPECT_GT(a.Compare(b), 0);
    EXPECT_LT(b.Compare(a), 0);
    b.BoardPlace = 0;
    // The last difference is in one of the randomize numbers, which must take part in the
    // comparison too.
    b.RandomizeMaxY = 1;
    EXPECT_LT(a.Compare(b), 0);
    EXPECT_EQ(0, a.Compare(a));
}

TEST(CompositeVersions, LookupsByKeyAndCode)
{
    CCompositeVersions versions({{QStringLiteral("k1"), Version("One")}, {QStringLiteral("k2"), Version("Two")},
                                 {QStringLiteral("k1"), Version("Uno")}});
    versions.Default().Code = QStringLiteral("default");
    // A key given twice keeps its first place (listed twice, a save would write the version twice).
    EXPECT_EQ((QStringList{QStringLiteral("k1"), QStringLiteral("k2")}), versions.Keys());
    // The later entry for k1 replaces the value of the first one but not its place.
    EXPECT_EQ(QStringLiteral("Uno"), versions.Get(QStringLiteral("k1")).Code);
    EXPECT_EQ(QStringLiteral("default"), versions.Get(QString()).Code);
    // An unknown key gives an unset version and not the default; only an empty key leads there.
    EXPECT_FALSE(versions.Get(QStringLiteral("missing")).IsSet());
    EXPECT_EQ(QStringLiteral("k2"), versions.FindKeyByCode(QStringLiteral("TWO")));
    // By code it is different: a code nobody has falls back to the default version.
    EXPECT_EQ(QStringLiteral("default"), versions.GetByCode(QStringLiteral("nobody")).Code);
    EXPECT_EQ(QStringLiteral("default"), versions.GetByCode(QString()).Code);
    EXPECT_EQ(QStringLiteral("Two"), versions.GetAt(1).Code);

    EXPECT_FALSE(versions.AnyRowImages(versions.Keys(), false));
    // With true the answer is yes even for an empty list of keys.
    EXPECT_TRUE(versions.AnyRowImages(QStringList(), true));
    CCompositeVersion rows = Version("R");
    // A use number alone is enough for a row to count, without pose, view or group.
    rows.TopRow.Use = 1;
    versions.Set(QStringLiteral("k3"), rows);
    EXPECT_TRUE(versions.AnyRowImages(versions.Keys(), false));

    versions.Clear();
    EXPECT_EQ(0, versions.GetCount());
    // Clear drops the keyed versions and leaves the default one as it was.
    EXPECT_EQ(QStringLiteral("default"), versions.Get(QString()).Code);

    // An empty key names the default version; no keyed entry is made under it.
    const CCompositeVersions unkeyed({{QString(), Version("Base")}, {QStringLiteral("k"), Version("K")}});
    EXPECT_EQ(QStringLiteral("Base"), unkeyed.Default().Code);
    EXPECT_EQ(QStringList{QStringLiteral("k")}, unkeyed.Keys());
    CCompositeRecord record;
    // The round trip shows that the version given under an empty key is saved as the default and
    // not a second time as a keyed one.
    record.Versions = unkeyed;
    const CCompositeRecord back = Read(Write(record));
    EXPECT_EQ(QStringLiteral("Base"), back.Versions.Default().Code);
    ASSERT_EQ(1, back.Versions.GetCount());
    EXPECT_EQ(QStringLiteral("K"), back.Versions.GetAt(0).Code);
}

TEST(CompositeVersions, IsSetLooksAtEverySettingButTheSeed)
{
    struct Case {
        const char* name;
        std::function<void(CCompositeVersion&)> set;
        bool isSet;
    };
    // Each case that expects true changes a single setting, so one that IsSet forgets to look at
    // fails under its own name. The seed by itself leaves the version unset.
    const Case cases[] = {
        {"default", [](CCompositeVersion&) {}, false},
        {"seed only", [](CCompositeVersion& v) { v.RandomizeSeed = 9; }, false},
        {"use number", [](CCompositeVersion& v) { v.SecondChoice.Use = 1; }, true},
        {"unmatched", [](CCompositeVersion& v) { v.Sort.UnmatchedGetCopy = true; }, true},
        {"row options", [](CCompositeVersion& v) { v.RowOptions = 2; }, true},
        {"design", [](CCompositeVersion& v) { v.Designs.PlaceFeet = 1; }, true},
        {"bottom row", [](CCompositeVersion& v) { v.BottomRow.Group = QStringLiteral("g"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCompositeVersion v;
        c.set(v);
        EXPECT_EQ(c.isSet, v.IsSet());
    }
}

TEST(CompositeRecord, FingerprintFollowsTheSettings)
{
    CCompositeRecord a = BaseRecord();
    a.Versions.Set(QStringLiteral("V"), Version("A"));
    // Built separately and not copied from a, so equal digests must come from equal content.
    CCompositeRecord b = BaseRecord();
    b.Versions.Set(QStringLiteral("V"), Version("A"));
    EXPECT_EQ(a.GetDigest(), b.GetDigest());
    // An MD5 hash has 16 bytes, which base64 turns into 24 characters, two of them padding;
    // without the padding 22 remain.
    EXPECT_EQ(22, a.GetDigest().size());

    // One change from each area: a version's code, the subtype, a set of subjects, a subject's
    // name and a row of the default version. Get returns a version that has to be stored again
    // with Set for the change to take effect.
    const std::function<void(CCompositeRecord&)> changes[] = {
        [](CCompositeRecord& r) { CCompositeVersion v = r.Versions.Get(QStringLiteral("V")); v.Code = QStringLiteral("B"); r.Versions.Set(QStringLiteral("V"), v); },
        [](CCompositeRecord& r) { r.SubType = QStringLiteral("x"); },
        [](CCompositeRecord& r) { r.Objects.subjectsWithoutCopy.Insert(CObjectID("S1")); },
        [](CCompositeRecord& r) { r.Objects.SetName(CObjectID("S2"), QStringLiteral("Principal")); },
        [](CCompositeRecord& r) { r.Versions.Default().TopRow.Pose = QStringLiteral("1"); },
    };
    int i = 0;
    for (const auto& change : changes) {
        SCOPED_TRACE(i++);
        // A fresh copy for each change, so that the changes don't add up.
        CCompositeRecord c = b;
        change(c);
        EXPECT_NE(a.GetDigest(), c.GetDigest());
    }
    // Overlaps count only under the group type.
    CCompositeRecord d = b;
    d.Versions.Default().OverlapX = 1;
    // The overlap is set but the group type is not, so the digest stays the same.
    EXPECT_EQ(a.GetDigest(), d.GetDigest());
    d.Versions.Default().RowOptions |= CCompositeVersion::GroupType;
    // Copied after the group type was set, so that d and e differ in nothing but the overlap.
    CCompositeRecord e = d;
    e.Versions.Default().OverlapX = 2;
    EXPECT_NE(d.GetDigest(), e.GetDigest());
}

TEST(CompositesList, RoundTripsWithKeysAndObjectLinks)
{
    CCompositesList list;
    CCompositeRecord one = BaseRecord();
    one.Key = QStringLiteral("KEYONE");
    CCompositeRecord two = BaseRecord();
    two.Objects.includedFolders = CObjectIDList{CObjectID("F2")};
    two.Versions.Set(QStringLiteral("V"), Version("A"));
    // Added in the order c2, c1, while the ids are expected as c1, c2 after reading: the list
    // gives them in the order of the ids.
    list.SetComposite(CObjectID("c2"), two);
    list.SetComposite(CObjectID("c1"), one);

    ArchiveMemory out(4000);
    WriteArchiveCompositesList(out, list);
    Reader in(Bytes(out));
    CCompositesList back;
    // Reading must replace what the list already holds, so this entry has to be gone afterwards.
    back.SetComposite(CObjectID("stale"), one);
    ReadArchiveCompositesList(in.ar, back);
    EXPECT_EQ((CObjectIDList{CObjectID("c1"), CObjectID("c2")}), back.GetIds());
    EXPECT_EQ(CObjectID("c1"), back.FindByKey(QStringLiteral("KEYONE")));
    // Keys are matched with regard to case, unlike version codes.
    EXPECT_TRUE(back.FindByKey(QStringLiteral("keyone")).IsEmpty());
    EXPECT_EQ(CObjectIDList{CObjectID("c2")}, back.GetCompositesOf(CCompositesList::IncludedFolders, CObjectID("F2")));
    ExpectSameRecord(two, back.GetComposite(CObjectID("c2")));
    // The flag chooses between included (true) and excluded (false) links. The base record
    // excludes subject S9 and includes no subjects.
    EXPECT_EQ(CObjectIDList{CObjectID("F2")}, back.GetFolderLinks(CObjectID("c2"), true));
    EXPECT_EQ(CObjectIDList{CObjectID("S9")}, back.GetSubjectLinks(CObjectID("c2"), false));
    EXPECT_TRUE(back.GetSubjectLinks(CObjectID("c2"), true).isEmpty());
    EXPECT_THROW(back.GetSubjectSet(CObjectID("none")), CMyException);

    // A replaced record moves its key and links.
    one.Key = QStringLiteral("KEYTWO");
    one.Objects.includedFolders = CObjectIDList{CObjectID("F2")};
    // The id exists already, so the old key and the old folder link have to be dropped before the
    // new ones count: KEYONE and F1 must find nothing, while F2 now leads to both composites.
    back.SetComposite(CObjectID("c1"), one);
    EXPECT_TRUE(back.FindByKey(QStringLiteral("KEYONE")).IsEmpty());
    EXPECT_EQ(CObjectID("c1"), back.FindByKey(QStringLiteral("KEYTWO")));
    EXPECT_EQ(2, back.GetCompositesOf(CCompositesList::IncludedFolders, CObjectID("F2")).size());
    EXPECT_TRUE(back.GetCompositesOf(CCompositesList::IncludedFolders, CObjectID("F1")).isEmpty());
    back.RemoveComposite(CObjectID("c1"));
    EXPECT_TRUE(back.FindByKey(QStringLiteral("KEYTWO")).IsEmpty());
    // A second removal is an error and not silently ignored.
    EXPECT_THROW(back.RemoveComposite(CObjectID("c1")), CMyException);
    EXPECT_THROW(back.GetComposite(CObjectID("c1")), CMyException);

    Reader bad(W(0x0200) + D(0));
    EXPECT_THROW(ReadArchiveCompositesList(bad.ar, back), Archive::BadSchema);
    // c2 is still there, so the schema word is checked before the list is emptied; a refused
    // archive leaves the old content in place.
    EXPECT_EQ(1, back.GetCount());
}

TEST(ItemsSort, RecordCarriesTheUnmatchedChoiceAndRefusesOtherMajors)
{
    CItemsSort sort;
    // The second key is filled and the first left at its default, so a reader that moved keys up
    // to the front would fail.
    sort.keys[1].type = CObjectsSort::Folder;
    sort.keys[1].field = QStringLiteral("Grade");
    // A negative number shows that the value is kept with its sign.
    sort.UnmatchedWhat = -3;
    sort.UnmatchedGetCopy = true;
    ArchiveMemory out(4000);
    WriteArchiveItemsSort(out, sort);
    Reader in(Bytes(out));
    CItemsSort back;
    ReadArchiveItemsSort(in.ar, back);
    EXPECT_TRUE(sort == back);
    back.Reset();
    EXPECT_TRUE(back == CItemsSort());

    // Nothing follows the schema word, so the refusal has to come from the word itself.
    Reader bad(W(0x0200));
    try {
        ReadArchiveItemsSort(bad.ar, back);
        ADD_FAILURE() << "accepted";
    } catch (const Archive::BadSchema& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("compositesettings(49)")) << e.what();
    }
}

TEST(CompositeRecord, ReadsAHandBuiltMultiVersionRecordFieldByField)
{
    const QByteArray none = W(0x0100) + D(0);
    const QByteArray objects = W(0x0100) + W(0x0100) + W(0x0100) + D(1) + ID("F1") + none + none + none + none + none + none;
    const QByteArray sort = W(0x0100) + W(0x0100) + B(1) + D(0) + D(0) + W(0x0100) + D(1) + S("Name") + B(0) + W(0x0100)
        + D(0) + W(0x0100) + D(0) + W(0x0100) + D(0) + D(3) + B(1);
    // The designs carry their own schema word, here the lowest, independent of the record's
    // 0x0900.
    const QByteArray designs = W(0x0100) + ID("page") + ID("block") + ID("") + ID("") + D(0) + D(8);
    // Older files hold 0 and an empty slot before each entry.
    const auto entry = [&](const char* code, const char* tag) {
        const QByteArray t(tag);
        // After the code and description come the two poses, the online exclusion, the designs,
        // row options, overlaps and sort. The views and then the top and bottom rows stand at the
        // end, as schemas 0x0800 and 0x0900 added them.
        return D(0) + S("") + S(code) + S(("desc" + t).constData()) + S(("pose" + t).constData()) + S(("main" + t).constData())
            + B(1) + designs + W(0x0013) + F(0.25) + F(0.5) + sort + S(("view" + t).constData()) + S(("vmain" + t).constData())
            + S(("tp" + t).constData()) + S(("tv" + t).constData()) + S(("tg" + t).constData()) + S(("bp" + t).constData())
            + S(("bv" + t).constData()) + S(("bg" + t).constData());
    };
    // The count of 1 covers only the keyed versions; the default one comes first and isn't
    // counted. Unlike in the single layout, the key leads the record and the objects close it.
    const QByteArray bytes = W(0x0900) + S("KEY") + D(7) + S("Class") + S("sub") + D(1) + entry("", "0") + entry("B", "1") + objects;
    bool atEnd = false;
    const CCompositeRecord r = Read(bytes, &atEnd);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(QStringLiteral("KEY"), r.Key);
    EXPECT_EQ(7, r.Number);
    EXPECT_EQ(QStringLiteral("Class"), r.Description);
    EXPECT_EQ(QStringLiteral("sub"), r.SubType);
    EXPECT_EQ(0, r.OnlineOffer);
    EXPECT_EQ(CObjectIDList{CObjectID("F1")}, r.Objects.includedFolders);
    ASSERT_EQ(1, r.Versions.GetCount());
    EXPECT_EQ(8, r.Versions.Keys()[0].size()) << "an empty slot gets a new key";
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Both versions go through the same checks, and i is also the tag that entry put into
        // their texts.
        const CCompositeVersion v = i == 0 ? r.Versions.Default() : r.Versions.GetAt(0);
        const QString t = QString::number(i);
        EXPECT_EQ(i == 0 ? QString() : QStringLiteral("B"), v.Code);
        EXPECT_EQ(QStringLiteral("desc") + t, v.Description);
        EXPECT_EQ(QStringLiteral("pose") + t, v.MainChoice.Pose);
        EXPECT_EQ(QStringLiteral("main") + t, v.SecondChoice.Pose);
        EXPECT_TRUE(v.ExcludeOnline);
        EXPECT_EQ(CObjectID("block"), v.Designs.BlockLayout);
        EXPECT_EQ(8u, v.Designs.Flags);
        EXPECT_EQ(0x0013, v.RowOptions);
        EXPECT_EQ(0.25, v.OverlapX);
        EXPECT_EQ(0.5, v.OverlapY);
        EXPECT_EQ(QStringLiteral("Name"), v.Sort.keys[0].field);
        EXPECT_EQ(3, v.Sort.UnmatchedWhat);
        EXPECT_EQ(QStringLiteral("view") + t, v.MainChoice.View);
        EXPECT_EQ(QStringLiteral("vmain") + t, v.SecondChoice.View);
        EXPECT_EQ(QStringLiteral("tp") + t, v.TopRow.Pose);
        EXPECT_EQ(QStringLiteral("tv") + t, v.TopRow.View);
        EXPECT_EQ(QStringLiteral("tg") + t, v.TopRow.Group);
        EXPECT_EQ(QStringLiteral("bp") + t, v.BottomRow.Pose);
        EXPECT_EQ(QStringLiteral("bv") + t, v.BottomRow.View);
        EXPECT_EQ(QStringLiteral("bg") + t, v.BottomRow.Group);
    }
}

TEST(CompositeRecord, TheFingerprintIsFixedByItsBytes)
{
    // Worked out from the byte sequence alone (MD5, URL-safe base64 without padding).
    CCompositeRecord record;
    record.Key = QStringLiteral("K1");
    record.SubType = QStringLiteral("S");
    record.Versions.Default().Code = QStringLiteral("A");
    record.Versions.Default().Description = QStringLiteral("D");
    CCompositeVersion keyed;
    // Only the code is set, so the fixed digest covers a keyed version that is otherwise at its
    // defaults.
    keyed.Code = QStringLiteral("B");
    record.Versions.Set(QStringLiteral("ANYKEY"), keyed);
    record.Objects.includedFolders.append(CObjectID("F"));
    // The other digest tests compare two results of the same code. A fixed text also notices a
    // change in the order or encoding of the hashed fields.
    EXPECT_EQ(QStringLiteral("-WdzFa54_zKw7p1U_SxPAg"), record.GetDigest());
    // The version key is no part of it; its Code is.
    CCompositeRecord renamed = record;
    // Emptied first, because a Set under another key would otherwise add a second version beside
    // ANYKEY.
    renamed.Versions = CCompositeVersions();
    renamed.Versions.Default() = record.Versions.Default();
    renamed.Versions.Set(QStringLiteral("OTHER"), keyed);
    EXPECT_EQ(record.GetDigest(), renamed.GetDigest());
}
