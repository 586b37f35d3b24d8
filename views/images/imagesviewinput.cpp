// The images view's mouse and keyboard: the crop, scale and mark drags computed from the values at
// the press, the keypad and correction-device keys, and the tool operations on the selection.
#include "views/images/imagesview.h"

#include "core/errorreport.h"
#include "document/thedocument.h"
#include "platform/ui/waitcursor.h"
#include "views/images/imagecommandids.h"
#include "views/images/imagesoptions.h"
#include "views/images/imagesviewevents.h"

#include <QApplication>
#include <QKeyEvent>
#include <cmath>

namespace {

// These numbers follow the Windows virtual-key codes, because the grid hands OnCellNavigateKey and
// OnCellKeyUp such codes and not Qt keys.
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_ESCAPE = 0x1B;

// Truncated toward zero to hundredths, and to two hundredths of a hundred.
double TruncHundredths(double v) { return std::trunc(v * 100.0) / 100.0; }
// Marks move on a grid of 0.005: 0.7384 * 200 is 147.68, cut to 147, which gives 0.735. StepMark
// steps by the same amount.
double Trunc200ths(double v) { return std::trunc(v * 200.0) / 200.0; }

// Both ends of the range are allowed. Callers drop a change that falls outside it and do not clamp
// it, so a value stays where it was when the next step would leave the range.
bool InScale(double s) { return s >= CropScale::MinScale && s <= CropScale::MaxScale; }
bool InOffset(double o) { return o >= CropScale::MinOffset && o <= CropScale::MaxOffset; }

} // namespace

// dx and dy count hundredths, so NudgeCrop(-1, 0) takes 0.01 from x. Each selected image is judged
// alone: one whose new x or y would leave the range is skipped whole, while the others still move.
void CImagesView::NudgeCrop(int dx, int dy)
{
    // A read-only job keeps its crops and marks.
    if (!IsWritable())
        return;
    EditScope edit(*this);
    for (const CObjectID& key : GetSelectedImageKeys()) {
        CropScale crop = m_document->GetImageViewCombined(key, ImageViewSet());
        // Rounding after the addition keeps the stored offset on exact hundredths, so repeated
        // nudges do not gather floating-point error.
        const double x = RoundToHundredths(crop.x + dx * 0.01);
        const double y = RoundToHundredths(crop.y + dy * 0.01);
        if (!InOffset(x) || !InOffset(y))
            continue;
        crop.x = x;
        crop.y = y;
        m_document->SetImageCrop(key, crop, ImageViewSet());
    }
}

// Adds n hundredths to the scale of each selected image, from its present value. The wheel, Ctrl
// with Page Up or Page Down and the correction device all come through here.
void CImagesView::StepCropScale(int n)
{
    // A read-only job keeps its crops and marks.
    if (!IsWritable())
        return;
    EditScope edit(*this);
    for (const CObjectID& key : GetSelectedImageKeys()) {
        CropScale crop = m_document->GetImageViewCombined(key, ImageViewSet());
        const double s = RoundToHundredths(crop.scale + n * 0.01);
        if (!InScale(s))
            continue;
        crop.scale = s;
        m_document->SetImageCrop(key, crop, ImageViewSet());
    }
    // ScaleCropByDrag subtracts this total from what the pointer's distance asks for, so a step
    // made here during a drag counts as already applied.
    m_dragScale += float(n * 0.01);
}

// dx and dy are the whole distance from m_dragStart, not the distance since the last mouse move.
// The new offset is worked out from the crop saved at the press, so truncating on every move does
// not add up to a drift.
void CImagesView::MoveCropByDrag(const QRect& cell, int dx, int dy)
{
    if (!IsWritable())
        return;
    // The step for the whole drag is opened before the scope for this one move, so the moves of a
    // drag come under a single history step.
    BeginDragStep();
    EditScope edit(*this);
    if (cell.width() <= 0 || cell.height() <= 0)
        return;
    for (const CObjectID& key : GetSelectedImageKeys()) {
        const QRect frame = FrameOf(key, cell, nullptr);
        if (frame.width() <= 0 || frame.height() <= 0)
            continue;
        // The distance becomes a fraction of the image's own frame: 50 pixels over a frame 400
        // wide is 0.125, cut to 0.12, and a crop that began at x 0.10 goes to 0.22. The check
        // above keeps the divisor from being zero.
        const double fx = TruncHundredths(double(dx) / frame.width());
        const double fy = TruncHundredths(double(dy) / frame.height());
        const auto original = m_originals.find(key.Text());
        const ORIGINAL start = original != m_originals.end() ? original.value() : ReadOriginal(key);
        const double x = RoundToHundredths(start.crop.x + fx);
        const double y = RoundToHundredths(start.crop.y + fy);
        if (!InOffset(x) || !InOffset(y))
            continue;
        // The current crop is read again so that its scale survives; x and y are the parts
        // replaced.
        CropScale crop = m_document->GetImageViewCombined(key, ImageViewSet());
        // Many mouse moves stay within the same hundredth. Leaving here spares the document a
        // write that changes nothing.
        if (crop.x == x && crop.y == y)
            continue;
        crop.x = x;
        crop.y = y;
        m_document->SetImageCrop(key, crop, ImageViewSet());
    }
}

