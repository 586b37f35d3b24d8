// The output tests' view of a composition: its child at an index through the engine's composite
// interface, a new child added in a frame, and a text detail field of a special role for the
// pages' fields.
#pragma once

#include "model/detailsfields.h"
#include "output/pages/engineops.h"
#include "zorimage/engine.h"
#include "zorimage/records.h"

#include <gtest/gtest.h>

#include <QString>

namespace outputtest {

inline ComPtr<zorImage::IImage> Child(zorImage::IImage* composite, LONG index)
{
    VARIANT at;
    VariantInit(&at);
    at.vt = VT_I4;
    at.lVal = index;
    ComPtr<zorImage::IImage> child;
    EXPECT_EQ(engine::Query<zorImage::ICompositeImage>(composite)->get_Item(at, child.ReleaseAndGetAddressOf()), S_OK);
    return child;
}

// A new engine object of the class added to the composition in the frame.
inline void AddChild(zorImage::IImage* parent, REFCLSID clsid, const zorImage::TZorFrame& frame)
{
    using namespace zorImage;
    ComPtr<IImage> child = engine::Create<IImage>(clsid);
    ASSERT_TRUE(child);
    VARIANT key;
    VariantInit(&key);
    const TZorPlacement placement{};
    ASSERT_EQ(engine::Query<ICompositeImage>(ComPtr<IImage>(parent))->Add(key, 0, &frame, &placement, child.Get()), S_OK);
}

inline CDetailsField TextField(const char* id, const char* name, int role = DSR_NONE)
{
    CDetailsField field;
    field.id = CObjectID(QString::fromLatin1(id));
    field.name = QString::fromLatin1(name);
    field.type = DFT_TEXT;
    field.special = role;
    return field;
}

} // namespace outputtest
