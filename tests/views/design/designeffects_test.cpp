// The layer-effect records over the engine's effect objects on a real engine element: defaults by unit
// code, reading and writing in the canonical order, the pass-through bevel; and the effects
// sheet's pages: units lists, angles, unit conversion, ranges from the frame, On and its preview.
#include "canvastestutil.h"
#include "testlayereffects.h"
#include "views/controls/colourpicker.h"
#include "views/controls/menulist.h"
#include "views/design/designeffects.h"
#include "views/design/designeffectsdlg.h"
#include "zorimage/enginecalls.h"

#include <QCheckBox>
#include <QTreeWidget>

using namespace zorImage;
using namespace testeffects;

namespace {

// Each test gets its own engine element, and the records under test are read from it by LoadFrom
// and written to it by ApplyTo. The sheet's fixture below derives from this one and adds the
// dialog on top.
class DesignEffectsRecords : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The effects are created by CLSID through COM, so the classes have to be registered
        // before the first test of the suite runs; one registration serves them all.
        ASSERT_EQ(RegisterEngineClasses(), S_OK);
    }
    void SetUp() override
    {
        // A hole is queried for its effect list. The ASSERT on the next line ends SetUp when that
        // fails, and gtest then skips the test body, so the tests use element without a check of
        // their own.
        element = engine::Query<IImageEffectible>(canvastest::NewHole());
        ASSERT_TRUE(element);
    }
    // Creates an effect, adds it to the element and returns the added object under its own
    // interface, so a test can set properties after the Add. A failure here is an EXPECT, because
    // gtest's ASSERT cannot be used in a function that returns a value; callers check the returned
    // pointer instead.
    template <typename Kind> ComPtr<Kind> AddEffect(const CLSID& clsid)
    {
        ComPtr<IUnknown> object;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(object.ReleaseAndGetAddressOf())), S_OK);
        EXPECT_EQ(element->Add(object.Get()), S_OK);
        return engine::Query<Kind>(object);
    }
    ComPtr<IImageEffectible> element;
};

// The field one is the expected distance, size and depth for a unit code; two is the expected
// outer glow spread and inner glow choke.
struct EffectsDefaultsCase {
    int units;
    float one, two;
};

TEST_F(DesignEffectsRecords, DefaultLengthsFollowTheFrameUnitCode)
{
    // The two lengths differ for codes 1 and 4 alone: code 4 gives 4 for sizes and 8 for spread
    // and choke, while codes 2, 3 and 5 use 0.16 throughout. The frame is 2 by 3 in all five
    // cases, so the unit code is the one thing that varies.
    const EffectsDefaultsCase cases[] = {{1, 0.1f, 0.2f}, {2, 0.16f, 0.16f}, {3, 0.16f, 0.16f}, {4, 4.0f, 8.0f}, {5, 0.16f, 0.16f}};
    for (const EffectsDefaultsCase& c : cases) {
        SCOPED_TRACE(c.units);
        const CDesignEffects set(CDesignEffects::Frame{c.units, 2, 3});
        EXPECT_FLOAT_EQ(set.dropShadow.distance, c.one);
        EXPECT_FLOAT_EQ(set.dropShadow.size, c.one);
        EXPECT_FLOAT_EQ(set.dropShadow.spread, 0);
        EXPECT_FLOAT_EQ(set.outerGlow.size, c.one);
        EXPECT_FLOAT_EQ(set.outerGlow.spread, c.two);
        EXPECT_FLOAT_EQ(set.innerGlow.size, c.one);
        EXPECT_FLOAT_EQ(set.innerGlow.choke, c.two);
        EXPECT_FLOAT_EQ(set.outline.size, c.one);
        EXPECT_FLOAT_EQ(set.bevelEmboss.depth, c.one);
        // The frame's code has to reach all five records, the bevel's too, although the sheet has
        // no page for it.
        for (int units : {set.dropShadow.units, set.outerGlow.units, set.innerGlow.units, set.outline.units, set.bevelEmboss.units})
            EXPECT_EQ(units, c.units);
        for (const CDesignEffects::Effect* effect : set.Effects())
            EXPECT_FALSE(effect->on);
    }
    // Defaults that are no lengths. The angle is in turns, so -0.125 is -45 degrees; a COLORREF
    // holds blue in its high byte, so 0x00E0FFFF is a pale yellow of red 255, green 255, blue 224.
    const CDesignEffects set(CDesignEffects::Frame{2, 1, 1});
    EXPECT_FLOAT_EQ(set.dropShadow.opacity, 0.5f);
    EXPECT_FLOAT_EQ(set.dropShadow.angle, -0.125f);
    EXPECT_EQ(set.outerGlow.color, COLORREF(0x00E0FFFF));
    EXPECT_FLOAT_EQ(set.outline.opacity, 1.0f);
    EXPECT_EQ(set.bevelEmboss.highlightColor, COLORREF(0x00FFFFFF));
}

