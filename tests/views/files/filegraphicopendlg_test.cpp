// The graphic file's Open dialog driven through its buttons: the two graphics options it shows,
// stored on Open and on Cancel alike, and back after a restart (saved at exit, loaded at start).
#include "views/files/filegraphicopendlg.h"

#include "model/graphics.h"
#include "platform/registry/profile.h"
#include "tests/support/filedialogs.h"
#include "tests/support/testenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Checks how CFileGraphicOpenDlg carries two options, reference and keepPath, between its widgets,
// TheGraphicsSettings and the Graphics section of the profile. RunGraphicDialog runs the real
// modal loop and lets a callback work the dialog from a timer. Restart saves the options, spoils
// the ones in memory and loads them again. Clear empties both places around each test, since the
// settings outlive the dialog.
const QString kGraphicsOptionsSection = QStringLiteral("Graphics");

class FileGraphicOpenDlgTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear()
    {
        for (const char* entry : {"Path", "Reference", "KeepPath"})
            WriteProfileString(kGraphicsOptionsSection, QLatin1String(entry), QString());
        TheGraphicsSettings() = GraphicsSettings();
    }
    // Runs the dialog modally; act gets it once it is shown and closes it.
    static int RunGraphicDialog(const QString& folder, const std::function<void(CFileGraphicOpenDlg&)>& act)
    {
        CFileGraphicOpenDlg dialog(QStringLiteral("Graphic"), folder, nullptr);
        bool acted = false;
        // exec does not return until the dialog closes, so the work is done from a timer that
        // fires inside its event loop. If act did not close the dialog, exec would go on waiting.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The dialog must be the active modal window before input is sent. acted is set before
            // the call, because act can process events and let the timer fire again.
            if (!acted && QApplication::activeModalWidget() == &dialog) {
                acted = true;
                act(dialog);
            }
        });
        poll.start();
        const int result = dialog.exec();
        EXPECT_TRUE(acted);
        return result;
    }
    // The next run of the program: the options as the exit saved them.
    static void Restart()
    {
        SaveGraphicsSettings();
        // Both flags are turned round in memory, so a load that read nothing would leave wrong
        // values and show up; the old values would pass the checks unnoticed.
        TheGraphicsSettings() = GraphicsSettings{QString(), !TheGraphicsSettings().reference, !TheGraphicsSettings().keepPath};
        LoadGraphicsSettings();
    }
};

TEST_F(FileGraphicOpenDlgTest, AFirstRunShowsAReferenceByItsPath)
{
    LoadGraphicsSettings();
    CFileGraphicOpenDlg dialog(QStringLiteral("Graphic"), QString(), nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Graphic"));
    EXPECT_EQ(dialog.ReferenceBox()->text(),
              QStringLiteral("For graphic files open as a &reference only, when printing access &original file"));
    EXPECT_TRUE(dialog.ReferenceBox()->isChecked());
    EXPECT_TRUE(dialog.KeepPathButton()->isChecked());
    EXPECT_EQ(dialog.KeepPathButton()->text(), QStringLiteral("&Remember the actual path of the file"));
    EXPECT_EQ(dialog.DiscardPathButton()->text(), QStringLiteral("&Discard the path and search for the file when required"));
    EXPECT_TRUE(dialog.Note()->isEnabled());
    QTest::mouseClick(dialog.ReferenceBox(), Qt::LeftButton);
    EXPECT_FALSE(dialog.KeepPathButton()->isEnabled());
    EXPECT_FALSE(dialog.DiscardPathButton()->isEnabled());
    EXPECT_FALSE(dialog.Note()->isEnabled());
}

TEST_F(FileGraphicOpenDlgTest, TheOptionsAreStoredOnOpenAndOnCancelAndLastAcrossARestart)
{
    const QString folder = testenv::NewFolder(QStringLiteral("graphicopen"));
    const QString picture = folder + QStringLiteral("/logo.png");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picture));
    LoadGraphicsSettings();

    // The cases run in turn and each starts from the options the one before left. The first turns
    // the reference off and keeps the path; the second clicks the same box, which turns it on
    // again, and discards the path; the third changes just the path.
    struct Case {
        const char* name;
        bool untickReference;
        bool discardPath;
        bool open;
        bool reference;
        bool keepPath;
    };
    const Case cases[] = {
        {"Cancel after turning the reference off", true, false, false, false, true},
        {"Open with the reference on again and the path discarded", true, true, true, true, false},
        {"Cancel with the path remembered again", false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int result = RunGraphicDialog(folder, [&](CFileGraphicOpenDlg& dialog) {
            if (c.untickReference)
                QTest::mouseClick(dialog.ReferenceBox(), Qt::LeftButton);
            // With the reference off both path buttons are disabled and a click would do nothing,
            // so the first case leaves keepPath at true.
            if (dialog.ReferenceBox()->isChecked()) {
                QTest::mouseClick(c.discardPath ? dialog.DiscardPathButton() : dialog.KeepPathButton(), Qt::LeftButton);
            }
            if (c.open) {
                testenv::ChooseFile(dialog, picture);
                // The call goes through QDialog, where accept is public; being virtual, it still
                // reaches the dialog's own version.
                static_cast<QDialog&>(dialog).accept();
            } else {
                QTest::keyClick(&dialog, Qt::Key_Escape);
            }
        });
        EXPECT_EQ(result, c.open ? int(QDialog::Accepted) : int(QDialog::Rejected));
        EXPECT_EQ(TheGraphicsSettings().reference, c.reference);
        EXPECT_EQ(TheGraphicsSettings().keepPath, c.keepPath);

        Restart();
        EXPECT_EQ(TheGraphicsSettings().reference, c.reference);
        EXPECT_EQ(TheGraphicsSettings().keepPath, c.keepPath);
        // A dialog built after the restart shows that the loaded options reach the widgets too.
        CFileGraphicOpenDlg shown(QStringLiteral("Graphic"), folder, nullptr);
        EXPECT_EQ(shown.ReferenceBox()->isChecked(), c.reference);
        EXPECT_EQ(shown.KeepPathButton()->isChecked(), c.keepPath);
        EXPECT_EQ(shown.DiscardPathButton()->isEnabled(), c.reference);
    }
}

} // namespace
