// The five layer effects on a real bitmap element drawn on a page: each changes the pixels where
// it should reach and only there, all five draw together in their canonical order, their settings
// come back from their text and from a stored design, and banded drawing draws what one band does.
#include "tests/support/testenv.h"
#include "tests/zorimage/compositetestutil.h"
#include "zorimage/effectinterfaces.h"
#include "zorimage/engine.h"
#include "zorimage/itemclasses.h"
#include "zorimage/layereffect.h"

#include "platform/com/bstr.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <thread>
#include <string>
#include <vector>

using namespace zorImage;
using namespace zitest;

namespace {

constexpr double kDpiOfEffects = 100;
// The element: a one-inch grey square at (1, 1) to (2, 2) inches of a 3-inch page, so
// device pixels 100 to 199 both ways.
const QRect kItemOfEffects(100, 100, 100, 100);
constexpr QRgb kGreyOfEffects = 0x808080;

struct EffectScene {
    ComPtr<ICompositeImage2> page = Page(3, 3);
    ComPtr<IImage> element = BitmapElement(Solid(10, 10, kGreyOfEffects).Get());
    explicit EffectScene(double rotation = 0)
    {
        const TZorFrame frame = Inch(1.5, 1.5, 1, 1, rotation);
        const TZorPlacement whole;
        EXPECT_EQ(page->Add(Empty(), 0, &frame, &whole, element.Get()), S_OK);
    }
    void Add(IUnknown* effect) { EXPECT_EQ(element.As<IImageEffectible>()->Add(effect), S_OK); }
    QImage Draw(LONG flags = 0) const { return DrawAt(page.As<IImage>().Get(), kDpiOfEffects, flags); }
};

template <typename I> ComPtr<I> NewEffect(REFCLSID clsid) { return Create<I>(clsid); }

// The pixels that differ between two drawings.
std::vector<QPoint> ChangedPixels(const QImage& a, const QImage& b)
{
    std::vector<QPoint> changed;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF))
                changed.emplace_back(x, y);
    return changed;
}

QRect BoundsOf(const std::vector<QPoint>& points)
{
    QRect r;
    for (const QPoint& p : points)
        r |= QRect(p, QSize(1, 1));
    return r;
}

QRgb PixelOf(const QImage& picture, int x, int y) { return picture.pixel(x, y) & 0xFFFFFF; }

ComPtr<IUnknown> HardShadow(LONG units, float distance)
{
    auto shadow = NewEffect<IDropShadowEffect>(CLSID_DropShadowEffect);
    shadow->put_Opacity(1);
    shadow->put_Units(units);
    shadow->put_Distance(distance);
    shadow->put_Size(0);
    shadow->put_Spread(0);
    return shadow.As<IUnknown>();
}

struct ReachCase {
    const char* name;
    std::function<ComPtr<IUnknown>()> make;
    QRect allowed;                // nothing changes outside
    std::vector<QPoint> changes;  // these change
    std::vector<QPoint> stays;    // these do not
};

std::vector<ReachCase> ReachCases()
{
    return {
        {"drop shadow below right",
         [] {
             auto s = NewEffect<IDropShadowEffect>(CLSID_DropShadowEffect);
             s->put_Opacity(1);
             s->put_Units(Inches);
             s->put_Distance(0.2f);
             s->put_Size(0.06f);
             s->put_Spread(0.02f);
             return s.As<IUnknown>();
         },
         // Offset 14 px each way, spread 2 px and a blur of three passes of radius 2.
         QRect(114, 114, 100, 100).adjusted(-10, -10, 10, 10),
         {{205, 205}, {150, 205}, {205, 150}},
         {{95, 95}, {150, 95}, {95, 150}, {150, 150}, {105, 105}}},
        {"outer glow all round",
         [] {
             auto g = NewEffect<IOuterGlowEffect>(CLSID_OuterGlowEffect);
             g->put_Opacity(1);
             g->put_Color(0x000000FF);
             g->put_Units(Millimetres);
             g->put_Size(1.27f);   // 5 px
             g->put_Spread(1.27f); // 5 px
             return g.As<IUnknown>();
         },
         kItemOfEffects.adjusted(-15, -15, 15, 15),
         {{97, 150}, {203, 150}, {150, 97}, {150, 203}},
         {{150, 150}, {101, 101}, {80, 150}, {220, 150}}},
        {"inner glow inside only",
         [] {
             auto g = NewEffect<IInnerGlowEffect>(CLSID_InnerGlowEffect);
             g->put_Opacity(1);
             g->put_Color(0x0000FFFF);
             g->put_Units(Inches);
             g->put_Size(0.06f);
             g->put_Choke(0.05f);
             return g.As<IUnknown>();
         },
         kItemOfEffects,
         {{101, 150}, {198, 150}, {150, 101}, {150, 198}},
         {{150, 150}, {99, 150}, {200, 150}}},
        {"inner glow from the centre",
         [] {
             auto g = NewEffect<IInnerGlowEffect>(CLSID_InnerGlowEffect);
             g->put_Opacity(1);
             g->put_Source(1);
             g->put_Units(Inches);
             g->put_Size(0.06f);
             g->put_Choke(0.05f);
             return g.As<IUnknown>();
         },
         kItemOfEffects,
         {{150, 150}},
         {{99, 150}, {200, 150}, {150, 99}}},
        {"outline around the edge",
         [] {
             auto o = NewEffect<IOutlineEffect>(CLSID_OutlineEffect);
             o->put_Color(0x00FF0000);
             o->put_Units(Twips);
             o->put_Size(72); // 5 px
             return o.As<IUnknown>();
         },
         kItemOfEffects.adjusted(-6, -6, 6, 6),
         {{96, 150}, {203, 150}, {150, 96}, {150, 203}},
         {{150, 150}, {100, 100}, {199, 199}, {92, 150}, {207, 150}}},
        {"inner bevel",
         [] {
             auto b = NewEffect<IBevelEmbossEffect>(CLSID_BevelEmbossEffect);
             b->put_Units(Inches);
             b->put_Size(0.08f);
             b->put_Depth(0.1f);
             return b.As<IUnknown>();
         },
         kItemOfEffects,
         {{103, 150}, {196, 150}, {150, 103}, {150, 196}},
         {{150, 150}, {99, 150}, {150, 200}}},
        {"outer bevel",
         [] {
             auto b = NewEffect<IBevelEmbossEffect>(CLSID_BevelEmbossEffect);
             b->put_Style(1);
             b->put_Technique(1);
             b->put_HighlightColor(0x0000FF00); // green: white would not show on the white page
             b->put_Units(Inches);
             b->put_Size(0.08f);
             b->put_Depth(0.1f);
             return b.As<IUnknown>();
         },
         kItemOfEffects.adjusted(-12, -12, 12, 12),
         {{96, 150}, {150, 96}, {203, 150}, {150, 203}},
         {{150, 150}, {101, 150}, {80, 150}}},
        {"emboss across the edge",
         [] {
             auto b = NewEffect<IBevelEmbossEffect>(CLSID_BevelEmbossEffect);
             b->put_Style(2);
             b->put_Units(Inches);
             b->put_Size(0.08f);
             b->put_Depth(0.1f);
             b->put_Soften(0.03f);
             return b.As<IUnknown>();
         },
         kItemOfEffects.adjusted(-16, -16, 16, 16),
         // Lit inside on the left and top, shaded outside on the right and bottom.
         {{102, 150}, {150, 102}, {202, 150}, {150, 202}},
         {{150, 150}, {70, 150}}},
    };
}

} // namespace

