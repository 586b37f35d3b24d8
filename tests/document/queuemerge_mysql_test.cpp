// Merging a job file's print queues into a database job, whose first queue is its default queue
// (the one without an id): the first source queue's pages go there, and merging twice makes no
// further queue. A job file's pages made from its pre-orders (Build from order) come over as they
// are into every target; a database job with an offer takes them for the pages of the orders it
// makes from the merged pre-orders.
#include "tests/sql/mysqltestenv.h"
#include "tests/support/bothbackendstest.h"

#include "design/designfile.h"
#include "design/designkinds.h"
#include "design/designlayoutfamilies.h"
#include "design/designs.h"
#include "design/designtemplate.h"
#include "document/ordersfilter.h"
#include "model/offer.h"

#include "document/createdocument.h"
#include "document/mergecontext.h"
#include "document/packpagerecord.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "zorimage/engine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace {

class QueueMergeDatabase : public testenv::DatabaseJobTest {};

TEST_F(QueueMergeDatabase, TheFirstQueueGoesToTheDefaultQueueAndMergingTwiceMakesNoQueue)
{
    DocumentPtr target = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(target->NewDocument(QStringLiteral("SQL:Queues"), 0, {}, false));
    ASSERT_EQ(target->GetPackQueues().size(), 1);
    const CObjectID defaultQueue = target->GetPackQueues().front();
    const CObjectID ours = target->CreateSubject(CObjectID(), QString(), CDetailsValues(), QString());

    DocumentPtr source = MakeDocument(BackEndJobFile);
    ASSERT_TRUE(source->NewDocument(m_dir.filePath(QStringLiteral("source.qwf")), 0, {}, false));
    const CObjectID theirs = source->CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QString());
    const CObjectID first = source->GetPackQueues().front();
    const CObjectID other = source->AddPackQueue(QStringLiteral("Other"), QString());
    for (const auto& [queue, layout] : {std::make_pair(first, "L1"), std::make_pair(other, "L2")}) {
        CPackPageRecord page;
        page.QueueID = queue;
        page.PageObject = CTypedObjectID(OT_SUBJECT, theirs);
        page.Layout = QString::fromLatin1(layout);
        source->AddToQueue(page);
    }

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        MergeContext context;
        context.subjectMap[theirs] = ours;
        target->MergeQueue(source, context);
        const CObjectIDList queues = target->GetPackQueues();
        ASSERT_EQ(queues.size(), 2);
        EXPECT_EQ(queues[0], defaultQueue);
        EXPECT_EQ(target->GetPackQueueDescription(queues[1]), QStringLiteral("Other"));
        const struct {
            CObjectID queue;
            const char* layout;
        } expected[] = {{queues[0], "L1"}, {queues[1], "L2"}};
        for (const auto& e : expected) {
            const CObjectIDList pages = target->GetQueuePages(e.queue);
            // A second merge finds each page queued already and adds none.
            ASSERT_EQ(pages.size(), 1);
            for (const CObjectID& key : pages) {
                CPackPageRecord page;
                target->GetPackPage(key, page);
                EXPECT_EQ(page.Layout, QString::fromLatin1(e.layout));
                EXPECT_TRUE(page.PageObject == CTypedObjectID(OT_SUBJECT, ours));
            }
        }
    }
    source->CloseDocument();
    target->CloseDocument();
}

// The lab's design library, installed and watched for a suite, and the pack layouts Plain and
// Other that its jobs' pages use.
class QueueMergeWithPackLayouts : public testenv::BothBackEndsTest {
protected:
    static void SetUpTestSuite()
    {
        InstallDesignLibrary();
        RegisterLayoutFamilies();
        // The library reads folders only while it watches them, as the program does.
        CDesigns::StartWatching();
    }
    static void TearDownTestSuite() { CDesigns::StopWatching(); }

