// The picture choices of a design's holders, read from their tags.
#include "output/composites/holderimagechoices.h"

#include "model/rownames.h"
#include "output/pages/engineops.h"
#include "output/pages/render.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"
#include "zorimage/engine.h"
#include "zorimage/holderimage.h"
#include "zorimage/labeledimage.h"

#include <gtest/gtest.h>

namespace {

using namespace zorImage;

// Builds small composites in memory, tags their children and checks which picture choices are
// collected from them. Design owns the composite: Add places children, Tag writes their pose, view
// or use, and Collect parses the result, so the tags have to be in place before Collect runs. Text
// and Number make tag values of a given variant type, and Choice makes the records to compare
// with. Two more tests cover the ordering of choices and the copying of row name settings.
class Design {
public:
    Design()
    {
        // GoogleTest's fatal assertions cannot be used in a constructor, so a failure here is
        // recorded and the test goes on.
        EXPECT_EQ(RegisterEngineClasses(), S_OK);
        composite = engine::Create<ICompositeImage>(CLSID_CompositeImage);
        const TZorFrameSize size{Inches, 4.0, 2.0, 0.0};
        engine::Query<IImage>(composite)->put_Frame(&size);
    }
    // A null into means the design's own composite; otherwise the child goes into the given inner
    // one.
    ComPtr<IImage> Add(const CLSID& clsid, ICompositeImage* into = nullptr)
    {
        ComPtr<IImage> child = engine::Create<IImage>(clsid);
        // Each child sits half an inch right of the one before. The sixth is centred at 3.5 and,
        // being 0.4 wide, ends at 3.7, still inside the 4 in page.
        const TZorFrame frame{Inches, 1.0 + 0.5 * count++, 1.0, 0.4, 0.4, 0};
        const TZorPlacement placement;
        EXPECT_EQ((into ? into : composite.Get())->Add(Variant(), 0, &frame, &placement, child.Get()), S_OK);
        return child;
    }
    static void Tag(IImage* image, const char* name, const VARIANT& value)
    {
        const BStr tag(QString::fromLatin1(name));
        ASSERT_EQ(image->put_Tag(tag.Get(), value), S_OK);
    }
    CCompositeImageChoiceSet Collect(const CCompositeImageChoice& fallback)
    {
        // 400 x 200 keeps the 2:1 shape of the 4 x 2 in composite.
        const RECT area{0, 0, 400, 200};
        ComPtr<IImageParseItems> items = ParseImageItems(engine::Query<IImage>(composite).Get(), area);
        return CollectHolderImageChoices(items.Get(), fallback);
    }
    ComPtr<ICompositeImage> composite;
    int count = 0;
};

Variant Text(const char* text)
{
    Variant v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocQString(QString::fromLatin1(text));
    return v;
}

// Any type but VT_I2 is written to lVal, which suits VT_I4; a type of another width needs a branch
// of its own.
Variant Number(VARTYPE type, int n)
{
    Variant v;
    v.vt = type;
    if (type == VT_I2)
        v.iVal = SHORT(n);
    else
        v.lVal = n;
    return v;
}

CCompositeImageChoice Choice(const char* pose, const char* view, int use)
{
    CCompositeImageChoice c;
    c.Pose = QString::fromLatin1(pose);
    c.View = QString::fromLatin1(view);
    c.Use = use;
    return c;
}

} // namespace

