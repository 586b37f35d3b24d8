// KeyedObjectWithFacesProvider: what the subjects', families' and folders' providers of objects
// with faces share (the key map built on first use) and the keyed object they make.
#pragma once

#include "faces/objectwithfaces.h"

class CTheDocument;

// An object of the job found by its key, with the images that show it.
class KeyedObjectWithFaces : public CopyableObjectWithFaces {
public:
    KeyedObjectWithFaces(const DocumentPtr& document, const QString& key, const CObjectID& id, const ImagesWithFaces& images);
    QVariant Key() const override { return QVariant(m_key); }
    DocumentPtr Document() const override { return m_document; }
    ImagesWithFaces Images() const override { return m_images; }
    const CObjectID& Id() const { return m_id; }

protected:
    DocumentPtr m_document;
    QString m_key;
    CObjectID m_id;
    ImagesWithFaces m_images;
};

// The document's calls on one kind of object that a provider lists them by, and the making of
// the kind's object for a key.
struct ObjectWithFacesKind {
    CObjectIDList (CTheDocument::*objects)() const;
    CObjectIDList (CTheDocument::*images)(const CObjectID&) const;
    QString (CTheDocument::*key)(const CObjectID&) const;
    CObjectID (CTheDocument::*find)(const QString& key) const;
    ObjectWithFacesPtr (*make)(const DocumentPtr& document, const QString& key, const CObjectID& id,
                               const ImagesWithFaces& images);
};

template <class Object>
ObjectWithFacesPtr MakeKeyedObject(const DocumentPtr& document, const QString& key, const CObjectID& id,
                                   const ImagesWithFaces& images)
{
    return std::make_shared<Object>(document, key, id, images);
}

// The objects of one kind that have images; the map is built on first use and reflects the job
// as it was then.
class KeyedObjectWithFacesProvider : public ObjectWithFacesProvider {
public:
    KeyedObjectWithFacesProvider(const DocumentPtr& document, const ObjectWithFacesKind& kind);
    QList<QVariant> Keys() override;
    ObjectImagesMap ImageMap() override;
    ObjectWithFacesPtr Object(const QVariant& key) override;

private:
    void Build();

    DocumentPtr m_document;
    const ObjectWithFacesKind& m_kind;
    bool m_mapPending = true;
    ObjectImagesMap m_map;
};
