// A job file merged into a database job with its folders, subjects, families and pre-orders in
// rounds of lookups and multi-row writes ends with the very rows and events of the one-by-one
// merge: every row of every table that holds the job's data (ids the server numbers read as their
// order of making), for a school with nested folders (one listed before its parent), subjects with
// details, labels, memberships and relationships, families in sets and in none with labels, tags
// and members (sort orders, a responsible member), pre-orders of subjects, families and folders in the default and a named set,
// matched images with poses, and folders, subjects and families that meet each other or the job's
// own by GID, key, name or identifier value (some with pre-orders of their own), under each details
// and pre-order mode, with new keys, merged twice and copied.
#include "tests/support/bothbackendstest.h"
#include "tests/document/jobrowtexts.h"

#include "document/createdocument.h"
#include "document/documentevents.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/mergecontext.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "sql/connection.h"
#include "sql/mysql.h"
#include "sql/server.h"
#include "tests/document/detailstestutil.h"

#include <QByteArrayList>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace {

using detailstest::Field;
using detailstest::Fields;

// A new database job of that title and its id as the tests' queries take it.
void NewDatabaseJob(const QString& title, DocumentPtr* job, QByteArray* jobId)
{
    *job = MakeDocument(BackEndDatabase);
    ASSERT_TRUE((*job)->NewDocument(title, 0, {}, false));
    *jobId = QByteArray::number(dynamic_cast<CTheDocumentSQL*>((*job)->Impl())->GetOpenJobID());
}

// The merge of the job file at path, with the text of its failure kept in *error: a failing
// merge is what these tests look at, so its exception must not end them.
bool MergeKeepingError(const DocumentPtr& job, const QString& path, std::string* error)
{
    try {
        return job->MergeJob(path, MergeMode::Merge, 0, 1, MergeImports());
    } catch (const std::exception& e) {
        *error = e.what();
    }
    return false;
}

// What a case puts in the way: texts too long for their columns (both merges fail alike and leave
// the job as it was), or a customer row the job has whose user name differs from the one a
// subject's pre-orders need only in case and a trailing space (found, as the server compares).
enum class RoundsFault { None, TagTooLong, SortOrderTooLong, CustomerInOtherCase };

struct SubjectRoundsCase {
    const char* name;
    int detailsMode;
    int reallocateKeys;
    bool intoOlder; // the job took the older file first
    bool twice;     // the school is merged a second time
    bool transfer;  // copied instead of merged
    int ordersMode = 0;       // the pre-order merge setting
    bool useOrderSet = false; // the default set's pre-orders go into the set named "Day"
    RoundsFault fault = RoundsFault::None;
    bool Fails() const { return fault == RoundsFault::TagTooLong || fault == RoundsFault::SortOrderTooLong; }
};

void PrintTo(const SubjectRoundsCase& c, std::ostream* os)
{
    *os << c.name;
}

const SubjectRoundsCase kSubjectRoundsCases[] = {
    {"IntoNewJob", 2, 0, false, false, false},
    {"KeepDetails", 0, 0, true, false, false},
    {"ReplaceDetails", 1, 0, true, false, false},
    {"BlankFieldsOnly", 2, 0, true, false, false},
    {"UpdateFields", 3, 0, true, true, false},
    {"NewKeys", 2, 1, true, false, false},
    {"MergedTwice", 2, 0, false, true, false},
    {"CopiedWithNewKeys", 2, 1, false, false, true},
    {"ReplacePreOrders", 2, 0, true, false, false, 1},
    {"AddPreOrders", 3, 0, true, true, false, 2},
    {"PreOrdersIntoNamedSet", 2, 0, true, false, false, 0, true},
    {"PreOrdersIntoNewSet", 2, 0, true, false, false, 3},
    {"TagTooLong", 2, 0, true, false, false, 0, false, RoundsFault::TagTooLong},
    {"SortOrderTooLong", 2, 0, true, false, false, 0, false, RoundsFault::SortOrderTooLong},
    {"CustomerInOtherCase", 2, 0, true, false, false, 0, false, RoundsFault::CustomerInOtherCase},
    {"CustomerInOtherCaseIntoNewJob", 2, 0, false, false, false, 0, false, RoundsFault::CustomerInOtherCase},
};

CPreOrderItems SubjectRoundsItems(const char* package, int copies, int count = 1)
{
    CPreOrderItems items(count);
    for (int i = 0; i < count; ++i) {
        items[i].PackageCode = QString::fromLatin1(package) + QString::number(i);
        items[i].Copies = copies + i;
    }
    return items;
}

ComPtr<zorImage::IBitmap> SubjectRoundsPicture(int width, QRgb colour)
{
    QImage image(width, 30, QImage::Format_RGB32);
    image.fill(colour);
    return BitmapFromQImage(image);
}

CDetailsValues SubjectRoundsValues(const char* id, const char* grade)
{
    CDetailsValues values;
    if (id)
        values.SetValue(CObjectID("id"), Variant(QString::fromLatin1(id)));
    if (grade)
        values.SetValue(CObjectID("grade"), Variant(QString::fromLatin1(grade)));
    return values;
}

struct SubjectRoundsEvents : EventSink {
    std::vector<std::string> kinds;
    void OnEvent(EventSource*, Event* event) override { kinds.push_back(typeid(*event).name()); }
    // How often the families' phase began: a merge that fails in the subjects' phase never does.
    long FamilyBegins() const
    {
        return long(std::count(kinds.begin(), kinds.end(), std::string(typeid(FamilyMultipleBeginEvent).name())));
    }
};

class SubjectMergeRounds : public testenv::DatabaseJobTest, public ::testing::WithParamInterface<SubjectRoundsCase> {
protected:
    void TearDown() override
    {
        GetFileMergeSettings() = FileMergeSettings();
        DatabaseJobTest::TearDown();
    }
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    static void SetFields(CTheDocument& job)
    {
        job.SetItemDetailFields(
            Fields({Field("id", "Student ID", DFT_TEXT, DSR_UNIQUE), Field("grade", "Grade", DFT_TEXT)}));
    }

