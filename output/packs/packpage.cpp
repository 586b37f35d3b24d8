/*
 * Turns a print-queue record, or explicit object data, into one concrete page and stands in front
 * of it. The constructor picks the page class from the pack type and, for object packs, the object
 * type; group and composite pages may come from a cache that several entries use. Since such a
 * page has one current selection, each entry remembers its own member. Calls forwarded through
 * Selected put that member back first, while calls through Held take the page as it stands.
 */
#include "output/packs/packpage.h"

#include "core/md5.h"
#include "document/thedocument.h"
#include "output/composites/compositepage.h"
#include "output/packs/packpagefamily.h"
#include "output/packs/packpagefolder.h"
#include "output/packs/packpageimage.h"
#include "output/packs/packpageitem.h"
#include "output/packs/packspagecollage.h"
#include "output/packs/packspagesheet.h"
#include "output/pages/downloadpage.h"
#include "output/pages/grouppage.h"
#include "output/pages/imagepage.h"
#include "output/pages/pageoptions.h"

#include <stdexcept>

namespace {

// Finishes the digest, so it has to be the last use of md5.
QString HexKey(CMD5& md5)
{
    const CPage::CacheKey key = FinishCacheKey(md5);
    return QByteArray(reinterpret_cast<const char*>(key.data()), int(key.size())).toHex();
}

// The page the cache holds under the key, or a new one from make, then held by the cache.
template <typename Make>
std::shared_ptr<CPage> SharedPage(CPackPage::PageCache* cache, const QString& key, Make&& make)
{
    // A hit copies the shared pointer out of the cache, so the page outlives a later eviction as
    // long as an entry holds it. make is not called then.
    if (cache && cache->contains(key))
        return *cache->object(key);
    std::shared_ptr<CPage> page = make();
    // The cache owns the heap-allocated pointer and deletes it on eviction, or at once if the cost
    // exceeds its limit. That is why the local copy is returned and the cache is not read back.
    // With cost 1 per entry the cache's limit counts pages.
    if (cache)
        cache->insert(key, new std::shared_ptr<CPage>(page), 1);
    return page;
}

} // namespace

QString CompositePageCacheKey(const QString& composite, const QString& versionKey, const QString& specialize)
{
    CMD5 md5;
    // The length is the ten characters plus the closing NUL, and has to change with the text.
    md5.Update("composite/", 11);
    FeedKeyText(md5, composite);
    // Entries of two versions of one composite are two pages: the page shows the version it was
    // made with.
    if (!versionKey.isEmpty()) {
        FeedKeyByte(md5, ',');
        FeedKeyText(md5, versionKey);
        FeedKeyByte(md5, ',');
    }
    FeedKeyText(md5, specialize);
    return HexKey(md5);
}

QString GroupPageCacheKey(const QString& group, std::int32_t version, const QString& specialize)
{
    CMD5 md5;
    md5.Update("group/", 7);
    FeedKeyText(md5, group);
    // Fed even when it is 0, as four bytes, so the specialize text starts at a fixed distance
    // after the group key.
    FeedKeyNumber(md5, version);
    FeedKeyText(md5, specialize);
    return HexKey(md5);
}

// Three separate cases lead to a wrap. Kind 1 needs a resolution other than 0, kind 2 needs both
// sizes at -1, and two positive sizes are enough for any kind: 800 by 600 wraps with kind 0 too.
// Kind 2 with sizes 800 and -1 does not wrap.
bool WrapsForDownload(const CPackPageRecord& record)
{
    return (record.DigitalKind == 1 && record.DigitalResolution != 0)
        || (record.DigitalKind == 2 && record.Size1 == -1 && record.Size2 == -1) || (record.Size1 > 0 && record.Size2 > 0);
}

CPackPage::CPackPage(const DocumentPtr& document, const CObjectID& packPage, int version)
    : CPackPage(document, nullptr, packPage, version)
{
}

