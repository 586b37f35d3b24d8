// The queue make view's page making on a job file: layout combos, collages of legacy packs,
// several objects and the pages a second click changes, typed codes, copies and switched-off
// images.
#include "views/queues/queuemakeview.h"

#include "design/designfile.h"
#include "design/designkinds.h"
#include "design/designlayoutfamilies.h"
#include "design/designs.h"
#include "design/designtemplate.h"
#include "core/progress.h"
#include "document/imageimport.h"
#include "document/ordersfilter.h"
#include "document/packageproducts.h"
#include "model/offer.h"
#include "model/preorderitem.h"
#include "document/queueevents.h"
#include "document/packpagerecord.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "model/compositerecord.h"
#include "model/compositeversions.h"
#include "model/itemsset.h"
#include "tests/output/packs/packtestdesigns.h"
#include "tests/support/testenv.h"
#include "views/controls/gridctrl.h"
#include "views/controls/menulist.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

#include "design/packs.h"
#include "document/queueevents.h"
#include "platform/registry/profile.h"
#include "platform/ui/messagebox.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/buttonlistctl.h"
#include "views/controls/splitter.h"
#include "views/controls/updownctl.h"
#include "views/queues/queuefiltervalues.h"
#include "views/queues/queuemakepanelayout.h"
#include "views/packs/packobjectevents.h"
#include "tests/views/queues/queuedpages.h"
#include "tests/support/layereddesignfamily.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <map>

namespace {

// Checks which pages the queue make view puts into a job's pack queue and how its lists, grids,
// preview and panes follow the selection. For each test the fixture builds a fresh job with four
// subjects, three filed layouts and a layout combo, then a view on the job's selected queue. A
// test usually selects an object first, applies a layout or a code, and reads the result back
// through Pages, which asks the document and not the view. Tests that work on the form itself call
// Create on the view, and those that depend on the panes first put the saved pane settings back to
// their defaults. Stand-alone tests cover the preview's geometry and the pane arithmetic without a
// job.
class QueueMake : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The layered family is registered under a name,
    // and TearDownTestSuite has to use the same name to take it out again.
    static void SetUpTestSuite()
    {
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
        InstallDesignLibrary();
        RegisterLayoutFamilies();
        testenv::RegisterLayeredPackFamily(QStringLiteral("layered queue designs"));
    }
    static void TearDownTestSuite() { UnregisterDesignFamily(QStringLiteral("layered queue designs")); }

    void SetUp() override
    {
        m_folder = testenv::NewFolder(QStringLiteral("queuemake"));
        testenv::ResetGlobals();
        // The files path is set after the reset and before the job is created, so the job starts
        // with this test's own folder.
        GetJobFileOptions().FilesPath = m_folder + QLatin1Char('/');
        ASSERT_TRUE(doc.NewDocument(m_folder + QStringLiteral("/Make.qwf"), 0, JobAttributes(), false));
        designs = doc.GetDesigns();
        ASSERT_TRUE(designs);
        room = doc.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QStringLiteral("R"));
        // subjects[0] to subjects[3] are S1 to S4. Tests that check order rely on this index,
        // since a page names its subject by id.
        for (int i = 0; i < 4; ++i)
            subjects.append(doc.CreateSubject(room, QString(), CDetailsValues(), QStringLiteral("S%1").arg(i + 1)));
        FileLayout(QStringLiteral("Legacy"), DesignKindPackLegacy);
        FileLayout(QStringLiteral("Plain"), DesignKindPackLayout);
        FileLayout(QStringLiteral("Other"), DesignKindPackLayout);
        // The combo names a.plt, b.plt and c.plt, which are not created here. Queueing its pages
        // needs just their base names and counts: "a" once, "b" twice and "c" once.
        const QString combo = m_folder + QStringLiteral("/Combo.ptc");
        QFile file(combo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<QuorbisDesign type='LayoutCombo'><LayoutCombo Key='K'><Layout File='a.plt' Copies='1'/>"
                   "<Layout File='b.plt' Copies='2'/><Layout File='c.plt' Copies='1'/></LayoutCombo></QuorbisDesign>");
        file.close();
        // Unlike the three layouts above, the combo is entered in the pack layout set alone and
        // not in the packs' list of layouts.
        designs->GetPackLayoutSet().Insert(QStringLiteral("Combo"), DesignSource::File(combo), QString(), QStringLiteral("Combo"),
                                           QString(), QString(), QString(), QString(), QString(), 0);
        // The view is made once the layouts are filed. Create is left to the tests that need the
        // form.
        view = std::make_unique<CQueueMakeView>(DocumentPtr(&doc));
        view->SetQueue(doc.GetSelectedPackQueue());
    }

    // Saves a template of the given kind as a file and lists it under the same name in both the
    // pack layout set and the packs. A name therefore has to be unique within a test, since it is
    // also the file name.
    void FileLayout(const QString& name, int kind)
    {
        const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".plt");
        std::shared_ptr<CDesignTemplate> t = NewTemplate(kind, kind == DesignKindPackLegacy);
        ASSERT_TRUE(t);
        ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
        designs->GetPackLayoutSet().Insert(name, DesignSource::File(path), QString(), name, QString(), QString(), QString(),
                                           QString(), QString(), 0);
        designs->GetPacks().AddLayout(CPacks::Layout{path, name, name, QString(), QString(), QString(), QString()});
    }

    // Imports a small green picture and returns its id. The number is both the file name and the
    // number the match is made by, so calls within a test need different numbers. An empty subject
    // leaves the picture unmatched.
    CObjectID Picture(int number, const CObjectID& subject)
    {
        QImage image(40, 60, QImage::Format_RGB32);
        image.fill(Qt::green);
        const QString path = m_folder + QStringLiteral("/%1.jpg").arg(number);
        EXPECT_TRUE(image.save(path, "JPG"));
        const CObjectID id = ImportImageFile(doc, path, true);
        if (!subject.IsEmpty())
            doc.MatchImageToSubject(number, subject);
        return id;
    }

    // Reads the queue anew and returns copies of the records. A vector taken earlier does not
    // follow later changes, and a loop over the result may delete pages as it goes.
    std::vector<CPackPageRecord> Pages() { return queuetest::QueuedPages(doc, view->GetQueue()); }

    QString m_folder;
    CTheDocument doc{2};
    // Borrowed from doc; null until SetUp fills it in.
    CDesigns* designs = nullptr;
    CObjectID room;
    CObjectIDList subjects;
    // Declared after doc, so it is destroyed before the document it points to.
    std::unique_ptr<CQueueMakeView> view;
};

TEST_F(QueueMake, ALayoutComboAddsOnePagePerComponentWithItsCountTimesTheCopies)
{
    view->SelectObject(CTypedObjectID(OT_SUBJECT, subjects[0]));
    view->SetPose(QStringLiteral("2"));
    view->ApplyLayout(QStringLiteral("Combo"), true, 3);
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 3u);
    const char* layouts[] = {"a", "b", "c"};
    // The component counts 1, 2 and 1 times the 3 copies asked for.
    const int copies[] = {3, 6, 3};
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pages[i].PackType, CPackPageRecord::ObjectPack);
        EXPECT_EQ(pages[i].Layout, QString::fromLatin1(layouts[i]));
        EXPECT_EQ(pages[i].Copies, copies[i]);
        EXPECT_EQ(pages[i].PageObject, CTypedObjectID(OT_SUBJECT, subjects[0]));
        EXPECT_EQ(pages[i].Pose, QStringLiteral("2"));
        // An object pack names its subject in PageObject and leaves Owner empty. A collage, as the
        // next test shows, puts the subject in Owner.
        EXPECT_TRUE(pages[i].Owner.IsEmpty());
        EXPECT_EQ(pages[i].DigitalKind, 0);
    }
}

TEST_F(QueueMake, ALegacyPackQueuesOneCollageOfOneCopy)
{
    // A legacy collage needs the subject's identity: a unique ID field with a value.
    CDetailsFields fields;
    CDetailsField id;
    // The id "I" is what ties this field to the value set below; the name is not used for that.
    id.id = CObjectID(QStringLiteral("I"));
    id.name = QStringLiteral("Student ID");
    id.type = DFT_TEXT;
    id.special = DSR_UNIQUE;
    fields.Add(id);
    doc.SetItemDetailFields(fields);
    CDetailsValues values;
    values.SetValue(CObjectID(QStringLiteral("I")), Variant(QStringLiteral("ID-1")));
    // The subjects from SetUp were created without detail values, so a new subject that carries
    // the ID takes the first place.
    subjects[0] = doc.CreateSubject(room, QString(), values, QStringLiteral("S-id"));
    Picture(1, subjects[0]);
    view->SelectObject(CTypedObjectID(OT_SUBJECT, subjects[0]));
    // Five copies are asked for to show that a collage does not take the number: its page is
    // queued with one.
    view->ApplyLayout(QStringLiteral("Legacy"), false, 5);
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].PackType, CPackPageRecord::Collage);
    EXPECT_EQ(pages[0].Copies, 1);
    EXPECT_EQ(pages[0].Owner, CTypedObjectID(OT_SUBJECT, subjects[0]));
    EXPECT_EQ(pages[0].Layout, QStringLiteral("Legacy"));
    // The collage lists its subject among its job objects as well as in Owner.
    ASSERT_EQ(pages[0].JobObjects.size(), 1);
    EXPECT_EQ(pages[0].JobObjects[0].key, subjects[0]);
}

