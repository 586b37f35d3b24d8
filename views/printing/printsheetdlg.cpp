// The sheet "Print" dialog.
#include "views/printing/printsheetdlg.h"

#include "core/errorreport.h"
#include "document/thedocument.h"
#include "output/pages/page.h"
#include "output/printing/print.h"
#include "output/sheets/itemsheetpages.h"
#include "platform/gdi/gditypes.h"
#include "platform/ui/messagebox.h"
#include "views/controls/gridctrl.h"
#include "views/printing/printdlg.h"
#include "views/printing/printsetupdlg.h"
#include "views/printing/printtargetfields.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Gives a control two handles: an object name, and the numeric id as a dynamic property, since a
// QWidget has no id field of its own.
void Tag(QWidget* widget, int id, const QString& name)
{
    widget->setObjectName(name);
    widget->setProperty("controlId", id);
}

const COLORREF kShade = RGB(224, 224, 224);

// A cell whose value is not a boolean counts as unchecked. The type is tested before boolVal is
// read, so other kinds of value are not misread as a tick.
bool CellChecked(CGridCtrl* grid, int row, int col)
{
    const Variant value = grid->GetItemValue(row, col);
    return value.vt == VT_BOOL && value.boolVal != 0;
}

} // namespace

CPrintSheetDlg::CPrintSheetDlg(const DocumentPtr& document, QWidget* parent) : QDialog(parent), m_document(document), m_fields(this)
{
    setObjectName(QStringLiteral("CPrintSheetDlg"));
    setWindowTitle(QStringLiteral("Print"));
    QPushButton* setup = m_fields.setup;
    m_useDrafts = new QCheckBox(QStringLiteral("Use internal (&thumbnail) images"), this);
    Tag(m_useDrafts, IDC_USE_DRAFTS, QStringLiteral("useDrafts"));
    m_batchEach = new QCheckBox(QStringLiteral("&Batch print each"), this);
    Tag(m_batchEach, IDC_BATCH_EACH, QStringLiteral("batchEach"));
    m_batchBreak = new QCheckBox(QStringLiteral("Batch print on page brea&k"), this);
    Tag(m_batchBreak, IDC_BATCH_BREAK, QStringLiteral("batchBreak"));
    m_grid = new CGridCtrl(this);
    Tag(m_grid, IDC_GRID, QStringLiteral("sheets"));
    auto* selectAll = new QPushButton(QStringLiteral("Select &All"), this);
    Tag(selectAll, IDC_SELECT_ALL, QStringLiteral("selectAll"));
    // Push buttons in a QDialog are auto-default, so Enter could press this one when it has the
    // focus. Turning that off here and on "Select None" leaves Enter to the dialog's own buttons.
    selectAll->setAutoDefault(false);
    auto* selectNone = new QPushButton(QStringLiteral("Select &None"), this);
    Tag(selectNone, IDC_SELECT_NONE, QStringLiteral("selectNone"));
    selectNone->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);

    QGroupBox* printer = m_fields.PrinterBox(this);
    QGridLayout* files = m_fields.FileRows(this, QStringLiteral("Next se&quential number:"));
    auto* selection = new QHBoxLayout;
    selection->addWidget(selectAll);
    selection->addWidget(selectNone);
    selection->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printer);
    layout->addLayout(files);
    layout->addWidget(m_useDrafts);
    layout->addWidget(m_batchEach);
    layout->addWidget(m_batchBreak);
    // The grid is the one widget with a stretch factor, so it takes the extra height when the
    // dialog grows.
    layout->addWidget(m_grid, 1);
    layout->addLayout(selection);
    layout->addWidget(buttons);
    resize(480, 520);

    connect(buttons, &QDialogButtonBox::accepted, this, &CPrintSheetDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPrintSheetDlg::reject);
    connect(setup, &QPushButton::clicked, this, &CPrintSheetDlg::OnSetup);
    connect(m_fields.browse, &QPushButton::clicked, this, [this] { BrowsePrintPath(m_fields.path, this); });
    // clicked is emitted for user clicks but not for setChecked, so neither clearing the partner
    // box nor loading the settings below runs these handlers.
    connect(m_batchEach, &QCheckBox::clicked, this, [this] { OnExclusive(m_batchEach, m_batchBreak); });
    connect(m_batchBreak, &QCheckBox::clicked, this, [this] { OnExclusive(m_batchBreak, m_batchEach); });
    connect(selectAll, &QPushButton::clicked, this, [this] { OnSelectAll(true); });
    connect(selectNone, &QPushButton::clicked, this, [this] { OnSelectAll(false); });
    connect(m_grid, &CGridCtrl::EndLabelEdit, this, [this](GridNotify& n) { OnCellEdited(n.iRow, n.iColumn); });

    if (m_document.get())
        m_document->Advise(this);
    const CPrint& print = GetPrintSettings();
    m_fields.Load(print);
    m_useDrafts->setChecked(print.UseDraftsSheets);
    // BatchPrintSheets holds both boxes in one number: 1 for each sheet, 2 for page break, and any
    // other value leaves both clear. accept() writes it back the same way.
    m_batchEach->setChecked(print.BatchPrintSheets == 1);
    m_batchBreak->setChecked(print.BatchPrintSheets == 2);
    // A sheet list that cannot be built is reported, and the dialog does not open.
    m_initialised = RunCommand([this] { FillGrid(); });
    UpdateEnabling();
    // FillGrid leaves every row unticked, so there is nothing to print yet; UpdateOk enables the
    // button once a row is ticked.
    m_ok->setEnabled(false);
}

