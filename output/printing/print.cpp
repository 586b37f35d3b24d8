// The print settings and their profile sections.
#include "output/printing/print.h"

#include "model/icmbase.h"
#include "output/printing/cutter.h"
#include "output/printing/devmode.h"
#include "output/printing/printersettings.h"
#include "platform/com/guid.h"
#include "platform/gdi/gdi.h"
#include "platform/registry/profile.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {

// Every Read and Write helper below works in this section, and the curves and sharpen values are
// kept there too. The printer and the plug-in have sections of their own beneath it.
const QString kSection = QStringLiteral("Print");
const QString kPrinterSection = QStringLiteral("Print\\Printer");

// The one cutter factory shared by every CPrint object. It is returned by reference so that
// SetCutterMaker can assign it and GetCutter can call it; it stays null until a maker is
// registered.
CPrint::CutterMaker& Maker()
{
    // A static inside the function is initialised on first use, so a maker may be registered even
    // while the statics of other files are still being set up.
    static CPrint::CutterMaker maker = nullptr;
    return maker;
}

// The chosen plug-in's profile; a plug-in that fails while it is asked has none, and nothing is
// reported (the settings load goes on).
QString PluginProfile(const RastrelPluginInfo& plugin)
{
    // Load and SetPluginInfo both come through here. Without the catch-all, a throwing plug-in
    // would break off Load at its last step or leave SetPluginInfo with the new plug-in and the
    // former profile.
    try {
        return plugin.GetIcmProfile();
    } catch (...) {
        return QString();
    }
}

// Flags are stored as the numbers 0 and 1, but any non-zero number reads as true, so a stored 2 or
// -1 also switches the flag on.
bool ReadBool(const QString& entry, bool value) { return GetProfileInt(kSection, entry, value ? 1 : 0) != 0; }
int ReadInt(const QString& entry, int value) { return int(GetProfileInt(kSection, entry, value)); }
// A value outside 0 to max (negative too) reads as fallback.
int ReadRange(const QString& entry, int value, int max, int fallback)
{
    // The two defaults serve different cases: value stands in for a missing entry, fallback for a
    // stored number out of range. With a max of 2, a stored 2 is kept while 3 and -1 both give
    // fallback.
    const int read = ReadInt(entry, value);
    return read >= 0 && read <= max ? read : fallback;
}
QString ReadText(const QString& entry, const QString& value = QString()) { return GetProfileString(kSection, entry, value); }
void WriteBool(const QString& entry, bool value) { WriteProfileInt(kSection, entry, value ? 1 : 0); }
void WriteInt(const QString& entry, int value) { WriteProfileInt(kSection, entry, value); }
void WriteText(const QString& entry, const QString& value) { WriteProfileString(kSection, entry, value); }
// Removal works by writing an empty text, which the profile takes as deleting the entry.
void DeleteValue(const QString& entry) { WriteProfileString(kSection, entry, QString()); }

} // namespace

// The flag is kept apart from the bytes, so even an empty array counts as settings being held.
// Whether there are any is decided by the flag, not by the array's size.
void PrinterSelection::SetDevMode(const QByteArray& devMode)
{
    m_devMode = devMode;
    m_hasDevMode = true;
}

// Passes the held settings through a temporary printer and stores what comes out, so afterwards
// they are in the serialized form of the printer now named. Settings that cannot be applied give
// way to the driver's defaults. An empty or unknown printer name answers false and leaves the held
// settings untouched.
bool PrinterSelection::UpdateDevMode()
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(m_name);
    if (m_name.isEmpty() || info.isNull())
        return false;
    QPrinter printer(info, QPrinter::HighResolution);
    // Qt starts every printer on its own default paper, not the driver's: the defaults are set.
    if (!m_hasDevMode || !ApplyPrinterSettings(m_devMode, &printer))
        ApplyDevMode(printer, m_name, DefaultDevMode(m_name));
    SetDevMode(SerializePrinterSettings(printer));
    return true;
}

