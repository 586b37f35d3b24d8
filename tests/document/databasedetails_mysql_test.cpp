// The database back end's details setup against the private test server: definitions by scope,
// saving a job's own definitions, as-tags and identity fields, the job's details values and tags.
#include "tests/support/bothbackendstest.h"
#include "tests/support/eventlog.h"

#include "core/events.h"
#include "document/createdocument.h"
#include "document/detailsdefaults.h"
#include "document/documentevents.h"
#include "document/sql/detailssplit.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "platform/com/variant.h"
#include "sql/mysql.h"
#include "sql/oleconvert.h"
#include "sql/server.h"

#include <QDateTime>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Fields rows are written straight to the database with the scope columns a test asks for, so that
// reading, saving and caching by the back end can be compared with known rows.
class DatabaseDetails : public testenv::DatabaseJobTest {
protected:
    void SetUp() override
    {
        DatabaseJobTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
    }
    // A definition row; scope columns as SQL text ("NULL" or a number).
    void AddField(const QByteArray& season, const QByteArray& job, int set, int sequence, const QString& name, int type,
                  const QByteArray& special)
    {
        // Season, job and special are spliced in as SQL because they can be the word NULL; the
        // other five values are bound, numbered from 0, so names with umlauts or quotes need no
        // escaping.
        auto insert = m_db->Prepare("INSERT INTO Fields (SeasonID,JobID,FieldSet,Sequence,Name,Type,Special,Value) VALUES ("
                                        + season + "," + job + ",?,?,?,?," + special + ",?)",
                                    5);
        insert->BindValue(0, sql::Value(std::int32_t(set)));
        insert->BindValue(1, sql::Value(std::int32_t(sequence)));
        insert->BindValue(2, sql::Value(name));
        insert->BindValue(3, sql::Value(std::int32_t(type)));
        // The text depends on the name, so a value that ends up on the wrong field after loading
        // is noticed.
        insert->BindValue(4, sql::Value(QStringLiteral("kept ") + name));
        insert->Execute();
    }
    // Looks up by name the id that the database gave, since details values are keyed by field id.
    static CObjectID IdOf(const CDetailsFields& fields, const QString& name) { return fields.GetByName(name).id; }
};

// Builds a date Variant with the seconds at zero. An OLE date counts days, with the time as a
// fraction, so 10:30 adds 0.4375. A date that cannot be converted is reported as a failure without
// stopping the test.
Variant DateVariant(int y, int m, int d, int h = 0, int mi = 0)
{
    Variant v;
    v.vt = VT_DATE;
    v.date = 0;
    EXPECT_TRUE(sql::OleDateFromFields(y, m, d, h, mi, 0, &v.date));
    return v;
}

