// The composition control's lifecycle: creation, the composition and its change events, the
// owner's operations on images, marks and tool mode.
#include "views/controls/imagecompositectrl.h"

#include "core/caughtexception.h"
#include "platform/com/connectionpoint.h"
#include "platform/com/errorinfo.h"
#include "platform/gdi/gdi.h"
#include "zorimage/enginecalls.h"

#include <QBitmap>
#include <QPainter>
#include <QPixmap>
#include <cmath>

using namespace zorImage;

// The control's sink on the composition's change events; it forgets the control when the
// control goes, so a late notification reaches nobody.
class CImageCompositeCtrl::EventsSink : public ComObject<IImageEvents> {
public:
    explicit EventsSink(CImageCompositeCtrl* owner) : m_owner(owner) {}
    void Forget() { m_owner = nullptr; }
    HRESULT OnImageChanged(IImage*) override
    {
        if (!m_owner)
            return S_OK;
        // This is called by the composition through COM, where a C++ exception must not cross the
        // interface, so a failure goes back as an HRESULT.
        try {
            m_owner->OnCompositionChanged();
        } catch (...) {
            return CaughtException().SetComError();
        }
        return S_OK;
    }
    HRESULT OnImageNotify(IImage*) override { return S_OK; }
    HRESULT OnImageLoaded(IImage*) override { return S_OK; }

private:
    CImageCompositeCtrl* m_owner;
};

namespace {

// Program cursor 204: an arrow with a dotted frame below it.
QCursor FrameToolCursor()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QPoint arrow[] = {{0, 0}, {0, 13}, {3, 10}, {6, 16}, {8, 15}, {5, 9}, {9, 9}};
    painter.setPen(Qt::white);
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow, 7);
    QPen dotted(Qt::black);
    dotted.setStyle(Qt::DotLine);
    painter.setPen(dotted);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(12, 16, 14, 10);
    // Painting on the pixmap has to end before the cursor takes it. The hot spot (0, 0) is the
    // arrow's tip, the first point of the polygon.
    painter.end();
    return QCursor(picture, 0, 0);
}

} // namespace

QRect CImageCompositeCtrl::Band::Rect() const
{
    // A QRect made from two points includes both corners, so the larger coordinates lose one
    // pixel. Start (10, 20) and end (4, 30) give corners (4, 20) and (9, 29), 6 by 10 pixels. A
    // band whose ends coincide gives an empty rectangle, which InvalidateRect skips.
    return QRect(QPoint(std::min(start.x(), end.x()), std::min(start.y(), end.y())),
                 QPoint(std::max(start.x(), end.x()) - 1, std::max(start.y(), end.y()) - 1));
}

CImageCompositeCtrl::CImageCompositeCtrl(CImageCompositeCtrlUser* user, QWidget* parent)
    : QWidget(parent), m_user(user), m_sink(MakeCom<EventsSink>(this))
{
    // Qt no longer erases the background before a paint, so painting has to cover every exposed
    // pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Mouse moves arrive even with no button held.
    setMouseTracking(true);
    ResetTrackState();
}

CImageCompositeCtrl::~CImageCompositeCtrl()
{
    try {
        SetComposition(nullptr);
    } catch (...) {
        // A destructor lets no engine failure out.
    }
    // If disconnecting threw, the composition may still hold a reference to the sink, whose owner
    // pointer is raw. It is cleared here whatever happened above.
    m_sink->Forget();
    m_selection.reset();
    m_backImages.clear();
    m_frontImages.clear();
    m_startFrames.clear();
    m_items = nullptr;
    if (m_hFont)
        DeleteObject(m_hFont);
    if (m_vFont)
        DeleteObject(m_vFont);
}

bool CImageCompositeCtrl::CreateEx(DWORD exStyle, DWORD style, const QRect& rect, QWidget* parent, int id)
{
    // The border styles become the control's own drawing; only the client edge is drawn.
    m_borderStyle = exStyle & kCtrlExBorderMask;
    setParent(parent);
    setObjectName(QString::number(id));
    setGeometry(rect);
    m_frameCursor = FrameToolCursor();
    // An information context serves for font measurements without drawing. When none can be made,
    // MakeFonts is skipped and creation goes on.
    if (HDC info = CreateICW(u"DISPLAY", nullptr, nullptr, nullptr)) {
        MakeFonts(info);
        DeleteDC(info);
    }
    m_selection = std::make_unique<CImageCollection>();
    m_toolMode = ToolSelect;
    m_trackState = TrackIdle;
    m_moved = false;
    ResetBand(m_frameBand);
    ResetBand(m_selectBand);
    ResetTrackState();
    m_created = true;
    if (style & 0x10000000)
        show();
    UpdateLayout(true);
    return true;
}