// Builds the new settings in two layers: first the held ones, or the driver's defaults when there
// are none or they do not apply, then the edited ones on top. The result is serialized back into
// the selection.
bool PrinterSelection::EditProperties(const ::DevMode& edited)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(m_name);
    if (m_name.isEmpty() || info.isNull())
        return false;
    QPrinter printer(info, QPrinter::HighResolution);
    // Qt starts every printer on its own default paper, not the driver's: the defaults are set.
    if (!m_hasDevMode || !ApplyPrinterSettings(m_devMode, &printer))
        ApplyDevMode(printer, m_name, DefaultDevMode(m_name));
    // Leaving before SetDevMode means refused edits cost nothing: the selection still holds what
    // it held before the call.
    if (!ApplyDevMode(printer, m_name, edited))
        return false;
    SetDevMode(SerializePrinterSettings(printer));
    return true;
}

// Bytes and flag go together. Afterwards UpdateDevMode and EditProperties start from the driver's
// defaults, and Save removes the stored entry.
void PrinterSelection::ClearDevMode()
{
    m_devMode.clear();
    m_hasDevMode = false;
}

// A profile chosen by the user wins; otherwise the one attached to the printer's device context is
// asked for. The answer is empty when the printer is unnamed or unknown, when no context can be
// made or when no profile is found. Asking opens a device context each time, which is why CPrint
// keeps the answer in m_printerProfile.
QString PrinterSelection::GetIcmProfile() const
{
    if (!m_icmProfile.isEmpty())
        return m_icmProfile;
    // A default QPrinter starts on the system's default printer, and setPrinterName ignores a name
    // it does not know. Without this test an uninstalled printer could be answered with the
    // profile of a different one.
    if (m_name.isEmpty() || QPrinterInfo::printerInfo(m_name).isNull())
        return QString();
    QPrinter printer;
    printer.setPrinterName(m_name);
    HDC dc = CreatePrinterDC(&printer);
    if (!dc)
        return QString();
    QString name;
    // Whatever a failed read may have left in name is dropped, so failure is reported as an empty
    // text.
    if (!ReadICMProfileName(dc, &name))
        name.clear();
    // The context is owned here and must be released on each path after its creation; the printer
    // it was made from is still alive at this point.
    DeleteDC(dc);
    return name;
}

void PrinterSelection::Load() { Load(kPrinterSection); }

void PrinterSelection::Save() const { Save(kPrinterSection); }

// Replaces all three parts of the selection from any section, so the same format can be kept in
// several places. The overload without arguments uses the section of the print settings.
void PrinterSelection::Load(const QString& section)
{
    m_name = GetProfileString(section, QStringLiteral("Name"));
    QByteArray devMode;
    // A missing entry has to clear the held settings; otherwise those of the former printer would
    // stay attached to the newly loaded name.
    if (GetProfileBinary(section, QStringLiteral("DevMode"), &devMode))
        SetDevMode(devMode);
    else
        ClearDevMode();
    m_icmProfile = GetProfileString(section, QStringLiteral("ICMProfile"));
}

void PrinterSelection::Save(const QString& section) const
{
    WriteProfileString(section, QStringLiteral("Name"), m_name);
    // Without held settings the stored entry is removed, so that older bytes do not return at the
    // next Load.
    if (m_hasDevMode)
        WriteProfileBinary(section, QStringLiteral("DevMode"), m_devMode);
    else
        WriteProfileString(section, QStringLiteral("DevMode"), QString());
    // An empty text removes the value.
    WriteProfileString(section, QStringLiteral("ICMProfile"), m_icmProfile);
}

// Goes by the driver's make and model text, not by the printer's name. The match is
// case-sensitive, and a printer the system does not know answers false.
bool HasZDriver(const QString& printerName)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    return !info.isNull() && info.makeAndModel().contains(QLatin1String("(Z)"));
}

QString RastrelSection() { return QStringLiteral("Print\\Rastrel"); }

// Created on the first call and shared by all callers. Nothing is read from the profile here; the
// stored values arrive only when Load is called on the object.
CPrint& GetPrintSettings()
{
    static CPrint settings;
    return settings;
}

CPrint::CPrint() = default;
CPrint::~CPrint() = default;
CPrint::CPrint(CPrint&&) noexcept = default;
CPrint& CPrint::operator=(CPrint&&) noexcept = default;

