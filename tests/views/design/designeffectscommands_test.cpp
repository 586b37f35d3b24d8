// The canvas's Object effects commands on a real design file with the engine's effect objects: Set
// effects previewed and cancelled or confirmed as one undo state, Copy into the store of the
// element's frame units, Paste into a mixed selection, and their enabling.
#include "canvasfixture.h"
#include "canvastestutil.h"
#include "imagelib/imagelibinterfaces.h"
#include "testlayereffects.h"
#include "views/design/designcanvaswindow.h"
#include "views/design/designeffectsdlg.h"
#include "views/design/designersettings.h"
#include "views/design/designimageview.h"
#include "zorimage/enginecalls.h"
#include "tests/support/regsvr.h"

#include <QCheckBox>
#include <QTimer>
#include <functional>

using namespace zorImage;
using namespace canvastest;
using namespace testeffects;

namespace {

// Opens a design file on a canvas for each test and runs the commands through the view. The
// helpers reach the elements through composition, so a test that changes to another design has to
// reassign that member as well.
class EffectsCommands : public CanvasFixture {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(RegisterEngineClasses(), S_OK);
    }
    void SetUp() override
    {
        folder = testenv::NewFolder(QStringLiteral("effectscommands"));
        // Three elements, addressed by index from here on: 0 and 1 have frames in inches, 2 one
        // relative to its parent.
        OpenCanvas(folder + QStringLiteral("/effects.plt"),
                   {TZorFrame{Inches, 2, 2, 2, 1, 0}, TZorFrame{Inches, 5, 6, 2, 1, 0}, TZorFrame{Parent, 0.75, 0.2, 0.2, 0.1, 0}});
    }
    ComPtr<IImageEffectible> Child(int index)
    {
        // Looked up anew at each call, so it follows the current composition and sees the effects
        // as they are after an undo or a paste.
        return engine::Query<IImageEffectible>(ChildAt(composition.Get(), index));
    }
    // An ASSERT in a helper leaves the helper alone; the calling test goes on and fails at its own
    // checks.
    void AddEffect(int child, const CLSID& clsid)
    {
        ComPtr<IUnknown> object;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(object.ReleaseAndGetAddressOf())), S_OK);
        ASSERT_EQ(Child(child)->Add(object.Get()), S_OK);
    }
    // Runs Set effects, handing the open sheet to the step.
    bool RunSetEffects(std::function<void(CDesignEffectsDlg*)> step)
    {
        // The command opens the sheet modally and returns when it is closed, so the step has to
        // run while OnCommand is still on the stack. The steps below close the sheet themselves
        // with reject or accept.
        return ReplyToModal(step, [this] { view->OnCommand(CDesignImageView::kSetEffectsCommand); });
    }

    QString folder;
};

TEST_F(EffectsCommands, TheCommandsNeedADesignAndTheirSelection)
{
    // Nothing is selected yet, and all three are disabled. With one element all are enabled, Paste
    // even though nothing has been copied in this test; with two, Paste alone remains, since Set
    // and Copy work on a single element.
    for (unsigned id : {CDesignImageView::kSetEffectsCommand, CDesignImageView::kCopyEffectsCommand, CDesignImageView::kPasteEffectsCommand})
        EXPECT_FALSE(Enabled(id)) << id;
    SelectItems({0});
    for (unsigned id : {CDesignImageView::kSetEffectsCommand, CDesignImageView::kCopyEffectsCommand, CDesignImageView::kPasteEffectsCommand})
        EXPECT_TRUE(Enabled(id)) << id;
    SelectItems({0, 1});
    EXPECT_FALSE(Enabled(CDesignImageView::kSetEffectsCommand));
    EXPECT_FALSE(Enabled(CDesignImageView::kCopyEffectsCommand));
    EXPECT_TRUE(Enabled(CDesignImageView::kPasteEffectsCommand));
}

