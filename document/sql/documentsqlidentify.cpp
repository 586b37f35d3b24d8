// Identify queries of the database back end: one SELECT with prefix conditions per kind of
// identify data, and the iterator over its candidates.
#include "document/sql/documentsql.h"

#include "document/identify.h"
#include "sql/likepattern.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <map>
#include <vector>

namespace {

enum Role { RoleFirstName = 2, RoleLastName = 3, RoleIdentifier = 6 };

// Fields of the global scope or of the job, text fields only; a job's own definition is read
// after the global one of the same role, so it wins.
const sql::StatementRegistration kDocumentsqlidentifyStatements{
    {"identify", "SubjectFields",
     "SELECT Special,Name,FieldID,JobID FROM Fields WHERE ((SeasonID IS NULL AND WorkspaceID IS NULL AND AccountID IS "
     "NULL AND JobID IS NULL) OR JobID=?) AND FieldSet=3 AND Type=0 AND Special IN (6,3,2) ORDER BY JobID IS NOT "
     "NULL,FieldID",
     1},
    {"identify", "FamilyFields",
     "SELECT Special,Name,FieldID,JobID FROM Fields WHERE ((SeasonID IS NULL AND WorkspaceID IS NULL AND AccountID IS "
     "NULL AND JobID IS NULL) OR JobID=?) AND FieldSet=5 AND Type=0 AND Special IN (6) ORDER BY JobID IS NOT NULL,FieldID",
     1},
    {"identify", "FolderFields",
     "SELECT Special,Name,FieldID,JobID FROM Fields WHERE ((SeasonID IS NULL AND WorkspaceID IS NULL AND AccountID IS "
     "NULL AND JobID IS NULL) OR JobID=?) AND FieldSet=2 AND Type=0 AND Special IN (6) ORDER BY JobID IS NOT NULL,FieldID",
     1},
};

struct QueryShape {
    const char* fields;
    // The details table's extras table and the owner's id column, for fields that are not columns.
    const char* extras;
    const char* ownerColumn;
    const char* owner;
    const char* select;
    const char* orderBy;
    // The roles that fill %1, %2, %3.
    std::vector<int> roles;
    // (index of the identify text, role or 0, fixed column for role 0).
    struct Condition {
        int text;
        int role;
        const char* column;
    };
    std::vector<Condition> conditions;
    QStringList patterns;
};

const QueryShape& SubjectShape()
{
    // Subjects without a details row are candidates too: the subject row leads the join.
    static const QueryShape shape{
        "SubjectFields",
        "SubjectExtras",
        "SubjectID",
        "Subjects.SubjectID",
        "SELECT Subjects.SubjectID,%1,%2,%3,Folders.Name FROM Subjects LEFT JOIN SubjectDetails AS details USING "
        "(SubjectID) LEFT JOIN Folders ON Subjects.FolderID=Folders.FolderID WHERE Subjects.JobID=?",
        " ORDER BY %1,%2,%3,Folders.Name,Subjects.SubjectID",
        {RoleLastName, RoleFirstName, RoleIdentifier},
        {{0, RoleLastName, nullptr}, {1, RoleFirstName, nullptr}, {2, RoleIdentifier, nullptr}, {3, 0, "Folders.Name"}},
        {QStringLiteral("%,"), QStringLiteral("%"), QStringLiteral("(%)"), QStringLiteral("[%]")},
    };
    return shape;
}

const QueryShape& FamilyShape()
{
    static const QueryShape shape{
        "FamilyFields",
        "FamilyExtras",
        "FamilyID",
        "Families.FamilyID",
        "SELECT Families.FamilyID,Families.Name,(SELECT GROUP_CONCAT(SubjectIdentity(SubjectID) SEPARATOR ' / ') FROM "
        "Subjects WHERE SubjectID IN (SELECT SubjectID FROM FamilyMembers AS Members WHERE "
        "Members.FamilyID=Families.FamilyID)),%1,FamilySets.Name FROM Families LEFT JOIN FamilyDetails AS details USING "
        "(FamilyID) LEFT JOIN FamilySets ON Families.FamilySetID=FamilySets.FamilySetID WHERE Families.JobID=?",
        " ORDER BY Families.Name,%1,FamilySets.Name,Families.FamilySetID,Families.FamilyID",
        {RoleIdentifier},
        {{0, 0, "Families.Name"}, {2, RoleIdentifier, nullptr}, {3, 0, "FamilySets.Name"}},
        {QStringLiteral("%"), QStringLiteral("- %"), QStringLiteral("(%)"), QStringLiteral("[%]")},
    };
    return shape;
}

const QueryShape& FolderShape()
{
    static const QueryShape shape{
        "FolderFields",
        "FolderExtras",
        "FolderID",
        "Folders.FolderID",
        "SELECT Folders.FolderID,Folders.Name,%1,Parent.Name FROM Folders LEFT JOIN FolderDetails AS details USING "
        "(FolderID) LEFT JOIN Folders AS Parent ON Parent.FolderID=Folders.ParentID WHERE Folders.JobID=?",
        " ORDER BY Folders.Name,%1,Parent.Name,Folders.FolderID",
        {RoleIdentifier},
        {{0, 0, "Folders.Name"}, {1, RoleIdentifier, nullptr}, {2, 0, "Parent.Name"}},
        {QStringLiteral("%"), QStringLiteral("(%)"), QStringLiteral("[%]")},
    };
    return shape;
}

QByteArray Expand(QByteArray text, const QueryShape& shape, const std::map<int, QByteArray>& columns)
{
    for (int i = 0; i < int(shape.roles.size()); ++i) {
        auto found = columns.find(shape.roles[std::size_t(i)]);
        text.replace("%" + QByteArray::number(i + 1), found == columns.end() ? QByteArray("NULL") : found->second);
    }
    return text;
}

} // namespace

