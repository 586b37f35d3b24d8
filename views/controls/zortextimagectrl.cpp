// CZorTextImageCtrl: attaching, layout and scrolling to the caret, the caret and selection model,
// keys and mouse, and the clipboard with the text-image block.
#include "views/controls/zortextimagectrl.h"
#include "core/textimageclip.h"
#include "core/caughtexception.h"
#include "platform/com/bstr.h"
#include "platform/com/connectionpoint.h"
#include "platform/com/errorinfo.h"
#include "platform/gdi/gdi.h"
#include "zorimage/textformats.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

using namespace zorImage;

namespace {

// Edits and shows a styled text held by an attached COM element, which keeps the characters,
// formats, caret and selection, while the control keeps the view, the frame and a cached caret
// place. SetTextImage attaches the element and subscribes the sink to its changes. Keys and mouse
// end in MoveCaret or in an edit, which writes to the element and then brings layout and caret up
// to date; paintEvent draws from the stored context and frame. Layout has to run before anything
// is measured, since measuring reads m_measureDC, m_context, m_frame and m_view. Check turns
// failed calls into exceptions.
static_assert(sizeof(TZorCharFormat) == TextImageClip::CharFormatSize, "the block carries the engine's character format");
static_assert(sizeof(TZorParaFormat) == TextImageClip::ParaFormatSize, "the block carries the engine's paragraph format");

// Every member of the record but the code page.
constexpr std::uint32_t kAllButCodePage = 0xFFFFFFFF & ~std::uint32_t(CFM_CODEPAGE);
// The ANSI code page of every keyboard layout here.
constexpr std::uint16_t kAnsiCodePage = 1252;

template <typename Record> QByteArray BytesOf(const Record& record)
{
    return QByteArray(reinterpret_cast<const char*>(&record), int(sizeof(Record)));
}

// A record from the block, whose size field the block's reader checked.
template <typename Record> Record RecordOf(const QByteArray& bytes)
{
    Record record;
    // The smaller of the two sizes is copied, so a short block is not read past its end and a long
    // one does not overrun the record.
    std::memcpy(&record, bytes.constData(), std::min<std::size_t>(sizeof(Record), std::size_t(bytes.size())));
    return record;
}

void Check(HRESULT hr)
{
    if (FAILED(hr))
        ThrowIfFailed(hr);
}

} // namespace

// Answers the element's change event; the other two events are ignored.
class CZorTextImageCtrl::Sink : public ComObject<IImageEvents> {
public:
    explicit Sink(CZorTextImageCtrl* owner) : m_owner(owner) {}
    // The element may hold a reference to the sink for longer than the control lives; with no
    // owner, later events do nothing.
    void Forget() { m_owner = nullptr; }
    HRESULT OnImageChanged(IImage*) override
    {
        // m_ownChanges is above zero while a MeasureScope has the text's size switched. Answering
        // those events would lay out and measure again from inside a measurement.
        if (m_owner && m_owner->m_ownChanges == 0) {
            try {
                m_owner->OnImageChanged();
            } catch (...) {
                // A C++ exception must not cross the COM call back into the element, so it goes
                // back as an HRESULT.
                return CaughtException().SetComError();
            }
        }
        return S_OK;
    }
    HRESULT OnImageNotify(IImage*) override { return S_OK; }
    HRESULT OnImageLoaded(IImage*) override { return S_OK; }

private:
    CZorTextImageCtrl* m_owner;
};

