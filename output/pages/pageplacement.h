// A page placed on paper by the print alignment, the side of the index line beside it, and small
// page previews in views.
#pragma once

#include "core/zorframe.h"
#include "design/designsize.h"
#include "platform/gdi/gditypes.h"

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
// Renders part 2 of the page at its place on the paper mapped onto the printable rectangle.
void PlacePageOnPaper(CPage& page, PrinterDevice& device, const RECT& printable, const DesignSize& paper,
                      const zorImage::TZorFrame& pageFrame);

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
// A page drawn into a rectangle of a view at level 0, fitted and centred, on white paper unless
// noPaper, framed grey from style 2 and with a folded corner for style 3; the margins follow the
// dialog base width unit of the view.
void DrawPagePreview(RenderDevice& device, const RECT& target, CPage& page, int style, bool noPaper, int dialogBaseUnit);
