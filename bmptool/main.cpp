// The diffel program: the bitmap proof viewer on the Qt application's event loop.
#include "bmptool/compareapp.h"
#include "bmptool/mainframe.h"
#include "platform/widgets/widgetinterface.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {
const char kHelp[] =
    "Usage: diffel [OPTION]\n"
    "Starts Diffel, the bitmap proof viewer: File > Load shows one picture file, fitted to the\n"
    "window, clipped or stretched (File > Setup), drawn colour-managed from the image's profile\n"
    "with a soft proof through a printer profile (File > Color Management). Diffel takes no file\n"
    "on its command line; its settings are kept in the settings store ($ORVANTA_REGISTRY, default\n"
    "$XDG_CONFIG_HOME/Quorbis/registry.db).\n"
    "\n"
    "Options:\n"
    "  --help     show this help and exit\n"
    "  --version  show the program's name and version and exit\n"
    "\n"
    "Exit status: 0 when the viewer ended normally, 1 when it could not start.\n";
}

int main(int argc, char** argv)
{
    // This runs before QApplication exists, so both options answer without a window system. The
    // first match in argument order wins, and an argument that matches neither is passed over.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Diffel %s\n", ORVANTA_VERSION);
            return 0;
        }
    }
    QApplication app(argc, argv);
    // Locals are destroyed in reverse order: compare goes first, then the installed registration,
    // then ui, and app last. The registration holds a pointer to ui, so ui has to be declared
    // before it.
    WidgetUserInterface ui;
    ScopedUserInterface installed(&ui);
    diffel::CCompareApp compare;
    if (!compare.InitInstance())
        return 1;
    // The event loop's result is kept while ExitInstance does its work after the loop has ended; a
    // failed InitInstance returns 1 without reaching either.
    const int result = app.exec();
    compare.ExitInstance();
    return result;
}
