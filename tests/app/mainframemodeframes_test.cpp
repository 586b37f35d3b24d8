// The main frame with the real Images and Orders mode frames: their windows, keys, menus and bars.
#include "tests/app/mainframefixture.h"
#include "platform/widgets/dialogunits.h"

#include <QScreen>
#include "views/orders/orderstoolsdlg.h"
#include "views/match/objectpicklist.h"

namespace {

// The main frame with the real Images mode frame.
class ImagesModeTest : public MainFrameTest {
protected:
    // The engine classes and the factory for mode 3 come first, because the base SetUp creates and
    // shows the main frame, which may need both at once.
    void SetUp() override
    {
        zorImage::RegisterEngineClasses();
        SetModeFrameFactory(3, [](const DocumentPtr& doc, QWidget* parent) -> CChildFrame* {
            return new CIndividualImagesFrame(doc, parent);
        });
        MainFrameTest::SetUp();
    }
    void TearDown() override
    {
        // The base goes first here, so the main frame and its Images frame are gone before the
        // factory is taken back.
        MainFrameTest::TearDown();
        SetModeFrameFactory(3, nullptr);
    }
};

// The Images mode's Undo and Redo step through the chroma key's changes only, and their prompts
// say so.
TEST_F(ImagesModeTest, UndoAndRedoSayTheyStepThroughChromaKeyChanges)
{
    // Mode 3 is asked for outright, so the menu bar searched below is the Images mode's whatever
    // mode the frame started in.
    ASSERT_TRUE(frame->SetMode(3));
    const struct {
        UINT id;
        const char* status;
        const char* tip;
    } commands[] = {
        {ImagesCmd::EditUndo, "Undo the last chroma key change", "Undo chroma key change"},
        {ImagesCmd::EditRedo, "Redo the chroma key change undone last", "Redo chroma key change"},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.status);
        QAction* action = FindMenuCommand(frame->menuBar(), c.id);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->statusTip().toStdString(), c.status);
        EXPECT_EQ(action->toolTip().toStdString(), c.tip);
    }
}

TEST_F(ImagesModeTest, ImportFromDiskShowsAndHidesItsWindow)
{
    // Images > Import from disk (F3) makes the window once, then hides and shows it in turn.
    QAction* command = FindMenuCommand(frame->menuBar(), ImagesCmd::ImportFromDisk);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->shortcut(), QKeySequence(Qt::Key_F3));
    // The call is also the refresh: trigger does nothing on a disabled action, so the entry is
    // brought up to date before it is used.
    EXPECT_TRUE(Enabled(ImagesCmd::ImportFromDisk));
    auto* images = dynamic_cast<CIndividualImagesFrame*>(frame->GetModeFrame(3));
    ASSERT_TRUE(images);
    // No window exists before the first trigger; the pointer from the accessor is null until then.
    EXPECT_FALSE(images->ImagesFromDiskDialog());
    command->trigger();
    CImagesFromDiskDlg* dialog = images->ImagesFromDiskDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->ControlOf(CImagesFromDiskDlg::IDC_START)->isEnabled()) << "the job is open and writable";
    // The entry is ticked while the window shows.
    EXPECT_TRUE(Enabled(ImagesCmd::ImportFromDisk));
    // The tick is right only because Enabled, on the line before, has just updated the menus.
    // Reading isChecked straight after trigger would test an older state.
    EXPECT_TRUE(command->isChecked());
    command->trigger();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(Enabled(ImagesCmd::ImportFromDisk));
    EXPECT_FALSE(command->isChecked());
    command->trigger();
    // The same pointer as after the first trigger shows that hiding kept the window and did not
    // destroy it, so whatever was set in it can survive.
    EXPECT_EQ(images->ImagesFromDiskDialog(), dialog);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(ImagesModeTest, ImportOptionsPanelAndHotSourceEntriesShowAndHideTheirWindows)
{
    auto* images = dynamic_cast<CIndividualImagesFrame*>(frame->GetModeFrame(3));
    ASSERT_TRUE(images);
    // The panel is made with the frame, floating and hidden.
    CImagesImportPanelDlg* panel = images->ImportPanel();
    // Unlike the hot-source window further down, the panel is there before any command has run, so
    // its pointer is checked first and its visibility after.
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->isWindow());
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Images Import Options Panel"));
    QAction* options = FindMenuCommand(frame->menuBar(), ImagesCmd::ImportOptionsPanel);
    ASSERT_TRUE(options);
    options->trigger();
    EXPECT_TRUE(panel->isVisible());
    options->trigger();
    EXPECT_FALSE(panel->isVisible());
    // The hot-source window is made on first use and kept; the entry is ticked while it shows.
    QAction* hot = FindMenuCommand(frame->menuBar(), ImagesCmd::ImportFromHot);
    ASSERT_TRUE(hot);
    // Null before the first trigger and the same pointer after the third: together they show that
    // the window is made once, on demand.
    EXPECT_FALSE(images->ImagesFromHotDialog());
    hot->trigger();
    CImagesFromHotDlg* dialog = images->ImagesFromHotDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(Enabled(ImagesCmd::ImportFromHot));
    EXPECT_TRUE(hot->isChecked());
    hot->trigger();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(Enabled(ImagesCmd::ImportFromHot));
    EXPECT_FALSE(hot->isChecked());
    hot->trigger();
    EXPECT_EQ(images->ImagesFromHotDialog(), dialog);
    EXPECT_TRUE(dialog->isVisible());
}