TEST_F(DesignEffectsRecords, AnElementWithoutEffectsReadsAllOffAndApplyingThatRemovesEverything)
{
    CDesignEffects set(CDesignEffects::Frame{3, 2, 3});
    // The record is switched on and given an opacity other than its default 0.5 first, so the test
    // can tell that loading clears the switch and leaves the parameters alone.
    set.dropShadow.on = true;
    set.dropShadow.opacity = 0.25f;
    set.LoadFrom(element.Get());
    for (const CDesignEffects::Effect* effect : set.Effects())
        EXPECT_FALSE(effect->on);
    EXPECT_FLOAT_EQ(set.dropShadow.opacity, 0.25f) << "parameters stay";
    // The element now holds two objects while the set is all off, so the empty list afterwards
    // shows that ApplyTo clears the old list and does not just skip the writing.
    ASSERT_TRUE(AddEffect<IOutlineEffect>(CLSID_OutlineEffect));
    // An object of no known kind is not read, and goes too.
    ASSERT_EQ(element->Add(canvastest::NewHole().Get()), S_OK);
    set.ApplyTo(element.Get());
    EXPECT_TRUE(EffectClasses(element.Get()).empty());
    // Both calls must accept a null element; returning from them is the whole check.
    set.LoadFrom(nullptr);
    set.ApplyTo(nullptr);
}

TEST_F(DesignEffectsRecords, OutlineThenDropShadowIsWrittenBackAsDropShadowThenOutline)
{
    // The outline goes in first, the reverse of the order in which ApplyTo writes, so a set that
    // kept the order it found would fail below.
    ComPtr<IOutlineEffect> outline = AddEffect<IOutlineEffect>(CLSID_OutlineEffect);
    ASSERT_TRUE(outline);
    ASSERT_EQ(outline->put_Size(0.3f), S_OK);
    ASSERT_EQ(outline->put_Color(0x123456), S_OK);
    // The set has one drop shadow record, so with two such objects in the list the later one read
    // overwrites the earlier: distance 0.5 is replaced by 0.75.
    ComPtr<IDropShadowEffect> first = AddEffect<IDropShadowEffect>(CLSID_DropShadowEffect);
    ComPtr<IDropShadowEffect> second = AddEffect<IDropShadowEffect>(CLSID_DropShadowEffect);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->put_Distance(0.5f), S_OK);
    ASSERT_EQ(second->put_Distance(0.75f), S_OK);
    ASSERT_EQ(second->put_Angle(0.25f), S_OK);
    // Code 4 differs from the code 2 of the frame given to the set, which shows that a loaded
    // record takes its units from the effect object and not from the frame.
    ASSERT_EQ(second->put_Units(4), S_OK);
    ASSERT_EQ(second->put_Opacity(0.3f), S_OK);
    ASSERT_EQ(second->put_Color(0x00405060), S_OK);
    ASSERT_EQ(second->put_Size(0.02f), S_OK);
    ASSERT_EQ(second->put_Spread(0.04f), S_OK);
    CDesignEffects set(CDesignEffects::Frame{2, 1, 1});
    set.LoadFrom(element.Get());
    EXPECT_TRUE(set.dropShadow.on);
    EXPECT_TRUE(set.outline.on);
    EXPECT_FALSE(set.outerGlow.on);
    EXPECT_FLOAT_EQ(set.dropShadow.distance, 0.75f) << "the later of two";
    EXPECT_EQ(set.dropShadow.units, 4);
    EXPECT_FLOAT_EQ(set.outline.size, 0.3f);
    EXPECT_EQ(set.outline.color, COLORREF(0x123456));
    set.ApplyTo(element.Get());
    // Three objects went in and two come out, as the two shadows have become one record.
    const std::vector<CLSID> classes = EffectClasses(element.Get());
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(classes[0], CLSID_DropShadowEffect);
    EXPECT_EQ(classes[1], CLSID_OutlineEffect);
    // New objects carry every value of the records (none of them the engine's own default).
    ComPtr<IDropShadowEffect> shadow = EffectAt<IDropShadowEffect>(element.Get(), 0);
    ASSERT_TRUE(shadow);
    // The variable second still holds a reference to the old object, so its address cannot have
    // been reused and unequal pointers do prove a new object.
    EXPECT_NE(shadow.Get(), second.Get()) << "a new object";
    // All start at zero, a value none of the checks below expects, so a getter that wrote nothing
    // would be noticed.
    float opacity = 0, angle = 0, distance = 0, size = 0, spread = 0;
    COLORREF colour = 0;
    LONG units = 0;
    shadow->get_Opacity(&opacity);
    shadow->get_Angle(&angle);
    shadow->get_Color(&colour);
    shadow->get_Units(&units);
    shadow->get_Distance(&distance);
    shadow->get_Size(&size);
    shadow->get_Spread(&spread);
    EXPECT_FLOAT_EQ(opacity, 0.3f);
    EXPECT_FLOAT_EQ(angle, 0.25f);
    EXPECT_EQ(colour, COLORREF(0x00405060));
    EXPECT_EQ(units, 4);
    EXPECT_FLOAT_EQ(distance, 0.75f);
    EXPECT_FLOAT_EQ(size, 0.02f);
    EXPECT_FLOAT_EQ(spread, 0.04f);
    ComPtr<IOutlineEffect> written = EffectAt<IOutlineEffect>(element.Get(), 1);
    ASSERT_TRUE(written);
    // Both variables still hold the shadow's values and are reset, so that nothing left over can
    // pass for the outline's.
    colour = 0;
    size = 0;
    written->get_Color(&colour);
    written->get_Size(&size);
    EXPECT_EQ(colour, COLORREF(0x123456));
    EXPECT_FLOAT_EQ(size, 0.3f);
}

