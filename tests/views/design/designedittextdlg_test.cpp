// The text dialog on real text and curved-text elements: the size and opacity conversions, the
// tool bar following the selection, the size reset of an empty text, single-line Enter, the
// remembered size, the working copy of a curved text and its kerning, and the two text tools and
// the double click on a canvas, with the saved design read back by python3-olefile.
#include "canvastestutil.h"
#include "core/textconv.h"
#include "platform/com/bstr.h"
#include "tests/support/testenv.h"
#include "views/controls/colourpicker.h"
#include "views/controls/zortextimagectrl.h"
#include "views/design/designcanvaswindow.h"
#include "views/design/designedittextdlg.h"
#include "views/design/designersettings.h"
#include "views/design/designimageview.h"
#include "zorimage/textimage.h"

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace zorImage;
using namespace canvastest;

namespace {

// A run whose height is not set has height 1.0; the step test below counts on that when it expects
// 1.1 after one step.
ComPtr<ITextImage4> NewTextElement(const QString& words)
{
    EXPECT_EQ(RegisterEngineClasses(), S_OK);
    ComPtr<ITextImage4> text = designengine::Create<ITextImage4>(CLSID_TextImage, "texttest", __LINE__);
    const BStr b(words);
    EXPECT_EQ(text->put_Text(b.Get()), S_OK);
    return text;
}

// The words of a curved text go in through the IStyledText interface of the same object.
ComPtr<ICurvedTextImage> NewCurvedElement(const QString& words)
{
    EXPECT_EQ(RegisterEngineClasses(), S_OK);
    ComPtr<ICurvedTextImage> curved = designengine::Create<ICurvedTextImage>(CLSID_CurvedTextImage, "texttest", __LINE__);
    ComPtr<IStyledText> styled = ComPtr<IUnknown>(curved.Get()).As<IStyledText>();
    // InsertText takes a pointer and a count of UTF-16 units, which is what size() gives. Empty
    // words pass a count of 0, which must also return S_OK, as the empty-text test needs it.
    EXPECT_EQ(styled->InsertText(reinterpret_cast<const OLECHAR*>(words.utf16()), LONG(words.size())), S_OK);
    return curved;
}

// Takes a start and a count, while SelectText below takes a start and an end: the selection 3, 8
// is read back here as 3, 5. The mask names the attributes asked for, so a caller that passes one
// flag should look at that one field only.
TZorCharFormat TextFormatOf(ITextImage* text, LONG start, LONG count, std::uint32_t mask = CFM_ALL)
{
    TZorCharFormat f;
    f.mask = mask;
    EXPECT_EQ(text->GetCharFormat(start, count, &f), S_OK);
    return f;
}

// The end is one past the last selected character. The tool bar is refreshed by hand, so that a
// test can read its buttons and edits right after the call without running the event loop.
void SelectText(CDesignEditTextDlg& dialog, int start, int end)
{
    dialog.TextControl()->SetSelStart(start);
    dialog.TextControl()->SetSelEnd(end);
    dialog.RefreshToolbar();
}

// Typed opacity percentages and the byte they give; shown percentages of stored bytes.
struct OpacityCase {
    const char* typed;
    int byte;
};

void PrintTo(const OpacityCase& c, std::ostream* os) { *os << "typed " << c.typed; }

class TextOpacityTyped : public ::testing::TestWithParam<OpacityCase> {};

// The number is held to 0 to 100, then taken as a share of 255 with the fraction cut off: 50% is
// 127.5 and gives 127, 33.3 is 84.9 and gives 84. The percent sign may be left out, and text
// without a number counts as 0. The cast to int makes a failure print a number and not a
// character.
TEST_P(TextOpacityTyped, ClampsAndTruncates) { EXPECT_EQ(int(CDesignEditTextDlg::TypedOpacity(QString::fromLatin1(GetParam().typed))), GetParam().byte); }

// The tests are named by index, because typed text such as "-5" or an empty string is not allowed
// in a GoogleTest name.
INSTANTIATE_TEST_SUITE_P(Cases, TextOpacityTyped,
                         ::testing::Values(OpacityCase{"150", 255}, OpacityCase{"-5", 0}, OpacityCase{"100%", 255},
                                           OpacityCase{"50%", 127}, OpacityCase{"33.3", 84}, OpacityCase{"abc", 0},
                                           OpacityCase{"", 0}),
                         [](const ::testing::TestParamInfo<OpacityCase>& param) { return "Case" + std::to_string(param.index); });

// Showing rounds where typing truncates. 128 is 50.2% and 127 is 49.8%, so both show as 50%, and
// typing 50% gives 127. A stored 1 is 0.4% and shows as 0% although it is not quite transparent.
TEST(TextOpacityShown, RoundsToWholePercent)
{
    EXPECT_EQ(CDesignEditTextDlg::ShownOpacity(255), QStringLiteral("100%"));
    EXPECT_EQ(CDesignEditTextDlg::ShownOpacity(128), QStringLiteral("50%"));
    EXPECT_EQ(CDesignEditTextDlg::ShownOpacity(127), QStringLiteral("50%"));
    EXPECT_EQ(CDesignEditTextDlg::ShownOpacity(1), QStringLiteral("0%"));
    EXPECT_EQ(CDesignEditTextDlg::ShownOpacity(0), QStringLiteral("0%"));
}

// Sizes shown and typed in the element's size units (fit to frame off), and the raw size when
// fitted.
struct TextSizeCase {
    const char* name;
    // The suffixes in the table show the units: 2 is percent, 3 inches, 4 millimetres and 5 twips.
    LONG unit;
    // The shown number is the stored size times this: 2 with a basis of 0.1 shows as 0.2", and a
    // typed 0.3" is divided by it and gives 3.
    double basis;
    // When true, unit and basis play no part and the stored size is shown and typed as it is, with
    // no suffix.
    bool fitted;
    double size;
    const char* shown;
    const char* typed;
    double typedSize; // 0: ignored
};

void PrintTo(const TextSizeCase& c, std::ostream* os) { *os << c.name; }

class TextSizeUnits : public ::testing::TestWithParam<TextSizeCase> {};

// Units and fit are set on the element before the dialog gets it, so that it opens with them. A
// refused size makes TypedSize return false, and the value is looked at only when it was taken.
TEST_P(TextSizeUnits, ShowsAndTakesTheSizeInTheUnit)
{
    const TextSizeCase& c = GetParam();
    ComPtr<ITextImage4> text = NewTextElement(QStringLiteral("Size"));
    ASSERT_EQ(text->PutSizeUnits(c.unit, c.basis), S_OK);
    ASSERT_EQ(text->put_FitToFrame(c.fitted ? VARIANT_TRUE : VARIANT_FALSE), S_OK);
    CDesignEditTextDlg dialog;
    dialog.SetTextImage(text.Get(), 0);
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(dialog.SizeText(c.size), QString::fromUtf8(c.shown));
    double typed = 0;
    const bool taken = dialog.TypedSize(QString::fromUtf8(c.typed), &typed);
    EXPECT_EQ(taken, c.typedSize > 0);
    if (taken) {
        // Dividing 0.3 by 0.1 is not exact in floating point, hence the tolerance.
        EXPECT_NEAR(typed, c.typedSize, 1e-9);
    }
}

// The least size of 0.1 holds both before and after the conversion. 1tw is large enough as typed
// but comes to 1 / 20 = 0.05 and is refused. In the last row 0.05 would come to 50 with a basis of
// 0.001, yet it is refused because the typed number itself is below 0.1.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextSizeUnits,
    ::testing::Values(TextSizeCase{"Relative", 2, 1.0, false, 0.2, "20%", "25%", 0.25},
                      TextSizeCase{"RelativeTooSmall", 2, 1.0, false, 0.2, "20%", "5%", 0},
                      TextSizeCase{"Inches", 3, 0.1, false, 2, "0.2\"", "0.3\"", 3},
                      TextSizeCase{"Millimetres", 4, 1.0, false, 5, "5mm", "7.5mm", 7.5},
                      TextSizeCase{"Twips", 5, 20, false, 12, "240tw", "1tw", 0},
                      TextSizeCase{"FittedShowsTheFactor", 2, 1.0, true, 0.5, "0.5", "2", 2},
                      TextSizeCase{"BelowTheLeastBeforeConversion", 4, 0.001, false, 200, "0.2mm", "0.05", 0}),
    [](const ::testing::TestParamInfo<TextSizeCase>& param) { return std::string(param.param.name); });