// The panel floats with its corner 140 by 50 dialog units in from the main window's bottom right;
// where that leaves part of it off the screen (a window as large as the screen) it moves in to show
// it whole.
TEST_F(ImagesModeTest, TheImportOptionsPanelFloatsInFromTheMainWindowsCornerAndStaysOnTheScreen)
{
    // The available area leaves out space kept by the desktop, such as a task bar, so it can be
    // smaller than the screen itself.
    const QRect room = frame->screen()->availableGeometry();
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "as large as the screen" : "a small window");
        // The old frame is destroyed before the next one is made over the same document. Each
        // round thus starts with a panel that has never been shown, and its first placing is what
        // gets measured.
        frame.reset();
        frame = std::make_unique<CMainFrame_Item>(document);
        ASSERT_TRUE(frame->Create());
        // The small window takes the top left quarter of the area: in a room of 1600 by 1000 it is
        // 800 by 500, which leaves space for the panel to hang out over its corner.
        frame->setGeometry(whole ? room : QRect(room.topLeft(), QSize(room.width() / 2, room.height() / 2)));
        frame->show();
        // The new geometry has to be in effect before the panel is shown, since the panel's place
        // is worked out from the main window.
        QApplication::processEvents();
        auto* images = dynamic_cast<CIndividualImagesFrame*>(frame->GetModeFrame(3));
        ASSERT_TRUE(images);
        FindMenuCommand(frame->menuBar(), ImagesCmd::ImportOptionsPanel)->trigger();
        CImagesImportPanelDlg* panel = images->ImportPanel();
        ASSERT_TRUE(panel->isVisible());
        // The frame geometry counts the title bar and borders too, so a panel whose title bar
        // alone stuck out would fail the check.
        const QRect placed = panel->frameGeometry();
        EXPECT_TRUE(room.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                           << placed.height();
        const QRect main = frame->frameGeometry();
        const DialogBaseUnits base = GetDialogBaseUnits();
        // QRect's right and bottom are the last pixels inside, not the ones after. A main window
        // from x 0 with width 800 has right 799; if 140 units came to 245 pixels, the panel's left
        // edge would be expected at 554.
        const QPoint corner(main.right() - DialogUnitsToPixelsX(140, base), main.bottom() - DialogUnitsToPixelsY(50, base));
        if (whole)
            EXPECT_EQ(placed.bottomRight(), room.bottomRight()) << "moved in no further than it must";
        else
            EXPECT_EQ(placed.topLeft(), corner);
    }
}

// The hot-source window is a window of its own whose parent is the images frame; the frame's end
// ends it.
TEST_F(ImagesModeTest, TheHotSourceWindowBelongsToTheImagesFrame)
{
    auto* images = dynamic_cast<CIndividualImagesFrame*>(frame->GetModeFrame(3));
    ASSERT_TRUE(images);
    // A second images frame without a parent is made so the test can delete it; deleting the one
    // inside the main frame would pull it from under its owner.
    auto* own = new CIndividualImagesFrame(images->GetDocument());
    own->OnImportFromHot();
    // A QPointer turns null when its object is destroyed, which lets the last check ask whether
    // the window is gone without touching freed memory.
    QPointer<CImagesFromHotDlg> dialog = own->ImagesFromHotDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->parentWidget(), own);
    EXPECT_TRUE(dialog->isWindow());
    delete own;
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(ImagesModeTest, SampleModeKeysAreTheKeypadKeys)
{
    const struct {
        UINT id;
        int key;
    } cases[] = {{ImagesCmd::SampleClick, Qt::Key_Minus}, {ImagesCmd::SampleMarquee, Qt::Key_Asterisk},
                 {ImagesCmd::SampleContinuous, Qt::Key_Plus}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        QAction* entry = FindMenuCommand(frame->menuBar(), c.id);
        ASSERT_TRUE(entry);
        // The keypad modifier is part of the shortcut, so these are the minus, asterisk and plus
        // of the number pad; the same signs on the main keys make a different sequence.
        EXPECT_EQ(entry->shortcut(), QKeySequence(int(Qt::CTRL | Qt::ALT | Qt::KeypadModifier) | c.key));
    }
}

TEST_F(ImagesModeTest, CommandsWithoutKeysHaveMenuEntries)
{
    // Only the presence of the entries is checked, not whether they are enabled: with no image in
    // the job many may rightly be off.
    for (UINT id : {ImagesCmd::ActivateImageWindow, ImagesCmd::ShowTagged, ImagesCmd::ToolClone, ImagesCmd::AddBlank,
                    ImagesCmd::InsertBlanks, ImagesCmd::TurnOff, ImagesCmd::TurnOn, ImagesCmd::Tag, ImagesCmd::Untag}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(FindMenuCommand(frame->menuBar(), id));
    }
}

