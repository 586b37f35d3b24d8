// The print queue's record of one pack page: what the pack pages read to build it.
#pragma once

#include "model/objectid.h"
#include "model/sheetdesign.h"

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

class CPackPageRecord {
public:
    // Pack types.
    enum PackType : std::int32_t { ObjectPack = -1, Collage = 2, Sheet = 3, Group = 4, Composite = 5, Image = 6 };
    // Bits of Flags.
    enum Flag : std::uint32_t { Held = 0x1, Printed = 0x2 };
    // Where the page came from.
    enum OrderSourceKind : std::int32_t { SourceProgram = 1, SourcePaper = 2, SourceOnline = 3, SourceRemote = 4 };

    CPackPageRecord() = default;
    CPackPageRecord(std::int32_t kind, const CObjectID& queue, const CTypedObjectID& object, const CTypedKeyList& extra,
                    const QList<CTypedObjectID>& members, const CTypedObjectID& owner, std::int32_t copies,
                    std::int32_t digitalKind = 0, std::int32_t digitalResolution = 0, std::int32_t size1 = -1,
                    std::int32_t size2 = -1, const QString& email = QString());

    // The digital-delivery settings ask for a digital page.
    bool IsDigitalDelivery() const
    {
        return (DigitalKind == 1 && DigitalResolution != 0) || (DigitalKind == 2 && Size1 == -1 && Size2 == -1)
            || (Size1 > 0 && Size2 > 0);
    }
    bool IsHeld() const { return (Flags & Held) != 0; }
    bool IsPrinted() const { return (Flags & Printed) != 0; }

    // The page's key within the job, and the queue that holds it.
    CObjectID PageID;
    CObjectID QueueID;
    std::int32_t PackType = ObjectPack;
    CTypedObjectID PageObject;
    QString Pose;
    QString View;
    CObjectID ImageID;
    CObjectID BackgroundID;
    // The extra objects: members of a collage, further members of a pack page; one kind for all.
    CTypedKeyList Members;
    // The subjects, families and folders of a subject collage, as its maker found them.
    QList<CTypedObjectID> MemberList;
    QList<JobTypedObjectID> JobObjects;
    CTypedObjectID Owner;
    std::int32_t Copies = 1;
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
    // The subject a group or composite page is specialised for.
    CTypedObjectID SpecializedSubject;
    std::int32_t ViewCode = 0;
    QString Layout;
    QString Item;
    CObjectID GroupPageID;
    CObjectID CompositePageID;
    QString Version;
    // The sheet form and numbers of a sheet page.
    CSheetDesign SheetDesign;
    std::int32_t PageNumber = -1;
    std::int32_t SecondSheetNumber = 0;
    std::uint32_t Flags = 0;
    // 1 while not printed, -1 after printing.
    std::int32_t PrinterState = 1;
    // When the page was made (OLE date), and its 1-based place in the order of adding.
    double CreationTime = 0;
    std::int32_t Sequence = 0;
    std::int32_t OrderSource = SourceProgram;
    QString OrderKey;
    QString OrderItemKey;
    // The order component the page was made for, and its 0-based place among its item's components.
    CObjectID OrderComponentID;
    std::int32_t ComponentIndex = -1;
    QString CustomerKey;
    QString OrderCustomerKey;
    CObjectID PreOrderSet;
    QString DeliveryCode;
    QString PrinterName;
    QString PrinterFamily;
    // The printer and printer family the page's product goes to (database jobs).
    CObjectID PrinterID;
    CObjectID PrinterFamilyID;
    std::uint32_t CollageNumber = 0;
    // Name and value pairs, in the order stored.
    std::vector<std::pair<QString, QString>> PackPageText;
};

inline CPackPageRecord::CPackPageRecord(std::int32_t kind, const CObjectID& queue, const CTypedObjectID& object,
                                        const CTypedKeyList& extra, const QList<CTypedObjectID>& members,
                                        const CTypedObjectID& owner, std::int32_t copies, std::int32_t digitalKind,
                                        std::int32_t digitalResolution, std::int32_t size1, std::int32_t size2,
                                        const QString& email)
    : QueueID(queue), PackType(kind), PageObject(object), Members(extra), MemberList(members), Owner(owner), Copies(copies),
      DigitalKind(digitalKind), DigitalResolution(digitalResolution), Size1(size1), Size2(size2), Email(email)
{
}
