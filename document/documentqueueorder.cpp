// The order of print queue entries: the three-way comparison of two pack pages under a queue sort,
// its "Pack" field comparer and tie-breaks, and the stable sort of a queue's page keys.
//
// The comparison is antisymmetric everywhere (compare(a, b) == -compare(b, a)): customers, plates
// and page keys that the older rule compared one way only are compared both ways, so that a sort
// never sees a contradiction between two answers for the same pair.
#include "document/thedocument.h"

#include "core/textconv.h"
#include "document/detailscompare.h"
#include "document/fieldtexts.h"
#include "document/queuerecordsreader.h"
#include "document/packpagerecord.h"
#include "document/queuedesigns.h"
#include "model/compositerecord.h"
#include "model/familieslist.h"
#include "model/group.h"
#include "model/orderrecords.h"
#include "model/queuesort.h"

#include <QHash>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace {

int Sign(qint64 v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

int CompareText(const QString& a, const QString& b)
{
    return Sign(a.compare(b, Qt::CaseSensitive));
}

int CompareTextNoCase(const QString& a, const QString& b)
{
    return Sign(a.compare(b, Qt::CaseInsensitive));
}

int CompareStamps(const CPackPageRecord& a, const CPackPageRecord& b)
{
    const auto sa = std::uint32_t(a.Sequence), sb = std::uint32_t(b.Sequence);
    return sa < sb ? -1 : (sa > sb ? 1 : 0);
}

// Keys in the number-aware key order, then (for equivalent spellings of one number) as text.
int CompareKeysBothWays(const QString& a, const QString& b)
{
    if (const int r = CompareObjectIDs(CObjectID(a), CObjectID(b)))
        return r;
    return CompareText(a, b);
}

// The same for two keys that are already object keys, without making them again.
int CompareIdsBothWays(const CObjectID& a, const CObjectID& b)
{
    if (const int r = CompareObjectIDs(a, b))
        return r;
    return CompareText(a.Text(), b.Text());
}

// Pages without a customer first; two customers by type, then in the key order.
int CompareCustomers(const CTypedObjectID& a, const CTypedObjectID& b)
{
    const bool sa = !a.IsEmpty(), sb = !b.IsEmpty();
    if (sa != sb)
        return sa ? 1 : -1;
    if (!sa)
        return 0;
    if (a.type != b.type)
        return a.type < b.type ? -1 : 1;
    return CompareObjectIDs(a.key, b.key);
}

// The page's customer: an owner of the customer kind, else the customer key that pages made from
// orders carry; owners of other kinds (the subject of a composite, a collage's family) are none.
CTypedObjectID CustomerOf(const CPackPageRecord& page)
{
    if (page.Owner.type == OT_CUSTOMER)
        return page.Owner;
    if (!page.CustomerKey.isEmpty())
        return CTypedObjectID(OT_CUSTOMER, CObjectID(page.CustomerKey));
    return CTypedObjectID();
}

bool IsCustomerOrOrderToken(const QString& token)
{
    return token == QLatin1String("{customer}") || token == QLatin1String("{order}");
}

// Customer or order first, when that is the first key of the sort that decides.
bool OrderDecidesFirst(const CItemsSort& sort)
{
    for (const CObjectsSort::Key& key : sort.keys) {
        if (IsCustomerOrOrderToken(key.field))
            return true;
        if (key.type < CObjectsSort::ExtraTypeBase)
            return false;
        if (key.type == CObjectsSort::ExtraTypeBase && !key.field.isEmpty())
            return false;
    }
    return false;
}

// Whether every key the sort uses is a field of the queue entries ("Pack"), none of their objects.
bool EntryFieldsOnly(const CItemsSort& sort)
{
    bool any = false;
    for (const CObjectsSort::Key& key : sort.keys) {
        if (key.type <= CObjectsSort::None)
            continue;
        if (key.type != CObjectsSort::ExtraTypeBase || key.field.isEmpty())
            return false;
        any = true;
    }
    return any;
}

} // namespace

// What one comparison (or one sort) reads more than once: order records and layout names.
struct QueueOrderContext {
    CTheDocument& doc;
    const CItemsSort& sort;
    std::shared_ptr<CSubjectSortCache> subjects;
    // Node-based, so that a record stays where it is while more are read.
    std::unordered_map<QString, COrderRecord> orders;

