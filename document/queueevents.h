// The events of the print queues: one page of a queue, one queue of the job's queue list, the
// changed queue list, the selected pack set, the queue sort and the brackets of a multi-queue load.
#pragma once

#include "core/events.h"
#include "model/objectid.h"

#include <QString>

// One page of a print queue, with the key of the queue that holds it.
class QueueEvent : public Event {
public:
    QueueEvent(const CObjectID& queue, const CObjectID& page) : m_queue(queue), m_page(page) {}
    ~QueueEvent() override;
    const CObjectID& GetQueueID() const { return m_queue; }
    const CObjectID& GetPageID() const { return m_page; }

private:
    CObjectID m_queue;
    CObjectID m_page;
};

// One queue of the job's queue list, by its key.
class QueuesEvent : public Event {
public:
    explicit QueuesEvent(const CObjectID& queue) : m_queue(queue) {}
    ~QueuesEvent() override;
    const CObjectID& GetQueueID() const { return m_queue; }

private:
    CObjectID m_queue;
};

#define ORVANTA_QUEUE_EVENT(Name, Base)                                                                     \
    class Name : public Base {                                                                              \
    public:                                                                                                 \
        using Base::Base;                                                                                   \
        ~Name() override;                                                                                   \
    };

ORVANTA_QUEUE_EVENT(QueueAddEvent, QueueEvent)
ORVANTA_QUEUE_EVENT(QueueChangeEvent, QueueEvent)
ORVANTA_QUEUE_EVENT(QueueRemoveEvent, QueueEvent)
ORVANTA_QUEUE_EVENT(QueueStatusEvent, QueueEvent)
ORVANTA_QUEUE_EVENT(QueuesAddedEvent, QueuesEvent)
ORVANTA_QUEUE_EVENT(QueuesRemovedEvent, QueuesEvent)
ORVANTA_QUEUE_EVENT(QueuesChangedEvent, QueuesEvent)
ORVANTA_QUEUE_EVENT(QueuesSelectedEvent, QueuesEvent)

#undef ORVANTA_QUEUE_EVENT

// The job's queue list changed: queues were added, removed or renamed.
class NewQueuesEvent : public Event {
public:
    ~NewQueuesEvent() override;
};

// The selected pack set; empty for none.
class PackSetSelectedEvent : public Event {
public:
    explicit PackSetSelectedEvent(const CObjectID& packSet) : m_packSet(packSet) {}
    ~PackSetSelectedEvent() override;
    const CObjectID& GetPackSetID() const { return m_packSet; }

private:
    CObjectID m_packSet;
};

class QueueSortChangeEvent : public Event {
public:
    ~QueueSortChangeEvent() override;
};

class QueueMultipleBeginEvent : public Event {
public:
    ~QueueMultipleBeginEvent() override;
};

class QueueMultipleEndEvent : public Event {
public:
    ~QueueMultipleEndEvent() override;
};

// A character typed outside an edit control, for the queue-making view: with Shift held, and how many.
class QueueKeyEvent : public Event {
public:
    QueueKeyEvent(int typed, bool shiftDown, int repeat) : character(typed), shift(shiftDown), count(repeat) {}
    ~QueueKeyEvent() override;
    int character;
    bool shift;
    int count;
};

// A text typed into the find-and-add-pack dialog.
class QueueKeysEvent : public Event {
public:
    QueueKeysEvent(const QString& typed, bool shiftDown, int repeat) : text(typed), shift(shiftDown), count(repeat) {}
    ~QueueKeysEvent() override;
    QString text;
    bool shift;
    int count;
};
