// The events of a job's item sheets: each names the sheet; a change of its objects also carries
// the new set.
#pragma once

#include "core/events.h"
#include "model/itemsset.h"
#include "model/objectid.h"

class SheetEvent : public Event {
public:
    explicit SheetEvent(const CObjectID& sheet) : m_sheet(sheet) {}
    ~SheetEvent() override;
    const CObjectID& GetSheetID() const { return m_sheet; }

private:
    CObjectID m_sheet;
};

#define ORVANTA_SHEET_EVENT(Name)                                                                           \
    class Name : public SheetEvent {                                                                        \
    public:                                                                                                 \
        using SheetEvent::SheetEvent;                                                                       \
        ~Name() override;                                                                                   \
    };

ORVANTA_SHEET_EVENT(AddSheetEvent)
ORVANTA_SHEET_EVENT(RemoveSheetEvent)
ORVANTA_SHEET_EVENT(SheetChangedEvent)
ORVANTA_SHEET_EVENT(SheetNameChangedEvent)

#undef ORVANTA_SHEET_EVENT

class SheetItemsChangedEvent : public SheetEvent {
public:
    SheetItemsChangedEvent(const CObjectID& sheet, const CItemsSet& objects) : SheetEvent(sheet), m_objects(objects) {}
    ~SheetItemsChangedEvent() override;
    const CItemsSet& GetObjects() const { return m_objects; }

private:
    CItemsSet m_objects;
};
