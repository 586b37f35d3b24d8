// The cut marks of a layout: offsets along one axis at which the printed sheet is cut, and the
// strips they make of a page.
#pragma once

#include "core/zorframe.h"

#include <cstdint>
#include <vector>

class Archive;

struct CutMark {
    double offset = 0;
    bool hard = false;
    // Kept, compared and stored; handed to the strip the mark closes.
    bool second = false;
};

// One printed strip of a page: its frame, the non-hard marks inside it (from the strip's start),
// the direction code (1 side by side, 2 stacked) and the second flag of the mark that closed it.
struct CutStrip {
    zorImage::TZorFrame frame;
    std::vector<float> inner;
    std::int32_t direction = 1;
    bool closing = false;
};

class CCutMarks {
public:
    // Direction horizontal, no marks, units by the metric option.
    CCutMarks();
    // The defaults again; the changed byte is left.
    void Reset();
    bool IsEmpty() const { return marks.empty(); }
    // Direction, units and marks in order; the changed byte is not compared.
    bool operator==(const CCutMarks& other) const;
    bool operator!=(const CCutMarks& other) const { return !(*this == other); }
    // The strips of a page of width x height in units.
    std::vector<CutStrip> GetPositions(int units, float width, float height) const;

    // 1 once replaced through the template; cleared when written to the design file.
    std::uint8_t changed = 0;
    // True: offsets along the width (strips side by side), false: along the height.
    bool direction = true;
    std::vector<CutMark> marks;
    std::int32_t units = zorImage::Inches;
};

// The stored record: schema 0x0100, direction, units, count, then offset and flags per mark.
// Reading refuses another major (Archive::BadSchema) and bounds the count by the bytes left.
Archive& ReadArchiveCutMarks(Archive& archive, CCutMarks& marks);
Archive& WriteArchiveCutMarks(Archive& archive, const CCutMarks& marks);
