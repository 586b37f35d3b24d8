// A database job's design library and pack sets on the private server: the job's design folders
// from its Paths rows, the shared pack sets (PackSets rows without a job and their
// PackSetIncludes) loaded once per back end, and the whole list stored again after the dialog.
#include "tests/sql/mysqltestenv.h"

#include "core/events.h"
#include "design/designfile.h"
#include "design/designs.h"
#include "design/designtemplate.h"
#include "design/packs.h"
#include "document/createdocument.h"
#include "document/familypagemaker.h"
#include "document/ordersfilter.h"
#include "document/jobfileevents.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "sql/mysql.h"
#include "sql/server.h"
#include "tests/design/designtestutil.h"

#include <QDir>
#include <QFile>

using namespace designtest;

namespace {

// Counts the pack set events alone; the cast lets other events of the document pass uncounted.
struct PacksSink : EventSink {
    void OnEvent(EventSource*, Event* event) override
    {
        if (dynamic_cast<PacksChangeEvent*>(event))
            ++changes;
    }
    int changes = 0;
};

// What the dialog stands in for: the first set renamed, its first pack's key code emptied, a new
// set without packs appended; answers as told.
bool g_accept = true;
// Needs at least one set in packs. It changes packs whichever answer it gives, so a test that
// answers Cancel also proves that the caller handed over a copy and dropped it.
bool EditRunner(CPacks& packs, QWidget*)
{
    CPacks::CSet first = packs.GetSet(0);
    first.description = QStringLiteral("Spring 2027");
    // The entries are added anew, since one of them gets another key code. The key is carried over
    // unchanged, because the store finds the set's existing row by it.
    CPacks::CSet rebuilt;
    rebuilt.key = first.key;
    rebuilt.description = first.description;
    for (int i = 0; i < first.GetEntryCount(); ++i)
        rebuilt.AddEntry(first.GetEntry(i).layout, first.GetEntry(i).description, i == 0 ? QString() : first.GetEntry(i).keyCode);
    // The sets are gathered as copies before ClearSets empties the list they come from. Their
    // order here becomes their stored order.
    std::vector<CPacks::CSet> sets{rebuilt};
    for (int i = 1; i < packs.GetSetCount(); ++i)
        sets.push_back(packs.GetSet(i));
    CPacks::CSet empty;
    // Not the id of a row. The store recognizes a new set by this, inserts it and replaces the key
    // with the id of the new row.
    empty.key = QStringLiteral("NEWKEY");
    empty.description = QStringLiteral("Empty");
    sets.push_back(empty);
    packs.ClearSets();
    for (const CPacks::CSet& set : sets)
        packs.AddSet(set);
    return g_accept;
}

class DatabasePackSets : public sqltest::SchemaTest {
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterEngine();
        InstallDesignLibrary();
        CDesigns::StartWatching();
        SetPacksDialogRunner(EditRunner);
        g_accept = true;
        ASSERT_TRUE(ConnectShared());
        m_templates = testenv::NewFolder(QStringLiteral("dbpacksets"));
        std::shared_ptr<CDesignTemplate> layout = NewTemplate(0, false);
        // Differs from the file name on purpose: the layout is looked up as "Portrait", but its
        // display text is "Portrait 8x10", and a later test tells the two apart.
        layout->Description = QStringLiteral("Portrait 8x10");
        ASSERT_TRUE(layout->SaveAsSource(DesignSource::File(m_templates + QStringLiteral("/Portrait.plt"))));
        // The folder's row and the template must be in place before a test makes its job, because
        // the job's library is built from them.
        m_db->Query("INSERT INTO Paths (Type,Path) VALUES (3,'" + m_templates.toUtf8() + "')");
    }
    void TearDown() override
    {
        // The tests swap in runners of their own; clearing the runner here keeps the last one from
        // reaching the next test.
        SetPacksDialogRunner(nullptr);
        CDesigns::StopWatching();
        SchemaTest::TearDown();
    }
    qint64 Count(const QByteArray& sql) { return m_db->Query(sql)->GetSingleValue().ToInt64(); }
    // Runs a one-row insert and returns the new id as text, ready to be spliced into further SQL.
    // LAST_INSERT_ID() belongs to the connection, so it is asked on m_db straight after the
    // insert. For several rows it would give the first id only, which is why the multi-row inserts
    // below call Query directly.
    QByteArray Insert(const QByteArray& sql)
    {
        m_db->Query(sql);
        return QByteArray::number(Count("SELECT LAST_INSERT_ID()"));
    }
    DocumentPtr NewJob(const char* name)
    {
        DocumentPtr document = MakeDocument(BackEndDatabase);
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
        // function that returns a document.
        EXPECT_TRUE(document->NewDocument(QStringLiteral("SQL:") + QLatin1String(name), 0, {}, true));
        return document;
    }
    // The stored list as "Sequence:Description[Sequence:Layout/Description/KeyCode ...]", NULL as "~".
    QStringList StoredSets()
    {
        QStringList sets;
        // The LEFT JOIN keeps sets without packs. For those i.Sequence is NULL, which makes the
        // whole CONCAT NULL; GROUP_CONCAT skips it and the brackets stay empty, as in "3:Bare[]".
        // The "~" tells a stored NULL from an empty string.
        auto rows = m_db->Query(
            "SELECT s.Sequence,IFNULL(s.Description,'~'),GROUP_CONCAT(CONCAT(i.Sequence,':',IFNULL(i.Layout,'~'),'/',"
            "IFNULL(i.Description,'~'),'/',IFNULL(i.KeyCode,'~')) ORDER BY i.Sequence SEPARATOR ' ') FROM PackSets s "
            "LEFT JOIN PackSetIncludes i USING (PackSetID) WHERE s.JobID IS NULL GROUP BY s.PackSetID ORDER BY s.Sequence");
        while (rows->Next()) {
            sql::Value sequence, description, entries;
            rows->GetValue(0, &sequence);
            rows->GetValue(1, &description);
            rows->GetValue(2, &entries);
            sets << sequence.ToQString() + QLatin1Char(':') + description.ToQString() + QLatin1Char('[') + entries.ToQString()
                    + QLatin1Char(']');
        }
        return sets;
    }
    // The first call on a job makes its back end load the stored sets; later calls return what is
    // in memory. Where a test places this call therefore decides which rows the job knows.
    static CPacks Packs(const DocumentPtr& job)
    {
        CPacks packs;
        job->GetPackSets(packs);
        return packs;
    }
    // Gives each set as key=description/number of entries, in list order.
    static QStringList Describe(const CPacks& packs)
    {
        QStringList sets;
        for (int i = 0; i < packs.GetSetCount(); ++i)
            sets << packs.GetSet(i).key + QLatin1Char('=') + packs.GetSet(i).description + QLatin1Char('/')
                    + QString::number(packs.GetSet(i).GetEntryCount());
        return sets;
    }
    QString m_templates;
};

