// The other details view of the Details mode.
#include "views/details/otherdetailsview.h"

#include "core/errorreport.h"
#include "core/filenameparts.h"
#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/fieldtexts.h"
#include "document/thedocument.h"
#include "model/folderslist.h"
#include "platform/gdi/gditypes.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/waitcursor.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/gridctrl.h"
#include "views/details/detailsdataview.h"
#include "views/files/folderonlinedlg.h"
#include "views/details/graphicfieldedit.h"

#include <QApplication>
#include <QResizeEvent>

namespace {

// Shows one object at a time, the job, a folder or a family, as grid rows and writes edits
// straight back to the document. The Show methods pick the object, called from outside or from
// OnEvent, and lead to FillGrid, which rebuilds the rows and records where each group starts.
// Typed edits end in StoreRow, which tells tags from detail fields by those row numbers and picks
// the setter by the mode. Online flags and graphics are edited in dialogs opened when an edit of
// their cell begins. Mode, object id, field list and row numbers belong together, since a row
// finds its field by offset alone.
const StringTableRegistration kOtherdetailsviewStrings{
    {1384, "Field"},
    {1385, "Value"},
};

// A COLORREF has red in its low byte and blue in its third; with equal parts these values read the
// same either way.
constexpr COLORREF kLabelBack = 0xE0E0E0;
constexpr COLORREF kGraphicBack = 0x808080;
constexpr COLORREF kGraphicText = 0xFFFFFF;
// Column 0 is the grid's fixed column, so labels and values start at 1.
constexpr int kLabelCol = 1;
constexpr int kValueCol = 2;

// The grid editor of a details field's type: a graphic is a button cell.
int EditorKindOf(int fieldType)
{
    switch (fieldType) {
    case DFT_INTEGER: return GVK_INTEGER;
    case DFT_REAL: return GVK_DECIMAL;
    case DFT_DATE: return GVK_DATE;
    case DFT_CURRENCY: return GVK_CURRENCY;
    case DFT_YESNO: return GVK_CHECKBOX;
    case DFT_GRAPHIC: return GVK_OWNERDRAW;
    // Text fields, and types without an editor of their own, are edited as plain strings.
    default: return GVK_STRING;
    }
}

// A failure of an edit is reported; what was stored before it stays.
template <typename F>
void RunReported(F&& work)
{
    // The callers are slots run by the grid's signals, and Qt does not support an exception
    // leaving a slot. Anything not derived from std::exception still passes through.
    try {
        work();
    } catch (const std::exception& e) {
        ReportStdException(e);
    }
}

} // namespace

QString GraphicDisplayName(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("...");
    // A name such as pics\a.png differs from its file part and shows as ...\a.png; a bare a.png
    // equals it and is shown as it is.
    const QString file = GetFileNamePart(name);
    return file != name ? QStringLiteral("...\\") + file : name;
}

