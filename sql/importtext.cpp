// The encoding of a subject data file and its text, whole or as a stream.
#include "sql/importtext.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>

#include <algorithm>
#include <cstring>

namespace {

// Byte order of text that looks like UTF-16 written without its mark: in its first characters
// every other byte is zero (ASCII text), the zeros on the odd bytes for little endian.
QTextCodec* Utf16WithoutMark(const QByteArray& bytes)
{
    // The length is made even so that bytes[i + 1] stays inside the array: 7 bytes are read as 6.
    // The limit of 200 equals what ScanImportText peeks, so both ways of reading judge the same
    // bytes.
    const int n = int(std::min<qsizetype>(bytes.size(), 200)) & ~1;
    // With no bytes at all the loop would not run and little would stay true, so short input must
    // leave here.
    if (n < 4)
        return nullptr;
    bool little = true;
    bool big = true;
    for (int i = 0; i < n; i += 2) {
        // One pair that does not fit rules an order out for good, and no pair fits both. "A\0B\0"
        // leaves little, "\0A\0B" leaves big; a character above U+00FF among those looked at
        // leaves neither.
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
        // The lead byte gives the length. ASCII, continuation bytes and bytes that cannot begin a
        // sequence give 0 and are passed over.
        const int length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        if (length == 0 || i + length > n)
            continue;
        // The codec judges the continuation bytes: C3 A9 passes, C3 41 does not. A fresh state for
        // each try keeps an earlier failure out of this one.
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
    // The equal sign lets the empty line after a final line end be counted too; it decodes without
    // fault and is never listed.
    while (start <= bytes.size()) {
        int end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        // Each line starts with a new state, so a sequence cut off by the line end shows in
        // remainingChars of its own line. Splitting at the byte '\n' is sound because no
        // multi-byte UTF-8 sequence contains it.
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

// The order of the tests matters: UTF-16 first, since its zero bytes would fail the NUL test, then
// strict UTF-8, and only then Windows-1252 or a mix. False comes with error set, for a NUL
// character or broken UTF-16; other undecodable bytes still return true and are reported through
// the line lists.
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
        // The mark is skipped by hand because the IgnoreHeader state makes the codec treat all it
        // is given as text.
        result.text = utf16->toUnicode(bytes.constData() + skip, bytes.size() - skip, &state);
        result.encoding = QStringLiteral("UTF-16");
        const int nul = result.text.indexOf(QChar(0));
        if (nul >= 0) {
            error = QStringLiteral("The file holds a NUL character on line %1; it is not a text file.")
                        .arg(result.text.leftRef(nul).count(QLatin1Char('\n')) + 1);
            return false;
        }
        // An odd byte at the end of the file is half a unit and stays in remainingChars.
        if (state.invalidChars || state.remainingChars) {
            error = QStringLiteral("The file is not valid UTF-16 text.");
            return false;
        }
        return true;
    }
    // A zero byte is valid UTF-8, so the decoding below would not report it.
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
    // Plain ASCII ends here too and is called UTF-8.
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
        // The text as a whole failed as UTF-8, so LinesNotUtf8 finds at least one line when it is
        // asked; an empty list means that no UTF-8 sequence was found.
        if (mixed.isEmpty() || choice == MixedTextChoice::Windows1252) {
            result.text = ansi->toUnicode(bytes);
            result.encoding = QStringLiteral("windows-1252");
            result.mixedLines = mixed;
            return true;
        }
        result.mixedLines = mixed;
        // Text and encoding stay empty here; the filled mixedLines is what shows that a choice is
        // still needed.
        if (choice == MixedTextChoice::Ask)
            return true;
        int start = 0;
        while (start <= bytes.size()) {
            int end = bytes.indexOf('\n', start);
            if (end < 0)
                end = bytes.size();
            QTextCodec::ConverterState s;
            const QString line = utf8->toUnicode(bytes.constData() + start, end - start, &s);
            // A line is decoded wholly one way. If it holds both C3 A9 and a lone E9, all of it is
            // read as Windows-1252 and the C3 A9 becomes two characters.
            result.text += s.invalidChars || s.remainingChars ? ansi->toUnicode(bytes.constData() + start, end - start) : line;
            // Only a line end that was in the file is written back, so the last line does not gain
            // one.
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
        // A bad line is kept, with replacement characters, so that the line numbers in badLines
        // still fit the text.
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
    // The unfinished line of the last call becomes the start of this one and carry is left empty,
    // so at the end of the file that rest is handed out once and the next call returns false.
    std::swap(out, carry);
    while (true) {
        const QByteArray more = file.read(kChunkBytes);
        if (more.isEmpty()) {
            // An empty read means the end or an error. After an error the bytes already gathered
            // are held back.
            failed = file.error() != QFileDevice::NoError;
            return !out.isEmpty() && !failed;
        }
        const int before = int(out.size());
        out += more;
        // With "ab" carried over and "c\nd" read, out becomes "abc\n" and carry "d". If the new
        // bytes hold no line end, reading goes on and out grows until one comes or the file ends.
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

// Goes through the file in chunks and keeps only the decision: mode, length of the mark and line
// lists, by which ImportTextDevice decodes later. It tests in the same order as DecodeImportText,
// and a change to the rules of one has to be made in the other, or the same file would be read in
// two ways.
bool ScanImportText(const QString& path, ImportTextScan& scan, QString& error, MixedTextChoice choice)
{
    scan = ImportTextScan();
    QFile file(path);
    // UTF-16 is read as its bytes: a text-mode reading drops every CR byte, which splits the
    // units of a file with CR LF line ends (the QTextStream after takes CR LF as a line end).
    if (!file.open(QIODevice::ReadOnly)) {
        error = UnreadableText(path, file);
        return false;
    }
    // Peeking leaves the position at the first byte, so the mark is still there to be skipped.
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
        // One state serves the whole file: it carries a unit split between two reads over to the
        // next and adds up the invalid characters for the test after the loop.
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
        // The loop also ends on a failed read, which must not pass for the end of the file.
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
    // Eight-bit text reads its CR LF line ends as LF, as before.
    file.close();
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = UnreadableText(path, file);
        return false;
    }
    const bool signature = head.startsWith("\xEF\xBB\xBF");
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    QByteArray carry, chunk;
    bool failed = false, valid = true, sequence = false, first = true;
    int lineBase = 0;
    QList<int> notUtf8;
    // Chunks end at line ends, so no UTF-8 sequence is split between two of them; each can be
    // decoded with its own state and its lines counted exactly.
    while (ReadLines(file, carry, chunk, failed)) {
        const int nul = chunk.indexOf('\0');
        if (nul >= 0) {
            error = QStringLiteral("The file holds a NUL character on line %1; it is not a text file.")
                        .arg(lineBase + chunk.left(nul).count('\n') + 1);
            return false;
        }
        // Reopening went back to the first byte, so the first chunk holds the signature again.
        const int skip = first && signature ? 3 : 0;
        first = false;
        // This is a view of chunk's bytes without a copy; it must not be used once ReadLines
        // changes chunk.
        const QByteArray body = QByteArray::fromRawData(chunk.constData() + skip, chunk.size() - skip);
        QTextCodec::ConverterState state;
        utf8->toUnicode(body.constData(), int(body.size()), &state);
        if (state.invalidChars || state.remainingChars) {
            valid = false;
            for (int line : LinesNotUtf8(body))
                notUtf8.append(lineBase + line);
        }
        sequence = sequence || HasUtf8Sequence(chunk);
        // Added only after the chunk's own numbers are worked out, since lineBase stands for the
        // lines before it.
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
        // A UTF-8 sequence may first appear in the last chunk, so bad lines are gathered
        // throughout and dropped here if none was found.
        const QList<int> mixed = sequence ? notUtf8 : QList<int>();
        scan.mixedLines = mixed;
        if (mixed.isEmpty() || choice == MixedTextChoice::Windows1252) {
            scan.mode = ImportTextScan::Mode::Windows1252;
            scan.encoding = QStringLiteral("windows-1252");
            return true;
        }
        // As in DecodeImportText, the encoding stays empty and only mixedLines is filled; the mode
        // is still the one a new scan starts with.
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

// Decodes the file forward, one chunk for each Next, by the mode the scan settled on. It cannot go
// back: restart replaces it to begin again. The constructor does not open the file; restart does
// so, in the open mode that suits the encoding.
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
            // Only the first call passes over the mark; skip is then 0.
            if (skip > 0) {
                file.read(skip);
                skip = 0;
            }
            const QByteArray raw = file.read(kChunkBytes);
            if (raw.isEmpty())
                return false;
            // The state lives as long as the decoder, so a unit split between two reads is joined.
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
            // Every Windows-1252 character is one byte, so nothing has to be carried between
            // chunks.
            text = ansi->toUnicode(data, size);
            break;
        // Serves both modes that go by line: one reads a bad line as Windows-1252, the other keeps
        // it with replacement characters.
        default: {
            // Line by line, as the whole text is decoded when some lines are not UTF-8.
            const bool fallBack = mode == ImportTextScan::Mode::Utf8LinesElseWindows1252;
            int start = 0;
            // An empty rest after the last line end would add no text, so the loop can stop at
            // size.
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

// Only remembers path and scan; the file is first touched in open.
ImportTextDevice::ImportTextDevice(const QString& path, const ImportTextScan& scan, QObject* parent)
    : QIODevice(parent), m_path(path), m_scan(scan)
{
}

ImportTextDevice::~ImportTextDevice() = default;

// Puts the device back at the first byte of the decoded text, with a new decoder and an empty
// chunk. m_at is the position in the whole decoded text and m_chunkAt the one inside m_chunk; they
// move together, so m_at - m_chunkAt is where the current chunk begins.
bool ImportTextDevice::restart()
{
    m_decoder = std::make_unique<Decoder>(m_path, m_scan);
    m_chunk.clear();
    m_chunkAt = 0;
    m_at = 0;
    // UTF-16 as its bytes (see ScanImportText).
    const QIODevice::OpenMode mode = m_scan.mode == ImportTextScan::Mode::Utf16 ? QIODevice::ReadOnly
                                                                               : QIODevice::ReadOnly | QIODevice::Text;
    if (!m_decoder->file.open(mode)) {
        setErrorString(m_decoder->file.errorString());
        return false;
    }
    return true;
}

// Replaces the current chunk, so it may be called only when that one is used up or not wanted. The
// new chunk begins at m_at.
bool ImportTextDevice::nextChunk()
{
    QString text;
    m_chunkAt = 0;
    m_chunk.clear();
    // A chunk can decode to no text, as when a file holds just its signature; going on means that
    // true comes with at least one byte.
    while (m_chunk.isEmpty()) {
        if (!m_decoder->Next(text))
            return false;
        // The device delivers UTF-16 in the machine's byte order, two bytes a unit: "ab" becomes 4
        // bytes. Sizes and positions count these bytes, not those of the file. The bytes are
        // copied, as text does not outlive the call.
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
    // This decodes the whole file once, so opening takes time in proportion to its size.
    while (nextChunk())
        m_size += m_chunk.size();
    // The counting pass left the decoder at the end; reading needs a new one.
    if (!restart())
        return false;
    // Unbuffered: every read comes here, so a seek only has to move this device.
    return QIODevice::open(ReadOnly | Unbuffered);
}

void ImportTextDevice::close()
{
    QIODevice::close();
    // Destroying the decoder also closes its file. Another open builds a new one through restart.
    m_decoder.reset();
    m_chunk.clear();
}

bool ImportTextDevice::seek(qint64 pos)
{
    // A position equal to m_size is allowed: it is the end, where reads give nothing.
    if (pos < 0 || pos > m_size)
        return false;
    // With m_at 1200 and m_chunkAt 200 the chunk begins at 1000. A seek to 1100 only steps back
    // inside it; a seek to 900 starts the file over and decodes forward from 0.
    if (pos < m_at - m_chunkAt && !restart())
        return false;
    if (pos < m_at) {
        m_chunkAt -= int(m_at - pos);
        m_at = pos;
    }
    while (m_at < pos) {
        // Right after restart both sides are 0, so the first chunk is fetched here too.
        if (m_chunkAt == m_chunk.size() && !nextChunk())
            return false;
        const int step = int(std::min<qint64>(pos - m_at, m_chunk.size() - m_chunkAt));
        m_chunkAt += step;
        m_at += step;
    }
    // The base class keeps its own position and has to be told of the new one.
    return QIODevice::seek(pos);
}

// Fills data across as many chunks as it takes and returns less than maxSize only when the decoder
// has no more, 0 if nothing was left. m_at advances with the bytes handed out, which seek relies
// on. An odd maxSize may end in the middle of a character; the next read goes on with its other
// byte.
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


