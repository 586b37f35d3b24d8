// The orders list page: its rows and texts, the incremental refresh, the sort chains and the
// row indexes behind its finds.
#include "views/orders/orderspage.h"

#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/orderevents.h"
#include "document/poses.h"
#include "document/jobfileevents.h"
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
#include "core/errorreport.h"
#include "core/myexception.h"
#include "model/customers.h"
#include "platform/registry/profile.h"
#include "platform/ui/messagebox.h"
#include "views/setup/customerdlg.h"
#include "views/match/matchviewevents.h"
#include "views/common/oledatetime.h"
#include "views/orders/ordercodedlg.h"
#include "views/orders/ordersitemsidentifydlg.h"
#include "views/orders/orderscommandids.h"
#include "views/orders/ordersmovesetdlg.h"
#include "views/orders/orderselectevents.h"
#include "views/common/valuetexts.h"

#include <QAction>
#include <QTimer>

#include <QApplication>
#include <QLocale>

namespace {

constexpr COLORREF kHeaderBk = 0x00DCDCDC; // RGB 220, 220, 220


} // namespace

COrdersPage::COrdersPage(const DocumentPtr& document) : COrderRowsPage(document)
{
    setObjectName(QStringLiteral("COrdersPage"));
}

COrdersPage::~COrdersPage() = default;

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
    connect(m_grid, &CGridCtrl::DblClickNotify, this, [this](GridNotify& notify) {
        if (notify.iColumn == 2 && IsActive())
            RunCommand([this] { OnEditCustomer(); });
    });
    m_grid->setGeometry(rect());
    m_grid->show();
    return true;
}

// Texts.

QString COrdersPage::GetOrderTitle(const COrderRecord& order) { return OrderTitle(order); }

bool COrdersPage::HasRealCustomer(const COrderRecord& order, CCustomer* customer)
{
    return OrderHasRealCustomer(*m_document, order, customer);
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
    SetRowTag(row, RowTag{key, -1, QString()});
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
    SetRowTag(row, RowTag{key, position, QString()});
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
    ClearRowTags();
    ClearFound();
    m_bIndexStale = true;
}

// Sorting.

int COrdersPage::CompareRows(int row1, int row2)
{
    const RowTag t1 = GetRowTag(row1);
    const RowTag t2 = GetRowTag(row2);
    // The entry (no key) stays after the orders, header first.
    const bool e1 = t1.orderKey.isEmpty() && m_entryRow >= 0;
    const bool e2 = t2.orderKey.isEmpty() && m_entryRow >= 0;
    if (e1 != e2)
        return e1 ? 1 : -1;
    if (e1)
        return t1.item < t2.item ? -1 : t1.item > t2.item ? 1 : 0;
    return CompareTaggedRows(t1, t2);
}

void COrdersPage::SortOrders()
{
    if (!m_grid)
        return;
    SortRowsByOrder();
    FindEntryRow();
    ClearFound();
    m_bIndexStale = true;
}

// Refresh.

void COrdersPage::RefreshOrders()
{
    if (!m_bJobOpen || m_bMerging || !m_document || !m_grid)
        return;
    std::map<QString, COrderRecord> orders = ReadFilteredOrders();
    if (!ReplaceChangedOrders(orders, m_grid->GetRowCount() - 1))
        return;
    if (!m_bSortSuspended)
        SortOrders();
    ClearFound();
    m_bIndexStale = true;
    m_grid->viewport()->update();
}

// Indexes and finds.

void COrdersPage::RebuildRowIndex()
{
    ClearIndexes();
    m_folderIndex.clear();
    m_itemIndex.clear();
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row) {
        const RowTag tag = GetRowTag(row);
        if (tag.orderKey.isEmpty())
            continue;
        COrderRecord order;
        m_document->GetOrder(CObjectID(tag.orderKey), order);
        if (tag.item < 0) {
            IndexOrderHeader(order, row);
            for (const COrderItemRecord& item : order.Items)
                if (item.ObjectKind == OrderItemFolder)
                    m_folderIndex[m_document->FindFolderByKey(item.ObjectKey)].insert(row);
        } else if (tag.item < order.Items.size()) {
            m_itemIndex[order.Items[tag.item].OrderItemKey] = row;
        }
    }
    m_bIndexStale = false;
}

