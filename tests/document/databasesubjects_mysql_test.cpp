// The database back end's subjects against the private test server: adding and deleting in one
// transaction with the caches and indexes following, folders and relationships, details values and
// labels, selections, the indicator settings and the subject lookup.
#include "tests/document/databasebackendtest.h"
#include "tests/support/eventlog.h"

#include "core/events.h"
#include "core/randomkey.h"
#include "document/createdocument.h"
#include "document/documentevents.h"
#include "document/fieldtexts.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/lookupsubjectquery.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "platform/com/variant.h"
#include "sql/mysql.h"

#include <QImage>
#include <functional>
#include "sql/schemascript.h"
#include "sql/server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

// Fields and folders are written straight into the tables, while subjects go through the back end
// so that its caches, indexes and events take part. Ids are CObjectID here, and Sql() turns them
// back into statement text.
class DatabaseSubjects : public DatabaseBackEndTest {
protected:
    void SetUp() override
    {
        DatabaseBackEndTest::SetUp();
        // The base set-up may have skipped or failed, and that does not leave this function by
        // itself.
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenDatabaseJob(QStringLiteral("Subjects"));
    }
    // A global subject field (a SubjectDetails column) or, with job, one of this job (an extras row).
    CObjectID Field(const char* name, int type, bool job)
    {
        // A global field needs a real column beside its Fields row, while a field of the job keeps
        // its values in SubjectExtras. Type 1 becomes INT, other types VARCHAR(64). Adding a
        // column that exists is an error, so a name can be added once per database, and in MySQL
        // ALTER TABLE commits an open transaction.
        if (!job)
            m_db->Query(QByteArray("ALTER TABLE SubjectDetails ADD COLUMN `") + name + "` " +
                        (type == 1 ? "INT" : "VARCHAR(64)") + " NULL");
        m_db->Query("INSERT INTO Fields (JobID,FieldSet,Sequence,Name,Type) VALUES (" + (job ? m_job : QByteArray("NULL")) +
                    ",3,1,'" + name + "'," + QByteArray::number(type) + ")");
        return CObjectID(QString::number(m_db->GetLastInsertId()));
    }
    // The row is inserted past the back end, so no event is sent for it and it has no folder key.
    CObjectID Folder(const char* name)
    {
        m_db->Query("INSERT INTO Folders (JobID,Name) VALUES (" + m_job + ",'" + name + "')");
        return CObjectID(QString::number(m_db->GetLastInsertId()));
    }
    // With all defaults this is a subject without folder, label or details, whose key the back end
    // draws itself.
    CObjectID Subject(const CObjectID& folder = CObjectID(), const QString& label = QString(),
                      const CDetailsValues& values = CDetailsValues(), const QString& key = QString())
    {
        return m_back->CreateSubject(folder, label, values, key);
    }
    // The text goes into statements without quotes, so it suits numeric database ids; an empty id
    // would leave a gap in the SQL.
    static QByteArray Sql(const CObjectID& id) { return id.Text().toUtf8(); }
};

// The kinds of events, and the folder each pair event names.
struct SubjectEventLog : testenv::EventLog {
    // Grows with pair events alone, so its positions do not match those of kinds. A pair event
    // that names no folder adds an empty text.
    std::vector<QString> folders;
    SubjectEventLog()
    {
        // The handler captures this, so a copy of a log would still write into the folders of the
        // original. Logs are therefore made in place and handed over by address.
        onEvent = [this](Event* event) {
            if (auto* pair = dynamic_cast<PairEvent*>(event))
                folders.push_back(pair->GetSecond().Text());
        };
    }
};

// The list keeps the set's own iteration order, so an expected list has to be written in that
// order to compare equal.
CObjectIDList ListOf(const ObjectIDSet& ids)
{
    return CObjectIDList(ids.begin(), ids.end());
}

CDetailsValues ValuesDatabasesubjects(std::initializer_list<std::pair<CObjectID, Variant>> values)
{
    CDetailsValues result;
    for (const auto& value : values)
        result.SetValue(value.first, value.second);
    return result;
}

