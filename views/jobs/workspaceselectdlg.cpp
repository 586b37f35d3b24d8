// The dialog that picks a workspace for a new job file.
#include "views/jobs/workspaceselectdlg.h"

#include "views/controls/gridctrl.h"
#include "views/jobs/workspacesdlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kCodeColumn = 1;
constexpr int kDescriptionColumn = 2;

} // namespace

CWorkspaceSelectDlg::CWorkspaceSelectDlg(const CWorkspaces& workspaces, QString& code, QWidget* parent)
    : QDialog(parent), m_code(code), m_records(workspaces.Records()), m_codeBox(new QLineEdit(this)),
      m_grid(new CGridCtrl(this)), m_none(new QPushButton(tr("&No workspace"), this))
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

    SetUpWorkspaceGrid(*m_grid, false);
    m_grid->SetRedraw(false);
    for (const Workspace& record : m_records) {
        const int row = m_grid->InsertRow(QString());
        m_grid->SetItemText(row, kCodeColumn, record.code);
        m_grid->SetItemText(row, kDescriptionColumn, record.description);
        // The later row wins for equal codes.
        m_index.insert(record.code.toLower(), row);
    }
    m_grid->SetRedraw(true, true);

    m_none->setObjectName(QStringLiteral("3264"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addButton(m_none, QDialogButtonBox::ActionRole);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &CWorkspaceSelectDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CWorkspaceSelectDlg::reject);
    connect(m_none, &QPushButton::clicked, this, &CWorkspaceSelectDlg::OnNoWorkspace);
    connect(m_codeBox, &QLineEdit::textChanged, this, &CWorkspaceSelectDlg::OnCodeChanged);
    // Every notification of the grid may have moved the focus row.
    for (auto signal : {&CGridCtrl::RowSelectionChanged, &CGridCtrl::SelectionChanged, &CGridCtrl::FocusArrived})
        connect(m_grid, signal, this, [this](GridNotify&) { OnFocusRowChanged(); });
    connect(m_grid, &CGridCtrl::Clicked, this, &CWorkspaceSelectDlg::OnFocusRowChanged);
    connect(m_grid, &CGridCtrl::DblClickNotify, this, [this](GridNotify&) { OnDoubleClick(); });
    layout->addWidget(buttons);

    // The code box starts empty whatever the caller's code; nothing is focused.
    OnCodeChanged();
}

int CWorkspaceSelectDlg::DoModal()
{
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CWorkspaceSelectDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SizeWorkspaceGridColumns(*m_grid);
}

int CWorkspaceSelectDlg::FocusRow() const
{
    const int row = m_grid->GetFocusCell().row;
    return row > 0 && row < m_grid->GetRowCount() ? row : -1;
}

// A code the index holds exactly (without regard to case) focuses its row; any other text
// focuses nothing.
void CWorkspaceSelectDlg::OnCodeChanged()
{
    if (m_writingCode)
        return;
    const auto it = m_index.constFind(m_codeBox->text().toLower());
    m_writingCode = true;
    m_grid->SelectAll(false);
    if (it != m_index.constEnd()) {
        m_grid->SetFocusRow(it.value());
        m_grid->SetFocusCell(it.value(), kCodeColumn);
        m_grid->EnsureVisible(it.value(), kCodeColumn);
    } else {
        m_grid->SetFocusCell(-1, -1);
    }
    m_writingCode = false;
    m_ok->setEnabled(FocusRow() > 0);
}

// A row focused in the grid writes its code into the box; no row empties it.
void CWorkspaceSelectDlg::OnFocusRowChanged()
{
    if (!m_writingCode) {
        const int row = FocusRow();
        m_writingCode = true;
        m_codeBox->setText(row > 0 ? m_records[std::size_t(row - 1)].code : QString());
        m_writingCode = false;
    }
    m_ok->setEnabled(FocusRow() > 0);
}

void CWorkspaceSelectDlg::OnDoubleClick()
{
    const int row = FocusRow();
    if (row > 0)
        m_code = m_records[std::size_t(row - 1)].code;
    QDialog::accept();
}

void CWorkspaceSelectDlg::OnNoWorkspace()
{
    m_code.clear();
    QDialog::accept();
}

void CWorkspaceSelectDlg::accept()
{
    const int row = FocusRow();
    if (row <= 0)
        return;
    m_code = m_records[std::size_t(row - 1)].code;
    QDialog::accept();
}
