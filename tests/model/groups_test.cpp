// Group names, group records and the groups list: lowest schema words, golden bytes, links and keys.
#include "model/groupslist.h"

#include "core/archivememory.h"
#include "core/myexception.h"
#include "tests/model/recordbytes.h"
#include "tests/model/thrownfrom.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace recordbytes;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {
// Makes a name that refers to a subject. Type has to be set along with the id, because it decides
// which of the fields are written.
CGroupName Subject(const char* id)
{
    CGroupName n;
    n.Type = CGroupName::TypeSubject;
    n.SubjectID = CObjectID(id);
    return n;
}
} // namespace

TEST(GroupNames, ListsAndCopies)
{
    CGroupNames names;
    EXPECT_EQ(names.GetListCount(), 0);
    // List -1 holds the default names. It can be asked for even when there are no lists, and
    // GetListCount does not include it.
    EXPECT_EQ(names.GetNameCount(-1), 0);
    EXPECT_TRUE(names.IsEmpty());
    EXPECT_EQ(names.AddName(-1, Subject("s")), 0);
    EXPECT_TRUE(names.IsEmpty()) << "default names do not count";
    // The default names have no title or number to set, so this call is accepted without effect.
    // Any other negative list throws, as -2 does below.
    names.SetList(-1, "ignored", 4);
    EXPECT_EQ(names.AddList("Row 1", 2), 0);
    CGroupName text;
    text.Type = CGroupName::TypeText;
    text.Text = "Teacher";
    names.AddName(0, text);
    // The copy is taken before both changes and must keep the old names, in the ordinary list as
    // well as in the default one.
    const CGroupNames copy = names;
    names.SetName(0, 0, Subject("x"));
    names.SetName(-1, 0, text);
    EXPECT_EQ(copy.GetName(0, 0).Text, "Teacher");
    EXPECT_EQ(copy.GetName(-1, 0).SubjectID, CObjectID("s"));
    EXPECT_EQ(names.GetName(0, 0).SubjectID, CObjectID("x"));
    // The plus sign turns each lambda into a plain function pointer, which gives all five the one
    // type that the list needs. There is one list with one name by now, so list 1, name 1, list 5,
    // list -2 and name -1 are all out of range.
    for (auto call : {+[](CGroupNames& n) { n.GetList(1); }, +[](CGroupNames& n) { n.GetName(0, 1); },
                      +[](CGroupNames& n) { n.AddName(5, CGroupName()); }, +[](CGroupNames& n) { n.SetList(-2, "", 0); },
                      +[](CGroupNames& n) { n.SetName(0, -1, CGroupName()); }}) {
        ExpectThrownFrom([&] { call(names); }, E_INVALIDARG, "groupnames");
    }
}

