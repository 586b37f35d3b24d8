// The import run: file choice, reading and checking, the mapping dialog and the order of phases.
#include "exchange/importfile.h"

#include "core/docaccess.h"
#include "core/qx/lazysettings.h"
#include "core/qx/qxfile.h"
#include "document/mergetransaction.h"
#include "document/thedocument.h"
#include "entities/entity.h"
#include "exchange/importcontext.h"
#include "exchange/importfiledialog.h"
#include "exchange/importfilethread.h"
#include "exchange/importfilemodel.h"
#include "exchange/layoutkey.h"
#include "exchange/modelconfigurations.h"
#include "platform/system/fileops.h"
#include "platform/ui/messagebox.h"
#include "sql/csvmodel.h"
#include "sql/csvreader.h"
#include "sql/csvsniffer.h"

#include <QDir>
#include <QHash>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSettings>
#include <QTextCodec>
#include <QTextStream>

#include <cstring>

namespace {

const QString kCaption = QStringLiteral("Import File");
const QString kExistingKey = QStringLiteral("Import File/Existing Details");
const QString kGeometryKey = QStringLiteral("Import File/Configuration/Geometry");
const QString kDialogKey = QStringLiteral("Import File/File Dialog");
const QString kDirectoryKey = QStringLiteral("Import File/Directory");
constexpr int kListedProblems = 10;

void Critical(const QString& text)
{
    AfxMessageBox(text, MB_OK | MB_ICONERROR, kCaption);
}

QString Counted(int count, const char* one, const char* many)
{
    return count == 1 ? QStringLiteral("1 ") + QLatin1String(one) : QString::number(count) + QLatin1Char(' ') + QLatin1String(many);
}

// The rows of a run and the distinct subjects, folders and families they were imported as.
QString RowsSummary(const ImportContext& context, int newSubjects, int newFolders)
{
    const auto distinct = [](const QVector<db_id_t>& byRow) {
        QSet<QString> ids;
        for (const db_id_t& id : byRow)
            if (!id.IsEmpty())
                ids.insert(id.Text());
        return int(ids.size());
    };
    int used = 0;
    for (int r = 0; r < context.subjectByRow.size(); ++r)
        if (!context.skippedRows.contains(r) &&
            (!context.subjectByRow.value(r).IsEmpty() || !context.familyByRow.value(r).IsEmpty() ||
             !context.folderByRow.value(r).IsEmpty()))
            ++used;
    const int skipped = context.skippedRows.size();
    return QStringLiteral("Imported %1: %2 (%3 new), %4 (%5 new), %6.\n%7 skipped.")
        .arg(Counted(used, "row", "rows"), Counted(distinct(context.subjectByRow), "subject", "subjects"))
        .arg(qMax(0, newSubjects))
        .arg(Counted(distinct(context.folderByRow), "folder", "folders"))
        .arg(qMax(0, newFolders))
        .arg(Counted(distinct(context.familyByRow), "family", "families"), Counted(skipped, "row", "rows"));
}

// Byte order of text that looks like UTF-16 written without its mark: in its first characters
// every other byte is zero (ASCII text), the zeros on the odd bytes for little endian.
QTextCodec* Utf16WithoutMark(const QByteArray& bytes)
{
    const int n = int(std::min<qsizetype>(bytes.size(), 200)) & ~1;
    if (n < 4)
        return nullptr;
    bool little = true;
    bool big = true;
    for (int i = 0; i < n; i += 2) {
        little = little && bytes[i] != '\0' && bytes[i + 1] == '\0';
        big = big && bytes[i] == '\0' && bytes[i + 1] != '\0';
    }
    return little ? QTextCodec::codecForName("UTF-16LE") : big ? QTextCodec::codecForName("UTF-16BE") : nullptr;
}

// Whether the bytes hold one well-formed multi-byte UTF-8 sequence.
bool HasUtf8Sequence(const QByteArray& bytes)
{
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    const int n = int(bytes.size());
    for (int i = 0; i < n; ++i) {
        const uchar b = uchar(bytes[i]);
        const int length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        if (length == 0 || i + length > n)
            continue;
        QTextCodec::ConverterState state;
        utf8->toUnicode(bytes.constData() + i, length, &state);
        if (state.invalidChars == 0 && state.remainingChars == 0)
            return true;
    }
    return false;
}

// The lines, counted from 1, that are not valid UTF-8.
QList<int> LinesNotUtf8(const QByteArray& bytes)
{
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    QList<int> lines;
    int line = 1;
    int start = 0;
    while (start <= bytes.size()) {
        int end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QTextCodec::ConverterState state;
        utf8->toUnicode(bytes.constData() + start, end - start, &state);
        if (state.invalidChars || state.remainingChars)
            lines.append(line);
        start = end + 1;
        ++line;
    }
    return lines;
}

} // namespace

