// CTemplatePathsDlg: rows from the tab-separated value, their editing and order, and the value
// joined again on OK.
#include "views/jobs/templatepathsdlg.h"
#include "core/shellhelpers.h"
#include "core/textconv.h"
#include "platform/widgets/dialogunits.h"
#include "views/common/griddialogparts.h"
#include "views/controls/gridctrl.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Edits a tab-separated list of folders as grid rows, one folder to a row. The constructor splits
// m_value into rows, the buttons add, remove, move or browse for a row, and accept joins the rows
// into m_value again, so Cancel leaves it unchanged. The handlers act on the row that has the
// focus, which FocusRow checks, and they end in UpdateButtons so that the buttons fit the new
// position.
constexpr int kTextColumn = 1;
}

// The down arrow is the up arrow mirrored in the height of 13: the tip goes from 0 to 13 and the
// base from 5 to 8. The base points at -1 and 10 lie outside the pixmap and are clipped.
QIcon CTemplatePathsDlg::ArrowIcon(bool up)
{
    QPixmap pixmap(9, 13);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x20, 0x20, 0x20));
    // A triangle 9 wide and 5 high over a stem 3 wide and 5 high, turned for down.
    QPolygon head;
    QRect stem;
    if (up) {
        head << QPoint(4, 0) << QPoint(-1, 5) << QPoint(10, 5);
        stem = QRect(3, 5, 3, 5);
    } else {
        head << QPoint(4, 13) << QPoint(-1, 8) << QPoint(10, 8);
        stem = QRect(3, 3, 3, 5);
    }
    painter.drawPolygon(head);
    painter.drawRect(stem);
    painter.end();
    return QIcon(pixmap);
}

