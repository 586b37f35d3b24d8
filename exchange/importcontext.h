// ImportContext: one import run's column mapping resolved into plain columns and field maps, the
// index of existing subjects by unique value, and what the phases leave for the later ones; and
// the merge rules of the existing-details policy.
#pragma once

#include "exchange/importrow.h"
#include "model/objectid.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class DatabaseManager;
class Fields;

// The existing-details policy: 0 keep existing, 1 replace all, 2 replace only if blank,
// 3 update with non-blank (above 3 acts as 3).
enum ExistingDetails { ExistingKeep = 0, ExistingReplaceAll = 1, ExistingReplaceBlank = 2, ExistingUpdate = 3 };

class ImportContext {
public:
    explicit ImportContext(DatabaseManager& manager);
    ~ImportContext();

    std::shared_ptr<Fields> subjectFields;
    std::shared_ptr<Fields> familyFields;
    std::shared_ptr<Fields> folderFields;
    std::shared_ptr<Fields> jobFields;
    std::shared_ptr<Fields> imageFields;
    int subjectUniqueColumn = -1;
    int familyKeyColumn = -1;
    int familyNameColumn = -1;
    int folderKeyColumn = -1;
    int folderNameColumn = -1;
    int folderExtraColumn = -1;
    int imageDescriptionColumn = -1;
    int backgroundColumn = -1;
    QList<int> subjectLabelColumns;
    QList<int> familyLabelColumns;
    QList<int> folderTagColumns;
    QList<int> jobTagColumns;
    QList<int> imageFileColumns;
    QList<int> imagePoseColumns;
    QList<int> imagePrimaryColumns;
    QList<int> orderColumns;
    QMap<int, db_id_t> subjectFieldByColumn;
    QMap<int, db_id_t> familyFieldByColumn;
    QMap<int, db_id_t> folderFieldByColumn;
    QMap<int, db_id_t> jobFieldByColumn;
    QMap<int, db_id_t> imageFieldByColumn;
    // The subject columns of the name fields a row's type is read from.
    QMap<int, db_id_t> subjectNameFieldByColumn;
    // Each row's type once read (0 not yet): every phase asks for it.
    mutable QVector<int> rowTypes;
    // Looked up once or more per row: hashed, as their order plays no part.
    QHash<QString, QList<db_id_t>> subjectsByUniqueValue;
    // Each key as its text alone (a million rows' subjects and families: a node of 40 bytes, not 48).
    QHash<ImportDigest, QString> subjectByDigest;
    QHash<ImportDigest, QString> familyByDigest;
    QHash<ImportDigest, QString> folderByDigest;
    QMap<QString, QString> backgroundFileByCell;
    // What each row was imported as, by row (an empty key for none); sized to the rows at the start.
    // The keys' texts alone (shared with the job's records): a million rows hold three of them.
    QVector<QString> subjectByRow;
    QVector<QString> familyByRow;
    QVector<QString> folderByRow;
    // Rows the user chose to leave out after they were found malformed.
    QSet<int> skippedRows;
};

// Null, or a text of length 0.
bool isBlankValue(const QVariant& value);
QString joinValues(const QStringList& values);
QString mergeLabels(const QString& existing, const QStringList& incoming, int policy);
QStringList mergeTags(const QStringList& existing, const QStringList& incoming, int policy);
QMap<db_id_t, QVariant> mergeDetails(const QMap<db_id_t, QVariant>& existing, const QMap<db_id_t, QVariant>& incoming,
                                     int policy);
