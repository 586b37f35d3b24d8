// Barcode symbols encoded through libzint and drawn as filled modules onto a device context.
#pragma once

#include "zorimage/textlayout.h"

#include <QRectF>
#include <QString>
#include <vector>

namespace zorImage {

// Symbology codes as the barcode items keep them.
enum LinearSymbology : std::int32_t { Code39 = 0, ExtendedCode39 = 1, Code128 = 2, Interleaved2of5 = 3, Codabar = 4 };
enum MatrixSymbology : std::int32_t { QrCode = 0 };

class BarcodeSymbol {
public:
    enum class Kind { Linear, Matrix };
    // Encodes; on failure Error() says why and nothing is drawn.
    BarcodeSymbol(Kind kind, std::int32_t type, const QString& text);
    bool IsValid() const { return m_error.isEmpty(); }
    const QString& Error() const { return m_error; }
    // The modules in a box of width x height (module units).
    double Width() const { return m_width; }
    double Height() const { return m_height; }
    const std::vector<QRectF>& Modules() const { return m_modules; }
    // Whether a symbology code is one the item kind knows.
    static bool IsKnownType(Kind kind, std::int32_t type);

    // Where the symbol goes in the frame: a linear symbol is c / charsPerInch inches wide (c the
    // characters of the text; the frame's width when charsPerInch is 0 or the frame is narrower)
    // and as high as the frame, placed left, centred or right; a matrix symbol is the largest
    // square in the frame, centred.
    QRectF Box(const TextPlacement& placement, double charsPerInch, std::int32_t alignment) const;
    void Draw(HDC dc, const TextPlacement& placement, const QRectF& box, COLORREF colour) const;

private:
    Kind m_kind;
    int m_characters = 0;
    double m_width = 0;
    double m_height = 0;
    std::vector<QRectF> m_modules;
    QString m_error;
};

} // namespace zorImage
