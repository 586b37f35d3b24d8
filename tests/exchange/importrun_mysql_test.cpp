// The import run into a database job on the private test server: the same phases as on a job
// file, through the same entity objects.
#include "tests/support/schemajobtest.h"
#include "tests/sql/mysqltestenv.h"

#include "core/qx/lazysettings.h"
#include "document/createdocument.h"
#include "document/thedocument.h"
#include "entities/entity.h"
#include "exchange/importfile.h"
#include "tests/exchange/importtestutil.h"

#include <gtest/gtest.h>

using M = ImportFileModel;

namespace {

class DatabaseImport : public testenv::SchemaJobTest {
protected:
    DatabaseImport() : SchemaJobTest(QStringLiteral("SQL:Import")) {}
};

} // namespace

TEST_F(DatabaseImport, SubjectsFamiliesAndFoldersOncePerDigest)
{
    DatabaseManager manager(m_document);
    const db_id_t id = manager.subjectFields()->addField(QStringLiteral("ID"), DFT_TEXT, DSR_UNIQUE);
    const db_id_t last = manager.subjectFields()->addField(QStringLiteral("Last"), DFT_TEXT, DSR_LAST_NAME);
    LazySettings settings;
    ImportFile import(&settings, &manager);
    auto model = importtest::ModelOf(QStringLiteral("ID,Last,Class,Family,Nick\n1,Lee,5A,Lee,a\n2,Lee,5A,lee,b\n1,Lee,5A,Lee,c\n"));
    importtest::ToField(*model, 0, M::AsSubjectData, id);
    importtest::ToField(*model, 1, M::AsSubjectData, last);
    importtest::ToName(*model, 2, M::AsFolderData);
    importtest::ToName(*model, 3, M::AsFamilyData);
    importtest::AddField(*model, 4, M::AsSubjectData, QStringLiteral("Nickname"), DFT_TEXT);
    model->setUniqueColumn(EntitySubject, 0);
    import.import(QString(), model, 1);

    const CObjectIDList subjects = m_document->GetSubjects();
    ASSERT_EQ(subjects.size(), 2);
    EXPECT_EQ(m_document->GetFolders().size(), 1);
    ASSERT_EQ(m_document->GetFamilies().size(), 1);
    EXPECT_EQ(m_document->GetSubjectFamilies(subjects[1]), CObjectIDList{m_document->GetFamilies().first()});
    const CDetailsFields fields = m_document->GetItemDetailFields();
    ASSERT_TRUE(fields.ContainsName(QStringLiteral("NICKNAME")));
    EXPECT_EQ(VariantToQVariant(m_document->GetSubjectDetail(subjects[1], fields.GetByName(QStringLiteral("NICKNAME")).id)).toString(),
              QStringLiteral("b"));
}