TEST_F(DatabasePackSets, TheJobsLibraryFollowsItsDesignFoldersAndAnEmptyDatabaseHasNoSets)
{
    if (IsSkipped())
        return;
    DocumentPtr job = NewJob("Library");
    CDesigns* designs = job->GetDesigns();
    ASSERT_NE(designs, nullptr);
    EXPECT_TRUE(designs->GetPackLayoutSet().Contains(QStringLiteral("PORTRAIT")));
    const CPacks packs = Packs(job);
    // With no set loaded nothing was added to the copy, so it still shares its body with the
    // library's definitions. A single AddSet would have ended that.
    EXPECT_TRUE(packs.SharesBodyWith(designs->GetPacks()));
    EXPECT_EQ(packs.GetSetCount(), 0);
    // This lookup goes through the pack layouts, not the sets: it succeeds, ignoring case, while
    // the job has no set at all.
    EXPECT_TRUE(job->HasPackSet(QStringLiteral("portrait")));
    EXPECT_FALSE(job->HasPackSet(QString())) << "the empty key names no layout";
    QString key;
    EXPECT_TRUE(job->FindPackSet(QStringLiteral("Portrait"), key));
    EXPECT_FALSE(job->FindPackSet(QString(), key));
    EXPECT_TRUE(job->IsValidPlateKey(QString()));
    EXPECT_FALSE(job->IsValidPlateKey(QStringLiteral("Portrait")));
    // Storing an empty list deletes the shared sets it read, and no job's own; a set another
    // workstation added since stays.
    const QByteArray jobId = QByteArray::number(dynamic_cast<CTheDocumentSQL*>(job->Impl())->GetOpenJobID());
    // The row must come after Packs(job) above. That call loaded an empty list, so this id is
    // unknown to the job and its store leaves the row alone. Inserted earlier, it would be one of
    // the sets read and would be deleted.
    Insert("INSERT INTO PackSets (JobID,Sequence,Description) VALUES (NULL,1,'Later')");
    Insert("INSERT INTO PackSets (JobID,Sequence,Description) VALUES (" + jobId + ",1,'Own')");
    SetPacksDialogRunner([](CPacks& copy, QWidget*) {
        copy.ClearSets();
        return true;
    });
    EXPECT_TRUE(job->EditPackSets(nullptr));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackSets WHERE JobID IS NULL"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackSets WHERE JobID=" + jobId), 1);
    DocumentPtr reader = NewJob("Reader");
    // The new job loads now and gets "Later" but not "Own", which belongs to another job. Having
    // read the id, its store may delete that row.
    ASSERT_EQ(Packs(reader).GetSetCount(), 1);
    SetPacksDialogRunner([](CPacks& copy, QWidget*) {
        copy.ClearSets();
        return true;
    });
    EXPECT_TRUE(reader->EditPackSets(nullptr));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackSets WHERE JobID IS NULL"), 0) << "the sets it read go";
}