bool DecodeImportText(const QByteArray& bytes, DecodedImportText& result, QString& error, MixedTextChoice choice)
{
    result = DecodedImportText();
    QTextCodec* utf16 = nullptr;
    int skip = 0;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        utf16 = QTextCodec::codecForName(bytes.startsWith("\xFF\xFE") ? "UTF-16LE" : "UTF-16BE");
        skip = 2;
    } else {
        utf16 = Utf16WithoutMark(bytes);
    }
    if (utf16) {
        // Spreadsheets save "Unicode text" so; its zero bytes are halves of characters, not NULs.
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        result.text = utf16->toUnicode(bytes.constData() + skip, bytes.size() - skip, &state);
        result.encoding = QStringLiteral("UTF-16");
        const int nul = result.text.indexOf(QChar(0));
        if (nul >= 0) {
            error = QStringLiteral("The file holds a NUL character on line %1; it is not a text file.")
                        .arg(result.text.leftRef(nul).count(QLatin1Char('\n')) + 1);
            return false;
        }
        if (state.invalidChars || state.remainingChars) {
            error = QStringLiteral("The file is not valid UTF-16 text.");
            return false;
        }
        return true;
    }
    const int nul = bytes.indexOf('\0');
    if (nul >= 0) {
        error = QStringLiteral("The file holds a NUL character on line %1; it is not a text file.")
                    .arg(bytes.left(nul).count('\n') + 1);
        return false;
    }
    const bool signature = bytes.startsWith("\xEF\xBB\xBF");
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state;
    const QByteArray body = signature ? bytes.mid(3) : bytes;
    const QString decoded = utf8->toUnicode(body.constData(), body.size(), &state);
    if (state.invalidChars == 0 && state.remainingChars == 0) {
        result.text = decoded;
        result.encoding = QStringLiteral("UTF-8");
        return true;
    }
    QTextCodec* ansi = QTextCodec::codecForName("windows-1252");
    if (!signature) {
        // Text with no UTF-8 sequence at all is plain Windows-1252; one with some is UTF-8 in
        // parts, and which it is cannot be told from the bytes.
        const QList<int> mixed = HasUtf8Sequence(bytes) ? LinesNotUtf8(bytes) : QList<int>();
        if (mixed.isEmpty() || choice == MixedTextChoice::Windows1252) {
            result.text = ansi->toUnicode(bytes);
            result.encoding = QStringLiteral("windows-1252");
            result.mixedLines = mixed;
            return true;
        }
        result.mixedLines = mixed;
        if (choice == MixedTextChoice::Ask)
            return true;
        int start = 0;
        while (start <= bytes.size()) {
            int end = bytes.indexOf('\n', start);
            if (end < 0)
                end = bytes.size();
            QTextCodec::ConverterState s;
            const QString line = utf8->toUnicode(bytes.constData() + start, end - start, &s);
            result.text += s.invalidChars || s.remainingChars ? ansi->toUnicode(bytes.constData() + start, end - start) : line;
            if (end < bytes.size())
                result.text += QLatin1Char('\n');
            start = end + 1;
        }
        result.encoding = QStringLiteral("UTF-8");
        return true;
    }
    // The file says it is UTF-8: the lines that are not are named, for the user to skip or stop.
    int line = 1;
    int start = 0;
    while (start <= body.size()) {
        int end = body.indexOf('\n', start);
        if (end < 0)
            end = body.size();
        QTextCodec::ConverterState s;
        const QString text = utf8->toUnicode(body.constData() + start, end - start, &s);
        if (s.invalidChars || s.remainingChars)
            result.badLines.append(line);
        result.text += text;
        if (end < body.size())
            result.text += QLatin1Char('\n');
        start = end + 1;
        ++line;
    }
    result.encoding = QStringLiteral("UTF-8");
    return true;
}


