// Group pages in the job file: the operations and their events, the "#Group" storage as olefile
// reads it, the conversion of jobs that kept several groups per folder, and refused layouts.
#include "core/myexception.h"
#include "document/documentevents.h"
#include "document/mergecontext.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "tests/document/jobfoldertest.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

// Runs group operations on documents saved in the test's own folder and checks them through the
// document's getters, through a listener that logs events, and through the raw bytes of the
// "#Group/@List" stream. Where a file is read or patched from outside, the job is saved and closed
// first, and a second document then opens the result. The layout tests make older or damaged files
// by overwriting the two 16-bit words at the start of that list, or by cutting its end. The merge
// tests work on two open documents and pass a MergeContext, which brings in the folder, subject
// and image maps and takes back the group map.
constexpr int kJobFileJobgroups = 2;

// Low byte first, as the list stores its schema words: 0x0110 becomes the bytes 10 01.
QByteArray Le16Jobgroups(int value)
{
    return QByteArray(1, char(value & 0xFF)) + QByteArray(1, char((value >> 8) & 0xFF));
}

class JobGroups : public JobFolderTest {
protected:
    QString NewJob(CTheDocument& doc, const std::string& name)
    {
        const QString path = m_folder + QLatin1Char('/') + QString::fromStdString(name);
        JobAttributes settings;
        settings.insert(QStringLiteral("FileKey"), QStringLiteral("ABCD2345"));
        // EXPECT is used because an ASSERT can stand only in a function that returns void.
        EXPECT_TRUE(doc.NewDocument(path, 0, settings, false));
        return path;
    }
    // With the default empty parent the folder is made at the top level.
    CObjectID Folder(CTheDocument& doc, const char* name, const CObjectID& parent = CObjectID())
    {
        return doc.CreateFolder(parent, QString::fromUtf8(name), CDetailsValues(), QString());
    }
    // The other two fields are fixed, so comparing a stored header with Header("Morning") checks
    // the whole header, not just the description.
    static CGroupHeader Header(const char* description)
    {
        return CGroupHeader{QString::fromUtf8(description), QStringLiteral("class"), 1};
    }
    static CGroupImage Image(const char* id, const char* description = "")
    {
        return CGroupImage{CObjectID(QString::fromUtf8(id)), QString::fromUtf8(description), CObjectID()};
    }
};

struct EventLogJobgroups : EventSink {
    explicit EventLogJobgroups(CTheDocument& doc) { doc.Advise(this); }
    void OnEvent(EventSource*, Event* e) override
    {
        // The first matching type decides the entry, and events of other types leave no trace.
        // Image events add the number of images the event carries, and version events the default
        // version's code.
        if (dynamic_cast<const AddGroupEvent*>(e))
            names << QStringLiteral("add");
        else if (dynamic_cast<const GroupNameChangedEvent*>(e))
            names << QStringLiteral("name");
        else if (dynamic_cast<const GroupNamesChangedEvent*>(e))
            names << QStringLiteral("rows");
        else if (dynamic_cast<const GroupChangedEvent*>(e))
            names << QStringLiteral("changed");
        else if (auto images = dynamic_cast<const GroupImagesChangedEvent*>(e))
            names << QStringLiteral("images:%1").arg(images->GetImages().size());
        else if (auto versions = dynamic_cast<const GroupVersionsChangedEvent*>(e))
            names << QStringLiteral("versions:%1").arg(versions->GetRecord().defaultVersion.Code);
        else if (dynamic_cast<const RemoveGroupEvent*>(e))
            names << QStringLiteral("remove");
    }
    QStringList names;
};

} // namespace

