// One merge into the open job made all or nothing: a database job's writes go in one transaction;
// a job file is not committed, and is read back from its file when the merge fails.
#pragma once

#include <QByteArray>

#include <exception>
#include <memory>

class CTheDocument;
namespace sql {
class Transaction;
} // namespace sql

class MergeTransaction {
public:
    // Writes a database job's pending edits first, so that they stay whatever the merge does.
    explicit MergeTransaction(CTheDocument& target);
    // Without Commit: a database job rolls back and reads its rows again; a job file without
    // unsaved changes before the merge is read back from its file. A job file that had unsaved
    // changes keeps what the merge wrote in memory (its file is untouched either way).
    ~MergeTransaction();
    MergeTransaction(const MergeTransaction&) = delete;
    MergeTransaction& operator=(const MergeTransaction&) = delete;

    // With mark: the merge's transaction mark is written just before the COMMIT (on a server list),
    // so that after a lost answer the mark tells whether the merge committed.
    void Commit(QByteArray* mark = nullptr);
    // True when a failed merge left the target exactly as it was.
    bool CanUndo() const;

    // After a failed run of a merge into a database job (its MergeTransaction gone, the job read
    // again): true when the merge runs again whole (a conflict, within the bound and after its
    // pause; a lost session whose COMMIT did not go through), false when it committed after all
    // (its mark is there; the job is read again). Anything else, a job file's failure included,
    // is thrown on.
    static bool RunAgain(CTheDocument& target, const std::exception& error, const QByteArray& mark, int attempt,
                         int& moves);

private:
    void Undo();

    CTheDocument& m_target;
    std::unique_ptr<sql::Transaction> m_transaction;
    bool m_jobFileWasModified = false;
    bool m_done = false;
};
