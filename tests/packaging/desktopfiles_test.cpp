// The desktop entries and the metainfo pass Debian's validators; the MIME types, registered with
// shared-mime-info in a private data folder, name the files the program writes by their extension
// and by their bytes (read by GLib's gio); the programs answer --help and --version.
#include "tests/app/jobfiles.h"
#include "tests/support/testenv.h"
#include "app/openrequests.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocalSocket>
#include <QThread>
#include <QRegularExpression>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An exit of -1 stands for a program that did not start or that crashed, so comparing it with 0, 1
// or 2 fails in both cases. The output then helps to tell which it was.
struct ProgramRun {
    int exit = -1;
    QString output;
};

// Runs a program to its end and blocks the test meanwhile. The environment goes to the child
// alone; the test's own variables stay as they are, so callers change a copy of the system
// environment and pass it in.
ProgramRun RunProgram(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // readAll() below reads the standard output channel. Without merging, messages written to
    // standard error would be missing both from the checks and from the failure text.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ProgramRun run;
    // A tool that is not installed ends here: exit stays -1 and the output names the program, so
    // the failing expectation explains itself.
    if (!process.waitForStarted(10000)) {
        run.output = program + QStringLiteral(": cannot start");
        return run;
    }
    process.waitForFinished(60000);
    // The exit code has a meaning only after a normal exit; a crash is turned into -1 so that no
    // expected status can match it.
    run.exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

// PACKAGING_DIR, like the other folder and program macros here, has to be a string literal set by
// the build, because QStringLiteral takes nothing else.
const QString kPackaging = QStringLiteral(PACKAGING_DIR);

TEST(DesktopFiles, DesktopEntriesPassDesktopFileValidate)
{
    for (const char* entry : {"org.orvanta.Talbrix.desktop", "org.orvanta.Diffel.desktop"}) {
        SCOPED_TRACE(entry);
        const ProgramRun run = RunProgram(QStringLiteral("desktop-file-validate"),
                                   {kPackaging + QStringLiteral("/desktop/") + QLatin1String(entry)});
        EXPECT_EQ(run.exit, 0) << run.output.toStdString();
        // The validator can print warnings and still return 0, so the test also asks for silence.
        EXPECT_TRUE(run.output.trimmed().isEmpty()) << run.output.toStdString();
    }
}

TEST(DesktopFiles, MetainfoPassesAppstreamValidate)
{
    // With --no-net the validator does not try the web addresses in the metainfo, so the result
    // does not depend on a connection.
    const ProgramRun run = RunProgram(QStringLiteral("appstreamcli"),
                               {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                kPackaging + QStringLiteral("/desktop/org.orvanta.Talbrix.metainfo.xml")});
    EXPECT_EQ(run.exit, 0) << run.output.toStdString();
    // The validator marks its findings by a letter: errors, warnings and infos must all be absent,
    // while pedantic remarks (P:) are let through.
    EXPECT_FALSE(run.output.contains(QStringLiteral("E: "))) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("W: "))) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("I: "))) << run.output.toStdString();
}

