// FamilyObjectWithFacesProvider: the families of a job that have matched images, for face
// identification; the map is built on first use and reflects the job as it was then.
#pragma once

#include "faces/keyedobjectwithfacesprovider.h"

class FamilyObjectWithFacesProvider final : public KeyedObjectWithFacesProvider {
public:
    class FamilyObjectWithFaces final : public KeyedObjectWithFaces {
    public:
        using KeyedObjectWithFaces::KeyedObjectWithFaces;
        QString DisplayName() const override;
        IdentifyObjectPtr IdentifyData() const override;
        void SetIdentifier(const QString& identifier) override;
        QString Identifier() const override;
        CTypedObjectID CopyTo(const DocumentPtr& target) const override;
    };

    explicit FamilyObjectWithFacesProvider(const DocumentPtr& document);
};
