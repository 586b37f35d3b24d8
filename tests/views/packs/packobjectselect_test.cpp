// The pack object selection view, its four pages and the pack object view on a real job file,
// driven headless: the answers to selection requests, tab switching by PackObjectSelectEvent, the
// hint of a view too small for its contents, the tree checks, the folder filters, scanned codes,
// batched changes, and the preview of the one picked object.
#include "tests/views/match/namefields.h"
#include "views/packs/packobjectevents.h"
#include "views/packs/packobjectselectfamilies.h"
#include "views/packs/packobjectselectfolders.h"
#include "views/packs/packobjectselectitems.h"
#include "views/packs/packobjectselectview.h"
#include "views/packs/packobjectview.h"

#include "core/programevents.h"
#include "document/aspectratios.h"
#include "document/documentevents.h"
#include "document/imageimport.h"
#include "document/imageselectevent.h"
#include "document/objectselectevents.h"
#include "document/packageproducts.h"
#include "document/thedocument.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"
#include "views/controls/gridctrl.h"
#include "views/images/imagesviewevents.h"
#include "views/match/matchviewevents.h"
#include "zorimage/engine.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

// The ids L and U must match the detail fields that SetUp adds to the document. An empty code
// stands for a subject without one.
CDetailsValues Values(const char* last, const char* code)
{
    CDetailsValues values;
    values.SetValue(CObjectID("L"), Variant(QString::fromLatin1(last)));
    values.SetValue(CObjectID("U"), Variant(QString::fromLatin1(code)));
    return values;
}

// Records the events the pages raise, and answers nothing.
class Recorder : public EventSink {
public:
    // The first matching type decides the text, and events of other types are dropped. Texts are
    // kept in the order raised, so a test can check the sequence as well as the presence of an
    // event.
    void OnEvent(EventSource*, Event* event) override
    {
        if (dynamic_cast<PackObjectSelectionChangeEvent*>(event))
            names << QStringLiteral("change");
        else if (dynamic_cast<PackFolderSelectionChangeEvent*>(event))
            names << QStringLiteral("folder change");
        else if (auto* pose = dynamic_cast<PackPoseSelectEvent*>(event))
            names << QStringLiteral("pose '%1'").arg(pose->pose);
        else if (auto* select = dynamic_cast<SelectPackPoseEvent*>(event))
            names << QStringLiteral("select pose '%1'").arg(select->pose);
        else if (auto* item = dynamic_cast<ItemSelectEvent*>(event))
            names << QStringLiteral("item %1/%2").arg(item->GetID().Text()).arg(item->GetMode());
        else if (dynamic_cast<ImageSelectEvent*>(event))
            names << QStringLiteral("image");
    }
    // Grows from SetUp on, so a test clears it just before the step whose events it wants to see.
    QStringList names;
};

