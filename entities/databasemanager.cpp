// The per-document cache of entity objects and field lists.
#include "entities/databasemanager.h"

#include "document/thedocument.h"
#include "entities/entity.h"

// Hands out one shared object per entity id and one field list per field set, made at the first
// request and kept until the manager goes. What it makes holds a plain pointer back to the manager
// and asks it for the document at each call, so a shared_ptr a caller still has must not be used
// after the manager is destroyed.
DocumentPtr DatabaseUser::document() const
{
    return m_manager ? m_manager->document() : DocumentPtr();
}

QString DatabaseObject::displayName() const
{
    return QString();
}

DatabaseManager::DatabaseManager(const DocumentPtr& document) : m_document(document) {}

DatabaseManager::~DatabaseManager()
{
    // The objects are dropped here, while m_document is still held: the job's family-name index
    // refers to the document by plain reference.
    m_imageFields.reset();
    m_familyFields.reset();
    m_subjectFields.reset();
    m_folderFields.reset();
    m_jobFields.reset();
    m_images.clear();
    m_families.clear();
    m_subjects.clear();
    m_folders.clear();
    m_job.reset();
}

namespace {
// The id is not checked against the job, so an unknown one gets an object too.
template <typename T> std::shared_ptr<T> Cached(QHash<QString, std::shared_ptr<T>>& map, DatabaseManager* manager, const QString& id)
{
    auto it = map.find(id);
    if (it == map.end())
        it = map.insert(id, std::make_shared<T>(manager, id));
    return *it;
}
} // namespace

std::shared_ptr<Tessary::Job> DatabaseManager::job()
{
    if (!m_job)
        m_job = std::make_shared<Tessary::Job>(this);
    return m_job;
}

std::shared_ptr<Tessary::Folder> DatabaseManager::folder(const QString& id)
{
    return Cached(m_folders, this, id);
}

std::shared_ptr<Tessary::Subject> DatabaseManager::subject(const QString& id)
{
    return Cached(m_subjects, this, id);
}

std::shared_ptr<Tessary::Family> DatabaseManager::family(const QString& id)
{
    return Cached(m_families, this, id);
}

std::shared_ptr<Tessary::Image> DatabaseManager::image(const QString& id)
{
    return Cached(m_images, this, id);
}

std::shared_ptr<ObjectWithOrders> DatabaseManager::objectWithOrders(int kind, const QString& id)
{
    switch (kind) {
    case EntityFolder:
        return folder(id);
    case EntitySubject:
        return subject(id);
    case EntityFamily:
        return family(id);
    default:
        return nullptr;
    }
}

std::shared_ptr<ObjectWithOrders> DatabaseManager::matchTarget(int kind, const QString& id)
{
    const CObjectID key(id);
    if (key.IsEmpty())
        return nullptr;
    switch (kind) {
    case EntityFolder:
        // The document is asked first, so an id the job lacks leaves no entry in the cache.
        return m_document->FolderExists(key) ? objectWithOrders(kind, id) : nullptr;
    case EntitySubject:
        return m_document->SubjectExists(key) ? objectWithOrders(kind, id) : nullptr;
    case EntityFamily:
        return m_document->FamilyExists(key) ? objectWithOrders(kind, id) : nullptr;
    default:
        return nullptr;
    }
}

// slot is the member itself, so filling it makes later calls return the same object. The list is
// read only at that first call; afterwards Fields renews its copy when it stores.
std::shared_ptr<Fields> DatabaseManager::fieldsOfSet(std::shared_ptr<Fields>& slot, int set)
{
    if (!slot)
        slot = std::make_shared<Fields>(this, set, m_document->GetDetailFields().FieldsOfSet(set));
    return slot;
}

std::shared_ptr<Fields> DatabaseManager::jobFields()
{
    return fieldsOfSet(m_jobFields, DFS_JOB);
}

std::shared_ptr<Fields> DatabaseManager::folderFields()
{
    return fieldsOfSet(m_folderFields, DFS_FOLDERS);
}

std::shared_ptr<Fields> DatabaseManager::subjectFields()
{
    return fieldsOfSet(m_subjectFields, DFS_SUBJECTS);
}

std::shared_ptr<Fields> DatabaseManager::familyFields()
{
    return fieldsOfSet(m_familyFields, DFS_FAMILIES);
}

std::shared_ptr<Fields> DatabaseManager::imageFields()
{
    return fieldsOfSet(m_imageFields, DFS_IMAGES);
}
