// The composite-part tests' engine objects: one made through the class factory and run, and one
// added as a child of a composition in a one-inch frame.
#pragma once

#include "platform/com/activation.h"
#include "zorimage/engine.h"
#include "zorimage/olerun.h"

#include <gtest/gtest.h>

namespace compositetest {

using namespace zorImage;

inline ComPtr<IImage> MakeRunning(REFCLSID clsid)
{
    ComPtr<IUnknown> object;
    EXPECT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(object.ReleaseAndGetAddressOf())));
    EXPECT_EQ(S_OK, OleRun(object.Get()));
    ComPtr<IImage> image;
    object.QueryInterface(image);
    return image;
}

// The child added, or none when the object or the composition is missing.
inline ComPtr<IImage> AddChild(IImage* parent, REFCLSID clsid)
{
    ComPtr<IImage> child = MakeRunning(clsid);
    EXPECT_TRUE(child);
    ComPtr<ICompositeImage> composite;
    ComPtr<IImage>(parent).QueryInterface(composite);
    EXPECT_TRUE(composite);
    if (!child || !composite)
        return ComPtr<IImage>();
    VARIANT key;
    VariantInit(&key);
    const TZorFrame frame{Inches, 1, 1, 1, 1, 0};
    const TZorPlacement placement{};
    EXPECT_EQ(S_OK, composite->Add(key, 0, &frame, &placement, child.Get()));
    return child;
}

} // namespace compositetest
