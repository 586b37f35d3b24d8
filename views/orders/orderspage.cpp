// The orders list page: its rows and texts, the incremental refresh, the sort chains and the
// row indexes behind its finds.
#include "views/orders/orderspage.h"

#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/orderevents.h"
#include "document/poses.h"
#include "document/qwf/jobfileevents.h"
#include "document/thedocument.h"
#include "model/customers.h"
#include "model/identifyobject.h"
#include "document/objectselectevents.h"
#include "platform/gdi/gditypes.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/gridctrl.h"
#include "views/orders/ordersevents.h"
#include "views/orders/ordersoptions.h"
#include "views/orders/ordertexts.h"

#include <QApplication>
#include <QLocale>
#include <QResizeEvent>

namespace {

constexpr COLORREF kHeaderBk = 0x00DCDCDC; // RGB 220, 220, 220


} // namespace

COrdersPage::COrdersPage(const DocumentPtr& document) : COrdersViewPage(document)
{
    setObjectName(QStringLiteral("COrdersPage"));
    m_font = QApplication::font();
    m_font.setPointSize(8);
    m_font.setWeight(QFont::Normal);
    m_boldFont = m_font;
    m_boldFont.setBold(true);
    m_sourceImages = OrderSourceImages();
    m_tags.push_back(RowTag());
}

COrdersPage::~COrdersPage() = default;

bool COrdersPage::CreatePage(QWidget* parent, int id)
{
    setParent(parent);
    setProperty("controlId", id);
    hide();
    if (!CreateGrid())
        return false;
    return COrdersViewPage::CreatePage(parent, id);
}

bool COrdersPage::CreateGrid()
{
    if (!m_grid) {
        m_grid = new CGridCtrl(this);
        m_grid->setObjectName(QStringLiteral("ordersGrid"));
        m_grid->setProperty("controlId", int(IDC_GRID));
    }
    const DialogBaseUnits base = GetDialogBaseUnits();
    m_grid->SetGridFont(m_font);
    m_grid->SetColumnCount(3);
    m_grid->SetFixedColumnCount(1);
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    m_grid->SetColumnWidth(0, DialogUnitsToPixelsX(7.5, base));
    m_grid->SetColumnWidth(1, DialogUnitsToPixelsX(128, base));
    m_grid->SetStretchColumn(2);
    m_grid->SetRowHeight(0, DialogUnitsToPixelsY(9, base));
    m_grid->SetItemText(0, 1, QStringLiteral("Order/Package"));
    m_grid->SetItemText(0, 2, QStringLiteral("Customer/Products"));
    for (int col = 1; col < 3; ++col)
        m_grid->SetItemFormat(0, col, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    m_grid->SetListMode(true);
    m_grid->SetSingleSelection(false);
    m_grid->SetEditable(false);
    m_grid->SetHeaderSort(false);
    m_grid->SetImageList(&m_sourceImages);
    m_grid->setGeometry(rect());
    m_grid->show();
    return true;
}

void COrdersPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_grid)
        m_grid->setGeometry(QRect(QPoint(0, 0), event->size()));
}

// Row tags.

void COrdersPage::SetRowTag(int row, const RowTag& tag)
{
    m_tags.push_back(tag);
    m_grid->SetItemData(row, 0, DWORD(m_tags.size() - 1));
}

COrdersPage::RowTag COrdersPage::GetRowTag(int row) const
{
    const DWORD n = m_grid->GetItemData(row, 0);
    return n < m_tags.size() ? m_tags[n] : RowTag();
}

const COrderRecord& COrdersPage::ShownOrder(const QString& key) const
{
    static const COrderRecord none;
    const auto found = m_shown.find(key);
    return found == m_shown.end() ? none : found->second;
}

// Texts.

QString COrdersPage::GetOrderTitle(const COrderRecord& order) { return OrderTitle(order); }

bool COrdersPage::HasRealCustomer(const COrderRecord& order, CCustomer* customer)
{
    return OrderHasRealCustomer(*m_document, order, customer);
}

QString COrdersPage::SetName(const CObjectID& set)
{
    return set.IsEmpty() ? QString() : m_document->GetPreOrderSetName(set);
}

QString COrdersPage::GetCustomerText(const COrderRecord& order) { return OrderCustomerText(*m_document, order); }

QString COrdersPage::GetPackageText(const COrderItemRecord& item)
{
    QString text = OrderItemPackageTitle(m_offer, item);
    if (item.Copies > 1)
        text += QStringLiteral(" x") + QString::number(item.Copies);
    return text;
}

