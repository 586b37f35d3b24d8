// The graphic editor: the file is typed or browsed, shown when Qt can read it, and loaded when
// OK is pressed; a file that cannot be loaded keeps the dialog open with a message.
#include "views/graphicdlg.h"

#include "core/filenameparts.h"
#include "model/graphics.h"
#include "platform/ui/messagebox.h"
#include "views/filegraphicopendlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CGraphicDlg::CGraphicDlg(const Graphic& graphic, const QString& path, Loader loader, QWidget* parent)
    : QDialog(parent), m_graphic(graphic), m_path(path), m_loader(std::move(loader))
{
    setWindowTitle(QStringLiteral("Graphic"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QGridLayout;
    row->addWidget(new QLabel(QStringLiteral("&File:")), 0, 0);
    m_file = new QLineEdit(m_graphic.GetKind() == Graphic::None ? QString() : path);
    m_file->setObjectName(QStringLiteral("file"));
    row->addWidget(m_file, 0, 1);
    auto* browse = new QPushButton(QStringLiteral("&Browse ..."));
    browse->setObjectName(QStringLiteral("browse"));
    row->addWidget(browse, 0, 2);
    auto* clear = new QPushButton(QStringLiteral("&Clear"));
    clear->setObjectName(QStringLiteral("clear"));
    row->addWidget(clear, 0, 3);
    layout->addLayout(row);
    m_preview = new QLabel;
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setMinimumSize(200, 150);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_preview, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CGraphicDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &CGraphicDlg::Browse);
    connect(clear, &QPushButton::clicked, this, &CGraphicDlg::Clear);
    connect(m_file, &QLineEdit::textChanged, this, &CGraphicDlg::ShowPreview);
    ShowPreview();
}

void CGraphicDlg::Browse()
{
    GraphicsSettings& settings = TheGraphicsSettings();
    CFileGraphicOpenDlg dialog(QStringLiteral("Open Graphic"), settings.path, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString chosen = dialog.ChosenPath();
    if (chosen.isEmpty())
        return;
    settings.path = GetFolderPart(chosen);
    // The options as the dialog left them: a reference by the whole path or by the file name
    // (found through the search paths), or no path and the graphic held in the job.
    m_browsed = chosen;
    m_browsedPath = !settings.reference ? QString() : settings.keepPath ? chosen : GetFileNamePart(chosen);
    m_file->setText(chosen);
}

void CGraphicDlg::Clear()
{
    m_file->clear();
}

void CGraphicDlg::ShowPreview()
{
    const QString file = m_file->text().trimmed();
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QSize box = m_preview->minimumSize();
    if (!file.isEmpty() && reader.canRead()) {
        QSize size = reader.size();
        if (size.isValid() && (size.width() > box.width() || size.height() > box.height()))
            reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio));
        const QImage image = reader.read();
        if (!image.isNull()) {
            m_preview->setPixmap(QPixmap::fromImage(image));
            return;
        }
    }
    m_preview->setPixmap(QPixmap());
    m_preview->setText(file.isEmpty() ? QStringLiteral("(none)") : QStringLiteral("(no preview)"));
}

void CGraphicDlg::accept()
{
    const QString file = m_file->text().trimmed();
    if (file.isEmpty()) {
        m_graphic = Graphic();
        m_path.clear();
        QDialog::accept();
        return;
    }
    // The graphic the dialog was opened with stays when its file is unchanged.
    if (file == m_path && m_graphic.GetKind() != Graphic::None) {
        QDialog::accept();
        return;
    }
    Graphic loaded;
    try {
        if (m_loader)
            loaded = m_loader(file);
    } catch (const std::exception&) {
        loaded = Graphic();
    }
    if (loaded.GetKind() == Graphic::None) {
        AfxMessageBox(QStringLiteral("The graphic cannot be read from \"%1\".").arg(file), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_graphic = loaded;
    m_path = !m_browsed.isEmpty() && file == m_browsed ? m_browsedPath : file;
    QDialog::accept();
}
