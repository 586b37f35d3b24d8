// The Poses mode's controls without a job: the assign control's painting, the Tools bar's
// controls and the model they set, the images view's settings across a restart, and the pose
// buttons of the Pose Sets dialog.
#include "platform/registry/profile.h"
#include "tests/support/testenv.h"
#include "views/controls/gridctrl.h"
#include "views/poses/poses.h"
#include "views/poses/posesassignctl.h"
#include "views/poses/posescommandids.h"
#include "views/poses/posesetsdlg.h"
#include "views/poses/posesevents.h"
#include "views/poses/posesimagesview.h"
#include "views/poses/posestoolsdlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Two kinds of state outlive a test here: the CPoses singleton and the images view's profile
// values. Both are put back, because the restart test expects a new view to start with numbers and
// tags off.
const testenv::GlobalReset posesControlsReset([] {
    CPoses::Get().Reset();
    for (const char* name : {"View Image Nos", "View Image Tags", "CellArrange", "CellNoAcross", "CellNoDown", "CellIsLocked",
                             "CellLockedX", "CellLockedY"})
        WriteProfileString(CPosesImagesView::GetSettingsSection(), QString::fromLatin1(name), QString());
});

CPoses::PoseSet ControlsPoseSet(const char* id, const char* description, QStringList poses)
{
    CPoses::PoseSet set;
    set.Id = QString::fromLatin1(id);
    set.Description = QString::fromLatin1(description);
    // The list is taken by value and moved in, so a caller's temporary is not copied again.
    set.Poses = std::move(poses);
    return set;
}

// A palette whose roles tell apart in the pixels.
QPalette AssignCtlPalette()
{
    // setColor without a group sets a role for the active, inactive and disabled group alike.
    QPalette pal;
    pal.setColor(QPalette::Button, QColor(200, 200, 200));
    pal.setColor(QPalette::Light, QColor(255, 255, 255));
    pal.setColor(QPalette::Dark, QColor(60, 60, 60));
    pal.setColor(QPalette::Base, QColor(250, 250, 180));
    pal.setColor(QPalette::Highlight, QColor(0, 0, 160));
    pal.setColor(QPalette::HighlightedText, QColor(255, 255, 0));
    // The text colour is set per group. Active and inactive are both blue, so the result does not
    // depend on which window is active; disabled is red, so that greyed text can be told from
    // normal text.
    pal.setColor(QPalette::Active, QPalette::WindowText, QColor(0, 0, 255));
    pal.setColor(QPalette::Inactive, QPalette::WindowText, QColor(0, 0, 255));
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(255, 0, 0));
    pal.setColor(QPalette::Disabled, QPalette::Button, QColor(200, 200, 200));
    pal.setColor(QPalette::Disabled, QPalette::Light, QColor(255, 255, 255));
    pal.setColor(QPalette::Disabled, QPalette::Dark, QColor(60, 60, 60));
    return pal;
}

// Whether some pixel of the rectangle has nearly the colour.
bool AssignCtlHasColour(const QImage& image, const QRect& r, const QColor& colour)
{
    // QRect's bottom() and right() name the last row and column inside the rectangle, hence <= in
    // both loops.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            // Antialiased text rarely has the pure colour, so each channel may differ by up to 59.
            // The button face is ruled out by name: its 200 is only 55 away from a channel of 255,
            // so a search for white would otherwise find the background.
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) < 60 && qAbs(c.green() - colour.green()) < 60 && qAbs(c.blue() - colour.blue()) < 60
                && c != QColor(200, 200, 200))
                return true;
        }
    return false;
}

} // namespace

