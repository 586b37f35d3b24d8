// The settings record of an item sheet (sorting, filtering, image choice, page breaks) and the
// program-wide defaults for new item sheets, kept in the profile section "Sheet Defaults".
#pragma once

#include "model/objectid.h"
#include "model/objectssort.h"
#include "model/sheetdesign.h"

#include <QString>
#include <cstdint>
#include <map>

class Archive;

// The items sort's UnmatchedWhat is the sheet's (0 include subjects without matched images, 1
// ignore them); its UnmatchedGetCopy byte is the record's reserved byte, kept as read.
class CSheetSettings : public CItemsSort {
public:
    enum WhatImagesKind : std::int32_t { MainImageOnly = 0, AllImages = 1, PosedImages = 2 };
    enum PageBreakKind : std::int32_t { NoPageBreak = 0, IdentifierBreak = 1, FolderBreak = 2 };

    // The items sort's defaults with the first key the subject's name, ascending.
    CSheetSettings();

    bool operator==(const CSheetSettings& o) const
    {
        return CItemsSort::operator==(o) && WhatImages == o.WhatImages && PageBreak == o.PageBreak &&
               FilterOrdered == o.FilterOrdered && FilterOrderedValue == o.FilterOrderedValue &&
               FilterOrder == o.FilterOrder;
    }
    bool operator!=(const CSheetSettings& o) const { return !(*this == o); }

    std::int32_t WhatImages = MainImageOnly;
    std::int32_t PageBreak = NoPageBreak;
    // Whether subjects are filtered by having ordered, and then whether those that have are kept.
    bool FilterOrdered = false;
    bool FilterOrderedValue = false;
    // The pre-order set the order must be in; a single TAB stands for the job's default set.
    QString FilterOrder;
};

// Schema: major 2 when FilterOrder is set, else 1; the low byte holds WhatImages (bits 0-1),
// PageBreak (bits 4-5), FilterOrdered (bit 7) and FilterOrderedValue (bit 3). Then the objects-sort
// record, UnmatchedWhat (32-bit), the reserved byte and, for major 2, FilterOrder. Another major is
// BadSchema "sheetsettings"; two bits holding 3 read as 0. A reader fills field by field.
Archive& ReadArchiveSheetSettings(Archive& ar, CSheetSettings& settings);
Archive& WriteArchiveSheetSettings(Archive& ar, const CSheetSettings& settings);

// What a new item sheet starts from, and the arrangement last chosen for each item design.
struct CSheetDefaults {
    CSheetSettings Settings;
    CSheetDesign Design;
    std::map<CObjectID, CSheetArrangement> Arrangements;
};

CSheetDefaults& GetSheetDefaults();
// "Settings", "Designs" and "Arrange" of "Sheet Defaults": a missing or empty value keeps what is
// there; a damaged one keeps what was read before the damage.
void LoadSheetDefaults();
void SaveSheetDefaults();