// The caches are filled while the job is empty, then two subjects are added, one with folder and
// key and one with neither. Each add is checked against its rows and against the cached answers,
// and at the end a reset has the rows answer alone.
TEST_F(DatabaseSubjects, AddingStoresTheRowItsDetailsLabelAndStampAndTheCachesFollow)
{
    const CObjectID last = Field("LastName", 0, false);
    const CObjectID note = Field("Note", 0, true);
    const CObjectID id = Field("ID", 0, true);
    const CObjectID folder = Folder("Class 1");
    // Loaded before the adds, so each must follow them.
    EXPECT_TRUE(m_back->GetSubjects().isEmpty());
    EXPECT_TRUE(m_back->GetSubjectsInFolder(folder).isEmpty());
    EXPECT_TRUE(m_back->GetSubjectsWithoutFolder().isEmpty());
    EXPECT_TRUE(m_back->GetFolderSubjects(folder).isEmpty());
    EXPECT_TRUE(m_back->FindSubjectsByLabel(QStringLiteral("Anne")).isEmpty());
    EXPECT_TRUE(m_back->FindSubjectsByIdValue(QStringLiteral("S-1")).isEmpty());

    struct Case {
        const char* name;
        CObjectID folder;
        QString key;
        // The exact list in its order; a subject with a folder brings one FolderEvent more than
        // one without.
        std::vector<std::string> events;
    } cases[] = {
        {"in a folder, with its key", folder, QStringLiteral("KEY00001"),
         {testenv::EventKind<AddItemEvent>(), testenv::EventKind<ItemEvent>(), testenv::EventKind<FolderEvent>()}},
        {"no folder, no key", CObjectID(), QString(), {testenv::EventKind<AddItemEvent>(), testenv::EventKind<ItemEvent>()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SubjectEventLog log;
        m_document->Advise(&log);
        const CObjectID subject =
            Subject(c.folder, QStringLiteral("Anne"),
                    ValuesDatabasesubjects({{last, Variant(QStringLiteral("O. Brien"))}, {note, Variant(QStringLiteral(" \r\n\t"))},
                            {id, Variant(QStringLiteral("s-1"))}}),
                    c.key);
        // The log lives for one round of the loop, so it must be taken off the document before it
        // goes out of scope.
        m_document->Unadvise(&log);
        EXPECT_EQ(log.kinds, c.events);
        const QByteArray row = Sql(subject);
        // IFNULL turns a missing folder into a dash, which keeps NULL apart from an id in a text
        // comparison.
        EXPECT_EQ(Text("SELECT IFNULL(FolderID,'-') FROM Subjects WHERE SubjectID=" + row),
                  c.folder.IsEmpty() ? QStringLiteral("-") : c.folder.Text());
        const QString key = Text("SELECT SubjectKey FROM Subjects WHERE SubjectID=" + row);
        // Holds for both rounds: the given key has 8 characters and a drawn one must have as many.
        EXPECT_EQ(key.size(), 8);
        if (!c.key.isEmpty()) {
            EXPECT_EQ(key, c.key);
        }
        EXPECT_EQ(m_back->GetSubjectKey(subject), key);
        EXPECT_EQ(Text("SELECT LastName FROM SubjectDetails WHERE SubjectID=" + row), QStringLiteral("O. Brien"));
        EXPECT_EQ(Count("SELECT COUNT(*) FROM SubjectExtras WHERE FieldID=" + Sql(note) + " AND SubjectID=" + row), 0)
            << "a blank extra is not stored";
        EXPECT_EQ(Text("SELECT Label FROM SubjectLabels WHERE SubjectID=" + row), QStringLiteral("Anne"));
        EXPECT_FALSE(Text("SELECT CreatedBy FROM Subjects WHERE SubjectID=" + row).isEmpty());
        const QByteArray gid = Text("SELECT SubjectGID FROM Subjects WHERE SubjectID=" + row).toUtf8();
        EXPECT_EQ(gid.size(), 22);
        EXPECT_EQ(m_back->GetSubjectGIDString(subject), gid);
        EXPECT_EQ(m_back->FindSubjectByGID(gid), subject);
        EXPECT_EQ(m_back->FindSubjectByKey(key), subject);
        EXPECT_EQ(m_back->GetSubjectHomeFolder(subject), c.folder);

        EXPECT_TRUE(m_back->GetSubjects().contains(subject));
        EXPECT_TRUE(m_back->SubjectExists(subject));
        EXPECT_TRUE(m_back->GetSubjectsInFolder(c.folder).contains(subject));
        // This asks for the folder of the first case in both rounds, so in the second round the
        // new subject must be absent from it.
        EXPECT_EQ(m_back->GetFolderSubjects(folder).contains(subject), !c.folder.IsEmpty());
        EXPECT_EQ(m_back->GetSubjectAllFolders(subject),
                  c.folder.IsEmpty() ? CObjectIDList() : CObjectIDList({c.folder}));
        // The label was stored as Anne and is sought as anne; the next check does the same for an
        // identifier stored as s-1 and sought as S-1.
        EXPECT_TRUE(m_back->FindSubjectsByLabel(QStringLiteral("anne")).contains(subject));
        EXPECT_TRUE(m_back->FindSubjectsByIdValue(QStringLiteral("S-1")).contains(subject))
            << "a barcode scan finds the new subject";
        // The name key drops the dot and the blank of the last name and ends with two tabs that
        // have nothing behind them.
        EXPECT_EQ(m_back->GetSubjectNameKey(subject), QStringLiteral("OBrien\t\t"));
    }
    // Both rounds gave their subject the same identifier, so the index has to hold several
    // subjects for one value.
    EXPECT_EQ(m_back->FindSubjectsByIdValue(QStringLiteral("s-1")).size(), 2);

    // The same answers come back from the rows after the cache reset.
    const CObjectID first = m_back->GetSubjects().first();
    const QByteArray gid = m_back->GetSubjectGIDString(first);
    m_back->ResetCaches();
    EXPECT_EQ(m_back->GetSubjectGIDString(first), gid);
    EXPECT_EQ(m_back->GetSubjectName(first), QStringLiteral("Anne"));
    EXPECT_EQ(VariantToText(m_back->GetSubjectDetail(first, last)), QStringLiteral("O. Brien"));
    // The blank note was not stored, so after the reset there is nothing to read and the value
    // comes back empty rather than as white space.
    EXPECT_EQ(m_back->GetSubjectDetail(first, note).vt, VT_EMPTY);
}

// Triggers make the server refuse one statement in the middle of an add and then of a delete. What
// was written before the refusal must be rolled back, the caches must not have moved, and
// listeners must have heard nothing.
TEST_F(DatabaseSubjects, AFailedAddOrDeleteLeavesRowsAndCachesAsTheyWere)
{
    const CObjectID folder = Folder("Class");
    const CObjectID kept = Subject(folder, QStringLiteral("Kept"));
    m_db->Query("INSERT INTO Orders (JobID,OrderKey) VALUES (" + m_job + ",'ORD1')");
    const QByteArray order = QByteArray::number(m_db->GetLastInsertId());
    // Gives the subject a dependent row, so the refused delete has something to lose.
    m_db->Query("INSERT INTO OrderItems (OrderID,SubjectID) VALUES (" + order + "," + Sql(kept) + ")");
    const CObjectIDList before = m_back->GetSubjects();
    // Called for its effect: the folder's list is now cached, so a failed add that touched the
    // cache would show below.
    m_back->GetSubjectsInFolder(folder);

    // The label row is refused: the subject row goes back with it.
    m_db->Query("CREATE TRIGGER RefuseLabels BEFORE INSERT ON SubjectLabels FOR EACH ROW SIGNAL SQLSTATE '45000' SET "
                "MESSAGE_TEXT='no labels'");
    SubjectEventLog log;
    m_document->Advise(&log);
    // SQLSTATE 45000 is the state for errors raised by SQL code itself; the server fails the
    // insert with it, and the back end passes the failure on as an exception.
    EXPECT_ANY_THROW(Subject(folder, QStringLiteral("Lost")));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Subjects WHERE JobID=" + m_job), 1);
    EXPECT_EQ(m_back->GetSubjects(), before);
    EXPECT_EQ(m_back->GetSubjectsInFolder(folder), CObjectIDList({kept}));
    // An event sent before the label was refused would have been logged here, and listeners would
    // know a subject that does not exist.
    EXPECT_TRUE(log.kinds.empty());
    m_db->Query("DROP TRIGGER RefuseLabels");

    // The subject's row is refused: its order items stay too.
    m_db->Query("CREATE TRIGGER RefuseDelete BEFORE DELETE ON Subjects FOR EACH ROW SIGNAL SQLSTATE '45000' SET "
                "MESSAGE_TEXT='kept'");
    // The subject's own row is the one refused, so order items deleted ahead of it in the
    // transaction have to come back.
    EXPECT_ANY_THROW(m_back->DeleteSubject(kept));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItems WHERE SubjectID=" + Sql(kept)), 1);
    EXPECT_TRUE(m_back->SubjectExists(kept));
    EXPECT_TRUE(log.kinds.empty());
    m_db->Query("DROP TRIGGER RefuseDelete");

    // The same delete without the trigger goes through, which shows that the refusal alone stopped
    // it before. The log stayed attached through both failures, so its three events all belong to
    // this call.
    m_back->DeleteSubject(kept);
    m_document->Unadvise(&log);
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<RemoveItemEvent>(), testenv::EventKind<ItemEvent>(), testenv::EventKind<FolderEvent>()}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItems WHERE SubjectID=" + Sql(kept)), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SubjectLabels WHERE SubjectID=" + Sql(kept)), 0);
    EXPECT_FALSE(m_back->SubjectExists(kept));
    EXPECT_TRUE(m_back->GetSubjectsInFolder(folder).isEmpty());
    EXPECT_TRUE(m_back->FindSubjectsByLabel(QStringLiteral("Kept")).isEmpty());
}

