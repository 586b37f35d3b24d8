// Killing the program in the middle of saving a job never loses what was saved before: a child
// process saves generation after generation and is killed at random moments.
#include "document/qwf/documentqwf.h"
#include "document/jobfileoptions.h"
#include "tests/support/testenv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kCustomers = 3000;

QString GenerationTag(int generation)
{
    return QStringLiteral("generation %1").arg(generation);
}

// A key whose length changes from one generation to the next.
QString SubjectKeyDurability(int generation)
{
    return QStringLiteral("K%1-").arg(generation) + QString(generation % 5, QLatin1Char('x'));
}

// The generation a reopened job's tag names, or -1 when the job does not open or its records
// disagree with that generation (agrees says whether they do).
int ReadGenerationOf(const QString& path, const std::function<bool(CTheDocumentQWF&, int)>& agrees)
{
    CTheDocumentQWF job(nullptr);
    if (!job.OpenDocument(path, OpenReadOnly))
        return -1;
    const TextSet tags = job.GetJobTags();
    if (tags.size() != 1)
        return -1;
    const int generation = tags.begin()->section(QLatin1Char(' '), 1).toInt();
    return agrees(job, generation) ? generation : -1;
}

// The generation a reopened job holds, or -1 when its tables disagree with each other.
int ReadGeneration(const QString& path)
{
    return ReadGenerationOf(path, [](CTheDocumentQWF& job, int generation) {
        const CObjectIDList customers = job.GetCustomers();
        if (customers.size() != kCustomers)
            return false;
        for (const CObjectID& id : customers) {
            if (job.GetCustomer(id).Notes != GenerationTag(generation))
                return false;
        }
        return true;
    });
}

// Round after round a child opens the job and saves generation after generation, change making
// each, until it is killed at a random moment; readGeneration gives what the file then holds.
void KillSavesAtRandom(const QString& path, const std::function<void(CTheDocumentQWF&, int)>& change,
                       const std::function<int()>& readGeneration, const char* disagreeing)
{
    // The child reports every save it completed; the kills are spread over the time the first
    // save took on this machine (round 0 measures it), so they land before, in and after saves
    // whether the machine is idle, loaded or running under a sanitizer.
    QRandomGenerator* random = QRandomGenerator::global();
    qint64 firstSaveMs = 0;
    int lastSeen = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        int saves[2];
        ASSERT_EQ(pipe(saves), 0);
        QElapsedTimer clock;
        clock.start();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(saves[0]);
            CTheDocumentQWF job(nullptr);
            if (!job.OpenDocument(path, 0))
                _exit(2);
            int generation = job.GetJobTags().begin()->section(QLatin1Char(' '), 1).toInt();
            for (;;) {
                ++generation;
                change(job, generation);
                job.SetJobTags(TextSet{GenerationTag(generation)});
                if (!job.SaveDocument())
                    _exit(3);
                if (write(saves[1], &generation, sizeof generation) != sizeof generation)
                    _exit(4);
            }
        }
        close(saves[1]);
        int reported = lastSeen;
        int value = 0;
        if (round == 0) {
            // Blocks until the first save is through (or the child dies: end of file).
            ASSERT_EQ(read(saves[0], &value, sizeof value), ssize_t(sizeof value)) << "the child saved nothing";
            reported = value;
            firstSaveMs = std::max<qint64>(clock.elapsed(), 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(random->bounded(int(firstSaveMs))));
        } else {
            const qint64 at = random->bounded(int(3 * firstSaveMs));
            const qint64 left = at - clock.elapsed();
            if (left > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(left));
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << WEXITSTATUS(status);
        while (read(saves[0], &value, sizeof value) == ssize_t(sizeof value))
            reported = value;
        close(saves[0]);

        const int generation = readGeneration();
        // Every reported save is in the file; beyond it at most the save the kill cut short,
        // whose new content was already in place when the process died.
        ASSERT_GE(generation, reported) << "the file lost a saved generation or its " << disagreeing << " disagree";
        ASSERT_LE(generation, reported + 1) << "the file holds a generation that was never saved";
        lastSeen = generation;
    }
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

    ASSERT_NO_FATAL_FAILURE(KillSavesAtRandom(
        path,
        [](CTheDocumentQWF& job, int generation) {
            const CObjectIDList customers = job.GetCustomers();
            for (const CObjectID& id : customers) {
                CCustomer customer = job.GetCustomer(id);
                customer.Notes = GenerationTag(generation);
                job.UpdateCustomer(id, customer);
            }
        },
        [&] { return ReadGeneration(path); }, "tables"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".cmp")));
}

// The same for a job whose saves change one subject's key length and another's label in place,
// so the subject records are written into their rooms: the file holds the previous or the new
// generation, its three subject streams alike.
int ReadSubjectGeneration(const QString& path, const CObjectID& keyed, const CObjectID& labelled)
{
    return ReadGenerationOf(path, [&](CTheDocumentQWF& job, int generation) {
        return job.GetSubjects().size() == kCustomers && job.GetSubjectKey(keyed) == SubjectKeyDurability(generation)
            && job.GetSubjectName(labelled) == GenerationTag(generation);
    });
}

TEST(JobFileDurability, KilledSavesOfSubjectsInTheirRoomsLeaveThePreviousOrTheNewContent)
{
    const QString folder = testenv::NewFolder(QStringLiteral("durability-subjects"));
    testenv::ResetGlobals();
    const QString path = folder + QStringLiteral("/Durable.qwf");
    CObjectID keyed, labelled;
    {
        CTheDocumentQWF job(nullptr);
        ASSERT_TRUE(job.NewDocument(path, 0, JobAttributes(), false));
        CObjectIDList subjects;
        for (int i = 0; i < kCustomers; ++i)
            subjects << job.CreateSubject(CObjectID(), QStringLiteral("Subject %1").arg(i), CDetailsValues(), QStringLiteral("S%1").arg(i));
        keyed = subjects[kCustomers / 2];
        labelled = subjects[kCustomers / 3];
        job.SetSubjectKey(keyed, SubjectKeyDurability(0));
        job.SetSubjectLabels(labelled, GenerationTag(0));
        job.SetJobTags(TextSet{GenerationTag(0)});
        ASSERT_TRUE(job.SaveDocument());
        ASSERT_TRUE(job.CloseDocument());
    }
    ASSERT_EQ(ReadSubjectGeneration(path, keyed, labelled), 0);

    ASSERT_NO_FATAL_FAILURE(KillSavesAtRandom(
        path,
        [&](CTheDocumentQWF& job, int generation) {
            job.SetSubjectKey(keyed, SubjectKeyDurability(generation));
            job.SetSubjectLabels(labelled, GenerationTag(generation));
        },
        [&] { return ReadSubjectGeneration(path, keyed, labelled); }, "subjects"));
}

} // namespace
