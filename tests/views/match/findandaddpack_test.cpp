// The "Find & Pack" bar over a real job file: keys handed to a real queue make view with the focus
// that follows, poses remembered per kind of object, the view list, stale lists while inactive,
// chosen subjects and scans that clear the subject field.
#include "tests/views/match/matchjob.h"

#include "document/packageproducts.h"
#include "document/queueevents.h"
#include "views/controls/buttonlistctl.h"
#include "views/images/imagesviewevents.h"
#include "views/match/findandaddpackdlg.h"
#include "views/match/matchviewevents.h"
#include "views/match/objectpicklist.h"
#include "views/packs/packobjectevents.h"
#include "views/queues/queuemakeview.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

using namespace matchtest;

namespace {

// Answers the selection request as the selection view's page would, and records what the bar
// announces.
struct SelectionWindow : EventSink {
    int type = OT_NONE;
    CObjectID id;
    QStringList poses;
    QStringList views;
    std::vector<std::pair<int, CObjectID>> selected;
    std::vector<bool> keyShifts;
    void OnEvent(EventSource*, Event* event) override
    {
        if (auto* request = dynamic_cast<PackObjectSelectionRequestEvent*>(event)) {
            if (type == OT_NONE)
                return;
            request->answered = true;
            request->count = PackObjectSelectionRequestEvent::One;
            request->object = CTypedObjectID(type, id);
        } else if (auto* pose = dynamic_cast<PackPoseSelectEvent*>(event)) {
            poses << pose->pose;
        } else if (auto* view = dynamic_cast<PackViewSelectEvent*>(event)) {
            views << view->view;
        } else if (auto* select = dynamic_cast<PackObjectSelectEvent*>(event)) {
            selected.emplace_back(select->objectType, select->objectId);
        } else if (auto* keys = dynamic_cast<QueueKeysEvent*>(event)) {
            keyShifts.push_back(keys->shift);
        }
    }
    void Pick(CTheDocument& doc, int t, const CObjectID& key)
    {
        type = t;
        id = key;
        PackObjectSelectionChangeEvent change;
        doc.FireEvent(change);
    }
};

QStringList Keys(CButtonListCtl* list)
{
    QStringList keys;
    for (int row = 0; row < list->GetRowCount(); ++row) {
        const Variant data = list->GetRowData(row);
        keys << (data.vt == VT_BSTR ? BstrToQString(data.bstrVal) : QString());
    }
    return keys;
}

struct PackBar {
    MatchJob job{4};
    SelectionWindow window;
    CFindAndAddPackDlg bar{DocumentPtr(&job.doc)};
    PackBar()
    {
        job.doc.Advise(&window);
        job.doc.MatchImageToSubject(1, job.smith);
        job.doc.MatchImageToFamily(2, job.family);
        job.doc.SetImagePose(job.doc.GetImageAt(ImageTypeIndividual, 1), QStringLiteral("2"));
        job.doc.SetImagePose(job.doc.GetImageAt(ImageTypeIndividual, 2), QStringLiteral("F1"));
        bar.SetActive(true);
        bar.Create();
        bar.show();
        QApplication::setActiveWindow(&bar);
    }
    ~PackBar() { job.doc.Unadvise(&window); }
    void Enter(QLineEdit* field, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        field->setFocus();
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return, modifiers);
    }
};

} // namespace