    QueueOrderContext(CTheDocument& d, const CItemsSort& s) : doc(d), sort(s) {}

    const COrderRecord* Order(const QString& key)
    {
        auto found = orders.find(key);
        if (found != orders.end())
            return &found->second;
        COrderRecord record;
        doc.GetOrder(CObjectID(key), record);
        return &orders.emplace(key, std::move(record)).first->second;
    }

    CSubjectSortCache& SubjectCache()
    {
        if (!subjects)
            subjects = doc.MakeSubjectSortCache(sort);
        return *subjects;
    }

    // The position of the component key among the order's items; -1 when absent.
    int ComponentPosition(const QString& order, const QString& component)
    {
        const COrderRecord& record = *Order(order);
        for (int i = 0; i < record.Items.size(); ++i)
            if (record.Items.at(i).OrderItemKey == component)
                return i;
        return -1;
    }
};

namespace {

// The design set a page's layout name is filed in, and that name.
struct PageLayout {
    QString name;
    QueueDesignSet set = QueueDesignSet::PackLayouts;
};

PageLayout LayoutOfPage(CTheDocument& doc, const CPackPageRecord& page)
{
    PageLayout result;
    if (page.PackType == CPackPageRecord::Group) {
        result.name = doc.GetGroupHeader(page.GroupPageID).SubType;
        result.set = QueueDesignSet::GroupPages;
    } else if (page.PackType == CPackPageRecord::Composite) {
        result.name = doc.GetCompositeHeader(page.CompositePageID).SubType;
        result.set = QueueDesignSet::CompositePages;
    } else {
        result.name = page.Layout;
    }
    return result;
}

int CompareLayoutNamesNoCase(CTheDocument& doc, const CPackPageRecord& a, const CPackPageRecord& b)
{
    return CompareTextNoCase(LayoutOfPage(doc, a).name, LayoutOfPage(doc, b).name);
}

// Description, size code or price code of the page's layout; empty when its set does not file it.
QString LayoutText(CTheDocument& doc, const CPackPageRecord& page, int which)
{
    const PageLayout layout = LayoutOfPage(doc, page);
    DesignTexts texts;
    if (!GetDesignTexts(doc.HasBackEnd() ? doc.GetDesigns() : nullptr, layout.set, layout.name, &texts))
        return QString();
    switch (which) {
    case 0:
        return texts.description;
    case 1:
        return texts.sizeCode;
    default:
        return texts.priceCode;
    }
}

// Compares the two pages of one comparison by a "Pack" field token; the objects the sort hands
// it are those pages' sort objects and are not looked at.
class QueueCmp : public CObjectsSort::ExtraCmp {
public:
    // keysOnly: whether the two pages differ under the sort, not where they stand in it.
    QueueCmp(QueueOrderContext& context, const CPackPageRecord& a, const CPackPageRecord& b, bool printedA, bool printedB,
             bool keysOnly = false)
        : m_context(context), m_a(a), m_b(b), m_printedA(printedA), m_printedB(printedB), m_keysOnly(keysOnly)
    {
    }

    int Compare(const CObjectsSort& sort, int keyIndex, const CTypedObjectID&, const CTypedObjectID&) override
    {
        return CompareToken(sort.keys[size_t(keyIndex)].field);
    }

