// The Queue mode's tools bar over a real job file: subject and family finds through their pick
// lists handed to the queue view, the order field, the steps that only work while the mode shows,
// and the print choices written to the print settings.
#include "views/queues/queuetoolsdlg.h"

#include "design/designs.h"
#include "design/designsource.h"
#include "document/documentevents.h"
#include "document/thedocument.h"
#include "output/printing/print.h"
#include "tests/document/jobfiletestutil.h"
#include "views/controls/menulist.h"
#include "tests/views/match/namefields.h"
#include "views/match/objectpicklist.h"
#include "views/orders/orderselectevents.h"
#include "views/queues/queueactions.h"
#include "views/queues/queuecommandids.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace matchtest;

namespace {

// Types into the tools bar's fields and sends it commands over a real job file, then checks who
// was told. A subject or family that is found goes two ways: straight to the queue actions, which
// this recorder implements, and as an event through the document, which SubjectChoices collects.
// Order finds and steps go to the queue actions alone, and FindOrder answers true for "A1" only,
// so that any other key counts as not found. Print choices end up in the program-wide print
// settings, which SetUp clears.
struct RecordingView : CQueueActions {
    bool FindSubject(const CObjectID& id) override
    {
        subjects << id;
        return true;
    }
    bool FindFamily(const CObjectID& id) override
    {
        families << id;
        return true;
    }
    bool FindOrder(const QString& key) override
    {
        orders << key;
        return key == QLatin1String("A1");
    }
    bool CanFindNext() override { return true; }
    void FindNext() override { ++nexts; }
    bool CanFindPrevious() override { return true; }
    void FindPrevious() override { ++previous; }
    CObjectIDList subjects, families;
    QStringList orders;
    int nexts = 0, previous = 0;
};

// Collects the subjects and families announced through the document. The lists keep order and
// repeats, so comparing with a list of one also shows that the event came once.
struct SubjectChoices : EventSink {
    void OnEvent(EventSource*, Event* event) override
    {
        if (auto* subject = dynamic_cast<SelectOrderItemEvent*>(event))
            subjects << subject->GetID();
        if (auto* family = dynamic_cast<SelectOrderFamilyEvent*>(event))
            families << family->GetID();
    }
    CObjectIDList subjects, families;
};

class QueueToolsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallDesignLibrary(); }
    void SetUp() override
    {
        // The print settings are shared by the whole program, so the two values that the print
        // choices test changes are cleared for every test.
        GetPrintSettings().OrderItemStripInclude = false;
        GetPrintSettings().OrderItemStrip.clear();
        const QString path = jobfiletest::PrepareJobFileFolder() + QStringLiteral("/queuetools.qwf");
        // A job file left by an earlier run is removed before one is made at the same path.
        QFile::remove(path);
        tools = std::make_unique<CQueueToolsDlg>(DocumentPtr(&doc));
        ASSERT_TRUE(tools->Create());
        tools->SetQueueActions(&view);
        // The find steps do nothing until the mode is marked as showing.
        tools->SetActive(true);
        tools->show();
        // Qt gives a widget the keyboard focus only in the active window, and the focus checks
        // below depend on it.
        QApplication::setActiveWindow(tools.get());
        doc.Advise(&choices);
        // Before a job, everything is off.
        EXPECT_FALSE(tools->State(CObjectFindBar::Subject).findField->isEnabled());
        EXPECT_FALSE(tools->OrderField()->isEnabled());
        // The bar was made first and the job after it, so every test also relies on the bar taking
        // up a job that is opened later.
        ASSERT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
        CDetailsFields fields;
        fields.Add(Named("L", "Last", DSR_LAST_NAME));
        fields.Add(Named("F", "First", DSR_FIRST_NAME));
        fields.Add(Named("M", "Middle", DSR_MIDDLE_NAME));
        // The order of the fields counts: the details lookup test picks the student id by its
        // place, the fourth.
        fields.Add(Named("ID", "Student id", DSR_NONE));
        doc.SetItemDetailFields(fields);
        smythe = doc.CreateSubject(CObjectID(), QString(), Names("Smythe", "Ann", "B", "7"), QString());
        // The two Smiths have the same name and neither a middle name nor a student id, so they
        // test equal names as well as missing values.
        smith1 = doc.CreateSubject(CObjectID(), QString(), Names("Smith", "John"), QString());
        smith2 = doc.CreateSubject(CObjectID(), QString(), Names("Smith", "John"), QString());
        // Asmus has "sm" inside her name but not at its start, and the id "70", which begins like
        // Smythe's "7". Her key is not kept, as no test needs it.
        doc.CreateSubject(CObjectID(), QString(), Names("Asmus", "Eva", "", "70"), QString());
    }
    void TearDown() override
    {
        doc.Unadvise(&choices);
        // The bar points to the view, and the view is declared after it and would be destroyed
        // first. Resetting the bar here ends it while the view and the open job still exist.
        tools.reset();
        if (doc.IsOpen())
            doc.CloseDocument();
    }

    CTheDocument doc{2};
    std::unique_ptr<CQueueToolsDlg> tools;
    RecordingView view;
    SubjectChoices choices;
    CObjectID smythe, smith1, smith2;
};

} // namespace

