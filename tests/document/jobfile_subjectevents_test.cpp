// What a job file tells its listeners when a subject's key or the height indicators change, and
// the flag a default subject is made with.
#include "document/documentevents.h"
#include "core/randomkey.h"
#include "document/thedocument.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/eventlog.h"

#include <gtest/gtest.h>

#include <functional>

using namespace jobfiletest;

namespace {

// Each test begins with a new job file that holds one subject, Ann, whose given key K-ANN the
// tests below rely on. An ASSERT that fails in SetUp keeps the test body from running, so no test
// works on a document that was not made.
class JobFileSubjectEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = PrepareJobFileFolder();
        ASSERT_TRUE(m_doc.NewDocument(m_folder + QStringLiteral("/Events.qwf"), 0, JobAttributes(), false));
        m_subject = m_doc.CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("K-ANN"));
        ASSERT_TRUE(m_doc.SaveDocument());
    }
    QString m_folder;
    CTheDocument m_doc{2};
    CObjectID m_subject;
};

} // namespace

TEST_F(JobFileSubjectEvents, EachChangeTellsWhatTheSpecifiedEventsSay)
{
    using testenv::EventKind;
    IndicatorSettings indicators;
    indicators.IndicatorCode1 = u'A';
    indicators.IndicatorHeight1 = QStringLiteral("120");
    struct Case {
        const char* name;
        std::function<void(CTheDocument&, const CObjectID&)> change;
        // The expected kinds in the order they arrive. The whole vectors are compared, so an
        // extra, missing or swapped event fails the case.
        std::vector<std::string> events;
    };
    // The order of the cases matters because they share one document and one subject: the key goes
    // from K-ANN to a random one to K-BEN, and K-BEN is what the check after the loop expects.
    const Case cases[] = {
        {"indicator settings", [&](CTheDocument& d, const CObjectID&) { d.SetIndicatorSettings(indicators); },
         {EventKind<HeightSettingsChangeEvent>()}},
        {"a new random key", [](CTheDocument& d, const CObjectID& s) { d.SetSubjectKey(s, QString()); },
         {EventKind<ChangeItemEvent>()}},
        {"a key given", [](CTheDocument& d, const CObjectID& s) { d.SetSubjectKey(s, QStringLiteral("K-BEN")); },
         {EventKind<ChangeItemEvent>(), EventKind<ItemEvent>()}},
        {"a default subject", [](CTheDocument& d, const CObjectID&) { d.CreateSubjectDefault(CObjectID(), true); },
         {EventKind<AddItemEvent>(), EventKind<ItemEvent>()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved ahead of each change so that the IsModified check below speaks for this change and
        // not for an earlier one. It comes before Advise, so whatever a save tells listeners stays
        // out of the log.
        ASSERT_TRUE(m_doc.SaveDocument());
        testenv::EventLog log;
        m_doc.Advise(&log);
        c.change(m_doc, m_subject);
        // The log is a local of this pass, so it has to be taken off the document before it goes
        // out of scope.
        m_doc.Unadvise(&log);
        EXPECT_EQ(log.kinds, c.events);
        EXPECT_TRUE(m_doc.IsModified());
    }
    EXPECT_EQ(m_doc.GetIndicatorSettings().IndicatorHeight1, QStringLiteral("120"));
    EXPECT_EQ(m_doc.GetSubjectKey(m_subject), QStringLiteral("K-BEN"));
}

TEST_F(JobFileSubjectEvents, ADefaultSubjectTakesTheFlagGivenAndARandomKey)
{
    // Both values are tried, since a flag that ignored the argument would still pass with one of
    // them.
    for (const bool flag : {true, false}) {
        SCOPED_TRACE(flag);
        const CObjectID made = m_doc.CreateSubjectDefault(CObjectID(), flag);
        EXPECT_EQ(m_doc.GetSubjectFlag(made), flag);
        EXPECT_EQ(m_doc.GetSubjectKey(made).size(), 8);
        EXPECT_EQ(m_doc.GetSubjectName(made), QString());
    }
    // Kept through a save and an open.
    const CObjectID flagged = m_doc.CreateSubjectDefault(CObjectID(), true);
    ASSERT_TRUE(m_doc.SaveDocument());
    // The path is read while the job is open, because the same document object is closed and
    // opened again below.
    const QString path = m_doc.GetPathName();
    ASSERT_TRUE(m_doc.CloseDocument());
    ASSERT_TRUE(m_doc.OpenDocument(path, OpenToWork));
    // The id from before the close is used again, so this also needs ids to survive the file.
    EXPECT_TRUE(m_doc.GetSubjectFlag(flagged));
}

// A job file holds each drawn subject and family key once: a drawn key another subject or family
// of the job holds is drawn again (given keys are stored as they are).
TEST_F(JobFileSubjectEvents, ADrawnKeyThatTheJobHoldsAlreadyIsDrawnAgain)
{
    // SetUp gave this key to Ann and the next line gives it to a family too, which works because
    // given keys are not checked for duplicates.
    const QString held = QStringLiteral("K-ANN");
    const CObjectID family = m_doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Held"), CDetailsValues(), held);
    ASSERT_EQ(m_doc.GetFamilyKey(family), held);
    struct Case {
        const char* what;
        std::function<QString()> make;
    };
    // Each entry returns the key its object ends up with. The two Set entries first create their
    // object with a given key, so that the creation uses up none of the queued draws.
    const Case cases[] = {
        {"CreateSubject", [this] { return m_doc.GetSubjectKey(m_doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QString())); }},
        {"CreateSubjectDefault", [this] { return m_doc.GetSubjectKey(m_doc.CreateSubjectDefault(CObjectID(), false)); }},
        {"SetSubjectKey", [this] {
             const CObjectID subject = m_doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QStringLiteral("K-OWN"));
             m_doc.SetSubjectKey(subject, QString());
             return m_doc.GetSubjectKey(subject);
         }},
        {"CreateFamily", [this] { return m_doc.GetFamilyKey(m_doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("F"), CDetailsValues(), QString())); }},
        {"SetFamilyKey", [this] {
             return m_doc.SetFamilyKey(m_doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("G"), CDetailsValues(), QStringLiteral("K-G")));
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString fresh = QStringLiteral("FRESH%1").arg(++n);
        // Two held keys come before the free one, so a single retry is not enough: the first case
        // draws K-ANN, K-ANN, then FRESH1. The number grows with each case because FRESH1 then
        // belongs to a subject and would itself be drawn again.
        SetNextRandomKeysForTests({held, held, fresh});
        EXPECT_EQ(c.make(), fresh);
        // Empties the queue so that draws left over from a failed case do not reach the next one.
        SetNextRandomKeysForTests({});
    }
    EXPECT_EQ(m_doc.GetSubjectKey(m_subject), held);
    EXPECT_EQ(m_doc.GetFamilyKey(family), held);
}