TEST_F(DesignEffectsRecords, ANewInnerGlowSendsZeroForItsSettingAndTheBevelPassesThrough)
{
    // A glow from the centre read in leaves its setting in the record; a glow switched on fresh
    // sends the default 0.
    ComPtr<IInnerGlowEffect> centre = AddEffect<IInnerGlowEffect>(CLSID_InnerGlowEffect);
    ASSERT_TRUE(centre);
    ASSERT_EQ(centre->put_Source(1), S_OK);
    CDesignEffects read(CDesignEffects::Frame{4, 50, 70});
    read.LoadFrom(element.Get());
    EXPECT_TRUE(read.innerGlow.on);
    EXPECT_EQ(read.innerGlow.setting, 1);
    // Without this the glow with source 1 would be loaded into the second set too, and its setting
    // would be 1 where the test expects the default 0.
    ASSERT_EQ(element->Clear(), S_OK);

    ComPtr<IBevelEmbossEffect> bevel = AddEffect<IBevelEmbossEffect>(CLSID_BevelEmbossEffect);
    ASSERT_TRUE(bevel);
    // These four values are written to the engine object, taken up by LoadFrom and expected again
    // on the new object that ApplyTo creates, with nothing in between editing them.
    ASSERT_EQ(bevel->put_Style(2), S_OK);
    ASSERT_EQ(bevel->put_Technique(1), S_OK);
    ASSERT_EQ(bevel->put_Soften(0.05f), S_OK);
    ASSERT_EQ(bevel->put_HighlightColor(0x00C0C0C0), S_OK);
    CDesignEffects set(CDesignEffects::Frame{4, 50, 70});
    set.LoadFrom(element.Get());
    EXPECT_TRUE(set.bevelEmboss.on);
    EXPECT_EQ(set.bevelEmboss.technique, 1);
    // Switched on after the load, so the record still has the defaults for code 4: setting 0,
    // choke 8, units 4. ApplyTo puts it ahead of the bevel, although the bevel was on the element
    // first.
    set.innerGlow.on = true;
    set.ApplyTo(element.Get());
    const std::vector<CLSID> classes = EffectClasses(element.Get());
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(classes[0], CLSID_InnerGlowEffect);
    EXPECT_EQ(classes[1], CLSID_BevelEmbossEffect);
    ComPtr<IInnerGlowEffect> glow = EffectAt<IInnerGlowEffect>(element.Get(), 0);
    ASSERT_TRUE(glow);
    // Starts at -1 because 0 is the expected answer; an untouched variable must not pass.
    SHORT source = -1;
    float choke = 0;
    LONG units = 0;
    glow->get_Source(&source);
    glow->get_Choke(&choke);
    glow->get_Units(&units);
    EXPECT_EQ(source, 0) << "the 16-bit setting";
    EXPECT_FLOAT_EQ(choke, 8.0f) << "choke in millimetres";
    EXPECT_EQ(units, 4);
    ComPtr<IBevelEmbossEffect> again = EffectAt<IBevelEmbossEffect>(element.Get(), 1);
    ASSERT_TRUE(again);
    SHORT style = -1, technique = -1;
    float soften = 0;
    COLORREF highlight = 0;
    again->get_Style(&style);
    again->get_Technique(&technique);
    again->get_Soften(&soften);
    again->get_HighlightColor(&highlight);
    EXPECT_EQ(style, 2);
    EXPECT_EQ(technique, 1);
    EXPECT_FLOAT_EQ(soften, 0.05f);
    EXPECT_EQ(highlight, COLORREF(0x00C0C0C0));
}

