// The database back end's core against the private test server: new jobs and their templates,
// the auxiliary store, scope conditions on real rows, deferred writes, closing, two workstations
// on one job, keys and deletion.
#include "tests/support/bothbackendstest.h"
#include "tests/support/eventlog.h"

#include "core/events.h"
#include "core/myexception.h"
#include "core/programevents.h"
#include "document/createdocument.h"
#include "document/documentevents.h"
#include "document/imagesource.h"
#include "document/sql/auxiliary.h"
#include "document/sql/documentsql.h"
#include "document/sql/jobtopic.h"
#include "document/scopefilter.h"
#include "document/thedocument.h"
#include "platform/ui/messagebox.h"
#include "sql/connection.h"
#include "sql/mysql.h"
#include "sql/schemascript.h"
#include "sql/server.h"
#include "sql/sqlite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace {

// Derives from testenv::DatabaseJobTest, which supplies the m_db connection the tests use to
// prepare rows and to look behind the back end. Rows written through m_db bypass the back end, so
// a test sees them through it only where the back end reads the database afresh.
class DatabaseBackEnd : public testenv::DatabaseJobTest {
protected:
    void SetUp() override
    {
        DatabaseJobTest::SetUp();
        // A skip or a fatal failure raised in the base's SetUp returns from that function only, so
        // control comes back here. The check has to stay directly after the base call: set-up
        // added below it would otherwise run without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
    }
    // A second workstation: a connection of its own on the same database.
};

// Stands in for the deferred-write timer: every arming is recorded, and the test lets the
// interval pass by firing the timer by hand.
struct HandTimer {
    // The requested intervals in milliseconds, oldest first. Nothing removes entries, so size()
    // counts the armings so far and back() is the latest interval asked for.
    std::vector<int> armed;
    // True from an arming until the back end stops the timer or Fire() lets it go off. Tests read
    // it to learn whether another flush is due.
    bool active = false;
    // What was installed before this object, put back by the destructor.
    CTheDocumentSQL::DeferredFlushTimer previous;
    HandTimer()
    {
        // The replacement is a pair of callbacks, start with an interval and stop. It is installed
        // through a static function, so it holds for the back ends of the whole process and not
        // for one instance. No real time passes: arming just records the interval.
        previous = CTheDocumentSQL::ReplaceDeferredFlushTimer({[this](int milliseconds) {
                                                                   armed.push_back(milliseconds);
                                                                   active = true;
                                                               },
                                                               [this] { active = false; }});
    }
    // Restoring is essential, since the installed callbacks point into this object and would be
    // called on a dead one by the next back end that arms the timer.
    ~HandTimer() { CTheDocumentSQL::ReplaceDeferredFlushTimer(previous); }
    // The callbacks hold this object's address. A copy would not be the one they write to, and its
    // destructor would restore the previous timer while the first object still relies on its own.
    HandTimer(const HandTimer&) = delete;
    HandTimer& operator=(const HandTimer&) = delete;
    // The armed interval has passed: the single-shot timer goes off.
    void Fire()
    {
        // A failed assertion leaves Fire() only; the calling test carries on after it. An unarmed
        // timer therefore runs no flush and is reported as a failure.
        ASSERT_TRUE(active) << "the timer is not armed";
        // Cleared before the flush and not after, because the flush may arm the timer again. With
        // two images waiting, RunDeferredFlush() writes one and arms for 10 ms; clearing
        // afterwards would wipe out that new arming.
        active = false;
        CTheDocumentSQL::RunDeferredFlush();
    }
};

// Checks the schema the fixture's database has received, then sets the recorded step back to 0 and
// upgrades again, to show that the scripts can be repeated over existing tables and rows.
TEST_F(DatabaseBackEnd, AnEmptyDatabaseGetsTheWholeSchema)
{
    for (const char* table : {"Jobs", "JobSettings", "Seasons", "Workspaces", "Accounts", "Offers", "Paths", "SubSamples",
                              "SubSampleSizes", "ImageTrims", "HeadGuides", "AsTags", "JobCollections",
                              "JobCollectionMembers", "Folders", "Families", "Subjects", "Images", "Orders", "PreOrders",
                              "Fields", "JobDetails", "JobExtras", "JobTags", "FolderDetails", "FolderExtras", "FolderTags",
                              "OrderItems", "FamilySets", "FamilyDetails", "FamilyExtras", "FamilyLabels", "FamilyTags",
                              "FamilyMembers", "FamilyFolders", "Masks", "Customers",
                              "SubjectDetails", "SubjectExtras", "SubjectLabels", "SubjectFolders", "ColorProfiles",
                              "ImageDefaultColors", "Currencies",
                              "Products", "Packages", "PackageProducts", "PackagePrices", "PreOrderSets", "PreOrderItems",
                              "Tickets", "Backgrounds", "OrderComponents", "OrderComponentImages", "OrderItemText",
                              "OrderCosts", "OrderSurcharges", "OrderTaxes", "OrderNoteReads", "OrderItemIdentifyStatus",
                              "OrderItemIdentifyContacts", "OrderItemIdentifySubjects", "OrderItemIdentifyFamilies",
                              "OrderItemIdentifyFolders", "IdentifiedLookups", "Retouches",
                              "ItemSheets", "ItemSheetObjects", "ItemSheetLabels", "AspectRatios", "Graphics",
                              "CompositePages", "CompositePageVersions", "CompositePageVersionTweaks",
                              "CompositePageArrangements", "CompositePageObjects", "CompositePageLabels",
                              "CompositePageCopiesOverrides", "GroupPages", "GroupPageVersions", "GroupPageImages",
                              "GroupPageRows", "GroupPageRowNames", "GroupPageRowNameFaces", "PackQueues",
                              "PackQueueSorts", "PackPages", "PackPageSubjects", "PackPageFamilies", "PackPageFolders",
                              "PackPageImages", "PackPageGroups", "PackPageComposites", "PackPageSheets", "PackPageText",
                              "PageOwners", "Registrations", "RegistrationDetails", "RegistrationFolders",
                              "RegistrationImages", "RegistrationImageFaces", "Printers", "PrinterFamilies",
                              "PrinterPages", "DigitalPages", "DigitalDeliveryQueue", "DigitalDeliveryComponents", "PackSets",
                              "PackSetIncludes"}) {
        SCOPED_TRACE(table);
        // Both sides are lowered because MySQL may keep table names in lower case, depending on
        // the server's platform and settings. A missing table counts 0, and the trace above names
        // it.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() AND "
                        "LOWER(TABLE_NAME)=LOWER('"
                        + QByteArray(table) + "')"),
                  1);
    }
    // The shared auxiliary store is a database of its own, named after the main one with "_aux"
    // appended. The exact count makes this test fail when a store table is added or dropped
    // without a change here.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA=CONCAT(DATABASE(),'_aux')"), 6);
    const QString key = Text("SELECT RandomUserKey()");
    EXPECT_EQ(key.size(), 8);
    // The function is evaluated anew for each call, so two calls must give different keys of 8
    // characters.
    EXPECT_NE(key, Text("SELECT RandomUserKey()"));
    EXPECT_EQ(sql::CheckSchemaVersion(*m_db), sql::SchemaFit::Fits);
    // Nothing is left to do, and every step can run again over what it made.
    EXPECT_EQ(sql::UpgradeSchema(*m_db, QStringLiteral(ORVANTA_SCHEMA_DIR)), 0);
    // A marker row. If a repeated script dropped and recreated Jobs, the name read at the end
    // would be gone.
    m_db->Query("INSERT INTO Jobs (JobKey,Name) VALUES ('KEEP','kept')");
    // The schema remembers how far it has come in this setting. With 0 in it the next upgrade
    // starts from the first script again, so the number of steps it returns must equal the number
    // of .sql files in the schema folder. A new script therefore has to tolerate being run twice.
    m_db->Query("UPDATE Settings SET IntegerValue=0 WHERE KeyName='SchemaStep'");
    EXPECT_EQ(sql::UpgradeSchema(*m_db, QStringLiteral(ORVANTA_SCHEMA_DIR)),
              QDir(QStringLiteral(ORVANTA_SCHEMA_DIR)).entryList({QStringLiteral("*.sql")}, QDir::Files).size());
    EXPECT_EQ(Text("SELECT Name FROM Jobs"), QStringLiteral("kept"));
    EXPECT_EQ(sql::CheckSchemaVersion(*m_db), sql::SchemaFit::Fits);
}