namespace {

// How much of the file one step reads; a step takes whole lines, so a longer line is read whole.
constexpr qint64 kChunkBytes = 1 << 20;

// Moves the next whole lines of the file into out (the file's last line whole too, with or without
// its line end); false when nothing is left or the file cannot be read.
bool ReadLines(QFile& file, QByteArray& carry, QByteArray& out, bool& failed)
{
    out.clear();
    std::swap(out, carry);
    while (true) {
        const QByteArray more = file.read(kChunkBytes);
        if (more.isEmpty()) {
            failed = file.error() != QFileDevice::NoError;
            return !out.isEmpty() && !failed;
        }
        const int before = int(out.size());
        out += more;
        const int end = out.lastIndexOf('\n');
        if (end >= before) {
            carry = out.mid(end + 1);
            out.truncate(end + 1);
            return true;
        }
    }
}

QString UnreadableText(const QString& path, const QFile& file)
{
    return QStringLiteral("Unable to read %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
}

} // namespace

bool ScanImportText(const QString& path, ImportTextScan& scan, QString& error, MixedTextChoice choice)
{
    scan = ImportTextScan();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = UnreadableText(path, file);
        return false;
    }
    const QByteArray head = file.peek(200);
    QTextCodec* utf16 = nullptr;
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        scan.utf16Codec = head.startsWith("\xFF\xFE") ? "UTF-16LE" : "UTF-16BE";
        scan.skip = 2;
    } else if ((utf16 = Utf16WithoutMark(head))) {
        scan.utf16Codec = utf16->name();
    }
    if (!scan.utf16Codec.isEmpty()) {
        QTextCodec* codec = QTextCodec::codecForName(scan.utf16Codec);
        file.read(scan.skip);
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        qint64 lines = 0;
        while (true) {
            const QByteArray raw = file.read(kChunkBytes);
            if (raw.isEmpty())
                break;
            const QString text = codec->toUnicode(raw.constData(), int(raw.size()), &state);
            const int nul = text.indexOf(QChar(0));
            if (nul >= 0) {
                error = QStringLiteral("The file holds a NUL character on line %1; it is not a text file.")
                            .arg(lines + text.leftRef(nul).count(QLatin1Char('\n')) + 1);
                return false;
            }
            lines += text.count(QLatin1Char('\n'));
        }
        if (file.error() != QFileDevice::NoError) {
            error = UnreadableText(path, file);
            return false;
        }
        if (state.invalidChars || state.remainingChars) {
            error = QStringLiteral("The file is not valid UTF-16 text.");
            return false;
        }
        scan.mode = ImportTextScan::Mode::Utf16;
        scan.encoding = QStringLiteral("UTF-16");
        return true;
    }
    const bool signature = head.startsWith("\xEF\xBB\xBF");
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    QByteArray carry, chunk;
    bool failed = false, valid = true, sequence = false, first = true;
    int lineBase = 0;
    QList<int> notUtf8;
    while (ReadLines(file, carry, chunk, failed)) {
        const int nul = chunk.indexOf('\0');
        if (nul >= 0) {
            error = QStringLiteral("The file holds a NUL character on line %1; it is not a text file.")
                        .arg(lineBase + chunk.left(nul).count('\n') + 1);
            return false;
        }
        const int skip = first && signature ? 3 : 0;
        first = false;
        const QByteArray body = QByteArray::fromRawData(chunk.constData() + skip, chunk.size() - skip);
        QTextCodec::ConverterState state;
        utf8->toUnicode(body.constData(), int(body.size()), &state);
        if (state.invalidChars || state.remainingChars) {
            valid = false;
            for (int line : LinesNotUtf8(body))
                notUtf8.append(lineBase + line);
        }
        sequence = sequence || HasUtf8Sequence(chunk);
        lineBase += int(chunk.count('\n'));
    }
    if (failed) {
        error = UnreadableText(path, file);
        return false;
    }
    scan.skip = signature ? 3 : 0;
    if (valid) {
        scan.mode = ImportTextScan::Mode::Utf8;
        scan.encoding = QStringLiteral("UTF-8");
        return true;
    }
    if (!signature) {
        const QList<int> mixed = sequence ? notUtf8 : QList<int>();
        scan.mixedLines = mixed;
        if (mixed.isEmpty() || choice == MixedTextChoice::Windows1252) {
            scan.mode = ImportTextScan::Mode::Windows1252;
            scan.encoding = QStringLiteral("windows-1252");
            return true;
        }
        if (choice == MixedTextChoice::Ask)
            return true;
        scan.mode = ImportTextScan::Mode::Utf8LinesElseWindows1252;
        scan.encoding = QStringLiteral("UTF-8");
        return true;
    }
    scan.mode = ImportTextScan::Mode::Utf8ByLine;
    scan.badLines = notUtf8;
    scan.encoding = QStringLiteral("UTF-8");
    return true;
}

