// The colour button of the dialogs.
#include "views/controls/colourpicker.h"

#include <QColorDialog>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

// Builds a button whose menu either sets the automatic colour or opens the colour chooser, each
// followed by colourPicked. Both paths store through SetColour, which redraws the swatch and sends
// no signal itself, so code can set a colour without triggering the handlers of a user's choice.
CColourPicker::CColourPicker(QWidget* parent) : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("Automatic"), this, [this] {
        SetColour(kAutomatic);
        emit colourPicked(m_colour);
    });
    menu->addAction(QStringLiteral("More colors ..."), this, [this] {
        const QColor chosen = QColorDialog::getColor(
            m_colour == kAutomatic ? QColor(Qt::black) : QColor(int(m_colour & 0xFF), int((m_colour >> 8) & 0xFF), int((m_colour >> 16) & 0xFF)),
            this);
        // A cancelled chooser returns an invalid colour: the old one stays and no signal goes out.
        if (chosen.isValid()) {
            // Red takes the low byte and the top byte stays 0, so a chosen black (0) remains
            // distinct from kAutomatic.
            SetColour(COLORREF(chosen.red()) | (COLORREF(chosen.green()) << 8) | (COLORREF(chosen.blue()) << 16));
            emit colourPicked(m_colour);
        }
    });
    setMenu(menu);
    ShowColour();
}

void CColourPicker::SetColour(COLORREF colour)
{
    m_colour = colour;
    ShowColour();
}

void CColourPicker::ShowColour()
{
    QPixmap swatch(24, 12);
    // The automatic colour shows as black, what it stands for.
    const COLORREF c = m_colour == kAutomatic ? 0 : m_colour;
    swatch.fill(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    setIcon(QIcon(swatch));
    setText(m_colour == kAutomatic ? QStringLiteral("Automatic") : QString());
    setToolButtonStyle(m_colour == kAutomatic ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
}
