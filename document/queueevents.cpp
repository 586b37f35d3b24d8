// Out-of-line destructors of the queue events, so each has one home for its type information.
#include "document/queueevents.h"

// Defines the defaulted destructors that queueevents.h declares, so an event's end does no more
// than destroy its members and base. An event class declared there, through the macro or by hand,
// needs its line here, or code that uses the class fails to link.
QueueEvent::~QueueEvent() = default;
QueuesEvent::~QueuesEvent() = default;
QueueAddEvent::~QueueAddEvent() = default;
QueueChangeEvent::~QueueChangeEvent() = default;
QueueRemoveEvent::~QueueRemoveEvent() = default;
QueueStatusEvent::~QueueStatusEvent() = default;
QueuesAddedEvent::~QueuesAddedEvent() = default;
QueuesRemovedEvent::~QueuesRemovedEvent() = default;
QueuesChangedEvent::~QueuesChangedEvent() = default;
QueuesSelectedEvent::~QueuesSelectedEvent() = default;
NewQueuesEvent::~NewQueuesEvent() = default;
PackSetSelectedEvent::~PackSetSelectedEvent() = default;
QueueSortChangeEvent::~QueueSortChangeEvent() = default;
QueueMultipleBeginEvent::~QueueMultipleBeginEvent() = default;
QueueMultipleEndEvent::~QueueMultipleEndEvent() = default;
QueueKeyEvent::~QueueKeyEvent() = default;
QueueKeysEvent::~QueueKeysEvent() = default;
