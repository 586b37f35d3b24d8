// The text-image control on the engine's own text element, created through COM: caret and
// selection, typing and deleting, the formats typing takes, copy and paste through the
// clipboard block, scrolling to the caret, the element's change events, and drawing.
#include "views/controls/zortextimagectrl.h"
#include "core/textimageclip.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/connectionpoint.h"
#include "platform/gdi/gdi.h"
#include "zorimage/engine.h"
#include "zorimage/olerun.h"
#include "zorimage/textformats.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

using namespace zorImage;

namespace {

constexpr double kCellPixels = 20; // every character's cell in the view

// Registers, creates, runs and then queries the interface, in that order. Registration is repeated
// for each element made, so a second call in the same process must succeed too.
ComPtr<ITextImage4> NewTextImage()
{
    EXPECT_EQ(RegisterEngineClasses(), S_OK);
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(CoCreateInstance(CLSID_TextImage, nullptr, CLSCTX_ALL, IID_IUnknown,
                               reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf())),
              S_OK);
    // Brings the object into its running state before the text interface is asked for.
    EXPECT_EQ(OleRun(unknown.Get()), S_OK);
    return unknown.As<ITextImage4>();
}

// Monospaced, a fixed size in the view's pixels, top-left: positions and cells are predictable.
void Prepare(ITextImage4* text, const QString& characters)
{
    // Fitting would scale the text to the frame and override the size set next. A failed ASSERT
    // leaves just this helper, not the test that called it.
    ASSERT_EQ(text->put_FitToFrame(VARIANT_FALSE), S_OK);
    ASSERT_EQ(text->PutSizeUnits(Raw0, kCellPixels), S_OK);
    ASSERT_EQ(text->PutVerticalAlignment(AlignTop), S_OK);
    TZorCharFormat mono;
    // The mask names the fields that count, so the other members of the record are not applied.
    mono.mask = CFM_FACE;
    const char16_t face[] = u"Liberation Mono";
    // The size of the literal array includes its terminating zero, so the name ends properly in
    // the record.
    std::memcpy(mono.face, face, sizeof(face));
    // Set before the text, so that the characters put in next take the face.
    ASSERT_EQ(text->SetInsertionFormat(&mono), S_OK);
    ASSERT_EQ(text->put_Text(BStr(characters).Get()), S_OK);
}

// The text without the closing paragraph end.
QString TextOf(ITextImage* text)
{
    // The length counts the closing paragraph end: "Hello" has length 6, so five characters are
    // read from 0.
    LONG length = 0;
    text->get_Length(&length);
    BSTR out = nullptr;
    text->GetText(0, length - 1, &out);
    const QString s = BstrToQString(out);
    // GetText hands the string to the caller, who frees it once the characters are copied into the
    // QString.
    SysFreeString(out);
    return s;
}

TZorCharFormat CharAt(ITextImage* text, int position)
{
    TZorCharFormat f;
    // Asks for all fields. What comes back in the mask is later compared too.
    f.mask = 0xFFFFFFFF;
    EXPECT_EQ(text->GetCharFormat(position, 1, &f), S_OK);
    return f;
}

std::int32_t AlignmentAt(ITextImage* text, int position)
{
    TZorParaFormat f;
    f.mask = 0xFFFFFFFF;
    // Paragraph formats live on another interface, so the raw pointer is wrapped for the query.
    // The temporary holds its own reference and gives it back at the end of the statement.
    EXPECT_EQ(ComPtr<ITextImage>(text).As<IStyledTextFormat>()->GetParagraphFormat(position, 1, &f), S_OK);
    return f.alignment;
}

std::vector<TZorTextRun> RunsOf(ITextImage3* text)
{
    LONG length = 0;
    // The full length is passed on, closing paragraph end included, so the list covers the whole
    // text.
    text->get_Length(&length);
    ComPtr<IEnumStyledTextRuns> runs;
    EXPECT_EQ(text->EnumRuns(0, length, -1, runs.ReleaseAndGetAddressOf()), S_OK);
    std::vector<TZorTextRun> out;
    TZorTextRun r;
    // The check on runs matters because a failed EXPECT above does not stop the function. Asking
    // for one item at a time allows a null count, and S_FALSE ends the loop.
    while (runs && runs->Next(1, &r, nullptr) == S_OK)
        out.push_back(r);
    return out;
}