// Unlike moving, scaling is incremental: the pointer's distance gives a wanted total, m_dragScale
// holds what was applied so far, and the difference is added to each image's current scale. The
// distance is taken from m_dragReference, which moves to the pointer when Shift goes down.
void CImagesView::ScaleCropByDrag(const QRect& cell, int dx, int dy)
{
    if (!IsWritable())
        return;
    BeginDragStep();
    EditScope edit(*this);
    if ((dx == 0 && dy == 0) || cell.width() <= 0 || cell.height() <= 0)
        return;
    const double halfDiagonal = std::sqrt(double(cell.width()) * cell.width() + double(cell.height()) * cell.height()) / 2;
    // The sine of the angle gives the sign, so dragging down raises the scale, dragging up lowers
    // it and a purely sideways drag does nothing. In a cell of 300 by 400 the half diagonal is
    // 250; dx 0 and dy 100 give d = 50 / 250 = 0.2, and halved below that is a total of 0.10.
    const double d = std::sqrt((dy / 2.0) * (dy / 2.0) + double(dx) * dx) / halfDiagonal;
    const double a = std::atan2(double(dy), double(dx));
    // With 0.10 already applied, dy 165 asks for 0.165, and the remaining 0.065 is cut to a step
    // of 0.06. The part cut off is not lost, since the next move measures from the reference point
    // again.
    const double step = TruncHundredths(d * std::sin(a) / 2 - m_dragScale);
    if (step == 0)
        return;
    for (const CObjectID& key : GetSelectedImageKeys()) {
        CropScale crop = m_document->GetImageViewCombined(key, ImageViewSet());
        const double s = RoundToHundredths(crop.scale + step);
        if (!InScale(s))
            continue;
        crop.scale = s;
        m_document->SetImageCrop(key, crop, ImageViewSet());
    }
    // The total grows even if some image was skipped at its limit. That image keeps its scale and
    // takes later steps from there.
    m_dragScale += float(step);
}

namespace {

// One mark of a set or drag; head marks lie in [0, 1), feet marks in (0, 1].
bool InMarkRange(bool head, double v) { return head ? (v >= 0 && v < 1) : (v > 0 && v <= 1); }

} // namespace

void CImagesView::StepHeadMark(int n) { StepMark(&ImageMarks::head, n); }

void CImagesView::StepFeetMark(int n) { StepMark(&ImageMarks::feet, n); }

// The member pointer selects the head or the feet mark, so both share one path. Marks are
// fractions of the frame height measured up from the bottom, hence the minus: a positive n lowers
// the mark by 0.005 a step.
void CImagesView::StepMark(BodyMark ImageMarks::*which, int n)
{
    // A read-only job keeps its crops and marks.
    if (!IsWritable())
        return;
    const bool head = which == &ImageMarks::head;
    EditScope edit(*this);
    for (const CObjectID& key : GetSelectedImageKeys()) {
        ImageMarks marks = m_document->GetImageMarks(key);
        BodyMark& mark = marks.*which;
        // An unset mark steps from the edge it lies nearest to: the head's top, the feet's bottom.
        const double v = (mark.hasValue ? mark.value : head ? 1.0 : 0.0) - n * 0.005;
        // For an unset head mark n = 1 gives 0.995 and is taken, while n = -1 gives 1.005 and is
        // refused. For unset feet it is the other way round: -1 gives 0.005 and 1 gives -0.005. A
        // refused step leaves the mark unset.
        if (!InMarkRange(head, v))
            continue;
        mark.hasValue = true;
        mark.value = v;
        m_document->SetImageMarks(key, marks);
    }
}

void CImagesView::SetHeadMark(const QRect& cell, int y, int dy, bool setting) { SetMark(&ImageMarks::head, cell, y, dy, setting); }

void CImagesView::SetFeetMark(const QRect& cell, int y, int dy, bool setting) { SetMark(&ImageMarks::feet, cell, y, dy, setting); }

