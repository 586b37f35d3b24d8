// CPacksDlg and CPacksSetsPpg: the pack sets of a job, set by set, with the packs of each.
#include "views/setup/packsdlg.h"

#include "core/base64.h"
#include "core/errorreport.h"
#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/variant.h"
#include "platform/ui/stringtable.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/gridctrl.h"
#include "views/common/griddialogparts.h"
#include "views/jobs/templatepathsdlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Edits pack sets in two linked grids: the upper lists the sets, the lower shows the packs of the
// focused one. Each set row carries an id as row data, which leads to a record in m_rows with the
// set's key and entries. Pack edits live in the lower grid until StoreSetPacks copies them into
// the record of m_shownSet, so that must run before another set is shown. The dialog calls
// OnInitDialog, then OnSetActive, and on OK OnKillActive, which rebuilds the sets of the CPacks
// object from the rows and records.
const StringTableRegistration kPacksdlgStrings{{1360, "[none]"}, {1393, "Packs"}};

// Column 0 holds no data of its own in either grid; in the sets grid its read-only flag marks the
// whole set as locked.
constexpr int kDescriptionColumn = 1;
constexpr int kPackColumn = 1;
constexpr int kPackDescriptionColumn = 2;
constexpr int kKeyColumn = 3;

// Gives each new set a fresh GUID as its key. A failure throws, so call it inside RunCommand, as
// OnNewSet does.
QString NewSetKey()
{
    GUID guid;
    if (FAILED(CoCreateGuid(&guid)))
        THROW_MYEXCEPTION(E_FAIL);
    return QString::fromLatin1(GuidToKeyText(&guid));
}

// A cell value as text, whatever type it holds.
QString ValueText(const VARIANT& value)
{
    if (value.vt == VT_BSTR)
        return BstrToQString(value.bstrVal);
    Variant text;
    // Empty, null and unconvertible values all become an empty text, the same value as the [none]
    // choice.
    if (value.vt == VT_EMPTY || value.vt == VT_NULL || FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)))
        return QString();
    return BstrToQString(text.bstrVal);
}

} // namespace

CPacksSetsPpg::CPacksSetsPpg(CPacks& packs, QWidget* parent) : QWidget(parent), m_working(packs)
{
    setObjectName(QStringLiteral("CPacksSetsPpg"));
    setWindowTitle(QStringLiteral("Sets"));
    m_sets = new CGridCtrl(this);
    m_sets->setObjectName(QStringLiteral("sets"));
    m_sets->setProperty("controlId", int(IDC_SETS));
    m_sets->setWindowTitle(QStringLiteral("Description"));
    m_packs = new CGridCtrl(this);
    m_packs->setObjectName(QStringLiteral("packs"));
    m_packs->setProperty("controlId", int(IDC_PACKS));
    m_packs->setWindowTitle(QStringLiteral("Pack|Description|Key"));
    auto* setsLabel = new QLabel(QStringLiteral("Set &list"), this);
    setsLabel->setBuddy(m_sets);
    auto* packsLabel = new QLabel(QStringLiteral("&Packs in set"), this);
    packsLabel->setBuddy(m_packs);
    m_buttons = MakeDialogButtons(this, {
        {IDC_NEW_SET, "&New", "newSet"},         {IDC_REMOVE_SET, "Remo&ve", "removeSet"},
        {IDC_ADD_PACK, "&Add", "addPack"},       {IDC_REMOVE_PACK, "&Remove", "removePack"},
        {IDC_SET_UP, "", "setUp"},               {IDC_SET_DOWN, "", "setDown"},
        {IDC_PACK_UP, "", "packUp"},             {IDC_PACK_DOWN, "", "packDown"},
    });
    auto* layout = new QGridLayout(this);
    layout->addWidget(setsLabel, 0, 0);
    layout->addWidget(m_sets, 1, 0);
    layout->addLayout(ButtonColumn(m_buttons, {IDC_NEW_SET, IDC_REMOVE_SET, IDC_SET_UP, IDC_SET_DOWN}), 1, 1);
    layout->addWidget(packsLabel, 2, 0);
    layout->addWidget(m_packs, 3, 0);
    layout->addLayout(ButtonColumn(m_buttons, {IDC_ADD_PACK, IDC_REMOVE_PACK, IDC_PACK_UP, IDC_PACK_DOWN}), 3, 1);

    connect(m_buttons[IDC_NEW_SET], &QPushButton::clicked, this, &CPacksSetsPpg::OnNewSet);
    connect(m_buttons[IDC_REMOVE_SET], &QPushButton::clicked, this, &CPacksSetsPpg::OnRemoveSet);
    connect(m_buttons[IDC_ADD_PACK], &QPushButton::clicked, this, &CPacksSetsPpg::OnAddPack);
    connect(m_buttons[IDC_REMOVE_PACK], &QPushButton::clicked, this, &CPacksSetsPpg::OnRemovePack);
    connect(m_buttons[IDC_SET_UP], &QPushButton::clicked, this, [this] { OnMoveSet(-1); });
    connect(m_buttons[IDC_SET_DOWN], &QPushButton::clicked, this, [this] { OnMoveSet(1); });
    connect(m_buttons[IDC_PACK_UP], &QPushButton::clicked, this, [this] { OnMovePack(-1); });
    connect(m_buttons[IDC_PACK_DOWN], &QPushButton::clicked, this, [this] { OnMovePack(1); });
    // The focus reaches a row by click, key or program: each of these may have moved it.
    for (auto signal : {&CGridCtrl::RowSelectionChanged, &CGridCtrl::FocusArrived})
        connect(m_sets, signal, this, [this](GridNotify&) { OnSetFocusChanged(); });
    // The record has to be dropped while the row still exists, because its id is read from the row
    // data.
    connect(m_sets, &CGridCtrl::RowDeleting, this, [this](GridNotify& notify) { OnSetRowDeleted(notify.iRow); });
    for (auto signal : {&CGridCtrl::RowSelectionChanged, &CGridCtrl::FocusArrived})
        connect(m_packs, signal, this, [this](GridNotify&) { UpdateButtons(); });
}

