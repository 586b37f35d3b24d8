// The database back end's image matches: the match cache over ImageMatches, matching by position
// and by key, locks and primaries, slides with their batched writes, and blank images.
#include "document/sql/documentsql.h"

#include "core/myexception.h"
#include "document/documentevents.h"
#include "document/imagesource.h"
#include "document/poses.h"
#include "document/matchevents.h"
#include "document/sql/imagestopic.h"
#include "document/sql/matchestopic.h"
#include "platform/registry/profile.h"
#include "sql/server.h"
#include "sql/statementcache.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Keeps match records in memory, filled from the tables on first use, and answers match questions
// from them. A change takes a copy of a record, alters it and hands it to StoreImageMatch, which
// writes the row, or only notes the key while writes are held, and then updates the cache. Noted
// keys reach the table later through FlushImageMatches, in batches. Slides carry a match from
// entry to entry over the individual images, with writes held and change events raised at the end.
// An object's images come from an index per target, sorted on demand and kept until a match enters
// or leaves that target.
const char kUpsertColumns[] = "INSERT INTO ImageMatches (ImageID,IsLocked,IsPrimary,SubjectID,FamilyID,FolderID,Miscellaneous) VALUES";
const char kUpsertTail[] = " ON DUPLICATE KEY UPDATE IsLocked=VALUES(IsLocked),IsPrimary=VALUES(IsPrimary),SubjectID=VALUES("
                           "SubjectID),FamilyID=VALUES(FamilyID),FolderID=VALUES(FolderID),Miscellaneous=VALUES(Miscellaneous)";

// Read from the profile at each call, so a changed setting counts from the next match on. Without
// an entry the answer is false.
bool MatchTableSlide()
{
    return GetProfileInt(QStringLiteral("Settings"), QStringLiteral("MatchTableSlide"), 0) != 0;
}

// The kinds whose target is an object id. Only these have index sets and sorted lists; a
// miscellaneous match carries text instead and is in neither.
bool HasTarget(std::int32_t kind)
{
    return kind == MatchFolder || kind == MatchSubject || kind == MatchFamily;
}

// The seven values of a record's row, bound from first on.
void BindMatchRow(sql::PreparedStmt& statement, int first, const CObjectID& key, const CImageMatchRecord& record)
{
    // At most one of the last four columns gets a value, chosen by the kind; Records() later tells
    // the kind from the column that is not NULL. A subject, family or folder match with an empty
    // target fills none of them.
    const bool target = !record.target.IsEmpty();
    statement.BindValue(first, sql::Value(key.Text()), !key.IsEmpty());
    statement.BindValue(first + 1, sql::Value(std::int16_t(record.IsLocked() ? 1 : 0)));
    statement.BindValue(first + 2, sql::Value(std::int16_t(record.IsPrimary() ? 1 : 0)));
    statement.BindValue(first + 3, sql::Value(record.target.Text()), target && record.kind == MatchSubject);
    statement.BindValue(first + 4, sql::Value(record.target.Text()), target && record.kind == MatchFamily);
    statement.BindValue(first + 5, sql::Value(record.target.Text()), target && record.kind == MatchFolder);
    // Bound by kind alone, so an empty text still counts as a miscellaneous match. UTF-8 here
    // pairs with fromUtf8 in Records().
    statement.BindValue(first + 6, sql::Value(record.miscellaneous.toUtf8().toStdString()), record.kind == MatchMiscellaneous);
}

} // namespace

const std::vector<sql::NamedStatement>& CMatchRowsTopic::Statements()
{
    // The number closing an entry is its count of bound values. Load starts from Images with a
    // LEFT JOIN, so an image without a match row still yields a record, with NULL in the match
    // columns. Its column order must agree with v[0] to v[6] in Records().
    static const std::vector<sql::NamedStatement> statements{
        {kTopic, "Load",
         "SELECT ImageID,m.IsLocked,m.IsPrimary,m.SubjectID,m.FamilyID,m.FolderID,m.Miscellaneous FROM Images AS i LEFT "
         "JOIN ImageMatches AS m USING (ImageID) WHERE JobID=?",
         1},
        {kTopic, "Upsert",
         "INSERT INTO ImageMatches (ImageID,IsLocked,IsPrimary,SubjectID,FamilyID,FolderID,Miscellaneous) VALUES(?:7) ON "
         "DUPLICATE KEY UPDATE IsLocked=VALUES(IsLocked),IsPrimary=VALUES(IsPrimary),SubjectID=VALUES(SubjectID),FamilyID="
         "VALUES(FamilyID),FolderID=VALUES(FolderID),Miscellaneous=VALUES(Miscellaneous)",
         7},
        {kTopic, "Delete", "DELETE FROM ImageMatches WHERE ImageID=?", 1},
        // Blank placeholders only: individual images without a file and without a thumbnail.
        {kTopic, "Blanks",
         "SELECT ImageID FROM Images AS Matches LEFT JOIN ImageBitmaps USING (ImageID) WHERE JobID=? AND Type=-2 AND "
         "Filename IS NULL AND ISNULL(Thumbnail) ORDER BY Number,ImageID",
         1},
    };
    return statements;
}

// Empties the cache without reading anything; the next Records() call loads it again. References
// obtained from Records(), Record(), Index() or Sorted() must not be used after this.
void CMatchRowsTopic::Clear()
{
    m_records.clear();
    m_indexes.clear();
    m_sorted.clear();
    m_stale = true;
}

