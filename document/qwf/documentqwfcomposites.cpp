// The composite operations of the job file.
#include "document/qwf/documentqwf.h"
#include "document/qwf/queuestopic.h"

#include "core/base64.h"
#include "core/myexception.h"
#include "document/subjectselection.h"
#include "document/documentevents.h"
#include "document/documenthelpers.h"
#include "document/fieldtexts.h"
#include "document/qwf/compositestopic.h"
#include "document/qwf/detailstopic.h"
#include "document/qwf/headertopic.h"
#include "model/imagesrecord.h"
#include "platform/com/variant.h"

namespace {

// Makes the id from the text form of a new GUID. A failed CoCreateGuid throws, and AddComposite
// calls this before it stores anything, so a failure leaves the job unchanged.
CObjectID NewCompositeId()
{
    GUID guid;
    const HRESULT hr = CoCreateGuid(&guid);
    if (FAILED(hr))
        throw CMyException(hr, "CoCreateGuid", __FILE__, __LINE__);
    return CObjectID(QString::fromLatin1(GuidToKeyText(&guid)));
}

} // namespace

CObjectIDList CTheDocumentQWF::GetComposites() const
{
    return m_composites->list.GetIds();
}

// The record is stored with its header first, because each of the three setters reads the stored
// record by id, changes one part and writes it back. A listener to AddCompositeEvent therefore
// sees the header but not yet the objects or versions. One call raises seven events: the add
// event, then two from each setter.
CObjectID CTheDocumentQWF::AddComposite(const CCompositeHeader& header, const CItemsSet& objects, const CCompositeVersions& versions)
{
    const CObjectID id = NewCompositeId();
    CCompositeRecord record;
    record.SetHeader(header);
    m_composites->list.SetComposite(id, record);
    SetDirty();
    AddCompositeEvent event(id);
    RaiseEvent(event);
    SetCompositeHeader(id, header);
    SetCompositeObjects(id, objects);
    SetCompositeVersions(id, versions);
    SetDirty();
    return id;
}

void CTheDocumentQWF::DeleteComposite(const CObjectID& composite)
{
    // The composite's tweaks stay in the table, as the job file has always kept them.
    m_composites->list.RemoveComposite(composite);
    SetDirty();
    RemoveCompositeEvent event(composite);
    RaiseEvent(event);
}

// Not const, since the first request for a composite without a key draws one and stores it; later
// calls return that same key. No event is raised here: a caller whose listeners must hear of a new
// key uses EnsureCompositeKey.
QString CTheDocumentQWF::GetCompositeKey(const CObjectID& composite)
{
    CCompositeRecord record = m_composites->list.GetComposite(composite);
    if (record.Key.isEmpty()) {
        record.Key = MakeRandomKey();
        // The record is a local copy, so the new key would be lost if it were not written back.
        m_composites->list.SetComposite(composite, record);
        SetDirty();
    }
    return record.Key;
}

QString CTheDocumentQWF::EnsureCompositeKey(const CObjectID& composite)
{
    // Read before GetCompositeKey, which fills an empty key; asked afterwards, the answer would be
    // true in both cases and no event would be raised.
    const bool had = !m_composites->list.GetComposite(composite).Key.isEmpty();
    const QString key = GetCompositeKey(composite);
    if (!had) {
        CompositeChangedEvent event(composite);
        RaiseEvent(event);
    }
    return key;
}

QString CTheDocumentQWF::SetCompositeKey(const CObjectID& composite)
{
    CCompositeRecord record = m_composites->list.GetComposite(composite);
    record.Key = MakeRandomKey();
    m_composites->list.SetComposite(composite, record);
    SetDirty();
    CompositeChangedEvent event(composite);
    RaiseEvent(event);
    return record.Key;
}

CObjectID CTheDocumentQWF::FindCompositeByKey(const QString& key) const
{
    return m_composites->list.FindByKey(key);
}

CCompositeHeader CTheDocumentQWF::GetCompositeHeader(const CObjectID& composite) const
{
    return m_composites->list.GetComposite(composite).GetHeader();
}

// The header is not compared with the stored one, so setting equal values still marks the job
// modified and raises both events.
void CTheDocumentQWF::SetCompositeHeader(const CObjectID& composite, const CCompositeHeader& header)
{
    CCompositeRecord record = m_composites->list.GetComposite(composite);
    record.SetHeader(header);
    m_composites->list.SetComposite(composite, record);
    SetDirty();
    CompositeChangedEvent changed(composite);
    RaiseEvent(changed);
    CompositeNameChangedEvent named(composite);
    RaiseEvent(named);
}

