// The pages of one print queue and their records.
#include "document/queuelist.h"

#include "core/contentrevision.h"
#include "core/myexception.h"
#include "core/textconv.h"
#include "document/queuerecordsreader.h"
#include "model/detailsvalues.h"
#include "model/recordio.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>

using namespace recordio;

// Holds a queue's pages as an ordered list of records, with an index by page key, an index by
// shown object and a vector of sort cards that point at the records. Lists may share one DATA: the
// methods that change pages go through Private(), which first detaches shared data and stamps a
// new revision, while the readers use the data as it is. Add, Update and Erase keep records,
// indexes and cards in step. The archive functions write each page in a record version chosen by
// what the page carries, and read versions 1 to 9.
QueueArchive::~QueueArchive() = default;

namespace {
// Stand for the contents of a list without data, so that the getters can return references that
// outlive the call.
const CQueueList::Entries kNoEntries;
const std::vector<QueueSortCard> kNoCards;

// A key's units held in the card when they fit, else its length marked long.
template <int N>
std::uint8_t HoldUnits(const QString& text, ushort (&units)[N])
{
    // A text of exactly N units still fits. A longer one leaves units as they were, and kLong
    // tells a reader not to compare them.
    if (text.size() > N)
        return QueueSortCard::kLong;
    std::copy_n(reinterpret_cast<const ushort*>(text.constData()), text.size(), units);
    return std::uint8_t(text.size());
}

// Being noreturn lets GetEntry end on this call without a value to return.
[[noreturn]] void ThrowNoPage(int line)
{
    throw CMyException(E_INVALIDARG, "E_INVALIDARG", "queuelist", line);
}

// An object counts as set only with both a type and a key.
bool IsSet(const CTypedObjectID& object)
{
    return object.type != OT_NONE && !object.key.IsEmpty();
}

} // namespace

// Several pages can show one object, so the rows of that object are searched for the one of this
// entry. One row goes per call: an extra listed twice has two rows and needs two calls. Without a
// match nothing happens, which Erase relies on after an unfinished Add.
void CQueueList::DATA::RemoveObjectRow(const CTypedObjectID& object, Entry entry)
{
    for (auto row = objects.lower_bound(object); row != objects.end() && !(object < row->first); ++row) {
        if (row->second == entry) {
            objects.erase(row);
            return;
        }
    }
}

// Takes out a page with all its index rows, and also one that Add has only partly entered, so each
// part is checked before it is removed.
void CQueueList::DATA::Erase(Entry entry)
{
    const auto key = keys.find(entry->PageID);
    if (key != keys.end() && key->second.entry == entry) {
        if (key->second.card < cards.size() && cards[key->second.card].record == &*entry) {
            // The card is blanked and not removed, because the other pages' rows in keys hold card
            // numbers that would shift.
            cards[key->second.card] = QueueSortCard();
            ++freedCards;
        }
        keys.erase(key);
    }
    // The index rows are found through the record's own fields, so they must go before the record
    // is erased.
    RemoveObjectRow(entry->PageObject, entry);
    for (const CObjectID& extra : entry->Members.keys)
        RemoveObjectRow(CTypedObjectID(entry->Members.type, extra), entry);
    entries.erase(entry);
    PackCards();
}

// Fills a page's card from its record. It must run again whenever the record changes, since the
// card holds values derived from it.
void CQueueList::DATA::WriteCard(std::uint32_t card, const CPackPageRecord& entry)
{
    QueueSortCard& c = cards[card];
    c = QueueSortCard();
    c.record = &entry;
    // The cast is needed because data_ptr() is not const. A copied record shares this text data,
    // so Private() can copy cards and redirect only their record pointers.
    c.pageText = const_cast<QString&>(entry.PageID.Text()).data_ptr();
    // A fresh number for each writing tells a rewritten card from its earlier content, even at the
    // same record address.
    c.written = NextContentRevision();
    c.leading = LeadingInt(entry.PageID.Text());
    c.hasWord = QueueKeyWord(entry.PageID, &c.word);
    c.stamp = std::uint32_t(entry.Sequence);
    // The hash covers the whole order key, so it also stands for a key too long to be held in the
    // card.
    c.orderHash = QueueOrderKeyHash(reinterpret_cast<const ushort*>(entry.OrderKey.constData()), entry.OrderKey.size());
    c.orderLength = HoldUnits(entry.OrderKey, c.order);
    c.componentLength = HoldUnits(entry.OrderItemKey, c.component);
}

