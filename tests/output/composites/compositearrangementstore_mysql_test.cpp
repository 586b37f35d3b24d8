// The composite page's store of finished arrangements in a database job on the private test
// server: kept per job and key, seen by a second workstation on the same job.
#include "tests/output/composites/arrangementstorecheck.h"
#include "tests/support/schemajobtest.h"
#include "tests/sql/mysqltestenv.h"

#include "document/createdocument.h"
#include "document/sql/documentsql.h"
#include "sql/server.h"

namespace {

class CompositeArrangementStore : public testenv::SchemaJobTest {
protected:
    CompositeArrangementStore() : SchemaJobTest(QStringLiteral("SQL:Class composites")) {}
    qint64 Count(const QByteArray& text) { return m_db->Query(text)->GetSingleValue().ToInt64(); }
};

TEST_F(CompositeArrangementStore, TheJobKeepsItsArrangementsForEveryWorkstation)
{
    arrangementstore::ExpectTheStoreServesArrangements(m_document);
    auto* back = dynamic_cast<CTheDocumentSQL*>(m_document->Impl());
    ASSERT_TRUE(back);
    const QByteArray job = QByteArray::number(back->GetOpenJobID());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CompositePageArrangements WHERE JobID=" + job), 2);

    // A second workstation on the same job is answered from the rows: no search.
    const QString path = m_document->GetPathName();
    DocumentPtr other = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(other->OpenDocument(path, 0)) << path.toStdString();
    CCompositePage::ARRANGEMENT_CACHE cache(other);
    CCompositePage::ARRANGEMENT arrangement(&cache);
    arrangement.Start(arrangementstore::TwoAreas(), arrangementstore::kBlock, 30, 0, 0, 0, arrangementstore::kBoard);
    EXPECT_FALSE(arrangement.Computed());
    EXPECT_TRUE(arrangement.IsReady());
    EXPECT_EQ(arrangementstore::Cells(arrangement), 30);

    // Another job of the database has none of them, and a key differing only in case misses.
    DocumentPtr another = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(another->NewDocument(QStringLiteral("SQL:Another"), 0, {}, false));
    EXPECT_TRUE(another->GetCompositeArrangement(arrangement.GetKey()).isEmpty());
    const QString key = arrangement.GetKey();
    QString flipped = key;
    for (QChar& c : flipped)
        c = c.isUpper() ? c.toLower() : c.toUpper();
    ASSERT_NE(flipped, key);
    EXPECT_TRUE(other->GetCompositeArrangement(flipped).isEmpty());
}

} // namespace
