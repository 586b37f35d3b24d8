// The database back end's group pages: the page rows with their versions, images, name rows,
// names and faces, loaded once per page into the record cache and kept in step by every write.
#include "document/sql/groupcache_p.h"
#include "document/sql/documentsqlcaches_p.h"

#include "core/randomkey.h"
#include "document/documentevents.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <algorithm>

namespace {

constexpr const char* kTopic = "groups";
// Job databases from this schema version on keep a view per group version.
constexpr qint32 kSchemaWithImageView = 2460880;
// Row numbers and positions the loader takes.
constexpr int kLastRowNumber = 99;
constexpr int kRowPositionLimit = 10000;

const char kLoadHead[] = "SELECT GroupPageKey,g.Description,SubType,OnlineOffer,CopiesFrom,ExplicitCopies,ExtraCopies,Code,"
                         "v.Description,";
const char kLoadTail[] = ",ExcludeOnline,PageLayout,NameFormat FROM GroupPages g LEFT JOIN GroupPageVersions v USING "
                         "(GroupPageID) WHERE GroupPageID=? ORDER BY Sequence";

const sql::StatementRegistration kDocumentsqlgroupsStatements{
    {kTopic, "Ids", "SELECT GroupPageID FROM GroupPages WHERE JobID=?", 1},
    {kTopic, "FindByKey", "SELECT GroupPageID FROM GroupPages WHERE JobID=? AND GroupPageKey=?", 2},
    {kTopic, "LoadImages", "SELECT Sequence,ImageID,Description FROM GroupPageImages WHERE GroupPageID=? ORDER BY Sequence", 1},
    {kTopic, "LoadRows",
     "SELECT RowNumber,Type,Description FROM GroupPageRows WHERE GroupPageID=? AND RowNumber > 0 ORDER BY RowNumber", 1},
    {kTopic, "LoadNames",
     "SELECT n.RowNumber,n.RowPosition,n.Type,n.Text,n.SubjectID,n.Prefix,n.Suffix,f.FaceID,f.CaptureX,f.CaptureY,"
     "f.CaptureCX,f.CaptureCY,f.TemplateType,f.TemplateValue,f.SubjectID FROM GroupPageRowNames n LEFT JOIN "
     "GroupPageRowNameFaces f USING (GroupPageRowNameID) WHERE n.GroupPageID=? ORDER BY n.RowNumber,n.RowPosition",
     1},
    {kTopic, "Add",
     "INSERT INTO GroupPages (GroupPageKey,JobID,FolderID,Description,CopiesFrom,ExplicitCopies,ExtraCopies,SubType,"
     "OnlineOffer) VALUES(RandomUserKey(),?:8)",
     8},
    {kTopic, "AddVersion",
     "INSERT INTO GroupPageVersions (GroupPageID,Sequence,Code,Description,ImageView,ExcludeOnline,PageLayout,NameFormat) "
     "VALUES (LAST_INSERT_ID(),?:7)",
     7},
    {kTopic, "AddImage", "INSERT INTO GroupPageImages (GroupPageID,Sequence,ImageID,Description) VALUES (LAST_INSERT_ID(),?:3)",
     3},
    {kTopic, "LastId", "SELECT LAST_INSERT_ID()", 0},
    {kTopic, "ReadKey", "SELECT GroupPageKey FROM GroupPages WHERE GroupPageID=?", 1},
    {kTopic, "Delete", "DELETE FROM GroupPages WHERE GroupPageID=?", 1},
    {kTopic, "SetKey", "UPDATE GroupPages SET GroupPageKey=? WHERE GroupPageID=?", 2},
    {kTopic, "SetHeader", "UPDATE GroupPages SET Description=?,SubType=?,OnlineOffer=? WHERE GroupPageID=?", 4},
    {kTopic, "SetCopies", "UPDATE GroupPages SET CopiesFrom=?,ExplicitCopies=?,ExtraCopies=? WHERE GroupPageID=?", 4},
    {kTopic, "SetImage",
     "INSERT INTO GroupPageImages (GroupPageID,Sequence,ImageID,Description) VALUES (?:4) ON DUPLICATE KEY UPDATE "
     "ImageID=VALUES(ImageID),Description=VALUES(Description)",
     4},
    {kTopic, "TrimImages", "DELETE FROM GroupPageImages WHERE GroupPageID=? AND Sequence>=?", 2},
    {kTopic, "SetVersion",
     "INSERT INTO GroupPageVersions (GroupPageID,Sequence,Code,Description,ImageView,ExcludeOnline,PageLayout,NameFormat) "
     "VALUES (?:8) ON DUPLICATE KEY UPDATE Code=VALUES(Code),Description=VALUES(Description),ImageView=VALUES(ImageView),"
     "ExcludeOnline=VALUES(ExcludeOnline),PageLayout=VALUES(PageLayout),NameFormat=VALUES(NameFormat)",
     8},
    {kTopic, "TrimVersions", "DELETE FROM GroupPageVersions WHERE GroupPageID=? AND Sequence>=?", 2},
    {kTopic, "SetRow",
     "INSERT INTO GroupPageRows (GroupPageID,RowNumber,Type,Description) VALUES (?:4) ON DUPLICATE KEY UPDATE "
     "Type=VALUES(Type),Description=VALUES(Description)",
     4},
    {kTopic, "SetName",
     "INSERT INTO GroupPageRowNames (GroupPageID,RowNumber,RowPosition,Type,Text,SubjectID,Prefix,Suffix) VALUES (?:8) ON "
     "DUPLICATE KEY UPDATE GroupPageRowNameID=LAST_INSERT_ID(GroupPageRowNameID),Type=VALUES(Type),Text=VALUES(Text),"
     "SubjectID=VALUES(SubjectID),Prefix=VALUES(Prefix),Suffix=VALUES(Suffix)",
     8},
    {kTopic, "SetFace",
     "INSERT INTO GroupPageRowNameFaces (GroupPageRowNameID,FaceID,CaptureX,CaptureY,CaptureCX,CaptureCY,TemplateType,"
     "TemplateValue,SubjectID) VALUES (LAST_INSERT_ID(),?:8) ON DUPLICATE KEY UPDATE FaceID=VALUES(FaceID),"
     "CaptureX=VALUES(CaptureX),CaptureY=VALUES(CaptureY),CaptureCX=VALUES(CaptureCX),CaptureCY=VALUES(CaptureCY),"
     "TemplateType=VALUES(TemplateType),TemplateValue=VALUES(TemplateValue),SubjectID=VALUES(SubjectID)",
     8},
    {kTopic, "DeleteFace", "DELETE FROM GroupPageRowNameFaces WHERE GroupPageRowNameID=LAST_INSERT_ID()", 0},
    {kTopic, "TrimRows", "DELETE FROM GroupPageRows WHERE GroupPageID=? AND (RowNumber<? OR RowNumber>=?)", 3},
    {kTopic, "TrimNames",
     "DELETE FROM GroupPageRowNames WHERE GroupPageID=? AND (RowNumber<? OR RowNumber=? AND RowPosition>=?)", 4},
};

std::shared_ptr<sql::PreparedStmt> Statement(const CTheDocumentSQL& backEnd, const char* name)
{
    return backEnd.Statements().Prepare(sql::FindStatement(kTopic, name));
}

void BindText(sql::PreparedStmt& statement, int index, const QString& text)
{
    statement.BindValue(index, sql::Value(text), !text.isEmpty());
}

bool IsBlank(const CGroupVersion& v)
{
    return v.Code.isEmpty() && v.Description.isEmpty() && v.ImageView.isEmpty() && v.PageLayout.IsEmpty()
        && v.NameFormat.isEmpty() && !v.ExcludeOnline;
}

// The versions in writing order: the default at position 0, then the further ones.
std::vector<CGroupVersion> Positions(const CGroupRecord& versions)
{
    std::vector<CGroupVersion> positions;
    if (IsBlank(versions.defaultVersion) && versions.versionOrder.isEmpty())
        return positions;
    positions.push_back(versions.defaultVersion);
    for (std::int32_t number : versions.versionOrder)
        positions.push_back(versions.GetVersion(number));
    return positions;
}

// Sequence, Code, Description, ImageView, ExcludeOnline, PageLayout from index on.
void BindVersion(sql::PreparedStmt& s, int i, int sequence, const CGroupVersion& v)
{
    s.BindValue(i++, sql::Value(std::int16_t(sequence)));
    s.BindValue(i++, sql::Value(v.Code), sequence != 0);
    s.BindValue(i++, sql::Value(v.Description), sequence != 0);
    BindText(s, i++, v.ImageView);
    s.BindValue(i++, sql::Value(std::int16_t(v.ExcludeOnline ? 1 : 0)));
    BindText(s, i++, v.PageLayout.Text());
}

// The versions as a read gives them back: the default version has no code or description.
void TakeVersions(CGroupRecord& record, const CGroupRecord& versions)
{
    record.SetVersions(versions);
    record.defaultVersion.Code.clear();
    record.defaultVersion.Description.clear();
}

bool SameNames(const CGroupNameRow& a, const CGroupNameRow& b)
{
    if (a.Description != b.Description || a.Type != b.Type || a.Names.size() != b.Names.size())
        return false;
    for (size_t i = 0; i < a.Names.size(); ++i) {
        const CGroupName& x = a.Names[i];
        const CGroupName& y = b.Names[i];
        if (x.Type != y.Type || x.Prefix != y.Prefix || x.Suffix != y.Suffix)
            return false;
        if (x.Type == CGroupName::TypeText && x.Text != y.Text)
            return false;
        if (x.Type == CGroupName::TypeSubject && x.SubjectID.Text() != y.SubjectID.Text())
            return false;
        if (x.Face.FaceID.isEmpty() != y.Face.FaceID.isEmpty())
            return false;
        // A face that moved is a change to store.
        if (x.Face.CaptureX != y.Face.CaptureX || x.Face.CaptureY != y.Face.CaptureY || x.Face.CaptureCX != y.Face.CaptureCX
            || x.Face.CaptureCY != y.Face.CaptureCY)
            return false;
    }
    return true;
}

bool SameRows(const CGroupNames& a, const CGroupNames& b)
{
    if (a.GetListCount() != b.GetListCount())
        return false;
    for (int list = CGroupNames::DefaultList; list < a.GetListCount(); ++list)
        if (!SameNames(a.GetList(list), b.GetList(list)))
            return false;
    return true;
}

} // namespace

