// Dialog base units from font metrics, computed as Windows does for a dialog font.
#include "platform/widgets/dialogunits.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>

DialogBaseUnits DialogBaseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average over 52 letters, rounded to the nearest pixel.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

DialogBaseUnits GetDialogBaseUnits()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {8, 16};
    return DialogBaseUnitsOf(QApplication::font("QDialog"));
}

int DialogUnitsToPixelsX(double units, const DialogBaseUnits& base)
{
    return static_cast<int>(units * base.width / 4.0);
}

int DialogUnitsToPixelsY(double units, const DialogBaseUnits& base)
{
    return static_cast<int>(units * base.height / 8.0);
}
