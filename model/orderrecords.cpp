// The order records and the job file's list of orders.
#include "model/orderrecords.h"

#include "core/contentrevision.h"

#include <QSet>
#include <algorithm>
#include <mutex>
#include <numeric>
#include <utility>

namespace {

// Implements what order records compute and compare, and the list that keeps them with a revision
// and a log of changed order keys. The list holds orders and their cards in two vectors that must
// stay in step, and the cards point by offset into one shared buffer of 16-bit units. Changes only
// mark the list unsorted; the next lookup calls EnsureSorted, which sorts both vectors and
// rebuilds the item index. Readers pass the revision they last saw to KeysChangedSince to learn
// which orders to look at again.
uint HashText(const QString& text)
{
    // Unsigned 32-bit arithmetic simply wraps on long texts; "AB" gives 65 * 33 + 66 = 2211.
    std::uint32_t h = 0;
    for (QChar c : text)
        h = h * 33u + c.unicode();
    return h;
}

} // namespace

// Sequence takes part in equality, not in the hash.
inline uint qHash(const COrderComponentImage& image, uint seed = 0) noexcept
{
    return HashText(image.ImageKey) ^ HashText(image.BackgroundKey) ^ seed;
}

// The union over all components, each image once, in the order of the hash set and not that of the
// components.
COrderComponentImages COrderItemRecord::GetAllImages() const
{
    QSet<COrderComponentImage> all;
    for (const COrderComponentRecord& component : Components)
        for (const COrderComponentImage& image : component.Images)
            all.insert(image);
    return COrderComponentImages(all.begin(), all.end());
}

// Starts from the first component's images and intersects them with each further component's, so
// an image stays only if all have it. The result has no particular order.
COrderComponentImages COrderItemRecord::GetSharedImages() const
{
    if (Components.isEmpty())
        return {};
    QSet<COrderComponentImage> shared(Components.first().Images.begin(), Components.first().Images.end());
    for (int i = 1; i < Components.size(); ++i) {
        const QSet<COrderComponentImage> other(Components[i].Images.begin(), Components[i].Images.end());
        // The smaller set is walked and the larger one searched, which keeps the number of lookups
        // low.
        const QSet<COrderComponentImage>& smaller = shared.size() <= other.size() ? shared : other;
        const QSet<COrderComponentImage>& larger = shared.size() <= other.size() ? other : shared;
        QSet<COrderComponentImage> kept;
        for (const COrderComponentImage& image : smaller)
            if (larger.contains(image))
                kept.insert(image);
        // The result is built apart because smaller or larger refers to shared itself, which must
        // not change during the walk.
        shared = kept;
    }
    return COrderComponentImages(shared.begin(), shared.end());
}

// Compares the lists as they stand, so the same images in another sequence count as different. An
// item with no component or just one has common images.
bool COrderItemRecord::HasCommonImages() const
{
    for (int i = 1; i < Components.size(); ++i)
        if (Components[i].Images != Components.first().Images)
            return false;
    return true;
}

// An empty result can also mean that the components differ; HasCommonImages tells the two cases
// apart.
COrderComponentImages COrderItemRecord::GetCommonImages() const
{
    if (Components.isEmpty() || !HasCommonImages())
        return {};
    return Components.first().Images;
}

void COrderItemRecord::SetImagesOfAllComponents(const COrderComponentImages& images)
{
    for (COrderComponentRecord& component : Components)
        component.Images = images;
}

// Packs kind and variant into one number: kind 1 gives 1 and 2, kind 2 gives 3 and 4. Only
// variants 1 and 2 can be unpacked again; for kind 0 the variant is dropped.
std::int32_t MakeOrderSource(std::int32_t kind, std::int32_t variant)
{
    return kind == 0 ? 0 : variant + 2 * kind - 2;
}

// Undoes MakeOrderSource: source 3 gives (3 - 1) / 2 + 1 = 2, and so does source 4.
std::int32_t OrderSourceKind(const COrderRecord& order)
{
    return order.Source == 0 ? 0 : (order.Source - 1) / 2 + 1;
}

// Odd sources give variant 1 and even ones 2; source 0 has no variant of its own and answers 1.
std::int32_t OrderSourceVariant(const COrderRecord& order)
{
    return order.Source == 0 ? 1 : ((order.Source - 1) % 2) + 1;
}

