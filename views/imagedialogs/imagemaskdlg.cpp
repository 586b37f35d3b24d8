// The mask dialog: every change works on the dialog's own mask bitmap.
#include "views/imagedialogs/imagemaskdlg.h"

#include "core/errorreport.h"
#include "core/filenameparts.h"
#include "document/imagebitmaps.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/waitcursor.h"
#include "views/imagedialogs/bitmappreview.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

namespace {

// Edits one grey mask picture, held in m_mask, where null means that there is no mask. The mask is
// copied from the opener, loaded from a file, made as a single grey pixel from a percentage,
// inverted, turned, flipped or dropped. Each command changes m_mask and then redraws, and those
// that can create or drop a mask also refresh the enabling. The two strings name the file filters
// that OnLoad looks up by number.
const StringTableRegistration kImageMaskDlgStrings{
    {580, "Bitmap Files"},
    {576, "All Files"},
};

} // namespace

// Callers write through the returned reference, so the folder is shared by all dialogs of this
// process and starts out empty.
QString& CImageMaskDlg::LastFolder()
{
    static QString folder;
    return folder;
}

// While the stored function is empty, OnLoad opens Qt's own file dialog; a function assigned
// through this reference takes its place for every mask dialog.
CImageMaskDlg::FileChooser& CImageMaskDlg::Chooser()
{
    static FileChooser chooser;
    return chooser;
}

