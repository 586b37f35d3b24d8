// The pre-orders page: the tree of sets, the grid of one set's ordered objects, their commands,
// scans and edits.
#include "views/orders/preorderspage.h"

#include "core/errorreport.h"
#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/imageselectevent.h"
#include "document/objectselectevents.h"
#include "document/orderevents.h"
#include "document/thedocument.h"
#include "model/objectssort.h"
#include "model/preorderitem.h"
#include "platform/gdi/gditypes.h"
#include "platform/ui/messagebox.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/griditem.h"
#include "views/controls/gridctrl.h"
#include "views/match/matchviewevents.h"
#include "views/orders/ordercodedlg.h"
#include "views/orders/orderscommandids.h"
#include "views/orders/ordersoptions.h"
#include "views/orders/orderselectevents.h"
#include "views/orders/ordertexts.h"
#include "views/common/valuetexts.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Each tree item carries its set's ID as text under this role. The "[default]" item carries an
// empty string, which reads back as the empty CObjectID used for the default set throughout the
// page.
constexpr int kSetRole = Qt::UserRole + 1;

// A null item gives the same empty string as the "[default]" item, so a caller that must tell the
// two apart has to test the pointer as well, as RemoveSet does.
QString SetOf(const QTreeWidgetItem* item) { return item ? item->data(0, kSetRole).toString() : QString(); }

} // namespace

CPreOrdersPage::CPreOrdersPage(const DocumentPtr& document) : COrdersSplitPage(document)
{
    setObjectName(QStringLiteral("CPreOrdersPage"));
    m_font = QApplication::font();
    m_font.setPointSize(8);
    m_images = OrderSourceImages();
    // Entry 0 is a permanent empty object. AddRow numbers its rows from 1, so item data 0 leads
    // RowObject to an object without a key. Every reset therefore uses resize(1) rather than
    // clear().
    m_rowObjects.push_back(CTypedObjectID());
}

CPreOrdersPage::~CPreOrdersPage()
{
    // The layout is started in CreatePage, so a page that was constructed but never created has no
    // splitter position to save.
    if (m_grid)
        m_layout.Save();
}

// Builds the child controls at a provisional size, connects their signals and hands all three to
// the splitter layout before the base class finishes the page. The sets themselves come later,
// when a file event runs FillTree.
bool CPreOrdersPage::CreatePage(QWidget* parent, int id)
{
    setParent(parent);
    setProperty("controlId", id);
    hide();
    const DialogBaseUnits base = GetDialogBaseUnits();
    const int w = DialogUnitsToPixelsX(100, base);
    const int h = DialogUnitsToPixelsY(100, base);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("sets"));
    m_tree->setProperty("controlId", int(IDC_TREE));
    m_tree->setHeaderHidden(true);
    m_tree->setFont(m_font);
    m_tree->setRootIsDecorated(true);
    // No click or key opens the label editor by itself. Editing starts only through EditLabel,
    // which first records the item in m_editingItem; without that record the itemChanged handler
    // would ignore the typed name.
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setGeometry(0, 0, w, h);
    m_tree->installEventFilter(this);
    m_splitter = new QLabel(this);
    m_splitter->setProperty("controlId", int(IDC_SPLITTER));
    m_splitter->setGeometry(w, 0, 7, h);
    m_grid = new CGridCtrl(this);
    m_grid->setObjectName(QStringLiteral("preOrdersGrid"));
    m_grid->setProperty("controlId", int(IDC_GRID));
    // Tree, splitter and grid lie side by side with a 7 pixel band between them. With w = 150 the
    // tree covers 0 to 149, the band 150 to 156, and the grid starts at 157; the total of 2 * 150
    // + 7 = 307 is the width given to m_layout.Start.
    m_grid->setGeometry(w + 7, 0, w, h);
    m_grid->SetGridFont(m_font);
    m_grid->SetImageList(&m_images);
    // The grid as a whole is editable; AddRow and RefreshOrderCells then lock single cells with
    // GVIS_READONLY, which leaves the comment and, where a pre-order exists, the paid box.
    m_grid->SetEditable(true);
    m_grid->SetListMode(true);
    m_grid->SetHeaderSort(false);
    m_grid->SetColumnCount(6);
    m_grid->SetFixedColumnCount(1);
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    m_grid->SetRowHeight(0, DialogUnitsToPixelsY(9.2, base));
    m_grid->SetColumnWidth(0, DialogUnitsToPixelsX(11.5, base));
    const char* const headers[6] = {"", "Key", "Subject/Family/Folder", "Order", "Cost/Paid", "Comment"};
    const int widths[6] = {0, 50, 110, 110, 50, 80};
    // Column 0 is the fixed column and got its width above, so the loop starts at 1 and the first
    // entry of both arrays is only a placeholder that keeps the indexes equal to the column
    // numbers.
    for (int col = 1; col < 6; ++col) {
        m_grid->SetItemText(0, col, QString::fromLatin1(headers[col]));
        m_grid->SetItemFormat(0, col, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        m_grid->SetColumnWidth(col, DialogUnitsToPixelsX(widths[col], base));
    }
    m_grid->SetStretchColumn(CommentColumn);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { RunCommand([this] { OnTreeSelectionChanged(); }); });
    // Only the label the user edits ends an edit: the item's other changes (its icon, a text set
    // from the job) are no edit.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        // NewSet and the adoption of the default set change items from code, so both flags keep
        // those changes from being taken for a typed name.
        if (item != m_editingItem || m_addingSet || m_adoptingDefault)
            return;
        // Cleared before the edit is handled, so that label changes made while handling it do not
        // enter this handler a second time.
        m_editingItem = nullptr;
        RunCommand([&] {
            if (!OnEndLabelEdit(item, item->text(0)))
                RestoreLabel(item);
        });
    });
    // Qt commits the text before it closes the editor, so an accepted name has already passed
    // through itemChanged here. What remains is an edit that was cancelled or left the text
    // unchanged, whose item must not stay marked as being edited.
    connect(m_tree->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { m_editingItem = nullptr; });
    connect(m_grid, &CGridCtrl::EndLabelEdit, this,
            [this](GridNotify& notify) { RunCommand([&] { OnGridEndEdit(notify.iRow, notify.iColumn); }); });
    connect(m_grid, &CGridCtrl::RowSelectionChanged, this, [this](GridNotify&) { RunCommand([this] { OnGridSelectionChanged(); }); });
    m_layout.Start(this, {m_tree, m_splitter, m_grid}, QRect(0, 0, 2 * w + 7, h));
    // Without mouse tracking Qt delivers move events to the page only while a button is held down.
    setMouseTracking(true);
    return COrdersViewPage::CreatePage(parent, id);
}

