// One item sheet of a job: its description, the subjects it covers, how they are sorted and
// filtered, and the item design with its arrangement on the page; with its stored form.
#pragma once

#include "model/detailsvalues.h"
#include "model/itemsset.h"
#include "model/sheetdesign.h"
#include "model/sheetsettings.h"

#include <QString>
#include <cstdint>

class Archive;

// The part of a sheet that the description operations exchange.
struct CItemSheetDescription {
    QString Description;
    QString ImagePose;
    QString ImageView;
    // Travels with the description in memory; neither back end stores it.
    std::int32_t Extra = 0;

    bool operator==(const CItemSheetDescription& o) const
    {
        return Description == o.Description && ImagePose == o.ImagePose && ImageView == o.ImageView && Extra == o.Extra;
    }
    bool operator!=(const CItemSheetDescription& o) const { return !(*this == o); }
};

class CItemSheetRecord {
public:
    CItemSheetDescription GetDescription() const { return {Description, ImagePose, ImageView, Extra}; }
    void SetDescription(const CItemSheetDescription& description);

    // The MD5 of the sheet's contents as a 22-character key: two sheets with the same key are taken
    // as one when jobs are merged. Extra, the order filter, the sort's flag and value, Reserved and
    // Values do not enter it.
    QString GetContentKey() const;

    bool operator==(const CItemSheetRecord& o) const;
    bool operator!=(const CItemSheetRecord& o) const { return !(*this == o); }

    QString Description;
    QString ImagePose;
    QString ImageView;
    std::int32_t Extra = 0;
    CItemsSet Objects;
    CSheetSettings Settings;
    CSheetDesign Design;
    // Kept and stored by the job file only; no operation changes them.
    std::int32_t Reserved = 0;
    CDetailsValues Values;
};

// Schema 0x0100, 0x0200 (with ImagePose) or 0x0300 (with ImagePose and ImageView), another word
// is BadSchema "sheet"; Description, the objects (schema 0x0100, major 1 else BadSchema
// "sheetitems", then the items set), the settings, the design, Reserved, Values, then ImagePose
// and ImageView as the schema has them. Extra is not stored. A reader fills field by field.
Archive& ReadArchiveItemSheet(Archive& ar, CItemSheetRecord& record);
Archive& WriteArchiveItemSheet(Archive& ar, const CItemSheetRecord& record);