    // The school: a school folder with rooms, one of them with a group inside; subjects in them
    // with details, labels, a second folder and a relationship; two that share an identifier
    // value, one whose key differs from another's only in case, one without either; more to fill
    // several rows; a family of two; matched images with poses.
    void BuildSchool()
    {
        CTheDocument a(BackEndJobFile);
        ASSERT_TRUE(a.NewDocument(Path("School.qwf"), 0, JobAttributes(), false));
        SetFields(a);
        const CObjectID school = a.CreateFolder(CObjectID(), QStringLiteral("School"), CDetailsValues(), QStringLiteral("F-SCHOOL"));
        const CObjectID room4 = a.CreateFolder(school, QStringLiteral("Room 4"), CDetailsValues(), QStringLiteral("F-ROOM4"));
        // A key that differs from Room 4's only in case, so that the job finds Room 4 by it.
        a.CreateFolder(school, QStringLiteral("Room 4 again"), CDetailsValues(), QStringLiteral("f-room4"));
        const CObjectID room5 = a.CreateFolder(school, QStringLiteral("Room 5"), CDetailsValues(), QString());
        const CObjectID group = a.CreateFolder(room4, QStringLiteral("Choir"), CDetailsValues(), QString());
        // A folder listed before the parent it is moved under, and tags.
        const CObjectID annex = a.CreateFolder(CObjectID(), QStringLiteral("Annex"), CDetailsValues(), QStringLiteral("F-ANNEX"));
        const CObjectID wing = a.CreateFolder(school, QStringLiteral("Wing"), CDetailsValues(), QStringLiteral("F-WING"));
        a.Impl()->SetFolderParent(annex, wing);
        a.SetFolderTags(room5, TextSet{QStringLiteral("upper"), QStringLiteral("east")});
        const CObjectID ann = a.CreateSubject(room4, QStringLiteral("ANN"), SubjectRoundsValues("7", "4"), QStringLiteral("K-ANN"));
        a.CreateSubject(room5, QStringLiteral("DEE"), SubjectRoundsValues(nullptr, "5"), QStringLiteral("k-ann"));
        const CObjectID bob = a.CreateSubject(room4, QStringLiteral("BOB"), SubjectRoundsValues("8", nullptr), QStringLiteral("K-BOB"));
        const CObjectID cid = a.CreateSubject(room5, QStringLiteral("CID"), SubjectRoundsValues("7", "5"), QStringLiteral("K-CID"));
        a.CreateSubject(CObjectID(), QString(), CDetailsValues(), QString());
        const CObjectID eve = a.CreateSubject(group, QStringLiteral("EVE"), SubjectRoundsValues("9", "4"), QStringLiteral("K-EVE"));
        const CObjectID fay = a.CreateSubject(room4, QStringLiteral("FAY"), SubjectRoundsValues("10", "  "), QStringLiteral("K-FAY"));
        for (int i = 0; i < 12; ++i)
            a.CreateSubject(i % 2 ? room4 : room5, QStringLiteral("KID %1").arg(i),
                            SubjectRoundsValues(QByteArray::number(100 + i).constData(), i % 3 ? "4" : nullptr),
                            QStringLiteral("K-KID%1").arg(i));
        a.AddSubjectToFolder(ann, group);
        a.AddSubjectToFolder(bob, room5);
        a.SetSubjectRelationship(cid, room4, QStringLiteral("Sibling"));
        const CObjectID set = a.CreateFamilySet(QStringLiteral("Families"), QString());
        const CObjectID family = a.CreateFamily(set, room4, QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("K-SMITH"));
        a.AddFamilyMember(family, ann, QStringLiteral("1"));
        a.AddFamilyMember(family, bob, QStringLiteral("2"));
        // More families: one in a second set with a label, tags and members without an order, one
        // in no set, one the older file has by key.
        const CObjectID cousins = a.CreateFamilySet(QStringLiteral("Cousins"), QStringLiteral("K-COUSINS"));
        const CObjectID jones = a.CreateFamily(cousins, room5, QStringLiteral("Jones"), CDetailsValues(), QStringLiteral("K-JONES"));
        a.SetFamilyLabels(jones, QStringLiteral("JONES"));
        a.SetFamilyTags(jones, TextSet{QStringLiteral("cousins"), QStringLiteral("north")});
        a.AddFamilyMember(jones, cid, QString());
        a.AddFamilyMember(jones, fay, QString());
        // Members' entries: a responsible member, and one that takes the flag from the other.
        a.SetFamilyMemberOrder(family, bob, CFamilyMember{QStringLiteral("2"), true});
        a.SetFamilyMemberOrder(jones, cid, CFamilyMember{QString(), true});
        a.SetFamilyMemberOrder(jones, fay, CFamilyMember{QStringLiteral("B"), true});
        const CObjectID solo = a.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Solo"), CDetailsValues(), QString());
        a.AddFamilyMember(solo, eve, QString());
        // Two tags alike in their first 255 characters; a sort order of 65.
        if (GetParam().fault == RoundsFault::TagTooLong)
            a.SetFamilyTags(solo, TextSet{QString(255, QLatin1Char('t')) + QLatin1Char('1'),
                                          QString(255, QLatin1Char('t')) + QLatin1Char('2')});
        if (GetParam().fault == RoundsFault::SortOrderTooLong)
            a.SetFamilyMemberOrder(solo, eve, CFamilyMember{QString(65, QLatin1Char('s')), false});
        const CObjectID lee = a.CreateFamily(cousins, CObjectID(), QStringLiteral("Lee"), CDetailsValues(), QStringLiteral("K-LEE"));
        a.AddFamilyMember(lee, bob, QString());
        // Pre-orders in the default set and a named one, of subjects, families and folders, paid
        // and with comments; one subject with two pre-orders, one the older file has too.
        const CObjectID day = a.AddPreOrderSet(QStringLiteral("Day"));
        a.AddPreOrder(CTypedObjectID(OT_SUBJECT, ann), SubjectRoundsItems("P", 2, 2), CObjectID(), CObjectID());
        a.SetPreOrderPaid(CTypedObjectID(OT_SUBJECT, ann), true, CObjectID());
        a.SetPreOrderComment(CTypedObjectID(OT_SUBJECT, ann), QStringLiteral("ann's"), CObjectID());
        a.AddPreOrder(CTypedObjectID(OT_SUBJECT, ann), SubjectRoundsItems("D", 1), CObjectID(), day);
        a.AddPreOrder(CTypedObjectID(OT_SUBJECT, bob), SubjectRoundsItems("B", 3), CObjectID(), CObjectID());
        a.SetPreOrderComment(CTypedObjectID(OT_SUBJECT, bob), QStringLiteral("bob's"), CObjectID());
        a.AddPreOrder(CTypedObjectID(OT_SUBJECT, fay), SubjectRoundsItems("F", 1), CObjectID(), day);
        a.AddPreOrder(CTypedObjectID(OT_FAMILY, family), SubjectRoundsItems("S", 1, 3), CObjectID(), CObjectID());
        a.SetPreOrderPaid(CTypedObjectID(OT_FAMILY, family), true, CObjectID());
        a.AddPreOrder(CTypedObjectID(OT_FAMILY, jones), SubjectRoundsItems("J", 2), CObjectID(), day);
        a.AddPreOrder(CTypedObjectID(OT_FAMILY, lee), SubjectRoundsItems("L", 1), CObjectID(), CObjectID());
        a.AddPreOrder(CTypedObjectID(OT_FOLDER, room5), SubjectRoundsItems("R", 4), CObjectID(), CObjectID());
        a.SetPreOrderComment(CTypedObjectID(OT_FOLDER, room5), QStringLiteral("room 5"), CObjectID());
        a.AddPreOrder(CTypedObjectID(OT_FOLDER, wing), SubjectRoundsItems("W", 1), CObjectID(), day);
        for (int i = 0; i < 6; ++i) {
            CImageSource data;
            data.bitmap = SubjectRoundsPicture(40 + i, qRgb(30 * i, 90, 200));
            data.file = QStringLiteral("/photos/school/IMG_%1.JPG").arg(i);
            a.InsertImage(ImageTypeIndividual, data, -1);
        }
        const CObjectIDList images = a.GetImages(ImageTypeIndividual);
        a.MatchImageToSubject(1, ann);
        a.MatchImageToSubject(2, ann);
        a.MatchImageToSubject(3, bob);
        a.MatchImageToSubject(4, cid);
        a.MatchImageToFolder(5, room5);
        a.MatchImageToFamily(6, family);
        a.SetImagePose(images[1], QStringLiteral("2"));
        a.SetImagePose(images[2], QStringLiteral("1"));
        ASSERT_TRUE(a.SaveDocument());
        ASSERT_TRUE(a.CloseDocument());
    }

    // The older file: BOB by its key with other details, a subject with identifier 10 (found by
    // that value), two that share identifier 9 (so that value finds none) and one of its own; a
    // folder the school's Room 4 finds by name and one its Wing finds by key.
    void BuildOlder()
    {
        CTheDocument a(BackEndJobFile);
        ASSERT_TRUE(a.NewDocument(Path("Older.qwf"), 0, JobAttributes(), false));
        SetFields(a);
        const CObjectID room = a.CreateFolder(CObjectID(), QStringLiteral("Room 4"), CDetailsValues(), QString());
        const CObjectID wing = a.CreateFolder(CObjectID(), QStringLiteral("Old wing"), CDetailsValues(), QStringLiteral("F-WING"));
        a.SetFolderTags(wing, TextSet{QStringLiteral("west")});
        const CObjectID robert =
            a.CreateSubject(room, QStringLiteral("Robert"), SubjectRoundsValues(nullptr, "3"), QStringLiteral("K-BOB"));
        const CObjectID old10 = a.CreateSubject(CObjectID(), QString(), SubjectRoundsValues("10", nullptr), QStringLiteral("K-OLD10"));
        // The school's Lee by key, with members and tags of its own; pre-orders the school's meet
        // by key (BOB), by identifier value (FAY), by key (Lee) and by name (Room 4).
        const CObjectID lee = a.CreateFamily(CObjectID(), room, QStringLiteral("Lee old"), CDetailsValues(), QStringLiteral("K-LEE"));
        a.AddFamilyMember(lee, old10, QString());
        a.SetFamilyTags(lee, TextSet{QStringLiteral("old")});
        const CObjectID day = a.AddPreOrderSet(QStringLiteral("Day"));
        a.AddPreOrder(CTypedObjectID(OT_SUBJECT, robert), SubjectRoundsItems("O", 1), CObjectID(), CObjectID());
        a.SetPreOrderComment(CTypedObjectID(OT_SUBJECT, robert), QStringLiteral("robert's"), CObjectID());
        a.AddPreOrder(CTypedObjectID(OT_SUBJECT, old10), SubjectRoundsItems("T", 2), CObjectID(), day);
        a.AddPreOrder(CTypedObjectID(OT_FAMILY, lee), SubjectRoundsItems("E", 1), CObjectID(), CObjectID());
        a.SetPreOrderPaid(CTypedObjectID(OT_FAMILY, lee), true, CObjectID());
        a.AddPreOrder(CTypedObjectID(OT_FOLDER, room), SubjectRoundsItems("M", 1), CObjectID(), CObjectID());
        a.CreateSubject(room, QStringLiteral("Twin A"), SubjectRoundsValues("9", nullptr), QStringLiteral("K-TWINA"));
        a.CreateSubject(room, QStringLiteral("Twin B"), SubjectRoundsValues("9", nullptr), QStringLiteral("K-TWINB"));
        a.CreateSubject(room, QStringLiteral("Own"), SubjectRoundsValues("77", "6"), QStringLiteral("K-OWN"));
        ASSERT_TRUE(a.SaveDocument());
        ASSERT_TRUE(a.CloseDocument());
    }

    // Every row of the tables that hold the job's data, one text a row, the columns by name; the
    // values of id columns read as their rank among the values of that column name, the moments
    // of writing left out, and keys and GIDs too where they are new random ones.
    QStringList Rows(CTheDocument& job, bool randomKeys)
    {
        const QByteArray jobId = QByteArray::number(dynamic_cast<CTheDocumentSQL*>(job.Impl())->GetOpenJobID());
        const QByteArray main = m_db->QuoteIdentifier(m_database);
        const std::pair<const char*, QByteArray> owners[] = {
            {"JobID", jobId},
            {"SubjectID", "SELECT SubjectID FROM " + main + ".Subjects WHERE JobID=" + jobId},
            {"FolderID", "SELECT FolderID FROM " + main + ".Folders WHERE JobID=" + jobId},
            {"FamilyID", "SELECT FamilyID FROM " + main + ".Families WHERE JobID=" + jobId},
            {"ImageID", "SELECT ImageID FROM " + main + ".Images WHERE JobID=" + jobId},
            {"PreOrderID", "SELECT PreOrderID FROM " + main + ".PreOrders WHERE SubjectID IN (SELECT SubjectID FROM " + main
                               + ".Subjects WHERE JobID=" + jobId + ") OR FamilyID IN (SELECT FamilyID FROM " + main
                               + ".Families WHERE JobID=" + jobId + ") OR FolderID IN (SELECT FolderID FROM " + main
                               + ".Folders WHERE JobID=" + jobId + ")"},
        };
        JobRowTexts rows;
        sql::Value v;
        // The image numbering's stamp counts numbering transactions, which the two ways differ in.
        for (const QString& schema : {m_database, m_database + QStringLiteral("_aux")}) {
            std::unique_ptr<sql::Result> tables =
                m_db->Query("SELECT DISTINCT TABLE_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA='" + schema.toUtf8()
                            + "' AND COLUMN_NAME IN ('JobID','SubjectID','FolderID','FamilyID','ImageID','PreOrderID') AND TABLE_NAME NOT IN ('Jobs','ImageNumbering') "
                              "ORDER BY TABLE_NAME");
            QStringList names;
            while (tables->Next()) {
                tables->GetValue(0, &v);
                names << v.ToQString();
            }
            for (const QString& table : names) {
                const QStringList columnNames = JobRowTexts::ColumnNames(*m_db, schema, table);
                QByteArrayList where;
                for (const auto& owner : owners)
                    if (columnNames.contains(QLatin1String(owner.first)))
                        where << QByteArray(owner.first) + (owner.second == jobId ? "=" + jobId : " IN (" + owner.second + ")");
                std::unique_ptr<sql::Result> result = m_db->Query("SELECT * FROM " + m_db->QuoteIdentifier(schema) + "."
                                                                  + m_db->QuoteIdentifier(table) + " WHERE " + where.join(" OR "));
                rows.Add((schema == m_database ? QString() : QStringLiteral("aux.")) + table, columnNames, *result,
                         [randomKeys](const QString& name, const QString& text) {
                             if (randomKeys && name.endsWith(QLatin1String("Key")) && text != QLatin1String("NULL"))
                                 return QStringLiteral("(new key)");
                             // The server gives each customer a random key; the user name holds the object's key.
                             if (name == QLatin1String("CustomerKey") || (randomKeys && name.endsWith(QLatin1String("Username"))))
                                 return QStringLiteral("(new key)");
                             // The job file's folders and families carry no GID: the server's are random.
                             if (name == QLatin1String("FolderGID") || name == QLatin1String("FamilyGID"))
                                 return QStringLiteral("(new GID)");
                             return text;
                         });
            }
        }
        return rows.Lines();
    }

