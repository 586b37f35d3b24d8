// The designer's Tools bar over a canvas of a real design: one element shows its offset, size and
// angle and takes typed ones as one change, two elements empty the fields but keep the nudge,
// the page shows its size, the units switch converts, the nudge steps go to the settings, and
// the number texts and nudge steps by units.
#include "canvastestutil.h"
#include "views/controls/menulist.h"
#include "views/design/designcanvaswindow.h"
#include "views/design/designersettings.h"
#include "views/design/designimageview.h"
#include "views/design/designtoolsdlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zorImage;
using namespace canvastest;

namespace {

// Runs the Tools bar against a saved design shown in a real canvas window. The bar gets the view's
// design proxy, so a click on the canvas changes the selection and with it the bar's mode and
// fields. Values typed into the bar travel back the same way and are read from the design's
// composition, not from the widgets. Units and nudge steps live in the global designer settings,
// which must be reset before each test.
class ToolsBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetDesignerSettings() = DesignerSettings();
        path = testenv::NewFolder(QStringLiteral("toolsbar")) + QStringLiteral("/tools.plt");
        // 3 by 1 inches at (2, 3) turned three quarters, and a second hole.
        design = SavedDesign(path, 8, 10, {TZorFrame{Inches, 2, 3, 3, 1, 0.75}, TZorFrame{Inches, 6, 8, 1, 1, 0}});
        // A failure here skips the test body but still runs TearDown, which copes with pointers
        // that were not set.
        ASSERT_TRUE(design);
        window = std::make_unique<CDesignCanvasWindow>(design, 0, 0);
        // Clicks are aimed at pixels, so the window needs its size before the first one.
        canvastest::ShowAtCanvasSize(*window);
        view = window->View();
        tools = std::make_unique<CDesignToolsDlg>();
        tools->SetDesignProxy(view->GetDesignProxy());
        composition = design->GetDefaultImage(true);
    }
    void TearDown() override
    {
        // The bar works through a proxy taken from the window's view, so it goes before the
        // window.
        tools.reset();
        window.reset();
    }
    void Click(int child, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        // child counts from 0, as in ChildFrame, while PixelCentre counts one higher.
        const QPoint at = PixelCentre(view->Control(), child + 1);
        // Press and release at the same point, so the canvas sees a click and not a drag.
        view->Control().OnLButtonDown(keys, at);
        view->Control().OnLButtonUp(keys, at);
    }
    QString Text(int id) { return tools->Edit(id)->text(); }

    QString path;
    std::shared_ptr<CDesignTemplate> design;
    std::unique_ptr<CDesignCanvasWindow> window;
    CDesignImageView* view = nullptr;
    std::unique_ptr<CDesignToolsDlg> tools;
    ComPtr<IImage> composition;
};

TEST_F(ToolsBarTest, OneElementShowsItsFrameAndTypedValuesAreOneChange)
{
    Click(0);
    ASSERT_EQ(tools->GetMode(), CDesignToolsDlg::ModeItem);
    // The frame is stored by its centre, the bar shows the top left corner: 2 - 3/2 = 0.5 and 3 -
    // 1/2 = 2.5. The turn is left out of this; the turned outline would start at 1.5.
    EXPECT_EQ(Text(2802), QStringLiteral("0.50"));
    EXPECT_EQ(Text(2803), QStringLiteral("2.50"));
    EXPECT_EQ(Text(2804), QStringLiteral("3.00"));
    EXPECT_EQ(Text(2805), QStringLiteral("1.00"));
    EXPECT_EQ(tools->Angle()->GetValue(), -90) << "270 degrees shows as -90";
    EXPECT_EQ(tools->UnitsList()->SelectedText(), QStringLiteral("inch"));
    EXPECT_EQ(Text(2810), QStringLiteral("0.1"));
    EXPECT_FALSE(tools->Apply()->isEnabled());
    EXPECT_TRUE(tools->Edit(2802)->isEnabled());
    const int before = view->Undo().Current();
    tools->Edit(2802)->setText(QStringLiteral("1"));
    // setText does not emit textEdited, which Qt keeps for typing, so it is sent by hand to enable
    // Apply.
    emit tools->Edit(2802)->textEdited(QStringLiteral("1"));
    EXPECT_TRUE(tools->Apply()->isEnabled());
    tools->OnApply();
    const TZorFrame f = ChildFrame(composition.Get(), 0);
    // The new left edge plus half the width: 1 + 1.5 = 2.5.
    EXPECT_DOUBLE_EQ(f.cx, 2.5);
    EXPECT_DOUBLE_EQ(f.cy, 3);
    EXPECT_DOUBLE_EQ(f.rotation, 0.75) << "-90 writes three quarters of a turn";
    // The difference is taken modulo 32, so a step from 31 round to 0 still counts as 1.
    EXPECT_EQ((view->Undo().Current() - before + 32) % 32, 1) << "one undo state";
}

