// A job file of any bytes, or a saved job with one of its streams replaced by any bytes (see
// fuzzcompound.h), opened as a job to work in: it opens or is refused, and one that opens is closed
// without a save.
#include "core/myexception.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "model/customers.h"
#include "platform/com/errorinfo.h"
#include "platform/ui/messagebox.h"
#include "tests/fuzz/fuzzcompound.h"

#include <QApplication>
#include <QDir>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kJobFileOfFuzz = 2;

QString g_folder;
QByteArray g_seed;
QStringList g_streams;

// A job with a little of each kind of record, saved: the file whose streams inputs replace.
QString SavedJobOfFuzz()
{
    const QString path = g_folder + QStringLiteral("/seed.qwf");
    CTheDocument doc(kJobFileOfFuzz);
    JobAttributes settings;
    settings.insert(QStringLiteral("FileKey"), QStringLiteral("ABCD2345"));
    if (!doc.NewDocument(path, 0, settings, false))
        return QString();
    doc.SetJobTags(TextSet{QStringLiteral("kept")});
    const CObjectID room = doc.CreateFolder(CObjectID(), QStringLiteral("Class 1"), CDetailsValues(), QStringLiteral("C1"));
    doc.CreateSubject(room, QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("S1"));
    doc.CreateSubject(room, QStringLiteral("Bob"), CDetailsValues(), QStringLiteral("S2"));
    CCustomer customer;
    customer.CustomerKey = QStringLiteral("K1");
    customer[CCustomer::FieldLastname] = QStringLiteral("Smith");
    doc.AddCustomer(customer);
    doc.SaveDocument();
    doc.CloseDocument();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString root = fuzzcompound::PrivateHome("fuzz_job_file");
    QDir().mkpath(root + QStringLiteral("/jobs"));
    static QApplication app(*argc, *argv);
    // Every question a damaged job asks is answered with its default, as a command-line run does.
    SetMessageBoxResponder([](const QString&, const QString&, UINT) { return IDNO; });
    g_folder = root + QStringLiteral("/jobs");
    GetJobFileOptions().FilesPath = g_folder + QLatin1Char('/');
    const QString seed = SavedJobOfFuzz();
    g_seed = fuzzcompound::ReadBytes(seed);
    g_streams = fuzzcompound::StreamsOf(seed);
    // ORVANTA_FUZZ_SEEDS names a folder to be given the saved job and each of its streams.
    const QString seeds = qEnvironmentVariable("ORVANTA_FUZZ_SEEDS");
    if (!seeds.isEmpty())
        fuzzcompound::WriteSeedsOf(seeds, QStringLiteral("job"), seed);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = g_folder + QStringLiteral("/input.qwf");
    QFile::remove(path);
    if (!fuzzcompound::FileOfInput(g_seed, g_streams, data, size, path))
        return 0;
    CTheDocument doc(kJobFileOfFuzz);
    try {
        if (doc.OpenDocument(path, OpenToWork | OpenReadOnly))
            doc.CloseDocument();
    } catch (const CMyException&) {
        // Refused with its message, as the user sees it (the program's commands report both
        // kinds); anything else escaping is a finding.
    } catch (const ComError&) {
    }
    return 0;
}
