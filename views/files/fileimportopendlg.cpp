// The text import's Open dialog: only an existing file is taken.
#include "views/files/fileimportopendlg.h"

#include "platform/ui/stringtable.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

const StringTableRegistration kImportOpenStrings{
    {CFileImportOpenDlg::IDC_SETUP, "&Setup"},
    {576, "All Files"},
    {577, "Text Files"},
};

} // namespace

CFileImportOpenDlg::CFileImportOpenDlg(const QString& title, const QString& folder, QWidget* parent)
    : QFileDialog(parent), m_title(title), m_setup(new QPushButton(LoadString(IDC_SETUP), this))
{
    setObjectName(QStringLiteral("CFileImportOpenDlg"));
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setNameFilters({LoadString(577) + QStringLiteral(" (*.txt *.csv)"), LoadString(576) + QStringLiteral(" (*)")});
    setWindowTitle(m_title);
    if (!folder.isEmpty())
        setDirectory(folder);
    auto* row = new QWidget(this);
    auto* layout = new QGridLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Press Setup to edit text import parameters"), row), 0, 0);
    m_setup->setParent(row);
    m_setup->setObjectName(QStringLiteral("ctl%1").arg(IDC_SETUP));
    m_setup->setAutoDefault(false);
    layout->addWidget(m_setup, 0, 1);
    if (auto* grid = qobject_cast<QGridLayout*>(this->layout()))
        grid->addWidget(row, grid->rowCount(), 0, 1, grid->columnCount());
    connect(m_setup, &QPushButton::clicked, this, [this] { OnSetup(); });
}

QString CFileImportOpenDlg::ChosenPath() const
{
    const QStringList chosen = selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}
