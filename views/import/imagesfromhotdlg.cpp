// The hot-source import window: clipboard polling, the bitmap devices' socket, one worker at a
// time, pausing and the last picture taken.
#include "views/import/imagesfromhotdlg.h"

#include "core/errorreport.h"
#include "document/documentevents.h"
#include "document/imagebitmaps.h"
#include "document/imageimport.h"
#include "document/imagesource.h"
#include "document/thedocument.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "views/import/hotsourceserver.h"
#include "views/import/hotsourceworker.h"
#include "views/import/imagesfromhotsettings.h"
#include "views/import/imagesfromhotsetupdlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Carries pictures from the clipboard and the devices' socket into the open document, one after
// another. Both sources end in QueueBitmap; StartNextBitmap gives the head of the queue to a
// worker thread, whose Loaded signal leads through OnBitmapLoaded to AddImageFile and whose
// finished signal starts the next entry. StopTransfers breaks this chain on pause, on file close
// and in the destructor, and raises m_generation so that signals still under way are ignored. The
// pause state and the settings are shared objects outside the window, so the boxes mirror them.
const StringTableRegistration kHotStrings{{505, "Images From Hot Source"}};

} // namespace

CImagesFromHotDlg::CImagesFromHotDlg(const DocumentPtr& document, QWidget* parent, const QString& deviceSocket)
    : QDialog(parent), m_document(document)
{
    setObjectName(QStringLiteral("CImagesFromHotDlg"));
    setWindowTitle(LoadString(IDD));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* last = new QGroupBox(QStringLiteral("Last Image"), this);
    auto* lastLayout = new QVBoxLayout(last);
    m_preview = new QLabel(last);
    m_preview->setObjectName(QStringLiteral("ctl%1").arg(IDC_PREVIEW));
    m_preview->setFixedSize(160, 120);
    m_preview->setAlignment(Qt::AlignCenter);
    lastLayout->addWidget(m_preview);
    auto* source = new QGroupBox(QStringLiteral("Source"), this);
    auto* sourceLayout = new QVBoxLayout(source);
    m_clipboard = new QCheckBox(QStringLiteral("&Clipboard"), source);
    m_clipboard->setObjectName(QStringLiteral("ctl%1").arg(IDC_CLIPBOARD));
    m_device = new QCheckBox(QStringLiteral("&Vestrel bitmap devices"), source);
    m_device->setObjectName(QStringLiteral("ctl%1").arg(IDC_DEVICE));
    sourceLayout->addWidget(m_clipboard);
    sourceLayout->addWidget(m_device);
    m_setup = new QPushButton(QStringLiteral("Set&up..."), this);
    m_setup->setObjectName(QStringLiteral("ctl%1").arg(IDC_SETUP));
    m_pause = new QCheckBox(QStringLiteral("&Pause importing"), this);
    m_pause->setObjectName(QStringLiteral("ctl%1").arg(IDC_PAUSE));
    auto* hide = new QPushButton(QStringLiteral("Hide"), this);
    hide->setObjectName(QStringLiteral("ctl%1").arg(IDC_HIDE));
    m_note = new QLabel(
        QStringLiteral("Note: The current file has indexed images. Images will not import unless the source provides an image number."), this);
    m_note->setObjectName(QStringLiteral("ctl%1").arg(IDC_INDEXED_NOTE));
    m_note->setWordWrap(true);
    auto* row = new QHBoxLayout;
    row->addWidget(last);
    auto* side = new QVBoxLayout;
    side->addWidget(source);
    side->addWidget(m_setup);
    side->addWidget(m_pause);
    side->addStretch(1);
    side->addWidget(hide);
    row->addLayout(side);
    layout->addLayout(row);
    layout->addWidget(m_note);
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, [this] { RunCommand([this] { OnTimer(); }); });
    connect(m_clipboard, &QCheckBox::clicked, this, &CImagesFromHotDlg::OnSourceChanged);
    connect(m_device, &QCheckBox::clicked, this, &CImagesFromHotDlg::OnSourceChanged);
    connect(m_setup, &QPushButton::clicked, this, &CImagesFromHotDlg::OnSetup);
    // The boxes use clicked, which setChecked does not emit. OnPauseImporting flips the shared
    // state, so with toggled the setChecked calls below and in OnEvent would flip it back.
    connect(m_pause, &QCheckBox::clicked, this, &CImagesFromHotDlg::OnPauseImporting);
    connect(hide, &QPushButton::clicked, this, &QWidget::hide);

    // The devices' socket lives as long as the window, visible or not.
    m_server = new HotSourceServer([this](int number, qint64 bytes) { return AcceptDeviceBitmap(number, bytes); }, this);
    // The window still takes the clipboard; the user learns why devices cannot reach it.
    if (!m_server->Listen(deviceSocket.isEmpty() ? HotSourceServer::DefaultName() : deviceSocket))
        AfxMessageBox(m_server->ErrorString(), MB_OK | MB_ICONWARNING);
    // Only dib and number are filled: StartNextBitmap tells a device's entry from a clipboard one
    // by a dib that is not empty.
    connect(m_server, &HotSourceServer::BitmapArrived, this, [this](int number, const QByteArray& dib) {
        Queued entry;
        entry.dib = dib;
        entry.number = number;
        QueueBitmap(entry);
    });

    if (m_document)
        m_document->Advise(this);
    // The boxes must be set before OnSourceChanged runs, because it writes their state back into
    // the settings; called earlier it would store both sources as off. The call itself is needed
    // since setChecked does not start the timer.
    const ImagesFromHotSettings& settings = GetImagesFromHotSettings();
    m_clipboard->setChecked(settings.clipboardOn);
    m_device->setChecked(settings.deviceOn);
    m_pause->setChecked(!GetImagesImportState().importing);
    OnSourceChanged();
    UpdateIndexedNote();
    ShowPreview();
}