QString COrdersPage::GetItemObjectText(const COrderRecord& order, const COrderItemRecord& item)
{
    QString text;
    const bool identified = item.Identify && item.Identify->HasData();
    const QString identify = identified ? QStringLiteral(" { ") + item.Identify->GetDescription() + QStringLiteral(" }") : QString();
    if (!HasRealCustomer(order, nullptr) && OrderSourceKind(order) == OrderSourcePaper) {
        text = QStringLiteral("..");
    } else {
        switch (item.ObjectKind) {
        case OrderItemSubject: {
            const CObjectID subject = m_document->FindSubjectByKey(item.ObjectKey);
            text = m_document->GetSubjectDisplayName(subject);
            const CObjectID folder = subject.IsEmpty() ? CObjectID() : m_document->GetSubjectHomeFolder(subject);
            if (!folder.IsEmpty())
                text += QStringLiteral(" (") + m_document->GetFolderName(folder) + QLatin1Char(')');
            text += identify;
            break;
        }
        case OrderItemFolder:
            text = m_document->GetFolderDisplayName(m_document->FindFolderByKey(item.ObjectKey));
            break;
        case OrderItemFamily: {
            const CObjectID family = m_document->FindFamilyByKey(item.ObjectKey);
            text = m_document->GetFamilyDisplayName(family);
            const CObjectID folder = family.IsEmpty() ? CObjectID() : m_document->GetFamilyFolder(family);
            if (!folder.IsEmpty())
                text += QStringLiteral(" (") + m_document->GetFolderName(folder) + QLatin1Char(')');
            text += identify;
            break;
        }
        default:
            if (identified)
                text = QStringLiteral("? ") + item.Identify->GetDescription();
            break;
        }
    }
    const COrderComponentImages images = item.GetAllImages();
    if (images.size() == 1) {
        const CObjectID image = images[0].ImageKey.isEmpty() ? CObjectID() : m_document->FindImageByKey(images[0].ImageKey);
        const CObjectID background =
            images[0].BackgroundKey.isEmpty() ? CObjectID() : m_document->FindBackgroundByKey(images[0].BackgroundKey);
        if (!image.IsEmpty() || !background.IsEmpty()) {
            text += QStringLiteral(" - ");
            if (!image.IsEmpty()) {
                const QStringList poses = SortPoses(m_document->GetImagePose(image));
                if (!poses.isEmpty()) {
                    text += poses.join(QStringLiteral(" \u00b7 "));
                } else {
                    const int number = m_document->GetImageIndex(image);
                    if (number != 0)
                        text += QLatin1Char('#') + QString::number(number);
                }
            }
            if (!image.IsEmpty() && !background.IsEmpty())
                text += QStringLiteral(" / ");
            if (!background.IsEmpty())
                text += m_document->GetBackgroundName(background);
        }
    }
    return text;
}

// Rows.

int COrdersPage::InsertOrderRow(std::int32_t kind, std::int32_t variant, const QString& key, const QString& title,
                                const QString& customer)
{
    const int row = m_grid->InsertRow(QString());
    m_grid->SetRowHeight(row, DialogUnitsToPixelsY(10, GetDialogBaseUnits()));
    SetRowTag(row, RowTag{key, -1});
    m_grid->SetItemText(row, 1, title);
    m_grid->SetItemText(row, 2, customer);
    for (int col = 1; col < 3; ++col) {
        m_grid->SetItemFont(row, col, m_boldFont);
        m_grid->SetItemBkColour(row, col, kHeaderBk);
    }
    int image = -1;
    if (kind == OrderSourcePaper)
        image = 0;
    else if (kind == OrderSourceOnline)
        image = variant == 2 ? 2 : 1;
    else if (kind == OrderSourceFrontEnd)
        image = 3;
    m_grid->SetItemImage(row, 1, image);
    return row;
}

int COrdersPage::InsertItemRow(const QString& key, const COrderItemRecord& item, int position, const QString& package,
                               const QString& object)
{
    (void)item;
    const int row = m_grid->InsertRow(QString());
    m_grid->SetRowHeight(row, DialogUnitsToPixelsY(10.5, GetDialogBaseUnits()));
    SetRowTag(row, RowTag{key, position});
    m_grid->SetItemText(row, 1, package);
    m_grid->SetItemText(row, 2, object);
    return row;
}

int COrdersPage::AddOrderRows(const COrderRecord& order)
{
    const int row = InsertOrderRow(OrderSourceKind(order), OrderSourceVariant(order), order.OrderKey, GetOrderTitle(order),
                                   GetCustomerText(order));
    for (int i = 0; i < order.Items.size(); ++i)
        InsertItemRow(order.OrderKey, order.Items[i], i, GetPackageText(order.Items[i]),
                      GetItemObjectText(order, order.Items[i]));
    return row;
}

