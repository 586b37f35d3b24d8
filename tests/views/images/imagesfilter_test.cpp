// The Images filter as a table over a real job (kinds, folder and family choices, the knockout
// tri-states, Not and the matched bits), and the filter bar that edits it.
#include "document/documentevents.h"
#include "document/hasordered.h"
#include "document/knockoutprovider.h"
#include "document/orderevents.h"
#include "document/packpagerecord.h"
#include "document/queueevents.h"
#include "document/jobfileproperties.h"
#include "document/queuecommands.h"
#include "output/packs/queuedpagereader.h"
#include "platform/ui/userinterface.h"
#include "tests/views/images/imagesjob.h"
#include "views/controls/menulist.h"
#include "views/images/imagefilterdlg.h"
#include "views/images/imagesviewevents.h"
#include "zorimage/engine.h"

#include <QCheckBox>
#include <QDateTime>
#include <QRadioButton>
#include <QTest>
#include <functional>

using namespace imagestest;

namespace {

// Large enough that the filters also run over hundreds of untouched images. The table writes out
// the numbers up to 13 and checks the rest by count alone. Populate adds one copy, so an
// unfiltered view shows kCountImagesfilter + 1 = 501 images.
constexpr int kCountImagesfilter = 500;

class ImagesFilter : public ::testing::Test {
protected:
    // Queued pages are read through their render pages, as the application installs it.
    static void SetUpTestSuite()
    {
        // Done once for the suite and before the first OpenJob, as the tests below open their jobs
        // without registering the classes themselves.
        zorImage::RegisterEngineClasses();
        InstallQueuedPageReader();
    }
    // The reader is set for the whole process, so it is taken out again here. Otherwise suites
    // that run later would inherit it.
    static void TearDownTestSuite() { SetQueuedPageReader(nullptr); }
};

// Images 1 to 3 matched to subject Ann (in folder Class and family Smith, 2 primary, 3 posed
// "A", Ann's retouch pending), 4 to family Smith, 5 to folder Class, 6 to a miscellaneous text; 7
// tagged; 8 with a requested knockout carrying its key, 9 a failed one; 10 with two faces, the
// first with a closed eye; 11 on an image page of a print queue, beside a pack page of Ann; 12
// duplicated as 13.
struct FilterJobImagesfilter {
    // The IDs are created while the job is filled, so the tests get them from here. The table
    // needs family and folder as text for the run state, the order tests need the subject.
    CObjectID subject, family, folder;
};

// Fills a freshly opened job that has at least 12 images. Images are named in two ways here: the
// MatchImageTo calls take the number, counted from 1, while the other calls take the ID that
// job.Image returns for that number. The expected lists of the table depend on each step, so a
// change here must be followed there.
FilterJobImagesfilter Populate(OpenJob& job)
{
    CTheDocument& doc = job.doc;
    FilterJobImagesfilter f;
    f.folder = doc.CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QString());
    f.subject = doc.CreateSubject(f.folder, QStringLiteral("Ann"), CDetailsValues(), QString());
    const CObjectID set = doc.CreateFamilySet(QStringLiteral("Set"), QString());
    f.family = doc.CreateFamily(set, CObjectID(), QStringLiteral("Smith"), CDetailsValues(), QString());
    // Membership is what brings images 1 to 3 into the family choice beside image 4. It does not
    // make them family matches: the "only families" case still expects image 4 alone.
    doc.AddFamilyMember(f.family, f.subject, QString());
    for (int n : {1, 2, 3})
        doc.MatchImageToSubject(n, f.subject);
    // The primary flag belongs to the match, hence the key of the match table and not the image
    // ID. Image 2 is flagged and not image 1, so that a filter which simply took the subject's
    // first image would fail.
    doc.SetMatchPrimary(doc.GetMatchTableKey(job.Image(2)), true);
    doc.SetImagePose(job.Image(3), QStringLiteral("A"));
    doc.MatchImageToFamily(4, f.family);
    doc.MatchImageToFolder(5, f.folder);
    doc.MatchImageToMiscellaneous(6, QStringLiteral("note"));
    doc.SetImageTagged(job.Image(7), true);
    KnockoutProviderPtr knockouts = doc.GetKnockoutProvider();
    EXPECT_TRUE(knockouts);
    if (knockouts) {
        knockouts->SetRequested(job.Image(8), QStringLiteral("key-8"), false, QDateTime::currentDateTime(), QStringLiteral("me"));
        // Image 9 is requested first and then failed, so it counts as requested, processed and
        // failed, but not as pending. Image 8 stays at requested and is the pending one.
        knockouts->SetRequested(job.Image(9), QStringLiteral("key-9"), false, QDateTime::currentDateTime(), QStringLiteral("me"));
        knockouts->SetFailed(job.Image(9), QStringLiteral("no luck"));
    }
    ImageFace closed;
    // Both faces share this size and differ only in the left eye's magnitude. At 0.1 the eye
    // counts as closed, at 0.09 it does not, which puts the two faces on either side of the
    // threshold.
    closed.captureWidth = closed.captureHeight = 0.2;
    closed.leftEye.flag = 0;
    closed.leftEye.magnitude = 0.1;
    ImageFace open = closed;
    open.leftEye.magnitude = 0.09; // just under the default threshold of 0.1
    doc.StoreDetectedFaces(job.Image(10), ImageFaces{closed, open});
    // One open face keeps image 11 out of three kinds at once: it is neither "no faces" nor
    // "multiple faces" nor "eyes closed".
    doc.StoreDetectedFaces(job.Image(11), ImageFaces{open});
    // The pending retouch is set on the subject, not on an image, so the retouch kind has to go
    // from Ann to her images 1 to 3.
    doc.SetRetouchPending(CTypedObjectID(OT_SUBJECT, f.subject), true, 1);
    CPackPageRecord page;
    page.QueueID = doc.AddPackQueue(QStringLiteral("Prints"), QString());
    page.PackType = CPackPageRecord::Image;
    page.ImageID = job.Image(11);
    // An image page draws the image its page object names.
    page.PageObject = CTypedObjectID(OT_IMAGE, job.Image(11));
    doc.AddToQueue(page);
    // This page names a subject instead of an image. It makes Ann ordered, and it draws her
    // primary image, which is why the queue kind finds image 2.
    CPackPageRecord pack;
    pack.QueueID = page.QueueID;
    pack.PageObject = CTypedObjectID(OT_SUBJECT, f.subject);
    doc.AddToQueue(pack);
    // The copy takes the number right after its source, so it becomes 13 and what was image 13
    // moves to 14. Images 1 to 12 keep the numbers used above.
    doc.DuplicateImage(job.Image(12));
    return f;
}

