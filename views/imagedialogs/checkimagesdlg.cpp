// The check-images dialog: one walk per opening, pumping events between images so that Stop works.
#include "views/imagedialogs/checkimagesdlg.h"

#include "core/events.h"
#include "core/filenameparts.h"
#include "core/programevents.h"
#include "core/qx/quitcatcher.h"
#include "core/rectfit.h"
#include "document/icmsourcespace.h"
#include "output/pages/displaydevice.h"
#include "platform/com/errorinfo.h"
#include "platform/gdi/gdi.h"
#include "platform/widgets/dialogunits.h"
#include "document/imagebitmaps.h"
#include "document/thedocument.h"
#include "platform/system/messageinserts.h"
#include "platform/ui/stringtable.h"
#include "views/controls/gridctrl.h"
#include "views/controls/frame3d.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>

namespace {

// Checks the job's images one after another on the interface thread and fills a grid with the
// failures. Showing the dialog sets up the grid and queues RunCheck, which shows an image, checks
// its file, adds a row on failure and then pumps events. Those events are what let Stop set
// m_stop, which the loop tests before the next image. m_running guards against a second walk
// starting from inside the pumped events and holds back closing until the walk has ended.
const StringTableRegistration kCheckimagesdlgStrings{
    {597, "Image %1!d! of %2!d!"},
};

// A listener that keeps asking for idle passes must not hold the walk.
constexpr int kCheckImagesIdlePasses = 64;

} // namespace

CCheckImagesDlg::CImageCtl::CImageCtl(QWidget* parent) : COwnerCtl(nullptr, parent)
{
    setMinimumSize(160, 160);
}

// Keeps both references for later repaints, since OnPaint needs the document for the source colour
// space as well as the image. A null image leaves just the empty frame.
void CCheckImagesDlg::CImageCtl::SetImage(const DocumentPtr& document, zorImage::IBitmap* image)
{
    m_document = document;
    m_image = image;
    Redraw();
}

void CCheckImagesDlg::CImageCtl::OnEvent(EventSource*, Event*) {}

void CCheckImagesDlg::CImageCtl::OnPaint(QPainter& dc, const QRect& client, const QRect&)
{
    const QPalette& colours = palette();
    dc.fillRect(client, colours.color(QPalette::Button));
    DrawFrame3D(dc, client.adjusted(0, 0, -1, -1), colours.color(QPalette::Light), colours.color(QPalette::Dark));
    if (!m_image)
        return;
    LONG width = 0, height = 0;
    ThrowIfFailed(m_image->get_Width(&width));
    ThrowIfFailed(m_image->get_Height(&height));
    // The margin is a fifteenth of each side: a client 160 wide loses 10 pixels left and right.
    // Integer division truncates towards zero for the negative terms too, so both sides match.
    const QRect inner = client.adjusted(client.width() / 15, client.height() / 15, -client.width() / 15, -client.height() / 15);
    const QRect target = FitAspectRect(inner, int(width), int(height));
    // Without room for a picture there is nothing to draw, and no DC is made.
    if (target.isEmpty())
        return;
    {
        // Through the display's colour transform, from the job's colour space.
        HDC hdc = CreatePainterDC(&dc);
        // The result is kept instead of thrown at once, so that the device is destroyed and the DC
        // deleted before a failure is raised.
        HRESULT drawn = S_OK;
        {
            DisplayDevice device(hdc);
            DocSourceSpace source(m_document.get());
            const RECT to{target.left(), target.top(), target.left() + target.width(), target.top() + target.height()};
            const RECT from{0, 0, width, height};
            drawn = device.DrawImage(source, m_image.Get(), to, from, SRCCOPY);
        }
        DeleteDC(hdc);
        ThrowIfFailed(drawn);
    }
    // The light and dark colours are swapped against the outer frame, which gives the picture the
    // opposite relief.
    DrawFrame3D(dc, target.adjusted(-1, -1, 0, 0), colours.color(QPalette::Dark), colours.color(QPalette::Light));
}