TEST_F(QueueToolsTest, SubjectFindListsEveryMatchInNameOrderAndHandsTheChoiceToTheView)
{
    CObjectFindBar::KindState& subjects = tools->State(CObjectFindBar::Subject);
    // The text matches the start of a name whatever its case, so "sm" finds both Smiths and Smythe
    // but not Asmus.
    Type(subjects.findField, QStringLiteral("sm"));
    ASSERT_NE(subjects.pickList, nullptr);
    // Both subjects of one name are listed, in the order of their name text; no middle name still matches.
    EXPECT_EQ(subjects.pickList->ids, (CObjectIDList{smith1, smith2, smythe}));
    // With several matches none is chosen for the user, so Return has nothing to hand on and
    // beeps.
    EXPECT_EQ(subjects.pickList->GetCurSel(), -1);
    const int beeps = tools->BeepCount();
    QTest::keyClick(subjects.findField, Qt::Key_Return);
    EXPECT_EQ(tools->BeepCount(), beeps + 1) << "nothing chosen yet";
    EXPECT_TRUE(view.subjects.isEmpty());
    Type(subjects.findField, QStringLiteral("smy"));
    ASSERT_EQ(subjects.pickList->ids, CObjectIDList{smythe});
    EXPECT_EQ(subjects.pickList->GetCurSel(), 0) << "a single match is preselected";
    QTest::keyClick(subjects.findField, Qt::Key_Return);
    EXPECT_EQ(view.subjects, CObjectIDList{smythe});
    // The choice reaches both receivers, once each.
    EXPECT_EQ(choices.subjects, CObjectIDList{smythe});
    // The text stays in the field but selected, so that the next name typed replaces it.
    EXPECT_EQ(subjects.findField->selectedText(), QStringLiteral("smy"));
    // Clearing the field hides and empties the list.
    Type(subjects.findField, QStringLiteral("s"));
    // Removing the single letter empties the field by a real key press.
    QTest::keyClick(subjects.findField, Qt::Key_Backspace);
    EXPECT_EQ(subjects.pickList->GetCount(), 0);
    EXPECT_FALSE(subjects.pickList->isVisible());
}

