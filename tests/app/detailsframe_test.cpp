// The Details mode frame: the caption it gives the main window and the subject it keeps while hidden.
#include "app/detailsframe.h"

#include "document/documentevents.h"
#include "document/objectselectevents.h"
#include "document/thedocument.h"
#include "platform/ui/messagebox.h"
#include "tests/document/jobfiletestutil.h"
#include "app/mysplitterwnd.h"
#include "platform/registry/profile.h"
#include "views/controls/alphatoolbar.h"
#include "views/details/detailsdataitemspage.h"
#include "views/details/detailscommands.h"
#include "views/details/detailsdataview.h"
#include "views/details/detailsorderentry.h"
#include "views/details/otherdetailsview.h"
#include "views/match/matchviewevents.h"
#include "core/programevents.h"

#include <QAction>
#include <QApplication>
#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

// Runs the Details mode frame against a freshly created job holding one subject, and checks what
// commands, events and stored settings do to it. Each test gets its own document, frame and
// program event source. Tests drive the frame through three paths: events fired on the document or
// the program source, command ids passed to OnUpdateCommand and OnCmdMsg, and direct calls on its
// panes. A frame starts out hidden, so a test that needs the shown mode calls Activate first, and
// tests that read pane sizes also show the window and run pending events.
class DetailsFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's own source goes in before the frame is built, so scans can be fired without
        // touching the source that was installed earlier; that one is kept for TearDown.
        previousProgramEvents = SetProgramEventSource(&programEvents);
        ASSERT_TRUE(doc.NewDocument(PrepareJobFileFolder() + QStringLiteral("/Frame.qwf"), 0, JobAttributes(), false));
        // The one subject that tests select, order for, scan and delete. Its id is stored because
        // later checks compare against it.
        subject = doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QStringLiteral("S1"));
        frame = std::make_unique<CDetailsFrame>(DocumentPtr(&doc));
    }
    void TearDown() override
    {
        // The frame goes first, while the document it was given is still open and the test's
        // program source is still installed. Resetting an empty pointer is harmless, so this also
        // holds when SetUp stopped early.
        frame.reset();
        // The job may already be closed here: SetUp can fail before opening it, and the read-only
        // test closes and reopens it itself.
        if (doc.IsOpen())
            doc.CloseDocument();
        SetProgramEventSource(previousProgramEvents);
    }
    // Stands in for a selection made in another mode: mode 2 and no origin named. It fires the
    // event straight on the document, so it works whether or not the frame is shown.
    void SelectElsewhere()
    {
        ItemSelectEvent select(subject, CObjectIDList(), 2);
        doc.FireEvent(select);
    }

    EventSource programEvents;
    EventSource* previousProgramEvents = nullptr;
    CTheDocument doc{2};
    CObjectID subject;
    // Held by pointer so a test can destroy the frame and build another on the same document, as
    // the layout tests do.
    std::unique_ptr<CDetailsFrame> frame;
};

TEST_F(DetailsFrameTest, ActivationNamesTheJobInTheCaption)
{
    // A title from another mode is set first, so the checks pass only if Activate replaces it.
    frame->setWindowTitle(QStringLiteral("Images"));
    frame->Activate();
    EXPECT_TRUE(frame->windowTitle().startsWith(ProductTitle() + QStringLiteral(" - ")));
    EXPECT_TRUE(frame->windowTitle().contains(doc.GetFileName()));
}

TEST_F(DetailsFrameTest, HiddenModeKeepsTheSubjectUntilItGoes)
{
    // The frame has not been activated yet, so the selection has to be remembered rather than
    // shown.
    SelectElsewhere();
    EXPECT_EQ(frame->PendingSelection().type, OT_SUBJECT);
    EXPECT_EQ(frame->PendingSelection().key, subject);
    // Only the event is fired; the subject itself stays in the document, which lets the next steps
    // select the same id again.
    RemoveItemEvent removed(subject);
    doc.FireEvent(removed);
    EXPECT_TRUE(frame->PendingSelection().key.IsEmpty());

    SelectElsewhere();
    // Again just the announcement: the job remains open, so the frame can still be activated
    // further down.
    FileClosingEvent closing;
    doc.FireEvent(closing);
    EXPECT_TRUE(frame->PendingSelection().key.IsEmpty());

    SelectElsewhere();
    frame->Activate();
    EXPECT_TRUE(frame->PendingSelection().key.IsEmpty()) << "shown on activation";
    ItemSelectEvent own(subject, CObjectIDList(), 0);
    // Hidden again before the event, so an empty pending selection can't be explained by the frame
    // having shown the subject at once.
    frame->Deactivate();
    doc.FireEvent(own);
    EXPECT_TRUE(frame->PendingSelection().key.IsEmpty()) << "the pages' own selections are not followed";
    // Same mode 2 as the selection that was kept above; the only difference is the fourth
    // argument, so that alone must make the frame ignore it.
    ItemSelectEvent answered(subject, CObjectIDList(), 2, QStringLiteral("images"));
    doc.FireEvent(answered);
    EXPECT_TRUE(frame->PendingSelection().key.IsEmpty()) << "a selection naming its origin is not followed";
}