TEST(GroupNames, RecordsByteForByte)
{
    // A name is written with the lowest schema that can hold it: 0x0100 for the basic fields,
    // 0x0200 once there is a prefix, 0x0300 once there is a face with an id. A higher schema also
    // writes the fields of the lower ones, so the face row has two empty texts before its face.
    struct Case {
        const char* name;
        CGroupName value;
        QByteArray bytes;
    } cases[] = {
        {"subject only", Subject("s1"), W(0x0100) + D(2) + ID("s1")},
        {"text with prefix", [] { CGroupName n; n.Type = 1; n.Text = "T"; n.Prefix = "Mr "; return n; }(),
         W(0x0200) + D(1) + S("T") + S("Mr ") + S("")},
        {"face without id is not written", [] { CGroupName n = Subject("s"); n.Face.CaptureX = 0.5; return n; }(),
         W(0x0100) + D(2) + ID("s")},
        {"other type carries nothing", [] { CGroupName n; n.Type = 9; n.Text = "lost"; return n; }(), W(0x0100) + D(9)},
        {"face", [] {
             CGroupName n = Subject("s");
             n.Face.FaceID = "f";
             // Of the four coordinates only this one is set; the others are written as 0. The
             // template value follows as its length, 2, and then its bare bytes.
             n.Face.CaptureX = 0.25;
             n.Face.TemplateType = 3;
             n.Face.TemplateValue = "tv";
             n.Face.SubjectID = CObjectID("m");
             return n;
         }(),
         W(0x0300) + D(2) + ID("s") + S("") + S("") + W(0x0100) + S("f") + F(0.25) + F(0) + F(0) + F(0) + D(3) + D(2) + "tv" + ID("m")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveMemory out(4000);
        WriteArchiveGroupName(out, c.value);
        EXPECT_EQ(Bytes(out), c.bytes);
        // Reading starts from the expected bytes and not from those just written, so an error made
        // alike in writer and reader cannot cancel out.
        Reader in(c.bytes);
        CGroupName back;
        ReadArchiveGroupName(in.ar, back);
        // Text and CaptureX are not compared, because some rows set them on names whose type or
        // missing face id keeps them out of the bytes.
        EXPECT_EQ(back.Type, c.value.Type);
        EXPECT_EQ(back.SubjectID, c.value.SubjectID);
        EXPECT_EQ(back.Prefix, c.value.Prefix);
        EXPECT_EQ(back.Face.FaceID, c.value.Face.FaceID);
        // Landmarks and indexes are not in these bytes, so they must come back as unset:
        // not-a-number and -1. A NaN equals nothing, itself included, hence isnan.
        EXPECT_TRUE(std::isnan(back.Face.Landmarks[0]));
        EXPECT_EQ(back.Face.Indexes[0], -1);
    }
    CGroupNames names;
    names.AddList("R", 1);
    names.AddName(0, Subject("a"));
    ArchiveMemory plain(4000);
    WriteArchiveGroupNames(plain, names);
    EXPECT_EQ(Bytes(plain), W(0x0100) + D(1) + W(0x0100) + S("R") + D(1) + D(1) + W(0x0100) + D(2) + ID("a"));
    names.AddName(-1, Subject("d"));
    ArchiveMemory withDefaults(4000);
    WriteArchiveGroupNames(withDefaults, names);
    // Default names raise the first word to 0x0200 and are added at the end as a count and their
    // records. Everything between stays as it was without them.
    EXPECT_EQ(Bytes(withDefaults), Bytes(plain).replace(0, 2, W(0x0200)) + D(1) + W(0x0100) + D(2) + ID("d"));
    Reader in(Bytes(withDefaults));
    CGroupNames back;
    // Reading must replace what the object holds. If it only added, the count below would be 2.
    back.AddList("old", 0);
    ReadArchiveGroupNames(in.ar, back);
    EXPECT_EQ(back.GetListCount(), 1);
    EXPECT_EQ(back.GetName(-1, 0).SubjectID, CObjectID("d"));
    Reader newer(W(0x0300) + D(0));
    EXPECT_THROW(ReadArchiveGroupNames(newer.ar, back), Archive::BadSchema);
}

TEST(GroupRecord, LowestSchemaTable)
{
    // Each row changes a fresh record in one respect and names the lowest schema able to keep
    // that. Where several apply the highest wins: a further version alone needs 0x0400, but one
    // with an image view needs 0x0700.
    struct Case {
        const char* name;
        void (*change)(CGroupRecord&);
        WORD schema;
    } cases[] = {
        {"nothing", [](CGroupRecord&) {}, 0x0100},
        {"copies", [](CGroupRecord& r) { r.copies.further = 1; }, 0x0200},
        {"key", [](CGroupRecord& r) { r.GroupPageKey = "K"; }, 0x0300},
        {"further version", [](CGroupRecord& r) { r.AddVersion(CGroupVersion()); }, 0x0400},
        {"default exclude online", [](CGroupRecord& r) { r.defaultVersion.ExcludeOnline = true; }, 0x0400},
        {"subtype", [](CGroupRecord& r) { r.SubType = "s"; }, 0x0500},
        {"online offer", [](CGroupRecord& r) { r.OnlineOffer = -1; }, 0x0600},
        {"image view of a version", [](CGroupRecord& r) { CGroupVersion v; v.ImageView = "iv"; r.AddVersion(v); }, 0x0700},
        {"image view of the default", [](CGroupRecord& r) { r.defaultVersion.ImageView = "iv"; }, 0x0700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGroupRecord r;
        c.change(r);
        EXPECT_EQ(GroupRecordSchema(r), c.schema);
        ArchiveMemory out(4000);
        WriteArchiveGroupRecord(out, r);
        Reader in(Bytes(out));
        CGroupRecord back;
        ReadArchiveGroupRecord(in.ar, back);
        // The reader must take exactly what the writer wrote, since in a groups list the next
        // record starts right after this one.
        EXPECT_EQ(in.ar.Remaining(), 0u);
        // The same schema after reading shows that the field which called for it was not lost.
        EXPECT_EQ(GroupRecordSchema(back), c.schema);
    }
}

TEST(GroupRecord, GoldenBytes)
{
    CGroupRecord keyOnly;
    keyOnly.GroupPageKey = "K";
    keyOnly.number = 5;
    ArchiveMemory out(4000);
    WriteArchiveGroupRecord(out, keyOnly);
    const QByteArray copies = W(0x0100) + D(0) + W(0) + W(0) + D(0);
    const QByteArray emptyNames = W(0x0100) + D(0);
    const QByteArray emptyImages = W(0x0100) + D(0);
    EXPECT_EQ(Bytes(out), W(0x0300) + S("") + emptyImages + emptyNames + ID("") + D(5) + NoValues() + copies + S("K"));

    CGroupRecord excluded;
    // This flag needs 0x0400, which has another layout than 0x0300: the leading text is gone, and
    // the default version and the count of further versions come after the values. In the bytes
    // below D(1) is the flag and D(0) the count.
    excluded.defaultVersion.ExcludeOnline = true;
    excluded.images.append(CGroupImage{CObjectID("i1"), "d", CObjectID("x")});
    ArchiveMemory out4(4000);
    WriteArchiveGroupRecord(out4, excluded);
    const QByteArray images = W(0x0100) + D(1) + W(0x0100) + ID("i1") + S("d") + ID("x");
    EXPECT_EQ(Bytes(out4), W(0x0400) + images + emptyNames + D(0) + NoValues() + S("") + ID("") + D(1) + D(0) + copies + S(""));
    Reader in(Bytes(out4));
    CGroupRecord back;
    ReadArchiveGroupRecord(in.ar, back);
    EXPECT_TRUE(back.defaultVersion.ExcludeOnline);
    EXPECT_EQ(back.GetFirstImage().ImageID, CObjectID("i1"));

    // Online offer 5 reads as 0; versions read number on from 1.
    CGroupVersion v;
    v.Code = "A";
    const QByteArray version = S("A") + S("") + S("nf") + ID("p") + D(1);
    // The two versions are stored without numbers, so the reader numbers them 1 and 2 in the order
    // it meets them. W(5) is the online offer, a value the reader turns into 0 instead of failing.
    Reader offer(W(0x0600) + S("desc") + S("") + W(5) + emptyImages + emptyNames + D(0) + NoValues() + S("") + ID("") + D(0) + D(2) +
                 version + version + copies + S(""));
    CGroupRecord read;
    ReadArchiveGroupRecord(offer.ar, read);
    EXPECT_EQ(read.OnlineOffer, 0);
    EXPECT_EQ(read.Description, "desc");
    EXPECT_THAT(read.versionOrder, ElementsAre(1, 2));
    EXPECT_EQ(read.GetVersion(2).NameFormat, "nf");
    EXPECT_TRUE(read.GetVersion(2).ExcludeOnline);

    // 0x0401 lies between two schemas that can be read, so a check against the highest one alone
    // would let it through. No data follows, so it must be refused on the word itself.
    Reader refused(W(0x0401));
    try {
        ReadArchiveGroupRecord(refused.ar, read);
        FAIL();
    } catch (const Archive::BadSchema& e) {
        EXPECT_THAT(e.what(), HasSubstr("group.cpp"));
    }
}

TEST(GroupRecord, VersionsByCode)
{
    CGroupRecord r;
    r.defaultVersion.NameFormat = "default";
    CGroupVersion a;
    a.Code = "Big";
    a.NameFormat = "first";
    CGroupVersion b = a;
    b.NameFormat = "second";
    EXPECT_EQ(r.AddVersion(a), 1);
    EXPECT_EQ(r.AddVersion(b), 2);
    // Both versions have the code "Big". The first one added is found, and case is ignored.
    EXPECT_EQ(r.FindVersionByCode("BIG"), 1);
    EXPECT_EQ(r.GetVersionByCode("").NameFormat, "default");
    // An unknown code falls back to the default version, just as an empty one does.
    EXPECT_EQ(r.GetVersionByCode("none").NameFormat, "default");
    // GetVersionAt takes a position counted from 0, GetVersion a number counted from 1, so
    // position 1 is version 2. An unknown number gives an empty version and not the default one.
    EXPECT_EQ(r.GetVersionAt(1).NameFormat, "second");
    EXPECT_TRUE(r.GetVersion(9).NameFormat.isEmpty());
    EXPECT_FALSE(r.HasImages());
    EXPECT_TRUE(r.GetFirstImage().ImageID.IsEmpty());
}

TEST(GroupsList, LinksKeysAndRecords)
{
    auto group = [](const char* key, std::initializer_list<const char*> images) {
        CGroupRecord r;
        r.GroupPageKey = key;
        for (const char* i : images)
            r.images.append(CGroupImage{CObjectID(i), "", CObjectID()});
        return r;
    };
    CGroupsList list;
    list.Set(CObjectID("G1"), group("K1", {"A", "B"}));
    list.Set(CObjectID("G2"), group("K1", {"B"}));
    // Two groups share the key K1, and the one entered first is found. Unlike version codes, keys
    // are matched with their case.
    EXPECT_EQ(list.FindByKey("K1"), "G1");
    EXPECT_TRUE(list.FindByKey("k1").isEmpty());
    // Replacing G1 must undo its old links and make the new ones: A loses its only group, C gains
    // one, and B keeps both.
    list.Set(CObjectID("G1"), group("K2", {"B", "C"}));
    EXPECT_TRUE(list.GetImageGroups(CObjectID("A")).isEmpty());
    EXPECT_THAT(Texts(list.GetImageGroups(CObjectID("B"))), ElementsAre("G1", "G2"));
    EXPECT_THAT(Texts(list.GetImageGroups(CObjectID("C"))), ElementsAre("G1"));
    EXPECT_EQ(list.FindByKey("K2"), "G1");
    // G2 still has K1 in its record, but the key is not passed on to it when G1 gives it up.
    EXPECT_TRUE(list.FindByKey("K1").isEmpty()) << "the first group entered for K1 gave it up";

    ArchiveMemory out(4000);
    WriteArchiveGroupsList(out, list);
    Reader in(Bytes(out));
    CGroupsList back;
    ReadArchiveGroupsList(in.ar, back);
    EXPECT_THAT(Texts(back.GetIds()), ElementsAre("G1", "G2"));
    EXPECT_THAT(Texts(back.GetGroupImages(CObjectID("G1"))), ElementsAre("B", "C"));
    // Reading enters the groups afresh. G1 now comes with K2, so nothing stands before G2 for K1
    // and the search finds it, unlike in the list that was written.
    EXPECT_EQ(back.FindByKey("K1"), "G2");

    // Removing a group must also take it out of the image links and the keys, or both would lead
    // to a record that no longer exists.
    back.Remove(CObjectID("G2"));
    EXPECT_THAT(Texts(back.GetImageGroups(CObjectID("B"))), ElementsAre("G1"));
    EXPECT_TRUE(back.FindByKey("K1").isEmpty());
    ExpectThrownFrom([&] { back.Remove(CObjectID("G2")); }, E_INVALIDARG, "groupslist");
    Reader newer(W(0x0200) + D(0));
    EXPECT_THROW(ReadArchiveGroupsList(newer.ar, back), Archive::BadSchema);
    // The refused read must leave the list as it was, with G1 in it. A reader that emptied the
    // list before checking the schema word would leave 0.
    EXPECT_EQ(back.GetCount(), 1);
}
