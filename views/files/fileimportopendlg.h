// CFileImportOpenDlg: the Open dialog of a text import, with a Setup button under the standard
// controls that opens the import's own setup dialog without leaving the file dialog.
#pragma once

#include "views/files/filesetupopendlg.h"

class CFileImportOpenDlg : public CFileSetupOpenDlg {
    Q_OBJECT
public:
    enum { IDD = 185, IDC_SETUP = 1507 };

    // The caller passes the initial folder and remembers what it wants itself.
    CFileImportOpenDlg(const QString& title, const QString& folder, QWidget* parent);
};
