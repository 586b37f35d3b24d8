// The Poses mode over a job file and over a database job of the private test server, in one
// fixture: auto assign, "Get next" with its search order and requirements, pose assignment by
// click with undo per subject, the purge of images as its dialog chooses, which leaves another
// job alone, and the images view's matching to registrations.
#include "tests/support/bothbackendstest.h"

#include "document/createdocument.h"
#include "document/fieldtexts.h"
#include "document/facesservice.h"
#include "model/registrationrecord.h"
#include "views/images/imagecommandids.h"
#include "views/images/individualimagesview.h"
#include "document/documentevents.h"
#include "document/imageedithandoff.h"
#include "document/imageimport.h"
#include "document/jobfileoptions.h"
#include "document/imagebitmaps.h"
#include "document/matchevents.h"
#include "document/thedocument.h"
#include "platform/ui/messagebox.h"
#include "platform/registry/profile.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"
#include "views/controls/gridctrl.h"
#include "views/imagedialogs/imagespurgedlg.h"
#include "views/import/heightsettingsdlg.h"
#include "views/poses/poses.h"
#include "views/poses/posesassignctl.h"
#include "views/poses/posescommandids.h"
#include "views/poses/posesimagesview.h"
#include "views/poses/posesitemsview.h"
#include "views/poses/posesowners.h"
#include "zorimage/engine.h"

#include "faces/bodydetector.h"
#include "views/images/imagesview.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <set>
#include <QImage>
#include <QLineEdit>
#include <cmath>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <ostream>
#include <string>

namespace {

// These hooks and options are global, so one test's choice would reach the next. Some of the
// functions set by tests refer to locals of their test, and the edit handoff holds on to the
// document; neither may stay behind. The height dialog goes back to its real function, the other
// hooks become empty.
const testenv::GlobalReset posesJobsReset([] {
    CPoses::Get().Reset();
    DocumentImagesPurgeChooser() = ImagesPurgeChooser();
    SetFacesServiceProvider({});
    CImagesView::HeightSettingsDialog() = CImagesView::RunHeightSettingsDialog;
    DocumentImageEditHandoffMaker() = ImageEditHandoffMaker();
    DocumentImageEditorOption().clear();
});

// Faces whose templates say how alike they are: an image face "F" scores the registration face's
// template read as a number; any other pair scores 0.
struct ScoringMatcher : FaceMatcher {
    double Similarity(const QByteArray& first, const QByteArray& second) override
    {
        return first == "F" ? second.toDouble() : 0.0;
    }
};
struct ScoringService : FacesService {
    ScoringMatcher matcher;
    // The matcher is a member of the service, so the pointer is valid only while the service
    // lives. The tests hold the service in a shared pointer that the provider captures by value.
    FaceMatcher* Matcher() override { return &matcher; }
};
ImageFace TemplateFace(const char* bytes)
{
    // Everything but the template keeps its default. The closed-eyes test changes an eye on the
    // returned face afterwards.
    ImageFace face;
    face.templateType = 1;
    face.templateValue = QByteArray(bytes);
    return face;
}

// The images view, recording the cells it draws.
class PosesDrawProbe : public CPosesImagesView {
public:
    using CPosesImagesView::CPosesImagesView;
    // A set of cell indices: a cell drawn twice counts once. Tests clear it to look only at what
    // is drawn from then on.
    std::set<int> drawn;
    bool OnDrawCell(COwnerCellCtl* ctl, QPainter& dc, int index, const QRect& cell, const QRect& clip, int mode) override
    {
        // The cell is noted first and then drawn by the base class, whose result is passed on, so
        // the probe does not alter the painting.
        drawn.insert(index);
        return CPosesImagesView::OnDrawCell(ctl, dc, index, cell, clip, mode);
    }
};

// An editing program that runs at once; it may replace the image meanwhile.
struct PosesEditHandoff : ImageEditHandoff {
    // The job to which DoIt announces a replaced image; it must be set before a run with replace
    // on.
    DocumentPtr document;
    bool replace = false;
    int runs = 0;
    // The images passed in by file or by bitmap, in order of arrival. DoIt announces the first of
    // them as replaced.
    CObjectIDList handed;
    void SetFile(const CObjectID& image, const QString&, int) override { handed << image; }
    void SetBitmap(const CObjectID& image, zorImage::IBitmap*, int) override { handed << image; }
    bool DoIt(QWidget*) override
    {
        ++runs;
        // The event is fired inside DoIt, so it reaches the views while the edit command is still
        // running. With nothing handed over there is no image to name, and no event goes out.
        if (replace && !handed.isEmpty()) {
            ImageReplacedEvent replaced(handed.first(), -1);
            document->FireEvent(replaced);
        }
        return true;
    }
    // No image counts as edited and no bitmap comes back, so the event from DoIt is the only sign
    // that an image was replaced.
    bool WasEdited(const CObjectID&) const override { return false; }
    ComPtr<zorImage::IBitmap> GetEditedBitmap(const CObjectID&, int) override { return nullptr; }
};

// The frame's part between the items view and the images view: a chosen row is shown.
// The subject's display name as an add event announces it.
class PosesAddedNames : public EventSink {
public:
    // The document is kept as a plain pointer and must outlive the sink. The sink does not sign
    // itself on or off; the test does that with Advise and Unadvise.
    explicit PosesAddedNames(CTheDocument* document) : m_document(document) {}
    void OnEvent(EventSource*, Event* event) override
    {
        // The name is asked for during the event, not afterwards. It is therefore the name any
        // listener would get at that moment, which shows whether the subject was complete when it
        // was announced.
        if (auto* added = dynamic_cast<AddItemEvent*>(event))
            names << m_document->GetSubjectDisplayName(added->GetID());
    }
    QStringList names;

private:
    CTheDocument* m_document;
};

// Joins the two views in both directions. A row chosen in the items view sets or clears the
// subject of the images view; when the images view goes to another subject, the items view selects
// its row. Both pointers are used unchecked, so they must be set before either view can report
// anything.
struct PosesRelay : CPosesItemsViewOwner, CPosesImagesViewOwner {
    CPosesImagesView* images = nullptr;
    CPosesItemsView* items = nullptr;
    void OnNoObject() override { images->ClearSubject(); }
    void OnObject(const CTypedObjectID& object) override { images->SetSubject(object); }
    void OnGoToObject(const CTypedObjectID& object) override { items->SelectObject(object, false); }
};

class PosesOfEitherJob : public testenv::BothBackEndsTest {
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base SetUp only returns from that function. The state is checked
        // here so that the rest does not go on without a job.
        BothBackEndsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CPoses& poses = CPoses::Get();
        poses.Reset();
        // Auto get next is off, so a click that completes a subject does not move the selection in
        // the middle of a test. The test about it turns it on itself.
        poses.AutoFindNext = false;
        // The set has only two poses while Adams has three images, so one image of Adams finds no
        // free pose left in it.
        CPoses::PoseSet set;
        set.Id = QStringLiteral("SetOfTwo");
        set.Description = QStringLiteral("Two");
        set.Poses = QStringList{QStringLiteral("1"), QStringLiteral("2")};
        poses.AddSet(set);
        poses.CurrentSet = set.Id;
        m_document = NewJob(QStringLiteral("Poses"), 9);
        ASSERT_TRUE(m_document);
        // The tests tell subjects apart by their last names, so the job gets a field marked as the
        // last name. The check for "Adams" further down makes sure that the display name is built
        // from it.
        CDetailsField last;
        last.id = CObjectID("L");
        last.name = QStringLiteral("Last");
        last.type = DFT_TEXT;
        last.special = DSR_LAST_NAME;
        last.scope = 2;
        CDetailsFields fields;
        fields.Add(last);
        m_document->SetItemDetailFields(fields);
        m_folder = m_document->CreateFolder(CObjectID(), QStringLiteral("Room 1"), CDetailsValues(), QString());
        // The job's own key of the field: a database gives it one of its own.
        const CObjectID lastKey = FindLastNameField(m_document->GetDetailFields().itemFields);
        ASSERT_FALSE(lastKey.IsEmpty());
        for (const char* name : {"Adams", "Baker", "Clark", "Davis"}) {
            // One subject per name, in this order, so m_subjects[0] to m_subjects[3] are Adams,
            // Baker, Clark and Davis.
            CDetailsValues values;
            values.SetValue(lastKey, Variant(QString::fromLatin1(name)));
            m_subjects << m_document->CreateSubject(m_folder, QString(), values, QString());
        }
        // Adams 1 to 3, Baker 4 and 5, Clark 6; Davis has none; 7 to 9 stay unmatched.
        for (int n : {1, 2, 3})
            m_document->MatchImageToSubject(n, m_subjects[0]);
        for (int n : {4, 5})
            m_document->MatchImageToSubject(n, m_subjects[1]);
        // Image numbers count from 1, whereas the lists returned by GetImages count from 0: image
        // number 7 is all[6] in the tests.
        m_document->MatchImageToSubject(6, m_subjects[2]);

