// The entity classes: details, labels, matches and pre-orders through the document, and Fields.
#include "entities/entity.h"

#include "core/base64.h"
#include "core/myexception.h"
#include "core/textconv.h"
#include "platform/com/guid.h"
#include "document/documentevents.h"
#include "document/documenttypes.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/thedocument.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>

// Gives callers objects for a job, its folders, subjects, families and images, and carries their
// reads and writes to the document. Values pass through the variant conversions here: a COM date
// arrives in Qt as a plain double, so on the way back the field's type decides whether it becomes
// a date again. An object reads its details once and then answers from that cache, which
// setDetails() replaces. Job also keeps answers of name look-ups until a document event tells that
// the job was read again. Fields holds a copy of one list and renews it after each store.
QVariant VariantToQVariant(const VARIANT& value)
{
    switch (value.vt) {
    case VT_I2:
        return int(value.iVal);
    case VT_I4:
        return int(value.lVal);
    case VT_R4:
        return value.fltVal;
    case VT_R8:
        return value.dblVal;
    case VT_DATE:
        return value.date;
    case VT_BSTR:
        return BstrToQString(value.bstrVal);
    case VT_UI2:
        return unsigned(value.uiVal);
    case VT_UI4:
        return unsigned(value.ulVal);
    case VT_BOOL:
        return value.boolVal != VARIANT_FALSE;
    case VT_CY:
        return QVariant::fromValue(COleCurrency(value.cyVal));
    default:
        return QVariant();
    }
}

Variant QVariantToVariant(const QVariant& value)
{
    Variant v;
    // Tested apart from the switch because the id of a registered type is known only at run time
    // and cannot be a case label.
    if (value.userType() == qMetaTypeId<COleCurrency>()) {
        v.vt = VT_CY;
        v.cyVal = value.value<COleCurrency>().m_cur;
        return v;
    }
    switch (value.userType()) {
    case QMetaType::Int:
        return Variant(LONG(value.toInt()));
    case QMetaType::UInt:
        return Variant(LONG(value.toUInt()));
    case QMetaType::Double:
        return Variant(value.toDouble());
    case QMetaType::QString:
        return Variant(value.toString());
    case QMetaType::Bool:
        return Variant(value.toBool());
    case QMetaType::QDate:
        v.vt = VT_DATE;
        // Midnight makes the OLE date a whole number: 1 January 2024 is 45292.0, and noon of that
        // day would be 45292.5.
        v.date = DateTimeToVariantTime(QDateTime(value.toDate(), QTime(0, 0)));
        return v;
    case QMetaType::QDateTime:
        v.vt = VT_DATE;
        v.date = DateTimeToVariantTime(value.toDateTime());
        return v;
    default:
        return v;
    }
}

// Undoes what VariantToQVariant() does to dates: 45292.0 read from a Date field comes back here as
// VT_R8 and leaves as VT_DATE with the same number. In a field of another type it stays a number.
Variant QVariantToFieldVariant(const QVariant& value, int fieldType)
{
    Variant v = QVariantToVariant(value);
    if (fieldType == DFT_DATE && v.vt == VT_R8) {
        // dblVal and date share the union's storage, so the number is taken out before the tag
        // changes.
        const double date = v.dblVal;
        v.vt = VT_DATE;
        v.date = date;
    }
    return v;
}

CDetailsValues FieldValuesOf(const CDetailsFields& fields, const QMap<db_id_t, QVariant>& values, bool pack)
{
    std::vector<std::pair<CObjectID, Variant>> entries;
    entries.reserve(std::size_t(values.size()));
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int index = fields.IndexOf(it.key());
        // Text for an undefined field only means that a double is not made a date; the value
        // itself is not turned into text.
        const int fieldType = index != -1 ? fields.GetAt(index).type : DFT_TEXT;
        entries.emplace_back(it.key(), QVariantToFieldVariant(it.value(), fieldType));
    }
    // The record's block made once for all its values and texts.
    CDetailsValues record;
    record.SetValues(std::move(entries), pack);
    return record;
}

// Zero, false and a text of blanks count as values.
bool IsEmptyValue(const QVariant& value)
{
    return value.isNull() || (value.userType() == QMetaType::QString && value.toString().isEmpty());
}