std::set<int> COrdersPage::GetCustomerRows(const CObjectID& customer)
{
    EnsureIndexes();
    return IndexedRows(m_customerIndex, customer);
}

std::set<int> COrdersPage::GetOrderRowsByKey(const QString& text)
{
    EnsureIndexes();
    return OrderRowsByPrefix(text);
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

void COrdersPage::RefreshObjectTexts()
{
    if (!m_bJobOpen || !m_grid)
        return;
    if (m_bMerging) {
        m_bTextsStale = true;
        return;
    }
    m_bTextsStale = false;
    std::map<QString, COrderRecord> orders;
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row) {
        const RowTag tag = GetRowTag(row);
        // The entry in progress names its object itself.
        if (tag.orderKey.isEmpty())
            continue;
        auto found = orders.find(tag.orderKey);
        if (found == orders.end()) {
            found = orders.emplace(tag.orderKey, COrderRecord()).first;
            m_document->GetOrder(CObjectID(tag.orderKey), found->second);
        }
        const COrderRecord& order = found->second;
        if (tag.item < 0)
            m_grid->SetItemText(row, 2, GetCustomerText(order));
        else if (tag.item < order.Items.size())
            m_grid->SetItemText(row, 2, GetItemObjectText(order, order.Items[tag.item]));
    }
    m_grid->viewport()->update();
}

void COrdersPage::ShowFoundRow(int row)
{
    m_grid->SetSelectedRows(row, row);
    m_grid->SetFocusCell(row, 1);
    m_grid->EnsureVisible(row, 1);
    m_grid->viewport()->update();
}

bool COrdersPage::SelectFound(const std::set<int>& rows)
{
    if (!SetFound(rows))
        return false;
    ShowFoundRow(m_found[0]);
    return true;
}

// Events.

void COrdersPage::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        m_bJobOpen = true;
        RefreshOrders();
    } else if (dynamic_cast<FileCloseEvent*>(event)) {
        if (IsActive()) {
            CommitOrderEntry();
            m_document->ProcessPreOrders(false);
        }
        m_bJobOpen = false;
        ResetEntry();
        ClearRows();
    } else if (dynamic_cast<FileClosingEvent*>(event) || dynamic_cast<FileFreezeEvent*>(event)) {
        CommitOrderEntry();
    } else if (dynamic_cast<OrdersFilterEvent*>(event)) {
        CommitOrderEntry();
        RefreshOrders();
    } else if (auto* subject = dynamic_cast<SelectOrderItemEvent*>(event)) {
        if (IsActive())
            StartOrderEntry(CTypedObjectID(OT_SUBJECT, subject->GetID()));
    } else if (auto* family = dynamic_cast<SelectOrderFamilyEvent*>(event)) {
        if (IsActive())
            StartOrderEntry(CTypedObjectID(OT_FAMILY, family->GetID()));
    } else if (auto* scannedSubject = dynamic_cast<BCSubjectEvent*>(event)) {
        if (IsActive() && m_bJobOpen) {
            const CObjectIDList subjects = m_document->FindSubjectsByIdValue(scannedSubject->text);
            if (subjects.size() == 1)
                StartOrderEntry(CTypedObjectID(OT_SUBJECT, subjects.first()));
            else
                Beep(true);
        }
    } else if (auto* scannedOrder = dynamic_cast<BCOrderEvent*>(event)) {
        if (IsActive()) {
            if (!IsEntryInProgress()) {
                Beep(false);
            } else if ((*OrdersOptions::Get().checkPreOrders && !m_document->IsValidPreOrderCode(scannedOrder->text)) ||
                       !AddEntryItem(scannedOrder->text)) {
                AfxMessageBox(QStringLiteral("Can't process order: ") + scannedOrder->text, MB_OK);
            }
        }
    } else if (dynamic_cast<ProcessOrdersEndEvent*>(event) ||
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
        if (m_bTextsStale)
            RefreshObjectTexts();
    } else if (auto* customer = dynamic_cast<CustomerChangeEvent*>(event)) {
        RefreshCustomerOrders(customer->GetID());
    } else if (dynamic_cast<RenameFolderEvent*>(event)) {
        RefreshObjectTexts();
    }
}

// Order entry.

void COrdersPage::Beep(bool later)
{
    ++m_beeps;
    if (later)
        QTimer::singleShot(200, qApp, [] { QApplication::beep(); });
    else
        QApplication::beep();
}