// A text sized relative to its frame's height is measured and drawn at the view's height times
// its factor, whatever frame the view scrolled to. In the view's own frame the two are the same
// size, and the element is left alone.
class CZorTextImageCtrl::MeasureScope {
public:
    // With a view 200 high and a factor of 0.1, the text is measured at a raw size of 20, even if
    // the frame is 900 high. A text without ITextImage3, or in another size mode, is left as it
    // is.
    MeasureScope(CZorTextImageCtrl* ctrl, const TZorFrame& frame, const QRect& view)
        : m_ctrl(ctrl), m_text3(ctrl->m_text3)
    {
        if (!m_text3 || frame.height == view.height() || FAILED(m_text3->GetSizeUnits(&m_mode, &m_value))
            || m_mode != Parent)
            return;
        // Counted up before the call, since the change event can arrive during it; a failed switch
        // takes the count back and leaves the destructor nothing to do.
        ++m_ctrl->m_ownChanges;
        m_switched = SUCCEEDED(m_text3->PutSizeUnits(Raw0, view.height() * m_value));
        if (!m_switched)
            --m_ctrl->m_ownChanges;
    }
    ~MeasureScope()
    {
        if (!m_switched)
            return;
        // The old mode goes back before the count drops, so that this change is ignored too.
        m_text3->PutSizeUnits(m_mode, m_value);
        --m_ctrl->m_ownChanges;
    }
    MeasureScope(const MeasureScope&) = delete;
    MeasureScope& operator=(const MeasureScope&) = delete;

private:
    CZorTextImageCtrl* m_ctrl;
    ComPtr<ITextImage3> m_text3;
    LONG m_mode = 0;
    double m_value = 0;
    bool m_switched = false;
};

