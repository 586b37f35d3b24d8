// The factory of print targets by the "ToScript" setting.
#include "output/printto/createprinttarget.h"

#include "core/myexception.h"
#include "output/printing/print.h"
#include "output/printto/printtobitmap.h"

namespace {

// A plug-in is made only by a class registered in the plug-in category.
void CheckChosenPlugin(const CPrint& settings)
{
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
    switch (settings.ToScript) {
    case PrintToBitmaps: return std::make_unique<CPrintToBitmap>(document);
    case PrintToPlugin:
        CheckChosenPlugin(settings);
        throw CMyException(E_FAIL, QStringLiteral("Printing through a printer plug-in is not available in this program yet."));
    default:
        throw CMyException(E_FAIL, QStringLiteral("This print target is not available in this program yet."));
    }
}