TEST_F(DetailsFrameTest, ToolBarButtonsFollowTheCommands)
{
    CAlphaToolBar* bar = frame->GetToolBar();
    QList<UINT> ids;
    int separators = 0;
    for (QAction* action : bar->actions()) {
        // Separators carry no command id, so they are counted apart. Their number is checked, but
        // not their places between the buttons.
        if (action->isSeparator())
            ++separators;
        else
            ids << action->data().toUInt();
    }
    // List equality compares order as well as content, so moving a button fails here just as
    // adding or dropping one does.
    EXPECT_EQ(ids, (QList<UINT>{57600, 57601, 57603, 32811, 33501, 34921, 34003, 33504, 34002, 34004, 34407}));
    EXPECT_EQ(separators, 4);
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("Control Bar"));
    frame->Activate();
    EXPECT_FALSE(bar->isHidden());
    // Button states are refreshed by an explicit call, because this test runs no event loop before
    // reading them.
    frame->UpdateToolBar();
    EXPECT_TRUE(bar->Button(34921)->isEnabled()) << "the tree makes root folders of an open job";
    EXPECT_FALSE(bar->Button(34002)->isEnabled()) << "no pane imports subjects";
    EXPECT_TRUE(bar->Button(34004)->isEnabled()) << "the subjects page exports an open job";
    EXPECT_FALSE(bar->Button(34407)->isEnabled());
}

// A job opened read-only takes no new folders or families: their buttons follow the commands.
TEST_F(DetailsFrameTest, AReadOnlyJobMakesNoNewFolders)
{
    // The path is read while the job is open, since both passes below close it and open it again
    // from this path.
    const QString path = doc.GetPathName();
    ASSERT_TRUE(doc.SaveDocument());
    CAlphaToolBar* bar = frame->GetToolBar();
    frame->Activate();
    // The writable pass comes first and shows the buttons enabled after the same close and reopen,
    // so the disabled state in the second pass comes from read-only opening alone. The frame and
    // its toolbar are kept throughout.
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        ASSERT_TRUE(doc.CloseDocument());
        ASSERT_TRUE(doc.OpenDocument(path, readOnly ? OpenReadOnly : OpenToWork));
        frame->UpdateToolBar();
        for (const UINT id : {UINT(DetailsCmd::NewSubFolder), UINT(DetailsCmd::NewRootFolder), UINT(DetailsCmd::NewFamily)}) {
            SCOPED_TRACE(id);
            // Stops before the next line would dereference a missing button.
            ASSERT_TRUE(bar->Button(id));
            EXPECT_EQ(bar->Button(id)->isEnabled(), !readOnly);
        }
    }
}

TEST_F(DetailsFrameTest, WithoutAStoredLayoutTheTreeTakesAThirdOfTheWidth)
{
    // The fixture's frame is dropped and the stored entries are blanked before a new one is built,
    // so sizes left by an earlier run can't decide the split.
    frame.reset();
    for (const char* entry : {"Col0 Size", "Col0 Minumum", "Col1 Size", "Col1 Minumum", "Row0 Size", "Row0 Minumum"})
        WriteProfileString(QStringLiteral("Details Frame\\Split 1\\"), QString::fromLatin1(entry), QString());
    frame = std::make_unique<CDetailsFrame>(DocumentPtr(&doc));
    frame->resize(900, 600);
    frame->Activate();
    frame->show();
    // Lets the pending show and layout events run; the pane sizes are read only afterwards.
    QApplication::processEvents();
    int current = 0, minimum = 0;
    frame->Splitter()->GetColumnInfo(0, current, minimum);
    // A width of 900 gives 900 / 3 = 300, so 292 to 308 passes. The margin leaves room for borders
    // and the splitter bar.
    EXPECT_NEAR(current, 300, 8) << "a third of the client width";
    EXPECT_GT(minimum, 0);
    int rest = 0;
    frame->Splitter()->GetColumnInfo(1, rest, minimum);
    EXPECT_GT(rest, 500) << "the data view takes the rest";
    EXPECT_TRUE(frame->FoldersView()->isVisible() && frame->DataView()->isVisible()) << "both panes show";
    frame->hide();
}

