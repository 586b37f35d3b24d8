// The order object info source.
#include "output/orders/orderobjectinfosource.h"

#include "output/orders/orderinfosource.h"

// Passes a null second source, which FindField counts as not found, so the object's source is the
// last one asked.
COrderObjectInfoSource::COrderObjectInfoSource(const DocumentPtr& document, const CObjectID& orderID,
                                               const std::shared_ptr<CInfoSource>& objectSource, bool allOrderFields)
    : COrderObjectInfoSource(document, orderID, objectSource, nullptr, allOrderFields)
{
}

COrderObjectInfoSource::COrderObjectInfoSource(const DocumentPtr& document, const CObjectID& orderID,
                                               const std::shared_ptr<CInfoSource>& objectSource,
                                               const std::shared_ptr<CInfoSource>& secondSource, bool allOrderFields)
    : m_document(document), m_orderID(orderID), m_allOrderFields(allOrderFields),
      m_orderSource(std::make_shared<COrderInfoSource>(document, orderID)), m_objectSource(objectSource),
      m_secondSource(secondSource)
{
}

COrderObjectInfoSource::~COrderObjectInfoSource() = default;

// A request in the "order" category ends in the first branch, found or not, and does not fall
// through to the object sources. With the limited view "date" goes to the order source and
// "deliverycode" is refused; with all order fields "deliverycode" is the one name refused.
bool COrderObjectInfoSource::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int extra)
{
    if (OrderCategoryIs(category, "order")) {
        // Order fields are answered as text; another kind is refused before the name is looked at.
        if (extra != IskText)
            return false;
        const bool passed = m_allOrderFields
            ? !OrderNameIs(name, "deliverycode")
            : OrderNameIs(name, "key") || OrderNameIs(name, "date") || OrderNameIs(name, "datetimez");
        // A refused order field is not the object's to answer either.
        if (!passed)
            return false;
        const QString order = QStringLiteral("order");
        return m_orderSource->FindField(&order, name, flags, value, IskText);
    }
    if (m_objectSource && m_objectSource->FindField(category, name, flags, value, extra))
        return true;
    return m_secondSource && m_secondSource->FindField(category, name, flags, value, extra);
}

// Iteration moves the order source alone. The object sources are neither reset nor advanced, so
// they answer from the same state for each row of the order.
void COrderObjectInfoSource::Reset() { m_orderSource->Reset(); }
bool COrderObjectInfoSource::Next() { return m_orderSource->Next(); }
void COrderObjectInfoSource::ReleaseCurrent() { m_orderSource->ReleaseCurrent(); }
