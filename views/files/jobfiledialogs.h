// The job-file dialogs as widgets, for commands that shape the dialog themselves: one filter, one
// remembered folder (the document's job-file choice), and the dialogs with extra options.
#pragma once

#include "document/jobfilechoice.h"

#include <QFileDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QPushButton;

// A new job-file dialog owned by the caller: a save dialog when save is set, else an open dialog;
// default suffix "qwf".
QFileDialog* CreateJobFileDialog(bool save);
// Runs the dialog in the remembered folder; on OK gives the chosen path and remembers its
// folder. False on Cancel.
bool DoJobFileDialog(QWidget* owner, const QString& title, bool save, QFileDialog* dialog, QString& path);
// Several existing files: appends the chosen paths, sorted (case-sensitive), and remembers
// their folder. False on Cancel.
bool DoJobFilesDialog(QWidget* owner, const QString& title, QFileDialog* dialog, QStringList& paths);

// Save dialog of Export to job file, with the three include options; the check boxes start from
// and are written back to the options however the dialog ends.
class CFileExportToOpenDlg : public QFileDialog {
    Q_OBJECT

public:
    explicit CFileExportToOpenDlg(const QString& defaultFileName);
    QCheckBox* IncludeImages() const { return m_images; }
    QCheckBox* IncludeOrders() const { return m_orders; }
    QCheckBox* IncludeOffer() const { return m_offer; }
    void done(int result) override;

private:
    QCheckBox* m_images;
    QCheckBox* m_orders;
    QCheckBox* m_offer;
};

// Open dialog of the merge command; its Setup button runs the merge-settings dialog.
class CFileMergeOpenDlg : public QFileDialog {
    Q_OBJECT

public:
    CFileMergeOpenDlg();
    QPushButton* SetupButton() const { return m_setup; }

signals:
    // Pressed Setup: the merge command connects its settings dialog here.
    void setupRequested();

private:
    QPushButton* m_setup;
};

// Open dialog of New database job from a job file, with the independent-job option kept in the
// options however the dialog ends.
class CFileOpenForSQLDlg : public QFileDialog {
    Q_OBJECT

public:
    CFileOpenForSQLDlg();
    QCheckBox* Independent() const { return m_independent; }
    void done(int result) override;

private:
    QCheckBox* m_independent;
};