// Runs the generated conditions against real rows and then compares a few of them as text. For
// each scope that is given, rows with that value or NULL match; for a scope that is not given,
// only NULL does. So n given scopes select 2 to the power n template rows: 2 for a season alone, 8
// for all three.
TEST_F(DatabaseBackEnd, BuildScopeFilterPicksTheRowsOfAScope)
{
    // One Paths row per scope combination; the Path names it: season/workspace/account/job.
    m_db->Query("INSERT INTO Jobs (JobKey,Name) VALUES ('J9','nine')");
    const qint64 job = m_db->GetLastInsertId();
    const QByteArray jobText = QByteArray::number(job);
    // Three seasons by three workspaces by two accounts make 18 rows. The word NULL serves twice,
    // as text inside the path and as the SQL value in the column, so season 1 with workspace 2 is
    // stored as '1/2/NULL/-' and can be recognised from its path alone.
    for (const char* s : {"NULL", "1", "3"})
        for (const char* w : {"NULL", "2", "4"})
            for (const char* a : {"NULL", "7"})
                m_db->Query(QByteArray("INSERT INTO Paths (Type,Path,SeasonID,WorkspaceID,AccountID) VALUES (1,'") + s + "/"
                            + w + "/" + a + "/-'," + s + "," + w + "," + a + ")");
    // The one row that belongs to a job. Its scopes 3/4/7 differ from the 1/2 asked for in the
    // case with the job, so finding it there proves that a job's own rows match whatever scopes
    // they carry.
    m_db->Query("INSERT INTO Paths (Type,Path,SeasonID,WorkspaceID,AccountID,JobID) VALUES (1,'3/4/7/job',3,4,7," + jobText + ")");
    struct Case {
        const char* name;
        // 0 means that the scope is not given, which the filter turns into IS NULL.
        qint32 season, workspace, account;
        bool withJob;
        std::set<QString> rows;
    } cases[] = {
        {"no scope", 0, 0, 0, false, {"NULL/NULL/NULL/-"}},
        {"season", 1, 0, 0, false, {"NULL/NULL/NULL/-", "1/NULL/NULL/-"}},
        {"workspace", 0, 2, 0, false, {"NULL/NULL/NULL/-", "NULL/2/NULL/-"}},
        {"account", 0, 0, 7, false, {"NULL/NULL/NULL/-", "NULL/NULL/7/-"}},
        {"season and workspace, with the job",
         1,
         2,
         0,
         true,
         {"NULL/NULL/NULL/-", "1/NULL/NULL/-", "NULL/2/NULL/-", "1/2/NULL/-", "3/4/7/job"}},
        {"season and account", 3, 0, 7, false, {"NULL/NULL/NULL/-", "3/NULL/NULL/-", "NULL/NULL/7/-", "3/NULL/7/-"}},
        {"workspace and account", 0, 4, 7, false, {"NULL/NULL/NULL/-", "NULL/4/NULL/-", "NULL/NULL/7/-", "NULL/4/7/-"}},
        {"all three",
         3,
         4,
         7,
         false,
         {"NULL/NULL/NULL/-", "3/NULL/NULL/-", "NULL/4/NULL/-", "NULL/NULL/7/-", "3/4/NULL/-", "3/NULL/7/-", "NULL/4/7/-",
          "3/4/7/-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The job goes in as 0 unless the case wants it. With 0 the condition ends in JobID IS
        // NULL, which keeps the '3/4/7/job' row out even when all three of its scopes are asked
        // for.
        const QByteArray condition = BuildScopeFilter(c.season, c.workspace, c.account, c.withJob ? qint32(job) : 0);
        std::set<QString> rows;
        auto result = m_db->Query("SELECT Path FROM Paths WHERE " + condition);
        while (result->Next()) {
            sql::Value v;
            result->GetValue(0, &v);
            rows.insert(v.ToQString());
        }
        // Sets are compared, so the order in which the server returns the rows does not matter.
        // The condition is printed on failure.
        EXPECT_EQ(rows, c.rows) << condition.constData();
    }
    // The exact text is pinned from here on, brackets included. The brackets matter because the
    // scope part may contain OR, which binds weaker than the AND that follows it.
    EXPECT_EQ(BuildScopeFilter(0, 0, 0, 0),
              QByteArray("(SeasonID IS NULL AND WorkspaceID IS NULL AND AccountID IS NULL) AND JobID IS NULL"));
    EXPECT_EQ(BuildScopeFilter(3, 0, 7, 0),
              QByteArray("(((SeasonID=3 AND AccountID=7) OR (SeasonID IS NULL AND AccountID IS NULL) OR (SeasonID=3 AND "
                         "AccountID IS NULL) OR (SeasonID IS NULL AND AccountID=7)) AND WorkspaceID IS NULL) AND JobID IS NULL"));
    // BuildScopeMatch looks for one exact scope instead of everything that applies to it. Given
    // scopes become placeholders to be bound in column order, and scopes that are 0 become IS
    // NULL. A job of 0 is left out altogether, whereas BuildScopeFilter writes JobID IS NULL for
    // it.
    EXPECT_EQ(BuildScopeMatch(0, 5, 0, 0), QByteArray("SeasonID IS NULL AND WorkspaceID=? AND AccountID IS NULL"));
    EXPECT_EQ(BuildScopeMatch(1, 0, 2, 9), QByteArray("SeasonID=? AND WorkspaceID IS NULL AND AccountID=? AND JobID=?"));
}

// Templates are rows without a JobID. A new job receives copies of them, and where several levels
// fit, just the one with the most matching scopes is copied. The second half of the test reads
// back the new row, its path, its code texts and its store.
TEST_F(DatabaseBackEnd, ANewJobCopiesOnlyTheMostSpecificTemplateRows)
{
    m_db->Query("INSERT INTO Seasons (SeasonID,Code,Description) VALUES (3,'S26','Spring 2026')");
    m_db->Query("INSERT INTO Workspaces (WorkspaceID,Code,Description) VALUES (4,'NE','North-east')");
    // Trims and guides for individual images at three levels, and one for group images.
    m_db->Query("INSERT INTO ImageTrims (SeasonID,WorkspaceID,ImageType,IsOn,X,Y) VALUES (NULL,NULL,-2,1,1,1),"
                "(3,NULL,-2,1,4,5),(3,4,-2,1,8,10),(5,4,-2,1,99,99),(NULL,NULL,-1,1,7,5)");
    // The row for workspace 4 beats the one without scopes, though the job's season 3 is not named
    // in it: a template need not match every scope of the job, it must only not contradict one.
    // The job ends up with 2:3 and not 1:1.
    m_db->Query("INSERT INTO HeadGuides (SeasonID,WorkspaceID,ImageType,IsOn,X,Y,Top,Bottom,Center) VALUES "
                "(NULL,NULL,-2,1,1,1,0.1,0.9,0.5),(NULL,4,-2,1,2,3,0.2,0.8,0.5)");
    // Two levels of one kind: the more specific one stays.
    m_db->Query("INSERT INTO AsTags (SeasonID,WorkspaceID,Type,Code,CodeFriendly) VALUES (NULL,NULL,3,'GR','wide'),"
                "(3,4,3,'GR','narrow'),(NULL,NULL,3,'TE','teacher')");

    CTheDocumentSQL back(nullptr);
    // Season 3 and workspace 4 make three of the individual-image trims fit: 1:1, 4:5 and 8:10.
    // The last names both scopes and wins. The 99:99 row names both scopes as well, but for season
    // 5, so it must not be considered.
    JobAttributes properties{{QStringLiteral("Season"), 3}, {QStringLiteral("Workspace"), 4}};
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Lincoln High:ABCDEFGH"), 0, properties, false));
    ASSERT_TRUE(back.IsOpen());
    const QByteArray id = QByteArray::number(back.GetOpenJobID());
    EXPECT_EQ(Text("SELECT CONCAT(X,':',Y) FROM ImageTrims WHERE ImageType=-2 AND JobID=" + id), QStringLiteral("8:10"));
    // One row for each image type: 8:10 for type -2 and 7:5 for type -1.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageTrims WHERE JobID=" + id), 2);
    EXPECT_EQ(Text("SELECT CONCAT(X,':',Y) FROM ImageTrims WHERE ImageType=-1 AND JobID=" + id), QStringLiteral("7:5"));
    EXPECT_EQ(Text("SELECT CONCAT(X,':',Y) FROM HeadGuides WHERE JobID=" + id), QStringLiteral("2:3"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM HeadGuides WHERE JobID=" + id), 1);
    EXPECT_EQ(Text("SELECT CodeFriendly FROM AsTags WHERE Code='GR' AND JobID=" + id), QStringLiteral("narrow"));
    // A job keeps one as-tags row per kind: the most specific template of the kind.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AsTags WHERE JobID=" + id), 1);

    // The row: the whole name (a trailing ":" and eight characters included), a key, a GID,
    // pre-paid, NULL for the scopes not given.
    EXPECT_EQ(Text("SELECT Name FROM Jobs WHERE JobID=" + id), QStringLiteral("Lincoln High:ABCDEFGH"));
    EXPECT_EQ(back.GetJobKey().size(), 8);
    // The GID has a fixed length of 22 characters. A stored value of another form is brought to
    // the same length, as the test of paths, keys and deletion shows.
    EXPECT_EQ(back.GetJobGID().size(), 22);
    EXPECT_EQ(Count("SELECT IsPrePaid FROM Jobs WHERE JobID=" + id), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Jobs WHERE AccountID IS NULL AND OfferID IS NULL AND JobID=" + id), 1);
    EXPECT_EQ(back.GetPathName(), QStringLiteral("SQL:Lincoln High:ABCDEFGH:") + back.GetJobKey());
    // Captions ask for the path often: it answers from the row the job was read with.
    m_db->Query("RENAME TABLE Jobs TO JobsAway");
    // With the table renamed, a query on Jobs would throw. The inner comparison runs inside
    // EXPECT_NO_THROW so that such an exception is reported as a failure and the table still gets
    // its name back on the next line.
    EXPECT_NO_THROW(EXPECT_EQ(back.GetPathName(), QStringLiteral("SQL:Lincoln High:ABCDEFGH:") + back.JobTopic().Row().key));
    m_db->Query("RENAME TABLE JobsAway TO Jobs");
    EXPECT_EQ(back.GetSchemaVersion(), 2461044);
    EXPECT_FALSE(back.GetOpenedAt().IsNull());

    // Code lookups and the job's texts.
    EXPECT_EQ(back.GetSeasonText(false), QStringLiteral("S26"));
    EXPECT_EQ(back.GetSeasonText(true), QStringLiteral("Spring 2026"));
    EXPECT_EQ(back.GetWorkspaceText(true), QStringLiteral("North-east"));
    // No account was given, so the text is empty and no error is raised.
    EXPECT_EQ(back.GetAccountText(false), QString());
    Variant v;
    // The answer arrives in the Variant as a BSTR, hence the conversion before comparing.
    ASSERT_TRUE(back.GetJobInfo(QStringLiteral("WorkspaceCode"), &v, 0));
    EXPECT_EQ(BstrToQString(v.bstrVal), QStringLiteral("NE"));

    // The shared store took the default sizes of both types.
    EXPECT_TRUE(back.UsesAuxiliary());
    // An empty name together with a store in use marks the shared store. A name is present only
    // for jobs that keep a store file of their own.
    EXPECT_TRUE(back.AuxiliaryName().isEmpty());
}

// Follows a store file through its life: it cannot be made, it is made and found again, a second
// job claims its name, and the job is deleted with it. The rule behind all of these is that job
// rows and store file stand or fall together.
TEST_F(DatabaseBackEnd, AStoreThatCannotBeMadeLeavesNoJob)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A file where the store's folder should be: nothing can be made below it.
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CTheDocumentSQL back(nullptr);
    // The requested folder lies below a plain file, so creating it fails on any platform and
    // without changing permissions.
    JobAttributes properties{{QStringLiteral("AuxiliaryName"), QStringLiteral("store")},
                             {QStringLiteral("AuxiliaryPath"), dir.filePath(QStringLiteral("blocked/sub"))}};
    // Caught by hand because both the error code and the start of the message are checked.
    // Reaching the line after the call means nothing was thrown, and that is a failure too.
    try {
        back.NewDocument(QStringLiteral("SQL:Nowhere"), 0, properties, false);
        ADD_FAILURE() << "no exception";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), HRESULT(0x8004020E));
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot create auxiliary file: "))) << e.Message().toStdString();
    }
    EXPECT_FALSE(back.IsOpen());
    // Checked in the tables and not just through IsOpen(): neither the job row nor its settings
    // may remain after the store has failed.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Jobs"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM JobSettings"), 0);

    // A store file in a folder that can be made: its tables and sizes, found again when opened.
    m_db->Query("INSERT INTO SubSamples (SubSampleID,Type,IsDefault) VALUES (1,-2,1),(2,-1,0),(3,-1,1)");
    // Samples 1 and 3 are the defaults of types -2 and -1; sample 2 is not a default. The new
    // store must therefore hold 100 and 400 for type -2, in ascending order although they are
    // inserted the other way round, and 800 for type -1. The 50 of sample 2 must not appear.
    m_db->Query("INSERT INTO SubSampleSizes VALUES (1,400,80),(1,100,70),(2,50,50),(3,800,90)");
    m_db->Query("INSERT INTO Paths (Type,Path) VALUES (0,'" + dir.filePath(QStringLiteral("stores/@+")).toUtf8() + "')");
    // The "@+" in the folder is replaced by the job's name. The job Smith with the store name
    // smith thus gets stores/Smith/smith.auxiliary. The Paths row of type 0 carries the same
    // pattern, so that a later open finds the file.
    JobAttributes good{{QStringLiteral("AuxiliaryName"), QStringLiteral("smith")},
                       {QStringLiteral("AuxiliaryPath"), dir.filePath(QStringLiteral("stores/@+"))}};
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Smith"), 0, good, false));
    const QString file = dir.filePath(QStringLiteral("stores/Smith/smith.auxiliary"));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(back.GetTypeImageSizes(-2), (QList<QPair<int, int>>{{100, 70}, {400, 80}}));
    EXPECT_EQ(back.GetTypeImageSizes(-1), (QList<QPair<int, int>>{{800, 90}}));
    const qint32 id = back.GetOpenJobID();
    back.CloseDocument();
    // Closing detaches the store. That it is in use after OpenJob() shows that the open attached
    // it again.
    EXPECT_FALSE(back.UsesAuxiliary());
    ASSERT_TRUE(back.OpenJob(id, false));
    EXPECT_TRUE(back.UsesAuxiliary());
    EXPECT_EQ(back.GetTypeImageSizes(-2), (QList<QPair<int, int>>{{100, 70}, {400, 80}}));

    // A second job of the same store name is not allowed to replace the first one's file unasked.
    int asked = 0;
    // Answers No and counts the questions. The responder stays installed until the end of the
    // test, so a question asked by the later deletion would be answered No as well.
    ScopedMessageBoxResponder no([&](const QString&, const QString&, UINT) {
        ++asked;
        return IDNO;
    });
    // The job name and store name are the same as before, so both jobs would share one path. After
    // the No the first job's row and file must both still be there.
    EXPECT_THROW(back.NewDocument(QStringLiteral("SQL:Smith"), 0, good, false), CMyException);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Jobs"), 1);

    // Deleting the job takes its file, after the rows are gone.
    ASSERT_TRUE(back.OpenJob(id, false));
    // The job has to be open to be deleted, since DeleteDocument() takes no id and works on the
    // open one.
    EXPECT_TRUE(back.DeleteDocument());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Jobs"), 0);
}

// Deleting a large job takes long (its rows of every table): longer than the session's wait for
// the server, it is still no lost connection, and the session waits as usual after.
TEST_F(DatabaseBackEnd, ADeletionLongerThanTheSessionsWaitForTheServerDeletesTheJob)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Large"), 0, {}, false));
    // The job's row is slow to delete here, as a large job's rows are.
    m_db->Query("CREATE TRIGGER SlowJobDeletion BEFORE DELETE ON Jobs FOR EACH ROW DO SLEEP(2)");
    // The timeout is set on the shared connection, which is the one a back end made without a
    // connection of its own works on. The cast to a reference throws if the server is of another
    // kind.
    auto& shared = dynamic_cast<sql::MySql&>(*sql::GetDatabaseServer());
    // One second against a trigger that sleeps for two: the deletion can succeed only if the back
    // end lifts the limit while it runs.
    shared.SetReadWriteTimeout(1);
    try {
        EXPECT_TRUE(back.DeleteDocument());
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Jobs"), 0);
    // The limit must be in force again afterwards. A statement of two seconds has to fail under
    // it, so here reaching the next line is the failure.
    try {
        shared.Query("SELECT SLEEP(2)");
        ADD_FAILURE() << "the usual wait is back";
    } catch (const sql::MySql::Error& e) {
        // 2013 is MySQL's client error for a connection lost during a query, which is how an
        // expired read timeout shows itself.
        EXPECT_EQ(e.Number(), 2013) << e.what();
    }
    // The short limit is taken off again, because the shared connection outlives this back end.
    // The count at the end shows that the connection serves queries once more after the loss
    // provoked above.
    shared.SetReadWriteTimeout(0);
    m_db->Query("DROP TRIGGER SlowJobDeletion");
    EXPECT_EQ(shared.Query("SELECT COUNT(*) FROM Jobs")->GetSingleValue().ToInt(), 0);
}

// Statements are written once, in the form the store file understands, and are translated for the
// shared store: table names get the database in front, and ExtImageID or ExtMaskID become the
// plain id columns. The second half proves this on real rows.
TEST_F(DatabaseBackEnd, TheSharedStoreRewritesTheFileStoresStatements)
{
    // The name is handed over already quoted; the rewriting inserts it as it is.
    const QByteArray quoted = "`ot_1_aux`";
    EXPECT_EQ(RewriteAuxiliaryStatement("DELETE FROM Images WHERE ExtImageID=?", quoted),
              QByteArray("DELETE FROM `ot_1_aux`.Images WHERE ImageID=?"));
    EXPECT_EQ(RewriteAuxiliaryStatement("SELECT Image FROM Masks WHERE ExtMaskID=?", quoted),
              QByteArray("SELECT Image FROM `ot_1_aux`.Masks WHERE MaskID=?"));
    // A database name holding a table's name is not rewritten again, nor are values in quotes.
    EXPECT_EQ(RewriteAuxiliaryStatement("SELECT 'Images Ext' FROM ImageSizes", "`Masks_aux`"),
              QByteArray("SELECT 'Images Ext' FROM `Masks_aux`.ImageSizes"));

    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Shared"), 0, {}, false));
    // With no AuxiliaryName among the job's attributes the store is the shared database, so the
    // object must not claim to be a file.
    auto store = back.CreateAuxiliary(true, false);
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->IsFile());
    m_db->Query("INSERT INTO Images (JobID,ImageKey) VALUES (" + QByteArray::number(back.GetOpenJobID()) + ",'I1')");
    const qint64 image = m_db->GetLastInsertId();
    // Written with ExtImageID as for a store file. The shared table has no need of that column,
    // because the rewriting turns it into ImageID before the server sees the statement.
    auto insert = store->Prepare("INSERT INTO Images (ExtImageID,Filename,Size,Quality,Image) VALUES (?,?,?,?,?)");
    insert->BindValue(0, sql::Value(std::int32_t(image)));
    insert->BindValue(1, sql::Value(QStringLiteral("a.jpg")));
    insert->BindValue(2, sql::Value(std::int32_t(100)));
    insert->BindValue(3, sql::Value(std::int32_t(80)));
    insert->BindValue(4, sql::Value(QByteArray("bytes")));
    insert->Execute();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM " + m_db->QuoteIdentifier(m_database + QStringLiteral("_aux")) + ".Images"), 1);
    // Backgrounds and masks of this job and of another one, in the job's tables and in the store.
    const QByteArray aux = m_db->QuoteIdentifier(m_database + QStringLiteral("_aux"));
    // The three kinds differ in the columns they need: a graphic also wants a key, which
    // RandomUserKey() supplies, and keeps its picture in Bitmap where the others use Image. The
    // describing fields let one loop fill all of them.
    struct Kind {
        const char* table;
        const char* id;
        const char* jobColumns;
        const char* jobValues;
        const char* storeColumns;
    } kinds[] = {{"Backgrounds", "BackgroundID", "JobID", "", "Filename,Image"},
                 {"Masks", "MaskID", "JobID", "", "Filename,Image"},
                 {"Graphics", "GraphicID", "JobID,GraphicKey", ",RandomUserKey()", "Filename,Bitmap"}};
    m_db->Query("INSERT INTO Jobs (JobKey,Name) VALUES ('OTHR','other')");
    const QByteArray other = QByteArray::number(m_db->GetLastInsertId());
    for (const Kind& kind : kinds) {
        // Each kind gets one row for the open job and one for the other, both in the job's table
        // and in the store, tied together by the same id.
        for (const QByteArray& job : {QByteArray::number(back.GetOpenJobID()), other}) {
            m_db->Query(QByteArray("INSERT INTO ") + kind.table + " (" + kind.jobColumns + ") VALUES (" + job
                        + kind.jobValues + ")");
            // GetLastInsertId() is evaluated while the statement text is put together, before this
            // insert is sent. It is therefore still the id of the row made just above, which the
            // store row must share.
            m_db->Query("INSERT INTO " + aux + "." + kind.table + " (" + kind.id + "," + kind.storeColumns + ") VALUES ("
                        + QByteArray::number(m_db->GetLastInsertId()) + ",'f','b')");
        }
    }
    // The job's deletion takes its rows in the shared store too, and only its own.
    EXPECT_TRUE(back.DeleteDocument());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM " + m_db->QuoteIdentifier(m_database + QStringLiteral("_aux")) + ".Images"), 0);
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.table);
        // Two counts pin down the survivor. The join finds one store row that belongs to the other
        // job, and the plain count below finds one row in total, so the deleted job's row is gone
        // and no orphan stays behind.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM " + aux + "." + kind.table + " a INNER JOIN " + kind.table + " USING ("
                        + kind.id + ") WHERE JobID=" + other),
                  1);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM " + aux + "." + kind.table), 1);
    }
}

