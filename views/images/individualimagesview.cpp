// The individual images view: the Images filter over the job's individual images, the refills
// its events call for and the create-for-unmatched commands.
#include "views/images/individualimagesview.h"

#include "document/documentevents.h"
#include "document/hasordered.h"
#include "document/orderevents.h"
#include "document/packpagerecord.h"
#include "document/poses.h"
#include "document/matchevents.h"
#include "document/queueevents.h"
#include "document/thedocument.h"
#include "views/images/imagecommandids.h"
#include "views/images/imagesoptions.h"
#include "views/images/imagesviewevents.h"
#include "views/import/detailsfromimagesmanager.h"
#include "views/import/detailsfromimagessetupdlg.h"

#include <QAction>

namespace {

// Tri-state requirement: 1 needs the condition, 0 its negation, anything else nothing.
bool Meets(int tri, bool condition) { return tri == 1 ? condition : tri == 0 ? !condition : true; }

} // namespace

CIndividualImagesView::CIndividualImagesView(const DocumentPtr& document, QWidget* parent) : CImagesView(document, parent)
{
    setObjectName(QStringLiteral("CIndividualImagesView"));
}

// Rebuilds the list from nothing in the order GetImages returns the keys, asking IsImageShown
// about each one. The filter therefore runs once per individual image on every fill, which is why
// its costly sets are cached.
void CIndividualImagesView::GetImageKeys(CObjectIDList& keys)
{
    keys.clear();
    for (const CObjectID& key : m_document->GetImages(ImageTypeIndividual))
        if (IsImageShown(key))
            keys << key;
}

// Turns a match key into a typed object by asking the document in a fixed order: subject, then
// family, then folder, the first hit deciding. An empty key or a match to none of them gives the
// default object, which callers treat as type 0.
CTypedObjectID CIndividualImagesView::MatchObject(const CObjectID& match) const
{
    if (match.IsEmpty())
        return CTypedObjectID();
    if (m_document->IsMatchedToSubject(match))
        return CTypedObjectID(2, m_document->GetMatchSubject(match));
    if (m_document->IsMatchedToFamily(match))
        return CTypedObjectID(4, m_document->GetMatchFamily(match));
    if (m_document->IsMatchedToFolder(match))
        return CTypedObjectID(1, m_document->GetMatchFolder(match));
    return CTypedObjectID();
}

// Compares image keys, not match keys. An object of any type other than 2, 4 or 1 has no primary
// image, so the answer is false.
bool CIndividualImagesView::IsPrimaryOfObject(const CObjectID& image, const CTypedObjectID& object) const
{
    switch (object.type) {
    case 2: return m_document->GetSubjectPrimaryImage(object.key) == image;
    case 4: return m_document->GetFamilyPrimaryImage(object.key) == image;
    case 1: return m_document->GetFolderPrimaryImage(object.key) == image;
    default: return false;
    }
}

