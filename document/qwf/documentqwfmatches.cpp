// The match table in the job file: matching images to folders, subjects, families and texts,
// locks, primary images, gaps, and keeping the table in step with the individual images.
#include "document/poses.h"
#include "document/qwf/documentqwf.h"
#include "document/qwf/imagestopic.h"
#include "document/qwf/matchestopic.h"
#include "document/qwf/documentqwfpeople_p.h"
#include "document/matchevents.h"
#include "platform/registry/profile.h"

#include <optional>

using namespace qwfpeople;

// Maintains an ordered table whose entries pair an image number with a target: a folder, subject,
// family or text. Either half may be missing, which makes gaps. Matches can be set by image number
// or by entry key, and a slide pushes matches or images along the table until a gap takes the last
// one or a new entry is made. Locked entries stop a slide. The image side calls in when individual
// images are added, removed, renumbered or moved, so that the numbers agree. Every change is
// announced by events carrying the entry's key.
MatchRemovedEvent::~MatchRemovedEvent() = default;
MatchedWithEvent::~MatchedWithEvent() = default;
UnmatchingWithEvent::~UnmatchingWithEvent() = default;
MatchTableLockEvent::~MatchTableLockEvent() = default;
MatchMovingEvent::~MatchMovingEvent() = default;
MatchMovedEvent::~MatchMovedEvent() = default;
MonitorMismatchedChanged::~MonitorMismatchedChanged() = default;
MatchAddedEvent::~MatchAddedEvent() = default;
MatchImageAddedEvent::~MatchImageAddedEvent() = default;

namespace {

// The half of an entry that a slide of matches carries from one entry to the next. The image
// number, flags and poses are not part of it and stay where they are.
struct Match {
    std::int32_t kind = MatchNone;
    CObjectID target;
    QString text;
};

bool MatchTableSlide()
{
    // Read at each call, so a changed setting works from the next match on. Without the setting,
    // sliding is off.
    return GetProfileInt(QStringLiteral("Settings"), QStringLiteral("MatchTableSlide"), 0) != 0;
}

} // namespace

void CTheDocumentQWF::RaiseMatchChanged(const CObjectID& key)
{
    MatchChangedEvent changed(key);
    RaiseEvent(changed);
}

void CTheDocumentQWF::RaiseMatchAdded(const CObjectID& key, const CObjectID& before)
{
    MatchAddedEvent added(key, before);
    RaiseEvent(added);
}

// Inserts in front of the given position; End appends. Number 0 makes an entry without an image.
// The caller marks the table or the job as changed, since this only inserts and announces.
CMatchTable::Iterator CTheDocumentQWF::NewMatchEntry(CMatchTable::Iterator before, std::int32_t number, std::int32_t kind,
                                                      const CObjectID& target, const QString& text)
{
    CImageMatchRecord record;
    record.key = NewRecordId();
    record.imageNumber = number;
    record.kind = kind;
    record.target = target;
    record.miscellaneous = text;
    const auto entry = m_matches->table.Insert(before, record);
    // The position is used again after the insertion, so the table must keep its iterators valid
    // when it grows. Listeners get the key of the entry that follows the new one, or an empty key
    // at the end.
    RaiseMatchAdded(entry->key, before == m_matches->table.End() ? CObjectID() : before->key);
    return entry;
}

bool CTheDocumentQWF::IsMatchTableLocked() const
{
    return m_matches->table.IsLocked();
}

void CTheDocumentQWF::SetMatchTableLocked(bool locked)
{
    // Setting the state it already has raises no event and does not mark the table modified.
    if (m_matches->table.IsLocked() == locked)
        return;
    m_matches->table.SetLocked(locked);
    MatchTableLockEvent event;
    RaiseEvent(event);
    SetTopicModified(*m_matches);
}

CObjectIDList CTheDocumentQWF::GetMatchTableKeys() const
{
    return m_matches->table.GetKeys();
}

