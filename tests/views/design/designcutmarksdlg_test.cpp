// The cut marks dialog and its command: sorting, the units switch that keeps whole millimetres,
// new rows hard, OK without an edit leaving the design unmodified, and the "@CutMarks" bytes of
// the saved design read back by python3-olefile, with the defaults of a file without them.
#include "canvastestutil.h"
#include "design/designunits.h"
#include "views/controls/gridctrl.h"
#include "views/controls/menulist.h"
#include "views/design/designcanvaswindow.h"
#include "views/design/designcutmarksdlg.h"
#include "views/design/designersettings.h"
#include "views/design/designimageview.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstring>

using namespace zorImage;
using namespace canvastest;

namespace {

// The bytes of one stream of a compound file, as python3-olefile reads them.
QByteArray CutMarksStreamBytes(const QString& path)
{
    QProcess python;
    // A separate process reads the file, so the check does not depend on the code that wrote it.
    // The bytes travel as hex because standard output is a text stream here.
    python.start(testenv::Python(), {QStringLiteral("-c"),
                                     QStringLiteral("import olefile,sys\n"
                                                    "o=olefile.OleFileIO(sys.argv[1])\n"
                                                    "sys.stdout.write(o.openstream('@CutMarks').read().hex() "
                                                    "if o.exists('@CutMarks') else 'none')"),
                                     path});
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QByteArray out = python.readAllStandardOutput();
    // A missing stream comes back as empty bytes, the same as a stream that holds nothing.
    return out == "none" ? QByteArray() : QByteArray::fromHex(out);
}

CCutMarks InchMarks(std::initializer_list<std::pair<double, bool>> marks)
{
    CCutMarks c;
    // Set outright because a default CCutMarks takes its units from the metric query and could
    // start in millimetres.
    c.units = Inches;
    for (const auto& m : marks)
        c.marks.push_back(CutMark{m.first, m.second, false});
    return c;
}

std::vector<double> Offsets(const std::vector<CutMark>& marks)
{
    // Reduces the marks to plain numbers in stored order, so a whole list can be compared in one
    // check.
    std::vector<double> offsets;
    for (const CutMark& m : marks)
        offsets.push_back(m.offset);
    return offsets;
}

struct CutMarksCase {
    const char* name;
    std::vector<double> offsets;
    std::vector<double> sorted;
};

void PrintTo(const CutMarksCase& c, std::ostream* os) { *os << c.name; }

class CutMarksSorting : public ::testing::TestWithParam<CutMarksCase> {};

TEST_P(CutMarksSorting, OkStoresTheOffsetsAscending)
{
    CCutMarks source;
    source.units = Inches;
    for (double o : GetParam().offsets)
        source.marks.push_back(CutMark{o, true, false});
    CDesignCutMarksDlg dialog(source);
    // The dialog is never shown; accept is called directly, and the sorted marks are read from it
    // afterwards.
    dialog.accept();
    EXPECT_EQ(Offsets(dialog.CutMarks().marks), GetParam().sorted);
}

// Besides the orderings, the cases cover an empty list, which must stay empty, and equal offsets,
// which must both be kept: 3, 1, 3 gives 1, 3, 3.
INSTANTIATE_TEST_SUITE_P(Cases, CutMarksSorting,
                         ::testing::Values(CutMarksCase{"Three", {5, 2, 9}, {2, 5, 9}}, CutMarksCase{"None", {}, {}},
                                           CutMarksCase{"One", {4}, {4}},
                                           CutMarksCase{"Reversed", {6, 5, 4, 3, 2, 1}, {1, 2, 3, 4, 5, 6}},
                                           CutMarksCase{"Equal", {3, 1, 3}, {1, 3, 3}}),
                         [](const ::testing::TestParamInfo<CutMarksCase>& param) { return std::string(param.param.name); });

TEST(CutMarksDialog, SwitchingToMillimetresKeepsWholeNumbersAndBackGivesTheirInches)
{
    CDesignCutMarksDlg dialog(InchMarks({{1.0, true}}));
    EXPECT_TRUE(dialog.Horizontal()->isChecked());
    dialog.Units()->SetIntValue(Millimetres);
    // The handler is called by hand after each new list value, and it is what converts the offsets
    // in the table.
    dialog.OnUnitsChange();
    EXPECT_EQ(dialog.GridUnits(), Millimetres);
    // Marks fill the grid from row 1, with the offset in column 1 and the hard flag in column 2.
    // One inch is 25.4 mm, shown as 25.
    EXPECT_EQ(dialog.Grid()->GetItemText(1, 1), QStringLiteral("25"));
    dialog.Units()->SetIntValue(Inches);
    dialog.OnUnitsChange();
    dialog.accept();
    ASSERT_EQ(dialog.CutMarks().marks.size(), 1u);
    // The way back starts from the whole 25, so the result is about 0.984 and not the original 1.
    // The offset passes through a float, and the exact comparison needs the same narrowing on the
    // expected side.
    EXPECT_EQ(dialog.CutMarks().marks[0].offset, double(float(25 / 25.4)));
    EXPECT_EQ(dialog.CutMarks().units, Inches);
}

// Inches show their fractions: a mark at 1.5 inches does not read as 2.
TEST(CutMarksDialog, InchOffsetsShowTheirFractions)
{
    CDesignCutMarksDlg dialog(InchMarks({{1.5, true}, {3.0, false}}));
    EXPECT_EQ(dialog.Grid()->GetItemText(1, 1), QStringLiteral("1.500"));
    EXPECT_EQ(dialog.Grid()->GetItemText(2, 1), QStringLiteral("3.000"));
    dialog.Units()->SetIntValue(Millimetres);
    dialog.OnUnitsChange();
    // 1.5 inches is 38.1 mm, which drops to 38; the fraction is lost for good, as the switch back
    // shows.
    EXPECT_EQ(dialog.Grid()->GetItemText(1, 1), QStringLiteral("38"));
    dialog.Units()->SetIntValue(Inches);
    dialog.OnUnitsChange();
    EXPECT_EQ(dialog.Grid()->GetItemText(1, 1), QStringLiteral("1.496")) << "38 / 25.4";
}

// The units list stands beside the table where it can be seen and chosen, showing the units.
TEST(CutMarksDialog, TheUnitsListIsShownWithTheUnitsOfTheMarks)
{
    CDesignCutMarksDlg dialog(InchMarks({{1.0, true}}));
    dialog.show();
    // Lets the pending show and layout events run, since the sizes checked below are only settled
    // after them.
    QApplication::processEvents();
    CMenuList* units = dialog.Units();
    ASSERT_TRUE(units->isVisible());
    EXPECT_GE(units->height(), units->fontMetrics().height()) << "a list of no height cannot be chosen";
    EXPECT_GE(units->width(), units->fontMetrics().horizontalAdvance(QStringLiteral("inch")));
    EXPECT_EQ(units->GetIntValue(), Inches);
    dialog.reject();
}

TEST(CutMarksDialog, ANewRowIsHardAndRemoveFollowsTheFocusRow)
{
    CDesignCutMarksDlg dialog(InchMarks({}));
    EXPECT_FALSE(dialog.RemoveButton()->isEnabled());
    dialog.OnNew();
    // Ends any cell edit left open by the new row before the value is set directly, so that the
    // edit cannot compete with it.
    dialog.Grid()->EndEditing();
    EXPECT_TRUE(dialog.RemoveButton()->isEnabled());
    dialog.Grid()->SetItemValue(1, 1, Variant(2.5));
    dialog.OnNew();
    dialog.Grid()->EndEditing();
    dialog.Grid()->SetItemValue(2, 1, Variant(1.5));
    dialog.Grid()->SetItemValue(2, 2, Variant(false));
    // The vertical choice is stored as a false direction; true stands for horizontal.
    dialog.Vertical()->setChecked(true);
    dialog.accept();
    const CCutMarks& c = dialog.CutMarks();
    EXPECT_FALSE(c.direction);
    ASSERT_EQ(c.marks.size(), 2u);
    // The rows were entered as 2.5 hard and 1.5 not hard. Sorting swaps them, so these checks also
    // show that each flag travels with its offset.
    EXPECT_DOUBLE_EQ(c.marks[0].offset, 1.5);
    EXPECT_FALSE(c.marks[0].hard) << "unchecked";
    EXPECT_TRUE(c.marks[1].hard) << "hard by default";
    CDesignCutMarksDlg again(c);
    // Row 1 is the first mark after the sort; removing the focus row leaves one of the two.
    again.Grid()->SetFocusRow(1);
    again.OnRemove();
    again.accept();
    EXPECT_EQ(again.CutMarks().marks.size(), 1u);
}

class CutMarksCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings are shared by the whole process, so they are reset before the window is
        // built from them or a previous test's toggles would carry over.
        GetDesignerSettings() = DesignerSettings();
        path = testenv::NewFolder(QStringLiteral("cutmarks")) + QStringLiteral("/cut.plt");
        design = SavedDesign(path, 8, 10, {TZorFrame{Inches, 4, 5, 2, 2, 0}});
        ASSERT_TRUE(design);
        window = std::make_unique<CDesignCanvasWindow>(design, 0, 0);
        window->show();
        view = window->View();
    }
    // Runs the command with the dialog changed by step and ended with OK.
    void RunCutMarks(std::function<void(CDesignCutMarksDlg*)> step)
    {
        // The command does not return until its modal dialog closes, so the step runs from the
        // timer inside ReplyToModal while the command waits. Capturing step by reference works
        // because ReplyToModal returns only after the command has.
        ReplyToModal<CDesignCutMarksDlg>(
            [&step](CDesignCutMarksDlg* dialog) {
                step(dialog);
                dialog->accept();
            },
            [this] { view->OnCommand(CDesignImageView::kCutMarksCommand); });
    }

    // Kept so that the saved file can be read from outside after the design is written.
    QString path;
    std::shared_ptr<CDesignTemplate> design;
    // Declared after the design, so it is destroyed first.
    std::unique_ptr<CDesignCanvasWindow> window;
    CDesignImageView* view = nullptr;
};

