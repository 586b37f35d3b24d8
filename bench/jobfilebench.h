// The main of a job-file benchmark: a private profile in a temporary folder that also holds the
// job files, the job-file options pointed at it, workspaces off, then the benchmarks.
#pragma once

#include "bench/benchprofile.h"
#include "document/jobfileoptions.h"
#include "document/workspaces.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLatin1Char>
#include <QTemporaryDir>
#include <functional>

// As RunJobFileBenchmarks below, with a prepare that may fail: false ends the program with 1
// before any benchmark runs (prepare says why).
inline int RunJobFileBenchmarksIfReady(int argc, char** argv, QTemporaryDir** folder, const std::function<bool()>& prepare,
                                       const std::function<void()>& finish = {})
{
    QTemporaryDir dir;
    *folder = &dir;
    UsePrivateProfile(dir.path());
    QApplication app(argc, argv);
    GetJobFileOptions() = JobFileOptions();
    GetJobFileOptions().FilesPath = dir.path() + QLatin1Char('/');
    CWorkspaces::Get().Enabled = false;
    if (!prepare()) {
        *folder = nullptr;
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (finish)
        finish();
    *folder = nullptr;
    return 0;
}

// *folder is the temporary folder while the benchmarks run; prepare runs before any timing and
// finish after the last benchmark.
inline int RunJobFileBenchmarks(int argc, char** argv, QTemporaryDir** folder, const std::function<void()>& prepare = {},
                                const std::function<void()>& finish = {})
{
    return RunJobFileBenchmarksIfReady(
        argc, argv, folder,
        [&] {
            if (prepare)
                prepare();
            return true;
        },
        finish);
}
