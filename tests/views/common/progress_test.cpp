// Busy scopes and progress dialogs of the program's user interface, headless.
#include "core/progress.h"
#include "platform/ui/stringtable.h"
#include "views/common/busywindow.h"
#include "views/common/programinterface.h"
#include "views/common/qprogress.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

constexpr UINT kIdsSaving = 0xE7F1;
// Registered at namespace scope, so the text exists before the first test looks it up. The three
// escaped bytes are the UTF-8 form of an ellipsis.
StringTableRegistration strings{{kIdsSaving, "Saving the job\xe2\x80\xa6"}};

// Yields an empty string when the dialog has no label, so a comparison fails instead of crashing.
QString Label(QProgressDialog* d)
{
    QLabel* label = d->findChild<QLabel*>();
    return label ? label->text() : QString();
}

// Installs the interface and a visible main window for each test. TearDown unhooks both while they
// still exist, because they are members and die with the fixture.
class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = SetUserInterface(&ui);
        window.show();
        SetProgressMainWindow(&window);
    }
    void TearDown() override
    {
        SetProgressMainWindow(nullptr);
        SetUserInterface(previous);
    }
    ProgramUserInterface ui;
    UserInterface* previous = nullptr;
    QMainWindow window;
};

// The inner scope borrows the outer one's dialog, adds a second line of text and has its own
// range; when it ends, the outer text and progress return.
TEST_F(ProgressTest, NestedScopesShareOneDialog)
{
    {
        CBusyApp outer("Printing", 0);
        QProgressDialog* dialog = BusyProgressDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(window.isEnabled());
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_FALSE(dialog->windowFlags() & Qt::WindowContextHelpButtonHint);
        outer.SetTotal(40);
        outer.SetPosition(10);
        {
            CBusyApp inner(kIdsSaving, 5);
            EXPECT_EQ(BusyProgressDialog(), dialog);
            EXPECT_EQ(Label(dialog), QString::fromUtf8("Printing\nSaving the job\xe2\x80\xa6"));
            // A percentage switches the range to 100, replacing the outer 10 of 40 for the time
            // being.
            inner.SetPercent(70);
            EXPECT_EQ(dialog->maximum(), 100);
            EXPECT_EQ(dialog->value(), 70);
            inner.SetText("Saving page 3");
            EXPECT_EQ(Label(dialog), "Printing\nSaving page 3");
        }
        EXPECT_EQ(Label(dialog), "Printing");
        // The outer 10 of 40 is back, although the inner scope had left the dialog at 70 of 100.
        EXPECT_EQ(dialog->maximum(), 40);
        EXPECT_EQ(dialog->value(), 10);
        EXPECT_FALSE(window.isEnabled());
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog->isVisible()); // no delay
    }
    EXPECT_EQ(BusyProgressDialog(), nullptr);
    EXPECT_TRUE(window.isEnabled());
}

// The second argument is 1 here, against 0 in the test above, where the dialog appears without
// delay.
TEST_F(ProgressTest, ShortOperationNeverShowsTheDialog)
{
    bool shown = false;
    {
        CBusyApp busy("Quick", 1);
        busy.SetPosition(0);
        // Read inside the scope, because the dialog no longer exists after it.
        shown = BusyProgressDialog()->isVisible();
        EXPECT_FALSE(window.isEnabled());
    }
    EXPECT_FALSE(shown);
    EXPECT_TRUE(window.isEnabled());
}

// Each scope must restore the state it found, not simply enable the window when it ends.
TEST_F(ProgressTest, DisabledWindowStaysDisabled)
{
    window.setEnabled(false);
    {
        CBusyApp busy("Busy", 0);
        CMainWndDisabler disabler;
    }
    EXPECT_FALSE(window.isEnabled());
    window.setEnabled(true);
    {
        CMainWndDisabler disabler;
        EXPECT_FALSE(window.isEnabled());
    }
    EXPECT_TRUE(window.isEnabled());
}

// Asking twice shows that reading the cancelled state does not reset it.
TEST_F(ProgressTest, CancelIsSeenAndStays)
{
    CBusyApp busy("Exporting", 0);
    EXPECT_FALSE(busy.IsCancelled());
    QPushButton* cancel = BusyProgressDialog()->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_TRUE(busy.IsCancelled());
    EXPECT_TRUE(busy.IsCancelled());
}

TEST_F(ProgressTest, QProgressDrivesItsDialog)
{
    // Declared before the progress object that points to it, so it is destroyed after it.
    QProgressDialog dialog;
    QProgress progress(&dialog);
    progress.SetText("Reading");
    EXPECT_EQ(Label(&dialog), "Reading");
    progress.SetTotal(8);
    progress.SetPosition(3);
    progress.PushText(kIdsSaving);
    EXPECT_EQ(Label(&dialog), QString::fromUtf8("Reading\nSaving the job\xe2\x80\xa6"));
    EXPECT_EQ(dialog.maximum(), 8); // push and pop leave the range alone
    progress.PopText();
    EXPECT_EQ(Label(&dialog), "Reading");
    EXPECT_EQ(dialog.value(), 3);
    // As in the busy scopes, a percentage replaces the range of 8 by 100.
    progress.SetPercent(50);
    EXPECT_EQ(dialog.maximum(), 100);
    dialog.cancel();
    EXPECT_TRUE(progress.IsCancelled());
}

} // namespace