// Drives the view on a small document: Ann sits in Room below School, Bob and Cid in Office. Smith
// and Jones belong to the default family set and Lee to the set Spring. Requests go in as document
// events and the answers come back in the same event object.
class PackObjectSelectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zorImage::RegisterEngineClasses();
        // The tests fire scanned codes at this source. It is put in place before the view is
        // created, and the one it replaces is kept for TearDown.
        previous = SetProgramEventSource(&programEvents);
        path = PrepareJobFileFolder() + QStringLiteral("/Packs.qwf");
        ASSERT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
        CDetailsFields fields;
        fields.Add(matchtest::Named("L", "Lastname", DSR_LAST_NAME));
        fields.Add(matchtest::Named("U", "Code", DSR_UNIQUE));
        doc.SetItemDetailFields(fields);
        school = doc.CreateFolder(CObjectID(), QStringLiteral("School"), CDetailsValues(), QString());
        room = doc.CreateFolder(school, QStringLiteral("Room"), CDetailsValues(), QString());
        office = doc.CreateFolder(CObjectID(), QStringLiteral("Office"), CDetailsValues(), QString());
        ann = doc.CreateSubject(room, QString(), Values("Ann", "S1"), QString());
        bob = doc.CreateSubject(office, QString(), Values("Bob", "S2"), QString());
        // Cid shares the code S2 with Bob on purpose, so that one scanned code has two matches.
        cid = doc.CreateSubject(office, QString(), Values("Cid", "S2"), QString());
        spring = doc.CreateFamilySet(QStringLiteral("Spring"), QString());
        // An empty set id puts a family in the default set, which the tree shows as "Families".
        smiths = doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Smith"), CDetailsValues(), QString());
        jones = doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Jones"), CDetailsValues(), QString());
        lees = doc.CreateFamily(spring, CObjectID(), QStringLiteral("Lee"), CDetailsValues(), QString());
        view = std::make_unique<CPackObjectSelectView>(DocumentPtr(&doc));
        ASSERT_TRUE(view->Create());
        view->resize(view->TemplateSize());
        // The view needs at least the template's width; below it the controls give way to the hint
        // and no page could be clicked.
        view->resize(view->TemplateSize() + QSize(40, 40));
        // The document was opened before the view existed, so the view has not heard of it. The
        // event is fired again by hand to make it load.
        FileOpenEvent opened;
        doc.FireEvent(opened);
        // Attached after the open event but before the activation, so the events of that first
        // activation are already in the list when a test starts.
        doc.Advise(&recorder);
        view->SetActive(true);
    }
    // The view goes before the document is closed, since it works on that document. The previous
    // program event source is restored last, before the fixture's own is destroyed with its
    // members.
    void TearDown() override
    {
        recorder.Detach(&doc);
        view.reset();
        // SetUp may have stopped at a failed assertion, in which case no document is open.
        if (doc.IsOpen())
            doc.CloseDocument();
        SetProgramEventSource(previous);
    }
    // FireEvent returns after the sinks have run, so the request already carries the answer. If no
    // page answers, answered and count keep their initial values.
    PackObjectSelectionRequestEvent Ask()
    {
        PackObjectSelectionRequestEvent request;
        doc.FireEvent(request);
        return request;
    }
    // The object view as it paints itself, whole.
    static QImage Painted(CPackObjectView& preview)
    {
        // RGB32 pixels carry 0xFF in their top byte, which is why the tests mask with 0xFFFFFF
        // before they compare a colour.
        QImage image(preview.size(), QImage::Format_RGB32);
        QPainter painter(&image);
        preview.OnCtlPaint(preview.Control(), painter, image.rect(), image.rect());
        return image;
    }
    CPackObjectSelectItemsPage* Subjects() const
    {
        // The cast is unchecked, here and in the next two accessors: the page class has to agree
        // with the tab it is fetched from.
        return static_cast<CPackObjectSelectItemsPage*>(view->GetPage(CPackObjectSelectView::SubjectsTab));
    }
    CPackObjectSelectFamiliesPage* Families() const
    {
        return static_cast<CPackObjectSelectFamiliesPage*>(view->GetPage(CPackObjectSelectView::FamiliesTab));
    }
    CPackObjectSelectFolderItemsPage* FolderSubjects() const
    {
        return static_cast<CPackObjectSelectFolderItemsPage*>(view->GetPage(CPackObjectSelectView::FolderSubjectsTab));
    }
    // Rows are counted from 0 with no heading row among them. The result is -1 for a subject the
    // grid does not show, for instance a deleted one.
    int RowOf(const CObjectID& subject) const
    {
        for (int row = 0; row < Subjects()->Grid()->GetRowCount(); ++row)
            if (Subjects()->RowSubject(row) == subject)
                return row;
        return -1;
    }
    // Walks the selected rows from the top, so the ids come in display order and can be compared
    // with a fixed list.
    CObjectIDList SelectedSubjects() const
    {
        CObjectIDList ids;
        CGridCtrl* grid = Subjects()->Grid();
        for (int row = grid->GetNextSelectedRow(-1); row != -1; row = grid->GetNextSelectedRow(row))
            ids << Subjects()->RowSubject(row);
        return ids;
    }
    // A picture file of its own, imported linked, matched to subject with a pose.
    // With split, its right half is dark blue; a family's picture is matched to the family.
    CObjectID AddPicture(int n, const CObjectID& subject, const QString& pose, bool split = false, int owner = OT_SUBJECT)
    {
        const QString folder = testenv::NewFolder(QStringLiteral("pack-pictures"));
        QImage image(60, 80, QImage::Format_RGB32);
        // Steps of 67 degrees give each number its own hue: 1 gives 67, 2 gives 134, and 6 gives
        // 402, which wraps to 42. Two pictures can thus be told apart by colour.
        image.fill(QColor::fromHsv((n * 67) % 360, 200, 160));
        // The picture is 60 wide, so columns 30 to 59 turn dark and the left half keeps its hue.
        if (split)
            QPainter(&image).fillRect(30, 0, 30, 80, QColor(0, 0, 90));
        // The file name without its extension becomes the image's name, which the codes scanned by
        // name refer to.
        const QString file = folder + QStringLiteral("/pic_%1.jpg").arg(n);
        EXPECT_TRUE(image.save(file, "JPG", 90));
        const CObjectID picture = ImportImageFile(doc, file, true);
        // For a family the parameter named subject carries the family's id.
        if (owner == OT_FAMILY)
            doc.MatchImageToFamily(doc.GetImageIndex(picture), subject);
        else
            doc.MatchImageToSubject(doc.GetImageIndex(picture), subject);
        // An empty pose leaves the image without one, a case of its own for scanned codes.
        if (!pose.isEmpty())
            doc.SetImagePose(picture, pose);
        return picture;
    }

    EventSource programEvents;
    EventSource* previous = nullptr;
    QString path;
    CTheDocument doc{2};
    CObjectID school, room, office, ann, bob, cid, spring, smiths, jones, lees;
    // Held by pointer because it can be made only once the document is open and must be gone
    // before the document closes.
    std::unique_ptr<CPackObjectSelectView> view;
    Recorder recorder;
};