// Reads the record once and makes the page its types ask for. An unknown pack type or object type
// throws, so no half-made page is left behind. A null cache is allowed: group and composite pages
// are then made for this entry alone.
CPackPage::CPackPage(const DocumentPtr& document, PageCache* cache, const CObjectID& packPage, int version)
    : CPage(document)
{
    CPackPageRecord record;
    document->GetPackPage(packPage, record);
    switch (record.PackType) {
    case CPackPageRecord::ObjectPack:
        switch (record.PageObject.type) {
        case OT_FOLDER:
            page = std::make_shared<CPackPageFolder>(document, packPage, version);
            break;
        case OT_SUBJECT:
            page = std::make_shared<CPackPageItem>(document, packPage, version);
            break;
        case OT_FAMILY:
            page = std::make_shared<CPackPageFamily>(document, packPage, version);
            break;
        case OT_IMAGE:
            page = std::make_shared<CPackPageImage>(document, packPage, version);
            break;
        default:
            throw std::invalid_argument("Invalid object type in CPackPage::CPackPage()");
        }
        break;
    case CPackPageRecord::Collage:
        page = std::make_shared<CPacksPageCollage>(document, packPage);
        break;
    case CPackPageRecord::Sheet:
        page = std::make_shared<CPacksPageSheet>(document, packPage);
        break;
    case CPackPageRecord::Group: {
        // A record without a version code stands for version 0, and the group is not read for it.
        // The number goes into both the cache key and the page, so the two have to come from the
        // same value.
        const std::int32_t groupVersion =
            record.Version.isEmpty() ? 0 : document->GetGroup(record.GroupPageID).FindVersionByCode(record.Version);
        const QString key = GroupPageCacheKey(record.GroupPageID.Text(), groupVersion, record.Specialize);
        page = SharedPage(cache, key, [&] {
            return std::make_shared<CGroupPage>(document, record.Owner, record.GroupPageID, groupVersion, record.Specialize);
        });
        // Selecting changes the page itself, which another entry may hold as well. The member is
        // therefore also kept in selection, from which Selected restores it before later calls.
        page->SelectPageByObject(record.PageObject);
        shared = true;
        selection = record.PageObject;
        break;
    }
    case CPackPageRecord::Composite: {
        // An empty version key leaves the version out of the cache key, so entries without a
        // version share one page.
        const QString versionKey = record.Version.isEmpty()
            ? QString()
            : document->GetComposite(record.CompositePageID).FindKeyByCode(record.Version);
        const QString key = CompositePageCacheKey(record.CompositePageID.Text(), versionKey, record.Specialize);
        page = SharedPage(cache, key, [&] {
            return std::make_shared<CCompositePage>(document, record.Owner,
                                                    CCompositePage::Keys{record.CompositePageID.Text(), versionKey},
                                                    record.Specialize, 0);
        });
        page->SelectPageByObject(record.PageObject);
        shared = true;
        selection = record.PageObject;
        break;
    }
    case CPackPageRecord::Image: {
        const CObjectID image = document->GetImageForObject(record.PageObject, QString());
        // Sizes 800 and 600 give "Image 800:600"; both at -1 give plain "Image".
        const QString title = record.Size1 == -1 && record.Size2 == -1
            ? QStringLiteral("Image")
            : QStringLiteral("Image %1:%2").arg(record.Size1).arg(record.Size2);
        page = std::make_shared<CImagePage>(document, image.Text(), record.BackgroundID.Text(), record.Owner, title,
                                            HalfViewSize());
        break;
    }
    default:
        throw std::invalid_argument("Invalid pack type in CPackPage::CPackPage()");
    }
    // Done after the switch, when the cache has already taken the page. The cache thus holds the
    // bare page, and entries that share it get a download wrapper each, or none, as their own
    // record says.
    if (page && WrapsForDownload(record))
        page = std::make_shared<CDownloadPage>(document, page);
}

