// Item sheets in the job file: the operations and their events, unknown ids, the "#Sheet"
// storage as olefile reads it, and the merge of another job's sheets by content key.
#include "core/myexception.h"
#include "document/jobfileoptions.h"
#include "document/documentimpl.h"
#include "document/mergecontext.h"
#include "document/sheetevents.h"
#include "document/thedocument.h"
#include "platform/storage/storage.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

// Given to the constructor of every CTheDocument in these tests, so the reopened documents and the
// merge sources run on the same kind of back end as the first one.
constexpr int kJobFileJobitemsheets = 2;

// Puts the low byte first: 0x0100 becomes the bytes 00 01 and 0x0200 becomes 00 02. The tests use
// it to build the schema words at the start of the "@List" stream.
QByteArray Le16Jobitemsheets(int value)
{
    return QByteArray(1, char(value & 0xFF)) + QByteArray(1, char((value >> 8) & 0xFF));
}

// Copies the four bytes as they lie in memory, which is low byte first on a little-endian machine,
// so 2 gives 02 00 00 00. It stands for the sheet count that follows the two schema words.
QByteArray Le32Jobitemsheets(std::int32_t value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), 4);
}

// Removes one element of the root of a saved job file through our compound-file layer.
bool DestroyRootElement(const QString& path, const QString& name)
{
    ComPtr<IStorage> root;
    // The open asks for exclusive access, so the document that wrote the file has to be closed
    // before this helper is called.
    if (FAILED(StgOpenStorage(path, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.ReleaseAndGetAddressOf())))
        return false;
    // The commit runs only after the element is gone, and a failure of either call returns false,
    // which the caller turns into a failed assertion.
    return SUCCEEDED(root->DestroyElement(name)) && SUCCEEDED(root->Commit(STGC_DEFAULT));
}

class JobItemSheets : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
    void SetUp() override { m_folder = PrepareJobFileFolder(); }
    // Creates the job in the test's own folder and returns its path, which is what OpenDocument,
    // OleStream and ReplaceStream need once the document is closed. A failed creation is recorded
    // but does not stop the test.
    QString NewJob(CTheDocument& doc, const char* name)
    {
        const QString path = m_folder + QLatin1Char('/') + QString::fromUtf8(name);
        EXPECT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
        return path;
    }
    QString m_folder;
};

// Records the item sheet events a document raises, in order.
struct SheetLog : EventSink {
    // The log registers itself on construction, so it sees only what is raised afterwards; tests
    // that check IsModified or the event list save first and create the log last. The document
    // gets a plain pointer, so a log that ends before the document is used again has to be taken
    // off with Unadvise.
    explicit SheetLog(CTheDocument& doc) { doc.Advise(this); }
    void OnEvent(EventSource*, Event* e) override
    {
        // The first matching type decides the entry, so one event adds at most one name. Events of
        // other kinds, such as those of folders, add none and do not disturb the expected lists.
        if (dynamic_cast<const AddSheetEvent*>(e))
            names << QStringLiteral("add");
        else if (dynamic_cast<const RemoveSheetEvent*>(e))
            names << QStringLiteral("remove");
        else if (dynamic_cast<const SheetNameChangedEvent*>(e))
            names << QStringLiteral("name");
        else if (dynamic_cast<const SheetChangedEvent*>(e))
            names << QStringLiteral("changed");
        else if (auto items = dynamic_cast<const SheetItemsChangedEvent*>(e))
            names << QStringLiteral("items:%1").arg(items->GetObjects().includedFolders.size());
        // Ids are gathered apart from the names, for anything derived from SheetEvent. Comparing
        // both lists shows that each named event also carried the right sheet.
        if (auto sheet = dynamic_cast<const SheetEvent*>(e))
            ids << sheet->GetSheetID();
    }
    QStringList names;
    CObjectIDList ids;
};

// Sets more than the text, so that a comparison of whole descriptions also covers ImageView and
// Extra. Extra is not 0 here because the tests need to see whether it outlives a save or a reopen.
CItemSheetDescription Description(const char* text)
{
    CItemSheetDescription description;
    description.Description = QString::fromUtf8(text);
    description.ImageView = QStringLiteral("front");
    description.Extra = 4;
    return description;
}

// The margin is the one part that varies: two designs with different margins are unequal, which is
// how the merge test makes "Wider" differ from "Same" in its layout.
CSheetDesign DesignJobitemsheets(double margin)
{
    CSheetDesign design;
    design.Item = QStringLiteral("Wallets");
    design.Arrangement.FormNoAcross = 2;
    design.Arrangement.FormMarginLeft = margin;
    return design;
}

