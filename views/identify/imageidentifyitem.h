// ImageIdentifyItem: one suggestion of the images identification, a group of images that show one
// person, with the object of one of the jobs whose faces matched best (null when none did).
#pragma once

#include "faces/objectwithfaces.h"

#include <QMetaType>
#include <QString>

struct ImageIdentifyItem {
    ImageIdentifyItem() = default;
    ImageIdentifyItem(const QString& names, const ImagesWithFaces& group, ObjectWithFacesPtr object)
        : text(names), images(group), recognized(std::move(object))
    {
    }

    // The names of the images joined with one blank.
    QString text;
    ImagesWithFaces images;
    ObjectWithFacesPtr recognized;
};

Q_DECLARE_METATYPE(ImageIdentifyItem)