// Three ties between subject and folder are kept apart: the home folder in Subjects.FolderID,
// memberships as SubjectFolders rows with Type of 0 or more, and relationships as rows with Type
// -1. The subject keeps its membership in the second folder while its home is taken away.
TEST_F(DatabaseSubjects, FoldersMembershipsAndRelationshipsFollowTheirWriters)
{
    const CObjectID home = Folder("Home");
    const CObjectID other = Folder("Other");
    const CObjectID subject = Subject(home);
    // As another workstation finds it.
    m_back->ResetCaches();
    EXPECT_TRUE(m_back->GetFolderSubjects(other).isEmpty());
    EXPECT_FALSE(m_back->IsSubjectInFolder(subject, home)) << "a home folder is no membership row";
    EXPECT_EQ(m_back->GetFolderSubjects(home), CObjectIDList({subject})) << "the home folder lists its subject";

    SubjectEventLog log;
    m_document->Advise(&log);
    m_back->AddSubjectToFolder(subject, other);
    // The repeated add stores no second row but still sends its four events; two adds of four make
    // the 8, and the call with an empty folder adds nothing.
    m_back->AddSubjectToFolder(subject, other);
    m_back->AddSubjectToFolder(subject, CObjectID());
    EXPECT_EQ(log.kinds.size(), 8u) << "four events per add; none for an empty folder";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SubjectFolders WHERE Type>=0 AND SubjectID=" + Sql(subject)), 1);
    EXPECT_TRUE(m_back->IsSubjectInFolder(subject, other));
    EXPECT_EQ(m_back->GetFolderSubjects(other), CObjectIDList({subject}));
    m_back->ResetCaches();
    // Read back from the rows, the home folder comes first and the membership after it.
    EXPECT_EQ(m_back->GetSubjectAllFolders(subject), CObjectIDList({home, other}));

    // Leaving the home folder leaves the subject without one.
    EXPECT_TRUE(m_back->GetSubjectsWithoutFolder().isEmpty());
    log.kinds.clear();
    log.folders.clear();
    // Removing the home folder clears FolderID and leaves other folders alone. The subject then
    // counts as one without a folder although it is still a member of the second one.
    m_back->RemoveSubjectFromFolder(subject, home);
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<ItemRemoveFolderEvent>(), testenv::EventKind<ItemFolderEvent>(), testenv::EventKind<ItemEvent>(),
                                                   testenv::EventKind<FolderEvent>(), testenv::EventKind<ItemFolderEvent>()}));
    // The last pair event carries an empty folder id, whose text equals the empty QString.
    EXPECT_EQ(log.folders.back(), QString());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Subjects WHERE FolderID IS NULL AND SubjectID=" + Sql(subject)), 1);
    EXPECT_EQ(m_back->GetSubjectsWithoutFolder(), CObjectIDList({subject}));
    EXPECT_TRUE(m_back->GetSubjectHomeFolder(subject).IsEmpty());

    // Relationships: a set text, the empty text, and an add that replaces the text.
    EXPECT_TRUE(m_back->GetSubjectRelationships(subject).isEmpty());
    m_back->SetSubjectRelationship(subject, home, QStringLiteral("Teacher"));
    EXPECT_EQ(m_back->GetSubjectRelationships(subject), CObjectIDList({home}));
    EXPECT_EQ(m_back->GetSubjectRelationship(subject, home), QStringLiteral("Teacher"));
    // An empty text is still a relationship: a row is written with an empty Relationship, and the
    // subject counts as related.
    m_back->SetSubjectRelationship(subject, other, QString());
    EXPECT_TRUE(m_back->HasSubjectRelationship(subject, other));
    // Qt holds a null and an empty QString equal, so this comparison cannot tell how the text is
    // stored; the row count below does.
    EXPECT_EQ(m_back->GetSubjectRelationship(subject, other), QString());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SubjectFolders WHERE Type=-1 AND Relationship='' AND SubjectID=" + Sql(subject)), 1);
    m_back->AddSubjectRelationship(subject, home, QString());
    m_back->ResetCaches();
    EXPECT_EQ(m_back->GetSubjectRelationship(subject, home), QString()) << "the replaced row has no text";
    EXPECT_TRUE(m_back->HasSubjectRelationship(subject, home));
    // Both relationships count here, the one with an empty text and the one whose text was
    // replaced by none.
    EXPECT_EQ(m_back->GetSubjectRelationshipFolders(subject).size(), 2);
    log.kinds.clear();
    log.folders.clear();
    m_back->ClearSubjectRelationships(subject);
    EXPECT_EQ(log.kinds.front(), testenv::EventKind<ItemRemoveRelationshipEvent>());
    // Two pair events were sent and both name an empty folder, so listeners hear that
    // relationships went but not from which folders.
    EXPECT_EQ(log.folders, (std::vector<QString>{QString(), QString()}));
    EXPECT_FALSE(m_back->HasSubjectRelationship(subject, home));
    EXPECT_TRUE(m_back->GetFolderRelationships(other).isEmpty());
    m_document->Unadvise(&log);
}