// The last maker registered counts, for all CPrint objects. A cutter that already exists is kept
// until Save drops it.
void CPrint::SetCutterMaker(CutterMaker maker) { Maker() = maker; }

// Makes the cutter at the first request and hands out the same one afterwards; null while no maker
// is registered. The CPrint object keeps ownership and lets go of the cutter in Save, so the
// pointer must not be held across a Save.
CPrint::CCutter* CPrint::GetCutter()
{
    if (!m_cutter && Maker())
        m_cutter = Maker()();
    return m_cutter.get();
}

// The printer and the plug-in are read first because the two cached profiles at the end are taken
// from them. Entries of older layouts serve as defaults or overrides for the newer ones; Save then
// removes them. A cutter already made is left alone.
void CPrint::Load()
{
    m_printer.Load();
    const QString current = GetProfileString(RastrelSection(), QStringLiteral("Current"));
    CLSID clsid{};
    // Only a text that parses as a GUID and starts with a brace selects a plug-in; anything else
    // gives the empty plug-in info.
    m_plugin = !current.isEmpty() && GuidFromString(current, &clsid) && current.startsWith(QLatin1Char('{'))
                   ? RastrelPluginInfo(clsid)
                   : RastrelPluginInfo();

    // ToScript decides which path and which profile the accessors below use, so an unknown number
    // falls back to the printer. The upper bound is PrintToPdf: a kind numbered above it would be
    // read as PrintToPrinter until the bound is raised.
    ToScript = ReadRange(QStringLiteral("ToScript"), PrintToPrinter, PrintToPdf, PrintToPrinter);
    // The older single profile is the default of each kind's own.
    const QString older = ReadText(QStringLiteral("IcmProfile"));
    IcmProfileQWZ = ReadText(QStringLiteral("IcmProfileQWZ"), older);
    IcmProfileBitmap = ReadText(QStringLiteral("IcmProfileBitmap"), older);
    IcmProfilePDF = ReadText(QStringLiteral("IcmProfilePDF"), older);
    PickBestSize = ReadInt(QStringLiteral("PickBestSize"), 0);
    UseCustomSizesOnly = ReadBool(QStringLiteral("UseCustomSizesOnly"), false);
    SendSeparatePages = ReadBool(QStringLiteral("SendSeparatePages"), false);
    Align = ReadInt(QStringLiteral("Align"), 1);
    CutMarksOn = ReadBool(QStringLiteral("CutMarksOn"), true);
    BitmapDPI = ReadInt(QStringLiteral("BitmapDPI"), 300);
    BitmapFormat = ReadInt(QStringLiteral("BitmapFormat"), BitmapJpeg);
    BitmapQuality = ReadInt(QStringLiteral("BitmapQuality"), 2);
    // Keeps the lowest two bits, so the result is always 0 to 3: a stored 5 becomes 1 and -1
    // becomes 3.
    BitmapRotate = ReadInt(QStringLiteral("BitmapRotate"), 0) & 3;
    ToFile = ReadRange(QStringLiteral("ToFile"), 0, 2, 0);
    ToFileRerender = ReadBool(QStringLiteral("ToFileRerender"), false);
    ToFileCopies = ReadBool(QStringLiteral("ToFileCopies"), false);
    FilenameUse = ReadRange(QStringLiteral("FilenameUse"), FilenameSequential, FilenameUnique, FilenameSequential);
    // The older single path is the default for each kind that has no path of its own yet.
    const QString olderPath = ReadText(QStringLiteral("FilenamePath"));
    FilenamePathPrinter = ReadText(QStringLiteral("FilenamePathPrinter"), olderPath);
    FilenamePathQWZ = ReadText(QStringLiteral("FilenamePathQWZ"), olderPath);
    FilenamePathBitmap = ReadText(QStringLiteral("FilenamePathBitmap"), olderPath);
    FilenamePathPDF = ReadText(QStringLiteral("FilenamePathPDF"), olderPath);
    FilenamePre = ReadText(QStringLiteral("FilenamePre"));
    FilenamePost = ReadText(QStringLiteral("FilenamePost"));
    FilenameExt = ReadText(QStringLiteral("FilenameExt"), QStringLiteral("jpg"));
    FilenameNextNo = ReadInt(QStringLiteral("FilenameNextNo"), 1);
    Mirror = ReadBool(QStringLiteral("Mirror"), false);
    BackprintText = ReadText(QStringLiteral("BackprintText"), QStringLiteral("@page"));
    LUT = ReadText(QStringLiteral("LUT"));
    // Emptied first, so that loading a second time does not start from the curves of the first.
    LUTs.Clear();
    LoadLUTs(kSection, LUTs);
    LoadSharpenValues(kSection, Sharpen);
    What = ReadRange(QStringLiteral("What"), 0, 2, 0);
    IgnoreUnmatched = ReadBool(QStringLiteral("IgnoreUnmatched"), false);
    UnprintedOnly = ReadBool(QStringLiteral("UnprintedOnly"), true);
    IncludeHeld = ReadBool(QStringLiteral("IncludeHeld"), false);
    Headers = ReadRange(QStringLiteral("Headers"), 0, 2, 0);
    // -1 stands for the printer's own resolution.
    PrintDPI = ReadInt(QStringLiteral("PrintDPI"), -1);
    // The older single switch, where -1 means it is not stored. When present it overrides the four
    // separate ones, which are then not even read: a stored 1 turns all four on, a 0 turns all
    // four off. The sheets' switch is read on its own in both cases.
    const int drafts = ReadInt(QStringLiteral("UseDrafts"), -1);
    if (drafts != -1) {
        UseDraftsSubjects = UseDraftsFamilies = UseDraftsFolders = UseDraftsDefault = drafts != 0;
    } else {
        UseDraftsSubjects = ReadBool(QStringLiteral("UseDraftsSubjects"), false);
        UseDraftsFamilies = ReadBool(QStringLiteral("UseDraftsFamilies"), false);
        UseDraftsFolders = ReadBool(QStringLiteral("UseDraftsFolders"), false);
        UseDraftsDefault = ReadBool(QStringLiteral("UseDraftsDefault"), false);
    }
    UseDraftsSheets = ReadBool(QStringLiteral("UseDraftsSheets"), false);
    BatchPrintSheets = ReadInt(QStringLiteral("BatchPrintSheets"), 0);
    // The older entry held switch and count in one number. With Batch at 5 and no newer entries,
    // BatchPrint becomes 1 and BatchCount 5; with Batch at 0 or missing they become 0 and 20.
    // Newer entries win where they exist.
    const int batch = ReadInt(QStringLiteral("Batch"), 0);
    BatchPrint = ReadInt(QStringLiteral("BatchPrint"), batch != 0 ? 1 : 0);
    BatchCount = ReadInt(QStringLiteral("BatchCount"), batch != 0 ? batch : 20);
    BatchPrintPreak = ReadInt(QStringLiteral("BatchPrintPreak"), 0);
    SetPrintPreak = ReadInt(QStringLiteral("SetPrintPreak"), 2);
    PDF_DPI = ReadInt(QStringLiteral("PDF_DPI"), 300);
    PDF_References = ReadBool(QStringLiteral("PDF_References"), true);
    PrintCutter = ReadBool(QStringLiteral("PrintCutter"), false);
    OrderItemStripInclude = ReadBool(QStringLiteral("OrderItemStripInclude"), false);
    OrderItemStripOrder = ReadBool(QStringLiteral("OrderItemStripOrder"), false);
    OrderItemStrip = ReadText(QStringLiteral("OrderItemStrip"));
    OrderHeaderInclude = ReadBool(QStringLiteral("OrderHeaderInclude"), false);
    OrderHeaderOrder = ReadBool(QStringLiteral("OrderHeaderOrder"), false);
    OrderHeader = ReadText(QStringLiteral("OrderHeader"));

    // Cached because asking the printer may open a device context and asking the plug-in may
    // throw. SetPrinter, SetPluginInfo and SetIcmProfile must keep these two in step.
    m_printerProfile = m_printer.GetIcmProfile();
    m_pluginProfile = PluginProfile(m_plugin);
}