// A workstation opening a job again prepares nothing anew and closes nothing: every statement of
// an open stays in the back end's cache, so an open costs the server its statements alone.
TEST_F(DatabaseBackEnd, AJobOpenedAgainPreparesAndClosesNoStatement)
{
    // The counters read below belong to a session. A connection used by this back end alone keeps
    // the statements of others out of them, and the counters must be read over the same
    // connection.
    auto connection = SecondConnection();
    auto commands = [&](const char* name) {
        auto row = connection->Query(QByteArray("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS WHERE VARIABLE_NAME='")
                                     + name + "'");
        return row->GetSingleValue().ToInt64();
    };
    CTheDocumentSQL back(nullptr, connection);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Twice"), 0, {}, false));
    // Three images and three subjects give the open something to read, so the statements for rows
    // are exercised and not just those for the job itself.
    for (int i = 0; i < 3; ++i) {
        CImageSource source;
        source.file = QStringLiteral("/photos/IMG_%1.JPG").arg(i);
        source.flags = CImageSource::Linked;
        source.key = QStringLiteral("K%1").arg(i);
        back.AddImage(-2, source, 0);
        back.CreateSubject(CObjectID(), QStringLiteral("Subject %1").arg(i), CDetailsValues(), QStringLiteral("S%1").arg(i));
    }
    // Taken while the job is open, since a closed back end has no path to give.
    const QString path = back.GetPathName();
    back.CloseDocument();
    QStringList seen;
    // An assertion that fails in here leaves the lambda and not the test. The size check on "seen"
    // after the second run catches that: two full runs add two entries each, 4 in all.
    auto openAndRead = [&] {
        ASSERT_TRUE(back.OpenDocument(path, 0));
        const CObjectIDList images = back.GetMatchTableKeys();
        ASSERT_EQ(images.size(), 3);
        const CObjectIDList subjects = back.GetSubjects();
        ASSERT_EQ(subjects.size(), 3);
        seen << back.GetImageKey(images.last()) << back.GetSubjectName(subjects.last());
        back.CloseDocument();
    };
    openAndRead();
    // The baseline is taken after one complete open and close, when the statements have been
    // prepared and are in the cache. Reading it earlier would count the unavoidable first
    // preparations.
    const qint64 prepares = commands("COM_STMT_PREPARE"), closes = commands("COM_STMT_CLOSE");
    openAndRead();
    EXPECT_EQ(commands("COM_STMT_PREPARE") - prepares, 0);
    // A close counted here would mean that closing the document dropped statements from the cache,
    // even if the same number were prepared again.
    EXPECT_EQ(commands("COM_STMT_CLOSE") - closes, 0);
    // The second open read what the first did.
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[0], seen[2]);
    EXPECT_EQ(seen[1], seen[3]);
    EXPECT_EQ(seen[1], QStringLiteral("Subject 2"));
}