CCheckImagesDlg::CCheckImagesDlg(const DocumentPtr& document, QWidget* parent) : QDialog(parent), m_document(document)
{
    setObjectName(QStringLiteral("CCheckImagesDlg"));
    setProperty("dialogResource", 717);
    setWindowTitle(QStringLiteral("Check images"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* checking = new QGroupBox(QStringLiteral("Checking"), this);
    auto* box = new QVBoxLayout(checking);
    m_image = new CImageCtl(checking);
    m_image->SetDlgCtrlID(3474);
    box->addWidget(m_image);
    left->addWidget(checking);
    m_status = new QLabel(this);
    m_status->setProperty("controlId", 3477);
    left->addWidget(m_status);
    m_progress = new QProgressBar(this);
    m_progress->setProperty("controlId", 3475);
    // The bar counts in percent, whatever the number of images.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    left->addWidget(m_progress);
    auto* buttons = new QHBoxLayout;
    m_exit = new QPushButton(QStringLiteral("Exit"), this);
    m_exit->setProperty("controlId", 2);
    m_stopButton = new QPushButton(QStringLiteral("Stop"), this);
    m_stopButton->setProperty("controlId", 3);
    m_stopButton->setEnabled(false);
    buttons->addWidget(m_exit);
    buttons->addWidget(m_stopButton);
    left->addLayout(buttons);
    layout->addLayout(left);
    m_grid = new CGridCtrl(this);
    m_grid->setProperty("controlId", 3476);
    m_grid->setMinimumSize(420, 240);
    layout->addWidget(m_grid, 1);
    connect(m_exit, &QPushButton::clicked, this, &CCheckImagesDlg::reject);
    // Only a flag is set, so the image in hand is finished before the walk ends.
    connect(m_stopButton, &QPushButton::clicked, this, [this] { m_stop = true; });

}

void CCheckImagesDlg::OnInitDialog()
{
    // Both showEvent and RunCheck call this, so a repeat must not reset a grid that may already
    // hold results.
    if (m_initialised)
        return;
    m_initialised = true;
    // The columns share the grid's width as the dialog lays it out.
    if (QLayout* shape = layout())
        shape->activate();
    // The grid's text in the dialog's template names the columns.
    const QStringList headers = QStringLiteral("Image|Matched to|Error").split(QLatin1Char('|'));
    m_grid->SetListMode(true);
    m_grid->SetColumnCount(headers.size());
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(0);
    // Only the heading row exists at first; RunCheck inserts a row for each failure.
    m_grid->SetRowCount(1);
    m_grid->SetRowHeight(0, DialogUnitsToPixelsY(9, DialogBaseUnitsOf(font())));
    for (int c = 0; c < headers.size(); ++c)
        m_grid->SetItemText(0, c, headers.at(c));
    // The shares are taken from the viewport, after the layout was activated: a width of 420 gives
    // columns of 147, 210 and 63.
    const int width = m_grid->viewport()->width();
    m_grid->SetColumnWidth(0, width * 35 / 100);
    m_grid->SetColumnWidth(1, width * 50 / 100);
    m_grid->SetColumnWidth(2, width * 15 / 100);
    m_grid->SetStretchColumn(1);
}

void CCheckImagesDlg::showEvent(QShowEvent* event)
{
    OnInitDialog();
    QDialog::showEvent(event);
    // Showing the dialog again does not start a second walk.
    if (!m_checked) {
        m_checked = true;
        // The zero timer runs the walk from the event loop after this handler has returned, as
        // RunCheck would otherwise block the showing itself.
        QTimer::singleShot(0, this, &CCheckImagesDlg::RunCheck);
    }
}

// Escape also arrives here in a QDialog, so ignoring the call covers that key too. PumpWaiting
// calls QDialog::done directly and is not held back.
void CCheckImagesDlg::reject()
{
    // Exit is disabled while the walk runs; the window's close is held back as well.
    if (!m_running)
        QDialog::reject();
}

// Two codes are told apart; any other failure, such as E_FAIL, reads "Unknown".
QString CCheckImagesDlg::CheckErrorText(HRESULT hr)
{
    if (hr == HRESULT(0x80040202))
        return QStringLiteral("Missing");
    if (hr == HRESULT(0x80040203))
        return QStringLiteral("Invalid");
    return QStringLiteral("Unknown");
}

// Finds the match table key of the image and tries subject, folder, family and miscellaneous in
// that order. The first kind that applies decides: if its target no longer exists the text is
// empty, and the later kinds are not tried. An unmatched image gives an empty text as well.
QString CCheckImagesDlg::MatchedToText(const CObjectID& image)
{
    CTheDocument* document = m_document.get();
    if (!document->IsInMatchTable(image))
        return QString();
    const CObjectID key = document->GetMatchTableKey(image);
    if (document->IsMatchedToSubject(key)) {
        const CObjectID subject = document->GetMatchSubject(key);
        return document->SubjectExists(subject) ? document->GetSubjectDisplayName(subject) : QString();
    }
    if (document->IsMatchedToFolder(key)) {
        const CObjectID folder = document->GetMatchFolder(key);
        return document->FolderExists(folder) ? document->GetFolderDisplayName(folder) : QString();
    }
    if (document->IsMatchedToFamily(key)) {
        const CObjectID family = document->GetMatchFamily(key);
        return document->FamilyExists(family) ? document->GetFamilyDisplayName(family) : QString();
    }
    if (document->IsMatchedToMiscellaneous(key))
        return document->GetMatchMiscellaneous(key);
    return QString();
}

bool CCheckImagesDlg::PumpWaiting()
{
    // A quit asked for meanwhile is held back: the dialog goes first, then the quit is asked again
    // for the loop outside the walk.
    bool quitCaught = false;
    QuitCatcher quit(&quitCaught);
    QCoreApplication* application = QCoreApplication::instance();
    // The filter sits on the application object, where a quit event is delivered, and stays only
    // while events are processed, because it points to a local object.
    application->installEventFilter(&quit);
    QCoreApplication::processEvents();
    application->removeEventFilter(&quit);
    if (quitCaught) {
        m_stop = true;
        // Marked as ended before the dialog closes, so that a reject arriving during the closing
        // is not held back.
        m_running = false;
        QDialog::done(QDialog::Rejected);
        // Posted rather than sent, so it is handled after RunCheck has unwound. The event queue
        // owns the event.
        QCoreApplication::postEvent(application, new QEvent(QEvent::Quit));
        return false;
    }
    // Idle work gets its turn here because the walk keeps the normal event loop from becoming
    // idle. Passes stop as soon as no more are asked for, at the latest after 64.
    if (EventSource* program = GetProgramEventSource())
        for (int pass = 0; pass < kCheckImagesIdlePasses; ++pass) {
            IdleTimeEvent idle;
            program->FireEvent(&idle);
            if (!idle.more)
                break;
        }
    return true;
}

void CCheckImagesDlg::RunCheck()
{
    CTheDocument* document = m_document.get();
    // The walk pumps events, so this can be reached again while it is still running.
    if (!document || m_running)
        return;
    OnInitDialog();
    m_running = true;
    m_stop = false;
    m_exit->setEnabled(false);
    m_stopButton->setEnabled(true);
    // The list is collected before the first event is pumped, which keeps the total and the
    // progress steady during the walk. Excluded images are neither checked nor counted.
    CObjectIDList images;
    for (const CObjectID& image : document->GetImages(ImageTypeIndividual))
        if (!document->IsImageExcluded(image))
            images << image;
    const int n = images.size();
    // Counting from 1 fits the status text and lets the last image reach 100 percent. With no
    // images the body never runs, so the division by n below cannot meet a zero.
    for (int i = 1; i <= n && !m_stop; ++i) {
        const CObjectID& image = images.at(i - 1);
        m_status->setText(FormatMessageInserts(LoadString(597), {i, n}));
        ComPtr<zorImage::IBitmap> object = document->GetImageObject(image, 0, ImageObjectRenderDraft);
        m_image->SetImage(m_document, object.Get());
        const HRESULT hr = document->CheckImageFile(image);
        if (FAILED(hr)) {
            QString name;
            if (document->IsImageThumbnailMissing(image, ImageKindOriginal))
                name = GetFileNamePart(document->GetImageFile(image)).replace(QLatin1Char('\t'), QLatin1Char(' '));
            const int row = m_grid->InsertRow(name);
            m_grid->SetItemText(row, 1, MatchedToText(image));
            m_grid->SetItemText(row, 2, CheckErrorText(hr));
        }
        // The third of 8 images gives 300 / 8, which truncates to 37.
        m_progress->setValue(100 * i / n);
        // The hook runs before the events are pumped and gets the number counted from 1; a Stop
        // pressed in it ends the walk at the next loop test.
        if (m_betweenImages)
            m_betweenImages(i);
        if (!PumpWaiting())
            break;
    }
    // A completed walk clears the picture, while a stopped one leaves the last image on show.
    if (!m_stop)
        m_image->SetImage(DocumentPtr(), nullptr);
    // Reached after a full walk, a stop and a caught quit alike, so the buttons return to their
    // idle state in each case.
    m_exit->setEnabled(true);
    m_stopButton->setEnabled(false);
    m_running = false;
}