TEST_F(ImagesModeTest, ToolEntriesShowTheirPanelsAndTheCorrectionsBarIsDockedAtTheLeft)
{
    auto* images = dynamic_cast<CIndividualImagesFrame*>(frame->GetModeFrame(3));
    ASSERT_TRUE(images);
    CIndividualImagesView* view = images->View();
    ASSERT_TRUE(images->CorrectBar());
    EXPECT_TRUE(images->CorrectBar()->isVisible());
    EXPECT_EQ(images->CorrectBar()->windowTitle(), QStringLiteral("Image Corrections"));
    // Both positions are mapped into the images frame, because the x of a widget is relative to
    // its own parent and the two need not share one.
    EXPECT_LT(images->CorrectBar()->mapTo(images, QPoint()).x(), view->mapTo(images, QPoint()).x());
    struct Case {
        const char* name;
        UINT id;
        QWidget* panel;
    } cases[] = {
        {"faces", ImagesCmd::ToolFaces, view->FacesPanel()},
        {"image height", ImagesCmd::ToolHeight, view->HeightsPanel()},
        {"knockout/alpha", ImagesCmd::ToolAlpha, view->AlphaPanel()},
        {"chroma key", ImagesCmd::ToolChromaKey, view->PrimattePanel()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAction* entry = FindMenuCommand(frame->menuBar(), c.id);
        ASSERT_TRUE(entry);
        // The four tools are taken in turn, and after each one its own panel must show and the
        // other three must not, so taking a tool has to put away the panel of the one before.
        entry->trigger();
        EXPECT_TRUE(c.panel->isVisible());
        for (const Case& other : cases) {
            if (other.panel != c.panel) {
                EXPECT_FALSE(other.panel->isVisible()) << other.name;
            }
        }
    }
}

// On a 1024 by 768 screen the correction bar's rows keep their height, one under the other, and
// the bars scroll rather than press them together.
TEST_F(ImagesModeTest, TheCorrectionBarsRowsKeepTheirHeightAt1024By768)
{
    frame->resize(1024, 768);
    QApplication::processEvents();
    auto* images = dynamic_cast<CIndividualImagesFrame*>(frame->GetModeFrame(3));
    ASSERT_TRUE(images);
    CImageCorrectDlg* bar = images->CorrectBar();
    // Starts above the first possible pixel, so a first row at y 0 passes.
    int bottom = -1;
    // Walks the enumeration by number from W up to ValueCount, so a value added between them is
    // checked without a change here, provided the bar has an edit for it.
    for (int v = CImageCorrectDlg::W; v < CImageCorrectDlg::ValueCount; ++v) {
        SCOPED_TRACE(v);
        QWidget* edit = bar->Edit(CImageCorrectDlg::Value(v));
        EXPECT_GE(edit->height(), edit->sizeHint().height());
        const int top = edit->mapTo(bar, QPoint()).y();
        // Each top is held against the bottom of the row before: a row at 10 with height 22 ends
        // at 32, so the next may start at 32 but not at 31. Rows pressed together would overlap
        // here.
        EXPECT_GE(top, bottom) << "no row over the one before";
        bottom = top + edit->height();
    }
    // The last row must end inside the bar itself, so nothing is cut off at its lower edge.
    EXPECT_LE(bottom, bar->height());
}

TEST_F(ImagesModeTest, ModeKeysFollowTheSelectionWithoutTheMenuBeingOpened)
{
    // The test does not call SetMode; it relies on the frame having started in the Images mode,
    // and stops here if that changes.
    ASSERT_EQ(frame->GetMode(), 3);
    auto* images = dynamic_cast<CIndividualImagesFrame*>(frame->GetModeFrame(3));
    ASSERT_TRUE(images);
    CIndividualImagesView* view = images->View();
    // Images with a file of their own: a blank place is empty, and an empty image has no copy.
    for (int n = 1; n <= 3; ++n) {
        // The files are only named, never written to disk: the test needs images that count as
        // having a source, not their pixels.
        CImageSource source;
        source.file = QStringLiteral("img_%1.jpg").arg(n);
        document->InsertImage(ImageTypeIndividual, source, n);
    }
    // Nothing has told the list to reload, so the count also shows that it follows the document.
    ASSERT_EQ(view->List()->GetCellCount(), 3);
    frame->activateWindow();
    // Shortcuts work only in the active window. Without the activation and the wait, the key
    // presses below could go nowhere and the test would fail for a reason unrelated to the menus.
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    view->List()->setFocus();
    ASSERT_TRUE(view->List()->isVisible());
    ASSERT_TRUE(view->List()->hasFocus());
    // The menus were last brought up to date with nothing selected: Duplicate was disabled then.
    view->List()->SetCurSel(COwnerCellCtl::CellRef::Index(-1), false);
    for (QAction* popup : frame->menuBar()->actions())
        frame->UpdateCommands(popup->menu());
    // This stale state is the point of the test: the entry is disabled, the selection then
    // changes, and no menu is refreshed before the key is pressed. The key can work only if the
    // frame updates the command itself.
    ASSERT_FALSE(FindMenuCommand(frame->menuBar(), ImagesCmd::Duplicate)->isEnabled());
    view->List()->SetCurSel(COwnerCellCtl::CellRef::Index(1), true);
    QTest::keyClick(view->List(), Qt::Key_D, Qt::ControlModifier);
    // Three images were inserted, so one copy makes four.
    EXPECT_EQ(document->GetImages(ImageTypeIndividual).size(), 4) << "Ctrl+D duplicated the selected image";
    // With the selection gone the key does nothing again.
    view->List()->SetCurSel(COwnerCellCtl::CellRef::Index(-1), false);
    // The entry was enabled a moment ago. Were that old state trusted, the key would act without a
    // selection; the count must stay at four.
    QTest::keyClick(view->List(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(document->GetImages(ImageTypeIndividual).size(), 4);
}

namespace {

// Puts the real Orders frame in as mode 2 and adds helpers. Tests that use names call
// UseNameFields first, then Pupil, since Pupil looks the two name fields up in the document.
class OrdersModeTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        // Registered before the base SetUp for the same reason as in the Images fixture: the main
        // frame is created there.
        SetModeFrameFactory(2, [](const DocumentPtr& doc, QWidget* parent) -> CChildFrame* { return new COrdersFrame(doc, parent); });
        MainFrameTest::SetUp();
    }
    void TearDown() override
    {
        MainFrameTest::TearDown();
        SetModeFrameFactory(2, nullptr);
    }
    // The Orders mode shown at the tab, and the tab's page; null when either is missing.
    template <typename Page> Page* ShowOrdersPage(int tab)
    {
        // The mode is switched first, so that its frame and view are there to be asked for the
        // page. A page of another class than Page also gives null, through the cast at the end, so
        // a wrong tab number shows up as a failed assertion and not as a bad pointer.
        if (!frame->SetMode(2))
            return nullptr;
        auto* orders = dynamic_cast<COrdersFrame*>(frame->GetModeFrame(2));
        if (!orders || !orders->View())
            return nullptr;
        orders->View()->SelectTab(tab);
        return dynamic_cast<Page*>(orders->View()->Page(tab));
    }
    // Subjects named by their last and first name, as a school's list gives them.
    void UseNameFields()
    {
        // Starts from an empty set and hands it over whole, so the job ends up with just these two
        // fields.
        CDetailsFields fields;
        for (const auto& role : {std::make_pair(QStringLiteral("Last"), DSR_LAST_NAME), std::make_pair(QStringLiteral("First"), DSR_FIRST_NAME)}) {
            CDetailsField field;
            field.name = role.first;
            field.special = role.second;
            fields.Add(field);
        }
        document->SetItemDetailFields(fields);
    }
    CObjectID Pupil(const char* last, const char* first)
    {
        // The fields are read back from the document and found by their role, not by their name,
        // because the values are stored under the field's id.
        const CDetailsFields f = document->GetItemDetailFields();
        CDetailsValues values;
        values.SetValue(f.GetBySpecial(DSR_LAST_NAME).id, Variant(QString::fromUtf8(last)));
        values.SetValue(f.GetBySpecial(DSR_FIRST_NAME).id, Variant(QString::fromUtf8(first)));
        return document->CreateSubject(CObjectID(), QString(), values, QString());
    }
    // The pre-orders page shown with its tree filled, and the subject find field of the mode's
    // tools window; null when the page, the mode or its tools are missing.
    QLineEdit* ShowPreOrdersSubjectFind()
    {
        auto* page = ShowOrdersPage<CPreOrdersPage>(0);
        if (!page)
            return nullptr;
        // The page's tree is filled before the tools window is looked up, so a caller can type in
        // the find field straight away.
        page->FillTree();
        auto* orders = dynamic_cast<COrdersFrame*>(frame->GetModeFrame(2));
        // The tools window is found as a child of the orders frame, although it shows as a window
        // of its own.
        auto* tools = orders ? orders->findChild<COrdersToolsDlg*>() : nullptr;
        return tools ? tools->State(COrdersToolsDlg::Subject).findField : nullptr;
    }
};

} // namespace

TEST_F(OrdersModeTest, KeypadKeysFollowTheSelectionWithoutTheMenuBeingOpened)
{
    auto* page = ShowOrdersPage<CPreOrdersPage>(0);
    ASSERT_TRUE(page);
    page->FillTree();
    // The subject and the order are added after the tree was filled, so the two rows expected
    // below show that the page follows the document.
    const CTypedObjectID ann(OT_SUBJECT, document->CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("S1")));
    ASSERT_FALSE(document->EnterPreOrder(ann, QStringLiteral("/P1"), CObjectID(), CObjectID()).IsEmpty());
    // Rows count from 0: with two of them, row 1, selected further down, is the last.
    ASSERT_EQ(page->Grid()->GetRowCount(), 2);
    frame->activateWindow();
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    page->Grid()->setFocus();
    ASSERT_TRUE(page->Grid()->hasFocus());
    // The menus were last brought up to date with nothing selected: Mark paid was disabled then.
    page->Grid()->SelectAll(false);
    for (QAction* popup : frame->menuBar()->actions())
        frame->UpdateCommands(popup->menu());
    // As in the Images test, the entry is left disabled on purpose, so that the key press has to
    // bring the command up to date.
    ASSERT_FALSE(FindMenuCommand(frame->menuBar(), OrdersCmd::MarkPaid)->isEnabled());
    page->Grid()->SelectRow(1, true);
    // The keypad modifier has to be sent with the key, since the shortcut is the plus of the
    // number pad.
    QTest::keyClick(page->Grid(), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_TRUE(document->HasPreOrderPaid(ann, CObjectID())) << "Ctrl+Num+ marked the selected pre-order paid";
    // The selection is not renewed in between, so marking the order paid must have left its row
    // selected.
    QTest::keyClick(page->Grid(), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_FALSE(document->HasPreOrderPaid(ann, CObjectID())) << "Ctrl+Num- marked it unpaid";
}

TEST_F(OrdersModeTest, TheRetouchCommandsAreInTheOrdersMenuWithTheirKeysAndCompleteTheSelection)
{
    auto* page = ShowOrdersPage<CRetouchPage>(2);
    ASSERT_TRUE(page);
    const struct {
        UINT id;
        QKeySequence key;
        const char* tip;
    } commands[] = {
        {OrdersCmd::RetouchingCompleted, QKeySequence(QStringLiteral("Shift+Ctrl+R")), "Retouching commpleted for this order/component"},
        {OrdersCmd::EditImage, QKeySequence(QStringLiteral("Ctrl+E")), "Edit image with editing program"},
        {OrdersCmd::ExportImages, QKeySequence(QStringLiteral("Shift+Ctrl+E")), "Export images to disk"},
        {OrdersCmd::SelectAll, QKeySequence(QStringLiteral("Ctrl+A")), "Select all items"},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.id);
        QAction* action = FindMenuCommand(frame->menuBar(), c.id);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->shortcut(), c.key);
        EXPECT_EQ(action->statusTip(), QString::fromLatin1(c.tip));
    }
    const CTypedObjectID ann(OT_SUBJECT, document->CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("S1")));
    document->SetRetouchPending(ann, true, 0);
    // Three rows come from one pending subject; the one that can be completed is the third, row 2.
    ASSERT_EQ(page->Grid()->GetRowCount(), 3);
    QAction* complete = FindMenuCommand(frame->menuBar(), OrdersCmd::RetouchingCompleted);
    // Refreshes just the menu the entry sits in. Here nothing has been selected yet, so the first
    // result must be disabled, and the second, after the selection, enabled.
    frame->UpdateCommands(complete->parentWidget() ? qobject_cast<QMenu*>(complete->parentWidget()) : nullptr);
    EXPECT_FALSE(complete->isEnabled()) << "nothing selected";
    page->Grid()->SelectRow(2, true);
    frame->UpdateCommands(qobject_cast<QMenu*>(complete->parentWidget()));
    ASSERT_TRUE(complete->isEnabled());
    complete->trigger();
    EXPECT_FALSE(document->IsRetouchPending(ann));
    // Completing the only pending item takes away its row and one above it: three rows become one.
    EXPECT_EQ(page->Grid()->GetRowCount(), 1);
}