CZorTextImageCtrl::CZorTextImageCtrl(QWidget* parent)
    : QWidget(parent), m_signals(new CZorTextImageCtrlSignals), m_sink(MakeCom<Sink>(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    setAttribute(Qt::WA_InputMethodEnabled);
}

CZorTextImageCtrl::~CZorTextImageCtrl()
{
    Disconnect();
    m_sink->Forget();
    if (m_measureDC)
        DeleteDC(m_measureDC);
    delete m_signals;
}

// Without a connection point the element is still usable, only its changes go unheard. m_advised
// is set only on success and so tells Unadvise whether there is a cookie to give back.
void CZorTextImageCtrl::Advise(IImage* image)
{
    const ComPtr<IConnectionPointContainer> container = ComPtr<IImage>(image).As<IConnectionPointContainer>();
    ComPtr<IConnectionPoint> point;
    if (!container || FAILED(container->FindConnectionPoint(IID_IImageEvents, point.ReleaseAndGetAddressOf())) || !point)
        return;
    DWORD cookie = 0;
    if (SUCCEEDED(point->Advise(m_sink.Get(), &cookie))) {
        m_advised = image;
        m_cookie = cookie;
    }
}

void CZorTextImageCtrl::Unadvise()
{
    if (!m_advised)
        return;
    const ComPtr<IConnectionPointContainer> container = m_advised.As<IConnectionPointContainer>();
    ComPtr<IConnectionPoint> point;
    if (container && SUCCEEDED(container->FindConnectionPoint(IID_IImageEvents, point.ReleaseAndGetAddressOf())) && point)
        point->Unadvise(m_cookie);
    m_advised = nullptr;
    m_cookie = 0;
}

void CZorTextImageCtrl::Disconnect()
{
    Unadvise();
    m_text3 = nullptr;
    m_text2 = nullptr;
    m_text = nullptr;
    m_image = nullptr;
    m_caretState = 0;
}

// Attaches an element, or detaches with null. The same element again changes nothing. One that
// lacks ITextImage or IImage leaves the control detached and empty, and the failure is thrown.
void CZorTextImageCtrl::SetTextImage(IUnknown* element)
{
    ComPtr<IUnknown> given(element);
    if (element && m_image) {
        // COM promises equal pointers for one object only for IUnknown, so both sides are asked
        // for it before comparing.
        ComPtr<IUnknown> a = given.As<IUnknown>(), b = m_image.As<IUnknown>();
        if (a.Get() == b.Get())
            return;
    } else if (!element && !m_image) {
        return;
    }
    HideCaret();
    m_text3 = nullptr;
    m_text2 = nullptr;
    m_text = nullptr;
    if (!element) {
        Disconnect();
        Layout();
        return;
    }
    ComPtr<ITextImage> text;
    ComPtr<IImage> image;
    HRESULT hr = given.QueryInterface(text);
    if (SUCCEEDED(hr))
        hr = given.QueryInterface(image);
    if (FAILED(hr)) {
        Disconnect();
        Layout();
        ThrowIfFailed(hr);
    }
    m_text = text;
    // These two are optional: without ITextImage2 line places come from the caret and line height,
    // and without ITextImage3 there is no scrolling.
    m_text2 = given.As<ITextImage2>();
    m_text3 = given.As<ITextImage3>();
    if (m_advised.Get() != image.Get()) {
        Unadvise();
        Advise(image.Get());
    }
    m_image = image;
    Layout();
    m_caretState = 0;
    ShowCaret();

    // Caret and selection agree: an empty selection follows the caret; a real one keeps its ends.
    LONG caret = 0, start = 0, end = 0;
    Check(m_text->get_Caret(&caret));
    Check(m_text->get_SelStart(&start));
    Check(m_text->get_SelEnd(&end));
    // Caret 5 with selection 2 to 2 gives 5 to 5; caret 0 with selection 3 to 8 moves the caret to
    // 8.
    if (caret != start && caret != end) {
        if (start == end) {
            Check(m_text->put_SelStart(caret));
            Check(m_text->put_SelEnd(caret));
        } else {
            SetCaret(end);
        }
    }
}

int CZorTextImageCtrl::GetSelStart() const
{
    LONG value = 0;
    if (m_text)
        Check(m_text->get_SelStart(&value));
    return value;
}

int CZorTextImageCtrl::GetSelEnd() const
{
    LONG value = 0;
    if (m_text)
        Check(m_text->get_SelEnd(&value));
    return value;
}

// Writes this end only: the caret does not move and no selChanged goes out, unlike MoveCaret.
void CZorTextImageCtrl::SetSelStart(int position)
{
    if (m_text)
        Check(m_text->put_SelStart(position));
}

void CZorTextImageCtrl::SetSelEnd(int position)
{
    if (m_text)
        Check(m_text->put_SelEnd(position));
}

void CZorTextImageCtrl::SetBackgroundColor(COLORREF colour)
{
    m_background = colour;
    update();
}

int CZorTextImageCtrl::Length() const
{
    LONG length = 0;
    if (m_text)
        Check(m_text->get_Length(&length));
    return length;
}

// m_caretState is 0 when the position has to be read again, 1 when m_caretPosition is current and
// 2 when the caret is also shown. Code that moves the element's caret must set it to 0, or the old
// position is returned. At 0, m_text must be set.
int CZorTextImageCtrl::CaretPosition()
{
    if (m_caretState == 0) {
        LONG caret = 0;
        Check(m_text->get_Caret(&caret));
        m_caretPosition = caret;
        m_caretState = 1;
    }
    return m_caretPosition;
}

RECT CZorTextImageCtrl::CaretRectOf(int position)
{
    RECT caret{0, 0, 0, 0};
    MeasureScope scope(this, m_frame, m_view);
    Check(m_text->GetCaretRect(m_measureDC, &m_context, &m_frame, m_drawFlags, position, &caret));
    return caret;
}

bool CZorTextImageCtrl::SizesItself() const
{
    VARIANT_BOOL sizesItself = VARIANT_FALSE;
    if (m_text3)
        Check(m_text3->get_FitToFrame(&sizesItself));
    return sizesItself != VARIANT_FALSE;
}

// Centres a frame of the view's size on the view. For the measuring device and a text that does
// not fit itself to the frame, it then measures in that frame and, if the caret falls outside,
// replaces it by a shifted frame of the text's bounds. m_context and m_frame are overwritten on
// the way, so Layout stores the results afterwards.
void CZorTextImageCtrl::ComputeFrame(HDC dc, const QRect& view, TZorRenderContext* context, TZorFrame* frame)
{
    // Logical units are the view's pixels; inches and twips go by the device's resolution.
    const double dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
    *context = MakeRenderContext(Raw0, 0, 0, view.right() + 1, view.bottom() + 1,
                                 RECT{0, 0, view.right() + 1, view.bottom() + 1}, dpi, dpi);
    *frame = TZorFrame{Raw0, view.left() + view.width() / 2.0, view.top() + view.height() / 2.0, double(view.width()),
                       double(view.height()), 0};
    if (dc != m_measureDC || SizesItself())
        return;
    // Scroll so that the caret is inside the view, horizontally and then vertically; the
    // caret is measured in the view's own frame.
    m_context = *context;
    m_frame = *frame;
    // In a view from 0 to 200, a span 300 to 302 gives -102, a span -30 to -28 gives 30, one
    // already inside gives 0, and one of -20 to 260 gives -20, which centres it.
    auto shift = [](LONG low, LONG high, LONG viewLow, LONG viewHigh) -> LONG {
        if (low >= viewLow && high > viewHigh)
            return viewHigh - high;
        if (low < viewLow && high <= viewHigh)
            return viewLow - low;
        if (low < viewLow && high > viewHigh)
            return (viewLow + viewHigh - low - high) / 2;
        return 0;
    };
    const RECT caret = CaretRectOf(CaretPosition());
    const LONG dx = shift(caret.left, caret.right, view.left(), view.right() + 1);
    // Vertically the whole line is brought in, not just the caret, which can be shorter than its
    // line.
    RECT line = caret;
    if (m_text2) {
        LONG number = 0;
        MeasureScope scope(this, m_frame, m_view);
        Check(m_text2->GetLineRect(m_measureDC, &m_context, &m_frame, m_drawFlags, CaretPosition(), &number, &line));
    }
    const LONG dy = shift(line.top, line.bottom, view.top(), view.bottom() + 1);
    if ((dx != 0 || dy != 0) && m_text3) {
        RECT bounds{0, 0, 0, 0};
        MeasureScope scope(this, m_frame, m_view);
        Check(m_text3->GetTextBounds(m_measureDC, &m_context, &m_frame, m_drawFlags, &bounds));
        // Bounds from 0 to 500 with dx -102 give a centre of 148 and a left edge at -102, so a
        // caret ending at 302 now ends at the view's 200.
        frame->cx = (bounds.left + bounds.right) / 2.0 + dx;
        frame->cy = (bounds.top + bounds.bottom) / 2.0 + dy;
        frame->width = bounds.right - bounds.left;
        frame->height = bounds.bottom - bounds.top;
    }
}

// Recomputes the view, context and frame that measuring, hit tests and painting share. Needed
// after a change of text, caret or size; with no text it resets them and frees the measuring
// device.
void CZorTextImageCtrl::Layout()
{
    update();
    if (!m_text) {
        m_context = TZorRenderContext();
        m_frame = TZorFrame();
        m_view = QRect();
        if (m_measureDC) {
            DeleteDC(m_measureDC);
            m_measureDC = nullptr;
        }
        return;
    }
    if (!m_measureDC)
        m_measureDC = CreateICW(u"DISPLAY", nullptr, nullptr, nullptr);
    // Set before ComputeFrame, whose measuring reads m_view.
    m_view = rect();
    TZorRenderContext context;
    TZorFrame frame;
    ComputeFrame(m_measureDC, m_view, &context, &frame);
    m_context = context;
    m_frame = frame;
}

// Works only with focus and from a state other than 2, so a caller that wants a shown caret placed
// again sets the state to 0 first.
void CZorTextImageCtrl::ShowCaret()
{
    if (!m_text || !hasFocus() || m_caretState == 2)
        return;
    const RECT caret = CaretRectOf(CaretPosition());
    m_caretX = caret.left;
    // A caret at the far edge would be drawn outside: in a view 200 wide, x 200 becomes 198.
    if (m_caretX >= m_view.right() + 1)
        m_caretX -= 2;
    m_caretY = caret.top;
    m_caretHeight = caret.bottom - caret.top;
    m_caretState = 2;
    update();
}

void CZorTextImageCtrl::HideCaret()
{
    if (m_caretState == 2)
        update();
    m_caretState = 0;
    m_caretHeight = m_caretX = m_caretY = 0;
}

void CZorTextImageCtrl::OnImageChanged()
{
    if (!m_text)
        return;
    Layout();
    m_caretState = 0;
    ShowCaret();
}

void CZorTextImageCtrl::SetCaret(int position)
{
    if (!m_text)
        return;
    LONG caret = 0;
    Check(m_text->get_Caret(&caret));
    if (caret == position)
        return;
    // Read before HideCaret clears the state, so that a caret hidden before stays hidden.
    const bool shown = m_caretState == 2;
    HideCaret();
    if (position == caret + 1) {
        // Typing goes on in the format of the character just passed over.
        TZorCharFormat format;
        format.mask = kAllButCodePage;
        Check(m_text->GetCharFormat(caret, 1, &format));
        Check(m_text->put_Caret(position));
        Check(m_text->SetInsertionFormat(&format));
    } else {
        Check(m_text->put_Caret(position));
    }
    // A text that fits itself to the frame is not scrolled, so its layout does not depend on the
    // caret.
    if (!SizesItself())
        Layout();
    if (shown)
        ShowCaret();
}

void CZorTextImageCtrl::EmitSelChanged(int caret, int start, int end) { emit m_signals->selChanged(caret, start, end); }

// Moves the caret and settles the selection with it. The position is held to 0 up to length - 1,
// so with 6 characters the caret stops at 5, and an empty text gives 0. With Extend::No both ends
// go to the caret; with Extend::Yes the end where the caret stood moves and the other stays, so
// start may come to lie after end.
void CZorTextImageCtrl::MoveCaret(int p, Extend extend)
{
    const int length = Length();
    p = qBound(0, p, qMax(0, length - 1));
    LONG c = 0, s = 0, e = 0;
    Check(m_text->get_Caret(&c));
    Check(m_text->get_SelStart(&s));
    Check(m_text->get_SelEnd(&e));
    const LONG s0 = s, e0 = e;
    try {
        if (p == c) {
            if (extend == Extend::No) {
                if (s != p)
                    Check(m_text->put_SelStart(s = p));
                if (e != p)
                    Check(m_text->put_SelEnd(e = p));
            }
        } else if (extend == Extend::Yes) {
            // Selection 3 to 7 with the caret at 7, moved to 9, becomes 3 to 9; with the caret at
            // 3, moved to 1, it becomes 1 to 7. A caret at neither end starts a new selection from
            // itself.
            if (e == c) {
                Check(m_text->put_SelEnd(e = p));
            } else if (s == c) {
                Check(m_text->put_SelStart(s = p));
            } else {
                Check(m_text->put_SelStart(s = c));
                Check(m_text->put_SelEnd(e = p));
            }
        } else {
            Check(m_text->put_SelStart(s = p));
            Check(m_text->put_SelEnd(e = p));
        }
        SetCaret(p);
    } catch (...) {
        // What was reached is still reported and shown before the error goes on.
        EmitSelChanged(p, s, e);
        if (s != s0 || e != e0)
            update();
        throw;
    }
    EmitSelChanged(p, s, e);
    if (s != s0 || e != e0)
        update();
}

void CZorTextImageCtrl::HitTest(QPoint point, Extend extend)
{
    LONG position = 0;
    RECT cell{0, 0, 0, 0};
    {
        // The scope is closed before MoveCaret, which may lay out again and needs the text at its
        // own size and its change events answered.
        MeasureScope scope(this, m_frame, m_view);
        Check(m_text->HitTest(m_measureDC, &m_context, &m_frame, m_drawFlags, POINT{point.x(), point.y()}, &position,
                              &cell));
    }
    // In a cell from 10 to 20, a point at 16 is past the middle and lands after the character; a
    // cell without width is not split.
    if (cell.right > cell.left && point.x() > (cell.left + cell.right) / 2)
        ++position;
    MoveCaret(position, extend);
}

// Gives the number and height of the caret's line. Without ITextImage2 the rectangle comes back
// empty, and keyPressEvent works from the caret's rectangle instead.
void CZorTextImageCtrl::CaretLine(RECT* line, LONG* lineHeight, LONG* lineNumber)
{
    const int caret = CaretPosition();
    MeasureScope scope(this, m_frame, m_view);
    if (m_text2) {
        Check(m_text2->GetLineRect(m_measureDC, &m_context, &m_frame, m_drawFlags, caret, lineNumber, line));
        *lineHeight = line->bottom - line->top;
    } else {
        Check(m_text->GetLineOfPosition(m_measureDC, &m_context, &m_frame, m_drawFlags, caret, lineNumber, lineHeight));
        *line = RECT{0, 0, 0, 0};
    }
}

void CZorTextImageCtrl::DeleteSelection()
{
    const int s = GetSelStart(), e = GetSelEnd();
    if (s != e) {
        // The ends can lie either way round: 7 and 3 delete four characters from 3.
        Check(m_text->DeleteText(qMin(s, e), qAbs(e - s)));
        CollapseSelection(qMin(s, e));
    }
}

void CZorTextImageCtrl::CollapseSelection(int position)
{
    Check(m_text->put_SelStart(position));
    Check(m_text->put_SelEnd(position));
}

// Common end of typing, pasting and forward deletion: takes the caret from the element after the
// edit, so the state is reset before the first read, and then lays out before the caret is
// measured.
void CZorTextImageCtrl::ShowEditedCaret()
{
    m_caretState = 0;
    const int caret = CaretPosition();
    CollapseSelection(caret);
    EmitSelChanged(caret, caret, caret);
    Layout();
    ShowCaret();
}

// Replaces the selection and inserts one UTF-16 unit, so a character outside the basic plane takes
// two calls. Only the code page of the insertion format is set, as the mask names nothing else.
void CZorTextImageCtrl::TypeCharacter(QChar c)
{
    DeleteSelection();
    TZorCharFormat format;
    format.mask = CFM_CODEPAGE;
    format.codePage = kAnsiCodePage;
    Check(m_text->SetInsertionFormat(&format));
    HideCaret();
    const char16_t unit = c.unicode();
    Check(m_text->InsertText(reinterpret_cast<const OLECHAR*>(&unit), 1));
    ShowEditedCaret();
}

void CZorTextImageCtrl::DeleteForward()
{
    HideCaret();
    const int s = GetSelStart(), e = GetSelEnd();
    if (s != e)
        Check(m_text->DeleteText(qMin(s, e), qAbs(e - s)));
    else
        Check(m_text->DeleteText(CaretPosition(), 1));
    ShowEditedCaret();
}

void CZorTextImageCtrl::DeleteBackward()
{
    HideCaret();
    const int s = GetSelStart(), e = GetSelEnd();
    int start = qMin(s, e);
    if (s != e) {
        Check(m_text->DeleteText(start, qAbs(e - s)));
    } else {
        // With caret 5 and no selection, character 4 is deleted and start becomes 4; at 0 nothing
        // is deleted.
        const int caret = CaretPosition();
        if (caret > 0) {
            Check(m_text->DeleteText(caret - 1, 1));
            start = caret - 1;
        }
    }
    // The selection start after the deletion; the caret follows it when it went elsewhere.
    CollapseSelection(start);
    m_caretState = 0;
    if (CaretPosition() != start)
        Check(m_text->put_Caret(start));
    // put_Caret may have made the position just cached stale, so Layout has to read it again.
    m_caretState = 0;
    EmitSelChanged(start, start, start);
    Layout();
    ShowCaret();
}

void CZorTextImageCtrl::Copy()
{
    if (!m_text)
        return;
    const int s = GetSelStart(), e = GetSelEnd();
    if (s >= e)
        return;
    TextImageClip clip;
    BSTR text = nullptr;
    Check(m_text->GetText(s, e - s, &text));
    clip.text = BstrToQString(text);
    SysFreeString(text);
    if (m_text3) {
        ComPtr<IEnumStyledTextRuns> runs;
        Check(m_text3->EnumRuns(s, e - s, -1, runs.ReleaseAndGetAddressOf()));
        for (;;) {
            TZorTextRun run;
            ULONG fetched = 0;
            if (!runs || FAILED(runs->Next(1, &run, &fetched)) || fetched < 1)
                break;
            TZorCharFormat format;
            format.mask = 0xFFFFFFFF;
            Check(m_text->GetCharFormat(run.start, 1, &format));
            // Positions are kept relative to the selection: from 10 to 15, a run at 12 is stored
            // as 2, and pasted at 40 it starts at 42.
            clip.runs.push_back({run.start - s, BytesOf(format)});
        }
    }
    const ComPtr<IStyledTextFormat> paragraphs = m_text.As<IStyledTextFormat>();
    if (paragraphs) {
        // The paragraph the selection starts in, and the one after each carriage return, kept
        // under the return's position: the return itself belongs to the paragraph it ends.
        TZorParaFormat first;
        first.mask = 0xFFFFFFFF;
        Check(paragraphs->GetParagraphFormat(s, 1, &first));
        clip.paragraphs.push_back({0, BytesOf(first)});
        for (int i = 1; i < clip.text.size(); ++i) {
            if (clip.text[i] != QChar(kParagraphEnd))
                continue;
            TZorParaFormat format;
            format.mask = 0xFFFFFFFF;
            // For "ab", a return and "cd" copied from 10, the return at 2 is stored with the
            // format of the paragraph at 13.
            Check(paragraphs->GetParagraphFormat(s + i + 1, 1, &format));
            clip.paragraphs.push_back({i, BytesOf(format)});
        }
    }
    auto* mime = new QMimeData;
    PutTextImageClip(mime, clip);
    QApplication::clipboard()->setMimeData(mime);
}

void CZorTextImageCtrl::Cut()
{
    Copy();
    if (m_text)
        DeleteForward();
}

// Leaves the selection alone when the clipboard has no clip or its text is empty. The text goes in
// as one piece and the formats are laid over it afterwards, since their ranges need the characters
// to be there.
void CZorTextImageCtrl::Paste()
{
    if (!m_text)
        return;
    TextImageClip clip;
    if (!GetTextImageClip(QApplication::clipboard()->mimeData(), &clip) || clip.text.isEmpty())
        return;
    DeleteSelection();
    // Read after the deletion, which collapses the selection; InsertText takes no position and so
    // depends on the caret being put here.
    const int at = qMin(GetSelStart(), GetSelEnd());
    HideCaret();
    Check(m_text->put_Caret(at));
    Check(m_text->InsertText(reinterpret_cast<const OLECHAR*>(clip.text.utf16()), clip.text.size()));
    const int end = at + clip.text.size();
    for (size_t i = 0; i < clip.runs.size(); ++i) {
        const int from = at + clip.runs[i].position;
        const int to = i + 1 < clip.runs.size() ? at + clip.runs[i + 1].position : end;
        const TZorCharFormat format = RecordOf<TZorCharFormat>(clip.runs[i].record);
        if (to > from)
            Check(m_text->SetCharFormat(from, to - from, &format));
    }
    const ComPtr<IStyledTextFormat> paragraphs = m_text.As<IStyledTextFormat>();
    if (paragraphs) {
        for (size_t i = 0; i < clip.paragraphs.size(); ++i) {
            const int position = clip.paragraphs[i].position;
            // The first paragraph's format belongs to the paragraph pasted into, unless it starts there.
            if (position == 0 && at != 0)
                continue;
            // A record at a carriage return is the paragraph after it.
            const int from = at + (position == 0 ? 0 : position + 1);
            // Pasting "ab", a return and "cd" at 20 formats two characters from 23. When the text
            // ends in a return nothing is left to cover, and a length of 1 still reaches the
            // paragraph there.
            const int to = i + 1 < clip.paragraphs.size() ? at + clip.paragraphs[i + 1].position : end;
            const TZorParaFormat format = RecordOf<TZorParaFormat>(clip.paragraphs[i].record);
            Check(paragraphs->SetParagraphFormat(from, qMax(1, to - from), &format));
        }
    }
    ShowEditedCaret();
}

void CZorTextImageCtrl::SelectAll()
{
    if (!m_text)
        return;
    MoveCaret(0, Extend::No);
    // Extends from 0, where the first call put the caret and both ends; the last character stays
    // outside, as MoveCaret does not pass it.
    MoveCaret(Length() - 1, Extend::Yes);
}

void CZorTextImageCtrl::paintEvent(QPaintEvent* event)
{
    if (!m_image)
        return;
    try {
        QImage buffer(size(), QImage::Format_RGB32);
        buffer.fill(QColor(int(m_background & 0xFF), int((m_background >> 8) & 0xFF), int((m_background >> 16) & 0xFF)));
        {
            QPainter painter(&buffer);
            HDC dc = CreatePainterDC(&painter);
            TZorRenderContext context = m_context;
            TZorFrame frame = m_frame;
            // A stale layout is drawn in a frame for the present size.
            if (!m_measureDC || m_view.isEmpty() || m_view != rect())
                ComputeFrame(dc, rect(), &context, &frame);
            // The result is held until the size is restored and the device deleted; throwing
            // straight from Draw would leave the device behind.
            HRESULT hr = S_OK;
            {
                MeasureScope scope(this, frame, rect());
                hr = m_image->Draw(dc, &context, &frame, nullptr, m_drawFlags);
            }
            DeleteDC(dc);
            Check(hr);
        }
        QPainter window(this);
        window.drawImage(event->rect(), buffer, event->rect());
        if (m_caretState == 2 && m_caretHeight > 0) {
            window.setPen(palette().color(QPalette::Text));
            window.drawLine(m_caretX, m_caretY, m_caretX, m_caretY + m_caretHeight - 1);
        }
    } catch (...) {
        // Painting never lets an engine error out.
    }
}

void CZorTextImageCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_text)
        return;
    Layout();
    m_caretState = 0;
    ShowCaret();
}