TEST(DesktopFiles, MimeTypesNameTheProgramsFiles)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString share = root.filePath(QStringLiteral("share"));
    // update-mime-database is given the mime folder and reads the definitions from its packages
    // subfolder, so the XML file has to lie exactly there.
    ASSERT_TRUE(QDir().mkpath(share + QStringLiteral("/mime/packages")));
    ASSERT_TRUE(QFile::copy(kPackaging + QStringLiteral("/desktop/orvanta.xml"),
                            share + QStringLiteral("/mime/packages/orvanta.xml")));
    // This writes the compiled lookup files next to packages. The gio runs below read those and
    // not the XML, so nothing can be recognised unless this step succeeded; hence the ASSERT.
    const ProgramRun update = RunProgram(QStringLiteral("update-mime-database"), {share + QStringLiteral("/mime")});
    ASSERT_EQ(update.exit, 0) << update.output.toStdString();

    // Files as the program writes them: a job file saved once and one saved again after a change,
    // the starter designs and price list, and a compound file of another program.
    const QString files = root.filePath(QStringLiteral("files"));
    ASSERT_TRUE(QDir().mkpath(files));
    ASSERT_TRUE(apptest::MakeJobFile(files + QStringLiteral("/Smith.qwf"), QStringLiteral("first")));
    {
        // Jones.qwf is opened, changed and saved a second time, because a rewritten file must
        // still be recognised by its bytes. The block ends the document's life before the file is
        // copied.
        CTheDocument document(2);
        ASSERT_TRUE(apptest::MakeJobFile(files + QStringLiteral("/Jones.qwf"), QStringLiteral("first")));
        ASSERT_TRUE(document.OpenDocument(files + QStringLiteral("/Jones.qwf"), OpenToWork));
        document.SetJobTags(TextSet{QStringLiteral("second"), QStringLiteral("third")});
        ASSERT_TRUE(document.SaveDocument());
        ASSERT_TRUE(document.CloseDocument());
    }
    const QString templates = QStringLiteral(PACKAGE_DATA_DIR "/Templates/");
    const QString other = testenv::DataPath(QStringLiteral("storage/gsf-written.cfb"));
    // Copies without an extension leave gio nothing but the bytes to go by, while copies with one
    // test the name as well. Smith.qwf itself stays in the folder and serves as the case with an
    // extension.
    struct Copy {
        QString from, to;
    } copies[] = {
        {files + QStringLiteral("/Smith.qwf"), QStringLiteral("Smith")},
        {files + QStringLiteral("/Jones.qwf"), QStringLiteral("Jones")},
        {templates + QStringLiteral("4x6.plt"), QStringLiteral("4x6.plt")},
        {templates + QStringLiteral("4x6.plt"), QStringLiteral("4x6")},
        {templates + QStringLiteral("Name card.pit"), QStringLiteral("Name card.pit")},
        {templates + QStringLiteral("Name cards.pst"), QStringLiteral("Name cards.pst")},
        {templates + QStringLiteral("Item strip.oit"), QStringLiteral("Item strip.oit")},
        {templates + QStringLiteral("Order header.oht"), QStringLiteral("Order header.oht")},
        {templates + QStringLiteral("Package A.ptc"), QStringLiteral("Package A.ptc")},
        {templates + QStringLiteral("Package A.ptc"), QStringLiteral("Package A")},
        {templates + QStringLiteral("Starter price list.pkl"), QStringLiteral("Starter price list.pkl")},
        {other, QStringLiteral("other")},
    };
    // QFile::copy does not overwrite and returns false if the target exists, so a new row needs a
    // target name that is not yet in the folder.
    for (const Copy& copy : copies)
        ASSERT_TRUE(QFile::copy(copy.from, files + QLatin1Char('/') + copy.to)) << copy.to.toStdString();

    // The same bytes can give two answers: 4x6.plt is a pack layout by its extension, but 4x6 is
    // just a design, the general type. Package A, in contrast, keeps its exact type without the
    // extension. The row "other" guards the opposite direction: a foreign compound file must stay
    // plain OLE storage and not be claimed by one of the program's types.
    struct Case {
        const char* file;
        const char* type;
    } cases[] = {
        {"Smith.qwf", "application/x-orvanta-job"},
        {"Smith", "application/x-orvanta-job"},
        {"Jones", "application/x-orvanta-job"},
        {"4x6.plt", "application/x-orvanta-pack-layout"},
        {"4x6", "application/x-orvanta-design"},
        {"Name card.pit", "application/x-orvanta-item-template"},
        {"Name cards.pst", "application/x-orvanta-sheet-layout"},
        {"Item strip.oit", "application/x-orvanta-order-item-strip"},
        {"Order header.oht", "application/x-orvanta-order-header"},
        {"Package A.ptc", "application/x-orvanta-layout-combo"},
        {"Package A", "application/x-orvanta-layout-combo"},
        {"Starter price list.pkl", "application/x-orvanta-price-list"},
        {"other", "application/x-ole-storage"},
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The private folder takes the place of the user's own data folder, and the system folders are
    // cut down to /usr/share. Types registered elsewhere on the machine therefore cannot change
    // the result, while the general ones, such as OLE storage, are still found.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), share);
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/share"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const ProgramRun run = RunProgram(QStringLiteral("gio"),
                                   {QStringLiteral("info"), QStringLiteral("-a"), QStringLiteral("standard::content-type"),
                                    files + QLatin1Char('/') + QLatin1String(c.file)},
                                   environment);
        EXPECT_EQ(run.exit, 0) << run.output.toStdString();
        // The line feed at the end makes the type match as a whole; without it a longer type that
        // merely begins with the expected one would pass.
        EXPECT_TRUE(run.output.contains(QStringLiteral("standard::content-type: ") + QLatin1String(c.type) + QLatin1Char('\n')))
            << run.output.toStdString();
    }
}

