// The rows a details data page drags: one registered format per object kind, holding an archive
// of the page's current folder, the single object it is limited to (not for folders), and the ids.
#pragma once

#include "model/objectid.h"

#include <QByteArray>
#include <QString>

class QMimeData;

struct DetailsDragData {
    // OT_FOLDER, OT_SUBJECT or OT_FAMILY.
    int kind = 0;
    CObjectID sourceFolder;
    // Subjects and families only.
    CObjectID single;
    CObjectIDList ids;
};

// "jq_plenth_FolderIDs", "jq_plenth_ItemIDs" or "jq_plenth_FamilyIDs"; empty for another kind.
QString DetailsDragFormatName(int kind);
// The MIME type the kind's registered format travels under.
QString DetailsDragMimeType(int kind);

QByteArray WriteDetailsDragData(const DetailsDragData& data);
// False (data untouched) for bytes that do not hold a whole record of the kind: a bad schema
// word, a count beyond the bytes, or bytes left over.
bool ReadDetailsDragData(int kind, const QByteArray& bytes, DetailsDragData* data);

// The drag object of data; the caller owns it.
QMimeData* MakeDetailsDragMime(const DetailsDragData& data);
// The kind whose format the object carries (folders, then subjects, then families); 0 for none.
int DetailsDragKind(const QMimeData* mime);
// Reads the object's record of its kind; false for none or a malformed one.
bool ReadDetailsDragMime(const QMimeData* mime, DetailsDragData* data);