void COrdersPage::FindEntryRow()
{
    if (m_entryRow < 0)
        return;
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row) {
        const RowTag tag = GetRowTag(row);
        if (tag.orderKey.isEmpty() && tag.item < 0) {
            m_entryRow = row;
            return;
        }
    }
}

void COrdersPage::ResetEntry()
{
    m_entryObject = CTypedObjectID();
    m_entryOrder = COrderRecord();
    m_entryItems.clear();
    m_entryRow = -1;
}

void COrdersPage::DeleteEntryRows()
{
    if (m_entryRow < 0)
        return;
    FindEntryRow();
    for (int row = m_grid->GetRowCount() - 1; row >= m_entryRow; --row)
        m_grid->DeleteRow(row);
    m_bIndexStale = true;
}

void COrdersPage::StartOrderEntry(const CTypedObjectID& object)
{
    CommitOrderEntry();
    m_entryObject = object;
    m_entryOrder = COrderRecord();
    m_entryOrder.SetSource(OrderSourcePaper, 0);
    m_entryOrder.Object = object;
    m_entryItems.clear();
    m_entryRow = InsertOrderRow(OrderSourcePaper, 0, QString(), OrderTitle(m_entryOrder), GetCustomerText(m_entryOrder));
    m_grid->EnsureVisible(m_entryRow, 1);
    m_grid->viewport()->update();
}

bool COrdersPage::AddEntryItem(const QString& code)
{
    if (m_entryRow < 0)
        return false;
    const int n = m_entryItems.size();
    const bool keyed = m_document->IsDatabase() ||
                       GetProfileInt(QStringLiteral("Settings"), QStringLiteral("JobSentToSQL"), 0) != 0;
    CPreOrderItems parsed;
    if (!ParsePreOrderCode(parsed, code, keyed ? PreOrderForm::Keyed : PreOrderForm::Components) || parsed.isEmpty())
        return false;
    m_entryItems += parsed;
    const CPreOrderItem& first = parsed.first();
    COrderItemRecord item;
    item.OrderItemKey = QString::number(n);
    item.ObjectKind = OrderItemSubject;
    COfferRecord offer;
    m_document->GetOffer(offer);
    item.OfferKey = offer.OfferKey;
    const int package = offer.FindPackageIndex(first.PackageCode);
    if (package >= 0) {
        const COfferPackage& found = offer.Packages()[package];
        item.PackageKey = found.PackageKey;
        item.PackageCode = found.Code;
        item.PackageName = found.Name;
    }
    item.Copies = first.Copies;
    m_entryOrder.Items.append(item);
    const int row = InsertItemRow(QString(), item, m_entryOrder.Items.size() - 1, GetPackageText(item), QStringLiteral(".."));
    m_grid->EnsureVisible(row, 1);
    m_grid->viewport()->update();
    return true;
}

void COrdersPage::CommitOrderEntry()
{
    if (m_entryRow < 0)
        return;
    DeleteEntryRows();
    const CTypedObjectID object = m_entryObject;
    const CPreOrderItems items = m_entryItems;
    ResetEntry();
    if (items.isEmpty())
        return;
    const CObjectID set(*OrdersOptions::Get().ordersFilterSet);
    m_document->AddPreOrder(object, items, CObjectID(), set);
    m_bSortSuspended = true;
    RunCommand([this] { m_document->BuildOrdersFromPreOrders(CObjectID(QStringLiteral("*"))); });
    m_bSortSuspended = false;
}

void COrdersPage::OnActiveChanged(bool active)
{
    if (active)
        return;
    CommitOrderEntry();
    if (m_document && m_document->IsOpen())
        RunCommand([this] { m_document->ProcessPreOrders(false); });
}

// Commands.

bool COrdersPage::HasSelectedRows() const { return !m_grid->GetSelectedRows().empty(); }

int COrdersPage::FirstSelectedDataRow() const
{
    for (int row : m_grid->GetSelectedRows())
        if (row >= m_grid->GetFixedRowCount())
            return row;
    return -1;
}

bool COrdersPage::CanReprocess() const
{
    return *OrdersOptions::Get().ordersFilter <= 2 && IsActive() && m_document && m_document->IsOpen() &&
           m_document->IsDatabase();
}

