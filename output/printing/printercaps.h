// What a system printer offers (the stand-in for the device capabilities of a printer driver):
// its papers with their numbers, the extents of custom paper, the settings fields it knows, and
// printers made for a printer name and settings.
#pragma once

#include <QPageSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QPrinter;
struct DevMode;

// One paper of a printer: sizes in inches (portrait), its number and the printer's own key.
// Numbers below 256 are the standard paper numbers, the printer's other papers are numbered from
// 256 in the order it lists them.
struct PaperEntry {
    float width = 0;
    float height = 0;
    int number = 0;
    QString key;
    QPageSize size;
};

// The printer's papers in its order; empty for an unknown printer.
std::vector<PaperEntry> PrinterPapers(const QString& printer);

// The smallest and largest custom paper, tenths of a millimetre (a word above 32766 counts as
// 32767): the printer's custom-size limits, or the extremes of its paper list when it takes no
// custom sizes.
struct DeviceExtentsTenths {
    std::int16_t minWidth = 0;
    std::int16_t minLength = 0;
    std::int16_t maxWidth = 0;
    std::int16_t maxLength = 0;
};
DeviceExtentsTenths PrinterExtents(const QString& printer);

// The settings fields the printer's driver reports (DevModeField flags).
std::uint32_t PrinterFields(const QString& printer);

// A printer of that name with the settings applied (full page, no margins), ready to print;
// null when there is no such printer.
std::unique_ptr<QPrinter> CreatePrinterFor(const QString& printer, const DevMode& mode);