    // A new database job that took the case's merges in rounds or one by one: its rows, and the
    // kinds of the events the school's merges raised; error: the failure of the school's merge
    // (its server text without the row it names), which leaves the rows as they were.
    QStringList Merged(const QString& name, bool rounds, std::vector<std::string>& events, std::string& error)
    {
        const SubjectRoundsCase& c = GetParam();
        DocumentPtr job = MakeDocument(BackEndDatabase);
        EXPECT_TRUE(job->NewDocument(name, 0, {}, false));
        dynamic_cast<CTheDocumentSQL*>(job->Impl())->SetMergeInRounds(rounds);
        GetFileMergeSettings().detailsMode = c.detailsMode;
        GetFileMergeSettings().ordersMode = c.ordersMode;
        GetFileMergeSettings().useOrderSet = c.useOrderSet;
        GetFileMergeSettings().orderSetName = QStringLiteral("Day");
        if (c.intoOlder) {
            EXPECT_TRUE(job->MergeJob(Path("Older.qwf"), MergeMode::Merge, 0, 1, MergeImports()));
        }
        const QByteArray openJob = QByteArray::number(dynamic_cast<CTheDocumentSQL*>(job->Impl())->GetOpenJobID());
        qint64 customer = 0;
        if (c.fault == RoundsFault::CustomerInOtherCase) {
            m_db->Query("INSERT INTO Customers (CustomerKey,JobID,Username) VALUES (RandomUserKey()," + openJob
                        + ",'subject#k-ann ')");
            customer = Count("SELECT LAST_INSERT_ID()");
            job->Impl()->RefreshDocument();
        }
        QStringList before;
        if (c.Fails()) {
            job->Impl()->RefreshDocument();
            before = Rows(*job, c.reallocateKeys == 1);
        }
        SubjectRoundsEvents log;
        job->Advise(&log);
        error.clear();
        try {
            EXPECT_TRUE(job->MergeJob(Path("School.qwf"), c.transfer ? MergeMode::Transfer : MergeMode::Merge,
                                      c.reallocateKeys, 1, MergeImports()));
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what()).remove(QRegularExpression(QStringLiteral(" at row \\d+"))).toStdString();
        }
        EXPECT_EQ(!error.empty(), c.Fails()) << error;
        if (customer) {
            // Both of ANN's pre-orders take the row the job had.
            EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrders WHERE CustomerID=" + QByteArray::number(customer)), 2);
            EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrders p JOIN Subjects s ON s.SubjectID=p.SubjectID WHERE s.JobID="
                            + openJob + " AND p.CustomerID IS NULL"),
                      0);
        }
        if (c.twice) {
            EXPECT_TRUE(job->MergeJob(Path("School.qwf"), MergeMode::Merge, c.reallocateKeys, 1, MergeImports()));
        }
        job->Unadvise(&log);
        events = log.kinds;
        job->Impl()->RefreshDocument();
        const QStringList rows = Rows(*job, c.reallocateKeys == 1);
        if (c.Fails()) {
            EXPECT_EQ(rows, before);
        }
        // Keys are unique in the database: the next job may take the same ones.
        const QByteArray jobId = QByteArray::number(dynamic_cast<CTheDocumentSQL*>(job->Impl())->GetOpenJobID());
        const std::pair<const char*, const char*> keys[] = {
            {"Images", "ImageKey"}, {"Subjects", "SubjectKey"}, {"Folders", "FolderKey"}, {"Families", "FamilyKey"}};
        for (const auto& key : keys)
            m_db->Query(QByteArray("UPDATE ") + key.first + " SET " + key.second + "=CONCAT('was" + jobId + "-'," + key.second
                        + ") WHERE JobID=" + jobId);
        return rows;
    }
};

TEST_P(SubjectMergeRounds, RoundsWriteTheRowsAndEventsOfTheOneByOneMerge)
{
    BuildSchool();
    BuildOlder();
    if (HasFatalFailure())
        return;
    std::vector<std::string> singleEvents, roundEvents;
    std::string singleError, roundError;
    const QStringList single =
        Merged(QStringLiteral("SQL:One by one %1").arg(QLatin1String(GetParam().name)), false, singleEvents, singleError);
    const QStringList rounds =
        Merged(QStringLiteral("SQL:In rounds %1").arg(QLatin1String(GetParam().name)), true, roundEvents, roundError);
    EXPECT_EQ(roundError, singleError);
    if (GetParam().Fails()) {
        // The failed merge's rows are the job's before it (checked in Merged): the older file's.
        EXPECT_EQ(rounds, single);
        return;
    }
    const QRegularExpression subjectRow(QStringLiteral("^subjects "), QRegularExpression::CaseInsensitiveOption);
    const int subjectRows = int(single.filter(subjectRow).size());
    EXPECT_GE(subjectRows, 17);
    // The school's families and pre-orders (with their items) are among the rows compared.
    const auto count = [&single](const char* table) {
        return int(single.filter(QRegularExpression(QStringLiteral("^%1 ").arg(QLatin1String(table)),
                                                    QRegularExpression::CaseInsensitiveOption)).size());
    };
    EXPECT_GE(count("families"), 4);
    EXPECT_GE(count("familymembers"), 5);
    EXPECT_GE(count("preorders"), 8);
    EXPECT_GE(count("preorderitems"), 10);
    QStringList onlySingle, onlyRounds;
    for (const QString& line : single)
        if (!rounds.contains(line))
            onlySingle << line;
    for (const QString& line : rounds)
        if (!single.contains(line))
            onlyRounds << line;
    EXPECT_EQ(rounds.size(), single.size());
    EXPECT_TRUE(onlySingle.isEmpty() && onlyRounds.isEmpty())
        << "one by one only:\n" << onlySingle.join(QLatin1Char('\n')).toStdString() << "\nin rounds only:\n"
        << onlyRounds.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(roundEvents, singleEvents);
}

INSTANTIATE_TEST_SUITE_P(Cases, SubjectMergeRounds, ::testing::ValuesIn(kSubjectRoundsCases),
                         [](const ::testing::TestParamInfo<SubjectRoundsCase>& roundsCase) {
                             return std::string(roundsCase.param.name);
                         });

// A round of subjects with more details values than one statement takes markers for goes out in
// several statements.
class SubjectMergeRoundsManyValues : public testenv::DatabaseJobTest {};

TEST_F(SubjectMergeRoundsManyValues, EveryValueOfARoundIsWritten)
{
    constexpr int kFields = 25, kSubjects = 450;
    const QString path = m_dir.filePath(QStringLiteral("Many.qwf"));
    {
        CTheDocument a(BackEndJobFile);
        ASSERT_TRUE(a.NewDocument(path, 0, JobAttributes(), false));
        CDetailsFields fields;
        for (int f = 0; f < kFields; ++f)
            fields.Add(Field(QByteArray("f" + QByteArray::number(f)).constData(),
                             QByteArray("Field " + QByteArray::number(f)).constData()));
        a.SetItemDetailFields(fields);
        for (int i = 0; i < kSubjects; ++i) {
            CDetailsValues values;
            for (int f = 0; f < kFields; ++f)
                values.SetValue(CObjectID(QStringLiteral("f%1").arg(f)), Variant(QStringLiteral("%1-%2").arg(i).arg(f)));
            a.CreateSubject(CObjectID(), QStringLiteral("S%1").arg(i), values, QStringLiteral("MANY%1").arg(i));
        }
        ASSERT_TRUE(a.SaveDocument());
        ASSERT_TRUE(a.CloseDocument());
    }
    DocumentPtr job = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(job->NewDocument(QStringLiteral("SQL:Many values"), 0, {}, false));
    ASSERT_TRUE(job->MergeJob(path, MergeMode::Merge, 0, 1, MergeImports()));
    const QByteArray jobId = QByteArray::number(dynamic_cast<CTheDocumentSQL*>(job->Impl())->GetOpenJobID());
    std::unique_ptr<sql::Result> rows = m_db->Query(
        "SELECT COUNT(*) FROM SubjectExtras WHERE SubjectID IN (SELECT SubjectID FROM Subjects WHERE JobID=" + jobId + ")");
    ASSERT_TRUE(rows->Next());
    sql::Value count;
    rows->GetValue(0, &count);
    EXPECT_EQ(count.ToInt(), kFields * kSubjects);
    EXPECT_EQ(job->GetSubjects().size(), kSubjects);
}

} // namespace

