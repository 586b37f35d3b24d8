// The text export's Save dialog: "txt" by default, asks before overwriting.
#include "views/files/fileexportopendlg.h"

#include "platform/ui/stringtable.h"

namespace {

const StringTableRegistration kExportOpenStrings{
    {3333, "&Setup"},
};

const CFileSetupOpenDlg::Mode kExportMode{
    "CFileExportOpenDlg", QFileDialog::AcceptSave, QFileDialog::AnyFile, "txt", "*.txt",
    "Press Setup to edit text export parameters", 3333,
};

} // namespace

CFileExportOpenDlg::CFileExportOpenDlg(const QString& title, const QString& folder, QWidget* parent)
    : CFileSetupOpenDlg(title, folder, parent, kExportMode)
{
}
