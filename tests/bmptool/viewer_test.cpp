// The viewer application: its settings, the placement of the display modes, the view's loading
// and painting, the frame's commands and the Setup and About dialogs.
#include "bmptool/aboutdlg.h"
#include "bmptool/bitmapview.h"
#include "bmptool/compareapp.h"
#include "bmptool/mainframe.h"
#include "bmptool/offscreendc.h"
#include "bmptool/placement.h"
#include "bmptool/setupdlg.h"
#include "bmptool/viewersettings.h"
#include "platform/com/activation.h"
#include "platform/gdi/gdi.h"
#include "platform/registry/profile.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "tests/bmptool/iccbytes.h"
#include "tests/bmptool/viewerfixture.h"
#include "tests/support/iccprofiles.h"
#include "zorimage/engine.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QPointer>
#include <QTimer>

using namespace diffel;

namespace {

// Answers the file choice with a path (or cancels with an empty one) and keeps what was asked.
class LoadAnswer : public UserInterface {
public:
    // An empty answer stands for Cancel, so ChooseFiles then returns an empty list; a non-empty
    // path comes back as a list of one.
    explicit LoadAnswer(QString answer) : m_answer(std::move(answer)) {}
    QStringList ChooseFiles(const FileChoice& choice, QWidget*) override
    {
        // Kept before the answer is formed, so a cancelled choice is counted and recorded too.
        // Only the latest request stays in asked, while calls adds up over the object's life.
        asked = choice;
        ++calls;
        return m_answer.isEmpty() ? QStringList() : QStringList{m_answer};
    }
    FileChoice asked;
    int calls = 0;

private:
    QString m_answer;
};

// Gives its tests two one-coloured pictures, a red one of 1600x900 and a blue one of 1000x1000.
// Neither colour is the grey background, so a single pixel tells whether the picture or the
// background was painted.
class Viewer : public ViewerTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first. The engine classes must be registered before a test makes a
        // view, because loading a picture needs them and a view may load one while it is
        // constructed.
        ViewerTest::SetUp();
        zorImage::RegisterEngineClasses();
        m_folder = testenv::NewFolder("pictures");
        QImage picture(1600, 900, QImage::Format_RGB32);
        picture.fill(qRgb(230, 40, 40));
        picture.save(m_folder + "/wide.png");
        QImage square(1000, 1000, QImage::Format_RGB32);
        square.fill(qRgb(40, 40, 230));
        square.save(m_folder + "/square.png");
    }
    QString Picture(const QString& name) const { return m_folder + "/" + name; }

    // The view's client area painted at a given size.
    static QImage Painted(CBitmapView& view, const QSize& client)
    {
        // The frame takes its width from both sides of the widget, so it is added twice to get the
        // wanted client size: with a frame of 2, a client of 200x150 needs a widget of 204x154.
        const int edge = view.frameWidth();
        view.resize(client + QSize(2 * edge, 2 * edge));
        // grab() renders the widget without it being shown. Cutting out the client rectangle then
        // makes pixel (0, 0) of the result the first client pixel and not a frame pixel.
        QImage shot = view.grab().toImage();
        return shot.copy(view.ClientRect());
    }

    // Has no slash at its end; tests that compare with filesPath add one.
    QString m_folder;
};

const QRgb kGrey = qRgb(192, 192, 192);

} // namespace

