// The private print spooler of the printer tests: its queue, the jobs it wrote and what pdfinfo
// reads in them.
#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

namespace spooler {

// The queue and output folder the spooler's settings name; empty (with the reason) when none is
// set or its queue is not among the system's printers.
struct TestQueue {
    QString printer;
    QString output;
    QString reason;
    bool Valid() const { return !printer.isEmpty(); }
};
TestQueue FindTestQueue();
bool UnderCi();

// A job title no other test uses.
QString UniqueTitle(const QString& stem);
// The PDF files the spooler wrote for jobs whose title starts with that one, oldest first, after waiting until
// count of them are there (or a minute passed).
QStringList WaitForJobs(const TestQueue& queue, const QString& title, int count);
// The job's description beside its file (title, copies, options lines).
QString JobDescription(const QString& pdf);

// pdfinfo's page count and page sizes in points; an empty list when it cannot read the file.
std::vector<QSizeF> PdfPageSizes(const QString& pdf);

} // namespace spooler

// Skips the test without a spooler, fails it under CI.
#define REQUIRE_TEST_SPOOLER(queue)                                                                   \
    const spooler::TestQueue queue = spooler::FindTestQueue();                                       \
    if (!queue.Valid()) {                                                                             \
        if (spooler::UnderCi())                                                                       \
            FAIL() << queue.reason.toStdString();                                                     \
        GTEST_SKIP() << queue.reason.toStdString();                                                   \
    }
