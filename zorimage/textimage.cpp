// The text items: styled-text interfaces shared by both, the edited text element with its caret,
// selection and measuring calls, and curved text; their stored form and registration.
#include "zorimage/textimage.h"

#include "platform/com/enumstring.h"
#include "platform/gdi/gdi.h"
#include "zorimage/errors.h"

#include <QVector>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace zorImage {

namespace {

// Both SaveSelf methods write this number first and both LoadSelf methods refuse any other, so one
// constant governs the records of the two item classes.
constexpr quint16 kTextRecordVersion = 1;

// Hands out a copy of runs.
class RunEnumerator final : public ComObject<IEnumStyledTextRuns> {
public:
    // The runs are owned by the enumerator, so editing the text afterwards neither changes nor
    // invalidates what it hands out.
    explicit RunEnumerator(std::vector<TZorTextRun> runs) : m_runs(std::move(runs)) {}
    HRESULT Next(ULONG count, TZorTextRun* runs, ULONG* fetched) override
    {
        // A null array is accepted when no runs are asked for; then nothing is written through it.
        if (!runs && count)
            return E_POINTER;
        ULONG given = 0;
        while (given < count && m_next < m_runs.size())
            runs[given++] = m_runs[m_next++];
        if (fetched)
            *fetched = given;
        // S_FALSE tells the caller that the list ran out before the count was filled: with 3 runs
        // left and 5 asked for, 3 are given. The fetched count is set in that case too.
        return given == count ? S_OK : S_FALSE;
    }

private:
    std::vector<TZorTextRun> m_runs;
    std::size_t m_next = 0;
};

HRESULT NewRunEnumerator(std::vector<TZorTextRun> runs, IEnumStyledTextRuns** out)
{
    *out = new RunEnumerator(std::move(runs));
    return S_OK;
}

// Both ranges exclude their end, so 0 to 5 and 5 to 8 do not overlap. An empty range counts when
// it lies strictly inside the other: position 3 with length 0 overlaps 0 to 5, but position 0 with
// length 0 does not.
bool Overlaps(const TZorTextRun& a, const TZorTextRun& b)
{
    return a.start < b.start + b.length && b.start < a.start + a.length;
}

// The length comes from the BSTR itself and not from a search for a NUL, so embedded NULs are
// kept. A null BSTR is an empty string.
QString TextOf(BSTR text) { return text ? QString::fromUtf16(text, int(SysStringLen(text))) : QString(); }

// The shared test for size units, used by the setters and by ReadUnits, so a stored record is held
// to the same limits as a call. A value of 0 passes.
bool ValidUnits(LONG units, double value)
{
    return units >= Raw0 && units <= Twips && std::isfinite(value) && value >= 0;
}

void WriteUnits(ItemWriter& out, const TZorSizeUnits& u)
{
    out.I32(u.units);
    out.F64(u.value);
}

// Answers false without marking the reader as failed; the LoadSelf methods do that for it.
bool ReadUnits(ItemReader& in, TZorSizeUnits* u)
{
    u->units = in.I32();
    u->value = in.F64();
    return in.Ok() && ValidUnits(u->units, u->value);
}

// Maps a box from the layout's local coordinates to device pixels. Under rotation the result is
// the upright rectangle around the turned box.
RECT RectOf(const TextPlacement& p, const QRectF& local)
{
    const QRectF r = p.ToDevice().mapRect(local);
    // Each edge is rounded by itself, halves going up (2.5 to 3, -2.5 to -2), so two unrotated
    // boxes that share an edge still share it after rounding.
    return RECT{LONG(std::floor(r.left() + 0.5)), LONG(std::floor(r.top() + 0.5)), LONG(std::floor(r.right() + 0.5)),
                LONG(std::floor(r.bottom() + 0.5))};
}

} // namespace

// Turns a frame into the pixel geometry that both measuring and drawing use: centre, size,
// rotation, pixels per frame unit and pixels per inch. Since the two go through this one function,
// what is measured for a frame agrees with what is drawn in it.
TextPlacement PlacementOf(HDC dc, const TZorRenderContext& c, const TZorFrame& f)
{
    const TZorFrame d = FrameToDevice(c, f);
    TextPlacement p;
    p.centre = QPointF(d.cx, d.cy);
    // The device size may come out negative, for instance with a flipped axis; the placement keeps
    // magnitudes only.
    p.width = std::abs(d.width);
    p.height = std::abs(d.height);
    p.rotation = f.rotation;
    // A frame 2 units high that covers 200 pixels gives 100 pixels per unit. A frame of no height
    // has no such ratio, so the context's scale is used in its place.
    p.unitPixels = f.height != 0 ? p.height / std::abs(f.height) : 1.0 / std::abs(c.unitsPerPixelY);
    // The sources for pixels per inch are tried in order, and the first usable one wins: the
    // context's own resolution, a context in physical units, a frame in physical units, then the
    // device. If none applies, the placement keeps its default.
    if (c.dpiY > 0) {
        p.inchPixels = c.dpiY;
    } else if (c.units >= Inches && c.units <= Twips && c.unitsPerPixelY != 0) {
        // In a twips context with 15 units per pixel, one inch is 1440 units, which gives 1440 /
        // 15 = 96 pixels.
        p.inchPixels = ConvertUnits(1.0, Inches, c.units) / std::abs(c.unitsPerPixelY);
    } else if (f.units >= Inches && f.units <= Twips && f.height != 0) {
        // A frame 2 inches high that covers 192 pixels gives 96 pixels per inch.
        p.inchPixels = p.height / std::abs(ConvertUnits(f.height, f.units, Inches));
    } else if (dc && IsDeviceContext(dc)) {
        p.inchPixels = GetDeviceCaps(dc, LOGPIXELSY);
    }
    return p;
}