TEST(PosesAssignCtl, TakenPosesAreFlatFreeOnesSunkAndADisabledStripIsGreyWithItsSelectionKept)
{
    CPosesAssignCtl ctl;
    ctl.setPalette(AssignCtlPalette());
    ctl.resize(300, 30);
    ctl.SetPoses({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    // Pose 9 is taken but is not in the strip, so it must not touch any of the three labels.
    ctl.SetTakenPoses(PoseSet{QStringLiteral("2"), QStringLiteral("9")});
    // The click comes before show(), so the label rectangles must be valid after SetPoses and
    // resize alone. Label index 2 is pose "3", the one left free beside "1".
    QTest::mouseClick(&ctl, Qt::LeftButton, Qt::NoModifier, ctl.LabelRect(2).center());
    ASSERT_EQ(ctl.GetSelected(), 2);
    ctl.show();
    QImage shot = ctl.grab().toImage();
    const QRect free = ctl.LabelRect(0), taken = ctl.LabelRect(1), selected = ctl.LabelRect(2);
    // Two pixels in from the corner lies past the one-pixel 3-D edge, so this point gives the
    // fill.
    const auto inside = [](const QRect& r) { return r.topLeft() + QPoint(2, 2); };
    struct Case {
        const char* name;
        QRect label;
        QColor fill, topLeft, bottomRight, text;
    };
    const Case enabled[] = {
        {"free: window colour, sunk", free, QColor(250, 250, 180), QColor(60, 60, 60), QColor(255, 255, 255), QColor(0, 0, 255)},
        {"taken: button face, flat", taken, QColor(200, 200, 200), QColor(255, 255, 255), QColor(255, 255, 255), QColor(0, 0, 255)},
        {"selected: highlight", selected, QColor(0, 0, 160), QColor(60, 60, 60), QColor(255, 255, 255), QColor(255, 255, 0)},
    };
    // The edge is probed one pixel along the top side from the left corner and one pixel along the
    // bottom side from the right corner, which avoids the corners themselves. The text is looked
    // for only inside the edges, so that an edge colour cannot pass for text.
    for (const Case& c : enabled) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shot.pixelColor(inside(c.label)), c.fill);
        EXPECT_EQ(shot.pixelColor(c.label.topLeft() + QPoint(1, 0)), c.topLeft);
        EXPECT_EQ(shot.pixelColor(c.label.bottomRight() - QPoint(1, 0)), c.bottomRight);
        EXPECT_TRUE(AssignCtlHasColour(shot, c.label.adjusted(2, 2, -2, -2), c.text)) << "the text's colour";
    }
    // Disabled: every label in the button face without 3-D rectangles, grey text, the selection
    // kept.
    ctl.setEnabled(false);
    shot = ctl.grab().toImage();
    // The three labels had different fills and edges before. Now one set of expectations must fit
    // them all, and no pixel may still have the blue of enabled text.
    for (const QRect& label : {free, taken, selected}) {
        EXPECT_EQ(shot.pixelColor(inside(label)), QColor(200, 200, 200));
        EXPECT_EQ(shot.pixelColor(label.topLeft() + QPoint(1, 0)), QColor(200, 200, 200)) << "no 3-D rectangle";
        EXPECT_EQ(shot.pixelColor(label.bottomRight() - QPoint(1, 0)), QColor(200, 200, 200));
        EXPECT_TRUE(AssignCtlHasColour(shot, label.adjusted(2, 2, -2, -2), QColor(255, 0, 0))) << "grey text";
        EXPECT_FALSE(AssignCtlHasColour(shot, label.adjusted(2, 2, -2, -2), QColor(0, 0, 255)));
    }
    EXPECT_EQ(ctl.GetSelected(), 2);
    ctl.setEnabled(true);
    EXPECT_EQ(ctl.grab().toImage().pixelColor(inside(selected)), QColor(0, 0, 160)) << "still selected";
}