// Works in two ways. With setting, or when no earlier mark is recorded, the mark goes to the
// pointer's height y; otherwise it is the recorded mark shifted by dy, so grabbing anywhere in the
// half moves the mark without a jump.
void CImagesView::SetMark(BodyMark ImageMarks::*which, const QRect& cell, int y, int dy, bool setting)
{
    if (!IsWritable())
        return;
    const bool head = which == &ImageMarks::head;
    BeginDragStep();
    EditScope edit(*this);
    for (const CObjectID& key : GetSelectedImageKeys()) {
        const QRect frame = FrameOf(key, cell, nullptr);
        if (frame.height() <= 0)
            continue;
        // The lookup creates an entry for an image that has none. The reference stays good because
        // nothing else is put into m_originals before the end of this pass of the loop.
        BodyMark& original = m_originals[key.Text()].marks.*which;
        ImageMarks marks = m_document->GetImageMarks(key);
        BodyMark& mark = marks.*which;
        const BodyMark before = mark;
        double v;
        if (setting || !original.hasValue) {
            // QRect::bottom() is the last row inside, so 1 is added to get the true edge. With
            // that edge at 500 and a frame 400 high, y 200 gives 300 / 400 = 0.75. The top row
            // gives 1, which a head mark refuses; the lowest gives 0.0025, cut to 0, which a feet
            // mark refuses.
            v = Trunc200ths(double(frame.bottom() + 1 - y) / frame.height());
            if (!InMarkRange(head, v))
                continue;
            original.hasValue = true;
            original.value = v;
        } else {
            // Screen y grows downward while marks grow upward, so dy is subtracted: from 0.75, dy
            // 31 in a frame 400 high gives 0.6725, cut to 0.67.
            v = Trunc200ths(original.value - double(dy) / frame.height());
            if (!InMarkRange(head, v))
                continue;
        }
        mark.hasValue = true;
        mark.value = v;
        // An unchanged value is not written, but a mark that was unset is, even if its stored
        // number happens to be equal.
        if (mark.value != before.value || !before.hasValue)
            m_document->SetImageMarks(key, marks);
    }
}

// Decides what the press begins, by tool and modifiers, and records the state that
// OnCellMouseMove, OnCellKeyUp and the release work from. Of the crop and height tools, a press
// with Alt starts no drag.
void CImagesView::OnCellLButtonDown(COwnerCellCtl*, int index, const QRect& cell, UINT flags, int x, int y)
{
    m_wndList->setFocus();
    m_mouse = QPoint(x, y);
    // An empty m_dragCell means that no crop or mark drag is under way; mouse moves and CancelDrag
    // test it.
    m_dragCell = QRect();
    if (index >= 0) {
        const CObjectID key = ImageOfCell(index);
        ImageClickEvent click(key);
        FireDocumentEvent(click);
        const bool alt = (m_wndList->Modifiers() & Qt::AltModifier) != 0;
        if (m_nTool == ImageToolChromaKey) {
            RunCommand([&] { OnChromaLButtonDown(index, cell, flags, x, y); });
        } else if (m_nTool == ImageToolFaces && (flags & (MK_CONTROL | MK_SHIFT))) {
            for (const auto& face : GetFaceRects(key, cell)) {
                if (!face.second.contains(x, y))
                    continue;
                if (IsWritable()) {
                    const ImageFace& f = face.first;
                    // The face is named to the document by its rectangle in capture coordinates,
                    // not by the rectangle on screen that was hit.
                    m_document->RemoveImageFace(key, QRectF(f.captureX, f.captureY, f.captureWidth, f.captureHeight));
                    if (m_postCommand)
                        m_postCommand(ImagesCmd::RefillAfterFaces);
                    else
                        Refill();
                }
                // One click removes one face, even where face rectangles overlap.
                break;
            }
            // The highlighted face may just have been removed, so the pick is forgotten; the next
            // mouse move finds it afresh.
            m_pickedImage = CObjectID();
            m_pickedFace = QRectF();
        } else if ((m_nTool == ImageToolCrop || m_nTool == ImageToolHeight) && !alt && IsWritable()) {
            m_dragCell = cell;
            // Both points begin at the press but part later: m_dragStart serves moving and marks,
            // m_dragReference serves scaling with Shift.
            m_dragStart = m_dragReference = QPoint(x, y);
            m_dragScale = 0;
            m_originals[key.Text()] = ReadOriginal(key);
        } else if (m_nTool == ImageToolNone && CanReorder()) {
            // A press with no tool may start moving the selected images to another place.
            m_reorderCell = index;
            m_reorderStart = QPoint(x, y);
        }
    }
    // Set for a press outside the cells too, so every press handled here is ended by EndDrag at
    // the release.
    m_capture = true;
}

bool CImagesView::CanReorder() const
{
    return IsWritable() && !m_document->IsImageTypeIndexed(ImageTypeIndividual);
}

