// The database back end's image details values: fields of the whole installation are columns of
// ImageDetails, the others rows of ImageExtras under the field's id.
#include "document/sql/documentsql.h"

#include "document/documentevents.h"
#include "document/sql/detailssplit.h"
#include "document/sql/detailswriter_p.h"
#include "document/sql/documentsqlcaches_p.h"
#include "document/sql/imagestopic.h"
#include "sql/server.h"
#include "sql/statementcache.h"

void CTheDocumentSQL::SetImageDetail(const CObjectID& image, const CObjectID& fieldId, const VARIANT& value)
{
    const CDetailsFields& fields = EnsureDetailsSetup().imageFields;
    if (!fields.Contains(fieldId))
        return;
    CImageRecord& record = GetImageRecordPtr(image);
    if (VariantEqual(record.details.GetValue(fieldId), value))
        return;
    const CDetailsField field = fields.Get(fieldId);
    WriteDetailValue(Server(),
                     {Statements(), CImageRowsTopic::kTopic, "ExtraById", "DeleteExtraById",
                      m_images->detailColumnStatements, "ImageDetails", "ImageID"},
                     field, value, [&](sql::PreparedStmt& statement) { statement.BindValue(0, sql::Value(image.Text())); });
    // The record may have been reloaded by the writes' events; take it again.
    GetImageRecordPtr(image).details.SetValue(field.id, value);
    ImageChangedEvent changed(image, GetImageIndex(image));
    RaiseEvent(changed);
}

void CTheDocumentSQL::SetImageDetails(const CObjectID& image, const CDetailsValues& values)
{
    const CDetailsSplit split = GetImageDetailsSplit(values, true);
    WriteDetailsValues(
        Server(), split, values,
        {m_images->allDetailColumnsStatement, "ImageDetails", "ImageID", &m_images->allDetailColumnsText},
        // The record may have been reloaded by the writes' events; take it again each time.
        [&]() -> CDetailsValues& { return GetImageRecordPtr(image).details; },
        [&](sql::PreparedStmt& statement) { statement.BindValue(0, sql::Value(image.Text())); },
        [&](const CObjectID& field, const VARIANT& value) { SetImageDetail(image, field, value); },
        [&] {
            ImageChangedEvent changed(image, GetImageIndex(image));
            RaiseEvent(changed);
        });
}