TEST(TextDialog, TheToolBarFollowsTheSelectionAndAppliesToIt)
{
    ComPtr<ITextImage4> text = NewTextElement(QStringLiteral("Hello world"));
    // With fit to frame off the size edit shows a percentage, so the 0.4 set below appears as 40%.
    ASSERT_EQ(text->put_FitToFrame(VARIANT_FALSE), S_OK);
    TZorCharFormat big;
    big.mask = CFM_HEIGHT | CFM_BOLD;
    big.height = 0.4;
    big.effects = CFE_BOLD;
    // Only "Hello" gets height 0.4 and bold. The rest stays plain at 1.0, so the selection 3 to 8
    // used below crosses both formats.
    ASSERT_EQ(text->SetCharFormat(0, 5, &big), S_OK);
    CDesignEditTextDlg dialog;
    dialog.SetTextImage(text.Get(), 0);
    ASSERT_TRUE(dialog.OnInitDialog());
    // Action gives null for a command the tool bar was built without. The grow button on the next
    // line does exist and is only hidden, so it is asked for its visibility.
    EXPECT_FALSE(dialog.Action(CDesignEditTextDlg::kKerningCommand)) << "plain text has no kerning";
    EXPECT_FALSE(dialog.Action(CDesignEditTextDlg::kGrowCommand)->isVisible());
    SelectText(dialog, 0, 5);
    EXPECT_EQ(dialog.SizeEdit()->text(), QStringLiteral("40%"));
    EXPECT_TRUE(dialog.Action(CDesignEditTextDlg::kBoldCommand)->isChecked());
    EXPECT_FALSE(dialog.IsIndeterminate(CDesignEditTextDlg::kBoldCommand));
    // Mixed: an empty size and an indeterminate bold button.
    SelectText(dialog, 3, 8);
    EXPECT_TRUE(dialog.SizeEdit()->text().isEmpty());
    // A QAction is either checked or not, so the mixed state is kept apart from it: the button
    // counts as unchecked, and IsIndeterminate tells it from plain text.
    EXPECT_TRUE(dialog.IsIndeterminate(CDesignEditTextDlg::kBoldCommand));
    EXPECT_FALSE(dialog.Action(CDesignEditTextDlg::kBoldCommand)->isChecked());
    // A typed size gives the whole selection that size.
    dialog.SizeEdit()->setText(QStringLiteral("30%"));
    // Setting the edit's text has already written to the element, without Enter or OK: 30% became
    // 0.3 for characters 3 to 7.
    EXPECT_NEAR(TextFormatOf(text.Get(), 3, 5, CFM_HEIGHT).height, 0.3, 1e-9);
    EXPECT_NEAR(TextFormatOf(text.Get(), 0, 3, CFM_HEIGHT).height, 0.4, 1e-9) << "outside the selection";
    dialog.SizeEdit()->setText(QStringLiteral("5%"));
    EXPECT_NEAR(TextFormatOf(text.Get(), 3, 5, CFM_HEIGHT).height, 0.3, 1e-9) << "below 0.1 changes nothing";
    // Opacity typed beyond the range.
    dialog.OpacityEdit()->setText(QStringLiteral("150"));
    EXPECT_EQ(TextFormatOf(text.Get(), 3, 5, CFM_OPACITY).opacity, 255);
    dialog.OpacityEdit()->setText(QStringLiteral("-5"));
    EXPECT_EQ(TextFormatOf(text.Get(), 3, 5, CFM_OPACITY).opacity, 0);
    // Refreshing a selection of mixed opacity shows nothing and writes nothing.
    SelectText(dialog, 0, 8);
    // Clearing the edit during a refresh must not count as typing. An empty opacity converts to 0,
    // so it would make the whole selection transparent; the 255 still stored for characters 0 to 2
    // shows that nothing was written.
    EXPECT_TRUE(dialog.OpacityEdit()->text().isEmpty());
    EXPECT_EQ(TextFormatOf(text.Get(), 0, 3, CFM_OPACITY).opacity, 255);
    // The spin up makes the opacity larger by 1 %.
    SelectText(dialog, 3, 8);
    dialog.SpinUp(3424)->click();
    EXPECT_EQ(dialog.OpacityEdit()->text(), QStringLiteral("1%"));
    // From 0 the spin goes to 1%, which is 2.55 of 255 and is cut to 2.
    EXPECT_EQ(TextFormatOf(text.Get(), 3, 5, CFM_OPACITY).opacity, 2);
    // Bold, a face, a colour and the alignment.
    dialog.Action(CDesignEditTextDlg::kBoldCommand)->trigger();
    // Characters 3 and 4 were bold already and 5 to 7 were not; one press on a mixed selection
    // makes all of it bold.
    EXPECT_EQ(TextFormatOf(text.Get(), 3, 5, CFM_BOLD).effects & CFE_BOLD, CFE_BOLD);
    if (dialog.FontList()->count() > 0) {
        dialog.FontList()->setCurrentIndex(0);
        // The index was set in code and not picked by a user, so the change handler is called
        // directly.
        dialog.OnFontChange();
        EXPECT_EQ(QString::fromUtf16(TextFormatOf(text.Get(), 3, 5, CFM_FACE).face), dialog.FontList()->itemText(0));
    }
    // A COLORREF keeps red in its lowest byte, so this value is red and not blue.
    dialog.OnColourPicked(0x0000FF);
    EXPECT_EQ(TextFormatOf(text.Get(), 3, 5, CFM_COLOUR).colour, COLORREF(0x0000FF));
    dialog.OnColourPicked(CColourPicker::kAutomatic);
    EXPECT_EQ(TextFormatOf(text.Get(), 3, 5, CFM_COLOUR).colour, COLORREF(0)) << "automatic is black";
    dialog.Action(CDesignEditTextDlg::kAlignRightCommand)->trigger();
    TZorParaFormat paragraph;
    paragraph.mask = PFM_ALIGNMENT;
    // The alignment belongs to the paragraph. The text has only one, so the change made with 3 to
    // 8 selected is also seen at character 0.
    ASSERT_EQ(text->GetParaFormat(0, 1, &paragraph), S_OK);
    EXPECT_EQ(paragraph.alignment, AlignRight);
    dialog.Action(CDesignEditTextDlg::kBottomCommand)->trigger();
    // Starts at -1, so that a call which writes nothing cannot match. The vertical alignment is
    // one value for the whole text and takes no range.
    LONG vertical = -1;
    ASSERT_EQ(text->GetVerticalAlignment(&vertical), S_OK);
    EXPECT_EQ(vertical, AlignBottom);
    dialog.Action(CDesignEditTextDlg::kWordWrapCommand)->trigger();
    LONG wrap = 0;
    ASSERT_EQ(text->GetWrap(&wrap), S_OK);
    EXPECT_EQ(wrap, 3);
}

