// The order text page: rows per item text, the incremental refill, finds, in-place edits and
// the placeholder of a selected subject or family.
#include "views/orders/ordertextpage.h"

#include "core/errorreport.h"
#include "document/documentevents.h"
#include "document/orderevents.h"
#include "document/thedocument.h"
#include "platform/gdi/gditypes.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/griditem.h"
#include "views/controls/gridctrl.h"
#include "views/orders/ordersevents.h"
#include "views/orders/orderselectevents.h"
#include "views/orders/ordertexts.h"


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

COrderTextPage::COrderTextPage(const DocumentPtr& document) : COrderRowsPage(document)
{
    setObjectName(QStringLiteral("COrderTextPage"));
}

COrderTextPage::~COrderTextPage() = default;

bool COrderTextPage::CreateGrid()
{
    m_grid = new CGridCtrl(this);
    m_grid->setObjectName(QStringLiteral("textGrid"));
    m_grid->setProperty("controlId", int(IDC_GRID));
    m_grid->SetListMode(true);
    m_grid->SetHeaderSort(false);
    m_grid->SetColumnResize(true);
    m_grid->SetEditable(true);
    SetOrderGridColumns(*m_grid, m_font, QStringLiteral("Order/Package|Prompt"), QStringLiteral("Customer/Text"));
    m_grid->SetImageList(&m_sourceImages);
    connect(m_grid, &CGridCtrl::EndLabelEdit, this,
            [this](GridNotify& notify) { RunCommand([&] { OnEndLabelEdit(notify.iRow, notify.iColumn); }); });
    m_grid->show();
    return true;
}

QString COrderTextPage::ItemTitle(const COrderItemRecord& item) const { return OrderItemPackageTitle(m_offer, item); }

int COrderTextPage::AddOrderRows(const COrderRecord& order)
{
    const DialogBaseUnits base = GetDialogBaseUnits();
    const int header = m_grid->InsertRow(QString());
    m_grid->SetRowHeight(header, DialogUnitsToPixelsY(10, base));
    SetRowTag(header, RowKey{order.OrderKey, -1, QString()});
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
            SetRowTag(row, RowKey{order.OrderKey, i, text.first});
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
    std::map<QString, COrderRecord> orders = ReadFilteredOrders();
    for (auto it = orders.begin(); it != orders.end();)
        it = HasTexts(it->second) ? std::next(it) : orders.erase(it);
    // The placeholder's rows at the end are the placeholder's to remove.
    const int last = m_placeholderRow >= 0 ? m_placeholderRow - 1 : m_grid->GetRowCount() - 1;
    if (ReplaceChangedOrders(orders, last))
        SortRows();
}

void COrderTextPage::RowDeleted(int row)
{
    if (m_placeholderRow > row)
        --m_placeholderRow;
}

int COrderTextPage::CompareRows(int row1, int row2)
{
    const RowKey a = GetRowKey(row1);
    const RowKey b = GetRowKey(row2);
    // The placeholder (no key) stays after the orders.
    const bool pa = a.orderKey.isEmpty();
    const bool pb = b.orderKey.isEmpty();
    if (pa != pb)
        return pa ? 1 : -1;
    return CompareTaggedRows(a, b);
}

void COrderTextPage::SortRows()
{
    SortRowsByOrder();
    if (m_placeholderRow >= 0)
        for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row)
            if (GetRowKey(row).orderKey.isEmpty()) {
                m_placeholderRow = row;
                break;
            }
    ClearFound();
    ClearIndexes();
    m_bIndexStale = true;
    m_grid->viewport()->update();
}

void COrderTextPage::RebuildIndex()
{
    ClearIndexes();
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row) {
        const RowKey key = GetRowKey(row);
        if (key.item != -1 || key.orderKey.isEmpty())
            continue;
        IndexOrderHeader(ShownOrder(key.orderKey), row);
    }
    m_bIndexStale = false;
}

void COrderTextPage::ShowFoundRow(int row)
{
    m_grid->SelectAll(false);
    m_grid->SelectRow(row, true);
    m_grid->EnsureVisible(row, 0);
    m_grid->viewport()->update();
}

bool COrderTextPage::SelectFound(const std::set<int>& rows)
{
    const bool found = SetFound(rows);
    m_grid->SelectAll(false);
    if (!found)
        return false;
    ShowFoundRow(m_found[0]);
    return true;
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
    // Both back ends find the item by its key (the database row id would name no item there).
    m_document->SetOrderItemText(CObjectID(item.OrderItemKey), key.name, m_grid->GetItemText(row, col));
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
    ClearRowTags();
    ClearFound();
    ClearIndexes();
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
        RunCommand([this] { m_document->ProcessPreOrders(false); });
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
