// The order text page: rows per item text, the incremental refill, finds, in-place edits and
// the placeholder of a selected subject or family.
#include "views/orders/ordertextpage.h"

#include "document/documentevents.h"
#include "document/orderevents.h"
#include "document/thedocument.h"
#include "platform/gdi/gditypes.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/griditem.h"
#include "views/controls/gridctrl.h"
#include "views/orders/ordersevents.h"
#include "views/orders/ordersoptions.h"
#include "views/orders/orderselectevents.h"
#include "views/orders/ordertexts.h"

#include <QApplication>
#include <QResizeEvent>

namespace {

constexpr COLORREF kHeaderBk = 0x00DCDCDC; // RGB 220, 220, 220

bool HasTexts(const COrderRecord& order)
{
    for (const COrderItemRecord& item : order.Items)
        if (!item.Texts.empty())
            return true;
    return false;
}

} // namespace

COrderTextPage::COrderTextPage(const DocumentPtr& document) : COrdersViewPage(document)
{
    setObjectName(QStringLiteral("COrderTextPage"));
    m_font = QApplication::font();
    m_font.setPointSize(8);
    m_font.setWeight(QFont::Normal);
    m_boldFont = m_font;
    m_boldFont.setBold(true);
    m_sourceImages = OrderSourceImages();
    m_keys.push_back(RowKey());
}

COrderTextPage::~COrderTextPage() = default;

bool COrderTextPage::CreatePage(QWidget* parent, int id)
{
    setParent(parent);
    setProperty("controlId", id);
    hide();
    if (!CreateGrid())
        return false;
    return COrdersViewPage::CreatePage(parent, id);
}

bool COrderTextPage::CreateGrid()
{
    m_grid = new CGridCtrl(this);
    m_grid->setObjectName(QStringLiteral("textGrid"));
    m_grid->setProperty("controlId", int(IDC_GRID));
    const DialogBaseUnits base = GetDialogBaseUnits();
    m_grid->SetListMode(true);
    m_grid->SetHeaderSort(false);
    m_grid->SetColumnResize(true);
    m_grid->SetEditable(true);
    m_grid->SetGridFont(m_font);
    m_grid->SetColumnCount(3);
    m_grid->SetFixedColumnCount(1);
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    m_grid->SetRowHeight(0, DialogUnitsToPixelsY(9, base));
    m_grid->SetColumnWidth(0, DialogUnitsToPixelsX(7.5, base));
    m_grid->SetColumnWidth(1, DialogUnitsToPixelsX(128, base));
    m_grid->SetStretchColumn(2);
    m_grid->SetItemText(0, 1, QStringLiteral("Order/Package|Prompt"));
    m_grid->SetItemText(0, 2, QStringLiteral("Customer/Text"));
    for (int col = 1; col < 3; ++col)
        m_grid->SetItemFormat(0, col, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    m_grid->SetImageList(&m_sourceImages);
    connect(m_grid, &CGridCtrl::EndLabelEdit, this, [this](GridNotify& notify) { OnEndLabelEdit(notify.iRow, notify.iColumn); });
    m_grid->show();
    return true;
}

void COrderTextPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_grid)
        m_grid->setGeometry(QRect(QPoint(0, 0), event->size()));
}

void COrderTextPage::SetRowKey(int row, const RowKey& key)
{
    m_keys.push_back(key);
    m_grid->SetItemData(row, 0, DWORD(m_keys.size() - 1));
}

COrderTextPage::RowKey COrderTextPage::GetRowKey(int row) const
{
    const DWORD n = m_grid->GetItemData(row, 0);
    return n < m_keys.size() ? m_keys[n] : RowKey();
}

const COrderRecord& COrderTextPage::ShownOrder(const QString& key) const
{
    static const COrderRecord none;
    const auto found = m_shown.find(key);
    return found == m_shown.end() ? none : found->second;
}

QString COrderTextPage::ItemTitle(const COrderItemRecord& item) const { return OrderItemPackageTitle(m_offer, item); }

