// ImportFile: one import of a subject data file into the open job: the file choice, reading and
// checking the file, the mapping dialog with its remembered settings, and the phases (job,
// families and folders, subjects) through the entity objects of the run's database manager.
#pragma once

#include "exchange/importimages.h"
#include "exchange/importrow.h"
#include "exchange/modelconfigurations.h"
#include "sql/importtext.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QVector>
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
    // The most rows (beside the header) and bytes held for them that importFile() reads; the
    // file's table's defaults unless set.
    void setLimits(int rows, qint64 bytes)
    {
        m_maxRows = rows;
        m_maxBytes = bytes;
    }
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
    // The phases run, or the loader thread is at work.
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
    int m_maxRows;
    qint64 m_maxBytes;
    QSharedPointer<QProgressDialog> m_progress;
    QSharedPointer<ImportFileThread> m_thread;
    // Line of each row in the file, counted from 1.
    QVector<int> m_lineOfRow;
    // The summary of a run of importFile: shown when its pictures are loaded (or at once when
    // none are); a direct call of import() reports nothing.
    bool m_summaryWanted = false;
    bool m_summaryPending = false;
    bool m_loading = false;
    bool m_inPhases = false;
    int m_picturesLoaded = 0;
    QString m_rowsSummary;
    QString m_summary;
    void showSummary();
};
