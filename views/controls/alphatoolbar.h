// CAlphaToolBar: the tool bar of the mode frames. It loads a tool-bar resource (image size and
// one command id per button) and builds the normal, hot and disabled looks of the buttons from
// one bitmap, 32-bit with alpha or 24-bit with a mask colour.
#pragma once

#include "platform/com/types.h"

#include <QImage>
#include <QToolBar>
#include <vector>

// A tool-bar resource: the image size, one command id per button (0 for a separator) and the
// button bitmap (the buttons' images side by side, separators taking none).
struct ToolBarResource {
    int imageWidth = 16;
    int imageHeight = 15;
    std::vector<UINT> items;
    QImage bitmap;
};
// Registers a resource under its id; a component registers its own beside its code.
void RegisterToolBarResource(UINT id, const ToolBarResource& resource);

class CAlphaToolBar : public QToolBar {
    Q_OBJECT
public:
    // Whether the button images keep their alpha.
    enum class AlphaMode { Off, On };
    static constexpr QRgb MaskColour = 0xC0C0C0;

    explicit CAlphaToolBar(QWidget* parent = nullptr);

    // False when the resource or its bitmap is missing.
    bool LoadToolBar(UINT id, AlphaMode alpha);
    // 4, 24 or 32: the depth the images were made with.
    int ColourDepth() const { return m_depth; }
    QSize ButtonSize() const { return m_buttonSize; }
    // The button of a command id, null when there is none.
    QAction* Button(UINT id) const;

    // The looks of one pixel (0xAARRGGBB): grey as the square root of the luminance, and each
    // channel raised to the power 1.4; the alpha stays.
    static QRgb DisabledPixel(QRgb pixel);
    static QRgb HotPixel(QRgb pixel);

private:
    int m_depth = 4;
    QSize m_buttonSize;
};