bool SameFormat(const TZorCharFormat& a, const TZorCharFormat& b)
{
    // Compares field by field, since a memcmp over the whole record would also compare its
    // padding. The mask takes part, so both records must give the same fields. The face is
    // compared over the full array, including what follows the terminating zero.
    return a.mask == b.mask && a.height == b.height && a.effects == b.effects && a.colour == b.colour
        && a.codePage == b.codePage && a.flags == b.flags && a.opacity == b.opacity
        && std::memcmp(a.face, b.face, sizeof(a.face)) == 0;
}

// The sinks connected to the element's change events.
int Connections(IUnknown* element)
{
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(ComPtr<IUnknown>(element).As<IConnectionPointContainer>()->FindConnectionPoint(
                  IID_IImageEvents, point.ReleaseAndGetAddressOf()),
              S_OK);
    ComPtr<IEnumConnections> connections;
    EXPECT_EQ(point->EnumConnections(connections.ReleaseAndGetAddressOf()), S_OK);
    int count = 0;
    CONNECTDATA data;
    ULONG fetched = 0;
    while (connections->Next(1, &data, &fetched) == S_OK && fetched == 1) {
        ++count;
        // The enumerator hands out each sink with a reference of its own. Without this Release the
        // count itself would keep the sinks alive.
        if (data.pUnk)
            data.pUnk->Release();
    }
    return count;
}

int DarkPixels(const QImage& image, const QRect& area)
{
    // The bounds of a QRect are inclusive, hence <= in both loops. The area must lie inside the
    // image, as the pixels are read without a check. A grey below 96 of 255 counts as dark: black
    // letters do, while pure yellow has about 215.
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 96)
                ++dark;
    return dark;
}

class TextImageCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        element = NewTextImage();
        ASSERT_TRUE(element);
        // The letters take positions 0 to 4 and the closing paragraph end is 5, which is the last
        // place the caret can stand.
        Prepare(element.Get(), QStringLiteral("Hello"));
        ctrl.resize(200, 60);
        ctrl.show();
        // The control is shown, activated and focused before the element is attached, so its caret
        // can be shown from the start.
        QApplication::setActiveWindow(&ctrl);
        ctrl.setFocus();
        ctrl.SetTextImage(element.Get());
    }
    // The element's state set directly, as the owner might, then announced.
    void Select(int start, int end, int caret)
    {
        // Start may be greater than end, as a selection made backwards is. The three values are
        // set one by one, and the call at the end lets the control read them as a finished whole.
        element->put_SelStart(start);
        element->put_SelEnd(end);
        element->put_Caret(caret);
        ctrl.OnImageChanged();
    }
    LONG Caret() const
    {
        // No caret position is -1, so a failed call cannot pass for a valid answer.
        LONG c = -1;
        element->get_Caret(&c);
        return c;
    }
    // Declared before the control, so the control is destroyed first, while the element it is
    // attached to is still held.
    ComPtr<ITextImage4> element;
    CZorTextImageCtrl ctrl;
};

TEST_F(TextImageCtrlTest, TypingReplacesTheSelectionInTheAnsiCodePageAndBackspaceAtTheStartOnlyReports)
{
    QSignalSpy changed(ctrl.Signals(), &CZorTextImageCtrlSignals::selChanged);
    // Selects "ell", so the typed letter replaces three characters: H + a + o, with the caret
    // after the new one at 2.
    Select(1, 4, 4);
    QTest::keyClicks(&ctrl, QStringLiteral("a"));
    EXPECT_EQ(TextOf(element.Get()), QStringLiteral("Hao"));
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last(), (QList<QVariant>{2, 2, 2}));
    EXPECT_EQ(ctrl.GetSelStart(), 2);
    EXPECT_EQ(ctrl.GetSelEnd(), 2);
    const TZorCharFormat typed = CharAt(element.Get(), 1);
    // Typing marks the character with code page 1252, although the insertion format set in Prepare
    // names none.
    EXPECT_EQ(typed.codePage, 1252);
    EXPECT_EQ(CharAt(element.Get(), 0).codePage, 0) << "only the typed character takes the code page";

    Select(0, 0, 0);
    // Drops the reports that Select caused, so the count below belongs to the Backspace alone.
    changed.clear();
    QTest::keyClick(&ctrl, Qt::Key_Backspace);
    EXPECT_EQ(TextOf(element.Get()), QStringLiteral("Hao"));
    // Nothing is deleted at position 0, yet the position is still reported, once.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.last(), (QList<QVariant>{0, 0, 0}));
}

