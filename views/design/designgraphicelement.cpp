// Graphic and bitmap elements on the designer's canvas: the graphic tool, the picture file chooser
// with its vector and bitmap loaders, and the two mask dialogs over a copy of an element.
#include "views/design/designimageview.h"

#include "core/errorreport.h"
#include "core/myexception.h"
#include "core/pathssettings.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/com/unknownkey.h"
#include "platform/ui/stringtable.h"
#include "views/imagedialogs/bitmapmaskdlg.h"
#include "views/design/designcanvaselement.h"
#include "views/imagedialogs/imagemaskdlg.h"
#include "zorimage/enginecalls.h"
#include "zorimage/errors.h"
#include "zorimage/olerun.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>

using namespace zorImage;

namespace {

// Brings picture files onto the canvas as elements and edits the masks of those already there.
// InsertGraphicElement asks ChooseGraphicFile for a path, which is tried as a vector graphic and
// then as a bitmap; an empty pointer from a loader means that it has no element to give. Mask
// editing works on a copy of the selected element, which replaces the live one only after OK. The
// file dialog and the Shift key can each be replaced by a function set through a static accessor.
const StringTableRegistration kGraphicElementStrings{
    {576, "All Files"},
    {579, "Graphic Files"},
    {580, "Bitmap Files"},
    {581, "Vector Files"},
};

// Metafiles become the engine's SVG drawings when loaded; an SVG file itself is chosen under All Files.
QString GraphicFileFilter()
{
    return LoadString(579) + QStringLiteral(" (*.bmp *.png *.jpg *.tif *.wmf *.emf)") + QStringLiteral(";;")
           + LoadString(580) + QStringLiteral(" (*.bmp *.png *.jpg *.tif)") + QStringLiteral(";;") + LoadString(581)
           + QStringLiteral(" (*.wmf *.emf)") + QStringLiteral(";;") + LoadString(576) + QStringLiteral(" (*)");
}

} // namespace

CDesignImageView::GraphicFileChooser& CDesignImageView::GraphicChooser()
{
    // Empty until someone assigns a function through the returned reference; ChooseGraphicFile
    // then calls that instead of showing the file dialog.
    static GraphicFileChooser chooser;
    return chooser;
}

std::function<bool()>& CDesignImageView::ShiftKeyState()
{
    static std::function<bool()> state;
    return state;
}

