// Helpers of the import tests: a job file with subject name fields, and an import model over text.
#pragma once

#include "entities/entity.h"
#include "exchange/importfilemodel.h"

#include <QSharedPointer>
#include <QString>
#include <memory>

class CTheDocument;

namespace importtest {

// An untitled job file with the subject fields ID (unique), First and Last name and Born (a date).
struct Job {
    Job();
    ~Job();
    std::unique_ptr<CTheDocument> document;
    std::unique_ptr<DatabaseManager> manager;
    db_id_t id, first, last, born;
    // The text of a subject's field.
    QString Value(const db_id_t& subject, const db_id_t& field) const;
};

// A model over delimited text, its first line a header.
QSharedPointer<ImportFileModel> ModelOf(const QString& text);
// A column mapped to an existing field, or to a new one.
void ToField(ImportFileModel& model, int column, int as, const QString& id);
void AddField(ImportFileModel& model, int column, int as, const QString& name, int type);
// A column that names its row's folder or family (as AsFolderData or AsFamilyData).
void ToName(ImportFileModel& model, int column, int as);
// A column of one of the other roles, which the process's setter names (setImageFilename ...).
void ToRole(ImportFileModel& model, int column, void (ImportFileModel::Process::*role)());
// Writes text to a file in a new folder; returns its path.
QString WriteFile(const QString& name, const QByteArray& bytes);

} // namespace importtest