TEST_F(QueueMake, ASecondClickOnSeveralObjectsChangesThePagesTheFirstAdded)
{
    view->SelectObjects(OT_SUBJECT, subjects);
    view->ApplyLayout(QStringLiteral("Plain"), true, 1);
    EXPECT_EQ(Pages().size(), 4u);
    // The touched pages are what a later click with replace on will change, so their number
    // decides whether pages are changed or added.
    EXPECT_EQ(view->GetTouchedPages().size(), 4);
    // The third argument before the copies, true here, asks for replacement: the four touched
    // pages take the new layout and the queue stays at four.
    view->ApplyLayout(QStringLiteral("Other"), true, 1);
    auto pages = Pages();
    ASSERT_EQ(pages.size(), 4u);
    for (const CPackPageRecord& page : pages)
        EXPECT_EQ(page.Layout, QStringLiteral("Other"));
    // With Shift (no replace) the click adds four more.
    view->ApplyLayout(QStringLiteral("Plain"), false, 2);
    pages = Pages();
    ASSERT_EQ(pages.size(), 8u);
    for (size_t i = 4; i < 8; ++i) {
        EXPECT_EQ(pages[i].Layout, QStringLiteral("Plain"));
        EXPECT_EQ(pages[i].Copies, 2);
        // Pages 4 to 7 belong to subjects 0 to 3: the new pages are added behind the old ones in
        // the order of the selection.
        EXPECT_EQ(pages[i].PageObject, CTypedObjectID(OT_SUBJECT, subjects[int(i - 4)]));
    }
}

TEST_F(QueueMake, TypedCodesMatchWholeAndUnmatchedLettersAreDropped)
{
    view->SelectObject(CTypedObjectID(OT_SUBJECT, subjects[0]));
    view->LayoutCodes().insert({QStringLiteral("A"), QStringLiteral("Plain")});
    view->LayoutCodes().insert({QStringLiteral("AB"), QStringLiteral("Other")});
    // The key is lower case and the code upper case, and they match. The code applies at once
    // although "AB" also starts with it, so typing does not wait for a longer code.
    view->OnQueueKey('a', false, 2);
    auto pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].Layout, QStringLiteral("Plain"));
    EXPECT_EQ(pages[0].Copies, 2);
    EXPECT_EQ(view->GetSelectedLayout(), QStringLiteral("Plain"));
    EXPECT_TRUE(view->GetTypedCode().isEmpty());
    // A code that was applied clears what was typed, and the typed copies return from 2 to 1 for
    // the next code.
    EXPECT_EQ(view->GetTypedCopies(), 1);
    // No code is "X", so the letter is dropped at once. If it stayed, it would spoil the code
    // typed after it.
    view->OnQueueKey('x', false, 1);
    EXPECT_TRUE(view->GetTypedCode().isEmpty());
    EXPECT_EQ(Pages().size(), 1u);
    // A whole text of two codes, each applied whole: the added page became the current one, so
    // the first code changes it and the second, after the blank, adds.
    EXPECT_EQ(view->GetCurrentPageIndex(), 0);
    // "ab" is taken as one code and turns page 0 from Plain into Other. The blank then makes "a"
    // add a page, so the queue ends as Other, Plain.
    view->OnQueueKeys(QStringLiteral("ab a"), false, 1);
    pages = Pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].Layout, QStringLiteral("Other"));
    EXPECT_EQ(pages[1].Layout, QStringLiteral("Plain"));
}

TEST_F(QueueMake, CopiesChangeTheMatchingPageAndZeroDeletesIt)
{
    const CTypedObjectID object(OT_SUBJECT, subjects[1]);
    view->SelectObject(object);
    // ChangeCopies is given just a number, so the object and the layout selected here are what
    // point it at the page.
    view->SetSelectedLayout(QStringLiteral("Plain"));
    view->ApplyLayout(QStringLiteral("Plain"), false, 1);
    ASSERT_EQ(Pages().size(), 1u);
    view->ChangeCopies(4);
    EXPECT_EQ(Pages()[0].Copies, 4);
    // A number out of range is refused and not cut down to a limit: the page keeps its 4.
    view->ChangeCopies(10000);
    EXPECT_EQ(Pages()[0].Copies, 4);
    // Zero copies means no page, so the page is deleted from the queue and not kept with a count
    // of 0.
    view->ChangeCopies(0);
    EXPECT_TRUE(Pages().empty());
}

TEST_F(QueueMake, ASwitchedOffImageGetsNoPage)
{
    // The picture is left unmatched, so the selected object is the image itself and no subject
    // stands behind it.
    const CObjectID image = Picture(7, CObjectID());
    doc.SetImageOff(image, true);
    view->SelectObject(CTypedObjectID(OT_IMAGE, image));
    view->ApplyLayout(QStringLiteral("Plain"), false, 1);
    EXPECT_TRUE(Pages().empty());
}

// Sets just what readiness depends on in the next test. With both layouts a version is ready, and
// with a page layout alone it is not. The code is what a queued page stores to name its version.
CCompositeVersion VersionWith(bool page, bool block, const char* code = "")
{
    CCompositeVersion version;
    version.Code = QString::fromLatin1(code);
    if (page)
        version.Designs.PageLayout = CObjectID(QStringLiteral("Page"));
    if (block)
        version.Designs.BlockLayout = CObjectID(QStringLiteral("Block"));
    return version;
}

TEST_F(QueueMake, CompositeRowsShowTheirReadinessForTheChosenVersion)
{
    CCompositeHeader ready, noBlock;
    ready.Description = QStringLiteral("Class photo");
    noBlock.Description = QStringLiteral("Alpha board");
    noBlock.SubType = QStringLiteral("A4");
    CCompositeVersions readyVersions;
    readyVersions.Default() = VersionWith(true, true);
    CCompositeVersions otherVersions;
    otherVersions.Default() = VersionWith(true, false);
    // The second composite is not ready by its default settings but is ready in "Big". The first
    // has no "Big" at all, so the two rows change state in different ways when the version
    // changes.
    otherVersions.Set(QStringLiteral("Big"), VersionWith(true, true, "B"));
    CItemsSet objects(CItemsSet::AllSubjects);
    // The stored 2 is what the Extras column offers later on.
    objects.extraCopies = 2;
    const CObjectID first = doc.AddComposite(ready, objects, readyVersions);
    const CObjectID second = doc.AddComposite(noBlock, CItemsSet(CItemsSet::AllSubjects), otherVersions);
    // The version list is filled first, because the state of the rows is worked out for the
    // version chosen in it.
    view->FillCompositeVersions();
    view->FillComposites();
    CGridCtrl* grid = view->CompositesGrid();
    // Row 0 is the header, so two composites make three rows.
    ASSERT_EQ(grid->GetRowCount(), 3);
    // Rows by name without case: "Alpha board [A4]" first.
    EXPECT_EQ(grid->GetItemText(1, CQueueMakeView::NameColumn), QStringLiteral("Alpha board [A4]"));
    // The composite added second is listed first, so a row must be turned into a composite through
    // GetRowPage and not by the order of adding.
    EXPECT_EQ(view->GetRowPage(grid, 1), second);
    EXPECT_EQ(view->GetRowPage(grid, 2), first);
    // "[default]": the composite without a block layout is not ready, its columns read-only.
    EXPECT_EQ(view->GetRowState(grid, 1), 0);
    EXPECT_TRUE(grid->IsItemReadOnly(1, CQueueMakeView::ObjectColumn));
    EXPECT_TRUE(grid->IsItemReadOnly(1, CQueueMakeView::ExtrasCountColumn));
    EXPECT_EQ(view->GetRowState(grid, 2), 2);
    EXPECT_EQ(grid->GetItemData(2, CQueueMakeView::ReadyColumn), 1u);
    // Version "Big": the second composite has it (ready, 2); the first has not and is ready
    // through its default settings (1), its columns usable.
    ASSERT_TRUE(view->CompositeVersions()->isEnabled());
    // Entry 0 is "[default]" and entry 1 is "Big". The row states are then worked out again by an
    // explicit call.
    view->CompositeVersions()->SetIntValue(1);
    view->UpdateCompositeStates();
    EXPECT_EQ(view->GetRowState(grid, 1), 2);
    EXPECT_EQ(view->GetRowVersion(grid, 1), QStringLiteral("Big"));
    EXPECT_EQ(view->GetRowState(grid, 2), 1);
    EXPECT_FALSE(grid->IsItemReadOnly(2, CQueueMakeView::ObjectColumn));
    EXPECT_FALSE(grid->IsItemReadOnly(2, CQueueMakeView::ExtrasCountColumn));

    // A click in the object column with three subjects queues one page per subject.
    CObjectIDList three = subjects.mid(0, 3);
    view->SelectObjects(OT_SUBJECT, three);
    // Row 2 is the first composite, whose state is 1 here: it can be queued although it lacks the
    // chosen version.
    view->OnGridClick(grid, 2, CQueueMakeView::ObjectColumn);
    auto pages = Pages();
    ASSERT_EQ(pages.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages[size_t(i)].PackType, CPackPageRecord::Composite);
        EXPECT_EQ(pages[size_t(i)].CompositePageID, first);
        // For a composite page the clicked subject is the Owner, as it is for a collage.
        EXPECT_EQ(pages[size_t(i)].Owner, CTypedObjectID(OT_SUBJECT, three[i]));
        EXPECT_TRUE(pages[size_t(i)].SpecializedSubject.IsEmpty());
        EXPECT_EQ(pages[size_t(i)].Copies, 1);
    }
    // The Extras header: 2 for the composite with stored copies 2, empty for the other; Add
    // Extras queues that page alone with 2 copies and empties the cell.
    view->OnGridDblClick(grid, 0, CQueueMakeView::ExtrasCountColumn);
    EXPECT_EQ(grid->GetItemText(2, CQueueMakeView::ExtrasCountColumn), QStringLiteral("2"));
    EXPECT_TRUE(grid->GetItemText(1, CQueueMakeView::ExtrasCountColumn).isEmpty());
    view->SetCurrentTab(CQueueMakeView::CompositesTab);
    view->OnAddExtras();
    pages = Pages();
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[3].CompositePageID, first);
    EXPECT_EQ(pages[3].Copies, 2);
    // Extra copies belong to no subject, so their page has no owner.
    EXPECT_TRUE(pages[3].Owner.IsEmpty());
    EXPECT_TRUE(grid->GetItemText(2, CQueueMakeView::ExtrasCountColumn).isEmpty());

    // A page of a composite that has the chosen version names it by its code, which printing
    // turns back into the version; one without the version prints its default settings.
    view->SelectObject(CTypedObjectID(OT_SUBJECT, subjects[3]));
    view->OnGridClick(grid, 1, CQueueMakeView::ObjectColumn);
    pages = Pages();
    ASSERT_EQ(pages.size(), 5u);
    EXPECT_EQ(pages[4].CompositePageID, second);
    EXPECT_EQ(pages[4].Version, QStringLiteral("B"));
    EXPECT_EQ(doc.GetComposite(second).FindKeyByCode(pages[4].Version), QStringLiteral("Big"));
    // This page was queued while "Big" was chosen, but its composite lacks that version, so no
    // code was stored.
    EXPECT_TRUE(pages[0].Version.isEmpty());
}

