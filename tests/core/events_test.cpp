// Program-wide events: delivery order, subscriptions changed during a delivery, throwing
// receivers, destruction from either side; and the event types registered at start-up.
#include "core/events.h"

#include "core/statictables.h"
#include "platform/ui/clipboard.h"

#include <QEvent>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>

namespace {

// The number tells deliveries apart in the log, which matters when one is fired from inside
// another.
struct PingEvent : Event {
    int n = 0;
};
struct OtherEvent : Event {};

// A sink that logs what reaches it and can run an action from inside OnEvent.
class LogSink : public EventSink {
public:
    // Sinks of one test share a log, so it shows the order across them. The log has to outlive
    // sinks and sources, because a source that ends can still cause an unadvise entry; the tests
    // therefore declare it first.
    LogSink(QString name, QStringList* log) : m_name(std::move(name)), m_log(log) {}
    ~LogSink() override = default;

    void OnAdvise(EventSource*) override { m_log->append(m_name + QStringLiteral(":advise")); }
    void OnUnadvise(EventSource*) override { m_log->append(m_name + QStringLiteral(":unadvise")); }
    void OnEvent(EventSource*, Event* event) override
    {
        if (auto* ping = dynamic_cast<PingEvent*>(event))
            m_log->append(m_name + QStringLiteral(":ping") + QString::number(ping->n));
        // Runs after the ping is logged, so whatever the action causes appears behind it. It runs
        // for other event classes as well.
        if (action)
            action();
    }
    std::function<void()> action;

private:
    QString m_name;
    QStringList* m_log;
};

// Clears the log first, so the returned copy holds only what this one delivery caused, without the
// advise entries from the set-up.
QStringList Fire(EventSource& source, QStringList& log, int n = 1)
{
    log.clear();
    PingEvent e;
    e.n = n;
    source.FireEvent(&e);
    return log;
}

TEST(EventsTest, DeliveryFollowsSubscriptionOrderAndAdviseCallsBack)
{
    QStringList log;
    EventSource source;
    LogSink a(QStringLiteral("a"), &log), b(QStringLiteral("b"), &log), c(QStringLiteral("c"), &log);
    // The order b, a, c differs from both the names and the declarations, so only a source that
    // keeps the order of subscription passes.
    source.Advise(&b);
    source.Advise(&a);
    source.Advise(&c);
    EXPECT_EQ(log, QStringList({"b:advise", "a:advise", "c:advise"}));
    EXPECT_EQ(Fire(source, log), QStringList({"b:ping1", "a:ping1", "c:ping1"}));
    // Receivers ignore classes they do not handle.
    log.clear();
    OtherEvent other;
    source.FireEvent(&other);
    EXPECT_TRUE(log.isEmpty());
}

TEST(EventsTest, SinkLeavingDuringDeliveryMissesOnlyWhatComesAfter)
{
    QStringList log;
    EventSource source;
    LogSink a(QStringLiteral("a"), &log), b(QStringLiteral("b"), &log), c(QStringLiteral("c"), &log),
        d(QStringLiteral("d"), &log);
    for (LogSink* s : {&a, &b, &c, &d})
        source.Advise(s);
    b.action = [&] {
        source.Unadvise(&b); // itself
        source.Unadvise(&c); // one not reached yet
        source.Unadvise(&a); // one already served
    };
    // With a served and b running, c loses its turn and d keeps its own. Taking entries out of the
    // list at once would shift d forward, and the loop could step over it.
    EXPECT_EQ(Fire(source, log), QStringList({"a:ping1", "b:ping1", "b:unadvise", "c:unadvise", "a:unadvise", "d:ping1"}));
    EXPECT_EQ(source.EntryCount(), 1u); // compacted after the delivery
    // Unadvise clears both sides: the source's entry and the sink's own list of sources.
    EXPECT_TRUE(a.Sources().empty());
    EXPECT_TRUE(b.Sources().empty());
    EXPECT_EQ(Fire(source, log, 2), QStringList({"d:ping2"}));
}

TEST(EventsTest, SinkJoiningDuringDeliveryReceivesTheCurrentEvent)
{
    QStringList log;
    EventSource source;
    LogSink a(QStringLiteral("a"), &log), late(QStringLiteral("late"), &log);
    source.Advise(&a);
    a.action = [&] {
        // Without this check, each further ping to a would subscribe the late sink once more.
        if (late.Sources().empty())
            source.Advise(&late);
    };
    // The loop also reaches entries added while it runs, so the new sink gets the very event that
    // was being delivered when it joined.
    EXPECT_EQ(Fire(source, log), QStringList({"a:ping1", "late:advise", "late:ping1"}));
    EXPECT_EQ(source.SinkCount(), 2u);
}

TEST(EventsTest, DoubleSubscriptionReceivesTwiceUntilOneUnadvise)
{
    QStringList log;
    EventSource source;
    LogSink a(QStringLiteral("a"), &log);
    // Subscriptions are not merged: each Advise adds an entry on both sides, and each Unadvise
    // takes one away.
    source.Advise(&a);
    source.Advise(&a);
    EXPECT_EQ(a.Sources().size(), 2u);
    EXPECT_EQ(Fire(source, log), QStringList({"a:ping1", "a:ping1"}));
    EXPECT_TRUE(source.Unadvise(&a));
    EXPECT_EQ(a.Sources().size(), 1u);
    EXPECT_EQ(Fire(source, log), QStringList({"a:ping1"}));
}

TEST(EventsTest, UnadviseOfAStrangerIsRefusedQuietly)
{
    QStringList log;
    EventSource source;
    LogSink stranger(QStringLiteral("s"), &log);
    // A sink that never subscribed and a null pointer both give false, and no OnUnadvise call
    // follows. Detach, the same request from the sink's side, answers alike.
    EXPECT_FALSE(source.Unadvise(&stranger));
    EXPECT_FALSE(source.Unadvise(nullptr));
    EXPECT_FALSE(stranger.Detach(&source));
    EXPECT_TRUE(log.isEmpty());
    source.Advise(nullptr);
    EXPECT_EQ(source.EntryCount(), 0u);
}

// Qt takes a plain function as message handler, which cannot capture anything, so the list is
// reached through this pointer. It is null outside the test that uses it.
QStringList* g_warnings = nullptr;
void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg && g_warnings)
        g_warnings->append(text);
}