// Closes the gaps that Erase leaves among the cards.
void CQueueList::DATA::PackCards()
{
    // Waits until more than half of at least 64 cards are free, so the walk over all keys is not
    // paid at each removal. Of 100 cards, 50 free ones stay and 51 start the packing.
    if (freedCards * 2 <= cards.size() || cards.size() < 64)
        return;
    // The entries keep their order; their keys learn their cards' new places.
    std::vector<std::uint32_t> moved(cards.size(), 0);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (!cards[i].record)
            continue;
        // With cards A, free, C, the card C moves from 2 to 1 and moved[2] is 1. The target never
        // passes the source, so no unread card is overwritten.
        moved[i] = std::uint32_t(kept);
        cards[kept++] = cards[i];
    }
    cards.resize(kept);
    for (auto& row : keys)
        row.second.card = moved[row.second.card];
    freedCards = 0;
}

// Gives the data for writing, not shared with another list. It may replace m_data, so iterators
// taken before the call must not be used with the result; callers look the page up again.
CQueueList::DATA& CQueueList::Private()
{
    if (!m_data) {
        m_data = std::make_shared<DATA>();
    } else if (m_data.use_count() > 1) {
        // The copy's indexes point at its own entries, in the rows' own order.
        auto copy = std::make_shared<DATA>();
        // Leads from each old record's address to its copy, which is how both indexes and the
        // cards are redirected.
        std::unordered_map<const CPackPageRecord*, DATA::Entry> moved;
        moved.reserve(m_data->entries.size());
        for (const CPackPageRecord& entry : m_data->entries)
            moved.emplace(&entry, copy->entries.insert(copy->entries.end(), entry));
        // The rows come in sorted order, so the end is the right hint for each one. Card numbers
        // carry over because the cards are copied with their gaps.
        for (const auto& row : m_data->keys)
            copy->keys.emplace_hint(copy->keys.end(), row.first, DATA::Keyed{moved.at(&*row.second.entry), row.second.card});
        // The cards, written once, point at the copy's records (their texts are shared).
        copy->cards = m_data->cards;
        copy->freedCards = m_data->freedCards;
        for (QueueSortCard& card : copy->cards)
            if (card.record)
                card.record = &*moved.at(card.record);
        // Inserting at the end also keeps the order among rows of the same object, in which
        // GetKeysOfObject lists the pages.
        for (const auto& row : m_data->objects)
            copy->objects.emplace_hint(copy->objects.end(), row.first, moved.at(&*row.second));
        // The copy takes over only when it is complete; an exception before this leaves the list
        // on its old data.
        m_data = std::move(copy);
    }
    // Every caller is about to change the list.
    m_data->revision = NextContentRevision();
    return *m_data;
}

// A list that has no data yet reports 0.
std::uint64_t CQueueList::Revision() const
{
    return m_data ? m_data->revision : 0;
}

int CQueueList::GetCount() const
{
    return m_data ? int(m_data->entries.size()) : 0;
}

// The reference leads into the list's own storage: it must not be used after the page is removed,
// and a later Update may change what it shows.
const CPackPageRecord& CQueueList::GetEntry(const CObjectID& page) const
{
    if (m_data) {
        const auto found = m_data->keys.find(page);
        if (found != m_data->keys.end())
            return *found->second.entry;
    }
    ThrowNoPage(36);
}

bool CQueueList::Contains(const CObjectID& page) const
{
    return m_data && m_data->keys.count(page) != 0;
}

void CQueueList::Add(const CPackPageRecord& entry)
{
    // Checked before Private(), so a refused page neither detaches the data nor changes the
    // revision.
    if (Contains(entry.PageID))
        throw CMyException(E_INVALIDARG, QStringLiteral("The print queue holds page %1 twice.").arg(entry.PageID.Text()));
    DATA& data = Private();
    const DATA::Entry added = data.entries.insert(data.entries.end(), entry);
    try {
        // The new card goes last, and its index is the number the key row keeps.
        const std::uint32_t card = std::uint32_t(data.cards.size());
        data.cards.emplace_back();
        data.keys.emplace(entry.PageID, DATA::Keyed{added, card});
        data.WriteCard(card, *added);
        data.objects.emplace(entry.PageObject, added);
        for (const CObjectID& extra : entry.Members.keys)
            data.objects.emplace(CTypedObjectID(entry.Members.type, extra), added);
    } catch (...) {
        // Takes back whatever rows were made before the failure, so no index is left pointing at a
        // page that was not fully added.
        data.Erase(added);
        throw;
    }
}

