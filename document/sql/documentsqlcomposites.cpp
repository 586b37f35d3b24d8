// The database back end's store of finished composite arrangements: one text per job and key,
// shared by every workstation of the job; the first text stored under a key stays. The last
// texts used are kept in memory.
#include "document/sql/compositecache_p.h"

#include "document/sql/imagestopic.h"
#include "platform/system/codepage.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

namespace {

// Keys are case-sensitive digests while the column compares without case: the read finds the
// rows through the key's index and then compares the bytes, so a key that differs only in case
// misses (and costs a search) instead of answering another key's arrangement.
const sql::StatementRegistration kDocumentsqlcompositesStatements{
    {"composites", "ArrangementRead",
     "SELECT Arrangement FROM CompositePageArrangements WHERE CompositePageArrangementKey=? AND JobID=? AND "
     "CAST(CompositePageArrangementKey AS BINARY)=CAST(? AS BINARY)",
     3},
    {"composites", "ArrangementAdd",
     "INSERT IGNORE INTO CompositePageArrangements (JobID,CompositePageArrangementKey,Arrangement) VALUES (?:3)", 3},
};

} // namespace

QString& CTheDocumentSQL::CompositeCache::ArrangementSlotOf(const QString& key)
{
    const quint64 now = ++useClock;
    auto slot = arrangements.find(key);
    if (slot == arrangements.end()) {
        if (int(arrangements.size()) >= kArrangementSlots) {
            auto oldest = arrangements.begin();
            for (auto it = arrangements.begin(); it != arrangements.end(); ++it)
                if (it->second.lastUse < oldest->second.lastUse)
                    oldest = it;
            arrangements.erase(oldest);
        }
        slot = arrangements.emplace(key, ArrangementSlot()).first;
    }
    slot->second.lastUse = now;
    return slot->second.text;
}

QString& CTheDocumentSQL::GetArrangementSlot(const QString& key) const
{
    return m_compositeCache->ArrangementSlotOf(key);
}

QString CTheDocumentSQL::GetCompositeArrangement(const QString& key) const
{
    if (!IsOpen() || key.isEmpty())
        return QString();
    CompositeCache& cache = *m_compositeCache;
    if (cache.arrangements.count(key))
        return GetArrangementSlot(key);
    auto statement = m_statements->Prepare(sql::FindStatement("composites", "ArrangementRead"));
    statement->BindValue(0, sql::Value(key));
    statement->BindValue(1, sql::Value(std::int32_t(GetOpenJobID())));
    statement->BindValue(2, sql::Value(key));
    auto rows = statement->Execute();
    QString text;
    if (rows->Next()) {
        sql::Value value;
        rows->GetValue(0, &value);
        if (!value.IsNull())
            text = AnsiToQString(DecodeStoredText(value.ToCStringA()));
    }
    while (rows->Next()) {
    }
    // A key without a row is kept as the empty text too.
    return GetArrangementSlot(key) = text;
}

void CTheDocumentSQL::AddCompositeArrangement(const QString& key, const QString& arrangement)
{
    // An empty text would only hide the key from a later, real result.
    if (!IsOpen() || key.isEmpty() || arrangement.isEmpty())
        return;
    // A text known for the key stays, as the row's does.
    if (!GetArrangementSlot(key).isEmpty())
        return;
    auto statement = m_statements->Prepare(sql::FindStatement("composites", "ArrangementAdd"));
    statement->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    statement->BindValue(1, sql::Value(key));
    statement->BindValue(2, sql::Value(EncodeStoredText(QStringToAnsi(arrangement))));
    statement->Execute();
    GetArrangementSlot(key) = arrangement;
}