TEST(LayerEffects, EveryClassIsCreatedWithItsInterfacesAndClassId)
{
    const struct {
        const CLSID& clsid;
        const IID& kind;
    } classes[] = {{CLSID_DropShadowEffect, IID_IDropShadowEffect},
                   {CLSID_OuterGlowEffect, IID_IOuterGlowEffect},
                   {CLSID_InnerGlowEffect, IID_IInnerGlowEffect},
                   {CLSID_OutlineEffect, IID_IOutlineEffect},
                   {CLSID_BevelEmbossEffect, IID_IBevelEmbossEffect}};
    for (const auto& c : classes) {
        SCOPED_TRACE(GuidToString(c.clsid).toStdString());
        ComPtr<IUnknown> effect = Create<IUnknown>(c.clsid);
        ASSERT_TRUE(effect);
        ComPtr<IUnknown> kind;
        EXPECT_EQ(effect->QueryInterface(c.kind, reinterpret_cast<void**>(kind.ReleaseAndGetAddressOf())), S_OK);
        ComPtr<IImageEffect> drawn = effect.As<IImageEffect>();
        ASSERT_TRUE(drawn);
        CLSID clsid = GUID_NULL;
        EXPECT_EQ(drawn->GetClassID(&clsid), S_OK);
        EXPECT_EQ(clsid, c.clsid);
        EXPECT_TRUE(IsStreamClassAllowed(c.clsid));
    }
}

TEST(LayerEffects, EachClassStartsWithItsOwnValuesInItsStoredOrder)
{
    const struct {
        const CLSID& clsid;
        const char* text;
    } classes[] = {
        {CLSID_DropShadowEffect, "Opacity=0.5,Angle=-0.125,Color=0x00000000,Units=3,Distance=0.16,Size=0.16,Spread=0"},
        {CLSID_OuterGlowEffect, "Opacity=0.8,Color=0x00E0FFFF,Units=3,Size=0.16,Spread=0.16"},
        {CLSID_InnerGlowEffect, "Opacity=0.8,Color=0x00E0FFFF,Source=0,Units=3,Size=0.16,Choke=0.16"},
        {CLSID_OutlineEffect, "Opacity=1,Color=0x00E0FFFF,Units=3,Size=0.16"},
        {CLSID_BevelEmbossEffect, "Style=0,Opacity=0.8,HighlightColor=0x00FFFFFF,ShadowColor=0x00000000,Technique=0,"
                                  "Units=3,Depth=0.16,Size=0.16,Soften=0"},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(c.text);
        BStr text;
        ASSERT_EQ(NewEffect<IImageEffect>(c.clsid)->get_Settings(&text), S_OK);
        EXPECT_EQ(text.ToQString(), QString::fromLatin1(c.text));
    }
}

