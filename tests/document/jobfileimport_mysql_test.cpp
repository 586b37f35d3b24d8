// A job file brought into the database: the job it belongs to found by the job's key, else by
// a subject's, a family's or a folder's key in that order; a new job from the file with its keys
// kept or made anew; a cancelled transfer leaves no job; the draft size option comes back.
#include "tests/sql/mysqltestenv.h"
#include "tests/support/bothbackendstest.h"

#include "document/createdocument.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/jobfileoptions.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "model/imagesrecord.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "zorimage/engine.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <deque>

namespace {

// The user's answers: the job selection (OK with the proposed name), the import question (from
// a list) and every message box (Abort).
struct Answers : UserInterface {
    bool SelectDatabaseJob(DatabaseJobChoice& choice, const std::shared_ptr<sql::Server>&, QWidget*) override
    {
        // The proposed name is noted and the choice goes back unchanged, so the new job takes that
        // name.
        proposed << choice.jobName;
        return true;
    }
    int ChooseJobFileImport(const JobFileImportQuestion& question, QWidget*) override
    {
        questions.push_back(question);
        // With no queued answer the import is cancelled, so a test that wants a cancel leaves
        // choices empty. Each answer serves one question.
        if (choices.empty())
            return IDCANCEL;
        const int answer = choices.front();
        choices.pop_front();
        return answer;
    }
    int MessageBox(const QString&, const QString& text, UINT) override
    {
        messages << text;
        // Abort goes back for plain error reports too, so tests tell the boxes apart by their
        // count and text in messages.
        return IDABORT;
    }
    QStringList proposed;
    std::vector<JobFileImportQuestion> questions;
    std::deque<int> choices;
    QStringList messages;
};

class JobFileImport : public testenv::DatabaseJobTest {
protected:
    void SetUp() override
    {
        DatabaseJobTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only, so it has to
        // be checked here before the rest of the setup runs.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_savedDraftSize = GetJobFileOptions().DefaultDraftSize;
        m_installed = std::make_unique<ScopedUserInterface>(&m_ui);
    }
    void TearDown() override
    {
        // Taken down first, so the test's interface is no longer installed while the base class
        // cleans up.
        m_installed.reset();
        GetJobFileOptions().DefaultDraftSize = m_savedDraftSize;
        SchemaTest::TearDown();
    }
    // A database job with a subject, family and folder of the given keys (empty: none); its path.
    QString DatabaseJob(const char* name, const char* subjectKey, const char* familyKey, const char* folderKey)
    {
        DocumentPtr job = MakeDocument(BackEndDatabase);
        EXPECT_TRUE(job->NewDocument(QStringLiteral("SQL:") + QString::fromLatin1(name), 0, {}, false));
        // The folder is made first because the subject is put into it.
        const CObjectID folder = job->CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString::fromLatin1(folderKey));
        job->CreateSubject(folder, QString(), CDetailsValues(), QString::fromLatin1(subjectKey));
        job->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Family"), CDetailsValues(), QString::fromLatin1(familyKey));
        // Read before the close. Tests compare this path with that of an importing document to
        // tell which job it opened.
        const QString path = job->GetPathName();
        job->CloseDocument();
        return path;
    }
    // A saved job file with one subject, family and folder of the keys.
    QString JobFile(const char* name, const char* subjectKey, const char* familyKey, const char* folderKey,
                    const QString& jobKey = QStringLiteral("FILEKEY1"))
    {
        DocumentPtr file = MakeDocument(BackEndJobFile);
        JobAttributes attributes;
        // The job's own key travels as the FileKey attribute. Tests that look at the job key pass
        // their own; the others share the default.
        attributes.insert(QStringLiteral("FileKey"), jobKey);
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(file->NewDocument(path, 0, attributes, false));
        const CObjectID folder = file->CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString::fromLatin1(folderKey));
        file->CreateSubject(folder, QStringLiteral("Ann"), CDetailsValues(), QString::fromLatin1(subjectKey));
        file->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Family"), CDetailsValues(), QString::fromLatin1(familyKey));
        // Saved before the close, since the import reads the file from disk.
        EXPECT_TRUE(file->SaveDocument());
        file->CloseDocument();
        return path;
    }

    Answers m_ui;
    // Declared after m_ui, so it is destroyed before the object it points to even if TearDown did
    // not reset it.
    std::unique_ptr<ScopedUserInterface> m_installed;
    int m_savedDraftSize = 0;
};