// Styled-text interfaces.

template <typename... E> HRESULT StyledTextItem<E...>::QueryMoreInterface(REFIID iid, void** object)
{
    // Handles the styled-text ids common to both item classes. The pointers are taken through the
    // IStyledText3 base, and any other id goes on to QueryTextInterface, whose result, a refusal
    // included, is returned unchanged.
    if (iid == IID_IStyledText)
        *object = static_cast<IStyledText*>(static_cast<IStyledText3*>(this));
    else if (iid == IID_IStyledText2)
        *object = static_cast<IStyledText2*>(static_cast<IStyledText3*>(this));
    else
        return QueryTextInterface(iid, object);
    return S_OK;
}

template <typename... E> HRESULT StyledTextItem<E...>::get_Length(LONG* length)
{
    if (!length)
        return this->Fail(E_POINTER, IID_IStyledText, QStringLiteral("a result pointer is null"));
    *length = m_text.Length();
    return S_OK;
}

// The range is clamped, and a negative count reads to the end, which includes the closing
// paragraph end. Reading all of "ab" thus gives three characters; passing them to SetText as they
// are would add a further paragraph end.
template <typename... E> HRESULT StyledTextItem<E...>::GetText(LONG position, LONG count, BSTR* text)
{
    if (!text)
        return this->Fail(E_POINTER, IID_IStyledText, QStringLiteral("a result pointer is null"));
    const QString s = m_text.Text(position, count);
    *text = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(s.utf16()), UINT(s.size()));
    return *text ? S_OK : E_OUTOFMEMORY;
}

template <typename... E> HRESULT StyledTextItem<E...>::InsertText(const OLECHAR* text, LONG count)
{
    // Unlike the range methods, a negative count does not mean "to the end" here, because a bare
    // pointer carries no length.
    if (count < 0 || (!text && count > 0))
        return this->Fail(E_INVALIDARG, IID_IStyledText, QStringLiteral("no text of %1 characters to insert").arg(count));
    if (count == 0)
        return S_OK;
    // The caret is read before the edit and set from the position Insert answers. With the caret
    // at 1 in "ab", inserting "xy" gives "axyb" and moves the caret to 3, behind the new
    // characters.
    SetCaretAfterEdit(m_text.Insert(Caret(), QString::fromUtf16(text, count)));
    this->Changed();
    return S_OK;
}

template <typename... E> HRESULT StyledTextItem<E...>::DeleteRange(LONG position, LONG count)
{
    // The range is clamped first because the caret arithmetic below needs a real start and length,
    // not a negative count.
    const TZorTextRun r = m_text.Clamp(position, count);
    m_text.Delete(r.start, r.length);
    const int caret = Caret();
    // Keeps the caret beside the same character where it can. After deleting 3 characters at 1, a
    // caret at 5 moves to 2, while one at 2, inside the deleted part, falls back to 1. A caret at
    // or before the start stays, limited to the shortened text.
    if (caret > r.start)
        SetCaretAfterEdit(std::max(r.start, caret - r.length));
    else
        SetCaretAfterEdit(std::min(caret, m_text.Length() - 1));
    this->Changed();
    return S_OK;
}

template <typename... E> HRESULT StyledTextItem<E...>::SetInsertPoint(LONG position)
{
    // A position outside the text is clamped without an error; the furthest place is in front of
    // the closing paragraph end. Moving the insert point raises no change.
    SetCaretAfterEdit(std::clamp<int>(position, 0, m_text.Length() - 1));
    return S_OK;
}

template <typename... E> HRESULT StyledTextItem<E...>::SetInsertAttributes(const TZorCharFormat* format)
{
    if (!format)
        return this->Fail(E_POINTER, IID_IStyledText, QStringLiteral("no character format was given"));
    // Affects text put in later, through InsertText or a full replacement; characters already
    // there keep their attributes, so no change is raised.
    m_text.SetInsertionFormat(*format);
    return S_OK;
}

template <typename... E> HRESULT StyledTextItem<E...>::GetInsertionFormat(TZorCharFormat* format)
{
    if (!format)
        return this->Fail(E_POINTER, IID_IStyledText, QStringLiteral("a result pointer is null"));
    *format = m_text.InsertionFormat().ToFormat();
    return S_OK;
}

template <typename... E> HRESULT StyledTextItem<E...>::GetRunAttributes(LONG position, LONG count, TZorCharFormat* format)
{
    if (!format)
        return this->Fail(E_POINTER, IID_IStyledText, QStringLiteral("a result pointer is null"));
    // The record is both input and output, so the caller's mask has to be saved before the
    // assignment overwrites it.
    const std::uint32_t asked = format->mask;
    *format = m_text.CharFormat(position, count);
    // A bit survives when it was asked for and the member is equal over the range. Asking for
    // height and bold over text of one size that is partly bold leaves just CFM_HEIGHT. A record
    // passed with mask 0 comes back with mask 0, whatever its members hold.
    format->mask &= asked;
    return S_OK;
}

