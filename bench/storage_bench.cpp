// Compound files at job scale: 2,000 streams of 200 KB (--full: 20,000) created, committed,
// reopened and read, and a commit after changing one stream, each beside a plain sequential
// file of the same bytes. --large adds a file past 2 GiB (version 4) written and read back.
#include "platform/storage/storage.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

int g_streams = 2000;
constexpr int kStreamSize = 200 * 1024;
constexpr DWORD kCreate = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kChild = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kWork = STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | STGM_READWRITE;

QTemporaryDir& Folder()
{
    static QTemporaryDir dir(QDir::tempPath() + "/orvanta-storage-bench-XXXXXX");
    return dir;
}
QString JobPath() { return Folder().path() + "/job.cfb"; }

QByteArray Image(int i)
{
    QByteArray data(kStreamSize, Qt::Uninitialized);
    quint32 x = quint32(i) * 2654435761u + 1;
    for (int k = 0; k < data.size(); k += 4) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        std::memcpy(data.data() + k, &x, 4);
    }
    return data;
}

bool WriteJob(const QString& path, int streams, DWORD mode)
{
    ComPtr<IStorage> root, images;
    if (StgCreateDocfile(path, mode, 0, root.ReleaseAndGetAddressOf()) != S_OK || root->CreateStorage("@Images", kCreate, 0, 0, images.ReleaseAndGetAddressOf()) != S_OK)
        return false;
    QByteArray data = Image(0);
    for (int i = 0; i < streams; ++i) {
        ComPtr<IStream> s;
        std::memcpy(data.data(), &i, sizeof i);
        ULONG n;
        if (images->CreateStream(QString("Image %1").arg(i), kCreate, 0, 0, s.ReleaseAndGetAddressOf()) != S_OK ||
            s->Write(data.constData(), ULONG(data.size()), &n) != S_OK)
            return false;
    }
    images = nullptr;
    return root->Commit(STGC_DEFAULT) == S_OK;
}

void BM_CompoundCreateAndCommit(benchmark::State& state)
{
    for (auto _ : state) {
        if (!WriteJob(JobPath(), g_streams, kCreate | STGM_TRANSACTED))
            state.SkipWithError("writing the compound file failed");
    }
    state.SetBytesProcessed(state.iterations() * qint64(g_streams) * kStreamSize);
    state.counters["file_MB"] = double(QFile(JobPath()).size()) / 1e6;
}