        m_items = std::make_unique<CPosesItemsView>(m_document);
        m_images = std::make_unique<PosesDrawProbe>(m_document);
        // The relay learns of both views before either Create gets its address, so a call made
        // from within Create already finds them.
        m_relay.items = m_items.get();
        m_relay.images = m_images.get();
        ASSERT_EQ(m_document->GetSubjectDisplayName(m_subjects[0]), QStringLiteral("Adams"));
        ASSERT_TRUE(m_items->Create(&m_relay));
        ASSERT_TRUE(m_images->Create(&m_relay));
        m_items->resize(300, 400);
        m_images->resize(700, 600);
        // The images view is really shown, because one test watches which cells it paints.
        m_images->show();
        // Both views are made active before the table is filled: a view that is not active puts
        // off its changes until it is.
        m_items->SetActive(true);
        m_images->SetActive(true);
        m_items->ShowAll();
    }
    void TearDown() override
    {
        // The views are destroyed before a job is closed, as they work on the document. Further
        // jobs are closed here, ahead of the base class's own clean-up.
        m_items.reset();
        m_images.reset();
        for (DocumentPtr& document : m_others)
            document->CloseDocument();
        m_others.clear();
        BothBackEndsTest::TearDown();
    }
    DocumentPtr NewJob(const QString& name, int images)
    {
        // Makes the job on the back end under test and fills it with small JPEG files.
        DocumentPtr document = BothBackEndsTest::NewJob(GetParam(), name);
        QStringList paths;
        for (int n = 1; n <= images; ++n) {
            QImage picture(40, 30, QImage::Format_RGB32);
            // The hue steps by 41 degrees and wraps at 360: image 1 gets 41, image 8 gets 328 and
            // image 9 gets 369 - 360 = 9. Nine images thus have nine different colours.
            picture.fill(QColor::fromHsv(n * 41 % 360, 160, 210));
            // The job's name is part of the file name, so the files of a second job do not
            // overwrite those of the first in the shared folder.
            const QString path = m_dir.filePath(QStringLiteral("%1_%2.jpg").arg(name).arg(n));
            EXPECT_TRUE(picture.save(path, "JPG"));
            paths << path;
        }
        EXPECT_EQ(ImportImageFiles(*document, paths, false).size(), images);
        return document;
    }
    CTypedObjectID Subject(int i) const { return CTypedObjectID(OT_SUBJECT, m_subjects[i]); }
    // Asks the document on each call, so the answer follows matches and removals made since. A
    // test that needs a fixed list keeps a copy.
    CObjectIDList ImagesOf(int i) const { return m_document->GetObjectImages(Subject(i)); }
    QStringList PosesOf(const CObjectID& image) const
    {
        // Copied from the set into a list, which can be compared with a QStringList and is printed
        // when a comparison fails.
        QStringList poses;
        for (const QString& pose : m_document->GetImagePose(image))
            poses << pose;
        return poses;
    }
    // The subjects of the table's rows, by their index in m_subjects.
    std::vector<int> RowSubjects() const
    {
        // A row whose object is not one of the fixture's four subjects gives -1, since indexOf
        // finds nothing. Row 0 is already a subject here: this table counts no heading row.
        std::vector<int> rows;
        CGridCtrl* table = m_items->Table(OT_SUBJECT);
        for (int row = 0; row < table->GetRowCount(); ++row)
            rows.push_back(int(m_subjects.indexOf(m_items->RowObject(OT_SUBJECT, row).key)));
        return rows;
    }
    int RowOf(int subject) const
    {
        // A subject without a row gives the number of rows, one past the last valid row, so a
        // comparison with a focus row fails instead of matching by chance.
        const std::vector<int> rows = RowSubjects();
        return int(std::find(rows.begin(), rows.end(), subject) - rows.begin());
    }
    // A press on the image's cell with the keys held.
    void ClickCell(const CObjectID& image, Qt::KeyboardModifiers keys)
    {
        // An image without a cell ends this helper only, because ASSERT returns from the function
        // it stands in. The calling test goes on with the failure recorded.
        const int index = int(m_images->CellImages().indexOf(image));
        ASSERT_GE(index, 0);
        // The list counts cell rectangles from the first visible cell. With a top index of 3,
        // image 5 is at rectangle 2, so the image must be scrolled into view for the click to hit
        // it.
        const QRect cell = m_images->List()->GetCellRect(index - m_images->List()->GetTopIndex());
        QTest::mouseClick(m_images->List(), Qt::LeftButton, keys, cell.center());
    }

    // Jobs made beside m_document; a test that adds one leaves the closing to TearDown.
    std::vector<DocumentPtr> m_others;
    // "Room 1", the folder in which all four subjects are created.
    CObjectID m_folder;
    CObjectIDList m_subjects;
    // Declared before the views, which are given its address, so that it is destroyed after them.
    PosesRelay m_relay;
    std::unique_ptr<CPosesItemsView> m_items;
    std::unique_ptr<PosesDrawProbe> m_images;
};

} // namespace

// Stands outside the unnamed namespace, beside the type it prints: gtest finds PrintTo through the
// namespace of its argument.
void PrintTo(const CTypedObjectID& object, std::ostream* out) { *out << object.type << ':' << object.key.Text().toStdString(); }

TEST_P(PosesOfEitherJob, AutoAssignGivesEachImageWithoutPoseTheLowestFreeNumber)
{
    if (IsSkipped())
        return;
    const CObjectIDList adams = ImagesOf(0);
    ASSERT_EQ(adams.size(), 3);
    // Poses 3 and 1 are given and leave a gap at 2. The third image must get 2, not 4, which tells
    // the lowest free number from the highest plus one.
    m_document->SetImagePose(adams[0], QStringLiteral("3"));
    m_document->SetImagePose(adams[1], QStringLiteral("1"));
    {
        // The log answers the question with the given button and keeps its text. Its scope ends
        // before the next log is made.
        jobfiletest::MessageLog no({IDNO});
        m_items->OnCommand(PosesCmd::AutoAssign);
        ASSERT_EQ(no.Texts(), QStringList{QStringLiteral("Are you sure you want to assign a pose to all images?")});
    }
    EXPECT_TRUE(PosesOf(adams[2]).isEmpty()) << "No stops the command";
    // Two answers, because the command runs twice while this log is in force.
    jobfiletest::MessageLog yes({IDYES, IDYES});
    m_items->OnCommand(PosesCmd::AutoAssign);
    EXPECT_EQ(PosesOf(adams[0]), QStringList{QStringLiteral("3")}) << "images with poses keep them";
    EXPECT_EQ(PosesOf(adams[1]), QStringList{QStringLiteral("1")});
    EXPECT_EQ(PosesOf(adams[2]), QStringList{QStringLiteral("2")});
    const CObjectIDList baker = ImagesOf(1);
    ASSERT_EQ(baker.size(), 2);
    EXPECT_EQ(PosesOf(baker[0]), QStringList{QStringLiteral("1")}) << "in image order, from 1";
    EXPECT_EQ(PosesOf(baker[1]), QStringList{QStringLiteral("2")});
    // One more image without a pose counts on past the set's poses: there is no upper bound.
    m_document->MatchImageToSubject(7, m_subjects[0]);
    // Adams now has 1, 2 and 3 on four images, so the newly matched one gets 4, although the
    // current set ends at 2.
    m_items->OnCommand(PosesCmd::AutoAssign);
    const CObjectIDList more = ImagesOf(0);
    ASSERT_EQ(more.size(), 4);
    EXPECT_EQ(PosesOf(more.last()), QStringList{QStringLiteral("4")});
}

