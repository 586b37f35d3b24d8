// The windows of the queue import: the file choice (CQueueImportOpenDlg), the modeless progress
// dialog with its "&Abort" button (CQueueImportingDlg), and the import's user interface over the
// main window that hands them to the document.
#pragma once

#include "document/queueimport.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

class CQueueImportOpenDlg {
public:
    // Starts in the "Path" folder; answers the chosen file, empty on Cancel.
    static QString Choose(QWidget* parent, const QueueImportSettings& settings);
};

class CQueueImportingDlg : public QDialog, public QueueImportProgress {
    Q_OBJECT
public:
    explicit CQueueImportingDlg(QWidget* parent);

    void SetPath(const QString& path) override;
    void SetPosition(int percent) override;
    void ShowEntry(const QString& item, const QString& layout, const CPackPageRecord& preview) override;
    bool IsStopped() const override { return m_stopped; }
    void ProcessEvents() override;

    QPushButton* AbortButton() const { return m_abort; }
    QString PathText() const;
    QString EntryText() const;
    int Position() const;

private:
    QLabel* m_path = nullptr;
    QLabel* m_item = nullptr;
    QLabel* m_layout = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_abort = nullptr;
    bool m_stopped = false;
};

// The import command's windows over a main window: the open dialog (or a fixed file for tests),
// a shown progress dialog, and the main window disabled meanwhile.
class QueueImportWidgets : public QueueImportUi {
public:
    explicit QueueImportWidgets(QWidget* mainWindow) : m_main(mainWindow) {}
    QString ChooseFile(CTheDocument& document, QueueImportSettings& settings) override;
    std::unique_ptr<QueueImportProgress> MakeProgress(CTheDocument& document) override;
    bool DisableMainWindow() override;
    void EnableMainWindow() override;

private:
    QPointer<QWidget> m_main;
};
