// The shared mechanism of the details data pages: columns, rows, editing, clipboard, dragging,
// filtering and the events every kind follows.
#include "views/details/detailsdatapage.h"

#include "document/matchevents.h"

#include "core/errorreport.h"
#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/fieldtexts.h"
#include "document/matchevents.h"
#include "document/thedocument.h"
#include "platform/com/bstr.h"
#include "core/filenameparts.h"
#include "document/documenthelpers.h"
#include "platform/system/codepage.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/waitcursor.h"
#include "platform/widgets/dialogunits.h"
#include "views/details/detailscommands.h"
#include "views/details/detailsdragdata.h"
#include "views/details/detailsorderentry.h"
#include "views/details/otherdetailsview.h"
#include "views/details/graphicfieldedit.h"
#include "core/randomkey.h"
#include "views/details/detailsdatacolumnsdlg.h"
#include "views/details/detailschangecasedlg.h"
#include "document/changefieldscase.h"
#include "document/populatefields.h"
#include "document/detailsexport.h"
#include "views/details/detailsexportsetupdlg.h"
#include "views/files/fileexportopendlg.h"
#include "platform/ui/userinterface.h"
#include <QFileInfo>
#include "views/details/detailspopulatedlg.h"
#include "views/import/detailsfromimagesmanager.h"
#include "views/import/detailsfromimagessetupdlg.h"
#include "views/match/matchoptions.h"
#include "views/match/matchviewevents.h"
#include "model/preorderitem.h"
#include "document/orderevents.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDrag>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Keeps a grid in step with the document for one kind of object. The Show methods set a list mode
// and call Reload, which adds a row per listed id and fills it through the page's Object calls;
// edits, cuts and pastes go back through WriteCell. A data row stores its object's id, m_columns
// maps column keys to positions and m_fieldTypes maps positions to field types, so both maps must
// change together with the grid's columns. FindRow answers from a cache that has to be dropped
// when rows move. BuildColumns must come before filling, because the Fill methods skip columns
// that do not exist.
const StringTableRegistration kDetailsdatapageStrings{
    {840, "Are you sure you want to delete these subjects?"},
    {841, "Are you sure you want to remove these subjects from the folder?"},
    {842, "Are you sure you want to delete these families?"},
    {843, "Are you sure you want to remove these families from the folder?"},
    {845, "Are you sure you want to delete these folders?"},
    {1379, "Image"},
    {1381, "Folder"},
    {1387, "Label"},
    {1389, "Cost/Paid"},
    {1390, "Comment"},
    {1412, "Name"},
    {1940, "Are you sure you want to remove these subjects from the family?"},
};

// Keys of the columns that are not details fields start with a tab, while a details field is keyed
// by the text of its id. Both sorts of key share m_columns.
const QString kName = QStringLiteral("\tname");

// The static is built on the first call, so a provider can be set even while other static objects
// are still being initialised.
std::function<DetailsColumnLayout()>& LayoutProvider()
{
    static std::function<DetailsColumnLayout()> provider;
    return provider;
}

// One row of the table below. The key is what ColumnOf looks up and what WriteCell compares, so a
// key changed here must change there too. The name column is not in the table: BuildColumns places
// it on its own.
struct BuiltIn {
    int type;
    const char* key;
    const char* header;
    bool readOnly;
    int kind;
};

// The built-in columns: key, header, read-only and editor kind.
const BuiltIn kBuiltIns[] = {
    {CDetailsDataPage::ColFolder, "\tfolder", "Folder", true, GVK_STRING},
    {CDetailsDataPage::ColImage, "\timage", "Image", true, GVK_STRING},
    {CDetailsDataPage::ColKey, "\tkey", "Key", true, GVK_STRING},
    {CDetailsDataPage::ColLabel, "\tlabel", "Label", false, GVK_STRING},
    {CDetailsDataPage::ColFamilySort, "\tsort-order", "Sort/family", false, GVK_STRING},
    {CDetailsDataPage::ColPaperOrders, "\torder", "Paper order", true, GVK_STRING},
    {CDetailsDataPage::ColPaperPaid, "\tcost-paid", "Cost/Paid", false, GVK_CHECKBOX},
    {CDetailsDataPage::ColPaperComment, "\tcomment", "Comment", false, GVK_STRING},
    {CDetailsDataPage::ColPreOrders, "\tonline", "Pre-orders", true, GVK_STRING},
    {CDetailsDataPage::ColFulfill, "\tfulfill", "Zorediz", true, GVK_STRING},
    {CDetailsDataPage::ColTags, "\ttags", "Tags", false, GVK_STRING},
    {CDetailsDataPage::ColCreatedAt, "\tcreated-at", "Created at", true, GVK_STRING},
    {CDetailsDataPage::ColCreatedBy, "\tcreated-by", "Created by", true, GVK_STRING},
};

// Gives a pointer into the constant table, or null for a type that stands for details fields (a
// role, ColCommon or ColJob). BuildColumns uses the null to go on to those cases.
const BuiltIn* FindBuiltIn(int type)
{
    for (const BuiltIn& b : kBuiltIns)
        if (b.type == type)
            return &b;
    return nullptr;
}

// The special role a layout type stands for; 0 for none.
int RoleOfType(int type)
{
    switch (type) {
    case CDetailsDataPage::ColUnique: return DSR_UNIQUE;
    case CDetailsDataPage::ColFirstName: return DSR_FIRST_NAME;
    case CDetailsDataPage::ColLastName: return DSR_LAST_NAME;
    case CDetailsDataPage::ColMiddleName: return DSR_MIDDLE_NAME;
    case CDetailsDataPage::ColEmail: return DSR_EMAIL;
    case CDetailsDataPage::ColHeight: return DSR_HEIGHT;
    case CDetailsDataPage::ColSortField: return DSR_SORT;
    default: return 0;
    }
}

// The grid editor of a details field's type.
int EditorKindOfField(int fieldType)
{
    switch (fieldType) {
    case DFT_INTEGER: return GVK_INTEGER;
    case DFT_REAL: return GVK_DECIMAL;
    case DFT_DATE: return GVK_DATE;
    // A button-like cell: a click or space only reports the begin of editing.
    case DFT_GRAPHIC: return GVK_OWNERDRAW;
    // Text, currency and yes/no fields end up here, the same three that FillDetailsAndKey writes
    // as text and not as a typed value.
    default: return GVK_STRING;
    }
}

