// The file dialog of a text export or import with its Setup button.
#include "views/files/filesetupopendlg.h"

#include "platform/ui/stringtable.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Builds one Qt file dialog for both export and import from a Mode record and adds a row with a
// hint and a Setup button under the standard controls. The strings here name the two filters,
// while the button's label is looked up by mode.setupId and has to be registered elsewhere, as the
// import dialog does. A click on the button calls the derived class's OnSetup, and ChosenPath
// gives the first selected file, or an empty string without one.
const StringTableRegistration kSetupOpenStrings{
    {576, "All Files"},
    {577, "Text Files"},
};

} // namespace

CFileSetupOpenDlg::CFileSetupOpenDlg(const QString& title, const QString& folder, QWidget* parent, const Mode& mode)
    : QFileDialog(parent), m_title(title), m_setup(new QPushButton(LoadString(UINT(mode.setupId)), this))
{
    setObjectName(QString::fromLatin1(mode.objectName));
    // Qt's own dialog is needed because the Setup row is added to its grid layout; a native dialog
    // would not show it.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(mode.accept);
    setFileMode(mode.file);
    if (mode.defaultSuffix)
        setDefaultSuffix(QString::fromLatin1(mode.defaultSuffix));
    setNameFilters({LoadString(577) + QStringLiteral(" (%1)").arg(QString::fromLatin1(mode.textPatterns)),
                    LoadString(576) + QStringLiteral(" (*)")});
    setWindowTitle(m_title);
    if (!folder.isEmpty())
        setDirectory(folder);
    auto* row = new QWidget(this);
    auto* layout = new QGridLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QString::fromLatin1(mode.setupHint), row), 0, 0);
    m_setup->setParent(row);
    m_setup->setObjectName(QStringLiteral("ctl%1").arg(mode.setupId));
    // Keeps Setup from becoming the default button when it has the focus, so that Enter does not
    // open the setup.
    m_setup->setAutoDefault(false);
    layout->addWidget(m_setup, 0, 1);
    if (auto* grid = qobject_cast<QGridLayout*>(this->layout()))
        grid->addWidget(row, grid->rowCount(), 0, 1, grid->columnCount());
    connect(m_setup, &QPushButton::clicked, this, [this] { OnSetup(); });
}

QString CFileSetupOpenDlg::ChosenPath() const
{
    const QStringList chosen = selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}
