// The events between the queue views and the rest of the program: the print commands ask the
// shown view for its pages or its selection, the view announces selection changes, and the
// filter panels announce a changed filter. (The pack object events are the pack views'.)
#pragma once

#include "core/events.h"
#include "model/objectid.h"

// Asks the shown queue view for the keys of all its pages, in its order.
class QueueRequestEvent : public Event {
public:
    bool handled = false;
    CObjectIDList keys;
};

// Asks the shown queue view for its selection: kind 0 none, 1 one page (key), 2 several (keys).
class QueueSelectionRequestEvent : public Event {
public:
    enum Kind { None = 0, One = 1, Several = 2 };
    bool handled = false;
    int kind = None;
    CObjectID key;
    CObjectIDList keys;
};

class QueueSelectionChangeEvent : public Event {
};

// A queue filter value changed; the filtered views rebuild.
class QueueFilterEvent : public Event {
};