TEST(PosesToolsDlg, TheControlsShowTheModelAndSetItThroughItsSetters)
{
    CPoses& model = CPoses::Get();
    model.Reset();
    model.AddSet(ControlsPoseSet("S1", "Studio", {QStringLiteral("1")}));
    model.AddSet(ControlsPoseSet("S2", "Outdoor", {QStringLiteral("A")}));
    // Current set and number are put in the model before the dialog exists, so Create must take
    // them from there. S2 was added second, which gives index 1 in the list.
    model.CurrentSet = QStringLiteral("S2");
    model.AssignToNumber = 12;
    CPosesToolsDlg tools{DocumentPtr()};
    ASSERT_TRUE(tools.Create());
    tools.show();
    EXPECT_EQ(tools.SetList()->count(), 2);
    EXPECT_EQ(tools.SetList()->currentIndex(), 1);
    EXPECT_EQ(tools.NumberEdit()->text(), QStringLiteral("12"));
    // Radio enabling: the set list for "From set", the number for "Numbered 1 to ".
    const struct {
        const char* name;
        int choice;
        bool sets, number;
    } radios[] = {{"off", 0, false, false}, {"numbered", 2, false, true}, {"from set", 1, true, false}};
    // The order 0, 2, 1 makes each click a real change of choice. With 0 both inputs are disabled;
    // each of the other two choices enables just its own.
    for (const auto& r : radios) {
        SCOPED_TRACE(r.name);
        tools.AssignButton(r.choice)->click();
        EXPECT_EQ(model.Assign, r.choice);
        EXPECT_EQ(tools.SetList()->isEnabled(), r.sets);
        EXPECT_EQ(tools.NumberEdit()->isEnabled(), r.number);
    }
    // Typing 0 leaves the number of the model; a larger number than four digits is taken.
    tools.AssignButton(2)->click();
    // Selecting the text first makes the typed key replace "12" instead of adding to it, so the
    // edit holds "0" and not "120".
    tools.NumberEdit()->selectAll();
    QTest::keyClicks(tools.NumberEdit(), QStringLiteral("0"));
    EXPECT_EQ(model.AssignToNumber, 12);
    tools.NumberEdit()->selectAll();
    // The keys arrive one by one, so the edit passes through 1, 12, 123 and 1234 on its way. Only
    // the final number is checked.
    QTest::keyClicks(tools.NumberEdit(), QStringLiteral("12345"));
    EXPECT_EQ(model.AssignToNumber, 12345) << "no upper bound";
    // The sets replaced: the list is filled again; a current set no longer there shows no choice.
    model.ClearSets();
    model.AddSet(ControlsPoseSet("S3", "Groups", {}));
    // The list is compared after this event, which tells the dialog that the sets are others now.
    // A combo box index of -1 means that no entry is chosen.
    PosesSetsChange changed;
    model.FireEvent(&changed);
    ASSERT_EQ(tools.SetList()->count(), 1);
    EXPECT_EQ(tools.SetList()->itemText(0), QStringLiteral("Groups"));
    EXPECT_EQ(tools.SetList()->currentIndex(), -1) << "S2 is gone";
    // The find checks and auto get next.
    tools.FindCheck(CPosesToolsDlg::IDC_EYES_CLOSED)->click();
    EXPECT_TRUE(model.FindEyesClosed);
    // A click toggles a check box. Eyes closed ends on and auto get next ends off, so after Reset
    // the first starts off and the second starts on.
    tools.FindCheck(CPosesToolsDlg::IDC_AUTO_NEXT)->click();
    EXPECT_FALSE(model.AutoFindNext);
}

