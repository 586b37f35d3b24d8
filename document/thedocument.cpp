// The document's own operations: its back end, related jobs, details setup picks, object-kind
// dispatchers and its field lookups.
#include "document/thedocument.h"

#include "core/myexception.h"
#include "document/createdocument.h"
#include "document/qwf/documentqwf.h"
#include "document/sql/documentsql.h"
#include "sql/connection.h"

#include <QtGlobal>

// The reference gives access to one program-wide value, which a caller changes by assigning to the
// result. A document reads it once, in its constructor, so a later change reaches only documents
// made afterwards.
int& DocumentJobTypesOption()
{
    static int jobTypes = 0;
    return jobTypes;
}

namespace {
// Even option values prefer the database and odd ones the job file. A value outside 0 to 3 gives
// no preference instead of falling back to either kind.
int PreferredTypeOf(int jobTypes)
{
    switch (jobTypes) {
    case 0:
    case 2:
        return BackEndDatabase;
    case 1:
    case 3:
        return BackEndJobFile;
    default:
        return BackEndNone;
    }
}

bool IsConnectionOpen(const std::shared_ptr<sql::Server>& server)
{
    return server && server->IsConnected();
}

// The constructor and SetBackEnd both hand this to the shared pointer as its deleter, so the last
// holder destroys the back end through this function, whoever that holder is.
void DeleteBackEnd(CTheDocumentImpl* backEnd)
{
    delete backEnd;
}
} // namespace

// The preferred type comes from the program option and is independent of backEndType, so a
// document can run on one kind while preferring the other.
CTheDocument::CTheDocument(int backEndType) : m_preferredBackEndType(PreferredTypeOf(DocumentJobTypesOption()))
{
    // Unlike SetBackEnd, a database back end is made on a closed connection too.
    CTheDocumentImpl* backEnd = nullptr;
    if (backEndType == BackEndDatabase)
        backEnd = new CTheDocumentSQL(this);
    else if (backEndType == BackEndJobFile)
        backEnd = new CTheDocumentQWF(this);
    // For any other type nothing is connected: HasBackEnd then answers false and Impl throws until
    // SetBackEnd installs a back end.
    if (backEnd)
        ConnectImpl(std::shared_ptr<CTheDocumentImpl>(backEnd, &DeleteBackEnd));
}

CTheDocument::~CTheDocument()
{
    UnregisterDocument(this);
    m_subjectTexts.Clear();
    m_familyTexts.Clear();
    m_folderTexts.Clear();
    // The import job and the related documents are let go while this document still has its back
    // end, which is released last.
    m_subjectImport.reset();
    m_jobDocuments.clear();
    // Whoever else still holds the back end must not reach this document through it.
    if (const std::shared_ptr<CTheDocumentImpl>& impl = GetImpl())
        impl->DetachDocument();
    ReleaseImpl();
}

bool CTheDocument::SetBackEnd(int type)
{
    if (GetBackEndType() == type)
        return true;
    try {
        std::shared_ptr<CTheDocumentImpl> backEnd;
        if (type == BackEndDatabase) {
            std::shared_ptr<sql::Server> server = sql::GetDatabaseServer();
            // Returning here leaves the present back end connected, because nothing has been
            // replaced yet.
            if (!IsConnectionOpen(server))
                return false;
            backEnd.reset(new CTheDocumentSQL(this), &DeleteBackEnd);
        } else if (type == BackEndJobFile) {
            backEnd.reset(new CTheDocumentQWF(this), &DeleteBackEnd);
        } else {
            return false;
        }
        // This copy keeps the old back end alive across ConnectImpl, which installs the new one in
        // its place.
        std::shared_ptr<CTheDocumentImpl> previous = GetImpl();
        ConnectImpl(backEnd);
        // A count of 1 means that only the local copy is left, so the old back end ends with this
        // function. A higher count means somebody else still holds it, and it must then be cut off
        // from a document that now works through another back end.
        if (previous && previous.use_count() > 1)
            previous->DetachDocument();
        return true;
    } catch (...) {
        return false;
    }
}