TEST_F(DesignEffectsRecords, ACopiedSetIsIndependentOfItsSource)
{
    CDesignEffects set(CDesignEffects::Frame{3, 2, 3});
    CDesignEffects copy = set;
    copy.outline.on = true;
    EXPECT_FALSE(set.outline.on);
    // The list from Effects() has to point into the copy itself. Pointers carried over from the
    // source would make a loop over the copy change the source's records. Index 3 is the outline.
    EXPECT_EQ(copy.Effects()[3], &copy.outline);
}

// The sheet over a set; the preview writes the set into the element each time.
class DesignEffectsSheet : public DesignEffectsRecords {
protected:
    // The sheet's preview callback, a plain function with the fixture as its context. It counts
    // the calls and writes the set as it stands, so the element shows an edit while the sheet is
    // still open.
    static int Preview(void* context)
    {
        auto* self = static_cast<DesignEffectsSheet*>(context);
        ++self->previews;
        self->set.ApplyTo(self->element.Get());
        return 1;
    }
    CDesignEffectPpg* Open(int index, const CDesignEffects::Frame& frame)
    {
        // Assigns over the same set object that a sheet opened before may still be working on;
        // OpenSet then replaces that sheet.
        set = CDesignEffects(frame);
        return OpenSet(index);
    }
    CDesignEffectPpg* OpenSet(int index)
    {
        // The new dialog is built before the old one is destroyed. Page pointers taken from the
        // old dialog are not to be used after this, which is why the tests take the returned page
        // each time. The pages edit the fixture's set directly, so tests read results from it.
        dialog = std::make_unique<CDesignEffectsDlg>(set, nullptr, &DesignEffectsSheet::Preview, this);
        dialog->SetActivePage(index);
        return dialog->Page(index);
    }
    // Declared before dialog, so it is destroyed after it: members go in reverse order, and the
    // sheet must not outlive the set it edits.
    CDesignEffects set{CDesignEffects::Frame{2, 1, 1}};
    std::unique_ptr<CDesignEffectsDlg> dialog;
    int previews = 0;
};

TEST_F(DesignEffectsSheet, TheSheetHasFourPagesInTheTreeAndBuildsOnlyThoseShown)
{
    Open(0, CDesignEffects::Frame{3, 2, 3});
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Effects"));
    ASSERT_EQ(dialog->GetPageCount(), 4);
    const char* captions[] = {"Drop shadow", "Outer glow", "Inner glow", "Outline"};
    const int templates[] = {765, 766, 767, 769};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dialog->Tree()->topLevelItem(i)->text(0), QString::fromLatin1(captions[i]));
        EXPECT_EQ(dialog->Page(i)->TemplateId(), templates[i]);
        // Open made page 0 the active one; the others are not initialised until they are shown.
        EXPECT_EQ(dialog->Page(i)->IsInitialised(), i == 0);
    }
    // The accessors return null for a control the page does not have. Page 2 finds its choke edit,
    // 3780, although the loop has just seen that page not yet initialised.
    EXPECT_TRUE(dialog->Page(0)->Angle());
    EXPECT_FALSE(dialog->Page(1)->Angle());
    EXPECT_TRUE(dialog->Page(2)->Length(3780));
    EXPECT_FALSE(dialog->Page(3)->Length(3779));
    dialog->Tree()->setCurrentItem(dialog->Tree()->topLevelItem(2));
    EXPECT_EQ(dialog->GetActiveIndex(), 2);
    EXPECT_TRUE(dialog->Page(2)->IsInitialised());
    EXPECT_EQ(previews, 0) << "opening a page changes nothing";
}

