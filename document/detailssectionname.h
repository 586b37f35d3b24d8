// The profile section of a details tool's options for one kind of object: the base name for
// subjects, with " Families" or " Folders" after it for the other two kinds.
#pragma once

#include "model/objectid.h"

#include <QString>

inline QString DetailsSectionName(const QString& base, int kind)
{
    switch (kind) {
    case OT_SUBJECT:
        return base;
    case OT_FAMILY:
        return base + QStringLiteral(" Families");
    case OT_FOLDER:
        return base + QStringLiteral(" Folders");
    default:
        return QString();
    }
}