// Makes object pack pages only. shared stays false, so Selected hands out the page without
// touching its selection. The page texts start empty, and an image page is given no background.
CPackPage::CPackPage(const DocumentPtr& document, const CTypedObjectID& object, const CTypedObjectID& owner,
                     const std::pair<QString, QString>& poseAndView, const QString& background,
                     const CPacks::Layout& layout, const CPacks::Plate& plate, int version)
    : CPage(document)
{
    switch (object.type) {
    case OT_FOLDER:
        page = std::make_shared<CPackPageFolder>(document, object, owner, poseAndView, background, layout, plate,
                                                 std::map<QString, QString>(), version);
        break;
    case OT_SUBJECT:
        page = std::make_shared<CPackPageItem>(document, object, owner, poseAndView, background, layout, plate,
                                               std::map<QString, QString>(), version);
        break;
    case OT_FAMILY:
        page = std::make_shared<CPackPageFamily>(document, object, owner, poseAndView, background, layout, plate, version,
                                                 std::map<QString, QString>());
        break;
    case OT_IMAGE:
        page = std::make_shared<CPackPageImage>(document, object, owner, poseAndView, layout, plate, version);
        break;
    default:
        throw std::invalid_argument("Invalid object type in CPackPage::CPackPage()");
    }
}

CPackPage::~CPackPage() = default;

CPage& CPackPage::Held() const
{
    // The constructors set page or throw, so this is a last guard before the pointer is followed.
    if (!page)
        throw std::runtime_error("CPackPage is invalid");
    return *page;
}

// Say entries A and B hold the same group page and B was made last. The page then shows B's
// member, and a call on A selects A's member again before it is forwarded. After ClearPageObject
// the entry has no member, so the shared page is cleared instead. A page that is not shared keeps
// its own selection and is returned as it is.
CPage& CPackPage::Selected() const
{
    CPage& held = Held();
    if (shared) {
        if (selection)
            held.SelectPageByObject(*selection);
        else
            held.ClearPageObject();
    }
    return held;
}