// The type is read from the object's class and not from a stored number, so it can't drift from
// what is connected. A null pointer and a back end of some other class both fail the two casts and
// give BackEndNone; use HasBackEnd to tell them apart.
int CTheDocument::GetBackEndType() const
{
    CTheDocumentImpl* impl = GetImpl().get();
    if (dynamic_cast<CTheDocumentSQL*>(impl))
        return BackEndDatabase;
    if (dynamic_cast<CTheDocumentQWF*>(impl))
        return BackEndJobFile;
    return BackEndNone;
}

bool CTheDocument::IsOpen() const
{
    // Goes through GetImpl and not Impl, so a document without a back end answers false instead of
    // throwing.
    return GetImpl() && GetImpl()->IsOpen();
}

bool CTheDocument::IsBusy() const
{
    // The import is asked first, so a working import answers true without the back end being
    // reached. Otherwise Impl throws when there is no back end.
    if (m_subjectImport && m_subjectImport->IsBusy())
        return true;
    return Impl()->IsBusy();
}

// The pointer is borrowed: the document's shared pointer keeps ownership, so don't keep the result
// across a call that may replace the back end, such as SetBackEnd or OpenDocument.
CTheDocumentImpl* CTheDocument::Impl() const
{
    CTheDocumentImpl* impl = GetImpl().get();
    if (!impl)
        throw CMyException(E_UNEXPECTED, QStringLiteral("The document has no storage back end"));
    return impl;
}

DocumentPtr CTheDocument::GetJobDocument(const QVariant& jobId, int historicalIndex)
{
    const QString key = jobId.toString();
    // Documents are kept by the text of the job id, so ids of different variant types with the
    // same text share one entry.
    auto it = m_jobDocuments.constFind(key);
    if (it != m_jobDocuments.constEnd())
        return *it;
    DocumentPtr document = MakeDocument(GetBackEndType());
    document->ResetCaches();
    document->ClearFamilyCaches();
    document->ClearFolderCaches();
    bool opened = false;
    try {
        // HasBackEnd is tested first because the new document may have been made without one. A
        // failed open and a standard exception end alike, with an empty pointer.
        opened = document->HasBackEnd() && document->OpenJob(jobId, false);
    } catch (const std::exception&) {
        opened = false;
    }
    if (!opened)
        return DocumentPtr();
    document->SetHistoricalIndex(historicalIndex);
    // Entered only after a successful open, so the map never holds a document that failed to open
    // its job. It stays there until ReleaseJobDocuments or the end of this document.
    m_jobDocuments.insert(key, document);
    return document;
}

void CTheDocument::ReleaseJobDocuments()
{
    m_jobDocuments.clear();
}

DocumentPtr GetDocumentForJob(const DocumentPtr& document, const QVariant& jobId)
{
    // A null id stands for the document's own job. Returning the same document for its own id also
    // avoids opening a second one on the job that is already open.
    if (document.isNull() || jobId.isNull() || jobId == document->GetJobID())
        return document;
    return document->GetJobDocument(jobId, 0);
}

// The details setup.

CDetailsSetup CTheDocument::GetDetailFields() const
{
    return Impl()->GetDetailFields();
}

CDetailsFields CTheDocument::GetFileDetailFields() const
{
    // Each of these part getters obtains the whole setup by value and picks one member. A caller
    // that needs several parts does better to call GetDetailFields once, which also gives parts
    // from a single reading.
    return GetDetailFields().fileFields;
}

CDetailsFields CTheDocument::GetFolderDetailFields() const
{
    return GetDetailFields().folderFields;
}

CDetailsFields CTheDocument::GetItemDetailFields() const
{
    return GetDetailFields().itemFields;
}

CDetailsFields CTheDocument::GetFamilyDetailFields() const
{
    return GetDetailFields().familyFields;
}

CDetailsFields CTheDocument::GetImageDetailFields() const
{
    return GetDetailFields().imageFields;
}

CDetailsTags CTheDocument::GetFolderAsTags() const
{
    return GetDetailFields().folderTags;
}

CDetailsTags CTheDocument::GetItemAsTags() const
{
    return GetDetailFields().itemTags;
}

CDetailsTags CTheDocument::GetFamilyAsTags() const
{
    return GetDetailFields().familyTags;
}

CDetailsTags CTheDocument::GetImageAsTags() const
{
    return GetDetailFields().imageTags;
}