TEST_F(Viewer, SettingsLoadByTheirRules)
{
    // store writes raw profile values and check looks at what LoadSettings made of them, so each
    // row states one loading rule.
    struct Case {
        const char* name;
        std::function<void()> store;
        std::function<void(const ViewerSettings&)> check;
    };
    // Display modes are clamped to the nearest end (7 gives 2, -3 gives 0), but an intent out of
    // range falls back to 0 rather than to 3. A placement that is not of the full 44 bytes counts
    // as none and leaves length at 0, just as when nothing is stored.
    const Case cases[] = {
        {"nothing stored", [] {},
         [](const ViewerSettings& s) {
             EXPECT_EQ(s.displayMode, 0);
             EXPECT_FALSE(s.alwaysOnTop);
             EXPECT_FALSE(s.icmEnabled);
             EXPECT_EQ(s.placement.length, 0u);
             EXPECT_TRUE(s.lastFile.isEmpty());
         }},
        {"display mode above 2", [] { WriteProfileInt(kSettingsSection, "DisplayMode", 7); },
         [](const ViewerSettings& s) { EXPECT_EQ(s.displayMode, 2); }},
        {"display mode below 0", [] { WriteProfileInt(kSettingsSection, "DisplayMode", -3); },
         [](const ViewerSettings& s) { EXPECT_EQ(s.displayMode, 0); }},
        {"always on top as any nonzero value", [] { WriteProfileInt(kSettingsSection, "AlwaysOnTop", 5); },
         [](const ViewerSettings& s) { EXPECT_TRUE(s.alwaysOnTop); }},
        {"intent outside 0 to 3", [] { WriteProfileInt(kSettingsSection, "IcmIntent", 9); },
         [](const ViewerSettings& s) { EXPECT_EQ(s.icmIntent, 0); }},
        {"intent 3", [] { WriteProfileInt(kSettingsSection, "IcmIntent", 3); },
         [](const ViewerSettings& s) { EXPECT_EQ(s.icmIntent, 3); }},
        {"colour management with a blank profile",
         [] {
             // The flag is stored as on, yet it loads as off: a profile of blanks is empty once
             // trimmed, and colour management needs a profile name.
             WriteProfileInt(kSettingsSection, "IcmEnabled", 1);
             WriteProfileString(kSettingsSection, "IcmImageProfile", "   ");
         },
         [](const ViewerSettings& s) { EXPECT_FALSE(s.icmEnabled); }},
        {"profiles are trimmed",
         [] {
             WriteProfileInt(kSettingsSection, "IcmEnabled", 1);
             WriteProfileString(kSettingsSection, "IcmImageProfile", "  srgb.icc \t");
             // Proofing follows the same rule with the printer profile. The blank name turns off
             // proofing alone; icmEnabled stays on because the image profile is usable.
             WriteProfileInt(kSettingsSection, "IcmProofing", 1);
             WriteProfileString(kSettingsSection, "IcmPrinterProfile", " ");
         },
         [](const ViewerSettings& s) {
             EXPECT_TRUE(s.icmEnabled);
             EXPECT_EQ(s.icmImageProfile, "srgb.icc");
             EXPECT_FALSE(s.icmProofing);
         }},
        {"placement of 40 bytes", [] { WriteProfileBinary(kSettingsSection, "WindowPlacement", QByteArray(40, '\1')); },
         [](const ViewerSettings& s) { EXPECT_EQ(s.placement.length, 0u); }},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case under an application name of its own, so nothing stays from the one before.
        SetProfileApplicationName(QStringLiteral("Diffel case %1").arg(++round));
        c.store();
        // A new object in each round, so a value cannot be carried over from the settings loaded
        // for the case before.
        ViewerSettings loaded;
        LoadSettings(loaded);
        c.check(loaded);
    }
}