// The pictures of the cell image list: 0 diamond, 1 plus, 2 chain link, 3 empty box, 4 to 6
// boxes halved diagonally (dark grey, red, light grey), 7 a dot; 10 by 12 pixels.
std::vector<QPixmap> MakeCellImages()
{
    // The position in this vector is the image number that ImageOfStatus returns and the cells
    // store, so a new picture belongs at the end.
    std::vector<QPixmap> images;
    for (int i = 0; i < 8; ++i) {
        QPixmap pm(10, 12);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        switch (i) {
        case 0: {
            const QPointF pts[] = {{5, 2}, {9, 6}, {5, 10}, {1, 6}};
            p.setBrush(Qt::gray);
            p.setPen(Qt::darkGray);
            p.drawPolygon(pts, 4);
            break;
        }
        case 1:
            p.setPen(QPen(Qt::black, 2));
            p.drawLine(5, 2, 5, 10);
            p.drawLine(1, 6, 9, 6);
            break;
        case 2:
            p.setPen(QPen(Qt::black, 1));
            p.drawEllipse(QRectF(1, 3, 5, 4));
            p.drawEllipse(QRectF(4, 5, 5, 4));
            break;
        case 3:
            p.setPen(Qt::gray);
            p.drawRect(1, 2, 8, 8);
            break;
        case 4:
        case 5:
        case 6: {
            const QColor fill = i == 4 ? QColor(64, 64, 64) : (i == 5 ? QColor(Qt::red) : QColor(192, 192, 192));
            const QPointF lower[] = {{1, 10}, {9, 2}, {9, 10}};
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawPolygon(lower, 3);
            p.setBrush(Qt::NoBrush);
            p.setPen(Qt::black);
            p.drawRect(1, 2, 8, 8);
            break;
        }
        default:
            p.setBrush(Qt::black);
            p.drawEllipse(QRectF(4, 5, 2, 2));
            break;
        }
        images.push_back(pm);
    }
    return images;
}

// The least width of the row-number column: 11.5 horizontal dialog units.
int RowNumberWidth()
{
    // A horizontal dialog unit is a quarter of the average character width, so 11.5 units come to
    // a little under three characters. Renumber widens the column from there when the numbers need
    // more.
    return DialogUnitsToPixelsX(11.5, GetDialogBaseUnits());
}

// Picks the cell picture from a status pair, and the order of the tests decides. Bit 2 of the
// second part wins over everything, so {0, 2} gives 6; then a first part of 0 gives the empty box.
// {1, 0} and {3, 1} both give 4, and {3, 0} falls through to 5, the red half.
int ImageOfStatus(const ImageStatus& status)
{
    if (status.second & 2)
        return 6;
    if (status.first == 0)
        return 3;
    if (status.first == 1 || (status.second & 1))
        return 4;
    return 5;
}
} // namespace

void SetDetailsColumnLayoutProvider(std::function<DetailsColumnLayout()> provider)
{
    LayoutProvider() = std::move(provider);
}

std::function<void(const DetailsColumnLayout&)>& LayoutStore()
{
    static std::function<void(const DetailsColumnLayout&)> store;
    return store;
}

// The layout kept in memory when no store is set. An empty one counts as not set, so
// GetDetailsColumnLayout then falls back to its default.
DetailsColumnLayout& OwnLayout()
{
    static DetailsColumnLayout own;
    return own;
}

void SetDetailsColumnLayoutStore(std::function<void(const DetailsColumnLayout&)> store)
{
    LayoutStore() = std::move(store);
}

// With a store set the layout goes only there and OwnLayout stays as it was. Pages are not rebuilt
// here: a new layout shows once BuildColumns runs again.
void SetDetailsColumnLayout(const DetailsColumnLayout& layout)
{
    if (LayoutStore())
        LayoutStore()(layout);
    else
        OwnLayout() = layout;
}

// A provider has the last word, even when it returns an empty layout. Without one the layout set
// in memory is used, and failing that the types 1 to 22 in numeric order, all shown.
DetailsColumnLayout GetDetailsColumnLayout()
{
    if (LayoutProvider())
        return LayoutProvider()();
    if (!OwnLayout().empty())
        return OwnLayout();
    DetailsColumnLayout layout;
    for (int type = 1; type <= 22; ++type)
        layout.emplace_back(type, true);
    return layout;
}

// The grid.

QString CDetailsDataPage::CTableCtl::GetItemTextUpper(int row, int col)
{
    // The cell shows the creation time in the system's short local format, which does not compare
    // in time order as text: written day first, 1 March would come before 2 January. This returns
    // ISO text in UTC instead, where text order is time order. The header and the new-entry row
    // have no id and take the base class's text.
    if (row >= GetFixedRowCount() && col == m_page->ColumnOf(QStringLiteral("\tcreated-at"))) {
        const CObjectID id = m_page->RowId(row);
        if (!id.IsEmpty()) {
            const CreationInfo info = m_page->ObjectCreation(id);
            return info.isNull ? QString() : info.created.toUTC().toString(Qt::ISODate);
        }
    }
    return CGridCtrl::GetItemTextUpper(row, col);
}

// The clipboard: the focus cell only, as Unicode text.

void CDetailsDataPage::Clipboard::Copy(CGridCtrl* grid)
{
    const CCellID cell = grid->GetFocusCell();
    if (!grid->IsValid(cell))
        return;
    QString text = FromPilcrows(grid->GetItemText(cell.row, cell.col));
    // Cell text separates lines with a bare carriage return once the pilcrows are converted, while
    // the clipboard gets the Windows pair. Paste undoes this.
    text.replace(QLatin1String("\r"), QLatin1String("\r\n"));
    QApplication::clipboard()->setText(text);
}