TEST_F(QueueMake, AnEmptyJobLeavesBothGridsAndVersionListsDisabled)
{
    view->FillCompositeVersions();
    view->FillGroupVersions();
    view->FillComposites();
    view->FillGroups();
    for (CMenuList* list : {view->CompositeVersions(), view->GroupVersions()}) {
        EXPECT_FALSE(list->isEnabled());
        // The default entry is present even without any version, so the list has a selection to
        // show while it is disabled.
        ASSERT_EQ(list->Items().size(), 1u);
        EXPECT_EQ(list->SelectedText(), QStringLiteral("[default]"));
    }
    EXPECT_FALSE(view->CompositesGrid()->isEnabled());
    EXPECT_FALSE(view->GroupsGrid()->isEnabled());
}

} // namespace

namespace {

// The queue events of a run and the percents reported to the progress.
struct PreOrderRun : EventSink, Progress {
    explicit PreOrderRun(CTheDocument& doc) { doc.Advise(this); }
    // Sorts the events by their dynamic type. Events of other kinds also arrive here and are
    // passed over, so the list holds just the bracket and the pages added.
    void OnEvent(EventSource*, Event* e) override
    {
        if (dynamic_cast<QueueMultipleBeginEvent*>(e))
            events << QStringLiteral("begin");
        else if (dynamic_cast<QueueMultipleEndEvent*>(e))
            events << QStringLiteral("end");
        else if (dynamic_cast<QueueAddEvent*>(e))
            events << QStringLiteral("add");
    }
    // The same object is both event sink and progress, so one run fills both lists.
    void SetPercent(int percent) override { percents.push_back(percent); }
    QStringList events;
    std::vector<int> percents;
};

} // namespace

TEST_F(QueueMake, PreOrderedPackagesQueueOnePagePerLayoutWithTheirCopiesSummed)
{
    // Gives the plate 8x10 the code W8, which the orders below use as the middle part of their
    // code. A page made from them then carries the plate's name as its item.
    designs->GetPlateSet().Insert(QStringLiteral("8x10"), DesignSource::File(m_folder + QStringLiteral("/plate.plt")), QString(),
                                  QStringLiteral("8x10"), QStringLiteral("W8"), QString(), QString(), QString(), QString(), 0);
    // A code reads "/P", layout, item and pose with "%" between them, then an optional dot and
    // count. Without a count it means one copy. The second place in codes is null where a subject
    // has a single order.
    const struct {
        int subject;
        const char* codes[2];
    } orders[] = {
        // Two templates that differ only in the case of their text make one page.
        {0, {"/PPlain%W8%side.2", "/PPlain%W8%SIDE"}},
        // A combo: one page per component, its count times the copies.
        {1, {"/PCombo%W8%front.2", nullptr}},
        // No layout of that code: nothing.
        {2, {"/PNone%W8%front", nullptr}},
        // No plate of that code and no default item: a page without an item.
        {3, {"/POther%ZZ%front", nullptr}},
    };
    for (const auto& order : orders) {
        for (const char* code : order.codes) {
            if (!code)
                continue;
            const CObjectID entered = doc.EnterPreOrder(CTypedObjectID(OT_SUBJECT, subjects[order.subject]),
                                                        QString::fromLatin1(code), CObjectID(), CObjectID());
            ASSERT_FALSE(entered.IsEmpty()) << code;
        }
    }
    // Created before the load, since it starts listening in its constructor and would otherwise
    // miss the begin event.
    PreOrderRun run(doc);
    doc.LoadPackQueues(&run, OrdersFilter(), false);
    EXPECT_EQ(run.events.first(), QStringLiteral("begin"));
    EXPECT_EQ(run.events.last(), QStringLiteral("end"));
    // One summed page for the first subject, three for the combo, none for the unknown layout and
    // one for the unknown plate make five.
    EXPECT_EQ(run.events.count(QStringLiteral("add")), 5);
    // Progress moves by ordering subject and not by page or code: four subjects give steps of 25,
    // and the one whose order makes no page still counts.
    EXPECT_EQ(run.percents, (std::vector<int>{25, 50, 75, 100}));

    // The pages are grouped by subject because their order between subjects is not part of what is
    // checked here.
    std::map<CObjectID, std::vector<CPackPageRecord>, ObjectIDOrder> bySubject;
    for (const CPackPageRecord& page : Pages()) {
        EXPECT_EQ(page.PackType, CPackPageRecord::ObjectPack);
        EXPECT_EQ(page.QueueID, doc.GetSelectedPackQueue());
        EXPECT_TRUE(page.Owner.IsEmpty());
        bySubject[page.PageObject.key].push_back(page);
    }
    ASSERT_EQ(bySubject[subjects[0]].size(), 1u);
    // The orders "side.2" and "SIDE" add up to 2 + 1 = 3 copies on one page.
    EXPECT_EQ(bySubject[subjects[0]][0].Copies, 3);
    EXPECT_EQ(bySubject[subjects[0]][0].Layout, QStringLiteral("Plain"));
    EXPECT_EQ(bySubject[subjects[0]][0].Item, QStringLiteral("8x10"));
    const std::vector<CPackPageRecord>& combo = bySubject[subjects[1]];
    ASSERT_EQ(combo.size(), 3u);
    const char* layouts[] = {"a", "b", "c"};
    // The component counts 1, 2 and 1 times the 2 copies of the order.
    const int copies[] = {2, 4, 2};
    for (size_t i = 0; i < combo.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(combo[i].Layout, QString::fromLatin1(layouts[i]));
        EXPECT_EQ(combo[i].Copies, copies[i]);
        EXPECT_EQ(combo[i].Pose, QStringLiteral("front"));
    }
    // Uses count because operator[] would itself insert an empty entry for the subject that must
    // have none.
    EXPECT_EQ(bySubject.count(subjects[2]), 0u);
    ASSERT_EQ(bySubject[subjects[3]].size(), 1u);
    EXPECT_EQ(bySubject[subjects[3]][0].Layout, QStringLiteral("Other"));
    EXPECT_TRUE(bySubject[subjects[3]][0].Item.isEmpty());

    // Queueing every order is the same run for a job file.
    const int before = int(Pages().size());
    doc.QueueAllOrders();
    // A second run does not merge with what is already queued: the same five pages are added
    // again, so the total doubles from 5 to 10.
    EXPECT_EQ(int(Pages().size()), 2 * before);
}

