// The pages of order rows: fonts and grid placement, row tags, the refresh that replaces only
// changed orders, the sort with its cached texts, and the indexes and found list of the finds.
#include "views/orders/orderrowspage.h"

#include "document/thedocument.h"
#include "views/controls/gridctrl.h"
#include "views/orders/ordersoptions.h"
#include "views/orders/ordertexts.h"

#include <QApplication>
#include <QResizeEvent>

// Takes the application font at 8 points, with a bold twin of it; the grid itself does not exist
// until CreatePage runs.
COrderRowsPage::COrderRowsPage(const DocumentPtr& document) : COrdersViewPage(document)
{
    m_font = QApplication::font();
    m_font.setPointSize(8);
    m_font.setWeight(QFont::Normal);
    m_boldFont = m_font;
    m_boldFont.setBold(true);
    m_sourceImages = OrderSourceImages();
    // Entry 0 is an empty tag, so a row whose item data is 0 reads back as untagged, and the first
    // real tag gets number 1.
    m_tags.push_back(RowTag());
}

COrderRowsPage::~COrderRowsPage() = default;

bool COrderRowsPage::CreatePage(QWidget* parent, int id)
{
    setParent(parent);
    setProperty("controlId", id);
    // hide() makes the hidden state explicit; without it the page would appear by itself when its
    // parent is shown.
    hide();
    if (!CreateGrid())
        return false;
    return COrdersViewPage::CreatePage(parent, id);
}

void COrderRowsPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resize can arrive before CreatePage has made the grid.
    if (m_grid)
        m_grid->setGeometry(QRect(QPoint(0, 0), event->size()));
}

// Row tags.

void COrderRowsPage::SetRowTag(int row, const RowTag& tag)
{
    // Tags are appended, so the numbers that other rows hold stay valid. With three entries in
    // m_tags (0 to 2) the new tag becomes number 3. Retagging or deleting a row leaves its old
    // entry behind until ClearRowTags.
    m_tags.push_back(tag);
    m_grid->SetItemData(row, 0, DWORD(m_tags.size() - 1));
}

COrderRowsPage::RowTag COrderRowsPage::GetRowTag(int row) const
{
    const DWORD n = m_grid->GetItemData(row, 0);
    // A number past the end, such as one left in a row after ClearRowTags, gives an empty tag
    // instead of reading outside the vector.
    return n < m_tags.size() ? m_tags[n] : RowTag();
}

// The reference points into m_shown, so it must not be kept across a refresh. An unknown key gives
// one shared empty record, which spares callers a null check.
const COrderRecord& COrderRowsPage::ShownOrder(const QString& key) const
{
    static const COrderRecord none;
    const auto found = m_shown.find(key);
    return found == m_shown.end() ? none : found->second;
}

// Refresh.

std::map<QString, COrderRecord> COrderRowsPage::ReadFilteredOrders()
{
    m_offer = COfferRecord();
    m_document->GetOffer(m_offer);
    const OrdersOptions& options = OrdersOptions::Get();
    const CObjectIDList keys = m_document->GetOrderKeys(*options.ordersFilter, CObjectID(*options.ordersFilterSet));
    std::map<QString, COrderRecord> orders;
    // A key that the list repeats is read from the document once.
    for (const CObjectID& key : keys)
        if (!orders.count(key.Text())) {
            COrderRecord record;
            m_document->GetOrder(key, record);
            orders.emplace(key.Text(), record);
        }
    return orders;
}

// Compares against m_shown, the records of the last refresh. Example: shown are A, B and C, and
// now there are A, a changed B and D. The rows of B and C are deleted, B and D are appended, and
// the rows of A stay untouched.
bool COrderRowsPage::ReplaceChangedOrders(std::map<QString, COrderRecord>& orders, int last)
{
    bool changed = false;
    // Goes from the bottom up, because deleting a row shifts the rows below it, and those have
    // already been visited.
    for (int row = last; row >= m_grid->GetFixedRowCount(); --row) {
        const RowTag tag = GetRowTag(row);
        if (KeepsRowOnRefresh(tag))
            continue;
        const auto now = orders.find(tag.orderKey);
        if (now != orders.end() && now->second == ShownOrder(tag.orderKey))
            continue;
        m_grid->DeleteRow(row);
        RowDeleted(row);
        changed = true;
    }
    for (const auto& entry : orders) {
        // m_shown still holds the old records during this loop, so AddOrderRows must work from the
        // record it is given and not from ShownOrder.
        const auto shown = m_shown.find(entry.first);
        if (shown != m_shown.end() && shown->second == entry.second)
            continue;
        AddOrderRows(entry.second);
        changed = true;
    }
    // After a true result the caller's map has been moved from; after false it is untouched.
    if (changed)
        m_shown = std::move(orders);
    return changed;
}

// Sorting.

int COrderRowsPage::CompareRowsOf(CGridCtrl*, int row1, int row2, qintptr page)
{
    return reinterpret_cast<COrderRowsPage*>(page)->CompareRows(row1, row2);
}

