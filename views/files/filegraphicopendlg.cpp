// The graphic file's Open dialog and the graphics options it keeps.
#include "views/files/filegraphicopendlg.h"

#include "model/graphics.h"
#include "platform/ui/stringtable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const StringTableRegistration kGraphicOpenStrings{
    {576, "All Files"},
    {579, "Graphic Files"},
    {580, "Bitmap Files"},
    {581, "Vector Files"},
};

} // namespace

// Builds a file dialog with an extra block of options below its standard controls, preset from the
// program-wide graphics settings that done() writes back.
CFileGraphicOpenDlg::CFileGraphicOpenDlg(const QString& title, const QString& folder, QWidget* parent)
    : QFileDialog(parent), m_title(title)
{
    setObjectName(QStringLiteral("CFileGraphicOpenDlg"));
    // The options are added to the dialog's own widget layout, which the platform's native dialog
    // would not show.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    // The first filter is the one shown at the start, and it covers the bitmap and vector patterns
    // together. A new extension belongs both there and in its own group.
    setNameFilters({LoadString(579) + QStringLiteral(" (*.bmp *.png *.jpg *.tif *.wmf *.emf)"),
                    LoadString(580) + QStringLiteral(" (*.bmp *.png *.jpg *.tif)"),
                    LoadString(581) + QStringLiteral(" (*.wmf *.emf)"), LoadString(576) + QStringLiteral(" (*)")});
    setWindowTitle(m_title);
    if (!folder.isEmpty())
        setDirectory(folder);
    auto* options = new QWidget(this);
    auto* layout = new QVBoxLayout(options);
    layout->setContentsMargins(0, 0, 0, 0);
    m_reference = new QCheckBox(
        QStringLiteral("For graphic files open as a &reference only, when printing access &original file"), options);
    m_keep = new QRadioButton(QStringLiteral("&Remember the actual path of the file"), options);
    m_discard = new QRadioButton(QStringLiteral("&Discard the path and search for the file when required"), options);
    m_note = new QLabel(QStringLiteral("(set the search path(s) for files in File, Options, Paths, Graphics or Images)"), options);
    m_reference->setObjectName(QStringLiteral("ctl%1").arg(IDC_REFERENCE));
    m_keep->setObjectName(QStringLiteral("ctl%1").arg(IDC_KEEP_PATH));
    m_discard->setObjectName(QStringLiteral("ctl%1").arg(IDC_DISCARD_PATH));
    m_note->setObjectName(QStringLiteral("ctl%1").arg(IDC_NOTE));
    auto* paths = new QButtonGroup(options);
    paths->addButton(m_keep, 0);
    paths->addButton(m_discard, 1);
    for (QWidget* w : {static_cast<QWidget*>(m_reference), static_cast<QWidget*>(m_keep),
                       static_cast<QWidget*>(m_discard), static_cast<QWidget*>(m_note)})
        layout->addWidget(w);
    // Row numbers start at 0, so with 4 rows the block goes into row 4, a new one below the rest,
    // across all columns.
    if (auto* grid = qobject_cast<QGridLayout*>(this->layout()))
        grid->addWidget(options, grid->rowCount(), 0, 1, grid->columnCount());
    const GraphicsSettings& settings = TheGraphicsSettings();
    m_reference->setChecked(settings.reference);
    (settings.keepPath ? m_keep : m_discard)->setChecked(true);
    // Unlike toggled, clicked is not emitted by setChecked(), so the direct call that follows sets
    // the first state.
    connect(m_reference, &QCheckBox::clicked, this, &CFileGraphicOpenDlg::UpdateEnabling);
    UpdateEnabling();
}

// The path choice matters just for references. Disabling the buttons leaves their selection
// intact, so it is still stored on closing and returns when the box is ticked again.
void CFileGraphicOpenDlg::UpdateEnabling()
{
    const bool reference = m_reference->isChecked();
    m_keep->setEnabled(reference);
    m_discard->setEnabled(reference);
    m_note->setEnabled(reference);
}

// Gives the first selected file, or an empty string when there is none.
QString CFileGraphicOpenDlg::ChosenPath() const
{
    const QStringList chosen = selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

// Accepting and rejecting both end here. The settings are written before the base call, because
// that call emits the dialog's closing signals and their handlers should find the new values.
void CFileGraphicOpenDlg::done(int result)
{
    GraphicsSettings& settings = TheGraphicsSettings();
    settings.reference = m_reference->isChecked();
    settings.keepPath = !m_discard->isChecked();
    QFileDialog::done(result);
}
