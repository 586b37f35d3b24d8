// CPrintingDlg: the progress window of print runs and digital uploads.
#include "views/printing/printingdlg.h"

#include "design/designsize.h"
#include "output/pages/displaydevice.h"
#include "output/pages/page.h"
#include "output/pages/pageplacement.h"
#include "output/printing/print.h"
#include "platform/gdi/gdi.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A line of the "To" box: its text as far as the line's width holds it, ended by an ellipsis where
// it does not fit (the whole text is then its tool tip), so a long page text neither widens the
// window nor is cut off mid-letter.
class CElidedLine : public QLabel {
public:
    CElidedLine(Qt::TextElideMode mode, QWidget* parent) : QLabel(parent), m_mode(mode)
    {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    void SetWhole(const QString& text)
    {
        m_whole = text;
        Refresh();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        Refresh();
    }
    void showEvent(QShowEvent* event) override
    {
        QLabel::showEvent(event);
        Refresh();
    }

private:
    void Refresh()
    {
        // Shortened only once it has its place: a window not shown yet has no width to go by.
        const QString shown = isVisible() ? fontMetrics().elidedText(m_whole, m_mode, contentsRect().width()) : m_whole;
        if (shown != text())
            setText(shown);
        setToolTip(shown == m_whole ? QString() : m_whole);
    }

    Qt::TextElideMode m_mode;
    QString m_whole;
};

} // namespace

CPrintingDlg::CImageCtl::CImageCtl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picture"));
    setProperty("controlId", int(IDC_PICTURE));
    setMinimumSize(160, 160);
}

void CPrintingDlg::CImageCtl::SetPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void CPrintingDlg::CImageCtl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_picture.isNull())
        painter.fillRect(rect(), palette().color(QPalette::Button));
    else
        painter.drawImage(rect(), m_picture);
}

CPrintingDlg::CPrintingDlg(int mode, QWidget* parent) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("CPrintingDlg"));
    setWindowTitle(QStringLiteral("Printing"));
    setModal(false);
    auto label = [this](int id, const char* name, Qt::TextElideMode elide) {
        auto* text = new CElidedLine(elide, this);
        text->setObjectName(QString::fromLatin1(name));
        text->setProperty("controlId", id);
        text->setTextFormat(Qt::PlainText);
        // Room for a usual page text ("Last, First: layout / plate").
        text->setMinimumWidth(std::max(220, 36 * text->fontMetrics().averageCharWidth()));
        return text;
    };
    m_target = label(IDC_TARGET, "target", Qt::ElideRight);
    m_page = label(IDC_PAGE, "page", Qt::ElideRight);
    // A file's name keeps its end, the number and the type.
    m_file = label(IDC_FILE, "file", Qt::ElideMiddle);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setProperty("controlId", int(IDC_PROGRESS));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_abort = new QPushButton(QStringLiteral("&Abort"), this);
    m_abort->setObjectName(QStringLiteral("abort"));
    m_abort->setProperty("controlId", int(IDC_ABORT));
    m_picture = new CImageCtl(this);

    auto* to = new QGroupBox(QStringLiteral("To"), this);
    auto* grid = new QGridLayout(to);
    grid->addWidget(new QLabel(QStringLiteral("Printer:"), to), 0, 0);
    grid->addWidget(m_target, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Page:"), to), 1, 0);
    grid->addWidget(m_page, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("File:"), to), 2, 0);
    grid->addWidget(m_file, 2, 1);
    grid->setColumnStretch(1, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(to);
    left->addWidget(m_progress);
    left->addWidget(m_abort, 0, Qt::AlignHCenter);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(m_picture);
    connect(m_abort, &QPushButton::clicked, this, &CPrintingDlg::OnAbort);

    // Initialisation: the target, centred over the parent, a run that has not been cancelled.
    m_targetText = TargetText(m_mode);
    UpdateControls();
    if (parent) {
        adjustSize();
        const QRect over = parent->window()->frameGeometry();
        move(over.center() - QPoint(width() / 2, height() / 2));
    }
    PrintCancelFlag = false;
}

QString CPrintingDlg::TargetText(int mode)
{
    if (mode == DigitalUpload)
        return QStringLiteral("Digital Upload");
    const CPrint& print = GetPrintSettings();
    switch (print.ToScript) {
    case PrintToScript:
        return QStringLiteral("Quorbis Print Job file");
    case PrintToBitmaps:
        return QStringLiteral("Bitmap file");
    case PrintToPlugin:
        return print.PluginInfo().Label();
    case PrintToPdf:
        return QStringLiteral("PDF file");
    default:
        return print.Printer().Name();
    }
}

QString CPrintingDlg::GetFileNamePart(const QString& path)
{
    int at = -1;
    for (const QChar separator : {QLatin1Char('\\'), QLatin1Char('/'), QLatin1Char(':')})
        at = std::max(at, int(path.lastIndexOf(separator)));
    return path.mid(at + 1);
}

void CPrintingDlg::SetPageText(const QString& text)
{
    m_pageText = text;
    UpdateControls();
}

void CPrintingDlg::SetFileText(const QString& path)
{
    m_fileText = GetFileNamePart(path);
    UpdateControls();
}

void CPrintingDlg::SetProgress(int percent)
{
    m_progress->setValue(std::max(0, std::min(100, percent)));
}

void CPrintingDlg::ShowPage(CPage& page, const DesignSize& size)
{
    try {
        const QRect client = m_picture->rect();
        QImage picture(client.size(), QImage::Format_RGB32);
        picture.fill(palette().color(QPalette::Button));
        {
            QPainter painter(&picture);
            const int dx = client.width() / 15;
            const int dy = client.height() / 15;
            HDC dc = CreatePainterDC(&painter);
            try {
                DisplayDevice device(dc);
                const RECT inner{dx, dy, client.width() - dx, client.height() - dy};
                DrawPagePreview(device, inner, page, size, QString(), PreviewPlain, false, 0);
            } catch (...) {
                DeleteDC(dc);
                throw;
            }
            DeleteDC(dc);
            // The sunken frame: light at top and left, shadow at bottom and right.
            const QRect frame = client.adjusted(0, 0, -1, -1);
            painter.setPen(palette().color(QPalette::Light));
            painter.drawLine(frame.topLeft(), frame.topRight());
            painter.drawLine(frame.topLeft(), frame.bottomLeft());
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawLine(frame.bottomLeft(), frame.bottomRight());
            painter.drawLine(frame.topRight(), frame.bottomRight());
        }
        m_picture->SetPicture(picture);
    } catch (...) {
        // A page that cannot be drawn keeps the previous picture; the run goes on.
    }
}

void CPrintingDlg::OnAbort()
{
    PrintCancelFlag = true;
    m_abort->setEnabled(false);
}

void CPrintingDlg::closeEvent(QCloseEvent* event)
{
    // The owner closes the window when the run ends; the user aborts instead.
    OnAbort();
    event->ignore();
}

void CPrintingDlg::reject()
{
    OnAbort();
}

void CPrintingDlg::UpdateControls()
{
    static_cast<CElidedLine*>(m_target)->SetWhole(m_targetText);
    static_cast<CElidedLine*>(m_page)->SetWhole(m_pageText);
    static_cast<CElidedLine*>(m_file)->SetWhole(m_fileText);
}
