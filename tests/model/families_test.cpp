// Families list, family sets and members: indexes with twins, records byte for byte.
#include "model/familieslist.h"

#include "core/archivememory.h"
#include "core/myexception.h"
#include "tests/model/recordbytes.h"
#include "tests/model/thrownfrom.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace recordbytes;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {
// Arguments left out become empty texts, so Family("3") is a family with an id but no key, label
// or GID to look it up by.
CFamilyRecord Family(const char* id, const char* key = "", const char* label = "", const char* gid = "")
{
    CFamilyRecord r;
    r.id = CObjectID(id);
    r.FamilyKey = key;
    r.label = label;
    r.SetGID(gid);
    return r;
}

// Ids come in walk order, and an id held by two records is listed twice, so comparing the result
// checks both the order and the twins. GetNext moves the position in place.
QStringList Walk(const CFamiliesList& list)
{
    QStringList ids;
    for (auto pos = list.GetFirst(); pos.IsValid(); list.GetNext(pos))
        ids << list.GetId(pos);
    return ids;
}
} // namespace

// The second family of id 1 has no key, label or GID, so a lookup that still answers "1" after the
// first one is gone would point to a stale index entry.
TEST(FamiliesList, TwinsKeepEveryIndexConsistent)
{
    CFamiliesList list;
    list.Add(Family("1", "Key", "Smith", "G"));
    list.Add(Family("2", "KEY", "smith", "G"));
    list.Add(Family("1", "", "", ""));
    list.Add(Family("3"));
    EXPECT_THAT(Walk(list), ElementsAre("1", "2", "1", "3"));
    // "Key" and "KEY" are one key when case is ignored, and the family added first answers for
    // both.
    EXPECT_EQ(list.FindByKey("kEy"), "1");
    EXPECT_EQ(list.FindByGID("G"), "1");
    EXPECT_TRUE(list.FindByGID("g").isEmpty()) << "GIDs compare with case";
    EXPECT_THAT(Texts(list.FindByLabel("SMITH")), ElementsAre("1", "2"));
    // Two records have an empty label, yet an empty label finds nothing: empty values are not
    // indexed.
    EXPECT_TRUE(list.FindByLabel("").isEmpty());

    // Removing the owner of each value hands it to the twin; the other twin of id 1 stays.
    list.Remove(CObjectID("1"));
    EXPECT_THAT(Walk(list), ElementsAre("2", "1", "3"));
    EXPECT_EQ(list.FindByKey("key"), "2");
    EXPECT_EQ(list.FindByGID("G"), "2");
    EXPECT_THAT(Texts(list.FindByLabel("smith")), ElementsAre("2"));
    EXPECT_TRUE(list.Contains(CObjectID("1")));
    // The empty key proves which twin is left: the record removed was the first of id 1, the one
    // with the key "Key".
    EXPECT_TRUE(list.FindById(CObjectID("1")).FamilyKey.isEmpty());

    list.SetKey(CObjectID("3"), "Other");
    list.SetLabel(CObjectID("3"), "Smith");
    // Family 2 is the last holder of "key", so clearing it leaves no owner. Its label and GID
    // entries must stay, which the next lookups by label rely on.
    list.SetKey(CObjectID("2"), "");
    EXPECT_EQ(list.FindByKey("key"), "");
    EXPECT_EQ(list.FindByKey("OTHER"), "3");
    // Family 3 took the label after family 2 had it, so it comes second.
    EXPECT_THAT(Texts(list.FindByLabel("smith")), ElementsAre("2", "3"));
    list.Remove(CObjectID("2"));
    EXPECT_THAT(Texts(list.FindByLabel("smith")), ElementsAre("3"));
    EXPECT_TRUE(list.FindByGID("G").isEmpty());
}

// The list holds the single id "7", so the ids in the table are unknown to it. "07" is among them
// because ids compare as text, not as numbers.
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
             // One step from the only record leaves the position past the end. Reading there is
             // reported as a bad handle, unlike an unknown id, which is a bad argument.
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

