#include "output/pages/pageoptions.h"

#include "output/pages/engineops.h"

#include <algorithm>

PageOptions& GetPageOptions()
{
    static PageOptions options;
    return options;
}

double HalfViewSize()
{
    const PageOptions& options = GetPageOptions();
    const double width = options.viewSizeWidth > 0 ? options.viewSizeWidth : 11;
    const double height = options.viewSizeHeight > 0 ? options.viewSizeHeight : 11;
    return std::min(width, height) / 2;
}

void CorrectHolePlacement(zorImage::IImage* image)
{
    if (image && GetPageOptions().correctTemplateHolePlacement)
        engine::Check<zorImage::IImage>(image->put_Mode(0));
}
