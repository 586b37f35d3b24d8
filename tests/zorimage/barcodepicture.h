// Pictures that show a barcode, drawn from the engine's own symbols, for the tests that read them.
#pragma once

#include "zorimage/barcodesymbol.h"

#include <QImage>
#include <QPainter>

namespace zitest {

// The symbol on white, `module` pixels a module, with a quiet zone of ten modules round it.
inline QImage BarcodePicture(zorImage::BarcodeSymbol::Kind kind, std::int32_t type, const QString& text, int module = 4)
{
    const zorImage::BarcodeSymbol symbol(kind, type, text);
    if (!symbol.IsValid())
        return QImage();
    const double quiet = 10;
    const double height = kind == zorImage::BarcodeSymbol::Kind::Linear ? 40 : symbol.Height();
    QImage picture(int((symbol.Width() + 2 * quiet) * module), int((height + 2 * quiet) * module), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.scale(module, module);
    painter.translate(quiet, quiet);
    for (const QRectF& bar : symbol.Modules()) {
        QRectF drawn = bar;
        if (kind == zorImage::BarcodeSymbol::Kind::Linear)
            drawn.setHeight(height - drawn.top());
        painter.fillRect(drawn, Qt::black);
    }
    return picture;
}

} // namespace zitest
