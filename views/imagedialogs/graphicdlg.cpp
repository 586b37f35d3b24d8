// The graphic value dialog: every change works on the dialog's own bitmap; the caller's graphic
// is only replaced by what GetGraphic builds after OK.
#include "views/imagedialogs/graphicdlg.h"

#include "core/errorreport.h"
#include "core/filenameparts.h"
#include "core/rectfit.h"
#include "document/imagebitmaps.h"
#include "model/graphics.h"
#include "output/pages/displaydevice.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/waitcursor.h"
#include "views/imagedialogs/bitmappreview.h"
#include "views/imagedialogs/editimage.h"
#include "views/files/filegraphicopendlg.h"
#include "views/imagedialogs/imagemaskdlg.h"
#include "zorimage/errors.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

// Edits one picture value in the dialog's own members until OK. m_kind decides which of them
// counts: 0 nothing, 1 m_bitmap with an optional mask, 2 m_vector. The button handlers and a click
// on the picture change these, set m_changed, redraw and refresh the enabling. The mask of a
// bitmap is held twice, applied to m_bitmap by engine calls and noted in m_maskColor or
// m_maskBitmap, from which GetGraphic builds its answer. m_pickDib caches the picture at preview
// size for picking colours and is dropped whenever the bitmap is replaced.
CGraphicDlg::CGraphicDlg(const Graphic& graphic, const QString& fileReference, const QString& fullPath, QWidget* parent)
    : QDialog(parent), m_fullPath(fullPath), m_fileReference(fileReference)
{
    setObjectName(QStringLiteral("CGraphicDlg"));
    setProperty("dialogResource", int(IDD));
    setWindowTitle(QStringLiteral("Graphic value"));
    if (graphic.GetKind() == Graphic::Raster && graphic.GetBitmap()) {
        // The dialog's own copy: Cancel leaves the caller's bitmap as it was.
        ComPtr<zorImage::IBitmap> copy = MakeBitmap();
        // When the copy does not succeed m_kind stays 0, and the dialog opens as if the value were
        // empty.
        if (copy->Copy(graphic.GetBitmap()) == S_OK) {
            m_kind = 1;
            m_bitmap = copy;
            m_maskColor = graphic.GetMaskColour();
            m_maskBitmap = graphic.GetMask();
        }
    } else if (graphic.GetKind() == Graphic::Vector && graphic.GetVector()) {
        m_kind = 2;
        // The drawing is held without a copy: the commands only draw a vector or put another value
        // in its place, they do not alter it.
        m_vector = graphic.GetVector();
    }

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_picture = new COwnerCtl(this, this);
    m_picture->SetDlgCtrlID(IDC_PICTURE);
    m_picture->setMinimumSize(240, 200);
    top->addWidget(m_picture, 1);
    auto* side = new QVBoxLayout;
    // Each button is stored under its id for Button() and runs its handler inside RunCommand,
    // because the handlers throw when an engine call fails.
    auto add = [this, side](int id, const QString& text, void (CGraphicDlg::*handler)()) {
        auto* button = new QPushButton(text, this);
        button->setProperty("controlId", id);
        m_buttons[id] = button;
        side->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, handler] { RunCommand([this, handler] { (this->*handler)(); }); });
    };
    add(IDC_SELECT, QStringLiteral("&Select file ..."), &CGraphicDlg::OnSelectFile);
    add(IDC_MASK_FILE, QStringLiteral("Mask &file ..."), &CGraphicDlg::OnMaskFile);
    add(IDC_NO_MASK, QStringLiteral("&No mask"), &CGraphicDlg::OnNoMask);
    add(IDC_EDIT, QStringLiteral("E&dit"), &CGraphicDlg::OnEdit);
    add(IDC_EMPTY, QStringLiteral("&Empty"), &CGraphicDlg::OnEmpty);
    side->addStretch(1);
    top->addLayout(side);
    layout->addLayout(top, 1);
    m_hint = new QLabel(QStringLiteral("Click on the bitmap to pick color for transparency mask"), this);
    m_hint->setProperty("controlId", int(IDC_HINT));
    layout->addWidget(m_hint);
    m_reference = new QLabel(this);
    m_reference->setProperty("controlId", int(IDC_REFERENCE));
    layout->addWidget(m_reference);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CGraphicDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_reference->setText(m_fileReference);
    // This has to come last, since UpdateEnabling uses the buttons, the hint and the OK button
    // without testing them. OK starts out disabled because m_changed is still false.
    UpdateEnabling();
}

