// The events a design template raises through its own event source.
#pragma once

#include "core/events.h"
#include "core/programevents.h"

#include <QString>

class DesignFileOpenEvent : public Event {};
class DesignFileNewEvent : public Event {};
class DesignFileSaveEvent : public Event {};
class DesignFileCloseEvent : public Event {};
class DesignSizeChanged : public Event {};

// A layer or option event: the name concerned, and a second name where the event has one.
class DesignLayerEvent : public Event {
public:
    explicit DesignLayerEvent(const QString& id, const QString& other = QString()) : m_id(id), m_other(other) {}
    const QString& Id() const { return m_id; }
    const QString& Other() const { return m_other; }

private:
    QString m_id;
    QString m_other;
};

class DesignLayerAppended : public DesignLayerEvent {
public:
    using DesignLayerEvent::DesignLayerEvent;
};
// Other: the layer it was inserted before.
class DesignLayerInserted : public DesignLayerEvent {
public:
    using DesignLayerEvent::DesignLayerEvent;
};
// Other: the owning layer.
class DesignLayerOptionAdded : public DesignLayerEvent {
public:
    using DesignLayerEvent::DesignLayerEvent;
};
class DesignLayerChanged : public DesignLayerEvent {
public:
    using DesignLayerEvent::DesignLayerEvent;
};
class DesignLayerMoved : public DesignLayerEvent {
public:
    using DesignLayerEvent::DesignLayerEvent;
};
// Other: the previous edit layer.
class DesignEditLayerChange : public DesignLayerEvent {
public:
    using DesignLayerEvent::DesignLayerEvent;
};
class DesignLayerOnChange : public DesignLayerEvent {
public:
    DesignLayerOnChange(const QString& id, bool on) : DesignLayerEvent(id), m_on(on) {}
    bool IsOn() const { return m_on; }

private:
    bool m_on;
};