namespace {

// The server numbers new rows by an increment of two (as a cluster of servers does): a round's
// folders and subjects are still each given their own row.
class SubjectMergeRoundsSteppedNumbers : public testenv::DatabaseJobTest {
protected:
    void TearDown() override
    {
        // Skipped without a test server, the session was never opened.
        std::shared_ptr<sql::Server> server = sql::GetDatabaseServer();
        if (server && server->IsConnected())
            server->Query("SET SESSION auto_increment_increment=1,auto_increment_offset=1");
        DatabaseJobTest::TearDown();
    }
};

TEST_F(SubjectMergeRoundsSteppedNumbers, EveryFolderAndSubjectKeepsItsOwnRow)
{
    constexpr int kFolders = 7, kSubjects = 40;
    const QString path = m_dir.filePath(QStringLiteral("Stepped.qwf"));
    {
        CTheDocument a(BackEndJobFile);
        ASSERT_TRUE(a.NewDocument(path, 0, JobAttributes(), false));
        QList<CObjectID> folders;
        for (int f = 0; f < kFolders; ++f)
            folders << a.CreateFolder(CObjectID(), QStringLiteral("Room %1").arg(f), CDetailsValues(),
                                      QStringLiteral("STEP-F%1").arg(f));
        for (int i = 0; i < kSubjects; ++i)
            a.CreateSubject(folders[i % kFolders], QStringLiteral("Kid %1").arg(i), CDetailsValues(),
                            QStringLiteral("STEP-S%1").arg(i));
        ASSERT_TRUE(a.SaveDocument());
        ASSERT_TRUE(a.CloseDocument());
    }
    std::shared_ptr<sql::Server> server = sql::GetDatabaseServer();
    ASSERT_TRUE(server);
    server->Query("SET SESSION auto_increment_increment=2");
    DocumentPtr job = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(job->NewDocument(QStringLiteral("SQL:Stepped numbers"), 0, {}, false));
    ASSERT_TRUE(job->MergeJob(path, MergeMode::Merge, 0, 1, MergeImports()));
    job->Impl()->RefreshDocument();
    const CObjectIDList folders = job->Impl()->GetFolders();
    ASSERT_EQ(folders.size(), kFolders);
    for (const CObjectID& folder : folders) {
        const QString name = job->Impl()->GetFolderName(folder);
        EXPECT_EQ(job->Impl()->GetFolderKey(folder), QStringLiteral("STEP-F") + name.mid(5)) << name.toStdString();
    }
    const CObjectIDList subjects = job->GetSubjects();
    ASSERT_EQ(subjects.size(), kSubjects);
    for (const CObjectID& subject : subjects) {
        const QString name = job->GetSubjectName(subject);
        const int n = name.mid(4).toInt();
        EXPECT_EQ(job->GetSubjectKey(subject), QStringLiteral("STEP-S%1").arg(n)) << name.toStdString();
        EXPECT_EQ(job->Impl()->GetFolderName(job->GetSubjectHomeFolder(subject)), QStringLiteral("Room %1").arg(n % kFolders))
            << name.toStdString();
    }
}

} // namespace

namespace {

// A merge or import that fails after a round held pre-orders forgets them: the next merge into
// the job (or into the next job the same document opens, as the job-file import does after a
// failed copy) writes only its own.
struct HeldFailureCase {
    const char* name;
    bool import; // copied into a new job without a merge transaction, which is then closed
};

void PrintTo(const HeldFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

const HeldFailureCase kHeldFailureCases[] = {
    {"MergeRolledBack", false},
    {"ImportIntoNewJob", true},
};

class SubjectMergeRoundsHeldFailure : public testenv::DatabaseJobTest,
                                      public ::testing::WithParamInterface<HeldFailureCase> {};

TEST_P(SubjectMergeRoundsHeldFailure, ALaterMergeWritesOnlyItsOwnPreOrders)
{
    const QString failing = m_dir.filePath(QStringLiteral("Failing.qwf"));
    const QString own = m_dir.filePath(QStringLiteral("Own.qwf"));
    {
        // AMY's pre-order is held in the subjects' round; BEN, later in that round, has a
        // relationship text too long for its column, so the round fails before it writes AMY's.
        CTheDocument a(BackEndJobFile);
        ASSERT_TRUE(a.NewDocument(failing, 0, JobAttributes(), false));
        const CObjectID room = a.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QStringLiteral("H-ROOM"));
        const CObjectID club = a.CreateFolder(CObjectID(), QStringLiteral("Club"), CDetailsValues(), QStringLiteral("H-CLUB"));
        const CObjectID amy = a.CreateSubject(room, QStringLiteral("AMY"), CDetailsValues(), QStringLiteral("H-AMY"));
        const CObjectID ben = a.CreateSubject(room, QStringLiteral("BEN"), CDetailsValues(), QStringLiteral("H-BEN"));
        a.AddPreOrder(CTypedObjectID(OT_SUBJECT, amy), SubjectRoundsItems("H", 1), CObjectID(), CObjectID());
        a.SetSubjectRelationship(ben, club, QString(300, QLatin1Char('r')));
        ASSERT_TRUE(a.SaveDocument());
        ASSERT_TRUE(a.CloseDocument());
    }
    {
        CTheDocument a(BackEndJobFile);
        ASSERT_TRUE(a.NewDocument(own, 0, JobAttributes(), false));
        const CObjectID cal = a.CreateSubject(CObjectID(), QStringLiteral("CAL"), CDetailsValues(), QStringLiteral("O-CAL"));
        a.AddPreOrder(CTypedObjectID(OT_SUBJECT, cal), SubjectRoundsItems("Q", 2), CObjectID(), CObjectID());
        ASSERT_TRUE(a.SaveDocument());
        ASSERT_TRUE(a.CloseDocument());
    }
    DocumentPtr job = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(job->NewDocument(QStringLiteral("SQL:Held failure"), 0, {}, false));
    dynamic_cast<CTheDocumentSQL*>(job->Impl())->SetMergeInRounds(true);
    if (GetParam().import) {
        DocumentPtr source = MakeDocument(BackEndJobFile);
        ASSERT_TRUE(source->OpenDocument(failing, OpenAsSource));
        EXPECT_ANY_THROW(job->TransferFrom(source, 0, 1, MergeImports(), MergeContext::TopicsAll));
        ASSERT_TRUE(job->CloseDocument());
        ASSERT_TRUE(job->NewDocument(QStringLiteral("SQL:After held failure"), 0, {}, false));
        dynamic_cast<CTheDocumentSQL*>(job->Impl())->SetMergeInRounds(true);
    } else {
        EXPECT_ANY_THROW(job->MergeJob(failing, MergeMode::Merge, 0, 1, MergeImports()));
    }
    const qint64 preOrders = Count("SELECT COUNT(*) FROM PreOrders");
    ASSERT_TRUE(job->MergeJob(own, MergeMode::Merge, 0, 1, MergeImports()));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrders"), preOrders + 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrderItems WHERE PackageCode LIKE 'H%'"), 0);
    const QByteArray jobId = QByteArray::number(dynamic_cast<CTheDocumentSQL*>(job->Impl())->GetOpenJobID());
    EXPECT_EQ(Text("SELECT s.SubjectKey FROM PreOrders p JOIN Subjects s ON s.SubjectID=p.SubjectID WHERE s.JobID=" + jobId),
              QStringLiteral("O-CAL"));
}

INSTANTIATE_TEST_SUITE_P(Cases, SubjectMergeRoundsHeldFailure, ::testing::ValuesIn(kHeldFailureCases),
                         [](const ::testing::TestParamInfo<HeldFailureCase>& failureCase) {
                             return std::string(failureCase.param.name);
                         });

} // namespace

namespace {

// Into a job that holds no subjects, the rounds answer their own lookups from the subjects they
// wrote: a round meeting none of them asks the server nothing (no candidates table is made on
// the session), while a later round's subject whose key differs from an earlier round's only in
// case still finds that one, as the server's lookup would, and the merge makes no second row.
class SubjectMergeRoundsKnownJob : public testenv::DatabaseJobTest {
protected:
    // Subjects in two rounds (500 a round), none in a folder, no pre-orders; twinOf >= 0: the last
    // one's key is that subject's spelt as twin spells it (%1 the number).
    QString BuildSubjects(const char* name, int count, int twinOf, const char* twin = "known-%1")
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        CTheDocument a(BackEndJobFile);
        EXPECT_TRUE(a.NewDocument(path, 0, JobAttributes(), false));
        for (int i = 0; i < count; ++i) {
            const QString key = i == count - 1 && twinOf >= 0 ? QString::fromLatin1(twin).arg(twinOf) : QStringLiteral("KNOWN-%1").arg(i);
            a.CreateSubject(CObjectID(), QStringLiteral("Kid %1").arg(i), CDetailsValues(), key);
        }
        EXPECT_TRUE(a.SaveDocument());
        EXPECT_TRUE(a.CloseDocument());
        return path;
    }
    static qint64 TablesMade(sql::Server& server)
    {
        std::unique_ptr<sql::Result> rows = server.Query("SHOW SESSION STATUS LIKE 'Com_create_temporary_table'");
        sql::Value v;
        if (!rows->Next())
            return -1;
        rows->GetValue(1, &v);
        return v.ToInt64();
    }
    // Merges the file at path into job, new as a database job of that name, expecting the rounds
    // to have asked the server lookups times (each lookup a temporary table); job read again.
    static void MergeCountingLookups(const DocumentPtr& job, const QString& name, const QString& path, sql::Server& server,
                                     qint64 lookups)
    {
        ASSERT_TRUE(job->NewDocument(name, 0, {}, false));
        const qint64 before = TablesMade(server);
        ASSERT_TRUE(job->MergeJob(path, MergeMode::Merge, 0, 1, MergeImports()));
        EXPECT_EQ(TablesMade(server) - before, lookups);
        job->Impl()->RefreshDocument();
    }
    // Merges subjects with a pre-order each into a new job under the session's isolation.
    void MergeOwners(const QString& name, const char* isolation, bool lookedUp);
};

TEST_F(SubjectMergeRoundsKnownJob, RoundsMeetingNoSubjectOfTheJobAskNothingAndALaterRoundFindsAnEarlierOnesKey)
{
    constexpr int kSubjects = 620;
    struct Case {
        const char* file;
        int twinOf;
        const char* twin;
        int subjects;    // in the job after the merge
        qint64 lookups;  // the rounds that asked the server
    };
    // The key columns' collation ignores case and trailing blanks, and so does the server's lookup.
    const Case cases[] = {
        {"AllNew.qwf", -1, "", kSubjects, 0},
        {"Twin.qwf", 7, "known-%1", kSubjects - 1, 1},
        {"TwinWithBlanks.qwf", 7, "Known-%1  ", kSubjects - 1, 1},
    };
    std::shared_ptr<sql::Server> server = sql::GetDatabaseServer();
    ASSERT_TRUE(server);
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = BuildSubjects(c.file, kSubjects, c.twinOf, c.twin);
        DocumentPtr job = MakeDocument(BackEndDatabase);
        ASSERT_NO_FATAL_FAILURE(MergeCountingLookups(job, QStringLiteral("SQL:Known %1").arg(++run), path, *server, c.lookups));
        const CObjectIDList subjects = job->GetSubjects();
        EXPECT_EQ(subjects.size(), c.subjects);
        std::set<QString> keys;
        for (const CObjectID& subject : subjects)
            keys.insert(job->GetSubjectKey(subject).toUpper());
        EXPECT_EQ(int(keys.size()), c.subjects);
        EXPECT_EQ(keys.count(QStringLiteral("KNOWN-7")), 1u);
        ASSERT_TRUE(job->CloseDocument());
        // Keys are unique in the whole database: the next case's job takes the same ones.
        m_db->Query("DELETE FROM Subjects WHERE SubjectKey LIKE 'KNOWN-%'");
    }
}