void CDetailsDataPage::Clipboard::Cut(CGridCtrl* grid)
{
    const CCellID cell = grid->GetFocusCell();
    if (!grid->IsValid(cell) || !grid->IsCellEditable(cell))
        return;
    Copy(grid);
    grid->SetItemText(cell.row, cell.col, QString());
    // WriteCell returns at once for a cell that is not marked modified, so the mark has to be set
    // before the call.
    grid->SetModified(true, cell.row, cell.col);
    m_page->WriteCell(cell.row, cell.col);
}

void CDetailsDataPage::Clipboard::Paste(CGridCtrl* grid)
{
    const CCellID cell = grid->GetFocusCell();
    if (!grid->IsValid(cell) || !grid->IsCellEditable(cell) || !QApplication::clipboard()->mimeData()->hasText())
        return;
    QString text = QApplication::clipboard()->text();
    // The pairs must be replaced before the single line feeds. "a\r\nb" becomes "a\rb" here; with
    // the order turned round, the line feed would become a second carriage return and the text
    // would gain an empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    // Text equal to the cell's is not written, which spares the document a change. The comparison
    // works only after the line ends above have been brought to the cell's form.
    if (text == FromPilcrows(grid->GetItemText(cell.row, cell.col)))
        return;
    // Worked out before the write and used after it. With a header, four objects and the new-entry
    // row, the count with the new entry is 6 and the new-entry row is 5. Setting the row count to
    // 6 after the write turns row 5 into a data row.
    const bool newEntry = grid->GetNewEntryRow() && cell.row == grid->GetRowCount(NewEntry::Included) - 1;
    grid->SetItemText(cell.row, cell.col, ToPilcrows(text));
    grid->SetModified(true, cell.row, cell.col);
    m_page->WriteCell(cell.row, cell.col);
    if (newEntry)
        grid->SetRowCount(grid->GetRowCount(NewEntry::Included));
}

bool CDetailsDataPage::Clipboard::UpdateCopy(CGridCtrl* grid)
{
    return grid->IsValid(grid->GetFocusCell());
}

bool CDetailsDataPage::Clipboard::UpdateCut(CGridCtrl* grid)
{
    return grid->IsValid(grid->GetFocusCell()) && grid->IsCellEditable(grid->GetFocusCell());
}

bool CDetailsDataPage::Clipboard::UpdatePaste(CGridCtrl* grid)
{
    return UpdateCut(grid) && QApplication::clipboard()->mimeData() && QApplication::clipboard()->mimeData()->hasText();
}

// The page.

CDetailsDataPage::CDetailsDataPage(CDetailsDataView* view, const DocumentPtr& document, int kind)
    : m_view(view), m_document(document), m_kind(kind)
{
}

// The grid is a child widget, so the base class destroys it only after this class's own members
// are gone. The clipboard helper is therefore detached and the cells are emptied while those
// members still exist. The grid is null if CreatePage never ran.
CDetailsDataPage::~CDetailsDataPage()
{
    if (m_grid) {
        m_grid->SetClipboardOps(nullptr);
        m_grid->DeleteAllItems();
    }
}

bool CDetailsDataPage::CreatePage(QWidget* parent, int id)
{
    setParent(parent);
    setObjectName(QStringLiteral("page%1").arg(id));
    m_grid = new CTableCtl(this, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    QFont font(QStringLiteral("MS Shell Dlg 2"));
    font.setPointSize(8);
    m_grid->SetGridFont(font);
    m_images = MakeCellImages();
    m_grid->SetImageList(&m_images);
    m_clipboard = new Clipboard(this);
    m_grid->SetClipboardOps(m_clipboard);
    m_grid->SetEditable(true);
    m_grid->SetListMode(true);

    QObject::connect(m_grid, &CGridCtrl::BeginLabelEdit, this, [this](GridNotify& n) { OnBeginLabelEdit(n); });
    QObject::connect(m_grid, &CGridCtrl::EndLabelEdit, this, [this](GridNotify& n) { OnEndLabelEdit(n); });
    QObject::connect(m_grid, &CGridCtrl::BeginDrag, this, [this](GridNotify& n) { OnBeginDrag(n); });
    QObject::connect(m_grid, &CGridCtrl::SelectionChanged, this, [this](GridNotify&) { OnSelectionChanged(); });
    QObject::connect(m_grid, &CGridCtrl::SortEnded, this, [this](GridNotify&) { OnSorted(); });
    QObject::connect(m_grid, &CGridCtrl::KeyDownNotify, this, [this](int key, quint32) {
        if (key != Qt::Key_Delete)
            return;
        // Qt does not support exceptions that leave an event handler, so a failed delete is
        // reported here.
        try {
            Delete();
        } catch (const std::exception& e) {
            ReportStdException(e);
        }
    });

    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    if (m_document)
        m_document->Advise(this);
    // With no open document there are no fields to build columns from, so the grid stays bare at
    // this point.
    if (m_document && m_document->IsOpen()) {
        SetupGrid();
        BuildColumns();
    }
    return true;
}

// Gives the grid its header row and row-number column. At least one row and one column must exist
// before they can be made fixed, and larger counts are left alone, so it can run again on a filled
// grid.
void CDetailsDataPage::SetupGrid()
{
    m_grid->SetEditable(true);
    m_grid->SetListMode(true);
    m_grid->SetDragAndDrop(true);
    if (m_grid->GetColumnCount() < 1)
        m_grid->SetColumnCount(1);
    if (m_grid->GetRowCount(NewEntry::Included) < 1)
        m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(1);
    // 9.2 vertical dialog units for the header, 11.5 horizontal ones for the row numbers.
    m_grid->SetRowHeight(0, DialogUnitsToPixelsY(9.2, GetDialogBaseUnits()));
    m_grid->SetColumnWidth(0, RowNumberWidth());
}

// ShowNothing empties and disables the grid first, while the columns still exist. The two column
// maps must go along with the columns, or the next BuildColumns would find old keys and reuse
// positions that are no longer there.
void CDetailsDataPage::ClearPage()
{
    ShowNothing();
    m_grid->DeleteAllItems();
    m_columns.clear();
    m_fieldTypes.clear();
    InvalidateRowCache();
}

void CDetailsDataPage::OnPageActivated()
{
    // Bit 1 marks image cells that were left to be refilled until the page is shown. The other
    // bits are dropped without any work.
    if (m_pending & 1)
        FillAllRows([this](int row, const CObjectID& id) { FillImageCell(row, id); });
    m_pending = 0;
}

void CDetailsDataPage::ShowAll()
{
    m_listMode = All;
    m_folderKey = CObjectID();
    Reload();
}

void CDetailsDataPage::ShowNothing()
{
    m_listMode = None;
    m_folderKey = CObjectID();
    Reload();
}

void CDetailsDataPage::ShowWithoutFolder()
{
    m_listMode = WithoutFolder;
    m_folderKey = CObjectID();
    Reload();
}

void CDetailsDataPage::ShowFolder(const CObjectID& folder)
{
    m_listMode = InFolder;
    m_folderKey = folder;
    Reload();
}

// m_folderKey keeps its old value here. That does no harm as DragData reads it only in the
// InFolder mode, and a new reader has to test the mode as well.
void CDetailsDataPage::ShowSingle(const CObjectID& key)
{
    m_listMode = Single;
    m_singleKey = key;
    Reload();
}

void CDetailsDataPage::SelectObject(const CObjectID& key)
{
    const int row = FindRow(key);
    // When the row already has the focus nothing is done, so a select event for the current object
    // neither ends an edit in progress nor clears a selection of several rows.
    if (row < 0 || m_grid->GetFocusCell().row == row)
        return;
    m_grid->EndEditing();
    m_grid->SelectAll(false);
    m_grid->SetFocusRow(row);
    m_grid->EnsureVisible(row, 1);
}

int CDetailsDataPage::ColumnOf(const QString& key) const
{
    return m_columns.value(key, -1);
}

// Empty for the header, for the new-entry row and for a row out of range, because GetRowCount
// without an argument leaves the new-entry row out. WriteCell relies on the empty id to tell that
// an object must be created.
CObjectID CDetailsDataPage::RowId(int row) const
{
    if (!m_grid || row < m_grid->GetFixedRowCount() || row >= m_grid->GetRowCount())
        return CObjectID();
    return StoredRowId(row);
}

// Reads the id without a range check, so the caller must pass a row that exists. Unlike RowId it
// also answers for the new-entry row.
CObjectID CDetailsDataPage::StoredRowId(int row) const
{
    const Variant rowData = m_grid->GetRowData(row);
    return rowData.vt == VT_BSTR ? CObjectID(BstrToQString(rowData.bstrVal)) : CObjectID();
}

// Looks the id up in a map from ids to rows that is rebuilt on the first call after
// InvalidateRowCache, and gives -1 for an id without a row. Whatever moves or deletes rows must
// invalidate the map, or events would fill the cells of the wrong object.
int CDetailsDataPage::FindRow(const CObjectID& id)
{
    if (!m_rowCacheValid) {
        m_rowCache.clear();
        // The new-entry row counts too: while its typed text is being written it already holds the
        // new object's id, and the grid makes it a data row only afterwards.
        for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(NewEntry::Included); ++row) {
            const CObjectID rowId = StoredRowId(row);
            if (!rowId.IsEmpty())
                m_rowCache.insert(rowId, row);
        }
        m_rowCacheValid = true;
    }
    return m_rowCache.value(id, -1);
}

