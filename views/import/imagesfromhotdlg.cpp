// The hot-source import window: clipboard polling, pausing and the last picture taken.
#include "views/import/imagesfromhotdlg.h"

#include "core/errorreport.h"
#include "document/documentevents.h"
#include "document/imagebitmaps.h"
#include "document/imageimport.h"
#include "document/imagesource.h"
#include "document/thedocument.h"
#include "platform/registry/profile.h"
#include "platform/ui/stringtable.h"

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

const StringTableRegistration kImagesfromhotdlgStrings{{505, "Images From Hot Source"}};

const QString kSection = QStringLiteral("Images From Hot");

} // namespace

CImagesFromHotDlg::CImagesFromHotDlg(const DocumentPtr& document, QWidget* parent) : QDialog(parent), m_document(document)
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
    sourceLayout->addWidget(m_clipboard);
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
    connect(m_pause, &QCheckBox::clicked, this, &CImagesFromHotDlg::OnPauseImporting);
    connect(hide, &QPushButton::clicked, this, &QWidget::hide);
    if (m_document)
        m_document->Advise(this);
    m_clipboard->setChecked(ClipboardOn());
    m_pause->setChecked(!GetImagesImportState().importing);
    OnSourceChanged();
    UpdateIndexedNote();
    ShowPreview();
}

CImagesFromHotDlg::~CImagesFromHotDlg() { m_timer->stop(); }

bool CImagesFromHotDlg::ClipboardOn() { return GetProfileInt(kSection, QStringLiteral("OnClipboard"), 0) != 0; }

void CImagesFromHotDlg::SetClipboardOn(bool on) { WriteProfileInt(kSection, QStringLiteral("OnClipboard"), on ? 1 : 0); }

bool CImagesFromHotDlg::IsPolling() const { return m_timer->isActive(); }

void CImagesFromHotDlg::OnSourceChanged()
{
    SetClipboardOn(m_clipboard->isChecked());
    if (m_clipboard->isChecked())
        m_timer->start();
    else
        m_timer->stop();
}

void CImagesFromHotDlg::OnPauseImporting()
{
    ImagesImportState& state = GetImagesImportState();
    state.importing = !state.importing;
    if (m_document) {
        ImageImportGoEvent go(m_pause->isChecked());
        m_document->FireEvent(go);
    }
}

void CImagesFromHotDlg::OnTimer()
{
    if (!m_clipboard->isChecked() || !m_document)
        return;
    // A clipboard picture brings no image number, so a job numbered by index is left alone.
    if (m_document->IsOpen() && m_document->IsImageTypeIndexed(ImageTypeIndividual))
        return;
    QClipboard* clipboard = QApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    if (!mime || !mime->hasImage())
        return;
    const QImage picture = qvariant_cast<QImage>(mime->imageData());
    // The picture is taken off the clipboard whatever becomes of it.
    clipboard->clear();
    if (!m_document->IsOpen() || m_document->IsReadOnly() || picture.isNull())
        return;
    // While importing is paused a picture that arrives is dropped.
    if (!GetImagesImportState().importing)
        return;
    m_last = picture.convertToFormat(QImage::Format_RGB32);
    ShowPreview();
    const ComPtr<zorImage::IBitmap> bitmap = BitmapFromQImage(m_last);
    if (bitmap)
        m_document->AddImageFile(0, bitmap.Get(), QString(), nullptr, QString(), 0, CImageProcessing());
}

void CImagesFromHotDlg::ShowPreview()
{
    QPixmap shown(m_preview->size());
    shown.fill(QColor(192, 192, 192));
    QPainter p(&shown);
    const QRect all(QPoint(0, 0), shown.size());
    p.setPen(Qt::white);
    p.drawLine(all.topLeft(), all.topRight());
    p.drawLine(all.topLeft(), all.bottomLeft());
    p.setPen(QColor(64, 64, 64));
    p.drawLine(all.bottomLeft(), all.bottomRight());
    p.drawLine(all.topRight(), all.bottomRight());
    if (!m_last.isNull()) {
        const QRect inner = all.adjusted(all.width() / 15, all.height() / 15, -all.width() / 15, -all.height() / 15);
        QSize fitted = m_last.size().scaled(inner.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), fitted);
        target.moveCenter(inner.center());
        p.drawImage(target, m_last);
        p.setPen(QColor(64, 64, 64));
        p.drawLine(target.topLeft() - QPoint(1, 1), target.topRight() + QPoint(1, -1));
        p.drawLine(target.topLeft() - QPoint(1, 1), target.bottomLeft() + QPoint(-1, 1));
        p.setPen(Qt::white);
        p.drawLine(target.bottomLeft() + QPoint(-1, 1), target.bottomRight() + QPoint(1, 1));
        p.drawLine(target.topRight() + QPoint(1, -1), target.bottomRight() + QPoint(1, 1));
    }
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
        m_pause->setChecked(!GetImagesImportState().importing);
    } else if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event) ||
               dynamic_cast<PropertiesChangeEvent*>(event) || dynamic_cast<FileCloseEvent*>(event)) {
        UpdateIndexedNote();
    }
}
