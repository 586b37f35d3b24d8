// The order item info source, its nested object sources and the object image they build.
#include "output/orders/orderiteminfosource.h"

#include "model/compositerecord.h"

#include "core/md5.h"
#include "core/myexception.h"
#include "core/textconv.h"
#include "document/imagebitmaps.h"
#include "document/thedocument.h"
#include "model/cropscale.h"
#include "output/orders/onerrorignore.h"
#include "output/orders/orderinfosource.h"
#include "output/pages/engineops.h"
#include "output/pages/render.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "zorimage/bitmapinterfaces.h"

using namespace zorImage;

namespace {

// Answers named fields about one order item from the item's record, from a nested source for the
// subject, folder or family it is for, and from a source for its order. The record is picked out
// of the order's item list and read afresh for an item field. The nested object sources try their
// base class first and build a picture when an image holder asks without a name. That picture
// combines bitmap, mask and background, and its id is hashed from these, the placement and the
// image type.
void FeedText(CMD5& md5, const QString& text)
{
    // The size is in bytes, two for each UTF-16 unit, so "AB" feeds 4 bytes.
    md5.Update(text.utf16(), std::size_t(text.size()) * 2);
    md5.Update("", 1);
}

// The variant must already be initialised, because its old content is released first. It gets a
// reference of its own, so the caller's ComPtr may go out of scope. A null image still gives
// VT_UNKNOWN, with a null pointer.
void SetImage(VARIANT* value, IImage* image)
{
    VariantClear(value);
    value->vt = VT_UNKNOWN;
    value->punkVal = image;
    if (image)
        image->AddRef();
}

// The object's image for a holder (extra 1, no name): the stored image or the primary one.
bool ObjectImage(const DocumentPtr& document, const CObjectID& stored, CObjectID (CTheDocument::*primary)(const CObjectID&) const,
                 const CObjectID& object, const CObjectID& background, const QString& name, int flags, VARIANT* value,
                 int extra)
{
    if (extra != kOrderImageLookup || !name.isEmpty() || !document)
        return false;
    // An image stored with the order item wins; the primary image is looked up only when none was
    // stored, through the member function the calling source passes in.
    CObjectID image = stored;
    if (image.IsEmpty())
        image = ((*document).*primary)(object);
    if (image.IsEmpty())
        return false;
    // IsfExtra selects the final picture, otherwise the draft is built. The lookup counts as
    // answered even when no picture comes out, and the variant then holds a null pointer.
    ComPtr<IImage> element = BuildObjectImage(*document, image, background, (flags & IsfExtra) != 0);
    SetImage(value, element.Get());
    return true;
}

// A field of a "shoot" name: up to the first colon outside double quotes, two quotes standing
// for one.
QString ShootField(const QString& text, int* position)
{
    // For the text "a:b":name the first call returns a:b and leaves the position on the n, so the
    // next call returns name. At the end of the text a call returns an empty field.
    QString field;
    int i = *position;
    const bool quoted = i < text.size() && text.at(i) == QLatin1Char('"');
    if (quoted) {
        ++i;
        while (i < text.size()) {
            if (text.at(i) == QLatin1Char('"')) {
                // A doubled quote adds one quote and stays inside the field: "a""b" gives a"b. A
                // single one closes the field; without it the field runs to the end of the text.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            field += text.at(i++);
        }
        // Text between the closing quote and the next colon is dropped, so "a"xyz:b gives a and
        // then b.
        while (i < text.size() && text.at(i) != QLatin1Char(':'))
            ++i;
    } else {
        while (i < text.size() && text.at(i) != QLatin1Char(':'))
            field += text.at(i++);
    }
    *position = i < text.size() ? i + 1 : i;
    return field;
}

} // namespace

// Goes from the item id to the item key, from there to the order's key, then scans that order's
// items for the same item key. Both outputs are written on success only, so after false they keep
// what the caller put in.
bool ReadOrderItem(CTheDocument& document, const CObjectID& itemID, COrderItemRecord* item, QString* orderKey)
{
    if (itemID.IsEmpty())
        return false;
    const QString itemKey = document.GetOrderItemKey(itemID);
    if (itemKey.isEmpty())
        return false;
    const QString key = document.GetOrderKeyOfItem(CObjectID(itemKey)).Text();
    if (key.isEmpty())
        return false;
    COrderRecord order;
    document.GetOrder(CObjectID(key), order);
    for (const COrderItemRecord& entry : order.Items)
        if (entry.OrderItemKey == itemKey) {
            *item = entry;
            // The copy carries the key the order was found by, whatever the entry itself held.
            item->OrderKey = key;
            *orderKey = key;
            return true;
        }
    return false;
}

// With code "A", name "Prints", 2 copies, object key "17" and no tags, identity or contact data,
// the text is "A: Prints x2 - 17". A single copy adds no count.
QString DescribeOrderItem(CTheDocument& document, const COrderItemRecord& item)
{
    QString text = item.PackageCode + QStringLiteral(": ") + item.PackageName;
    const QString composite = GetTaggedText(item.PackageQualifier, QStringLiteral("composite"));
    const QString group = GetTaggedText(item.PackageQualifier, QStringLiteral("group"));
    // A composite tag wins over a group tag. A key that resolves to no object still adds the
    // separator, with nothing after it.
    if (!composite.isEmpty()) {
        const CObjectID id = document.FindCompositeByKey(composite);
        text += QStringLiteral(" - ") + (id.IsEmpty() ? QString() : document.GetCompositeHeader(id).Description);
    } else if (!group.isEmpty()) {
        const CObjectID id = document.FindGroupByKey(group);
        text += QStringLiteral(" - ") + (id.IsEmpty() ? QString() : document.GetGroupName(id));
    }
    if (item.Copies > 1)
        text += QStringLiteral(" x") + QString::number(item.Copies);
    text += QStringLiteral(" - ") + item.ObjectKey;
    if (item.Identify || item.ContactHasData())
        text += QStringLiteral(" (") + (item.Identify ? item.Identify->GetDescription() : QString()) + QLatin1Char(')');
    return text;
}

// Gathers picture, mask, backdrop and placement, wraps them in one element, then sets its tag and
// id. The result is null when the picture cannot be copied or the element is not created; failing
// to create the target bitmap raises an error instead.
ComPtr<IImage> BuildObjectImage(CTheDocument& document, const CObjectID& image, const CObjectID& background, bool final)
{
    // The final picture is the keyed element itself, the draft one the document's shared bitmap;
    // either is copied into a bitmap of the element's own.
    ComPtr<IImage> keyed;
    ComPtr<IBitmap> draft;
    if (final)
        keyed = document.GetImageKeyedObject(image, 0);
    else
        draft = document.GetImageObject(image, 0, 2);
    // This pointer holds no reference: keyed or draft owns the object and must live until the copy
    // is done.
    IUnknown* source = final ? static_cast<IUnknown*>(keyed.Get()) : static_cast<IUnknown*>(draft.Get());
    ComPtr<IBitmap> picture = engine::Create<IBitmap>(CLSID_Bitmap);
    if (!picture)
        engine::RaiseError(E_POINTER, IID_IBitmap);
    // A picture the bitmap cannot take gives no image.
    if (!source || FAILED(picture->Copy(source)))
        return nullptr;
    ComPtr<IBitmap> mask = document.GetImageMaskBitmap(image, final ? 1 : 0);
    // A background given by the caller overrides the one the document has for the image.
    const CObjectID backgroundID = background.IsEmpty() ? document.GetImageBackgroundID(image) : background;
    ComPtr<IBitmap> backdrop;
    // The final picture tries the full background first and falls back to the default bitmap when
    // that gives none; a draft goes straight to the default bitmap.
    if (!backgroundID.IsEmpty()) {
        if (final) {
            OnErrorIgnore quiet;
            backdrop = document.GetBackgroundBitmap(backgroundID, &quiet);
        }
        if (!backdrop)
            backdrop = document.GetBackgroundDefaultBitmap(backgroundID, 2);
    }
    const CropScale view = document.GetImageViewCombined(image, CObjectID());
    const int type = document.GetImageType(image);
    BitmapPlacement placement;
    placement.offsetX = view.x;
    placement.offsetY = view.y;
    placement.scale = view.scale;
    placement.cropToAspect = view.trimOn ? 1 : 0;
    placement.aspect1 = std::uint32_t(view.trimX);
    placement.aspect2 = std::uint32_t(view.trimY);
    ComPtr<IImage> element = CreateBitmapImageElement(picture.Get(), mask.Get(), backdrop.Get(), placement);
    if (!element)
        return nullptr;
    BStr tag(QStringLiteral("_Corvel_IcmTransform"));
    engine::Check<IImage>(element->put_Tag(tag.Get(), Variant(LONG(type))));
    // The element's id names what it shows, so a rendering kept by id is never another picture's.
    CMD5 md5;
    // Whatever changes the look of the element must be hashed here, or two different pictures
    // would share an id. The order of the updates also shapes the id.
    md5.Update("order/objectimage/", 19);
    FeedText(md5, GetBitmapKey(picture.Get()));
    FeedText(md5, GetBitmapKey(mask.Get()));
    FeedText(md5, GetBitmapKey(backdrop.Get()));
    // The flag and the other values are widened to double, so the array is one block without
    // padding bytes and equal values hash alike.
    const double numbers[] = {view.x, view.y, view.scale, double(view.trimOn), double(view.trimX), double(view.trimY), double(type)};
    md5.Update(numbers, sizeof numbers);
    BYTE digest[16];
    md5.Final(digest);
    engine::PutId(element.Get(), engine::IdOfDigest(digest));
    return element;
}

// The order id stays empty when the item cannot be read, but the order source is created all the
// same, so FindField uses it without a null check. The object source may be null and is tested
// before use.
COrderItemInfoSource::COrderItemInfoSource(const DocumentPtr& document, const CObjectID& itemID,
                                           const QString& restriction, int componentNumber)
    : m_document(document), m_itemID(itemID), m_restricted(!restriction.isEmpty()), m_componentNumber(componentNumber)
{
    COrderItemRecord item;
    QString orderKey;
    if (m_document && ReadOrderItem(*m_document, m_itemID, &item, &orderKey))
        m_orderID = m_document->GetOrderID(orderKey);
    m_orderSource = std::make_unique<COrderInfoSource>(m_document, m_orderID);
    m_objectSource = MakeObjectSource(m_document, m_itemID);
}

// Defined here because the header only forward declares COrderInfoSource, and unique_ptr needs the
// complete type to delete it.
COrderItemInfoSource::~COrderItemInfoSource() = default;

// Returns null when the item or its object is not found or the kind has no source; FindField then
// passes over the object and turns to the order.
std::unique_ptr<CInfoSource> COrderItemInfoSource::MakeObjectSource(const DocumentPtr& document, const CObjectID& itemID)
{
    COrderItemRecord item;
    QString orderKey;
    if (!document || !ReadOrderItem(*document, itemID, &item, &orderKey))
        return nullptr;
    CObjectID image, background;
    const COrderComponentImages shared = item.GetSharedImages();
    // Only the first shared entry is used. A missing image key leaves the image id empty, which
    // later selects the object's primary image; a missing background key leaves the choice to the
    // image's own background.
    if (!shared.isEmpty()) {
        if (!shared.first().ImageKey.isEmpty())
            image = document->FindImageByKey(shared.first().ImageKey);
        if (!shared.first().BackgroundKey.isEmpty())
            background = document->FindBackgroundByKey(shared.first().BackgroundKey);
    }
    if (item.ObjectKey.isEmpty())
        return nullptr;
    switch (item.ObjectKind) {
    case OrderItemSubject: {
        const CObjectID subject = document->FindSubjectByKey(item.ObjectKey);
        return subject.IsEmpty() ? nullptr : std::make_unique<CMyItemInfoSource>(document, subject, image, background);
    }
    case OrderItemFolder: {
        const CObjectID folder = document->FindFolderByKey(item.ObjectKey);
        return folder.IsEmpty() ? nullptr : std::make_unique<CMyFolderInfoSource>(document, folder, image, background);
    }
    case OrderItemFamily: {
        const CObjectID family = document->FindFamilyByKey(item.ObjectKey);
        return family.IsEmpty() ? nullptr : std::make_unique<CMyFamilyInfoSource>(document, family, image, background);
    }
    default:
        return nullptr;
    }
}

// True means text holds the answer. False with stop unset lets FindField ask the other sources,
// while stop set ends the lookup. The component number is shown plus one, so 0 gives "1".
bool COrderItemInfoSource::ItemField(const QString& name, QString* text, bool* stop)
{
    COrderItemRecord item;
    QString orderKey;
    if (!ReadOrderItem(*m_document, m_itemID, &item, &orderKey))
        return false;
    if (OrderNameIs(name, "itemkey"))
        *text = item.OrderItemKey;
    else if (OrderNameIs(name, "description"))
        *text = DescribeOrderItem(*m_document, item);
    else if (OrderNameIs(name, "componentnumber"))
        *text = QString::number(m_componentNumber + 1);
    else if (OrderNameIs(name, "packagecode"))
        *text = item.PackageCode;
    else if (OrderNameIs(name, "packagename"))
        *text = item.PackageName;
    else if (OrderNameIs(name, "copies"))
        *text = QString::number(item.Copies);
    else if (OrderNameIs(name, "productcodes") || OrderNameIs(name, "productdescriptions")) {
        // Empty entries keep their place, so the codes A, empty and B give "A,,B".
        const bool codes = OrderNameIs(name, "productcodes");
        QStringList list;
        for (const COrderComponentRecord& component : item.Components)
            list << (codes ? component.ProductCode : component.ProductDescription);
        *text = list.join(QLatin1Char(','));
    } else if (OrderNameIs(name, "homefolder")) {
        // For other kinds the lookup ends here, so neither the object nor the order source can
        // answer this name in the item's place.
        if (item.ObjectKind != OrderItemSubject && item.ObjectKind != OrderItemFamily) {
            *stop = true;
            return false;
        }
        // A false result leaves stop unset, so the object and order sources may still answer.
        return OrderObjectHomeFolder(*m_document, item.ObjectKind, item.ObjectKey, text);
    } else if (OrderNameIs(name, "images"))
        *text = GatherOrderValues(OrderImagePaths(*m_document, item.GetAllImages()));
    else if (OrderNameIs(name, "backgrounds"))
        *text = GatherOrderValues(OrderBackgroundNames(*m_document, item.GetAllImages()));
    else
        return false;
    return true;
}

bool COrderItemInfoSource::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int extra)
{
    if (!m_document || m_itemID.IsEmpty() || (flags & kOrderNeverAnswered))
        return false;
    // The order is asked without a category, as for its own fields. If it has no answer, the
    // lookup goes on below with the category still "order".
    if (OrderCategoryIs(category, "order")) {
        if (m_orderSource->FindField(nullptr, name, flags, value, extra))
            return true;
    } else if ((!category || OrderNameIs(*category, "orderitem")) && extra == IskText) {
        QString text;
        bool stop = false;
        if (ItemField(name, &text, &stop)) {
            SetVariantText(value, text);
            return true;
        }
        if (stop)
            return false;
    }
    // The name "a:b" asks the object for field b in category a, and plain "b" asks for b without a
    // category. The object's result is final here, so the order source is not tried after a miss.
    if (m_objectSource && (OrderCategoryIs(category, "shoot") || OrderCategoryIs(category, "shootitem"))) {
        int position = 0;
        const QString first = ShootField(name, &position);
        const QString second = ShootField(name, &position);
        if (second.isEmpty())
            return m_objectSource->FindField(nullptr, first, flags, value, extra);
        return m_objectSource->FindField(&first, second, flags, value, extra);
    }
    // A restricted source skips this step, which leaves the shoot categories above as the only way
    // to the object.
    if (m_objectSource && !m_restricted && m_objectSource->FindField(category, name, flags, value, extra))
        return true;
    return m_orderSource->FindField(category, name, flags, value, extra);
}