CGroupRecord& CTheDocumentSQL::LoadGroup(const CObjectID& group) const
{
    GroupCache& cache = *m_groupCache;
    const auto held = cache.records.find(group);
    if (held != cache.records.end())
        return held->second;

    CGroupRecord record;
    {
        const QByteArray text = QByteArray(kLoadHead) + (GetSchemaVersion() < kSchemaWithImageView ? "NULL" : "v.ImageView")
            + kLoadTail;
        auto s = Statements().Prepare(text, 1);
        BindId(*s, 0, group);
        std::unique_ptr<sql::Result> rows = s->Execute();
        bool first = true;
        while (rows->Next()) {
            sql::Value v[13];
            for (int i = 0; i < 13; ++i)
                rows->GetValue(i, &v[i]);
            if (first) {
                record.GroupPageKey = v[0].ToQString();
                record.Description = v[1].ToQString();
                record.SubType = v[2].ToQString();
                record.OnlineOffer = v[3].ToInt();
                const int from = v[4].ToInt();
                record.copies.CopiesFrom = from >= 0 && from <= 3 ? from : 0;
                record.copies.ExplicitCopies = std::int16_t(v[5].ToInt());
                record.copies.ExtraCopies = std::int16_t(v[6].ToInt());
                first = false;
            }
            CGroupVersion version;
            version.Code = v[7].ToQString();
            version.Description = v[8].ToQString();
            version.ImageView = v[9].ToQString();
            version.ExcludeOnline = v[10].ToInt() != 0;
            version.PageLayout = CObjectID(v[11].ToQString());
            version.NameFormat = v[12].ToQString();
            if (v[7].IsNull())
                record.defaultVersion = version;
            else
                record.AddVersion(version);
        }
    }
    {
        auto s = Statement(*this, "LoadImages");
        BindId(*s, 0, group);
        std::unique_ptr<sql::Result> rows = s->Execute();
        while (rows->Next()) {
            sql::Value image, description;
            rows->GetValue(1, &image);
            rows->GetValue(2, &description);
            CGroupImage entry;
            entry.ImageID = IdText(image);
            entry.Description = description.ToQString();
            record.images.append(entry);
        }
    }
    CGroupNames& names = record.names;
    {
        auto s = Statement(*this, "LoadRows");
        BindId(*s, 0, group);
        std::unique_ptr<sql::Result> rows = s->Execute();
        while (rows->Next()) {
            sql::Value number, type, description;
            rows->GetValue(0, &number);
            rows->GetValue(1, &type);
            rows->GetValue(2, &description);
            const int r = number.ToInt();
            if (r < 1 || r > kLastRowNumber)
                continue;
            const int n = r - 1;
            const int rowType = type.ToInt() == 1 ? 1 : 0;
            while (names.GetListCount() < n)
                names.AddList(QString(), 0);
            if (names.GetListCount() == n)
                names.AddList(description.ToQString(), rowType);
            else
                names.SetList(n, description.ToQString(), rowType);
        }
    }
    {
        auto s = Statement(*this, "LoadNames");
        BindId(*s, 0, group);
        std::unique_ptr<sql::Result> rows = s->Execute();
        while (rows->Next()) {
            sql::Value v[15];
            for (int i = 0; i < 15; ++i)
                rows->GetValue(i, &v[i]);
            const int r = v[0].ToInt();
            const int position = v[1].ToInt();
            // Positions below 1 are never written.
            if (r < 0 || r > kLastRowNumber || position < 1 || position >= kRowPositionLimit)
                continue;
            const int list = r - 1;
            const int index = position - 1;
            CGroupName name;
            const int type = v[2].ToInt();
            if (type == CGroupName::TypeText) {
                name.Type = type;
                name.Text = v[3].ToQString();
            } else if (type == CGroupName::TypeSubject) {
                name.Type = type;
                name.SubjectID = IdText(v[4]);
            }
            if (type == CGroupName::TypeText || type == CGroupName::TypeSubject) {
                name.Prefix = v[5].ToQString();
                name.Suffix = v[6].ToQString();
            }
            if (!v[7].IsNull()) {
                name.Face.FaceID = v[7].ToQString();
                name.Face.CaptureX = v[8].ToDouble();
                name.Face.CaptureY = v[9].ToDouble();
                name.Face.CaptureCX = v[10].ToDouble();
                name.Face.CaptureCY = v[11].ToDouble();
                name.Face.TemplateType = v[12].ToInt();
                name.Face.TemplateValue = v[13].IsNull() ? QByteArray() : v[13].BlobBytes().isEmpty() ? v[13].ToCStringA()
                                                                                                     : v[13].BlobBytes();
                name.Face.SubjectID = IdText(v[14]);
            } else if (list == CGroupNames::DefaultList) {
                // The default list holds only names with a face.
                continue;
            }
            while (names.GetNameCount(list) < index)
                names.AddName(list, CGroupName());
            if (names.GetNameCount(list) == index)
                names.AddName(list, name);
            else
                names.SetName(list, index, name);
        }
    }
    return cache.records[group] = record;
}