// Decides in stages whose order matters. The folder and family scope rejects first and for good;
// then the filter kind, the knockout conditions, the negation and finally the kind of match apply.
// The negation therefore reverses the filter kind and knockout conditions taken together, but
// never brings back an image outside the scope, and the match-kind condition is applied after it
// and is not reversed.
bool CIndividualImagesView::IsImageShown(const CObjectID& key)
{
    const ImagesOptions& o = ImagesOptions::Get();
    const ImagesFilterRunState& run = ImagesFilterRunState::Get();
    const bool inTable = m_document->IsInMatchTable(key);
    // The match key is a different key from the image's own. It stays empty for an image outside
    // the match table, so the branches below test inTable before relying on it.
    const CObjectID match = inTable ? m_document->GetMatchTableKey(key) : CObjectID();
    // Set when the image is matched to the scoped folder or family itself rather than to a subject
    // within it. It serves as the answer below where a filter kind has nothing better to go by. An
    // image outside the table cannot have it set, because both scopes reject such images.
    bool direct = false;
    // A folder scope admits matches to that folder and to subjects that have it among all their
    // folders; family matches are rejected.
    if (!run.folder.isEmpty()) {
        if (!inTable)
            return false;
        if (m_document->IsMatchedToFolder(match)) {
            if (m_document->GetMatchFolder(match) != CObjectID(run.folder))
                return false;
            direct = true;
        } else if (m_document->IsMatchedToSubject(match)) {
            if (!m_document->GetSubjectAllFolders(m_document->GetMatchSubject(match)).contains(CObjectID(run.folder)))
                return false;
        } else {
            return false;
        }
    }
    // Works like the folder scope, with families. When both scopes are set, a folder match fails
    // here and a family match has failed above, so just the subjects belonging to both get
    // through, with direct still false.
    if (!run.family.isEmpty()) {
        if (!inTable)
            return false;
        if (m_document->IsMatchedToFamily(match)) {
            if (m_document->GetMatchFamily(match) != CObjectID(run.family))
                return false;
            direct = true;
        } else if (m_document->IsMatchedToSubject(match)) {
            if (!m_document->GetSubjectFamilies(m_document->GetMatchSubject(match)).contains(CObjectID(run.family)))
                return false;
        } else {
            return false;
        }
    }
    bool r = true;
    switch (*o.filter) {
    case 1: r = inTable ? m_document->IsMatched(match) : direct; break;
    case 2: {
        if (!inTable) {
            r = direct;
            break;
        }
        auto poses = [&] { return !m_document->GetImagePose(key).empty(); };
        // With this option the image passes if its match is the primary one of its object; the
        // others need a pose, and only if poses are allowed to count.
        if (*o.filterUsingPrimary) {
            const CTypedObjectID object = MatchObject(match);
            CObjectIDList images;
            if (object.type == 2)
                images = m_document->GetSubjectMatchImages(object.key);
            else if (object.type == 4)
                images = m_document->GetFamilyMatchImages(object.key);
            else if (object.type == 1)
                images = m_document->GetFolderMatchImages(object.key);
            // No images listed for the object leaves the answer to direct. A single image passes
            // without its primary mark being looked at.
            if (images.isEmpty()) {
                r = direct;
            } else if (images.size() == 1) {
                r = true;
            } else {
                // The list is searched from the end the document prefers, and the image at that
                // end is the fallback when none is marked. For matches A, B, C with B and C
                // marked, primary-first picks B and primary-last picks C; with none marked they
                // pick A and C.
                CObjectID primary;
                if (m_document->IsPrimaryImageFirst()) {
                    primary = images.first();
                    for (const CObjectID& i : images)
                        if (m_document->IsMatchPrimary(i)) {
                            primary = i;
                            break;
                        }
                } else {
                    primary = images.last();
                    for (auto i = images.rbegin(); i != images.rend(); ++i)
                        if (m_document->IsMatchPrimary(*i)) {
                            primary = *i;
                            break;
                        }
                }
                // The list elements are match keys, so the comparison is with match and not with
                // key.
                r = primary == match ? true : (*o.filterUsingPoses ? poses() : false);
            }
        } else {
            r = *o.filterUsingPoses ? poses() : direct;
        }
        break;
    }
    case 3: {
        if (!inTable) {
            r = direct;
            break;
        }
        const QString& pose = *o.filterUsingPose;
        const TextSet own = m_document->GetImagePose(key);
        r = own.count(pose) != 0;
        // The object's primary image stands in when no image of the object has the wanted pose.
        // Say a subject has primary A without poses and B with pose "x": filtering by "x" shows B
        // alone, while filtering by "y" shows A.
        if (!r && *o.filterDefault) {
            const CTypedObjectID object = MatchObject(match);
            PoseSet objectPoses;
            if (object.type == 2)
                objectPoses = m_document->GetSubjectImagePoses(object.key);
            else if (object.type == 4)
                objectPoses = m_document->GetFamilyImagePoses(object.key);
            else if (object.type == 1)
                objectPoses = m_document->GetFolderImagePoses(object.key);
            const bool anyHasPose = objectPoses.count(pose) != 0;
            r = object.type != 0 && !anyHasPose && IsPrimaryOfObject(key, object);
        }
        break;
    }
    case 4: r = m_document->IsImageTagged(key); break;
    case 5:
        if (!m_queuedBuilt) {
            // Every queued page is composed to learn its images: asked once, kept till a change.
            m_queued = m_document->GetQueuedImages(false);
            m_queuedBuilt = true;
        }
        r = m_queued.count(key) != 0;
        break;
    case 6: r = m_document->IsImageDuplicate(key); break;
    case 7: {
        // One eye of one face is enough: its flag must be 0 and its magnitude must reach the
        // option's threshold, equality included.
        r = false;
        for (const ImageFace& face : m_document->GetImageFaces(key))
            if ((face.leftEye.flag == 0 && face.leftEye.magnitude >= *o.faceEyesClosed) ||
                (face.rightEye.flag == 0 && face.rightEye.magnitude >= *o.faceEyesClosed))
                r = true;
        break;
    }
    case 8:
        // Only a subject match is looked up for orders; a family or folder match falls back to
        // direct.
        r = inTable && m_document->IsMatchedToSubject(match) ? IsObjectOrdered(*m_document, m_document->GetMatchSubject(match)) : direct;
        break;
    case 9:
        // Fetched once and reused for the following images, until OnEvent clears the flag.
        if (!m_retouchedBuilt) {
            m_retouched = m_document->GetRetouchImages(1);
            m_retouchedBuilt = true;
        }
        r = m_retouched.count(key) != 0;
        break;
    case 10: r = m_document->GetImageFaces(key).isEmpty(); break;
    case 11: r = m_document->GetImageFaces(key).size() > 1; break;
    // Other kinds set no condition of their own, but the knockout conditions and later stages
    // still apply.
    default: r = true; break;
    }
    if (r) {
        QString message;
        const int status = m_document->GetImageKnockoutState(key, message);
        // The key is looked up only in state 1, the one state in which the pending condition below
        // can hold.
        const bool hasKey = status == 1 && HasKnockoutKey(key);
        // State 0 fails as soon as the processed or failed condition is in use, even when its
        // negation is wanted: with knockoutFailed at 0, an image in state 0 is hidden rather than
        // counted as not failed. State 3 counts as both processed and failed.
        if ((*o.knockoutProcessed != -1 || *o.knockoutFailed != -1) && status == 0)
            r = false;
        else
            r = Meets(*o.knockoutRequested, status != 0) && Meets(*o.knockoutProcessed, status == 2 || status == 3) &&
                Meets(run.knockoutPending, status == 1 && hasKey) && Meets(*o.knockoutFailed, status == 3);
    }
    if (*o.filterNot)
        r = !r;
    if (r && *o.filterMatched != 0) {
        // These bits are not the object type codes used above: here 1 is subject, 2 family and 4
        // folder. A value of 3 keeps subject and family matches and drops folder matches, since 3
        // & 4 is 0. Images outside the match table fail for every nonzero value.
        const int bits = *o.filterMatched;
        r = inTable && (((bits & 1) && m_document->IsMatchedToSubject(match)) || ((bits & 2) && m_document->IsMatchedToFamily(match)) ||
                        ((bits & 4) && m_document->IsMatchedToFolder(match)));
    }
    return r;
}

