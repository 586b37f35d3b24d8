// The event by which the folder tree asks the subjects page for its selected subjects; the
// answer is read from the event after the synchronous fire returns.
#pragma once

#include "core/events.h"
#include "model/objectid.h"

class ItemSelectionRequestEvent : public Event {
public:
    bool answered = false;
    // 0 no subject selected, 1 one subject, 2 several.
    int kind = 0;
    CObjectID subjectId;
    CObjectIDList subjectIds;
};