COrderRecord::COrderRecord(std::int32_t source, const QDateTime& created, const QDate& date, const QString& orderKey,
                           const QString& customerKey, const CTypedObjectID& object)
    : Source(source), OrderCreated(created), OrderDate(date), OrderKey(orderKey), Object(object), CustomerKey(customerKey)
{
}

COrderRecord::COrderRecord(std::int32_t kind, std::int32_t variant, const QDateTime& created, const QDate& date,
                           const QString& orderKey, const QString& customerKey, const CTypedObjectID& object)
    : COrderRecord(MakeOrderSource(kind, variant), created, date, orderKey, customerKey, object)
{
}

// Discount and Deductions are kept as positive amounts and taken off here: products of 20, a
// discount of 5 and postage of 3 make 18.
double COrderRecord::GetTotal() const
{
    return OptionsCost + ProductsCost - Discount - Deductions + PostageCost + Tax + CcSurcharge;
}

// Items without a pre-order are passed over, and several items of the same one give a single key.
std::set<QString> COrderRecord::GetPreOrderKeys() const
{
    std::set<QString> keys;
    for (const COrderItemRecord& item : Items)
        if (!item.PreOrderID.IsEmpty())
            keys.insert(item.PreOrderID.Text());
    return keys;
}

namespace {

bool SameComponent(const COrderComponentRecord& a, const COrderComponentRecord& b)
{
    return a.ProductKey == b.ProductKey && a.ProductCode == b.ProductCode && a.ProductDescription == b.ProductDescription
        && a.ProductOptions == b.ProductOptions && a.TemplateCode == b.TemplateCode && a.Images == b.Images
        && a.Copies == b.Copies && a.DigitalDPI == b.DigitalDPI;
}

bool SameItem(const COrderItemRecord& a, const COrderItemRecord& b)
{
    if (a.OrderItemKey != b.OrderItemKey || a.OrderKey != b.OrderKey || a.ObjectKind != b.ObjectKind
        || a.ObjectKey != b.ObjectKey || a.PackageKey != b.PackageKey || a.PackageCode != b.PackageCode
        || a.PackageName != b.PackageName || a.PackageQualifier != b.PackageQualifier
        || a.PackageOptions != b.PackageOptions || a.Copies != b.Copies || a.Cost != b.Cost || a.PreOrderID != b.PreOrderID)
        return false;
    if (a.Components.size() != b.Components.size())
        return false;
    for (int i = 0; i < a.Components.size(); ++i)
        if (!SameComponent(a.Components[i], b.Components[i]))
            return false;
    // The sizes must agree before the walk below, which tests only the first map for its end.
    // Names are then compared exactly, case included.
    if (a.Texts.size() != b.Texts.size())
        return false;
    for (auto i = a.Texts.begin(), j = b.Texts.begin(); i != a.Texts.end(); ++i, ++j)
        if (i->first != j->first || i->second != j->second)
            return false;
    return a.IdentifyStatus == b.IdentifyStatus && a.ContactHasData() == b.ContactHasData() && a.Identify == b.Identify;
}

} // namespace

bool COrderRecord::operator==(const COrderRecord& o) const
{
    if (OrderKey != o.OrderKey || Object != o.Object || CustomerKey != o.CustomerKey || Language != o.Language)
        return false;
    if (ProductsCost != o.ProductsCost || OptionsCost != o.OptionsCost || Discount != o.Discount
        || Deductions != o.Deductions || PostageCost != o.PostageCost || Surcharge != o.Surcharge || Tax != o.Tax
        || TaxIncluded != o.TaxIncluded || CcSurcharge != o.CcSurcharge)
        return false;
    if (Currency != o.Currency || Firstname != o.Firstname || Lastname != o.Lastname || Address != o.Address
        || City != o.City || State != o.State || Postal != o.Postal || Country != o.Country
        || CountryCode != o.CountryCode || DeliveryOptionCode != o.DeliveryOptionCode || Email != o.Email
        || CouponCode != o.CouponCode || Notes != o.Notes || Paid != o.Paid || PmtMethod != o.PmtMethod
        || PmtReference != o.PmtReference || PmtCcType != o.PmtCcType || PmtCcNumber != o.PmtCcNumber
        || PmtAmount != o.PmtAmount || PmtCurrency != o.PmtCurrency || PmtFailureReason != o.PmtFailureReason
        || Existence != o.Existence || PreOrderSetID != o.PreOrderSetID)
        return false;
    // Items are compared by position, so the same items in another order make the orders unequal.
    if (Items.size() != o.Items.size())
        return false;
    for (int i = 0; i < Items.size(); ++i)
        if (!SameItem(Items[i], o.Items[i]))
            return false;
    return true;
}

