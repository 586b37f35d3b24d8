// The main frame: modes, the File menu per job types, command routing, errors in handlers,
// queue keys, and closing with unsaved changes.
#include "tests/app/appfixture.h"
#include "tests/app/fakejobdocument.h"

#include "app/childframe.h"
#include "app/commandids.h"
#include "app/corvelapp.h"
#include "app/mainframe.h"
#include "app/menuresources.h"
#include "core/windowstate.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <memory>
#include <set>
#include <stdexcept>

namespace {

// A mode frame that counts what reaches it; it handles the Options command and can fail in it.
class CountingFrame : public CChildFrame {
public:
    CountingFrame(UINT menu, const JobDocumentPtr& doc, QWidget* parent) : CChildFrame(doc, parent), m_menu(menu) {}
    UINT GetModeMenuId() const override { return m_menu; }
    void OnReselect() override { ++reselects; }
    void OnActivate() override { ++activations; }
    bool OnCmdMsg(UINT id) override
    {
        if (id != ID_OPTIONS)
            return false;
        if (fail)
            throw std::runtime_error("queue broke");
        ++options;
        return true;
    }
    bool OnUpdateCommand(UINT id, QAction* action) override
    {
        if (id != ID_OPTIONS)
            return false;
        action->setEnabled(true);
        return true;
    }
    UINT m_menu;
    int reselects = 0;
    int activations = 0;
    int options = 0;
    bool fail = false;
};

class MainFrameTest : public AppProfileTest {
protected:
    void SetUp() override
    {
        AppProfileTest::SetUp();
        SetModeFrameFactory(9, [this](const JobDocumentPtr& doc, QWidget* parent) {
            queue = new CountingFrame(MenuOfMode(9), doc, parent);
            return queue;
        });
        SetModeFrameFactory(1, [this](const JobDocumentPtr& doc, QWidget* parent) {
            details = new CountingFrame(MenuOfMode(1), doc, parent);
            return details;
        });
        document = std::make_shared<FakeJobDocument>(2);
        document->NewDocument();
        frame = std::make_unique<CMainFrame_Item>(document);
        ASSERT_TRUE(frame->Create());
        frame->show();
    }
    void TearDown() override
    {
        frame.reset();
        SetModeFrameFactory(1, nullptr);
        SetModeFrameFactory(9, nullptr);
        AppProfileTest::TearDown();
    }
    QStringList MenuTitles() const
    {
        QStringList titles;
        for (QAction* a : frame->menuBar()->actions())
            titles << a->text();
        return titles;
    }