// Replaces a page's record in its place in the list. The key index is not touched, so entry must
// carry the same PageID as page.
void CQueueList::Update(const CObjectID& page, const CPackPageRecord& entry)
{
    if (!Contains(page))
        ThrowNoPage(131);
    DATA& data = Private();
    const DATA::Keyed keyed = data.keys.find(page)->second;
    const DATA::Entry stored = keyed.entry;
    // A changed main object gets its new row behind those already there for that object; an
    // unchanged one keeps its place.
    if (stored->PageObject != entry.PageObject) {
        data.RemoveObjectRow(stored->PageObject, stored);
        data.objects.emplace(entry.PageObject, stored);
    }
    // One index row per listed extra key, repeats included, as Add and Erase keep them; only the
    // rows that differ move, so the others keep their order.
    std::map<CTypedObjectID, int> change;
    // Stored extras count down and new ones count up. From A, A, B to A, C this gives A -1, B -1
    // and C +1, so one row of A stays untouched.
    for (const CObjectID& extra : stored->Members.keys)
        --change[CTypedObjectID(stored->Members.type, extra)];
    for (const CObjectID& extra : entry.Members.keys)
        ++change[CTypedObjectID(entry.Members.type, extra)];
    for (const auto& [object, count] : change) {
        for (int i = count; i < 0; ++i)
            data.RemoveObjectRow(object, stored);
        for (int i = 0; i < count; ++i)
            data.objects.emplace(object, stored);
    }
    *stored = entry;
    // Record and card are written last: the steps above still need the old fields, and the card is
    // read from the new ones.
    data.WriteCard(keyed.card, *stored);
}

void CQueueList::Remove(const CObjectID& page)
{
    if (!Contains(page))
        ThrowNoPage(201);
    DATA& data = Private();
    // Looked up after Private(), since only then does the iterator belong to the data being
    // changed.
    data.Erase(data.keys.find(page)->second.entry);
}

void CQueueList::RemoveEntriesOfObject(const CTypedObjectID& object)
{
    // Without a page to remove, the data stays shared and the revision stays as it is.
    if (!ContainsObject(object))
        return;
    DATA& data = Private();
    // Searches anew after each Erase, which removes all rows of a page and may take the following
    // row too. A page that shows the object twice is thus erased once.
    for (auto row = data.objects.find(object); row != data.objects.end(); row = data.objects.find(object))
        data.Erase(row->second);
}

bool CQueueList::ContainsObject(const CTypedObjectID& object) const
{
    return m_data && m_data->objects.count(object) != 0;
}

CObjectIDList CQueueList::GetKeys() const
{
    CObjectIDList keys;
    if (m_data) {
        keys.reserve(int(m_data->entries.size()));
        for (const CPackPageRecord& entry : m_data->entries)
            keys.append(entry.PageID);
    }
    return keys;
}

CObjectIDList CQueueList::GetKeysOfObject(const CTypedObjectID& object) const
{
    CObjectIDList keys;
    if (m_data) {
        // A page that shows the object more than once (main object and extra, or a repeated
        // extra) is listed once, at its first row.
        std::set<const CPackPageRecord*> listed;
        const auto range = m_data->objects.equal_range(object);
        for (auto row = range.first; row != range.second; ++row) {
            // The second part of insert's result is true only the first time a record is met.
            if (listed.insert(&*row->second).second)
                keys.append(row->second->PageID);
        }
    }
    return keys;
}

QList<CTypedObjectID> CQueueList::GetObjects() const
{
    QList<CTypedObjectID> objects;
    if (m_data) {
        // upper_bound jumps past the other rows of the same object, so an object shown by five
        // pages is listed once, in key order.
        for (auto row = m_data->objects.begin(); row != m_data->objects.end(); row = m_data->objects.upper_bound(row->first))
            objects.append(row->first);
    }
    return objects;
}

// Cards of removed pages stay in the vector with a null record until they are packed, so a reader
// has to skip those.
const std::vector<QueueSortCard>& CQueueList::SortCards() const
{
    return m_data ? m_data->cards : kNoCards;
}

const CQueueList::Entries& CQueueList::GetEntries() const
{
    return m_data ? m_data->entries : kNoEntries;
}