TEST_F(DetailsFrameTest, TheTreeAndTheOtherDetailsViewKeepTheirOwnSplit)
{
    frame.reset();
    for (const char* section : {"Details Frame\\Split 1\\", "Details Frame\\Split 2\\"})
        for (const char* entry : {"Col0 Size", "Col0 Minumum", "Col1 Size", "Col1 Minumum", "Row0 Size", "Row0 Minumum",
                                  "Row1 Size", "Row1 Minumum"})
            WriteProfileString(QString::fromLatin1(section), QString::fromLatin1(entry), QString());
    {
        // A frame never shown keeps no layout: its sizes are only provisional.
        CDetailsFrame hidden{DocumentPtr(&doc)};
        // This frame is sized but never shown, and it is destroyed at the closing brace, before
        // the entries are read back below.
        hidden.resize(100, 30);
    }
    // 77 is merely the default handed to the read: getting it back means that no row size was
    // stored under either section.
    for (const char* section : {"Details Frame\\Split 1\\", "Details Frame\\Split 2\\"})
        EXPECT_EQ(GetProfileInt(QString::fromLatin1(section), QStringLiteral("Row0 Size"), 77), 77u) << section;
    frame = std::make_unique<CDetailsFrame>(DocumentPtr(&doc));
    frame->resize(900, 600);
    frame->Activate();
    frame->show();
    QApplication::processEvents();
    int tree = 0, minimum = 0, other = 0, otherMinimum = 0;
    frame->TreeSplitter()->GetRowInfo(0, tree, minimum);
    frame->TreeSplitter()->GetRowInfo(1, other, otherMinimum);
    // The expected value comes from the column splitter's real height, not from the frame's 600.
    // With a height of 570, for example, the tree should take 2 * 570 / 3 = 380, give or take 8.
    EXPECT_NEAR(tree, 2 * frame->Splitter()->height() / 3, 8) << "two thirds of the left column";
    EXPECT_GT(minimum, 0);
    EXPECT_GT(other, 0);
    EXPECT_TRUE(frame->OtherDetailsView()->isVisible());
    EXPECT_EQ(frame->OtherDetailsView()->GetMode(), COtherDetailsView::ShowsJob) << "an open job shows its details";

    // The tree's row is resized on its own and comes back so; the columns keep theirs.
    frame->TreeSplitter()->SetRowInfo(0, 150, 20);
    frame->TreeSplitter()->SetRowInfo(1, 300, 0);
    frame->TreeSplitter()->RecalcLayout();
    int resized = 0;
    // The height is read back after the layout instead of assuming the 150 asked for; the rebuilt
    // frame is compared with this value.
    frame->TreeSplitter()->GetRowInfo(0, resized, minimum);
    // Makes sure the new height is far from the default one. If the tree had 380, it must now be
    // below 280, so the later tolerance of 8 can't mistake the default split for a restored one.
    ASSERT_LT(resized, tree - 100);
    int column = 0;
    frame->Splitter()->GetColumnInfo(0, column, minimum);
    // Destroying the frame and building another makes the layout travel through the stored
    // settings. The new one gets the same 900 by 600 so that the sizes can be compared directly.
    frame.reset();
    frame = std::make_unique<CDetailsFrame>(DocumentPtr(&doc));
    frame->resize(900, 600);
    frame->Activate();
    frame->show();
    QApplication::processEvents();
    frame->TreeSplitter()->GetRowInfo(0, tree, minimum);
    EXPECT_NEAR(tree, resized, 8);
    int columnAgain = 0;
    frame->Splitter()->GetColumnInfo(0, columnAgain, minimum);
    EXPECT_NEAR(columnAgain, column, 8);
    frame->hide();
}