// Details first, then labels. The job has one column field and two extras fields, so both ways of
// storing a value are passed through.
TEST_F(DatabaseSubjects, DetailsAndLabelsWriteOnlyWhatChangedAndLabelsCompareWithoutCase)
{
    const CObjectID name = Field("Name", 0, false);
    const CObjectID text = Field("Text", 0, true);
    const CObjectID count = Field("Count", 1, true);
    const CObjectID subject = Subject(CObjectID(), QString(), ValuesDatabasesubjects({{name, Variant(QStringLiteral("A"))}}));
    SubjectEventLog log;
    m_document->Advise(&log);
    m_back->SetSubjectDetail(subject, name, Variant(QStringLiteral("A")));
    EXPECT_TRUE(log.kinds.empty()) << "an unchanged value writes and tells nothing";
    m_back->SetSubjectDetail(subject, text, Variant(QStringLiteral("words")));
    m_back->SetSubjectDetail(subject, count, Variant(std::int32_t(7)));
    // Two real changes give two events each, and the unchanged value before them gives none.
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<ChangeItemEvent>(), testenv::EventKind<ItemEvent>(), testenv::EventKind<ChangeItemEvent>(),
                                                   testenv::EventKind<ItemEvent>()}));
    // A field of type 1 stores its value in IntegerValue and leaves TextValue empty.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SubjectExtras WHERE FieldID=" + Sql(count) +
                    " AND IntegerValue=7 AND TextValue IS NULL"),
              1);
    // An empty value removes the extras row instead of storing a blank one.
    m_back->SetSubjectDetail(subject, text, Variant());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SubjectExtras WHERE FieldID=" + Sql(text)), 0);
    // Sets the values as a whole, unlike the single setter above: Name is not among them, so its
    // column goes back to NULL.
    m_back->SetSubjectDetails(subject, ValuesDatabasesubjects({{count, Variant(std::int32_t(8))}}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SubjectDetails WHERE Name IS NULL AND SubjectID=" + Sql(subject)), 1)
        << "a column the values lack is cleared";
    m_back->ResetCaches();
    EXPECT_EQ(m_back->GetSubjectDetail(subject, count).lVal, 8);
    m_document->Unadvise(&log);

    // Labels: one row, found without regard to case, preferred by relationship in a folder.
    const CObjectID folder = Folder("Room");
    const CObjectID related = Subject();
    const CObjectID housed = Subject(folder);
    // The search before any label exists loads an empty index, so each label set below has to be
    // entered into it.
    EXPECT_TRUE(m_back->FindSubjectsByLabel(QStringLiteral("Sam")).isEmpty());
    m_back->SetSubjectLabels(housed, QStringLiteral("SAM"));
    m_back->SetSubjectLabels(related, QStringLiteral("sam"));
    m_back->SetSubjectLabels(subject, QStringLiteral("Sam"));
    EXPECT_EQ(m_back->FindSubjectsByLabel(QStringLiteral("Sam")).size(), 3);
    // All three subjects carry the label, but the one whose home is the folder is preferred.
    EXPECT_EQ(m_back->FindSubjectsByLabelInFolder(QStringLiteral("sam"), folder), CObjectIDList({housed}));
    // Once a subject with that label has a relationship to the folder, it alone is returned, ahead
    // of the one that lives there.
    m_back->SetSubjectRelationship(related, folder, QStringLiteral("Sam"));
    EXPECT_EQ(m_back->FindSubjectsByLabelInFolder(QStringLiteral("SAM"), folder), CObjectIDList({related}));
    // Nobody with the label belongs to this new folder, so the search falls back to all three.
    EXPECT_EQ(m_back->FindSubjectsByLabelInFolder(QStringLiteral("Sam"), Folder("Empty")).size(), 3);
    // An empty label deletes the row, and the index drops the subject: 3 hits become 2.
    m_back->SetSubjectLabels(subject, QString());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SubjectLabels WHERE SubjectID=" + Sql(subject)), 0);
    EXPECT_EQ(m_back->GetSubjectName(subject), QString());
    EXPECT_EQ(m_back->FindSubjectsByLabel(QStringLiteral("Sam")).size(), 2);
}

// s1 and s2 have folder A as home and s3 has B, while s4 has no home and is a member of B. Images
// are matched to s1 and s3, so s2 and s4 are the two that can turn up in the list without images.
TEST_F(DatabaseSubjects, SelectionsAddFoldersAndSubjectsThenTakeTheExclusionsAway)
{
    const CObjectID a = Folder("A");
    const CObjectID b = Folder("B");
    const CObjectID s1 = Subject(a);
    const CObjectID s2 = Subject(a);
    const CObjectID s3 = Subject(b);
    const CObjectID s4 = Subject();
    m_back->AddSubjectToFolder(s4, b);
    // s1 has two images, the second its primary one; s3 has one.
    const CObjectID i1 = m_back->AddImage(ImageTypeIndividual, CImageSource(), 0);
    const CObjectID i2 = m_back->AddImage(ImageTypeIndividual, CImageSource(), 0);
    const CObjectID i3 = m_back->AddImage(ImageTypeIndividual, CImageSource(), 0);
    m_back->MatchImagesToSubject(i1, s1);
    m_back->MatchImagesToSubject(i2, s1);
    m_back->MatchImagesToSubject(i3, s3);
    m_back->SetImagePrimary(i2);
    // Matches may still be waiting to be written; the second pass reads the tables, so they have
    // to be there before the caches are dropped.
    m_back->FlushPendingWrites();
    // A well-formed number without a row behind it, used both as a folder and as a subject.
    const CObjectID missing(QStringLiteral("999999"));
    struct Case {
        const char* name;
        CObjectIDList includeFolders, excludeFolders, includeSubjects, excludeSubjects;
        // expected is the whole selection and withoutImages the part of it with no matched image.
        // An empty id among the included folders selects the whole job: the first case starts from
        // all four, takes s2 away and keeps s1, s3 and s4, of which s4 has no image. Exclusions
        // are applied last, so s3 is gone in the last case although it was named on both sides.
        CObjectIDList expected, withoutImages;
    } cases[] = {
        {"every subject but one", {CObjectID()}, {}, {}, {s2}, {s1, s3, s4}, {s4}},
        {"a folder by home and membership", {b}, {}, {}, {}, {s3, s4}, {s4}},
        {"a folder that does not exist adds nothing", {missing}, {}, {}, {}, {}, {}},
        {"subjects that exist", {}, {}, {s1, missing}, {}, {s1}, {}},
        {"a folder taken away", {CObjectID()}, {a}, {}, {}, {s3, s4}, {s4}},
        {"an exclusion wins over an inclusion", {a}, {}, {s3}, {s3}, {s1, s2}, {s2}},
    };
    for (int pass = 0; pass < 2; ++pass) {
        // The second pass reads the matches back from the rows.
        if (pass == 1)
            m_back->ResetCaches();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (pass ? " (from the rows)" : ""));
            const SubjectSelection selection =
                m_back->ResolveSubjectSelection(c.includeFolders, c.excludeFolders, c.includeSubjects, c.excludeSubjects);
            EXPECT_EQ(ListOf(selection.first), c.expected);
            EXPECT_EQ(ListOf(selection.second), c.withoutImages);
        }
    }

    // The answers about a subject's images.
    struct ImageCase {
        const char* name;
        CObjectID subject;
        bool hasImages;
        // The first number tells whether there are images, the second whether one is marked
        // primary: s1 gives 1 and 1, s3 gives 1 and 0, s2 gives 0 and 0.
        ImageStatus status;
        // A single image that is not marked still answers as the primary one, so s3 gives i3 while
        // its status says that none is marked.
        CObjectID primary;
    } images[] = {
        {"two images, the last primary", s1, true, {1, 1}, i2},
        {"one image, none primary", s3, true, {1, 0}, i3},
        {"no images", s2, false, {0, 0}, CObjectID()},
    };
    for (const ImageCase& c : images) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_back->SubjectHasMatchedImages(c.subject), c.hasImages);
        const ImageStatus status = m_back->GetSubjectImageStatus(c.subject);
        EXPECT_EQ(status.first, c.status.first);
        EXPECT_EQ(status.second, c.status.second);
        EXPECT_EQ(m_back->GetSubjectPrimaryImage(c.subject), c.primary);
    }
}