// ObjectWithDetails.

CDetailsFields ObjectWithDetails::kindFields() const
{
    // The setup is read at each call, so fields defined since the object was made are included.
    const CDetailsSetup setup = document()->GetDetailFields();
    switch (type()) {
    case EntityJob:
        return setup.fileFields;
    case EntityFolder:
        return setup.folderFields;
    case EntitySubject:
        return setup.itemFields;
    case EntityFamily:
        return setup.familyFields;
    case EntityImage:
        return setup.imageFields;
    default:
        return CDetailsFields();
    }
}

// The result refers to the cache itself, so a later setDetails() changes what the caller sees;
// copyDetails() gives a map that stays as it was.
const QMap<db_id_t, QVariant>& ObjectWithDetails::details()
{
    if (m_loaded)
        return m_details;
    DocumentPtr doc = document();
    CDetailsValues values;
    const QString objectId = id();
    switch (type()) {
    case EntityJob:
        values = doc->GetJobDetailsValues();
        break;
    case EntityFolder:
        values = doc->GetFolderDetails(objectId);
        break;
    case EntitySubject:
        values = doc->GetSubjectDetails(objectId);
        break;
    case EntityFamily:
        values = doc->GetFamilyDetails(objectId);
        break;
    case EntityImage:
        values = doc->GetImageDetails(objectId);
        break;
    default:
        // Marked as loaded with an empty map, so the next call returns at once.
        m_loaded = true;
        return m_details;
    }
    const CDetailsFields fields = kindFields();
    QMap<db_id_t, QVariant> map;
    for (int i = 0; i < fields.GetCount(); ++i) {
        const CObjectID& field = fields.GetAt(i).id;
        // The field list drives the loop: a value stored under an id that is not in the list does
        // not reach the map.
        map.insert(field, VariantToQVariant(values.GetValue(field)));
    }
    // The cache is filled and marked only after all reads are done, so an exception on the way
    // leaves it unloaded and the next call reads again.
    m_details = map;
    m_loaded = true;
    return m_details;
}

void ObjectWithDetails::setDetails(const QMap<db_id_t, QVariant>& values)
{
    // Called for its side effect of setting m_loaded. Without it the next details() would read the
    // document and overwrite the map stored below.
    details();
    // From here the cache has just the fields of values: with five fields defined and two passed,
    // details() returns two entries, not five.
    m_details = values;
    const CDetailsFields fields = kindFields();
    const CDetailsValues record = FieldValuesOf(fields, values);
    DocumentPtr doc = document();
    const QString objectId = id();
    switch (type()) {
    case EntityJob:
        doc->SetJobDetailsValues(record);
        break;
    case EntityFolder:
        doc->SetFolderDetails(objectId, record);
        break;
    case EntitySubject:
        doc->SetSubjectDetails(objectId, record);
        break;
    case EntityFamily:
        doc->SetFamilyDetails(objectId, record);
        break;
    case EntityImage:
        doc->SetImageDetails(objectId, record);
        break;
    default:
        break;
    }
}

QString ObjectWithDetails::labels() const
{
    if (type() == EntitySubject)
        return document()->GetSubjectName(id());
    if (type() == EntityFamily)
        return document()->GetFamilyLabels(id());
    return QString();
}

// For a kind other than subject or family the text is dropped without an error.
void ObjectWithDetails::setLabels(const QString& text)
{
    if (type() == EntitySubject)
        document()->SetSubjectLabels(id(), text);
    else if (type() == EntityFamily)
        document()->SetFamilyLabels(id(), text);
}

bool ObjectWithMatches::matchImage(const QString& image)
{
    DocumentPtr doc = document();
    // The match calls below take the match table's key, not the image id the caller passes, so the
    // id is translated once for all of them.
    const CObjectID entry = doc->GetMatchTableKey(image);
    doc->UnmatchImage(entry);
    switch (type()) {
    case EntityFolder:
        doc->MatchImagesToFolder(entry, id());
        break;
    case EntitySubject:
        doc->MatchImagesToSubject(entry, id());
        break;
    case EntityFamily:
        doc->MatchImagesToFamily(entry, id());
        break;
    default:
        break;
    }
    return true;
}