// Ctrl+I on the orders page opens the identification dialog over the job's online order items.
TEST_F(OrdersModeTest, IdentifyOrderEntitiesOpensTheDialogOverTheOnlineItems)
{
    ASSERT_TRUE(frame->SetMode(2));
    auto* orders = dynamic_cast<COrdersFrame*>(frame->GetModeFrame(2));
    ASSERT_TRUE(orders && orders->View());
    orders->View()->SelectTab(1);
    QAction* action = FindMenuCommand(frame->menuBar(), OrdersCmd::IdentifyOrderEntities);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
    COrderRecord order(OrderSourceOnline, 1, QDateTime(), QDate(2026, 3, 1), QStringLiteral("O1"), QString(), CTypedObjectID());
    COrderItemRecord item;
    item.OrderItemKey = QStringLiteral("O1-1");
    item.Copies = 1;
    // No subject has been created in this job, so the name on the item has nobody to match yet and
    // the item is left for the dialog to identify.
    item.Identify = std::make_shared<IdentifySubject>(QStringLiteral("Berg"), QStringLiteral("Ann"), QString(), QString());
    order.Items = {item};
    document->ImportOnlineOrder(order);
    // Stays at -1 if the dialog never appears, which tells that apart from a dialog that came up
    // with an empty table.
    int rows = -1;
    // The dialog holds trigger up until it is closed, so the code that reads and closes it has to
    // run from a timer started beforehand.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<OrdersItemsIdentifyDlg*>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            // Stopped before the click, so that no later tick finds the same dialog again while it
            // is closing.
            poll.stop();
            // The rows are read while the dialog is still open; after the click it may be gone.
            rows = dialog->itemsTable()->rowCount();
            dialog->button(QStringLiteral("Done"))->click();
        }
    });
    poll.start(10);
    frame->UpdateCommands(qobject_cast<QMenu*>(action->parentWidget()));
    // Checked before the trigger, because a disabled action would open nothing and leave only the
    // -1 to explain it.
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    EXPECT_EQ(rows, 1) << "the dialog listed the online item";
}