    // The pack layouts Plain and Other in the job's design library; the files are made once.
    void AddLayouts(CDesigns* designs, bool write)
    {
        ASSERT_TRUE(designs);
        for (const QString& name : {QStringLiteral("Plain"), QStringLiteral("Other")}) {
            const QString path = m_dir.filePath(name + QStringLiteral(".plt"));
            if (write) {
                const std::shared_ptr<CDesignTemplate> layout = NewTemplate(DesignKindPackLayout, false);
                ASSERT_TRUE(layout);
                ASSERT_TRUE(layout->SaveAsSource(DesignSource::File(path)));
            }
            designs->GetPackLayoutSet().Insert(name, DesignSource::File(path), QString(), name, QString(), QString(),
                                               QString(), QString(), QString(), 0);
        }
    }
    // A page's state in the target: P printed, H held, - neither.
    QString PageState(const CObjectID& key) const
    {
        return m_document->IsPackPagePrinted(key) ? QStringLiteral("P")
               : m_document->IsPackPageHeld(key)  ? QStringLiteral("H")
                                                  : QStringLiteral("-");
    }
    // Saves and closes the job file with its own templates beside it in folder (under m_dir), as
    // the merge finds them; *path its path.
    void SaveBesideTemplates(const DocumentPtr& source, const QString& folder, QString* path)
    {
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(folder));
        for (const char* name : {"Plain.plt", "Other.plt"}) {
            ASSERT_TRUE(QFile::copy(m_dir.filePath(QLatin1String(name)),
                                    m_dir.filePath(folder + QLatin1Char('/') + QLatin1String(name))));
        }
        *path = source->GetPathName();
        ASSERT_TRUE(source->SaveDocument());
        source->CloseDocument();
    }
};

// The job file's Build from order queues one page for Ann's pre-order; beside it the user added
// the same page again and one of another layout by hand.
class QueueMergeOfPreOrderPages : public QueueMergeWithPackLayouts {
protected:
    void SetUp() override
    {
        QueueMergeWithPackLayouts::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_source = MakeDocument(BackEndJobFile);
        ASSERT_TRUE(m_source->NewDocument(m_dir.filePath(QStringLiteral("orders.qwf")), 0, {}, false));
        ASSERT_NO_FATAL_FAILURE(AddLayouts(m_source->GetDesigns(), true));
        m_ann = m_source->CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("A1"));
        ASSERT_FALSE(m_source->EnterPreOrder(CTypedObjectID(OT_SUBJECT, m_ann), QStringLiteral("/PPlain%ZZ%side.2"),
                                             CObjectID(), CObjectID())
                         .IsEmpty());
        m_source->LoadPackQueues(nullptr, OrdersFilter(), true);
        const CObjectIDList built = m_source->GetAllQueuePages();
        ASSERT_EQ(built.size(), 1);
        CPackPageRecord page;
        m_source->GetPackPage(built.front(), page);
        ASSERT_EQ(page.Layout, QStringLiteral("Plain"));
        ASSERT_EQ(page.Copies, 2);
        m_source->AddToQueue(page);
        page.Layout = QStringLiteral("Other");
        m_source->AddToQueue(page);
        ASSERT_EQ(m_source->GetAllQueuePages().size(), 3);
    }
    void TearDown() override
    {
        if (m_source && m_source->IsOpen())
            m_source->CloseDocument();
        QueueMergeWithPackLayouts::TearDown();
    }
    // The target's pages, as layout, pose and copies, in the order queued.
    QString TargetPages() const
    {
        QStringList pages;
        for (const CObjectID& key : m_document->GetAllQueuePages()) {
            CPackPageRecord page;
            m_document->GetPackPage(key, page);
            EXPECT_TRUE(page.PageObject == CTypedObjectID(OT_SUBJECT, m_ours));
            pages << page.Layout + QLatin1Char('/') + page.Pose + QLatin1Char('x') + QString::number(page.Copies);
        }
        return pages.join(QStringLiteral(", "));
    }

    DocumentPtr m_source;
    CObjectID m_ann;
    CObjectID m_ours;
};