TEST_F(CutMarksCommand, AFileWithoutCutMarksHasTheDefaultsAndOkWithoutAnEditChangesNothing)
{
    EXPECT_TRUE(CutMarksStreamBytes(path).isEmpty()) << "never changed, never written";
    EXPECT_TRUE(design->GetCutMarks().direction);
    EXPECT_TRUE(design->GetCutMarks().marks.empty());
    EXPECT_EQ(design->GetCutMarks().units, Inches);
    // The query is global, so it is cleared again right after the one check; left in place, it
    // would turn later default cut marks metric.
    SetMetricUnitsQuery([] { return true; });
    EXPECT_EQ(CCutMarks().units, Millimetres) << "metric units";
    SetMetricUnitsQuery(nullptr);
    bool enabled = false, checked = false;
    ASSERT_TRUE(view->OnUpdateCommand(CDesignImageView::kCutMarksCommand, &enabled, &checked));
    EXPECT_TRUE(enabled) << "a pack layout has cut marks";
    // The design must start unmodified, or the check after the dialog would say nothing about OK.
    ASSERT_FALSE(design->IsDirty());
    RunCutMarks([](CDesignCutMarksDlg*) {});
    EXPECT_FALSE(design->IsDirty()) << "equal cut marks are not stored again";
}

TEST_F(CutMarksCommand, TheEditedMarksReachTheCanvasAndTheStreamBytes)
{
    // The marks are entered as 5 hard, then 2 not hard, so the stream must hold them in the
    // opposite order.
    RunCutMarks([](CDesignCutMarksDlg* dialog) {
        dialog->OnNew();
        dialog->Grid()->EndEditing();
        dialog->Grid()->SetItemValue(1, 1, Variant(5.0));
        dialog->OnNew();
        dialog->Grid()->EndEditing();
        dialog->Grid()->SetItemValue(2, 1, Variant(2.0));
        dialog->Grid()->SetItemValue(2, 2, Variant(false));
    });
    EXPECT_TRUE(design->IsDirty());
    EXPECT_EQ(view->Control().GetCutMarks(), design->GetCutMarks()) << "the canvas shows them";
    // The reader opens the file on disk, so the marks have to be saved before their bytes are
    // fetched.
    ASSERT_TRUE(design->Save());
    const QByteArray bytes = CutMarksStreamBytes(path);
    // The header takes 2 bytes for the schema, 1 for the axis, 4 for the units and 4 for the
    // count, 11 in all. Each mark adds an 8-byte double and a flag byte, so two marks make 29. The
    // first offset starts at 11 with its flag at 19, the second at 20 with its flag at 28.
    ASSERT_EQ(bytes.size(), 11 + 2 * 9);
    EXPECT_EQ(quint8(bytes[0]), 0x00);
    // The low byte of the schema word comes first, so 0x0100 is stored as 00 01.
    EXPECT_EQ(quint8(bytes[1]), 0x01) << "schema word 0x0100";
    EXPECT_EQ(quint8(bytes[2]), 1) << "horizontal axis";
    std::int32_t units = 0, count = 0;
    // The numbers sit at unaligned positions such as 3 and 7, so they are copied out instead of
    // being read through a cast pointer.
    std::memcpy(&units, bytes.constData() + 3, 4);
    std::memcpy(&count, bytes.constData() + 7, 4);
    EXPECT_EQ(units, 3);
    EXPECT_EQ(count, 2);
    double first = 0, second = 0;
    std::memcpy(&first, bytes.constData() + 11, 8);
    std::memcpy(&second, bytes.constData() + 20, 8);
    EXPECT_DOUBLE_EQ(first, 2);
    EXPECT_EQ(quint8(bytes[19]), 0) << "not hard";
    EXPECT_DOUBLE_EQ(second, 5);
    EXPECT_EQ(quint8(bytes[28]), 1) << "hard";
    // Millimetres with a fraction come back truncated and count as a change.
    CCutMarks metric;
    metric.units = Millimetres;
    metric.marks = {CutMark{12.7, true, false}};
    design->SetCutMarks(metric);
    // Cleared after the marks are set, so that only the dialog's OK can make the design dirty
    // again.
    design->SetDirty(false);
    RunCutMarks([](CDesignCutMarksDlg*) {});
    EXPECT_TRUE(design->IsDirty());
    // 12.7 becomes 12, where rounding would give 13. The result differs from the stored marks, so
    // OK without an edit stores it, unlike in the test with unchanged default marks.
    EXPECT_DOUBLE_EQ(design->GetCutMarks().marks.at(0).offset, 12);
}

} // namespace