    int CompareToken(const QString& token)
    {
        CTheDocument& doc = m_context.doc;
        const auto orLayouts = [&](int r) { return r != 0 ? r : CompareLayoutNamesNoCase(doc, m_a, m_b); };
        if (token == QLatin1String("{description}"))
            return orLayouts(CompareTextNoCase(LayoutText(doc, m_a, 0), LayoutText(doc, m_b, 0)));
        if (token == QLatin1String("{size-code}"))
            return orLayouts(CompareTextNoCase(LayoutText(doc, m_a, 1), LayoutText(doc, m_b, 1)));
        if (token == QLatin1String("{price-code}"))
            return orLayouts(CompareTextNoCase(LayoutText(doc, m_a, 2), LayoutText(doc, m_b, 2)));
        if (token == QLatin1String("{type}"))
            return orLayouts(Sign(CTheDocument::QueueKindRank(m_a) - CTheDocument::QueueKindRank(m_b)));
        if (token == QLatin1String("{time}"))
            return orLayouts(CompareStamps(m_a, m_b));
        if (token == QLatin1String("{printed}"))
            return m_printedA == m_printedB ? 0 : (m_printedA ? 1 : -1);
        if (token == QLatin1String("{customer}"))
            return orLayouts(CompareCustomers(CustomerOf(m_a), CustomerOf(m_b)));
        if (token == QLatin1String("{order}")) {
            // Pages of one order, and pages of none, do not differ in their order.
            if (m_keysOnly && m_a.OrderKey == m_b.OrderKey)
                return 0;
            return doc.CompareQueueOrders(m_context, m_a, m_b);
        }
        if (token == QLatin1String("{delivery-code}"))
            return CompareTextNoCase(m_a.DeliveryCode, m_b.DeliveryCode);
        if (token == QLatin1String("{order-source}"))
            return Sign(qint64(m_a.OrderSource) - qint64(m_b.OrderSource));
        return CompareLayoutNamesNoCase(doc, m_a, m_b);
    }

private:
    QueueOrderContext& m_context;
    const CPackPageRecord& m_a;
    const CPackPageRecord& m_b;
    bool m_printedA;
    bool m_printedB;
    bool m_keysOnly;
};

} // namespace

int CTheDocument::QueueKindRank(const CPackPageRecord& page)
{
    const auto byOwner = [&](int base) {
        switch (page.PageObject.type) {
        case OT_SUBJECT:
            return base;
        case OT_FAMILY:
            return base + 1;
        case OT_FOLDER:
            return base + 2;
        default:
            return base + 3;
        }
    };
    switch (page.PackType) {
    case CPackPageRecord::ObjectPack:
        return byOwner(10);
    case CPackPageRecord::Collage:
        return byOwner(20);
    case CPackPageRecord::Group:
        return 100;
    case CPackPageRecord::Composite:
        return 101;
    case CPackPageRecord::Image:
        return 102;
    default:
        return 103;
    }
}

CTypedObjectID CTheDocument::GetQueueEntrySortObject(const CPackPageRecord& page)
{
    CTypedObjectID ref;
    if (!page.SpecializedSubject.IsEmpty())
        ref = page.SpecializedSubject;
    else if (page.PackType == CPackPageRecord::ObjectPack)
        ref = page.PageObject;
    else if (page.DigitalKind == 2 && ((page.Size1 == -1 && page.Size2 == -1) || (page.Size1 > 0 && page.Size2 > 0)))
        ref = page.Owner;
    else if (page.PackType == CPackPageRecord::Collage && page.PageObject.type == OT_FAMILY)
        ref = page.PageObject;
    else
        return CTypedObjectID();

    switch (ref.type) {
    case OT_SUBJECT:
    case OT_FOLDER:
        return ref;
    case OT_FAMILY: {
        const CFamilyMembers members = GetFamilyMembers(ref.key);
        ObjectIDSet subjects;
        const auto family = members.Families().find(ref.key);
        if (family != members.Families().end())
            for (const auto& member : family->second)
                subjects.insert(member.first);
        const CObjectIDList ordered = SortItems(subjects, CItemsSort(), nullptr);
        for (const CObjectID& subject : ordered)
            if (GetFamilyMember(ref.key, subject).Responsibility)
                return CTypedObjectID(OT_SUBJECT, subject);
        return ref;
    }
    default:
        return CTypedObjectID();
    }
}

namespace {

// -1, 0 or 1 for two folders that both exist, by the key's field (empty: the folders' texts).
int CompareFoldersByField(CTheDocument& doc, const CObjectID& fa, const CObjectID& fb, const QString& token)
{
    if (token.isEmpty())
        return CollateNoCase(doc.GetFolderDisplayName(fa), doc.GetFolderDisplayName(fb));
    const CDetailsFields fields = doc.GetFolderDetailFields();
    if (!fields.ContainsName(token))
        return 0;
    const CObjectID field = fields.GetByName(token).id;
    return CollateNoCase(VariantToText(doc.GetFolderDetail(fa, field)), VariantToText(doc.GetFolderDetail(fb, field)));
}

CObjectID ExistingFolder(CTheDocument& doc, const CObjectID& folder)
{
    return !folder.IsEmpty() && doc.FolderExists(folder) ? folder : CObjectID();
}

int ObjectKindRank(std::int32_t type)
{
    switch (type) {
    case OT_SUBJECT:
        return 1;
    case OT_FAMILY:
        return 2;
    case OT_FOLDER:
        return 3;
    default:
        return 0;
    }
}

} // namespace

