// The text-image control driven by keys against a small text element of our own (monospaced
// cells of 10 by 20 pixels, lines broken at carriage returns): caret and selection, typing and
// deleting, and copy and paste that keep the formats.
#include "views/controls/zortextimagectrl.h"
#include "zorimage/textformats.h"
#include "core/textimageclip.h"
#include "platform/com/bstr.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>
#include <array>
#include <gtest/gtest.h>
#include <map>

using namespace zorImage;

namespace {

using Char96 = std::array<char, 96>;
using Para16 = std::array<char, 16>;

// Sends key events to the text-image control and reads the outcome from FakeText, an in-memory
// element that implements the COM interfaces the control edits through. The element owns the text,
// caret, selection and formats, so the tests inspect its fields directly. Formats are byte records
// built by CharRecord and ParaRecord: a little-endian size, a word with all bits set, then a fill
// character that tells one format from another. FakeText holds one record per character and one
// per paragraph, and its edit methods must keep both vectors in step with the text.
Char96 CharRecord(char fill)
{
    Char96 r;
    r.fill(fill);
    qToLittleEndian<std::uint32_t>(96, r.data());
    qToLittleEndian<std::uint32_t>(0xFFFFFFFF, r.data() + 4);
    return r;
}

// Has the same head as CharRecord in a 16-byte record, so the fill occupies bytes 8 to 15 and is
// what makes 'P' and 'Q' differ.
Para16 ParaRecord(char fill)
{
    Para16 r;
    r.fill(fill);
    qToLittleEndian<std::uint32_t>(16, r.data());
    qToLittleEndian<std::uint32_t>(0xFFFFFFFF, r.data() + 4);
    return r;
}

// The text element: each character keeps its whole 96-byte format, each paragraph its 16 bytes.
class FakeText : public ComObject<ITextImage3, IImage, IStyledTextFormat> {
public:
    static constexpr int W = 10, H = 20;
    QString text;
    std::vector<Char96> formats;
    // Holds one entry more than there are carriage returns, so even an element without text has a
    // paragraph format.
    std::vector<Para16> paragraphs{ParaRecord('0')};
    Char96 insertion = CharRecord('i');
    // Stored exactly as given, without clamping or ordering. The selection's end may lie before
    // its start, as the Shift+Up test expects.
    LONG caret = 0, selStart = 0, selEnd = 0;
    int draws = 0;

    // Replaces the text and rebuilds both format vectors, but leaves caret and selection alone.
    // "ab\rcd" gets 5 character formats and 2 paragraph formats.
    void Set(const QString& t, char fill = 'f')
    {
        text = t;
        formats.assign(size_t(t.size()), CharRecord(fill));
        paragraphs.assign(size_t(t.count(QChar(13)) + 1), ParaRecord('0'));
    }
    // Counts the breaks before the position, so a carriage return belongs to the paragraph it
    // ends: in "ab\rcd" position 2 gives 0 and position 3 gives 1. ParaIndex differs just at the
    // break itself, where it already gives 1.
    int ParagraphOf(int position) const { return text.left(position).count(QChar(13)); }
    // A carriage return starts the paragraph after it, as far as paragraph formats go.
    int ParaIndex(int position) const { return text.left(position + 1).count(QChar(13)); }
    int LineOf(int p) const { return ParagraphOf(p); }
    int ColumnOf(int p) const
    {
        // For position 6 in "abc\rdefg" the break before it is at 3, so the column is 6 - 4 = 2.
        const int start = text.lastIndexOf(QChar(13), p - 1);
        return p - (start + 1);
    }