template <typename... E>
HRESULT StyledTextItem<E...>::SetRunAttributes(LONG position, LONG count, const TZorCharFormat* format)
{
    if (!format)
        return this->Fail(E_POINTER, IID_IStyledText, QStringLiteral("no character format was given"));
    // A count of 0 formats no character, yet the change is still raised and S_OK returned. On an
    // empty text, a range that covers its paragraph end also updates the insertion format.
    m_text.SetCharFormat(position, count, *format);
    this->Changed();
    return S_OK;
}

// Returns a snapshot of the runs, clipped to the range asked for. The third number has no
// influence on the result.
template <typename... E>
HRESULT StyledTextItem<E...>::EnumRuns(LONG position, LONG count, LONG, IEnumStyledTextRuns** runs)
{
    if (!runs)
        return this->Fail(E_POINTER, IID_IStyledText, QStringLiteral("a result pointer is null"));
    return NewRunEnumerator(m_text.Runs(position, count), runs);
}

template <typename... E> HRESULT StyledTextItem<E...>::EnumLabels(LONG position, LONG count, IEnumString** labels)
{
    if (!labels)
        return this->Fail(E_POINTER, IID_IStyledText2, QStringLiteral("a result pointer is null"));
    const TZorTextRun range = m_text.Clamp(position, count);
    QStringList names;
    // Names come out once each, in the order their first overlapping label was added.
    for (const TextLabel& l : m_text.Labels())
        if (Overlaps(l.range, range) && !names.contains(l.name))
            names << l.name;
    return CreateStringEnumerator(names, labels);
}

template <typename... E>
HRESULT StyledTextItem<E...>::EnumLabelRanges(LONG position, LONG count, BSTR label, IEnumStyledTextRuns** ranges)
{
    if (!ranges)
        return this->Fail(E_POINTER, IID_IStyledText2, QStringLiteral("a result pointer is null"));
    const TZorTextRun range = m_text.Clamp(position, count);
    std::vector<TZorTextRun> found;
    // A null label becomes the empty name, which AddLabel and Read both refuse to store, so the
    // list is then empty. Ranges that match are handed out whole, not cut to the range asked for.
    for (const TZorTextRun& r : m_text.LabelRanges(TextOf(label)))
        if (Overlaps(r, range))
            found.push_back(r);
    return NewRunEnumerator(std::move(found), ranges);
}

template <typename... E>
HRESULT StyledTextItem<E...>::GetParagraphFormat(LONG position, LONG count, TZorParaFormat* format)
{
    if (!format)
        return this->Fail(E_POINTER, IID_IStyledTextFormat, QStringLiteral("a result pointer is null"));
    // As in GetRunAttributes, the mask must be saved before the assignment replaces it. The
    // alignment bit is left set when it was asked for and the range has a single alignment.
    const std::uint32_t asked = format->mask;
    *format = m_text.ParaFormat(position, count);
    format->mask &= asked;
    return S_OK;
}

template <typename... E>
HRESULT StyledTextItem<E...>::SetParagraphFormat(LONG position, LONG count, const TZorParaFormat* format)
{
    if (!format)
        return this->Fail(E_POINTER, IID_IStyledTextFormat, QStringLiteral("no paragraph format was given"));
    // Checked here because StyledText::SetParaFormat ignores a bad alignment silently, and the
    // caller would be told it succeeded. Without the alignment bit the value is not looked at.
    if ((format->mask & PFM_ALIGNMENT) && (format->alignment < AlignLeft || format->alignment > AlignRight))
        return this->Fail(E_INVALIDARG, IID_IStyledTextFormat,
                          QStringLiteral("the paragraph alignment %1 is not 0, 1 or 2").arg(format->alignment));
    m_text.SetParaFormat(position, count, *format);
    this->Changed();
    return S_OK;
}

// The template's member bodies stand in this file, so each base it is used with needs an explicit
// instantiation here; another item class without one would fail to link.
template class StyledTextItem<ITextImage4>;
template class StyledTextItem<ICurvedTextImage>;

// TextImage.

TextImage::TextImage() { m_settings.fit = true; }

const CLSID& TextImage::ClassId() const { return CLSID_TextImage; }
QString TextImage::SourceName() const { return QStringLiteral("zorImage.TextImage"); }

// Reached from QueryMoreInterface for ids that are not styled-text ones; E_NOINTERFACE travels
// back through it to the caller.
HRESULT TextImage::QueryTextInterface(REFIID iid, void** object)
{
    if (iid == IID_ITextImage)
        *object = static_cast<ITextImage*>(this);
    else if (iid == IID_ITextImage2)
        *object = static_cast<ITextImage2*>(this);
    else if (iid == IID_ITextImage3)
        *object = static_cast<ITextImage3*>(this);
    else
        return E_NOINTERFACE;
    return S_OK;
}

// The last place is Length() - 1, in front of the closing paragraph end. The text has at least
// that one character, so the limits are always in order.
int TextImage::ClampPosition(LONG position) const { return std::clamp<int>(position, 0, m_text.Length() - 1); }

// Called by the shared edit methods after the text has changed. The selection ends are not shifted
// with the edit, just limited to the new length: with a selection at 8 and a text cut down to 5
// characters plus its end, it becomes 5.
void TextImage::SetCaretAfterEdit(int position)
{
    m_caret = ClampPosition(position);
    m_selStart = ClampPosition(m_selStart);
    m_selEnd = ClampPosition(m_selEnd);
}