bool COrdersPage::OnUpdateCommand(UINT id, QAction* action)
{
    const bool open = m_document && m_document->IsOpen();
    switch (id) {
    case OrdersCmd::AddOrder:
        if (!IsActive())
            return false;
        action->setEnabled(IsEntryInProgress());
        return true;
    case OrdersCmd::Delete: {
        if (!IsActive())
            return false;
        const int row = FirstSelectedDataRow();
        bool enabled = false;
        if (row >= 0) {
            const RowTag tag = GetRowTag(row);
            enabled = tag.orderKey.isEmpty() || OrderSourceVariant(ShownOrder(tag.orderKey)) == 1;
        }
        action->setEnabled(enabled);
        return true;
    }
    case OrdersCmd::EditCustomer: {
        bool enabled = false;
        if (IsActive() && m_grid->GetSelectedRows().size() == 1) {
            const RowTag tag = GetRowTag(*m_grid->GetSelectedRows().begin());
            enabled = !tag.orderKey.isEmpty() && tag.item < 0 && HasRealCustomer(ShownOrder(tag.orderKey), nullptr);
        }
        action->setEnabled(enabled);
        return IsActive();
    }
    case OrdersCmd::OrderSets:
    case OrdersCmd::IdentifyOrderEntities:
        action->setEnabled(IsActive() && open);
        return IsActive();
    case OrdersCmd::ReprocessOrders:
    case OrdersCmd::UnprocessRawOrders:
        action->setEnabled(CanReprocess());
        return IsActive();
    case OrdersCmd::SelectAll:
        if (!IsActive())
            return false;
        action->setEnabled(true);
        return true;
    case OrdersCmd::NotesRead: {
        if (!IsActive())
            return false;
        // Marking notes read writes to the job, which a read-only job does not take.
        action->setEnabled(open && !m_document->IsReadOnly() && m_document->HasUnreadOrderNotes(SelectedOrders()));
        return true;
    }
    default:
        return false;
    }
}

bool COrdersPage::OnCommand(UINT id)
{
    if (!IsActive())
        return false;
    QAction probe;
    if (!OnUpdateCommand(id, &probe) || !probe.isEnabled())
        return false;
    switch (id) {
    case OrdersCmd::AddOrder: RunCommand([this] { OnAddOrder(); }); return true;
    case OrdersCmd::Delete: RunCommand([this] { OnDelete(); }); return true;
    case OrdersCmd::EditCustomer: RunCommand([this] { OnEditCustomer(); }); return true;
    case OrdersCmd::OrderSets: RunCommand([this] { OnOrderSets(); }); return true;
    case OrdersCmd::IdentifyOrderEntities: RunCommand([this] { OnIdentifyOrderEntities(); }); return true;
    case OrdersCmd::ReprocessOrders: OnReprocessOrders(true); return true;
    case OrdersCmd::UnprocessRawOrders: OnReprocessOrders(false); return true;
    case OrdersCmd::SelectAll: OnSelectAll(); return true;
    case OrdersCmd::NotesRead: RunCommand([this] { OnNotesRead(); }); return true;
    default: return false;
    }
}

void COrdersPage::OnAddOrder()
{
    if (!IsActive() || !IsEntryInProgress())
        return;
    QString code;
    if (EnterOrderCode(*m_document, this, code))
        AddEntryItem(code);
}

void COrdersPage::OnDelete()
{
    if (AfxMessageBox(QStringLiteral("Are you sure you want to delete these order(s)?"), MB_YESNO) != IDYES)
        return;
    if (IsEntryInProgress()) {
        DeleteEntryRows();
        ResetEntry();
    }
    QStringList keys;
    for (int row : m_grid->GetSelectedRows()) {
        if (row < m_grid->GetFixedRowCount() || row >= m_grid->GetRowCount())
            continue;
        const RowTag tag = GetRowTag(row);
        if (tag.item == -1 && !tag.orderKey.isEmpty() && !keys.contains(tag.orderKey))
            keys << tag.orderKey;
    }
    std::vector<std::pair<CTypedObjectID, CObjectID>> preOrders;
    QStringList orders;
    for (const QString& key : keys) {
        COrderRecord order;
        m_document->GetOrder(CObjectID(key), order);
        if (OrderSourceKind(order) == OrderSourcePaper) {
            const std::pair<CTypedObjectID, CObjectID> entry(order.Object, order.PreOrderSetID);
            if (std::find(preOrders.begin(), preOrders.end(), entry) == preOrders.end())
                preOrders.push_back(entry);
        } else if (!orders.contains(key)) {
            orders << key;
        }
    }
    for (const auto& entry : preOrders)
        m_document->DeletePreOrder(entry.first, entry.second);
    for (const QString& key : orders)
        m_document->DeleteOrder(CObjectID(key));
}