void CTheDocument::SetItemDetailFields(const CDetailsFields& fields)
{
    // Each setter empties the cache of the object kind it concerns: subjects for item fields, and
    // families or folders for theirs. Without this, display texts built under the old definitions
    // would go on being served.
    ResetCaches();
    Impl()->SetItemDetailFields(fields);
}

void CTheDocument::SetFamilyDetailFields(const CDetailsFields& fields)
{
    ClearFamilyCaches();
    Impl()->SetFamilyDetailFields(fields);
}

void CTheDocument::SetFolderDetailFields(const CDetailsFields& fields)
{
    ClearFolderCaches();
    Impl()->SetFolderDetailFields(fields);
}

void CTheDocument::SetItemAsTags(const CDetailsTags& tags)
{
    ResetCaches();
    Impl()->SetItemAsTags(tags);
}

void CTheDocument::SetFamilyAsTags(const CDetailsTags& tags)
{
    ClearFamilyCaches();
    Impl()->SetFamilyAsTags(tags);
}

void CTheDocument::SetFolderAsTags(const CDetailsTags& tags)
{
    ClearFolderCaches();
    Impl()->SetFolderAsTags(tags);
}

void CTheDocument::SetSubjectIdentityField(const QString& field)
{
    // The subjects' identity texts were read through the previous field.
    ResetCaches();
    Impl()->SetSubjectIdentityField(field);
}

void CTheDocument::SetFamilyIdentityField(const QString& field)
{
    ClearFamilyCaches();
    Impl()->SetFamilyIdentityField(field);
}

void CTheDocument::SetFolderIdentityField(const QString& field)
{
    ClearFolderCaches();
    Impl()->SetFolderIdentityField(field);
}

// Lifecycle.

void CTheDocument::ResetAllCaches()
{
    // The "$" pre-order defaults of one job do not carry over into the next.
    ClearPreOrderDefaults();
    ResetCaches();
    ClearFamilyCaches();
    ClearFolderCaches();
}

bool CTheDocument::NewDocument(const QString& path, NewFlags flags, const JobAttributes& attributes, bool loadDesigns)
{
    // The caches are emptied before the back end is asked, so texts of the previous job can't be
    // served for the new one. If the call fails they are merely filled again on use.
    ResetAllCaches();
    return Impl()->NewDocument(path, flags, attributes, loadDesigns);
}

bool CTheDocument::OpenDocument(const QString& path, OpenFlags flags)
{
    // The path names the back end: "SQL:" (exactly so written) a database job, anything else a
    // job file. A back end of the other kind, or none, is replaced even when the open then fails;
    // any other back end (one a test installs) is kept.
    const int type = path.startsWith(QLatin1String("SQL:")) ? BackEndDatabase : BackEndJobFile;
    const int current = GetBackEndType();
    // HasBackEnd is needed beside the type because a foreign back end also reports BackEndNone,
    // yet must be kept. For example, with a job-file back end and a path starting with "SQL:", the
    // types differ and SetBackEnd is called; on a closed connection it refuses and the open ends
    // here.
    if ((!HasBackEnd() || (current != BackEndNone && current != type)) && !SetBackEnd(type))
        return false;
    ResetAllCaches();
    return Impl()->OpenDocument(path, flags);
}

bool CTheDocument::CloseDocument()
{
    // The back end may refuse to close. Everything below waits for its consent, so a refusal
    // leaves related documents, caches and undo steps as they were.
    if (!Impl()->CloseDocument())
        return false;
    ReleaseJobDocuments();
    ResetAllCaches();
    // The undo steps name images of the job just closed, so every slot is emptied. The three
    // positions return to 0 together, because they are only meaningful in relation to the same
    // ring.
    for (QList<UndoStep>& slot : m_undoRing)
        slot.clear();
    m_undoOldest = 0;
    m_undoNewest = 0;
    m_undoCurrent = 0;
    return true;
}

bool CTheDocument::CompactDocument()
{
    ResetAllCaches();
    return Impl()->CompactDocument();
}

