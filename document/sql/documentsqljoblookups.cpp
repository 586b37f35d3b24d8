// The database's answers to which job a job file's subjects, families and folders belong to,
// found by their keys in any job of the database.
#include "document/sql/documentsql.h"

#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

namespace {

const sql::StatementRegistration kStatements{
    {"joblookups", "SubjectByKey", "SELECT SubjectID FROM Subjects WHERE SubjectKey=?", 1},
    {"joblookups", "JobOfSubject", "SELECT JobID FROM Subjects WHERE SubjectID=?", 1},
    {"joblookups", "FamilyByKey", "SELECT FamilyID FROM Families WHERE FamilyKey=?", 1},
    {"joblookups", "JobOfFamily", "SELECT JobID FROM Families WHERE FamilyID=?", 1},
    {"joblookups", "FolderByKey", "SELECT FolderID FROM Folders WHERE FolderKey=?", 1},
    {"joblookups", "JobOfFolder", "SELECT JobID FROM Folders WHERE FolderID=?", 1},
};

} // namespace

// The first row's number, 0 when there is no row or the value is null.
qint32 CTheDocumentSQL::LookUpId(const char* name, const sql::Value& value) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("joblookups", name));
    statement->BindValue(0, value);
    const sql::Value found = statement->Execute()->GetSingleValue();
    return found.IsNull() ? 0 : found.ToInt();
}

qint32 CTheDocumentSQL::FindSubjectIdByKey(const QString& key) const { return LookUpId("SubjectByKey", sql::Value(key)); }
qint32 CTheDocumentSQL::GetJobOfSubject(qint32 subject) const { return LookUpId("JobOfSubject", sql::Value(subject)); }
qint32 CTheDocumentSQL::FindFamilyIdByKey(const QString& key) const { return LookUpId("FamilyByKey", sql::Value(key)); }
qint32 CTheDocumentSQL::GetJobOfFamily(qint32 family) const { return LookUpId("JobOfFamily", sql::Value(family)); }
qint32 CTheDocumentSQL::FindFolderIdByKey(const QString& key) const { return LookUpId("FolderByKey", sql::Value(key)); }
qint32 CTheDocumentSQL::GetJobOfFolder(qint32 folder) const { return LookUpId("JobOfFolder", sql::Value(folder)); }