bool CPreOrdersPage::eventFilter(QObject* watched, QEvent* e)
{
    // The label editor is a child of its own; keys typed there do not reach the tree.
    if (watched == m_tree && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        // The key is consumed even when the page is not active, so Delete never goes on to the
        // tree's own handling. With nothing selected value(0) is null, which RemoveSet ignores.
        if (IsActive())
            RunCommand([this] { RemoveSet(m_tree->selectedItems().value(0)); });
        return true;
    }
    // F2 edits the selected set's label, as in any tree with editable labels.
    if (watched == m_tree && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2 &&
        static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier) {
        if (QTreeWidgetItem* item = m_tree->selectedItems().value(0))
            EditLabel(item);
        return true;
    }
    return COrdersViewPage::eventFilter(watched, e);
}

void CPreOrdersPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int x = m_layout.Position();
    // The band is centred on the splitter position: at x = 200 it fills pixels 197 to 203 and the
    // line runs down its middle at 200. The tracker paints last, after this painter has ended,
    // because two painters must not be active on one widget at once.
    painter.fillRect(QRect(x - 3, 0, 7, height()), palette().button());
    painter.setPen(palette().mid().color());
    painter.drawLine(x, 0, x, height());
    painter.end();
    m_layout.Tracker().OnPaint(this);
}

void CPreOrdersPage::Beep(bool later)
{
    // Both kinds of beep are counted at the time of the call, even though a later one sounds 200
    // ms afterwards. Its timer is bound to the application and captures nothing of the page, so
    // the page may be gone by then.
    ++m_beeps;
    if (later)
        QTimer::singleShot(200, qApp, [] { QApplication::beep(); });
    else
        QApplication::beep();
}

// The tree of sets.

QTreeWidgetItem* CPreOrdersPage::InsertSetItem(const CObjectID& set)
{
    // Appends the set at the end of the tree; only FillTree sorts. m_setItems gets the same item
    // under the ID's text, which is how the rename and remove events find it, so the map and the
    // tree must change together.
    auto* item = new QTreeWidgetItem(QStringList{m_document->GetPreOrderSetName(set)});
    item->setData(0, kSetRole, set.Text());
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    m_tree->addTopLevelItem(item);
    m_setItems[set.Text()] = item;
    return item;
}

void CPreOrdersPage::FillTree()
{
    // With the tree's signals blocked, the selection made below does not run
    // OnTreeSelectionChanged, and the grid is filled exactly once by the explicit call at the end.
    const QSignalBlocker block(m_tree);
    m_tree->clear();
    // clear() has just deleted the items, so the pointers kept in the map and in m_editingItem
    // would dangle if they were not dropped here.
    m_setItems.clear();
    m_editingItem = nullptr;
    m_defaultItem = new QTreeWidgetItem(QStringList{QStringLiteral("[default]")});
    m_defaultItem->setData(0, kSetRole, QString());
    m_defaultItem->setFlags(m_defaultItem->flags() | Qt::ItemIsEditable);
    m_defaultItem->setIcon(0, style()->standardIcon(QStyle::SP_DirHomeIcon));
    m_tree->addTopLevelItem(m_defaultItem);
    for (const CObjectID& set : m_document->GetPreOrderSets())
        InsertSetItem(set);
    m_tree->sortItems(0, Qt::AscendingOrder);
    // "[default]" stays first whatever the names.
    m_tree->takeTopLevelItem(m_tree->indexOfTopLevelItem(m_defaultItem));
    // takeTopLevelItem hands the item to the caller without deleting it, and the insertion gives
    // it back to the tree. The selection is set only after this move.
    m_tree->insertTopLevelItem(0, m_defaultItem);
    m_loaded = true;
    m_tree->setCurrentItem(m_defaultItem);
    m_defaultItem->setSelected(true);
    FillGrid(CObjectID());
}