// Eight subject fields are defined and four must load: the other season's and the other job's are
// out of scope, and the job's GRADE takes the place of the global Grade and grade, since names are
// matched without regard to case.
TEST_F(DatabaseDetails, AJobDefinitionReplacesAWiderOneAndARoleIsHeldOnce)
{
    m_db->Query("INSERT INTO Seasons (SeasonID,Code) VALUES (3,'S26')");
    m_db->Query("INSERT INTO Jobs (JobKey,Name) VALUES ('OTHERJOB','other')");
    const QByteArray other = QByteArray::number(m_db->GetLastInsertId());
    CTheDocumentSQL back(nullptr);
    // The document is tied to season 3, which brings in the definitions of that season and keeps
    // out those of season 5.
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Scopes"), 0, {{QStringLiteral("Season"), 3}}, false));
    const QByteArray job = QByteArray::number(back.GetOpenJobID());
    AddField("NULL", "NULL", DFS_SUBJECTS, 1, QStringLiteral("First"), DFT_TEXT, "2");
    AddField("NULL", "NULL", DFS_SUBJECTS, 2, QStringLiteral("Grade"), DFT_INTEGER, "NULL");
    AddField("NULL", "NULL", DFS_SUBJECTS, 3, QStringLiteral("grade"), DFT_REAL, "NULL");
    AddField("3", "NULL", DFS_SUBJECTS, 1, QStringLiteral("Teacher"), DFT_TEXT, "4");
    // Type 9 is expected to load as text.
    AddField("NULL", job, DFS_SUBJECTS, 1, QStringLiteral("GRADE"), 9, "NULL");
    AddField("NULL", job, DFS_SUBJECTS, 2, QStringLiteral("Middle"), DFT_TEXT, "4");
    AddField("5", "NULL", DFS_SUBJECTS, 1, QStringLiteral("Other season"), DFT_TEXT, "NULL");
    AddField("NULL", other, DFS_SUBJECTS, 1, QStringLiteral("Elsewhere"), DFT_TEXT, "NULL");
    AddField("NULL", "NULL", DFS_FOLDERS, 1, QStringLiteral("Room"), DFT_TEXT, "NULL");
    m_db->Query("INSERT INTO AsTags (JobID,Type,CodeSorting) VALUES (" + job + ",3,'[sort]')");
    // The identity field is held in the job as a field id, so the name is looked up after the
    // field has been inserted.
    m_db->Query("UPDATE Jobs SET SubjectIdentityFieldID=(SELECT FieldID FROM Fields WHERE Name='First') WHERE JobID=" + job);

    const CDetailsSetup setup = back.GetDetailFields();
    const CDetailsFields& items = setup.itemFields;
    // The expected order runs from the widest scope to the narrowest: all jobs, then the season's
    // group, then the job, whatever the sequence numbers say across scopes. Three of the four have
    // sequence 1.
    struct Expected {
        const char* name;
        int scope, type, special;
    } expected[] = {
        {"First", DSC_ALL_JOBS, DFT_TEXT, 2},
        {"Teacher", DSC_GROUP, DFT_TEXT, 4},
        // The job's own definition replaces both global ones and takes the last place so far.
        {"GRADE", DSC_JOB, DFT_TEXT, 0},
        // A role already held is read as none.
        {"Middle", DSC_JOB, DFT_TEXT, 0},
    };
    // Fatal on a mismatch, because the loop reads the positions 0 to 3 without checking them.
    ASSERT_EQ(items.GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].name);
        const CDetailsField& field = items.GetAt(i);
        EXPECT_EQ(field.name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(field.scope, expected[i].scope);
        EXPECT_EQ(field.type, expected[i].type);
        EXPECT_EQ(field.special, expected[i].special);
        EXPECT_EQ(field.value, QStringLiteral("kept ") + field.name);
        // BINARY makes the comparison exact. Without it, GRADE could also match Grade and grade,
        // and the id could come from the wrong row.
        EXPECT_EQ(field.id.Text(), Text("SELECT FieldID FROM Fields WHERE BINARY Name='" + field.name.toUtf8() + "'"));
    }
    EXPECT_EQ(setup.folderFields.GetCount(), 1);
    EXPECT_TRUE(setup.fileFields.IsEmpty());
    // Only the sorting entry of the subjects' tags was stored.
    EXPECT_FALSE(setup.itemTags[CDetailsTags::TagSorting].useDefault);
    EXPECT_EQ(setup.itemTags[CDetailsTags::TagSorting].text, QStringLiteral("[sort]"));
    EXPECT_EQ(setup.itemTags[CDetailsTags::TagUnique].text, QString());
    EXPECT_EQ(back.GetSubjectIdentityField(), IdOf(items, QStringLiteral("First")).Text());
    EXPECT_EQ(back.GetFamilyIdentityField(), QString());

    // The global setup knows the global definitions only.
    const CDetailsSetup global = CTheDocumentSQL::GetDefaultDetailsSetup();
    // Called without a document, so no season or job applies. Of the two global spellings the
    // later one remains: First and grade, two fields.
    ASSERT_EQ(global.itemFields.GetCount(), 2);
    EXPECT_EQ(global.itemFields.GetAt(0).name, QStringLiteral("First"));
    EXPECT_EQ(global.itemFields.GetAt(1).name, QStringLiteral("grade"));

    // Splits: every field, globals as columns; only the valued ones for a new object.
    const CDetailsSplit all = back.GetSubjectDetailsSplit(CDetailsValues(), true);
    // First is the one global field among the four, so it gets the column. Teacher, GRADE and
    // Middle go to the extras, GRADE because the definition in force is the job's, although global
    // ones exist.
    EXPECT_EQ(all.GetColumnCount(), 1);
    EXPECT_EQ(all.GetExtraCount(), 3);
    EXPECT_EQ(all.GetColumnField(0).name, QStringLiteral("First"));
    EXPECT_THROW(all.GetColumnField(1), std::out_of_range);
    // With no values and without asking for every field there is nothing to store, so both parts
    // are empty.
    const CDetailsSplit none = back.GetSubjectDetailsSplit(CDetailsValues(), false);
    EXPECT_EQ(none.GetColumnCount() + none.GetExtraCount(), 0);
}