TEST_F(DesignEffectsSheet, UnitCodeOneOpensAsRelativeWithTheListDisabled)
{
    set = CDesignEffects(CDesignEffects::Frame{1, 1, 1});
    // With the effect on, the page's controls are enabled, so the disabled units list checked
    // below comes from its having a single entry and not from the effect being off.
    set.dropShadow.on = true;
    CDesignEffectPpg* page = OpenSet(0);
    // Opening the page rewrites the record's code 1 to 2.
    EXPECT_EQ(set.dropShadow.units, 2);
    EXPECT_EQ(page->Units()->SelectedText(), QStringLiteral("relative"));
    EXPECT_EQ(page->Units()->Items().size(), 1u);
    EXPECT_FALSE(page->Units()->isEnabled());
    EXPECT_TRUE(page->Opacity()->isEnabled());
    EXPECT_EQ(page->Length(3777)->text(), QStringLiteral("10")) << "0.1 of the element";
    set = CDesignEffects(CDesignEffects::Frame{4, 50, 80});
    page = OpenSet(1);
    ASSERT_EQ(page->Units()->Items().size(), 2u);
    EXPECT_EQ(page->Units()->SelectedText(), QStringLiteral("mm/10"));
    EXPECT_EQ(page->Length(3779)->text(), QStringLiteral("80")) << "8 mm in tenths";
}

TEST_F(DesignEffectsSheet, AnglesShowInDegreesAndGoBackAsTurns)
{
    CDesignEffectPpg* page = Open(0, CDesignEffects::Frame{3, 2, 3});
    EXPECT_EQ(page->Angle()->text(), QStringLiteral("-45\u00B0"));
    EXPECT_EQ(page->Opacity()->text(), QStringLiteral("50%"));
    // The same angle typed in is stored as a positive turn: -45 / 360 = -0.125, plus 1 gives
    // 0.875. The default -0.125 and 0.875 are the same direction.
    page->Angle()->setText(QStringLiteral("-45"));
    EXPECT_FLOAT_EQ(set.dropShadow.angle, 0.875f);
    EXPECT_GT(previews, 0);
    page->Angle()->setText(QStringLiteral("90"));
    EXPECT_FLOAT_EQ(set.dropShadow.angle, 0.25f);
    page->Angle()->setText(QString());
    EXPECT_FLOAT_EQ(set.dropShadow.angle, 0.875f) << "empty reads as the value at open";
    page->Opacity()->setText(QStringLiteral("75"));
    EXPECT_FLOAT_EQ(set.dropShadow.opacity, 0.75f);
    const struct {
        float turn;
        int degrees;
    } cases[] = {{-0.125f, -45}, {0.9f, -36}, {0.5f, -180}, {0.25f, 90}, {0, 0}, {0.499f, 179}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turn);
        EXPECT_EQ(CDesignEffectPpg::TurnToDegrees(c.turn), c.degrees);
    }
    EXPECT_FLOAT_EQ(CDesignEffectPpg::DegreesToTurn(-36), 0.9f);
    set.dropShadow.angle = 0.9f;
    page = OpenSet(0);
    EXPECT_EQ(page->Angle()->GetParsedValue(), -36);
}

