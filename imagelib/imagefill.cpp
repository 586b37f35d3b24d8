// The fill image: its interface, stream fields, the fountain and the opacity blend.
#include "imagelib/imagefill.h"

#include "imagelib/renderdc.h"
#include "platform/gdi/gdi.h"

#include <array>
#include <cmath>
#include <cstdlib>

using namespace zorImage;

namespace imagelib {

namespace {
// Keeps the settings of a fill, streams them and paints them over what is already on the DC.
// Setters go through Change, which marks the item modified only on a real difference; getters go
// through Out, which refuses a null pointer. Drawing takes a direct route for an opaque solid
// fill. Otherwise it copies the background into one bitmap, paints the fill into a second and
// mixes the two byte by byte. BlendWeights turns the opacity into two weights, and each weight
// selects a row of ProductTable for that mix.
template <typename T> HRESULT Out(T* out, T value)
{
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}

// Storing an equal value leaves the modified state alone. A float NaN is unequal to itself, so
// setting it marks the item each time.
template <typename T> void Change(T& field, T value, CZorImageBase* item)
{
    if (field == value)
        return;
    field = value;
    item->SetModified(true);
}

// FillRect leaves out the right and bottom edges, so the neighbouring bands of a fountain meet
// without overlapping.
void FillSolid(HDC dc, const RECT& r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// Turns a copy of the drawing DC's ICM off for a copy and back after.
class IcmOff {
public:
    // The member initialiser queries the current mode before the body switches it off; the other
    // order would save the wrong mode.
    explicit IcmOff(HDC dc) : m_dc(dc), m_mode(SetICMMode(dc, ICM_QUERY)) { SetICMMode(dc, ICM_OFF); }
    ~IcmOff()
    {
        // Zero means the query failed, so there is no known mode to go back to.
        if (m_mode)
            SetICMMode(m_dc, m_mode);
    }
    IcmOff(const IcmOff&) = delete;
    IcmOff& operator=(const IcmOff&) = delete;

private:
    HDC m_dc;
    int m_mode;
};
} // namespace

// The fields are listed by hand. A new field left out here would silently take its default in each
// clone.
CZorFillImage::CZorFillImage(const CZorFillImage& from)
    : CZorItemImage(from), m_opacity(from.m_opacity), m_fillType(from.m_fillType), m_angle(from.m_angle),
      m_color1(from.m_color1), m_color2(from.m_color2), m_extra(from.m_extra)
{
}

HRESULT CZorFillImage::QueryClassInterface(REFIID iid, void** object)
{
    if (iid != IID_IFillImage)
        return E_NOINTERFACE;
    *object = static_cast<IFillImage*>(this);
    AddRef();
    return S_OK;
}

ComPtr<IImage> CZorFillImage::CloneSelf() const
{
    auto* copy = new CZorFillImage(*this);
    return ComPtr<IImage>::Attach(copy->AsImage());
}

// --- IFillImage ---------------------------------------------------------------------------------

HRESULT CZorFillImage::put_Opacity(float opacity)
{
    // Stored unchecked; BlendWeights limits the value when the fill is drawn, so the getter
    // returns exactly what was set.
    Change(m_opacity, opacity, this);
    return S_OK;
}
HRESULT CZorFillImage::put_FillType(LONG type)
{
    // Any number is kept. DrawSelf paints every type other than Fountain in the first colour.
    Change(m_fillType, type, this);
    return S_OK;
}
HRESULT CZorFillImage::put_Angle(float angle)
{
    Change(m_angle, angle, this);
    return S_OK;
}
HRESULT CZorFillImage::put_Extra(float extra)
{
    Change(m_extra, extra, this);
    return S_OK;
}
HRESULT CZorFillImage::SetColors(COLORREF first, COLORREF second)
{
    Change(m_color1, first, this);
    Change(m_color2, second, this);
    return S_OK;
}
HRESULT CZorFillImage::get_Opacity(float* opacity) { return Out(opacity, m_opacity); }
HRESULT CZorFillImage::get_FillType(LONG* type) { return Out(type, m_fillType); }
HRESULT CZorFillImage::get_Angle(float* angle) { return Out(angle, m_angle); }
HRESULT CZorFillImage::get_Color1(COLORREF* color) { return Out(color, m_color1); }
HRESULT CZorFillImage::get_Color2(COLORREF* color) { return Out(color, m_color2); }
HRESULT CZorFillImage::get_Extra(float* extra) { return Out(extra, m_extra); }

// --- Stream -------------------------------------------------------------------------------------

void CZorFillImage::WriteClassData(CZorArchive& archive)
{
    // The order of these six writes is the stream format, and ReadClassData must take them back in
    // the same order.
    archive.WriteFloat(m_opacity);
    archive.WriteLong(m_fillType);
    archive.WriteFloat(m_angle);
    archive.WriteLong(LONG(m_color1));
    archive.WriteLong(LONG(m_color2));
    archive.WriteFloat(m_extra);
}

std::function<void()> CZorFillImage::ReadClassData(CZorArchive& archive)
{
    const float opacity = archive.ReadFloat();
    const LONG type = archive.ReadLong();
    const float angle = archive.ReadFloat();
    const COLORREF first = COLORREF(archive.ReadLong());
    const COLORREF second = COLORREF(archive.ReadLong());
    const float extra = archive.ReadFloat();
    // The values are captured by copy and the object by pointer, so a read that throws earlier has
    // changed nothing. The closure must not outlive this object.
    return [=] {
        m_opacity = opacity;
        m_fillType = type;
        m_angle = angle;
        m_color1 = first;
        m_color2 = second;
        m_extra = extra;
    };
}

// --- Drawing ------------------------------------------------------------------------------------

const BYTE* CZorFillImage::ProductTable()
{
    // The 64 KB array is built on the heap, not on the stack, and lives until the program ends.
    // The largest product, 255 × 255 / 255, is 255 and still fits a BYTE.
    static const auto table = [] {
        auto t = std::make_unique<std::array<BYTE, 65536>>();
        for (int i = 0; i < 256; ++i)
            for (int j = 0; j < 256; ++j)
                (*t)[size_t(i * 256 + j)] = BYTE(i * j / 255);
        return t;
    }();
    return table->data();
}

// NaN counts as fully opaque. An opacity of 0.75 gives 0.25 × 255 = 63.75, so the background
// weight is 63 and the paint weight 192.
void CZorFillImage::BlendWeights(float opacity, int* background, int* paint)
{
    // Only 0 to 1 is meaningful; outside it the weight would leave the table.
    const float clamped = std::isnan(opacity) ? 1.0f : std::min(1.0f, std::max(0.0f, opacity));
    const int n = std::min(255, std::max(0, int(unsigned((1.0f - clamped) * 255))));
    *background = n;
    *paint = 255 - n;
}

void CZorFillImage::PaintFountain(HDC dc, const RECT& r, double rotation) const
{
    const double turn = double(m_angle) + rotation;
    const double t = turn - std::trunc(turn);
    // Angles are fractions of a full turn, rounded here to the nearest quarter. The default 0.75
    // gives 3, a vertical run with the first colour at the top; 0.9 gives 4, which acts like 0.
    const int q = int(t * 4 + 0.5);
    const bool across = q % 2 == 0;
    COLORREF start = m_color1, end = m_color2;
    if (q == 1 || q == 2)
        std::swap(start, end);
    const int dr = int(GetRValue(end)) - GetRValue(start);
    const int dg = int(GetGValue(end)) - GetGValue(start);
    const int db = int(GetBValue(end)) - GetBValue(start);
    const LONG origin = across ? r.left : r.top;
    const LONG extent = across ? r.right - r.left : r.bottom - r.top;
    // There are enough bands for each pixel and for each colour step. An extent of 100 with a red
    // difference of 200 gives 200 bands, some of them empty. If n is 0 the loop does not run, so
    // nothing is divided by zero.
    const LONG n = std::max({extent, LONG(std::abs(dr)), LONG(std::abs(dg)), LONG(std::abs(db))});
    LONG near = origin;
    for (LONG i = 1; i <= n; ++i) {
        // Each edge is computed from the origin, so rounding does not add up. At i = n it lands
        // exactly on the far side, and the colour is exactly the end colour.
        const LONG far = origin + MulDivRounded(extent, i, n);
        const COLORREF colour = RGB(BYTE(GetRValue(start) + MulDivRounded(dr, i, n)),
                                    BYTE(GetGValue(start) + MulDivRounded(dg, i, n)),
                                    BYTE(GetBValue(start) + MulDivRounded(db, i, n)));
        const RECT band = across ? RECT{near, r.top, far, r.bottom} : RECT{r.left, near, r.right, far};
        FillSolid(dc, band, colour);
        near = far;
    }
}

void CZorFillImage::DrawSelf(CZorRenderDC& target, const TZorRenderContext& context, const TZorFrame& frame,
                             const TZorClip& clip, LONG)
{
    HDC dc = target.Handle();
    RECT r;
    if (!ItemDrawRect(context, frame, r))
        return;
    ClipRegionScope region(clip, dc, context);
    // A shortcut with the same result as the blend: at opacity 1 the weights are 0 and 255, and
    // row 255 of the table returns each byte unchanged.
    if (m_fillType == Solid && m_opacity == 1.0f) {
        FillSolid(dc, r, m_color1);
        return;
    }
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    CBitmapDC background, paint;
    if (!background.Create(dc, dpiX, dpiY, w, h))
        ZOR_THROW_OLE(E_FAIL);
    if (!paint.Create(dc, dpiX, dpiY, w, h))
        ZOR_THROW_OLE(E_FAIL);
    {
        // Colour management is off for the copy, so the background bytes arrive unconverted.
        IcmOff off(background.Handle());
        BitBlt(background.Handle(), 0, 0, w, h, dc, r.left, r.top, SRCCOPY);
    }
    // Moves the origin so the painters can use the coordinates of r while the pixels land at 0, 0
    // of the bitmap.
    SetWindowOrgEx(paint.Handle(), r.left, r.top, nullptr);
    if (m_fillType == Fountain)
        PaintFountain(paint.Handle(), r, frame.rotation);
    else
        FillSolid(paint.Handle(), r, m_color1);
    SetWindowOrgEx(paint.Handle(), 0, 0, nullptr);
    int N = 0, P = 0;
    BlendWeights(m_opacity, &N, &P);
    const BYTE* table = ProductTable();
    const BYTE* paintRow = table + size_t(P) * 256;
    const BYTE* groundRow = table + size_t(N) * 256;
    for (int y = 0; y < h; ++y) {
        BYTE* ground = background.Bits() + size_t(y) * size_t(background.Stride());
        const BYTE* painted = paint.Bits() + size_t(y) * size_t(paint.Stride());
        // Three bytes make a pixel. The weights add up to 255 and both products are rounded down,
        // so the sum cannot overflow. With weights 192 and 63, paint 200 over ground 100 gives 150
        // + 24 = 174.
        for (int i = 0; i < 3 * w; ++i)
            ground[i] = BYTE(paintRow[painted[i]] + groundRow[ground[i]]);
    }
    IcmOff off(dc);
    BitBlt(dc, r.left, r.top, w, h, background.Handle(), 0, 0, SRCCOPY);
}

} // namespace imagelib