// Families added, removed anywhere (the first of twin ids too), added again and re-keyed and
// relabelled: the walk, every id's first record and the key, GID and label indexes answer what a
// plain list of the same families answers, and a walk goes on over families added during it.
TEST(FamiliesList, RemovalsAndReinsertionsKeepTheOrderAndEveryIndex)
{
    struct ModelFamily {
        QString id, key, label;
        QByteArray gid;
        // The turn at which the key or label was last set. Among families sharing a value the
        // lowest turn comes first, whatever their places in the list. The GID needs no turn, as
        // the test never changes it after adding, so list order decides.
        int keyTurn = 0, labelTurn = 0;
    };
    // A fixed seed repeats the same steps on each run, so a failure can be reproduced.
    std::mt19937 random(23);
    CFamiliesList list;
    std::vector<ModelFamily> model;
    // Few ids, keys, labels and GIDs for many families make twins and shared values frequent.
    const QStringList ids = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
    const QStringList keys = {"", "Key", "KEY", "other", ""};
    const QStringList labels = {"", "Smith", "smith", "Jones"};
    const QList<QByteArray> gids = {"", "G", "H"};
    int turn = 0;
    // Finds the expected owner of a value. With an order member the lowest turn wins: of two
    // matches with turns 5 and 3, the second is taken though it stands later. With a null order
    // the first match in list order is kept.
    const auto firstOf = [&](const std::function<bool(const ModelFamily&)>& matches, int ModelFamily::*order) {
        const ModelFamily* best = nullptr;
        for (const ModelFamily& f : model)
            if (matches(f) && (!best || (order && f.*order < best->*order)))
                best = &f;
        // No match gives a null string, which Qt compares equal to an empty one.
        return best ? best->id : QString();
    };
    // A failed ASSERT inside this lambda leaves the lambda alone, not the test; the step loop
    // therefore asks HasFatalFailure after it.
    const auto check = [&] {
        ASSERT_EQ(list.GetCount(), int(model.size()));
        QStringList expected;
        for (const ModelFamily& f : model)
            expected << f.id;
        ASSERT_EQ(Walk(list), expected);
        for (const QString& id : ids) {
            ASSERT_EQ(list.Contains(CObjectID(id)), !firstOf([&](const ModelFamily& f) { return f.id == id; }, nullptr).isEmpty());
            if (list.Contains(CObjectID(id))) {
                const auto first = std::find_if(model.begin(), model.end(), [&](const ModelFamily& f) { return f.id == id; });
                ASSERT_EQ(list.FindById(CObjectID(id)).FamilyKey, first->key);
                ASSERT_EQ(list.FindById(CObjectID(id)).label, first->label);
            }
        }
        for (const QString& key : keys)
            if (!key.isEmpty()) {
                // Ownership follows the key's turn, not the place in the list: a family at the
                // front that got "Key" at turn 50 ranks behind one at the back that has had "KEY"
                // since turn 40.
                ASSERT_EQ(list.FindByKey(key),
                          firstOf([&](const ModelFamily& f) { return QString::compare(f.key, key, Qt::CaseInsensitive) == 0; },
                                  &ModelFamily::keyTurn));
            }
        for (const QByteArray& gid : gids)
            if (!gid.isEmpty()) {
                ASSERT_EQ(list.FindByGID(gid), firstOf([&](const ModelFamily& f) { return f.gid == gid; }, nullptr));
            }
        for (const QString& label : labels) {
            if (label.isEmpty())
                continue;
            std::vector<const ModelFamily*> found;
            for (const ModelFamily& f : model)
                if (QString::compare(f.label, label, Qt::CaseInsensitive) == 0)
                    found.push_back(&f);
            // The matches were gathered in list order, while the label index answers in the order
            // in which the families took the label.
            std::stable_sort(found.begin(), found.end(),
                             [](const ModelFamily* a, const ModelFamily* b) { return a->labelTurn < b->labelTurn; });
            QStringList expectedLabels;
            for (const ModelFamily* f : found)
                expectedLabels << f->id;
            ASSERT_EQ(Texts(list.FindByLabel(label)), expectedLabels);
        }
    };
    for (int step = 0; step < 3000; ++step) {
        // Of ten values, 0 to 3 add, 4 to 7 remove, 8 sets a key and 9 a label. An empty model
        // adds whatever the value, because the other branches need a family to pick.
        const unsigned what = random() % 10;
        if (what < 4 || model.empty()) {
            ModelFamily f;
            f.id = ids[int(random() % ids.size())];
            f.key = keys[int(random() % keys.size())];
            f.label = labels[int(random() % labels.size())];
            f.gid = gids[int(random() % gids.size())];
            // Adding sets key and label at once, so both get the same new turn.
            f.keyTurn = f.labelTurn = ++turn;
            list.Add(Family(f.id.toUtf8().constData(), f.key.toUtf8().constData(), f.label.toUtf8().constData(), f.gid.constData()));
            model.push_back(f);
        } else if (what < 8) {
            // Remove takes the first record of the id.
            const QString id = model[what == 4 ? 0 : what == 5 ? model.size() - 1 : random() % model.size()].id;
            // Value 4 picks the id of the front family, 5 that of the last, 6 and 7 a random one.
            // The picked family may have an earlier twin, and then that twin goes; the erase below
            // searches by id to match this.
            list.Remove(CObjectID(id));
            model.erase(std::find_if(model.begin(), model.end(), [&](const ModelFamily& f) { return f.id == id; }));
        } else {
            const QString id = model[random() % model.size()].id;
            // The setters change the first record of an id, so the model looks it up again. With
            // ids 1, 2, 1 and the third picked, the first is changed.
            ModelFamily& f = *std::find_if(model.begin(), model.end(), [&](const ModelFamily& m) { return m.id == id; });
            if (what == 8) {
                f.key = keys[int(random() % keys.size())];
                // The turn is renewed even if the drawn key equals the old one: setting a key
                // again puts the family behind the others that hold it.
                f.keyTurn = ++turn;
                list.SetKey(CObjectID(id), f.key);
            } else {
                f.label = labels[int(random() % labels.size())];
                f.labelTurn = ++turn;
                list.SetLabel(CObjectID(id), f.label);
            }
        }
        // Comparing everything is slow, so it is done every hundredth step, and also whenever
        // fewer than two families remain, where first and last are the same or there are none.
        if (step % 100 == 99 || model.size() < 2)
            check();
        if (HasFatalFailure())
            return;
    }
    // With at least 21 families on twelve ids, some id must have twins, so the walk and the
    // emptying below run over them too.
    EXPECT_GT(model.size(), 20u);

    const int before = list.GetCount();
    int walked = 0;
    // Each of the first 30 visits appends a family, and the walk must reach those as well:
    // starting from 25 families it would visit 55. The limit of 30 lets it end.
    for (auto pos = list.GetFirst(); pos.IsValid(); list.GetNext(pos)) {
        if (walked < 30)
            list.Add(Family("w"));
        ++walked;
    }
    EXPECT_EQ(walked, before + 30);
    // The front record is the first of its id, so each removal takes the front one, even among
    // twins.
    while (list.GetCount() > 0)
        list.Remove(CObjectID(list.GetId(list.GetFirst())));
    EXPECT_FALSE(list.GetFirst().IsValid());
    EXPECT_TRUE(list.GetRecords().begin() == list.GetRecords().end());
    // A list that was emptied must take new families and index them as a new one does.
    list.Add(Family("one", "K"));
    EXPECT_EQ(list.FindByKey("k"), "one");
    EXPECT_THAT(Walk(list), ElementsAre("one"));
}