bool CDesignImageView::IsShiftDown()
{
    const std::function<bool()>& state = CDesignImageView::ShiftKeyState();
    // A function set by the program answers in place of the keyboard.
    if (state)
        return state();
    // Asks for the keys held at this moment, not those of the last event received.
    return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

ComPtr<IImage> LoadGraphicElement(CDesignImageView&, const QString& path)
{
    try {
        ComPtr<IGraphicObject> graphic = NewCanvasElement<IGraphicObject>(CLSID_GraphicObject);
        if (!graphic)
            throw CMyException(E_FAIL, "E_FAIL", "designimageview", 809);
        const BStr file(path);
        // Three outcomes matter: a failure code is thrown with its error information, S_OK goes
        // on, and any other success code means the file is no vector picture.
        const HRESULT hr = graphic->LoadFile(file.Get(), 0);
        // With the engine's error information, which says what is wrong with the file.
        ThrowIfFailed(hr);
        // Read but no vector picture: the bitmap loader's turn.
        if (hr != S_OK)
            return {};
        // The loaded graphic is not an element by itself; it is wrapped in an image element, whose
        // IImage is what the canvas takes.
        ComPtr<IGraphicImage> element = NewCanvasElement<IGraphicImage>(CLSID_GraphicImage);
        if (!element)
            throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", "designimageview", 828);
        engine::Check<IGraphicImage>(element->put_Graphic(graphic.Get()));
        ComPtr<IImage> image = engine::Query<IImage>(element);
        if (!image)
            throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", "designimageview", 828);
        return image;
    } catch (const ComError& e) {
        // A damaged metafile is told (no bitmap reader takes it either), and so is a graphic
        // refused for naming files outside itself; other failures leave the file to the bitmap
        // loader.
        if (e.Error() == ZI_E_CORRUPT || e.Error() == ZI_E_OUTSIDE)
            ReportComError(e);
        return {};
    } catch (...) {
        // Errors of other types end here without a message, and the caller goes on to the bitmap
        // loader.
        return {};
    }
}

ComPtr<IImage> LoadBitmapElement(CDesignImageView& view, const QString& path)
{
    try {
        ComPtr<IBitmap> bitmap = NewCanvasElement<IBitmap>(CLSID_Bitmap);
        if (!bitmap)
            throw CMyException(E_FAIL, "E_FAIL", "designimageview", 776);
        const BStr file(path);
        const HRESULT hr = bitmap->LoadFile(file.Get(), 24);
        if (FAILED(hr))
            throw ComError(hr);
        if (hr != S_OK)
            return {};
        // The mask dialog works on the bitmap before any element exists. Cancelling it gives up
        // the whole picture, not just the mask.
        if (!view.EditBitmapMask(bitmap.Get()))
            return {};
        engine::Check<IBitmap>(bitmap->SetPersistOptions(1, 0));
        ComPtr<IBitmapImage> element;
        try {
            element = NewCanvasElement<IBitmapImage>(CLSID_BitmapImage);
        } catch (const ComError&) {
            throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", "designimageview", 801);
        }
        if (!element)
            throw CMyException(E_FAIL, "E_FAIL", "designimageview", 795);
        engine::Check<IBitmapImage>(element->put_Bitmap(bitmap.Get()));
        ComPtr<IImage> image = engine::Query<IImage>(element);
        if (!image)
            throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", "designimageview", 801);
        return image;
    } catch (...) {
        // A failure and a cancelled mask dialog look the same to the caller: an empty pointer,
        // with no message from here.
        return {};
    }
}

ComPtr<IImage> ChooseGraphicFile(CDesignImageView& view)
{
    const QString folder = GetPathsFolder(PathsFolder::DesignGraphics);
    const QString filter = GraphicFileFilter();
    const CDesignImageView::GraphicFileChooser& chooser = CDesignImageView::GraphicChooser();
    // A replacement chooser gets the same folder and filter as the dialog, and an empty path from
    // either one means cancelled.
    const QString path = chooser ? chooser(&view, folder, filter) : QFileDialog::getOpenFileName(&view, QString(), folder, filter);
    if (path.isEmpty())
        return {};
    // Stored before loading, so the folder is remembered even when the file turns out to be
    // unreadable.
    SetPathsFolder(PathsFolder::DesignGraphics, QFileInfo(path).absolutePath());
    // The vector loader has to go first: the bitmap loader opens the mask dialog for each file it
    // can read.
    if (ComPtr<IImage> graphic = LoadGraphicElement(view, path))
        return graphic;
    return LoadBitmapElement(view, path);
}

ComPtr<IImage> InsertGraphicElement(CDesignImageView& view, const TZorFrame& frame)
{
    ComPtr<IImage> image = ChooseGraphicFile(view);
    // Cancelled or unreadable, the canvas is left as it was.
    if (!image)
        return {};
    AddCanvasElement(view, image.Get(), frame);
    return image;
}

bool CDesignImageView::EditBitmapMask(IBitmap* bitmap)
{
    bool confirmed = false;
    {
        // The inner scope destroys the dialog before the focus goes back to the canvas.
        CBitmapMaskDlg dialog(bitmap, this);
        confirmed = dialog.exec() == QDialog::Accepted;
    }
    m_control.setFocus();
    return confirmed;
}

bool CDesignImageView::CanSetMask() const
{
    if (m_selectionCount != 1)
        return false;
    try {
        ComPtr<IImage> image = SelectedImage(0);
        // Either interface is enough, since OnSetMask has a dialog for each. A selection that
        // cannot be queried counts as having no mask.
        return engine::Query<IImageMask>(image) || engine::Query<IBitmapImage>(image);
    } catch (...) {
        return false;
    }
}

void CDesignImageView::OnSetMask()
{
    if (m_selectionCount != 1)
        return;
    RunCommand([this] {
        ComPtr<IImage> live = SelectedImage(0);
        // Taken from the live element, so that ReplaceElement can tell which one the edited copy
        // stands for.
        const UnknownKey key(live.Get());
        ComPtr<IImage> copy = CopyOfElement(live.Get());
        ComPtr<IBitmapImage> bitmapImage = engine::Query<IBitmapImage>(copy);
        // A bitmap element gets the bitmap's own mask dialog. With Shift held it goes on to the
        // image mask below, if it has one.
        if (bitmapImage && !IsShiftDown()) {
            ComPtr<IBitmap> bitmap;
            engine::Check<IBitmapImage>(bitmapImage->get_Bitmap(bitmap.ReleaseAndGetAddressOf()));
            // After Cancel the copy is simply dropped and the live element stays untouched.
            if (bitmap && EditBitmapMask(bitmap.Get())) {
                engine::Check<IBitmapImage>(bitmapImage->put_Bitmap(bitmap.Get()));
                ReplaceElement(key.Get(), copy.Get(), true);
                m_control.setFocus();
            }
            // Returns after Cancel as well, so the image mask dialog never follows the bitmap one.
            return;
        }
        ComPtr<IImageMask> masked = engine::Query<IImageMask>(copy);
        if (!masked)
            return;
        ComPtr<IBitmap> mask;
        engine::Check<IImageMask>(masked->get_Mask(mask.ReleaseAndGetAddressOf()));
        bool confirmed = false;
        {
            CImageMaskDlg dialog(mask.Get(), this);
            if (dialog.exec() == QDialog::Accepted) {
                // The mask is taken while the dialog still exists; replacing the element waits
                // until the dialog is gone.
                engine::Check<IImageMask>(masked->put_Mask(dialog.Mask()));
                confirmed = true;
            }
        }
        if (confirmed)
            ReplaceElement(key.Get(), copy.Get(), true);
        m_control.setFocus();
    });
    // Runs after Cancel too, since it stands outside the command.
    StateChanged();
}