// OrderKey must come first, because IndexOf runs a binary search on it alone. Orders that differ
// only in variant tie, and the stable sort leaves them as they were.
bool CompareOrders(const COrderRecord& a, const COrderRecord& b)
{
    if (a.OrderKey != b.OrderKey)
        return a.OrderKey < b.OrderKey;
    const std::int32_t ka = OrderSourceKind(a);
    const std::int32_t kb = OrderSourceKind(b);
    if (ka != kb)
        return ka < kb;
    return a.CustomerKey < b.CustomerKey;
}

// Drops everything but digits and keeps the last four: "4111 1111 1111 1111" becomes "****1111". A
// text without digits gives an empty one, and a masked number comes out unchanged.
QString MaskCardNumber(const QString& number)
{
    QString digits;
    for (QChar c : number)
        if (c.isDigit())
            digits.append(c);
    if (digits.isEmpty())
        return QString();
    return QStringLiteral("****") + digits.right(4);
}

// One empty order shared by all lists, so Find can return a reference even when nothing matches.
const COrderRecord& COrdersList::DefaultOrder()
{
    static const COrderRecord empty;
    return empty;
}

COrdersList::COrdersList(COrdersList&& other)
{
    TakeFrom(other);
}

COrdersList& COrdersList::operator=(COrdersList&& other)
{
    // Without this test a list moved onto itself would be emptied by TakeFrom.
    if (this != &other)
        TakeFrom(other);
    return *this;
}

// Takes over the contents together with their revision and change log, so a reader that followed
// the source can go on with this list.
void COrdersList::TakeFrom(COrdersList& other)
{
    m_orders = std::move(other.m_orders);
    m_cards = std::move(other.m_cards);
    m_cardUnits = std::move(other.m_cardUnits);
    m_cardWaste = other.m_cardWaste;
    other.m_cards.clear();
    other.m_cardUnits.clear();
    other.m_cardWaste = 0;
    m_sorted = other.m_sorted;
    m_revision = other.m_revision;
    m_changes = std::move(other.m_changes);
    m_changesBase = other.m_changesBase;
    m_itemIndex = std::move(other.m_itemIndex);
    other.m_orders.clear();
    other.m_itemIndex.clear();
    other.m_changes.clear();
    other.m_sorted = true;
    // The emptied source gets a new revision with an empty log, so a reader that knew its old
    // contents is told to start afresh.
    other.m_revision = NextContentRevision();
    other.m_changesBase = other.m_revision;
}

// Gives the list a new revision and logs it with the key. m_changesBase is the revision just
// before the oldest entry, the earliest from which the log can still tell all changes.
void COrdersList::Changed(const QString& orderKey)
{
    const std::uint64_t before = m_revision;
    m_revision = NextContentRevision();
    if (m_changes.empty())
        m_changesBase = before;
    m_changes.emplace_back(m_revision, orderKey);
    // A reader that is further behind works everything out again.
    if (m_changes.size() > 64) {
        // The dropped entry's revision becomes the base, since a reader at that revision has
        // already seen its change; it must be read before the entry goes.
        m_changesBase = m_changes.front().first;
        m_changes.pop_front();
    }
}

// With base 10 and entries 11 A, 12 B, 13 A, revision 12 gives A, and 10 gives A, B, A, repeats
// included. Revision 9 is not in the log: the answer is false with no keys, and the caller must
// take everything as changed.
bool COrdersList::KeysChangedSince(std::uint64_t revision, QStringList& keys) const
{
    keys.clear();
    if (revision == m_revision)
        return true;
    auto from = m_changes.begin();
    if (revision != m_changesBase) {
        while (from != m_changes.end() && from->first != revision)
            ++from;
        if (from == m_changes.end())
            return false;
        ++from;
    }
    for (; from != m_changes.end(); ++from)
        keys.append(from->second);
    return true;
}