int COrderTextPage::AddOrderRows(const COrderRecord& order)
{
    const DialogBaseUnits base = GetDialogBaseUnits();
    const int header = m_grid->InsertRow(QString());
    m_grid->SetRowHeight(header, DialogUnitsToPixelsY(10, base));
    SetRowKey(header, RowKey{order.OrderKey, -1, QString()});
    m_grid->SetItemText(header, 1, OrderTitle(order));
    m_grid->SetItemText(header, 2, OrderCustomerText(*m_document, order));
    for (int col = 0; col < 3; ++col)
        m_grid->SetItemState(header, col, GVIS_READONLY);
    for (int col = 1; col < 3; ++col) {
        m_grid->SetItemBkColour(header, col, kHeaderBk);
        m_grid->SetItemFont(header, col, m_boldFont);
    }
    m_grid->SetItemImage(header, 1, OrderSourceImage(order));
    for (int i = 0; i < order.Items.size(); ++i) {
        const COrderItemRecord& item = order.Items[i];
        for (const auto& text : item.Texts) {
            const int row = m_grid->InsertRow(QString());
            m_grid->SetRowHeight(row, DialogUnitsToPixelsY(10.5, base));
            SetRowKey(row, RowKey{order.OrderKey, i, text.first});
            QString title = ItemTitle(item) + QStringLiteral(" | ") + text.first;
            if (item.Copies > 1)
                title += QString::asprintf(" x%d", int(item.Copies));
            m_grid->SetItemText(row, 1, title);
            m_grid->SetItemText(row, 2, text.second);
            m_grid->SetItemState(row, 0, GVIS_READONLY);
            m_grid->SetItemState(row, 1, GVIS_READONLY);
        }
    }
    return header;
}

void COrderTextPage::Refill()
{
    if (!m_bJobOpen || m_bMerging || !m_document || !m_grid)
        return;
    m_offer = COfferRecord();
    m_document->GetOffer(m_offer);
    const OrdersOptions& options = OrdersOptions::Get();
    const CObjectIDList keys = m_document->GetOrderKeys(*options.ordersFilter, CObjectID(*options.ordersFilterSet));
    std::map<QString, COrderRecord> orders;
    for (const CObjectID& key : keys) {
        if (orders.count(key.Text()))
            continue;
        COrderRecord record;
        m_document->GetOrder(key, record);
        if (HasTexts(record))
            orders.emplace(key.Text(), record);
    }
    bool changed = false;
    const int last = m_placeholderRow >= 0 ? m_placeholderRow - 1 : m_grid->GetRowCount() - 1;
    for (int row = last; row >= m_grid->GetFixedRowCount(); --row) {
        const QString key = GetRowKey(row).orderKey;
        const auto now = orders.find(key);
        if (now != orders.end() && now->second == ShownOrder(key))
            continue;
        m_grid->DeleteRow(row);
        if (m_placeholderRow > row)
            --m_placeholderRow;
        changed = true;
    }
    for (const auto& entry : orders) {
        const auto shown = m_shown.find(entry.first);
        if (shown != m_shown.end() && shown->second == entry.second)
            continue;
        AddOrderRows(entry.second);
        changed = true;
    }
    if (!changed)
        return;
    m_shown = std::move(orders);
    SortRows();
}

int COrderTextPage::CompareRowsOf(CGridCtrl*, int row1, int row2, qintptr page)
{
    return reinterpret_cast<COrderTextPage*>(page)->CompareRows(row1, row2);
}

int COrderTextPage::CompareRows(int row1, int row2)
{
    const RowKey a = GetRowKey(row1);
    const RowKey b = GetRowKey(row2);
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
    // The placeholder (no key) stays after the orders.
    const bool pa = a.orderKey.isEmpty();
    const bool pb = b.orderKey.isEmpty();
    if (pa != pb)
        return pa ? 1 : -1;
    return CompareOrderRows(OrderRowSide{&ShownOrder(a.orderKey), a.item}, OrderRowSide{&ShownOrder(b.orderKey), b.item},
                            customerText, setName);
}

