// The events of the Find and Match mode: the bar asks the match view for its current row and
// makes a row current, the filter panel announces a filter change, and scanned codes arrive.
#pragma once

#include "core/barcodeevents.h"
#include "core/events.h"
#include "model/objectid.h"

#include <QString>

// Asks the match view for its current row; the view sets answered and key.
class MatchSelectionRequestEvent : public Event {
public:
    bool answered = false;
    CObjectID key;
};

// A row with key is to become the match view's current row.
class MatchEvent : public Event {
public:
    explicit MatchEvent(const CObjectID& k) : key(k) {}
    CObjectID key;
};

class MatchSelectEvent : public MatchEvent {
public:
    using MatchEvent::MatchEvent;
};

// The match filter option changed.
class MatchFilterEvent : public Event {
};