// Two subjects get an image and a pose each, and one of them is deleted. The second is the control
// that shows the delete does not reach further than its own subject.
TEST_F(DatabaseSubjects, DeletingASubjectTakesItsPreOrdersAndLeavesItsImagesUnmatched)
{
    const CObjectID subject = Subject();
    const CObjectID kept = Subject();
    m_db->Query("INSERT INTO PreOrders (SubjectID) VALUES (" + Sql(subject) + ")");
    const CObjectID image = m_back->AddImage(ImageTypeIndividual, CImageSource(), 0);
    const CObjectID other = m_back->AddImage(ImageTypeIndividual, CImageSource(), 0);
    m_back->MatchImagesToSubject(image, subject);
    m_back->MatchImagesToSubject(other, kept);
    // The matches are written out before the poses are set and before the delete, which is later
    // checked in the tables.
    m_back->FlushPendingWrites();
    m_back->SetImagePose(image, QStringLiteral("A"));
    m_back->SetImagePose(other, QStringLiteral("B"));
    EXPECT_EQ(m_back->GetSubjectPoses(), TextSet({QStringLiteral("A"), QStringLiteral("B")}));

    SubjectEventLog log;
    m_document->Advise(&log);
    m_back->DeleteSubject(subject);
    m_document->Unadvise(&log);
    // The MatchChangedEvent comes on top of the three events of a delete because the subject had
    // an image; deleting one without images sends the first three alone.
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<RemoveItemEvent>(), testenv::EventKind<ItemEvent>(), testenv::EventKind<FolderEvent>(),
                                                   testenv::EventKind<MatchChangedEvent>()}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrders WHERE SubjectID=" + Sql(subject)), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageMatches WHERE SubjectID=" + Sql(subject)), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImagePoses WHERE SubjectID=" + Sql(subject)), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageMatches WHERE SubjectID=" + Sql(kept)), 1) << "other subjects keep theirs";
    // The cache answers as the rows do, before and after a reload.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass ? "from the rows" : "from the cache");
        EXPECT_FALSE(m_back->IsMatched(image));
        EXPECT_FALSE(m_back->IsMatchedToSubject(image));
        EXPECT_TRUE(m_back->GetSubjectImages(subject).isEmpty());
        EXPECT_TRUE(m_back->GetImagePose(image).empty());
        // Pose A was used by the deleted subject alone, so it leaves the job's set of poses while
        // B stays.
        EXPECT_EQ(m_back->GetSubjectPoses(), TextSet({QStringLiteral("B")}));
        EXPECT_EQ(m_back->GetMatchSubject(other), kept);
        // Dropped at the end of the round, so the first pass reads what the delete left in the
        // caches and the second what it left in the tables.
        m_back->ResetCaches();
    }
}

