// The document's item sheet operations of its own: the sheet's name, and the merge of another
// job's item sheets by their content keys.
#include "document/documentimpl.h"
#include "document/itemssettranslation.h"
#include "document/thedocument.h"

#include <QSet>

namespace {

CItemSheetRecord AssembleSheet(const CTheDocument& document, const CObjectID& id)
{
    CItemSheetRecord record;
    record.SetDescription(document.GetItemSheetDescription(id));
    record.Objects = document.GetItemSheetObjects(id);
    record.Settings = document.GetItemSheetSorts(id);
    record.Design = document.GetItemSheetLayout(id);
    return record;
}

} // namespace

QString CTheDocument::GetItemSheetName(const CObjectID& sheet) const
{
    return GetItemSheetDescription(sheet).Description;
}

void CTheDocument::MergeItemSheets(const DocumentPtr& source, ObjectIDMap<CObjectID>& folders,
                                   ObjectIDMap<CObjectID>& subjects)
{
    QSet<QString> keys;
    for (const CObjectID& id : GetItemSheets())
        keys.insert(AssembleSheet(*this, id).GetContentKey());
    // Keys of sheets added here are not entered: two equal source sheets are both added.
    for (const CObjectID& id : source->GetItemSheets()) {
        CItemSheetRecord record = AssembleSheet(*source, id);
        record.Objects = TranslateItemsSet(record.Objects, folders, subjects);
        if (!keys.contains(record.GetContentKey()))
            AddItemSheet(record.GetDescription(), record.Objects, record.Design, record.Settings);
    }
}