SortedIdList& CTheDocumentSQL::GetGroupIdList() const
{
    SortedIdList& ids = m_groupCache->ids;
    if (!ids.IsLoaded())
        ids = ReadJobIds(*Statement(*this, "Ids"), std::int32_t(GetOpenJobID()));
    return ids;
}

CObjectIDList CTheDocumentSQL::GetGroups() const
{
    return GetGroupIdList().List();
}

QString CTheDocumentSQL::GetGroupKey(const CObjectID& group) const
{
    return LoadGroup(group).GroupPageKey;
}

// Every row has its key from the insert.
QString CTheDocumentSQL::EnsureGroupKey(const CObjectID& group)
{
    return GetGroupKey(group);
}

CObjectID CTheDocumentSQL::FindGroupByKey(const QString& key) const
{
    return FindJobIdByKey(*Statement(*this, "FindByKey"), std::int32_t(GetOpenJobID()), key);
}

CGroupHeader CTheDocumentSQL::GetGroupHeader(const CObjectID& group) const
{
    return LoadGroup(group).GetHeader();
}

QList<CGroupImage> CTheDocumentSQL::GetGroupImages(const CObjectID& group) const
{
    return LoadGroup(group).images;
}

CObjectIDList CTheDocumentSQL::GetGroupImageIds(const CObjectID& group) const
{
    CObjectIDList ids;
    for (const CGroupImage& image : LoadGroup(group).images)
        ids.append(image.ImageID);
    return ids;
}

