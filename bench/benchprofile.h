// Helpers of the benchmarks: a private profile folder (as the tests use) with off-screen drawing,
// the bytes this process wrote, the resident memory, the wall time of a piece of work, sides taken
// in turns and the median of rounds.
#pragma once

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include <sched.h>
#include <time.h>
#include <unistd.h>

inline void UsePrivateProfile(const QString& folder)
{
    qputenv("HOME", folder.toUtf8());
    qputenv("XDG_CONFIG_HOME", (folder + QStringLiteral("/config")).toUtf8());
    qputenv("ORVANTA_REGISTRY", (folder + QStringLiteral("/registry.db")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The main of a benchmark program: a private profile, the application object App (a GUI one where
// the work draws or measures text), what prepare makes before any timing, then the benchmarks.
template <typename App>
int RunBenchmarks(int argc, char** argv, const std::function<void()>& prepare = {})
{
    QTemporaryDir profile;
    UsePrivateProfile(profile.path());
    App app(argc, argv);
    if (prepare)
        prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Bytes this process has handed to write() so far (wchar of /proc/self/io): what a save asked
// the kernel to write, whatever the page cache later does with it.
inline double WrittenBytes()
{
    FILE* io = std::fopen("/proc/self/io", "r");
    if (!io)
        return 0;
    char line[128];
    double bytes = 0;
    while (std::fgets(line, sizeof line, io))
        if (std::strncmp(line, "wchar:", 6) == 0)
            bytes = std::strtod(line + 6, nullptr);
    std::fclose(io);
    return bytes;
}

// The wall time of one piece of work; a failure clears ok and stays cleared.
inline double Seconds(const std::function<bool()>& work, bool& ok)
{
    const auto start = std::chrono::steady_clock::now();
    ok = work() && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One round of two sides on the same work: each goes first every other round, so neither always
// finds the caches the other left.
inline void InTurns(int& round, const std::function<bool()>& first, double& firstSeconds,
                    const std::function<bool()>& second, double& secondSeconds, bool& ok)
{
    if (round++ % 2 == 0) {
        firstSeconds += Seconds(first, ok);
        secondSeconds += Seconds(second, ok);
    } else {
        secondSeconds += Seconds(second, ok);
        firstSeconds += Seconds(first, ok);
    }
}

// One round of several sides on the same work, the side that goes first moving on by one every
// round, so that none always finds the caches another left; times[i] gains sides[i]'s seconds.
inline void InRotatedTurns(int& round, const std::function<bool()>* sides, double* const* times, int count,
                           bool& ok)
{
    for (int turn = 0; turn < count; ++turn) {
        const int side = (turn + round) % count;
        *times[side] += Seconds(sides[side], ok);
    }
    ++round;
}

// The middle of the values (the mean of the two middle ones for an even count); 0 for none.
inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The resident size of this process in bytes (/proc/self/statm), 0 where it cannot be read.
inline qint64 ResidentBytes()
{
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    long size = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return qint64(resident) * sysconf(_SC_PAGESIZE);
}

// Runs work while a thread samples the resident size every 2 ms: the most resident memory over the
// start (below zero where work gave memory back and never rose), and the seconds work took.
inline std::pair<qint64, double> PeakResidentOver(const std::function<void()>& work)
{
    const qint64 start = ResidentBytes();
    std::atomic<bool> running{true};
    std::atomic<qint64> peak{start};
    std::thread sampler([&] {
        while (running) {
            peak = std::max(peak.load(), ResidentBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const auto t0 = std::chrono::steady_clock::now();
    work();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    running = false;
    sampler.join();
    return {std::max(peak.load(), ResidentBytes()) - start, seconds};
}

// The cores this process may run on (taskset narrows them).
inline int UsableCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    return sched_getaffinity(0, sizeof(cores), &cores) == 0 ? CPU_COUNT(&cores) : 0;
}

// The one-minute load average of the machine.
inline double LoadAverage()
{
    double load = 0;
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = 0;
        std::fclose(file);
    }
    return load;
}

// This process's CPU seconds, and the test server's (user and system, from /proc) where
// ORVANTA_BENCH_SERVER_PID names it (0 without): where a side's time goes besides waiting.
inline double ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

inline double ServerSeconds()
{
    const QByteArray pid = qgetenv("ORVANTA_BENCH_SERVER_PID");
    if (pid.isEmpty())
        return 0;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // Fields after the command's closing parenthesis: utime and stime are the 12th and 13th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}