TEST_F(DesignEffectsSheet, AnEditReadsAsTheIntegerAtTheStartOfItsText)
{
    CDesignEffectPpg* page = Open(2, CDesignEffects::Frame{3, 2, 3});
    const struct {
        const char* text;
        float opacity;
    } cases[] = {{"25 percent", 0.25f}, {"abc", 0}, {"  7", 0.07f}, {"-3", -0.03f}, {"   ", 0.8f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        page->Opacity()->setText(QString::fromLatin1(c.text));
        EXPECT_FLOAT_EQ(set.innerGlow.opacity, c.opacity);
    }
    page->Length(3780)->setText(QStringLiteral("12mm"));
    EXPECT_FLOAT_EQ(set.innerGlow.choke, 0.12f);
    page->Length(3780)->setText(QStringLiteral(" "));
    EXPECT_FLOAT_EQ(set.innerGlow.choke, 0.16f) << "a blank edit reads as the value at open";
}

TEST_F(DesignEffectsSheet, SixteenInchHundredthsShowForty_mmTenthsAndFifteenBack)
{
    CDesignEffectPpg* page = Open(0, CDesignEffects::Frame{3, 2, 3});
    ASSERT_EQ(page->Length(3777)->text(), QStringLiteral("16"));
    // Setting the list from code is followed by the signal a user's choice would send, and the
    // page converts on that signal.
    page->Units()->SetIntValue(4);
    emit page->Units()->ItemChosen();
    EXPECT_EQ(page->CurrentUnits(), 4);
    // 0.16 inch is 4.064 mm, or 40.64 tenths, cut to 40. The record takes the shown integer, so it
    // holds 4.0 and not 4.064; going back, 4 mm is 0.1575 inch, cut to 15.
    EXPECT_EQ(page->Length(3777)->text(), QStringLiteral("40"));
    EXPECT_EQ(page->Length(3778)->text(), QStringLiteral("40"));
    EXPECT_EQ(set.dropShadow.units, 4);
    EXPECT_FLOAT_EQ(set.dropShadow.distance, 4.0f);
    EXPECT_EQ(page->Length(3777)->GetSliderMaximum(), 761) << "3 inches are 76.2 mm, a hair under in doubles, truncated";
    page->Length(3777)->setText(QString());
    EXPECT_FLOAT_EQ(set.dropShadow.distance, 4.0f) << "the value at open was converted too";
    page->Units()->SetIntValue(3);
    emit page->Units()->ItemChosen();
    EXPECT_EQ(page->Length(3777)->text(), QStringLiteral("15"));
    EXPECT_EQ(set.dropShadow.units, 3);
    EXPECT_FLOAT_EQ(set.dropShadow.distance, 0.15f);
}

TEST_F(DesignEffectsSheet, LengthRangesFollowTheFrame)
{
    // Expected slider maximum of one length edit, for a frame in inches and for a relative one.
    // The maxima scale with the 3 inch side: 300 hundredths is all of it, 30 a tenth and 15 a
    // twentieth; against a relative side of 1 these are 100, 10 and 5.
    struct RangeCase {
        int page;
        int id;
        int inches; // a 2 by 3 inch frame in inch/100
        int relative;
    };
    const RangeCase cases[] = {{0, 3777, 300, 100}, {0, 3778, 30, 10}, {0, 3779, 30, 10}, {1, 3778, 30, 10},
                               {1, 3779, 30, 10},   {2, 3778, 30, 10},  {2, 3780, 15, 5},  {3, 3778, 30, 10}};
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.id);
        // The same control id occurs on several pages, so a failure message needs the page as
        // well.
        SCOPED_TRACE(c.page);
        EXPECT_EQ(Open(c.page, CDesignEffects::Frame{3, 2, 3})->Length(c.id)->GetSliderMaximum(), c.inches);
        EXPECT_EQ(Open(c.page, CDesignEffects::Frame{2, 1, 1})->Length(c.id)->GetSliderMinimum(), 0);
        EXPECT_EQ(Open(c.page, CDesignEffects::Frame{2, 1, 1})->Length(c.id)->GetSliderMaximum(), c.relative);
    }
}

TEST_F(DesignEffectsSheet, UncheckingOnDisablesThePageAndTakesTheEffectOutOfThePreview)
{
    set = CDesignEffects(CDesignEffects::Frame{3, 2, 3});
    set.outline.on = true;
    set.dropShadow.on = true;
    // The element starts with both effects, so the one left after the click shows that the preview
    // has rewritten it.
    set.ApplyTo(element.Get());
    CDesignEffectPpg* page = OpenSet(3);
    EXPECT_TRUE(page->On()->isChecked());
    EXPECT_TRUE(page->Colour()->isEnabled());
    // The On box itself stays usable, as it has to switch the page back on below.
    page->On()->click();
    EXPECT_FALSE(set.outline.on);
    for (QWidget* control : std::initializer_list<QWidget*>{page->Opacity(), page->Colour(), page->Units(), page->Length(3778)})
        EXPECT_FALSE(control->isEnabled());
    const std::vector<CLSID> classes = EffectClasses(element.Get());
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(classes[0], CLSID_DropShadowEffect);
    page->On()->click();
    EXPECT_TRUE(page->Length(3778)->isEnabled());
    EXPECT_TRUE(page->Units()->isEnabled());
    EXPECT_EQ(EffectClasses(element.Get()).size(), 2u);
    // The picker is given the colour and then made to send its signal, as a pick by hand would;
    // the record follows the signal.
    page->Colour()->SetColour(0x00FF00);
    emit page->Colour()->colourPicked(0x00FF00);
    EXPECT_EQ(set.outline.color, COLORREF(0x00FF00));
}

} // namespace