// The subjects' pre-orders make their customers in each round: owners whose names meet no row of
// the job make no candidates table either, in the later round too, and each pre-order names its
// subject's own customer row. Below REPEATABLE READ no gap lock keeps another workstation's
// customers of those names out, so the owners are looked up.
TEST_F(SubjectMergeRoundsKnownJob, PreOrderOwnersMeetingNoCustomerOfTheJobAreNotLookedUp)
{
    struct Case {
        const char* isolation;
        bool lookedUp;
    };
    const Case cases[] = {{"REPEATABLE READ", false}, {"SERIALIZABLE", false}, {"READ COMMITTED", true}, {"READ UNCOMMITTED", true}};
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.isolation);
        MergeOwners(QStringLiteral("Owners%1").arg(++run), c.isolation, c.lookedUp);
        if (HasFatalFailure())
            return;
    }
}

void SubjectMergeRoundsKnownJob::MergeOwners(const QString& name, const char* isolation, bool lookedUp)
{
    constexpr int kSubjects = 620;
    const QString path = m_dir.filePath(name + QStringLiteral(".qwf"));
    {
        CTheDocument a(BackEndJobFile);
        ASSERT_TRUE(a.NewDocument(path, 0, JobAttributes(), false));
        for (int i = 0; i < kSubjects; ++i) {
            const CObjectID subject =
                a.CreateSubject(CObjectID(), QStringLiteral("Kid %1").arg(i), CDetailsValues(), QStringLiteral("OWNER-%1").arg(i));
            a.AddPreOrder(CTypedObjectID(OT_SUBJECT, subject), SubjectRoundsItems("P", 1, 1), CObjectID(), CObjectID());
        }
        ASSERT_TRUE(a.SaveDocument());
        ASSERT_TRUE(a.CloseDocument());
    }
    std::shared_ptr<sql::Server> server = sql::GetDatabaseServer();
    ASSERT_TRUE(server);
    DocumentPtr job = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(job->NewDocument(QStringLiteral("SQL:") + name, 0, {}, false));
    const qint64 before = TablesMade(*server);
    server->Query(QByteArray("SET SESSION TRANSACTION ISOLATION LEVEL ") + isolation);
    const bool merged = job->MergeJob(path, MergeMode::Merge, 0, 1, MergeImports());
    server->Query("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ");
    ASSERT_TRUE(merged);
    if (lookedUp)
        EXPECT_GT(TablesMade(*server) - before, 0);
    else
        EXPECT_EQ(TablesMade(*server) - before, 0);
    int preOrders = 0;
    for (const CObjectID& subject : job->GetSubjects()) {
        const QString key = job->GetSubjectKey(subject);
        CPreOrderEntries entries;
        job->GetPreOrderItems(CTypedObjectID(OT_SUBJECT, subject), entries);
        for (const auto& entry : entries) {
            const QByteArray customer = entry.first.customer.Text().toLatin1();
            EXPECT_EQ(Text("SELECT Username FROM Customers WHERE CustomerID=" + customer), QStringLiteral("Subject#") + key);
            for (const auto& preOrder : entry.second) {
                ++preOrders;
                EXPECT_EQ(Count("SELECT CustomerID FROM PreOrders WHERE PreOrderID=" + preOrder.first.Text().toLatin1()),
                          customer.toLongLong());
            }
        }
    }
    EXPECT_EQ(preOrders, kSubjects);
    ASSERT_TRUE(job->CloseDocument());
    m_db->Query("DELETE FROM Subjects WHERE SubjectKey LIKE 'OWNER-%'");
}

// The server numbers new rows by an increment of three from an offset of two: the merge's new
// families and pre-orders, whose ids are told from each statement's first, are the rows the
// server holds (each family's key, each pre-order's subject and items read from the rows by the
// ids the job was given, before it reads anything again).
class MergeRoundsSteppedIds : public SubjectMergeRoundsSteppedNumbers {};

TEST_F(MergeRoundsSteppedIds, FamiliesAndPreOrdersHaveTheIdsOfTheirRows)
{
    constexpr int kSubjects = 30, kFamilies = 12;
    const QString path = m_dir.filePath(QStringLiteral("SteppedIds.qwf"));
    {
        CTheDocument a(BackEndJobFile);
        ASSERT_TRUE(a.NewDocument(path, 0, JobAttributes(), false));
        QList<CObjectID> subjects;
        for (int i = 0; i < kSubjects; ++i)
            subjects << a.CreateSubject(CObjectID(), QStringLiteral("Kid %1").arg(i), CDetailsValues(), QStringLiteral("IDS-S%1").arg(i));
        for (int i = 0; i < kFamilies; ++i) {
            const CObjectID family = a.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Family %1").arg(i), CDetailsValues(),
                                                    QStringLiteral("IDS-F%1").arg(i));
            a.AddFamilyMember(family, subjects[2 * i], QString());
        }
        for (int i = 0; i < kSubjects; ++i)
            a.AddPreOrder(CTypedObjectID(OT_SUBJECT, subjects[i]), SubjectRoundsItems("P", 1 + i % 3, 2), CObjectID(), CObjectID());
        ASSERT_TRUE(a.SaveDocument());
        ASSERT_TRUE(a.CloseDocument());
    }
    std::shared_ptr<sql::Server> server = sql::GetDatabaseServer();
    ASSERT_TRUE(server);
    server->Query("SET SESSION auto_increment_increment=3,auto_increment_offset=2");
    DocumentPtr job = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(job->NewDocument(QStringLiteral("SQL:Stepped ids"), 0, {}, false));
    ASSERT_TRUE(job->MergeJob(path, MergeMode::Merge, 0, 1, MergeImports()));
    // What the job was given at the merge, before any reading again.
    const CObjectIDList families = job->Impl()->GetFamilies();
    ASSERT_EQ(families.size(), kFamilies);
    for (const CObjectID& family : families)
        EXPECT_EQ(Text("SELECT FamilyKey FROM Families WHERE FamilyID=" + family.Text().toLatin1()), job->Impl()->GetFamily(family).FamilyKey);
    const CObjectIDList subjects = job->GetSubjects();
    ASSERT_EQ(subjects.size(), kSubjects);
    int preOrders = 0;
    for (const CObjectID& subject : subjects) {
        const QString key = job->GetSubjectKey(subject);
        EXPECT_EQ(Text("SELECT SubjectKey FROM Subjects WHERE SubjectID=" + subject.Text().toLatin1()), key);
        CPreOrderEntries entries;
        job->GetPreOrderItems(CTypedObjectID(OT_SUBJECT, subject), entries);
        for (const auto& entry : entries) {
            for (const auto& preOrder : entry.second) {
                ++preOrders;
                const QByteArray id = preOrder.first.Text().toLatin1();
                EXPECT_EQ(Count("SELECT SubjectID FROM PreOrders WHERE PreOrderID=" + id), subject.Text().toLongLong()) << key.toStdString();
                // The customer the job was given is the pre-order's row's, and the subject's own.
                const QByteArray customer = entry.first.customer.Text().toLatin1();
                EXPECT_EQ(Count("SELECT CustomerID FROM PreOrders WHERE PreOrderID=" + id), customer.toLongLong()) << key.toStdString();
                EXPECT_EQ(Text("SELECT Username FROM Customers WHERE CustomerID=" + customer), QStringLiteral("Subject#") + key);
                EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrderItems WHERE PreOrderID=" + id), 2) << key.toStdString();
                ASSERT_EQ(preOrder.second.size(), 2);
                EXPECT_EQ(Text("SELECT PackageCode FROM PreOrderItems WHERE Sequence=1 AND PreOrderID=" + id), preOrder.second[1].PackageCode);
            }
        }
    }
    EXPECT_EQ(preOrders, kSubjects);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrders p JOIN Subjects s ON s.SubjectID=p.SubjectID WHERE s.SubjectKey LIKE 'IDS-S%'"), kSubjects);
    // Merged again into the job that now holds its customers: each pre-order still names its
    // subject's customer, the one row of that user name.
    ASSERT_TRUE(job->MergeJob(path, MergeMode::Merge, 0, 1, MergeImports()));
    int again = 0;
    for (const CObjectID& subject : job->GetSubjects()) {
        const QString key = job->GetSubjectKey(subject);
        CPreOrderEntries entries;
        job->GetPreOrderItems(CTypedObjectID(OT_SUBJECT, subject), entries);
        for (const auto& entry : entries) {
            const QByteArray customer = entry.first.customer.Text().toLatin1();
            EXPECT_EQ(Text("SELECT Username FROM Customers WHERE CustomerID=" + customer), QStringLiteral("Subject#") + key);
            for (const auto& preOrder : entry.second) {
                ++again;
                EXPECT_EQ(Count("SELECT CustomerID FROM PreOrders WHERE PreOrderID=" + preOrder.first.Text().toLatin1()),
                          customer.toLongLong())
                    << key.toStdString();
            }
        }
    }
    EXPECT_GE(again, kSubjects);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Customers WHERE JobID=" + QByteArray::number(dynamic_cast<CTheDocumentSQL*>(job->Impl())->GetOpenJobID())),
              kSubjects);
}

