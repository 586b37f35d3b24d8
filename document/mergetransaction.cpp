/*
 * Brackets a merge between construction and Commit, and undoes it in the destructor when Commit
 * was not reached or threw. The type of the target's Impl decides the way: a database job holds an
 * SQL transaction, a job file only remembers whether it had unsaved changes. After a failure,
 * RunAgain sorts the error into run again, already committed or rethrow.
 */
#include "document/mergetransaction.h"

#include "core/myexception.h"
#include "document/createdocument.h"
#include "document/qwf/documentqwf.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "sql/server.h"

MergeTransaction::MergeTransaction(CTheDocument& target) : m_target(target)
{
    if (auto* database = dynamic_cast<CTheDocumentSQL*>(target.Impl())) {
        database->FlushPendingWrites();
        m_transaction = std::make_unique<sql::Transaction>(database->Server());
    } else {
        m_jobFileWasModified = target.IsModified();
    }
}

MergeTransaction::~MergeTransaction()
{
    if (m_done)
        return;
    // The destructor may run while the merge's exception unwinds the stack, and a second one
    // leaving it would end the program.
    try {
        Undo();
    } catch (...) {
        // The merge's own error is the one the caller hears of.
    }
}

bool MergeTransaction::CanUndo() const
{
    return m_transaction || !m_jobFileWasModified;
}

void MergeTransaction::Commit(QByteArray* mark)
{
    if (auto* database = dynamic_cast<CTheDocumentSQL*>(m_target.Impl())) {
        database->FlushPendingWrites();
        // The merge writes what it held before it ends; anything left would lose its ids.
        if (database->HoldsPreOrders())
            throw CMyException(E_FAIL, QStringLiteral("The merge ended with pre-orders not written"));
    }
    if (m_transaction) {
        if (mark)
            *mark = sql::WriteTransactionMark(dynamic_cast<CTheDocumentSQL*>(m_target.Impl())->Server());
        m_transaction->Commit();
    }
    // Reached only when nothing above threw. A failed flush, pre-order check or COMMIT leaves the
    // flag false, and the destructor then undoes the merge.
    m_done = true;
}

// Call this from the catch block that holds error: the bare throw statements pass on the exception
// being handled, and with none in flight they would end the program.
bool MergeTransaction::RunAgain(CTheDocument& target, const std::exception& error, const QByteArray& mark,
                                int attempt, int& moves)
{
    auto* database = dynamic_cast<CTheDocumentSQL*>(target.Impl());
    if (!database)
        throw;
    sql::Server& server = database->Server();
    switch (sql::AfterLostSession(server, error, mark, moves)) {
    case sql::AfterLoss::Committed:
        // Read again now: the reading after the failure may have come before the commit reached
        // the next server.
        database->ReloadJob();
        target.ResetCaches();
        target.ClearFamilyCaches();
        target.ClearFolderCaches();
        return false;
    case sql::AfterLoss::RunAgain:
        return true;
    case sql::AfterLoss::NotLost:
        break;
    }
    if (!sql::RetryAfterConflict(server, error, attempt))
        throw;
    return true;
}

void MergeTransaction::Undo()
{
    m_done = true;
    if (m_transaction) {
        auto* database = dynamic_cast<CTheDocumentSQL*>(m_target.Impl());
        if (database)
            database->DropPendingWrites();
        m_transaction->Rollback();
        // The reload has to follow the rollback, or it would read rows the merge wrote.
        if (database)
            database->ReloadJob();
        m_target.ResetCaches();
        m_target.ClearFamilyCaches();
        m_target.ClearFolderCaches();
        return;
    }
    // Discarding here would also lose the edits made before the merge.
    if (m_jobFileWasModified)
        return;
    if (auto* file = dynamic_cast<CTheDocumentQWF*>(m_target.Impl())) {
        file->DiscardChanges();
        m_target.ResetCaches();
        m_target.ClearFamilyCaches();
        m_target.ClearFolderCaches();
    }
}