int CTheDocument::CompareFamiliesForQueue(const CObjectID& a, const CObjectID& b, const CItemsSort& sort,
                                          CObjectsSort::ExtraCmp*, bool)
{
    for (const CObjectsSort::Key& key : sort.keys) {
        if (key.type != CObjectsSort::Folder)
            continue;
        const int direction = key.ascending ? 1 : -1;
        const CObjectID fa = ExistingFolder(*this, GetFamilyFolder(a));
        const CObjectID fb = ExistingFolder(*this, GetFamilyFolder(b));
        int r = 0;
        if (fa.IsEmpty() != fb.IsEmpty())
            r = fa.IsEmpty() ? direction : -direction;
        else if (!fa.IsEmpty())
            r = CollateNoCase(GetFolderDisplayName(fa), GetFolderDisplayName(fb)) * direction;
        if (r != 0)
            return r;
    }
    if (const int r = CompareTextNoCase(GetFamilyName(a), GetFamilyName(b)))
        return r;
    return CompareTextNoCase(GetFamilyKey(a), GetFamilyKey(b));
}

int CTheDocument::ComparePackPages(const CPackPageRecord& a, const CPackPageRecord& b, const CItemsSort& sort,
                                   CObjectsSort::ExtraCmp* extra, bool keysOnly)
{
    QueueOrderContext context(*this, sort);
    return ComparePackPages(context, a, b, extra, keysOnly);
}

int CTheDocument::ComparePackPages(QueueOrderContext& context, const CPackPageRecord& a, const CPackPageRecord& b,
                                   CObjectsSort::ExtraCmp* extra, bool keysOnly)
{
    const CItemsSort& sort = context.sort;
    const CTypedObjectID oa = GetQueueEntrySortObject(a);
    const CTypedObjectID ob = GetQueueEntrySortObject(b);

    // Leading folder keys.
    for (const CObjectsSort::Key& key : sort.keys) {
        if (key.type <= CObjectsSort::None)
            continue;
        if (key.type != CObjectsSort::Folder)
            break;
        const int direction = key.ascending ? 1 : -1;
        const CObjectID fa = ExistingFolder(*this, GetObjectFolder(oa));
        const CObjectID fb = ExistingFolder(*this, GetObjectFolder(ob));
        int r = 0;
        if (fa.IsEmpty())
            r = fb.IsEmpty() ? 0 : direction;
        else if (fb.IsEmpty())
            r = -direction;
        else
            r = CompareFoldersByField(*this, fa, fb, key.field) * direction;
        if (r != 0)
            return r;
    }

    const int ra = ObjectKindRank(oa.type), rb = ObjectKindRank(ob.type);
    if (ra != rb)
        return ra < rb ? -1 : 1;

    switch (oa.type) {
    case OT_FOLDER: {
        if (const int r = CollateNoCase(GetFolderDisplayName(oa.key), GetFolderDisplayName(ob.key)))
            return r;
        if (const int r = CompareTextNoCase(GetFolderName(oa.key), GetFolderName(ob.key)))
            return r;
        return CompareTextNoCase(GetFolderKey(oa.key), GetFolderKey(ob.key));
    }
    case OT_SUBJECT:
        return CompareSubjects(oa.key, ob.key, sort, extra, keysOnly, context.SubjectCache());
    case OT_FAMILY:
        return CompareFamiliesForQueue(oa.key, ob.key, sort, extra, keysOnly);
    case OT_IMAGE: {
        const auto index = [&](const CObjectID& image) { return image.IsEmpty() ? 0 : GetImageIndex(image); };
        if (const int r = Sign(qint64(index(oa.key)) - qint64(index(ob.key))))
            return r;
        if (const int r = Sign(qint64(LeadingInt(oa.key.Text())) - qint64(LeadingInt(ob.key.Text()))))
            return r;
        return CompareIdsBothWays(oa.key, ob.key);
    }
    default:
        return 0;
    }
}