// Clears the cached sets before any Refill, so that a filter pass started by it asks the document
// again instead of using stale keys. The base class gets every event afterwards, whether or not a
// refill took place.
void CIndividualImagesView::OnEvent(EventSource* source, Event* event)
{
    const bool matchEvent = dynamic_cast<MatchAddedEvent*>(event) || dynamic_cast<MatchChangedEvent*>(event) ||
                            dynamic_cast<MatchRemovedEvent*>(event);
    const bool queueEvent = dynamic_cast<QueueAddEvent*>(event) || dynamic_cast<QueueChangeEvent*>(event) ||
                            dynamic_cast<QueueRemoveEvent*>(event);
    // Matches and family items count as well as the queue's own events, because they too drop the
    // queued set.
    const bool queuedChange = queueEvent || matchEvent || dynamic_cast<FamilyItemsEvent*>(event);
    if (dynamic_cast<FileCloseEvent*>(event) || queuedChange)
        m_queuedBuilt = false;
    if (dynamic_cast<FileCloseEvent*>(event) || dynamic_cast<ProcessOrdersEndEvent*>(event) ||
        dynamic_cast<UnprocessOrdersEndEvent*>(event) || dynamic_cast<ImageRetouchedEvent*>(event) ||
        dynamic_cast<ObjectRetouchChangeEvent*>(event))
        m_retouchedBuilt = false;
    // A refill is tied to the filter kind in use, so an event that cannot affect the current
    // filter does not rebuild the view. Folder and knockout events refill under every kind, since
    // they are tested without it.
    const int kind = *ImagesOptions::Get().filter;
    // Inside a run of image changes the run's end refills once.
    if (!m_bBatch && (((kind >= 1 && kind <= 3) && matchEvent) || (kind == 5 && queuedChange) ||
        (kind == 8 && dynamic_cast<QueuesSelectedEvent*>(event)) ||
        (kind == 9 && dynamic_cast<ObjectRetouchChangeEvent*>(event)) || dynamic_cast<ImageFolderEvent*>(event) ||
        dynamic_cast<ImagesKnockoutsEvent*>(event)))
        Refill();
    CImagesView::OnEvent(source, event);
}

