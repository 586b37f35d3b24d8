// DevMode: the fields of a printer job's settings that the page contexts change page by page
// (which fields are set, orientation, paper number or custom paper size, copies and resolution),
// read from the stored printer settings block (printersettings.h) and applied onto a printer.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

class QPrinter;

// The fields a DevMode sets.
enum DevModeField : std::uint32_t {
    DM_ORIENTATION = 0x00000001,
    DM_PAPERSIZE = 0x00000002,
    DM_PAPERLENGTH = 0x00000004,
    DM_PAPERWIDTH = 0x00000008,
    DM_COPIES = 0x00000100,
    DM_PRINTQUALITY = 0x00000400,
    DM_FORMNAME = 0x00010000,
};

enum DevModeOrientation : std::int16_t { DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2 };

struct DevMode {
    std::uint32_t dmFields = 0;
    std::int16_t dmOrientation = DMORIENT_PORTRAIT;
    // A paper of the printer's list (PrinterPapers), 0 for none.
    std::int16_t dmPaperSize = 0;
    // Custom paper, tenths of a millimetre, the paper as it leaves the printer (portrait).
    std::int16_t dmPaperLength = 0;
    std::int16_t dmPaperWidth = 0;
    std::int16_t dmCopies = 1;
    // Dots per inch; 0 for the printer's own.
    std::int16_t dmPrintQuality = 0;
    QString dmFormName;

    bool Has(std::uint32_t field) const { return (dmFields & field) != 0; }
    bool operator==(const DevMode& other) const;
    bool operator!=(const DevMode& other) const { return !(*this == other); }

};

// The printer's default settings (its default paper and orientation, one copy); fields 0 when
// there is no such printer.
DevMode DefaultDevMode(const QString& printer);
// The fields of a stored printer settings block for that printer; the printer's defaults for a
// block that is not one of ours.
DevMode ReadDevMode(const QString& printer, const QByteArray& block);
// Sets the printer's page layout, copies and (while it is not printing) resolution from the
// settings, whose paper numbers are those of the named system printer (a printer writing into a
// file no longer names it); false when the paper it names is not that printer's.
bool ApplyDevMode(QPrinter& printer, const QString& printerName, const DevMode& mode);
