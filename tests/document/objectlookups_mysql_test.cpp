// The subject lookup and the family identifier lookup on both back ends, a job file and a
// database job on the private test server: what each finds for the same job and what its rows
// carry.
#include "tests/support/bothbackendstest.h"

#include "document/createdocument.h"
#include "document/lookupsubjectquery.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "platform/com/variant.h"
#include "sql/mysql.h"

#include <string>
#include <vector>

namespace {

class ObjectLookups : public testenv::BothBackEndsTest {
protected:
    void SetUp() override
    {
        BothBackEndsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        NewJob(QStringLiteral("Lookups"));
        if (auto* back = dynamic_cast<CTheDocumentSQL*>(m_document->Impl()))
            m_job = QByteArray::number(back->GetOpenJobID());
        ASSERT_EQ(Database(), !m_job.isEmpty());
    }

    // A field of the subjects (field set 3) or families (5) that the back end keeps as a column of
    // its own: a details column of the database, a field of the job file's set.
    CObjectID Field(int fieldSet, const char* name)
    {
        if (Database()) {
            m_db->Query(QByteArray("ALTER TABLE ") + (fieldSet == 3 ? "SubjectDetails" : "FamilyDetails") + " ADD COLUMN `" +
                        name + "` VARCHAR(64) NULL");
            m_db->Query("INSERT INTO Fields (JobID,FieldSet,Sequence,Name,Type) VALUES (NULL," + QByteArray::number(fieldSet) +
                        ",1,'" + name + "',0)");
            return CObjectID(QString::number(m_db->GetLastInsertId()));
        }
        CDetailsField field;
        field.id = CObjectID(QString::fromLatin1(name));
        field.name = QString::fromLatin1(name);
        field.type = DFT_TEXT;
        // The job's sets hold only the fields the test made, so no default field takes a role.
        CDetailsFields& fields = fieldSet == 3 ? m_subjectFields : m_familyFields;
        fields.Add(field);
        if (fieldSet == 3)
            m_document->SetItemDetailFields(fields);
        else
            m_document->SetFamilyDetailFields(fields);
        return field.id;
    }

    CDetailsFields m_subjectFields;
    CDetailsFields m_familyFields;
    QByteArray m_job;
};

CDetailsValues Values(std::initializer_list<std::pair<CObjectID, const char*>> values)
{
    CDetailsValues result;
    for (const auto& value : values)
        result.SetValue(value.first, Variant(QString::fromUtf8(value.second)));
    return result;
}

TEST_P(ObjectLookups, TheSubjectLookupMatchesPrefixesAndItsRowsCarryTheJobAndFolder)
{
    const CObjectID last = Field(3, "LastName");
    const CObjectID first = Field(3, "FirstName");
    const CObjectID room = m_document->CreateFolder(CObjectID(), QStringLiteral("Room 5"), CDetailsValues(), QString());
    const CObjectID smith = m_document->CreateSubject(room, QString(), Values({{last, "Smith"}, {first, "Anne"}}),
                                                      QStringLiteral("SMB00001"));
    m_document->CreateSubject(CObjectID(), QString(), Values({{last, "Q_x"}, {first, "Lee"}}), QStringLiteral("ZZZ00006"));
    m_document->CreateSubject(CObjectID(), QString(), Values({{last, "Qax"}, {first, "Lee"}}), QStringLiteral("ZZZ00007"));
    m_document->CreateSubject(CObjectID(), QString(), Values({{last, "O'Neil;"}, {first, "Kim"}}), QStringLiteral("ZZZ00008"));

    // The database compares with LIKE, where "%" and "_" are wildcards, and orders a rank's rows
    // by its column in the server's collation ("Qax" before "Q_x"); the job file compares the
    // texts and keeps the subjects' order.
    struct Case {
        const char* name;
        QString text;
        std::vector<std::string> database;
        std::vector<std::string> jobFile;
    } cases[] = {
        {"a last name", QStringLiteral("smi"), {"3:SMB00001"}, {"3:SMB00001"}},
        {"an underscore", QStringLiteral("Q_"), {"3:ZZZ00007", "3:ZZZ00006"}, {"3:ZZZ00006"}},
        {"a percent sign", QStringLiteral("Q%x"), {"3:ZZZ00007", "3:ZZZ00006"}, {}},
        {"a quote and a semicolon", QStringLiteral("O'Neil;"), {"3:ZZZ00008"}, {"3:ZZZ00008"}},
        {"one character", QStringLiteral(" Q "), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LookupSubjectQuery query(c.text);
        CObjectIDList found;
        m_document->QuerySubjects(query, found);
        EXPECT_TRUE(query.HasLastName());
        EXPECT_TRUE(query.HasFirstName());
        std::vector<std::string> rows;
        for (LookupSubjectRow row = query.Next(); row.kind != 0; row = query.Next()) {
            rows.push_back(std::to_string(row.kind) + ":" + row.key.toStdString());
            // The job and home folder of the row: the database's ids, nothing in a job file.
            if (row.subject == smith) {
                EXPECT_EQ(row.jobId, Database() ? QString::fromLatin1(m_job) : QString());
                EXPECT_EQ(row.folderId, Database() ? room.Text() : QString());
                EXPECT_EQ(row.folderName, QStringLiteral("Room 5"));
            } else {
                EXPECT_EQ(row.jobId, Database() ? QString::fromLatin1(m_job) : QString());
                EXPECT_TRUE(row.folderId.isEmpty()) << "no home folder";
            }
        }
        EXPECT_EQ(rows, Database() ? c.database : c.jobFile);
        EXPECT_EQ(size_t(found.size()), rows.size());
    }
}

TEST_P(ObjectLookups, AFamilyIsFoundByTheFirstFamilyInJobOrderThatCarriesTheIdentifier)
{
    const CObjectID id = Field(5, "ID");
    const CObjectID a = m_document->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("A"), Values({{id, "F-1"}}), QString());
    const CObjectID b = m_document->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("B"), Values({{id, "F-2"}}), QString());
    const CObjectID c = m_document->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("C"), CDetailsValues(), QString());
    ASSERT_EQ(m_document->GetFamilies(), (CObjectIDList{a, b, c}));
    m_document->SetFamilyIdentifier(b, QStringLiteral("f-1"));
    m_document->SetFamilyIdentifier(c, QStringLiteral("C-9"));
    struct Case {
        const char* name;
        QString text;
        CObjectID database;
    } cases[] = {
        {"an earlier family's field before a later family's identifier", QStringLiteral("F-1"), a},
        {"a field", QStringLiteral("f-2"), b},
        {"an identifier, in another case", QStringLiteral("c-9"), c},
        {"nothing carries it", QStringLiteral("F-3"), CObjectID()},
        {"the empty text", QString(), CObjectID()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A job file keeps no family identifier and finds nothing by one.
        EXPECT_EQ(m_document->FindFamilyByIdentifier(k.text), Database() ? k.database : CObjectID());
    }
    m_document->SetFamilyIdentifier(a, QStringLiteral("F-2"));
    EXPECT_EQ(m_document->FindFamilyByIdentifier(QStringLiteral("F-2")), Database() ? a : CObjectID())
        << "an earlier family's identifier before a later family's field";
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, ObjectLookups, testenv::BothBackEndsTest::BackEnds(),
                         testenv::BothBackEndsTest::Name);

} // namespace
