// The program-wide print settings: the kind of print target, the chosen printer or printer-driver
// plug-in, the colour profile of each target kind, paper, alignment, file naming, bitmap output,
// batching, drafts, header pages and the cutter, kept in the profile sections "Print",
// "Print\Printer" and "Print\Rastrel".
#pragma once

#include "model/clut.h"
#include "model/imagesexportoptions.h"
#include "output/printing/rastrelplugininfo.h"

#include <QByteArray>
#include <QString>
#include <memory>

// What the "ToScript" setting chooses.
enum PrintTargetKind : int {
    PrintToPrinter = 0,
    PrintToScript = 1, // a print-job file
    PrintToBitmaps = 2,
    PrintToPlugin = 3, // a printer-driver plug-in
    PrintToPdf = 4,
};

// The "FilenameUse" choices: what replaces "#" in output file names.
enum FilenameUseKind : int {
    FilenameImageNumber = 0,
    FilenameImageTag = 1,
    FilenameSequential = 2,
    FilenameName = 3,
    FilenameUnique = 4,
};

// The "BitmapFormat" codes of bitmap files.
enum BitmapFileType : int {
    BitmapJpeg = 10,
    BitmapTiff = 3,
    BitmapTarga = 4,
    BitmapPng = 75,
    BitmapBmp = 6,
};

// The chosen system printer. Its DEVMODE (our stand-in: the printer's settings in a fixed byte
// form) is kept as the bytes it was given, so the registry value stays byte for byte.
struct DevMode;

class PrinterSelection {
public:
    PrinterSelection() = default;
    explicit PrinterSelection(const QString& name) : m_name(name) {}

    const QString& Name() const { return m_name; }
    bool HasDevMode() const { return m_hasDevMode; }
    const QByteArray& DevMode() const { return m_devMode; }
    void SetDevMode(const QByteArray& devMode);
    void ClearDevMode();
    // The driver's settings block without a dialog: the stored block taken by the printer again,
    // or its defaults when there is none (or it is not one of ours); false for a printer that
    // cannot be opened (nothing changes).
    bool UpdateDevMode();
    // Takes settings the user edited (the set-up dialog gathers them) over the stored ones and
    // stores the new block; false, nothing stored, for a printer that cannot be opened or a paper
    // it does not have.
    bool EditProperties(const ::DevMode& edited);
    void SetIcmProfile(const QString& profile) { m_icmProfile = profile; }
    // The stored name, as set; GetIcmProfile may answer the printer's own.
    const QString& StoredIcmProfile() const { return m_icmProfile; }
    // The stored name when there is one; else empty without a printer; else the profile a device
    // context of the printer reports (empty when none can be made).
    QString GetIcmProfile() const;
    void Load();
    void Save() const;
    // The same values ("Name", "DevMode", "ICMProfile") in another profile section.
    void Load(const QString& section);
    void Save(const QString& section) const;

private:
    QString m_name;
    bool m_hasDevMode = false;
    QByteArray m_devMode;
    QString m_icmProfile;
};

// Whether the printer's driver (its make and model) names itself "(Z)"; false for an unknown
// printer.
bool HasZDriver(const QString& printerName);

class CPrint {
public:
    class CCutter;

    CPrint();
    ~CPrint();
    CPrint(CPrint&&) noexcept;
    CPrint& operator=(CPrint&&) noexcept;

    void Load();
    // Writes every value, then deletes the cutter, which writes its own settings.
    void Save();

    void SetPrinter(const PrinterSelection& printer);
    const PrinterSelection& Printer() const { return m_printer; }
    PrinterSelection& Printer() { return m_printer; }
    // Takes the descriptor and reads the plug-in's profile again (which creates the plug-in).
    void SetPluginInfo(const RastrelPluginInfo& info);
    const RastrelPluginInfo& PluginInfo() const { return m_plugin; }

    // The output folder of the current target kind; none for a plug-in.
    QString GetFilenamePath() const;
    void SetFilenamePath(const QString& path);
    // The colour profile of the current target kind: the printer's, a kind's own setting, or the
    // plug-in's; empty when none is set.
    QString GetIcmProfile() const;
    void SetIcmProfile(const QString& profile);

    // The cutter, made on first use by the maker the printing library installs; null before.
    CCutter* GetCutter();
    using CutterMaker = std::unique_ptr<CCutter> (*)();
    static void SetCutterMaker(CutterMaker maker);

    static constexpr const char* kScriptExtension = "qwz";
    static constexpr const char* kPageBitmapExtension = "qwb";

    int ToScript = PrintToPrinter;
    QString IcmProfileQWZ;
    QString IcmProfileBitmap;
    QString IcmProfilePDF;
    int PickBestSize = 0;
    bool UseCustomSizesOnly = false;
    bool SendSeparatePages = false;
    // Placement of the page on the paper: 1 centred, 2 top/left ... 9 bottom centred.
    int Align = 1;
    bool CutMarksOn = true;
    int BitmapDPI = 300;
    int BitmapFormat = BitmapJpeg;
    int BitmapQuality = 2;
    int BitmapRotate = 0;
    int ToFile = 0;
    bool ToFileRerender = false;
    bool ToFileCopies = false;
    int FilenameUse = FilenameSequential;
    QString FilenamePathPrinter;
    QString FilenamePathQWZ;
    QString FilenamePathBitmap;
    QString FilenamePathPDF;
    QString FilenamePre;
    QString FilenamePost;
    QString FilenameExt = QStringLiteral("jpg");
    int FilenameNextNo = 1;
    bool Mirror = false;
    QString BackprintText = QStringLiteral("@page");
    // The id of the tone curve written into bitmap files, among LUTs (profile "LUTs", entry
    // "Print"); empty: none.
    QString LUT;
    CLUTs LUTs;
    CSharpenValues Sharpen;
    int What = 0;
    bool IgnoreUnmatched = false;
    bool UnprintedOnly = true;
    bool IncludeHeld = false;
    int Headers = 0;
    int PrintDPI = -1;
    bool UseDraftsSubjects = false;
    bool UseDraftsFamilies = false;
    bool UseDraftsFolders = false;
    bool UseDraftsDefault = false;
    bool UseDraftsSheets = false;
    int BatchPrintSheets = 0;
    int BatchPrint = 0;
    int BatchCount = 20;
    int BatchPrintPreak = 0;
    int SetPrintPreak = 2;
    int PDF_DPI = 300;
    bool PDF_References = true;
    bool PrintCutter = false;
    bool OrderItemStripInclude = false;
    bool OrderItemStripOrder = false;
    QString OrderItemStrip;
    bool OrderHeaderInclude = false;
    bool OrderHeaderOrder = false;
    QString OrderHeader;
    // The print set-up dialog's index-line switch; not stored.
    bool IndexLine = false;

private:
    PrinterSelection m_printer;
    RastrelPluginInfo m_plugin;
    QString m_printerProfile;
    QString m_pluginProfile;
    std::unique_ptr<CCutter> m_cutter;
};

// The section under which "Current" and every plug-in's stored settings live.
QString RastrelSection();

// The one instance, made with its defaults on first use.
CPrint& GetPrintSettings();