// Entity kinds and reference kinds are numbered differently, so type() cannot be passed on as it
// is: a folder is entity kind 2, which as a typed reference would mean a subject.
CTypedObjectID ObjectWithOrders::typedId() const
{
    switch (type()) {
    case EntityFolder:
        return CTypedObjectID(OT_FOLDER, id());
    case EntitySubject:
        return CTypedObjectID(OT_SUBJECT, id());
    case EntityFamily:
        return CTypedObjectID(OT_FAMILY, id());
    default:
        return CTypedObjectID(OT_NONE, id());
    }
}

QString ObjectWithOrders::enterPreOrder(const QString& code, const QString& customer, const QString& set)
{
    return document()->EnterPreOrder(typedId(), code, customer, set);
}

void ObjectWithOrders::enterPreOrderItems(const QString& packages, const QString& options1, const QString& options2,
                                          const QString& copies, const QString& set)
{
    document()->EnterPreOrderLists(typedId(), packages, options1, options2, copies, set);
}

void ObjectWithOrders::deletePreOrder(const QString& set)
{
    document()->DeletePreOrder(typedId(), set);
}

void ObjectWithOrders::addPreOrderItem(const QString& layout, const QString& item, const QString& pose,
                                       const QString& copies)
{
    // Shares the call of enterPreOrderItems(): the layout goes in the place of the packages, the
    // item and the pose in those of the two options, and the empty set id stands for the default
    // set.
    document()->EnterPreOrderLists(typedId(), layout, item, pose, copies, CObjectID());
}

namespace {
QStringList SortedTags(const TextSet& tags)
{
    // A set of texts is already in case-sensitive order.
    return QStringList(tags.begin(), tags.end());
}

// The set drops repeats and the caller's order: b, a, b is stored as a, b and comes back so from
// SortedTags().
TextSet TagSet(const QStringList& tags)
{
    return TextSet(tags.begin(), tags.end());
}
} // namespace

