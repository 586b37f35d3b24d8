// The match-table events of the job file that the document's event list does not carry yet.
#pragma once

#include "document/documentevents.h"

ORVANTA_OBJECT_EVENT(MatchRemovedEvent)
ORVANTA_OBJECT_EVENT(MatchedWithEvent)
ORVANTA_OBJECT_EVENT(UnmatchingWithEvent)
ORVANTA_PLAIN_EVENT(MatchTableLockEvent)
ORVANTA_PLAIN_EVENT(MatchMovingEvent)
ORVANTA_PLAIN_EVENT(MatchMovedEvent)
ORVANTA_PLAIN_EVENT(MonitorMismatchedChanged)

// A new entry, and the key of the entry it was put before (empty: at the end).
class MatchAddedEvent : public PairEvent {
public:
    using PairEvent::PairEvent;
    ~MatchAddedEvent() override;
};

// A new image took the number in the table.
class MatchImageAddedEvent : public Event {
public:
    explicit MatchImageAddedEvent(int number) : m_number(number) {}
    ~MatchImageAddedEvent() override;
    int GetNumber() const { return m_number; }

private:
    int m_number;
};
