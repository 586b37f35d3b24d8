// Merging another job's print queues into a job file: which target queue each source queue
// feeds, which pages are copied, and how their references follow the merge's tables.
#include "document/mergecontext.h"
#include "document/packpagerecord.h"
#include "document/thedocument.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/document/jobmergetest.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace jobfiletest;

namespace {

// The layout doubles as the page's label: a test reads it back through Layouts() to see which
// source pages arrived, where and in what order.
CPackPageRecord PageQueuemerge(const CObjectID& queue, const QString& layout)
{
    CPackPageRecord page;
    page.QueueID = queue;
    page.Layout = layout;
    return page;
}

// Tests put pages into m_source, call Run() to merge them into m_target under m_context, and read
// the result back from m_target through the helpers. Both jobs start with a single queue, and the
// queue counts and positions in the tests build on that.
class QueueMerge : public JobMergeTest {
protected:
    void SetUp() override
    {
        JobMergeTest::SetUp();
        // A fatal ASSERT in the base SetUp() returns from that function alone, so control comes
        // back here. Without this check the queue counts below would be taken from jobs that may
        // not have been set up.
        if (HasFatalFailure())
            return;
        // front() in SourceFirst() and TargetFirst() needs a list that isn't empty, and a test
        // that merges one extra queue expects exactly two afterwards.
        ASSERT_EQ(m_target.GetPackQueues().size(), 1);
        ASSERT_EQ(m_source.GetPackQueues().size(), 1);
    }
    CObjectID SourceFirst() const { return m_source.GetPackQueues().front(); }
    // Looks the queue up again on each call, so after Run() it names whichever queue is first by
    // then. A test that must show that the first queue stayed in place saves this key before the
    // merge.
    CObjectID TargetFirst() const { return m_target.GetPackQueues().front(); }
    // Keeps the order of GetQueuePages() and keeps duplicates, so one comparison with a list such
    // as M1, P1, P1 checks which pages are there, how many and in what sequence.
    QStringList Layouts(const CObjectID& queue) const
    {
        QStringList layouts;
        for (const CObjectID& page : m_target.GetQueuePages(queue)) {
            // A fresh record for each page, so that no field read for the page before can show up
            // in this one.
            CPackPageRecord record;
            m_target.GetPackPage(page, record);
            layouts << record.Layout;
        }
        return layouts;
    }
    // Lists the texts in queue order with equal ones kept, so comparing with an earlier list plus
    // some names shows both that the old queues kept their places and that new ones went to the
    // end.
    QStringList Descriptions() const
    {
        QStringList texts;
        for (const CObjectID& queue : m_target.GetPackQueues())
            texts << m_target.GetPackQueueDescription(queue);
        return texts;
    }
    CPackPageRecord OnlyPage(const CObjectID& queue) const
    {
        const CObjectIDList pages = m_target.GetQueuePages(queue);
        EXPECT_EQ(pages.size(), 1);
        CPackPageRecord record;
        if (!pages.isEmpty())
            m_target.GetPackPage(pages.front(), record);
        return record;
    }
    // Sets the topics anew on each call, with 0 when none are given, but leaves the mapping tables
    // as they are. A second Run() in a test therefore works with the tables the first one left
    // behind.
    void Run(std::int32_t topics = 0)
    {
        m_context.topics = topics;
        m_target.MergeQueue(DocumentPtr(&m_source), m_context);
    }