int CTheDocument::CompareQueueOrders(QueueOrderContext& context, const CPackPageRecord& a, const CPackPageRecord& b)
{
    // Pages without an order come before pages of an order (a strict weak ordering), then by stamp.
    if (a.OrderKey.isEmpty() != b.OrderKey.isEmpty())
        return a.OrderKey.isEmpty() ? -1 : 1;
    if (a.OrderKey.isEmpty())
        return CompareStamps(a, b);
    if (a.OrderKey == b.OrderKey)
        return 0;
    const qint64 ta = context.Order(a.OrderKey)->OrderCreated.toMSecsSinceEpoch();
    const qint64 tb = context.Order(b.OrderKey)->OrderCreated.toMSecsSinceEpoch();
    if (ta != tb)
        return ta < tb ? -1 : 1;
    if (const int r = CompareStamps(a, b))
        return r;
    return CompareText(a.OrderKey, b.OrderKey);
}

int CTheDocument::CompareQueueOrderComponents(QueueOrderContext& context, const CObjectID& pageA, const CPackPageRecord& a,
                                              const CObjectID& pageB, const CPackPageRecord& b)
{
    if (a.OrderKey != b.OrderKey || a.OrderKey.isEmpty())
        return CompareQueueOrders(context, a, b);
    const int pa = context.ComponentPosition(a.OrderKey, a.OrderItemKey);
    const int pb = context.ComponentPosition(b.OrderKey, b.OrderItemKey);
    if (pa != pb)
        return pa < pb ? -1 : 1;
    if (const int r = Sign(qint64(LeadingInt(pageA.Text())) - qint64(LeadingInt(pageB.Text()))))
        return r;
    return CompareIdsBothWays(pageA, pageB);
}

int CTheDocument::CompareQueueEntries(QueueOrderContext& context, const CObjectID& pageA, const CPackPageRecord& a,
                                      bool printedA, const CObjectID& pageB, const CPackPageRecord& b, bool printedB,
                                      bool keysOnly)
{
    const CItemsSort& sort = context.sort;
    QueueCmp extra(context, a, b, printedA, printedB, keysOnly);

    // A sort of the entries' own fields alone: whether two entries differ is theirs to say; the
    // objects the entries show are no criterion of it.
    if (keysOnly && EntryFieldsOnly(sort)) {
        for (const CObjectsSort::Key& key : sort.keys) {
            if (key.type <= CObjectsSort::None)
                continue;
            if (const int r = extra.CompareToken(key.field))
                return key.ascending ? r : -r;
        }
        return 0;
    }

    if (OrderDecidesFirst(sort)) {
        // Whether two entries differ under the criteria: their orders decide, not where the
        // entries stand in them (entries without an order share none).
        if (keysOnly) {
            if (a.OrderKey != b.OrderKey)
                return CompareQueueOrders(context, a, b);
        } else if (const int r = CompareQueueOrderComponents(context, pageA, a, pageB, b)) {
            return r;
        }
    }

    if (const int r = ComparePackPages(context, a, b, &extra, keysOnly))
        return r;
    if (keysOnly)
        return 0;

    // Tie-breaks.
    if (const int r = Sign(QueueKindRank(a) - QueueKindRank(b)))
        return r;
    if (!a.OrderKey.isEmpty() && a.OrderKey == b.OrderKey) {
        const int pa = context.ComponentPosition(a.OrderKey, a.OrderItemKey);
        const int pb = context.ComponentPosition(b.OrderKey, b.OrderItemKey);
        if (pa != pb)
            return pa < pb ? -1 : 1;
        if (const int r = Sign(qint64(LeadingInt(pageA.Text())) - qint64(LeadingInt(pageB.Text()))))
            return r;
    } else if (const int r = CompareQueueOrders(context, a, b)) {
        return r;
    }
    if (const int r = CompareCustomers(CustomerOf(a), CustomerOf(b)))
        return r;
    if (const int r = CompareText(LayoutOfPage(*this, a).name, LayoutOfPage(*this, b).name))
        return r;
    if (const int r = CompareText(a.Pose, b.Pose))
        return r;
    if (const int r = CompareKeysBothWays(a.Item, b.Item))
        return r;
    return CompareStamps(a, b);
}