TEST(FindAndPackBar, LayoutKeysGoToTheMakeViewAndTheFocusFollowsTheItemBox)
{
    PackBar t;
    CQueueMakeView make{DocumentPtr(&t.job.doc)};
    make.SetQueue(t.job.doc.GetSelectedPackQueue());
    make.SelectObject(CTypedObjectID(OT_SUBJECT, t.job.smith));
    make.LayoutCodes().insert({QStringLiteral("P"), QStringLiteral("Plain")});
    make.ItemCodes().insert({QStringLiteral("I"), QStringLiteral("Plate")});
    ASSERT_TRUE(t.bar.LayoutField()->isEnabled());
    ASSERT_FALSE(t.bar.ItemBox()->isChecked()) << "item starts clear";

    t.Enter(t.bar.LayoutField(), QStringLiteral("p"));
    EXPECT_EQ(t.job.doc.GetQueuePages(make.GetQueue()).size(), 1);
    EXPECT_TRUE(t.bar.LayoutField()->text().isEmpty());
    EXPECT_TRUE(t.bar.SubjectField()->hasFocus()) << "ready for the next subject";

    // Keys the make view does not take: a beep, and the text stays for correction.
    const int beeps = t.bar.BeepCount();
    t.Enter(t.bar.LayoutField(), QStringLiteral("zz"));
    EXPECT_EQ(t.bar.BeepCount(), beeps + 1);
    EXPECT_EQ(t.bar.LayoutField()->text(), QStringLiteral("zz"));
    EXPECT_EQ(t.job.doc.GetQueuePages(make.GetQueue()).size(), 1);

    QTest::mouseClick(t.bar.ItemBox(), Qt::LeftButton);
    ASSERT_TRUE(t.bar.ItemField()->isEnabled());
    // Unticking "Add pack" takes the six with it.
    t.bar.AddPackBox()->click();
    EXPECT_FALSE(t.bar.LayoutField()->isEnabled());
    EXPECT_FALSE(t.bar.ItemField()->isEnabled());
    EXPECT_FALSE(t.bar.PoseField()->isEnabled());
    t.bar.AddPackBox()->click();
    ASSERT_TRUE(t.bar.LayoutField()->isEnabled());
    t.Enter(t.bar.LayoutField(), QStringLiteral("p"), Qt::ShiftModifier);
    ASSERT_FALSE(t.window.keyShifts.empty());
    EXPECT_TRUE(t.window.keyShifts.back()) << "Shift+Enter passes the Shift flag";
    EXPECT_EQ(t.job.doc.GetQueuePages(make.GetQueue()).size(), 2);
    EXPECT_TRUE(t.bar.ItemField()->hasFocus()) << "with item ticked the item field comes first";
    t.Enter(t.bar.ItemField(), QStringLiteral("i"));
    EXPECT_TRUE(t.bar.ItemField()->text().isEmpty());
    EXPECT_TRUE(t.bar.SubjectField()->hasFocus());
    CPackPageRecord record;
    t.job.doc.GetPackPage(make.GetObjectPagesList().value(make.GetCurrentPageIndex()), record);
    EXPECT_EQ(record.Item, QStringLiteral("Plate"));
}

TEST(FindAndPackBar, PosesAreRememberedPerKindOfObjectAndAGonePoseFallsBack)
{
    PackBar t;
    t.window.Pick(t.job.doc, OT_SUBJECT, t.job.smith);
    EXPECT_EQ(Keys(t.bar.PoseList()), (QStringList{QString(), "2"}));
    EXPECT_TRUE(t.bar.PoseList()->isEnabled());
    t.bar.PoseList()->SelectKey(QStringLiteral("2"));
    EXPECT_EQ(t.window.poses.back(), QStringLiteral("2"));
    t.window.Pick(t.job.doc, OT_FAMILY, t.job.family);
    EXPECT_EQ(Keys(t.bar.PoseList()), (QStringList{QString(), "F1"}));
    EXPECT_TRUE(t.window.poses.back().isEmpty()) << "no family pose chosen yet";
    // A pose typed into the pose field is chosen like a click.
    t.Enter(t.bar.PoseField(), QStringLiteral("F1"));
    EXPECT_EQ(t.window.poses.back(), QStringLiteral("F1"));
    EXPECT_TRUE(t.bar.LayoutField()->hasFocus());
    t.window.Pick(t.job.doc, OT_SUBJECT, t.job.smythe);
    EXPECT_EQ(t.window.poses.back(), QStringLiteral("2")) << "the subjects' pose comes back";
    t.window.Pick(t.job.doc, OT_FAMILY, t.job.family);
    EXPECT_EQ(t.window.poses.back(), QStringLiteral("F1"));
    // The job loses the family pose: the list falls back to "[default]", announced as empty.
    t.job.doc.ClearImagePose(t.job.doc.GetImageAt(ImageTypeIndividual, 2));
    t.bar.RefreshPoses();
    EXPECT_EQ(Keys(t.bar.PoseList()), (QStringList{QString()}));
    EXPECT_FALSE(t.bar.PoseList()->isEnabled());
    EXPECT_TRUE(t.window.poses.back().isEmpty());
    // A pose typed that the list does not have beeps.
    const int beeps = t.bar.BeepCount();
    t.Enter(t.bar.PoseField(), QStringLiteral("nope"));
    EXPECT_EQ(t.bar.BeepCount(), beeps + 1);
    EXPECT_EQ(t.bar.PoseField()->text(), QStringLiteral("nope")) << "kept for correction";
}

