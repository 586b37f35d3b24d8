// The main frame's fixture: a main frame over a new untitled job file whose Queue and Details
// mode frames count the commands, activations and reselections that reach them.
#pragma once

#include "tests/app/appfixture.h"
#include "tests/app/jobfiles.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/document/portalfake.h"
#include "tests/support/testenv.h"
#include "tests/views/images/testkeyer.h"

#include "app/appevents.h"
#include "app/appuserinterface.h"
#include "app/childframe.h"
#include "app/designframe.h"
#include "app/commandids.h"
#include "app/detailsframe.h"
#include "app/corvelapp.h"
#include "app/individualimagesframe.h"
#include "app/matchframe.h"
#include "app/mainframe.h"
#include "app/queuepackframe.h"
#include "app/queueframe.h"
#include "app/menuresources.h"
#include "app/notesdlg.h"
#include "app/ordersframe.h"
#include "app/propertiesdlg.h"
#include "app/splashwnd.h"
#include "core/pathssettings.h"
#include "core/windowstate.h"
#include "design/designfile.h"
#include "design/designs.h"
#include "design/designtemplate.h"
#include "document/createdocument.h"
#include "document/subjectimportoptions.h"
#include "document/imagesource.h"
#include "document/imageimport.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "exchange/export/exportwizard.h"
#include "platform/com/activation.h"
#include "platform/registry/profile.h"
#include "views/controls/alphatoolbar.h"
#include "views/match/findandmatchdlg.h"
#include "views/match/matchcommandids.h"
#include "views/match/matchview.h"
#include "views/orders/orderssetdlg.h"
#include "views/queues/queuecommandids.h"
#include "views/queues/queuefiltervalues.h"
#include "views/queues/queuemakeview.h"
#include "views/match/findandaddpackdlg.h"
#include "views/queues/queueviewfiltered.h"
#include "views/orders/orderscommandids.h"
#include "views/orders/ordersitemsidentifydlg.h"
#include "model/identifyobject.h"
#include "model/orderrecords.h"
#include "views/orders/ordersview.h"
#include "views/orders/preorderspage.h"
#include "views/orders/retouchpage.h"
#include "views/controls/gridctrl.h"
#include "views/design/designsreportdlg.h"
#include "views/design/designcanvaswindow.h"
#include "views/design/designersettings.h"
#include "views/design/designimageview.h"
#include "views/design/designoptionsdlg.h"
#include "views/setup/detailsfieldsdlg.h"
#include "views/images/imagecommandids.h"
#include "views/images/imagealphadlg.h"
#include "views/controls/sliderbutton.h"
#include "views/controls/sliderpopup.h"
#include "views/images/imagecorrectdlg.h"
#include "views/images/imagefacesdlg.h"
#include "views/images/imageheightsdlg.h"
#include "views/images/imageprimattedlg.h"
#include "views/import/imagesfromdiskdlg.h"
#include "views/import/imagesfromhotdlg.h"
#include "views/import/imagesimportpaneldlg.h"
#include "views/images/individualimagesview.h"
#include "zorimage/engine.h"

#include <QPointer>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>

// The file dialog's own check of a chosen file can put up a box while its file model has not read
// the folder yet: the box is closed, and the dialog, still open, is answered again on the next turn.
inline bool CloseFileDialogsBox(QWidget* modal)
{
    // A null modal, or one that is not a message box, casts to null here, so the caller gets false
    // and has to deal with the modal itself. The parent check keeps boxes put up by other windows
    // out of it.
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box || !qobject_cast<QFileDialog*>(box->parentWidget()))
        return false;
    // Only the box is closed. The file dialog under it stays up, and true tells the caller to
    // leave it alone until a later turn.
    box->accept();
    return true;
}

// A command the main frame leaves to its mode frames, which the test frames answer.
constexpr UINT kProbe = ID_DETAILS_REMOVE_ORDER;

