// The program-wide print settings: the kind of print target, the chosen printer, the colour
// profile of each target kind and the page alignment, kept in the profile sections "Print" and
// "Print\Printer".
#pragma once

#include <QString>

// What the "ToScript" setting chooses.
enum PrintTargetKind : int {
    PrintToPrinter = 0,
    PrintToScript = 1, // a print-job file
    PrintToBitmaps = 2,
    PrintToPlugin = 3, // a printer-driver plug-in
    PrintToPdf = 4,
};

// The chosen system printer.
class PrinterSelection {
public:
    PrinterSelection() = default;
    explicit PrinterSelection(const QString& name) : m_name(name) {}

    const QString& Name() const { return m_name; }
    void SetIcmProfile(const QString& profile) { m_icmProfile = profile; }
    // The stored name when there is one; else empty without a printer; else the profile a device
    // context of the printer reports (empty when none can be made).
    QString GetIcmProfile() const;

    void Load();
    void Save() const;

private:
    QString m_name;
    QString m_icmProfile;
};

class CPrint {
public:
    void Load();
    void Save();

    void SetPrinter(const PrinterSelection& printer);
    const PrinterSelection& Printer() const { return m_printer; }

    // The colour profile of the current target kind: the printer's, a kind's own setting, or the
    // plug-in's; empty when none is set.
    QString GetIcmProfile() const;
    void SetIcmProfile(const QString& profile);

    int ToScript = PrintToPrinter;
    QString IcmProfileQWZ;
    QString IcmProfileBitmap;
    QString IcmProfilePDF;
    // Placement of the page on the paper: 1 centred, 2 top/left ... 9 bottom centred.
    int Align = 1;
    // The print set-up dialog's index-line switch; not stored.
    bool IndexLine = false;

private:
    PrinterSelection m_printer;
    QString m_printerProfile;
    // The plug-in's own profile; no plug-in keeps it yet, so it lasts for the run.
    QString m_pluginProfile;
};

// The one instance, made with its defaults on first use.
CPrint& GetPrintSettings();
