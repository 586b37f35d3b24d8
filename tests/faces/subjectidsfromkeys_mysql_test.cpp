// Subject ids from the keys the faces matcher reports, on a job file (ids and keys the same text)
// and on a database job (ids that differ from the keys).
#include "tests/sql/mysqltestenv.h"
#include "tests/support/schemajobtest.h"

#include "document/createdocument.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "faces/subjectidsfromkeys.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <ostream>

namespace {

// Looks up the same keys on one small job per back end and compares the answer with the ids the
// job gave when it created the subjects. SetUp makes a folder with subjects under the keys K1, 42
// and an empty text, and the test passes key lists through Ids, checking order, length and the
// job's modified flag. Everything goes through m_doc, which has to hold a document before the
// subjects are created and is let go before the base class tears down.
enum class KeysBackEnd { JobFile, Database };

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the enum's namespace
// for failures to show the back end by name.
void PrintTo(const KeysBackEnd& backEnd, std::ostream* os) { *os << (backEnd == KeysBackEnd::JobFile ? "JobFile" : "Database"); }

class SubjectKeys : public testenv::SchemaJobSetUp, public ::testing::WithParamInterface<KeysBackEnd> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
        testenv::ResetGlobals();
        const QString folder = testenv::NewFolder(QStringLiteral("subjectkeys"));
        if (GetParam() == KeysBackEnd::Database) {
            SetUpDatabaseJob(m_doc, QStringLiteral("SQL:SubjectKeys"));
            // A skip or fatal failure inside the helper only leaves the helper, so without this
            // return the lines below would go on with a document that may not have been set up.
            if (IsSkipped() || HasFatalFailure())
                return;
        } else {
            GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
            m_doc = MakeDocument(BackEndJobFile);
            ASSERT_TRUE(m_doc->NewDocument(folder + QStringLiteral("/Keys.qwf"), 0, JobAttributes(), false));
        }
        const CObjectID room = m_doc->CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QStringLiteral("R"));
        m_ann = m_doc->CreateSubject(room, QString(), CDetailsValues(), QStringLiteral("K1"));
        // The key is all digits so that the number 42, turned into text, can find this subject.
        m_bob = m_doc->CreateSubject(room, QString(), CDetailsValues(), QStringLiteral("42"));
        m_nameless = m_doc->CreateSubject(room, QString(), CDetailsValues(), QString());
    }
    void TearDown() override
    {
        m_doc = DocumentPtr();
        SchemaTest::TearDown();
    }

    QStringList Ids(const QList<QVariant>& keys) { return SubjectIdsFromKeys(m_doc, keys.cbegin(), keys.cend()); }

    DocumentPtr m_doc;
    CObjectID m_ann, m_bob, m_nameless;
};

} // namespace

TEST_P(SubjectKeys, OneIdPerKeyInOrderWithEmptyIdsForUnknownKeys)
{
    if (IsSkipped())
        GTEST_SKIP();
    const QString ann = m_ann.Text(), bob = m_bob.Text();
    if (GetParam() == KeysBackEnd::Database) {
        // Without the difference, a lookup that merely handed the keys back would pass on both
        // back ends.
        ASSERT_NE(ann, QStringLiteral("K1")) << "a database job's ids are not its keys";
    }
    struct Case {
        const char* name;
        QList<QVariant> keys;
        QStringList ids;
    } cases[] = {
        {"no keys", {}, {}},
        {"in the matcher's order", {QStringLiteral("42"), QStringLiteral("K1")}, {bob, ann}},
        {"an unknown key keeps its place", {QStringLiteral("K1"), QStringLiteral("nobody"), QStringLiteral("42")}, {ann, QString(), bob}},
        {"a key twice gives its id twice", {QStringLiteral("K1"), QStringLiteral("K1")}, {ann, ann}},
        {"a number is looked up by its text", {QVariant(42)}, {bob}},
    };
    // Creating the subjects may already have set the flag, so it is compared with its earlier
    // state and not with false.
    const bool modified = m_doc->IsModified();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QVariant> before = c.keys;
        EXPECT_EQ(Ids(c.keys), c.ids);
        EXPECT_EQ(c.keys, before) << "the keys stay as they were";
    }
    // An empty key is looked up like any other, and its answer kept.
    const QStringList empty = Ids({QString(), QStringLiteral("K1")});
    // Fatal, because the next lines index both entries.
    ASSERT_EQ(empty.size(), 2);
    // The job itself supplies the expected id, so the check holds whether or not a back end finds
    // a subject under an empty key.
    EXPECT_EQ(empty[0], m_doc->FindSubjectByKey(QString()).Text());
    EXPECT_EQ(empty[1], ann);
    EXPECT_EQ(m_doc->IsModified(), modified) << "the lookups change nothing";
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, SubjectKeys, ::testing::Values(KeysBackEnd::JobFile, KeysBackEnd::Database),
                         [](const ::testing::TestParamInfo<KeysBackEnd>& param) {
                             return std::string(param.param == KeysBackEnd::JobFile ? "JobFile" : "Database");
                         });