COtherDetailsView::COtherDetailsView(const DocumentPtr& document, QWidget* parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("COtherDetailsView"));
    m_grid = new CGridCtrl(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    // 8 points of the dialog font face: -(8 x logical pixels per inch / 72) pixels high.
    QFont font(QApplication::font("QDialog").family());
    // At 96 pixels per inch this is 8 * 96 / 72 = 10 in whole numbers. The lower bound is there
    // because QFont accepts no pixel size of zero.
    font.setPixelSize(qMax(1, 8 * logicalDpiY() / 72));
    font.setWeight(QFont::Normal);
    m_grid->SetGridFont(font);
    m_grid->SetEditable(true);
    m_grid->SetColumnCount(3);
    // Row 0 is the header and stays; FillGrid and ClearDetails cut the grid back to this one row.
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(1);
    const DialogBaseUnits base = GetDialogBaseUnits();
    m_grid->SetColumnWidth(0, DialogUnitsToPixelsX(7.5, base));
    m_grid->SetColumnWidth(kLabelCol, DialogUnitsToPixelsX(32, base));
    m_grid->SetRowHeight(0, DialogUnitsToPixelsY(9, base));
    // In column order, so col - kLabelCol is the index.
    const int header[] = {1384, 1385};
    for (int col = kLabelCol; col <= kValueCol; ++col) {
        m_grid->SetItemText(0, col, LoadString(header[col - kLabelCol]));
        m_grid->SetItemFormat(0, col, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    m_grid->AutoSizeColumn(kValueCol);
    m_grid->SetStretchColumn(kValueCol);
    // Stays disabled until FillGrid has an object to show.
    m_grid->setEnabled(false);
    QObject::connect(m_grid, &CGridCtrl::EndLabelEdit, this, [this](GridNotify& n) { OnEndLabelEdit(n); });
    QObject::connect(m_grid, &CGridCtrl::BeginLabelEdit, this, [this](GridNotify& n) { OnBeginLabelEdit(n); });
    // The program and the document both deliver to the one OnEvent, which tells events apart by
    // their class.
    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    if (m_document)
        m_document->Advise(this);
}

COtherDetailsView::~COtherDetailsView() = default;

void COtherDetailsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_grid->setGeometry(rect());
    // The value column is the one set to stretch, so it takes up the change in width.
    m_grid->StretchColumns();
}

bool COtherDetailsView::OnCmdMsg(UINT)
{
    return false;
}

bool COtherDetailsView::OnUpdateCommand(UINT, QAction*)
{
    return false;
}

QString COtherDetailsView::OnlineText(const CObjectID& folder) const
{
    return FormatFolderExcludeOnline(m_document->GetFolderExcludeOnline(folder)) + QLatin1Char(' ') +
           FormatFolderPresentOnline(m_document->GetFolderPresentOnline(folder));
}

void COtherDetailsView::ShowJobDetails()
{
    // Set before the check for an open document; ClearDetails puts it back to ShowsNothing when
    // there is none.
    m_mode = ShowsJob;
    if (!m_document || !m_document->IsOpen()) {
        ClearDetails();
        return;
    }
    FillGrid(m_document->GetJobKey(), m_document->GetFileDetailFields(), m_document->GetJobDetailsValues(), true,
             JoinTagList(m_document->GetJobTags()), false, QString());
}

void COtherDetailsView::ShowFolderDetails(const CObjectID& folder)
{
    m_mode = ShowsFolder;
    // Refresh passes m_folder itself, so the argument may be this very member.
    m_folder = folder;
    if (!m_document || !m_document->IsOpen()) {
        ClearDetails();
        return;
    }
    // A folder is the one object that gets an Online row; the job and a family pass false for it.
    FillGrid(m_document->GetFolderKey(folder), m_document->GetFolderDetailFields(), m_document->GetFolderDetails(folder),
             true, JoinTagList(m_document->GetFolderTags(folder)), true, OnlineText(folder));
}

void COtherDetailsView::ShowFamilyDetails(const CObjectID& family)
{
    m_mode = ShowsFamily;
    m_family = family;
    if (!m_document || !m_document->IsOpen()) {
        ClearDetails();
        return;
    }
    FillGrid(m_document->GetFamilyKey(family), m_document->GetFamilyDetailFields(), m_document->GetFamilyDetails(family),
             true, JoinTagList(m_document->GetFamilyTags(family)), false, QString());
}

void COtherDetailsView::ClearDetails()
{
    // Comes before EndEditing, so that an edit reported by the closing editor finds no object and
    // StoreRow drops it.
    m_mode = ShowsNothing;
    m_grid->EndEditing();
    m_grid->SetRowCount(1);
    // -1 stands for a row that is not there.
    m_keyRow = m_tagsRow = m_onlineRow = m_firstFieldRow = -1;
    m_fields = CDetailsFields();
    m_grid->setEnabled(false);
    m_grid->viewport()->update();
}

// Rebuilds the grid from row 1 down: Key, then Tags and Online when asked for, then one row for
// each detail field in list order. The callers have set the mode and the object's id beforehand,
// since the edit handlers combine those with the rows recorded here.
void COtherDetailsView::FillGrid(const QString& key, const CDetailsFields& fields, const CDetailsValues& values,
                                 bool showTags, const QString& tags, bool showOnline, const QString& online)
{
    // Keeps the half-built grid from being drawn. What the call returns is handed back to
    // SetRedraw once the rows are in.
    const bool redraw = m_grid->SetRedraw(false);
    m_grid->EndEditing();
    m_grid->SetRowCount(1);
    m_keyRow = m_tagsRow = m_onlineRow = m_firstFieldRow = -1;
    // Kept so that an edited row can be turned back into its field: the index is row -
    // m_firstFieldRow.
    m_fields = fields;
    // Adds a row at the bottom with a grey, read-only label and returns its number. Italic sets
    // the built-in rows apart from the user's fields.
    const auto appendLabelled = [this](const QString& label, bool italic) {
        const int row = m_grid->GetRowCount();
        m_grid->SetRowCount(row + 1);
        m_grid->SetItemText(row, kLabelCol, label);
        QFont font = m_grid->GetItemFont(row, kLabelCol);
        font.setItalic(italic);
        m_grid->SetItemFont(row, kLabelCol, font);
        m_grid->SetItemReadOnly(row, kLabelCol, true);
        m_grid->SetItemBkColour(row, kLabelCol, kLabelBack);
        return row;
    };
    m_keyRow = appendLabelled(QStringLiteral("Key"), true);
    m_grid->SetItemText(m_keyRow, kValueCol, key);
    // The key can be looked at but not edited here, and StoreRow has no case for its row.
    m_grid->SetItemReadOnly(m_keyRow, kValueCol, true);
    m_grid->SetItemBkColour(m_keyRow, kValueCol, kLabelBack);
    if (showTags) {
        m_tagsRow = appendLabelled(QStringLiteral("Tags"), true);
        m_grid->SetItemKind(m_tagsRow, kValueCol, GVK_STRING);
        m_grid->SetItemText(m_tagsRow, kValueCol, tags);
    }
    if (showOnline) {
        m_onlineRow = appendLabelled(QStringLiteral("Online"), true);
        // The same kind as a graphic cell: the editing is done by EditOnline's dialog, and the
        // cell holds just the resulting text.
        m_grid->SetItemKind(m_onlineRow, kValueCol, GVK_OWNERDRAW);
        m_grid->SetItemText(m_onlineRow, kValueCol, online);
    }
    // For a folder, Key, Tags and Online take rows 1 to 3 and the fields start at 4; for the job
    // or a family they start at 3. Without fields this is one past the last row, and the handlers'
    // count checks reject it.
    m_firstFieldRow = m_grid->GetRowCount();
    for (int i = 0; i < fields.GetCount(); ++i) {
        const CDetailsField& field = fields.GetAt(i);
        const int row = appendLabelled(field.name, false);
        m_grid->SetItemKind(row, kValueCol, EditorKindOf(field.type));
        const Variant value(values.GetValue(field.id));
        if (field.type == DFT_TEXT) {
            m_grid->SetItemText(row, kValueCol, VariantToText(value));
        } else if (field.type == DFT_GRAPHIC) {
            // The cell's value is the graphic's id and its text the display name, so the text is
            // set after the value. EditGraphic reads the id back from the value.
            m_grid->SetItemValue(row, kValueCol, value);
            m_grid->SetItemBkColour(row, kValueCol, kGraphicBack);
            m_grid->SetItemFgColour(row, kValueCol, kGraphicText);
            if (value.vt != VT_EMPTY)
                m_grid->SetItemText(row, kValueCol, GraphicDisplayName(m_document->GetGraphicName(CObjectID(VariantToText(value)))));
        } else {
            m_grid->SetItemValue(row, kValueCol, ConvertDetailsValue(value, field.type));
        }
    }
    m_grid->setEnabled(true);
    m_grid->SetRedraw(redraw);
    m_grid->StretchColumns();
    m_grid->viewport()->update();
    update();
}

// Reads the shown object again by running its Show method with the remembered id; with nothing
// shown it does nothing.
void COtherDetailsView::Refresh()
{
    switch (m_mode) {
    case ShowsJob: ShowJobDetails(); break;
    case ShowsFolder: ShowFolderDetails(m_folder); break;
    case ShowsFamily: ShowFamilyDetails(m_family); break;
    default: break;
    }
}

// Reads the complete set of values of the shown object. It does not test m_document, so the caller
// must have done so, as StoreRow does.
CDetailsValues COtherDetailsView::CurrentValues() const
{
    switch (m_mode) {
    case ShowsJob: return m_document->GetJobDetailsValues();
    case ShowsFolder: return m_document->GetFolderDetails(m_folder);
    case ShowsFamily: return m_document->GetFamilyDetails(m_family);
    default: return CDetailsValues();
    }
}

// Writes one row back to the document. The tags row replaces the object's whole tag set, a field
// row changes one value, and the key and online rows store nothing.
void COtherDetailsView::StoreRow(int row)
{
    if (!m_document || !m_document->IsOpen() || m_mode == ShowsNothing)
        return;
    // The test for row >= 0 matters when there is no tags row: m_tagsRow is then -1 and would
    // match a row of -1.
    if (row == m_tagsRow && row >= 0) {
        const TextSet tags = ParseTagList(m_grid->GetItemText(row, kValueCol));
        if (m_mode == ShowsJob)
            m_document->SetJobTags(tags);
        else if (m_mode == ShowsFolder)
            m_document->SetFolderTags(m_folder, tags);
        else
            m_document->SetFamilyTags(m_family, tags);
        return;
    }
    // With the first field in row 4 and three fields, rows 4 to 6 pass and all others are left
    // alone.
    if (m_firstFieldRow < 0 || row < m_firstFieldRow || row - m_firstFieldRow >= m_fields.GetCount())
        return;
    const CDetailsField field = m_fields.GetAt(row - m_firstFieldRow);
    // The setters take the whole set, so the current one is fetched and a single field changed in
    // it; the other fields keep their values.
    CDetailsValues values = CurrentValues();
    Variant value;
    // Mirrors FillGrid, which puts text fields in as cell text and the other types as typed
    // values.
    if (field.type == DFT_TEXT)
        value = Variant(m_grid->GetItemText(row, kValueCol));
    else
        value = m_grid->GetItemValue(row, kValueCol);
    // An emptied cell removes the value instead of storing an empty text.
    if (value.vt == VT_EMPTY || (value.vt == VT_BSTR && VariantToText(value).isEmpty()))
        values.RemoveValue(field.id);
    else
        values.SetValue(field.id, value);
    if (m_mode == ShowsJob)
        m_document->SetJobDetailsValues(values);
    else if (m_mode == ShowsFolder)
        m_document->SetFolderDetails(m_folder, values);
    else
        m_document->SetFamilyDetails(m_family, values);
}

void COtherDetailsView::OnEndLabelEdit(GridNotify& notify)
{
    // An editor closed without a change must not write to the document.
    if (!m_grid->GetModified(notify.iRow, notify.iColumn))
        return;
    RunReported([&] { StoreRow(notify.iRow); });
    m_grid->SetModified(false, notify.iRow, notify.iColumn);
}

// Opens the dialogs behind the online and graphic cells. For other cells it does nothing and the
// grid's own editor goes ahead.
void COtherDetailsView::OnBeginLabelEdit(GridNotify& notify)
{
    if (notify.iColumn != kValueCol)
        return;
    const int row = notify.iRow;
    if (row == m_onlineRow && row >= 0 && m_mode == ShowsFolder) {
        RunReported([&] { EditOnline(row); });
        return;
    }
    if (m_firstFieldRow >= 0 && row >= m_firstFieldRow && row - m_firstFieldRow < m_fields.GetCount() &&
        m_fields.GetAt(row - m_firstFieldRow).type == DFT_GRAPHIC)
        RunReported([&] { EditGraphic(row); });
}

void COtherDetailsView::EditOnline(int row)
{
    // A copy, because m_folder can change while the dialog runs its own event loop; the two are
    // compared afterwards.
    const CObjectID folder = m_folder;
    QWidget* focus = QApplication::focusWidget();
    CFolderOnlineDlg dialog(m_document->GetFolderExcludeOnline(folder), m_document->GetFolderPresentOnline(folder), this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (focus)
        focus->setFocus();
    // The view may have moved on to another object while the dialog was open.
    if (!accepted || m_mode != ShowsFolder || m_folder != folder)
        return;
    m_document->SetFolderExcludeOnline(folder, dialog.ExcludeFlags());
    m_document->SetFolderPresentOnline(folder, dialog.PresentFlags());
    // The text is formatted from what the document now holds, the same way as when the grid was
    // filled.
    m_grid->SetItemText(row, kValueCol, OnlineText(folder));
    m_grid->RedrawCell(row, kValueCol);
}

void COtherDetailsView::EditGraphic(int row)
{
    const Variant value = m_grid->GetItemValue(row, kValueCol);
    const CObjectID current(value.vt == VT_EMPTY ? QString() : VariantToText(value));
    const GraphicFieldChoice choice = EditGraphicField(*m_document, current, this);
    if (choice.edit == GraphicFieldChoice::Unchanged)
        return;
    CWaitCursor wait;
    if (choice.edit == GraphicFieldChoice::Chosen) {
        // StoreRow takes the value from the cell, so the new id has to be there first. The
        // readable name follows once the id is stored.
        m_grid->SetItemValue(row, kValueCol, Variant(choice.graphic.Text()));
        StoreRow(row);
        m_grid->SetItemText(row, kValueCol, GraphicDisplayName(choice.path));
    } else {
        // An empty variant makes StoreRow remove the field's value instead of storing one.
        m_grid->SetItemValue(row, kValueCol, Variant());
        m_grid->SetItemText(row, kValueCol, QString());
        StoreRow(row);
        // The graphic let go of leaves the job once the row no longer names it.
        m_document->RemoveGraphic(current);
    }
    // The edit is already stored, so an EndLabelEdit for this cell must not store it a second
    // time.
    m_grid->SetModified(false, row, kValueCol);
    m_grid->RedrawCell(row, kValueCol);
}

void COtherDetailsView::OnEvent(EventSource*, Event* event)
{
    // The first matching class decides. A new or newly opened document starts with the job's own
    // details.
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        ShowJobDetails();
    } else if (dynamic_cast<FileClosingEvent*>(event)) {
        ClearDetails();
    } else if (dynamic_cast<ChangeFileEvent*>(event)) {
        if (m_mode == ShowsJob)
            Refresh();
    } else if (dynamic_cast<FileFreezeEvent*>(event) || dynamic_cast<PrePrintEvent*>(event)) {
        // An open editor stores its edit before the storage freezes or a print run starts.
        m_grid->EndEditing();
    } else if (dynamic_cast<DetailFieldsChangedEvent*>(event)) {
        Refresh();
    } else if ((m_mode == ShowsJob && dynamic_cast<DetailFileFieldsChangedEvent*>(event)) ||
               (m_mode == ShowsFolder && dynamic_cast<DetailFoldersFieldsChangedEvent*>(event)) ||
               (m_mode == ShowsFamily && dynamic_cast<DetailFamiliesFieldsChangedEvent*>(event))) {
        // A kind's list set on its own announces only that kind.
        Refresh();
    } else if (auto* folder = dynamic_cast<RemoveFolderEvent*>(event)) {
        // The removal of some other folder leaves the pane as it is.
        if (m_mode == ShowsFolder && folder->GetID() == m_folder)
            ClearDetails();
    } else if (auto* family = dynamic_cast<RemoveFamilyEvent*>(event)) {
        if (m_mode == ShowsFamily && family->GetID() == m_family)
            ClearDetails();
    } else if (dynamic_cast<FolderMultipleEndEvent*>(event)) {
        Refresh();
    }
}
