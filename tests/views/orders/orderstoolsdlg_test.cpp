// The orders tool window over a real job file: a folder search through its pick list and the
// choice announced through the job, the order key field handed to the find target, and the steps.
#include "views/orders/orderstoolsdlg.h"

#include "document/documenttypes.h"
#include "document/thedocument.h"
#include "tests/document/jobfiletestutil.h"
#include "views/match/objectpicklist.h"
#include "views/orders/ordersactions.h"
#include "views/orders/orderscommandids.h"
#include "views/orders/ordersoptions.h"
#include "views/orders/orderselectevents.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct RecordingTarget : COrdersActions {
    bool FindOrder(const QString& key) override
    {
        orders << key;
        return key.startsWith(QLatin1String("12"));
    }
    bool CanFindNext() override { return true; }
    void FindNext() override { ++nexts; }
    QStringList orders;
    int nexts = 0;
};

struct FolderChoices : EventSink {
    void OnEvent(EventSource*, Event* event) override
    {
        if (auto* folder = dynamic_cast<SelectOrderFolderEvent*>(event))
            chosen << folder->GetID();
    }
    CObjectIDList chosen;
};

struct ToolsJob {
    CTheDocument doc{2};
    std::unique_ptr<COrdersToolsDlg> tools;
    RecordingTarget target;
    FolderChoices choices;

    ToolsJob()
    {
        const QString path = jobfiletest::PrepareJobFileFolder() + QStringLiteral("/tools.qwf");
        QFile::remove(path);
        tools = std::make_unique<COrdersToolsDlg>(DocumentPtr(&doc));
        EXPECT_TRUE(tools->Create());
        tools->SetFindTarget(&target);
        tools->SetActive(true);
        tools->show();
        doc.Advise(&choices);
        EXPECT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
    }
    ~ToolsJob()
    {
        tools.reset();
        doc.CloseDocument();
    }
};

} // namespace

TEST(OrdersTools, FolderSearchChoosesThroughThePickList)
{
    ToolsJob job;
    const CObjectID smith = job.doc.CreateFolder(CObjectID(), QStringLiteral("Smith class"), CDetailsValues(), QString());
    job.doc.CreateFolder(CObjectID(), QStringLiteral("Smart"), CDetailsValues(), QString());
    job.doc.CreateFolder(CObjectID(), QStringLiteral("Jones"), CDetailsValues(), QString());
    COrdersToolsDlg::KindState& folders = job.tools->State(COrdersToolsDlg::Folder);
    ASSERT_TRUE(folders.findField->isEnabled());
    folders.findField->setFocus();
    QTest::keyClicks(folders.findField, QStringLiteral("sm"));
    ASSERT_NE(folders.pickList, nullptr);
    EXPECT_EQ(folders.pickList->GetCount(), 2);
    EXPECT_EQ(folders.pickList->GetCurSel(), -1);
    const int beeps = job.tools->BeepCount();
    QTest::keyClick(folders.findField, Qt::Key_Return);
    EXPECT_EQ(job.tools->BeepCount(), beeps + 1) << "nothing chosen yet";
    QTest::keyClicks(folders.findField, QStringLiteral("i"));
    ASSERT_EQ(folders.pickList->GetCount(), 1);
    EXPECT_EQ(folders.pickList->GetCurSel(), 0);
    QTest::keyClick(folders.findField, Qt::Key_Return);
    EXPECT_EQ(job.choices.chosen, CObjectIDList{smith});
}

TEST(OrdersTools, TheOrderFieldAsksTheTargetAndBeepsWhenNothingIsFound)
{
    ToolsJob job;
    QLineEdit* order = job.tools->OrderField();
    ASSERT_TRUE(order->isEnabled());
    order->setFocus();
    int beeps = job.tools->BeepCount();
    QTest::keyClick(order, Qt::Key_Return);
    EXPECT_EQ(job.tools->BeepCount(), ++beeps) << "an empty field beeps";
    QTest::keyClicks(order, QStringLiteral("12a"));
    EXPECT_EQ(order->text(), QStringLiteral("12A"));
    QTest::keyClick(order, Qt::Key_Return);
    EXPECT_EQ(job.target.orders, QStringList{"12A"});
    EXPECT_EQ(job.tools->BeepCount(), beeps);
    order->setText(QStringLiteral("9"));
    QTest::keyClick(order, Qt::Key_Return);
    EXPECT_EQ(job.tools->BeepCount(), beeps + 1);

    QAction probe;
    EXPECT_TRUE(job.tools->OnUpdateCommand(OrdersCmd::FindNext, &probe));
    EXPECT_TRUE(probe.isEnabled());
    job.tools->OnCommand(OrdersCmd::FindNext);
    EXPECT_EQ(job.target.nexts, 1);
    job.tools->SetActive(false);
    job.tools->OnCommand(OrdersCmd::FindNext);
    EXPECT_EQ(job.target.nexts, 1) << "an inactive window does nothing";
}