// place is a cell position from 0 to the cell count, the count itself meaning after the last cell.
// A negative place counts as 0.
void CImagesView::MoveSelectedTo(int place)
{
    if (!CanReorder() || !m_wndList)
        return;
    const CObjectIDList keys = GetSelectedImageKeys();
    if (keys.isEmpty())
        return;
    // The images go, in their cell order, before the first image at or after the place that is
    // not moved; with none they go to the end.
    CObjectID target;
    // If the second and fourth of six images are moved to the fourth place, the fourth is itself
    // moving and is passed over, so the fifth becomes the target.
    for (int cell = qMax(0, place); cell < m_wndList->GetCellCount() && target.IsEmpty(); ++cell)
        if (!keys.contains(ImageOfCell(cell)))
            target = ImageOfCell(cell);
    const CObjectIDList before = m_document->GetImages(ImageTypeIndividual);
    // One run of changes: the grid refills once, after the last move.
    FireBatch(true);
    RunCommand([&] {
        CWaitCursor cursor;
        for (const CObjectID& key : keys) {
            // Both positions are looked up again for each image, because every move shifts the
            // images between.
            const int now = m_document->GetImageIndex(key);
            int to = before.size();
            if (!target.IsEmpty()) {
                const int at = m_document->GetImageIndex(target);
                // An image that stands before the target leaves a gap, which pulls the target down
                // by one: from 2 with the target at 5 it goes to 4. One that comes from behind,
                // say from 7, takes 5 itself.
                to = now > at ? at : at - 1;
            }
            if (to != now)
                m_document->MoveImageToNumber(key, to);
        }
    });
    FireBatch(false);
    // History receives the complete order before and after, so a move of many images is recorded
    // in one call.
    m_history.RecordMoved(before, m_document->GetImages(ImageTypeIndividual));
    // Cell numbers have changed by now, so the selection is put back by image key.
    SelectImages(keys);
}

// Filters clicks before the grid applies its own selection rules. The two flags at the top each
// swallow one click and reset themselves.
void CImagesView::OnCellClick(COwnerCellCtl* ctl, UINT flags, int index)
{
    if (m_dropNextClick) {
        m_dropNextClick = false;
        return;
    }
    // A chroma-key modifier click has done its work; the selection stays.
    if (m_bClickConsumed) {
        m_bClickConsumed = false;
        return;
    }
    // Clicking an already selected cell with this tool keeps a selection of several images
    // together.
    if (m_nTool == ImageToolChromaKey && ctl->IsSelected(COwnerCellCtl::CellRef::Index(index)))
        return;
    // A plain press on one of several selected cells may begin moving them all: the click
    // selects that cell alone only when the button comes up without a move.
    if (index == m_reorderCell && !(flags & (MK_CONTROL | MK_SHIFT)) && ctl->IsSelected(COwnerCellCtl::CellRef::Index(index)) &&
        ctl->GetSelectedCount() > 1) {
        // OnCellLButtonUp carries out the deferred selection; OnCellMouseMove drops it once the
        // press turns into a move.
        m_deferredClick = index;
        return;
    }
    ctl->OnCellClick(flags, index);
}

void CImagesView::OnCellMouseMove(COwnerCellCtl*, int index, const QRect& cell, UINT flags, int x, int y)
{
    m_mouse = QPoint(x, y);
    if (m_chromaCapture) {
        RunCommand([&] { OnChromaMouseMove(index, cell, x, y); });
        return;
    }
    if (m_nTool == ImageToolFaces) {
        CObjectID image;
        QRectF picked;
        if (index >= 0) {
            const CObjectID key = ImageOfCell(index);
            for (const auto& face : GetFaceRects(key, cell)) {
                if (face.second.contains(x, y)) {
                    image = key;
                    picked = QRectF(face.first.captureX, face.first.captureY, face.first.captureWidth, face.first.captureHeight);
                    break;
                }
            }
        }
        // Redraws happen when the face under the pointer changes, not on each mouse move. The
        // image left behind is redrawn as well, so its highlight goes away.
        if (image != m_pickedImage || picked != m_pickedFace) {
            const CObjectID before = m_pickedImage;
            m_pickedImage = image;
            m_pickedFace = picked;
            if (!before.IsEmpty())
                RedrawImage(before);
            if (!image.IsEmpty() && image != before)
                RedrawImage(image);
            else if (!image.IsEmpty())
                RedrawImage(image);
        }
        return;
    }
    if (m_capture && m_reorderCell >= 0 && !m_reordering &&
        (QPoint(x, y) - m_reorderStart).manhattanLength() >= QApplication::startDragDistance()) {
        // From here the press is a move of images. It takes the platform's drag distance to get
        // here, so a slight shake during a click moves nothing.
        m_reordering = true;
        m_deferredClick = -1;
        // The pressed cell may be unselected at this point; it is then selected alone, so that the
        // move carries the image under the pointer.
        if (!m_wndList->IsSelected(COwnerCellCtl::CellRef::Index(m_reorderCell)))
            m_wndList->SetCurSel(COwnerCellCtl::CellRef::Index(m_reorderCell), true);
        OnBeginDrag();
        m_wndList->setCursor(Qt::DragMoveCursor);
    }
    // A read-only job keeps its crops and marks, whatever the press started.
    if (!m_capture || m_dragCell.isEmpty() || !IsWritable())
        return;
    if (m_nTool == ImageToolCrop) {
        // Shift is read on every move, so one drag can change between scaling and moving.
        // OnCellNavigateKey and OnCellKeyUp adjust the two reference points at each change.
        if (flags & MK_SHIFT)
            ScaleCropByDrag(m_dragCell, x - m_dragReference.x(), y - m_dragReference.y());
        else
            MoveCropByDrag(m_dragCell, x - m_dragStart.x(), y - m_dragStart.y());
    } else if (m_nTool == ImageToolHeight) {
        // Outside the pressed cell the mark stays where it last was.
        if (!m_dragCell.contains(x, y))
            return;
        // The half is judged by the press, not by the pointer now, so a head drag that crosses the
        // middle stays a head drag. In a cell with top 100 and height 200, a press at 150 is above
        // 200 and takes the head.
        const bool upper = m_dragStart.y() < m_dragCell.top() + m_dragCell.height() / 2;
        if (upper)
            SetHeadMark(m_dragCell, y, y - m_dragStart.y(), false);
        else
            SetFeetMark(m_dragCell, y, y - m_dragStart.y(), false);
    }
}