TEST_F(TextImageCtrlTest, DeletingLeavesCaretAndSelectionTogetherForTheNextEdit)
{
    // The letter typed after the deletion is the real check. Over 1 to 3 the deletion leaves "Hlo"
    // with the caret at 1, and X gives "HXlo" with the caret at 2. An old selection end left at 3
    // would make the X swallow more letters.
    const struct {
        const char* name;
        int start, end, caret;
        Qt::Key key;
        QString typedAfter;
        QString want;
        int wantCaret;
    } cases[] = {
        {"backspace in the middle", 3, 3, 3, Qt::Key_Backspace, QStringLiteral("X"), QStringLiteral("HeXlo"), 3},
        {"backspace over a selection", 1, 3, 3, Qt::Key_Backspace, QStringLiteral("X"), QStringLiteral("HXlo"), 2},
        {"delete over a selection", 1, 3, 3, Qt::Key_Delete, QStringLiteral("X"), QStringLiteral("HXlo"), 2},
        {"delete a reversed selection", 3, 1, 1, Qt::Key_Delete, QStringLiteral("X"), QStringLiteral("HXlo"), 2},
        {"delete forward", 0, 0, 0, Qt::Key_Delete, QStringLiteral("J"), QStringLiteral("Jello"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the full text, as the row before has changed it.
        element->put_Text(BStr(QStringLiteral("Hello")).Get());
        Select(c.start, c.end, c.caret);
        QTest::keyClick(&ctrl, c.key);
        QTest::keyClicks(&ctrl, c.typedAfter);
        EXPECT_EQ(TextOf(element.Get()), c.want);
        EXPECT_EQ(Caret(), c.wantCaret);
        EXPECT_EQ(ctrl.GetSelStart(), c.wantCaret);
        EXPECT_EQ(ctrl.GetSelEnd(), c.wantCaret);
    }
}

TEST_F(TextImageCtrlTest, ShiftArrowsExtendTheEndOrTheStartAndHomeAndEndHitTheLine)
{
    // With Shift the edge where the caret stands moves and the other stays. A caret at neither
    // edge starts a new selection from its own place: 4 with Shift and Right gives 4 to 5. Without
    // Shift the caret steps first and the selection collapses there, so 1 to 3 with the caret at 3
    // becomes 4, not 3.
    const struct {
        const char* name;
        int start, end, caret;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int wantStart, wantEnd, wantCaret;
    } cases[] = {
        {"shift right at the end", 1, 2, 2, Qt::Key_Right, Qt::ShiftModifier, 1, 3, 3},
        {"shift left at the start", 1, 3, 1, Qt::Key_Left, Qt::ShiftModifier, 0, 3, 0},
        {"shift right elsewhere", 1, 3, 4, Qt::Key_Right, Qt::ShiftModifier, 4, 5, 5},
        {"right collapses", 1, 3, 3, Qt::Key_Right, Qt::NoModifier, 4, 4, 4},
        {"left never below 0", 0, 0, 0, Qt::Key_Left, Qt::NoModifier, 0, 0, 0},
        {"right never beyond length - 1", 5, 5, 5, Qt::Key_Right, Qt::NoModifier, 5, 5, 5},
        {"ctrl end", 0, 0, 0, Qt::Key_End, Qt::ControlModifier, 5, 5, 5},
        {"ctrl home", 3, 3, 3, Qt::Key_Home, Qt::ControlModifier, 0, 0, 0},
        {"home by hit test", 3, 3, 3, Qt::Key_Home, Qt::NoModifier, 0, 0, 0},
        {"end by hit test", 1, 1, 1, Qt::Key_End, Qt::NoModifier, 5, 5, 5},
        {"shift end by hit test", 2, 2, 2, Qt::Key_End, Qt::ShiftModifier, 2, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.start, c.end, c.caret);
        QTest::keyClick(&ctrl, c.key, c.mods);
        EXPECT_EQ(ctrl.GetSelStart(), c.wantStart);
        EXPECT_EQ(ctrl.GetSelEnd(), c.wantEnd);
        EXPECT_EQ(Caret(), c.wantCaret);
    }
}

TEST_F(TextImageCtrlTest, UpAndDownMoveBetweenLinesAtTheCaretsXAndTheMouseHitsCells)
{
    // The return is position 3, so the second line starts at 4. The caret at 2 has the same x as 4
    // + 2 = 6, which is where Down must land in a monospaced face.
    element->put_Text(BStr(QStringLiteral("abc\rdefg")).Get());
    Select(2, 2, 2);
    QTest::keyClick(&ctrl, Qt::Key_Down);
    EXPECT_EQ(Caret(), 6);
    QTest::keyClick(&ctrl, Qt::Key_Down);
    EXPECT_EQ(Caret(), 6) << "no line below the last";
    // The selection starts at 6 and its end follows the caret up to 2, so it is stored reversed
    // rather than sorted.
    QTest::keyClick(&ctrl, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(Caret(), 2);
    EXPECT_EQ(ctrl.GetSelStart(), 6);
    EXPECT_EQ(ctrl.GetSelEnd(), 2) << "the end moves with the caret";

    // The engine's own cells: a click left of a cell's middle lands before it, right of it after.
    RECT cell{};
    // Measured with the control's own context and frame, so the rectangle is in the same pixels as
    // the mouse events below.
    ASSERT_EQ(element->GetCaretRect(nullptr, &ctrl.DrawingContext(), &ctrl.DrawingFrame(), 0, 5, &cell), S_OK);
    RECT next{};
    ASSERT_EQ(element->GetCaretRect(nullptr, &ctrl.DrawingContext(), &ctrl.DrawingFrame(), 0, 6, &next), S_OK);
    const int y = (cell.top + cell.bottom) / 2;
    // One pixel inside the left edge of the cell at 5 gives 5. One pixel before the next cell lies
    // in the right half of the same cell and gives 6, and Shift keeps 5 as the start.
    QTest::mouseClick(&ctrl, Qt::LeftButton, Qt::NoModifier, QPoint(cell.left + 1, y));
    EXPECT_EQ(Caret(), 5);
    QTest::mouseClick(&ctrl, Qt::LeftButton, Qt::ShiftModifier, QPoint(next.left - 1, y));
    EXPECT_EQ(Caret(), 6);
    EXPECT_EQ(ctrl.GetSelStart(), 5);
    EXPECT_EQ(ctrl.GetSelEnd(), 6);
}

TEST_F(TextImageCtrlTest, MovingOverACharacterTypesOnInItsFormatButTheCodePage)
{
    TZorCharFormat bold;
    // Code page 437 is set on purpose as a value that typing does not use, so taking it over would
    // show.
    bold.mask = CFM_BOLD | CFM_COLOUR | CFM_CODEPAGE;
    bold.effects = CFE_BOLD;
    bold.colour = RGB(200, 0, 0);
    bold.codePage = 437;
    // Formats the "e" at position 1 alone; its neighbours stay plain.
    ASSERT_EQ(element->SetCharFormat(1, 1, &bold), S_OK);
    Select(1, 1, 1);
    // The caret passes over position 1 and stops at 2, and the format of the character passed
    // becomes the insertion format. The Z then lands at 2, bold and red, between e and l.
    QTest::keyClick(&ctrl, Qt::Key_Right);
    TZorCharFormat insertion;
    ASSERT_EQ(element->GetInsertionFormat(&insertion), S_OK);
    EXPECT_EQ(insertion.effects & CFE_BOLD, CFE_BOLD);
    EXPECT_EQ(insertion.colour, RGB(200, 0, 0));
    EXPECT_NE(insertion.codePage, 437) << "the code page is not taken over";
    QTest::keyClicks(&ctrl, QStringLiteral("Z"));
    EXPECT_EQ(TextOf(element.Get()), QStringLiteral("HeZllo"));
    const TZorCharFormat typed = CharAt(element.Get(), 2);
    EXPECT_EQ(typed.effects & CFE_BOLD, CFE_BOLD);
    EXPECT_EQ(typed.colour, RGB(200, 0, 0));
    EXPECT_EQ(typed.codePage, 1252);
}

TEST_F(TextImageCtrlTest, CutWithoutSelectionCopiesNothingAndDeletesTheNextCharacter)
{
    // A known text on the clipboard, so that an empty copy overwriting it would be noticed.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    Select(1, 1, 1);
    QTest::keyClick(&ctrl, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_EQ(TextOf(element.Get()), QStringLiteral("Hllo"));
}

TEST_F(TextImageCtrlTest, CopyAndPasteIntoAnEmptyElementKeepRunsAndParagraphs)
{
    // The positions are a 0, b 1, the return 2, c 3, d 4, and the closing paragraph end 5.
    element->put_Text(BStr(QStringLiteral("ab\rcd")).Get());
    TZorCharFormat bold;
    bold.mask = CFM_BOLD | CFM_HEIGHT;
    bold.effects = CFE_BOLD;
    bold.height = 1.5;
    // Covers c and d, so the text has two character runs, starting at 0 and at 3.
    ASSERT_EQ(element->SetCharFormat(3, 2, &bold), S_OK);
    TZorParaFormat centre, right;
    centre.mask = right.mask = PFM_ALIGNMENT;
    centre.alignment = AlignCentre;
    right.alignment = AlignRight;
    const ComPtr<IStyledTextFormat> paragraphs = element.As<IStyledTextFormat>();
    // One character is enough to name a paragraph: position 0 lies in the first and 3 in the
    // second.
    ASSERT_EQ(paragraphs->SetParagraphFormat(0, 1, &centre), S_OK);
    ASSERT_EQ(paragraphs->SetParagraphFormat(3, 1, &right), S_OK);
    Select(0, 5, 5);
    QTest::keyClick(&ctrl, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime->hasFormat(TextImageClipMimeType()));
    EXPECT_EQ(mime->text(), QStringLiteral("ab\rcd"));
    TextImageClip clip;
    // Decodes the block by itself, so a mistake in writing is told apart from one in pasting.
    ASSERT_TRUE(DecodeTextImageClip(mime->data(TextImageClipMimeType()), &clip));
    ASSERT_EQ(clip.runs.size(), 2u);
    EXPECT_EQ(clip.runs[1].position, 3);
    TZorCharFormat stored;
    // The record is raw bytes in a QByteArray, so it is copied into a real structure instead of
    // being read through a cast pointer.
    std::memcpy(&stored, clip.runs[1].record.constData(), sizeof(stored));
    EXPECT_TRUE(SameFormat(stored, CharAt(element.Get(), 3))) << "the block holds the engine's record";
    ASSERT_EQ(clip.paragraphs.size(), 2u);
    EXPECT_EQ(clip.paragraphs[1].position, 2) << "kept under the carriage return";

    ComPtr<ITextImage4> empty = NewTextImage();
    Prepare(empty.Get(), QString());
    // The same control moves on to a second element. The first keeps its text and stays the model
    // for the comparisons below.
    ctrl.SetTextImage(empty.Get());
    // Connected after the attachment, so the single report expected below is that of the paste.
    QSignalSpy changed(ctrl.Signals(), &CZorTextImageCtrlSignals::selChanged);
    QTest::keyClick(&ctrl, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(TextOf(empty.Get()), QStringLiteral("ab\rcd"));
    // Compares the positions and formats of the runs as the engine lists them, closing paragraph
    // end included; the loop after it names the character that differs.
    EXPECT_EQ(RunsOf(empty.Get()), RunsOf(element.Get())) << "the character runs come back";
    for (int p = 0; p < 5; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(SameFormat(CharAt(empty.Get(), p), CharAt(element.Get(), p)));
    }
    EXPECT_EQ(AlignmentAt(empty.Get(), 0), AlignCentre) << "the first paragraph, pasted at position 0";
    EXPECT_EQ(AlignmentAt(empty.Get(), 3), AlignRight) << "the paragraph after the return";
    // The text, its runs and its paragraphs are put in step by step, but the owner hears of the
    // paste once, with the caret after the fifth character.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.last(), (QList<QVariant>{5, 5, 5}));

    // Pasted inside a paragraph, the first record leaves the paragraph pasted into alone.
    empty->put_SelStart(1);
    empty->put_SelEnd(1);
    empty->put_Caret(1);
    // The fixture's Select works on its own element, so here the positions are set by hand and the
    // control is told.
    ctrl.OnImageChanged();
    QTest::keyClick(&ctrl, Qt::Key_V, Qt::ControlModifier);
    // The five characters go in after the first a: "a" + "ab\rcd" + "b\rcd". The pasted return is
    // now at 3, and position 4 is the c of the right-aligned paragraph.
    EXPECT_EQ(TextOf(empty.Get()), QStringLiteral("aab\rcdb\rcd"));
    EXPECT_EQ(AlignmentAt(empty.Get(), 0), AlignCentre);
    EXPECT_EQ(AlignmentAt(empty.Get(), 4), AlignRight);
}

TEST_F(TextImageCtrlTest, PasteReplacesTheSelectionAndPlainTextTakesTheTypingFormat)
{
    // Replaces the whole clipboard content, so a block copied earlier is gone and the paste has
    // plain text to work with.
    QApplication::clipboard()->setText(QStringLiteral("XY"));
    Select(1, 4, 4);
    QTest::keyClick(&ctrl, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(TextOf(element.Get()), QStringLiteral("HXYo"));
    // The start 1 plus the two characters pasted.
    EXPECT_EQ(Caret(), 3);
    TZorCharFormat insertion;
    ASSERT_EQ(element->GetInsertionFormat(&insertion), S_OK);
    EXPECT_TRUE(SameFormat(CharAt(element.Get(), 1), insertion));
}

TEST_F(TextImageCtrlTest, TheCaretIsTheElementsAndTheViewScrollsToIt)
{
    ASSERT_EQ(ctrl.CaretState(), 2) << "shown with the focus";
    RECT expected{};
    Select(3, 3, 3);
    // The engine's own answer for position 3 is the measure, so the test does not depend on the
    // width of the font.
    ASSERT_EQ(element->GetCaretRect(nullptr, &ctrl.DrawingContext(), &ctrl.DrawingFrame(), 0, 3, &expected), S_OK);
    EXPECT_EQ(ctrl.CaretRect().x(), expected.left);
    EXPECT_EQ(ctrl.CaretRect().height(), kCellPixels);

    // A text longer than the view: the caret at its end stays inside the view.
    element->put_Text(BStr(QStringLiteral("A line much longer than this narrow view")).Get());
    // The caret goes to the end of a text wider than the view, so the control must scroll by
    // moving its drawing frame; the caret's x stays within 0 and the width.
    QTest::keyClick(&ctrl, Qt::Key_End, Qt::ControlModifier);
    const QRect caret = ctrl.CaretRect();
    EXPECT_GE(caret.x(), 0);
    EXPECT_LT(caret.x(), ctrl.width());
    // Unscrolled, the frame's centre is the middle of the view, 100 of 200 pixels.
    EXPECT_NE(ctrl.DrawingFrame().cx, ctrl.width() / 2.0) << "the frame moved";
    QTest::keyClick(&ctrl, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(ctrl.CaretRect().x(), 0) << "and back to the start";
}

TEST_F(TextImageCtrlTest, ASizeRelativeToTheFrameStaysTheViewsWhenScrolled)
{
    // Half the height of the frame, so whatever changes the frame's height would change the
    // letters too, unless the control makes up for it.
    ASSERT_EQ(element->PutSizeUnits(Parent, 0.5), S_OK);
    element->put_Text(BStr(QStringLiteral("A line much longer than this narrow view")).Get());
    QTest::keyClick(&ctrl, Qt::Key_End, Qt::ControlModifier);
    EXPECT_NE(ctrl.DrawingFrame().height, ctrl.height()) << "scrolled to the text's bounds";
    // Half of 60 is 30 pixels, although the frame now has another height.
    EXPECT_EQ(ctrl.CaretRect().height(), ctrl.height() / 2) << "half the view's height";
    // Neither start value is the expected one, so a call that wrote nothing would be noticed.
    LONG units = -1;
    double value = 0;
    ASSERT_EQ(element->GetSizeUnits(&units, &value), S_OK);
    EXPECT_EQ(units, Parent) << "put back after measuring";
    EXPECT_EQ(value, 0.5);
    const QImage drawn = ctrl.grab().toImage();
    EXPECT_GT(DarkPixels(drawn, drawn.rect()), 0);
}

TEST_F(TextImageCtrlTest, TheElementsChangeEventsReachTheControlUntilDetached)
{
    Select(5, 5, 5);
    // The caret must stand away from the left edge first, or the 0 expected below would prove
    // nothing.
    ASSERT_GT(ctrl.CaretRect().x(), 0);
    // The element changes by itself (put_Text puts its caret at 0): the control follows.
    ASSERT_EQ(element->put_Text(BStr(QStringLiteral("Hi")).Get()), S_OK);
    EXPECT_EQ(ctrl.CaretState(), 2);
    EXPECT_EQ(ctrl.CaretRect().x(), 0);

    // Two controls on one element, each with its own sink, so the counts go 2, 1, 0 as they let
    // go.
    auto other = std::make_unique<CZorTextImageCtrl>();
    other->SetTextImage(element.Get());
    EXPECT_EQ(Connections(element.Get()), 2);
    // The destructor has to disconnect. The element lives on, and a sink left behind would be
    // called for a control that is gone.
    other.reset();
    EXPECT_EQ(Connections(element.Get()), 1) << "a destroyed control leaves no sink behind";
    ctrl.SetTextImage(nullptr);
    EXPECT_EQ(Connections(element.Get()), 0);
    // The element still works without a listener, and its change no longer brings the caret back.
    EXPECT_EQ(element->put_Text(BStr(QStringLiteral("After")).Get()), S_OK);
    EXPECT_EQ(ctrl.CaretState(), 0);
}

TEST_F(TextImageCtrlTest, DrawsTheElementsTextOnItsBackgroundAndNothingDetached)
{
    element->put_Text(BStr(QStringLiteral("WWWW")).Get());
    // Yellow is light enough not to count as dark, and it differs from what a detached control
    // shows.
    ctrl.SetBackgroundColor(RGB(255, 255, 0));
    RECT bounds{};
    ASSERT_EQ(element->GetTextBounds(nullptr, &ctrl.DrawingContext(), &ctrl.DrawingFrame(), 0, &bounds), S_OK);
    // A RECT ends one pixel past its content while a QRect names its last pixel, hence the two
    // subtractions.
    const QRect text(QPoint(bounds.left, bounds.top), QPoint(bounds.right - 1, bounds.bottom - 1));
    // Needed before counting, as DarkPixels reads the image without checking the bounds.
    ASSERT_TRUE(QRect(0, 0, 200, 60).contains(text));
    const QImage drawn = ctrl.grab().toImage();
    // At least a twentieth of the area must be dark: enough to prove letters, low enough not to
    // depend on the font's weight.
    EXPECT_GT(DarkPixels(drawn, text), text.width() * text.height() / 20) << "the letters are drawn";
    // Begins 4 pixels right of the text, which leaves room for smoothed edges, and stops 2 pixels
    // before the edge of the view.
    EXPECT_EQ(DarkPixels(drawn, QRect(text.right() + 4, 0, 200 - text.right() - 6, 60)), 0) << "nothing beside them";
    EXPECT_EQ(drawn.pixel(190, 50), qRgb(255, 255, 0)) << "the background colour";

    ctrl.SetTextImage(nullptr);
    const QImage detached = ctrl.grab().toImage();
    EXPECT_EQ(DarkPixels(detached, detached.rect()), 0);
    EXPECT_NE(detached.pixel(190, 50), qRgb(255, 255, 0)) << "not even the background";
    // With no element to ask, the selection reads as 0.
    EXPECT_EQ(ctrl.GetSelStart(), 0);
}

} // namespace
