// The database back end's composite pages: the page rows with their objects, copies overrides,
// labels and versions, loaded once per page into the record cache and kept in step by every write.
#include "document/sql/compositecache_p.h"
#include "document/sql/documentsqlcaches_p.h"

#include "core/randomkey.h"
#include "document/subjectselection.h"
#include "document/documentevents.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <algorithm>

namespace {

// Stores and reads the composite pages of the open job. A read goes through LoadComposite, which
// fills one cached record per page from four queries and hands out a reference that the getters
// copy from. A write goes to the database first, then changes the cached record, and raises its
// events last, so that a listener reading the page back finds the new state; changing the key
// raises no event. Writes that touch several tables run in one transaction, with the cache changed
// only after it. The id list is cached apart from the records, and is added to or trimmed only
// once it has been loaded.
constexpr const char* kTopic = "composites";
// The width of CompositePages.Description.
constexpr int kDescriptionLength = 255;

// The order of these 56 names is a contract with BindVersion, which binds by position: after the
// page id come the key, the sequence, and then the settings. AddVersion takes the page id from a
// session variable and binds the other 55, while SetVersion binds all 56. A new column therefore
// needs a place here, a bind at the same place in BindVersion, a higher count in both statements,
// and an entry in the update list of SetVersion and in LoadVersions with ReadVersion.
#define ORVANTA_VERSION_COLUMNS                                                                                       \
    "CompositePageID,VersionKey,Sequence,Code,Description,ImagePose,ImagePoseMain,ImageView,ImageViewMain,"        \
    "TopRowImagePose,TopRowImageView,TopRowImageGroup,BottomRowImagePose,BottomRowImageView,BottomRowImageGroup,"  \
    "ExcludeOnline,PageLayout,PageReSize,BlockLayout,MainBlockLayout,BoardLayout,BoardPlace,ForceNonRotated,"      \
    "KeepRotatedWithRest,PlaceBottomUp,NoImageBackground,RowType,GroupType,OverlapX,OverlapY,SameSizeText,"        \
    "RelativeHeights,PlaceHead,PlaceFeet,Randomize,RandomizeSeed,RandomizeMaxX,RandomizeMaxY,Sort1Type,Sort1By,"   \
    "Sort1Field,Sort1Ascending,Sort2Type,Sort2By,Sort2Field,Sort2Ascending,Sort3Type,Sort3By,Sort3Field,"          \
    "Sort3Ascending,Sort4Type,Sort4By,Sort4Field,Sort4Ascending,UnmatchedWhat,UnmatchedGetCopy"

// The last number of an entry is its parameter count, and ?:N stands for N markers. The child
// tables have two sets of inserts: those named Add take the page from @composite_page_id and serve
// a page being created, while SetObject, SetCopiesRow, SetLabel and SetVersion take the page id as
// their first parameter and serve an existing page. That is why the shared writers below shift
// their indexes by one when they are given a page.
const sql::StatementRegistration kDocumentsqlcompositepagesStatements{
    {kTopic, "Ids", "SELECT CompositePageID FROM CompositePages WHERE JobID=?", 1},
    {kTopic, "FindByKey", "SELECT CompositePageID FROM CompositePages WHERE JobID=? AND CompositePageKey=?", 2},
    {kTopic, "Load",
     "SELECT CompositePageKey,Description,SubType,OnlineOffer,CopiesFromOrder,DefaultCopies,ExtraCopies,"
     "Objects.AllFolders,Objects.FolderID,Objects.AllSubjects,Objects.SubjectID,Objects.Exclude FROM CompositePages  "
     "LEFT OUTER JOIN CompositePageObjects AS Objects USING (CompositePageID) WHERE CompositePages.CompositePageID=?",
     1},
    {kTopic, "LoadCopies", "SELECT FolderID,SubjectID,Copies FROM CompositePageCopiesOverrides WHERE CompositePageID=?", 1},
    {kTopic, "LoadLabels", "SELECT SubjectID,Label FROM CompositePageLabels WHERE CompositePageID=?", 1},
    {kTopic, "LoadVersions",
     "SELECT VersionKey,Code,Description,ImagePose,ImagePoseMain,ImageView,ImageViewMain,TopRowImagePose,"
     "TopRowImageView,TopRowImageGroup,BottomRowImagePose,BottomRowImageView,BottomRowImageGroup,ExcludeOnline,"
     "PageLayout,PageResize,BlockLayout,MainBlockLayout,BoardLayout,BoardPlace,ForceNonRotated,KeepRotatedWithRest,"
     "PlaceBottomUp,NoImageBackground,RowType,GroupType,OverlapX,OverlapY,SameSizeText,RelativeHeights,PlaceHead,"
     "PlaceFeet,Randomize,RandomizeSeed,RandomizeMaxX,RandomizeMaxY,Sort1Type,Sort1By,Sort1Field,Sort1Ascending,"
     "Sort2Type,Sort2By,Sort2Field,Sort2Ascending,Sort3Type,Sort3By,Sort3Field,Sort3Ascending,Sort4Type,Sort4By,"
     "Sort4Field,Sort4Ascending,UnmatchedWhat,UnmatchedGetCopy FROM CompositePageVersions WHERE CompositePageID=? "
     "ORDER BY Sequence",
     1},
    {kTopic, "Add",
     "INSERT INTO CompositePages (CompositePageKey,JobID,Description,SubType,OnlineOffer,CopiesFromOrder,ExtraCopies) "
     "VALUES(RandomUserKey(),?:6)",
     6},
    {kTopic, "RememberId", "SET @composite_page_id:=LAST_INSERT_ID()", 0},
    {kTopic, "RememberedId", "SELECT @composite_page_id", 0},
    {kTopic, "ReadKey", "SELECT CompositePageKey FROM CompositePages WHERE CompositePageID=?", 1},
    {kTopic, "AddVersion", "INSERT INTO CompositePageVersions (" ORVANTA_VERSION_COLUMNS ") VALUES(@composite_page_id,?:55)",
     55},
    {kTopic, "AddObject",
     "INSERT INTO CompositePageObjects (CompositePageID,AllFolders,FolderID,AllSubjects,SubjectID,Exclude) VALUES "
     "(@composite_page_id,?:5)",
     5},
    {kTopic, "AddCopies",
     "INSERT INTO CompositePageCopiesOverrides (CompositePageID,FolderID,SubjectID,Copies) VALUES (@composite_page_id,?:3)",
     3},
    {kTopic, "AddLabel", "INSERT INTO CompositePageLabels (CompositePageID,SubjectID,Label) VALUES (@composite_page_id,?:2)",
     2},
    {kTopic, "Delete", "DELETE FROM CompositePages WHERE CompositePageID=?", 1},
    {kTopic, "SetKey", "UPDATE CompositePages SET CompositePageKey=? WHERE CompositePageID=?", 2},
    {kTopic, "SetHeader", "UPDATE CompositePages SET Description=?,SubType=?,OnlineOffer=? WHERE CompositePageID=?", 4},
    {kTopic, "SetCopies", "UPDATE CompositePages SET CopiesFromOrder=?,ExtraCopies=? WHERE CompositePageID=?", 3},
    {kTopic, "DeleteObjects", "DELETE FROM CompositePageObjects WHERE CompositePageID=?", 1},
    {kTopic, "DeleteCopies", "DELETE FROM CompositePageCopiesOverrides WHERE CompositePageID=?", 1},
    {kTopic, "DeleteLabels", "DELETE FROM CompositePageLabels WHERE CompositePageID=?", 1},
    {kTopic, "SetObject",
     "INSERT INTO CompositePageObjects (CompositePageID,AllFolders,FolderID,AllSubjects,SubjectID,Exclude) VALUES (?:6)", 6},
    {kTopic, "SetCopiesRow", "INSERT INTO CompositePageCopiesOverrides (CompositePageID,FolderID,SubjectID,Copies) VALUES (?:4)",
     4},
    {kTopic, "SetLabel", "INSERT INTO CompositePageLabels (CompositePageID,SubjectID,Label) VALUES (?:3)", 3},
    {kTopic, "SetVersion",
     "INSERT INTO CompositePageVersions (" ORVANTA_VERSION_COLUMNS
     ") VALUES(?:56) ON DUPLICATE KEY UPDATE Sequence=VALUES(Sequence),Code=VALUES(Code),Description=VALUES(Description),"
     "ImagePose=VALUES(ImagePose),ImagePoseMain=VALUES(ImagePoseMain),ImageView=VALUES(ImageView),"
     "ImageViewMain=VALUES(ImageViewMain),TopRowImagePose=VALUES(TopRowImagePose),TopRowImageView=VALUES(TopRowImageView),"
     "TopRowImageGroup=VALUES(TopRowImageGroup),BottomRowImagePose=VALUES(BottomRowImagePose),"
     "BottomRowImageView=VALUES(BottomRowImageView),BottomRowImageGroup=VALUES(BottomRowImageGroup),"
     "ExcludeOnline=VALUES(ExcludeOnline),PageLayout=VALUES(PageLayout),PageReSize=VALUES(PageReSize),"
     "BlockLayout=VALUES(BlockLayout),MainBlockLayout=VALUES(MainBlockLayout),BoardLayout=VALUES(BoardLayout),"
     "BoardPlace=VALUES(BoardPlace),ForceNonRotated=VALUES(ForceNonRotated),KeepRotatedWithRest=VALUES(KeepRotatedWithRest),"
     "PlaceBottomUp=VALUES(PlaceBottomUp),NoImageBackground=VALUES(NoImageBackground),RowType=VALUES(RowType),"
     "GroupType=VALUES(GroupType),OverlapX=VALUES(OverlapX),OverlapY=VALUES(OverlapY),SameSizeText=VALUES(SameSizeText),"
     "RelativeHeights=VALUES(RelativeHeights),PlaceHead=VALUES(PlaceHead),PlaceFeet=VALUES(PlaceFeet),"
     "Randomize=VALUES(Randomize),RandomizeSeed=VALUES(RandomizeSeed),RandomizeMaxX=VALUES(RandomizeMaxX),"
     "RandomizeMaxY=VALUES(RandomizeMaxY),Sort1Type=VALUES(Sort1Type),Sort1By=VALUES(Sort1By),Sort1Field=VALUES(Sort1Field),"
     "Sort1Ascending=VALUES(Sort1Ascending),Sort2Type=VALUES(Sort2Type),Sort2By=VALUES(Sort2By),"
     "Sort2Field=VALUES(Sort2Field),Sort2Ascending=VALUES(Sort2Ascending),Sort3Type=VALUES(Sort3Type),"
     "Sort3By=VALUES(Sort3By),Sort3Field=VALUES(Sort3Field),Sort3Ascending=VALUES(Sort3Ascending),"
     "Sort4Type=VALUES(Sort4Type),Sort4By=VALUES(Sort4By),Sort4Field=VALUES(Sort4Field),"
     "Sort4Ascending=VALUES(Sort4Ascending),UnmatchedWhat=VALUES(UnmatchedWhat),UnmatchedGetCopy=VALUES(UnmatchedGetCopy)",
     56},
    {kTopic, "DeleteVersions", "DELETE FROM CompositePageVersions WHERE CompositePageID=?", 1},
};

#undef ORVANTA_VERSION_COLUMNS

// The name must match an entry of the table above exactly, since it is looked up as text at run
// time and a misspelling is not caught by the compiler.
std::shared_ptr<sql::PreparedStmt> Statement(const CTheDocumentSQL& backEnd, const char* name)
{
    return backEnd.Statements().Prepare(sql::FindStatement(kTopic, name));
}

// Empty text is stored as NULL, not as an empty string: the last argument of BindValue says
// whether there is a value at all.
void BindText(sql::PreparedStmt& statement, int index, const QString& text)
{
    statement.BindValue(index, sql::Value(text), !text.isEmpty());
}

// The bool parameter matters for the callers that pass a masked bit: any non-zero mask result
// turns into true first, so a flag of 0x200 is stored as 1 and not as 512.
std::int16_t Flag(bool on)
{
    return std::int16_t(on ? 1 : 0);
}

// The columns of one version from index on, in the order of the insert's column list after the
// page id: key, sequence, then the settings.
void BindVersion(sql::PreparedStmt& s, int i, const QString& key, int sequence, const CCompositeVersion& v)
{
    // Sequence 0 is the default version. Its code and description are written as NULL, and
    // LoadComposite relies on the NULL code to recognise the default row when reading.
    const bool isDefault = sequence == 0;
    // The index moves on with each bind, so the order of these lines is the column order and a
    // line can't be moved alone. AddVersion starts at 0; SetVersion starts at 1, as its page id
    // sits at 0.
    s.BindValue(i++, sql::Value(key));
    s.BindValue(i++, sql::Value(std::int16_t(sequence)));
    s.BindValue(i++, sql::Value(v.Code), !isDefault);
    s.BindValue(i++, sql::Value(v.Description), !isDefault);
    // The second choice goes into the columns whose names end in Main, and the main choice into
    // the plain ones. ReadVersion makes the same pairing, so the two must be changed together.
    BindText(s, i++, v.MainChoice.Pose);
    BindText(s, i++, v.SecondChoice.Pose);
    BindText(s, i++, v.MainChoice.View);
    BindText(s, i++, v.SecondChoice.View);
    BindText(s, i++, v.TopRow.Pose);
    BindText(s, i++, v.TopRow.View);
    BindText(s, i++, v.TopRow.Group);
    BindText(s, i++, v.BottomRow.Pose);
    BindText(s, i++, v.BottomRow.View);
    BindText(s, i++, v.BottomRow.Group);
    s.BindValue(i++, sql::Value(Flag(v.ExcludeOnline)));
    const CCompositeDesigns& d = v.Designs;
    BindText(s, i++, d.PageLayout.Text());
    BindText(s, i++, d.PageReSize);
    BindText(s, i++, d.BlockLayout.Text());
    BindText(s, i++, d.MainBlockLayout.Text());
    BindText(s, i++, d.BoardLayout.Text());
    // A place of 0 means none and is stored as NULL.
    s.BindValue(i++, sql::Value(std::int16_t(d.BoardPlace)), d.BoardPlace > 0);
    s.BindValue(i++, sql::Value(Flag(d.Flags & CCompositeDesigns::ForceNonRotated)));
    s.BindValue(i++, sql::Value(Flag(d.Flags & CCompositeDesigns::KeepRotatedWithRest)));
    s.BindValue(i++, sql::Value(Flag(d.Flags & CCompositeDesigns::PlaceBottomUp)));
    s.BindValue(i++, sql::Value(Flag(d.Flags & CCompositeDesigns::NoImageBackground)));
    s.BindValue(i++, sql::Value(std::int16_t(v.GetRowType())));
    s.BindValue(i++, sql::Value(Flag(v.RowOptions & CCompositeVersion::GroupType)));
    s.BindValue(i++, sql::Value(v.OverlapX));
    s.BindValue(i++, sql::Value(v.OverlapY));
    s.BindValue(i++, sql::Value(Flag(v.RowOptions & CCompositeVersion::SameSizeText)));
    s.BindValue(i++, sql::Value(Flag(d.Flags & CCompositeDesigns::RelativeHeights)));
    s.BindValue(i++, sql::Value(d.PlaceHead));
    s.BindValue(i++, sql::Value(d.PlaceFeet));
    s.BindValue(i++, sql::Value(Flag(d.Flags & CCompositeDesigns::Randomize)));
    s.BindValue(i++, sql::Value(std::int32_t(v.RandomizeSeed)));
    s.BindValue(i++, sql::Value(d.RandomizeMaxX));
    s.BindValue(i++, sql::Value(d.RandomizeMaxY));
    // Each key fills four columns, so the sort must have exactly four keys to match Sort1 to
    // Sort4. The settings before them take 37 positions, the keys 16 and the two unmatched options
    // 2, which makes the 55 that AddVersion expects.
    for (const CObjectsSort::Key& k : v.Sort.keys) {
        s.BindValue(i++, sql::Value(std::int16_t(k.type)));
        s.BindValue(i++, sql::Value(std::int16_t(k.by)));
        s.BindValue(i++, sql::Value(k.field));
        s.BindValue(i++, sql::Value(Flag(k.ascending)));
    }
    s.BindValue(i++, sql::Value(std::int16_t(v.Sort.UnmatchedWhat)));
    s.BindValue(i++, sql::Value(Flag(v.Sort.UnmatchedGetCopy)));
}

// A version row of the load, column 0 being VersionKey.
CCompositeVersion ReadVersion(sql::Result& rows)
{
    // Starts behind VersionKey, which LoadComposite reads itself. LoadVersions doesn't select
    // Sequence, so Code follows directly at 1.
    int column = 1;
    // Each call consumes one column, so the reads below must follow the select list of
    // LoadVersions one by one. A value that is rejected still has to be read, or every later
    // setting would come from the wrong column.
    auto next = [&]() {
        sql::Value value;
        rows.GetValue(column++, &value);
        return value;
    };
    auto text = [&]() { return next().ToQString(); };
    // Reads one column as a flag, and advances even where the caller does nothing on false.
    auto on = [&]() { return next().ToInt() != 0; };
    CCompositeVersion v;
    v.Code = text();
    v.Description = text();
    v.MainChoice.Pose = text();
    v.SecondChoice.Pose = text();
    v.MainChoice.View = text();
    v.SecondChoice.View = text();
    v.TopRow.Pose = text();
    v.TopRow.View = text();
    v.TopRow.Group = text();
    v.BottomRow.Pose = text();
    v.BottomRow.View = text();
    v.BottomRow.Group = text();
    v.ExcludeOnline = on();
    CCompositeDesigns& d = v.Designs;
    d.PageLayout = CObjectID(text());
    d.PageReSize = text();
    d.BlockLayout = CObjectID(text());
    d.MainBlockLayout = CObjectID(text());
    d.BoardLayout = CObjectID(text());
    const int place = next().ToInt();
    // Only 0 to 5 are accepted; a stored 7, for example, is read as 0, no place.
    d.BoardPlace = place >= 0 && place <= 5 ? place : 0;
    // Clears whatever a new version starts with, since the lines below only add bits and a flag
    // stored as 0 would otherwise stay on.
    d.Flags = 0;
    if (on())
        d.Flags |= CCompositeDesigns::ForceNonRotated;
    if (on())
        d.Flags |= CCompositeDesigns::KeepRotatedWithRest;
    if (on())
        d.Flags |= CCompositeDesigns::PlaceBottomUp;
    if (on())
        d.Flags |= CCompositeDesigns::NoImageBackground;
    // The column counts row types from 0, RowOptions from 1: a stored 0 becomes 1 and a stored 4
    // becomes 5. Values outside that range are clamped, so -3 gives 1 and 9 gives 5.
    const int rowType = std::clamp(next().ToInt() + 1, 1, 5);
    // This assignment replaces the whole of RowOptions, so it has to come before the option bits
    // are added to it.
    v.RowOptions = std::uint16_t(rowType);
    // Only a stored 1 turns this option on, unlike the other flags, where any non-zero value does.
    if (next().ToInt() == 1)
        v.RowOptions |= CCompositeVersion::GroupType;
    v.OverlapX = next().ToDouble();
    v.OverlapY = next().ToDouble();
    if (on())
        v.RowOptions |= CCompositeVersion::SameSizeText;
    if (on())
        d.Flags |= CCompositeDesigns::RelativeHeights;
    d.PlaceHead = next().ToDouble();
    d.PlaceFeet = next().ToDouble();
    if (on())
        d.Flags |= CCompositeDesigns::Randomize;
    v.RandomizeSeed = next().ToInt();
    d.RandomizeMaxX = next().ToDouble();
    d.RandomizeMaxY = next().ToDouble();
    // The number of extra sort types is asked for once, as the upper bound for the check on each
    // key.
    const int extraTypes = v.Sort.GetExtraTypeCount();
    for (CObjectsSort::Key& k : v.Sort.keys) {
        const int type = next().ToInt();
        // Extra types are numbered upwards from ExtraTypeBase. With three of them, base, base + 1
        // and base + 2 are accepted, while base + 3 falls back to type 0 like any other unknown
        // number.
        const bool extra = type >= CObjectsSort::ExtraTypeBase && type - CObjectsSort::ExtraTypeBase < extraTypes;
        k.type = (type >= 0 && type <= 2) || extra ? type : 0;
        const int by = next().ToInt();
        // Anything but 0 or 1 is read as 0, so a damaged row still gives a usable key.
        k.by = by == 0 || by == 1 ? by : 0;
        k.field = text();
        k.ascending = on();
    }
    const int unmatched = next().ToInt();
    // Accepts 0 to 2 and reads the rest as 0.
    v.Sort.UnmatchedWhat = unmatched >= 0 && unmatched <= 2 ? unmatched : 0;
    v.Sort.UnmatchedGetCopy = on();
    return v;
}

// Writes one row with zero copies for each folder and each subject that is to get none. Without a
// page the parameters are folder, subject and copies at 0, 1 and 2, for AddCopies; with a page its
// id takes 0 and the others move to 1, 2 and 3, for SetCopiesRow.
void WriteCopies(const CTheDocumentSQL& backEnd, const char* name, const CObjectID* page, const CItemsSet& objects)
{
    // With nothing to write, the statement isn't even prepared.
    if (objects.foldersWithoutCopy.IsEmpty() && objects.subjectsWithoutCopy.IsEmpty())
        return;
    auto s = Statement(backEnd, name);
    const int o = page ? 1 : 0;
    if (page)
        BindId(*s, 0, *page);
    // The copies value and the NULL for the unused id are bound once and stay bound through the
    // repeated Execute calls; only the changing id is bound in the loops.
    s->BindValue(o + 2, sql::Value(std::int32_t(0)));
    s->BindValue(o + 1, sql::Value(), false);
    for (const CObjectID& folder : objects.foldersWithoutCopy.Keys()) {
        BindId(*s, o + 0, folder);
        s->Execute();
    }
    // The folder position still holds the last folder of the first loop. It must be set to NULL
    // before the subjects are written, or each subject row would name that folder too.
    s->BindValue(o + 0, sql::Value(), false);
    for (const CObjectID& subject : objects.subjectsWithoutCopy.Keys()) {
        BindId(*s, o + 1, subject);
        s->Execute();
    }
}

// Takes the page in the same way as WriteCopies: null for AddLabel, which leaves subject and label
// at 0 and 1, or an id for SetLabel, which moves them to 1 and 2.
void WriteLabels(const CTheDocumentSQL& backEnd, const char* name, const CObjectID* page, const CItemsSet& objects)
{
    if (objects.Labels().empty())
        return;
    auto s = Statement(backEnd, name);
    const int o = page ? 1 : 0;
    if (page)
        BindId(*s, 0, *page);
    for (const auto& label : objects.Labels()) {
        BindId(*s, o + 0, label.first);
        s->BindValue(o + 1, sql::Value(label.second));
        s->Execute();
    }
}

} // namespace

