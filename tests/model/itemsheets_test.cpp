// The item sheet record (its stored form and content key) and the job file's sheets list with
// its object links.
#include "core/archivememory.h"
#include "core/myexception.h"
#include "model/sheetslist.h"
#include "tests/model/recordbytes.h"

#include <gtest/gtest.h>

using namespace recordbytes;

namespace {

QByteArray Written(const CItemSheetRecord& record)
{
    ArchiveMemory out(4000);
    WriteArchiveItemSheet(out, record);
    return Bytes(out);
}

CItemSheetRecord ReadBack(const QByteArray& bytes)
{
    Reader in(bytes);
    CItemSheetRecord record;
    ReadArchiveItemSheet(in.ar, record);
    EXPECT_EQ(in.ar.Remaining(), 0u);
    return record;
}

CItemSheetRecord Sample()
{
    CItemSheetRecord record;
    record.Description = QStringLiteral("Class list");
    record.ImagePose = QStringLiteral("Pose A");
    record.Objects.includedFolders << CObjectID(QStringLiteral("7")) << CObjectID();
    record.Objects.excludedSubjects << CObjectID(QStringLiteral("42"));
    record.Objects.SetName(CObjectID(QStringLiteral("12")), QStringLiteral("Jo"));
    record.Settings.WhatImages = CSheetSettings::PosedImages;
    record.Settings.keys[1].type = CObjectsSort::Folder;
    record.Settings.keys[1].field = QStringLiteral("Teacher");
    record.Design.Item = QStringLiteral("Wallet 8");
    record.Design.Arrangement.FormNoAcross = 3;
    record.Design.Arrangement.FormMarginLeft = 0.25;
    record.Reserved = 9;
    return record;
}

CObjectIDList Ids(std::initializer_list<const char*> texts)
{
    CObjectIDList ids;
    for (const char* text : texts)
        ids << CObjectID(QString::fromLatin1(text));
    return ids;
}

} // namespace