HRESULT TextImage::get_Caret(LONG* position)
{
    if (!position)
        return Fail(E_POINTER, IID_ITextImage, QStringLiteral("a result pointer is null"));
    *position = m_caret;
    return S_OK;
}
HRESULT TextImage::put_Caret(LONG position)
{
    // Caret and selection setters clamp instead of failing and raise no change.
    m_caret = ClampPosition(position);
    return S_OK;
}
HRESULT TextImage::get_SelStart(LONG* position)
{
    if (!position)
        return Fail(E_POINTER, IID_ITextImage, QStringLiteral("a result pointer is null"));
    *position = m_selStart;
    return S_OK;
}
HRESULT TextImage::put_SelStart(LONG position)
{
    // The two selection ends are set independently and not put in order, so a start behind the end
    // is kept as given.
    m_selStart = ClampPosition(position);
    return S_OK;
}
HRESULT TextImage::get_SelEnd(LONG* position)
{
    if (!position)
        return Fail(E_POINTER, IID_ITextImage, QStringLiteral("a result pointer is null"));
    *position = m_selEnd;
    return S_OK;
}
HRESULT TextImage::put_SelEnd(LONG position)
{
    m_selEnd = ClampPosition(position);
    return S_OK;
}

// The record: u32 size 96, then a font description (LOGFONTW). Face and styles go to the whole
// text; a height other than 0 becomes the size basis in twips with every character of size 1.
HRESULT TextImage::put_Font(const void* fontRecord)
{
    if (!fontRecord)
        return Fail(E_POINTER, IID_ITextImage, QStringLiteral("no font record was given"));
    std::uint32_t size = 0;
    // The record comes as an untyped pointer that may not be aligned for its members, so it is
    // read by copying. The size is read by itself first, so nothing beyond these 4 bytes is
    // touched until it has been accepted.
    std::memcpy(&size, fontRecord, 4);
    if (size != 4 + sizeof(LOGFONTW))
        return Fail(E_INVALIDARG, IID_ITextImage, QStringLiteral("the font record is %1 bytes, not 96").arg(size));
    LOGFONTW log;
    std::memcpy(&log, static_cast<const char*>(fontRecord) + 4, sizeof(LOGFONTW));
    TZorCharFormat f;
    // The four styles are named in every case, so a font record without bold or italic removes
    // them from the whole text.
    f.mask = CFM_FACE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    int n = 0;
    // Stops at 31 characters, which leaves the zeroed last element of the face as its NUL.
    while (n < 31 && log.lfFaceName[n]) {
        f.face[n] = log.lfFaceName[n];
        ++n;
    }
    // With no face name in the record, the characters keep the faces they have.
    if (n == 0)
        f.mask &= ~std::uint32_t(CFM_FACE);
    // A weight of 600 or more counts as bold, so semibold becomes bold and medium, 500, does not.
    f.effects = (log.lfWeight >= 600 ? CFE_BOLD : 0u) | (log.lfItalic ? CFE_ITALIC : 0u)
        | (log.lfUnderline ? CFE_UNDERLINE : 0u) | (log.lfStrikeOut ? CFE_STRIKEOUT : 0u);
    if (log.lfHeight != 0) {
        f.mask |= CFM_HEIGHT;
        f.height = 1.0;
        // The sign of the height is dropped, so -240 and 240 both give a basis of 240 twips, which
        // is 12 points. Each character gets height 1, so differences in size within the text are
        // levelled. A height of 0 leaves both basis and character sizes as they are.
        m_settings.units = TZorSizeUnits{Twips, double(std::abs(log.lfHeight))};
    }
    // This covers the insertion format too, so text typed later has the same font.
    m_text.SetAllAttributes(f);
    this->Changed();
    return S_OK;
}

HRESULT TextImage::put_Text(BSTR text)
{
    // A null BSTR empties the text. The new characters take the insertion format, and the labels
    // go with the old text.
    m_text.SetText(TextOf(text));
    // Positions in the old text mean nothing in the new one and may lie beyond its end, so they
    // all return to the start.
    m_caret = m_selStart = m_selEnd = 0;
    this->Changed();
    return S_OK;
}

HRESULT TextImage::SetInsertionFormat(const TZorCharFormat* format)
{
    if (!format)
        return Fail(E_POINTER, IID_ITextImage, QStringLiteral("no character format was given"));
    m_text.SetInsertionFormat(*format);
    return S_OK;
}

HRESULT TextImage::GetParaFormat(LONG position, LONG count, TZorParaFormat* format)
{
    // This and the three calls below pass straight to the shared styled-text methods, so their
    // errors name the styled-text interfaces and not ITextImage.
    return GetParagraphFormat(position, count, format);
}
HRESULT TextImage::SetParaFormat(LONG position, LONG count, const TZorParaFormat* format)
{
    return SetParagraphFormat(position, count, format);
}
HRESULT TextImage::GetCharFormat(LONG position, LONG count, TZorCharFormat* format)
{
    return GetRunAttributes(position, count, format);
}
HRESULT TextImage::SetCharFormat(LONG position, LONG count, const TZorCharFormat* format)
{
    return SetRunAttributes(position, count, format);
}

// Common frame of the measuring calls: it builds a layout for the frame and passes it to the given
// function, whose result it returns. The layout is local and gone afterwards, so the function must
// copy out what it needs. Nothing is cached: each call lays the text out again from the current
// text and settings, and no edit has to invalidate anything.
template <typename F>
HRESULT TextImage::Measure(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, REFIID iid, F&& with)
{
    if (!frame)
        return Fail(E_POINTER, iid, QStringLiteral("no frame was given"));
    try {
        // Without a context the frame is in the device context's logical units (the edit control).
        const TextPlacement placement = PlacementOf(dc, context ? *context : LogicalRenderContext(dc, *frame), *frame);
        const TextLayout layout(m_text, m_settings, placement);
        return with(layout);
    } catch (const zorimage_exception&) {
        // Units that cannot be mapped throw; here that becomes an error code, so that exception
        // does not cross the COM interface.
        return Fail(E_INVALIDARG, iid, QStringLiteral("the frame's units cannot be mapped through the render context"));
    }
}