bool CDetailsDataPage::CanAssociateWithFaces() const
{
    return IsActive() && m_view && m_view->IsActive() && m_document && m_document->IsOpen() && !m_document->IsReadOnly() &&
           !SelectedIds().isEmpty();
}

// Selected rows without an id, such as the new-entry row, are left out, so the list can be empty
// although something is selected.
CObjectIDList CDetailsDataPage::SelectedIds() const
{
    CObjectIDList ids;
    for (int row : m_grid->GetSelectedRows()) {
        const CObjectID id = RowId(row);
        if (!id.IsEmpty())
            ids.append(id);
    }
    return ids;
}

// Describes the selected rows for a drop target. The folder is named only when the list shows one
// folder, and the single object only on pages of a kind other than folders; otherwise those
// members keep their defaults.
DetailsDragData CDetailsDataPage::DragData() const
{
    DetailsDragData drag;
    drag.kind = m_kind;
    if (m_listMode == InFolder)
        drag.sourceFolder = m_folderKey;
    if (m_listMode == Single && m_kind != OT_FOLDER)
        drag.single = m_singleKey;
    drag.ids = SelectedIds();
    return drag;
}

QString CDetailsDataPage::ColumnHeader(int type) const
{
    if (const BuiltIn* b = FindBuiltIn(type))
        return QString::fromUtf8(b->header);
    return QString();
}

void CDetailsDataPage::SetupColumn(int col, int type, const QString& header)
{
    m_grid->SetItemText(0, col, header);
    QFont font = m_grid->GetItemFont(0, col);
    // Headers of built-in columns are italic and PlaceField sets those of details fields upright,
    // so a reused column never keeps the wrong style.
    font.setItalic(type != 0);
    m_grid->SetItemFont(0, col, font);
    GridItem item;
    item.mask = GVIF_KIND | GVIF_STATE;
    item.kind = GVK_STRING;
    if (const BuiltIn* b = FindBuiltIn(type)) {
        item.kind = b->kind;
        item.nState = b->readOnly ? DWORD(GVIS_READONLY) : DWORD(0);
    }
    m_grid->SetColumnItem(col, item);
    m_grid->SetColumnFlags(col, type == ColImage ? 2 : 0);
}

// Swaps two grid columns and mends both maps. With a = 7 and b = 3, the key that pointed at 7 now
// points at 3 and the other way round, and the field types change places too. A column without a
// field type, such as a built-in one, leaves no entry at its new position.
void CDetailsDataPage::SwapColumns(int a, int b)
{
    if (a == b)
        return;
    m_grid->SwapColumns(a, b);
    for (auto it = m_columns.begin(); it != m_columns.end(); ++it) {
        if (it.value() == a)
            it.value() = b;
        else if (it.value() == b)
            it.value() = a;
    }
    // Both types are read before either entry is removed, with -1 standing for no field. Inserting
    // -1 would make FillDetailsAndKey treat a built-in column as a field.
    const int ta = m_fieldTypes.value(a, -1), tb = m_fieldTypes.value(b, -1);
    m_fieldTypes.remove(a);
    m_fieldTypes.remove(b);
    if (tb >= 0)
        m_fieldTypes.insert(a, tb);
    if (ta >= 0)
        m_fieldTypes.insert(b, ta);
}

