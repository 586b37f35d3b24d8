// Test helper: a composition of the picture engine with child items of given names, frames and
// placements, as a design gives one to a composite's version tweaks.
#pragma once

#include "platform/com/activation.h"
#include "platform/com/variant.h"
#include "zorimage/imageinterfaces.h"
#include "zorimage/olerun.h"
#include "zorimage/records.h"

#include <gtest/gtest.h>

#include <QString>

#include <vector>

namespace testenv {

struct CompositionItem {
    QString name; // empty: the item has no name
    zorImage::TZorFrame frame;
    zorImage::TZorPlacement placement{};
};

inline ComPtr<zorImage::IImage> EngineComposition(const std::vector<CompositionItem>& items)
{
    using namespace zorImage;
    auto make = [] {
        ComPtr<IUnknown> object;
        EXPECT_EQ(S_OK, CoCreateInstance(CLSID_CompositeImage, nullptr, CLSCTX_ALL, IID_IUnknown,
                                         reinterpret_cast<void**>(object.ReleaseAndGetAddressOf())));
        EXPECT_EQ(S_OK, OleRun(object.Get()));
        ComPtr<IImage> image;
        object.QueryInterface(image);
        return image;
    };
    ComPtr<IImage> root = make();
    ComPtr<ICompositeImage2> composite;
    root.QueryInterface(composite);
    for (const CompositionItem& item : items) {
        VARIANT none;
        VariantInit(&none);
        EXPECT_EQ(S_OK, composite->Add(none, 0, &item.frame, &item.placement, make().Get()));
        LONG count = 0;
        composite->get_Count(&count);
        if (!item.name.isEmpty()) {
            Variant at;
            at.vt = VT_I4;
            at.lVal = count - 1;
            EXPECT_EQ(S_OK, composite->put_Value(at, Variant(item.name)));
        }
    }
    return root;
}

} // namespace testenv
