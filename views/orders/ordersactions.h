// COrdersActions: the find operations the orders tool window drives through the view to the shown
// page. A receiver that does not build one answers false (or does nothing).
#pragma once

#include "model/objectid.h"

#include <QString>

class COrdersActions {
public:
    virtual ~COrdersActions() = default;
    virtual bool FindSubject(const CObjectID& subject) { (void)subject; return false; }
    virtual bool FindFamily(const CObjectID& family) { (void)family; return false; }
    virtual bool FindFolder(const CObjectID& folder) { (void)folder; return false; }
    virtual bool FindCustomer(const CObjectID& customer) { (void)customer; return false; }
    virtual bool FindOrder(const QString& key) { (void)key; return false; }
    virtual bool CanFindNext() { return false; }
    virtual bool CanFindPrevious() { return false; }
    virtual void FindNext() {}
    virtual void FindPrevious() {}
};