void CZorTextImageCtrl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    ShowCaret();
}

void CZorTextImageCtrl::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    HideCaret();
}

bool CZorTextImageCtrl::event(QEvent* e)
{
    // Enter stays with the control unless the dialog is to have it.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !m_enterToDialog) {
            // Accepting the override makes Qt deliver Enter as an ordinary key press, so
            // keyPressEvent can type it, instead of letting a shortcut take it.
            e->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

void CZorTextImageCtrl::keyPressEvent(QKeyEvent* event)
{
    if (!m_text) {
        QWidget::keyPressEvent(event);
        return;
    }
    const Extend extend = event->modifiers() & Qt::ShiftModifier ? Extend::Yes : Extend::No;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        MoveCaret(qMax(0, CaretPosition() - 1), extend);
        return;
    case Qt::Key_Right:
        MoveCaret(CaretPosition() + 1, extend);
        return;
    case Qt::Key_Home:
        // Without Ctrl the start of the line is found by a hit test at the left edge, level with
        // the caret's top; End does the same at the right edge.
        if (ctrl)
            MoveCaret(0, extend);
        else
            HitTest(QPoint(0, CaretRectOf(CaretPosition()).top), extend);
        return;
    case Qt::Key_End:
        if (ctrl)
            MoveCaret(Length() - 1, extend);
        else
            HitTest(QPoint(width() - 1, CaretRectOf(CaretPosition()).top), extend);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        RECT line{0, 0, 0, 0};
        LONG height = 0, number = 0;
        CaretLine(&line, &height, &number);
        const RECT caret = CaretRectOf(CaretPosition());
        if (event->key() == Qt::Key_Up) {
            // Line numbers start at 0, so the first line goes nowhere. With a line from 40 to 60,
            // the test is made at 39, in the line above; Down tests at 60.
            if (number > 0)
                HitTest(QPoint(caret.left, m_text2 ? line.top - 1 : caret.bottom - height - 1), extend);
        } else {
            LONG lines = 0;
            {
                MeasureScope scope(this, m_frame, m_view);
                Check(m_text->GetLineCount(m_measureDC, &m_context, &m_frame, m_drawFlags, &lines));
            }
            if (number < lines - 1)
                HitTest(QPoint(caret.left, m_text2 ? line.bottom : caret.top + height), extend);
        }
        return;
    }
    case Qt::Key_Delete:
        DeleteForward();
        return;
    case Qt::Key_Backspace:
        DeleteBackward();
        return;
    default:
        break;
    }
    if (ctrl) {
        switch (event->key()) {
        case Qt::Key_A:
            SelectAll();
            return;
        case Qt::Key_C:
            Copy();
            return;
        case Qt::Key_V:
            Paste();
            return;
        case Qt::Key_X:
            Cut();
            return;
        default:
            QWidget::keyPressEvent(event);
            return;
        }
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_enterToDialog) {
            event->ignore();
            return;
        }
        TypeCharacter(QChar(13));
        return;
    }
    const QString typed = event->text();
    if (typed.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    for (const QChar c : typed) {
        // Control characters other than carriage return are ignored.
        if (c.unicode() == 13 || c.unicode() >= 32)
            TypeCharacter(c);
    }
}

void CZorTextImageCtrl::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (m_text && hasFocus() && event->button() == Qt::LeftButton)
        HitTest(event->pos(), event->modifiers() & Qt::ShiftModifier ? Extend::Yes : Extend::No);
}

void CZorTextImageCtrl::mouseMoveEvent(QMouseEvent* event)
{
    // A plain press put the caret and both ends at its point, so the drag extends the selection
    // from there.
    if (m_text && hasFocus() && (event->buttons() & Qt::LeftButton))
        HitTest(event->pos(), Extend::Yes);
}