HRESULT TextImage::GetLineCount(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, LONG, LONG* lines)
{
    if (!lines)
        return Fail(E_POINTER, IID_ITextImage, QStringLiteral("a result pointer is null"));
    return Measure(dc, context, frame, IID_ITextImage, [&](const TextLayout& l) {
        *lines = LONG(l.Lines().size());
        return S_OK;
    });
}

// The position is clamped, so one past the text reports the last place. The height is that of the
// line's box in the layout's own coordinates, before any rotation.
HRESULT TextImage::GetLineOfPosition(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, LONG,
                                     LONG position, LONG* line, LONG* lineHeight)
{
    if (!line || !lineHeight)
        return Fail(E_POINTER, IID_ITextImage, QStringLiteral("a result pointer is null"));
    return Measure(dc, context, frame, IID_ITextImage, [&](const TextLayout& l) {
        *line = l.LineOf(ClampPosition(position));
        *lineHeight = LONG(std::lround(l.LineBox(*line).height()));
        return S_OK;
    });
}

HRESULT TextImage::GetCaretRect(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, LONG, LONG position,
                                RECT* caret)
{
    if (!caret)
        return Fail(E_POINTER, IID_ITextImage, QStringLiteral("a result pointer is null"));
    return Measure(dc, context, frame, IID_ITextImage, [&](const TextLayout& l) {
        const int p = ClampPosition(position);
        // The caret is as high as its line, not as its character, and starts as a box of no width
        // at the position's x.
        const QRectF line = l.LineBox(l.LineOf(p));
        *caret = RectOf(l.Placement(), QRectF(l.XOf(p), line.top(), 0, line.height()));
        // Rounding a box of no width gives equal left and right edges, and such a rectangle is
        // empty; one pixel makes it visible. A tilted caret already has a width and is left alone.
        if (caret->right == caret->left)
            ++caret->right;
        return S_OK;
    });
}

HRESULT TextImage::HitTest(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, LONG, POINT point,
                           LONG* position, RECT* cell)
{
    if (!position || !cell)
        return Fail(E_POINTER, IID_ITextImage, QStringLiteral("a result pointer is null"));
    return Measure(dc, context, frame, IID_ITextImage, [&](const TextLayout& l) {
        // The point comes in device pixels, while the layout works in its own unrotated
        // coordinates, so the inverse of the placement's mapping is applied first. RectOf then
        // takes the cell found back to device pixels.
        const QPointF local = l.Placement().ToDevice().inverted().map(QPointF(point.x, point.y));
        *position = l.HitTest(local);
        *cell = RectOf(l.Placement(), l.CellBox(*position));
        return S_OK;
    });
}

HRESULT TextImage::GetLineRect(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, LONG, LONG position,
                               LONG* line, RECT* lineRect)
{
    if (!line || !lineRect)
        return Fail(E_POINTER, IID_ITextImage2, QStringLiteral("a result pointer is null"));
    return Measure(dc, context, frame, IID_ITextImage2, [&](const TextLayout& l) {
        *line = l.LineOf(ClampPosition(position));
        *lineRect = RectOf(l.Placement(), l.LineBox(*line));
        return S_OK;
    });
}

HRESULT TextImage::GetTextBounds(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, LONG, RECT* bounds)
{
    if (!bounds)
        return Fail(E_POINTER, IID_ITextImage3, QStringLiteral("a result pointer is null"));
    return Measure(dc, context, frame, IID_ITextImage3, [&](const TextLayout& l) {
        *bounds = RectOf(l.Placement(), l.Bounds());
        return S_OK;
    });
}

