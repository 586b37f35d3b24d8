// Details values and folders of an object carried over into another job.
#include "document/objectcopy.h"

#include "document/thedocument.h"

void TranslateDetailsValues(CDetailsValues& target, const DocumentPtr& source, const DocumentPtr&,
                            const CDetailsFields& targetFields, const CDetailsFields& sourceFields, int kind,
                            const CObjectID& object)
{
    CDetailsValues values;
    switch (kind) {
    case OT_FOLDER: values = source->GetFolderDetails(object); break;
    case OT_FAMILY: values = source->GetFamilyDetails(object); break;
    case OT_SUBJECT: values = source->GetSubjectDetails(object); break;
    default: return;
    }
    for (int i = 0; i < targetFields.GetCount(); ++i) {
        const CDetailsField& field = targetFields.GetAt(i);
        if (field.id.IsEmpty() || !sourceFields.ContainsName(field.name))
            continue;
        const CDetailsField& from = sourceFields.GetByName(field.name);
        if (from.id.IsEmpty() || !values.HasValue(from.id))
            continue;
        target.SetValue(field.id, values.GetValue(from.id));
    }
}

QString FindFolderByName(const DocumentPtr& document, const QString& name)
{
    if (name.isEmpty())
        return QString();
    QString found;
    for (const CObjectID& folder : document->GetFolders()) {
        if (document->GetFolderName(folder).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!found.isEmpty())
            return QString();
        found = folder.Text();
    }
    return found;
}