TEST_F(PackObjectSelectTest, TheActivePageAnswersNoneOneOrSeveralObjects)
{
    ASSERT_EQ(view->CurrentTab(), CPackObjectSelectView::SubjectsTab);
    EXPECT_EQ(Subjects()->Grid()->GetRowCount(), 3);
    EXPECT_EQ(Subjects()->RowSubject(0), ann) << "sorted by display name";
    PackObjectSelectionRequestEvent none = Ask();
    // An empty selection is still an answer: the active page replies with None instead of staying
    // silent.
    EXPECT_TRUE(none.answered);
    EXPECT_EQ(none.count, PackObjectSelectionRequestEvent::None);

    Subjects()->SelectSubject(bob);
    PackObjectSelectionRequestEvent one = Ask();
    EXPECT_EQ(one.count, PackObjectSelectionRequestEvent::One);
    EXPECT_EQ(one.object, CTypedObjectID(OT_SUBJECT, bob));
    EXPECT_TRUE(one.context.IsEmpty());

    // Sent as a command to the view, the way a menu would send it, not as a call to the grid.
    ASSERT_TRUE(view->OnCmdMsg(57642)) << "Select All";
    PackObjectSelectionRequestEvent several = Ask();
    EXPECT_EQ(several.count, PackObjectSelectionRequestEvent::Several);
    EXPECT_EQ(several.listType, OT_SUBJECT);
    EXPECT_EQ(several.ids, (CObjectIDList{ann, bob, cid}));

    // An inactive page answers nothing; Select All still reaches the subjects page.
    view->SelectTab(CPackObjectSelectView::FoldersTab);
    // Cleared first, so the three rows counted below can come from the command alone.
    Subjects()->Grid()->SelectAll(false);
    ASSERT_TRUE(view->OnCmdMsg(57642));
    EXPECT_EQ(SelectedSubjects().size(), 3);
    // Three subjects are selected at this moment, yet the answer is None: it comes from the
    // folders page.
    PackObjectSelectionRequestEvent folders = Ask();
    EXPECT_EQ(folders.count, PackObjectSelectionRequestEvent::None) << "the folders page has nothing checked";
    QAction probe(nullptr);
    // The command stays enabled on the folders tab too, in keeping with its reach to the subjects
    // page.
    EXPECT_TRUE(view->OnUpdateCommand(57642, &probe));
    EXPECT_TRUE(probe.isEnabled());
}

TEST_F(PackObjectSelectTest, SelectEventsSwitchTabsOnlyForTheirKinds)
{
    recorder.names.clear();
    // One event has three effects in a row: the view changes to the families tab, the page there
    // becomes active, and that page then checks Lee.
    PackObjectSelectEvent family(PackObjectSelectEvent::OneObject, OT_FAMILY, lees);
    doc.FireEvent(family);
    EXPECT_EQ(view->CurrentTab(), CPackObjectSelectView::FamiliesTab);
    EXPECT_TRUE(Families()->IsActive());
    EXPECT_FALSE(Subjects()->IsActive());
    EXPECT_TRUE(recorder.names.contains(QStringLiteral("change"))) << "the activated page announces its selection";
    EXPECT_EQ(Families()->CheckedIds(), CObjectIDList{lees}) << "the page selects the family";
    PackObjectSelectionRequestEvent answer = Ask();
    EXPECT_EQ(answer.object, CTypedObjectID(OT_FAMILY, lees));

    // Images have no page in this view, so the event leaves the tab alone.
    PackObjectSelectEvent image(PackObjectSelectEvent::OneObject, OT_IMAGE, CObjectID("7"));
    doc.FireEvent(image);
    EXPECT_EQ(view->CurrentTab(), CPackObjectSelectView::FamiliesTab);
    // The single object's type is OT_NONE here, so the tab can be found from the list type only.
    PackObjectSelectEvent subjects(PackObjectSelectEvent::SeveralObjects, OT_NONE, CObjectID(), OT_SUBJECT, {ann});
    doc.FireEvent(subjects);
    EXPECT_EQ(view->CurrentTab(), CPackObjectSelectView::SubjectsTab) << "kind 1 goes by the list type";

    view->SetActive(false);
    PackObjectSelectEvent folder(PackObjectSelectEvent::OneObject, OT_FOLDER, room);
    doc.FireEvent(folder);
    EXPECT_EQ(view->CurrentTab(), CPackObjectSelectView::SubjectsTab) << "an inactive view keeps its tab";
}

TEST_F(PackObjectSelectTest, ATooSmallViewHidesItsControlsAndShowsTheHint)
{
    const QSize form = view->TemplateSize();
    view->show();
    // Ten pixels too narrow is enough, even at full height.
    view->resize(form.width() - 10, form.height());
    EXPECT_TRUE(view->IsTooSmall());
    // isVisibleTo asks whether a child would show if the view did, so the result does not hang on
    // the state of the window itself.
    EXPECT_FALSE(view->Tabs()->isVisibleTo(view.get()));
    for (int tab = 0; tab < CPackObjectSelectView::kTabCount; ++tab)
        EXPECT_FALSE(view->GetPage(CPackObjectSelectView::Tab(tab))->isVisibleTo(view.get()));
    QImage shot(view->size(), QImage::Format_RGB32);
    shot.fill(Qt::white);
    view->render(&shot);
    // The picture starts out white, so a pixel with a grey value below 100 on the middle line has
    // to come from the hint's lettering.
    bool dark = false;
    for (int x = 0; x < shot.width() && !dark; ++x)
        dark = qGray(shot.pixel(x, shot.height() / 2)) < 100;
    EXPECT_TRUE(dark) << "the hint is written across the middle";

    // The extra five pixels make up for the integer division. With a height of 401, for instance,
    // 401 * 3 / 4 gives 300, just short of the exact 300.75.
    view->resize(form.width() + 20, form.height() * 3 / 4 + 5);
    EXPECT_FALSE(view->IsTooSmall()) << "three quarters of the height are enough";
    EXPECT_TRUE(view->Tabs()->isVisibleTo(view.get()));
    // Growing again must bring back the current page alone, not all the pages that were hidden.
    for (int tab = 0; tab < CPackObjectSelectView::kTabCount; ++tab)
        EXPECT_EQ(view->GetPage(CPackObjectSelectView::Tab(tab))->isVisibleTo(view.get()), tab == view->CurrentTab());
    EXPECT_EQ(view->GetPage(CPackObjectSelectView::SubjectsTab)->geometry(), view->PageArea());
    EXPECT_EQ(view->PageArea().right() - view->TemplateSize().width(), view->width() - form.width() + view->PageArea().right() - view->width());
}