TEST(HolderImageChoices, DistinctChoicesOfTheHoldersWithTheFallbackForMissingTags)
{
    Design design;
    ComPtr<IImage> a = design.Add(CLSID_HolderImage);
    Design::Tag(a.Get(), "poses", Text("Front"));
    ComPtr<IImage> b = design.Add(CLSID_HolderImage);
    Design::Tag(b.Get(), "poses", Text("FRONT"));
    ComPtr<IImage> c = design.Add(CLSID_HolderImage);
    Design::Tag(c.Get(), "views", Text("wide"));
    // A use given as text is not read: this holder ends up with the fallback's 1, not 2.
    Design::Tag(c.Get(), "use", Text("2"));
    ComPtr<IImage> d = design.Add(CLSID_HolderImage);
    Design::Tag(d.Get(), "use", Number(VT_I2, 3));
    // A pose given as a number is passed over in the same way, so the fallback's Main applies.
    Design::Tag(d.Get(), "poses", Number(VT_I4, 9));
    ComPtr<IImage> e = design.Add(CLSID_HolderImage);
    Design::Tag(e.Get(), "use", Number(VT_I4, 4));
    ComPtr<IImage> labeled = design.Add(CLSID_LabeledImage);
    // Tagged like a holder but of another class, so Label must not turn up among the choices.
    Design::Tag(labeled.Get(), "poses", Text("Label"));

    const CCompositeImageChoice fallback = Choice("Main", "side", 1);
    const CCompositeImageChoiceSet choices = design.Collect(fallback);
    const std::vector<CCompositeImageChoice> got(choices.begin(), choices.end());
    // Listed in the order of the set: pose, then view, then use. The first two holders differ only
    // in case and share one entry, so five holders give four choices.
    const std::vector<CCompositeImageChoice> want = {Choice("Front", "side", 1), Choice("Main", "side", 3),
                                                     Choice("Main", "side", 4), Choice("Main", "wide", 1)};
    // Must stop the test on a mismatch, as the loop indexes both lists.
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(want[i], got[i]);
    }
}

// Finding no holders is an ordinary, empty answer, while a null collection is a caller's mistake
// and throws.
TEST(HolderImageChoices, ADesignWithoutHoldersGivesNoneAndNoCollectionIsAnError)
{
    Design design;
    design.Add(CLSID_LabeledImage);
    EXPECT_TRUE(design.Collect(CCompositeImageChoice()).empty());
    try {
        CollectHolderImageChoices(nullptr, CCompositeImageChoice());
        ADD_FAILURE() << "accepted";
    } catch (const ComError& e) {
        EXPECT_EQ(E_POINTER, e.Error());
    }
}

TEST(HolderImageChoices, AHolderInsideAnInnerCompositeCountsAndTheRootAddsNothing)
{
    Design design;
    // The root carries a tag too, so a parse that counted it would give a second choice.
    Design::Tag(engine::Query<IImage>(design.composite).Get(), "poses", Text("Root"));
    ComPtr<IImage> inner = design.Add(CLSID_CompositeImage);
    ComPtr<IImage> nested = design.Add(CLSID_HolderImage, engine::Query<ICompositeImage>(inner).Get());
    Design::Tag(nested.Get(), "poses", Text("Inner"));
    const CCompositeImageChoiceSet choices = design.Collect(Choice("Main", "", 0));
    ASSERT_EQ(1u, choices.size());
    EXPECT_EQ(Choice("Inner", "", 0), *choices.begin());
}

// Both directions are compared because two choices count as the same entry exactly when neither is
// less than the other.
TEST(HolderImageChoices, OrderIgnoresCaseThenComparesUse)
{
    struct Case {
        const char* name;
        CCompositeImageChoice a, b;
        bool less, greater;
    };
    // The letters are chosen so that a comparison by character code would fail: B comes before a
    // there, but a must come first here. The larger use of 9 shows that later members do not
    // matter once an earlier one differs.
    const Case cases[] = {
        {"case only", Choice("Front", "Side", 0), Choice("FRONT", "side", 0), false, false},
        {"pose first", Choice("a", "z", 9), Choice("B", "a", 0), true, false},
        {"then view", Choice("a", "b", 9), Choice("A", "C", 0), true, false},
        {"then use", Choice("a", "b", 1), Choice("A", "B", 2), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.less, CCompositeImageChoice::Less(c.a, c.b));
        EXPECT_EQ(c.greater, CCompositeImageChoice::Less(c.b, c.a));
    }
    // Empty names alone leave a choice unset; a use of -1 is enough to make it set.
    EXPECT_FALSE(CCompositeImageChoice().IsSet());
    EXPECT_TRUE(Choice("", "", -1).IsSet());
}

TEST(RowNamesHolder, SettingsAreCopiedInAndOut)
{
    RowNamesSettings settings;
    settings.On = true;
    settings.Naming = 3;
    settings.FrontName = QStringLiteral("Front Row");
    RowNames holder;
    holder.SetSettings(settings);
    // Changed after the hand-over to show that the holder keeps its own copy.
    settings.FrontName = QStringLiteral("changed after");
    const RowNamesSettings back = holder.GetSettings();
    EXPECT_TRUE(back.On);
    EXPECT_EQ(3, back.Naming);
    EXPECT_EQ(QStringLiteral("Front Row"), back.FrontName);
}