// Returns the cached record itself, not a copy, so the setters can change it in place. The
// reference must not be kept beyond DeleteComposite, which erases the record. An id without a row
// gives an empty record, which is cached as well.
CCompositeRecord& CTheDocumentSQL::LoadComposite(const CObjectID& composite) const
{
    CompositeCache& cache = *m_compositeCache;
    const auto held = cache.records.find(composite);
    if (held != cache.records.end())
        return held->second;

    // The record is built up locally and enters the cache only at the end, so a query that throws
    // leaves no half-filled record behind to be taken for a loaded one.
    CCompositeRecord record;
    CItemsSet& objects = record.Objects;
    {
        auto s = Statement(*this, "Load");
        BindId(*s, 0, composite);
        std::unique_ptr<sql::Result> rows = s->Execute();
        bool first = true;
        while (rows->Next()) {
            sql::Value v[12];
            for (int i = 0; i < 12; ++i)
                rows->GetValue(i, &v[i]);
            // The join repeats the page's own columns on each object row, so they are taken from
            // the first row only. A page without objects still yields one row, with its object
            // columns NULL, and so keeps its header.
            if (first) {
                record.Key = v[0].ToQString();
                record.Description = v[1].ToQString();
                record.SubType = v[2].ToQString();
                record.OnlineOffer = v[3].ToInt();
                objects.copiesFromOrder = v[4].ToInt() != 0;
                objects.extraCopies = std::int16_t(v[6].ToInt());
                first = false;
            }
            const bool exclude = v[11].ToInt() != 0;
            // An empty id in a list stands for all folders or all subjects. The two "all" flags
            // are tested before the ids, so a row that has AllFolders set and also names a folder
            // counts as all folders. Exclude then picks the list the entry goes to.
            if (v[7].ToInt() != 0)
                (exclude ? objects.excludedFolders : objects.includedFolders).append(CObjectID());
            else if (v[9].ToInt() != 0)
                (exclude ? objects.excludedSubjects : objects.includedSubjects).append(CObjectID());
            else if (!v[8].IsNull())
                (exclude ? objects.excludedFolders : objects.includedFolders).append(IdText(v[8]));
            else if (!v[10].IsNull())
                (exclude ? objects.excludedSubjects : objects.includedSubjects).append(IdText(v[10]));
        }
    }
    {
        auto s = Statement(*this, "LoadCopies");
        BindId(*s, 0, composite);
        std::unique_ptr<sql::Result> rows = s->Execute();
        while (rows->Next()) {
            sql::Value folder, subject, copies;
            rows->GetValue(0, &folder);
            rows->GetValue(1, &subject);
            rows->GetValue(2, &copies);
            // Only overrides of zero copies have a place in the set; a row with 3 copies, say, is
            // passed over.
            if (copies.ToInt() != 0)
                continue;
            if (!folder.IsNull())
                objects.foldersWithoutCopy.Insert(IdText(folder));
            if (!subject.IsNull())
                objects.subjectsWithoutCopy.Insert(IdText(subject));
        }
    }
    {
        auto s = Statement(*this, "LoadLabels");
        BindId(*s, 0, composite);
        std::unique_ptr<sql::Result> rows = s->Execute();
        while (rows->Next()) {
            sql::Value subject, label;
            rows->GetValue(0, &subject);
            rows->GetValue(1, &label);
            if (!subject.IsNull())
                objects.SetName(IdText(subject), label.ToQString());
        }
    }
    {
        auto s = Statement(*this, "LoadVersions");
        BindId(*s, 0, composite);
        std::unique_ptr<sql::Result> rows = s->Execute();
        CCompositeVersions versions;
        while (rows->Next()) {
            // The key and the code are read here ahead of ReadVersion, which reads the code again
            // as its first column. A NULL code marks the default version, whatever key its row
            // has.
            sql::Value key, code;
            rows->GetValue(0, &key);
            rows->GetValue(1, &code);
            const CCompositeVersion version = ReadVersion(*rows);
            // A keyed entry under the empty key could never be read back: the default takes it.
            versions.Set(code.IsNull() ? QString() : key.ToQString(), version);
        }
        record.Versions = versions;
    }
    return cache.records[composite] = record;
}

