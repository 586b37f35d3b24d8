// The program options the pages read: the application hands them down whenever it reads or saves
// its options, so the pages need not reach above their layer.
#pragma once

#include "design/designsize.h"
#include "zorimage/imageinterfaces.h"

struct PageOptions {
    // Image objects given to template holes have their hole placement reset.
    bool correctTemplateHolePlacement = false;
    // The view size in inches; 0 or less reads as 11.
    float viewSizeWidth = 11;
    float viewSizeHeight = 11;
};

PageOptions& GetPageOptions();
// The view size in inches, as page previews of a print run are drawn.
DesignSize ViewSize();
// Half the smaller view size, as image pages of a queue are sized.
double HalfViewSize();
// Resets the image's hole placement when the option asks for it; a failure is raised.
void CorrectHolePlacement(zorImage::IImage* image);
