// The cut marks dialog (dialog 633).
#include "views/design/designcutmarksdlg.h"

#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/gridctrl.h"
#include "views/controls/menulist.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Decimals of an offset in inches; millimetres are whole numbers.
constexpr int kInchDecimals = 3;

// Edits a list of cut marks in a grid, with a choice of axis and of unit, where 3 is inch and 4 is
// millimetre. The dialog works on its own copy of the marks: FillCutMarksGrid writes them to the
// cells, CutMarksFromGrid reads them back, and accept sorts and stores the result. Between those
// steps the cells hold the current values, and m_gridUnits tells which unit they are in. The unit
// list may already show another unit while a change is being handled, so conversions go by
// m_gridUnits.
Variant CutMarksUnitsValue(int units)
{
    Variant value;
    value.vt = VT_INT;
    value.intVal = units;
    return value;
}

// Cells may hold another variant type than the one wanted, so values pass through
// VariantChangeType; one that cannot be converted raises ComError.
Variant ConvertedCell(const Variant& cell, VARTYPE type)
{
    Variant converted;
    const HRESULT hr = VariantChangeType(&converted, &cell, 0, type);
    if (FAILED(hr))
        throw ComError(hr);
    return converted;
}

} // namespace

// A Shell sort in place, ascending by offset. The gap starts at half the count and is halved down
// to 1; with none or one mark it starts at 0 and nothing runs. For 40, 10, 30, 20, gap 2 swaps 40
// with 30, giving 30, 10, 40, 20, and gap 1 finishes with 10, 20, 30, 40. Marks with equal offsets
// are not swapped with each other, but their order is not guaranteed to survive the wider gaps.
void SortCutMarks(std::vector<CutMark>& marks)
{
    const int n = int(marks.size());
    for (int gap = n / 2; gap >= 1; gap /= 2)
        for (int i = 0; i + gap < n; ++i)
            for (int j = i; j >= 0 && marks[std::size_t(j)].offset > marks[std::size_t(j + gap)].offset; j -= gap)
                std::swap(marks[std::size_t(j)], marks[std::size_t(j + gap)]);
}

