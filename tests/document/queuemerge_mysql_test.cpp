// Merging a job file's print queues into a database job, whose first queue is its default queue
// (the one without an id): the first source queue's pages go there, and merging twice makes no
// further queue.
#include "tests/sql/mysqltestenv.h"
#include "tests/support/bothbackendstest.h"

#include "document/createdocument.h"
#include "document/mergecontext.h"
#include "document/packpagerecord.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "zorimage/engine.h"

#include <QTemporaryDir>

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

} // namespace
