// A new database job from a school data CD: the database's default subject fields are reused by
// name (any letter case) or by role, the school's name is proposed for the job, and the job is
// active once the lines are in.
#include "tests/support/bothbackendstest.h"

#include "document/createdocument.h"
#include "document/fieldtexts.h"
#include "document/thedocument.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "zorimage/engine.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Imports a one-line school CD, written to a temporary folder, into a database that already has
// two default subject fields. The fixture installs an interface that accepts the proposed job and
// records the name and any message, so no dialog waits for a user. The document starts as a job
// file and has to end on the database back end. The test then reads fields, subject and picture
// through the document, and the active mark straight from the Jobs table.
constexpr int kDatabasePreferred = 0;

// Returning true without touching choice accepts the job as proposed. Messages are answered with
// OK and kept, so the test can require that there were none.
struct AnswersSchoolcd : UserInterface {
    bool SelectDatabaseJob(DatabaseJobChoice& choice, const std::shared_ptr<sql::Server>&, QWidget*) override
    {
        proposed << choice.jobName;
        return true;
    }
    int MessageBox(const QString&, const QString& text, UINT) override
    {
        messages << text;
        return IDOK;
    }
    QStringList proposed;
    QStringList messages;
};

class SchoolCdDatabase : public testenv::DatabaseJobTest {
protected:
    void SetUp() override
    {
        DatabaseJobTest::SetUp();
        // A skip or fatal failure in the base class only returns from its own SetUp, so it has to
        // be asked for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_cd.isValid());
        m_savedJobTypes = DocumentJobTypesOption();
        DocumentJobTypesOption() = kDatabasePreferred;
        m_installed = std::make_unique<ScopedUserInterface>(&m_ui);
    }
    void TearDown() override
    {
        m_installed.reset();
        DocumentJobTypesOption() = m_savedJobTypes;
        DatabaseJobTest::TearDown();
    }
    void Write(const QString& name, const QByteArray& text)
    {
        QFile file(QDir(m_cd.path()).filePath(name));
        // A failed ASSERT_TRUE leaves this helper, not the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // A default subject field of the database for every job: a column of the subjects' details.
    void AddDefaultSubjectField(int sequence, const QByteArray& name, std::int32_t role)
    {
        auto insert = m_db->Prepare("INSERT INTO Fields (SeasonID,JobID,FieldSet,Sequence,Name,Type,Special,Value) "
                                    "VALUES (NULL,NULL,?,?,?,?,?,'')",
                                    5);
        // Values are bound from index 0, in the order of the question marks; a field without a
        // role gets a NULL in Special.
        insert->BindValue(0, sql::Value(std::int32_t(DFS_SUBJECTS)));
        insert->BindValue(1, sql::Value(std::int32_t(sequence)));
        insert->BindValue(2, sql::Value(QString::fromLatin1(name)));
        insert->BindValue(3, sql::Value(std::int32_t(DFT_TEXT)));
        insert->BindValue(4, role == DSR_NONE ? sql::Value() : sql::Value(std::int32_t(role)));
        insert->Execute();
        // The field also needs a column of its name to hold the values. A column name cannot be
        // bound as a value, so it goes into the text between backquotes and must not contain one.
        m_db->Query("ALTER TABLE SubjectDetails ADD COLUMN `" + name + "` VARCHAR(255) NULL");
    }

    QTemporaryDir m_cd;
    AnswersSchoolcd m_ui;
    // Declared after m_ui, and so destroyed before it, since it is given a pointer to that object.
    std::unique_ptr<ScopedUserInterface> m_installed;
    int m_savedJobTypes = 0;
};

TEST_F(SchoolCdDatabase, DefaultFieldsAreReusedByNameOrRoleAndTheJobEndsActive)
{
    // LASTNAME has no role and can be matched to the importer's Lastname by name alone; Given has
    // another name than Firstname and can be matched by its role alone.
    AddDefaultSubjectField(1, "LASTNAME", DSR_NONE);
    AddDefaultSubjectField(2, "Given", DSR_FIRST_NAME);
    ASSERT_TRUE(QDir(m_cd.path()).mkpath(QStringLiteral("img")));
    QImage portrait(16, 20, QImage::Format_RGB32);
    portrait.fill(Qt::red);
    ASSERT_TRUE(portrait.save(QDir(m_cd.path()).filePath(QStringLiteral("img/ann.jpg")), "JPG"));
    Write(QStringLiteral("README.TXT"), "[School Name] = Springfield\r\n");
    // The columns are volume, folder, file, grade, last name, first name and home room, separated
    // by tabs.
    Write(QStringLiteral("INDEX.TXT"), "V1\timg\tann.jpg\t1\tSmith\tAnn\t101\r\n");

    CTheDocument document(BackEndJobFile);
    ASSERT_TRUE(document.NewJobFromSchoolCD(m_cd.path(), nullptr));
    EXPECT_TRUE(m_ui.messages.isEmpty()) << m_ui.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(m_ui.proposed, QStringList{QStringLiteral("Springfield")});
    ASSERT_EQ(document.GetBackEndType(), BackEndDatabase);

    const CDetailsFields fields = document.GetItemDetailFields();
    // The database's own spelling is kept, and Lastname still finds it because names are looked up
    // ignoring case.
    EXPECT_EQ(fields.GetByName(QStringLiteral("Lastname")).name, QStringLiteral("LASTNAME")) << "reused by name";
    EXPECT_FALSE(fields.ContainsName(QStringLiteral("Firstname"))) << "the first-name role's field is reused";
    EXPECT_TRUE(fields.ContainsName(QStringLiteral("HomeRoom")));
    ASSERT_EQ(document.GetSubjects().size(), 1);
    const CObjectID subject = document.GetSubjects().front();
    const CDetailsValues values = document.GetSubjectDetails(subject);
    EXPECT_EQ(VariantToText(values.GetValue(fields.GetByName(QStringLiteral("LASTNAME")).id)), QStringLiteral("Smith"));
    EXPECT_EQ(VariantToText(values.GetValue(fields.GetByName(QStringLiteral("Given")).id)), QStringLiteral("Ann"));
    EXPECT_EQ(VariantToText(values.GetValue(fields.GetByName(QStringLiteral("HomeRoom")).id)), QStringLiteral("101"));
    EXPECT_EQ(document.GetObjectImages(CTypedObjectID(OT_SUBJECT, subject)).size(), 1);
    EXPECT_EQ(m_db->Query("SELECT IsActive FROM Jobs WHERE Name='Springfield'")->GetSingleValue().ToInt(), 1);
    document.CloseDocument();
}

} // namespace
