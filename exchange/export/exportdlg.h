// CExportDlg: runs one job export once the wizard is finished: which subjects, in which order,
// with which images, handed to the chosen type's exporter, with progress, the current subject
// and a preview of the last exported image. Abort stops before the next subject.
#pragma once

#include "document/documentptr.h"
#include "model/objectid.h"
#include "platform/com/unknown.h"
#include "views/exports/saveprogresssink.h"
#include "zorimage/bitmapinterfaces.h"

#include <QDialog>
#include <functional>

class CExportTo;
class QLabel;
class QProgressBar;
class QPushButton;

class CExportDlg : public QDialog {
    Q_OBJECT
public:
    CExportDlg(const DocumentPtr& document, CExportTo* exporter, QWidget* parent = nullptr);
    ~CExportDlg() override;

    // The run; true when it was not aborted.
    bool RunExport();
    void ShowPreview(const CObjectID& image);
    // The image object to export; null after Ignore or Abort (Abort sets the aborted flag).
    ComPtr<zorImage::IBitmap> LoadExportImage(const CObjectID& image);
    bool IsAborted() const { return m_aborted; }

    QProgressBar* OverallProgress() const { return m_overall; }
    QProgressBar* SubjectProgress() const { return m_subjectProgress; }
    QLabel* SubjectLabel() const { return m_subjectText; }
    QLabel* StatusLabel() const { return m_statusText; }
    QLabel* PreviewLabel() const { return m_preview; }
    QPushButton* AbortButton() const { return m_abort; }
    // Called after each subject with its position (tests press Abort from here).
    void SetAfterSubject(std::function<void(int)> hook) { m_afterSubject = std::move(hook); }
    // Called with the subject progress at each of the engine's save events (tests press Abort
    // from here).
    void SetDuringSave(std::function<void(int)> hook) { m_duringSave = std::move(hook); }

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void OnStartExport();
    void Breathe();

    DocumentPtr m_document;
    CExportTo* m_exporter;
    bool m_aborted = false;
    // The application asked to quit during the run: the dialog is gone, no more events are let
    // through, and the quit is asked for again when the run is over.
    bool m_quitRequested = false;
    bool m_started = false;
    std::function<void(int)> m_afterSubject;
    std::function<void(int)> m_duringSave;
    // Moves the subject progress with the image files' save progress, and answers an Abort.
    ComPtr<SaveProgressSink> m_saveSink;
    QProgressBar* m_overall = nullptr;
    QProgressBar* m_subjectProgress = nullptr;
    QLabel* m_subjectText = nullptr;
    QLabel* m_statusText = nullptr;
    QLabel* m_previousText = nullptr;
    QLabel* m_preview = nullptr;
    QPushButton* m_abort = nullptr;
};

// The subjects an items set designates: its included folders' subjects (all for the empty key)
// and included subjects, less those of its excluded folders and its excluded subjects.
ObjectIDSet ExportItemsSetSubjects(CTheDocument& document, const class CItemsSet& set);