namespace Tessary {

int Job::GetDraftSize() const
{
    return document()->GetDraftSize(0);
}

QList<QPair<db_id_t, QVariant>> Job::GetSubjectDetailValues(const QString& fieldName) const
{
    DocumentPtr doc = document();
    QList<QPair<db_id_t, QVariant>> values;
    const CDetailsFields fields = doc->GetItemDetailFields();
    // An unknown field name gives an empty list, the same answer as a field no subject has a value
    // in.
    if (!fields.ContainsName(fieldName))
        return values;
    const CObjectID field = fields.GetByName(fieldName).id;
    for (const CObjectID& subject : doc->GetSubjects()) {
        QVariant value = VariantToQVariant(doc->GetSubjectDetail(subject, field));
        // Only null is left out; a number 0 or a No is a value and stays.
        if (!value.isNull())
            values.append(qMakePair(subject, value));
    }
    return values;
}

QStringList Job::GetTags() const
{
    return SortedTags(document()->GetJobTags());
}

void Job::SetTags(const QStringList& tags)
{
    document()->SetJobTags(TagSet(tags));
}

QList<QPair<db_id_t, QVariant>> Job::subjectValues(const db_id_t& field) const
{
    DocumentPtr doc = document();
    QList<QPair<db_id_t, QVariant>> values;
    for (const CObjectID& subject : doc->GetSubjects()) {
        QVariant value = VariantToQVariant(doc->GetSubjectDetail(subject, field));
        if (!value.isNull())
            values.append(qMakePair(subject, value));
    }
    return values;
}

db_id_t Job::addImage(const QString& filename, const QString&, const QImage& image, const QString&)
{
    // The picture stays in its file; the job keeps the draft it is given and names the image by
    // the file, so the name the row gives is the file's title unless the back end keeps names.
    CImageSource source;
    source.bitmap = BitmapFromQImage(image);
    source.file = filename;
    source.flags = CImageSource::Linked;
    return document()->AddImage(ImageTypeIndividual, source, 0);
}

db_id_t Job::addBackground(const QString& filename, const QString& name, const QImage& image, const QString& hash)
{
    // Both back ends keep one background per key, so a picture stored again is the one there.
    return document()->AddBackgroundImage(hash, name, filename, image);
}

QList<db_id_t> Job::findImagesByName(const QString& name) const
{
    return document()->FindImageByName(name, ImageTypeIndividual);
}

// Where several images share the name, the document's order decides which one is returned.
db_id_t Job::findImage(const QString& name) const
{
    const QList<db_id_t> found = findImagesByName(name);
    return found.isEmpty() ? db_id_t() : found.first();
}

// The job's families by case-folded name, in the document's order: every family read once, then
// kept by the document's events (a family added is appended; one removed or renamed has the
// index read again at the next text). A new text then costs a look-up instead of a read of every
// family, which made an import of many families quadratic.
class Job::FamilyNameIndex : public EventSink {
public:
    // Only subscribes to the document's events. The index starts stale, so no family is read
    // before the first Named().
    explicit FamilyNameIndex(CTheDocument& document) : m_document(document) { document.Advise(this); }
    QList<db_id_t> Named(const QString& name)
    {
        if (m_stale) {
            // Emptied first because the loop appends; families already listed would otherwise be
            // in it twice.
            m_byName.clear();
            for (const CObjectID& family : m_document.GetFamilies())
                m_byName.append(m_document.GetFamilyName(family).toCaseFolded(), family);
            m_stale = false;
        }
        QList<db_id_t> found;
        // Names are folded both when stored and when asked, so Smith and SMITH share one key and
        // both families are in the answer.
        m_byName.find(name.toCaseFolded(), found);
        return found;
    }
    void OnEvent(EventSource*, Event* event) override
    {
        if (auto* added = dynamic_cast<AddFamilyEvent*>(event)) {
            // A stale index needs no entry: the next Named() clears it and reads every family, the
            // new one included.
            if (!m_stale)
                m_byName.append(m_document.GetFamilyName(added->GetID()).toCaseFolded(), added->GetID());
        } else if (dynamic_cast<RemoveFamilyEvent*>(event) || dynamic_cast<RenameFamilyEvent*>(event)) {
            m_stale = true;
        } else if (dynamic_cast<FileRefreshEvent*>(event)) {
            // The job read again (a transaction rolled back): families made since may be gone.
            m_stale = true;
            // A count instead of a flag, because Job compares it with the last count it saw to
            // decide whether its own kept answers still hold.
            ++m_refreshes;
        }
    }
    void OnUnadvise(EventSource*) override { m_stale = true; }
    // How often the job has been read again since the index was made.
    int Refreshes() const { return m_refreshes; }

private:
    // A plain reference: the index does not keep the document alive and must not be used after it.
    CTheDocument& m_document;
    // By the folded names' digests: the names are not held.
    TextDigestLists m_byName;
    bool m_stale = true;
    int m_refreshes = 0;
};

Job::Job(DatabaseManager* manager) : ObjectWithDetails(manager) {}

// Defined here, where FamilyNameIndex is a complete type; in the header the unique_ptr could not
// delete it.
Job::~Job() = default;

void Job::ForgetAnswersOfAnEarlierReading()
{
    // The strong reference ends with this statement, so the index relies on the manager going on
    // holding the document.
    if (!m_familyNames)
        m_familyNames = std::make_unique<FamilyNameIndex>(*document());
    // Answers kept from before the job was read again may name families and folders a rollback
    // took away (an import's rows going in again after a lost session): they are asked anew.
    if (m_familyNames->Refreshes() == m_refreshesSeen)
        return;
    // After one refresh the count is 1 against 0 seen: the answers are cleared once, 1 is noted,
    // and further calls return above until the next refresh.
    m_refreshesSeen = m_familyNames->Refreshes();
    m_familiesNamed.clear();
    m_foldersNamed.clear();
}

// Looks first among the answers kept by exact text, then in the index by folded name. A kept
// answer does not grow: if Smith was asked when there was one such family and a second is added,
// Smith still gives one, while the new text SMITH gives two.
QList<db_id_t> Job::familiesNamed(const QString& name)
{
    ForgetAnswersOfAnEarlierReading();
    QList<db_id_t> found;
    if (m_familiesNamed.find(name, found))
        return found;
    // A new text finds every family the job has now, those made since the last text too.
    found = m_familyNames->Named(name);
    m_familiesNamed.enter(name, found);
    return found;
}

void Job::forgetNames()
{
    m_familiesNamed.clear();
    m_foldersNamed.clear();
    // The next index counts from 0 again. The call that makes it also compares the counts, so an
    // older number in m_refreshesSeen is replaced before any answer is kept.
    m_familyNames.reset();
}

QList<db_id_t> Job::foldersNamed(const QString& name)
{
    // Needed for folders too: the family index is what counts the refreshes. Making it here reads
    // no families yet.
    ForgetAnswersOfAnEarlierReading();
    auto it = m_foldersNamed.find(name);
    if (it != m_foldersNamed.end())
        return it.value();
    DocumentPtr doc = document();
    QList<db_id_t> found;
    for (const CObjectID& folder : doc->GetFolders())
        if (doc->GetFolderName(folder).compare(name, Qt::CaseInsensitive) == 0)
            found.append(folder);
    // An empty answer is kept as well, so a folder created after its name was asked is not found
    // under that same text until the answers are forgotten.
    m_foldersNamed.insert(name, found);
    return found;
}

db_id_t Job::createFamily(const QString& name, const db_id_t& folder)
{
    return document()->CreateFamily(CObjectID(), folder, name, CDetailsValues(), QString());
}

db_id_t Job::createFolder(const QString& name) { return createFolder(name, db_id_t()); }

db_id_t Job::createFolder(const QString& name, const db_id_t& parent)
{
    return document()->CreateFolder(parent, name, CDetailsValues(), QString());
}

db_id_t Job::createSubject(const db_id_t& folder)
{
    return document()->CreateSubject(folder, QString(), CDetailsValues(), QString());
}

db_id_t Job::createSubject(const db_id_t& folder, const QMap<db_id_t, QVariant>& details)
{
    DocumentPtr doc = document();
    // One call with the values: a separate write would read and replace them once more.
    const CDetailsFields fields = doc->GetItemDetailFields();
    return doc->CreateSubject(folder, QString(), FieldValuesOf(fields, details), QString());
}

QString Folder::displayName() const
{
    return document()->GetFolderDisplayName(m_id);
}

QString Folder::key() const
{
    return document()->GetFolderKey(m_id);
}

QStringList Folder::GetTags() const
{
    return SortedTags(document()->GetFolderTags(m_id));
}

void Folder::SetTags(const QStringList& tags)
{
    document()->SetFolderTags(m_id, TagSet(tags));
}

QString Subject::displayName() const
{
    return document()->GetSubjectDisplayName(m_id);
}

QString Subject::key() const
{
    return document()->GetSubjectKey(m_id);
}

void Subject::addToFolder(const db_id_t& folder)
{
    DocumentPtr doc = document();
    if (!doc->IsSubjectInFolder(m_id, folder))
        doc->AddSubjectToFolder(m_id, folder);
}

void Family::addMember(const db_id_t& subject)
{
    DocumentPtr doc = document();
    // Membership is looked up from the subject's side, in its list of families, and a subject
    // already in this family causes no write.
    if (!doc->GetSubjectFamilies(subject).contains(m_id))
        doc->AddFamilyMember(m_id, subject, QString());
}

void Family::addNewMember(const db_id_t& subject) { document()->AddFamilyMember(m_id, subject, QString()); }

void Family::addToFolder(const db_id_t& folder)
{
    DocumentPtr doc = document();
    if (!doc->IsFamilyInFolder(m_id, folder))
        doc->AddFamilyToFolder(m_id, folder);
}

QString Family::displayName() const
{
    return document()->GetFamilyDisplayName(m_id);
}

QString Family::key() const
{
    return document()->GetFamilyKey(m_id);
}

QString Image::displayName() const
{
    return document()->GetImagePath(m_id, 0, 0);
}

QString Image::key() const
{
    return document()->GetImageKey(m_id);
}

void Image::SetBackgroundByCode(const QString& code)
{
    DocumentPtr doc = document();
    const CObjectID background = doc->FindBackgroundByCode(code);
    // An unknown code sets no background but still switches the background on.
    doc->SetImageBackgroundID(m_id, background);
    doc->SetImageBackgroundOn(m_id, true);
}

void Image::SetPose(const QString& pose)
{
    document()->SetImagePose(m_id, pose);
}

void Image::MakePrimary()
{
    document()->SetImagePrimary(m_id);
}

} // namespace Tessary

