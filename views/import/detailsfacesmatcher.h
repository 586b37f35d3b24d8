// DetailsFacesMatcher: what creating objects for unmatched images asks of face recognition (add
// the faces of subjects or of existing objects, find the existing object an image shows, group
// images of the same faces, the subjects an image shows). The default one works through the face
// service; a factory can be put in its place (tests install their own).
#pragma once

#include "faces/faces.h"
#include "faces/objectwithfaces.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Progress;

class DetailsFacesMatcher {
public:
    virtual ~DetailsFacesMatcher();
    // Each returns false when the user cancelled (or the matching failed).
    virtual bool AddSubjectsFaces(const ObjectImagesMap& subjects, Progress* progress) = 0;
    virtual bool AddExistingFaces(const ObjectImagesMap& objects, Progress* progress) = 0;
    // Per image position the key text of the existing object whose faces match, or an empty text.
    virtual bool MatchWithExisting(const ImagesWithFaces& images, QStringList* keys, Progress* progress) = 0;
    // Groups of positions in the image list; an image of no group gets no object.
    virtual bool GroupBySameFaces(const ImagesWithFaces& images, QList<QList<int>>* groups, Progress* progress) = 0;
    // The key texts of the subjects added earlier whose faces the images show, each once.
    virtual QStringList SubjectsForImages(const ImagesWithFaces& images) = 0;
};

using DetailsFacesMatcherFactory = std::function<std::unique_ptr<DetailsFacesMatcher>(const FacesPtr&)>;

// A matcher on the service, which it holds for its lifetime (the service may be absent: nothing
// then matches).
std::unique_ptr<DetailsFacesMatcher> CreateDetailsFacesMatcher(const FacesPtr& service);
// An empty factory puts the default one back.
void SetDetailsFacesMatcherFactory(DetailsFacesMatcherFactory factory);