struct ImportTextDevice::Decoder {
    Decoder(const QString& path, const ImportTextScan& scan) : file(path), mode(scan.mode), skip(scan.skip)
    {
        utf8 = QTextCodec::codecForName("UTF-8");
        ansi = QTextCodec::codecForName("windows-1252");
        if (mode == ImportTextScan::Mode::Utf16) {
            codec = QTextCodec::codecForName(scan.utf16Codec);
            state = std::make_unique<QTextCodec::ConverterState>(QTextCodec::IgnoreHeader);
        } else {
            state = std::make_unique<QTextCodec::ConverterState>();
        }
    }
    // The next chunk's text; false at the end.
    bool Next(QString& text)
    {
        text.clear();
        if (mode == ImportTextScan::Mode::Utf16) {
            if (skip > 0) {
                file.read(skip);
                skip = 0;
            }
            const QByteArray raw = file.read(kChunkBytes);
            if (raw.isEmpty())
                return false;
            text = codec->toUnicode(raw.constData(), int(raw.size()), state.get());
            return true;
        }
        bool failed = false;
        if (!ReadLines(file, carry, chunk, failed))
            return false;
        const char* data = chunk.constData() + skip;
        const int size = int(chunk.size()) - skip;
        skip = 0;
        switch (mode) {
        case ImportTextScan::Mode::Utf8:
            text = utf8->toUnicode(data, size, state.get());
            break;
        case ImportTextScan::Mode::Windows1252:
            text = ansi->toUnicode(data, size);
            break;
        default: {
            // Line by line, as the whole text is decoded when some lines are not UTF-8.
            const bool fallBack = mode == ImportTextScan::Mode::Utf8LinesElseWindows1252;
            int start = 0;
            while (start < size) {
                const char* nl = static_cast<const char*>(std::memchr(data + start, '\n', std::size_t(size - start)));
                const int end = nl ? int(nl - data) : size;
                QTextCodec::ConverterState s;
                const QString line = utf8->toUnicode(data + start, end - start, &s);
                text += fallBack && (s.invalidChars || s.remainingChars) ? ansi->toUnicode(data + start, end - start) : line;
                if (nl)
                    text += QLatin1Char('\n');
                start = end + 1;
            }
            break;
        }
        }
        return true;
    }

    QFile file;
    ImportTextScan::Mode mode;
    int skip;
    QTextCodec* codec = nullptr;
    QTextCodec* utf8 = nullptr;
    QTextCodec* ansi = nullptr;
    std::unique_ptr<QTextCodec::ConverterState> state;
    QByteArray carry, chunk;
};

ImportTextDevice::ImportTextDevice(const QString& path, const ImportTextScan& scan, QObject* parent)
    : QIODevice(parent), m_path(path), m_scan(scan)
{
}

ImportTextDevice::~ImportTextDevice() = default;

bool ImportTextDevice::restart()
{
    m_decoder = std::make_unique<Decoder>(m_path, m_scan);
    m_chunk.clear();
    m_chunkAt = 0;
    m_at = 0;
    if (!m_decoder->file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        setErrorString(m_decoder->file.errorString());
        return false;
    }
    return true;
}

bool ImportTextDevice::nextChunk()
{
    QString text;
    m_chunkAt = 0;
    m_chunk.clear();
    while (m_chunk.isEmpty()) {
        if (!m_decoder->Next(text))
            return false;
        m_chunk = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }
    return true;
}

bool ImportTextDevice::open(OpenMode mode)
{
    if ((mode & (WriteOnly | Append)) || !restart())
        return false;
    // The size first: one pass that decodes and counts.
    m_size = 0;
    while (nextChunk())
        m_size += m_chunk.size();
    if (!restart())
        return false;
    // Unbuffered: every read comes here, so a seek only has to move this device.
    return QIODevice::open(ReadOnly | Unbuffered);
}

void ImportTextDevice::close()
{
    QIODevice::close();
    m_decoder.reset();
    m_chunk.clear();
}

bool ImportTextDevice::seek(qint64 pos)
{
    if (pos < 0 || pos > m_size)
        return false;
    if (pos < m_at - m_chunkAt && !restart())
        return false;
    if (pos < m_at) {
        m_chunkAt -= int(m_at - pos);
        m_at = pos;
    }
    while (m_at < pos) {
        if (m_chunkAt == m_chunk.size() && !nextChunk())
            return false;
        const int step = int(std::min<qint64>(pos - m_at, m_chunk.size() - m_chunkAt));
        m_chunkAt += step;
        m_at += step;
    }
    return QIODevice::seek(pos);
}

qint64 ImportTextDevice::readData(char* data, qint64 maxSize)
{
    qint64 done = 0;
    while (done < maxSize) {
        if (m_chunkAt == m_chunk.size() && !nextChunk())
            break;
        const int step = int(std::min<qint64>(maxSize - done, m_chunk.size() - m_chunkAt));
        std::memcpy(data + done, m_chunk.constData() + m_chunkAt, std::size_t(step));
        m_chunkAt += step;
        m_at += step;
        done += step;
    }
    return done;
}


ImportFile::ImportFile(LazySettings* settings, DatabaseManager* manager) : m_settings(settings), m_manager(manager) {}

ImportFile::~ImportFile()
{
    // The thread's own destructor stops the worker and waits for it.
    m_thread.reset();
    m_progress.reset();
}

