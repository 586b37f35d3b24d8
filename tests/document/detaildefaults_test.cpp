// The default details setup kept in the profile, and a job file's detail fields edited through
// the details-fields dialog runner: what is stored, the events and the modified flag.
#include "core/myexception.h"
#include "document/detailsdefaults.h"
#include "document/documentevents.h"
#include "document/qwf/documentqwf.h"
#include "document/thedocument.h"
#include "platform/registry/profile.h"
#include "tests/document/detailstestutil.h"
#include "tests/document/jobfiletestutil.h"

#include <QSet>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <typeinfo>

using namespace detailstest;
using namespace jobfiletest;

namespace {

// Runs the default setup and a job's setup through store, reload and edit, and compares what comes
// back. The loaded defaults stay in memory, so a test that wants to see the profile's content
// calls ResetDefaultDetailsSetup between writing and reading. The fixture replaces the dialog with
// a runner that counts its calls in Opened() and hands the setup to the function in RunnerBody(),
// whose result stands for OK or Cancel. The names below are the profile values a stored setup
// fills; families have none among them.
const char* const kValues[] = {"Items", "File", "Folders", "Images", "FolderTags", "ItemTags", "ImageTags"};

// The same text serves as unique and display tag; sorting stays empty unless given.
CDetailsTags Tags(const char* unique, const char* sorting = "")
{
    CDetailsTags tags;
    tags[CDetailsTags::TagUnique].text = QString::fromLatin1(unique);
    tags[CDetailsTags::TagText].text = QString::fromLatin1(unique);
    tags[CDetailsTags::TagSorting].text = QString::fromLatin1(sorting);
    return tags;
}

// Overwrites the values with empty bytes instead of deleting them, which the loader treats like a
// profile without a setup. The reset has to follow, or the next read would still return the setup
// loaded before.
void ClearDefaultProfile()
{
    for (const char* value : kValues)
        WriteProfileBinary(DefaultDetailsSection(), QString::fromLatin1(value), QByteArray());
    ResetDefaultDetailsSetup();
}

// The runner is a plain function, so what it does comes from here.
std::function<bool(CDetailsSetup&)>& RunnerBody()
{
    static std::function<bool(CDetailsSetup&)> body;
    return body;
}

// Both ends of a test clear the profile, so neither an earlier test nor an aborted one leaves
// fields behind for the next.
class DetailDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearDefaultProfile();
        // A lambda without captures converts to a plain function pointer; that is why the counter
        // and the body are reached through static functions.
        SetDetailsFieldsDialogRunner([](CDetailsSetup& setup, QWidget*) {
            ++Opened();
            // With no body set the runner answers false, as Cancel does. The check comes first
            // because calling an empty std::function throws.
            return RunnerBody() && RunnerBody()(setup);
        });
        // The counter is static and outlives the fixture object, so it starts over here.
        Opened() = 0;
    }
    void TearDown() override
    {
        SetDetailsFieldsDialogRunner(nullptr);
        // The body may hold references to locals of the finished test, so it must not stay
        // callable.
        RunnerBody() = nullptr;
        ClearDefaultProfile();
    }
    static int& Opened()
    {
        static int opened = 0;
        return opened;
    }
};