void CIndividualImagesView::OnOptionsChange()
{
    CImagesView::OnOptionsChange();
    // What counts as ordered is a program option.
    if (*ImagesOptions::Get().filter == 8)
        Refill();
}

bool CIndividualImagesView::OnCommand(UINT id)
{
    if (id == ImagesCmd::CreateSubjects || id == ImagesCmd::CreateFamilies || id == ImagesCmd::CreateFolders) {
        CreateForUnmatched(id == ImagesCmd::CreateSubjects ? OT_SUBJECT : id == ImagesCmd::CreateFamilies ? OT_FAMILY : OT_FOLDER);
        return true;
    }
    return CImagesView::OnCommand(id);
}

// Enables the create commands under the same conditions that CreateForUnmatched checks; keep the
// two in step, or an enabled command would silently do nothing. Returning true marks the command
// as handled here.
bool CIndividualImagesView::OnUpdateCommand(UINT id, QAction* action)
{
    if (id == ImagesCmd::CreateSubjects || id == ImagesCmd::CreateFamilies || id == ImagesCmd::CreateFolders) {
        action->setEnabled(m_document && m_document->IsOpen() && !m_document->IsReadOnly() && HasSelection());
        return true;
    }
    return CImagesView::OnUpdateCommand(id, action);
}

void CIndividualImagesView::CreateForUnmatched(int kind)
{
    // Repeated here because the method is public and can be called without the command's enabling
    // check.
    if (!m_document || !m_document->IsOpen() || m_document->IsReadOnly() || !HasSelection())
        return;
    CDetailsFromImagesSetupDlg setup(m_document, kind, this);
    if (setup.exec() != QDialog::Accepted)
        return;
    // Read after the dialog closes, so the selection is the one in force at that moment. The copy
    // also lets the redraw loop below cover the same images after the manager has run.
    const CObjectIDList keys = GetSelectedImageKeys();
    DetailsFromImagesManager manager(m_document, this);
    if (kind == OT_SUBJECT)
        manager.CreateItemsFromImages(CObjectID(), keys);
    else if (kind == OT_FAMILY)
        manager.CreateFamiliesFromImages(CObjectID(), keys);
    else
        manager.CreateFoldersFromImages(CObjectID(), keys);
    for (const CObjectID& key : keys)
        RedrawImage(key);
}
