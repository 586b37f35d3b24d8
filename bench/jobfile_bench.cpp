// A school job in a job file: save, reopen, change one thing and save again, beside writing the
// same number of bytes to a plain file in the same run.
#include "core/archivestream.h"
#include "document/qwf/documentqwf.h"
#include "document/qwf/jobfileoptions.h"
#include "model/familieslist.h"
#include "model/folderslist.h"
#include "model/itemslist.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Subjects = 5000;
constexpr int Families = 1500;
constexpr int Folders = 60;
constexpr int Customers = 2000;

QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

QString JobPath()
{
    return Folder().path() + QStringLiteral("/School.qwf");
}

ComPtr<IStream> CreateIn(IStorage* parent, const QString& path)
{
    QStringList parts = path.split(QLatin1Char('/'));
    const QString name = parts.takeLast();
    ComPtr<IStorage> storage = parent;
    for (const QString& part : parts) {
        ComPtr<IStorage> child;
        if (FAILED(storage->OpenStorage(part, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &child)))
            storage->CreateStorage(part, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &child);
        storage = child;
    }
    ComPtr<IStream> stream;
    storage->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
    return stream;
}

// The synthetic job of the object-model benchmark as far as the job file's details and customers
// keep it: the records are put into the details streams, the customers added through the back end.
void BuildJobFile()
{
    static bool built = false;
    if (built)
        return;
    built = true;
    {
        CTheDocumentQWF job(nullptr);
        job.NewDocument(JobPath(), 0, JobAttributes(), false);
        for (int i = 0; i < Customers; ++i) {
            CCustomer customer;
            customer.CustomerKey = QStringLiteral("C%1").arg(i);
            customer.Lastname = QStringLiteral("Parent %1").arg(i);
            customer.Email = QStringLiteral("parent%1@example.org").arg(i);
            job.AddCustomer(customer);
        }
        job.SaveDocument();
        job.CloseDocument();
    }
    CFoldersList folders;
    for (int i = 0; i < Folders; ++i) {
        CFolderRecord f;
        f.id = QString::number(i + 1);
        f.Name = QStringLiteral("Class %1").arg(i + 1);
        f.FolderKey = QStringLiteral("FK%1").arg(i);
        folders.Add(f);
    }
    CFamiliesList families;
    for (int i = 0; i < Families; ++i) {
        CFamilyRecord f;
        f.id = QString::number(i + 1);
        f.Name = QStringLiteral("Family %1").arg(i);
        f.FamilyKey = QStringLiteral("K%1").arg(i);
        f.label = QStringLiteral("L%1").arg(i % 700);
        families.Add(f);
    }
    CItemsList subjects;
    CObjectLinksOneMany home;
    for (int i = 0; i < Subjects; ++i) {
        CSubjectRecord s;
        s.key = CObjectID(QString::number(i + 1));
        s.keyText = QStringLiteral("S%1").arg(i);
        s.labels = QStringLiteral("Grade %1").arg(i % 12);
        subjects.Add(s);
        home.Link(s.key, CObjectID(QString::number(i % Folders + 1)));
    }
    ComPtr<IStorage> root;
    StgOpenStorage(JobPath(), nullptr, STGM_TRANSACTED | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root);
    {
        ArchiveStream ar(CreateIn(root, QStringLiteral("@Details/@Folders/@List")));
        ar.WriteSchema(0x0100);
        WriteArchiveFoldersList(ar, folders);
    }
    {
        ArchiveStream ar(CreateIn(root, QStringLiteral("@Details/@Folders/@Links#SubjectsHome")));
        ar.WriteSchema(0x0100);
        WriteArchiveObjectLinksOneMany(ar, home);
    }
    {
        ArchiveStream ar(CreateIn(root, QStringLiteral("@Details/@Subjects/@List")));
        ar.WriteSchema(0x0100);
        WriteArchiveItemsList(ar, subjects);
    }
    {
        ArchiveStream ar(CreateIn(root, QStringLiteral("@Details/@Families/@List")));
        ar.WriteSchema(0x0100);
        WriteArchiveFamiliesList(ar, families);
    }
    root->Commit(STGC_DEFAULT);
}

void BM_ReopenJobFile(benchmark::State& state)
{
    BuildJobFile();
    for (auto _ : state) {
        CTheDocumentQWF job(nullptr);
        benchmark::DoNotOptimize(job.OpenDocument(JobPath(), 4));
        job.CloseDocument();
    }
    state.counters["file_bytes"] = double(QFileInfo(JobPath()).size());
}

void BM_SaveJobFile(benchmark::State& state)
{
    BuildJobFile();
    CTheDocumentQWF job(nullptr);
    job.OpenDocument(JobPath(), 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(job.SaveDocument());
    job.CloseDocument();
    state.counters["file_bytes"] = double(QFileInfo(JobPath()).size());
}

// The details stand in for "one subject": no subject operation exists on the job file yet.
void BM_ChangeOneAndSaveJobFile(benchmark::State& state)
{
    BuildJobFile();
    CTheDocumentQWF job(nullptr);
    job.OpenDocument(JobPath(), 4);
    int generation = 0;
    for (auto _ : state) {
        job.SetJobTags(TextSet{QStringLiteral("generation %1").arg(++generation)});
        benchmark::DoNotOptimize(job.SaveDocument());
    }
    job.CloseDocument();
}

// The same number of bytes to a plain file: write beside, flush to disk, rename over.
void BM_PlainFileSameBytes(benchmark::State& state)
{
    BuildJobFile();
    QFile source(JobPath());
    source.open(QIODevice::ReadOnly);
    const QByteArray bytes = source.readAll();
    const QByteArray target = QFile::encodeName(Folder().path() + QStringLiteral("/plain.bin"));
    const QByteArray temporary = target + ".tmp";
    for (auto _ : state) {
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        benchmark::DoNotOptimize(::write(fd, bytes.constData(), size_t(bytes.size())));
        ::fsync(fd);
        ::close(fd);
        ::rename(temporary.constData(), target.constData());
    }
    state.counters["file_bytes"] = double(bytes.size());
}

BENCHMARK(BM_ReopenJobFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveJobFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeOneAndSaveJobFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFileSameBytes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    GetJobFileOptions() = JobFileOptions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