bool CTheDocument::DeleteDocument()
{
    // Unlike CloseDocument, this lets go of the related documents and cached texts before the back
    // end is asked, so they are gone even when the deletion answers false.
    ReleaseJobDocuments();
    ResetAllCaches();
    return Impl()->DeleteDocument();
}

// Object-kind dispatchers.

CObjectID CTheDocument::GetObjectFolder(const CTypedObjectID& object) const
{
    switch (object.type) {
    case OT_FOLDER:
        return GetFolderParent(object.key);
    case OT_SUBJECT:
        return GetSubjectHomeFolder(object.key);
    case OT_FAMILY:
        return GetFamilyFolder(object.key);
    case OT_IMAGE:
        return GetImageFolder(object.key);
    default:
        return CObjectID();
    }
}

// False covers two cases: an object that lies in no folder, and a kind for which GetObjectFolder
// has no lookup.
bool CTheDocument::HasObjectFolder(const CTypedObjectID& object) const
{
    return !GetObjectFolder(object).IsEmpty();
}

QString CTheDocument::GetObjectKey(const CTypedObjectID& object) const
{
    switch (object.type) {
    case OT_FOLDER:
        return GetFolderKey(object.key);
    case OT_SUBJECT:
        return GetSubjectKey(object.key);
    case OT_FAMILY:
        return GetFamilyKey(object.key);
    case OT_IMAGE:
        return GetImageKey(object.key);
    default:
        return QString();
    }
}

QString CTheDocument::GetObjectDisplayName(const CTypedObjectID& object) const
{
    // The text caches fill on first use; they are no part of the document's observable state.
    auto* self = const_cast<CTheDocument*>(this);
    switch (object.type) {
    case OT_FOLDER:
        return self->GetFolderDisplayName(object.key);
    case OT_SUBJECT:
        return self->GetSubjectDisplayName(object.key);
    case OT_FAMILY:
        return self->GetFamilyDisplayName(object.key);
    case OT_IMAGE:
        return self->GetImageDisplayName(object.key);
    // Customers are handled by this dispatcher alone; their key serves as the display name and is
    // read from the customer record, not from a text cache.
    case OT_CUSTOMER:
        return GetCustomer(object.key).CustomerKey;
    default:
        return QString();
    }
}

// Images have no identity here and give a pair of empty texts, which FindObjectByIdentity in turn
// resolves to nothing.
IdentityTexts CTheDocument::GetObjectIdentity(const CTypedObjectID& object) const
{
    auto* self = const_cast<CTheDocument*>(this);
    switch (object.type) {
    case OT_FOLDER:
        return self->GetFolderIdentity(object.key);
    case OT_SUBJECT:
        return self->GetSubjectIdentity(object.key);
    case OT_FAMILY:
        return self->GetFamilyIdentity(object.key);
    default:
        return IdentityTexts();
    }
}

ImageStatus CTheDocument::GetObjectImageStatus(const CTypedObjectID& object) const
{
    switch (object.type) {
    case OT_FOLDER:
        return GetFolderImageStatus(object.key);
    case OT_SUBJECT:
        return GetSubjectImageStatus(object.key);
    case OT_FAMILY:
        return GetFamilyImageStatus(object.key);
    default:
        return ImageStatus();
    }
}

PoseSet CTheDocument::GetObjectImagePoses(const CTypedObjectID& object) const
{
    switch (object.type) {
    case OT_FOLDER:
        return GetFolderImagePoses(object.key);
    case OT_SUBJECT:
        return GetSubjectImagePoses(object.key);
    case OT_FAMILY:
        return GetFamilyImagePoses(object.key);
    default:
        return PoseSet();
    }
}

CObjectID CTheDocument::GetObjectImageByPose(const CTypedObjectID& object, const QString& pose) const
{
    switch (object.type) {
    case OT_FOLDER:
        return GetFolderImageByPose(object.key, pose);
    case OT_SUBJECT:
        return GetSubjectImageByPose(object.key, pose);
    case OT_FAMILY:
        return GetFamilyImageByPose(object.key, pose);
    default:
        return CObjectID();
    }
}