// Fields.

Fields::Fields(DatabaseManager* manager, int set, const CDetailsFields& fields) : DatabaseUser(manager), m_set(set), m_fields(fields)
{
}

db_id_t Fields::addField(const QString& name, int type, int role)
{
    // An existing field wins: its id is returned and the type and role passed are ignored, even
    // where they differ from the field's own.
    if (m_fields.ContainsName(name))
        return m_fields.GetByName(name).id;
    CDetailsField field;
    field.scope = DSC_JOB;
    // The list keeps ids unique: a new field gets the key text of a fresh GUID.
    GUID guid;
    THROW_IF_FAILED(CoCreateGuid(&guid));
    field.id = CObjectID(QString::fromLatin1(GuidToKeyText(&guid)));
    field.name = name;
    field.type = (type >= DFT_TEXT && type <= DFT_GRAPHIC) ? type : DFT_TEXT;
    // A role that is out of range or already held does not stop the field from being added; it is
    // added without one. This keeps each role with at most one field of the list.
    field.special = (role > 0 && role < 12 && !m_fields.ContainsSpecial(role)) ? role : DSR_NONE;
    // The new field goes into a copy; m_fields changes only in store(), so an exception before
    // that leaves it as it was.
    CDetailsFields list = m_fields;
    list.Add(field);
    store(list);
    // Looked up in the list read back, so the id is the one the document holds, or empty if it has
    // no field of that name.
    return fieldIdByName(name);
}