// The numbers of the images the view shows, up to 13; total is the count of all.
std::vector<int> Shown(OpenJob& job, int* total)
{
    // The numbers come back in cell order, so comparing them with an ascending list also checks
    // the order of the view. Higher numbers are left out here but still counted in total, which
    // reveals extra or missing images beyond 13.
    std::vector<int> numbers;
    *total = job.view->List()->GetCellCount();
    for (int i = 0; i < *total; ++i) {
        const int n = job.doc.GetImageIndex(job.view->ImageOfCell(i));
        if (n <= 13)
            numbers.push_back(n);
    }
    return numbers;
}

} // namespace

// One job serves the whole table, because the cases change only options, run state and the order
// settings, never the job. Each case sets its choices, fires the filter event and compares both
// the low image numbers and the full count.
TEST_F(ImagesFilter, TableOverTheJob)
{
    OpenJob job(kCountImagesfilter);
    const FilterJobImagesfilter f = Populate(job);
    struct Case {
        const char* name;
        // Gets both places a choice can live in: the options, and the run state with folder,
        // family and the pending knockout. Some cases capture f by reference, which holds because
        // f is declared before the table.
        std::function<void(ImagesOptions&, ImagesFilterRunState&)> set;
        std::vector<int> expected; // among images 1 to 12
        // The count over the whole view. For "matched, not" the list names 7 images, and images 14
        // to 501 add 488, which gives 495 = 500 + 1 - 6.
        int total;
    } cases[] = {
        {"all", [](ImagesOptions&, ImagesFilterRunState&) {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, kCountImagesfilter + 1},
        {"all, not: none", [](ImagesOptions& o, ImagesFilterRunState&) { *o.filterNot = true; }, {}, 0},
        {"matched", [](ImagesOptions& o, ImagesFilterRunState&) { *o.filter = 1; }, {1, 2, 3, 4, 5, 6}, 6},
        {"matched, not", [](ImagesOptions& o, ImagesFilterRunState&) { *o.filter = 1, *o.filterNot = true; },
         {7, 8, 9, 10, 11, 12, 13}, kCountImagesfilter + 1 - 6},
        {"using primary: the flagged one and the single images",
         [](ImagesOptions& o, ImagesFilterRunState&) { *o.filter = 2, *o.filterUsingPrimary = true; }, {2, 4, 5}, 3},
        {"using primary or poses",
         [](ImagesOptions& o, ImagesFilterRunState&) { *o.filter = 2, *o.filterUsingPrimary = true, *o.filterUsingPoses = true; },
         {2, 3, 4, 5}, 4},
        {"using poses without primary", [](ImagesOptions& o, ImagesFilterRunState&) { *o.filter = 2, *o.filterUsingPoses = true; },
         {3}, 1},
        {"pose A", [](ImagesOptions& o, ImagesFilterRunState&) { *o.filter = 3, *o.filterUsingPose = QStringLiteral("A"); }, {3}, 1},
        {"pose A or default: Ann has an A image, the family and folder without one show their primary",
         [](ImagesOptions& o, ImagesFilterRunState&) {
             *o.filter = 3, *o.filterUsingPose = QStringLiteral("A"), *o.filterDefault = true;
         },
         {3, 4, 5}, 3},
        {"pose B or default: the primary images of the objects stand in",
         [](ImagesOptions& o, ImagesFilterRunState&) {
             *o.filter = 3, *o.filterUsingPose = QStringLiteral("B"), *o.filterDefault = true;
         },
         {2, 4, 5}, 3},
        {"pose B without default", [](ImagesOptions& o, ImagesFilterRunState&) { *o.filter = 3, *o.filterUsingPose = QStringLiteral("B"); },
         {}, 0},
        {"tagged", [](ImagesOptions& o, ImagesFilterRunState&) { *o.filter = 4; }, {7}, 1},
        // The queued-page reader passes over pages without first-part content, as the image page.
        {"in queue: the primary image a subject's page draws",
         [](ImagesOptions& o, ImagesFilterRunState&) { *o.filter = 5; }, {2}, 1},
        {"duplicates: the copy", [](ImagesOptions& o, ImagesFilterRunState&) { *o.filter = 6; }, {13}, 1},
        {"duplicates, not", [](ImagesOptions& o, ImagesFilterRunState&) { *o.filter = 6, *o.filterNot = true; },
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, kCountImagesfilter},
        {"eyes closed", [](ImagesOptions& o, ImagesFilterRunState&) { *o.filter = 7; }, {10}, 1},
        {"ordered: Ann has a pack page in a queue", [](ImagesOptions& o, ImagesFilterRunState&) { *o.filter = 8; }, {1, 2, 3}, 3},
        {"ordered, without the queue test",
         [](ImagesOptions& o, ImagesFilterRunState&) {
             *o.filter = 8;
             // Ann's pack page is the only thing in this job that makes her ordered, so without
             // the queue test nothing is left to show. The provider stays installed after the
             // case, and the loop removes it before the next one.
             SetHasOrderedSettingsProvider([] {
                 HasOrderedSettings settings;
                 settings.queue = false;
                 return settings;
             });
         },
         {}, 0},
        {"retouch: the images of the subject to retouch", [](ImagesOptions& o, ImagesFilterRunState&) { *o.filter = 9; }, {1, 2, 3}, 3},
        {"no faces", [](ImagesOptions& o, ImagesFilterRunState&) { *o.filter = 10; }, {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13}, kCountImagesfilter + 1 - 2},
        {"multiple faces", [](ImagesOptions& o, ImagesFilterRunState&) { *o.filter = 11; }, {10}, 1},
        {"only families", [](ImagesOptions& o, ImagesFilterRunState&) { *o.filterMatched = 2; }, {4}, 1},
        {"only subjects and folders", [](ImagesOptions& o, ImagesFilterRunState&) { *o.filterMatched = 1 | 4; }, {1, 2, 3, 5}, 4},
        {"only subjects, not: what fails the kind is tested for the bits after Not",
         [](ImagesOptions& o, ImagesFilterRunState&) { *o.filter = 4, *o.filterNot = true, *o.filterMatched = 1; }, {1, 2, 3}, 3},
        {"folder: members and its own images",
         [&f](ImagesOptions&, ImagesFilterRunState& r) { r.folder = f.folder.Text(); }, {1, 2, 3, 5}, 4},
        {"family: members and its own images",
         [&f](ImagesOptions&, ImagesFilterRunState& r) { r.family = f.family.Text(); }, {1, 2, 3, 4}, 4},
        {"folder and matched",
         [&f](ImagesOptions& o, ImagesFilterRunState& r) { r.folder = f.folder.Text(), *o.filter = 1; }, {1, 2, 3, 5}, 4},
        {"knockout requested", [](ImagesOptions& o, ImagesFilterRunState&) { *o.knockoutRequested = 1; }, {8, 9}, 2},
        {"knockout not requested", [](ImagesOptions& o, ImagesFilterRunState&) { *o.knockoutRequested = 0; },
         {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13}, kCountImagesfilter + 1 - 2},
        {"knockout processed hides images without a status",
         [](ImagesOptions& o, ImagesFilterRunState&) { *o.knockoutProcessed = 1; }, {9}, 1},
        {"knockout not processed still hides images without a status",
         [](ImagesOptions& o, ImagesFilterRunState&) { *o.knockoutProcessed = 0; }, {8}, 1},
        {"knockout failed", [](ImagesOptions& o, ImagesFilterRunState&) { *o.knockoutFailed = 1; }, {9}, 1},
        {"knockout pending", [](ImagesOptions&, ImagesFilterRunState& r) { r.knockoutPending = 1; }, {8}, 1},
        {"knockout not pending", [](ImagesOptions&, ImagesFilterRunState& r) { r.knockoutPending = 0; },
         {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13}, kCountImagesfilter + 1 - 1},
        {"knockout requested and not failed", [](ImagesOptions& o, ImagesFilterRunState&) { *o.knockoutRequested = 1, *o.knockoutFailed = 0; },
         {8}, 1},
        {"knockout requested, not", [](ImagesOptions& o, ImagesFilterRunState&) { *o.knockoutRequested = 1, *o.filterNot = true; },
         {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13}, kCountImagesfilter + 1 - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case writes only the values it is about, so options, run state and order provider are
        // reset first. A folder or a Not left over from the row before would otherwise combine
        // with the new choice.
        ImagesOptions::Unbind();
        ImagesFilterRunState::Get() = ImagesFilterRunState();
        SetHasOrderedSettingsProvider(nullptr);
        c.set(ImagesOptions::Get(), ImagesFilterRunState::Get());
        // The cases write straight into the options, which tells the view nothing. The event makes
        // it filter again, and that must be done when FireEvent returns, since the cells are read
        // with no event loop in between.
        ImageFilterEvent changed;
        job.doc.FireEvent(changed);
        int total = 0;
        // Shown also fills total, so this check has to stay ahead of the one on the count.
        EXPECT_EQ(Shown(job, &total), c.expected);
        EXPECT_EQ(total, c.total);
    }
}

// No match is flagged as primary here, so the job's own setting decides which image stands in: of
// images 4, 5 and 6 it is 4 when the first counts and 6 when the last does.
TEST_F(ImagesFilter, PrimaryImageWithoutFlagsIsTheFirstOrTheLast)
{
    // The job's properties sheet, answered with the primary image first or last.
    struct SheetUser : UserInterface {
        // Stands in for the dialog: it changes the properties in place and returns true, as if the
        // sheet had been confirmed.
        bool EditJobProperties(JobFileProperties& properties, QWidget*) override
        {
            properties.primaryFirst = first;
            return true;
        }
        bool first = true;
    } user;
    // Declared after user, so it is destroyed before it and never outlives the object it points
    // to.
    ScopedUserInterface installed(&user);
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "the first image" : "the last image");
        // A new job for each setting, so that the subject and matches of the first pass do not
        // reach the second.
        OpenJob job(kCountImagesfilter);
        // Must be set before EditProperties, which reads it through the override above.
        user.first = first;
        ASSERT_TRUE(job.doc.EditProperties(nullptr));
        // Makes sure the answer reached the document. Without it, a wrong image below could come
        // from the sheet as well as from the filter.
        ASSERT_EQ(job.doc.IsPrimaryImageFirst(), first);
        const CObjectID subject = job.doc.CreateSubject(CObjectID(), QStringLiteral("Three"), CDetailsValues(), QString());
        for (int n : {4, 5, 6})
            job.doc.MatchImageToSubject(n, subject);
        *ImagesOptions::Get().filter = 2;
        *ImagesOptions::Get().filterUsingPrimary = true;
        ImageFilterEvent changed;
        job.doc.FireEvent(changed);
        int total = 0;
        EXPECT_EQ(Shown(job, &total), (std::vector<int>{first ? 4 : 6}));
    }
}

