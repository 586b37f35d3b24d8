// CFileImportOpenDlg: the Open dialog of a text import, with a Setup button under the standard
// controls that opens the import's own setup dialog without leaving the file dialog.
#pragma once

#include <QFileDialog>

class QPushButton;

class CFileImportOpenDlg : public QFileDialog {
    Q_OBJECT
public:
    enum { IDD = 185, IDC_SETUP = 1507 };

    // The caller passes the initial folder and remembers what it wants itself.
    CFileImportOpenDlg(const QString& title, const QString& folder, QWidget* parent);
    QPushButton* SetupButton() const { return m_setup; }
    // The chosen file after OK.
    QString ChosenPath() const;

protected:
    // Opens the import's setup dialog, with this dialog as its parent.
    virtual void OnSetup() = 0;

private:
    QString m_title;
    QPushButton* m_setup;
};
