// Drawing an item kind onto a white (or given) page of pixels, one device pixel per unit.
#pragma once

#include "tests/imagelib/itemkinds.h"
#include "tests/zorimage/compositetestutil.h"

namespace imagelibtest {

// Draws an item on a fresh canvas filled with the ground colour and returns a copy of the pixels,
// which At and AllIs then compare without their alpha byte.
inline QImage DrawItem(IImage* item, LONG flags, int w, int h, QRgb ground = 0xFFFFFF, RECT frame = RECT{0, 0, 0, 0},
                       HRESULT expected = S_OK)
{
    // A right edge of 0 stands for the whole page.
    if (frame.right == 0)
        frame = RECT{0, 0, w, h};
    zitest::Canvas canvas(w, h);
    canvas.picture.fill(ground);
    const TZorRenderContext context = MakeRenderContext(Raw0, 0, 0, w, h, RECT{0, 0, w, h});
    // A frame is given by centre and size: the rectangle 10, 20, 30, 60 becomes centre (20, 40),
    // 20 wide and 40 high.
    const TZorFrame f{Raw0, (frame.left + frame.right) / 2.0, (frame.top + frame.bottom) / 2.0,
                      double(frame.right - frame.left), double(frame.bottom - frame.top), 0};
    EXPECT_EQ(item->Draw(canvas.dc, &context, &f, nullptr, flags), expected);
    return canvas.picture.copy();
}

inline QRgb At(const QImage& picture, int x, int y) { return picture.pixel(x, y) & 0xFFFFFF; }

inline bool AllIs(const QImage& picture, QRgb colour)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (At(picture, x, y) != colour)
                return false;
    return true;
}

} // namespace imagelibtest
