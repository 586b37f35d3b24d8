// The events of the pack objects: the selection pages announce a change of their selection and
// answer the request for it, other views ask the pages to show an object, and a pose or pack view
// chosen for the selected object is told to whoever shows it.
#pragma once

#include "core/events.h"
#include "model/objectid.h"

#include <QString>
#include <cstdint>

// The selection that PackObjectSelectionRequestEvent answers may have changed.
class PackObjectSelectionChangeEvent : public Event {
public:
    ~PackObjectSelectionChangeEvent() override;
};

// Filled in by the active selection page before the raise returns.
class PackObjectSelectionRequestEvent : public Event {
public:
    enum Count : std::int32_t { None = 0, One = 1, Several = 2 };
    ~PackObjectSelectionRequestEvent() override;

    bool answered = false;
    std::int32_t count = None;
    // Count One: the object (the context is left empty).
    CTypedObjectID context;
    CTypedObjectID object;
    // Count Several: the type of every id and the ids.
    std::int32_t listType = OT_NONE;
    CObjectIDList ids;
};

// Asks the pages to show an object (kind 0) or several of one type (kind 1).
class PackObjectSelectEvent : public Event {
public:
    enum Kind : std::int32_t { OneObject = 0, SeveralObjects = 1 };
    PackObjectSelectEvent(std::int32_t k, std::int32_t type, const CObjectID& id, std::int32_t typeOfList = OT_NONE,
                          const CObjectIDList& list = {})
        : kind(k), objectType(type), objectId(id), listType(typeOfList), ids(list)
    {
    }
    ~PackObjectSelectEvent() override;

    std::int32_t kind;
    std::int32_t objectType;
    CObjectID objectId;
    std::int32_t listType;
    CObjectIDList ids;
};

// The folder subjects page's folders or filters changed.
class PackFolderSelectionChangeEvent : public Event {
public:
    ~PackFolderSelectionChangeEvent() override;
};

// Answered by the folder subjects page, active or not.
class PackFolderSelectionRequestEvent : public Event {
public:
    ~PackFolderSelectionRequestEvent() override;

    std::uint8_t answered = 0;
    std::uint8_t allFolders = 0;
    CObjectIDList folders;
    bool includeUnmatched = false;
    bool orderFilterOn = false;
    bool hasOrdered = false;
};

// A pose was chosen for the selected subject (empty: none).
class PackPoseSelectEvent : public Event {
public:
    explicit PackPoseSelectEvent(const QString& name) : pose(name) {}
    ~PackPoseSelectEvent() override;
    QString pose;
};

// A pack view was chosen.
class PackViewSelectEvent : public Event {
public:
    explicit PackViewSelectEvent(const QString& name) : view(name) {}
    ~PackViewSelectEvent() override;
    QString view;
};

// A subject row of a pack page was double-clicked.
class ItemDblClickEvent : public Event {
public:
    explicit ItemDblClickEvent(const CObjectID& id) : subject(id) {}
    ~ItemDblClickEvent() override;
    CObjectID subject;
};