// The writer picks the lowest schema that can hold what is set, and each schema appends fields to
// the one before. Fields of a chosen schema that are not set are still written, as empty values:
// the flag alone needs 0x0300, so the empty key, tags and label come before its byte.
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
        {"tags", [](CFamilyRecord& r) { r.SetTags("a\tb"); }, W(0x0200) + head + S("") + S("a\tb")},
        {"flag", [](CFamilyRecord& r) { r.flag = true; }, W(0x0300) + head + S("") + S("") + S("") + B(1)},
        {"label", [](CFamilyRecord& r) { r.label = "L"; }, W(0x0300) + head + S("") + S("") + S("L") + B(0)},
        {"stamp", [](CFamilyRecord& r) { r.creation = CreationInfo(QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5)), "me"); },
         W(0x0400) + head + S("") + S("") + S("") + B(0) + B(1) + S("2023-01-02T03:04:05") + S("me")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFamilyRecord r;
        r.id = CObjectID("F1");
        r.Name = "Name";
        // The GID neither appears in the bytes nor raises the schema: the plain record stays at
        // 0x0100 with it set.
        r.SetGID("not stored");
        c.change(r);
        ArchiveMemory out(4000);
        WriteArchiveFamilyRecord(out, r);
        EXPECT_EQ(Bytes(out), c.bytes);
        // Reading starts from the expected bytes rather than from the written ones, so an error
        // made alike in writer and reader cannot hide.
        Reader in(c.bytes);
        CFamilyRecord back;
        ReadArchiveFamilyRecord(in.ar, back);
        EXPECT_EQ(back.FamilyKey, r.FamilyKey);
        EXPECT_EQ(back.GetTags(), r.GetTags());
        EXPECT_EQ(back.label, r.label);
        EXPECT_EQ(back.flag, r.flag);
        EXPECT_TRUE(back.GetGID().isEmpty());
        // Holds for the schemas without a stamp too: reading leaves a creation that is empty but
        // not null.
        EXPECT_FALSE(back.creation.IsNull());
    }
    // A record without a stamp comes back with an empty one and is written with schema 4.
    Reader in(W(0x0100) + head);
    CFamilyRecord back;
    ReadArchiveFamilyRecord(in.ar, back);
    ArchiveMemory out(4000);
    WriteArchiveFamilyRecord(out, back);
    EXPECT_EQ(Bytes(out), W(0x0400) + head + S("") + S("") + S("") + B(0) + B(1) + S("") + S(""));

    // One schema above the newest known, 0x0400, must be refused, with the list named in the
    // message.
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
    // This family must be gone after reading: the stored list replaces the contents instead of
    // adding to them.
    back.Add(Family("old"));
    ReadArchiveFamiliesList(in.ar, back);
    EXPECT_THAT(Walk(back), ElementsAre("2", "1"));
    EXPECT_EQ(back.FindByKey("k2"), "2");
    EXPECT_THAT(Texts(back.FindByLabel("l2")), ElementsAre("2"));
    // The refused list has a count of 0. Had it been read in spite of its version, the two
    // families would be lost, so the count below shows that the list was left as it was.
    Reader newer(W(0x0200) + D(0));
    EXPECT_THROW(ReadArchiveFamiliesList(newer.ar, back), Archive::BadSchema);
    EXPECT_EQ(back.GetCount(), 2);

    CFamilySets sets;
    // S2 is added before S1 with the same key. In the sets the lower id wins, not the earlier
    // addition as in the families list, and keys compare with case.
    sets.Add({"S2", "KEY", "Second", "t", -4});
    sets.Add({"S1", "KEY", "First", "", 0});
    EXPECT_EQ(sets.FindByKey("KEY"), "S1") << "earlier in id order";
    sets.Add({"S3", "NEW", "Third", "", 0});
    EXPECT_EQ(sets.FindByKey("NEW"), "S3");
    EXPECT_TRUE(sets.FindByKey("new").isEmpty());
    // An unknown id gives an empty set here, where the families list throws.
    EXPECT_TRUE(sets.FindById(CObjectID("none")).Name.isEmpty());
    ArchiveMemory setsOut(4000);
    WriteArchiveFamilySets(setsOut, sets);
    // S1 was added second but is written first, since the sets are stored in id order.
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
    // Subjects are grouped under their family: one family, then its two subjects, each member with
    // a version word of its own and the responsibility as a word.
    EXPECT_EQ(Bytes(membersOut), W(0x0100) + D(1) + ID("F") + D(2) + ID("s1") + W(0x0100) + S("2") + W(1) + ID("s2") +
                                     W(0x0100) + S("1") + W(0));
    QByteArray bytes = Bytes(membersOut);
    // The last two bytes are the responsibility word of s2, written as 0. Changing it to 7 keeps
    // the length and tests a value that the writer does not produce from a bool.
    bytes.replace(bytes.size() - 2, 2, W(7));
    Reader membersIn(bytes);
    CFamilyMembers membersBack;
    ReadArchiveFamilyMembers(membersIn.ar, membersBack);
    EXPECT_TRUE(membersBack.Get(CObjectID("F"), CObjectID("s2")).Responsibility) << "any non-zero value";
    EXPECT_EQ(membersBack.Get(CObjectID("F"), CObjectID("s1")).SortOrder, "2");
    const CFamilyMember none = membersBack.Get(CObjectID("F"), CObjectID("s3"));
    EXPECT_TRUE(none.SortOrder.isEmpty());
    EXPECT_FALSE(none.Responsibility);
    // Takes the subject without naming a family, so the entry under F must go as well.
    membersBack.RemoveSubject(CObjectID("s1"));
    EXPECT_TRUE(membersBack.Get(CObjectID("F"), CObjectID("s1")).SortOrder.isEmpty());
}

