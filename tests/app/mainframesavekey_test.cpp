// Ctrl+S (File > Save) on a job file with unsaved changes, pressed with the focus in each mode's
// own widgets: the Details grid and its open cell editor, the folders tree, the Images list and
// the Queue list.
#include "tests/app/mainframefixture.h"
#include "tests/support/gridlineeditor.h"
#include "document/fieldtexts.h"
#include "views/details/detailsdataitemspage.h"
#include "views/details/detailsdataview.h"
#include "views/details/detailsfoldersview.h"

#include <QTreeWidget>

namespace {

// The one detail field of the test job. Its id "L" is the key under which the values are stored
// and read and by which the grid's column is found.
CDetailsField LastNameField()
{
    CDetailsField field;
    field.id = CObjectID("L");
    field.name = QStringLiteral("Lastname");
    field.type = DFT_TEXT;
    field.special = DSR_LAST_NAME;
    field.scope = 2;
    return field;
}

// The main frame with the real Details, Images and Queue mode frames over a saved job file.
class SaveKeyTest : public AppProfileTest {
protected:
    void SetUp() override
    {
        AppProfileTest::SetUp();
        zorImage::RegisterEngineClasses();
        SetModeFrameFactory(1, nullptr);
        // Modes 3 and 9 need factories for their real frames, since without one the main frame
        // would build windows with no list to put the focus in. For mode 1 no factory is needed to
        // get the real Details frame.
        SetModeFrameFactory(3, [](const DocumentPtr& doc, QWidget* parent) -> CChildFrame* {
            return new CIndividualImagesFrame(doc, parent);
        });
        SetModeFrameFactory(9, [](const DocumentPtr& doc, QWidget* parent) -> CChildFrame* {
            return new CQueueFrame(doc, parent);
        });
        folder = testenv::NewFolder(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        testenv::ResetGlobals();
        GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
        DocumentJobTypesOption() = 1;
        // 0 is not a valid mode, so no saved mode is taken over; the tests choose their modes
        // themselves.
        SetLastWindowMode(0);
        path = folder + QStringLiteral("/Keys.qwf");
        document = MakeDocument(BackEndJobFile);
        ASSERT_TRUE(document->NewDocument(path, 0, JobAttributes(), true));
        CDetailsFields fields;
        fields.Add(LastNameField());
        // The field is defined before the subject is created, so that the value given under "L"
        // belongs to a known field.
        document->SetItemDetailFields(fields);
        CDetailsValues values;
        values.SetValue(CObjectID("L"), Variant(QStringLiteral("Ann")));
        ann = document->CreateSubject(CObjectID(), QString(), values, QStringLiteral("S1"));
        // Saving here gives the tests an unmodified job to start from, and a file on the disk to
        // reopen.
        ASSERT_TRUE(document->SaveDocument());
        frame = std::make_unique<CMainFrame_Item>(document);
        ASSERT_TRUE(frame->Create());
        frame->resize(1400, 900);
        frame->show();
        frame->activateWindow();
        QApplication::setActiveWindow(frame.get());
        // The keyboard focus and the shortcuts work only in an active window, so the tests wait
        // for the activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    void TearDown() override
    {
        // The frame goes first because it works on the document; then the job is closed and
        // released. The factories are global and are cleared so that later tests do not get these
        // frames.
        frame.reset();
        if (document && document->IsOpen())
            document->CloseDocument();
        document.reset();
        SetModeFrameFactory(3, nullptr);
        SetModeFrameFactory(9, nullptr);
        AppProfileTest::TearDown();
    }
    // What the file on the disk holds: the job opened again from it.
    TextSet SavedTags() const
    {
        // Reopening replaces what is in memory with the file's contents, so unsaved changes cannot
        // pass for saved ones. A failed reopening gives a text that matches no expected value.
        if (!document->ReopenDocument(OpenToWork))
            return TextSet{QStringLiteral("<not opened>")};
        return document->GetJobTags();
    }
    QString SavedLastName() const
    {
        if (!document->ReopenDocument(OpenToWork))
            return QStringLiteral("<not opened>");
        return VariantToText(document->GetSubjectDetails(ann).GetValue(CObjectID("L")));
    }
    CDetailsFrame* Details() const { return dynamic_cast<CDetailsFrame*>(frame->GetModeFrame(1)); }
    CDetailsDataItemsPage* ItemsPage() const
    {
        CDetailsFrame* details = Details();
        return details ? dynamic_cast<CDetailsDataItemsPage*>(details->DataView()->Pages()[0]) : nullptr;
    }
    static void Settle()
    {
        // Several rounds are run because handling one event can post others, such as layout and
        // focus changes.
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
    }

    QString folder;
    QString path;
    CObjectID ann;
    DocumentPtr document;
    // Declared after the document, so it would also be destroyed before it if TearDown had not
    // released it.
    std::unique_ptr<CMainFrame_Item> frame;
};

TEST_F(SaveKeyTest, CtrlSSavesTheJobWhicheverViewHasTheFocus)
{
    const struct {
        const char* name;
        int mode;
        // The widget is found by a function, called only after the mode has been entered, and null
        // if the frame is not of the expected type.
        std::function<QWidget*()> widget;
    } cases[] = {
        {"Details grid", 1, [&]() -> QWidget* { return ItemsPage() ? ItemsPage()->Grid() : nullptr; }},
        {"folders tree", 1, [&]() -> QWidget* { return Details() ? Details()->FoldersView()->Tree() : nullptr; }},
        {"Images list", 3,
         [&]() -> QWidget* {
             auto* images = dynamic_cast<CIndividualImagesFrame*>(frame->GetModeFrame(3));
             return images && images->View() ? images->View()->List() : nullptr;
         }},
        {"Queue list", 9,
         [&]() -> QWidget* {
             auto* queue = dynamic_cast<CQueueFrame*>(frame->GetModeFrame(9));
             return queue && queue->View() ? queue->View()->List() : nullptr;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(frame->SetMode(c.mode));
        Settle();
        QWidget* target = c.widget();
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(target->isVisible());
        target->setFocus();
        Settle();
        ASSERT_TRUE(target->hasFocus());
        // The case's name is used as the tag, so what an earlier case saved cannot satisfy the
        // check of a later one.
        const TextSet tags{QString::fromUtf8(c.name)};
        document->SetJobTags(tags);
        ASSERT_TRUE(document->IsModified());
        QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
        Settle();
        // The modified flag and the focus are checked before SavedTags, which reopens the job and
        // would reset the one and might disturb the other.
        EXPECT_FALSE(document->IsModified()) << "Ctrl+S saved the job";
        EXPECT_EQ(QApplication::focusWidget(), target) << "the focus stays where it was";
        EXPECT_EQ(SavedTags(), tags);
    }
}

// The text typed into an open cell editor is what the user means to save: Ctrl+S there stores
// it first, also when nothing else of the job has changed.
TEST_F(SaveKeyTest, CtrlSInAnOpenCellEditorStoresItsTextAndSavesIt)
{
    ASSERT_TRUE(frame->SetMode(1));
    CDetailsDataItemsPage* page = ItemsPage();
    ASSERT_NE(page, nullptr);
    const int col = page->ColumnOf(QStringLiteral("L"));
    ASSERT_GE(col, 0);
    const struct {
        const char* name;
        bool otherChange;
    } cases[] = {
        {"nothing else changed", false},
        {"the job's tags changed too", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous pass reopened the job when it read the saved values, so the selection is
        // made again before the row is looked up.
        Details()->FoldersView()->SelectAll();
        Settle();
        const int row = page->FindRow(ann);
        ASSERT_GE(row, 1);
        CGridCtrl* grid = page->Grid();
        QLineEdit* editor = nullptr;
        // A fatal failure inside the helper ends only the helper; this wrapper ends the test too,
        // before the editor pointer is used.
        ASSERT_NO_FATAL_FAILURE(gridtest::OpenLineEditor(grid, row, col, &editor));
        Settle();
        ASSERT_TRUE(editor->hasFocus());
        if (c.otherChange)
            document->SetJobTags(TextSet{QString::fromUtf8(c.name)});
        // The text holds an apostrophe and double quotes, which must survive saving unchanged. The
        // first pass types O'Neil "nothing else changed"; the second differs, so the value left by
        // the first cannot pass.
        const QString typed = QStringLiteral("O'Neil \"%1\"").arg(QString::fromUtf8(c.name));
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        Settle();
        // The value is checked in memory first, which shows that the editor's text was stored, and
        // then from the reopened file, which shows that it was stored before the save.
        EXPECT_EQ(VariantToText(document->GetSubjectDetails(ann).GetValue(CObjectID("L"))), typed);
        EXPECT_FALSE(document->IsModified()) << "Ctrl+S saved the job";
        EXPECT_EQ(SavedLastName(), typed);
        if (c.otherChange) {
            EXPECT_EQ(SavedTags(), TextSet{QString::fromUtf8(c.name)});
        }
        // An editor that is still open is closed before the next pass opens its own.
        grid->EndEditing();
        Settle();
    }
}

} // namespace
