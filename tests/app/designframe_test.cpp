// The Template designer mode in the main window: F10 and its menus, bars and keys, the commands'
// enabling without a design, New with its kind dialog, holes drawn with the tool, properties,
// Save as and reopening read back by python3-olefile, Close & compact (also with a failed
// write), the save question's Cancel and No, the Versions commands, the Template report's open.
#include "app/childframe.h"
#include "app/commandids.h"
#include "app/designframe.h"
#include "app/mainframe.h"
#include "app/menuresources.h"
#include "app/appevents.h"
#include "app/corvelapp.h"
#include "core/windowstate.h"
#include "design/designfile.h"
#include "design/designs.h"
#include "design/designtemplate.h"
#include "document/createdocument.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "tests/app/appfixture.h"
#include "tests/support/testenv.h"
#include "tests/support/testmetafiles.h"
#include "views/controls/alphatoolbar.h"
#include "views/design/designcutmarksdlg.h"
#include "views/design/designeffectsdlg.h"
#include "tests/views/design/testlayereffects.h"
#include "views/design/designeditpagedlg.h"
#include "views/design/designeditbarcodedlg.h"
#include "views/design/designeditfilldlg.h"
#include "views/design/designedittextdlg.h"
#include "views/design/designeditattributedlg.h"
#include "views/design/designeditholderdlg.h"
#include "zorimage/labeledimage.h"
#include "zorimage/textimage.h"
#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "zorimage/effectinterfaces.h"
#include "zorimage/enginecalls.h"
#include "design/designengine.h"
#include "zorimage/barcodeimage.h"
#include "views/design/designimageview.h"
#include "views/design/designnewdlg.h"
#include "views/design/designpropertiesdlg.h"
#include "views/design/designtoolsdlg.h"
#include "views/imagedialogs/bitmapmaskdlg.h"
#include "views/imagedialogs/imagemaskdlg.h"
#include "zorimage/engine.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Stands in for the person at the screen, so no message box or file chooser stops a test. The
// fixture installs it through ScopedUserInterface. A test sets answer and file before it sends a
// command and reads texts afterwards.
class DesignerAnswers : public UserInterface {
public:
    int MessageBox(const QString&, const QString& text, UINT) override
    {
        texts << text;
        return answer;
    }
    QStringList ChooseFiles(const FileChoice&, QWidget*) override
    {
        // An empty path gives an empty list, which stands for a chooser closed without a choice.
        return file.isEmpty() ? QStringList() : QStringList{file};
    }
    // Grows over the whole test, so a test clears it just before the step whose messages it wants
    // to count.
    QStringList texts;
    // With No as the default, a step that replaces a changed design discards it and goes on. A
    // test that wants the design kept has to set IDCANCEL first.
    int answer = IDNO;
    QString file;
};

// Runs step on the first modal dialog of the class that shows while the timer lives.
template <class Dialog> std::unique_ptr<QTimer> OnDesignerDialog(std::function<void(Dialog*)> step)
{
    // The caller has to hold the returned timer in a named variable while the command runs. The
    // modal dialog keeps the command from returning, and the step runs from the timer inside the
    // dialog's own event loop. Letting the timer go ends the polling, for instance when the dialog
    // never came up.
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(5);
    // The lambda takes the plain pointer because the unique_ptr is handed to the caller. The
    // connection belongs to the timer, so it ends with it and the pointer is not used after that.
    QTimer* raw = timer.get();
    QObject::connect(raw, &QTimer::timeout, [raw, step] {
        // With no modal widget, or one of another class, the cast gives null and the timer simply
        // looks again 5 ms later.
        if (auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget())) {
            // Stopped before the step, so that a tick during the step or a later dialog of the
            // same class does not run it again.
            raw->stop();
            step(dialog);
        }
    });
    timer->start();
    return timer;
}

// The stream and storage names of a compound file as python3-olefile lists them.
QStringList OleEntries(const QString& path)
{
    // The file is read by a separate program, so the check does not depend on the application's
    // own reader. An entry found as the parts A and B is printed as A/B, one entry to a line.
    QProcess python;
    python.start(testenv::Python(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import olefile,sys\n"
                                 "o=olefile.OleFileIO(sys.argv[1])\n"
                                 "print('\\n'.join('/'.join(e) for e in o.listdir(streams=True, storages=True)))"),
                  path});
    // A timeout or a Python error is recorded as a failure, but the function still returns
    // whatever was printed. The callers' checks for single streams then fail as well.
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Gives an empty array when the file can't be opened. Two unreadable files would therefore compare
// equal, so a caller should first check that the bytes it starts from are not empty.
QByteArray DesignerFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs each test in a real main frame switched to mode 8, with a new folder for its files and
// scripted answers for its questions. The helpers work at three levels: Menu, Enabled and Checked
// read the menu's state, Command sends an id to the frame, and DrawHole plays mouse events into
// the canvas.
class DesignerModeTest : public AppProfileTest {
protected:
    static void SetUpTestSuite()
    {
        // Registered once, before the suite's first test. The tests create engine objects by class
        // id, such as the inner glow effect, and need the registration for that.
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
    }
    void SetUp() override
    {
        // The base class comes first, then the reset of the globals, and the options are set last
        // so that the reset can't undo them.
        AppProfileTest::SetUp();
        testenv::ResetGlobals();
        folder = testenv::NewFolder(QStringLiteral("designermode"));
        GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
        DocumentJobTypesOption() = 1;
        SetLastWindowMode(0);
        document = MakeDocument(BackEndJobFile);
        // Installed before the frame is created, so that a question asked while the frame starts
        // already goes to the scripted answers.
        ui = std::make_unique<ScopedUserInterface>(&answers);
        frame = std::make_unique<CMainFrame_Item>(document);
        ASSERT_TRUE(frame->Create());
        frame->show();
        frame->SetMode(8);
        // The tests use Designer() without a null check. A fatal failure here makes GoogleTest
        // skip the test body, so that use is covered.
        ASSERT_TRUE(Designer());
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp. The frame was built on the document and may
        // still ask through the installed interface while it closes, so it goes before both.
        frame.reset();
        ui.reset();
        document.reset();
        AppProfileTest::TearDown();
    }
    // Asks the frame anew on each call. The cast gives null if mode 8 has no frame or one of
    // another class.
    CDesignFrame* Designer() { return dynamic_cast<CDesignFrame*>(frame->GetModeFrame(8)); }
    // Finds the menu item of a command with its state brought up to date. No menu is opened here,
    // so the popups are refreshed by hand first. The state is that of the moment of the call, so
    // ask again after a command has run. Gives null for an id that no menu holds.
    QAction* Menu(UINT id)
    {
        for (QAction* popup : frame->menuBar()->actions())
            if (popup->menu())
                frame->UpdateCommands(popup->menu());
        return FindMenuCommand(frame->menuBar(), id);
    }
    // A missing item is recorded as a failure besides returning false. Without that,
    // EXPECT_FALSE(Enabled(id)) would pass for a command that is not in the menus at all.
    bool Enabled(UINT id)
    {
        QAction* action = Menu(id);
        EXPECT_TRUE(action) << id;
        return action && action->isEnabled();
    }
    // Unlike Enabled, says nothing about a missing item and returns false. A check that something
    // is unchecked should go together with an Enabled call for the same id.
    bool Checked(UINT id)
    {
        QAction* action = Menu(id);
        return action && action->isChecked();
    }
    // Goes straight to the frame and not through the menu item, so the item's enabled state plays
    // no part on this path. That lets a test send a command whose item is disabled.
    void Command(UINT id) { frame->OnCommand(id); }
    // File New through the kind dialog's button.
    void NewDesign(int button)
    {
        // Has to exist before the command is sent, because the command does not return while the
        // kind dialog is open. If the save question is answered with Cancel and New ends there,
        // the unused timer goes with this scope.
        const auto answer =
            OnDesignerDialog<CDesignNewDlg>([button](CDesignNewDlg* dialog) { dialog->Button(button)->click(); });
        Command(DesignFrameCmd::New);
    }
    // Draws a hole with the tool over the page fractions given.
    void DrawHole(double x0, double y0, double x1, double y1)
    {
        // Plays the whole gesture: the tool is chosen, the frame is dragged out, and the dialog
        // that follows is accepted by a timer.
        CDesignImageView* view = Designer()->View();
        view->OnCommand(CDesignImageView::kHoleCommand);
        // The hole's dialog opens on the drawn frame: OK with what it shows.
        QTimer answer;
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [&answer] {
            if (auto* dialog = dynamic_cast<CDesignEditHolderDlg*>(QApplication::activeModalWidget())) {
                answer.stop();
                dialog->accept();
            }
        });
        // Started before the mouse events, since the dialog's event loop runs inside the drag's
        // last step and nothing after that step could answer it.
        answer.start();
        CImageCompositeCtrl& ctrl = view->Control();
        // The page's rectangle inside the control, in pixels. Fractions are measured from it: on a
        // page 200 wide that starts at 50, the fraction 0.25 gives 50 + 50 = 100. The conversion
        // cuts off the part after the point.
        const QRect page = ctrl.GetLayout().composition;
        auto at = [&](double x, double y) {
            return QPoint(page.left() + int(page.width() * x), page.top() + int(page.height() * y));
        };
        ctrl.OnLButtonDown(Qt::NoModifier, at(x0, y0));
        // A first move to the middle of the drag, then one to its end, as a mouse would report
        // them. From 0.1 to 0.4 the middle is 0.25.
        ctrl.OnMouseMove(Qt::NoModifier, at((x0 + x1) / 2, (y0 + y1) / 2));
        ctrl.OnMouseMove(Qt::NoModifier, at(x1, y1));
        ctrl.OnLButtonUp(Qt::NoModifier, at(x1, y1));
    }
    // Counts the elements of the version and orientation being edited, not of the whole design. No
    // design gives -1, which keeps that case apart from the 0 of an empty page.
    LONG Children()
    {
        CDesignTemplate* design = Designer()->GetDesign();
        if (!design)
            return -1;
        ComPtr<zorImage::ICompositeImage> composite =
            ComPtr<IUnknown>(Designer()->GetVersionImage().Get()).As<zorImage::ICompositeImage>();
        LONG count = -1;
        composite->get_Count(&count);
        return count;
    }
    // A saved fixed-size item design with holes, opened in the designer.
    QString SavedDesign(const char* name, int holes)
    {
        // Button 3080 makes the kind with the value 2, the fixed-size item.
        NewDesign(3080);
        // Stacks the holes from top to bottom, each filling 0.6 of its share of the height so that
        // none touch. With 2 holes the first runs from 0.05 to 0.32 and the second from 0.5 to
        // 0.77; with 12 the last ends at 0.92. Multiplying by 0.9 first makes the division one of
        // doubles.
        for (int i = 0; i < holes; ++i)
            DrawHole(0.1, 0.05 + 0.9 * i / holes, 0.5, 0.05 + 0.9 * (i + 0.6) / holes);
        EXPECT_EQ(Children(), holes);
        const QString path = folder + QLatin1Char('/') + QString::fromLatin1(name);
        // Save as asks the scripted chooser for its path. The path stays set afterwards, so a
        // later Open would be given the same file until the test changes it.
        answers.file = path;
        Command(DesignFrameCmd::SaveAs);
        EXPECT_TRUE(QFile::exists(path));
        return path;
    }

    QString folder;
    DocumentPtr document;
    // Declared before ui and frame, so it is destroyed after them and the pointer given to
    // ScopedUserInterface stays valid for as long as it is used.
    DesignerAnswers answers;
    std::unique_ptr<ScopedUserInterface> ui;
    std::unique_ptr<CMainFrame_Item> frame;
};