// An edited set holds fields of several scopes, but the save may write those of the open job
// alone. Rows of all jobs, of the season and of another job are checked afterwards for changes.
TEST_F(DatabaseDetails, SavingASetWritesOnlyTheJobsOwnDefinitions)
{
    m_db->Query("INSERT INTO Seasons (SeasonID,Code) VALUES (3,'S26')");
    m_db->Query("INSERT INTO Jobs (JobKey,Name) VALUES ('OTHERJOB','other')");
    const QByteArray other = QByteArray::number(m_db->GetLastInsertId());
    DocumentPtr document = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(document->NewDocument(QStringLiteral("SQL:Saving"), 0, {{QStringLiteral("Season"), 3}}, false));
    // The cast gives null if the document runs on another back end, so the pointer is checked
    // before use.
    auto* back = dynamic_cast<CTheDocumentSQL*>(document->Impl());
    ASSERT_TRUE(back);
    const QByteArray job = QByteArray::number(back->GetOpenJobID());
    AddField("NULL", "NULL", DFS_FOLDERS, 1, QStringLiteral("Code"), DFT_TEXT, "NULL");
    AddField("3", "NULL", DFS_FOLDERS, 1, QStringLiteral("Room"), DFT_TEXT, "NULL");
    AddField("NULL", job, DFS_FOLDERS, 1, QStringLiteral("Teacher"), DFT_TEXT, "9");
    AddField("NULL", job, DFS_FOLDERS, 2, QStringLiteral("Old"), DFT_INTEGER, "NULL");
    AddField("NULL", other, DFS_FOLDERS, 1, QStringLiteral("Theirs"), DFT_TEXT, "NULL");
    // Kept from before the save: finding the renamed field under the same id later proves that its
    // row was updated and not deleted and inserted again, which would cut stored values off from
    // it.
    const QString teacherId = Text("SELECT FieldID FROM Fields WHERE Name='Teacher'");

    const CDetailsFields loaded = back->GetDetailFields().folderFields;
    // Code, Room, Teacher and Old, in that order; the other job's Theirs is not loaded. The edit
    // below relies on these positions.
    ASSERT_EQ(loaded.GetCount(), 4);
    // The edit: the season's field renamed (it is shared: not written), a new field before the
    // renamed job field, the old job field removed.
    CDetailsFields edited;
    edited.Add(loaded.GetAt(0));
    CDetailsField room = loaded.GetAt(1);
    room.name = QStringLiteral("Renamed room");
    edited.Add(room);
    CDetailsField added;
    // The scope marks the field as the job's own, so the save writes it. It has no id yet; the
    // insert provides one.
    added.scope = DSC_JOB;
    added.name = QStringLiteral("Neu ü");
    added.type = DFT_YESNO;
    edited.Add(added);
    CDetailsField teacher = loaded.GetAt(2);
    teacher.name = QStringLiteral("Lehrer Straße");
    // Teacher was stored with a role, so this checks that clearing one writes NULL. Old, at
    // position 3, is simply not added to the edited set, which is how a field is removed.
    teacher.special = DSR_NONE;
    edited.Add(teacher);

    testenv::EventLog log;
    document->Advise(&log);
    back->SetFolderDetailFields(edited);
    document->Unadvise(&log);
    // The whole save is announced once, however many rows it inserts, updates and deletes.
    EXPECT_EQ(log.kinds, std::vector<std::string>{testenv::EventKind<DetailFoldersFieldsChangedEvent>()});

    EXPECT_EQ(Text("SELECT CONCAT(Name,':',Sequence) FROM Fields WHERE JobID IS NULL AND SeasonID IS NULL"),
              QStringLiteral("Code:1"));
    EXPECT_EQ(Text("SELECT CONCAT(Name,':',Sequence) FROM Fields WHERE SeasonID=3"), QStringLiteral("Room:1"));
    EXPECT_EQ(Text("SELECT CONCAT(Name,':',Sequence) FROM Fields WHERE JobID=" + other), QStringLiteral("Theirs:1"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Fields WHERE JobID=" + job), 2);
    // Sequences count the job's own fields alone: the new field gets 1 and this one 2, although
    // they stand third and fourth in the edited list.
    EXPECT_EQ(Text("SELECT CONCAT(Name,':',Sequence,':',Type,':',IFNULL(Special,'none')) FROM Fields WHERE FieldID="
                   + teacherId.toUtf8()),
              QStringLiteral("Lehrer Straße:2:0:none"));
    EXPECT_EQ(Text("SELECT CONCAT(Sequence,':',Type,':',IFNULL(Special,'none')) FROM Fields WHERE Name='Neu ü'"),
              QStringLiteral("1:5:none"));

    // The cache holds what was written, the new field with the id the database gave it.
    const CDetailsFields saved = back->GetDetailFields().folderFields;
    ASSERT_EQ(saved.GetCount(), 4);
    // The rename was not written, so the cache must show the stored name again and not the edited
    // one.
    EXPECT_EQ(saved.GetAt(1).name, QStringLiteral("Room"));
    EXPECT_EQ(saved.GetAt(2).name, QStringLiteral("Neu ü"));
    EXPECT_EQ(saved.GetAt(2).id.Text(), Text("SELECT FieldID FROM Fields WHERE Name='Neu ü'"));
    EXPECT_EQ(saved.GetAt(3).id.Text(), teacherId);

    // Saving only the wider definitions removes every job definition of the set.
    CDetailsFields wider;
    wider.Add(saved.GetAt(0));
    wider.Add(saved.GetAt(1));
    back->SetFolderDetailFields(wider);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Fields WHERE JobID=" + job), 0);
    // What remains is Code, Room and the other job's Theirs.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Fields"), 3);

    // The save refuses unclear scope arguments: here an id of 3 is given beside the open job's id,
    // and in the next call all of them are 0.
    EXPECT_THROW(back->SaveDetailFields(wider, DFS_FOLDERS, 3, 0, 0, back->GetOpenJobID()), std::invalid_argument);
    EXPECT_THROW(back->SaveDetailFields(wider, DFS_FOLDERS, 0, 0, 0, 0), std::invalid_argument);
}

// Goes through three things that are stored for the job and cached: a set of as-tags, an identity
// field and the result of the details dialog, each checked in the database as well as through the
// back end.
TEST_F(DatabaseDetails, AsTagsAndIdentityFieldsAreStoredAndCached)
{
    DocumentPtr document = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(document->NewDocument(QStringLiteral("SQL:Tags"), 0, {}, false));
    auto* back = dynamic_cast<CTheDocumentSQL*>(document->Impl());
    ASSERT_TRUE(back);
    const QByteArray job = QByteArray::number(back->GetOpenJobID());
    AddField("NULL", job, DFS_FAMILIES, 1, QStringLiteral("Family no"), DFT_TEXT, "NULL");
    // The table holds just the one field at this point, so no condition is needed.
    const QString field = Text("SELECT FieldID FROM Fields");

    CDetailsTags tags;
    tags[CDetailsTags::TagUnique].text = QStringLiteral("Ü1");
    // An entry that uses the default is stored as NULL, while the sorting entry, left untouched,
    // is stored as an empty text.
    tags[CDetailsTags::TagMatching].useDefault = true;
    tags[CDetailsTags::TagFriendly].text = QStringLiteral("friendly");
    back->SetFamilyAsTags(tags);
    // CONCAT gives NULL as soon as one argument is NULL, so IFNULL stands around the one column
    // that should be NULL; a NULL in another column would spoil the whole text and fail the test.
    EXPECT_EQ(Text("SELECT CONCAT(Code,':',IFNULL(CodeMatching,'null'),':',CodeSorting,':',CodeFriendly) FROM AsTags "
                   "WHERE Type=5 AND JobID="
                   + job),
              QStringLiteral("Ü1:null::friendly"));
    EXPECT_TRUE(back->GetDetailFields().familyTags == tags);
    // Read again: the code fills its copy entry too; a NULL entry is left as it stood.
    CTheDocumentSQL second(nullptr, SecondConnection());
    // The second back end has a cache of its own, so what it returns was read from the database
    // and not remembered from the call above.
    ASSERT_TRUE(second.OpenDocument(back->GetPathName(), 0));
    const CDetailsTags read = second.GetDetailFields().familyTags;
    EXPECT_EQ(read[CDetailsTags::TagText].text, QStringLiteral("Ü1"));
    EXPECT_FALSE(read[CDetailsTags::TagMatching].useDefault);
    EXPECT_EQ(read[CDetailsTags::TagFriendly].text, QStringLiteral("friendly"));
    // New tags remove the row; others bring it back.
    back->SetFamilyAsTags(CDetailsTags());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AsTags WHERE JobID=" + job), 0);
    back->SetFamilyAsTags(tags);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AsTags WHERE JobID=" + job), 1);

    // The id is passed as text; an empty text stands for no identity field and is stored as NULL,
    // as the last check of this group shows.
    back->SetFamilyIdentityField(field);
    EXPECT_EQ(Text("SELECT FamilyIdentityFieldID FROM Jobs WHERE JobID=" + job), field);
    EXPECT_EQ(back->GetFamilyIdentityField(), field);
    back->SetFamilyIdentityField(QString());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Jobs WHERE FamilyIdentityFieldID IS NULL AND JobID=" + job), 1);

    // A cancelled dialog saves nothing and tells nothing.
    SetDetailsFieldsDialogRunner([](CDetailsSetup& setup, QWidget*) {
        // The runner stands in for the dialog: it edits the setup it is given and returns false
        // for cancel or true for accept. The change made here must be thrown away.
        setup.imageTags[CDetailsTags::TagSorting].text = QStringLiteral("[cancelled]");
        return false;
    });
    testenv::EventLog cancelled;
    document->Advise(&cancelled);
    EXPECT_FALSE(back->EditDetailFields(nullptr));
    document->Unadvise(&cancelled);
    EXPECT_TRUE(cancelled.kinds.empty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AsTags WHERE Type=4 AND JobID=" + job), 0);

    // The dialog changing only the image tags: their event and the tags event, nothing else.
    SetDetailsFieldsDialogRunner([](CDetailsSetup& setup, QWidget*) {
        setup.imageTags[CDetailsTags::TagSorting].text = QStringLiteral("[img]");
        return true;
    });
    testenv::EventLog log;
    document->Advise(&log);
    EXPECT_TRUE(back->EditDetailFields(nullptr));
    document->Unadvise(&log);
    // The runner is set through a free function and not through the fixture, so it has to be
    // removed here or later tests would still get it.
    SetDetailsFieldsDialogRunner(nullptr);
    // The order counts: the event for the image tags comes first, then the general one for tags.
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<DetailImagesTagsChangedEvent>(), testenv::EventKind<DetailTagsChangedEvent>()}));
    EXPECT_EQ(Text("SELECT CodeSorting FROM AsTags WHERE Type=4 AND JobID=" + job), QStringLiteral("[img]"));
}

