// The chroma-key tool's mouse and key work in the images grid: samples of the picture for the
// keyer, the dragged sample area, opaque and garbage areas, pan drags and modifier clicks that
// copy chroma keys between images.
#include "views/images/imagesview.h"

#include "document/thedocument.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "views/controls/muldiv.h"
#include "views/images/imagesviewevents.h"
#include "views/images/primattekeyer.h"

#include <QPainter>
#include <QTimerEvent>
#include <algorithm>

namespace {

// The virtual-key codes the grid hands over.
constexpr UINT kChromaVkControl = 0x11;
constexpr UINT kChromaVkEscape = 0x1B;

// A failing keyer call becomes a thrown ComError. In SendChromaSample this leaves the loop over
// the selected images at once: images stored before the failure keep their new key, the failing
// one and those after it stay as they were.
void ChromaToolCheck(HRESULT hr)
{
    if (FAILED(hr))
        throw ComError(hr);
}

// Operation 17 marks an opaque area and 18 a garbage area. Their drags end in AddChromaArea
// instead of sending a sample to the keyer.
bool IsAreaOperation(int op) { return op == 17 || op == 18; }

// Operations 10 to 15 step a value up or down; the held button repeats them.
bool IsRepeatedOperation(int op) { return op >= 10 && op <= 15; }

// The keyer operation of a sample; false for the operations that only inform the keyer panel.
bool ApplyChromaSample(IPrimatte& keyer, int op, const VARIANT& sample)
{
    // The pairs 10/11, 12/13 and 14/15 share one keyer call each; the even number passes
    // VARIANT_TRUE, the odd one VARIANT_FALSE. A keyer that reports failure throws, so the false
    // result means just that the operation has no case here.
    switch (op) {
    case 2: ChromaToolCheck(keyer.SelectBackgroundColor(sample)); return true;
    case 3: ChromaToolCheck(keyer.CleanBackground(sample)); return true;
    case 4: ChromaToolCheck(keyer.CleanForeground(sample)); return true;
    case 5: ChromaToolCheck(keyer.SpillSponge(sample)); return true;
    case 6: ChromaToolCheck(keyer.MatteSponge(sample)); return true;
    case 7: ChromaToolCheck(keyer.SampleOperation7(sample)); return true;
    case 8: ChromaToolCheck(keyer.SampleOperation8(sample)); return true;
    case 10: ChromaToolCheck(keyer.AdjustSpill(sample, VARIANT_TRUE)); return true;
    case 11: ChromaToolCheck(keyer.AdjustSpill(sample, VARIANT_FALSE)); return true;
    case 12: ChromaToolCheck(keyer.AdjustMatte(sample, VARIANT_TRUE)); return true;
    case 13: ChromaToolCheck(keyer.AdjustMatte(sample, VARIANT_FALSE)); return true;
    case 14: ChromaToolCheck(keyer.AdjustDetail(sample, VARIANT_TRUE)); return true;
    case 15: ChromaToolCheck(keyer.AdjustDetail(sample, VARIANT_FALSE)); return true;
    default: return false;
    }
}

// Must accept the same numbers as the cases of ApplyChromaSample: 2 to 8 and 10 to 15, with 9 in
// neither. SendChromaSample asks this before it creates a keyer.
bool HasChromaSampleOperation(int op) { return (op >= 2 && op <= 8) || IsRepeatedOperation(op); }

// A null or failing raster gives an invalid size. Callers test isEmpty() before they map points or
// divide by the width and height.
QSize RasterSizeOf(zorImage::IBitmap* raster)
{
    LONG width = 0, height = 0;
    if (!raster || FAILED(raster->get_Width(&width)) || FAILED(raster->get_Height(&height)))
        return QSize();
    return QSize(int(width), int(height));
}

} // namespace

// The point must lie in both the cell's picture area and the image's preview rectangle, so a part
// of the preview outside the picture area takes no clicks. An empty key, as for a cell without an
// image, is not inside.
bool CImagesView::IsInChromaPreview(const CObjectID& key, const QRect& cell, const QPoint& point)
{
    if (key.IsEmpty() || !GetPictureRect(cell).contains(point))
        return false;
    return GetChromaPreviewRect(key, cell, nullptr).contains(point);
}