    std::shared_ptr<FakeJobDocument> document;
    std::unique_ptr<CMainFrame_Item> frame;
    CountingFrame* queue = nullptr;
    CountingFrame* details = nullptr;
};

TEST_F(MainFrameTest, StartsInImagesAndEveryModeCanBeEntered)
{
    EXPECT_EQ(frame->GetMode(), 3);
    EXPECT_TRUE(MenuTitles().contains(QStringLiteral("Chroma &key")));
    for (int mode = 1; mode <= 9; ++mode) {
        SCOPED_TRACE(mode);
        QAction* command = FindMenuCommand(frame->menuBar(), CommandOfMode(mode));
        ASSERT_TRUE(command);
        command->trigger();
        EXPECT_EQ(frame->GetMode(), mode);
        for (int other = 1; other <= 9; ++other)
            EXPECT_EQ(frame->GetModeFrame(other)->isVisible(), other == mode) << other;
        EXPECT_EQ(MenuTitles().contains(QStringLiteral("Chroma &key")), mode == 3);
        EXPECT_TRUE(MenuTitles().endsWith(QStringLiteral("&Help")));
        // Every mode's keys are in every mode's menu.
        for (int m = 1; m <= 9; ++m) {
            QAction* key = FindMenuCommand(frame->menuBar(), CommandOfMode(m));
            ASSERT_TRUE(key);
            EXPECT_FALSE(key->shortcut().isEmpty());
        }
        frame->UpdateCommands(frame->menuBar()->actions().last()->menu());
        for (QAction* a : frame->menuBar()->actions()) {
            if (a->text() == QStringLiteral("&Mode")) {
                frame->UpdateCommands(a->menu());
                EXPECT_TRUE(FindMenuCommand(a->menu(), CommandOfMode(mode))->isChecked());
            }
        }
    }
    EXPECT_FALSE(frame->SetMode(0));
    EXPECT_FALSE(frame->SetMode(10));
    EXPECT_EQ(frame->GetMode(), 9);
}

TEST_F(MainFrameTest, ReselectingTheModeKeepsTheMenu)
{
    frame->SetMode(1);
    QMenuBar* bar = frame->menuBar();
    const int activations = details->activations;
    EXPECT_TRUE(frame->SetMode(1));
    EXPECT_EQ(details->reselects, 1);
    EXPECT_EQ(details->activations, activations);
    EXPECT_EQ(frame->menuBar(), bar);
}

TEST_F(MainFrameTest, SavedModeOrImages)
{
    SetLastWindowMode(8);
    CMainFrame_Item designer(document);
    ASSERT_TRUE(designer.Create());
    EXPECT_EQ(designer.GetMode(), 8);
    SetLastWindowMode(12);
    CMainFrame_Item images(document);
    ASSERT_TRUE(images.Create());
    EXPECT_EQ(images.GetMode(), 3);
}

TEST_F(MainFrameTest, CommandsReachEveryModeFrameAndTheirErrorsAreReported)
{
    frame->SetMode(1);
    // Only the Details frame handles it here; with Details gone, the Queue frame would.
    QAction* options = FindMenuCommand(frame->menuBar(), ID_OPTIONS);
    ASSERT_TRUE(options);
    details->fail = false;
    options->trigger();
    EXPECT_EQ(details->options, 1);
    EXPECT_EQ(queue->options, 0);
    SetModeFrameFactory(1, nullptr);
    CMainFrame_Item other(document);
    ASSERT_TRUE(other.Create());
    other.SetMode(1);
    queue = nullptr;
    EXPECT_TRUE(other.OnCmdMsg(ID_OPTIONS));
    EXPECT_FALSE(other.OnCmdMsg(ID_PACKAGES));

    // A handler that throws: the error box shows its message and the program goes on.
    details->fail = true;
    QStringList boxes;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        boxes << text;
        return IDOK;
    });
    options->trigger();
    EXPECT_EQ(boxes, QStringList{"queue broke"});
    QCoreApplication::processEvents();
    FindMenuCommand(frame->menuBar(), ID_MODE_MATCH)->trigger();
    EXPECT_EQ(frame->GetMode(), 5);
}

TEST_F(MainFrameTest, CommandsWithoutHandlersAreDisabled)
{
    for (QAction* popup : frame->menuBar()->actions())
        frame->UpdateCommands(popup->menu());
    EXPECT_FALSE(FindMenuCommand(frame->menuBar(), ID_PACKAGES)->isEnabled());
    EXPECT_TRUE(FindMenuCommand(frame->menuBar(), ID_OPTIONS)->isEnabled());
    EXPECT_TRUE(FindMenuCommand(frame->menuBar(), ID_APP_EXIT)->isEnabled());
    document->busy = true;
    for (QAction* popup : frame->menuBar()->actions())
        frame->UpdateCommands(popup->menu());
    EXPECT_FALSE(FindMenuCommand(frame->menuBar(), ID_APP_EXIT)->isEnabled());
    document->busy = false;
}