// Called on every move, but the recording test lets the first call alone open the step. Without a
// capture it does nothing, since EndDrag, which closes the step, belongs to a press.
void CImagesView::BeginDragStep()
{
    // A drag is one step of the edit history, from its first change to the release.
    if (m_capture && !m_history.IsRecording() && IsWritable())
        BeginEditStep();
}

// Shared by the release and by CancelDrag. It closes the history step, then adds the images that
// were held back during the drag.
void CImagesView::EndDrag()
{
    m_capture = false;
    if (m_history.IsRecording())
        EndEditStep();
    m_dragCell = QRect();
    // The list is copied and emptied first, so anything OnImageAdded puts into it cannot disturb
    // the loop. Selection is asked for on the last image alone.
    const CObjectIDList added = m_addedDuringDrag;
    const bool select = m_addedSelect;
    m_addedDuringDrag.clear();
    m_addedSelect = false;
    for (int i = 0; i < added.size(); ++i)
        OnImageAdded(added[i], select && i == added.size() - 1);
    if (m_nTool == ImageToolCrop)
        m_originals.clear();
}

void CImagesView::CancelDrag()
{
    if (!m_capture)
        return;
    // A tool drag puts back the crops and marks the images had at the press; a move of images
    // drops nothing; either way the release that follows does nothing.
    if (!m_dragCell.isEmpty() && IsWritable()) {
        // Restoring has to come before EndDrag, which closes the history step and, for the crop
        // tool, empties m_originals. Values that already match are not written.
        RunCommand([this] {
            for (const CObjectID& key : GetSelectedImageKeys()) {
                const auto found = m_originals.find(key.Text());
                if (found == m_originals.end())
                    continue;
                const ORIGINAL& original = found.value();
                if (m_nTool == ImageToolCrop && !(m_document->GetImageViewCombined(key, ImageViewSet()) == original.crop))
                    m_document->SetImageCrop(key, original.crop, ImageViewSet());
                if (m_nTool == ImageToolHeight) {
                    const ImageMarks now = m_document->GetImageMarks(key);
                    if (now.head.value != original.marks.head.value || now.head.hasValue != original.marks.head.hasValue ||
                        now.feet.value != original.marks.feet.value || now.feet.hasValue != original.marks.feet.hasValue)
                        m_document->SetImageMarks(key, original.marks);
                }
            }
        });
    }
    // Kept in a local because the members are reset before EndDrag runs, while the cursor and
    // OnEndDrag still depend on it afterwards.
    const bool reordering = m_reordering;
    m_reorderCell = m_deferredClick = -1;
    m_reordering = false;
    EndDrag();
    if (reordering) {
        m_wndList->unsetCursor();
        OnEndDrag();
    }
}

