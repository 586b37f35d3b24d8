// CImagesFromHotDlg: the modeless "Images From Hot Source" window of the Images mode: pictures
// put on the clipboard while a job is open join the job as individual images, the last one shown.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"

#include <QDialog>
#include <QImage>

class QCheckBox;
class QLabel;
class QTimer;

class CImagesFromHotDlg : public QDialog, public EventSink {
    Q_OBJECT
public:
    enum { IDD = 505, IDC_PREVIEW = 1803, IDC_CLIPBOARD = 3013, IDC_PAUSE = 3006, IDC_HIDE = 1815, IDC_INDEXED_NOTE = 3015 };

    CImagesFromHotDlg(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CImagesFromHotDlg() override;

    // The clipboard source box: stored in the settings, it starts or stops the polling.
    void OnSourceChanged();
    void OnPauseImporting();
    // One poll of the clipboard: a picture on it is taken off and added to the job.
    void OnTimer();
    void UpdateIndexedNote();
    void OnEvent(EventSource* source, Event* event) override;

    QCheckBox* ClipboardBox() const { return m_clipboard; }
    QCheckBox* PauseBox() const { return m_pause; }
    QLabel* IndexedNote() const { return m_note; }
    bool IsPolling() const;
    const QImage& LastPicture() const { return m_last; }

    // The "Images From Hot" setting of the clipboard source.
    static bool ClipboardOn();
    static void SetClipboardOn(bool on);

private:
    void ShowPreview();

    DocumentPtr m_document;
    QCheckBox* m_clipboard = nullptr;
    QCheckBox* m_pause = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_note = nullptr;
    QTimer* m_timer = nullptr;
    QImage m_last;
};
