// Test helper: an event sink that keeps the kind of every event it hears, in order.
#pragma once

#include "core/events.h"

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace testenv {

struct EventLog : EventSink {
    std::vector<std::string> kinds;
    // Called with each event after its kind is kept: what a test wants to see of it.
    std::function<void(Event*)> onEvent;
    void OnEvent(EventSource*, Event* event) override
    {
        kinds.push_back(typeid(*event).name());
        if (onEvent)
            onEvent(event);
    }
};

// The kind an EventLog keeps for events of type E.
template <typename E> std::string EventKind()
{
    return typeid(E).name();
}

} // namespace testenv
