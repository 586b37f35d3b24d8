// Details values and folders of an object carried over into another job.
#include "document/objectcopy.h"

#include "document/thedocument.h"

// Values are read by the source field's id and stored under the id of the target field with the
// same name, so the two jobs need not share field ids.
CDetailsValues TransferDetailsValues(const DocumentPtr& document, const CTypedObjectID& object,
                                     const CDetailsFields& sourceFields, const CDetailsFields& targetFields)
{
    CDetailsValues values;
    switch (object.type) {
    case OT_FOLDER: values = document->GetFolderDetails(object.key); break;
    case OT_FAMILY: values = document->GetFamilyDetails(object.key); break;
    case OT_SUBJECT: values = document->GetSubjectDetails(object.key); break;
    default: break;
    }
    CDetailsValues result;
    for (int i = 0; i < sourceFields.GetCount(); ++i) {
        const CDetailsField& from = sourceFields.GetAt(i);
        // The name is checked before GetByName asks for it, and a field without a stored value
        // gets no entry in the result.
        if (from.id.IsEmpty() || !targetFields.ContainsName(from.name) || !values.HasValue(from.id))
            continue;
        const CDetailsField& to = targetFields.GetByName(from.name);
        if (!to.id.IsEmpty())
            result.SetValue(to.id, values.GetValue(from.id));
    }
    return result;
}

QString FindFolderByName(const DocumentPtr& document, const QString& text)
{
    // Names typed or imported often carry blanks at their ends.
    const QString name = text.trimmed();
    if (name.isEmpty())
        return QString();
    QString found;
    for (const CObjectID& folder : document->GetFolders()) {
        if (document->GetFolderName(folder).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // A second match makes the name ambiguous: with folders "3B" and "3b", the text " 3B "
        // gives an empty result and not the first hit.
        if (!found.isEmpty())
            return QString();
        found = folder.Text();
    }
    return found;
}