// A mode frame that counts what reaches it; it handles the Options command and can fail in it.
class CountingFrame : public CChildFrame {
public:
    // The menu id is handed in by the factory, so one class can stand in for several modes; it is
    // stored and given back unchanged by GetModeMenuId.
    CountingFrame(UINT menu, const DocumentPtr& doc, QWidget* parent) : CChildFrame(doc, parent), m_menu(menu) {}
    UINT GetModeMenuId() const override { return m_menu; }
    void OnReselect() override { ++reselects; }
    void OnActivate() override { ++activations; }
    // Returning false marks a command as not handled here. For kProbe the result is either a count
    // in options or, with fail set, an exception that leaves through the caller.
    bool OnCmdMsg(UINT id) override
    {
        if (id != kProbe)
            return false;
        // The throw comes before the increment, so a failed command leaves options as it was, and
        // a test can tell a failure from a handled command.
        if (fail)
            throw std::runtime_error("queue broke");
        ++options;
        return true;
    }
    // Has to accept the same id as OnCmdMsg: the entry is enabled for kProbe, and the state of
    // other commands is left for others to decide.
    bool OnUpdateCommand(UINT id, QAction* action) override
    {
        if (id != kProbe)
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

// Builds the main frame afresh for each test. Derived fixtures that want a real mode frame
// register its factory before calling SetUp here and take it back after TearDown, because the
// frame is created inside SetUp and destroyed inside TearDown.
class MainFrameTest : public AppProfileTest {
protected:
    void SetUp() override
    {
        AppProfileTest::SetUp();
        // The factories are in place before the frame is created, so it can build its modes from
        // them. Each one also notes the frame it made in a plain pointer, which gives the tests
        // access to the counters.
        SetModeFrameFactory(9, [this](const DocumentPtr& doc, QWidget* parent) {
            queue = new CountingFrame(MenuOfMode(9), doc, parent);
            return queue;
        });
        SetModeFrameFactory(1, [this](const DocumentPtr& doc, QWidget* parent) {
            details = new CountingFrame(MenuOfMode(1), doc, parent);
            return details;
        });
        // The folder takes the running test's name, which keeps the files of different tests in
        // one suite apart.
        folder = testenv::NewFolder(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // The globals are reset first and the options set afterwards; the other way round the
        // reset could undo them.
        testenv::ResetGlobals();
        GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
        DocumentJobTypesOption() = 1;
        // No mode from an earlier frame of this process.
        SetLastWindowMode(0);
        document = NewJob();
        frame = std::make_unique<CMainFrame_Item>(document);
        // A fatal failure in SetUp makes the test body be skipped, so the bodies may use frame
        // without checking it. TearDown still runs, and it copes with a frame that was not
        // created.
        ASSERT_TRUE(frame->Create());
        frame->show();
    }
    void TearDown() override
    {
        // The frame goes before the document it was built on, and both go before the factories are
        // cleared. The factories must be cleared because their lambdas hold this fixture's
        // address, which is no longer valid once the test is over.
        frame.reset();
        document.reset();
        SetModeFrameFactory(1, nullptr);
        SetModeFrameFactory(9, nullptr);
        AppProfileTest::TearDown();
    }
    // The titles come as the actions hold them, with the & of their access keys, so expected texts
    // must include it.
    QStringList MenuTitles() const
    {
        QStringList titles;
        for (QAction* a : frame->menuBar()->actions())
            titles << a->text();
        return titles;
    }

    // A document with a new untitled job file.
    static DocumentPtr NewJob()
    {
        // EXPECT is used since ASSERT needs a function that returns nothing; on failure the
        // document is still returned and the test carries on.
        DocumentPtr job = MakeDocument(BackEndJobFile);
        EXPECT_TRUE(job->NewDocument(QString(), 0, JobAttributes(), true));
        return job;
    }
    QString Path(const char* name) const { return folder + QLatin1Char('/') + QString::fromUtf8(name); }
    void Command(UINT id) { frame->OnCommand(id); }
    // Brings the entries of every top menu up to date before looking, so a call also refreshes the
    // ticks that tests read next with isChecked. False means either disabled or not in the menus.
    bool Enabled(UINT id)
    {
        for (QAction* popup : frame->menuBar()->actions())
            frame->UpdateCommands(popup->menu());
        QAction* action = FindMenuCommand(frame->menuBar(), id);
        return action && action->isEnabled();
    }

    // Kept without a slash at its end; Path and FilesPath each add their own.
    QString folder;
    DocumentPtr document;
    std::unique_ptr<CMainFrame_Item> frame;
    // These two do not own the frames. They stay null until the factory has run, and must not be
    // used after the main frame is gone.
    CountingFrame* queue = nullptr;
    CountingFrame* details = nullptr;
};