bool Fields::setRole(const db_id_t& id, int role)
{
    // Role 0 is refused too, so a role cannot be taken away through this method.
    if (!m_fields.Contains(id) || role <= 0 || role >= 12)
        return false;
    // Has to come before the next test, which would otherwise find the role held by this very
    // field and answer false.
    if (m_fields.Get(id).special == role)
        return true;
    if (m_fields.ContainsSpecial(role))
        return false;
    CDetailsFields list;
    for (int i = 0; i < m_fields.GetCount(); ++i) {
        CDetailsField f = m_fields.GetAt(i);
        if (f.id == id)
            f.special = role;
        list.Add(f);
    }
    store(list);
    // Judged by the list read back, so true means that the document's list has the role.
    return field(id).special == role;
}

void Fields::store(const CDetailsFields& list)
{
    DocumentPtr doc = document();
    switch (m_set) {
    case DFS_JOB:
        doc->SetFileDetailFields(list);
        break;
    case DFS_FOLDERS:
        doc->SetFolderDetailFields(list);
        break;
    case DFS_SUBJECTS:
        doc->SetItemDetailFields(list);
        break;
    case DFS_IMAGES:
        doc->SetImageDetailFields(list);
        break;
    case DFS_FAMILIES:
        doc->SetFamilyDetailFields(list);
        break;
    default:
        break;
    }
    // The document's version replaces the copy, whatever it made of the list handed over; look-ups
    // after a store rest on this.
    m_fields = doc->GetDetailFields().FieldsOfSet(m_set);
}

db_id_t Fields::fieldIdByName(const QString& name) const
{
    return m_fields.ContainsName(name) ? m_fields.GetByName(name).id : db_id_t();
}

db_id_t Fields::fieldIdByRole(int role) const
{
    return m_fields.ContainsSpecial(role) ? m_fields.GetBySpecial(role).id : db_id_t();
}

CDetailsField Fields::field(const db_id_t& id) const
{
    return m_fields.Contains(id) ? m_fields.Get(id) : CDetailsField();
}

QList<db_id_t> Fields::fieldIds() const
{
    QList<db_id_t> ids;
    for (int i = 0; i < m_fields.GetCount(); ++i)
        ids << m_fields.GetAt(i).id;
    return ids;
}

QString Fields::typeName(int type)
{
    return DetailsFieldTypeName(type);
}
