// Events the job-file back end raises besides the document's own: Save As, the template folder,
// the aspect ratios and a changed customer (the queue and pack set events are in
// document/queueevents.h).
#pragma once

#include "core/events.h"
#include "core/programevents.h"
#include "model/objectid.h"

#include <QString>

class FileSavingAsEvent : public Event {
public:
    ~FileSavingAsEvent() override = default;
};

class AspectRatiosChangeEvent : public Event {
public:
    ~AspectRatiosChangeEvent() override = default;
};

// An event carrying one text.
class TextEvent : public Event {
public:
    explicit TextEvent(const QString& text) : m_text(text) {}
    const QString& GetText() const { return m_text; }

private:
    QString m_text;
};

class TemplateFolderEvent : public TextEvent {
public:
    using TextEvent::TextEvent;
};

class CustomerChangeEvent : public Event {
public:
    CustomerChangeEvent(const CObjectID& id, const QString& key) : m_id(id), m_key(key) {}
    const CObjectID& GetID() const { return m_id; }
    const QString& GetKey() const { return m_key; }

private:
    CObjectID m_id;
    QString m_key;
};

// The job's pack sets changed.
class PacksChangeEvent : public Event {
};