TEST_F(ImagesModeTest, ChromaKeyMenuPicksTheSpillColourAndAltArrowsPan)
{
    auto* images = dynamic_cast<CIndividualImagesFrame*>(frame->GetModeFrame(3));
    ASSERT_TRUE(images);
    CIndividualImagesView* view = images->View();
    QMenu* chroma = nullptr;
    // Found by its text with the & of its access key, so a changed access key makes this test fail
    // as well.
    for (QAction* a : frame->menuBar()->actions())
        if (a->text() == QLatin1String("Chroma &key"))
            chroma = a->menu();
    ASSERT_TRUE(chroma);
    QMenu* spill = nullptr;
    for (QAction* a : chroma->actions())
        if (a->menu() && a->text() == QLatin1String("Spill replacement"))
            spill = a->menu();
    ASSERT_TRUE(spill);
    // Searched for in the submenu and not in the whole menu bar, so the entry's place is tested
    // along with its presence.
    QAction* pick = FindMenuCommand(spill, ImagesCmd::OpPickSolidColor);
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->text(), QStringLiteral("&Pick solid color ..."));
    struct Case {
        UINT id;
        const char* key;
    } keys[] = {{ImagesCmd::PanLeft, "Alt+Left"}, {ImagesCmd::PanRight, "Alt+Right"}, {ImagesCmd::PanUp, "Alt+Up"}, {ImagesCmd::PanDown, "Alt+Down"}};
    for (const Case& c : keys) {
        SCOPED_TRACE(c.key);
        QAction* action = FindMenuCommand(chroma, c.id);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->shortcut(), QKeySequence::fromString(QString::fromLatin1(c.key)));
    }
    // The key itself: the pan command takes the chroma-key tool first.
    document->InsertImage(ImageTypeIndividual, CImageSource(), 1);
    frame->activateWindow();
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    view->List()->setFocus();
    // Without this the last check would prove nothing: the tool has to be another one before the
    // key is pressed.
    ASSERT_NE(view->GetTool(), ImageToolChromaKey);
    // The press goes to the list, which has the focus and could use an arrow key itself; with Alt
    // held it must reach the menu's shortcut.
    QTest::keyClick(view->List(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(view->GetTool(), ImageToolChromaKey);
}

// The spill replacements and the keyer's algorithms are menu entries that rewrite the selected
// image's chroma key through the keyer (here the tests' own).
TEST_F(ImagesModeTest, SpillReplacementAndAlgorithmEntriesRewriteTheSelectedKeys)
{
    auto* images = dynamic_cast<CIndividualImagesFrame*>(frame->GetModeFrame(3));
    ASSERT_TRUE(images);
    CIndividualImagesView* view = images->View();
    QMenu* chroma = nullptr;
    for (QAction* a : frame->menuBar()->actions())
        if (a->text() == QLatin1String("Chroma &key"))
            chroma = a->menu();
    ASSERT_TRUE(chroma);
    // Gives null when no submenu has the title, which the assertions below turn into a failure
    // before either menu is used.
    auto submenu = [&](const char* title) -> QMenu* {
        for (QAction* a : chroma->actions())
            if (a->menu() && a->text() == QLatin1String(title))
                return a->menu();
        return nullptr;
    };
    QMenu* spill = submenu("Spill replacement");
    QMenu* algorithm = submenu("Algorithm");
    ASSERT_TRUE(spill);
    ASSERT_TRUE(algorithm);
    struct Case {
        QMenu* menu;
        UINT id;
        const char* text;
        // The text the test keyer is expected to leave in the profile. The key is emptied before
        // each case, so it is the whole profile and not just its end.
        const char* added;
    } cases[] = {
        {spill, ImagesCmd::SpillSolidColor, "&Solid color", ";spill=-1"},
        {spill, ImagesCmd::SpillLastSolidColor, "&Last solid color", ";spill=7f7f7f"},
        {spill, ImagesCmd::SpillComplement, "&Complement", ";complement"},
        {spill, ImagesCmd::SpillDefocus, "&Defocus", ";defocus"},
        {algorithm, ImagesCmd::AlgorithmPrimatte, "Use Primatte algorithm", ";alg=0"},
        {algorithm, ImagesCmd::AlgorithmRTPlus, "Use Primatte RT+ algorithm", ";alg=1"},
    };
    document->InsertImage(ImageTypeIndividual, CImageSource(), 1);
    ASSERT_EQ(view->List()->GetCellCount(), 1);
    view->List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true);
    // Taken once and used for all the cases: they rewrite the same image, which stays selected.
    const CObjectID image = view->ImageOfCell(0);
    // This state is shared by the whole process. It is set back so that a colour picked in an
    // earlier test cannot change what the last solid colour gives here.
    PrimatteState::Get() = PrimatteState();
    // From here on the keyer is created from the tests' own class, so the profiles are known
    // texts. The registration is for the whole process and is taken back after the loop.
    ASSERT_EQ(CoRegisterBuiltinClass(CLSID_Primatte, BuiltinCreatorOf<imagestest::TestKeyer>()), S_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QAction* action = FindMenuCommand(c.menu, c.id);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->text(), QString::fromLatin1(c.text));
        // Each case starts from an empty key. Otherwise the second would begin with the first
        // one's ;spill=-1 and the exact comparison could not hold.
        document->SetImageChromaKey(image, CChromaKey());
        frame->UpdateCommands(c.menu);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_EQ(document->GetImageChromaKey(image).profile, QByteArray(c.added));
    }
    // Revoked so that tests run later in this process do not get the test keyer.
    CoRevokeBuiltinClass(CLSID_Primatte);
    // Create for unmatched sits in the Images menu, enabled with a selection of a writable job.
    const std::pair<UINT, const char*> create[] = {{ImagesCmd::CreateSubjects, "&Subjects ..."},
                                                  {ImagesCmd::CreateFamilies, "F&amilies ..."},
                                                  {ImagesCmd::CreateFolders, "F&olders ..."}};
    for (const auto& entry : create) {
        SCOPED_TRACE(entry.second);
        QAction* action = FindMenuCommand(frame->menuBar(), entry.first);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->text(), QString::fromLatin1(entry.second));
        EXPECT_TRUE(Enabled(entry.first));
    }
    // Takes away the only selected cell; the create entries, enabled a moment ago, need a
    // selection and must go off with it.
    view->List()->SetSelected(COwnerCellCtl::CellRef::Index(0), false);
    EXPECT_FALSE(Enabled(ImagesCmd::CreateSubjects));
}