TEST(FindAndPackBar, EnterInAnEmptyPoseFieldChoosesTheDefaultPose)
{
    PackBar t;
    t.window.Pick(t.job.doc, OT_SUBJECT, t.job.smith);
    t.bar.PoseList()->SelectKey(QStringLiteral("2"));
    ASSERT_EQ(t.window.poses.back(), QStringLiteral("2"));
    const int beeps = t.bar.BeepCount();
    t.Enter(t.bar.PoseField(), QString());
    EXPECT_EQ(t.bar.BeepCount(), beeps);
    EXPECT_TRUE(t.window.poses.back().isEmpty()) << "the \"[default]\" row is keyed empty";
    EXPECT_TRUE(t.bar.LayoutField()->hasFocus());
    // Remembered as the subjects' choice.
    t.window.Pick(t.job.doc, OT_FAMILY, t.job.family);
    t.window.Pick(t.job.doc, OT_SUBJECT, t.job.smythe);
    EXPECT_TRUE(t.window.poses.back().isEmpty());
}

TEST(FindAndPackBar, InactiveListsWaitForActivationAndAJobWithoutViewSetsOffersOnlyTheDefault)
{
    PackBar t;
    EXPECT_EQ(Keys(t.bar.ViewList()), (QStringList{QString()}));
    EXPECT_FALSE(t.bar.ViewList()->isEnabled());
    t.window.Pick(t.job.doc, OT_SUBJECT, t.job.smith);
    t.bar.SetActive(false);
    MatchChangedEvent changed(CObjectID(QStringLiteral("x")));
    t.job.doc.FireEvent(changed);
    EXPECT_TRUE(t.bar.ArePosesStale());
    t.bar.SetActive(true);
    EXPECT_FALSE(t.bar.ArePosesStale()) << "activation refills the pose list";
    EXPECT_EQ(Keys(t.bar.PoseList()), (QStringList{QString(), "2"}));
}

TEST(FindAndPackBar, AChosenSubjectBecomesThePackObjectAndScansClearTheField)
{
    PackBar t;
    t.bar.SubjectField()->setFocus();
    QTest::keyClicks(t.bar.SubjectField(), QStringLiteral("smythe"));
    QTest::keyClick(t.bar.SubjectField(), Qt::Key_Return);
    ASSERT_EQ(t.window.selected.size(), 1u);
    EXPECT_EQ(t.window.selected[0], std::make_pair(int(OT_SUBJECT), t.job.smythe));
    EXPECT_TRUE(t.bar.PoseField()->hasFocus()) << "Add pack and pose ticked: the pose field is next";

    // A scan of image 1, matched to a subject, while the subject field has the focus.
    t.bar.SubjectField()->setFocus();
    t.bar.SubjectField()->setText(QStringLiteral("smi"));
    BCImageEvent scan(QStringLiteral("N1"));
    t.job.doc.FireEvent(scan);
    EXPECT_TRUE(t.bar.SubjectField()->text().isEmpty());
    // Image 3 is matched to nobody: the field stays.
    t.bar.SubjectField()->setFocus();
    t.bar.SubjectField()->setText(QStringLiteral("smi"));
    BCImageEvent unmatched(QStringLiteral("n3"));
    t.job.doc.FireEvent(unmatched);
    EXPECT_EQ(t.bar.SubjectField()->text(), QStringLiteral("smi"));
    // No such image: a pause and a beep.
    const int beeps = t.bar.BeepCount();
    BCImageEvent missing(QStringLiteral("N99"));
    t.job.doc.FireEvent(missing);
    EXPECT_EQ(t.bar.BeepCount(), beeps + 1);
    EXPECT_EQ(t.bar.SubjectField()->text(), QStringLiteral("smi"));
}

