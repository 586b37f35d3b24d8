// The talbrix program's entry point: sets up the platform layer, answers --version, and until
// the main frame exists shows a plain main window with the application's title.
#include "app/corvelapp.h"

#include <QMainWindow>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    theApp.InitPlatform();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", qPrintable(theApp.Title()), ORVANTA_VERSION);
            return 0;
        }
    }

    CCorvelQtApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(theApp.Title());
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