TEST_P(PosesOfEitherJob, GetNextGoesRoundTheTableFromTheCurrentRowByTheRequirements)
{
    if (IsSkipped())
        return;
    // Adams: three images, no primary, no poses. Baker: primary and both poses. Clark: one image,
    // retouching. Davis: no images.
    const CObjectIDList baker = ImagesOf(1);
    // "Primary" is a mark on the match of an image to its subject, not on the image, so the key of
    // the match is needed.
    m_document->SetMatchPrimary(m_document->GetMatchTableKey(baker[0]), true);
    m_document->SetImagePose(baker[0], QStringLiteral("1"));
    m_document->SetImagePose(baker[1], QStringLiteral("2"));
    // Each subject now lacks something else, so that every requirement below picks out a
    // particular one.
    m_document->SetRetouchPending(Subject(2), true, 0);
    m_items->Reload(true);
    ASSERT_EQ(RowSubjects(), (std::vector<int>{0, 1, 2, 3})) << "sorted by display name";
    struct Case {
        const char* name;
        int assign;
        bool primary, pose, retouch;
        int from;                  // the current row's subject, -1 for none
        int found;                 // the subject selected, -1 for a beep
    };
    // In the case "primary only" the search leaves Adams and passes Baker, who has a primary
    // image, Clark with a single image and Davis with none. It then comes back to Adams, so the
    // starting row is itself tried last. In "poses only" Baker has both poses and is passed over
    // for Clark.
    const Case cases[] = {
        {"no current row starts at the top", 1, true, true, true, -1, 0},
        {"after Adams, Clark's retouching", 1, true, true, true, 0, 2},
        {"after Clark round to Adams", 1, true, true, true, 2, 0},
        {"primary only: Adams, also from itself", 1, true, false, false, 0, 0},
        {"poses only, from the set", 1, false, true, false, 0, 2},
        {"numbered poses: Baker misses none of 1 and 2", 2, false, true, false, 2, 0},
        {"poses with assignment off: no one", 0, false, true, false, 0, -1},
        {"retouching only", 1, false, false, true, 3, 2},
        {"nothing required: a beep", 1, false, false, false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPoses& poses = CPoses::Get();
        // With choice 1 the wanted poses come from the current set, with choice 2 they are the
        // numbers 1 to AssignToNumber. Both amount to 1 and 2 here, so Baker is complete either
        // way.
        poses.Assign = c.assign;
        poses.AssignToNumber = 2;
        poses.SetFindRequirements(c.primary, c.pose, c.retouch, false, false);
        m_items->Reload(true);
        CGridCtrl* table = m_items->Table(OT_SUBJECT);
        if (c.from >= 0)
            m_items->SelectObject(Subject(c.from), true);
        // Makes sure of the starting row before searching; a wrong start could still lead to the
        // expected subject by going round.
        ASSERT_EQ(m_items->CurrentRow(OT_SUBJECT), c.from >= 0 ? RowOf(c.from) : -1);
        // The counter runs on through all cases, so only its growth is compared: one more beep
        // when nothing is found, none otherwise.
        const int beeps = m_items->BeepCount();
        const bool found = m_items->GetNext(1);
        EXPECT_EQ(found, c.found >= 0);
        EXPECT_EQ(m_items->BeepCount(), beeps + (c.found >= 0 ? 0 : 1));
        if (c.found >= 0) {
            EXPECT_EQ(table->GetFocusCell().row, RowOf(c.found));
            EXPECT_EQ(m_images->CurrentObject(), Subject(c.found)) << "the chosen row is shown";
        } else if (c.from >= 0) {
            EXPECT_EQ(table->GetFocusCell().row, RowOf(c.from)) << "a search that finds nothing keeps the selection";
        }
    }
    // A table of one row cannot step.
    m_items->ShowFolders(CObjectIDList{});
    // The action starts enabled, so only the view's update can have disabled it.
    QAction probe(nullptr);
    m_items->OnUpdateCommand(PosesCmd::GetNext, &probe);
    EXPECT_FALSE(probe.isEnabled());
}

TEST_P(PosesOfEitherJob, ClicksGivePosesAndThePrimaryImageAndUndoRestoresEachSubject)
{
    if (IsSkipped())
        return;
    const CObjectIDList adams = ImagesOf(0);
    const CObjectIDList baker = ImagesOf(1);
    // This pose is given before Baker is taken up in the images view. It belongs to the state that
    // undo returns to and must outlast the undo further down.
    m_document->SetImagePose(baker[1], QStringLiteral("2"));
    m_items->Reload(true);
    m_items->SelectObject(Subject(0), true);
    ASSERT_EQ(m_images->CurrentObject(), Subject(0));
    ASSERT_EQ(m_images->CellImages(), adams) << "the cells stand in image order";
    // The status goes from 2 to 1 once a primary image has been chosen below.
    EXPECT_EQ(m_images->Status()->primaryStatus, 2) << "three images, none primary";
    // COLORREF holds the bytes as blue, green, red from the top, so 0x6060FF is red 255, green 96,
    // blue 96: a light red, which each image shows while the choice is still to be made.
    EXPECT_EQ(m_images->PrimaryMarkerColor(adams[0]), COLORREF(0x6060FF));

    // Shift+click gives the selected pose and moves on; Shift+double click gives two.
    ASSERT_EQ(m_images->AssignCtl()->GetSelectedPose(), QStringLiteral("1"));
    // Giving pose 1 makes the strip move on to the next free one, pose 2, with no click on the
    // strip.
    ClickCell(adams[0], Qt::ShiftModifier);
    EXPECT_EQ(PosesOf(adams[0]), QStringList{QStringLiteral("1")});
    EXPECT_EQ(m_images->AssignCtl()->GetSelectedPose(), QStringLiteral("2"));
    const QRect cell = m_images->List()->GetCellRect(1);
    QTest::mouseClick(m_images->List(), Qt::LeftButton, Qt::NoModifier, cell.center());
    ClickCell(adams[1], Qt::ShiftModifier);
    EXPECT_EQ(PosesOf(adams[1]), QStringList{QStringLiteral("2")});
    // The set has only the poses 1 and 2 and both are now on images of Adams, so nothing is left
    // to select. The next Shift+click has to come to nothing.
    EXPECT_FALSE(m_images->AssignCtl()->HasSelectedPose()) << "every pose of the set is taken";
    ClickCell(adams[2], Qt::ShiftModifier);
    EXPECT_TRUE(PosesOf(adams[2]).isEmpty()) << "without a selected pose nothing is given";
    // Ctrl+click makes the primary image.
    ClickCell(adams[2], Qt::ControlModifier);
    EXPECT_EQ(m_document->GetSubjectPrimaryImage(m_subjects[0]), adams[2]);
    // Once a primary image exists the red markers go: the chosen image has a dark grey one and the
    // others a light grey one.
    EXPECT_EQ(m_images->PrimaryMarkerColor(adams[2]), COLORREF(0x202020));
    EXPECT_EQ(m_images->PrimaryMarkerColor(adams[0]), COLORREF(0xC4C4C4));
    EXPECT_EQ(m_images->Status()->primaryStatus, 1);
    EXPECT_TRUE(m_images->Current().changed);

    // Baker next: its own change; Adams's snapshot becomes the previous one.
    m_items->SelectObject(Subject(1), true);
    ASSERT_EQ(m_images->CurrentObject(), Subject(1));
    EXPECT_EQ(m_images->Previous().object, Subject(0));
    // Pose 2 is on Baker's second image already, so the first free pose is 1.
    m_images->AssignCtl()->SelectFirstFreePose();
    EXPECT_EQ(m_images->AssignCtl()->GetSelectedPose(), QStringLiteral("1"));
    ClickCell(baker[0], Qt::ShiftModifier);
    EXPECT_EQ(PosesOf(baker[0]), QStringList{QStringLiteral("1")});

    // Back to Adams and undo: Adams as taken up, Baker's pose stays.
    m_images->OnCommand(PosesCmd::PreviousSubject);
    EXPECT_EQ(m_images->CurrentObject(), Subject(0));
    EXPECT_EQ(m_items->GetSelectedObject(), Subject(0)) << "the items view follows";
    EXPECT_EQ(m_images->Next().object, Subject(1));
    // Undo works on the current subject alone. The poses and the primary mark given to Adams go,
    // since none existed when he was taken up, while both poses of Baker stay.
    m_images->OnCommand(PosesCmd::Undo);
    for (const CObjectID& image : adams)
        EXPECT_TRUE(PosesOf(image).isEmpty());
    for (const CObjectID& image : adams)
        EXPECT_FALSE(m_document->IsMatchPrimary(m_document->GetMatchTableKey(image))) << "no primary image, as taken up";
    EXPECT_EQ(PosesOf(baker[0]), QStringList{QStringLiteral("1")});
    EXPECT_EQ(PosesOf(baker[1]), QStringList{QStringLiteral("2")});
    // And forward to Baker: its undo brings back its own state only.
    m_images->OnCommand(PosesCmd::NextSubject);
    ASSERT_EQ(m_images->CurrentObject(), Subject(1));
    // Baker's first image loses the pose given by click. The second keeps pose 2, which it had
    // before he was taken up.
    m_images->OnCommand(PosesCmd::Undo);
    EXPECT_TRUE(PosesOf(baker[0]).isEmpty());
    EXPECT_EQ(PosesOf(baker[1]), QStringList{QStringLiteral("2")});
    // Ctrl+D takes the poses from the one selected image.
    QTest::mouseClick(m_images->List(), Qt::LeftButton, Qt::NoModifier, m_images->List()->GetCellRect(1).center());
    m_images->OnCommand(PosesCmd::RemoveImagePoses);
    EXPECT_TRUE(PosesOf(baker[1]).isEmpty());
    // Select all and removing images act only while the image list has the focus.
    EXPECT_FALSE(m_images->OnCommand(PosesCmd::SelectAll));
    EXPECT_FALSE(m_images->OnCommand(PosesCmd::Remove));
    // A widget has the focus only in the active window, so the window is made active before the
    // list is given the focus.
    QApplication::setActiveWindow(m_images.get());
    m_images->List()->setFocus();
    ASSERT_TRUE(m_images->List()->hasFocus());
    EXPECT_TRUE(m_images->OnCommand(PosesCmd::SelectAll));
    EXPECT_EQ(m_images->List()->GetSelectedCount(), 2);
    {
        jobfiletest::MessageLog no({IDNO});
        // The command counts as handled even when the question is answered with No.
        EXPECT_TRUE(m_images->OnCommand(PosesCmd::Remove));
        EXPECT_EQ(no.Texts(), QStringList{QStringLiteral("Are you sure you want to delete these images?")});
    }
    EXPECT_EQ(ImagesOf(1).size(), 2) << "No keeps them";
    jobfiletest::MessageLog yes({IDYES});
    m_images->OnCommand(PosesCmd::Remove);
    // The images are gone from the job itself and not merely unmatched: indexOf no longer finds
    // the first one.
    EXPECT_TRUE(m_document->GetImages(ImageTypeIndividual).indexOf(baker[0]) < 0);
    EXPECT_TRUE(m_images->CellImages().isEmpty()) << "the removed images' cells go";
}

TEST_P(PosesOfEitherJob, PurgeRemovesOnlyWhatItsDialogChoseAndLeavesAnotherJobAlone)
{
    if (IsSkipped())
        return;
    // Adams has three images: the first primary, the second in a pose; Baker two; Clark one.
    const CObjectIDList adams = ImagesOf(0);
    // The primary mark and the pose each protect one image of Adams, which leaves the third as the
    // only one he can spare.
    m_document->SetMatchPrimary(m_document->GetMatchTableKey(adams[0]), true);
    m_document->SetImagePose(adams[1], QStringLiteral("1"));
    // The second job is on the same back end and none of its four images is matched. A purge not
    // limited to its own job would take them.
    m_others.push_back(NewJob(QStringLiteral("Other"), 4));
    const DocumentPtr other = m_others.back();
    const CObjectIDList otherImages = other->GetImages(ImageTypeIndividual);
    ASSERT_EQ(otherImages.size(), 4);
    // The expected results are taken from this list of all nine images, before anything is
    // removed.
    const CObjectIDList all = m_document->GetImages(ImageTypeIndividual);
    ASSERT_EQ(all.size(), 9);
    struct Case {
        const char* name;
        int choice;
        int answer;
        CObjectIDList removed;
    };
    const CObjectIDList baker = ImagesOf(1);
    // The cases run in order on one job, and each starts with what the last one left: nine images,
    // still nine after the refusal, six without the unmatched ones, and finally four. Those are
    // two of Adams and one each of Baker and Clark.
    const Case cases[] = {
        {"declined", 1, IDNO, {}},
        {"unmatched images only", 0, IDYES, {all[6], all[7], all[8]}},
        // Adams's third image (no pose, not primary) and Baker's first (the last is the primary
        // when none is marked); Clark's only image and the posed and primary ones stay.
        {"unnecessary images", 1, IDYES, {adams[2], baker[0]}},
    };
    // The expected content, reduced case by case. Comparing whole lists also checks the order of
    // the images that stay.
    CObjectIDList remaining = all;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The chooser works a real dialog without showing it: it clicks a choice, accepts and
        // reports the result. It refers to the current case, so it is set again for each one.
        DocumentImagesPurgeChooser() = [&c](int& mode, QWidget*) {
            CImagesPurgeDlg dialog(mode);
            (c.choice == 1 ? dialog.UnnecessaryButton() : dialog.UnmatchedButton())->click();
            dialog.accept();
            return dialog.result() == QDialog::Accepted;
        };
        // One answer for one message. The choice of images is always accepted here, so it is the
        // answer to the message that stops the first case.
        jobfiletest::MessageLog log({c.answer});
        EXPECT_EQ(m_document->PurgeImages(), c.answer == IDYES);
        ASSERT_EQ(log.Texts().size(), 1);
        for (const CObjectID& image : c.removed)
            remaining.removeAll(image);
        EXPECT_EQ(m_document->GetImages(ImageTypeIndividual), remaining);
        EXPECT_EQ(other->GetImages(ImageTypeIndividual), otherImages) << "the other job keeps its unmatched images";
    }
    EXPECT_EQ(m_document->GetImagePose(adams[1]), TextSet{QStringLiteral("1")});
}

