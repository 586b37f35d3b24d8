// The poses model: its profile values and the bytes of its "Sets" archive, a damaged archive, the
// defaults, the setters' events, the poses assign control's choice of the next free pose and the
// Pose Sets dialog.
#include "platform/registry/profile.h"
#include "tests/support/testenv.h"
#include "views/controls/gridctrl.h"
#include "views/poses/poses.h"
#include "views/poses/posesassignctl.h"
#include "views/poses/posesetsdlg.h"
#include "views/poses/posesevents.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Every value of the section goes after each test: a fresh profile has none.
const testenv::GlobalReset posesModelReset([] {
    // The model is one object shared by the whole process, so its memory and its stored values
    // both have to be cleared. With only one of them cleared, the next test would find the sets of
    // the last one, either at once or after its first Load.
    CPoses::Get().Reset();
    for (const char* name : {"Sets", "CurrentSet", "Assign", "AssignToNumber", "FindRequiresPrimary", "FindRequiresPose",
                             "FindRequiresRetouching", "FindMismatched", "FindEyesClosed", "AutoFindNext"})
        WriteProfileString(CPoses::Section(), QString::fromLatin1(name), QString());
});

// Keeps the run-time type name of each event in the order of arrival, so a test can compare order
// and number in one go. The name is that of the exact class, so an event of a derived class would
// not match the name of its base.
struct PosesEventLog : EventSink {
    std::vector<std::string> names;
    void OnEvent(EventSource*, Event* event) override { names.push_back(typeid(*event).name()); }
};

// The id is taken as Latin-1 and the description as UTF-8, so only the description can carry text
// beyond Latin-1 here.
CPoses::PoseSet MakePoseSet(const char* id, const char* description, QStringList poses)
{
    CPoses::PoseSet set;
    set.Id = QString::fromLatin1(id);
    set.Description = QString::fromUtf8(description);
    set.Poses = std::move(poses);
    return set;
}

// Takes ints because values above 0x7F, such as 0xFF, would be a narrowing error in a braced list
// of signed chars; the cast in the loop keeps the low byte.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

} // namespace

TEST(PosesModel, WithNoStoredValuesTheModelHasItsDefaults)
{
    CPoses& model = CPoses::Get();
    model.Reset();
    // A profile without a "Sets" value is no fault: Load still returns true and leaves the list
    // empty.
    EXPECT_TRUE(model.Load());
    EXPECT_TRUE(model.Sets.empty());
    EXPECT_EQ(model.Assign, 1);
    EXPECT_EQ(model.AssignToNumber, 1);
    EXPECT_TRUE(model.CurrentSet.isEmpty());
    EXPECT_TRUE(model.FindRequiresPrimary);
    EXPECT_TRUE(model.FindRequiresPose);
    EXPECT_TRUE(model.FindRequiresRetouching);
    EXPECT_FALSE(model.FindMismatched);
    EXPECT_FALSE(model.FindEyesClosed);
    EXPECT_TRUE(model.AutoFindNext);
}

