// DetailsFromImagesManager: creates subjects, families or folders for the unmatched images of a
// list and matches each image to the object made for it, with the details the kind's settings take
// from the image; with faces, images of one face make one object, images of an existing object's
// faces go to it, and families and folders can take the subjects whose faces they show.
#pragma once

#include "document/documentptr.h"
#include "model/details.h"
#include "views/import/detailsfacesmatcher.h"
#include "model/objectid.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class Progress;
struct DetailsFromImagesSettings;

class DetailsFromImagesManager {
public:
    // How one kind's objects are found, made, matched and associated.
    class DetailsFromImagesCB {
    public:
        virtual ~DetailsFromImagesCB() = default;
        virtual CObjectID FindByKey(const QString& key) = 0;
        virtual CObjectID Create(const QString& name, const CDetailsValues& values, const CObjectIDList& subjects) = 0;
        virtual void Update(const CObjectID& id, const QString& name, const CDetailsValues& values) = 0;
        virtual void MatchImages(const CObjectID& match, const CObjectID& id) = 0;
        virtual void Associate(const CObjectID& id, const CObjectIDList& subjects) = 0;
    };

    DetailsFromImagesManager(const DocumentPtr& document, QWidget* owner);

    // folder: where new subjects and families go and under which new folders are made (empty for
    // none). Images switched off, outside the match table or already matched are left alone.
    void CreateItemsFromImages(const CObjectID& folder, const CObjectIDList& images);
    void CreateFamiliesFromImages(const CObjectID& folder, const CObjectIDList& images);
    void CreateFoldersFromImages(const CObjectID& folder, const CObjectIDList& images);

    // The image's 1-based place among the individual images, padded to the digits of their count.
    static QString ImageNumberText(int position, int count);

private:
    struct Plan;
    struct Texts {
        QString number, tag, fileName;
    };
    void Run(int kind, const CObjectID& folder, const CObjectIDList& images);
    void Algorithm(const Plan& plan, const ObjectImagesMap& existing, const CObjectIDList& images,
                   DetailsFromImagesCB& callbacks);
    CObjectIDList MatchWithExisting(const Plan& plan, const CObjectIDList& candidates, DetailsFromImagesCB& callbacks,
                                    DetailsFacesMatcher& matcher, Progress& progress);
    void CreateByFaceGroups(const Plan& plan, const CObjectIDList& candidates, DetailsFromImagesCB& callbacks,
                            DetailsFacesMatcher& matcher, Progress& progress);
    void CreatePerImage(const Plan& plan, const CObjectIDList& images, DetailsFromImagesCB& callbacks,
                        DetailsFacesMatcher* matcher, Progress& progress);
    Texts TextsOf(const CObjectIDList& images) const;
    CDetailsValues ValuesOf(const Plan& plan, const Texts& texts) const;
    CObjectIDList AssociatedSubjects(const Plan& plan, const CObjectIDList& images, DetailsFacesMatcher* matcher) const;

    DocumentPtr m_document;
    QPointer<QWidget> m_owner;
    CObjectIDList m_individual;
};