TEST(LayerEffects, EveryPropertyReadsBackWhatWasPutAndRefusesWhatIsOutOfRange)
{
    // Through each interface's own slots: a put lands in the property its get reads, and a code
    // past its highest value, units no frame knows or a number that is none are refused.
    auto shadow = NewEffect<IDropShadowEffect>(CLSID_DropShadowEffect);
    auto outer = NewEffect<IOuterGlowEffect>(CLSID_OuterGlowEffect);
    auto inner = NewEffect<IInnerGlowEffect>(CLSID_InnerGlowEffect);
    auto outline = NewEffect<IOutlineEffect>(CLSID_OutlineEffect);
    auto bevel = NewEffect<IBevelEmbossEffect>(CLSID_BevelEmbossEffect);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    using FloatPut = std::function<HRESULT(float)>;
    using FloatGet = std::function<HRESULT(float*)>;
    const struct {
        const char* name;
        FloatPut put;
        FloatGet get;
    } floats[] = {
        {"shadow opacity", [&](float v) { return shadow->put_Opacity(v); }, [&](float* v) { return shadow->get_Opacity(v); }},
        {"shadow angle", [&](float v) { return shadow->put_Angle(v); }, [&](float* v) { return shadow->get_Angle(v); }},
        {"shadow distance", [&](float v) { return shadow->put_Distance(v); }, [&](float* v) { return shadow->get_Distance(v); }},
        {"shadow size", [&](float v) { return shadow->put_Size(v); }, [&](float* v) { return shadow->get_Size(v); }},
        {"shadow spread", [&](float v) { return shadow->put_Spread(v); }, [&](float* v) { return shadow->get_Spread(v); }},
        {"outer opacity", [&](float v) { return outer->put_Opacity(v); }, [&](float* v) { return outer->get_Opacity(v); }},
        {"outer size", [&](float v) { return outer->put_Size(v); }, [&](float* v) { return outer->get_Size(v); }},
        {"outer spread", [&](float v) { return outer->put_Spread(v); }, [&](float* v) { return outer->get_Spread(v); }},
        {"inner opacity", [&](float v) { return inner->put_Opacity(v); }, [&](float* v) { return inner->get_Opacity(v); }},
        {"inner size", [&](float v) { return inner->put_Size(v); }, [&](float* v) { return inner->get_Size(v); }},
        {"inner choke", [&](float v) { return inner->put_Choke(v); }, [&](float* v) { return inner->get_Choke(v); }},
        {"outline opacity", [&](float v) { return outline->put_Opacity(v); }, [&](float* v) { return outline->get_Opacity(v); }},
        {"outline size", [&](float v) { return outline->put_Size(v); }, [&](float* v) { return outline->get_Size(v); }},
        {"bevel opacity", [&](float v) { return bevel->put_Opacity(v); }, [&](float* v) { return bevel->get_Opacity(v); }},
        {"bevel depth", [&](float v) { return bevel->put_Depth(v); }, [&](float* v) { return bevel->get_Depth(v); }},
        {"bevel size", [&](float v) { return bevel->put_Size(v); }, [&](float* v) { return bevel->get_Size(v); }},
        {"bevel soften", [&](float v) { return bevel->put_Soften(v); }, [&](float* v) { return bevel->get_Soften(v); }},
    };
    float step = 0.01f;
    for (const auto& c : floats) {
        SCOPED_TRACE(c.name);
        step += 0.01f;
        ASSERT_EQ(c.put(step), S_OK);
        EXPECT_EQ(c.put(nan), E_INVALIDARG);
        float back = 0;
        ASSERT_EQ(c.get(&back), S_OK);
        EXPECT_EQ(back, step);
        EXPECT_EQ(c.get(nullptr), E_POINTER);
    }
    // Each float went to its own member: none was overwritten by a later put.
    step = 0.01f;
    for (const auto& c : floats) {
        SCOPED_TRACE(c.name);
        step += 0.01f;
        float back = 0;
        ASSERT_EQ(c.get(&back), S_OK);
        EXPECT_EQ(back, step);
    }

    const struct {
        const char* name;
        std::function<HRESULT(SHORT)> put;
        std::function<HRESULT(SHORT*)> get;
        SHORT high;
    } codes[] = {
        {"inner source", [&](SHORT v) { return inner->put_Source(v); }, [&](SHORT* v) { return inner->get_Source(v); }, 1},
        {"bevel style", [&](SHORT v) { return bevel->put_Style(v); }, [&](SHORT* v) { return bevel->get_Style(v); }, 2},
        {"bevel technique", [&](SHORT v) { return bevel->put_Technique(v); }, [&](SHORT* v) { return bevel->get_Technique(v); },
         1},
    };
    for (const auto& c : codes) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.put(c.high), S_OK);
        EXPECT_EQ(c.put(SHORT(c.high + 1)), E_INVALIDARG);
        EXPECT_EQ(c.put(-1), E_INVALIDARG);
        SHORT back = -1;
        ASSERT_EQ(c.get(&back), S_OK);
        EXPECT_EQ(back, c.high);
    }

    const struct {
        const char* name;
        std::function<HRESULT(LONG)> put;
        std::function<HRESULT(LONG*)> get;
    } units[] = {
        {"shadow", [&](LONG v) { return shadow->put_Units(v); }, [&](LONG* v) { return shadow->get_Units(v); }},
        {"outer", [&](LONG v) { return outer->put_Units(v); }, [&](LONG* v) { return outer->get_Units(v); }},
        {"inner", [&](LONG v) { return inner->put_Units(v); }, [&](LONG* v) { return inner->get_Units(v); }},
        {"outline", [&](LONG v) { return outline->put_Units(v); }, [&](LONG* v) { return outline->get_Units(v); }},
        {"bevel", [&](LONG v) { return bevel->put_Units(v); }, [&](LONG* v) { return bevel->get_Units(v); }},
    };
    for (const auto& c : units) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.put(Millimetres), S_OK);
        EXPECT_EQ(c.put(Twips + 1), E_INVALIDARG);
        LONG back = 0;
        ASSERT_EQ(c.get(&back), S_OK);
        EXPECT_EQ(back, Millimetres);
    }

    const struct {
        const char* name;
        std::function<HRESULT(COLORREF)> put;
        std::function<HRESULT(COLORREF*)> get;
    } colours[] = {
        {"shadow", [&](COLORREF v) { return shadow->put_Color(v); }, [&](COLORREF* v) { return shadow->get_Color(v); }},
        {"outer", [&](COLORREF v) { return outer->put_Color(v); }, [&](COLORREF* v) { return outer->get_Color(v); }},
        {"inner", [&](COLORREF v) { return inner->put_Color(v); }, [&](COLORREF* v) { return inner->get_Color(v); }},
        {"outline", [&](COLORREF v) { return outline->put_Color(v); }, [&](COLORREF* v) { return outline->get_Color(v); }},
        {"bevel highlight", [&](COLORREF v) { return bevel->put_HighlightColor(v); },
         [&](COLORREF* v) { return bevel->get_HighlightColor(v); }},
        {"bevel shadow", [&](COLORREF v) { return bevel->put_ShadowColor(v); },
         [&](COLORREF* v) { return bevel->get_ShadowColor(v); }},
    };
    COLORREF colour = 0x00102030;
    for (const auto& c : colours) {
        SCOPED_TRACE(c.name);
        colour += 0x00010101;
        ASSERT_EQ(c.put(colour), S_OK);
        COLORREF back = 0;
        ASSERT_EQ(c.get(&back), S_OK);
        EXPECT_EQ(back, colour);
    }
}

TEST(LayerEffects, EachEffectChangesPixelsWhereItReachesAndOnlyThere)
{
    EffectScene plain;
    const QImage without = plain.Draw();
    for (const ReachCase& c : ReachCases()) {
        SCOPED_TRACE(c.name);
        EffectScene scene;
        scene.Add(c.make().Get());
        const QImage with = scene.Draw();
        const std::vector<QPoint> changed = ChangedPixels(without, with);
        ASSERT_FALSE(changed.empty());
        const QRect bounds = BoundsOf(changed);
        EXPECT_TRUE(c.allowed.contains(bounds)) << bounds.x() << "," << bounds.y() << " " << bounds.width() << "x"
                                                << bounds.height();
        for (const QPoint& p : c.changes)
            EXPECT_NE(PixelOf(with, p.x(), p.y()), PixelOf(without, p.x(), p.y())) << p.x() << "," << p.y();
        for (const QPoint& p : c.stays)
            EXPECT_EQ(PixelOf(with, p.x(), p.y()), PixelOf(without, p.x(), p.y())) << p.x() << "," << p.y();
    }
}

TEST(LayerEffects, LengthsInEveryUnitReachTheSamePixels)
{
    // 0.2 of the one-inch element's side, 0.2 inch, 5.08 mm and 288 twips: 14 px each way at 45 degrees.
    const struct {
        LONG units;
        float distance;
    } cases[] = {{Parent, 0.2f}, {Inches, 0.2f}, {Millimetres, 5.08f}, {Twips, 288}};
    EffectScene plain;
    const QImage without = plain.Draw();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        EffectScene scene;
        scene.Add(HardShadow(c.units, c.distance).Get());
        const QImage with = scene.Draw();
        EXPECT_EQ(BoundsOf(ChangedPixels(without, with)), QRect(114, 114, 100, 100));
        EXPECT_EQ(PixelOf(with, 210, 210), 0u) << "a hard black shadow";
        EXPECT_EQ(PixelOf(with, 210, 112), 0xFFFFFFu);
    }
}

