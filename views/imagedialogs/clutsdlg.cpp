// The tone-curve list editor: a grid of the entries beside the tone-curve control of the curve
// library, which edits the current entry's curve object in place.
#include "views/imagedialogs/clutsdlg.h"

#include "core/base64.h"
#include "platform/com/activation.h"
#include "platform/com/guid.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/gridctrl.h"
#include "views/jobs/templatepathsdlg.h"
#include "zorimage/enginecalls.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
// Edits a list of tone curves on private copies and writes the caller's list back only in accept.
// The grid's heading is row 0, so grid row r belongs to m_rows[r - 1], and the two must change
// together. A single curve control serves all entries, and m_current is the row whose curve it
// holds. When the focus moves, the control's curve is taken into the old entry before the new one
// is shown. Names live in the grid while the dialog is open and are read from there on OK.
constexpr int kLutNameColumn = 1;
} // namespace

CLUTsDlg::CLUTsDlg(CLUTs& luts, bool output, const QString& selection, QWidget* parent)
    : QDialog(parent), m_luts(luts), m_output(output), m_selection(selection)
{
    setObjectName(QStringLiteral("CLUTsDlg"));
    setWindowTitle(QStringLiteral("Look Up Table (LUT) Editor"));
    m_grid = new CGridCtrl(this);
    m_grid->setObjectName(QString::number(IDC_LUTS));
    m_grid->setWindowTitle(QStringLiteral("Description"));
    auto* label = new QLabel(QStringLiteral("&Table"), this);
    label->setBuddy(m_grid);
    m_new = new QPushButton(QStringLiteral("&New"), this);
    m_remove = new QPushButton(QStringLiteral("&Remove"), this);
    m_up = new QPushButton(this);
    m_down = new QPushButton(this);
    m_up->setIcon(CTemplatePathsDlg::ArrowIcon(true));
    m_down->setIcon(CTemplatePathsDlg::ArrowIcon(false));
    m_up->setToolTip(QStringLiteral("Move up"));
    m_down->setToolTip(QStringLiteral("Move down"));
    const std::pair<QPushButton*, int> named[] = {{m_new, IDC_NEW}, {m_remove, IDC_REMOVE}, {m_up, IDC_UP}, {m_down, IDC_DOWN}};
    for (const auto& b : named) {
        b.first->setObjectName(QString::number(b.second));
        // Otherwise Enter in the dialog could press one of these buttons instead of OK.
        b.first->setAutoDefault(false);
    }
    auto* values = new QGroupBox(QStringLiteral("Values"), this);
    auto* valuesLayout = new QVBoxLayout(values);
    m_curveHost = new QWidget(values);
    m_curveHost->setObjectName(QString::number(IDC_LUT));
    m_curveHost->setMinimumSize(300, 340);
    valuesLayout->addWidget(m_curveHost);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CLUTsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CLUTsDlg::reject);

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {m_new, m_remove, m_up, m_down})
        side->addWidget(b);
    side->addStretch();
    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_grid, 1, 0);
    layout->addLayout(side, 1, 1);
    layout->addWidget(values, 0, 2, 2, 1);
    layout->addWidget(buttons, 2, 0, 1, 3);
    layout->setColumnStretch(0, 1);

    // The curve editor of the tone-curve library, made by its class id.
    ComPtr<IUnknown> object;
    engine::Check<ILutCtl>(CoCreateInstance(CLSID_LutCtl, nullptr, CLSCTX_ALL, IID_IUnknown,
                                            reinterpret_cast<void**>(object.ReleaseAndGetAddressOf())));
    m_control = engine::Query<ILutCtl>(object.Get());
    // A second interface of the same object: m_control carries the curve, m_place the position and
    // activation.
    m_place = engine::Query<IOleInPlaceObject>(object.Get());
    if (!m_control || !m_place)
        engine::RaiseError(E_NOINTERFACE, IID_ILutCtl);
    // The first rectangle equals the host's minimum size; PlaceControl fits it to the real size
    // once the dialog is laid out.
    engine::Check<IOleInPlaceObject>(m_place->InPlaceActivate(m_curveHost, RECT{0, 0, 300, 340}));

    // One fixed row and column, the names in column 1 under the grid's own title.
    const DialogBaseUnits base = GetDialogBaseUnits();
    m_grid->SetEditable(true);
    m_grid->SetListMode(true);
    m_grid->SetSingleSelection(true);
    m_grid->SetHeaderSort(false);
    m_grid->SetColumnCount(2);
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(1);
    m_grid->SetRowHeight(0, DialogUnitsToPixelsY(9, base));
    m_grid->SetColumnWidth(0, DialogUnitsToPixelsX(6.5, base));
    m_grid->SetItemText(0, kLutNameColumn, m_grid->windowTitle().section(QLatin1Char('|'), 0, 0));
    m_grid->SetStretchColumn(kLutNameColumn);
    m_grid->SetRedraw(false);
    int selected = -1;
    for (int i = 0; i < m_luts.GetCount(); ++i) {
        // Each entry is a copy on the heap, so its address stays the same when the vector grows or
        // its pointers are swapped.
        m_rows.push_back(std::make_unique<CLUT>(m_luts.At(i)));
        const int row = m_grid->InsertRow(QString());
        m_grid->SetItemText(row, kLutNameColumn, m_rows.back()->name);
        if (m_rows.back()->id == m_selection)
            selected = row;
    }
    m_grid->SetRedraw(true, true);
    // Row 0 is the heading, so a found entry is at 1 or above; -1 means that no id matched the
    // selection asked for.
    if (selected > 0) {
        m_grid->SetFocusRow(selected);
        m_grid->SetFocusCell(selected, kLutNameColumn);
    }
    // One handler serves all four signals. Several may come for a single click, which does no harm
    // because an unchanged row is neither saved nor loaded again. They are connected after the
    // filling, which therefore does not trigger them.
    for (auto signal : {&CGridCtrl::RowSelectionChanged, &CGridCtrl::SelectionChanged, &CGridCtrl::FocusArrived,
                        &CGridCtrl::RowDeleting})
        connect(m_grid, signal, this, [this](GridNotify&) { OnFocusRowChanged(); });
    connect(m_new, &QPushButton::clicked, this, &CLUTsDlg::OnNew);
    connect(m_remove, &QPushButton::clicked, this, &CLUTsDlg::OnRemove);
    connect(m_up, &QPushButton::clicked, this, [this] { OnMove(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { OnMove(1); });
    OnFocusRowChanged();
    resize(640, 420);
}

CLUTsDlg::~CLUTsDlg()
{
    // The destructor body runs before Qt deletes the child widgets, so the control leaves its host
    // while that still exists.
    if (m_place)
        m_place->InPlaceDeactivate();
}

// 1 and 2 are the Windows values IDOK and IDCANCEL, also used as the object names of the two
// buttons.
int CLUTsDlg::DoModal() { return exec() == QDialog::Accepted ? 1 : 2; }

QPushButton* CLUTsDlg::Button(int id) const
{
    switch (id) {
    case IDC_NEW: return m_new;
    case IDC_REMOVE: return m_remove;
    case IDC_UP: return m_up;
    case IDC_DOWN: return m_down;
    default: return nullptr;
    }
}

// Gives -1 for no focus, for the heading and for a row past the end, so callers need just one
// test.
int CLUTsDlg::FocusRow() const
{
    const int row = m_grid->GetFocusCell().row;
    return row > 0 && row < m_grid->GetRowCount() ? row : -1;
}

// Row 1 is m_rows[0]. Null for 0, -1 or a row beyond the entries, which makes SaveCurrent do
// nothing when no row is current.
CLUT* CLUTsDlg::RowEntry(int row) const
{
    return row >= 1 && row <= int(m_rows.size()) ? m_rows[std::size_t(row - 1)].get() : nullptr;
}

void CLUTsDlg::SaveCurrent()
{
    if (CLUT* entry = RowEntry(m_current))
        entry->TakeFrom(m_control.Get());
}

void CLUTsDlg::OnFocusRowChanged()
{
    const int row = FocusRow();
    if (row != m_current) {
        // Must come before m_current changes, or the old row's curve would be stored in the newly
        // focused entry.
        SaveCurrent();
        m_current = row;
        if (CLUT* entry = RowEntry(m_current))
            entry->ShowIn(m_control.Get());
    }
    // Runs even when the row is the same, since the buttons depend on the number of rows too.
    UpdateButtons();
}

void CLUTsDlg::UpdateButtons()
{
    const int row = FocusRow();
    const int n = m_grid->GetRowCount();
    m_remove->setEnabled(row > 0);
    m_up->setEnabled(row > 1);
    // With three entries the grid has 4 rows: on row 3 the test 3 + 1 < 4 fails, so the last entry
    // cannot go down.
    m_down->setEnabled(row > 0 && row + 1 < n);
    m_curveHost->setEnabled(row > 0);
    m_control->put_Enabled(row > 0 ? VARIANT_TRUE : VARIANT_FALSE);
}

void CLUTsDlg::OnNew()
{
    m_grid->EndEditing();
    // The control is about to be given another curve, so the edits of the current entry are taken
    // first.
    SaveCurrent();
    m_current = -1;
    GUID guid{};
    CoCreateGuid(&guid);
    auto entry = std::make_unique<CLUT>();
    // The new GUID is the entry's key, by which accept reports the current entry and the
    // constructor finds the one to select.
    entry->id = QString::fromLatin1(GuidToKeyText(&guid));
    entry->SetOutput(m_output);
    m_rows.push_back(std::move(entry));
    const int row = m_grid->InsertRow(QString());
    // Set before the focus moves, so that OnFocusRowChanged finds the row already current and does
    // not load it again.
    m_current = row;
    // Without a curve yet, the control gets a new one, which OK or a move takes into the entry.
    m_rows.back()->ShowIn(m_control.Get());
    m_grid->SetFocusRow(row);
    m_grid->SetFocusCell(row, kLutNameColumn);
    // The name cell is scrolled into view and the grid focused before editing starts, ready for
    // typing the name.
    m_grid->EnsureVisible(row, kLutNameColumn);
    m_grid->setFocus();
    m_grid->EditFocusCell();
    UpdateButtons();
}

void CLUTsDlg::OnRemove()
{
    const int row = FocusRow();
    if (row < 0)
        return;
    m_grid->EndEditing();
    m_current = -1;
    m_grid->DeleteRow(row);
    m_rows.erase(m_rows.begin() + (row - 1));
    m_grid->SetFocusCell(-1, -1);
    m_grid->SelectAll(false);
    OnFocusRowChanged();
}

void CLUTsDlg::OnMove(int step)
{
    const int row = FocusRow();
    // Moving up from row 1 would give 0, the heading, and moving down from the last row gives the
    // row count; both are refused.
    const int other = row + step;
    if (row < 0 || other < 1 || other >= m_grid->GetRowCount())
        return;
    m_grid->EndEditing();
    SaveCurrent();
    // With no current row, OnFocusRowChanged below loads the moved entry afresh under its new row
    // number.
    m_current = -1;
    m_grid->SwapRows(row, other);
    // Grid rows and entries are swapped as a pair; swapping only one would put names on the wrong
    // curves.
    std::swap(m_rows[std::size_t(row - 1)], m_rows[std::size_t(other - 1)]);
    // The focus follows the moved entry, so repeated presses carry the same one along.
    m_grid->SetFocusRow(other);
    m_grid->SetFocusCell(other, kLutNameColumn);
    OnFocusRowChanged();
}

void CLUTsDlg::accept()
{
    // An open cell edit is ended before the names are read from the grid, and the control's curve
    // is taken before the entries are copied out.
    m_grid->EndEditing();
    SaveCurrent();
    m_result.clear();
    // Without a current row the result stays empty.
    if (CLUT* entry = RowEntry(m_current))
        m_result = entry->id;
    // Clearing is possible because m_rows holds copies; the list is then refilled in grid order,
    // which carries the moves and removals over.
    m_luts.Clear();
    for (int row = 1; row < m_grid->GetRowCount(); ++row) {
        CLUT* entry = RowEntry(row);
        if (!entry)
            continue;
        entry->name = m_grid->GetItemText(row, kLutNameColumn);
        m_luts.Add(*entry);
    }
    QDialog::accept();
}

void CLUTsDlg::showEvent(QShowEvent* event)
{
    // The base class goes first, and the columns and the control are then fitted to the dialog's
    // size.
    QDialog::showEvent(event);
    m_grid->StretchColumns();
    PlaceControl();
}

void CLUTsDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    PlaceControl();
}

void CLUTsDlg::PlaceControl()
{
    // The rectangle is relative to the host widget, so it starts at 0, 0 and fills it.
    if (m_place)
        m_place->SetObjectRects(RECT{0, 0, m_curveHost->width(), m_curveHost->height()});
}
