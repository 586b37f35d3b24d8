// The selections of the orders tool window: a subject or a family to enter an order for.
#pragma once

#include "core/events.h"
#include "model/objectid.h"

class SelectOrderItemEvent : public Event {
public:
    explicit SelectOrderItemEvent(const CObjectID& subject) : m_id(subject) {}
    ~SelectOrderItemEvent() override;
    const CObjectID& GetID() const { return m_id; }

private:
    CObjectID m_id;
};

class SelectOrderFamilyEvent : public Event {
public:
    explicit SelectOrderFamilyEvent(const CObjectID& family) : m_id(family) {}
    ~SelectOrderFamilyEvent() override;
    const CObjectID& GetID() const { return m_id; }

private:
    CObjectID m_id;
};

class SelectOrderFolderEvent : public Event {
public:
    explicit SelectOrderFolderEvent(const CObjectID& folder) : m_id(folder) {}
    ~SelectOrderFolderEvent() override;
    const CObjectID& GetID() const { return m_id; }

private:
    CObjectID m_id;
};