TEST_F(ImagesModeTest, ImagesToolBarButtonsFollowTheFileAndJobCommands)
{
    ASSERT_EQ(frame->GetMode(), 3);
    auto* images = dynamic_cast<CIndividualImagesFrame*>(frame->GetModeFrame(3));
    ASSERT_TRUE(images);
    // Finds a button by the command id stored in its action's data. An action without data reads
    // as 0, so separators are passed over.
    auto button = [&](UINT id) -> QAction* {
        for (QAction* action : images->GetToolBar()->actions())
            if (action->data().toUInt() == id)
                return action;
        return nullptr;
    };
    struct Case {
        const char* name;
        UINT id;
        // The expected state of the button while the job is open and after it has been closed.
        bool withJob, withoutJob;
    } cases[] = {
        {"New", ID_FILE_NEW, true, true},
        {"Open", ID_FILE_OPEN, true, true},
        {"Save needs a job file", ID_FILE_SAVE, true, false},
        {"Delete is for database jobs", ID_FILE_DELETE, false, false},
        {"Export needs a job", ImagesCmd::Export, true, false},
    };
    // The tool bar does not rely on the menus having been refreshed: it is brought up to date by
    // this call, again after the job is closed.
    images->UpdateToolBar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second loop uses the buttons without checking them, which is all right because this
        // one has stopped the test if one is missing.
        ASSERT_TRUE(button(c.id));
        EXPECT_EQ(button(c.id)->isEnabled(), c.withJob);
        // Enabled works the state out anew through the menus, so the button and the entry are
        // compared as two separate results.
        EXPECT_EQ(button(c.id)->isEnabled(), Enabled(c.id)) << "as its menu command";
    }
    // Closes the job but not the main frame, so the images frame and its tool bar are still there
    // to be asked.
    Command(ID_FILE_CLOSE);
    images->UpdateToolBar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(button(c.id)->isEnabled(), c.withoutJob);
    }
}

} // namespace

namespace {

// The class of the modal dialog a menu entry opens; the dialog is closed as soon as it shows.
QString ModalOpenedBy(QAction* entry)
{
    // Stays empty when no modal window comes up, so the caller's comparison with a class name
    // fails and does not hang.
    QString opened;
    QTimer closer;
    closer.setInterval(20);
    // The trigger returns only after the dialog has closed, so the closing is done by a timer that
    // keeps ticking in the dialog's own event loop.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Only the first window's class is kept. A box that follows it is rejected too, but
            // does not replace the name.
            if (opened.isEmpty())
                opened = QString::fromLatin1(modal->metaObject()->className());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        }
    });
    closer.start();
    entry->trigger();
    closer.stop();
    return opened;
}

} // namespace

