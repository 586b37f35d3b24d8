// The test spooler's queue and the files it wrote.
#include "tests/output/printing/testspooler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <unistd.h>

namespace spooler {

// Finds the private spooler's queue through environment variables and reads back what the spooler
// wrote. A test gets its queue from FindTestQueue, prints under a title from UniqueTitle and
// passes that title to WaitForJobs. The paths it receives then go to JobDescription and
// PdfPageSizes. The title is the sole link between a print job and its files, so it has to be
// unique in the output folder.
bool UnderCi() { return qEnvironmentVariable("CI") == QLatin1String("true"); }

TestQueue FindTestQueue()
{
    TestQueue queue;
    // The names are kept in local variables until the checks are done. TestQueue counts as valid
    // as soon as its printer is set, so an early return must leave that empty and give just the
    // reason.
    const QString printer = qEnvironmentVariable("ORVANTA_TEST_CUPS_PRINTER");
    const QString output = qEnvironmentVariable("ORVANTA_TEST_CUPS_OUTPUT");
    if (qEnvironmentVariable("CUPS_SERVER").isEmpty() || printer.isEmpty() || output.isEmpty()) {
        queue.reason = QStringLiteral("no test print spooler: CUPS_SERVER, ORVANTA_TEST_CUPS_PRINTER and "
                                      "ORVANTA_TEST_CUPS_OUTPUT are not set (run: eval \"$(scripts/test-cups start)\")");
        return queue;
    }
    if (QPrinterInfo::printerInfo(printer).isNull()) {
        queue.reason = QStringLiteral("the test print spooler at %1 has no queue %2")
                           .arg(qEnvironmentVariable("CUPS_SERVER"), printer);
        return queue;
    }
    queue.printer = printer;
    queue.output = output;
    return queue;
}

QString UniqueTitle(const QString& stem)
{
    // The process id comes round again within a run of the whole suite (and the spooler's output
    // folder keeps every run's files): a random part keeps a later process off an earlier one's jobs.
    static std::atomic<int> counter{0};
    // Drawn once per process and written as eight hex digits with leading zeros, while the counter
    // separates titles within the process.
    static const quint32 run = QRandomGenerator::system()->generate();
    return QStringLiteral("%1_%2_%3_%4").arg(stem).arg(::getpid()).arg(counter++).arg(run, 8, 16, QLatin1Char('0'));
}

namespace {

QStringList JobsOf(const TestQueue& queue, const QString& title)
{
    QDir folder(queue.output);
    QStringList found;
    // The title is escaped so that its characters match literally. From "12-title.pdf" the job
    // number 12 is captured.
    const QRegularExpression name(QStringLiteral("^(\\d+)-") + QRegularExpression::escape(title) + QStringLiteral(".*\\.pdf$"));
    std::vector<std::pair<int, QString>> jobs;
    for (const QString& file : folder.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = name.match(file);
        if (match.hasMatch())
            jobs.emplace_back(match.captured(1).toInt(), folder.filePath(file));
    }
    // Sorts by number, so job 9 comes before job 10; sorted as text the names would put 10 first.
    std::sort(jobs.begin(), jobs.end());
    for (const auto& job : jobs)
        found << job.second;
    return found;
}

} // namespace

QStringList WaitForJobs(const TestQueue& queue, const QString& title, int count)
{
    QElapsedTimer waited;
    waited.start();
    QStringList jobs = JobsOf(queue, title);
    // Looks again every 100 ms for up to 60 seconds. On a timeout the list is shorter than count,
    // so the caller has to check its size.
    while (jobs.size() < count && waited.elapsed() < 60000) {
        QThread::msleep(100);
        jobs = JobsOf(queue, title);
    }
    return jobs;
}

QString JobDescription(const QString& pdf)
{
    // "12-title.pdf" gives "12", and the description is "12.job" in the same folder. A file that
    // cannot be opened gives a null text.
    const QString base = QFileInfo(pdf).fileName().section(QLatin1Char('-'), 0, 0);
    QFile file(QFileInfo(pdf).dir().filePath(base + QStringLiteral(".job")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

std::vector<QSizeF> PdfPageSizes(const QString& pdf)
{
    std::vector<QSizeF> sizes;
    QProcess info;
    // With a page range pdfinfo prints a size line per page, "Page 1 size: ...", the form matched
    // below; the high end of the range takes in the later pages.
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                           QStringLiteral("100000"), pdf});
    if (!info.waitForFinished(60000) || info.exitCode() != 0)
        return sizes;
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    // MultilineOption lets ^ match at the start of each line, not just at the start of the output.
    const QRegularExpression page(QStringLiteral("^Page\\s+\\d+ size:\\s+([0-9.]+) x ([0-9.]+) pts"),
                                  QRegularExpression::MultilineOption);
    auto it = page.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        sizes.emplace_back(match.captured(1).toDouble(), match.captured(2).toDouble());
    }
    return sizes;
}

} // namespace spooler