TEST(PosesImagesView, NumbersTagsAndTheCellArrangementSurviveARestart)
{
    {
        // The inner block destroys the first view before a value is read back. The test therefore
        // holds whether a setting is written by its command or when the view ends.
        CPosesImagesView view{DocumentPtr()};
        ASSERT_TRUE(view.Create(nullptr));
        view.resize(400, 300);
        EXPECT_FALSE(view.ViewNumbers()) << "off by default";
        EXPECT_FALSE(view.ViewTags());
        view.OnCommand(PosesCmd::ImageNumbers);
        view.OnCommand(PosesCmd::ImageTags);
        view.OnCommand(PosesCmd::ArrangeOn);
        view.OnCommand(PosesCmd::LockCellSize);
    }
    const QString section = CPosesImagesView::GetSettingsSection();
    EXPECT_EQ(section, QStringLiteral("Settings\\PosesImageList"));
    // The default 7 is neither on nor off: a value that was never stored would come back as 7 and
    // fail, where a default of 1 would hide the gap.
    EXPECT_EQ(GetProfileInt(section, QStringLiteral("View Image Nos"), 7), 1u);
    EXPECT_EQ(GetProfileInt(section, QStringLiteral("View Image Tags"), 7), 1u);
    EXPECT_EQ(GetProfileInt(section, QStringLiteral("CellArrange"), 7), 1u);
    EXPECT_EQ(GetProfileInt(section, QStringLiteral("CellIsLocked"), 7), 1u);
    // A second view in the same process plays the restarted program. It shares nothing with the
    // first but the stored settings.
    CPosesImagesView next{DocumentPtr()};
    ASSERT_TRUE(next.Create(nullptr));
    EXPECT_TRUE(next.ViewNumbers());
    EXPECT_TRUE(next.ViewTags());
    QAction probe;
    probe.setCheckable(true);
    next.OnUpdateCommand(PosesCmd::ArrangeOn, &probe);
    EXPECT_TRUE(probe.isChecked());
    next.OnUpdateCommand(PosesCmd::LockCellSize, &probe);
    EXPECT_TRUE(probe.isChecked());
    // A new QAction starts enabled, so the disabled state found here comes from the view's update.
    next.OnUpdateCommand(PosesCmd::CellSize, &probe);
    EXPECT_FALSE(probe.isEnabled()) << "a locked cell size cannot be picked";
}

TEST(PoseSetsDlg, ThePoseButtonsMoveTheFocusedPoseWithinTheSet)
{
    CPoses& model = CPoses::Get();
    model.Reset();
    model.AddSet(ControlsPoseSet("S1", "Studio", {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    CPoseSetsDlg dialog(model);
    dialog.show();
    // Focusing the set's row fills the pose grid. Row 0 is the heading, so sets and poses start at
    // row 1 and three poses make four rows.
    dialog.SetGrid()->SetFocusRow(1);
    dialog.SetGrid()->SetFocusCell(1, 1);
    ASSERT_EQ(dialog.PoseGrid()->GetRowCount(), 4);
    const struct {
        int row;
        bool up, down;
    } rows[] = {{1, false, true}, {2, true, true}, {3, true, false}};
    // The first pose cannot go up and the last cannot go down, while the middle one can do both.
    // Removing is possible on each of the three.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        dialog.PoseGrid()->SetFocusRow(r.row);
        dialog.PoseGrid()->SetFocusCell(r.row, 1);
        EXPECT_EQ(dialog.Button(CPoseSetsDlg::IDC_POSE_UP)->isEnabled(), r.up);
        EXPECT_EQ(dialog.Button(CPoseSetsDlg::IDC_POSE_DOWN)->isEnabled(), r.down);
        EXPECT_TRUE(dialog.Button(CPoseSetsDlg::IDC_REMOVE_POSE)->isEnabled());
    }
    // The first pose down: it stays the focused one, now second.
    dialog.PoseGrid()->SetFocusRow(1);
    dialog.PoseGrid()->SetFocusCell(1, 1);
    // A and B change places, so the order becomes B, A, C. The focus must follow A to row 2, or a
    // second click on the button would move B back instead of moving A on.
    QTest::mouseClick(dialog.Button(CPoseSetsDlg::IDC_POSE_DOWN), Qt::LeftButton);
    EXPECT_EQ(dialog.PoseGrid()->GetItemText(2, 1), QStringLiteral("A"));
    EXPECT_EQ(dialog.PoseGrid()->GetFocusCell().row, 2);
    EXPECT_TRUE(dialog.Button(CPoseSetsDlg::IDC_POSE_UP)->isEnabled());
    // The model is compared only after the dialog has been accepted, and it must then hold the
    // order shown in the grid.
    dialog.accept();
    EXPECT_EQ(model.Sets[0].Poses, (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
}