namespace {

// Writes the length in two units, low half first, then the characters, so neighbouring texts
// cannot run together. A text of three characters takes five units.
void PutCardText(std::vector<ushort>& units, const QString& text)
{
    const std::size_t at = units.size();
    const std::size_t length = std::size_t(text.size());
    units.resize(at + 2 + length);
    units[at] = ushort(length);
    units[at + 1] = ushort(length >> 16);
    std::copy_n(reinterpret_cast<const ushort*>(text.constData()), length, units.data() + at + 2);
}

} // namespace

// Appends the order key, the item count and the item keys to the shared buffer. Key "A1" with one
// item "X" takes 4 + 2 + 3 = 9 units. The card keeps an offset, not a pointer, because the buffer
// may move as it grows.
COrdersList::Card COrdersList::MakeCard(const COrderRecord& order)
{
    Card card;
    card.key = order.OrderKey;
    card.at = std::uint32_t(m_cardUnits.size());
    PutCardText(m_cardUnits, order.OrderKey);
    const std::uint32_t count = std::uint32_t(order.Items.size());
    m_cardUnits.push_back(ushort(count));
    m_cardUnits.push_back(ushort(count >> 16));
    for (const COrderItemRecord& item : order.Items)
        PutCardText(m_cardUnits, item.OrderItemKey);
    card.length = std::uint32_t(m_cardUnits.size() - card.at);
    return card;
}

// Removes only the card; the caller must erase the order at the same position. The units stay in
// the buffer as waste until PackCards clears them.
void COrdersList::DropCard(std::size_t position)
{
    m_cardWaste += m_cards[position].length;
    m_cards.erase(m_cards.begin() + std::ptrdiff_t(position));
    PackCards();
}

void COrdersList::PackCards()
{
    // Packing waits until more than half is waste: of 100 units, 50 wasted ones stay, while 51
    // lead to a new buffer of 49.
    if (m_cardWaste * 2 <= m_cardUnits.size())
        return;
    std::vector<ushort> units;
    units.reserve(m_cardUnits.size() - m_cardWaste);
    for (Card& card : m_cards) {
        // The old offset must be used before the next line replaces it.
        const ushort* from = m_cardUnits.data() + card.at;
        card.at = std::uint32_t(units.size());
        units.insert(units.end(), from, from + card.length);
    }
    m_cardUnits = std::move(units);
    m_cardWaste = 0;
}

COrdersList::SortCard COrdersList::GetSortCard(int position) const
{
    EnsureSorted();
    Card& card = m_cards[size_t(position)];
    // The time is worked out on first use and kept in the card, so comparing cards again does not
    // convert the date again.
    if (!card.timed) {
        card.created = m_orders[size_t(position)].OrderCreated.toMSecsSinceEpoch();
        card.timed = true;
    }
    // The card points into the list's own storage, so it holds only until the list changes.
    return SortCard{&card.key, card.created, m_cardUnits.data() + card.at, card.length};
}

// Appends without looking for an equal key. The returned reference lasts only until the next
// change or the next call that sorts, as sorting moves the orders into a new vector.
const COrderRecord& COrdersList::Add(const COrderRecord& order)
{
    Changed(order.OrderKey);
    Card card = MakeCard(order);
    m_orders.push_back(order);
    try {
        m_cards.push_back(std::move(card));
    } catch (...) {
        // Takes the order back out if its card could not be stored, so that both vectors keep the
        // same length.
        m_orders.pop_back();
        throw;
    }
    m_sorted = false;
    return m_orders.back();
}

void COrdersList::Clear()
{
    m_revision = NextContentRevision();
    m_changes.clear();
    // With an empty log and the base at the new revision, KeysChangedSince answers false for any
    // earlier one.
    m_changesBase = m_revision;
    m_orders.clear();
    m_cards.clear();
    m_cardUnits.clear();
    m_cardWaste = 0;
    m_itemIndex.clear();
    m_sorted = false;
}