// Crop edits are collected and written later. The test counts the real UPDATEs with a trigger and
// drives the timer by hand, through three situations: many edits of one image, edits of two
// images, and closing with an edit still waiting.
TEST_F(DatabaseBackEnd, TenCropsBecomeOneUpdateAndCloseWritesThemBeforeClosing)
{
    // Every UPDATE of an image row is counted by the server.
    m_db->Query("CREATE TABLE CropWrites (n INT NOT NULL)");
    m_db->Query("INSERT INTO CropWrites VALUES (0)");
    m_db->Query("CREATE TRIGGER CountCropWrites AFTER UPDATE ON Images FOR EACH ROW UPDATE CropWrites SET n=n+1");
    DocumentPtr document = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(document->NewDocument(QStringLiteral("SQL:Crops"), 0, {}, false));
    // Edits and events go through the document, while the pending state can be asked only of the
    // back end behind it.
    auto* back = dynamic_cast<CTheDocumentSQL*>(document->Impl());
    ASSERT_TRUE(back);
    const QByteArray job = QByteArray::number(back->GetOpenJobID());
    m_db->Query("INSERT INTO Images (JobID,ImageKey) VALUES (" + job + ",'K1'),(" + job + ",'K2')");
    // After an INSERT of several rows MySQL reports the id of the first one, so K1 comes from here
    // and K2 is fetched one row further.
    const QString first = QString::number(m_db->GetLastInsertId());
    const QString second = QString::number(sqltest::InsertedId(*m_db, 1));

    testenv::EventLog log;
    document->Advise(&log);
    // Installed before the first edit, so that no arming reaches the real timer and every interval
    // is recorded.
    HandTimer timer;
    for (int i = 1; i <= 10; ++i) {
        // The edits replace each other: only the tenth counts, with x = 0.01 * 10 = 0.10, y =
        // -0.02 * 10 = -0.20 and scale = 1.0 + 0.1 * 10 = 2.00. These are the values looked for in
        // the row after the flush.
        document->SetImageCrop(CObjectID(first), CropScale(0.01 * i, -0.02 * i, 1.0 + 0.1 * i), CObjectID());
        // Each edit arms the timer anew for 100 ms: the write waits for 100 ms after the last one.
        EXPECT_EQ(timer.armed, std::vector<int>(std::size_t(i), 100));
    }
    EXPECT_TRUE(timer.active);
    EXPECT_EQ(log.kinds.size(), 10u) << "each edit is told at once";
    EXPECT_EQ(Count("SELECT n FROM CropWrites"), 0) << "nothing is written before the timer goes off";
    timer.Fire();
    // One flush suffices, as the ten edits belong to one image and share a single waiting write.
    EXPECT_FALSE(back->HasPendingWrites());
    EXPECT_EQ(Count("SELECT n FROM CropWrites"), 1);
    EXPECT_EQ(Text("SELECT CONCAT(ROUND(CropX,2),' ',ROUND(CropY,2),' ',ROUND(Scale,2)) FROM Images WHERE ImageID=" + first.toUtf8()),
              QStringLiteral("0.10 -0.20 2.00"));
    EXPECT_FALSE(timer.active) << "nothing waits: not armed again";
    EXPECT_EQ(timer.armed.size(), 10u);

    // Two images waiting: one is written per tick, the next tick 10 ms later.
    document->SetImageCrop(CObjectID(first), CropScale(0.2, 0.2, 1.2), CObjectID());
    // A second image cannot be merged with the first, so two writes wait. The count goes from 1 to
    // 2 with the first tick and to 3 with the second, and the timer is armed between the two but
    // not after the last.
    document->SetImageCrop(CObjectID(second), CropScale(0.3, 0.3, 1.3), CObjectID());
    timer.Fire();
    EXPECT_EQ(Count("SELECT n FROM CropWrites"), 2);
    EXPECT_EQ(timer.armed.back(), 10);
    timer.Fire();
    EXPECT_EQ(Count("SELECT n FROM CropWrites"), 3);
    EXPECT_FALSE(timer.active);
    EXPECT_FALSE(back->HasPendingWrites());

    // Closing writes what waits before anyone hears of it.
    document->SetImageCrop(CObjectID(second), CropScale(0.5, 0.5, 1.5), CObjectID());
    // Starts at -1 so that an event that is never heard is told apart from one heard with nothing
    // written.
    qint64 writtenAtClosing = -1;
    // The count is taken inside the event, at the moment listeners are told. It must already be 4;
    // a look after CloseDocument() could not tell whether the write came before or after the
    // event.
    log.onEvent = [&](Event* event) {
        if (dynamic_cast<FileClosingEvent*>(event))
            writtenAtClosing = Count("SELECT n FROM CropWrites");
    };
    ASSERT_TRUE(timer.active);
    ASSERT_TRUE(document->CloseDocument());
    EXPECT_EQ(writtenAtClosing, 4);
    EXPECT_EQ(Text("SELECT ROUND(Scale,2) FROM Images WHERE ImageID=" + second.toUtf8()), QStringLiteral("1.5"));
    EXPECT_FALSE(timer.active) << "a closed job leaves nothing for the timer";
    // The log is declared after the document and so is destroyed first. It must be taken off the
    // list of listeners before that.
    document->Unadvise(&log);
}

// A write refused at closing must not keep the job open. The user is told once with the server's
// reason, both closing events are still sent, and the edit is dropped so that it cannot reach the
// next job.
TEST_F(DatabaseBackEnd, AJobClosesWhenItsWaitingWritesAreRefusedAndTheUserIsTold)
{
    DocumentPtr document = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(document->NewDocument(QStringLiteral("SQL:Refused"), 0, {}, false));
    auto* back = dynamic_cast<CTheDocumentSQL*>(document->Impl());
    ASSERT_TRUE(back);
    const QByteArray job = QByteArray::number(back->GetOpenJobID());
    m_db->Query("INSERT INTO Images (JobID,ImageKey) VALUES (" + job + ",'R1')");
    const QString image = QString::number(m_db->GetLastInsertId());
    // SIGNAL in a BEFORE UPDATE trigger makes the server refuse the crop with a text the test can
    // look for in the message box.
    m_db->Query("CREATE TRIGGER RefuseAtClose BEFORE UPDATE ON Images FOR EACH ROW SIGNAL SQLSTATE '45000' SET "
                "MESSAGE_TEXT='refused at close'");
    QStringList told;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        told << text;
        return IDOK;
    });
    testenv::EventLog log;
    document->Advise(&log);
    document->SetImageCrop(CObjectID(image), CropScale(0.2, 0.2, 2.5), CObjectID());
    // Makes sure the edit is still waiting, so that the refusal happens during the close and not
    // earlier.
    ASSERT_TRUE(back->HasPendingWrites());
    EXPECT_TRUE(document->CloseDocument());
    document->Unadvise(&log);
    EXPECT_FALSE(back->IsOpen());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(QStringLiteral("refused at close"))) << told.first().toStdString();
    // Exactly one event of the kind counts as heard; a doubled event fails just as a missing one
    // does.
    const auto heard = [&](const char* name) {
        return std::count(log.kinds.begin(), log.kinds.end(), std::string(name)) == 1;
    };
    EXPECT_TRUE(heard(typeid(FileClosingEvent).name()));
    EXPECT_TRUE(heard(typeid(FileCloseEvent).name()));
    EXPECT_FALSE(back->HasPendingWrites()) << "nothing of the closed job is written later";
    // The back end is fit for the next job.
    m_db->Query("DROP TRIGGER RefuseAtClose");
    // A new job and its close must raise no further message: the count of messages stays at 1.
    EXPECT_TRUE(document->NewDocument(QStringLiteral("SQL:AfterRefused"), 0, {}, false));
    EXPECT_TRUE(document->CloseDocument());
    EXPECT_EQ(told.size(), 1);
}