void CImageCompositeCtrl::ResetBand(Band& band)
{
    band = Band();
}

void CImageCompositeCtrl::ResetTrackState()
{
    m_lastMouse = QPoint();
    m_offset = QPoint();
    m_startBounds = RotatedBounds();
    m_handleCode = 0;
    m_anchor = FramePoint{1, 0, 0};
}

TZorFrameSize CImageCompositeCtrl::ReadSize() const
{
    if (!m_composition)
        throw ComError(E_POINTER);
    TZorFrameSize size;
    engine::Check<IImage>(m_composition->get_Frame(&size));
    return size;
}

void CImageCompositeCtrl::Disconnect()
{
    if (!m_composition)
        return;
    ComPtr<IConnectionPointContainer> container = engine::Query<IConnectionPointContainer>(m_composition);
    ComPtr<IConnectionPoint> point;
    if (container && SUCCEEDED(container->FindConnectionPoint(IID_IImageEvents, point.ReleaseAndGetAddressOf())) && point) {
        // The cookie is the one Connect got from Advise; it names this one subscription, so it
        // must not be overwritten while connected.
        point->Unadvise(m_cookie);
        m_cookie = 0;
    }
    m_size = TZorFrameSize{Parent, 1.0, 1.0, 0};
    m_composition = nullptr;
}

void CImageCompositeCtrl::Connect(IImage* image)
{
    TZorFrameSize size;
    engine::Check<IImage>(image->get_Frame(&size));
    ComPtr<IConnectionPointContainer> container;
    HRESULT hr = image->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(container.ReleaseAndGetAddressOf()));
    ComPtr<IConnectionPoint> point;
    if (SUCCEEDED(hr))
        hr = container->FindConnectionPoint(IID_IImageEvents, point.ReleaseAndGetAddressOf());
    DWORD cookie = 0;
    if (SUCCEEDED(hr))
        hr = point->Advise(static_cast<IImageEvents*>(m_sink.Get()), &cookie);
    if (FAILED(hr))
        throw ComError(hr);
    // The members are set only once every call above has succeeded. SetComposition disconnects
    // first, so a failure leaves the control with no composition rather than half connected.
    m_cookie = cookie;
    m_size = size;
    m_composition = ComPtr<IImage>(image);
}

void CImageCompositeCtrl::SetComposition(IUnknown* source)
{
    ComPtr<IImage> image = engine::Query<IImage>(source);
    // COM promises one fixed pointer per object only for IUnknown, so both sides are compared
    // through it. Setting the same composition again, or null when there is none, returns here and
    // keeps the selection and cut marks.
    ComPtr<IUnknown> now = engine::Query<IUnknown>(m_composition.Get());
    ComPtr<IUnknown> next = engine::Query<IUnknown>(image.Get());
    if (now.Get() == next.Get())
        return;
    // The selection refers to items of the old composition, so it goes before that composition is
    // released.
    ClearSelectionState();
    Disconnect();
    if (image)
        Connect(image.Get());
    // Cut marks do not carry over to another composition; a caller sets them again after this
    // call.
    m_cutMarks = CCutMarks();
    UpdateLayout(true);
    if (m_composition)
        ReparseItems();
    else
        m_items = nullptr;
}

void CImageCompositeCtrl::ClearSelectionState()
{
    // There is no collection until CreateEx has run.
    if (m_selection)
        m_selection->RemoveAll();
    m_frames.Empty();
    m_outline.Clear();
}

