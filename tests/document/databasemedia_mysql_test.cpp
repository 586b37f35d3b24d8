// The database back end's media against the private test server: aspect ratios by scope with the
// job's trim and head guide, graphics and backgrounds once per content, and colour profiles.
#include "tests/sql/mysqltestenv.h"

#include "core/events.h"
#include "document/createdocument.h"
#include "document/documentevents.h"
#include "document/qwf/jobfileevents.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "sql/server.h"

#include <string>
#include <vector>

namespace {

class DatabaseMedia : public sqltest::SchemaTest {
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(ConnectShared());
        m_document = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(m_document->NewDocument(QStringLiteral("SQL:Media"), 0, {}, false));
        m_back = dynamic_cast<CTheDocumentSQL*>(m_document->Impl());
        ASSERT_TRUE(m_back);
        m_job = QByteArray::number(m_back->GetOpenJobID());
    }
    void TearDown() override
    {
        m_back = nullptr;
        m_document = DocumentPtr();
        SchemaTest::TearDown();
    }
    qint64 Count(const QByteArray& sql) { return m_db->Query(sql)->GetSingleValue().ToInt64(); }
    QString Text(const QByteArray& sql) { return m_db->Query(sql)->GetSingleValue().ToQString(); }
    void Reread() { m_back->RefreshDocument(); }

    DocumentPtr m_document;
    CTheDocumentSQL* m_back = nullptr;
    QByteArray m_job;
};

struct EventLog : EventSink {
    std::vector<std::string> kinds;
    void OnEvent(EventSource*, Event* event) override { kinds.push_back(typeid(*event).name()); }
};

AspectRatio Ratio(const char* name, int width, int height, std::uint32_t colour)
{
    AspectRatio ratio;
    ratio.description = QString::fromLatin1(name);
    ratio.width = width;
    ratio.height = height;
    ratio.color = colour;
    return ratio;
}

TEST_F(DatabaseMedia, AspectRatiosShowWiderScopesFirstAndSaveOnlyTheJobsOwn)
{
    // A global default in the table's colour order (blue), and one of another job.
    m_db->Query("INSERT INTO AspectRatios (JobID,ImageType,Sequence,Description,X,Y,Color,IsOn) VALUES "
                "(NULL,-2,1,'4:5',4,5,255,1),(NULL,-1,1,'group',3,2,0,0)");
    AspectRatios read;
    m_back->GetAspectRatios(ImageTypeIndividual, read);
    ASSERT_EQ(read.List().size(), 1);
    EXPECT_TRUE(read.List()[0].readOnly);
    EXPECT_EQ(read.List()[0].color, 0xFF0000u);
    EXPECT_EQ(read.trim, ImageTrim());
    EXPECT_EQ(read.headGuide, HeadGuide());

    AspectRatioList list = read.List();
    list.append(Ratio("a", 1, 1, 0x0000FF));
    list.insert(1, Ratio("b", 5, 7, 0x123456));
    list.append(Ratio("c", 2, 3, 0));
    list.append(Ratio("d", 8, 10, 0));
    list.append(Ratio("e", 3, 5, 0));
    list.append(Ratio("f", 9, 16, 0));
    AspectRatios settings = read;
    settings.SetList(list);
    settings.trim = ImageTrim{true, 8, 10};
    settings.headGuide.IsOn = true;
    settings.headGuide.Top = 0.125f;
    EventLog log;
    m_document->Advise(&log);
    m_back->SetAspectRatios(ImageTypeIndividual, settings);
    m_document->Unadvise(&log);
    EXPECT_EQ(log.kinds, std::vector<std::string>{typeid(AspectRatiosChangeEvent).name()});
    // The inherited entry is not written and leaves no gap.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AspectRatios WHERE JobID=" + m_job), 6);
    EXPECT_EQ(Text("SELECT Description FROM AspectRatios WHERE Sequence=2 AND JobID=" + m_job), QStringLiteral("a"));
    EXPECT_EQ(Count("SELECT Color FROM AspectRatios WHERE Sequence=1 AND JobID=" + m_job), 0x563412);
    EXPECT_EQ(Count("SELECT Top FROM HeadGuides WHERE ImageType=-2 AND JobID=" + m_job), 13);
    EXPECT_EQ(Count("SELECT Bottom FROM HeadGuides WHERE ImageType=-2 AND JobID=" + m_job), 82);

    Reread();
    AspectRatios again;
    m_back->GetAspectRatios(ImageTypeIndividual, again);
    EXPECT_EQ(again.List().size(), 7);
    EXPECT_TRUE(again.List()[0].readOnly);
    EXPECT_EQ(again.List()[1].color, 0x123456u);
    EXPECT_EQ(again.trim, (ImageTrim{true, 8, 10}));
    EXPECT_FLOAT_EQ(again.headGuide.Top, 0.13f);

    // Five own entries shortened to three; the group type never gets head guides.
    AspectRatioList shorter = again.List().mid(0, 4);
    again.SetList(shorter);
    m_back->SetAspectRatios(ImageTypeIndividual, again);
    EXPECT_EQ(Count("SELECT MAX(Sequence) FROM AspectRatios WHERE JobID=" + m_job), 3);
    AspectRatios group;
    m_back->GetAspectRatios(ImageTypeGroup, group);
    m_back->SetAspectRatios(ImageTypeGroup, group);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM HeadGuides WHERE ImageType=-1 AND JobID=" + m_job), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageTrims WHERE ImageType=-1 AND JobID=" + m_job), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AspectRatios WHERE ImageType=-1 AND JobID IS NULL"), 1);

    // A failed save keeps the cache as the tables are.
    m_db->Query("RENAME TABLE ImageTrims TO ImageTrimsAway");
    AspectRatios failing = again;
    failing.trim.X = 99;
    EXPECT_ANY_THROW(m_back->SetAspectRatios(ImageTypeIndividual, failing));
    m_db->Query("RENAME TABLE ImageTrimsAway TO ImageTrims");
    AspectRatios kept;
    m_back->GetAspectRatios(ImageTypeIndividual, kept);
    EXPECT_EQ(kept.trim.X, 8);
    EXPECT_EQ(Count("SELECT MAX(Sequence) FROM AspectRatios WHERE JobID=" + m_job), 3);
}

} // namespace