// Tells two kinds of trouble apart. A shared store that cannot be read is tolerated and the job
// opens without it; folder rows that cannot be read make the open throw and leave no trace of a
// job.
TEST_F(DatabaseBackEnd, AnOpenThatFailsLeavesNoJobHalfOpen)
{
    DocumentPtr document = MakeDocument(BackEndDatabase);
    auto* found = dynamic_cast<CTheDocumentSQL*>(document->Impl());
    ASSERT_TRUE(found);
    CTheDocumentSQL& back = *found;
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:HalfOpen"), 0, {}, false));
    const qint32 id = back.GetOpenJobID();
    back.CloseDocument();
    // The shared store's answer does not stop the open.
    const QByteArray aux = m_db->QuoteIdentifier(m_database + QStringLiteral("_aux"));
    // Without ImageSizes the shared store does not answer as it should, which stands for a store
    // that is out of order while the job's own tables are fine.
    m_db->Query("RENAME TABLE " + aux + ".ImageSizes TO " + aux + ".ImageSizesAway");
    ASSERT_TRUE(back.OpenJob(id, false));
    EXPECT_TRUE(back.IsOpen());
    EXPECT_FALSE(back.UsesAuxiliary());
    back.CloseDocument();
    m_db->Query("RENAME TABLE " + aux + ".ImageSizesAway TO " + aux + ".ImageSizes");
    // Folder rows that cannot be read fail the open whole.
    m_db->Query("RENAME TABLE Paths TO PathsAway");
    // Listening begins after the good open and close above, so the log covers the failing open
    // alone.
    testenv::EventLog log;
    document->Advise(&log);
    EXPECT_THROW(back.OpenJob(id, false), std::exception);
    document->Unadvise(&log);
    EXPECT_FALSE(back.IsOpen());
    // The id must be back to 0 and not merely IsOpen() false, as the failure comes after the open
    // has begun.
    EXPECT_EQ(back.GetOpenJobID(), 0);
    EXPECT_TRUE(log.kinds.empty()) << "nobody hears of an open that failed";
    m_db->Query("RENAME TABLE PathsAway TO Paths");
    // The same object opens the job normally once the table is back, with its store, so the
    // failure has left nothing in the way.
    ASSERT_TRUE(back.OpenJob(id, false));
    EXPECT_TRUE(back.UsesAuxiliary());
}

// Goes through the three outcomes when the store file exists already: the user says No, says Yes
// but the job row is refused, and says Yes with the job made. Only in the last may the old content
// disappear.
TEST_F(DatabaseBackEnd, AStoreFileInTheWayIsAskedAboutBeforeTheJobIsWrittenAndGoesOnlyWithACommittedJob)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("taken.auxiliary"));
    const QByteArray old = "another job's store";
    const auto writeOld = [&] {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    };
    // An unreadable or missing file gives an empty array, which differs from the old content, so a
    // lost file fails the comparison.
    const auto content = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const JobAttributes store{{QStringLiteral("AuxiliaryName"), QStringLiteral("taken")},
                              {QStringLiteral("AuxiliaryPath"), dir.path()}};
    int answer = IDNO;
    QStringList asked;
    // Stays at -1 until a question is asked. The 0 expected later therefore also proves that the
    // responder has run.
    qint64 openTransactions = -1;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        asked << text;
        // Asked on the back end's own connection, while the question waits.
        openTransactions = sql::GetDatabaseServer()->Query("SELECT @@in_transaction")->GetSingleValue().ToInt64();
        // The answer is captured by reference; the test changes it between the steps without
        // installing a new responder.
        return answer;
    });
    // Counts by the common start of the three job names, so a row left by any of the attempts
    // would show.
    const auto jobs = [&] { return Count("SELECT COUNT(*) FROM Jobs WHERE Name LIKE 'Taken%'"); };

    CTheDocumentSQL back(nullptr);
    writeOld();
    EXPECT_THROW(back.NewDocument(QStringLiteral("SQL:Taken No"), 0, store, false), std::exception);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().contains(QStringLiteral("exists already"))) << asked.first().toStdString();
    EXPECT_EQ(openTransactions, 0) << "no row is locked while the question waits";
    EXPECT_EQ(content(), old);
    EXPECT_EQ(jobs(), 0);

    // Yes, but the job row is refused: the old file stays as it was.
    answer = IDYES;
    // The refusal comes after the user's Yes. This is the step that shows the old file is not
    // destroyed on the strength of the answer alone.
    m_db->Query("CREATE TRIGGER RefuseTaken BEFORE INSERT ON Jobs FOR EACH ROW SIGNAL SQLSTATE '45000' SET "
                "MESSAGE_TEXT='no jobs today'");
    EXPECT_THROW(back.NewDocument(QStringLiteral("SQL:Taken Refused"), 0, store, false), std::exception);
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(content(), old);
    EXPECT_EQ(jobs(), 0);
    m_db->Query("DROP TRIGGER RefuseTaken");

    // Yes, and the job stands: the new store replaces the old file, asked once, and nothing is left aside.
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Taken Yes"), 0, store, false));
    // Three questions for three attempts, thus one each. The value of openTransactions is that of
    // the latest question.
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(openTransactions, 0);
    EXPECT_EQ(jobs(), 1);
    EXPECT_NE(content(), old);
    EXPECT_TRUE(back.UsesAuxiliary());
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.replaced")}, QDir::Files).isEmpty())
        << QDir(dir.path()).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
}

// Two back ends on separate connections stand for two workstations. What is kept with the opened
// job, such as the mismatch mark and the path name, changes at the other one after a refresh; the
// job's key and notes are read from the database when asked for.
TEST_F(DatabaseBackEnd, TwoWorkstationsSeeEachOthersChangesAfterARefresh)
{
    CTheDocumentSQL first(nullptr);
    ASSERT_TRUE(first.NewDocument(QStringLiteral("SQL:Shared job"), 0, {}, false));
    const QString path = first.GetPathName();
    CTheDocumentSQL second(nullptr, SecondConnection());
    ASSERT_TRUE(second.OpenDocument(path, 0));
    EXPECT_EQ(second.GetOpenJobID(), first.GetOpenJobID());
    EXPECT_FALSE(second.GetMonitorMismatched());

    first.SetMonitorMismatched(true);
    EXPECT_FALSE(second.GetMonitorMismatched()) << "kept from the open until a refresh";
    second.RefreshDocument();
    EXPECT_TRUE(second.GetMonitorMismatched());
    EXPECT_TRUE(second.UsesAuxiliary()) << "a refresh attaches the store again";

    // A renewed key is the job's path for both.
    const QString key = first.RenewJobKey();
    // The second back end sees the new key at once, without a refresh, while its own path name is
    // compared only after the refresh further down, since that is put together from the row read
    // when the job was opened.
    EXPECT_EQ(key.size(), 8);
    EXPECT_EQ(second.GetJobKey(), key);
    EXPECT_EQ(second.FindJobByKey(key).second, first.GetOpenJobID());
    EXPECT_EQ(second.GetJobDatabasePath(quint32(first.GetOpenJobID())), QStringLiteral("SQL:Shared job:") + key);
    EXPECT_EQ(first.GetPathName(), QStringLiteral("SQL:Shared job:") + key);
    second.RefreshDocument();
    EXPECT_EQ(second.GetPathName(), QStringLiteral("SQL:Shared job:") + key);
    // Notes written by one are read by the other; an empty text is stored as NULL.
    first.SetJobNotes(QStringLiteral("Retake on Friday"));
    // Read straight after the write and with no refresh in between.
    EXPECT_EQ(second.GetJobNotes(), QStringLiteral("Retake on Friday"));
    first.SetJobNotes(QString());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Jobs WHERE Notes IS NULL"), 1);
}

// The refresh finds the job's row gone. It is finished in an orderly way first, with its end
// event, and only then is the job closed and the user told.
TEST_F(DatabaseBackEnd, ARefreshClosesAJobAnotherWorkstationDeleted)
{
    DocumentPtr document = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(document->NewDocument(QStringLiteral("SQL:Gone elsewhere"), 0, {}, false));
    auto* back = dynamic_cast<CTheDocumentSQL*>(document->Impl());
    ASSERT_TRUE(back);
    {
        // The other workstation lives in a block of its own, so it and its connection are gone
        // before the refresh runs.
        CTheDocumentSQL other(nullptr, SecondConnection());
        ASSERT_TRUE(other.OpenDocument(back->GetPathName(), 0));
        ASSERT_TRUE(other.DeleteDocument());
    }
    QStringList told;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        told << text;
        return IDOK;
    });
    testenv::EventLog log;
    document->Advise(&log);
    back->RefreshDocument();
    document->Unadvise(&log);
    EXPECT_EQ(told, QStringList{QStringLiteral("The job \"Gone elsewhere\" no longer exists in the database: it was "
                                               "deleted at another workstation. It is closed.")});
    EXPECT_FALSE(back->IsOpen());
    EXPECT_TRUE(back->GetPathName().isEmpty());
    // The refresh is told whole, then the close.
    auto at = [&](const char* kind) {
        // Gives the position of the first event of the kind, or the size of the log if there was
        // none.
        return std::find(log.kinds.begin(), log.kinds.end(), std::string(kind)) - log.kinds.begin();
    };
    const auto end = at(typeid(FileRefreshEndEvent).name());
    const auto closing = at(typeid(FileClosingEvent).name());
    const auto closed = at(typeid(FileCloseEvent).name());
    EXPECT_LT(end, closing);
    EXPECT_LT(closing, closed);
    // Completes the chain. If the close event were missing its position would be the size of the
    // log, and this comparison would fail; as the other two positions are smaller, those events
    // were sent as well.
    EXPECT_LT(closed, std::ptrdiff_t(log.kinds.size()));
}