QPushButton* CGraphicDlg::Button(int id) const
{
    auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

Graphic CGraphicDlg::GetGraphic() const
{
    const GraphicDigest none{};
    if (m_kind == 1) {
        // A mask colour takes precedence over a mask bitmap. The value -1 can mean "no colour"
        // because an RGB colour has a zero top byte: white is 0x00FFFFFF, or 16777215, and never
        // -1.
        if (m_maskColor != -1)
            return Graphic(m_bitmap.Get(), m_maskColor, none);
        if (m_maskBitmap)
            return Graphic(m_bitmap.Get(), m_maskBitmap.Get(), none);
        return Graphic(m_bitmap.Get(), none);
    }
    if (m_kind == 2)
        return Graphic(m_vector.Get(), none);
    return Graphic();
}

void CGraphicDlg::UpdateEnabling()
{
    const bool bitmap = m_kind == 1;
    Button(IDC_EMPTY)->setEnabled(m_kind != 0);
    // Editing needs something to hand over. Without a file reference the bitmap itself goes out as
    // a temporary file; with a reference the full path must be known too, so a bare reference such
    // as logo.tif with an empty path leaves the button disabled.
    Button(IDC_EDIT)->setEnabled(bitmap && (m_fileReference.isEmpty() || !m_fullPath.isEmpty()));
    m_hint->setEnabled(bitmap);
    Button(IDC_MASK_FILE)->setEnabled(bitmap);
    Button(IDC_NO_MASK)->setEnabled(bitmap && (m_maskColor != -1 || m_maskBitmap));
    // No handler sets m_changed back, so OK stays enabled after the first change, even if a later
    // command restores the old look.
    m_ok->setEnabled(m_changed);
}

QSize CGraphicDlg::PictureSize() const
{
    if (m_kind == 1)
        return EngineBitmapSize(m_bitmap.Get());
    if (m_kind == 2) {
        LONG width = 0, height = 0;
        ThrowIfFailed(m_vector->get_Width(&width));
        ThrowIfFailed(m_vector->get_Height(&height));
        return QSize(int(width), int(height));
    }
    // QSize() is -1 by -1, which PictureRect recognises as having no size.
    return QSize();
}

// Painting and colour picking both take their rectangle from here, so that a click lands on the
// pixel the user sees. The margin is a twentieth of the control on each side: a control of 240 by
// 200 gives margins of 12 and 10 and leaves 216 by 180 for the picture. A picture without a usable
// size gets that whole area.
QRect CGraphicDlg::PictureRect() const
{
    const QRect client = m_picture->rect();
    const int dx = client.width() / 20, dy = client.height() / 20;
    const QRect inner = client.adjusted(dx, dy, -dx, -dy);
    const QSize size = PictureSize();
    if (size.width() <= 0 || size.height() <= 0)
        return inner;
    return FitAspectRect(inner, size.width(), size.height());
}

void CGraphicDlg::OnCtlPaint(COwnerCtl*, QPainter& dc, const QRect& client, const QRect&)
{
    dc.fillRect(client, QColor(0xCC, 0xCC, 0xCC));
    if (m_kind == 0)
        return;
    const QRect to = PictureRect();
    // The pattern brush paints only its lines, so the white must be laid down first to show
    // between them.
    dc.fillRect(to, Qt::white);
    dc.fillRect(to, QBrush(QColor(0xC0, 0xC0, 0xC0), Qt::DiagCrossPattern));
    if (m_kind == 1) {
        DrawBitmapPreview(dc, m_bitmap.Get(), to);
        return;
    }
    HDC hdc = CreatePainterDC(&dc);
    HRESULT drawn = S_OK;
    {
        // The inner block ends the device's life before the DC it draws on is deleted. The result
        // is kept in drawn and thrown only afterwards, so that a failed drawing does not leak the
        // DC.
        DisplayDevice device(hdc);
        // RECT excludes its right and bottom edges, while QRect::right() is the last column
        // inside. With left 12 and width 216 the RECT needs 228, and right() would give 227.
        drawn = device.DrawGraphic(m_vector.Get(), RECT{to.left(), to.top(), to.left() + to.width(), to.top() + to.height()});
    }
    DeleteDC(hdc);
    ThrowIfFailed(drawn);
}

void CGraphicDlg::OnCtlLButtonDown(COwnerCtl*, UINT, int x, int y)
{
    if (m_kind != 1)
        return;
    // A click on the picture does not come through a button, so it needs its own RunCommand around
    // the throwing calls.
    RunCommand([this, x, y] {
        CWaitCursor wait;
        const QRect to = PictureRect();
        if (m_pickDib.isNull())
            m_pickDib = ResampledPickPicture(m_bitmap.Get(), to.size(), false);
        // A click in the margin picks nothing and leaves the present mask as it is.
        if (!to.contains(x, y))
            return;
        // Mask bitmap and mask colour exclude each other, so picking a colour drops the bitmap.
        m_maskBitmap = ComPtr<zorImage::IBitmap>();
        // The resampled picture starts at the corner of the preview, so the click is shifted by
        // it: with the left edge at 12, a click at x 112 reads column 100.
        const COLORREF colour = PickedColour(m_pickDib, x - to.left(), y - to.top());
        m_maskColor = std::int32_t(colour);
        ThrowIfFailed(m_bitmap->MaskByColor(colour));
        m_picture->Redraw();
        m_changed = true;
        UpdateEnabling();
    });
}

// Tries the chosen file as a raster picture first and as a vector drawing second. Loading works on
// local objects, so a cancelled choice or an unreadable file leaves the current value alone.
void CGraphicDlg::OnSelectFile()
{
    GraphicsSettings& settings = TheGraphicsSettings();
    CFileGraphicOpenDlg dialog(QStringLiteral("Open Graphic"), settings.path, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString chosen = dialog.ChosenPath();
    if (chosen.isEmpty())
        return;
    // Loading blocks the event loop, so the area that the file dialog covered is painted now.
    repaint();
    CWaitCursor wait;
    // The folder is remembered before the file is read and is kept even when the load fails.
    settings.path = GetFolderPart(chosen);

    ComPtr<zorImage::IBitmap> bitmap = MakeBitmap();
    // A chosen graphic is kept compressed when the job stores it.
    ThrowIfFailed(bitmap->put_Mode(0));
    ThrowIfFailed(bitmap->SetPersistOptions(1, 0));
    if (bitmap->LoadFile(BStr(chosen).Get(), 24) != S_OK) {
        // Not a raster file: a vector graphic, or nothing at all (left without a message).
        ComPtr<zorImage::IGraphicObject> vector = CreateGraphicObject();
        const HRESULT loaded = vector->LoadFile(BStr(chosen).Get(), 0);
        // A damaged metafile is told; a file that is no drawing at all is left without a message.
        if (loaded == zorImage::ZI_E_CORRUPT)
            ThrowIfFailed(loaded);
        if (loaded != S_OK)
            return;
        m_kind = 2;
        m_vector = vector;
        m_bitmap = ComPtr<zorImage::IBitmap>();
        m_pickDib = QImage();
        // A vector drawing is always stored without a file reference; settings.reference matters
        // only for bitmaps.
        m_fullPath.clear();
        m_fileReference.clear();
        m_changed = true;
    } else {
        LONG maskKind = 0;
        COLORREF colour = COLORREF(-1);
        ComPtr<zorImage::IBitmap> mask;
        // A bitmap that lacks this interface leaves maskKind at 0 and is treated as a file without
        // transparency.
        if (ComPtr<zorImage::IBitmap4> withTransparency = bitmap.As<zorImage::IBitmap4>()) {
            zorImage::IBitmap* found = nullptr;
            ThrowIfFailed(withTransparency->GetFileTransparency(&maskKind, &colour, &found));
            // Attach takes over the reference that the call handed out, so no extra Release is
            // needed.
            mask = ComPtr<zorImage::IBitmap>::Attach(found);
        }
        m_maskColor = -1;
        m_maskBitmap = ComPtr<zorImage::IBitmap>();
        if (maskKind == 2)
            m_maskColor = std::int32_t(colour);
        else if (maskKind == 3)
            m_maskBitmap = mask;
        // The loaded bitmap must agree with the two members. If maskKind is neither 2 nor 3, or
        // the file names no usable colour or mask, both members are unset and the mask is taken
        // off the bitmap as well.
        if (m_maskColor == -1 && !m_maskBitmap)
            ThrowIfFailed(bitmap->RemoveMask());
        m_kind = 1;
        m_bitmap = bitmap;
        m_vector = ComPtr<zorImage::IGraphicObject>();
        m_pickDib = QImage();
        if (!settings.reference) {
            m_fullPath.clear();
            m_fileReference.clear();
        } else {
            m_fullPath = chosen;
            // The reference may be the bare file name, but m_fullPath keeps the whole path in
            // either case, because OnEdit opens the file through it.
            m_fileReference = settings.keepPath ? chosen : GetFileNamePart(chosen);
        }
        m_changed = true;
    }
    m_reference->setText(m_fileReference);
    m_picture->Redraw();
    UpdateEnabling();
}

void CGraphicDlg::OnMaskFile()
{
    CImageMaskDlg dialog(m_maskBitmap.Get(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    CWaitCursor wait;
    m_maskColor = -1;
    m_maskBitmap = dialog.Mask();
    // OK in the mask dialog without a mask is a valid answer and removes the present one. m_bitmap
    // is set here because the button is enabled only for kind 1.
    ThrowIfFailed(m_maskBitmap ? m_bitmap->SetMask(m_maskBitmap.Get()) : m_bitmap->RemoveMask());
    m_picture->Redraw();
    m_changed = true;
    UpdateEnabling();
}

void CGraphicDlg::OnNoMask()
{
    m_maskColor = -1;
    m_maskBitmap = ComPtr<zorImage::IBitmap>();
    ThrowIfFailed(m_bitmap->RemoveMask());
    m_picture->Redraw();
    m_changed = true;
    UpdateEnabling();
}

void CGraphicDlg::OnEdit()
{
    CEditImage handoff(this);
    // Only one image travels, so a default id and the kind -1 serve as its key; the same pair must
    // be used to fetch the result.
    const CObjectID image;
    // A referenced file is edited in place, so what the editor saves is in that file whatever
    // becomes of this dialog. An embedded bitmap goes out as a temporary copy.
    if (!m_fullPath.isEmpty())
        handoff.SetFile(image, m_fullPath, -1);
    else
        handoff.SetBitmap(image, m_bitmap.Get(), -1);
    if (!handoff.DoIt(this))
        return;
    ComPtr<zorImage::IBitmap> edited = handoff.GetEditedBitmap(image, -1);
    // Null means that the file is unchanged or could not be read back; the present bitmap then
    // stays and the dialog does not count as changed.
    if (!edited || edited.Get() == m_bitmap.Get())
        return;
    m_bitmap = edited;
    m_pickDib = QImage();
    m_picture->Redraw();
    m_changed = true;
    UpdateEnabling();
}

void CGraphicDlg::OnEmpty()
{
    // Clearing the kind is enough to empty the value: GetGraphic and the painting look at m_kind
    // first, so the bitmap or drawing still held is no longer used.
    m_kind = 0;
    m_fullPath.clear();
    m_reference->clear();
    m_changed = true;
    m_picture->Redraw();
    UpdateEnabling();
}

// Kinds 0 and 2 close at once. For a bitmap the mask comes off the same object that GetGraphic
// passes on, and if that fails the dialog stays open.
void CGraphicDlg::accept()
{
    // The graphic carries its mask colour or mask bitmap as its own members.
    if (m_kind == 1 && !RunCommand([this] { ThrowIfFailed(m_bitmap->RemoveMask()); }))
        return;
    QDialog::accept();
}