CGroupNames CTheDocumentSQL::GetGroupRows(const CObjectID& group) const
{
    return LoadGroup(group).names;
}

CGroupCopies CTheDocumentSQL::GetGroupCopies(const CObjectID& group) const
{
    return LoadGroup(group).copies;
}

CGroupRecord CTheDocumentSQL::GetGroup(const CObjectID& group) const
{
    return LoadGroup(group);
}

CObjectID CTheDocumentSQL::AddGroup(const CObjectID& folder, const CGroupHeader& header, const CGroupRecord& versions,
                                    const CGroupCopies& copies, const QList<CGroupImage>& images)
{
    sql::Value format = Server().Query("SELECT TextValue FROM Settings WHERE KeyName='DefaultGroupNameFormat'")->GetSingleValue();
    const QString nameFormat = format.ToQString();
    const std::vector<CGroupVersion> positions = Positions(versions);
    CObjectID id;
    QString key;
    sql::RunTransaction(Server(), [&] {
        auto add = Statement(*this, "Add");
        add->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
        BindId(*add, 1, folder);
        BindText(*add, 2, header.Description);
        add->BindValue(3, sql::Value(std::int16_t(copies.CopiesFrom)));
        add->BindValue(4, sql::Value(std::int16_t(copies.ExplicitCopies)));
        add->BindValue(5, sql::Value(std::int16_t(copies.ExtraCopies)));
        BindText(*add, 6, header.SubType);
        add->BindValue(7, sql::Value(std::int32_t(header.OnlineOffer)));
        add->Execute();
        if (!positions.empty()) {
            auto version = Statement(*this, "AddVersion");
            for (size_t i = 0; i < positions.size(); ++i) {
                BindVersion(*version, 0, int(i), positions[i]);
                version->BindValue(6, format, !format.IsNull());
                version->Execute();
            }
        }
        auto image = Statement(*this, "AddImage");
        for (int i = 0; i < images.size(); ++i) {
            image->BindValue(0, sql::Value(std::int16_t(i + 1)));
            BindId(*image, 1, images.at(i).ImageID);
            BindText(*image, 2, images.at(i).Description);
            image->Execute();
        }
        id = IdText(Statement(*this, "LastId")->Execute()->GetSingleValue());
        auto readKey = Statement(*this, "ReadKey");
        BindId(*readKey, 0, id);
        key = readKey->Execute()->GetSingleValue().ToQString();
    });

    // The record holds what the rows hold: every written version has the job's name format.
    CGroupRecord record;
    record.GroupPageKey = key;
    record.SetHeader(header);
    TakeVersions(record, versions);
    if (!positions.empty()) {
        record.defaultVersion.NameFormat = nameFormat;
        for (auto& version : record.versions)
            version.second.NameFormat = nameFormat;
    }
    record.copies = copies;
    record.images = images;
    GroupCache& cache = *m_groupCache;
    if (cache.ids.IsLoaded())
        cache.ids.Append(id);
    cache.records[id] = record;
    cache.groupFolder.Link(id, folder);
    cache.folderGroup.Link(folder, id);
    for (const CGroupImage& image : images)
        if (cache.imageGroups.count(image.ImageID))
            cache.LinkImage(image.ImageID, id);
    AddGroupEvent event(id, folder);
    RaiseEvent(event);
    return id;
}

