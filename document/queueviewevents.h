// The events between the queue views and the rest of the program: the print commands ask the
// shown view for its pages or its selection, the view announces selection changes and object
// choices, and the filter panels announce a changed filter.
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

// The object of a queue page was chosen in a queue view.
class PackObjectSelectEvent : public Event {
public:
    PackObjectSelectEvent(int objectType, const CObjectID& object, const CObjectIDList& objects)
        : type(objectType), key(object), keys(objects)
    {
    }
    int type;
    CObjectID key;
    CObjectIDList keys;
};

// The pack objects selected in the Find and Pack frame changed.
class PackObjectSelectionChangeEvent : public Event {
};

// Asks the window holding the pack object selection for it: kind 0 none, 1 one object, 2 a list.
class PackObjectSelectionRequestEvent : public Event {
public:
    bool handled = false;
    int kind = 0;
    int type = 0;
    CObjectID key;
    CObjectIDList keys;
};

// A subject was double-clicked in another view.
class ItemDblClickEvent : public Event {
public:
    explicit ItemDblClickEvent(const CObjectID& subject) : key(subject) {}
    CObjectID key;
};
