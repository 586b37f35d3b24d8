// The frame every kind's SetXxxDetail and SetXxxDetails share in the database back end.
#pragma once

#include "document/sql/detailssplit.h"
#include "document/sql/documentsqlcaches_p.h"
#include "model/detailsvalues.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"
#include "sql/value.h"

#include <optional>

// The kept writer of a kind's whole details row. When keptText is given, a writer made for
// another statement text is made again (the image fields change without a reset of the slot).
struct DetailsRowWriter {
    KeptStatement& slot;
    const char* table;
    const char* idColumn;
    QByteArray* keptText = nullptr;
};

// Where one field's value of an existing object goes: the topic's named extras statements (the
// upsert of the field's row and its delete) or the kept column writers of the kind's details table.
struct DetailValueWriter {
    sql::StatementCache& statements;
    const char* topic;
    const char* setExtra;
    const char* deleteExtra;
    ObjectIDMap<KeptStatement>& columnStatements;
    const char* table;
    const char* idColumn;
};

// Writes field's value: an extra field's row (deleted when the value is empty) or a column
// field's column. bindOwner binds the object's id at index 0.
template <class BindOwner>
void WriteDetailValue(sql::Server& server, const DetailValueWriter& writer, const CDetailsField& field,
                      const VARIANT& value, BindOwner bindOwner)
{
    const bool empty = value.vt == VT_EMPTY;
    if (!IsColumnField(field)) {
        auto statement =
            writer.statements.Prepare(sql::FindStatement(writer.topic, empty ? writer.deleteExtra : writer.setExtra));
        bindOwner(*statement);
        statement->BindValue(1, sql::Value(field.id.Text()));
        if (!empty)
            BindExtrasValue(*statement, 2, field, value);
        statement->Execute();
    } else {
        auto statement = KeptStatementOf(server, writer.columnStatements[field.id],
                                         DetailsColumnUpsertText(field, writer.table, writer.idColumn, server), 2);
        bindOwner(*statement);
        statement->BindValue(1, DetailsBindValue(field, value), !empty);
        statement->Execute();
    }
}

// Writes split's column values in one upsert and its extras through setExtra(field, value), in
// one transaction when there are extras. cached() is the object's cached values: on failure they
// go back to what they were (the rows went back with the transaction), on success they become
// values and changed() tells the views.
template <class Cached, class BindId, class SetExtra, class Changed>
void WriteDetailsValues(sql::Server& server, const CDetailsSplit& split, const CDetailsValues& values,
                        const DetailsRowWriter& writer, Cached cached, BindId bindId, SetExtra setExtra,
                        Changed changed)
{
    const CDetailsValues before = cached();
    std::optional<sql::Transaction> transaction;
    if (split.GetExtraCount() > 0)
        transaction.emplace(server);
    try {
        if (split.GetColumnCount() > 0) {
            const QByteArray text = DetailsUpsertText(split, writer.table, writer.idColumn, server);
            if (writer.keptText) {
                if (writer.slot && *writer.keptText != text)
                    writer.slot.reset();
                *writer.keptText = text;
            }
            auto statement = KeptStatementOf(server, writer.slot, text, split.GetColumnCount() + 1);
            bindId(*statement);
            BindDetailsColumns(*statement, 1, split);
            statement->Execute();
        }
        for (int i = 0; i < split.GetExtraCount(); ++i)
            setExtra(split.GetExtraField(i).id, split.GetExtraValue(i));
        if (transaction)
            transaction->Commit();
    } catch (...) {
        cached() = before;
        throw;
    }
    cached() = values;
    changed();
}