TEST(ProgramOptions, HelpAndVersion)
{
    // The usage is compared as the beginning of the output, the version as the whole of it.
    // ORVANTA_VERSION must be a string literal, since it is joined to its neighbours at compile
    // time.
    struct Case {
        const char* name;
        QString program;
        const char* usage;
        const char* version;
    } cases[] = {
        {"talbrix", QStringLiteral(TALBRIX_PROGRAM), "Usage: talbrix [OPTION]... [JOB]", "Talbrix " ORVANTA_VERSION "\n"},
        {"diffel", QStringLiteral(DIFFEL_PROGRAM), "Usage: diffel [OPTION]", "Diffel " ORVANTA_VERSION "\n"},
        {"regsvr", QStringLiteral(REGSVR_PROGRAM), "usage: regsvr [-u] library...", "regsvr " ORVANTA_VERSION "\n"},
        {"metafilesvg", QStringLiteral(METAFILESVG_PROGRAM), "usage: metafilesvg wmf|emf SECONDS EXTRA-BYTES",
         "metafilesvg " ORVANTA_VERSION "\n"},
        {"startertemplates", QStringLiteral(STARTERTEMPLATES_PROGRAM), "usage: startertemplates FOLDER",
         "startertemplates " ORVANTA_VERSION "\n"},
        {"exporttypes", QStringLiteral(EXPORTTYPES_PROGRAM), "usage: exporttypes COMMONDIR", "exporttypes " ORVANTA_VERSION "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun help = RunProgram(c.program, {QStringLiteral("--help")});
        EXPECT_EQ(help.exit, 0);
        EXPECT_TRUE(help.output.startsWith(QLatin1String(c.usage))) << help.output.toStdString();
        EXPECT_TRUE(help.output.contains(QStringLiteral("--version"))) << help.output.toStdString();
        EXPECT_TRUE(help.output.contains(QStringLiteral("Exit status"))) << help.output.toStdString();
        const ProgramRun version = RunProgram(c.program, {QStringLiteral("--version")});
        EXPECT_EQ(version.exit, 0);
        // The output holds standard error too, so a stray message beside the version line fails
        // this comparison.
        EXPECT_EQ(version.output, QLatin1String(c.version));
    }
}

// The build tools that write into the folder they are given take no option for one: --help and
// --version are answered, another option or a wrong number of arguments is refused with the usage
// (status 2); none of them writes anything into the folder they run in.
TEST(ProgramOptions, BuildToolsTakeNoOptionForTheirFolder)
{
    // The name is also the word that the tool's usage line and version line must begin with, not
    // just a label for the trace.
    struct Tool {
        const char* name;
        QString program;
    } tools[] = {
        {"startertemplates", QStringLiteral(STARTERTEMPLATES_PROGRAM)},
        {"exporttypes", QStringLiteral(EXPORTTYPES_PROGRAM)},
    };
    // The row with "out" and --help shows that the option counts after a folder name too. "-h" and
    // "-" must be refused and not taken as folder names, and no argument or two arguments are a
    // wrong number.
    struct Case {
        QStringList arguments;
        int exit;
    } cases[] = {
        {{QStringLiteral("--help")}, 0},
        {{QStringLiteral("--version")}, 0},
        {{QStringLiteral("out"), QStringLiteral("--help")}, 0},
        {{QStringLiteral("--output")}, 2},
        {{QStringLiteral("-h")}, 2},
        {{QStringLiteral("-")}, 2},
        {{}, 2},
        {{QStringLiteral("one"), QStringLiteral("two")}, 2},
    };
    for (const Tool& t : tools) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(t.name) + " " + c.arguments.join(QLatin1Char(' ')).toStdString());
            // A fresh folder for each of the 16 runs (2 tools with 8 cases) keeps anything one run
            // might write from being blamed on another.
            QTemporaryDir folder;
            ASSERT_TRUE(folder.isValid());
            // RunProgram does not fit here: the test needs its own working folder and has to tell
            // standard output from standard error.
            QProcess process;
            process.setWorkingDirectory(folder.path());
            process.start(t.program, c.arguments);
            // This is false as well when the tool could not be started, so no separate check of
            // the start is needed.
            ASSERT_TRUE(process.waitForFinished(60000));
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process.exitCode(), c.exit);
            const QString out = QString::fromUtf8(process.readAllStandardOutput());
            const QString err = QString::fromUtf8(process.readAllStandardError());
            const QString usage = QStringLiteral("usage: ") + QLatin1String(t.name) + QLatin1Char(' ');
            if (c.exit == 0) {
                // One condition serves both options: either the usage or the exact version line is
                // accepted for status 0, and nothing may appear on standard error.
                EXPECT_TRUE(out.startsWith(usage) || out == QLatin1String(t.name) + QStringLiteral(" " ORVANTA_VERSION "\n"))
                    << out.toStdString();
                EXPECT_TRUE(err.isEmpty()) << err.toStdString();
            } else {
                // For a refusal the channels change places: the usage goes to standard error and
                // standard output stays empty.
                EXPECT_TRUE(err.startsWith(usage)) << err.toStdString();
                EXPECT_TRUE(out.isEmpty()) << out.toStdString();
            }
            // Hidden files are listed as well, so a dot file left behind would also fail the test.
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        }
    }
}

