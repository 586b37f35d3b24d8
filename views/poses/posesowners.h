// What the three views of the Poses mode ask of their frame.
#pragma once

#include "model/objectid.h"

#include <QList>

class CPosesFoldersViewOwner {
public:
    virtual ~CPosesFoldersViewOwner() = default;
    virtual void OnAllFolders() = 0;
    virtual void OnFolders(const CObjectIDList& folders) = 0;
};

class CPosesItemsViewOwner {
public:
    virtual ~CPosesItemsViewOwner() = default;
    virtual void OnNoObject() = 0;
    virtual void OnObject(const CTypedObjectID& object) = 0;
};

class CPosesImagesViewOwner {
public:
    virtual ~CPosesImagesViewOwner() = default;
    virtual void OnGoToObject(const CTypedObjectID& object) = 0;
};