CItemsSet CTheDocumentQWF::GetCompositeObjects(const CObjectID& composite) const
{
    return m_composites->list.GetComposite(composite).Objects;
}

void CTheDocumentQWF::SetCompositeObjects(const CObjectID& composite, const CItemsSet& objects)
{
    CCompositeRecord record = m_composites->list.GetComposite(composite);
    record.Objects = objects;
    m_composites->list.SetComposite(composite, record);
    SetDirty();
    CompositeChangedEvent changed(composite);
    RaiseEvent(changed);
    CompositeItemsChangedEvent items(composite, objects);
    RaiseEvent(items);
}

// Returns only the versions part of the record; the header and the objects have getters of their
// own.
CCompositeVersions CTheDocumentQWF::GetComposite(const CObjectID& composite) const
{
    return m_composites->list.GetComposite(composite).Versions;
}

void CTheDocumentQWF::SetCompositeVersions(const CObjectID& composite, const CCompositeVersions& versions)
{
    CCompositeRecord record = m_composites->list.GetComposite(composite);
    record.Versions = versions;
    m_composites->list.SetComposite(composite, record);
    SetDirty();
    CompositeChangedEvent changed(composite);
    RaiseEvent(changed);
    CompositeVersionsChangedEvent event(composite, versions);
    RaiseEvent(event);
}

CompositeIdSet CTheDocumentQWF::GetCompositeSubjects(const CObjectID& composite) const
{
    return GetCompositeMembers(composite).members;
}

CompositeMembers CTheDocumentQWF::GetCompositeMembers(const CObjectID& composite) const
{
    return ResolveCompositeMembers(*this, m_composites->list.GetComposite(composite).Objects,
                                   [this](const CObjectID& subject) { return GetSubjectImages(subject).isEmpty(); });
}

// Asks only whether an entry exists for this composite and version. An entry whose two tables are
// both empty still counts.
bool CTheDocumentQWF::HasCompositeVersionTweaks(const CObjectID& composite, const QString& version) const
{
    return m_composites->tweaks.count(std::make_pair(composite, version)) != 0;
}

// A null edited image means that its table is not being changed: with only rotatedEdited given,
// Rotated is replaced and Static keeps what it had. What is stored is the difference between the
// design frames and the edited frames.
void CTheDocumentQWF::SetCompositeVersionTweaks(const CObjectID& composite, const QString& version, zorImage::IImage* staticDesign,
                                                zorImage::IImage* staticEdited, zorImage::IImage* rotatedDesign,
                                                zorImage::IImage* rotatedEdited)
{
    // Both tables are read before either is stored, so an engine failure leaves the entry as it was.
    CItemFrames upright;
    CItemFrames rotated;
    if (staticEdited)
        upright = DiffItemFrames(ReadItemFrames(staticDesign), ReadItemFrames(staticEdited));
    if (rotatedEdited)
        rotated = DiffItemFrames(ReadItemFrames(rotatedDesign), ReadItemFrames(rotatedEdited));
    // The subscript creates a missing entry, so it is reached only when there is a table to store.
    // Otherwise HasCompositeVersionTweaks would report tweaks for a version that was given none.
    if (staticEdited || rotatedEdited) {
        CCompositeVersionTweaks& tweaks = m_composites->tweaks[std::make_pair(composite, version)];
        if (staticEdited)
            tweaks.Static = std::move(upright);
        if (rotatedEdited)
            tweaks.Rotated = std::move(rotated);
    }
    SetDirty();
    CompositeChangedEvent event(composite);
    RaiseEvent(event);
}

void CTheDocumentQWF::ApplyCompositeVersionTweaks(const CObjectID& composite, const QString& version, zorImage::IImage* staticImage,
                                                  zorImage::IImage* rotatedImage) const
{
    const auto found = m_composites->tweaks.find(std::make_pair(composite, version));
    // Stands in for a missing entry, so both images still go through ApplyItemFrames, with empty
    // tables. It is a named local because the reference below has to stay valid until the end.
    const CCompositeVersionTweaks none;
    const CCompositeVersionTweaks& tweaks = found != m_composites->tweaks.end() ? found->second : none;
    ApplyItemFrames(staticImage, tweaks.Static);
    ApplyItemFrames(rotatedImage, tweaks.Rotated);
}

void CTheDocumentQWF::DeleteCompositeVersionTweaks(const CObjectID& composite, const QString& version)
{
    // erase returns the number of entries removed. Zero means there was nothing to drop, so the
    // job is not marked modified and no event goes out.
    if (m_composites->tweaks.erase(std::make_pair(composite, version)) == 0)
        return;
    SetDirty();
    CompositeChangedEvent event(composite);
    RaiseEvent(event);
}

