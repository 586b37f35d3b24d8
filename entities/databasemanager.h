// The entity objects of one open job and their cache: each id's object is made once and shared.
#pragma once

#include "document/documentptr.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <memory>

class DatabaseManager;
class Fields;
class ObjectWithOrders;
namespace Tessary {
class Job;
class Folder;
class Subject;
class Family;
class Image;
} // namespace Tessary

// The base of everything the manager makes: it knows its manager.
class DatabaseUser : public QObject {
    Q_OBJECT

public:
    explicit DatabaseUser(DatabaseManager* manager) : m_manager(manager) {}
    DatabaseManager* manager() const { return m_manager; }
    // A strong reference to the document for the duration of one call.
    DocumentPtr document() const;

private:
    DatabaseManager* m_manager;
};

// Entity kinds (these differ from the kinds of typed references and from the field-set numbers).
enum EntityType : int {
    EntityJob = 1,
    EntityFolder = 2,
    EntitySubject = 3,
    EntityFamily = 4,
    EntityImage = 5,
};

class DatabaseObject : public DatabaseUser {
    Q_OBJECT

public:
    using DatabaseUser::DatabaseUser;
    virtual int type() const = 0;
    virtual QString id() const = 0;
    virtual QString displayName() const;
    virtual QString key() const = 0;
};

class ObjectWithKey : public DatabaseObject {
    Q_OBJECT

public:
    using DatabaseObject::DatabaseObject;
};

class DatabaseManager : public QObject {
    Q_OBJECT

public:
    explicit DatabaseManager(const DocumentPtr& document);
    ~DatabaseManager() override;

    const DocumentPtr& document() const { return m_document; }

    std::shared_ptr<Tessary::Job> job();
    std::shared_ptr<Tessary::Folder> folder(const QString& id);
    std::shared_ptr<Tessary::Subject> subject(const QString& id);
    std::shared_ptr<Tessary::Family> family(const QString& id);
    std::shared_ptr<Tessary::Image> image(const QString& id);
    // Entity kind 2 the folder, 3 the subject, 4 the family of that id; any other kind empty.
    std::shared_ptr<ObjectWithOrders> objectWithOrders(int kind, const QString& id);
    // The folder (2), subject (3) or family (4) an image can be matched to; null for another
    // kind or when the job has no such object.
    std::shared_ptr<ObjectWithOrders> matchTarget(int kind, const QString& id);

    std::shared_ptr<Fields> jobFields();
    std::shared_ptr<Fields> folderFields();
    std::shared_ptr<Fields> subjectFields();
    std::shared_ptr<Fields> familyFields();
    std::shared_ptr<Fields> imageFields();

private:
    std::shared_ptr<Fields> fieldsOfSet(std::shared_ptr<Fields>& slot, int set);

    DocumentPtr m_document;
    std::shared_ptr<Tessary::Job> m_job;
    QHash<QString, std::shared_ptr<Tessary::Folder>> m_folders;
    QHash<QString, std::shared_ptr<Tessary::Subject>> m_subjects;
    QHash<QString, std::shared_ptr<Tessary::Family>> m_families;
    QHash<QString, std::shared_ptr<Tessary::Image>> m_images;
    std::shared_ptr<Fields> m_jobFields;
    std::shared_ptr<Fields> m_folderFields;
    std::shared_ptr<Fields> m_subjectFields;
    std::shared_ptr<Fields> m_familyFields;
    std::shared_ptr<Fields> m_imageFields;
};
