// The queue filter panel driven through its controls: the values it writes, the events it fires,
// and its lists on a closed and an open job.
#include "views/queues/queuefilterdlg.h"

#include "document/orderevents.h"
#include "document/jobfileoptions.h"
#include "document/queueviewevents.h"
#include "document/thedocument.h"
#include "platform/com/bstr.h"
#include "tests/support/testenv.h"
#include "views/controls/menulist.h"
#include "views/queues/queuefiltervalues.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the filter panel through its own controls and checks the result in the shared
// QueueFilterValues and in the number of QueueFilterEvents the job fires. Control changes travel
// from the panel to the values and then to the job's listeners, while printers, families and
// delivery codes travel the other way, as job events that fill the panel's lists. The fixture
// resets the shared state before each test and opens no job, so a test that needs one calls
// NewDocument before it creates the panel.
class QueueFilterDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = testenv::NewFolder(QStringLiteral("queuefilter"));
        testenv::ResetGlobals();
        // The values and view options are reached through static accessors, so whatever one test
        // chose would otherwise still be set in the next.
        QueueFilterValues::Get().Reset();
        QueueViewOptions::Unbind();
        GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
        doc.Advise(&counter);
    }

    // Declared before doc, so it is destroyed after it: doc is given the counter's address and
    // there is no Unadvise.
    struct Counter : EventSink {
        int filters = 0;
        // The cast gives null for other kinds of event, so they add 0 to the count.
        void OnEvent(EventSource*, Event* event) override { filters += dynamic_cast<QueueFilterEvent*>(event) != nullptr; }
    } counter;
    QString folder;
    CTheDocument doc{2};
};

} // namespace

// At the width a 1024 by 768 window leaves the panel, every choice shows whole: they wrap onto
// more rows, and the panel's height is what the rows need.
TEST_F(QueueFilterDlgTest, ANarrowPanelWrapsItsChoicesInsteadOfClippingThem)
{
    CQueueFilterDlg panel{DocumentPtr(&doc)};
    ASSERT_TRUE(panel.Create(nullptr));
    for (const int width : {630, 1400}) {
        SCOPED_TRACE(width);
        // The panel gets exactly the height it asks for, so a choice that lies outside it means
        // heightForWidth returned too little.
        const int height = panel.heightForWidth(width);
        ASSERT_GT(height, 0);
        panel.setGeometry(0, 0, width, height);
        panel.show();
        // Pending layout work has to run before the positions are measured.
        QCoreApplication::processEvents();
        for (QAbstractButton* choice : panel.findChildren<QAbstractButton*>()) {
            SCOPED_TRACE(choice->text().toStdString());
            // A button's position is relative to its own parent, so it is mapped to the panel
            // before the two rectangles are compared.
            const QRect shown(choice->mapTo(&panel, QPoint(0, 0)), choice->size());
            EXPECT_TRUE(panel.rect().contains(shown)) << "at " << shown.x() << "," << shown.y();
            // A squeezed button would still lie inside the panel, so its width is checked as well.
            EXPECT_GE(choice->width(), choice->sizeHint().width()) << "its text is cut";
        }
    }
    EXPECT_GT(panel.heightForWidth(630), panel.heightForWidth(1400)) << "narrow, it takes more rows";
}

TEST_F(QueueFilterDlgTest, WithoutAJobTheListsShowAllOnlyAndThePanelIsDisabled)
{
    // No document has been created, so each list holds its one fixed entry.
    CQueueFilterDlg panel{DocumentPtr(&doc)};
    ASSERT_TRUE(panel.Create(nullptr));
    EXPECT_FALSE(panel.isEnabled());
    ASSERT_EQ(panel.PrinterList()->Items().size(), 1u);
    EXPECT_EQ(panel.PrinterList()->SelectedText(), QStringLiteral("[all]"));
    ASSERT_EQ(panel.DeliveryList()->Items().size(), 1u);
    EXPECT_EQ(panel.DeliveryList()->SelectedText(), QStringLiteral("[all]"));
}

TEST_F(QueueFilterDlgTest, EachControlWritesItsValueAndFiresOneEvent)
{
    ASSERT_TRUE(doc.NewDocument(folder + QStringLiteral("/Values.qwf"), 0, JobAttributes(), false));
    CQueueFilterDlg panel{DocumentPtr(&doc)};
    ASSERT_TRUE(panel.Create(nullptr));
    QueueFilterValues& f = QueueFilterValues::Get();
    auto* days = static_cast<QLineEdit*>(panel.Control(CQueueFilterDlg::IDC_DAYS));
    EXPECT_TRUE(panel.isEnabled());
    days->clear();
    // Typing 0 neither selects a date mode nor fires an event.
    QTest::keyClicks(days, QStringLiteral("0"));
    EXPECT_EQ(counter.filters, 0);
    EXPECT_EQ(f.dateMode, 0);
    days->clear();
    QTest::keyClicks(days, QStringLiteral("14"));
    // "1" then "14": each positive number selects Previous.
    EXPECT_EQ(f.Days(), 14);
    EXPECT_EQ(f.dateMode, QueueFilterValues::DatePrevious);
    EXPECT_TRUE(static_cast<QRadioButton*>(panel.Control(CQueueFilterDlg::IDC_DATE_PREVIOUS))->isChecked());
    // One event for "1" and one for "14". The total also shows that clearing the edit in between
    // fired nothing.
    EXPECT_EQ(counter.filters, 2);

    auto* from = static_cast<QDateEdit*>(panel.Control(CQueueFilterDlg::IDC_FROM_DATE));
    auto* to = static_cast<QDateEdit*>(panel.Control(CQueueFilterDlg::IDC_TO_DATE));
    // Moving the start past the end drags the end along, so the range is never reversed: with an
    // end on the 10th, the start becomes the 13th and so does the end.
    from->setDate(to->date().addDays(3));
    EXPECT_EQ(to->date(), from->date());
    EXPECT_EQ(f.dateMode, QueueFilterValues::DateRange);
    EXPECT_EQ(f.toDate, f.fromDate);

    // The loop relies on the type ids being consecutive. One click on each box leaves no type, so
    // they all start checked.
    for (int id = CQueueFilterDlg::IDC_TYPE_PORTRAIT; id <= CQueueFilterDlg::IDC_TYPE_IMAGE; ++id)
        static_cast<QCheckBox*>(panel.Control(id))->click();
    EXPECT_EQ(f.pageTypes, 0);
    static_cast<QCheckBox*>(panel.Control(CQueueFilterDlg::IDC_OUTPUT_DIGITAL))->click();
    EXPECT_EQ(f.outputs, 1);
    static_cast<QRadioButton*>(panel.Control(CQueueFilterDlg::IDC_STATUS_PRINTED))->click();
    EXPECT_EQ(f.status, QueueFilterValues::StatusPrinted);
}