TEST(PosesModel, SetsAreStoredAsTheirArchiveBytesAndComeBackAfterARestart)
{
    CPoses& model = CPoses::Get();
    model.Reset();
    // The three poses cover three text forms of the archive: "1" is stored as 01 31, the empty one
    // as a single 00, and the accented letter as FF FE FF, a count of 01 and the two bytes E9 00.
    model.AddSet(MakePoseSet("AB", "Studio", {QStringLiteral("1"), QString(), QStringLiteral("\u00E9")}));
    // A set with nothing but an id: after its key record come 00 for the empty description and
    // four zero bytes for the pose count.
    model.AddSet(MakePoseSet("C", "", {}));
    model.CurrentSet = QStringLiteral("C");
    // These fields are written directly, without the setters, and differ from the defaults, so the
    // checks after the reload can only pass with values that came from the profile.
    // FindRequiresPose is left alone to show that a default survives the trip too.
    model.Assign = 2;
    model.AssignToNumber = 5;
    model.FindRequiresPrimary = false;
    model.FindEyesClosed = true;
    model.AutoFindNext = false;
    ASSERT_TRUE(model.Save());

    // schema 0x0100, two sets as four raw bytes; per set its schema, the id as a key record, the
    // description, the pose count as four raw bytes and the poses, texts in the archive's forms.
    const QByteArray expected = Bytes({0x00, 0x01, 0x02, 0x00, 0x00, 0x00,
                                       0x00, 0x01, 0x00, 0x01, 0x02, 'A', 'B', 0x06, 'S', 't', 'u', 'd', 'i', 'o',
                                       0x03, 0x00, 0x00, 0x00, 0x01, '1', 0x00, 0xFF, 0xFE, 0xFF, 0x01, 0xE9, 0x00,
                                       0x00, 0x01, 0x00, 0x01, 0x01, 'C', 0x00, 0x00, 0x00, 0x00, 0x00});
    QByteArray stored;
    ASSERT_TRUE(GetProfileBinary(CPoses::Section(), QStringLiteral("Sets"), &stored));
    // Compared as spaced hex text so that a failure prints the bytes readably and shows where they
    // part.
    EXPECT_EQ(stored.toHex(' ').toStdString(), expected.toHex(' ').toStdString());
    EXPECT_EQ(GetProfileString(CPoses::Section(), QStringLiteral("CurrentSet")), QStringLiteral("C"));
    // The fallback of 0 differs from the expected 5, so a value that was never written fails here;
    // the same holds for the 1 expected next.
    EXPECT_EQ(GetProfileInt(CPoses::Section(), QStringLiteral("AssignToNumber"), 0), 5u);
    EXPECT_EQ(GetProfileInt(CPoses::Section(), QStringLiteral("FindEyesClosed"), 0), 1u);

    // The next run starts from the defaults and reads what this one stored.
    const std::vector<CPoses::PoseSet> saved = model.Sets;
    // Without this the model would still hold what was just saved, and the checks below would pass
    // even if Load read nothing.
    model.Reset();
    ASSERT_TRUE(model.Load());
    EXPECT_EQ(model.Sets, saved) << "same ids, descriptions and poses, empty ones included, in order";
    EXPECT_EQ(model.CurrentSet, QStringLiteral("C"));
    EXPECT_EQ(model.Assign, 2);
    EXPECT_EQ(model.AssignToNumber, 5);
    EXPECT_FALSE(model.FindRequiresPrimary);
    EXPECT_TRUE(model.FindRequiresPose);
    EXPECT_TRUE(model.FindEyesClosed);
    EXPECT_FALSE(model.AutoFindNext);
    // Any non-zero value reads as on.
    WriteProfileInt(CPoses::Section(), QStringLiteral("FindMismatched"), 7);
    // Loads over a model that is already filled. The stored 7 must come out as true, which a
    // comparison with 1 would not give.
    model.Load();
    EXPECT_TRUE(model.FindMismatched);
}

