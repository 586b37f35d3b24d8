// The job's graphics in the job file, and the clean-up of those the details no longer use.
#include "document/qwf/graphicstopic.h"

#include "document/qwf/documentqwf.h"
#include "model/detailsfields.h"
#include "platform/com/bstr.h"

namespace {

// Finds the graphics that the job's details refer to and deletes those that have dropped out of
// use by the next save. Load stores a first snapshot of the ids in referenced; BeforeSave takes a
// new one, deletes what is only in the old one and keeps the new. Both snapshots come from
// ReferencedGraphics, which gathers ids from every kind of record into one set, so a graphic used
// twice counts once. A graphic missing from the old snapshot is left alone.
void CollectGraphics(const CDetailsFields& fields, const CDetailsValues& values, ObjectIDSet& ids)
{
    for (int i = 0; i < fields.GetCount(); ++i) {
        const CDetailsField& field = fields.GetAt(i);
        if (field.type != DFT_GRAPHIC)
            continue;
        const VARIANT& value = values.GetValue(field.id);
        QString text;
        if (value.vt == VT_BSTR) {
            text = BstrToQString(value.bstrVal);
        } else if (value.vt != VT_EMPTY && value.vt != VT_NULL) {
            Variant converted;
            if (SUCCEEDED(VariantChangeType(&converted, &value, 0, VT_BSTR)))
                text = BstrToQString(converted.bstrVal);
        }
        // Empty, null and unconvertible values all get here as empty text and add no id.
        if (!text.isEmpty())
            ids.insert(CObjectID(text));
    }
}

bool HasGraphicField(const CDetailsFields& fields)
{
    for (int i = 0; i < fields.GetCount(); ++i)
        if (fields.GetAt(i).type == DFT_GRAPHIC)
            return true;
    return false;
}

} // namespace

void CGraphicsTopic::Load(IStorage* root)
{
    CKeyedStorageTopic::Load(root);
    // Reads the details through the document, so the records holding them must be loaded by now.
    // An id missed here would not be deleted when its last reference goes.
    referenced = ReferencedGraphics();
}

ObjectIDSet CGraphicsTopic::ReferencedGraphics() const
{
    const CTheDocumentQWF& job = Document();
    const CDetailsSetup setup = job.GetDetailFields();
    ObjectIDSet ids;
    // A kind without graphic fields has nothing to collect: its records are not walked, which a
    // school job's 20,000 images would make the main cost of a save.
    if (HasGraphicField(setup.fileFields))
        CollectGraphics(setup.fileFields, job.GetJobDetails(), ids);
    if (HasGraphicField(setup.folderFields))
        for (const CObjectID& folder : job.GetFolders())
            CollectGraphics(setup.folderFields, job.GetFolderDetails(folder), ids);
    if (HasGraphicField(setup.itemFields))
        for (const CObjectID& subject : job.GetSubjects())
            CollectGraphics(setup.itemFields, job.GetSubjectDetails(subject), ids);
    if (HasGraphicField(setup.familyFields))
        for (const CObjectID& family : job.GetFamilies())
            CollectGraphics(setup.familyFields, job.GetFamilyDetails(family), ids);
    if (HasGraphicField(setup.imageFields))
        for (int type : {ImageTypeIndividual, ImageTypeGroup})
            for (const CObjectID& image : job.GetImages(type))
                CollectGraphics(setup.imageFields, job.GetImageDetails(image), ids);
    return ids;
}

void CGraphicsTopic::BeforeSave(IStorage*)
{
    const ObjectIDSet now = ReferencedGraphics();
    // With A and B in the old snapshot and B and C in use now, A is deleted. C joins the snapshot
    // below, so a later save can delete it once unused.
    for (const CObjectID& id : referenced)
        if (!now.count(id))
            Document().DeleteGraphic(id);
    referenced = now;
}
