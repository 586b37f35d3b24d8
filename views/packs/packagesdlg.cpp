// CPackagesDlg: the packages and loose prices of a price list, checked on OK before any is stored.
#include "views/packs/packagesdlg.h"

#include "core/errorreport.h"
#include "document/documenttypes.h"
#include "platform/com/variant.h"
#include "platform/gdi/gditypes.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/gridctrl.h"
#include "views/common/griddialogparts.h"
#include "views/jobs/templatepathsdlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace {

// Edits a price list through two grids that act as the working copy. The constructor builds the
// controls, connects them and fills the grids from the price list; the buttons then insert, delete
// and swap grid rows without touching the list. Only accept writes back, after codes and prices in
// both grids have passed, by clearing the list and adding the rows again. Row 0 of a grid holds
// the headings, and the loose grid keeps two fixed group rows above its coded rows, so row limits
// differ between the grids.
const StringTableRegistration kPackagesdlgStrings{{1648, "Duplicate codes not allowed."},
                                       {1649, "Illegal cost value."},
                                       {1664, "Composite Group"},
                                       {1665, "Traditional Group"}};

constexpr COLORREF kLockedColour = 0xE0E0E0;

// A price that isn't valid leaves the variant as constructed, so the cell gets no amount. VT_CY
// counts ten-thousandths: 12.50 is held as 125000.
Variant PriceValue(const COleCurrency& price)
{
    Variant value;
    if (price.m_status == COleCurrency::valid) {
        value.vt = VT_CY;
        value.cyVal = price.m_cur;
    }
    return value;
}

// A cell's value as an amount: an empty or unreadable cell is null.
COleCurrency CellPrice(const Variant& value)
{
    if (value.vt == VT_EMPTY || value.vt == VT_NULL)
        return COleCurrency(0, COleCurrency::null);
    Variant cy;
    // A cell that already holds currency skips the conversion, and cy then stays unused; other
    // types, such as typed text, must convert or the amount is marked invalid.
    if (value.vt != VT_CY && FAILED(VariantChangeType(&cy, &value, 0, VT_CY)))
        return COleCurrency(0, COleCurrency::invalid);
    return COleCurrency(value.vt == VT_CY ? value.cyVal : cy.cyVal);
}

void LockCell(CGridCtrl* grid, int row, int col)
{
    grid->SetItemReadOnly(row, col, true);
    grid->SetItemBkColour(row, col, kLockedColour);
}

} // namespace

