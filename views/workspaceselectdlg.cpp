// The dialog that picks a workspace for a new job file.
#include "views/workspaceselectdlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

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
