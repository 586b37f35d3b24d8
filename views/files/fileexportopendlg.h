// CFileExportOpenDlg: the Save dialog of a text export, with a Setup button under the standard
// controls that opens the export's own setup dialog without leaving the file dialog.
#pragma once

#include <QFileDialog>

class QPushButton;

class CFileExportOpenDlg : public QFileDialog {
    Q_OBJECT
public:
    // The caller passes the initial folder and remembers what it wants itself.
    CFileExportOpenDlg(const QString& title, const QString& folder, QWidget* parent);
    QPushButton* SetupButton() const { return m_setup; }
    // The chosen file after OK.
    QString ChosenPath() const;

protected:
    // Opens the export's setup dialog, with this dialog as its parent.
    virtual void OnSetup() = 0;

private:
    QString m_title;
    QPushButton* m_setup;
};