// Ends the drag but leaves m_strChromaImage and m_rcChromaCell alone, because OnChromaLButtonUp
// still uses them after this call. The timer number must go back to 0: BeginChromaSample starts a
// new timer only then.
void CImagesView::ReleaseChromaCapture()
{
    if (m_nSampleTimer) {
        killTimer(m_nSampleTimer);
        m_nSampleTimer = 0;
    }
    m_chromaCapture = false;
}

// The order of the tests decides what a click means: Ctrl alone copies a key, Shift gives one, and
// both work on an unselected cell. After that the cell must be selected; Alt begins a pan, a click
// beside the preview moves the selection, and the rest goes to BeginChromaSample.
void CImagesView::OnChromaLButtonDown(int index, const QRect& cell, UINT, int x, int y)
{
    const QPoint point(x, y);
    const CObjectID key = ImageOfCell(index);
    const Qt::KeyboardModifiers modifiers = m_wndList->Modifiers();
    const bool ctrl = modifiers & Qt::ControlModifier, shift = modifiers & Qt::ShiftModifier, alt = modifiers & Qt::AltModifier;
    m_bSampleSent = false;
    const bool inside = IsInChromaPreview(key, cell, point);
    // Copying needs Ctrl without Shift or Alt, since with Shift held those two choose which areas
    // are given. It changes nothing in the document, so it also works on a read-only job.
    if (inside && ctrl && !shift && !alt) {
        m_copiedChromaKey = m_document->GetImageChromaKey(key);
        m_bClickConsumed = true;
        return;
    }
    if (inside && shift) {
        if (IsWritable()) {
            // The image keeps its own areas unless the keys say the copied ones go too.
            const CChromaKey own = m_document->GetImageChromaKey(key);
            // Starts as the whole copied key and gets the image's own areas put back. Shift alone
            // gives neither area list, Shift+Ctrl gives the opaque areas, Shift+Alt the garbage
            // areas, and all three keys give both.
            CChromaKey given = m_copiedChromaKey;
            if (!ctrl)
                given.opaque = own.opaque;
            if (!alt)
                given.garbage = own.garbage;
            m_document->SetImageChromaKey(key, given);
            m_document->BeginChromaKeyChangeStep();
        }
        m_bClickConsumed = true;
        return;
    }
    if (!m_wndList->IsSelected(COwnerCellCtl::CellRef::Index(index)))
        return;
    // Both points start equal because the first mouse move erases the band at m_ptLast, and that
    // must be where the band below was first drawn.
    m_ptAnchor = m_ptLast = point;
    // No band is created here, which is what lets OnChromaMouseMove reach its panning branch.
    if (alt) {
        m_strChromaImage = key;
        m_rcChromaCell = cell;
        m_chromaCapture = true;
        return;
    }
    if (!inside) {
        m_wndList->SetCurSel(COwnerCellCtl::CellRef::Index(index), true);
        return;
    }
    // A true result asks for a band; with false the sample has been taken already.
    if (BeginChromaSample(key, cell, point)) {
        // The band is drawn on this copy of the grid's picture and carried over by ShowSampleBand,
        // clipped to the pressed cell.
        m_pBandDC = std::make_unique<QPixmap>(m_wndList->Picture().copy());
        m_bBand = true;
        m_rcBand = cell;
        m_bBandEllipse = true;
        DrawSampleBand(point);
        ShowSampleBand();
    }
}

// Returns true when the drag needs a band: for the area operations, whatever the sample mode, and
// for mode 1. Mode 2 samples now and goes on during the drag; any other mode takes a single
// sample.
bool CImagesView::BeginChromaSample(const CObjectID& key, const QRect& cell, const QPoint& point)
{
    const PrimatteState& state = PrimatteState::Get();
    if (IsAreaOperation(state.op)) {
        m_strChromaImage = key;
        m_rcChromaCell = cell;
        m_chromaCapture = true;
        return true;
    }
    switch (state.sampleMode) {
    case 1:
        m_strChromaImage = key;
        m_rcChromaCell = cell;
        m_chromaCapture = true;
        return true;
    case 2:
        m_strChromaImage = key;
        m_rcChromaCell = cell;
        m_chromaCapture = true;
        m_bSampleSent = false;
        TakeChromaSample(key, cell, point, point);
        // Starting a second timer would overwrite the number of the first, which could then no
        // longer be stopped.
        if (IsRepeatedOperation(state.op) && !m_nSampleTimer)
            m_nSampleTimer = startTimer(kSampleRepeat);
        return false;
    default:
        // There is no capture in this mode, so OnChromaLButtonUp returns early and the undo step
        // has to be made here.
        TakeChromaSample(key, cell, point, point);
        if (IsWritable())
            m_document->BeginChromaKeyChangeStep();
        return false;
    }
}

