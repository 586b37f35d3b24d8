// CSepiaHueSwatchCtl: a strip of hues from which the user picks a sepia hue (0 to 359 degrees) by
// clicking or dragging.
#pragma once

#include "views/controls/ownerctl.h"

#include <QImage>

// EN_CHANGE: the notification code the swatch sends with Command when the hue changed.
constexpr int kSwatchChangeCode = 0x300;

class CSepiaHueSwatchCtl : public COwnerCtl {
    Q_OBJECT
public:
    explicit CSepiaHueSwatchCtl(COwnerCtlOwner* owner = nullptr, QWidget* parent = nullptr);

    // The hue the owner dialog sets and reads directly.
    int m_hue = 0;

    // The colour of one swatch pixel at hue h (may be below 0), row y of height rows; grey for
    // the disabled look.
    static QRgb SwatchPixel(int hue, int y, int height, bool disabled);
    // The hue of column x of width columns (x * 400 / width - 20, the remainder keeping its sign).
    static int ColumnHue(int x, int width);
    // How often each look's picture was computed.
    int PictureComputations(bool disabled) const { return m_computed[disabled ? 1 : 0]; }

    void OnPaint(QPainter& dc, const QRect& client, const QRect& update) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Picture {
        QImage image;
        bool valid = false;
    };
    Picture m_pictures[2];
    int m_computed[2] = {0, 0};
    bool m_captured = false;
};
