// CColourPicker: a colour button showing its colour; its menu offers the automatic colour
// (0xFF000000) and any other colour through the colour chooser.
#pragma once

#include "platform/com/types.h"
#include "platform/gdi/gditypes.h"

#include <QToolButton>

class CColourPicker : public QToolButton {
    Q_OBJECT
public:
    static constexpr COLORREF kAutomatic = 0xFF000000;

    explicit CColourPicker(QWidget* parent = nullptr);
    COLORREF GetColour() const { return m_colour; }
    void SetColour(COLORREF colour);

signals:
    // The user chose a colour from the menu (not sent for SetColour).
    void colourPicked(COLORREF colour);

private:
    void ShowColour();
    COLORREF m_colour = kAutomatic;
};
