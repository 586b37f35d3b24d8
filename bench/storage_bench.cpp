// Compound files at job scale: 2,000 streams of 200 KB (--full: 20,000) created, committed,
// reopened and read, and a commit after changing one stream, each beside a plain sequential
// file of the same bytes. The bulk writes run compound and plain in turn for several rounds, so
// the kernel's writeback after one does not slow only the other; each commit reports the bytes it
// handed to write() beside the bytes that changed. A directory of 20,000 storages is opened beside
// a plain reader of its bytes. --large adds a 4.2 GB file (version 4) written
// and read back, beside a plain file of the same bytes.
#include "bench/benchprofile.h"
#include "platform/storage/storage.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <chrono>
#include <functional>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Set by main from the command line before any benchmark runs and constant afterwards. The commit
// benchmark writes this many streams, and the later ones open them by number and scale their byte
// counts by it.
int g_streams = 2000;
// A multiple of four, because Image fills its buffer in four-byte words, and an exact divisor of
// kLargeStreamSize.
constexpr int kStreamSize = 200 * 1024;
constexpr DWORD kCreate = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kChild = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
// Transacted: changes to the opened job reach the file only through Commit on the root, and other
// openers may read but not write meanwhile.
constexpr DWORD kWork = STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | STGM_READWRITE;

// Created at the first call and removed with its contents when the process exits, so files written
// by one benchmark are still there for the next.
QTemporaryDir& Folder()
{
    static QTemporaryDir dir(QDir::tempPath() + "/orvanta-storage-bench-XXXXXX");
    return dir;
}
QString JobPath() { return Folder().path() + "/job.cfb"; }

// Pseudo-random bytes from a xorshift generator seeded by i. The same i gives the same bytes,
// which lets ReadLargeBack regenerate what WriteLarge wrote instead of keeping it. The + 1 matters
// for image 0: a xorshift state of zero stays zero, and the whole buffer would be zeros.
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

// Builds a whole job in one go: a storage with numbered streams of kStreamSize bytes, then one
// commit on the root. The first failing call ends it with false, and the smart pointers release
// whatever was open.
bool WriteJob(const QString& path, int streams, DWORD mode)
{
    ComPtr<IStorage> root, images;
    if (StgCreateDocfile(path, mode, 0, root.ReleaseAndGetAddressOf()) != S_OK || root->CreateStorage("@Images", kCreate, 0, 0, images.ReleaseAndGetAddressOf()) != S_OK)
        return false;
    QByteArray data = Image(0);
    for (int i = 0; i < streams; ++i) {
        ComPtr<IStream> s;
        // Stamping the index over the first four bytes makes the streams differ without generating
        // 200 KB for each, which would add generator time to the measured write.
        std::memcpy(data.data(), &i, sizeof i);
        ULONG n;
        if (images->CreateStream(QString("Image %1").arg(i), kCreate, 0, 0, s.ReleaseAndGetAddressOf()) != S_OK ||
            s->Write(data.constData(), ULONG(data.size()), &n) != S_OK)
            return false;
    }
    // Each stream was released at the end of its pass; with the storage released too, nothing
    // below the root is open when it commits. In transacted mode, releasing the root without this
    // commit would drop all the streams.
    images = nullptr;
    return root->Commit(STGC_DEFAULT) == S_OK;
}