// Puts a field's column at position *next and advances it. An existing column is reused and set up
// afresh, otherwise one is appended. With the field at column 9 and *next at 4, the two columns
// swap and *next becomes 5, while the column that was at 4 waits at 9 for its own turn or for
// removal.
void CDetailsDataPage::PlaceField(const CDetailsField& field, int* next)
{
    int col = ColumnOf(field.id.Text());
    if (col < 0) {
        col = m_grid->GetColumnCount();
        m_grid->SetColumnCount(col + 1);
        m_columns.insert(field.id.Text(), col);
    }
    m_grid->SetItemText(0, col, field.name);
    QFont font = m_grid->GetItemFont(0, col);
    font.setItalic(false);
    m_grid->SetItemFont(0, col, font);
    GridItem item;
    item.mask = GVIF_KIND | GVIF_STATE;
    item.kind = EditorKindOfField(field.type);
    item.nState = 0;
    if (field.type == DFT_GRAPHIC) {
        item.mask |= GVIF_BKCLR | GVIF_FGCLR;
        item.crBkClr = 0x808080;
        item.crFgClr = 0xFFFFFF;
    }
    m_grid->SetColumnItem(col, item);
    // FillDetailsAndKey and WriteCell read the field's id back from here, so without it the
    // column's values could be neither looked up nor stored.
    m_grid->SetColumnData(col, Variant(field.id.Text()));
    DWORD flags = m_grid->GetColumnFlags(col);
    // The 0x10 flag follows the DSR_SORT role and is cleared for other fields, since a reused
    // column may still carry it. The remaining flags are kept.
    flags = field.special == DSR_SORT ? (flags | 0x10) : (flags & ~DWORD(0x10));
    m_grid->SetColumnFlags(col, flags);
    // The type must be entered before SwapColumns, which moves the entry along with the column.
    m_fieldTypes.insert(col, field.type);
    SwapColumns(col, *next);
    ++*next;
}

// Brings the columns into the order of the layout without starting over. Columns 1 to next - 1 are
// finished at each moment, and each new one is swapped into position next. Columns no longer
// wanted are thereby pushed to the end, where the last step cuts them off. Only columns are
// handled: rows get their contents from Reload.
void CDetailsDataPage::BuildColumns()
{
    const bool redraw = m_grid->SetRedraw(false);
    GridItem number;
    number.mask = GVIF_KIND | GVIF_STATE | GVIF_FORMAT;
    number.kind = GVK_INTEGER;
    number.nState = GVIS_READONLY;
    number.nFormat = 0x25;
    m_grid->SetColumnItem(0, number);
    m_grid->SetColumnFlags(0, 1);
    m_fields = KindFields();
    int next = 1;
    if (HasNameColumn()) {
        if (ColumnOf(kName) < 0) {
            const int col = m_grid->GetColumnCount();
            m_grid->SetColumnCount(col + 1);
            m_columns.insert(kName, col);
            m_grid->SetItemText(0, col, LoadString(1412));
        }
        // The name takes column 1 whatever the layout says, and the layout's columns then start at
        // 2.
        SwapColumns(ColumnOf(kName), 1);
        next = 2;
    }
    QSet<QString> placed;
    auto place = [&](const CDetailsField& field) {
        // A field can be reached twice, once through its role and once through ColCommon or
        // ColJob. The first place in the layout counts, so an e-mail column listed early stays
        // there.
        if (placed.contains(field.id.Text()))
            return;
        placed.insert(field.id.Text());
        PlaceField(field, &next);
    };
    for (const auto& entry : GetDetailsColumnLayout()) {
        const int type = entry.first;
        if (!entry.second || !BuildsColumnType(type))
            continue;
        if (const BuiltIn* b = FindBuiltIn(type)) {
            const QString key = QString::fromUtf8(b->key);
            int col = ColumnOf(key);
            if (col < 0) {
                col = m_grid->GetColumnCount();
                m_grid->SetColumnCount(col + 1);
                m_columns.insert(key, col);
            }
            SetupColumn(col, type, ColumnHeader(type));
            SwapColumns(col, next);
            ++next;
        } else if (const int role = RoleOfType(type)) {
            if (m_fields.ContainsSpecial(role))
                place(m_fields.GetBySpecial(role));
        } else if (type == ColCommon || type == ColJob) {
            for (int i = 0; i < m_fields.GetCount(); ++i) {
                const CDetailsField& field = m_fields.GetAt(i);
                // Fields with scope 2 belong to ColJob and the others to ColCommon; the two sides
                // are compared as truth values.
                if ((field.scope == 2) == (type == ColJob))
                    place(field);
            }
        }
    }
    // With 14 columns and next at 10, columns 10 to 13 are left over. Their entries must leave
    // both maps too, or ColumnOf would return positions beyond the grid's end.
    if (m_grid->GetColumnCount() != next) {
        m_grid->SetColumnCount(next);
        for (auto it = m_columns.begin(); it != m_columns.end();) {
            if (it.value() >= next)
                it = m_columns.erase(it);
            else
                ++it;
        }
        for (auto it = m_fieldTypes.begin(); it != m_fieldTypes.end();) {
            if (it.key() >= next)
                it = m_fieldTypes.erase(it);
            else
                ++it;
        }
    }
    m_grid->SetRedraw(redraw);
}

