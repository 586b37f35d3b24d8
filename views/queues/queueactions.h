// CQueueActions: what the queue tools bar asks of a queue view: find the pages of a subject,
// family, customer or order, then step through them.
#pragma once

#include "model/objectid.h"

#include <QString>

class CQueueActions {
public:
    virtual ~CQueueActions() = default;
    // Each find answers whether it found any page.
    virtual bool FindSubject(const CObjectID&) { return false; }
    virtual bool FindFamily(const CObjectID&) { return false; }
    virtual bool FindCustomer(const CObjectID&) { return false; }
    // The text is the beginning of an order key.
    virtual bool FindOrder(const QString&) { return false; }
    virtual bool CanFindNext() { return false; }
    virtual bool CanFindPrevious() { return false; }
    virtual void FindNext() {}
    virtual void FindPrevious() {}
};
