// ImportFile: one import of a subject data file into the open job: the file choice, reading and
// checking the file, the mapping dialog with its remembered settings, and the phases (job,
// families and folders, subjects) through the entity objects of the run's database manager.
#pragma once

#include "exchange/importimages.h"
#include "exchange/importrow.h"
#include "exchange/modelconfigurations.h"

#include <QIODevice>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <memory>

class DatabaseManager;
class ImportContext;
class ImportFileModel;
class ImportFileThread;
class LazySettings;
class ObjectWithOrders;
class QImage;
class QProgressDialog;
class QTextStream;
class QWidget;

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

class ImportFile : public QObject {
    Q_OBJECT

public:
    struct Configuration {
        int existingDetails = -1;
        bool accepted = false;
    };

    ImportFile(LazySettings* settings, DatabaseManager* manager);
    ~ImportFile() override;

    // Shows the file dialog, then imports the first chosen file.
    bool run(QWidget* parent);
    // True when the phases ran.
    bool importFile(const QString& path, QWidget* parent);
    Configuration configure(LazySettings* settings, const QSharedPointer<ImportFileModel>& model, bool hasHeader,
                            QWidget* parent);
    void import(const QString& baseDirectory, const QSharedPointer<ImportFileModel>& model, int policy,
                const QSet<int>& skippedRows = QSet<int>());

    std::unique_ptr<ImportContext> buildContext(const ImportFileModel& model);
    void importJob(const ImportFileModel& model, ImportContext& context, int policy, QProgressDialog* progress);
    void importFamiliesAndFolders(const ImportFileModel& model, ImportContext& context, int policy,
                                  QProgressDialog* progress);
    void importSubjects(const ImportFileModel& model, ImportContext& context, int policy, QProgressDialog* progress);
    void applyOrder(ObjectWithOrders& object, const RowOrder& order);
    // Finds the files the rows name and starts the loader thread; false when the user aborted.
    bool importBackgroundsAndImages(const QString& baseDirectory, const ImportFileModel& model, ImportContext& context,
                                    int policy, QProgressDialog* progress);
    QPair<bool, QList<BackgroundToLoad>> prepareBackgrounds(const QString& baseDirectory, const ImportFileModel& model,
                                                            ImportContext& context, QProgressDialog* progress);
    QPair<bool, QList<ImageToLoad>> prepareImages(const QString& baseDirectory, const ImportFileModel& model,
                                                  ImportContext& context, QProgressDialog* progress);
    // False when the user chose Abort for a missing file.
    bool queueRowImage(const QString& baseDirectory, const RowImage& image, int kind, const db_id_t& key,
                       QList<ImageToLoad>& list);
    // The file found (with ".png" or ".jpg" appended if need be), else the user's answer; a file
    // outside the base directory is refused with a message naming the row's line (Ignore).
    FoundFile findImportFile(const QString& kind, const QString& baseDirectory, const QString& file, int row = -1);
    ImportFileThread* thread() const { return m_thread.data(); }

    FieldsByType fieldsByType() const;
    // The loader thread is at work.
    bool isBusy() const;
    // What the last run of importFile brought in (rows, subjects, folders, families, rows
    // skipped, pictures), shown to the user once the pictures are loaded; empty before.
    QString summary() const { return m_summary; }

public slots:
    void threadAcceptImage(QPair<int, db_id_t> object_id, const QString& filename, const QString& name,
                           const QMap<db_id_t, QVariant>& values, const QImage& image, const QStringList& poses,
                           bool primary, const QString& background, const QString& hash, int remaining);
    void threadAcceptBackground(const QString& filename, const QString& name, const QImage& image, const QString& hash,
                                int remaining);
    void threadError(const QString& message, int respond);
    void threadFinished();

    // The column holds passwords by its title, its new field's name or its target field.
    bool holdsPasswords(const ImportFileModel& model, int column, const FieldsByType& fields) const;
    // Why the mapping would show passwords in clear; empty when it would not.
    QString checkPasswords(const ImportFileModel& model) const;

private:
    // The names of the job's detail fields, which a header row's titles often are.
    QStringList knownTitles() const;
    // Asks how to read a file that is UTF-8 but for the given lines; Ask when the user stopped.
    MixedTextChoice askMixedText(const QList<int>& lines);
    // The rows the user chose to skip, in the file's line numbers; false when the user stopped.
    bool confirmSkips(const QList<QPair<int, QString>>& problems, QSet<int>& skipped, QWidget* parent);
    // The rows, not already skipped, whose date cells do not read in the chosen order.
    QList<QPair<int, QString>> checkDates(const ImportFileModel& model, const QSet<int>& skipped) const;
    // The columns mapped to date fields of subjects, families, folders or the job.
    QList<int> dateColumns(const ImportFileModel& model) const;
    bool hasDates(const ImportFileModel& model) const;

    LazySettings* m_settings;
    DatabaseManager* m_manager;
    QSharedPointer<QProgressDialog> m_progress;
    QSharedPointer<ImportFileThread> m_thread;
    // Line of each row in the file, counted from 1.
    QList<int> m_lineOfRow;
    // The summary of a run of importFile: shown when its pictures are loaded (or at once when
    // none are); a direct call of import() reports nothing.
    bool m_summaryWanted = false;
    bool m_summaryPending = false;
    bool m_loading = false;
    int m_picturesLoaded = 0;
    QString m_rowsSummary;
    QString m_summary;
    void showSummary();
};