bool ImportFile::isBusy() const
{
    return m_thread && m_thread->isRunning();
}

FieldsByType ImportFile::fieldsByType() const
{
    FieldsByType fields;
    fields.insert(EntityJob, m_manager->jobFields());
    fields.insert(EntityFolder, m_manager->folderFields());
    fields.insert(EntitySubject, m_manager->subjectFields());
    fields.insert(EntityFamily, m_manager->familyFields());
    fields.insert(EntityImage, m_manager->imageFields());
    return fields;
}

bool ImportFile::run(QWidget* parent)
{
    QSettings* settings = m_settings->settings();
    QFileDialog dialog(parent, tr("Import File"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({tr("CSV/TSV text files") + QStringLiteral(" (*.csv *.tsv *.txt)"),
                           tr("All files") + QStringLiteral(" (*.*)")});
    dialog.restoreState(settings->value(kDialogKey).toByteArray());
    dialog.setDirectory(settings->value(kDirectoryKey).toString());
    const bool accepted = dialog.exec() == QDialog::Accepted;
    settings->setValue(kDialogKey, dialog.saveState());
    settings->setValue(kDirectoryKey, dialog.directory().absolutePath());
    const QStringList files = dialog.selectedFiles();
    if (!accepted || files.isEmpty())
        return false;
    return importFile(files.first(), parent);
}

bool ImportFile::confirmSkips(const QList<QPair<int, QString>>& problems, QSet<int>& skipped, QWidget*)
{
    if (problems.isEmpty())
        return true;
    QStringList lines;
    for (int i = 0; i < problems.size() && i < kListedProblems; ++i)
        lines.append(problems[i].second);
    if (problems.size() > kListedProblems)
        lines.append(QStringLiteral("... and %1 more.").arg(problems.size() - kListedProblems));
    const QString text = QStringLiteral("%1 row(s) of the file cannot be read as they are:\n%2\n\nSkip these rows and "
                                        "import the rest? No stops the import; nothing is imported.")
                             .arg(problems.size())
                             .arg(lines.join(QLatin1Char('\n')));
    if (AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION, kCaption) != IDYES)
        return false;
    for (const auto& problem : problems)
        skipped.insert(problem.first);
    return true;
}

QStringList ImportFile::knownTitles() const
{
    QStringList titles;
    for (const std::shared_ptr<Fields>& set : fieldsByType())
        if (set)
            for (const db_id_t& id : set->fieldIds())
                titles.append(set->field(id).name);
    return titles;
}

MixedTextChoice ImportFile::askMixedText(const QList<int>& lines)
{
    QStringList numbers;
    for (int i = 0; i < lines.size() && i < kListedProblems; ++i)
        numbers.append(QString::number(lines[i]));
    QString listed = numbers.join(QStringLiteral(", "));
    if (lines.size() > kListedProblems)
        listed += QStringLiteral(" and %1 more").arg(lines.size() - kListedProblems);
    const QString text = QStringLiteral("The file is UTF-8 text, but %1 not; %2 like Windows-1252 text.\n\n"
                                        "Yes reads the file as UTF-8 and these lines as Windows-1252.\n"
                                        "No reads the whole file as Windows-1252.\n"
                                        "Cancel stops the import; nothing is imported.")
                             .arg(lines.size() == 1 ? QStringLiteral("line %1 is").arg(listed)
                                                    : QStringLiteral("lines %1 are").arg(listed),
                                  lines.size() == 1 ? QStringLiteral("it looks") : QStringLiteral("they look"));
    switch (AfxMessageBox(text, MB_YESNOCANCEL | MB_ICONQUESTION, kCaption)) {
    case IDYES:
        return MixedTextChoice::Utf8WithWindows1252Lines;
    case IDNO:
        return MixedTextChoice::Windows1252;
    default:
        return MixedTextChoice::Ask;
    }
}

bool ImportFile::importFile(const QString& path, QWidget* parent)
{
    try {
        QxFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            const HRESULT type = CheckFileType(path);
            Critical(QStringLiteral("Unable to open file.") + QLatin1Char('\n')
                     + (FAILED(type) ? FileTypeErrorText(type, path)
                                     : QDir::toNativeSeparators(path) + QStringLiteral(": ") + file.errorString()));
            return false;
        }
        file.close();
        // Read as a stream: the bytes are scanned once in chunks, then decoded a chunk at a time.
        ImportTextScan decoded;
        QString error;
        if (!ScanImportText(path, decoded, error)) {
            Critical(error);
            return false;
        }
        if (decoded.ChoiceNeeded()) {
            const MixedTextChoice choice = askMixedText(decoded.mixedLines);
            if (choice == MixedTextChoice::Ask)
                return false;
            if (!ScanImportText(path, decoded, error, choice)) {
                Critical(error);
                return false;
            }
        }
        ImportTextDevice text(path, decoded);
        if (!text.open(QIODevice::ReadOnly)) {
            Critical(QStringLiteral("Unable to read %1: %2").arg(QDir::toNativeSeparators(path), text.errorString()));
            return false;
        }
        QTextStream stream(&text);
        stream.setCodec(ImportTextDevice::Codec());
        stream.setAutoDetectUnicode(false);
        CsvSniffer sniffer;
        const CsvDialect dialect = sniffer.sniff(stream, QList<QChar>());
        stream.seek(0);
        if (!dialect.hasDelimiter()) {
            Critical(QStringLiteral("File does not appear to contain valid formatted data."));
            return false;
        }
        auto* csv = new CsvModel;
        QSharedPointer<ImportFileModel> model(new ImportFileModel);
        model->adoptSourceModel(csv);
        if (!csv->setStream(stream)) {
            Critical(csv->limitReached() + QStringLiteral(" Split the file and import its parts one by one; nothing is "
                                                          "imported."));
            return false;
        }
        CsvSniffer second;
        bool hasHeader = second.hasHeader(stream, CsvDialect(), knownTitles());
        stream.seek(0);
        // A first row whose titles a saved mapping was made for is that file's header.
        if (!hasHeader) {
            CsvReader reader(stream, CsvDialect());
            if (reader.hasNext()) {
                ModelConfigurations saved(*m_settings->settings());
                hasHeader = saved.contains(computeTitlesKey(reader.next()));
            }
            stream.seek(0);
        }
        csv->setHeaderRow(hasHeader);
        // Lines of the rows, and the rows whose shape does not fit the file; false when the header
        // line itself is bad. Run again when the user changes what the first row is.
        QList<QPair<int, QString>> problems;
        auto checkRows = [&]() -> bool {
            const QChar quote = csv->quotechar() != QChar(0) ? csv->quotechar() : QLatin1Char('"');
            auto span = [csv](int row) {
                int lines = 1;
                for (const QString& s : csv->record(row))
                    lines += s.count(QLatin1Char('\n'));
                return lines;
            };
            int line = 1;
            if (csv->hasHeader())
                for (int c = 0; c < csv->columnCount(); ++c)
                    line += csv->headerData(c, Qt::Horizontal).toString().count(QLatin1Char('\n'));
            line += csv->hasHeader() ? 1 : 0;
            m_lineOfRow.clear();
            problems.clear();
            // The file's width is its header's; without a header, the most common width of its rows (the
            // model's own width is the longest row, which would make every good row look short).
            int columns = csv->columnCount();
            if (!csv->hasHeader()) {
                QHash<int, int> widths;
                for (int r = 0; r < csv->rowCount(); ++r) {
                    const QStringList record = csv->record(r);
                    if (record.size() > 1 || (record.size() == 1 && !record.first().isEmpty()))
                        ++widths[record.size()];
                }
                int most = 0;
                for (auto it = widths.cbegin(); it != widths.cend(); ++it)
                    if (it.value() > most || (it.value() == most && it.key() > columns)) {
                        most = it.value();
                        columns = it.key();
                    }
            }
            // A line that is not the text its file says it is spoils its row; one in the header, the file.
            int badLine = 0;
            if (!decoded.badLines.isEmpty() && decoded.badLines.first() < line) {
                Critical(QStringLiteral("Line %1 is not valid UTF-8 text, though the file says it is; it holds the "
                                        "column titles, so nothing is imported.")
                             .arg(decoded.badLines.first()));
                return false;
            }
            for (int r = 0; r < csv->rowCount(); ++r) {
                m_lineOfRow.append(line);
                const int next = line + span(r);
                while (badLine < decoded.badLines.size() && decoded.badLines[badLine] < line)
                    ++badLine;
                if (badLine < decoded.badLines.size() && decoded.badLines[badLine] < next) {
                    problems.append({r, QStringLiteral("Line %1 is not valid UTF-8 text, though the file says it is.")
                                            .arg(decoded.badLines[badLine])});
                    line = next;
                    continue;
                }
                const QStringList record = csv->record(r);
                const int cells = record.size();
                bool blank = true;
                bool loneQuote = false;
                for (const QString& s : record) {
                    blank = blank && s.isEmpty();
                    // An unclosed quote is read as plain text that starts with it.
                    loneQuote = loneQuote || (s.startsWith(quote) && s.count(quote) % 2 == 1);
                }
                if (loneQuote)
                    problems.append({r, QStringLiteral("Line %1 holds a quote that is never closed.").arg(line)});
                else if (csv->isMalformed(r))
                    problems.append({r, QStringLiteral("Line %1 holds a quoted field with other text after its "
                                                       "closing quote.")
                                            .arg(line)});
                else if (!blank && cells != columns)
                    problems.append({r, QStringLiteral("Line %1 has %2 fields where the file has %3.").arg(line).arg(cells).arg(columns)});
                line = next;
            }
            return true;
        };
        if (!checkRows())
            return false;
        QSet<int> skipped;
        if (!confirmSkips(problems, skipped, parent))
            return false;

        const Configuration configuration = configure(m_settings, model, hasHeader, parent);
        if (!configuration.accepted)
            return false;
        // The first row changed sides in the dialog: its rows are checked again.
        if (csv->hasHeader() != hasHeader) {
            skipped.clear();
            if (!checkRows() || !confirmSkips(problems, skipped, parent))
                return false;
        }
        const QString passwords = checkPasswords(*model);
        if (!passwords.isEmpty()) {
            Critical(passwords);
            return false;
        }
        // Without a date order every date would read as bad and skipping would drop whole subjects.
        if (model->dateOrder() == ImportFileModel::DateOrderNone && hasDates(*model)) {
            Critical(QStringLiteral("The file has dates but no order of their day, month and year was chosen. "
                                    "Import the file again and choose the order of the dates; nothing is imported."));
            return false;
        }
        if (!confirmSkips(checkDates(*model, skipped), skipped, parent))
            return false;
        m_summaryWanted = true;
        m_summary.clear();
        import(QFileInfo(path).absoluteDir().absolutePath(), model, configuration.existingDetails, skipped);
        m_summaryWanted = false;
        // Without pictures to load the run is over now; else the loader's end shows it.
        if (!m_loading)
            showSummary();
        return true;
    } catch (const std::exception& e) {
        ShowExceptionMessage(e, parent);
        return false;
    }
}