TEST_P(PosesOfEitherJob, MatchingToRegistrationsTakesTheBestSingleFaceAtTheThreshold)
{
    if (IsSkipped())
        return;
    // The provider captures the shared pointer by value, so the matcher lives as long as the
    // provider is set.
    auto service = std::make_shared<ScoringService>();
    SetFacesServiceProvider([service] { return FacesServicePtr(service); });
    const CObjectID family = m_document->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Parker"), CDetailsValues(), QString());
    // Indices 0 to 5 are matched by SetUp and 6 to 8 are not. Image 0 gets a face too, so that
    // only its existing match can keep it out of the run.
    const CObjectIDList all = m_document->GetImages(ImageTypeIndividual);
    // Adams's first image, two unmatched ones with one face and one with two faces.
    for (int n : {0, 6, 8})
        m_document->SetImageFaces(all[n], {TemplateFace("F")});
    m_document->SetImageFaces(all[7], {TemplateFace("F"), TemplateFace("F")});
    // Adds a registration and then its faces, which are stored in a step of their own. The key is
    // returned so that a test can give the registration other faces later.
    auto registration = [&](const char* key, const CTypedObjectID& object, std::initializer_list<const char*> faces) {
        CRegistrationRecord record;
        record.Key = QString::fromLatin1(key);
        record.Object = object;
        const CObjectID id = m_document->AddRegistration(record, QByteArray());
        ImageFaces list;
        for (const char* face : faces)
            list << TemplateFace(face);
        m_document->SetRegistrationFaces(id, list);
        return id;
    };
    // The scores 0.89 and 0.9 stand on either side of the threshold, which the first misses and
    // the second just reaches.
    const CObjectID davis = registration("R1", Subject(3), {"0.89"});
    registration("R2", CTypedObjectID(OT_FAMILY, family), {"0.9"});
    // Two faces in the picture: the registration stands for no one.
    registration("R3", Subject(2), {"0.99", "0.99"});
    CIndividualImagesView view(m_document);
    ASSERT_TRUE(view.Create());
    view.resize(600, 400);
    view.SetActive(true);
    view.OnDocumentOpened();
    // Goes from the image to its match and from there to the object. OT_NONE means that the image
    // is unmatched.
    const auto matchedTo = [&](int n) { return m_document->GetMatchObject(m_document->GetMatchTableKey(all[n])); };
    view.SelectImages({all[0], all[6], all[7], all[8]});
    view.OnCommand(ImagesCmd::MatchRegistrations);
    EXPECT_EQ(matchedTo(0), Subject(0)) << "a matched image is left alone";
    // With a job file the test ends in this branch, as there is no registration to compare with.
    if (!Database()) {
        // A job file keeps no registrations: the run goes through the images and matches none.
        EXPECT_TRUE(m_document->GetRegistrations().isEmpty());
        for (int n : {6, 7, 8})
            EXPECT_EQ(matchedTo(n).type, OT_NONE) << n;
        return;
    }
    // Image 6 scores 0.89 with Davis, 0.9 with the family and 0.99 with Clark. Clark would win,
    // but his registration has two faces and does not count, so the family gets the image.
    EXPECT_EQ(matchedTo(6), CTypedObjectID(OT_FAMILY, family)) << "0.9 reaches the threshold; 0.89 does not";
    EXPECT_EQ(matchedTo(8), CTypedObjectID(OT_FAMILY, family));
    EXPECT_EQ(matchedTo(7).type, OT_NONE) << "an image with two faces is never matched";
    // The better registration wins.
    m_document->UnmatchImage(m_document->GetMatchTableKey(all[8]));
    m_document->SetRegistrationFaces(davis, {TemplateFace("0.95")});
    view.SelectImages({all[8]});
    view.OnCommand(ImagesCmd::MatchRegistrations);
    EXPECT_EQ(matchedTo(8), Subject(3));
    // Without a face service nothing happens, and nothing is said.
    SetFacesServiceProvider({});
    m_document->UnmatchImage(m_document->GetMatchTableKey(all[8]));
    // The log is given no answers and only records: its empty list shows that no message came up.
    jobfiletest::MessageLog log;
    view.OnCommand(ImagesCmd::MatchRegistrations);
    EXPECT_EQ(matchedTo(8).type, OT_NONE);
    EXPECT_TRUE(log.Texts().isEmpty());
}

TEST_P(PosesOfEitherJob, UndoBringsBackAnEarlierPrimaryAndKeepsThePosesOfImagesAddedSince)
{
    if (IsSkipped())
        return;
    const CObjectIDList baker = ImagesOf(1);
    const CObjectIDList all = m_document->GetImages(ImageTypeIndividual);
    // The primary image is marked before Baker is taken up, so his snapshot holds a primary to
    // return to and not just "none".
    m_document->SetMatchPrimary(m_document->GetMatchTableKey(baker[0]), true);
    m_items->Reload(true);
    m_items->SelectObject(Subject(1), true);
    ASSERT_EQ(m_images->CurrentObject(), Subject(1));
    // The snapshot names the image itself. In a job file the key of a match differs from that of
    // its image, so the two must not be mixed up.
    EXPECT_EQ(m_images->Current().primaryImage, baker[0]) << "the primary image's key, not its match row's";
    // Another primary, an image matched since and given a pose, and a pose by click.
    ClickCell(baker[1], Qt::ControlModifier);
    ASSERT_EQ(m_document->GetSubjectPrimaryImage(m_subjects[1]), baker[1]);
    // Image number 7 is all[6]. It joins Baker while he is shown, so it gets a cell at once but is
    // not part of his snapshot.
    m_document->MatchImageToSubject(7, m_subjects[1]);
    ASSERT_EQ(m_images->CellImages().size(), 3) << "the matched image gets its cell";
    m_document->SetImagePose(all[6], QStringLiteral("2"));
    ClickCell(baker[0], Qt::ShiftModifier);
    ASSERT_EQ(PosesOf(baker[0]), QStringList{QStringLiteral("1")});
    // Undo goes by the snapshot: the first image is primary again and loses the clicked pose. The
    // image matched later is not in the snapshot, so its pose 2 is not touched.
    m_images->OnCommand(PosesCmd::Undo);
    EXPECT_TRUE(m_document->IsMatchPrimary(m_document->GetMatchTableKey(baker[0]))) << "the primary of the take-up";
    EXPECT_FALSE(m_document->IsMatchPrimary(m_document->GetMatchTableKey(baker[1])));
    EXPECT_TRUE(PosesOf(baker[0]).isEmpty());
    EXPECT_EQ(PosesOf(all[6]), QStringList{QStringLiteral("2")}) << "an image added since keeps its poses";
    EXPECT_TRUE(m_images->Current().changed) << "the snapshot stays as it is";
}