TEST_F(QueueMake, AnOrderCodeQueuesThePackageProductsInProductOrder)
{
    COfferRecord offer(QStringLiteral("OFFER"), QStringLiteral("O"), QStringLiteral("Spring"), QStringLiteral("EUR"));
    COfferPackage package;
    package.PackageKey = QStringLiteral("PK1");
    package.Code = QStringLiteral("P1");
    // The products' codes lack the leading "/P" of a full order code. Their copies are counted per
    // package, so they are multiplied by the number of packages ordered.
    const struct {
        std::int32_t type;
        const char* code;
        std::int16_t copies;
    } products[] = {{PreOrderPortrait, "PL%W%front", 1}, {PreOrderComposite, "CO%V", 1}, {PreOrderPortrait, "OT%%side", 2},
                    {PreOrderPortrait, "CB%W%front", 1}};
    for (const auto& p : products) {
        COfferPackageProduct product;
        product.Type = p.type;
        product.Code = QString::fromLatin1(p.code);
        product.Copies = p.copies;
        package.Products.append(product);
    }
    offer.AddPackage(package);
    ASSERT_TRUE(doc.SaveOffer(offer, QString(), QString(), QString()));
    // Assigning the map replaces the codes it held, so the test knows exactly which codes can
    // match.
    view->LayoutCodes() = {{QStringLiteral("PL"), QStringLiteral("Plain")}, {QStringLiteral("OT"), QStringLiteral("Other")},
                           {QStringLiteral("CB"), QStringLiteral("Combo")}};
    view->ItemCodes() = {{QStringLiteral("W"), QStringLiteral("8x10")}};
    view->SelectObject(CTypedObjectID(OT_SUBJECT, subjects[0]));

    // While the mode is not shown a scanned code changes nothing.
    view->ProcessOrderCode(QStringLiteral("P1.3"));
    EXPECT_TRUE(Pages().empty());

    view->SetModeActive(true);
    view->ProcessOrderCode(QStringLiteral("P1.3"));
    const auto pages = Pages();
    // Package copies 3 times each product's; the composite adds nothing; the combo makes one
    // page per component (counts 1, 2, 1).
    const struct {
        const char* layout;
        const char* item;
        const char* pose;
        int copies;
    } expected[] = {{"Plain", "8x10", "front", 3}, {"Other", "", "side", 6}, {"a", "8x10", "front", 3},
                    {"b", "8x10", "front", 6}, {"c", "8x10", "front", 3}};
    // The sizes are compared with ASSERT because the loop below uses one index for both arrays.
    ASSERT_EQ(pages.size(), std::size(expected));
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pages[i].PackType, CPackPageRecord::ObjectPack);
        EXPECT_EQ(pages[i].Layout, QString::fromLatin1(expected[i].layout));
        // "OT%%side" has nothing between its separators, which gives a page without an item and
        // not an error.
        EXPECT_EQ(pages[i].Item, QString::fromLatin1(expected[i].item));
        EXPECT_EQ(pages[i].Pose, QString::fromLatin1(expected[i].pose));
        EXPECT_TRUE(pages[i].View.isEmpty());
        EXPECT_EQ(pages[i].Copies, expected[i].copies);
        EXPECT_EQ(pages[i].PageObject, CTypedObjectID(OT_SUBJECT, subjects[0]));
    }

    // A layout code no listed layout has stops the code after the pages before it.
    const int beeps = view->BeepCount();
    // The PL part is queued before PZ is looked up, so the code adds one page and then beeps once.
    view->ProcessOrderCode(QStringLiteral("/PPL%W%x/PZZ%W%x"));
    EXPECT_EQ(Pages().size(), std::size(expected) + 1);
    EXPECT_EQ(view->BeepCount(), beeps + 1);

    // An empty code removes the object's unprinted pages; a printed one stays.
    doc.SetPackPagePrinted(Pages().front().PageID, true);
    // Six pages are queued by now, five from the package and one from the stopped code. One is
    // marked printed, so five go and one stays.
    view->ProcessOrderCode(QString());
    ASSERT_EQ(Pages().size(), 1u);
    EXPECT_TRUE(Pages().front().IsPrinted());
}

TEST_F(QueueMake, AnOrderCodeForSeveralObjectsQueuesEachInListOrderWithTheProductsPose)
{
    view->LayoutCodes() = {{QStringLiteral("PL"), QStringLiteral("Plain")}, {QStringLiteral("CB"), QStringLiteral("Combo")}};
    view->ItemCodes() = {{QStringLiteral("W"), QStringLiteral("8x10")}};
    // The pose, view and copies are set to values that must not turn up in the pages. A code
    // brings its own pose and count.
    view->SetPose(QStringLiteral("chosen"));
    view->SetView(QStringLiteral("chosen view"));
    view->SetCopies(7);
    // The list runs S3, S1, S2 on purpose: with the order of creation, pages sorted by subject
    // could not be told from pages in list order.
    const CObjectIDList three{subjects[2], subjects[0], subjects[1]};
    view->SelectObjects(OT_SUBJECT, three);
    view->SetModeActive(true);
    // A combo of counts 1, 2 and 1 for a product count of 2: copies 2, 4 and 2.
    view->ProcessOrderCode(QStringLiteral("/PPL%W%front/PCB%%side.2"));
    const auto pages = Pages();
    // Three pages for the single layout, one per subject, and 3 x 3 for the combo.
    ASSERT_EQ(pages.size(), 12u);
    const struct {
        const char* layout;
        const char* pose;
        int copies;
    } perSubject[] = {{"Plain", "front", 1}, {"a", "side", 2}, {"b", "side", 4}, {"c", "side", 2}};
    // Each product in turn for every subject in the list's order.
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        // The first three pages are the PL product. After them each subject has a block of three
        // components. Page 7, for example, has (7 - 3) % 3 = 1, which is component "b", and (7 -
        // 3) / 3 = 1, which is three[1].
        const auto& want = perSubject[i < 3 ? 0 : 1 + (i - 3) % 3];
        const CObjectID subject = i < 3 ? three[int(i)] : three[int(i - 3) / 3];
        EXPECT_EQ(pages[i].PageObject, CTypedObjectID(OT_SUBJECT, subject));
        EXPECT_EQ(pages[i].Layout, QString::fromLatin1(want.layout));
        EXPECT_EQ(pages[i].Pose, QString::fromLatin1(want.pose)) << "the product's pose, not the view's";
        EXPECT_TRUE(pages[i].View.isEmpty());
        EXPECT_EQ(pages[i].Copies, want.copies) << "the copies field is not used";
        EXPECT_EQ(pages[i].Item, i < 3 ? QStringLiteral("8x10") : QString());
    }
    // The pages the code added are the touched ones: a click without Shift changes them.
    EXPECT_EQ(view->GetTouchedPages().size(), 12);
}

TEST_F(QueueMake, AnOrderCodeThatFailsIsReportedAndKeepsWhatWasQueued)
{
    QStringList reported;
    // Stands in for the message box while it is in scope, so the error neither waits for a click
    // nor goes unnoticed. It has to be in place before the code is processed.
    ScopedMessageBoxResponder responder([&reported](const QString&, const QString& text, UINT) {
        reported << text;
        return IDOK;
    });
    // A layout whose design file is gone cannot be read when its page is made.
    designs->GetPackLayoutSet().Insert(QStringLiteral("Gone"), DesignSource::File(m_folder + QStringLiteral("/gone.ptc")),
                                       QString(), QStringLiteral("Gone"), QString(), QString(), QString(), QString(),
                                       QString(), 0);
    view->LayoutCodes() = {{QStringLiteral("PL"), QStringLiteral("Plain")}, {QStringLiteral("GO"), QStringLiteral("Gone")}};
    view->SelectObject(CTypedObjectID(OT_SUBJECT, subjects[0]));
    view->SetModeActive(true);
    // The good layout comes first, so there is already a page in the queue when the second one
    // fails.
    view->ProcessOrderCode(QStringLiteral("/PPL%%front/PGO%%front"));
    EXPECT_EQ(reported.size(), 1) << "an error is reported, not swallowed";
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 1u) << "the page made before the error stays";
    EXPECT_EQ(pages[0].Layout, QStringLiteral("Plain"));
}

TEST_F(QueueMake, ABlankBeforeACodeMakesItAdd)
{
    view->SelectObject(CTypedObjectID(OT_SUBJECT, subjects[0]));
    view->LayoutCodes().insert({QStringLiteral("P"), QStringLiteral("Plain")});
    view->LayoutCodes().insert({QStringLiteral("O"), QStringLiteral("Other")});
    view->OnQueueKeys(QStringLiteral("p"), false, 1);
    ASSERT_EQ(Pages().size(), 1u);
    // Makes the queued page the current one explicitly, so the next code has a page to change.
    view->SetObjectPagesList(CObjectIDList{Pages()[0].PageID});
    view->SetCurrentPageIndex(0);
    // Without a blank the code changes the current page; after one it adds a page.
    view->OnQueueKeys(QStringLiteral("o"), false, 1);
    ASSERT_EQ(Pages().size(), 1u);
    EXPECT_EQ(Pages()[0].Layout, QStringLiteral("Other"));
    view->OnQueueKeys(QStringLiteral(" p"), false, 1);
    ASSERT_EQ(Pages().size(), 2u);
    EXPECT_EQ(Pages()[1].Layout, QStringLiteral("Plain"));
}

TEST_F(QueueMake, ASettingsCodeAnnouncesANewPackPoseOnceAndQueuesNothing)
{
    // Collects the announced poses in order. An empty pose is an entry too, which is how the
    // removal shows up below.
    struct Poses : EventSink {
        void OnEvent(EventSource*, Event* e) override
        {
            if (auto* pose = dynamic_cast<SelectPackPoseEvent*>(e))
                seen << pose->pose;
        }
        QStringList seen;
    } poses;
    doc.Advise(&poses);
    // The defaults are not part of the job or the view, so they are cleared here and at the end. A
    // pose left from before would change what counts as new, and the one set here would reach
    // later tests.
    ClearPreOrderDefaults();
    view->SetModeActive(true);
    view->SelectObject(CTypedObjectID(OT_SUBJECT, subjects[0]));
    view->ProcessOrderCode(QStringLiteral("$/P3side"));
    // The same code again sets the pose to what it already is, so no second event is fired.
    view->ProcessOrderCode(QStringLiteral("$/P3side"));
    EXPECT_EQ(poses.seen, QStringList{QStringLiteral("side")});
    // Removing the setting announces an empty pose.
    view->ProcessOrderCode(QStringLiteral("$/P3"));
    EXPECT_EQ(poses.seen, (QStringList{QStringLiteral("side"), QString()}));
    EXPECT_TRUE(Pages().empty());
    // The sink is a local that goes away before the fixture's document, so it has to be taken off
    // first.
    doc.Unadvise(&poses);
    ClearPreOrderDefaults();
}

