// PaperSize and the paper size table: the lab's codes for its print sizes, their stored form
// (one text, entries joined by ";") and the matching of a page against them.
#pragma once

#include "drivers/contract/rastrel.h"
#include "drivers/skeleton/stringtable.h"

#include <QString>
#include <vector>

struct PaperSize {
    QString code;
    bool mm = false; // false: inches
    float width = 0;
    float height = 0;
    bool operator==(const PaperSize& o) const
    {
        return code == o.code && mm == o.mm && width == o.width && height == o.height;
    }
};
using PaperSizeTable = std::vector<PaperSize>;

// "code, mm width height" per entry, joined by ";"; the code escaped ("\" "\\", "," "\c", ";" "\s").
QString PaperSizesToText(const PaperSizeTable& table);
// The entries of a stored text; an entry without all three numbers, or with a size of 0 or less
// or above 10000 units, is skipped.
PaperSizeTable PaperSizesFromText(const QString& text);

struct PaperMatch {
    int index = -1; // -1: none
    bool rotated = false;
};
// The first exact match (inches exactly, millimetres within 1 mm; not rotated before rotated),
// else the smallest entry the page fits; dim1 and dim2 in inches.
PaperMatch MatchPaperSize(const PaperSizeTable& table, float dim1, float dim2);
// The orientation of a page printed upright on a roll that runs up and down, at the width of the
// table's matching size, whose code goes to sizeCode; with no match the driver error 205 of the
// strings, naming the two dimensions.
HRESULT RollPageOrientation(const PaperSizeTable& table, const DriverStringTable& strings, float dim1, float dim2,
                            _PAPER_ORIENTATION* orientation, QString& sizeCode);
// The list line of an entry: "code: w" x h" or with "mm".
QString PaperSizeLine(const PaperSize& size);
// "%g" as the C library writes it.
QString FormatG(double value);

// The unit for new entries, one for the loaded module ("New Units").
bool NewPaperSizeUnitsMm();
void SetNewPaperSizeUnitsMm(bool mm);
// A settings record's table as the bag left it: read from its stored text, which is cleared, and
// its unit made the module's unit for new entries.
void LoadPaperSizes(PaperSizeTable& table, QString& text, bool newUnitsMm);
// The table's stored text and the module's unit, for the bag.
void SavePaperSizes(const PaperSizeTable& table, QString& text, bool& newUnitsMm);