TEST(LayerEffects, OutlineAndBevelColoursLandOnTheirSides)
{
    EffectScene plain;
    const QImage without = plain.Draw();
    {
        EffectScene scene;
        auto outline = NewEffect<IOutlineEffect>(CLSID_OutlineEffect);
        outline->put_Color(0x000000FF); // red
        outline->put_Units(Inches);
        outline->put_Size(0.05f);
        scene.Add(outline.Get());
        const QImage with = scene.Draw();
        EXPECT_EQ(PixelOf(with, 97, 150), 0xFF0000u) << "a full stroke just outside";
        EXPECT_EQ(PixelOf(with, 100, 150), kGreyOfEffects) << "the element keeps its own pixels";
    }
    {
        EffectScene scene;
        auto bevel = NewEffect<IBevelEmbossEffect>(CLSID_BevelEmbossEffect);
        bevel->put_Units(Inches);
        bevel->put_Size(0.08f);
        bevel->put_Depth(0.1f);
        bevel->put_Opacity(1);
        scene.Add(bevel.Get());
        const QImage with = scene.Draw();
        EXPECT_GT(qGray(with.pixel(103, 150)), qGray(without.pixel(103, 150))) << "the lit left edge";
        EXPECT_GT(qGray(with.pixel(150, 103)), qGray(without.pixel(150, 103))) << "the lit top edge";
        EXPECT_LT(qGray(with.pixel(196, 150)), qGray(without.pixel(196, 150))) << "the shaded right edge";
        EXPECT_LT(qGray(with.pixel(150, 196)), qGray(without.pixel(150, 196))) << "the shaded bottom edge";
    }
}

TEST(LayerEffects, AllFiveDrawTogetherInTheirOrder)
{
    EffectScene plain;
    const QImage without = plain.Draw();
    EffectScene scene;
    std::vector<ComPtr<IUnknown>> made;
    for (const ReachCase& c : ReachCases()) {
        const std::string name = c.name;
        if (name == "inner glow from the centre" || name == "outer bevel" || name == "emboss across the edge")
            continue;
        made.push_back(c.make());
        scene.Add(made.back().Get());
    }
    ASSERT_EQ(made.size(), 5u);
    BOOL has = FALSE;
    ASSERT_EQ(scene.element.As<IImageFlags>()->get_HasEffects(&has), S_OK);
    EXPECT_TRUE(has);
    const QImage with = scene.Draw();
    QRect allowed;
    for (const ReachCase& c : ReachCases())
        allowed |= c.allowed;
    EXPECT_TRUE(allowed.contains(BoundsOf(ChangedPixels(without, with))));
    // The shadow far below right, the glow's colour on the left, the outline over the glow
    // (drawn later), the inner glow and the bevel inside, the centre untouched.
    EXPECT_NE(PixelOf(with, 210, 210), PixelOf(without, 210, 210));
    EXPECT_EQ(PixelOf(with, 97, 150), 0x0000FFu) << "the outline is drawn over the glow";
    EXPECT_NE(PixelOf(with, 101, 150), PixelOf(without, 101, 150));
    EXPECT_EQ(PixelOf(with, 150, 150), kGreyOfEffects);
    EXPECT_EQ(PixelOf(with, 50, 50), 0xFFFFFFu);
}

TEST(LayerEffects, SettingsComeBackExactlyFromTheirText)
{
    auto shadow = NewEffect<IDropShadowEffect>(CLSID_DropShadowEffect);
    ASSERT_EQ(shadow->put_Opacity(0.3f), S_OK);
    // The largest float keeps its exact text; a length that long is refused, an angle is not.
    ASSERT_EQ(shadow->put_Angle(3.4028235e38f), S_OK);
    ASSERT_EQ(shadow->put_Color(0x00123456), S_OK);
    ASSERT_EQ(shadow->put_Units(Millimetres), S_OK);
    ASSERT_EQ(shadow->put_Distance(1.0f / 3), S_OK);
    ASSERT_EQ(shadow->put_Size(1e-7f), S_OK);
    ASSERT_EQ(shadow->put_Spread(0.9f), S_OK);
    BStr text;
    ASSERT_EQ(shadow.As<IImageEffect>()->get_Settings(&text), S_OK);
    EXPECT_EQ(text.ToQString(), QStringLiteral("Opacity=0.3,Angle=3.4028235e+38,Color=0x00123456,Units=4,Distance=0.33333334,"
                                               "Size=1e-07,Spread=0.9"));
    auto copy = NewEffect<IDropShadowEffect>(CLSID_DropShadowEffect);
    ASSERT_EQ(copy.As<IImageEffect>()->put_Settings(text.Get()), S_OK);
    float f = 0;
    COLORREF colour = 0;
    LONG units = 0;
    copy->get_Opacity(&f);
    EXPECT_EQ(f, 0.3f);
    copy->get_Angle(&f);
    EXPECT_EQ(f, 3.4028235e38f);
    copy->get_Color(&colour);
    EXPECT_EQ(colour, 0x00123456u);
    copy->get_Units(&units);
    EXPECT_EQ(units, Millimetres);
    copy->get_Distance(&f);
    EXPECT_EQ(f, 1.0f / 3);
    copy->get_Size(&f);
    EXPECT_EQ(f, 1e-7f);
    copy->get_Spread(&f);
    EXPECT_EQ(f, 0.9f);

    // Every class: its text read into a new object writes the same text again.
    const CLSID* classes[] = {&CLSID_DropShadowEffect, &CLSID_OuterGlowEffect, &CLSID_InnerGlowEffect,
                              &CLSID_OutlineEffect, &CLSID_BevelEmbossEffect};
    auto bevel = NewEffect<IBevelEmbossEffect>(CLSID_BevelEmbossEffect);
    bevel->put_Style(2);
    bevel->put_Technique(1);
    bevel->put_HighlightColor(0x00ABCDEF);
    bevel->put_Soften(0.125f);
    auto inner = NewEffect<IInnerGlowEffect>(CLSID_InnerGlowEffect);
    inner->put_Source(1);
    inner->put_Choke(2.5f);
    const ComPtr<IUnknown> changed[] = {shadow.As<IUnknown>(), NewEffect<IUnknown>(CLSID_OuterGlowEffect), inner.As<IUnknown>(),
                                        NewEffect<IUnknown>(CLSID_OutlineEffect), bevel.As<IUnknown>()};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        BStr first;
        ASSERT_EQ(changed[i].As<IImageEffect>()->get_Settings(&first), S_OK);
        auto fresh = NewEffect<IImageEffect>(*classes[i]);
        ASSERT_EQ(fresh->put_Settings(first.Get()), S_OK);
        BStr second;
        ASSERT_EQ(fresh->get_Settings(&second), S_OK);
        EXPECT_EQ(first.ToQString(), second.ToQString());
    }
}