// Loads the open job's records at the first call after Clear() and fills the target indexes along
// the way. Later calls return the map at once.
std::map<CObjectID, CImageMatchRecord, ObjectIDOrder>& CMatchRowsTopic::Records()
{
    if (!m_stale)
        return m_records;
    // A load that threw halfway leaves m_stale set and partial contents behind, so both maps are
    // emptied before reading again.
    m_records.clear();
    m_indexes.clear();
    auto statement = Prepare("Load");
    statement->BindValue(0, sql::Value(std::int32_t(Document().GetOpenJobID())));
    std::unique_ptr<sql::Result> rows = statement->Execute();
    // One set of values for every row: GetValue overwrites them.
    sql::Value v[7];
    while (rows->Next()) {
        for (int i = 0; i < 7; ++i)
            rows->GetValue(i, &v[i]);
        CImageMatchRecord record;
        record.key = CObjectID(v[0].ToQString());
        record.imageText = record.key.Text();
        // The first column that is not NULL decides, in the order subject, family, folder,
        // miscellaneous. With all four NULL the record keeps its default kind.
        if (!v[3].IsNull()) {
            record.kind = MatchSubject;
            record.target = CObjectID(v[3].ToQString());
        } else if (!v[4].IsNull()) {
            record.kind = MatchFamily;
            record.target = CObjectID(v[4].ToQString());
        } else if (!v[5].IsNull()) {
            record.kind = MatchFolder;
            record.target = CObjectID(v[5].ToQString());
        } else if (!v[6].IsNull()) {
            record.kind = MatchMiscellaneous;
            record.miscellaneous = QString::fromUtf8(v[6].ToCStringA());
        }
        if (v[1].ToInt())
            record.flags |= MatchFlagLocked;
        if (v[2].ToInt())
            record.flags |= MatchFlagPrimary;
        if (HasTarget(record.kind))
            m_indexes[record.kind][record.target].insert(record.key);
        // The rows mostly come in id order: the end is the usual place.
        const CObjectID key = record.key;
        // The key is a separate copy because the record that holds it is moved from in this very
        // call.
        m_records.insert_or_assign(m_records.end(), key, std::move(record));
    }
    // Set only after the last row, so a failed load is not mistaken for a complete one.
    m_stale = false;
    return m_records;
}

// Finds or creates: a key that is not in the cache gets a default record, so even a mere question
// can add an entry. The reference stays good until that record is erased or the cache cleared,
// since std::map does not move its elements.
CImageMatchRecord& CMatchRowsTopic::Record(const CObjectID& key)
{
    auto& records = Records();
    auto it = records.find(key);
    if (it == records.end())
        it = records.emplace(key, CImageMatchRecord()).first;
    return it->second;
}

// Does not load the cache, so Records() or Record() must have run first; otherwise the set may be
// empty although the table holds matches. An unknown target gets a new empty set.
std::set<CObjectID, ObjectIDOrder>& CMatchRowsTopic::Index(std::int32_t kind, const CObjectID& target)
{
    return m_indexes[kind][target];
}

// Discards only the ordered list of one target. The index set stays, and SortedMatches builds the
// list from it again when next asked.
void CMatchRowsTopic::DropSorted(std::int32_t kind, const CObjectID& target)
{
    m_sorted[kind].erase(target);
}

std::map<CObjectID, CObjectIDList, ObjectIDOrder>& CMatchRowsTopic::Sorted(std::int32_t kind)
{
    return m_sorted[kind];
}

// The cache and its writes.

// The row is written first (or the key left pending during a slide); the cache follows only a
// write that went through.
void CTheDocumentSQL::StoreImageMatch(const CObjectID& key, const CImageMatchRecord& record)
{
    // While writes are held only the key is noted. The flush reads the record from the cache, so a
    // key changed three times in one slide is written once, with its last state.
    if (m_matches->deferWrites) {
        m_matches->pending.insert(key);
    } else if (record.kind != MatchNone) {
        auto statement = Statements().Prepare(sql::FindStatement(CMatchRowsTopic::kTopic, "Upsert"));
        BindMatchRow(*statement, 0, key, record);
        statement->Execute();
    } else {
        // No match means no row, which is how Load reports it too. Locked or primary flags on such
        // a record therefore live only in the cache.
        auto statement = Statements().Prepare(sql::FindStatement(CMatchRowsTopic::kTopic, "Delete"));
        statement->BindValue(0, sql::Value(key.Text()));
        statement->Execute();
    }
    // The passed record must not be this cached one itself: the old state would be gone, the
    // comparison below would find no difference and the indexes would not follow. Callers
    // therefore edit a copy.
    CImageMatchRecord& current = m_matches->Record(key);
    // Going from subject A to subject B takes the key out of A's set, adds it to B's and drops
    // both sorted lists. A change of flags or text alone leaves the lists as they are, which
    // SetMatchPrimary relies on while walking one.
    if (current.kind != record.kind || current.target != record.target) {
        if (HasTarget(current.kind)) {
            m_matches->Index(current.kind, current.target).erase(key);
            m_matches->DropSorted(current.kind, current.target);
            m_images->poses.erase(key);
        }
        if (HasTarget(record.kind)) {
            m_matches->Index(record.kind, record.target).insert(key);
            m_matches->DropSorted(record.kind, record.target);
        }
    }
    current = record;
}