void CPreOrdersPage::OnTreeSelectionChanged()
{
    // While a set is being added or the page is being emptied, the tree passes through selections
    // that must not reload the grid.
    if (m_addingSet || m_closing)
        return;
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    // With no set selected, the rows, their objects and the index go together, so that no lookup
    // can return a row that no longer exists.
    if (selected.isEmpty()) {
        m_grid->DeleteNonFixedRows();
        m_rowObjects.resize(1);
        m_currentSet = CObjectID();
        m_rowIndex.clear();
        return;
    }
    FillGrid(CObjectID(SetOf(selected.first())));
}

void CPreOrdersPage::NewSet()
{
    // The tree item is not created here: the AddOrderSetEvent handler in OnEvent inserts it. The
    // flag keeps tree signals raised meanwhile from being read as a selection or an edit.
    m_addingSet = true;
    const CObjectID set = m_document->AddPreOrderSet(QString());
    m_addingSet = false;
    // The lookup finds nothing if the event handler inserted no item, for example because no file
    // is loaded. In that case selection, grid and label editor are left alone.
    if (QTreeWidgetItem* item = m_setItems.count(set.Text()) ? m_setItems[set.Text()] : nullptr) {
        m_tree->setCurrentItem(item);
        FillGrid(set);
        EditLabel(item);
    }
}

// Returns false for a missing item or an empty name, upon which the caller puts the old label
// back. A named set is simply renamed in the document; for the default set, which has no ID to
// rename, a new set takes over its contents.
bool CPreOrdersPage::OnEndLabelEdit(QTreeWidgetItem* item, const QString& text)
{
    if (!item || text.isEmpty())
        return false;
    const CObjectID set(SetOf(item));
    if (item == m_defaultItem || set.IsEmpty()) {
        // The default set is adopted under the new name: its pre-orders move into a new set.
        m_adoptingDefault = true;
        // m_adoptingDefault is set before this call because the AddOrderSetEvent handler would
        // otherwise insert a second tree item for a set that the edited item itself is about to
        // represent.
        const CObjectID adopted = m_document->AddPreOrderSet(text);
        m_document->MovePreOrdersToSet(adopted, CObjectID());
        {
            const QSignalBlocker block(m_tree);
            // The edited item keeps its place and selection and turns into the new set's item by
            // taking its ID, its name and an entry in m_setItems. A fresh "[default]" item with an
            // empty ID is then put on top, so m_defaultItem again points to the item of the
            // default set.
            item->setData(0, kSetRole, adopted.Text());
            item->setText(0, text);
            m_setItems[adopted.Text()] = item;
            m_defaultItem = new QTreeWidgetItem(QStringList{QStringLiteral("[default]")});
            m_defaultItem->setData(0, kSetRole, QString());
            m_defaultItem->setFlags(m_defaultItem->flags() | Qt::ItemIsEditable);
            m_defaultItem->setIcon(0, style()->standardIcon(QStyle::SP_DirHomeIcon));
            item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
            m_tree->insertTopLevelItem(0, m_defaultItem);
        }
        // If the grid was showing the default set, its rows now belong to the adopted one.
        // Changing m_currentSet directs later edits there without refilling the grid.
        if (m_currentSet.IsEmpty())
            m_currentSet = adopted;
        m_adoptingDefault = false;
        return true;
    }
    m_document->SetPreOrderSetName(set, text);
    return true;
}

void CPreOrdersPage::EditLabel(QTreeWidgetItem* item)
{
    // Recorded before the editor opens, because the itemChanged handler accepts a new text only
    // from this item.
    m_editingItem = item;
    m_tree->editItem(item);
}

void CPreOrdersPage::RestoreLabel(QTreeWidgetItem* item)
{
    // Blocked so that restoring the text does not itself count as a change of the item.
    const QSignalBlocker block(m_tree);
    item->setText(0, item == m_defaultItem ? QStringLiteral("[default]") : m_document->GetPreOrderSetName(CObjectID(SetOf(item))));
}

void CPreOrdersPage::RemoveSet(QTreeWidgetItem* item)
{
    // The default set cannot be removed; a null item means that nothing is selected.
    if (!item || item == m_defaultItem)
        return;
    if (AfxMessageBox(QStringLiteral("Do you want to delete this set?"), MB_YESNO) != IDYES)
        return;
    // The ID is read first because the item may be deleted while the document removes the set.
    // Clearing the selection next empties the grid through OnTreeSelectionChanged, so no rows of
    // the set stay on show while it is deleted.
    const CObjectID set(SetOf(item));
    m_tree->clearSelection();
    m_document->DeletePreOrderSet(set);
}