void COrdersPage::ClearRows()
{
    m_shown.clear();
    if (m_grid)
        m_grid->DeleteNonFixedRows();
    m_tags.resize(1);
    m_found.clear();
    m_foundPos = -1;
    m_bIndexStale = true;
}

// Sorting.

int COrdersPage::CompareRowsOf(CGridCtrl*, int row1, int row2, qintptr page)
{
    return reinterpret_cast<COrdersPage*>(page)->CompareRows(row1, row2);
}

int COrdersPage::CompareRows(int row1, int row2)
{
    const RowTag t1 = GetRowTag(row1);
    const RowTag t2 = GetRowTag(row2);
    const auto customerText = [this](const COrderRecord& order) {
        auto found = m_sortCustomers.find(order.OrderKey);
        if (found == m_sortCustomers.end())
            found = m_sortCustomers.emplace(order.OrderKey, GetCustomerText(order)).first;
        return found->second;
    };
    const auto setName = [this](const COrderRecord& order) {
        auto found = m_sortSets.find(order.OrderKey);
        if (found == m_sortSets.end())
            found = m_sortSets.emplace(order.OrderKey, SetName(order.PreOrderSetID)).first;
        return found->second;
    };
    return CompareOrderRows(OrderRowSide{&ShownOrder(t1.orderKey), t1.item}, OrderRowSide{&ShownOrder(t2.orderKey), t2.item},
                            customerText, setName);
}

void COrdersPage::SortOrders()
{
    if (!m_grid)
        return;
    m_sortCustomers.clear();
    m_sortSets.clear();
    m_grid->SortRows(&COrdersPage::CompareRowsOf, true, reinterpret_cast<qintptr>(this));
    m_sortCustomers.clear();
    m_sortSets.clear();
    m_found.clear();
    m_foundPos = -1;
    m_bIndexStale = true;
}

// Refresh.

void COrdersPage::RefreshOrders()
{
    if (!m_bJobOpen || m_bMerging || !m_document || !m_grid)
        return;
    m_offer = COfferRecord();
    m_document->GetOffer(m_offer);
    const OrdersOptions& options = OrdersOptions::Get();
    const CObjectIDList keys = m_document->GetOrderKeys(*options.ordersFilter, CObjectID(*options.ordersFilterSet));
    std::map<QString, COrderRecord> orders;
    for (const CObjectID& key : keys)
        if (!orders.count(key.Text())) {
            COrderRecord record;
            m_document->GetOrder(key, record);
            orders.emplace(key.Text(), record);
        }
    bool changed = false;
    for (int row = m_grid->GetRowCount() - 1; row >= m_grid->GetFixedRowCount(); --row) {
        const QString key = GetRowTag(row).orderKey;
        const auto now = orders.find(key);
        if (now != orders.end() && now->second == ShownOrder(key))
            continue;
        m_grid->DeleteRow(row);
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
    if (!m_bSortSuspended)
        SortOrders();
    m_found.clear();
    m_foundPos = -1;
    m_bIndexStale = true;
    m_grid->viewport()->update();
}

// Indexes and finds.

void COrdersPage::RebuildRowIndex()
{
    m_subjectIndex.clear();
    m_familyIndex.clear();
    m_folderIndex.clear();
    m_customerIndex.clear();
    m_orderIndex.clear();
    m_itemIndex.clear();
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row) {
        const RowTag tag = GetRowTag(row);
        if (tag.orderKey.isEmpty())
            continue;
        COrderRecord order;
        m_document->GetOrder(CObjectID(tag.orderKey), order);
        if (tag.item < 0) {
            m_orderIndex.emplace(order.OrderKey, row);
            if (!order.CustomerKey.isEmpty())
                m_customerIndex[m_document->FindCustomerByKey(order.CustomerKey)].insert(row);
            for (const COrderItemRecord& item : order.Items) {
                if (item.ObjectKind == OrderItemSubject)
                    m_subjectIndex[m_document->FindSubjectByKey(item.ObjectKey)].insert(row);
                else if (item.ObjectKind == OrderItemFolder)
                    m_folderIndex[m_document->FindFolderByKey(item.ObjectKey)].insert(row);
                else if (item.ObjectKind == OrderItemFamily)
                    m_familyIndex[m_document->FindFamilyByKey(item.ObjectKey)].insert(row);
            }
        } else if (tag.item < order.Items.size()) {
            m_itemIndex[order.Items[tag.item].OrderItemKey] = row;
        }
    }
    m_bIndexStale = false;
}

std::set<int> COrdersPage::GetCustomerRows(const CObjectID& customer)
{
    if (m_bIndexStale)
        RebuildRowIndex();
    const auto found = m_customerIndex.find(customer);
    return found == m_customerIndex.end() ? std::set<int>() : found->second;
}

