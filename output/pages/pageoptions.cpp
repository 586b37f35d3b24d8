/*
 * Keeps one options object for the whole process, created on first use and changed through the
 * returned reference; the other functions read it on each call, so an 8 by 10 view gives a half
 * size of 4.
 */
#include "output/pages/pageoptions.h"

#include "output/pages/engineops.h"

#include <algorithm>

PageOptions& GetPageOptions()
{
    static PageOptions options;
    return options;
}

DesignSize ViewSize()
{
    const PageOptions& options = GetPageOptions();
    const double width = options.viewSizeWidth > 0 ? options.viewSizeWidth : 11;
    const double height = options.viewSizeHeight > 0 ? options.viewSizeHeight : 11;
    return DesignSize{zorImage::Inches, width, height, 0.0};
}

double HalfViewSize()
{
    const DesignSize size = ViewSize();
    return std::min(size.width, size.height) / 2;
}

void CorrectHolePlacement(zorImage::IImage* image)
{
    if (image && GetPageOptions().correctTemplateHolePlacement)
        engine::Check<zorImage::IImage>(image->put_Mode(0));
}
