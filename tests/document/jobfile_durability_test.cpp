// Killing the program in the middle of saving a job never loses what was saved before: a child
// process saves generation after generation and is killed at random moments.
#include "document/qwf/documentqwf.h"
#include "document/qwf/jobfileoptions.h"
#include "tests/support/testenv.h"

#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kCustomers = 3000;

QString GenerationTag(int generation)
{
    return QStringLiteral("generation %1").arg(generation);
}

// The generation a reopened job holds, or -1 when its tables disagree with each other.
int ReadGeneration(const QString& path)
{
    CTheDocumentQWF job(nullptr);
    if (!job.OpenDocument(path, OpenReadOnly))
        return -1;
    const TextSet tags = job.GetJobTags();
    if (tags.size() != 1)
        return -1;
    const int generation = tags.begin()->section(QLatin1Char(' '), 1).toInt();
    const CObjectIDList customers = job.GetCustomers();
    if (customers.size() != kCustomers)
        return -1;
    for (const CObjectID& id : customers) {
        if (job.GetCustomer(id).Notes != GenerationTag(generation))
            return -1;
    }
    return generation;
}

TEST(JobFileDurability, KilledSavesLeaveThePreviousOrTheNewContent)
{
    const QString folder = testenv::NewFolder(QStringLiteral("durability"));
    testenv::ResetGlobals();
    const QString path = folder + QStringLiteral("/Durable.qwf");
    {
        CTheDocumentQWF job(nullptr);
        ASSERT_TRUE(job.NewDocument(path, 0, JobAttributes(), false));
        for (int i = 0; i < kCustomers; ++i) {
            CCustomer customer;
            customer.CustomerKey = QStringLiteral("K%1").arg(i);
            customer.Lastname = QStringLiteral("Customer %1").arg(i);
            customer.Notes = GenerationTag(0);
            job.AddCustomer(customer);
        }
        job.SetJobTags(TextSet{GenerationTag(0)});
        ASSERT_TRUE(job.SaveDocument());
        ASSERT_TRUE(job.CloseDocument());
    }
    ASSERT_EQ(ReadGeneration(path), 0);

    int lastSeen = 0;
    int advanced = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        // The child tells after its first save, so a loaded machine still sees saves complete and
        // the kill lands in the middle of a later one.
        int saved[2];
        ASSERT_EQ(pipe(saved), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(saved[0]);
            CTheDocumentQWF job(nullptr);
            if (!job.OpenDocument(path, 0))
                _exit(2);
            int generation = job.GetJobTags().begin()->section(QLatin1Char(' '), 1).toInt();
            for (;;) {
                ++generation;
                const CObjectIDList customers = job.GetCustomers();
                for (const CObjectID& id : customers) {
                    CCustomer customer = job.GetCustomer(id);
                    customer.Notes = GenerationTag(generation);
                    job.UpdateCustomer(id, customer);
                }
                job.SetJobTags(TextSet{GenerationTag(generation)});
                job.SaveDocument();
                if (saved[1] >= 0) {
                    const char done = 1;
                    (void)!write(saved[1], &done, 1);
                    close(saved[1]);
                    saved[1] = -1;
                }
            }
        }
        close(saved[1]);
        char done = 0;
        const bool firstSaved = read(saved[0], &done, 1) == 1;
        close(saved[0]);
        if (firstSaved)
            usleep(useconds_t(QRandomGenerator::global()->bounded(0, 180000)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << WEXITSTATUS(status);
        const int generation = ReadGeneration(path);
        ASSERT_GE(generation, lastSeen) << "the file lost a saved generation or its tables disagree";
        if (generation > lastSeen)
            ++advanced;
        lastSeen = generation;
    }
    EXPECT_GT(advanced, 0) << "no save completed in any round";
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".cmp")));
}

} // namespace
