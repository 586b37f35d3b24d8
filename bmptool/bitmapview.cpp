// The bitmap view: loading through the engine and double-buffered painting of the update area.
#include "bmptool/bitmapview.h"

#include "bmptool/colormanageddrawing.h"
#include "bmptool/offscreendc.h"
#include "bmptool/placement.h"
#include "bmptool/viewersettings.h"
#include "core/errorreport.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/gdi/gdi.h"
#include "platform/system/paths.h"
#include "platform/ui/userinterface.h"
#include "zorimage/bitmapinterfaces.h"
#include "zorimage/enginecalls.h"
#include "zorimage/olerun.h"

#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

using zorImage::IBitmap;

namespace diffel {

namespace {

constexpr COLORREF kBackground = RGB(192, 192, 192);
// Loads the picture at 24 bits (a file's alpha kept as its transparency).
constexpr LONG kLoadBits = 24;

RECT ToRect(const QRect& r)
{
    // A RECT excludes its right and bottom edges, whereas QRect::right() is the last column
    // inside. Hence left plus width: a QRect at 10, 20 sized 30 x 40 becomes 10, 20, 40, 60, where
    // right() would have given 39.
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

} // namespace

// Returns a usable bitmap or throws ComError, never null. Callers need a guard around it, as
// LoadImageFile has with RunCommand.
ComPtr<IBitmap> CreateEngineBitmap()
{
    ComPtr<IUnknown> unknown;
    HRESULT hr = CoCreateInstance(zorImage::CLSID_Bitmap, nullptr,
                                  CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                  reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf()));
    if (FAILED(hr))
        ThrowIfFailed(hr);
    // Puts the object into its running state before it is asked for its working interface, which
    // matters when the class is served by a handler or a local server.
    OleRun(unknown.Get());
    ComPtr<IBitmap> bitmap = engine::Query<IBitmap>(unknown);
    if (!bitmap)
        throw ComError(E_POINTER);
    return bitmap;
}

CBitmapView::CBitmapView(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Every pixel is painted; nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // The result is not needed: if the last file cannot be loaded, the view simply starts empty.
    LoadImageFile(Settings().lastFile);
}

CBitmapView::~CBitmapView() = default;

bool CBitmapView::LoadImageFile(const QString& path)
{
    // The old picture goes first, so after any failure below the view is empty and does not show a
    // picture that no longer matches the chosen file.
    m_bitmap = nullptr;
    ComPtr<IBitmap> bitmap;
    // The engine not answering is no reason to end the program: the view stays empty.
    if (!RunCommand([&] { bitmap = CreateEngineBitmap(); }))
        return false;
    bitmap->put_Mode(0);
    m_bitmap = bitmap;
    BStr file(ToLocalPath(path));
    // Only S_OK counts as loaded; other success codes such as S_FALSE also leave the view empty.
    if (bitmap->LoadFile(file.Get(), kLoadBits) != S_OK) {
        m_bitmap = nullptr;
        return false;
    }
    return true;
}

void CBitmapView::OnFileLoad()
{
    FileChoice choice;
    choice.mode = FileChoiceMode::Open;
    choice.title = QStringLiteral("Load File");
    choice.folder = ToLocalPath(Settings().filesPath);
    choice.nameFilters << QStringLiteral("JPEG Files (*.jpg)") << QStringLiteral("Bitmap Files (*.bmp)")
                       << QStringLiteral("TIFF Files (*.tif)") << QStringLiteral("TGA Files (*.tga)")
                       << QStringLiteral("PNG Files (*.png)") << QStringLiteral("All Files (*.*)");
    choice.flags = FileChoiceReadOnly;
    const QStringList chosen = GetUserInterface().ChooseFiles(choice, this);
    if (chosen.isEmpty())
        return;
    const QString full = chosen.first();
    const QString name = QFileInfo(full).fileName();
    // Cutting off the name keeps the trailing separator: "C:/pics/a.jpg" has 13 characters, the
    // name 5, so the first 8 remain, "C:/pics/". Both settings are stored before the load and stay
    // even if it fails.
    Settings().filesPath = full.left(full.size() - name.size());
    Settings().lastFile = full;
    LoadImageFile(full);
    // Repaints whether or not the load worked, since a failed one has cleared the picture.
    update();
}

QRect CBitmapView::DestinationRect(const QRect& client, const QSize& bitmap, int displayMode)
{
    switch (displayMode) {
    case DisplayFit: return ScaleToFit(client, bitmap);
    case DisplayClip: return ScaleToFill(client, bitmap);
    // Any other mode stretches the picture over the whole client area, whatever its proportions.
    default: return client;
    }
}

void CBitmapView::paintEvent(QPaintEvent* event)
{
    // OnPaint opens its own painter on this widget and has closed it on return; only then may a
    // second one begin. The frame comes last so that it lies on top of the picture.
    OnPaint(event->rect());
    QPainter painter(this);
    drawFrame(&painter);
}

void CBitmapView::OnPaint(const QRect& update)
{
    QPainter painter(this);
    HDC window = CreatePainterDC(&painter);
    if (!window)
        return;
    {
        // The inner block ends the off-screen DC's life before the window DC it was built on is
        // deleted.
        COffscreenDC dc(window, ToRect(update));
        const RECT client = ToRect(ClientRect());
        HBRUSH grey = CreateSolidBrush(kBackground);
        FillRect(dc.GetSafeHdc(), &client, grey);
        DeleteObject(grey);
        // A local reference: clearing it below skips the drawing for this paint only, while
        // m_bitmap stays and the next paint tries again. It also keeps the object alive when
        // ReportPaintError drops the member.
        ComPtr<IBitmap> bitmap = m_bitmap;
        ColorDrawingState state;
        // No uncorrected picture is shown when the colour matching cannot be set up.
        if (bitmap && Settings().icmEnabled && !BeginColorManagedDrawing(dc.GetSafeHdc(), Settings(), state))
            bitmap = nullptr;
        if (bitmap) {
            try {
                LONG width = 0, height = 0;
                engine::Check<IBitmap>(bitmap->get_Height(&height));
                engine::Check<IBitmap>(bitmap->get_Width(&width));
                const RECT to = ToRect(DestinationRect(ClientRect(), QSize(width, height), Settings().displayMode));
                const RECT from{0, 0, width, height};
                engine::Check<IBitmap>(bitmap->Draw(dc.GetSafeHdc(), &to, &from, SRCCOPY));
            } catch (const ComError& error) {
                ReportPaintError(error);
            }
        }
        // The order matters: the buffer is flushed while the colour matching is still set up, then
        // the matching is ended on a DC that still exists, and only then is the DC released. A
        // failed draw also comes through here, as its error was caught above.
        dc.Flush();
        EndColorManagedDrawing(dc.GetSafeHdc(), state);
        dc.Release();
    }
    DeleteDC(window);
}

void CBitmapView::ReportPaintError(const ComError& error)
{
    // Dropping the picture keeps the following paints from failing and reporting the same error
    // again.
    m_bitmap = nullptr;
    // Not from inside the paint: the box would paint over a half-made window.
    QTimer::singleShot(0, this, [this, error] {
        ReportComError(error);
        update();
    });
}

} // namespace diffel