// Cuts the block of pixels between the two points out of the unprocessed picture, keeps it in
// m_sample for the repeat timer and sends it. For a plain click both points are the same.
void CImagesView::TakeChromaSample(const CObjectID& key, const QRect& cell, const QPoint& p1, const QPoint& p2)
{
    if (key.IsEmpty())
        return;
    ComPtr<zorImage::IBitmap> raster = m_document->GetImageObject(key, 0, ImageObjectUnprocessed);
    const QSize size = RasterSizeOf(raster.Get());
    if (size.isEmpty())
        return;
    const QRect preview = GetChromaPreviewRect(key, cell, nullptr);
    // One end inside the preview is enough; the clamping below cuts the block to the picture.
    if (!preview.contains(p1) && !preview.contains(p2))
        return;
    const QPoint a = MapPointToImage(size, preview, p1), b = MapPointToImage(size, preview, p2);
    RECT part;
    // Right and bottom are exclusive, hence the + 1: two points that both map to pixel (40, 25)
    // give 40 to 41 by 25 to 26, one pixel. Two points beyond the right edge of a picture 100 wide
    // give left = right = 100, an empty block that is rejected below.
    part.left = std::clamp(std::min(a.x(), b.x()), 0, size.width());
    part.top = std::clamp(std::min(a.y(), b.y()), 0, size.height());
    part.right = std::clamp(std::max(a.x(), b.x()) + 1, 0, size.width());
    part.bottom = std::clamp(std::max(a.y(), b.y()) + 1, 0, size.height());
    // Releases the previous sample. If the copy then fails, m_sample stays VT_EMPTY and the timer
    // has nothing to resend.
    VariantClear(&m_sample);
    ComPtr<zorImage::IBitmap2> source = raster.As<zorImage::IBitmap2>();
    ComPtr<zorImage::IBitmap> pixels;
    if (!source || part.right <= part.left || part.bottom <= part.top ||
        FAILED(source->CopyRect(&part, 0, pixels.ReleaseAndGetAddressOf())) || !pixels)
        return;
    // Detach hands the reference over to the variant; the next VariantClear releases it.
    m_sample.vt = VT_UNKNOWN;
    m_sample.punkVal = pixels.Detach();
    SendChromaSample(m_sample);
    m_bSampleSent = true;
}

// The event informs listeners for every operation, also on a read-only job. Only operations with a
// keyer call go on to change keys, and then the sample from one image is applied to the whole
// selection.
void CImagesView::SendChromaSample(const VARIANT& sample)
{
    if (!HasSelection())
        return;
    PrimatteSendSample sent(sample);
    FireDocumentEvent(sent);
    const int op = PrimatteState::Get().op;
    if (!HasChromaSampleOperation(op) || !IsWritable())
        return;
    ComPtr<IPrimatte> keyer = CreatePrimatte();
    if (!keyer)
        return;
    for (const CObjectID& key : GetSelectedImageKeys()) {
        CChromaKey stored = m_document->GetImageChromaKey(key);
        BStr profile(QString::fromUtf8(stored.profile));
        // One keyer serves all the images, so the image's own profile must be loaded before the
        // operation and read back after it.
        ChromaToolCheck(keyer->PutProfile(profile.Get()));
        ApplyChromaSample(*keyer, op, sample);
        BStr result;
        ChromaToolCheck(keyer->GetProfile(&result));
        stored.profile = result.ToQString().toUtf8();
        // Mode 1 with on set marks a key driven by its profile, as KeyedBy does in
        // imagesviewcommands.cpp. The stored areas stay in the key.
        stored.mode = 1;
        stored.on = 1;
        m_document->SetImageChromaKey(key, stored);
    }
}

