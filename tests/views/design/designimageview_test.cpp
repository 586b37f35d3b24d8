// The designer canvas over a real design file: binding, the frame exchange, batches, the
// clipboard, the undo ring of 32 with redo discarded by a new edit, and a saved edit reopened.
#include "canvastestutil.h"
#include "views/controls/framevariant.h"
#include "views/design/designcanvaswindow.h"
#include "views/design/designersettings.h"
#include "views/design/designimageview.h"

#include "design/designevents.h"
#include "platform/com/safearray.h"

#include <QAction>
#include <QTest>
#include <stdexcept>

using namespace zorImage;
using namespace canvastest;

namespace {

class DesignCanvas : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetDesignerSettings() = DesignerSettings();
        path = testenv::NewFolder(QStringLiteral("canvas")) + QStringLiteral("/two.plt");
        design = SavedDesign(path, 8, 10, {TZorFrame{Inches, 2, 2, 2, 2, 0}, TZorFrame{Inches, 6, 8, 2, 2, 0}});
        ASSERT_TRUE(design);
        window = std::make_unique<CDesignCanvasWindow>(design, 0, 0);
        window->resize(600, 700);
        window->show();
        QApplication::processEvents();
        view = window->View();
        composition = design->GetDefaultImage(true);
    }
    void TearDown() override { window.reset(); }
    CImageCompositeCtrl& Ctrl() { return view->Control(); }
    // Drags the item at index by whole inches.
    void DragItem(int index, int inchesRight)
    {
        const QPoint from = PixelCentre(Ctrl(), index);
        const double ppi = Ctrl().GetLayout().composition.width() / 8.0;
        Ctrl().OnLButtonDown(Qt::NoModifier, from);
        Ctrl().OnMouseMove(Qt::NoModifier, from + QPoint(int(ppi * inchesRight / 2), 0));
        Ctrl().OnMouseMove(Qt::NoModifier, from + QPoint(int(ppi * inchesRight), 0));
        Ctrl().OnLButtonUp(Qt::NoModifier, from + QPoint(int(ppi * inchesRight), 0));
    }

    QString path;
    std::shared_ptr<CDesignTemplate> design;
    std::unique_ptr<CDesignCanvasWindow> window;
    CDesignImageView* view = nullptr;
    ComPtr<IImage> composition;
};

TEST_F(DesignCanvas, TheCanvasShowsTheEditedVersionWithItsItems)
{
    EXPECT_EQ(ComPtr<IUnknown>(Ctrl().GetComposition()).As<IUnknown>().Get(),
              ComPtr<IUnknown>(composition.Get()).As<IUnknown>().Get());
    EXPECT_EQ(Ctrl().objectName(), QStringLiteral("3021"));
    EXPECT_EQ(Ctrl().size(), view->size());
    EXPECT_FALSE(view->CanEditUndo());
    EXPECT_FALSE(window->Action(QStringLiteral("undo"))->isEnabled());
}

TEST_F(DesignCanvas, ADragIsOneUndoStateAndUndoRestoresTheDesignAsLoaded)
{
    DragItem(1, 1);
    EXPECT_NEAR(ChildFrame(composition.Get(), 0).cx, 3, 1e-9);
    EXPECT_TRUE(design->IsDirty());
    EXPECT_EQ(view->Undo().Current(), 1);
    ASSERT_TRUE(view->CanEditUndo());
    view->OnEditUndo();
    EXPECT_NEAR(ChildFrame(composition.Get(), 0).cx, 2, 1e-9);
    // The selection stored with the state comes back: the item pressed before it moved.
    EXPECT_EQ(Ctrl().GetSelection()->GetSize(), 1);
    ASSERT_TRUE(view->CanEditRedo());
    view->OnEditRedo();
    EXPECT_NEAR(ChildFrame(composition.Get(), 0).cx, 3, 1e-9);
    EXPECT_EQ(Ctrl().GetSelection()->GetSize(), 1);
}

