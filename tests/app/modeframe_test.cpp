// The mode frames side by side: each is named after its class, answers its mode's menu, and
// carries its tool bar docked flush with its top left corner.
#include "app/individualimagesframe.h"
#include "app/matchframe.h"
#include "app/ordersframe.h"
#include "app/posesframe.h"
#include "app/queueframe.h"
#include "app/queuepackframe.h"
#include "app/sheetformframe.h"

#include "document/thedocument.h"
#include "tests/app/appfixture.h"
#include "tests/document/jobfiletestutil.h"
#include "views/controls/alphatoolbar.h"
#include "zorimage/engine.h"

#include <QApplication>
#include <functional>
#include <memory>

using namespace jobfiletest;

namespace {

// Builds a mode frame of each kind on one open job file document and checks its object name, its
// menu id and where its tool bar lands. The fixture opens the document before the test body and
// closes it afterwards, while the table in the test supplies a factory per frame class. Each frame
// lives for one pass of the loop, so no two are shown at once and all are gone before the document
// closes.
class ModeFrameTest : public AppProfileTest {
protected:
    void SetUp() override
    {
        AppProfileTest::SetUp();
        zorImage::RegisterEngineClasses();
        ASSERT_TRUE(doc.NewDocument(PrepareJobFileFolder() + QStringLiteral("/Modes.qwf"), 0, JobAttributes(), false));
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so the document may not
        // have been opened.
        if (doc.IsOpen())
            doc.CloseDocument();
        AppProfileTest::TearDown();
    }
    CTheDocument doc{2};
};

} // namespace

TEST_F(ModeFrameTest, EveryModeFrameDocksItsToolBarFlushWithItsTopLeftCorner)
{
    struct Case {
        const char* name;
        UINT menu;
        std::function<CChildFrame*(const DocumentPtr&)> make;
    };
    const Case cases[] = {
        {"CMatchFrame", 537, [](const DocumentPtr& d) { return new CMatchFrame(d); }},
        {"COrdersFrame", 821, [](const DocumentPtr& d) { return new COrdersFrame(d); }},
        {"CQueueFrame", 541, [](const DocumentPtr& d) { return new CQueueFrame(d); }},
        {"CIndividualImagesFrame", 511, [](const DocumentPtr& d) { return new CIndividualImagesFrame(d); }},
        {"CSheetFormFrame", 682, [](const DocumentPtr& d) { return new CSheetFormFrame(d); }},
        {"CQueuePackFrame", 538, [](const DocumentPtr& d) { return new CQueuePackFrame(d); }},
        {"CPosesFrame", 720,
         [](const DocumentPtr& d) {
             auto* poses = new CPosesFrame(d);
             // This factory calls OnCreate itself. The check is an EXPECT because ASSERT returns
             // without a value, which a lambda that returns a pointer can't do.
             EXPECT_EQ(poses->OnCreate(), 0);
             return poses;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CChildFrame> frame(c.make(DocumentPtr(&doc)));
        EXPECT_EQ(frame->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(frame->GetModeMenuId(), c.menu);
        frame->resize(1200, 800);
        frame->show();
        // The show and resize events have to be handled before the bar's visibility and geometry
        // are read.
        QApplication::processEvents();
        CAlphaToolBar* bar = frame->GetToolBar();
        ASSERT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->geometry().topLeft(), QPoint(0, 0));
        EXPECT_EQ(bar->width(), frame->width());
    }
}