// At most one batch of pending keys: their deletions in one statement with the ids bound, their
// upserts in one multi-row statement. The keys stay pending until both statements went through
// (deferred: until the upserts were sent; their failure fails the transaction they are in).
bool CTheDocumentSQL::FlushImageMatches(int most, bool deferred)
{
    if (m_matches->pending.empty())
        return false;
    // taken holds the keys of this batch and is split into deletions and rows; dropped holds
    // pending keys that no longer have a record.
    std::vector<CObjectID> taken, dropped, deletions, rows;
    auto& records = m_matches->Records();
    for (const CObjectID& key : m_matches->pending) {
        // Dropped keys do not count towards the limit. The limit must be above zero: with 0 no key
        // is taken, the result stays true and the callers' flush loops would not end.
        if (int(taken.size()) == most)
            break;
        // find() instead of Record(), which would create a record for an image that has gone.
        auto it = records.find(key);
        if (it == records.end()) {
            dropped.push_back(key);
            continue;
        }
        taken.push_back(key);
        (it->second.kind == MatchNone ? deletions : rows).push_back(key);
    }
    // Erased after the loop, because erasing from the set while walking it would invalidate the
    // loop's iterator.
    for (const CObjectID& key : dropped)
        m_matches->pending.erase(key);
    if (!deletions.empty()) {
        // One placeholder per id: two deletions give "IN (?,?)".
        QByteArray text = "DELETE FROM ImageMatches WHERE ImageID IN (";
        for (size_t i = 0; i < deletions.size(); ++i)
            text += i ? ",?" : "?";
        text += ")";
        auto statement = Statements().Prepare(text, int(deletions.size()));
        for (size_t i = 0; i < deletions.size(); ++i)
            statement->BindValue(int(i), sql::Value(deletions[i].Text()));
        statement->Execute();
    }
    if (!rows.empty()) {
        QByteArray text = kUpsertColumns;
        text += sql::RepeatedRows("(?,?,?,?,?,?,?)", ",(?,?,?,?,?,?,?)", int(rows.size()));
        text += kUpsertTail;
        // Batches of one size share the cached statement.
        auto statement = Statements().Prepare(text, int(rows.size() * 7));
        // Each row takes seven values, so row i starts at i * 7: the third row (i = 2) fills
        // places 14 to 20.
        for (size_t i = 0; i < rows.size(); ++i)
            BindMatchRow(*statement, int(i * 7), rows[i], records.at(rows[i]));
        if (deferred)
            statement->ExecuteDeferred();
        else
            statement->Execute();
    }
    // Reached only if neither statement threw. After a failure the whole batch stays pending and
    // can be sent again, since repeating a deletion or an upsert of the same values ends in the
    // same rows.
    for (const CObjectID& key : taken)
        m_matches->pending.erase(key);
    // True asks the caller to come again: with five pending keys and a limit of three, the first
    // call returns true and the second false.
    return !m_matches->pending.empty();
}

// Gives a new image an empty record in the loaded cache, replacing one already under that id. A
// stale cache is left alone, as the next load reads the images anyway. No match row is written.
void CTheDocumentSQL::EnterNewImageMatch(const CObjectID& image)
{
    if (m_matches->IsStale())
        return;
    CImageMatchRecord record;
    record.key = image;
    record.imageText = image.Text();
    m_matches->Records()[image] = record;
}

// Takes an image out of the cache only; nothing is deleted from the table here. The sorted list
// and index entry go first because they are found through the record's kind and target.
void CTheDocumentSQL::ForgetImageMatch(const CObjectID& image)
{
    auto& records = m_matches->Records();
    auto it = records.find(image);
    if (it == records.end())
        return;
    if (HasTarget(it->second.kind)) {
        m_matches->DropSorted(it->second.kind, it->second.target);
        m_matches->Index(it->second.kind, it->second.target).erase(image);
    }
    records.erase(it);
    // Without this a later flush would still come across the key of an image that is gone.
    m_matches->pending.erase(image);
}

// The copy gets the same target, text and lock but not the primary flag, so that one object does
// not end up with two primary images.
void CTheDocumentSQL::CopyImageMatch(const CObjectID& copy, const CObjectID& source)
{
    CImageMatchRecord record = m_matches->Record(source);
    record.flags &= ~MatchFlagPrimary;
    StoreImageMatch(copy, record);
}

void CTheDocumentSQL::RaiseMatchChanged(const CObjectID& key)
{
    MatchChangedEvent changed(key);
    RaiseEvent(changed);
}

// The interface.

bool CTheDocumentSQL::IsMatchTableLocked() const
{
    return false;
}

// This back end has no lock for the whole table: the setter ignores its argument and the getter
// answers false. Locks exist per entry, through SetMatchLocked.
void CTheDocumentSQL::SetMatchTableLocked(bool) {}

// The keys of the match table are the ids of the individual images themselves; GetMatchTableKey
// returns its argument for the same reason.
CObjectIDList CTheDocumentSQL::GetMatchTableKeys() const
{
    return GetImages(ImageTypeIndividual);
}

