// The print settings and their profile sections.
#include "output/printing/print.h"

#include "model/icmbase.h"
#include "platform/gdi/gdi.h"
#include "platform/registry/profile.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {

const QString kSection = QStringLiteral("Print");
const QString kPrinterSection = QStringLiteral("Print\\Printer");

} // namespace

QString PrinterSelection::GetIcmProfile() const
{
    if (!m_icmProfile.isEmpty())
        return m_icmProfile;
    if (m_name.isEmpty() || QPrinterInfo::printerInfo(m_name).isNull())
        return QString();
    QPrinter printer;
    printer.setPrinterName(m_name);
    HDC dc = CreatePrinterDC(&printer);
    if (!dc)
        return QString();
    QString name;
    if (!ReadICMProfileName(dc, &name))
        name.clear();
    DeleteDC(dc);
    return name;
}

void PrinterSelection::Load()
{
    m_name = GetProfileString(kPrinterSection, QStringLiteral("Name"));
    m_icmProfile = GetProfileString(kPrinterSection, QStringLiteral("ICMProfile"));
}

void PrinterSelection::Save() const
{
    WriteProfileString(kPrinterSection, QStringLiteral("Name"), m_name);
    // An empty text removes the value.
    WriteProfileString(kPrinterSection, QStringLiteral("ICMProfile"), m_icmProfile);
}

CPrint& GetPrintSettings()
{
    static CPrint settings;
    return settings;
}

void CPrint::Load()
{
    m_printer.Load();
    const int target = int(GetProfileInt(kSection, QStringLiteral("ToScript"), PrintToPrinter));
    ToScript = target >= PrintToPrinter && target <= PrintToPdf ? target : PrintToPrinter;
    // The older single profile is the default of each kind's own.
    const QString older = GetProfileString(kSection, QStringLiteral("IcmProfile"));
    IcmProfileQWZ = GetProfileString(kSection, QStringLiteral("IcmProfileQWZ"), older);
    IcmProfileBitmap = GetProfileString(kSection, QStringLiteral("IcmProfileBitmap"), older);
    IcmProfilePDF = GetProfileString(kSection, QStringLiteral("IcmProfilePDF"), older);
    Align = int(GetProfileInt(kSection, QStringLiteral("Align"), 1));
    m_printerProfile = m_printer.GetIcmProfile();
}

void CPrint::Save()
{
    m_printer.Save();
    WriteProfileInt(kSection, QStringLiteral("ToScript"), ToScript);
    WriteProfileString(kSection, QStringLiteral("IcmProfile"), QString());
    WriteProfileString(kSection, QStringLiteral("IcmProfileQWZ"), IcmProfileQWZ);
    WriteProfileString(kSection, QStringLiteral("IcmProfileBitmap"), IcmProfileBitmap);
    WriteProfileString(kSection, QStringLiteral("IcmProfilePDF"), IcmProfilePDF);
    WriteProfileInt(kSection, QStringLiteral("Align"), Align);
}

void CPrint::SetPrinter(const PrinterSelection& printer)
{
    m_printer = printer;
    m_printerProfile = m_printer.GetIcmProfile();
}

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

void CPrint::SetIcmProfile(const QString& profile)
{
    switch (ToScript) {
    case PrintToPrinter:
        m_printerProfile = profile;
        m_printer.SetIcmProfile(profile);
        break;
    case PrintToScript: IcmProfileQWZ = profile; break;
    case PrintToBitmaps: IcmProfileBitmap = profile; break;
    case PrintToPlugin: m_pluginProfile = profile; break;
    case PrintToPdf: IcmProfilePDF = profile; break;
    default: break;
    }
}