TEST(ProgramOptions, SecondStartHandsItsJobToTheRunningProgram)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // An absolute path, as the file manager gives it: no switch, though it begins with "/".
    const QString job = folder.filePath(QStringLiteral("Smith.qwf"));
    ASSERT_TRUE(apptest::MakeJobFile(job, QStringLiteral("first")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets both starts of the program run without a display. The second
    // start gets the same environment as the first.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess running;
    running.setProcessEnvironment(environment);
    running.setProcessChannelMode(QProcess::MergedChannels);
    running.start(QStringLiteral(TALBRIX_PROGRAM), {QStringLiteral("--new-profile=files")});
    ASSERT_TRUE(running.waitForStarted(10000));
    bool listening = false;
    // Waits until the first program accepts connections, since a second start before that would
    // find nobody to hand its job to. The pauses alone allow 30 seconds (300 times 100 ms), and
    // the connection attempts can add as much again. The loop ends early if the program exits.
    for (int i = 0; i < 300 && !listening && running.state() == QProcess::Running; ++i) {
        QLocalSocket probe;
        // The name is worked out in the test's own process and has to come out the same as in the
        // started program, or the probe never connects.
        probe.connectToServer(OpenRequestChannelName());
        listening = probe.waitForConnected(100);
        if (!listening)
            QThread::msleep(100);
    }
    ASSERT_TRUE(listening) << running.readAll().toStdString();
    // RunProgram returns when the second start has ended, so status 0 here means that it did not
    // stay open as a program of its own.
    const ProgramRun second = RunProgram(QStringLiteral(TALBRIX_PROGRAM), {job}, environment);
    EXPECT_EQ(second.exit, 0) << second.output.toStdString();
    EXPECT_EQ(running.state(), QProcess::Running) << "the running program goes on";
    // Asks the program to end and gives it ten seconds. If the test stops earlier at a failed
    // ASSERT, the destructor of QProcess kills it.
    running.terminate();
    running.waitForFinished(10000);
}

TEST(ProgramOptions, ManualPagesFormatWithoutWarnings)
{
    for (const char* page : {"talbrix.1", "diffel.1"}) {
        SCOPED_TRACE(page);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A fixed width keeps the line breaking, and with it the warnings about lines that cannot
        // be set well, independent of the terminal the test runs in.
        environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
        const ProgramRun run = RunProgram(QStringLiteral("man"),
                                   {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"),
                                    QStringLiteral("-l"), kPackaging + QStringLiteral("/man/") + QLatin1String(page)},
                                   environment);
        EXPECT_EQ(run.exit, 0) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("--help"))) << run.output.toStdString();
        // The formatter's warnings and the formatted page arrive in one output, so the page's own
        // text must not contain the word "warning" either.
        EXPECT_FALSE(run.output.contains(QStringLiteral("warning"))) << run.output.toStdString();
    }
}