// On an empty grid any point inside counts as after the last cell.
bool CImagesView::IsAfterLastCell(const QPoint& point) const
{
    const int count = m_wndList->GetCellCount();
    // Cell rectangles are asked for relative to the first visible cell: with 20 cells and the top
    // at 12, the last one is at 7. A last cell scrolled out of view gives false.
    const int last = count - 1 - m_wndList->GetTopIndex();
    if (count == 0 || last < 0 || !m_wndList->rect().contains(point))
        return count == 0 && m_wndList->rect().contains(point);
    const QRect lastCell = m_wndList->GetCellRect(last);
    if (!m_wndList->rect().intersects(lastCell))
        return false;
    // Either below the last cell, or in its row and to the right of it.
    return point.y() >= lastCell.bottom() || (point.y() >= lastCell.top() && point.x() > lastCell.right());
}

void CImagesView::OnCellLButtonUp(COwnerCellCtl*, int index, const QRect& cell, UINT, int x, int y)
{
    if (m_chromaCapture)
        RunCommand([&] { OnChromaLButtonUp(x, y); });
    if (!m_capture)
        return;
    const bool reordering = m_reordering;
    const int deferred = m_deferredClick;
    // Cleared before EndDrag, with copies kept above to decide between a drop and a deferred
    // click.
    m_reorderCell = m_deferredClick = -1;
    m_reordering = false;
    EndDrag();
    if (reordering) {
        m_wndList->unsetCursor();
        // Dropped on the right half of a cell the images go after it; in the empty places after the
        // last cell, to the end; anywhere else (between cells, outside the grid) nothing moves.
        int place = -1;
        // For cell 4 spanning x 100 to 179 the centre is 139: a drop at 150 gives place 5, one at
        // 120 gives place 4.
        if (index >= 0)
            place = index + (x > cell.center().x() ? 1 : 0);
        else if (IsAfterLastCell(QPoint(x, y)))
            place = m_wndList->GetCellCount();
        if (place >= 0)
            MoveSelectedTo(place);
        OnEndDrag();
    } else if (deferred >= 0 && deferred < m_wndList->GetCellCount()) {
        // The plain click held back by OnCellClick, carried out now that no move followed.
        m_wndList->SetCurSel(COwnerCellCtl::CellRef::Index(deferred), true);
    }
}

void CImagesView::OnCellLButtonDblClk(COwnerCellCtl*, int index, const QRect& cell, UINT flags, int x, int y)
{
    if (index < 0)
        return;
    if (m_nTool == ImageToolChromaKey) {
        RunCommand([&] { OnChromaLButtonDblClk(index, cell, x, y); });
        return;
    }
    // A double click puts the mark at the pointer, in the half that was hit; dy is passed as 0
    // because setting ignores it.
    if (m_nTool == ImageToolHeight && cell.contains(x, y) && IsWritable()) {
        if (y < cell.top() + cell.height() / 2)
            SetHeadMark(cell, y, 0, true);
        else
            SetFeetMark(cell, y, 0, true);
    }
    if (flags & MK_CONTROL)
        m_wndList->SetCurSel(COwnerCellCtl::CellRef::Index(index), true);
    ImageDblClickEvent click(ImageOfCell(index));
    FireDocumentEvent(click);
}

void CImagesView::OnCellRButtonDown(COwnerCellCtl*, int index, const QRect&, UINT flags, int, int)
{
    if (m_nTool != ImageToolChromaKey || index < 0)
        return;
    OnChromaRButton(flags);
}

void CImagesView::OnCellRButtonDblClk(COwnerCellCtl*, int index, const QRect&, UINT flags, int, int)
{
    // The second click of a double click toggles as a press does.
    if (m_nTool != ImageToolChromaKey || index < 0)
        return;
    OnChromaRButton(flags);
}

void CImagesView::OnCellMouseWheel(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, short delta, int x, int y)
{
    // One usual wheel notch of 120 gives -2 steps, so turning the wheel forward lowers the scale.
    // A delta under 60 gives 0.
    const int steps = delta / -60;
    if (m_nTool == ImageToolChromaKey)
        ZoomSelected(steps);
    else if (m_nTool == ImageToolCrop)
        RunCommand([&] {
            if (IsWritable())
                StepCropScale(steps);
        });
    else if (m_nTool == ImageToolNone)
        ctl->OnCellMouseWheel(index, cell, flags, delta, x, y);
}