TEST_F(DesignerModeTest, F10ShowsTheDesignerWithItsMenusBarsAndKeys)
{
    // SetUp already left the frame in the designer, so it has to go to another mode first for F10
    // to have something to change.
    frame->SetMode(3);
    // The replaced menu bars, deleted later, go with their shortcuts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::setActiveWindow(frame.get());
    // The key goes to the widget with the focus, as a typed one would, or to the frame when
    // nothing has it.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : frame.get();
    QTest::keyClick(focus, Qt::Key_F10);
    ASSERT_EQ(frame->GetMode(), 8) << "F10";
    EXPECT_TRUE(Designer()->isVisible());
    QStringList titles;
    for (QAction* a : frame->menuBar()->actions())
        titles << a->text();
    for (const char* title : {"&File", "&Edit", "&Layout", "&Image", "&Versions", "&Help"})
        EXPECT_TRUE(titles.contains(QString::fromLatin1(title))) << title;
    // Each command's id with its first key. The id must be found in a menu, and the key is
    // compared as a sequence, so the spelling in this table need not match the menu's text.
    const struct {
        UINT id;
        const char* key;
    } keys[] = {{DesignFrameCmd::New, "Ctrl+N"},
                {DesignFrameCmd::Open, "Ctrl+O"},
                {DesignFrameCmd::Save, "Ctrl+S"},
                {CDesignImageView::kUndoCommand, "Ctrl+Z"},
                {CDesignImageView::kRedoCommand, "Ctrl+Y"},
                {CDesignImageView::kCutCommand, "Ctrl+X"},
                {CDesignImageView::kCopyCommand, "Ctrl+C"},
                {CDesignImageView::kPasteCommand, "Ctrl+V"},
                {CDesignImageView::kDeleteCommand, "Del"},
                {CDesignImageView::kMoveUpCommand, "Shift+Ctrl+PgUp"},
                {CDesignImageView::kMoveToBottomCommand, "Shift+Ctrl+End"},
                {CDesignImageView::kAlignLeftCommand, "Shift+Ctrl+L"},
                {CDesignImageView::kAlignCentresHorizontallyCommand, "Shift+Ctrl+X"},
                {CDesignImageView::kSameAngleCommand, "Shift+Ctrl+A"},
                {CDesignImageView::kSetEffectsCommand, "Ctrl+E"},
                {CDesignImageView::kCopyEffectsCommand, "Shift+Alt+E"},
                {CDesignImageView::kPasteEffectsCommand, "Shift+Ctrl+E"},
                {ID_MODE_DESIGNER, "F10"}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.id);
        QAction* action = Menu(k.id);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->shortcut(), QKeySequence::fromString(QString::fromLatin1(k.key)));
    }
    // Undo has a second key. value(1) gives an empty sequence if there is none, so the check would
    // fail and not read past the end of the list.
    EXPECT_EQ(Menu(CDesignImageView::kUndoCommand)->shortcuts().value(1), QKeySequence(Qt::ALT | Qt::Key_Backspace));
    // The five bars with their buttons, in the order of creation.
    const struct {
        UINT resource;
        const char* name;
        int buttons;
    } bars[] = {{CDesignFrame::kMainBar, "Main", 3},          {CDesignFrame::kComponentsBar, "Components", 10},
                {CDesignFrame::kToolsBar, "Tools", 18},       {CDesignFrame::kLayoutBar, "Layout", 4},
                {CDesignFrame::kOrientationBar, "Orientation", 3}};
    for (const auto& b : bars) {
        SCOPED_TRACE(b.name);
        CAlphaToolBar* bar = Designer()->Bar(b.resource);
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->windowTitle(), QString::fromLatin1(b.name));
        int buttons = 0;
        // A button's action carries its command id as data. Actions whose data is 0 are no
        // commands and are left out of the count.
        for (QAction* a : bar->actions())
            buttons += a->data().toUInt() != 0;
        EXPECT_EQ(buttons, b.buttons);
    }
    EXPECT_EQ(Designer()->Bar(CDesignFrame::kMainBar)->Button(DesignFrameCmd::Save)->toolTip(), QStringLiteral("Save File"));
    // The graphic tool and Set Mask: a menu item and a button each.
    const struct {
        UINT id;
        UINT bar;
        const char* text;
        const char* tip;
    } graphicCommands[] = {{CDesignImageView::kGraphicCommand, CDesignFrame::kComponentsBar, "&Graphic", "Add Graphic"},
                           {CDesignImageView::kSetMaskCommand, CDesignFrame::kLayoutBar, "Set &Mask", "Set Mask"}};
    for (const auto& g : graphicCommands) {
        SCOPED_TRACE(g.text);
        ASSERT_TRUE(Menu(g.id));
        // The menu text may carry the key after a tab, so only the part before the tab is
        // compared.
        EXPECT_EQ(Menu(g.id)->text().section(QLatin1Char('\t'), 0, 0), QString::fromLatin1(g.text));
        ASSERT_TRUE(Designer()->Bar(g.bar)->Button(g.id));
        EXPECT_EQ(Designer()->Bar(g.bar)->Button(g.id)->toolTip(), QString::fromLatin1(g.tip));
    }
    ASSERT_TRUE(Designer()->ToolsBar());
    EXPECT_EQ(Designer()->ToolsBar()->windowTitle(), QStringLiteral("Tools"));
    // The pointers are compared, not the contents: the Tools bar and the canvas must hold the very
    // design the frame holds, or an edit made in one would not reach the others.
    NewDesign(3078);
    EXPECT_EQ(Designer()->ToolsBar()->GetDesign(), Designer()->GetDesign()) << "the bar shares the design";
    EXPECT_EQ(Designer()->View()->GetDesign(), Designer()->GetDesign());
}

