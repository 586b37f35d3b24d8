// Program-wide events: publishers (EventSource) hand typed events to their subscribers
// (EventSink); either side may be destroyed first and takes itself out of the other's list.
#pragma once

#include <cstddef>
#include <vector>

// Base of every event class; receivers pick theirs with dynamic_cast.
class Event {
public:
    virtual ~Event();
};

class EventSink;

class EventSource {
public:
    EventSource() = default;
    EventSource(const EventSource&) = delete;
    EventSource& operator=(const EventSource&) = delete;
    virtual ~EventSource();

    // Subscribes sink (again, if it already is: it then receives every event twice) and calls
    // its OnAdvise. A null sink is ignored.
    void Advise(EventSink* sink);
    // Takes out the first subscription of sink; false when it has none.
    bool Unadvise(EventSink* sink);
    // Hands event to every sink in order of subscription, including sinks subscribed during the
    // delivery; a sink taken out before its turn does not get it. A sink's exception is logged
    // and delivery goes on.
    void FireEvent(Event* event);

    // Entries of the list, with those emptied by a running delivery.
    std::size_t EntryCount() const { return m_sinks.size(); }
    // Subscriptions (non-empty entries).
    std::size_t SinkCount() const;
    bool IsDispatching() const { return m_dispatchDepth > 0; }

private:
    friend class EventSink;
    // Drops the first entry of sink: emptied while a delivery runs, else erased.
    void DropEntry(EventSink* sink);

    std::vector<EventSink*> m_sinks;
    int m_dispatchDepth = 0;
    int m_removedCount = 0;
};

class EventSink {
public:
    EventSink() = default;
    EventSink(const EventSink&) = delete;
    EventSink& operator=(const EventSink&) = delete;
    // Leaves every source; the derived class has gone, so no OnUnadvise reaches it.
    virtual ~EventSink();

    virtual void OnAdvise(EventSource* source);
    virtual void OnUnadvise(EventSource* source);
    virtual void OnEvent(EventSource* source, Event* event);

    // Leaves the first subscription to source after calling OnUnadvise, on both sides: the source
    // keeps no entry that would outlive this sink. False when there is none.
    bool Detach(EventSource* source);

    const std::vector<EventSource*>& Sources() const { return m_sources; }

private:
    friend class EventSource;
    // This side of Detach: calls OnUnadvise and forgets the first subscription to source.
    bool Forget(EventSource* source);
    std::vector<EventSource*> m_sources;
};