TEST(FileMenuTest, AdjustedForEachJobType)
{
    const std::set<UINT> all = {ID_FILE_NEW_QWF, ID_FILE_OPEN_QWF, ID_FILE_NEW_SQL, ID_FILE_OPEN_SQL, ID_FILE_IMPORT_QWF,
                                ID_FILE_MERGE, ID_FILE_MERGE_QWF, ID_FILE_MERGE_SQL, ID_LOOKUP_SUBJECT, ID_LOOKUP_FAMILY,
                                ID_LOOKUP_FOLDER, ID_LOOKUP_IMAGE, ID_FILE_SEND_TO_LAB, ID_FILE_UPLOAD};
    struct Case {
        int jobTypes;
        std::set<UINT> removed;
    };
    const std::set<UINT> always = {ID_FILE_SEND_TO_LAB, ID_FILE_UPLOAD};
    const auto with = [&](std::set<UINT> s) {
        s.insert(always.begin(), always.end());
        return s;
    };
    const std::set<UINT> one = {ID_FILE_NEW_QWF, ID_FILE_OPEN_QWF, ID_FILE_IMPORT_QWF, ID_FILE_NEW_SQL, ID_FILE_OPEN_SQL,
                                ID_FILE_MERGE_QWF, ID_FILE_MERGE_SQL};
    std::set<UINT> three = one;
    three.insert({ID_LOOKUP_SUBJECT, ID_LOOKUP_FAMILY, ID_LOOKUP_FOLDER, ID_LOOKUP_IMAGE});
    const Case cases[] = {
        {0, with({ID_FILE_NEW_SQL, ID_FILE_OPEN_SQL, ID_FILE_MERGE})},
        {1, with({ID_FILE_NEW_QWF, ID_FILE_OPEN_QWF, ID_FILE_IMPORT_QWF, ID_FILE_MERGE})},
        {2, with(one)},
        {3, with(three)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jobTypes);
        std::unique_ptr<QMenu> container(LoadMenuResource(510));
        ASSERT_TRUE(container);
        AdjustFileMenu(container.get(), c.jobTypes);
        QMenu* file = container->actions().first()->menu();
        for (UINT id : all)
            EXPECT_EQ(FindMenuCommand(file, id) == nullptr, c.removed.count(id) == 1) << id;
        const QList<QAction*> items = file->actions();
        for (int i = 0; i < items.size(); ++i) {
            if (i + 1 < items.size()) {
                EXPECT_FALSE(items[i]->isSeparator() && items[i + 1]->isSeparator()) << i;
            }
            if (items[i]->menu()) {
                EXPECT_FALSE(items[i]->menu()->actions().isEmpty());
            }
        }
    }
}

TEST_F(MainFrameTest, TypingOutsideEditsBecomesQueueKeys)
{
    auto* list = new QListWidget(frame->GetModeFrame(3));
    auto* edit = new QLineEdit(frame->GetModeFrame(3));
    list->show();
    edit->show();
    frame->activateWindow();
    list->setFocus();
    QTest::keyClicks(list, QStringLiteral("ab"));
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("cd"));
    EXPECT_EQ(document->queueKeys, QStringLiteral("ab"));
    EXPECT_EQ(edit->text(), QStringLiteral("cd"));
}

TEST_F(MainFrameTest, ClosingWithUnsavedChangesAsks)
{
    struct Case {
        const char* name;
        int answer;
        bool saveSucceeds;
        bool closes;
    };
    const Case cases[] = {
        {"cancel keeps the program running", IDCANCEL, true, false},
        {"a failed save cancels the close", IDYES, false, false},
        {"a good save closes", IDYES, true, true},
        {"no closes without saving", IDNO, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document = std::make_shared<FakeJobDocument>(2);
        document->NewDocument();
        document->modified = true;
        document->saveSucceeds = c.saveSucceeds;
        frame = std::make_unique<CMainFrame_Item>(document);
        ASSERT_TRUE(frame->Create());
        frame->show();
        QStringList asked;
        ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
            asked << text;
            return c.answer;
        });
        EXPECT_EQ(frame->close(), c.closes);
        EXPECT_EQ(asked, QStringList{"Job file has not been saved. Save it now?"});
        EXPECT_EQ(frame->isVisible(), !c.closes);
        EXPECT_EQ(document->calls.contains(QStringLiteral("close")), c.closes);
    }
    // While busy, closing does nothing.
    document = std::make_shared<FakeJobDocument>(2);
    document->busy = true;
    frame = std::make_unique<CMainFrame_Item>(document);
    ASSERT_TRUE(frame->Create());
    frame->show();
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(document->calls.isEmpty());
    document->busy = false;
}

TEST_F(MainFrameTest, BusyStateGreysMenusAndModeFrames)
{
    frame->SetBusyState(true);
    for (QAction* popup : frame->menuBar()->actions())
        EXPECT_FALSE(popup->isEnabled());
    EXPECT_FALSE(frame->GetModeFrame(3)->isEnabled());
    frame->SetBusyState(false);
    EXPECT_TRUE(frame->GetModeFrame(3)->isEnabled());
}

} // namespace
