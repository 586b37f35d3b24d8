// The program-wide events the application object fires (idle passes, the exit question, the
// command-line switches, a change of the options) and the typed queue key the main frame fires
// through the document.
#pragma once

#include "core/events.h"
#include "core/programevents.h"
#include "document/queueevents.h"

#include <QString>

// Fired when the main window is asked to close; a listener that must keep it open sets veto.
class ExitingEvent : public Event {
public:
    bool veto = false;
};

// One command-line switch, without its leading "/" or "-".
class CmdLineParamEvent : public Event {
public:
    explicit CmdLineParamEvent(const QString& param) : text(param) {}
    QString text;
};

// The Options sheet stored its results.
class OptionsChange : public Event {
};