// A job that holds a customer row already (another workstation's, of a subject's user name the
// merge brings): the new owners' ids are not told from the statement's first; each pre-order
// names its subject's customer, that row reused.
TEST_F(MergeRoundsSteppedIds, ACustomerTheJobHoldsAlreadyIsFoundNotTold)
{
    constexpr int kSubjects = 6;
    const QString path = m_dir.filePath(QStringLiteral("HeldCustomer.qwf"));
    {
        CTheDocument a(BackEndJobFile);
        ASSERT_TRUE(a.NewDocument(path, 0, JobAttributes(), false));
        for (int i = 0; i < kSubjects; ++i) {
            const CObjectID subject =
                a.CreateSubject(CObjectID(), QStringLiteral("Kid %1").arg(i), CDetailsValues(), QStringLiteral("HELD-S%1").arg(i));
            a.AddPreOrder(CTypedObjectID(OT_SUBJECT, subject), SubjectRoundsItems("P", 1, 1), CObjectID(), CObjectID());
        }
        ASSERT_TRUE(a.SaveDocument());
        ASSERT_TRUE(a.CloseDocument());
    }
    std::shared_ptr<sql::Server> server = sql::GetDatabaseServer();
    ASSERT_TRUE(server);
    server->Query("SET SESSION auto_increment_increment=3,auto_increment_offset=2");
    DocumentPtr job = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(job->NewDocument(QStringLiteral("SQL:Held customer"), 0, {}, false));
    const QByteArray jobId = QByteArray::number(dynamic_cast<CTheDocumentSQL*>(job->Impl())->GetOpenJobID());
    m_db->Query("INSERT INTO Customers (CustomerKey,JobID,Username) VALUES ('HELDKEY'," + jobId + ",'subject#held-s2')");
    const qint64 held = Count("SELECT CustomerID FROM Customers WHERE CustomerKey='HELDKEY'");
    ASSERT_TRUE(job->MergeJob(path, MergeMode::Merge, 0, 1, MergeImports()));
    int preOrders = 0;
    for (const CObjectID& subject : job->GetSubjects()) {
        const QString key = job->GetSubjectKey(subject);
        CPreOrderEntries entries;
        job->GetPreOrderItems(CTypedObjectID(OT_SUBJECT, subject), entries);
        for (const auto& entry : entries) {
            const QByteArray customer = entry.first.customer.Text().toLatin1();
            EXPECT_EQ(Text("SELECT Username FROM Customers WHERE CustomerID=" + customer).toUpper(),
                      (QStringLiteral("Subject#") + key).toUpper());
            if (key == QLatin1String("HELD-S2")) {
                EXPECT_EQ(customer.toLongLong(), held);
            }
            for (const auto& preOrder : entry.second) {
                ++preOrders;
                EXPECT_EQ(Count("SELECT CustomerID FROM PreOrders WHERE PreOrderID=" + preOrder.first.Text().toLatin1()),
                          customer.toLongLong())
                    << key.toStdString();
            }
        }
    }
    EXPECT_EQ(preOrders, kSubjects);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Customers WHERE JobID=" + jobId), kSubjects);
}

} // namespace

namespace {

// A pre-order item or a subject's label that its column refuses (too long) fails the merge in the
// subjects' phase, as the write at once did, though such rows otherwise go out with their answer
// read later: no family event is raised before the failure, and the job keeps nothing of it.
struct RefusedTailCase {
    const char* name;
    bool longPackageCode;
    bool longLabel;
};

void PrintTo(const RefusedTailCase& c, std::ostream* os)
{
    *os << c.name;
}

const RefusedTailCase kRefusedTailCases[] = {
    {"PackageCodeTooLong", true, false},
    {"LabelTooLong", false, true},
};

class SubjectMergeRoundsRefusedTail : public testenv::DatabaseJobTest,
                                      public ::testing::WithParamInterface<RefusedTailCase> {};

TEST_P(SubjectMergeRoundsRefusedTail, TheMergeFailsInTheSubjectsPhaseAndLeavesNothing)
{
    const RefusedTailCase& c = GetParam();
    constexpr int kSubjects = 12;
    const QString path = m_dir.filePath(QStringLiteral("Refused.qwf"));
    {
        CTheDocument a(BackEndJobFile);
        ASSERT_TRUE(a.NewDocument(path, 0, JobAttributes(), false));
        for (int i = 0; i < kSubjects; ++i) {
            const QString name = c.longLabel && i == 5 ? QString(256, QLatin1Char('n')) : QStringLiteral("Kid %1").arg(i);
            const CObjectID subject = a.CreateSubject(CObjectID(), name, CDetailsValues(), QStringLiteral("REFUSED-%1").arg(i));
            // Pre-orders only with the long code: their writes after the labels would meet the
            // labels' failure inside the subjects' phase whether or not the labels went at once.
            if (!c.longPackageCode)
                continue;
            CPreOrderItems items = SubjectRoundsItems("P", 1, 2);
            if (i == 7)
                items[1].PackageCode = QString(65, QLatin1Char('p'));
            a.AddPreOrder(CTypedObjectID(OT_SUBJECT, subject), items, CObjectID(), CObjectID());
        }
        const CObjectID family = a.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Family"), CDetailsValues(), QString());
        a.AddFamilyMember(family, a.GetSubjects().front(), QString());
        ASSERT_TRUE(a.SaveDocument());
        ASSERT_TRUE(a.CloseDocument());
    }
    DocumentPtr job;
    QByteArray jobId;
    ASSERT_NO_FATAL_FAILURE(NewDatabaseJob(QStringLiteral("SQL:Refused tail"), &job, &jobId));
    SubjectRoundsEvents log;
    job->Advise(&log);
    std::string error;
    MergeKeepingError(job, path, &error);
    job->Unadvise(&log);
    EXPECT_NE(error.find("Data too long"), std::string::npos) << error;
    EXPECT_EQ(log.FamilyBegins(), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Subjects WHERE JobID=" + jobId), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Families WHERE JobID=" + jobId), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrderItems i JOIN PreOrders p ON p.PreOrderID=i.PreOrderID JOIN Subjects s ON "
                    "s.SubjectID=p.SubjectID WHERE s.SubjectKey LIKE 'REFUSED-%'"),
              0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Subjects WHERE SubjectKey LIKE 'REFUSED-%'"), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SubjectMergeRoundsRefusedTail, ::testing::ValuesIn(kRefusedTailCases),
                         [](const ::testing::TestParamInfo<RefusedTailCase>& param) { return std::string(param.param.name); });

} // namespace

namespace {

// Into a job that holds no families, the families' rounds answer their own lookups from the
// families the rounds of every set wrote: a set whose families meet none of them asks the server
// nothing (no candidates table is made on the session), while a family of a later set whose key
// differs from an earlier set's family's only in case or trailing blanks still finds that one, as
// the server's lookup would, and joins it. Every family keeps its members.
class FamilyMergeRoundsKnownJob : public SubjectMergeRoundsKnownJob {};

TEST_F(FamilyMergeRoundsKnownJob, SetsMeetingNoFamilyOfTheJobAskNothingAndALaterSetFindsAnEarlierOnesKey)
{
    // Two sets, so that the twins are in the two rounds whichever set goes first.
    constexpr int kSets = 2, kFamilies = 30;
    struct Case {
        const char* file;
        const char* twin; // the last family's key, spelt after the first family's ("" none)
        int families;     // in the job after the merge
        qint64 lookups;   // the rounds that asked the server
    };
    const Case cases[] = {
        {"FamiliesNew.qwf", "", kFamilies, 0},
        {"FamiliesTwin.qwf", "kfam-0", kFamilies - 1, 1},
        {"FamiliesTwinWithBlanks.qwf", "Kfam-0  ", kFamilies - 1, 1},
    };
    std::shared_ptr<sql::Server> server = sql::GetDatabaseServer();
    ASSERT_TRUE(server);
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = m_dir.filePath(QString::fromLatin1(c.file));
        // Each family has two members of its own; the sets' families come one set after another.
        std::map<QString, std::set<QString>> membersByKey;
        {
            CTheDocument a(BackEndJobFile);
            ASSERT_TRUE(a.NewDocument(path, 0, JobAttributes(), false));
            QList<CObjectID> sets;
            for (int s = 0; s < kSets; ++s)
                sets << a.CreateFamilySet(QStringLiteral("Grade %1").arg(s), QStringLiteral("KFAMSET-%1").arg(s));
            for (int i = 0; i < kFamilies; ++i) {
                const QString key = i == kFamilies - 1 && *c.twin ? QString::fromLatin1(c.twin) : QStringLiteral("KFAM-%1").arg(i);
                const CObjectID family = a.CreateFamily(sets[i * kSets / kFamilies], CObjectID(), QStringLiteral("Family %1").arg(i),
                                                        CDetailsValues(), key);
                for (int m = 0; m < 2; ++m) {
                    const QString subjectKey = QStringLiteral("KFAMS-%1-%2").arg(i).arg(m);
                    a.AddFamilyMember(family, a.CreateSubject(CObjectID(), subjectKey, CDetailsValues(), subjectKey), QString());
                    membersByKey[key.trimmed().toUpper()].insert(subjectKey);
                }
            }
            ASSERT_TRUE(a.SaveDocument());
            ASSERT_TRUE(a.CloseDocument());
        }
        DocumentPtr job = MakeDocument(BackEndDatabase);
        ASSERT_NO_FATAL_FAILURE(MergeCountingLookups(job, QStringLiteral("SQL:Known families %1").arg(++run), path, *server, c.lookups));
        const CObjectIDList families = job->Impl()->GetFamilies();
        EXPECT_EQ(families.size(), c.families);
        std::set<QString> keys;
        for (const CObjectID& family : families) {
            // Whichever of the twins' sets comes first gives the row its spelling.
            const QString key = job->Impl()->GetFamilyKey(family).trimmed().toUpper();
            keys.insert(key);
            // The members' rows as the server holds them.
            std::set<QString> members;
            for (auto rows = m_db->Query("SELECT s.SubjectKey FROM FamilyMembers m JOIN Subjects s ON s.SubjectID=m.SubjectID "
                                         "WHERE m.FamilyID="
                                         + family.Text().toLatin1());
                 rows->Next();) {
                sql::Value v;
                rows->GetValue(0, &v);
                members.insert(v.ToQString());
            }
            EXPECT_EQ(members, membersByKey[key]) << key.toStdString();
        }
        EXPECT_EQ(int(keys.size()), c.families);
        EXPECT_EQ(keys.count(QStringLiteral("KFAM-0")), 1u);
        ASSERT_TRUE(job->CloseDocument());
        // Keys are unique in the whole database: the next case's job takes the same ones.
        m_db->Query("DELETE FROM Families WHERE FamilyKey LIKE 'KFAM-%'");
        m_db->Query("DELETE FROM Subjects WHERE SubjectKey LIKE 'KFAMS-%'");
    }
}