int CTheDocument::CompareQueueEntries(const CItemsSort& sort, const CObjectID& pageA, const CObjectID& pageB, bool keysOnly)
{
    CPackPageRecord a, b;
    GetPackPage(pageA, a);
    GetPackPage(pageB, b);
    const bool printedA = IsPackPagePrinted(pageA);
    const bool printedB = IsPackPagePrinted(pageB);
    QueueOrderContext context(*this, sort);
    return CompareQueueEntries(context, pageA, a, printedA, pageB, b, printedB, keysOnly);
}

int CTheDocument::CompareQueueRecords(const CItemsSort& sort, const CObjectID& pageA, const CPackPageRecord& a, bool printedA,
                                      const CObjectID& pageB, const CPackPageRecord& b, bool printedB, bool keysOnly)
{
    QueueOrderContext context(*this, sort);
    return CompareQueueEntries(context, pageA, a, printedA, pageB, b, printedB, keysOnly);
}

int CTheDocument::CompareQueueEntries(const CObjectID& pageA, const CObjectID& pageB)
{
    CQueueSort sort;
    GetPackQueueSorts(sort);
    return CompareQueueEntries(sort, pageA, pageB, false);
}

int CTheDocument::CompareQueuePages(const CObjectID& first, const CObjectID& second)
{
    return CompareQueueEntries(first, second);
}

CObjectIDList CTheDocument::SortQueueEntries(const CObjectIDList& pages, const CItemsSort& sort, bool keysOnly)
{
    const std::vector<int> order = SortQueueOrder(pages, sort, keysOnly);
    const int n = pages.size();
    // The keys are moved into their places along the permutation's cycles: a copy in the sorted
    // order would touch every key's text out of its order. (Swapping the list's node pointers
    // instead leaves the nodes out of the list's order in memory, which every later walk of the
    // list, and its freeing, then pays for.) The copy raises each key's count, which waits for
    // the key's memory: the keys some places on are asked for first.
    CObjectIDList result;
    result.reserve(n);
    for (int i = 0; i < n; ++i) {
        if (i + 16 < n)
            __builtin_prefetch(&pages.at(i + 16));
        if (i + 8 < n)
            __builtin_prefetch(const_cast<QString&>(pages.at(i + 8).Text()).data_ptr());
        result.append(pages.at(i));
    }
    std::vector<char> placed(size_t(n), 0);
    for (int start = 0; start < n; ++start) {
        if (placed[size_t(start)])
            continue;
        CObjectID first = std::move(result[start]);
        int at = start;
        for (int from = order[size_t(at)]; from != start; from = order[size_t(at)]) {
            result[at] = std::move(result[from]);
            placed[size_t(at)] = 1;
            at = from;
        }
        result[at] = std::move(first);
        placed[size_t(at)] = 1;
    }
    return result;
}