// The price list is kept by reference, so it must outlive the dialog.
CPackagesDlg::CPackagesDlg(CPackages& packages, QWidget* parent) : QDialog(parent), m_packages(packages)
{
    setObjectName(QStringLiteral("CPackagesDlg"));
    setWindowTitle(QStringLiteral("Packages"));
    auto makeGrid = [this](int id, const char* name) {
        auto* grid = new CGridCtrl(this);
        grid->setObjectName(QString::fromLatin1(name));
        grid->setProperty("controlId", id);
        // The window title carries the column headings: SetUpGrid later hands it to the grid setup
        // as the heading text.
        grid->setWindowTitle(QStringLiteral("Code|Description|Price"));
        return grid;
    };
    m_packagesGrid = makeGrid(IDC_PACKAGES, "packages");
    m_looseGrid = makeGrid(IDC_LOOSE, "loose");
    // The map is keyed by control id. The code below indexes it directly, so an id used there must
    // be listed here.
    m_buttons = MakeDialogButtons(this, {
        {IDC_PACKAGE_UP, "", "packageUp"},        {IDC_PACKAGE_DOWN, "", "packageDown"},
        {IDC_PACKAGE_NEW, "&New", "packageNew"},  {IDC_PACKAGE_REMOVE, "&Remove", "packageRemove"},
        {IDC_LOOSE_NEW, "N&ew", "looseNew"},      {IDC_LOOSE_REMOVE, "Remo&ve", "looseRemove"},
        {IDC_LOOSE_UP, "", "looseUp"},            {IDC_LOOSE_DOWN, "", "looseDown"},
    });
    auto* packagesLabel = new QLabel(QStringLiteral("&Bundled"), this);
    packagesLabel->setBuddy(m_packagesGrid);
    auto* looseLabel = new QLabel(QStringLiteral("&Loose/extra composite, group && portrait pack components"), this);
    looseLabel->setBuddy(m_looseGrid);
    QDialogButtonBox* okCancel = MakeOkCancel(this);
    auto* layout = new QGridLayout(this);
    layout->addWidget(packagesLabel, 0, 0);
    layout->addWidget(m_packagesGrid, 1, 0);
    layout->addLayout(ButtonColumn(m_buttons, {IDC_PACKAGE_UP, IDC_PACKAGE_DOWN, IDC_PACKAGE_NEW, IDC_PACKAGE_REMOVE}), 1, 1);
    layout->addWidget(looseLabel, 2, 0);
    layout->addWidget(m_looseGrid, 3, 0);
    layout->addLayout(ButtonColumn(m_buttons, {IDC_LOOSE_NEW, IDC_LOOSE_REMOVE, IDC_LOOSE_UP, IDC_LOOSE_DOWN}), 3, 1);
    layout->addWidget(okCancel, 4, 0, 1, 2);
    resize(520, 460);

    connect(m_buttons[IDC_PACKAGE_NEW], &QPushButton::clicked, this, &CPackagesDlg::OnNewPackage);
    connect(m_buttons[IDC_PACKAGE_REMOVE], &QPushButton::clicked, this, &CPackagesDlg::OnRemovePackage);
    connect(m_buttons[IDC_LOOSE_NEW], &QPushButton::clicked, this, &CPackagesDlg::OnNewLoose);
    connect(m_buttons[IDC_LOOSE_REMOVE], &QPushButton::clicked, this, &CPackagesDlg::OnRemoveLoose);
    connect(m_buttons[IDC_PACKAGE_UP], &QPushButton::clicked, this, [this] { OnMove(m_packagesGrid, -1); });
    connect(m_buttons[IDC_PACKAGE_DOWN], &QPushButton::clicked, this, [this] { OnMove(m_packagesGrid, 1); });
    connect(m_buttons[IDC_LOOSE_UP], &QPushButton::clicked, this, [this] { OnMove(m_looseGrid, -1); });
    connect(m_buttons[IDC_LOOSE_DOWN], &QPushButton::clicked, this, [this] { OnMove(m_looseGrid, 1); });
    // Both grids and the button map exist by now, so a notification that arrives while the grids
    // are being filled finds what UpdateButtons reads.
    for (CGridCtrl* grid : {m_packagesGrid, m_looseGrid})
        for (auto signal : {&CGridCtrl::RowSelectionChanged, &CGridCtrl::FocusArrived})
            connect(grid, signal, this, [this](GridNotify&) { UpdateButtons(); });

    RunCommand([this] {
        SetUpGrid(m_packagesGrid);
        SetUpGrid(m_looseGrid);
        FillPackages();
        FillLoose();
        m_buttons[IDC_PACKAGE_UP]->setIcon(CTemplatePathsDlg::ArrowIcon(true));
        m_buttons[IDC_LOOSE_UP]->setIcon(CTemplatePathsDlg::ArrowIcon(true));
        m_buttons[IDC_PACKAGE_DOWN]->setIcon(CTemplatePathsDlg::ArrowIcon(false));
        m_buttons[IDC_LOOSE_DOWN]->setIcon(CTemplatePathsDlg::ArrowIcon(false));
    });
    // The row counts are final only after filling, and the Down buttons depend on them.
    UpdateButtons();
}

CPackagesDlg::~CPackagesDlg() = default;

