// The other details view on a real job file: the rows of the job, a folder and a family, edits
// that reach the document and survive reopening, the online and graphic buttons, and the events
// that clear or refresh it; and the folder online dialog's flags.
#include "views/details/otherdetailsview.h"
#include "tests/views/imagedialogs/graphicdlgdriver.h"
#include "views/files/folderonlinedlg.h"
#include "views/imagedialogs/graphicdlg.h"

#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/fieldtexts.h"
#include "document/thedocument.h"
#include "model/folderslist.h"
#include "platform/ui/messagebox.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"
#include "views/controls/gridctrl.h"
#include "zorimage/engine.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

// Drives a details view over a real job file through the grid's own calls, then checks both the
// cells and what the document stored. The fixture opens a new job with text, integer and graphic
// fields, two folders and a family, and only then builds the view, so each test starts with an
// open job and an empty view. Labels stand in column 1 and values in column 2, from row 1 down.
// Tests that open a modal dialog queue the answer on a timer before the key press, because the
// press does not return until the dialog closes. The last test works on the folder online dialog
// alone.
CDetailsField Field(const char* id, const char* name, int type = DFT_TEXT)
{
    CDetailsField field;
    field.id = CObjectID(id);
    field.name = QString::fromLatin1(name);
    field.type = type;
    return field;
}

class OtherDetailsViewTest : public ::testing::Test {
protected:
    // A failed ASSERT_TRUE leaves this method before the view exists; the test body is then
    // skipped but TearDown still runs, so TearDown has to cope with a null view and a closed
    // document.
    void SetUp() override
    {
        zorImage::RegisterEngineClasses();
        // The fixture's own event source stands in for the program's, so events of one test cannot
        // reach listeners of another. The former source is kept for TearDown.
        previousProgramEvents = SetProgramEventSource(&programEvents);
        path = PrepareJobFileFolder() + QStringLiteral("/Other.qwf");
        ASSERT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
        CDetailsFields job;
        job.Add(Field("P", "Photographer"));
        doc.SetFileDetailFields(job);
        CDetailsFields folders;
        folders.Add(Field("T", "Teacher"));
        folders.Add(Field("Y", "Year", DFT_INTEGER));
        folders.Add(Field("G", "Crest", DFT_GRAPHIC));
        doc.SetFolderDetailFields(folders);
        CDetailsFields families;
        families.Add(Field("C", "City"));
        doc.SetFamilyDetailFields(families);
        room = doc.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
        office = doc.CreateFolder(CObjectID(), QStringLiteral("Office"), CDetailsValues(), QString());
        fam = doc.CreateFamily(CObjectID(), room, QStringLiteral("Smiths"), CDetailsValues(), QString());
        // Built after NewDocument, so the view has not seen this job being opened and starts in
        // ShowsNothing. A test that wants rows must call one of the Show methods first.
        view = std::make_unique<COtherDetailsView>(DocumentPtr(&doc));
        view->resize(400, 300);
    }

    void TearDown() override
    {
        // The view goes first, while the document and the event source it was built on still
        // exist. The former source is put back last, after closing, so events fired by the close
        // still meet the fixture's source.
        view.reset();
        if (doc.IsOpen())
            doc.CloseDocument();
        SetProgramEventSource(previousProgramEvents);
    }

    // Types text into a value cell as the in-place editor leaves it.
    void Type(int row, const QString& text)
    {
        // Hands the finished edit straight to the grid without opening an editor. The mask marks
        // the text as the part of the item that is filled in, and column 2 is the value column.
        GridItem result;
        result.row = row;
        result.col = 2;
        result.mask = GVIF_TEXT;
        result.strText = text;
        view->Grid()->OnEndInPlaceEdit(result);
    }

