// The order header page.
#include "output/orders/orderheaderpage.h"

#include "output/orders/orderinfosource.h"

COrderHeaderPage::COrderHeaderPage(const DocumentPtr& document, const CObjectID& orderID, const QString& designName,
                                   CDesigns* designs)
    : COrderDesignPage(document, orderID.Text(), designName, designs, HeaderSet, "orderheader/", "orderheaderpage"),
      m_source(std::make_unique<COrderInfoSource>(document, orderID))
{
}

// Defined here, where COrderInfoSource is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
COrderHeaderPage::~COrderHeaderPage() = default;

bool COrderHeaderPage::GetFieldValue(const InfoSourceParameters& options, const QString* category, const QString& name,
                                     int flags, VARIANT* value, int extra)
{
    // The qualified call reaches the base lookup. A plain FindField would go to this class's
    // override, which asks the order alone.
    if (CPage::FindField(category, name, flags, value, extra))
        return true;
    return m_source->GetFieldValue(options, category, name, flags, value, extra);
}

bool COrderHeaderPage::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int extra)
{
    return m_source->FindField(category, name, flags, value, extra);
}

// The iteration state lives in the source, so these calls also decide which item its "item"
// category answers for.
bool COrderHeaderPage::IsMultiple() { return m_source->IsMultiple(); }
void COrderHeaderPage::Reset() { m_source->Reset(); }
bool COrderHeaderPage::Next() { return m_source->Next(); }
void COrderHeaderPage::ReleaseCurrent() { m_source->ReleaseCurrent(); }