// Takes values meant to differ from a default CSheetSettings, including a tab as the filter order,
// so a lost or trimmed field shows up in the comparison.
CSheetSettings Sorts()
{
    CSheetSettings sorts;
    sorts.PageBreak = CSheetSettings::FolderBreak;
    sorts.FilterOrdered = true;
    sorts.FilterOrder = QStringLiteral("\t");
    return sorts;
}

} // namespace

// Adding a sheet raises one "add" and then the events of its four parts. "name" is not among them,
// although SetItemSheetDescription raises it when an existing sheet gets a new description.
TEST_F(JobItemSheets, AddRaisesItsEventsInOrderAndKeepsEveryPart)
{
    CTheDocument doc(kJobFileJobitemsheets);
    NewJob(doc, "Add.qwf");
    const CObjectID folder = doc.CreateFolder(CObjectID(), QStringLiteral("Room 4"), CDetailsValues(), QString());
    CItemsSet objects;
    objects.includedFolders << folder;
    // A label may belong to a subject that is in none of the lists; s1 is only named here, and the
    // comparison of the objects below expects the label to come back.
    objects.SetName(CObjectID(QStringLiteral("s1")), QStringLiteral("Jo"));
    // Saving clears the modified state, so the IsModified check further down can only be satisfied
    // by the new sheet and not by the folder created before it.
    ASSERT_TRUE(doc.SaveDocument());

    SheetLog log(doc);
    const CObjectID id = doc.AddItemSheet(Description("Room 4 list"), objects, DesignJobitemsheets(0.5), Sorts());
    // "items:1" counts the included folders carried by the event, here the one folder put into the
    // list above.
    EXPECT_EQ((QStringList{"add", "changed", "items:1", "changed", "changed"}), log.names);
    EXPECT_EQ((CObjectIDList{id, id, id, id, id}), log.ids);
    EXPECT_EQ(22, id.Text().size());
    EXPECT_EQ(CObjectIDList{id}, doc.GetItemSheets());
    EXPECT_TRUE(doc.IsModified());

    EXPECT_EQ(Description("Room 4 list"), doc.GetItemSheetDescription(id));
    EXPECT_EQ(QStringLiteral("Room 4 list"), doc.GetItemSheetName(id));
    EXPECT_TRUE(objects == doc.GetItemSheetObjects(id));
    EXPECT_EQ(DesignJobitemsheets(0.5), doc.GetItemSheetLayout(id));
    EXPECT_EQ(Sorts(), doc.GetItemSheetSorts(id));
}

