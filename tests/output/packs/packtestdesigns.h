// Helpers of the pack tests: designs of holes saved as design files and filed in a library, and
// the engine queries that show what a hole holds.
#pragma once

#include "design/designfile.h"
#include "design/designs.h"
#include "design/designset.h"
#include "design/designsource.h"
#include "design/designtemplate.h"
#include "output/pages/engineops.h"
#include "tests/output/compositionchild.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "zorimage/holderimage.h"
#include "zorimage/labeledimage.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QString>
#include <cstdlib>
#include <utility>
#include <vector>

namespace packtest {

using namespace zorImage;

// One hole of a test design: its tags, a labeled image instead of a plain holder, or a plain
// holder one composition down.
struct Hole {
    std::vector<std::pair<const char*, const char*>> tags;
    bool labeled = false;
    bool nested = false;
};

inline void PutTag(IImage* image, const char* name, const QString& value)
{
    BStr key{QString::fromLatin1(name)};
    Variant text;
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(reinterpret_cast<const OLECHAR*>(value.utf16()));
    ASSERT_EQ(image->put_Tag(key.Get(), text), S_OK);
}

inline QString TagText(IImage* image, const char* name)
{
    BStr key{QString::fromLatin1(name)};
    Variant value;
    EXPECT_EQ(image->get_Tag(key.Get(), &value), S_OK);
    return value.vt == VT_BSTR ? BstrToQString(value.bstrVal) : QString();
}

inline void AddChild(IImage* composite, IImage* child, const TZorFrame& frame)
{
    VARIANT key;
    VariantInit(&key);
    const TZorPlacement placement{};
    ASSERT_EQ(engine::Query<ICompositeImage>(composite)->Add(key, 0, &frame, &placement, child), S_OK);
}

// Holes side by side in the composition, each a third of its height.
inline void AddHoles(IImage* composition, const std::vector<Hole>& holes)
{
    double x = 0.5;
    for (const Hole& hole : holes) {
        ComPtr<IImage> element = engine::Create<IImage>(hole.labeled ? CLSID_LabeledImage : CLSID_HolderImage);
        ASSERT_TRUE(element);
        for (const auto& [name, value] : hole.tags)
            PutTag(element.Get(), name, QString::fromLatin1(value));
        const TZorFrame frame{Inches, x, 1, 1, 1.5, 0};
        if (hole.nested) {
            ComPtr<IImage> inner = engine::Create<IImage>(CLSID_CompositeImage);
            const TZorFrameSize size{Inches, 1, 1.5, 0};
            ASSERT_EQ(inner->put_Frame(&size), S_OK);
            AddChild(inner.Get(), element.Get(), TZorFrame{Inches, 0.5, 0.75, 1, 1.5, 0});
            AddChild(composition, inner.Get(), frame);
        } else {
            AddChild(composition, element.Get(), frame);
        }
        x += 1.1;
    }
}

// A design of the kind with the holes in every version; each version's composition tagged
// "version" with its number.
inline void SaveDesign(int kind, const QString& path, const std::vector<Hole>& holes, const DesignSize& size,
                       std::initializer_list<int> versions)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(kind, false);
    ASSERT_TRUE(t);
    t->SetSize(size);
    const TZorFrameSize frame = size.ToFrameSize();
    ASSERT_EQ(t->GetDefaultImage(true)->put_Frame(&frame), S_OK);
    AddHoles(t->GetDefaultImage(true).Get(), holes);
    PutTag(t->GetDefaultImage(true).Get(), "version", QStringLiteral("0"));
    for (int version : versions) {
        if (version == 1)
            t->AddPreviewVersion();
        else if (version == 2)
            t->AddCustomerVersion();
        else
            t->AddCustomizeVersion();
        PutTag(t->GetVersionImage(version, true).Get(), "version", QString::number(version));
    }
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
}

inline void FileDesign(CDesignSet& set, const QString& name, const QString& path)
{
    set.Insert(name, DesignSource::File(path), QString(), name + QStringLiteral(" description"), name + QStringLiteral("-key"),
               QStringLiteral("P-") + name, QStringLiteral("S-") + name, QString(), QString(), 0);
}

using outputtest::Child;

inline ComPtr<IImage> Named(IImage* composite, const char* name)
{
    Variant key;
    key.vt = VT_BSTR;
    key.bstrVal = SysAllocString(reinterpret_cast<const OLECHAR*>(QString::fromLatin1(name).utf16()));
    ComPtr<IImage> child;
    engine::Query<ICompositeImage>(composite)->get_Item(key, child.ReleaseAndGetAddressOf());
    return child;
}

// What a holder element shows (null for none or no holder).
inline ComPtr<IImage> Held(IImage* element)
{
    ComPtr<IHolderImage> holder = engine::Query<IHolderImage>(element);
    ComPtr<IImage> shown;
    if (holder)
        holder->get_Image(shown.ReleaseAndGetAddressOf());
    return shown;
}

// A portrait item two by three inches with one hole, saved as "Item.pit" in the folder and filed
// as "Item" among the designs' item kinds.
inline void FileItemDesign(CDesigns& designs, const QString& folder)
{
    const QString path = folder + QStringLiteral("/Item.pit");
    SaveDesign(2, path, {Hole{}}, DesignSize{Inches, 2, 3, 0}, {});
    FileDesign(designs.GetPlateKindSet(true), QStringLiteral("Item"), path);
}

// A multi layout "Multi" that chooses no layout for any family, written as "Multi.pmt" in the
// folder and filed in the designs' pack layouts and packs.
inline void FileEmptyMultiLayout(CDesigns& designs, const QString& folder)
{
    const QString path = folder + QStringLiteral("/Multi.pmt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<QuorbisDesign type='MultiLayout'><MultiLayout/></QuorbisDesign>");
    file.close();
    designs.GetPackLayoutSet().Insert(QStringLiteral("Multi"), DesignSource::File(path), QString(), QStringLiteral("Multi"),
                                      QString(), QString(), QString(), QString(), QString(), 0);
    designs.GetPacks().AddLayout(CPacks::Layout{path, QStringLiteral("Multi"), QStringLiteral("Multi"), QString(), QString(),
                                                QString(), QString()});
}

// The picture shows about the colour at the point: each channel within the tolerance.
inline void ExpectColourAt(const QImage& pixels, const QPoint& at, const QColor& wanted, int tolerance = 60)
{
    const QColor shown = pixels.pixelColor(at);
    EXPECT_LT(std::abs(shown.red() - wanted.red()), tolerance) << shown.name().toStdString();
    EXPECT_LT(std::abs(shown.green() - wanted.green()), tolerance) << shown.name().toStdString();
    EXPECT_LT(std::abs(shown.blue() - wanted.blue()), tolerance) << shown.name().toStdString();
}

} // namespace packtest