// Finds or makes the entry for an image number. An entry that holds the number takes the new
// target and loses its lock. Otherwise a blank entry just before the number's place is used up,
// and only without one is a new entry inserted.
void CTheDocumentQWF::SetMatchByNumber(std::int32_t number, std::int32_t kind, const CObjectID& target, const QString& text)
{
    auto position = m_matches->table.FindNumberAtLeast(number);
    if (position != m_matches->table.End() && position->imageNumber == number) {
        m_matches->table.SetTarget(position, kind, target);
        position->miscellaneous = text;
        position->flags &= ~MatchFlagLocked;
        RaiseMatchChanged(position->key);
        SetTopicModified(*m_matches);
        return;
    }
    // Goes back to the first of the blank entries in front of the place. With entries 3, blank,
    // blank, 7 and number 5, the search stops at 7 and this loop ends on the first blank, which
    // becomes 5.
    while (position != m_matches->table.Begin() && std::prev(position)->IsEmpty())
        --position;
    if (position == m_matches->table.End()) {
        NewMatchEntry(position, number, kind, target, text);
    } else if (position->IsEmpty()) {
        m_matches->table.SetNumber(position, number);
        position->imageText.clear();
        m_matches->table.SetTarget(position, kind, target);
        position->miscellaneous = text;
        // A reused blank must not bring along flags or poses from its earlier use.
        position->flags = 0;
        position->poses.clear();
        RaiseMatchChanged(position->key);
    } else {
        NewMatchEntry(position, number, kind, target, text);
    }
    SetTopicModified(*m_matches);
}

// Puts a match at the position and moves each match there one entry further. With A, B and an
// unmatched entry, placing X gives X, A, B. The images stay with their entries, so each of them
// changes its match.
void CTheDocumentQWF::SlideMatchesDown(CMatchTable::Iterator position, std::int32_t kind, const CObjectID& target,
                                       const QString& text)
{
    MatchMovingEvent moving;
    RaiseEvent(moving);
    Match carried{kind, target, text};
    // The run ends at a locked entry, an unmatched entry or the end of the table.
    while (position != m_matches->table.End() && position->IsMatched() && !position->IsLocked()) {
        Match here{position->kind, position->target, position->miscellaneous};
        m_matches->table.SetTarget(position, carried.kind, carried.target);
        position->miscellaneous = carried.text;
        carried = here;
        RaiseMatchChanged(position->key);
        ++position;
    }
    if (position != m_matches->table.End() && !position->IsMatched()) {
        m_matches->table.SetTarget(position, carried.kind, carried.target);
        position->miscellaneous = carried.text;
        RaiseMatchChanged(position->key);
    } else {
        // No gap was met: the last carried match gets an entry without an image, in front of the
        // locked entry or at the end. If the first position is itself locked, the new match lands
        // right before it.
        NewMatchEntry(position, 0, carried.kind, carried.target, carried.text);
    }
    MatchMovedEvent moved;
    RaiseEvent(moved);
    SetTopicModified(*m_matches);
}

// The mirror of SlideMatchesDown, but the position itself is not touched: the work starts at the
// entry before it. With a gap, A and B before the position and an empty match carried in, the
// result is A, B, gap.
void CTheDocumentQWF::SlideMatchesUp(CMatchTable::Iterator position, std::int32_t kind, const CObjectID& target,
                                     const QString& text)
{
    MatchMovingEvent moving;
    RaiseEvent(moving);
    Match carried{kind, target, text};
    bool placed = false;
    while (position != m_matches->table.Begin()) {
        auto previous = std::prev(position);
        if (previous->IsLocked()) {
            // The locked entry keeps its match, so the carried one gets a new entry right behind
            // it.
            NewMatchEntry(position, 0, carried.kind, carried.target, carried.text);
            placed = true;
            break;
        }
        if (!previous->IsMatched()) {
            m_matches->table.SetTarget(previous, carried.kind, carried.target);
            previous->miscellaneous = carried.text;
            RaiseMatchChanged(previous->key);
            placed = true;
            break;
        }
        Match here{previous->kind, previous->target, previous->miscellaneous};
        m_matches->table.SetTarget(previous, carried.kind, carried.target);
        previous->miscellaneous = carried.text;
        carried = here;
        RaiseMatchChanged(previous->key);
        position = previous;
    }
    // Every entry up to the start was matched and unlocked, so the match that fell off the front
    // gets a new first entry without an image.
    if (!placed)
        NewMatchEntry(m_matches->table.Begin(), 0, carried.kind, carried.target, carried.text);
    MatchMovedEvent moved;
    RaiseEvent(moved);
    SetTopicModified(*m_matches);
}

// An empty key appends a new entry without an image. A key of a matched entry slides the matches
// down if the setting is on; otherwise the old match is overwritten. The slide announces itself by
// the moving and moved events and does not raise MatchedWithEvent.
void CTheDocumentQWF::SetMatchByKey(const CObjectID& key, std::int32_t kind, const CObjectID& target, const QString& text)
{
    if (key.IsEmpty()) {
        const auto entry = NewMatchEntry(m_matches->table.End(), 0, kind, target, text);
        MatchedWithEvent matched(entry->key);
        RaiseEvent(matched);
        SetDirty();
        return;
    }
    const auto entry = m_matches->table.Lookup(key);
    if (MatchTableSlide() && entry->IsMatched()) {
        SlideMatchesDown(entry, kind, target, text);
        return;
    }
    m_matches->table.SetTarget(entry, kind, target);
    entry->miscellaneous = text;
    RaiseMatchChanged(key);
    MatchedWithEvent matched(key);
    RaiseEvent(matched);
    SetDirty();
}