TEST_F(JobGroups, SurviveSaveAndReopen)
{
    CTheDocument doc(kJobFileJobgroups);
    const QString path = NewJob(doc, "Groups.qwf");
    const CObjectID school = Folder(doc, "North School");
    const CObjectID room = Folder(doc, "Room 4", school);
    CGroupRecord versions;
    versions.defaultVersion.Code = QStringLiteral("V1");
    CGroupVersion further;
    further.Code = QStringLiteral("V2");
    versions.AddVersion(further);
    CGroupCopies copies;
    copies.ExplicitCopies = 2;
    copies.ExtraCopies = 1;

    // Attached after the folders are made, so the log holds just what AddGroup sends.
    EventLogJobgroups log(doc);
    const CObjectID id = doc.AddGroup(room, Header("Morning"), versions, copies, {Image("img1", "left"), Image("img2")});
    // The default version's code has no place in the job file and is dropped at once.
    EXPECT_EQ((QStringList{"add", "changed", "name", "changed", "versions:", "changed", "changed", "images:2"}), log.names);
    // The "versions:" entry above has nothing after its colon, so V1 was already gone when the
    // event was sent. Version 0 is the default version; the added ones follow from 1.
    EXPECT_TRUE(doc.GetGroup(id).GetVersion(0).Code.isEmpty());
    EXPECT_EQ(room, doc.GetGroupFolder(id));
    EXPECT_EQ(id, doc.FindGroupOfFolder(room));
    EXPECT_TRUE(doc.HasGroup(room));
    // A folder does not count as having a group because one of its subfolders has.
    EXPECT_FALSE(doc.HasGroup(school));
    EXPECT_EQ(QStringLiteral("North School, Room 4"), doc.GetGroupFolderPath(id));
    EXPECT_EQ((CObjectIDList{id}), doc.GetImageGroups(CObjectID("img2")));
    // The key is asked for before the save so that it is written with the group and can be
    // compared after reopening.
    const QString key = doc.EnsureGroupKey(id);
    EXPECT_EQ(8, key.size());
    EXPECT_EQ(id, doc.FindGroupByKey(key));
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());

    const QByteArray list = OleStream(path, QStringLiteral("#Group/@List"));
    ASSERT_GE(list.size(), 4) << list.constData();
    // The outer schema word comes first and the inner one second, so the list begins with the
    // bytes 10 01 00 01.
    EXPECT_EQ(Le16Jobgroups(0x0110) + Le16Jobgroups(0x0100), list.left(4));

    CTheDocument again(kJobFileJobgroups);
    ASSERT_TRUE(again.OpenDocument(path, OpenToWork));
    EXPECT_EQ(CObjectIDList{id}, again.GetGroups());
    EXPECT_EQ(Header("Morning"), again.GetGroupHeader(id));
    EXPECT_EQ(QStringLiteral("Morning"), again.GetGroupName(id));
    EXPECT_EQ(room, again.GetGroupFolder(id));
    EXPECT_EQ(key, again.GetGroupKey(id));
    EXPECT_EQ(id, again.FindGroupByKey(key));
    const QList<CGroupImage> images = again.GetGroupImages(id);
    ASSERT_EQ(2, images.size());
    EXPECT_EQ(QStringLiteral("left"), images[0].Description);
    EXPECT_EQ(2, again.GetGroupCopies(id).ExplicitCopies);
    EXPECT_EQ(1, again.GetGroupCopies(id).ExtraCopies);
    EXPECT_EQ(QStringLiteral("V2"), again.GetGroup(id).GetVersion(1).Code);
    EXPECT_TRUE(again.GetGroup(id).GetVersion(0).Code.isEmpty());
    // An unknown group makes the header getter throw, while the image list getter returns an empty
    // list.
    EXPECT_THROW(again.GetGroupHeader(CObjectID("missing")), CMyException);
    EXPECT_TRUE(again.GetGroupImageIds(CObjectID("missing")).isEmpty());
}

