// The factory of print targets by the "ToScript" setting.
#include "output/printto/createprinttarget.h"

#include "core/myexception.h"
#include "output/printing/print.h"
#include "output/printto/printtobitmap.h"
#include "output/printto/printtopdf.h"
#include "output/printto/printtorastrel.h"
#include "output/printto/printtoprinter.h"
#include "output/printto/printtoscript.h"

namespace {

// A plug-in is made only by a class registered in the plug-in category.
void CheckChosenPlugin(const CPrint& settings)
{
    // The checks run in this order so that a set-up with no plug-in gets the advice to choose one,
    // and not the message that names an unregistered class. Passing both is the only way to return
    // without an exception.
    const RastrelPluginInfo& plugin = settings.PluginInfo();
    if (!plugin.IsValid())
        throw CMyException(E_INVALIDARG, QStringLiteral("No printer plug-in is chosen. Choose one in the print set-up."));
    if (!plugin.IsRegisteredPlugin())
        throw CMyException(REGDB_E_CLASSNOTREG,
                           QStringLiteral("The printer plug-in %1 is not registered as a Quorbis bitmap printer.")
                               .arg(plugin.Label().isEmpty() ? GuidToString(plugin.Clsid()) : plugin.Label()));
}

} // namespace

std::unique_ptr<CPrintTo> CreatePrintTarget(const DocumentPtr& document)
{
    const CPrint& settings = GetPrintSettings();
    // A ToScript value without a case here means the system printer, which is picked by the tests
    // below the switch.
    switch (settings.ToScript) {
    case PrintToScript: return std::make_unique<CPrintToScript>(document);
    case PrintToBitmaps: return std::make_unique<CPrintToBitmap>(document);
    case PrintToPlugin:
        // This throws before the target is constructed, so a refused plug-in leaves no half-made
        // target behind.
        CheckChosenPlugin(settings);
        return std::make_unique<CPrintToRastrel>(document);
    case PrintToPdf: return std::make_unique<CPrintToPdf>(document);
    default:
        break;
    }
    // The system printer.
    if (settings.ToFile == 2 || HasZDriver(settings.Printer().Name()))
        return std::make_unique<CPrintToPrinterIndividual>(document, true);
    // Tested before SendSeparatePages, so ToFile 1 gives the single-job target even when separate
    // pages are asked for.
    if (settings.ToFile == 1)
        return std::make_unique<CPrintToPrinterOne>(document, true);
    // Separate pages count only when ToFile is neither 1 nor 2 and the printer has no Z driver.
    if (settings.SendSeparatePages)
        return std::make_unique<CPrintToPrinterIndividual>(document, false);
    return std::make_unique<CPrintToPrinterOne>(document, false);
}
