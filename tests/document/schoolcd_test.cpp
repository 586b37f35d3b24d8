// A new job file from a school data CD made by the test: grades become folders, lines subjects
// with their pictures; the volume change and the picture prompts are answered by the responder.
#include "document/createdocument.h"
#include "document/fieldtexts.h"
#include "document/thedocument.h"
#include "platform/ui/messagebox.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <map>

using namespace jobfiletest;

namespace {

// Writes README.TXT, INDEX.TXT and small pictures to a fresh folder, imports it with
// NewJobFromSchoolCD and reads the result back through the document. Each test installs a
// responder that answers the import's message boxes, and these answers decide which pictures and
// lines get in. The three tests cover a full import with each kind of answer, a cancelled volume
// change and a folder without an index. The fixture gives every test a new document and folder and
// puts the job type option back afterwards.
constexpr int kJobFileSchoolcd = 2;

void WriteTextSchoolcd(const QString& path, const QByteArray& text)
{
    QFile file(path);
    // Fails the test but leaves only this helper; the file is closed when it goes out of scope.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

void WritePictureSchoolcd(const QString& path, Qt::GlobalColor colour)
{
    QImage picture(24, 32, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(path, "JPG"));
}

class SchoolCd : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
    void SetUp() override
    {
        PrepareJobFileFolder();
        m_savedJobTypes = DocumentJobTypesOption();
        DocumentJobTypesOption() = 3;
        m_cd = testenv::NewFolder(QStringLiteral("school-cd"));
        ASSERT_TRUE(QDir(m_cd).mkpath(QStringLiteral("images/sub")));
        m_doc = std::make_unique<CTheDocument>(kJobFileSchoolcd);
    }
    void TearDown() override
    {
        m_doc.reset();
        DocumentJobTypesOption() = m_savedJobTypes;
    }
    QString Detail(const CObjectID& subject, const char* field) const
    {
        const CDetailsFields fields = m_doc->GetItemDetailFields();
        // The marker tells a field that does not exist from one whose value is empty.
        if (!fields.ContainsName(QString::fromLatin1(field)))
            return QStringLiteral("<no field>");
        return VariantToText(m_doc->GetSubjectDetails(subject).GetValue(fields.GetByName(QString::fromLatin1(field)).id));
    }
    // Subjects by last name.
    std::map<QString, CObjectID> Subjects() const
    {
        // Subjects with the same last name would overwrite each other here, so the index lines
        // need distinct last names for the counts to hold.
        std::map<QString, CObjectID> byName;
        for (const CObjectID& subject : m_doc->GetSubjects())
            byName[Detail(subject, "Lastname")] = subject;
        return byName;
    }

    int m_savedJobTypes = 0;
    QString m_cd;
    std::unique_ptr<CTheDocument> m_doc;
};

TEST_F(SchoolCd, LinesBecomeSubjectsWithTheirPicturesAndThePromptsDecide)
{
    // Upper-case names in the lines, lower-case files on the disc: found ignoring case.
    WritePictureSchoolcd(m_cd + QStringLiteral("/images/ann.jpg"), Qt::red);
    WritePictureSchoolcd(m_cd + QStringLiteral("/images/sub/bob.jpg"), Qt::green);
    WritePictureSchoolcd(m_cd + QStringLiteral("/images/cy.jpg"), Qt::blue);
    // A definition's number is the column in the index line. Columns 3 and 7 have fixed meanings,
    // so Ignored and Room are not used; 11 becomes Locker, and 12 becomes lastname2 because
    // Lastname is taken, whatever the case. Column 13 has no definition and is named Field9, the
    // ninth counted from the last name in column 5. The Principal line shows that a value needs no
    // equals sign, and a line without a bracketed key is passed over.
    WriteTextSchoolcd(m_cd + QStringLiteral("/README.TXT"),
              "[School Name] = Springfield High\r\n"
              "  [# Fields] = 9\r\n"
              "[Field Definition #3] = Ignored\r\n"
              "[Field Definition #7] = Room\r\n"
              "[Field Definition #11] = Locker\r\n"
              "[Field Definition #12] = lastname\r\n"
              "[Principal]   Skinner\r\n"
              "not a key\r\n");
    // The second line ends early, has a folder with a trailing backslash and a quoted name in
    // which doubled quotes stand for one. The third changes the volume and brings the first
    // prompt. Then LATE.JPG is missing until a retry, the passwd line is ignored and GONE.JPG
    // aborts the import. The subjects Outside and Gone are still made, without pictures, while the
    // last line is not reached.
    WriteTextSchoolcd(m_cd + QStringLiteral("/INDEX.TXT"),
              "VOL1\tIMAGES\tANN.JPG\tGrade A\tSmith\tAnn\t101\t2\tMrs K\tA\tL7\tx\tninth\r\n"
              "VOL1\tIMAGES\\SUB\\\tBOB.JPG\tgrade a\tJones\t\"Bob \"\"B\"\"\"\r\n"
              "VOL2\tIMAGES\tCY.JPG\tGrade A\tCole\tCy\r\n"
              "VOL2\tIMAGES\tLATE.JPG\t\tLate\tLou\r\n"
              "VOL2\t..\\..\\etc\tpasswd\tGrade A\tOutside\tOla\r\n"
              "VOL2\tIMAGES\tGONE.JPG\tGrade A\tGone\tGil\r\n"
              "VOL2\tIMAGES\tCY.JPG\tGrade A\tNever\tNed\r\n"
              "\r\n");
    QStringList prompts;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT flags) {
        prompts << text;
        // MB_OKCANCEL is 1 and MB_ABORTRETRYIGNORE is 2, so this bit tells the volume prompt from
        // the picture prompts.
        if (flags & MB_OKCANCEL)
            return IDOK;
        // The path in the prompt may be spelled in another case than the index. The picture is
        // written before the answer, so the retry finds it and no further prompt comes for it.
        if (text.contains(QStringLiteral("LATE.JPG"), Qt::CaseInsensitive)) {
            // The user finds the picture and retries.
            WritePictureSchoolcd(m_cd + QStringLiteral("/images/LATE.JPG"), Qt::yellow);
            return IDRETRY;
        }
        if (text.contains(QStringLiteral("passwd")))
            return IDIGNORE;
        return IDABORT;
    });
    ASSERT_TRUE(m_doc->NewJobFromSchoolCD(m_cd, nullptr));

    // Has to stop the test on a wrong count, because the lines below index the list up to 3.
    ASSERT_EQ(prompts.size(), 4) << prompts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prompts[0], QStringLiteral("Insert CD with volume name VOL2"));
    EXPECT_TRUE(prompts[1].startsWith(QStringLiteral("Insert CD containing bitmap image file "))) << prompts[1].toStdString();
    EXPECT_TRUE(prompts[2].startsWith(QStringLiteral("Cannot open bitmap image file "))) << prompts[2].toStdString();
    EXPECT_TRUE(prompts[3].startsWith(QStringLiteral("Insert CD containing bitmap image file "))) << prompts[3].toStdString();
    EXPECT_TRUE(prompts[3].contains(QStringLiteral("GONE.JPG")));

    const CDetailsFields fields = m_doc->GetItemDetailFields();
    EXPECT_EQ(fields.GetByName(QStringLiteral("Lastname")).special, DSR_LAST_NAME);
    EXPECT_EQ(fields.GetByName(QStringLiteral("Firstname")).special, DSR_FIRST_NAME);
    for (const char* name : {"HomeRoom", "Period", "TeacherName", "Track", "Locker", "lastname2", "Field9"})
        EXPECT_TRUE(fields.ContainsName(QString::fromLatin1(name))) << name;
    for (const char* name : {"Ignored", "Room"})
        EXPECT_FALSE(fields.ContainsName(QString::fromLatin1(name))) << name;

    const std::map<QString, CObjectID> subjects = Subjects();
    // Smith, Jones, Cole, Late, Outside and Gone.
    ASSERT_EQ(subjects.size(), 6u) << "Abort stops after the current subject";
    EXPECT_FALSE(subjects.count(QStringLiteral("Never")));
    const CObjectID ann = subjects.at(QStringLiteral("Smith"));
    EXPECT_EQ(Detail(ann, "HomeRoom"), QStringLiteral("101"));
    EXPECT_EQ(Detail(ann, "Track"), QStringLiteral("A"));
    EXPECT_EQ(Detail(ann, "Locker"), QStringLiteral("L7"));
    EXPECT_EQ(Detail(ann, "lastname2"), QStringLiteral("x"));
    EXPECT_EQ(Detail(ann, "Field9"), QStringLiteral("ninth"));
    EXPECT_EQ(Detail(subjects.at(QStringLiteral("Jones")), "Firstname"), QStringLiteral("Bob \"B\""));

    // Grades are told apart by their exact text; a line without one has no folder.
    const CObjectID gradeA = m_doc->GetSubjectHomeFolder(ann);
    const CObjectID lower = m_doc->GetSubjectHomeFolder(subjects.at(QStringLiteral("Jones")));
    // Three spellings of the grade column occur, Grade A, grade a and empty; the empty one makes
    // no folder.
    EXPECT_EQ(m_doc->GetFolders().size(), 2);
    EXPECT_EQ(m_doc->GetFolderName(gradeA), QStringLiteral("Grade A"));
    EXPECT_EQ(m_doc->GetFolderName(lower), QStringLiteral("grade a"));
    EXPECT_EQ(m_doc->GetSubjectHomeFolder(subjects.at(QStringLiteral("Cole"))), gradeA);
    EXPECT_TRUE(m_doc->GetSubjectHomeFolder(subjects.at(QStringLiteral("Late"))).IsEmpty());

    for (const char* name : {"Smith", "Jones", "Cole", "Late"})
        EXPECT_EQ(m_doc->GetObjectImages(CTypedObjectID(OT_SUBJECT, subjects.at(QString::fromLatin1(name)))).size(), 1) << name;
    for (const char* name : {"Outside", "Gone"})
        EXPECT_TRUE(m_doc->GetObjectImages(CTypedObjectID(OT_SUBJECT, subjects.at(QString::fromLatin1(name)))).isEmpty()) << name;
    // One each for Smith, Jones, Cole and Late; the ignored and the aborted picture leave no image
    // behind.
    EXPECT_EQ(m_doc->GetImages(ImageTypeIndividual).size(), 4);

    const CDetailsFields jobFields = m_doc->GetFileDetailFields();
    ASSERT_TRUE(jobFields.ContainsName(QStringLiteral("School Name")));
    ASSERT_TRUE(jobFields.ContainsName(QStringLiteral("Principal")));
    const CDetailsValues job = m_doc->GetJobDetails();
    EXPECT_EQ(VariantToText(job.GetValue(jobFields.GetByName(QStringLiteral("School Name")).id)), QStringLiteral("Springfield High"));
    EXPECT_EQ(VariantToText(job.GetValue(jobFields.GetByName(QStringLiteral("Principal")).id)), QStringLiteral("Skinner"));
}