void CTheDocumentQWF::MatchImageToNone(int number)
{
    SetMatchByNumber(number, MatchNone, CObjectID(), QString());
}

void CTheDocumentQWF::MatchImageToFolder(int number, const CObjectID& folder)
{
    SetMatchByNumber(number, MatchFolder, folder, QString());
}

void CTheDocumentQWF::MatchImageToSubject(int number, const CObjectID& subject)
{
    SetMatchByNumber(number, MatchSubject, subject, QString());
}

void CTheDocumentQWF::MatchImageToFamily(int number, const CObjectID& family)
{
    SetMatchByNumber(number, MatchFamily, family, QString());
}

void CTheDocumentQWF::MatchImageToMiscellaneous(int number, const QString& text)
{
    SetMatchByNumber(number, MatchMiscellaneous, CObjectID(), text);
}

bool CTheDocumentQWF::HasMatchData(const CObjectID& entry) const
{
    return m_matches->table.Get(entry).HasImage();
}

bool CTheDocumentQWF::IsMatched(const CObjectID& entry) const
{
    // Uses Find and tests for the end, so a key that is not in the table is simply not matched.
    const auto it = m_matches->table.Find(entry);
    return it != m_matches->table.GetEntries().end() && it->IsMatched();
}

bool CTheDocumentQWF::IsMatchedToFolder(const CObjectID& entry) const
{
    return m_matches->table.Get(entry).kind == MatchFolder;
}

bool CTheDocumentQWF::IsMatchedToSubject(const CObjectID& entry) const
{
    return m_matches->table.Get(entry).kind == MatchSubject;
}

bool CTheDocumentQWF::IsMatchedToFamily(const CObjectID& entry) const
{
    return m_matches->table.Get(entry).kind == MatchFamily;
}

bool CTheDocumentQWF::IsMatchedToMiscellaneous(const CObjectID& entry) const
{
    return m_matches->table.Get(entry).kind == MatchMiscellaneous;
}

bool CTheDocumentQWF::IsMatchLocked(const CObjectID& entry) const
{
    return m_matches->table.Get(entry).IsLocked();
}

bool CTheDocumentQWF::IsMatchPrimary(const CObjectID& entry) const
{
    return m_matches->table.Get(entry).IsPrimary();
}

int CTheDocumentQWF::GetMatchNumber(const CObjectID& entry) const
{
    const CImageMatchRecord& record = m_matches->table.Get(entry);
    // The stored number is only meaningful with an image; -1 tells the caller there is none.
    return record.HasImage() ? record.imageNumber : -1;
}

CTypedObjectID CTheDocumentQWF::GetMatchObjectKey(const CObjectID& entry) const
{
    const CImageMatchRecord& record = m_matches->table.Get(entry);
    switch (record.kind) {
    case MatchFolder:
        return CTypedObjectID(OT_FOLDER, record.target);
    case MatchSubject:
        return CTypedObjectID(OT_SUBJECT, record.target);
    case MatchFamily:
        return CTypedObjectID(OT_FAMILY, record.target);
    case MatchMiscellaneous:
        // A text has no object behind it, so the type comes with an empty key; the text is read
        // through GetMatchMiscellaneous.
        return CTypedObjectID(OT_MISC, CObjectID());
    default:
        return CTypedObjectID();
    }
}

CObjectID CTheDocumentQWF::GetMatchFolder(const CObjectID& entry) const
{
    const CImageMatchRecord& record = m_matches->table.Get(entry);
    // Asking for a folder on an entry of another kind is an error, not an empty answer: callers
    // test with IsMatchedToFolder first. The subject and family getters work the same way.
    if (record.kind != MatchFolder)
        THROW_MYEXCEPTION(E_FAIL);
    return record.target;
}

CObjectID CTheDocumentQWF::GetMatchSubject(const CObjectID& entry) const
{
    const CImageMatchRecord& record = m_matches->table.Get(entry);
    if (record.kind != MatchSubject)
        THROW_MYEXCEPTION(E_FAIL);
    return record.target;
}

CObjectID CTheDocumentQWF::GetMatchFamily(const CObjectID& entry) const
{
    const CImageMatchRecord& record = m_matches->table.Get(entry);
    if (record.kind != MatchFamily)
        THROW_MYEXCEPTION(E_FAIL);
    return record.target;
}

