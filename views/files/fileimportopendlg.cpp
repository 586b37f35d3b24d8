// The text import's Open dialog: only an existing file is taken.
#include "views/files/fileimportopendlg.h"

#include "platform/ui/stringtable.h"

namespace {

const StringTableRegistration kImportOpenStrings{
    {CFileImportOpenDlg::IDC_SETUP, "&Setup"},
};

const CFileSetupOpenDlg::Mode kImportMode{
    "CFileImportOpenDlg", QFileDialog::AcceptOpen, QFileDialog::ExistingFile, nullptr, "*.txt *.csv",
    "Press Setup to edit text import parameters", CFileImportOpenDlg::IDC_SETUP,
};

} // namespace

CFileImportOpenDlg::CFileImportOpenDlg(const QString& title, const QString& folder, QWidget* parent)
    : CFileSetupOpenDlg(title, folder, parent, kImportMode)
{
}