TEST_F(JobGroups, OneGroupPerFolderAndTheNameFallsBackToTheFolder)
{
    CTheDocument doc(kJobFileJobgroups);
    NewJob(doc, "PerFolder.qwf");
    const CObjectID room = Folder(doc, "Room 5");
    const CObjectID first = doc.AddGroup(room, Header(""), CGroupRecord(), CGroupCopies(), {});
    // The description is empty, so the name comes from the folder.
    EXPECT_EQ(QStringLiteral("Room 5"), doc.GetGroupName(first));
    const CObjectID second = doc.AddGroup(room, Header("Later"), CGroupRecord(), CGroupCopies(), {});
    // The second group takes the folder over. The first still exists but has lost its folder, and
    // with an empty description it now has no name to fall back on.
    EXPECT_TRUE(doc.GetGroupFolder(first).IsEmpty());
    EXPECT_EQ(second, doc.FindGroupOfFolder(room));
    EXPECT_TRUE(doc.GetGroupName(first).isEmpty());

    const CObjectID gone = Folder(doc, "Gone");
    const CObjectID orphan = doc.AddGroup(gone, Header(""), CGroupRecord(), CGroupCopies(), {});
    doc.DeleteFolder(gone);
    EXPECT_FALSE(doc.GetGroups().contains(orphan)) << "a deleted folder takes its group along";
}

TEST_F(JobGroups, RemovingAnImageDropsEveryEntryOfIt)
{
    CTheDocument doc(kJobFileJobgroups);
    NewJob(doc, "Remove.qwf");
    const CObjectID id = doc.AddGroup(Folder(doc, "Room"), Header("G"), CGroupRecord(), CGroupCopies(),
                                      {Image("twice"), Image("other"), Image("twice")});
    EventLogJobgroups log(doc);
    doc.RemoveImageFromGroups(CObjectID("twice"));
    // Both entries of the image go in one step with one pair of events; the 1 is the number of
    // images left, not of those removed.
    EXPECT_EQ((QStringList{"changed", "images:1"}), log.names);
    ASSERT_EQ(1, doc.GetGroupImages(id).size());
    EXPECT_EQ(QStringLiteral("other"), doc.GetGroupImages(id)[0].ImageID.Text());
    EXPECT_TRUE(doc.GetImageGroups(CObjectID("twice")).isEmpty());

    log.names.clear();
    CGroupNames rows;
    doc.SetGroupRows(id, rows);
    // Setting empty rows on a group that had none still sends both events.
    EXPECT_EQ((QStringList{"rows", "changed"}), log.names);
    doc.DeleteGroup(id);
    EXPECT_TRUE(doc.GetGroups().isEmpty());
    // The group is already gone, so a second delete throws.
    EXPECT_THROW(doc.DeleteGroup(id), CMyException);
}

