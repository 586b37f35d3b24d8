// CPrint::CCutter: what a print run tells the sheet cutter, and what the cutter gives the run
// (a header page per batch, a barcode strip beside each page, a text line per page).
#pragma once

#include "output/printing/print.h"
#include "platform/gdi/gditypes.h"

#include <QString>

class CInfoSource;
class CPage;
class QWidget;

// Where the barcode strip lies beside the page: left edge running down, right edge running up,
// top edge running left, bottom edge running right.
enum CutterMarkPosition : int { CutterLeft = 6, CutterRight = 7, CutterTop = 8, CutterBottom = 9 };

class CPrint::CCutter {
public:
    virtual ~CCutter();
    virtual QString GetName() = 0;
    // True on OK.
    virtual bool DoSetupDialog(QWidget* parent);
    // The width in inches of the strip the barcode takes beside a page.
    virtual float GetMargin() = 0;
    virtual bool IsOtherSide() = 0;
    // The header page of the current batch (width 0: the cutter's own); the cutter owns it.
    virtual CPage* CreateHeaderPage(float width) = 0;
    // Whether WritePage wants the page description the target has built.
    virtual bool UsePageDescription();
    virtual bool StartBatch(const QString& job, bool inMemory);
    virtual bool EndBatch(bool success);
    virtual bool BeginItem(CInfoSource* item);
    virtual bool BeginItemPages(const QString& item, int pageCount);
    virtual void EndItem(bool success);
    // length: the page's length in inches.
    virtual bool WritePage(const QString& pageText, double length, int copies);
    // page: the page's rectangle in device pixels; width and height: its size in inches.
    virtual void DrawMarks(HDC dc, const RECT& page, double width, double height, int position) = 0;
    virtual bool HasTextBuffer();
    virtual QString GetHeaderText();
    virtual QString GetItemText();
};
