// The row-names image: its interface, persistence, cloning and drawing.
#include "imagelib/imagerownames.h"
#include "imagelib/namesfont.h"

#include "imagelib/imagecolumnnames.h"
#include "imagelib/renderdc.h"
#include "platform/gdi/gdi.h"

#include <cmath>

using namespace zorImage;

namespace imagelib {

namespace {
// Wraps a CRowNames object as a COM image. The property methods pass values between the interface
// and m_names, the archive methods store and load it, and DrawSelf turns the frame into points,
// pixels and an angle before m_names draws the text. Getters check their out pointer through small
// helpers, while setters and row methods do their work inside Guarded. Loading takes two steps:
// ReadClassData reads into a separate object, and the function it returns puts the result in
// place.
template <typename T> HRESULT Out(T* out, T value)
{
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}
// The interface carries switches as SHORT, so true leaves as 1 and false as 0.
SHORT Flag(bool on) { return on ? 1 : 0; }

HRESULT TextOut(const QString& text, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = SysAllocQString(text);
    // A null string is a failure only when there was text to copy; for empty text it still counts
    // as success.
    return *out || text.isEmpty() ? S_OK : E_OUTOFMEMORY;
}
} // namespace

HRESULT CZorRowNamesImage::QueryClassInterface(REFIID iid, void** object)
{
    // Answers only for the class's own interface. The cast selects the IRowNamesImage part of the
    // object, whose address differs from that of the image base, and the reference added belongs
    // to the caller.
    if (iid != IID_IRowNamesImage)
        return E_NOINTERFACE;
    *object = static_cast<IRowNamesImage*>(this);
    AddRef();
    return S_OK;
}

ComPtr<IImage> CZorRowNamesImage::CloneSelf() const
{
    auto* copy = new CZorRowNamesImage(*this);
    // Attach takes over the pointer without adding a reference, so the returned ComPtr is the
    // copy's owner.
    return ComPtr<IImage>::Attach(copy->AsImage());
}

// --- Persistence --------------------------------------------------------------------------------

void CZorRowNamesImage::WriteClassData(CZorArchive& archive) { m_names.WriteRowNames(archive); }

std::function<void()> CZorRowNamesImage::ReadClassData(CZorArchive& archive)
{
    // If reading throws, m_names still holds its old rows and settings, because only the returned
    // function assigns to it. The shared pointer keeps the read data alive inside that function,
    // which also holds this image's plain address and so must run while the image exists.
    auto read = std::make_shared<CRowNames>();
    read->ReadRowNames(archive);
    return [this, read] { m_names = *read; };
}

void CZorRowNamesImage::AfterLoad()
{
    TZorPosition position = GetPosition();
    if (position.units == Raw1) {
        // Not a change the user made: the flag stays as the load left it.
        const bool modified = IsModified();
        // The flag has to be read before this call and put back after it, so that moving the item
        // cannot alter it.
        SetPosition(TZorPosition{Parent, 0.5, 0.5});
        SetModified(modified);
    }
}

// --- Drawing ------------------------------------------------------------------------------------

void CZorRowNamesImage::DrawSelf(CZorRenderDC& target, const TZorRenderContext& context, const TZorFrame& frame,
                                 const TZorClip& clip, LONG flags)
{
    HDC dc = target.Handle();
    // A frame in either of these units draws nothing and raises no error.
    if (frame.units == Raw1 || frame.units == Parent)
        return;
    if (!IsFrameVisible(context, frame))
        return;
    const TZorFrame inches = frame.ConvertTo(Inches);
    // There are 72 points to an inch, so a frame 2 inches wide is 144 points wide.
    const float widthPt = float(inches.width * 72), heightPt = float(inches.height * 72);
    const TZorFrame centre = PointToDevice(context, frame.units, frame.cx, frame.cy);
    const TZorFrame size = SizeToDevice(context, frame.units, frame.width, frame.height, frame.rotation);
    // The rotation is set to 0 here because the angle goes to Draw separately; the rectangle is
    // the box of the text before it is turned.
    TZorFrame device{Raw0, centre.cx, centre.cy, size.width, size.height, 0};
    const TZorRect ir = device.GetRect();
    const RECT rect{ir.left, ir.top, ir.right, ir.bottom};
    // Pixels per inch are worked out from the frame itself: 600 pixels over 2 inches give 300. A
    // frame without width or height gets 0, which avoids the division and later skips the drawing.
    const int resX = inches.width != 0 ? int(std::trunc(size.width / inches.width)) : 0;
    const int resY = inches.height != 0 ? int(std::trunc(size.height / inches.height)) : 0;
    const double r = frame.rotation - std::trunc(frame.rotation);
    // Whole turns are dropped and the rest becomes tenths of a degree: 1.25 leaves 0.25, which is
    // 900. The sign is kept, so -0.25 gives -900.
    const int angle = int(std::trunc(r * 360 * 10));
    // Must stay a named variable: the clip region is selected until the function ends, and Draw
    // has to run within that time.
    ClipRegionScope region(clip, dc, context);
    if (resX > 0 && resY > 0)
        m_names.Draw(dc, widthPt, heightPt, rect, angle, resX, resY, (flags & 2) != 0);
}

// --- IRowNamesImage -----------------------------------------------------------------------------

HRESULT CZorRowNamesImage::get_LabelFont(IFont** font)
{
    return CZorColumnNamesImage::FontOut(m_names.LabelFont(), font);
}

HRESULT CZorRowNamesImage::get_NamesFont(IFont** font)
{
    return CZorColumnNamesImage::FontOut(m_names.NamesFont(), font);
}

// Both font setters share this path; the member pointer says which of the two fonts in m_names
// takes the converted description.
HRESULT CZorRowNamesImage::PutFont(IFont* font, void (CRowNames::*set)(const FONTDESC&))
{
    return Guarded([&] {
        return CZorColumnNamesImage::FontInto(font, m_names, set);
    });
}

HRESULT CZorRowNamesImage::put_LabelFont(IFont* font) { return PutFont(font, &CRowNames::SetLabelFont); }
HRESULT CZorRowNamesImage::put_NamesFont(IFont* font) { return PutFont(font, &CRowNames::SetNamesFont); }

HRESULT CZorRowNamesImage::get_LabelColor(COLORREF* c) { return Out(c, m_names.LabelColor()); }
HRESULT CZorRowNamesImage::get_NamesColor(COLORREF* c) { return Out(c, m_names.NamesColor()); }
// The getters read m_names directly and return E_POINTER for a null out pointer.
HRESULT CZorRowNamesImage::get_ScaleTogether(SHORT* on) { return Out(on, Flag(m_names.ScaleTogether())); }
HRESULT CZorRowNamesImage::get_LabelGap(SHORT* percent) { return Out(percent, m_names.LabelGap()); }
HRESULT CZorRowNamesImage::get_RowSpacing(SHORT* percent) { return Out(percent, m_names.RowSpacing()); }
HRESULT CZorRowNamesImage::get_AlignBlock(SHORT* on) { return Out(on, Flag(m_names.AlignBlock())); }
HRESULT CZorRowNamesImage::get_BlockAlignment(LONG* a) { return Out(a, m_names.BlockAlignment()); }
HRESULT CZorRowNamesImage::get_VerticalAlignment(LONG* a) { return Out(a, m_names.VerticalAlignment()); }
HRESULT CZorRowNamesImage::get_LabelAlignment(LONG* a) { return Out(a, m_names.LabelAlignment()); }
HRESULT CZorRowNamesImage::get_NamesAlignment(LONG* a) { return Out(a, m_names.NamesAlignment()); }
HRESULT CZorRowNamesImage::get_Spare(SHORT* value) { return Out(value, m_names.Spare()); }
HRESULT CZorRowNamesImage::get_Separator(BSTR* text) { return TextOut(m_names.Separator(), text); }
HRESULT CZorRowNamesImage::get_RowEnd(BSTR* text) { return TextOut(m_names.RowEnd(), text); }

// A setter stores its value; like the rows, it leaves the dirty flag alone.
#define ROWNAMES_PUT(setter, value)                                                                          \
    return Guarded([&] {                                                                                     \
        m_names.setter(value);                                                                               \
        return S_OK;                                                                                         \
    })

// The setters hand their value on without a range check of their own; limits, if wanted, belong in
// CRowNames.
HRESULT CZorRowNamesImage::put_LabelColor(COLORREF c) { ROWNAMES_PUT(SetLabelColor, c); }
HRESULT CZorRowNamesImage::put_NamesColor(COLORREF c) { ROWNAMES_PUT(SetNamesColor, c); }
// Any value other than 0 switches this on, so the -1 that COM uses for true works as well as 1.
HRESULT CZorRowNamesImage::put_ScaleTogether(SHORT on) { ROWNAMES_PUT(SetScaleTogether, on != 0); }
HRESULT CZorRowNamesImage::put_LabelGap(SHORT percent) { ROWNAMES_PUT(SetLabelGap, percent); }
HRESULT CZorRowNamesImage::put_RowSpacing(SHORT percent) { ROWNAMES_PUT(SetRowSpacing, percent); }
HRESULT CZorRowNamesImage::put_AlignBlock(SHORT on) { ROWNAMES_PUT(SetAlignBlock, on != 0); }
HRESULT CZorRowNamesImage::put_BlockAlignment(LONG a) { ROWNAMES_PUT(SetBlockAlignment, a); }
HRESULT CZorRowNamesImage::put_VerticalAlignment(LONG a) { ROWNAMES_PUT(SetVerticalAlignment, a); }
HRESULT CZorRowNamesImage::put_LabelAlignment(LONG a) { ROWNAMES_PUT(SetLabelAlignment, a); }
HRESULT CZorRowNamesImage::put_NamesAlignment(LONG a) { ROWNAMES_PUT(SetNamesAlignment, a); }
HRESULT CZorRowNamesImage::put_Spare(SHORT value) { ROWNAMES_PUT(SetSpare, value); }
// The line end follows the separator.
HRESULT CZorRowNamesImage::put_Separator(BSTR text)
{
    return Guarded([&] {
        m_names.SetSeparator(BstrToQString(text));
        return S_OK;
    });
}
// The text is converted inside Guarded, since the macro places its value argument in the lambda.
HRESULT CZorRowNamesImage::put_RowEnd(BSTR text) { ROWNAMES_PUT(SetRowEnd, BstrToQString(text)); }

#undef ROWNAMES_PUT

HRESULT CZorRowNamesImage::AddRow(BSTR label, SHORT* index)
{
    return Guarded([&] {
        // Checked before the row is added, so a call with a null index leaves the rows as they
        // were.
        if (!index)
            ZOR_THROW_OLE(E_POINTER);
        *index = SHORT(m_names.AddRow(BstrToQString(label)));
        return S_OK;
    });
}

HRESULT CZorRowNamesImage::AddName(SHORT row, BSTR name, SHORT* index)
{
    return Guarded([&] {
        // As in AddRow, the pointer is tested first, so a refused call adds no name.
        if (!index)
            ZOR_THROW_OLE(E_POINTER);
        *index = SHORT(m_names.AddName(row, BstrToQString(name)));
        return S_OK;
    });
}

HRESULT CZorRowNamesImage::ClearRows()
{
    return Guarded([&] {
        // Does not call SetModified, so a page can empty and refill the rows while the image's
        // dirty flag stays as it was.
        m_names.ClearRows();
        return S_OK;
    });
}

} // namespace imagelib
