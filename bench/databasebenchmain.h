// The main of a database benchmark program: the benchmarks run, a line on standard error says why
// they are skipped when their database could not be made, and the database is dropped after.
#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>

#include <cstdio>

// ready(why) makes the program's environment (after the application and the benchmark library
// are set up) and says whether it is there, with why when it is not.
template <typename Ready> int DatabaseBenchMain(int argc, char** argv, const char* program, Ready ready, void (*drop)())
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QString why;
    if (!ready(why))
        std::fprintf(stderr, "%s: the database benchmarks are skipped: %s\n", program, qPrintable(why));
    benchmark::RunSpecifiedBenchmarks();
    drop();
    return 0;
}