// Reads the ids of the job on first use and then keeps them. The caller gets the cached list
// itself, so a change made through the reference changes the cache.
SortedIdList& CTheDocumentSQL::GetCompositeIdList() const
{
    SortedIdList& ids = m_compositeCache->ids;
    if (!ids.IsLoaded()) {
        ids.Reset();
        ids = ReadJobIds(*Statement(*this, "Ids"), std::int32_t(GetOpenJobID()));
    }
    return ids;
}

// Hands out the ids as a list of its own type, by value, so callers can't disturb the cached one.
CObjectIDList CTheDocumentSQL::GetComposites() const
{
    return GetCompositeIdList().List();
}

// May run the full load of the page just for its key, which then serves later calls for its other
// parts.
QString CTheDocumentSQL::GetCompositeKey(const CObjectID& composite)
{
    return LoadComposite(composite).Key;
}

// Every row has its key from the insert.
QString CTheDocumentSQL::EnsureCompositeKey(const CObjectID& composite)
{
    return GetCompositeKey(composite);
}

// Asks the database each time and doesn't look at the cached records. The job id is part of the
// search, so a page of another job with the same key isn't found.
CObjectID CTheDocumentSQL::FindCompositeByKey(const QString& key) const
{
    return FindJobIdByKey(*Statement(*this, "FindByKey"), std::int32_t(GetOpenJobID()), key);
}