// Writes the values under the names Load reads and removes the entries of older layouts once their
// values stand in the newer ones. It also drops the cutter, so the next GetCutter makes a new one.
void CPrint::Save()
{
    m_printer.Save();
    // Without a valid plug-in the text is empty, which removes the entry; Load then finds no
    // plug-in chosen.
    WriteProfileString(RastrelSection(), QStringLiteral("Current"), m_plugin.IsValid() ? GuidToString(m_plugin.Clsid()) : QString());

    WriteInt(QStringLiteral("ToScript"), ToScript);
    // Must go, or a profile the user has emptied would come back at the next Load with the older
    // value as its default.
    DeleteValue(QStringLiteral("IcmProfile"));
    WriteText(QStringLiteral("IcmProfileQWZ"), IcmProfileQWZ);
    WriteText(QStringLiteral("IcmProfileBitmap"), IcmProfileBitmap);
    WriteText(QStringLiteral("IcmProfilePDF"), IcmProfilePDF);
    WriteInt(QStringLiteral("PickBestSize"), PickBestSize);
    WriteBool(QStringLiteral("UseCustomSizesOnly"), UseCustomSizesOnly);
    WriteBool(QStringLiteral("SendSeparatePages"), SendSeparatePages);
    WriteInt(QStringLiteral("Align"), Align);
    WriteBool(QStringLiteral("CutMarksOn"), CutMarksOn);
    WriteInt(QStringLiteral("BitmapDPI"), BitmapDPI);
    WriteInt(QStringLiteral("BitmapFormat"), BitmapFormat);
    WriteInt(QStringLiteral("BitmapRotate"), BitmapRotate);
    WriteInt(QStringLiteral("ToFile"), ToFile);
    WriteBool(QStringLiteral("ToFileRerender"), ToFileRerender);
    WriteBool(QStringLiteral("ToFileCopies"), ToFileCopies);
    WriteInt(QStringLiteral("FilenameUse"), FilenameUse);
    // Removed for the same reason as the older profile: an emptied path would otherwise pick it up
    // again.
    DeleteValue(QStringLiteral("FilenamePath"));
    WriteText(QStringLiteral("FilenamePathPrinter"), FilenamePathPrinter);
    WriteText(QStringLiteral("FilenamePathQWZ"), FilenamePathQWZ);
    WriteText(QStringLiteral("FilenamePathBitmap"), FilenamePathBitmap);
    WriteText(QStringLiteral("FilenamePathPDF"), FilenamePathPDF);
    WriteText(QStringLiteral("FilenamePre"), FilenamePre);
    WriteText(QStringLiteral("FilenamePost"), FilenamePost);
    WriteText(QStringLiteral("FilenameExt"), FilenameExt);
    WriteInt(QStringLiteral("FilenameNextNo"), FilenameNextNo);
    WriteBool(QStringLiteral("Mirror"), Mirror);
    WriteText(QStringLiteral("BackprintText"), BackprintText);
    WriteText(QStringLiteral("LUT"), LUT);
    WriteInt(QStringLiteral("What"), What);
    WriteBool(QStringLiteral("IgnoreUnmatched"), IgnoreUnmatched);
    WriteBool(QStringLiteral("UnprintedOnly"), UnprintedOnly);
    WriteBool(QStringLiteral("IncludeHeld"), IncludeHeld);
    WriteInt(QStringLiteral("Headers"), Headers);
    WriteInt(QStringLiteral("PrintDPI"), PrintDPI);
    // This removal is essential: while the entry exists, Load takes it over the four switches
    // written next and their separate values would be lost.
    DeleteValue(QStringLiteral("UseDrafts"));
    WriteBool(QStringLiteral("UseDraftsSubjects"), UseDraftsSubjects);
    WriteBool(QStringLiteral("UseDraftsFamilies"), UseDraftsFamilies);
    WriteBool(QStringLiteral("UseDraftsFolders"), UseDraftsFolders);
    WriteBool(QStringLiteral("UseDraftsDefault"), UseDraftsDefault);
    WriteBool(QStringLiteral("UseDraftsSheets"), UseDraftsSheets);
    WriteInt(QStringLiteral("BatchPrintSheets"), BatchPrintSheets);
    // Its number now lives on in BatchPrint and BatchCount.
    DeleteValue(QStringLiteral("Batch"));
    WriteInt(QStringLiteral("BatchPrint"), BatchPrint);
    WriteInt(QStringLiteral("BatchCount"), BatchCount);
    WriteInt(QStringLiteral("BatchPrintPreak"), BatchPrintPreak);
    WriteInt(QStringLiteral("SetPrintPreak"), SetPrintPreak);
    WriteInt(QStringLiteral("PDF_DPI"), PDF_DPI);
    WriteBool(QStringLiteral("PDF_References"), PDF_References);
    WriteBool(QStringLiteral("PrintCutter"), PrintCutter);
    WriteBool(QStringLiteral("OrderItemStripInclude"), OrderItemStripInclude);
    WriteBool(QStringLiteral("OrderItemStripOrder"), OrderItemStripOrder);
    WriteText(QStringLiteral("OrderItemStrip"), OrderItemStrip);
    WriteBool(QStringLiteral("OrderHeaderInclude"), OrderHeaderInclude);
    WriteBool(QStringLiteral("OrderHeaderOrder"), OrderHeaderOrder);
    WriteText(QStringLiteral("OrderHeader"), OrderHeader);
    SaveLUTs(kSection, LUTs);
    SaveSharpenValues(kSection, Sharpen);
    // The cutter writes its own settings as it goes.
    m_cutter.reset();
}

