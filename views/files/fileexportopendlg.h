// CFileExportOpenDlg: the Save dialog of a text export, with a Setup button under the standard
// controls that opens the export's own setup dialog without leaving the file dialog.
#pragma once

#include "views/files/filesetupopendlg.h"

class CFileExportOpenDlg : public CFileSetupOpenDlg {
    Q_OBJECT
public:
    // The caller passes the initial folder and remembers what it wants itself.
    CFileExportOpenDlg(const QString& title, const QString& folder, QWidget* parent);
};
