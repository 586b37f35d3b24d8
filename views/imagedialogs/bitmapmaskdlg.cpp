// The bitmap mask dialog: the preview copy shows what OK will do to the bitmap.
#include "views/imagedialogs/bitmapmaskdlg.h"

#include "core/errorreport.h"
#include "document/imagebitmaps.h"
#include "platform/com/errorinfo.h"
#include "platform/ui/waitcursor.h"
#include "views/imagedialogs/bitmappreview.h"
#include "views/imagedialogs/imagemaskdlg.h"

#include <QDialogButtonBox>
#include <QLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

CBitmapMaskDlg::MaskChooser& CBitmapMaskDlg::Chooser()
{
    static MaskChooser chooser;
    return chooser;
}

CBitmapMaskDlg::CBitmapMaskDlg(zorImage::IBitmap* image, QWidget* parent) : QDialog(parent), m_image(image)
{
    setObjectName(QStringLiteral("CBitmapMaskDlg"));
    setProperty("dialogResource", int(IDD));
    setWindowTitle(QStringLiteral("Set Bitmap Mask"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Click on the bitmap to pick color for transparency mask"), this));
    m_control = new COwnerCtl(this, this);
    m_control->SetDlgCtrlID(IDC_PREVIEW);
    m_control->setMinimumSize(240, 180);
    layout->addWidget(m_control, 1);
    auto* box = new QDialogButtonBox(this);
    m_fromFile = box->addButton(QStringLiteral("From &file ..."), QDialogButtonBox::ActionRole);
    m_fromFile->setProperty("controlId", int(IDC_FROM_FILE));
    m_reset = box->addButton(QStringLiteral("&Reset"), QDialogButtonBox::ResetRole);
    m_reset->setProperty("controlId", int(IDC_RESET));
    m_ok = box->addButton(QDialogButtonBox::Ok);
    box->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(box);
    // OK stays off until something was chosen.
    m_ok->setEnabled(false);
    connect(m_fromFile, &QPushButton::clicked, this, [this] { RunCommand([this] { OnFromFile(); }); });
    connect(m_reset, &QPushButton::clicked, this, [this] { RunCommand([this] { OnReset(); }); });
    connect(m_ok, &QPushButton::clicked, this, [this] { RunCommand([this] { accept(); }); });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QPushButton* CBitmapMaskDlg::Button(int id) const
{
    return id == IDC_FROM_FILE ? m_fromFile : id == IDC_RESET ? m_reset : nullptr;
}

bool CBitmapMaskDlg::OnInitDialog()
{
    if (m_initialised)
        return true;
    if (!m_image)
        return false;
    // The dialog keeps the size its layout gives it, so the picked colours keep their places.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    // An engine that cannot copy the bitmap ends the dialog without a word; only other failures
    // to create its objects are reported.
    m_preview = MakeBitmapIfOffered();
    if (!m_preview || FAILED(m_preview->Copy(m_image.Get()))) {
        m_preview = nullptr;
        return false;
    }
    ComPtr<zorImage::IBitmap> pick;
    try {
        pick = MakeBitmapIfOffered();
    } catch (const ComError&) {
        pick = nullptr;
    }
    if (!pick || FAILED(pick->Copy(m_image.Get()))) {
        m_preview = nullptr;
        return false;
    }
    // A failed resampling is the engine's error.
    m_previewDib = ResampleToPickPicture(pick.Get(), PreviewRect().size(), true);
    m_initialised = true;
    return true;
}

int CBitmapMaskDlg::exec()
{
    bool ready = false;
    if (!RunCommand([this, &ready] { ready = OnInitDialog(); }) || !ready) {
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

QRect CBitmapMaskDlg::PreviewRect() const
{
    const QSize size = m_image ? EngineBitmapSize(m_image.Get()) : QSize();
    return MaskPreviewRect(m_control->rect(), size);
}

void CBitmapMaskDlg::OnCtlPaint(COwnerCtl*, QPainter& dc, const QRect& client, const QRect&)
{
    dc.fillRect(client, Qt::white);
    if (!m_preview)
        return;
    const QRect rect = MaskPreviewRect(client, EngineBitmapSize(m_image.Get()));
    dc.fillRect(rect, QBrush(QColor(0xC0, 0xC0, 0xC0), Qt::DiagCrossPattern));
    DrawBitmapPreview(dc, m_preview.Get(), rect);
}

void CBitmapMaskDlg::OnCtlLButtonDown(COwnerCtl*, UINT, int x, int y)
{
    RunCommand([&] {
        const QRect rect = PreviewRect();
        if (!m_preview || !rect.contains(x, y) || m_previewDib.isNull())
            return;
        CWaitCursor wait;
        m_maskColor = PickedColour(m_previewDib, x - rect.left(), y - rect.top());
        m_mode = ModeColour;
        ThrowIfFailed(m_preview->MaskByColor(m_maskColor));
        m_control->Redraw();
        m_ok->setEnabled(true);
    });
}

void CBitmapMaskDlg::OnFromFile()
{
    ComPtr<zorImage::IBitmap> mask = m_maskBitmap;
    bool chosen = false;
    if (Chooser()) {
        chosen = Chooser()(this, mask);
    } else {
        CImageMaskDlg dialog(mask.Get(), this);
        chosen = dialog.exec() == QDialog::Accepted;
        if (chosen)
            mask = dialog.Mask();
    }
    if (!chosen)
        return;
    CWaitCursor wait;
    m_maskBitmap = mask;
    if (!m_preview)
        ThrowIfFailed(E_POINTER);
    ThrowIfFailed(m_maskBitmap ? m_preview->SetMask(m_maskBitmap.Get()) : m_preview->RemoveMask());
    m_control->Redraw();
    m_mode = ModeMaskBitmap;
    m_ok->setEnabled(true);
}

void CBitmapMaskDlg::OnReset()
{
    m_mode = ModeRemove;
    if (!m_preview)
        ThrowIfFailed(E_POINTER);
    ThrowIfFailed(m_preview->RemoveMask());
    m_control->Redraw();
    m_ok->setEnabled(true);
}

void CBitmapMaskDlg::accept()
{
    if (!m_image)
        ThrowIfFailed(E_POINTER);
    switch (m_mode) {
    case ModeColour: {
        CWaitCursor wait;
        ThrowIfFailed(m_image->MaskByColor(m_maskColor));
        break;
    }
    case ModeMaskBitmap: {
        CWaitCursor wait;
        ThrowIfFailed(m_maskBitmap ? m_image->SetMask(m_maskBitmap.Get()) : m_image->RemoveMask());
        break;
    }
    case ModeRemove: ThrowIfFailed(m_image->RemoveMask()); break;
    default: break;
    }
    QDialog::accept();
}
