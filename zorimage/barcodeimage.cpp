// The barcode items: their values, drawing through the symbol encoder and their stored form.
#include "zorimage/barcodeimage.h"

#include "zorimage/errors.h"
#include "zorimage/textimage.h"

#include <algorithm>
#include <cmath>

namespace zorImage {

namespace {

// Keeps the values of the linear and the 2D barcode item and draws them. Setters store a value and
// call Changed; nothing is encoded until DrawSelf, which builds a BarcodeSymbol from the stored
// values, asks it for a box in the frame and lets it draw there. Saving and loading go through
// WriteCode and ReadCode, so both items begin their record with the same versioned fields, and the
// linear one adds its density and alignment after them.
constexpr quint16 kBarcodeRecordVersion = 1;

// The caller owns the string and frees it with SysFreeString. The length is passed along, so a
// zero character inside the text does not cut it short.
HRESULT TextOut(const QString& text, BSTR* out)
{
    *out = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), UINT(text.size()));
    // A null result counts as out of memory only when there was text to copy, since a null BSTR is
    // a valid empty string.
    return *out || text.isEmpty() ? S_OK : E_OUTOFMEMORY;
}

// Null is read as empty text, and SysStringLen gives the length so that embedded zeros survive.
QString TextIn(BSTR text) { return text ? QString::fromUtf16(text, int(SysStringLen(text))) : QString(); }

// ReadCode takes these fields back in the same order and widths; a change here needs the same
// change there and a new version number.
void WriteCode(ItemWriter& out, const BarcodeContent& c)
{
    out.U16(kBarcodeRecordVersion);
    out.Text(c.text);
    out.I32(c.type);
    out.U32(c.colour);
}

// Reads all fields before asking Ok once, then tests the type against the kind: type 3 passes for
// Linear (Interleaved2of5) but not for Matrix, which knows only 0. A wrong version or type only
// returns false; marking the reader as failed is left to the LoadSelf methods.
bool ReadCode(ItemReader& in, BarcodeSymbol::Kind kind, BarcodeContent* c)
{
    if (in.U16() != kBarcodeRecordVersion)
        return false;
    c->text = in.Text();
    c->type = in.I32();
    c->colour = in.U32();
    return in.Ok() && BarcodeSymbol::IsKnownType(kind, c->type);
}

} // namespace

// BarcodeImage.

const CLSID& BarcodeImage::ClassId() const { return CLSID_BarcodeImage; }
QString BarcodeImage::SourceName() const { return QStringLiteral("zorImage.BarcodeImage"); }

