// DetailsFromImagesManager: makes a subject, family or folder for each unmatched image of a
// list, with the details the kind's options take from the image, and matches the image to it.
#pragma once

#include "document/documentptr.h"
#include "model/objectid.h"

#include <QPointer>
#include <QWidget>

class DetailsFromImagesManager {
public:
    DetailsFromImagesManager(const DocumentPtr& document, QWidget* owner);

    // folder: where new subjects and families go and under which new folders are made (empty for
    // none). Images switched off, outside the match table or already matched are left alone.
    void CreateSubjectsFromImages(const CObjectID& folder, const CObjectIDList& images);
    void CreateFamiliesFromImages(const CObjectID& folder, const CObjectIDList& images);
    void CreateFoldersFromImages(const CObjectID& folder, const CObjectIDList& images);

private:
    void Run(int kind, const CObjectID& folder, const CObjectIDList& images);

    DocumentPtr m_document;
    QPointer<QWidget> m_owner;
};