TEST_F(Viewer, SettingsSaveAndLoadBack)
{
    ViewerSettings s;
    s.displayMode = 1;
    s.alwaysOnTop = true;
    s.filesPath = "/pictures/";
    s.lastFile = "/pictures/a.jpg";
    // The length matches the size of the stored binary value, checked below; loading takes a
    // length of 0 to mean that no placement is there.
    s.placement.length = 44;
    s.placement.showCmd = 1;
    s.placement.normalPosition = QRect(10, 20, 640, 480);
    // Both switches survive the round trip only because a profile name is set for each; with a
    // blank name they would load as off.
    s.icmEnabled = true;
    s.icmImageProfile = "srgb.icc";
    s.icmIntent = 2;
    s.icmProofing = true;
    // A full path with backslashes, which must come back unchanged from the profile.
    s.icmPrinterProfile = "C:\\Color\\press.icc";
    SaveSettings(s);
    QByteArray placement;
    ASSERT_TRUE(GetProfileBinary(kSettingsSection, "WindowPlacement", &placement));
    EXPECT_EQ(placement.size(), 44);
    // The default of 7 would show up if the value were missing, so a result of 1 proves that true
    // was written, and written as 1.
    EXPECT_EQ(GetProfileInt(kSettingsSection, "AlwaysOnTop", 7), 1u);
    ViewerSettings loaded;
    LoadSettings(loaded);
    EXPECT_EQ(loaded.displayMode, 1);
    EXPECT_TRUE(loaded.alwaysOnTop);
    EXPECT_EQ(loaded.lastFile, s.lastFile);
    EXPECT_EQ(loaded.filesPath, s.filesPath);
    EXPECT_EQ(loaded.placement.normalPosition, s.placement.normalPosition);
    EXPECT_TRUE(loaded.icmEnabled);
    EXPECT_EQ(loaded.icmIntent, 2);
    EXPECT_TRUE(loaded.icmProofing);
    EXPECT_EQ(loaded.icmPrinterProfile, s.icmPrinterProfile);
}