void CTheDocumentSQL::DeleteGroup(const CObjectID& group)
{
    auto s = Statement(*this, "Delete");
    BindId(*s, 0, group);
    s->Execute();
    GroupCache& cache = *m_groupCache;
    if (cache.ids.IsLoaded())
        cache.ids.Remove(group);
    cache.records.erase(group);
    cache.groupFolder.RemoveKey(group);
    for (const CObjectID& folder : cache.folderGroup.KeysOf(group)) {
        const CObjectID* linked = cache.folderGroup.Find(folder);
        if (linked && *linked == group)
            cache.folderGroup.RemoveKey(folder);
    }
    cache.folderGroup.RemoveValue(group);
    cache.UnlinkGroupImages(group);
    RemoveGroupEvent event(group);
    RaiseEvent(event);
}

QString CTheDocumentSQL::SetGroupKey(const CObjectID& group)
{
    const QString key = MakeRandomKey();
    auto s = Statement(*this, "SetKey");
    s->BindValue(0, sql::Value(key));
    BindId(*s, 1, group);
    s->Execute();
    GroupCache& cache = *m_groupCache;
    const auto held = cache.records.find(group);
    if (held != cache.records.end())
        held->second.GroupPageKey = key;
    return key;
}

void CTheDocumentSQL::SetGroupHeader(const CObjectID& group, const CGroupHeader& header)
{
    auto s = Statement(*this, "SetHeader");
    BindText(*s, 0, header.Description);
    BindText(*s, 1, header.SubType);
    s->BindValue(2, sql::Value(std::int32_t(header.OnlineOffer)));
    BindId(*s, 3, group);
    s->Execute();
    LoadGroup(group).SetHeader(header);
    GroupChangedEvent changed(group);
    RaiseEvent(changed);
    GroupNameChangedEvent named(group);
    RaiseEvent(named);
}

