// The queue import's file choice and progress dialog, and the import's windows over the main
// window.
#include "views/queues/queueimportdlgs.h"
#include "views/queues/queueimportsetupdlg.h"

#include "model/bmptoimage.h"
#include "output/packs/packpage.h"
#include "output/packs/packspagecollage.h"
#include "output/pages/bitmaprendering.h"
#include "platform/ui/stringtable.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Supplies the windows of the queue import: the file choice with its setup dialog, and a progress
// dialog the import feeds. QueueImportWidgets creates both and disables or enables the main window
// around the work. SetPath brings the progress dialog up, ShowEntry and SetPosition then update
// it, and ProcessEvents gives the user's clicks a chance to arrive. An abort is just a flag, so
// the import has to look for it between steps.
const StringTableRegistration kQueueImportStrings{
    {CQueueImportOpenDlg::IDS_TITLE, "Text file to import queue"},
};

} // namespace

CQueueImportOpenDlg::CQueueImportOpenDlg(const DocumentPtr& document, QueueImportSettings& settings, QWidget* parent)
    : CFileImportOpenDlg(LoadString(IDS_TITLE), settings.path, parent), m_document(document), m_settings(settings)
{
    setObjectName(QStringLiteral("CQueueImportOpenDlg"));
}

// Works on the same settings member the dialog was made with and runs on top of the file dialog,
// which stays open.
void CQueueImportOpenDlg::OnSetup()
{
    CQueueImportSetupDlg setup(m_document, m_settings, this);
    setup.exec();
}

QString CQueueImportOpenDlg::Choose(QWidget*, const DocumentPtr& document, QueueImportSettings& settings)
{
    // No parent: the main window is disabled during the command, and a disabled parent would
    // disable the file dialog too.
    CQueueImportOpenDlg dialog(document, settings, nullptr);
    // Cancelling gives an empty path, which is how a caller tells it from a chosen file.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.ChosenPath();
}

CQueueImportingDlg::CQueueImportingDlg(const DocumentPtr& document, QWidget* parent) : QDialog(parent), m_document(document)
{
    setWindowTitle(QStringLiteral("Importing Queue"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_path = new QLabel(this);
    m_item = new QLabel(this);
    m_layout = new QLabel(this);
    m_preview = new QLabel(this);
    m_preview->setFixedSize(kPreviewSize, kPreviewSize);
    m_preview->setAlignment(Qt::AlignCenter);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_abort = new QPushButton(QStringLiteral("&Abort"), this);
    auto* texts = new QFormLayout;
    texts->addRow(QStringLiteral("File:"), m_path);
    texts->addRow(QStringLiteral("Image:"), m_item);
    texts->addRow(QStringLiteral("Pack:"), m_layout);
    layout->addLayout(texts);
    layout->addWidget(m_preview);
    layout->addWidget(m_progress);
    layout->addWidget(m_abort);
    connect(m_abort, &QPushButton::clicked, this, [this] {
        // Nothing is interrupted or closed here; the disabled button shows that the request has
        // been taken.
        m_stopped = true;
        m_abort->setEnabled(false);
    });
}

void CQueueImportingDlg::SetPath(const QString& path)
{
    // The import has opened its file: the dialog shows over the main window.
    m_path->setText(path);
    // Shown before it is moved, because the layout settles the dialog's size on showing and the
    // centring needs that size. With the main window centred at (800, 500) and a dialog of 400 by
    // 300, the corner goes to (601, 351).
    show();
    if (m_over)
        move(m_over->geometry().center() - rect().center());
}

void CQueueImportingDlg::SetPosition(int percent)
{
    // QProgressBar ignores a value outside its range, so without the clamp 104 would leave the bar
    // where it was instead of filling it.
    m_progress->setValue(qBound(0, percent, 100));
}

void CQueueImportingDlg::ShowEntry(const QString& item, const CPacks::Layout& layout, const CPacks::Plate& plate,
                                   const CPackPageRecord& preview)
{
    m_item->setText(item);
    m_layout->setText(layout.description);
    // Cleared first, so that each early return below leaves the preview empty instead of showing
    // the previous entry's picture.
    m_preview->setPixmap(QPixmap());
    if (!m_document)
        return;
    // A subject line previews its pack page, an image line its collage; a page that cannot be
    // drawn leaves the preview empty and the import goes on.
    try {
        std::unique_ptr<CPage> page;
        if (preview.PageObject.type == OT_SUBJECT)
            page = std::make_unique<CPackPage>(m_document, preview.PageObject, preview.Owner,
                                               std::make_pair(preview.Pose, preview.View), QString(), layout, plate, 0);
        else
            page = std::make_unique<CPacksPageCollage>(m_document, preview.PageObject, preview.Members, 0, preview.Owner,
                                                       layout, plate, 0);
        ComPtr<zorImage::IImage> image = page->GetImage(0);
        if (!image)
            return;
        ComPtr<zorImage::IBitmap> bitmap = RenderImageToBitmap(m_document, image.Get(), kPreviewSize, kPreviewSize);
        if (bitmap)
            m_preview->setPixmap(QPixmap::fromImage(MakeImageFromBitmap(bitmap.Get())));
    } catch (...) {
        m_preview->setPixmap(QPixmap());
    }
}

QImage CQueueImportingDlg::Preview() const
{
    // Gives a null image while no preview is drawn.
    return m_preview->pixmap(Qt::ReturnByValue).toImage();
}

void CQueueImportingDlg::ProcessEvents()
{
    // Lets the dialog repaint and the Abort click be delivered while the import is busy. Handlers
    // run inside this call, so state such as m_stopped can differ after it.
    QApplication::processEvents();
}

QString CQueueImportingDlg::PathText() const
{
    return m_path->text();
}

QString CQueueImportingDlg::EntryText() const
{
    return m_item->text() + QLatin1Char('/') + m_layout->text();
}

int CQueueImportingDlg::Position() const
{
    return m_progress->value();
}

QString QueueImportWidgets::ChooseFile(CTheDocument& document, QueueImportSettings& settings)
{
    return CQueueImportOpenDlg::Choose(m_main, DocumentPtr(&document), settings);
}

std::unique_ptr<QueueImportProgress> QueueImportWidgets::MakeProgress(CTheDocument& document)
{
    // No parent: the main window is disabled for the import, and the dialog must take the abort.
    auto dialog = std::make_unique<CQueueImportingDlg>(DocumentPtr(&document), nullptr);
    dialog->SetShownOver(m_main);
    return dialog;
}

// Answers whether the window was disabled already, so that a caller can leave it that way
// afterwards. With no main window the answer is true, as there is nothing to enable again.
bool QueueImportWidgets::DisableMainWindow()
{
    if (!m_main)
        return true;
    const bool wasDisabled = !m_main->isEnabled();
    m_main->setEnabled(false);
    return wasDisabled;
}

// Enables without asking about the earlier state; the answer of DisableMainWindow has to be
// weighed before calling this.
void QueueImportWidgets::EnableMainWindow()
{
    if (m_main)
        m_main->setEnabled(true);
}