bool ImportFile::holdsPasswords(const ImportFileModel& model, int column, const FieldsByType& fields) const
{
    auto says = [](const QString& text) { return text.contains(QLatin1String("password"), Qt::CaseInsensitive); };
    if (says(model.headerData(column, Qt::Horizontal).toString()))
        return true;
    const ImportFileModel::Process p = model.process(column, ImportFileModel::Process());
    if (p.mapKind() == ImportFileModel::MapAddField)
        return says(p.fieldName());
    if (p.mapKind() == ImportFileModel::MapToField) {
        const std::shared_ptr<Fields> set = fields.value(ImportFileDialog::entityTypeOf(p.as()));
        if (set) {
            const CDetailsField field = set->field(CObjectID(p.fieldId()));
            return field.special == DSR_PASSWORD || says(field.name);
        }
    }
    return false;
}

QString ImportFile::checkPasswords(const ImportFileModel& model) const
{
    const FieldsByType fields = fieldsByType();
    for (int c = 0; c < model.columnCount(); ++c) {
        const ImportFileModel::Process p = model.process(c, ImportFileModel::Process());
        if (p.as() == ImportFileModel::AsIgnore || !holdsPasswords(model, c, fields))
            continue;
        const QString title = model.headerData(c, Qt::Horizontal).toString();
        const int map = p.mapKind();
        // Names, labels, tags, file names and orders are shown and printed as they are.
        if (p.as() == ImportFileModel::AsOrder || (map != ImportFileModel::MapToField && map != ImportFileModel::MapAddField))
            return QStringLiteral("Column \"%1\" holds passwords; only a details field keeps them hidden, so it cannot be "
                                  "a name, label, tag, file name or order. Nothing is imported.")
                .arg(title);
        const std::shared_ptr<Fields> set = fields.value(ImportFileDialog::entityTypeOf(p.as()));
        if (!set)
            continue;
        const db_id_t holder = set->fieldIdByRole(DSR_PASSWORD);
        db_id_t target = map == ImportFileModel::MapToField ? CObjectID(p.fieldId()) : set->fieldIdByName(p.fieldName());
        if (!holder.IsEmpty() && holder != target)
            return QStringLiteral("Column \"%1\" holds passwords, but \"%2\" is the field that keeps passwords hidden; "
                                  "map the column to it. Nothing is imported.")
                .arg(title, set->field(holder).name);
    }
    return QString();
}

