// Families list, family sets and members: indexes with twins, records byte for byte.
#include "model/familieslist.h"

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
CFamilyRecord Family(const char* id, const char* key = "", const char* label = "", const char* gid = "")
{
    CFamilyRecord r;
    r.id = id;
    r.FamilyKey = key;
    r.label = label;
    r.FamilyGID = gid;
    return r;
}

QStringList Walk(const CFamiliesList& list)
{
    QStringList ids;
    for (auto pos = list.GetFirst(); pos.IsValid(); list.GetNext(pos))
        ids << list.GetId(pos);
    return ids;
}
} // namespace

TEST(FamiliesList, TwinsKeepEveryIndexConsistent)
{
    CFamiliesList list;
    list.Add(Family("1", "Key", "Smith", "G"));
    list.Add(Family("2", "KEY", "smith", "G"));
    list.Add(Family("1", "", "", ""));
    list.Add(Family("3"));
    EXPECT_THAT(Walk(list), ElementsAre("1", "2", "1", "3"));
    EXPECT_EQ(list.FindByKey("kEy"), "1");
    EXPECT_EQ(list.FindByGID("G"), "1");
    EXPECT_TRUE(list.FindByGID("g").isEmpty()) << "GIDs compare with case";
    EXPECT_THAT(Texts(list.FindByLabel("SMITH")), ElementsAre("1", "2"));
    EXPECT_TRUE(list.FindByLabel("").isEmpty());

    // Removing the owner of each value hands it to the twin; the other twin of id 1 stays.
    list.Remove(CObjectID("1"));
    EXPECT_THAT(Walk(list), ElementsAre("2", "1", "3"));
    EXPECT_EQ(list.FindByKey("key"), "2");
    EXPECT_EQ(list.FindByGID("G"), "2");
    EXPECT_THAT(Texts(list.FindByLabel("smith")), ElementsAre("2"));
    EXPECT_TRUE(list.Contains(CObjectID("1")));
    EXPECT_TRUE(list.FindById(CObjectID("1")).FamilyKey.isEmpty());

    list.SetKey(CObjectID("3"), "Other");
    list.SetLabel(CObjectID("3"), "Smith");
    list.SetKey(CObjectID("2"), "");
    EXPECT_EQ(list.FindByKey("key"), "");
    EXPECT_EQ(list.FindByKey("OTHER"), "3");
    EXPECT_THAT(Texts(list.FindByLabel("smith")), ElementsAre("2", "3"));
    list.Remove(CObjectID("2"));
    EXPECT_THAT(Texts(list.FindByLabel("smith")), ElementsAre("3"));
    EXPECT_TRUE(list.FindByGID("G").isEmpty());
}