// The grid.

CTypedObjectID CPreOrdersPage::RowObject(int row) const
{
    // Column 0 holds an index into m_rowObjects, not a row number, so it stays right when rows
    // above are deleted. An index out of range gives an empty object.
    const DWORD n = m_grid->GetItemData(row, 0);
    return n < m_rowObjects.size() ? m_rowObjects[n] : CTypedObjectID();
}

void CPreOrdersPage::FillGrid(const CObjectID& set)
{
    m_grid->DeleteNonFixedRows();
    m_rowObjects.resize(1);
    // Must be set before any row is added, since AddRow and RefreshOrderCells read the orders,
    // price and comment for m_currentSet.
    m_currentSet = set;
    m_rowIndex.clear();
    // While the index is marked dirty AddRow does not maintain it; the first FindRow afterwards
    // builds it in one pass.
    m_rowIndexDirty = true;
    m_grid->SetRedraw(false);
    // The rows come in three blocks, subjects, then families, then folders, each in the order the
    // document sorts it. The IDs are gathered in a set first because the sort calls take one and
    // return the ordered list.
    ObjectIDSet subjects;
    for (const CObjectID& id : m_document->GetPreOrderObjectsOfKind(OT_SUBJECT, set))
        subjects.insert(id);
    for (const CObjectID& id : m_document->SortItems(subjects, CItemsSort(), nullptr))
        AddRow(CTypedObjectID(OT_SUBJECT, id));
    ObjectIDSet families;
    for (const CObjectID& id : m_document->GetPreOrderObjectsOfKind(OT_FAMILY, set))
        families.insert(id);
    for (const CObjectID& id : m_document->SortFamilies(families, CFamiliesSort(), nullptr))
        AddRow(CTypedObjectID(OT_FAMILY, id));
    ObjectIDSet folders;
    for (const CObjectID& id : m_document->GetPreOrderObjectsOfKind(OT_FOLDER, set))
        folders.insert(id);
    for (const CObjectID& id : m_document->SortFolders(folders))
        AddRow(CTypedObjectID(OT_FOLDER, id));
    m_grid->SetRedraw(true);
}

QString CPreOrdersPage::NameText(const CTypedObjectID& object)
{
    QString name = m_document->GetObjectDisplayName(object);
    // A folder's own row shows only its name. Subjects and families get their folder in brackets,
    // so "Portrait" in folder "Hall" reads "Portrait (Hall)"; without a folder the brackets are
    // left out.
    const CObjectID folder = object.type == OT_FOLDER ? CObjectID() : m_document->GetObjectFolder(object);
    if (!folder.IsEmpty())
        name += QStringLiteral(" (") + m_document->GetFolderName(folder) + QLatin1Char(')');
    return name;
}

void CPreOrdersPage::RefreshName(const CTypedObjectID& object)
{
    // An object that has no row in the shown set is passed over, so the change events can call
    // this for any object.
    const int row = FindRow(object);
    if (row >= 0)
        m_grid->SetItemText(row, NameColumn, NameText(object));
}

void CPreOrdersPage::RefreshNamesOfFolder(const CObjectID& folder)
{
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row) {
        const CTypedObjectID object = RowObject(row);
        if (object.key.IsEmpty())
            continue;
        // A folder's name appears in its own row and, in brackets, in the rows of the subjects and
        // families it holds, so both kinds have to be rewritten after a rename.
        const bool names = object.type == OT_FOLDER ? object.key == folder : m_document->GetObjectFolder(object) == folder;
        if (names)
            m_grid->SetItemText(row, NameColumn, NameText(object));
    }
}

int CPreOrdersPage::AddRow(const CTypedObjectID& object)
{
    const int row = m_grid->InsertRow(QString());
    m_rowObjects.push_back(object);
    // The object is pushed first, so its index is size() - 1: after a reset the vector has one
    // entry, the first row makes it two and stores 1. This must come before RefreshOrderCells,
    // which finds the object through RowObject.
    m_grid->SetItemData(row, 0, DWORD(m_rowObjects.size() - 1));
    m_grid->SetItemText(row, KeyColumn, m_document->GetObjectKey(object));
    if (!m_rowIndexDirty)
        m_rowIndex[{object.type, object.key.Text()}] = row;
    m_grid->SetItemText(row, NameColumn, NameText(object));
    for (int col : {KeyColumn, NameColumn, OrderColumn})
        m_grid->SetItemState(row, col, GVIS_READONLY);
    RefreshOrderCells(row);
    m_grid->SetItemText(row, CommentColumn, m_document->GetPreOrderComment(object, m_currentSet));
    return row;
}

