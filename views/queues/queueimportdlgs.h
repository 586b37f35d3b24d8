// The windows of the queue import: the file choice (CQueueImportOpenDlg), the modeless progress
// dialog with its "&Abort" button (CQueueImportingDlg), and the import's user interface over the
// main window that hands them to the document.
#pragma once

#include "document/documentptr.h"
#include "views/files/fileimportopendlg.h"
#include "views/queues/queueimporter.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QImage;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

// The text import's Open dialog over the settings' "Path" folder; its Setup edits the settings'
// file layout before the file is chosen.
class CQueueImportOpenDlg : public CFileImportOpenDlg {
    Q_OBJECT
public:
    enum { IDS_TITLE = 641 };

    CQueueImportOpenDlg(const DocumentPtr& document, QueueImportSettings& settings, QWidget* parent);
    // Answers the chosen file, empty on Cancel.
    static QString Choose(QWidget* parent, const DocumentPtr& document, QueueImportSettings& settings);

protected:
    void OnSetup() override;

private:
    DocumentPtr m_document;
    QueueImportSettings& m_settings;
};

class CQueueImportingDlg : public QDialog, public QueueImportProgress {
    Q_OBJECT
public:
    // The preview pages are built in the document's job.
    CQueueImportingDlg(const DocumentPtr& document, QWidget* parent);
    static constexpr int kPreviewSize = 160;

    void SetPath(const QString& path) override;
    void SetPosition(int percent) override;
    void ShowEntry(const QString& item, const CPacks::Layout& layout, const CPacks::Plate& plate,
                   const CPackPageRecord& preview) override;
    bool IsStopped() const override { return m_stopped; }
    void ProcessEvents() override;

    // The window the dialog is placed over when it shows.
    void SetShownOver(QWidget* window) { m_over = window; }
    QPushButton* AbortButton() const { return m_abort; }
    QString PathText() const;
    QString EntryText() const;
    int Position() const;
    // The rendered preview of the last entry (null when none could be made).
    QImage Preview() const;

private:
    QLabel* m_path = nullptr;
    QLabel* m_item = nullptr;
    QLabel* m_layout = nullptr;
    QLabel* m_preview = nullptr;
    DocumentPtr m_document;
    QPointer<QWidget> m_over;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_abort = nullptr;
    bool m_stopped = false;
};

// The import command's windows over a main window: the open dialog (or a fixed file for tests),
// a shown progress dialog, and the main window disabled meanwhile.
class QueueImportWidgets : public QueueImportWindows {
public:
    explicit QueueImportWidgets(QWidget* mainWindow) : m_main(mainWindow) {}
    QString ChooseFile(CTheDocument& document, QueueImportSettings& settings) override;
    std::unique_ptr<QueueImportProgress> MakeProgress(CTheDocument& document) override;
    bool DisableMainWindow() override;
    void EnableMainWindow() override;

private:
    QPointer<QWidget> m_main;
};