TEST(FamiliesList, FailuresNameTheList)
{
    CFamiliesList list;
    list.Add(Family("7"));
    struct Case {
        const char* name;
        std::function<void()> call;
        HRESULT hr;
    } cases[] = {
        {"FindById", [&] { list.FindById(CObjectID("07")); }, E_INVALIDARG},
        {"Remove", [&] { list.Remove(CObjectID("8")); }, E_INVALIDARG},
        {"SetKey", [&] { list.SetKey(CObjectID("8"), "k"); }, E_INVALIDARG},
        {"SetLabel", [&] { list.SetLabel(CObjectID("8"), "l"); }, E_INVALIDARG},
        {"GetId past the end", [&] {
             auto pos = list.GetFirst();
             list.GetNext(pos);
             list.GetId(pos);
         }, E_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectThrownFrom(c.call, c.hr, "familieslist");
    }
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(FamilyRecord, LowestSchemaAndGoldenBytes)
{
    const QByteArray head = ID("F1") + S("Name") + NoValues() + NoDetails();
    struct Case {
        const char* name;
        void (*change)(CFamilyRecord&);
        QByteArray bytes;
    } cases[] = {
        {"plain", [](CFamilyRecord&) {}, W(0x0100) + head},
        {"key", [](CFamilyRecord& r) { r.FamilyKey = "K"; }, W(0x0200) + head + S("K") + S("")},
        {"tags", [](CFamilyRecord& r) { r.tags = "a\tb"; }, W(0x0200) + head + S("") + S("a\tb")},
        {"flag", [](CFamilyRecord& r) { r.flag = true; }, W(0x0300) + head + S("") + S("") + S("") + B(1)},
        {"label", [](CFamilyRecord& r) { r.label = "L"; }, W(0x0300) + head + S("") + S("") + S("L") + B(0)},
        {"stamp", [](CFamilyRecord& r) { r.creation = CreationInfo(QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5)), "me"); },
         W(0x0400) + head + S("") + S("") + S("") + B(0) + B(1) + S("2023-01-02T03:04:05") + S("me")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFamilyRecord r;
        r.id = "F1";
        r.Name = "Name";
        r.FamilyGID = "not stored";
        c.change(r);
        ArchiveMemory out(4000);
        WriteArchiveFamilyRecord(out, r);
        EXPECT_EQ(Bytes(out), c.bytes);
        Reader in(c.bytes);
        CFamilyRecord back;
        ReadArchiveFamilyRecord(in.ar, back);
        EXPECT_EQ(back.FamilyKey, r.FamilyKey);
        EXPECT_EQ(back.tags, r.tags);
        EXPECT_EQ(back.label, r.label);
        EXPECT_EQ(back.flag, r.flag);
        EXPECT_TRUE(back.FamilyGID.isEmpty());
        EXPECT_FALSE(back.creation.IsNull());
    }
    // A record without a stamp comes back with an empty one and is written with schema 4.
    Reader in(W(0x0100) + head);
    CFamilyRecord back;
    ReadArchiveFamilyRecord(in.ar, back);
    ArchiveMemory out(4000);
    WriteArchiveFamilyRecord(out, back);
    EXPECT_EQ(Bytes(out), W(0x0400) + head + S("") + S("") + S("") + B(0) + B(1) + S("") + S(""));

    Reader newer(W(0x0500) + head);
    try {
        ReadArchiveFamilyRecord(newer.ar, back);
        FAIL();
    } catch (const Archive::BadSchema& e) {
        EXPECT_THAT(e.what(), HasSubstr("familieslist"));
    }
}

TEST(FamiliesList, ListSetsAndMembersRoundTrip)
{
    CFamiliesList list;
    list.Add(Family("2", "K2", "L2"));
    list.Add(Family("1"));
    ArchiveMemory out(4000);
    WriteArchiveFamiliesList(out, list);
    Reader in(Bytes(out));
    CFamiliesList back;
    back.Add(Family("old"));
    ReadArchiveFamiliesList(in.ar, back);
    EXPECT_THAT(Walk(back), ElementsAre("2", "1"));
    EXPECT_EQ(back.FindByKey("k2"), "2");
    EXPECT_THAT(Texts(back.FindByLabel("l2")), ElementsAre("2"));
    Reader newer(W(0x0200) + D(0));
    EXPECT_THROW(ReadArchiveFamiliesList(newer.ar, back), Archive::BadSchema);
    EXPECT_EQ(back.GetCount(), 2);

    CFamilySets sets;
    sets.Add({"S2", "KEY", "Second", "t", -4});
    sets.Add({"S1", "KEY", "First", "", 0});
    EXPECT_EQ(sets.FindByKey("KEY"), "S1") << "earlier in id order";
    sets.Add({"S3", "NEW", "Third", "", 0});
    EXPECT_EQ(sets.FindByKey("NEW"), "S3");
    EXPECT_TRUE(sets.FindByKey("new").isEmpty());
    EXPECT_TRUE(sets.FindById(CObjectID("none")).Name.isEmpty());
    ArchiveMemory setsOut(4000);
    WriteArchiveFamilySets(setsOut, sets);
    const QByteArray s1 = W(0x0100) + ID("S1") + S("First") + S("KEY") + S("") + D(0);
    EXPECT_TRUE(Bytes(setsOut).startsWith(W(0x0100) + D(3) + s1));
    Reader setsIn(Bytes(setsOut));
    CFamilySets setsBack;
    ReadArchiveFamilySets(setsIn.ar, setsBack);
    EXPECT_THAT(Texts(setsBack.GetIds()), ElementsAre("S1", "S2", "S3"));
    EXPECT_EQ(setsBack.FindById(CObjectID("S2")).number, -4);
    EXPECT_EQ(setsBack.FindByKey("NEW"), "S3");

    CFamilyMembers members;
    members.Set(CObjectID("F"), CObjectID("s1"), {"2", true});
    members.Set(CObjectID("F"), CObjectID("s2"), {"1", false});
    ArchiveMemory membersOut(4000);
    WriteArchiveFamilyMembers(membersOut, members);
    EXPECT_EQ(Bytes(membersOut), W(0x0100) + D(1) + ID("F") + D(2) + ID("s1") + W(0x0100) + S("2") + W(1) + ID("s2") +
                                     W(0x0100) + S("1") + W(0));
    QByteArray bytes = Bytes(membersOut);
    bytes.replace(bytes.size() - 2, 2, W(7));
    Reader membersIn(bytes);
    CFamilyMembers membersBack;
    ReadArchiveFamilyMembers(membersIn.ar, membersBack);
    EXPECT_TRUE(membersBack.Get(CObjectID("F"), CObjectID("s2")).Responsibility) << "any non-zero value";
    EXPECT_EQ(membersBack.Get(CObjectID("F"), CObjectID("s1")).SortOrder, "2");
    const CFamilyMember none = membersBack.Get(CObjectID("F"), CObjectID("s3"));
    EXPECT_TRUE(none.SortOrder.isEmpty());
    EXPECT_FALSE(none.Responsibility);
    membersBack.RemoveSubject(CObjectID("s1"));
    EXPECT_TRUE(membersBack.Get(CObjectID("F"), CObjectID("s1")).SortOrder.isEmpty());
}