TEST_F(DatabasePackSets, LoadsOnceInOrderAndStoresTheListByItsIds)
{
    if (IsSkipped())
        return;
    // Fall gets the lower id but the higher Sequence, so a list sorted by id would fail the
    // comparison below. The entries of Spring are inserted out of order for the same reason, 7
    // before 3.
    const QByteArray fall = Insert("INSERT INTO PackSets (JobID,Sequence,Description) VALUES (NULL,2,'Fall')");
    const QByteArray spring = Insert("INSERT INTO PackSets (JobID,Sequence,Description) VALUES (NULL,1,'Spring')");
    const QByteArray bare = Insert("INSERT INTO PackSets (JobID,Sequence,Description) VALUES (NULL,3,'Bare')");
    m_db->Query("INSERT INTO PackSetIncludes (PackSetID,Sequence,Layout,Description,KeyCode) VALUES (" + spring
                + ",7,'Wallets','Wallets x8','W'),(" + spring + ",3,'Portrait','One 8x10','A'),(" + fall
                + ",1,'Portrait','Fall 8x10','F')");
    DocumentPtr job = NewJob("Sets");
    const CPacks packs = Packs(job);
    // The keys are the row ids as text. Bare has no entries and must still be listed.
    EXPECT_EQ(Describe(packs), QStringList({QString(spring) + "=Spring/2", QString(fall) + "=Fall/1", QString(bare) + "=Bare/0"}));
    EXPECT_EQ(packs.GetSet(0).GetEntry(0).layout, QStringLiteral("Portrait")) << "entries in their sequence";
    // Loaded once: a row added now is not seen by this back end.
    Insert("INSERT INTO PackSets (JobID,Sequence,Description) VALUES (NULL,4,'Late')");
    EXPECT_EQ(Packs(job).GetSetCount(), 3);
    // Taken out by hand: the job never read this row, so its store would leave it and it would
    // turn up in StoredSets below.
    m_db->Query("DELETE FROM PackSets WHERE Description='Late'");

    PacksSink sink;
    job->Advise(&sink);
    g_accept = false;
    EXPECT_FALSE(job->EditPackSets(nullptr));
    EXPECT_EQ(sink.changes, 0);
    // The runner did rename the set and clear the list, but only in its copy.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackSets WHERE PackSetID=" + spring), 1) << "Cancel stores nothing";

    g_accept = true;
    EXPECT_TRUE(job->EditPackSets(nullptr));
    EXPECT_EQ(sink.changes, 1);
    // The sink is declared after the job and so destroyed before it; it is detached here while
    // both still exist.
    job->Unadvise(&sink);
    // Positions are numbered afresh from 1: the entries stored as 3 and 7 come out as 1 and 2, and
    // the new set gets 4. The emptied key code of the first entry is stored as NULL, shown as "~".
    EXPECT_EQ(StoredSets(), QStringList({"1:Spring 2027[1:Portrait/One 8x10/~ 2:Wallets/Wallets x8/W]",
                                         "2:Fall[1:Portrait/Fall 8x10/F]", "3:Bare[]", "4:Empty[]"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackSets WHERE PackSetID IN (" + spring + "," + fall + "," + bare + ")"), 3)
        << "every set keeps its row, so the queues that name it keep their set";
    // Two and not four: the entries written by this store take the place of the old ones.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackSetIncludes WHERE PackSetID=" + spring), 2);
    EXPECT_EQ(Packs(job).GetSet(0).key, QString(spring)) << "the sets in memory keep their keys";
    const QString empty = Packs(job).GetSet(3).key;
    // The key stands unquoted in the SQL, so this works only once "NEWKEY" has given way to a
    // numeric id.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackSets WHERE Description='Empty' AND PackSetID=" + empty.toUtf8()), 1)
        << "a set made in the dialog takes the id the database gave it";

    // Another back end reads the stored list, with the new ids.
    DocumentPtr other = NewJob("Other");
    const CPacks read = Packs(other);
    ASSERT_EQ(read.GetSetCount(), 4);
    EXPECT_EQ(read.GetSet(0).description, QStringLiteral("Spring 2027"));
    EXPECT_EQ(read.GetSet(0).key, QString(spring));
    // The NULL in the column reads back as an empty key code.
    EXPECT_EQ(read.GetSet(0).GetEntry(0).keyCode, QString());
    EXPECT_EQ(read.GetSet(3).GetEntryCount(), 0);
}

TEST_F(DatabasePackSets, ARemovedSetLeavesNoQueueNamingIt)
{
    if (IsSkipped())
        return;
    const QByteArray kept = Insert("INSERT INTO PackSets (JobID,Sequence,Description) VALUES (NULL,1,'Kept')");
    const QByteArray gone = Insert("INSERT INTO PackSets (JobID,Sequence,Description) VALUES (NULL,2,'Gone')");
    m_db->Query("INSERT INTO PackSetIncludes (PackSetID,Sequence,Layout) VALUES (" + gone + ",1,'Portrait')");
    DocumentPtr job = NewJob("Removed");
    // A queue names its set by key, which for a stored set is its row id as text.
    const CObjectID keeps = job->Impl()->AddPackQueue(QStringLiteral("Keeps"), QString::fromUtf8(kept));
    const CObjectID loses = job->Impl()->AddPackQueue(QStringLiteral("Loses"), QString::fromUtf8(gone));
    // Asked once before the edit, so that the same question after it shows whether the answer
    // follows the removal.
    EXPECT_EQ(job->Impl()->GetPackQueuePackSet(loses), QString(gone));
    SetPacksDialogRunner([](CPacks& packs, QWidget*) {
        // Copied by value, because ClearSets drops the original. Position 0 is Kept, the set with
        // Sequence 1.
        const CPacks::CSet first = packs.GetSet(0);
        packs.ClearSets();
        packs.AddSet(first);
        return true;
    });
    EXPECT_TRUE(job->EditPackSets(nullptr));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackSets WHERE PackSetID=" + gone), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackSetIncludes WHERE PackSetID=" + gone), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackQueues WHERE PackSetID IS NULL AND PackQueueID=" + keeps.Text().toUtf8()), 0)
        << "a queue of a kept set keeps it";
    // The queue of the removed set is not deleted with it: its row stays and only its PackSetID
    // turns NULL.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackQueues WHERE PackSetID IS NULL AND PackQueueID=" + loses.Text().toUtf8()), 1);
    EXPECT_TRUE(job->Impl()->GetPackQueuePackSet(loses).isEmpty()) << "the queue list is read again";
    EXPECT_EQ(job->Impl()->GetPackQueuePackSet(keeps), QString(kept));
}

TEST_F(DatabasePackSets, AFailedStoreRollsBackAndPostsNoEvent)
{
    if (IsSkipped())
        return;
    const QByteArray spring = Insert("INSERT INTO PackSets (JobID,Sequence,Description) VALUES (NULL,1,'Spring')");
    DocumentPtr job = NewJob("Failing");
    // Loads Spring into memory before the edit, so the counts at the end are 1 stored and 2 in
    // memory.
    ASSERT_EQ(Packs(job).GetSetCount(), 1);
    // A description longer than the column: the insert fails inside the transaction.
    SetPacksDialogRunner([](CPacks& copy, QWidget*) {
        CPacks::CSet set;
        set.key = QStringLiteral("LONG");
        set.description = QString(300, QLatin1Char('x'));
        copy.AddSet(set);
        return true;
    });
    PacksSink sink;
    job->Advise(&sink);
    // The database error reaches the caller of EditPackSets; the test does not fix its type.
    EXPECT_ANY_THROW(job->EditPackSets(nullptr));
    job->Unadvise(&sink);
    EXPECT_EQ(sink.changes, 0);
    EXPECT_EQ(StoredSets(), QStringList({"1:Spring[]"})) << "the stored list is as it was";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackSets WHERE PackSetID=" + spring), 1);
    // The edited list is in memory even though its store failed. Until a store succeeds, this job
    // and the database differ, and no event has announced it.
    EXPECT_EQ(Packs(job).GetSetCount(), 2) << "memory keeps the edited sets";
}

TEST_F(DatabasePackSets, EditingBeforeAnyReadStartsFromTheStoredList)
{
    if (IsSkipped())
        return;
    Insert("INSERT INTO PackSets (JobID,Sequence,Description) VALUES (NULL,1,'Spring')");
    DocumentPtr job = NewJob("First");
    // The runner's answer is the check: it accepts only if its copy already holds one set. There
    // must be no call to Packs(job) before this, since that would load the list and leave the edit
    // nothing to prove.
    SetPacksDialogRunner([](CPacks& copy, QWidget*) { return copy.GetSetCount() == 1; });
    EXPECT_TRUE(job->EditPackSets(nullptr)) << "the dialog saw the stored set";
    EXPECT_EQ(StoredSets(), QStringList({"1:Spring[]"}));
}

// Queueing orders needs the job's pack layouts: a pack product whose template key names the
// Portrait layout becomes a printed page and a digital page, and a second load adds nothing.
TEST_F(DatabasePackSets, APackOrderWithCopiesAndDigitalDeliveryBecomesTwoPagesOnce)
{
    if (IsSkipped())
        return;
    DocumentPtr job = NewJob("Orders");
    // The rows below need the id of the open job, which is taken from the SQL back end behind the
    // document.
    const QByteArray jobId = QByteArray::number(dynamic_cast<CTheDocumentSQL*>(job->Impl())->GetOpenJobID());
    const QByteArray subject = Insert("INSERT INTO Subjects (JobID,SubjectKey) VALUES (" + jobId + ",'S1')");
    const QByteArray order = Insert("INSERT INTO Orders (JobID,OrderKey,Email) VALUES (" + jobId + ",'O-1','c@x.org')");
    const QByteArray item =
        Insert("INSERT INTO OrderItems (OrderID,OrderItemKey,SubjectID) VALUES (" + order + ",'OI-1'," + subject + ")");
    const QByteArray product = Insert("INSERT INTO Products (ProductKey,Type,Target,TemplateKey) VALUES ('PK',1,0,'Portrait')");
    // No layout is called "Nothing", so the component of this product must yield no page.
    const QByteArray unknown = Insert("INSERT INTO Products (ProductKey,Type,Target,TemplateKey) VALUES ('PX',1,0,'Nothing')");
    // One component asks for both deliveries: two printed copies and a digital file at 300 DPI.
    // Each becomes a page of its own.
    const QByteArray component = Insert("INSERT INTO OrderComponents (OrderItemID,ProductID,Copies,DigitalDPI,ProductOptions) "
                                        "VALUES (" + item + "," + product + ",2,300,'pose=P3,view=Full')");
    Insert("INSERT INTO OrderComponents (OrderItemID,ProductID,Copies) VALUES (" + item + "," + unknown + ",1)");
    const OrdersFilter filter(OrdersFilter::AllOrders, CObjectID(), OrdersFilter::DefaultQueue, QString());
    job->LoadPackQueues(nullptr, filter, true);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPages WHERE QueueID IS NULL AND Layout='Portrait' AND OrderComponentID="
                    + component),
              2);
    // The LEFT JOIN with the IS NULL test picks pages that have a printer row and no digital row.
    // The next query is its mirror image.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPages JOIN PrinterPages USING (PackPageID) LEFT JOIN DigitalPages d "
                    "USING (PackPageID) WHERE CopiesRequired=2 AND d.PackPageID IS NULL"),
              1)
        << "the printed page has no digital delivery";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPages JOIN DigitalPages USING (PackPageID) LEFT JOIN PrinterPages p "
                    "USING (PackPageID) WHERE DPI=300 AND Email='c@x.org' AND p.PackPageID IS NULL"),
              1)
        << "the digital page has no printed copies";
    // The options text 'pose=P3,view=Full' is split into the Pose and View columns, and both pages
    // carry the subject.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPageSubjects WHERE IsDefault=1 AND Pose='P3' AND View='Full' AND SubjectID="
                    + subject),
              2);
    // An empty id asks for the pages that are in no queue, the ones with QueueID NULL above.
    const CObjectIDList pages = job->GetQueuePages(CObjectID());
    // ASSERT, because first() below must not be called on an empty list.
    ASSERT_EQ(pages.size(), 2);
    CPackPageRecord read;
    job->GetPackPage(pages.first(), read);
    EXPECT_EQ(read.Layout, QStringLiteral("Portrait"));
    EXPECT_EQ(read.Copies, 2);
    EXPECT_EQ(job->GetPackPageLayoutName(pages.first()), QStringLiteral("Portrait 8x10")) << "the layout's own text";
    job->LoadPackQueues(nullptr, filter, true);
    // Counts the whole table, so it also shows that the component with the unknown template key
    // left no page.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPages"), 2) << "a second load adds nothing";
}