TEST_F(JobFileImport, TheFilesJobIsFoundBySubjectBeforeFamilyBeforeFolder)
{
    // Each of the three jobs is given one of the keys S1, F1 and D1, so the path of the opened job
    // shows which key decided.
    const QString bySubject = DatabaseJob("Subjects", "S1", "", "");
    const QString byFamily = DatabaseJob("Families", "", "F1", "");
    const QString byFolder = DatabaseJob("Folders", "", "", "D1");
    const struct {
        const char* name;
        const char* subject;
        const char* family;
        const char* folder;
        // The job expected to win. S1, F1, D1 fits all three jobs and the subject decides; S8, F1,
        // D1 has an unknown subject, so the family decides; S9, F9, D1 leaves the folder.
        QString job;
    } cases[] = {
        {"all three", "S1", "F1", "D1", bySubject},
        {"family and folder", "S8", "F1", "D1", byFamily},
        {"folder only", "S9", "F9", "D1", byFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = JobFile((QString::fromLatin1(c.name) + QStringLiteral(".qwf")).toUtf8().constData(),
                                     c.subject, c.family, c.folder);
        // A new document for each case, with no job open beforehand, so the path checked below can
        // only come from the import.
        DocumentPtr document = MakeDocument(BackEndDatabase);
        m_ui.questions.clear();
        m_ui.choices = {900};
        // The merge itself may be refused (a family key another job of the database holds); the
        // job it opened tells which one the file was found to belong to.
        try {
            document->ImportJobFile(path, nullptr);
        } catch (const std::exception&) {
        }
        ASSERT_EQ(m_ui.questions.size(), 1u);
        EXPECT_TRUE(m_ui.questions[0].associated);
        EXPECT_FALSE(m_ui.questions[0].mergeEnabled) << "no other job is open";
        // Holds even when the import threw, because the job was opened before the merge began.
        EXPECT_EQ(document->GetPathName(), c.job);
        document->CloseDocument();
    }
    // Keys the merges above have not brought into the database either.
    const QString none = JobFile("none.qwf", "S7", "F7", "D7");
    DocumentPtr document = MakeDocument(BackEndDatabase);
    m_ui.questions.clear();
    // The loop's answers are used up, so the interface returns IDCANCEL here. The question is
    // still asked, which lets the test see that no job was found.
    EXPECT_FALSE(document->ImportJobFile(none, nullptr)) << "cancelled";
    ASSERT_EQ(m_ui.questions.size(), 1u);
    EXPECT_FALSE(m_ui.questions[0].associated);
}

TEST_F(JobFileImport, MergingTheOpenAssociatedJobDoesNotReopenIt)
{
    const QString job = DatabaseJob("Open", "S1", "", "");
    const QString path = JobFile("open.qwf", "S1", "", "");
    DocumentPtr document = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(document->OpenDocument(job, OpenToWork));
    // The implementation object is compared by address, because a job that was closed and opened
    // again would show the same path.
    const auto* before = document->Impl();
    m_ui.choices = {900};
    ASSERT_TRUE(document->ImportJobFile(path, nullptr));
    // Here a job is open, unlike in the test above, yet merging into another job is still not
    // offered.
    EXPECT_FALSE(m_ui.questions[0].mergeEnabled) << "the open job is the file's";
    EXPECT_EQ(document->Impl(), before);
    EXPECT_EQ(document->GetPathName(), job);
    // The file's S1 met the job's S1; without the match there would be two subjects.
    EXPECT_EQ(document->GetSubjects().size(), 1) << "the subject matched by key";
}

TEST_F(JobFileImport, NewJobsPreserveOrReallocateTheFilesKey)
{
    const struct {
        const char* name;
        int choice;
        bool keptKey;
    } cases[] = {{"preserve", 903, true}, {"reallocate", 904, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first four letters keep the two cases apart: preserve gives the job key KEYPRES and
        // the object keys Spres, Fpres and Dpres, while reallocate gives KEYREAL, Sreal and so on.
        // The second file therefore does not match the job made from the first.
        const QString key = QStringLiteral("KEY") + QString::fromLatin1(c.name).left(4).toUpper();
        // Keys no job of the database has: the file belongs to none.
        const QByteArray own = QByteArray(c.name).left(4);
        // The joined key strings are temporaries that live until the end of this full expression,
        // so their pointers stay valid for the whole call. They must not be stored for later use.
        const QString path = JobFile((QString::fromLatin1(c.name) + QStringLiteral(".qwf")).toUtf8().constData(),
                                     ("S" + own).constData(), ("F" + own).constData(), ("D" + own).constData(), key);
        DocumentPtr document = MakeDocument(BackEndDatabase);
        m_ui.choices = {c.choice};
        // Cleared so that the comparison of the whole list below also proves that the name was
        // proposed exactly once in this case.
        m_ui.proposed.clear();
        ASSERT_TRUE(document->ImportJobFile(path, nullptr));
        EXPECT_EQ(m_ui.proposed, QStringList{QString::fromLatin1(c.name)}) << "the file's title is proposed";
        EXPECT_EQ(document->GetBackEndType(), BackEndDatabase);
        // One comparison serves both rows: the keys must be equal for preserve and must differ for
        // reallocate.
        EXPECT_EQ(document->Impl()->GetJobKey() == key, c.keptKey);
        ASSERT_EQ(document->GetSubjects().size(), 1);
        EXPECT_EQ(document->GetFolders().size(), 1);
        // The query selects the column itself, so the 1 is the value of IsActive and not a number
        // of rows.
        EXPECT_EQ(Count("SELECT IsActive FROM Jobs WHERE JobKey='" + document->Impl()->GetJobKey().toUtf8() + "'"), 1);
        document->CloseDocument();
    }
}

TEST_F(JobFileImport, ANewJobBesideTheAssociatedOneGetsNewKeys)
{
    const QString associated = DatabaseJob("Associated", "SA", "", "");
    // The file shares the subject key SA with the job above, which makes that job the associated
    // one; its job key KEYBESID is not used by that job.
    const QString path = JobFile("beside.qwf", "SA", "", "", QStringLiteral("KEYBESID"));
    DocumentPtr document = MakeDocument(BackEndDatabase);
    m_ui.choices = {902};
    ASSERT_TRUE(document->ImportJobFile(path, nullptr));
    ASSERT_EQ(m_ui.questions.size(), 1u);
    EXPECT_TRUE(m_ui.questions[0].associated);
    // A different path shows that a second job was made and the associated one was not opened in
    // its place.
    EXPECT_NE(document->GetPathName(), associated);
    EXPECT_NE(document->Impl()->GetJobKey(), QStringLiteral("KEYBESID"));
    ASSERT_EQ(document->GetSubjects().size(), 1);
    EXPECT_NE(document->GetSubjectKey(document->GetSubjects().front()), QStringLiteral("SA"));
    // Counted over all jobs in the table: had the copy kept SA, there would be two.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Subjects WHERE SubjectKey='SA'"), 1) << "the associated job's subject only";
    document->CloseDocument();
}

TEST_F(JobFileImport, MergingAnAssociatedFileIntoAnotherOpenJobGivesItsObjectsNewKeys)
{
    // The file's objects hold the associated job's keys, which no other job may hold too.
    const QString associated = DatabaseJob("Home", "SH", "FH", "DH");
    // Its keys differ from all of the file's, so no object can be matched by key in the merge.
    const QString other = DatabaseJob("Other", "SO", "FO", "DO");
    const QString path = JobFile("home.qwf", "SH", "FH", "DH", QStringLiteral("KEYHOME1"));
    DocumentPtr document = MakeDocument(BackEndDatabase);
    // A job other than the file's must be open before the import, or merging into it would not be
    // offered.
    ASSERT_TRUE(document->OpenDocument(other, OpenToWork));
    m_ui.choices = {901};
    ASSERT_TRUE(document->ImportJobFile(path, nullptr));
    ASSERT_EQ(m_ui.questions.size(), 1u);
    EXPECT_TRUE(m_ui.questions[0].associated);
    EXPECT_TRUE(m_ui.questions[0].mergeEnabled) << "another job is open";
    EXPECT_EQ(document->GetPathName(), other) << "merged into the open job";
    // The open job's own subject plus the file's, which found no partner.
    EXPECT_EQ(document->GetSubjects().size(), 2);
    // Both jobs' folders have the same name and meet by it; a family meets by id, GID or key only.
    EXPECT_EQ(document->GetFolders().size(), 1);
    // Both families are named Family and still stay apart, while the equally named folders became
    // one.
    EXPECT_EQ(document->GetFamilies().size(), 2);
    struct Key {
        const char* table;
        const char* column;
        const char* key;
    };
    for (const Key& k : {Key{"Subjects", "SubjectKey", "SH"}, Key{"Folders", "FolderKey", "DH"},
                         Key{"Families", "FamilyKey", "FH"}}) {
        SCOPED_TRACE(k.table);
        // The tables hold the objects of both jobs, so a count of 1 means that the merged copies
        // did not take SH, DH or FH along.
        EXPECT_EQ(Count(QByteArray("SELECT COUNT(*) FROM ") + k.table + " WHERE " + k.column + "='" + k.key + "'"), 1)
            << "the associated job's own only";
    }
    document->CloseDocument();
    // The associated job is opened again to look at its content, since the counts above tell
    // nothing about which job a row belongs to.
    ASSERT_TRUE(document->OpenDocument(associated, OpenToWork));
    EXPECT_EQ(document->GetSubjects().size(), 1) << "the associated job is as it was";
    document->CloseDocument();
}

TEST_F(JobFileImport, ACancelledTransferDeletesTheNewJobAndTheDraftSizeComesBack)
{
    // A linked picture that is gone by the time of the transfer: the question is answered Abort.
    const QString picture = m_dir.filePath(QStringLiteral("linked.jpg"));
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The picture has to exist while it is inserted and the job file is saved; it is removed only
    // afterwards.
    ASSERT_TRUE(image.save(picture, "JPG"));
    const QString path = m_dir.filePath(QStringLiteral("cancel.qwf"));
    {
        DocumentPtr file = MakeDocument(BackEndJobFile);
        ASSERT_TRUE(file->NewDocument(path, 0, {}, false));
        CImageSource source;
        source.bitmap = BitmapFromQImage(image);
        source.file = picture;
        // Marked as linked, so the transfer has to go back to the picture's own file, and its
        // absence raises the question.
        source.flags = CImageSource::Linked;
        file->InsertImage(ImageTypeIndividual, source, -1);
        ASSERT_TRUE(file->SaveDocument());
        file->CloseDocument();
    }
    ASSERT_TRUE(QFile::remove(picture));
    // Counted beforehand so that the check after the cancel does not depend on how many jobs the
    // database already holds.
    const qint64 jobs = Count("SELECT COUNT(*) FROM Jobs");
    // A distinctive value that the test can recognise again if the transfer changes the option on
    // its way.
    GetJobFileOptions().DefaultDraftSize = 777;
    DocumentPtr document = MakeDocument(BackEndDatabase);
    EXPECT_FALSE(document->NewJobFromJobFile(path, 0, nullptr));
    // Exactly one box is wanted, and the check is fatal because the first message is read next. A
    // second one would mean that the cancel was also reported as an error.
    ASSERT_EQ(m_ui.messages.size(), 1) << m_ui.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(m_ui.messages[0].contains(QStringLiteral("linked.jpg"))) << "the question only, no error report";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Jobs"), jobs) << "the new job is deleted";
    EXPECT_FALSE(document->IsOpen());
    EXPECT_EQ(GetJobFileOptions().DefaultDraftSize, 777);
}

TEST_F(JobFileImport, AFailedCreationRestoresTheDraftSize)
{
    const QString path = JobFile("lost.qwf", "S1", "", "");
    // Set after the file is made, so the value checked at the end is the one in force when the
    // creation fails.
    GetJobFileOptions().DefaultDraftSize = 555;
    DocumentPtr document = MakeDocument(BackEndDatabase);
    // The connection is gone before the job is made.
    sql::CloseDatabase();
    // The failure has to come back as false; an exception leaving this call would fail the test
    // before the option is checked.
    EXPECT_FALSE(document->NewJobFromJobFile(path, 0, nullptr));
    EXPECT_EQ(GetJobFileOptions().DefaultDraftSize, 555);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Jobs WHERE Name='lost'"), 0);
}

TEST_F(JobFileImport, AFileThatDoesNotOpenChangesNothing)
{
    const QString path = m_dir.filePath(QStringLiteral("broken.qwf"));
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file exists and has the right suffix, so opening it fails because of its content and not
    // because it is missing.
    broken.write("not a job file");
    broken.close();
    DocumentPtr document = MakeDocument(BackEndDatabase);
    EXPECT_FALSE(document->ImportJobFile(path, nullptr));
    // The second way in is tried on the same document, which must still be usable after the failed
    // import.
    EXPECT_FALSE(document->NewJobFromJobFile(path, 0, nullptr));
    // The file is opened before anything is asked, so a broken one never reaches the import
    // question.
    EXPECT_TRUE(m_ui.questions.empty());
    EXPECT_EQ(m_ui.messages.size(), 2u) << "each run tells the user once";
}

} // namespace