// A plain TEST without the fixture: the placement is worked out by static arithmetic on the
// client, the bitmap size and the mode, with no view, settings or picture files.
TEST(Placement, DisplayModesPlaceTheBitmap)
{
    struct Case {
        const char* name;
        QSize client, bitmap;
        int mode;
        QRect expected; // left, top, right, bottom as handed to Draw
    };
    // Fit takes the smaller scale factor and clip the larger. For 1600x900 in 800x600 these are
    // 0.5 and 0.667: fit gives 800x450 with 75 rows free above and below, clip gives 1067x600 from
    // -134 to 933. Half pixels move away from zero, so -133.5 becomes -134 and a margin of 0.5
    // becomes 1. A bitmap without width or height fills the client.
    const Case cases[] = {
        {"fit of a wide bitmap", {800, 600}, {1600, 900}, 0, QRect(QPoint(0, 75), QPoint(800, 525))},
        {"clip of a wide bitmap", {800, 600}, {1600, 900}, 1, QRect(QPoint(-134, 0), QPoint(933, 600))},
        {"stretch", {800, 600}, {1600, 900}, 2, QRect(QPoint(0, 0), QPoint(800, 600))},
        {"fit of a square", {800, 600}, {1000, 1000}, 0, QRect(QPoint(100, 0), QPoint(700, 600))},
        {"clip of a square", {800, 600}, {1000, 1000}, 1, QRect(QPoint(0, -100), QPoint(800, 700))},
        {"odd pixel to the left", {801, 600}, {400, 300}, 0, QRect(QPoint(1, 0), QPoint(801, 600))},
        {"no width: fit", {800, 600}, {0, 300}, 0, QRect(QPoint(0, 0), QPoint(800, 600))},
        {"no height: clip", {800, 600}, {300, 0}, 1, QRect(QPoint(0, 0), QPoint(800, 600))},
        {"another mode paints as stretch", {800, 600}, {1600, 900}, 7, QRect(QPoint(0, 0), QPoint(800, 600))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect r = CBitmapView::DestinationRect(QRect(QPoint(0, 0), c.client), c.bitmap, c.mode);
        // QRect::right() is left + width - 1, while the expected values hold the edge one past the
        // last pixel. The result is therefore rebuilt from left + width and top + height before
        // comparing; for the fit of the wide bitmap that is 0 + 800 and 75 + 450.
        EXPECT_EQ(QRect(QPoint(r.left(), r.top()), QPoint(r.left() + r.width(), r.top() + r.height())), c.expected);
    }
    // A tie of the two factors takes the vertical one.
    EXPECT_EQ(ScaleToFit(QRect(0, 0, 400, 300), QSize(800, 600)), QRect(0, 0, 400, 300));
}

TEST_F(Viewer, FirstStartShowsAGreyWindowWithoutBitmap)
{
    // With no last file in the settings the constructor has nothing to load, and painting has to
    // cope with an empty bitmap pointer.
    CBitmapView view;
    EXPECT_FALSE(view.Bitmap());
    const QImage shot = Painted(view, QSize(200, 150));
    EXPECT_EQ(shot.pixel(0, 0), kGrey);
    EXPECT_EQ(shot.pixel(100, 75), kGrey);
    EXPECT_EQ(shot.pixel(199, 149), kGrey);
}

TEST_F(Viewer, PaintsTheLastFileByTheDisplayMode)
{
    // Must be set before the view is constructed, since that is when the last file is loaded.
    Settings().lastFile = Picture("wide.png");
    CBitmapView view;
    ASSERT_TRUE(view.Bitmap());
    // Fit: grey bands above and below the picture.
    QImage shot = Painted(view, QSize(800, 600));
    // The picture is scaled to 800x450 and covers rows 75 to 524, so row 40 lies in the upper
    // band, row 80 just inside the picture and row 560 in the lower band.
    EXPECT_EQ(shot.pixel(400, 40), kGrey);
    EXPECT_EQ(shot.pixel(400, 80), qRgb(230, 40, 40));
    EXPECT_EQ(shot.pixel(400, 560), kGrey);
    // Clip: the picture fills the window.
    Settings().displayMode = DisplayClip;
    // Nothing tells the view about the new mode; the next paint reads it from the settings.
    shot = Painted(view, QSize(800, 600));
    EXPECT_EQ(shot.pixel(0, 0), qRgb(230, 40, 40));
    EXPECT_EQ(shot.pixel(799, 599), qRgb(230, 40, 40));
    // Stretch of the square.
    ASSERT_TRUE(view.LoadImageFile(Picture("square.png")));
    Settings().displayMode = DisplayStretch;
    shot = Painted(view, QSize(300, 100));
    // Fit would draw the square only 100 pixels wide in the middle of the 300, leaving these two
    // corners grey.
    EXPECT_EQ(shot.pixel(0, 0), qRgb(40, 40, 230));
    EXPECT_EQ(shot.pixel(299, 99), qRgb(40, 40, 230));
}

TEST_F(Viewer, AFailedLoadLeavesNoBitmap)
{
    Settings().lastFile = Picture("wide.png");
    CBitmapView view;
    ASSERT_TRUE(view.Bitmap());
    iccbytes::Write(Picture("broken.jpg"), "not a picture");
    // The view still holds the wide picture here. A failed load drops it instead of keeping the
    // old picture on show.
    EXPECT_FALSE(view.LoadImageFile(Picture("broken.jpg")));
    EXPECT_FALSE(view.Bitmap());
    EXPECT_FALSE(view.LoadImageFile(Picture("missing.jpg")));
    EXPECT_EQ(Painted(view, QSize(100, 100)).pixel(50, 50), kGrey);
}

TEST_F(Viewer, ColourManagementThatCannotBeSetUpDrawsNoPicture)
{
    Settings().lastFile = Picture("square.png");
    // Stretch covers the whole client, so a grey pixel in the middle can only mean that the
    // picture was not drawn.
    Settings().displayMode = DisplayStretch;
    Settings().icmEnabled = true;
    Settings().icmImageProfile = "missing.icc";
    CBitmapView view;
    // Loading does not depend on the profiles. The bitmap is there, and only the painting gives up
    // when the colour transform cannot be set up.
    ASSERT_TRUE(view.Bitmap());
    EXPECT_EQ(Painted(view, QSize(100, 100)).pixel(50, 50), kGrey);
    // With a usable profile the picture shows again, matched.
    iccbytes::Write(ColorFolder() + "/srgb.icc", testicc::StandardRgb());
    // A bare file name, found in the colour folder where the profile was just written. The same
    // view picks up the new name at its next paint, without loading the picture again.
    Settings().icmImageProfile = "srgb.icc";
    const QRgb matched = Painted(view, QSize(100, 100)).pixel(50, 50);
    EXPECT_NE(matched, kGrey);
    // Matching may move the channel slightly, so 227 to 233 is accepted for the original 230.
    EXPECT_NEAR(qBlue(matched), 230, 3);
    // A soft proof whose printer profile is missing shows the background only.
    Settings().icmProofing = true;
    // The image profile is still usable, so the missing printer profile alone keeps the picture
    // away.
    Settings().icmPrinterProfile = "gone.icc";
    EXPECT_EQ(Painted(view, QSize(100, 100)).pixel(50, 50), kGrey);
}

TEST_F(Viewer, LoadCommandAsksForAFileAndKeepsItsFolder)
{
    Settings().filesPath = m_folder + "/";
    CBitmapView view;
    LoadAnswer answer(Picture("wide.png"));
    // Routes the file choice to the answer object until the scope ends, so no real dialog opens.
    ScopedUserInterface installed(&answer);
    view.OnFileLoad();
    ASSERT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.asked.title, "Load File");
    EXPECT_EQ(answer.asked.folder, m_folder + "/");
    EXPECT_EQ(answer.asked.nameFilters,
              (QStringList{"JPEG Files (*.jpg)", "Bitmap Files (*.bmp)", "TIFF Files (*.tif)", "TGA Files (*.tga)",
                           "PNG Files (*.png)", "All Files (*.*)"}));
    EXPECT_TRUE(view.Bitmap());
    EXPECT_EQ(Settings().lastFile, Picture("wide.png"));
    EXPECT_EQ(Settings().filesPath, m_folder + "/");

    // A file that does not load still becomes the last file, so the next start tries it again.
    const QString other = testenv::NewFolder("other") + "/broken.jpg";
    iccbytes::Write(other, "no picture");
    LoadAnswer broken(other);
    // Installed on top of the first one; the two go in reverse order at the end of the test.
    ScopedUserInterface second(&broken);
    view.OnFileLoad();
    // The view showed wide.png until now, so this also proves that the failed load cleared it.
    EXPECT_FALSE(view.Bitmap());
    EXPECT_EQ(Settings().lastFile, other);
    // Cutting the ten characters of the file name leaves the folder with its closing slash, the
    // form in which filesPath is kept.
    EXPECT_EQ(Settings().filesPath, other.left(other.size() - QString("broken.jpg").size()));
}