TEST_P(QueueMergeOfPreOrderPages, ThePagesOfPreOrdersComeOverIntoEveryTarget)
{
    const QStringList all{QStringLiteral("Plain/sidex2"), QStringLiteral("Plain/sidex2"), QStringLiteral("Other/sidex2")};
    const struct {
        const char* name;
        bool offer;
        std::int32_t topics;
        QStringList database;
        QStringList jobFile;
    } cases[] = {
        // The page of the pre-order is copied too: the database job's order of it takes it for
        // its page later.
        {"orders merged, with an offer", true, MergeContext::TopicOrders, all, all},
        // Without an offer no order is made from a pre-order.
        {"orders merged, without an offer", false, MergeContext::TopicOrders, all, all},
        {"orders not merged", true, 0, all, all},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CloseJob();
        NewJob(QStringLiteral("Target%1").arg(++run));
        // Subject keys are unique over the whole database: each target job has its own.
        m_ours = m_document->CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(),
                                           QStringLiteral("T%1").arg(run));
        if (c.offer) {
            const COfferRecord offer(QStringLiteral("OF"), QStringLiteral("C"), QStringLiteral("Offer"), QString());
            ASSERT_TRUE(m_document->Impl()->SaveOffer(offer, QString(), QString(), QString()));
        }
        MergeContext context;
        context.topics = c.topics;
        context.subjectMap[m_ann] = m_ours;
        m_document->MergeQueue(m_source, context);
        EXPECT_EQ(TargetPages(), (Database() ? c.database : c.jobFile).join(QStringLiteral(", ")));
    }
}

// The merged pages keep their state: a page printed in the job file comes in printed, a held one
// held, in either target.
TEST_P(QueueMergeOfPreOrderPages, MergedPagesKeepTheirHeldAndPrintedState)
{
    const CObjectIDList pages = m_source->GetAllQueuePages();
    ASSERT_EQ(pages.size(), 3);
    m_source->SetPackPagePrinted(pages[1], true);
    m_source->SetPackPageHeld(pages[2], true);
    CloseJob();
    NewJob(QStringLiteral("States"));
    m_ours = m_document->CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("T1"));
    MergeContext context;
    context.subjectMap[m_ann] = m_ours;
    m_document->MergeQueue(m_source, context);
    // Each page as layout and state: P printed, H held, - neither.
    QStringList states;
    for (const CObjectID& key : m_document->GetAllQueuePages()) {
        CPackPageRecord page;
        m_document->GetPackPage(key, page);
        states << page.Layout + QLatin1Char(' ') + PageState(key);
    }
    states.sort();
    EXPECT_EQ(states.join(QStringLiteral(", ")), QStringLiteral("Other H, Plain -, Plain P"));
}

