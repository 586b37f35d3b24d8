// The document's match operations that work out a result from several storage operations: the
// object an image is matched to, an object's images and the image that represents it, and the
// face checks of matched images.
#include "document/thedocument.h"

#include "document/facesservice.h"

#include <algorithm>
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

CObjectID CTheDocument::GetMatchImageKey(const CObjectID& key) const
{
    if (key.IsEmpty() || !HasMatchData(key))
        return CObjectID();
    const int number = GetMatchNumber(key);
    return number < 1 ? CObjectID() : GetImageAt(ImageTypeIndividual, number);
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

namespace {

// An eye counts when its estimate is valid (status 0) and its closed score reaches the option.
bool HasClosedEye(const ImageFace& face, double closed)
{
    for (const ImageFace::Estimate* eye : {&face.leftEye, &face.rightEye})
        if (eye->flag == 0 && eye->magnitude >= closed)
            return true;
    return false;
}

// The individual image a match entry holds by its number; empty for an entry without one.
CObjectID MatchedImage(const CTheDocument& doc, const CObjectID& key)
{
    const int number = doc.GetMatchNumber(key);
    return number > 0 ? doc.GetImageAt(ImageTypeIndividual, number) : CObjectID();
}

// The face templates of an image with the engine type of each.
struct StoredFaceTemplates {
    QList<QByteArray> values;
    QList<int> types;
    bool isEmpty() const { return values.isEmpty(); }
};

StoredFaceTemplates FaceTemplates(const CTheDocument& doc, const CObjectID& image)
{
    StoredFaceTemplates templates;
    for (const ImageFace& face : doc.GetImageFaces(image))
        if (!face.templateValue.isEmpty()) {
            templates.values << face.templateValue;
            templates.types << face.templateType;
        }
    return templates;
}

// Whether the matcher reads every template of the list: templates of another engine are never
// compared (the image's faces are to be detected again), so they can make no image unlike.
bool TemplatesReadBy(const StoredFaceTemplates& templates, const FaceMatcher& matcher)
{
    const int type = matcher.TemplateType();
    return type == 0 || std::all_of(templates.types.begin(), templates.types.end(), [type](int t) { return t == type; });
}

// Two lists of one person share at least one pair at or above FaceTemplateSame; two empty lists
// are never different, one empty list always is.
bool TemplatesDiffer(const QList<QByteArray>& first, const QList<QByteArray>& second, FaceMatcher& matcher)
{
    if (first.isEmpty() && second.isEmpty())
        return false;
    const bool firstShorter = first.size() <= second.size();
    const QList<QByteArray>& shorter = firstShorter ? first : second;
    const QList<QByteArray>& longer = firstShorter ? second : first;
    const double same = GetFaceCheckOptions().FaceTemplateSame;
    for (const QByteArray& a : shorter)
        for (const QByteArray& b : longer)
            if (matcher.Similarity(a, b) >= same)
                return false;
    return true;
}

// The given matcher, else the shared service's (kept alive by holder); null when there is none.
FaceMatcher* ObtainMatcher(FaceMatcher* given, FacesServicePtr& holder)
{
    if (given)
        return given;
    if (!holder)
        holder = GetFacesService();
    return holder ? holder->Matcher() : nullptr;
}

} // namespace

bool CTheDocument::HasClosedEyesFace(const CObjectID& key) const
{
    const CObjectID image = MatchedImage(*this, key);
    if (image.IsEmpty())
        return false;
    const double closed = GetFaceCheckOptions().FaceEyesClosed;
    for (const ImageFace& face : GetImageFaces(image))
        if (HasClosedEye(face, closed))
            return true;
    return false;
}

bool CTheDocument::HasMatchedImageWithClosedEyes(const CTypedObjectID& object) const
{
    for (const CObjectID& key : GetMatchesForObject(object))
        if (HasClosedEyesFace(key))
            return true;
    return false;
}

bool CTheDocument::IsFaceUnlikeSubject(const CObjectID& key, FaceMatcher* matcher) const
{
    const CTypedObjectID subject = GetMatchObject(key);
    if (subject.type != OT_SUBJECT || subject.key.IsEmpty() || !HasMatchData(key))
        return false;
    const CObjectID image = MatchedImage(*this, key);
    const StoredFaceTemplates own = image.IsEmpty() ? StoredFaceTemplates() : FaceTemplates(*this, image);
    if (own.isEmpty())
        return false;
    FacesServicePtr service;
    for (const CObjectID& other : GetMatchesForObject(subject)) {
        if (other.Text() == key.Text())
            continue;
        if (!HasMatchData(other))
            return false;
        const CObjectID otherImage = MatchedImage(*this, other);
        const StoredFaceTemplates templates = otherImage.IsEmpty() ? StoredFaceTemplates() : FaceTemplates(*this, otherImage);
        if (templates.isEmpty())
            continue;
        FaceMatcher* use = ObtainMatcher(matcher, service);
        if (!use || !TemplatesReadBy(own, *use))
            return false;
        if (!TemplatesReadBy(templates, *use))
            continue;
        if (TemplatesDiffer(own.values, templates.values, *use))
            return true;
    }
    return false;
}

bool CTheDocument::HasImageUnlikePrimary(const CTypedObjectID& object, FaceMatcher* matcher) const
{
    if (object.type == OT_NONE || object.key.IsEmpty())
        return false;
    const CObjectIDList images = GetObjectImages(object);
    if (images.size() <= 1)
        return false;
    const CObjectID primary = GetObjectImage(object);
    const StoredFaceTemplates primaryTemplates = primary.IsEmpty() ? StoredFaceTemplates() : FaceTemplates(*this, primary);
    FacesServicePtr service;
    FaceMatcher* use = ObtainMatcher(matcher, service);
    if (!use || !TemplatesReadBy(primaryTemplates, *use))
        return false;
    for (const CObjectID& image : images) {
        if (image.Text() == primary.Text())
            continue;
        const StoredFaceTemplates templates = FaceTemplates(*this, image);
        if (!TemplatesReadBy(templates, *use))
            continue;
        if (TemplatesDiffer(templates.values, primaryTemplates.values, *use))
            return true;
    }
    return false;
}