TEST_F(ImagesModeTest, EveryImageDialogAndBarOpensFromTheImagesModesMenus)
{
    // A real file is written because the dialogs and tools below need an image they can load,
    // unlike the tests above that get by with a name.
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(Path("one.jpg"), "JPG"));
    ASSERT_EQ(ImportImageFiles(*document, {Path("one.jpg")}, false).size(), 1);
    auto* images = dynamic_cast<CIndividualImagesFrame*>(frame->GetModeFrame(3));
    ASSERT_TRUE(images);
    CIndividualImagesView* view = images->View();
    // Lets the list take in the imported image before its first cell is selected.
    QCoreApplication::processEvents();
    view->List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true);
    ASSERT_EQ(view->GetSelectedImageKeys().size(), 1);
    // Answers OK to message boxes for the rest of the test, so that none waits for a user and
    // blocks the run.
    ScopedMessageBoxResponder answer([](const QString&, const QString&, UINT) { return IDOK; });
    const struct {
        UINT id;
        const char* dialog;
    } dialogs[] = {
        {ID_IMAGES_CHECK, "CCheckImagesDlg"},
        {ImagesCmd::MaskEdit, "CImageMaskDlg"},
        {ImagesCmd::MaskByColour, "CBitmapMaskDlg"},
        {ID_COLOR_MANAGEMENT, "CColorManagementDlg"},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.dialog);
        QAction* entry = FindMenuCommand(frame->menuBar(), d.id);
        ASSERT_TRUE(entry);
        // Checks the state and refreshes the entry in one go, so the trigger inside ModalOpenedBy
        // is not lost on a disabled action.
        ASSERT_TRUE(Enabled(d.id));
        EXPECT_EQ(ModalOpenedBy(entry), QString::fromLatin1(d.dialog));
    }
    // The correction bar: each value entry of the Images menu puts the focus into its edit.
    CImageCorrectDlg* bar = images->CorrectBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->GetMode(), 1);
    const struct {
        UINT id;
        CImageCorrectDlg::Value value;
    } values[] = {{32800, CImageCorrectDlg::W}, {32801, CImageCorrectDlg::X}, {32802, CImageCorrectDlg::Y},
                  {32817, CImageCorrectDlg::Q}, {32803, CImageCorrectDlg::I}, {32804, CImageCorrectDlg::C},
                  {32816, CImageCorrectDlg::U}, {32805, CImageCorrectDlg::R}, {32807, CImageCorrectDlg::G},
                  {32806, CImageCorrectDlg::B}};
    frame->activateWindow();
    for (const auto& v : values) {
        SCOPED_TRACE(v.id);
        QAction* entry = FindMenuCommand(frame->menuBar(), v.id);
        ASSERT_TRUE(entry);
        ASSERT_TRUE(Enabled(v.id));
        entry->trigger();
        // Asks the main window which of its widgets holds the focus inside it. This is known even
        // when the window is not the active one, so the test need not wait for activation.
        EXPECT_EQ(frame->focusWidget(), bar->Edit(v.value));
    }
    // The panels of the tools.
    const struct {
        UINT id;
        QWidget* panel;
    } panels[] = {{ImagesCmd::ToolAlpha, view->AlphaPanel()}, {ImagesCmd::ToolChromaKey, view->PrimattePanel()}};
    for (const auto& p : panels) {
        QAction* entry = FindMenuCommand(frame->menuBar(), p.id);
        ASSERT_TRUE(entry);
        entry->trigger();
        EXPECT_TRUE(p.panel->isVisible()) << p.id;
    }
    // These two are only checked for being enabled; they are not run.
    for (UINT id : {ImagesCmd::SetAlphaDefault, ImagesCmd::SetOriginalDefault})
        EXPECT_TRUE(Enabled(id)) << id;
}

namespace {

// Answers the order window once it is up with a package code and Enter; counts the windows.
struct OrderWindowAnswer {
    // The timer calls back with this object's address, so the object has to stay where it is and
    // outlive the orders it answers. It must exist before F3 is pressed, since the order window is
    // modal.
    explicit OrderWindowAnswer(QString typed) : code(std::move(typed))
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // The window already answered is skipped, so ticks that come while it is closing
            // neither type the code twice nor count it again.
            if (!dialog || dialog->objectName() != QLatin1String("COrderCodeDlg") || dialog == last)
                return;
            last = dialog;
            ++shown;
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("code"));
            // A window without the field is rejected, so that it cannot stay open and block the
            // test; it has been counted by then.
            if (!field)
                return dialog->reject();
            // The code is read at this moment, so a test may change it between two orders without
            // making a new answerer.
            QTest::keyClicks(field, code);
            QTest::keyClick(field, Qt::Key_Return);
        });
        timer.start();
    }
    QString code;
    QTimer timer;
    // Becomes null when the window is destroyed. A later window that happens to get the same
    // address is therefore still taken as a new one.
    QPointer<QDialog> last;
    int shown = 0;
};

} // namespace

// The paper orders of two pupils keyed as an operator does: the pupil's name typed in the
// subject find field and Enter, then F3 and the package code, then the next pupil. F3 works from
// the find field, where the focus is after each order.
TEST_F(OrdersModeTest, PupilsFoundByNameAreOrderedWithF3FromTheFindField)
{
    // Has to come before the pupils, whose values are stored under the ids of these fields.
    UseNameFields();
    const CObjectID anna = Pupil("MacDonald", "Anna");
    const CObjectID bob = Pupil("Lee", "Bob");
    QLineEdit* find = ShowPreOrdersSubjectFind();
    ASSERT_TRUE(find);
    frame->activateWindow();
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));

    OrderWindowAnswer answer(QStringLiteral("A"));
    const auto order = [&](const char* typed, const CObjectID& expected) {
        SCOPED_TRACE(typed);
        find->setFocus();
        // The text of the order before is still in the field; selecting it makes the typing
        // replace it.
        find->selectAll();
        QTest::keyClicks(find, QString::fromUtf8(typed));
        // Gives the search time to run and the pick list time to appear before Enter is pressed.
        QTest::qWait(300);
        // The offscreen platform activates every window it shows, the pick list too; a desktop
        // leaves the main window active, as this does.
        if (QApplication::activeWindow() != frame.get()) {
            QApplication::setActiveWindow(frame.get());
            find->setFocus();
        }
        QTest::keyClick(find, Qt::Key_Return);
        // A fatal failure here leaves only this lambda, so the next pupil is still tried and the
        // count at the end fails too.
        ASSERT_TRUE(find->hasFocus()) << "the find field keeps the focus after a choice";
        const int before = answer.shown;
        // Sent to whatever holds the focus, as a keyboard would, so a focus that had moved away
        // would be noticed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QTest::qWait(50);
        // Compared with the count taken just before: for the first pupil 0 becomes 1, for the
        // second 1 becomes 2.
        EXPECT_EQ(answer.shown, before + 1) << "F3 from the find field opens the order window";
        EXPECT_TRUE(document->HasPreOrder(CTypedObjectID(OT_SUBJECT, expected), CObjectID())) << "ordered for the pupil found";
    };
    // Part of the last name in small letters is enough: macd finds MacDonald.
    order("macd", anna);
    order("lee", bob);
    EXPECT_EQ(answer.shown, 2);
}

