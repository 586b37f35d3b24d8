// The events of scanned codes: "/%", a type letter and the payload; the letter picks the class,
// the payload is the text. Receivers tell them apart by run-time type.
#pragma once

#include "core/events.h"

#include <QString>

class BCEvent : public Event {
public:
    explicit BCEvent(const QString& scanned) : text(scanned) {}
    ~BCEvent() override;
    QString text;
};

// The codes that act on a current row or subject (the match and details views take these).
class ScannedCodeEvent : public BCEvent {
public:
    using BCEvent::BCEvent;
};

class BCSubjectEvent : public ScannedCodeEvent {
public:
    using ScannedCodeEvent::ScannedCodeEvent;
};

// A scanned image code ("/name", "Fname", "Tname", "Nnumber").
class BCImageEvent : public BCEvent {
public:
    using BCEvent::BCEvent;
};

class BCOrderEvent : public ScannedCodeEvent {
public:
    using ScannedCodeEvent::ScannedCodeEvent;
};

class BCRetouchEvent : public ScannedCodeEvent {
public:
    using ScannedCodeEvent::ScannedCodeEvent;
};

class BCDetailsEvent : public ScannedCodeEvent {
public:
    using ScannedCodeEvent::ScannedCodeEvent;
};

class BCPoseEvent : public BCEvent {
public:
    using BCEvent::BCEvent;
};

class BCCommandEvent : public BCEvent {
public:
    using BCEvent::BCEvent;
};

class BCTicketEvent : public BCEvent {
public:
    using BCEvent::BCEvent;
};

// A barcode key was scanned.
class BCKeyEvent : public BCEvent {
public:
    using BCEvent::BCEvent;
    // Set by the receiver that took the scan.
    bool handled = false;
};

class BCHeightEvent : public ScannedCodeEvent {
public:
    using ScannedCodeEvent::ScannedCodeEvent;
};

// A scanned customer order number.
class BCCustomerEvent : public ScannedCodeEvent {
public:
    using ScannedCodeEvent::ScannedCodeEvent;
};
