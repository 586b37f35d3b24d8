// CImagesFromHotDlg: the modeless "Images From Hot Source" window of the Images mode. Pictures
// that arrive while a job is open, from the clipboard (polled once a second) or from bitmap
// devices (through the program's local socket), join the job as individual images one by one,
// in arrival order, processed as the hot-source settings say; the last one is shown.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QList>

class HotSourceServer;
class HotSourceWorker;
struct HotSourceHandOver;
class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

class CImagesFromHotDlg : public QDialog, public EventSink {
    Q_OBJECT
public:
    enum {
        IDD = 505,
        IDC_PREVIEW = 1803,
        IDC_CLIPBOARD = 3013,
        IDC_DEVICE = 3014,
        IDC_SETUP = 1812,
        IDC_PAUSE = 3006,
        IDC_HIDE = 1815,
        IDC_INDEXED_NOTE = 3015,
    };

    // Arrivals not yet taken by the worker: the queue and the devices' bitmaps still being copied.
    // A device's bitmap past them is refused before it is copied; a clipboard picture stays on the
    // clipboard for a later poll. One arrival is always taken when nothing is held, whatever its size.
    struct QueueLimits {
        int bitmaps = 8;
        qint64 bytes = 512LL * 1024 * 1024;
    };

    // deviceSocket: the local socket the bitmap devices write to; empty for the user's own.
    CImagesFromHotDlg(const DocumentPtr& document, QWidget* parent = nullptr, const QString& deviceSocket = QString());
    ~CImagesFromHotDlg() override;

    // The source boxes: stored in the settings; the clipboard box starts or stops the polling.
    void OnSourceChanged();
    void OnSetup();
    void OnPauseImporting();
    // One poll of the clipboard: a picture on it is taken off and queued for the job.
    void OnTimer();
    void UpdateIndexedNote();
    // Stops the worker and drops what is queued.
    void StopTransfers();
    void OnEvent(EventSource* source, Event* event) override;

    QCheckBox* ClipboardBox() const { return m_clipboard; }
    QCheckBox* DeviceBox() const { return m_device; }
    QCheckBox* PauseBox() const { return m_pause; }
    QPushButton* SetupButton() const { return m_setup; }
    QLabel* IndexedNote() const { return m_note; }
    bool IsPolling() const;
    // No worker running and nothing queued.
    bool IsIdle() const;
    QString DeviceSocket() const;
    void SetQueueLimits(const QueueLimits& limits) { m_limits = limits; }
    const QImage& LastPicture() const { return m_last; }

private:
    struct Queued {
        QByteArray dib; // from a device
        QImage image;   // from the clipboard
        int number = -1;
    };
    // Whether a device's bitmap with this number and size is taken.
    bool AcceptDeviceBitmap(int number, qint64 bytes) const;
    // Whether an arrival of this size fits the queue's limits; a refusal is logged when asked.
    bool QueueHasRoom(qint64 bytes, bool log) const;
    void QueueBitmap(Queued entry);
    void StartNextBitmap();
    void OnBitmapLoaded(const HotSourceHandOver& handOver);
    void OnWorkerFinished();
    void ShowPreview();

    DocumentPtr m_document;
    QCheckBox* m_clipboard = nullptr;
    QCheckBox* m_device = nullptr;
    QCheckBox* m_pause = nullptr;
    QPushButton* m_setup = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_note = nullptr;
    QTimer* m_timer = nullptr;
    HotSourceServer* m_server = nullptr;
    HotSourceWorker* m_worker = nullptr;
    // Results of a worker started before the last stop are dropped.
    int m_generation = 0;
    QList<Queued> m_queue;
    QueueLimits m_limits;
    QImage m_last;
};