// Values of global fields are kept in JobDetails columns named after the field, and values of the
// job's own fields in JobExtras rows, one per field. The test sends each type through both
// directions, then checks unchanged, changed and emptied values.
TEST_F(DatabaseDetails, JobDetailsRoundTripByTypeInColumnsAndExtras)
{
    // A global field needs a column of the same name and a fitting type, so the three columns
    // match the three definitions that follow.
    m_db->Query("ALTER TABLE JobDetails ADD COLUMN Grade INT NULL, ADD COLUMN Taken DATETIME NULL, ADD COLUMN `Größe` "
                "VARCHAR(64) NULL");
    AddField("NULL", "NULL", DFS_JOB, 1, QStringLiteral("Grade"), DFT_INTEGER, "NULL");
    AddField("NULL", "NULL", DFS_JOB, 2, QStringLiteral("Taken"), DFT_DATE, "NULL");
    AddField("NULL", "NULL", DFS_JOB, 3, QStringLiteral("Größe"), DFT_TEXT, "NULL");
    DocumentPtr document = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(document->NewDocument(QStringLiteral("SQL:Details"), 0, {}, false));
    auto* back = dynamic_cast<CTheDocumentSQL*>(document->Impl());
    ASSERT_TRUE(back);
    const QByteArray job = QByteArray::number(back->GetOpenJobID());
    CDetailsFields fields = back->GetDetailFields().fileFields;
    struct Extra {
        const char* name;
        int type;
    } extras[] = {{"Nick", DFT_TEXT}, {"Count", DFT_INTEGER}, {"Ratio", DFT_REAL}, {"Day", DFT_DATE},
                  {"Flag", DFT_YESNO}, {"Straße 名", DFT_TEXT}};
    for (const Extra& e : extras) {
        CDetailsField field;
        field.name = QString::fromUtf8(e.name);
        field.type = e.type;
        fields.Add(field);
    }
    back->SetFileDetailFields(fields);
    // Read again after the save because the six new fields have received their ids there, and the
    // values below are keyed by id.
    fields = back->GetDetailFields().fileFields;
    // Three global fields plus six of the job's own.
    ASSERT_EQ(fields.GetCount(), 9);
    // Captures fields by reference, so it must not be called once that variable is gone.
    auto id = [&](const char* name) { return IdOf(fields, QString::fromUtf8(name)); };

    CDetailsValues values;
    values.SetValue(id("Grade"), Variant(LONG(7)));
    values.SetValue(id("Taken"), DateVariant(2026, 5, 4, 10, 30));
    values.SetValue(id("Größe"), Variant(QStringLiteral("Zoë 名前")));
    values.SetValue(id("Nick"), Variant(QStringLiteral("Bo")));
    values.SetValue(id("Count"), Variant(LONG(42)));
    values.SetValue(id("Ratio"), Variant(2.5));
    values.SetValue(id("Day"), DateVariant(2026, 1, 2));
    // A yes/no value is passed as a number and shares the IntegerValue column with whole numbers.
    values.SetValue(id("Flag"), Variant(LONG(1)));
    values.SetValue(id("Straße 名"), Variant(QStringLiteral("Weiß")));
    testenv::EventLog log;
    document->Advise(&log);
    back->SetJobDetails(values);
    document->Unadvise(&log);
    EXPECT_EQ(log.kinds, std::vector<std::string>{testenv::EventKind<ChangeFileEvent>()});

    // Each extras row holds its value in the one column of its type.
    struct Column {
        const char* name;
        const char* column;
    } columns[] = {{"Nick", "TextValue"}, {"Count", "IntegerValue"}, {"Ratio", "FloatValue"},
                   {"Day", "DateValue"},  {"Flag", "IntegerValue"},  {"Straße 名", "TextValue"}};
    for (const Column& c : columns) {
        SCOPED_TRACE(c.name);
        // Each filled column adds its own bit: text 1, integer 2, float 4, date 8, blob 16. Count
        // must give exactly 2; had a text been stored beside the number, the sum would be 3.
        EXPECT_EQ(Count("SELECT (TextValue IS NOT NULL)+(IntegerValue IS NOT NULL)*2+(FloatValue IS NOT NULL)*4+(DateValue "
                        "IS NOT NULL)*8+(BlobValue IS NOT NULL)*16 FROM JobExtras WHERE FieldID="
                        + id(c.name).Text().toUtf8()),
                  QByteArray(c.column) == "TextValue"      ? 1
                      : QByteArray(c.column) == "IntegerValue" ? 2
                      : QByteArray(c.column) == "FloatValue"   ? 4
                                                               : 8);
    }
    EXPECT_EQ(Text("SELECT `Größe` FROM JobDetails WHERE JobID=" + job), QStringLiteral("Zoë 名前"));
    EXPECT_EQ(Text("SELECT DATE_FORMAT(Taken,'%Y-%m-%d %H:%i') FROM JobDetails WHERE JobID=" + job),
              QStringLiteral("2026-05-04 10:30"));

    // A second workstation reads every value back as it was written.
    {
        CTheDocumentSQL second(nullptr, SecondConnection());
        ASSERT_TRUE(second.OpenDocument(back->GetPathName(), 0));
        // Nine values are expected, three from columns and six from extras rows, so neither store
        // may be left out when reading.
        const CDetailsValues read = second.GetJobDetails();
        EXPECT_EQ(read.GetCount(), 9);
        for (const auto& entry : values.Entries()) {
            // The field's name goes into the trace because an id would say little in a failure
            // message.
            SCOPED_TRACE(fields.Get(entry.first).name.toStdString());
            EXPECT_TRUE(VariantEqual(read.GetValue(entry.first), entry.second));
        }
    }

    // An unchanged value writes nothing; a changed one writes once.
    m_db->Query("CREATE TABLE Writes (n INT NOT NULL)");
    m_db->Query("INSERT INTO Writes VALUES (0)");
    // The triggers count row writes on the server. MySQL fires an update trigger for each row
    // matched, even when the values stay the same, so a count of 0 shows that no such statement
    // reached a row.
    m_db->Query("CREATE TRIGGER ExtrasInserts AFTER INSERT ON JobExtras FOR EACH ROW UPDATE Writes SET n=n+1");
    m_db->Query("CREATE TRIGGER ExtrasUpdates AFTER UPDATE ON JobExtras FOR EACH ROW UPDATE Writes SET n=n+1");
    m_db->Query("CREATE TRIGGER DetailsUpdates AFTER UPDATE ON JobDetails FOR EACH ROW UPDATE Writes SET n=n+1");
    back->SetJobDetail(id("Count"), Variant(LONG(42)));
    back->SetJobDetail(id("Grade"), Variant(LONG(7)));
    EXPECT_EQ(Count("SELECT n FROM Writes"), 0);
    // Going from 42 to 43 may cost one write; an insert followed by an update would count 2.
    back->SetJobDetail(id("Count"), Variant(LONG(43)));
    EXPECT_EQ(Count("SELECT n FROM Writes"), 1);
    EXPECT_EQ(Count("SELECT IntegerValue FROM JobExtras WHERE FieldID=" + id("Count").Text().toUtf8()), 43);

    // An empty value deletes an extras row and stores NULL in a column.
    back->SetJobDetail(id("Nick"), Variant());
    back->SetJobDetail(id("Grade"), Variant());
    // The two kinds of storage differ here: the extras row disappears, while the JobDetails row
    // stays because it also holds the other columns.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM JobExtras WHERE FieldID=" + id("Nick").Text().toUtf8()), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM JobDetails WHERE Grade IS NULL AND JobID=" + job), 1);
    EXPECT_FALSE(back->GetJobDetails().HasValue(id("Nick")));
    // A stray extras row of a global field is not read.
    m_db->Query("INSERT INTO JobExtras (JobID,FieldID,IntegerValue) VALUES (" + job + "," + id("Grade").Text().toUtf8()
                + ",99)");
    // A new back end is needed because the first one could answer from what it already holds.
    // Grade is now NULL in its column, so if the stray 99 were read, the field would have a value.
    CTheDocumentSQL third(nullptr, SecondConnection());
    ASSERT_TRUE(third.OpenDocument(back->GetPathName(), 0));
    EXPECT_FALSE(third.GetJobDetails().HasValue(id("Grade")));
    EXPECT_TRUE(VariantEqual(third.GetJobDetails().GetValue(id("Count")), Variant(LONG(43))));
}