TEST(EventsTest, ThrowingReceiverIsLoggedAndDeliveryGoesOn)
{
    QStringList log;
    QStringList warnings;
    g_warnings = &warnings;
    QtMessageHandler previous = qInstallMessageHandler(CollectWarnings);
    EventSource source;
    LogSink a(QStringLiteral("a"), &log), b(QStringLiteral("b"), &log), c(QStringLiteral("c"), &log);
    for (LogSink* s : {&a, &b, &c})
        source.Advise(s);
    // One exception derived from std::exception, whose text is logged, and one plain int, which
    // can only be logged as unknown.
    a.action = [] { throw std::runtime_error("receiver a broke"); };
    b.action = [] { throw 7; };
    QStringList delivered;
    EXPECT_NO_THROW(delivered = Fire(source, log));
    // The old handler is put back before the checks, since a failing ASSERT leaves the test early
    // and would otherwise leave this one installed.
    qInstallMessageHandler(previous);
    g_warnings = nullptr;
    // Both throwing sinks log their ping before they throw; the entry of c proves that the loop
    // went on after each.
    EXPECT_EQ(delivered, QStringList({"a:ping1", "b:ping1", "c:ping1"}));
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("receiver a broke"))) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("PingEvent"))) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[1].contains(QStringLiteral("unknown exception"))) << warnings[1].toStdString();
}

TEST(EventsTest, DestroyedSinkLeavesEverySourceIncludingOneDispatching)
{
    QStringList log;
    EventSource busy, idle;
    LogSink first(QStringLiteral("first"), &log), last(QStringLiteral("last"), &log);
    auto doomed = std::make_unique<LogSink>(QStringLiteral("doomed"), &log);
    busy.Advise(&first);
    busy.Advise(doomed.get());
    busy.Advise(&last);
    idle.Advise(doomed.get());
    std::size_t entriesDuringDelivery = 0;
    // The sink dies while busy is still in its loop, one place before the dead entry. The entry is
    // emptied and keeps its place, so the loop passes over it and still finds the last sink. The
    // idle source has no delivery running and ends with no entry.
    first.action = [&] {
        doomed.reset();
        entriesDuringDelivery = busy.EntryCount();
    };
    EXPECT_EQ(Fire(busy, log), QStringList({"first:ping1", "last:ping1"})); // no unadvise reaches a dead sink
    EXPECT_EQ(entriesDuringDelivery, 3u);                                  // emptied, not erased, while busy
    EXPECT_EQ(busy.EntryCount(), 2u);
    EXPECT_EQ(idle.EntryCount(), 0u);
}