// The forwarders below differ in one point: Selected restores this entry's member, Held does not.
// A new forwarder whose answer depends on the member has to use Selected, or it may answer for the
// entry that was used last.
CPage::CacheKey CPackPage::GetCacheKey() { return Selected().GetCacheKey(); }
std::set<int> CPackPage::GetContentKinds() { return Selected().GetContentKinds(); }
CTypedObjectID CPackPage::GetOwner() { return Selected().GetOwner(); }
CTypedObjectID CPackPage::GetPageObject() { return Selected().GetPageObject(); }
QString CPackPage::GetDescription() { return Selected().GetDescription(); }
QString CPackPage::GetErrorText() { return Held().GetErrorText(); }
QString CPackPage::GetObjectNumber() { return Selected().GetObjectNumber(); }
QString CPackPage::GetObjectTag() { return Selected().GetObjectTag(); }
QString CPackPage::GetUniqueName() { return Selected().GetUniqueName(); }
QString CPackPage::GetColorCorrections() { return Selected().GetColorCorrections(); }
QString CPackPage::GetDesignName() { return Held().GetDesignName(); }
QString CPackPage::GetDesignDescription() { return Held().GetDesignDescription(); }
QString CPackPage::GetSizeCode() { return Held().GetSizeCode(); }
QString CPackPage::GetPriceCode() { return Held().GetPriceCode(); }
QString CPackPage::GetTypeField() { return Held().GetTypeField(); }
QString CPackPage::GetProductKey() { return Held().GetProductKey(); }
QString CPackPage::GetOrderKey() { return Held().GetOrderKey(); }
QString CPackPage::GetOrderItemKey() { return Held().GetOrderItemKey(); }
QString CPackPage::GetComponentNumber() { return Held().GetComponentNumber(); }
QString CPackPage::GetCustomerKey() { return Held().GetCustomerKey(); }
bool CPackPage::IsMultiSubject() { return Held().IsMultiSubject(); }
bool CPackPage::IsMultiItem() { return Held().IsMultiItem(); }
bool CPackPage::IsMemberSelected() { return Selected().IsMemberSelected(); }
int CPackPage::GetPageCount() { return Selected().GetPageCount(); }
int CPackPage::GetCurrentPage() { return Selected().GetCurrentPage(); }
void CPackPage::SetCurrentPage(int index) { Selected().SetCurrentPage(index); }
// The held page is changed first, so a selection it refuses by throwing leaves the remembered one
// as it was.
void CPackPage::SelectPageByObject(const CTypedObjectID& object)
{
    Held().SelectPageByObject(object);
    selection = object;
}
void CPackPage::ClearPageObject()
{
    Held().ClearPageObject();
    // With no selection remembered, Selected clears the shared page before later calls too, even
    // if another entry has selected a member meanwhile.
    selection.reset();
}
int CPackPage::GetCopies() { return Selected().GetCopies(); }
bool CPackPage::IsValid() { return Held().IsValid(); }
DesignSize CPackPage::GetPageSize() { return Selected().GetPageSize(); }
ComPtr<zorImage::IImage> CPackPage::GetImage(int part) { return Selected().GetImage(part); }
bool CPackPage::IsFillable() { return Selected().IsFillable(); }
void CPackPage::FillItems() { Selected().FillItems(); }
bool CPackPage::HasRoom() { return Selected().HasRoom(); }
bool CPackPage::CanFill() { return Selected().CanFill(); }
bool CPackPage::ProcessNextItem(int* progress) { return Selected().ProcessNextItem(progress); }
void CPackPage::ProcessAllItems() { Selected().ProcessAllItems(); }
void CPackPage::Refresh() { Selected().Refresh(); }
bool CPackPage::HasPendingItems() { return Selected().HasPendingItems(); }
bool CPackPage::IsArranged() { return Selected().IsArranged(); }
bool CPackPage::IsMemberPage() { return Selected().IsMemberPage(); }
CCutMarks CPackPage::GetCutMarks() { return Selected().GetCutMarks(); }
bool CPackPage::UsesItemLayout() { return Held().UsesItemLayout(); }
int CPackPage::GetDesignVersion() { return Held().GetDesignVersion(); }
void CPackPage::Render(RenderDevice& device, int part, RenderPageContext context) { Selected().Render(device, part, context); }
std::set<QString> CPackPage::GetOwnReferences() { return Selected().GetOwnReferences(); }
// This wrapper does not enter itself in visited. An object pack page behind it does its own
// bookkeeping there, and so is recognised when it is reached through a second wrapper.
void CPackPage::CollectReferences(std::set<QString>& references, std::set<CPage*>& visited)
{
    Selected().CollectReferences(references, visited);
}
void CPackPage::AddInfoSource(const std::shared_ptr<CInfoSource>& source) { Held().AddInfoSource(source); }
std::shared_ptr<CPage> CPackPage::GetPageForArea(std::int32_t number, const QString& name, const InfoSourceParameters& tags)
{
    return Held().GetPageForArea(number, name, tags);
}
bool CPackPage::GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name,
                              int flags, VARIANT* value, int kind)
{
    return Selected().GetFieldValue(parameters, category, name, flags, value, kind);
}
bool CPackPage::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind)
{
    return Selected().FindField(category, name, flags, value, kind);
}
bool CPackPage::IsMultiple() { return Held().IsMultiple(); }
void CPackPage::Reset() { Held().Reset(); }
bool CPackPage::Next() { return Held().Next(); }
void CPackPage::ReleaseCurrent() { Held().ReleaseCurrent(); }

// The pointer form of the casts gives null for another class, and such a page answers false. For
// an object pack page the question is not a cheap read: LacksPicture may build the screen image to
// find out.
bool PageLacksPicture(CPage& page)
{
    auto* pack = dynamic_cast<CPackPage*>(&page);
    auto* object = pack ? dynamic_cast<CPackPage_*>(pack->GetPage().get()) : nullptr;
    return object && object->LacksPicture();
}