bool ImportFile::hasDates(const ImportFileModel& model) const
{
    const QList<int> columns = dateColumns(model);
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c : columns)
            if (!cellText(model, r, c).isEmpty())
                return true;
    return false;
}

QList<int> ImportFile::dateColumns(const ImportFileModel& model) const
{
    const FieldsByType fields = fieldsByType();
    QList<int> dateColumns;
    for (int c = 0; c < model.columnCount(); ++c) {
        const ImportFileModel::Process p = model.process(c, ImportFileModel::Process());
        const int type = ImportFileDialog::entityTypeOf(p.as());
        // Image details are not imported, so their dates are not checked.
        if (!type || type == EntityImage)
            continue;
        const std::shared_ptr<Fields> set = fields.value(type);
        if ((p.mapKind() == ImportFileModel::MapToField && set && set->field(CObjectID(p.fieldId())).type == DFT_DATE)
            || (p.mapKind() == ImportFileModel::MapAddField && p.fieldType() == DFT_DATE))
            dateColumns.append(c);
    }
    return dateColumns;
}

QList<QPair<int, QString>> ImportFile::checkDates(const ImportFileModel& model, const QSet<int>& skipped) const
{
    QList<QPair<int, QString>> problems;
    const QList<int> columns = dateColumns(model);
    for (int r = 0; r < model.rowCount(); ++r) {
        if (skipped.contains(r))
            continue;
        for (int c : columns) {
            const QString text = cellText(model, r, c);
            if (!text.isEmpty() && !parseDate(text, model.dateOrder()).isValid()) {
                const QString title = model.headerData(c, Qt::Horizontal).toString();
                problems.append({r, QStringLiteral("Line %1, column \"%2\": \"%3\" is not a date in the chosen order.")
                                        .arg(m_lineOfRow.value(r, r + 1))
                                        .arg(title, text)});
                break;
            }
        }
    }
    return problems;
}