void CPreOrdersPage::RefreshOrderCells(int row)
{
    const CTypedObjectID object = RowObject(row);
    m_grid->SetItemText(row, OrderColumn, m_document->GetPreOrdersText(object, m_currentSet));
    // The paid cell has two forms. With a pre-order it is an editable check box whose value is the
    // paid mark and whose text is the price; without one it is an empty, read-only text cell. Both
    // branches set kind and state, because a row can go from one form to the other and back.
    if (m_document->HasPreOrder(object, m_currentSet)) {
        m_grid->SetItemKind(row, PaidColumn, GVK_CHECKBOX);
        m_grid->SetItemState(row, PaidColumn, 0);
        m_grid->SetItemFormat(row, PaidColumn, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        m_grid->SetItemValue(row, PaidColumn, Variant(m_document->HasPreOrderPaid(object, m_currentSet)));
        m_grid->SetItemText(row, PaidColumn, FormatCurrency(m_document->GetPreOrderPrice(object, m_currentSet)));
    } else {
        m_grid->SetItemKind(row, PaidColumn, GVK_TEXT);
        m_grid->SetItemText(row, PaidColumn, QString());
        m_grid->SetItemState(row, PaidColumn, GVIS_READONLY);
    }
    m_grid->viewport()->update();
}

int CPreOrdersPage::FindRow(const CTypedObjectID& object)
{
    // The index maps type and key to a row number. It is rebuilt only when marked dirty, after a
    // refill or a deleted row, so repeated lookups do not scan the grid.
    if (m_rowIndexDirty) {
        m_rowIndex.clear();
        for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row) {
            const CTypedObjectID held = RowObject(row);
            m_rowIndex[{held.type, held.key.Text()}] = row;
        }
        m_rowIndexDirty = false;
    }
    const auto found = m_rowIndex.find({object.type, object.key.Text()});
    return found == m_rowIndex.end() ? -1 : found->second;
}

// Moves selection and focus to the object's row. It returns false only if that row already has the
// focus; an object without a row is kept in m_pendingFind and gives true, and the
// ObjectOrderChangeEvent handler shows it once an order change adds its row.
bool CPreOrdersPage::ShowObject(const CTypedObjectID& object)
{
    const int row = FindRow(object);
    if (row < 0) {
        m_pendingFind = object;
        return true;
    }
    m_pendingFind = CTypedObjectID();
    if (m_grid->GetFocusCell().row == row)
        return false;
    // An open cell editor is closed while the focus is still on its cell, before selection and
    // focus move to another row.
    m_grid->EndEditing();
    m_grid->SelectAll(false);
    m_grid->SelectRow(row, true);
    m_grid->SetFocusCell(row, KeyColumn);
    m_grid->EnsureVisible(row, KeyColumn);
    m_grid->viewport()->update();
    return true;
}

bool CPreOrdersPage::FindSubject(const CObjectID& subject) { return ShowObject(CTypedObjectID(OT_SUBJECT, subject)); }
bool CPreOrdersPage::FindFamily(const CObjectID& family) { return ShowObject(CTypedObjectID(OT_FAMILY, family)); }
bool CPreOrdersPage::FindFolder(const CObjectID& folder) { return ShowObject(CTypedObjectID(OT_FOLDER, folder)); }

// Returns the selected rows as a copy, leaving out header rows and numbers beyond the last row, so
// callers can pass each one straight to RowObject.
std::vector<int> CPreOrdersPage::SelectedDataRows() const
{
    std::vector<int> rows;
    for (int row : m_grid->GetSelectedRows())
        if (row >= m_grid->GetFixedRowCount() && row < m_grid->GetRowCount())
            rows.push_back(row);
    return rows;
}

void CPreOrdersPage::EnterScannedCode(const QString& code)
{
    if (code.startsWith(QLatin1Char('$'))) {
        RunPreOrderDollarCode(code);
        return;
    }
    // An empty scan (a misread or a blank label) would remove the selected objects' pre-orders and
    // the orders built from them without a word; it changes nothing. Removing stays a command.
    if (code.isEmpty())
        return;
    // The code goes to every selected row of the shown set; with no selection nothing happens. If
    // the option asks for it, the code is checked before a row is written, and an invalid one
    // gives a single message and ends the loop.
    for (int row : SelectedDataRows()) {
        if (*OrdersOptions::Get().checkPreOrders && !m_document->IsValidPreOrderCode(code)) {
            AfxMessageBox(QStringLiteral("Can't process order: ") + code, MB_OK);
            return;
        }
        m_document->EnterPreOrder(RowObject(row), code, CObjectID(), m_currentSet);
        RefreshOrderCells(row);
    }
}

void CPreOrdersPage::OnGridEndEdit(int row, int col)
{
    if (row < m_grid->GetFixedRowCount())
        return;
    const CTypedObjectID object = RowObject(row);
    // Only the paid box and the comment are stored. A paid value counts as set only when it is a
    // true boolean; a value of any other type is stored as unpaid.
    if (col == PaidColumn) {
        const Variant value = m_grid->GetItemValue(row, col);
        m_document->SetPreOrderPaid(object, value.vt == VT_BOOL && value.boolVal != VARIANT_FALSE, m_currentSet);
    } else if (col == CommentColumn) {
        m_document->SetPreOrderComment(object, m_grid->GetItemText(row, col), m_currentSet);
    }
}

