// The database's answers to which job a job file's subjects, families and folders belong to,
// found by their keys in any job of the database.
#include "document/sql/documentsql.h"

#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

namespace {

const sql::StatementRegistration kDocumentsqljoblookupsStatements{
    {"job", "LookupSubjectByKey", "SELECT SubjectID FROM Subjects WHERE SubjectKey=?", 1},
    {"job", "LookupJobOfSubject", "SELECT JobID FROM Subjects WHERE SubjectID=?", 1},
    {"job", "LookupFamilyByKey", "SELECT FamilyID FROM Families WHERE FamilyKey=?", 1},
    {"job", "LookupJobOfFamily", "SELECT JobID FROM Families WHERE FamilyID=?", 1},
    {"job", "LookupFolderByKey", "SELECT FolderID FROM Folders WHERE FolderKey=?", 1},
    {"job", "LookupJobOfFolder", "SELECT JobID FROM Folders WHERE FolderID=?", 1},
};

} // namespace

// The first row's number, 0 when there is no row or the value is null.
qint32 CTheDocumentSQL::LookUpId(const char* name, const sql::Value& value) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("job", name));
    statement->BindValue(0, value);
    const sql::Value found = statement->Execute()->GetSingleValue();
    return found.IsNull() ? 0 : found.ToInt();
}

qint32 CTheDocumentSQL::FindSubjectIdByKey(const QString& key) const { return LookUpId("LookupSubjectByKey", sql::Value(key)); }
qint32 CTheDocumentSQL::GetJobOfSubject(qint32 subject) const { return LookUpId("LookupJobOfSubject", sql::Value(subject)); }
qint32 CTheDocumentSQL::FindFamilyIdByKey(const QString& key) const { return LookUpId("LookupFamilyByKey", sql::Value(key)); }
qint32 CTheDocumentSQL::GetJobOfFamily(qint32 family) const { return LookUpId("LookupJobOfFamily", sql::Value(family)); }
qint32 CTheDocumentSQL::FindFolderIdByKey(const QString& key) const { return LookUpId("LookupFolderByKey", sql::Value(key)); }
qint32 CTheDocumentSQL::GetJobOfFolder(qint32 folder) const { return LookUpId("LookupJobOfFolder", sql::Value(folder)); }
