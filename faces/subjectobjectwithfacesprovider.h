// SubjectObjectWithFacesProvider: the subjects of a job that have matched images, for face
// identification; the map is built on first use and reflects the job as it was then.
#pragma once

#include "faces/objectwithfaces.h"

class SubjectObjectWithFacesProvider final : public ObjectWithFacesProvider {
public:
    class SubjectObjectWithFaces final : public ObjectWithFaces,
                                         public IdentifiableObjectWithFaces,
                                         public CopyableObjectWithFaces {
    public:
        SubjectObjectWithFaces(const DocumentPtr& document, const QString& key, const JobImagesWithFaces& images);
        QString GetDisplayName() const override;
        IdentifyObjectPtr CreateIdentifyObject() const override;
        void SetIdentifier(const QString& identifier) override;
        QString GetIdentifier() const override;
        CTypedObjectID CopyTo(const DocumentPtr& target) const override;
        const CObjectID& GetSubject() const { return m_subject; }

    private:
        CObjectID m_subject;
    };

    explicit SubjectObjectWithFacesProvider(const DocumentPtr& document);
    QVariantList GetKeys() override;
    ObjectFacesMap GetFacesMap() override;
    std::shared_ptr<ObjectWithFaces> CreateObject(const QVariant& key) override;

private:
    void Build();

    DocumentPtr m_document;
    bool m_stale = true;
    ObjectFacesMap m_map;
};

ObjectWithFacesProviderPtr MakeSubjectObjectWithFacesProvider(const DocumentPtr& document);