TEST_F(Viewer, CancellingTheLoadChangesNothing)
{
    Settings().lastFile = Picture("wide.png");
    Settings().filesPath = m_folder + "/";
    CBitmapView view;
    // Holding a reference keeps the first bitmap alive, so a newly made one could not get the same
    // address and pass the comparison below.
    const ComPtr<zorImage::IBitmap> before = view.Bitmap();
    // Braces are needed: with round brackets, LoadAnswer cancel(QString()) would declare a
    // function instead of an object.
    LoadAnswer cancel{QString()};
    ScopedUserInterface installed(&cancel);
    view.OnFileLoad();
    EXPECT_EQ(cancel.calls, 1);
    EXPECT_EQ(view.Bitmap().Get(), before.Get());
    EXPECT_EQ(Settings().lastFile, Picture("wide.png"));
    EXPECT_EQ(Settings().filesPath, m_folder + "/");
}

TEST_F(Viewer, FrameMenuAndCommands)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.OnCreate());
    EXPECT_EQ(frame.windowTitle(), "Diffel");
    EXPECT_FALSE(frame.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(frame.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(frame.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    struct Item {
        unsigned id;
        const char* text;
    };
    for (const Item& item : {Item{ID_FILE_LOAD, "&Load...\tEnter"}, Item{ID_FILE_SETUP, "&Setup..."},
                             Item{ID_FILE_COLOR_MANAGEMENT, "&Color Management..."}, Item{ID_APP_EXIT, "E&xit"},
                             Item{ID_APP_ABOUT, "&About Diffel ..."}}) {
        SCOPED_TRACE(item.text);
        QAction* action = frame.Action(item.id);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), item.text);
    }
    // The "Enter" in the menu text is only a label, so the key binding is checked on its own.
    EXPECT_TRUE(frame.Action(ID_FILE_LOAD)->shortcuts().contains(QKeySequence(Qt::Key_Return)));
    EXPECT_EQ(frame.centralWidget(), frame.View());
    // Enter (the load command) reaches the view's file choice.
    LoadAnswer answer(Picture("square.png"));
    ScopedUserInterface installed(&answer);
    // Goes the whole way from the menu action through the frame to the view, whose load command
    // asks the installed answer object.
    frame.Action(ID_FILE_LOAD)->trigger();
    EXPECT_EQ(answer.calls, 1);
    EXPECT_TRUE(frame.View()->Bitmap());
    // An id that belongs to no command is reported as not handled.
    EXPECT_FALSE(frame.OnCmdMsg(1));
    int abouts = 0;
    // The handler takes the About command, so the test can count it without a dialog.
    frame.SetAboutHandler([&] { ++abouts; });
    frame.Action(ID_APP_ABOUT)->trigger();
    EXPECT_EQ(abouts, 1);
}

