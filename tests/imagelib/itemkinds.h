// Helpers of the item kinds' tests: every kind made as the factory makes it, by name.
#pragma once

#include "imagelib/imagebase.h"
#include "imagelib/imagelibinterfaces.h"
#include "imagelib/module.h"
#include "tests/imagelib/imagelibtestutil.h"

#include <QtEndian>

namespace imagelibtest {

struct KindCase {
    const char* name;
    CLSID clsid;
    IID own;
    WORD schema;
    int tail; // bytes after the common prefix of a new item
};

inline const std::vector<KindCase>& ItemKinds()
{
    static const std::vector<KindCase> kinds{
        {"main block", imagelib::CLSID_CompositeMainBlockImage, imagelib::IID_ICompositeMainBlockImage, 0x0200, 0},
        {"featured", imagelib::CLSID_CompositeFeaturedImage, imagelib::IID_ICompositeFeaturedImage, 0x0200, 0},
        {"unfeatured", imagelib::CLSID_CompositeUnfeaturedImage, imagelib::IID_ICompositeUnfeaturedImage, 0x0200, 0},
        {"spacer", imagelib::CLSID_SpacerImage, imagelib::IID_ISpacerImage, 0x0200, 0},
        {"grid", imagelib::CLSID_GridImage, imagelib::IID_IGridImage, 0x0100, 4},
        {"fill", imagelib::CLSID_FillImage, imagelib::IID_IFillImage, 0x0100, 24},
        {"row names", imagelib::CLSID_RowNamesImage, imagelib::IID_IRowNamesImage, 0x0200, 132},
    };
    return kinds;
}

// A new object of the class, made by the library's own class table.
inline ComPtr<IImage> NewItem(REFCLSID clsid)
{
    static const bool ready = [] {
        RegisterEngineClasses();
        return true;
    }();
    (void)ready;
    for (const imagelib::ImageClass& cls : imagelib::ImageClasses()) {
        if (cls.clsid == clsid) {
            ComPtr<IImage> image;
            EXPECT_EQ(cls.create(IID_IImage, reinterpret_cast<void**>(image.ReleaseAndGetAddressOf())), S_OK);
            return image;
        }
    }
    ADD_FAILURE() << "no such class";
    return nullptr;
}

template <typename I> ComPtr<I> NewItemAs(REFCLSID clsid) { return NewItem(clsid).template As<I>(); }

inline QByteArray Word(WORD w)
{
    QByteArray b(2, 0);
    qToLittleEndian<quint16>(w, b.data());
    return b;
}
inline QByteArray Long(qint32 v)
{
    QByteArray b(4, 0);
    qToLittleEndian<qint32>(v, b.data());
    return b;
}
inline QByteArray Value(double v)
{
    QByteArray b = Word(0);
    b.append(reinterpret_cast<const char*>(&v), 8);
    return b;
}
// Everything of a new item's stream after its id: no tags, the whole parent frame.
inline QByteArray NewItemPrefixAfterId()
{
    return Long(0) + Long(0) + Word(0x0100) + Long(2) + Value(1.0) + Value(1.0) + Value(0.0) + Word(0x0100) + Long(2) +
           Value(0.5) + Value(0.5);
}
constexpr int kPrefixSize = 2 + 16 + 4 + 4 + 2 + 4 + 30 + 2 + 4 + 20;

} // namespace imagelibtest