// Overwrites whatever the entry held, even if it was locked, and clears the lock. The primary flag
// stays. Unlike MatchImageByKey it never slides other matches.
void CTheDocumentSQL::MatchImageAt(int position, std::int32_t kind, const CObjectID& target, const QString& text)
{
    const CObjectID key = GetImageAt(ImageTypeIndividual, position);
    CImageMatchRecord record = m_matches->Record(key);
    record.flags &= ~MatchFlagLocked;
    record.kind = kind;
    record.target = target;
    record.miscellaneous = text;
    StoreImageMatch(key, record);
    RaiseMatchChanged(key);
}

void CTheDocumentSQL::MatchImageToNone(int number)
{
    MatchImageAt(number, MatchNone, CObjectID(), QString());
}

void CTheDocumentSQL::MatchImageToFolder(int number, const CObjectID& folder)
{
    MatchImageAt(number, MatchFolder, folder, QString());
}

void CTheDocumentSQL::MatchImageToSubject(int number, const CObjectID& subject)
{
    MatchImageAt(number, MatchSubject, subject, QString());
}

void CTheDocumentSQL::MatchImageToFamily(int number, const CObjectID& family)
{
    MatchImageAt(number, MatchFamily, family, QString());
}

void CTheDocumentSQL::MatchImageToMiscellaneous(int number, const QString& text)
{
    MatchImageAt(number, MatchMiscellaneous, CObjectID(), text);
}

bool CTheDocumentSQL::HasMatchData(const CObjectID& entry) const
{
    return m_matches->Record(entry).HasImage();
}

bool CTheDocumentSQL::IsMatched(const CObjectID& entry) const
{
    return m_matches->Record(entry).kind != MatchNone;
}

bool CTheDocumentSQL::IsMatchedToFolder(const CObjectID& entry) const
{
    return m_matches->Record(entry).kind == MatchFolder;
}

bool CTheDocumentSQL::IsMatchedToSubject(const CObjectID& entry) const
{
    return m_matches->Record(entry).kind == MatchSubject;
}

bool CTheDocumentSQL::IsMatchedToFamily(const CObjectID& entry) const
{
    return m_matches->Record(entry).kind == MatchFamily;
}

bool CTheDocumentSQL::IsMatchedToMiscellaneous(const CObjectID& entry) const
{
    return m_matches->Record(entry).kind == MatchMiscellaneous;
}

bool CTheDocumentSQL::IsMatchLocked(const CObjectID& entry) const
{
    return m_matches->Record(entry).IsLocked();
}

bool CTheDocumentSQL::IsMatchPrimary(const CObjectID& entry) const
{
    return m_matches->Record(entry).IsPrimary();
}

// The image's index, or -1 for an entry without an image.
int CTheDocumentSQL::GetMatchNumber(const CObjectID& entry) const
{
    const CImageMatchRecord& record = m_matches->Record(entry);
    return record.HasImage() ? GetImageIndex(CObjectID(record.imageText)) : -1;
}

// Answers for any kind without throwing: a miscellaneous match gives its type with an empty id, an
// unmatched entry a default key.
CTypedObjectID CTheDocumentSQL::GetMatchObjectKey(const CObjectID& entry) const
{
    const CImageMatchRecord& record = m_matches->Record(entry);
    switch (record.kind) {
    case MatchFolder: return CTypedObjectID(OT_FOLDER, record.target);
    case MatchSubject: return CTypedObjectID(OT_SUBJECT, record.target);
    case MatchFamily: return CTypedObjectID(OT_FAMILY, record.target);
    case MatchMiscellaneous: return CTypedObjectID(OT_MISC, CObjectID());
    default: return CTypedObjectID();
    }
}

// Throws unless the entry is matched to a folder, so ask IsMatchedToFolder first or use
// GetMatchObjectKey. The subject and family getters below behave alike for their kinds.
CObjectID CTheDocumentSQL::GetMatchFolder(const CObjectID& entry) const
{
    const CImageMatchRecord& record = m_matches->Record(entry);
    if (record.kind != MatchFolder)
        throw CMyException(E_FAIL, "E_FAIL", "documentmatchsql", 340);
    return record.target;
}

CObjectID CTheDocumentSQL::GetMatchSubject(const CObjectID& entry) const
{
    const CImageMatchRecord& record = m_matches->Record(entry);
    if (record.kind != MatchSubject)
        throw CMyException(E_FAIL, "E_FAIL", "documentmatchsql", 349);
    return record.target;
}

CObjectID CTheDocumentSQL::GetMatchFamily(const CObjectID& entry) const
{
    const CImageMatchRecord& record = m_matches->Record(entry);
    if (record.kind != MatchFamily)
        throw CMyException(E_FAIL, "E_FAIL", "documentmatchsql", 358);
    return record.target;
}

// Changes the text and leaves the kind alone. BindMatchRow writes the text only for a
// miscellaneous match, so for other kinds it stays in the cache.
void CTheDocumentSQL::SetMatchMiscellaneous(const CObjectID& entry, const QString& text)
{
    CImageMatchRecord record = m_matches->Record(entry);
    record.miscellaneous = text;
    StoreImageMatch(entry, record);
    RaiseMatchChanged(entry);
}

QString CTheDocumentSQL::GetMatchMiscellaneous(const CObjectID& entry) const
{
    return m_matches->Record(entry).miscellaneous;
}

