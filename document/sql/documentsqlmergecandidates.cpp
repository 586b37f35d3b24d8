// The database back end's lookups of a merge's incoming subjects, folders and families, a round at a time:
// the GID and key lookups of every candidate of the round in one statement.
#include "document/sql/documentsql.h"

#include "core/myexception.h"
#include "document/sql/documentsqlcaches_p.h"
#include "sql/server.h"
#include "sql/value.h"

#include <QByteArray>

#include <map>
#include <memory>
#include <vector>

std::vector<CObjectID> CTheDocumentSQL::FindSubjectCandidates(const std::vector<RowCandidate>& candidates,
                                                              std::vector<bool>& meetsEarlier)
{
    return FindRowCandidates("Subjects", "SubjectID", "SubjectGID", "SubjectKey", candidates, meetsEarlier);
}

std::vector<CObjectID> CTheDocumentSQL::FindFolderCandidates(const std::vector<RowCandidate>& candidates,
                                                             std::vector<bool>& meetsEarlier)
{
    return FindRowCandidates("Folders", "FolderID", "FolderGID", "FolderKey", candidates, meetsEarlier);
}

// The candidates go into a temporary table made from the table's own columns, so that every
// comparison is made under the collation of those columns, as the single lookups are; each
// lookup takes the first row the single statement would give. The table is dropped after the
// round, not emptied: the rows a delete leaves marked inside the merge's transaction would be
// read by every later round.
std::vector<CObjectID> CTheDocumentSQL::FindRowCandidates(const char* table, const char* idColumn, const char* gidColumn,
                                                          const char* keyColumn, const std::vector<RowCandidate>& candidates,
                                                          std::vector<bool>& meetsEarlier)
{
    std::vector<CObjectID> found(candidates.size());
    meetsEarlier.assign(candidates.size(), false);
    if (candidates.empty())
        return found;
    const QByteArray name = QByteArray(table) + "Candidates";
    const QByteArray gid(gidColumn), key(keyColumn), id(idColumn), rows(table);
    // Indexed by what an earlier candidate's new row would hold, so that finding one that a
    // candidate meets is a lookup, not a pass over the round.
    Server().Query("CREATE TEMPORARY TABLE IF NOT EXISTS " + name
                   + " (Seq INT NOT NULL DEFAULT 0,INDEX (NewGid,Seq),INDEX (NewKey,Seq)) SELECT IF(0,NULL," + gid
                   + ") AS Gid,IF(0,NULL," + key + ") AS CandidateKey,IF(0,NULL," + gid + ") AS NewGid,IF(0,NULL," + key
                   + ") AS NewKey FROM " + rows + " WHERE 0");
    const int count = int(candidates.size());
    QByteArray text = "INSERT INTO " + name + " (Seq,Gid,CandidateKey,NewGid,NewKey) VALUES ";
    for (int i = 0; i < count; ++i)
        text += (i ? ",(" : "(") + QByteArray::number(i) + ",?,?,?,?)";
    auto insert = Statements().Prepare(text, count * 4);
    for (int i = 0; i < count; ++i) {
        const RowCandidate& c = candidates[size_t(i)];
        insert->BindValue(i * 4, sql::Value::FromText(c.gid, sql::Value::Utf8CodePage), !c.gid.isEmpty());
        insert->BindValue(i * 4 + 1, sql::Value(c.key), !c.key.isEmpty());
        insert->BindValue(i * 4 + 2, sql::Value::FromText(c.newGid, sql::Value::Utf8CodePage), !c.newGid.isEmpty());
        insert->BindValue(i * 4 + 3, sql::Value(c.newKey), !c.newKey.isEmpty());
    }
    try {
        insert->Execute();
        const QByteArray job = QByteArray::number(GetOpenJobID());
        // Each lookup names its index: left to itself the server filters every lookup by the
        // job's rows, reading all of them each time.
        std::unique_ptr<sql::Result> answers = Server().Query(
            "SELECT c.Seq,(SELECT " + id + " FROM " + rows + " FORCE INDEX (" + rows + "_GID) WHERE JobID=" + job + " AND " + gid
            + "=c.Gid LIMIT 1),(SELECT " + id + " FROM " + rows + " FORCE INDEX (" + rows + "_Key) WHERE JobID=" + job + " AND " + key
            + "=c.CandidateKey LIMIT 1),EXISTS(SELECT 1 FROM " + name
            + " e FORCE INDEX (NewGid) WHERE e.NewGid=c.Gid AND e.Seq<c.Seq) OR EXISTS(SELECT 1 FROM " + name
            + " e FORCE INDEX (NewKey) WHERE e.NewKey=c.CandidateKey AND e.Seq<c.Seq) FROM " + name + " c");
        sql::Value v;
        while (answers->Next()) {
            answers->GetValue(0, &v);
            const int seq = v.ToInt();
            if (seq < 0 || seq >= count)
                continue;
            // A GID that finds no row leaves the key to look with.
            answers->GetValue(1, &v);
            if (v.IsNull())
                answers->GetValue(2, &v);
            if (!v.IsNull())
                found[size_t(seq)] = CObjectID(QString::number(v.ToInt64()));
            answers->GetValue(3, &v);
            meetsEarlier[size_t(seq)] = v.ToInt() != 0;
        }
    } catch (...) {
        Server().Query("DROP TEMPORARY TABLE IF EXISTS " + name);
        throw;
    }
    Server().Query("DROP TEMPORARY TABLE IF EXISTS " + name);
    return found;
}