TEST_P(PosesOfEitherJob, AChangedMatchRepaintsTheCellOfItsImage)
{
    if (IsSkipped())
        return;
    const CObjectIDList adams = ImagesOf(0);
    m_items->SelectObject(Subject(0), true);
    ASSERT_EQ(m_images->CellImages(), adams);
    // Paints still waiting from the change of subject are done first and then forgotten, so the
    // set afterwards holds only what the lock causes.
    QApplication::processEvents();
    m_images->drawn.clear();
    // The match row of the second image; in a job file its key is not the image's.
    const CObjectID match = m_document->GetMatchTableKey(adams[1]);
    EXPECT_EQ(m_document->GetMatchImageKey(match), adams[1]);
    // The two keys are the same in a database and differ in a job file. A view that took the match
    // key for an image key would find no cell there, which is why the test needs both back ends.
    EXPECT_EQ(match == adams[1], Database());
    m_document->SetMatchLocked(match, true);
    QApplication::processEvents();
    // Exactly the second cell is drawn: the view finds it from the match and does not repaint the
    // whole list.
    EXPECT_EQ(m_images->drawn, std::set<int>{1});
}

TEST_P(PosesOfEitherJob, AnObjectSetWhileInactiveIsShownOnActivationWithoutASnapshot)
{
    if (IsSkipped())
        return;
    const CObjectIDList adams = ImagesOf(0);
    m_document->SetImagePose(adams[0], QStringLiteral("2"));
    // While the view is inactive, SetSubject only notes the subject: a refill is pending and there
    // are no cells yet.
    m_images->SetActive(false);
    m_images->SetSubject(Subject(0));
    EXPECT_TRUE(m_images->IsRefillPending());
    EXPECT_TRUE(m_images->CellImages().isEmpty());
    m_images->SetActive(true);
    EXPECT_EQ(m_images->CellImages(), adams) << "shown once active";
    // Adams has a pose by now, so an empty pose list shows that no snapshot was taken, and not
    // that there was nothing to record.
    EXPECT_TRUE(m_images->Current().poses.empty()) << "no snapshot of the poses";
    EXPECT_NE(m_images->Current().object, Subject(0));
}

TEST_P(PosesOfEitherJob, TheLastPoseThatCompletesASubjectBringsUpTheNextOneThatNeedsWork)
{
    if (IsSkipped())
        return;
    const CObjectIDList baker = ImagesOf(1);
    CPoses& poses = CPoses::Get();
    // Only missing poses count, so Baker is finished as soon as both poses of the set are given.
    poses.SetFindRequirements(false, true, false, false, false);
    // The images view posts "Get next" to the main window's queue; here it reaches the items view.
    m_images->SetPostCommand([this](UINT id) { QTimer::singleShot(0, m_items.get(), [this, id] { m_items->OnCommand(id); }); });
    // The same clicks run once without and once with auto get next, so the setting alone explains
    // the difference at the end.
    for (bool automatic : {false, true}) {
        SCOPED_TRACE(automatic ? "auto get next" : "without");
        poses.SetAutoFindNext(automatic);
        // The poses of the round before are cleared, as Baker would otherwise be complete before
        // the first click.
        for (const CObjectID& image : baker)
            m_document->ClearImagePose(image);
        m_items->SelectObject(Subject(1), true);
        m_images->AssignCtl()->SelectFirstFreePose();
        ClickCell(baker[0], Qt::ShiftModifier);
        // The next step is posted and not called directly, so the events must be processed before
        // the shown subject is looked at. After the first pose nothing may have moved, even with
        // auto get next on.
        QApplication::processEvents();
        ASSERT_EQ(m_images->CurrentObject(), Subject(1)) << "a pose is still missing";
        ClickCell(baker[1], Qt::ShiftModifier);
        QApplication::processEvents();
        ASSERT_EQ(PosesOf(baker[1]), QStringList{QStringLiteral("2")});
        // Clark is the next row and misses both poses.
        EXPECT_EQ(m_images->CurrentObject(), automatic ? Subject(2) : Subject(1));
    }
}

TEST_P(PosesOfEitherJob, TheStatusIconsAndTheImageCommandsOfTheSelectedCells)
{
    if (IsSkipped())
        return;
    const CObjectIDList baker = ImagesOf(1);
    m_items->SelectObject(Subject(1), true);
    ASSERT_EQ(m_images->CellImages(), baker);
    QAction probe;
    // Retouching toggles, is checked while pending and shows its icon.
    CPoses::Get().SetFindRequirements(true, true, true, false, false);
    // The subject is marked, not one of its images: no cell has been selected up to this point.
    m_images->OnCommand(PosesCmd::Retouching);
    EXPECT_TRUE(m_document->IsRetouchPending(Subject(1)));
    EXPECT_TRUE(m_images->Status()->retouchPending);
    EXPECT_EQ(m_images->Status()->IconIndices(), (std::vector<int>{2, 4, 5}));
    m_images->OnUpdateCommand(PosesCmd::Retouching, &probe);
    EXPECT_TRUE(probe.isChecked());
    // A retouching mark counts as a change to the subject since it was taken up, just as a pose
    // does.
    EXPECT_TRUE(m_images->Current().changed);
    m_images->OnCommand(PosesCmd::Retouching);
    EXPECT_FALSE(m_document->IsRetouchPending(Subject(1)));
    m_images->OnUpdateCommand(PosesCmd::Retouching, &probe);
    EXPECT_FALSE(probe.isChecked());
    // Turning the selected image off and on.
    QTest::mouseClick(m_images->List(), Qt::LeftButton, Qt::NoModifier, m_images->List()->GetCellRect(0).center());
    ASSERT_EQ(m_images->GetSelectedImage(), baker[0]);
    // Each question gets a new action, which starts enabled, so no answer is carried over from the
    // one before.
    const auto enabled = [&](UINT id) {
        QAction action;
        m_images->OnUpdateCommand(id, &action);
        return action.isEnabled();
    };
    EXPECT_TRUE(enabled(PosesCmd::TurnOff));
    EXPECT_FALSE(enabled(PosesCmd::TurnOn));
    // Only the command that would change something is enabled: "off" while the image is on, "on"
    // while it is off.
    m_images->OnCommand(PosesCmd::TurnOff);
    EXPECT_TRUE(m_document->IsImageOff(baker[0]));
    EXPECT_FALSE(enabled(PosesCmd::TurnOff));
    EXPECT_TRUE(enabled(PosesCmd::TurnOn));
    m_images->OnCommand(PosesCmd::TurnOn);
    EXPECT_FALSE(m_document->IsImageOff(baker[0]));
    // Editing: only with an editing program; the retouching is cleared when the image came back
    // replaced, and kept when it did not.
    EXPECT_FALSE(enabled(PosesCmd::EditImage)) << "no editing program";
    // The path makes an editing program known, which enables the command. PosesEditHandoff::DoIt
    // starts no program, so nothing is run from here.
    DocumentImageEditorOption() = QStringLiteral("/bin/true");
    auto handoff = std::make_shared<PosesEditHandoff>();
    handoff->document = m_document;
    // Each edit gets a copy of the handoff as it is at that moment. Changing replace between two
    // commands therefore takes effect, and the list of handed images is empty at the start of each
    // run.
    DocumentImageEditHandoffMaker() = [handoff] {
        auto made = std::make_unique<PosesEditHandoff>(*handoff);
        return std::unique_ptr<ImageEditHandoff>(std::move(made));
    };
    EXPECT_TRUE(enabled(PosesCmd::EditImage));
    EXPECT_FALSE(enabled(PosesCmd::EditBoth)) << "no alpha rendition";
    for (bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "not replaced");
        handoff->replace = replaced;
        // The mark is set again in each round, since a run that replaces the image clears it.
        m_document->SetRetouchPending(Subject(1), true, 0);
        m_images->OnCommand(PosesCmd::EditImage);
        EXPECT_EQ(m_document->IsRetouchPending(Subject(1)), !replaced);
    }
    // The cut-out is saved as PNG because JPEG has no alpha channel. Editing both needs this
    // second rendition, so its command is enabled only from here on.
    QImage alpha(40, 30, QImage::Format_ARGB32);
    alpha.fill(qRgba(10, 20, 30, 255));
    const QString alphaFile = m_dir.filePath(QStringLiteral("alpha.png"));
    ASSERT_TRUE(alpha.save(alphaFile, "PNG"));
    m_document->SetImageAlpha(baker[0], BitmapFromQImage(alpha).Get(), alphaFile);
    EXPECT_TRUE(enabled(PosesCmd::EditBoth));
    handoff->replace = true;
    m_document->SetRetouchPending(Subject(1), true, 0);
    m_images->OnCommand(PosesCmd::EditBoth);
    EXPECT_FALSE(m_document->IsRetouchPending(Subject(1)));
}

