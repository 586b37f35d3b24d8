// Group pages of folders, images and subjects: the folder and image links, read once per key, and
// the pages that apply to a subject through its name rows, its home folder and the folders above
// it, and its other folders.
#include "document/sql/groupcache_p.h"
#include "document/sql/documentsqlcaches_p.h"

#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <set>

namespace {

const sql::StatementRegistration kDocumentsqlgrouplinksStatements{
    {"groups", "FolderOfGroup", "SELECT FolderID FROM GroupPages WHERE GroupPageID=?", 1},
    {"groups", "GroupOfFolder", "SELECT GroupPageID FROM GroupPages WHERE FolderID=? ORDER BY GroupPageID LIMIT 1", 1},
    {"groups", "GroupsOfImage", "SELECT GroupPageID FROM GroupPageImages WHERE ImageID=?", 1},
};

} // namespace

CObjectID CTheDocumentSQL::GetGroupFolder(const CObjectID& group) const
{
    GroupCache& cache = *m_groupCache;
    if (const CObjectID* folder = cache.groupFolder.Find(group))
        return *folder;
    auto statement = Statements().Prepare(sql::FindStatement("groups", "FolderOfGroup"));
    BindId(*statement, 0, group);
    const CObjectID folder = FirstId(*statement);
    cache.groupFolder.Link(group, folder);
    cache.folderGroup.Link(folder, group);
    return folder;
}

CObjectID CTheDocumentSQL::FindGroupOfFolder(const CObjectID& folder) const
{
    GroupCache& cache = *m_groupCache;
    if (const CObjectID* group = cache.folderGroup.Find(folder))
        return *group;
    auto statement = Statements().Prepare(sql::FindStatement("groups", "GroupOfFolder"));
    BindId(*statement, 0, folder);
    const CObjectID group = FirstId(*statement);
    cache.folderGroup.Link(folder, group);
    cache.groupFolder.Link(group, folder);
    return group;
}

bool CTheDocumentSQL::HasGroup(const CObjectID& folder) const
{
    return !FindGroupOfFolder(folder).IsEmpty();
}

QString CTheDocumentSQL::GetGroupName(const CObjectID& group) const
{
    const QString& description = LoadGroup(group).Description;
    if (!description.isEmpty())
        return description;
    const CObjectID folder = GetGroupFolder(group);
    return folder.IsEmpty() ? QString() : GetFolderName(folder);
}

CObjectIDList CTheDocumentSQL::GetImageGroups(const CObjectID& image) const
{
    GroupCache& cache = *m_groupCache;
    auto held = cache.imageGroups.find(image);
    if (held == cache.imageGroups.end()) {
        auto statement = Statements().Prepare(sql::FindStatement("groups", "GroupsOfImage"));
        BindId(*statement, 0, image);
        std::unique_ptr<sql::Result> rows = statement->Execute();
        std::vector<CObjectID> groups;
        while (rows->Next()) {
            sql::Value id;
            rows->GetValue(0, &id);
            groups.push_back(IdText(id));
        }
        // An image no page uses gets no entry: the next call reads again.
        for (const CObjectID& group : groups)
            cache.LinkImage(image, group);
        held = cache.imageGroups.find(image);
        if (held == cache.imageGroups.end())
            return CObjectIDList();
    }
    CObjectIDList list;
    for (const CObjectID& group : held->second)
        list.append(group);
    return list;
}

// subType null: every subtype; empty: the pages without one.
CObjectIDList CTheDocumentSQL::QuerySubjectGroups(const CObjectID& subject, const QString* subType) const
{
    if (subject.IsEmpty())
        return CObjectIDList();
    QByteArray condition;
    if (subType)
        condition = subType->isEmpty() ? " AND (g.SubType IS NULL OR g.SubType='')"
                                       : " AND CAST(g.SubType AS BINARY)=CAST(? AS BINARY)";
    const bool bindSubType = subType && !subType->isEmpty();
    std::vector<CObjectID> parameters;
    auto branch = [&](int sort, const QByteArray& from, const CObjectID& id) {
        parameters.push_back(id);
        if (bindSubType)
            parameters.push_back(CObjectID(*subType));
        return "SELECT " + QByteArray::number(sort) + (sort == 0 ? " AS sort" : "") + ",g.GroupPageID,g.SubType FROM " + from
            + condition;
    };
    QByteArray text = branch(0, "GroupPageRowNames n LEFT JOIN GroupPages g USING (GroupPageID) WHERE n.SubjectID=?", subject);
    int sort = 1;
    std::set<CObjectID> seen;
    for (CObjectID folder = GetSubjectHomeFolder(subject); !folder.IsEmpty() && seen.insert(folder).second;
         folder = GetFolderParent(folder))
        text += " UNION " + branch(sort++, "GroupPages g WHERE g.FolderID=?", folder);
    text += " UNION "
        + branch(sort, "GroupPages g WHERE g.FolderID IN (SELECT FolderID FROM SubjectFolders WHERE SubjectID=? AND Type>=0)",
                 subject);
    text = "SELECT GroupPageID FROM (" + text + ") AS found ORDER BY IFNULL(SubType,''),sort,GroupPageID";

    std::unique_ptr<sql::PreparedStmt> statement = Server().Prepare(text, int(parameters.size()));
    for (size_t i = 0; i < parameters.size(); ++i)
        BindId(*statement, int(i), parameters[i]);
    std::unique_ptr<sql::Result> rows = statement->Execute();
    CObjectIDList result;
    std::set<QString> listed;
    while (rows->Next()) {
        sql::Value id;
        rows->GetValue(0, &id);
        if (!id.IsNull() && listed.insert(id.ToQString()).second)
            result.append(IdText(id));
    }
    return result;
}

CObjectIDList CTheDocumentSQL::GetSubjectGroups(const CObjectID& subject) const
{
    return QuerySubjectGroups(subject, nullptr);
}

CObjectIDList CTheDocumentSQL::GetSubjectGroupsOfSubType(const CObjectID& subject, const QString& subType) const
{
    return QuerySubjectGroups(subject, &subType);
}

void CTheDocumentSQL::ForgetFolderGroup(const CObjectID& folder)
{
    GroupCache& cache = *m_groupCache;
    cache.folderGroup.RemoveKey(folder);
}