void CPreOrdersPage::OnGridSelectionChanged()
{
    const std::vector<int> rows = SelectedDataRows();
    // Other views follow the grid only when exactly one row is selected, since several rows give
    // no single object to show. Folder rows announce nothing, and an object without a primary
    // image sends only its own select event.
    if (rows.size() != 1)
        return;
    const CTypedObjectID object = RowObject(rows.front());
    CObjectID image;
    if (object.type == OT_SUBJECT) {
        ItemSelectEvent select(object.key, CObjectIDList(), 1);
        m_document->FireEvent(select);
        image = m_document->GetSubjectPrimaryImage(object.key);
    } else if (object.type == OT_FAMILY) {
        FamilySelectEvent select(object.key, CObjectIDList(), 1);
        m_document->FireEvent(select);
        image = m_document->GetFamilyPrimaryImage(object.key);
    } else {
        return;
    }
    if (!image.IsEmpty()) {
        ImageSelectEvent shown(ImageSelectEvent::OneImage, image, CObjectIDList(), 2);
        m_document->FireEvent(shown);
    }
}

// Commands.

bool CPreOrdersPage::OnUpdateCommand(UINT id, QAction* action)
{
    const bool open = m_document && m_document->IsOpen();
    const bool rows = !SelectedDataRows().empty();
    // Del in the tree of sets removes the set, as the tree's own key does; it never removes the
    // pre-orders of rows the user is not looking at.
    if (id == OrdersCmd::Delete && IsActive() && m_tree->hasFocus())
        id = OrdersCmd::RemoveOrderSet;
    switch (id) {
    case OrdersCmd::AddOrder:
    case OrdersCmd::RemoveOrder:
    case OrdersCmd::Delete:
        if (!IsActive())
            return false;
        action->setEnabled(rows);
        return true;
    case OrdersCmd::SelectAll:
        if (!IsActive())
            return false;
        action->setEnabled(true);
        return true;
    // From here on several commands set the enabled state first and then return IsActive(), so an
    // inactive page disables the action and still leaves the command to others.
    case OrdersCmd::MarkPaid:
    case OrdersCmd::MarkUnpaid:
        action->setEnabled(IsActive() && rows);
        return IsActive();
    case OrdersCmd::EnterComment:
        action->setEnabled(IsActive() && m_grid->GetFocusCell().row >= m_grid->GetFixedRowCount());
        return IsActive();
    case OrdersCmd::AssumePaid:
    case OrdersCmd::AssumeUnpaid: {
        // The two commands show one document setting as opposite check marks. Unlike the row
        // commands they do not need the page to be active, only an open document.
        const bool prePaid = open && m_document->IsPrePaid();
        action->setEnabled(open);
        action->setCheckable(true);
        action->setChecked(id == OrdersCmd::AssumePaid ? prePaid : !prePaid);
        return true;
    }
    case OrdersCmd::ProcessRawOrders:
        action->setEnabled(IsActive() && open && m_document->IsDatabase());
        return IsActive();
    case OrdersCmd::NewOrderSet:
        action->setEnabled(IsActive() && open);
        return IsActive();
    case OrdersCmd::RenameOrderSet:
        action->setEnabled(IsActive() && open && !m_tree->selectedItems().isEmpty());
        return IsActive();
    case OrdersCmd::RemoveOrderSet:
        // Needs the focus in the tree, because the set to remove is the one selected there. The
        // default set leaves the action disabled.
        if (!m_tree->hasFocus())
            return false;
        action->setEnabled(IsActive() && !m_tree->selectedItems().isEmpty() && m_tree->selectedItems().first() != m_defaultItem);
        return true;
    default: return false;
    }
}