CDesignCutMarksDlg::CDesignCutMarksDlg(const CCutMarks& source, QWidget* parent)
    : QDialog(parent), m_cutMarks(source), m_grid(new CGridCtrl(this)), m_units(new CMenuList(this)),
      m_horizontal(new QRadioButton(QStringLiteral("&Horizontal axis"), this)),
      m_vertical(new QRadioButton(QStringLiteral("&Vertical axis"), this)),
      m_new(new QPushButton(QStringLiteral("&New"), this)), m_remove(new QPushButton(QStringLiteral("&Remove"), this))
{
    setObjectName(QStringLiteral("CDesignCutMarksDlg"));
    setWindowTitle(QStringLiteral("Cut Marks"));
    m_grid->setObjectName(QStringLiteral("3195"));
    m_units->setObjectName(QStringLiteral("3198"));
    m_horizontal->setObjectName(QStringLiteral("3193"));
    m_vertical->setObjectName(QStringLiteral("3194"));
    m_new->setObjectName(QStringLiteral("3196"));
    m_remove->setObjectName(QStringLiteral("3197"));
    auto* layout = new QVBoxLayout(this);
    auto* axis = new QGroupBox(QStringLiteral("Cut along the "), this);
    auto* axisRow = new QHBoxLayout(axis);
    axisRow->addWidget(m_horizontal);
    axisRow->addWidget(m_vertical);
    layout->addWidget(axis);
    auto* tableLabel = new QLabel(QStringLiteral("&Table"), this);
    tableLabel->setBuddy(m_grid);
    layout->addWidget(tableLabel);
    auto* tableRow = new QHBoxLayout;
    tableRow->addWidget(m_grid, 1);
    auto* side = new QVBoxLayout;
    // The list gives the layout no size of its own: it is made as tall as a line of its text.
    m_units->setMinimumSize(m_units->fontMetrics().horizontalAdvance(QStringLiteral("inch")) * 3,
                            m_units->fontMetrics().height() + 8);
    side->addWidget(m_units);
    side->addWidget(m_new);
    side->addWidget(m_remove);
    side->addStretch(1);
    tableRow->addLayout(side);
    layout->addLayout(tableRow, 1);
    auto* notes = new QLabel(QStringLiteral(
        "Notes: Cut marks are not required for the start or end of a layout. By default cut marks are 'Hard' and the "
        "layout will be printed as separate pages. To simply relay the cut mark information to the printer (if "
        "supported) uncheck the Hard option."), this);
    notes->setWordWrap(true);
    layout->addWidget(notes);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // These values are what GetIntValue returns later, and they must match the 3 and 4 tested in
    // the fill and the conversion.
    m_units->AddItem(CutMarksUnitsValue(3), QStringLiteral("inch"));
    m_units->AddItem(CutMarksUnitsValue(4), QStringLiteral("mm"));
    (m_cutMarks.direction ? m_horizontal : m_vertical)->setChecked(true);
    m_units->SetIntValue(m_cutMarks.units);

    const DialogBaseUnits base = GetDialogBaseUnits();
    m_grid->SetEditable(true);
    m_grid->SetEditOnClick(true);
    // Row 0 carries the captions and column 0 is fixed, so marks start at row 1, with the offset
    // in column 1 and the Hard box in column 2.
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(1);
    m_grid->SetColumnCount(3);
    m_grid->SetRowHeight(0, DialogUnitsToPixelsY(9, base));
    m_grid->SetColumnWidth(0, DialogUnitsToPixelsX(6.5, base));
    // The grid's window text names the two columns.
    const QStringList captions = QStringLiteral("Offset|Hard").split(QLatin1Char('|'));
    m_grid->SetItemText(0, 1, captions.value(0));
    m_grid->SetItemText(0, 2, captions.value(1));
    GridItem check;
    check.kind = GVK_CHECKBOX;
    m_grid->SetColumnItem(2, check);
    m_grid->SetColumnWidth(1, 1);
    m_grid->SetColumnWidth(2, 1);
    m_grid->SetStretchAllColumns();
    // Filled before the signals are connected, so building the table does not run the handlers;
    // this call also gives m_gridUnits its first value.
    FillCutMarksGrid(m_cutMarks.marks, m_cutMarks.units);

    connect(m_units, &CMenuList::ItemChosen, this, [this] { OnUnitsChange(); });
    connect(m_new, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(m_grid, &CGridCtrl::SelectionChanged, this, [this](GridNotify&) { UpdateRemove(); });
    connect(m_grid, &CGridCtrl::Clicked, this, [this] { UpdateRemove(); });
    UpdateRemove();
}

void CDesignCutMarksDlg::UpdateRemove()
{
    // Row 0 is the caption row and cannot be removed, so the focus has to be below it.
    m_remove->setEnabled(m_grid->GetFocusCell().row > 0);
}

void CDesignCutMarksDlg::FillCutMarksGrid(const std::vector<CutMark>& marks, int units)
{
    m_grid->SetRedraw(false);
    // Rows are reused: surplus ones go from the bottom, missing ones are inserted in the loop
    // below, and the rest are overwritten. With 3 marks and 6 rows, two rows are deleted, leaving
    // the captions and rows 1 to 3.
    while (m_grid->GetRowCount() - 1 > int(marks.size()))
        m_grid->DeleteRow(m_grid->GetRowCount() - 1);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const int row = int(i) + 1;
        if (row >= m_grid->GetRowCount())
            m_grid->InsertRow(QString());
        // Millimetres show whole numbers, inches thousandths.
        m_grid->SetItemKind(row, 1, units == 4 ? GVK_INTEGER : GVK_DECIMAL, units == 4 ? 0 : kInchDecimals);
        // The fraction is cut off, not rounded, and the cell keeps just the whole number. 1 inch
        // converts to 25.4 mm and is stored as 25; changing back to inches then starts from 25 and
        // gives about 0.984.
        if (units == 4)
            m_grid->SetItemValue(row, 1, Variant(LONG(std::trunc(marks[i].offset))));
        else
            m_grid->SetItemValue(row, 1, Variant(marks[i].offset));
        m_grid->SetItemKind(row, 2, GVK_CHECKBOX);
        m_grid->SetItemValue(row, 2, Variant(marks[i].hard));
    }
    m_grid->SetRedraw(true);
    // Set along with the cells, since CutMarksFromGrid uses it to decide how to read them.
    m_gridUnits = units;
}