TEST_P(PosesOfEitherJob, GetNextOnATableOfOneRowIsDisabled)
{
    if (IsSkipped())
        return;
    // Adams is filed into a second folder, and showing only that folder leaves him as the single
    // row.
    const CObjectID room = m_document->CreateFolder(CObjectID(), QStringLiteral("Room 2"), CDetailsValues(), QString());
    m_document->AddSubjectToFolder(m_subjects[0], room);
    m_items->ShowFolders(CObjectIDList{room});
    ASSERT_EQ(RowSubjects(), std::vector<int>{0});
    QAction probe;
    m_items->OnUpdateCommand(PosesCmd::GetNext, &probe);
    EXPECT_FALSE(probe.isEnabled());
    // Running the command despite its disabled state must have no effect at all: no row gets
    // selected, and there is not even the beep of a search that finds nothing.
    const int beeps = m_items->BeepCount();
    m_items->OnCommand(PosesCmd::GetNext);
    EXPECT_EQ(m_items->BeepCount(), beeps) << "the command does nothing";
    EXPECT_EQ(m_items->CurrentRow(OT_SUBJECT), -1);
    // The probe was left disabled, so finding it enabled shows that the update switches it back
    // on.
    m_items->ShowAll();
    m_items->OnUpdateCommand(PosesCmd::GetNext, &probe);
    EXPECT_TRUE(probe.isEnabled());
}