TEST_F(DesignCanvas, TheRingKeepsThirtyOneStepsAndANewEditDiscardsRedo)
{
    ASSERT_EQ(view->Undo().Capacity(), 32);
    Ctrl().OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    Ctrl().OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    ASSERT_EQ(Ctrl().GetSelection()->GetSize(), 1);
    for (int i = 0; i < 40; ++i)
        Ctrl().OnKeyDown(Qt::Key_Right, Qt::NoModifier);
    const double last = ChildFrame(composition.Get(), 1).cx;
    EXPECT_NEAR(last, 6 + 4.0, 1e-9);
    int steps = 0;
    while (view->CanEditUndo()) {
        view->OnEditUndo();
        ++steps;
    }
    EXPECT_EQ(steps, 31);
    EXPECT_NEAR(ChildFrame(composition.Get(), 1).cx, last - 3.1, 1e-9);
    view->OnEditRedo();
    view->OnEditRedo();
    EXPECT_NEAR(ChildFrame(composition.Get(), 1).cx, last - 2.9, 1e-9);
    // A new change after an undo: the redo states are gone.
    view->OnEditUndo();
    Ctrl().SetSelection(nullptr);
    Ctrl().OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    Ctrl().OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    Ctrl().OnKeyDown(Qt::Key_Down, Qt::NoModifier);
    EXPECT_FALSE(view->CanEditRedo());
    EXPECT_EQ(view->Undo().Current(), view->Undo().Newest());
    EXPECT_EQ((view->Undo().Current() - view->Undo().Oldest() + 32) % 32, 2);
    view->OnEditUndo();
    view->OnEditUndo();
    EXPECT_FALSE(view->CanEditUndo());
    EXPECT_NEAR(ChildFrame(composition.Get(), 1).cx, last - 3.1, 1e-9);
}

TEST_F(DesignCanvas, UndoStatesAreRealCopiesOfTheComposition)
{
    DragItem(1, 1);
    const auto& records = view->Undo().Records();
    ASSERT_TRUE(records[0].composition);
    ASSERT_TRUE(records[1].composition);
    EXPECT_NE(ComPtr<IUnknown>(records[0].composition.Get()).As<IUnknown>().Get(),
              ComPtr<IUnknown>(composition.Get()).As<IUnknown>().Get());
    ComPtr<IImage> first = ComPtr<IUnknown>(records[0].composition.Get()).As<IImage>();
    ComPtr<IImage> second = ComPtr<IUnknown>(records[1].composition.Get()).As<IImage>();
    EXPECT_NEAR(ChildFrame(first.Get(), 0).cx, 2, 1e-9);
    EXPECT_NEAR(ChildFrame(second.Get(), 0).cx, 3, 1e-9);
}

TEST_F(DesignCanvas, ASavedEditShowsWhenTheDesignIsOpenedAgain)
{
    DragItem(2, -2);
    Ctrl().DeleteSelection();
    view->OnSelectionChanged();
    DragItem(1, 2);
    ASSERT_TRUE(window->Save());
    EXPECT_FALSE(design->IsDirty());
    window.reset();
    design.reset();
    composition = nullptr;
    std::shared_ptr<CDesignTemplate> reopened = OpenTemplate(DesignSource::File(path), true, true);
    ASSERT_TRUE(reopened);
    CDesignCanvasWindow again(reopened, 0, 0);
    again.resize(600, 700);
    again.show();
    ComPtr<IImage> shown = again.View()->Control().GetComposition();
    ASSERT_TRUE(shown);
    EXPECT_EQ(ChildCount(shown.Get()), 1);
    EXPECT_NEAR(ChildFrame(shown.Get(), 0).cx, 4, 1e-9);
    EXPECT_EQ(again.View()->Control().GetItems() ? 2 : 0, 2);
}

