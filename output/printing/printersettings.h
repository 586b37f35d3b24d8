// Our stand-in for a printer's DEVMODE: the settings of a Qt printer serialised into a versioned,
// byte-stable block that the print settings keep in the registry.
#pragma once

#include <QByteArray>

class QPrinter;

// "OQDM", a 16-bit version and a 16-bit total size (little-endian), then the fields.
QByteArray SerializePrinterSettings(const QPrinter& printer);
// Applies a block to the printer; false (printer unchanged) for a block that is not one of ours.
bool ApplyPrinterSettings(const QByteArray& block, QPrinter* printer);
