// The page of one order item strip: a design of the order-item-strip set filled from the item.
#pragma once

#include "output/orders/orderdesignpage.h"

#include <memory>

class COrderItemInfoSource;

class COrderItemStripPage : public COrderDesignPage {
public:
    // designs null: the document's library.
    COrderItemStripPage(const DocumentPtr& document, const CObjectID& itemID, const QString& designName, CDesigns* designs);
    ~COrderItemStripPage() override;

    // The attached sources in turn, then the item.
    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int extra) override;

private:
    std::unique_ptr<COrderItemInfoSource> m_source;
};
