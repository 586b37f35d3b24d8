// What a page is drawn with: the transform onto the device, the page's frame (its placement on
// the device through the transform), the clip or parameter block and the draw flags.
#pragma once

#include "zorimage/records.h"

// Draw flags of a page render.
enum RenderPageFlags : LONG {
    RenderPageDraw = 0x1,
    RenderPageFinalOutput = 0x20, // the printed output itself, not a preview
};

// Whether a page render first clears the page's area to white, or finds it white already (a fresh
// white page bitmap), so that no page is filled twice.
enum class RenderPageBackground { Clear, AlreadyWhite };

struct RenderPageContext {
    zorImage::TZorRenderContext transform;
    zorImage::TZorFrame frame{zorImage::Inches, 0, 0, 0, 0, 0};
    zorImage::TZorClip clip;
    LONG flags = RenderPageDraw;
    LONG extra = 0;
    RenderPageBackground background = RenderPageBackground::Clear;

    // The page frame mapped onto the device rectangle with a parameter block of that frame.
    static RenderPageContext OfFrame(const zorImage::TZorFrame& frame, const RECT& device, LONG flags = RenderPageDraw);
};
