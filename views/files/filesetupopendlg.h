// CFileSetupOpenDlg: the file dialog of a text export or import with a Setup button under the
// standard controls that opens the export's or import's own setup dialog without leaving it.
#pragma once

#include <QFileDialog>

class QPushButton;

class CFileSetupOpenDlg : public QFileDialog {
    Q_OBJECT
public:
    // What the export's and the import's dialogs choose differently.
    struct Mode {
        const char* objectName;
        AcceptMode accept;
        FileMode file;
        const char* defaultSuffix; // null: none
        const char* textPatterns;  // of the "Text Files" filter
        const char* setupHint;     // the text beside the Setup button
        int setupId;               // the Setup button's string and control id
    };

    // The caller passes the initial folder and remembers what it wants itself.
    CFileSetupOpenDlg(const QString& title, const QString& folder, QWidget* parent, const Mode& mode);
    QPushButton* SetupButton() const { return m_setup; }
    // The chosen file after OK.
    QString ChosenPath() const;

protected:
    // Opens the export's or import's setup dialog, with this dialog as its parent.
    virtual void OnSetup() = 0;

private:
    QString m_title;
    QPushButton* m_setup;
};
