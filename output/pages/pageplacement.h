// A page placed on paper by the print alignment, the side of the index line beside it, and small
// page previews in views.
#pragma once

#include "core/zorframe.h"
#include "design/designsize.h"
#include "zorimage/records.h"
#include "platform/gdi/gditypes.h"

#include <QString>

class CPage;
class PrinterDevice;
class RenderDevice;

// Print alignments (the "Align" setting).
enum PrintAlignment : int {
    AlignCentre = 1,
    AlignLeftTop = 2,
    AlignLeftBottom = 3,
    AlignRightTop = 4,
    AlignRightBottom = 5,
    AlignLeftMiddle = 6,
    AlignRightMiddle = 7,
    AlignCentreTop = 8,
    AlignCentreBottom = 9,
};

// The page's frame on the paper (units 3, rotation 0): the paper's centre moved by the alignment
// by the free space on each axis, the centre in single precision.
zorImage::TZorFrame PagePositionOnPaper(const DesignSize& paper, const zorImage::TZorFrame& page, int alignment);
// Renders part 2 of the page at its place on the paper mapped onto the printable rectangle;
// finalOutput marks the draw as the printed output itself.
void PlacePageOnPaper(CPage& page, PrinterDevice& device, const RECT& printable, const DesignSize& paper,
                      const zorImage::TZorFrame& pageFrame, bool finalOutput);
// The page at its own size placed on paper in inches by the alignment, or fitted into the
// printable rectangle for paper in units 1; then its index line when printing asks for one and a
// text is given (null: none).
void PrintPageOnPaper(PrinterDevice& device, const RECT& printable, CPage& page, const zorImage::TZorFrame& paper,
                      bool finalOutput, const QString* indexLine);
// The index line beside the page frame on the paper, both in the context's logical units.
void DrawIndexLine(HDC dc, const zorImage::TZorRenderContext& context, const zorImage::TZorFrame& paper,
                   const zorImage::TZorFrame& page, int alignment, const QString& text);

enum IndexLineSide : int { SideBelow, SideAbove, SideRight, SideLeft };
// The room of each side beside the page: its free space across and the length along it.
struct IndexLineRoom {
    double free[4];
    double length[4];
};
// Which side of the page the index line of width w and height h goes to, by the "Position"
// setting (0 any, 1 right or left, 2 below or above) and the print alignment.
IndexLineSide ChooseIndexLineSide(const IndexLineRoom& room, int position, int alignment, double w, double h);

enum PreviewStyle : int { PreviewPlain = 1, PreviewBorder = 2, PreviewFolded = 3 };
// The margins of previews, from the dialog base width unit; the program sets them once at
// start-up (until then a unit of 8).
struct PagePreviewLimits {
    int unit = 8;
    int maxCorner = 14;
    int maxInset = 4;
};
void SetPagePreviewLimits(int dialogBaseWidth);
const PagePreviewLimits& GetPagePreviewLimits();
// A page drawn into a rectangle of a view at level 0, fitted and centred, on white paper unless
// noPaper, framed grey from style 2 and with a folded corner for style 3. A size record in inches,
// millimetres or twips stands for the page's own size (a relative one takes the page's); the caption is the caller's (the
// preview draws none); value goes to the page's render as its context's extra value.
void DrawPagePreview(RenderDevice& device, const RECT& target, CPage& page, const DesignSize& size,
                     const QString& caption, int style, bool noPaper, LONG value);
// The same with the style raised by 2 (a mode's previews are framed).
void DrawPagePreviewMode(RenderDevice& device, const RECT& target, CPage& page, const DesignSize& size,
                         const QString& caption, int style, bool noPaper, LONG value);