    // Searches from row 1, since row 0 is the heading that remains even in a cleared grid. Gives
    // -1 when the object shown has no such label, and callers pass the result on unchecked, so
    // show the right object first.
    int RowOf(const QString& label) const
    {
        for (int row = 1; row < view->Grid()->GetRowCount(); ++row)
            if (view->Grid()->GetItemText(row, 1) == label)
                return row;
        return -1;
    }

    // Reads the labels in row order, without the heading, so that a test can compare the whole
    // list and catch a missing, extra or misplaced row.
    QStringList Labels() const
    {
        QStringList labels;
        for (int row = 1; row < view->Grid()->GetRowCount(); ++row)
            labels << view->Grid()->GetItemText(row, 1);
        return labels;
    }

    EventSource programEvents;
    EventSource* previousProgramEvents = nullptr;
    QString path;
    CTheDocument doc{2};
    std::unique_ptr<COtherDetailsView> view;
    CObjectID room, office, fam;
};

} // namespace

// Backslash, slash and a bare drive colon each count as the end of a directory, and whatever comes
// before is shown as "...\". A plain name stays as it is. An empty name gives "...", whereas a
// cell whose graphic was removed is blank, as the graphic button test expects.
TEST(GraphicDisplayName, ShowsTheFileNameOfAPath)
{
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"", "..."},
        {"crest.png", "crest.png"},
        {"C:\\art\\crest.png", "...\\crest.png"},
        {"/srv/art/crest.png", "...\\crest.png"},
        {"D:crest.png", "...\\crest.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GraphicDisplayName(QString::fromLatin1(c.name)), QString::fromLatin1(c.shown));
    }
}

// The grid's font: the dialog font's face, 8 points of the display, normal weight.
TEST_F(OtherDetailsViewTest, TheGridHasAnEightPointDialogFont)
{
    const QFont font = view->Grid()->GetGridFont();
    EXPECT_EQ(font.family(), QApplication::font("QDialog").family());
    // Integer arithmetic: at 96 dots per inch 8 * 96 / 72 gives 10 pixels, not 10.67.
    EXPECT_EQ(font.pixelSize(), 8 * view->logicalDpiY() / 72);
    EXPECT_EQ(font.weight(), int(QFont::Normal));
}

