// The dialog that picks a workspace for a new job file.
#include "views/workspaceselectdlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// The dialog keeps a reference to the caller's code, so that string must outlive it. It is written
// only when the dialog is accepted; Cancel leaves it as it was.
CWorkspaceSelectDlg::CWorkspaceSelectDlg(const CWorkspaces& workspaces, QString& code, QWidget* parent)
    : QDialog(parent), m_code(code), m_records(workspaces.Records()), m_codeBox(new QLineEdit(this)),
      m_grid(new QTableWidget(this)), m_none(new QPushButton(tr("&No workspace"), this))
{
    setObjectName(QStringLiteral("CWorkspaceSelectDlg"));
    setWindowTitle(tr("Select Workspace"));
    auto* layout = new QVBoxLayout(this);
    auto* codeLabel = new QLabel(tr("&Code"), this);
    codeLabel->setBuddy(m_codeBox);
    m_codeBox->setObjectName(QStringLiteral("3534"));
    layout->addWidget(codeLabel);
    layout->addWidget(m_codeBox);
    auto* gridLabel = new QLabel(tr("&Workspaces"), this);
    gridLabel->setBuddy(m_grid);
    m_grid->setObjectName(QStringLiteral("3517"));
    layout->addWidget(gridLabel);
    layout->addWidget(m_grid);

    // Header row fixed, cells read-only, whole single rows selected.
    const QStringList headers = QStringLiteral("Code|Description").split(QLatin1Char('|'));
    m_grid->setColumnCount(headers.size());
    m_grid->setHorizontalHeaderLabels(headers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->horizontalHeader()->setSectionsClickable(false);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Table row i shows m_records[i], and FocusRow, the index and the accepting methods all rely
    // on that match. Sorting the table would break it.
    m_grid->setRowCount(int(m_records.size()));
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        const int row = int(i);
        for (int column = 0; column < 2; ++column) {
            // The table takes ownership of each item through setItem.
            auto* item = new QTableWidgetItem(column == 0 ? m_records[i].code : m_records[i].description);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            m_grid->setItem(row, column, item);
        }
        // The later row wins for equal codes.
        m_index.insert(m_records[i].code.toLower(), row);
    }

    m_none->setObjectName(QStringLiteral("3264"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addButton(m_none, QDialogButtonBox::ActionRole);
    // Kept so that OnCodeChanged and OnFocusRowChanged can enable OK only while a workspace row is
    // focused.
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &CWorkspaceSelectDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CWorkspaceSelectDlg::reject);
    connect(m_none, &QPushButton::clicked, this, &CWorkspaceSelectDlg::OnNoWorkspace);
    // The signals are connected after the table is filled, so filling it does not run the
    // handlers.
    connect(m_codeBox, &QLineEdit::textChanged, this, &CWorkspaceSelectDlg::OnCodeChanged);
    connect(m_grid, &QTableWidget::currentCellChanged, this, &CWorkspaceSelectDlg::OnFocusRowChanged);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &CWorkspaceSelectDlg::OnDoubleClick);
    layout->addWidget(buttons);

    // The code box starts empty whatever the caller's code; nothing is focused.
    OnCodeChanged();
}

// Both OK and "No workspace" return 1; the caller tells them apart by the code, which the latter
// leaves empty.
int CWorkspaceSelectDlg::DoModal()
{
    return exec() == QDialog::Accepted ? 1 : 2;
}

// Gives a row that is valid as an index into m_records, or -1 when no cell is current.
int CWorkspaceSelectDlg::FocusRow() const
{
    const int row = m_grid->currentRow();
    return row >= 0 && row < int(m_records.size()) ? row : -1;
}

// A code the index holds exactly (without regard to case) focuses its row; any other text
// focuses nothing.
void CWorkspaceSelectDlg::OnCodeChanged()
{
    // The box and the grid update each other, and this flag stops the echo. Without it, focusing a
    // row from typed text would write that row's code back into the box, changing its case under
    // the user's hands.
    if (m_writingCode)
        return;
    // The index is keyed by lower-case codes, so "Ab1" and "AB1" find the same row, while "Ab"
    // alone does not.
    const auto it = m_index.constFind(m_codeBox->text().toLower());
    m_writingCode = true;
    m_grid->clearSelection();
    if (it != m_index.constEnd()) {
        m_grid->setCurrentCell(it.value(), 0);
        m_grid->selectRow(it.value());
        m_grid->scrollToItem(m_grid->item(it.value(), 0));
    } else {
        // Removing the current cell makes FocusRow return -1, which disables OK below.
        m_grid->setCurrentCell(-1, -1);
    }
    m_writingCode = false;
    m_ok->setEnabled(FocusRow() >= 0);
}

// A row focused in the grid writes its code into the box; no row empties it.
void CWorkspaceSelectDlg::OnFocusRowChanged()
{
    // Runs for the user's own moves in the grid; a move made by OnCodeChanged only refreshes the
    // OK button.
    if (!m_writingCode) {
        const int row = FocusRow();
        m_writingCode = true;
        m_codeBox->setText(row >= 0 ? m_records[std::size_t(row)].code : QString());
        m_writingCode = false;
    }
    m_ok->setEnabled(FocusRow() >= 0);
}

// Takes the focused row's code and closes through the base class, without passing through the
// accept override.
void CWorkspaceSelectDlg::OnDoubleClick()
{
    const int row = FocusRow();
    if (row >= 0)
        m_code = m_records[std::size_t(row)].code;
    QDialog::accept();
}

// Goes to QDialog::accept directly, since this class's accept refuses to close without a focused
// row.
void CWorkspaceSelectDlg::OnNoWorkspace()
{
    m_code.clear();
    QDialog::accept();
}

// With no focused row the dialog stays open and the caller's code is not touched.
void CWorkspaceSelectDlg::accept()
{
    const int row = FocusRow();
    if (row < 0)
        return;
    m_code = m_records[std::size_t(row)].code;
    QDialog::accept();
}
