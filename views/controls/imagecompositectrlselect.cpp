// The composition control's items and selection: parsing, hit tests, click, Shift, Ctrl cycle,
// band and Tab selection, and the owner's selection operations.
#include "views/controls/imagecompositectrl.h"

#include "platform/com/activation.h"
#include "platform/com/errorinfo.h"
#include "zorimage/enginecalls.h"
#include "zorimage/olerun.h"

using namespace zorImage;

namespace {

// The caller has nothing to clear afterwards, since VT_I4 keeps its value inside the variant
// itself.
VARIANT IndexVariant(LONG index)
{
    VARIANT at;
    VariantInit(&at);
    at.vt = VT_I4;
    at.lVal = index;
    return at;
}

// Every walk over the parsed items takes them by index the same way.
ComPtr<IImageParseItem> ParsedItemAt(IImageParseItems* items, LONG index)
{
    ComPtr<IUnknown> entry;
    engine::Check<IImageParseItems>(items->Item(IndexVariant(index), entry.ReleaseAndGetAddressOf()));
    return engine::Query<IImageParseItem>(entry);
}

// COM promises one and the same IUnknown pointer for an object, whichever interface it is asked
// through. Two objects are therefore compared by the pointers this returns, not by their IImage
// pointers, which may differ for the same image.
ComPtr<IUnknown> SelectIdentity(IUnknown* object)
{
    return engine::Query<IUnknown>(object);
}

ComPtr<IImage> SelectImageOf(IImageParseItem* item)
{
    ComPtr<IImage> image;
    engine::Check<IImageParseItem>(item->get_Image(image.ReleaseAndGetAddressOf()));
    return image;
}

ComPtr<IImageParseItem> SelectParentOf(IImageParseItem* item)
{
    ComPtr<IImageParseItem> parent;
    engine::Check<IImageParseItem>(item->get_Parent(parent.ReleaseAndGetAddressOf()));
    return parent;
}

// Compares the images and not the parse items, so that an item kept from an earlier parse can
// match its counterpart in a newer one.
bool SameImage(IImageParseItem* a, IImageParseItem* b)
{
    ComPtr<IImage> ia = SelectImageOf(a), ib = SelectImageOf(b);
    return SelectIdentity(ia.Get()).Get() == SelectIdentity(ib.Get()).Get();
}

// Both chains of parents hold the same images and end together.
bool SameChain(IImageParseItem* a, IImageParseItem* b)
{
    // The walk starts with the items themselves and then climbs. An image that sits under two
    // different parents gives two different chains, so its two uses are not mistaken for each
    // other.
    ComPtr<IImageParseItem> x(a), y(b);
    while (x && y) {
        if (!SameImage(x.Get(), y.Get()))
            return false;
        x = SelectParentOf(x.Get());
        y = SelectParentOf(y.Get());
    }
    // If one chain is longer, exactly one pointer is still set here and the answer is false.
    return !x && !y;
}

} // namespace

int CImageCompositeCtrl::ItemCount() const
{
    // Without parsed items the count is 0, so loops bounded by it never reach ItemAt, which does
    // not test m_items itself.
    if (!m_items)
        return 0;
    LONG count = 0;
    engine::Check<IImageParseItems>(m_items->get_Count(&count));
    return int(count);
}

ComPtr<IImageParseItem> CImageCompositeCtrl::ItemAt(int index) const
{
    return ParsedItemAt(m_items.Get(), index);
}

