// ImportFile: one import of a subject data file into the open job: the file choice, reading and
// checking the file, the mapping dialog with its remembered settings, and the phases (job,
// families and folders, subjects) through the entity objects of the run's database manager.
#pragma once

#include "exchange/importrow.h"
#include "exchange/modelconfigurations.h"

#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <memory>

class DatabaseManager;
class ImportContext;
class ImportFileModel;
class LazySettings;
class ObjectWithOrders;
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

    FieldsByType fieldsByType() const;
    // A loader thread of image files is not part of this import, so it is never busy.
    bool isBusy() const { return false; }

private:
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
    // Line of each row in the file, counted from 1.
    QList<int> m_lineOfRow;
};