TEST(PosesModel, ADamagedSetsValueLoadsTheSetsReadBeforeTheFaultWithAMessage)
{
    // One damaged archive and what the model must look like after it; firstId is only looked at
    // when sets is above zero.
    struct Case {
        const char* name;
        QByteArray bytes;
        size_t sets;
        const char* firstId;  // the first set's id afterwards
        const char* message;
    };
    // Schema words are stored low byte first, so 00 02 reads as 0x0200 and fails at once. In the
    // second case set "A" is complete with an empty description and no poses, then 00 03 stands
    // where the next schema should be. The third promises a four-byte count but ends after two
    // bytes.
    const Case cases[] = {
        // The first schema word's high byte is not 1: the sets stay as they were.
        {"bad first schema", Bytes({0x00, 0x02, 0x01, 0x00, 0x00, 0x00}), 1, "Kept", "poses"},
        // The second set's schema is bad: the first set is kept.
        {"bad later schema", Bytes({0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x01, 'A', 0x00, 0x00, 0x00, 0x00,
                                    0x00, 0x00, 0x03}),
         1, "A", "poses"},
        // A count cut short: the list was emptied when reading began.
        {"count cut short", Bytes({0x00, 0x01, 0x01, 0x00}), 0, "", "End of file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPoses& model = CPoses::Get();
        model.Reset();
        // A set held in memory before the load tells the outcomes apart: it survives a bad first
        // schema, is replaced by "A" in the second case and is gone in the third.
        model.AddSet(MakePoseSet("Kept", "Sets before the load", {QStringLiteral("1")}));
        WriteProfileBinary(CPoses::Section(), QStringLiteral("Sets"), c.bytes);
        WriteProfileInt(CPoses::Section(), QStringLiteral("Assign"), 0);
        // The message handler is a plain function pointer, so its lambda cannot capture anything;
        // a static list is reachable without a capture. It outlives each round and so is cleared
        // first.
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
        EXPECT_FALSE(model.Load());
        // Put back before the first ASSERT, which would leave the test at once and with it the
        // handler still installed.
        qInstallMessageHandler(previous);
        ASSERT_EQ(model.Sets.size(), c.sets);
        if (c.sets > 0) {
            EXPECT_EQ(model.Sets[0].Id, QString::fromLatin1(c.firstId));
        }
        EXPECT_EQ(model.Assign, 0) << "the other values are read all the same";
        EXPECT_TRUE(model.LoadError().contains(QString::fromLatin1(c.message))) << model.LoadError().toStdString();
        // The fault must be reported once, no more, and the count is asserted before the first
        // entry is read.
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("The pose sets of the profile cannot be read"))) << warnings[0].toStdString();
    }
}