TEST(FindAndPackBar, ThePickListShowsDisplayNamesAtOnce)
{
    PackBar t;
    // A matching template makes captions differ from display names.
    CDetailsTags tags = t.job.doc.GetItemAsTags();
    tags[CDetailsTags::TagMatching].text = QStringLiteral("@Lastname in @folder");
    t.job.doc.SetItemAsTags(tags);
    const QString smith = t.job.doc.GetSubjectDisplayName(t.job.smith);
    const QString smythe = t.job.doc.GetSubjectDisplayName(t.job.smythe);
    ASSERT_NE(smith, t.job.doc.GetSubjectCaption(t.job.smith, QString()));

    t.bar.SubjectField()->setFocus();
    QTest::keyClicks(t.bar.SubjectField(), QStringLiteral("sm"));
    const CObjectPickList* list = t.bar.State(CObjectFindBar::Subject).pickList;
    ASSERT_TRUE(list);
    EXPECT_EQ(list->ids, (CObjectIDList{t.job.smith, t.job.smythe}));
    QStringList items;
    for (int i = 0; i < list->GetCount(); ++i)
        items << list->GetItemText(i);
    EXPECT_EQ(items, QStringList({smith, smythe}));
    EXPECT_TRUE(list->isVisible()) << "no pause before the list shows";
    EXPECT_FALSE(list->showTimer.isActive());

    // The family field lists display names too.
    t.bar.FamilyField()->setFocus();
    QTest::keyClicks(t.bar.FamilyField(), t.job.doc.GetFamilyDisplayName(t.job.family).left(2));
    const CObjectPickList* families = t.bar.State(CObjectFindBar::Family).pickList;
    ASSERT_TRUE(families);
    ASSERT_EQ(families->ids, CObjectIDList{t.job.family});
    EXPECT_EQ(families->GetItemText(0), t.job.doc.GetFamilyDisplayName(t.job.family));
    EXPECT_TRUE(families->isVisible());
}

// This bar's pick list has no show delay: Enter pressed at once after typing, before any event
// of the loop has run, takes the only candidate; the list's own show timer is never armed.
TEST(FindAndPackBar, EnterRightAfterTypingTakesTheOnlyCandidate)
{
    PackBar t;
    // Without "Add pack" the focus stays in the field, its text selected for the next search.
    t.bar.AddPackBox()->click();
    QLineEdit* field = t.bar.SubjectField();
    field->setFocus();
    for (const QChar c : QStringLiteral("smy")) {
        QTest::keyClick(field, c.toLatin1());
        const CObjectPickList* list = t.bar.State(CObjectFindBar::Subject).pickList;
        ASSERT_TRUE(list);
        EXPECT_FALSE(list->showTimer.isActive()) << "no timer after " << c.toLatin1();
    }
    const CObjectPickList* list = t.bar.State(CObjectFindBar::Subject).pickList;
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->GetCurSel(), 0) << "a single candidate is selected";
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(t.window.selected.size(), 1u);
    EXPECT_EQ(t.window.selected[0], std::make_pair(int(OT_SUBJECT), t.job.smythe));
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(list->showTimer.isActive());
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->selectedText(), QStringLiteral("smy")) << "typing replaces the text";
    // The loop running afterwards shows nothing and chooses nothing more.
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(t.window.selected.size(), 1u);
}

// Escape hides the list but keeps its items and selection; Enter then takes the selected one. In
// the pack fields Escape goes back to the subject field.
TEST(FindAndPackBar, EscapeKeepsThePickListsSelection)
{
    PackBar t;
    QLineEdit* field = t.bar.SubjectField();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("sm"));
    CObjectPickList* list = t.bar.State(CObjectFindBar::Subject).pickList;
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetCurSel(), -1);
    const int beeps = t.bar.BeepCount();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(t.bar.BeepCount(), beeps + 1) << "two candidates and none chosen";
    EXPECT_TRUE(t.window.selected.empty());
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(list->GetCurSel(), 1);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(t.window.selected.size(), 1u);
    EXPECT_EQ(t.window.selected[0], std::make_pair(int(OT_SUBJECT), t.job.smythe));

    for (QLineEdit* pack : {t.bar.PoseField(), t.bar.LayoutField()}) {
        pack->setFocus();
        pack->setText(QStringLiteral("x"));
        QTest::keyClick(pack, Qt::Key_Escape);
        EXPECT_TRUE(t.bar.SubjectField()->hasFocus());
        EXPECT_EQ(pack->text(), QStringLiteral("x"));
    }
}
