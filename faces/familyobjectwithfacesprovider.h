// FamilyObjectWithFacesProvider: the families of a job that have matched images, for face
// identification; the map is built on first use and reflects the job as it was then.
#pragma once

#include "faces/objectwithfaces.h"

class FamilyObjectWithFacesProvider final : public ObjectWithFacesProvider {
public:
    class FamilyObjectWithFaces final : public CopyableObjectWithFaces {
    public:
        FamilyObjectWithFaces(const DocumentPtr& document, const QString& key, const CObjectID& id, const ImagesWithFaces& images);
        QVariant Key() const override { return QVariant(m_key); }
        QString DisplayName() const override;
        DocumentPtr Document() const override { return m_document; }
        ImagesWithFaces Images() const override { return m_images; }
        IdentifyObjectPtr IdentifyData() const override;
        void SetIdentifier(const QString& identifier) override;
        QString Identifier() const override;
        CTypedObjectID CopyTo(const DocumentPtr& target) const override;
        const CObjectID& Id() const { return m_id; }

    private:
        DocumentPtr m_document;
        QString m_key;
        CObjectID m_id;
        ImagesWithFaces m_images;
    };

    explicit FamilyObjectWithFacesProvider(const DocumentPtr& document);
    QList<QVariant> Keys() override;
    ObjectImagesMap ImageMap() override;
    ObjectWithFacesPtr Object(const QVariant& key) override;

private:
    void Build();

    DocumentPtr m_document;
    bool m_mapPending = true;
    ObjectImagesMap m_map;
};