    // A member, so that successive Run() calls share its tables. GoogleTest builds a new fixture
    // for each test, so entries made in one test don't reach the next.
    MergeContext m_context;
};

TEST_F(QueueMerge, FirstQueueGoesToTheFirstQueueAndAnotherGetsItsOwn)
{
    // The second source queue has a description that no target queue has, so it must get a queue
    // of its own. Its pack set is filled to show further down that the new queue doesn't take it
    // over.
    const CObjectID q = m_source.AddPackQueue(QStringLiteral("Q"), QStringLiteral("Set"));
    m_source.AddToQueue(PageQueuemerge(SourceFirst(), QStringLiteral("P1")));
    m_source.AddToQueue(PageQueuemerge(q, QStringLiteral("Q1")));
    m_source.AddToQueue(PageQueuemerge(q, QStringLiteral("Q2")));
    // Saved before the merge, to compare with the first queue afterwards.
    const CObjectID m = TargetFirst();
    m_target.AddToQueue(PageQueuemerge(m, QStringLiteral("M1")));
    Run();
    const CObjectIDList queues = m_target.GetPackQueues();
    // Fatal on a wrong count, because queues[1] is read below.
    ASSERT_EQ(queues.size(), 2);
    EXPECT_EQ(queues[0], m);
    EXPECT_EQ(Layouts(m), (QStringList{"M1", "P1"}));
    EXPECT_EQ(m_target.GetPackQueueDescription(queues[1]), QStringLiteral("Q"));
    EXPECT_TRUE(m_target.GetPackQueuePackSet(queues[1]).isEmpty());
    EXPECT_EQ(Layouts(queues[1]), (QStringList{"Q1", "Q2"}));
}

TEST_F(QueueMerge, MergingTheSameJobAgainQueuesNoPageTwice)
{
    // The copies refer to t1 while the source pages still refer to s1, so the second run has to
    // recognise a page as already merged although the two keys differ.
    m_context.subjectMap[CObjectID("s1")] = CObjectID("t1");
    const CObjectID q = m_source.AddPackQueue(QStringLiteral("Q"), QString());
    CPackPageRecord pack = PageQueuemerge(SourceFirst(), QStringLiteral("P1"));
    pack.PageObject = CTypedObjectID(OT_SUBJECT, CObjectID("s1"));
    // The same pack queued twice in the source is two pages here too.
    m_source.AddToQueue(pack);
    m_source.AddToQueue(pack);
    m_source.AddToQueue(PageQueuemerge(q, QStringLiteral("Q1")));
    m_target.AddToQueue(PageQueuemerge(TargetFirst(), QStringLiteral("M1")));
    Run();
    // The first run brings P1 twice and Q1 once. The second must add nothing, which leaves M1, P1,
    // P1 in the first queue and Q1 in the other.
    Run();
    const CObjectIDList queues = m_target.GetPackQueues();
    ASSERT_EQ(queues.size(), 2);
    EXPECT_EQ(Layouts(queues[0]), (QStringList{"M1", "P1", "P1"}));
    EXPECT_EQ(Layouts(queues[1]), QStringList{"Q1"});

    // A page that differs in its pose, its object or its layout is another page.
    struct Case {
        const char* name;
        const char* layout;
        const char* pose;
        const char* subject;
    } cases[] = {
        {"another pose", "P1", "2", "s1"},
        {"another object", "P1", "", "s2"},
        {"another layout", "P2", "", "s1"},
    };
    // s2 gets a target of its own, so the case with another object still differs from P1 after its
    // reference has been translated.
    m_context.subjectMap[CObjectID("s2")] = CObjectID("t2");
    // Counts M1, P1 and P1 in the first target queue. Each case adds one page in spite of its two
    // runs, so the expected sizes are 4, 5 and 6.
    int expected = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPackPageRecord other = PageQueuemerge(SourceFirst(), QString::fromLatin1(c.layout));
        other.Pose = QString::fromLatin1(c.pose);
        other.PageObject = CTypedObjectID(OT_SUBJECT, CObjectID(c.subject));
        // Pages of earlier cases stay in the source, so each later run offers them again too, and
        // they must not raise the count either.
        m_source.AddToQueue(other);
        Run();
        Run();
        // The increment inside the macro is sound because EXPECT_EQ evaluates each argument once.
        EXPECT_EQ(m_target.GetQueuePages(queues[0]).size(), ++expected);
    }
    // By now Q1 has been through eight merges, two above and two for each of the three cases, and
    // is still a single page.
    EXPECT_EQ(m_target.GetQueuePages(queues[1]).size(), 1);
}

