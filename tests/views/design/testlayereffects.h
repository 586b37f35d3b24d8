// What the tests read of an element's layer effects: the classes in their order, and one effect
// through its kind's interface.
#pragma once

#include "platform/com/unknown.h"
#include "zorimage/effectinterfaces.h"
#include "zorimage/enginecalls.h"

#include <vector>

namespace testeffects {

// The classes of the element's effects in their order.
inline std::vector<CLSID> EffectClasses(zorImage::IImageEffectible* element)
{
    std::vector<CLSID> classes;
    LONG count = 0;
    if (!element || FAILED(element->get_Count(&count)))
        return classes;
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IUnknown> item;
        element->get_Item(i, item.ReleaseAndGetAddressOf());
        ComPtr<zorImage::IImageEffect> effect = ::engine::Query<zorImage::IImageEffect>(item);
        CLSID clsid = GUID_NULL;
        if (effect)
            effect->GetClassID(&clsid);
        classes.push_back(clsid);
    }
    return classes;
}

// The element's effect at index through its kind's interface; null when it is another kind.
template <typename Kind> ComPtr<Kind> EffectAt(zorImage::IImageEffectible* element, LONG index)
{
    ComPtr<IUnknown> item;
    if (!element || FAILED(element->get_Item(index, item.ReleaseAndGetAddressOf())) || !item)
        return ComPtr<Kind>();
    return ::engine::Query<Kind>(item);
}

} // namespace testeffects