TEST_F(DatabaseSubjects, ASubjectAddedWithAnIdIsFoundByWhatTheAddReturns)
{
    // The id handed in is no number, as a database id is. The lookups below therefore all use the
    // id that the call returns.
    const CObjectID given(QStringLiteral("{given}"));
    const CObjectID id = m_back->AddSubjectWithId(given, CObjectID(), QStringLiteral("Given"), CDetailsValues(),
                                                  QStringLiteral("GIVEN001"));
    ASSERT_FALSE(id.IsEmpty());
    EXPECT_TRUE(m_back->SubjectExists(id));
    EXPECT_EQ(m_back->GetSubjectName(id), QStringLiteral("Given"));
    EXPECT_EQ(m_back->FindSubjectByKey(QStringLiteral("GIVEN001")), id);
    EXPECT_EQ(m_back->FindSubjectByGID(m_back->GetSubjectGIDString(id)), id);

    // An empty key finds nothing, not a row whose key is empty text.
    m_db->Query("INSERT INTO Subjects (JobID,SubjectKey) VALUES (" + m_job + ",'')");
    EXPECT_TRUE(m_back->FindSubjectByKey(QString()).IsEmpty());
}

// An older database with repeated view sets and poses takes the step that makes them unique.
class DatabaseSubjectsUpgrade : public sqltest::MySqlTest {};

// Runs on a bare connection without an open job, because the rows have to exist before the step is
// applied. The schema is built in two rounds from a temporary folder: the earlier steps first,
// then the repeated rows, then the step itself.
TEST_F(DatabaseSubjectsUpgrade, RepeatedViewSetsAndPosesAreMergedBeforeTheyAreMadeUnique)
{
    sql::MySql& db = *m_db;
    QTemporaryDir older;
    ASSERT_TRUE(older.isValid());
    const QDir schema(QStringLiteral(ORVANTA_SCHEMA_DIR));
    // Sorted by name, and so by the number in front, which gives the order of the steps.
    QStringList steps = schema.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    // The older database stops just before the step under test.
    ASSERT_TRUE(steps.contains(QStringLiteral("015-subjects.sql")));
    // Compares names as text, so the step itself and those with a higher number are taken off the
    // end.
    while (steps.last() >= QStringLiteral("015-subjects.sql"))
        steps.removeLast();
    for (const QString& step : steps)
        ASSERT_TRUE(QFile::copy(schema.filePath(step), older.filePath(step)));
    sql::UpgradeSchema(db, older.path());

    db.Query("INSERT INTO Jobs (JobKey,Name) VALUES ('OLDJOB01','Old')");
    const QByteArray job = QByteArray::number(db.GetLastInsertId());
    db.Query("INSERT INTO Subjects (JobID) VALUES (" + job + ")");
    const QByteArray subject = QByteArray::number(db.GetLastInsertId());
    QList<QByteArray> images;
    for (int i = 0; i < 3; ++i) {
        db.Query("INSERT INTO Images (JobID) VALUES (" + job + ")");
        images.append(QByteArray::number(db.GetLastInsertId()));
    }
    QList<QByteArray> sets;
    for (int i = 0; i < 3; ++i) {
        // Three sets with the same code in one job, which the step has to reduce to one. The
        // middle one gets no views.
        db.Query("INSERT INTO ImageViewSets (JobID,Code) VALUES (" + job + ",'Wide')");
        sets.append(QByteArray::number(db.GetLastInsertId()));
    }
    // The oldest set holds views of the first two images, the newest one of the second.
    db.Query("INSERT INTO ImageViews (ImageID,ImageViewID,Scale) VALUES (" + images[0] + "," + sets[0] + ",2),(" + images[1] +
             "," + sets[0] + ",3),(" + images[1] + "," + sets[2] + ",4)");
    for (const QByteArray& image : images)
        db.Query("INSERT INTO ImagePoses (ImageID,SubjectID,Pose) VALUES (" + image + "," + subject + ",'A')");

    ASSERT_TRUE(QFile::copy(schema.filePath(QStringLiteral("015-subjects.sql")), older.filePath(QStringLiteral("015-subjects.sql"))));
    // The same folder now holds one more script, and the result of 1 says that just this one was
    // applied.
    EXPECT_EQ(sql::UpgradeSchema(db, older.path()), 1);
    // The queries use GROUP_CONCAT to fold their rows into a single value, so a surplus row would
    // show up as an extra id in the text.
    const auto text = [&](const QByteArray& query) { return db.Query(query)->GetSingleValue().ToQString(); };
    EXPECT_EQ(text("SELECT GROUP_CONCAT(ImageViewID) FROM ImageViewSets WHERE JobID=" + job), QString::fromLatin1(sets[2]));
    // Each part reads image:set:scale. The first image had scale 2 in the oldest set and keeps it
    // under the newest one. The second had 3 in the oldest and 4 in the newest, and the newest
    // set's own 4 wins.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(ImageID,':',ImageViewID,':',ROUND(Scale)) ORDER BY ImageID) FROM ImageViews"),
              QString::fromLatin1(images[0] + ":" + sets[2] + ":2," + images[1] + ":" + sets[2] + ":4"))
        << "the newest set takes the older views and keeps its own";
    // The three poses share subject and pose, and the row of the last image is the one that
    // remains.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(ImageID) FROM ImagePoses"), QString::fromLatin1(images[2]));
}

