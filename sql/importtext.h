// The text of a subject data file: its encoding told from its bytes, the whole text decoded at
// once, or the same read as a stream in chunks without holding the file.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

#include <memory>

// A subject data file's text: UTF-16 after its mark (or when it reads as UTF-16 without one),
// UTF-8 after its mark or when the bytes are valid UTF-8, Windows-1252 when no byte sequence in
// it is UTF-8's; the lines, counted from 1, that do not decode though the file is marked UTF-8.
// A file without a mark that is UTF-8 in parts only is the caller's to decide (mixedLines, the
// lines that are not UTF-8, and no text), unless the choice is given.
enum class MixedTextChoice { Ask, Utf8WithWindows1252Lines, Windows1252 };
struct DecodedImportText {
    QString text;
    QString encoding;
    QList<int> badLines;
    QList<int> mixedLines;
    bool ChoiceNeeded() const { return !mixedLines.isEmpty() && encoding.isEmpty(); }
};
// False with a message when the bytes are no text (a NUL character, broken UTF-16).
bool DecodeImportText(const QByteArray& bytes, DecodedImportText& result, QString& error,
                      MixedTextChoice choice = MixedTextChoice::Ask);

// The same choice made while the file is read once in chunks, without holding it: what the text
// is and how ImportTextDevice decodes it. False with a message when it is no text (a NUL
// character, broken UTF-16) or cannot be read.
struct ImportTextScan {
    enum class Mode { Utf16, Utf8, Windows1252, Utf8LinesElseWindows1252, Utf8ByLine };
    Mode mode = Mode::Utf8;
    QByteArray utf16Codec; // for Mode::Utf16
    int skip = 0;          // bytes of the mark
    QString encoding;      // empty while the caller has to choose
    QList<int> badLines;
    QList<int> mixedLines;
    bool ChoiceNeeded() const { return !mixedLines.isEmpty() && encoding.isEmpty(); }
};
bool ScanImportText(const QString& path, ImportTextScan& scan, QString& error,
                    MixedTextChoice choice = MixedTextChoice::Ask);

// The file's text as its scan decided, the same text DecodeImportText gives, decoded a chunk of
// whole lines at a time and served as UTF-16LE bytes for a QTextStream with that codec. Its size
// is counted by one pass when it opens; a seek backwards reads from the start again.
class ImportTextDevice : public QIODevice {
    Q_OBJECT
public:
    ImportTextDevice(const QString& path, const ImportTextScan& scan, QObject* parent = nullptr);
    ~ImportTextDevice() override;
    static const char* Codec() { return "UTF-16LE"; }
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct Decoder;
    bool restart();
    // Decodes the next chunk into m_chunk; false at the end of the file or on a read error.
    bool nextChunk();

    QString m_path;
    ImportTextScan m_scan;
    std::unique_ptr<Decoder> m_decoder;
    QByteArray m_chunk; // UTF-16LE bytes of the chunk being served
    int m_chunkAt = 0;
    qint64 m_at = 0; // the bytes served since the start
    qint64 m_size = 0;
};