TEST_F(DetailDefaultsTest, AnEmptyProfileGivesTheSevenSubjectFieldsWithNewIds)
{
    const CDetailsSetup setup = GetDefaultDetailsSetup();
    EXPECT_EQ(Names(setup.itemFields),
              QStringList({"Lastname", "Firstname", "ID", "Birthdate", "Email", "Height", "Sort"}));
    // Same order as the names above, because roles[i] is compared with field i.
    const std::int32_t roles[] = {DSR_LAST_NAME, DSR_FIRST_NAME, DSR_UNIQUE, DSR_BIRTHDATE,
                                  DSR_EMAIL,     DSR_HEIGHT,     DSR_SORT};
    QSet<QString> ids;
    for (int i = 0; i < setup.itemFields.GetCount(); ++i) {
        const CDetailsField& field = setup.itemFields.GetAt(i);
        SCOPED_TRACE(field.name.toStdString());
        EXPECT_EQ(field.special, roles[i]);
        EXPECT_EQ(field.type, field.name == "Birthdate" ? DFT_DATE : DFT_TEXT);
        EXPECT_EQ(field.scope, DSC_JOB);
        EXPECT_EQ(field.id.GetLength(), 22);
        ids.insert(field.id.Text());
    }
    // A set drops duplicates, so seven entries mean that no two fields share an id.
    EXPECT_EQ(ids.size(), 7);
    EXPECT_TRUE(setup.fileFields.IsEmpty());
    EXPECT_TRUE(setup.familyFields.IsEmpty());
    // Loaded once: a second call gives the same ids.
    EXPECT_EQ(GetDefaultDetailsSetup().itemFields, setup.itemFields);
}

// Fills each part of the setup, families included, and expects the family part alone to be missing
// after the reload. Two subject fields have no id, to show that storing does not assign one.
TEST_F(DetailDefaultsTest, TheDefaultRoundTripsThroughTheProfileWithoutFamilies)
{
    CDetailsSetup setup;
    setup.itemFields = Fields({Field("S1", "Surname", DFT_TEXT, DSR_LAST_NAME), Field("", "Grade", DFT_INTEGER),
                               Field("", "Paid", DFT_YESNO)});
    setup.fileFields = Fields({Field("J1", "Session", DFT_DATE)});
    setup.folderFields = Fields({Field("F1", "Teacher", DFT_TEXT, DSR_UNIQUE)});
    setup.imageFields = Fields({Field("I1", "Pose")});
    setup.familyFields = Fields({Field("M1", "Household")});
    setup.folderTags = Tags("@Teacher");
    setup.itemTags = Tags("@Surname", "@Grade");
    setup.imageTags = Tags("@Pose");
    setup.familyTags = Tags("@Household");
    ASSERT_TRUE(SetDefaultDetailsSetup(setup));
    for (const char* value : kValues) {
        QByteArray bytes;
        // The section is spelled out here instead of taken from DefaultDetailsSection(), so a
        // changed section name, which would orphan stored setups, fails the test.
        EXPECT_TRUE(GetProfileBinary(QStringLiteral("General\\Details"), QString::fromLatin1(value), &bytes) &&
                    !bytes.isEmpty())
            << value;
    }

    // Forces a real read; otherwise the comparison could be met by the setup still in memory.
    ResetDefaultDetailsSetup();
    const CDetailsSetup loaded = GetDefaultDetailsSetup();
    EXPECT_EQ(loaded.itemFields, setup.itemFields);
    EXPECT_EQ(loaded.itemFields.GetAt(1).id, CObjectID()) << "a field without id stays so in the defaults";
    EXPECT_EQ(loaded.fileFields, setup.fileFields);
    EXPECT_EQ(loaded.folderFields, setup.folderFields);
    EXPECT_EQ(loaded.imageFields, setup.imageFields);
    EXPECT_EQ(loaded.folderTags, setup.folderTags);
    EXPECT_EQ(loaded.itemTags, setup.itemTags);
    EXPECT_EQ(loaded.imageTags, setup.imageTags);
    EXPECT_TRUE(loaded.familyFields.IsEmpty());
    EXPECT_EQ(loaded.familyTags, CDetailsTags());
}