// Maps the points through m_rcChromaCell, so that member must hold the image's cell before the
// call; both wrappers below set it.
void CImagesView::AddChromaArea(const CObjectID& key, const QPoint& p1, const QPoint& p2, bool opaque)
{
    if (key.IsEmpty() || !IsWritable())
        return;
    ComPtr<zorImage::IBitmap> raster = m_document->GetImageObject(key, 0, ImageObjectUnprocessed);
    const QSize size = RasterSizeOf(raster.Get());
    if (size.isEmpty())
        return;
    const QRect preview = GetChromaPreviewRect(key, m_rcChromaCell, nullptr);
    const QPoint a = MapPointToImage(size, preview, p1), b = MapPointToImage(size, preview, p2);
    ChromaKeySample area;
    area.values[0] = m_bBandEllipse ? 1 : 0;
    // Edges are stored in thousandths of the picture's size, which makes them independent of its
    // resolution: x = 500 in a picture 2000 wide becomes 250.
    area.values[1] = MulDiv(1000, std::min(a.x(), b.x()), size.width());
    area.values[2] = MulDiv(1000, std::min(a.y(), b.y()), size.height());
    area.values[3] = MulDiv(1000, std::max(a.x(), b.x()), size.width());
    area.values[4] = MulDiv(1000, std::max(a.y(), b.y()), size.height());
    CChromaKey stored = m_document->GetImageChromaKey(key);
    (opaque ? stored.opaque : stored.garbage) << area;
    m_document->SetImageChromaKey(key, stored);
    m_document->BeginChromaKeyChangeStep();
}

void CImagesView::AddOpaqueArea(const CObjectID& key, const QRect& cell, const QPoint& p1, const QPoint& p2)
{
    m_rcChromaCell = cell;
    AddChromaArea(key, p1, p2, true);
}

void CImagesView::AddGarbageArea(const CObjectID& key, const QRect& cell, const QPoint& p1, const QPoint& p2)
{
    m_rcChromaCell = cell;
    AddChromaArea(key, p1, p2, false);
}

void CImagesView::OnChromaMouseMove(int index, const QRect& cell, int x, int y)
{
    if (!m_chromaCapture)
        return;
    const QPoint point(x, y);
    const PrimatteState& state = PrimatteState::Get();
    if (m_bBand) {
        // Drawing the band again at its old place inverts the same pixels back, which erases it.
        DrawSampleBand(m_ptLast);
        DrawSampleBand(point);
        ShowSampleBand();
    } else if (m_wndList->Modifiers() & Qt::AltModifier) {
        const QRect preview = GetChromaPreviewRect(m_strChromaImage, m_rcChromaCell, nullptr);
        if (!preview.isEmpty()) {
            ImageZoom& zoom = m_chromaZoom[m_strChromaImage];
            // Pan is a fraction of the preview's size: 30 pixels across a preview 300 wide add
            // 0.1.
            zoom.panX += double(point.x() - m_ptLast.x()) / preview.width();
            zoom.panY += double(point.y() - m_ptLast.y()) / preview.height();
            RedrawImage(m_strChromaImage);
        }
    } else if (index >= 0 && point != m_ptLast && !IsAreaOperation(state.op) && state.sampleMode == 2 &&
               IsInChromaPreview(m_strChromaImage, cell, point)) {
        // A moving pointer samples again; while it rests, the timer repeats the last sample for
        // operations 10 to 15.
        TakeChromaSample(m_strChromaImage, cell, point, point);
    }
    m_ptLast = point;
}

void CImagesView::OnChromaLButtonUp(int x, int y)
{
    if (!m_chromaCapture)
        return;
    const QPoint point(x, y);
    // Read first, because EndSampleBand clears m_bBand.
    const bool band = m_bBand;
    if (band)
        EndSampleBand(true);
    // Comes before the work below, so an exception from the keyer cannot leave the drag or its
    // timer running.
    ReleaseChromaCapture();
    if (band) {
        const int op = PrimatteState::Get().op;
        if (op == 17)
            AddOpaqueArea(m_strChromaImage, m_rcChromaCell, m_ptAnchor, point);
        else if (op == 18)
            AddGarbageArea(m_strChromaImage, m_rcChromaCell, m_ptAnchor, point);
        else if (PrimatteState::Get().sampleMode == 1)
            TakeChromaSample(m_strChromaImage, m_rcBand, m_ptAnchor, point);
    }
    // The samples of one continuous drag are closed as a single undo step. The area calls above
    // make their own.
    if (m_bSampleSent && IsWritable())
        m_document->BeginChromaKeyChangeStep();
    m_bSampleSent = false;
}

