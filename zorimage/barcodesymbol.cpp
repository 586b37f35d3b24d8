// Encoding through libzint's vector output; drawing as filled rectangles.
#include "zorimage/barcodesymbol.h"

#include "platform/gdi/gdi.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace zorImage {

namespace {

// Turns a text into modules once, in the constructor, and draws them as filled rectangles as often
// as asked. The constructor copies zint's rectangles into m_modules in module units; Box then
// chooses a place in the frame and Draw scales the modules into it. A failure leaves its reason in
// m_error, which makes IsValid false and Draw do nothing.
int ZintSymbology(BarcodeSymbol::Kind kind, std::int32_t type)
{
    // The same number differs by kind: 0 is Code39 for Linear and QrCode for Matrix.
    if (kind == BarcodeSymbol::Kind::Matrix)
        return type == QrCode ? BARCODE_QRCODE : -1;
    switch (type) {
    case Code39: return BARCODE_CODE39;
    case ExtendedCode39: return BARCODE_EXCODE39;
    case Code128: return BARCODE_CODE128;
    case Interleaved2of5: return BARCODE_C25INTER;
    case Codabar: return BARCODE_CODABAR;
    default: return -1;
    }
}

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

bool IsCodabarGuard(QChar c)
{
    const QChar u = c.toUpper();
    return u == QLatin1Char('A') || u == QLatin1Char('B') || u == QLatin1Char('C') || u == QLatin1Char('D');
}

} // namespace

bool BarcodeSymbol::IsKnownType(Kind kind, std::int32_t type) { return ZintSymbology(kind, type) >= 0; }

BarcodeSymbol::BarcodeSymbol(Kind kind, std::int32_t type, const QString& text) : m_kind(kind)
{
    const int symbology = ZintSymbology(kind, type);
    if (symbology < 0) {
        m_error = QStringLiteral("barcode type %1 is not known").arg(type);
        return;
    }
    if (text.isEmpty()) {
        m_error = QStringLiteral("the barcode has no text");
        return;
    }
    QString data = text;
    // Codabar begins and ends with a guard letter; a text without them gets A and B.
    if (type == Codabar && kind == Kind::Linear && !(IsCodabarGuard(data.front()) && data.size() > 1 && IsCodabarGuard(data.back())))
        data = QLatin1Char('A') + data + QLatin1Char('B');
    // Counts the text as given, without added guards: "12345" is encoded as A12345B but counts 5
    // characters in Box.
    m_characters = int(text.size());
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        m_error = QStringLiteral("out of memory");
        return;
    }
    symbol->symbology = symbology;
    symbol->show_hrt = 0;
    symbol->input_mode = UNICODE_MODE;
    const QByteArray utf8 = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                                                     int(utf8.size()), 0);
    // Results below ZINT_ERROR are warnings and do not stop the symbol from being used.
    if (rc >= ZINT_ERROR || !symbol->vector) {
        m_error = QStringLiteral("the text \"%1\" cannot be encoded: %2").arg(text, QString::fromUtf8(symbol->errtxt));
        return;
    }
    m_width = symbol->vector->width;
    m_height = symbol->vector->height;
    // Copied out because the zint symbol and its vector are freed when the constructor ends.
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
        if (r->colour == -1)
            m_modules.emplace_back(r->x, r->y, r->width, r->height);
    // Draw divides by m_width and m_height, so a zero size has to end as an error.
    if (m_width <= 0 || m_height <= 0 || m_modules.empty())
        m_error = QStringLiteral("the text \"%1\" gives an empty symbol").arg(text);
}

QRectF BarcodeSymbol::Box(const TextPlacement& p, double charsPerInch, std::int32_t alignment) const
{
    if (m_kind == Kind::Matrix) {
        const double side = std::min(p.width, p.height);
        return QRectF((p.width - side) / 2, (p.height - side) / 2, side, side);
    }
    double width = p.width;
    // 12 characters at 10 per inch and 300 pixels per inch are 360 wide; in a frame 600 wide that
    // starts at 120 when centred and at 240 when right aligned.
    if (charsPerInch > 0 && m_characters > 0)
        width = std::min(p.width, m_characters / charsPerInch * p.inchPixels);
    double left = 0;
    if (alignment == AlignCentre)
        left = (p.width - width) / 2;
    else if (alignment == AlignRight)
        left = p.width - width;
    return QRectF(left, 0, width, p.height);
}

void BarcodeSymbol::Draw(HDC dc, const TextPlacement& placement, const QRectF& box, COLORREF colour) const
{
    if (!IsValid() || box.width() <= 0 || box.height() <= 0)
        return;
    // FillRect takes whole numbers, so edges are rounded to sixteenths of a frame unit and the
    // transform scales them back. Neighbouring modules round the same edge: with 33 modules across
    // 100 units, the first ends at 48 and the second starts at 48, leaving no gap.
    constexpr int kSub = 16;
    const int saved = SaveDC(dc);
    ClipToFrame(dc, placement);
    QTransform t;
    t.scale(1.0 / kSub, 1.0 / kSub);
    t = t * placement.ToDevice();
    // ModifyWorldTransform works only in the advanced graphics mode, so this comes first.
    SetGraphicsMode(dc, GM_ADVANCED);
    const XFORM x{FLOAT(t.m11()), FLOAT(t.m12()), FLOAT(t.m21()), FLOAT(t.m22()), FLOAT(t.dx()), FLOAT(t.dy())};
    ModifyWorldTransform(dc, &x, MWT_LEFTMULTIPLY);
    // The top byte of a COLORREF can select a palette entry; masking it leaves plain RGB.
    HBRUSH brush = CreateSolidBrush(colour & 0x00FFFFFF);
    const double sx = box.width() / m_width * kSub, sy = box.height() / m_height * kSub;
    for (const QRectF& m : m_modules) {
        const RECT r{LONG(std::lround(box.left() * kSub + m.left() * sx)), LONG(std::lround(box.top() * kSub + m.top() * sy)),
                     LONG(std::lround(box.left() * kSub + m.right() * sx)),
                     LONG(std::lround(box.top() * kSub + m.bottom() * sy))};
        FillRect(dc, &r, brush);
    }
    DeleteObject(brush);
    RestoreDC(dc, saved);
}

} // namespace zorImage