std::set<int> COrdersPage::GetOrderRowsByKey(const QString& text)
{
    if (m_bIndexStale)
        RebuildRowIndex();
    std::set<int> rows;
    for (auto it = m_orderIndex.lower_bound(text); it != m_orderIndex.end(); ++it) {
        if (!it->first.startsWith(text, Qt::CaseInsensitive))
            break;
        rows.insert(it->second);
    }
    return rows;
}

void COrdersPage::RefreshCustomerOrders(const CObjectID& customer)
{
    for (int row : GetCustomerRows(customer)) {
        COrderRecord order;
        m_document->GetOrder(CObjectID(GetRowTag(row).orderKey), order);
        m_grid->SetItemText(row, 1, GetOrderTitle(order));
        m_grid->SetItemText(row, 2, GetCustomerText(order));
    }
    m_grid->viewport()->update();
}

void COrdersPage::RefreshIdentifiedItem(const QString& orderKey, const QString& itemKey)
{
    if (m_bIndexStale)
        RebuildRowIndex();
    const auto found = m_itemIndex.find(itemKey);
    if (found == m_itemIndex.end())
        return;
    COrderRecord order;
    m_document->GetOrder(CObjectID(orderKey), order);
    for (const COrderItemRecord& item : order.Items)
        if (item.OrderItemKey == itemKey) {
            m_grid->SetItemText(found->second, 2, GetItemObjectText(order, item));
            m_grid->viewport()->update();
            return;
        }
}

void COrdersPage::SelectFoundRow()
{
    const int row = m_found[size_t(m_foundPos)];
    m_grid->SetSelectedRows(row, row);
    m_grid->SetFocusCell(row, 1);
    m_grid->EnsureVisible(row, 1);
    m_grid->viewport()->update();
}

bool COrdersPage::SelectFound(const std::set<int>& rows)
{
    m_found.assign(rows.begin(), rows.end());
    m_foundPos = m_found.empty() ? -1 : 0;
    if (m_found.empty())
        return false;
    SelectFoundRow();
    return true;
}

bool COrdersPage::FindSubject(const CObjectID& subject)
{
    if (m_bIndexStale)
        RebuildRowIndex();
    const auto found = m_subjectIndex.find(subject);
    return SelectFound(found == m_subjectIndex.end() ? std::set<int>() : found->second);
}

bool COrdersPage::FindFamily(const CObjectID& family)
{
    if (m_bIndexStale)
        RebuildRowIndex();
    const auto found = m_familyIndex.find(family);
    return SelectFound(found == m_familyIndex.end() ? std::set<int>() : found->second);
}

bool COrdersPage::FindCustomer(const CObjectID& customer) { return SelectFound(GetCustomerRows(customer)); }

bool COrdersPage::FindOrder(const QString& key) { return SelectFound(GetOrderRowsByKey(key)); }

bool COrdersPage::CanFindNext() { return m_foundPos >= 0 && m_foundPos + 1 < int(m_found.size()); }

bool COrdersPage::CanFindPrevious() { return m_foundPos > 0; }

void COrdersPage::FindNext()
{
    if (!CanFindNext())
        return;
    ++m_foundPos;
    SelectFoundRow();
}

void COrdersPage::FindPrevious()
{
    if (!CanFindPrevious())
        return;
    --m_foundPos;
    SelectFoundRow();
}

// Events.

void COrdersPage::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        m_bJobOpen = true;
        RefreshOrders();
    } else if (dynamic_cast<FileCloseEvent*>(event)) {
        m_bJobOpen = false;
        ClearRows();
    } else if (dynamic_cast<OrdersFilterEvent*>(event) || dynamic_cast<ProcessOrdersEndEvent*>(event) ||
               dynamic_cast<UnprocessOrdersEndEvent*>(event)) {
        RefreshOrders();
    } else if (dynamic_cast<OrdersSortEvent*>(event)) {
        SortOrders();
    } else if (auto* key = dynamic_cast<BCKeyEvent*>(event)) {
        FindOrder(key->text);
        if (IsActive())
            key->handled = true;
    } else if (auto* select = dynamic_cast<OrderSelectEvent*>(event)) {
        FindOrder(select->GetID().Text());
    } else if (auto* identified = dynamic_cast<OrderItemIdentifiedEvent*>(event)) {
        RefreshIdentifiedItem(identified->GetOrderKey(), identified->GetItemKey());
    } else if (dynamic_cast<MergeBeginEvent*>(event)) {
        m_bMerging = true;
    } else if (dynamic_cast<MergeEndEvent*>(event)) {
        m_bMerging = false;
        RefreshOrders();
    } else if (auto* customer = dynamic_cast<CustomerChangeEvent*>(event)) {
        RefreshCustomerOrders(customer->GetID());
    }
}