CImagesFromHotDlg::~CImagesFromHotDlg()
{
    // The worker is a child of this window and a QThread must not be destroyed while it runs, so
    // StopTransfers waits for it here, before QObject deletes the children. Unadvise keeps the
    // document from sending events to a window that is gone.
    m_timer->stop();
    StopTransfers();
    if (m_document)
        m_document->Unadvise(this);
}

bool CImagesFromHotDlg::IsPolling() const { return m_timer->isActive(); }

// Bitmaps the server is still copying do not count here, though QueueHasRoom counts them.
bool CImagesFromHotDlg::IsIdle() const { return !m_worker && m_queue.isEmpty(); }

QString CImagesFromHotDlg::DeviceSocket() const { return m_server->Name(); }

// The device box has nothing to start or stop: the server keeps listening and AcceptDeviceBitmap
// reads the box for each bitmap. A click on either box restarts a running timer, so the next poll
// comes a full interval later.
void CImagesFromHotDlg::OnSourceChanged()
{
    ImagesFromHotSettings& settings = GetImagesFromHotSettings();
    settings.clipboardOn = m_clipboard->isChecked();
    settings.deviceOn = m_device->isChecked();
    if (m_clipboard->isChecked())
        m_timer->start();
    else
        m_timer->stop();
}

void CImagesFromHotDlg::OnSetup()
{
    // Accepted changes reach pictures that still wait in the queue, since each worker gets the
    // settings when it is started; the one in progress keeps its own.
    CImagesFromHotSetupDlg setup(this);
    setup.exec();
}

void CImagesFromHotDlg::OnPauseImporting()
{
    ImagesImportState& state = GetImagesImportState();
    // Box and state are opposites: a click that ticks the box turns importing from true to false,
    // and the event then carries true. The worker is not stopped here but in OnEvent, when the
    // document's event comes back to this window.
    state.importing = !state.importing;
    if (m_document) {
        ImageImportGoEvent go(m_pause->isChecked());
        m_document->FireEvent(go);
    }
}

// The server asks this before it copies a bitmap. The pause state is not a reason to refuse;
// OnBitmapLoaded looks at it later. In an indexed job number 1 passes, while 0 and -1 are turned
// down.
bool CImagesFromHotDlg::AcceptDeviceBitmap(int number, qint64 bytes) const
{
    if (!m_device->isChecked() || !m_document || !m_document->IsOpen() || m_document->IsReadOnly())
        return false;
    // A job that numbers its images by index needs the device's number.
    if (m_document->IsImageTypeIndexed(ImageTypeIndividual) && number <= 0)
        return false;
    return QueueHasRoom(bytes, true);
}

