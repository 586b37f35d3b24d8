// The page of one order header: a design of the order-header set filled from the order.
#pragma once

#include "output/orders/orderdesignpage.h"

#include <memory>

class COrderInfoSource;

class COrderHeaderPage : public COrderDesignPage {
public:
    // designs null: the document's library.
    COrderHeaderPage(const DocumentPtr& document, const CObjectID& orderID, const QString& designName, CDesigns* designs);
    ~COrderHeaderPage() override;

    // The attached sources first, then the order with the asking element's options.
    bool GetFieldValue(const InfoSourceParameters& options, const QString* category, const QString& name, int flags,
                       VARIANT* value, int extra) override;
    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int extra) override;
    // A design iterates over the order's items.
    bool IsMultiple() override;
    void Reset() override;
    bool Next() override;
    void ReleaseCurrent() override;

private:
    std::unique_ptr<COrderInfoSource> m_source;
};