TEST(TextDialog, TheFontListHoldsTheDisplaysOutlineFamiliesAndAFaceItLacksShowsNone)
{
    ComPtr<ITextImage4> text = NewTextElement(QStringLiteral("Hello world"));
    const QString missing = QStringLiteral("Nowhere Grotesk Test");
    // The probe supplies the list, from which the test learns the name of a face that is present.
    // That name is needed to format the text, so the dialog under test can be made only
    // afterwards.
    CDesignEditTextDlg probe;
    probe.SetTextImage(NewTextElement(QStringLiteral("x")).Get(), 0);
    ASSERT_TRUE(probe.OnInitDialog());
    ASSERT_GT(probe.FontList()->count(), 0) << "the display has fonts";
    // MatchFixedString ignores case by default, so the made-up name is missing in every spelling.
    ASSERT_LT(probe.FontList()->findText(missing, Qt::MatchFixedString), 0);
    QFontDatabase fonts;
    QStringList listed;
    for (int i = 0; i < probe.FontList()->count(); ++i) {
        const QString family = probe.FontList()->itemText(i);
        SCOPED_TRACE(family.toStdString());
        EXPECT_TRUE(fonts.isScalable(family)) << "outline fonts only";
        EXPECT_FALSE(listed.contains(family)) << "each family once";
        // The first family has no forerunner, and back() must not be called on an empty list.
        if (i > 0) {
            EXPECT_LE(listed.back().compare(family, Qt::CaseInsensitive), 0) << "sorted";
        }
        listed << family;
    }
    // The loop above proves that nothing wrong is listed; this one proves that nothing is left
    // out. Families whose only writing system is Symbol are passed over, as the list need not hold
    // them.
    for (const QString& family : fonts.families()) {
        if (fonts.isScalable(family) && fonts.writingSystems(family) != QList<QFontDatabase::WritingSystem>{QFontDatabase::Symbol}) {
            EXPECT_TRUE(listed.contains(family)) << family.toStdString();
        }
    }
    const QString installed = probe.FontList()->itemText(0);
    // Copies the name without a closing zero, so it must be shorter than the face array and the
    // rest of the array must already be zero. A failed ASSERT leaves only the lambda, and the test
    // goes on.
    auto face = [&](int start, int count, const QString& name) {
        TZorCharFormat f;
        f.mask = CFM_FACE;
        const std::u16string units = name.toStdU16String();
        std::copy(units.begin(), units.end(), f.face);
        ASSERT_EQ(text->SetCharFormat(start, count, &f), S_OK);
    };
    // "Hello" gets the absent face and the six characters from the space on get the installed one,
    // so 3 to 8 spans both.
    face(0, 5, missing);
    face(5, 6, installed);
    CDesignEditTextDlg dialog;
    dialog.SetTextImage(text.Get(), 0);
    ASSERT_TRUE(dialog.OnInitDialog());
    // Counted before any selection is made, so that an entry added later for the absent face would
    // show up in the comparison after the loop.
    const int families = dialog.FontList()->count();
    const struct {
        const char* name;
        int start, end;
        const char* shown; // null: the installed face; "" none
    } cases[] = {{"missing face", 0, 5, ""}, {"installed face", 6, 9, nullptr}, {"mixed faces", 3, 8, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SelectText(dialog, c.start, c.end);
        const QString expected = c.shown ? QString::fromLatin1(c.shown) : installed;
        EXPECT_EQ(dialog.FontList()->currentText(), expected);
        // A blank list must mean that no entry is selected, not that an empty entry was added and
        // chosen.
        EXPECT_EQ(dialog.FontList()->currentIndex() < 0, expected.isEmpty());
    }
    EXPECT_EQ(dialog.FontList()->count(), families) << "a face the display lacks is not listed";
    // With no entry selected, a font change writes nothing.
    SelectText(dialog, 0, 5);
    dialog.OnFontChange();
    EXPECT_EQ(QString::fromUtf16(TextFormatOf(text.Get(), 0, 5, CFM_FACE).face), missing);
}

// The list selects the entry that is the face letter for letter; the same name in other letters
// is a face the display lacks.
TEST(TextDialog, TheFontListSelectsOnlyTheFacesExactEntry)
{
    CDesignEditTextDlg probe;
    probe.SetTextImage(NewTextElement(QStringLiteral("x")).Get(), 0);
    ASSERT_TRUE(probe.OnInitDialog());
    ASSERT_GT(probe.FontList()->count(), 0) << "the display has fonts";
    const QString installed = probe.FontList()->itemText(0);
    // Builds a name that differs from a listed one in case only. A name already in capitals is
    // turned to small letters; one without any letters that have case would stop at the ASSERT_NE.
    QString other = installed.toUpper();
    if (other == installed)
        other = installed.toLower();
    ASSERT_NE(other, installed);
    // Should the display have both spellings as families, the second would be a proper entry and
    // the test would prove nothing.
    ASSERT_LT(probe.FontList()->findText(other, Qt::MatchExactly | Qt::MatchCaseSensitive), 0);
    ComPtr<ITextImage4> text = NewTextElement(QStringLiteral("abcd"));
    // Characters 0 and 1 get the listed spelling, 2 and 3 the other one.
    for (const auto& [start, name] : {std::pair<LONG, QString>{0, installed}, {2, other}}) {
        TZorCharFormat f;
        f.mask = CFM_FACE;
        // Cut to 31 units so that the copy stays within the fixed face array.
        const std::u16string units = name.left(31).toStdU16String();
        std::copy(units.begin(), units.end(), f.face);
        ASSERT_EQ(text->SetCharFormat(start, 2, &f), S_OK);
    }
    CDesignEditTextDlg dialog;
    dialog.SetTextImage(text.Get(), 0);
    ASSERT_TRUE(dialog.OnInitDialog());
    SelectText(dialog, 0, 2);
    EXPECT_EQ(dialog.FontList()->currentIndex(), 0);
    SelectText(dialog, 2, 4);
    // A search that ignores case would have found entry 0 here.
    EXPECT_EQ(dialog.FontList()->currentIndex(), -1) << other.toStdString() << " is no entry of the list";
}

// Up and Down in the size, opacity and kerning edits step them as the spins' arrows do.
TEST(TextDialog, TheArrowKeysStepTheSizeOpacityAndKerningAsTheirSpins)
{
    // Steps are 0.1 for the size, 1 percent for the opacity and 5 percent for the kerning. The
    // element is read back as well as the edit, since each key press writes at once.
    ComPtr<ITextImage4> text = NewTextElement(QStringLiteral("abcdef"));
    ASSERT_EQ(text->put_FitToFrame(VARIANT_FALSE), S_OK);
    TZorCharFormat f;
    f.mask = CFM_HEIGHT | CFM_OPACITY;
    f.height = 0.5;
    f.opacity = 255;
    ASSERT_EQ(text->SetCharFormat(0, 6, &f), S_OK);
    CDesignEditTextDlg dialog;
    dialog.SetTextImage(text.Get(), 0);
    ASSERT_TRUE(dialog.OnInitDialog());
    SelectText(dialog, 0, 6);
    QTest::keyClick(dialog.SizeEdit(), Qt::Key_Up);
    EXPECT_NEAR(TextFormatOf(text.Get(), 0, 6, CFM_HEIGHT).height, 0.6, 1e-9);
    QTest::keyClick(dialog.SizeEdit(), Qt::Key_Down);
    QTest::keyClick(dialog.SizeEdit(), Qt::Key_Down);
    EXPECT_NEAR(TextFormatOf(text.Get(), 0, 6, CFM_HEIGHT).height, 0.4, 1e-9);
    QTest::keyClick(dialog.OpacityEdit(), Qt::Key_Down);
    EXPECT_EQ(dialog.OpacityEdit()->text(), QStringLiteral("99%"));
    // 99% is 252.45 of 255 and is cut to 252, which shows as 99% again, so the next step up comes
    // to 100%.
    EXPECT_EQ(TextFormatOf(text.Get(), 0, 6, CFM_OPACITY).opacity, 252);
    QTest::keyClick(dialog.OpacityEdit(), Qt::Key_Up);
    EXPECT_EQ(dialog.OpacityEdit()->text(), QStringLiteral("100%"));

    ComPtr<ICurvedTextImage> curved = NewCurvedElement(QStringLiteral("Arc"));
    ASSERT_EQ(curved->PutKerning(1.5), S_OK);
    CDesignEditTextDlg arc;
    arc.SetCurvedTextImage(curved.Get(), 0);
    ASSERT_TRUE(arc.OnInitDialog());
    // The stored 1.5 is shown as 150%, so one step up gives 155% and two steps down give 145%.
    QTest::keyClick(arc.KerningEdit(), Qt::Key_Up);
    EXPECT_EQ(arc.KerningEdit()->text(), QStringLiteral("155%"));
    QTest::keyClick(arc.KerningEdit(), Qt::Key_Down);
    QTest::keyClick(arc.KerningEdit(), Qt::Key_Down);
    EXPECT_EQ(arc.KerningEdit()->text(), QStringLiteral("145%"));
}

// The selection covers two runs, 0.5 as set and 1.0 by default. Each must move by 0.1 from its own
// size, to 0.6 and 1.1; giving the whole selection one size would flatten the difference.
TEST(TextDialog, StepSizeStepsEachRunOfOneSize)
{
    ComPtr<ITextImage4> text = NewTextElement(QStringLiteral("abcdef"));
    ASSERT_EQ(text->put_FitToFrame(VARIANT_FALSE), S_OK);
    TZorCharFormat f;
    f.mask = CFM_HEIGHT;
    f.height = 0.5;
    ASSERT_EQ(text->SetCharFormat(0, 3, &f), S_OK);
    CDesignEditTextDlg dialog;
    dialog.SetTextImage(text.Get(), 0);
    ASSERT_TRUE(dialog.OnInitDialog());
    SelectText(dialog, 0, 6);
    // 3215 is the spin beside the size edit.
    dialog.SpinUp(3215)->click();
    EXPECT_NEAR(TextFormatOf(text.Get(), 0, 3, CFM_HEIGHT).height, 0.6, 1e-9);
    EXPECT_NEAR(TextFormatOf(text.Get(), 3, 3, CFM_HEIGHT).height, 1.1, 1e-9);
    // Five steps of 0.1 down from 0.6 end exactly on the least size.
    dialog.StepSize(-5);
    EXPECT_NEAR(TextFormatOf(text.Get(), 0, 3, CFM_HEIGHT).height, 0.1, 1e-9) << "never below 0.1";
}

// The size is disabled only while two things hold together: the text is fitted and all of it is
// selected. The test undoes first one and then the other.
TEST(TextDialog, FitToFrameOnTheWholeTextDisablesTheSize)
{
    ComPtr<ITextImage4> text = NewTextElement(QStringLiteral("Fitted"));
    ASSERT_EQ(text->put_FitToFrame(VARIANT_TRUE), S_OK);
    CDesignEditTextDlg dialog;
    dialog.SetTextImage(text.Get(), 0);
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_TRUE(dialog.Action(CDesignEditTextDlg::kFitToFrameCommand)->isChecked());
    SelectText(dialog, 0, 6);
    EXPECT_FALSE(dialog.SizeEdit()->isEnabled());
    EXPECT_FALSE(dialog.SpinUp(3215)->isEnabled());
    SelectText(dialog, 1, 3);
    EXPECT_TRUE(dialog.SizeEdit()->isEnabled()) << "part of the text";
    dialog.Action(CDesignEditTextDlg::kFitToFrameCommand)->trigger();
    // Starts as true, the value that must be gone, so a call which writes nothing fails the check.
    // The button changed the element at once, before any OK.
    VARIANT_BOOL fits = VARIANT_TRUE;
    ASSERT_EQ(text->get_FitToFrame(&fits), S_OK);
    EXPECT_EQ(fits, VARIANT_FALSE);
    // The whole text is selected again, so that only the fit can account for the enabled edit.
    SelectText(dialog, 0, 6);
    EXPECT_TRUE(dialog.SizeEdit()->isEnabled()) << "not fitted";
}

TEST(TextDialog, DeletingAllTextResetsTheSizeToOne)
{
    ComPtr<ITextImage4> text = NewTextElement(QStringLiteral("Gone"));
    TZorCharFormat f;
    f.mask = CFM_HEIGHT;
    f.height = 0.3;
    ASSERT_EQ(text->SetCharFormat(0, -1, &f), S_OK);
    CDesignEditTextDlg dialog;
    dialog.SetTextImage(text.Get(), 0);
    ASSERT_TRUE(dialog.OnInitDialog());
    // The deletion goes through a real key press in the text control, so the dialog is shown and
    // the waiting events are run before and after it.
    dialog.show();
    QApplication::processEvents();
    dialog.TextControl()->SelectAll();
    QTest::keyClick(dialog.TextControl(), Qt::Key_Delete);
    QApplication::processEvents();
    LONG length = 0;
    ASSERT_EQ(text->get_Length(&length), S_OK);
    // An emptied text still reports a length of 1, which leaves one position whose height can be
    // read. That position would otherwise keep the old 0.3.
    EXPECT_EQ(length, 1);
    EXPECT_NEAR(TextFormatOf(text.Get(), 0, 1, CFM_HEIGHT).height, 1.0, 1e-9);
}

TEST(TextDialog, SingleLineEnterPressesOkAndOkPutsTheScaleBack)
{
    ComPtr<ITextImage4> text = NewTextElement(QStringLiteral("One line"));
    ASSERT_EQ(text->PutScale(0.85), S_OK);
    CDesignEditTextDlg dialog;
    dialog.SetTextImage(text.Get(), CDesignEditTextDlg::kSingleLine);
    double scale = 0;
    // The scale is read before OnInitDialog: SetTextImage alone has already put it to 1. OK must
    // bring back 0.85, so the dialog has to remember it from that moment.
    ASSERT_EQ(text->GetScale(&scale), S_OK);
    EXPECT_DOUBLE_EQ(scale, 1.0) << "scale 1 while editing";
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_FALSE(dialog.Action(CDesignEditTextDlg::kWordWrapCommand)->isVisible());
    dialog.show();
    QApplication::processEvents();
    dialog.TextControl()->setFocus();
    // Return reaches the text control and not a button, so the control has to pass it on as OK and
    // must not insert it.
    QTest::keyClick(dialog.TextControl(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(StyledTextOf(text.Get()), QStringLiteral("One line")) << "no new line";
    ASSERT_EQ(text->GetScale(&scale), S_OK);
    EXPECT_DOUBLE_EQ(scale, 0.85);
}

TEST(TextDialog, AResizedDialogOpensAtThatSizeNextTime)
{
    // The remembered size is shared by all dialogs of the process, so it is cleared first, and
    // again at the end so that later tests open at the usual size.
    CDesignEditTextDlg::ResetLastSize();
    ComPtr<ITextImage4> text = NewTextElement(QStringLiteral("Size"));
    {
        CDesignEditTextDlg dialog;
        dialog.SetTextImage(text.Get(), 0);
        ASSERT_TRUE(dialog.OnInitDialog());
        dialog.show();
        QApplication::processEvents();
        dialog.resize(777, 333);
        // Lets the resize reach the dialog before the block ends and destroys it. The size must
        // outlive the dialog, as it is read back below without one.
        QApplication::processEvents();
    }
    EXPECT_EQ(CDesignEditTextDlg::LastSize(), QSize(777, 333));
    CDesignEditTextDlg next;
    next.SetTextImage(text.Get(), 0);
    ASSERT_TRUE(next.OnInitDialog());
    // Checked before show(), so the size must be applied by OnInitDialog at the latest.
    EXPECT_EQ(next.size(), QSize(777, 333));
    next.show();
    QApplication::processEvents();
    // Far smaller than the tool bar and text would ask for; a minimum size set by the layout would
    // stop the dialog short of it.
    next.resize(150, 60);
    QApplication::processEvents();
    EXPECT_EQ(next.size(), QSize(150, 60)) << "no least size";
    CDesignEditTextDlg::ResetLastSize();
}

// The dialog works on a separate text element and carries the result back to the curved text on
// OK. The test gives the curved text two different runs, a scale and an alignment, each of which
// that round trip could lose.
TEST(CurvedTextDialog, AnEditThatChangesNothingKeepsEveryRunAndOkSetsTheKerning)
{
    ComPtr<ICurvedTextImage> curved = NewCurvedElement(QStringLiteral("Arc words"));
    ComPtr<IStyledText> styled = ComPtr<IUnknown>(curved.Get()).As<IStyledText>();
    TZorCharFormat first;
    first.mask = CFM_HEIGHT | CFM_COLOUR | CFM_FACE;
    first.height = 0.5;
    first.colour = 0x00FF00;
    const QString face = QStringLiteral("DejaVu Sans");
    std::copy(face.utf16(), face.utf16() + face.size(), first.face);
    // Gives the first three characters a run of their own; the others keep the default height of
    // 1.0, checked at the end.
    ASSERT_EQ(styled->SetRunAttributes(0, 3, &first), S_OK);
    ASSERT_EQ(curved->PutScale(0.7), S_OK);
    ASSERT_EQ(curved->PutAlignment(2), S_OK);
    // Both rounds use the same element, so the runs are carried over and back twice. The typed
    // kerning is a percentage held at 0 from below but not at 100 from above: -20 gives 0 and 250%
    // gives 2.5.
    for (const auto& [typed, expected] : {std::pair<const char*, double>{"-20", 0.0}, {"250%", 2.5}}) {
        CDesignEditTextDlg dialog;
        dialog.SetCurvedTextImage(curved.Get(), 0);
        EXPECT_TRUE(dialog.IsCurved());
        // The call passed 0, yet the flags are 7: a curved text brings its own set, whatever the
        // caller gives.
        EXPECT_EQ(dialog.Flags(), 7);
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_TRUE(dialog.Action(CDesignEditTextDlg::kKerningCommand));
        // The vertical alignment buttons are absent, so Action gives null, while the centre button
        // below exists but is hidden.
        EXPECT_FALSE(dialog.Action(CDesignEditTextDlg::kTopCommand)) << "no vertical alignment";
        EXPECT_FALSE(dialog.Action(CDesignEditTextDlg::kCentreCommand)->isVisible());
        // TextImage is the working copy here, not the curved text itself; it must start with the
        // same words.
        EXPECT_EQ(StyledTextOf(dialog.TextImage()), QStringLiteral("Arc words"));
        dialog.KerningEdit()->setText(QString::fromLatin1(typed));
        dialog.accept();
        // Starts at -1, because 0 is one of the expected results and would hide a call that writes
        // nothing.
        double k = -1;
        ASSERT_EQ(curved->GetKerning(&k), S_OK);
        EXPECT_DOUBLE_EQ(k, expected) << typed;
    }
    EXPECT_EQ(StyledTextOf(curved.Get()), QStringLiteral("Arc words"));
    TZorCharFormat back;
    back.mask = CFM_ALL;
    ASSERT_EQ(styled->GetRunAttributes(0, 3, &back), S_OK);
    // The mask is checked after the call too: the height counts only if its bit is still set.
    EXPECT_TRUE(back.mask & CFM_HEIGHT);
    EXPECT_DOUBLE_EQ(back.height, 0.5);
    EXPECT_EQ(back.colour, COLORREF(0x00FF00));
    EXPECT_EQ(QString::fromUtf16(back.face), face);
    ASSERT_EQ(styled->GetRunAttributes(3, 3, &back), S_OK);
    EXPECT_DOUBLE_EQ(back.height, 1.0) << "the second run keeps its own size";
    double scale = 0;
    ASSERT_EQ(curved->GetScale(&scale), S_OK);
    EXPECT_DOUBLE_EQ(scale, 0.7);
    LONG alignment = -1;
    ASSERT_EQ(curved->GetAlignment(&alignment), S_OK);
    EXPECT_EQ(alignment, 2);
}

TEST(CurvedTextDialog, CancelKeepsTheTextAtScaleOneAndAnEmptyTextStaysEmpty)
{
    ComPtr<ICurvedTextImage> curved = NewCurvedElement(QStringLiteral("Keep"));
    ASSERT_EQ(curved->PutScale(0.6), S_OK);
    ASSERT_EQ(curved->PutKerning(1.5), S_OK);
    {
        CDesignEditTextDlg dialog;
        dialog.SetCurvedTextImage(curved.Get(), 0);
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_EQ(dialog.KerningEdit()->text(), QStringLiteral("150%"));
        // 3217 is the kerning spin, which moves by 5 percent.
        dialog.SpinUp(3217)->click();
        EXPECT_EQ(dialog.KerningEdit()->text(), QStringLiteral("155%"));
        // Changes the working copy only, so Cancel can drop it and the curved text keeps all four
        // letters.
        dialog.TextImage()->DeleteText(0, 2);
        dialog.reject();
    }
    EXPECT_EQ(StyledTextOf(curved.Get()), QStringLiteral("Keep"));
    double k = 0, scale = 0;
    ASSERT_EQ(curved->GetKerning(&k), S_OK);
    EXPECT_DOUBLE_EQ(k, 1.5);
    ASSERT_EQ(curved->GetScale(&scale), S_OK);
    EXPECT_DOUBLE_EQ(scale, 1.0) << "Cancel leaves the edit's scale";

    // An empty text must pass through the dialog and OK without gaining a character, for example a
    // closing paragraph mark.
    ComPtr<ICurvedTextImage> empty = NewCurvedElement(QString());
    CDesignEditTextDlg dialog;
    dialog.SetCurvedTextImage(empty.Get(), 0);
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(StyledTextOf(dialog.TextImage()), QString());
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(StyledTextOf(empty.Get()), QString());
}

TEST(TextTools, TheToolsInsertTheirElementsWhichASavedDesignKeeps)
{
    const QString path = testenv::NewFolder(QStringLiteral("texttools")) + QStringLiteral("/texts.plt");
    {
        // Lives in an inner block, so the canvas is gone before the saved file is read and opened
        // again.
        BlankCanvas canvas(path);
        CDesignImageView* view = canvas.view;
        const ComPtr<IImage>& composition = canvas.composition;
        // Picks the tool, draws a frame and answers the dialog that the drag opens. The answer
        // travels with the drag, because the drag does not return until the modal dialog is
        // closed.
        auto draw = [&](unsigned command, int tool, std::function<void(CDesignEditTextDlg*)> answer) {
            view->OnCommand(command);
            EXPECT_EQ(view->GetTool(), tool);
            // The answer is a std::function that names the dialog class in its type, so the
            // template argument can be deduced; the bare lambda further down has to name it.
            ReplyToModal(answer, [&] { DragFrameOnPage(view->Control()); });
        };
        bool enabled = false, checked = false;
        ASSERT_TRUE(view->OnUpdateCommand(CDesignImageView::kTextCommand, &enabled, &checked));
        EXPECT_TRUE(enabled);
        const int states = view->Undo().Current();
        draw(CDesignImageView::kTextCommand, CDesignImageView::kTextTool, [](CDesignEditTextDlg* d) { d->reject(); });
        EXPECT_EQ(ChildCount(composition.Get()), 0) << "cancelled";
        EXPECT_EQ(view->Undo().Current(), states) << "no undo step";
        draw(CDesignImageView::kTextCommand, CDesignImageView::kTextTool, [](CDesignEditTextDlg* d) {
            EXPECT_FALSE(d->IsCurved());
            // A text made by the tool has its face before a word is typed, and it can be read at
            // position 0.
            EXPECT_EQ(QString::fromUtf16(TextFormatOf(d->TextImage(), 0, 1, CFM_FACE).face), QStringLiteral("Times New Roman"));
            const BStr words(QStringLiteral("Spring 2027"));
            d->TextImage()->put_Text(words.Get());
            d->accept();
        });
        ASSERT_EQ(ChildCount(composition.Get()), 1);
        EXPECT_EQ(view->SelectionCount(), 1);
        // Children are addressed by a VARIANT holding a zero-based VT_I4 index. The same variant
        // is used again below for index 1.
        VARIANT at;
        VariantInit(&at);
        at.vt = VT_I4;
        at.lVal = 0;
        ComPtr<ICompositeImage> composite = ComPtr<IUnknown>(composition.Get()).As<ICompositeImage>();
        TZorPlacement placement;
        ASSERT_EQ(composite->get_ItemPlacement(at, &placement), S_OK);
        EXPECT_EQ(placement.kind, 0) << "a text is placed with flag 0";
        EXPECT_NEAR(ChildFrame(composition.Get(), 0).width, 4, 0.1) << "in the drawn frame";
        ComPtr<IImage> child;
        ASSERT_EQ(composite->get_Item(at, child.ReleaseAndGetAddressOf()), S_OK);
        ComPtr<ITextImage3> inserted = ComPtr<IUnknown>(child.Get()).As<ITextImage3>();
        ASSERT_TRUE(inserted);
        double scale = 0;
        ASSERT_EQ(inserted->GetScale(&scale), S_OK);
        // The inserted text has scale 0.85 and not the 1 that it has while the dialog edits it.
        EXPECT_DOUBLE_EQ(scale, 0.85);
        // The command's state depends on the selection, which is the text just inserted. Further
        // down the same question is asked with the curved text selected and gives the opposite
        // answer.
        view->OnUpdateCommand(CDesignImageView::kObjectAttributesCommand, &enabled, &checked);
        EXPECT_TRUE(enabled) << "a text has Object attributes";

        draw(CDesignImageView::kCurvedTextCommand, CDesignImageView::kCurvedTextTool, [](CDesignEditTextDlg* d) {
            EXPECT_TRUE(d->IsCurved());
            const BStr words(QStringLiteral("Around"));
            d->TextImage()->put_Text(words.Get());
            // 120 without a percent sign is taken as 120%, a kerning of 1.2, which is read back
            // from the reopened design at the end.
            d->KerningEdit()->setText(QStringLiteral("120"));
            d->accept();
        });
        ASSERT_EQ(ChildCount(composition.Get()), 2);
        at.lVal = 1;
        ASSERT_EQ(composite->get_ItemPlacement(at, &placement), S_OK);
        EXPECT_EQ(placement.kind, 1);
        view->OnUpdateCommand(CDesignImageView::kObjectAttributesCommand, &enabled, &checked);
        EXPECT_FALSE(enabled) << "a curved text is edited by a double click only";

        // A double click edits a copy of the curved text, which replaces it on OK.
        const int beforeEdit = view->Undo().Current();
        // The result is checked because the expectations inside the answer run only if a dialog
        // opens; without this, a double click that did nothing could go unnoticed here.
        EXPECT_TRUE(ReplyToModal<CDesignEditTextDlg>(
            [](CDesignEditTextDlg* dialog) {
                EXPECT_EQ(StyledTextOf(dialog->TextImage()), QStringLiteral("Around"));
                const BStr words(QStringLiteral("Around us"));
                dialog->TextImage()->put_Text(words.Get());
                dialog->accept();
            },
            [&] { view->OnDoubleClick(); }));
        // The undo position wraps at 32, so a step from 31 to 0 also counts as 1.
        EXPECT_EQ((view->Undo().Current() - beforeEdit + 32) % 32, 1) << "one undo state";
        ASSERT_TRUE(canvas.design->Save());
    }
    // Looks at the streams of the file itself and not through the engine, so a mistake that saving
    // and loading make alike would still be seen. Each text must be in exactly one stream.
    EXPECT_EQ(StreamsHoldingWords(path, QStringLiteral("Spring 2027")).size(), 1);
    EXPECT_EQ(StreamsHoldingWords(path, QStringLiteral("Around us")).size(), 1);

    std::shared_ptr<CDesignTemplate> reopened = OpenTemplate(DesignSource::File(path), true, true);
    ASSERT_TRUE(reopened);
    ComPtr<IImage> composition = reopened->GetDefaultImage(false);
    ASSERT_EQ(ChildCount(composition.Get()), 2);
    ComPtr<IImage> text = ChildAt(composition.Get(), 0);
    ASSERT_TRUE(text);
    EXPECT_EQ(StyledTextOf(text.Get()), QStringLiteral("Spring 2027"));
    ComPtr<IImage> arc = ChildAt(composition.Get(), 1);
    ASSERT_TRUE(arc);
    EXPECT_EQ(StyledTextOf(arc.Get()), QStringLiteral("Around us"));
    double k = 0;
    ASSERT_EQ(ComPtr<IUnknown>(arc.Get()).As<ICurvedTextImage>()->GetKerning(&k), S_OK);
    // The kerning was typed when the text was inserted. The later double click changed only the
    // words, so 1.2 must have come through the copy, the replacement and the saving.
    EXPECT_DOUBLE_EQ(k, 1.2);
}

} // namespace