TEST_F(QueueFilterDlgTest, PrintersAndFamiliesExcludeEachOtherAndDeliveryCodesArrive)
{
    ASSERT_TRUE(doc.NewDocument(folder + QStringLiteral("/Filter.qwf"), 0, JobAttributes(), false));
    CQueueFilterDlg panel{DocumentPtr(&doc)};
    ASSERT_TRUE(panel.Create(nullptr));
    ProductPrinterEvent printer(CObjectID(QStringLiteral("Minilab")), QStringLiteral("Minilab"));
    ProductPrinterFamilyEvent family(CObjectID(QStringLiteral("Dye-sub")), QStringLiteral("Dye-sub"));
    OrderDeliveryCodeEvent code(QStringLiteral("MAIL"));
    // Fired after Create, so the entries reach the lists through the panel's handling of job
    // events and not through its first fill.
    doc.FireEvent(printer);
    doc.FireEvent(family);
    doc.FireEvent(code);
    QueueFilterValues& f = QueueFilterValues::Get();
    // Printers and families share one list: here 1 picks the printer and -2 the family.
    panel.PrinterList()->SetValue(Variant(LONG(1)));
    // The test emits the signal itself, in place of a user picking the entry.
    emit panel.PrinterList()->ItemChosen();
    EXPECT_EQ(f.printer, QStringLiteral("Minilab"));
    panel.PrinterList()->SetValue(Variant(LONG(-2)));
    emit panel.PrinterList()->ItemChosen();
    // Choosing a family clears the printer, and choosing the printer again below clears the
    // family, so at most one of them filters.
    EXPECT_TRUE(f.printer.isEmpty());
    EXPECT_EQ(f.printerFamily, QStringLiteral("Dye-sub"));
    panel.PrinterList()->SetValue(Variant(LONG(1)));
    emit panel.PrinterList()->ItemChosen();
    EXPECT_TRUE(f.printerFamily.isEmpty());
    // Entries of this list are selected by the code's text, not by a number.
    panel.DeliveryList()->SetValue(Variant(QStringLiteral("MAIL")));
    emit panel.DeliveryList()->ItemChosen();
    EXPECT_EQ(f.deliveryCode, QStringLiteral("MAIL"));
}

TEST_F(QueueFilterDlgTest, AFolderOfAnotherJobSelectsAllAndEmptiesTheSelection)
{
    ASSERT_TRUE(doc.NewDocument(folder + QStringLiteral("/Folders.qwf"), 0, JobAttributes(), false));
    const CObjectID parent = doc.CreateFolder(CObjectID(), QStringLiteral("School"), CDetailsValues(), QStringLiteral("F1"));
    const CObjectID child = doc.CreateFolder(parent, QStringLiteral("Class"), CDetailsValues(), QStringLiteral("F2"));
    CQueueFilterDlg panel{DocumentPtr(&doc)};
    ASSERT_TRUE(panel.Create(nullptr));
    *QueueViewOptions::Get().folderSelection = QStringLiteral("another job's folder");
    // Inactive, the panel only marks its lists.
    panel.FillLists();
    EXPECT_TRUE(panel.NeedsRefill());
    // Activation carries out the refill that was put off, and only then is the unknown folder
    // selection dropped.
    panel.SetActive(true);
    EXPECT_FALSE(panel.NeedsRefill());
    EXPECT_TRUE(QueueViewOptions::Get().folderSelection->isEmpty());
    EXPECT_EQ(panel.FolderList()->SelectedText(), QStringLiteral("[All]"));
    // Path labels in ascending order.
    ASSERT_EQ(panel.FolderList()->Items().size(), 3u);
    // The folders have the values 1 and 2; the third item is the [All] entry.
    EXPECT_EQ(panel.FolderList()->GetItemText(Variant(LONG(1))), QStringLiteral("School"));
    EXPECT_EQ(panel.FolderList()->GetItemText(Variant(LONG(2))), QStringLiteral("School/Class"));
    panel.FolderList()->SetValue(Variant(LONG(2)));
    emit panel.FolderList()->ItemChosen();
    // The filter stores the folder's id as text, not the path label shown in the list.
    EXPECT_EQ(QueueFilterValues::Get().folder, child.Text());
}
