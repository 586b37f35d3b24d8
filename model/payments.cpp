// The payments record and its archive layouts.
#include "model/payments.h"

#include "core/archive.h"
#include "model/recordio.h"

using namespace recordio;

namespace {

// Looks for the object's own kind first, then for the kindless entry with the same id. A null
// result means neither exists, which lets callers tell a missing entry from a stored false or
// empty text. The pointer leads into the map and is good only while that entry stays.
template <typename Value>
const Value* FindEntry(const std::map<CTypedObjectID, Value>& map, const CTypedObjectID& object)
{
    auto found = map.find(object);
    if (found == map.end())
        found = map.find(CTypedObjectID(OT_NONE, object.key));
    return found == map.end() ? nullptr : &found->second;
}

template <typename Value>
std::map<CTypedObjectID, Value> IdsOnlyMap(const std::map<CTypedObjectID, Value>& map)
{
    // Since emplace leaves an existing key alone, kinds 0 and 4 holding true and false under one
    // id collapse to true.
    std::map<CTypedObjectID, Value> ids;
    // Map order puts OT_NONE first, then the kinds in rising order: the first one seen is kept.
    for (const auto& entry : map)
        ids.emplace(CTypedObjectID(OT_NONE, entry.first.key), entry.second);
    return ids;
}

template <typename Value>
bool AnyKind(const std::map<CTypedObjectID, Value>& map)
{
    for (const auto& entry : map) {
        if (entry.first.type != OT_NONE)
            return true;
    }
    return false;
}

} // namespace

void CPayments::Clear()
{
    m_prePaid = false;
    m_paid.clear();
    m_comments.clear();
}

bool CPayments::HasPaid(const CTypedObjectID& object) const
{
    const bool* flag = FindEntry(m_paid, object);
    // A stored false counts as an answer and overrides a job-wide true.
    return flag ? *flag : m_prePaid;
}

void CPayments::SetPaid(const CTypedObjectID& object, bool paid)
{
    // The old entry must go first, so that HasPaid below answers from the kindless entry or the
    // default. With a default of true and no kindless entry, setting true stores nothing, while
    // setting false stores an exception.
    m_paid.erase(object);
    if (paid != HasPaid(object))
        m_paid[object] = paid;
}

QString CPayments::GetComment(const CTypedObjectID& object) const
{
    const QString* comment = FindEntry(m_comments, object);
    return comment ? *comment : QString();
}

void CPayments::SetComment(const CTypedObjectID& object, const QString& comment)
{
    // Erased first for the same reason as in SetPaid: GetComment then shows what the object would
    // read without its own entry.
    m_comments.erase(object);
    // An empty text over an id-only comment is kept, so the object reads empty.
    if (!comment.isEmpty() || !GetComment(object).isEmpty())
        m_comments[object] = comment;
}

bool CPayments::HasKinds() const
{
    return AnyKind(m_paid) || AnyKind(m_comments);
}

CPayments CPayments::IdsOnly() const
{
    CPayments ids;
    ids.m_prePaid = m_prePaid;
    ids.m_paid = IdsOnlyMap(m_paid);
    ids.m_comments = IdsOnlyMap(m_comments);
    // Once kinds are gone, an empty text has no other entry to hide and reads the same as none, so
    // it is dropped. The iterator is taken from erase because the erased one is no longer valid.
    for (auto it = ids.m_comments.begin(); it != ids.m_comments.end();)
        it = it->second.isEmpty() ? ids.m_comments.erase(it) : std::next(it);
    return ids;
}

void ReadArchivePayments(Archive& ar, CPayments& payments)
{
    // Cleared before the schema is checked, so an unknown layout throws with the record already
    // empty.
    payments.Clear();
    const WORD major = Major(ar.ReadSchema());
    if (major != 1 && major != 2)
        throw Archive::BadSchema("payments", 133);
    const auto readObject = [&]() {
        // Layout 1 stores no kind; its entries become OT_NONE, which FindEntry falls back to for
        // every kind.
        const std::int32_t kind = major == 2 ? ReadInt32(ar) : std::int32_t(OT_NONE);
        CObjectID id;
        ReadArchiveObjectID(ar, id);
        return CTypedObjectID(kind, id);
    };
    payments.m_prePaid = ReadByte(ar) != 0;
    const DWORD paid = DWORD(ReadInt32(ar));
    for (DWORD i = 0; i < paid; ++i) {
        const CTypedObjectID object = readObject();
        // Stored directly rather than through SetPaid, so a flag equal to the default is kept too.
        // If an object comes twice, the later flag wins.
        payments.m_paid[object] = ReadByte(ar) != 0;
    }
    const DWORD comments = DWORD(ReadInt32(ar));
    for (DWORD i = 0; i < comments; ++i) {
        const CTypedObjectID object = readObject();
        QString text;
        ar.ReadString(text);
        payments.m_comments[object] = text;
    }
}

void WriteArchivePayments(Archive& ar, const CPayments& payments)
{
    // Counts and entries below both come from this reduced copy, so they agree; the caller's
    // record keeps its kinds.
    const CPayments ids = payments.IdsOnly();
    ar.WriteSchema(0x0100);
    WriteByte(ar, ids.IsPrePaid() ? 1 : 0);
    WriteInt32(ar, std::int32_t(ids.PaidFlags().size()));
    for (const auto& entry : ids.PaidFlags()) {
        WriteArchiveObjectID(ar, entry.first.key);
        WriteByte(ar, entry.second ? 1 : 0);
    }
    WriteInt32(ar, std::int32_t(ids.Comments().size()));
    for (const auto& entry : ids.Comments()) {
        WriteArchiveObjectID(ar, entry.first.key);
        ar.WriteString(entry.second);
    }
}

// Entries go out unreduced, including empty comments that hide a kindless one. The order of fields
// must match ReadArchivePayments, with each kind ahead of its id.
void WriteArchivePaymentKinds(Archive& ar, const CPayments& payments)
{
    ar.WriteSchema(0x0200);
    WriteByte(ar, payments.IsPrePaid() ? 1 : 0);
    WriteInt32(ar, std::int32_t(payments.PaidFlags().size()));
    for (const auto& entry : payments.PaidFlags()) {
        WriteInt32(ar, entry.first.type);
        WriteArchiveObjectID(ar, entry.first.key);
        WriteByte(ar, entry.second ? 1 : 0);
    }
    WriteInt32(ar, std::int32_t(payments.Comments().size()));
    for (const auto& entry : payments.Comments()) {
        WriteInt32(ar, entry.first.type);
        WriteArchiveObjectID(ar, entry.first.key);
        ar.WriteString(entry.second);
    }
}