TEST_F(Viewer, AFrameGoesWithItsViewWhetherCreatedOrNot)
{
    for (const bool created : {false, true}) {
        SCOPED_TRACE(created ? "created" : "never created");
        // A QPointer turns null when its object is deleted, which lets the test see the view's end
        // after the frame is gone.
        QPointer<CBitmapView> view;
        {
            CMainFrame frame;
            if (created) {
                ASSERT_TRUE(frame.OnCreate());
            }
            // The view exists before OnCreate has run, so the frame has to delete it even when it
            // was never created as a window.
            view = frame.View();
            ASSERT_FALSE(view.isNull());
        }
        EXPECT_TRUE(view.isNull());
    }
}

TEST_F(Viewer, AlwaysOnTopFromTheSettingsAndAfterSetup)
{
    Settings().alwaysOnTop = true;
    {
        CMainFrame topmost;
        // The flag is taken from the settings in the constructor; OnCreate has not been called on
        // this frame.
        EXPECT_TRUE(topmost.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
    Settings().alwaysOnTop = false;
    CMainFrame frame;
    frame.OnCreate();
    frame.show();
    // Queued before OnFileSetup, because that call blocks in the modal dialog until it is closed.
    // The dialog's own event loop runs this function, which finds the dialog, changes it and
    // clicks OK. A failing ASSERT leaves only this function, not the test.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CSetupDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->ModeButton(0)->isChecked());
        EXPECT_FALSE(dialog->AlwaysOnTopBox()->isChecked());
        dialog->ModeButton(2)->setChecked(true);
        dialog->AlwaysOnTopBox()->setChecked(true);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    frame.OnFileSetup();
    EXPECT_EQ(Settings().displayMode, 2);
    EXPECT_TRUE(Settings().alwaysOnTop);
    // Qt hides a window when its flags are changed, so the frame has to be shown again after the
    // switch; the visibility check below guards that.
    EXPECT_TRUE(frame.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(frame.isVisible());
}

TEST_F(Viewer, SetupDialogTextsAndCancel)
{
    Settings().displayMode = 1;
    CSetupDlg dialog;
    dialog.show();
    EXPECT_TRUE(dialog.ModeButton(1)->isChecked());
    EXPECT_EQ(dialog.ModeButton(0)->text(), "&Fit whole bitmap in window");
    EXPECT_EQ(dialog.ModeButton(1)->text(), "&Clip bitmap to fill window (maintain aspect ratio)");
    EXPECT_EQ(dialog.ModeButton(2)->text(), "&Stretch bitmap to fill window (may distrort image)");
    EXPECT_EQ(dialog.AlwaysOnTopBox()->text(), "&Window always on top");
    // The choice stays in the dialog's buttons until OK; Cancel drops it and the settings keep
    // mode 1.
    dialog.ModeButton(0)->setChecked(true);
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(Settings().displayMode, 1);
}

TEST_F(Viewer, ApplicationStartsAndKeepsThePlacementAtExit)
{
    WindowPlacement placement;
    placement.showCmd = 1;
    placement.normalPosition = QRect(30, 40, 500, 400);
    // Written to the profile and not to Settings(), because InitInstance is expected to load the
    // settings itself.
    WriteProfileBinary(kSettingsSection, "WindowPlacement", placement.toBytes());
    WriteProfileString(kSettingsSection, "LastFile", Picture("wide.png"));
    CCompareApp app;
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->View()->Bitmap());
    EXPECT_EQ(frame->geometry().size(), QSize(500, 400));
    // A size other than the stored one, so the value read back below must come from the window at
    // exit and not from the placement saved at the start.
    frame->resize(600, 450);
    frame->close();
    app.ExitInstance();
    // Read back from the profile into a fresh object, to check what was stored rather than what
    // the application holds in memory.
    ViewerSettings loaded;
    LoadSettings(loaded);
    EXPECT_EQ(loaded.placement.length, 44u);
    EXPECT_EQ(loaded.placement.normalPosition.size(), QSize(600, 450));
    EXPECT_EQ(loaded.lastFile, Picture("wide.png"));
}

// A placement saved on a screen that is gone no longer puts the window out of sight.
TEST_F(Viewer, APlacementOffEveryScreenComesBackOntoThePrimaryScreen)
{
    // The cases are laid out relative to the available area, so they hold for whatever screen size
    // the test runs on.
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QRect saved;
        QRect expected;
    };
    // A window that still shows in part stays where it was: starting at right - 50, it has 51
    // columns in view. One wholly out of sight moves to the top left corner of the work area with
    // its size kept, but cut to the work area: on a width of 800, a saved width of 1200 becomes
    // 800.
    const Case cases[] = {
        {"on the screen", QRect(work.left() + 30, work.top() + 40, 300, 200),
         QRect(work.left() + 30, work.top() + 40, 300, 200)},
        {"partly on the screen", QRect(work.right() - 50, work.top() + 10, 300, 200),
         QRect(work.right() - 50, work.top() + 10, 300, 200)},
        {"right of every screen", QRect(work.right() + 2000, work.top() + 40, 300, 200),
         QRect(work.topLeft(), QSize(300, 200))},
        {"above every screen", QRect(work.left() + 30, work.top() - 5000, 300, 200),
         QRect(work.topLeft(), QSize(300, 200))},
        {"larger than the screen", QRect(work.left() - 9000, work.top(), work.width() + 400, 200),
         QRect(work.topLeft(), QSize(work.width(), 200))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A length of 0 would mark the placement as absent, and the saved rectangle would not
        // count.
        Settings().placement.length = 44;
        Settings().placement.showCmd = 1;
        Settings().placement.normalPosition = c.saved;
        CMainFrame frame;
        frame.OnCreate();
        EXPECT_EQ(frame.geometry(), c.expected);
    }
}

TEST_F(Viewer, EnterInTheWindowOpensTheLoadDialog)
{
    CMainFrame frame;
    frame.OnCreate();
    frame.show();
    QApplication::setActiveWindow(&frame);
    // A window shortcut in Qt fires only while its window is active, so the key must not be sent
    // before activation is confirmed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    LoadAnswer answer(Picture("wide.png"));
    ScopedUserInterface installed(&answer);
    QTest::keyClick(frame.View(), Qt::Key_Return);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.asked.title, "Load File");
    EXPECT_TRUE(frame.View()->Bitmap());
}

TEST_F(Viewer, EngineFailuresAreReportedAndLeaveTheViewEmpty)
{
    QStringList shown;
    // Answers message boxes with OK and collects their texts, so that none waits for a user and
    // the number of reports can be checked.
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        shown << text;
        return IDOK;
    });
    // A bitmap the engine can no longer draw: the error is shown once, after the paint.
    Settings().lastFile = Picture("wide.png");
    CBitmapView view;
    ASSERT_TRUE(view.Bitmap());
    // Destroys the picture inside the bitmap object while the view still holds its pointer, so the
    // failure first appears when painting.
    view.Bitmap()->Destroy();
    EXPECT_EQ(Painted(view, QSize(120, 90)).pixel(60, 45), kGrey);
    EXPECT_FALSE(view.Bitmap());
    // The paint only queues the report, as a message box inside a paint could cause further
    // paints. The event loop has to run once before the text arrives.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.size(), 1);
    // Without the engine no bitmap can be made: the load reports it and fails.
    ASSERT_EQ(CoRevokeBuiltinClass(zorImage::CLSID_Bitmap), S_OK);
    shown.clear();
    EXPECT_FALSE(view.LoadImageFile(Picture("wide.png")));
    EXPECT_EQ(shown.size(), 1);
    EXPECT_FALSE(view.Bitmap());
    // Registers the class again, both for the load below and so that the process is not left
    // without it.
    zorImage::RegisterEngineClasses();
    EXPECT_TRUE(view.LoadImageFile(Picture("wide.png")));
}