QPushButton* CPackagesDlg::Button(int id) const
{
    // Uses find because operator[] would add a null entry for an unknown id and can't be called on
    // a const map.
    auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

void CPackagesDlg::SetUpGrid(CGridCtrl* grid)
{
    const DialogBaseUnits base = GetDialogBaseUnits();
    SetUpListEditGrid(grid, 4, grid->windowTitle());
    for (int col = kCodeColumn; col <= kPriceColumn; ++col)
        grid->SetItemFormat(0, col, (col == kPriceColumn ? DT_RIGHT : 0) | DT_VCENTER | DT_SINGLELINE);
    // At least wide enough for the column's heading: a code column of "C..." says nothing.
    const auto wide = [grid](int col, int units, const DialogBaseUnits& b) {
        // The heading's text width gets two average characters and 6 pixels of room. A 30 pixel
        // heading with 6 pixel characters needs 48, which wins over 20 dialog units at a base
        // width of 6, that is 30 pixels.
        const int heading = grid->fontMetrics().horizontalAdvance(grid->GetItemText(0, col)) + 2 * grid->fontMetrics().averageCharWidth() + 6;
        return std::max(DialogUnitsToPixelsX(units, b), heading);
    };
    grid->SetColumnWidth(kCodeColumn, wide(kCodeColumn, 20, base));
    grid->SetColumnWidth(kPriceColumn, wide(kPriceColumn, 40, base));
    // The column's item is read, given a currency kind and written back, so its other settings are
    // kept.
    GridItem price = grid->GetColumnItem(kPriceColumn);
    price.mask |= GVIF_KIND;
    price.kind = GVK_CURRENCY;
    grid->SetColumnItem(kPriceColumn, price);
    grid->SetStretchColumn(kDescriptionColumn);
}

// Returns the new row's index, which FillLoose needs to lock cells in it.
int CPackagesDlg::AppendRow(CGridCtrl* grid, const QString& code, const QString& description, const COleCurrency& price)
{
    const int row = grid->InsertRow(QString());
    grid->SetItemText(row, kCodeColumn, code);
    grid->SetItemText(row, kDescriptionColumn, description);
    grid->SetItemValue(row, kPriceColumn, PriceValue(price));
    return row;
}

void CPackagesDlg::FillPackages()
{
    // Name and price are looked up by code, not by position, which is one reason why codes have to
    // be unique.
    for (auto p = m_packages.GetFirstPackage(); p.IsValid(); p = m_packages.GetNextPackage(p))
        AppendRow(m_packagesGrid, p.GetCode(), m_packages.GetName(p.GetCode()), m_packages.GetPrice(p.GetCode()));
}

void CPackagesDlg::FillLoose()
{
    // The group rows must go in first: accept reads them back by the fixed rows 1 and 2. They have
    // no code, and their code and description cells are locked because neither is stored.
    const int composite = AppendRow(m_looseGrid, QString(), LoadString(IDS_COMPOSITE_GROUP), m_packages.GetCompositeGroupPrice());
    const int traditional =
        AppendRow(m_looseGrid, QString(), LoadString(IDS_TRADITIONAL_GROUP), m_packages.GetTraditionalGroupPrice());
    for (int row : {composite, traditional}) {
        LockCell(m_looseGrid, row, kCodeColumn);
        LockCell(m_looseGrid, row, kDescriptionColumn);
    }
    for (auto p = m_packages.GetFirstLoosePrice(); p.IsValid(); p = m_packages.GetNextLoosePrice(p)) {
        const int row = AppendRow(m_looseGrid, p.GetCode(), QString(), m_packages.GetLoosePrice(p.GetCode()));
        // A loose price is stored as code and amount, so a description typed here would be lost.
        LockCell(m_looseGrid, row, kDescriptionColumn);
    }
}

void CPackagesDlg::showEvent(QShowEvent* event)
{
    // The base class handles the event first; the columns are stretched on showing, when the
    // layout has given the grids their width.
    QDialog::showEvent(event);
    m_packagesGrid->StretchColumns();
    m_looseGrid->StretchColumns();
}

void CPackagesDlg::OnNewPackage()
{
    const int row = m_packagesGrid->InsertRow(QString());
    m_packagesGrid->SetFocusRow(row);
    // The focus cell has to be set before EditFocusCell, which opens the editor there, so the user
    // can type the code at once.
    m_packagesGrid->SetFocusCell(row, kCodeColumn);
    m_packagesGrid->EnsureVisible(row, kCodeColumn);
    UpdateButtons();
    m_packagesGrid->setFocus();
    m_packagesGrid->EditFocusCell();
}

void CPackagesDlg::OnNewLoose()
{
    const int row = m_looseGrid->InsertRow(QString());
    LockCell(m_looseGrid, row, kDescriptionColumn);
    m_looseGrid->SetFocusRow(row);
    m_looseGrid->SetFocusCell(row, kCodeColumn);
    m_looseGrid->EnsureVisible(row, kCodeColumn);
    UpdateButtons();
    m_looseGrid->setFocus();
    m_looseGrid->EditFocusCell();
}

void CPackagesDlg::OnRemovePackage()
{
    const int row = m_packagesGrid->GetFocusCell().row;
    // Row 0 is the heading, and a negative row means that no cell has the focus; neither may be
    // deleted.
    if (row > 0 && row < m_packagesGrid->GetRowCount())
        m_packagesGrid->DeleteRow(row);
    UpdateButtons();
}

void CPackagesDlg::OnRemoveLoose()
{
    // The two group rows stay.
    const int row = m_looseGrid->GetFocusCell().row;
    if (row >= kFirstLooseRow && row < m_looseGrid->GetRowCount())
        m_looseGrid->DeleteRow(row);
    UpdateButtons();
}

void CPackagesDlg::OnMove(CGridCtrl* grid, int step)
{
    // The lowest row that may move or be swapped with. In the loose grid, moving row 3 up would
    // give 2, which is below 3, so nothing happens and the group rows keep their places.
    const int first = grid == m_looseGrid ? int(kFirstLooseRow) : 1;
    const int row = grid->GetFocusCell().row;
    const int other = row + step;
    if (row >= first && other >= first && other < grid->GetRowCount()) {
        // An open edit is ended before the swap, so its text lands in the row where it was typed.
        grid->EndEditing();
        grid->SwapRows(row, other);
        grid->SetFocusRow(other);
        const int col = grid->GetFocusCell().col;
        // The focus follows the moved row, so repeated clicks carry the same row on; without a
        // proper column it goes to the code column.
        grid->SetFocusCell(other, col > 0 ? col : int(kCodeColumn));
    }
    UpdateButtons();
}

void CPackagesDlg::UpdateButtons()
{
    const int r1 = m_packagesGrid->GetFocusCell().row;
    const int r2 = m_looseGrid->GetFocusCell().row;
    const int n1 = m_packagesGrid->GetRowCount();
    const int n2 = m_looseGrid->GetRowCount();
    m_buttons[IDC_PACKAGE_NEW]->setEnabled(true);
    m_buttons[IDC_LOOSE_NEW]->setEnabled(true);
    m_buttons[IDC_PACKAGE_REMOVE]->setEnabled(r1 > 0);
    m_buttons[IDC_PACKAGE_UP]->setEnabled(r1 > 1);
    m_buttons[IDC_PACKAGE_DOWN]->setEnabled(r1 > 0 && r1 + 1 < n1);
    // The literals 2 and 3 repeat the limits from kFirstLooseRow and must change with it. With
    // rows 0 to 4 and the focus on row 3, Remove and Down are enabled and Up is not.
    m_buttons[IDC_LOOSE_REMOVE]->setEnabled(r2 > 2);
    m_buttons[IDC_LOOSE_UP]->setEnabled(r2 > 3);
    m_buttons[IDC_LOOSE_DOWN]->setEnabled(r2 > 2 && r2 + 1 < n2);
}

// The cell is focused and scrolled into view before the message box blocks, so the user sees the
// fault behind it and returns to it afterwards.
void CPackagesDlg::FocusFault(CGridCtrl* grid, int row, int col, UINT message)
{
    grid->SetFocusRow(row);
    grid->SetFocusCell(row, col);
    grid->EnsureVisible(row, col);
    grid->setFocus();
    AfxMessageBox(message, MB_OK);
}

bool CPackagesDlg::CheckCodes(CGridCtrl* grid, int firstRow)
{
    // The price list's own comparison: a pair it takes for one code never reaches it.
    std::set<QString, CodeLessNoCase> seen;
    for (int row = firstRow; row < grid->GetRowCount(); ++row) {
        const QString code = grid->GetItemText(row, kCodeColumn);
        // The later row of a pair gets the focus. An empty code counts like any other, so one
        // blank code passes and a second is refused; the loose grid is therefore checked from row
        // 3, past the two group rows without codes.
        if (seen.count(code)) {
            FocusFault(grid, row, kCodeColumn, IDS_DUPLICATE_CODES);
            return false;
        }
        seen.insert(code);
    }
    return true;
}

bool CPackagesDlg::CheckPrices(CGridCtrl* grid, int firstRow)
{
    for (int row = firstRow; row < grid->GetRowCount(); ++row) {
        const Variant value = grid->GetItemValue(row, kPriceColumn);
        const COleCurrency price = CellPrice(value);
        // Text that reads as no amount would be stored as no price at all.
        const bool unreadable = price.m_status == COleCurrency::invalid
                                || (price.m_status == COleCurrency::null
                                    && !grid->GetItemText(row, kPriceColumn).trimmed().isEmpty());
        // An empty cell passes and is stored as a null price, and zero passes too; negative
        // amounts are refused.
        if (unreadable || (price.m_status == COleCurrency::valid && price.Scaled() < 0)) {
            FocusFault(grid, row, kPriceColumn, IDS_ILLEGAL_COST);
            return false;
        }
    }
    return true;
}

void CPackagesDlg::accept()
{
    // Ending the edits first puts a value still being typed into its cell, where the checks and
    // the loops below can read it.
    m_packagesGrid->EndEditing();
    m_looseGrid->EndEditing();
    // Evaluation stops at the first failure, so the user gets one message at a time. The price
    // list is still untouched at this point and the dialog stays open. Prices are checked from row
    // 1 in the loose grid as well, because the group rows do have prices.
    if (!CheckCodes(m_packagesGrid, 1) || !CheckCodes(m_looseGrid, kFirstLooseRow) || !CheckPrices(m_packagesGrid, 1)
        || !CheckPrices(m_looseGrid, 1))
        return;
    // Rows removed or renamed in the grids must vanish from the list, so it is emptied and rebuilt
    // in grid order.
    m_packages.Clear();
    for (int row = 1; row < m_packagesGrid->GetRowCount(); ++row)
        m_packages.AddPackage(m_packagesGrid->GetItemText(row, kCodeColumn),
                              m_packagesGrid->GetItemText(row, kDescriptionColumn),
                              CellPrice(m_packagesGrid->GetItemValue(row, kPriceColumn)));
    m_packages.SetCompositeGroupPrice(CellPrice(m_looseGrid->GetItemValue(kCompositeGroupRow, kPriceColumn)));
    m_packages.SetTraditionalGroupPrice(CellPrice(m_looseGrid->GetItemValue(kTraditionalGroupRow, kPriceColumn)));
    for (int row = kFirstLooseRow; row < m_looseGrid->GetRowCount(); ++row)
        m_packages.AddLoosePrice(m_looseGrid->GetItemText(row, kCodeColumn),
                                 CellPrice(m_looseGrid->GetItemValue(row, kPriceColumn)));
    QDialog::accept();
}

bool RunPackagesDialog(CPackages& packages, QWidget* parent)
{
    CPackagesDlg dialog(packages, parent);
    // False means cancelled, in which case the price list is unchanged, since the dialog writes to
    // it nowhere but in accept.
    return dialog.exec() == QDialog::Accepted;
}
