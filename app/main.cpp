// The talbrix program's entry point: answers --help and --version, hands a job to the program
// already running, otherwise installs the program's user interface, starts the application object
// on the Qt application and runs the event loop.
#include "app/corvelapp.h"
#include "app/firstrunprofile.h"
#include "app/installedprogram.h"
#include "app/mainframe.h"
#include "app/appuserinterface.h"
#include "app/openrequests.h"
#include "core/programlayout.h"

#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

const char kHelp[] =
    "Usage: talbrix [OPTION]... [JOB] [/SWITCH]...\n"
    "Starts Talbrix, the production program of a portrait and school photography lab, with JOB\n"
    "open: a job file (*.qwf) or a database job. When Talbrix runs already for the same settings\n"
    "store, JOB opens there instead and this start ends.\n"
    "\n"
    "Options:\n"
    "  --help                  show this help and exit\n"
    "  --version               show the program's name and version and exit\n"
    "  --new-profile=files     a new profile keeps job files (and one preferring database\n"
    "                          jobs is switched to job files, unless its database settings\n"
    "                          name a server other than the private one)\n"
    "  --new-profile=database  a new profile keeps database jobs on the server that the\n"
    "                          ORVANTA_TEST_MYSQL_HOST, _PORT, _USER and _PASSWORD variables name\n"
    "  --exit-after-start      close the main window as soon as the program runs (a start-up\n"
    "                          check)\n"
    "  /SWITCH, -SWITCH        passed to the program as a command-line event: /FINnumber selects\n"
    "                          the image of that number in the Images mode, /FITtext the image\n"
    "                          of that name\n"
    "\n"
    "Environment:\n"
    "  ORVANTA_REGISTRY        the settings store (default $XDG_CONFIG_HOME/Quorbis/registry.db)\n"
    "  QT_QPA_PLATFORM         Qt's window system (offscreen runs without a display)\n"
    "\n"
    "Exit status: 0 when the program ended normally or handed JOB to the running program,\n"
    "1 when start-up failed.\n"
    "The user manual: Help > User manual, or /usr/share/doc/orvanta/Manualtalbrix.pdf.\n";

const char kDesktopId[] = "org.orvanta.Talbrix";

// The program's icon: the installed theme's, else the one a build folder renders.
QIcon ProgramIcon(const ProgramLayout& layout)
{
    QIcon fallback;
    for (int size : {16, 32, 48, 64, 128, 256})
        fallback.addFile(QStringLiteral("%1/package-data/icons/%2/%3.png").arg(layout.data).arg(size).arg(QLatin1String(kDesktopId)));
    return QIcon::fromTheme(QLatin1String(kDesktopId), fallback);
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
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
    const QString job = ParseCommandLine(arguments).fileName;
    if (!exitAfterStart && !job.isEmpty() && PassToRunningProgram({job}))
        return 0;
    // A design opens in the template designer once the program runs, not as the job.
    QString design;
    if (IsDesignFilePath(job)) {
        design = job;
        arguments.removeOne(job);
    }
    const ProgramLayout layout = GetProgramLayout();
    QGuiApplication::setDesktopFileName(QLatin1String(kDesktopId));
    QGuiApplication::setWindowIcon(ProgramIcon(layout));
    if (layout.installed && theApp.InitPlatform()) {
        for (const QString& library : PrepareInstalledProgram(layout, QStringLiteral(ORVANTA_VERSION)))
            std::fprintf(stderr, "talbrix: cannot register %s\n", qPrintable(library));
    }
    // --new-profile=files or --new-profile=database: the settings a first run starts from (job files
    // preferred, or database jobs on the private server of the environment). An existing profile
    // is left alone, except that asking for job files switches one that prefers database jobs on no
    // server or on the private one (not one whose options name the lab's servers).
    for (const QString& argument : QStringList(arguments)) {
        if (!argument.startsWith(QLatin1String("--new-profile=")))
            continue;
        arguments.removeAll(argument);
        theApp.InitPlatform();
        TakeNewProfileOption(argument.mid(int(qstrlen("--new-profile="))));
    }
    if (!theApp.InitInstance(arguments)) {
        theApp.ExitInstance();
        return 1;
    }
    if (exitAfterStart)
        QTimer::singleShot(0, theApp.GetMainFrame(), &QWidget::close);
    // Later starts with a job hand it here, as the shell's open does.
    OpenRequestListener listener(OpenFromFileManager);
    if (!design.isEmpty())
        OpenFromFileManager(design);
    if (!exitAfterStart && !listener.Listen())
        std::fprintf(stderr, "talbrix: another program holds %s\n", qPrintable(OpenRequestChannelName()));
    return theApp.Run();
}