bool CPreOrdersPage::OnCommand(UINT id)
{
    // A temporary action is passed through OnUpdateCommand so that running a command obeys the
    // same conditions as its menu state. A disabled command returns true: it is used up here
    // without effect.
    QAction probe;
    if (!OnUpdateCommand(id, &probe))
        return false;
    if (!probe.isEnabled())
        return true;
    // OnUpdateCommand changed only its own copy of the ID, so the switch from Delete to removing
    // the set has to be repeated here. Without it, Delete in the tree would reach the branch that
    // deletes the pre-orders of the selected rows.
    if (id == OrdersCmd::Delete && m_tree->hasFocus())
        id = OrdersCmd::RemoveOrderSet;
    RunCommand([&] {
        switch (id) {
        case OrdersCmd::AddOrder: {
            QString code;
            // The code is asked for once and then entered for each selected row; when the dialog
            // gives none, no row changes.
            if (EnterOrderCode(*m_document, this, code))
                for (int row : SelectedDataRows()) {
                    m_document->EnterPreOrder(RowObject(row), code, CObjectID(), m_currentSet);
                    RefreshOrderCells(row);
                }
            break;
        }
        case OrdersCmd::RemoveOrder:
        case OrdersCmd::Delete:
            for (int row : SelectedDataRows()) {
                m_document->DeletePreOrder(RowObject(row), m_currentSet);
                RefreshOrderCells(row);
            }
            break;
        case OrdersCmd::SelectAll: m_grid->SelectAll(true); break;
        case OrdersCmd::MarkPaid:
        case OrdersCmd::MarkUnpaid:
            for (int row : SelectedDataRows()) {
                m_document->SetPreOrderPaid(RowObject(row), id == OrdersCmd::MarkPaid, m_currentSet);
                RefreshOrderCells(row);
            }
            break;
        case OrdersCmd::EnterComment: {
            // The comment is entered for the focused row, not for the whole selection, so the
            // selection is first reduced to that row. The text is stored when the edit ends, in
            // OnGridEndEdit.
            const int row = m_grid->GetFocusCell().row;
            m_grid->SelectAll(false);
            m_grid->SelectRow(row, true);
            m_grid->SetFocusCell(row, CommentColumn);
            m_grid->EditFocusCell();
            break;
        }
        case OrdersCmd::AssumePaid:
            // The setting is written only when it differs, so choosing the entry that is already
            // checked does not touch the document.
            if (!m_document->IsPrePaid())
                m_document->SetPrePaid(true);
            break;
        case OrdersCmd::AssumeUnpaid:
            if (m_document->IsPrePaid())
                m_document->SetPrePaid(false);
            break;
        case OrdersCmd::ProcessRawOrders: m_document->BuildOrdersFromPreOrders(CurrentSet()); break;
        case OrdersCmd::NewOrderSet: NewSet(); break;
        case OrdersCmd::RenameOrderSet:
            if (QTreeWidgetItem* item = m_tree->selectedItems().value(0))
                EditLabel(item);
            break;
        case OrdersCmd::RemoveOrderSet: RemoveSet(m_tree->selectedItems().value(0)); break;
        default: break;
        }
    });
    return true;
}

void CPreOrdersPage::OnActiveChanged(bool active)
{
    if (active) {
        m_layout.OnSize(true);
        return;
    }
    // Leaving the page is the moment its pre-orders are processed. A file closed while the page is
    // active gets the same call from the FileCloseEvent handler.
    if (m_document && m_document->IsOpen())
        RunCommand([this] { m_document->ProcessPreOrders(false); });
}

void CPreOrdersPage::Clear()
{
    // Drops all that belongs to the closed file. The flag and the blocker keep the emptying of the
    // tree from running the selection handler in the middle of the reset.
    m_closing = true;
    {
        const QSignalBlocker block(m_tree);
        m_tree->clear();
    }
    m_setItems.clear();
    m_defaultItem = nullptr;
    m_editingItem = nullptr;
    m_currentSet = CObjectID();
    m_pendingFind = CTypedObjectID();
    m_grid->DeleteNonFixedRows();
    m_rowObjects.resize(1);
    m_rowIndex.clear();
    // The empty index matches the empty grid, so there is nothing to rebuild. With m_loaded false,
    // later order and selection events add no rows until FillTree runs again.
    m_rowIndexDirty = false;
    m_loaded = false;
    m_closing = false;
}