void CTheDocumentSQL::SetGroupCopies(const CObjectID& group, const CGroupCopies& copies)
{
    auto s = Statement(*this, "SetCopies");
    s->BindValue(0, sql::Value(std::int16_t(copies.CopiesFrom)));
    s->BindValue(1, sql::Value(std::int16_t(copies.ExplicitCopies)));
    s->BindValue(2, sql::Value(std::int16_t(copies.ExtraCopies)));
    BindId(*s, 3, group);
    s->Execute();
    LoadGroup(group).copies = copies;
    GroupChangedEvent changed(group);
    RaiseEvent(changed);
}

void CTheDocumentSQL::SetGroupImages(const CObjectID& group, const QList<CGroupImage>& images)
{
    sql::RunTransaction(Server(), [&] {
        auto upsert = Statement(*this, "SetImage");
        BindId(*upsert, 0, group);
        for (int i = 0; i < images.size(); ++i) {
            upsert->BindValue(1, sql::Value(std::int16_t(i + 1)));
            BindId(*upsert, 2, images.at(i).ImageID);
            BindText(*upsert, 3, images.at(i).Description);
            upsert->Execute();
        }
        auto trim = Statement(*this, "TrimImages");
        BindId(*trim, 0, group);
        trim->BindValue(1, sql::Value(std::int16_t(images.size() + 1)));
        trim->Execute();
    });
    LoadGroup(group).images = images;
    GroupCache& cache = *m_groupCache;
    cache.UnlinkGroupImages(group);
    for (const CGroupImage& image : images)
        if (cache.imageGroups.count(image.ImageID))
            cache.LinkImage(image.ImageID, group);
    GroupChangedEvent changed(group);
    RaiseEvent(changed);
    GroupImagesChangedEvent event(group, images);
    RaiseEvent(event);
}

// Stops at the first page that cannot be written; the pages before keep their new images.
void CTheDocumentSQL::RemoveImageFromGroups(const CObjectID& image)
{
    for (const CObjectID& group : GetImageGroups(image)) {
        QList<CGroupImage> images = GetGroupImages(group);
        images.erase(std::remove_if(images.begin(), images.end(),
                                    [&](const CGroupImage& entry) { return entry.ImageID.Text() == image.Text(); }),
                     images.end());
        SetGroupImages(group, images);
    }
}