// The cached profile is refreshed along with the selection, since GetIcmProfile answers from the
// cache and would otherwise still name the former printer's profile.
void CPrint::SetPrinter(const PrinterSelection& printer)
{
    m_printer = printer;
    m_printerProfile = m_printer.GetIcmProfile();
}

// Like SetPrinter, renews the cached profile; a plug-in that fails when asked leaves it empty.
void CPrint::SetPluginInfo(const RastrelPluginInfo& info)
{
    m_plugin = info;
    m_pluginProfile = PluginProfile(m_plugin);
}

// The path of the output kind now chosen by ToScript. Printing to a plug-in has no path, so it
// gives an empty text, as does an unknown kind.
QString CPrint::GetFilenamePath() const
{
    switch (ToScript) {
    case PrintToPrinter: return FilenamePathPrinter;
    case PrintToScript: return FilenamePathQWZ;
    case PrintToBitmaps: return FilenamePathBitmap;
    case PrintToPdf: return FilenamePathPDF;
    default: return QString();
    }
}

// Changes only the path of the current kind, so ToScript must be set first. For a plug-in the call
// has no effect.
void CPrint::SetFilenamePath(const QString& path)
{
    switch (ToScript) {
    case PrintToPrinter: FilenamePathPrinter = path; break;
    case PrintToScript: FilenamePathQWZ = path; break;
    case PrintToBitmaps: FilenamePathBitmap = path; break;
    case PrintToPdf: FilenamePathPDF = path; break;
    default: break;
    }
}

