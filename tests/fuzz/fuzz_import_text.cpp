// A subject data file of any bytes: the stream's scan and text agree with the whole file decoded
// at once, and the file's table reads it within its limits.
#include "sql/csvmodel.h"
#include "sql/importtext.h"

#include <QByteArray>
#include <QFile>
#include <QTextStream>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {
// The file at this path is written anew for each input and read in two ways: decoded whole by
// DecodeImportText, and scanned then streamed through ImportTextDevice. Any difference aborts. The
// process id keeps fuzzers running side by side off each other's file.
const QString& Path()
{
    static const QString path = QStringLiteral("/dev/shm/orvanta-fuzz-import-%1.csv").arg(::getpid());
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        // The inner block closes this file, so its bytes are flushed before anything reads them.
        QFile out(Path());
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        out.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QFile in(Path());
    // Text mode turns "\r\n" into "\n" in the bytes decoded whole.
    in.open(QIODevice::ReadOnly | QIODevice::Text);
    const QByteArray bytes = in.readAll();
    for (MixedTextChoice choice : {MixedTextChoice::Ask, MixedTextChoice::Utf8WithWindows1252Lines, MixedTextChoice::Windows1252}) {
        DecodedImportText whole;
        QString wholeError, error;
        const bool wholeOk = DecodeImportText(bytes, whole, wholeError, choice);
        ImportTextScan scan;
        const bool ok = ScanImportText(Path(), scan, error, choice);
        if (ok != wholeOk || error != wholeError)
            std::abort();
        // A refusal both ways agree on ends the input, leaving later choices untried.
        if (!ok)
            return 0;
        if (scan.encoding != whole.encoding || scan.badLines != whole.badLines || scan.mixedLines != whole.mixedLines)
            std::abort();
        if (scan.ChoiceNeeded())
            continue;
        ImportTextDevice device(Path(), scan);
        if (!device.open(QIODevice::ReadOnly))
            std::abort();
        QTextStream stream(&device);
        stream.setCodec(ImportTextDevice::Codec());
        // Otherwise a leading byte order mark could replace the codec just set.
        stream.setAutoDetectUnicode(false);
        if (stream.readAll() != whole.text)
            std::abort();
        // readAll left the stream at its end.
        stream.seek(0);
        CsvModel csv;
        csv.setLimits(20000, 64 * 1024 * 1024);
        csv.setStream(stream);
        for (int r = 0; r < csv.rowCount(); ++r)
            for (int c = 0; c < csv.columnCount(); ++c)
                (void)csv.data(csv.index(r, c));
        // Two flips pass through the other header state and return to the first.
        csv.setHeaderRow(!csv.hasHeader());
        csv.setHeaderRow(!csv.hasHeader());
    }
    return 0;
}
