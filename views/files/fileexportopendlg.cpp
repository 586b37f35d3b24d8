// The text export's Save dialog: "txt" by default, asks before overwriting.
#include "views/files/fileexportopendlg.h"

#include "platform/ui/stringtable.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

const StringTableRegistration kExportOpenStrings{
    {3333, "&Setup"},
    {576, "All Files"},
    {577, "Text Files"},
};

} // namespace

CFileExportOpenDlg::CFileExportOpenDlg(const QString& title, const QString& folder, QWidget* parent)
    : QFileDialog(parent), m_title(title), m_setup(new QPushButton(LoadString(3333), this))
{
    setObjectName(QStringLiteral("CFileExportOpenDlg"));
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setDefaultSuffix(QStringLiteral("txt"));
    setNameFilters({LoadString(577) + QStringLiteral(" (*.txt)"), LoadString(576) + QStringLiteral(" (*)")});
    setWindowTitle(m_title);
    if (!folder.isEmpty())
        setDirectory(folder);
    auto* row = new QWidget(this);
    auto* layout = new QGridLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Press Setup to edit text export parameters"), row), 0, 0);
    m_setup->setParent(row);
    m_setup->setObjectName(QStringLiteral("ctl3333"));
    m_setup->setAutoDefault(false);
    layout->addWidget(m_setup, 0, 1);
    if (auto* grid = qobject_cast<QGridLayout*>(this->layout()))
        grid->addWidget(row, grid->rowCount(), 0, 1, grid->columnCount());
    connect(m_setup, &QPushButton::clicked, this, [this] { OnSetup(); });
}

QString CFileExportOpenDlg::ChosenPath() const
{
    const QStringList chosen = selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}