// The order of the lookups decides when kinds share a key: if a subject and a folder both have the
// key "100", the subject is returned and the folder is never looked up.
CTypedObjectID CTheDocument::FindObjectByKey(const QString& key) const
{
    CObjectID id = FindSubjectByKey(key);
    if (!id.IsEmpty())
        return CTypedObjectID(OT_SUBJECT, id);
    id = FindFamilyByKey(key);
    if (!id.IsEmpty())
        return CTypedObjectID(OT_FAMILY, id);
    id = FindFolderByKey(key);
    if (!id.IsEmpty())
        return CTypedObjectID(OT_FOLDER, id);
    id = FindImageByKey(key);
    if (!id.IsEmpty())
        return CTypedObjectID(OT_IMAGE, id);
    return CTypedObjectID();
}

CTypedObjectID CTheDocument::FindObjectByIdentity(int type, const IdentityTexts& identity) const
{
    CObjectID id;
    switch (type) {
    case OT_SUBJECT:
        // Blank texts are skipped so that an object can't be matched on a missing identity. With
        // the texts "" and "A12" the first lookup is passed over and the second one searches for
        // "A12"; the second also runs when the first text found nobody.
        if (!identity.first.isEmpty())
            id = FindSubjectByIdentifier(identity.first);
        if (id.IsEmpty() && !identity.second.isEmpty())
            id = FindSubjectByIdentifier(identity.second);
        break;
    // A folder or family is looked up by its own kind only: a subject's id under a folder or
    // family kind would stand for an object that is not there.
    case OT_FOLDER:
        if (!identity.second.isEmpty())
            id = FindFolderByIdentifier(identity.second);
        break;
    case OT_FAMILY:
        if (!identity.second.isEmpty())
            id = FindFamilyByIdentifier(identity.second);
        break;
    default:
        return CTypedObjectID();
    }
    // A failed lookup gives a wholly default reference, not one with the asked kind and an empty
    // key.
    if (id.IsEmpty())
        return CTypedObjectID();
    return CTypedObjectID(type, id);
}

// Field lookups.

bool CTheDocument::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind)
{
    return Impl()->FindField(category, name, flags, value, kind);
}

bool CTheDocument::FindDetailsField(const CObjectDetails& details, const QString& name, int flags, VARIANT* value, int kind)
{
    return Impl()->FindDetailsField(details, name, flags, value, kind);
}

// Conveniences.

bool CTheDocument::ImageExists(const CObjectID& image) const
{
    // An empty id is answered without the back end, so it gives false even where Impl would throw.
    return !image.IsEmpty() && Impl()->ImageExists(image);
}

QString CTheDocument::GetImagePath(const CObjectID& image, int kind, int flags) const
{
    // Maps a kind to its place in the list from GetImagePaths: kind 1 reads entry 2, for example,
    // and entry 1 can't be reached through this method. The range check protects this array, while
    // value() answers an empty string when the list is too short.
    static const int positions[] = {0, 2, 3};
    if (kind < 0 || kind > 2)
        return QString();
    const QStringList paths = GetImagePaths(image, flags);
    return paths.value(positions[kind]);
}

CDetailsValues CTheDocument::GetJobDetailsValues() const
{
    return GetJobDetails();
}

void CTheDocument::SetJobDetailsValues(const CDetailsValues& values)
{
    SetJobDetails(values);
}

QString CTheDocument::GetFamilyLabels(const CObjectID& family) const
{
    return GetFamilyLabel(family);
}

bool CTheDocument::CanMoveFolderUnder(const CObjectID& folder, const CObjectID& target) const
{
    // An empty target is the top level and needs no existence check. The present parent is refused
    // because the move would change nothing, which also refuses the top level for a folder already
    // there.
    if (!FolderExists(folder) || (!target.IsEmpty() && !FolderExists(target)) || GetFolderParent(folder) == target)
        return false;
    // Walk up from the target; meeting the folder means a cycle. The step count bounds a
    // damaged hierarchy that loops already.
    CObjectID at = target;
    // With A holding B and B holding C, moving A under C visits C, B and then A, which is the
    // folder itself, so the answer is false. Moving C under A visits only A and reaches the top,
    // so it is allowed. A folder given as its own target is caught in the first round.
    for (int steps = 0; !at.IsEmpty(); ++steps) {
        if (at == folder || steps > 100000)
            return false;
        at = GetFolderParent(at);
    }
    return true;
}
