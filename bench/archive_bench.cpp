// The archive primitives: 1,000,000 mixed counts and texts written to memory and read back,
// against the same bytes encoded by hand into a vector and a QDataStream of similar values.
#include "core/archivememory.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDataStream>
#include <QString>
#include <QStringList>
#include <cstring>
#include <vector>

namespace {

// Times writing a list of counts and texts to memory and reading it back, in three ways: through
// ArchiveMemory, through a hand-written encoding in a vector, and through QDataStream. All three
// take their data from Items() before the timed loop starts, so building the list is not measured.
// Each pass adds up what it reads and hands the sum to DoNotOptimize, which keeps the compiler
// from dropping the reads. The "bytes" counter reports the size of one encoded pass.
constexpr int kItems = 1000000;

// A mix like a job's records: small and large counts, short names, some non-ASCII ones.
struct Item {
    std::uint32_t count;
    QString text;
};

const std::vector<Item>& Items()
{
    static const std::vector<Item> items = [] {
        const QStringList names = {"Smith",          "Class 4B",   "IMG_0042.JPG",   QString("Bj") + QChar(0xF6) + "rk",
                                   "Portrait front", QString(),    "Family 1207",    QString("Z") + QChar(0x00FC) + "rich"};
        std::vector<Item> out;
        out.reserve(kItems);
        for (int i = 0; i < kItems; ++i) {
            // Gives all three lengths of an encoded count. Most values are 0 to 299, on either
            // side of the one-byte limit; every tenth is i * 7, which passes 65533 from i = 9370
            // on (65590) and then needs the long form.
            const std::uint32_t count = (i % 10 == 0) ? std::uint32_t(i) * 7 : std::uint32_t(i % 300);
            // The eight names take turns, so a quarter of the texts are non-ASCII and an eighth
            // are empty.
            out.push_back({count, names[i % names.size()]});
        }
        return out;
    }();
    return items;
}

void BM_ArchiveMemoryWriteRead(benchmark::State& state)
{
    const std::vector<Item>& items = Items();
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        // Made anew in each pass, so setting up and releasing its memory is part of the measured
        // time.
        ArchiveMemory archive(4000);
        for (const Item& item : items)
            archive.WriteCount(item.count).WriteString(item.text);
        bytes = archive.Length();
        // Writing leaves the position at the end, so it goes back to the start. The reads must
        // then follow the order of the writes: count, then text.
        archive.Seek(0, 0);
        QString text;
        std::int64_t sum = 0;
        for (int i = 0; i < kItems; ++i) {
            sum += archive.ReadCount();
            archive.ReadString(text);
            sum += text.size();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["bytes"] = double(bytes);
    // One item is a count and a text both written and read back.
    state.SetItemsProcessed(state.iterations() * kItems);
}

// The baseline: the same bytes, memcpy'd and parsed inline over a std::vector.
void Put(std::vector<char>& out, const void* bytes, std::size_t n)
{
    // Kept as an index because resize() may move the storage, which would invalidate a pointer
    // taken before it.
    const std::size_t at = out.size();
    out.resize(at + n);
    std::memcpy(out.data() + at, bytes, n);
}

// Stores small counts in fewer bytes, low byte first: 200 becomes C8, 300 becomes FF 2C 01, and
// 70000 becomes FF FF FF 70 11 01 00. The two-byte form stops below 0xFFFE because that value
// marks a wide text and 0xFFFF announces the four-byte form.
void PutCount(std::vector<char>& out, std::uint32_t n)
{
    if (n < 0xFF) {
        out.push_back(char(n));
    } else if (n < 0xFFFE) {
        const char b[3] = {char(0xFF), char(n), char(n >> 8)};
        Put(out, b, 3);
    } else {
        const char b[7] = {char(0xFF), char(0xFF), char(0xFF), char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
        Put(out, b, 7);
    }
}

// Reverses PutCount and moves p past the bytes it used. The marker FF FE FF of a wide text comes
// back as -1. The memcpy reads in the machine's byte order, so the result matches PutCount on
// little-endian machines. No end is checked: p must point at a complete count.
std::int32_t GetCount(const char*& p)
{
    const BYTE b = BYTE(*p++);
    if (b < 0xFF)
        return b;
    WORD w;
    std::memcpy(&w, p, 2);
    p += 2;
    if (w == 0xFFFE)
        return -1;
    if (w < 0xFFFF)
        return w;
    DWORD d;
    std::memcpy(&d, p, 4);
    p += 4;
    return std::int32_t(d);
}

void BM_VectorBaseline(benchmark::State& state)
{
    const std::vector<Item>& items = Items();
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        std::vector<char> out;
        out.reserve(std::size_t(16) << 20); // the floor: no growth at all
        for (const Item& item : items) {
            PutCount(out, item.count);
            const int n = item.text.size();
            const QChar* u = item.text.constData();
            int k = 0;
            while (k < n && u[k].unicode() <= 127)
                ++k;
            // True when the scan met no character above 127, which includes the empty text. Such a
            // text takes one byte per character: "Smith" needs 6 bytes with its count, an empty
            // text 1.
            if (k == n) {
                PutCount(out, std::uint32_t(n));
                const std::size_t at = out.size();
                out.resize(at + std::size_t(n));
                for (int j = 0; j < n; ++j)
                    out[at + std::size_t(j)] = char(u[j].unicode());
            } else {
                // A wide text has the marker, its length and then two bytes per unit, so the five
                // letters of the fourth name take 3 + 1 + 10 = 14 bytes.
                const char marker[3] = {char(0xFF), char(0xFE), char(0xFF)};
                Put(out, marker, 3);
                PutCount(out, std::uint32_t(n));
                Put(out, u, 2 * std::size_t(n));
            }
        }
        bytes = out.size();
        const char* p = out.data();
        std::int64_t sum = 0;
        QString text;
        for (int i = 0; i < kItems; ++i) {
            sum += GetCount(p);
            const std::int32_t c = GetCount(p);
            if (c == -1) {
                // After the marker comes the real length, counted in UTF-16 units; p therefore
                // advances by twice that number.
                const std::int32_t units = GetCount(p);
                text = QString(reinterpret_cast<const QChar*>(p), units);
                p += 2 * units;
            } else {
                text = QString::fromLatin1(p, c);
                p += c;
            }
            sum += text.size();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["bytes"] = double(bytes);
    state.SetItemsProcessed(state.iterations() * kItems);
}

// A second reference: Qt's own serialisation of the same values (its bytes differ).
void BM_QDataStreamBaseline(benchmark::State& state)
{
    const std::vector<Item>& items = Items();
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        QByteArray buffer;
        {
            // The inner scope ends the writer before the buffer is measured and read.
            QDataStream out(&buffer, QIODevice::WriteOnly);
            for (const Item& item : items)
                out << quint32(item.count) << item.text;
        }
        // QDataStream stores a 32-bit length and two bytes per unit even for ASCII, so a count
        // with "Smith" takes 4 + 4 + 10 = 18 bytes.
        bytes = std::uint64_t(buffer.size());
        QDataStream in(buffer);
        std::int64_t sum = 0;
        quint32 count;
        QString text;
        for (int i = 0; i < kItems; ++i) {
            in >> count >> text;
            sum += count + text.size();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["bytes"] = double(bytes);
    state.SetItemsProcessed(state.iterations() * kItems);
}

} // namespace

BENCHMARK(BM_ArchiveMemoryWriteRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QDataStreamBaseline)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