// Reads the whole list again for the current mode. The rows are added first, then sorted, and only
// then numbered, because the numbers follow the position and not the object. In the None mode the
// grid ends up empty and disabled.
void CDetailsDataPage::Reload()
{
    if (!m_grid)
        return;
    BeforeReload();
    const bool redraw = m_grid->SetRedraw(false);
    m_grid->DeleteNonFixedRows();
    // The new-entry row is made afresh, its cells from the columns as they are now (a rebuild of
    // the columns leaves an existing one the cells of the columns before).
    m_grid->SetNewEntryRow(false);
    // A list of a single object offers a new-entry row only on the subjects' page; the other lists
    // offer one on every page.
    if (m_listMode != None)
        m_grid->SetNewEntryRow(m_listMode != Single || m_kind == OT_SUBJECT);
    if (m_listMode != None && m_document && m_document->IsOpen()) {
        CWaitCursor wait;
        for (const CObjectID& id : ListIds())
            AddRow(id);
    }
    // The rows were all replaced, so positions remembered before this point are void.
    InvalidateRowCache();
    m_grid->SortByCurrentKeys();
    Renumber(1);
    m_grid->SetRedraw(redraw);
    m_grid->viewport()->update();
    m_grid->setEnabled(m_listMode != None);
}

// Adds and fills a row and returns its index. A row that fails the filter is still added but gets
// height 0, so later events can find it. The number in column 0 is not set here: Reload numbers
// the whole list, and NumberAddedRow does it for one row.
int CDetailsDataPage::AddRow(const CObjectID& id)
{
    const bool redraw = m_grid->SetRedraw(false);
    const int row = m_grid->InsertRow(QString(), -1);
    m_grid->SetRowData(row, Variant(id.Text()));
    FillRow(row, id);
    m_grid->SetRowHeight(row, PassesFilter(row) ? m_grid->GetDefaultRowHeight() : 0);
    if (m_rowCacheValid)
        m_rowCache.insert(id, row);
    m_grid->SetRedraw(redraw);
    return row;
}

void CDetailsDataPage::RemoveRowOf(const CObjectID& id)
{
    const int row = FindRow(id);
    if (row < 0)
        return;
    // While a drag runs, rows must keep their indexes, so the row is only noted. OnBeginDrag deals
    // with the noted rows once the drag is over.
    if (m_dragging) {
        m_deferredRemovals.insert(row);
        return;
    }
    m_grid->DeleteRow(row);
    // The rows below have moved up by one, so numbering starts again at the deleted position.
    Renumber(row);
    InvalidateRowCache();
}

void CDetailsDataPage::FillRow(int row, const CObjectID& id)
{
    FillNameCell(row, id);
    FillFolderCell(row, id);
    const int tags = ColumnOf(QStringLiteral("\ttags"));
    if (tags >= 0)
        m_grid->SetItemText(row, tags, JoinTagList(ObjectTags(id)));
    FillImageCell(row, id);
    FillDetailsAndKey(row, id);
    FillKindCells(row, id);
    FillOrderCells(row, id);
    const int at = ColumnOf(QStringLiteral("\tcreated-at")), by = ColumnOf(QStringLiteral("\tcreated-by"));
    if (at >= 0 || by >= 0) {
        const CreationInfo info = ObjectCreation(id);
        if (at >= 0)
            m_grid->SetItemText(row, at, info.isNull ? QString() : QLocale::system().toString(info.created.toLocalTime(), QLocale::ShortFormat));
        if (by >= 0)
            m_grid->SetItemText(row, by, info.creator);
    }
}

void CDetailsDataPage::FillNameCell(int row, const CObjectID& id)
{
    const int col = ColumnOf(kName);
    if (col >= 0)
        m_grid->SetItemText(row, col, ObjectName(id));
}

void CDetailsDataPage::FillFolderCell(int row, const CObjectID& id)
{
    const int col = ColumnOf(QStringLiteral("\tfolder"));
    if (col < 0)
        return;
    const auto cell = FolderCell(id);
    m_grid->SetItemText(row, col, cell.first);
    m_grid->SetItemImage(row, col, cell.second);
}

void CDetailsDataPage::FillChangedRow(int row, const CObjectID& id)
{
    FillDetailsAndKey(row, id);
    FillImageCell(row, id);
}

// Turns drawing off for a run of changes. OnChangesEnd has to follow, as it is what turns drawing
// on again.
void CDetailsDataPage::OnChangesBegin() { Grid()->SetRedraw(false); }

void CDetailsDataPage::OnChangesEnd()
{
    // FillAllRows puts back the drawing state it found, which is off after OnChangesBegin, so
    // nothing is painted until the sort is done.
    FillAllRows([this](int row, const CObjectID& id) {
        FillDetailsAndKey(row, id);
        FillOrderCells(row, id);
    });
    Grid()->SortByCurrentKeys();
    Grid()->SetRedraw(true);
    Grid()->viewport()->update();
}

void CDetailsDataPage::FillImageCell(int row, const CObjectID& id)
{
    const int col = ColumnOf(QStringLiteral("\timage"));
    if (col < 0)
        return;
    m_grid->SetItemImage(row, col, ImageOfStatus(ObjectImageStatus(id)));
    const CObjectID primary = ObjectPrimaryImage(id);
    QString text;
    if (!primary.IsEmpty())
        text = GetFileNamePart(m_document->GetImagePath(primary, 1, 0));
    m_grid->SetItemText(row, col, text);
    QFont font = m_grid->GetItemFont(row, col);
    // The underline marks an image with a retouch pending. It is set both ways, so it also goes
    // away when the cell is filled again later.
    font.setUnderline(m_document->IsRetouchPending(Typed(id)));
    m_grid->SetItemFont(row, col, font);
}