CObjectIDList CTheDocumentQWF::FindCompositesOfObjectWithSubType(const CTypedObjectID&, const QString&) const
{
    return CObjectIDList();
}

CObjectIDList CTheDocumentQWF::FindCompositesOfObject(const CTypedObjectID&) const
{
    return CObjectIDList();
}

// Gives the individual images subjects in a job that does not use them yet. Returns false when
// subjects are already in use, judged by the queue pages or by existing item fields, and true
// after a conversion. A job whose lastSaved is marked empty also gives true, but is left as it is.
bool CTheDocumentQWF::UpgradeImagesToSubjects()
{
    // A job whose one queue holds pages was written by a program that knew subjects.
    if (m_queues->queues.GetCount() == 1 && m_queues->GetQueueList(m_queues->queues.GetAt(0).key).GetCount() > 0)
        return false;
    CDetailsSetup& setup = m_details->setup;
    if (!setup.itemFields.IsEmpty())
        return false;
    if (m_header->lastSaved.empty)
        return true;

    // Copied before any subject is made: the new subjects take over the images' detail values,
    // which belong to these fields, and the id field below is looked up in the copied list. The
    // image fields themselves stay in place.
    setup.itemFields = setup.imageFields;
    setup.itemTags = setup.imageTags;
    m_queues->sort.keys[0].type = 1;
    m_queues->sort.keys[0].by = 0;

    // The three begin events bracket the loop; their end events follow it in reverse order,
    // matches first and items last.
    ItemMultipleBeginEvent itemsBegin;
    RaiseEvent(itemsBegin);
    ImageMultipleBeginEvent imagesBegin;
    RaiseEvent(imagesBegin);
    MatchMultipleBeginEvent matchesBegin;
    RaiseEvent(matchesBegin);

    const CObjectID idField = FindIdField(setup.itemFields);
    ObjectIDMap<CObjectID> subjectOfImage;
    for (const CObjectID& image : GetImages(ImageTypeIndividual)) {
        // Starts empty for each image. An image already matched to a subject keeps that one; an
        // image outside the match table, or whose entry is not matched to a subject, gets a new
        // one.
        CObjectID subject;
        if (IsInMatchTable(image)) {
            const CObjectID entry = GetMatchTableKey(image);
            if (IsMatchedToSubject(entry))
                subject = GetMatchSubject(entry);
        }
        if (subject.IsEmpty()) {
            subject = CreateSubject(GetImageFolder(image), QString(), GetImageDetails(image), QString());
            MatchImageToSubject(GetImageIndex(image), subject);
            if (!idField.IsEmpty()) {
                // The id detail takes the image's first path, replacing any value that came with
                // the image's details. value(0) gives an empty string when the list of paths is
                // empty.
                const Variant id(GetImagePaths(image, 0).value(0));
                SetSubjectDetail(subject, idField, id);
            }
        }
        subjectOfImage[image] = subject;
    }

    MatchMultipleEndEvent matchesEnd;
    RaiseEvent(matchesEnd);
    ImageMultipleEndEvent imagesEnd;
    RaiseEvent(imagesEnd);
    ItemMultipleEndEvent itemsEnd;
    RaiseEvent(itemsEnd);

    // The queues of the images-only layout: their pack pages now show the images' subjects. The
    // page's other reference (the owner text of those files) stays as it was.
    if (m_root && m_queues->LoadQueues(m_root.Get(), true)) {
        for (auto& list : m_queues->lists) {
            for (const CObjectID& page : list.second.GetKeys()) {
                CPackPageRecord record(list.second.GetEntry(page));
                if (record.PackType != CPackPageRecord::ObjectPack)
                    continue;
                // The page's key is still looked up as an image id here. A page whose image is not
                // in the map ends up with a subject reference that has an empty id.
                const auto subject = subjectOfImage.find(record.PageObject.key);
                record.PageObject =
                    CTypedObjectID(OT_SUBJECT, subject != subjectOfImage.end() ? subject->second : CObjectID());
                list.second.Update(page, record);
            }
        }
    }
    return true;
}

// An unknown key gives an empty string. AddCompositeArrangement refuses empty texts, so an entry
// it stored cannot be mistaken for a missing one.
QString CTheDocumentQWF::GetCompositeArrangement(const QString& key) const
{
    const auto it = m_composites->arrangements.find(key);
    return it == m_composites->arrangements.end() ? QString() : it->second;
}

void CTheDocumentQWF::AddCompositeArrangement(const QString& key, const QString& arrangement)
{
    // The first text stored for a key stays; an empty one stores nothing.
    if (key.isEmpty() || arrangement.isEmpty())
        return;
    m_composites->arrangements.emplace(key, arrangement);
}