// The pre-orders' owners are known to make new customer rows only under an isolation that takes
// gap locks: the session's level is asked once in the merge's transaction, not once a round.
TEST_F(SubjectMergeRoundsKnownJob, TheIsolationIsAskedOnceAMerge)
{
    std::shared_ptr<sql::Server> server = sql::GetDatabaseServer();
    ASSERT_TRUE(server);
    const auto asked = [&] {
        std::unique_ptr<sql::Result> rows = server->Query("SHOW SESSION STATUS LIKE 'Com_show_variables'");
        sql::Value v;
        if (!rows->Next())
            return qint64(-1);
        rows->GetValue(1, &v);
        return v.ToInt64();
    };
    // Subjects with a pre-order each, in one round or in three.
    const auto build = [&](const QString& name, int count) {
        const QString path = m_dir.filePath(name + QStringLiteral(".qwf"));
        CTheDocument a(BackEndJobFile);
        EXPECT_TRUE(a.NewDocument(path, 0, JobAttributes(), false));
        for (int i = 0; i < count; ++i) {
            const CObjectID subject =
                a.CreateSubject(CObjectID(), QStringLiteral("Kid %1").arg(i), CDetailsValues(), name + QStringLiteral("-%1").arg(i));
            a.AddPreOrder(CTypedObjectID(OT_SUBJECT, subject), SubjectRoundsItems("P", 1, 1), CObjectID(), CObjectID());
        }
        EXPECT_TRUE(a.SaveDocument());
        EXPECT_TRUE(a.CloseDocument());
        return path;
    };
    const auto merge = [&](const QString& name, int count) {
        const QString path = build(name, count);
        DocumentPtr job = MakeDocument(BackEndDatabase);
        EXPECT_TRUE(job->NewDocument(QStringLiteral("SQL:") + name, 0, {}, false));
        const qint64 before = asked();
        EXPECT_TRUE(job->MergeJob(path, MergeMode::Merge, 0, 1, MergeImports()));
        const qint64 shown = asked() - before;
        int preOrders = 0;
        for (const CObjectID& subject : job->GetSubjects()) {
            CPreOrderEntries entries;
            job->GetPreOrderItems(CTypedObjectID(OT_SUBJECT, subject), entries);
            for (const auto& entry : entries)
                preOrders += int(entry.second.size());
        }
        EXPECT_EQ(preOrders, count);
        EXPECT_TRUE(job->CloseDocument());
        return shown;
    };
    merge(QStringLiteral("ASKWARM"), 20);
    const qint64 one = merge(QStringLiteral("ASKONE"), 300);
    const qint64 three = merge(QStringLiteral("ASKTHREE"), 1100);
    EXPECT_GE(one, 1);
    EXPECT_EQ(three, one);
    m_db->Query("DELETE FROM Subjects WHERE SubjectKey LIKE 'ASK%'");
}

} // namespace


namespace {

// The subjects' rounds send their pre-orders' customers, pre-orders and items with the answers
// read later, each statement naming the rows before it by ids the server tells itself (each
// statement's first id kept on the session, plus the row's place times the step).
class HeldPreOrdersChained : public SubjectMergeRoundsSteppedNumbers {
protected:
    // Subjects in three rounds, each with a pre-order of one to three items, every third paid and
    // every fifth with a second one in a named set (one customer for both); marked: the subject
    // whose pre-order carries "BOOM" in its comment and its items' package code.
    QString BuildOwners(const QString& name, int count, int marked = -1, int namedEvery = 5)
    {
        const QString path = m_dir.filePath(name + QStringLiteral(".qwf"));
        CTheDocument a(BackEndJobFile);
        EXPECT_TRUE(a.NewDocument(path, 0, JobAttributes(), false));
        const CObjectID day = a.AddPreOrderSet(QStringLiteral("Day"));
        for (int i = 0; i < count; ++i) {
            const CObjectID subject =
                a.CreateSubject(CObjectID(), QStringLiteral("Kid %1").arg(i), CDetailsValues(), name.toUpper() + QStringLiteral("-%1").arg(i));
            const CTypedObjectID object(OT_SUBJECT, subject);
            a.AddPreOrder(object, SubjectRoundsItems(i == marked ? "BOOM" : "P", 1 + i % 4, 1 + i % 3), CObjectID(), CObjectID());
            if (i % 3 == 0)
                a.SetPreOrderPaid(object, true, CObjectID());
            if (i == marked)
                a.SetPreOrderComment(object, QStringLiteral("BOOM"), CObjectID());
            if (namedEvery > 0 && i % namedEvery == 0)
                a.AddPreOrder(object, SubjectRoundsItems("D", 7, 1), CObjectID(), day);
        }
        EXPECT_TRUE(a.SaveDocument());
        EXPECT_TRUE(a.CloseDocument());
        return path;
    }
};

// Under an increment of two, with another workstation writing customers, pre-orders and items
// all the while (each its own statement, so its rows' ids fall between the merge's statements):
// every pre-order the job was given is the row of that id, naming its subject and the subject's
// own customer, with its own items. Rounds of more pre-orders than a statement takes keep each
// statement's first id in session variables; the others name the rows before by LAST_INSERT_ID().
struct ChainedCase {
    const char* name;
    int subjects;
    int namedEvery; // every n-th subject has a second pre-order in a named set; 0 none
    bool variables;
};

void PrintTo(const ChainedCase& c, std::ostream* os)
{
    *os << c.name;
}

const ChainedCase kChainedCases[] = {
    {"IdsInSessionVariables", 1100, 5, true},
    {"IdsFromTheStatementBefore", 1000, 0, false},
};

class HeldPreOrdersChainedIds : public HeldPreOrdersChained, public ::testing::WithParamInterface<ChainedCase> {};

TEST_P(HeldPreOrdersChainedIds, IdsToldUnderAStepWithAnotherWorkstationWritingAreTheRows)
{
    const ChainedCase& c = GetParam();
    const int kSubjects = c.subjects;
    const int named = c.namedEvery > 0 ? (kSubjects + c.namedEvery - 1) / c.namedEvery : 0;
    const QString path = BuildOwners(QStringLiteral("Chained"), kSubjects, -1, c.namedEvery);
    std::shared_ptr<sql::Server> server = sql::GetDatabaseServer();
    ASSERT_TRUE(server);
    std::shared_ptr<sql::Server> other = SecondConnection();
    ASSERT_TRUE(other);
    // The other workstation's job, made first, holds an object customer: its walk-ins' rows fall
    // before it, clear of the gap the merge's job locks at the end of the user names' key.
    DocumentPtr otherJob = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(otherJob->NewDocument(QStringLiteral("SQL:Other workstation"), 0, {}, false));
    const QByteArray otherId = QByteArray::number(dynamic_cast<CTheDocumentSQL*>(otherJob->Impl())->GetOpenJobID());
    m_db->Query("INSERT INTO Customers (CustomerKey,JobID,Username) VALUES ('OTHERKEY'," + otherId + ",'Subject#OTHER-0')");
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::string otherFailure;
    std::thread workstation([&] {
        try {
            while (!stop.load()) {
                other->Query("INSERT INTO Customers (CustomerKey,JobID,Username) VALUES (NULL," + otherId + ",'walk-in')");
                other->Query("INSERT INTO PreOrders (CustomerID,Comment) VALUES (LAST_INSERT_ID(),'other')");
                other->Query("INSERT INTO PreOrderItems (PreOrderID,Sequence,PackageCode) VALUES (LAST_INSERT_ID(),0,'OTHER')");
                ++written;
            }
        } catch (const std::exception& e) {
            otherFailure = e.what();
        }
    });
    while (written.load() == 0 && otherFailure.empty())
        std::this_thread::yield();
    server->Query("SET SESSION auto_increment_increment=2");
    DocumentPtr job = MakeDocument(BackEndDatabase);
    bool merged = false;
    if (job->NewDocument(QStringLiteral("SQL:Chained"), 0, {}, false))
        merged = job->MergeJob(path, MergeMode::Merge, 0, 1, MergeImports());
    stop = true;
    workstation.join();
    EXPECT_EQ(otherFailure, "");
    ASSERT_TRUE(merged);
    // Every round's pre-orders went with their answers read later, the ids as the case has them.
    const std::pair<int, int> chained = dynamic_cast<CTheDocumentSQL*>(job->Impl())->ChainedPreOrderSends();
    EXPECT_EQ(chained.first, (kSubjects + 499) / 500);
    // The last round, of 100, fits a statement of each kind.
    EXPECT_EQ(chained.second, c.variables ? kSubjects / 500 : 0);
    const QByteArray jobId = QByteArray::number(dynamic_cast<CTheDocumentSQL*>(job->Impl())->GetOpenJobID());
    // The other workstation's rows lie among the merge's.
    EXPECT_GT(Count("SELECT COUNT(*) FROM PreOrders WHERE Comment='other' AND PreOrderID BETWEEN (SELECT MIN(p.PreOrderID) "
                    "FROM PreOrders p JOIN Subjects s ON s.SubjectID=p.SubjectID WHERE s.JobID=" + jobId
                    + ") AND (SELECT MAX(p.PreOrderID) FROM PreOrders p JOIN Subjects s ON s.SubjectID=p.SubjectID WHERE s.JobID="
                    + jobId + ")"),
              0);
    // What the job was given at the merge, before any reading again.
    const CObjectIDList subjects = job->GetSubjects();
    ASSERT_EQ(subjects.size(), kSubjects);
    int preOrders = 0, items = 0;
    for (const CObjectID& subject : subjects) {
        const QString key = job->GetSubjectKey(subject);
        CPreOrderEntries entries;
        job->GetPreOrderItems(CTypedObjectID(OT_SUBJECT, subject), entries);
        for (const auto& entry : entries) {
            const QByteArray customer = entry.first.customer.Text().toLatin1();
            EXPECT_EQ(Text("SELECT Username FROM Customers WHERE CustomerID=" + customer), QStringLiteral("Subject#") + key);
            for (const auto& preOrder : entry.second) {
                ++preOrders;
                const QByteArray id = preOrder.first.Text().toLatin1();
                EXPECT_EQ(Count("SELECT SubjectID FROM PreOrders WHERE PreOrderID=" + id), subject.Text().toLongLong()) << key.toStdString();
                EXPECT_EQ(Count("SELECT CustomerID FROM PreOrders WHERE PreOrderID=" + id), customer.toLongLong()) << key.toStdString();
                EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrderItems WHERE PreOrderID=" + id), preOrder.second.size()) << key.toStdString();
                for (int sequence = 0; sequence < preOrder.second.size(); ++sequence) {
                    ++items;
                    EXPECT_EQ(Text("SELECT PackageCode FROM PreOrderItems WHERE Sequence=" + QByteArray::number(sequence)
                                   + " AND PreOrderID=" + id),
                              preOrder.second[sequence].PackageCode)
                        << key.toStdString();
                }
            }
        }
    }
    EXPECT_EQ(preOrders, kSubjects + named);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrders p JOIN Subjects s ON s.SubjectID=p.SubjectID WHERE s.JobID=" + jobId),
              kSubjects + named);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrderItems i JOIN PreOrders p ON p.PreOrderID=i.PreOrderID JOIN Subjects s ON "
                    "s.SubjectID=p.SubjectID WHERE s.JobID=" + jobId),
              items);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Customers WHERE JobID=" + jobId), kSubjects);
    // The job's own flag is paid: the rows of unpaid subjects carry theirs (a subject's flag goes
    // with each of its pre-orders), as the one-by-one writes leave them.
    int unpaid = 0;
    for (int i = 0; i < kSubjects; ++i)
        unpaid += i % 3 == 0 ? 0 : c.namedEvery > 0 && i % c.namedEvery == 0 ? 2 : 1;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrders p JOIN Subjects s ON s.SubjectID=p.SubjectID WHERE p.HasPaid=0 AND s.JobID=" + jobId),
              unpaid);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrders p JOIN Subjects s ON s.SubjectID=p.SubjectID WHERE p.HasPaid IS NULL AND s.JobID="
                    + jobId),
              kSubjects + named - unpaid);
    ASSERT_TRUE(job->CloseDocument());
    m_db->Query("DELETE FROM PreOrderItems WHERE PackageCode='OTHER'");
    m_db->Query("DELETE FROM PreOrders WHERE Comment='other'");
    m_db->Query("DELETE FROM Customers WHERE Username='walk-in'");
    ASSERT_TRUE(otherJob->CloseDocument());
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldPreOrdersChainedIds, ::testing::ValuesIn(kChainedCases),
                         [](const ::testing::TestParamInfo<ChainedCase>& param) { return std::string(param.param.name); });