TEST(UserManual, MarkdownWithPicturesBecomesAPdf)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A picture wider than the page and one smaller, beside the text that names them.
    QImage wide(1600, 400, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before it is saved.
    wide.fill(Qt::darkCyan);
    ASSERT_TRUE(wide.save(folder.filePath(QStringLiteral("wide.png"))));
    QImage small(120, 90, QImage::Format_RGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(folder.filePath(QStringLiteral("small.png"))));
    QFile text(folder.filePath(QStringLiteral("manual.md")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The pictures are named without a folder, and the converter runs in the test's working
    // directory, so it has to look for them beside the Markdown file.
    text.write("# Test manual\n\nThe daily road.\n\n![wide](wide.png)\n\n## Printing\n\n![small](small.png)\n");
    text.close();
    const QString pdf = folder.filePath(QStringLiteral("manual.pdf"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const ProgramRun made = RunProgram(QStringLiteral(MANUALPDF_PROGRAM), {text.fileName(), pdf}, environment);
    ASSERT_EQ(made.exit, 0) << made.output.toStdString();
    const ProgramRun info = RunProgram(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_EQ(info.exit, 0) << info.output.toStdString();
    // The title in the PDF's properties has to come from the first heading, as it is given nowhere
    // else.
    EXPECT_TRUE(info.output.contains(QRegularExpression(QStringLiteral("Title: +Test manual\n")))) << info.output.toStdString();
    // A4 is 595.28 by 841.89 points; the pattern takes a height that begins with 841 or 842, so
    // rounding does not matter.
    EXPECT_TRUE(info.output.contains(QRegularExpression(QStringLiteral("Page size: +595.* x 84[12].* pts \\(A4\\)"))))
        << info.output.toStdString();
    // The "-" sends the text to standard output, where RunProgram picks it up.
    const ProgramRun words = RunProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(words.output.contains(QStringLiteral("The daily road."))) << words.output.toStdString();
    EXPECT_TRUE(words.output.contains(QStringLiteral("Printing"))) << words.output.toStdString();
    // Both pictures are in it, the wide one scaled to the text width (under 180 mm of 210).
    const ProgramRun images = RunProgram(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    // The list begins with two header lines, the column names and a rule; after mid(2) one row per
    // picture is left.
    const QStringList rows = images.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    // An ASSERT, because the rows are read by index below.
    ASSERT_EQ(rows.size(), 2) << images.output.toStdString();
    EXPECT_TRUE(rows[0].simplified().contains(QStringLiteral(" image 1600 400 "))) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].simplified().contains(QStringLiteral(" image 120 90 "))) << rows[1].toStdString();
    // After simplified() the columns are parted by single spaces, and the thirteenth, index 12, is
    // the horizontal resolution. A missing column gives 0, which fails the comparison.
    const double wideDpi = rows[0].simplified().split(QLatin1Char(' ')).value(12).toDouble();
    // 180 mm are 7.09 inches, so 1600 pixels over that width give about 225.8 pixels per inch. A
    // higher figure means a narrower picture; one across the full 210 mm would have about 193.5
    // and fail.
    EXPECT_GT(wideDpi, 1600 / (180 / 25.4)) << rows[0].toStdString();
    // A picture that is not there stops the manual.
    QFile broken(folder.filePath(QStringLiteral("broken.md")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("# Broken\n\n![gone](gone.png)\n");
    broken.close();
    // The output gets another name, manual.pdf2, so this run does not touch the PDF made before.
    const ProgramRun refused = RunProgram(QStringLiteral(MANUALPDF_PROGRAM), {broken.fileName(), pdf + "2"}, environment);
    EXPECT_EQ(refused.exit, 1);
    EXPECT_TRUE(refused.output.contains(QStringLiteral("gone.png"))) << refused.output.toStdString();
}

} // namespace