void BM_PlainFileWriteBaseline(benchmark::State& state)
{
    QByteArray data = Image(0);
    QByteArray path = QFile::encodeName(Folder().path() + "/plain.bin");
    for (auto _ : state) {
        int fd = ::open(path.constData(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
        for (int i = 0; i < g_streams; ++i) {
            std::memcpy(data.data(), &i, sizeof i);
            if (::write(fd, data.constData(), size_t(data.size())) != data.size())
                state.SkipWithError("write failed");
        }
        ::fdatasync(fd);
        ::close(fd);
    }
    state.SetBytesProcessed(state.iterations() * qint64(g_streams) * kStreamSize);
}

void BM_CompoundReopenAndRead(benchmark::State& state)
{
    std::vector<char> buffer(kStreamSize);
    for (auto _ : state) {
        ComPtr<IStorage> root, images;
        if (StgOpenStorage(JobPath(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.ReleaseAndGetAddressOf()) != S_OK ||
            root->OpenStorage("@Images", nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, images.ReleaseAndGetAddressOf()) != S_OK) {
            state.SkipWithError("opening failed");
            break;
        }
        for (int i = 0; i < g_streams; ++i) {
            ComPtr<IStream> s;
            ULONG n = 0;
            if (images->OpenStream(QString("Image %1").arg(i), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, s.ReleaseAndGetAddressOf()) != S_OK ||
                s->Read(buffer.data(), ULONG(buffer.size()), &n) != S_OK || n != ULONG(kStreamSize))
                state.SkipWithError("reading failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * qint64(g_streams) * kStreamSize);
}

void BM_PlainFileReadBaseline(benchmark::State& state)
{
    std::vector<char> buffer(kStreamSize);
    QByteArray path = QFile::encodeName(Folder().path() + "/plain.bin");
    for (auto _ : state) {
        int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        while (::read(fd, buffer.data(), buffer.size()) > 0) {
        }
        ::close(fd);
    }
    state.SetBytesProcessed(state.iterations() * qint64(g_streams) * kStreamSize);
}

// The save of a job where one image changed: open for work, rewrite one stream, commit.
void BM_CompoundCommitOneChangedStream(benchmark::State& state)
{
    int round = 0;
    for (auto _ : state) {
        ComPtr<IStorage> root, images;
        ComPtr<IStream> s;
        QByteArray data = Image(++round);
        ULONG n;
        if (StgOpenStorage(JobPath(), nullptr, kWork, nullptr, 0, root.ReleaseAndGetAddressOf()) != S_OK ||
            root->OpenStorage("@Images", nullptr, kChild, nullptr, 0, images.ReleaseAndGetAddressOf()) != S_OK ||
            images->OpenStream(QString("Image %1").arg(round % g_streams), nullptr, kChild, 0, s.ReleaseAndGetAddressOf()) != S_OK ||
            s->Write(data.constData(), ULONG(data.size()), &n) != S_OK) {
            state.SkipWithError("changing the stream failed");
            break;
        }
        s = nullptr;
        images = nullptr;
        if (root->Commit(STGC_DEFAULT) != S_OK)
            state.SkipWithError("commit failed");
    }
    state.SetBytesProcessed(state.iterations() * kStreamSize);
    state.counters["file_MB"] = double(QFile(JobPath()).size()) / 1e6;
}

// The same one-stream save as a program that rewrites its whole file would do it.
void BM_PlainFileRewriteBaseline(benchmark::State& state)
{
    BM_PlainFileWriteBaseline(state);
}

// Past 2 GiB: eleven streams of 200 MB, committed (the file becomes version 4), reopened and
// read back.
void BM_CompoundPast2GiB(benchmark::State& state)
{
    const int streams = 11;
    const int size = 200 * 1024 * 1024;
    QString path = Folder().path() + "/large.cfb";
    QByteArray chunk = Image(7);
    for (auto _ : state) {
        {
            ComPtr<IStorage> root;
            if (StgCreateDocfile(path, kCreate | STGM_TRANSACTED, 0, root.ReleaseAndGetAddressOf()) != S_OK) {
                state.SkipWithError("create failed");
                break;
            }
            for (int i = 0; i < streams; ++i) {
                ComPtr<IStream> s;
                root->CreateStream(QString("Part %1").arg(i), kCreate, 0, 0, s.ReleaseAndGetAddressOf());
                ULONG n;
                for (int at = 0; at < size; at += chunk.size())
                    s->Write(chunk.constData(), ULONG(chunk.size()), &n);
            }
            if (root->Commit(STGC_DEFAULT) != S_OK)
                state.SkipWithError("commit past 2 GiB failed");
        }
        ComPtr<IStorage> root;
        if (StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.ReleaseAndGetAddressOf()) != S_OK) {
            state.SkipWithError("reopen failed");
            break;
        }
        std::vector<char> buffer(size_t(chunk.size()));
        for (int i = 0; i < streams; ++i) {
            ComPtr<IStream> s;
            root->OpenStream(QString("Part %1").arg(i), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, s.ReleaseAndGetAddressOf());
            STATSTG st;
            if (!s || s->Stat(&st, STATFLAG_NONAME) != S_OK || st.cbSize.QuadPart != quint64(size)) {
                state.SkipWithError("stream size wrong");
                break;
            }
            ULONG n = 0;
            for (qint64 at = 0; at < size; at += n)
                if (s->Read(buffer.data(), ULONG(buffer.size()), &n) != S_OK || n == 0 ||
                    std::memcmp(buffer.data(), chunk.constData(), n) != 0) {
                    state.SkipWithError("bytes read back differ");
                    break;
                }
        }
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        QByteArray header = f.read(32);
        state.counters["version"] = double(quint8(header[0x1A]));
        state.counters["file_GB"] = double(f.size()) / 1e9;
        QFile::remove(path);
    }
    state.SetBytesProcessed(state.iterations() * qint64(streams) * size);
}

} // namespace

int main(int argc, char** argv)
{
    bool large = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--full") == 0)
            g_streams = 20000;
        else if (std::strcmp(argv[i], "--large") == 0)
            large = true;
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    benchmark::RegisterBenchmark("CompoundCreateAndCommit", BM_CompoundCreateAndCommit)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PlainFileWriteBaseline", BM_PlainFileWriteBaseline)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CompoundReopenAndRead", BM_CompoundReopenAndRead)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PlainFileReadBaseline", BM_PlainFileReadBaseline)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CompoundCommitOneChangedStream", BM_CompoundCommitOneChangedStream)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PlainFileRewriteBaseline", BM_PlainFileRewriteBaseline)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
    if (large)
        benchmark::RegisterBenchmark("CompoundPast2GiB", BM_CompoundPast2GiB)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
