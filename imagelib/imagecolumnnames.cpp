// The column-names image: its interface, persistence, cloning and drawing.
#include "imagelib/imagecolumnnames.h"

#include "imagelib/renderdc.h"
#include "platform/gdi/gdi.h"

#include <cmath>

using namespace zorImage;

namespace imagelib {

namespace {
template <typename T> HRESULT Out(T* out, T value)
{
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}
SHORT Flag(bool on) { return on ? 1 : 0; }
} // namespace

HRESULT CZorColumnNamesImage::QueryClassInterface(REFIID iid, void** object)
{
    if (iid != IID_IColumnNamesImage)
        return E_NOINTERFACE;
    *object = static_cast<IColumnNamesImage*>(this);
    AddRef();
    return S_OK;
}

ComPtr<IImage> CZorColumnNamesImage::CloneSelf() const
{
    auto* copy = new CZorColumnNamesImage(*this);
    return ComPtr<IImage>::Attach(copy->AsImage());
}

// --- Persistence --------------------------------------------------------------------------------

void CZorColumnNamesImage::WriteClassData(CZorArchive& archive) { m_names.WriteArchiveColumnNames(archive); }

std::function<void()> CZorColumnNamesImage::ReadClassData(CZorArchive& archive)
{
    auto read = std::make_shared<CColumnNames>();
    read->ReadArchiveColumnNames(archive);
    return [this, read] { m_names = *read; };
}

void CZorColumnNamesImage::AfterLoad()
{
    TZorPosition position = GetPosition();
    if (position.units == Raw1) {
        position = TZorPosition{Parent, 0.5, 0.5};
        // Not a change the user made: the flag stays as the load left it.
        const bool modified = IsModified();
        SetPosition(position);
        SetModified(modified);
    }
}

// --- Drawing ------------------------------------------------------------------------------------

void CZorColumnNamesImage::DrawSelf(CZorRenderDC& target, const TZorRenderContext& context, const TZorFrame& frame,
                                    const TZorClip& clip, LONG flags)
{
    HDC dc = target.Handle();
    if (!IsFrameVisible(context, frame))
        return;
    if (frame.units == Raw1 || frame.units == Parent)
        return;
    const TZorFrame centre = PointToDevice(context, frame.units, frame.cx, frame.cy);
    const TZorFrame size = SizeToDevice(context, frame.units, frame.width, frame.height, frame.rotation);
    const TZorFrame device{Raw0, centre.cx, centre.cy, size.width, size.height, frame.rotation};
    const TZorRect ir = device.GetRect();
    const RECT rect{ir.left, ir.top, ir.right, ir.bottom};
    const TZorFrame inches = frame.ConvertTo(Inches);
    const TZorFrame inchDevice = SizeToDevice(context, Inches, inches.width, inches.height, frame.rotation);
    double r = frame.rotation;
    if (r != 0)
        r -= std::trunc(r);
    const int angle = int(std::trunc(r * 360 * 10));
    HRGN region = MakeClipRegion(clip, dc, context);
    if (region)
        SelectClipRgn(dc, region);
    const int resX = inches.width != 0 ? int(std::trunc(inchDevice.width / inches.width)) : 0;
    const int resY = inches.height != 0 ? int(std::trunc(inchDevice.height / inches.height)) : 0;
    const float widthPt = float(inches.width * 72), heightPt = float(inches.height * 72);
    if (resX > 0 && resY > 0)
        m_names.Draw(dc, widthPt, heightPt, rect, angle, resX, resY, (flags & 2) != 0);
    SelectClipRgn(dc, nullptr);
    if (region)
        DeleteObject(region);
}

// --- IColumnNamesImage --------------------------------------------------------------------------

HRESULT CZorColumnNamesImage::FontOut(const FONTDESC& description, IFont** font)
{
    if (!font)
        return E_POINTER;
    return OleCreateFontIndirect(&description, IID_IFont, reinterpret_cast<void**>(font));
}

HRESULT CZorColumnNamesImage::FontIn(IFont* font, FONTDESC* d, QString* name)
{
    if (!font)
        return E_POINTER;
    BOOL strike = 0, underline = 0, italic = 0;
    SHORT charset = 0, weight = 0;
    CY size{};
    BSTR face = nullptr;
    HRESULT hr = font->get_Strikethrough(&strike);
    if (SUCCEEDED(hr))
        hr = font->get_Underline(&underline);
    if (SUCCEEDED(hr))
        hr = font->get_Italic(&italic);
    if (SUCCEEDED(hr))
        hr = font->get_Charset(&charset);
    if (SUCCEEDED(hr))
        hr = font->get_Weight(&weight);
    if (SUCCEEDED(hr))
        hr = font->get_Size(&size);
    if (SUCCEEDED(hr))
        hr = font->get_Name(&face);
    if (FAILED(hr))
        return hr;
    *name = BstrToQString(face);
    SysFreeString(face);
    d->cbSizeofstruct = 32;
    d->fStrikethrough = strike;
    d->fUnderline = underline;
    d->fItalic = italic;
    d->sCharset = charset;
    d->sWeight = weight;
    d->cySize = size;
    return S_OK;
}

HRESULT CZorColumnNamesImage::get_HeadingFont(IFont** font) { return FontOut(m_names.HeadingFont(), font); }
HRESULT CZorColumnNamesImage::get_NamesFont(IFont** font) { return FontOut(m_names.NamesFont(), font); }

HRESULT CZorColumnNamesImage::put_HeadingFont(IFont* font)
{
    return Guarded([&] { return FontInto(font, m_names, &CColumnNames::SetHeadingFont); });
}

HRESULT CZorColumnNamesImage::put_NamesFont(IFont* font)
{
    return Guarded([&] { return FontInto(font, m_names, &CColumnNames::SetNamesFont); });
}

HRESULT CZorColumnNamesImage::get_HeadingColor(LONG* color) { return Out(color, LONG(m_names.HeadingColor())); }
HRESULT CZorColumnNamesImage::get_NamesColor(LONG* color) { return Out(color, LONG(m_names.NamesColor())); }
HRESULT CZorColumnNamesImage::get_ScaleHeadings(SHORT* on) { return Out(on, Flag(m_names.ScaleHeadings())); }
HRESULT CZorColumnNamesImage::get_ColumnSpacing(SHORT* percent) { return Out(percent, m_names.ColumnSpacing()); }
HRESULT CZorColumnNamesImage::get_HeadingSpacing(SHORT* percent) { return Out(percent, m_names.HeadingSpacing()); }
HRESULT CZorColumnNamesImage::get_PackColumns(SHORT* on) { return Out(on, Flag(m_names.PackColumns())); }
HRESULT CZorColumnNamesImage::get_ColumnAlignment(LONG* a) { return Out(a, m_names.ColumnAlignment()); }
HRESULT CZorColumnNamesImage::get_VerticalAlignment(LONG* a) { return Out(a, m_names.VerticalAlignment()); }
HRESULT CZorColumnNamesImage::get_TextAlignment(LONG* a) { return Out(a, m_names.TextAlignment()); }
HRESULT CZorColumnNamesImage::get_FlowNames(SHORT* on) { return Out(on, Flag(m_names.FlowNames())); }

#define ZOR_SETTER(call)                                                                                     \
    return Guarded([&] {                                                                                     \
        call;                                                                                                \
        return S_OK;                                                                                         \
    })

HRESULT CZorColumnNamesImage::put_HeadingColor(LONG color) { ZOR_SETTER(m_names.SetHeadingColor(COLORREF(color))); }
HRESULT CZorColumnNamesImage::put_NamesColor(LONG color) { ZOR_SETTER(m_names.SetNamesColor(COLORREF(color))); }
HRESULT CZorColumnNamesImage::put_ScaleHeadings(SHORT on) { ZOR_SETTER(m_names.SetScaleHeadings(on != 0)); }
HRESULT CZorColumnNamesImage::put_ColumnSpacing(SHORT percent) { ZOR_SETTER(m_names.SetColumnSpacing(percent)); }
HRESULT CZorColumnNamesImage::put_HeadingSpacing(SHORT percent) { ZOR_SETTER(m_names.SetHeadingSpacing(percent)); }
HRESULT CZorColumnNamesImage::put_PackColumns(SHORT on) { ZOR_SETTER(m_names.SetPackColumns(on != 0)); }
HRESULT CZorColumnNamesImage::put_ColumnAlignment(LONG a) { ZOR_SETTER(m_names.SetColumnAlignment(a)); }
HRESULT CZorColumnNamesImage::put_VerticalAlignment(LONG a) { ZOR_SETTER(m_names.SetVerticalAlignment(a)); }
HRESULT CZorColumnNamesImage::put_TextAlignment(LONG a) { ZOR_SETTER(m_names.SetTextAlignment(a)); }
HRESULT CZorColumnNamesImage::put_Separator(BSTR text) { ZOR_SETTER(m_names.SetSeparator(BstrToQString(text))); }
HRESULT CZorColumnNamesImage::put_Terminator(BSTR text) { ZOR_SETTER(m_names.SetTerminator(BstrToQString(text))); }
HRESULT CZorColumnNamesImage::put_FlowNames(SHORT on) { ZOR_SETTER(m_names.SetFlowNames(on != 0)); }
HRESULT CZorColumnNamesImage::ClearColumns() { ZOR_SETTER(m_names.ClearColumns()); }

#undef ZOR_SETTER

HRESULT CZorColumnNamesImage::get_Separator(BSTR* text)
{
    if (!text)
        return E_POINTER;
    *text = SysAllocQString(m_names.Separator());
    return *text || m_names.Separator().isEmpty() ? S_OK : E_OUTOFMEMORY;
}

HRESULT CZorColumnNamesImage::get_Terminator(BSTR* text)
{
    if (!text)
        return E_POINTER;
    *text = SysAllocQString(m_names.Terminator());
    return *text || m_names.Terminator().isEmpty() ? S_OK : E_OUTOFMEMORY;
}

HRESULT CZorColumnNamesImage::AddColumn(BSTR heading, SHORT* index)
{
    return Guarded([&] {
        if (!index)
            ZOR_THROW_OLE(E_POINTER);
        *index = SHORT(m_names.AddColumn(BstrToQString(heading)));
        return S_OK;
    });
}

HRESULT CZorColumnNamesImage::AddName(SHORT column, BSTR name, SHORT* index)
{
    return Guarded([&] {
        if (!index)
            ZOR_THROW_OLE(E_POINTER);
        *index = SHORT(m_names.AddName(column, BstrToQString(name)));
        return S_OK;
    });
}

} // namespace imagelib