TEST_F(EffectsCommands, CancelAfterPreviewsRestoresTheEffectsAndOkIsOneUndoState)
{
    AddEffect(0, CLSID_OutlineEffect);
    ComPtr<IOutlineEffect> old = EffectAt<IOutlineEffect>(Child(0).Get(), 0);
    ASSERT_TRUE(old);
    // The outline's own units decide how the sheet reads its lengths. In inches, the 5 typed
    // further down means 0.05.
    ASSERT_EQ(old->put_Units(Inches), S_OK);
    SelectItems({0});
    // Filled inside the step, because after the reject the element no longer has the previewed
    // effects.
    std::vector<CLSID> previewed;
    ASSERT_TRUE(RunSetEffects([&](CDesignEffectsDlg* dialog) {
        dialog->Page(0)->On()->click();
        dialog->Page(0)->Opacity()->setText(QStringLiteral("30"));
        previewed = EffectClasses(Child(0).Get());
        dialog->reject();
    }));
    ASSERT_EQ(previewed.size(), 2u) << "the preview shows the drop shadow on the element";
    EXPECT_EQ(previewed[0], CLSID_DropShadowEffect);
    std::vector<CLSID> after = EffectClasses(Child(0).Get());
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0], CLSID_OutlineEffect);

    // The undo position runs in a ring of 32, so the difference is taken modulo 32 below: from 31
    // to 0 it is (0 - 31 + 32) % 32 = 1.
    const int before = view->Undo().Current();
    ASSERT_TRUE(RunSetEffects([&](CDesignEffectsDlg* dialog) {
        dialog->Page(0)->On()->click();
        dialog->Page(0)->Opacity()->setText(QStringLiteral("30"));
        // Pages are initialised when first shown, so the outline page is made active before its
        // size is edited.
        dialog->SetActivePage(3);
        dialog->Page(3)->Length(3778)->setText(QStringLiteral("5"));
        dialog->accept();
    }));
    after = EffectClasses(Child(0).Get());
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], CLSID_DropShadowEffect);
    EXPECT_EQ(after[1], CLSID_OutlineEffect);
    ComPtr<IDropShadowEffect> shadow = EffectAt<IDropShadowEffect>(Child(0).Get(), 0);
    ASSERT_TRUE(shadow);
    float opacity = 0, size = 0;
    shadow->get_Opacity(&opacity);
    EXPECT_FLOAT_EQ(opacity, 0.3f);
    ComPtr<IOutlineEffect> outline = EffectAt<IOutlineEffect>(Child(0).Get(), 1);
    ASSERT_TRUE(outline);
    outline->get_Size(&size);
    EXPECT_FLOAT_EQ(size, 0.05f) << "5 hundredths of an inch";
    EXPECT_EQ((view->Undo().Current() - before + 32) % 32, 1) << "one undo state";
    EXPECT_EQ(view->SelectionCount(), 1) << "the edited element is selected";
    // One undo has to take back both edits, the new shadow and the changed outline size, though
    // the previews rewrote the element several times.
    view->OnEditUndo();
    after = EffectClasses(Child(0).Get());
    ASSERT_EQ(after.size(), 1u) << "undo brings back the outline alone";
    EXPECT_EQ(after[0], CLSID_OutlineEffect);
}