// Returned by value, as are the objects and versions below, so a change to the result reaches
// neither the cache nor the database; that takes the matching setter.
CCompositeHeader CTheDocumentSQL::GetCompositeHeader(const CObjectID& composite) const
{
    return LoadComposite(composite).GetHeader();
}

CItemsSet CTheDocumentSQL::GetCompositeObjects(const CObjectID& composite) const
{
    return LoadComposite(composite).Objects;
}

CCompositeVersions CTheDocumentSQL::GetComposite(const CObjectID& composite) const
{
    return LoadComposite(composite).Versions;
}

CObjectID CTheDocumentSQL::AddComposite(const CCompositeHeader& header, const CItemsSet& objects,
                                        const CCompositeVersions& versions)
{
    // The column keeps 255 characters: the cache holds the same text.
    CCompositeHeader stored = header;
    // A text of 300 characters is cut to its first 255 before it is bound, and the same cut text
    // goes into the cache, so the page reads the same now and after a reload.
    stored.Description = header.Description.left(kDescriptionLength);
    CObjectID id;
    QString key;
    // The id and key are declared outside the transaction because the cache and the event need
    // them once it is done.
    sql::RunTransaction(Server(), [&] {
        auto add = Statement(*this, "Add");
        add->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
        BindText(*add, 1, stored.Description);
        BindText(*add, 2, stored.SubType);
        add->BindValue(3, sql::Value(std::int32_t(stored.OnlineOffer)));
        add->BindValue(4, sql::Value(Flag(objects.copiesFromOrder)));
        add->BindValue(5, sql::Value(std::int16_t(objects.extraCopies)));
        add->Execute();
        // Must follow the page insert directly. LAST_INSERT_ID changes with a later insert that
        // generates an id, so the page id is kept in a session variable that the child inserts
        // use.
        Statement(*this, "RememberId")->Execute();
        const QStringList& keys = versions.Keys();
        // A page with neither a set default nor any keyed version gets no version rows.
        if (versions.Default().IsSet() || !keys.isEmpty()) {
            auto version = Statement(*this, "AddVersion");
            // Runs over the default and then the keys, hence one step more than there are keys.
            // For keys A and B the rows are default, A and B with sequences 0, 1 and 2, and
            // loading by Sequence restores that order.
            for (int i = 0; i <= keys.size(); ++i) {
                const QString versionKey = i == 0 ? QString() : keys.at(i - 1);
                BindVersion(*version, 0, versionKey, i, versions.Get(versionKey));
                version->Execute();
            }
        }
        // The null page selects the parameter layout without a page id, in step with the Add
        // statements.
        WriteItemsSetRows(*Statement(*this, "AddObject"), nullptr, objects);
        WriteCopies(*this, "AddCopies", nullptr, objects);
        WriteLabels(*this, "AddLabel", nullptr, objects);
        // Read back as the id in the text form that the cache is keyed by.
        id = IdText(Statement(*this, "RememberedId")->Execute()->GetSingleValue());
        // The key is made by the database during the insert, so it has to be fetched before the
        // record can be cached.
        auto readKey = Statement(*this, "ReadKey");
        BindId(*readKey, 0, id);
        key = readKey->Execute()->GetSingleValue().ToQString();
    });

    CompositeCache& cache = *m_compositeCache;
    CCompositeRecord record;
    record.Key = key;
    record.SetHeader(stored);
    record.Objects = objects;
    record.Versions = versions;
    // If the ids haven't been read yet they are left alone: a list holding only this page would
    // look loaded, whereas the first read finds the new row anyway.
    if (cache.ids.IsLoaded())
        cache.ids.Append(id);
    cache.records[id] = record;
    AddCompositeEvent event(id);
    RaiseEvent(event);
    return id;
}