CPacksSetsPpg::~CPacksSetsPpg() = default;

// An unknown id gives null, whereas indexing the map with it would add an empty entry.
QPushButton* CPacksSetsPpg::Button(int id) const
{
    auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

bool CPacksSetsPpg::OnInitDialog()
{
    return RunCommand([this] {
        SetUpListEditGrid(m_sets, 2, m_sets->windowTitle());
        m_sets->SetStretchColumn(kDescriptionColumn);
        SetUpPacksGrid();
        m_buttons[IDC_SET_UP]->setIcon(CTemplatePathsDlg::ArrowIcon(true));
        m_buttons[IDC_SET_DOWN]->setIcon(CTemplatePathsDlg::ArrowIcon(false));
        m_buttons[IDC_PACK_UP]->setIcon(CTemplatePathsDlg::ArrowIcon(true));
        m_buttons[IDC_PACK_DOWN]->setIcon(CTemplatePathsDlg::ArrowIcon(false));
        // Redrawing is held back until all rows are in, so the grid is painted once.
        m_sets->SetRedraw(false);
        for (int i = 0; i < m_working.GetSetCount(); ++i)
            AddSetRow(m_working.GetSet(i));
        // No set is focused yet.
        m_sets->SetFocusCell(-1, -1);
        m_sets->SetRedraw(true, true);
        ShowSetPacks();
        UpdateButtons();
    });
}

// The pack column becomes a choice list here; its choices come later from FillPackChoices. The
// widths 8, 10 and 3 are dialog units, and stretching then spreads the columns over the grid.
void CPacksSetsPpg::SetUpPacksGrid()
{
    const DialogBaseUnits base = GetDialogBaseUnits();
    SetUpListEditGrid(m_packs, 4, m_packs->windowTitle());
    GridItem pack = m_packs->GetColumnItem(kPackColumn);
    pack.mask |= GVIF_KIND;
    pack.kind = GVK_CHOICE;
    m_packs->SetColumnItem(kPackColumn, pack);
    m_packs->SetColumnWidth(kPackColumn, DialogUnitsToPixelsX(8, base));
    m_packs->SetColumnWidth(kPackDescriptionColumn, DialogUnitsToPixelsX(10, base));
    m_packs->SetColumnWidth(kKeyColumn, DialogUnitsToPixelsX(3, base));
    m_packs->SetStretchAllColumns();
}

// Adds a grid row and its record together, or neither. Returns the new row, or -1 on failure.
int CPacksSetsPpg::AddSetRow(const CPacks::CSet& set)
{
    int row = -1;
    // Ids only count up and are never reused, so a row keeps finding its record after rows are
    // swapped or deleted, which a row number would not allow.
    const LONG id = m_nextRowId++;
    const bool done = RunCommand([&] {
        auto record = std::make_unique<SetRow>();
        record->key = set.key;
        for (int i = 0; i < set.GetEntryCount(); ++i)
            record->entries.push_back(set.GetEntry(i));
        m_rows[id] = std::move(record);
        row = m_sets->InsertRow(QString());
        m_sets->SetItemText(row, kDescriptionColumn, set.description);
        if (set.readOnly) {
            m_sets->SetItemReadOnly(row, 0, true);
            m_sets->SetItemReadOnly(row, kDescriptionColumn, true);
        }
        m_sets->SetRowData(row, Variant(id));
    });
    if (!done) {
        // A failure may come before or after the row was inserted. The row goes first, then the
        // record; erasing an id that is already gone does nothing.
        if (row >= 0)
            m_sets->DeleteRow(row);
        m_rows.erase(id);
        return -1;
    }
    return row;
}

// Returns null for the header row 0, for a row out of range and for a row without an id. The
// record stays owned by m_rows, so the pointer is good only until that set is removed.
CPacksSetsPpg::SetRow* CPacksSetsPpg::RowRecord(int row) const
{
    if (row < 1 || row >= m_sets->GetRowCount())
        return nullptr;
    const Variant rowData = m_sets->GetRowData(row);
    if (rowData.vt != VT_I4)
        return nullptr;
    auto it = m_rows.find(rowData.lVal);
    return it == m_rows.end() ? nullptr : it->second.get();
}

void CPacksSetsPpg::OnSetRowDeleted(int row)
{
    const Variant rowData = m_sets->GetRowData(row);
    if (rowData.vt == VT_I4)
        m_rows.erase(rowData.lVal);
    // m_shownSet is a row number and must follow the deletion: with row 3 shown, deleting row 1
    // makes it 2. If the shown row itself goes, -1 keeps StoreSetPacks from writing its packs into
    // another set.
    if (m_shownSet == row)
        m_shownSet = -1;
    else if (m_shownSet > row)
        --m_shownSet;
}

void CPacksSetsPpg::OnSetActive()
{
    FillPackChoices();
    ShowSetPacks();
}

// The cell value is the layout's name and the text shown is its description. The empty value for
// [none] is also what OnAddPack puts in a new row.
void CPacksSetsPpg::FillPackChoices()
{
    VariantLabels choices;
    choices.emplace_back(Variant(QString()), LoadString(1360));
    for (int i = 0; i < m_working.GetLayoutCount(); ++i) {
        const CPacks::Layout& layout = m_working.GetLayout(i);
        choices.emplace_back(Variant(layout.name), layout.description);
    }
    m_packs->SetColumnChoices(kPackColumn, choices);
}

// Replaces the lower grid with the entries of the focused set and makes that set m_shownSet. Edits
// still in the grid are lost unless StoreSetPacks ran first. With no set focused the grid ends up
// with its header only.
void CPacksSetsPpg::ShowSetPacks()
{
    m_packs->SetRedraw(false);
    m_packs->DeleteNonFixedRows();
    m_shownSet = m_sets->GetFocusCell().row;
    if (const SetRow* record = m_shownSet > 0 ? RowRecord(m_shownSet) : nullptr) {
        const bool readOnly = m_sets->IsItemReadOnly(m_shownSet, 0);
        for (const CPacks::CSet::Entry& entry : record->entries) {
            const int row = m_packs->InsertRow(QString());
            m_packs->SetItemValue(row, kPackColumn, Variant(entry.layout));
            m_packs->SetItemText(row, kPackDescriptionColumn, entry.description);
            m_packs->SetItemText(row, kKeyColumn, entry.keyCode);
            // The lock of a set reaches its packs cell by cell, since the lower grid is rebuilt
            // for each set.
            if (readOnly)
                for (int col = kPackColumn; col <= kKeyColumn; ++col)
                    m_packs->SetItemReadOnly(row, col, true);
        }
    }
    m_packs->SetRedraw(true, true);
}

// Copies the lower grid back into the record of the shown set, in row order, and does nothing when
// no set is shown.
void CPacksSetsPpg::StoreSetPacks()
{
    SetRow* record = m_shownSet > 0 ? RowRecord(m_shownSet) : nullptr;
    if (!record)
        return;
    // An open cell edit is ended first, so that what was typed is in the cell before the cells are
    // read.
    m_packs->EndEditing();
    record->entries.clear();
    for (int row = 1; row < m_packs->GetRowCount(); ++row)
        record->entries.push_back({ValueText(m_packs->GetItemValue(row, kPackColumn)),
                                   m_packs->GetItemText(row, kPackDescriptionColumn), m_packs->GetItemText(row, kKeyColumn)});
}

void CPacksSetsPpg::UpdateButtons()
{
    const int s = m_sets->GetFocusCell().row;
    const int p = m_packs->GetFocusCell().row;
    // A read-only set can be neither moved nor removed, and its packs cannot be changed; only New
    // stays available.
    const bool locked = s != -1 && m_sets->IsItemReadOnly(s, 0);
    const int sets = m_sets->GetRowCount();
    const int packs = m_packs->GetRowCount();
    m_buttons[IDC_ADD_PACK]->setEnabled(!locked && s > 0);
    m_buttons[IDC_REMOVE_SET]->setEnabled(!locked && s > 0);
    m_buttons[IDC_REMOVE_PACK]->setEnabled(!locked && p > 0);
    m_buttons[IDC_SET_UP]->setEnabled(!locked && s >= 2);
    // Row counts include the header, so three sets give 4. In row 3 the test 3 + 1 < 4 fails and
    // Down is off; in row 1 Up is off because it needs at least row 2.
    m_buttons[IDC_SET_DOWN]->setEnabled(!locked && s > 0 && s + 1 < sets);
    m_buttons[IDC_PACK_UP]->setEnabled(!locked && p >= 2);
    m_buttons[IDC_PACK_DOWN]->setEnabled(!locked && p > 0 && p + 1 < packs);
}

void CPacksSetsPpg::OnSetFocusChanged()
{
    // Rebuilding the lower grid for the same row would lose its focus and any edit in progress, so
    // only the buttons are refreshed.
    if (m_sets->GetFocusCell().row == m_shownSet) {
        UpdateButtons();
        return;
    }
    // Store before show: ShowSetPacks empties the grid and moves m_shownSet to the new row.
    StoreSetPacks();
    ShowSetPacks();
    UpdateButtons();
}

void CPacksSetsPpg::OnNewSet()
{
    RunCommand([this] {
        // The packs on screen belong to the set shown until now and are saved before the new,
        // empty set takes the grid.
        StoreSetPacks();
        CPacks::CSet set;
        set.key = NewSetKey();
        const int row = AddSetRow(set);
        if (row < 0)
            return;
        m_sets->SetFocusRow(row);
        m_sets->SetFocusCell(row, kDescriptionColumn);
        m_sets->EnsureVisible(row, kDescriptionColumn);
        ShowSetPacks();
        UpdateButtons();
        // The keyboard focus must be in the grid before the edit opens, so the user can type the
        // description at once.
        m_sets->setFocus();
        m_sets->EditFocusCell();
    });
}

void CPacksSetsPpg::OnRemoveSet()
{
    const int row = m_sets->GetFocusCell().row;
    if (row < 1 || row >= m_sets->GetRowCount())
        return;
    m_sets->DeleteRow(row);
    // The deleted set's packs are not stored; the lower grid is filled afresh from whichever row
    // has the focus now.
    ShowSetPacks();
    UpdateButtons();
}

// The new pack exists only as a grid row at first; it joins the set's entries at the next
// StoreSetPacks. UpdateButtons keeps this command off while no set is focused or the set is
// locked.
void CPacksSetsPpg::OnAddPack()
{
    const int row = m_packs->InsertRow(QString());
    m_packs->SetItemValue(row, kPackColumn, Variant(QString()));
    m_packs->SetFocusRow(row);
    m_packs->SetFocusCell(row, kPackColumn);
    m_packs->EnsureVisible(row, kPackColumn);
    UpdateButtons();
    m_packs->setFocus();
    m_packs->EditFocusCell();
}

void CPacksSetsPpg::OnRemovePack()
{
    const int row = m_packs->GetFocusCell().row;
    if (row < 1 || row >= m_packs->GetRowCount())
        return;
    m_packs->DeleteRow(row);
    UpdateButtons();
}

void CPacksSetsPpg::OnMoveSet(int step)
{
    const int row = m_sets->GetFocusCell().row;
    const int other = row + step;
    if (row < 1 || other < 1 || other >= m_sets->GetRowCount())
        return;
    // The packs shown go into their row before the rows change places.
    StoreSetPacks();
    // With -1 nothing can be stored under the old row number after the swap, and the
    // OnSetFocusChanged at the end does not take the moved row for the one already shown. If
    // setting the focus has raised the signal by then, that last call just updates the buttons.
    m_shownSet = -1;
    m_sets->EndEditing();
    m_sets->SwapRows(row, other);
    m_sets->SetFocusRow(other);
    m_sets->SetFocusCell(other, kDescriptionColumn);
    OnSetFocusChanged();
}

void CPacksSetsPpg::OnMovePack(int step)
{
    const int row = m_packs->GetFocusCell().row;
    const int other = row + step;
    if (row < 1 || other < 1 || other >= m_packs->GetRowCount())
        return;
    // The edit ends before the swap, while its cell still belongs to the pack being edited.
    m_packs->EndEditing();
    m_packs->SwapRows(row, other);
    m_packs->SetFocusRow(other);
    // The focus stays in its column; column 0 or no column at all falls back to the pack column.
    m_packs->SetFocusCell(other, m_packs->GetFocusCell().col > 0 ? m_packs->GetFocusCell().col : kPackColumn);
    UpdateButtons();
}

// Writes the whole page back: the sets are cleared and added again in row order, so moves,
// removals and new sets need no tracking. Entries come from the records, which is why
// StoreSetPacks has to run first.
void CPacksSetsPpg::OnKillActive()
{
    StoreSetPacks();
    m_working.ClearSets();
    // Brings a description still being typed into its cell before the texts are read below.
    m_sets->EndEditing();
    for (int row = 1; row < m_sets->GetRowCount(); ++row) {
        const SetRow* record = RowRecord(row);
        CPacks::CSet set;
        set.readOnly = m_sets->IsItemReadOnly(row, 0);
        set.description = m_sets->GetItemText(row, kDescriptionColumn);
        if (record) {
            // An existing set goes back under the key it came with, even if its description or
            // place has changed.
            set.key = record->key;
            for (const CPacks::CSet::Entry& entry : record->entries)
                set.AddEntry(entry.layout, entry.description, entry.keyCode);
        }
        m_working.AddSet(set);
    }
}

CPacksDlg::CPacksDlg(CPacks& packs, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CPacksDlg"));
    setWindowTitle(LoadString(IDS_CAPTION));
    m_tabs = new QTabWidget(this);
    m_setsPage = new CPacksSetsPpg(packs, m_tabs);
    m_tabs->addTab(m_setsPage, m_setsPage->windowTitle());
    QDialogButtonBox* buttons = MakeOkCancel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    resize(460, 420);
    // The grids need their columns before OnSetActive can give the pack column its choices.
    m_setsPage->OnInitDialog();
    m_setsPage->OnSetActive();
}

CPacksDlg::~CPacksDlg() = default;

// The columns are stretched again here because the grids get their real size from the layout only
// when the dialog is shown.
void CPacksDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_setsPage->SetGrid()->StretchColumns();
    m_setsPage->PacksGrid()->StretchColumns();
}

// Only OK gets to OnKillActive; Cancel closes the dialog without writing the sets back.
void CPacksDlg::accept()
{
    m_setsPage->OnKillActive();
    QDialog::accept();
}

// Hands over a function that runs the dialog on the caller's packs and returns true only for OK.
// It has to be called before other code asks for the packs dialog through that runner.
void InstallPacksDialog()
{
    SetPacksDialogRunner([](CPacks& packs, QWidget* parent) {
        CPacksDlg dialog(packs, parent);
        return dialog.exec() == QDialog::Accepted;
    });
}
