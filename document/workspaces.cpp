// The workspace list and the dialog that picks a workspace for a new job file.
#include "document/workspaces.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

CWorkspaces& CWorkspaces::Get()
{
    static CWorkspaces workspaces;
    return workspaces;
}

int CWorkspaces::IndexOf(const QString& code) const
{
    for (int i = int(m_records.size()) - 1; i >= 0; --i) {
        if (QString::compare(m_records[std::size_t(i)].code, code, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool CWorkspaces::Contains(const QString& code) const
{
    return IndexOf(code) >= 0;
}

const Workspace& CWorkspaces::Lookup(const QString& code) const
{
    static const Workspace fresh;
    const int index = IndexOf(code);
    if (index >= 0)
        return m_records[std::size_t(index)];
    return m_records.empty() ? fresh : m_records.front();
}

void CWorkspaces::Add(const Workspace& workspace)
{
    m_records.push_back(workspace);
}

void CWorkspaces::Clear()
{
    m_records.clear();
}

CWorkspaceSelectDlg::CWorkspaceSelectDlg(const CWorkspaces& workspaces, QString& code, QWidget* parent)
    : QDialog(parent), m_workspaces(workspaces), m_code(code), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("CWorkspaceSelectDlg"));
    setWindowTitle(tr("Select Workspace"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Workspace of the new job:"), this));
    layout->addWidget(m_list);
    int current = 0;
    const std::vector<Workspace>& records = workspaces.Records();
    for (std::size_t i = 0; i < records.size(); ++i) {
        auto* item = new QListWidgetItem(records[i].description.isEmpty()
                                             ? records[i].code
                                             : records[i].code + QStringLiteral(" - ") + records[i].description,
                                         m_list);
        item->setData(Qt::UserRole, records[i].code);
        if (QString::compare(records[i].code, code, Qt::CaseInsensitive) == 0)
            current = int(i);
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(current);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CWorkspaceSelectDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CWorkspaceSelectDlg::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CWorkspaceSelectDlg::accept);
    layout->addWidget(buttons);
}

int CWorkspaceSelectDlg::DoModal()
{
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CWorkspaceSelectDlg::accept()
{
    const QListWidgetItem* item = m_list->currentItem();
    m_code = item ? item->data(Qt::UserRole).toString() : QString();
    QDialog::accept();
}