COrderItemInfoSource::CMyItemInfoSource::CMyItemInfoSource(const DocumentPtr& document, const CObjectID& subject,
                                                           const CObjectID& image, const CObjectID& background)
    : CItemInfoSource(document, subject), m_document(document), m_objectID(subject), m_imageID(image),
      m_backgroundID(background)
{
}

bool COrderItemInfoSource::CMyItemInfoSource::FindField(const QString* category, const QString& name, int flags,
                                                        VARIANT* value, int extra)
{
    // The base class goes first, so a picture is built only for a lookup it declines.
    if (CItemInfoSource::FindField(category, name, flags, value, extra))
        return true;
    return ObjectImage(m_document, m_imageID, &CTheDocument::GetSubjectPrimaryImage, m_objectID, m_backgroundID, name,
                       flags, value, extra);
}

COrderItemInfoSource::CMyFolderInfoSource::CMyFolderInfoSource(const DocumentPtr& document, const CObjectID& folder,
                                                               const CObjectID& image, const CObjectID& background)
    : CFolderInfoSource(document, folder), m_document(document), m_objectID(folder), m_imageID(image),
      m_backgroundID(background)
{
}

bool COrderItemInfoSource::CMyFolderInfoSource::FindField(const QString* category, const QString& name, int flags,
                                                          VARIANT* value, int extra)
{
    if (CFolderInfoSource::FindField(category, name, flags, value, extra))
        return true;
    // Same fallback as for a subject, with the folder's primary image when the order stored none.
    return ObjectImage(m_document, m_imageID, &CTheDocument::GetFolderPrimaryImage, m_objectID, m_backgroundID, name,
                       flags, value, extra);
}

COrderItemInfoSource::CMyFamilyInfoSource::CMyFamilyInfoSource(const DocumentPtr& document, const CObjectID& family,
                                                               const CObjectID& image, const CObjectID& background)
    : CFamilyInfoSource(document, family), m_document(document), m_objectID(family), m_imageID(image),
      m_backgroundID(background)
{
}

bool COrderItemInfoSource::CMyFamilyInfoSource::FindField(const QString* category, const QString& name, int flags,
                                                          VARIANT* value, int extra)
{
    if (CFamilyInfoSource::FindField(category, name, flags, value, extra))
        return true;
    // The family's primary image stands in when the item's shared images named none.
    return ObjectImage(m_document, m_imageID, &CTheDocument::GetFamilyPrimaryImage, m_objectID, m_backgroundID, name,
                       flags, value, extra);
}