// Adds an individual image from an empty source and returns its id. Position -1 puts it at the
// end.
CObjectID CTheDocumentSQL::AddBlankImage(int position)
{
    CImageSource blank;
    return AddImageAt(ImageTypeIndividual, position, blank);
}

// An empty entry asks for a new blank image at the end to take the match. If sliding is switched
// on and the entry already has a match, the old one is pushed on to later entries instead of being
// overwritten.
void CTheDocumentSQL::MatchImageByKey(const CObjectID& entry, std::int32_t kind, const CObjectID& target, const QString& text)
{
    const CObjectID key = entry.IsEmpty() ? AddBlankImage(-1) : entry;
    CImageMatchRecord record = m_matches->Record(key);
    if (MatchTableSlide() && record.kind != MatchNone) {
        const int position = GetTypeImageList(ImageTypeIndividual).list.PositionOf(key);
        MatchMovingEvent moving;
        // A key that is no individual image has no place to slide from. Nothing changes, but
        // listeners still get the moving and moved events as a pair.
        if (position < 0) {
            RaiseEvent(moving);
            MatchMovedEvent moved;
            RaiseEvent(moved);
            return;
        }
        CImageMatchRecord carried;
        carried.kind = kind;
        carried.target = target;
        carried.miscellaneous = text;
        SlideMatchesDown(position, carried);
        return;
    }
    // Lock and primary flag are left as they were, in contrast to MatchImageAt.
    record.kind = kind;
    record.target = target;
    record.miscellaneous = text;
    StoreImageMatch(key, record);
    RaiseMatchChanged(key);
    MatchedWithEvent matched(key);
    RaiseEvent(matched);
}

void CTheDocumentSQL::MatchImagesToFolder(const CObjectID& entry, const CObjectID& folder)
{
    MatchImageByKey(entry, MatchFolder, folder, QString());
}

void CTheDocumentSQL::MatchImagesToSubject(const CObjectID& entry, const CObjectID& subject)
{
    MatchImageByKey(entry, MatchSubject, subject, QString());
}

void CTheDocumentSQL::MatchImagesToFamily(const CObjectID& entry, const CObjectID& family)
{
    MatchImageByKey(entry, MatchFamily, family, QString());
}

void CTheDocumentSQL::MatchImagesToMiscellaneous(const CObjectID& entry, const QString& text)
{
    MatchImageByKey(entry, MatchMiscellaneous, CObjectID(), text);
}

// Takes the image details, lock and primary flag off the record but keeps kind and target, so the
// match row is rewritten, not deleted. UnmatchImage is the one that removes the match.
void CTheDocumentSQL::ClearImageMatch(const CObjectID& image)
{
    CImageMatchRecord record = m_matches->Record(image);
    record.imageText.clear();
    record.imageNumber = 0;
    record.poses.clear();
    record.flags &= ~(MatchFlagLocked | MatchFlagPrimary);
    StoreImageMatch(image, record);
    RaiseMatchChanged(image);
}

void CTheDocumentSQL::UnmatchImage(const CObjectID& entry)
{
    // Raised before the record changes, so that listeners can still ask what the entry was matched
    // to.
    UnmatchingWithEvent unmatching(entry);
    RaiseEvent(unmatching);
    CImageMatchRecord record = m_matches->Record(entry);
    record.kind = MatchNone;
    record.target = CObjectID();
    record.miscellaneous.clear();
    record.poses.clear();
    record.flags &= ~(MatchFlagLocked | MatchFlagPrimary);
    StoreImageMatch(entry, record);
    RaiseMatchChanged(entry);
}

// Walks a list returned by value, so changes made on the way do not disturb the loop. Locked
// entries are unmatched as well, and each entry raises its own events.
void CTheDocumentSQL::UnmatchAllImages()
{
    for (const CObjectID& key : GetMatchTableKeys())
        UnmatchImage(key);
}

// An unchanged state causes neither a write nor an event. Past that test the flag is known to
// differ, so flipping it sets the wanted value.
void CTheDocumentSQL::SetMatchLocked(const CObjectID& entry, bool locked)
{
    CImageMatchRecord record = m_matches->Record(entry);
    if (record.IsLocked() == locked)
        return;
    record.flags ^= MatchFlagLocked;
    StoreImageMatch(entry, record);
    RaiseMatchChanged(entry);
}

void CTheDocumentSQL::SetMatchPrimary(const CObjectID& entry, bool primary)
{
    CImageMatchRecord record = m_matches->Record(entry);
    // Keeps one primary image per object. With images 3, 5 and 7 on one subject and 5 primary,
    // making 7 primary first clears 5, then sets 7. The others are cleared even if the entry is
    // primary already. Kinds without a target do not compete.
    if (primary && HasTarget(record.kind) && !record.target.IsEmpty()) {
        // The loop walks the cached list by reference. That holds because StoreImageMatch drops a
        // sorted list only when kind or target changes, and here only a flag does.
        for (const CObjectID& other : SortedMatches(record.kind, record.target)) {
            if (other == entry)
                continue;
            CImageMatchRecord theirs = m_matches->Record(other);
            if (!theirs.IsPrimary())
                continue;
            theirs.flags &= ~MatchFlagPrimary;
            StoreImageMatch(other, theirs);
            RaiseMatchChanged(other);
        }
    }
    if (record.IsPrimary() == primary)
        return;
    record.flags ^= MatchFlagPrimary;
    StoreImageMatch(entry, record);
    RaiseMatchChanged(entry);
}