TEST(LayerEffects, BadValuesAndTextsAreRefusedAndChangeNothing)
{
    auto shadow = NewEffect<IDropShadowEffect>(CLSID_DropShadowEffect);
    EXPECT_EQ(shadow->put_Opacity(std::numeric_limits<float>::quiet_NaN()), E_INVALIDARG);
    EXPECT_EQ(shadow->put_Units(6), E_INVALIDARG);
    EXPECT_EQ(shadow->get_Size(nullptr), E_POINTER);
    auto bevel = NewEffect<IBevelEmbossEffect>(CLSID_BevelEmbossEffect);
    EXPECT_EQ(bevel->put_Style(3), E_INVALIDARG);
    EXPECT_EQ(bevel->put_Technique(-1), E_INVALIDARG);
    EXPECT_EQ(NewEffect<IInnerGlowEffect>(CLSID_InnerGlowEffect)->put_Source(2), E_INVALIDARG);
    BStr before;
    ASSERT_EQ(shadow.As<IImageEffect>()->get_Settings(&before), S_OK);
    for (const char* bad : {"Opacity=half", "Units=9", "Color=123456", "Distance=1;Size", "Angle=nan", "Spread=1e99"}) {
        SCOPED_TRACE(bad);
        BStr text{QString::fromLatin1(bad)};
        EXPECT_EQ(shadow.As<IImageEffect>()->put_Settings(text.Get()), E_INVALIDARG);
        BStr after;
        ASSERT_EQ(shadow.As<IImageEffect>()->get_Settings(&after), S_OK);
        EXPECT_EQ(after.ToQString(), before.ToQString());
    }
    // Names it does not know are left aside; the ones it knows are read.
    BStr partial{QStringLiteral("Later=1;Opacity=0.25")};
    EXPECT_EQ(shadow.As<IImageEffect>()->put_Settings(partial.Get()), S_OK);
    float opacity = 0;
    shadow->get_Opacity(&opacity);
    EXPECT_EQ(opacity, 0.25f);
}

// A stored length longer than the dialog offers on the largest page (a share of its 100 inches),
// or a relative one longer than the element, is refused by name and changes nothing; one at that
// length reads.
TEST(LayerEffects, StoredLengthsLongerThanAnyElementCanUseAreRefused)
{
    const struct {
        const char* text;
        bool reads;
        const char* named;
    } cases[] = {
        {"Units=3;Choke=100", false, "the Choke of 100 inches"},
        {"Units=3;Choke=5", true, ""},
        {"Units=4;Choke=127", true, ""},
        {"Units=4;Choke=128", false, "the Choke of 128 millimetres"},
        {"Units=5;Size=14400", true, ""},
        {"Units=5;Size=14401", false, "the Size of 14401 twips"},
        {"Units=2;Choke=0.05", true, ""},
        {"Units=1;Choke=0.2", true, ""},
        {"Units=2;Choke=1", true, ""},
        {"Units=2;Choke=1.5", false, "the Choke of 1.5 of the element's larger side"},
        {"Units=3;Size=-11", false, "the Size of -11 inches"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto glow = NewEffect<IInnerGlowEffect>(CLSID_InnerGlowEffect);
        BStr before;
        ASSERT_EQ(glow.As<IImageEffect>()->get_Settings(&before), S_OK);
        BStr text{QString::fromLatin1(c.text)};
        EXPECT_EQ(glow.As<IImageEffect>()->put_Settings(text.Get()), c.reads ? S_OK : E_INVALIDARG);
        if (c.reads)
            continue;
        EXPECT_TRUE(LastErrorDescription().contains(QString::fromUtf8(c.named))) << LastErrorDescription().toStdString();
        BStr after;
        ASSERT_EQ(glow.As<IImageEffect>()->get_Settings(&after), S_OK);
        EXPECT_EQ(after.ToQString(), before.ToQString());
    }
}

// Lengths set past the dialog's ranges draw as the longest it offers: what an effect reaches and
// reads stays within the element's own size around it, however long they were set.
// The designer's new effects take default lengths by the element's unit code, some of them past
// the shares its sliders offer (a relative size of 0.16, a choke of 0.2): a stored design keeps
// every one of them.
TEST(LayerEffects, TheDesignersDefaultLengthsInEveryUnitOutliveAStoredDesign)
{
    const struct {
        LONG units;
        float one, two;
    } defaults[] = {{Raw1, 0.1f, 0.2f}, {Parent, 0.16f, 0.16f}, {Inches, 0.16f, 0.16f}, {Millimetres, 4, 8}, {Twips, 0.16f, 0.16f}};
    for (const auto& d : defaults) {
        SCOPED_TRACE(d.units);
        auto shadow = NewEffect<IDropShadowEffect>(CLSID_DropShadowEffect);
        shadow->put_Units(d.units);
        shadow->put_Distance(d.one);
        shadow->put_Size(d.one);
        shadow->put_Spread(0);
        auto outer = NewEffect<IOuterGlowEffect>(CLSID_OuterGlowEffect);
        outer->put_Units(d.units);
        outer->put_Size(d.one);
        outer->put_Spread(d.two);
        auto inner = NewEffect<IInnerGlowEffect>(CLSID_InnerGlowEffect);
        inner->put_Units(d.units);
        inner->put_Size(d.one);
        inner->put_Choke(d.two);
        auto outline = NewEffect<IOutlineEffect>(CLSID_OutlineEffect);
        outline->put_Units(d.units);
        outline->put_Size(d.one);
        auto bevel = NewEffect<IBevelEmbossEffect>(CLSID_BevelEmbossEffect);
        bevel->put_Units(d.units);
        bevel->put_Depth(d.one);
        bevel->put_Size(d.one);
        EffectScene scene;
        std::vector<QString> texts;
        for (IUnknown* effect : {shadow.As<IUnknown>().Get(), outer.As<IUnknown>().Get(), inner.As<IUnknown>().Get(),
                                 outline.As<IUnknown>().Get(), bevel.As<IUnknown>().Get()}) {
            scene.Add(effect);
            BStr text;
            ASSERT_EQ(ComPtr<IUnknown>(effect).As<IImageEffect>()->get_Settings(&text), S_OK);
            texts.push_back(text.ToQString());
        }
        auto loaded = Page(1, 1);
        ASSERT_EQ(LoadInto(loaded.Get(), Stored(scene.page.Get())), S_OK);
        ComPtr<IImage> element;
        ASSERT_EQ(loaded->get_Item(Index(0), element.ReleaseAndGetAddressOf()), S_OK);
        auto effects = element.As<IImageEffectible>();
        LONG count = 0;
        ASSERT_EQ(effects->get_Count(&count), S_OK);
        ASSERT_EQ(count, LONG(texts.size()));
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IUnknown> item;
            ASSERT_EQ(effects->get_Item(i, item.ReleaseAndGetAddressOf()), S_OK);
            BStr text;
            ASSERT_EQ(item.As<IImageEffect>()->get_Settings(&text), S_OK);
            EXPECT_EQ(text.ToQString(), texts[std::size_t(i)]);
        }
    }
}

