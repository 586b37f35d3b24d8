// One composite of the job: its header, objects and versions, with the job file's two layouts.
#pragma once

#include "model/compositeversions.h"
#include "model/detailsvalues.h"
#include "model/itemsset.h"

#include <QString>
#include <cstdint>

class Archive;

// A set of object ids shared by its copies until one of them changes it.
using CompositeIdSet = CObjectIDSharedSet;

// What a composite shows as its name and how it is offered.
struct CCompositeHeader {
    QString Description;
    QString SubType;
    std::int32_t OnlineOffer = 0;

    bool operator==(const CCompositeHeader& o) const { return Description == o.Description && SubType == o.SubType && OnlineOffer == o.OnlineOffer; }
    bool operator!=(const CCompositeHeader& o) const { return !(*this == o); }
};

// The subjects of a composite: all its members, those without images, and those its object
// sets name.
struct CompositeMembers {
    CompositeIdSet members;
    ObjectIDSet membersWithoutImages;
    ObjectIDSet membersInObjectSet;
};

class CCompositeRecord {
public:
    // The fingerprint of the key, subtype, versions and objects: a 22-character MD5 key text.
    QString GetDigest() const;
    CCompositeHeader GetHeader() const { return CCompositeHeader{Description, SubType, OnlineOffer}; }
    void SetHeader(const CCompositeHeader& header)
    {
        Description = header.Description;
        SubType = header.SubType;
        OnlineOffer = header.OnlineOffer;
    }

    // CompositePageKey; the back end makes one when it is empty.
    QString Key;
    QString Description;
    QString SubType;
    // -1, 0 or 1.
    std::int32_t OnlineOffer = 0;
    CItemsSet Objects;
    CCompositeVersions Versions;
    std::int32_t Number = 0;
    CDetailsValues DetailsValues;
};

// Schema 0x0100 and the items-set record; another major is refused.
Archive& ReadArchiveCompositeItems(Archive& ar, CItemsSet& objects);
Archive& WriteArchiveCompositeItems(Archive& ar, const CItemsSet& objects);

// Schema words 0x0100 to 0x0600 hold the single-version layout, 0x0700 to 0x0900 the
// multi-version one; any other word is refused (Archive::BadSchema). Keyed versions keep their
// keys in the entry's key slot; a slot that is empty or repeats a key (files of older writers)
// gets a new random key. The default version's entry carries OnlineOffer in its reserved word
// and the details values in its key slot, which older readers skip. The writer takes the single
// layout only when it loses nothing (no keyed versions, views, rows, default code, description,
// online exclusion or offer). Pass a default-constructed record.
Archive& ReadArchiveCompositeRecord(Archive& ar, CCompositeRecord& record);
Archive& WriteArchiveCompositeRecord(Archive& ar, const CCompositeRecord& record);