TEST(QueueMakePreview, OnePageFillsTheAreaAndTheStackFansOut)
{
    const QRect rect(0, 0, 200, 300);
    // The base units are passed in as fixed numbers, so the expected rectangles do not depend on
    // the font of the machine.
    const int bx = 8, by = 16;
    // Margins 10 and 10; the caption's band below: W = 180, H = 300 - 20 - 10 = 270.
    const std::vector<QRect> one = CQueueMakeView::PreviewPageRects(1, rect, bx, by);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], QRect(10, 10, 180, 270));
    const std::vector<QRect> three = CQueueMakeView::PreviewPageRects(3, rect, bx, by);
    ASSERT_EQ(three.size(), 3u);
    // fx = 60 * 1.5 = 90, pw = (2 * 90 + 180) / 3 = 120, step 30; fy = 135, ph = 180, step 45.
    EXPECT_EQ(three[0], QRect(10, 10, 120, 180));
    // The third page is shifted by two steps: 10 + 2 x 30 = 70 across and 10 + 2 x 45 = 100 down.
    EXPECT_EQ(three[2], QRect(70, 100, 120, 180));
    // QRect::right() is the last column inside the rectangle, hence the + 1: 70 + 120 = 190, the
    // same edge as 10 + 180 for a single page.
    EXPECT_EQ(three[2].right() + 1, 190) << "the last page ends at the area's edge";
    // What is drawn last lies on top, so the current page ends the list. With page 0 current the
    // others come from the farthest to the nearest: 2, 1, 0.
    EXPECT_EQ(CQueueMakeView::PreviewDrawOrder(3, 1), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(CQueueMakeView::PreviewDrawOrder(3, 0), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(CQueueMakeView::PreviewDrawOrder(1, 0), (std::vector<int>{0}));
}

TEST_F(QueueMake, ThePreviewStepsThroughTheObjectsPagesAndShowsTheCurrentOnTop)
{
    const CTypedObjectID subject(OT_SUBJECT, subjects[0]);
    view->SelectObject(subject);
    view->AddPackPage(subject, QStringLiteral("Plain"), QString(), 2);
    view->AddPackPage(subject, QStringLiteral("Other"), QString(), 5);
    // The collage carries the layout name Plain as well, so its later empty layout selection comes
    // from its type and not from a missing name.
    CPackPageRecord collage(CPackPageRecord::Collage, view->GetQueue(), subject, CTypedKeyList(), {}, CTypedObjectID(), 1);
    collage.Layout = QStringLiteral("Plain");
    doc.AddToQueue(collage);
    const CObjectIDList pages = view->GetObjectPages(subject);
    view->SetObjectPagesList(pages);
    ASSERT_EQ(pages.size(), 3);
    // The pages' places in the object's list, whatever the queue's sort.
    int plain = -1, other = -1, collaged = -1;
    // Finds where each page landed by reading its record. The collage is tested for first, because
    // it shares the layout name with one of the packs. The conditional picks the variable that
    // receives the index.
    for (int i = 0; i < pages.size(); ++i) {
        CPackPageRecord record;
        doc.GetPackPage(pages[i], record);
        (record.PackType == CPackPageRecord::Collage ? collaged : record.Layout == QLatin1String("Plain") ? plain : other) = i;
    }
    ASSERT_TRUE(plain >= 0 && other >= 0 && collaged >= 0);

    view->SelectPage(other);
    EXPECT_EQ(view->GetCurrentPageIndex(), other);
    EXPECT_EQ(view->GetPageCounterText(), QStringLiteral("%1 of 3").arg(other + 1));
    EXPECT_TRUE(view->IsPageStepperEnabled());
    // Selecting a page loads its values into the fields, so the copies now show the 5 of this
    // page.
    EXPECT_EQ(view->GetCopies(), 5);
    EXPECT_EQ(view->GetSelectedLayout(), QStringLiteral("Other"));
    CQueueMakeView::CPreviewCtl* preview = view->Preview();
    preview->resize(200, 300);
    // Grabbing the widget forces it to paint, and the paint records the draw order and the caption
    // read below.
    preview->grab();
    EXPECT_EQ(view->LastDrawOrder(), CQueueMakeView::PreviewDrawOrder(3, other));
    EXPECT_EQ(view->LastDrawOrder().back(), other) << "the current page is drawn last";
    EXPECT_EQ(view->LastCaption(), QStringLiteral("Other"));

    view->SelectPage(collaged);
    EXPECT_TRUE(view->GetSelectedLayout().isEmpty()) << "a collage selects no layout";
    EXPECT_TRUE(view->GetSelectedItem().isEmpty());
    view->SelectPage(plain);
    EXPECT_EQ(view->GetSelectedLayout(), QStringLiteral("Plain"));
    EXPECT_EQ(view->GetCopies(), 2);

    // Up goes to the next page, down to the previous one; past either end nothing changes.
    view->SelectPage(2);
    // A step of -1 raises the index and +1 lowers it. From the last page, 2, a step of -1 has
    // nowhere to go, while +1 leads to 1.
    view->StepPage(-1);
    EXPECT_EQ(view->GetCurrentPageIndex(), 2);
    view->StepPage(1);
    EXPECT_EQ(view->GetCurrentPageIndex(), 1);
    view->SelectPage(0);
    view->StepPage(1);
    EXPECT_EQ(view->GetCurrentPageIndex(), 0);
    view->StepPage(-1);
    EXPECT_EQ(view->GetCurrentPageIndex(), 1);
    EXPECT_EQ(view->GetPageCounterText(), QStringLiteral("2 of 3"));

    // Without a current page the counter empties and the copies go back to 1.
    view->SetCurrentPageIndex(-1);
    // Setting the index is followed by an explicit refresh, which brings the counter text, the
    // stepper and the copies field in line with it.
    view->UpdatePageCounter();
    EXPECT_TRUE(view->GetPageCounterText().isEmpty());
    EXPECT_FALSE(view->IsPageStepperEnabled());
    EXPECT_EQ(view->GetCopies(), 1);
    preview->grab();
    // With no current page the paint draws no page at all, although the object's list still holds
    // three.
    EXPECT_TRUE(view->LastDrawOrder().empty());
}

TEST_F(QueueMake, WithoutAViewSizeThePreviewDrawsEachPageAtItsOwnSize)
{
    // A 6 x 4 inch layout; the program's view size unset.
    const QString path = m_folder + QStringLiteral("/Sized.plt");
    // The size is wider than high, so in a square control a page drawn at its own proportions
    // leaves bands above and below.
    packtest::SaveDesign(0, path, {packtest::Hole{}}, DesignSize{zorImage::Inches, 6, 4, 0}, {});
    packtest::FileDesign(designs->GetPackLayoutSet(), QStringLiteral("Sized"), path);
    designs->GetPacks().AddLayout(CPacks::Layout{path, QStringLiteral("Sized"), QStringLiteral("Sized"), QString(), QString(),
                                                 QString(), QString()});
    QueueViewOptions& options = QueueViewOptions::Get();
    // The view options are shared by the whole program. The old values are put back right after
    // the grab and before the first ASSERT, so a failure there cannot leave zeros behind for other
    // tests.
    const float width = *options.viewSizeWidth, height = *options.viewSizeHeight;
    *options.viewSizeWidth = 0;
    *options.viewSizeHeight = 0;
    const CTypedObjectID subject(OT_SUBJECT, subjects[0]);
    view->SelectObject(subject);
    view->AddPackPage(subject, QStringLiteral("Sized"), QString(), 1);
    view->SetObjectPagesList(view->GetObjectPages(subject));
    view->SelectPage(0);
    CQueueMakeView::CPreviewCtl* preview = view->Preview();
    preview->resize(300, 300);
    // The picture is taken while the view size is still zero, as the size matters at painting
    // time.
    const QImage shot = preview->grab().toImage();
    *options.viewSizeWidth = width;
    *options.viewSizeHeight = height;
    ASSERT_EQ(view->LastDrawOrder(), std::vector<int>{0});
    // The page's paper is white in the middle of its place, wider than high; the corners of
    // the control keep the button face.
    const QRect place = CQueueMakeView::PreviewPageRects(1, QRect(0, 0, 300, 300), GetDialogBaseUnits().width,
                                                         GetDialogBaseUnits().height)[0];
    EXPECT_EQ(shot.pixelColor(place.center()), QColor(Qt::white));
    // Two pixels below the top of the place is still outside the paper. A page stretched to fill
    // its place would be white there.
    EXPECT_NE(shot.pixelColor(place.center().x(), place.top() + 2), QColor(Qt::white)) << "a 6 x 4 page leaves room above";
    EXPECT_NE(shot.pixelColor(1, 1), QColor(Qt::white));
}

TEST_F(QueueMake, AFolderSelectionTakesTheFoldersSubjectsOnceInKeyOrderThroughItsFilters)
{
    // S1 has a picture and a queued page, S2 a picture, S3 a queued page, S4 neither; a page in a
    // queue counts as ordered by the default settings.
    Picture(1, subjects[0]);
    Picture(2, subjects[1]);
    // Queues pages for S1 and S3. Their layout is Plain, while the clicks below use Other, so the
    // loop can remove its own pages and leave these orders in place.
    for (int i : {0, 2})
        doc.AddToQueue(view->MakePackPageRecord(view->GetQueue(), CTypedObjectID(OT_SUBJECT, subjects[i]), CTypedObjectID(),
                                                QString(), QString(), QStringLiteral("Plain"), QString(), 1));
    // A subject in a second folder tells a selection of one folder from a selection of the whole
    // job.
    const CObjectID hall = doc.CreateFolder(CObjectID(), QStringLiteral("Hall"), CDetailsValues(), QStringLiteral("H"));
    const CObjectID guest = doc.CreateSubject(hall, QString(), CDetailsValues(), QStringLiteral("S0"));
    // Plays the window that knows the folder selection. The view asks by firing a request, and
    // this sink copies the prepared values into it and marks it answered.
    struct Answer : EventSink {
        PackFolderSelectionRequestEvent given;
        bool answer = true;
        void OnEvent(EventSource*, Event* e) override
        {
            auto* request = dynamic_cast<PackFolderSelectionRequestEvent*>(e);
            // Leaving the request untouched is how the last part plays a job where no window
            // replies.
            if (!request || !answer)
                return;
            request->answered = 1;
            request->allFolders = given.allFolders;
            request->folders = given.folders;
            request->includeUnmatched = given.includeUnmatched;
            request->orderFilterOn = given.orderFilterOn;
            request->hasOrdered = given.hasOrdered;
        }
    } window;
    doc.Advise(&window);
    // The flag withoutImages lets in subjects that have no picture. The flag orderedOnly picks the
    // ordered or the unordered side and has an effect just with restrict on: the first case has
    // both off and still gets all four.
    struct Case {
        const char* name;
        bool all, withoutImages, restrict, orderedOnly;
        std::vector<int> expected; // indexes into subjects, -1 the other folder's subject; in key order
    };
    const Case cases[] = {
        {"every subject of the folder", false, true, false, false, {0, 1, 2, 3}},
        {"only subjects with images", false, false, false, false, {0, 1}},
        {"only ordered subjects", false, true, true, true, {0, 2}},
        {"only unordered subjects", false, true, true, false, {1, 3}},
        {"ordered subjects with images", false, false, true, true, {0}},
        {"all subjects of the job, in key order", true, true, false, false, {-1, 0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.given.allFolders = c.all;
        // The folder named twice still gives each subject once.
        window.given.folders = CObjectIDList{room, room};
        window.given.includeUnmatched = c.withoutImages;
        window.given.orderFilterOn = c.restrict;
        window.given.hasOrdered = c.orderedOnly;
        // The pages of the case before would count as orders.
        for (const CPackPageRecord& page : Pages())
            if (page.Layout == QLatin1String("Other"))
                doc.DeletePackPage(page.PageID);
        // The change event carries no selection. It makes the view send its request, and since
        // events are handled within FireEvent, the new selection is ready on the next line.
        PackFolderSelectionChangeEvent changed;
        doc.FireEvent(changed);
        ASSERT_EQ(view->GetSelectionMode(), CQueueMakeView::SeveralObjects);
        CObjectIDList expected;
        for (int i : c.expected)
            expected << (i < 0 ? guest : subjects[i]);
        // The table lists subjects by index, so the expected ids are sorted here and do not depend
        // on the order in which ids were given out.
        std::sort(expected.begin(), expected.end());
        // What a layout click makes pages for: one per selected subject, in that order.
        view->ApplyLayout(QStringLiteral("Other"), false, 1);
        CObjectIDList made;
        for (const CPackPageRecord& page : Pages())
            if (page.Layout == QLatin1String("Other"))
                made << page.PageObject.key;
        // Comparing whole lists checks three things at once: the right subjects, no subject twice
        // although the folder is named twice, and key order.
        EXPECT_EQ(made, expected);
    }
    // A request nobody answers changes nothing.
    window.answer = false;
    // Selects one object first, so a selection changed by the unanswered request would show as a
    // different mode.
    view->SelectObject(CTypedObjectID(OT_SUBJECT, subjects[3]));
    PackFolderSelectionChangeEvent unanswered;
    doc.FireEvent(unanswered);
    EXPECT_EQ(view->GetSelectionMode(), CQueueMakeView::OneObject);
    doc.Unadvise(&window);
}

TEST_F(QueueMake, ThePickedObjectsPagesShowFromTheFirstAndARemovedPageGivesWayToItsNeighbour)
{
    ASSERT_TRUE(view->Create());
    const CTypedObjectID subject(OT_SUBJECT, subjects[0]);
    // Queues three pages of 2 copies for one subject. Two share a layout, so the pages can be told
    // apart by id and not by layout.
    for (const char* layout : {"Plain", "Other", "Plain"})
        doc.AddToQueue(view->MakePackPageRecord(view->GetQueue(), subject, CTypedObjectID(), QString(), QString(),
                                                QString::fromLatin1(layout), QString(), 2));
    struct Answer : EventSink {
        CTypedObjectID object;
        void OnEvent(EventSource*, Event* e) override
        {
            // Answers the view's question with the current value of object. Changing that member
            // and firing the change event again is enough to play another selection.
            if (auto* request = dynamic_cast<PackObjectSelectionRequestEvent*>(e)) {
                request->answered = true;
                request->count = object.IsEmpty() ? PackObjectSelectionRequestEvent::None : PackObjectSelectionRequestEvent::One;
                request->object = object;
            }
        }
    } window;
    window.object = subject;
    doc.Advise(&window);
    PackObjectSelectionChangeEvent changed;
    doc.FireEvent(changed);
    ASSERT_EQ(view->GetSelectionMode(), CQueueMakeView::OneObject);
    EXPECT_TRUE(view->LayoutsList()->isEnabled());
    EXPECT_EQ(view->GetCurrentPageIndex(), 0);
    EXPECT_EQ(view->GetPageCounterText(), QStringLiteral("1 of 3"));
    EXPECT_EQ(view->CopiesEdit()->text(), QStringLiteral("2"));
    const CObjectIDList pages = view->GetObjectPagesList();
    ASSERT_EQ(pages.size(), 3);
    // The last page goes: the one before it becomes current; then the first: the next one.
    view->SelectPage(2);
    // Of pages 0, 1 and 2 the current one, 2, goes. No later page can take its place, so the index
    // drops to 1 and the counter reads "2 of 2".
    doc.DeletePackPage(pages[2]);
    EXPECT_EQ(view->GetCurrentPageIndex(), 1);
    EXPECT_EQ(view->GetPageCounterText(), QStringLiteral("2 of 2"));
    doc.DeletePackPage(pages[0]);
    EXPECT_EQ(view->GetCurrentPageIndex(), 0);
    EXPECT_EQ(view->GetObjectPagesList(), CObjectIDList{pages[1]});
    // Nothing picked: no object, both lists off.
    window.object = CTypedObjectID();
    // The event can be fired again as it is: it just says that something changed, and the answer
    // now reports that no object is picked.
    doc.FireEvent(changed);
    EXPECT_EQ(view->GetSelectionMode(), CQueueMakeView::NoSelection);
    EXPECT_FALSE(view->LayoutsList()->isEnabled());
    EXPECT_TRUE(view->GetPageCounterText().isEmpty());
    doc.Unadvise(&window);
}

namespace {

// The form's keys of a button list, in row order.
QStringList ListKeys(CButtonListCtl* list)
{
    QStringList keys;
    for (int row = 0; row < list->GetRowCount(); ++row) {
        list->SelectKey(QString());
        const Variant data = list->GetRowData(row);
        // A row whose data is not a string yields an empty key, so such a row would show up in the
        // comparison.
        keys << (data.vt == VT_BSTR ? BstrToQString(data.bstrVal) : QString());
    }
    return keys;
}

// Finds a row by its key and not by its text, then sends a real mouse click to the middle of its
// cell, so modifiers such as Shift reach the list's own handling. Call it on a shown form, where
// the cell has a place. A failed ASSERT in here ends this helper but not the calling test.
void ClickRow(CButtonListCtl* list, const QString& key, Qt::KeyboardModifiers modifiers)
{
    for (int row = 0; row < list->GetRowCount(); ++row) {
        const Variant data = list->GetRowData(row);
        if (data.vt == VT_BSTR && BstrToQString(data.bstrVal) == key) {
            QRect cell;
            ASSERT_TRUE(list->GetCellRect(row, 0, &cell));
            // The click goes to the viewport, which is the widget that receives the mouse in a
            // scrolling view.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, cell.center());
            QApplication::processEvents();
            return;
        }
    }
    FAIL() << "no row " << key.toStdString();
}

// Pane widths and visibility are kept in the profile and outlive a test. This makes the three
// panes visible with their default widths, so it has to run before Create or Load reads them.
void ResetPaneSettings()
{
    const CQueueMakePaneLayout::Settings defaults;
    for (int i = 0; i < 3; ++i) {
        WriteProfileInt(QStringLiteral("Form Pack Make"), QStringLiteral("Pane%1Visible").arg(i + 1), 1);
        WriteProfileInt(QStringLiteral("Form Pack Make"), QStringLiteral("Pane%1Width").arg(i + 1), defaults.width[i]);
    }
}

} // namespace

TEST_F(QueueMake, TheFormListsTheTemplateFolderChainAndWaitsForAQueue)
{
    ResetPaneSettings();
    for (const auto& [name, folder] : {std::pair<const char*, const char*>{"InA", "A"}, {"InAB", "A/B"}, {"InC", "C"}}) {
        const QString path = m_folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".plt");
        std::shared_ptr<CDesignTemplate> t = NewTemplate(DesignKindPackLayout, false);
        ASSERT_TRUE(t && t->SaveAsSource(DesignSource::File(path)));
        designs->GetPackLayoutSet().Insert(QString::fromLatin1(name), DesignSource::File(path), QString::fromLatin1(folder),
                                           QString::fromLatin1(name), QStringLiteral("K") + QLatin1String(name), QString(),
                                           QString(), QString(), QString(), 0);
    }
    // The chain for "A/B" is the folder itself and its parent "A". Layouts filed without a folder
    // are listed too, while "C" lies outside the chain.
    doc.SetTemplateFolder(QStringLiteral("A/B"));
    // The view starts without a queue, so the queue it has after Create must have come from the
    // job.
    view->SetQueue(CObjectID());
    ASSERT_TRUE(view->Create());
    QStringList keys = ListKeys(view->LayoutsList());
    // The keys are sorted because the order of rows in the list is not checked here.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"Combo", "InA", "InAB", "Legacy", "Other", "Plain"}));
    // The layout was filed with the code KInAB in mixed case. The list of codes holds it in upper
    // case, and that is the spelling to look up.
    EXPECT_EQ(view->LayoutCodes().count(QStringLiteral("KINAB")), 1u);
    EXPECT_EQ(view->LayoutCodes().count(QStringLiteral("KInC")), 0u);
    ASSERT_EQ(view->Tabs()->count(), 3);
    EXPECT_EQ(view->Tabs()->tabText(0), QStringLiteral("Packs"));
    EXPECT_EQ(view->Tabs()->tabText(2), QStringLiteral("Groups"));
    for (int id : {2301, 2302, 2305, 2306, 2307, 2308, 2309, 2312, 2313, 2315, 2316, 2319, 3082, 3083, 3141, 3543, 3544}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(view->Control(id));
        EXPECT_EQ(view->Control(id)->property("controlId").toInt(), id);
    }
    // The job was open before the form: it works on the job's queue, with no selection yet.
    EXPECT_EQ(view->GetQueue(), doc.GetSelectedPackQueue());
    EXPECT_FALSE(view->LayoutsList()->isEnabled());
    EXPECT_FALSE(view->ItemsList()->isEnabled());
    EXPECT_EQ(view->CopiesEdit()->text(), QStringLiteral("1"));

    // Queue events name the queue they concern. Removal of another queue changes nothing, removal
    // of the view's own leaves it without one and turns the copies off, and a newly selected queue
    // turns them on again.
    QueuesRemovedEvent other(CObjectID(QStringLiteral("elsewhere")));
    doc.FireEvent(other);
    EXPECT_EQ(view->GetQueue(), doc.GetSelectedPackQueue());
    EXPECT_TRUE(view->CopiesEdit()->isEnabled());
    QueuesRemovedEvent mine(view->GetQueue());
    doc.FireEvent(mine);
    EXPECT_TRUE(view->GetQueue().IsEmpty());
    EXPECT_FALSE(view->CopiesEdit()->isEnabled());
    QueuesSelectedEvent selected(doc.GetSelectedPackQueue());
    doc.FireEvent(selected);
    EXPECT_EQ(view->GetQueue(), doc.GetSelectedPackQueue());
    EXPECT_TRUE(view->CopiesEdit()->isEnabled());
    EXPECT_TRUE(view->CopiesStepper()->isEnabled());
}

TEST_F(QueueMake, ListClicksAddChangeTouchedPagesAndShiftAddsWithOneCopy)
{
    ResetPaneSettings();
    *QueueViewOptions::Get().resetCopies = true;
    ASSERT_TRUE(view->Create());
    view->resize(CQueueMakeView::GetFormSize());
    view->show();
    // Sets two selected subjects, so one click makes two pages and the counts below grow in steps
    // of two.
    view->SetSeveralObjects(OT_SUBJECT, CObjectIDList{subjects[0], subjects[1]});
    ASSERT_TRUE(view->LayoutsList()->isEnabled());
    QTest::keyClicks(view->CopiesEdit(), QStringLiteral("\b3"));
    // Puts the field at exactly 3 whatever the typed keys left in it.
    view->CopiesEdit()->setText(QStringLiteral("3"));
    ClickRow(view->LayoutsList(), QStringLiteral("Plain"), Qt::NoModifier);
    auto pages = Pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].Copies, 3);
    // Without Shift the next click changes the pages the first one added.
    ClickRow(view->LayoutsList(), QStringLiteral("Other"), Qt::NoModifier);
    pages = Pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].Layout, QStringLiteral("Other"));
    EXPECT_EQ(pages[1].Layout, QStringLiteral("Other"));
    // With Shift it adds, and the copies go back to one first.
    ClickRow(view->LayoutsList(), QStringLiteral("Plain"), Qt::ShiftModifier);
    pages = Pages();
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[2].Layout, QStringLiteral("Plain"));
    // The field still held 3 from before. With resetCopies on, a Shift click puts it back to 1
    // before the pages are made.
    EXPECT_EQ(pages[2].Copies, 1);
    EXPECT_EQ(pages[3].Copies, 1);
    EXPECT_EQ(view->CopiesEdit()->text(), QStringLiteral("1"));
    // A combo through the list: copies 1, 2 and 1 times the field's 3.
    view->CopiesEdit()->setText(QStringLiteral("3"));
    ClickRow(view->LayoutsList(), QStringLiteral("Combo"), Qt::ShiftModifier);
    pages = Pages();
    // Four pages from before plus three components for each of two subjects make ten.
    ASSERT_EQ(pages.size(), 10u);
    EXPECT_EQ(pages[4].Copies, 1) << "Shift with the reset on starts from one copy";
    // A collage ignores the copies field.
    view->CopiesEdit()->setText(QStringLiteral("5"));
    ClickRow(view->LayoutsList(), QStringLiteral("Legacy"), Qt::NoModifier);
    pages = Pages();
    for (size_t i = 10; i < pages.size(); ++i)
        EXPECT_EQ(pages[i].Copies, 1);
}