TEST_F(DatabaseSubjects, IndicatorSettingsAreRowsOfTheJob)
{
    IndicatorSettings none = m_back->GetIndicatorSettings();
    // Without any rows the codes read as the zero character and the heights as empty text.
    EXPECT_EQ(none.IndicatorCode1, char16_t(0));
    EXPECT_TRUE(none.IndicatorHeight2.isEmpty());
    IndicatorSettings settings;
    settings.IndicatorCode1 = u'A';
    settings.IndicatorHeight1 = QStringLiteral("100");
    settings.IndicatorCode2 = u'Z';
    settings.IndicatorHeight2 = QStringLiteral("180");
    SubjectEventLog log;
    m_document->Advise(&log);
    m_back->SetIndicatorSettings(settings);
    m_document->Unadvise(&log);
    // One event for the whole set, although four rows are written.
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<HeightSettingsChangeEvent>()}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM JobSettings WHERE KeyName LIKE 'Indicator%' AND JobID=" + m_job), 4);
    const IndicatorSettings read = m_back->GetIndicatorSettings();
    EXPECT_EQ(read.IndicatorCode2, char16_t(u'Z'));
    EXPECT_EQ(read.IndicatorHeight1, QStringLiteral("100"));
    // An emptied height removes its row instead of storing an empty text, and it reads back as
    // empty.
    settings.IndicatorHeight2.clear();
    m_back->SetIndicatorSettings(settings);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM JobSettings WHERE KeyName='IndicatorHeight2' AND JobID=" + m_job), 0);
    EXPECT_TRUE(m_back->GetIndicatorSettings().IndicatorHeight2.isEmpty());
}

// The rows of a lookup as "rank:key" texts.
std::vector<std::string> RowsDatabasesubjects(const LookupSubjectQuery& query)
{
    std::vector<std::string> rows;
    // Next() hands out the rows one at a time and marks the end with kind 0, so reading them here
    // uses the result up.
    for (LookupSubjectRow row = query.Next(); row.kind != 0; row = query.Next())
        rows.push_back(std::to_string(row.kind) + ":" + row.key.toStdString());
    return rows;
}

// In the results 1 stands for a match in the key, 3 in the last name, 4 in the first name and 7 in
// the folder name. Two words also try last plus first name as 5 and first plus last name as 6. A
// subject comes back once for each part that matches.
TEST_F(DatabaseSubjects, TheLookupRanksItsPartsAndKeepsTheTwoWordRule)
{
    const CObjectID last = Field("LastName", 0, false);
    const CObjectID first = Field("FirstName", 0, false);
    const CObjectID room = Folder("Smith room");
    // Takes the last name before the first. The second subject has the first one's names swapped,
    // so that ranks 5 and 6 each find one of them.
    const auto add = [&](const char* key, const char* lastName, const char* firstName, const CObjectID& folder) {
        Subject(folder, QString(),
                ValuesDatabasesubjects({{last, Variant(QString::fromUtf8(lastName))}, {first, Variant(QString::fromUtf8(firstName))}}),
                QString::fromUtf8(key));
    };
    add("SMB00001", "Smith", "Anne", CObjectID());
    add("ZZZ00002", "Anne", "Smith", CObjectID());
    add("ZZZ00003", "Smithers", "Bob", room);
    add("ZZZ00004", "O'Neil;", "Kim", CObjectID());
    add("ZZZ00005", "Smxth", "Al", CObjectID());
    add("ZZZ00006", "Q_x", "Lee", CObjectID());
    add("ZZZ00007", "Qax", "Lee", CObjectID());

    struct Case {
        const char* name;
        QString text;
        // For Sm, SMB00001 matches by key and by last name, ZZZ00003 by last name and by folder,
        // ZZZ00005 by last name and ZZZ00002 by first name. Smith room is two words that fit no
        // pair of names, yet the text as a whole still finds the folder. The last text is one
        // character once its blanks are trimmed.
        std::vector<std::string> rows;
    } cases[] = {
        {"key and last name both found, by rank then text", QStringLiteral("Sm"),
         {"1:SMB00001", "3:SMB00001", "3:ZZZ00003", "3:ZZZ00005", "4:ZZZ00002", "7:ZZZ00003"}},
        {"two words add ranks 5 and 6", QStringLiteral(" smith  an "), {"5:SMB00001", "6:ZZZ00002"}},
        {"three words look the whole text up", QStringLiteral("Smith room x"), {}},
        {"blanks inside the text are matched", QStringLiteral("Smith room"), {"7:ZZZ00003"}},
        {"an underscore keeps its LIKE meaning", QStringLiteral("Q_"), {"3:ZZZ00007", "3:ZZZ00006"}},
        {"a quote and a semicolon match as themselves", QStringLiteral("O'Neil;"), {"3:ZZZ00004"}},
        {"one character runs nothing", QStringLiteral(" S "), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LookupSubjectQuery query(c.text);
        CObjectIDList subjects;
        m_back->QuerySubjects(query, subjects);
        // These tell which name columns exist, not what was found, so they hold even for the text
        // that runs no search.
        EXPECT_TRUE(query.HasLastName());
        EXPECT_TRUE(query.HasFirstName());
        EXPECT_FALSE(query.HasIdValue());
        const std::vector<std::string> rows = RowsDatabasesubjects(query);
        EXPECT_EQ(rows, c.rows);
        // The list has an entry per row rather than per subject: Sm gives six entries for four
        // subjects.
        EXPECT_EQ(size_t(subjects.size()), rows.size());
    }
}

// As text the values would sort 100, 1000, 101. They are inserted from the highest down, so the
// order of insertion cannot pass for the right answer either.
TEST_F(DatabaseSubjects, ANumericIdentifierIsLookedUpInTheOrderOfItsNumbers)
{
    const CObjectID id = Field("ID", 1, false);
    for (std::int32_t value : {1000, 101, 100})
        Subject(CObjectID(), QString(), ValuesDatabasesubjects({{id, Variant(value)}}));
    LookupSubjectQuery query(QStringLiteral("10"));
    CObjectIDList subjects;
    m_back->QuerySubjects(query, subjects);
    EXPECT_TRUE(query.HasIdValue());
    std::vector<std::string> values;
    // The subjects' keys are drawn at random and one might happen to begin with 10, so rows of
    // other kinds than the identifier's are passed over.
    for (LookupSubjectRow row = query.Next(); row.kind != 0; row = query.Next())
        if (row.kind == 2)
            values.push_back(row.idValue.toStdString());
    EXPECT_EQ(values, (std::vector<std::string>{"100", "101", "1000"}));
}

// LastName exists here as a field of the job, whose values sit in SubjectExtras. The search must
// do without that column and still match key and folder.
TEST_F(DatabaseSubjects, WithoutNameColumnsTheLookupHasTheKeyAndFolderParts)
{
    Field("LastName", 0, true);
    const CObjectID room = Folder("KA room");
    Subject(room, QString(), CDetailsValues(), QStringLiteral("KA000001"));
    LookupSubjectQuery query(QStringLiteral("ka"));
    CObjectIDList subjects;
    m_back->QuerySubjects(query, subjects);
    EXPECT_FALSE(query.HasLastName()) << "an extra field has no column";
    LookupSubjectRow row = query.Next();
    EXPECT_EQ(row.kind, 1);
    EXPECT_TRUE(row.lastName.isEmpty());
    EXPECT_EQ(row.folderName, QStringLiteral("KA room"));
    // The same subject again, now through the name of its folder, and then the end mark.
    EXPECT_EQ(query.Next().kind, 7);
    EXPECT_EQ(query.Next().kind, 0);
}

} // namespace

