// The info source of a printed object joined with a limited view of its order: the category
// "order" comes from the order, everything else from the object.
#pragma once

#include "core/infosource.h"
#include "document/documentptr.h"
#include "model/objectid.h"

#include <memory>

class COrderInfoSource;

class COrderObjectInfoSource : public CInfoSource {
public:
    // allOrderFields: every order field but "deliverycode"; else only "key", "date" and "datetimez".
    COrderObjectInfoSource(const DocumentPtr& document, const CObjectID& orderID,
                           const std::shared_ptr<CInfoSource>& objectSource, bool allOrderFields);
    // An order with two owners: the first owner's source is asked first, then the second's.
    COrderObjectInfoSource(const DocumentPtr& document, const CObjectID& orderID,
                           const std::shared_ptr<CInfoSource>& objectSource,
                           const std::shared_ptr<CInfoSource>& secondSource, bool allOrderFields);
    ~COrderObjectInfoSource() override;

    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int extra) override;
    bool IsMultiple() override { return true; }
    void Reset() override;
    bool Next() override;
    void ReleaseCurrent() override;

private:
    DocumentPtr m_document;
    CObjectID m_orderID;
    bool m_allOrderFields;
    std::shared_ptr<COrderInfoSource> m_orderSource;
    std::shared_ptr<CInfoSource> m_objectSource;
    std::shared_ptr<CInfoSource> m_secondSource;
};