TEST(PosesModel, EverySetterFiresItsOwnEventThenTheChangeEvent)
{
    CPoses& model = CPoses::Get();
    model.Reset();
    // Added before the log is attached, so the events of adding a set do not reach it.
    model.AddSet(MakePoseSet("S", "Set", {QStringLiteral("A")}));
    PosesEventLog log;
    model.Advise(&log);
    // A call to make and the type name of the event it must fire first; the calls run later, one
    // by one, on the same model.
    struct Case {
        const char* name;
        std::function<void()> set;
        const char* own;
    };
    // The second entry sets Assign to the 2 it already has and still expects both events: the
    // setter does not drop an unchanged value.
    const Case cases[] = {
        {"assign", [&] { model.SetAssign(2); }, typeid(PosesAssignChange).name()},
        {"same assign again", [&] { model.SetAssign(2); }, typeid(PosesAssignChange).name()},
        {"to number", [&] { model.SetAssignToNumber(4); }, typeid(PosesToNumberChange).name()},
        {"current set", [&] { model.SetCurrentSet(model.Sets[0]); }, typeid(PosesCurrentSetChange).name()},
        {"find", [&] { model.SetFindRequirements(false, true, false, true, true); }, typeid(PosesFindReqChange).name()},
        {"auto next", [&] { model.SetAutoFindNext(false); }, typeid(PosesAutoFindNextChange).name()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.names.clear();
        c.set();
        // Exactly two events, asserted before they are read by index: the setter's own one, then
        // the general change.
        ASSERT_EQ(log.names.size(), 2u);
        EXPECT_EQ(log.names[0], c.own);
        EXPECT_EQ(log.names[1], typeid(PosesChangeEvent).name());
    }
    EXPECT_EQ(model.Assign, 2);
    EXPECT_EQ(model.AssignToNumber, 4);
    // SetCurrentSet is given a whole set, but the model keeps only its id.
    EXPECT_EQ(model.CurrentSet, QStringLiteral("S"));
    EXPECT_FALSE(model.FindRequiresPrimary);
    EXPECT_TRUE(model.FindMismatched);
    EXPECT_FALSE(model.AutoFindNext);
    // With Assign at 2 the poses are the numbers from 1 up to AssignToNumber, here 4; the pose "A"
    // of the current set plays no part.
    EXPECT_EQ(model.PosesToAssign(), (QStringList{"1", "2", "3", "4"}));
    // The log is a local object while the model lives on, so it has to be detached before the test
    // ends.
    model.Unadvise(&log);
}

TEST(PosesAssignCtl, TheNextFreePoseComesRoundAndSkipsTakenPoses)
{
    CPosesAssignCtl ctl;
    ctl.resize(300, 30);
    ctl.SetPoses({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    EXPECT_FALSE(ctl.HasSelectedPose()) << "the labels start without a selection";
    // Label positions count from 0, and -1 stands for no selection, both as the start and as the
    // result.
    struct Step {
        const char* name;
        std::vector<const char*> taken;
        int from;
        int selected;
    };
    // The search starts behind the selected label, wraps at the end and tries the selected label
    // last. From position 2 with "1" and "2" taken it passes 0 and 1 and comes back to 2; with all
    // three taken it ends at -1.
    const Step steps[] = {
        {"from none, the first free", {}, -1, 0},
        {"after 1, 2 is taken", {"2"}, 0, 2},
        {"after 3 round to 1", {"2"}, 2, 0},
        {"the selected one comes last", {"1", "2"}, 2, 2},
        {"all taken", {"1", "2", "3"}, 1, -1},
        {"a taken pose not among the labels changes nothing", {"7"}, 0, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        PoseSet taken;
        for (const char* pose : s.taken)
            taken.insert(QString::fromLatin1(pose));
        // The control is reused for all steps, so each one replaces the taken poses of the step
        // before.
        ctl.SetTakenPoses(taken);
        // Select the start by clicking its label (or outside all for none).
        const QPoint at = s.from >= 0 ? ctl.LabelRect(s.from).center() : QPoint(299, 1);
        // The point (299, 1) is still inside the 300 pixel wide control but on no label, so
        // clicking it clears the selection. Labels of taken poses can be clicked too, as the "all
        // taken" step needs.
        QTest::mouseClick(&ctl, Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_EQ(ctl.GetSelected(), s.from);
        // The result is true even when no pose is free, so it does not tell whether something was
        // selected; GetSelected does.
        EXPECT_TRUE(ctl.SelectNextFreePose());
        EXPECT_EQ(ctl.GetSelected(), s.selected);
        EXPECT_EQ(ctl.GetSelectedPose(), s.selected >= 0 ? ctl.LabelText(s.selected) : QString());
    }
    // A pose that stands twice is taken for both labels; a click on a taken label selects it.
    ctl.SetPoses({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")});
    // Taken poses are matched by their text, so this one entry blocks positions 0 and 2 and leaves
    // only "B" at position 1.
    ctl.SetTakenPoses(PoseSet{QStringLiteral("A")});
    ctl.SelectFirstFreePose();
    EXPECT_EQ(ctl.GetSelected(), 1);
    EXPECT_TRUE(ctl.SelectNextFreePose());
    EXPECT_EQ(ctl.GetSelected(), 1) << "both A labels are taken";
    QTest::mouseClick(&ctl, Qt::LeftButton, Qt::NoModifier, ctl.LabelRect(2).center());
    EXPECT_EQ(ctl.GetSelectedPose(), QStringLiteral("A"));
    EXPECT_LT(ctl.LabelRect(0).right(), ctl.LabelRect(1).left()) << "labels stand left to right";
}

TEST(PoseSetsDlg, OpensWithoutAFocusedSetAndOkStoresTheEditedSets)
{
    CPoses& model = CPoses::Get();
    model.Reset();
    model.AddSet(MakePoseSet("S1", "Studio", {QStringLiteral("1"), QStringLiteral("2")}));
    model.AddSet(MakePoseSet("S2", "Outdoor", {QStringLiteral("A")}));
    model.CurrentSet = QStringLiteral("S2");
    PosesEventLog log;
    model.Advise(&log);
    {
        // The dialog is never run modally: the test calls its handlers directly and ends with
        // accept or reject. The block destroys it before the model is checked.
        CPoseSetsDlg dialog(model);
        dialog.show();
        // Row 0 is the heading, so two sets make three rows and row n shows the set at position n
        // - 1.
        EXPECT_EQ(dialog.SetGrid()->GetRowCount(), 3);
        EXPECT_EQ(dialog.PoseGrid()->GetRowCount(), 1) << "no set is focused: the poses grid is empty";
        for (int id : {CPoseSetsDlg::IDC_SET_UP, CPoseSetsDlg::IDC_SET_DOWN, CPoseSetsDlg::IDC_REMOVE_SET, CPoseSetsDlg::IDC_ADD_POSE,
                       CPoseSetsDlg::IDC_REMOVE_POSE, CPoseSetsDlg::IDC_POSE_UP, CPoseSetsDlg::IDC_POSE_DOWN})
            EXPECT_FALSE(dialog.Button(id)->isEnabled()) << id;
        EXPECT_TRUE(dialog.Button(CPoseSetsDlg::IDC_NEW_SET)->isEnabled());
        // The second set: its poses; it may move up, not down.
        dialog.SetGrid()->SetFocusRow(2);
        dialog.SetGrid()->SetFocusCell(2, 1);
        // The heading and the single pose "A" of the set S2.
        EXPECT_EQ(dialog.PoseGrid()->GetRowCount(), 2);
        EXPECT_TRUE(dialog.Button(CPoseSetsDlg::IDC_SET_UP)->isEnabled());
        EXPECT_FALSE(dialog.Button(CPoseSetsDlg::IDC_SET_DOWN)->isEnabled());
        // Moving it first keeps it current; then the first (now second) set is removed.
        dialog.OnMoveSet(-1);
        // The move left the order S2, S1, so row 2 now holds S1 and that is the set to be removed.
        dialog.SetGrid()->SetFocusRow(2);
        dialog.SetGrid()->SetFocusCell(2, 1);
        dialog.OnRemoveSet();
        dialog.OnNewSet();
        // Editing is ended before the cell is written, so that an open editor cannot interfere
        // with the text set next.
        dialog.SetGrid()->EndEditing();
        dialog.SetGrid()->SetItemText(2, 1, QStringLiteral("Groups"));
        // The pose goes to the new set, which the checks on Sets[1] below rely on.
        dialog.OnAddPose();
        dialog.PoseGrid()->EndEditing();
        dialog.PoseGrid()->SetItemText(1, 1, QStringLiteral("G1"));
        // Cleared just before accept, so the log shows only what storing the sets fires.
        log.names.clear();
        dialog.accept();
    }
    ASSERT_EQ(model.Sets.size(), 2u);
    EXPECT_EQ(model.Sets[0].Id, QStringLiteral("S2"));
    EXPECT_EQ(model.Sets[0].Poses, QStringList{QStringLiteral("A")});
    EXPECT_EQ(model.Sets[1].Description, QStringLiteral("Groups"));
    EXPECT_EQ(model.Sets[1].Id.size(), 22) << "a new set's id is the key text of a new GUID";
    EXPECT_EQ(model.Sets[1].Poses, QStringList{QStringLiteral("G1")});
    EXPECT_EQ(model.CurrentSet, QStringLiteral("S2")) << "moving the current set keeps it";
    // S2 stayed current throughout, so no event for the current set is expected beside the one for
    // the sets.
    EXPECT_EQ(log.names, std::vector<std::string>{typeid(PosesSetsChange).name()});

    // Removing the current set empties it, announced before the sets.
    {
        CPoseSetsDlg dialog(model);
        // S2 came first in the stored order, so it is in row 1, and it is still the current set.
        dialog.SetGrid()->SetFocusRow(1);
        dialog.SetGrid()->SetFocusCell(1, 1);
        dialog.OnRemoveSet();
        log.names.clear();
        dialog.accept();
    }
    EXPECT_TRUE(model.CurrentSet.isEmpty());
    // A listener hears that the current set is gone before it hears of the new list.
    EXPECT_EQ(log.names, (std::vector<std::string>{typeid(PosesCurrentSetChange).name(), typeid(PosesSetsChange).name()}));

    // Cancel after edits leaves the model as it was and fires nothing.
    const std::vector<CPoses::PoseSet> before = model.Sets;
    {
        CPoseSetsDlg dialog(model);
        // The new set lives only in the dialog until accept, so reject has nothing to undo in the
        // model.
        dialog.OnNewSet();
        log.names.clear();
        dialog.reject();
    }
    EXPECT_EQ(model.Sets, before);
    EXPECT_TRUE(log.names.empty());
    model.Unadvise(&log);
}