void CTheDocumentSQL::SetGroupVersions(const CObjectID& group, const CGroupRecord& versions)
{
    const std::vector<CGroupVersion> positions = Positions(versions);
    sql::RunTransaction(Server(), [&] {
        if (!positions.empty()) {
            auto upsert = Statement(*this, "SetVersion");
            BindId(*upsert, 0, group);
            for (size_t i = 0; i < positions.size(); ++i) {
                BindVersion(*upsert, 1, int(i), positions[i]);
                upsert->BindValue(7, sql::Value(positions[i].NameFormat));
                upsert->Execute();
            }
        }
        auto trim = Statement(*this, "TrimVersions");
        BindId(*trim, 0, group);
        trim->BindValue(1, sql::Value(std::int16_t(positions.size())));
        trim->Execute();
    });
    CGroupRecord& record = LoadGroup(group);
    TakeVersions(record, versions);
    const CGroupRecord copy = record;
    GroupChangedEvent changed(group);
    RaiseEvent(changed);
    GroupVersionsChangedEvent event(group, copy);
    RaiseEvent(event);
}

void CTheDocumentSQL::SetGroupRows(const CObjectID& group, const CGroupNames& rows)
{
    if (SameRows(LoadGroup(group).names, rows))
        return;
    const int lists = rows.GetListCount();
    const int first = rows.GetNameCount(CGroupNames::DefaultList) > 0 ? CGroupNames::DefaultList : 0;
    sql::RunTransaction(Server(), [&] {
        auto row = Statement(*this, "SetRow");
        auto name = Statement(*this, "SetName");
        auto face = Statement(*this, "SetFace");
        auto noFace = Statement(*this, "DeleteFace");
        BindId(*row, 0, group);
        BindId(*name, 0, group);
        for (int list = first; list < lists; ++list) {
            const CGroupNameRow& names = rows.GetList(list);
            row->BindValue(1, sql::Value(std::int16_t(list + 1)));
            row->BindValue(2, sql::Value(std::int16_t(names.Type)));
            BindText(*row, 3, names.Description);
            row->Execute();
            for (size_t k = 0; k < names.Names.size(); ++k) {
                const CGroupName& n = names.Names[k];
                name->BindValue(1, sql::Value(std::int16_t(list + 1)));
                name->BindValue(2, sql::Value(std::int16_t(k + 1)));
                name->BindValue(3, sql::Value(std::int16_t(n.Type)));
                name->BindValue(4, sql::Value(n.Text), n.Type == CGroupName::TypeText);
                name->BindValue(5, sql::Value(n.SubjectID.Text()), n.Type == CGroupName::TypeSubject && !n.SubjectID.IsEmpty());
                BindText(*name, 6, n.Prefix);
                BindText(*name, 7, n.Suffix);
                name->Execute();
                if (n.Face.FaceID.isEmpty()) {
                    noFace->Execute();
                    continue;
                }
                const bool withTemplate = n.Face.TemplateType != 0 && !n.Face.TemplateValue.isEmpty();
                face->BindValue(0, sql::Value(n.Face.FaceID));
                face->BindValue(1, sql::Value(n.Face.CaptureX));
                face->BindValue(2, sql::Value(n.Face.CaptureY));
                face->BindValue(3, sql::Value(n.Face.CaptureCX));
                face->BindValue(4, sql::Value(n.Face.CaptureCY));
                face->BindValue(5, sql::Value(std::uint32_t(n.Face.TemplateType)), withTemplate);
                face->BindValue(6, sql::Value(n.Face.TemplateValue), withTemplate);
                BindId(*face, 7, n.Face.SubjectID);
                face->Execute();
            }
        }
        auto trimRows = Statement(*this, "TrimRows");
        BindId(*trimRows, 0, group);
        trimRows->BindValue(1, sql::Value(std::int16_t(first + 1)));
        trimRows->BindValue(2, sql::Value(std::int16_t(lists + 1)));
        trimRows->Execute();
        auto trimNames = Statement(*this, "TrimNames");
        BindId(*trimNames, 0, group);
        trimNames->BindValue(1, sql::Value(std::int16_t(first + 1)));
        for (int list = first; list < lists; ++list) {
            trimNames->BindValue(2, sql::Value(std::int16_t(list + 1)));
            trimNames->BindValue(3, sql::Value(std::int16_t(rows.GetNameCount(list) + 1)));
            trimNames->Execute();
        }
    });
    LoadGroup(group).names = rows;
    GroupNamesChangedEvent names(group);
    RaiseEvent(names);
    GroupChangedEvent changed(group);
    RaiseEvent(changed);
}