// F3 from the find field before Enter: a text with one match orders for that pupil, as Enter would
// have chosen it; a text that leaves the choice open refuses, names the choice needed, and orders
// for nobody (the pupil chosen before least of all).
TEST_F(OrdersModeTest, F3FromTheFindFieldOrdersOnlyForThePupilItsTextFinds)
{
    UseNameFields();
    const CObjectID anna = Pupil("MacDonald", "Anna");
    const CObjectID khan = Pupil("Khan", "Omar");
    // Two pupils share this last name, so lee leaves the choice open while lee b finds one of
    // them.
    const CObjectID bob = Pupil("Lee", "Bob");
    const CObjectID dan = Pupil("Lee", "Dan");
    QLineEdit* find = ShowPreOrdersSubjectFind();
    ASSERT_TRUE(find);
    auto* tools = frame->GetModeFrame(2)->findChild<COrdersToolsDlg*>();
    ASSERT_TRUE(tools);
    frame->activateWindow();
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    QStringList messages;
    // Collects the texts and answers OK, so a refusal can be examined and does not block the key
    // press that caused it.
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        messages << text;
        return IDOK;
    });
    // Gives the pupil's code as the document holds it; the checks below count an empty text as no
    // order.
    const auto code = [this](const CObjectID& subject) {
        return document->GetPreOrderCode(CTypedObjectID(OT_SUBJECT, subject), CObjectID());
    };

    OrderWindowAnswer answer(QStringLiteral("A"));
    // Types the text, Enter when asked, then F3; whether the order window showed.
    const auto f3 = [&](const char* typed, bool enter) {
        find->setFocus();
        find->selectAll();
        QTest::keyClicks(find, QString::fromUtf8(typed));
        QTest::qWait(300);
        if (QApplication::activeWindow() != frame.get()) {
            QApplication::setActiveWindow(frame.get());
            find->setFocus();
        }
        // Without Enter nobody has been chosen from the text yet, and F3 has to settle the choice
        // by itself.
        if (enter)
            QTest::keyClick(find, Qt::Key_Return);
        const int before = answer.shown;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QTest::qWait(50);
        // True only for exactly one new window; none and two both give false.
        return answer.shown == before + 1;
    };
    ASSERT_TRUE(f3("macd", true));
    // The entry mode (package code first or pack layout first) depends on the job; the codes
    // entered differ from it in their last letter only.
    const QString first = code(anna);
    ASSERT_TRUE(first.endsWith(QLatin1Char('A'))) << first.toStdString();
    // Takes the last letter off the first pupil's code and puts another in its place: if the first
    // were xA, entered("B") would be xB. The job's own form of the code thus need not be known
    // here.
    const auto entered = [&first](const char* letter) { return first.chopped(1) + QLatin1String(letter); };

    answer.code = QStringLiteral("B");
    EXPECT_TRUE(f3("khan", false)) << "one match is taken as Enter would";
    // The code B on this pupil and A still on the one before show that the order went to the pupil
    // the text finds, not to the one chosen last.
    EXPECT_EQ(code(khan), entered("B"));
    EXPECT_EQ(code(anna), entered("A")) << "the pupil chosen before keeps her order";
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    struct {
        const char* typed;
        const char* message;
    } refused[] = {
        {"lee", "2 subjects match \"lee\". Choose the subject to order for"},
        {"zzz", "No subject matches \"zzz\". Choose the subject to order for"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        // The count before the key press, since the tools window keeps adding to it; only a rise
        // is asked for, not a number of beeps.
        const int beeps = tools->BeepCount();
        // A letter no pupil has so far: were the window to open after all, a C in somebody's code
        // would show who was ordered for.
        answer.code = QStringLiteral("C");
        EXPECT_FALSE(f3(c.typed, false)) << "the order window stays shut";
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().contains(QString::fromUtf8(c.message))) << messages.first().toStdString();
        EXPECT_TRUE(messages.first().contains(QLatin1String("No order was added.")));
        EXPECT_GT(tools->BeepCount(), beeps);
        EXPECT_TRUE(find->hasFocus());
        // All four pupils are looked at after each refusal: the two with orders keep them letter
        // for letter, and the two who match lee still have none.
        EXPECT_EQ(code(khan), entered("B"));
        EXPECT_EQ(code(anna), entered("A"));
        EXPECT_TRUE(code(bob).isEmpty());
        EXPECT_TRUE(code(dan).isEmpty());
    }
    // Several matches among which the chosen pupil is: the order is hers, as the text allows.
    answer.code = QStringLiteral("D");
    // The longer text finds one of the two and Enter chooses him, which sets up the case below: a
    // pupil already chosen who is also among the matches of a shorter text.
    ASSERT_TRUE(f3("lee b", true));
    const QString once = code(bob);
    EXPECT_EQ(once, entered("D"));
    messages.clear();
    // The same text was refused above. The difference is that one of its two matches is now the
    // chosen pupil, so the order is taken without a message.
    EXPECT_TRUE(f3("lee", false));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // The second order is added to the first: the code must still begin with the old one and be
    // longer. Equal texts would mean that nothing was ordered.
    EXPECT_TRUE(code(bob).startsWith(once) && code(bob) != once) << code(bob).toStdString();
    // The other pupil of that name matches the text as well and must not have received the order.
    EXPECT_TRUE(code(dan).isEmpty());
}
