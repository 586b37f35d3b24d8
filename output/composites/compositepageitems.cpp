/*
 * Helpers that read, copy and take apart images through their COM interfaces. Each call's HRESULT
 * goes through engine::Check, and a call that yields a null object where one is required raises
 * E_POINTER. Tag readers return the caller's fallback when the tag has another type, and HoldersOf
 * builds on ParsedItemsOf to filter the parsed children.
 */
#include "output/composites/compositepageitems.h"

#include "output/pages/engineops.h"
#include "platform/com/bstr.h"

using namespace zorImage;

namespace CompositePageItems {

TZorFrameSize FrameSizeOf(IImage* image)
{
    TZorFrameSize size;
    engine::Check<IImage>(image->get_Frame(&size));
    return size;
}

Variant NameKey(const QString& name)
{
    return Variant(name);
}

ComPtr<IImage> CloneOf(IImage* image)
{
    ComPtr<IImage> copy;
    engine::Check<IImage>(image->Clone(copy.ReleaseAndGetAddressOf()));
    // A clone call can succeed and still give no object, so callers get a non-null copy or an
    // error.
    if (!copy)
        engine::RaiseError(E_POINTER, IID_IImage);
    return copy;
}

QString TagText(IImage* image, const char* name, const QString& fallback)
{
    Variant value;
    BStr key(QString::fromLatin1(name));
    engine::Check<IImage>(image->get_Tag(key.Get(), &value));
    if (value.vt != VT_BSTR)
        return fallback;
    // A null BSTR is a valid empty string in COM, so it gives empty text, not the fallback.
    // SysStringLen supplies the stored length, so embedded nulls don't cut the text short.
    return value.bstrVal ? QString::fromUtf16(reinterpret_cast<const char16_t*>(value.bstrVal), int(SysStringLen(value.bstrVal)))
                         : QString();
}

// The bitmap placement that shows an image in its crop.
BitmapPlacement PlacementOf(const CropScale& crop)
{
    BitmapPlacement placement;
    placement.offsetX = crop.x;
    placement.offsetY = crop.y;
    placement.scale = crop.scale;
    placement.cropToAspect = crop.trimOn ? 1 : 0;
    placement.aspect1 = std::uint32_t(crop.trimX);
    placement.aspect2 = std::uint32_t(crop.trimY);
    return placement;
}

std::int32_t TagUse(IImage* image, std::int32_t fallback)
{
    Variant value;
    BStr key(QStringLiteral("use"));
    engine::Check<IImage>(image->get_Tag(key.Get(), &value));
    // Only 16-bit and 32-bit integers count; a tag holding the text "1" gives the fallback.
    if (value.vt == VT_I2)
        return value.iVal;
    if (value.vt == VT_I4)
        return value.lVal;
    return fallback;
}

std::vector<ComPtr<IImageParseItem>> ParsedItemsOf(IImage* image, bool strict)
{
    ComPtr<IImageParseItems> items = ParseImageItems(image, RECT{0, 0, 1, 1});
    if (!items)
        engine::RaiseError(E_POINTER, IID_IImageParseItems);
    LONG count = 0;
    engine::Check<IImageParseItems>(items->get_Count(&count));
    std::vector<ComPtr<IImageParseItem>> parsed;
    for (LONG i = 0; i < count; ++i) {
        // A missing item raises an error in strict mode and is otherwise dropped, so positions in
        // the result may not match the parser's indexes.
        ComPtr<IImageParseItem> item = engine::ParseItemAt(items.Get(), i);
        if (item)
            parsed.push_back(item);
        else if (strict)
            engine::RaiseError(E_POINTER, IID_IImageParseItem);
    }
    return parsed;
}

// Every holder below the image that is not a labeled image.
std::vector<ComPtr<IHolderImage>> HoldersOf(IImage* image)
{
    std::vector<ComPtr<IHolderImage>> holders;
    for (const ComPtr<IImageParseItem>& item : ParsedItemsOf(image, false)) {
        ComPtr<IImage> child;
        engine::Check<IImageParseItem>(item->get_Image(child.ReleaseAndGetAddressOf()));
        // Labeled images are ruled out before the holder query, because an object may implement
        // both interfaces.
        if (!child || engine::Query<ILabeledImage>(child))
            continue;
        if (ComPtr<IHolderImage> holder = engine::Query<IHolderImage>(child))
            holders.push_back(holder);
    }
    return holders;
}

} // namespace CompositePageItems
