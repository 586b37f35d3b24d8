// The report definitions' shared texts.
#include "exchange/reports/reporttexts.h"

#include "document/fieldtexts.h"
#include "document/thedocument.h"

// Turns folder, subject and family references into the display and sort texts of the reports.
// FormatFolderLabel and FormatObjectName catch the unidentified reference themselves before the
// document is asked for a name. GetObjectSortName has no case for its type and so gives an empty
// text.
const QString kUnidentifiedFolder = QStringLiteral("?");

// Built from the global text above at each call, so another file's static initializer must not
// call it: that text may not be constructed yet.
CTypedObjectID UnidentifiedObject() { return CTypedObjectID(OT_NONE, CObjectID(kUnidentifiedFolder)); }

QString FormatFolderLabel(const CTheDocument& document, const CObjectID& folder, const QString& folderFieldId)
{
    if (folder.IsEmpty())
        return QString();
    if (folder.Text() == kUnidentifiedFolder)
        return QStringLiteral("[Unidentified]");
    if (folderFieldId.isEmpty())
        return document.GetFolderName(folder);
    return VariantToText(document.GetFolderDetail(folder, CObjectID(folderFieldId)));
}

QString FormatSubjectName(const CTheDocument& document, const CObjectID& subject)
{
    return document.GetSubjectLastName(subject) + QStringLiteral(", ") + document.GetSubjectFirstName(subject);
}

QString FormatObjectName(const CTheDocument& document, const CTypedObjectID& object, const QString& fallback)
{
    // This test has to come first: the unidentified reference has type OT_NONE, so the next check
    // would return an empty text instead of the fallback.
    if (object == UnidentifiedObject())
        return fallback;
    if (object.type == OT_NONE || object.key.IsEmpty())
        return QString();
    // A family's and a folder's name is their sort name too; a subject's is "last, first".
    if (object.type == OT_SUBJECT)
        return FormatSubjectName(document, object.key);
    return GetObjectSortName(document, object);
}

QString GetObjectSortName(const CTheDocument& document, const CTypedObjectID& object)
{
    switch (object.type) {
    case OT_SUBJECT:
        return document.GetSubjectNameKey(object.key);
    case OT_FAMILY:
        return document.GetFamilyName(object.key);
    case OT_FOLDER:
        return document.GetFolderName(object.key);
    default:
        return QString();
    }
}