TEST_F(QueueMake, TheCopiesStepperChangesTheCurrentPageAndStepsItAway)
{
    ResetPaneSettings();
    *QueueViewOptions::Get().resetCopies = true;
    ASSERT_TRUE(view->Create());
    view->resize(CQueueMakeView::GetFormSize());
    view->show();
    view->SelectObject(CTypedObjectID(OT_SUBJECT, subjects[0]));
    view->ApplyLayout(QStringLiteral("Plain"), false, 1);
    ASSERT_EQ(view->GetCurrentPageIndex(), 0) << "the added page is the current one";
    EXPECT_EQ(view->GetSelectedLayout(), QStringLiteral("Plain"));
    EXPECT_EQ(view->LayoutsList()->GetSelectedKey(), QStringLiteral("Plain"));
    EXPECT_EQ(view->GetPageCounterText(), QStringLiteral("1 of 1"));
    // The page was added with 1 copy, so one step up gives 2. The two steps down further on go
    // through 1 to 0.
    QTest::mouseClick(view->CopiesStepper()->UpButton(), Qt::LeftButton);
    ASSERT_EQ(Pages().size(), 1u);
    EXPECT_EQ(Pages()[0].Copies, 2);
    EXPECT_EQ(view->CopiesEdit()->text(), QStringLiteral("2"));
    QTest::mouseClick(view->CopiesStepper()->DownButton(), Qt::LeftButton);
    QTest::mouseClick(view->CopiesStepper()->DownButton(), Qt::LeftButton);
    EXPECT_TRUE(Pages().empty()) << "stepping down to 0 deletes the page";
    // With its only page gone the view has no current page, which also empties the counter and
    // puts the copies field back to 1.
    EXPECT_EQ(view->GetCurrentPageIndex(), -1);
    EXPECT_TRUE(view->GetPageCounterText().isEmpty());
    EXPECT_EQ(view->CopiesEdit()->text(), QStringLiteral("1"));
}