// The candidates of one query: the first column is the object's id, the others its description.
class CTheDocumentSQL::MyIdentifyIterator final : public IdentifyIterator {
public:
    MyIdentifyIterator(std::int32_t type, std::unique_ptr<sql::Result> result, QStringList patterns)
        : m_type(type), m_result(std::move(result)), m_patterns(std::move(patterns))
    {
    }

    bool Next() override
    {
        while (m_result) {
            if (!m_result->Next()) {
                m_result.reset();
                return false;
            }
            const CTypedObjectID object = GetObjectID();
            // A candidate repeated by the joins is given once.
            if (m_hasLast && object == m_last)
                continue;
            m_last = object;
            m_hasLast = true;
            return true;
        }
        return false;
    }

    CTypedObjectID GetObjectID() const override
    {
        if (!m_result)
            return CTypedObjectID();
        sql::Value id;
        if (!m_result->GetValue(0, &id) || id.IsNull())
            return CTypedObjectID();
        return CTypedObjectID(m_type, CObjectID(id.ToQString()));
    }

    QString GetDescription() const override
    {
        QString text;
        if (!m_result)
            return text;
        const int columns = m_result->GetColumnCount();
        for (int i = 1; i <= m_patterns.size() && i < columns; ++i) {
            sql::Value value;
            if (!m_result->GetValue(i, &value) || value.IsNull())
                continue;
            if (!text.isEmpty())
                text += QLatin1Char(' ');
            QString part = m_patterns[i - 1];
            part.replace(QLatin1Char('%'), value.ToQString());
            text += part;
        }
        return text;
    }

private:
    std::int32_t m_type;
    std::unique_ptr<sql::Result> m_result;
    QStringList m_patterns;
    CTypedObjectID m_last;
    bool m_hasLast = false;
};

namespace {

IdentifyIteratorPtr RunIdentifyQuery(CTheDocumentSQL& back, const QueryShape& shape, std::int32_t type,
                                      const IdentifyObject& data)
{
    sql::Server& server = back.Server();
    const std::int32_t job = back.GetOpenJobID();
    // The column of each role: a global field's details column, else its value in the extras.
    std::map<int, QByteArray> columns;
    {
        auto fields = back.Statements().Prepare(sql::FindStatement("identify", shape.fields));
        fields->BindValue(0, sql::Value(job));
        auto rows = fields->Execute();
        while (rows->Next()) {
            sql::Value special, name, id, fieldJob;
            rows->GetValue(0, &special);
            rows->GetValue(1, &name);
            rows->GetValue(2, &id);
            rows->GetValue(3, &fieldJob);
            if (fieldJob.IsNull())
                columns[int(special.ToInt64())] = "details." + server.QuoteIdentifier(name.ToQString());
            else
                columns[int(special.ToInt64())] = QByteArray("(SELECT TextValue FROM ") + shape.extras + " AS extras WHERE extras."
                    + shape.ownerColumn + "=" + shape.owner + " AND extras.FieldID=" + QByteArray::number(id.ToInt64()) + ")";
        }
    }
    QByteArray text = Expand(shape.select, shape, columns);
    QStringList patterns;
    const QStringList& texts = data.Texts();
    for (const QueryShape::Condition& condition : shape.conditions) {
        const QString value = condition.text < texts.size() ? texts[condition.text] : QString();
        if (value.isEmpty())
            continue;
        QByteArray column;
        if (condition.role == 0) {
            column = condition.column;
        } else {
            auto found = columns.find(condition.role);
            if (found == columns.end())
                continue;
            column = found->second;
        }
        // A prefix match in which "%" and "_" of the identify text act as wildcards.
        text += " AND " + column + " LIKE ?";
        patterns.append(sql::WildcardPrefix(value));
    }
    if (patterns.isEmpty())
        return std::make_shared<CTheDocumentSQL::MyIdentifyIterator>(type, nullptr, QStringList());
    text += Expand(shape.orderBy, shape, columns);
    // A statement of its own: the iterator reads its rows while the cache serves other callers.
    auto statement = server.Prepare(text, int(patterns.size()) + 1);
    statement->BindValue(0, sql::Value(job));
    for (int i = 0; i < patterns.size(); ++i)
        statement->BindValue(i + 1, sql::Value(patterns[i]));
    return std::make_shared<CTheDocumentSQL::MyIdentifyIterator>(type, statement->Execute(), shape.patterns);
}

} // namespace

IdentifyIteratorPtr CTheDocumentSQL::CreateIdentifyIterator(const IdentifyObject& data)
{
    switch (data.GetType()) {
    case OT_SUBJECT:
        return CreateSubjectIdentifyQuery(data);
    case OT_FAMILY:
        return CreateFamilyIdentifyQuery(data);
    case OT_FOLDER:
        return CreateFolderIdentifyQuery(data);
    default:
        return std::make_shared<MyIdentifyIterator>(data.GetType(), nullptr, QStringList());
    }
}

IdentifyIteratorPtr CTheDocumentSQL::CreateSubjectIdentifyQuery(const IdentifyObject& data)
{
    return RunIdentifyQuery(*this, SubjectShape(), OT_SUBJECT, data);
}

IdentifyIteratorPtr CTheDocumentSQL::CreateFamilyIdentifyQuery(const IdentifyObject& data)
{
    return RunIdentifyQuery(*this, FamilyShape(), OT_FAMILY, data);
}

IdentifyIteratorPtr CTheDocumentSQL::CreateFolderIdentifyQuery(const IdentifyObject& data)
{
    return RunIdentifyQuery(*this, FolderShape(), OT_FOLDER, data);
}