void CImagesView::OnChromaLButtonDblClk(int index, const QRect& cell, int x, int y)
{
    const CObjectID key = ImageOfCell(index);
    if (m_wndList->Modifiers() & Qt::AltModifier) {
        // Without an entry the image counts as unzoomed; ZoomSelected takes 1.0 for it.
        m_chromaZoom.erase(key);
        RedrawImage(key);
        return;
    }
    m_ptAnchor = m_ptLast = QPoint(x, y);
    m_bSampleSent = false;
    BeginChromaSample(key, cell, QPoint(x, y));
}

void CImagesView::OnChromaRButton(UINT flags)
{
    // No key gives view 0, Ctrl 1, Ctrl+Shift 2 and Shift 3. Choosing the current view again goes
    // back to the one it was entered from: from view 0, Ctrl leads to 1 and a second Ctrl click to
    // 0.
    int mode = (flags & MK_CONTROL) ? ((flags & MK_SHIFT) ? 2 : 1) : ((flags & MK_SHIFT) ? 3 : 0);
    if (mode == PrimatteState::Get().viewMode)
        mode = m_prevViewMode[mode];
    SetPrimatteView(mode);
}

bool CImagesView::OnChromaKey(UINT key, UINT flags)
{
    if (key == kChromaVkControl && m_bBand) {
        // A first press makes the area an ellipse, the key's auto-repeat a rectangle.
        const bool ellipse = !(flags & KF_REPEAT);
        if (ellipse != m_bBandEllipse) {
            // The old shape must be erased before the flag changes, since DrawSampleBand reads the
            // flag and would otherwise invert different pixels.
            DrawSampleBand(m_ptLast);
            m_bBandEllipse = ellipse;
            DrawSampleBand(m_ptLast);
            ShowSampleBand();
        }
        return true;
    }
    if (key == kChromaVkEscape && m_chromaCapture) {
        // The drag ends without being used.
        if (m_bBand)
            EndSampleBand(true);
        ReleaseChromaCapture();
        // Samples sent before Escape stay in the keys, so they still need their undo step.
        if (m_bSampleSent && IsWritable())
            m_document->BeginChromaKeyChangeStep();
        m_bSampleSent = false;
        return false;
    }
    return false;
}

// Inverts what is under the outline, so a second call with the same point and shape removes it.
// Callers must make that call before they change m_ptLast or m_bBandEllipse.
void CImagesView::DrawSampleBand(const QPoint& point)
{
    if (!m_pBandDC)
        return;
    QPainter dc(m_pBandDC.get());
    dc.setClipRect(m_rcBand);
    dc.setCompositionMode(QPainter::RasterOp_NotDestination);
    dc.setPen(QPen(Qt::black, 1, Qt::DotLine));
    dc.setBrush(Qt::NoBrush);
    const QRect band = QRect(m_ptAnchor, point).normalized();
    if (m_bBandEllipse)
        dc.drawEllipse(band);
    else
        dc.drawRect(band);
}

void CImagesView::ShowSampleBand()
{
    if (!m_pBandDC)
        return;
    {
        // The painter's block closes before ShowPicture, so painting on the picture has ended by
        // then.
        QPainter dc(&m_wndList->Picture());
        dc.setCompositionMode(QPainter::CompositionMode_Source);
        dc.drawPixmap(m_rcBand, *m_pBandDC, m_rcBand);
    }
    m_wndList->ShowPicture(m_rcBand);
}

// Erases at m_ptLast, the place of the last drawn band, so it must run before that point is
// updated.
void CImagesView::EndSampleBand(bool show)
{
    DrawSampleBand(m_ptLast);
    if (show)
        ShowSampleBand();
    m_pBandDC.reset();
    m_bBand = false;
}

void CImagesView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_nSampleTimer || m_nSampleTimer == 0) {
        QWidget::timerEvent(event);
        return;
    }
    // The held button keeps stepping the plus and minus operations.
    if (m_sample.vt != VT_EMPTY) {
        // Resends the stored pixels without reading the picture again, so each tick moves the
        // value one more step.
        SendChromaSample(m_sample);
        m_bSampleSent = true;
    }
}