void CImageCompositeCtrl::OnCompositionChanged(const QRegion* changed)
{
    // Changes arriving while the flag is set are dropped, not queued, so the code that sets it
    // must bring the control up to date itself.
    if (m_inUpdate)
        return;
    if (!m_composition)
        throw ComError(E_POINTER);
    // The user is told of every change that gets this far, before the control's own layout and
    // items are renewed. The pointer is not tested, so the control needs a user.
    m_user->OnItemsChanged();
    const TZorFrameSize size = ReadSize();
    // The old size is converted to the new units first, so a mere change of units is no resize and
    // m_size then keeps its old units. The comparison is exact: a rounding difference already
    // counts as a new size.
    const bool same = ConvertUnits(m_size.width, m_size.units, size.units) == size.width
                      && ConvertUnits(m_size.height, m_size.units, size.units) == size.height
                      && m_size.reserved == size.reserved;
    if (!same) {
        m_size = size;
        UpdateLayout(true);
        ReparseItems();
        return;
    }
    // Without a region nothing tells where the change was, so the whole work area is redrawn.
    if (!changed) {
        InvalidatePicture(m_layout.work);
        ReparseItems();
        return;
    }
    // The control's own edits touch the selected items only: where they were, and where the
    // re-parse puts them.
    ReparseItems();
    // The caller's region covers the old places. Each new outline rectangle is added with 8 pixels
    // on every side, so one of 40 by 20 adds 56 by 36, and the sum is clipped to the work area.
    QRegion touched = *changed;
    for (const QRect& r : m_outline.Rects())
        touched += r.adjusted(-8, -8, 8, 8);
    InvalidatePicture(touched & m_layout.work);
}

void CImageCompositeCtrl::SetToolMode(int mode)
{
    // An unknown mode is ignored and the current one stays.
    if (mode == m_toolMode || (mode != ToolSelect && mode != ToolFrame))
        return;
    m_toolMode = mode;
    UpdateCursor();
}

void CImageCompositeCtrl::ResetMarquee()
{
    ResetBand(m_frameBand);
}

void CImageCompositeCtrl::ShowMarquee(bool show)
{
    if (show == m_marqueeShown)
        return;
    m_marqueeShown = show;
    InvalidateRect(m_frameBand.Rect());
}

TZorFrame CImageCompositeCtrl::GetMarqueeFrame() const
{
    const FramePoint& a = m_frameBand.startUnits;
    const FramePoint& b = m_frameBand.endUnits;
    // Ends in different units cannot be combined, so they give the default frame.
    if (!m_composition || a.units != b.units)
        return DefaultFrame();
    // The frame is given by its centre and size, so the direction of the drag does not matter:
    // ends (10, 20) and (4, 30) give centre (7, 25), width 6 and height 10.
    return TZorFrame{a.units, (a.x + b.x) / 2, (a.y + b.y) / 2, std::fabs(b.x - a.x), std::fabs(b.y - a.y), 0};
}

void CImageCompositeCtrl::SetCutMarks(const CCutMarks& marks)
{
    m_cutMarks = marks;
    BuildCutMarks(true);
}

void CImageCompositeCtrl::AddBackImage(IUnknown* image)
{
    ComPtr<IImage> wanted = engine::Query<IImage>(image);
    // An object that yields no IImage is ignored without an error.
    if (!wanted)
        return;
    m_backImages.push_back(wanted);
    InvalidatePicture(m_layout.composition);
}

void CImageCompositeCtrl::AddFrontImage(IUnknown* image)
{
    ComPtr<IImage> wanted = engine::Query<IImage>(image);
    if (!wanted)
        return;
    m_frontImages.push_back(wanted);
    InvalidatePicture(m_layout.composition);
}

void CImageCompositeCtrl::ClearBackImages()
{
    m_backImages.clear();
    InvalidatePicture(m_layout.composition);
}

void CImageCompositeCtrl::ClearFrontImages()
{
    m_frontImages.clear();
    InvalidatePicture(m_layout.composition);
}

void CImageCompositeCtrl::RefreshRulers()
{
    UpdateLayout(true);
    ReparseItems();
}

void CImageCompositeCtrl::RefreshGrid()
{
    HDC info = CreateICW(u"DISPLAY", nullptr, nullptr, nullptr);
    // The grid is rebuilt even when no context could be made, so BuildGrid has to cope with a null
    // one.
    BuildGrid(info, true);
    if (info)
        DeleteDC(info);
}

void CImageCompositeCtrl::RefreshCutMarks()
{
    BuildCutMarks(true);
}

void CImageCompositeCtrl::InvalidateRect(const QRect& rect)
{
    // Emptiness is tested before widening, since a 0 by 0 rectangle would otherwise grow to 2 by 2
    // and cause a needless repaint.
    if (!rect.isEmpty())
        update(rect.adjusted(-1, -1, 1, 1));
}

void CImageCompositeCtrl::InvalidateWhole()
{
    InvalidatePicture(QRegion(rect()));
}

void CImageCompositeCtrl::InvalidatePicture(const QRegion& region)
{
    // Unlike InvalidateRect, this also records the region in m_stale. Changes to the images,
    // layout or grid area go through here; showing or hiding the marquee only needs the plain
    // repaint.
    m_stale += region;
    update(region);
}