TEST_F(DetailsFrameTest, TheTreesChoicesReachTheOtherDetailsView)
{
    const CObjectID room = doc.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
    const CObjectID family = doc.CreateFamily(CObjectID(), room, QStringLiteral("Smiths"), CDetailsValues(), QString());
    COtherDetailsView* other = frame->OtherDetailsView();
    const struct {
        const char* name;
        std::function<void()> choose;
        COtherDetailsView::Mode mode;
        // An empty id means that the shown object is not compared for that case, only the mode.
        CObjectID shown;
    } cases[] = {
        {"a folder", [&] { frame->OnFolderSelected(room); }, COtherDetailsView::ShowsFolder, room},
        {"All", [&] { frame->OnAllSelected(); }, COtherDetailsView::ShowsJob, CObjectID()},
        {"a family", [&] { frame->OnFamilySelected(family); }, COtherDetailsView::ShowsFamily, family},
        {"Folders", [&] { frame->OnFoldersSelected(); }, COtherDetailsView::ShowsNothing, CObjectID()},
        {"a family set", [&] { frame->OnFamilySetSelected(CObjectID()); }, COtherDetailsView::ShowsNothing, CObjectID()},
        {"without folder", [&] { frame->OnWithoutFolderSelected(); }, COtherDetailsView::ShowsNothing, CObjectID()},
    };
    // The cases run in order on one view without resetting it, so "All" has to replace the folder
    // shown before it, and "Folders" has to clear the family.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.choose();
        EXPECT_EQ(other->GetMode(), c.mode);
        if (!c.shown.IsEmpty()) {
            EXPECT_EQ(other->ShownObject(), c.shown);
        }
    }
    // So far the frame's handlers were called directly. From here the choice is made in the tree,
    // which checks that the tree really reaches those handlers.
    frame->Activate();
    frame->FoldersView()->SelectFolder(room);
    EXPECT_EQ(other->GetMode(), COtherDetailsView::ShowsFolder) << "through the tree's own selection";
    frame->FoldersView()->SelectAll();
    EXPECT_EQ(other->GetMode(), COtherDetailsView::ShowsJob);
}

TEST_F(DetailsFrameTest, AddOrderEntersTheTypedCodeForTheSelection)
{
    frame->Activate();
    frame->FoldersView()->SelectAll();
    // The cast gives null if the first page is of another type, and the assertion after it ends
    // the test before the pointer is used.
    auto* items = dynamic_cast<CDetailsDataItemsPage*>(frame->DataView()->Pages()[0]);
    ASSERT_TRUE(items);
    items->Grid()->SelectRow(items->FindRow(subject), true);
    QAction action(nullptr);
    // The dialog is a replaceable function shared beyond this frame. Clearing it gives a known
    // start and lets the next check show the command being declined without one.
    SetDetailsOrderEntryDialog(nullptr);
    ASSERT_FALSE(frame->OnCmdMsg(35285)) << "no order entry installed";
    int shown = 0;
    // Captured by reference in the function below, so changes made to it between commands are what
    // the next "dialog" returns.
    DetailsOrderEntry typed;
    SetDetailsOrderEntryDialog([&](CTheDocument& document, QWidget*, DetailsOrderEntry& entry) {
        EXPECT_EQ(&document, &doc);
        ++shown;
        entry = typed;
        return true;
    });
    ASSERT_TRUE(frame->OnUpdateCommand(35285, &action));
    EXPECT_TRUE(action.isEnabled());
    typed.code = QStringLiteral("A");
    typed.code2 = QStringLiteral("B");
    // Counted before the first order, so that both runs can be measured against it: unchanged
    // without a customer name, one more with it.
    const int customers = doc.GetCustomers().size();
    ASSERT_TRUE(frame->OnCmdMsg(35285));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(doc.HasPreOrder(CTypedObjectID(OT_SUBJECT, subject), CObjectID()));
    EXPECT_EQ(doc.GetCustomers().size(), customers) << "no customer typed: none added";
    // The codes A and B stay as typed; only the customer's last name is new for the second run.
    typed.customer.Lastname = QStringLiteral("Gray");
    ASSERT_TRUE(frame->OnCmdMsg(35285));
    ASSERT_EQ(doc.GetCustomers().size(), customers + 1);
    // Relies on a new customer being put at the end of the list.
    const CCustomer added = doc.GetCustomer(doc.GetCustomers().last());
    EXPECT_EQ(added.Lastname, QStringLiteral("Gray"));
    EXPECT_EQ(added.CustomerKey.size(), 8) << "a new random key";
    // The installed function refers to this test's local variables, so it must not remain in place
    // after they are gone.
    SetDetailsOrderEntryDialog(nullptr);
}