// Deletes the page row alone by statement, then drops the page from the id list, the tweaks and
// the records before the event is raised, so listeners no longer find it there.
void CTheDocumentSQL::DeleteComposite(const CObjectID& composite)
{
    auto s = Statement(*this, "Delete");
    BindId(*s, 0, composite);
    s->Execute();
    CompositeCache& cache = *m_compositeCache;
    if (cache.ids.IsLoaded())
        cache.ids.Remove(composite);
    // The schema takes every version's tweaks along, not only the default version's.
    for (auto it = cache.tweaks.begin(); it != cache.tweaks.end();)
        it = it->first.first == composite ? cache.tweaks.erase(it) : std::next(it);
    // Ends the life of any reference LoadComposite gave out for this page.
    cache.records.erase(composite);
    RemoveCompositeEvent event(composite);
    RaiseEvent(event);
}

// Gives the page a new random key, made here and not by the database as on insert, and returns it.
QString CTheDocumentSQL::SetCompositeKey(const CObjectID& composite)
{
    const QString key = MakeRandomKey();
    auto s = Statement(*this, "SetKey");
    s->BindValue(0, sql::Value(key));
    BindId(*s, 1, composite);
    s->Execute();
    CompositeCache& cache = *m_compositeCache;
    // A page that isn't cached is not loaded for this; its next load reads the new key from the
    // row.
    const auto held = cache.records.find(composite);
    if (held != cache.records.end())
        held->second.Key = key;
    return key;
}