TEST_F(SchoolCd, CancelAtTheVolumePromptKeepsWhatWasImported)
{
    WritePictureSchoolcd(m_cd + QStringLiteral("/images/ann.jpg"), Qt::red);
    // Two lines of VOL1 use the same file and give two subjects with an image each. The third line
    // asks for VOL2; after Cancel its subject Jones is kept without a picture and the fourth line
    // is not read, which makes three subjects, two images and one question.
    WriteTextSchoolcd(m_cd + QStringLiteral("/INDEX.TXT"),
              "VOL1\timages\tann.jpg\t1\tSmith\tAnn\n"
              "VOL1\timages\tann.jpg\t1\tSmith2\tAnn\n"
              "VOL2\timages\tann.jpg\t1\tJones\tBob\n"
              "VOL2\timages\tann.jpg\t1\tCole\tCy\n");
    int asked = 0;
    ScopedMessageBoxResponder responder([&](const QString&, const QString&, UINT) {
        ++asked;
        return IDCANCEL;
    });
    ASSERT_TRUE(m_doc->NewJobFromSchoolCD(m_cd, nullptr));
    EXPECT_EQ(asked, 1);
    const std::map<QString, CObjectID> subjects = Subjects();
    EXPECT_EQ(subjects.size(), 3u);
    EXPECT_EQ(m_doc->GetImages(ImageTypeIndividual).size(), 2);
    // Without README.TXT the extra columns are named by number and the job has no school.
    EXPECT_FALSE(m_doc->GetFileDetailFields().ContainsName(QStringLiteral("School Name")));
}

TEST_F(SchoolCd, AMissingIndexMakesNoJob)
{
    // The folder holds no INDEX.TXT, so one message with its full path is expected, in the
    // platform's separators, and the document must stay closed.
    QStringList messages;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        messages << text;
        return IDOK;
    });
    EXPECT_FALSE(m_doc->NewJobFromSchoolCD(m_cd, nullptr));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QDir::toNativeSeparators(m_cd + QStringLiteral("/INDEX.TXT")) + QStringLiteral(" file missing or invalid"));
    EXPECT_FALSE(m_doc->IsOpen());
}

} // namespace