TEST_F(QueueMerge, DescriptionsMatchCaseSensitivelyAndTheFirstOfEqualOnesWins)
{
    const CObjectID a = m_target.AddPackQueue(QStringLiteral("A"), QString());
    m_target.AddPackQueue(QStringLiteral("Retouch"), QString());
    // A second queue with the text A, placed after the first. The source's A must go to the
    // earlier one and leave this one empty.
    const CObjectID secondA = m_target.AddPackQueue(QStringLiteral("A"), QString());
    // The lower-case retouch must not join Retouch, and the second New must not join the queue
    // just made for the first New, so three of these four texts end in new queues.
    for (const char* text : {"A", "retouch", "New", "New"}) {
        const CObjectID queue = m_source.AddPackQueue(QString::fromLatin1(text), QString());
        // The page's layout repeats its queue's text, so a target queue's pages tell which source
        // queue fed it.
        m_source.AddToQueue(PageQueuemerge(queue, QString::fromLatin1(text)));
    }
    // Holds four texts at this point: the queue the job started with, then A, Retouch and A. After
    // the merge seven are expected, the three new ones in source order at the end.
    const QStringList before = Descriptions();
    Run();
    EXPECT_EQ(Layouts(a), QStringList{"A"});
    EXPECT_TRUE(Layouts(secondA).isEmpty());
    EXPECT_EQ(Descriptions(), (before + QStringList{"retouch", "New", "New"}));
    const CObjectIDList queues = m_target.GetPackQueues();
    // With seven queues these are indexes 5 and 6, the two named New. One page in each shows that
    // equal descriptions within the source were not folded together.
    EXPECT_EQ(Layouts(queues[queues.size() - 2]), QStringList{"New"});
    EXPECT_EQ(Layouts(queues.back()), QStringList{"New"});
}