void CTheDocumentSQL::SetCompositeHeader(const CObjectID& composite, const CCompositeHeader& header)
{
    CCompositeHeader stored = header;
    stored.Description = header.Description.left(kDescriptionLength);
    auto s = Statement(*this, "SetHeader");
    BindText(*s, 0, stored.Description);
    BindText(*s, 1, stored.SubType);
    s->BindValue(2, sql::Value(std::int32_t(stored.OnlineOffer)));
    BindId(*s, 3, composite);
    s->Execute();
    // If the page isn't cached yet this loads it whole, so the cache never holds a record with
    // only a header. SetCompositeObjects and SetCompositeVersions use the same step.
    LoadComposite(composite).SetHeader(stored);
    CompositeChangedEvent changed(composite);
    RaiseEvent(changed);
    // Raised on every header write, even when the description is the same as before.
    CompositeNameChangedEvent named(composite);
    RaiseEvent(named);
}

// Replaces the whole set and doesn't merge: a folder, subject, zero-copy entry or label missing
// from the objects given is gone afterwards.
void CTheDocumentSQL::SetCompositeObjects(const CObjectID& composite, const CItemsSet& objects)
{
    sql::RunTransaction(Server(), [&] {
        auto copies = Statement(*this, "SetCopies");
        copies->BindValue(0, sql::Value(Flag(objects.copiesFromOrder)));
        copies->BindValue(1, sql::Value(std::int16_t(objects.extraCopies)));
        BindId(*copies, 2, composite);
        copies->Execute();
        // The old rows must go before the new ones are written, since the inserts that follow are
        // plain ones and don't update existing rows. Being in the same transaction, a failed
        // insert also undoes the deletes.
        for (const char* name : {"DeleteObjects", "DeleteCopies", "DeleteLabels"}) {
            auto remove = Statement(*this, name);
            BindId(*remove, 0, composite);
            remove->Execute();
        }
        WriteItemsSetRows(*Statement(*this, "SetObject"), &composite, objects);
        WriteCopies(*this, "SetCopiesRow", &composite, objects);
        WriteLabels(*this, "SetLabel", &composite, objects);
    });
    LoadComposite(composite).Objects = objects;
    CompositeChangedEvent changed(composite);
    RaiseEvent(changed);
    CompositeItemsChangedEvent items(composite, objects);
    RaiseEvent(items);
}