TEST(QueueMakePanes, ADraggedBarHidesANarrowPaneAndADoubleClickShowsTheOthers)
{
    ResetPaneSettings();
    CQueueMakePaneLayout layout;
    // The layout starts 600 wide with bars at 200 and 400, which gives three panes of 200.
    layout.Start(600, 300, 200, 400);
    layout.Load();
    // Dragging bar 1 to 30 would leave the first pane 30 wide. That is too narrow to keep, so the
    // pane is hidden and the bar moves to 0 instead of staying at 30.
    const auto dragged = layout.SettingsFromBars(30, 400, 600);
    EXPECT_FALSE(layout.IsVisible(CQueueMakePaneLayout::Pane1));
    EXPECT_TRUE(layout.IsVisible(CQueueMakePaneLayout::Pane2));
    EXPECT_EQ(dragged.first, 0) << "a hidden first pane puts bar 1 at the left edge";
    EXPECT_EQ(dragged.second, 400);
    layout.Save();
    // A second object that loads from the profile stands for the next program start, so the hidden
    // state must have gone through Save.
    CQueueMakePaneLayout next;
    next.Start(600, 300, 200, 400);
    next.Load();
    EXPECT_FALSE(next.IsVisible(CQueueMakePaneLayout::Pane1)) << "the next start shows it hidden";
    EXPECT_EQ(next.BarsFromSettings(600).first, 0);
    // The hidden pane kept its share: showing it again puts bar 1 back.
    next.GetSettings().visible = CQueueMakePaneLayout::Pane3;
    // With the third pane alone visible, a double click on bar 2 swaps it for the other two. Bar 1
    // returns to its saved 200, and bar 2 goes to 599, the last position in a width of 600.
    const auto bars = next.ToggleFromDoubleClick(2, 600);
    EXPECT_EQ(next.GetSettings().visible, CQueueMakePaneLayout::Pane1 | CQueueMakePaneLayout::Pane2);
    EXPECT_EQ(bars.first, 200);
    EXPECT_EQ(bars.second, 599);
    // Save wrote a hidden first pane to the profile, which would otherwise greet the next test
    // that creates the form.
    ResetPaneSettings();
}

