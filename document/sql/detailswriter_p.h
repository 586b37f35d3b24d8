// The frame every kind's SetXxxDetail and SetXxxDetails share in the database back end.
#pragma once

#include "document/fieldtexts.h"
#include "document/sql/detailssplit.h"
#include "document/sql/documentsqlcaches_p.h"
#include "model/detailsvalues.h"
#include "platform/com/variant.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"
#include "sql/value.h"

#include <optional>
#include <vector>

// An object kind's details rows as data (families, folders, subjects): the topic of its named
// statements ("SetExtra", "DeleteExtra", and for a kind with labels "DeleteLabels", "InsertLabel"
// and "ByLabel"), its details table and the table's key column.
struct DetailsKind {
    const char* topic;
    const char* table;
    const char* idColumn;
};

inline constexpr DetailsKind kFamilyDetailsKind{"families", "FamilyDetails", "FamilyID"};
inline constexpr DetailsKind kFolderDetailsKind{"folders", "FolderDetails", "FolderID"};
inline constexpr DetailsKind kSubjectDetailsKind{"subjects", "SubjectDetails", "SubjectID"};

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

// One field's value of an existing object of kind: written, and kept in cached, when fields has
// the field and the value is not the cached one. The field written, or none.
inline std::optional<CDetailsField> WriteObjectDetail(sql::Server& server, sql::StatementCache& statements,
                                                      const DetailsKind& kind,
                                                      ObjectIDMap<KeptStatement>& columnStatements,
                                                      const CDetailsFields& fields, CDetailsValues& cached,
                                                      const CObjectID& object, const CObjectID& fieldId,
                                                      const VARIANT& value)
{
    if (!fields.Contains(fieldId) || VariantEqual(cached.GetValue(fieldId), value))
        return std::nullopt;
    const CDetailsField field = fields.Get(fieldId);
    WriteDetailValue(server,
                     {statements, kind.topic, "SetExtra", "DeleteExtra", columnStatements, kind.table, kind.idColumn},
                     field, value, [&](sql::PreparedStmt& statement) { BindId(statement, 0, object); });
    cached.SetValue(field.id, value);
    return field;
}

// WriteDetailsValues for an existing object of kind, its row written through rowStatement.
template <class Cached, class SetExtra, class Changed>
void WriteObjectDetails(sql::Server& server, const DetailsKind& kind, KeptStatement& rowStatement,
                        const CDetailsSplit& split, const CDetailsValues& values, const CObjectID& object,
                        Cached cached, SetExtra setExtra, Changed changed)
{
    WriteDetailsValues(
        server, split, values, {rowStatement, kind.table, kind.idColumn}, cached,
        [&](sql::PreparedStmt& statement) { BindId(statement, 0, object); }, setExtra, changed);
}

// The object's one label row: the old rows deleted, the label inserted unless it is empty.
inline void WriteObjectLabels(sql::StatementCache& statements, const DetailsKind& kind, const CObjectID& object,
                              const QString& labels)
{
    auto remove = statements.Prepare(sql::FindStatement(kind.topic, "DeleteLabels"));
    BindId(*remove, 0, object);
    remove->Execute();
    if (!labels.isEmpty()) {
        auto insert = statements.Prepare(sql::FindStatement(kind.topic, "InsertLabel"));
        BindId(*insert, 0, object);
        insert->BindValue(1, sql::Value(labels));
        insert->Execute();
    }
}

// The objects of the job that carry label, read once into cache (remembered also when none
// carries it).
inline ObjectIDSet FindObjectsByLabel(sql::StatementCache& statements, const DetailsKind& kind, CLabelCache& cache,
                                      std::int32_t job, const QString& label)
{
    if (!cache.HasLabel(label)) {
        auto statement = statements.Prepare(sql::FindStatement(kind.topic, "ByLabel"));
        statement->BindValue(0, sql::Value(job));
        statement->BindValue(1, sql::Value(label));
        auto rows = statement->Execute();
        std::vector<CObjectID> found;
        while (rows->Next()) {
            sql::Value id;
            rows->GetValue(0, &id);
            found.push_back(IdText(id));
        }
        cache.EnsureLabel(label);
        for (const CObjectID& object : found)
            cache.Link(label, object);
    }
    return cache.Objects(label);
}

// The objects of a kind whose identifier value is value, from index; while it is stale the index
// is read again from every object's details: fields() gives the kind's fields, objects() its
// objects and details(id) an object's values.
template <class Index, class Fields, class Objects, class Details>
CObjectIDList FindObjectsByIdValue(Index& index, bool& stale, Fields fields, Objects objects, Details details,
                                   const QString& value)
{
    if (stale) {
        index.clear();
        const CDetailsFields& kindFields = fields();
        for (const CObjectID& object : objects()) {
            const QString id = GetIdValue(kindFields, details(object));
            if (!id.isEmpty())
                index.emplace(id, object);
        }
        stale = false;
    }
    CObjectIDList ids;
    const auto range = index.equal_range(value);
    for (auto it = range.first; it != range.second; ++it)
        ids.append(it->second);
    return ids;
}