void COrderTextPage::SortRows()
{
    m_sortCustomers.clear();
    m_sortSets.clear();
    m_grid->SortRows(&COrderTextPage::CompareRowsOf, true, reinterpret_cast<qintptr>(this));
    m_sortCustomers.clear();
    m_sortSets.clear();
    if (m_placeholderRow >= 0)
        for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row)
            if (GetRowKey(row).orderKey.isEmpty()) {
                m_placeholderRow = row;
                break;
            }
    m_found.clear();
    m_foundPos = -1;
    m_subjectIndex.clear();
    m_familyIndex.clear();
    m_customerIndex.clear();
    m_orderIndex.clear();
    m_bIndexStale = true;
    m_grid->viewport()->update();
}

void COrderTextPage::RebuildIndex()
{
    m_subjectIndex.clear();
    m_familyIndex.clear();
    m_customerIndex.clear();
    m_orderIndex.clear();
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row) {
        const RowKey key = GetRowKey(row);
        if (key.item != -1 || key.orderKey.isEmpty())
            continue;
        const COrderRecord& order = ShownOrder(key.orderKey);
        m_orderIndex.emplace(order.OrderKey, row);
        if (!order.CustomerKey.isEmpty())
            m_customerIndex[m_document->FindCustomerByKey(order.CustomerKey)].insert(row);
        for (const COrderItemRecord& item : order.Items) {
            if (item.ObjectKind == OrderItemSubject)
                m_subjectIndex[m_document->FindSubjectByKey(item.ObjectKey)].insert(row);
            else if (item.ObjectKind == OrderItemFamily)
                m_familyIndex[m_document->FindFamilyByKey(item.ObjectKey)].insert(row);
        }
    }
    m_bIndexStale = false;
}

void COrderTextPage::SelectRowAt(int position)
{
    const int row = m_found[size_t(position)];
    m_grid->SelectAll(false);
    m_grid->SelectRow(row, true);
    m_grid->EnsureVisible(row, 0);
    m_grid->viewport()->update();
}

bool COrderTextPage::SelectFound(const std::set<int>& rows)
{
    m_found.assign(rows.begin(), rows.end());
    m_foundPos = m_found.empty() ? -1 : 0;
    m_grid->SelectAll(false);
    if (m_found.empty())
        return false;
    SelectRowAt(0);
    return true;
}

bool COrderTextPage::FindSubject(const CObjectID& subject)
{
    if (m_bIndexStale)
        RebuildIndex();
    const auto found = m_subjectIndex.find(subject);
    return SelectFound(found == m_subjectIndex.end() ? std::set<int>() : found->second);
}

bool COrderTextPage::FindFamily(const CObjectID& family)
{
    if (m_bIndexStale)
        RebuildIndex();
    const auto found = m_familyIndex.find(family);
    return SelectFound(found == m_familyIndex.end() ? std::set<int>() : found->second);
}

bool COrderTextPage::FindCustomer(const CObjectID& customer)
{
    if (m_bIndexStale)
        RebuildIndex();
    const auto found = m_customerIndex.find(customer);
    return SelectFound(found == m_customerIndex.end() ? std::set<int>() : found->second);
}

bool COrderTextPage::FindOrder(const QString& text)
{
    if (m_bIndexStale)
        RebuildIndex();
    std::set<int> rows;
    for (auto it = m_orderIndex.lower_bound(text); it != m_orderIndex.end(); ++it) {
        if (!it->first.startsWith(text, Qt::CaseSensitive))
            break;
        rows.insert(it->second);
    }
    return SelectFound(rows);
}

bool COrderTextPage::CanFindNext() { return m_foundPos >= 0 && m_foundPos + 1 < int(m_found.size()); }

bool COrderTextPage::CanFindPrevious() { return m_foundPos > 0; }