TEST_F(DesignCanvas, ChangesDuringABatchMakeOneStateAtItsEnd)
{
    DesignMultipleBegin begin;
    design->FireEvent(&begin);
    EXPECT_TRUE(view->IsSuspended());
    Ctrl().OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    Ctrl().OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    Ctrl().OnKeyDown(Qt::Key_Right, Qt::NoModifier);
    Ctrl().OnKeyDown(Qt::Key_Right, Qt::NoModifier);
    EXPECT_TRUE(view->IsPending());
    EXPECT_EQ(view->Undo().Current(), 0);
    DesignMultipleEnd end;
    design->FireEvent(&end);
    EXPECT_EQ(view->Undo().Current(), 1);
    view->OnEditUndo();
    EXPECT_NEAR(ChildFrame(composition.Get(), 1).cx, 6, 1e-9);
}

TEST_F(DesignCanvas, CloseEmptiesTheCanvasAndRootSelectionIsSeen)
{
    Ctrl().OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    EXPECT_TRUE(view->IsRootSelected());
    EXPECT_FALSE(view->CanEditDelete());
    DesignFileCloseEvent closed;
    design->FireEvent(&closed);
    EXPECT_EQ(Ctrl().GetComposition(), nullptr);
    EXPECT_EQ(view->SelectionCount(), 0);
    DesignFileOpenEvent opened;
    design->FireEvent(&opened);
    EXPECT_TRUE(Ctrl().GetComposition());
    EXPECT_FALSE(view->CanEditUndo());
}

TEST(FrameExchange, PacksFortyEightBytesAndUnpacksOnlyThatLength)
{
    const TZorFrame frame{Inches, 1.5, 2.5, 3, 4, 0.125};
    VARIANT packed = PackFrameVariant(frame);
    EXPECT_EQ(packed.vt, VT_ARRAY | VT_I1);
    LONG high = 0;
    SafeArrayGetUBound(packed.parray, 1, &high);
    EXPECT_EQ(high, 47);
    const TZorFrame back = UnpackFrameVariant(packed);
    EXPECT_EQ(back.units, Inches);
    EXPECT_DOUBLE_EQ(back.cy, 2.5);
    EXPECT_DOUBLE_EQ(back.rotation, 0.125);
    VARIANT reference;
    VariantInit(&reference);
    reference.vt = VT_BYREF | VT_VARIANT;
    reference.pvarVal = &packed;
    EXPECT_DOUBLE_EQ(UnpackFrameVariant(reference).width, 3);
    VariantClear(&packed);
    VARIANT shorter;
    VariantInit(&shorter);
    shorter.vt = VT_ARRAY | VT_I1;
    shorter.parray = SafeArrayCreateVector(VT_I1, 0, 40);
    const TZorFrame fallback = UnpackFrameVariant(shorter);
    EXPECT_EQ(fallback.units, Parent);
    EXPECT_DOUBLE_EQ(fallback.width, 1.0);
    VariantClear(&shorter);
    VARIANT number;
    VariantInit(&number);
    number.vt = VT_I4;
    try {
        UnpackFrameVariant(number);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid argument");
    }
}

TEST_F(DesignCanvas, TheClipboardKeepsFractionsOfTheSourceSize)
{
    CDesignImageView::CClipboard clipboard;
    clipboard.Fill(composition.Get(), Ctrl().GetSelection());
    EXPECT_TRUE(clipboard.Images().empty());
    EXPECT_EQ(clipboard.Source(), composition.Get());
    Ctrl().OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    Ctrl().OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    clipboard.Fill(composition.Get(), Ctrl().GetSelection());
    ASSERT_EQ(clipboard.Frames().size(), 1u);
    EXPECT_DOUBLE_EQ(clipboard.Frames()[0].cx, 6.0 / 8);
    EXPECT_DOUBLE_EQ(clipboard.Frames()[0].cy, 8.0 / 10);
    EXPECT_DOUBLE_EQ(clipboard.Frames()[0].width, 2.0 / 8);
}

} // namespace