TEST_F(QueueMake, ADragThatHidesTheLayoutsPaneHidesItsList)
{
    ResetPaneSettings();
    ASSERT_TRUE(view->Create());
    view->resize(600, 300);
    view->show();
    ASSERT_TRUE(view->LayoutsList()->isVisible());
    std::vector<int> lines;
    view->PaneSplitter().GetColumnLines(lines);
    ASSERT_EQ(lines.size(), 2u);
    // Plays the end of a drag in two parts: the bars are moved first, then the view gets the
    // notification and reads the new lines. sendEvent returns after the event was handled, so the
    // result can be checked at once.
    view->PaneSplitter().SetColumnLines({30, lines[1]});
    SplitterNotifyEvent dragged(CQueueMakeView::WM_PANE_SPLITTER, 0, 0);
    QApplication::sendEvent(view.get(), &dragged);
    EXPECT_FALSE(view->PaneLayout().IsVisible(CQueueMakePaneLayout::Pane1));
    // The list's right edge runs past the left edge: nothing of it shows.
    EXPECT_TRUE(view->LayoutsList()->isHidden() || view->LayoutsList()->width() == 0);
    EXPECT_TRUE(view->ItemsList()->isVisible());
    EXPECT_GT(view->ItemsList()->width(), 0);
    ResetPaneSettings();
}

TEST_F(QueueMake, APackSetOffersEachLayoutOnceWithItsFirstEntrysTextAndCode)
{
    ResetPaneSettings();
    // Runs in place of the pack sets dialog. It edits the packs directly, and returning true
    // counts as OK. The runner is shared by the program, so it is taken out again right after use.
    SetPacksDialogRunner([](CPacks& packs, QWidget*) {
        CPacks::CSet set;
        set.key = QStringLiteral("SET");
        set.description = QStringLiteral("School set");
        set.AddEntry(QStringLiteral("Plain"), QStringLiteral("First plain"), QStringLiteral("P"));
        set.AddEntry(QStringLiteral("Combo"), QStringLiteral("The combo"), QString());
        set.AddEntry(QStringLiteral("Plain"), QStringLiteral("Second plain"), QStringLiteral("Q"));
        packs.AddSet(set);
        return true;
    });
    ASSERT_TRUE(doc.EditPackSets(nullptr));
    SetPacksDialogRunner(nullptr);
    // The set is selected before Create, so the first filling of the list already follows it.
    doc.SelectPackSet(QStringLiteral("SET"));
    ASSERT_TRUE(view->Create());
    CButtonListCtl* list = view->LayoutsList();
    // Three entries give two rows, because Plain occurs twice. The first entry wins, so the text
    // "Second plain" and the code Q do not appear.
    ASSERT_EQ(list->GetRowCount(), 2) << "the layouts of the set, each once";
    QStringList texts;
    for (int row = 0; row < list->GetRowCount(); ++row)
        texts << list->GetItemText(row, 0);
    EXPECT_EQ(texts, (QStringList{"First plain", "The combo"})) << "sorted by text";
    EXPECT_TRUE(list->GetItemFont(1, 0).italic()) << "a layout combo is in italics";
    EXPECT_FALSE(list->GetItemFont(0, 0).italic());
    EXPECT_EQ(view->LayoutCodes().count(QStringLiteral("P")), 1u);
    EXPECT_EQ(view->LayoutCodes().count(QStringLiteral("Q")), 0u) << "the repeated entry adds nothing";
}

TEST_F(QueueMake, TypedCodeCases)
{
    // Each case gives the codes on offer, the keys or a whole text, and the result: the layouts of
    // the pages in order, one item shared by those pages, and what stays typed.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> layoutCodes;
        std::vector<std::pair<const char*, const char*>> itemCodes;
        const char* keys;      // typed one by one
        const char* whole;     // or a text of codes, when not null
        std::vector<const char*> layouts;
        const char* item;      // the item of every page made
        const char* leftTyped; // what waits for more keys
    };
    const Case cases[] = {
        {"a code matches whole, not by prefix", {{"A", "Plain"}, {"AB", "Other"}}, {}, "a", nullptr, {"Plain"}, "", ""},
        {"an unmatched letter is dropped", {{"A", "Plain"}}, {}, "x", nullptr, {}, "", ""},
        {"a longer code is not reached key by key", {{"AB", "Other"}}, {}, "ab", nullptr, {}, "", ""},
        {"an ambiguous code waits for more keys", {{"A", "Plain"}, {"A", "Other"}}, {}, "a", nullptr, {}, "", "A"},
        {"a code of an empty name waits", {{"A", ""}}, {}, "a", nullptr, {}, "", "A"},
        {"letters compare without case", {{"p", "Plain"}}, {}, "P", nullptr, {"Plain"}, "", ""},
        {"a digit code", {{"1", "Plain"}}, {}, "1", nullptr, {"Plain"}, "", ""},
        {"an item code makes a page of the item", {}, {{"I", "Plate"}}, "i", nullptr, {""}, "Plate", ""},
        {"a layout code wins over an item code", {{"X", "Plain"}}, {{"X", "Plate"}}, "x", nullptr, {"Plain"}, "", ""},
        {"a whole text applies each code", {{"A", "Plain"}, {"AB", "Other"}}, {}, nullptr, "ab a", {"Other", "Plain"}, "", ""},
        {"an unknown whole code is dropped", {{"A", "Plain"}}, {}, nullptr, "xa", {}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one queue, so the pages of the case before are removed first.
        for (const CObjectID& page : doc.GetQueuePages(view->GetQueue()))
            doc.DeletePackPage(page);
        // A view of its own for each case, so a code left waiting, such as the ambiguous "A", does
        // not run into the next one.
        CQueueMakeView typed{DocumentPtr(&doc)};
        typed.SetQueue(view->GetQueue());
        typed.SetSeveralObjects(OT_SUBJECT, CObjectIDList{subjects[0]});
        for (const auto& [code, name] : c.layoutCodes)
            typed.LayoutCodes().insert({QString::fromLatin1(code), QString::fromLatin1(name)});
        for (const auto& [code, name] : c.itemCodes)
            typed.ItemCodes().insert({QString::fromLatin1(code), QString::fromLatin1(name)});
        if (c.whole) {
            typed.OnQueueKeys(QString::fromLatin1(c.whole), true, 1);
        } else {
            // Typed keys are judged one at a time. With "AB" as the sole code, "a" matches no
            // whole code and is dropped, then "b" likewise, so no page is made. The same letters
            // given as a whole text do match.
            for (const char* k = c.keys; *k; ++k)
                typed.OnQueueKey(*k, false, 1);
        }
        const std::vector<CPackPageRecord> pages = Pages();
        // The number is asserted before the loop, which indexes the expected layouts by page.
        ASSERT_EQ(pages.size(), c.layouts.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].Layout, QString::fromLatin1(c.layouts[i]));
            EXPECT_EQ(pages[i].Item, QString::fromLatin1(c.item));
        }
        // The waiting code is kept in upper case even when typed in lower case. It stays when two
        // layouts share the code or when the code stands for an empty name.
        EXPECT_EQ(typed.GetTypedCode(), QString::fromLatin1(c.leftTyped));
    }
}

TEST_F(QueueMake, EachTabShowsItsOwnControls)
{
    // A pane left hidden in the profile would hide its controls whatever the tab, so the defaults
    // go in before the form is created.
    ResetPaneSettings();
    ASSERT_TRUE(view->Create());
    view->resize(CQueueMakeView::GetFormSize());
    // isVisible is true just for widgets whose parents are shown too, so the checks below need the
    // form on screen.
    view->show();
    struct Case {
        int tab;
        std::vector<int> shown, hidden;
    };
    const Case cases[] = {
        {CQueueMakeView::PacksTab, {3082, 3083, 3141}, {2311, 2312, 2313, 2316, 2319}},
        {CQueueMakeView::CompositesTab, {2311, 2312, 2313, 2319}, {3082, 3083, 2315, 2316}},
        {CQueueMakeView::GroupsTab, {2314, 2315, 2316, 2319}, {3082, 2312, 2313}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        // Switching the tab widget itself, as a click on a tab would, also checks that the view
        // follows its signal.
        view->Tabs()->setCurrentIndex(c.tab);
        for (int id : c.shown)
            EXPECT_TRUE(view->Control(id)->isVisible()) << id;
        for (int id : c.hidden)
            EXPECT_FALSE(view->Control(id)->isVisible()) << id;
        // The right pane stays whatever the tab.
        for (int id : {2302, 2305, 2306, 2307, 2308, 2309})
            EXPECT_TRUE(view->Control(id)->isVisible()) << id;
    }
}