// Fills the details columns from one read of the object's values, then the key. Text, currency and
// yes/no values go in as text with line breaks as pilcrows; numbers and dates go in as typed
// values, which WriteCell reads back as such.
void CDetailsDataPage::FillDetailsAndKey(int row, const CObjectID& id)
{
    const CDetailsValues values = ObjectDetails(id);
    for (auto it = m_fieldTypes.constBegin(); it != m_fieldTypes.constEnd(); ++it) {
        const int col = it.key();
        const Variant columnData = m_grid->GetColumnData(col);
        const CObjectID field(columnData.vt == VT_BSTR ? BstrToQString(columnData.bstrVal) : QString());
        // Value and text are both emptied, because the cell may still hold what it showed before.
        if (!ShowsDetailValue(id, field)) {
            m_grid->SetItemValue(row, col, Variant());
            m_grid->SetItemText(row, col, QString());
            continue;
        }
        const Variant value = values.GetValue(field);
        if (it.value() == DFT_GRAPHIC) {
            // The cell's value is the graphic's id and its text only a display name. WriteCell
            // stores the value, so the name never reaches the document.
            m_grid->SetItemValue(row, col, value);
            QString shown;
            if (value.vt != VT_EMPTY) {
                const QString name = m_document->GetGraphicName(CObjectID(VariantToText(value)));
                shown = GraphicDisplayName(name);
            }
            m_grid->SetItemText(row, col, shown);
            continue;
        }
        if (it.value() == DFT_TEXT || it.value() == DFT_CURRENCY || it.value() == DFT_YESNO)
            m_grid->SetItemText(row, col, ToPilcrows(VariantToText(ConvertDetailsValue(value, it.value()))));
        else
            m_grid->SetItemValue(row, col, ConvertDetailsValue(value, it.value()));
    }
    const int key = ColumnOf(QStringLiteral("\tkey"));
    if (key >= 0)
        m_grid->SetItemText(row, key, ObjectKey(id));
}

void CDetailsDataPage::FillOrderCells(int row, const CObjectID& id)
{
    const CTypedObjectID object = Typed(id);
    const int order = ColumnOf(QStringLiteral("\torder"));
    if (order >= 0)
        m_grid->SetItemText(row, order, m_document->GetPreOrdersText(object, CObjectID(QStringLiteral("*"))));
    const int paid = ColumnOf(QStringLiteral("\tcost-paid"));
    if (paid >= 0) {
        // The cell carries two things: its value is the paid tick that WriteCell reads, and its
        // text is the price. Without a matching pre-order there is nothing to tick, so both are
        // emptied and the cell is locked; it is unlocked again when an order appears.
        if (m_document->HasPreOrder(object, CObjectID())) {
            m_grid->SetItemReadOnly(row, paid, false);
            Variant yes;
            yes.vt = VT_BOOL;
            yes.boolVal = m_document->HasPreOrderPaid(object, CObjectID()) ? VARIANT_TRUE : VARIANT_FALSE;
            m_grid->SetItemValue(row, paid, yes);
            m_grid->SetItemText(row, paid, FormatCurrency(m_document->GetPreOrderPrice(object, CObjectID())));
        } else {
            m_grid->SetItemReadOnly(row, paid, true);
            m_grid->SetItemValue(row, paid, Variant());
            m_grid->SetItemText(row, paid, QString());
        }
    }
    const int comment = ColumnOf(QStringLiteral("\tcomment"));
    if (comment >= 0)
        m_grid->SetItemText(row, comment, ToPilcrows(m_document->GetPreOrderComment(object, CObjectID())));
}

// Calls fill for each data row that has an id, leaving out the new-entry row. The function passed
// must not add or delete rows, since the loop goes by index.
void CDetailsDataPage::FillAllRows(const std::function<void(int, const CObjectID&)>& fill)
{
    const bool redraw = m_grid->SetRedraw(false);
    for (int row = 1; row < m_grid->GetRowCount(); ++row) {
        const CObjectID id = RowId(row);
        if (!id.IsEmpty())
            fill(row, id);
    }
    m_grid->SetRedraw(redraw);
    m_grid->viewport()->update();
}

// Writes each row's index into column 0 from the given row down. The header is row 0, so the first
// object gets 1, and a start below 1 is raised to 1 to spare the header.
void CDetailsDataPage::Renumber(int from)
{
    const bool redraw = m_grid->SetRedraw(false);
    for (int row = std::max(1, from); row < m_grid->GetRowCount(); ++row)
        m_grid->SetItemValue(row, 0, Variant(LONG(row)));
    m_grid->AutoSizeColumn(0, RowNumberWidth());
    m_grid->SetRedraw(redraw);
}

// Numbers one row without measuring the whole column as Renumber does. The column is only ever
// widened, so adding many rows one by one stays cheap.
void CDetailsDataPage::NumberAddedRow(int row)
{
    if (row < 1)
        return;
    m_grid->SetItemValue(row, 0, Variant(LONG(row)));
    const int width = m_grid->GetCellExtent(row, 0).width() + 2;
    if (width > m_grid->GetColumnWidth(0))
        m_grid->SetColumnWidth(0, width);
}

bool CDetailsDataPage::PassesFilter(int row)
{
    if (m_filter.isEmpty())
        return true;
    // Column 0 is left out, or typing "1" would match row numbers. m_filter is already in upper
    // case, so only the cell text is converted here.
    for (int col = 1; col < m_grid->GetColumnCount(); ++col) {
        if (m_grid->GetItemText(row, col).toUpper().contains(m_filter))
            return true;
    }
    return false;
}

void CDetailsDataPage::SetFilterText(const QString& text)
{
    // A new filter drops the steps of the previous one.
    ++m_filterGeneration;
    m_filter = text.toUpper();
    if (!m_grid)
        return;
    if (m_filter.isEmpty()) {
        // Without a filter no cell has to be read, so all rows get their height back in one pass.
        for (int row = 1; row < m_grid->GetRowCount(); ++row)
            m_grid->SetRowHeight(row, m_grid->GetDefaultRowHeight());
        m_grid->viewport()->update();
        return;
    }
    ApplyFilterStep(1);
}

void CDetailsDataPage::ApplyFilterStep(int row)
{
    // The row count is read afresh at each step, since rows can come and go between two steps. The
    // scroll bars are worked out once, at the end.
    if (row < 1 || row >= m_grid->GetRowCount()) {
        m_grid->ResetScrollBars();
        m_grid->viewport()->update();
        return;
    }
    m_grid->SetRowHeight(row, PassesFilter(row) ? m_grid->GetDefaultRowHeight() : 0);
    const int generation = m_filterGeneration;
    // Each row is tested in its own turn of the event loop, so typing goes on while a long list is
    // filtered. If the generation was 5 when the step was queued and a new text made it 6, the
    // step does nothing and the old chain ends.
    QTimer::singleShot(0, this, [this, row, generation] {
        if (generation == m_filterGeneration)
            ApplyFilterStep(row + 1);
    });
}

