// The order item strip page.
#include "output/orders/orderitemstrippage.h"

#include "output/orders/orderiteminfosource.h"

// Answers the fields of an order item strip from the page itself first and then from an item
// source, built with no restriction and component number -1, so the page's own values win over
// those of the item, its object and its order.
COrderItemStripPage::COrderItemStripPage(const DocumentPtr& document, const CObjectID& itemID, const QString& designName,
                                         CDesigns* designs)
    : COrderDesignPage(document, itemID.Text(), designName, designs, ItemStripSet, "itemstrip/", "orderitemstrippage"),
      m_source(std::make_unique<COrderItemInfoSource>(document, itemID, QString(), -1))
{
}

COrderItemStripPage::~COrderItemStripPage() = default;

bool COrderItemStripPage::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int extra)
{
    if (CPage::FindField(category, name, flags, value, extra))
        return true;
    return m_source->FindField(category, name, flags, value, extra);
}
