// What a job file tells its listeners, and whether it counts as changed, for each change of a
// family, a family set or a folder.
#include "document/documentevents.h"
#include "document/thedocument.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/eventlog.h"

#include <gtest/gtest.h>

#include <functional>

using namespace jobfiletest;
using testenv::EventKind;

namespace {

// The fixture keeps one saved job with two top folders, a family set, a family in the first folder
// and a subject as its member. Run takes a table of changes and plays them in turn on that same
// job without rebuilding it, so a case starts from whatever the cases above it left behind.
// Reordering or removing a row can therefore change what a later row should expect.
class JobFileFamilyFolderEvents : public ::testing::Test {
protected:
    // Folders and set come before the family because its creation takes their ids, and the subject
    // comes before the link that makes it a member. No listener is attached during this, so the
    // building leaves no trace in a log.
    void SetUp() override
    {
        m_folder = PrepareJobFileFolder();
        ASSERT_TRUE(m_doc.NewDocument(m_folder + QStringLiteral("/FamilyEvents.qwf"), 0, JobAttributes(), false));
        m_class = m_doc.CreateFolder(CObjectID(), QStringLiteral("5A"), CDetailsValues(), QStringLiteral("K-5A"));
        m_other = m_doc.CreateFolder(CObjectID(), QStringLiteral("5B"), CDetailsValues(), QStringLiteral("K-5B"));
        m_set = m_doc.CreateFamilySet(QStringLiteral("Siblings"), QString());
        m_family = m_doc.CreateFamily(m_set, m_class, QStringLiteral("Brown"), CDetailsValues(), QStringLiteral("K-BROWN"));
        m_subject = m_doc.CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("K-ANN"));
        m_doc.AddFamilyMember(m_family, m_subject, QString());
        ASSERT_TRUE(m_doc.SaveDocument());
    }

    // One change and what must follow from it. An empty event list means that listeners hear
    // nothing. The modified flag is stated apart from the events because neither implies the
    // other: renaming a family set tells an event and leaves the job unmodified, while giving the
    // set a new key tells nothing and modifies it.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> events;
        bool modified;
    };

    void Run(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Saving clears the flag the previous case left set, so what IsModified says after the
            // change comes from this change alone.
            ASSERT_TRUE(m_doc.SaveDocument());
            ASSERT_FALSE(m_doc.IsModified());
            // The log is new for each case and attached just around the change, which keeps the
            // save's own events out of it. It has to be detached before it goes out of scope, as
            // the job outlives it.
            testenv::EventLog log;
            m_doc.Advise(&log);
            c.change();
            m_doc.Unadvise(&log);
            // The whole sequence is compared, so a changed order, a missing event or one told
            // twice fails the case.
            EXPECT_EQ(log.kinds, c.events);
            EXPECT_EQ(m_doc.IsModified(), c.modified);
        }
    }

    QString m_folder;
    // Type 2 is the job-file back end, the same number the lifecycle tests expect from
    // GetBackEndType.
    CTheDocument m_doc{2};
    CObjectID m_class, m_other, m_set, m_family, m_subject;
};

} // namespace

// Several rows lean on earlier ones: the family leaves m_other after it was put there, and the
// member gets its order before it is removed. Naming the set the family already has, or an empty
// folder id, must be silent and leave the job unmodified. When the set is deleted, the family
// Green was created in it earlier, yet the set's removal is the one event expected.
TEST_F(JobFileFamilyFolderEvents, FamilyAndFamilySetChangesTellTheirEvents)
{
    CFamilyMember responsible;
    responsible.Responsibility = true;
    Run({
        {"a new family set", [&] { m_doc.CreateFamilySet(QStringLiteral("Cousins"), QString()); },
         {EventKind<AddFamilySetEvent>()}, false},
        {"a family set renamed", [&] { m_doc.SetFamilySetName(m_set, QStringLiteral("Sibs")); },
         {EventKind<RenameFamilySetEvent>()}, false},
        {"a family set's new key", [&] { m_doc.SetFamilySetKey(m_set); }, {}, true},
        {"a new family", [&] { m_doc.CreateFamily(m_set, CObjectID(), QStringLiteral("Green"), CDetailsValues(), QString()); },
         {EventKind<AddFamilyEvent>(), EventKind<FamilyEvent>()}, true},
        {"the same set again", [&] { m_doc.SetFamilySet(m_family, m_set); }, {}, false},
        {"another set", [&] { m_doc.SetFamilySet(m_family, CObjectID()); },
         {EventKind<MoveFamilyEvent>(), EventKind<FamilyEvent>()}, true},
        {"into a folder", [&] { m_doc.AddFamilyToFolder(m_family, m_other); },
         {EventKind<FamilyAddFolderEvent>(), EventKind<FamilyFolderEvent>(), EventKind<FamilyEvent>(), EventKind<FolderEvent>()},
         true},
        {"into no folder", [&] { m_doc.AddFamilyToFolder(m_family, CObjectID()); }, {}, false},
        {"out of a folder", [&] { m_doc.RemoveFamilyFromFolder(m_family, m_other); },
         {EventKind<FamilyRemoveFolderEvent>(), EventKind<FamilyFolderEvent>(), EventKind<FamilyEvent>(), EventKind<FolderEvent>()},
         true},
        {"out of no folder", [&] { m_doc.RemoveFamilyFromFolder(m_family, CObjectID()); }, {}, false},
        {"a home folder", [&] { m_doc.SetFamilyFolder(m_family, m_other); }, {EventKind<FamilyFolderEvent>()}, true},
        {"a member order", [&] { m_doc.SetFamilyMemberOrder(m_family, m_subject, responsible); },
         {EventKind<FamilyItemsEvent>(), EventKind<FamilyEvent>()}, true},
        {"a member removed", [&] { m_doc.RemoveFamilyMember(m_family, m_subject); },
         {EventKind<FamilyItemsEvent>(), EventKind<FamilyEvent>()}, true},
        {"a new random key", [&] { m_doc.SetFamilyKey(m_family); }, {EventKind<ChangeFamilyEvent>()}, true},
        {"a key that is there", [&] { m_doc.EnsureFamilyKey(m_family); }, {}, false},
        {"a key given", [&] { m_doc.SetFamilyKeyText(m_family, QStringLiteral("K-B2")); },
         {EventKind<ChangeFamilyEvent>(), EventKind<FamilyEvent>()}, true},
        {"a label", [&] { m_doc.SetFamilyLabels(m_family, QStringLiteral("L1")); },
         {EventKind<ChangeFamilyEvent>(), EventKind<FamilyEvent>()}, true},
        {"a name", [&] { m_doc.SetFamilyName(m_family, QStringLiteral("Browne")); },
         {EventKind<RenameFamilyEvent>(), EventKind<FamilyEvent>()}, true},
        {"tags", [&] { m_doc.SetFamilyTags(m_family, TextSet{QStringLiteral("t")}); },
         {EventKind<FamilyTagsEvent>(), EventKind<FamilyEvent>()}, true},
        {"details", [&] { m_doc.SetFamilyDetails(m_family, CDetailsValues()); }, {EventKind<ChangeFamilyEvent>()}, true},
        {"the set deleted", [&] { m_doc.DeleteFamilySet(m_set); }, {EventKind<RemoveFamilySetEvent>()}, false},
        {"the family deleted", [&] { m_doc.DeleteFamily(m_family); },
         {EventKind<RemoveFamilyEvent>(), EventKind<FamilyEvent>()}, true},
    });
}