// Each setter is tried by itself from a saved state, so its event list and the modified mark
// belong to it alone. Changing the description raises "name" as well, and changing the objects
// raises "items"; sorts and layout raise just "changed".
TEST_F(JobItemSheets, SettersRaiseTheirEventsAndMarkTheJob)
{
    CTheDocument doc(kJobFileJobitemsheets);
    NewJob(doc, "Set.qwf");
    const CObjectID id = doc.AddItemSheet(Description("A"), CItemsSet(), CSheetDesign(), CSheetSettings());
    struct Case {
        const char* name;
        std::function<void()> set;
        QStringList events;
    };
    CItemsSet two;
    // The second folder id is empty. It still counts as an entry, which is why the event reads
    // "items:2", and it has to come back from GetItemSheetObjects like the other.
    two.includedFolders << CObjectID(QStringLiteral("f1")) << CObjectID();
    const Case cases[] = {
        {"description", [&] { doc.SetItemSheetDescription(id, Description("B")); }, {"changed", "name"}},
        {"objects", [&] { doc.SetItemSheetObjects(id, two); }, {"changed", "items:2"}},
        {"sorts", [&] { doc.SetItemSheetSorts(id, Sorts()); }, {"changed"}},
        {"layout", [&] { doc.SetItemSheetLayout(id, DesignJobitemsheets(1)); }, {"changed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this save the job would still be marked by the case before, and the IsModified
        // check would prove nothing about the current setter.
        ASSERT_TRUE(doc.SaveDocument());
        SheetLog log(doc);
        c.set();
        EXPECT_EQ(c.events, log.names);
        EXPECT_TRUE(doc.IsModified());
        // Every round has its own log on the stack, so it is taken off before the round ends;
        // later events then reach only the log of the next round.
        doc.Unadvise(&log);
    }
    EXPECT_EQ(QStringLiteral("B"), doc.GetItemSheetName(id));
    // Extra keeps its 4 through the saves of the loop because the document stays open. After a
    // reopen it is 0, as the save and reopen test expects.
    EXPECT_EQ(4, doc.GetItemSheetDescription(id).Extra);
    EXPECT_TRUE(two == doc.GetItemSheetObjects(id));
    EXPECT_EQ(DesignJobitemsheets(1), doc.GetItemSheetLayout(id));

    // Deleting raises the single event "remove"; no "changed" or "items" comes with it, so a
    // listener has to treat "remove" as the end of the sheet.
    SheetLog log(doc);
    doc.DeleteItemSheet(id);
    EXPECT_EQ(QStringList{"remove"}, log.names);
    EXPECT_TRUE(doc.GetItemSheets().isEmpty());
    doc.Unadvise(&log);
}

// Getters, setters, the deletion and the subject query all answer an unknown id with E_INVALIDARG.
// None may create the sheet, raise an event or mark the job, so the refusal has to come before any
// change is made.
TEST_F(JobItemSheets, AnUnknownIdIsRefusedAndChangesNothing)
{
    CTheDocument doc(kJobFileJobitemsheets);
    NewJob(doc, "Unknown.qwf");
    doc.AddItemSheet(Description("A"), CItemsSet(), CSheetDesign(), CSheetSettings());
    const CObjectID none(QStringLiteral("none"));
    ASSERT_TRUE(doc.SaveDocument());
    SheetLog log(doc);
    // The calls are held as functions so that one loop can check them all. A new operation that
    // takes a sheet id can be covered by adding a line here.
    const std::function<void()> calls[] = {
        [&] { doc.GetItemSheetLayout(none); },
        [&] { doc.GetItemSheetDescription(none); },
        [&] { doc.GetItemSheetObjects(none); },
        [&] { doc.GetItemSheetSorts(none); },
        [&] { doc.SetItemSheetLayout(none, CSheetDesign()); },
        [&] { doc.SetItemSheetDescription(none, Description("x")); },
        [&] { doc.SetItemSheetObjects(none, CItemsSet()); },
        [&] { doc.SetItemSheetSorts(none, CSheetSettings()); },
        [&] { doc.DeleteItemSheet(none); },
        [&] { doc.Impl()->GetItemSheetSubjects(none); },
    };
    for (const auto& call : calls) {
        try {
            call();
            // Reached only when the call returned normally. It records a failure and lets the loop
            // go on, so one run shows every operation that accepts the id.
            ADD_FAILURE() << "no exception";
        } catch (const CMyException& e) {
            EXPECT_EQ(E_INVALIDARG, e.Error());
        }
    }
    EXPECT_TRUE(log.names.isEmpty());
    EXPECT_FALSE(doc.IsModified());
    // The sheet added at the start is still the only one, so a setter given an unknown id did not
    // add a sheet for it.
    EXPECT_EQ(1, doc.GetItemSheets().size());
    doc.Unadvise(&log);
}

// The lists are resolved to subjects as included folders plus included subjects minus excluded
// ones. Room gives Ann and Ben, Cy is added from another folder and Ben is taken out, which leaves
// Ann and Cy.
TEST_F(JobItemSheets, TheSheetsSubjectsComeFromItsLists)
{
    CTheDocument doc(kJobFileJobitemsheets);
    NewJob(doc, "Subjects.qwf");
    const CObjectID room = doc.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
    const CObjectID other = doc.CreateFolder(CObjectID(), QStringLiteral("Other"), CDetailsValues(), QString());
    const CObjectID ann = doc.CreateSubject(room, QStringLiteral("Ann"), CDetailsValues(), QString());
    const CObjectID ben = doc.CreateSubject(room, QStringLiteral("Ben"), CDetailsValues(), QString());
    const CObjectID cy = doc.CreateSubject(other, QStringLiteral("Cy"), CDetailsValues(), QString());
    CItemsSet objects;
    objects.includedFolders << room;
    objects.includedSubjects << cy;
    objects.excludedSubjects << ben;
    const CObjectID id = doc.AddItemSheet(Description("A"), objects, CSheetDesign(), CSheetSettings());
    const SubjectSelection chosen = doc.Impl()->GetItemSheetSubjects(id);
    EXPECT_EQ((ObjectIDSet{ann, cy}), chosen.first);
    // The search by object looks at the lists as they are written and not at the resolved
    // subjects. Ben is found although he is excluded, and Ann is not, because she is only there
    // through her folder.
    EXPECT_EQ(CObjectIDList{id}, doc.FindItemSheetsOfObject(CTypedObjectID(OT_FOLDER, room)));
    EXPECT_EQ(CObjectIDList{id}, doc.FindItemSheetsOfObject(CTypedObjectID(OT_SUBJECT, ben)));
    EXPECT_TRUE(doc.FindItemSheetsOfObject(CTypedObjectID(OT_SUBJECT, ann)).isEmpty());
}

TEST_F(JobItemSheets, SurviveSaveAndReopenAsOlefileReadsThem)
{
    CTheDocument doc(kJobFileJobitemsheets);
    const QString path = NewJob(doc, "Saved.qwf");
    CItemsSet objects;
    // An empty id in a list must survive the file too; a reader that dropped empty ids would make
    // the comparison after the reopen fail.
    objects.includedSubjects << CObjectID();
    const CObjectID a = doc.AddItemSheet(Description("First"), objects, DesignJobitemsheets(0.25), Sorts());
    const CObjectID b = doc.AddItemSheet(Description("Second"), CItemsSet(), CSheetDesign(), CSheetSettings());
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());

    const QByteArray list = OleStream(path, QStringLiteral("#Sheet/@List"));
    // The size is checked before the first eight bytes are compared, and the stream's content is
    // printed if it is too short.
    ASSERT_GE(list.size(), 8) << list.constData();
    // The expected head is 00 01 00 01 02 00 00 00: two schema words of 0x0100 and then the number
    // of sheets.
    EXPECT_EQ(Le16Jobitemsheets(0x0100) + Le16Jobitemsheets(0x0100) + Le32Jobitemsheets(2), list.left(8));

    CTheDocument again(kJobFileJobitemsheets);
    ASSERT_TRUE(again.OpenDocument(path, OpenToWork));
    CObjectIDList expected{a, b};
    // After a reopen the sheets come in the order of their ids and not in the order they were
    // added. New ids are not known in advance, so the expected list is sorted by the same rule.
    std::sort(expected.begin(), expected.end(), ObjectIDOrder());
    EXPECT_EQ(expected, again.GetItemSheets());
    CItemSheetDescription first = Description("First");
    // Extra lives in memory only.
    first.Extra = 0;
    EXPECT_EQ(first, again.GetItemSheetDescription(a));
    EXPECT_TRUE(objects == again.GetItemSheetObjects(a));
    EXPECT_EQ(DesignJobitemsheets(0.25), again.GetItemSheetLayout(a));
    EXPECT_EQ(Sorts(), again.GetItemSheetSorts(a));

    // A shorter list leaves none of the longer one's bytes behind.
    again.DeleteItemSheet(a);
    // This save writes over the longer stream already in the file. If that stream were not cut to
    // its new length, the old tail would remain and the size comparison below would fail.
    ASSERT_TRUE(again.SaveDocument());
    ASSERT_TRUE(again.CloseDocument());
    const QByteArray shorter = OleStream(path, QStringLiteral("#Sheet/@List"));
    EXPECT_EQ(Le16Jobitemsheets(0x0100) + Le16Jobitemsheets(0x0100) + Le32Jobitemsheets(1), shorter.left(8));
    EXPECT_LT(shorter.size(), list.size());
    CTheDocument third(kJobFileJobitemsheets);
    ASSERT_TRUE(third.OpenDocument(path, OpenToWork));
    EXPECT_EQ(CObjectIDList{b}, third.GetItemSheets());
}

// A job file without "#Sheet" is valid and simply has no sheets. The sheet added first makes sure
// that the storage really held something before it was taken out.
TEST_F(JobItemSheets, AJobWithoutTheStorageOpensWithNoneAndItsNextSaveMakesIt)
{
    CTheDocument doc(kJobFileJobitemsheets);
    const QString path = NewJob(doc, "Older.qwf");
    doc.AddItemSheet(Description("Gone"), CItemsSet(), CSheetDesign(), CSheetSettings());
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    ASSERT_TRUE(DestroyRootElement(path, QStringLiteral("#Sheet")));
    // Guards the premise: if the storage were still listed, the open below would test an ordinary
    // file and not one that lacks it.
    ASSERT_FALSE(OleListing(path).join(QLatin1Char('\n')).contains(QStringLiteral("#Sheet")));

    CTheDocument again(kJobFileJobitemsheets);
    ASSERT_TRUE(again.OpenDocument(path, OpenToWork));
    EXPECT_TRUE(again.GetItemSheets().isEmpty());
    // Another topic's change: the save writes the sheets storage as well.
    again.SetJobNotes(QStringLiteral("checked"));
    ASSERT_TRUE(again.SaveDocument());
    ASSERT_TRUE(again.CloseDocument());
    // The whole stream is compared here and not just its head: an empty list is exactly eight
    // bytes, the two schema words and a count of 0.
    EXPECT_EQ(Le16Jobitemsheets(0x0100) + Le16Jobitemsheets(0x0100) + Le32Jobitemsheets(0), OleStream(path, QStringLiteral("#Sheet/@List")));
}

// A first schema word of 0x0200 makes the reader leave the list alone. The job opens without
// sheets, and a save caused by the notes writes the unread bytes back unchanged.
TEST_F(JobItemSheets, AListOfAnotherLayoutIsPassedOverAndKept)
{
    CTheDocument doc(kJobFileJobitemsheets);
    const QString path = NewJob(doc, "Newer.qwf");
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    const QByteArray newer = Le16Jobitemsheets(0x0200) + QByteArray("future bytes");
    ASSERT_TRUE(ReplaceStream(path, QStringLiteral("#Sheet/@List"), newer));

    CTheDocument again(kJobFileJobitemsheets);
    ASSERT_TRUE(again.OpenDocument(path, OpenToWork));
    EXPECT_TRUE(again.GetItemSheets().isEmpty());
    again.SetJobNotes(QStringLiteral("edited"));
    ASSERT_TRUE(again.SaveDocument());
    ASSERT_TRUE(again.CloseDocument());
    EXPECT_EQ(newer, OleStream(path, QStringLiteral("#Sheet/@List")));
}

// Six bytes are cut from the end, so most of the list is still readable. Even so no sheet is taken
// from it: a list is accepted whole or not at all, and the rest of the job, here the notes, loads
// as usual.
TEST_F(JobItemSheets, ADamagedListOpensTheJobWithoutSheets)
{
    CTheDocument doc(kJobFileJobitemsheets);
    const QString path = NewJob(doc, "Damaged.qwf");
    for (const char* name : {"One", "Two", "Three"})
        doc.AddItemSheet(Description(name), CItemsSet(), CSheetDesign(), CSheetSettings());
    doc.SetJobNotes(QStringLiteral("kept"));
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    const QByteArray list = OleStream(path, QStringLiteral("#Sheet/@List"));
    ASSERT_TRUE(ReplaceStream(path, QStringLiteral("#Sheet/@List"), list.left(list.size() - 6)));

    CTheDocument again(kJobFileJobitemsheets);
    ASSERT_TRUE(again.OpenDocument(path, OpenToWork));
    EXPECT_TRUE(again.GetItemSheets().isEmpty());
    EXPECT_EQ(QStringLiteral("kept"), again.GetJobNotes());
}

// Sheets are compared by content after their ids are translated to this job. "Same" names Room by
// the source's id, which maps to the target's Room, so it counts as present; the other four are
// added, which makes five.
TEST_F(JobItemSheets, AMergeAddsTheSheetsThisJobLacks)
{
    CTheDocument target(kJobFileJobitemsheets);
    NewJob(target, "Target.qwf");
    CTheDocument source(kJobFileJobitemsheets);
    NewJob(source, "Source.qwf");
    const CObjectID mine = target.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
    const CObjectID theirs = source.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
    const CObjectID lost(QStringLiteral("lost-folder"));
    auto in = [](const CObjectID& folder) {
        CItemsSet set;
        set.includedFolders << folder;
        return set;
    };
    target.AddItemSheet(Description("Same"), in(mine), DesignJobitemsheets(0), Sorts());
    // The same sheet in the source's ids, another, two equal ones, and one of a folder not merged.
    source.AddItemSheet(Description("Same"), in(theirs), DesignJobitemsheets(0), Sorts());
    source.AddItemSheet(Description("Wider"), in(theirs), DesignJobitemsheets(1), Sorts());
    source.AddItemSheet(Description("Twin"), CItemsSet(), CSheetDesign(), CSheetSettings());
    source.AddItemSheet(Description("Twin"), CItemsSet(), CSheetDesign(), CSheetSettings());
    source.AddItemSheet(Description("Lost"), in(lost), CSheetDesign(), CSheetSettings());

    // The caller supplies the pairs of folders already merged, source id first. MergeItemSheets
    // reads the map and also adds to it, so it has to be a variable that outlives the call.
    ObjectIDMap<CObjectID> folders{{theirs, mine}};
    ObjectIDMap<CObjectID> subjects;
    SheetLog log(target);
    target.MergeItemSheets(DocumentPtr(&source), folders, subjects);
    QStringList names;
    for (const CObjectID& id : target.GetItemSheets())
        names << target.GetItemSheetName(id);
    names.sort();
    EXPECT_EQ((QStringList{"Lost", "Same", "Twin", "Twin", "Wider"}), names);
    // Both twins are added although they are equal to each other: a source sheet is measured
    // against what the target had before the merge, not against its equals from the same source.
    EXPECT_EQ(4, log.names.count(QStringLiteral("add")));
    for (const CObjectID& id : target.GetItemSheets()) {
        const CItemsSet objects = target.GetItemSheetObjects(id);
        if (target.GetItemSheetName(id) == QLatin1String("Wider")) {
            EXPECT_EQ(CObjectIDList{mine}, objects.includedFolders);
        }
        if (target.GetItemSheetName(id) == QLatin1String("Lost")) {
            EXPECT_EQ(CObjectIDList{CObjectID()}, objects.includedFolders);
        }
    }
    // A folder that was not merged is entered in the map with an empty id, and the sheet "Lost" is
    // stored with that empty id in place of the source's. The sheet itself is kept.
    ASSERT_EQ(1u, folders.count(lost));
    EXPECT_TRUE(folders.at(lost).IsEmpty());
    target.Unadvise(&log);

    // Merging the same job again adds nothing more: every sheet is here now.
    target.MergeItemSheets(DocumentPtr(&source), folders, subjects);
    EXPECT_EQ(5, target.GetItemSheets().size());
}

// Runs the same merge through MergeJob, which takes the path of a saved job, so the source is
// saved and closed first. The maps of folders are built along the way and not supplied by the
// test.
TEST_F(JobItemSheets, AJobMergeBringsTheOtherJobsSheetsInTermsOfItsFolders)
{
    CTheDocument target(kJobFileJobitemsheets);
    NewJob(target, "Walk target.qwf");
    CTheDocument source(kJobFileJobitemsheets);
    const QString sourcePath = NewJob(source, "Walk source.qwf");
    const CObjectID room = source.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QStringLiteral("R1"));
    CItemsSet objects;
    objects.includedFolders << room;
    source.AddItemSheet(Description("Room list"), objects, DesignJobitemsheets(0), Sorts());
    ASSERT_TRUE(source.SaveDocument());
    ASSERT_TRUE(source.CloseDocument());

    ASSERT_TRUE(target.MergeJob(sourcePath, MergeMode::Merge, 0, 0, MergeImports()));
    ASSERT_EQ(1, target.GetFolders().size());
    const CObjectIDList sheets = target.GetItemSheets();
    ASSERT_EQ(1, sheets.size());
    EXPECT_EQ(QStringLiteral("Room list"), target.GetItemSheetName(sheets.first()));
    // The target starts without folders, so its one folder is the merged Room. Equality of the two
    // lists shows that the sheet names the folder by its id in this job.
    EXPECT_EQ(target.GetFolders(), target.GetItemSheetObjects(sheets.first()).includedFolders);
    // A second merge finds the sheet here.
    ASSERT_TRUE(target.MergeJob(sourcePath, MergeMode::Merge, 0, 0, MergeImports()));
    EXPECT_EQ(1, target.GetItemSheets().size());
}