// Runs three refreshes: with the file in place, with the file missing and the answer Yes, and with
// the file missing and the answer No.
TEST_F(DatabaseBackEnd, ARefreshAsksAboutAStoreFileThatIsNoLongerThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Type 0 rows name the folders where store files are looked for, so the refresh can find the
    // file by its name.
    m_db->Query("INSERT INTO Paths (Type,Path) VALUES (0,'" + dir.path().toUtf8() + "')");
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Refiled"), 0,
                                 {{QStringLiteral("AuxiliaryName"), QStringLiteral("refiled")},
                                  {QStringLiteral("AuxiliaryPath"), dir.path()}},
                                 false));
    QStringList asked;
    int answer = IDYES;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        asked << text;
        return answer;
    });
    back.RefreshDocument();
    EXPECT_TRUE(asked.isEmpty()) << "the store is where it was";
    // Confirms that the first refresh attached the store, before the file is taken away.
    EXPECT_TRUE(back.UsesAuxiliary());

    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("refiled.auxiliary"))));
    const QString question = QStringLiteral("Cannot find auxiliary file: refiled.auxiliary\n\nDo you want to continue without it?");
    back.RefreshDocument();
    EXPECT_EQ(asked, QStringList{question});
    EXPECT_TRUE(back.IsOpen()) << "Yes goes on without the store";
    EXPECT_FALSE(back.UsesAuxiliary());

    asked.clear();
    answer = IDNO;
    // The job is open without its store at this point, and the refresh still looks for the file
    // and asks again: an earlier Yes is not remembered.
    back.RefreshDocument();
    EXPECT_EQ(asked, QStringList{question});
    EXPECT_FALSE(back.IsOpen()) << "No closes the job, as it cancels an open";
}

TEST_F(DatabaseBackEnd, ARefreshWritesTheWaitingEditsFirst)
{
    // Keeps the flush from running by itself. The timer is not fired in this test, so the write
    // seen in the row can have come only from the refresh.
    HandTimer timer;
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Edited"), 0, {}, false));
    const QByteArray job = QByteArray::number(back.GetOpenJobID());
    m_db->Query("INSERT INTO Images (JobID,ImageKey) VALUES (" + job + ",'E1')");
    const QString image = QString::number(m_db->GetLastInsertId());
    back.SetImageCrop(CObjectID(image), CropScale(0.25, 0.25, 2.5), CObjectID());
    ASSERT_TRUE(back.HasPendingWrites());
    back.RefreshDocument();
    EXPECT_FALSE(back.HasPendingWrites());
    // The scale is multiplied by 10 and rounded to compare whole numbers: 2.5 becomes 25. If the
    // refresh had read the row first, the waiting edit would have been lost.
    EXPECT_EQ(Count("SELECT ROUND(Scale*10) FROM Images WHERE ImageID=" + image.toUtf8()), 25);
}

// An error in the middle of a refresh reaches the caller as an exception, yet listeners must still
// hear a begin matched by an end, followed by the close.
TEST_F(DatabaseBackEnd, ARefreshThatCannotReadTheJobIsToldWholeAndClosesIt)
{
    DocumentPtr document = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(document->NewDocument(QStringLiteral("SQL:Unreadable"), 0, {}, false));
    auto* back = dynamic_cast<CTheDocumentSQL*>(document->Impl());
    ASSERT_TRUE(back);
    // The job's settings table gone: the job row can no longer be read.
    m_db->Query("RENAME TABLE JobSettings TO JobSettingsAway");
    testenv::EventLog log;
    document->Advise(&log);
    EXPECT_ANY_THROW(back->RefreshDocument());
    document->Unadvise(&log);
    // Put back at once after the refresh and the end of logging, ahead of the checks.
    m_db->Query("RENAME TABLE JobSettingsAway TO JobSettings");
    EXPECT_FALSE(back->IsOpen());
    auto at = [&](const char* kind) {
        return std::find(log.kinds.begin(), log.kinds.end(), std::string(kind)) - log.kinds.begin();
    };
    EXPECT_LT(at(typeid(FileRefreshEvent).name()), at(typeid(FileRefreshEndEvent).name()));
    EXPECT_LT(at(typeid(FileRefreshEndEvent).name()), at(typeid(FileCloseEvent).name()));
    // The close event must lie inside the log. Since the other positions are smaller, this proves
    // that all three events were sent.
    EXPECT_LT(at(typeid(FileCloseEvent).name()), std::ptrdiff_t(log.kinds.size()));
}

TEST_F(DatabaseBackEnd, AStoreFileWhoseSetUpFailsIsNotLeftBehind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The sizes of the new store cannot be read: the file is made, then its set-up fails.
    m_db->Query("RENAME TABLE SubSampleSizes TO SubSampleSizesAway");
    CTheDocumentSQL back(nullptr);
    // The store's size table is filled from SubSampleSizes, so the failure falls after the file
    // has been created. It then has to be removed along with the job's rows, or the next attempt
    // would meet it as a file in the way.
    EXPECT_ANY_THROW(back.NewDocument(QStringLiteral("SQL:Unsized"), 0,
                                      {{QStringLiteral("AuxiliaryName"), QStringLiteral("unsized")},
                                       {QStringLiteral("AuxiliaryPath"), dir.path()}},
                                      false));
    m_db->Query("RENAME TABLE SubSampleSizesAway TO SubSampleSizes");
    EXPECT_FALSE(back.IsOpen());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Jobs"), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("unsized.auxiliary"))));
}

TEST_F(DatabaseBackEnd, AnAuxiliaryPathWithAFieldWithoutValueMakesNoJob)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CTheDocumentSQL back(nullptr);
    // The new job has no season: the folder would collapse into the one above.
    const QString path = dir.filePath(QStringLiteral("@<season>/stores"));
    try {
        // The message must quote the path as it was given, with the unexpanded field, so that the
        // user can see which setting to correct.
        back.NewDocument(QStringLiteral("SQL:Half a path"), 0,
                         {{QStringLiteral("AuxiliaryName"), QStringLiteral("half")}, {QStringLiteral("AuxiliaryPath"), path}},
                         false);
        ADD_FAILURE() << "no exception";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), HRESULT(0x8004020E));
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot create auxiliary file: "))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
    }
    EXPECT_FALSE(back.IsOpen());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Jobs"), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("stores/half.auxiliary"))));
    // Stronger than looking for the file: not even an empty folder may have been made on the way.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// Walks one job through opening by key, its attribute texts, its GID, its collection and its
// deletion. The steps build on each other, as the job stays open from the open by key until
// DeleteDocument().
TEST_F(DatabaseBackEnd, PathsKeysAndDeletion)
{
    CTheDocumentSQL back(nullptr);
    // A path with a name and no key opens nothing; one with a job's key opens it whatever its name.
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Keyed"), 0, {{QStringLiteral("FileKey"), QStringLiteral("KEY12345")}}, false));
    // The FileKey attribute fixes the new job's key, which lets the test write the path by hand.
    const qint32 id = back.GetOpenJobID();
    back.CloseDocument();
    // Refused while no job is open; the same call succeeds below with the job open.
    EXPECT_FALSE(back.ReopenDocument(0));
    EXPECT_FALSE(back.OpenDocument(QStringLiteral("SQL:Keyed"), 0));
    ASSERT_TRUE(back.OpenDocument(QStringLiteral("SQL:Another name:KEY12345"), 0));
    EXPECT_EQ(back.GetOpenJobID(), id);
    // The title comes from the job's row, not from the name in the path, which was "Another name".
    EXPECT_EQ(back.GetTitle(), QStringLiteral("Keyed"));
    EXPECT_TRUE(back.ReopenDocument(0));
    back.SetTemplateFolder(QStringLiteral("/designs/spring"));
    EXPECT_EQ(back.GetTemplateFolder(), QStringLiteral("/designs/spring"));
    // The template folder is also what the second attribute text answers; the third stays empty.
    EXPECT_EQ(back.GetAttributeText2(), QStringLiteral("/designs/spring"));
    EXPECT_EQ(back.GetAttributeText3(), QString());
    EXPECT_EQ(back.GetHeaderCount(), -1);

    // A stored GID of another form answers 22 characters from its digest, the same each time.
    m_db->Query("UPDATE Jobs SET JobGID='6F9619FF-8B86-D011-B42D-00C04FC964FF' WHERE JobID=" + QByteArray::number(id));
    EXPECT_EQ(back.GetJobGID().size(), 22);
    // Asked twice, because a GID derived at random for the unusual value would have the right
    // length and still change from call to call.
    EXPECT_EQ(back.GetJobGID(), back.GetJobGID());

    // The collection year and sequence are read once until the next reset.
    QString year;
    int sequence = -1;
    // A job that is in no collection gives an empty year and sequence 0, overwriting the -1 set
    // above.
    back.GetJobCollectionYearSequence(year, sequence);
    EXPECT_EQ(year, QString());
    EXPECT_EQ(sequence, 0);
    m_db->Query("INSERT INTO JobCollections (JobCollectionID,Type) VALUES (1,0)");
    m_db->Query("INSERT INTO JobCollectionMembers (JobCollectionID,JobID,Year,Sequence) VALUES (1," + QByteArray::number(id)
                + ",'2026',4)");
    // The row exists by now, but the earlier answer of "none" is kept like any other. The refresh
    // after this call resets it, and then 2026 and 4 are read.
    back.GetJobCollectionYearSequence(year, sequence);
    EXPECT_EQ(sequence, 0);
    back.RefreshDocument();
    back.GetJobCollectionYearSequence(year, sequence);
    EXPECT_EQ(year, QStringLiteral("2026"));
    EXPECT_EQ(sequence, 4);

    // Deleting a job with orders and pre-orders removes them and the job in one go.
    const QByteArray job = QByteArray::number(id);
    m_db->Query("INSERT INTO Subjects (JobID,SubjectKey) VALUES (" + job + ",'S1')");
    const QByteArray subject = QByteArray::number(m_db->GetLastInsertId());
    m_db->Query("INSERT INTO Folders (JobID,FolderKey) VALUES (" + job + ",'F1')");
    const QByteArray folder = QByteArray::number(m_db->GetLastInsertId());
    // A pre-order carries no job id; it hangs on a subject or on a folder. One of each is inserted
    // so that the deletion has to find them by both routes.
    m_db->Query("INSERT INTO PreOrders (SubjectID) VALUES (" + subject + ")");
    m_db->Query("INSERT INTO PreOrders (FolderID) VALUES (" + folder + ")");
    m_db->Query("INSERT INTO Orders (JobID,OrderKey) VALUES (" + job + ",'O1')");
    back.AddCompositeArrangement(QStringLiteral("K"), QStringLiteral("2455206 0 "));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CompositePageArrangements WHERE JobID=" + job), 1);
    back.SetActive(false);
    EXPECT_EQ(Count("SELECT IsActive FROM Jobs WHERE JobID=" + job), 0);
    EXPECT_TRUE(back.DeleteDocument());
    EXPECT_FALSE(back.IsOpen());
    // The whole tables are counted without a condition. That works because this test has made one
    // job only, and it also finds rows whose job id was lost.
    for (const char* table : {"Jobs", "Orders", "PreOrders", "Subjects", "Folders", "JobCollectionMembers", "ImageTrims",
                              "CompositePageArrangements"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(Count(QByteArray("SELECT COUNT(*) FROM ") + table), 0);
    }
}

} // namespace