TEST_F(QueueMerge, WhichPagesAreCopied)
{
    struct Case {
        const char* name;
        std::int32_t topics;
        // Copied below into DigitalKind, DigitalResolution, Size1 and Size2, in this order.
        std::int32_t mode, first, second, third;
        std::int32_t orderSource;
        bool copied;
    };
    // Several rows differ in one input that flips the outcome. The first and third hold the same
    // page under topics 2 and 0, the second and the last the same page under topics 2 and 1. In
    // the rows between, changing the second size from -1 to 4, the first size from 2 to 0 or the
    // resolution from 1 to 0 turns a skipped page into a copied one.
    const Case cases[] = {
        {"orders merged, made in the program", 2, 2, 0, -1, -1, 1, true},
        {"orders merged, online", 2, 0, 0, -1, -1, 3, false},
        {"mode 2 with both sizes -1", 0, 2, 0, -1, -1, 1, false},
        {"mode 2 with one size", 0, 2, 0, -1, 4, 1, true},
        {"both sizes positive", 0, 0, 0, 2, 3, 1, false},
        {"one size zero", 0, 0, 0, 0, 3, 1, true},
        {"mode 1 with a resolution", 0, 1, 1, -1, -1, 1, false},
        {"mode 1 without a resolution", 0, 1, 0, -1, -1, 1, true},
        {"images only, online", 1, 0, 0, -1, -1, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both queues are emptied before each case. A page left in the source would be merged
        // again under the next case's topics, and one left in the target would spoil the count of
        // 1 or 0.
        for (const CObjectID& page : m_source.GetQueuePages(SourceFirst()))
            m_source.DeletePackPage(page);
        for (const CObjectID& page : m_target.GetQueuePages(TargetFirst()))
            m_target.DeletePackPage(page);
        CPackPageRecord page = PageQueuemerge(SourceFirst(), QString::fromLatin1(c.name));
        page.DigitalKind = c.mode;
        page.DigitalResolution = c.first;
        page.Size1 = c.second;
        page.Size2 = c.third;
        page.OrderSource = c.orderSource;
        m_source.AddToQueue(page);
        Run(c.topics);
        EXPECT_EQ(m_target.GetQueuePages(TargetFirst()).size(), c.copied ? 1 : 0);
    }
}

TEST_F(QueueMerge, ReferencesFollowTheTablesAndUnmappedOnesBecomeEmpty)
{
    m_context.subjectMap[CObjectID("s1")] = CObjectID("t1");
    m_context.familyMap[CObjectID("f1")] = CObjectID("g1");
    m_context.customerMap[CObjectID("c1")] = CObjectID("d1");
    m_context.imageMap[CObjectID("i1")] = CObjectID("j1");
    CPackPageRecord page = PageQueuemerge(SourceFirst(), QStringLiteral("Pack"));
    page.PageObject = CTypedObjectID(OT_SUBJECT, CObjectID("s1"));
    page.Members.type = OT_SUBJECT;
    // A mapped key, an unmapped one and the mapped one again. The copy must keep length and
    // positions, giving t1, an empty key, t1, rather than dropping the key it can't translate.
    page.Members.keys = {CObjectID("s1"), CObjectID("never seen"), CObjectID("s1")};
    page.MemberList = {CTypedObjectID(OT_FAMILY, CObjectID("f1"))};
    page.Owner = CTypedObjectID(OT_CUSTOMER, CObjectID("c1"));
    page.SpecializedSubject = CTypedObjectID(OT_SUBJECT, CObjectID("s1"));
    page.ImageID = CObjectID("i1");
    page.OrderKey = QStringLiteral("ORDER-7");
    page.Copies = 3;
    m_source.AddToQueue(page);
    CPackPageRecord misc = PageQueuemerge(SourceFirst(), QStringLiteral("Misc"));
    // No table serves this kind, so the copy keeps type 5 but loses its key. The OT_MISC owner on
    // the next line holds free text instead of a key and must come across unchanged.
    misc.PageObject = CTypedObjectID(5, CObjectID("ticket"));
    misc.Owner = CTypedObjectID(OT_MISC, CObjectID("Mrs Smith"));
    m_source.AddToQueue(misc);
    Run();
    const CObjectIDList pages = m_target.GetQueuePages(TargetFirst());
    ASSERT_EQ(pages.size(), 2);
    CPackPageRecord copied;
    m_target.GetPackPage(pages[0], copied);
    EXPECT_TRUE(copied.PageObject == CTypedObjectID(OT_SUBJECT, CObjectID("t1")));
    EXPECT_EQ(copied.Members.type, OT_SUBJECT);
    EXPECT_EQ(copied.Members.keys, (QList<CObjectID>{CObjectID("t1"), CObjectID(), CObjectID("t1")}));
    // The merge also writes to the caller's table: the key it couldn't find has an entry in
    // subjectMap afterwards.
    EXPECT_TRUE(m_context.subjectMap.count(CObjectID("never seen")));
    EXPECT_TRUE(copied.MemberList.front() == CTypedObjectID(OT_FAMILY, CObjectID("g1")));
    EXPECT_TRUE(copied.Owner == CTypedObjectID(OT_CUSTOMER, CObjectID("d1")));
    EXPECT_TRUE(copied.SpecializedSubject == CTypedObjectID(OT_SUBJECT, CObjectID("t1")));
    EXPECT_EQ(copied.ImageID, CObjectID("j1"));
    EXPECT_EQ(copied.OrderKey, QStringLiteral("ORDER-7"));
    EXPECT_EQ(copied.Copies, 3);
    CPackPageRecord kept;
    m_target.GetPackPage(pages[1], kept);
    EXPECT_EQ(kept.PageObject.type, 5);
    EXPECT_TRUE(kept.PageObject.key.IsEmpty()) << "no topic maps tickets";
    EXPECT_TRUE(kept.Owner == CTypedObjectID(OT_MISC, CObjectID("Mrs Smith")));
}

TEST_F(QueueMerge, GroupAndCompositePagesNeedTheirMergedGroupOrComposite)
{
    // g1 and c1 have targets, g2 and c2 have none. Pages of the latter two must be left out
    // altogether, unlike an unmapped subject, which merely becomes an empty reference.
    m_context.groupMap[CObjectID("g1")] = CObjectID("h1");
    m_context.compositeMap[CObjectID("c1")] = CObjectID("d1");
    const struct {
        std::int32_t kind;
        const char* key;
    } pages[] = {{CPackPageRecord::Group, "g1"}, {CPackPageRecord::Group, "g2"},
                 {CPackPageRecord::Composite, "c1"}, {CPackPageRecord::Composite, "c2"}};
    for (const auto& p : pages) {
        CPackPageRecord page = PageQueuemerge(SourceFirst(), QString::fromLatin1(p.key));
        // The kind decides which of the two ID fields carries the key, so it has to agree with the
        // field filled on the next line.
        page.PackType = p.kind;
        (p.kind == CPackPageRecord::Group ? page.GroupPageID : page.CompositePageID) = CObjectID(p.key);
        m_source.AddToQueue(page);
    }
    Run();
    // The layouts still hold the source keys and so name the pages that came through. The
    // translated keys, h1 and d1, are checked in the ID fields below.
    EXPECT_EQ(Layouts(TargetFirst()), (QStringList{"g1", "c1"}));
    const CObjectIDList copied = m_target.GetQueuePages(TargetFirst());
    ASSERT_EQ(copied.size(), 2);
    CPackPageRecord group, composite;
    m_target.GetPackPage(copied[0], group);
    m_target.GetPackPage(copied[1], composite);
    EXPECT_EQ(group.GroupPageID, CObjectID("h1"));
    EXPECT_EQ(composite.CompositePageID, CObjectID("d1"));
}

TEST_F(QueueMerge, AnUntranslatableReferenceAddsNothing)
{
    // A valid page in the first queue, ahead of the bad one in a later queue. If the merge stored
    // pages while still translating others, this one would already be in the target when the
    // exception comes.
    m_source.AddToQueue(PageQueuemerge(SourceFirst(), QStringLiteral("Fine")));
    const CObjectID q = m_source.AddPackQueue(QStringLiteral("Q"), QString());
    CPackPageRecord bad = PageQueuemerge(q, QStringLiteral("Bad"));
    // OT_MISC is accepted for an owner, as the test of the references shows, but as a page's
    // object it makes the merge throw.
    bad.PageObject = CTypedObjectID(OT_MISC, CObjectID("text"));
    m_source.AddToQueue(bad);
    try {
        Run();
        // Reached when nothing was thrown. An exception of another type passes the handler below
        // and fails the test through GoogleTest.
        ADD_FAILURE() << "a reference of kind 3 went through";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid object type in merge data::mapped()");
    }
    // The failed merge must not leave a queue for Q behind, nor the valid page.
    EXPECT_EQ(m_target.GetPackQueues().size(), 1);
    EXPECT_TRUE(m_target.GetQueuePages(TargetFirst()).isEmpty());
}

TEST_F(QueueMerge, MergingASourceWithoutPagesAddsNothing)
{
    // Makes sure of the premise: with a page in the source, the unchanged target expected below
    // would be wrong.
    for (const CObjectID& queue : m_source.GetPackQueues())
        ASSERT_TRUE(m_source.GetQueuePages(queue).isEmpty());
    const QStringList before = Descriptions();
    // Asks for all topics, so that nothing is left out because of the choice of topics.
    Run(MergeContext::TopicsAll);
    EXPECT_EQ(Descriptions(), before);
    EXPECT_TRUE(m_target.GetQueuePages(TargetFirst()).isEmpty());
}

} // namespace