TEST_F(ToolsBarTest, ReturnInAFieldAppliesTheTypedFrame)
{
    Click(0);
    ASSERT_EQ(tools->GetMode(), CDesignToolsDlg::ModeItem);
    tools->Edit(2804)->setText(QStringLiteral("2"));
    emit tools->Edit(2804)->textEdited(QStringLiteral("2"));
    ASSERT_TRUE(tools->Apply()->isEnabled());
    QTest::keyClick(tools->Edit(2804), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(ChildFrame(composition.Get(), 0).width, 2);
    EXPECT_FALSE(tools->Apply()->isEnabled()) << "nothing left to apply";
}

// The angle field wraps round -180..179: a step or a typed value past one end carries on from
// the other, and the element takes the wrapped angle at once.
TEST_F(ToolsBarTest, TheAngleWrapsRoundItsRange)
{
    Click(0);
    ASSERT_EQ(tools->GetMode(), CDesignToolsDlg::ModeItem);
    // Angles are brought into range by whole turns: 200 - 360 = -160, -181 + 360 = 179, 540 - 720
    // = -180.
    const struct {
        const char* name;
        const char* text;
        Qt::Key key;
        int angle;
    } cases[] = {
        {"up at the top", "179", Qt::Key_Up, -180},
        {"down at the bottom", "-180", Qt::Key_Down, 179},
        {"typed past the top", "200", Qt::Key_Return, -160},
        {"typed past the bottom", "-181", Qt::Key_Return, 179},
        {"typed a turn and more", "540", Qt::Key_Return, -180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tools->Angle()->setText(QString::fromLatin1(c.text));
        QTest::keyClick(tools->Angle(), c.key);
        EXPECT_EQ(tools->Angle()->GetParsedValue(), c.angle);
        // Adding 360 first keeps the remainder from being negative: -160 gives 200, stored as
        // 200/360 of a turn. OnApply is not called, so the key press alone must have written it.
        EXPECT_DOUBLE_EQ(ChildFrame(composition.Get(), 0).rotation, double((c.angle + 360) % 360) / 360);
    }
}

TEST_F(ToolsBarTest, TwoElementsEmptyTheFieldsAndKeepTheNudge)
{
    Click(0);
    // Shift adds the second element to the selection instead of replacing the first.
    Click(1, Qt::ShiftModifier);
    ASSERT_EQ(view->SelectionCount(), 2);
    EXPECT_EQ(tools->GetMode(), CDesignToolsDlg::ModeNone);
    for (int id : {2802, 2803, 2804, 2805}) {
        EXPECT_TRUE(Text(id).isEmpty()) << id;
        EXPECT_FALSE(tools->Edit(id)->isEnabled()) << id;
    }
    EXPECT_EQ(Text(2810), QStringLiteral("0.1")) << "the nudge is kept";
    EXPECT_FALSE(tools->Edit(2810)->isEnabled());
    EXPECT_FALSE(tools->UnitsList()->isEnabled());
}

TEST_F(ToolsBarTest, SwitchingToMillimetresConvertsTheFieldsAndTheNudge)
{
    Click(0);
    tools->UnitsList()->SetIntValue(Millimetres);
    // Called directly, once the list holds the new unit. The fields convert by 25.4: 0.5 becomes
    // 12.7 and 3 becomes 76.2, while the nudge of 2.54 is shown as 2.5.
    tools->OnUnitsChange();
    EXPECT_EQ(Text(2802), QStringLiteral("12.7"));
    EXPECT_EQ(Text(2804), QStringLiteral("76.2"));
    EXPECT_EQ(Text(2810), QStringLiteral("2.5"));
    // A negative step is stored as its size, in the units shown.
    tools->Edit(2810)->setText(QStringLiteral("-3"));
    tools->OnNudgeChange();
    EXPECT_TRUE(GetDesignerSettings().nudgeInUnits);
    // The 3 is kept as typed, in millimetres, and nudgeInUnits tells GetNudgeStep not to convert
    // it again.
    EXPECT_DOUBLE_EQ(GetDesignerSettings().layoutNudgeX, 3);
}

TEST_F(ToolsBarTest, ThePageShowsItsSizeAndApplyResizesIt)
{
    const QRect page = view->Control().GetLayout().composition;
    // On the 8 by 10 page this is the point (7, 1), clear of both elements, so the click selects
    // the page itself.
    const QPoint empty(page.left() + page.width() * 7 / 8, page.top() + page.height() / 10);
    view->Control().OnLButtonDown(Qt::NoModifier, empty);
    view->Control().OnLButtonUp(Qt::NoModifier, empty);
    ASSERT_EQ(tools->GetMode(), CDesignToolsDlg::ModePage);
    EXPECT_TRUE(Text(2802).isEmpty());
    EXPECT_EQ(Text(2804), QStringLiteral("8.00"));
    EXPECT_EQ(Text(2805), QStringLiteral("10.00"));
    EXPECT_FALSE(tools->Angle()->isEnabled());
    tools->Edit(2804)->setText(QStringLiteral("7"));
    tools->OnApply();
    TZorFrameSize size;
    ASSERT_EQ(composition->get_Frame(&size), S_OK);
    EXPECT_DOUBLE_EQ(size.width, 7);
    // Only the width was typed, so the height must stay as it was.
    EXPECT_DOUBLE_EQ(size.height, 10);
}

TEST(ToolsBarTexts, NumbersAndNudgeStepsByUnits)
{
    // Units 1 and 3 show two decimals, 2 and 4 one, and 5 none. 1.005 has no exact double and lies
    // just below, hence "1.00", and -0.001 must not come out as "-0.00".
    const struct {
        int units;
        double value;
        const char* text;
    } numbers[] = {{1, 1.005, "1.00"}, {3, 2.5, "2.50"}, {2, 0.26, "0.3"}, {4, 12.34, "12.3"}, {5, 7.6, "8"}, {3, -0.001, "0.00"}};
    for (const auto& n : numbers)
        EXPECT_EQ(FormatToolsValue(n.units, n.value), QString::fromLatin1(n.text)) << n.units << " " << n.value;
    GetDesignerSettings() = DesignerSettings();
    DesignerSettings& s = GetDesignerSettings();
    s.itemNudgeX = 0.5;
    s.itemNudgeY = 0.25;
    s.layoutNudgeX = 2;
    s.layoutNudgeY = 1;
    s.nudgeInUnits = false;
    // Unit 1 takes the item steps, units 3 and 4 the layout steps.
    EXPECT_EQ(GetNudgeStep(1), std::make_pair(0.5, 0.25));
    EXPECT_EQ(GetNudgeStep(3), std::make_pair(2.0, 1.0));
    // With nudgeInUnits off, the stored steps are converted for unit 4: 2 * 25.4 = 50.8 and 1 *
    // 25.4 = 25.4.
    EXPECT_EQ(GetNudgeStep(4), std::make_pair(50.8, 25.4));
    s.nudgeInUnits = true;
    EXPECT_EQ(GetNudgeStep(4), std::make_pair(2.0, 1.0));
    // With the flag on, unit 4 takes the steps as stored and unit 3 divides them: 2 / 25.4 is
    // about 0.079. The pairs are compared exactly, so the result must already be rounded to 0.08.
    EXPECT_EQ(GetNudgeStep(3), std::make_pair(0.08, 0.04));
    EXPECT_EQ(GetNudgeStep(2), std::make_pair(0.0, 0.0));
    // This test has no fixture, so it restores the global settings itself.
    GetDesignerSettings() = DesignerSettings();
}

} // namespace