CImageMaskDlg::CImageMaskDlg(zorImage::IBitmap* mask, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CImageMaskDlg"));
    setProperty("dialogResource", int(IDD));
    setWindowTitle(QStringLiteral("Set Mask"));
    if (mask) {
        // The dialog's own copy: Cancel leaves the opener's mask as it was.
        // An engine that offers no bitmap to copy into leaves the dialog without a mask.
        ComPtr<zorImage::IBitmap> copy = MakeBitmapIfOffered();
        // E_NOINTERFACE, whether from a missing bitmap or from Copy itself, leaves m_mask null.
        // Any other failure is thrown out of the constructor.
        const HRESULT copied = copy ? copy->Copy(mask) : E_NOINTERFACE;
        if (copied != E_NOINTERFACE) {
            ThrowIfFailed(copied);
            m_mask = copy;
        }
    }
    auto* layout = new QHBoxLayout(this);
    m_picture = new COwnerCtl(this, this);
    m_picture->SetDlgCtrlID(IDC_MASK);
    m_picture->setMinimumSize(180, 180);
    layout->addWidget(m_picture, 1);
    auto* side = new QGridLayout;
    // span counts grid columns: most buttons fill all three, while the percentage row shares them
    // between the edit field, the % sign and Make.
    auto add = [this, side](int id, const QString& text, int row, int column, int span = 1) {
        auto* button = new QPushButton(text, this);
        button->setProperty("controlId", id);
        m_buttons[id] = button;
        side->addWidget(button, row, column, 1, span);
        return button;
    };
    connect(add(IDC_LOAD, QStringLiteral("&Load"), 0, 0, 3), &QPushButton::clicked, this, [this] { RunCommand([this] { OnLoad(); }); });
    m_percentEdit = new QLineEdit(QString::number(m_percent), this);
    m_percentEdit->setProperty("controlId", int(IDC_PERCENT));
    m_percentEdit->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    side->addWidget(m_percentEdit, 1, 0);
    side->addWidget(new QLabel(QStringLiteral("%"), this), 1, 1);
    // Make and Invert are connected directly because they call RunCommand themselves; the other
    // command buttons are wrapped in it here.
    connect(add(IDC_MAKE, QStringLiteral("&Make"), 1, 2), &QPushButton::clicked, this, &CImageMaskDlg::OnMake);
    connect(add(IDC_NONE, QStringLiteral("&None"), 2, 0, 3), &QPushButton::clicked, this, [this] { RunCommand([this] { OnNone(); }); });
    connect(add(IDC_INVERT, QStringLiteral("&Invert"), 3, 0, 3), &QPushButton::clicked, this, &CImageMaskDlg::OnInvert);
    connect(add(IDC_ROTATE_CW, QStringLiteral("&Rotate CW"), 4, 0, 3), &QPushButton::clicked, this,
            [this] { RunCommand([this] { OnRotate(true); }); });
    connect(add(IDC_ROTATE_CCW, QStringLiteral("Rotate &CCW"), 5, 0, 3), &QPushButton::clicked, this,
            [this] { RunCommand([this] { OnRotate(false); }); });
    connect(add(IDC_FLIP_X, QStringLiteral("Flip &X"), 6, 0, 3), &QPushButton::clicked, this,
            [this] { RunCommand([this] { OnFlip(true); }); });
    connect(add(IDC_FLIP_Y, QStringLiteral("Flip &Y"), 7, 0, 3), &QPushButton::clicked, this,
            [this] { RunCommand([this] { OnFlip(false); }); });
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    connect(box, &QDialogButtonBox::accepted, this, &CImageMaskDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    side->addWidget(box, 8, 0, 1, 3);
    side->setRowStretch(9, 1);
    layout->addLayout(side);
    UpdateEnabling();
}

QPushButton* CImageMaskDlg::Button(int id) const
{
    const auto found = m_buttons.find(id);
    return found == m_buttons.end() ? nullptr : found->second;
}

void CImageMaskDlg::UpdateEnabling()
{
    // Only commands that need a mask follow this flag. Load and Make can create one, and Invert
    // stays enabled and reports the missing mask itself.
    const bool has = m_mask.Get() != nullptr;
    // The index operator would insert a null button for an unknown id, so this may run only after
    // the constructor has added all five.
    for (int id : {int(IDC_NONE), int(IDC_ROTATE_CW), int(IDC_ROTATE_CCW), int(IDC_FLIP_X), int(IDC_FLIP_Y)})
        m_buttons[id]->setEnabled(has);
}

void CImageMaskDlg::Redraw()
{
    m_picture->Redraw();
}

// m_percent changes only on a valid entry. " 50 " is trimmed and gives 50; an empty field, 12.5 or
// 101 is refused with a message, the text is selected for retyping and the old number stays.
bool CImageMaskDlg::ReadPercent()
{
    bool ok = false;
    const int value = m_percentEdit->text().trimmed().toInt(&ok);
    if (!ok || value < 0 || value > 100) {
        AfxMessageBox(QStringLiteral("Please enter an integer between 0 and 100."), MB_OK | MB_ICONEXCLAMATION);
        m_percentEdit->setFocus();
        m_percentEdit->selectAll();
        return false;
    }
    m_percent = value;
    return true;
}

void CImageMaskDlg::OnLoad()
{
    const QString filter = LoadString(580) + QStringLiteral(" (*.bmp *.png *.jpg *.tif);;") + LoadString(576) + QStringLiteral(" (*)");
    const QString path = Chooser() ? Chooser()(this, LastFolder(), filter)
                                   : QFileDialog::getOpenFileName(this, QString(), LastFolder(), filter);
    // An empty path is the answer of a cancelled choice, and mask and folder stay as they were.
    if (path.isEmpty())
        return;
    LastFolder() = GetFolderPart(path);
    // The new bitmap takes the place of the old mask before the file is read.
    m_mask = MakeBitmap();
    // The grey conversion runs only on a picture that was loaded.
    if (m_mask->LoadFile(BStr(path).Get(), 0) == S_OK && m_mask->MakeGrey() == S_OK) {
        Redraw();
        UpdateEnabling();
    }
}

void CImageMaskDlg::OnMake()
{
    RunCommand([this] {
        // An entry out of range is reported and the old percentage is used.
        ReadPercent();
        ComPtr<zorImage::IBitmap> made = MakeBitmap();
        m_mask = made;
        ThrowIfFailed(made->Create(1, 1, 24, 0));
        // The percentage counts towards black, in whole numbers: 0 gives 255, 100 gives 0, and 50
        // gives 255 - 127 = 128, because 12750 / 100 is cut to 127.
        const int grey = 255 - m_percent * 255 / 100;
        HDC dc = nullptr;
        ThrowIfFailed(made->GetDC(&dc));
        // FillRect leaves out the right and bottom edges, so this rectangle covers exactly the one
        // pixel.
        const RECT pixel{0, 0, 1, 1};
        HBRUSH brush = CreateSolidBrush(RGB(BYTE(grey), BYTE(grey), BYTE(grey)));
        FillRect(dc, &pixel, brush);
        DeleteObject(brush);
        ThrowIfFailed(made->ReleaseDC());
        ThrowIfFailed(made->MakeGrey());
    });
    // These stand outside the command because m_mask is replaced early in it: the view and the
    // buttons must follow even when a later step fails.
    Redraw();
    UpdateEnabling();
}

void CImageMaskDlg::OnNone()
{
    m_mask = nullptr;
    Redraw();
    UpdateEnabling();
}

void CImageMaskDlg::OnInvert()
{
    RunCommand([this] {
        // The button can be pressed without a mask, so the null pointer is turned into an error
        // for RunCommand before it is used.
        if (!m_mask)
            ThrowIfFailed(E_POINTER);
        ThrowIfFailed(m_mask->Invert());
    });
    Redraw();
    UpdateEnabling();
}

void CImageMaskDlg::OnRotate(bool clockwise)
{
    if (!m_mask)
        return;
    // The angle is a fraction of a full turn, counted counterclockwise: 0.25 is 90 degrees that
    // way, and 0.75, or 270 degrees, ends up as a quarter turn clockwise. A mask is still present
    // afterwards, so the enabling needs no refresh.
    ThrowIfFailed(m_mask->Rotate(clockwise ? 0.75f : 0.25f));
    Redraw();
}

void CImageMaskDlg::OnFlip(bool horizontal)
{
    if (!m_mask)
        return;
    // Flipping belongs to a second interface; a bitmap that does not offer it is left unchanged
    // without a message.
    ComPtr<zorImage::IBitmap2> second = m_mask.As<zorImage::IBitmap2>();
    if (!second)
        return;
    ThrowIfFailed(horizontal ? second->FlipHorizontal() : second->FlipVertical());
    Redraw();
}

void CImageMaskDlg::accept()
{
    QDialog::accept();
}

void CImageMaskDlg::OnCtlPaint(COwnerCtl*, QPainter& dc, const QRect& client, const QRect&)
{
    dc.fillRect(client, QColor(0xC0, 0xC0, 0xC0));
    if (!m_mask)
        return;
    // The rectangle is worked out from the mask's present size at each painting, so a quarter turn
    // or a newly loaded picture needs only a redraw. When it is empty, just the grey ground is
    // shown.
    const QRect to = MaskPreviewRect(client, EngineBitmapSize(m_mask.Get()));
    if (!to.isEmpty())
        DrawBitmapPreview(dc, m_mask.Get(), to);
}