HRESULT BarcodeImage::get_Text(BSTR* text)
{
    if (!text)
        return Fail(E_POINTER, IID_IBarcodeImage, QStringLiteral("a result pointer is null"));
    return TextOut(m_code.text, text);
}
HRESULT BarcodeImage::put_Text(BSTR text)
{
    // Any text is accepted here; whether the chosen symbology can encode it shows only in
    // DrawSelf.
    m_code.text = TextIn(text);
    Changed();
    return S_OK;
}
HRESULT BarcodeImage::get_Type(LONG* type)
{
    if (!type)
        return Fail(E_POINTER, IID_IBarcodeImage, QStringLiteral("a result pointer is null"));
    *type = m_code.type;
    return S_OK;
}
HRESULT BarcodeImage::put_Type(LONG type)
{
    // A refused type returns before the store, so the item keeps its former type and Changed is
    // not called.
    if (!BarcodeSymbol::IsKnownType(BarcodeSymbol::Kind::Linear, type))
        return Fail(E_INVALIDARG, IID_IBarcodeImage, QStringLiteral("the linear barcode type %1 is not known").arg(type));
    m_code.type = type;
    Changed();
    return S_OK;
}
HRESULT BarcodeImage::get_Color(COLORREF* colour)
{
    if (!colour)
        return Fail(E_POINTER, IID_IBarcodeImage, QStringLiteral("a result pointer is null"));
    *colour = m_code.colour;
    return S_OK;
}
HRESULT BarcodeImage::put_Color(COLORREF colour)
{
    m_code.colour = colour;
    Changed();
    return S_OK;
}
// The setter takes an unsigned value and this getter returns a signed one, so large densities are
// capped: 40000 is given back as 32767, while drawing still uses 40000.
HRESULT BarcodeImage::get_CharsPerInch(SHORT* value)
{
    if (!value)
        return Fail(E_POINTER, IID_IBarcodeImage, QStringLiteral("a result pointer is null"));
    *value = SHORT(std::min<USHORT>(m_charsPerInch, 0x7FFF));
    return S_OK;
}
HRESULT BarcodeImage::put_CharsPerInch(USHORT value)
{
    m_charsPerInch = value;
    Changed();
    return S_OK;
}
HRESULT BarcodeImage::get_Alignment(LONG* alignment)
{
    // Errors here name IBarcode, the interface that declares the alignment, not IBarcodeImage.
    if (!alignment)
        return Fail(E_POINTER, IID_IBarcode, QStringLiteral("a result pointer is null"));
    *alignment = m_alignment;
    return S_OK;
}
HRESULT BarcodeImage::put_Alignment(LONG alignment)
{
    if (alignment < AlignLeft || alignment > AlignRight)
        return Fail(E_INVALIDARG, IID_IBarcode, QStringLiteral("the alignment %1 is not 0, 1 or 2").arg(alignment));
    m_alignment = alignment;
    Changed();
    return S_OK;
}

HRESULT BarcodeImage::DrawSelf(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip&, LONG,
                               IRenderIcmCallback*)
{
    if (m_code.text.isEmpty())
        return S_OK;
    // Encoded afresh on each draw, so there is no cached symbol to invalidate when a setter runs.
    const BarcodeSymbol symbol(BarcodeSymbol::Kind::Linear, m_code.type, m_code.text);
    // A text with field names the pages fill in cannot be encoded yet: the item draws nothing and
    // keeps the reason as error information, so the rest of the page still draws.
    if (!symbol.IsValid()) {
        Fail(E_INVALIDARG, IID_IBarcodeImage, symbol.Error());
        return S_FALSE;
    }
    const TextPlacement placement = PlacementOf(dc, context, frame);
    symbol.Draw(dc, placement, symbol.Box(placement, m_charsPerInch, m_alignment), m_code.colour);
    return S_OK;
}

ComPtr<ImageItem> BarcodeImage::NewItem() const
{
    ComPtr<BarcodeImage> made = MakeCom<BarcodeImage>();
    return ComPtr<ImageItem>(made.Get());
}

HRESULT BarcodeImage::CopySelf(ImageItem& from, CopyKind)
{
    // The cast is unchecked: from must be a BarcodeImage, the class NewItem makes.
    const auto& other = static_cast<const BarcodeImage&>(from);
    m_code = other.m_code;
    m_charsPerInch = other.m_charsPerInch;
    m_alignment = other.m_alignment;
    return S_OK;
}

HRESULT BarcodeImage::SaveSelf(ItemWriter& out)
{
    WriteCode(out, m_code);
    out.F64(double(m_charsPerInch));
    out.I32(m_alignment);
    return S_OK;
}

HRESULT BarcodeImage::LoadSelf(ItemReader& in)
{
    const bool code = ReadCode(in, BarcodeSymbol::Kind::Linear, &m_code);
    // Stored as a float; forms written before the density was a whole number are rounded.
    const double charsPerInch = in.F64();
    m_alignment = in.I32();
    // The isfinite test is needed besides the sign test because NaN compares false with 0 and
    // would reach the cast below.
    if (!code || !in.Ok() || !std::isfinite(charsPerInch) || charsPerInch < 0 || m_alignment < AlignLeft
        || m_alignment > AlignRight) {
        in.Fail();
        return ZI_E_BADSTREAM;
    }
    // Capped while still a double, since casting a value beyond the USHORT range is undefined:
    // 12.6 becomes 13 and 70000 becomes 65535.
    m_charsPerInch = USHORT(std::min(std::round(charsPerInch), 65535.0));
    return S_OK;
}