bool CTheDocumentSQL::JobHoldsNoSubjects()
{
    if (Server().TransactionDepth() == 0)
        return false;
    return !Server().Query("SELECT 1 FROM Subjects WHERE JobID=" + QByteArray::number(GetOpenJobID()) + " LIMIT 1")->Next();
}

void ReadBackNewRows(sql::Server& server, const QByteArray& table, const QByteArray& idColumn,
                     const QByteArray& gidColumn, const QByteArray& keyColumn, std::int32_t jobId,
                     const std::vector<QByteArray>& gids, std::vector<CObjectID>& ids, std::vector<QString>& keys,
                     const QString& failure)
{
    const int count = int(gids.size());
    // The statement's ids start at the first one and rise, but need not be consecutive (a server
    // that gives ids interleaved, as a cluster's nodes do): the rows are found by the GIDs written.
    const qint64 firstId = server.GetLastInsertId();
    auto added = server.Prepare("SELECT " + idColumn + "," + gidColumn + "," + keyColumn + " FROM " + table
                                    + " WHERE JobID=? AND " + idColumn + ">=? ORDER BY " + idColumn,
                                2);
    added->BindValue(0, sql::Value(jobId));
    added->BindValue(1, sql::Value(firstId));
    std::unique_ptr<sql::Result> rows = added->Execute();
    // The rows come in the order written unless another statement's rows lie among them: each is
    // taken as the next one written while they agree, then by its GID.
    std::map<QByteArray, std::vector<int>> waiting;
    bool byGid = false;
    int next = 0;
    ids.assign(size_t(count), CObjectID());
    keys.assign(size_t(count), QString());
    int numbered = 0;
    sql::Value id, gid, key;
    while (rows->Next()) {
        rows->GetValue(1, &gid);
        const QByteArray text = gid.ToCodePage(sql::Value::Utf8CodePage);
        int at = -1;
        if (!byGid && next < count && text == gids[size_t(next)]) {
            at = next++;
        } else {
            if (!byGid) {
                for (int i = count - 1; i >= next; --i)
                    waiting[gids[size_t(i)]].push_back(i);
                byGid = true;
            }
            const auto mine = waiting.find(text);
            if (mine == waiting.end() || mine->second.empty())
                continue;
            at = mine->second.back();
            mine->second.pop_back();
        }
        rows->GetValue(0, &id);
        rows->GetValue(2, &key);
        ids[size_t(at)] = CObjectID::FromNumber(id.ToInt64());
        keys[size_t(at)] = key.ToQString();
        ++numbered;
    }
    if (numbered != count)
        throw CMyException(E_FAIL, failure);
}

void NumberNewRows(sql::Server& server, qint64 step, const QByteArray& table, const QByteArray& idColumn,
                   const QByteArray& gidColumn, const QByteArray& keyColumn, std::int32_t jobId,
                   const std::vector<QByteArray>& gids, const std::vector<QString>& sentKeys, int keyCharacters,
                   std::vector<CObjectID>& ids, std::vector<QString>& keys, const QString& failure)
{
    const size_t count = gids.size();
    bool kept = step > 0 && sentKeys.size() == count;
    for (size_t i = 0; kept && i < count; ++i) {
        const QString& key = sentKeys[i];
        kept = key.size() <= keyCharacters && key.isValidUtf16() && !key.contains(QChar(0));
    }
    const qint64 firstId = kept ? server.GetLastInsertId() : 0;
    if (firstId <= 0) {
        ReadBackNewRows(server, table, idColumn, gidColumn, keyColumn, jobId, gids, ids, keys, failure);
        return;
    }
    ids.clear();
    ids.reserve(count);
    for (size_t i = 0; i < count; ++i)
        ids.push_back(CObjectID::FromNumber(firstId + qint64(i) * step));
    keys = sentKeys;
}