TEST_P(PosesOfEitherJob, GetNextLooksForMismatchedSubjectsAndClosedEyesWithTheFacesService)
{
    if (IsSkipped())
        return;
    // Adams's three images show three people; Clark's image has an eye closed.
    const CObjectIDList adams = ImagesOf(0);
    // The matcher scores only a face "F", so X, Y and Z score 0 with one another and Adams's
    // images count as different people.
    for (int i = 0; i < adams.size(); ++i)
        m_document->SetImageFaces(adams[i], {TemplateFace(i == 0 ? "X" : i == 1 ? "Y" : "Z")});
    ImageFace closed = TemplateFace("C");
    // A magnitude of 0.5 on one eye is enough to count as closed. The faces of Adams keep the
    // default values and must not be found by the search for closed eyes.
    closed.leftEye.magnitude = 0.5;
    m_document->SetImageFaces(ImagesOf(2)[0], {closed});
    auto service = std::make_shared<ScoringService>();
    struct Case {
        const char* name;
        bool mismatched, eyes, service;
        int found;  // -1 nothing
        bool beep;
    };
    // None of the four cases beeps. The third stands out: its search finds nothing, yet it stays
    // silent, unlike the search that finds nothing in the test of the requirements above.
    const Case cases[] = {
        {"mismatched", true, false, true, 0, false},
        {"eyes closed", false, true, true, 2, false},
        {"mismatched without a faces service: no sound", true, false, false, -1, false},
        {"eyes closed without one: it needs none", false, true, false, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The provider is set or emptied for each case, as it would otherwise stay as the case
        // before left it.
        if (c.service)
            SetFacesServiceProvider([service] { return FacesServicePtr(service); });
        else
            SetFacesServiceProvider({});
        CPoses::Get().SetFindRequirements(false, false, false, c.mismatched, c.eyes);
        m_items->Reload(true);
        const int beeps = m_items->BeepCount();
        EXPECT_EQ(m_items->GetNext(1), c.found >= 0);
        EXPECT_EQ(m_items->BeepCount(), beeps + (c.beep ? 1 : 0));
        if (c.found >= 0) {
            EXPECT_EQ(m_items->GetSelectedObject(), Subject(c.found));
        }
    }
}

TEST_P(PosesOfEitherJob, PosesAreRemovedFromTheFocusedObjectAndFromEveryRowAfterTheQuestion)
{
    if (IsSkipped())
        return;
    // A pose stands on one image of a subject: each image its own.
    for (int i : {0, 1})
        for (const CObjectID& image : ImagesOf(i))
            m_document->SetImagePose(image, QString::number(ImagesOf(i).indexOf(image) + 1));
    // After the setup Adams has the poses 1, 2 and 3 and Baker has 1 and 2. This helper asks the
    // items view with a new, enabled action each time.
    const auto enabled = [&](UINT id) {
        QAction action;
        m_items->OnUpdateCommand(id, &action);
        return action.isEnabled();
    };
    // Removing from one object needs a focus row, whereas removing from the folder works on all
    // rows of the table and needs only that there are some.
    EXPECT_FALSE(enabled(PosesCmd::RemoveObjectPoses)) << "no focus row";
    EXPECT_TRUE(enabled(PosesCmd::RemoveFolderPoses));
    m_items->SelectObject(Subject(0), true);
    EXPECT_TRUE(enabled(PosesCmd::RemoveObjectPoses));
    {
        // The log is given no answer to hand out. The poses of a single object go without a
        // question, while those of a whole folder are asked about.
        jobfiletest::MessageLog log;
        m_items->OnCommand(PosesCmd::RemoveObjectPoses);
        EXPECT_TRUE(log.Texts().isEmpty()) << "no question";
    }
    for (const CObjectID& image : ImagesOf(0))
        EXPECT_TRUE(PosesOf(image).isEmpty());
    EXPECT_EQ(PosesOf(ImagesOf(1)[0]), QStringList{QStringLiteral("1")}) << "the other subjects keep theirs";
    {
        jobfiletest::MessageLog no({IDNO});
        m_items->OnCommand(PosesCmd::RemoveFolderPoses);
        EXPECT_EQ(no.Texts(), QStringList{QStringLiteral("Are you sure you want to remove all poses in selected folder(s)?")});
    }
    EXPECT_EQ(PosesOf(ImagesOf(1)[0]), QStringList{QStringLiteral("1")}) << "No keeps them";
    jobfiletest::MessageLog yes({IDYES});
    m_items->OnCommand(PosesCmd::RemoveFolderPoses);
    // Baker was not the selected subject, so his poses go because the command runs over every row.
    for (const CObjectID& image : ImagesOf(1))
        EXPECT_TRUE(PosesOf(image).isEmpty());
    // An empty folder: no rows, nothing to remove.
    const CObjectID empty = m_document->CreateFolder(CObjectID(), QStringLiteral("Empty"), CDetailsValues(), QString());
    m_items->ShowFolders(CObjectIDList{empty});
    EXPECT_FALSE(enabled(PosesCmd::RemoveFolderPoses));
    EXPECT_FALSE(enabled(PosesCmd::RemoveObjectPoses));
}

TEST_P(PosesOfEitherJob, TheTablesFollowSubjectsAddedChangedRemovedAndFiledInAFolder)
{
    if (IsSkipped())
        return;
    CGridCtrl* table = m_items->Table(OT_SUBJECT);
    // The job's own key of the last name field (a database gives it one of its own).
    const CObjectID last = FindLastNameField(m_document->GetDetailFields().itemFields);
    ASSERT_FALSE(last.IsEmpty());
    CDetailsValues values;
    values.SetValue(last, Variant(QStringLiteral("Able")));
    // Added while shown: a sorted row, named as its add event is announced.
    PosesAddedNames announced(m_document.get());
    // The sink is signed on for this one call and off directly after it, so it records no more
    // than the new subject.
    m_document->Advise(&announced);
    const CObjectID able = m_document->CreateSubject(m_folder, QString(), values, QString());
    m_document->Unadvise(&announced);
    // The name read during the event equals the one read now, so the details were already stored
    // when the subject was announced.
    EXPECT_EQ(announced.names, QStringList{m_document->GetSubjectDisplayName(able)});
    EXPECT_FALSE(m_document->GetSubjectDisplayName(able).isEmpty());
    ASSERT_EQ(table->GetRowCount(), 5);
    // Able is not among the fixture's subjects and shows as -1. Its place at the front proves that
    // the row was sorted in and not added at the end.
    const std::vector<int> added = RowSubjects();
    EXPECT_EQ(added, (std::vector<int>{-1, 0, 1, 2, 3})) << "Able sorts before Adams";
    // Changed while hidden: the table is sorted again when the mode shows, and the images view
    // shows nothing until a row is chosen.
    m_items->SelectObject(Subject(0), true);
    ASSERT_EQ(m_images->CurrentObject(), Subject(0));
    // From here on the view is hidden. The change of name is only noted as pending, and activation
    // then brings the table up to date.
    m_items->SetActive(false);
    values.SetValue(last, Variant(QStringLiteral("Zed")));
    m_document->SetSubjectDetails(able, values);
    EXPECT_TRUE(m_items->IsChangesPending());
    m_items->SetActive(true);
    EXPECT_FALSE(m_items->IsChangesPending());
    // The texts are taken again and sorted.
    QStringList texts;
    for (int row = 0; row < table->GetRowCount(); ++row) {
        texts << table->GetItemText(row, 0);
        // Each text is compared with the display name of its own row's object, so rows that were
        // sorted without their objects would be noticed.
        EXPECT_EQ(texts.last(), m_document->GetObjectDisplayName(m_items->RowObject(OT_SUBJECT, row)));
    }
    // Plain string order is enough to check these names: Adams, Baker, Clark, Davis and Zed begin
    // with different capital letters.
    QStringList sorted = texts;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(texts, sorted);
    // Adams was selected before the view was hidden, but that choice does not survive the renewed
    // sorting.
    EXPECT_EQ(m_images->CurrentObject().type, OT_NONE);
    // Removed: its row stays, empty, until the table is reloaded.
    m_document->DeleteSubject(able);
    EXPECT_EQ(table->GetRowCount(), 5);
    // The row of the deleted subject is told by its empty key. Just one of the five may be blank,
    // and Reload then drops it.
    int blank = 0;
    for (int row = 0; row < table->GetRowCount(); ++row)
        blank += m_items->RowObject(OT_SUBJECT, row).key.IsEmpty() ? 1 : 0;
    EXPECT_EQ(blank, 1);
    m_items->Reload(true);
    EXPECT_EQ(table->GetRowCount(), 4);
    // Scope 2: a subject made in a shown folder joins; one made elsewhere does not, nor one whose
    // own folder is elsewhere when it is filed into a shown folder too.
    const CObjectID room = m_document->CreateFolder(CObjectID(), QStringLiteral("Room 2"), CDetailsValues(), QString());
    // The new folder has no subjects, so any row that appears from here on comes from an event.
    m_items->ShowFolders(CObjectIDList{room});
    ASSERT_EQ(table->GetRowCount(), 0);
    const CObjectID inRoom = m_document->CreateSubject(room, QString(), CDetailsValues(), QString());
    ASSERT_EQ(table->GetRowCount(), 1);
    EXPECT_EQ(m_items->RowObject(OT_SUBJECT, 0), CTypedObjectID(OT_SUBJECT, inRoom));
    m_document->CreateSubject(m_folder, QString(), CDetailsValues(), QString());
    EXPECT_EQ(table->GetRowCount(), 1);
    // Davis is filed into the shown folder, but his own folder is still Room 1, so the event adds
    // no row. This differs from showing a folder after the filing, which lists such a subject.
    m_document->AddSubjectToFolder(m_subjects[3], room);
    EXPECT_EQ(m_document->GetObjectFolder(Subject(3)), m_folder);
    EXPECT_EQ(table->GetRowCount(), 1);
    // In scope 1 a subject filed into a folder keeps its one row.
    m_items->ShowAll();
    // The rows are counted before the filing: a second row for the same subject would make the
    // number grow.
    const int rows = table->GetRowCount();
    m_document->AddSubjectToFolder(inRoom, m_folder);
    EXPECT_EQ(table->GetRowCount(), rows);
}

TEST_P(PosesOfEitherJob, TheFoldersTableFollowsARenamedFolder)
{
    if (IsSkipped())
        return;
    CGridCtrl* table = m_items->Table(OT_FOLDER);
    const CObjectID other = m_document->CreateFolder(CObjectID(), QStringLiteral("Room 2"), CDetailsValues(), QString());
    m_items->ShowAll();
    // Reads the texts afresh on each call, in the order of the rows, so one comparison checks both
    // names and sorting.
    const auto texts = [&] {
        QStringList shown;
        for (int row = 0; row < table->GetRowCount(); ++row)
            shown << table->GetItemText(row, 0);
        return shown;
    };
    ASSERT_EQ(texts(), (QStringList{QStringLiteral("Room 1"), QStringLiteral("Room 2")}));
    // The same folder is renamed twice, so the second case starts with Zoo. Each new name moves it
    // to the other end of the list, Zoo behind Room 2 and Attic before it.
    const struct {
        const char* name;
        bool active;
        const char* newName;
        QStringList rows;
    } cases[] = {
        {"renamed while shown: at once, sorted", true, "Zoo", {QStringLiteral("Room 2"), QStringLiteral("Zoo")}},
        {"renamed while hidden: on activation", false, "Attic", {QStringLiteral("Attic"), QStringLiteral("Room 2")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_items->SetActive(c.active);
        m_document->SetFolderName(m_folder, QString::fromLatin1(c.newName));
        // A shown table takes the rename at once and has nothing pending, whereas a hidden one
        // notes it until it becomes active.
        EXPECT_EQ(m_items->IsChangesPending(), !c.active);
        m_items->SetActive(true);
        EXPECT_EQ(texts(), c.rows);
    }
    // Another folder's rename leaves nothing pending for a hidden table that does not list it.
    m_items->ShowFolders(CObjectIDList{m_folder});
    m_items->SetActive(false);
    // The folder lies below Room 2 while the table is set to the other folder. Neither its
    // creation nor its rename may mark the hidden table as changed.
    const CObjectID unlisted = m_document->CreateFolder(other, QStringLiteral("Corner"), CDetailsValues(), QString());
    m_document->SetFolderName(unlisted, QStringLiteral("Nook"));
    EXPECT_FALSE(m_items->IsChangesPending());
    m_items->SetActive(true);
}

TEST_P(PosesOfEitherJob, DetectingHeightsStoresTheMarksAndTheIndicatorSettingsAreKept)
{
    if (IsSkipped())
        return;
    // A cut-out as the default rendition of the first image.
    const CObjectID image = m_document->GetImages(ImageTypeIndividual)[0];
    // A figure 160 rows high in a picture of 200: rows 20 to 179 are opaque, with 20 transparent
    // rows above and below.
    QImage cutout(20, 200, QImage::Format_ARGB32);
    cutout.fill(Qt::transparent);
    for (int y = 20; y < 180; ++y)
        for (int x = 0; x < 20; ++x)
            cutout.setPixel(x, y, qRgba(200, 120, 90, 255));
    const QString file = m_dir.filePath(QStringLiteral("cutout.png"));
    ASSERT_TRUE(cutout.save(file, "PNG"));
    m_document->SetImageAlpha(image, BitmapFromQImage(cutout).Get(), file);
    m_document->SetImageDefaultKind(image, ImageKindAlpha);
    // The detector is run here directly, and the expected marks are worked out from its result.
    // The test thus checks how the view stores an extent, not how exactly the detector finds one.
    const BodyExtent extent = CreateBodyDetector()->detect(cutout, 3, 1);
    ASSERT_EQ(extent.found, 3);
    // The navel is marked beforehand, since detecting must add the head and the feet without
    // replacing the marks already there.
    ImageMarks before;
    before.navel.hasValue = true;
    before.navel.value = 0.5;
    m_document->SetImageMarks(image, before);
    CIndividualImagesView view(m_document);
    ASSERT_TRUE(view.Create());
    view.resize(600, 400);
    view.SetActive(true);
    view.OnDocumentOpened();
    view.OnCommand(ImagesCmd::ToolHeight);
    jobfiletest::MessageLog messages;
    view.SelectImages({image});
    view.OnCommand(ImagesCmd::DetectHeights);
    const ImageMarks marks = m_document->GetImageMarks(image);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(marks.head.hasValue);
    // A mark is a share of the height measured from the bottom, taken at a whole pixel row. If the
    // detector gives 20 as the top, the head is at 1 - 20/200 = 0.9.
    EXPECT_NEAR(marks.head.value, 1 - std::floor(200.0 * extent.top / 200) / 200, 1e-9);
    EXPECT_TRUE(marks.feet.hasValue);
    // The same calculation for the feet, which lie near 0, as the scale runs upwards.
    EXPECT_NEAR(marks.feet.value, 1 - std::floor(200.0 * extent.bottom / 200) / 200, 1e-9);
    EXPECT_TRUE(marks.navel.hasValue) << "the navel is kept";
    // The height settings: empty on a new job, stored on OK, kept on Cancel.
    QStringList shown;
    bool accept = true;
    // Works a real dialog without showing it. The texts are recorded before new ones are typed, so
    // they show what the dialog was given. The settings are written back only on OK; after reject
    // they are left alone and false is returned.
    CImagesView::HeightSettingsDialog() = [&](IndicatorSettings& settings, QWidget*) {
        CHeightSettingsDlg dialog(settings);
        shown = QStringList{dialog.Code1()->text(), dialog.Height1()->text(), dialog.Code2()->text(), dialog.Height2()->text()};
        dialog.Code1()->setText(QStringLiteral("A"));
        dialog.Height1()->setText(QStringLiteral("100"));
        dialog.Code2()->setText(QStringLiteral("K"));
        dialog.Height2()->setText(QStringLiteral("4'6\""));
        if (!accept) {
            dialog.reject();
            return false;
        }
        dialog.accept();
        settings = dialog.Settings();
        return true;
    };
    view.OnCommand(ImagesCmd::HeightSettings);
    EXPECT_EQ(shown, (QStringList{QString(), QString(), QString(), QString()}));
    IndicatorSettings stored = m_document->GetIndicatorSettings();
    // A code is stored as a single character, while a height stays the text that was typed: feet
    // and inches are not converted.
    EXPECT_EQ(stored.IndicatorCode1, u'A');
    EXPECT_EQ(stored.IndicatorHeight1, QStringLiteral("100"));
    EXPECT_EQ(stored.IndicatorCode2, u'K');
    EXPECT_EQ(stored.IndicatorHeight2, QStringLiteral("4'6\""));
    // The second run checks two things: the dialog opens with the values stored by the first, and
    // they are still in the job after Cancel.
    accept = false;
    view.OnCommand(ImagesCmd::HeightSettings);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("A"), QStringLiteral("100"), QStringLiteral("K"), QStringLiteral("4'6\"")}));
    stored = m_document->GetIndicatorSettings();
    EXPECT_EQ(stored.IndicatorCode1, u'A') << "Cancel keeps them";
}