TEST_F(PackObjectSelectTest, FamilyTreeChecksFollowBoxesAndLabels)
{
    view->SelectTab(CPackObjectSelectView::FamiliesTab);
    CPackObjectSelectFamiliesPage* page = Families();
    QTreeWidgetItem* root = page->Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), QStringLiteral("All"));
    ASSERT_EQ(root->childCount(), 2);
    QTreeWidgetItem* defaultSet = root->child(0);
    EXPECT_EQ(defaultSet->text(0), QStringLiteral("Families"));
    EXPECT_TRUE(defaultSet->font(0).bold());
    ASSERT_EQ(defaultSet->childCount(), 2);
    EXPECT_EQ(defaultSet->child(0)->text(0), QStringLiteral("Jones")) << "sorted by name";
    EXPECT_EQ(root->child(1)->text(0), QStringLiteral("Spring"));

    // Checking "All" checks every node below it, but CheckedIds counts families only: Smith, Jones
    // and Lee make three, while the root and the two sets add nothing.
    page->ToggleItem(root);
    EXPECT_EQ(page->CheckedIds().size(), 3);
    for (QTreeWidgetItem* item : {defaultSet, defaultSet->child(0), defaultSet->child(1), root->child(1)->child(0)})
        EXPECT_TRUE(page->IsChecked(item)) << item->text(0).toStdString();
    // Unchecking one family takes the check off the root, since "All" would no longer be true, and
    // leaves its sibling checked.
    page->ToggleItem(defaultSet->child(1)); // Smith off
    EXPECT_FALSE(page->IsChecked(root)) << "All no longer holds";
    EXPECT_TRUE(page->IsChecked(defaultSet->child(0)));
    const CObjectIDList left = page->CheckedIds();
    EXPECT_EQ(left.size(), 2);
    EXPECT_FALSE(left.contains(smiths));

    page->SelectOnly(defaultSet->child(1));
    EXPECT_EQ(page->CheckedIds(), CObjectIDList{smiths});
    PackObjectSelectionRequestEvent one = Ask();
    EXPECT_EQ(one.count, PackObjectSelectionRequestEvent::One);
    EXPECT_EQ(one.object, CTypedObjectID(OT_FAMILY, smiths));

    // A null item clears all checks, which gives the toggle that follows a known start.
    page->SelectOnly(nullptr);
    page->ToggleItem(defaultSet);
    // One checked set counts as several objects, because the answer lists the families in it.
    PackObjectSelectionRequestEvent set = Ask();
    EXPECT_EQ(set.count, PackObjectSelectionRequestEvent::Several);
    EXPECT_EQ(set.listType, OT_FAMILY);
    EXPECT_EQ(set.ids.size(), 2) << "the set's families, not the set node";
    EXPECT_TRUE(set.ids.contains(jones) && set.ids.contains(smiths));

    // A click on a box toggles it; a click on a label checks that item alone.
    page->SelectOnly(nullptr);
    view->show();
    QTreeWidget* tree = page->Tree();
    tree->scrollToItem(root->child(1)->child(0));
    QApplication::processEvents();
    // The rectangle tells where the box is at this moment, so the item has to be scrolled into
    // view and pending layout done before it is asked for.
    const QRect box = static_cast<CPackObjectSelectTree*>(tree)->CheckRect(root->child(1)->child(0));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    EXPECT_EQ(page->CheckedIds(), CObjectIDList{lees});
    tree->scrollToItem(defaultSet->child(0)); // the set opens
    QApplication::processEvents();
    const QRect label = static_cast<CPackObjectSelectTree*>(tree)->CheckRect(defaultSet->child(0));
    // Twelve pixels to the right of the box, at the same height, the click lands on the label. It
    // replaces the check on Lee instead of adding Jones to it.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(label.right() + 12, label.center().y()));
    EXPECT_EQ(page->CheckedIds(), CObjectIDList{jones});
}