    // ITextImage
    HRESULT get_Length(LONG* n) override { return *n = text.size() + 1, S_OK; }
    HRESULT get_Caret(LONG* p) override { return *p = caret, S_OK; }
    HRESULT put_Caret(LONG p) override { return caret = p, S_OK; }
    HRESULT get_SelStart(LONG* p) override { return *p = selStart, S_OK; }
    HRESULT put_SelStart(LONG p) override { return selStart = p, S_OK; }
    HRESULT get_SelEnd(LONG* p) override { return *p = selEnd, S_OK; }
    HRESULT put_SelEnd(LONG p) override { return selEnd = p, S_OK; }
    HRESULT put_Font(const void*) override { return E_NOTIMPL; }
    HRESULT put_Text(BSTR) override { return E_NOTIMPL; }
    HRESULT GetInsertionFormat(TZorCharFormat*) override { return E_NOTIMPL; }
    HRESULT SetInsertionFormat(const TZorCharFormat* f) override
    {
        std::copy_n(reinterpret_cast<const char*>(f), 96, insertion.data());
        return S_OK;
    }
    // Inserts at the caret with the current insertion format and moves the caret past the new
    // text. The selection is not touched, so collapsing it is left to the control.
    HRESULT InsertText(const OLECHAR* t, LONG count) override
    {
        const QString inserted = QString::fromUtf16(reinterpret_cast<const char16_t*>(t), count);
        text.insert(caret, inserted);
        formats.insert(formats.begin() + caret, size_t(count), insertion);
        // Must run before the caret moves. ParagraphOf(caret) looks only at the text before the
        // caret, which the insertion did not change, so it still names the paragraph being split,
        // and each new break gets a copy of that format.
        for (const QChar c : inserted)
            if (c == QChar(13))
                paragraphs.insert(paragraphs.begin() + ParagraphOf(caret) + 1, paragraphs[size_t(ParagraphOf(caret))]);
        caret += count;
        return S_OK;
    }
    // Trims the count to the text that is left, so deleting at the end succeeds and changes
    // nothing.
    HRESULT DeleteText(LONG p, LONG count) override
    {
        count = qMin<LONG>(count, text.size() - p);
        if (count <= 0)
            return S_OK;
        // Breaks are counted before the text is removed. The merged paragraph keeps the first
        // one's format: deleting the break in "ab\rcd" erases entry 1 and leaves entry 0.
        const int removedBreaks = text.mid(p, count).count(QChar(13));
        paragraphs.erase(paragraphs.begin() + ParagraphOf(p) + 1, paragraphs.begin() + ParagraphOf(p) + 1 + removedBreaks);
        text.remove(p, count);
        formats.erase(formats.begin() + p, formats.begin() + p + count);
        // A caret behind the deletion moves back with the text, and one inside it lands on the
        // start. Removing 3 characters at 1 with the caret at 4 leaves the caret at 1.
        if (caret > p)
            caret = qMax<LONG>(p, caret - count);
        return S_OK;
    }
    // The string is newly allocated, and by COM convention the caller frees it.
    HRESULT GetText(LONG p, LONG count, BSTR* out) override { return *out = SysAllocQString(text.mid(p, count)), S_OK; }
    HRESULT GetParaFormat(LONG, LONG, TZorParaFormat*) override { return E_NOTIMPL; }
    HRESULT SetParaFormat(LONG, LONG, const TZorParaFormat*) override { return E_NOTIMPL; }
    // Returns the format of the character at p and ignores the count. The position after the last
    // character is refused, as there is no record for it.
    HRESULT GetCharFormat(LONG p, LONG, TZorCharFormat* f) override
    {
        if (p < 0 || p >= text.size())
            return E_INVALIDARG;
        std::copy_n(formats[size_t(p)].data(), 96, reinterpret_cast<char*>(f));
        return S_OK;
    }
    HRESULT SetCharFormat(LONG p, LONG count, const TZorCharFormat* f) override
    {
        for (LONG i = p; i < p + count && i < text.size(); ++i)
            std::copy_n(reinterpret_cast<const char*>(f), 96, formats[size_t(i)].data());
        return S_OK;
    }
    HRESULT GetLineCount(HDC, const TZorRenderContext*, const TZorFrame*, LONG, LONG* lines) override
    {
        return *lines = text.count(QChar(13)) + 1, S_OK;
    }
    HRESULT Reserved22() override { return E_NOTIMPL; }
    HRESULT GetLineOfPosition(HDC, const TZorRenderContext*, const TZorFrame*, LONG, LONG p, LONG* line,
                              LONG* height) override
    {
        *line = LineOf(p);
        *height = H;
        return S_OK;
    }
    // The caret is a one-pixel strip at the left edge of its cell. Position 6 in "abc\rdefg" gives
    // x 20 to 21 and y 20 to 40.
    HRESULT GetCaretRect(HDC, const TZorRenderContext*, const TZorFrame*, LONG, LONG p, RECT* r) override
    {
        *r = RECT{ColumnOf(p) * W, LineOf(p) * H, ColumnOf(p) * W + 1, (LineOf(p) + 1) * H};
        return S_OK;
    }
    // Points outside the text are clamped to the nearest line and column, so a point far to the
    // left or right of a line yields its start or its end.
    HRESULT HitTest(HDC, const TZorRenderContext*, const TZorFrame*, LONG, POINT pt, LONG* p, RECT* cell) override
    {
        const int line = qBound(0, int(pt.y / H), int(text.count(QChar(13))));
        int start = 0;
        // Steps over one break per line, which leaves start on the first character of the line
        // that was hit.
        for (int i = 0; i < line; ++i)
            start = text.indexOf(QChar(13), start) + 1;
        // Finds no break on the last line, which then ends with the text.
        int end = text.indexOf(QChar(13), start);
        if (end < 0)
            end = text.size();
        // Whole cells are counted without rounding, so x = 25 is column 2. The largest column is
        // the position of the line's break or the end of the text.
        const int column = qBound(0, int(pt.x / W), end - start);
        *p = start + column;
        *cell = RECT{column * W, line * H, column * W + W, line * H + H};
        return S_OK;
    }
    // ITextImage2
    HRESULT Reserved26() override { return E_NOTIMPL; }
    HRESULT GetLineRect(HDC, const TZorRenderContext*, const TZorFrame*, LONG, LONG p, LONG* line, RECT* r) override
    {
        *line = LineOf(p);
        *r = RECT{0, *line * H, 1000, (*line + 1) * H};
        return S_OK;
    }
    // ITextImage3: the element sizes itself, so the view never scrolls.
    HRESULT get_FitToFrame(VARIANT_BOOL* fits) override { return *fits = VARIANT_TRUE, S_OK; }
    HRESULT put_FitToFrame(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT GetSizeUnits(LONG* mode, double* value) override { return *mode = 1, *value = 12, S_OK; }
    HRESULT PutSizeUnits(LONG, double) override { return S_OK; }
    HRESULT GetScale(double*) override { return E_NOTIMPL; }
    HRESULT PutScale(double) override { return E_NOTIMPL; }
    HRESULT GetTextBounds(HDC, const TZorRenderContext*, const TZorFrame*, LONG, RECT*) override { return E_NOTIMPL; }
    // Defined after FakeRuns, since creating the enumerator needs the complete class.
    HRESULT EnumRuns(LONG p, LONG count, LONG, IEnumStyledTextRuns** runs) override;
    HRESULT SetLabel(LONG, LONG, BSTR) override { return E_NOTIMPL; }
    // IImage
    HRESULT get_Id(GUID*) override { return E_NOTIMPL; }
    HRESULT get_Frame(TZorFrameSize*) override { return E_NOTIMPL; }
    HRESULT put_Frame(const TZorFrameSize*) override { return E_NOTIMPL; }
    HRESULT get_Position(TZorPosition*) override { return E_NOTIMPL; }
    HRESULT put_Position(const TZorPosition*) override { return E_NOTIMPL; }
    HRESULT get_Mode(LONG*) override { return E_NOTIMPL; }
    HRESULT put_Mode(LONG) override { return E_NOTIMPL; }
    HRESULT Parse(IUnknown*, IUnknown*, const TZorRenderContext*, const TZorFrame*, const TZorClip*, LONG) override
    {
        return E_NOTIMPL;
    }
    // Paints nothing and just counts, which lets a test see whether the control still reaches the
    // element.
    HRESULT Draw(HDC, const TZorRenderContext*, const TZorFrame*, const TZorClip*, LONG) override
    {
        ++draws;
        return S_OK;
    }
    HRESULT Clone(IImage**) override { return E_NOTIMPL; }
    HRESULT put_Tag(BSTR, VARIANT) override { return E_NOTIMPL; }
    HRESULT get_Tag(BSTR, VARIANT*) override { return E_NOTIMPL; }
    HRESULT RemoveTag(BSTR) override { return E_NOTIMPL; }
    // IStyledTextFormat
    HRESULT GetParagraphFormat(LONG p, LONG, TZorParaFormat* f) override
    {
        std::copy_n(paragraphs[size_t(ParaIndex(p))].data(), 16, reinterpret_cast<char*>(f));
        return S_OK;
    }
    // Covers the paragraphs from the first to the last position in the range; a count of 0 still
    // formats the one at p. Because ParaIndex is used, a range holding just the break of "ab\rcd"
    // changes the second paragraph.
    HRESULT SetParagraphFormat(LONG p, LONG count, const TZorParaFormat* f) override
    {
        for (int i = ParaIndex(p); i <= ParaIndex(p + qMax<LONG>(0, count - 1)); ++i)
            std::copy_n(reinterpret_cast<const char*>(f), 16, paragraphs[size_t(i)].data());
        return S_OK;
    }

protected:
    // The class template names only ITextImage3, so requests for the two older text interfaces are
    // answered here with the same pointer. AddRef is needed because the caller receives a
    // reference of its own.
    HRESULT QueryOtherInterface(REFIID iid, void** object) override
    {
        if (iid == IID_ITextImage || iid == IID_ITextImage2) {
            *object = static_cast<ITextImage3*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
};

// Hands out one run per call, however many are asked for, and S_FALSE with a fetched count of 0 at
// the end. It fills in just the start. The list is fixed at construction, so later edits do not
// change it.
class FakeRuns : public ComObject<IEnumStyledTextRuns> {
public:
    explicit FakeRuns(std::vector<LONG> starts) : m_starts(std::move(starts)) {}
    HRESULT Next(ULONG, TZorTextRun* run, ULONG* fetched) override
    {
        *fetched = 0;
        if (m_next >= m_starts.size())
            return S_FALSE;
        run->start = m_starts[m_next++];
        *fetched = 1;
        return S_OK;
    }

private:
    std::vector<LONG> m_starts;
    size_t m_next = 0;
};

HRESULT FakeText::EnumRuns(LONG p, LONG count, LONG, IEnumStyledTextRuns** runs)
{
    std::vector<LONG> starts;
    // A run begins at p and wherever a record differs from its predecessor. "ab\rcd" with another
    // format on "cd" gives starts 0 and 3. Testing i == p first makes a range inside a run report
    // one too, and keeps i - 1 from going below 0 at the start of the text.
    for (LONG i = p; i < p + count && i < text.size(); ++i)
        if (i == p || formats[size_t(i)] != formats[size_t(i - 1)])
            starts.push_back(i);
    *runs = MakeCom<FakeRuns>(starts).Detach();
    return S_OK;
}

// The control is shown and given the focus before it receives the element, ready for key events.
// The element is declared first, so the control is destroyed before it.
class TextImageCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        element = MakeCom<FakeText>();
        element->Set(QStringLiteral("Hello"));
        ctrl.resize(200, 60);
        ctrl.show();
        ctrl.setFocus();
        ctrl.SetTextImage(static_cast<ITextImage3*>(element.Get()));
    }
    // Writes the state straight into the element, behind the control's back, and then reports the
    // change through OnImageChanged so that the control takes it up.
    void Select(int start, int end, int caret)
    {
        element->selStart = start;
        element->selEnd = end;
        element->caret = caret;
        ctrl.OnImageChanged();
    }
    ComPtr<FakeText> element;
    CZorTextImageCtrl ctrl;
};

TEST_F(TextImageCtrlTest, TypingReplacesTheSelectionAndBackspaceAtTheStartOnlyReports)
{
    QSignalSpy changed(ctrl.Signals(), &CZorTextImageCtrlSignals::selChanged);
    // Selects "ell". Typing "a" deletes those three characters and inserts one at position 1, so
    // caret and both selection ends must come out at 2.
    Select(1, 4, 4);
    QTest::keyClicks(&ctrl, QStringLiteral("a"));
    EXPECT_EQ(element->text, QStringLiteral("Hao"));
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last(), (QList<QVariant>{2, 2, 2}));
    EXPECT_EQ(element->selStart, 2);
    // The typing format carries the code page alone.
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(element->formats[1].data() + 4), 64u);