TEST_F(QueueToolsTest, ADetailsFieldLookupSkipsSubjectsWithoutAValueAndSurvivesAFieldChange)
{
    CObjectFindBar::KindState& subjects = tools->State(CObjectFindBar::Subject);
    // "[name]", then the fields in order: the student id is the fourth.
    subjects.viaList->SetIntValue(4);
    tools->OnViaChanged(subjects);
    Type(subjects.findField, QStringLiteral("7"));
    // "7" matches the beginning of the id, so Smythe's "7" and Asmus's "70" are listed, the
    // shorter first. The Smiths have no id and are left out.
    EXPECT_EQ(subjects.pickList->ids.size(), 2);
    EXPECT_EQ(subjects.pickList->ids.first(), smythe);
    CDetailsFields fields = doc.GetItemDetailFields();
    fields.Add(Named("G", "Grade", DSR_NONE));
    doc.SetItemDetailFields(fields);
    // The new field is added at the end, so 4 still means the student id and the user's choice is
    // kept.
    EXPECT_EQ(subjects.viaList->GetIntValue(), 4);
}

TEST_F(QueueToolsTest, AFamilyAddedAfterOpeningIsFound)
{
    const CObjectID parker = doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Parker"), CDetailsValues(), QString());
    CObjectFindBar::KindState& families = tools->State(CObjectFindBar::Family);
    Type(families.findField, QStringLiteral("par"));
    ASSERT_EQ(families.pickList->ids, CObjectIDList{parker});
    QTest::keyClick(families.findField, Qt::Key_Return);
    EXPECT_EQ(view.families, CObjectIDList{parker});
    EXPECT_EQ(choices.families, CObjectIDList{parker});
}

TEST_F(QueueToolsTest, TheOrderFieldAsksTheViewAndBeepsWhenNothingIsFound)
{
    QLineEdit* order = tools->OrderField();
    ASSERT_TRUE(order->isEnabled());
    order->setFocus();
    int beeps = tools->BeepCount();
    QTest::keyClick(order, Qt::Key_Return);
    // The baseline moves up with the beep, so the counts below are taken from here.
    EXPECT_EQ(tools->BeepCount(), ++beeps) << "an empty field beeps";
    EXPECT_TRUE(view.orders.isEmpty());
    QTest::keyClicks(order, QStringLiteral("A1"));
    QTest::keyClick(order, Qt::Key_Return);
    // The view finds "A1", so there is no beep.
    EXPECT_EQ(tools->BeepCount(), beeps);
    Type(order, QStringLiteral("B2"));
    QTest::keyClick(order, Qt::Key_Return);
    EXPECT_EQ(tools->BeepCount(), beeps + 1);
    // Both keys reached the view, the one not found as well. The empty field never did.
    EXPECT_EQ(view.orders, (QStringList{"A1", "B2"}));
    // A customer search of a job file finds nobody, and Enter then only beeps.
    Type(tools->CustomerField(), QStringLiteral("do"));
    EXPECT_EQ(Items(tools->CustomerPickList()), QStringList());
    QTest::keyClick(tools->CustomerField(), Qt::Key_Return);
    // Two beeps since the baseline: one for "B2" and one for the customer.
    EXPECT_EQ(tools->BeepCount(), beeps + 2);
}