// The order of the tests matters: mark keys come first and work even during a drag, then a press
// in progress claims the keyboard, then Ctrl edits the crops, and what is left goes to the grid.
void CImagesView::OnCellNavigateKey(COwnerCellCtl* ctl, UINT key, UINT repeat, UINT flags)
{
    const Qt::KeyboardModifiers modifiers = m_wndList->Modifiers();
    const bool ctrl = modifiers & Qt::ControlModifier, shift = modifiers & Qt::ShiftModifier, alt = modifiers & Qt::AltModifier;
    if (m_nTool == ImageToolChromaKey && alt) {
        switch (key) {
        case VK_PRIOR: ZoomSelected(-1); break;
        case VK_NEXT: ZoomSelected(1); break;
        case VK_LEFT: PanSelected(-1, 0); break;
        case VK_UP: PanSelected(0, -1); break;
        case VK_RIGHT: PanSelected(1, 0); break;
        case VK_DOWN: PanSelected(0, 1); break;
        default: break;
        }
    }
    if (m_nTool == ImageToolHeight && ctrl) {
        RunCommand([&] {
            if (!IsWritable())
                return;
            switch (key) {
            case VK_LEFT: StepFeetMark(-1); break;
            case VK_RIGHT: StepFeetMark(1); break;
            case VK_UP: StepHeadMark(-1); break;
            case VK_DOWN: StepHeadMark(1); break;
            default: break;
            }
        });
        return;
    }
    if (m_capture) {
        if (m_nTool == ImageToolChromaKey && OnChromaKey(key, flags))
            return;
        if (key == VK_ESCAPE) {
            CancelDrag();
            return;
        }
        // Auto-repeat is ignored, since each repeat would otherwise restart the scaling at the
        // current pointer.
        if (key == VK_SHIFT && !(flags & KF_REPEAT)) {
            m_dragReference = m_mouse;
            m_dragScale = 0;
        }
        // Other keys are swallowed during a press, so the selection being dragged cannot change
        // through them.
        return;
    }
    if (ctrl) {
        RunCommand([&] {
            if (!IsWritable())
                return;
            switch (key) {
            case VK_PRIOR: StepCropScale(-1); break;
            case VK_NEXT: StepCropScale(1); break;
            case VK_LEFT:
                if (shift)
                    OnCommand(ImagesCmd::RotateSlightlyLeft);
                else
                    NudgeCrop(-1, 0);
                break;
            case VK_RIGHT:
                if (shift)
                    OnCommand(ImagesCmd::RotateSlightlyRight);
                else
                    NudgeCrop(1, 0);
                break;
            case VK_UP: NudgeCrop(0, -1); break;
            case VK_DOWN: NudgeCrop(0, 1); break;
            default: break;
            }
        });
        return;
    }
    if (key == VK_DELETE) {
        if (IsWritable() && HasSelection())
            RunCommand([this] { OnCommand(ImagesCmd::Remove); });
        return;
    }
    ctl->OnNavigateKey(key, repeat, flags);
}

void CImagesView::OnCellKeyUp(COwnerCellCtl*, UINT key, UINT, UINT)
{
    if (key == VK_SHIFT && m_capture) {
        // The distance covered while scaling is taken out of the move. With a start of 100, Shift
        // down at 140 and up at 190, the start becomes 150, so the move still measures 40 and the
        // crop does not jump.
        m_dragStart += m_mouse - m_dragReference;
        // Moving resumes from the values the scaling left.
        for (const CObjectID& selected : GetSelectedImageKeys()) {
            ORIGINAL& original = m_originals[selected.Text()];
            const CropScale now = m_document->GetImageViewCombined(selected, ImageViewSet());
            original.crop.scale = now.scale;
        }
    }
    (void)VK_CONTROL;
}

void CImagesView::OnCellChar(COwnerCellCtl*, UINT character, UINT repeat, UINT)
{
    if (m_capture)
        return;
    const bool shift = (m_wndList->Modifiers() & Qt::ShiftModifier) != 0;
    (void)repeat;
    // The letter is passed in upper case with Shift beside it, so Caps Lock makes no difference.
    if (m_queueKey)
        m_queueKey(int(QChar(character).toUpper().unicode()), shift);
}

void CImagesView::SendColorCorrection(int channel, int step)
{
    // The corrections bar applies the step while the event is dispatched, so the step's changes
    // are one step of the edit history.
    EditScope edit(*this);
    ImageDoColorCorrectEvent correct(channel, step);
    FireDocumentEvent(correct);
}

// Returns true when the key was used for a correction; false leaves it to the caller.
bool CImagesView::OnCorrectionKeypadKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (!*ImagesOptions::Get().correctUseKbd || !(modifiers & Qt::KeypadModifier))
        return false;
    int index = -1;
    // Digits take table places 0 to 9 and the operator keys 10 to 14. Period and comma share a
    // place, as the decimal key differs by keyboard layout.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        index = qtKey - Qt::Key_0;
    else if (qtKey == Qt::Key_Slash)
        index = 10;
    else if (qtKey == Qt::Key_Asterisk)
        index = 11;
    else if (qtKey == Qt::Key_Minus)
        index = 12;
    else if (qtKey == Qt::Key_Plus)
        index = 13;
    else if (qtKey == Qt::Key_Period || qtKey == Qt::Key_Comma)
        index = 14;
    if (index < 0)
        return false;
    int action = ImagesOptions::Get().correctKeys[index];
    if (action < 0 || action >= 13)
        action = 0;
    if (action == 0)
        return false;
    // Actions pair up by channel, odd raising and even lowering: 1 is channel 1 up, 2 is channel 1
    // down, 12 is channel 6 down.
    SendColorCorrection((action + 1) / 2, (action % 2) ? 1 : -1);
    return true;
}

