// New subjects of an import made one by one, or in a database job's round of multi-row statements.
#include "document/importsubjects.h"

#include "document/sql/detailssplit.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <algorithm>
#include <set>

namespace {

int g_roundSize = 0;

CTheDocumentSQL* RoundsTarget(CTheDocument& document)
{
    auto* database = dynamic_cast<CTheDocumentSQL*>(document.Impl());
    return database && database->MergesInRounds() ? database : nullptr;
}

} // namespace

int ImportRoundSize()
{
    return g_roundSize > 0 ? g_roundSize : 2000;
}

void SetImportRoundSizeForTests(int rows)
{
    g_roundSize = rows;
}

bool ImportsSubjectsInRounds(CTheDocument& document)
{
    return RoundsTarget(document) != nullptr;
}

std::vector<CObjectID> CreateImportedSubjects(CTheDocument& document, const std::vector<ImportedSubject>& subjects,
                                              bool subjectsAskedAfter)
{
    std::vector<CObjectID> ids;
    CTheDocumentSQL* database = RoundsTarget(document);
    if (!database) {
        ids.reserve(subjects.size());
        for (const ImportedSubject& subject : subjects) {
            ids.push_back(document.CreateSubject(subject.home, QString(), subject.values, QString()));
            if (!subject.family.IsEmpty())
                document.AddFamilyMember(subject.family, ids.back(), QString());
        }
        return ids;
    }
    std::vector<CTheDocumentSQL::WrittenSubject> written(subjects.size());
    for (size_t i = 0; i < subjects.size(); ++i) {
        written[i].record.details = subjects[i].values;
        written[i].home = subjects[i].home;
    }
    ids = database->WriteSubjects(written);
    // A subject given a family joins it as AddFamilyMember's insert does (IGNORE: a member twice is one).
    std::vector<size_t> members;
    for (size_t i = 0; i < subjects.size(); ++i)
        if (!subjects[i].family.IsEmpty())
            members.push_back(i);
    constexpr size_t kRows = 500;
    for (size_t first = 0; first < members.size(); first += kRows) {
        const int n = int(std::min(members.size() - first, kRows));
        // The subjects are the round's own new rows; the families are locked here once, as the
        // server's checks would lock them a row, and the checks are left off for the insert.
        std::set<QString> families;
        for (int m = 0; m < n; ++m)
            families.insert(subjects[members[first + size_t(m)]].family.Text());
        sql::Server& server = database->Server();
        const KeyChecksOff checksOff(
            server, !server.IsSqlite() && LockedRowsExist(server, &database->Statements(), "Families", "FamilyID", families));
        QByteArray text = "INSERT IGNORE INTO FamilyMembers (FamilyID,SubjectID) VALUES ";
        text += sql::RepeatedRows("(?,?)", ",(?,?)", n);
        auto insert = database->Statements().Prepare(text, n * 2);
        for (int m = 0; m < n; ++m) {
            const size_t i = members[first + size_t(m)];
            insert->BindValue(m * 2, sql::Value(subjects[i].family.Text()));
            insert->BindValue(m * 2 + 1, sql::Value(ids[i].Text()));
        }
        insert->Execute();
    }
    // The caches and views hear of each subject, then of its family link, as one by one; the
    // caches keep the new subjects' records and links only where the import asks for them next.
    if (!subjectsAskedAfter) {
        std::vector<CObjectID> families(subjects.size());
        for (size_t i = 0; i < subjects.size(); ++i)
            families[i] = subjects[i].family;
        database->EnterImportedSubjects(written, families);
        return ids;
    }
    for (size_t i = 0; i < subjects.size(); ++i) {
        database->EnterWrittenSubject(written[i]);
        if (!subjects[i].family.IsEmpty())
            database->EnterFamilyMember(subjects[i].family, ids[i]);
    }
    return ids;
}

std::vector<CObjectID> CreateImportedFamilies(CTheDocument& document, const std::vector<ImportedFamily>& families)
{
    std::vector<CObjectID> ids;
    CTheDocumentSQL* database = RoundsTarget(document);
    if (!database) {
        ids.reserve(families.size());
        for (const ImportedFamily& family : families)
            ids.push_back(document.CreateFamily(CObjectID(), family.home, family.name, CDetailsValues(), QString()));
        return ids;
    }
    std::vector<CTheDocumentSQL::WrittenFamily> written(families.size());
    for (size_t i = 0; i < families.size(); ++i) {
        written[i].record.Name = families[i].name;
        written[i].home = families[i].home;
    }
    ids = database->WriteFamilies(written);
    for (const CTheDocumentSQL::WrittenFamily& family : written)
        database->EnterImportedFamily(family);
    return ids;
}

void ForgetImportedFamilies(CTheDocument& document, const std::vector<CObjectID>& families)
{
    if (CTheDocumentSQL* database = RoundsTarget(document))
        database->ForgetFamilyRecords(families);
}
