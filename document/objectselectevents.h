// The events that ask the views to select a family, folder, subject or order: the object's id,
// an empty list and the mode of the selection.
#pragma once

#include <QString>

#include "core/events.h"
#include "model/objectid.h"

class ObjectSelectEvent : public Event {
public:
    // The origin names the view a selection answers; views that follow selections follow only
    // those without one.
    ObjectSelectEvent(const CObjectID& id, const CObjectIDList& ids, int mode, const QString& origin = QString())
        : m_id(id), m_ids(ids), m_mode(mode), m_origin(origin) {}
    const CObjectID& GetID() const { return m_id; }
    const CObjectIDList& GetIDs() const { return m_ids; }
    int GetMode() const { return m_mode; }
    const QString& GetOrigin() const { return m_origin; }

private:
    CObjectID m_id;
    CObjectIDList m_ids;
    int m_mode;
    QString m_origin;
};

class FamilySelectEvent : public ObjectSelectEvent {
public:
    using ObjectSelectEvent::ObjectSelectEvent;
};

class FolderSelectEvent : public ObjectSelectEvent {
public:
    using ObjectSelectEvent::ObjectSelectEvent;
};

// A subject: mode 2 after a search, 3 for the subject an image is matched to.
class ItemSelectEvent : public ObjectSelectEvent {
public:
    using ObjectSelectEvent::ObjectSelectEvent;
};

class OrderSelectEvent : public ObjectSelectEvent {
public:
    using ObjectSelectEvent::ObjectSelectEvent;
};
