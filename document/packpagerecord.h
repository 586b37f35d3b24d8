// The print queue's record of one pack page: what the pack pages read to build it.
#pragma once

#include "model/objectid.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// An object of this job (null job id) or of another job of the collection.
struct JobTypedObjectID {
    QVariant jobId;
    std::int32_t type = OT_NONE;
    CObjectID key;
};

// One kind of objects and their keys.
struct CTypedKeyList {
    std::int32_t type = OT_NONE;
    QList<CObjectID> keys;
};

// The cells of a sheet page: across and down, in a form of the given units.
struct PackPageSheetSettings {
    std::int32_t across = 1;
    std::int32_t down = 1;
    bool landscape = false;
    std::int32_t units = 3;
    bool explicitSize = false;
    double width = 0;
    double height = 0;
    double verticalGap = 0;
    double horizontalGap = 0;
    double leftMargin = 0;
    double topMargin = 0;
    std::int32_t flow = 0;
};

class CPackPageRecord {
public:
    // Pack types.
    enum PackType : std::int32_t { ObjectPack = -1, Collage = 2, Sheet = 3, Group = 4, Composite = 5, Image = 6 };

    std::int32_t PackType = ObjectPack;
    CTypedObjectID PageObject;
    QString Pose;
    QString View;
    CObjectID ImageID;
    CObjectID BackgroundID;
    CTypedKeyList Members;
    QList<JobTypedObjectID> JobObjects;
    CTypedObjectID Owner;
    // Digital output: kind, resolution, the two sizes (-1 none) and the address it goes to.
    std::int32_t DigitalKind = 0;
    std::int32_t DigitalResolution = 0;
    std::int32_t Size1 = -1;
    std::int32_t Size2 = -1;
    QString Email;
    QString ProductCode;
    QString ProductDescription;
    QString PackageCode;
    QString PackageName;
    QString Specialize;
    std::int32_t ViewCode = 0;
    QString Layout;
    QString Item;
    CObjectID GroupPageID;
    CObjectID CompositePageID;
    QString Version;
    std::int32_t PageNumber = -1;
    std::int32_t PageCount = 0;
    QString OrderKey;
    QString OrderItemKey;
    std::int32_t Sequence = 0;
    QString CustomerKey;
    CObjectID PreOrderSet;
    std::uint32_t CollageNumber = 0;
    // Name and value pairs, in the order stored.
    std::vector<std::pair<QString, QString>> PackPageText;
    PackPageSheetSettings PackPageSheets;
};