void COrderTextPage::FindNext()
{
    if (CanFindNext())
        SelectRowAt(++m_foundPos);
}

void COrderTextPage::FindPrevious()
{
    if (CanFindPrevious())
        SelectRowAt(--m_foundPos);
}

void COrderTextPage::OnEndLabelEdit(int row, int col)
{
    if (row < m_grid->GetFixedRowCount() || col != 2)
        return;
    const RowKey key = GetRowKey(row);
    if (key.orderKey.isEmpty() || key.item < 0)
        return;
    COrderRecord order;
    m_document->GetOrder(CObjectID(key.orderKey), order);
    if (key.item >= order.Items.size())
        return;
    const COrderItemRecord item = order.Items[key.item];
    m_document->SetOrderItemText(m_document->GetOrderItemID(item.OrderItemKey), key.name, m_grid->GetItemText(row, col));
}

void COrderTextPage::DiscardPlaceholder()
{
    if (m_placeholderRow >= 0)
        while (m_grid->GetRowCount() > m_placeholderRow)
            m_grid->DeleteRow(m_grid->GetRowCount() - 1);
    m_placeholderOrder = COrderRecord();
    m_placeholderObject = CTypedObjectID();
    m_placeholderRow = -1;
}

void COrderTextPage::ShowPlaceholder(const CTypedObjectID& object)
{
    DiscardPlaceholder();
    m_placeholderObject = object;
    m_placeholderOrder = COrderRecord();
    m_placeholderOrder.SetSource(OrderSourcePaper, 1);
    m_placeholderOrder.Object = object;
    m_placeholderRow = AddOrderRows(m_placeholderOrder);
    m_grid->EnsureVisible(m_placeholderRow, 0);
}

void COrderTextPage::Clear()
{
    m_shown.clear();
    if (m_grid)
        m_grid->DeleteNonFixedRows();
    m_keys.resize(1);
    m_found.clear();
    m_foundPos = -1;
    m_subjectIndex.clear();
    m_familyIndex.clear();
    m_customerIndex.clear();
    m_orderIndex.clear();
    m_bIndexStale = true;
    m_placeholderRow = -1;
    m_placeholderOrder = COrderRecord();
}

void COrderTextPage::OnActiveChanged(bool active)
{
    if (active)
        return;
    DiscardPlaceholder();
    if (m_document && m_document->IsOpen())
        m_document->ProcessPreOrders(false);
}

void COrderTextPage::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        m_bJobOpen = true;
        Refill();
    } else if (dynamic_cast<FileCloseEvent*>(event)) {
        if (IsActive()) {
            DiscardPlaceholder();
            m_document->ProcessPreOrders(false);
        }
        m_bJobOpen = false;
        Clear();
    } else if (dynamic_cast<FileClosingEvent*>(event) || dynamic_cast<FileFreezeEvent*>(event)) {
        DiscardPlaceholder();
    } else if (dynamic_cast<OrdersFilterEvent*>(event)) {
        DiscardPlaceholder();
        Refill();
    } else if (dynamic_cast<ProcessOrdersEndEvent*>(event) || dynamic_cast<UnprocessOrdersEndEvent*>(event)) {
        Refill();
    } else if (dynamic_cast<OrdersSortEvent*>(event)) {
        SortRows();
    } else if (auto* subject = dynamic_cast<SelectOrderItemEvent*>(event)) {
        if (IsActive())
            ShowPlaceholder(CTypedObjectID(OT_SUBJECT, subject->GetID()));
    } else if (auto* family = dynamic_cast<SelectOrderFamilyEvent*>(event)) {
        if (IsActive())
            ShowPlaceholder(CTypedObjectID(OT_FAMILY, family->GetID()));
    } else if (dynamic_cast<MergeBeginEvent*>(event)) {
        m_bMerging = true;
    } else if (dynamic_cast<MergeEndEvent*>(event)) {
        m_bMerging = false;
        Refill();
    }
}