// For a missing page the result equals GetEntries().end(), also for a list without data, as both
// then come from kNoEntries.
CQueueList::Entries::const_iterator CQueueList::Find(const CObjectID& page) const
{
    if (m_data) {
        const auto found = m_data->keys.find(page);
        return found != m_data->keys.end() ? Entries::const_iterator(found->second.entry) : m_data->entries.cend();
    }
    return kNoEntries.cend();
}

// Goes from the newest fields to the oldest and stops at the first that demands a version, because
// a later version also stores what the earlier ones do. A page with a pose and a plain OT_MISC
// owner gets 3, not 2.
int QueueEntryVersion(const CPackPageRecord& e, std::int32_t listType)
{
    // Version 9 keeps what no older version stores: the digital mode and sizes, the group or
    // composite version and specialisation, and a collage's members, which pages print.
    if (e.DigitalKind != 0 || e.Size1 != -1 || e.Size2 != -1 || !e.Version.isEmpty() || !e.Specialize.isEmpty()
        || !e.MemberList.isEmpty() || !e.JobObjects.isEmpty())
        return 9;
    const bool special = !e.CompositePageID.IsEmpty() || !e.GroupPageID.IsEmpty() || IsSet(e.SpecializedSubject)
        || e.IsDigitalDelivery();
    // Versions up to 5 store keys without types: the reader takes the list's type for the object,
    // OT_IMAGE for extras and OT_MISC for the owner. A page that differs from this would come back
    // with a wrong type, so it needs at least 6.
    const bool typed = (IsSet(e.PageObject) && e.PageObject.type != listType)
        || (!e.Members.keys.isEmpty() && e.Members.type != OT_IMAGE) || (e.PackType == CPackPageRecord::Collage && IsSet(e.PageObject))
        || (!e.Owner.key.IsEmpty() && e.Owner.type != OT_NONE && e.Owner.type != OT_MISC) || special || !e.View.isEmpty();
    if (typed)
        return !e.View.isEmpty() ? 8 : special ? 7 : 6;
    std::int32_t kind = e.PackType;
    // Up to version 5 the kind number itself says subject (1) or image (0), so a list of another
    // type cannot be expressed. The writer asks for the version before it writes anything, so this
    // exception leaves no half entry behind.
    if (kind == CPackPageRecord::ObjectPack) {
        if (listType != OT_SUBJECT && listType != OT_IMAGE)
            throw std::invalid_argument("");
        kind = listType == OT_SUBJECT ? 1 : 0;
    }
    if (kind == CPackPageRecord::Sheet)
        return 5;
    if (kind == CPackPageRecord::Collage || !e.Members.keys.isEmpty())
        return 4;
    if (IsSet(e.Owner))
        return 3;
    return e.Pose.isEmpty() ? 1 : 2;
}