// Each change alone is what the next save writes: reopening the file shows it, and olefile reads
// the stored list with the sheets the job then has.
TEST_F(JobItemSheets, EachChangeIsInTheFileAfterTheNextSave)
{
    CTheDocument doc(kJobFileJobitemsheets);
    const QString path = NewJob(doc, "EachChange.qwf");
    ASSERT_TRUE(doc.SaveDocument());
    // Filled by the "add" case and used by all the later ones, which capture it by reference. The
    // cases therefore build on each other and must run in the order of the table.
    CObjectID id;
    CItemsSet objects;
    objects.includedFolders << CObjectID(QStringLiteral("f1")) << CObjectID();
    objects.excludedSubjects << CObjectID(QStringLiteral("s9"));
    objects.SetName(CObjectID(QStringLiteral("s2")), QStringLiteral("Jo"));
    CItemSheetDescription renamed = Description("Renamed");
    renamed.ImagePose = QStringLiteral("smile");
    // Set to 0 because Extra is not stored; with the 4 from Description the comparison after the
    // reopen could not succeed.
    renamed.Extra = 0;
    struct Case {
        const char* name;
        std::function<void(CTheDocument&)> change;
        std::function<void(CTheDocument&)> check;
        int count;
    };
    const Case cases[] = {
        {"add", [&](CTheDocument& d) { id = d.AddItemSheet(Description("New"), CItemsSet(), CSheetDesign(), CSheetSettings()); },
         [&](CTheDocument& d) { EXPECT_EQ(QStringLiteral("New"), d.GetItemSheetName(id)); }, 1},
        {"description", [&](CTheDocument& d) { d.SetItemSheetDescription(id, renamed); },
         [&](CTheDocument& d) { EXPECT_EQ(renamed, d.GetItemSheetDescription(id)); }, 1},
        {"objects", [&](CTheDocument& d) { d.SetItemSheetObjects(id, objects); },
         [&](CTheDocument& d) {
             EXPECT_TRUE(objects == d.GetItemSheetObjects(id));
             EXPECT_EQ(CObjectIDList{id}, d.FindItemSheetsOfObject(CTypedObjectID(OT_FOLDER, CObjectID(QStringLiteral("f1")))));
         },
         1},
        {"sorts", [&](CTheDocument& d) { d.SetItemSheetSorts(id, Sorts()); },
         [&](CTheDocument& d) { EXPECT_EQ(Sorts(), d.GetItemSheetSorts(id)); }, 1},
        {"layout", [&](CTheDocument& d) { d.SetItemSheetLayout(id, DesignJobitemsheets(2.5)); },
         [&](CTheDocument& d) { EXPECT_EQ(DesignJobitemsheets(2.5), d.GetItemSheetLayout(id)); }, 1},
        {"delete", [&](CTheDocument& d) { d.DeleteItemSheet(id); },
         [&](CTheDocument& d) { EXPECT_TRUE(d.GetItemSheets().isEmpty()); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(doc);
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_TRUE(doc.CloseDocument());
        // Only the head is compared, since the rest depends on the sheet. The count is 1 while the
        // sheet exists and 0 after the "delete" case.
        EXPECT_EQ(Le16Jobitemsheets(0x0100) + Le16Jobitemsheets(0x0100) + Le32Jobitemsheets(c.count), OleStream(path, QStringLiteral("#Sheet/@List")).left(8));
        // The same document object is opened again, so the check reads what came from the file,
        // and the next case starts from a freshly loaded job.
        ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
        c.check(doc);
    }
}

// A list this program could not read stays in the file, byte for byte, through saves that write
// every topic (another topic's change, Save As, a copy); only a change of the sheets replaces it.
TEST_F(JobItemSheets, ADamagedListIsKeptUntilTheSheetsChange)
{
    CTheDocument doc(kJobFileJobitemsheets);
    const QString path = NewJob(doc, "KeptDamaged.qwf");
    for (const char* name : {"One", "Two", "Three"})
        doc.AddItemSheet(Description(name), CItemsSet(), CSheetDesign(), CSheetSettings());
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    const QByteArray list = OleStream(path, QStringLiteral("#Sheet/@List"));
    const QByteArray damaged = list.left(list.size() - 6);
    ASSERT_TRUE(ReplaceStream(path, QStringLiteral("#Sheet/@List"), damaged));

    CTheDocument again(kJobFileJobitemsheets);
    ASSERT_TRUE(again.OpenDocument(path, OpenToWork));
    EXPECT_TRUE(again.GetItemSheets().isEmpty());
    again.SetJobNotes(QStringLiteral("edited"));
    ASSERT_TRUE(again.SaveDocument());
    const QString copy = m_folder + QStringLiteral("/KeptDamagedCopy.qwf");
    // A copy is written to a new file and cannot simply leave the old stream in place, so the
    // unread bytes have to be carried over into it.
    ASSERT_TRUE(again.Impl()->SaveCopyAs(copy));
    ASSERT_TRUE(again.CloseDocument());
    EXPECT_EQ(damaged, OleStream(path, QStringLiteral("#Sheet/@List")));
    EXPECT_EQ(damaged, OleStream(copy, QStringLiteral("#Sheet/@List")));

    ASSERT_TRUE(again.OpenDocument(path, OpenToWork));
    // The first change of the sheets gives up the unread list. The new one counts a single sheet,
    // "Four"; One, Two and Three are not recovered.
    const CObjectID id = again.AddItemSheet(Description("Four"), CItemsSet(), CSheetDesign(), CSheetSettings());
    ASSERT_TRUE(again.SaveDocument());
    ASSERT_TRUE(again.CloseDocument());
    EXPECT_EQ(Le16Jobitemsheets(0x0100) + Le16Jobitemsheets(0x0100) + Le32Jobitemsheets(1), OleStream(path, QStringLiteral("#Sheet/@List")).left(8));
    ASSERT_TRUE(again.OpenDocument(path, OpenToWork));
    EXPECT_EQ(CObjectIDList{id}, again.GetItemSheets());
}

// A "@List" stream cut inside its schema words opens the job without sheets and stays as it is.
TEST_F(JobItemSheets, AListCutInsideItsSchemaWordsOpensTheJobAndIsKept)
{
    CTheDocument doc(kJobFileJobitemsheets);
    const QString path = NewJob(doc, "CutSchema.qwf");
    doc.SetJobNotes(QStringLiteral("kept"));
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    // The cuts leave 0, 1 and 3 bytes: nothing, half of the first schema word, and the first word
    // with half of the second. None of them may be read past its end or make the open fail.
    for (const QByteArray& cut : {QByteArray(), Le16Jobitemsheets(0x0100).left(1), Le16Jobitemsheets(0x0100) + QByteArray(1, '\x01')}) {
        SCOPED_TRACE(cut.size());
        ASSERT_TRUE(ReplaceStream(path, QStringLiteral("#Sheet/@List"), cut));
        CTheDocument again(kJobFileJobitemsheets);
        ASSERT_TRUE(again.OpenDocument(path, OpenToWork));
        EXPECT_TRUE(again.GetItemSheets().isEmpty());
        EXPECT_EQ(QStringLiteral("kept"), again.GetJobNotes());
        // The same text is set again, so the next round still finds "kept" in the notes.
        again.SetJobNotes(QStringLiteral("kept"));
        ASSERT_TRUE(again.SaveDocument());
        ASSERT_TRUE(again.CloseDocument());
        EXPECT_EQ(cut, OleStream(path, QStringLiteral("#Sheet/@List")));
    }
}

// The merge rebuilds a sheet's labels in terms of this job's subjects, in the source's subject
// order: two source subjects merged into one leave the later one's label.
TEST_F(JobItemSheets, AMergeRebuildsTheLabelsThroughTheSubjectMap)
{
    CTheDocument target(kJobFileJobitemsheets);
    NewJob(target, "LabelsTarget.qwf");
    CTheDocument source(kJobFileJobitemsheets);
    NewJob(source, "LabelsSource.qwf");
    CItemsSet objects;
    // The two included subjects show which order counts: "2" comes before "10" by number, while
    // plain text order would put "10" first and leave "Early" as the surviving label.
    objects.includedSubjects << CObjectID(QStringLiteral("2")) << CObjectID(QStringLiteral("10"));
    objects.SetName(CObjectID(QStringLiteral("2")), QStringLiteral("Early"));
    objects.SetName(CObjectID(QStringLiteral("10")), QStringLiteral("Late"));
    objects.SetName(CObjectID(QStringLiteral("7")), QStringLiteral("Kept"));
    source.AddItemSheet(Description("Labels"), objects, CSheetDesign(), CSheetSettings());

    ObjectIDMap<CObjectID> folders;
    ObjectIDMap<CObjectID> subjects{{CObjectID(QStringLiteral("2")), CObjectID(QStringLiteral("t"))},
                                    {CObjectID(QStringLiteral("10")), CObjectID(QStringLiteral("t"))},
                                    {CObjectID(QStringLiteral("7")), CObjectID(QStringLiteral("u"))}};
    target.MergeItemSheets(DocumentPtr(&source), folders, subjects);
    ASSERT_EQ(1, target.GetItemSheets().size());
    const CItemsSet merged = target.GetItemSheetObjects(target.GetItemSheets().first());
    // The lists are translated entry by entry and not made unique, so two subjects merged into one
    // appear twice.
    EXPECT_EQ((CObjectIDList{CObjectID(QStringLiteral("t")), CObjectID(QStringLiteral("t"))}), merged.includedSubjects);
    // Three labels become two: "Early" and "Late" both land on t, where the later one stays, and
    // "Kept" goes to u although its subject is in none of the sheet's lists.
    ASSERT_EQ(2u, merged.Labels().size());
    EXPECT_EQ(QStringLiteral("Late"), merged.Labels().at(CObjectID(QStringLiteral("t"))));
    EXPECT_EQ(QStringLiteral("Kept"), merged.Labels().at(CObjectID(QStringLiteral("u"))));
}