// A family collage ordered in a pose is laid out for the family's picture in that pose; without a
// pose the maker takes the family's primary picture.
TEST_F(DatabasePackSets, AFamilyCollageOfAnOrderedPoseIsChosenByThatPicture)
{
    if (IsSkipped())
        return;
    QFile multi(m_templates + QStringLiteral("/Multi.pmt"));
    ASSERT_TRUE(multi.open(QIODevice::WriteOnly));
    // The product's TemplateKey finds this layout by its key 'MK', while the page maker is given
    // the name "Multi", taken from the file. The file is closed before the job is made, so that
    // the library reads it whole.
    multi.write("<QuorbisDesign type='MultiLayout'><MultiLayout Key='MK'/></QuorbisDesign>");
    multi.close();
    DocumentPtr job = NewJob("Collage");
    const QByteArray jobId = QByteArray::number(dynamic_cast<CTheDocumentSQL*>(job->Impl())->GetOpenJobID());
    const QByteArray family = Insert("INSERT INTO Families (JobID) VALUES (" + jobId + ")");
    const QByteArray primary = Insert("INSERT INTO Images (JobID,ImageKey) VALUES (" + jobId + ",'F1')");
    const QByteArray posed = Insert("INSERT INTO Images (JobID,ImageKey) VALUES (" + jobId + ",'F2')");
    // F1 is the family's primary picture and F2 is not; F2 alone gets the pose P2 below. Choosing
    // by pose and choosing by primary picture thus give different images.
    m_db->Query("INSERT INTO ImageMatches (ImageID,FamilyID,IsPrimary) VALUES (" + primary + "," + family + ",1),(" + posed
                + "," + family + ",0)");
    m_db->Query("INSERT INTO ImagePoses (ImageID,Pose) VALUES (" + posed + ",'P2')");
    const QByteArray order = Insert("INSERT INTO Orders (JobID,OrderKey) VALUES (" + jobId + ",'O-1')");
    const QByteArray item =
        Insert("INSERT INTO OrderItems (OrderID,OrderItemKey,FamilyID) VALUES (" + order + ",'OI-1'," + family + ")");
    const QByteArray product = Insert("INSERT INTO Products (ProductKey,Type,Target,TemplateKey) VALUES ('PM',1,0,'MK')");
    Insert("INSERT INTO OrderComponents (OrderItemID,ProductID,Copies,ProductOptions) VALUES (" + item + "," + product
           + ",1,'pose=P2')");
    Insert("INSERT INTO OrderComponents (OrderItemID,ProductID,Copies) VALUES (" + item + "," + product + ",1)");
    // Static, so that the lambda below can use it without a capture. It would keep its contents if
    // the test ran twice in one process, hence the clear().
    static QStringList pictures;
    pictures.clear();
    // Notes which layout and picture it was offered and then answers false, meaning no page was
    // made.
    SetFamilyPageMaker([](const DocumentPtr&, const CObjectID&, const CObjectID& image, CDesigns*, const QString& layout,
                          const QString&, FamilyPage*) {
        pictures << layout + QLatin1Char('=') + image.Text();
        return false;
    });
    job->LoadPackQueues(nullptr, OrdersFilter(OrdersFilter::AllOrders, CObjectID(), OrdersFilter::DefaultQueue, QString()),
                        true);
    SetFamilyPageMaker(nullptr);
    // The order with pose P2 passes the id of F2. The one without a pose passes an empty id, hence
    // the bare "Multi=", and leaves the choice to the maker.
    EXPECT_EQ(pictures, QStringList({QStringLiteral("Multi=") + QString(posed), QStringLiteral("Multi=")}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPages"), 0) << "a family that fits no layout gets no page";
}

} // namespace