// The older layout is made from a saved job: its list's schema word is put back to 0x0100 and the
// folder links are pointed so that one folder holds the groups of several.
TEST_F(JobGroups, OlderLayoutConvertsToOneGroupPerFolder)
{
    CTheDocument doc(kJobFileJobgroups);
    const QString path = NewJob(doc, "Older.qwf");
    const CObjectID school = Folder(doc, "School");
    const CObjectID shared = Folder(doc, "Grade 2", school);
    const CObjectID other = Folder(doc, "Spare", school);
    const CObjectID plain = Folder(doc, "Room 7");
    const CObjectID renamed = Folder(doc, "Room 8");
    const CObjectID morning = doc.AddGroup(shared, Header("Morning"), CGroupRecord(), CGroupCopies(), {});
    const CObjectID afternoon = doc.AddGroup(other, Header("Afternoon"), CGroupRecord(), CGroupCopies(), {});
    // The odd capitals show that the description is compared with "group" regardless of case; such
    // a description is not taken as a folder name.
    const CObjectID group = doc.AddGroup(plain, Header("gROUP"), CGroupRecord(), CGroupCopies(), {});
    const CObjectID named = doc.AddGroup(renamed, Header("Class 5A"), CGroupRecord(), CGroupCopies(), {});
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());

    QByteArray list = OleStream(path, QStringLiteral("#Group/@List"));
    // Replaces just the outer word, 0x0110 by 0x0100, so that the list is read as the older
    // layout; the inner word and the entries stay as saved.
    list.replace(0, 2, Le16Jobgroups(0x0100));
    ASSERT_TRUE(ReplaceStream(path, QStringLiteral("#Group/@List"), list));
    const QString links = QStringLiteral("@Details/@Folders/@Links#Groups");
    QByteArray bytes = OleStream(path, links);
    // The IDs are exchanged in place, so they must be equally long or the bytes after them would
    // shift.
    ASSERT_EQ(other.Text().size(), shared.Text().size());
    ASSERT_TRUE(bytes.contains(other.Text().toLatin1()));
    // The link of the Afternoon group now points to "Grade 2" too, so that folder holds two groups
    // and "Spare" none.
    bytes.replace(other.Text().toLatin1(), shared.Text().toLatin1());
    ASSERT_TRUE(ReplaceStream(path, links, bytes));

    CTheDocument again(kJobFileJobgroups);
    ASSERT_TRUE(again.OpenDocument(path, OpenToWork));
    // The conversion happens while opening and does not by itself mark the job as changed.
    EXPECT_FALSE(again.IsModified());
    EXPECT_TRUE(again.FindGroupOfFolder(shared).IsEmpty()) << "the old folder keeps no group";
    struct Case {
        const char* name;
        CObjectID group;
        QString folderName;
        bool newFolder;
    };
    // A folder with several groups gives each a new folder named after its description. A folder
    // with a single group is kept and takes the group's description as its name, unless that is
    // just "group": "Room 8" becomes "Class 5A" and "Room 7" stays.
    const Case cases[] = {
        {"two groups: the first", morning, QStringLiteral("Morning"), true},
        {"two groups: the second", afternoon, QStringLiteral("Afternoon"), true},
        {"one group described as group", group, QStringLiteral("Room 7"), false},
        {"one group with a name", named, QStringLiteral("Class 5A"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CObjectID folder = again.GetGroupFolder(c.group);
        ASSERT_FALSE(folder.IsEmpty());
        EXPECT_EQ(c.folderName, again.GetFolderName(folder));
        // The description has moved into the folder name or been dropped, so none is left in the
        // header.
        EXPECT_TRUE(again.GetGroupHeader(c.group).Description.isEmpty());
        EXPECT_EQ(c.group, again.FindGroupOfFolder(folder));
        if (c.newFolder) {
            EXPECT_NE(shared, folder);
            EXPECT_EQ(school, again.GetFolderParent(folder)) << "a sibling of the shared folder";
        }
    }
    // Opening left the job unmodified, so a group is set before the save. The list on disk then
    // carries the new outer word 0x0110.
    again.SetGroupCopies(named, CGroupCopies());
    ASSERT_TRUE(again.SaveDocument());
    ASSERT_TRUE(again.CloseDocument());
    EXPECT_EQ(Le16Jobgroups(0x0110), OleStream(path, QStringLiteral("#Group/@List")).left(2));
}

// An outer schema of another major version is passed over (the job opens without groups and
// the list is kept while the job adds none); a damaged list inside refuses the open. Either way
// the file keeps the list as it was.
TEST_F(JobGroups, AnUnknownLayoutIsPassedOverOrRefusesTheOpenAndKeepsTheFile)
{
    struct Case {
        const char* name;
        int outer;
        int inner;
        bool opens;
    };
    // The high byte is the major version: 0x0210 outside is passed over and 0x0200 inside refuses
    // the open. An inner value of -1 is no schema word but asks for the list to be cut short.
    const Case cases[] = {{"outer schema", 0x0210, 0x0100, true}, {"inner schema", 0x0110, 0x0200, false}, {"short list", 0x0110, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTheDocument doc(kJobFileJobgroups);
        // The case name goes into the file name, so the cases do not share a file.
        const QString path = NewJob(doc, std::string(c.name) + ".qwf");
        doc.AddGroup(Folder(doc, "Room"), Header("Kept"), CGroupRecord(), CGroupCopies(), {});
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_TRUE(doc.CloseDocument());
        QByteArray bytes = OleStream(path, QStringLiteral("#Group/@List"));
        bytes.replace(0, 2, Le16Jobgroups(c.outer));
        // Dropping the last three bytes leaves both schema words valid, so the fault shows up only
        // when the entries are read.
        if (c.inner < 0)
            bytes.chop(3);
        else
            bytes.replace(2, 2, Le16Jobgroups(c.inner));
        ASSERT_TRUE(ReplaceStream(path, QStringLiteral("#Group/@List"), bytes));

        CTheDocument again(kJobFileJobgroups);
        // The patched bytes, not the ones first saved, are what the file must still hold
        // afterwards. The function given runs just for the case that opens.
        ExpectStreamKeptOnOpen(again, path, QStringLiteral("#Group/@List"), bytes, c.opens,
                               [](CTheDocument& opened) { EXPECT_TRUE(opened.GetGroups().isEmpty()); });
        // A fatal failure inside the helper returns from the helper alone; without this check the
        // loop would go on to the next case.
        if (HasFatalFailure())
            return;
    }
}

TEST_F(JobGroups, MergeGoesIntoTheGroupOfTheMergedFolderAndTranslatesImagesAndRows)
{
    CTheDocument source(kJobFileJobgroups);
    NewJob(source, "Source.qwf");
    const CObjectID merged = Folder(source, "Room 4");
    const CObjectID unmerged = Folder(source, "Room 5");
    CGroupRecord versions;
    CGroupVersion late;
    late.Code = QStringLiteral("LATE");
    versions.AddVersion(late);
    CGroupCopies copies;
    copies.ExplicitCopies = 3;
    const CObjectID group = source.AddGroup(merged, Header("Morning"), versions, copies, {Image("s1", "front"), Image("s2", "back")});
    const CObjectID skipped = source.AddGroup(unmerged, Header("Afternoon"), CGroupRecord(), CGroupCopies(), {});
    CGroupNames rows;
    // AddList returns the index of the new row, which AddName needs to place the names.
    const int row = rows.AddList(QStringLiteral("Front row"), 0);
    CGroupName known;
    known.Type = CGroupName::TypeSubject;
    known.SubjectID = CObjectID("p1");
    known.Prefix = QStringLiteral("(");
    rows.AddName(row, known);
    // This subject is left out of the subject map below, but its text should survive the merge.
    CGroupName stranger;
    stranger.Type = CGroupName::TypeSubject;
    stranger.SubjectID = CObjectID("p9");
    stranger.Text = QStringLiteral("Visitor");
    rows.AddName(row, stranger);
    source.SetGroupRows(group, rows);

    // This job's folder already has a group, with an image and copies of its own.
    CTheDocument target(kJobFileJobgroups);
    NewJob(target, "Target.qwf");
    const CObjectID room = Folder(target, "Room 4");
    CGroupCopies own;
    own.ExtraCopies = 1;
    const CObjectID existing = target.AddGroup(room, Header("Old"), CGroupRecord(), own, {Image("t0", "mine")});

    MergeContext context;
    // The maps lead from IDs of the source to IDs of the target. "Room 5", image s2 and subject p9
    // are left out on purpose, to show what happens to things without a counterpart.
    context.folderMap = {{merged, room}};
    context.subjectMap = {{CObjectID("p1"), CObjectID("q1")}};
    context.imageMap = {{CObjectID("s1"), CObjectID("t1")}};
    target.MergeGroups(DocumentPtr(&source), context);
    const ObjectIDMap<CObjectID>& groups = context.groupMap;
    EXPECT_EQ(0u, context.subjectMap.count(CObjectID("p9"))) << "reading the maps enters nothing";

    EXPECT_EQ((ObjectIDMap<CObjectID>{{group, existing}}), groups) << "the group of an unmerged folder is skipped";
    EXPECT_EQ(0u, groups.count(skipped));
    EXPECT_EQ(CObjectIDList{existing}, target.GetGroups());
    // The source's header replaces the "Old" one of the existing group.
    EXPECT_EQ(Header("Morning"), target.GetGroupHeader(existing));
    EXPECT_EQ(QStringLiteral("LATE"), target.GetGroup(existing).GetVersion(1).Code);
    const QList<CGroupImage> placed = target.GetGroupImages(existing);
    ASSERT_EQ(2, placed.size()) << "own image first, then the mapped one; the unmapped is dropped";
    EXPECT_EQ(CObjectID("t0"), placed[0].ImageID);
    EXPECT_EQ(CObjectID("t1"), placed[1].ImageID);
    EXPECT_EQ(QStringLiteral("front"), placed[1].Description);
    // The existing group had ExtraCopies 1, so the source's ExplicitCopies of 3 is not taken over,
    // not even in part.
    EXPECT_EQ(1, target.GetGroupCopies(existing).ExtraCopies) << "copies of its own are kept";
    EXPECT_EQ(0, target.GetGroupCopies(existing).ExplicitCopies);
    const CGroupNames names = target.GetGroupRows(existing);
    ASSERT_EQ(1, names.GetListCount());
    EXPECT_EQ(QStringLiteral("Front row"), names.GetList(0).Description);
    // Both names keep their places in the row; the one without a mapped subject is not dropped but
    // loses its subject ID.
    ASSERT_EQ(2, names.GetNameCount(0));
    EXPECT_EQ(CObjectID("q1"), names.GetName(0, 0).SubjectID);
    EXPECT_EQ(QStringLiteral("("), names.GetName(0, 0).Prefix);
    EXPECT_TRUE(names.GetName(0, 1).SubjectID.IsEmpty()) << "a subject the merge did not copy";
    EXPECT_EQ(QStringLiteral("Visitor"), names.GetName(0, 1).Text);
}

TEST_F(JobGroups, MergeMakesTheGroupOfAFolderWithoutOneAndTakesItsCopies)
{
    CTheDocument source(kJobFileJobgroups);
    NewJob(source, "From.qwf");
    const CObjectID folder = Folder(source, "Room 7");
    CGroupCopies copies;
    // Values other than the defaults, so that the comparison after the merge shows they were
    // really taken over.
    copies.CopiesFrom = 1;
    copies.ExtraCopies = 2;
    const CObjectID group = source.AddGroup(folder, Header("Class"), CGroupRecord(), copies, {});

    CTheDocument target(kJobFileJobgroups);
    NewJob(target, "Into.qwf");
    const CObjectID school = Folder(target, "South School");
    const CObjectID room = Folder(target, "Room 7", school);
    MergeContext context;
    context.folderMap = {{folder, room}};
    // Merges this one group; its folder has no group in the target yet, so a new one is made and
    // entered in the context's group map.
    target.MergeGroup(DocumentPtr(&source), group, context);

    // If the merge entered nothing, the lookup gives an empty ID, which the next line catches.
    const CObjectID made = context.groupMap[group];
    ASSERT_FALSE(made.IsEmpty());
    EXPECT_EQ(room, target.GetGroupFolder(made));
    EXPECT_EQ(Header("Class"), target.GetGroupHeader(made));
    // A new group has no copies of its own to keep, so it takes those of the source, unlike the
    // existing group in the test before.
    EXPECT_EQ(copies, target.GetGroupCopies(made));
    EXPECT_TRUE(target.GetGroupRows(made).IsEmpty());
    EXPECT_EQ(QStringLiteral("South School, Room 7"), target.GetGroupFolderPath(made));
    // The parent folder can have a group beside that of its subfolder; its path is then a single
    // name without a comma.
    const CObjectID top = target.AddGroup(school, Header("All"), CGroupRecord(), CGroupCopies(), {});
    EXPECT_EQ(QStringLiteral("South School"), target.GetGroupFolderPath(top)) << "a top-level folder alone";
}