// Damages one value per round in an otherwise good setup. The damaged value falls back to its
// default while the others must still load, so one bad value does not cost the user the rest.
TEST_F(DetailDefaultsTest, ADamagedValueCountsAsMissing)
{
    CDetailsSetup setup;
    setup.itemFields = Fields({Field("S1", "Surname")});
    setup.folderFields = Fields({Field("F1", "Teacher")});
    setup.itemTags = Tags("@Surname");
    ASSERT_TRUE(SetDefaultDetailsSetup(setup));

    struct Case {
        const char* value;
        QByteArray bytes;
    };
    // The lengths are passed explicitly because the data starts with a zero byte; without them
    // QByteArray would stop there and be empty, which is a different case.
    const Case cases[] = {
        {"Items", QByteArray("\x00\x07garbage", 9)},    // bad schema
        {"Items", QByteArray("\x00\x01\x05\x00", 4)},  // count past the end
        {"Folders", QByteArray("\x00\x09", 2)},
        {"ItemTags", QByteArray("\x00", 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Stores the good setup again, which repairs the value the previous round damaged.
        ASSERT_TRUE(SetDefaultDetailsSetup(setup));
        ASSERT_TRUE(WriteProfileBinary(DefaultDetailsSection(), QString::fromLatin1(c.value), c.bytes));
        ResetDefaultDetailsSetup();
        const CDetailsSetup loaded = GetDefaultDetailsSetup();
        const QString value = QString::fromLatin1(c.value);
        // Subject fields fall back to the seven built-in ones, whereas the folder fields and
        // subject tags below fall back to empty.
        if (value == "Items")
            EXPECT_EQ(Names(loaded.itemFields).size(), 7) << "the default subject fields";
        else
            EXPECT_EQ(loaded.itemFields, setup.itemFields);
        EXPECT_EQ(loaded.folderFields, value == "Folders" ? CDetailsFields() : setup.folderFields);
        EXPECT_EQ(loaded.itemTags, value == "ItemTags" ? CDetailsTags() : setup.itemTags);
        // ItemTags holds tags and not a field list, so it is left out. For the field lists a
        // failed read must return false and leave the target as it was, here with its field
        // "Kept".
        if (value != "ItemTags") {
            CDetailsFields target = Fields({Field("X", "Kept")});
            EXPECT_FALSE(ReadFieldsFromProfile(DefaultDetailsSection(), value, target));
            EXPECT_EQ(Names(target), QStringList{"Kept"});
        }
    }
}

// Ids are unique within a list except for the empty one, which means "none yet": A and B may both
// lack an id, yet looking up the empty id finds nothing. A second C1 throws.
TEST_F(DetailDefaultsTest, FieldsWithoutIdsMayShareTheEmptyId)
{
    CDetailsFields fields = Fields({Field("", "A"), Field("", "B"), Field("C1", "C")});
    EXPECT_EQ(fields.GetCount(), 3);
    EXPECT_FALSE(fields.Contains(CObjectID()));
    EXPECT_TRUE(fields.Contains(CObjectID("C1")));
    EXPECT_THROW(fields.Add(Field("C1", "D")), CMyException);
}

// A new job copies the defaults but completes them: S1 keeps its id, while Grade, stored without
// one, receives an id in the job.
TEST_F(DetailDefaultsTest, ANewJobFileStartsFromTheDefaultSetup)
{
    CDetailsSetup setup;
    setup.itemFields = Fields({Field("S1", "Surname", DFT_TEXT, DSR_LAST_NAME), Field("", "Grade")});
    setup.itemTags = Tags("@Surname");
    ASSERT_TRUE(SetDefaultDetailsSetup(setup));
    ResetDefaultDetailsSetup();

    const QString folder = PrepareJobFileFolder();
    CTheDocument doc(2);
    ASSERT_TRUE(doc.NewDocument(folder + "/New.qwf", 0, JobAttributes(), false));
    const CDetailsSetup job = doc.GetDetailFields();
    ASSERT_EQ(Names(job.itemFields), QStringList({"Surname", "Grade"}));
    EXPECT_EQ(job.itemFields.GetAt(0).id, CObjectID("S1"));
    EXPECT_FALSE(job.itemFields.GetAt(1).id.IsEmpty()) << "the job gives the field an id";
    EXPECT_EQ(job.itemTags, setup.itemTags);
    doc.CloseDocument();
}

// The runner edits the setup in both rounds, so the Cancel round shows that those edits are
// dropped and the OK round that they reach the profile.
TEST_F(DetailDefaultsTest, EditingTheDefaultsSavesThemOnOkOnly)
{
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        ClearDefaultProfile();
        RunnerBody() = [accept](CDetailsSetup& setup) {
            setup.fileFields = Fields({Field("", "Photographer")});
            setup.folderTags = Tags("@Teacher");
            return accept;
        };
        EXPECT_EQ(CTheDocumentQWF::EditDefaultDetailFields(nullptr), accept);
        // The count runs on across the rounds: 1 after Cancel, 2 after OK.
        EXPECT_EQ(Opened(), accept ? 2 : 1);
        // Reading the profile afresh tells a saved change from one made in memory.
        ResetDefaultDetailsSetup();
        const CDetailsSetup loaded = GetDefaultDetailsSetup();
        EXPECT_EQ(Names(loaded.fileFields), accept ? QStringList{"Photographer"} : QStringList());
        EXPECT_EQ(loaded.folderTags, accept ? Tags("@Teacher") : CDetailsTags());
        EXPECT_EQ(Names(loaded.itemFields).size(), 7);
    }
}

// Records the runtime type of each event in order of arrival, so a test can check which events
// came, how often and in what sequence.
struct DetailEvents : EventSink {
    void OnEvent(EventSource*, Event* event) override { names << QString::fromLatin1(typeid(*event).name()); }
    QStringList names;
};

// Has to build the name as DetailEvents does, since the text of typeid().name() is up to the
// compiler and just comparable with itself.
template <typename E> QString EventName()
{
    return QString::fromLatin1(typeid(E).name());
}

// Each case gives an edit, the dialog's answer and the expected events. The specific events come
// first and the general ones last, and a general event is raised once however many parts changed:
// editing job and family fields gives two specific events but a single DetailFieldsChangedEvent.
TEST_F(DetailDefaultsTest, EditDetailFieldsStoresWhatChangedAndRaisesItsEvents)
{
    struct Case {
        const char* name;
        bool answer;
        std::function<void(CDetailsSetup&)> edit;
        QStringList events;
    };
    const Case cases[] = {
        {"cancel", false, [](CDetailsSetup& s) { s.fileFields = Fields({Field("", "Lost")}); }, {}},
        {"ok without change", true, [](CDetailsSetup&) {}, {}},
        {"subject field added",
         true,
         [](CDetailsSetup& s) { s.itemFields = s.itemFields.WithField(Field("", "Grade", DFT_INTEGER)); },
         {EventName<DetailItemsFieldsChangedEvent>(), EventName<DetailFieldsChangedEvent>()}},
        {"job and family fields",
         true,
         [](CDetailsSetup& s) {
             s.fileFields = Fields({Field("", "Session", DFT_DATE)});
             s.familyFields = Fields({Field("", "Household")});
         },
         {EventName<DetailFileFieldsChangedEvent>(), EventName<DetailFamiliesFieldsChangedEvent>(),
          EventName<DetailFieldsChangedEvent>()}},
        {"folder and image tags",
         true,
         [](CDetailsSetup& s) {
             s.folderTags = Tags("@Teacher");
             s.imageTags = Tags("@Pose");
         },
         {EventName<DetailFoldersTagsChangedEvent>(), EventName<DetailImagesTagsChangedEvent>(),
          EventName<DetailTagsChangedEvent>()}},
        {"subject field and tags",
         true,
         [](CDetailsSetup& s) {
             // The job started from the built-in fields, so this removes Lastname and moves
             // Firstname to the front.
             s.itemFields.RemoveAt(0);
             s.itemTags = Tags("@Firstname");
         },
         {EventName<DetailItemsFieldsChangedEvent>(), EventName<DetailItemsTagsChangedEvent>(),
          EventName<DetailFieldsChangedEvent>(), EventName<DetailTagsChangedEvent>()}},
    };
    const QString folder = PrepareJobFileFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTheDocument doc(2);
        const QString path = folder + "/" + QString::fromLatin1(c.name) + ".qwf";
        ASSERT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
        // Saving clears the modified flag, so the later check speaks of the edit alone.
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_FALSE(doc.IsModified());
        const CDetailsSetup before = doc.GetDetailFields();
        CDetailsSetup expected = before;
        // The edit runs twice, here on a copy to get the expected result and later inside the
        // runner on the job's setup.
        c.edit(expected);
        RunnerBody() = [&](CDetailsSetup& s) {
            EXPECT_EQ(s.itemFields, before.itemFields) << "the dialog gets the job's setup";
            c.edit(s);
            return c.answer;
        };
        DetailEvents sink;
        // Advised after creating and saving, so events from those steps do not get into the list.
        doc.Advise(&sink);
        // OK without a difference counts as no change: the call returns false, nothing is raised
        // and the job stays unmodified.
        const bool changed = c.answer && !c.events.isEmpty();
        EXPECT_EQ(doc.EditDetailFields(nullptr), changed);
        // The sink is a local that is destroyed before the document, so it has to be detached by
        // then.
        doc.Unadvise(&sink);
        EXPECT_EQ(sink.names, c.events);
        EXPECT_EQ(doc.IsModified(), changed);

        const CDetailsSetup after = doc.GetDetailFields();
        const CDetailsSetup& want = c.answer ? expected : before;
        // Fields are compared by name because the expected copy still lacks the ids that the job
        // gives to new fields.
        EXPECT_EQ(Names(after.itemFields), Names(want.itemFields));
        EXPECT_EQ(Names(after.fileFields), Names(want.fileFields));
        EXPECT_EQ(Names(after.familyFields), Names(want.familyFields));
        EXPECT_EQ(after.itemTags, want.itemTags);
        EXPECT_EQ(after.folderTags, want.folderTags);
        EXPECT_EQ(after.imageTags, want.imageTags);
        for (const CDetailsFields* list : {&after.itemFields, &after.fileFields, &after.familyFields}) {
            for (int i = 0; i < list->GetCount(); ++i)
                EXPECT_FALSE(list->GetAt(i).id.IsEmpty()) << "new fields get ids";
        }
        // Kept fields keep their ids.
        for (int i = 0; i < after.itemFields.GetCount(); ++i) {
            const CDetailsField& field = after.itemFields.GetAt(i);
            // Looked up by name, not position, since a removal shifts the rest: without Lastname,
            // Firstname moves from index 1 to 0. Added fields are skipped, having no earlier id.
            if (before.itemFields.ContainsName(field.name)) {
                EXPECT_EQ(field.id, before.itemFields.GetByName(field.name).id);
            }
        }

        if (changed) {
            // A real change must also survive the file. Here whole fields are compared, so the
            // newly assigned ids have to come back unchanged too.
            ASSERT_TRUE(doc.SaveDocument());
            ASSERT_TRUE(doc.CloseDocument());
            ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
            const CDetailsSetup reopened = doc.GetDetailFields();
            EXPECT_EQ(reopened.itemFields, after.itemFields);
            EXPECT_EQ(reopened.fileFields, after.fileFields);
            EXPECT_EQ(reopened.familyFields, after.familyFields);
            EXPECT_EQ(reopened.itemTags, after.itemTags);
            EXPECT_EQ(reopened.folderTags, after.folderTags);
            EXPECT_EQ(reopened.imageTags, after.imageTags);
        }
        doc.CloseDocument();
    }
}

// With no runner set, both edit calls behave like Cancel: they return false, and the saved job
// stays unmodified.
TEST_F(DetailDefaultsTest, WithoutADialogNothingChanges)
{
    SetDetailsFieldsDialogRunner(nullptr);
    const QString folder = PrepareJobFileFolder();
    CTheDocument doc(2);
    ASSERT_TRUE(doc.NewDocument(folder + "/None.qwf", 0, JobAttributes(), false));
    ASSERT_TRUE(doc.SaveDocument());
    EXPECT_FALSE(doc.EditDetailFields(nullptr));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(CTheDocumentQWF::EditDefaultDetailFields(nullptr));
    doc.CloseDocument();
}

} // namespace
