// The sheet form of a sheet page: the item design and its arrangement on the page, with records.
#pragma once

#include <QString>
#include <cstdint>

class Archive;

// Whether new arrangements measure in millimetres; the program answers from its options. Without
// a query they measure in inches.
using SheetMetricUnitsQuery = bool (*)();
void SetSheetMetricUnitsQuery(SheetMetricUnitsQuery query);
// 4 (millimetre) when the query answers true, else 3 (inch).
std::int32_t DefaultSheetFormUnits();

// How the items are placed on a sheet page.
struct CSheetArrangement {
    enum Flag : std::int32_t { LayoutBackground = 0x0001, CutLeftRight = 0x0002, CutTopBottom = 0x0004, Stacked = 0x0800 };

    std::int32_t Flags = 0;
    QString Layout;
    std::int16_t FormNoAcross = 1;
    std::int16_t FormNoDown = 1;
    bool FormLandscape = true;
    // 3 inch, 4 millimetre: the unit of the six lengths.
    std::int32_t FormUnits = DefaultSheetFormUnits();
    bool FormExplicitSize = false;
    double FormWidth = 0;
    double FormHeight = 0;
    double FormGapVertical = 0;
    double FormGapHorizontal = 0;
    double FormMarginLeft = 0;
    double FormMarginTop = 0;
    // 0 across the page, 1 down.
    std::int32_t Flow = 0;
    std::int16_t DuplicateCount = 1;
    // 0 copies adjacent, 1 on separate pages.
    std::int32_t DuplicatePlace = 0;

    bool operator==(const CSheetArrangement& o) const;
    bool operator!=(const CSheetArrangement& o) const { return !(*this == o); }
};

struct CSheetDesign {
    // Kept and stored by the job file only.
    std::int32_t Reserved = 0;
    // The item design printed for each subject.
    QString Item;
    CSheetArrangement Arrangement;

    bool operator==(const CSheetDesign& o) const
    {
        return Reserved == o.Reserved && Item == o.Item && Arrangement == o.Arrangement;
    }
    bool operator!=(const CSheetDesign& o) const { return !(*this == o); }
};

// Schema 0x0100 (major 1, else BadSchema "sheetdesigns"); Flags, Layout (key record), across and
// down (16-bit), landscape (byte), units, explicit size (byte), the six lengths (doubles), Flow,
// DuplicateCount (16-bit), DuplicatePlace. A reader fills field by field.
Archive& ReadArchiveSheetArrangement(Archive& ar, CSheetArrangement& arrangement);
Archive& WriteArchiveSheetArrangement(Archive& ar, const CSheetArrangement& arrangement);
// Schema 0x0100 (major 1, else BadSchema "sheetdesigns"); Reserved, Item (key record), the
// arrangement record.
Archive& ReadArchiveSheetDesign(Archive& ar, CSheetDesign& design);
Archive& WriteArchiveSheetDesign(Archive& ar, const CSheetDesign& design);
