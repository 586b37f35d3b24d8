// Test helper: registers a shared library's classes by running the regsvr program on it, as an
// installation does.
#pragma once

#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

inline ::testing::AssertionResult RegisterWithRegsvr(const char* regsvr, const char* library)
{
    QProcess process;
    process.start(QString::fromUtf8(regsvr), {QString::fromUtf8(library)});
    if (!process.waitForFinished(60000))
        return ::testing::AssertionFailure() << regsvr << " " << library << " did not finish";
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return ::testing::AssertionFailure() << regsvr << " " << library << " exited "
                                             << process.exitCode() << ": "
                                             << process.readAllStandardError().toStdString();
    return ::testing::AssertionSuccess();
}