// Through the whole merge of the saved job file, its designs read from its template folder: the
// database job with an offer takes Ann's pre-order and all three pages.
TEST_P(QueueMergeOfPreOrderPages, TheMergeOfTheSavedFileBringsThePreOrderAndTheHandMadePages)
{
    QString path;
    ASSERT_NO_FATAL_FAILURE(SaveBesideTemplates(m_source, QStringLiteral("orders#templates"), &path));
    NewJob(QStringLiteral("Merged"));
    const COfferRecord offer(QStringLiteral("OF"), QStringLiteral("C"), QStringLiteral("Offer"), QString());
    ASSERT_TRUE(m_document->Impl()->SaveOffer(offer, QString(), QString(), QString()));
    ASSERT_TRUE(m_document->MergeJob(path, MergeMode::Merge, 0, 0, MergeImports()));
    const CObjectIDList subjects = m_document->GetSubjects();
    ASSERT_EQ(subjects.size(), 1);
    m_ours = subjects.front();
    EXPECT_TRUE(m_document->HasPreOrder(CTypedObjectID(OT_SUBJECT, m_ours), CObjectID()));
    EXPECT_EQ(TargetPages(), QStringLiteral("Plain/sidex2, Plain/sidex2, Other/sidex2"));
    // After the merge the database job makes its order of the pre-order, as the merge commands
    // have it do; a job file makes none.
    m_document->ProcessPreOrders(true);
    EXPECT_EQ(m_document->GetOrders().size(), Database() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Target, QueueMergeOfPreOrderPages, testenv::BothBackEndsTest::BackEnds(),
                         testenv::BothBackEndsTest::Name);

// A job file whose pre-orders name a package of the lab's offer, the pack layout Plain: Build from
// order queued a page each for Ann and Bob, Ann's was printed, and a page of layout Other added for
// Ann by hand is held. The saved file is merged whole, its pre-orders and orders with it, and the
// pre-orders are processed after it as the merge commands do.
class QueueMergeOfOrderedPacks : public QueueMergeWithPackLayouts {
protected:
    // The lab's offer: package Plain is one pack of layout Plain.
    static COfferRecord Offer()
    {
        COfferRecord offer(QStringLiteral("OF"), QStringLiteral("C"), QStringLiteral("Offer"), QString());
        COfferPackage package;
        package.PackageKey = QStringLiteral("PK-PLAIN");
        package.Code = QStringLiteral("Plain");
        package.Name = QStringLiteral("Plain pack");
        COfferPackageProduct pack;
        pack.ProductKey = QStringLiteral("PR-PLAIN");
        pack.Type = 1;
        pack.TemplateKey = QStringLiteral("Plain");
        pack.Copies = 1;
        package.Products = {pack};
        offer.AddPackage(package);
        return offer;
    }
    // The saved job file's path.
    QString MakeSource()
    {
        DocumentPtr source = MakeDocument(BackEndJobFile);
        EXPECT_TRUE(source->NewDocument(m_dir.filePath(QStringLiteral("packs.qwf")), 0, {}, false));
        AddLayouts(source->GetDesigns(), true);
        EXPECT_TRUE(source->Impl()->SaveOffer(Offer(), QString(), QString(), QString()));
        CObjectID ann;
        for (const char* name : {"Ann", "Bob"}) {
            const CObjectID subject = source->CreateSubject(CObjectID(), QString::fromLatin1(name), CDetailsValues(),
                                                            QString::fromLatin1(name).left(1) + QStringLiteral("1"));
            if (ann.IsEmpty())
                ann = subject;
            EXPECT_FALSE(source->EnterPreOrder(CTypedObjectID(OT_SUBJECT, subject), QStringLiteral("Plain"), CObjectID(),
                                               CObjectID())
                             .IsEmpty());
        }
        source->LoadPackQueues(nullptr, OrdersFilter(), true);
        const CObjectIDList built = source->GetAllQueuePages();
        EXPECT_EQ(built.size(), 2);
        for (const CObjectID& key : built) {
            CPackPageRecord page;
            source->GetPackPage(key, page);
            EXPECT_EQ(page.Layout, QStringLiteral("Plain"));
            if (page.PageObject.key == ann) {
                source->SetPackPagePrinted(key, true);
                page.Layout = QStringLiteral("Other");
                source->SetPackPageHeld(source->AddToQueue(page), true);
            }
        }
        QString path;
        SaveBesideTemplates(source, QStringLiteral("packs#templates"), &path);
        return path;
    }
    // Each page as subject, layout, state (P printed, H held, - neither) and its order (the
    // caption's "#order" part, "#" when it has one; the order key itself when it is shown), sorted.
    std::string Pages(const QString& shown = QString()) const { return PagesOf(m_document, shown); }
    static std::string PagesOf(const DocumentPtr& document, const QString& shown = QString())
    {
        QStringList pages;
        for (const CObjectID& key : document->GetAllQueuePages()) {
            CPackPageRecord page;
            document->GetPackPage(key, page);
            const QString state = document->IsPackPagePrinted(key) ? QStringLiteral("P")
                                  : document->IsPackPageHeld(key)  ? QStringLiteral("H")
                                                                   : QStringLiteral("-");
            const QString order = page.OrderKey.isEmpty()       ? QString()
                                  : !shown.isEmpty() && page.OrderKey == shown ? QStringLiteral(" #") + shown
                                                                               : QStringLiteral(" #");
            pages << document->Impl()->GetSubjectKey(page.PageObject.key) + QLatin1Char(' ') + page.Layout
                    + QLatin1Char(' ') + state + order;
        }
        pages.sort();
        return pages.join(QStringLiteral(", ")).toStdString();
    }
    // The merge of the saved job file into the new database job Packs (or job file), with the offer.
    void MergeIntoNewJob(const QString& name = QStringLiteral("Packs"))
    {
        m_source = MakeSource();
        const QString& path = m_source;
        ASSERT_FALSE(HasFailure());
        NewJob(name);
        ASSERT_TRUE(m_document->Impl()->SaveOffer(Offer(), QString(), QString(), QString()));
        AddLayouts(m_document->GetDesigns(), false);
        ASSERT_TRUE(m_document->MergeJob(path, MergeMode::Merge, 0, 0, MergeImports()));
        ASSERT_EQ(Pages(), "A1 Other H, A1 Plain P, B1 Plain -");
    }

    // The saved job file merged.
    QString m_source;
};

// The job file's pages come over with their state; the database job's orders of the merged
// pre-orders take the pages Build from order made for their own, so processing the pre-orders,
// once or again, makes no second page and leaves Ann's pack printed.
TEST_P(QueueMergeOfOrderedPacks, PagesOfThePreOrdersComeOverOnceWithTheirState)
{
    const QString path = MakeSource();
    ASSERT_FALSE(HasFailure());
    NewJob(QStringLiteral("Packs"));
    ASSERT_TRUE(m_document->Impl()->SaveOffer(Offer(), QString(), QString(), QString()));
    AddLayouts(m_document->GetDesigns(), false);
    ASSERT_TRUE(m_document->MergeJob(path, MergeMode::Merge, 0, 0, MergeImports()));
    EXPECT_EQ(Pages(), "A1 Other H, A1 Plain P, B1 Plain -");
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        m_document->ProcessPreOrders(true);
        EXPECT_EQ(m_document->GetOrders().size(), Database() ? 2 : 0);
        EXPECT_EQ(Pages(), Database() ? "A1 Other H, A1 Plain P #, B1 Plain - #" : "A1 Other H, A1 Plain P, B1 Plain -");
    }
    // The pages are their orders' in the stored job: opened again and processed, it makes none.
    Reopen();
    m_document->ProcessPreOrders(true);
    EXPECT_EQ(Pages(), Database() ? "A1 Other H, A1 Plain P #, B1 Plain - #" : "A1 Other H, A1 Plain P, B1 Plain -");
}