CTemplatePathsDlg::CTemplatePathsDlg(QString& value, QWidget* parent) : QDialog(parent), m_value(value)
{
    setWindowTitle(QStringLiteral("Template Paths"));
    m_grid = new CGridCtrl(this);
    m_grid->setObjectName(QStringLiteral("paths"));
    auto* label = new QLabel(QStringLiteral("&Paths"), this);
    label->setBuddy(m_grid);
    m_new = new QPushButton(QStringLiteral("&New"), this);
    m_remove = new QPushButton(QStringLiteral("&Remove"), this);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_up = new QPushButton(this);
    m_down = new QPushButton(this);
    m_up->setIcon(ArrowIcon(true));
    m_down->setIcon(ArrowIcon(false));
    m_up->setToolTip(QStringLiteral("Move up"));
    m_down->setToolTip(QStringLiteral("Move down"));
    // Push buttons in a QDialog are auto-default, so Enter could press one of these instead of OK.
    for (QPushButton* b : {m_new, m_remove, m_browse, m_up, m_down})
        b->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTemplatePathsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTemplatePathsDlg::reject);

    auto* side = new QVBoxLayout;
    side->addWidget(m_new);
    side->addWidget(m_remove);
    side->addWidget(m_browse);
    side->addWidget(m_up);
    side->addWidget(m_down);
    side->addStretch();
    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_grid, 1, 0);
    grid->addLayout(side, 1, 1);
    grid->addWidget(buttons, 2, 0, 1, 2);
    resize(420, 240);

    // An editable list: one row selected at a time; typing or a click on the focused row edits.
    SetUpEditableList(m_grid);
    m_grid->SetColumnCount(2);
    m_grid->SetFixedColumnCount(1);
    m_grid->SetFixedRowCount(0);
    m_grid->SetColumnWidth(0, DialogUnitsToPixelsX(6.5, GetDialogBaseUnits()));
    // The column's item is read, changed and written back, so its other settings stay as they are.
    GridItem item = m_grid->GetColumnItem(kTextColumn);
    item.mask |= GVIF_FORMAT;
    item.nFormat = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    m_grid->SetColumnItem(kTextColumn, item);
    m_grid->SetStretchColumn(kTextColumn);

    m_grid->SetRedraw(false);
    QString rest = m_value;
    // SplitDelimitedField takes each piece off the front of rest; the loop ends once nothing is
    // left. An empty value gives no rows.
    while (!rest.isEmpty()) {
        const QString piece = TrimBlanks(SplitDelimitedField(&rest, QLatin1Char('\t')));
        const int row = m_grid->InsertRow(QString());
        m_grid->SetItemText(row, kTextColumn, piece);
    }
    m_grid->SetRedraw(true, true);

    connect(m_new, &QPushButton::clicked, this, &CTemplatePathsDlg::OnNew);
    connect(m_remove, &QPushButton::clicked, this, &CTemplatePathsDlg::OnRemove);
    connect(m_browse, &QPushButton::clicked, this, &CTemplatePathsDlg::OnBrowse);
    connect(m_up, &QPushButton::clicked, this, [this] { OnMove(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { OnMove(1); });
    // Every notification of the grid may have moved the focus.
    for (auto signal : {&CGridCtrl::RowSelectionChanged, &CGridCtrl::SelectionChanged, &CGridCtrl::FocusArrived,
                        &CGridCtrl::EndLabelEdit, &CGridCtrl::RowDeleting})
        connect(m_grid, signal, this, [this](GridNotify&) { UpdateButtons(); });
    connect(m_grid, &CGridCtrl::Clicked, this, &CTemplatePathsDlg::UpdateButtons);
    // Sets the buttons for the start, before the grid has sent any notification.
    UpdateButtons();
}

CTemplatePathsDlg::~CTemplatePathsDlg() = default;

int CTemplatePathsDlg::DoModal() { return exec() == QDialog::Accepted ? 1 : 2; }

// Gives -1 if the focus is on no data row, including an index past the end after rows were
// deleted.
int CTemplatePathsDlg::FocusRow() const
{
    const int row = m_grid->GetFocusCell().row;
    return row >= m_grid->GetFixedRowCount() && row < m_grid->GetRowCount() ? row : -1;
}

// With three rows and the focus on row 0, Down is enabled and Up is not; on row 2 it is the
// reverse. Without a focused row only New can be used.
void CTemplatePathsDlg::UpdateButtons()
{
    const int row = FocusRow();
    m_remove->setEnabled(row >= 0);
    m_browse->setEnabled(row >= 0);
    m_up->setEnabled(row > 0);
    m_down->setEnabled(row >= 0 && row < m_grid->GetRowCount() - 1);
}

void CTemplatePathsDlg::OnNew()
{
    const int row = m_grid->InsertRow(QString());
    m_grid->SetFocusRow(row);
    // EditFocusCell works on the focused cell, so the focus must be on the new row's text before
    // editing starts.
    m_grid->SetFocusCell(row, kTextColumn);
    m_grid->setFocus();
    m_grid->EditFocusCell();
    UpdateButtons();
}

void CTemplatePathsDlg::OnRemove()
{
    const int row = FocusRow();
    if (row < 0)
        return;
    // Editing ends before the row goes, so no editor stays open over a row that has been deleted
    // or has moved up.
    m_grid->EndEditing();
    m_grid->DeleteRow(row);
    // With the focus cleared, Remove is disabled, and a second click cannot delete the row that
    // moved into the gap.
    m_grid->SetFocusCell(-1, -1);
    m_grid->SelectAll(false);
    UpdateButtons();
}

void CTemplatePathsDlg::OnMove(int step)
{
    const int row = FocusRow();
    const int other = row + step;
    // The test of row is needed beside that of other: with no focus, row is -1 and a step of 1
    // gives 0, which would pass as a target.
    if (row < 0 || other < 0 || other >= m_grid->GetRowCount())
        return;
    m_grid->EndEditing();
    m_grid->SwapRows(row, other);
    // The focus follows the moved row, so repeated clicks carry the same folder further.
    m_grid->SetFocusRow(other);
    m_grid->SetFocusCell(other, kTextColumn);
    UpdateButtons();
}

void CTemplatePathsDlg::OnBrowse()
{
    const int row = FocusRow();
    if (row < 0)
        return;
    const QString start = m_grid->GetItemText(row, kTextColumn);
    const QString folder = BrowseForFolder(this, start, QString());
    // An empty result means no folder was chosen, and the row keeps its text.
    if (!folder.isEmpty())
        m_grid->SetItemText(row, kTextColumn, folder);
    UpdateButtons();
}

void CTemplatePathsDlg::accept()
{
    // Closes a cell still being edited before the texts are read.
    m_grid->EndEditing();
    QStringList folders;
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row)
        folders << m_grid->GetItemText(row, kTextColumn);
    // Empty rows are kept: "A", "" and "B" become "A", two tabs and "B". No rows, or a single
    // empty one, give an empty value.
    m_value = folders.join(QLatin1Char('\t'));
    QDialog::accept();
}
