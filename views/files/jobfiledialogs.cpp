// The job-file dialogs: open, save, several files, export, merge and new database job.
#include "views/files/jobfiledialogs.h"

#include "document/jobfilechoice.h"
#include "document/jobfileoptions.h"
#include "platform/ui/stringtable.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace {

// Builds the job-file dialogs on Qt's file dialog and runs them with shared filters and a shared
// starting folder. SetUp is applied when a dialog is created; DoJobFileDialog and DoJobFilesDialog
// call Prepare before exec, then hand out the chosen paths and remember their folder. The export
// and database-job dialogs load their check boxes from the job-file options and store them again
// in done.
const StringTableRegistration kJobfiledialogsStrings{
    {4107, "Include &images"},
    {4108, "Include &orders"},
    {4109, "Include o&ffer"},
    {1508, "&Setup"},
    {4075, "As independent job (Note: this will allocate new keys to subjects, folders etc.)"},
};

// Qt's own dialog is required because AddRow extends its grid layout, which a native dialog would
// not show.
void SetUp(QFileDialog& dialog, bool save)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setNameFilters(JobFileNameFilters());
}

// Puts widgets under the dialog's own controls, as a custom template part would.
QGridLayout* ExtraArea(QFileDialog& dialog)
{
    return qobject_cast<QGridLayout*>(dialog.layout());
}

// Adds the widget below the last row across all columns, so repeated calls stack in call order. If
// the layout is not a grid, nothing is added to it.
void AddRow(QFileDialog& dialog, QWidget* widget)
{
    if (QGridLayout* grid = ExtraArea(dialog))
        grid->addWidget(widget, grid->rowCount(), 0, 1, grid->columnCount());
}

void Prepare(QWidget* owner, const QString& title, QFileDialog* dialog)
{
    // setParent without flags would turn the dialog into a plain child widget inside the owner;
    // passing the flags with Qt::Dialog keeps it a window of its own.
    if (owner)
        dialog->setParent(owner, dialog->windowFlags() | Qt::Dialog);
    dialog->setWindowTitle(title);
    const QString folder = GetJobFileOptions().FilesPath;
    if (!folder.isEmpty())
        dialog->setDirectory(folder);
}

} // namespace

// The dialog is created without a parent. Prepare gives it one only if an owner is passed, so
// otherwise the caller has to delete it.
QFileDialog* CreateJobFileDialog(bool save)
{
    auto* dialog = new QFileDialog;
    SetUp(*dialog, save);
    dialog->setDefaultSuffix(QStringLiteral("qwf"));
    return dialog;
}

// Returns true and sets path only when a file was accepted; otherwise path keeps its value. The
// save argument should match the one given to CreateJobFileDialog, because the accept mode is set
// there and not changed here.
bool DoJobFileDialog(QWidget* owner, const QString& title, bool save, QFileDialog* dialog, QString& path)
{
    Prepare(owner, title, dialog);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Saving over an existing file asks for confirmation, opening does not.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !save);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty())
        return false;
    path = chosen.first();
    RememberJobFileFolder(path);
    return true;
}

bool DoJobFilesDialog(QWidget* owner, const QString& title, QFileDialog* dialog, QStringList& paths)
{
    Prepare(owner, title, dialog);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty())
        return false;
    // The choices are added to what the list already holds and the whole list is then sorted: a
    // list with c, plus the choices b and a, ends as a, b, c.
    paths.append(chosen);
    RememberJobFileFolder(chosen.first());
    std::sort(paths.begin(), paths.end());
    return true;
}

CFileExportToOpenDlg::CFileExportToOpenDlg(const QString& defaultFileName)
    : m_images(new QCheckBox(LoadString(4107), this)),
      m_orders(new QCheckBox(LoadString(4108), this)),
      m_offer(new QCheckBox(LoadString(4109), this))
{
    setObjectName(QStringLiteral("CFileExportToOpenDlg"));
    SetUp(*this, true);
    setDefaultSuffix(QStringLiteral("qwf"));
    if (!defaultFileName.isEmpty())
        selectFile(defaultFileName);
    const JobFileOptions& options = GetJobFileOptions();
    m_images->setChecked(options.ExportToQWFIncludeImages);
    m_orders->setChecked(options.ExportToQWFIncludeOrders);
    m_offer->setChecked(options.ExportToQWFIncludeOffer);
    AddRow(*this, m_images);
    AddRow(*this, m_orders);
    AddRow(*this, m_offer);
}

// done runs for OK and Cancel alike, so the three ticks are remembered even when the export is
// cancelled. They are stored before the base call, which closes the dialog.
void CFileExportToOpenDlg::done(int result)
{
    JobFileOptions& options = GetJobFileOptions();
    options.ExportToQWFIncludeImages = m_images->isChecked();
    options.ExportToQWFIncludeOrders = m_orders->isChecked();
    options.ExportToQWFIncludeOffer = m_offer->isChecked();
    QFileDialog::done(result);
}

CFileMergeOpenDlg::CFileMergeOpenDlg() : m_setup(new QPushButton(LoadString(1508), this))
{
    setObjectName(QStringLiteral("CFileMergeOpenDlg"));
    SetUp(*this, false);
    auto* row = new QWidget(this);
    auto* layout = new QGridLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(tr("Press Setup to set file merge parameters"), row), 0, 0);
    // The button was created as a child of the dialog and moves into the row, so that the row lays
    // it out beside its hint.
    m_setup->setParent(row);
    layout->addWidget(m_setup, 0, 1);
    AddRow(*this, row);
    // The dialog only passes the click on as a signal; whoever created it has to connect
    // setupRequested to open the setup.
    connect(m_setup, &QPushButton::clicked, this, &CFileMergeOpenDlg::setupRequested);
}

CFileOpenForSQLDlg::CFileOpenForSQLDlg() : m_independent(new QCheckBox(LoadString(4075), this))
{
    setObjectName(QStringLiteral("CFileOpenForSQLDlg"));
    SetUp(*this, false);
    setDefaultSuffix(QStringLiteral("qwf"));
    m_independent->setChecked(GetJobFileOptions().JobIndependentFromFrom);
    AddRow(*this, m_independent);
}

// Stores the tick on Cancel as well as on OK, so the next dialog starts with the state last shown.
void CFileOpenForSQLDlg::done(int result)
{
    GetJobFileOptions().JobIndependentFromFrom = m_independent->isChecked();
    QFileDialog::done(result);
}