// A round whose items carry long option texts (each one its column takes): each items'
// statement stays within what the server takes in one packet (16 MB here, the default), chained
// or, where the job holds an object customer already, sent one statement after the other, and
// every item keeps its options.
struct LongOptionsCase {
    const char* name;
    char16_t letter; // the option texts' letter: one byte of UTF-8, or three
    int items;
    bool jobHoldsObjectCustomer;
};

void PrintTo(const LongOptionsCase& c, std::ostream* os)
{
    *os << c.name;
}

const LongOptionsCase kLongOptionsCases[] = {
    {"Chained", u'a', 3, false},
    {"OneByOneThreeBytesALetter", u'\u4e2d', 1, true},
};

class HeldPreOrdersLongOptions : public HeldPreOrdersChained, public ::testing::WithParamInterface<LongOptionsCase> {};

TEST_P(HeldPreOrdersLongOptions, LongOptionTextsOfARoundAreWrittenWhole)
{
    const LongOptionsCase& c = GetParam();
    constexpr int kSubjects = 500;
    const QString path = m_dir.filePath(QStringLiteral("LongOptions.qwf"));
    {
        CTheDocument a(BackEndJobFile);
        ASSERT_TRUE(a.NewDocument(path, 0, JobAttributes(), false));
        for (int i = 0; i < kSubjects; ++i) {
            const CObjectID subject = a.CreateSubject(CObjectID(), QStringLiteral("Kid %1").arg(i), CDetailsValues(),
                                                      QStringLiteral("LONGOPTIONS-%1").arg(i));
            CPreOrderItems items = SubjectRoundsItems("L", 1, c.items);
            for (int k = 0; k < c.items; ++k)
                items[k].Options[QStringLiteral("Text")][QStringLiteral("Line")] =
                    QString(12000, QChar(c.letter + k)) + QString::number(i);
            a.AddPreOrder(CTypedObjectID(OT_SUBJECT, subject), items, CObjectID(), CObjectID());
        }
        ASSERT_TRUE(a.SaveDocument());
        ASSERT_TRUE(a.CloseDocument());
    }
    DocumentPtr job;
    QByteArray jobId;
    ASSERT_NO_FATAL_FAILURE(NewDatabaseJob(QStringLiteral("SQL:Long options"), &job, &jobId));
    if (c.jobHoldsObjectCustomer)
        m_db->Query("INSERT INTO Customers (CustomerKey,JobID,Username) VALUES ('LONGKEY'," + jobId + ",'Subject#ELSEWHERE')");
    std::string error;
    const bool merged = MergeKeepingError(job, path, &error);
    EXPECT_TRUE(merged) << error;
    EXPECT_EQ(dynamic_cast<CTheDocumentSQL*>(job->Impl())->ChainedPreOrderSends().first, c.jobHoldsObjectCustomer ? 0 : 1);
    const QByteArray items = "FROM PreOrderItems i JOIN PreOrders p ON p.PreOrderID=i.PreOrderID JOIN Subjects s ON "
                             "s.SubjectID=p.SubjectID WHERE s.JobID=" + jobId;
    EXPECT_EQ(Count("SELECT COUNT(*) " + items), kSubjects * c.items);
    EXPECT_EQ(Count("SELECT COUNT(*) " + items + " AND CHAR_LENGTH(i.Options)>12000"), kSubjects * c.items);
    ASSERT_TRUE(job->CloseDocument());
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldPreOrdersLongOptions, ::testing::ValuesIn(kLongOptionsCases),
                         [](const ::testing::TestParamInfo<LongOptionsCase>& param) { return std::string(param.param.name); });

// A chained statement the server refuses (a trigger of the test's, on the last round's rows, as
// no value the writer sends is one its column refuses) fails the merge in the subjects' phase
// with the server's text: no family event is raised, and the job keeps nothing. A duplicate key
// (the trigger's row of a table that holds it already) in the middle of the chain's first,
// second or last statement fails it alike, the trigger's own row undone with the rest.
struct ChainRefusalCase {
    const char* name;
    const char* table;
    const char* condition;
    bool duplicate = false;
};

void PrintTo(const ChainRefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

const ChainRefusalCase kChainRefusalCases[] = {
    {"Customer", "Customers", "NEW.Username='Subject#REFUSEDCHAIN-1050'"},
    {"PreOrder", "PreOrders", "NEW.Comment='BOOM'"},
    {"Item", "PreOrderItems", "NEW.PackageCode LIKE 'BOOM%'"},
    {"DuplicateCustomer", "Customers", "NEW.Username='Subject#REFUSEDCHAIN-1050'", true},
    {"DuplicatePreOrder", "PreOrders", "NEW.Comment='BOOM'", true},
    {"DuplicateItem", "PreOrderItems", "NEW.PackageCode LIKE 'BOOM%'", true},
};

class HeldPreOrdersChainRefused : public HeldPreOrdersChained, public ::testing::WithParamInterface<ChainRefusalCase> {
protected:
    void TearDown() override
    {
        if (m_db) {
            m_db->Query("DROP TRIGGER IF EXISTS ChainRefusal");
            m_db->Query("DROP TABLE IF EXISTS ChainDuplicates");
        }
        HeldPreOrdersChained::TearDown();
    }
};

TEST_P(HeldPreOrdersChainRefused, TheMergeFailsInTheSubjectsPhaseWithTheServersTextAndLeavesNothing)
{
    const ChainRefusalCase& c = GetParam();
    constexpr int kSubjects = 1100;
    const QString path = BuildOwners(QStringLiteral("RefusedChain"), kSubjects, 1050);
    m_db->Query("DROP TRIGGER IF EXISTS ChainRefusal");
    m_db->Query("DROP TABLE IF EXISTS ChainDuplicates");
    m_db->Query("CREATE TABLE ChainDuplicates (Id INT NOT NULL PRIMARY KEY) ENGINE=InnoDB");
    m_db->Query("INSERT INTO ChainDuplicates (Id) VALUES (1)");
    const QByteArray refusal = c.duplicate ? QByteArray("INSERT INTO ChainDuplicates (Id) VALUES (1)")
                                           : QByteArray("SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='Refused by the chain test'");
    const std::string text = c.duplicate ? "Duplicate entry '1' for key 'PRIMARY'" : "Refused by the chain test";
    m_db->Query(QByteArray("CREATE TRIGGER ChainRefusal BEFORE INSERT ON ") + c.table + " FOR EACH ROW IF " + c.condition
                + " THEN " + refusal + "; END IF");
    DocumentPtr job;
    QByteArray jobId;
    ASSERT_NO_FATAL_FAILURE(NewDatabaseJob(QStringLiteral("SQL:Refused chain"), &job, &jobId));
    SubjectRoundsEvents log;
    job->Advise(&log);
    std::string error;
    const bool merged = MergeKeepingError(job, path, &error);
    job->Unadvise(&log);
    EXPECT_FALSE(merged);
    EXPECT_NE(error.find(text), std::string::npos) << error;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ChainDuplicates"), 1);
    EXPECT_EQ(log.FamilyBegins(), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Subjects WHERE JobID=" + jobId), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Customers WHERE JobID=" + jobId), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Subjects WHERE SubjectKey LIKE 'REFUSEDCHAIN-%'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrderItems WHERE PackageCode LIKE 'BOOM%'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrders WHERE Comment='BOOM'"), 0);
    // The job merges whole once the server takes the rows.
    m_db->Query("DROP TRIGGER IF EXISTS ChainRefusal");
    ASSERT_TRUE(job->MergeJob(path, MergeMode::Merge, 0, 1, MergeImports()));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Subjects WHERE JobID=" + jobId), kSubjects);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Customers WHERE JobID=" + jobId), kSubjects);
    ASSERT_TRUE(job->CloseDocument());
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldPreOrdersChainRefused, ::testing::ValuesIn(kChainRefusalCases),
                         [](const ::testing::TestParamInfo<ChainRefusalCase>& param) { return std::string(param.param.name); });

} // namespace