// The canvas shows the effects being edited while the sheet is open, and the old look again
// after a cancel.
TEST_F(EffectsCommands, ThePreviewDrawsTheEffectOnTheCanvasAndCancelTakesItAway)
{
    // An empty hole draws nothing to cast a shadow: a blue fill of the image library does.
    ASSERT_TRUE(RegisterWithRegsvr(REGSVR_PATH, FOTRIX_PATH));
    ComPtr<IImage> fill;
    ASSERT_EQ(CoCreateInstance(imagelib::CLSID_FillImage, nullptr, CLSCTX_ALL, IID_IImage,
                               reinterpret_cast<void**>(fill.ReleaseAndGetAddressOf())),
              S_OK);
    ASSERT_EQ(engine::Query<imagelib::IFillImage>(fill)->SetColors(0x00FF0000, 0x00FF0000), S_OK);
    // Added after the three holes, so its index is 3.
    AddItem(composition.Get(), fill.Get(), TZorFrame{Inches, 4, 8, 2, 1, 0});
    QApplication::processEvents();
    SelectItems({3});
    QApplication::processEvents();
    // Taken after the selection is made, so that any selection marks are in this picture as well
    // as in the later ones and the effect is the only difference.
    const QImage before = view->Control().grab().toImage();
    QImage previewed;
    ASSERT_TRUE(RunSetEffects([&](CDesignEffectsDlg* dialog) {
        dialog->Page(0)->On()->click();
        // Full opacity in place of the default 50 percent makes the shadow's change to the picture
        // as strong as it can be.
        dialog->Page(0)->Opacity()->setText(QStringLiteral("100"));
        // The step runs inside the command, so pending paints are handled here before the canvas
        // is grabbed.
        QApplication::processEvents();
        previewed = view->Control().grab().toImage();
        dialog->reject();
    }));
    // Images of different sizes are unequal in any case; with the size equal, the next check is
    // about what is drawn.
    ASSERT_EQ(previewed.size(), before.size());
    EXPECT_NE(previewed, before) << "the shadow shows while the sheet is open";
    QApplication::processEvents();
    EXPECT_EQ(view->Control().grab().toImage(), before) << "cancel brings the old look back";
}

TEST_F(EffectsCommands, CopyFillsTheStoreOfTheFrameUnitsAndPasteGivesEachElementItsStore)
{
    AddEffect(0, CLSID_OuterGlowEffect);
    AddEffect(2, CLSID_InnerGlowEffect);
    // Hole 2 has a frame relative to the page, the others one in inches.
    SelectItems({0});
    view->OnCommand(CDesignImageView::kCopyEffectsCommand);
    // There are two stores, 1 for elements in unit code 1 and 2 for the others here. Element 0 in
    // inches and element 2 relative to its parent both go to store 2.
    EXPECT_TRUE(view->CopiedEffects(2).outerGlow.on);
    EXPECT_FALSE(view->CopiedEffects(1).outerGlow.on);
    SelectItems({2});
    view->OnCommand(CDesignImageView::kCopyEffectsCommand);
    EXPECT_TRUE(view->CopiedEffects(2).innerGlow.on);
    EXPECT_FALSE(view->CopiedEffects(2).outerGlow.on) << "a copy replaces the store";
    SelectItems({0, 1, 2});
    view->OnCommand(CDesignImageView::kPasteEffectsCommand);
    for (int i = 0; i < 3; ++i) {
        const std::vector<CLSID> classes = EffectClasses(Child(i).Get());
        // Element 0 had an outer glow of its own. A single inner glow on it means that pasting
        // replaces the effects and does not add to them.
        ASSERT_EQ(classes.size(), 1u) << i;
        EXPECT_EQ(classes[0], CLSID_InnerGlowEffect) << i;
    }
}

// Pasted effects are a change of the design: it is to be saved, and each element pasted into is
// one undo state.
TEST_F(EffectsCommands, PasteMarksTheDesignChangedWithOneUndoStatePerElement)
{
    AddEffect(0, CLSID_OuterGlowEffect);
    SelectItems({0});
    view->OnCommand(CDesignImageView::kCopyEffectsCommand);
    // Clears the changed mark after the setup and the copy, so that only the paste can set it
    // again.
    design->SetWritten();
    const int before = view->Undo().Current();
    SelectItems({1, 2});
    view->OnCommand(CDesignImageView::kPasteEffectsCommand);
    EXPECT_TRUE(design->IsDirty()) << "closing asks to save the pasted effects";
    EXPECT_EQ((view->Undo().Current() - before + 32) % 32, 2);
    for (int i : {1, 2})
        EXPECT_EQ(EffectClasses(Child(i).Get()).size(), 1u) << i;
    // Two elements were pasted into, so it takes two undo steps to clear them both.
    view->OnEditUndo();
    view->OnEditUndo();
    for (int i : {1, 2})
        EXPECT_TRUE(EffectClasses(Child(i).Get()).empty()) << "undo takes the pasted effects off: " << i;
}