namespace {

// Rows of Paths with type 1, 2 and 3 lead to the folders for images, graphics and designs. The
// list holds folders that exist on disk, for rows in use whose scope fits the job, together with
// the matching "#" folders.
TEST_F(DatabaseBackEnd, TheJobsFoldersComeFromThePathsOfItsScope)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    // Made in advance because a folder that is not there is not listed. The names with "#" are the
    // companions of the folder in front of the mark, and shots/Smith#images is one for this job's
    // name.
    for (const char* folder : {"shots", "shots#images", "shots/Smith#images", "art", "art#graphics", "jobs/Smith",
                               "designs", "designs#templates", "other"})
        ASSERT_TRUE(QDir().mkpath(root + QLatin1Char('/') + QString::fromUtf8(folder)));
    // "used" and "account" go into the statement as text, so that the word NULL can be passed for
    // the account; type and path are bound. The sequence is type times 10, equal for all rows of
    // one type.
    auto row = [&](int type, const QString& path, const char* used, const char* account) {
        auto insert = m_db->Prepare("INSERT INTO Paths (Type,Path,Used,Sequence,AccountID) VALUES (?,?," + QByteArray(used)
                                        + "," + QByteArray::number(type * 10) + "," + account + ")",
                                    2);
        insert->BindValue(0, sql::Value(std::int32_t(type)));
        insert->BindValue(1, sql::Value(path));
        insert->Execute();
    };
    row(1, root + QStringLiteral("/shots\\"), "1", "NULL");
    // Literal after its "@": the placeholder is not expanded, and no such folder exists.
    row(1, QStringLiteral("@") + root + QStringLiteral("/jobs/@<jobname>"), "1", "NULL");
    // Expands to jobs/Smith and is listed although its Used value is 0.
    row(1, root + QStringLiteral("/jobs/@+"), "0", "NULL");
    row(1, root + QStringLiteral("/jobs/@<Empty>"), "1", "NULL");
    // These two rows name an existing folder and must still be absent from the list: the first
    // because of its Used value 2, the second because it belongs to account 99 while the job has
    // no account.
    row(1, root + QStringLiteral("/other"), "2", "NULL");
    row(1, root + QStringLiteral("/other"), "1", "99");
    row(2, root + QStringLiteral("/art"), "1", "NULL");
    row(3, root + QStringLiteral("/designs@+"), "1", "NULL");

    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Smith"), 0, {}, false));
    const QString r = root;
    // The first row ends in a backslash. It is dropped from the folder itself, giving "/shots" and
    // "/shots#images", but kept as the separator in front of the job's name, giving
    // "/shots\Smith#images". The order of the list is checked as well.
    EXPECT_EQ(back.JobFolders(SearchFolderKind::Images),
              (QStringList{r + "/shots", r + "/shots#images", r + "/shots\\Smith#images", r + "/jobs/Smith"}))
        << back.JobFolders(SearchFolderKind::Images).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(back.JobFolders(SearchFolderKind::Graphics), (QStringList{r + "/art", r + "/art#graphics"}));
    EXPECT_TRUE(back.JobFolders(SearchFolderKind::Designs).isEmpty()) << "designs only when asked for";
    // The free function answers for the job that is open, without being given a back end; once the
    // job is closed it has nothing to answer.
    EXPECT_EQ(SearchFolders(SearchFolderKind::Images, 1), back.JobFolders(SearchFolderKind::Images));
    back.CloseDocument();
    EXPECT_TRUE(SearchFolders(SearchFolderKind::Images, 1).isEmpty());

    m_db->Query("DELETE FROM Paths WHERE Type=3");
    row(3, root + QStringLiteral("/designs"), "1", "NULL");
    row(3, root + QStringLiteral("/designs@<jobname>"), "1", "NULL");
    // The last argument is true this time, which is what brings the design folders in. One folder
    // comes out of the two rows, and designs#templates is not added although it exists.
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Smith"), 0, {}, true));
    EXPECT_EQ(back.JobFolders(SearchFolderKind::Designs), (QStringList{r + "/designs"}));
}

TEST_F(DatabaseBackEnd, AReadOnlyStoreFileWithoutAlphasSaysSoOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("old.auxiliary"));
    {
        // Opened in a block so that the connection is closed before the store opens the same file.
        auto file = sql::Sqlite::Open(path);
        ASSERT_TRUE(file);
        // A file of the time before alpha renditions were kept.
        file->Query("CREATE TABLE Images (ImageID INTEGER PRIMARY KEY, ExtImageID INTEGER, Filename CHAR(255), Size "
                    "INTEGER, Quality INTEGER, Image BLOB)");
        // One row with the external id 7, looked for again after the file has been upgraded.
        file->Query("INSERT INTO Images VALUES (1, 7, 'a.jpg', 100, 80, x'00')");
    }
    // Opened for reading, so the missing tables are not added and the store has to cope without
    // them.
    auto store = OpenAuxiliaryFile(path, false, false);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->IsFile());
    EXPECT_FALSE(store->HasImageAlphas());
    // The answer is kept: a table made since is not seen by this store object.
    sql::Sqlite::Open(path)->Query("CREATE TABLE ImageAlphas (ImageAlphaID INTEGER PRIMARY KEY, ExtImageID INTEGER, "
                                   "Filename CHAR(255), Size INTEGER, Quality INTEGER, Image BLOB)");
    EXPECT_FALSE(store->HasImageAlphas());
    // A new store object asks the file again and finds the table, which shows that the earlier
    // answer was kept in the object.
    EXPECT_TRUE(OpenAuxiliaryFile(path, false, false)->HasImageAlphas());
    // Opened for writing, an old file gets the tables it lacks and keeps its rows.
    auto writable = OpenAuxiliaryFile(path, true, false);
    // The second argument true opens for writing, and the missing tables are then created next to
    // the existing ones.
    ASSERT_TRUE(writable);
    EXPECT_EQ(writable->File().Query("SELECT COUNT(*) FROM sqlite_master WHERE name='Graphics'")->GetSingleValue().ToInt(), 1);
    EXPECT_EQ(writable->File().Query("SELECT ExtImageID FROM Images")->GetSingleValue().ToInt(), 7);
    // A file that does not exist gives a null pointer when opened for reading; it is not created.
    EXPECT_FALSE(OpenAuxiliaryFile(dir.filePath(QStringLiteral("missing.auxiliary")), false, false));
}

} // namespace

namespace {

// A flush that fails keeps the edit, arms the timer for a longer wait and tells the user once,
// however often the retry fails. The end shows the same care in the destructor.
TEST_F(DatabaseBackEnd, AFailedFlushIsToldOnceAndTriedAgain)
{
    // Held by pointer so that the test can destroy the back end at a chosen moment and still look
    // at the rows afterwards.
    std::unique_ptr<CTheDocumentSQL> back = std::make_unique<CTheDocumentSQL>(nullptr);
    ASSERT_TRUE(back->NewDocument(QStringLiteral("SQL:Flaky"), 0, {}, false));
    const QByteArray job = QByteArray::number(back->GetOpenJobID());
    m_db->Query("INSERT INTO Images (JobID,ImageKey) VALUES (" + job + ",'F1')");
    const QString image = QString::number(m_db->GetLastInsertId());
    m_db->Query("CREATE TRIGGER RefuseCrops BEFORE UPDATE ON Images FOR EACH ROW SIGNAL SQLSTATE '45000' SET "
                "MESSAGE_TEXT='refused'");
    QStringList told;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        told << text;
        return IDOK;
    });
    HandTimer timer;
    back->SetImageCrop(CObjectID(image), CropScale(0.3, 0.3, 2.0), CObjectID());
    timer.Fire();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(QStringLiteral("refused"))) << told.first().toStdString();
    EXPECT_TRUE(back->HasPendingWrites()) << "the edit stays pending";
    EXPECT_TRUE(timer.active) << "the flush is tried again";
    // A retry waits 1000 ms, against the 100 ms after an edit and the 10 ms between two successful
    // writes.
    EXPECT_EQ(timer.armed.back(), 1000);
    timer.Fire();
    EXPECT_EQ(told.size(), 1) << "a failure going on is told once";
    // The next round writes it once the server takes it.
    m_db->Query("DROP TRIGGER RefuseCrops");
    timer.Fire();
    EXPECT_FALSE(back->HasPendingWrites());
    EXPECT_FALSE(timer.active);
    EXPECT_EQ(told.size(), 1);
    // 2.0 times 10 gives 20, the value edited before the failures began.
    EXPECT_EQ(Count("SELECT ROUND(Scale*10) FROM Images WHERE ImageID=" + image.toUtf8()), 20);

    // A back end that goes with edits pending writes them first.
    back->SetImageCrop(CObjectID(image), CropScale(0.1, 0.1, 3.0), CObjectID());
    // The timer is not fired for this edit, so the 30 read from the row (3.0 times 10) was written
    // by the destructor.
    back.reset();
    EXPECT_EQ(Count("SELECT ROUND(Scale*10) FROM Images WHERE ImageID=" + image.toUtf8()), 30);
}