// Barcode2DImage.

const CLSID& Barcode2DImage::ClassId() const { return CLSID_Barcode2DImage; }
QString Barcode2DImage::SourceName() const { return QStringLiteral("zorImage.Barcode2DImage"); }

HRESULT Barcode2DImage::get_Text(BSTR* text)
{
    if (!text)
        return Fail(E_POINTER, IID_IBarcode2DImage, QStringLiteral("a result pointer is null"));
    return TextOut(m_code.text, text);
}
HRESULT Barcode2DImage::put_Text(BSTR text)
{
    m_code.text = TextIn(text);
    Changed();
    return S_OK;
}
HRESULT Barcode2DImage::get_Type(LONG* type)
{
    if (!type)
        return Fail(E_POINTER, IID_IBarcode2DImage, QStringLiteral("a result pointer is null"));
    *type = m_code.type;
    return S_OK;
}
HRESULT Barcode2DImage::put_Type(LONG type)
{
    // Type 0, the QR code, is the only one the Matrix kind knows.
    if (!BarcodeSymbol::IsKnownType(BarcodeSymbol::Kind::Matrix, type))
        return Fail(E_INVALIDARG, IID_IBarcode2DImage, QStringLiteral("the 2D barcode type %1 is not known").arg(type));
    m_code.type = type;
    Changed();
    return S_OK;
}
HRESULT Barcode2DImage::get_Color(COLORREF* colour)
{
    if (!colour)
        return Fail(E_POINTER, IID_IBarcode2DImage, QStringLiteral("a result pointer is null"));
    *colour = m_code.colour;
    return S_OK;
}
HRESULT Barcode2DImage::put_Color(COLORREF colour)
{
    m_code.colour = colour;
    Changed();
    return S_OK;
}

HRESULT Barcode2DImage::DrawSelf(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip&, LONG,
                                 IRenderIcmCallback*)
{
    if (m_code.text.isEmpty())
        return S_OK;
    const BarcodeSymbol symbol(BarcodeSymbol::Kind::Matrix, m_code.type, m_code.text);
    // A text with field names the pages fill in cannot be encoded yet: the item draws nothing and
    // keeps the reason as error information, so the rest of the page still draws.
    if (!symbol.IsValid()) {
        Fail(E_INVALIDARG, IID_IBarcode2DImage, symbol.Error());
        return S_FALSE;
    }
    const TextPlacement placement = PlacementOf(dc, context, frame);
    // Box ignores density and alignment for a matrix symbol, so 0 and AlignCentre only fill the
    // parameters.
    symbol.Draw(dc, placement, symbol.Box(placement, 0, AlignCentre), m_code.colour);
    return S_OK;
}

ComPtr<ImageItem> Barcode2DImage::NewItem() const
{
    ComPtr<Barcode2DImage> made = MakeCom<Barcode2DImage>();
    return ComPtr<ImageItem>(made.Get());
}

HRESULT Barcode2DImage::CopySelf(ImageItem& from, CopyKind)
{
    m_code = static_cast<const Barcode2DImage&>(from).m_code;
    return S_OK;
}

HRESULT Barcode2DImage::SaveSelf(ItemWriter& out)
{
    WriteCode(out, m_code);
    return S_OK;
}

HRESULT Barcode2DImage::LoadSelf(ItemReader& in)
{
    if (!ReadCode(in, BarcodeSymbol::Kind::Matrix, &m_code) || !in.Ok()) {
        in.Fail();
        return ZI_E_BADSTREAM;
    }
    return S_OK;
}

} // namespace zorImage