// The items' frames come in their composition's unit code, so an element in unit code 1 lives in
// a composition of that code; the stores outlive a change of design.
TEST_F(EffectsCommands, CopyFromAUnitOneElementAndFromAnotherFillsTwoStoresAndPasteTakesTheMatchingOne)
{
    std::shared_ptr<CDesignTemplate> raw = NewTemplate(0, false);
    raw->SetSize(DesignSize{Raw1, 800, 1000, 0});
    ComPtr<IImage> rawComposition = raw->GetDefaultImage(true);
    const TZorFrameSize size{Raw1, 800, 1000, 0};
    // The composition gets the same size and unit code as the design before items are added, as
    // their frames are read in its code.
    ASSERT_EQ(rawComposition->put_Frame(&size), S_OK);
    AddItem(rawComposition.Get(), NewHole().Get(), TZorFrame{Raw1, 200, 200, 200, 100, 0});
    AddItem(rawComposition.Get(), NewHole().Get(), TZorFrame{Raw1, 500, 600, 200, 100, 0});
    // Has to come before composition is reassigned: this shadow belongs to element 1 of the design
    // in inches and is copied from there later.
    AddEffect(1, CLSID_DropShadowEffect);
    // Kept so that the helpers can be pointed back at the first design.
    ComPtr<IImage> inches = composition;
    auto proxy = std::make_shared<CDesignProxy>();
    proxy->design = raw;
    view->SetDesignProxy(proxy);
    QApplication::processEvents();
    // The view now shows the other design, and the helpers must follow it; otherwise the next
    // effect would land on the design in inches.
    composition = rawComposition;
    AddEffect(0, CLSID_OutlineEffect);
    SelectItems({0});
    view->OnCommand(CDesignImageView::kCopyEffectsCommand);
    EXPECT_TRUE(view->CopiedEffects(1).outline.on);
    EXPECT_FALSE(view->CopiedEffects(2).outline.on) << "store 2 is untouched";
    EXPECT_EQ(view->CopiedEffects(2).frame.units, 2) << "the stores start from the default frame";

    auto back = std::make_shared<CDesignProxy>();
    back->design = design;
    view->SetDesignProxy(back);
    QApplication::processEvents();
    composition = inches;
    SelectItems({1});
    view->OnCommand(CDesignImageView::kCopyEffectsCommand);
    EXPECT_TRUE(view->CopiedEffects(2).dropShadow.on);
    EXPECT_FALSE(view->CopiedEffects(2).outline.on);
    EXPECT_TRUE(view->CopiedEffects(1).outline.on) << "store 1 keeps its copy";
    // Neither element has effects yet. Their frames are in inches and relative to the parent, so
    // both take the drop shadow from store 2 and not the outline waiting in store 1.
    SelectItems({0, 2});
    view->OnCommand(CDesignImageView::kPasteEffectsCommand);
    for (int i : {0, 2}) {
        const std::vector<CLSID> classes = EffectClasses(Child(i).Get());
        ASSERT_EQ(classes.size(), 1u) << i;
        EXPECT_EQ(classes[0], CLSID_DropShadowEffect) << i;
    }

    view->SetDesignProxy(proxy);
    QApplication::processEvents();
    composition = rawComposition;
    // Back in the design of code 1, store 1 is used, though the latest copy went to store 2.
    // Element 0 already has an outline and still ends with one, while element 1 gets its first.
    SelectItems({0, 1});
    view->OnCommand(CDesignImageView::kPasteEffectsCommand);
    for (int i : {0, 1}) {
        const std::vector<CLSID> classes = EffectClasses(Child(i).Get());
        ASSERT_EQ(classes.size(), 1u) << i;
        EXPECT_EQ(classes[0], CLSID_OutlineEffect) << i;
    }
}

} // namespace