namespace {
QStringList g_notices;
void TakeNotice(const QString& notice) { g_notices.append(notice); }
} // namespace

// A stored effect whose lengths lie past what put_Settings takes (set through the properties,
// which bound no length, or stored by another build) is kept as stored when its element is read,
// and said with the element and the value; a save then writes it again byte for byte, and it
// draws as the longest length the element can show.
TEST(LayerEffects, AStoredEffectWithLengthsPastTheLimitsIsKeptAndSaid)
{
    auto inner = NewEffect<IInnerGlowEffect>(CLSID_InnerGlowEffect);
    inner->put_Units(Inches);
    inner->put_Choke(100);
    auto outer = NewEffect<IOuterGlowEffect>(CLSID_OuterGlowEffect);
    outer->put_Units(Millimetres);
    outer->put_Size(5000);
    auto bevel = NewEffect<IBevelEmbossEffect>(CLSID_BevelEmbossEffect);
    bevel->put_Units(Parent);
    bevel->put_Size(3);
    const struct {
        const char* name;
        IUnknown* effect;
        const char* says;
    } cases[] = {
        {"inner glow", inner.As<IUnknown>().Get(), "the Choke of 100 inches"},
        {"outer glow", outer.As<IUnknown>().Get(), "the Size of 5000 millimetres"},
        {"bevel and emboss", bevel.As<IUnknown>().Get(), "the Size of 3 of the element's larger side"},
    };
    const LoadNoticeHandler before = SetLoadNoticeHandler(&TakeNotice);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_notices.clear();
        EffectScene scene;
        scene.Add(c.effect);
        GUID id{};
        scene.element->get_Id(&id);
        const QByteArray first = Stored(scene.page.Get());
        auto loaded = Page(1, 1);
        ASSERT_EQ(LoadInto(loaded.Get(), first), S_OK);
        ComPtr<IImage> element;
        ASSERT_EQ(loaded->get_Item(Index(0), element.ReleaseAndGetAddressOf()), S_OK);
        LONG count = 0;
        ASSERT_EQ(element.As<IImageEffectible>()->get_Count(&count), S_OK);
        EXPECT_EQ(count, 1) << "the effect is kept";
        EXPECT_EQ(Stored(loaded.Get()), first) << "a save keeps it as stored";
        ASSERT_EQ(g_notices.size(), 1);
        EXPECT_TRUE(g_notices[0].contains(GuidToString(id))) << g_notices[0].toStdString();
        EXPECT_TRUE(g_notices[0].contains(QLatin1String(c.says))) << g_notices[0].toStdString();
        // In a lab's words: the element's kind and the effect as the designer names them, no class.
        EXPECT_TRUE(g_notices[0].startsWith(QStringLiteral("The image element %1 keeps its %2 as stored, though ")
                                                .arg(GuidToString(id), QLatin1String(c.name))))
            << g_notices[0].toStdString();
        EXPECT_FALSE(g_notices[0].contains(QLatin1String("zorImage."))) << g_notices[0].toStdString();
        EXPECT_EQ(DrawAt(loaded.As<IImage>().Get(), kDpiOfEffects), scene.Draw()) << "drawn as the effect set";
    }
    SetLoadNoticeHandler(before);
    // A text that does not read at all still drops nothing silently: put_Settings's own refusal.
    QString problem;
    auto glow = NewEffect<IInnerGlowEffect>(CLSID_InnerGlowEffect);
    EXPECT_EQ(PutStoredEffectSettings(glow.As<IUnknown>().Get(), QStringLiteral("Units=3;Choke=x"), &problem), E_INVALIDARG);
    EXPECT_TRUE(problem.isEmpty());
}