TEST_F(DesignerModeTest, EveryBarButtonShowsAtAnyFrameWidth)
{
    NewDesign(3078);
    // Goes from wide to narrow on one frame, so each width also tests the layout that follows a
    // resize.
    for (int width : {1100, 800, 500}) {
        SCOPED_TRACE(width);
        frame->resize(width, 700);
        // The new size reaches the bars through events. Without this the geometry read below would
        // be that of the previous width.
        QApplication::processEvents();
        for (UINT resource : {581u, 521u, 520u, 619u, 582u}) {
            CAlphaToolBar* bar = Designer()->Bar(resource);
            ASSERT_TRUE(bar) << resource;
            const QRect shown = bar->rect();
            for (QAction* action : bar->actions()) {
                if (!action->data().toUInt() || !action->isVisible())
                    continue;
                QWidget* button = bar->widgetForAction(action);
                ASSERT_TRUE(button);
                // A tool bar hides the buttons it has no room for and offers them behind an
                // extension arrow, so a hidden button shows that the bar did not fit.
                EXPECT_TRUE(button->isVisible()) << resource << " " << action->data().toUInt() << " hides behind the overflow";
                // Both rectangles are in the bar's own coordinates. A button that is visible but
                // cut off at the edge fails here.
                EXPECT_TRUE(shown.contains(button->geometry())) << resource << " " << action->data().toUInt();
            }
            // The bar's right edge in the designer's coordinates. A bar that starts at 300 and is
            // 180 wide ends at 480 and must not pass the designer's width.
            EXPECT_LE(bar->mapTo(Designer(), QPoint(bar->width(), 0)).x(), Designer()->width()) << resource;
        }
        QWidget* tools = Designer()->ToolsBar();
        EXPECT_LE(tools->mapTo(Designer(), QPoint(tools->width(), 0)).x(), Designer()->width()) << "the Tools bar";
    }
}

TEST_F(DesignerModeTest, WithoutADesignTheFileAndVersionsCommandsAreDisabledAndUnchecked)
{
    // These three need no design and must work in an empty designer, since New and Open are how a
    // design gets there.
    EXPECT_TRUE(Enabled(DesignFrameCmd::New));
    EXPECT_TRUE(Enabled(DesignFrameCmd::Open));
    EXPECT_TRUE(Enabled(ID_DESIGNER_OPTIONS));
    for (UINT id : std::initializer_list<UINT>{DesignFrameCmd::Save, DesignFrameCmd::SaveAs, DesignFrameCmd::CloseCompact, DesignFrameCmd::Properties,
                    DesignFrameCmd::NormalVersion, DesignFrameCmd::CustomerVersion, DesignFrameCmd::PreviewVersion,
                    DesignFrameCmd::CustomizeVersion, DesignFrameCmd::HorizontalVersion, DesignFrameCmd::VerticalVersion,
                    DesignFrameCmd::MakeCustomer, DesignFrameCmd::DiscardCustomer, DesignFrameCmd::MakePreview,
                    DesignFrameCmd::DiscardPreview, DesignFrameCmd::MakeCustomize, DesignFrameCmd::DiscardCustomize,
                    DesignFrameCmd::DifferentOrientationVersions, DesignFrameCmd::SameOrientationVersion,
                    CDesignImageView::kHoleCommand, CDesignImageView::kShowGridCommand,
                    CDesignImageView::kSetEffectsCommand, CDesignImageView::kCopyEffectsCommand,
                    CDesignImageView::kPasteEffectsCommand}) {
        SCOPED_TRACE(id);
        // Enabled comes with Checked for a reason: it reports an id missing from the menus, which
        // Checked would pass over.
        EXPECT_FALSE(Enabled(id));
        EXPECT_FALSE(Checked(id));
    }
    // The tool bar's buttons follow the same rules.
    Designer()->UpdateToolBar();
    // The buttons keep their state until UpdateToolBar is called, so they are read after it.
    EXPECT_FALSE(Designer()->Bar(CDesignFrame::kMainBar)->Button(DesignFrameCmd::Save)->isEnabled());
    EXPECT_TRUE(Designer()->Bar(CDesignFrame::kMainBar)->Button(DesignFrameCmd::New)->isEnabled());
}

TEST_F(DesignerModeTest, ANewDesignWithHolesAndPropertiesIsSavedAndComesBack)
{
    const QString path = SavedDesign("Item.pit", 2);
    EXPECT_EQ(Designer()->GetDesign()->GetType(), DesignKindPackPlateSized) << "Item Fixed";
    // Close & compact is offered for a design that was opened from a file. Having a file through
    // Save as is not enough, and the same design reopened below does get the command.
    EXPECT_FALSE(Enabled(DesignFrameCmd::CloseCompact)) << "made by New, even after Save as";
    EXPECT_TRUE(frame->windowTitle().endsWith(QStringLiteral(" - ") + path)) << frame->windowTitle().toStdString();
    // The edits are reached by control id. Read back below, 3091 is Description, 3092 Key, 3093
    // PriceCode, 3376 SizeCode, 3413 LimitCode and 4123 DefaultItem. Key is emptied on purpose, to
    // see that an empty text also comes back empty.
    const auto answer = OnDesignerDialog<CDesignPropertiesDlg>([](CDesignPropertiesDlg* dialog) {
        dialog->Edit(3091)->setText(QStringLiteral("An item"));
        dialog->Edit(3092)->setText(QString());
        dialog->Edit(3093)->setText(QStringLiteral("P1"));
        dialog->Edit(3376)->setText(QStringLiteral("S1"));
        dialog->Edit(3413)->setText(QStringLiteral("a;b"));
        dialog->Edit(4123)->setText(QStringLiteral("Default"));
        dialog->Component()->setChecked(true);
        dialog->accept();
    });
    Command(DesignFrameCmd::Properties);
    EXPECT_EQ(Designer()->GetDesign()->Description, QStringLiteral("An item"));
    // Marked as changed by hand, so that the check after Save can only pass if Save took the mark
    // away.
    Designer()->GetDesign()->SetDirty();
    Command(DesignFrameCmd::Save);
    EXPECT_FALSE(Designer()->GetDesign()->IsDirty());
    // Looks for the streams by name among all entries, so further streams in the file do no harm.
    const QStringList entries = OleEntries(path);
    for (const char* stream : {"@Header", "@Attributes", "@Images"})
        EXPECT_TRUE(entries.contains(QString::fromLatin1(stream))) << stream << " in " << entries.join(QLatin1Char(' ')).toStdString();

    // The Template report's open: another design replaces this one.
    ASSERT_TRUE(Designer()->OpenTemplateFile(path));
    // Used only up to Close & compact. After that the designer holds no design, and the pointer
    // must not be followed.
    CDesignTemplate* reopened = Designer()->GetDesign();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(Children(), 2);
    EXPECT_EQ(reopened->Description, QStringLiteral("An item"));
    EXPECT_EQ(reopened->Key, QString());
    EXPECT_EQ(reopened->PriceCode, QStringLiteral("P1"));
    EXPECT_EQ(reopened->SizeCode, QStringLiteral("S1"));
    EXPECT_EQ(reopened->LimitCode, QStringLiteral("a;b")) << "item tags as typed";
    EXPECT_EQ(reopened->DefaultItem, QStringLiteral("Default"));
    EXPECT_TRUE(reopened->IsComponent());
    EXPECT_TRUE(Enabled(DesignFrameCmd::CloseCompact)) << "an opened file";

    // Close & compact: the canvas is empty, the caption bare, the file a compacted copy.
    Command(DesignFrameCmd::CloseCompact);
    EXPECT_FALSE(Designer()->GetDesign());
    EXPECT_FALSE(Designer()->View()->Control().GetComposition());
    EXPECT_FALSE(frame->windowTitle().contains(QStringLiteral(" - ")));
    // The compacted copy is written beside the file under this name and must be gone once it has
    // taken the file's place.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".cmp")));
    EXPECT_TRUE(OleEntries(path).contains(QStringLiteral("@Header")));
    // Opening the result shows that compacting kept the holes and the properties, and not just a
    // readable header.
    ASSERT_TRUE(Designer()->OpenTemplateFile(path));
    EXPECT_EQ(Children(), 2);
    EXPECT_EQ(Designer()->GetDesign()->Description, QStringLiteral("An item"));
}