// Reads in exactly the order WriteArchiveQueueEntry writes. Pass a fresh record: some fields an
// old version lacks, such as Pose in version 1, are left as they were.
Archive& ReadArchiveQueueEntry(QueueArchive& ar, CPackPageRecord& e)
{
    const int v = Major(ar.ReadSchema());
    if (v < 1 || v > 9)
        throw Archive::BadSchema("queuelist", 320);
    ReadArchiveObjectID(ar, e.PageID);
    const std::int32_t storedKind = ReadInt32(ar);
    // The old kinds 0 and 1 both become ObjectPack; which of the two it was shows in the list type
    // given to PageObject below.
    e.PackType = v <= 5 && (storedKind == 0 || storedKind == 1) ? std::int32_t(CPackPageRecord::ObjectPack) : storedKind;
    if (v >= 6) {
        ReadArchiveTypedObjectID(ar, e.PageObject);
    } else {
        CObjectID key;
        ReadArchiveObjectID(ar, key);
        e.PageObject = CTypedObjectID(ar.GetListType(), key);
    }
    if (v >= 2)
        ar.ReadString(e.Pose);
    if (v >= 6) {
        ReadArchiveTypedObjectID(ar, e.Owner);
    } else if (v >= 3) {
        QString owner;
        ar.ReadString(owner);
        // An empty text becomes no owner at all, not an OT_MISC owner with an empty key.
        e.Owner = owner.isEmpty() ? CTypedObjectID() : CTypedObjectID(OT_MISC, owner);
    }
    if (v >= 6)
        e.Members.type = ReadInt32(ar);
    if (v >= 4) {
        e.Members.keys.clear();
        // With 2999 bytes left a count of 1000 is refused, as it needs 3000. The product is taken
        // in 64 bits so that a large count cannot wrap around and pass.
        const std::int32_t count = ReadInt32(ar);
        // Each key record takes three bytes at least: a damaged count cannot reserve beyond the stream.
        if (count < 0 || (ar.Remaining() != Archive::RemainingUnknown && std::uint64_t(count) * 3 > ar.Remaining()))
            throw Archive::EndOfFile("queuelist", 330);
        for (std::int32_t i = 0; i < count; ++i) {
            CObjectID key;
            ReadArchiveObjectID(ar, key);
            e.Members.keys.append(key);
        }
        if (v <= 5)
            e.Members.type = OT_IMAGE;
    }
    if (storedKind == CPackPageRecord::Sheet) {
        ReadArchiveSheetDesign(ar, e.SheetDesign);
        e.PageNumber = ReadInt32(ar);
        e.SecondSheetNumber = ReadInt32(ar);
    }
    // The copies part is a record of its own, with its own schema number.
    if (Major(ar.ReadSchema()) != 1)
        throw Archive::BadSchema("packcopies", 58);
    CObjectID layout, item;
    ReadArchiveObjectID(ar, layout);
    ReadArchiveObjectID(ar, item);
    e.Layout = layout.Text();
    e.Item = item.Text();
    // Read only to move past its bytes; the writer puts empty values in this place.
    CDetailsValues unused;
    ReadArchiveDetailsValues(ar, unused);
    e.Copies = ReadInt32(ar);
    // Stored as a signed number; the cast gives back the same 32 bits, the highest included.
    e.Flags = std::uint32_t(ReadInt32(ar));
    // No version before 9 stores the mode or the sizes: a page of an older record has none.
    e.DigitalKind = 0;
    e.Size1 = -1;
    e.Size2 = -1;
    if (v >= 7) {
        ReadArchiveObjectID(ar, e.CompositePageID);
        ReadArchiveObjectID(ar, e.GroupPageID);
        ReadArchiveTypedObjectID(ar, e.SpecializedSubject);
        e.DigitalResolution = ReadInt32(ar);
        ar.ReadString(e.Email);
    } else {
        // These fields are emptied, so nothing from an earlier use of the record passes for stored
        // data.
        e.CompositePageID = CObjectID();
        e.GroupPageID = CObjectID();
        e.SpecializedSubject = CTypedObjectID();
        e.DigitalResolution = 0;
        e.Email.clear();
    }
    if (v >= 8)
        ar.ReadString(e.View);
    else
        e.View.clear();
    if (v >= 9) {
        e.DigitalKind = ReadInt32(ar);
        e.Size1 = ReadInt32(ar);
        e.Size2 = ReadInt32(ar);
        ar.ReadString(e.Version);
        ar.ReadString(e.Specialize);
        e.MemberList.clear();
        const std::int32_t members = ReadInt32(ar);
        // Each typed key takes three bytes at least, each job object four.
        if (members < 0 || (ar.Remaining() != Archive::RemainingUnknown && std::uint64_t(members) * 3 > ar.Remaining()))
            throw Archive::EndOfFile("queuelist", 340);
        for (std::int32_t i = 0; i < members; ++i) {
            CTypedObjectID member;
            ReadArchiveTypedObjectID(ar, member);
            e.MemberList.append(member);
        }
        e.JobObjects.clear();
        const std::int32_t jobObjects = ReadInt32(ar);
        if (jobObjects < 0 || (ar.Remaining() != Archive::RemainingUnknown && std::uint64_t(jobObjects) * 4 > ar.Remaining()))
            throw Archive::EndOfFile("queuelist", 350);
        for (std::int32_t i = 0; i < jobObjects; ++i) {
            JobTypedObjectID object;
            // A job of the collection by its id text; none (this job) is an empty flag.
            if (ReadByte(ar) != 0) {
                QString job;
                ar.ReadString(job);
                object.jobId = job;
            }
            CTypedObjectID typed;
            ReadArchiveTypedObjectID(ar, typed);
            object.type = typed.type;
            object.key = typed.key;
            e.JobObjects.append(object);
        }
    } else {
        e.Version.clear();
        e.Specialize.clear();
        e.MemberList.clear();
        e.JobObjects.clear();
    }
    return ar;
}