// The rarely set fields take a block only when one is set to what no new record has; a record
// read from a file that stores none of them shares one unchanging block, its texts read as empty
// (not null) as before, and writes the same bytes.
TEST(FamilyRecord, RareFieldsHeldOnlyWhenSet)
{
    const QByteArray head = ID("F1") + S("Name") + NoValues() + NoDetails();
    struct Case {
        const char* name;
        void (*change)(CFamilyRecord&);
        // Whether the record should have a block of its own after the change. The label and the
        // flag are ordinary fields and never need one; an empty text that is not null does,
        // because it differs from a new record's null.
        bool held;
    } cases[] = {
        {"nothing", [](CFamilyRecord&) {}, false},
        {"null tags", [](CFamilyRecord& r) { r.SetTags(QString()); }, false},
        {"empty extras", [](CFamilyRecord& r) { r.SetExtras(CObjectDetails()); }, false},
        {"a null GID", [](CFamilyRecord& r) { r.SetGID(QByteArray()); }, false},
        {"a label and the flag",
         [](CFamilyRecord& r) {
             r.label = "L";
             r.flag = true;
         },
         false},
        {"empty tags", [](CFamilyRecord& r) { r.SetTags(QLatin1String("")); }, true},
        {"tags", [](CFamilyRecord& r) { r.SetTags("a\tb"); }, true},
        {"a GID", [](CFamilyRecord& r) { r.SetGID("G"); }, true},
        {"an identifier", [](CFamilyRecord& r) { r.SetIdentifier("I"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFamilyRecord r;
        c.change(r);
        EXPECT_EQ(r.rare.HasOwnBlock(), c.held);
        // The names are compared as std::string because comparing the bare pointers would compare
        // addresses, not texts.
        EXPECT_EQ(r.GetTags().isNull(), std::string(c.name) != "empty tags" && std::string(c.name) != "tags");
    }
    const QByteArray stored = W(0x0400) + head + S("") + S("") + S("") + B(0) + B(1) + S("2023-01-02T03:04:05") + S("me");
    Reader in(stored);
    CFamilyRecord back;
    ReadArchiveFamilyRecord(in.ar, back);
    // The tags read are empty but not null, which would cost a block if set by hand; the shared
    // block supplies them instead.
    EXPECT_FALSE(back.rare.HasOwnBlock());
    EXPECT_FALSE(back.label.isNull());
    EXPECT_FALSE(back.GetTags().isNull());
    EXPECT_TRUE(back.GetGID().isNull());
    ArchiveMemory out(4000);
    WriteArchiveFamilyRecord(out, back);
    EXPECT_EQ(Bytes(out), stored);
    // A change to the shared block's record is the record's own.
    CFamilyRecord twin = back;
    // The copy starts out on the same shared block, so setting its tags must first give it a block
    // of its own; otherwise the tags of the other record would change too.
    twin.SetTags("T");
    EXPECT_TRUE(twin.rare.HasOwnBlock());
    EXPECT_TRUE(back.GetTags().isEmpty());
    EXPECT_FALSE(twin.GetTags().isEmpty());
    EXPECT_TRUE(twin.GetGID().isNull());
}