// Works the real controls and checks after each step what they wrote to the options and the run
// state, and which controls are enabled. The steps build on each other, so their order matters.
TEST_F(ImagesFilter, BarSetsKnockoutTriStatesAndChoices)
{
    OpenJob job(kCountImagesfilter);
    const FilterJobImagesfilter f = Populate(job);
    CImageFilterDlg* bar = job.view->FilterPanel();
    ASSERT_TRUE(bar);
    // The knockout boxes are 4356 Requested, 4357 Processed, 4358 Failed and 4359 Pending; 4355 is
    // the button that clears the filter. The cast is unchecked, so only IDs of check boxes may be
    // passed.
    auto box = [&](int id) { return static_cast<QCheckBox*>(bar->Control(id)); };
    ImagesOptions& o = ImagesOptions::Get();
    // Processed while all four are indeterminate: Processed and Requested checked, Requested fixed.
    box(4357)->click();
    EXPECT_EQ(*o.knockoutRequested, 1);
    EXPECT_EQ(*o.knockoutProcessed, 1);
    // The tri-states are stored as -1 for indeterminate, 0 for unchecked and 1 for checked. Only
    // -1 leaves the images unfiltered: 0 asks for the opposite.
    EXPECT_EQ(*o.knockoutFailed, -1);
    EXPECT_EQ(ImagesFilterRunState::Get().knockoutPending, -1);
    EXPECT_FALSE(box(4356)->isEnabled());
    int total = 0;
    EXPECT_EQ(Shown(job, &total), (std::vector<int>{9}));
    // Pending also unchecks and fixes Failed.
    box(4359)->click();
    // Pending is kept in the run state, while the other three are kept in the options. A reset has
    // to reach both places, as the checks after the clear button show.
    EXPECT_EQ(ImagesFilterRunState::Get().knockoutPending, 1);
    EXPECT_EQ(*o.knockoutFailed, 0);
    EXPECT_FALSE(box(4358)->isEnabled());
    static_cast<QPushButton*>(bar->Control(4355))->click();
    EXPECT_EQ(*o.knockoutRequested, -1);
    EXPECT_EQ(*o.knockoutProcessed, -1);
    EXPECT_EQ(*o.knockoutFailed, -1);
    EXPECT_EQ(ImagesFilterRunState::Get().knockoutPending, -1);
    EXPECT_TRUE(box(4356)->isEnabled());
    EXPECT_TRUE(box(4358)->isEnabled()) << "Clear filter gives back Failed, which Pending greyed";

    // The kind buttons show the setting; "using" enables its own boxes only.
    static_cast<QRadioButton*>(bar->Control(3689))->click();
    // Button 3689 is the "using" kind, stored as 2. Box 3690 belongs to it and is enabled with it;
    // 3698 belongs to another kind and stays disabled.
    EXPECT_EQ(*o.filter, 2);
    EXPECT_TRUE(bar->Control(3690)->isEnabled());
    EXPECT_FALSE(bar->Control(3698)->isEnabled());
    EXPECT_TRUE(static_cast<QRadioButton*>(bar->Control(3689))->isChecked());
    EXPECT_FALSE(static_cast<QRadioButton*>(bar->Control(3688))->isChecked());
    // Leaves the "using" kind again, so that it does not narrow the family's images at the end of
    // the test.
    static_cast<QRadioButton*>(bar->Control(3688))->click();

    // Choosing a family empties the folder and selects the Folder list's first item.
    CMenuList* folders = bar->FolderList();
    CMenuList* families = bar->FamilyList();
    // The first item, [All], and the folder Class. The check stops the test here if the list is
    // empty, before its first item is read.
    ASSERT_EQ(folders->Items().size(), 2u);
    EXPECT_EQ(folders->GetItemText(folders->Items()[0].value), QStringLiteral("[All]"));
    // Setting the value only moves the selection. The signal is emitted by hand to stand for the
    // user's choice, and the bar reacts to that.
    folders->SetIntValue(1);
    emit folders->ItemChosen();
    EXPECT_EQ(ImagesFilterRunState::Get().folder, f.folder.Text());
    families->SetIntValue(1);
    emit families->ItemChosen();
    EXPECT_EQ(ImagesFilterRunState::Get().family, f.family.Text());
    EXPECT_TRUE(ImagesFilterRunState::Get().folder.isEmpty());
    EXPECT_EQ(folders->GetIntValue(), 0);
    // Image 4 shows that the folder no longer counts: the folder holds 1, 2, 3 and 5, so with both
    // choices in force only 1 to 3 would be left.
    EXPECT_EQ(Shown(job, &total), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(ImagesFilter, FolderListRefillsOnceAfterABatchAndWhenActiveAgain)
{
    OpenJob job(kCountImagesfilter);
    CImageFilterDlg* bar = job.view->FilterPanel();
    // The view is active and no batch is running, so the list follows at once: [All] and the new
    // folder.
    const CObjectID folder = job.doc.CreateFolder(CObjectID(), QStringLiteral("Old"), CDetailsValues(), QString());
    EXPECT_EQ(bar->FolderList()->Items().size(), 2u);
    // While the view is inactive a change to the folders only marks the list as pending. The
    // refill waits until the view is active again, and it clears the mark.
    job.view->SetActive(false);
    job.doc.SetFolderName(folder, QStringLiteral("New"));
    EXPECT_TRUE(bar->IsFoldersPending());
    job.view->SetActive(true);
    EXPECT_FALSE(bar->IsFoldersPending());
    EXPECT_EQ(bar->FolderList()->Items()[1].label, QStringLiteral("New"));
    // Between the begin and end events the list keeps its 2 items, however many folders are
    // created. The end event then refills it: [All], the folder "New" and the 50 of the batch make
    // 52.
    FolderMultipleBeginEvent begin;
    job.doc.FireEvent(begin);
    for (int i = 0; i < 50; ++i)
        job.doc.CreateFolder(CObjectID(), QStringLiteral("F%1").arg(i), CDetailsValues(), QString());
    EXPECT_EQ(bar->FolderList()->Items().size(), 2u) << "not refilled during the batch";
    FolderMultipleEndEvent end;
    job.doc.FireEvent(end);
    EXPECT_EQ(bar->FolderList()->Items().size(), 52u);
}

// However narrow the view, every control of the bar keeps the room its text needs and none lies
// over another; the bar grows rows instead, and the grid starts below it.
TEST_F(ImagesFilter, BarWrapsItsGroupsWithoutCuttingOrOverlapping)
{
    OpenJob job(kCountImagesfilter);
    CImageFilterDlg* bar = job.view->FilterPanel();
    ASSERT_TRUE(bar);
    // The 25 controls that are checked against each other. A control added to the bar is covered
    // only once its ID is in this list.
    const int ids[] = {3766, 4316, 3688, 3693, 3692, 3689, 3690, 3691, 3697, 3698, 4235, 3740, 3768, 3699,
                       4341, 4342, 4334, 4196, 4198, 4197, 4355, 4356, 4357, 4359, 4358};
    int previousHeight = 0;
    // The widths must go from wide to narrow, as the height check at the end of the loop compares
    // each bar with the wider one before it.
    for (int width : {1600, 1024, 700}) {
        SCOPED_TRACE(width);
        job.view->resize(width, 640);
        // Lets the pending layout events run, so that the positions read below belong to the new
        // width.
        QCoreApplication::processEvents();
        ASSERT_EQ(bar->width(), width);
        // QRect::bottom is the last row inside the rectangle, so the first free row is one further
        // down. The same holds for right: at width 700 the last column is 699.
        EXPECT_GE(job.view->List()->geometry().top(), bar->geometry().bottom() + 1);
        std::vector<std::pair<int, QRect>> placed;
        for (int id : ids) {
            QWidget* control = bar->Control(id);
            ASSERT_TRUE(control) << id;
            // Mapped into the bar, because a control's own position is relative to its direct
            // parent. Only in common coordinates can the rectangles be compared.
            const QRect rect(control->mapTo(bar, QPoint(0, 0)), control->size());
            EXPECT_GE(rect.width(), control->minimumSizeHint().width()) << id;
            EXPECT_GE(rect.left(), 0) << id;
            EXPECT_LE(rect.right(), width - 1) << id;
            EXPECT_LE(rect.bottom(), bar->height() - 1) << id;
            // Comparing with those already placed tests each pair once, 300 pairs for 25 controls.
            // Rectangles that merely touch do not intersect.
            for (const auto& other : placed)
                EXPECT_FALSE(rect.intersects(other.second)) << id << " over " << other.first;
            placed.emplace_back(id, rect);
        }
        EXPECT_GE(bar->height(), previousHeight) << "a narrower bar is never lower";
        previousHeight = bar->height();
    }
}

// The retouched and the queued images are kept as sets between refills. A change that can alter a
// set must drop it, or the filter would go on showing the old images. Each case builds a set,
// fires one event and checks that the set is gone.
TEST_F(ImagesFilter, TheCachedSetsAreDroppedByTheirEvents)
{
    OpenJob job(kCountImagesfilter);
    // The queries for the built sets are called on the concrete view class, so the job's view must
    // be one.
    auto& view = static_cast<CIndividualImagesView&>(*job.view);
    const CObjectID image = job.Image(1);
    struct Case {
        const char* name;
        // Kind 9 makes the refill build the retouched set, kind 5 the queued one.
        int kind;
        std::function<void(CTheDocument&)> fire;
        bool retouched; // the retouched set, else the queued one
    } cases[] = {
        {"image retouched", 9, [&](CTheDocument& d) { ImageRetouchedEvent e(image, 1); d.FireEvent(&e); }, true},
        {"orders unprocessed", 9, [](CTheDocument& d) { UnprocessOrdersEndEvent e; d.FireEvent(&e); }, true},
        {"orders processed", 9, [](CTheDocument& d) { ProcessOrdersEndEvent e; d.FireEvent(&e); }, true},
        {"queue page added", 5, [](CTheDocument& d) { QueueAddEvent e{CObjectID(), CObjectID()}; d.FireEvent(&e); }, false},
        {"queue page changed", 5, [](CTheDocument& d) { QueueChangeEvent e{CObjectID(), CObjectID()}; d.FireEvent(&e); }, false},
        {"queue page removed", 5, [](CTheDocument& d) { QueueRemoveEvent e{CObjectID(), CObjectID()}; d.FireEvent(&e); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *ImagesOptions::Get().filter = c.kind;
        // Also needed between cases, since the event of the case before has dropped the set that
        // this one starts from.
        view.Refill();
        ASSERT_TRUE(c.retouched ? view.IsRetouchedSetBuilt() : view.IsQueuedSetBuilt()) << "the refill built the set";
        // Under another kind nothing builds the set again, so the event's drop shows.
        *ImagesOptions::Get().filter = 0;
        c.fire(job.doc);
        EXPECT_FALSE(c.retouched ? view.IsRetouchedSetBuilt() : view.IsQueuedSetBuilt());
    }
}

TEST_F(ImagesFilter, OrderedFollowsTheHasOrderedSettingsOfPreOrders)
{
    OpenJob job(20);
    const CObjectID bob = job.doc.CreateSubject(CObjectID(), QStringLiteral("Bob"), CDetailsValues(), QString());
    // Bob's only order is this pre-order with the code B, and he is on no queue page. The result
    // therefore depends on the pre-order settings alone.
    ASSERT_FALSE(job.doc.EnterPreOrder(CTypedObjectID(OT_SUBJECT, bob), QStringLiteral("B"), CObjectID(), CObjectID()).IsEmpty());
    struct Case {
        const char* name;
        bool order, orderPack;
        // Codes separated by semicolons. In " b ;x" the first entry matches the code B once spaces
        // and case are disregarded, so Bob no longer counts as ordered.
        const char* ignore;
        bool ordered;
    } cases[] = {
        {"the pre-order test off", false, true, "", false},
        {"a portrait package", true, true, "", true},
        {"its code ignored in another case", true, true, " b ;x", false},
        {"the portrait test off", true, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings are fetched through this function when the question is asked, so it has to
        // be installed before IsObjectOrdered. A pre-order counts only with order and orderPack
        // both on.
        SetHasOrderedSettingsProvider([&c] {
            HasOrderedSettings settings;
            settings.order = c.order;
            settings.orderPack = c.orderPack;
            settings.orderPackIgnore = QString::fromLatin1(c.ignore);
            return settings;
        });
        EXPECT_EQ(IsObjectOrdered(job.doc, bob), c.ordered);
    }
    // The last provider refers to an entry of the local table, so it must be gone before the test
    // returns.
    SetHasOrderedSettingsProvider(nullptr);
}

TEST_F(ImagesFilter, OrderedInTheSelectedQueueOnlyWhenNotAnyQueue)
{
    OpenJob job(20);
    const FilterJobImagesfilter f = Populate(job);
    // Populate added its queue last, so it is the last in the list. The check after it ensures
    // that another queue is selected, without which the two settings could not be told apart.
    const CObjectID prints = job.doc.GetPackQueues().last();
    ASSERT_NE(prints, job.doc.GetSelectedPackQueue()) << "Ann's pack page is outside the selected queue";
    bool any = true;
    // Captured by reference, so changing any below changes the settings without installing a new
    // provider. For the same reason the provider is removed at the end.
    SetHasOrderedSettingsProvider([&any] {
        HasOrderedSettings settings;
        settings.queueAny = any;
        return settings;
    });
    EXPECT_TRUE(IsObjectOrdered(job.doc, f.subject)) << "any queue";
    any = false;
    EXPECT_FALSE(IsObjectOrdered(job.doc, f.subject)) << "the selected queue holds no page of Ann";
    job.doc.SelectPackQueue(prints);
    EXPECT_TRUE(IsObjectOrdered(job.doc, f.subject)) << "the selected queue holds Ann's pack page";
    SetHasOrderedSettingsProvider(nullptr);
}