CObjectIDList COrdersPage::SelectedOrders() const
{
    CObjectIDList orders;
    std::set<QString> seen;
    for (int row : m_grid->GetSelectedRows()) {
        if (row < m_grid->GetFixedRowCount() || row >= m_grid->GetRowCount())
            continue;
        const QString key = GetRowTag(row).orderKey;
        if (!key.isEmpty() && seen.insert(key).second)
            orders.append(CObjectID(key));
    }
    return orders;
}

void COrdersPage::OnNotesRead()
{
    if (m_document->IsReadOnly())
        return;
    m_document->SetOrderNotesRead(SelectedOrders());
}

void COrdersPage::OnEditCustomer()
{
    if (!IsActive() || !m_document->IsOpen() || m_grid->GetSelectedRows().size() != 1)
        return;
    const RowTag tag = GetRowTag(*m_grid->GetSelectedRows().begin());
    if (tag.orderKey.isEmpty() || tag.item >= 0)
        return;
    COrderRecord order;
    m_document->GetOrder(CObjectID(tag.orderKey), order);
    if (order.CustomerKey.isEmpty())
        return;
    const CObjectID id = m_document->FindCustomerByKey(order.CustomerKey);
    CCustomer customer;
    if (!OrderHasRealCustomer(*m_document, order, &customer) || id.IsEmpty())
        return;
    CCustomerDlg dialog(customer, this);
    if (dialog.exec() == QDialog::Accepted)
        m_document->UpdateCustomer(id, dialog.Customer());
}

void COrdersPage::OnIdentifyOrderEntities()
{
    {
        OrdersItemsIdentifyDlg dialog(m_document, this);
        dialog.run();
    }
    m_document->CreateRetouches();
}

void COrdersPage::OnOrderSets()
{
    const CObjectID current(*OrdersOptions::Get().ordersFilterSet);
    const QString today = FormatShortDate(COleDateTime::GetCurrentTime());
    const QString currentName = current.IsEmpty() ? today : m_document->GetPreOrderSetName(current);
    COrdersMoveSetDlg dialog(m_document, today, currentName, window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    CommitOrderEntry();
    CObjectID target;
    switch (dialog.GetChoice()) {
    case COrdersMoveSetDlg::IntoExisting:
        target = dialog.GetChosenSet();
        break;
    case COrdersMoveSetDlg::RenameTo:
        if (!current.IsEmpty()) {
            if (dialog.GetRenameText() != currentName)
                m_document->SetPreOrderSetName(current, dialog.GetRenameText());
            break;
        }
        target = m_document->AddPreOrderSet(dialog.GetNewSetName());
        break;
    case COrdersMoveSetDlg::CreateNew:
        target = m_document->AddPreOrderSet(dialog.GetNewSetName());
        break;
    default:
        break;
    }
    if (dialog.GetMove() && target.Text() != current.Text())
        m_document->MovePreOrdersToSet(target, current);
    RefreshOrders();
}

void COrdersPage::OnReprocessOrders(bool reprocess)
{
    if (!CanReprocess())
        return;
    const QString question = reprocess ? QStringLiteral("Are you really sure you want to reprocess orders against current offer?")
                                       : QStringLiteral("Are you really sure you want to unprocess raw orders?");
    if (AfxMessageBox(question, MB_YESNO) != IDYES)
        return;
    const int filter = *OrdersOptions::Get().ordersFilter;
    CObjectID scope;
    if (filter == 0 || filter == 1)
        scope = CObjectID(QStringLiteral("*"));
    else if (filter == 2)
        scope = CObjectID(*OrdersOptions::Get().ordersFilterSet);
    else
        return;
    RunCommand([&] {
        m_document->UnprocessPreOrders(scope);
        if (reprocess)
            m_document->ProcessPreOrders(true);
    });
}

void COrdersPage::OnSelectAll()
{
    if (IsActive())
        m_grid->SelectAll(true);
}
