// The document's details operations over every object kind: one or all details values of an
// object, the Fields command, the image path of the export, the graphic lookup and the default
// details setup of a job type.
#include "document/thedocument.h"

#include "document/createdocument.h"
#include "document/detailsdefaults.h"
#include "document/fieldtexts.h"
#include "document/qwf/documentqwf.h"
#include "document/sql/documentsql.h"

#include <stdexcept>

// Hands the key to the getter of the object's kind. Only these four kinds have details here; any
// other type throws std::invalid_argument instead of giving an empty value, so a caller must rule
// other kinds out first.
Variant CTheDocument::GetObjectValue(const CTypedObjectID& object, const CObjectID& field) const
{
    switch (object.type) {
    case OT_FOLDER:
        return GetFolderDetail(object.key, field);
    case OT_SUBJECT:
        return GetSubjectDetail(object.key, field);
    case OT_FAMILY:
        return GetFamilyDetail(object.key, field);
    case OT_IMAGE:
        return GetImageDetail(object.key, field);
    default:
        throw std::invalid_argument("Invalid object type in GetObjectValue()");
    }
}

// The whole-set counterpart of GetObjectValue(), with the same four kinds and the same exception.
// A kind added to one switch belongs in the other too.
CDetailsValues CTheDocument::GetObjectValues(const CTypedObjectID& object) const
{
    switch (object.type) {
    case OT_FOLDER:
        return GetFolderDetails(object.key);
    case OT_SUBJECT:
        return GetSubjectDetails(object.key);
    case OT_FAMILY:
        return GetFamilyDetails(object.key);
    case OT_IMAGE:
        return GetImageDetails(object.key);
    default:
        throw std::invalid_argument("Invalid object type in GetObjectValues()");
    }
}

bool CTheDocument::OnEditFields(QWidget* parent)
{
    // A false result leaves the caches as they are, since no field has changed.
    if (!EditDetailFields(parent))
        return false;
    // Names and captions are formatted anew with the new fields and as-tags.
    ResetCaches();
    ClearFamilyCaches();
    ClearFolderCaches();
    return true;
}

QString CTheDocument::GetImagePath(const CObjectID& image, int form) const
{
    return GetImagePath(image, 0, form);
}

QString CTheDocument::FindGraphicFilePath(const QString& name) const
{
    return FindGraphicFile(name);
}

namespace {

// Whether a graphics field of fields holds graphic in values.
bool NamesGraphic(const CDetailsFields& fields, const CDetailsValues& values, const QString& graphic)
{
    // Fields of other types are skipped, so a plain text that happens to equal the graphic's id
    // does not count as a use of it.
    for (int i = 0; i < fields.GetCount(); ++i) {
        const CDetailsField& field = fields.GetAt(i);
        if (field.type == DFT_GRAPHIC && VariantToText(values.GetValue(field.id)) == graphic)
            return true;
    }
    return false;
}

} // namespace

// Deletes the graphic only when no details value names it any more. A value that is being cleared
// must be stored before this call, or it still counts as a use and keeps the graphic.
void CTheDocument::RemoveGraphic(const CObjectID& graphic)
{
    if (graphic.IsEmpty() || GetBackEndType() == BackEndDatabase)
        return;
    // Each field list goes with the values of its own kind of object. The first use found ends the
    // search, so the graphic is deleted only after all five kinds were gone through.
    const CDetailsSetup setup = GetDetailFields();
    const QString id = graphic.Text();
    if (NamesGraphic(setup.fileFields, GetJobDetails(), id))
        return;
    for (const CObjectID& folder : GetFolders())
        if (NamesGraphic(setup.folderFields, GetFolderDetails(folder), id))
            return;
    for (const CObjectID& subject : GetSubjects())
        if (NamesGraphic(setup.itemFields, GetSubjectDetails(subject), id))
            return;
    for (const CObjectID& family : GetFamilies())
        if (NamesGraphic(setup.familyFields, GetFamilyDetails(family), id))
            return;
    for (const CObjectID& image : GetAllImages())
        if (NamesGraphic(setup.imageFields, GetImageDetails(image), id))
            return;
    DeleteGraphic(graphic);
}

CDetailsSetup GetDefaultDetailsSetup(int jobType)
{
    // Job type 1 takes the SQL defaults; every other number falls to the QWF ones.
    return jobType == 1 ? CTheDocumentSQL::GetDefaultDetailsSetup() : CTheDocumentQWF::GetDefaultDetailsSetup();
}

bool EditDefaultDetailsSetup(QWidget* parent)
{
    return CTheDocumentQWF::EditDefaultDetailFields(parent);
}