// The merged pages wait for their pre-orders' orders in the stored job: the job closed and opened
// again after the merge processes the pre-orders and takes the merged pages for the orders' own,
// with no second page of Ann's printed pack.
TEST_P(QueueMergeOfOrderedPacks, TheMergedPagesWaitInTheJobClosedAndOpenedAgain)
{
    ASSERT_NO_FATAL_FAILURE(MergeIntoNewJob());
    ASSERT_NO_FATAL_FAILURE(Reopen());
    AddLayouts(m_document->GetDesigns(), false);
    m_document->ProcessPreOrders(true);
    EXPECT_EQ(m_document->GetOrders().size(), Database() ? 2 : 0);
    EXPECT_EQ(Pages(), Database() ? "A1 Other H, A1 Plain P #, B1 Plain - #" : "A1 Other H, A1 Plain P, B1 Plain -");
    if (Database()) {
        // Nothing waits once linked.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM AwaitedPackPages"), 0);
    }
}

// Likewise for a second window on the job (another workstation's) that processes the pre-orders
// while the merging one is still open; a job file, which one window at a time opens, is saved and
// closed first.
TEST_P(QueueMergeOfOrderedPacks, TheMergedPagesWaitForAnotherWindowOnTheJob)
{
    ASSERT_NO_FATAL_FAILURE(MergeIntoNewJob());
    const QString path = m_document->GetPathName();
    if (!Database()) {
        ASSERT_TRUE(m_document->SaveDocument());
        CloseJob();
    }
    DocumentPtr other = MakeDocument(GetParam());
    ASSERT_TRUE(other->OpenDocument(path, OpenToWork));
    AddLayouts(other->GetDesigns(), false);
    other->ProcessPreOrders(true);
    EXPECT_EQ(other->GetOrders().size(), Database() ? 2 : 0);
    EXPECT_EQ(PagesOf(other), Database() ? "A1 Other H, A1 Plain P #, B1 Plain - #" : "A1 Other H, A1 Plain P, B1 Plain -");
    other->CloseDocument();
}