// Covers a store file that is missing and one that is no database. Both lead to a question; No
// cancels the open and Yes opens the job without its store.
TEST_F(DatabaseBackEnd, AJobWhoseStoreFileIsGoneOpensOnlyWhenTheUserSaysSo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    m_db->Query("INSERT INTO Paths (Type,Path) VALUES (0,'" + dir.path().toUtf8() + "')");
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Filed"), 0,
                                 {{QStringLiteral("AuxiliaryName"), QStringLiteral("filed")},
                                  {QStringLiteral("AuxiliaryPath"), dir.path()}},
                                 false));
    const qint32 id = back.GetOpenJobID();
    back.CloseDocument();
    const QString file = dir.filePath(QStringLiteral("filed.auxiliary"));
    ASSERT_TRUE(QFile::exists(file));
    // With the file where the folder rows say, the job opens without a question.
    QStringList asked;
    int answer = IDNO;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        asked << text;
        return answer;
    });
    // The prepared answer is No, so an unexpected question would make this open fail as well as
    // show up in the list.
    ASSERT_TRUE(back.OpenJob(id, false));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(back.UsesAuxiliary());
    back.CloseDocument();

    struct Case {
        const char* name;
        // Empty content means that no file is written at all.
        QByteArray content;
        const char* question;
    } cases[] = {
        {"missing", QByteArray(), "Cannot find auxiliary file: filed.auxiliary\n\nDo you want to continue without it?"},
        {"not a store", "not a database at all, just some bytes of text", "Cannot open auxiliary file: filed.auxiliary\n\nDo you want to continue without it?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result is ignored on purpose of the loop's order: the first pass removes the real
        // store, and in the second the file is already gone.
        QFile::remove(file);
        if (!c.content.isEmpty()) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        asked.clear();
        answer = IDNO;
        // Cancelling by the user returns false and throws nothing, unlike a real failure to read
        // the job.
        EXPECT_FALSE(back.OpenJob(id, false));
        EXPECT_EQ(asked, QStringList{QString::fromUtf8(c.question)});
        EXPECT_FALSE(back.IsOpen());
        answer = IDYES;
        EXPECT_TRUE(back.OpenJob(id, false));
        EXPECT_FALSE(back.UsesAuxiliary()) << "open without its store";
        back.CloseDocument();
    }
    // An open that leaves the store alone asks nothing.
    asked.clear();
    // The file still holds the text of the last case, so a look at the store would bring up the
    // question.
    EXPECT_TRUE(back.LoadJob(id, 0x10));
    EXPECT_TRUE(asked.isEmpty());
}

} // namespace

namespace {

// The second workstation of the test below, run as a process of its own: it opens the job the
// first one names and changes it.
TEST(DatabaseSecondWorkstation, ChangesTheJobItIsGiven)
{
    const QString database = qEnvironmentVariable("ORVANTA_SECOND_WORKSTATION_DATABASE");
    // In an ordinary run of all tests the variable is not set and the test skips itself; it does
    // its work only when the test below starts it.
    if (database.isEmpty())
        GTEST_SKIP() << "run by DatabaseBackEnd.AnotherProcessSeesTheSameJob";
    // There is no fixture in this process, so the test reads the server settings, starts the MySQL
    // library and connects by itself, to the database named by the first process.
    sqltest::ServerSettings settings;
    QString reason;
    ASSERT_TRUE(sqltest::ReadServerSettings(&settings, &reason)) << reason.toStdString();
    sql::MySqlLibraryInit();
    auto connection = std::make_shared<sql::MySql>();
    ASSERT_TRUE(connection->Connect(settings.host, settings.port, settings.user, settings.password, database));
    CTheDocumentSQL back(nullptr, connection);
    ASSERT_TRUE(back.OpenDocument(qEnvironmentVariable("ORVANTA_SECOND_WORKSTATION_JOB"), 0));
    back.SetMonitorMismatched(true);
    back.SetJobNotes(QStringLiteral("from the second workstation"));
    // A new picture for the image the first names, as the rows record a replacement: the stored
    // bitmap changes and the image with it.
    const QString image = qEnvironmentVariable("ORVANTA_SECOND_WORKSTATION_IMAGE");
    // Without an image only the job's own fields are changed.
    if (!image.isEmpty()) {
        // Going through a number leaves only digits to be joined into the statements, whatever the
        // variable holds.
        const QByteArray id = QByteArray::number(image.toInt());
        connection->Query("UPDATE ImageBitmaps SET Thumbnail='the new picture' WHERE ImageID=" + id);
        // The changed key is what the first process later sees: it expects TWO00002 once the
        // replacement has been applied.
        connection->Query("UPDATE Images SET ImageKey='TWO00002' WHERE ImageID=" + id);
    }
}

// Repeats the two-workstation check across a real process boundary, so nothing can pass between
// the two through shared memory. It also follows a replaced picture from the change poll to the
// idle pass that applies it.
TEST_F(DatabaseBackEnd, AnotherProcessSeesTheSameJob)
{
    // The program's idle passes reach the back end through the program-wide source.
    EventSource programEvents;
    struct Installed {
        EventSource* previous;
        // Puts the former source back on every way out, including an assertion that returns early.
        // The object is declared after programEvents and before the document, so the document goes
        // first, then the installation, then the source itself.
        ~Installed() { SetProgramEventSource(previous); }
    } installed{SetProgramEventSource(&programEvents)};
    DocumentPtr document = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(document->NewDocument(QStringLiteral("SQL:Two processes"), 0, {}, false));
    auto* backEnd = dynamic_cast<CTheDocumentSQL*>(document->Impl());
    ASSERT_TRUE(backEnd);
    CTheDocumentSQL& back = *backEnd;
    EXPECT_FALSE(back.GetMonitorMismatched());
    const QByteArray job = QByteArray::number(back.GetOpenJobID());
    m_db->Query("INSERT INTO Images (JobID,ImageKey) VALUES (" + job + ",'TWO00001')");
    const QString image = QString::number(m_db->GetLastInsertId());
    m_db->Query("INSERT INTO ImageBitmaps (ImageID,Thumbnail) VALUES (" + image.toUtf8() + ",'the old picture')");
    // Brings the image's record into the cache, so that the change made by the other process has
    // something old to differ from.
    EXPECT_EQ(back.GetImageKey(CObjectID(image)), QStringLiteral("TWO00001"));
    testenv::EventLog log;
    document->Advise(&log);

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The environment carries the three things the other process needs to know: the database, the
    // path of the job with its key, and the image.
    environment.insert(QStringLiteral("ORVANTA_SECOND_WORKSTATION_DATABASE"), m_database);
    environment.insert(QStringLiteral("ORVANTA_SECOND_WORKSTATION_JOB"), back.GetPathName());
    environment.insert(QStringLiteral("ORVANTA_SECOND_WORKSTATION_IMAGE"), image);
    second.setProcessEnvironment(environment);
    // Starts this same test program again with a filter that selects the one test above.
    second.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=DatabaseSecondWorkstation.ChangesTheJobItIsGiven")});
    // Waits up to two minutes; a process that cannot be started fails here too.
    ASSERT_TRUE(second.waitForFinished(120000));
    // The output is read in the message only when the comparison fails. Otherwise it remains
    // unread for the next check.
    ASSERT_EQ(second.exitCode(), 0) << second.readAllStandardOutput().toStdString();
    // The exit code alone is not enough, because a skipped test also ends with 0. The line with
    // one passed test proves that the work was done.
    EXPECT_TRUE(second.readAllStandardOutput().contains("[  PASSED  ] 1 test"));
    // The change poll (its timer's work, run here by hand) finds the other process's new picture;
    // the next idle pass applies it.
    EXPECT_TRUE(back.IsChangePollRunning());
    EXPECT_EQ(back.GetImageKey(CObjectID(image)), QStringLiteral("TWO00001")) << "the cached record until then";
    EXPECT_TRUE(back.PollChangedImages());
    // Polling only notes the change. The record stays as it was until an idle pass, so the rest of
    // the program does not see the image change in between.
    EXPECT_EQ(back.GetImageKey(CObjectID(image)), QStringLiteral("TWO00001"));
    // Emptied so that the count below covers the idle pass alone.
    log.kinds.clear();
    IdleTimeEvent idle;
    programEvents.FireEvent(&idle);
    EXPECT_EQ(back.GetImageKey(CObjectID(image)), QStringLiteral("TWO00002"));
    EXPECT_EQ(std::count(log.kinds.begin(), log.kinds.end(), typeid(ImageReplacedEvent).name()), 1);

    // Applying the new picture does not reload the job's own row: the mismatch mark set by the
    // other process appears only after the refresh.
    EXPECT_FALSE(back.GetMonitorMismatched()) << "kept until a refresh";
    back.RefreshDocument();
    EXPECT_TRUE(back.GetMonitorMismatched());
    EXPECT_EQ(back.GetJobNotes(), QStringLiteral("from the second workstation"));
    document->Unadvise(&log);
}

} // namespace