Archive& WriteArchiveQueueEntry(QueueArchive& ar, const CPackPageRecord& e)
{
    const int v = QueueEntryVersion(e, ar.GetListType());
    std::int32_t kind = e.PackType;
    // The counterpart of the reader's mapping of 0 and 1 to ObjectPack.
    if (v <= 5 && kind == CPackPageRecord::ObjectPack)
        kind = ar.GetListType() == OT_SUBJECT ? 1 : 0;
    // The version goes in the high byte: 9 is written as 0x0900.
    ar.WriteSchema(WORD(v << 8));
    WriteArchiveObjectID(ar, e.PageID);
    WriteInt32(ar, kind);
    if (v >= 6)
        WriteArchiveTypedObjectID(ar, e.PageObject);
    else
        WriteArchiveObjectID(ar, e.PageObject.key);
    if (v >= 2)
        ar.WriteString(e.Pose);
    if (v >= 6)
        WriteArchiveTypedObjectID(ar, e.Owner);
    else if (v >= 3)
        ar.WriteString(e.Owner.key.Text());
    if (v >= 6)
        WriteInt32(ar, e.Members.type);
    if (v >= 4) {
        WriteInt32(ar, e.Members.keys.size());
        for (const CObjectID& key : e.Members.keys)
            WriteArchiveObjectID(ar, key);
    }
    // QueueEntryVersion gives a sheet at least 5, so this agrees with the reader, which tests the
    // kind alone.
    if (v >= 5 && kind == CPackPageRecord::Sheet) {
        WriteArchiveSheetDesign(ar, e.SheetDesign);
        WriteInt32(ar, e.PageNumber);
        WriteInt32(ar, e.SecondSheetNumber);
    }
    ar.WriteSchema(0x0100);
    WriteArchiveObjectID(ar, CObjectID(e.Layout));
    WriteArchiveObjectID(ar, CObjectID(e.Item));
    WriteArchiveDetailsValues(ar, CDetailsValues());
    WriteInt32(ar, e.Copies);
    WriteInt32(ar, std::int32_t(e.Flags));
    if (v >= 7) {
        WriteArchiveObjectID(ar, e.CompositePageID);
        WriteArchiveObjectID(ar, e.GroupPageID);
        WriteArchiveTypedObjectID(ar, e.SpecializedSubject);
        WriteInt32(ar, e.DigitalResolution);
        ar.WriteString(e.Email);
    }
    if (v >= 8)
        ar.WriteString(e.View);
    if (v >= 9) {
        WriteInt32(ar, e.DigitalKind);
        WriteInt32(ar, e.Size1);
        WriteInt32(ar, e.Size2);
        ar.WriteString(e.Version);
        ar.WriteString(e.Specialize);
        WriteInt32(ar, e.MemberList.size());
        for (const CTypedObjectID& member : e.MemberList)
            WriteArchiveTypedObjectID(ar, member);
        WriteInt32(ar, e.JobObjects.size());
        for (const JobTypedObjectID& object : e.JobObjects) {
            // A null job id means this job: only the flag 0 is written, with no id text after it.
            const bool otherJob = !object.jobId.isNull();
            WriteByte(ar, otherJob ? 1 : 0);
            if (otherJob)
                ar.WriteString(object.jobId.toString());
            WriteArchiveTypedObjectID(ar, CTypedObjectID(object.type, object.key));
        }
    }
    return ar;
}

Archive& ReadArchiveQueueList(QueueArchive& ar, CQueueList& list)
{
    if (Major(ar.ReadSchema()) != 1)
        throw Archive::BadSchema("queuelist", 406);
    // Emptied only after the schema is accepted. If a later entry fails, the list keeps the pages
    // read before it.
    list.Clear();
    const std::int32_t count = ReadListCount(ar);
    for (std::int32_t i = 1; i <= count; ++i) {
        CPackPageRecord entry;
        ReadArchiveQueueEntry(ar, entry);
        // Neither the queue key nor the sequence is in the entry's record: the key comes from the
        // archive, the sequence from the position. Pages saved with 1, 4 and 9 come back as 1, 2
        // and 3. Both must be set before Add, which copies the record and puts the sequence in its
        // card.
        entry.QueueID = ar.GetQueueKey();
        entry.Sequence = i;
        list.Add(entry);
    }
    return ar;
}

// Pages go out in list order, whatever their Sequence says, and that order numbers them when they
// are read.
Archive& WriteArchiveQueueList(QueueArchive& ar, const CQueueList& list)
{
    ar.WriteSchema(0x0100);
    WriteInt32(ar, list.GetCount());
    for (const CPackPageRecord& entry : list.GetEntries())
        WriteArchiveQueueEntry(ar, entry);
    return ar;
}