CPrintSheetDlg::~CPrintSheetDlg() = default;

// Returns IDCANCEL without showing anything when the constructor could not build the list, so a
// caller handles that case like a user's cancel.
int CPrintSheetDlg::DoModal()
{
    if (!m_initialised)
        return IDCANCEL;
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// Builds a header row, then for each sheet one row followed directly by its page rows. m_records
// gets one entry per grid row in the same order, and the other methods rely on both the shared
// index and this grouping.
void CPrintSheetDlg::FillGrid()
{
    struct Sheet {
        CObjectID id;
        QString description;
    };
    std::vector<Sheet> sheets;
    for (const CObjectID& id : m_document->GetItemSheets())
        sheets.push_back(Sheet{id, m_document->GetItemSheetName(id)});
    // Sorts by name without regard to case. The stable sort keeps sheets whose names compare equal
    // in the order the document gave them.
    std::stable_sort(sheets.begin(), sheets.end(), [](const Sheet& a, const Sheet& b) {
        return a.description.compare(b.description, Qt::CaseInsensitive) < 0;
    });

    m_grid->SetEditable(true);
    m_grid->SetEditOnClick(true);
    m_grid->SetHeaderSort(false);
    // The leading bar yields an empty first title, so the split gives three columns: the untitled
    // expand column, the sheets and the copies.
    const QStringList titles = QStringLiteral("|Sheets (select to print)|Copies").split(QLatin1Char('|'));
    m_grid->SetColumnCount(titles.size());
    m_grid->SetFixedRowCount(1);
    for (int c = 0; c < titles.size(); ++c)
        m_grid->SetItemText(0, c, titles[c]);
    // A blank record stands for the header row, so that grid row n is described by m_records[n].
    m_records.assign(1, RowRecord());
    const QString none;
    for (const Sheet& sheet : sheets) {
        const std::unique_ptr<CItemSheetPages> pages = MakeItemSheetPages(m_document, sheet.id);
        CPage& page = pages->Page();
        const int count = page.GetPageCount();
        const int copies = page.GetCopies();
        const int row = m_grid->InsertRow(&none);
        m_grid->SetItemKind(row, ColExpand, GVK_EXPANDBOX);
        m_grid->SetItemValue(row, ColExpand, Variant(false));
        m_grid->SetItemBkColour(row, ColExpand, kShade);
        m_grid->SetItemKind(row, ColPrint, GVK_CHECKBOX);
        m_grid->SetItemValue(row, ColPrint, Variant(false));
        m_grid->SetItemText(row, ColPrint, sheet.description);
        // The sheet row shows total output: 3 pages at 2 copies each read 6. The page rows below
        // carry the editable per-page number, here 2.
        m_grid->SetItemText(row, ColCopies, QString::number(count * copies));
        m_grid->SetItemReadOnly(row, ColCopies, true);
        m_grid->SetItemBkColour(row, ColCopies, kShade);
        m_records.push_back(RowRecord{RowRecord::Sheet, sheet.id, -1});
        for (int i = 0; i < count; ++i) {
            // GetDescription takes no page number, so the page has to be made current first.
            page.SetCurrentPage(i);
            const int pageRow = m_grid->InsertRow(&none);
            m_grid->SetItemReadOnly(pageRow, ColExpand, true);
            m_grid->SetItemKind(pageRow, ColPrint, GVK_CHECKBOX);
            m_grid->SetItemValue(pageRow, ColPrint, Variant(false));
            m_grid->SetItemText(pageRow, ColPrint, QStringLiteral("- ") + page.GetDescription());
            m_grid->SetItemKind(pageRow, ColCopies, GVK_INTEGER);
            m_grid->SetItemValue(pageRow, ColCopies, Variant(LONG(copies)));
            // Zero height hides the page row, matching the collapsed state its sheet row starts
            // in.
            m_grid->SetRowHeight(pageRow, 0);
            m_records.push_back(RowRecord{RowRecord::Page, sheet.id, i});
        }
    }
    m_grid->AutoSizeColumn(ColExpand);
    m_grid->AutoSizeColumn(ColCopies);
    m_grid->SetStretchColumn(ColPrint);
}

// Null for the header, for negative rows and for rows past the end, so callers can pass a row
// straight from a grid notification. The pointer goes into m_records and is valid until that
// vector changes.
const CPrintSheetDlg::RowRecord* CPrintSheetDlg::RecordOf(int row) const
{
    if (row < m_grid->GetFixedRowCount() || row >= int(m_records.size()))
        return nullptr;
    return &m_records[size_t(row)];
}

bool CPrintSheetDlg::IsPrintChecked(int row) const { return CellChecked(m_grid, row, ColPrint); }

// Works from the stored print settings, not from the controls, so it must run again after anything
// changes the target. Batching is unavailable for bitmap output; the boxes are greyed but keep
// their ticks.
void CPrintSheetDlg::UpdateEnabling()
{
    m_fields.ShowTarget();
    const bool batching = GetPrintSettings().ToScript != PrintToBitmaps;
    m_batchEach->setEnabled(batching);
    m_batchBreak->setEnabled(batching);
}

// Scans the rows below the header and stops at the first tick found.
void CPrintSheetDlg::UpdateOk()
{
    bool any = false;
    for (int row = m_grid->GetFixedRowCount(); row < int(m_records.size()) && !any; ++row)
        any = IsPrintChecked(row);
    m_ok->setEnabled(any);
}

// Leaves the OK button alone, so that loops can change many rows and call UpdateOk once at the
// end.
void CPrintSheetDlg::SetPrintCheck(int row, bool on)
{
    m_grid->SetItemValue(row, ColPrint, Variant(on));
    m_grid->RedrawCell(row, ColPrint);
}

void CPrintSheetDlg::OnCellEdited(int row, int col)
{
    const RowRecord* record = RecordOf(row);
    if (!record)
        return;
    if (record->kind == RowRecord::Sheet && col == ColExpand) {
        const bool expanded = CellChecked(m_grid, row, ColExpand);
        // A sheet's pages run until the next record that is not a page. With a sheet in row 1 and
        // three pages, rows 2 to 4 change and the sheet in row 5 ends the loop.
        for (int r = row + 1; r < int(m_records.size()) && m_records[size_t(r)].kind == RowRecord::Page; ++r)
            m_grid->SetRowHeight(r, expanded ? m_grid->GetDefaultRowHeight() : 0);
        m_grid->ResetScrollBars();
        m_grid->viewport()->update();
    } else if (record->kind == RowRecord::Sheet && col == ColPrint) {
        // Ticking or clearing a sheet passes the state down to all its pages, including hidden
        // ones. A page's tick is not passed up to its sheet.
        const bool on = IsPrintChecked(row);
        for (int r = row + 1; r < int(m_records.size()) && m_records[size_t(r)].kind == RowRecord::Page; ++r)
            SetPrintCheck(r, on);
    }
    if (col == ColPrint || col == ColCopies)
        UpdateOk();
}

// Covers sheet and page rows alike, so pages of collapsed sheets change too.
void CPrintSheetDlg::OnSelectAll(bool on)
{
    for (int row = m_grid->GetFixedRowCount(); row < int(m_records.size()); ++row)
        SetPrintCheck(row, on);
    UpdateOk();
}

// Clears the partner only when this box was just ticked. Unlike radio buttons, both may be off,
// which accept() stores as 0.
void CPrintSheetDlg::OnExclusive(QCheckBox* checked, QCheckBox* other)
{
    if (checked->isChecked())
        other->setChecked(false);
}

// The set-up dialog writes the print settings itself on OK, so its result is not needed here; the
// target display, batch boxes and path are simply read again from the settings.
void CPrintSheetDlg::OnSetup()
{
    CPrintSetupDlg setup(this);
    setup.DoModal();
    UpdateEnabling();
    m_fields.path->setText(GetPrintSettings().GetFilenamePath());
}

// Saves the settings and rebuilds m_choice before QDialog::accept ends the modal loop, so both are
// complete when DoModal returns.
void CPrintSheetDlg::accept()
{
    CPrint& print = GetPrintSettings();
    m_fields.Store(print);
    print.UseDraftsSheets = m_useDrafts->isChecked();
    print.BatchPrintSheets = m_batchEach->isChecked() ? 1 : m_batchBreak->isChecked() ? 2 : 0;
    m_choice.clear();
    // Holds the sheet whose page rows are being read; each sheet row replaces it and adds no page
    // itself.
    CObjectID sheet;
    for (int row = m_grid->GetFixedRowCount(); row < int(m_records.size()); ++row) {
        const RowRecord& record = m_records[size_t(row)];
        if (record.kind == RowRecord::Sheet) {
            sheet = record.sheet;
            continue;
        }
        // toInt gives 0 for empty or non-numeric text, so such a page is left out just like one
        // set to 0 copies.
        const int copies = m_grid->GetItemText(row, ColCopies).trimmed().toInt();
        // Three ticked pages with copies 2, 0 and 1 give the entries (0, 2) and (2, 1), page
        // numbers counting from 0. A sheet gets an entry in m_choice only when one of its pages
        // qualifies.
        if (IsPrintChecked(row) && copies != 0)
            m_choice[sheet].push_back(ChosenPage(record.page, copies));
    }
    QDialog::accept();
}
