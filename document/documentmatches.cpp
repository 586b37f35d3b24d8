// The document's match operations that work out a result from several storage operations: the
// object an image is matched to, an object's images and the image that represents it.
#include "document/thedocument.h"

#include <stdexcept>

namespace {

[[noreturn]] void InvalidType(const char* operation)
{
    throw std::invalid_argument(std::string("Invalid object type in ") + operation + "()");
}

} // namespace

CTypedObjectID CTheDocument::GetMatchObject(const CObjectID& key) const
{
    if (IsMatchedToSubject(key))
        return CTypedObjectID(OT_SUBJECT, GetMatchSubject(key));
    if (IsMatchedToFamily(key))
        return CTypedObjectID(OT_FAMILY, GetMatchFamily(key));
    if (IsMatchedToFolder(key))
        return CTypedObjectID(OT_FOLDER, GetMatchFolder(key));
    if (IsMatchedToMiscellaneous(key))
        return CTypedObjectID(OT_MISC, CObjectID());
    return CTypedObjectID();
}

CTypedObjectID CTheDocument::GetImageMatchObject(const CObjectID& image) const
{
    if (!IsInMatchTable(image))
        return CTypedObjectID();
    return GetMatchObject(GetMatchTableKey(image));
}

CObjectIDList CTheDocument::GetMatchesForObject(const CTypedObjectID& object) const
{
    switch (object.type) {
    case OT_FOLDER:
        return GetFolderMatchImages(object.key);
    case OT_SUBJECT:
        return GetSubjectMatchImages(object.key);
    case OT_FAMILY:
        return GetFamilyMatchImages(object.key);
    default:
        InvalidType("GetMatchesForObject");
    }
}

CObjectIDList CTheDocument::GetObjectImages(const CTypedObjectID& object) const
{
    switch (object.type) {
    case OT_FOLDER:
        return GetFolderImages(object.key);
    case OT_SUBJECT:
        return GetSubjectImages(object.key);
    case OT_FAMILY:
        return GetFamilyImages(object.key);
    default:
        InvalidType("GetObjectImages");
    }
}

CObjectID CTheDocument::GetObjectImage(const CTypedObjectID& object) const
{
    switch (object.type) {
    case OT_FOLDER:
        return GetFolderPrimaryImage(object.key);
    case OT_SUBJECT:
        return GetSubjectPrimaryImage(object.key);
    case OT_FAMILY:
        return GetFamilyPrimaryImage(object.key);
    default:
        InvalidType("GetObjectImage");
    }
}

CObjectID CTheDocument::GetImageForObject(const CTypedObjectID& object, const QString& pose) const
{
    switch (object.type) {
    case OT_IMAGE:
        return object.key;
    case OT_FOLDER:
        return GetFolderPrimaryImage(object.key);
    case OT_SUBJECT:
        return pose.isEmpty() ? GetSubjectPrimaryImage(object.key) : GetSubjectImageByPose(object.key, pose);
    case OT_FAMILY:
        return pose.isEmpty() ? GetFamilyPrimaryImage(object.key) : GetFamilyImageByPose(object.key, pose);
    default:
        InvalidType("GetImageForObject");
    }
}

bool CTheDocument::DoesObjectHaveImage(const CTypedObjectID& object) const
{
    switch (object.type) {
    case OT_IMAGE:
        return true;
    case OT_FOLDER:
        return FolderHasMatchedImages(object.key);
    case OT_SUBJECT:
        return SubjectHasMatchedImages(object.key);
    case OT_FAMILY:
        return FamilyHasMatchedImages(object.key);
    default:
        InvalidType("DoesObjectHaveImage");
    }
}

void CTheDocument::MatchImagesToObject(const CObjectIDList& keys, const CTypedObjectID& object)
{
    for (const CObjectID& key : keys) {
        switch (object.type) {
        case OT_FOLDER:
            MatchImagesToFolder(key, object.key);
            break;
        case OT_SUBJECT:
            MatchImagesToSubject(key, object.key);
            break;
        case OT_FAMILY:
            MatchImagesToFamily(key, object.key);
            break;
        default:
            return;
        }
    }
}