TEST(ItemSheetRecord, TheSchemaFollowsThePoseAndViewThatAreSet)
{
    struct Case {
        const char* name;
        QString pose, view;
        std::uint16_t schema;
    };
    const Case cases[] = {
        {"neither", QString(), QString(), 0x0100},
        {"a pose", QStringLiteral("P"), QString(), 0x0200},
        {"a view without a pose", QString(), QStringLiteral("V"), 0x0300},
        {"both", QStringLiteral("P"), QStringLiteral("V"), 0x0300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CItemSheetRecord record = Sample();
        record.ImagePose = c.pose;
        record.ImageView = c.view;
        record.Extra = 5;
        const QByteArray bytes = Written(record);
        EXPECT_EQ(bytes.left(2), W(c.schema));
        EXPECT_EQ(bytes.mid(2, 11), S("Class list"));
        const CItemSheetRecord back = ReadBack(bytes);
        EXPECT_EQ(back.ImagePose, c.pose);
        EXPECT_EQ(back.ImageView, c.view);
        // Extra is not stored.
        EXPECT_EQ(back.Extra, 0);
        record.Extra = 0;
        EXPECT_EQ(back, record);
    }
}

TEST(ItemSheetRecord, AReadOfAnOlderSchemaEmptiesThePoseAndView)
{
    CItemSheetRecord plain = Sample();
    plain.ImagePose.clear();
    const QByteArray bytes = Written(plain);
    Reader in(bytes);
    CItemSheetRecord record;
    record.ImagePose = QStringLiteral("old");
    record.ImageView = QStringLiteral("old");
    ReadArchiveItemSheet(in.ar, record);
    EXPECT_TRUE(record.ImagePose.isEmpty());
    EXPECT_TRUE(record.ImageView.isEmpty());
}

TEST(ItemSheetRecord, UnknownSchemasAndShortRecordsAreRefused)
{
    const QByteArray good = Written(Sample());
    QByteArray minor = good;
    minor[0] = 0x01; // 0x0201
    EXPECT_THROW(ReadBack(minor), Archive::BadSchema);
    QByteArray objects = good;
    // The objects' schema word follows the description.
    objects[2 + 11 + 1] = 0x02;
    EXPECT_THROW(ReadBack(objects), Archive::BadSchema);
    EXPECT_THROW(ReadBack(good.left(good.size() - 3)), Archive::EndOfFile);
}

TEST(ItemSheetRecord, TheContentKeyLeavesOutTheOrderFilterAndTheValuesThatAreNotStored)
{
    const CItemSheetRecord base = Sample();
    const QString key = base.GetContentKey();
    EXPECT_EQ(key.size(), 22);
    EXPECT_EQ(CItemSheetRecord(base).GetContentKey(), key);

    struct Change {
        const char* name;
        void (*apply)(CItemSheetRecord&);
        bool sameKey;
    };
    const Change changes[] = {
        {"filter order", [](CItemSheetRecord& r) { r.Settings.FilterOrder = QStringLiteral("\t"); }, true},
        {"filter on", [](CItemSheetRecord& r) { r.Settings.FilterOrdered = r.Settings.FilterOrderedValue = true; }, true},
        {"extra", [](CItemSheetRecord& r) { r.Extra = 3; }, true},
        {"reserved", [](CItemSheetRecord& r) { r.Reserved = 1; }, true},
        {"sort flag", [](CItemSheetRecord& r) { r.Settings.flag = false; }, true},
        {"a margin", [](CItemSheetRecord& r) { r.Design.Arrangement.FormMarginTop = 0.5; }, false},
        {"the description", [](CItemSheetRecord& r) { r.Description += QLatin1Char('x'); }, false},
        {"a label", [](CItemSheetRecord& r) { r.Objects.SetName(CObjectID(QStringLiteral("12")), QStringLiteral("Jon")); }, false},
        {"a folder", [](CItemSheetRecord& r) { r.Objects.includedFolders.removeLast(); }, false},
        {"a sort key", [](CItemSheetRecord& r) { r.Settings.keys[0].ascending = false; }, false},
        {"the item", [](CItemSheetRecord& r) { r.Design.Item.clear(); }, false},
        {"duplex", [](CItemSheetRecord& r) { r.Design.Arrangement.Flags |= CSheetArrangement::CutLeftRight; }, false},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        CItemSheetRecord changed = base;
        c.apply(changed);
        EXPECT_EQ(changed.GetContentKey() == key, c.sameKey);
    }
}

TEST(ItemSheetRecord, ANewRecordHoldsTheBuiltInDefaults)
{
    const CItemSheetRecord record;
    EXPECT_TRUE(record.Description.isEmpty());
    EXPECT_EQ(record.Settings.keys[0].type, CObjectsSort::Subject);
    EXPECT_TRUE(record.Settings.keys[0].ascending);
    EXPECT_EQ(record.Design.Arrangement.FormNoAcross, 1);
    EXPECT_EQ(record.Design.Arrangement.DuplicateCount, 1);
    EXPECT_TRUE(record.Design.Arrangement.FormLandscape);
    EXPECT_TRUE(record.Objects.includedFolders.isEmpty());
}

TEST(SheetsList, SetKeepsTheLinksInStepWithTheLists)
{
    CSheetsList list;
    CItemSheetRecord record;
    record.Objects.includedSubjects = Ids({"A", "B"});
    record.Objects.includedFolders = Ids({"F"});
    list.Set(CObjectID(QStringLiteral("s")), record);
    EXPECT_EQ(Texts(list.GetLinkedSubjects(CObjectID(QStringLiteral("s")), true)), (QStringList{"A", "B"}));

    record.Objects.includedSubjects = Ids({"B", "C"});
    record.Objects.excludedFolders = Ids({""});
    list.Set(CObjectID(QStringLiteral("s")), record);
    EXPECT_EQ(Texts(list.GetLinkedSubjects(CObjectID(QStringLiteral("s")), true)), (QStringList{"B", "C"}));
    EXPECT_EQ(Texts(list.GetLinkedFolders(CObjectID(QStringLiteral("s")), false)), (QStringList{""}));
    EXPECT_EQ(Texts(list.GetSheetsOfSubject(CObjectID(QStringLiteral("A")))), QStringList());
    EXPECT_EQ(Texts(list.GetSheetsOfSubject(CObjectID(QStringLiteral("C")))), (QStringList{"s"}));
    EXPECT_EQ(list.Get(CObjectID(QStringLiteral("s"))).Objects.includedSubjects, Ids({"B", "C"}));

    list.Remove(CObjectID(QStringLiteral("s")));
    EXPECT_EQ(list.GetCount(), 0);
    for (bool included : {true, false}) {
        EXPECT_TRUE(list.GetLinkedFolders(CObjectID(QStringLiteral("s")), included).isEmpty());
        EXPECT_TRUE(list.GetLinkedSubjects(CObjectID(QStringLiteral("s")), included).isEmpty());
    }
    EXPECT_TRUE(list.GetSheetsOfFolder(CObjectID(QStringLiteral("F"))).isEmpty());
}

TEST(SheetsList, UnknownIdsAreRefused)
{
    CSheetsList list;
    list.Set(CObjectID(QStringLiteral("s")), CItemSheetRecord());
    for (auto call : {+[](CSheetsList& l) { l.Get(CObjectID(QStringLiteral("t"))); },
                      +[](CSheetsList& l) { l.Remove(CObjectID(QStringLiteral("t"))); }}) {
        try {
            call(list);
            ADD_FAILURE() << "no exception";
        } catch (const CMyException& e) {
            EXPECT_EQ(e.Error(), E_INVALIDARG);
        }
    }
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(SheetsList, SheetsAreWrittenInKeyOrderAndReadBack)
{
    CSheetsList list;
    for (const char* id : {"b", "10", "9", "a"}) {
        CItemSheetRecord record = Sample();
        record.Description = QString::fromLatin1(id);
        list.Set(CObjectID(QString::fromLatin1(id)), record);
    }
    EXPECT_EQ(Texts(list.GetIds()), (QStringList{"9", "10", "a", "b"}));
    ArchiveMemory out(4000);
    WriteArchiveSheetsList(out, list);
    const QByteArray bytes = Bytes(out);
    EXPECT_EQ(bytes.left(6), W(0x0100) + D(4));
    EXPECT_EQ(bytes.mid(6, 4), ID("9"));

    Reader in(bytes);
    CSheetsList back;
    back.Set(CObjectID(QStringLiteral("stale")), CItemSheetRecord());
    ReadArchiveSheetsList(in.ar, back);
    EXPECT_EQ(Texts(back.GetIds()), (QStringList{"9", "10", "a", "b"}));
    EXPECT_EQ(back.Get(CObjectID(QStringLiteral("10"))).Description, QStringLiteral("10"));
    EXPECT_EQ(Texts(back.GetLinkedFolders(CObjectID(QStringLiteral("a")), true)), (QStringList{"7", ""}));
}

TEST(SheetsList, AnEmptyListIsTwoSchemaWordsAndACount)
{
    ArchiveMemory out(4000);
    WriteArchiveSheetsList(out, CSheetsList());
    EXPECT_EQ(Bytes(out), W(0x0100) + D(0));
}

TEST(SheetsList, ADamagedSheetLoadsAsAnEmptyList)
{
    CSheetsList list;
    for (const char* id : {"1", "2", "3"})
        list.Set(CObjectID(QString::fromLatin1(id)), Sample());
    ArchiveMemory out(4000);
    WriteArchiveSheetsList(out, list);
    const QByteArray bytes = Bytes(out);
    // Cut inside the third sheet's record.
    Reader in(bytes.left(bytes.size() - 5));
    CSheetsList back;
    bool damaged = false;
    EXPECT_NO_THROW(ReadArchiveSheetsList(in.ar, back, &damaged));
    EXPECT_EQ(back.GetCount(), 0);
    EXPECT_TRUE(damaged);
    EXPECT_TRUE(back.GetLinkedFolders(CObjectID(QStringLiteral("1")), true).isEmpty());
    Reader whole(bytes);
    ReadArchiveSheetsList(whole.ar, back, &damaged);
    EXPECT_EQ(back.GetCount(), 3);
    EXPECT_FALSE(damaged);
}

TEST(SheetsList, AnUnknownListSchemaIsRefusedBeforeTheListChanges)
{
    CSheetsList list;
    list.Set(CObjectID(QStringLiteral("kept")), CItemSheetRecord());
    Reader in(W(0x0200) + D(0));
    EXPECT_THROW(ReadArchiveSheetsList(in.ar, list), Archive::BadSchema);
    EXPECT_EQ(Texts(list.GetIds()), (QStringList{"kept"}));
}

TEST(ItemSheetRecord, NewArrangementsMeasureInTheProgramsUnits)
{
    EXPECT_EQ(CSheetArrangement().FormUnits, 3);
    SetSheetMetricUnitsQuery([] { return true; });
    EXPECT_EQ(CSheetArrangement().FormUnits, 4);
    EXPECT_EQ(CItemSheetRecord().Design.Arrangement.FormUnits, 4);
    SetSheetMetricUnitsQuery(nullptr);
    EXPECT_EQ(CSheetDesign().Arrangement.FormUnits, 3);
}

TEST(ItemSheetRecord, AMinorVersionOfTheDesignAndArrangementIsAccepted)
{
    CSheetDesign design;
    design.Arrangement.FormNoDown = 6;
    ArchiveMemory out(4000);
    WriteArchiveSheetDesign(out, design);
    QByteArray bytes = Bytes(out);
    // The design's schema word, then Reserved and the empty item's key record, then the
    // arrangement's schema word.
    ASSERT_EQ(bytes.mid(9, 2), W(0x0100));
    bytes[0] = 0x01;
    bytes[9] = 0x01;
    Reader in(bytes);
    CSheetDesign back;
    ReadArchiveSheetDesign(in.ar, back);
    EXPECT_EQ(back, design);
}