// Blank placeholders go: individual images without a file and without a thumbnail. Images kept
// as files have no stored thumbnail either and are never taken for blanks.
void CTheDocumentSQL::RemoveBlankMatches()
{
    // Held match writes go out before any of the images they belong to are deleted.
    FlushPendingMatches();
    auto statement = Statements().Prepare(sql::FindStatement(CMatchRowsTopic::kTopic, "Blanks"));
    statement->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    std::unique_ptr<sql::Result> rows = statement->Execute();
    CObjectIDList blanks;
    while (rows->Next()) {
        sql::Value v;
        rows->GetValue(0, &v);
        blanks.append(CObjectID(v.ToQString()));
    }
    // The ids are collected and the result released before DeleteImage runs statements of its own.
    rows.reset();
    for (const CObjectID& image : blanks)
        DeleteImage(image);
}

// Returns true only if the image was deleted. An image without a thumbnail is kept, as is one with
// a match of any kind.
bool CTheDocumentSQL::DeleteImageIfUnmatched(const CObjectID& image)
{
    if (IsImageWithoutThumbnail(image) || IsMatched(image))
        return false;
    DeleteImage(image);
    return true;
}

// Slides over the individual images in number order.

bool CTheDocumentSQL::IsMovableEntry(int position)
{
    const OrderedIdList& list = GetTypeImageList(ImageTypeIndividual).list;
    // A position outside the list is not movable, which is what stops slides and run searches at
    // both ends.
    if (position < 0 || position >= list.Count())
        return false;
    const CImageMatchRecord& record = m_matches->Record(list.At(position));
    // An unmatched entry is not movable either: it is the gap in which a slide comes to rest.
    return record.kind != MatchNone && !record.IsLocked();
}

bool CTheDocumentSQL::IsLockedEntry(int position)
{
    const OrderedIdList& list = GetTypeImageList(ImageTypeIndividual).list;
    // The range tests must come first, since At() is called with the position. Outside the list
    // there is no lock.
    return position >= 0 && position < list.Count() && m_matches->Record(list.At(position)).IsLocked();
}

// The place of a key: its 0-based entry, the count for the empty key (the end); out of range for
// a key that is no individual image.
int CTheDocumentSQL::MatchPlace(const CObjectID& key)
{
    const OrderedIdList& list = GetTypeImageList(ImageTypeIndividual).list;
    // The end is a valid place for shifting back: with five entries it gives 5, and the slide then
    // starts at entry 4.
    if (key.IsEmpty())
        return list.Count();
    const int position = list.PositionOf(key);
    if (position < 0)
        throw std::out_of_range("invalid vector<T> subscript");
    return position;
}

namespace {

// Swaps only what the image is matched to. Key, image details, lock and primary flag stay with the
// entry, so matches move while images keep their places.
void ExchangeMatch(CImageMatchRecord& entry, CImageMatchRecord& carried)
{
    std::swap(entry.kind, carried.kind);
    std::swap(entry.target, carried.target);
    std::swap(entry.miscellaneous, carried.miscellaneous);
}

} // namespace

// Each entry takes the carried match and hands on its own. With A, B and an unmatched entry,
// carrying X forward from 0 gives X, A, B. An empty carried match leaves a gap at the start: none,
// A, B. The carried record is taken by value because it is exchanged at each step.
void CTheDocumentSQL::SlideMatches(int start, CImageMatchRecord carried, int step)
{
    MatchMovingEvent moving;
    RaiseEvent(moving);
    // From here on StoreImageMatch updates the cache and only notes the keys, so a long slide does
    // not send one statement per entry.
    m_matches->deferWrites = true;
    // Change events wait until the slide is over, so listeners do not see a match twice or missing
    // halfway through.
    std::vector<CObjectID> changed;
    try {
        const OrderedIdList& list = GetTypeImageList(ImageTypeIndividual).list;
        int position = start;
        while (IsMovableEntry(position)) {
            const CObjectID key = list.At(position);
            CImageMatchRecord record = m_matches->Record(key);
            ExchangeMatch(record, carried);
            StoreImageMatch(key, record);
            changed.push_back(key);
            position += step;
        }
        // With A, B and a locked C, carrying X forward gives X, A, then a blank with B at place 2,
        // and C moves to 3. Going back with the lock at 0, the blank goes in at 1, behind the
        // lock. A locked entry without a match stops the slide in the same way.
        if (position < 0 || position >= list.Count() || IsLockedEntry(position)) {
            // Past either end, or at a lock: a blank image takes the carried match, on the near
            // side of the lock.
            int place;
            if (position < 0)
                place = 0;
            else if (position >= list.Count())
                place = -1;
            else
                place = step > 0 ? position : position + 1;
            // In an empty list, or behind a locked last entry, the place equals the count; that
            // means appending, which is written as -1.
            if (place >= list.Count())
                place = -1;
            const CObjectID blank = AddBlankImage(place);
            // Built anew rather than exchanged, so the blank starts without lock or primary flag.
            CImageMatchRecord record;
            record.key = blank;
            record.imageText = blank.Text();
            record.kind = carried.kind;
            record.target = carried.target;
            record.miscellaneous = carried.miscellaneous;
            StoreImageMatch(blank, record);
        } else {
            // An unlocked entry without a match takes the carried one. What comes back from the
            // exchange is empty, so the slide is complete.
            const CObjectID key = list.At(position);
            CImageMatchRecord record = m_matches->Record(key);
            ExchangeMatch(record, carried);
            StoreImageMatch(key, record);
            changed.push_back(key);
        }
    } catch (const std::exception&) {
        // The slide ends where it failed; what moved so far stays and is written.
    }
    // Reached after a failure too, since the handler above swallows it. If the flag stayed set,
    // later single matches would only be noted and not written at once.
    m_matches->deferWrites = false;
    for (const CObjectID& key : changed)
        RaiseMatchChanged(key);
    // The rows are not written here; the noted keys wait for the scheduled flush.
    if (!m_matches->pending.empty())
        ScheduleDeferredFlush();
    // Raised after a failed slide as well, so each moving event has its counterpart.
    MatchMovedEvent moved;
    RaiseEvent(moved);
}