void CTheDocumentQWF::SetMatchMiscellaneous(const CObjectID& entry, const QString& text)
{
    m_matches->table.Lookup(entry)->miscellaneous = text;
    RaiseMatchChanged(entry);
    SetDirty();
}

QString CTheDocumentQWF::GetMatchMiscellaneous(const CObjectID& entry) const
{
    return m_matches->table.Get(entry).miscellaneous;
}

void CTheDocumentQWF::MatchImagesToFolder(const CObjectID& entry, const CObjectID& folder)
{
    SetMatchByKey(entry, MatchFolder, folder, QString());
}

void CTheDocumentQWF::MatchImagesToSubject(const CObjectID& entry, const CObjectID& subject)
{
    SetMatchByKey(entry, MatchSubject, subject, QString());
}

void CTheDocumentQWF::MatchImagesToFamily(const CObjectID& entry, const CObjectID& family)
{
    SetMatchByKey(entry, MatchFamily, family, QString());
}

void CTheDocumentQWF::MatchImagesToMiscellaneous(const CObjectID& entry, const QString& text)
{
    SetMatchByKey(entry, MatchMiscellaneous, CObjectID(), text);
}

// Takes the image off the entry and leaves its target and text. Lock, primary mark and poses go
// too, as they belong to the pairing. UnmatchEntry is the counterpart that keeps the image and
// drops the target.
void CTheDocumentQWF::ClearImageMatch(const CObjectID& entry)
{
    const auto it = m_matches->table.Lookup(entry);
    it->flags &= ~(MatchFlagLocked | MatchFlagPrimary);
    it->poses.clear();
    it->imageText.clear();
    m_matches->table.SetNumber(it, 0);
    RaiseMatchChanged(entry);
    SetDirty();
}

void CTheDocumentQWF::UnmatchEntry(CMatchTable::Iterator it)
{
    // Raised before anything is cleared, so listeners can still read the old target.
    UnmatchingWithEvent unmatching(it->key);
    RaiseEvent(unmatching);
    it->flags &= ~(MatchFlagLocked | MatchFlagPrimary);
    it->poses.clear();
    m_matches->table.SetTarget(it, MatchNone, CObjectID());
    it->miscellaneous.clear();
    RaiseMatchChanged(it->key);
}

void CTheDocumentQWF::UnmatchImage(const CObjectID& entry)
{
    UnmatchEntry(m_matches->table.Lookup(entry));
    SetDirty();
}

void CTheDocumentQWF::UnmatchAllImages()
{
    // Goes over every entry, matched or not and locked or not. Entries stay in the table, even
    // those left blank; RemoveBlankMatches takes these out.
    for (auto it = m_matches->table.Begin(); it != m_matches->table.End(); ++it)
        UnmatchEntry(it);
    SetDirty();
}

void CTheDocumentQWF::SetMatchLocked(const CObjectID& entry, bool locked)
{
    const auto it = m_matches->table.Lookup(entry);
    if (it->IsLocked() == locked)
        return;
    it->flags = locked ? (it->flags | MatchFlagLocked) : (it->flags & ~MatchFlagLocked);
    RaiseMatchChanged(entry);
    SetDirty();
}

void CTheDocumentQWF::SetMatchPrimary(const CObjectID& entry, bool primary)
{
    const auto it = m_matches->table.Lookup(entry);
    // At most one entry of a target is to be primary, so the mark is first taken from the others.
    // Entries without a target object, such as texts, have no such group and skip this.
    if (primary && it->IsMatched() && !it->target.IsEmpty()) {
        for (const CObjectID& other : m_matches->table.GetTargetKeys(it->kind, it->target)) {
            if (other == entry)
                continue;
            const auto jt = m_matches->table.Lookup(other);
            if (jt->IsPrimary()) {
                jt->flags &= ~MatchFlagPrimary;
                RaiseMatchChanged(other);
                SetDirty();
            }
        }
    }
    // Separate from the loop above: an entry that is already primary still clears the others, but
    // is not announced again itself.
    if (it->IsPrimary() != primary) {
        it->flags = primary ? (it->flags | MatchFlagPrimary) : (it->flags & ~MatchFlagPrimary);
        RaiseMatchChanged(entry);
        SetDirty();
    }
}

void CTheDocumentQWF::RemoveBlankMatches()
{
    bool removed = false;
    for (auto it = m_matches->table.Begin(); it != m_matches->table.End();) {
        // The next position and the key are taken before the erase, which ends the life of this
        // entry.
        auto next = std::next(it);
        if (it->IsEmpty()) {
            const CObjectID key = it->key;
            m_matches->table.Erase(it);
            MatchRemovedEvent event(key);
            RaiseEvent(event);
            removed = true;
        }
        it = next;
    }
    if (removed)
        SetDirty();
}

