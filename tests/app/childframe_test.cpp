// The mode frame base: its own tool bar, and one hook run per change of shown state.
#include "app/childframe.h"
#include "views/controls/alphatoolbar.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

// Counts the runs of both hooks, so a test can tell one run from two. The null document shows that
// neither tool bar nor hooks need a job here.
class Frame : public CChildFrame {
public:
    Frame() : CChildFrame(DocumentPtr()) {}
    UINT GetModeMenuId() const override { return 0; }
    void OnActivate() override { ++shown; }
    void OnDeactivate() override { ++hidden; }
    int shown = 0;
    int hidden = 0;
};

TEST(ChildFrame, HoldsAToolBarThatTheModeLoads)
{
    Frame frame;
    CAlphaToolBar* bar = frame.GetToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parentWidget(), &frame);
    EXPECT_TRUE(bar->actions().isEmpty());
    EXPECT_TRUE(bar->isHidden());
    ToolBarResource resource;
    // Two commands go with a bitmap of 32 by 15, which is one cell 16 pixels wide for each id.
    resource.items = {4101, 4102};
    resource.bitmap = QImage(32, 15, QImage::Format_ARGB32);
    resource.bitmap.fill(Qt::transparent);
    RegisterToolBarResource(4100, resource);
    ASSERT_TRUE(bar->LoadToolBar(4100, CAlphaToolBar::AlphaMode::On));
    EXPECT_NE(bar->Button(4102), nullptr);
}

TEST(ChildFrame, HooksRunOncePerChange)
{
    Frame frame;
    EXPECT_TRUE(frame.isHidden()) << "every frame starts hidden";
    frame.Activate();
    // The frame is already active, so this call must not run OnActivate again: shown stays 1. The
    // second Deactivate does the same for hidden.
    frame.Activate();
    EXPECT_TRUE(frame.IsActive());
    EXPECT_FALSE(frame.isHidden());
    frame.Deactivate();
    frame.Deactivate();
    EXPECT_TRUE(frame.isHidden());
    EXPECT_EQ(frame.shown, 1);
    EXPECT_EQ(frame.hidden, 1);
}

} // namespace