// Runs the same checks over a job, a folder and a family, then looks at what only the folder has:
// the Online row and the integer and graphic cells.
TEST_F(OtherDetailsViewTest, EachObjectShowsItsRows)
{
    EXPECT_EQ(view->GetMode(), COtherDetailsView::ShowsNothing);
    EXPECT_FALSE(view->Grid()->isEnabled());
    doc.SetFolderExcludeOnline(room, ExcludeOnlineImages | ExcludeOnlineSubfolders);
    doc.SetFolderPresentOnline(room, PresentOnlineSelf);
    // Given as b, a but expected in the cell as "a;b", so the order of typing is not kept.
    doc.SetFolderTags(room, TextSet{QStringLiteral("b"), QStringLiteral("a")});
    const struct {
        const char* name;
        std::function<void()> show;
        QStringList labels;
        QString key;
        // The row of the Online label, or -1 for objects without one. It also decides where fields
        // begin: row 4 for a folder, row 3 for a job or family.
        int onlineRow;
    } cases[] = {
        {"job", [&] { view->ShowJobDetails(); }, {"Key", "Tags", "Photographer"}, doc.GetJobKey(), -1},
        {"folder", [&] { view->ShowFolderDetails(room); }, {"Key", "Tags", "Online", "Teacher", "Year", "Crest"},
         doc.GetFolderKey(room), 3},
        {"family", [&] { view->ShowFamilyDetails(fam); }, {"Key", "Tags", "City"}, doc.GetFamilyKey(fam), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        EXPECT_TRUE(view->Grid()->isEnabled());
        EXPECT_EQ(Labels(), c.labels);
        EXPECT_EQ(view->Grid()->GetItemText(1, 2), c.key);
        EXPECT_TRUE(view->Grid()->IsItemReadOnly(1, 1));
        EXPECT_TRUE(view->Grid()->IsItemReadOnly(1, 2)) << "the key is not edited";
        EXPECT_TRUE(view->Grid()->IsItemReadOnly(2, 1));
        EXPECT_FALSE(view->Grid()->IsItemReadOnly(2, 2)) << "tags are edited";
        EXPECT_TRUE(view->Grid()->GetItemFont(1, 1).italic());
        // Rows count from 1, so the number of labels is also the last row: 3 for the job, which is
        // Photographer. Each object has at least one field, so this row is a field and not a
        // built-in row.
        EXPECT_FALSE(view->Grid()->GetItemFont(int(c.labels.size()), 1).italic()) << "a field's name is upright";
        EXPECT_EQ(view->Grid()->GetItemBkColour(1, 1), COLORREF(0xE0E0E0));
        EXPECT_EQ(view->OnlineRow(), c.onlineRow);
        EXPECT_EQ(view->FirstFieldRow(), c.onlineRow < 0 ? 3 : 4);
    }
    // The loop ended on the family, so the folder has to be shown again before its cells are read.
    view->ShowFolderDetails(room);
    EXPECT_EQ(view->Grid()->GetItemText(2, 2), QStringLiteral("a;b"));
    EXPECT_EQ(view->Grid()->GetItemText(3, 2), QStringLiteral("-Images * +Self"));
    EXPECT_EQ(view->Grid()->GetItemKind(RowOf(QStringLiteral("Year")), 2), int(GVK_INTEGER));
    EXPECT_EQ(view->Grid()->GetItemKind(RowOf(QStringLiteral("Crest")), 2), int(GVK_OWNERDRAW));
    EXPECT_EQ(view->Grid()->GetItemBkColour(RowOf(QStringLiteral("Crest")), 2), COLORREF(0x808080));
    view->ClearDetails();
    EXPECT_EQ(view->Grid()->GetRowCount(), 1);
    EXPECT_FALSE(view->Grid()->isEnabled());
}

// Makes one edit per kind of object, then saves, closes and reopens the job with the same view
// still attached, so the later cell checks read values that came back from the file.
TEST_F(OtherDetailsViewTest, EditsReachTheDocumentAndSurviveReopening)
{
    view->ShowFolderDetails(room);
    Type(RowOf(QStringLiteral("Teacher")), QStringLiteral("Mrs Gray"));
    // Quotes keep a semicolon inside one tag, so the four typed parts become three tags: a, b and
    // "c;d".
    Type(view->TagsRow(), QStringLiteral("b;a;b;\"c;d\""));
    EXPECT_EQ(VariantToText(doc.GetFolderDetails(room).GetValue(CObjectID("T"))), QStringLiteral("Mrs Gray"));
    EXPECT_EQ(doc.GetFolderTags(room), (TextSet{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c;d")}))
        << "a tag typed twice is stored once";
    // Once the value is stored the cell no longer counts as modified.
    EXPECT_FALSE(view->Grid()->GetModified(RowOf(QStringLiteral("Teacher")), 2));

    view->ShowJobDetails();
    Type(RowOf(QStringLiteral("Photographer")), QStringLiteral("Lee"));
    view->ShowFamilyDetails(fam);
    Type(RowOf(QStringLiteral("City")), QStringLiteral("Leeds"));
    EXPECT_EQ(VariantToText(doc.GetJobDetailsValues().GetValue(CObjectID("P"))), QStringLiteral("Lee"));
    EXPECT_EQ(VariantToText(doc.GetFamilyDetails(fam).GetValue(CObjectID("C"))), QStringLiteral("Leeds"));

    ASSERT_TRUE(doc.SaveDocument());
    doc.CloseDocument();
    EXPECT_EQ(view->GetMode(), COtherDetailsView::ShowsNothing) << "closing the job clears the view";
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_EQ(view->GetMode(), COtherDetailsView::ShowsJob) << "opening a job shows it";
    EXPECT_EQ(view->Grid()->GetItemText(RowOf(QStringLiteral("Photographer")), 2), QStringLiteral("Lee"));
    view->ShowFolderDetails(room);
    EXPECT_EQ(view->Grid()->GetItemText(RowOf(QStringLiteral("Teacher")), 2), QStringLiteral("Mrs Gray"));
    EXPECT_EQ(view->Grid()->GetItemText(view->TagsRow(), 2), QStringLiteral("a;b;c;d"));

    // An emptied text removes the value instead of storing an empty text.
    Type(RowOf(QStringLiteral("Teacher")), QString());
    EXPECT_FALSE(doc.GetFolderDetails(room).HasValue(CObjectID("T")));
}

// Makes each change through the document and never calls the view to refresh, so what the view
// shows afterwards comes from the events it received.
TEST_F(OtherDetailsViewTest, EventsClearOrRefreshTheView)
{
    view->ShowFolderDetails(room);
    doc.DeleteFolder(office);
    EXPECT_EQ(view->GetMode(), COtherDetailsView::ShowsFolder) << "another folder's deletion leaves it";
    CDetailsValues values;
    values.SetValue(CObjectID("T"), Variant(QStringLiteral("Ms Ray")));
    doc.SetFolderDetails(room, values);
    CDetailsFields folders = doc.GetFolderDetailFields();
    folders.Add(Field("R", "Room number"));
    doc.SetFolderDetailFields(folders);
    // Teacher, Year and Crest take offsets 0 to 2 from the first field row, so the added field
    // lands at offset 3, which is row 7.
    EXPECT_EQ(RowOf(QStringLiteral("Room number")), view->FirstFieldRow() + 3) << "a changed field list refills it";
    EXPECT_EQ(view->Grid()->GetItemText(RowOf(QStringLiteral("Teacher")), 2), QStringLiteral("Ms Ray"));
    doc.DeleteFolder(room);
    EXPECT_EQ(view->GetMode(), COtherDetailsView::ShowsNothing);
    EXPECT_FALSE(view->Grid()->isEnabled());

    view->ShowFamilyDetails(fam);
    doc.DeleteFamily(fam);
    EXPECT_EQ(view->GetMode(), COtherDetailsView::ShowsNothing);
}

// Leaves an editor open with text typed but not confirmed, then fires the event. Each case types
// its own text, "Mr freeze" or "Mr print run", so the second cannot pass on the value the first
// one stored.
TEST_F(OtherDetailsViewTest, AFreezeOrAPrintRunStoresTheOpenEdit)
{
    view->show();
    const struct {
        const char* name;
        std::function<void()> fire;
    } cases[] = {
        {"freeze", [&] { FileFreezeEvent e; doc.FireEvent(e); }},
        {"print run", [&] { doc.FirePrePrintEvent(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->ShowFolderDetails(room);
        const int row = RowOf(QStringLiteral("Teacher"));
        view->Grid()->SetFocusCell(row, 2);
        ASSERT_TRUE(view->Grid()->EditFocusCell());
        // The editor just opened: an earlier one may still wait for its deletion.
        QWidget* open = view->Grid()->GetInPlaceEditor();
        // The in-place editor may be the line edit itself or a widget that holds one, so both are
        // tried before the test gives up.
        auto* editor = qobject_cast<QLineEdit*>(open);
        if (!editor && open)
            editor = open->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        const QString typed = QStringLiteral("Mr ") + QString::fromLatin1(c.name);
        editor->setText(typed);
        c.fire();
        QApplication::processEvents();
        EXPECT_EQ(VariantToText(doc.GetFolderDetails(room).GetValue(CObjectID("T"))), typed);
    }
}

// Goes through confirm, cancel and a confirm that arrives too late, checking the document's flags
// after each. The later steps rely on the flags stored by the first.
TEST_F(OtherDetailsViewTest, TheOnlineButtonEditsTheFoldersFlags)
{
    view->show();
    view->ShowFolderDetails(room);
    const auto press = [&](bool ok, std::function<void(CFolderOnlineDlg*)> change) {
        // Must be queued before the key press: the timer fires inside the dialog's own event loop,
        // where the dialog is the active modal widget. The captures are copies, so the callback
        // does not depend on the locals of press.
        QTimer::singleShot(0, [ok, change] {
            auto* dialog = qobject_cast<CFolderOnlineDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            change(dialog);
            if (ok)
                dialog->accept();
            else
                dialog->reject();
        });
        view->Grid()->SetFocusCell(view->OnlineRow(), 2);
        view->Grid()->setFocus();
        QTest::keyClick(view->Grid(), Qt::Key_Space);
    };
    // The folder starts without flags, so the two clicks alone account for the exclude flag, the
    // present flag and the text "-I/Subject +Contents".
    press(true, [](CFolderOnlineDlg* dialog) {
        dialog->Single(0)->click();
        dialog->PresentSubfolders()->click();
    });
    EXPECT_EQ(doc.GetFolderExcludeOnline(room), DWORD(ExcludeOnlineSubjectIdentify));
    EXPECT_EQ(doc.GetFolderPresentOnline(room), DWORD(PresentOnlineContents));
    EXPECT_EQ(view->Grid()->GetItemText(view->OnlineRow(), 2), QStringLiteral("-I/Subject +Contents"));
    press(false, [](CFolderOnlineDlg* dialog) { dialog->Everything()->click(); });
    EXPECT_EQ(doc.GetFolderExcludeOnline(room), DWORD(ExcludeOnlineSubjectIdentify)) << "Cancel changes nothing";

    // Confirmed after the view moved to another folder: nothing is stored.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CFolderOnlineDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->Everything()->click();
        // The dialog was opened for room, and the view now shows office. Everything was ticked
        // just before, so a store to either folder would show: room must keep its earlier flag and
        // office must stay at 0.
        view->ShowFolderDetails(office);
        dialog->accept();
    });
    view->ShowFolderDetails(room);
    view->Grid()->SetFocusCell(view->OnlineRow(), 2);
    QTest::keyClick(view->Grid(), Qt::Key_Space);
    EXPECT_EQ(doc.GetFolderExcludeOnline(room), DWORD(ExcludeOnlineSubjectIdentify));
    EXPECT_EQ(doc.GetFolderExcludeOnline(office), DWORD(0));
}

// Uses a real picture file, chosen through the dialog and then removed with its Empty button, and
// follows the value from the document to the cell.
TEST_F(OtherDetailsViewTest, TheGraphicButtonStoresTheChosenPicture)
{
    const QString folder = testenv::NewFolder(QStringLiteral("other-details-graphics"));
    const QString file = folder + QStringLiteral("/crest.png");
    QImage crest(20, 20, QImage::Format_RGB32);
    crest.fill(Qt::blue);
    ASSERT_TRUE(crest.save(file, "PNG"));
    view->show();
    view->ShowFolderDetails(room);
    const int row = RowOf(QStringLiteral("Crest"));
    const auto answer = [&](std::function<void(CGraphicDlg*)> change) {
        QTimer::singleShot(0, [change] {
            auto* dialog = qobject_cast<CGraphicDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            change(dialog);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            // If OK did not close the dialog, rejecting it ends its event loop, so the test fails
            // on the checks below instead of hanging.
            if (dialog->isVisible())
                dialog->reject();
        });
        view->Grid()->SetFocusCell(row, 2);
        view->Grid()->setFocus();
        QTest::keyClick(view->Grid(), Qt::Key_Space);
    };
    answer([&](CGraphicDlg* dialog) { SelectGraphicDlgFile(dialog, file); });
    const Variant stored(doc.GetFolderDetails(room).GetValue(CObjectID("G")));
    ASSERT_NE(stored.vt, VT_EMPTY);
    // The field holds the id of a graphic, not its path. The document turns the id into the full
    // path, while the cell shows only the shortened name.
    EXPECT_EQ(doc.GetGraphicName(CObjectID(VariantToText(stored))), file);
    EXPECT_EQ(view->Grid()->GetItemText(row, 2), QStringLiteral("...\\crest.png"));
    // Emptying removes the value altogether, so HasValue is false and the cell is blank.
    answer([](CGraphicDlg* dialog) { dialog->Button(CGraphicDlg::IDC_EMPTY)->click(); });
    EXPECT_FALSE(doc.GetFolderDetails(room).HasValue(CObjectID("G")));
    EXPECT_TRUE(view->Grid()->GetItemText(row, 2).isEmpty());
}

// Each case loads flags, optionally clicks boxes, accepts and compares the flags, which must come
// back with the bits that no box stands for untouched.
TEST(FolderOnlineDlg, KeepsTheBitsItHasNoBoxFor)
{
    const struct {
        const char* name;
        DWORD exclude;
        DWORD present;
        std::function<void(CFolderOnlineDlg*)> change;
        DWORD excludeAfter;
        DWORD presentAfter;
    } cases[] = {
        {"everything with subfolders unchanged", 0x1FF, 0, nullptr, 0x1FF, 0},
        {"all four singles become everything", 0, 0,
         [](CFolderOnlineDlg* d) {
             // Ticking all four gives 0xFF, the same as Everything, and so also sets bits that
             // have no box of their own.
             for (int i = 0; i < 4; ++i)
                 d->Single(i)->click();
         },
         0xFF, 0},
        {"clearing everything keeps the other bits", 0xFF, 0,
         [](CFolderOnlineDlg* d) {
             // Everything has to be cleared first: the single boxes are disabled while it is
             // ticked, and a click on a disabled button does nothing. Of 0xFF, the bits 0x16 of
             // the three boxes left unticked go, and 0xE9 remains.
             d->Everything()->click();
             d->Single(0)->click();
         },
         0xE9, 0},
        {"an unknown bit stays", 0x08, 0, nullptr, 0x08, 0},
        {"the present switches exclude each other", 0, 1, [](CFolderOnlineDlg* d) { d->PresentSubfolders()->click(); }, 0,
         2},
        {"other present bits stay", 0, 0x10, [](CFolderOnlineDlg* d) { d->PresentThisFolder()->click(); }, 0, 0x11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFolderOnlineDlg dialog(c.exclude, c.present);
        if (c.change)
            c.change(&dialog);
        // The dialog is never shown; accept is called directly and the flags are read after it.
        dialog.accept();
        EXPECT_EQ(dialog.ExcludeFlags(), c.excludeAfter);
        EXPECT_EQ(dialog.PresentFlags(), c.presentAfter);
    }
    // Here 0x1FF ticks Everything and Subfolders but leaves the single boxes unticked and
    // disabled. Present flags of 3 tick both present boxes, although clicking could not produce
    // that pair.
    CFolderOnlineDlg everything(0x1FF, 3);
    EXPECT_TRUE(everything.Everything()->isChecked());
    EXPECT_TRUE(everything.Subfolders()->isChecked());
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(everything.Single(i)->isChecked());
        EXPECT_FALSE(everything.Single(i)->isEnabled());
    }
    EXPECT_TRUE(everything.PresentThisFolder()->isChecked());
    EXPECT_TRUE(everything.PresentSubfolders()->isChecked());
    // The first click unticks the box, the second ticks it again, and only that ticking clears the
    // other box. Loading both flags does not by itself drop one.
    everything.PresentThisFolder()->click();
    everything.PresentThisFolder()->click();
    EXPECT_TRUE(everything.PresentThisFolder()->isChecked());
    EXPECT_FALSE(everything.PresentSubfolders()->isChecked()) << "ticking one again clears the other";
}
