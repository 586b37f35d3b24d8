// The program-wide event source as the lower libraries reach it: the application object installs
// its source here, so that shared controls can listen without knowing the application.
#pragma once

#include "core/barcodeevents.h"
#include "core/events.h"

#include <QString>

// The installed source; null while no application object runs.
EventSource* GetProgramEventSource();
// Installs source (null takes it out); returns the one installed before.
EventSource* SetProgramEventSource(EventSource* source);

// Fired on every idle pass; a listener with more work sets more to ask for another pass.
class IdleTimeEvent : public Event {
public:
    ~IdleTimeEvent() override;
    bool more = false;
};

// The design libraries' contents changed (designs or folders added, removed or rescanned). One
// class for the libraries that fire it and the document's listeners that catch it.
class DesignsChange : public Event {};