// Printer and plug-in answer from the cached profiles, without opening a device context or calling
// the plug-in; the other kinds have their own setting.
QString CPrint::GetIcmProfile() const
{
    switch (ToScript) {
    case PrintToPrinter: return m_printerProfile;
    case PrintToScript: return IcmProfileQWZ;
    case PrintToBitmaps: return IcmProfileBitmap;
    case PrintToPlugin: return m_pluginProfile;
    case PrintToPdf: return IcmProfilePDF;
    default: return QString();
    }
}

// Sets the profile of the current kind only; those of the other kinds stay as they are.
void CPrint::SetIcmProfile(const QString& profile)
{
    switch (ToScript) {
    case PrintToPrinter:
        // Cache and selection are both written: GetIcmProfile reads the first, while Save stores
        // the second.
        m_printerProfile = profile;
        m_printer.SetIcmProfile(profile);
        break;
    case PrintToScript: IcmProfileQWZ = profile; break;
    case PrintToBitmaps: IcmProfileBitmap = profile; break;
    case PrintToPlugin:
        // Here too the cache follows at once, so that GetIcmProfile gives the new profile without
        // asking the plug-in again.
        m_pluginProfile = profile;
        m_plugin.SetIcmProfile(profile);
        break;
    case PrintToPdf: IcmProfilePDF = profile; break;
    default: break;
    }
}