// The compacted design keeps the file's mode (a lab's shared designs are group-writable), and a
// copy a killed compaction left beside it is cleared by the next one.
TEST_F(DesignerModeTest, CloseAndCompactKeepsTheModeAndClearsACopyAKilledRunLeft)
{
    // Saves three holes, then compacts with a leftover copy in the way. The count of 3 at the end
    // shows that the file holds the design and not the leftover's text.
    const QString path = SavedDesign("Shared.pit", 3);
    // Set before the design is opened, so that the compaction has a mode to carry over that is
    // unlikely to be the default.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0660), 0);
    {
        // The block closes the file at its end, so the leftover is complete on disk before the
        // compaction meets it.
        QFile stale(path + QStringLiteral(".cmp"));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("cut short by a kill");
    }
    // Opened again because the command is meant for an opened file, not for the design that Save
    // as has just written.
    ASSERT_TRUE(Designer()->OpenTemplateFile(path));
    answers.texts.clear();
    Command(DesignFrameCmd::CloseCompact);
    EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".cmp")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask takes off the bits for the file type: 0100660 becomes 0660.
    EXPECT_EQ(st.st_mode & 0777, 0660u);
    ASSERT_TRUE(Designer()->OpenTemplateFile(path));
    EXPECT_EQ(Children(), 3);
}

// A full disk, simulated by a file size limit below the design's size: the copy fails and the
// last saved file stays as it was.
TEST_F(DesignerModeTest, CloseAndCompactWithAFailedWriteKeepsTheLastSavedFile)
{
    // Twelve holes make the file large enough for the limit set below to cut the copy short.
    const QString path = SavedDesign("Many.pit", 12);
    ASSERT_TRUE(Designer()->OpenTemplateFile(path));
    const QByteArray before = DesignerFileBytes(path);
    // Also guards the comparison at the end, since an unreadable file would give empty bytes both
    // times and look unchanged.
    ASSERT_GT(before.size(), 2048);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // A write past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write fails with an error instead, as on a full disk. It has to be ignored
    // before the limit is set.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, so the process may raise it again. A design of 40960 bytes
    // gets a limit of 20480, and its copy fails partway.
    small.rlim_cur = rlim_t(before.size() / 2);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    answers.texts.clear();
    Command(DesignFrameCmd::CloseCompact);
    // The limit holds for each file the whole process writes, so it is lifted before anything else
    // is checked. No ASSERT stands between setting and lifting it, because a failed one would
    // leave the test with the limit in force. The signal's handler comes back after the limit.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(answers.texts.isEmpty()) << "the failure is reported";
    // Compared byte for byte: a failed copy may not touch the original at all.
    EXPECT_EQ(DesignerFileBytes(path), before);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".cmp"))) << "no temporary file left";
    ASSERT_TRUE(Designer()->OpenTemplateFile(path));
    EXPECT_EQ(Children(), 12);
}

TEST_F(DesignerModeTest, CancelInTheSaveQuestionKeepsTheDesignAndNoDiscardsIt)
{
    NewDesign(3078);
    // Drawing the hole marks the design as changed, and without a change there would be no
    // question to cancel.
    DrawHole(0.1, 0.1, 0.4, 0.4);
    CDesignTemplate* design = Designer()->GetDesign();
    ASSERT_TRUE(design && design->IsDirty());
    answers.answer = IDCANCEL;
    answers.texts.clear();
    // Asks for another kind than the open design has, so the pointer check is backed by a visible
    // difference if New went through after all.
    NewDesign(3081);
    EXPECT_EQ(Designer()->GetDesign(), design) << "New cancelled";
    // value(0) gives an empty text when nothing was asked, so the check fails in an orderly way.
    EXPECT_EQ(answers.texts.value(0), QStringLiteral("Template design has not been saved. Save?"));
    Command(DesignFrameCmd::Open);
    EXPECT_EQ(Designer()->GetDesign(), design) << "Open cancelled";
    EXPECT_FALSE(Designer()->OpenTemplateFile(folder + QStringLiteral("/none.plt")));
    EXPECT_EQ(Designer()->GetDesign(), design);
    // Leaving the program goes through an event that listeners may veto. Fired directly, it shows
    // the designer's answer without closing anything.
    ExitingEvent exiting;
    theApp.Events().FireEvent(&exiting);
    EXPECT_TRUE(exiting.veto) << "the exit is vetoed";
    answers.answer = IDNO;
    // A new event, because the first one already carries its veto.
    ExitingEvent again;
    theApp.Events().FireEvent(&again);
    EXPECT_FALSE(again.veto);
    // The same call that was cancelled above. Button 3081 gives the kind with the value 10, the
    // sheet layout, so its type shows that the old design was replaced.
    NewDesign(3081);
    ASSERT_TRUE(Designer()->GetDesign());
    EXPECT_EQ(Designer()->GetDesign()->GetType(), DesignKindSheetLayout) << "No discards and goes on";
}

TEST_F(DesignerModeTest, AFileThatIsNoDesignSaysSoAndKeepsTheDesign)
{
    NewDesign(3078);
    CDesignTemplate* design = Designer()->GetDesign();
    const QString path = folder + QStringLiteral("/text.plt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a design");
    // Closed before the designer opens it, so that the text is on disk and not in a buffer.
    file.close();
    answers.texts.clear();
    // The bad file is tried in both ways, by the direct call and then by the Open command with the
    // scripted chooser. Each must give the one message and leave the open design where it was.
    EXPECT_FALSE(Designer()->OpenTemplateFile(path));
    // Compares the whole list, so a second message would fail as well as a missing one.
    EXPECT_EQ(answers.texts, QStringList{QStringLiteral("Cannot open template file!")});
    EXPECT_EQ(Designer()->GetDesign(), design);
    answers.file = path;
    answers.texts.clear();
    Command(DesignFrameCmd::Open);
    EXPECT_EQ(answers.texts, QStringList{QStringLiteral("Cannot open template file!")});
    EXPECT_EQ(Designer()->GetDesign(), design);
}