    Select(0, 0, 0);
    changed.clear();
    QTest::keyClick(&ctrl, Qt::Key_Backspace);
    EXPECT_EQ(element->text, QStringLiteral("Hao"));
    // Nothing could be deleted, yet exactly one signal is expected, carrying the unchanged
    // positions.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.last(), (QList<QVariant>{0, 0, 0}));
}

TEST_F(TextImageCtrlTest, ShiftArrowsExtendTheEndOrTheStartAndCtrlEndGoesToTheLastPosition)
{
    // With Shift, the selection end that coincides with the caret is the one that moves; without
    // it, both ends follow the caret. "Hello" reports a length of 6, so the last valid position is
    // 5. Plain Home and End rely on the clamping in FakeText::HitTest.
    const struct {
        const char* name;
        int start, end, caret;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int wantStart, wantEnd, wantCaret;
    } cases[] = {
        {"shift right at the end", 1, 2, 2, Qt::Key_Right, Qt::ShiftModifier, 1, 3, 3},
        {"shift left at the start", 1, 3, 1, Qt::Key_Left, Qt::ShiftModifier, 0, 3, 0},
        {"right collapses", 1, 3, 3, Qt::Key_Right, Qt::NoModifier, 4, 4, 4},
        {"left never below 0", 0, 0, 0, Qt::Key_Left, Qt::NoModifier, 0, 0, 0},
        {"right never beyond length - 1", 5, 5, 5, Qt::Key_Right, Qt::NoModifier, 5, 5, 5},
        {"ctrl end", 0, 0, 0, Qt::Key_End, Qt::ControlModifier, 5, 5, 5},
        {"ctrl home", 3, 3, 3, Qt::Key_Home, Qt::ControlModifier, 0, 0, 0},
        {"home by hit test", 3, 3, 3, Qt::Key_Home, Qt::NoModifier, 0, 0, 0},
        {"end by hit test", 1, 1, 1, Qt::Key_End, Qt::NoModifier, 5, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the whole state anew, so no row depends on where the previous key left the caret.
        Select(c.start, c.end, c.caret);
        QTest::keyClick(&ctrl, c.key, c.mods);
        EXPECT_EQ(element->selStart, c.wantStart);
        EXPECT_EQ(element->selEnd, c.wantEnd);
        EXPECT_EQ(element->caret, c.wantCaret);
    }
}

TEST_F(TextImageCtrlTest, UpAndDownMoveBetweenLinesAtTheCaretsX)
{
    element->Set(QStringLiteral("abc\rdefg"));
    // The second line begins at position 4. Column 2 is at x = 20 in both lines, so Down leads
    // from position 2 to 4 + 2 = 6, and Up leads back.
    Select(2, 2, 2);
    QTest::keyClick(&ctrl, Qt::Key_Down);
    EXPECT_EQ(element->caret, 6);
    QTest::keyClick(&ctrl, Qt::Key_Down);
    EXPECT_EQ(element->caret, 6) << "no line below the last";
    QTest::keyClick(&ctrl, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(element->caret, 2);
    EXPECT_EQ(element->selStart, 6);
    EXPECT_EQ(element->selEnd, 2) << "the end moves with the caret";
}

TEST_F(TextImageCtrlTest, CutWithoutSelectionCopiesNothingAndDeletesTheNextCharacter)
{
    // The clipboard is shared by the whole application, so it gets a known text first; an unwanted
    // copy would replace it.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    Select(1, 1, 1);
    QTest::keyClick(&ctrl, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_EQ(element->text, QStringLiteral("Hllo"));
}

TEST_F(TextImageCtrlTest, CopyAndPasteIntoAnEmptyElementKeepRunsAndTheFirstParagraph)
{
    element->Set(QStringLiteral("ab\rcd"));
    // Gives "cd" a format of its own, so the copied text has two character runs as well as two
    // different paragraphs.
    element->formats[3] = CharRecord('B');
    element->formats[4] = CharRecord('B');
    element->paragraphs = {ParaRecord('P'), ParaRecord('Q')};
    Select(0, 5, 5);
    QTest::keyClick(&ctrl, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime->hasFormat(TextImageClipMimeType()));
    EXPECT_EQ(mime->text(), QStringLiteral("ab\rcd"));

    // Pastes into a second element, which leaves the source intact for comparison. Its one
    // paragraph has the '0' format, so inserting text alone would merely duplicate that; the paste
    // has to apply the copied formats itself, including the one at position 0.
    ComPtr<FakeText> empty = MakeCom<FakeText>();
    empty->Set(QString());
    ctrl.SetTextImage(static_cast<ITextImage3*>(empty.Get()));
    // Created after the control has been given the new element, so it counts just the paste. One
    // signal is expected for the whole of it, however many runs are inserted.
    QSignalSpy changed(ctrl.Signals(), &CZorTextImageCtrlSignals::selChanged);
    QTest::keyClick(&ctrl, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(empty->text, QStringLiteral("ab\rcd"));
    EXPECT_TRUE(empty->formats == element->formats) << "the character runs come back";
    EXPECT_TRUE(empty->paragraphs == element->paragraphs) << "the first paragraph too, at position 0";
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.last(), (QList<QVariant>{5, 5, 5}));
}

TEST_F(TextImageCtrlTest, PlainTextFromElsewhereTakesTheTypingFormat)
{
    // setText offers plain text alone, without the control's own clipboard format, so no run
    // formats are available for the paste.
    QApplication::clipboard()->setText(QStringLiteral("XY"));
    Select(5, 5, 5);
    QTest::keyClick(&ctrl, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(element->text, QStringLiteral("HelloXY"));
    EXPECT_TRUE(element->formats[5] == element->insertion);
}

TEST_F(TextImageCtrlTest, ADetachedControlDrawsNothing)
{
    // grab renders the widget at once, so Draw has been called by the time the counter is read,
    // without waiting for a paint event.
    ctrl.grab();
    EXPECT_GT(element->draws, 0);
    const int before = element->draws;
    // A null element detaches the control. It must then skip drawing and answer GetSelStart with
    // 0, having no element to ask.
    ctrl.SetTextImage(nullptr);
    ctrl.grab();
    EXPECT_EQ(element->draws, before);
    EXPECT_EQ(ctrl.GetSelStart(), 0);
}

} // namespace