void COrderRowsPage::SortRowsByOrder()
{
    // Cleared before the sort as well as after it, so that texts left by a comparison made outside
    // a sort are not reused.
    m_sortCustomers.clear();
    m_sortSets.clear();
    m_grid->SortRows(&COrderRowsPage::CompareRowsOf, true, reinterpret_cast<qintptr>(this));
    m_sortCustomers.clear();
    m_sortSets.clear();
}

int COrderRowsPage::CompareTaggedRows(const RowTag& a, const RowTag& b)
{
    // A sort compares the same order many times; the lookup by order key asks the document for its
    // text once per sort.
    const auto customerText = [this](const COrderRecord& order) {
        auto found = m_sortCustomers.find(order.OrderKey);
        if (found == m_sortCustomers.end())
            found = m_sortCustomers.emplace(order.OrderKey, OrderCustomerText(*m_document, order)).first;
        return found->second;
    };
    const auto setName = [this](const COrderRecord& order) {
        auto found = m_sortSets.find(order.OrderKey);
        if (found == m_sortSets.end())
            found = m_sortSets
                        .emplace(order.OrderKey, order.PreOrderSetID.IsEmpty() ? QString()
                                                                               : m_document->GetPreOrderSetName(order.PreOrderSetID))
                        .first;
        return found->second;
    };
    return CompareOrderRows(OrderRowSide{&ShownOrder(a.orderKey), a.item}, OrderRowSide{&ShownOrder(b.orderKey), b.item},
                            customerText, setName);
}

// Indexes and finds.

void COrderRowsPage::EnsureIndexes()
{
    // The flag is not reset here, so RebuildIndexes has to do it, or each find would rebuild the
    // indexes again.
    if (m_bIndexStale)
        RebuildIndexes();
}

void COrderRowsPage::ClearIndexes()
{
    m_subjectIndex.clear();
    m_familyIndex.clear();
    m_customerIndex.clear();
    m_orderIndex.clear();
}

void COrderRowsPage::IndexOrderHeader(const COrderRecord& order, int row)
{
    // emplace keeps the row already stored if the same key comes a second time.
    m_orderIndex.emplace(order.OrderKey, row);
    if (!order.CustomerKey.isEmpty())
        m_customerIndex[m_document->FindCustomerByKey(order.CustomerKey)].insert(row);
    // The rows are kept in a set, so an order with two items for one subject still gives its
    // header row once.
    for (const COrderItemRecord& item : order.Items) {
        if (item.ObjectKind == OrderItemSubject)
            m_subjectIndex[m_document->FindSubjectByKey(item.ObjectKey)].insert(row);
        else if (item.ObjectKind == OrderItemFamily)
            m_familyIndex[m_document->FindFamilyByKey(item.ObjectKey)].insert(row);
    }
}

std::set<int> COrderRowsPage::IndexedRows(const RowIndex& index, const CObjectID& id) const
{
    const auto found = index.find(id);
    return found == index.end() ? std::set<int>() : found->second;
}

std::set<int> COrderRowsPage::OrderRowsByPrefix(const QString& text) const
{
    std::set<int> rows;
    for (auto it = m_orderIndex.lower_bound(text); it != m_orderIndex.end(); ++it) {
        if (!it->first.startsWith(text, Qt::CaseSensitive))
            break;
        rows.insert(it->second);
    }
    return rows;
}

bool COrderRowsPage::SetFound(const std::set<int>& rows)
{
    // A set iterates in ascending order, so FindNext moves down the grid and FindPrevious moves
    // up.
    m_found.assign(rows.begin(), rows.end());
    m_foundPos = m_found.empty() ? -1 : 0;
    return !m_found.empty();
}

void COrderRowsPage::ClearFound()
{
    m_found.clear();
    m_foundPos = -1;
}

bool COrderRowsPage::FindSubject(const CObjectID& subject)
{
    EnsureIndexes();
    return SelectFound(IndexedRows(m_subjectIndex, subject));
}

bool COrderRowsPage::FindFamily(const CObjectID& family)
{
    EnsureIndexes();
    return SelectFound(IndexedRows(m_familyIndex, family));
}

bool COrderRowsPage::FindCustomer(const CObjectID& customer)
{
    EnsureIndexes();
    return SelectFound(IndexedRows(m_customerIndex, customer));
}

bool COrderRowsPage::FindOrder(const QString& key)
{
    EnsureIndexes();
    return SelectFound(OrderRowsByPrefix(key));
}

// With three rows found, positions 0 and 1 have a next one and 2 has not; position -1, nothing
// found, fails the first test.
bool COrderRowsPage::CanFindNext() { return m_foundPos >= 0 && m_foundPos + 1 < int(m_found.size()); }

bool COrderRowsPage::CanFindPrevious() { return m_foundPos > 0; }

void COrderRowsPage::FindNext()
{
    if (!CanFindNext())
        return;
    ++m_foundPos;
    ShowFoundRow(m_found[size_t(m_foundPos)]);
}

void COrderRowsPage::FindPrevious()
{
    if (!CanFindPrevious())
        return;
    --m_foundPos;
    ShowFoundRow(m_found[size_t(m_foundPos)]);
}