TEST_F(QueueToolsTest, CommandsAndStepsWorkOnlyWhileTheModeShows)
{
    struct Case {
        UINT id;
        int nexts, previous;
    };
    // Each step is reached by two ids, the queue command and the bar's own button, and both must
    // have the same effect.
    const Case cases[] = {{QueueCmd::FindNext, 1, 0}, {CQueueToolsDlg::IDC_NEXT, 1, 0}, {QueueCmd::FindPrevious, 0, 1},
                          {CQueueToolsDlg::IDC_PREVIOUS, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The counters start anew for each case, so the expected numbers are those of a single
        // command.
        view.nexts = view.previous = 0;
        QAction probe;
        EXPECT_TRUE(tools->OnUpdateCommand(c.id, &probe));
        EXPECT_TRUE(probe.isEnabled());
        EXPECT_TRUE(tools->OnCommand(c.id));
        EXPECT_EQ(view.nexts, c.nexts);
        EXPECT_EQ(view.previous, c.previous);
        tools->SetActive(false);
        // The command still counts as handled while the mode is hidden, but the view is not
        // called.
        EXPECT_TRUE(tools->OnCommand(c.id));
        EXPECT_EQ(view.nexts, c.nexts) << "a hidden mode does nothing";
        EXPECT_EQ(view.previous, c.previous);
        tools->SetActive(true);
    }
    tools->SetActive(false);
    tools->OnCommand(QueueCmd::FindOrder);
    // A hidden mode must not take the keyboard focus either.
    EXPECT_FALSE(tools->OrderField()->hasFocus());
    tools->SetActive(true);
    tools->OnCommand(QueueCmd::FindOrder);
    EXPECT_TRUE(tools->OrderField()->hasFocus());
    // The subject find command focuses its field and searches with its text.
    tools->State(CObjectFindBar::Subject).findField->setText(QStringLiteral("asm"));
    tools->OnCommand(QueueCmd::FindSubject);
    // The text was set from code, and the command itself runs the search: "asm" finds Asmus alone.
    EXPECT_EQ(tools->State(CObjectFindBar::Subject).pickList->ids.size(), 1);
}

TEST_F(QueueToolsTest, PrintChoicesFollowTheJobsDesignsAndGoToThePrintSettings)
{
    // The new job has no order designs: the choices are off.
    EXPECT_FALSE(tools->StripsBox()->isEnabled());
    EXPECT_EQ(tools->StripDesigns()->count(), 0);
    doc.CloseDocument();
    const QString path = jobfiletest::PrepareJobFileFolder() + QStringLiteral("/queuetools2.qwf");
    QFile::remove(path);
    ASSERT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
    CDesigns* designs = doc.GetDesigns();
    ASSERT_NE(designs, nullptr);
    CDesignSet& strips = designs->GetOrderItemStripSet();
    // StripB goes in before StripA, so the list can show the set's order and not one sorted by key
    // or by text.
    strips.Insert(QStringLiteral("StripB"), DesignSource(), QString(), QStringLiteral("Strip two"), QString(), QString(),
                  QString(), QString(), QString(), 0);
    strips.Insert(QStringLiteral("StripA"), DesignSource(), QString(), QStringLiteral("Strip one"), QString(), QString(),
                  QString(), QString(), QString(), 0);
    // The designs were added after the job was opened, so the lists have to be filled again by
    // hand.
    tools->FillOrderDesignLists();
    ASSERT_EQ(tools->StripDesigns()->count(), 2);
    EXPECT_EQ(tools->StripDesigns()->itemText(0), QStringLiteral("Strip two")) << "in the set's order";
    EXPECT_TRUE(tools->StripsBox()->isEnabled());
    // Each box follows its own design set: the job has strip designs by now, but no headers.
    EXPECT_FALSE(tools->HeadersBox()->isEnabled());
    tools->StripsBox()->click();
    EXPECT_TRUE(GetPrintSettings().OrderItemStripInclude);
    EXPECT_TRUE(tools->StripDesigns()->isEnabled());
    tools->StripDesigns()->setCurrentIndex(1);
    // Qt sends activated for a user's choice but not for setCurrentIndex, so the signal is emitted
    // here to act as the user.
    emit tools->StripDesigns()->activated(1);
    // The setting takes the design's key, "StripA", and not the shown text "Strip one".
    EXPECT_EQ(GetPrintSettings().OrderItemStrip, QStringLiteral("StripA"));
    tools->StripsBox()->click();
    EXPECT_FALSE(GetPrintSettings().OrderItemStripInclude);
    EXPECT_FALSE(tools->StripDesigns()->isEnabled());
    // Closing the job takes its designs out of the list and turns the choices off again, as before
    // any job was open.
    doc.CloseDocument();
    EXPECT_EQ(tools->StripDesigns()->count(), 0);
    EXPECT_FALSE(tools->StripsBox()->isEnabled());
    EXPECT_FALSE(tools->CustomerField()->isEnabled());
}