TEST_F(DetailsFrameTest, RawOrderCommandsNeedADatabaseJob)
{
    frame->Activate();
    for (UINT id : {34407u, 34408u}) {
        SCOPED_TRACE(id);
        QAction action(nullptr);
        // Enabled beforehand, so the disabled state found below must have been set by the update
        // call.
        action.setEnabled(true);
        ASSERT_TRUE(frame->OnUpdateCommand(id, &action));
        EXPECT_FALSE(action.isEnabled());
        // The two calls answer differently: the update is handled, returning true with the action
        // disabled, while running the command is refused with false.
        EXPECT_FALSE(frame->OnCmdMsg(id));
    }
}

TEST_F(DetailsFrameTest, AScannedIdentifierShowsTheOneSubjectItNames)
{
    CDetailsFields fields;
    CDetailsField id;
    id.id = CObjectID("I");
    id.name = QStringLiteral("Student");
    id.type = DFT_TEXT;
    id.special = DSR_UNIQUE;
    id.scope = 2;
    fields.Add(id);
    doc.SetItemDetailFields(fields);
    // Names the field whose value identifies a subject; the lookup checked below finds subjects by
    // it.
    doc.SetSubjectIdentityField(id.id.Text());
    CDetailsValues one;
    one.SetValue(id.id, Variant(QStringLiteral("A100")));
    doc.SetSubjectDetails(subject, one);
    // The same value goes to two subjects, which makes B200 ambiguous while A100 stays unique.
    CDetailsValues shared;
    shared.SetValue(id.id, Variant(QStringLiteral("B200")));
    const CObjectID second = doc.CreateSubject(CObjectID(), QString(), shared, QStringLiteral("S2"));
    const CObjectID third = doc.CreateSubject(CObjectID(), QString(), shared, QStringLiteral("S3"));
    // Confirms the lookup itself first, so a failure further down points to the handling of the
    // scan.
    ASSERT_EQ(doc.FindSubjectsByIdValue(QStringLiteral("A100")), CObjectIDList{subject});
    frame->Activate();
    frame->FoldersView()->SelectAll();
    auto* items = dynamic_cast<CDetailsDataItemsPage*>(frame->DataView()->Pages()[0]);
    ASSERT_TRUE(items);
    // Records selections fired on the document. It keeps only mode 3, as the pages' own replies
    // would otherwise show up in the list too.
    struct Selected : EventSink {
        CObjectIDList ids;
        void OnEvent(EventSource*, Event* event) override
        {
            // The scan's own selection; the pages' answers carry mode 0.
            if (auto* e = dynamic_cast<ItemSelectEvent*>(event); e && e->GetMode() == 3)
                ids << e->GetID();
        }
    } selected;
    doc.Advise(&selected);
    BCSubjectEvent scanned(QStringLiteral("A100"));
    // The scan is fired on the program's event source, not on the document; the resulting
    // selection is then observed on the document.
    GetProgramEventSource()->FireEvent(&scanned);
    EXPECT_EQ(selected.ids, CObjectIDList{subject});
    EXPECT_EQ(items->SelectedIds(), CObjectIDList{subject}) << "the pages select it";
    // Emptied so that the next check sees only what the second scan causes. The page's selection
    // is left alone and must survive that scan.
    selected.ids.clear();
    BCSubjectEvent twice(QStringLiteral("B200"));
    GetProgramEventSource()->FireEvent(&twice);
    EXPECT_TRUE(selected.ids.isEmpty()) << "an identifier two subjects share selects nothing";
    EXPECT_EQ(items->SelectedIds(), CObjectIDList{subject});
    // Hidden, the mode does not follow scans.
    frame->Deactivate();
    // Uses the identifier that worked while the frame was shown, so only its being hidden can
    // explain the missing selection.
    BCSubjectEvent hidden(QStringLiteral("A100"));
    GetProgramEventSource()->FireEvent(&hidden);
    EXPECT_TRUE(selected.ids.isEmpty());
    // The recorder is a local variable and the document outlives it, so it has to be detached
    // before the test returns.
    doc.Unadvise(&selected);
    (void)second;
    (void)third;
}