TEST(EventsTest, DestroyedSourceUnadvisesItsSinks)
{
    QStringList log;
    LogSink a(QStringLiteral("a"), &log), b(QStringLiteral("b"), &log);
    EventSource keeper;
    keeper.Advise(&a);
    {
        EventSource source;
        source.Advise(&a);
        source.Advise(&b);
        // Drops the advise entries, so the log holds only what the end of the source causes.
        log.clear();
    }
    EXPECT_EQ(log, QStringList({"a:unadvise", "b:unadvise"}));
    // Only the source that ended is taken from the sink's list; the subscription to keeper stays.
    ASSERT_EQ(a.Sources().size(), 1u);
    EXPECT_EQ(a.Sources()[0], &keeper);
    EXPECT_TRUE(b.Sources().empty());
}

TEST(EventsTest, ASinkThatDetachesLeavesTheSourceToo)
{
    QStringList log;
    EventSource source;
    LogSink stays(QStringLiteral("stays"), &log);
    auto leaving = std::make_unique<LogSink>(QStringLiteral("leaving"), &log);
    source.Advise(leaving.get());
    source.Advise(leaving.get());
    source.Advise(&stays);
    log.clear();
    // Detach starts from the sink but ends like Unadvise: one entry goes and OnUnadvise is called
    // once.
    EXPECT_TRUE(leaving->Detach(&source));
    EXPECT_EQ(log, QStringList({"leaving:unadvise"}));
    EXPECT_EQ(source.SinkCount(), 2u) << "one of the two subscriptions goes";
    EXPECT_EQ(Fire(source, log), QStringList({"leaving:ping1", "stays:ping1"}));
    EXPECT_TRUE(leaving->Detach(&source));
    EXPECT_FALSE(leaving->Detach(&source));
    EXPECT_EQ(source.SinkCount(), 1u);
    // Gone after leaving: neither a delivery nor the source's end reaches it.
    leaving.reset();
    EXPECT_EQ(Fire(source, log), QStringList({"stays:ping1"}));
}

TEST(EventsTest, NestedDeliveryOnTheSameSourceKeepsEntriesUntilTheOuterEnds)
{
    QStringList log;
    EventSource source;
    LogSink a(QStringLiteral("a"), &log), b(QStringLiteral("b"), &log);
    source.Advise(&a);
    source.Advise(&b);
    int depth = 0;
    // The counter lets only the first ping fire an inner one; otherwise a would call itself
    // without end.
    a.action = [&] {
        if (depth++ == 0) {
            PingEvent inner;
            inner.n = 2;
            source.FireEvent(&inner); // b unadvises inside: its entry must stay until the outer ends
        }
    };
    b.action = [&] { source.Unadvise(&b); };
    // The inner delivery runs to its end before the outer one moves on. By then b has left, so
    // there is no b:ping1 although b was subscribed when the outer event was fired.
    EXPECT_EQ(Fire(source, log), QStringList({"a:ping1", "a:ping2", "b:ping2", "b:unadvise"}));
    EXPECT_EQ(source.EntryCount(), 1u);
}

TEST(StartupRegistrationsTest, EventTypesAndClipboardFormat)
{
    std::set<int> types;
    for (int t : g_imagesIdentifyEventTypes)
        types.insert(t);
    for (int t : g_orderItemsIdentifyEventTypes)
        types.insert(t);
    // A set drops duplicates, so a number shared between or within the two tables would make it
    // smaller than six.
    EXPECT_EQ(types.size(), 6u);
    for (int t : types) {
        // registerEventType returns -1 when no number is free, which this lower bound catches.
        EXPECT_GE(t, QEvent::User);
        EXPECT_LE(t, QEvent::MaxUser);
    }
    // A later registration gets a number of its own.
    EXPECT_EQ(types.count(QEvent::registerEventType()), 0u);

    // Windows gives registered clipboard formats numbers from 0xC000 up, apart from the predefined
    // ones.
    EXPECT_GE(g_textImageClipboardFormat, 0xC000u);
    EXPECT_EQ(ClipboardFormatName(g_textImageClipboardFormat), QStringLiteral("jq_plenth_TextImage"));
    // Registering a known name again returns its existing number, so code that registers the name
    // itself gets the same format.
    EXPECT_EQ(RegisterClipboardFormat(QStringLiteral("jq_plenth_TextImage")), g_textImageClipboardFormat);
}

} // namespace