TEST_F(PackObjectSelectTest, ARenamedFamilyRebuildsTheTreeAtTheNextActivationKeepingTheChecks)
{
    view->SelectTab(CPackObjectSelectView::FamiliesTab);
    // An item is found by the pair of set id and family id; the empty first id means the default
    // set.
    Families()->SelectOnly(Families()->ItemOf({CObjectID(), jones}));
    view->SelectTab(CPackObjectSelectView::SubjectsTab);
    doc.SetFamilyName(jones, QStringLiteral("Adams"));
    // A change made while the page is inactive just marks the tree as out of date. The rebuild
    // waits until the tab is shown again.
    EXPECT_TRUE(Families()->NeedsRebuild());
    view->SelectTab(CPackObjectSelectView::FamiliesTab);
    EXPECT_FALSE(Families()->NeedsRebuild());
    // Adams sorts before Smith just as Jones did, so the item is again the first child. Its check
    // is restored by id, as the name is no longer the same.
    EXPECT_EQ(Families()->Root()->child(0)->child(0)->text(0), QStringLiteral("Adams"));
    EXPECT_EQ(Families()->CheckedIds(), CObjectIDList{jones});

    // A family the tree does not show clears every check.
    PackObjectSelectEvent unknown(PackObjectSelectEvent::OneObject, OT_FAMILY, CObjectID("999"));
    doc.FireEvent(unknown);
    EXPECT_TRUE(Families()->CheckedIds().isEmpty());
}

TEST_F(PackObjectSelectTest, FolderSubjectsAnswerTheirFoldersAndFilters)
{
    view->SelectTab(CPackObjectSelectView::FolderSubjectsTab);
    CPackObjectSelectFolderItemsPage* page = FolderSubjects();
    // Cleared after the tab change, so that the list checked below holds nothing but what
    // selecting the folder raises.
    recorder.names.clear();
    QTreeWidgetItem* root = page->Root();
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Office"));
    EXPECT_EQ(root->child(1)->child(0)->text(0), QStringLiteral("Room"));
    page->SelectOnly(root->child(1)->child(0));
    EXPECT_EQ(recorder.names, QStringList{QStringLiteral("folder change")});

    view->show();
    QTest::mouseClick(page->Box(CPackObjectSelectFolderItemsPage::IDC_HAS_ORDERED), Qt::LeftButton);
    // This click also takes the check off the first box, yet it must raise one event, not two: the
    // folder selection and three clicks give the four counted below.
    QTest::mouseClick(page->Box(CPackObjectSelectFolderItemsPage::IDC_HAS_NOT_ORDERED), Qt::LeftButton);
    EXPECT_FALSE(page->Box(CPackObjectSelectFolderItemsPage::IDC_HAS_ORDERED)->isChecked()) << "the two exclude each other";
    QTest::mouseClick(page->Box(CPackObjectSelectFolderItemsPage::IDC_INCLUDE_UNMATCHED), Qt::LeftButton);
    EXPECT_EQ(recorder.names.count(QStringLiteral("folder change")), 4);

    // Unlike object requests, which the active page answers, a folder request reaches this page on
    // any tab.
    view->SelectTab(CPackObjectSelectView::SubjectsTab); // it answers also when inactive
    PackFolderSelectionRequestEvent request;
    doc.FireEvent(request);
    EXPECT_EQ(request.answered, 1);
    EXPECT_EQ(request.allFolders, 0);
    EXPECT_EQ(request.folders, CObjectIDList{room});
    EXPECT_TRUE(request.includeUnmatched);
    // The two boxes are reported as a pair of values: the filter is on, and hasOrdered being false
    // says it asks for subjects that have not ordered.
    EXPECT_TRUE(request.orderFilterOn);
    EXPECT_FALSE(request.hasOrdered);

    page->ToggleItem(root);
    PackFolderSelectionRequestEvent all;
    // Filled in beforehand to show that an answer of "all folders" sets its flag and does not
    // touch the list.
    all.folders = {office};
    doc.FireEvent(all);
    EXPECT_EQ(all.allFolders, 1);
    EXPECT_EQ(all.folders, CObjectIDList{office}) << "the list is left as it was";
    view->SelectTab(CPackObjectSelectView::FolderSubjectsTab);
    // Silence and an answer of None both pass; what must not happen is that a checked folder is
    // reported as a picked object.
    EXPECT_TRUE(Ask().answered == false || Ask().count == PackObjectSelectionRequestEvent::None)
        << "the folder subjects page answers no object request";
}