std::vector<CutMark> CDesignCutMarksDlg::CutMarksFromGrid() const
{
    std::vector<CutMark> marks;
    const int rows = m_grid->GetRowCount();
    for (int row = 1; row < rows; ++row) {
        CutMark mark;
        const Variant offset = m_grid->GetItemValue(row, 1);
        if (m_gridUnits == 4)
            mark.offset = double(ConvertedCell(offset, VT_I4).lVal);
        else
            mark.offset = ConvertedCell(offset, VT_R8).dblVal;
        // The conversion to VT_BOOL turns a nonzero number into VARIANT_TRUE, so the comparison is
        // exact.
        mark.hard = ConvertedCell(m_grid->GetItemValue(row, 2), VT_BOOL).boolVal == VARIANT_TRUE;
        marks.push_back(mark);
    }
    return marks;
}

void CDesignCutMarksDlg::OnUnitsChange()
{
    // Closes an open cell editor first, so that the value being typed takes part in the
    // conversion.
    m_grid->EndEditing();
    const int units = m_units->GetIntValue();
    // Choosing the unit already in use must not scale the offsets a second time.
    if (units == m_gridUnits)
        return;
    std::vector<CutMark> marks = CutMarksFromGrid();
    // With two units, the new one tells the direction: to inches divides, so 127 mm becomes 5, and
    // to millimetres multiplies, so 2 becomes 50.8. The result is narrowed to single precision
    // before it is stored.
    for (CutMark& mark : marks)
        mark.offset = double(float(units == 3 ? mark.offset / 25.4 : mark.offset * 25.4));
    FillCutMarksGrid(marks, units);
}

void CDesignCutMarksDlg::OnNew()
{
    const int row = m_grid->InsertRow(QString());
    // The new row needs the same cell kind as the filled ones, by the grid's unit, because
    // CutMarksFromGrid reads all rows alike.
    m_grid->SetItemKind(row, 1, m_gridUnits == 4 ? GVK_INTEGER : GVK_DECIMAL, m_gridUnits == 4 ? 0 : kInchDecimals);
    m_grid->SetItemKind(row, 2, GVK_CHECKBOX);
    m_grid->SetItemValue(row, 2, Variant(true));
    m_grid->SetFocusRow(row);
    m_grid->SetFocusCell(row, 1);
    // Opens the offset for typing straight away; the row starts with Hard checked and no offset
    // set here.
    m_grid->OnEditCell(row, 1, 0);
    UpdateRemove();
}

void CDesignCutMarksDlg::OnRemove()
{
    const int row = m_grid->GetFocusCell().row;
    // Tested here as well as by the button's state, so the caption row stays whatever the focus
    // is.
    if (row > 0)
        m_grid->DeleteRow(row);
    UpdateRemove();
}

void CDesignCutMarksDlg::accept()
{
    // Ends a running cell edit before the cells are read, so that its value is included.
    m_grid->EndEditing();
    m_cutMarks.direction = m_horizontal->isChecked();
    std::vector<CutMark> marks = CutMarksFromGrid();
    SortCutMarks(marks);
    m_cutMarks.marks = marks;
    // The offsets were just read in the grid's unit, so that unit is stored with them. Cancel does
    // not come through here and leaves m_cutMarks as it was copied.
    m_cutMarks.units = m_gridUnits;
    QDialog::accept();
}
