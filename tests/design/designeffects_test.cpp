// A design file keeps the layer effects of its elements: a bitmap element carrying all five is
// saved, the file opened again, and the element comes back with the same effects in the same
// order with every setting.
#include "design/designfile.h"
#include "platform/com/bstr.h"
#include "tests/design/designtestutil.h"
#include "zorimage/bitmapimage.h"
#include "zorimage/effectinterfaces.h"

#include <QImage>
#include <vector>

using namespace designtest;

// Puts one bitmap element on a page, hangs five effects on it and notes each effect's settings
// text before saving. After the file is opened as a second template, the element is fetched by
// index and its effects are compared by position, first by class id and then by settings text. The
// vector effects fixes the order for both halves: entry i is the i-th effect added, the i-th text
// noted and the i-th effect expected back.
TEST(DesignEffects, ASavedDesignOpensWithItsElementsEffects)
{
    RegisterEngine();
    const QString folder = testenv::NewFolder(QStringLiteral("designeffects"));
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
    ASSERT_TRUE(t);
    ComPtr<ICompositeImage> page = t->GetDefaultImage(false).As<ICompositeImage>();
    ASSERT_TRUE(page);
    ComPtr<IBitmap> bitmap = designengine::Create<IBitmap>(CLSID_Bitmap, "test", 1);
    QImage picture(20, 20, QImage::Format_RGB888);
    picture.fill(Qt::darkGreen);
    ASSERT_EQ(bitmap->LoadDIB(new QImage(picture)), S_OK);
    ComPtr<IBitmapImage> element = designengine::Create<IBitmapImage>(CLSID_BitmapImage, "test", 2);
    ASSERT_EQ(element->put_Bitmap(bitmap.Get()), S_OK);
    VARIANT key;
    // The variant stays empty, so the element goes in without a key and is later looked up by its
    // position.
    VariantInit(&key);
    const TZorFrame frame{Parent, 0.5, 0.5, 0.4, 0.3, 0};
    const TZorPlacement placement{};
    ASSERT_EQ(page->Add(key, 0, &frame, &placement, element.As<IImage>().Get()), S_OK);

    // Every kind, each with one setting away from its default.
    auto shadow = designengine::Create<IDropShadowEffect>(CLSID_DropShadowEffect, "test", 3);
    // 0.875 is 7/8 and exact in a float, so this setting is not rounded before it becomes text.
    shadow->put_Angle(0.875f);
    auto outer = designengine::Create<IOuterGlowEffect>(CLSID_OuterGlowEffect, "test", 4);
    outer->put_Units(Millimetres);
    auto inner = designengine::Create<IInnerGlowEffect>(CLSID_InnerGlowEffect, "test", 5);
    inner->put_Source(1);
    auto outline = designengine::Create<IOutlineEffect>(CLSID_OutlineEffect, "test", 6);
    outline->put_Color(0x00102030);
    auto bevel = designengine::Create<IBevelEmbossEffect>(CLSID_BevelEmbossEffect, "test", 7);
    bevel->put_Style(2);
    const std::vector<ComPtr<IUnknown>> effects{shadow.As<IUnknown>(), outer.As<IUnknown>(), inner.As<IUnknown>(),
                                                outline.As<IUnknown>(), bevel.As<IUnknown>()};
    std::vector<QString> texts;
    for (const auto& e : effects) {
        ASSERT_EQ(element.As<IImageEffectible>()->Add(e.Get()), S_OK);
        BStr text;
        // Read before the save, from the live effect, so the reference does not depend on the
        // file.
        ASSERT_EQ(e.As<IImageEffect>()->get_Settings(&text), S_OK);
        texts.push_back(text.ToQString());
    }
    const QString path = folder + QStringLiteral("/effects.dsg");
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));

    // A separate template object has to get the effects from the file and cannot return the
    // element still held above.
    std::shared_ptr<CDesignTemplate> back = OpenTemplate(DesignSource::File(path), false, true);
    ASSERT_TRUE(back);
    ComPtr<ICompositeImage> reopened = back->GetDefaultImage(false).As<ICompositeImage>();
    ASSERT_TRUE(reopened);
    VARIANT first;
    VariantInit(&first);
    // An integer key selects by position, and the page's one element is at 0.
    first.vt = VT_I4;
    first.lVal = 0;
    ComPtr<IImage> child;
    ASSERT_EQ(reopened->get_Item(first, child.ReleaseAndGetAddressOf()), S_OK);
    BOOL has = FALSE;
    ASSERT_EQ(child.As<IImageFlags>()->get_HasEffects(&has), S_OK);
    EXPECT_TRUE(has);
    auto list = child.As<IImageEffectible>();
    LONG count = 0;
    ASSERT_EQ(list->get_Count(&count), S_OK);
    // Stops here on a wrong count: with none the loop would check nothing, and with more than five
    // it would run past effects and texts.
    ASSERT_EQ(count, 5);
    for (LONG i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        ComPtr<IUnknown> item;
        ASSERT_EQ(list->get_Item(i, item.ReleaseAndGetAddressOf()), S_OK);
        CLSID was = GUID_NULL, is = GUID_NULL;
        effects[std::size_t(i)].As<IImageEffect>()->GetClassID(&was);
        ASSERT_TRUE(item.As<IImageEffect>());
        item.As<IImageEffect>()->GetClassID(&is);
        EXPECT_EQ(is, was);
        BStr text;
        ASSERT_EQ(item.As<IImageEffect>()->get_Settings(&text), S_OK);
        // The whole text is compared, so a setting that is lost or altered shows even though the
        // test does not name it.
        EXPECT_EQ(text.ToQString(), texts[std::size_t(i)]);
    }
}
