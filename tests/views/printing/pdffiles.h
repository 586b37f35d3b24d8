// The PDF files a print run wrote into a folder, and their page counts as pdfinfo reads them.
#pragma once

#include <QDirIterator>
#include <QProcess>
#include <QStringList>

namespace printjob {

// The PDF files under the folder, in name order.
inline QStringList PdfFiles(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// The page count pdfinfo reads, or -1.
inline int PdfPages(const QString& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished(30000))
        return -1;
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace printjob