// The second row is silent because m_other was created at the top, so an empty parent changes
// nothing; the third row then really moves it under m_class.
TEST_F(JobFileFamilyFolderEvents, FolderChangesTellTheirEvents)
{
    Run({
        {"a new folder", [&] { m_doc.CreateFolder(CObjectID(), QStringLiteral("5C"), CDetailsValues(), QString()); },
         {EventKind<AddFolderEvent>(), EventKind<FolderEvent>()}, true},
        {"the same parent again", [&] { m_doc.SetFolderParent(m_other, CObjectID()); }, {}, false},
        {"another parent", [&] { m_doc.SetFolderParent(m_other, m_class); },
         {EventKind<MoveFolderEvent>(), EventKind<FolderEvent>()}, true},
        {"a key that is there", [&] { m_doc.EnsureFolderKey(m_class); }, {}, false},
        {"a key given", [&] { m_doc.SetFolderKey(m_class, QStringLiteral("K-5X")); },
         {EventKind<ChangeFolderEvent>(), EventKind<FolderEvent>()}, true},
        {"a name", [&] { m_doc.SetFolderName(m_class, QStringLiteral("5X")); },
         {EventKind<RenameFolderEvent>(), EventKind<FolderEvent>()}, true},
        {"tags", [&] { m_doc.SetFolderTags(m_class, TextSet{QStringLiteral("t")}); },
         {EventKind<FolderTagsEvent>(), EventKind<FolderEvent>()}, true},
        {"details", [&] { m_doc.SetFolderDetails(m_class, CDetailsValues()); }, {EventKind<FolderChangedEvent>()}, true},
        {"excluded online", [&] { m_doc.SetFolderExcludeOnline(m_class, 1); },
         {EventKind<FolderChangedEvent>(), EventKind<FolderEvent>()}, true},
        {"present online", [&] { m_doc.SetFolderPresentOnline(m_class, 1); },
         {EventKind<FolderChangedEvent>(), EventKind<FolderEvent>()}, true},
    });
    // The key was given as "K-5X" and is looked up as "k-5x", so the search by key must ignore
    // case.
    EXPECT_EQ(m_doc.FindFolderByKey(QStringLiteral("k-5x")), m_class);
}

TEST_F(JobFileFamilyFolderEvents, DeletingAFolderMovesItsSubfoldersToTheTopFirst)
{
    // This is done before Run, whose save and late listener hide it. The MoveFolderEvent in the
    // table can then come just from the deletion, which lifts m_other out before m_class goes.
    m_doc.SetFolderParent(m_other, m_class);
    Run({
        {"a folder with a subfolder deleted", [&] { m_doc.DeleteFolder(m_class); },
         {EventKind<MoveFolderEvent>(), EventKind<RemoveFolderEvent>(), EventKind<FolderEvent>()}, true},
    });
    // The subfolder survives its parent: it is listed among the top folders and its parent id is
    // empty, so it doesn't point at the deleted folder.
    EXPECT_TRUE(m_doc.GetTopFolders().contains(m_other));
    EXPECT_TRUE(m_doc.GetFolderParent(m_other).IsEmpty());
}
