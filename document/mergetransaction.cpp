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

void MergeTransaction::Commit()
{
    if (auto* database = dynamic_cast<CTheDocumentSQL*>(m_target.Impl())) {
        database->FlushPendingWrites();
        // The merge writes what it held before it ends; anything left would lose its ids.
        if (database->HoldsPreOrders())
            throw CMyException(E_FAIL, QStringLiteral("The merge ended with pre-orders not written"));
    }
    if (m_transaction)
        m_transaction->Commit();
    m_done = true;
}

void MergeTransaction::Undo()
{
    m_done = true;
    if (m_transaction) {
        auto* database = dynamic_cast<CTheDocumentSQL*>(m_target.Impl());
        if (database)
            database->DropPendingWrites();
        m_transaction->Rollback();
        if (database)
            database->ReloadJob();
        m_target.ResetCaches();
        m_target.ClearFamilyCaches();
        m_target.ClearFolderCaches();
        return;
    }
    if (m_jobFileWasModified)
        return;
    if (auto* file = dynamic_cast<CTheDocumentQWF*>(m_target.Impl())) {
        file->DiscardChanges();
        m_target.ResetCaches();
        m_target.ClearFamilyCaches();
        m_target.ClearFolderCaches();
    }
}