bool CImagesFromHotDlg::QueueHasRoom(qint64 bytes, bool log) const
{
    // Bitmaps still being copied join the queue once they are in.
    int bitmaps = m_queue.size() + m_server->BitmapsInFlight();
    // The picture the worker is busy with has left the queue and is not counted. With the default
    // limits, 7 pictures of 500 MiB in all leave room for one of 12 MiB but not of 13; with 8 held
    // nothing more fits; with none held even 600 MiB is taken.
    qint64 held = m_server->BytesInFlight();
    for (const Queued& entry : m_queue)
        held += entry.dib.isEmpty() ? qint64(entry.image.sizeInBytes()) : qint64(entry.dib.size());
    if (bitmaps == 0 || (bitmaps < m_limits.bitmaps && held + bytes <= m_limits.bytes))
        return true;
    if (log)
        qWarning("Hot source: refused a bitmap of %lld bytes: %d pictures of %lld bytes wait to be imported, and at "
                 "most %d of %lld bytes are held",
                 bytes, bitmaps, held, m_limits.bitmaps, m_limits.bytes);
    return false;
}

void CImagesFromHotDlg::OnTimer()
{
    // Without a document, or with the box off, the clipboard is not touched at all.
    if (!m_clipboard->isChecked() || !m_document)
        return;
    // A clipboard picture brings no image number, so a job numbered by index is left alone.
    if (m_document->IsOpen() && m_document->IsImageTypeIndexed(ImageTypeIndividual))
        return;
    QClipboard* clipboard = QApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    if (!mime || !mime->hasImage())
        return;
    // The QImage holds its own reference to the pixels, so it outlives the clear below. That clear
    // is also what keeps the next poll from importing the same picture again.
    const QImage picture = qvariant_cast<QImage>(mime->imageData());
    // A full queue leaves the picture where it is, for a later poll.
    if (m_document->IsOpen() && !m_document->IsReadOnly() && !picture.isNull() && !QueueHasRoom(picture.sizeInBytes(), false))
        return;
    // The picture is taken off the clipboard whatever becomes of it.
    clipboard->clear();
    // The tests are repeated because the one above only decides whether a full queue should
    // postpone the picture. What fails here has already left the clipboard and is dropped.
    if (!m_document->IsOpen() || m_document->IsReadOnly() || picture.isNull())
        return;
    Queued entry;
    entry.image = picture;
    QueueBitmap(entry);
}

void CImagesFromHotDlg::QueueBitmap(Queued entry)
{
    // While a worker is running StartNextBitmap returns at once, and the entry waits until
    // OnWorkerFinished calls it again.
    m_queue.append(std::move(entry));
    StartNextBitmap();
}

void CImagesFromHotDlg::StartNextBitmap()
{
    // One worker at a time, the queue worked through in arrival order.
    if (m_queue.isEmpty() || m_worker)
        return;
    Queued entry = m_queue.takeFirst();
    // The worker works from the settings as they are now; only this thread changes them.
    const ImagesFromHotSettings& settings = GetImagesFromHotSettings();
    m_worker = entry.dib.isEmpty() ? new HotSourceWorker(entry.image, entry.number, settings, this)
                                   : new HotSourceWorker(entry.dib, entry.number, settings, this);
    // Captured by value, this is the count at the start of the worker. If it starts at 4 and
    // StopTransfers makes it 5, a Loaded signal still in the event queue compares 4 with 5 and is
    // dropped. The generation is compared first because the worker may be deleted by then, and a
    // new one could even have the same address.
    const int generation = m_generation;
    HotSourceWorker* worker = m_worker;
    connect(m_worker, &HotSourceWorker::Loaded, this, [this, generation, worker] {
        if (generation == m_generation && worker == m_worker)
            OnBitmapLoaded(worker->HandOver());
    });
    connect(m_worker, &HotSourceWorker::Failed, this, [this, generation, worker] {
        if (generation != m_generation || worker != m_worker || !worker->Error())
            return;
        // The worker's exception is thrown again on this thread inside RunCommand, so it takes the
        // same path as errors from the poll and from AddImageFile. Failed without an exception
        // shows nothing.
        const std::exception_ptr error = worker->Error();
        RunCommand([&] { std::rethrow_exception(error); });
    });
    // A bitmap that does not decode is dropped without a message; the next one follows.
    connect(m_worker, &QThread::finished, this, [this, generation] {
        if (generation == m_generation)
            OnWorkerFinished();
    });
    // Started only after the connections are made, so that no signal of a quick worker is missed.
    m_worker->start();
}