ImportFile::Configuration ImportFile::configure(LazySettings* settings, const QSharedPointer<ImportFileModel>& model,
                                                bool hasHeader, QWidget* parent)
{
    QSettings* store = settings->settings();
    const FieldsByType fields = fieldsByType();
    const QString key = computeLayoutKey(*model, hasHeader);
    ModelConfigurations configurations(*store);
    if (!key.isEmpty())
        configurations.restore(key, fields, *model);
    const int policy = store->value(kExistingKey, 0).toInt();
    Configuration result;
    ImportFileDialog dialog(fields, model.data(), policy, parent);
    if (store->contains(kGeometryKey))
        dialog.restoreGeometry(store->value(kGeometryKey).toByteArray());
    if (dialog.exec() == QDialog::Accepted) {
        if (parent)
            parent->repaint();
        // Stored under the layout the user settled on: the first row may have changed sides.
        const QString chosen = computeLayoutKey(*model, dialog.headerRow());
        if (!chosen.isEmpty())
            configurations.store(chosen, fields, *model);
        store->setValue(kGeometryKey, dialog.saveGeometry());
        result.existingDetails = dialog.existingDetails();
        store->setValue(kExistingKey, result.existingDetails);
        result.accepted = true;
    }
    return result;
}

void ImportFile::import(const QString& baseDirectory, const QSharedPointer<ImportFileModel>& model, int policy,
                        const QSet<int>& skippedRows)
{
    if (!m_progress) {
        m_progress.reset(new QProgressDialog);
        m_progress->setWindowFlags(m_progress->windowFlags() & ~Qt::WindowContextHelpButtonHint);
        m_progress->setWindowTitle(QStringLiteral("Importing file"));
    }
    std::unique_ptr<ImportContext> context;
    const int subjectsBefore = m_manager->document()->GetSubjects().size();
    const int foldersBefore = m_manager->document()->GetFolders().size();
    m_loading = false;
    m_picturesLoaded = 0;
    {
        // The file's rows (and the fields they add) go in whole or not at all: a database job
        // takes them in one transaction, so an import killed or failing in flight leaves the job
        // as it was. The pictures load afterwards, each on its own.
        MergeTransaction transaction(*m_manager->document());
        context = buildContext(*model);
        context->skippedRows = skippedRows;
        importJob(*model, *context, policy, m_progress.data());
        importFamiliesAndFolders(*model, *context, policy, m_progress.data());
        importSubjects(*model, *context, policy, m_progress.data());
        transaction.Commit();
    }
    if (m_summaryWanted) {
        m_rowsSummary = RowsSummary(*context, m_manager->document()->GetSubjects().size() - subjectsBefore,
                                    m_manager->document()->GetFolders().size() - foldersBefore);
        m_summaryPending = true;
    }
    m_loading = importBackgroundsAndImages(baseDirectory, *model, *context, policy, m_progress.data());
    if (!m_loading)
        m_progress.reset();
}

void ImportFile::showSummary()
{
    if (!m_summaryPending)
        return;
    m_summaryPending = false;
    m_summary = m_rowsSummary + QStringLiteral("\n") +
                (m_picturesLoaded == 1 ? QStringLiteral("1 picture loaded.")
                                       : QStringLiteral("%1 pictures loaded.").arg(m_picturesLoaded));
    AfxMessageBox(m_summary, MB_OK | MB_ICONINFORMATION, kCaption);
}