TEST_F(DetailsFrameTest, TheOrderAndDuplicateCommandsReachThePages)
{
    // The commands below build on each other: this order is first marked paid, then removed, then
    // the subject is duplicated and finally deleted.
    ASSERT_FALSE(doc.EnterPreOrder(CTypedObjectID(OT_SUBJECT, subject), QStringLiteral("B"), CObjectID(), CObjectID()).IsEmpty());
    frame->Activate();
    frame->FoldersView()->SelectAll();
    auto* items = dynamic_cast<CDetailsDataItemsPage*>(frame->DataView()->Pages()[0]);
    ASSERT_TRUE(items);
    items->Grid()->SelectRow(items->FindRow(subject), true);
    QAction action(nullptr);
    action.setData(34404u);
    ASSERT_TRUE(frame->OnUpdateCommand(34404, &action));
    EXPECT_TRUE(action.isEnabled());
    ASSERT_TRUE(frame->OnCmdMsg(34404));
    EXPECT_TRUE(doc.HasPreOrderPaid(CTypedObjectID(OT_SUBJECT, subject), CObjectID()));
    ASSERT_TRUE(frame->OnCmdMsg(34006));
    EXPECT_FALSE(doc.HasPreOrder(CTypedObjectID(OT_SUBJECT, subject), CObjectID()));
    const int subjects = doc.GetSubjects().size();
    ASSERT_TRUE(frame->OnCmdMsg(34008));
    EXPECT_EQ(doc.GetSubjects().size(), subjects + 1);
    // Delete along with images reaches the pages through the frame's offer to every pane.
    items->Grid()->SelectAll(false);
    // Selects the original alone again after the duplication, so the delete acts on exactly the
    // subject checked at the end.
    items->Grid()->SelectRow(items->FindRow(subject), true);
    // Answers Yes to message boxes for the rest of the test, so a confirmation doesn't wait for a
    // user.
    ScopedMessageBoxResponder yes([](const QString&, const QString&, UINT) { return IDYES; });
    ASSERT_TRUE(frame->OnCmdMsg(34007));
    EXPECT_FALSE(doc.SubjectExists(subject));
}

} // namespace

// Subjects that arrive while the tree has nothing chosen (an import, a merge) are shown: "All" is
// chosen once they are in, at once when the mode is shown, else when it is next shown; a choice
// the user made stays.
TEST_F(DetailsFrameTest, SubjectsAddedWithNothingChosenShowUnderAll)
{
    auto* items = dynamic_cast<CDetailsDataItemsPage*>(frame->DataView()->Pages()[0]);
    ASSERT_TRUE(items);
    frame->Activate();
    ASSERT_TRUE(frame->FoldersView()->IsNothingSelected()) << "a job opens with nothing chosen";
    const CObjectID ann = doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QStringLiteral("S2"));
    const CObjectID bob = doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QStringLiteral("S3"));
    // "All" is chosen only after the additions are in, so pending events must run before the tree
    // is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->FoldersView()->IsAllSelected());
    EXPECT_GE(items->FindRow(ann), 0);
    EXPECT_GE(items->FindRow(bob), 0);

    // Hidden: chosen when the mode is shown again.
    frame->Deactivate();
    // The first part left "All" chosen; clearing it brings back the state with nothing chosen,
    // this time while hidden.
    frame->FoldersView()->ClearChoice();
    const CObjectID cy = doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QStringLiteral("S4"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->FoldersView()->IsNothingSelected()) << "not while hidden";
    frame->Activate();
    // No events are run between Activate and this check, so the choice has to be made during the
    // activation itself.
    EXPECT_TRUE(frame->FoldersView()->IsAllSelected());
    EXPECT_GE(items->FindRow(cy), 0);

    // A folder the user chose stays chosen.
    const CObjectID room = doc.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
    frame->FoldersView()->SelectFolder(room);
    doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QStringLiteral("S5"));
    QCoreApplication::processEvents();
    // Both checks are needed: the first rules out a switch to "All", the second rules out the
    // folder choice simply being dropped.
    EXPECT_FALSE(frame->FoldersView()->IsAllSelected());
    EXPECT_FALSE(frame->FoldersView()->IsNothingSelected());
}