bool CTheDocumentQWF::DeleteImageIfUnmatched(const CObjectID& entry)
{
    const auto it = m_matches->table.Lookup(entry);
    // Only an entry with nothing in it is erased; false means that it was kept.
    if (!it->IsEmpty())
        return false;
    m_matches->table.Erase(it);
    MatchRemovedEvent event(entry);
    RaiseEvent(event);
    SetDirty();
    return true;
}

// A position names the entry it stands in front of, so an empty key means the end of the table.
CMatchTable::Iterator CTheDocumentQWF::MatchPosition(const CObjectID& key)
{
    return key.IsEmpty() ? m_matches->table.End() : m_matches->table.Find(key);
}

// Steps forward over matched, unlocked entries and stops at the first entry that is unmatched or
// locked, or at the end. RunStart does the same backwards and returns the first entry of the run
// before the position.
CMatchTable::Iterator CTheDocumentQWF::AfterRun(CMatchTable::Iterator position)
{
    while (position != m_matches->table.End() && position->IsMatched() && !position->IsLocked())
        ++position;
    return position;
}

CMatchTable::Iterator CTheDocumentQWF::RunStart(CMatchTable::Iterator position)
{
    while (position != m_matches->table.Begin() && std::prev(position)->IsMatched() && !std::prev(position)->IsLocked())
        --position;
    return position;
}

bool CTheDocumentQWF::CanGapAt(CMatchTable::Iterator position) const
{
    // A gap is opened by moving the match out of this entry, so there must be an entry and it must
    // not be locked. The cast only reaches the non-const End; nothing is changed.
    return position != const_cast<CMatchTable&>(m_matches->table).End() && !position->IsLocked();
}

bool CTheDocumentQWF::CanGapBefore(CMatchTable::Iterator position) const
{
    // The gap opens in the entry before the position: at the start of the table there is none, and
    // a locked one may not give up its match.
    return position != const_cast<CMatchTable&>(m_matches->table).Begin() && !std::prev(position)->IsLocked();
}

bool CTheDocumentQWF::CanShiftMatchesBack(const CObjectID& position) const
{
    auto* self = const_cast<CTheDocumentQWF*>(this);
    // The position helpers return iterators that allow writing, hence the cast. The four queries
    // use the same helpers and tests as the four shifts, so their answers must be kept in step.
    return CanGapBefore(self->MatchPosition(position));
}

bool CTheDocumentQWF::CanShiftMatchesBackSkipping(const CObjectID& position) const
{
    auto* self = const_cast<CTheDocumentQWF*>(this);
    return CanGapBefore(self->AfterRun(self->MatchPosition(position)));
}

bool CTheDocumentQWF::CanShiftMatchesForward(const CObjectID& position) const
{
    auto* self = const_cast<CTheDocumentQWF*>(this);
    return CanGapAt(self->MatchPosition(position));
}

bool CTheDocumentQWF::CanShiftMatchesForwardSkipping(const CObjectID& position) const
{
    auto* self = const_cast<CTheDocumentQWF*>(this);
    return CanGapAt(self->RunStart(self->MatchPosition(position)));
}

// Sliding an empty match up leaves a gap in the entry just before the position, while the matches
// before it move one entry towards the start.
bool CTheDocumentQWF::ShiftMatchesBack(const CObjectID& position)
{
    const auto it = MatchPosition(position);
    if (!CanGapBefore(it))
        return false;
    SlideMatchesUp(it, MatchNone, CObjectID(), QString());
    return true;
}

bool CTheDocumentQWF::ShiftMatchesBackSkipping(const CObjectID& position)
{
    // The run at the position is skipped first, so the gap opens at the end of the run and the
    // run's own matches move too.
    const auto it = AfterRun(MatchPosition(position));
    if (!CanGapBefore(it))
        return false;
    SlideMatchesUp(it, MatchNone, CObjectID(), QString());
    return true;
}

// An empty match slides down from the position: its entry becomes the gap and its match, with
// those behind it, moves on by one entry. For A, B, gap the result is gap, A, B.
bool CTheDocumentQWF::ShiftMatchesForward(const CObjectID& position)
{
    const auto it = MatchPosition(position);
    if (!CanGapAt(it))
        return false;
    SlideMatchesDown(it, MatchNone, CObjectID(), QString());
    return true;
}

bool CTheDocumentQWF::ShiftMatchesForwardSkipping(const CObjectID& position)
{
    // Starts from the first entry of the run, so matches in front of the position move along as
    // well.
    const auto it = RunStart(MatchPosition(position));
    if (!CanGapAt(it))
        return false;
    SlideMatchesDown(it, MatchNone, CObjectID(), QString());
    return true;
}

