// regsvr: registers (or with -u unregisters) in-process server libraries in the registry file in
// force ($ORVANTA_REGISTRY or the default) by calling their own registration entries.
#include "platform/com/activation.h"
#include "platform/registry/registry.h"
#include "platform/system/messagetext.h"
#include "platform/system/tooloptions.h"

#include <QFileInfo>
#include <QString>

#include <cstdio>

namespace {
// Turns the command line into one mode and a list of libraries, then calls CallServerRegistration
// for each library and reports the result. The arguments are all read before the first library is
// handled, so a bad option ends the run with nothing registered or unregistered.
const char kUsage[] = "usage: regsvr [-u] library...\n"
                     "  Calls DllRegisterServer (with -u DllUnregisterServer) of each library\n"
                     "  against the registry file named by ORVANTA_REGISTRY, else the default.\n"
                     "  --help shows this text, --version the tool's version.\n"
                     "  Exit status: 0 when every library was done, 1 when one failed, 2 for bad\n"
                     "  arguments.\n";

int Usage()
{
    return RefuseArguments(kUsage);
}
} // namespace

int main(int argc, char** argv)
{
    // A negative answer means that the run goes on; any other value is the exit status.
    const int answered = AnswerHelpAndVersion(argc, argv, "regsvr", kUsage, ORVANTA_VERSION);
    if (answered >= 0)
        return answered;
    ServerRegistration what = ServerRegistration::Register;
    QStringList libraries;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // The mode holds for the whole run wherever -u stands: "a.so -u b.so" unregisters both
        // libraries.
        if (arg == QLatin1String("-u"))
            what = ServerRegistration::Unregister;
        else if (arg.startsWith(QLatin1Char('-')))
            return Usage();
        else
            libraries << arg;
    }
    if (libraries.isEmpty())
        return Usage();
    int failures = 0;
    for (const QString& library : libraries) {
        // The library registers the path it was loaded from, so it is loaded by its full path.
        const QString path = QFileInfo(library).absoluteFilePath();
        const HRESULT hr = CallServerRegistration(path, what);
        const char* verb = what == ServerRegistration::Register ? "register" : "unregister";
        if (FAILED(hr)) {
            // A failure is counted and the loop goes on, so later libraries still get their turn.
            ++failures;
            // The cast to unsigned fits %08X, and trimmed() drops a line end from the message text
            // so that the report stays on one line.
            std::fprintf(stderr, "regsvr: cannot %s %s in %s: 0x%08X %s\n", verb, qPrintable(path),
                         qPrintable(RegistryFilePath()), static_cast<unsigned>(hr),
                         qPrintable(SystemMessageText(hr).trimmed()));
        } else {
            std::printf("regsvr: %sed %s in %s\n", verb, qPrintable(path), qPrintable(RegistryFilePath()));
        }
    }
    // The count is reduced to 0 or 1, so three failures also give 1.
    return failures ? 1 : 0;
}