void CTheDocumentSQL::SlideMatchesDown(int start, const CImageMatchRecord& carried)
{
    SlideMatches(start, carried, 1);
}

// The given place itself is not touched: with before = 3 the slide starts at entry 2 and runs
// towards 0.
void CTheDocumentSQL::SlideMatchesUp(int before, const CImageMatchRecord& carried)
{
    SlideMatches(before - 1, carried, -1);
}

// The empty key, which stands for the end, and unknown keys give false. Contains() has to come
// before MatchPlace(), which throws for an unknown key.
bool CTheDocumentSQL::CanShiftMatchesForward(const CObjectID& position) const
{
    auto* self = const_cast<CTheDocumentSQL*>(this);
    if (position.IsEmpty())
        return false;
    if (!GetTypeImageList(ImageTypeIndividual).list.Contains(position))
        return false;
    return !self->IsLockedEntry(self->MatchPlace(position));
}

// Opens a gap at the position by sliding an empty match in: its match and those after it move up
// by one until a gap, a lock or the end.
bool CTheDocumentSQL::ShiftMatchesForward(const CObjectID& position)
{
    if (!CanShiftMatchesForward(position))
        return false;
    SlideMatchesDown(MatchPlace(position), CImageMatchRecord());
    return true;
}

// Looks at the entry before the place, where the slide would begin. The empty key is allowed and
// means the last entry; a key that is no individual image throws from MatchPlace.
bool CTheDocumentSQL::CanShiftMatchesBack(const CObjectID& position) const
{
    auto* self = const_cast<CTheDocumentSQL*>(this);
    const int place = self->MatchPlace(position);
    return place > 0 && !self->IsLockedEntry(place - 1);
}

bool CTheDocumentSQL::ShiftMatchesBack(const CObjectID& position)
{
    if (!CanShiftMatchesBack(position))
        return false;
    SlideMatchesUp(MatchPlace(position), CImageMatchRecord());
    return true;
}

// The block forms start where the run of movable entries around the place begins or ends.
int CTheDocumentSQL::RunStartPlace(const CObjectID& position)
{
    int place = MatchPlace(position);
    // With entries 2 to 4 movable and 1 unmatched, a position at 4 gives 2. So does a position at
    // 5, because only the entry before the place is tested.
    while (place > 0 && IsMovableEntry(place - 1))
        --place;
    return place;
}

// Gives the place one past the run: with entries 2 to 4 movable, a position at 3 gives 5. If the
// entry itself is not movable, its own place comes back.
int CTheDocumentSQL::RunEndPlace(const CObjectID& position)
{
    int place = MatchPlace(position);
    while (IsMovableEntry(place))
        ++place;
    return place;
}

// The place must lie before the end; there is no match to move there, and a slide would only
// append a blank.
bool CTheDocumentSQL::CanShiftMatchesForwardSkipping(const CObjectID& position) const
{
    auto* self = const_cast<CTheDocumentSQL*>(this);
    const int place = self->RunStartPlace(position);
    return place < GetImageCount(ImageTypeIndividual) && !self->IsLockedEntry(place);
}

bool CTheDocumentSQL::ShiftMatchesForwardSkipping(const CObjectID& position)
{
    if (!CanShiftMatchesForwardSkipping(position))
        return false;
    SlideMatchesDown(RunStartPlace(position), CImageMatchRecord());
    return true;
}

bool CTheDocumentSQL::CanShiftMatchesBackSkipping(const CObjectID& position) const
{
    auto* self = const_cast<CTheDocumentSQL*>(this);
    const int place = self->RunEndPlace(position);
    return place > 0 && !self->IsLockedEntry(place - 1);
}

// SlideMatchesUp starts one before the given place. With entries 2 to 4 movable and 1 unmatched,
// entry 4 is emptied and the three matches end up at 1 to 3.
bool CTheDocumentSQL::ShiftMatchesBackSkipping(const CObjectID& position)
{
    if (!CanShiftMatchesBackSkipping(position))
        return false;
    SlideMatchesUp(RunEndPlace(position), CImageMatchRecord());
    return true;
}

bool CTheDocumentSQL::IsInMatchTable(const CObjectID& image) const
{
    return GetTypeImageList(ImageTypeIndividual).list.Contains(image);
}

CObjectID CTheDocumentSQL::GetMatchTableKey(const CObjectID& image) const
{
    return image;
}