// Setting the tags replaces the whole set: after B and C, setting A and B must drop C, add A and
// keep a single B.
TEST_F(DatabaseDetails, JobTagsAreReplacedExactly)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Job tags"), 0, {}, false));
    const QByteArray job = QByteArray::number(back.GetOpenJobID());
    back.SetJobTags({QStringLiteral("B"), QStringLiteral("C")});
    back.SetJobTags({QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_EQ(Text("SELECT GROUP_CONCAT(Tag ORDER BY Tag) FROM JobTags WHERE JobID=" + job), QStringLiteral("A,B"));
    // Quotes and a backslash test how the text is passed to SQL. The last three differ just in
    // case or a trailing space, which many MySQL collations treat as equal, so an inexact
    // comparison would merge them.
    const TextSet odd{QStringLiteral("O'Neil \\ \"x\""), QStringLiteral("Schüler"), QStringLiteral("日本"),
                      QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("a ")};
    back.SetJobTags(odd);
    EXPECT_EQ(back.GetJobTags(), odd);
    // One row for each of the six tags, so "a", "A" and "a " are kept apart in the table as well.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM JobTags WHERE JobID=" + job), 6);
    CTheDocumentSQL second(nullptr, SecondConnection());
    ASSERT_TRUE(second.OpenDocument(back.GetPathName(), 0));
    EXPECT_EQ(second.GetJobTags(), odd);
    back.SetJobTags(TextSet());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM JobTags"), 0);
    EXPECT_TRUE(back.GetJobTags().empty());
}

} // namespace

