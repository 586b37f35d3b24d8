// The render context of a page drawn into a device rectangle.
#include "output/pages/renderpagecontext.h"

using namespace zorImage;

RenderPageContext RenderPageContext::OfFrame(const TZorFrame& frame, const RECT& device, LONG flags)
{
    RenderPageContext context;
    context.transform = MakeRenderContext(frame.units, frame.cx - frame.width / 2, frame.cy - frame.height / 2,
                                          frame.width, frame.height, device);
    context.frame = frame;
    context.clip = ClipOfFrame(frame);
    context.flags = flags;
    return context;
}
