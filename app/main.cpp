// The talbrix program's entry point: answers --version, otherwise installs the program's user
// interface, starts the application object on the Qt application and runs the event loop.
#include "app/corvelapp.h"
#include "app/firstrunprofile.h"
#include "app/mainframe.h"
#include "app/appuserinterface.h"

#include <QTimer>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            theApp.InitPlatform();
            // The program's own name, not its title.
            std::printf("Talbrix %s\n", ORVANTA_VERSION);
            return 0;
        }
    }

    // Everything below the views reaches the user through this form.
    AppUserInterface ui;
    ScopedUserInterface installed(&ui);
    SetWorkspaceLookup(ProgramWorkspaceLookup());
    CCorvelQtApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(true);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    // --exit-after-start closes the main window as soon as the loop runs: a start-up check.
    const bool exitAfterStart = arguments.removeAll(QStringLiteral("--exit-after-start")) > 0;
    // --new-profile=files or --new-profile=database: the settings a first run starts from (job files
    // preferred, or database jobs on the private server of the environment). An existing profile
    // is left alone, except that asking for job files switches one that prefers database jobs.
    for (const QString& argument : QStringList(arguments)) {
        if (!argument.startsWith(QLatin1String("--new-profile=")))
            continue;
        arguments.removeAll(argument);
        theApp.InitPlatform();
        FirstRunDatabase database;
        if (argument.endsWith(QLatin1String("=database")) && DatabaseFromEnvironment(&database))
            SeedNewProfile(0, &database);
        else if (argument.endsWith(QLatin1String("=files")) && !SeedNewProfile(1, nullptr))
            PreferJobFiles();
    }
    if (!theApp.InitInstance(arguments)) {
        theApp.ExitInstance();
        return 1;
    }
    if (exitAfterStart)
        QTimer::singleShot(0, theApp.GetMainFrame(), &QWidget::close);
    return theApp.Run();
}