namespace {

// A table's rows as a reader sees them: each row's object, text and place.
struct ShownRow {
    QString key;
    QString text;
    int top = 0;
    int height = 0;
    bool operator==(const ShownRow& o) const
    {
        // Place and height count as well as key and text, so two views are equal only if their
        // rows also lie at the same positions.
        return key == o.key && text == o.text && top == o.top && height == o.height;
    }
};

// Lies in the same unnamed namespace as ShownRow, so gtest finds it and prints a readable row when
// a comparison fails.
void PrintTo(const ShownRow& row, std::ostream* out)
{
    *out << row.key.toStdString() << " '" << row.text.toStdString() << "' at " << row.top << " +" << row.height;
}

std::vector<ShownRow> ShownRows(CPosesItemsView& view)
{
    std::vector<ShownRow> rows;
    CGridCtrl* table = view.Table(OT_SUBJECT);
    for (int row = 0; row < table->GetRowCount(); ++row) {
        // The top is taken from the grid as it stands, so two views are compared at the same size
        // and scroll position.
        rows.push_back({view.RowObject(OT_SUBJECT, row).key.Text(), table->GetItemText(row, 0),
                        table->GetCellOrigin(row, 0).y(), table->GetRowHeight(row)});
    }
    return rows;
}

} // namespace

// Subjects added one by one while the view is open, hidden and then shown, leave the rows a view
// opened afresh shows: the same subjects in the same order, with the same texts and places.
TEST_P(PosesOfEitherJob, SubjectsAddedWithTheViewOpenShowAsAFreshViewShowsThem)
{
    if (IsSkipped())
        return;
    const CObjectID lastKey = FindLastNameField(m_document->GetDetailFields().itemFields);
    const auto add = [&](int first, int count) {
        for (int n = first; n < first + count; ++n) {
            CDetailsValues values;
            // As 37 and 1000 have no common factor, the 420 numbers are all different and come out
            // of order: n = 27 gives 999 and n = 28 gives 036. New rows therefore have to be
            // sorted in at many places, and three digits make text order equal number order.
            values.SetValue(lastKey, Variant(QStringLiteral("Pupil %1").arg((n * 37) % 1000, 3, 10, QLatin1Char('0'))));
            m_document->CreateSubject(m_folder, QString(), values, QString());
        }
    };
    add(0, 20); // shown: each takes its place at once
    m_items->SetActive(false);
    add(20, 400); // hidden, as another mode imports
    m_items->SetActive(true);
    m_items->Table(OT_SUBJECT)->SetScrollPos(Qt::Vertical, 50);

    // The second view is made after all subjects exist, so it fills its table in one go and gives
    // the result to compare with.
    CPosesItemsView fresh(m_document);
    PosesRelay relay;
    relay.items = &fresh;
    // The images view is shared, but this relay belongs to the new view, so the fixture's own
    // relay still points to m_items.
    relay.images = m_images.get();
    ASSERT_TRUE(fresh.Create(&relay));
    fresh.resize(m_items->size());
    fresh.SetActive(true);
    fresh.ShowAll();
    fresh.Table(OT_SUBJECT)->SetScrollPos(Qt::Vertical, 50);

    const std::vector<ShownRow> rows = ShownRows(*m_items);
    // Four subjects from SetUp, 20 added while shown and 400 added while hidden.
    ASSERT_EQ(rows.size(), size_t(4 + 420));
    EXPECT_EQ(rows, ShownRows(fresh));
    // The whole height must agree too, as rows could look alike and the scroll range still be
    // wrong.
    EXPECT_EQ(m_items->Table(OT_SUBJECT)->GetVirtualHeight(), fresh.Table(OT_SUBJECT)->GetVirtualHeight());
}

// Many subjects added while the view is shown (as an import adds them): whoever looks at the table
// before the next turn, and the view after it, sees the rows a view opened afresh shows, with equal
// names, case and accent variants, letters outside Latin-1 and empty names among them; the table
// is drawn again afterwards and a selection made meanwhile stays on its subject.
TEST_P(PosesOfEitherJob, ManySubjectsAddedWhileShownShowAsAFreshViewShowsThem)
{
    if (IsSkipped())
        return;
    const CObjectID lastKey = FindLastNameField(m_document->GetDetailFields().itemFields);
    const QStringList names{QStringLiteral("Zoë"),   QStringLiteral("zoe"),     QStringLiteral("Zoe"),
                            QStringLiteral("Émile"), QStringLiteral("emile"),   QString::fromUtf8("\xCE\xA9mega"),
                            QString::fromUtf8("\xCE\x86\xCE\xBB\xCF\x86\xCE\xB1"), QString::fromUtf8("\xE6\x9D\x8E"),
                            QString(),               QStringLiteral("O'Neil"),  QStringLiteral("van Dam"),
                            QStringLiteral("Van Dam"), QStringLiteral("Adams")};
    const auto add = [&](int first, int count) {
        CObjectIDList added;
        for (int n = first; n < first + count; ++n) {
            CDetailsValues values;
            // As 7 and 13 have no common factor, any 13 subjects in a row go through all 13 names:
            // n = 0, 1, 2 take the names 0, 7 and 1. Only every third gets a number added, so the
            // others repeat names exactly, and equal names must come in the same order in both
            // views.
            QString name = names[(n * 7) % names.size()];
            if (n % 3 == 0)
                name += QStringLiteral(" %1").arg((n * 37) % 101);
            values.SetValue(lastKey, Variant(name));
            added << m_document->CreateSubject(m_folder, QString(), values, QString());
        }
        return added;
    };
    // Opens a view in the usual order, with the relay set before Create. The lambda returns
    // nothing, as ASSERT inside it requires.
    const auto fresh = [&](CPosesItemsView& view, PosesRelay& relay) {
        relay.items = &view;
        relay.images = m_images.get();
        ASSERT_TRUE(view.Create(&relay));
        view.resize(m_items->size());
        view.SetActive(true);
        view.ShowAll();
    };

    // No events are processed between adding and comparing, so reading the table must itself bring
    // out any rows still outstanding.
    add(0, 300);
    {
        CPosesItemsView other(m_document);
        PosesRelay relay;
        fresh(other, relay);
        EXPECT_EQ(ShownRows(*m_items), ShownRows(other)) << "looked at before the next turn";
    }
    const CObjectIDList later = add(300, 300);
    // The selection is made right after 300 more subjects were added and before the events are
    // processed. It has to stay with the subject, not with a row number, when rows are put in.
    m_items->SelectObject(CTypedObjectID(OT_SUBJECT, later[17]), false);
    // Gives the view its next turn. Drawing must be switched on again afterwards, or the table
    // would stay as it was on the screen.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_items->Table(OT_SUBJECT)->GetRedraw());
    EXPECT_EQ(m_items->GetSelectedObject(), CTypedObjectID(OT_SUBJECT, later[17]));
    m_items->Table(OT_SUBJECT)->SetScrollPos(Qt::Vertical, 120);

    CPosesItemsView other(m_document);
    PosesRelay relay;
    fresh(other, relay);
    other.Table(OT_SUBJECT)->SetScrollPos(Qt::Vertical, 120);
    const std::vector<ShownRow> rows = ShownRows(*m_items);
    // Four subjects from SetUp and two lots of 300. Checking the number first ends the test early,
    // before a comparison of lists of different length.
    ASSERT_EQ(rows.size(), size_t(4 + 600));
    EXPECT_EQ(rows, ShownRows(other));
    EXPECT_EQ(m_items->Table(OT_SUBJECT)->GetVirtualHeight(), other.Table(OT_SUBJECT)->GetVirtualHeight());
    // Both were asked for the same position, so they must also have settled on the same one.
    EXPECT_EQ(m_items->Table(OT_SUBJECT)->GetScrollPos(Qt::Vertical), other.Table(OT_SUBJECT)->GetScrollPos(Qt::Vertical));
}

// Runs each test of the fixture once per back end. The first argument is left empty, so the test
// names have no prefix in front of the fixture's name.
INSTANTIATE_TEST_SUITE_P(, PosesOfEitherJob,
                         testenv::BothBackEndsTest::BackEnds(), testenv::BothBackEndsTest::Name);