bool CTheDocumentQWF::IsInMatchTable(const CObjectID& image) const
{
    return !GetMatchTableKey(image).IsEmpty();
}

// Null for an image of another type, without a number, or without an entry. The pointer leads into
// the table itself and must not be kept across changes to it.
const CImageMatchRecord* CTheDocumentQWF::MatchEntryOfImage(const CObjectID& image) const
{
    // The first list that holds the id gives its type, as FindImageType finds it.
    for (const auto& list : m_images->lists) {
        const CImageRecord* record = list.second.FindIdOrNull(image);
        if (!record)
            continue;
        if (list.first != ImageTypeIndividual || record->number == 0)
            return nullptr;
        const auto it = m_matches->table.FindNumber(record->number);
        return it == m_matches->table.GetEntries().end() ? nullptr : &*it;
    }
    return nullptr;
}

CObjectID CTheDocumentQWF::GetMatchTableKey(const CObjectID& image) const
{
    const CImageMatchRecord* entry = MatchEntryOfImage(image);
    return entry ? entry->key : CObjectID();
}

bool CTheDocumentQWF::HasSubjectMatchImages(const CObjectID& subject) const
{
    return m_matches->table.HasTarget(MatchSubject, subject);
}

CObjectIDList CTheDocumentQWF::GetSubjectMatchImages(const CObjectID& subject) const
{
    return m_matches->table.GetTargetKeys(MatchSubject, subject);
}

bool CTheDocumentQWF::HasFamilyMatchImages(const CObjectID& family) const
{
    return m_matches->table.HasTarget(MatchFamily, family);
}

CObjectIDList CTheDocumentQWF::GetFamilyMatchImages(const CObjectID& family) const
{
    return m_matches->table.GetTargetKeys(MatchFamily, family);
}

bool CTheDocumentQWF::HasFolderMatchImages(const CObjectID& folder) const
{
    return m_matches->table.HasTarget(MatchFolder, folder);
}

CObjectIDList CTheDocumentQWF::GetFolderMatchImages(const CObjectID& folder) const
{
    return m_matches->table.GetTargetKeys(MatchFolder, folder);
}

// The image side: keeping the table in step with the individual images.

void CTheDocumentQWF::OnMatchImageInserted(std::int32_t number)
{
    auto position = m_matches->table.FindNumberAtLeast(number);
    // An entry may already stand for this number; it then only needs to be announced.
    if (position != m_matches->table.End() && position->imageNumber == number) {
        RaiseMatchChanged(position->key);
    } else {
        // Goes back to the first of the entries without an image in front of the place, so the new
        // image fills the earliest gap. Such an entry may have a target, and the image is then
        // matched at once.
        while (position != m_matches->table.Begin() && !std::prev(position)->HasImage())
            --position;
        if (position == m_matches->table.End()) {
            NewMatchEntry(position, number, MatchNone, CObjectID(), QString());
        } else if (!position->HasImage()) {
            m_matches->table.SetNumber(position, number);
            position->imageText.clear();
            RaiseMatchChanged(position->key);
        } else if (!position->IsLocked() && !m_images->duplicating) {
            // The matches stay with their entries; the new image takes this entry's place and the
            // later images move on, one entry each.
            SlideImagesDown(position, QString(), number);
        } else {
            // A locked entry keeps its image, and a copy goes right beside its original.
            NewMatchEntry(position, number, MatchNone, CObjectID(), QString());
        }
    }
    MatchImageAddedEvent added(number);
    RaiseEvent(added);
    SetDirty();
}

// The image half of a slide: numbers and image texts move, targets stay. With images 3 and 4 and
// then an entry without one, inserting 2 gives 2, 3, 4 on the same three entries.
void CTheDocumentQWF::SlideImagesDown(CMatchTable::Iterator position, const QString& imageText, std::int32_t number)
{
    MatchMovingEvent moving;
    RaiseEvent(moving);
    CMatchTable& table = m_matches->table;
    QString carriedText = imageText;
    std::int32_t carriedNumber = number;
    while (position != table.End() && position->HasImage() && !position->IsLocked()) {
        QString hereText = position->imageText;
        const std::int32_t hereNumber = position->imageNumber;
        table.SetNumber(position, carriedNumber);
        position->imageText = carriedText;
        carriedText = hereText;
        carriedNumber = hereNumber;
        RaiseMatchChanged(position->key);
        ++position;
    }
    if (position != table.End() && !position->HasImage()) {
        table.SetNumber(position, carriedNumber);
        position->imageText = carriedText;
        RaiseMatchChanged(position->key);
    } else {
        // Before a locked entry, or at the end.
        CImageMatchRecord record;
        // Built here because NewMatchEntry has no way to pass the image text. The entry has an
        // image and no match.
        record.key = NewRecordId();
        record.imageText = carriedText;
        record.imageNumber = carriedNumber;
        const auto entry = table.Insert(position, record);
        RaiseMatchAdded(entry->key, position == table.End() ? CObjectID() : position->key);
    }
    MatchMovedEvent moved;
    RaiseEvent(moved);
    SetTopicModified(*m_matches);
}

