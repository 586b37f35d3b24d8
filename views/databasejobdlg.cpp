// The dialog that names a new database job or picks one to open.
#include "views/databasejobdlg.h"

#include "document/sql/databasepath.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Builds one of two forms of a modal dialog and turns the answer into a database path. New shows a
// name field, Open a list of the given jobs; both feed UpdateOk, which gates the OK button, and
// accept checks that button before it writes the path. The path goes straight into the caller's
// string, held by reference, so that string must outlive the dialog; Cancel leaves it untouched.
CDatabaseJobDlg::CDatabaseJobDlg(Mode mode, const QVector<QPair<QString, QString>>& jobs, QString& path, QWidget* parent)
    : QDialog(parent), m_mode(mode), m_jobs(jobs), m_path(path)
{
    setObjectName(QStringLiteral("CDatabaseJobDlg"));
    auto* layout = new QVBoxLayout(this);
    if (mode == Mode::New) {
        setWindowTitle(tr("New Database Job"));
        layout->addWidget(new QLabel(tr("Name of the new job:"), this));
        m_name = new QLineEdit(this);
        m_name->setMaxLength(255);
        layout->addWidget(m_name);
        connect(m_name, &QLineEdit::textChanged, this, &CDatabaseJobDlg::UpdateOk);
    } else {
        setWindowTitle(tr("Open Database Job"));
        layout->addWidget(new QLabel(tr("Jobs in the database:"), this));
        m_list = new QListWidget(this);
        for (const auto& job : jobs) {
            auto* item = new QListWidgetItem(job.first + QStringLiteral("  (") + job.second + QLatin1Char(')'), m_list);
            item->setData(Qt::UserRole, job.second);
        }
        // The first row is chosen before UpdateOk is connected, because m_ok is still null here
        // and UpdateOk uses it.
        if (m_list->count() > 0)
            m_list->setCurrentRow(0);
        layout->addWidget(m_list);
        connect(m_list, &QListWidget::currentRowChanged, this, &CDatabaseJobDlg::UpdateOk);
        connect(m_list, &QListWidget::itemDoubleClicked, this, &CDatabaseJobDlg::accept);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDatabaseJobDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDatabaseJobDlg::reject);
    layout->addWidget(buttons);
    UpdateOk();
}

void CDatabaseJobDlg::UpdateOk()
{
    m_ok->setEnabled(m_mode == Mode::New ? !m_name->text().trimmed().isEmpty() : m_list->currentRow() >= 0);
}

int CDatabaseJobDlg::DoModal()
{
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CDatabaseJobDlg::accept()
{
    // A double click in the list arrives here without passing through the OK button, so its state
    // is tested again.
    if (!m_ok->isEnabled())
        return;
    if (m_mode == Mode::New) {
        m_path = MakeDatabasePath(m_name->text().trimmed(), QString());
    } else {
        // The list is filled in the order of m_jobs and not sorted, so the row is also the index.
        const int row = m_list->currentRow();
        m_path = MakeDatabasePath(m_jobs[row].first, m_jobs[row].second);
    }
    QDialog::accept();
}
