// How a print target reports the sheets each page makes, in the counting pass and the real one.
#pragma once

class CPrintToCounts {
public:
    virtual ~CPrintToCounts() = default;
    // Adds n sheets; answers n.
    virtual int AddSheets(int n) = 0;
    // The current page starts at the current sheet.
    virtual void MarkSheetBase() = 0;
    // The current page's sheets are done.
    virtual void EndSheets() = 0;
};