// Builds a fresh item list and leaves m_items alone; ReparseItems stores the result. Without a
// composition, or where the list object lacks a needed interface, the result is empty. Other
// creation failures are thrown.
ComPtr<IImageParseItems> CImageCompositeCtrl::ParseComposition() const
{
    if (!m_composition)
        return {};
    TZorFrame frame;
    const TZorRenderContext context = BuildRenderContext(&frame);
    ComPtr<IUnknown> unknown;
    HRESULT hr = CoCreateInstance(CLSID_ImageParseItems, nullptr, CLSCTX_ALL, IID_IUnknown,
                                  reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf()));
    if (hr == E_NOINTERFACE)
        return {};
    // OleRun is tried only on an object that was created, and its failure goes through the same
    // throw below.
    if (SUCCEEDED(hr))
        hr = OleRun(unknown.Get());
    if (FAILED(hr))
        throw ComError(hr);
    ComPtr<IImageParseItems> items = engine::Query<IImageParseItems>(unknown);
    if (!items)
        return {};
    TZorClip placement;
    placement.kind = 0;
    placement.frame = DefaultFrame();
    engine::Check<IImage>(m_composition->Parse(items.Get(), nullptr, &context, &frame, &placement, 0x1001));
    // Only the root and its direct children are offered.
    const ComPtr<IUnknown> root = SelectIdentity(m_composition.Get());
    LONG count = 0;
    engine::Check<IImageParseItems>(items->get_Count(&count));
    // The index moves on only when an item is kept, because a removal brings the next item into
    // the same slot. With root, A, A1 (a child of A) and B, A1 is removed at 2, the count drops
    // from 4 to 3, and B is then examined at 2.
    for (LONG i = 0; i < count;) {
        ComPtr<IImageParseItem> item = ParsedItemAt(items.Get(), i);
        ComPtr<IImageParseItem> parent = item ? SelectParentOf(item.Get()) : ComPtr<IImageParseItem>();
        // A parentless item is the root. For the others the parent's image decides, by identity
        // with the composition. Null entries are dropped too.
        const bool keep = item && (!parent || SelectIdentity(SelectImageOf(parent.Get()).Get()).Get() == root.Get());
        if (keep) {
            ++i;
        } else {
            engine::Check<IImageParseItems>(items->Remove(IndexVariant(i)));
            --count;
        }
    }
    return items;
}

// Replaces the items, carries the selection over to them, and then rebuilds the outline and the
// frames from the new items. That order matters: the rectangles and frames must be read from the
// items of this parse. If the parse throws, the old items and selection stay in place.
void CImageCompositeCtrl::ReparseItems()
{
    m_items = ParseComposition();
    const bool changed = ReconcileSelection(m_items.Get());
    m_frames.Empty();
    m_outline.Clear();
    if (m_selection) {
        for (int i = 0; i < m_selection->GetSize(); ++i) {
            IImageParseItem* item = m_selection->GetAt(i);
            m_outline.AddRect(PixelRectOf(item));
            TZorFrame frame;
            engine::Check<IImageParseItem>(item->get_Frame(&frame));
            m_frames.Add(frame.ConvertTo(m_size.units));
        }
    }
    // The owner is told last, when selection, outline and frames agree again.
    if (changed)
        m_user->OnSelectionChanged();
}

// Swaps each selected item for the one with the same chain in the new list. Selected items without
// a match drop out, and the rest keep their order. True means that the selection was rebuilt or
// emptied, not that its members differ.
bool CImageCompositeCtrl::ReconcileSelection(IImageParseItems* items)
{
    if (!m_selection || m_selection->IsEmpty())
        return false;
    if (!items) {
        m_selection->RemoveAll();
        return true;
    }
    LONG count = 0;
    engine::Check<IImageParseItems>(items->get_Count(&count));
    // Collected apart and assigned at the end, since the loop still reads the old entries through
    // plain pointers.
    CImageCollection next;
    for (int s = 0; s < m_selection->GetSize(); ++s) {
        IImageParseItem* selected = m_selection->GetAt(s);
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IImageParseItem> candidate = ParsedItemAt(items, i);
            if (candidate && SameChain(selected, candidate.Get())) {
                next.Add(candidate.Get());
                break;
            }
        }
    }
    *m_selection = next;
    return true;
}