std::vector<int> CTheDocument::SortQueueOrder(const CObjectIDList& pages, const CItemsSort& sort, bool keysOnly)
{
    // What the order-first comparison reads of an entry, read once and kept together so that the
    // sort moves small values (QueueOrderKeys); the sort itself moves the entries' places.
    const int n = pages.size();
    std::vector<QueueOrderKeys> keys;
    // The whole records and their printed flags: read with the keys when the order does not come
    // first, else the first time a comparison goes past the order (sized then).
    std::vector<std::unique_ptr<CPackPageRecord>> records;
    std::vector<char> printed;
    const auto sizeRecords = [&] {
        if (records.empty()) {
            records.resize(size_t(n));
            printed.assign(size_t(n), 0);
        }
    };
    QueueOrderContext context(*this, sort);
    const bool orderFirst = !keysOnly && OrderDecidesFirst(sort);
    // A back end that reads its pages in place spares the copies of the records the order-first
    // comparison does not look at.
    const auto* reader = dynamic_cast<const QueueRecordsReader*>(Impl());
    const bool wholeRecords = !orderFirst || !reader;
    // Each order is looked up once, by its first entry: its key, time and component keys.
    QHash<QString, int> orderIndex;
    QStringList orderKeys;
    std::vector<qint64> orderTimes;
    std::vector<std::pair<int, int>> orderComponentKeys;
    std::vector<QString> componentKeys;
    const auto addOrder = [&](const COrderRecord& order) {
        orderTimes.push_back(order.OrderCreated.toMSecsSinceEpoch());
        orderComponentKeys.emplace_back(int(componentKeys.size()), order.Items.size());
        for (const COrderItemRecord& item : order.Items)
            componentKeys.push_back(item.OrderItemKey);
    };
    const auto keep = [&](int i, const CPackPageRecord& record, bool isPrinted) {
        QueueOrderKeys& k = keys[size_t(i)];
        k.stamp = std::uint32_t(record.Sequence);
        if (wholeRecords) {
            sizeRecords();
            records[size_t(i)] = std::make_unique<CPackPageRecord>(record);
            printed[size_t(i)] = isPrinted;
        }
        if (!orderFirst)
            return;
        k.leading = LeadingInt(pages.at(i).Text());
        k.hasWord = QueueKeyWord(pages.at(i), &k.word);
        if (record.OrderKey.isEmpty())
            return;
        auto found = orderIndex.find(record.OrderKey);
        if (found == orderIndex.end()) {
            found = orderIndex.insert(record.OrderKey, orderKeys.size());
            orderKeys.append(record.OrderKey);
            if (reader)
                reader->ReadOrder(record.OrderKey, addOrder);
            else
                addOrder(*context.Order(record.OrderKey));
        }
        k.order = found.value();
        k.created = orderTimes[size_t(k.order)];
        // The position of the component key among the order's items; -1 when absent.
        const std::pair<int, int> items = orderComponentKeys[size_t(k.order)];
        for (int c = 0; c < items.second; ++c) {
            if (componentKeys[size_t(items.first + c)] == record.OrderItemKey) {
                k.component = c;
                break;
            }
        }
    };
    // The back end keeps these keys across sorts: no record is read unless two entries tie.
    QueueOrderKeysView view;
    if (!(orderFirst && reader && reader->ReadQueueOrderKeys(pages, keys, view, orderKeys))) {
        view = QueueOrderKeysView();
        keys.assign(size_t(n), QueueOrderKeys());
        orderKeys.clear();
        if (reader) {
            reader->ReadPackPages(pages, keep);
        } else {
            for (int i = 0; i < n; ++i) {
                CPackPageRecord record;
                GetPackPage(pages.at(i), record);
                keep(i, record, IsPackPagePrinted(pages.at(i)));
            }
        }
    }
    if (!view.first)
        view.first = keys.data();
    const auto compareWhole = [&](int x, int y) {
        sizeRecords();
        for (int i : {x, y}) {
            if (!records[size_t(i)]) {
                records[size_t(i)] = std::make_unique<CPackPageRecord>();
                GetPackPage(pages.at(i), *records[size_t(i)]);
                printed[size_t(i)] = IsPackPagePrinted(pages.at(i));
            }
        }
        return CompareQueueEntries(context, pages.at(x), *records[size_t(x)], printed[size_t(x)] != 0, pages.at(y),
                                   *records[size_t(y)], printed[size_t(y)] != 0, keysOnly);
    };
    // The order-first comparison of the entries at two places on what was read
    // (CompareQueueOrderComponents); where it finds them equal the whole comparison goes on.
    const auto orderComponents = [&](int x, int y) {
        const QueueOrderKeys& a = view[size_t(x)];
        const QueueOrderKeys& b = view[size_t(y)];
        if (a.order != b.order || a.order < 0) {
            if ((a.order < 0) != (b.order < 0))
                return a.order < 0 ? -1 : 1;
            if (a.order >= 0 && a.created != b.created)
                return a.created < b.created ? -1 : 1;
            if (a.stamp != b.stamp)
                return a.stamp < b.stamp ? -1 : 1;
            if (a.order < 0)
                return 0;
            return CompareText(orderKeys.at(a.order), orderKeys.at(b.order));
        }
        if (a.component != b.component)
            return a.component < b.component ? -1 : 1;
        if (a.leading != b.leading)
            return a.leading < b.leading ? -1 : 1;
        return CompareIdsBothWays(pages.at(x), pages.at(y));
    };
    const auto compare = [&](int x, int y) {
        if (orderFirst)
            if (const int r = orderComponents(x, y))
                return r < 0;
        return compareWhole(x, y) < 0;
    };
    // Where no two of the entries' orders share a time, the order-first comparison puts the
    // entries without an order first (by stamp), then the orders by time, so each of those is one
    // run of the sorted list: the entries are dealt into their runs in their given order, and each
    // run (mostly a few entries) is sorted stably on its own by the same comparison. A stable sort
    // by a strict weak order has one result, so this is the order the whole list's stable sort
    // gives, without the list's merge passes.
    std::vector<int> order;
    if (orderFirst && n > 1) {
        const int orderCount = orderKeys.size();
        // rank[o]: 1 + the place of order o's time among the entries' orders' times; 0 for an
        // order no entry names.
        std::vector<int> rank(size_t(orderCount), 0);
        std::vector<std::pair<qint64, int>> times;
        times.reserve(size_t(orderCount));
        bool fits = true;
        for (int i = 0; i < n; ++i) {
            const QueueOrderKeys& k = view[size_t(i)];
            if (k.order < 0)
                continue;
            if (k.order >= orderCount) {
                fits = false;
                break;
            }
            if (!rank[size_t(k.order)]) {
                rank[size_t(k.order)] = 1;
                times.emplace_back(k.created, k.order);
            }
        }
        if (fits) {
            std::sort(times.begin(), times.end());
            for (size_t t = 0; fits && t < times.size(); ++t) {
                fits = t == 0 || times[t].first != times[t - 1].first;
                rank[size_t(times[t].second)] = int(t) + 1;
            }
        }
        if (fits) {
            // What a run's comparison reads first, dealt next to each other in 24 bytes: within an
            // order the component's position plus one (an absent one, -1, stays first), the key's
            // number and the key's word; without one the stamp (in component).
            struct Dealt {
                qint64 leading;
                std::uint64_t word;
                std::uint32_t component;
                std::uint32_t index : 31;
                std::uint32_t hasWord : 1;
            };
            const auto runOf = [&](const QueueOrderKeys& k) { return k.order < 0 ? 0 : rank[size_t(k.order)]; };
            std::vector<int> first(times.size() + 2, 0);
            for (int i = 0; i < n; ++i)
                ++first[size_t(runOf(view[size_t(i)])) + 1];
            for (size_t r = 1; r < first.size(); ++r)
                first[r] += first[r - 1];
            std::vector<int> next(first.begin(), first.end() - 1);
            std::vector<Dealt> dealt(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                const QueueOrderKeys& k = view[size_t(i)];
                const bool inOrder = k.order >= 0;
                dealt[size_t(next[size_t(runOf(k))]++)] = Dealt{inOrder ? k.leading : 0, k.word,
                                                                 inOrder ? std::uint32_t(k.component + 1) : k.stamp,
                                                                 std::uint32_t(i), inOrder && k.hasWord ? 1u : 0u};
            }
            const auto less = [&](const Dealt& a, const Dealt& b) {
                if (a.component != b.component)
                    return a.component < b.component;
                if (a.leading != b.leading)
                    return a.leading < b.leading;
                return compare(int(a.index), int(b.index));
            };
            const auto lessInOrder = [&](const Dealt& a, const Dealt& b) {
                if (a.component != b.component)
                    return a.component < b.component;
                if (a.leading != b.leading)
                    return a.leading < b.leading;
                if (a.hasWord && b.hasWord && a.word != b.word)
                    return a.word < b.word;
                return compare(int(a.index), int(b.index));
            };
            const auto sortRun = [&](int from, int to, const auto& before) {
                if (to - from > 16) {
                    std::stable_sort(dealt.begin() + from, dealt.begin() + to, before);
                    return;
                }
                for (int j = from + 1; j < to; ++j) {
                    const Dealt v = dealt[size_t(j)];
                    int at = j;
                    for (; at > from && before(v, dealt[size_t(at - 1)]); --at)
                        dealt[size_t(at)] = dealt[size_t(at - 1)];
                    dealt[size_t(at)] = v;
                }
            };
            sortRun(first[0], first[1], less);
            for (size_t r = 1; r + 1 < first.size(); ++r)
                sortRun(first[r], first[r + 1], lessInOrder);
            order.resize(size_t(n));
            for (int i = 0; i < n; ++i)
                order[size_t(i)] = int(dealt[size_t(i)].index);
        }
    }
    if (order.empty()) {
        order.resize(size_t(n));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), compare);
    }
    return order;
}