void CDetailsDataPage::OnEndLabelEdit(GridNotify& notify)
{
    // A failed write is reported; what was written before it stays.
    try {
        WriteCell(notify.iRow, notify.iColumn);
    } catch (const std::exception& e) {
        // Without the mark WriteCell passes the cell over, so the failed text is not sent again
        // until the cell is changed once more.
        m_grid->SetModified(false, notify.iRow, notify.iColumn);
        ReportStdException(e);
    }
}

// Writes one changed cell to the document, creating the object first when the row has no id. The
// column's key decides which call stores the text, and the mark is cleared only at the end, so an
// exception leaves the cell marked for the caller to deal with.
void CDetailsDataPage::WriteCell(int row, int col)
{
    if (!m_grid->GetModified(row, col) || !m_document || !m_document->IsOpen())
        return;
    CObjectID id = RowId(row);
    if (id.IsEmpty()) {
        // The new-entry row: the typed text creates the object.
        OwnChangeScope own(this);
        const int nameCol = ColumnOf(kName);
        id = CreateObject(nameCol >= 0 ? FromPilcrows(m_grid->GetItemText(row, nameCol)) : QString());
        // The id must be in the row before the cells are filled and the text is stored, so that
        // FindRow can find the row if an event for the new object arrives meanwhile. A cache that
        // is already valid gets the entry directly; an invalid one picks it up when rebuilt.
        m_grid->SetRowData(row, Variant(id.Text()));
        if (m_rowCacheValid)
            m_rowCache.insert(id, row);
        const int key = ColumnOf(QStringLiteral("\tkey"));
        if (key >= 0)
            m_grid->SetItemText(row, key, ObjectKey(id));
        // The typed cell keeps its text: only what the new object brings is filled.
        const int at = ColumnOf(QStringLiteral("\tcreated-at")), by = ColumnOf(QStringLiteral("\tcreated-by"));
        if (at >= 0 || by >= 0) {
            const CreationInfo info = ObjectCreation(id);
            if (at >= 0)
                m_grid->SetItemText(row, at, info.isNull ? QString() : QLocale::system().toString(info.created.toLocalTime(), QLocale::ShortFormat));
            if (by >= 0)
                m_grid->SetItemText(row, by, info.creator);
        }
        if (col != ColumnOf(kName))
            FillNameCell(row, id);
        FillFolderCell(row, id);
        FillImageCell(row, id);
        m_grid->SetItemValue(row, 0, Variant(LONG(row)));
        m_grid->AutoSizeColumn(0, RowNumberWidth());
    }
    const QString key = m_columns.key(col);
    const QString text = FromPilcrows(m_grid->GetItemText(row, col));
    if (key == kName) {
        SetObjectName(id, text);
        // The cell is read back, so it shows the name as the document now gives it.
        FillNameCell(row, id);
    } else if (key == QLatin1String("\ttags")) {
        SetObjectTags(id, ParseTagList(text));
    } else if (key == QLatin1String("\tcost-paid")) {
        const Variant v = m_grid->GetItemValue(row, col);
        m_document->SetPreOrderPaid(Typed(id), v.vt == VT_BOOL && v.boolVal != VARIANT_FALSE, CObjectID());
    } else if (key == QLatin1String("\tcomment")) {
        m_document->SetPreOrderComment(Typed(id), text, CObjectID());
    } else if (WriteKindCell(row, col, id)) {
    } else if (m_fieldTypes.contains(col)) {
        const Variant columnData = m_grid->GetColumnData(col);
        const CObjectID field(columnData.vt == VT_BSTR ? BstrToQString(columnData.bstrVal) : QString());
        const int type = m_fieldTypes.value(col);
        Variant value;
        if (type == DFT_INTEGER || type == DFT_REAL || type == DFT_DATE || type == DFT_GRAPHIC) {
            value = m_grid->GetItemValue(row, col);
            // A number or date cell can hold text without a value, and the text is then converted
            // to the field's type. Graphic cells are left out because their text is a display name
            // and not a value.
            if (value.vt == VT_EMPTY && !text.isEmpty() && type != DFT_GRAPHIC)
                value = ConvertDetailsValue(Variant(text), type);
        } else {
            value = Variant(text);
        }
        // An empty text removes the value.
        if (value.vt == VT_BSTR && text.isEmpty())
            value = Variant();
        // SetObjectDetail runs only when VerifyDetail returns false; true means that nothing more
        // is to be stored here.
        if (!VerifyDetail(row, col, id, field, value))
            SetObjectDetail(id, field, value);
    }
    m_grid->SetModified(false, row, col);
}

void CDetailsDataPage::OnBeginDrag(GridNotify&)
{
    const DetailsDragData rows = DragData();
    if (rows.ids.isEmpty())
        return;
    auto* drag = new QDrag(m_grid);
    drag->setMimeData(MakeDetailsDragMime(rows));
    m_dragging = true;
    // exec runs an event loop until the drop, so document events reach this page during the call.
    // m_dragging makes RemoveRowOf hold its deletions back for that time.
    const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    m_dragging = false;
    if (done != Qt::IgnoreAction && !m_deferredRemovals.empty()) {
        const bool redraw = m_grid->SetRedraw(false);
        // The highest row goes first so that the other indexes stay valid. For rows 3 and 5,
        // deleting 3 first would move the other row to 4, and row 5 would then be a different
        // object. Numbering restarts at the lowest deleted row.
        for (auto it = m_deferredRemovals.rbegin(); it != m_deferredRemovals.rend(); ++it)
            m_grid->DeleteRow(*it);
        Renumber(*m_deferredRemovals.begin());
        InvalidateRowCache();
        m_grid->SetRedraw(redraw);
    }
    m_deferredRemovals.clear();
}

void CDetailsDataPage::OnSelectionChanged()
{
    const CObjectIDList ids = SelectedIds();
    // Only a selection of exactly one object fires the event; none or several fire nothing.
    if (ids.size() == 1 && m_document && m_document->IsOpen())
        FireSelect(ids.first());
}

// A sort moves the objects but the numbers must go on counting from the top, so column 0 is
// written again. The cached positions are void for the same reason.
void CDetailsDataPage::OnSorted()
{
    Renumber(1);
    InvalidateRowCache();
}