// The root takes its rectangle from the layout, the children from their device frames.
QRect CImageCompositeCtrl::PixelRectOf(IImageParseItem* item) const
{
    if (IsRoot(item))
        return m_layout.composition;
    TZorFrame pixels;
    engine::Check<IImageParseItem>(item->get_DeviceFrame(&pixels));
    const TZorRect r = pixels.GetBounds().GetRect();
    // QRect includes its corner points while the engine's right and bottom lie one past the end.
    // Left 10 and right 20 become pixels 10 to 19, a width of 10.
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

bool CImageCompositeCtrl::ItemHolds(IImageParseItem* item, QPoint point) const
{
    return PixelRectOf(item).contains(point);
}

// A null item is not the root, so callers may pass the result of a failed hit test.
bool CImageCompositeCtrl::IsRoot(IImageParseItem* item) const
{
    return item && !SelectParentOf(item);
}

bool CImageCompositeCtrl::IsSelected(IImageParseItem* item) const
{
    if (!m_selection)
        return false;
    // The pointer test is the quick way out. The chain test also recognises an item that came from
    // a different parse.
    for (int i = 0; i < m_selection->GetSize(); ++i)
        if (m_selection->GetAt(i) == item || SameChain(m_selection->GetAt(i), item))
            return true;
    return false;
}

// Walks from the last item to the first, so where items overlap the later one wins. The root,
// which the other methods expect at index 0, is reached only when no child holds the point.
ComPtr<IImageParseItem> CImageCompositeCtrl::HitTestItem(QPoint point) const
{
    for (int i = ItemCount() - 1; i >= 0; --i) {
        ComPtr<IImageParseItem> item = ItemAt(i);
        if (item && ItemHolds(item.Get(), point))
            return item;
    }
    return {};
}

// Keeps three things in step: the selection, the outline and the frames, the last held in the
// composition's units. It does not look for duplicates, repaint or tell the owner; callers do
// that. The outline mode follows the item added last, 2 for the root and 1 for a child.
void CImageCompositeCtrl::AddToSelection(IImageParseItem* item)
{
    m_selection->Add(item);
    m_outline.AddRect(PixelRectOf(item));
    TZorFrame frame;
    engine::Check<IImageParseItem>(item->get_Frame(&frame));
    m_frames.Add(frame.ConvertTo(m_size.units));
    SetOutlineMode(IsRoot(item) ? 2 : 1);
}

// The rectangle and frame to take out are read from the item again, so they must still equal what
// AddToSelection put in. The outline mode is left to the caller.
void CImageCompositeCtrl::RemoveFromSelection(int index)
{
    IImageParseItem* item = m_selection->GetAt(index);
    m_outline.RemoveRect(PixelRectOf(item));
    TZorFrame frame;
    engine::Check<IImageParseItem>(item->get_Frame(&frame));
    m_frames.Remove(frame.ConvertTo(m_size.units));
    // Comes last because the item pointer above is borrowed from the collection.
    m_selection->RemoveAt(index);
}

void CImageCompositeCtrl::SetOutlineMode(int mode)
{
    m_outlineMode = mode;
    m_outline.SetGripStyle(mode);
}

// A null item simply leaves nothing selected.
void CImageCompositeCtrl::SelectAlone(IImageParseItem* item)
{
    ClearSelectionState();
    if (item)
        AddToSelection(item);
}

// Callers take this before and after a change and repaint both, so the old outline is erased and
// the new one drawn.
QRegion CImageCompositeCtrl::OutlineRegion() const
{
    QRegion region;
    if (!m_outline.HasBounding())
        return region;
    const CDragFrame::Box& b = m_outline.Bounding();
    // The outline and its handles, which stand out 4 pixels.
    const QRect box(QPoint(b.left - 5, b.top - 5), QPoint(b.right + 5, b.bottom + 5));
    region += box;
    return region & m_layout.work;
}

// True tells OnLButtonDown that the press was used up by a child. False, also for a hit on the
// root, lets it start a selection band.
bool CImageCompositeCtrl::ClickSelect(Qt::KeyboardModifiers keys, QPoint point)
{
    ComPtr<IImageParseItem> item = HitTestItem(point);
    const QRegion before = OutlineRegion();
    if (!(keys & Qt::ShiftModifier)) {
        // Pressing an item that is already selected keeps the whole selection, so several items
        // can be dragged together. Nothing has changed, so there is no repaint and no callback.
        if (item && IsSelected(item.Get()))
            return !IsRoot(item.Get());
        SelectAlone(item.Get());
        // Nothing hit leaves an empty children's outline.
        if (!item)
            SetOutlineMode(1);
        update(before + OutlineRegion());
        m_user->OnSelectionChanged();
        return item && !IsRoot(item.Get());
    }
    if (!item)
        return false;
    // The first entry speaks for all of them: Shift never adds a child to a selected root, or the
    // root to selected children.
    const bool rootSelected = m_selection->GetSize() > 0 && IsRoot(m_selection->GetAt(0));
    const bool hitRoot = IsRoot(item.Get());
    if ((!hitRoot && rootSelected) || (hitRoot && m_selection->GetSize() > 0 && !rootSelected))
        return false;
    int found = -1;
    for (int i = 0; i < m_selection->GetSize(); ++i)
        if (SameChain(m_selection->GetAt(i), item.Get()))
            found = i;
    if (found >= 0) {
        RemoveFromSelection(found);
        // RemoveFromSelection does not set the mode, so it is set here.
        SetOutlineMode(hitRoot ? 2 : 1);
    } else {
        AddToSelection(item.Get());
    }
    update(before + OutlineRegion());
    m_user->OnSelectionChanged();
    return !hitRoot;
}

// Ctrl-click steps down through the items under the point and starts again from the last. If items
// 0, 1 and 3 hold the point, repeated clicks go from 3 to 1, to 0 and back to 3.
bool CImageCompositeCtrl::CycleSelect(Qt::KeyboardModifiers keys, QPoint point)
{
    if (!m_items)
        return false;
    const int count = ItemCount();
    // The last item is the default starting point, which is why the loop below need not test it.
    int i = count - 1;
    for (int k = 0; k < count - 1; ++k) {
        ComPtr<IImageParseItem> item = ItemAt(k);
        if (item && ItemHolds(item.Get(), point) && IsSelected(item.Get())) {
            i = k;
            break;
        }
    }
    ComPtr<IImageParseItem> target;
    for (int k = i - 1; k >= 0 && !target; --k) {
        ComPtr<IImageParseItem> item = ItemAt(k);
        if (item && ItemHolds(item.Get(), point))
            target = item;
    }
    // Nothing lies below the starting point, so the search wraps to the end of the list. This may
    // find the item that is already selected.
    for (int k = count - 1; k >= 0 && !target; --k) {
        ComPtr<IImageParseItem> item = ItemAt(k);
        if (item && ItemHolds(item.Get(), point))
            target = item;
    }
    if (!target)
        return false;
    const QRegion before = OutlineRegion();
    if (!(keys & Qt::ShiftModifier)) {
        SelectAlone(target.Get());
    } else {
        const bool rootSelected = m_selection->GetSize() > 0 && IsRoot(m_selection->GetAt(0));
        const bool hitRoot = IsRoot(target.Get());
        if ((!hitRoot && rootSelected) || (hitRoot && m_selection->GetSize() > 0 && !rootSelected))
            return false;
        // A second entry for an item already selected is not made.
        if (!IsSelected(target.Get()))
            AddToSelection(target.Get());
    }
    update(before + OutlineRegion());
    m_user->OnSelectionChanged();
    return true;
}

// A ring two pixels wide around the band's edge, so the inside is not repainted. A band from 10 to
// 20 is grown to 9 to 21 and loses 11 to 19, which leaves 9, 10, 20 and 21 on each axis.
QRegion CImageCompositeCtrl::BandRegion(const Band& band) const
{
    const QRect r = band.Rect().adjusted(-1, -1, 1, 1);
    QRegion region(r);
    region -= QRegion(r.adjusted(2, 2, -2, -2));
    return region;
}

void CImageCompositeCtrl::FinishBandSelect(QPoint point, Qt::KeyboardModifiers keys)
{
    // Must come before the band's end moves, or the ring drawn last would not be covered.
    update(BandRegion(m_selectBand));
    m_selectBand.end = point;
    m_selectBand.endUnits = PixelToUnits(point);
    const QRect band = m_selectBand.Rect();
    // An empty band leaves the selection as it is and sends no callback.
    if (!band.isEmpty()) {
        if (!(keys & Qt::ShiftModifier))
            ClearSelectionState();
        const int count = ItemCount();
        // Starts at 1 to pass over the root.
        for (int k = 1; k < count; ++k) {
            ComPtr<IImageParseItem> item = ItemAt(k);
            if (!item)
                continue;
            TZorFrame pixels;
            // A child is taken when its device frame's cx, cy point lies in the band; the band
            // need not enclose it.
            engine::Check<IImageParseItem>(item->get_DeviceFrame(&pixels));
            // Only children are added, each making the outline a children's one.
            if (band.contains(QPoint(int(pixels.cx), int(pixels.cy))) && !IsSelected(item.Get()))
                AddToSelection(item.Get());
        }
        m_user->OnSelectionChanged();
    }
    ResetBand(m_selectBand);
    m_trackState = TrackIdle;
    update();
}

// Steps to the next item lower in the list, or higher with Shift, and wraps at the ends. Ctrl adds
// the item to the selection instead of replacing it, and does nothing while the root is selected.
void CImageCompositeCtrl::SelectNextItem(Qt::KeyboardModifiers keys)
{
    const int count = ItemCount();
    if (count < 1)
        return;
    const bool extend = (keys & Qt::ControlModifier) && HasSelection();
    if (extend && IsRoot(m_selection->GetAt(0)))
        return;
    // With nothing selected the first item, index 0, is the target.
    int target = 0;
    if (HasSelection()) {
        IImageParseItem* last = m_selection->GetAt(m_selection->GetSize() - 1);
        int at = -1;
        for (int k = count - 1; k >= 0 && at < 0; --k) {
            ComPtr<IImageParseItem> item = ItemAt(k);
            if (item && SameImage(item.Get(), last))
                at = k;
        }
        // The item selected last is not in the current list, so there is no place to step from.
        if (at < 0)
            return;
        // Extending leaves out the root. With 4 items and position 1, a plain step goes to 0, but
        // an extending one wraps to 3.
        const int low = extend ? 1 : 0;
        if (keys & Qt::ShiftModifier)
            target = at + 1 >= count ? low : at + 1;
        else
            target = at - 1 < low ? count - 1 : at - 1;
    }
    ComPtr<IImageParseItem> item = ItemAt(target);
    const QRegion before = OutlineRegion();
    if (extend) {
        if (!IsSelected(item.Get())) {
            // AddToSelection sets the mode from the item; the mode from before the step is put
            // back.
            const int mode = m_outlineMode;
            AddToSelection(item.Get());
            SetOutlineMode(mode);
        }
    } else {
        SelectAlone(item.Get());
    }
    update(before + OutlineRegion());
    m_user->OnSelectionChanged();
}

// Selects the first item that shows this image. If there is none, the selection stays and the
// owner is not called.
void CImageCompositeCtrl::SelectImage(IImage* image)
{
    if (!m_items)
        return;
    const ComPtr<IUnknown> wanted = SelectIdentity(image);
    const int count = ItemCount();
    for (int k = 0; k < count; ++k) {
        ComPtr<IImageParseItem> item = ItemAt(k);
        if (item && SelectIdentity(SelectImageOf(item.Get()).Get()).Get() == wanted.Get()) {
            const QRegion before = OutlineRegion();
            SelectAlone(item.Get());
            update(before + OutlineRegion());
            m_user->OnSelectionChanged();
            return;
        }
    }
}

// A null array clears the selection. Entries are added as given, so it is up to the caller to pass
// no duplicates, and the last entry decides the outline mode.
void CImageCompositeCtrl::SetSelection(const CImageCollection* selection)
{
    if (!m_items || !m_selection)
        return;
    const QRegion before = OutlineRegion();
    // The array may be the control's own.
    const CImageCollection copy = selection ? *selection : CImageCollection();
    ClearSelectionState();
    for (int i = 0; i < copy.GetSize(); ++i)
        AddToSelection(copy.GetAt(i));
    update(before + OutlineRegion());
    m_user->OnSelectionChanged();
}

// The root cannot be deleted, so a selection that holds it answers false.
bool CImageCompositeCtrl::CanDeleteSelection() const
{
    if (!HasSelection())
        return false;
    if (!m_items)
        throw ComError(E_POINTER);
    ComPtr<IImageParseItem> root = ItemAt(0);
    return !(root && IsSelected(root.Get()));
}
