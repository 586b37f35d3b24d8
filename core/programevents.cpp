// The installed program-wide event source.
#include "core/programevents.h"

namespace {
EventSource* g_programEvents = nullptr;
} // namespace

EventSource* GetProgramEventSource() { return g_programEvents; }

EventSource* SetProgramEventSource(EventSource* source)
{
    EventSource* previous = g_programEvents;
    g_programEvents = source;
    return previous;
}

IdleTimeEvent::~IdleTimeEvent() = default;
BCEvent::~BCEvent() = default;
