// The payments record and its archive layout.
#include "model/payments.h"

#include "core/archive.h"
#include "model/recordio.h"

using namespace recordio;

namespace {

constexpr std::int32_t kLegacyKinds[] = {OT_FOLDER, OT_SUBJECT, OT_FAMILY};

} // namespace

void CPayments::Clear()
{
    m_prePaid = false;
    m_paid.clear();
    m_comments.clear();
}

bool CPayments::HasPaid(const CTypedObjectID& object) const
{
    const auto found = m_paid.find(object);
    return found == m_paid.end() ? m_prePaid : found->second;
}

void CPayments::SetPaid(const CTypedObjectID& object, bool paid)
{
    if (paid == m_prePaid)
        m_paid.erase(object);
    else
        m_paid[object] = paid;
}

QString CPayments::GetComment(const CTypedObjectID& object) const
{
    const auto found = m_comments.find(object);
    return found == m_comments.end() ? QString() : found->second;
}

void CPayments::SetComment(const CTypedObjectID& object, const QString& comment)
{
    if (comment.isEmpty())
        m_comments.erase(object);
    else
        m_comments[object] = comment;
}

void ReadArchivePayments(Archive& ar, CPayments& payments)
{
    payments.Clear();
    const WORD major = Major(ar.ReadSchema());
    if (major != 1 && major != 2)
        throw Archive::BadSchema("payments", 133);
    const auto readKinds = [&](QList<std::int32_t>& kinds) {
        kinds.clear();
        if (major == 2)
            kinds.append(ReadInt32(ar));
        else
            kinds = {kLegacyKinds[0], kLegacyKinds[1], kLegacyKinds[2]};
    };
    payments.m_prePaid = ReadByte(ar) != 0;
    QList<std::int32_t> kinds;
    const DWORD paid = DWORD(ReadInt32(ar));
    for (DWORD i = 0; i < paid; ++i) {
        readKinds(kinds);
        CObjectID id;
        ReadArchiveObjectID(ar, id);
        const bool flag = ReadByte(ar) != 0;
        for (std::int32_t kind : kinds)
            payments.m_paid[CTypedObjectID(kind, id)] = flag;
    }
    const DWORD comments = DWORD(ReadInt32(ar));
    for (DWORD i = 0; i < comments; ++i) {
        readKinds(kinds);
        CObjectID id;
        ReadArchiveObjectID(ar, id);
        QString text;
        ar.ReadString(text);
        for (std::int32_t kind : kinds)
            payments.m_comments[CTypedObjectID(kind, id)] = text;
    }
}

void WriteArchivePayments(Archive& ar, const CPayments& payments)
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