// Updates or inserts the versions that are set, then deletes the page's other rows. A kept version
// is thus changed in its existing row and not deleted and inserted anew.
void CTheDocumentSQL::SetCompositeVersions(const CObjectID& composite, const CCompositeVersions& versions)
{
    sql::RunTransaction(Server(), [&] {
        QStringList written;
        const QStringList& keys = versions.Keys();
        if (versions.Default().IsSet() || !keys.isEmpty()) {
            auto upsert = Statement(*this, "SetVersion");
            // Bound once for all versions; BindVersion starts at 1 and leaves it in place.
            BindId(*upsert, 0, composite);
            for (int i = 0; i <= keys.size(); ++i) {
                const QString versionKey = i == 0 ? QString() : keys.at(i - 1);
                const CCompositeVersion version = versions.Get(versionKey);
                // An unset version gets no row and isn't listed as written, so a row it had
                // earlier is removed below. The sequence still counts it: with the default unset,
                // keys A and B are written with 1 and 2.
                if (!version.IsSet())
                    continue;
                BindVersion(*upsert, 1, versionKey, i, version);
                upsert->Execute();
                written.append(versionKey);
            }
        }
        // An empty list needs its own statement, because NOT IN () isn't valid SQL.
        if (written.isEmpty()) {
            auto remove = Statement(*this, "DeleteVersions");
            BindId(*remove, 0, composite);
            remove->Execute();
            // Leaves only the lambda; the cache update and the events after the transaction still
            // take place.
            return;
        }
        // One marker per kept key: the keys never become part of the text.
        QByteArray text = "DELETE FROM CompositePageVersions WHERE CompositePageID=? AND VersionKey NOT IN (";
        // For three kept keys this gives ?,?,? and, with the page id in front, four parameters in
        // total.
        for (int i = 0; i < written.size(); ++i)
            text += i ? ",?" : "?";
        text += ")";
        auto remove = Statements().Prepare(text, 1 + written.size());
        BindId(*remove, 0, composite);
        for (int i = 0; i < written.size(); ++i)
            remove->BindValue(1 + i, sql::Value(written.at(i)));
        remove->Execute();
    });
    LoadComposite(composite).Versions = versions;
    CompositeChangedEvent changed(composite);
    RaiseEvent(changed);
    CompositeVersionsChangedEvent event(composite, versions);
    RaiseEvent(event);
}

// Resolves the full membership and returns only the members part of it.
CompositeIdSet CTheDocumentSQL::GetCompositeSubjects(const CObjectID& composite) const
{
    return GetCompositeMembers(composite).members;
}

// Excludes win over includes whatever their order.
CompositeMembers CTheDocumentSQL::GetCompositeMembers(const CObjectID& composite) const
{
    // A copy: the cached record is not held across the reads that follow.
    return ResolveCompositeMembers(*this, CItemsSet(LoadComposite(composite).Objects),
                                   [this](const CObjectID& subject) { return !SubjectHasMatchedImages(subject); });
}

// Changes only the records already cached, with no write and no event. The folder flag tells
// whether the id is to be dropped as a folder or as a subject.
void CTheDocumentSQL::ForgetInCompositePages(const CObjectID& id, bool folder)
{
    for (auto& held : m_compositeCache->records)
        ForgetInItemsSet(held.second.Objects, id, folder);
}
