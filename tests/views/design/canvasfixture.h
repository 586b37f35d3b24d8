// The fixture of the canvas command tests: a saved pack layout of holes open in a canvas window
// shown at the canvas size, its items selected by index and its commands asked whether enabled.
#pragma once

#include "canvastestutil.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace canvastest {

class CanvasFixture : public ::testing::Test {
protected:
    // The designer's settings as they start and an 8 by 10 inch layout of the holes saved at the
    // path, open in the window.
    void OpenCanvas(const QString& path, const std::vector<TZorFrame>& holes)
    {
        GetDesignerSettings() = DesignerSettings();
        design = SavedDesign(path, 8, 10, holes);
        ASSERT_TRUE(design);
        OpenWindow();
    }
    void OpenWindow()
    {
        window = std::make_unique<CDesignCanvasWindow>(design, 0, 0);
        ShowAtCanvasSize(*window);
        view = window->View();
        composition = design->GetDefaultImage(true);
    }
    void TearDown() override { window.reset(); }
    CImageCompositeCtrl& Ctrl() { return view->Control(); }
    // Selects the items by index in this order (the last is the reference).
    void SelectItems(std::initializer_list<int> indices)
    {
        bool first = true;
        for (int index : indices) {
            // Parse item 0 is the page itself.
            const QPoint at = PixelCentre(Ctrl(), index + 1);
            Ctrl().OnLButtonDown(first ? Qt::NoModifier : Qt::ShiftModifier, at);
            Ctrl().OnLButtonUp(first ? Qt::NoModifier : Qt::ShiftModifier, at);
            first = false;
        }
        ASSERT_EQ(view->SelectionCount(), int(indices.size()));
    }
    bool Enabled(unsigned id)
    {
        bool enabled = false, checked = false;
        EXPECT_TRUE(view->OnUpdateCommand(id, &enabled, &checked)) << id;
        return enabled;
    }

    std::shared_ptr<CDesignTemplate> design;
    std::unique_ptr<CDesignCanvasWindow> window;
    CDesignImageView* view = nullptr;
    ComPtr<IImage> composition;
};

} // namespace canvastest
