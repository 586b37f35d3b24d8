// The info source of one order item: its package, copies, products and description, the object
// it is for (through a nested source of that object, which also answers the object's image) and
// its order.
#pragma once

#include "core/infosource.h"
#include "document/documentptr.h"
#include "document/familyinfosource.h"
#include "document/folderinfosource.h"
#include "document/iteminfosource.h"
#include "model/objectid.h"
#include "model/orderrecords.h"
#include "platform/com/unknown.h"
#include "zorimage/imageinterfaces.h"

#include <QString>
#include <memory>

class COrderInfoSource;
class CTheDocument;

// The one-line description of an item: package, composite or group, copies, object, identity.
QString DescribeOrderItem(CTheDocument& document, const COrderItemRecord& item);
// The picture of an image over its background as a bitmap element; final: the keyed picture over
// the background's full bitmap, else the corrected picture over its form-2 bitmap. Null when the
// image gives no picture.
ComPtr<zorImage::IImage> BuildObjectImage(CTheDocument& document, const CObjectID& image, const CObjectID& background,
                                          bool final);
// The record of an item by its id, and the key of its order; false when the storage has none.
bool ReadOrderItem(CTheDocument& document, const CObjectID& itemID, COrderItemRecord* item, QString* orderKey);

class COrderItemInfoSource : public CInfoSource {
public:
    // restriction: non-empty limits the object source to the categories "shoot" and "shootitem".
    COrderItemInfoSource(const DocumentPtr& document, const CObjectID& itemID, const QString& restriction,
                         int componentNumber);
    ~COrderItemInfoSource() override;
    COrderItemInfoSource(const COrderItemInfoSource&) = delete;
    COrderItemInfoSource& operator=(const COrderItemInfoSource&) = delete;

    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int extra) override;

    const CObjectID& GetOrderID() const { return m_orderID; }

    // The nested sources of the item's object: the object's own fields, and its image for a holder.
    class CMyItemInfoSource : public CItemInfoSource {
    public:
        CMyItemInfoSource(const DocumentPtr& document, const CObjectID& subject, const CObjectID& image,
                          const CObjectID& background);
        bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int extra) override;

    private:
        DocumentPtr m_document;
        CObjectID m_objectID, m_imageID, m_backgroundID;
    };
    class CMyFolderInfoSource : public CFolderInfoSource {
    public:
        CMyFolderInfoSource(const DocumentPtr& document, const CObjectID& folder, const CObjectID& image,
                            const CObjectID& background);
        bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int extra) override;

    private:
        DocumentPtr m_document;
        CObjectID m_objectID, m_imageID, m_backgroundID;
    };
    class CMyFamilyInfoSource : public CFamilyInfoSource {
    public:
        CMyFamilyInfoSource(const DocumentPtr& document, const CObjectID& family, const CObjectID& image,
                            const CObjectID& background);
        bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int extra) override;

    private:
        DocumentPtr m_document;
        CObjectID m_objectID, m_imageID, m_backgroundID;
    };

private:
    std::unique_ptr<CInfoSource> MakeObjectSource(const DocumentPtr& document, const CObjectID& itemID);
    bool ItemField(const QString& name, QString* text, bool* stop);

    DocumentPtr m_document;
    CObjectID m_itemID;
    CObjectID m_orderID;
    bool m_restricted = false;
    int m_componentNumber = -1;
    std::unique_ptr<COrderInfoSource> m_orderSource;
    std::unique_ptr<CInfoSource> m_objectSource;
};