// Lengths draw as stored up to half the element's larger side (the distance up to the whole side):
// the designer's defaults lie past its sliders' shares and must not draw shorter, while no stored
// length makes the drawing larger than a few times the element.
TEST(LayerEffects, LengthsPastTheDialogsRangesReachNoFurtherThanItsLongest)
{
    auto shadow = NewEffect<IDropShadowEffect>(CLSID_DropShadowEffect);
    shadow->put_Units(Inches);
    shadow->put_Distance(1000);
    shadow->put_Size(1000);
    shadow->put_Spread(1000);
    auto outer = NewEffect<IOuterGlowEffect>(CLSID_OuterGlowEffect);
    outer->put_Units(Inches);
    outer->put_Size(1000);
    outer->put_Spread(1000);
    auto inner = NewEffect<IInnerGlowEffect>(CLSID_InnerGlowEffect);
    inner->put_Units(Inches);
    inner->put_Size(100);
    inner->put_Choke(100);
    auto outline = NewEffect<IOutlineEffect>(CLSID_OutlineEffect);
    outline->put_Units(Inches);
    outline->put_Size(1000);
    auto bevel = NewEffect<IBevelEmbossEffect>(CLSID_BevelEmbossEffect);
    bevel->put_Style(2);
    bevel->put_Units(Inches);
    bevel->put_Size(1000);
    bevel->put_Soften(1000);
    EffectGeometry g;
    g.item = QRect(0, 0, 300, 300);
    g.pixelsPerInchX = g.pixelsPerInchY = 300;
    g.largerSide = 300;
    // The distance (300) and a margin of spread (150), 2 and three blur radii (3 x 50).
    const QRect most = g.item.adjusted(-602, -602, 602, 602);
    const struct {
        const char* name;
        IUnknown* effect;
    } cases[] = {{"drop shadow", shadow.Get()}, {"outer glow", outer.Get()}, {"inner glow", inner.Get()},
                 {"outline", outline.Get()},    {"emboss", bevel.Get()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LayerEffect* effect = LayerEffect::FromUnknown(c.effect);
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(most.contains(effect->Reach(g))) << effect->Reach(g).width();
        EXPECT_TRUE(most.contains(effect->MaskNeeded(g, g.item))) << effect->MaskNeeded(g, g.item).width();
    }
    // An outline of 0.16 in, past the slider's tenth of this 1 in element, reaches its 48 pixels.
    auto thin = NewEffect<IOutlineEffect>(CLSID_OutlineEffect);
    thin->put_Units(Inches);
    thin->put_Size(0.16f);
    EXPECT_EQ(LayerEffect::FromUnknown(thin.Get())->Reach(g), g.item.adjusted(-50, -50, 50, 50));
}

TEST(LayerEffects, AStoredDesignKeepsTheEffectsTheirOrderAndEveryProperty)
{
    EffectScene scene;
    std::vector<QString> texts;
    std::vector<CLSID> classes;
    for (const ReachCase& c : ReachCases()) {
        const std::string name = c.name;
        if (name == "inner glow from the centre" || name == "outer bevel" || name == "inner bevel")
            continue;
        ComPtr<IUnknown> effect = c.make();
        scene.Add(effect.Get());
        BStr text;
        ASSERT_EQ(effect.As<IImageEffect>()->get_Settings(&text), S_OK);
        texts.push_back(text.ToQString());
        CLSID clsid = GUID_NULL;
        effect.As<IImageEffect>()->GetClassID(&clsid);
        classes.push_back(clsid);
    }
    const QByteArray bytes = Stored(scene.page.Get());
    auto loaded = Page(1, 1);
    ASSERT_EQ(LoadInto(loaded.Get(), bytes), S_OK);
    ComPtr<IImage> element;
    ASSERT_EQ(loaded->get_Item(Index(0), element.ReleaseAndGetAddressOf()), S_OK);
    BOOL has = FALSE;
    ASSERT_EQ(element.As<IImageFlags>()->get_HasEffects(&has), S_OK);
    EXPECT_TRUE(has);
    auto effects = element.As<IImageEffectible>();
    LONG count = 0;
    ASSERT_EQ(effects->get_Count(&count), S_OK);
    ASSERT_EQ(count, LONG(texts.size()));
    for (LONG i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        ComPtr<IUnknown> item;
        ASSERT_EQ(effects->get_Item(i, item.ReleaseAndGetAddressOf()), S_OK);
        ComPtr<IImageEffect> effect = item.As<IImageEffect>();
        ASSERT_TRUE(effect);
        CLSID clsid = GUID_NULL;
        effect->GetClassID(&clsid);
        EXPECT_EQ(clsid, classes[std::size_t(i)]);
        BStr text;
        ASSERT_EQ(effect->get_Settings(&text), S_OK);
        EXPECT_EQ(text.ToQString(), texts[std::size_t(i)]);
    }
    EXPECT_TRUE(SamePixels(scene.Draw(), DrawAt(loaded.As<IImage>().Get(), kDpiOfEffects)));
}

TEST(LayerEffects, BandsDrawWhatOneBandDraws)
{
    EffectScene scene;
    for (const ReachCase& c : ReachCases())
        scene.Add(c.make().Get());
    const QImage whole = scene.Draw(kDrawOneBand);
    SetBandBudget(9000); // ten pixel rows a band: thirty bands across the element and its effects
    const QImage banded = scene.Draw();
    SetBandBudget(0);
    EXPECT_LE(MaxChannelDifference(whole, banded), 1);
    EXPECT_TRUE(SamePixels(whole, banded));
}

namespace {

const char* const kPhotoEffectNames[] = {"shadow", "outerglow", "innerglow", "outline", "bevel"};

// One of the five effects at moderate lengths or at the longest accepted ones (the element's whole
// larger side), on a real photograph turned so that its edges run across tiles and bands.
ComPtr<ICompositeImage2> PhotoEffectPage(int kind, bool longest, bool withEffect = true)
{
    static const QImage photo = QImage(testenv::DataPath(QStringLiteral("faces/coffee.jpg"))).scaledToWidth(240);
    EXPECT_FALSE(photo.isNull());
    const float one = longest ? 1.0f : 0.08f, two = longest ? 1.0f : 0.04f;
    ComPtr<IUnknown> effect;
    switch (kind) {
    case 0: {
        auto s = NewEffect<IDropShadowEffect>(CLSID_DropShadowEffect);
        s->put_Units(Parent);
        s->put_Distance(one);
        s->put_Size(one);
        s->put_Spread(two);
        effect = s.As<IUnknown>();
        break;
    }
    case 1: {
        auto g = NewEffect<IOuterGlowEffect>(CLSID_OuterGlowEffect);
        g->put_Units(Parent);
        g->put_Size(one);
        g->put_Spread(two);
        effect = g.As<IUnknown>();
        break;
    }
    case 2: {
        auto g = NewEffect<IInnerGlowEffect>(CLSID_InnerGlowEffect);
        g->put_Units(Parent);
        g->put_Size(one);
        g->put_Choke(two);
        effect = g.As<IUnknown>();
        break;
    }
    case 3: {
        auto o = NewEffect<IOutlineEffect>(CLSID_OutlineEffect);
        o->put_Units(Parent);
        o->put_Size(two);
        effect = o.As<IUnknown>();
        break;
    }
    default: {
        auto b = NewEffect<IBevelEmbossEffect>(CLSID_BevelEmbossEffect);
        b->put_Units(Parent);
        b->put_Depth(one);
        b->put_Size(one);
        b->put_Soften(longest ? 1.0f : 0.02f);
        effect = b.As<IUnknown>();
        break;
    }
    }
    ComPtr<ICompositeImage2> page = Page(3, 3);
    ComPtr<IImage> element = BitmapElement(BitmapOf(photo).Get());
    const TZorFrame frame = Inch(1.5, 1.5, 1.6, 1.2, 0.07);
    const TZorPlacement whole;
    EXPECT_EQ(page->Add(Empty(), 0, &frame, &whole, element.Get()), S_OK);
    if (withEffect) {
        EXPECT_EQ(element.As<IImageEffectible>()->Add(effect.Get()), S_OK);
    }
    return page;
}

QString PhotoEffectFile(int kind, bool longest)
{
    return testenv::DataPath(QStringLiteral("effects/%1-%2.png")
                                 .arg(QLatin1String(kPhotoEffectNames[kind]), longest ? QStringLiteral("longest")
                                                                                      : QStringLiteral("moderate")));
}

} // namespace

// Effects draw row by row, laying their pixels in bands of rows, and each works over no more of the
// page than its coverage can reach: on a real photograph every kind draws the very pixels its
// drawing in one piece over the whole reach gave before (kept as files, made by that drawing), at
// moderate and at its longest lengths, in small bands, in one band and with the page in bands.
TEST(LayerEffects, TilesDrawWhatOnePieceDrewBeforeOnAPhotograph)
{
    const bool write = qEnvironmentVariableIsSet("ORVANTA_WRITE_EFFECT_PICTURES");
    for (bool longest : {false, true}) {
        for (int kind = 0; kind < 5; ++kind) {
            SCOPED_TRACE(std::string(kPhotoEffectNames[kind]) + (longest ? ", longest" : ""));
            ComPtr<ICompositeImage2> page = PhotoEffectPage(kind, longest);
            SetEffectTilePixels(-1);
            const QImage onePiece = DrawAt(page.As<IImage>().Get(), kDpiOfEffects, kDrawOneBand);
            SetEffectTilePixels(6000); // a few rows a band: dozens of bands
            const QImage tiled = DrawAt(page.As<IImage>().Get(), kDpiOfEffects, kDrawOneBand);
            SetBandBudget(30000);
            const QImage banded = DrawAt(page.As<IImage>().Get(), kDpiOfEffects);
            SetBandBudget(0);
            SetEffectTilePixels(0);
            if (write) {
                onePiece.convertToFormat(QImage::Format_RGB888).save(PhotoEffectFile(kind, longest));
                continue;
            }
            const QImage before = QImage(PhotoEffectFile(kind, longest)).convertToFormat(onePiece.format());
            ASSERT_FALSE(before.isNull());
            EXPECT_TRUE(SamePixels(before, onePiece)) << MaxChannelDifference(before, onePiece);
            EXPECT_TRUE(SamePixels(before, tiled)) << MaxChannelDifference(before, tiled);
            EXPECT_TRUE(SamePixels(before, banded)) << MaxChannelDifference(before, banded);
            const QImage plain = DrawAt(PhotoEffectPage(kind, longest, false).As<IImage>().Get(), kDpiOfEffects, kDrawOneBand);
            EXPECT_FALSE(ChangedPixels(plain, onePiece).empty()) << "the effect draws";
        }
    }
}

namespace {

// Bytes the C allocator holds for the program (what operator new and QImage take).
std::int64_t HeldBytesOfEffects()
{
    const struct mallinfo2 info = mallinfo2();
    return std::int64_t(info.uordblks) + std::int64_t(info.hblkhd);
}

// The most bytes held over work beyond those held before it, sampled while it runs and after.
std::int64_t PeakBytesOverOfEffects(const std::function<void()>& work)
{
    const std::int64_t before = HeldBytesOfEffects();
    std::atomic<bool> done{false};
    std::atomic<std::int64_t> peak{before};
    std::thread sampler([&] {
        while (!done.load()) {
            const std::int64_t now = HeldBytesOfEffects();
            if (now > peak.load())
                peak.store(now);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    work();
    done = true;
    sampler.join();
    return std::max(peak.load(), HeldBytesOfEffects()) - before;
}

} // namespace

// At its longest accepted lengths an effect reaches as far as its element is long on every side,
// and its blur and distances as far again: drawn over a whole page, each of the five holds no more
// than a few times the page's own bytes while it draws (it held twenty times and more when it
// worked on planes of its whole window).
TEST(LayerEffects, AnEffectAtItsLongestLengthsHoldsAFewTimesThePageWhileItDraws)
{
    {
        // The allocator must tell what it holds (a sanitizer's does not).
        const std::int64_t before = HeldBytesOfEffects();
        std::vector<char> probe(8 << 20, 1);
        if (HeldBytesOfEffects() - before < std::int64_t(probe.size()))
            GTEST_SKIP() << "the allocator in use does not report the bytes it holds";
    }
    static const QImage photo = QImage(testenv::DataPath(QStringLiteral("faces/coffee.jpg"))).scaledToWidth(400);
    ASSERT_FALSE(photo.isNull());
    constexpr double kDpi = 100;
    const double pageW = 6, pageH = 7.5;
    const std::int64_t pageBytes = std::int64_t(pageW * kDpi) * std::int64_t(pageH * kDpi) * 4;
    // The share of the page a band of the effect's pixels takes on an 8 x 10 inch page at 300 dpi.
    SetEffectTilePixels(std::int64_t(pageW * kDpi * pageH * kDpi) / 7);
    for (int kind = 0; kind < 5; ++kind) {
        SCOPED_TRACE(kPhotoEffectNames[kind]);
        ComPtr<ICompositeImage2> page = Page(pageW, pageH);
        ComPtr<IImage> element = BitmapElement(BitmapOf(photo).Get());
        const TZorFrame frame = Inch(3, 3.75, 4, 5, 0.05);
        const TZorPlacement whole;
        ASSERT_EQ(page->Add(Empty(), 0, &frame, &whole, element.Get()), S_OK);
        ComPtr<ICompositeImage2> longest = PhotoEffectPage(kind, true);
        ComPtr<IImage> source;
        ASSERT_EQ(longest->get_Item(Index(0), source.ReleaseAndGetAddressOf()), S_OK);
        ComPtr<IUnknown> effect;
        ASSERT_EQ(source.As<IImageEffectible>()->get_Item(0, effect.ReleaseAndGetAddressOf()), S_OK);
        ASSERT_EQ(element.As<IImageEffectible>()->Add(effect.Get()), S_OK);
        TZorFrameSize size;
        page.As<IImage>()->get_Frame(&size);
        const TZorRenderContext context = PageRenderContext(size, kDpi);
        const TZorFrame pageFrame = PageFrame(size);
        Canvas canvas(context.device.right, context.device.bottom);
        const QImage plain = canvas.picture.copy();
        // Once before, so that what the first drawing keeps for later ones is not counted.
        ASSERT_EQ(page.As<IImage>()->Draw(canvas.dc, &context, &pageFrame, nullptr, kDrawOneBand), S_OK);
        canvas.picture.fill(Qt::white);
        const std::int64_t held = PeakBytesOverOfEffects([&] {
            EXPECT_EQ(page.As<IImage>()->Draw(canvas.dc, &context, &pageFrame, nullptr, kDrawOneBand), S_OK);
        });
        EXPECT_FALSE(ChangedPixels(plain, canvas.picture).empty()) << "the page is drawn";
        EXPECT_LE(held, 3 * pageBytes) << double(held) / double(pageBytes) << " times the page's bytes";
        // In tiles the effect's window is a seventh of the page: drawn in one piece, row by row,
        // the same page held 2.3 times its bytes.
        EXPECT_LE(held, 3 * pageBytes / 2) << double(held) / double(pageBytes) << " times the page's bytes: not in tiles";
    }
    SetEffectTilePixels(0);
}

TEST(LayerEffects, ARotatedElementDrawsItsEffectsAroundItsTurnedBox)
{
    EffectScene plain(0.1);
    const QImage without = plain.Draw();
    EffectScene scene(0.1);
    for (const ReachCase& c : ReachCases())
        scene.Add(c.make().Get());
    const QImage with = scene.Draw();
    const std::vector<QPoint> changed = ChangedPixels(without, with);
    ASSERT_FALSE(changed.empty());
    // The turned square's box is about 138 px wide; the shadow reaches beyond it below right.
    const QRect box(81, 81, 139, 139);
    EXPECT_TRUE(box.adjusted(-20, -20, 40, 40).contains(BoundsOf(changed)));
    EXPECT_NE(PixelOf(with, 200, 200), PixelOf(without, 200, 200));
    EXPECT_EQ(PixelOf(with, 70, 70), PixelOf(without, 70, 70));
}