// The job file merged again before the pre-orders are processed, its pre-orders kept as they are
// or replacing those of the first merge: its pages are queued already and come over no more, and
// the orders of the pre-orders the job holds then take them.
TEST_P(QueueMergeOfOrderedPacks, MergedTwiceThePagesWaitForTheOrdersOfThePreOrdersHeldThen)
{
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode == 0 ? "pre-orders kept" : "pre-orders replaced");
        CloseJob();
        // Each run has a job folder of its own, and its subjects keys of their own.
        ASSERT_TRUE(QDir(m_dir.path()).removeRecursively() && QDir().mkpath(m_dir.path()));
        if (Database()) {
            m_db->Query("UPDATE Subjects SET SubjectKey=CONCAT('old-',SubjectKey)");
        }
        ASSERT_NO_FATAL_FAILURE(MergeIntoNewJob(QStringLiteral("Twice%1").arg(mode)));
        struct Restore {
            int mode = GetFileMergeSettings().ordersMode;
            ~Restore() { GetFileMergeSettings().ordersMode = mode; }
        } restore;
        GetFileMergeSettings().ordersMode = mode;
        ASSERT_TRUE(m_document->MergeJob(m_source, MergeMode::Merge, 0, 0, MergeImports()));
        EXPECT_EQ(Pages(), "A1 Other H, A1 Plain P, B1 Plain -");
        m_document->ProcessPreOrders(true);
        EXPECT_EQ(m_document->GetOrders().size(), Database() ? 2 : 0);
        EXPECT_EQ(Pages(), Database() ? "A1 Other H, A1 Plain P #, B1 Plain - #" : "A1 Other H, A1 Plain P, B1 Plain -");
    }
}

// An online order of Ann's pack, waiting unqueued in the job from before the merge, is queued with
// the orders of the merged pre-orders: it gets a page of its own, to be printed, and only Ann's
// pre-order's order takes the printed page that came over.
TEST_P(QueueMergeOfOrderedPacks, AnEarlierOrderOfTheSamePackGetsAPageOfItsOwn)
{
    if (!Database())
        GTEST_SKIP() << "a job file holds no orders of its own to queue";
    ASSERT_NO_FATAL_FAILURE(MergeIntoNewJob());
    const QByteArray ann = QByteArray::number(Count("SELECT SubjectID FROM Subjects WHERE SubjectKey='A1'"));
    const QByteArray job = QByteArray::number(Count("SELECT JobID FROM Subjects WHERE SubjectKey='A1'"));
    ASSERT_EQ(Count("SELECT COUNT(*) FROM Products WHERE ProductKey='PR-PLAIN'"), 1);
    m_db->Query("INSERT INTO Orders (JobID,OrderKey,Source) VALUES (" + job + ",'WEB-1',3)");
    const QByteArray order = QByteArray::number(Count("SELECT LAST_INSERT_ID()"));
    m_db->Query("INSERT INTO OrderItems (OrderID,OrderItemKey,SubjectID) VALUES (" + order + ",'WEB-1-1'," + ann + ")");
    const QByteArray item = QByteArray::number(Count("SELECT LAST_INSERT_ID()"));
    m_db->Query("INSERT INTO OrderComponents (OrderItemID,ProductID,Copies) SELECT " + item
                + ",ProductID,1 FROM Products WHERE ProductKey='PR-PLAIN'");
    m_document->ProcessPreOrders(true);
    EXPECT_EQ(m_document->GetOrders().size(), 3);
    EXPECT_EQ(Pages(QStringLiteral("WEB-1")), "A1 Other H, A1 Plain - #WEB-1, A1 Plain P #, B1 Plain - #");
    // The online component is still to be printed.
    EXPECT_EQ(Count("SELECT Status FROM OrderComponents WHERE OrderItemID=" + item), 1);
}

INSTANTIATE_TEST_SUITE_P(Target, QueueMergeOfOrderedPacks, testenv::BothBackEndsTest::BackEnds(),
                         testenv::BothBackEndsTest::Name);

} // namespace