// Most letters serve twice: plain they correct colour, with Shift they change the crop. A key
// known here returns true even if the job is read-only, so it does not reach another handler.
bool CImagesView::OnCorrectionDeviceKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (!*ImagesOptions::Get().correctUseDevice || (modifiers & Qt::ControlModifier))
        return false;
    const bool shift = (modifiers & Qt::ShiftModifier) != 0;
    auto correct = [this](int c, int s) { SendColorCorrection(c, s); };
    auto post = [this](UINT id) {
        if (m_postCommand)
            m_postCommand(id);
        else
            RunCommand([this, id] { OnCommand(id); });
    };
    auto writable = [this] { return IsWritable(); };
    switch (qtKey) {
    case Qt::Key_A: post(shift ? ImagesCmd::ApplyCropToRest : ImagesCmd::ApplyCorrectionToRest); return true;
    case Qt::Key_R: shift ? (writable() ? StepCropScale(1) : void()) : correct(1, 1); return true;
    case Qt::Key_I: shift ? (writable() ? StepCropScale(-1) : void()) : correct(1, -1); return true;
    case Qt::Key_G: shift ? (writable() ? NudgeCrop(1, 0) : void()) : correct(2, 1); return true;
    case Qt::Key_J: shift ? (writable() ? NudgeCrop(-1, 0) : void()) : correct(2, -1); return true;
    case Qt::Key_B: shift ? (writable() ? NudgeCrop(0, -1) : void()) : correct(3, 1); return true;
    case Qt::Key_K: shift ? (writable() ? NudgeCrop(0, 1) : void()) : correct(3, -1); return true;
    case Qt::Key_Period:
    // Shift can change the key Qt reports, so both characters of a key are listed and the modifier
    // decides.
    case Qt::Key_Greater: shift ? correct(5, 1) : correct(4, 1); return true;
    case Qt::Key_Comma:
    case Qt::Key_Less: shift ? correct(5, -1) : correct(4, -1); return true;
    case Qt::Key_O:
        if (writable() && m_document->IsImageEditorSet() && m_wndList->GetSelectedCount() == 1)
            post(ImagesCmd::EditImage);
        return true;
    case Qt::Key_U: post(ImagesCmd::RotateLeft); return true;
    case Qt::Key_W: post(ImagesCmd::RotateRight); return true;
    case Qt::Key_V: post(ImagesCmd::Rotate180); return true;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: post(shift ? ImagesCmd::Untag : ImagesCmd::TurnOff); return true;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: post(shift ? ImagesCmd::Tag : ImagesCmd::TurnOn); return true;
    case Qt::Key_Slash:
    case Qt::Key_Question: {
        if (shift) {
            if (m_wndList->CanScrollUp())
                m_wndList->ScrollPageUp();
            return true;
        }
        const int first = m_wndList->GetFirstSelected().index;
        // Goes to the previous image, or to the last when none is selected. At the first cell, or
        // on an empty grid, the target is -1 and the test below rejects it.
        const int target = first < 0 ? m_wndList->GetCellCount() - 1 : first - 1;
        if (target >= 0 && target < m_wndList->GetCellCount())
            m_wndList->SetCurSel(COwnerCellCtl::CellRef::Index(target), true);
        return true;
    }
    case Qt::Key_Backslash:
    case Qt::Key_Bar: {
        if (shift) {
            if (m_wndList->CanScrollDown())
                m_wndList->ScrollPageDown();
            return true;
        }
        const int first = m_wndList->GetFirstSelected().index;
        // The mirror of the slash key: the next image, or the first when none is selected.
        const int target = first < 0 ? 0 : first + 1;
        if (target >= 0 && target < m_wndList->GetCellCount())
            m_wndList->SetCurSel(COwnerCellCtl::CellRef::Index(target), true);
        return true;
    }
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        // Switches between no tool and the crop tool; any other tool stays as it is.
        if (m_nTool == ImageToolNone)
            SetTool(ImageToolCrop);
        else if (m_nTool == ImageToolCrop)
            SetTool(ImageToolNone);
        return true;
    // These keys do nothing here but are still reported as handled.
    case Qt::Key_C:
    case Qt::Key_E:
    case Qt::Key_F:
    case Qt::Key_L:
    case Qt::Key_S:
        return true;
    default:
        return false;
    }
}