TEST(OffscreenDc, DrawsItsRectangleOffScreenUntilFlushed)
{
    QImage window(60, 40, QImage::Format_RGB32);
    window.fill(Qt::white);
    QPainter painter(&window);
    HDC dc = CreatePainterDC(&painter);
    ASSERT_NE(dc, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    {
        // The right and bottom edges do not belong to the rectangle: it covers columns 10 to 29
        // and rows 5 to 24. The inner block ends the buffer before the DC it copies to is deleted.
        COffscreenDC offscreen(dc, RECT{10, 5, 30, 25});
        ASSERT_TRUE(offscreen.IsBuffered());
        EXPECT_FALSE(offscreen.IsPaletteMode());
        EXPECT_NE(offscreen.GetSafeHdc(), dc);
        // Drawing in the window's coordinates, over more than the rectangle.
        const RECT all{0, 0, 60, 40};
        // The buffer takes window coordinates although it holds only the rectangle, so callers
        // need not shift what they draw; the part outside is cut off.
        FillRect(offscreen.GetSafeHdc(), &all, red);
        EXPECT_EQ(window.pixel(15, 10), qRgb(255, 255, 255)) << "nothing reaches the window before the flush";
        offscreen.Flush();
    }
    // The DC draws through the painter, so it goes before the painter ends.
    DeleteDC(dc);
    painter.end();
    // Only the rectangle reaches the window.
    EXPECT_EQ(window.pixel(10, 5), qRgb(255, 0, 0));
    EXPECT_EQ(window.pixel(29, 24), qRgb(255, 0, 0));
    // One pixel beyond the left, right and bottom edges must still be white, while the corner
    // pixels checked above are red.
    EXPECT_EQ(window.pixel(9, 5), qRgb(255, 255, 255));
    EXPECT_EQ(window.pixel(30, 24), qRgb(255, 255, 255));
    EXPECT_EQ(window.pixel(15, 25), qRgb(255, 255, 255));
    DeleteObject(red);
}

TEST(OffscreenDc, WithoutABitmapDrawingGoesStraightToTheWindow)
{
    QImage window(20, 20, QImage::Format_RGB32);
    window.fill(Qt::white);
    QPainter painter(&window);
    HDC dc = CreatePainterDC(&painter);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    {
        // An empty rectangle has no bitmap.
        COffscreenDC offscreen(dc, RECT{5, 5, 5, 5});
        EXPECT_FALSE(offscreen.IsBuffered());
        // Without a buffer the window's own DC is handed out, so callers can draw through
        // GetSafeHdc() in either case.
        EXPECT_EQ(offscreen.GetSafeHdc(), dc);
        // Lies outside the empty rectangle on purpose: direct drawing is not limited to it. The
        // flush then has nothing to copy and must leave the blue pixels alone.
        const RECT part{0, 0, 4, 4};
        FillRect(offscreen.GetSafeHdc(), &part, blue);
        offscreen.Flush();
    }
    DeleteDC(dc);
    painter.end();
    EXPECT_EQ(window.pixel(1, 1), qRgb(0, 0, 255));
    DeleteObject(blue);
}

TEST(AboutBox, ShowsTheVersionLine)
{
    CAboutDlg about;
    // The label is found by its object name, so it must keep the name "version"; findChild returns
    // null when no child matches.
    EXPECT_EQ(about.findChild<QLabel*>("version")->text(), "Diffel Version 1.1.0");
    EXPECT_EQ(about.windowTitle(), "About Diffel");
}