// The images of one target in image order, sorted at the first request and then kept; an empty
// result is kept too. The reference is good only until a match enters or leaves the target or the
// cache is cleared.
const CObjectIDList& CTheDocumentSQL::SortedMatches(std::int32_t kind, const CObjectID& target) const
{
    auto& sorted = m_matches->Sorted(kind);
    auto it = sorted.find(target);
    if (it != sorted.end())
        return it->second;
    // Makes sure the cache is loaded, because Index() alone would return an empty set on a stale
    // one.
    m_matches->Records();
    std::vector<std::pair<int, CObjectID>> pairs;
    for (const CObjectID& key : m_matches->Index(kind, target))
        pairs.emplace_back(GetImageIndex(key), key);
    // Equal image indexes fall back to the id order, so the result is the same each time.
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : ObjectIDOrder()(a.second, b.second);
    });
    CObjectIDList keys;
    for (const auto& pair : pairs)
        keys.append(pair.second);
    return sorted.emplace(target, keys).first->second;
}

bool CTheDocumentSQL::HasSubjectMatchImages(const CObjectID& subject) const
{
    return !SortedMatches(MatchSubject, subject).isEmpty();
}

// Returns a copy, which stays usable when the matches change afterwards; the family and folder
// forms do the same.
CObjectIDList CTheDocumentSQL::GetSubjectMatchImages(const CObjectID& subject) const
{
    return SortedMatches(MatchSubject, subject);
}

bool CTheDocumentSQL::HasFamilyMatchImages(const CObjectID& family) const
{
    return !SortedMatches(MatchFamily, family).isEmpty();
}

CObjectIDList CTheDocumentSQL::GetFamilyMatchImages(const CObjectID& family) const
{
    return SortedMatches(MatchFamily, family);
}

bool CTheDocumentSQL::HasFolderMatchImages(const CObjectID& folder) const
{
    return !SortedMatches(MatchFolder, folder).isEmpty();
}

CObjectIDList CTheDocumentSQL::GetFolderMatchImages(const CObjectID& folder) const
{
    return SortedMatches(MatchFolder, folder);
}

// Switches holding on or off and returns the former state, meant to be passed back later. If an
// outer caller already held writes, restoring true keeps them held; only passing false sends all
// pending keys.
bool CTheDocumentSQL::HoldMatchWrites(bool hold, bool deferred)
{
    const bool before = m_matches->deferWrites;
    m_matches->deferWrites = hold;
    if (!hold) {
        while (FlushImageMatches(kWholeMatchBatch, deferred)) {
        }
    }
    return before;
}

// Writes all that is pending at once and leaves the hold flag as it is, so later changes are still
// held if they were before.
void CTheDocumentSQL::FlushPendingMatches()
{
    while (FlushImageMatches(kWholeMatchBatch)) {
    }
}

bool CTheDocumentSQL::HasPendingMatches() const
{
    return !m_matches->pending.empty();
}

// The answers about the images matched to an object, from the match operations.

bool CTheDocumentSQL::HasImageWithMatchData(const CObjectIDList& images) const
{
    for (const CObjectID& image : images)
        if (HasMatchData(image))
            return true;
    return false;
}

ImageStatus CTheDocumentSQL::MatchedImagesStatus(const CObjectIDList& images) const
{
    // first: the usable images from the last back to the primary one; second: bit 0 a primary
    // image was met, bit 1 an image without match data was met.
    ImageStatus status;
    // Take a primary A, then B, C without match data, and D. From the back, D counts 1, C sets bit
    // 1, B counts 2, and A counts 3 and sets bit 0, giving 3 and 3. Images before the primary one
    // are not looked at.
    for (int i = images.size() - 1; i >= 0; --i) {
        if (!HasMatchData(images[i])) {
            status.second |= 2;
            continue;
        }
        ++status.first;
        if (IsMatchPrimary(images[i])) {
            status.second |= 1;
            break;
        }
    }
    return status;
}

CObjectID CTheDocumentSQL::MatchedPrimaryImage(const CObjectIDList& images) const
{
    if (images.isEmpty())
        return CObjectID();
    // The setting decides both the direction of the search and which end serves as fallback: with
    // three images and false, the order is 2, 1, 0.
    const bool first = IsPrimaryImageFirst();
    const int n = images.size();
    for (int step = 0; step < n; ++step) {
        const CObjectID& image = images[first ? step : n - 1 - step];
        if (IsMatchPrimary(image))
            return image;
    }
    // Without a primary image the one at the starting end is used. If that has no match data the
    // result is empty; the other images are not tried.
    const CObjectID& fallback = first ? images.first() : images.last();
    return HasMatchData(fallback) ? fallback : CObjectID();
}

PoseSet CTheDocumentSQL::MatchedImagePoses(const CObjectIDList& images) const
{
    // Spellings of one pose ("1" and "01", "a" and "A") count once.
    PoseSet poses;
    for (const CObjectID& image : images)
        for (const QString& pose : GetImagePose(image))
            AddPose(poses, pose);
    return poses;
}

// The first image in list order that holds the pose wins; if none does, the id is empty.
CObjectID CTheDocumentSQL::MatchedImageByPose(const CObjectIDList& images, const QString& pose) const
{
    for (const CObjectID& image : images)
        if (HoldsPose(GetImagePose(image), pose))
            return image;
    return CObjectID();
}
