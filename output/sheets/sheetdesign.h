// What a sheet page is laid out from: the item design of one cell and the arrangement of the
// cells on the sheet.
#pragma once

#include <QString>
#include <cstdint>

struct CSheetArrangement {
    enum Flag : std::uint32_t {
        LayoutBackground = 0x1, // the sheet is a sheet-layout design named by Layout
        CutLeftRight = 0x2,     // duplex: front and back side by side in the item design
        CutTopBottom = 0x4,     // duplex: front and back one above the other
        Stacked = 0x800,
    };

    std::uint32_t Flags = 0;
    QString Layout;
    std::int16_t FormNoAcross = 1;
    std::int16_t FormNoDown = 1;
    bool FormLandscape = false;
    // 3 inches, 4 millimetres; every length below is in these units.
    std::int32_t FormUnits = 3;
    bool FormExplicitSize = false;
    double FormWidth = 0;
    double FormHeight = 0;
    // The gap between neighbouring columns, and between neighbouring rows.
    double FormGapVertical = 0;
    double FormGapHorizontal = 0;
    double FormMarginLeft = 0;
    double FormMarginTop = 0;
    // 1 fills down the first column first; any other value across the first row.
    std::int32_t Flow = 0;
    std::int16_t DuplicateCount = 1;
    // 1 repeats whole sheets; any other value gives each object neighbouring cells.
    std::int32_t DuplicatePlace = 0;
};

struct CSheetDesign {
    // The item design: a sized pack plate of the job's design library.
    QString Item;
    CSheetArrangement Arrangement;
};