HRESULT TextImage::get_FitToFrame(VARIANT_BOOL* fits)
{
    if (!fits)
        return Fail(E_POINTER, IID_ITextImage3, QStringLiteral("a result pointer is null"));
    *fits = m_settings.fit ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
HRESULT TextImage::put_FitToFrame(VARIANT_BOOL fits)
{
    // Any value other than 0 counts as true, not just VARIANT_TRUE. This is the same setting that
    // put_FitMode writes.
    m_settings.fit = fits != 0;
    this->Changed();
    return S_OK;
}
HRESULT TextImage::GetSizeUnits(LONG* mode, double* value)
{
    if (!mode || !value)
        return Fail(E_POINTER, IID_ITextImage3, QStringLiteral("a result pointer is null"));
    *mode = m_settings.units.units;
    *value = m_settings.units.value;
    return S_OK;
}
HRESULT TextImage::PutSizeUnits(LONG mode, double value)
{
    if (!ValidUnits(mode, value))
        return Fail(E_INVALIDARG, IID_ITextImage3, QStringLiteral("size units %1 with the value %2 are not valid").arg(mode).arg(value));
    // Putting back the units in force changes nothing drawn: no change is raised for it.
    if (m_settings.units.units == mode && m_settings.units.value == value)
        return S_OK;
    m_settings.units = TZorSizeUnits{mode, value};
    this->Changed();
    return S_OK;
}
HRESULT TextImage::GetScale(double* scale)
{
    if (!scale)
        return Fail(E_POINTER, IID_ITextImage3, QStringLiteral("a result pointer is null"));
    *scale = m_settings.scale;
    return S_OK;
}
HRESULT TextImage::PutScale(double scale)
{
    // A scale of 0 is accepted; MeasureFit treats it as 1 so as not to divide by it.
    if (!std::isfinite(scale) || scale < 0)
        return Fail(E_INVALIDARG, IID_ITextImage3, QStringLiteral("the scale %1 is not valid").arg(scale));
    m_settings.scale = scale;
    this->Changed();
    return S_OK;
}
HRESULT TextImage::SetLabel(LONG start, LONG length, BSTR label)
{
    const QString name = TextOf(label);
    if (name.isEmpty())
        return Fail(E_INVALIDARG, IID_ITextImage3, QStringLiteral("a label needs a name"));
    // AddLabel clamps the range and leaves out an empty or repeated one without telling; the call
    // still answers S_OK and raises a change.
    m_text.AddLabel(name, start, length);
    this->Changed();
    return S_OK;
}
HRESULT TextImage::GetWrap(LONG* wrap)
{
    if (!wrap)
        return Fail(E_POINTER, IID_ITextImage4, QStringLiteral("a result pointer is null"));
    *wrap = m_settings.wrap;
    return S_OK;
}
HRESULT TextImage::PutWrap(LONG wrap)
{
    m_settings.wrap = wrap;
    this->Changed();
    return S_OK;
}
HRESULT TextImage::GetVerticalAlignment(LONG* alignment)
{
    if (!alignment)
        return Fail(E_POINTER, IID_ITextImage4, QStringLiteral("a result pointer is null"));
    *alignment = m_settings.vertical;
    return S_OK;
}
HRESULT TextImage::PutVerticalAlignment(LONG alignment)
{
    // Checked here with the same limits as in LoadSelf, so a value that was accepted can also be
    // loaded again.
    if (alignment < AlignTop || alignment > AlignBottom)
        return Fail(E_INVALIDARG, IID_ITextImage4, QStringLiteral("the vertical alignment %1 is not 0, 1 or 2").arg(alignment));
    m_settings.vertical = alignment;
    this->Changed();
    return S_OK;
}
HRESULT TextImage::put_FromMultiple(LONG on)
{
    m_settings.fromMultiple = on != 0;
    this->Changed();
    return S_OK;
}
HRESULT TextImage::put_Size(const TZorSizeUnits* size)
{
    if (!size)
        return Fail(E_POINTER, IID_IStyledText3, QStringLiteral("no size was given"));
    if (!ValidUnits(size->units, size->value))
        return Fail(E_INVALIDARG, IID_IStyledText3, QStringLiteral("the size %2 in units %1 is not valid").arg(size->units).arg(size->value));
    // Sets the same basis as PutSizeUnits, but raises a change even when the units are already in
    // force.
    m_settings.units = *size;
    this->Changed();
    return S_OK;
}
HRESULT TextImage::put_FitMode(LONG mode)
{
    m_settings.fit = mode != 0;
    this->Changed();
    return S_OK;
}
HRESULT TextImage::put_FitScale(double scale)
{
    if (!std::isfinite(scale) || scale < 0)
        return Fail(E_INVALIDARG, IID_IStyledText3, QStringLiteral("the fit scale %1 is not valid").arg(scale));
    // Kept apart from the scale of PutScale: each has its own setting and its own field in the
    // stored record.
    m_settings.fitScale = scale;
    this->Changed();
    return S_OK;
}
HRESULT TextImage::MeasureFit(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, LONG, double* size)
{
    if (!size)
        return Fail(E_POINTER, IID_IStyledText3, QStringLiteral("a result pointer is null"));
    return Measure(dc, context, frame, IID_IStyledText3, [&](const TextLayout& l) {
        const double fit = l.FitFactor();
        // Written as a negated comparison so that a NaN is refused along with 0 and negative
        // factors.
        if (!(fit > 0))
            return Fail(ZI_E_EMPTY, IID_IStyledText3, QStringLiteral("the text has nothing to fit in its frame"));
        *size = fit / (m_settings.scale > 0 ? m_settings.scale : 1.0);
        return S_OK;
    });
}

HRESULT TextImage::DrawSelf(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip&, LONG,
                            IRenderIcmCallback*)
{
    // The same three inputs as in Measure, so caret and hit-test answers for a frame match the
    // characters drawn in it.
    const TextLayout layout(m_text, m_settings, PlacementOf(dc, context, frame));
    layout.Draw(dc);
    return S_OK;
}

ComPtr<ImageItem> TextImage::NewItem() const
{
    ComPtr<TextImage> made = MakeCom<TextImage>();
    return ComPtr<ImageItem>(made.Get());
}

HRESULT TextImage::CopySelf(ImageItem& from, CopyKind)
{
    // The cast is not checked at run time: the source must be a TextImage. The copy kind makes no
    // difference; text, settings, caret and selection are copied in every case.
    const auto& other = static_cast<const TextImage&>(from);
    m_text = other.m_text;
    m_settings = other.m_settings;
    m_caret = other.m_caret;
    m_selStart = other.m_selStart;
    m_selEnd = other.m_selEnd;
    return S_OK;
}

// Order and widths are the stored form, and LoadSelf reads them back one by one. The text goes
// before the positions, because the loader needs its length to check them.
HRESULT TextImage::SaveSelf(ItemWriter& out)
{
    out.U16(kTextRecordVersion);
    m_text.Write(out);
    WriteUnits(out, m_settings.units);
    out.F64(m_settings.scale);
    out.U8(m_settings.fit ? 1 : 0);
    out.F64(m_settings.fitScale);
    out.I32(m_settings.wrap);
    out.I32(m_settings.vertical);
    out.U8(m_settings.fromMultiple ? 1 : 0);
    out.I32(m_caret);
    out.I32(m_selStart);
    out.I32(m_selEnd);
    return S_OK;
}

HRESULT TextImage::LoadSelf(ItemReader& in)
{
    // The tests run from left to right and stop at the first failure, so the text is not read
    // under a foreign version. Fail marks the reader even when the cause was a wrong version or
    // bad units, which do not mark it themselves.
    if (in.U16() != kTextRecordVersion || !m_text.Read(in) || !ReadUnits(in, &m_settings.units)) {
        in.Fail();
        return ZI_E_BADSTREAM;
    }
    m_settings.scale = in.F64();
    // Both switches are read as numbers first, so that a byte other than 0 or 1 is refused instead
    // of passing for true.
    const quint8 fit = in.U8();
    m_settings.fitScale = in.F64();
    m_settings.wrap = in.I32();
    m_settings.vertical = in.I32();
    const quint8 multiple = in.U8();
    m_caret = in.I32();
    m_selStart = in.I32();
    m_selEnd = in.I32();
    // Taken from the text just read, so the stored caret and selection are checked against that
    // text and not the item's earlier one.
    const int last = m_text.Length() - 1;
    // One check covers all the reads above, with the limits that the setters apply. The isfinite
    // tests are needed because a NaN is not less than 0 and would otherwise pass.
    if (!in.Ok() || fit > 1 || multiple > 1 || !std::isfinite(m_settings.scale) || m_settings.scale < 0
        || !std::isfinite(m_settings.fitScale) || m_settings.fitScale < 0 || m_settings.vertical < AlignTop
        || m_settings.vertical > AlignBottom || m_caret < 0 || m_caret > last || m_selStart < 0 || m_selStart > last
        || m_selEnd < 0 || m_selEnd > last) {
        in.Fail();
        return ZI_E_BADSTREAM;
    }
    m_settings.fit = fit == 1;
    m_settings.fromMultiple = multiple == 1;
    return S_OK;
}

// CurvedTextImage.

CurvedTextImage::CurvedTextImage() { m_units = TZorSizeUnits{Parent, 0.2}; }

const CLSID& CurvedTextImage::ClassId() const { return CLSID_CurvedTextImage; }
QString CurvedTextImage::SourceName() const { return QStringLiteral("zorImage.CurvedTextImage"); }

HRESULT CurvedTextImage::GetAlignment(LONG* alignment)
{
    if (!alignment)
        return Fail(E_POINTER, IID_ICurvedTextImage, QStringLiteral("a result pointer is null"));
    *alignment = m_alignment;
    return S_OK;
}
HRESULT CurvedTextImage::PutAlignment(LONG alignment)
{
    // One alignment serves the whole curved text and is handed to its layout; it is separate from
    // the paragraph alignments in the styled text.
    if (alignment < AlignLeft || alignment > AlignRight)
        return Fail(E_INVALIDARG, IID_ICurvedTextImage, QStringLiteral("the alignment %1 is not 0, 1 or 2").arg(alignment));
    m_alignment = alignment;
    this->Changed();
    return S_OK;
}
HRESULT CurvedTextImage::GetKerning(double* kerning)
{
    if (!kerning)
        return Fail(E_POINTER, IID_ICurvedTextImage, QStringLiteral("a result pointer is null"));
    *kerning = m_kerning;
    return S_OK;
}
HRESULT CurvedTextImage::PutKerning(double kerning)
{
    // Kerning may be 0 but not negative. It also enters FitFactor, so in fit mode it affects the
    // size of the characters as well as their spacing.
    if (!std::isfinite(kerning) || kerning < 0)
        return Fail(E_INVALIDARG, IID_ICurvedTextImage, QStringLiteral("the kerning %1 is not valid").arg(kerning));
    m_kerning = kerning;
    this->Changed();
    return S_OK;
}
HRESULT CurvedTextImage::GetScale(double* scale)
{
    if (!scale)
        return Fail(E_POINTER, IID_ICurvedTextImage, QStringLiteral("a result pointer is null"));
    *scale = m_scale;
    return S_OK;
}
HRESULT CurvedTextImage::PutScale(double scale)
{
    if (!std::isfinite(scale) || scale < 0)
        return Fail(E_INVALIDARG, IID_ICurvedTextImage, QStringLiteral("the scale %1 is not valid").arg(scale));
    m_scale = scale;
    this->Changed();
    return S_OK;
}
HRESULT CurvedTextImage::GetSizeUnits(LONG* mode, double* value)
{
    if (!mode || !value)
        return Fail(E_POINTER, IID_ICurvedTextImage, QStringLiteral("a result pointer is null"));
    *mode = m_units.units;
    *value = m_units.value;
    return S_OK;
}
HRESULT CurvedTextImage::PutSizeUnits(LONG mode, double value)
{
    if (!ValidUnits(mode, value))
        return Fail(E_INVALIDARG, IID_ICurvedTextImage, QStringLiteral("size units %1 with the value %2 are not valid").arg(mode).arg(value));
    m_units = TZorSizeUnits{mode, value};
    this->Changed();
    return S_OK;
}
HRESULT CurvedTextImage::put_Size(const TZorSizeUnits* size)
{
    if (!size)
        return Fail(E_POINTER, IID_IStyledText3, QStringLiteral("no size was given"));
    // Takes the same checks and the same change notice as PutSizeUnits; an invalid size is
    // therefore reported under ICurvedTextImage.
    return PutSizeUnits(size->units, size->value);
}
// Fitted, the characters are as large as the arc allows, times the scale.
HRESULT CurvedTextImage::put_FitMode(LONG mode)
{
    m_fit = mode != 0;
    this->Changed();
    return S_OK;
}
HRESULT CurvedTextImage::put_FitScale(double scale)
{
    // The value is checked although it is not kept, so a bad number gets the same error as from a
    // TextImage.
    if (!std::isfinite(scale) || scale < 0)
        return Fail(E_INVALIDARG, IID_IStyledText3, QStringLiteral("the fit scale %1 is not valid").arg(scale));
    return S_OK; // a curved text's fit is measured anew every time
}
HRESULT CurvedTextImage::MeasureFit(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, LONG, double* size)
{
    if (!frame || !size)
        return Fail(E_POINTER, IID_IStyledText3, QStringLiteral("no frame or result was given"));
    try {
        // As in TextImage::Measure, without a context the frame is taken in the device context's
        // logical units.
        const TZorRenderContext own = context ? *context : LogicalRenderContext(dc, *frame);
        // The item's scale is left out here, while Factor multiplies by it: with a fit of 0.5 and
        // a scale of 2 this answers 0.5, and the text is drawn at 1.0 when fitted.
        const double fit = CurvedTextLayout::FitFactor(m_text, m_kerning, PlacementOf(dc, own, *frame));
        if (!(fit > 0))
            return Fail(ZI_E_EMPTY, IID_IStyledText3, QStringLiteral("the text has nothing to fit along its arc"));
        *size = fit;
        return S_OK;
    } catch (const zorimage_exception&) {
        return Fail(E_INVALIDARG, IID_IStyledText3, QStringLiteral("the frame's units cannot be mapped through the render context"));
    }
}

// Picks the factor for drawing. Fitted, it is measured from text, kerning and arc, and the size
// units play no part; a scale of 0 counts as 1. Otherwise it follows from the size units and the
// scale.
double CurvedTextImage::Factor(const TextPlacement& placement) const
{
    if (m_fit)
        return CurvedTextLayout::FitFactor(m_text, m_kerning, placement) * (m_scale > 0 ? m_scale : 1.0);
    return CurvedTextLayout::Factor(m_units, m_scale, placement);
}

HRESULT CurvedTextImage::DrawSelf(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip&, LONG,
                                  IRenderIcmCallback*)
{
    // One placement serves both the factor and the layout, so the size is worked out for the same
    // arc the characters are set on.
    const TextPlacement placement = PlacementOf(dc, context, frame);
    const CurvedTextLayout layout(m_text, Factor(placement), m_kerning, m_alignment, placement);
    layout.Draw(dc);
    return S_OK;
}

ComPtr<ImageItem> CurvedTextImage::NewItem() const
{
    ComPtr<CurvedTextImage> made = MakeCom<CurvedTextImage>();
    return ComPtr<ImageItem>(made.Get());
}

HRESULT CurvedTextImage::CopySelf(ImageItem& from, CopyKind)
{
    // Not checked at run time: the source must be a CurvedTextImage. A field added to this class
    // has to be added here as well as in SaveSelf and LoadSelf, or copies lose it.
    const auto& other = static_cast<const CurvedTextImage&>(from);
    m_text = other.m_text;
    m_insertPoint = other.m_insertPoint;
    m_units = other.m_units;
    m_scale = other.m_scale;
    m_kerning = other.m_kerning;
    m_alignment = other.m_alignment;
    m_fit = other.m_fit;
    return S_OK;
}

HRESULT CurvedTextImage::SaveSelf(ItemWriter& out)
{
    // Begins like a TextImage record, with version, text and units, and then differs; nothing in
    // it tells the two classes apart, so each must be read by its own LoadSelf.
    out.U16(kTextRecordVersion);
    m_text.Write(out);
    WriteUnits(out, m_units);
    out.F64(m_scale);
    out.F64(m_kerning);
    out.I32(m_alignment);
    out.I32(m_insertPoint);
    out.U8(m_fit ? 1 : 0);
    return S_OK;
}

HRESULT CurvedTextImage::LoadSelf(ItemReader& in)
{
    if (in.U16() != kTextRecordVersion || !m_text.Read(in) || !ReadUnits(in, &m_units)) {
        in.Fail();
        return ZI_E_BADSTREAM;
    }
    m_scale = in.F64();
    m_kerning = in.F64();
    m_alignment = in.I32();
    m_insertPoint = in.I32();
    const quint8 fit = in.U8();
    // Any byte but 1 reads as false at first; the check below then refuses values above 1.
    m_fit = fit == 1;
    // The insert point must lie before the text's length, so at most on the closing paragraph end,
    // the same limit that SetInsertPoint applies.
    if (!in.Ok() || fit > 1 || !std::isfinite(m_scale) || m_scale < 0 || !std::isfinite(m_kerning) || m_kerning < 0
        || m_alignment < AlignLeft || m_alignment > AlignRight || m_insertPoint < 0 || m_insertPoint >= m_text.Length()) {
        in.Fail();
        return ZI_E_BADSTREAM;
    }
    return S_OK;
}

} // namespace zorImage
