// Binding the plain holes of a composition to shared holders.
#include "output/packs/packsbinding_p.h"

#include "output/pages/engineops.h"
#include "output/pages/render.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"

using namespace zorImage;

namespace packsbinding {

// Connects the plain holes of a composition to two shared holders, and attaches holders to a
// composite by name. BindHoles walks the parsed items, passes over labeled images and anything
// that is not a holder, and has the caller's choose function pick between the two holders for each
// remaining hole. The hole is first made private to its parent composite, and only that private
// child is pointed at the chosen holder.
void BindHoles(IImage* composition, IHolderImage* first, IHolderImage* second, Choice choose)
{
    const RECT whole{0, 0, 1, 1};
    ComPtr<IImageParseItems> items = ParseImageItems(composition, whole);
    for (LONG index = 0;; ++index) {
        LONG count = 0;
        // Read again on each pass, so the loop bound follows the collection should its size change
        // while children are replaced.
        engine::Check<IImageParseItems>(items->get_Count(&count));
        if (index >= count)
            break;
        VARIANT at;
        VariantInit(&at);
        at.vt = VT_I4;
        at.lVal = index;
        ComPtr<IUnknown> entry;
        engine::Check<IImageParseItems>(items->Item(at, entry.ReleaseAndGetAddressOf()));
        ComPtr<IImageParseItem> item = engine::Query<IImageParseItem>(entry);
        if (!item)
            engine::RaiseError(E_POINTER, IID_IImageParseItem);
        ComPtr<IImage> image;
        engine::Check<IImageParseItem>(item->get_Image(image.ReleaseAndGetAddressOf()));
        if (!image)
            engine::RaiseError(E_POINTER, IID_IImage);
        if (!engine::Query<IHolderImage>(image) || engine::Query<ILabeledImage>(image))
            continue;
        ComPtr<IImageParseItem> parent;
        engine::Check<IImageParseItem>(item->get_Parent(parent.ReleaseAndGetAddressOf()));
        if (!parent)
            engine::RaiseError(E_POINTER, IID_IImageParseItem);
        ComPtr<IImage> parentImage;
        engine::Check<IImageParseItem>(parent->get_Image(parentImage.ReleaseAndGetAddressOf()));
        ComPtr<ICompositeImage> composite = engine::Query<ICompositeImage>(parentImage);
        if (!composite)
            engine::RaiseError(E_POINTER, IID_ICompositeImage);
        // Unlike the missing interfaces above, a private child that is not a holder raises no
        // error and is left unbound.
        ComPtr<IHolderImage> copy = engine::Query<IHolderImage>(MakeChildPrivate(composite.Get(), image.Get(), false));
        if (copy)
            engine::Check<IHolderImage>(copy->put_Image(engine::Query<IImage>(choose(image.Get(), first, second)).Get()));
    }
}

void Attach(ICompositeImage* composite, const char* name, IUnknown* holder)
{
    Variant key;
    key.vt = VT_BSTR;
    // SysAllocString copies the text before the temporary QString goes away at the end of the
    // statement. Names are read as Latin-1.
    key.bstrVal = SysAllocString(reinterpret_cast<const OLECHAR*>(QString::fromLatin1(name).utf16()));
    BStr reserved{QString()};
    engine::Check<ICompositeImage>(composite->AddNamedHolder(key, reserved.Get(), holder));
}

} // namespace packsbinding