void CTheDocumentQWF::OnMatchImageRemoved(std::int32_t number)
{
    const auto it = m_matches->table.FindNumber(number);
    if (it == m_matches->table.End())
        return;
    const CObjectID key = it->key;
    // The whole entry goes, its match included. The key is copied first, since the event needs it
    // after the record is gone.
    m_matches->table.Erase(it);
    MatchRemovedEvent removed(key);
    RaiseEvent(removed);
    SetDirty();
}

void CTheDocumentQWF::OnMatchImageRenumbered(std::int32_t newNumber, std::int32_t oldNumber)
{
    const auto it = m_matches->table.FindNumber(oldNumber);
    if (it == m_matches->table.End())
        return;
    m_matches->table.SetNumber(it, newNumber);
    // The image text was held for the old number and is not carried over to the new one.
    it->imageText.clear();
    RaiseMatchChanged(it->key);
    SetDirty();
}

void CTheDocumentQWF::MoveMatchImage(std::int32_t from, std::int32_t to)
{
    // The moved image's entry goes with it to its new place in the table; the entries between
    // keep their images, whose numbers moved by one.
    CMatchTable& table = m_matches->table;
    const auto found = table.FindNumber(from);
    std::optional<CImageMatchRecord> moved;
    if (found != table.End()) {
        // Copied before the erase, so that the match, flags and poses travel with the image. An
        // image without an entry still shifts the numbers of the others.
        moved = *found;
        table.Erase(found);
    }
    const std::int32_t low = qMin(from, to), high = qMax(from, to);
    // Moving 5 to 2 turns 2, 3 and 4 into 3, 4 and 5; moving 2 to 5 turns 3, 4 and 5 into 2, 3 and
    // 4.
    const std::int32_t shift = to < from ? 1 : -1;
    std::vector<CObjectID> changed;
    for (auto it = table.Begin(); it != table.End(); ++it) {
        // Entries without an image have number 0 and must never be shifted.
        if (it->imageNumber >= low && it->imageNumber <= high && it->imageNumber != 0) {
            it->imageNumber += shift;
            changed.push_back(it->key);
        }
    }
    // The numbers above were written straight into the records, so the index is rebuilt before
    // FindNumberAtLeast searches by number.
    table.Reindex();
    if (moved) {
        moved->imageNumber = to;
        table.Insert(table.FindNumberAtLeast(to), *moved);
        changed.push_back(moved->key);
    }
    // Announced only now, when all numbers are final; a listener called during the loop could find
    // two entries with one number.
    for (const CObjectID& key : changed)
        RaiseMatchChanged(key);
    SetDirty();
}

void CTheDocumentQWF::OnMatchImageChanged(std::int32_t number)
{
    const auto it = m_matches->table.FindNumber(number);
    if (it == m_matches->table.End())
        return;
    RaiseMatchChanged(it->key);
    SetDirty();
}

void CTheDocumentQWF::RenumberMatchTable()
{
    MatchMultipleBeginEvent begin;
    RaiseEvent(begin);
    // Numbers follow the order of the table and entries without an image are skipped: 4, none, 9
    // becomes 1, none, 2.
    std::int32_t next = 1;
    for (auto it = m_matches->table.Begin(); it != m_matches->table.End(); ++it)
        if (it->HasImage())
            it->imageNumber = next++;
    m_matches->table.Reindex();
    // A second pass, so that each listener finds the finished numbers and a rebuilt index.
    for (auto it = m_matches->table.Begin(); it != m_matches->table.End(); ++it)
        if (it->HasImage())
            RaiseMatchChanged(it->key);
    MatchMultipleEndEvent end;
    RaiseEvent(end);
    SetDirty();
}

// Objects and their matched images.

CObjectIDList CTheDocumentQWF::GetObjectMatchImages(std::int32_t kind, const CObjectID& object) const
{
    return m_matches->table.GetTargetKeys(kind, object);
}

