// Which composite pages a subject is on: the object rows that name the subject, its home folder
// with the folders above it, or its other folders, resolved in memory (a direct exclude wins).
#include "document/sql/documentsql.h"
#include "document/sql/documentsqlcaches_p.h"

#include "sql/server.h"
#include "sql/statementcache.h"

#include <map>
#include <set>
#include <utility>

CObjectIDList CTheDocumentSQL::QuerySubjectComposites(const CObjectID& subject, const QString* subType) const
{
    if (subject.IsEmpty())
        return CObjectIDList();

    // The home folder and every folder above it; a folder met twice ends the walk (a cycle).
    std::vector<CObjectID> path;
    std::set<CObjectID> seen;
    for (CObjectID folder = GetSubjectHomeFolder(subject); !folder.IsEmpty() && seen.insert(folder).second;
         folder = GetFolderParent(folder))
        path.push_back(folder);

    // Only the rows that name the subject or one of its folders take part: a page's rows for other
    // folders say nothing about this subject.
    QByteArray text = "SELECT o.CompositePageID,p.SubType,o.SubjectID,o.FolderID,o.Exclude FROM CompositePageObjects AS o "
                      "LEFT JOIN CompositePages AS p USING (CompositePageID) WHERE (o.SubjectID=? OR o.FolderID IN "
                      "(SELECT FolderID FROM SubjectFolders WHERE SubjectID=? AND Type>=0)";
    if (!path.empty()) {
        text += " OR o.FolderID IN (";
        for (size_t i = 0; i < path.size(); ++i)
            text += i ? ",?" : "?";
        text += ")";
    }
    text += ")";
    // A subtype matches exactly, case included (the column compares without case).
    if (subType)
        text += subType->isEmpty() ? " AND (p.SubType IS NULL OR p.SubType='')" : " AND CAST(p.SubType AS BINARY)=CAST(? AS BINARY)";
    const int count = 2 + int(path.size()) + (subType && !subType->isEmpty() ? 1 : 0);
    std::unique_ptr<sql::PreparedStmt> statement = Server().Prepare(text, count);
    int index = 0;
    BindId(*statement, index++, subject);
    BindId(*statement, index++, subject);
    for (const CObjectID& folder : path)
        BindId(*statement, index++, folder);
    if (subType && !subType->isEmpty())
        statement->BindValue(index++, sql::Value(*subType));

    struct Entry {
        std::set<CObjectID> included;
        std::set<CObjectID> excluded;
        // 0 no row names the subject, 1 a row includes it, 2 a row excludes it.
        int direct = 0;
    };
    // Subtypes compare ordinally, ids in their number-aware order.
    auto less = [](const std::pair<QString, CObjectID>& a, const std::pair<QString, CObjectID>& b) {
        return a.first < b.first || (a.first == b.first && a.second < b.second);
    };
    std::map<std::pair<QString, CObjectID>, Entry, decltype(less)> ordered(less);
    std::unique_ptr<sql::Result> rows = statement->Execute();
    while (rows->Next()) {
        sql::Value page, type, rowSubject, folder, exclude;
        rows->GetValue(0, &page);
        rows->GetValue(1, &type);
        rows->GetValue(2, &rowSubject);
        rows->GetValue(3, &folder);
        rows->GetValue(4, &exclude);
        Entry& entry = ordered[std::make_pair(type.ToQString(), IdText(page))];
        const bool excludes = exclude.ToInt() != 0;
        if (!rowSubject.IsNull() && rowSubject.ToQString() == subject.Text())
            entry.direct = excludes ? 2 : 1;
        if (!folder.IsNull())
            (excludes ? entry.excluded : entry.included).insert(IdText(folder));
    }

    CObjectIDList result;
    for (const auto& page : ordered) {
        const Entry& entry = page.second;
        bool listed = entry.direct == 1;
        if (entry.direct == 0)
            for (const CObjectID& folder : entry.included)
                listed = listed || entry.excluded.count(folder) == 0;
        if (listed)
            result.append(page.first.second);
    }
    return result;
}

// Only subjects are on pages through their rows; other kinds of object find none.
CObjectIDList CTheDocumentSQL::FindCompositesOfObjectWithSubType(const CTypedObjectID& object, const QString& subType) const
{
    if (object.type != OT_SUBJECT)
        return CObjectIDList();
    return QuerySubjectComposites(object.key, &subType);
}

CObjectIDList CTheDocumentSQL::FindCompositesOfObject(const CTypedObjectID& object) const
{
    if (object.type != OT_SUBJECT)
        return CObjectIDList();
    return QuerySubjectComposites(object.key, nullptr);
}
