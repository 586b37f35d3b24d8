// The key map shared by the providers of objects with faces, and their keyed object.
#include "faces/keyedobjectwithfacesprovider.h"

#include "document/thedocument.h"

// Maps the keys of one kind of object to their images, reaching the document through the member
// pointers in the kind table. Keys(), ImageMap() and Object() each call Build() first, which does
// its work once.
KeyedObjectWithFaces::KeyedObjectWithFaces(const DocumentPtr& document, const QString& key, const CObjectID& id,
                                           const ImagesWithFaces& images)
    : m_document(document), m_key(key), m_id(id), m_images(images)
{
}

KeyedObjectWithFacesProvider::KeyedObjectWithFacesProvider(const DocumentPtr& document, const ObjectWithFacesKind& kind)
    : m_document(document), m_kind(kind)
{
}

void KeyedObjectWithFacesProvider::Build()
{
    if (!m_mapPending)
        return;
    ObjectImagesMap map;
    const CTheDocument& document = *m_document;
    for (const CObjectID& id : (document.*m_kind.objects)()) {
        const CObjectIDList images = (document.*m_kind.images)(id);
        // Objects without images get no entry, so Keys() leaves them out.
        if (!images.isEmpty())
            map.insert((document.*m_kind.key)(id), CreateJobImagesWithFaces(m_document, images));
    }
    // The flag is cleared last: if building throws, the next call starts again.
    m_map = map;
    m_mapPending = false;
}

QList<QVariant> KeyedObjectWithFacesProvider::Keys()
{
    Build();
    QList<QVariant> keys;
    for (auto it = m_map.constBegin(); it != m_map.constEnd(); ++it)
        keys << QVariant(it.key());
    return keys;
}

ObjectImagesMap KeyedObjectWithFacesProvider::ImageMap()
{
    Build();
    return m_map;
}

ObjectWithFacesPtr KeyedObjectWithFacesProvider::Object(const QVariant& key)
{
    Build();
    const QString text = key.toString();
    // The id is looked up now, while the images come from the stored map; an unknown key gets an
    // empty image set.
    return m_kind.make(m_document, text, (m_document.get()->*m_kind.find)(text), m_map.value(text));
}
