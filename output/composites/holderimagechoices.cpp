// Collecting the picture choices of a design's holders from their tags.
#include "output/composites/holderimagechoices.h"

#include "output/pages/engineops.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "zorimage/imageinterfaces.h"

using namespace zorImage;

namespace {

// The tag's value, or an empty variant when the image has none.
Variant Tag(IImage* image, const char* name)
{
    Variant value;
    const BStr tag(QString::fromLatin1(name));
    engine::Check<IImage>(image->get_Tag(tag.Get(), &value));
    return value;
}

} // namespace

// Walks the flat item collection by index, filters out what is not a holder directly inside a
// composition, and builds one choice per remaining holder from its tags.
CCompositeImageChoiceSet CollectHolderImageChoices(IImageParseItems* items, const CCompositeImageChoice& fallback)
{
    if (!items)
        engine::RaiseError(E_POINTER, InterfaceId<IImageParseItems>::get());
    CCompositeImageChoiceSet choices;
    for (LONG index = 0;; ++index) {
        // The count is read again in each round, so the end follows the collection's present size.
        LONG count = 0;
        engine::Check<IImageParseItems>(items->get_Count(&count));
        if (index >= count)
            break;
        Variant at;
        at.vt = VT_I4;
        at.lVal = index;
        ComPtr<IUnknown> unknown;
        engine::Check<IImageParseItems>(items->Item(at, unknown.ReleaseAndGetAddressOf()));
        const ComPtr<IImageParseItem> item = engine::Query<IImageParseItem>(unknown.Get());
        if (!item)
            engine::RaiseError(E_POINTER, InterfaceId<IImageParseItem>::get());

        ComPtr<IImageParseItem> parent;
        engine::Check<IImageParseItem>(item->get_Parent(parent.ReleaseAndGetAddressOf()));
        // An item without a parent, such as the root, is not placed in any composition.
        if (!parent)
            continue;
        ComPtr<IImage> image;
        engine::Check<IImageParseItem>(item->get_Image(image.ReleaseAndGetAddressOf()));
        if (!image)
            continue;
        ComPtr<IImage> parentImage;
        engine::Check<IImageParseItem>(parent->get_Image(parentImage.ReleaseAndGetAddressOf()));
        if (!engine::Query<ICompositeImage>(parentImage.Get()))
            continue;
        // An image can answer to both interfaces; being labeled decides, and it is left out even
        // when it is a holder.
        if (engine::Query<ILabeledImage>(image.Get()) || !engine::Query<IHolderImage>(image.Get()))
            continue;

        // Starting from the fallback lets each tag override its own member alone: a holder with
        // only a "views" tag keeps the fallback's pose and use.
        CCompositeImageChoice choice = fallback;
        const Variant poses = Tag(image.Get(), "poses");
        if (poses.vt == VT_BSTR)
            choice.Pose = BstrToQString(poses.bstrVal);
        const Variant views = Tag(image.Get(), "views");
        if (views.vt == VT_BSTR)
            choice.View = BstrToQString(views.bstrVal);
        const Variant use = Tag(image.Get(), "use");
        // Either integer width is accepted. A tag of another type, text included, leaves the
        // fallback's value.
        if (use.vt == VT_I2)
            choice.Use = use.iVal;
        else if (use.vt == VT_I4)
            choice.Use = use.lVal;
        // Holders asking for the same choice end up as one entry.
        choices.insert(choice);
    }
    return choices;
}