TEST_F(PackObjectSelectTest, ScannedCodesSelectSubjectsAndPoses)
{
    // Ann gets three images, two with poses and one without, while Bob has a single one without a
    // pose. This decides which codes can be resolved.
    const CObjectID annFront = AddPicture(1, ann, QStringLiteral("front"));
    AddPicture(2, ann, QStringLiteral("side"));
    const CObjectID bobOnly = AddPicture(3, bob, QString());
    const CObjectID annBare = AddPicture(6, ann, QString());
    // Numbers in the codes are image indexes in the document, so the codes are put together at run
    // time.
    const int annNumber = doc.GetImageIndex(annFront);
    const QString annName = QStringLiteral("pic_1");
    // The first character says how to read the rest: n, N or a slash before a number, F or t
    // before a name. Bob's only image is found with an empty pose, but Ann's image without a pose
    // cannot be told from her others by pose, so that scan ends in a beep.
    const struct {
        const char* name;
        QString code;
        CObjectID selected;
        QStringList events;
        int beeps;
    } cases[] = {
        {"by number, lower case", QStringLiteral("n%1").arg(annNumber), ann,
         {QStringLiteral("select pose 'front'"), QStringLiteral("pose 'front'")}, 0},
        {"by name", QStringLiteral("F") + annName, ann, {QStringLiteral("select pose 'front'"), QStringLiteral("pose 'front'")}, 0},
        {"slash with a number", QStringLiteral("/%1").arg(annNumber), ann,
         {QStringLiteral("select pose 'front'"), QStringLiteral("pose 'front'")}, 0},
        {"a subject's one image: no pose", QStringLiteral("N%1").arg(doc.GetImageIndex(bobOnly)), bob,
         {QStringLiteral("select pose ''"), QStringLiteral("pose ''")}, 0},
        {"by name after t", QStringLiteral("t") + annName, ann,
         {QStringLiteral("select pose 'front'"), QStringLiteral("pose 'front'")}, 0},
        {"a name no image has", QStringLiteral("Fnone"), CObjectID(), {}, 1},
        {"one of several images, without a pose", QStringLiteral("N%1").arg(doc.GetImageIndex(annBare)), CObjectID(), {}, 1},
        {"an unknown prefix", QStringLiteral("x12"), CObjectID(), {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied before each scan, so a selected subject cannot be left over from the case
        // before.
        Subjects()->Grid()->SelectAll(false);
        recorder.names.clear();
        // The counter runs on through all cases, so each compares the difference.
        const int beeps = Subjects()->BeepCount();
        BCImageEvent scanned(c.code);
        programEvents.FireEvent(&scanned);
        // Leaves a quarter of a second for anything the page does after the event has returned,
        // including a beep that should not come.
        QTest::qWait(250);
        QStringList poses;
        // A scan that changes the selection raises other events as well; only the pose events and
        // their order matter here.
        for (const QString& name : recorder.names)
            if (name.contains(QStringLiteral("pose")))
                poses << name;
        EXPECT_EQ(poses, c.events);
        EXPECT_EQ(Subjects()->BeepCount() - beeps, c.beeps);
        if (!c.selected.IsEmpty()) {
            EXPECT_EQ(SelectedSubjects(), CObjectIDList{c.selected});
        }
    }

    // Subject codes: one match selects it, none or two only beep.
    Subjects()->SelectSubject(ann);
    // Nobody has S9, and S2 belongs to both Bob and Cid.
    for (const char* code : {"S9", "S2"}) {
        SCOPED_TRACE(code);
        const int beeps = Subjects()->BeepCount();
        BCSubjectEvent scanned{QString::fromLatin1(code)};
        programEvents.FireEvent(&scanned);
        QTest::qWait(250);
        EXPECT_EQ(Subjects()->BeepCount(), beeps + 1);
        EXPECT_EQ(SelectedSubjects(), CObjectIDList{ann}) << "the selection stays";
    }
    recorder.names.clear();
    BCSubjectEvent scanned(QStringLiteral("S1"));
    // Bob is selected first so that scanning Ann's code is a real change. The list is then cleared
    // again, since selecting Bob raises events of its own.
    Subjects()->SelectSubject(bob);
    recorder.names.clear();
    programEvents.FireEvent(&scanned);
    // Checked without a wait, so the subject must be selected by the time FireEvent returns.
    EXPECT_EQ(SelectedSubjects(), CObjectIDList{ann});
    EXPECT_TRUE(recorder.names.contains(QStringLiteral("item %1/3").arg(ann.Text())));
    EXPECT_TRUE(recorder.names.contains(QStringLiteral("image")));
}

TEST_F(PackObjectSelectTest, ASubjectSelectedByTheProgramIsSelectedAlone)
{
    CGridCtrl* grid = Subjects()->Grid();
    // The user clicks Bob, which anchors a range at Bob.
    view->show();
    QRect cell;
    ASSERT_TRUE(grid->GetCellRect(RowOf(bob), 1, &cell));
    // A real click is used because it leaves the anchor from which a range would extend. The rows
    // are Ann, Bob, Cid, so a range from Bob to the subject picked next would select both Bob and
    // Cid.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    ASSERT_EQ(SelectedSubjects(), CObjectIDList{bob});
    PackObjectSelectEvent pick(PackObjectSelectEvent::OneObject, OT_SUBJECT, cid);
    doc.FireEvent(pick);
    EXPECT_EQ(SelectedSubjects(), CObjectIDList{cid}) << "no range from the user's anchor";

    // Every row selected, the focus on the scanned subject's row: only that subject stays.
    ASSERT_TRUE(view->OnCmdMsg(57642));
    ASSERT_EQ(SelectedSubjects().size(), 3);
    BCSubjectEvent scanned(QStringLiteral("S1"));
    // Puts the focus on Ann's row before everything is selected. The scan then finds the focus
    // where it wants it and still has to drop the other two rows.
    Subjects()->SelectSubject(ann);
    ASSERT_TRUE(view->OnCmdMsg(57642));
    programEvents.FireEvent(&scanned);
    EXPECT_EQ(SelectedSubjects(), CObjectIDList{ann});
    EXPECT_EQ(Ask().count, PackObjectSelectionRequestEvent::One);
}

TEST_F(PackObjectSelectTest, BatchedAddsRedrawOnceAndInactiveChangesWaitForActivation)
{
    // The count has been growing since SetUp, so the test looks at the difference.
    const int before = Subjects()->RedrawCount();
    // Between the begin and end events the page holds back its redraw: fifty new subjects cost one
    // redraw, and the three existing rows become 53.
    ItemMultipleBeginEvent begin;
    doc.FireEvent(begin);
    for (int i = 0; i < 50; ++i)
        doc.CreateSubject(office, QString(), Values(QString::number(i).toLatin1().constData(), ""), QString());
    ItemMultipleEndEvent end;
    doc.FireEvent(end);
    EXPECT_EQ(Subjects()->RedrawCount() - before, 1);
    EXPECT_EQ(Subjects()->Grid()->GetRowCount(), 53);

    // Away from the page: the grid waits, and a subject selected meanwhile is selected on return.
    view->SelectTab(CPackObjectSelectView::FamiliesTab);
    const CObjectID dee = doc.CreateSubject(office, QString(), Values("Dee", ""), QString());
    EXPECT_TRUE(Subjects()->IsPending());
    // The page is inactive and does not show Dee yet, so it has to remember the choice until its
    // grid is filled.
    ItemSelectEvent chosen(dee, {}, 2);
    doc.FireEvent(chosen);
    view->SelectTab(CPackObjectSelectView::SubjectsTab);
    EXPECT_FALSE(Subjects()->IsPending());
    EXPECT_EQ(Subjects()->Grid()->GetRowCount(), 54);
    EXPECT_EQ(SelectedSubjects(), CObjectIDList{dee});

    // The page is active again, so the row disappears at once, without a pending state.
    doc.DeleteSubject(dee);
    EXPECT_EQ(RowOf(dee), -1);
    EXPECT_EQ(Subjects()->Grid()->GetRowCount(), 53);
}

TEST_F(PackObjectSelectTest, TheObjectViewShowsThePickedObjectOnly)
{
    const CObjectID front = AddPicture(1, ann, QStringLiteral("front"));
    const CObjectID side = AddPicture(2, ann, QStringLiteral("side"));
    // The primary image is the one shown while no pose is chosen, so the front view is expected
    // first.
    doc.SetMatchPrimary(doc.GetMatchTableKey(front), true);
    CPackObjectView preview{DocumentPtr(&doc)};
    ASSERT_TRUE(preview.Create());
    preview.resize(200, 260);
    const auto shot = [&] { return Painted(preview); };
    // Samples ten pixels above the middle, inside the picture area and well away from the caption
    // at the bottom. 0xD0D0D0 is the colour of a preview with nothing in it.
    const auto centre = [&](const QImage& image) { return image.pixel(image.width() / 2, image.height() / 2 - 10) & 0xFFFFFF; };

    EXPECT_EQ(centre(shot()), 0xD0D0D0u) << "nothing picked";
    Subjects()->SelectSubject(ann);
    EXPECT_EQ(preview.GetObjectType(), OT_SUBJECT);
    EXPECT_EQ(preview.SelectedImage(), front);
    EXPECT_NE(centre(shot()), 0xD0D0D0u) << "the primary image";
    // A chosen pose takes precedence over the primary image.
    PackPoseSelectEvent pose(QStringLiteral("side"));
    doc.FireEvent(pose);
    EXPECT_EQ(preview.SelectedImage(), side);
    PackViewSelectEvent packView(QStringLiteral("no such view"));
    doc.FireEvent(packView);
    EXPECT_NE(centre(shot()), 0xD0D0D0u) << "an unknown pack view draws with the empty view";

    ASSERT_TRUE(view->OnCmdMsg(57642));
    // With several objects picked there is no single one to show, so the preview drops its object
    // and goes back to the plain background.
    EXPECT_TRUE(preview.GetObjectId().IsEmpty()) << "several objects";
    EXPECT_EQ(centre(shot()), 0xD0D0D0u);

    // A family shows its picture of the chosen pose, or its primary one.
    const CObjectID familyFront = AddPicture(4, smiths, QStringLiteral("front"), false, OT_FAMILY);
    // The pose "side" chosen for Ann is still in force, so the family starts with this picture
    // although the other is its primary one.
    const CObjectID familySide = AddPicture(5, smiths, QStringLiteral("side"), false, OT_FAMILY);
    doc.SetMatchPrimary(doc.GetMatchTableKey(familyFront), true);
    view->SelectTab(CPackObjectSelectView::FamiliesTab);
    Families()->SelectOnly(Families()->ItemOf({CObjectID(), smiths}));
    EXPECT_EQ(preview.GetObjectType(), OT_FAMILY);
    EXPECT_EQ(preview.GetObjectId(), smiths);
    EXPECT_EQ(preview.SelectedImage(), familySide) << "the pose chosen before";
    PackPoseSelectEvent noPose{QString()};
    doc.FireEvent(noPose);
    EXPECT_EQ(preview.SelectedImage(), familyFront) << "the family's primary image";
    EXPECT_NE(centre(shot()), 0xD0D0D0u);
    // A change of the folder selection picks no object, so the preview lets go of the family.
    PackFolderSelectionChangeEvent folders;
    doc.FireEvent(folders);
    EXPECT_TRUE(preview.GetObjectId().IsEmpty());
}

TEST_F(PackObjectSelectTest, TheObjectViewCropsToTheMostElongatedRatioAndCaptionsOnlySubjects)
{
    const CObjectID picture = AddPicture(1, ann, QStringLiteral("front"), true);
    AspectRatios ratios;
    doc.GetAspectRatios(-2, ratios);
    AspectRatio square;
    square.width = 1;
    square.height = 1;
    AspectRatio unused;
    unused.width = 1;
    unused.height = 3;
    // A ratio of 1:3 is more elongated than the square and would win if switched-off ratios were
    // counted.
    unused.on = false;
    ratios.SetList({square, unused});
    doc.SetAspectRatios(-2, ratios);
    const CObjectID classSet = doc.AddImageViewSet(QStringLiteral("Class"));
    // This crop belongs to the view set "Class" alone; until that view is chosen the picture is
    // drawn without it.
    doc.SetImageView(picture, classSet, CropScale(0.3, 0.2, 3.0));
    CPackObjectView preview{DocumentPtr(&doc)};
    ASSERT_TRUE(preview.Create());
    preview.resize(200, 260);
    const auto shot = [&] { return Painted(preview); };
    // Looks for a pixel that differs from the background in the caption strip. The outermost
    // pixels are left out so that a border is not taken for text.
    const auto captionInked = [&](const QImage& image) {
        for (int y = image.height() - CPackObjectView::CaptionHeight() + 1; y < image.height() - 1; ++y)
            for (int x = 1; x < image.width() - 1; ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) != 0xD0D0D0u)
                    return true;
        return false;
    };
    Subjects()->SelectSubject(ann);
    ASSERT_EQ(preview.SelectedImage(), picture);
    const QImage plain = shot();
    // Both corners of this QRect are inside it: 199 is the last column of the 200 wide preview and
    // 259 its last row, from which the caption's height is taken off.
    const QRect target(QPoint(CPackObjectView::Margin(), CPackObjectView::Margin()),
                       QPoint(199 - CPackObjectView::Margin(), 259 - CPackObjectView::CaptionHeight()));
    const QRect frame = preview.FrameFor(target, 60, 80);
    EXPECT_EQ(frame.width(), frame.height()) << "the enabled square, not the disabled 1:3";
    // The square is bounded by the narrower side of the target, so background remains above it.
    // The samples taken over the frame's top edge rely on that.
    EXPECT_LT(frame.width(), target.height());
    // The portrait picture covers the square: each half's colour reaches its edge of the frame.
    const auto at = [&](const QImage& image, double fraction) {
        return image.pixel(frame.left() + int(fraction * frame.width()), frame.center().y()) & 0xFFFFFF;
    };
    // The three channel differences may add up to 39, which absorbs what JPEG compression and
    // scaling do to a flat colour.
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) < 40;
    };
    // A 60 by 80 picture covers a square by filling its width and losing a quarter of its height.
    // Fitted whole, it would leave bars at both sides, and 0.01 would not match 0.25.
    for (const auto& edge : {std::pair<double, double>{0.01, 0.25}, {0.99, 0.75}}) {
        const QRgb pixel = at(plain, edge.first);
        EXPECT_NE(pixel, 0xFFFFFFu) << "no white bars";
        EXPECT_NE(pixel, 0xC0C0C0u) << "no hatch";
        EXPECT_TRUE(near(pixel, at(plain, edge.second))) << edge.first;
    }
    // Without this, a frame filled with one colour would pass the edge checks above.
    EXPECT_FALSE(near(at(plain, 0.25), at(plain, 0.75))) << "the two halves";
    // Nothing is drawn outside the frame.
    EXPECT_EQ(plain.pixel(target.left() + 1, frame.top() - 3) & 0xFFFFFF, 0xD0D0D0u);
    EXPECT_EQ(plain.pixel(frame.center().x(), frame.top() - 1) & 0xFFFFFF, 0xD0D0D0u);
    // The sunken frame lies on the frame's own edge.
    EXPECT_EQ(plain.pixel(frame.center().x(), frame.top()) & 0xFFFFFF, 0x404040u);
    EXPECT_EQ(plain.pixel(frame.left(), frame.center().y()) & 0xFFFFFF, 0x404040u);
    EXPECT_EQ(plain.pixel(frame.center().x(), frame.bottom()) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(plain.pixel(frame.right(), frame.center().y()) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_TRUE(captionInked(plain)) << "the subject's name";

    // The pack view is found whatever its case, and its crop moves and scales the picture.
    PackViewSelectEvent classView(QStringLiteral("CLASS"));
    // The set was added as "Class", so the lookup has to ignore case.
    doc.FireEvent(classView);
    const QImage moved = shot();
    // The line between the halves starts at 0.5 of the frame, and the shift carries it beyond 0.7,
    // so that point now shows the left half's colour.
    EXPECT_TRUE(near(at(moved, 0.7), at(plain, 0.25))) << "moved right by 0.3 of its width and three times as large";
    // Confirms that the same point had the other colour before, so the match above is due to the
    // crop.
    EXPECT_FALSE(near(at(plain, 0.7), at(plain, 0.25)));
    PackViewSelectEvent unknown(QStringLiteral("no such view"));
    doc.FireEvent(unknown);
    // Compares entire pictures, so nothing of the "Class" crop may remain once a view is not
    // found.
    EXPECT_EQ(shot(), plain) << "an unknown view is the image's own";

    // A family is previewed without a caption: no subject has its id.
    view->SelectTab(CPackObjectSelectView::FamiliesTab);
    Families()->SelectOnly(Families()->ItemOf({CObjectID(), smiths}));
    ASSERT_EQ(preview.GetObjectType(), OT_FAMILY);
    // This family has no picture here either, so the strip must be plain background from edge to
    // edge.
    EXPECT_FALSE(captionInked(shot()));
}

} // namespace