// A design whose element keeps a stored layer effect with a length past the limits (as another
// build or the properties, which bound no length, could store it) opens with the effect kept, and
// the window says so once, naming the element and the value, when the page is read.
TEST_F(DesignerModeTest, AStoredEffectLengthPastTheLimitsIsSaidInAWarningWithTheElementAndTheValue)
{
    // Puts an effect length into the design through the engine's own interfaces, past the effects
    // dialog, then saves and reopens it.
    SavedDesign("Plain.pit", 1);
    ComPtr<zorImage::ICompositeImage> composite = engine::Query<zorImage::ICompositeImage>(Designer()->GetVersionImage());
    // Elements are asked for by a VARIANT holding a number that starts at 0, so this is the
    // design's only hole.
    VARIANT at;
    VariantInit(&at);
    at.vt = VT_I4;
    at.lVal = 0;
    ComPtr<zorImage::IImage> hole;
    ASSERT_EQ(composite->get_Item(at, hole.ReleaseAndGetAddressOf()), S_OK);
    // Kept for later, because the warning has to name the element by this id after the file has
    // been read back.
    GUID id{};
    ASSERT_EQ(hole->get_Id(&id), S_OK);
    ComPtr<IUnknown> made;
    ASSERT_EQ(CoCreateInstance(zorImage::CLSID_InnerGlowEffect, nullptr, CLSCTX_ALL, IID_IUnknown,
                               reinterpret_cast<void**>(made.ReleaseAndGetAddressOf())),
              S_OK);
    ComPtr<zorImage::IInnerGlowEffect> glow = made.As<zorImage::IInnerGlowEffect>();
    ASSERT_TRUE(glow);
    // The units go with the number: 100 in inches is the value the warning must spell out as "the
    // Choke of 100 inches".
    ASSERT_EQ(glow->put_Units(zorImage::Inches), S_OK);
    ASSERT_EQ(glow->put_Choke(100), S_OK);
    ASSERT_EQ(engine::Query<zorImage::IImageEffectible>(hole)->Add(made.Get()), S_OK);
    // Saved under another name than Plain.pit, so the warning is expected for a file that has not
    // been opened before.
    const QString path = folder + QStringLiteral("/Long.pit");
    answers.file = path;
    Command(DesignFrameCmd::SaveAs);
    ASSERT_TRUE(QFile::exists(path));
    // Lets anything the save has posted run now, so that it does not land among the texts counted
    // after the clear.
    QCoreApplication::processEvents();
    answers.texts.clear();

    ASSERT_TRUE(Designer()->OpenTemplateFile(path));
    // The earlier composite belonged to the design that was replaced, so the reopened hole is
    // fetched afresh.
    composite = engine::Query<zorImage::ICompositeImage>(Designer()->GetVersionImage());
    ASSERT_EQ(composite->get_Item(at, hole.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(testeffects::EffectClasses(engine::Query<zorImage::IImageEffectible>(hole).Get()),
              std::vector<CLSID>{zorImage::CLSID_InnerGlowEffect})
        << "the effect is kept as stored";
    // The warning is put off until the event loop runs. A message box inside the load would let
    // events in while the design is only half set up. The list is therefore empty here and has one
    // entry after processEvents.
    EXPECT_TRUE(answers.texts.isEmpty()) << "not said inside the load";
    QCoreApplication::processEvents();
    // Fatal on failure, because the next checks read entry 0.
    ASSERT_EQ(answers.texts.size(), 1) << answers.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(answers.texts[0].contains(GuidToString(id))) << answers.texts[0].toStdString();
    EXPECT_TRUE(answers.texts[0].contains(QLatin1String("the Choke of 100 inches"))) << answers.texts[0].toStdString();

    // Read again (another open of the same file), it is not said a second time.
    ASSERT_TRUE(Designer()->OpenTemplateFile(path));
    (void)Designer()->GetVersionImage();
    // The texts were not cleared in between, so a size of 1 is still the first warning and means
    // that no second one came.
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.texts.size(), 1);
}

TEST_F(DesignerModeTest, TheVersionsCommandsMakeSelectAndDiscardVersions)
{
    // Makes the three further versions one after another, then discards one, and at the end splits
    // the preview version into orientation variants.
    NewDesign(3078);
    EXPECT_TRUE(Checked(DesignFrameCmd::NormalVersion));
    EXPECT_FALSE(Enabled(DesignFrameCmd::CustomerVersion));
    EXPECT_FALSE(Enabled(DesignFrameCmd::DifferentOrientationVersions)) << "a pack layout's normal version";
    // The last number is how the designer counts versions: 0 is the normal one, 1 preview, 2
    // customer and 3 customize.
    const struct {
        UINT make, discard, select;
        int version;
    } versions[] = {{DesignFrameCmd::MakeCustomer, DesignFrameCmd::DiscardCustomer, DesignFrameCmd::CustomerVersion, 2},
                    {DesignFrameCmd::MakePreview, DesignFrameCmd::DiscardPreview, DesignFrameCmd::PreviewVersion, 1},
                    {DesignFrameCmd::MakeCustomize, DesignFrameCmd::DiscardCustomize, DesignFrameCmd::CustomizeVersion, 3}};
    for (const auto& v : versions) {
        SCOPED_TRACE(v.version);
        // Making and discarding exclude each other: before the version exists only make is
        // offered, afterwards only discard.
        ASSERT_TRUE(Enabled(v.make));
        EXPECT_FALSE(Enabled(v.discard));
        // Making a version also moves the editing to it, in the frame and in the canvas.
        Command(v.make);
        EXPECT_EQ(Designer()->GetVersion(), v.version);
        EXPECT_EQ(Designer()->View()->GetVersion(), v.version) << "the canvas follows";
        EXPECT_TRUE(Checked(v.select));
        EXPECT_FALSE(Checked(DesignFrameCmd::NormalVersion));
        EXPECT_FALSE(Enabled(v.make));
        EXPECT_TRUE(Enabled(v.discard));
        // Every version but the normal one may have orientation variants.
        EXPECT_TRUE(Enabled(DesignFrameCmd::DifferentOrientationVersions));
        // Goes to the normal version and back, so that the select command is seen to change
        // something and not just to confirm the version make had chosen.
        Command(DesignFrameCmd::NormalVersion);
        EXPECT_EQ(Designer()->GetVersion(), 0);
        Command(v.select);
        EXPECT_EQ(Designer()->GetVersion(), v.version);
    }
    // The loop ended with version 3 being edited, yet discarding version 2 leads to the normal
    // version. The editing does not stay where it was.
    Command(DesignFrameCmd::DiscardCustomer);
    EXPECT_EQ(Designer()->GetVersion(), 0);
    EXPECT_FALSE(Designer()->GetDesign()->HasVersion(2));
    // Sent through the frame although the version is gone, which shows what the command does when
    // its item would not be offered.
    Command(DesignFrameCmd::CustomerVersion);
    EXPECT_EQ(Designer()->GetVersion(), 0) << "a version that is not there edits the normal one";

    // Orientation variants of the preview version; Same version keeps the one being edited.
    Command(DesignFrameCmd::PreviewVersion);
    // Splitting a version starts the editing on its horizontal variant.
    Command(DesignFrameCmd::DifferentOrientationVersions);
    EXPECT_EQ(Designer()->GetOrientation(), OrientationHorizontal);
    EXPECT_TRUE(Checked(DesignFrameCmd::HorizontalVersion));
    EXPECT_TRUE(Enabled(DesignFrameCmd::SameOrientationVersion));
    Command(DesignFrameCmd::VerticalVersion);
    EXPECT_EQ(Designer()->GetOrientation(), OrientationVertical);
    EXPECT_TRUE(Checked(DesignFrameCmd::VerticalVersion));
    // Drawn on the vertical variant alone, so the count tells the variants apart: 1 after joining
    // them means that the vertical one was kept, 0 would mean the horizontal one.
    DrawHole(0.2, 0.2, 0.6, 0.6);
    EXPECT_EQ(Children(), 1);
    Command(DesignFrameCmd::SameOrientationVersion);
    EXPECT_EQ(Designer()->GetOrientation(), OrientationNormal);
    // Asked for version 1, the preview version that was split above.
    EXPECT_FALSE(Designer()->GetDesign()->IsVersionSplit(1));
    EXPECT_EQ(Children(), 1) << "the vertical variant stayed";
    Command(DesignFrameCmd::NormalVersion);
    EXPECT_EQ(Designer()->GetOrientation(), OrientationNormal);
}

TEST_F(DesignerModeTest, APackageNormalVersionTakesVariantsOfOnePageSize)
{
    // A package's normal version may have variants, sharing one page size.
    NewDesign(4226);
    // Button 4226 gives the package kind. Unlike the pack layout of the test before, its normal
    // version may be split without making another version first.
    ASSERT_TRUE(Designer()->GetDesign());
    ASSERT_EQ(Designer()->GetDesign()->GetType(), DesignKindPackage);
    ASSERT_TRUE(Enabled(DesignFrameCmd::DifferentOrientationVersions));
    Command(DesignFrameCmd::DifferentOrientationVersions);
    EXPECT_EQ(Designer()->GetOrientation(), OrientationHorizontal);
    // The two variants' frames are read from the design itself, without switching the editing
    // between them.
    zorImage::TZorFrameSize h{}, v{};
    Designer()->GetDesign()->GetDefaultHorizontalImage(true)->get_Frame(&h);
    Designer()->GetDesign()->GetDefaultVerticalImage(true)->get_Frame(&v);
    EXPECT_DOUBLE_EQ(h.width, v.width) << "a package shares its page size";
    Command(DesignFrameCmd::SameOrientationVersion);
    EXPECT_EQ(Designer()->GetOrientation(), OrientationNormal) << "the horizontal variant stayed";
}

// Review pictures (written where ORVANTA_SCREENSHOT_DIR names, scripts/designer-screenshot): the
// designer with a design open and its dialogs. The canvas shows what is drawn on it.
void SaveDesignerShot(const QImage& image, const char* name)
{
    // Without the variable nothing is written, and the tests still draw the dialogs and check the
    // pictures.
    const QString shots = qEnvironmentVariable("ORVANTA_SCREENSHOT_DIR");
    if (shots.isEmpty())
        return;
    // Makes the missing parent folders too, and does no harm when the folder is already there.
    QDir().mkpath(shots);
    EXPECT_TRUE(image.save(shots + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png")));
}

TEST_F(DesignerModeTest, TheObjectEffectsMenuSetsCopiesAndPastesLayerEffects)
{
    // Sets a shadow on the second hole through the dialog, carries it to the first by the keys,
    // and reads both back from the saved file.
    const QString path = SavedDesign("Effects.pit", 2);
    CDesignImageView* view = Designer()->View();
    ASSERT_EQ(view->SelectionCount(), 1) << "the hole drawn last";
    QAction* effectsMenu = Menu(CDesignImageView::kSetEffectsCommand);
    ASSERT_TRUE(effectsMenu);
    // The first widget the item belongs to must be there and is taken to be the popup that lists
    // it. The static_cast on the next line rests on that.
    ASSERT_TRUE(effectsMenu->associatedWidgets().value(0));
    EXPECT_EQ(static_cast<QMenu*>(effectsMenu->associatedWidgets().value(0))->title(), QStringLiteral("Object &effects"));
    for (UINT id : {CDesignImageView::kSetEffectsCommand, CDesignImageView::kCopyEffectsCommand, CDesignImageView::kPasteEffectsCommand})
        EXPECT_TRUE(Enabled(id)) << id;
    // Page 0 is the drop shadow's, as the effect found on the element afterwards shows.
    const auto answer = OnDesignerDialog<CDesignEffectsDlg>([](CDesignEffectsDlg* dialog) {
        dialog->Page(0)->On()->click();
        dialog->accept();
    });
    // Triggered through the menu item, which does not return until the timer has accepted the
    // dialog.
    Menu(CDesignImageView::kSetEffectsCommand)->trigger();
    auto effectsOf = [](const ComPtr<zorImage::IImage>& image) {
        return testeffects::EffectClasses(engine::Query<zorImage::IImageEffectible>(image).Get());
    };
    std::vector<CLSID> classes = effectsOf(view->SelectedImage(0));
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(classes[0], zorImage::CLSID_DropShadowEffect);
    ComPtr<zorImage::IDropShadowEffect> shadow =
        testeffects::EffectAt<zorImage::IDropShadowEffect>(engine::Query<zorImage::IImageEffectible>(view->SelectedImage(0)).Get(), 0);
    ASSERT_TRUE(shadow);
    float opacity = 0;
    float angle = 0;
    shadow->get_Opacity(&opacity);
    shadow->get_Angle(&angle);
    EXPECT_FLOAT_EQ(opacity, 0.5f) << "the record's default";
    // The angle is stored as a part of a full turn: -45 degrees is 315, and 315 / 360 = 0.875.
    EXPECT_FLOAT_EQ(angle, 0.875f) << "-45 degrees as the page stores it";
    // Copy and Paste by their keys.
    QApplication::setActiveWindow(frame.get());
    // The keys are sent to the canvas in an active window, since shortcuts are matched against the
    // window that is active.
    view->Control().setFocus();
    QTest::keyClick(&view->Control(), Qt::Key_E, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_TRUE(view->CopiedEffects(2).dropShadow.on) << "Shift+Alt+E";
    ComPtr<zorImage::ICompositeImage> composite = engine::Query<zorImage::ICompositeImage>(Designer()->GetVersionImage());
    VARIANT at;
    VariantInit(&at);
    at.vt = VT_I4;
    at.lVal = 0;
    ComPtr<zorImage::IImage> first;
    ASSERT_EQ(composite->get_Item(at, first.ReleaseAndGetAddressOf()), S_OK);
    // The first hole must start without effects, or the paste below would prove nothing.
    EXPECT_TRUE(effectsOf(first).empty());
    // Replaces the selection, so the paste goes to the first hole and not back to the one it was
    // copied from.
    view->Control().SelectImage(first.Get());
    ASSERT_EQ(view->SelectionCount(), 1);
    QTest::keyClick(&view->Control(), Qt::Key_E, Qt::ShiftModifier | Qt::ControlModifier);
    classes = effectsOf(first);
    ASSERT_EQ(classes.size(), 1u) << "pasted in place by Shift+Ctrl+E";
    EXPECT_EQ(classes[0], zorImage::CLSID_DropShadowEffect);

    // Saved and opened again, both holes carry their shadow.
    EXPECT_TRUE(Designer()->GetDesign()->IsDirty());
    Command(DesignFrameCmd::Save);
    ASSERT_TRUE(Designer()->OpenTemplateFile(path));
    ASSERT_EQ(Children(), 2);
    composite = engine::Query<zorImage::ICompositeImage>(Designer()->GetVersionImage());
    for (LONG i = 0; i < 2; ++i) {
        at.lVal = i;
        ComPtr<zorImage::IImage> reopened;
        ASSERT_EQ(composite->get_Item(at, reopened.ReleaseAndGetAddressOf()), S_OK);
        classes = effectsOf(reopened);
        ASSERT_EQ(classes.size(), 1u) << i;
        EXPECT_EQ(classes[0], zorImage::CLSID_DropShadowEffect) << i;
        ComPtr<zorImage::IDropShadowEffect> kept =
            testeffects::EffectAt<zorImage::IDropShadowEffect>(engine::Query<zorImage::IImageEffectible>(reopened).Get(), 0);
        ASSERT_TRUE(kept);
        // Set back to 0, so that a failed read can't leave the earlier 0.875 in place and pass.
        angle = 0;
        kept->get_Angle(&angle);
        EXPECT_FLOAT_EQ(angle, 0.875f) << i;
    }
}

TEST_F(DesignerModeTest, ReviewScreenshotsOfTheDesignerAndItsDialogs)
{
    frame->resize(1100, 800);
    NewDesign(3078);
    QApplication::processEvents();
    // Grabbed before anything is drawn, to be compared with the page that has holes.
    const QImage empty = Designer()->View()->grab().toImage();
    DrawHole(0.1, 0.1, 0.45, 0.4);
    DrawHole(0.55, 0.1, 0.9, 0.4);
    DrawHole(0.1, 0.5, 0.9, 0.9);
    QApplication::processEvents();
    const QImage drawn = Designer()->View()->grab().toImage();
    // Pictures of different sizes are unequal whatever they show, so the sizes have to match
    // before the difference means anything.
    ASSERT_EQ(drawn.size(), empty.size());
    EXPECT_NE(drawn, empty) << "the holes show on the canvas";
    {
        // A vector graphic through the graphic tool, over the lower hole.
        const QString svg = testenv::NewFolder(QStringLiteral("designershots")) + QStringLiteral("/badge.svg");
        QFile file(svg);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">"
                   "<rect width=\"200\" height=\"100\" rx=\"20\" fill=\"#2060c0\"/>"
                   "<circle cx=\"100\" cy=\"50\" r=\"35\" fill=\"#f0c020\"/></svg>");
        file.close();
        // Takes the place of the file chooser for all canvases, since the function is static. The
        // lambda refers to svg, which lives in this block, so it is taken out again below before
        // the block ends.
        CDesignImageView::GraphicChooser() = [&](QWidget*, const QString&, const QString&) { return svg; };
        CDesignImageView* view = Designer()->View();
        view->OnCommand(CDesignImageView::kGraphicCommand);
        CImageCompositeCtrl& ctrl = view->Control();
        const QRect page = ctrl.GetLayout().composition;
        auto at = [&](double x, double y) {
            return QPoint(page.left() + int(page.width() * x), page.top() + int(page.height() * y));
        };
        // From (0.25, 0.6) to (0.75, 0.8), which lies inside the lower hole's frame of (0.1, 0.5)
        // to (0.9, 0.9).
        ctrl.OnLButtonDown(Qt::NoModifier, at(0.25, 0.6));
        ctrl.OnMouseMove(Qt::NoModifier, at(0.75, 0.8));
        ctrl.OnLButtonUp(Qt::NoModifier, at(0.75, 0.8));
        CDesignImageView::GraphicChooser() = nullptr;
        EXPECT_EQ(Children(), 4) << "the graphic joined the holes";
        QApplication::processEvents();
        EXPECT_NE(Designer()->View()->grab().toImage(), drawn) << "the graphic shows";
        // The graphic casts a drop shadow and carries an outline, as the canvas shows them.
        ComPtr<zorImage::ICompositeImage> composite =
            ComPtr<IUnknown>(Designer()->GetVersionImage().Get()).As<zorImage::ICompositeImage>();
        VARIANT last;
        VariantInit(&last);
        last.vt = VT_I4;
        // A new element is added at the end, so the graphic has the index count - 1: with 4
        // elements, 3.
        last.lVal = Children() - 1;
        ComPtr<zorImage::IImage> graphic;
        ASSERT_EQ(composite->get_Item(last, graphic.ReleaseAndGetAddressOf()), S_OK);
        CDesignEffects effects(CDesignEffects::Frame{zorImage::Inches, 6, 1.75});
        effects.dropShadow.on = true;
        effects.outline.on = true;
        effects.outline.color = 0x00202020;
        effects.outline.size = 0.03f;
        effects.ApplyTo(ComPtr<IUnknown>(graphic.Get()).As<zorImage::IImageEffectible>().Get());
        // The effects went straight into the element and the control was not told, so this grab is
        // the picture from before. InvalidateWhole then makes the control draw the page again.
        const QImage plain = Designer()->View()->grab().toImage();
        ctrl.InvalidateWhole();
        QApplication::processEvents();
        EXPECT_NE(Designer()->View()->grab().toImage(), plain) << "the effects show";
    }
    SaveDesignerShot(frame->grab().toImage(), "designer");
    {
        // The dialogs from here on are opened with show and not exec, so the test keeps running.
        // The events are processed before the grab, so that the dialog is laid out and painted,
        // and each dialog goes at the end of its block.
        CDesignNewDlg dialog(frame.get());
        dialog.show();
        QApplication::processEvents();
        const QImage shot = dialog.grab().toImage();
        EXPECT_FALSE(shot.isNull());
        SaveDesignerShot(shot, "designer-new");
    }
    {
        CDesignPropertiesDlg dialog(*Designer()->GetDesign(), frame.get());
        dialog.show();
        QApplication::processEvents();
        const QImage shot = dialog.grab().toImage();
        EXPECT_FALSE(shot.isNull());
        SaveDesignerShot(shot, "designer-properties");
    }
    {
        CCutMarks marks;
        marks.marks = {CutMark{2.5, true, false}, CutMark{5, false, false}};
        CDesignCutMarksDlg dialog(marks, frame.get());
        dialog.show();
        QApplication::processEvents();
        const QImage shot = dialog.grab().toImage();
        EXPECT_FALSE(shot.isNull());
        SaveDesignerShot(shot, "designer-cutmarks");
    }
    {
        ComPtr<zorImage::IBarcodeImage> barcode =
            designengine::Create<zorImage::IBarcodeImage>(zorImage::CLSID_BarcodeImage, "designershots", __LINE__);
        CDesignEditBarcodeDlg dialog(frame.get());
        // The element is handed over before OnInitDialog, which is called by hand and must succeed
        // before the dialog is shown.
        dialog.SetBarcodeElement(barcode.Get());
        ASSERT_TRUE(dialog.OnInitDialog());
        dialog.show();
        QApplication::processEvents();
        const QImage shot = dialog.grab().toImage();
        EXPECT_FALSE(shot.isNull());
        SaveDesignerShot(shot, "designer-barcode");
    }
    {
        // Without elements of the library: the dialogs' controls only.
        CDesignEditFillDlg fill(frame.get());
        CDesignEditGridDlg grid(frame.get());
        for (QDialog* dialog : std::initializer_list<QDialog*>{&fill, &grid}) {
            dialog->show();
            QApplication::processEvents();
            const QImage shot = dialog->grab().toImage();
            EXPECT_FALSE(shot.isNull());
            SaveDesignerShot(shot, dialog == &fill ? "designer-fill" : "designer-grid");
        }
    }
    // The same dialog serves two kinds of element, each with its own setter. The element pointers
    // are declared outside the branches so that they outlive the dialog's use of them.
    for (bool curved : {false, true}) {
        CDesignEditTextDlg dialog(frame.get());
        ComPtr<zorImage::ITextImage> text;
        ComPtr<zorImage::ICurvedTextImage> arc;
        const BStr words(QStringLiteral("Class of 2027"));
        if (curved) {
            arc = designengine::Create<zorImage::ICurvedTextImage>(zorImage::CLSID_CurvedTextImage, "designershots", __LINE__);
            ComPtr<zorImage::IStyledText> styled = engine::Query<zorImage::IStyledText>(arc);
            // The styled text wants the number of characters, and "Class of 2027" has 13. A change
            // of the words has to change the number too.
            ASSERT_EQ(styled->InsertText(words.Get(), 13), S_OK);
            dialog.SetCurvedTextImage(arc.Get(), 0);
        } else {
            text = designengine::Create<zorImage::ITextImage>(zorImage::CLSID_TextImage, "designershots", __LINE__);
            ASSERT_EQ(text->put_Text(words.Get()), S_OK);
            dialog.SetTextImage(text.Get(), 0);
        }
        ASSERT_TRUE(dialog.OnInitDialog());
        dialog.show();
        QApplication::processEvents();
        const QImage shot = dialog.grab().toImage();
        EXPECT_FALSE(shot.isNull());
        SaveDesignerShot(shot, curved ? "designer-curvedtext" : "designer-text");
    }
    {
        ComPtr<zorImage::ILabeledImage> labeled =
            designengine::Create<zorImage::ILabeledImage>(zorImage::CLSID_LabeledImage, "designershots", __LINE__);
        CDesignEditAttributeDlg dialog(frame.get());
        dialog.SetElement(labeled.Get());
        ASSERT_TRUE(dialog.OnInitDialog());
        dialog.LabelEdit()->setText(QStringLiteral("Portrait"));
        dialog.Sepia()->click();
        dialog.show();
        QApplication::processEvents();
        const QImage shot = dialog.grab().toImage();
        EXPECT_FALSE(shot.isNull());
        SaveDesignerShot(shot, "designer-labeled");
    }
    {
        ComPtr<zorImage::IHolderImage> hole =
            designengine::Create<zorImage::IHolderImage>(zorImage::CLSID_HolderImage, "designershots", __LINE__);
        CDesignEditHolderDlg dialog(frame.get());
        dialog.SetElement(hole.Get(), -1);
        ASSERT_TRUE(dialog.OnInitDialog());
        dialog.show();
        QApplication::processEvents();
        const QImage shot = dialog.grab().toImage();
        EXPECT_FALSE(shot.isNull());
        SaveDesignerShot(shot, "designer-hole");
    }
    {
        // The two mask dialogs over a two-colour picture.
        ComPtr<zorImage::IBitmap> picture = designengine::Create<zorImage::IBitmap>(zorImage::CLSID_Bitmap, "designershots", __LINE__);
        ASSERT_EQ(picture->Create(160, 100, 24, 0), S_OK);
        ASSERT_EQ(picture->Fill(0x00C06020), S_OK);
        // Paints the second colour over the middle, columns 40 to 119 and rows 20 to 79 of the 160
        // by 100 picture, so that a mask has an edge to find.
        for (LONG y = 20; y < 80; ++y)
            for (LONG x = 40; x < 120; ++x)
                ASSERT_EQ(picture->SetPixel(x, y, 0x0020C0F0), S_OK);
        {
            CBitmapMaskDlg dialog(picture.Get(), frame.get());
            ASSERT_TRUE(dialog.OnInitDialog());
            dialog.show();
            QApplication::processEvents();
            const QImage shot = dialog.grab().toImage();
            EXPECT_FALSE(shot.isNull());
            SaveDesignerShot(shot, "designer-bitmapmask");
        }
        {
            CImageMaskDlg dialog(nullptr, frame.get());
            dialog.Button(CImageMaskDlg::IDC_MAKE)->click();
            dialog.show();
            QApplication::processEvents();
            const QImage shot = dialog.grab().toImage();
            EXPECT_FALSE(shot.isNull());
            SaveDesignerShot(shot, "designer-imagemask");
        }
    }
    {
        CDesignEffects effects(CDesignEffects::Frame{zorImage::Inches, 2, 3});
        effects.dropShadow.on = true;
        CDesignEffectsDlg dialog(effects, frame.get(), nullptr, nullptr);
        dialog.SetActivePage(0);
        dialog.show();
        QApplication::processEvents();
        const QImage shot = dialog.grab().toImage();
        EXPECT_FALSE(shot.isNull());
        SaveDesignerShot(shot, "designer-effects");
    }
    for (bool package : {false, true}) {
        CDesignEditPageDlg dialog(package, frame.get());
        dialog.show();
        QApplication::processEvents();
        const QImage shot = dialog.grab().toImage();
        EXPECT_FALSE(shot.isNull());
        SaveDesignerShot(shot, package ? "designer-page-package" : "designer-page");
    }
}

// One choice of the kind dialog: the button pressed and the kind and flag it must end with.
struct NewKindCase {
    int button;
    int kind;
    bool flag;
};

// GoogleTest finds this by its name and uses it to print a parameter, which would otherwise appear
// as raw bytes.
void PrintTo(const NewKindCase& c, std::ostream* os) { *os << "button " << c.button; }

class DesignNewDlgKinds : public ::testing::TestWithParam<NewKindCase> {};

TEST_P(DesignNewDlgKinds, EachChoiceEndsWithItsKindAndFlag)
{
    // The dialog is never shown. OnChoice alone must accept it and set kind and flag, which also
    // covers choices that have no button in the dialog.
    CDesignNewDlg dialog;
    ASSERT_TRUE(dialog.OnChoice(GetParam().button));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Kind(), GetParam().kind);
    EXPECT_EQ(dialog.Flag(), GetParam().flag);
}

// The flag tells apart choices that share a kind: 3106 and 3108 both give 6, the first without the
// flag and the second with it.
INSTANTIATE_TEST_SUITE_P(Buttons, DesignNewDlgKinds,
                         ::testing::Values(NewKindCase{3078, 0, false}, NewKindCase{3081, 10, false},
                                           NewKindCase{3079, 1, false}, NewKindCase{3080, 2, false},
                                           NewKindCase{4226, 13, false}, NewKindCase{3105, 5, false},
                                           NewKindCase{3106, 6, false}, NewKindCase{3108, 6, true},
                                           NewKindCase{3107, 7, false}, NewKindCase{3415, 8, false},
                                           NewKindCase{3416, 9, false}, NewKindCase{4035, 11, false},
                                           NewKindCase{4036, 12, false}, NewKindCase{4346, 14, true}),
                         [](const ::testing::TestParamInfo<NewKindCase>& param) {
                             // Test names have to be unique within the suite. The button's number
                             // is, while the kind is not, as 6 appears twice.
                             return "Button" + std::to_string(param.param.button);
                         });

TEST(DesignNewDlg, TheDialogShowsFiveChoicesAndCancelMakesNothing)
{
    CDesignNewDlg dialog;
    for (int id : {3078, 3081, 3079, 3080, 4226})
        EXPECT_TRUE(dialog.Button(id)) << id;
    // A choice without a button, although OnChoice takes 3105 in the cases above.
    EXPECT_FALSE(dialog.Button(3105));
    // An unknown number is refused.
    EXPECT_FALSE(dialog.OnChoice(1234));
    // Queued before exec and run by its event loop, since nothing after exec could press the
    // button while the dialog is open. Button 2 is Cancel.
    QTimer::singleShot(0, &dialog, [&] { dialog.Button(2)->click(); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

TEST(DesignPropertiesDlg, CancelChangesNothing)
{
    // This test has no fixture, so it registers the engine's classes itself before it makes a
    // design.
    ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
    std::shared_ptr<CDesignTemplate> design = NewTemplate(0, false);
    design->Description = QStringLiteral("Old");
    CDesignPropertiesDlg dialog(*design);
    EXPECT_EQ(dialog.Edit(3091)->text(), QStringLiteral("Old"));
    dialog.Edit(3091)->setText(QStringLiteral("New"));
    // The edits hold their own copies of the texts until the dialog is accepted, so the typed
    // "New" is dropped here.
    dialog.reject();
    EXPECT_EQ(design->Description, QStringLiteral("Old"));
    EXPECT_FALSE(design->IsDirty()) << "the dialog does not mark the design";
}

TEST_F(DesignerModeTest, LayoutInsertObjectGraphicTakesAWindowsMetafileAndSaysWhenOneIsDamaged)
{
    NewDesign(3078);
    const QString pictures = testenv::NewFolder(QStringLiteral("designermetafiles"));
    // Writes one picture and gives its path. The file is closed when the function returns, so it
    // is complete before the canvas reads it.
    auto write = [&](const char* name, const QByteArray& bytes) {
        const QString path = pictures + QLatin1Char('/') + QString::fromLatin1(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    // Each format comes once whole and once cut short. The flag says whether an element must
    // appear on the page or a message instead.
    const struct {
        const char* name;
        QByteArray bytes;
        bool inserted;
    } cases[] = {{"logo.wmf", testmetafiles::Wmf(), true},
                 {"logo.emf", testmetafiles::Emf(), true},
                 {"cut.wmf", testmetafiles::Truncated(testmetafiles::Wmf()), false},
                 {"cut.emf", testmetafiles::Truncated(testmetafiles::Emf()), false}};
    QString offered;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.name, c.bytes);
        // Set anew for each case, because it refers to the path of this round. It is removed after
        // the drag, before that path goes away. It also keeps the filter it is offered, to be
        // checked below.
        CDesignImageView::GraphicChooser() = [&](QWidget*, const QString&, const QString& filter) {
            offered = filter;
            return path;
        };
        answers.texts.clear();
        const LONG before = Children();
        // Layout > Insert object > Graphic, then a frame drawn on the page.
        QAction* graphic = Menu(CDesignImageView::kGraphicCommand);
        ASSERT_TRUE(graphic);
        ASSERT_TRUE(graphic->isEnabled());
        graphic->trigger();
        CDesignImageView* view = Designer()->View();
        // The command only arms the tool; the element is made when a frame is drawn with it.
        ASSERT_EQ(view->GetTool(), CDesignImageView::kGraphicTool);
        CImageCompositeCtrl& ctrl = view->Control();
        const QRect page = ctrl.GetLayout().composition;
        auto at = [&](double x, double y) {
            return QPoint(page.left() + int(page.width() * x), page.top() + int(page.height() * y));
        };
        ctrl.OnLButtonDown(Qt::NoModifier, at(0.2, 0.2));
        ctrl.OnMouseMove(Qt::NoModifier, at(0.6, 0.5));
        ctrl.OnLButtonUp(Qt::NoModifier, at(0.6, 0.5));
        CDesignImageView::GraphicChooser() = nullptr;
        EXPECT_EQ(offered, QStringLiteral("Graphic Files (*.bmp *.png *.jpg *.tif *.wmf *.emf);;Bitmap Files "
                                          "(*.bmp *.png *.jpg *.tif);;Vector Files (*.wmf *.emf);;All Files (*)"));
        if (!c.inserted) {
            // A damaged file must leave no empty element behind, and its one message must name the
            // file.
            EXPECT_EQ(Children(), before);
            ASSERT_EQ(answers.texts.size(), 1);
            EXPECT_TRUE(answers.texts.at(0).contains(path)) << qPrintable(answers.texts.at(0));
            EXPECT_TRUE(answers.texts.at(0).contains(QStringLiteral("Windows metafile"))) << qPrintable(answers.texts.at(0));
            // The checks below look at the inserted element, which a damaged file does not give.
            continue;
        }
        EXPECT_TRUE(answers.texts.isEmpty()) << qPrintable(answers.texts.join(QLatin1Char('\n')));
        ASSERT_EQ(Children(), before + 1);
        ComPtr<zorImage::ICompositeImage> composite =
            ComPtr<IUnknown>(Designer()->GetVersionImage().Get()).As<zorImage::ICompositeImage>();
        VARIANT last;
        VariantInit(&last);
        last.vt = VT_I4;
        last.lVal = Children() - 1;
        ComPtr<zorImage::IImage> element;
        ASSERT_EQ(composite->get_Item(last, element.ReleaseAndGetAddressOf()), S_OK);
        // The query gives null for an element without this interface, which is how a picture taken
        // in as a bitmap would show.
        ComPtr<zorImage::IGraphicImage> vector = ComPtr<IUnknown>(element.Get()).As<zorImage::IGraphicImage>();
        ASSERT_TRUE(vector) << "a vector graphic element, not a bitmap";
        ComPtr<zorImage::IGraphicObject> object;
        ASSERT_EQ(vector->get_Graphic(object.ReleaseAndGetAddressOf()), S_OK);
        LONG width = 0, height = 0;
        ASSERT_EQ(object->get_Width(&width), S_OK);
        ASSERT_EQ(object->get_Height(&height), S_OK);
        // Checked before it is used as the divisor.
        ASSERT_GT(height, 0);
        // The sample pictures are one and a half times as wide as high. The margin accepts ratios
        // from 1.45 to 1.55, and the cast keeps the division from being cut to a whole number,
        // where 150 / 100 would give 1.
        EXPECT_NEAR(double(width) / height, 1.5, 0.05);
    }
}

} // namespace