void COrdersList::EnsureSorted() const
{
    if (m_sorted)
        return;
    // The places sorted, then the orders and their cards moved into them together.
    std::vector<std::uint32_t> places(m_orders.size());
    // Sorting indexes leaves the orders in place while CompareOrders reads them; each order and
    // card is then moved just once.
    std::iota(places.begin(), places.end(), 0u);
    std::stable_sort(places.begin(), places.end(),
                     [this](std::uint32_t a, std::uint32_t b) { return CompareOrders(m_orders[a], m_orders[b]); });
    std::vector<COrderRecord> orders;
    std::vector<Card> cards;
    orders.reserve(m_orders.size());
    cards.reserve(m_cards.size());
    for (const std::uint32_t place : places) {
        orders.push_back(std::move(m_orders[place]));
        cards.push_back(std::move(m_cards[place]));
    }
    m_orders = std::move(orders);
    m_cards = std::move(cards);
    // The index holds positions, so it is built anew after each sort. If an item key occurs twice,
    // the later position wins.
    m_itemIndex.clear();
    for (size_t position = 0; position < m_orders.size(); ++position) {
        const COrderRecord& order = m_orders[position];
        for (int i = 0; i < order.Items.size(); ++i)
            m_itemIndex[order.Items[i].OrderItemKey] = {position, i};
    }
    m_sorted = true;
}

const COrderRecord& COrdersList::GetAt(int position) const
{
    EnsureSorted();
    return m_orders[size_t(position)];
}

// Finds the first order with the key, or -1; the position counts in sorted order.
int COrdersList::IndexOf(const QString& orderKey) const
{
    EnsureSorted();
    const auto found = std::lower_bound(m_orders.begin(), m_orders.end(), orderKey,
                                        [](const COrderRecord& order, const QString& key) { return order.OrderKey < key; });
    if (found == m_orders.end() || found->OrderKey != orderKey)
        return -1;
    return int(found - m_orders.begin());
}

const COrderRecord& COrdersList::Find(const QString& orderKey) const
{
    const int position = IndexOf(orderKey);
    // IndexOf has already sorted the list, so the position can be used directly.
    return position < 0 ? DefaultOrder() : m_orders[size_t(position)];
}

void COrdersList::Remove(const QString& orderKey)
{
    // The change is logged before the search, so the revision moves on even for a key that is not
    // in the list.
    Changed(orderKey);
    const int position = IndexOf(orderKey);
    if (position >= 0) {
        m_orders.erase(m_orders.begin() + position);
        DropCard(size_t(position));
    }
    // The remaining orders are still in sequence, but those behind the gap have moved up, so the
    // item index must be rebuilt.
    m_sorted = false;
}

void COrdersList::RemoveAt(int position)
{
    // The key has to be read while the order still exists, so this comes before the erase.
    Changed(m_orders[size_t(position)].OrderKey);
    m_orders.erase(m_orders.begin() + position);
    DropCard(size_t(position));
    m_sorted = false;
}

// The pointer leads into the list and holds only until the list changes; GetItem hands out a copy
// instead.
const COrderItemRecord* COrdersList::IndexedItem(const QString& orderItemKey) const
{
    EnsureSorted();
    const auto found = m_itemIndex.find(orderItemKey);
    if (found == m_itemIndex.end())
        return nullptr;
    return &m_orders[found->second.first].Items[found->second.second];
}

COrderItemRecord COrdersList::GetItem(const QString& orderItemKey) const
{
    const COrderItemRecord* item = IndexedItem(orderItemKey);
    return item ? *item : COrderItemRecord();
}

QString COrdersList::GetOrderKeyOfItem(const QString& orderItemKey) const
{
    EnsureSorted();
    const auto found = m_itemIndex.find(orderItemKey);
    return found == m_itemIndex.end() ? QString() : m_orders[found->second.first].OrderKey;
}

void COrdersList::ReplaceItem(const QString& orderItemKey, const COrderItemRecord& item)
{
    EnsureSorted();
    const auto found = m_itemIndex.find(orderItemKey);
    // An item key that is not found is logged with an empty order key, and no order is touched.
    Changed(found != m_itemIndex.end() ? m_orders[found->second.first].OrderKey : QString());
    if (found != m_itemIndex.end()) {
        const size_t position = found->second.first;
        m_orders[position].Items[found->second.second] = item;
        // The item's key may have changed: the order's card is written again.
        m_cardWaste += m_cards[position].length;
        // MakeCard writes new units at the end of the buffer; the old ones were counted as waste
        // above, while their length was still known.
        m_cards[position] = MakeCard(m_orders[position]);
        PackCards();
    }
}