// A new random key given to a subject, folder, family or image that another job's row of its kind
// holds is drawn again; a key the caller gives that another row holds stays the server's refusal.
TEST_F(DatabaseSubjects, ARekeyThatDrawsAHeldKeyDrawsAgain)
{
    const QString held = QStringLiteral("HELD2345");
    DocumentPtr holder = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(holder->NewDocument(QStringLiteral("SQL:Holder of keys"), 0, {}, false));
    // One row of each kind takes the same key in the other job. Such a key is refused across jobs,
    // so the rows must stay in place until the last check.
    holder->CreateSubject(CObjectID(), QString(), CDetailsValues(), held);
    holder->CreateFolder(CObjectID(), QStringLiteral("Held"), CDetailsValues(), held);
    holder->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Held"), CDetailsValues(), held);
    CImageSource picture;
    QImage white(8, 8, QImage::Format_RGB32);
    white.fill(Qt::white);
    picture.bitmap = BitmapFromQImage(white);
    picture.file = QStringLiteral("/photos/held.jpg");
    picture.key = held;
    holder->InsertImage(ImageTypeIndividual, picture, -1);

    const CObjectID subject = m_document->CreateSubject(CObjectID(), QString(), CDetailsValues(), QStringLiteral("OWN1"));
    const CObjectID folder = m_document->CreateFolder(CObjectID(), QStringLiteral("Own"), CDetailsValues(), QStringLiteral("OWN2"));
    const CObjectID family = m_document->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Own"), CDetailsValues(), QStringLiteral("OWN3"));
    // The picture is used again for the own image, so key and file are replaced; with the old key
    // it would clash with the holder's image.
    picture.key = QStringLiteral("OWN4");
    picture.file = QStringLiteral("/photos/own.jpg");
    const CObjectID image = m_document->InsertImage(ImageTypeIndividual, picture, -1);
    ASSERT_FALSE(image.IsEmpty());
    struct Case {
        const char* what;
        // Sets a new key and returns the one in force afterwards. An empty key asks for a drawn
        // one; for a family the setter returns it, for the others it is read back.
        std::function<QString()> rekey;
    };
    const Case cases[] = {
        {"subject", [&] { m_document->SetSubjectKey(subject, QString()); return m_document->GetSubjectKey(subject); }},
        {"folder", [&] { m_document->SetFolderKey(folder, QString()); return m_document->GetFolderKey(folder); }},
        {"family", [&] { return m_document->SetFamilyKey(family); }},
        {"image", [&] { m_document->SetImageKey(image, QString()); return m_document->GetImageKey(image); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A different text in each round, FRESH1 to FRESH4, so an answer left from an earlier kind
        // cannot pass.
        const QString fresh = QStringLiteral("FRESH%1").arg(++n);
        // The next three draws are fixed. Two of them are taken, so a single retry is not enough
        // and the drawing has to go on until the third.
        SetNextRandomKeysForTests({held, held, fresh});
        EXPECT_EQ(c.rekey(), fresh);
        // Clears the queue, so that keys left undrawn do not reach the next round or another test.
        SetNextRandomKeysForTests({});
    }
    // A key named by the caller is not replaced by another: the holder has it, so the call fails.
    EXPECT_THROW(m_document->SetSubjectKey(subject, held), std::exception);
    holder->CloseDocument();
}