void CPreOrdersPage::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        FillTree();
    } else if (dynamic_cast<FileCloseEvent*>(event)) {
        // Must come before Clear, while the page still has its state. An inactive page already
        // made this call when it was left.
        if (IsActive())
            m_document->ProcessPreOrders(false);
        Clear();
    } else if (auto* added = dynamic_cast<AddOrderSetEvent*>(event)) {
        // Before a file is loaded there is nothing to add to, as FillTree reads all sets itself.
        if (!m_adoptingDefault && m_loaded) {
            const QSignalBlocker block(m_tree);
            InsertSetItem(added->GetID());
        }
    } else if (auto* renamed = dynamic_cast<RenameOrderSetEvent*>(event)) {
        const auto found = m_setItems.find(renamed->GetID().Text());
        if (found != m_setItems.end()) {
            const QSignalBlocker block(m_tree);
            found->second->setText(0, m_document->GetPreOrderSetName(renamed->GetID()));
        }
    } else if (auto* removed = dynamic_cast<RemoveOrderSetEvent*>(event)) {
        const auto found = m_setItems.find(removed->GetID().Text());
        if (found != m_setItems.end()) {
            // The item is about to be deleted, so an edit still recorded for it must be forgotten.
            // Deleting a QTreeWidgetItem also takes it out of its tree.
            if (m_editingItem == found->second)
                m_editingItem = nullptr;
            delete found->second;
            m_setItems.erase(found);
        }
    } else if (auto* changed = dynamic_cast<ObjectOrderChangeEvent*>(event)) {
        // Only changes in the shown set matter to the grid. A known object has its order cells
        // refreshed; a new one gets a row at the end and, if a search was waiting for it, the
        // focus too.
        if (m_loaded && changed->GetSet().Text() == m_currentSet.Text() && !changed->GetID().IsEmpty()) {
            const CTypedObjectID object(changed->GetKind(), changed->GetID());
            int row = FindRow(object);
            if (row >= 0) {
                RefreshOrderCells(row);
            } else {
                row = AddRow(object);
                if (m_pendingFind.type == object.type && m_pendingFind.key == object.key)
                    ShowObject(object);
            }
        }
    } else if (auto* item = dynamic_cast<ChangeItemEvent*>(event)) {
        RefreshName(CTypedObjectID(OT_SUBJECT, item->GetID()));
    } else if (auto* family = dynamic_cast<ChangeFamilyEvent*>(event)) {
        RefreshName(CTypedObjectID(OT_FAMILY, family->GetID()));
    } else if (auto* folderRenamed = dynamic_cast<RenameFolderEvent*>(event)) {
        RefreshNamesOfFolder(folderRenamed->GetID());
    } else if (auto* home = dynamic_cast<ItemFolderEvent*>(event)) {
        RefreshName(CTypedObjectID(OT_SUBJECT, home->GetFirst()));
    } else if (auto* familyHome = dynamic_cast<FamilyFolderEvent*>(event)) {
        RefreshName(CTypedObjectID(OT_FAMILY, familyHome->GetFirst()));
    } else if (dynamic_cast<RemoveItemEvent*>(event) || dynamic_cast<RemoveFamilyEvent*>(event)) {
        const bool subject = dynamic_cast<RemoveItemEvent*>(event) != nullptr;
        const CObjectID id = static_cast<ObjectEvent*>(event)->GetID();
        const int row = FindRow(CTypedObjectID(subject ? OT_SUBJECT : OT_FAMILY, id));
        if (row >= 0) {
            m_grid->DeleteRow(row);
            // The rows below have moved up by one, so the index is stale. The entry in
            // m_rowObjects stays, because removing it would shift the numbers stored in the other
            // rows.
            m_rowIndexDirty = true;
        }
    } else if (auto* subject = dynamic_cast<SelectOrderItemEvent*>(event)) {
        if (m_loaded) {
            const CTypedObjectID object(OT_SUBJECT, subject->GetID());
            // The object gets a row even if it has no pre-order in this set yet, so ShowObject
            // finds it at once and the user can enter an order for it.
            if (FindRow(object) < 0)
                AddRow(object);
            ShowObject(object);
        }
    } else if (auto* selectedFamily = dynamic_cast<SelectOrderFamilyEvent*>(event)) {
        if (m_loaded) {
            const CTypedObjectID object(OT_FAMILY, selectedFamily->GetID());
            if (FindRow(object) < 0)
                AddRow(object);
            ShowObject(object);
        }
    } else if (auto* folder = dynamic_cast<SelectOrderFolderEvent*>(event)) {
        if (m_loaded) {
            const CTypedObjectID object(OT_FOLDER, folder->GetID());
            if (FindRow(object) < 0)
                AddRow(object);
            ShowObject(object);
        }
    } else if (auto* scanned = dynamic_cast<BCOrderEvent*>(event)) {
        if (IsActive())
            EnterScannedCode(scanned->text);
    } else if (auto* retouch = dynamic_cast<BCRetouchEvent*>(event)) {
        if (IsActive()) {
            // An empty text or one starting with "-" clears the mark on the selected rows and
            // anything else sets it: "5" gives true, "-5" gives false.
            const bool pending = !retouch->text.isEmpty() && !retouch->text.startsWith(QLatin1Char('-'));
            for (int row : SelectedDataRows())
                m_document->SetRetouchPending(RowObject(row), pending, 0);
        }
    } else if (auto* scannedSubject = dynamic_cast<BCSubjectEvent*>(event)) {
        if (IsActive() && m_loaded) {
            const CObjectIDList subjects = m_document->FindSubjectsByIdValue(scannedSubject->text);
            // Only a unique match is shown. With no match, or with two or more subjects sharing
            // the value, the page beeps instead of choosing one.
            if (subjects.size() == 1)
                ShowObject(CTypedObjectID(OT_SUBJECT, subjects.first()));
            else
                Beep(true);
        }
    } else if (auto* key = dynamic_cast<BCKeyEvent*>(event)) {
        if (IsActive() && m_loaded) {
            // The key is tried as a subject, then a family, then a folder, and the first hit wins.
            // A match without a row in this set does not beep: ShowObject keeps it as the pending
            // search.
            CObjectID id = m_document->FindSubjectByKey(key->text);
            if (!id.IsEmpty())
                ShowObject(CTypedObjectID(OT_SUBJECT, id));
            else if (!(id = m_document->FindFamilyByKey(key->text)).IsEmpty())
                ShowObject(CTypedObjectID(OT_FAMILY, id));
            else if (!(id = m_document->FindFolderByKey(key->text)).IsEmpty())
                ShowObject(CTypedObjectID(OT_FOLDER, id));
            else
                Beep(true);
        }
        // An active page marks the scan as handled even if the key was unknown and only caused a
        // beep.
        if (IsActive())
            key->handled = true;
    }
}