void CImagesFromHotDlg::OnWorkerFinished()
{
    // The worker's results reached this thread before its end: queued signals keep their order.
    if (m_worker) {
        // finished is emitted from the thread just before it ends, so wait covers the last
        // stretch. deleteLater is used because this runs in a slot called for the worker's own
        // signal.
        m_worker->wait();
        m_worker->deleteLater();
        m_worker = nullptr;
    }
    StartNextBitmap();
}

void CImagesFromHotDlg::OnBitmapLoaded(const HotSourceHandOver& handOver)
{
    // While importing is paused a bitmap that arrives is dropped at its hand-over.
    if (!GetImagesImportState().importing || !m_document || !m_document->IsOpen() || m_document->IsReadOnly())
        return;
    // The preview is set before the document takes the picture, so it shows the last arrival even
    // when AddImageFile fails. StopTransfers leaves it alone, and it stays visible after the job
    // is closed.
    m_last = handOver.preview;
    ShowPreview();
    RunCommand([&] {
        m_document->AddImageFile(handOver.number, handOver.bitmap.Get(), QString(), nullptr, QString(), 0, handOver.processing);
    });
}

void CImagesFromHotDlg::StopTransfers()
{
    // Raised before anything else, so that whatever the worker has already posted counts as old.
    ++m_generation;
    if (m_worker) {
        // This is only a request; the wait blocks the window until the worker's run returns. After
        // that the thread has ended and can be deleted directly.
        m_worker->requestInterruption();
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
    }
    m_queue.clear();
}

void CImagesFromHotDlg::ShowPreview()
{
    QPixmap shown(m_preview->size());
    shown.fill(QColor(192, 192, 192));
    QPainter p(&shown);
    const QRect all(QPoint(0, 0), shown.size());
    // White above and left with dark below and right makes the panel look raised; the picture's
    // frame further down swaps the colours and looks sunken.
    p.setPen(Qt::white);
    p.drawLine(all.topLeft(), all.topRight());
    p.drawLine(all.topLeft(), all.bottomLeft());
    p.setPen(QColor(64, 64, 64));
    p.drawLine(all.bottomLeft(), all.bottomRight());
    p.drawLine(all.topRight(), all.bottomRight());
    if (!m_last.isNull()) {
        // The margin is a fifteenth of each side: 160 x 120 gives 10 and 8, so an inner area of
        // 140 x 104. A picture of 1600 x 1200 is then fitted to 138 x 104; smaller pictures are
        // enlarged.
        const QRect inner = all.adjusted(all.width() / 15, all.height() / 15, -all.width() / 15, -all.height() / 15);
        QSize fitted = m_last.size().scaled(inner.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), fitted);
        target.moveCenter(inner.center());
        p.drawImage(target, m_last);
        p.setPen(QColor(64, 64, 64));
        // The frame lies one pixel outside the target, so it covers nothing of the picture.
        p.drawLine(target.topLeft() - QPoint(1, 1), target.topRight() + QPoint(1, -1));
        p.drawLine(target.topLeft() - QPoint(1, 1), target.bottomLeft() + QPoint(-1, 1));
        p.setPen(Qt::white);
        p.drawLine(target.bottomLeft() + QPoint(-1, 1), target.bottomRight() + QPoint(1, 1));
        p.drawLine(target.topRight() + QPoint(1, -1), target.bottomRight() + QPoint(1, 1));
    }
    // The painter must let go of the pixmap before it is handed to the label.
    p.end();
    m_preview->setPixmap(shown);
}

void CImagesFromHotDlg::UpdateIndexedNote()
{
    m_note->setVisible(m_document && m_document->IsOpen() && m_document->IsImageTypeIndexed(ImageTypeIndividual));
}

void CImagesFromHotDlg::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<ImageImportGoEvent*>(event)) {
        // The box follows the shared state and not the event's value, so it is right whoever fired
        // the event. Resuming needs no more than this, as later arrivals start their own workers.
        m_pause->setChecked(!GetImagesImportState().importing);
        if (!GetImagesImportState().importing)
            StopTransfers();
    } else if (dynamic_cast<FileCloseEvent*>(event)) {
        // Nothing of this job reaches the next one.
        StopTransfers();
        UpdateIndexedNote();
    } else if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event) ||
               dynamic_cast<PropertiesChangeEvent*>(event)) {
        UpdateIndexedNote();
    }
}