// Writes chunks of chunkSize bytes, each stamped with its index as in WriteJob. chunkSize has to
// lie between 4 and kStreamSize: the stamp needs four bytes, and growing the buffer would add
// bytes that Image never filled.
bool WritePlain(const QString& file, int chunks, int chunkSize)
{
    QByteArray data = Image(0);
    data.resize(chunkSize);
    const QByteArray path = QFile::encodeName(file);
    const int fd = ::open(path.constData(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    for (int i = 0; i < chunks && ok; ++i) {
        std::memcpy(data.data(), &i, sizeof i);
        // A short write counts as a failure, since the rates are computed from the full byte
        // count.
        ok = ::write(fd, data.constData(), size_t(data.size())) == data.size();
    }
    // The sync is inside the measured time, so the rate covers handing the data to the disk and
    // not just to the page cache. It stands before && ok so that it runs even after a failed
    // write, while the earlier failure still decides the result.
    ok = ::fdatasync(fd) == 0 && ok;
    ::close(fd);
    return ok;
}

// Compound and plain writes of the same bytes in turn (the first of each pair alternates), with
// the rate of each, their ratio and the bytes each compound commit wrote.
void CompareBulkWrites(benchmark::State& state, const std::function<bool()>& compound, const std::function<bool()>& plain,
                       double dataBytes, int rounds)
{
    double compoundSeconds = 0, plainSeconds = 0, compoundWritten = 0;
    std::vector<double> ratios; // per pair: a load spike in one round moves the median little
    bool ok = true;
    for (auto _ : state) {
        for (int round = 0; round < rounds && ok; ++round) {
            double plainTime = 0;
            // Odd rounds run plain first, even rounds compound first. With six rounds each side
            // leads three times, so neither always inherits the other's pending writeback.
            if (round % 2)
                plainTime = Seconds(plain, ok);
            // The counter is read directly before and after the compound run, which keeps the
            // plain file's writes out of compoundWritten.
            const double before = WrittenBytes();
            const double compoundTime = Seconds(compound, ok);
            compoundWritten += WrittenBytes() - before;
            if (round % 2 == 0)
                plainTime = Seconds(plain, ok);
            compoundSeconds += compoundTime;
            plainSeconds += plainTime;
            // Above 1 means compound was faster: 1.0 s plain against 1.25 s compound gives 0.8.
            ratios.push_back(plainTime / compoundTime);
        }
    }
    std::sort(ratios.begin(), ratios.end());
    if (!ok)
        state.SkipWithError("a write failed");
    const double runs = double(state.iterations()) * rounds;
    state.counters["compound_MBps"] = dataBytes * runs / compoundSeconds / 1e6;
    state.counters["plain_MBps"] = dataBytes * runs / plainSeconds / 1e6;
    // The ratio of the summed times, in which slow rounds weigh more; ratio_median below gives
    // each round the same weight. For six sorted ratios the median is the mean of those at index 2
    // and 3.
    state.counters["ratio"] = plainSeconds / compoundSeconds;
    if (!ratios.empty())
        state.counters["ratio_median"] = ratios.size() % 2 ? ratios[ratios.size() / 2]
                                                           : (ratios[ratios.size() / 2 - 1] + ratios[ratios.size() / 2]) / 2;
    state.counters["data_MB"] = dataBytes / 1e6;
    state.counters["written_MB_per_commit"] = compoundWritten / runs / 1e6;
    // Doubled because each round writes the data once on each side.
    state.SetBytesProcessed(std::int64_t(dataBytes * runs * 2));
}

// Leaves job.cfb and plain.bin behind, and the read and one-stream benchmarks depend on them. Both
// writers replace an existing file, so each round starts from nothing. With 2,000 streams the data
// is 409.6 MB per side.
void BM_CompoundCommitAgainstPlainWrite(benchmark::State& state)
{
    CompareBulkWrites(
        state, [] { return WriteJob(JobPath(), g_streams, kCreate | STGM_TRANSACTED); },
        [] { return WritePlain(Folder().path() + "/plain.bin", g_streams, kStreamSize); }, double(g_streams) * kStreamSize, 6);
    state.counters["file_MB"] = double(QFile(JobPath()).size()) / 1e6;
}

// Opens the job once per iteration and reads each stream whole with a single Read, which must
// return all 204,800 bytes. Nothing drops the page cache first, so the data may come from memory,
// as it may for the plain baseline.
void BM_CompoundReopenAndRead(benchmark::State& state)
{
    std::vector<char> buffer(kStreamSize);
    for (auto _ : state) {
        ComPtr<IStorage> root, images;
        if (StgOpenStorage(JobPath(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.ReleaseAndGetAddressOf()) != S_OK ||
            root->OpenStorage("@Images", nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, images.ReleaseAndGetAddressOf()) != S_OK) {
            state.SkipWithError("opening failed");
            // SkipWithError only records the error; the loop has to be left explicitly, or the
            // null storages would be used below.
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
        // Reads in pieces of one stream's size until read returns 0 at the end of the file,
        // matching the request size of the compound reader.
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
    // Taken once before the loop and divided by the iterations at the end, so the result is an
    // average that includes anything written while opening. If 20 saves wrote 5,120 KB in total,
    // it shows 256 KB per commit beside 200 KB changed.
    const double before = WrittenBytes();
    for (auto _ : state) {
        ComPtr<IStorage> root, images;
        ComPtr<IStream> s;
        // The first pass rewrites stream 1 with Image(1), the second stream 2 with Image(2), and
        // so on; the modulo wraps round 2,000 back to stream 0. The contents differ from what
        // WriteJob stored, and the length stays the same.
        QByteArray data = Image(++round);
        ULONG n;
        if (StgOpenStorage(JobPath(), nullptr, kWork, nullptr, 0, root.ReleaseAndGetAddressOf()) != S_OK ||
            root->OpenStorage("@Images", nullptr, kChild, nullptr, 0, images.ReleaseAndGetAddressOf()) != S_OK ||
            images->OpenStream(QString("Image %1").arg(round % g_streams), nullptr, kChild, 0, s.ReleaseAndGetAddressOf()) != S_OK ||
            s->Write(data.constData(), ULONG(data.size()), &n) != S_OK) {
            state.SkipWithError("changing the stream failed");
            break;
        }
        // Stream first, then its storage, then the commit on the root, the same order as in
        // WriteJob.
        s = nullptr;
        images = nullptr;
        if (root->Commit(STGC_DEFAULT) != S_OK)
            state.SkipWithError("commit failed");
    }
    state.SetBytesProcessed(state.iterations() * kStreamSize);
    state.counters["file_MB"] = double(QFile(JobPath()).size()) / 1e6;
    state.counters["changed_KB"] = kStreamSize / 1024.0;
    state.counters["written_KB_per_commit"] = (WrittenBytes() - before) / double(state.iterations()) / 1024.0;
}

// The same one-stream save as a program that rewrites its whole file would do it.
void BM_PlainFileRewriteBaseline(benchmark::State& state)
{
    for (auto _ : state)
        if (!WritePlain(Folder().path() + "/plain.bin", g_streams, kStreamSize))
            state.SkipWithError("write failed");
    state.SetBytesProcessed(state.iterations() * qint64(g_streams) * kStreamSize);
}

// Past 2 GiB: twenty streams of 200 MiB (4.2 GB, version 4), committed beside a plain file of the
// same bytes, then reopened and read back.
constexpr int kLargeStreams = 20;
// 209,715,200 fits an int, but twenty times that does not, so totals are computed in double and
// the plain side counts chunks: 20 * 1,024 = 20,480.
constexpr int kLargeStreamSize = 200 * 1024 * 1024;

QString LargePath() { return Folder().path() + "/large.cfb"; }

bool WriteLarge()
{
    const QByteArray chunk = Image(7);
    ComPtr<IStorage> root;
    if (StgCreateDocfile(LargePath(), kCreate | STGM_TRANSACTED, 0, root.ReleaseAndGetAddressOf()) != S_OK)
        return false;
    for (int i = 0; i < kLargeStreams; ++i) {
        ComPtr<IStream> s;
        if (root->CreateStream(QString("Part %1").arg(i), kCreate, 0, 0, s.ReleaseAndGetAddressOf()) != S_OK)
            return false;
        ULONG n;
        // 1,024 chunks of 204,800 bytes end exactly at kLargeStreamSize; a chunk size that did not
        // divide it would make the stream longer than ReadLargeBack accepts.
        for (int at = 0; at < kLargeStreamSize; at += chunk.size())
            if (s->Write(chunk.constData(), ULONG(chunk.size()), &n) != S_OK)
                return false;
    }
    return root->Commit(STGC_DEFAULT) == S_OK;
}

// Checks the size and each byte of the streams against Image(7), then reports the format version
// and file size. It runs after the timed loop, so it costs the measured rates nothing.
bool ReadLargeBack(benchmark::State& state)
{
    const QByteArray chunk = Image(7);
    ComPtr<IStorage> root;
    if (StgOpenStorage(LargePath(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.ReleaseAndGetAddressOf()) != S_OK)
        return false;
    std::vector<char> buffer(size_t(chunk.size()));
    for (int i = 0; i < kLargeStreams; ++i) {
        ComPtr<IStream> s;
        root->OpenStream(QString("Part %1").arg(i), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, s.ReleaseAndGetAddressOf());
        STATSTG st;
        // The null test on the pointer catches a failed OpenStream. STATFLAG_NONAME leaves out the
        // name, which the caller would otherwise have to free.
        if (!s || s->Stat(&st, STATFLAG_NONAME) != S_OK || st.cbSize.QuadPart != quint64(kLargeStreamSize))
            return false;
        ULONG n = 0;
        // n == 0 has to fail, or an early end of the stream would loop forever. Each piece is
        // compared with the start of the chunk, so every read must begin on a chunk boundary.
        for (qint64 at = 0; at < kLargeStreamSize; at += n)
            if (s->Read(buffer.data(), ULONG(buffer.size()), &n) != S_OK || n == 0 || std::memcmp(buffer.data(), chunk.constData(), n) != 0)
                return false;
    }
    QFile f(LargePath());
    f.open(QIODevice::ReadOnly);
    const QByteArray header = f.read(32);
    // Byte 0x1A is the low byte of the compound file's major version: 3 goes with 512-byte
    // sectors, 4 with 4,096-byte ones.
    state.counters["version"] = double(quint8(header[0x1A]));
    state.counters["file_GB"] = double(f.size()) / 1e9;
    return true;
}

void BM_CompoundPast2GiB(benchmark::State& state)
{
    const QString plain = Folder().path() + "/large.bin";
    CompareBulkWrites(state, WriteLarge, [&] { return WritePlain(plain, kLargeStreams * (kLargeStreamSize / kStreamSize), kStreamSize); },
                      double(kLargeStreams) * kLargeStreamSize, 2);
    // The plain file goes before the read-back and the compound one after it; kept, the two would
    // hold about 8.4 GB until the process exits.
    QFile::remove(plain);
    if (!ReadLargeBack(state))
        state.SkipWithError("the large file does not read back");
    QFile::remove(LargePath());
}

// A job's images directory: 20,000 storages of two small streams each under one storage, opened
// (the whole directory read and checked) beside a plain reader of the same file that reads the
// header, the FAT and the directory's sectors and decodes each entry into a flat list.
constexpr int kDirectoryStorages = 20000;

QString DirectoryPath() { return Folder().path() + "/directory.cfb"; }

// Yields 60,002 directory entries: the root, the images storage, and three for each of the 20,000
// items. The streams hold 100 to 299 and 48 bytes (item 250 gets 150), so the file is mostly
// directory.
bool WriteDirectoryFile()
{
    ComPtr<IStorage> root, images;
    if (StgCreateDocfile(DirectoryPath(), kCreate | STGM_TRANSACTED, 0, root.ReleaseAndGetAddressOf()) != S_OK ||
        root->CreateStorage("@Images", kCreate, 0, 0, images.ReleaseAndGetAddressOf()) != S_OK)
        return false;
    QByteArray data = Image(3);
    for (int i = 0; i < kDirectoryStorages; ++i) {
        ComPtr<IStorage> one;
        ComPtr<IStream> a, b;
        ULONG n;
        if (images->CreateStorage(QString("IMG_%1.JPG").arg(i, 6, 10, QChar('0')), kCreate, 0, 0, one.ReleaseAndGetAddressOf()) != S_OK ||
            one->CreateStream("Data", kCreate, 0, 0, a.ReleaseAndGetAddressOf()) != S_OK ||
            a->Write(data.constData(), ULONG(100 + i % 200), &n) != S_OK ||
            one->CreateStream("Crop", kCreate, 0, 0, b.ReleaseAndGetAddressOf()) != S_OK ||
            b->Write(data.constData(), 48, &n) != S_OK)
            return false;
    }
    images = nullptr;
    return root->Commit(STGC_DEFAULT) == S_OK;
}

// Reads a little-endian value at any alignment. The top byte is widened before the shift because
// 0x80 or more shifted by 24 does not fit a signed int.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

// One decoded directory entry. left, right and child are numbers of other entries, start is a
// sector number, and size receives only the low 32 bits of the stored length.
struct PlainEntry {
    QString name;
    uint8_t type;
    uint32_t left, right, child, start;
    uint64_t size;
};

// The plain side: pread and decode, nothing checked, no tree.
bool PlainDirectoryWalk(std::vector<PlainEntry>& entries)
{
    const QByteArray path = QFile::encodeName(DirectoryPath());
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    auto readAt = [&](uint64_t offset, void* to, size_t size) { return ::pread(fd, to, size, off_t(offset)) == ssize_t(size); };
    uint8_t header[512];
    bool ok = readAt(0, header, sizeof header);
    // The header stores the sector size as a power of two: 9 gives 512 bytes, 12 gives 4,096.
    const uint32_t sectorSize = 1u << (header[0x1E] | (header[0x1F] << 8));
    const uint32_t perPage = sectorSize / 4;
    std::vector<uint32_t> pages;
    const uint32_t numFat = Le32(header + 0x2C);
    // The header has room for the first 109 FAT sector numbers, from 0x4C up to its end at byte
    // 512. With 512-byte sectors these map 109 * 128 = 13,952 sectors, fewer than the 15,001 this
    // directory alone takes, so the chained list below is needed.
    for (int i = 0; i < 109 && pages.size() < numFat; ++i)
        pages.push_back(Le32(header + 0x4C + 4 * i));
    std::vector<uint8_t> sector(sectorSize);
    // Each chained sector holds perPage - 1 FAT sector numbers and, in its last four bytes, the
    // number of the next such sector. The loop ends when numFat numbers are collected.
    for (uint32_t difat = Le32(header + 0x44); ok && pages.size() < numFat; difat = Le32(sector.data() + sectorSize - 4)) {
        // Sector n starts at (n + 1) * sectorSize because the header takes the place of one
        // sector. Widening to 64 bits first keeps the product from wrapping.
        ok = readAt((uint64_t(difat) + 1) * sectorSize, sector.data(), sectorSize);
        for (uint32_t i = 0; i + 1 < perPage && pages.size() < numFat; ++i)
            pages.push_back(Le32(sector.data() + 4 * i));
    }
    std::vector<uint8_t> fatBytes(pages.size() * sectorSize);
    for (size_t p = 0; ok && p < pages.size(); ++p)
        ok = readAt((uint64_t(pages[p]) + 1) * sectorSize, fatBytes.data() + p * sectorSize, sectorSize);
    std::vector<uint32_t> chain;
    const size_t fatSize = fatBytes.size() / 4;
    // Each FAT entry names the next sector of the chain. The end marker is far larger than any
    // index in the table, so s < fatSize stops there; the limit on the chain's length stops a
    // chain that loops.
    for (uint32_t s = Le32(header + 0x30); ok && s < fatSize && chain.size() <= fatSize; s = Le32(fatBytes.data() + 4 * size_t(s)))
        chain.push_back(s);
    std::vector<uint8_t> dir(chain.size() * sectorSize);
    for (size_t k = 0; ok && k < chain.size();) {
        size_t run = 1;
        // Neighbouring sectors are fetched with one pread: the chain 5, 6, 7, 20 takes two reads,
        // of three sectors and of one.
        while (k + run < chain.size() && chain[k + run] == chain[k] + run)
            ++run;
        ok = readAt((uint64_t(chain[k]) + 1) * sectorSize, dir.data() + k * sectorSize, run * sectorSize);
        k += run;
    }
    ::close(fd);
    entries.clear();
    entries.reserve(dir.size() / 128);
    for (size_t at = 0; ok && at < dir.size(); at += 128) {
        const uint8_t* e = dir.data() + at;
        // The length is stored in bytes with the terminator: "Data" has 10, giving 10 / 2 - 1 = 4
        // characters. An unused entry has 0, which max lifts from -1 to 0, and the cap of 31 keeps
        // the name inside its 64-byte field.
        const int units = std::max(0, (e[64] | (e[65] << 8)) / 2 - 1);
        entries.push_back({QString(reinterpret_cast<const QChar*>(e), std::min(units, 31)), e[66], Le32(e + 68),
                           Le32(e + 72), Le32(e + 76), Le32(e + 116), Le32(e + 120)});
    }
    return ok && entries.size() > size_t(kDirectoryStorages);
}

// CPU time of the calling thread only; waiting for the disk and work done on other threads do not
// show in it.
double ThreadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void BM_OpenDirectoryOf20000Storages(benchmark::State& state)
{
    // Built once, outside the timed loop; a repeated call of the benchmark finds the file and
    // reuses it.
    if (!QFile::exists(DirectoryPath()) && !WriteDirectoryFile()) {
        state.SkipWithError("writing the file failed");
        return;
    }
    std::vector<double> compound, plain, compoundCpu, plainCpu;
    std::vector<PlainEntry> entries;
    bool ok = true;
    int round = 0;
    for (auto _ : state) {
        // The tree is freed after the clock, as the merge frees its source's off its thread.
        ComPtr<IStorage> root;
        auto open = [&] {
            return StgOpenStorage(DirectoryPath(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.ReleaseAndGetAddressOf()) == S_OK;
        };
        auto walk = [&] { return PlainDirectoryWalk(entries); };
        for (int turn = 0; turn < 2; ++turn) {
            // Round 0 opens compound first, round 1 plain first, and so on, so the cost of going
            // first is shared between the sides.
            const bool compoundTurn = (turn + round) % 2 == 0;
            const double cpu = ThreadSeconds();
            const double wall = Seconds(compoundTurn ? std::function<bool()>(open) : std::function<bool()>(walk), ok);
            (compoundTurn ? compound : plain).push_back(wall);
            (compoundTurn ? compoundCpu : plainCpu).push_back(ThreadSeconds() - cpu);
            // Released after both clocks are read, and before the other side's turn. After a plain
            // turn it is already null.
            root = nullptr;
        }
        ++round;
    }
    if (!ok)
        state.SkipWithError("an open failed");
    state.counters["compound_ms"] = Median(compound) * 1e3;
    state.counters["plain_ms"] = Median(plain) * 1e3;
    state.counters["compound_cpu_ms"] = Median(compoundCpu) * 1e3;
    state.counters["plain_cpu_ms"] = Median(plainCpu) * 1e3;
    state.counters["ratio_to_plain"] = Median(compound) / Median(plain);
    // The count from the last plain walk, including unused entries that fill up the directory's
    // last sector.
    state.counters["entries"] = double(entries.size());
}

} // namespace

int main(int argc, char** argv)
{
    bool large = false;
    // The program's own flags are taken out here, since the benchmark library would not know them;
    // argv[0] and the rest pass on to Initialize.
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
    // Registration order is run order, and the next four benchmarks work on files this one writes,
    // so it has to stay first, and a name filter that selects one of those must select this one
    // too. One iteration is enough because CompareBulkWrites repeats its rounds itself.
    benchmark::RegisterBenchmark("CompoundCommitAgainstPlainWrite", BM_CompoundCommitAgainstPlainWrite)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CompoundReopenAndRead", BM_CompoundReopenAndRead)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PlainFileReadBaseline", BM_PlainFileReadBaseline)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CompoundCommitOneChangedStream", BM_CompoundCommitOneChangedStream)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PlainFileRewriteBaseline", BM_PlainFileRewriteBaseline)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
    // An odd number of iterations makes each median an actual measurement. This benchmark builds
    // its own file and does not depend on the ones above.
    benchmark::RegisterBenchmark("OpenDirectoryOf20000Storages", BM_OpenDirectoryOf20000Storages)->Iterations(21)->UseRealTime()->Unit(benchmark::kMillisecond);
    if (large)
        benchmark::RegisterBenchmark("CompoundPast2GiB", BM_CompoundPast2GiB)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
