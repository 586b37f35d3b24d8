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

// The digital-delivery part of a page: mode, resolution and the two sizes with the address.
struct PackCopiesRule {
    std::int32_t mode = 0;
    std::int32_t dpi = 0;
    std::int32_t size1 = 0;
    std::int32_t size2 = 0;
    QString email;
};

class CPackPageRecord {
public:
    // Pack types.
    enum PackType : std::int32_t { ObjectPack = -1, Collage = 2, Sheet = 3, Group = 4, Composite = 5, Image = 6 };

    CPackPageRecord() = default;
    // A new queue entry: the object it shows, its extra objects, its customer (owner) and copies,
    // with a fresh entry stamp (NextPackPageStamp) and order source 1.
    CPackPageRecord(std::int32_t kind, const CObjectID& queue, const CTypedObjectID& object, const CTypedKeyList& members,
                    const QList<CObjectID>& second, const CTypedObjectID& customer, std::int32_t copies,
                    const PackCopiesRule& rule);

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

    // Queue entry fields: the queue, the second key list, the prints, the subject a group or
    // composite page is made for (the object the page sorts by), where its order came from and
    // the order's delivery option.
    CObjectID QueueID;
    QList<CObjectID> SecondKeys;
    std::int32_t Copies = 0;
    CTypedObjectID Featured;
    std::int32_t OrderSource = 1;
    QString DeliveryCode;
};

// A millisecond tick count that differs from the one given before (waits for the clock to move).
std::uint32_t NextPackPageStamp();
