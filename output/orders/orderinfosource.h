// The info source of one order: its own fields, the customer behind it, fields gathered over its
// items, and an iteration over its items for designs that list them.
#pragma once

#include "core/infosource.h"
#include "document/documentptr.h"
#include "model/objectid.h"
#include "model/orderrecords.h"

#include <QString>
#include <memory>
#include <set>

class COrderItemInfoSource;
class CTheDocument;

// Extra selector of an image holder asking for the object's image.
constexpr int kOrderImageLookup = IskImage;
// Flag bit of a lookup the order sources never answer.
constexpr int kOrderNeverAnswered = IsfOptional;

// The values joined as the order sources show several: each text once, in UTF-16 order with
// letter case significant, joined with "; ".
QString GatherOrderValues(const std::set<QString>& values);
// Names and categories of the order sources are compared without regard to letter case.
bool OrderNameIs(const QString& name, const char* text);
bool OrderCategoryIs(const QString* category, const char* text);
// A value as text: a BSTR as it is, another value converted (empty when it does not convert).
QString OrderVariantText(const VARIANT& value);
// The full paths (default kind) of the distinct images of the entries, and the names of their
// distinct backgrounds; keys the job does not know add nothing.
std::set<QString> OrderImagePaths(CTheDocument& document, const COrderComponentImages& images);
std::set<QString> OrderBackgroundNames(CTheDocument& document, const COrderComponentImages& images);
// The name of the home folder of an item's subject or the folder of its family; false for other
// kinds and objects without a folder.
bool OrderObjectHomeFolder(CTheDocument& document, std::int32_t kind, const QString& key, QString* name);

class COrderInfoSource : public CInfoSource {
public:
    COrderInfoSource(const DocumentPtr& document, const CObjectID& orderID);
    ~COrderInfoSource() override;
    COrderInfoSource(const COrderInfoSource&) = delete;
    COrderInfoSource& operator=(const COrderInfoSource&) = delete;

    bool GetFieldValue(const InfoSourceParameters& options, const QString* category, const QString& name, int flags,
                       VARIANT* value, int extra) override;
    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int extra) override;
    bool IsMultiple() override { return true; }
    void Reset() override;
    bool Next() override;
    void ReleaseCurrent() override;

    const COrderRecord& GetOrder() const { return m_order; }
    const QString& GetOrderKey() const { return m_orderKey; }
    int GetItemCount() const { return int(m_itemIDs.size()); }

private:
    bool OrderField(const QString& name, QString* text);
    bool CustomerField(const QString& name, QString* text);
    QString ItemsField(const QString& name);

    DocumentPtr m_document;
    CObjectID m_orderID;
    QString m_orderKey;
    COrderRecord m_order;
    CObjectIDList m_itemIDs;
    // m_itemIDs.size() is the end: before the first item.
    int m_cursor = 0;
    std::unique_ptr<COrderItemInfoSource> m_current;
};
