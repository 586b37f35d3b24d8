// The database back end's item sheets: one ItemSheets row per sheet with its object and label
// rows, each sheet read once into the cache and kept in step by every write.
#include "document/sql/itemsheetcache_p.h"
#include "document/sql/documentsqlcaches_p.h"

#include "document/sheetevents.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <algorithm>

namespace {

constexpr const char* kTopic = "sheets";
// AddItemSheet keeps the first 255 characters of the description.
constexpr int kDescriptionLength = 255;
const QString kTab = QStringLiteral("\t");

#define ORVANTA_SHEET_FORM_COLUMNS                                                                                    \
    "Layout,Item,FormNoAcross,FormNoDown,FormLandscape,FormUnits,FormExplicitSize,FormWidth,FormHeight,"             \
    "FormGapVertical,FormGapHorizontal,FormMarginLeft,FormMarginTop,Flow,DuplicateCount,DuplicatePlace,Duplex,"     \
    "Stacked"
// The 47 sheet and object columns a label row leaves empty.
#define ORVANTA_SHEET_NULLS                                                                                           \
    "NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,"                     \
    "NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,"
#define ORVANTA_SHEET_SORT_COLUMNS                                                                                    \
    "Sort1Type,Sort1By,Sort1Field,Sort1Ascending,Sort2Type,Sort2By,Sort2Field,Sort2Ascending,Sort3Type,Sort3By,"     \
    "Sort3Field,Sort3Ascending,Sort4Type,Sort4By,Sort4Field,Sort4Ascending,UnmatchedWhat,WhatImages,PageBreak,"      \
    "FilterOrdered,FilterOrder"

// The label rows follow the sheet and object rows in the same result, so that neither multiplies
// the other: every object row stands for exactly one list entry.
const sql::StatementRegistration kDocumentsqlitemsheetsStatements{
    {kTopic, "Ids", "SELECT ItemSheetID FROM ItemSheets WHERE JobID=?", 1},
    {kTopic, "Add",
     "INSERT INTO ItemSheets (JobID,Description,ImagePose,ImageView," ORVANTA_SHEET_FORM_COLUMNS
     "," ORVANTA_SHEET_SORT_COLUMNS ") VALUES (?:43)",
     43},
    {kTopic, "AddObject",
     "INSERT INTO ItemSheetObjects (ItemSheetID,AllFolders,FolderID,AllSubjects,SubjectID,Exclude) VALUES "
     "(LAST_INSERT_ID(),?:5)",
     5},
    {kTopic, "AddLabel", "INSERT INTO ItemSheetLabels (ItemSheetID,SubjectID,Label) VALUES (LAST_INSERT_ID(),?:2)", 2},
    {kTopic, "LastId", "SELECT LAST_INSERT_ID()", 0},
    {kTopic, "Delete", "DELETE FROM ItemSheets WHERE ItemSheetID=?", 1},
    {kTopic, "SetDescription", "UPDATE ItemSheets SET Description=?,ImagePose=?,ImageView=? WHERE ItemSheetID=?", 4},
    {kTopic, "DeleteObjects", "DELETE FROM ItemSheetObjects WHERE ItemSheetID=?", 1},
    {kTopic, "DeleteLabels", "DELETE FROM ItemSheetLabels WHERE ItemSheetID=?", 1},
    {kTopic, "SetObject",
     "INSERT INTO ItemSheetObjects (ItemSheetID,AllFolders,FolderID,AllSubjects,SubjectID,Exclude) VALUES (?:6)", 6},
    {kTopic, "SetLabel", "INSERT INTO ItemSheetLabels (ItemSheetID,SubjectID,Label) VALUES (?:3)", 3},
    {kTopic, "SetSorts",
     "UPDATE ItemSheets SET Sort1Type=?,Sort1By=?,Sort1Field=?,Sort1Ascending=?,Sort2Type=?,Sort2By=?,Sort2Field=?,"
     "Sort2Ascending=?,Sort3Type=?,Sort3By=?,Sort3Field=?,Sort3Ascending=?,Sort4Type=?,Sort4By=?,Sort4Field=?,"
     "Sort4Ascending=?,UnmatchedWhat=?,WhatImages=?,PageBreak=?,FilterOrdered=?,FilterOrder=? WHERE ItemSheetID=?",
     22},
    {kTopic, "SetLayout",
     "UPDATE ItemSheets SET Layout=?,Item=?,FormNoAcross=?,FormNoDown=?,FormLandscape=?,FormUnits=?,FormExplicitSize=?,"
     "FormWidth=?,FormHeight=?,FormGapVertical=?,FormGapHorizontal=?,FormMarginLeft=?,FormMarginTop=?,Flow=?,"
     "DuplicateCount=?,DuplicatePlace=?,Duplex=?,Stacked=? WHERE ItemSheetID=?",
     19},
    {kTopic, "Load",
     "SELECT 0 AS Part,Description,ImagePose,ImageView," ORVANTA_SHEET_FORM_COLUMNS "," ORVANTA_SHEET_SORT_COLUMNS
     ",Objects.AllFolders,Objects.FolderID,Objects.AllSubjects,Objects.SubjectID,Objects.Exclude,"
     "NULL AS LabelSubjectID,NULL AS Label FROM ItemSheets LEFT JOIN ItemSheetObjects AS Objects USING (ItemSheetID) "
     "WHERE ItemSheets.ItemSheetID=? "
     "UNION ALL SELECT 1," ORVANTA_SHEET_NULLS
     "Labels.SubjectID,Labels.Label FROM ItemSheets JOIN ItemSheetLabels AS Labels "
     "USING (ItemSheetID) WHERE ItemSheets.ItemSheetID=?",
     2},
    {kTopic, "OfFolder",
     "SELECT DISTINCT o.ItemSheetID FROM ItemSheetObjects AS o JOIN ItemSheets AS s USING (ItemSheetID) WHERE "
     "s.JobID=? AND o.FolderID=?",
     2},
    {kTopic, "OfSubject",
     "SELECT DISTINCT o.ItemSheetID FROM ItemSheetObjects AS o JOIN ItemSheets AS s USING (ItemSheetID) WHERE "
     "s.JobID=? AND o.SubjectID=?",
     2},
};

#undef ORVANTA_SHEET_FORM_COLUMNS
#undef ORVANTA_SHEET_SORT_COLUMNS
#undef ORVANTA_SHEET_NULLS

// The stored copy of a new sheet's description: its first 255 characters, without half of a
// character that takes two UTF-16 units.
QString ShortDescription(const QString& text)
{
    int length = std::min<int>(int(text.size()), kDescriptionLength);
    if (length < text.size() && length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

std::shared_ptr<sql::PreparedStmt> Statement(const CTheDocumentSQL& backEnd, const char* name)
{
    return backEnd.Statements().Prepare(sql::FindStatement(kTopic, name));
}

// An empty text is written as NULL.
void BindText(sql::PreparedStmt& statement, int index, const QString& text)
{
    statement.BindValue(index, sql::Value(text), !text.isEmpty());
}

std::int16_t Flag(bool on)
{
    return std::int16_t(on ? 1 : 0);
}

std::int16_t Small(std::int32_t value)
{
    return std::int16_t(value);
}

void BindForm(sql::PreparedStmt& s, int i, const CSheetDesign& design)
{
    const CSheetArrangement& a = design.Arrangement;
    s.BindValue(i, sql::Value(a.Layout), (a.Flags & CSheetArrangement::LayoutBackground) && !a.Layout.isEmpty());
    ++i;
    s.BindValue(i++, sql::Value(design.Item));
    s.BindValue(i++, sql::Value(a.FormNoAcross));
    s.BindValue(i++, sql::Value(a.FormNoDown));
    s.BindValue(i++, sql::Value(Flag(a.FormLandscape)));
    s.BindValue(i++, sql::Value(Small(a.FormUnits - 3)));
    s.BindValue(i++, sql::Value(Flag(a.FormExplicitSize)));
    for (double length : {a.FormWidth, a.FormHeight, a.FormGapVertical, a.FormGapHorizontal, a.FormMarginLeft, a.FormMarginTop})
        s.BindValue(i++, sql::Value(length));
    s.BindValue(i++, sql::Value(Small(a.Flow)));
    s.BindValue(i++, sql::Value(a.DuplicateCount));
    s.BindValue(i++, sql::Value(Small(a.DuplicatePlace)));
    const std::int16_t duplex = (a.Flags & CSheetArrangement::CutLeftRight) ? 1 : (a.Flags & CSheetArrangement::CutTopBottom) ? 2 : 0;
    s.BindValue(i++, sql::Value(duplex));
    s.BindValue(i++, sql::Value(Flag(a.Flags & CSheetArrangement::Stacked)));
}

void BindSorts(sql::PreparedStmt& s, int i, const CSheetSettings& settings)
{
    for (const CObjectsSort::Key& k : settings.keys) {
        s.BindValue(i++, sql::Value(Small(k.type)));
        s.BindValue(i++, sql::Value(Small(k.by)));
        s.BindValue(i++, sql::Value(k.field));
        s.BindValue(i++, sql::Value(Flag(k.ascending)));
    }
    s.BindValue(i++, sql::Value(Small(settings.UnmatchedWhat)));
    s.BindValue(i++, sql::Value(Small(settings.WhatImages)));
    s.BindValue(i++, sql::Value(Small(settings.PageBreak)));
    s.BindValue(i, sql::Value(Flag(settings.FilterOrderedValue)), settings.FilterOrdered);
    ++i;
    // The column cannot tell an empty text from none: the default set's TAB is stored as the empty
    // text and no set as NULL.
    const QString& order = settings.FilterOrder;
    s.BindValue(i, sql::Value(order == kTab ? QStringLiteral("") : order), !order.isEmpty());
}

void WriteLabels(const CTheDocumentSQL& backEnd, const char* name, const CObjectID* sheet, const CItemsSet& objects)
{
    if (objects.Labels().empty())
        return;
    auto s = Statement(backEnd, name);
    const int o = sheet ? 1 : 0;
    if (sheet)
        BindId(*s, 0, *sheet);
    for (const auto& label : objects.Labels()) {
        BindId(*s, o + 0, label.first);
        s->BindValue(o + 1, sql::Value(label.second));
        s->Execute();
    }
}

// The sheet columns of the load's first row, from column 1 on.
void ReadSheet(sql::Result& rows, CItemSheetRecord& record)
{
    int column = 1;
    auto next = [&]() {
        sql::Value value;
        rows.GetValue(column++, &value);
        return value;
    };
    auto text = [&]() { return next().ToQString(); };
    auto on = [&]() { return next().ToInt() != 0; };
    auto oneOf = [](int value, int last, int otherwise) { return value >= 0 && value <= last ? value : otherwise; };

    record.Description = text();
    record.ImagePose = text();
    record.ImageView = text();
    CSheetDesign& design = record.Design;
    CSheetArrangement& a = design.Arrangement;
    a.Flags = 0;
    const sql::Value layout = next();
    a.Layout = layout.ToQString();
    if (!layout.IsNull())
        a.Flags |= CSheetArrangement::LayoutBackground;
    design.Item = text();
    a.FormNoAcross = std::int16_t(next().ToInt());
    a.FormNoDown = std::int16_t(next().ToInt());
    a.FormLandscape = on();
    const int units = next().ToInt();
    // Older rows hold the unit itself.
    a.FormUnits = units == 0 || units == 3 ? 3 : 4;
    a.FormExplicitSize = on();
    for (double* length : {&a.FormWidth, &a.FormHeight, &a.FormGapVertical, &a.FormGapHorizontal, &a.FormMarginLeft, &a.FormMarginTop})
        *length = next().ToDouble();
    a.Flow = oneOf(next().ToInt(), 1, 0);
    a.DuplicateCount = std::int16_t(next().ToInt());
    a.DuplicatePlace = oneOf(next().ToInt(), 1, 0);
    const int duplex = next().ToInt();
    if (duplex == 1)
        a.Flags |= CSheetArrangement::CutLeftRight;
    else if (duplex == 2)
        a.Flags |= CSheetArrangement::CutTopBottom;
    if (on())
        a.Flags |= CSheetArrangement::Stacked;

    CSheetSettings& s = record.Settings;
    const int extraTypes = s.GetExtraTypeCount();
    for (CObjectsSort::Key& k : s.keys) {
        const int type = next().ToInt();
        const bool extra = type >= CObjectsSort::ExtraTypeBase && type - CObjectsSort::ExtraTypeBase < extraTypes;
        k.type = (type >= 0 && type <= 2) || extra ? type : 0;
        k.by = oneOf(next().ToInt(), 1, 0);
        k.field = text();
        k.ascending = on();
    }
    s.UnmatchedWhat = oneOf(next().ToInt(), 1, 1);
    s.WhatImages = oneOf(next().ToInt(), 2, 0);
    s.PageBreak = oneOf(next().ToInt(), 2, 0);
    const sql::Value filtered = next();
    s.FilterOrdered = !filtered.IsNull();
    s.FilterOrderedValue = s.FilterOrdered && filtered.ToInt() != 0;
    const sql::Value order = next();
    s.FilterOrder = order.IsNull() ? QString() : order.ToQString().isEmpty() ? kTab : order.ToQString();
}

// The object columns of a sheet row: one entry of one of the four lists, or none without one.
void ReadObject(sql::Result& rows, CItemsSet& objects)
{
    constexpr int first = 43;
    sql::Value v[5];
    for (int i = 0; i < 5; ++i)
        rows.GetValue(first + i, &v[i]);
    const bool exclude = v[4].ToInt() != 0;
    if (v[0].ToInt() != 0)
        (exclude ? objects.excludedFolders : objects.includedFolders).append(CObjectID());
    else if (v[2].ToInt() != 0)
        (exclude ? objects.excludedSubjects : objects.includedSubjects).append(CObjectID());
    else if (!v[1].IsNull())
        (exclude ? objects.excludedFolders : objects.includedFolders).append(IdText(v[1]));
    else if (!v[3].IsNull())
        (exclude ? objects.excludedSubjects : objects.includedSubjects).append(IdText(v[3]));
}

} // namespace

SortedIdList& CTheDocumentSQL::LoadItemSheetIds() const
{
    SortedIdList& ids = m_itemSheetCache->ids;
    if (!ids.IsLoaded()) {
        ids.Reset();
        ids = ReadJobIds(*Statement(*this, "Ids"), std::int32_t(GetOpenJobID()));
    }
    return ids;
}

CItemSheetRecord& CTheDocumentSQL::GetItemSheetRecord(const CObjectID& sheet) const
{
    ItemSheetCache& cache = *m_itemSheetCache;
    const auto held = cache.records.find(sheet);
    if (held != cache.records.end())
        return held->second;

    CItemSheetRecord record;
    auto s = Statement(*this, "Load");
    BindId(*s, 0, sheet);
    BindId(*s, 1, sheet);
    std::unique_ptr<sql::Result> rows = s->Execute();
    bool first = true;
    while (rows->Next()) {
        sql::Value part;
        rows->GetValue(0, &part);
        if (part.ToInt() == 0) {
            if (first)
                ReadSheet(*rows, record);
            first = false;
            ReadObject(*rows, record.Objects);
            continue;
        }
        sql::Value subject, label;
        rows->GetValue(48, &subject);
        rows->GetValue(49, &label);
        if (!subject.IsNull())
            record.Objects.SetName(IdText(subject), label.ToQString());
    }
    // An id without a row is cached with the defaults too.
    return cache.records[sheet] = record;
}

CObjectIDList CTheDocumentSQL::GetItemSheets() const
{
    return LoadItemSheetIds().List();
}

CObjectID CTheDocumentSQL::AddItemSheet(const CItemSheetDescription& description, const CItemsSet& objects,
                                        const CSheetDesign& layout, const CSheetSettings& sorts)
{
    sql::RunTransaction(Server(), [&] {
        auto add = Statement(*this, "Add");
        add->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
        BindText(*add, 1, ShortDescription(description.Description));
        BindText(*add, 2, description.ImagePose);
        BindText(*add, 3, description.ImageView);
        BindForm(*add, 4, layout);
        BindSorts(*add, 22, sorts);
        add->Execute();
        WriteItemsSetRows(*Statement(*this, "AddObject"), nullptr, objects);
        WriteLabels(*this, "AddLabel", nullptr, objects);
    });
    // The object and label tables have no counter of their own: the value still names the sheet.
    const CObjectID id = IdText(Statement(*this, "LastId")->Execute()->GetSingleValue());

    CItemSheetRecord record;
    record.SetDescription(description);
    record.Objects = objects;
    record.Settings = sorts;
    record.Design = layout;
    ItemSheetCache& cache = *m_itemSheetCache;
    if (cache.ids.IsLoaded())
        cache.ids.Append(id);
    cache.records[id] = record;
    AddSheetEvent event(id);
    RaiseEvent(event);
    return id;
}

void CTheDocumentSQL::DeleteItemSheet(const CObjectID& sheet)
{
    // The schema takes the sheet's object and label rows along.
    auto s = Statement(*this, "Delete");
    BindId(*s, 0, sheet);
    s->Execute();
    ItemSheetCache& cache = *m_itemSheetCache;
    if (cache.ids.IsLoaded())
        cache.ids.Remove(sheet);
    cache.records.erase(sheet);
    RemoveSheetEvent event(sheet);
    RaiseEvent(event);
}

CItemSheetDescription CTheDocumentSQL::GetItemSheetDescription(const CObjectID& sheet) const
{
    return GetItemSheetRecord(sheet).GetDescription();
}

void CTheDocumentSQL::SetItemSheetDescription(const CObjectID& sheet, const CItemSheetDescription& description)
{
    auto s = Statement(*this, "SetDescription");
    BindText(*s, 0, description.Description);
    BindText(*s, 1, description.ImagePose);
    BindText(*s, 2, description.ImageView);
    BindId(*s, 3, sheet);
    s->Execute();
    GetItemSheetRecord(sheet).SetDescription(description);
    SheetChangedEvent changed(sheet);
    RaiseEvent(changed);
    SheetNameChangedEvent renamed(sheet);
    RaiseEvent(renamed);
}

CItemsSet CTheDocumentSQL::GetItemSheetObjects(const CObjectID& sheet) const
{
    return GetItemSheetRecord(sheet).Objects;
}

void CTheDocumentSQL::SetItemSheetObjects(const CObjectID& sheet, const CItemsSet& objects)
{
    sql::RunTransaction(Server(), [&] {
        for (const char* name : {"DeleteObjects", "DeleteLabels"}) {
            auto remove = Statement(*this, name);
            BindId(*remove, 0, sheet);
            remove->Execute();
        }
        WriteItemsSetRows(*Statement(*this, "SetObject"), &sheet, objects);
        WriteLabels(*this, "SetLabel", &sheet, objects);
    });
    GetItemSheetRecord(sheet).Objects = objects;
    SheetChangedEvent changed(sheet);
    RaiseEvent(changed);
    SheetItemsChangedEvent items(sheet, objects);
    RaiseEvent(items);
}

CSheetSettings CTheDocumentSQL::GetItemSheetSorts(const CObjectID& sheet) const
{
    return GetItemSheetRecord(sheet).Settings;
}

void CTheDocumentSQL::SetItemSheetSorts(const CObjectID& sheet, const CSheetSettings& sorts)
{
    auto s = Statement(*this, "SetSorts");
    BindSorts(*s, 0, sorts);
    BindId(*s, 21, sheet);
    s->Execute();
    GetItemSheetRecord(sheet).Settings = sorts;
    SheetChangedEvent changed(sheet);
    RaiseEvent(changed);
}

CSheetDesign CTheDocumentSQL::GetItemSheetLayout(const CObjectID& sheet) const
{
    return GetItemSheetRecord(sheet).Design;
}

void CTheDocumentSQL::SetItemSheetLayout(const CObjectID& sheet, const CSheetDesign& layout)
{
    auto s = Statement(*this, "SetLayout");
    BindForm(*s, 0, layout);
    BindId(*s, 18, sheet);
    s->Execute();
    GetItemSheetRecord(sheet).Design = layout;
    SheetChangedEvent changed(sheet);
    RaiseEvent(changed);
}

SubjectSelection CTheDocumentSQL::GetItemSheetSubjects(const CObjectID& sheet) const
{
    const CItemsSet& objects = GetItemSheetRecord(sheet).Objects;
    return ResolveSubjectSelection(objects.includedFolders, objects.excludedFolders, objects.includedSubjects,
                                   objects.excludedSubjects);
}

CObjectIDList CTheDocumentSQL::FindItemSheetsOfObject(const CTypedObjectID& object) const
{
    if ((object.type != OT_FOLDER && object.type != OT_SUBJECT) || object.key.IsEmpty())
        return CObjectIDList();
    auto s = Statement(*this, object.type == OT_FOLDER ? "OfFolder" : "OfSubject");
    s->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    BindId(*s, 1, object.key);
    SortedIdList ids;
    for (const CObjectID& id : ReadIdList(*s))
        ids.Append(id);
    return ids.List();
}

void CTheDocumentSQL::ForgetInItemSheets(const CObjectID& id, bool folder)
{
    for (auto& held : m_itemSheetCache->records)
        ForgetInItemsSet(held.second.Objects, id, folder);
}