// Gives the images in order of their numbers, whatever order the table's keys come in. Entries
// without an image are left out, as are numbers for which the individual list has no image.
CObjectIDList CTheDocumentQWF::ObjectImages(std::int32_t kind, const CObjectID& object) const
{
    QList<QPair<std::int32_t, CObjectID>> usable;
    for (const CObjectID& key : GetObjectMatchImages(kind, object)) {
        const CImageMatchRecord& entry = m_matches->table.Get(key);
        if (entry.HasImage())
            usable.append(qMakePair(entry.imageNumber, key));
    }
    std::stable_sort(usable.begin(), usable.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    CObjectIDList images;
    for (const auto& entry : usable) {
        const CObjectID image = GetImageAt(ImageTypeIndividual, entry.first);
        if (!image.IsEmpty())
            images.append(image);
    }
    return images;
}

bool CTheDocumentQWF::ObjectHasImages(std::int32_t kind, const CObjectID& object) const
{
    for (const CObjectID& key : GetObjectMatchImages(kind, object))
        if (m_matches->table.Get(key).HasImage())
            return true;
    return false;
}

ImageStatus CTheDocumentQWF::ObjectImageStatus(std::int32_t kind, const CObjectID& object) const
{
    // first: the usable images counted from the last back to the primary one; second: bit 0
    // a primary image was met, bit 1 an entry without an image was met.
    ImageStatus status;
    const CObjectIDList keys = GetObjectMatchImages(kind, object);
    // With an image, a primary image, no image and an image in this order, the walk counts the
    // last, sets bit 1, counts the primary one and stops: first is 2 and second is 3.
    for (int i = keys.size() - 1; i >= 0; --i) {
        const CImageMatchRecord& entry = m_matches->table.Get(keys[i]);
        if (!entry.HasImage()) {
            status.second |= 2;
            continue;
        }
        ++status.first;
        if (entry.IsPrimary()) {
            status.second |= 1;
            break;
        }
    }
    return status;
}

CObjectID CTheDocumentQWF::ObjectPrimaryImage(std::int32_t kind, const CObjectID& object) const
{
    const CObjectIDList keys = GetObjectMatchImages(kind, object);
    if (keys.isEmpty())
        return CObjectID();
    const bool first = IsPrimaryImageFirst();
    const int n = keys.size();
    for (int step = 0; step < n; ++step) {
        // The setting turns the direction of the search as well as the fallback: first key
        // onwards, or last key backwards.
        const CImageMatchRecord& entry = m_matches->table.Get(keys[first ? step : n - 1 - step]);
        if (entry.IsPrimary())
            return entry.HasImage() ? GetImageAt(ImageTypeIndividual, entry.imageNumber) : CObjectID();
    }
    // No entry is primary, so the one at the preferred end stands in; if that has no image the
    // result is empty.
    const CImageMatchRecord& fallback = m_matches->table.Get(first ? keys.first() : keys.last());
    return fallback.HasImage() ? GetImageAt(ImageTypeIndividual, fallback.imageNumber) : CObjectID();
}

void CTheDocumentQWF::ClearObjectPrimary(std::int32_t kind, const CObjectID& object)
{
    // SetMatchPrimary announces and marks only the entries that were primary, so an object without
    // one stays untouched.
    for (const CObjectID& key : GetObjectMatchImages(kind, object))
        SetMatchPrimary(key, false);
}

PoseSet CTheDocumentQWF::ObjectImagePoses(std::int32_t kind, const CObjectID& object) const
{
    PoseSet poses;
    for (const CObjectID& key : GetObjectMatchImages(kind, object))
        for (const QString& pose : ReadPoses(m_matches->table.Get(key).poses))
            AddPose(poses, pose);
    return poses;
}

CObjectID CTheDocumentQWF::ObjectImageByPose(std::int32_t kind, const CObjectID& object, const QString& pose) const
{
    // The first entry in key order that has an image and holds the pose wins. Poses are compared
    // by SamePose, not as plain strings.
    for (const CObjectID& key : GetObjectMatchImages(kind, object)) {
        const CImageMatchRecord& entry = m_matches->table.Get(key);
        if (!entry.HasImage())
            continue;
        for (const QString& held : ReadPoses(entry.poses))
            if (SamePose(held, pose))
                return GetImageAt(ImageTypeIndividual, entry.imageNumber);
    }
    return CObjectID();
}

QStringList CTheDocumentQWF::ReadPoses(const QString& text)
{
    // Each pose ends at a tab or the end; the first empty piece ends the list.
    QStringList poses;
    int start = 0;
    while (start < text.size()) {
        int end = text.indexOf(QLatin1Char('\t'), start);
        if (end < 0)
            end = text.size();
        // For "a", tab, "b", tab, tab, "c" the list is a and b: the empty piece between the two
        // tabs ends it and c is not read. A single tab at the end adds nothing.
        if (end == start)
            break;
        poses.append(text.mid(start, end - start));
        start = end + 1;
    }
    return poses;
}
