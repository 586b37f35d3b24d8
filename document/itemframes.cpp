// Reading, comparing and applying the frames of a composition's named items.
#include "document/itemframes.h"

#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "zorimage/enginecalls.h"
#include "zorimage/imageinterfaces.h"
#include "zorimage/records.h"

using namespace zorImage;

namespace {

// Raises E_NOINTERFACE for an image that is not a composition, so callers use the result without a
// null test. Both callers rule out a null image first.
ComPtr<ICompositeImage2> CompositionOf(IImage* image)
{
    ComPtr<ICompositeImage2> composite = engine::Query<ICompositeImage2>(image);
    if (!composite)
        engine::RaiseError(E_NOINTERFACE, InterfaceId<ICompositeImage2>::get());
    return composite;
}

// Addresses an item by its position, which also reaches items that have no name or share one.
Variant IndexKey(LONG index)
{
    Variant key;
    key.vt = VT_I4;
    key.lVal = index;
    return key;
}

QString ItemName(ICompositeImage2* composite, const Variant& key)
{
    Variant value;
    engine::Check<ICompositeImage2>(composite->get_Value(key, &value));
    if (value.vt == VT_BSTR)
        return BstrToQString(value.bstrVal);
    // An unnamed item: the empty text, as the conversion gives it.
    if (value.vt == VT_EMPTY)
        return QString();
    Variant text;
    engine::Check<ICompositeImage2>(VariantChangeType(&text, &value, 0, VT_BSTR));
    return BstrToQString(text.bstrVal);
}

// Leaves units out of the comparison: both frames must already be in the same units, as
// DiffItemFrames arranges.
bool SameFrame(const TZorFrame& a, const TZorFrame& b)
{
    return a.cx == b.cx && a.cy == b.cy && a.width == b.width && a.height == b.height && a.rotation == b.rotation;
}

} // namespace

TZorFrame DefaultItemFrame()
{
    TZorFrame frame;
    frame.units = Parent;
    frame.cx = 0;
    frame.cy = 0;
    frame.width = 1;
    frame.height = 1;
    frame.rotation = 0;
    return frame;
}

CItemFrames ReadItemFrames(IImage* image)
{
    CItemFrames frames;
    if (!image)
        return frames;
    const ComPtr<ICompositeImage2> composite = CompositionOf(image);
    LONG count = 0;
    engine::Check<ICompositeImage>(composite->get_Count(&count));
    for (LONG index = 0; index < count; ++index) {
        const Variant key = IndexKey(index);
        const QString name = ItemName(composite.Get(), key);
        // The name is the table's key, so an item without one could not be found again.
        if (name.isEmpty())
            continue;
        TZorFrame frame;
        engine::Check<ICompositeImage>(composite->get_ItemFrame(key, &frame));
        frames.emplace(name, frame);
    }
    return frames;
}

// Walks edited only, so an item present in base alone gives no entry. An item missing from base is
// measured against the default frame: at centre 0, 0, size 1 by 1, rotation 0 in Parent units it
// counts as unchanged.
CItemFrames DiffItemFrames(const CItemFrames& base, const CItemFrames& edited)
{
    CItemFrames differences;
    for (const auto& entry : edited) {
        const auto found = base.find(entry.first);
        // A copy, because the unit conversion below overwrites it and base must stay as it is.
        TZorFrame from = found != base.end() ? found->second : DefaultItemFrame();
        const TZorFrame& to = entry.second;
        if (from.units != to.units) {
            from.cx = ConvertUnits(from.cx, from.units, to.units);
            from.cy = ConvertUnits(from.cy, from.units, to.units);
            from.width = ConvertUnits(from.width, from.units, to.units);
            from.height = ConvertUnits(from.height, from.units, to.units);
        }
        if (!SameFrame(from, to))
            differences.emplace(entry.first, to);
    }
    return differences;
}

void ApplyItemFrames(IImage* image, const CItemFrames& frames)
{
    // Leaving before the interface query means an empty table raises no error even for an image
    // that is not a composition.
    if (!image || frames.empty())
        return;
    const ComPtr<ICompositeImage2> composite = CompositionOf(image);
    LONG count = 0;
    engine::Check<ICompositeImage>(composite->get_Count(&count));
    for (LONG index = 0; index < count; ++index) {
        const Variant key = IndexKey(index);
        // Looks up by each item's name, so several items sharing a name all receive the frame,
        // although ReadItemFrames kept only the first one's.
        const auto found = frames.find(ItemName(composite.Get(), key));
        if (found == frames.end())
            continue;
        engine::Check<ICompositeImage>(composite->put_ItemFrame(key, &found->second));
        // A placement of one frame in its own units would still show the item where it was:
        // it takes the new frame too, unless its mode keeps it apart from the item's frame.
        TZorPlacement descriptor;
        // The descriptor is read back whole so that writing it again changes nothing but its
        // frame.
        engine::Check<ICompositeImage>(composite->get_ItemDescriptor(key, &descriptor));
        if (descriptor.kind == 1 && descriptor.reserved != 2) {
            descriptor.frame = found->second;
            engine::Check<ICompositeImage>(composite->put_ItemDescriptor(key, &descriptor));
        }
    }
}