// MySQL by default reports the rows an update changed, not those it matched, so saving an
// unchanged field reports 0, the same as for a missing row. A save that took 0 to mean missing
// would insert a second row named Both.
TEST_F(DatabaseDetails, SavingAnUnchangedJobDefinitionWithAScopeWritesNoCopy)
{
    m_db->Query("INSERT INTO Seasons (SeasonID,Code) VALUES (3,'S26')");
    DocumentPtr document = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(document->NewDocument(QStringLiteral("SQL:Unchanged"), 0, {{QStringLiteral("Season"), 3}}, false));
    auto* back = dynamic_cast<CTheDocumentSQL*>(document->Impl());
    ASSERT_TRUE(back);
    const QByteArray job = QByteArray::number(back->GetOpenJobID());
    // The job's own definition that also names its season: the save's update matches it but
    // changes nothing.
    AddField("3", job, DFS_FOLDERS, 1, QStringLiteral("Both"), DFT_TEXT, "NULL");
    // The second round saves what the first one left in the cache, so a copy that showed up only
    // on a repeated save would be found too.
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        // The set goes back exactly as it was read, which makes the update one without changes.
        back->SetFolderDetailFields(back->GetDetailFields().folderFields);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Fields WHERE Name='Both'"), 1);
        // The loaded set is checked beside the table, because two rows of the same name would
        // replace one another on loading and could go unnoticed there.
        EXPECT_EQ(back->GetDetailFields().folderFields.GetCount(), 1);
    }
}
